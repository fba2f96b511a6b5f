// The MariaDB server dies under a recruiter who is typing: one click on "Valider" tells them
// once, in French, which server does not answer and that nothing was saved; the card keeps
// what was typed and the company list stays as it was; once the server is back, "Valider"
// saves it. The server is one of the test's own, so the shared test server keeps running.
#include "ParcoursSupport.h"
#include "ServeurJetable.h"
#include "WindowInput.h"

#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "companies/ui/FormProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/Principale.h"
#include "users/ConnexionFichier.h"

using namespace orv;

namespace {

class ServeurPerdu : public test::Parcours {
protected:
    void SetUp() override
    {
        test::Parcours::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!test::ServeurJetable::disponible())
            GTEST_SKIP() << "no MariaDB server program on this machine";
        ASSERT_TRUE(serveur.demarrer()) << serveur.erreur().toStdString();
        // This workstation works on the test's own server.
        ASSERT_TRUE(EcrireConnexionODBC(serveur.texteConnexion()));
    }
    QString colonne(const char* col, qint64 num)
    {
        Database db = serveur.ouvrir();
        return db.scalar(QStringLiteral("select %1 from Societes where Num = ?").arg(QLatin1String(col)), {num}).toString();
    }
    static int noeudsSocietes(KeyedTree* arbre)
    {
        int n = 0;
        for (QTreeWidgetItemIterator it(arbre); *it; ++it)
            n += (*it)->childCount() == 0 ? 1 : 0;
        return n;
    }
    test::ServeurJetable serveur;
};

TEST_P(ServeurPerdu, OneMessageNothingLostAndValiderSavesOnceTheServerIsBack)
{
    qint64 n = 0;
    {
        Database db = serveur.ouvrir();
        for (const char* nom : {"ALPHA", "ALPHA BETA", "GAMMA"})
            ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, SiteWeb) values (?, 'PROSPECTS', 'alpha.fr')"),
                                   {QString::fromLatin1(nom)}));
        n = db.scalar(QStringLiteral("select Num from Societes where RaisonSociale = 'ALPHA'")).toLongLong();
    }
    demarrer();
    FormProspect* f = ouvrirSociete(QStringLiteral("ALPHA"));
    ASSERT_NE(f, nullptr);
    auto* site = qobject_cast<QLineEdit*>(f->controle(QStringLiteral("SiteWeb")));
    ASSERT_NE(site, nullptr);
    KeyedTree* arbre = f->panneau()->arbre();
    const int noeuds = noeudsSocietes(arbre);
    ASSERT_GE(noeuds, 1);

    remplir(site, QStringLiteral("www.alpha.com"));
    serveur.tuer();
    messages.clear();
    cliquer(bouton(f, QStringLiteral("Valider")));
    pomper(1500);
    capture(f, QStringLiteral("serveur_perdu"));

    ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
    const QString attendu = QStringLiteral("La base MySQL « %1 » sur 127.0.0.1:%2 ne répond pas : rien n'a été enregistré.")
                                .arg(serveur.base())
                                .arg(serveur.port());
    EXPECT_TRUE(messages[0].startsWith(attendu)) << messages[0].toStdString();
    EXPECT_EQ(site->text(), QStringLiteral("www.alpha.com")) << "the card keeps what was typed";
    EXPECT_EQ(noeudsSocietes(arbre), noeuds) << "the company list stays as it was";

    // A few seconds of the program's timers on a dead server: nothing more is shown.
    pomper(3000);
    EXPECT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();

    // Another company clicked meanwhile: told once for that click, and neither the card nor
    // the list is emptied.
    QTreeWidgetItem* beta = nullptr;
    for (QTreeWidgetItemIterator it(arbre); *it; ++it)
        if ((*it)->childCount() == 0 && (*it)->text(0).contains(QStringLiteral("ALPHA BETA")))
            beta = *it;
    ASSERT_NE(beta, nullptr);
    {
        messages.clear();
        arbre->scrollToItem(beta);
        cliquer(arbre->viewport(), Qt::LeftButton, input::pointDeLigne(arbre->viewport(), arbre->visualItemRect(beta)));
        pomper(1500);
        EXPECT_LE(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(site->text(), QStringLiteral("www.alpha.com"));
        EXPECT_EQ(noeudsSocietes(arbre), noeuds);
    }

    ASSERT_TRUE(serveur.relancer()) << serveur.erreur().toStdString();
    messages.clear();
    cliquer(bouton(f, QStringLiteral("Valider")));
    pomper(500);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(colonne("SiteWeb", n), QStringLiteral("www.alpha.com"));
    EXPECT_EQ(site->text(), QStringLiteral("www.alpha.com"));
    EXPECT_EQ(noeudsSocietes(arbre), noeuds);
}

INSTANTIATE_TEST_SUITE_P(MySQL, ServeurPerdu, ::testing::Values(Engine::MySQL), test::engineParamName);

}
