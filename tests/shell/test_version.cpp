/*
 * Drives the update check from page text to decision: a table compares page texts with a fixed
 * program version, then a local web server feeds the background reader and its result goes back
 * into the comparison. Each failure tried yields an empty text, which the table counts as not
 * newer.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <gtest/gtest.h>

#include "../common/ServeurWebTest.h"
#include "shell/VerificationVersion.h"

using namespace orv;
using namespace orv::version;

TEST(VerificationVersion, NewerThanTheProgram)
{
    const Version programme{5, 10, 3};
    // Parts compare as numbers: 9 is below 10, so "5.9.9" is older than 5.10.3, though text order
    // would say otherwise. The number must lead the text, after spaces at most; what follows it is
    // ignored.
    const struct {
        const char* page;
        bool nouvelle;
    } cas[] = {
        {"5.10.4", true},   {"5.10.3", false}, {"5.11.0", true},  {"6.0.0", true},
        {"5.9.9", false},   {"4.99.99", false}, {"5.10", false},  {"", false},
        {" 5.10.4 - corrections", true}, {"Version 5.10.4", false}, {"5.10.4a", true},
        {"5.9.99", false},  {"6", true},
    };
    for (const auto& c : cas)
        EXPECT_EQ(plusRecente(QString::fromLatin1(c.page), programme), c.nouvelle) << c.page;
    EXPECT_EQ(question(QStringLiteral("5.10.4 (corrections)")),
              QStringLiteral("Une mise à jour de OrvelleV5 (v5.10.4 (corrections) est disponible, Souhaitez-vous la télécharger maintenant ?"));
}

TEST(VerificationVersion, PageReadOnAWorkerAndSilentOnFailure)
{
    test::ServeurWebTest serveur;
    QStringList demandes;
    serveur.gestionnaire = [&demandes](const QString& chemin) {
        demandes.append(chemin);
        test::ReponseTest r;
        if (chemin == QLatin1String("/version.html"))
            r.corps = "<html><body><p>5.10.4 &eacute;t&eacute; 2027</p></body></html>";
        else
            r.statut = 404;
        return r;
    };
    // The flag is taken by reference so the loop sees the callback's change. Events run meanwhile,
    // and after 20 seconds the wait gives up.
    auto attendre = [](const bool& fini) {
        QElapsedTimer t;
        t.start();
        while (!fini && t.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    QObject contexte;
    bool fini = false;
    QString texte;
    lireEnArrierePlan(serveur.base() + QStringLiteral("/version.html"), &contexte, [&](const QString& t) {
        texte = t;
        fini = true;
    });
    attendre(fini);
    ASSERT_TRUE(fini);
    EXPECT_EQ(texte, QStringLiteral("5.10.4 été 2027"));
    EXPECT_EQ(demandes, QStringList{QStringLiteral("/version.html")});
    EXPECT_TRUE(plusRecente(texte, {5, 10, 3}));

    // Lowered again before the second read; otherwise the wait would return at once with the first
    // page's text.
    fini = false;
    lireEnArrierePlan(serveur.base() + QStringLiteral("/absente"), &contexte, [&](const QString& t) {
        texte = t;
        fini = true;
    });
    attendre(fini);
    EXPECT_TRUE(fini);
    EXPECT_EQ(texte, QString());

    // A closed port gives nothing, quickly.
    quint16 port = 0;
    {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        // The system chose this port; leaving the block closes it, so the number is known but
        // nothing listens there.
        port = s.serverPort();
    }
    EXPECT_EQ(lirePageVersion(QStringLiteral("http://127.0.0.1:%1/v").arg(port), 5), QString());
    EXPECT_EQ(lirePageVersion(QStringLiteral("file:///etc/hostname")), QString());

    // A server that never answers: nothing once the time allowed has passed.
    QTcpServer muet;
    muet.listen(QHostAddress::LocalHost, 0);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(lirePageVersion(QStringLiteral("http://127.0.0.1:%1/v").arg(muet.serverPort()), 2), QString());
    EXPECT_LT(t.elapsed(), 10000);
}
