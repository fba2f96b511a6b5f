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
