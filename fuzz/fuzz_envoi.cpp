// An outgoing message built from texts the program does not control (a subject, names and
// addresses taken from records, a header value): whatever they hold, the message's header
// block keeps the headers the sender wrote and no other, Bcc never appears, and every
// line ends with CR LF.
#include "FuzzSupport.h"

#include <QSet>

#include "platform/HtmlMailConverter.h"
#include "platform/OutgoingMail.h"

ORV_FUZZ_TARGET(envoi)
{
    using orv::platform::OutgoingMail;
    static const QByteArray mime =
        orv::platform::HtmlMailConverter().convert(QStringLiteral("<p>x</p>"), QStringLiteral("x"));
    // Fields separated by the byte 0x01: subject, sender name, sender address, then pairs of
    // recipient name and address (To, Cc, Bcc in turn), the last field a header value.
    const QStringList f = orv::fuzz::utf8(data, size).split(QChar(0x01));
    OutgoingMail m;
    ORV_FUZZ_CHECK(m.loadMime(mime), QStringLiteral("converted message"));
    m.setSubject(f.value(0));
    m.setSender(f.value(1), f.value(2));
    for (int i = 3; i + 1 < f.size() && i < 40; i += 2)
        m.addRecipient(OutgoingMail::Kind((i / 2) % 3), f[i], f[i + 1]);
    m.addHeader(QStringLiteral("Disposition-Notification-To"), f.last());
    const QByteArray b = m.bytes();
    const qsizetype fin = b.indexOf("\r\n\r\n");
    ORV_FUZZ_CHECK(fin > 0, QStringLiteral("no header block"));
    static const QSet<QByteArray> permis = {"mime-version", "from", "to", "cc", "date", "subject", "message-id",
                                            "disposition-notification-to", "content-type"};
    for (const QByteArray& ligne : b.left(fin + 2).split('\n')) {
        if (ligne.isEmpty() || ligne.startsWith(' ') || ligne.startsWith('\t'))
            continue;
        ORV_FUZZ_CHECK(ligne.endsWith('\r'), QString::fromLatin1(ligne));
        const QByteArray nom = ligne.left(ligne.indexOf(':')).toLower();
        ORV_FUZZ_CHECK(permis.contains(nom), QString::fromUtf8(ligne));
    }
    ORV_FUZZ_CHECK(!QByteArray(b).replace("\r\n", "").contains('\n'), QStringLiteral("bare line feed"));
    return 0;
}
