// The merge window driven with real clicks on both engines: opened from the company and the
// candidate screens' hooks, the refused pair that never shows, the direction chosen with the
// mouse, Valider (rows merged, candidate list refreshed, kept candidate shown) and Annuler
// (nothing changed). With ORV_SCREENSHOT_DIR set it also saves the window as PNG files.
#include "DbTestSupport.h"
#include "WindowInput.h"
#include "TestEnv.h"

#include "candidates/card/CrochetsCarteCV.h"
#include "companies/FenetresSocietes.h"
#include "database/SharedDatabase.h"
#include "import/Fusion.h"
#include "import/ui/FormFusion.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"
#include "shell/ui/Navigation.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

using namespace orv;
using namespace orv::import;

namespace {

// Inserts rows, opens the merge window through the hooks the screens use, clicks it with the mouse
// and then reads the tables back. SetUp shares the fixture's database and installs the window
// before a test runs. The refresh hooks only record their calls in listes and montres, so a test
// can tell a merge that refreshed the screens from one that did not. The window must be exposed
// before it is clicked, and its closing is waited for, since it is deleted through the event loop.
class FenetreFusion : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // The skip returns from SetUp here, yet TearDown still runs, so it has to cope with a
        // window that was never opened.
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        state().Chemin = test::freshFolder(QStringLiteral("fenetrefusion"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        state().setSetting(QStringLiteral("ODBCcheminPJ"), state().Chemin + QStringLiteral("/PJ"));
        // The hooks receive only the two record numbers, so the window finds its database through
        // this shared one.
        BaseCommune() = db;
        installFormFusion();
        // The candidate screen is not built here: its refresh is recorded instead.
        crochetsFusion().initListeCV = [this] { ++listes; };
        // Numbers are appended rather than overwritten, so a test sees which candidate was shown
        // and also how many times.
        crochetsFusion().afficherCandidat = [this](qint64 n) { montres << n; };
    }
    void TearDown() override
    {
        // A test stopped by an ASSERT can leave its window open. It goes first, while the database
        // and the hooks it may use are still in place; deleting a null pointer does nothing.
        delete formFusion();
        // The recording lambdas hold this fixture's address, which is no longer valid once the
        // test is over.
        crochetsFusion() = {};
        fenetresSocietes().FormFusion = {};
        crochetsCarteCV().fusionner = {};
        BaseCommune() = Database();
        test::EngineTest::TearDown();
    }
    // The postcode is fixed at 69003, which the company labels in the first test expect. The
    // returned number is the key the tests merge by.
    qint64 societeFF(const QString& nom, const QString& ville)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, CP, Ville, DateCreation) values (?, '69003', ?, ?)"),
                               {nom, ville, QDateTime(QDate(2024, 2, 1), QTime(0, 0))}));
        return db.lastInsertId();
    }
    qint64 cvFF(qint64 soc, const QString& nom, const QString& prenom)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into CV (NumSoc, Nom, Prenom, Fonction, DateIntegration) values (?, ?, ?, 'Comptable', ?)"),
                               {soc, nom, prenom, QDateTime(QDate(2025, 5, 6), QTime(9, 30))}));
        return db.lastInsertId();
    }
    int compteFF(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toInt(); }
    // The click goes to the child lying under the centre, as a real pointer would, with the point
    // converted to that child's coordinates. In a 100x30 widget the centre is (49, 14); for a
    // child placed at (10, 5) that becomes (39, 9).
    static void clicFF(QWidget* w)
    {
        const QPoint centre = w->rect().center();
        QWidget* cible = w->childAt(centre);
        // childAt returns null when no child covers the centre; the widget then takes the click
        // itself.
        if (!cible)
            cible = w;
        input::mouseClick(cible, Qt::LeftButton, {}, cible->mapFrom(w, centre));
    }
    // An option is clicked on its text, away from its indicator.
    static void clicOptionFF(QRadioButton* o) { input::mouseClick(o, Qt::LeftButton, {}, QPoint(o->width() / 2, o->height() / 2)); }
    void photoFF(QWidget* w, const QString& nom)
    {
        const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
        // The file name does not carry the engine, so a single engine saves it and the two runs do
        // not overwrite each other.
        if (dossier.isEmpty() || GetParam() != Engine::SQLite)
            return;
        QTest::qWait(200);
        const QSize ecran = QGuiApplication::primaryScreen()->size();
        // On a 1920x1080 screen, formfusion-societes is saved as
        // formfusion-societes-1920x1080.png.
        w->grab().save(QDir(dossier).filePath(QStringLiteral("%1-%2x%3.png").arg(nom).arg(ecran.width()).arg(ecran.height())));
    }
    int listes = 0;
    QList<qint64> montres;
};

}

TEST_P(FenetreFusion, CompanyScreenOpensItAndValiderMergesInTheDirectionClicked)
{
    const qint64 s1 = societeFF(QStringLiteral("ACME"), QStringLiteral("Lyon"));
    const qint64 s2 = societeFF(QStringLiteral("ACME SA"), QStringLiteral("Villeurbanne"));
    // The event belongs to company 2 only, so finding it under company 1 afterwards proves that it
    // moved.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, Detail) values (?, 'Appel')"), {s2}));

    ASSERT_TRUE(fenetresSocietes().FormFusion);
    // Numbers travel as text through this hook, while the candidate card's hook takes them as
    // integers.
    fenetresSocietes().FormFusion(QString::number(s1), QString::number(s2));
    FormFusion* f = formFusion();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_EQ(f->windowTitle(), u"Fusion de Sociétés");
    EXPECT_EQ(f->Label1()->text(), u"Sociétés sélectionnées : ");
    EXPECT_TRUE(f->Label2()->text().startsWith(u"Société1 : ACME ; 69003 Lyon ; Créé le : "));
    EXPECT_TRUE(f->Label3()->text().startsWith(u"Société2 : ACME SA ; 69003 Villeurbanne ; Créé le : "));
    EXPECT_EQ(f->Label4()->text(), u"Sélectionner le sens de la fusion :");
    EXPECT_TRUE(f->Option1()->isChecked());
    EXPECT_FALSE(f->Option2()->isChecked());
    EXPECT_EQ(f->Valider()->libelle(), u"Valider");
    EXPECT_EQ(f->Annuler()->libelle(), u"Annuler");
    EXPECT_EQ(f->texteOption2(),
              u"Fusionner les événements et documents de la société2 vers la société1 (conserver les informations "
              u"identitaires de la société1)");
    photoFF(f, QStringLiteral("formfusion-societes"));

    // The second direction, then back and again: the last click counts.
    clicOptionFF(f->Option2());
    EXPECT_TRUE(f->Option2()->isChecked());
    EXPECT_FALSE(f->Option1()->isChecked());
    clicOptionFF(f->Option1());
    clicOptionFF(f->Option2());

    // QPointer turns null when the window is deleted; the plain pointer f must not be used after
    // Valider.
    QPointer<FormFusion> garde(f);
    clicFF(f->Valider());
    // The check is repeated while events are processed, which gives a deferred deletion the time
    // to happen.
    QTRY_VERIFY(garde.isNull());
    // Company 1 kept: its row untouched, the other's event with it, the other gone.
    EXPECT_EQ(compteFF(QStringLiteral("select count(*) from Societes where Num = ?"), {s2}), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select RaisonSociale from Societes where Num = ?"), {s1}).toString(), u"ACME");
    EXPECT_EQ(compteFF(QStringLiteral("select count(*) from Evenements where NumSoc = ?"), {s1}), 1);
    // The candidate list is refreshed after a company merge too, but no candidate is shown, as
    // none was kept.
    EXPECT_EQ(listes, 1);
    EXPECT_TRUE(montres.isEmpty());
}

TEST_P(FenetreFusion, CandidateScreenOpensItValiderShowsTheKeptOneAnnulerChangesNothing)
{
    // Each candidate gets a company row of its own, both under the same name; only the numbers
    // tell them apart.
    const qint64 soc1 = societeFF(QStringLiteral("PARTICULIER JEAN DUPONT"), QString());
    const qint64 soc2 = societeFF(QStringLiteral("PARTICULIER JEAN DUPONT"), QString());
    const qint64 cv1 = cvFF(soc1, QStringLiteral("Dupont"), QStringLiteral("Jean"));
    const qint64 cv2 = cvFF(soc2, QStringLiteral("DUPONT"), QStringLiteral("Jean"));

    ASSERT_TRUE(crochetsCarteCV().fusionner);
    crochetsCarteCV().fusionner(cv1, cv2);
    QPointer<FormFusion> f(formFusion());
    ASSERT_FALSE(f.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_EQ(f->windowTitle(), u"Fusion de Candidats");
    EXPECT_EQ(f->Label1()->text(), u"Candidats sélectionnés : ");
    EXPECT_TRUE(f->Label2()->text().startsWith(u"Candidat1 : Dupont Jean ; Comptable ; Créé le : "));
    EXPECT_EQ(f->texteOption1(),
              u"Fusionner les événements et documents du candidat1 vers le candidat2 (conserver les informations "
              u"identitaires du candidat2)");
    photoFF(f, QStringLiteral("formfusion-candidats"));

    // Cancelling must leave both candidates in place and call no refresh, which also leaves the
    // counters at zero for the second half.
    clicFF(f->Annuler());
    QTRY_VERIFY(f.isNull());
    EXPECT_EQ(compteFF(QStringLiteral("select count(*) from CV")), 2);
    EXPECT_EQ(listes, 0);

    // Through the window's name, the first direction left as loaded: candidate 2 stays.
    state().setField(QStringLiteral("FormFusion.TableOri"), QStringLiteral("CV"));
    state().setField(QStringLiteral("FormFusion.Num1"), QString::number(cv1));
    state().setField(QStringLiteral("FormFusion.Num2"), QString::number(cv2));
    ASSERT_TRUE(ouvrirFenetre(QStringLiteral("FormFusion")));
    // The pointer went null with the first window and now follows the second one.
    f = formFusion();
    ASSERT_FALSE(f.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    clicFF(f->Valider());
    QTRY_VERIFY(f.isNull());
    EXPECT_EQ(compteFF(QStringLiteral("select count(*) from CV where Num = ?"), {cv2}), 1);
    EXPECT_EQ(compteFF(QStringLiteral("select count(*) from CV where Num = ?"), {cv1}), 0);
    EXPECT_EQ(listes, 1);
    // The list holds cv2 exactly once: the cancelled window added nothing, and the merge showed
    // only the candidate it kept.
    EXPECT_EQ(montres, QList<qint64>{cv2});
}

TEST_P(FenetreFusion, ARefusedPairIsToldAndTheWindowNeverShows)
{
    const qint64 s1 = societeFF(QStringLiteral("ACME"), QStringLiteral("Lyon"));
    // Three ways of not being two records: no second number, the same number twice, and a number
    // that no row has.
    for (const auto& [num1, num2] : {std::pair{QString::number(s1), QString()},
                                     std::pair{QString::number(s1), QString::number(s1)},
                                     std::pair{QString::number(s1), QStringLiteral("999999")}}) {
        // A new recorder for each pair, so the single message expected below belongs to that pair
        // alone.
        MessageRecorder m;
        EXPECT_EQ(ouvrirFormFusion(QStringLiteral("Societes"), num1, num2), nullptr) << num2.toStdString();
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].texte, kMessageFusionDeuxEntites);
        QTRY_VERIFY(formFusion() == nullptr);
    }
    // None of the three refusals removed the one company inserted.
    EXPECT_EQ(compteFF(QStringLiteral("select count(*) from Societes")), 1);
}

ORV_BOTH_ENGINES(FenetreFusion);
