// The candidates of the vacancy card without the window, on both engines: the groups read from
// the setting, the tree rebuilt from the links, the drag gestures (a drop on another group or on
// its own, and every gesture that must change nothing), a failed insert that keeps the old link,
// and the commands of the candidate and group menus.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "candidates/list/ListeCV.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/ComposeWindow.h"
#include "shared/FormCVFields.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/Triggers.h"
#include "vacancies/DepotAO.h"
#include "vacancies/SelectionCandidatsAO.h"

using namespace orv;

namespace {

// Items are split at "|" and each reads "name;template". The bare ";" items at the end are too
// short to make groups, so eight groups remain. Their zero-based positions matter further down: 2
// is "Retenus", 5 "CV Présentés" and 7 "Candidats Placés", the numbers given to
// CategorieRattachement and used to index coches().
const QString kGroupesParDefautSel = QString::fromUtf8(
    "Pressentis;|Rejetés;Cand - Rejet|Retenus;|Mise en réserve;Cand - Mise en réserve|Convoqués;Cand - Convocation|"
    "CV Présentés;Prospect - Proposition de CV|Candidats Présentés;|Candidats Placés;|;|;|;|;|;|;\r\n");

// The length test applies to the whole item, separator included: "ab;" has three characters and is
// dropped, "abc;" has four and is kept. Line breaks inside an item are removed and the name is
// trimmed, so "Re\r\ntenus ;Modèle" gives "Retenus".
TEST(GroupesFicheAO, ItemsLongerThanThreeCharactersAreGroups)
{
    const struct {
        const char* liste;
        QStringList noms;
    } cas[] = {
        {"", {}},
        {"Pressentis;|ab;|abc;|;|Re\r\ntenus ;Modèle|;\r\n",
         {QStringLiteral("Pressentis"), QStringLiteral("abc"), QStringLiteral("Retenus")}},
        // One or two characters with a template make a group too (the whole item counts).
        {"ab;x|a;xy", {QStringLiteral("ab"), QStringLiteral("a")}},
        // No ";": the whole item names the group; an empty name gives none.
        {"Vus le matin|;Modèle seul", {QStringLiteral("Vus le matin")}},
    };
    for (const auto& c : cas) {
        QStringList noms;
        for (const GroupeFicheAO& g : groupesFicheAO(QString::fromUtf8(c.liste)))
            noms << g.nom;
        EXPECT_EQ(noms, c.noms) << c.liste;
    }
    // The default list must give its names in this order, because menu entries are addressed by
    // position. The template is checked on one entry to show that the text after ";" stays with
    // its own group.
    const QList<GroupeFicheAO> defaut = groupesFicheAO(kGroupesParDefautSel);
    QStringList noms;
    for (const GroupeFicheAO& g : defaut)
        noms << g.nom;
    EXPECT_EQ(noms, (QStringList{QStringLiteral("Pressentis"), QString::fromUtf8("Rejetés"), QStringLiteral("Retenus"),
                                 QString::fromUtf8("Mise en réserve"), QString::fromUtf8("Convoqués"),
                                 QString::fromUtf8("CV Présentés"), QString::fromUtf8("Candidats Présentés"),
                                 QString::fromUtf8("Candidats Placés")}));
    EXPECT_EQ(defaut[5].modele, QStringLiteral("Prospect - Proposition de CV"));
}

// A link may hold only the first 35 characters of a group name, so finding its group means
// comparing with the name cut at that length as well as with the whole name. A category that fits
// no group gives an empty string.
TEST(GroupesFicheAO, LinkCategoryAndNodeKeys)
{
    const QString longNom = QStringLiteral("Candidats vus en entretien chez les clients");  // 43 characters
    // The cut falls just after "les". The 34-character version in the cases below ends in "le" and
    // must find nothing: only the cut at exactly 35 counts, not just any beginning of the name.
    const QString coupe = longNom.left(35);
    const QStringList groupes{QStringLiteral("Pressentis"), longNom};
    const struct {
        QString categorie;
        QString groupe;
    } cas[] = {
        {QStringLiteral("Pressentis"), QStringLiteral("Pressentis")},
        {QStringLiteral(" Pressentis\r\n"), QStringLiteral("Pressentis")},
        {coupe, longNom},
        {longNom.left(34), QString()},
        {QStringLiteral("Ancien groupe"), QString()},
    };
    for (const auto& c : cas)
        EXPECT_EQ(groupeDuLienFicheAO(c.categorie, groupes), c.groupe) << c.categorie.toStdString();

    // A candidate's key is a lower-case "s" followed by digits to the end. Everything else gives
    // 0, and so does "s0", so 0 has to be read as "not a candidate". Group keys are the group
    // names themselves, which is why names such as "Pressentis" and "S1 vu" are tried.
    const struct {
        const char* cle;
        qint64 num;
    } cles[] = {{"s125", 125}, {"s0", 0}, {"Pressentis", 0}, {"s12a", 0}, {"S1 vu", 0}, {"s", 0}, {"", 0}};
    for (const auto& c : cles)
        EXPECT_EQ(numeroCleSelection(QString::fromUtf8(c.cle)), c.num) << c.cle;
}

// Drives SelectionCandidatsAO with an in-memory tree, a card filled by hand and a fixed clock.
// Whatever the class would open or start outside itself is replaced by a hook that adds one line
// to `appels`, so a single list shows both which actions ran and in what order. Message texts go
// to `messages` instead.
class SelectionAO : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        // The program state is shared by the whole process. It is reset before the settings are
        // written, so that fields left by another test, such as the current CV number, cannot
        // change which hooks run.
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("selao"));
        // The apostrophe is deliberate: this name is written into links and event texts, so a
        // badly quoted statement would show. Rows prepared by the tests carry "Bruno" instead,
        // which lets an assertion tell a rewritten link from an untouched one.
        state().Utilisateur = QStringLiteral("Anne d'Arc");
        state().setSetting(QStringLiteral("ListeGroupes"), kGroupesParDefautSel);
        BaseCommune() = db;
        sel.setBase([this] { return db; });
        // The card is read when the function is called, so a test can change `carte` between two
        // commands and the next command sees the new values. MagnifierAndSearch relies on this.
        sel.setCarte([this] { return carte; });
        sel.setPlacerCarte([this](char r) { appels << QStringLiteral("placer ") + QLatin1Char(r); });
        // A message shown with the button value 4 is answered with `reponse`, which a test sets
        // before the command; others are answered 1. The text is recorded in either case.
        ancienMessage_ = setMessageHandler([this](const QString& t, int boutons) {
            messages << t;
            return boutons == 4 ? reponse : 1;
        });
        // The context and the category field are read at the moment the trigger fires. A recorded
        // line therefore proves that they were filled before the call, not merely by the end of
        // the command.
        ancienDeclencheur_ = setProcessTrigger([this](int d, const QString&) {
            const ContexteDeclencheur& c = contexteDeclencheur();
            appels << QStringLiteral("trigger %1 cv%2 ao%3 soc%4 contact%5 %6")
                          .arg(d)
                          .arg(c.NumCVDeclencheur)
                          .arg(c.NumAODeclencheur.toString())
                          .arg(c.NumSocDeclencheur.toString())
                          .arg(c.NumContactDeclencheur)
                          .arg(state().fieldText(fields::FormCV::CatAOec));
        });
        // Kept so that TearDown can put it back: MailCommandsFillTheComposeWindow installs
        // functions that capture a local list by reference, and these must not outlive that test.
        ancienCompose_ = composeWindow();
        crochetsSelectionAO() = {};
        CrochetsSelectionAO& h = crochetsSelectionAO();
        h.PlacementAO = [this](qint64 cv, const QString& soc, const QString& ao) {
            appels << QStringLiteral("placement cv%1 soc%2 ao%3").arg(cv).arg(soc, ao);
        };
        h.PreparerMailCategorie = [this](qint64 cv, const QString& g) { appels << QStringLiteral("mail cv%1 %2").arg(cv).arg(g); };
        h.AfficherItem = [this](qint64 cv) { appels << QStringLiteral("carte cv%1").arg(cv); };
        h.FormCVDevant = [this] { appels << QStringLiteral("ecran CV"); };
        // No space is added after "liste", because the filter brings its own leading space.
        // MagnifierAndSearch depends on this when it takes the filter back with mid(5), the length
        // of "liste".
        h.AfficherCandidats = [this](const QString& f) { appels << QStringLiteral("liste") + f; };
        h.FormContact = [this](qint64 c, qint64 s) { appels << QStringLiteral("contact %1 soc%2").arg(c).arg(s); };
        // The filter is not an argument here but is read from the shared field, so it must have
        // been set before the campaign opens. It starts with a space, hence the two spaces in the
        // expected "campagne  NumSoc in ...".
        h.CampagneEmail = [this] { appels << QStringLiteral("campagne ") + state().fieldText(fields::Principale::Filtre); };
        h.AfficherParam = [this](int p) { appels << QStringLiteral("param %1").arg(p); };
        h.Matching = [this](qint32 n) { appels << QStringLiteral("matching %1").arg(n); };
        h.ChargerAffectations = [this] { appels << QStringLiteral("affectations"); };
        h.InitListeAO = [this] { appels << QStringLiteral("arbre AO"); };

        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (3, 'Acme')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (Num, NumSoc, Nom, Email) values (8, 3, 'Roux', 'r@acme.fr')")));
        // The doubled quote is SQL escaping: the stored reference is R'12, the same as on the card
        // below. Its creation date, 10 June, is the one from which GroupCommands works out which
        // events are deleted.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, NumContact, ReferenceAO, Fonction, Utilisateur, "
                                              "DateCreation) values (12, 3, 8, 'R''12', 'Comptable', 'Tous', ?)"),
                               {QDateTime(QDate(2026, 6, 10), QTime(0, 0))}));
        candidat(5, QStringLiteral("Martin"), QStringLiteral("Paul"));
        candidat(6, QStringLiteral("Blanc"), QStringLiteral("Jo"));
        candidat(7, QStringLiteral("Zola"), QStringLiteral("Emile"));
        carte.setValeur(QStringLiteral("Num"), QStringLiteral("12"));
        carte.setValeur(QStringLiteral("NumSoc"), QStringLiteral("3"));
        carte.setValeur(QStringLiteral("NumContact"), QStringLiteral("8"));
        carte.setValeur(QStringLiteral("ReferenceAO"), QStringLiteral("R'12"));
        carte.setValeur(QStringLiteral("Fonction"), QStringLiteral("Comptable"));
        carte.setValeur(QStringLiteral("DateCreation"), QStringLiteral("10/06/2026"));
        carte.setValeur(QStringLiteral("NomContact"), QStringLiteral("Lise Roux"));
        carte.setValeur(QStringLiteral("Email"), QStringLiteral("lise@acme.fr"));
    }
    // The handlers and hooks capture this fixture, so they are removed before it is destroyed. The
    // shared database handle is replaced by an empty one before the base class takes down its own.
    void TearDown() override
    {
        setMessageHandler(ancienMessage_);
        setProcessTrigger(ancienDeclencheur_);
        composeWindow() = ancienCompose_;
        crochetsSelectionAO() = {};
        BaseCommune() = Database();
        state().reset();
        test::EngineTest::TearDown();
    }
    // A candidate with its own company row (number 100 + n) and contact (200 + n).
    void candidat(qint64 n, const QString& nom, const QString& prenom)
    {
        // The offsets keep the three numbers of a candidate apart: candidate 5 has company 105 and
        // contact 205. An expected line such as "contact 205 soc105" then shows at once if two of
        // them were swapped.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (?, ?)"),
                               {100 + n, QStringLiteral("PARTICULIER ") + nom}));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (Num, NumSoc, Nom, Email) values (?, ?, ?, ?)"),
                               {200 + n, 100 + n, nom, nom.toLower() + QStringLiteral("@mail.fr")}));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Num, NumSoc, NumContact, Nom, Prenom, Fonction) "
                                              "values (?, ?, ?, ?, ?, 'Comptable')"),
                               {n, 100 + n, 200 + n, nom, prenom}));
    }
    // Link times start one hour before the fixed clock: with `minutes` at 1 the link is dated
    // 09:01, with 5 it is 09:05. Links written by the code under test are dated 10:00 or later, so
    // the time shows which row is being read.
    void lien(qint64 cv, const QString& categorie, int minutes, qint64 ao = 12)
    {
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie, DateLien, Utilisateur) "
                                              "values (?, ?, ?, ?, 'Bruno')"),
                               {cv, ao, categorie, maintenant.addSecs(-3600 + 60 * minutes)}));
    }
    // An event belongs to the candidate's company, not to the candidate: it is stored under 100 +
    // cv. The one date serves as both the event date and the creation date.
    void evenement(qint64 cv, const QString& detail, const QDateTime& creation)
    {
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, "
                                              "Detail) values (?, ?, ?, 'Bruno', ?)"),
                               {100 + cv, creation, creation, detail}));
    }
    // Returns the candidate's links to vacancy 12 as "category:user:hh:mm", so one comparison
    // covers what was written, by whom and when. The query has no order, so compare the contents
    // only where a single link is expected. A query that does not open gives an empty list, which
    // looks the same as no link.
    QStringList liens(qint64 cv)
    {
        QStringList out;
        Recordset rs = db.openRecordset(
            QStringLiteral("select Categorie, Utilisateur, DateLien from CVAO where NumCV = ? and NumAO = 12"), {cv});
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            out << rs.text(QStringLiteral("Categorie")) + QLatin1Char(':') + rs.text(QStringLiteral("Utilisateur"))
                       + QLatin1Char(':') + rs.toDateTime(QStringLiteral("DateLien")).toString(QStringLiteral("hh:mm"));
        return out;
    }
    // Sorted by number so that an index names the same event before and after a command; the tests
    // rely on [0] being the first one inserted.
    QStringList evenements(qint64 cv)
    {
        QStringList out;
        Recordset rs =
            db.openRecordset(QStringLiteral("select Detail from Evenements where NumSoc = ? order by Num"), {100 + cv});
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            out << rs.text(QStringLiteral("Detail"));
        return out;
    }
    // Press on `de`, move there and on to `vers` with the left button, release, then the first
    // move with no button held.
    void glisser(const QString& de, const QString& vers)
    {
        // MouseDown receives only the button, so the first move over `de` is what tells the class
        // which node is being dragged. Without that move the drag would have no known source.
        sel.MouseDown(1);
        sel.MouseMove(1, de);
        sel.MouseMove(1, vers);
        sel.MouseUp(1, vers);
        // A move with no button held ends the gesture and brings back the normal pointer. The
        // tests look at the results only after it.
        sel.MouseMove(0, vers);
    }
    // The tree as "group: candidates" lines.
    QStringList vueArbre() const
    {
        QStringList out;
        for (const QString& g : arbre.topKeys()) {
            QString l = arbre.text(g) + QLatin1Char(':');
            // Tree indexes run from 1 to count() inclusive. Candidates are listed in node order,
            // so an expected line also fixes their order within a group.
            for (int i = 1; i <= arbre.count(); ++i)
                if (arbre.parentKey(arbre.keyAt(i)) == g)
                    l += QLatin1Char(' ') + arbre.keyAt(i);
            out << l;
        }
        return out;
    }

    // Members are built in the order they are declared: the clock takes its time from
    // `maintenant`, and `sel` is built on `arbre`. Moving either pair the other way round would
    // use a member before it is initialised.
    const QDateTime maintenant{QDate(2026, 6, 15), QTime(10, 0)};
    FixedClock horloge{maintenant};
    MemoryTreeNodes arbre;
    SelectionCandidatsAO sel{arbre};
    FicheAO carte;
    int reponse = ReponseOui;
    QStringList messages, appels;
    MessageHandler ancienMessage_;
    ProcessTrigger ancienDeclencheur_;
    ComposeWindow ancienCompose_;
};

// Checks the rules of the rebuild in one go: the newest link wins, a shortened category finds its
// group, and links with no group, no CV row or another vacancy are not shown.
TEST_P(SelectionAO, RebuildShowsEachCandidateOnceUnderItsGroup)
{
    const QString longNom = QStringLiteral("Candidats vus en entretien chez les clients");
    state().setSetting(QStringLiteral("ListeGroupes"),
                       QStringLiteral("Pressentis;|Retenus;|Retenus;Cand - Rejet|") + longNom + QStringLiteral(";|;|;\r\n"));
    // 5: two links, the newest in Retenus; 6: the 35-character category; 7: a removed group.
    lien(5, QStringLiteral("Pressentis"), 1);
    // Dated 09:05 against 09:01 for the link above, so candidate 5 must appear under "Retenus"
    // only, although both rows remain in the table.
    lien(5, QStringLiteral("Retenus"), 5);
    lien(6, longNom.left(35), 1);
    lien(7, QStringLiteral("Ancien groupe"), 1);
    lien(999, QStringLiteral("Pressentis"), 1);  // no CV row
    lien(7, QStringLiteral("Pressentis"), 1, 13);  // another vacancy
    sel.InitListeCandidats(QStringLiteral("12"));
    EXPECT_EQ(vueArbre(), (QStringList{QStringLiteral("Pressentis:"), QStringLiteral("Retenus: s5"), longNom + QStringLiteral(": s6")}));
    EXPECT_EQ(sel.ListeCategories(), (QStringList{QStringLiteral("Pressentis"), QStringLiteral("Retenus"),
                                                 QStringLiteral("Retenus"), longNom}));
    // A name given twice: one node, two entries of the category menu.
    EXPECT_EQ(sel.MenuAOCatItem().size(), 4);
    EXPECT_EQ(arbre.text(QStringLiteral("s5")), QStringLiteral("Martin Paul - Comptable"));
    EXPECT_EQ(arbre.foreColor(QStringLiteral("Retenus")), selection_ao::CouleurGroupe);
    EXPECT_EQ(arbre.foreColor(QStringLiteral("s5")), 0);
    EXPECT_TRUE(arbre.expanded(QStringLiteral("Pressentis")));
    EXPECT_TRUE(arbre.isVisible());
    // The links stay in the base.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CVAO where NumCV = 7 and NumAO = 12")).toInt(), 1);

    // A card without a saved vacancy: the groups alone. No groups: an empty tree.
    sel.InitListeCandidats(QString());
    // Three nodes for four names, since "Retenus" is given twice and makes a single node. With no
    // vacancy number no links are read, so no candidate is counted.
    EXPECT_EQ(arbre.count(), 3);
    state().setSetting(QStringLiteral("ListeGroupes"), QString());
    sel.InitListeCandidats(QStringLiteral("12"));
    EXPECT_EQ(arbre.count(), 0);
    EXPECT_TRUE(sel.MenuAOCatItem().isEmpty());
}

// Follows one drop through all its effects: the link replaced, the history line added, the node
// moved, the field of assignments extended, then the three outside actions in their order.
TEST_P(SelectionAO, DropOnAnotherGroupMovesTheCandidate)
{
    lien(5, QStringLiteral("Pressentis"), 1);
    evenement(5, QStringLiteral("Référence interne : 12\r\nAjouté aux Pressentis de la mission Comptable (R'12) par Bruno"),
              maintenant.addDays(-1));
    // Reference 123 begins with 12. If the event were found by a plain "contains 12" search, this
    // one could receive the new line instead, so it must come out unchanged.
    evenement(5, QStringLiteral("Référence interne : 123\r\nautre"), maintenant.addDays(-1));
    sel.InitListeCandidats(QStringLiteral("12"));
    state().setField(liste_cv::ChampAffectations, QStringLiteral(" "));

    glisser(QStringLiteral("s5"), QString::fromUtf8("Candidats Placés"));
    EXPECT_EQ(sel.pointeur(), PointeurSelection::Normal);
    EXPECT_EQ(liens(5), QStringList{QString::fromUtf8("Candidats Placés:Anne d'Arc:10:00")});
    const QStringList ev = evenements(5);
    // Still two events: the drop adds a line to the existing event of this vacancy and does not
    // create another.
    ASSERT_EQ(ev.size(), 2);
    EXPECT_TRUE(ev[0].endsWith(QString::fromUtf8("(R'12) par Bruno\r\n Ajouté aux Candidats Placés par Anne d'Arc le 15/06/2026")))
        << ev[0].toStdString();
    EXPECT_EQ(ev[1], QStringLiteral("Référence interne : 123\r\nautre"));
    EXPECT_EQ(arbre.parentKey(QStringLiteral("s5")), QString::fromUtf8("Candidats Placés"));
    // The field held one space and " 5 " was added to it, hence two spaces in front. Each number
    // keeps a space on both sides, so 5 cannot be mistaken for part of 15 or 50.
    EXPECT_EQ(state().fieldText(liste_cv::ChampAffectations), QStringLiteral("  5 "));
    // The placement window, then the group's mail, then trigger 8 with the vacancy's contact.
    EXPECT_EQ(appels, (QStringList{QStringLiteral("placement cv5 soc3 ao12"), QString::fromUtf8("mail cv5 Candidats Placés"),
                                   QString::fromUtf8("trigger 8 cv5 ao12 soc3 contact8 Candidats Placés")}));

    // Onto its own group again: the whole drop again (no placement outside "placés").
    appels.clear();
    // The clock moves one minute before each drop. The first goes to "Retenus" at 10:01, the
    // second onto the same group at 10:02, and the 10:02 found in the link proves that the second
    // drop really rewrote it.
    Clock::advance(60 * 1000);
    glisser(QStringLiteral("s5"), QStringLiteral("Retenus"));
    appels.clear();
    Clock::advance(60 * 1000);
    // Written out instead of calling glisser: here the pointer never passes over the group while
    // the button is held, and the target is known only from the release.
    sel.MouseDown(1);
    sel.MouseMove(1, QStringLiteral("s5"));
    sel.MouseUp(1, QStringLiteral("Retenus"));
    sel.MouseMove(0, QStringLiteral("Retenus"));
    EXPECT_EQ(liens(5), QStringList{QStringLiteral("Retenus:Anne d'Arc:10:02")});
    // The same sentence appears twice because each drop adds its line without looking for an
    // identical one already there.
    EXPECT_TRUE(evenements(5)[0].endsWith(QStringLiteral("Ajouté aux Retenus par Anne d'Arc le 15/06/2026\r\n"
                                                         " Ajouté aux Retenus par Anne d'Arc le 15/06/2026")));
    EXPECT_EQ(appels, (QStringList{QStringLiteral("mail cv5 Retenus"), QStringLiteral("trigger 8 cv5 ao12 soc3 contact8 Retenus")}));
}

// None of these drags may touch the tree, the link or the outside actions. The group named "Vus -
// client" is refused because " -" in the target's text is taken as the mark of a candidate, whose
// label reads "Martin Paul - Comptable".
TEST_P(SelectionAO, GesturesThatChangeNothing)
{
    state().setSetting(QStringLiteral("ListeGroupes"), QStringLiteral("Pressentis;|Vus - client;|Retenus;|;"));
    lien(5, QStringLiteral("Pressentis"), 1);
    lien(6, QStringLiteral("Retenus"), 1);
    sel.InitListeCandidats(QStringLiteral("12"));
    const QStringList avant = vueArbre();
    const struct {
        const char* de;
        const char* vers;
        const char* pourquoi;
    } cas[] = {
        {"s5", "s6", "onto a candidate"},
        {"s5", "s5", "onto itself"},
        {"s5", "", "onto empty space"},
        {"Pressentis", "Retenus", "a group dragged"},
        {"s5", "Vus - client", "a group whose name holds \" -\""},
    };
    for (const auto& c : cas) {
        glisser(QString::fromUtf8(c.de), QString::fromUtf8(c.vers));
        EXPECT_EQ(sel.pointeur(), PointeurSelection::Normal) << c.pourquoi;
        EXPECT_EQ(vueArbre(), avant) << c.pourquoi;
    }
    // User and time are compared as well as the category, so a link deleted and written again with
    // the same group would be noticed.
    EXPECT_EQ(liens(5), QStringList{QStringLiteral("Pressentis:Bruno:09:01")});
    EXPECT_TRUE(appels.isEmpty()) << appels.join(QLatin1Char('|')).toStdString();

    // The pointer while dragging: the no-drop pointer over another candidate or a " -" group.
    sel.MouseDown(1);
    sel.MouseMove(1, QStringLiteral("s5"));
    EXPECT_EQ(sel.pointeur(), PointeurSelection::Glisser);
    sel.MouseMove(1, QStringLiteral("Vus - client"));
    EXPECT_EQ(sel.pointeur(), PointeurSelection::Interdit);
    // Coming back over the dragged candidate itself restores the drag pointer, so the forbidden
    // pointer depends on the node now under the mouse and does not stick.
    sel.MouseMove(1, QStringLiteral("s5"));
    EXPECT_EQ(sel.pointeur(), PointeurSelection::Glisser);
    // The right button and several buttons do nothing; a plain move ends the drag.
    sel.MouseMove(2, QStringLiteral("Retenus"));
    sel.MouseMove(3, QStringLiteral("Retenus"));
    EXPECT_NE(sel.pointeur(), PointeurSelection::Normal);
    // There is no MouseUp here: a move without a button is enough to abandon the drag, which
    // covers a release that the tree never received.
    sel.MouseMove(0, QStringLiteral("s5"));
    EXPECT_EQ(sel.pointeur(), PointeurSelection::Normal);
    EXPECT_EQ(liens(5).size(), 1);
}

// The order of work matters when a link is replaced: if the old one were removed for good before
// the insert succeeded, a refused insert would leave the candidate attached to nothing.
TEST_P(SelectionAO, AFailedInsertKeepsTheOldLink)
{
    if (GetParam() != Engine::SQLite)
        GTEST_SKIP() << "the failing insert is made by an SQLite trigger";
    lien(5, QStringLiteral("Pressentis"), 1);
    sel.InitListeCandidats(QStringLiteral("12"));
    // The trigger refuses only the category "Retenus", so the failure hits the new link and
    // nothing else. It lives in the database, so the code under test runs unchanged up to the
    // refusal.
    ASSERT_TRUE(db.execute(QStringLiteral("create trigger refus_sel before insert on CVAO when new.Categorie = 'Retenus' "
                                          "begin select raise(abort, 'refus'); end"),
                           {}, StatementForm::Native));
    glisser(QStringLiteral("s5"), QStringLiteral("Retenus"));
    EXPECT_EQ(liens(5), QStringList{QStringLiteral("Pressentis:Bruno:09:01")});
    EXPECT_EQ(arbre.parentKey(QStringLiteral("s5")), QStringLiteral("Pressentis"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(selection_ao::MessageEchec));
    // No placement window, mail or trigger may follow a link that was not written.
    EXPECT_TRUE(appels.isEmpty());
    EXPECT_EQ(sel.pointeur(), PointeurSelection::Normal);

    // The same through the category menu.
    sel.MouseDown(2);
    ASSERT_EQ(sel.NodeClick(QStringLiteral("s5")), MenuSelection::Candidat);
    sel.CategorieRattachement(2);
    EXPECT_EQ(liens(5), QStringList{QStringLiteral("Pressentis:Bruno:09:01")});
    EXPECT_TRUE(appels.isEmpty());
}

// The menu commands take no candidate as an argument: they act on the one chosen by the last
// NodeClick. The steps below therefore form one sequence, and each starts from the link left by
// the step before.
TEST_P(SelectionAO, CandidateMenuCommands)
{
    lien(5, QString::fromUtf8("Candidats Placés"), 1);
    lien(6, QStringLiteral("Retenus"), 1);
    evenement(5, QStringLiteral("Référence interne : 12\r\nAjouté aux Pressentis de la mission Comptable (R'12) par Bruno"),
              maintenant.addDays(-1));
    sel.InitListeCandidats(QStringLiteral("12"));

    // A left click opens no menu; a right click on a candidate checks its group's entry.
    sel.MouseDown(1);
    EXPECT_EQ(sel.NodeClick(QStringLiteral("s5")), MenuSelection::Aucun);
    sel.MouseDown(2);
    ASSERT_EQ(sel.NodeClick(QStringLiteral("s5")), MenuSelection::Candidat);  // the menu acts on cv5 below
    const QList<bool> coches = sel.coches();
    ASSERT_EQ(coches.size(), 8);
    EXPECT_TRUE(coches[7]);
    EXPECT_EQ(coches.count(true), 1);

    // Into "Retenus" (entry 2): the link, the dated line on the event found by its reference,
    // the rebuild, the mail and trigger 8; no placement window from the menu.
    sel.CategorieRattachement(2);
    EXPECT_EQ(liens(5), QStringList{QStringLiteral("Retenus:Anne d'Arc:10:00")});
    // The menu writes the date at the start of the line, while a drop writes it at the end after
    // "le". Both forms are checked, so do not merge them without changing the tests.
    EXPECT_TRUE(evenements(5)[0].endsWith(QStringLiteral("(R'12) par Bruno\r\n15/06/2026 Ajouté aux Retenus par Anne d'Arc")));
    EXPECT_EQ(arbre.parentKey(QStringLiteral("s5")), QStringLiteral("Retenus"));
    EXPECT_EQ(appels, (QStringList{QStringLiteral("mail cv5 Retenus"), QStringLiteral("trigger 8 cv5 ao12 soc3 contact8 Retenus")}));
    // Into "Candidats Placés" from the menu: no placement window (a drop opens it).
    appels.clear();
    sel.CategorieRattachement(7);
    EXPECT_EQ(appels, (QStringList{QString::fromUtf8("mail cv5 Candidats Placés"),
                                   QString::fromUtf8("trigger 8 cv5 ao12 soc3 contact8 Candidats Placés")}));

    appels.clear();
    // With the candidate's number already in this field, ConsulterCV skips loading the card:
    // "carte cv5" is absent from the expected list. In the mail test the field is empty and that
    // line does appear.
    state().setField(depot_ao::ChampNumCV, QStringLiteral("5"));
    sel.ConsulterCV();  // already on the card: only the screen
    sel.ConsulterSuivi();
    sel.PlacerCandidat();
    sel.Parametrer();
    EXPECT_EQ(appels, (QStringList{QStringLiteral("placer A"), QStringLiteral("ecran CV"), QStringLiteral("placer A"),
                                   QStringLiteral("contact 205 soc105"), QStringLiteral("placement cv5 soc3 ao12"),
                                   QStringLiteral("param 14")}));

    // "Détacher le candidat": "Non" keeps it; "Oui" removes the node and the links, not the event.
    appels.clear();
    reponse = ReponseNon;
    sel.DetacherCandidat();
    EXPECT_EQ(liens(5).size(), 1);
    reponse = ReponseOui;
    sel.DetacherCandidat();
    EXPECT_EQ(messages.last(), selection_ao::MessageDetacher);
    EXPECT_TRUE(liens(5).isEmpty());
    EXPECT_FALSE(arbre.contains(QStringLiteral("s5")));
    EXPECT_EQ(evenements(5).size(), 1);
    // Detaching one candidate refreshes only the assignments, whereas detaching a group also
    // refreshes the vacancy tree, as GroupCommands shows.
    EXPECT_EQ(appels, QStringList{QStringLiteral("affectations")});
}

TEST_P(SelectionAO, MailCommandsFillTheComposeWindow)
{
    QStringList compose;
    // An "=" stands for a field that the caller left unset, as opposed to one set to an empty
    // string. That is how the expected list separates "keep what the window has" from "clear it".
    composeWindow().ouvrir = [&](const ComposeFields& f) {
        compose << QStringLiteral("ouvrir %1|%2|%3")
                       .arg(f.NumSoc.value_or(QStringLiteral("=")), f.NumContact.value_or(QStringLiteral("=")),
                            f.Destinataire.value_or(QStringLiteral("=")));
    };
    composeWindow().AfficherModele = [&](const QString& m) {
        compose << QStringLiteral("modele ") + m;
        return true;
    };
    lien(5, QStringLiteral("Retenus"), 1);
    sel.InitListeCandidats(QStringLiteral("12"));
    sel.MouseDown(2);
    ASSERT_EQ(sel.NodeClick(QStringLiteral("s5")), MenuSelection::Candidat);

    sel.EnvoiEmail();
    sel.EnvoiCV();
    sel.Repondre();
    // After the mail to the candidate, a window is opened with -1 for both numbers and an empty
    // recipient. The template is loaded into it, and only then is the recipient filled in, leaving
    // the numbers as they are.
    EXPECT_EQ(compose, (QStringList{QStringLiteral("ouvrir 105|205|Martin<martin@mail.fr>"),
                                    QStringLiteral("ouvrir -1|-1|"), QStringLiteral("modele Prospect - Proposition de CV"),
                                    QStringLiteral("ouvrir =|=|Lise Roux<lise@acme.fr>"),
                                    QStringLiteral("ouvrir 3|8|Lise Roux<lise@acme.fr>"),
                                    QStringLiteral("modele Prospect - Proposition de CV")}));
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.NumContact")), QStringLiteral("8"));
    EXPECT_EQ(appels, QStringList{QStringLiteral("carte cv5")});

    // A candidate without a contact row: the window in front, its fields as they were.
    ASSERT_TRUE(db.execute(QStringLiteral("delete from Contacts where Num = 205")));
    compose.clear();
    sel.EnvoiEmail();
    EXPECT_EQ(compose, QStringList{QStringLiteral("ouvrir =|=|=")});
}

// Detaching a group deletes the links of its candidates, and those of their events that name this
// vacancy and are recent enough. The card's date is 10 June and the limit is the day before: 9
// June at 08:00 goes, 8 June at 23:00 stays.
TEST_P(SelectionAO, GroupCommands)
{
    lien(5, QStringLiteral("Retenus"), 1);
    lien(6, QStringLiteral("Retenus"), 1);
    lien(7, QStringLiteral("Pressentis"), 1);
    const QString lienEv = QStringLiteral("Référence interne : 12\r\nAjouté aux Retenus");
    evenement(5, lienEv, QDateTime(QDate(2026, 6, 9), QTime(8, 0)));   // the day before: deleted
    evenement(6, lienEv, QDateTime(QDate(2026, 6, 8), QTime(23, 0)));  // older: kept
    evenement(6, QStringLiteral("Référence interne : 123\r\nautre"), maintenant);  // another vacancy: kept
    evenement(7, QStringLiteral("Référence interne : 12\r\nx"), maintenant);  // another group: kept
    sel.InitListeCandidats(QStringLiteral("12"));

    // A group without candidates: nothing, the card stays where it is.
    sel.MouseDown(2);
    ASSERT_EQ(sel.NodeClick(QStringLiteral("Convoqués")), MenuSelection::Groupe);
    sel.AfficherGroupe();
    sel.GroupeEmail();
    EXPECT_TRUE(appels.isEmpty());

    // No new MouseDown is needed, since the right button pressed above is still the last one
    // known.
    ASSERT_EQ(sel.NodeClick(QStringLiteral("Retenus")), MenuSelection::Groupe);
    EXPECT_EQ(sel.GroupeEnCours(), QStringLiteral("Retenus"));
    // The order is part of the check, because the same list goes as it is into the text of both
    // filters compared below.
    EXPECT_EQ(sel.candidatsDuGroupe(), (QList<qint64>{6, 5}));
    sel.AfficherGroupe();
    sel.GroupeEmail();
    EXPECT_EQ(appels, (QStringList{QStringLiteral("placer B"), QStringLiteral("liste and Num in (6,5)"), QStringLiteral("placer B"),
                                   QStringLiteral("campagne  NumSoc in (select NumSoc from CV where Num in (6,5))")}));
    // The words to highlight are the card's job title in capitals: "Comptable" becomes
    // "COMPTABLE".
    EXPECT_EQ(state().fieldText(fields::FormCV::MotsEnGras), QStringLiteral("COMPTABLE"));
    EXPECT_EQ(state().fieldText(fields::Principale::EcranEnCours), QStringLiteral("2"));

    appels.clear();
    reponse = ReponseNon;
    sel.DetacherGroupe();
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CVAO where NumAO = 12")).toInt(), 3);
    reponse = ReponseOui;
    sel.DetacherGroupe();
    EXPECT_EQ(messages.last(), selection_ao::MessageDetacherGroupe);
    // Three links less the two of "Retenus" leaves the one of candidate 7. The group node itself
    // stays in the tree, empty, as the childCount check below shows.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CVAO where NumAO = 12")).toInt(), 1);
    EXPECT_TRUE(evenements(5).isEmpty());
    EXPECT_EQ(evenements(6).size(), 2);
    EXPECT_EQ(evenements(7).size(), 1);
    EXPECT_EQ(vueArbre()[0], QStringLiteral("Pressentis: s7"));
    EXPECT_EQ(arbre.childCount(QStringLiteral("Retenus")), 0);
    EXPECT_EQ(appels, (QStringList{QStringLiteral("affectations"), QStringLiteral("arbre AO")}));
}

// Neither command needs the tree, which is never built here: the magnifier works from the card's
// reference and the search from its number.
TEST_P(SelectionAO, MagnifierAndSearch)
{
    // No history names the reference yet: the user is told, the candidate list stays as it is.
    sel.LoupeCV();
    EXPECT_TRUE(appels.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], selection_ao::messageLoupeSansCandidat(QStringLiteral("R'12")));
    messages.clear();

    evenement(6, QStringLiteral("Ajouté aux Retenus de la mission Comptable (R'12) par Bruno"), maintenant);
    // Differs from the reference only by a space where the apostrophe should be. It must not be
    // found, which shows that the apostrophe is compared as a character.
    evenement(7, QStringLiteral("Ajouté aux Retenus de la mission Comptable (R 12) par Bruno"), maintenant);
    sel.LoupeCV();
    sel.RechercheCV();
    ASSERT_EQ(appels.size(), 3);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(appels[0], QStringLiteral("ecran CV"));
    // The reference is a literal: its apostrophe doubled, its pattern signs plain.
    EXPECT_EQ(appels[1], QStringLiteral("liste where NumSoc in (select NumSoc from Evenements where Detail like '*R''12*') "));
    EXPECT_EQ(appels[2], QStringLiteral("matching 12"));
    EXPECT_EQ(state().fieldText(fields::FormCV::MotsEnGras), QStringLiteral("COMPTABLE"));

    // The filter finds the candidates whose history names the reference, on this engine.
    const QString filtre = appels[1].mid(5);
    // The captured filter is run for real, since the right text alone would not prove that this
    // engine reads the pattern as intended. One row is found, candidate 6.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV") + filtre).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select Num from CV") + filtre).toInt(), 6);

    // Pattern signs in a reference are its own characters, not wildcards.
    appels.clear();
    carte.setValeur(QStringLiteral("ReferenceAO"), QStringLiteral("Q*1_"));
    // If "*" and "_" acted as wildcards, Q*1_ would also match QX1Y, with X for the star and Y for
    // the underscore, and the count would be 2. Only candidate 7, whose event holds the exact
    // signs, may be found.
    evenement(5, QStringLiteral("(QX1Y)"), maintenant);
    evenement(7, QStringLiteral("(Q*1_)"), maintenant);
    sel.LoupeCV();
    ASSERT_EQ(appels.size(), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV") + appels[1].mid(5)).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select Num from CV") + appels[1].mid(5)).toInt(), 7);

    // No reference, no saved vacancy: nothing runs, and the magnifier says why.
    appels.clear();
    carte.setValeur(QStringLiteral("ReferenceAO"), QString());
    carte.setValeur(QStringLiteral("Num"), QString());
    sel.LoupeCV();
    sel.RechercheCV();
    EXPECT_TRUE(appels.isEmpty());
    // Exactly one message for two commands: the magnifier explains itself, while the search
    // without a vacancy number stays silent.
    EXPECT_EQ(messages, QStringList{selection_ao::MessageLoupeSansReference});
}

ORV_BOTH_ENGINES(SelectionAO);

}  // namespace
