// The program's own composition, without fakes: every seam a module below reaches through a
// hook is answered in the running program, every window name opened is registered.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QStringList>
#include <iostream>

#include "CablageSupport.h"
#include "QtPrint.h"
#include "TestEnv.h"
#include "candidates/ui/FormCV.h"
#include "shared/FormCVFields.h"
#include "shared/ProgramState.h"
#include "shell/MenuSystemeEntrees.h"
#include "shell/ShellServices.h"
#include "shell/TableauAccueil.h"
#include "shell/EntreesPanneaux.h"
#include "shell/ui/FormPopMenu.h"
#include "shell/ui/MenuSysteme.h"
#include "shared/Seams.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "app/NomsFenetres.h"

namespace orv {
namespace {

// Seams a window installs while it is open (bound to that window, cleared when it goes): empty
// after the composition, answered once the window is there.
const QString kEcranCandidats = QStringLiteral("installed with the candidate screen");
const QString kCarteCandidat = QStringLiteral("installed by the candidate card while it is open");
const QString kEcranSocietes = QStringLiteral("installed by the company screen while it is open");
const QString kPiedDePage = QStringLiteral("installed by the main window's footer while it is there");

const QHash<QString, QString>& seamsDeFenetre()
{
    static const QHash<QString, QString> seams = {
        {QStringLiteral("FormCV::crochets.AfficherItem"), kCarteCandidat},
        {QStringLiteral("FormCV::crochets.EnregistrerAutresInfos"), kCarteCandidat},
        {QStringLiteral("crochetsCarteCV.importerCVWeb"), kCarteCandidat},
        {QStringLiteral("crochetsCarteCV.reafficherCarte"), kCarteCandidat},
        {QStringLiteral("mergeWindows.afficherImageCV"), kCarteCandidat},
        {QStringLiteral("mergeWindows.getTxHtml"), kCarteCandidat},
        {QStringLiteral("mergeWindows.cvBrowserBodyHtml"), kCarteCandidat},
        {QStringLiteral("mergeWindows.candidateControls"), kCarteCandidat},
        {QStringLiteral("eventViews.rebuildCandidateFollowUp"), kCarteCandidat},
        {QStringLiteral("fonctions.setPagePJHandler"), kCarteCandidat},
        {QStringLiteral("fonctions.setFooterHandler"), kPiedDePage},
        {QStringLiteral("fonctions.setNoticeShownHandler"), kPiedDePage},
        {QStringLiteral("FicheCVWidget::crochets.ToolCV"), kEcranCandidats},
        {QStringLiteral("FicheCVWidget::crochets.Bouton_Click"), kEcranCandidats},
        {QStringLiteral("FicheCVWidget::crochets.lienVue"), kEcranCandidats},
        {QStringLiteral("eventViews.setCandidateNotes"), kEcranCandidats},
        {QStringLiteral("FormCV::crochets.InitListeAO"), kEcranCandidats},
        {QStringLiteral("FormCV::crochets.ToutAfficherAO"), kEcranCandidats},
        {QStringLiteral("FormCV::crochets.ChargerUtilisateursAO"), kEcranCandidats},
        {QStringLiteral("FormCV::crochets.ChargerMenuCategories"), kEcranCandidats},
        {QStringLiteral("FormCV::crochets.ChargerAffectations"), kEcranCandidats},
        {QStringLiteral("FormCV::crochets.Matching"), kEcranCandidats},
        {QStringLiteral("crochetsClicsAO.AfficherItem"), kEcranCandidats},
        {QStringLiteral("crochetsClicsAO.FormProspectAfficherItem"), kEcranCandidats},
        {QStringLiteral("crochetsDepotAO.FormProspectInitSuivi"), kEcranCandidats},
        {QStringLiteral("crochetsDepotAO.InitListeCV"), kEcranCandidats},
        {QStringLiteral("crochetsFicheAO.rafraichirDocuments"), QStringLiteral("installed by the vacancy card's documents panel while it is open")},
        {QStringLiteral("mergeWindows.financeControls"), QStringLiteral("installed by the finance document window while it is open")},
        {QStringLiteral("agendaHooks.actualiserListePanneau"), QStringLiteral("installed by the day's actions panel while it is open")},
        {QStringLiteral("mergeWindows.companyCardControls"), kEcranSocietes},
    };
    return seams;
}

// Seams deliberately left empty in the running program, each with its reason; the window
// seams above come first.
const QHash<QString, QString>& seamsVolontairementVides()
{
    static const QHash<QString, QString> vides = [] {
        QHash<QString, QString> v = seamsDeFenetre();
        const QString repli = QStringLiteral("a hook of its own for a caller that needs another answer; empty, the vacancy tree falls back to ");
        v.insert(QStringLiteral("crochetsSelectionAO.AfficherItem"), repli + QStringLiteral("crochetsClicsAO.AfficherItem"));
        v.insert(QStringLiteral("crochetsSelectionAO.AfficherCandidats"), repli + QStringLiteral("shellServices.rafraichirCandidats"));
        v.insert(QStringLiteral("crochetsSelectionAO.PreparerMailCategorie"), repli + QStringLiteral("crochetsDepotAO.PreparerMailCategorie"));
        v.insert(QStringLiteral("crochetsSelectionAO.ChargerAffectations"), repli + QStringLiteral("ListeAO::ChargerAffectations"));
        v.insert(QStringLiteral("crochetsSelectionAO.InitListeAO"), repli + QStringLiteral("crochetsFicheAO.InitListeAO"));
        // Stand-ins for tests; empty, the program's own answer runs.
        const QString defaut = QStringLiteral("a test's stand-in; empty, the program's own ");
        v.insert(QStringLiteral("fonctions.setExpediteursEmail.outlook"), defaut + QStringLiteral("hand-over to the desktop's mail client"));
        v.insert(QStringLiteral("fonctions.setExpediteursEmail.mapi"), defaut + QStringLiteral("hand-over to the desktop's mail client"));
        v.insert(QStringLiteral("fonctions.setExpediteursEmail.smtp"), defaut + QStringLiteral("SMTP sending"));
        v.insert(QStringLiteral("fonctions.FormMailing::servicesRun"), defaut + QStringLiteral("sending services of a campaign run"));
        v.insert(QStringLiteral("fonctions.FormMailing::imprimerLettre"), defaut + QStringLiteral("printing of a campaign letter"));
        v.insert(QStringLiteral("fonctions.FormDetailFinance::sortieImpression"), defaut + QStringLiteral("printer"));
        v.insert(QStringLiteral("fonctions.setListeFreeOpener"), defaut + QStringLiteral("desktop editor for a list file"));
        v.insert(QStringLiteral("eventViews.collectiveMenuChanged"),
                 QStringLiteral("the contact menus read the collective events from the program state each time they open"));
        return v;
    }();
    return vides;
}


// Seams filled from more than one place on purpose, each with its reason. Any other seam has
// one installer: "who answers this button" has one answer.
const QHash<QString, QString>& seamsAPlusieursInstalleurs()
{
    static const QHash<QString, QString> plusieurs = {
        {QStringLiteral("fonctions.setMessageHandler"),
         QStringLiteral("the message box window answers, and the composition wraps it: no box hides behind the cover "
                        "window, and the hidden background run never waits on one")},
    };
    return plusieurs;
}

// Seams a hook struct's own accessor answers by default, in the module that defines it: what
// the default does. Installed without installSeam(), so listed here rather than unexplained.
const QHash<QString, QString>& seamsParDefaut()
{
    static const QHash<QString, QString> defauts = {
        {QStringLiteral("crochetsClicsAO.ouvrirUrl"), QStringLiteral("the desktop's handler of addresses")},
        {QStringLiteral("crochetsClicsAO.ImporterOffreWeb"), QStringLiteral("the web CV import of an offer")},
        {QStringLiteral("crochetsClicsAO.RechercherOffresWeb"), QStringLiteral("the web search of offers")},
        {QStringLiteral("crochetsCommandesAO.ExporterCSV"), QStringLiteral("the shared CSV export")},
        {QStringLiteral("crochetsDeclenchement.attendreReponse"), QStringLiteral("a wait that runs the window events")},
        {QStringLiteral("crochetsDeclenchement.pause"), QStringLiteral("a pause that runs none")},
        {QStringLiteral("crochetsDeclenchement.executerTaches"), QStringLiteral("the processes' task run")},
        {QStringLiteral("crochetsPropositionAO.AfficherCandidats"), QStringLiteral("shellServices.rafraichirCandidats")},
        {QStringLiteral("crochetsPropositionAO.AfficherParam"), QStringLiteral("shellServices.afficherParam")},
        {QStringLiteral("googleHttpHooks.sleep"), QStringLiteral("a pause between two tries")},
        {QStringLiteral("servicesTestMySQL.piloteDisponible"), QStringLiteral("Qt's list of SQL drivers")},
        {QStringLiteral("servicesTestMySQL.ping"), QStringLiteral("the system's ping")},
        {QStringLiteral("synchroHooks.stockerFichier"), QStringLiteral("the stored files of the database layer")},
    };
    return defauts;
}

QString decrire(const SeamInstaller& i)
{
    QString t = i.function + QStringLiteral(" (") + i.file + QLatin1Char(':') + QString::number(i.line) + QLatin1Char(')');
    if (!i.step.isEmpty())
        t += QStringLiteral(" in ") + i.step;
    return t;
}

// The table: each seam and who answers it, or why nobody does.
std::string tableSeams()
{
    std::string t;
    int installes = 0;
    for (const SeamState& s : listSeams()) {
        QStringList qui;
        for (const SeamInstaller& i : s.installers)
            qui << decrire(i);
        QString ligne = s.nom + QStringLiteral(" -> ");
        if (s.installe) {
            ++installes;
            ligne += qui.isEmpty() ? QStringLiteral("(its module's default: ") + seamsParDefaut().value(s.nom) + QLatin1Char(')')
                                   : qui.join(QStringLiteral(", then "));
        } else {
            ligne += QStringLiteral("(empty: ") + seamsVolontairementVides().value(s.nom, QStringLiteral("nobody")) + QLatin1Char(')');
        }
        t += ligne.toStdString() + '\n';
    }
    return std::to_string(listSeams().size()) + " seams, " + std::to_string(installes) + " installed:\n" + t;
}

// What is wrong with who installed what: a seam installed without naming its installer, or
// filled from several places that the list above does not name.
QStringList fautesInstalleurs()
{
    QStringList fautes;
    for (const SeamState& s : listSeams()) {
        if (s.installe && s.installers.empty() && !seamsParDefaut().contains(s.nom))
            fautes << s.nom + QStringLiteral(": installed without installSeam()");
        if (!s.installers.empty() && seamsParDefaut().contains(s.nom))
            fautes << s.nom + QStringLiteral(": listed as its module's default, but installed by ") + decrire(s.installers[0]);
        if (s.installers.size() > 1 && !seamsAPlusieursInstalleurs().contains(s.nom)) {
            QStringList qui;
            for (const SeamInstaller& i : s.installers)
                qui << decrire(i);
            fautes << s.nom + QStringLiteral(" is filled from ") + QString::number(s.installers.size())
                          + QStringLiteral(" places: ") + qui.join(QStringLiteral(", "));
        }
    }
    return fautes;
}


using test::composer;

TEST(Cablage, EverySeamIsInstalledOrListedWithItsReason)
{
    composer();
    QStringList vides;
    QSet<QString> connus;
    for (const SeamState& s : listSeams()) {
        connus.insert(s.nom);
        if (!s.installe && !seamsVolontairementVides().contains(s.nom))
            vides << s.nom;
    }
    EXPECT_TRUE(vides.isEmpty()) << vides.size() << " seams nobody installs:\n  " << vides.join(QStringLiteral("\n  ")).toStdString();
    // A deliberate entry that no longer names a seam, or names one now installed, is stale.
    for (auto it = seamsVolontairementVides().cbegin(); it != seamsVolontairementVides().cend(); ++it)
        EXPECT_TRUE(connus.contains(it.key())) << "listed but unknown: " << it.key().toStdString();
    for (const SeamState& s : listSeams())
        EXPECT_FALSE(s.installe && seamsVolontairementVides().contains(s.nom))
            << "listed as empty but installed: " << s.nom.toStdString();
}

TEST(Cablage, EachSeamNamesTheOnePlaceThatAnswersIt)
{
    composer();
    std::cout << tableSeams();
    const QStringList fautes = fautesInstalleurs();
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(QStringLiteral("\n")).toStdString();
}

TEST(Cablage, EveryWindowNameOpenedIsRegistered)
{
    composer();
    const QStringList enregistrees = fenetresEnregistrees();
    QStringList manquantes;
    for (const QString& nom : fenetre::tous())
        if (!enregistrees.contains(nom))
            manquantes << nom;
    EXPECT_TRUE(manquantes.isEmpty()) << "window names opened but never registered: "
                                      << manquantes.join(QStringLiteral(", ")).toStdString();
    // The list is made by the names' own declarations: the first, the last and an alias of a
    // window's field constant are in it, each name once.
    const QStringList& tous = fenetre::tous();
    for (const QString* nom : {&fenetre::Synchronisation, &fenetre::Messagerie, &fenetre::EnvoiCourrier2})
        EXPECT_EQ(tous.count(*nom), 1) << nom->toStdString();
    EXPECT_EQ(QSet<QString>(tous.cbegin(), tous.cend()).size(), tous.size());
    for (int icone = 0; icone <= 5; ++icone)
        EXPECT_TRUE(ecranEnregistre(icone)) << "no screen behind icon " << icone;
}

// Each module declares its window names in a header of its own; the list above is whole only
// when the gathering header includes every one of them. A module's new header left out of it
// would keep its names out of the check.
TEST(Cablage, EveryHeaderDeclaringWindowNamesIsGathered)
{
    const QString src = test::dataFile(QStringLiteral("../../src/"));
    QFile rassemblement(src + QStringLiteral("app/NomsFenetres.h"));
    ASSERT_TRUE(rassemblement.open(QIODevice::ReadOnly)) << rassemblement.fileName().toStdString();
    const QString inclus = QString::fromUtf8(rassemblement.readAll());
    QStringList oublies;
    int declarants = 0;
    for (QDirIterator it(src, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString chemin = it.next();
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly) || !f.readAll().contains("= detail::declarer("))
            continue;
        ++declarants;
        const QString nom = QDir(src).relativeFilePath(chemin);
        if (!inclus.contains(QStringLiteral("#include \"%1\"").arg(nom)))
            oublies << nom;
    }
    EXPECT_GT(declarants, 1);
    EXPECT_TRUE(oublies.isEmpty()) << "headers declaring window names that app/NomsFenetres.h does not include: "
                                   << oublies.join(QStringLiteral(", ")).toStdString();
}

// The seams of the screens: once the main window has shown every screen and a candidate's
// card, what they install is there.
class CablageEcrans : public test::ProgrammeComplet {};

TEST_P(CablageEcrans, TheScreensInstallTheirSeamsOnceShown)
{
    const qint64 soc = [&] {
        db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('PARTICULIER JEAN DUPONT', 'CANDIDATS')"));
        return db.scalar(QStringLiteral("select max(Num) from Societes")).toLongLong();
    }();
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, StatutCV, NumSoc, NumContact) values ('DUPONT', 'Jean', 'Disponible', ?, 0)"), {soc}));
    const qint64 cv = db.scalar(QStringLiteral("select max(Num) from CV")).toLongLong();
    {
        Principale w;
        w.resize(1600, 1000);
        w.show();
        w.ChargerMenus();
        for (int icone = 0; icone <= 5; ++icone)
            w.cliquerIcone(icone);
        w.cliquerIcone(5);
        ASSERT_NE(formCV(), nullptr);
        formCV()->AfficherItem(cv);
        QCoreApplication::processEvents();
        QStringList vides;
        for (const SeamState& s : listSeams()) {
            const QString raison = seamsDeFenetre().value(s.nom);
            if (!s.installe && (raison == kEcranCandidats || raison == kCarteCandidat || raison == kPiedDePage
                                || raison == kEcranSocietes))
                vides << s.nom;
        }
        EXPECT_TRUE(vides.isEmpty()) << "still empty with the screens shown: " << vides.join(QStringLiteral(", ")).toStdString();
        // The windows' own installations have one place each too, and a seam listed as filled
        // from several places still is.
        const QStringList fautes = fautesInstalleurs();
        EXPECT_TRUE(fautes.isEmpty()) << fautes.join(QStringLiteral("\n")).toStdString();
        QSet<QString> connus;
        for (const SeamState& s : listSeams()) {
            connus.insert(s.nom);
            EXPECT_FALSE(seamsAPlusieursInstalleurs().contains(s.nom) && s.installers.size() < 2)
                << "listed as filled from several places, but " << s.installers.size() << ": " << s.nom.toStdString();
        }
        for (const QString& nom : seamsAPlusieursInstalleurs().keys() + seamsParDefaut().keys())
            EXPECT_TRUE(connus.contains(nom)) << "listed but unknown: " << nom.toStdString();
        w.hide();
    }
}

ORV_BOTH_ENGINES(CablageEcrans);

// For an administrator, every entry of the system menu, of the icons' panels and of the
// guide's links has what it opens: none is greyed for want of a registration.
TEST(Cablage, NoEntryIsGreyedForWantOfARegistration)
{
    composer();
    ProgramState& st = state();
    st.Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    st.setField(fields::FormCV::Visible, true);  // the takeover entries need the candidate screen
    st.setSetting(QStringLiteral("ModeRapide"), QStringLiteral("1"));  // no base to probe here

    MenuSysteme* m = AfficherMenuSysteme();
    ASSERT_TRUE(m);
    for (const menusys::Entree& e : menusys::entrees()) {
        // Remote access is a program installed apart, not a window of this one.
        if (e.entete || menusys::action(e.numero).sorte == menusys::Action::AccesDistant)
            continue;
        EXPECT_TRUE(m->texteMenu(e.numero)->isEnabled()) << "system menu: " << e.legende.toStdString();
    }
    // The takeover of a previous version's base opens the assistant on its own source.
    EXPECT_TRUE(fenetreEnregistree(fenetre::AssistImportReprise));
    delete m;

    // Writing NumMenu sets every entry's state; panel 0 reads no base.
    FormPopMenu* p = FormPopMenu::obtenir();
    p->setNumMenu(0);
    const QList<panneaux::EntreePanneauEnregistree> entrees = panneaux::entreesPanneauxEnregistrees();
    EXPECT_GE(entrees.size(), 25);
    for (const panneaux::EntreePanneauEnregistree& e : entrees) {
        QLabel* l = p->menu(e.entree.numero);
        ASSERT_TRUE(l) << "panel entry " << e.entree.numero << " not in its panel";
        EXPECT_TRUE(l->isEnabled()) << "panel entry " << e.entree.numero << " " << l->text().toStdString();
    }
    FormPopMenu::decharger();

    for (const QString& cle : accueil::clesLiensGuide()) {
        const accueil::LienGuide l = accueil::lienGuide(cle);
        if (l.page > 0) {
            EXPECT_TRUE(bool(shellServices().afficherParam)) << "guide key " << cle.toStdString();
        } else {
            EXPECT_TRUE(fenetreEnregistree(l.fenetre)) << "guide key " << cle.toStdString() << ": " << l.fenetre.toStdString();
        }
        if (l.option > 0) {
            EXPECT_TRUE(bool(shellServices().choisirSourceImportSoc)) << "guide key " << cle.toStdString();
        }
    }
    st.reset();
}

}
}
