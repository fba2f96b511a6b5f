// Mails no one here wrote, read through the message reader and compared with what Python's
// `email` reads in them (tests/data/monde/mails: hand-written edge cases of the RFCs and
// messages made by Python; fabriquer.py writes the truth of each beside it).
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "QtPrint.h"
#include "TestEnv.h"
#include "platform/MimeMessage.h"

using namespace orv::platform;

namespace {

// Line ends as LF, and no blank at the end: the readers differ on the final line break only.
QString corpsCompare(QString t)
{
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t;
}

// A header's text with its runs of blanks as one: Python keeps the blank between two encoded
// words of a display name, which RFC 2047 drops.
QString enteteCompare(const QString& t) { return t.simplified(); }

}

TEST(CourrierDuMonde, EachMessageReadsAsTheReferenceReaderReadsIt)
{
    const QDir dossier(orv::test::dataFile(QStringLiteral("monde/mails")));
    const QStringList messages = dossier.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    ASSERT_GE(messages.size(), 20) << dossier.path().toStdString();
    for (const QString& nom : messages) {
        SCOPED_TRACE(nom.toStdString());
        const QByteArray json = orv::test::readAll(dossier.filePath(QString(nom).replace(QStringLiteral(".eml"),
                                                                                          QStringLiteral(".json"))));
        const QJsonObject v = QJsonDocument::fromJson(json).object();
        ASSERT_FALSE(v.isEmpty()) << "no truth beside the message: run fabriquer.py";
        MimeMessage m;
        ASSERT_TRUE(m.loadFile(dossier.filePath(nom))) << m.lastError().toStdString();
        EXPECT_EQ(enteteCompare(m.subject()), enteteCompare(v[QStringLiteral("sujet")].toString()));
        EXPECT_EQ(m.fromAddress(), v[QStringLiteral("expediteur")].toString());
        EXPECT_EQ(enteteCompare(m.fromName()), enteteCompare(v[QStringLiteral("nom")].toString()));
        EXPECT_EQ(corpsCompare(m.plainText()), corpsCompare(v[QStringLiteral("corps")].toString()));
        EXPECT_EQ(corpsCompare(m.html()), corpsCompare(v[QStringLiteral("html")].toString()));
        QStringList pieces;
        for (int i = 0; i < m.attachmentCount(); ++i)
            pieces << m.attachmentName(i);
        QStringList attendues;
        for (const QJsonValue& p : v[QStringLiteral("pieces")].toArray())
            attendues << p.toString();
        EXPECT_EQ(pieces, attendues);
    }
}

// A header of tens of megabytes took more than a gigabyte to parse: past its limit a header is
// refused before it is parsed, told in French; up to it the message is read whole. A header
// with no blank line after it (a server's TOP answer) counts whole.
TEST(CourrierDuMonde, AHeaderPastItsLimitIsRefusedBeforeItIsRead)
{
    const QByteArray debut = "From: a@exemple.fr\r\nSubject: Candidature\r\nDate: Mon, 14 Dec 2026 09:00:00 +0100\r\n";
    auto entete = [&](qsizetype taille, const QByteArray& forme) {
        QByteArray m = debut;
        if (forme == "plie") {
            m += "X-Long: a";
            while (m.size() < taille - 2)
                m += "\r\n a";
        } else if (forme == "lignes") {
            for (int i = 0; m.size() < taille - 30; ++i)
                m += "Received: from r" + QByteArray::number(i) + "\r\n";
        } else {
            m += "X-Long: " + QByteArray(taille - m.size() - 10, 'a');
        }
        // Exactly `taille` bytes, ending with a whole line.
        m.truncate(taille - 2);
        while (m.endsWith('\r') || m.endsWith('\n') || m.endsWith(' '))
            m.chop(1);
        return m + QByteArray(taille - 2 - m.size(), 'a') + "\r\n";
    };
    struct Cas {
        qsizetype taille;
        const char* forme;
        bool corps;
        bool lu;
    };
    const qsizetype limite = kMailHeaderLimit;
    const Cas cas[] = {
        {limite - 2, "ligne", true, true}, {limite - 2, "plie", true, true}, {limite - 2, "lignes", true, true},
        {limite + 200, "ligne", true, false}, {limite + 200, "plie", true, false},
        {20 * limite, "lignes", true, false}, {limite - 2, "ligne", false, true}, {limite + 200, "plie", false, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.forme) + " " + std::to_string(c.taille) + (c.corps ? " with a body" : ""));
        const QByteArray m = entete(c.taille, c.forme) + (c.corps ? QByteArray("\r\nBonjour.\r\n") : QByteArray());
        MimeMessage lu;
        EXPECT_EQ(lu.loadBytes(m), c.lu);
        if (c.lu) {
            EXPECT_EQ(lu.subject(), QStringLiteral("Candidature"));
            EXPECT_EQ(corpsCompare(lu.plainText()), c.corps ? QStringLiteral("Bonjour.") : QString());
        } else {
            EXPECT_EQ(lu.lastError(), QStringLiteral("L'en-tête du message dépasse 1 Mo : le message n'est pas lu."));
        }
    }
}
