// The text control's DOCX and HTML readers on a file's bytes: letters and templates arrive from
// office suites and mail, and a stranger's file can be opened as a template. The first byte picks
// the reader; what was read must survive our own writers and read back.
#include "FuzzSupport.h"

#include "platform/TextControl.h"

using orv::platform::TextControl;

namespace {

// XML 1.0 has no place for most control characters, so a DOCX cannot carry them: what a
// stranger's page holds of them is dropped on the way, the rest of the text is kept.
QString carried(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF
            || c.isSurrogate())
            continue;
        out += c;
    }
    return out;
}

}

ORV_FUZZ_GUI_TARGET(textcontrol_docx)
{
    if (size < 1)
        return 0;
    const int format = (data[0] & 1) ? TextControl::Html : TextControl::Docx;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    TextControl tx;
    if (!tx.loadFromMemory(bytes, format))
        return 0;
    // Our own DOCX of what was read is a document we read back, with the same text.
    const QByteArray docx = tx.saveToMemory(TextControl::Docx);
    TextControl back;
    ORV_FUZZ_CHECK(back.loadFromMemory(docx, TextControl::Docx), QStringLiteral("own DOCX refused"));
    ORV_FUZZ_CHECK(carried(back.text()) == carried(tx.text()),
                   QStringLiteral("text changed:\nread:  ") + tx.text() + QStringLiteral("\nagain: ")
                       + back.text());
    tx.saveToMemory(TextControl::Rtf);
    tx.saveToMemory(TextControl::Html);
    return 0;
}
