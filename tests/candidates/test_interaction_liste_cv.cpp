// The mouse on the candidate tree without its window: Ctrl and Shift selections, a drop onto
// a status group (one event and one trigger per candidate), the node kinds and the group
// placeholder's confirmation.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "candidates/list/InteractionListeCV.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Triggers.h"

#include <QDir>
#include <QFile>

using namespace orv;

namespace {

class Interaction : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        if (GetParam() == Engine::MySQL)
            for (const char* t : {"CV", "Evenements"})
                db.execute(QStringLiteral("ALTER TABLE `%1` AUTO_INCREMENT = 1").arg(QLatin1String(t)), {},
                           StatementForm::Native);
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        state().Utilisateur = QStringLiteral("Alice Martin");
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        liste.setBase([this] { return db; });
        souris.base = [this] { return db; };
        souris.numAffiche = [this] { return affiche; };
        souris.afficherItem = [this](qint64 n) {
            affiche = QString::number(n);
            ++affichages;
        };
    }
    void TearDown() override
    {
        setProcessTrigger({});
        state().reset();
        test::EngineTest::TearDown();
    }
    void candidat(const QString& nom, const QString& statut, int numSoc)
    {
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, StatutCV, NumSoc, NumContact) values (?, 'Jean', ?, ?, 0)"),
                               {nom, statut, numSoc}));
    }
    // A click as the tree delivers it: button down, a move with the button held, node click.
    SuiteClic cliquer(const QString& cle, int bouton = 1, int touches = 0, const QString& fin = QString())
    {
        souris.deplacement(0, cle);
        souris.boutonEnfonce(bouton, touches, cle);
        const QString lache = fin.isEmpty() ? cle : fin;
        souris.deplacement(bouton, lache);
        return souris.clicNoeud(lache);
    }

    FixedClock horloge{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};
    MemoryTreeNodes arbre;
    ListeCandidats liste{arbre};
    InteractionListeCV souris{liste};
    EtatListeCV& e = liste.etat();
    QString affiche;
    int affichages = 0;
};

}

TEST_P(Interaction, CtrlAndShiftSelectionsAndAPlainClickClearsThem)
{
    for (int i = 1; i <= 5; ++i)
        candidat(QStringLiteral("N%1").arg(i), QStringLiteral("Placé"), 100 + i);
    liste.InitListeCV();
    cliquer(QStringLiteral("s2"));
    EXPECT_EQ(affiche, QStringLiteral("2"));
    cliquer(QStringLiteral("s4"), 1, 2);
    EXPECT_EQ(e.SelectionCV, QStringLiteral("2 4 "));
    EXPECT_EQ(arbre.backColor(QStringLiteral("s2")), couleurRGB(192, 192, 192));
    EXPECT_EQ(affiche, QStringLiteral("2"));  // Ctrl never shows a candidate
    cliquer(QStringLiteral("Placé"), 1, 2);     // a group is never selected
    EXPECT_EQ(e.SelectionCV, QStringLiteral("2 4 "));

    cliquer(QStringLiteral("s1"));
    EXPECT_TRUE(e.SelectionCV.isEmpty());
    EXPECT_EQ(arbre.backColor(QStringLiteral("s2")), couleurRGB(255, 255, 255));
    cliquer(QStringLiteral("s3"), 1, 1);
    EXPECT_EQ(e.SelectionCV, QStringLiteral("1 2 3 "));

    // The shown candidate has no node: only the pressed node is taken, not the rest of the tree.
    e.SelectionCV.clear();
    affiche = QStringLiteral("999");
    cliquer(QStringLiteral("s2"), 1, 1);
    EXPECT_EQ(e.SelectionCV, QStringLiteral("2 "));
}

// Another workstation may have saved the candidate shown: a left click on her shows her
// again from the base; a right click keeps the card for its menu, and Ctrl shows nobody.
TEST_P(Interaction, ALeftClickOnTheShownCandidateShowsHerAgain)
{
    candidat(QStringLiteral("UN"), QStringLiteral("Placé"), 11);
    candidat(QStringLiteral("DEUX"), QStringLiteral("Placé"), 12);
    liste.InitListeCV();
    cliquer(QStringLiteral("s1"));
    ASSERT_EQ(affichages, 1);
    cliquer(QStringLiteral("s1"));
    EXPECT_EQ(affichages, 2);
    EXPECT_EQ(affiche, QStringLiteral("1"));
    cliquer(QStringLiteral("s1"), 2);
    EXPECT_EQ(affichages, 2);
    cliquer(QStringLiteral("s1"), 1, 2);
    EXPECT_EQ(affichages, 2);
    cliquer(QStringLiteral("s2"), 2);
    EXPECT_EQ(affichages, 3);
    EXPECT_EQ(affiche, QStringLiteral("2"));
}

// A candidate the card does not take (the server stopped answering, or she is another user's
// the user may not see): the tree goes back to the candidate the card shows, left and right
// click alike, and a click on her again shows her.
TEST_P(Interaction, ACandidateTheCardDidNotTakeLeavesTheTreeOnTheOneShown)
{
    candidat(QStringLiteral("UN"), QStringLiteral("Placé"), 11);
    candidat(QStringLiteral("DEUX"), QStringLiteral("Placé"), 12);
    liste.InitListeCV();
    cliquer(QStringLiteral("s1"));
    ASSERT_EQ(affiche, QStringLiteral("1"));
    souris.afficherItem = [this](qint64) { ++affichages; };
    for (const int bouton : {1, 2}) {
        SCOPED_TRACE(bouton);
        cliquer(QStringLiteral("s2"), bouton);
        EXPECT_EQ(arbre.selectedKey(), QStringLiteral("s1"));
        EXPECT_EQ(souris.etat().NumCourant, 1);
    }
    souris.afficherItem = [this](qint64 n) { affiche = QString::number(n); };
    cliquer(QStringLiteral("s2"));
    EXPECT_EQ(affiche, QStringLiteral("2"));
    EXPECT_EQ(arbre.selectedKey(), QStringLiteral("s2"));
}

TEST_P(Interaction, ADropOntoAStatusGroupChangesEachCandidateOnce)
{
    candidat(QStringLiteral("UN"), QStringLiteral("Brouillon"), 11);
    candidat(QStringLiteral("DEUX"), QStringLiteral("Brouillon"), 12);
    candidat(QStringLiteral("TROIS"), QStringLiteral("Placé"), 13);
    liste.InitListeCV();
    QList<int> declenches;
    contexteDeclencheur().ValeurDeclencheur = QStringLiteral("sujet d'un message");
    setProcessTrigger([&](int d, const QString&) {
        declenches << d;
        EXPECT_EQ(contexteDeclencheur().NumSocDeclencheur.toInt(), 10 + declenches.size());
        // A status trigger carries no value of its own: the last message's subject is not kept.
        EXPECT_TRUE(contexteDeclencheur().ValeurDeclencheur.isEmpty());
        EXPECT_EQ(state().fieldText(QStringLiteral("FormCV.StatutCVec")), QStringLiteral("Placé"));
    });
    cliquer(QStringLiteral("s2"), 1, 2);  // selection "… 2 ", dragged number given twice
    e.SelectionCV = QStringLiteral("1 2 2 ");
    MessageRecorder oui(6);
    cliquer(QStringLiteral("s1"), 1, 0, QStringLiteral("s3"));
    ASSERT_EQ(oui.shown.size(), 1);
    EXPECT_EQ(oui.shown[0].texte,
              QStringLiteral("Confirmez-vous le changement de statut de(s) CV sélectionné(s) vers Placé ?"));
    EXPECT_EQ(declenches, (QList<int>{7, 7}));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements where Detail = 'Changement de StatutCV de : Brouillon vers Placé'")).toInt(), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV where StatutCV = 'Placé'")).toInt(), 3);
    EXPECT_EQ(arbre.parentKey(QStringLiteral("s1")), QStringLiteral("Placé"));
    EXPECT_TRUE(e.SelectionCV.isEmpty());
    EXPECT_EQ(souris.etat().NumGlisse, -1);

    // Dropped onto a root that is no status: refused without a question.
    e.RechercheCV = QStringLiteral("zzz");
    liste.InitListeCV();
    MessageRecorder rien(6);
    cliquer(QStringLiteral("s1"), 1, 0, QStringLiteral("CVdet4"));
    EXPECT_TRUE(rien.shown.isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV where StatutCV = 'Placé'")).toInt(), 3);
}

TEST_P(Interaction, NodeKindsMenusAndTheLargeGroupConfirmation)
{
    db.beginTransaction();
    for (int i = 0; i < 701; ++i)
        candidat(QStringLiteral("A%1").arg(i), QStringLiteral("Vivier"), 1);
    candidat(QStringLiteral("B"), QStringLiteral("Placé"), 2);
    db.commit();
    liste.InitListeCV();
    ASSERT_EQ(arbre.text(QStringLiteral("sVivier")), QStringLiteral(" 701 Contacts"));
    EXPECT_EQ(genreNoeud(arbre, QStringLiteral("sVivier")), GenreNoeud::GroupeNonCharge);
    EXPECT_EQ(genreNoeud(arbre, QStringLiteral("Placé")), GenreNoeud::Groupe);
    {
        MessageRecorder non(7);
        cliquer(QStringLiteral("sVivier"));
        ASSERT_EQ(non.shown.size(), 1);
        EXPECT_TRUE(arbre.contains(QStringLiteral("sVivier")));
    }
    {
        MessageRecorder oui(6);
        cliquer(QStringLiteral("sVivier"));
        EXPECT_FALSE(arbre.contains(QStringLiteral("sVivier")));
        EXPECT_EQ(arbre.childCount(QStringLiteral("Vivier")), 701);
    }
    const SuiteClic groupe = cliquer(QStringLiteral("Placé"), 2);
    EXPECT_EQ(groupe.menu, SuiteClic::Menu::Parent);
    EXPECT_TRUE(groupe.renommer);
    EXPECT_EQ(souris.etat().MembresGroupe, QStringLiteral("702"));
    const SuiteClic cand = cliquer(QStringLiteral("s702"), 2);
    EXPECT_EQ(cand.menu, SuiteClic::Menu::Candidat);
    EXPECT_EQ(affiche, QStringLiteral("702"));

    // A set-aside file: its menu on a right click, its plain text on a left click.
    const QString dossier = platform::privateTempFolder() + QStringLiteral("/ErreurInt");
    QDir(dossier).removeRecursively();
    QDir().mkpath(dossier);
    QFile f(dossier + QStringLiteral("/cv.doc"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    e.Filtre = QStringLiteral(" where Num = 702");
    liste.InitListeCV();
    const QString cle = arbre.keyAt(arbre.count());
    ASSERT_TRUE(cle.startsWith(QStringLiteral("kp")));
    const SuiteClic fichier = cliquer(cle, 2);
    EXPECT_EQ(fichier.menu, SuiteClic::Menu::FichiersKO);
    EXPECT_TRUE(fichier.forcerCreation);
    EXPECT_EQ(fichier.fichier, dossier + QStringLiteral("/cv.doc"));
    const SuiteClic racine = cliquer(liste_cv::CleProblemeIntegration, 2);
    EXPECT_FALSE(racine.forcerCreation);
    EXPECT_EQ(racine.fichier, QStringLiteral("Tous"));
    QDir(dossier).removeRecursively();
}

ORV_BOTH_ENGINES(Interaction);
