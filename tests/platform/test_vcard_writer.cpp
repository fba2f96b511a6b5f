// vCard writing: escapes and folding survive a read-back by the program's own reader.
#include "platform/VCardReader.h"
#include "platform/VCardWriter.h"

#include <gtest/gtest.h>

using namespace orv::platform;

namespace {

// The data goes from writer to bytes to reader, so a value passes only if the escaping on one side
// is undone exactly on the other.
TEST(VCardWriter, EscapesAndFoldingReadBackIntact)
{
    VCardWriter w;
    w.begin();
    // The semicolon inside the first part must be escaped, or the reader would split LEFÈVRE and Ŝ
    // into separate parts.
    w.structured(QStringLiteral("N"), {QStringLiteral("LEFÈVRE;Ŝ"), QStringLiteral("Éloïse, dite \"Lou\"")});
    w.property(QStringLiteral("ORG"), QStringLiteral("Ateliers d'Été; Côte\\Sud"));
    w.property(QStringLiteral("NOTE"), QStringLiteral("ligne 1\r\nligne 2\nligne 3"));
    // With TITLE: in front the line takes 6 + 80 + 4 = 90 octets, so it must fold, and a blunt cut
    // after octet 75 would split the 35th é (6 + 34 × 2 = 74).
    const QString longue = QString(40, QChar(0x00E9)) + QStringLiteral(" fin");  // 80 octets of é
    w.property(QStringLiteral("TITLE"), longue);
    w.property(QStringLiteral("TEL"), QStringLiteral("+33 6 12 34 56 78"), QStringLiteral("TYPE=CELL"));
    w.end();
    const QByteArray data = w.data();
    // Splitting on LF leaves the CR on each line, plus an empty last piece that passes both
    // checks.
    for (const QByteArray& ligne : data.split('\n')) {
        EXPECT_LE(ligne.size(), 76) << ligne.constData();  // 75 octets and the CR
        // A fold never cuts a character: every line is valid UTF-8 on its own.
        EXPECT_EQ(QString::fromUtf8(ligne).toUtf8(), ligne);
    }
    EXPECT_TRUE(data.startsWith("BEGIN:VCARD\r\nVERSION:3.0\r\n"));
    EXPECT_TRUE(data.endsWith("END:VCARD\r\n"));

    const QList<VCard> cards = readVCards(data);
    ASSERT_EQ(cards.size(), 1);
    const VCard& c = cards[0];
    EXPECT_EQ(c.version, QStringLiteral("3.0"));
    const QStringList n = c.first(QStringLiteral("N"))->parts();
    ASSERT_GE(n.size(), 2);
    EXPECT_EQ(n[0], QStringLiteral("LEFÈVRE;Ŝ"));
    EXPECT_EQ(n[1], QStringLiteral("Éloïse, dite \"Lou\""));
    EXPECT_EQ(c.value(QStringLiteral("ORG")), QStringLiteral("Ateliers d'Été; Côte\\Sud"));
    // The lone LF comes back as CRLF: the break survives, not its kind.
    EXPECT_EQ(c.value(QStringLiteral("NOTE")), QStringLiteral("ligne 1\r\nligne 2\r\nligne 3"));
    EXPECT_EQ(c.value(QStringLiteral("TITLE")), longue);
    EXPECT_TRUE(c.first(QStringLiteral("TEL"))->hasType(QStringLiteral("cell")));
}

}
