// The MariaDB server dies under a recruiter who is typing: one click on "Valider" tells them
// once, in French, which server does not answer and that nothing was saved; the card keeps
// what was typed and the company list stays as it was; once the server is back, "Valider"
// saves it. The server is one of the test's own, so the shared test server keeps running.
#include "ParcoursSupport.h"
#include "ServeurJetable.h"
#include "WindowInput.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "candidates/ui/FormCV.h"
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

// The server dies while the recruiter refreshes the candidate list (a reading, not a save):
// one message says the list could not be read, and the list, its count and the panel around it
// stay as they were; once the server is back, the refresh reads it again.
TEST_P(ServeurPerdu, ARefreshOnADeadServerKeepsTheListAndSaysItCouldNotBeRead)
{
    {
        Database db = serveur.ouvrir();
        for (int i = 1; i <= 27; ++i)
            ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, StatutCV, Fonction, NumSoc, NumContact) "
                                                  "values (?, ?, 'Brouillon', 'Comptable', 0, 0)"),
                                   {QStringLiteral("CANDIDAT%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Anne")}));
    }
    demarrer();
    cliquer(principale()->icone(5));
    auto* f = attendreFenetre<FormCV>();
    ASSERT_NE(f, nullptr);
    KeyedTree* liste = f->ListeCV();
    ASSERT_TRUE(attendre([&] { return candidatsListes(liste).size() == 27; }, 10000)) << candidatsListes(liste).size();
    const QStringList avant = candidatsListes(liste);
    ASSERT_EQ(f->NbContacts()->text(), QStringLiteral("27 CV"));
    QWidget* nouveaux = widgetTexte(f, QStringLiteral("Nouveau(x) CV"));
    ASSERT_NE(nouveaux, nullptr);
    const QRect placeListe(liste->mapTo(f, QPoint()), liste->size());
    const QRect placeNouveaux(nouveaux->mapTo(f, QPoint()), nouveaux->size());
    auto* actualiser = enfant<QAbstractButton>(f, QStringLiteral("Image9"));
    ASSERT_NE(actualiser, nullptr);

    serveur.tuer();
    messages.clear();
    cliquer(actualiser);
    pomper(1500);
    capture(f, QStringLiteral("serveur_perdu_liste"));
    ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("La base MySQL « %1 » sur 127.0.0.1:%2 ne répond pas : la liste des "
                                                      "candidats n'a pas pu être lue.")
                                           .arg(serveur.base())
                                           .arg(serveur.port())))
        << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(QStringLiteral("enregistré"))) << "a reading is no save";
    EXPECT_EQ(candidatsListes(liste), avant) << "the list keeps what it showed";
    EXPECT_TRUE(liste->isVisible());
    EXPECT_EQ(f->NbContacts()->text(), QStringLiteral("27 CV"));
    EXPECT_EQ(QRect(liste->mapTo(f, QPoint()), liste->size()), placeListe) << "the left panel keeps its layout";
    EXPECT_EQ(QRect(nouveaux->mapTo(f, QPoint()), nouveaux->size()), placeNouveaux);

    ASSERT_TRUE(serveur.relancer()) << serveur.erreur().toStdString();
    {
        Database db = serveur.ouvrir();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, StatutCV, Fonction, NumSoc, NumContact) "
                                              "values ('CANDIDAT28', 'Anne', 'Brouillon', 'Comptable', 0, 0)")));
    }
    messages.clear();
    cliquer(actualiser);
    EXPECT_TRUE(attendre([&] { return candidatsListes(liste).size() == 28; }, 10000)) << candidatsListes(liste).size();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(f->NbContacts()->text(), QStringLiteral("28 CV"));
}

INSTANTIATE_TEST_SUITE_P(MySQL, ServeurPerdu, ::testing::Values(Engine::MySQL), test::engineParamName);

}
