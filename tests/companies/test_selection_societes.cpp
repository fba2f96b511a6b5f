// The mouse on the company tree without its window: Ctrl and Shift selections in tree
// order, the right press that asks for a menu, placeholders that ask before loading, and
// the enabling of the company menu.
#include "companies/InteractionListeSocietes.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::liste_soc;

namespace {

// Plays mouse gestures on an in-memory company tree and checks what they change, without a window.
// A gesture is a call to boutonEnfonce with the button, the key mask and the node key, usually
// followed by clicNoeud on the same node: the press settles the selection and arms the menu, the
// click does the rest. The callbacks set in SetUp only record what they are asked, so the tree
// keeps the nodes added there. The program state and the window hooks are global, hence the reset
// before and after each test of the fixture. The plain tests at the end cover free functions.
class Selection : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        fenetresSocietes() = {};
        fenetresSocietes().AfficherItem = [this](qint32 n) { affiches << n; };
        // Counts the rebuilds asked for and does none, so the nodes below are still there after a
        // placeholder is clicked.
        ctx.InitListe = [this] { ++constructions; };
        souris.menuProspect = [this](const EtatsMenuProspect& m) {
            ++menus;
            dernier = m;
        };
        souris.menuCategorie = [this] { ++menusCategorie; };
        // Two groups of companies, then a group of contacts by company (as in the Contacts view).
        arbre.add(QString(), QStringLiteral("PROSPECTS"), QStringLiteral("PROSPECTS"));
        // The groups are out of numeric order on purpose of the range cases: 12 and 34 come after
        // 51, which tells tree order from number order.
        for (int n : {15, 22, 40, 51})
            arbre.add(QStringLiteral("PROSPECTS"), s(n), QStringLiteral("Soc ") + QString::number(n));
        arbre.add(QString(), QStringLiteral("CLIENTS"), QStringLiteral("CLIENTS"));
        for (int n : {12, 34})
            arbre.add(QStringLiteral("CLIENTS"), s(n), QStringLiteral("Soc ") + QString::number(n));
        arbre.add(QString(), QStringLiteral("GROS"), QStringLiteral("GROS"));
        // A placeholder holds no company. The number at the start of its text is what decides
        // whether loading asks first.
        arbre.add(QStringLiteral("GROS"), QStringLiteral("sGROS"), QStringLiteral(" 7500 Contacts"));
        arbre.add(QString(), QStringLiteral("MOYEN"), QStringLiteral("MOYEN"));
        arbre.add(QStringLiteral("MOYEN"), QStringLiteral("sMOYEN"), QStringLiteral(" 6500 Contacts"));
        arbre.add(QString(), QStringLiteral("C"), QStringLiteral("C"));
        // Both contacts carry company 123 as the first number of their key, and that number is the
        // one that enters the selection.
        arbre.add(QStringLiteral("C"), QStringLiteral("s123 45"), QStringLiteral("CARON Paul"));
        arbre.add(QStringLiteral("C"), QStringLiteral("s123 46"), QStringLiteral("CARON Léa"));
        arbre.add(QString(), ContactsPrives, ContactsPrives);
    }
    void TearDown() override
    {
        // The hooks hold lambdas that captured this fixture. Left in place, a later call would
        // reach a destroyed object.
        fenetresSocietes() = {};
        state().reset();
    }
    static QString s(int n) { return QStringLiteral("s") + QString::number(n); }
    // Sets which company the card shows, with 0 giving an empty field, so no company at all.
    void montrer(int n) { state().setField(fields::FormProspect::Num, n ? QString::number(n) : QString()); }
    // Walks the nodes by position, which starts at 1, and keeps those with the selection
    // background. The keys therefore come out in tree order, whatever order they were selected in.
    QStringList grises() const
    {
        QStringList out;
        for (int i = 1; i <= arbre.count(); ++i)
            if (arbre.backColor(arbre.keyAt(i)) == FondSelection)
                out << arbre.keyAt(i);
        return out;
    }
    QString& selection() { return liste.etat().ListeSelection; }

    // Each of these four is built from the one before it, so their declaration order is also the
    // construction order they need.
    MemoryTreeNodes arbre{true};
    ListeSocietes liste{arbre};
    ContexteListe ctx{liste};
    InteractionListeSocietes souris{ctx};
    QList<qint32> affiches;
    int constructions = 0;
    int menus = 0;
    int menusCategorie = 0;
    EtatsMenuProspect dernier;
};

TEST_F(Selection, CtrlAddsTheShownCompanyFirstAndAPlainLeftPressClears)
{
    souris.boutonEnfonce(1, 0, s(12));
    souris.clicNoeud(s(12));
    EXPECT_EQ(affiches, QList<qint32>{12});
    // The display hook only records, so the test itself makes 12 the shown company. The Ctrl press
    // then puts it ahead of the pressed 34.
    montrer(12);
    souris.boutonEnfonce(1, 2, s(34));
    // The selection is text: each number is followed by a blank, the last one included.
    EXPECT_EQ(selection(), QStringLiteral("12 34 "));
    EXPECT_EQ(grises(), (QStringList{s(12), s(34)}));
    // A right press keeps the selection for the menu's entries.
    souris.boutonEnfonce(2, 0, s(15));
    EXPECT_EQ(selection(), QStringLiteral("12 34 "));
    souris.boutonEnfonce(1, 0, s(15));
    EXPECT_TRUE(selection().isEmpty());
    EXPECT_TRUE(grises().isEmpty());
}

TEST_F(Selection, CtrlOnAContactAddsItsCompanyAndGroupsAreNotSelectable)
{
    souris.boutonEnfonce(1, 2, QStringLiteral("s123 45"));
    // No company is shown here, so the pressed one is alone in the selection.
    EXPECT_EQ(selection(), QStringLiteral("123 "));
    souris.boutonEnfonce(1, 2, QStringLiteral("PROSPECTS"));
    souris.boutonEnfonce(1, 2, QStringLiteral("sGROS"));
    souris.boutonEnfonce(1, 2, QString());
    EXPECT_EQ(selection(), QStringLiteral("123 "));
    // Alt and Ctrl+Shift do nothing.
    souris.boutonEnfonce(1, 4, s(40));
    souris.boutonEnfonce(1, 3, s(40));
    EXPECT_EQ(selection(), QStringLiteral("123 "));
}

TEST_F(Selection, ShiftSelectsARangeInTreeOrder)
{
    // Each row gives the shown company, the pressed key and the selection expected. With 51 shown
    // and s12 pressed, the range crosses the CLIENTS group node, which adds nothing, and gives "51
    // 12 ".
    const struct {
        int affiche;
        QString presse;
        QString attendu;
    } cas[] = {
        // From the first node of either end to the next node of the other, both included.
        {15, s(40), QStringLiteral("15 22 40 ")},
        {40, s(15), QStringLiteral("15 22 40 ")},
        // Across groups, in the tree's order rather than by number.
        {51, s(12), QStringLiteral("51 12 ")},
        // The shown company itself: that node alone; in the Contacts view every contact of it.
        {22, s(22), QStringLiteral("22 ")},
        {123, QStringLiteral("s123 46"), QStringLiteral("123 123 ")},
        // An end that is not in the tree: the pressed node alone, not the rest of the tree.
        {999, s(22), QStringLiteral("22 ")},
        {0, s(40), QStringLiteral("40 ")},
    };
    for (const auto& c : cas) {
        // Each row starts from an empty selection, so nothing is carried over from the row before.
        selection().clear();
        montrer(c.affiche);
        souris.boutonEnfonce(1, 1, c.presse);
        EXPECT_EQ(selection(), c.attendu) << c.affiche << " " << c.presse.toStdString();
    }
}

TEST_F(Selection, PlaceholdersAskBeyond7000AndCancelLeavesTheTree)
{
    {
        // The recorder answers Cancel and keeps the boxes shown. Its scope ends with the block, so
        // each block counts its own boxes.
        MessageRecorder boite(ReponseAnnuler);
        souris.clicNoeud(QStringLiteral("sGROS"));
        ASSERT_EQ(boite.shown.size(), 1);
        EXPECT_EQ(boite.shown[0].boutons, 3);
        EXPECT_EQ(constructions, 0);
        EXPECT_TRUE(liste.etat().GroupeOuvert.isEmpty());
    }
    {
        MessageRecorder boite(ReponseOui);
        souris.clicNoeud(QStringLiteral("sMOYEN"));
        EXPECT_TRUE(boite.shown.isEmpty());
        // 6500 is under the limit: the group loads at once, with one rebuild, and is noted as the
        // open one.
        EXPECT_EQ(constructions, 1);
        EXPECT_EQ(liste.etat().GroupeOuvert, QStringLiteral("MOYEN"));
        EXPECT_TRUE(arbre.expanded(QStringLiteral("MOYEN")));
    }
    // The question comes above 7,000 rows only.
    arbre.add(QString(), QStringLiteral("SEPT"), QStringLiteral("SEPT"));
    arbre.add(QStringLiteral("SEPT"), QStringLiteral("sSEPT"), QStringLiteral(" 7000 Contacts"));
    arbre.add(QString(), QStringLiteral("HUIT"), QStringLiteral("HUIT"));
    arbre.add(QStringLiteral("HUIT"), QStringLiteral("sHUIT"), QStringLiteral(" 7001 Contacts"));
    // Both sides of the limit: 7000 asks nothing, 7001 asks once.
    for (const auto& [cle, questions] : {std::pair{QStringLiteral("sSEPT"), 0}, std::pair{QStringLiteral("sHUIT"), 1}}) {
        MessageRecorder boite(ReponseOk);
        souris.clicNoeud(cle);
        EXPECT_EQ(boite.shown.size(), questions) << cle.toStdString();
    }
    EXPECT_EQ(liste.etat().GroupeOuvert, QStringLiteral("HUIT"));
    // One rebuild each for MOYEN, SEPT and HUIT. The cancelled GROS added none.
    EXPECT_EQ(constructions, 3);

    // This group has no placeholder under it, so the click on the group itself loads it.
    souris.clicNoeud(ContactsPrives);
    EXPECT_EQ(liste.etat().GroupeOuvert, ContactsPrives);
    EXPECT_EQ(constructions, 4);
    EXPECT_FALSE(souris.etat().OuvertureDepuisArbre);
}

TEST_F(Selection, RightPressPopsTheMenuOfItsNodeOnce)
{
    liste.etat().ModeTri = 1;
    // The right press only arms the menu; the click that follows shows the company and pops it.
    // The next click comes without a right press, so the count stays at 1.
    souris.boutonEnfonce(2, 0, s(34));
    souris.clicNoeud(s(34));
    EXPECT_EQ(affiches, QList<qint32>{34});
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(souris.etat().IndexNoeudCourant, arbre.indexOf(s(34)));
    souris.clicNoeud(s(12));
    EXPECT_EQ(menus, 1);

    souris.boutonEnfonce(2, 0, QStringLiteral("CLIENTS"));
    souris.clicNoeud(QStringLiteral("CLIENTS"));
    EXPECT_EQ(menusCategorie, 1);
    // The group's key is left in this field, and the right click does not unfold the group.
    EXPECT_EQ(state().fieldText(fields::FormProspect::NodeSel), QStringLiteral("CLIENTS"));
    EXPECT_FALSE(arbre.expanded(QStringLiteral("CLIENTS")));
    // A left click on a group opens and closes it.
    souris.boutonEnfonce(1, 0, QStringLiteral("CLIENTS"));
    souris.clicNoeud(QStringLiteral("CLIENTS"));
    EXPECT_TRUE(arbre.expanded(QStringLiteral("CLIENTS")));
    souris.clicNoeud(QStringLiteral("CLIENTS"));
    EXPECT_FALSE(arbre.expanded(QStringLiteral("CLIENTS")));
    // A right press left over does not pop a menu after a later left press.
    souris.boutonEnfonce(2, 0, QString());
    souris.boutonEnfonce(1, 0, s(12));
    souris.clicNoeud(s(12));
    EXPECT_EQ(menus, 1);
}

TEST_F(Selection, QuickEntryHintPlaysOnce)
{
    int hints = 0;
    fenetresSocietes().InfoSaisie_Click = [&] { ++hints; };
    // The click consumes this setting: the first one plays the hint and empties it, so the second
    // finds nothing to play.
    state().setSetting(QStringLiteral("DejaVu"), QStringLiteral("Saisie"));
    souris.clicNoeud(s(12));
    souris.clicNoeud(s(34));
    EXPECT_EQ(hints, 1);
    EXPECT_TRUE(state().setting(QStringLiteral("DejaVu")).isEmpty());
}

TEST(MenuProspectEtats, EntriesByCardSelectionAndRights)
{
    namespace F = fields::FormProspect;
    state().reset();
    state().Droits = QStringLiteral("1;1;1;1;1;1");
    state().setField(F::RaisonSociale, QStringLiteral("PARTICULIER Anne Morel"));
    state().setField(F::Categorie, QStringLiteral("PROSPECTS"));
    EtatsMenuProspect m = etatsMenuProspect(QString());
    // The card has neither phone nor e-mail, so for a single company these entries are off.
    EXPECT_FALSE(m.tel);
    EXPECT_FALSE(m.mail);
    EXPECT_TRUE(m.modifier && m.creerAO && m.imprimer && m.google && m.ouvrirOrv && m.supprimer);
    EXPECT_FALSE(m.fax);
    // A multi-selection: the contact entries start campaigns; single-company entries are off.
    m = etatsMenuProspect(QStringLiteral("12 34 "));
    EXPECT_TRUE(m.tel && m.mail);
    EXPECT_FALSE(m.modifier || m.creerAO || m.imprimer || m.google);
    // Only the letter case of the first word changes in the name, and that is enough to turn
    // ouvrirOrv off.
    state().setField(F::RaisonSociale, QStringLiteral("Particulier Anne Morel"));
    state().setField(F::Fax, QStringLiteral("01 02 03 04 05"));
    EXPECT_FALSE(etatsMenuProspect(QString()).ouvrirOrv);
    EXPECT_FALSE(etatsMenuProspect(QString()).fax);
    // A fax number alone is not enough; the entry also needs this setting.
    state().setSetting(QStringLiteral("MailFax"), QStringLiteral("#fax#@fax.example"));
    EXPECT_TRUE(etatsMenuProspect(QString()).fax);
    state().setField(F::Categorie, Candidats);
    EXPECT_FALSE(etatsMenuProspect(QString()).supprimer);
    // The category goes back first, so that the missing right alone accounts for the next refusal.
    state().setField(F::Categorie, QStringLiteral("PROSPECTS"));
    state().Droits = QStringLiteral("1;0;1;1;1;1");
    EXPECT_FALSE(etatsMenuProspect(QString()).supprimer);
    state().reset();
}

TEST(CarteIdentite, CategoryListHeightAndCustomFieldLabels)
{
    // The heights fit 200 a row plus 200, capped by the second argument: 4 rows give 1000, 8 give
    // 1800, and 12 would give 2600 but stop at 2500.
    EXPECT_EQ(hauteurListeCategories(4, 2500), 1000);
    EXPECT_EQ(hauteurListeCategories(8, 2500), 1800);
    EXPECT_EQ(hauteurListeCategories(12, 2500), 2500);
    QList<int> pages;
    fenetresSocietes().AfficherParam = [&](int p) { pages << p; };
    Label1_Click();
    // The hook refers to the local list, so it is removed before that list goes out of scope.
    fenetresSocietes() = {};
    EXPECT_EQ(pages, QList<int>{3});
}

TEST(ValeurVal, TypedNumbersAsTheSystemReadsThem)
{
    // Reading stops at the first character that cannot continue the number, and text without a
    // leading number gives 0. Blanks are skipped even inside, so "1 000" is 1000; &H and &o
    // introduce hexadecimal and octal; D serves as an exponent like E, so "2D2" is 200.
    const struct {
        const char* texte;
        double attendu;
    } cas[] = {{"2024", 2024}, {"3M", 3},      {" 7 clients", 7}, {"0", 0},       {"0 Prospects", 0},
               {"Export", 0},  {"&H1F", 31},   {"&o17", 15},      {"1E3x", 1000}, {"-2.5", -2.5},
               {"1 000", 1000}, {".", 0},      {"E5", 0},         {"2D2", 200}};
    for (const auto& c : cas)
        EXPECT_DOUBLE_EQ(valeurVal(QString::fromUtf8(c.texte)), c.attendu) << c.texte;
}

}
