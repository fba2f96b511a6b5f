// The vacancy tree's menus on the candidate screen, driven by real clicks: the group menu's
// "Envoyer un email au groupe" starts an e-mail campaign through the campaign screen's hook,
// on a condition that selects the group's candidates (without the campaign screen the entry
// is disabled); the vacancy menu's "Publier" brings the publication window; a candidate
// detached from its vacancy empties the candidate list's cached pages.
#include "CarteAOTestSupport.h"
#include "WindowInput.h"
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "candidates/ui/FormCV.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/CommunicationWindows.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/ui/KeyedTree.h"
#include "platform/Paths.h"
#include "vacancies/ui/CadreAO.h"
#include "vacancies/ui/FormAO.h"
#include "vacancies/ui/FormPublicationAO.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>

using namespace orv;

namespace {

// Puts the vacancy tree, with vacancy 12 open in it, beside a real candidate screen; each test
// right-clicks a node and then clicks an entry of the menu that came up. Screen, tree and checks
// read the same db through the setBase functions, so what a menu writes can be read back at once.
// SetUp saves the candidate screen's shared hooks before changing them, and TearDown puts them
// back once the screen is gone.
class CampagneGroupeAO : public test::CarteAOFixture {
protected:
    void SetUp() override
    {
        preparerCarteAO(QStringLiteral("campagnegroupe"), QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;0;1;1;1"));
        crochetsCV_ = FormCV::crochets();
        // The cache test writes a file into PJ, and QFile does not create missing folders.
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        // The group names are the Categorie values given to the CVAO rows below; the node key
        // "s12Pressentis Cat" carries the vacancy number and one of these names.
        state().setSetting(QStringLiteral("ListeGroupes"), QStringLiteral("Pressentis;|Retenus;|Placés;|;"));
        ASSERT_NO_FATAL_FAILURE(ouvrirBaseCarteAO());
        ecouterMessagesCarteAO();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (3, 'Boulangerie Martin'), "
                                              "(21, 'PARTICULIER A'), (22, 'PARTICULIER B'), (23, 'PARTICULIER C')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, ReferenceAO, Fonction, EtatAO, DateCreation, Utilisateur) "
                                              "values (12, 3, 'R12', 'Comptable', 'Ouvert', ?, 'Anne')"),
                               {QDateTime(QDate(2026, 3, 1), QTime(0, 0))}));
        // Candidate c belongs to company 20 + c, so candidate 2 has company 22. The two number
        // ranges do not meet, and a condition that confused candidates with companies would give
        // another list.
        for (int c = 1; c <= 3; ++c)
            ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Num, NumSoc, Nom, Prenom, StatutCV, Fonction) "
                                                  "values (?, ?, ?, 'Jean', 'Disponible', 'Comptable')"),
                                   {c, 20 + c, QStringLiteral("NOM%1").arg(c)}));
        for (int c : {1, 2})
            ASSERT_TRUE(db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie) values (?, 12, 'Pressentis')"), {c}));
        // Candidate 3 is on the same vacancy but in another group: a condition on the vacancy
        // alone would bring in company 23.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie) values (3, 12, 'Retenus')")));
        // Starts without a campaign function, which is what the first half of the campaign test
        // needs to find the entry disabled.
        communicationWindows() = {};
        installCadreAO();
        FormCV::crochets().FormMailing = nullptr;
        form = std::make_unique<FormCV>();
        form->liste().setBase([this] { return db; });
        form->souris().base = [this] { return db; };
        // A modal menu would keep control inside the right click until it closed, and the test
        // could not go on to click an entry.
        form->setMenusModaux(false);
        cadre = cadreAO();
        ASSERT_NE(cadre, nullptr);
        cadre->setMenusModaux(false);
        cadre->liste().setBase([this] { return db; });
        cadre->depot().setBase([this] { return db; });
        form->resize(1600, 900);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->InitListeCV();
        FormCV::crochets().ChargerAffectations();
        FormCV::crochets().ChargerMenuCategories();
        FormCV::crochets().ChargerUtilisateursAO();
        FormCV::crochets().ToutAfficherAO();
        // The tests click nodes by their position, so the vacancy is opened and the events are
        // processed before a node's centre is asked for.
        cadre->ListeAO_()->setExpanded(QStringLiteral("s12"), true);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The windows go first, then the screen, then the hooks, and the base last, since the
        // lists read db through their functions. Deleting a null pointer does nothing, so tests
        // that opened no window need no check.
        delete FormPublicationAO::instance();
        delete formAO();
        form.reset();
        FormCV::crochets() = crochetsCV_;
        fermerCarteAO();
    }
    // Chooses an entry of the menu the last right click opened, by a click on it.
    void choisir(QMenu* menu, QAction* a)
    {
        // Shown again at a known point and waited for, because the entry's rectangle is needed
        // from a menu that is laid out. A failed wait leaves this helper only; the test goes on to
        // its own checks.
        menu->popup(form->mapToGlobal(QPoint(200, 200)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        input::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
        QApplication::processEvents();
    }
    void clicDroit(const QString& cle)
    {
        KeyedTree* arbre = cadre->ListeAO_();
        // A node outside the visible part has no point to click, so it is scrolled into view
        // before its centre is taken. The click goes to the viewport, the widget that receives the
        // mouse in a Qt scroll area.
        arbre->scrollToItem(arbre->item(cle));
        input::mouseClick(arbre->viewport(), Qt::RightButton, Qt::NoModifier, arbre->centreNoeud(cle));
        QApplication::processEvents();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the date holds through
    // both.
    FixedClock horloge{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};
    std::unique_ptr<FormCV> form;
    // Borrowed from cadreAO() once the screen exists; TearDown does not delete it.
    CadreAO* cadre = nullptr;
    FormCV::Crochets crochetsCV_;
};

}  // namespace

TEST_F(CampagneGroupeAO, GroupMenuStartsACampaignOnTheGroupsCandidates)
{
    const QString groupe = QStringLiteral("s12Pressentis Cat");
    ASSERT_TRUE(cadre->ListeAO_()->contains(groupe));

    // Without the campaign screen: the entry is there, disabled.
    clicDroit(groupe);
    ASSERT_EQ(cadre->dernierMenu(), cadre->MenuListeAOCont());
    QAction* email = cadre->action(cadre->MenuListeAOCont(), QStringLiteral("MenuListeAOEmail"));
    ASSERT_TRUE(email);
    EXPECT_FALSE(email->isEnabled());

    // The campaign screen installed: the entry chosen by a click starts an e-mail campaign.
    QStringList campagnes;
    QString filtre;
    // The condition is read inside the call, which proves that it is already in the program state
    // when the campaign starts.
    communicationWindows().demarrerCampagne = [&](const QString& type) {
        campagnes << type;
        filtre = state().fieldText(fields::Principale::Filtre);
    };
    // A second right click lets the menu set its entries again; the same action, disabled before,
    // must now be enabled.
    clicDroit(groupe);
    ASSERT_EQ(cadre->dernierMenu(), cadre->MenuListeAOCont());
    ASSERT_TRUE(email->isEnabled());
    choisir(cadre->MenuListeAOCont(), email);
    EXPECT_EQ(campagnes, QStringList{QStringLiteral("MailCV")});
    EXPECT_EQ(state().fieldText(fields::Principale::EcranEnCours), QStringLiteral("2"));
    // The condition picks the companies of the group's candidates, and only those.
    QList<int> societes;
    // The condition is run as real SQL rather than compared as text. Company 3 has no candidate
    // and 23 belongs to the other group, so 21 and 22 remain. If the query does not open, the list
    // stays empty and the comparison fails with the condition printed.
    Recordset rs = db.openRecordset(QStringLiteral("select Num from Societes where ") + filtre + QStringLiteral(" order by Num"));
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
        societes << rs.toInt(QStringLiteral("Num"));
    EXPECT_EQ(societes, (QList<int>{21, 22})) << filtre.toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(CampagneGroupeAO, VacancyMenuPublishBringsThePublicationWindow)
{
    clicDroit(QStringLiteral("s12"));
    // The node decides the menu: s12 gives MenuAO, where the group node gave MenuListeAOCont.
    ASSERT_EQ(cadre->dernierMenu(), cadre->MenuAO());
    QAction* publier = cadre->action(cadre->MenuAO(), QStringLiteral("MenuPublierAO"));
    ASSERT_TRUE(publier);
    ASSERT_TRUE(publier->isEnabled());
    choisir(cadre->MenuAO(), publier);
    FormPublicationAO* p = FormPublicationAO::instance();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(CampagneGroupeAO, DetachedCandidateEmptiesTheListCache)
{
    // One page lies in the shared PJ folder and one in the private temporary folder; emptying just
    // one of them would fail the test.
    const QStringList caches{state().Chemin + QStringLiteral("/PJ/CacheCV-1.txt"),
                             platform::privateTempFolder() + QStringLiteral("/CacheCV-3.txt")};
    for (const QString& c : caches) {
        QFile f(c);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("page");
    }
    KeyedTree* arbre = cadre->ListeAO_();
    input::mouseClick(arbre->viewport(), Qt::LeftButton, Qt::NoModifier, arbre->centreNoeud(QStringLiteral("s2Det")));
    QApplication::processEvents();
    clicDroit(QStringLiteral("s2Det"));
    QAction* detacher = cadre->action(cadre->MenuCVMission(), QStringLiteral("MenuDetacherMission"));
    ASSERT_TRUE(detacher && detacher->isVisible());
    // Set before the click, because the question is answered while the click is still being
    // handled.
    reponse = ReponseOui;
    choisir(cadre->MenuCVMission(), detacher);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CVAO where NumCV = 2")).toInt(), 0);
    for (const QString& c : caches)
        EXPECT_FALSE(QFile::exists(c)) << c.toStdString();
}
