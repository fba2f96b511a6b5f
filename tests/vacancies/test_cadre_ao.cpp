// The vacancy pane on the candidate screen driven by real mouse events: a press and click on a
// candidate node opens it and the candidate tree follows the card, right clicks open the
// candidate, vacancy and group menus with their states, a candidate dragged from the
// candidate tree onto a group is put into it, menu entries chosen by clicks run their
// commands. With ORV_SCREENSHOT_DIR set it draws the screen with a vacancy expanded.
#include "CarteAOTestSupport.h"
#include "WindowInput.h"
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "candidates/ui/FormCV.h"
#include "candidates/search/ui/FormFiltreCV.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/ReportHooks.h"
#include "shared/Triggers.h"
#include "shared/VacancyCardHook.h"
#include "shared/Twips.h"
#include "shared/Yield.h"
#include "shared/ui/KeyedTree.h"
#include "vacancies/ui/CadreAO.h"
#include "vacancies/ui/FormAO.h"
#include "vacancies/ui/FormAffectation.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace orv;

namespace {

class EcranAO : public test::CarteAOFixture {
protected:
    void SetUp() override
    {
        preparerCarteAO(QStringLiteral("data"), QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;0;1;1;1"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        state().setSetting(QStringLiteral("ListeGroupes"), QStringLiteral("Pressentis;|Retenus;|Placés;|;"));
        ASSERT_NO_FATAL_FAILURE(ouvrirBaseCarteAO());
        crochetsCV_ = FormCV::crochets();
        rapports_ = reportHooks();
        crochetsClicsAO().AfficherItem = [this](qint64 n) {
            // A card that shows the candidate's number and status.
            appels << QStringLiteral("cv:%1").arg(n);
            state().setField(QStringLiteral("FormCV.Num"), QString::number(n));
            state().setField(QStringLiteral("FormCV.StatutCV"),
                             db.scalar(QStringLiteral("select StatutCV from CV where Num = ?"), {n}).toString());
        };
        crochetsClicsAO().ouvrirUrl = [this](const QString& u) {
            appels << QStringLiteral("url:") + u;
            return true;
        };
        reponse = ReponseOui;
        ecouterMessagesCarteAO();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (3, 'Boulangerie Martin')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, ReferenceAO, Fonction, EtatAO, DateCreation, Utilisateur) "
                                              "values (12, 3, 'R12', 'Comptable', 'Ouvert', ?, 'Anne')"),
                               {QDateTime(QDate(2026, 3, 1), QTime(0, 0))}));
        const char* noms[] = {"ALBERT", "BERNARD", "CHARLES"};
        for (int c = 1; c <= 3; ++c)
            ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Num, NumSoc, Nom, Prenom, StatutCV, Fonction) "
                                                  "values (?, ?, ?, 'Jean', ?, 'Comptable')"),
                                   {c, 20 + c, QString::fromLatin1(noms[c - 1]),
                                    c == 3 ? QStringLiteral("Placé") : QStringLiteral("Disponible")}));
        for (int c : {1, 2})
            ASSERT_TRUE(db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie) values (?, 12, 'Pressentis')"), {c}));

        installCadreAO();
        form = std::make_unique<FormCV>();
        FormCV::crochets().EnregistrerAutresInfos = [this] { ++sauvegardes; };
        form->liste().setBase([this] { return db; });
        form->souris().base = [this] { return db; };
        form->setMenusModaux(false);
        cadre = cadreAO();
        ASSERT_NE(cadre, nullptr);
        cadre->setMenusModaux(false);
        cadre->liste().setBase([this] { return db; });
        cadre->depot().setBase([this] { return db; });
        form->resize(1600, 900);
    }
    void TearDown() override
    {
        // A menu entry opens the placement window: it would stay open into the next test.
        delete FormAffectation::instance();
        delete formAO();
        form.reset();
        FormCV::crochets() = crochetsCV_;
        reportHooks() = rapports_;
        setProcessTrigger({});
        fermerCarteAO();
    }
    void montrer()
    {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->InitListeCV();
        // The screen's load: the group entries, the owners, then the reset builds the tree.
        FormCV::crochets().ChargerAffectations();
        FormCV::crochets().ChargerMenuCategories();
        FormCV::crochets().ChargerUtilisateursAO();
        FormCV::crochets().ToutAfficherAO();
        arbre()->setExpanded(QStringLiteral("s12"), true);
        QApplication::processEvents();
        ASSERT_TRUE(arbre()->contains(QStringLiteral("s1Det")));
    }
    KeyedTree* arbre() { return cadre->ListeAO_(); }
    QWidget* vue() { return arbre()->viewport(); }
    QPoint at(const QString& cle)
    {
        arbre()->scrollToItem(arbre()->item(cle));
        return arbre()->centreNoeud(cle);
    }
    void clic(Qt::MouseButton b, const QString& cle, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        input::mouseClick(vue(), b, m, at(cle));
        QApplication::processEvents();
    }
    // Chooses an entry of a menu by a click on it (the menu popped up where it would be).
    void choisir(QMenu* menu, const QString& nom)
    {
        QAction* a = cadre->action(menu, nom);
        ASSERT_NE(a, nullptr) << nom.toStdString();
        ASSERT_TRUE(a->isEnabled()) << nom.toStdString();
        menu->popup(form->mapToGlobal(QPoint(200, 200)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        input::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
        QApplication::processEvents();
    }
    QAction* entreeCandidat(const QString& nom)
    {
        for (QAction* a : form->MenuCandidat()->actions())
            if (a->objectName() == nom)
                return a;
        return nullptr;
    }

    FixedClock horloge{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};
    std::unique_ptr<FormCV> form;
    CadreAO* cadre = nullptr;
    QStringList appels;
    int sauvegardes = 0;
    FormCV::Crochets crochetsCV_;
    ReportHooks rapports_;
};

}

TEST_F(EcranAO, PressAndClickOnACandidateOpensItAndTheCandidateTreeFollowsTheCard)
{
    montrer();
    EXPECT_EQ(form->ListeCV()->parentKey(QStringLiteral("s1")), QStringLiteral("Disponible"));
    form->ListeCV()->setExpanded(QStringLiteral("Disponible"), false);
    form->ListeCV()->setBackColor(QStringLiteral("s3"), couleurRGB(192, 192, 192));
    form->liste().etat().SelectionCV = QStringLiteral("1 3 ");
    // A press on the candidate node arms a carry; the click on that same node opens it.
    clic(Qt::LeftButton, QStringLiteral("s2Det"));
    EXPECT_EQ(appels, QStringList{QStringLiteral("cv:2")});
    EXPECT_EQ(sauvegardes, 1);  // the card's autosave check ran on the press
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(cadre->clics().CVGlisse, -1);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CVAO where NumCV = 2")).toInt(), 1);
    // The candidate tree follows the card: its status group open, its node selected, the
    // multi-selection and its grey marks gone; a lone candidate of its group is greyed.
    EXPECT_TRUE(form->liste().etat().SelectionCV.isEmpty());
    EXPECT_TRUE(form->ListeCV()->expanded(QStringLiteral("Disponible")));
    EXPECT_EQ(form->ListeCV()->selectedKey(), QStringLiteral("s2"));
    EXPECT_EQ(form->ListeCV()->backColor(QStringLiteral("s3")), couleurRGB(255, 255, 255));
    clic(Qt::LeftButton, QStringLiteral("s12"));  // a vacancy: no card installed, nothing
    EXPECT_EQ(state().fieldInt(QStringLiteral("FormCV.NumAOec")), 12);
    state().setField(QStringLiteral("FormCV.Num"), QStringLiteral("3"));
    state().setField(QStringLiteral("FormCV.StatutCV"), QStringLiteral("Placé"));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie) values (3, 12, 'Retenus')")));
    arbre()->setExpanded(QStringLiteral("s12"), false);
    arbre()->setExpanded(QStringLiteral("s12"), true);
    clic(Qt::LeftButton, QStringLiteral("s3Det"));
    EXPECT_EQ(form->ListeCV()->backColor(QStringLiteral("s3")), couleurRGB(192, 192, 192));
}

TEST_F(EcranAO, RightClicksOpenTheMenusOfEachKindWithTheirStates)
{
    montrer();
    // The candidate shown on the card, with a multi-selection: kept, "Fusionner" offered.
    clic(Qt::LeftButton, QStringLiteral("s1Det"));
    appels.clear();
    form->liste().etat().SelectionCV = QStringLiteral("1 2 ");
    clic(Qt::RightButton, QStringLiteral("s1Det"));
    ASSERT_EQ(cadre->dernierMenu(), form->MenuCandidat());
    EXPECT_TRUE(appels.isEmpty());
    EXPECT_EQ(form->liste().etat().SelectionCV, QStringLiteral("1 2 "));
    EXPECT_TRUE(entreeCandidat(QStringLiteral("MenuFusionCand"))->isEnabled());
    EXPECT_FALSE(entreeCandidat(QStringLiteral("MenuModifierCand"))->isEnabled());
    EXPECT_FALSE(cadre->MenuMissionX()->menuAction()->isEnabled());
    EXPECT_TRUE(cadre->action(cadre->MenuCVMission(), QStringLiteral("MenuDetacherMission"))->isVisible());
    EXPECT_TRUE(cadre->MenuProposerMission()->menuAction()->isEnabled());
    EXPECT_FALSE(entreeCandidat(QStringLiteral("MenuSupprimerCand"))->isVisible());
    EXPECT_EQ(state().fieldText(fields::Principale::NumAO), QStringLiteral("12"));
    // Another candidate: loaded, the selection emptied, "Associer à" offered for vacancy 12.
    clic(Qt::RightButton, QStringLiteral("s2Det"));
    EXPECT_EQ(appels, QStringList{QStringLiteral("cv:2")});
    EXPECT_FALSE(entreeCandidat(QStringLiteral("MenuFusionCand"))->isEnabled());
    EXPECT_TRUE(cadre->MenuMissionX()->menuAction()->isEnabled());
    EXPECT_EQ(cadre->MenuMissionX()->title(), QString::fromUtf8("Affecter à Comptable (R12) dans "));
    // The candidate tree's own press hides "Détacher de la mission" again.
    input::mousePress(form->ListeCV()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      form->ListeCV()->centreNoeud(QStringLiteral("s3")));
    input::mouseRelease(form->ListeCV()->viewport(), Qt::LeftButton, Qt::NoModifier,
                        form->ListeCV()->centreNoeud(QStringLiteral("s3")));
    EXPECT_FALSE(cadre->action(cadre->MenuCVMission(), QStringLiteral("MenuDetacherMission"))->isVisible());

    // A vacancy: its menu, "Ouvrir" enabled since the pane's install brought the vacancy card.
    clic(Qt::RightButton, QStringLiteral("s12"));
    ASSERT_EQ(cadre->dernierMenu(), cadre->MenuAO());
    EXPECT_TRUE(cadre->action(cadre->MenuAO(), QStringLiteral("MenuOuvrirAO"))->isEnabled());
    EXPECT_TRUE(cadre->action(cadre->MenuAO(), QStringLiteral("MenuCloreAO"))->isEnabled());
    // A bold group: the group menu; a group without candidates (not bold): none.
    clic(Qt::RightButton, QStringLiteral("s12Pressentis Cat"));
    EXPECT_EQ(cadre->dernierMenu(), cadre->MenuListeAOCont());
    EXPECT_EQ(state().fieldText(QStringLiteral("FormCV.FiltreGroupe")),
              QStringLiteral("where Num in (select NumCV from CVAO wHere NumAO = 12 and Categorie = 'Pressentis')"));
    clic(Qt::RightButton, QStringLiteral("s12Retenus Cat"));
    EXPECT_EQ(cadre->dernierMenu(), nullptr);
    // A web offer's right click opens its page; "Offres" roots do nothing.
    arbre()->add(QString(), QStringLiteral("Offres"), QStringLiteral("Offres sur Internet (BETA)"));
    arbre()->add(QStringLiteral("Offres"), QStringLiteral("https://emploi.example/o/7"), QStringLiteral("Comptable H/F"));
    arbre()->setExpanded(QStringLiteral("Offres"), true);
    clic(Qt::RightButton, QStringLiteral("Offres"));
    clic(Qt::RightButton, QStringLiteral("https://emploi.example/o/7"));
    EXPECT_EQ(appels.last(), QStringLiteral("url:https://emploi.example/o/7"));
}

TEST_F(EcranAO, ACandidateDraggedFromTheCandidateTreeOntoAGroupIsPutIntoIt)
{
    montrer();
    int declenchements = 0;
    setProcessTrigger([&](int d, const QString&) { declenchements += d == 8; });
    KeyedTree* cv = form->ListeCV();
    QWidget* vueCV = cv->viewport();
    const QPoint depart = cv->centreNoeud(QStringLiteral("s3"));
    const QPoint cible = vueCV->mapFromGlobal(vue()->mapToGlobal(at(QStringLiteral("s12Retenus Cat"))));
    input::mousePress(vueCV, Qt::LeftButton, Qt::NoModifier, depart);
    QMouseEvent move(QEvent::MouseMove, cible, vueCV->mapToGlobal(cible), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vueCV, &move);
    // The candidate tree holds the mouse: the release comes to it, over the vacancy tree.
    input::mouseRelease(vueCV, Qt::LeftButton, Qt::NoModifier, cible);
    QApplication::processEvents();
    EXPECT_EQ(db.scalar(QStringLiteral("select Categorie from CVAO where NumCV = 3 and NumAO = 12")).toString(),
              QStringLiteral("Retenus"));
    EXPECT_EQ(declenchements, 1);
    EXPECT_EQ(arbre()->parentKey(QStringLiteral("s3Det")), QStringLiteral("s12Retenus Cat"));
    EXPECT_EQ(cv->image(QStringLiteral("s3")), 21);
    EXPECT_EQ(form->souris().etat().NumGlisse, -1);
    EXPECT_EQ(cadre->clics().CVGlisse, -1);

    // Within the vacancy tree: a candidate pressed under one group and let go on another.
    const QPoint de = at(QStringLiteral("s1Det"));
    const QPoint vers = at(QStringLiteral("s12Retenus Cat"));
    input::mousePress(vue(), Qt::LeftButton, Qt::NoModifier, de);
    QMouseEvent move2(QEvent::MouseMove, vers, vue()->mapToGlobal(vers), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vue(), &move2);
    input::mouseRelease(vue(), Qt::LeftButton, Qt::NoModifier, vers);
    QApplication::processEvents();
    EXPECT_EQ(db.scalar(QStringLiteral("select Categorie from CVAO where NumCV = 1 and NumAO = 12")).toString(),
              QStringLiteral("Retenus"));
    EXPECT_EQ(cadre->clics().CVGlisse, -1);
}

TEST_F(EcranAO, MenuEntriesChosenByClicksRunTheirCommands)
{
    QStringList imprimes;
    reportHooks().ImprimerRequete = [&](const QString& titre, const QString& sql) { imprimes << titre + QLatin1Char('|') + sql; };
    reportHooks().ImprimerSituationAO = [&](qint32 n) { imprimes << QStringLiteral("situation:%1").arg(n); };
    montrer();
    // The group entries of "Associer à" put the shown candidate into that group.
    clic(Qt::LeftButton, QStringLiteral("s1Det"));
    clic(Qt::RightButton, QStringLiteral("s1Det"));
    choisir(cadre->MenuMissionX(), QStringLiteral("MenuCatMissionX2"));
    EXPECT_EQ(db.scalar(QStringLiteral("select Categorie from CVAO where NumCV = 1 and NumAO = 12")).toString(),
              QString::fromUtf8("Placés"));
    // "Détacher de la mission" on the candidate right-clicked under its group.
    clic(Qt::LeftButton, QStringLiteral("s2Det"));
    clic(Qt::RightButton, QStringLiteral("s2Det"));
    choisir(cadre->MenuCVMission(), QStringLiteral("MenuDetacherMission"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CVAO where NumCV = 2")).toInt(), 0);
    // The vacancy menu: print, close.
    clic(Qt::RightButton, QStringLiteral("s12"));
    choisir(cadre->MenuAO(), QStringLiteral("MenuImprimerAO"));
    EXPECT_EQ(imprimes, QStringList{QStringLiteral("situation:12")});
    clic(Qt::RightButton, QStringLiteral("s12"));
    choisir(cadre->MenuAO(), QStringLiteral("MenuCloreAO"));
    EXPECT_EQ(db.scalar(QStringLiteral("select EtatAO from AO where Num = 12")).toString(), QStringLiteral("Clos"));
    // Closed vacancies are filtered out; the filter menu's "Clos" brings them back.
    EXPECT_FALSE(arbre()->contains(QStringLiteral("s12")));
    choisir(cadre->MenuListeAO(), QStringLiteral("MenuAOClos"));
    EXPECT_TRUE(arbre()->contains(QStringLiteral("s12")));
    // The print menu's list of the tree's vacancies, and the count label.
    choisir(cadre->MenuImpAOIco(), QStringLiteral("MenuImpAO0"));
    input::mouseClick(cadre->NbAO(), Qt::LeftButton);
    ASSERT_EQ(imprimes.size(), 3);
    EXPECT_TRUE(imprimes[1].endsWith(QStringLiteral("where Num in(12) order by DateCreation desc")));
    EXPECT_TRUE(imprimes[2].startsWith(QStringLiteral("Nombre de de postes à pourvoir pas Utilisateurs|")));
    // The reset label brings the default filters back.
    input::mouseClick(cadre->ToutAfficherAO(), Qt::LeftButton);
    EXPECT_FALSE(arbre()->contains(QStringLiteral("s12")));
    // The search box: Enter rebuilds the tree on the typed words.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, ReferenceAO, Fonction, EtatAO, DateCreation) "
                                          "values (13, 3, 'R13', 'Boulanger', 'Ouvert', ?)"),
                           {QDateTime(QDate(2026, 3, 2), QTime(0, 0))}));
    input::keyClicks(cadre->RechercheAO(), QStringLiteral("boulanger"));
    input::keyClick(cadre->RechercheAO(), Qt::Key_Return);
    EXPECT_TRUE(arbre()->contains(QStringLiteral("s13")));
}

TEST_F(EcranAO, SearchCvFromTheVacancyMenuFillsAndRunsTheSearchWindow)
{
    installFormFiltreCV();
    ASSERT_TRUE(db.execute(QStringLiteral("update AO set Competences = 'Sage', Langues = 'Anglais,Français', Lieu = '35' "
                                          "where Num = 12")));
    montrer();
    clic(Qt::RightButton, QStringLiteral("s12"));
    choisir(cadre->MenuAO(), QStringLiteral("MenuAORechCV"));
    FormFiltreCV* w = formFiltreCV();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    ASSERT_NE(w->controle<QPlainTextEdit>(QStringLiteral("Competences")), nullptr);
    EXPECT_EQ(w->controle<QPlainTextEdit>(QStringLiteral("Competences"))->toPlainText(), QStringLiteral("Comptable Sage Anglais"));
    ASSERT_NE(w->controle<QLineEdit>(QStringLiteral("Region")), nullptr);
    EXPECT_TRUE(w->controle<QLineEdit>(QStringLiteral("Region"))->text().startsWith(QStringLiteral("BRETAGNE")));
    EXPECT_EQ(w->controle<QLineEdit>(QStringLiteral("Departements"))->text(), QStringLiteral("22,29,35,56"));
    EXPECT_EQ(state().fieldText(fields::Principale::NumAO), QStringLiteral("12"));
    EXPECT_FALSE(state().fieldText(QStringLiteral("FormCV.MotsEnGras")).isEmpty());
    w->hide();
}

TEST_F(EcranAO, InANarrowWindowThePaneSlidesInAndOut)
{
    form->resize(1000, 700);
    montrer();
    auto* bouton = form->findChild<QPushButton*>(QStringLiteral("Frame7"));
    ASSERT_NE(bouton, nullptr);
    ASSERT_TRUE(bouton->isVisible());
    QWidget* panneau = cadre->parentWidget();
    const int ouvert = form->width() - panneau->width() - twipsToPixels(250);
    EXPECT_EQ(panneau->x(), form->width());
    for (const int attendu : {ouvert, form->width(), ouvert}) {
        input::mouseClick(bouton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(panneau->x(), attendu, 3000);
    }
    // Open, the tree takes clicks as usual.
    clic(Qt::LeftButton, QStringLiteral("s1Det"));
    EXPECT_EQ(appels, QStringList{QStringLiteral("cv:1")});
}

TEST_F(EcranAO, Screenshot)
{
    const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dossier.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    const QSize ecran = QGuiApplication::primaryScreen()->availableSize();
    form->resize(ecran);
    montrer();
    clic(Qt::LeftButton, QStringLiteral("s1Det"));
    waitProcessingEvents(300);
    const QPixmap p = QGuiApplication::primaryScreen()->grabWindow(0);
    const QSize taille = QGuiApplication::primaryScreen()->size();
    ASSERT_TRUE(p.save(QDir(dossier).filePath(QStringLiteral("formcv-postes-%1x%2.png").arg(taille.width()).arg(taille.height()))));
}
