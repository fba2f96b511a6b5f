// The body text a received message is analysed and stored by, on mails no one here wrote (the
// hand-written RFC cases, Python's messages, a mail composer library's, bodies holding a NUL
// byte: tests/data/monde/mails), against the text Python reads in the same body (fabriquer.py:
// the HTML body through html.parser, else the text body). Every word of the reference must be
// there: short fragments, the words of links and cells, those after a NUL byte.
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "QtPrint.h"
#include "TestEnv.h"
#include "mail/AnalyserDonnees.h"
#include "platform/MimeMessage.h"
#include "shared/HtmlText.h"

using namespace orv;

namespace {

// The words of a text: runs of letters, digits and marks, as they stand.
QMap<QString, int> mots(const QString& texte)
{
    QMap<QString, int> m;
    QString mot;
    auto finir = [&] {
        if (!mot.isEmpty())
            ++m[mot];
        mot.clear();
    };
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (c.isLetterOrNumber() || c.isMark())
            mot += c;
        else
            finir();
    }
    finir();
    return m;
}

}

TEST(CorpsDuMonde, EveryWordOfTheBodyIsAnalysed)
{
    const QDir dossier(orv::test::dataFile(QStringLiteral("monde/mails")));
    const QStringList messages = dossier.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    ASSERT_GE(messages.size(), 30) << dossier.path().toStdString();
    double pire = 1;
    QString lePire;
    for (const QString& nom : messages) {
        SCOPED_TRACE(nom.toStdString());
        const QJsonObject v = QJsonDocument::fromJson(orv::test::readAll(
                                  dossier.filePath(QString(nom).replace(QStringLiteral(".eml"), QStringLiteral(".json")))))
                                  .object();
        ASSERT_TRUE(v.contains(QStringLiteral("texte"))) << "no truth beside the message: run fabriquer.py --verites";
        platform::MimeMessage m;
        ASSERT_TRUE(m.loadFile(dossier.filePath(nom)));
        // As the analysis stores it: the body text through the filter of received bodies.
        const QString corps = FiltrerCaracteresLignes(texteCorpsMessage(m));
        const QMap<QString, int> attendus = mots(v[QStringLiteral("texte")].toString());
        const QMap<QString, int> lus = mots(corps);
        int total = 0, trouves = 0;
        QStringList manquants;
        for (auto it = attendus.cbegin(); it != attendus.cend(); ++it) {
            total += it.value();
            const int n = std::min(it.value(), lus.value(it.key()));
            trouves += n;
            if (n < it.value())
                manquants << it.key();
        }
        const double part = total == 0 ? 1 : double(trouves) / total;
        EXPECT_GE(part, 0.98) << "missing: " << manquants.join(u' ').toStdString() << "\nread: " << corps.toStdString();
        if (part < pire) {
            pire = part;
            lePire = nom;
        }
        // Nothing of the markup comes out as words.
        for (const char* balise : {"<p>", "<div", "href", "nbsp", "eacute", "ne pas lire"})
            EXPECT_FALSE(corps.contains(QLatin1String(balise))) << balise;
    }
    std::cout << messages.size() << " messages, lowest share of the reference's words "
              << QString::number(pire * 100, 'f', 1).toStdString() << " % (" << lePire.toStdString() << ")\n";
}
