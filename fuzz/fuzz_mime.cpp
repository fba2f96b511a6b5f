// A received message's bytes through the MIME layer: headers, bodies, addresses and
// attachments as the mail engine reads them (those of forwarded messages too), then its new
// form once an attachment is renamed and once the attachments are removed.
#include "FuzzSupport.h"

#include "platform/MimeMessage.h"

ORV_FUZZ_TARGET(mime)
{
    orv::platform::MimeMessage m;
    if (!m.loadBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    m.dateText();
    m.headerText();
    m.globalKey();
    m.subject();
    m.fromAddress();
    m.fromName();
    for (int i = 0; i < m.toCount() && i < 16; ++i)
        m.toAddress(i);
    m.header(QStringLiteral("Message-ID"));
    m.fromCombined();
    m.toCombined(0);
    m.html();
    m.plainText();
    m.bodyText();
    const int n = m.attachmentCount();
    for (int i = 0; i < n && i < 16; ++i) {
        m.attachmentName(i);
        m.attachmentFileName(i);
        m.attachmentBytes(i);
    }
    if (n > 0 && m.setAttachmentName(0, QStringLiteral("cv.pdf")))
        m.bytes();
    // The attachments taken out, those of forwarded messages with them.
    m.removeAttachments();
    ORV_FUZZ_CHECK(m.attachmentCount() == 0, QStringLiteral("attachments left after their removal"));
    m.bytes();
    return 0;
}
