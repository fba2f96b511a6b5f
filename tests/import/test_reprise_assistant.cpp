// The CV import assistant's source "Reprise de données depuis une base Orvelle V4" driven with
// real clicks on both engines, over an old base in memory: the first "Suivant" chooses the base
// and shows the five boxes, the second runs the ticked steps into the result list and the
// progress label; "Interrompre" during the run stops it after the current candidate, "Fermer"
// stops it and closes the window once it has ended; a base that cannot be opened gives its
// message. With ORV_SCREENSHOT_DIR set it saves the boxes and the result list.
#include "BasePrecedenteMemoire.h"
#include "DbTestSupport.h"
#include "WindowInput.h"
#include "TestEnv.h"

#include "candidates/intake/ui/FormAssistImport.h"
#include "database/SharedDatabase.h"
#include "import/RepriseVersion.h"
#include "import/ui/RepriseAssistant.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>

using namespace orv;
using namespace orv::import;
using namespace orv::test;

namespace {

QDateTime jourAssistant(int a, int m, int j) { return QDateTime(QDate(a, m, j), QTime(0, 0)); }

// Opens a real assistant window over an old base in memory. Several things it sets are shared by
// the whole program: the data path, the common database, the opener of old bases and the hook that
// chooses the file. TearDown therefore has to undo them, or the next test would start with this
// one's.
class AssistantRepriseV4 : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        const QString racine = test::freshFolder(QStringLiteral("assistantv4"));
        state().Chemin = racine + QStringLiteral("/donnees");
        QDir().mkpath(state().Chemin);
        ancien = racine + QStringLiteral("/OrvelleV4");
        QDir().mkpath(ancien + QStringLiteral("/ModèlesMails"));
        // This single template file is the one row that the first test expects in Modeles.
        QFile f(ancien + QStringLiteral("/ModèlesMails/Relance.mes"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Sujet#x#Bonjour <Prenom>");
        f.close();
        // The window is built without being given a database, so it gets the test's one through
        // the shared place. compte reads db and so sees what the run has written.
        BaseCommune() = db;
        TableAncienne cv;
        // Dupont comes first both by number and by latest date. The tests that stop a run count on
        // his being the candidate in progress at that moment.
        cv.colonnes = QStringList{"Num", "Nom", "Prénom", "Fonction", "Date"};
        cv.lignes = {{1, "Dupont", "Jean", "Soudeur", jourAssistant(2004, 6, 2)},
                     {2, "Martin", "Paul", "Cariste", jourAssistant(2004, 6, 1)}};
        base.ajouterTable(QStringLiteral("CV"), cv);
        // Notes the path it was asked for, then gives either null, as for a base that can't be
        // opened, or a new copy of base, so that each opening has its own. The opener it replaces
        // is kept in precedent for TearDown.
        precedent = setOuvreurBasePrecedente([this](const QString& chemin) -> std::unique_ptr<BasePrecedente> {
            ouverte = chemin;
            if (!disponible)
                return nullptr;
            return std::make_unique<BasePrecedenteMemoire>(base);
        });
        installRepriseVersionPrecedente();
        // Answers in place of the user, so no dialog holds up the test. The file it names need not
        // exist, because the opener above supplies the base from memory.
        RepriseAssistant::choisirBase = [this](const QString& depart) {
            departs << depart;
            return ancien + QStringLiteral("/Orvelle.mde");
        };
        w = new FormAssistImport;
        // The window deletes itself when closed. w is a QPointer and becomes null at that moment,
        // so TearDown can delete it without knowing whether the test has already closed it.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        // The simulated clicks need a window that is really on screen, with its layout done;
        // otherwise the positions worked out from the widgets' sizes could be wrong.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    void TearDown() override
    {
        // The window goes first, while the hooks and the database it may use are still in place.
        // After the test that closes it, w is null and the delete does nothing.
        delete w.data();
        RepriseAssistant::choisirBase = {};
        FormAssistImport::repriseVersionPrecedente = {};
        setOuvreurBasePrecedente(precedent);
        // Choosing the base writes this setting, so it is emptied to keep one test's path out of
        // the next.
        state().setSetting(QStringLiteral("CheminOrv"), QString());
        // The shared place lets go of the test's database before the base class takes its own
        // down.
        BaseCommune() = Database();
        test::EngineTest::TearDown();
    }
    // A click must go to the innermost widget under the point, since a button may be made of
    // several. The position is then given in that child's coordinates: in a button of 100 by 30
    // the centre is (49, 14), and for a child placed at (20, 5) it becomes (29, 9).
    static void clicAssistant(QWidget* b)
    {
        const QPoint centre = b->rect().center();
        QWidget* cible = b->childAt(centre);
        if (!cible)
            cible = b;
        input::mouseClick(cible, Qt::LeftButton, {}, cible->mapFrom(b, centre));
    }
    // A box is clicked on its square, at its left.
    static void cocherAssistant(QCheckBox* c) { input::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2)); }
    // Takes the window from its first page to the five boxes: chooses the V4 source by clicking
    // the circle at its left, then presses "Suivant", which also asks for the base. A failed
    // ASSERT ends only this helper, so the caller carries on.
    void jusquAuxCases()
    {
        auto* source = w->findChild<QRadioButton*>(QStringLiteral("SourceCV4"));
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(source->isEnabled());
        input::mouseClick(source, Qt::LeftButton, {}, QPoint(8, source->height() / 2));
        ASSERT_TRUE(source->isChecked());
        clicAssistant(w->boutonSuivant());
        ASSERT_TRUE(RepriseAssistant::de(*w).Frame1()->isVisible());
    }
    int compte(const QString& sql) { return db.scalar(sql).toInt(); }
    void photoAssistant(const QString& nom)
    {
        // Pictures are taken only on request and only in the SQLite run, because the file name
        // doesn't tell the engines apart and the second run would overwrite the first. It holds
        // the screen size, for example "assistant-reprisev4-1920x1080.png".
        const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
        if (dossier.isEmpty() || GetParam() != Engine::SQLite)
            return;
        // Gives the window time to finish painting before it is grabbed.
        QTest::qWait(200);
        const QSize ecran = QGuiApplication::primaryScreen()->size();
        w->grab().save(QDir(dossier).filePath(QStringLiteral("%1-%2x%3.png").arg(nom).arg(ecran.width()).arg(ecran.height())));
    }
    QPointer<FormAssistImport> w;
    BasePrecedenteMemoire base;
    OuvreurBasePrecedente precedent;
    // ouverte keeps the last path given to the opener, which shows that the base opened is the one
    // chosen earlier.
    QString ancien, ouverte;
    QStringList departs;
    // Set to false during a test, it makes the next opening fail; the opener reads it at each
    // call.
    bool disponible = true;
};

}

TEST_P(AssistantRepriseV4, ChooseTheBaseTickTheBoxesAndRun)
{
    // The old parameters rename a status and a custom-field label (the installation has the key).
    const QString cle = QStringLiteral("3719");
    // This goes to the user's own settings, outside the test's folder, so the test removes it
    // again at the end.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle"))
        .setValue(QStringLiteral("Installation/CleParametresV4"), cle);
    QDir().mkpath(ancien + QStringLiteral("/Param"));
    QFile p(ancien + QStringLiteral("/Param/ParamGeneraux.txt"));
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    // The lines are written shifted with the same key that was put in the settings. "Retenu" and
    // "Permis" can appear in the results below only if the run turns them back with that key.
    for (const char* l : {"Statut;2;Retenu", "LibelleFree;1;Permis"})
        p.write(DecalerCaracteres(QString::fromUtf8(l), cle, false).toLatin1() + "\r\n");
    p.close();
    jusquAuxCases();
    // The base is asked for once, at the first "Suivant", and the start path given to the chooser
    // ends with the pattern for .mde files.
    ASSERT_EQ(departs.size(), 1);
    EXPECT_TRUE(departs[0].endsWith(u"*.mde"));
    EXPECT_EQ(state().setting(QStringLiteral("CheminOrv")), ancien + QStringLiteral("/Orvelle.mde"));
    RepriseAssistant& r = RepriseAssistant::de(*w);
    EXPECT_EQ(r.Frame1()->title(), u"Reprise des données d'une base de Orvelle V4");
    EXPECT_FALSE(w->pageSources()->isVisible());
    EXPECT_EQ(r.ListeStatuts()->count(), 8);
    // No step is ticked beforehand, so a run does only what the user has asked for.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(r.RepriseOrv4(i)->isChecked());
    photoAssistant(QStringLiteral("assistant-reprisev4"));

    cocherAssistant(r.RepriseOrv4(0));
    cocherAssistant(r.RepriseOrv4(4));
    ASSERT_TRUE(r.RepriseOrv4(0)->isChecked());
    ASSERT_TRUE(r.RepriseOrv4(4)->isChecked());
    clicAssistant(w->boutonSuivant());

    // The second "Suivant" opens the path chosen at the first, without asking again.
    EXPECT_EQ(ouverte, ancien + QStringLiteral("/Orvelle.mde"));
    // The whole run takes place inside the click, so once it returns the final state can be
    // checked without waiting.
    EXPECT_FALSE(r.enCours());
    EXPECT_TRUE(w->Resultat()->isVisible());
    EXPECT_EQ(w->Label1()->text(), u"Reprise terminée ");
    QStringList lignes;
    for (int i = 0; i < w->Resultat()->count(); ++i)
        lignes << w->Resultat()->item(i)->text();
    EXPECT_EQ(lignes, (QStringList{"Dupont Jean Soudeur", "Martin Paul Cariste"}));
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV where OrigineCV = 'Reprise Orvelle V4'")), 2);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Modeles")), 1);
    EXPECT_TRUE(w->boutonSuivant()->isEnabled());
    EXPECT_FALSE(w->boutonInterrompre()->isEnabled());
    // The old line "Statut;2;Retenu" changes row 2 counted from zero, whereas
    // "LibelleFree;1;Permis" changes the first of the four labels below, so the two kinds of line
    // don't count alike.
    EXPECT_EQ(r.ListeStatuts()->item(2)->text(), u"Retenu");
    EXPECT_EQ(state().setting(QStringLiteral("LibelleFree")), u"Permis|Free2|Free3|Free4");
    photoAssistant(QStringLiteral("assistant-reprisev4-resultat"));
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle"))
        .remove(QStringLiteral("Installation/CleParametresV4"));
    // Empties the labels again so that a later test doesn't find "Permis".
    state().setSetting(QStringLiteral("LibelleFree"), QString());
}

TEST_P(AssistantRepriseV4, InterrompreStopsAfterTheCurrentCandidateAndNoBaseIsSaid)
{
    jusquAuxCases();
    RepriseAssistant& r = RepriseAssistant::de(*w);
    cocherAssistant(r.RepriseOrv4(0));
    // "Interrompre" is pressed while the first candidate's line is shown.
    QTimer::singleShot(0, w, [this] {
        // The enabled button shows that the run has begun: the timer was set before the click on
        // "Suivant" and fires while that click is still being handled.
        ASSERT_TRUE(w->boutonInterrompre()->isEnabled());
        clicAssistant(w->boutonInterrompre());
    });
    clicAssistant(w->boutonSuivant());
    EXPECT_TRUE(r.InterruptionDemandee);
    // Dupont was finished and Martin never begun, so an interruption leaves no half-written
    // candidate.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV")), 1);
    QStringList lignes;
    for (int i = 0; i < w->Resultat()->count(); ++i)
        lignes << w->Resultat()->item(i)->text();
    EXPECT_EQ(lignes.first(), u"Dupont Jean Soudeur");
    // The request and the actual stop each have their own line. contains is used so that the test
    // doesn't fix where they stand.
    EXPECT_TRUE(lignes.contains(u" ------- Interruption demandée ---------"));
    EXPECT_TRUE(lignes.contains(u" ------- Interruption manuelle ---------"));

    // Back to the boxes and again, on a base that cannot be opened.
    disponible = false;
    // Recording starts only now, so the single message expected below belongs to the failed
    // opening.
    MessageRecorder m;
    clicAssistant(w->boutonPrecedent());
    clicAssistant(w->boutonSuivant());  // the source is still chosen: the base again
    ASSERT_TRUE(r.Frame1()->isVisible());
    clicAssistant(w->boutonSuivant());
    ASSERT_EQ(m.shown.size(), 1);
    EXPECT_EQ(m.shown[0].texte, QStringLiteral("Problème d'accès à la base"));
    EXPECT_FALSE(r.InterruptionDemandee);  // each press clears it
    // The one candidate is still the one from the interrupted run; the failed opening added
    // nothing.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV")), 1);
}

TEST_P(AssistantRepriseV4, FermerDuringTheRunStopsItAndTheWindowGoesAfter)
{
    jusquAuxCases();
    cocherAssistant(RepriseAssistant::de(*w).RepriseOrv4(0));
    // With w as its context the timer is dropped if the window is destroyed before it fires.
    QTimer::singleShot(0, w, [this] { clicAssistant(w->boutonFermer()); });
    clicAssistant(w->boutonSuivant());
    // The candidate being written was finished, the next one never started.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CV")), 1);
    // The window may not vanish while its own click is still running through it, so its deletion
    // comes later. The macro lets events run until w turns null, and fails if that takes too long.
    QTRY_VERIFY(w.isNull());
}

ORV_BOTH_ENGINES(AssistantRepriseV4);
