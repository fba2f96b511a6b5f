// The text control's RTF reader and writer on a file's bytes: read, written, read again.
// Letters travel as RTF between the program and office suites, and a stranger's file can be
// opened as a template.
#include "FuzzSupport.h"

#include "platform/TextControl.h"

using orv::platform::TextControl;

namespace {

QString shown(const QByteArray& once, const QByteArray& twice)
{
    return QStringLiteral("once:  ") + QString::fromLatin1(once) + QStringLiteral("\ntwice: ")
        + QString::fromLatin1(twice);
}

}

ORV_FUZZ_GUI_TARGET(textcontrol_rtf)
{
    const QByteArray rtf(reinterpret_cast<const char*>(data), qsizetype(size));
    TextControl tx;
    if (!tx.loadFromMemory(rtf, TextControl::Rtf))
        return 0;
    // What the writer wrote, read back and written again, gives the same bytes: nothing grows
    // or drifts from one save to the next. (The first save may differ from the second: a
    // stranger's file can leave a property unset that the writer writes with its default,
    // the text's font when the file has no font table.)
    TextControl first;
    ORV_FUZZ_CHECK(first.loadFromMemory(tx.saveToMemory(TextControl::Rtf), TextControl::Rtf), QString());
    const QByteArray once = first.saveToMemory(TextControl::Rtf);
    TextControl back;
    ORV_FUZZ_CHECK(back.loadFromMemory(once, TextControl::Rtf), shown(once, QByteArray()));
    const QByteArray twice = back.saveToMemory(TextControl::Rtf);
    ORV_FUZZ_CHECK(twice == once, shown(once, twice));

    // The same bytes pasted into a letter at the caret, the selection written on its own.
    TextControl letter;
    letter.setSelText(QStringLiteral("Madame, Monsieur,\n"));
    letter.setSelStart(8);
    letter.loadFromMemory(rtf, TextControl::Rtf, true);
    letter.setSelStart(0);
    letter.setSelLength(letter.textLength());
    letter.saveToMemory(TextControl::Rtf, true);
    return 0;
}
