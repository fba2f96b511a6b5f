// Candidate statuses set from the status menu, a new status and a group rename, on both
// engines: one history event and one trigger 7 per changed candidate naming the status its
// row held, the rows touched exactly, names with apostrophes, and the menu's order.
#include "CarteCVTestSupport.h"

#include "candidates/card/StatutsCV.h"

using namespace orv;

namespace {

// Inserts candidates, builds the list from the base with InitListeCV(), changes statuses through
// StatutsCV, then reads the outcome back from the rows, the history, the recorded triggers and the
// tree. The list, the mouse handling and StatutsCV work on one shared state, reached here as e: a
// test sets the grouping (TriCV) before the list is built and the selection (SelectionCV) after
// it. A selection, when there is one, takes precedence over the candidate passed in. The last line
// of the file runs the tests on both engines.
class Statuts : public test::CarteBase {
protected:
    void SetUp() override
    {
        test::CarteBase::SetUp();
        // A skip or a fatal failure in the base's SetUp() merely returns from that function, so it
        // has to be looked for here before db is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        liste.setBase([this] { return db; });
        souris.base = [this] { return db; };
    }
    MemoryTreeNodes arbre;
    // Declaration order matters: each of these objects takes references to the ones above it, and
    // members are built from top to bottom and destroyed in reverse.
    ListeCandidats liste{arbre};
    InteractionListeCV souris{liste};
    StatutsCV statuts{liste, souris};
    EtatListeCV& e = liste.etat();
};

}

TEST_P(Statuts, OneCandidateGetsOneEventNamingItsStoredStatusWhateverTheGrouping)
{
    const qint64 a = candidat(QStringLiteral("Durand"), QStringLiteral("Placé"));
    const qint64 b = candidat(QStringLiteral("Petit"), QStringLiteral("A revoir"));
    for (int tri : {1, 2}) {
        SCOPED_TRACE(tri);
        e.TriCV = tri;
        liste.InitListeCV();
        declenchements.clear();
        db.execute(QStringLiteral("delete from Evenements"));
        statuts.changerStatut(QStringLiteral("En cours d'entretien"), a);
        EXPECT_EQ(statutDe(a), QStringLiteral("En cours d'entretien"));
        EXPECT_EQ(statutDe(b), QStringLiteral("A revoir"));
        // Grouped by sector the group's caption is a sector: the history still names the status.
        const QString ancien = tri == 1 ? QStringLiteral("Placé") : QStringLiteral("En cours d'entretien");
        // The second pass starts from what the first one wrote, so the status is set over itself:
        // it still gives one event, with the same name on both sides.
        EXPECT_EQ(historique(), QStringList{QString::number(societeDe(a)) + QStringLiteral(" Changement de StatutCV de : ")
                                            + ancien + QStringLiteral(" vers En cours d'entretien")});
        // The number after the colons is the company's, not the candidate's.
        EXPECT_EQ(declenchements, QStringList{QStringLiteral("7::%1").arg(societeDe(a))});
        EXPECT_EQ(state().fieldText(QStringLiteral("FormCV.StatutCVec")), QStringLiteral("En cours d'entretien"));
    }
}

// The card's badge is told as soon as the rows hold the new status, before the list, the history
// and the processes follow (a long list takes seconds to rebuild).
TEST_P(Statuts, TheBadgeIsToldOnceTheRowsHoldTheStatusBeforeTheListFollows)
{
    const qint64 a = candidat(QStringLiteral("Durand"), QStringLiteral("Placé"));
    const qint64 b = candidat(QStringLiteral("Petit"), QStringLiteral("A revoir"));
    e.TriCV = 1;
    liste.InitListeCV();
    struct Vu {
        QString statut;
        int declenchements = 0;
    };
    QList<Vu> vus;
    // Notes the stored status and the number of triggers at the moment of the call; reading them
    // afterwards would not show the order.
    statuts.statutEcrit = [&] { vus.append({statutDe(a), int(declenchements.size())}); };
    const struct {
        const char* cas;
        const char* selection;
        const char* statut;
        bool nouveau;
    } cas[] = {
        {"the card's candidate", "", "A revoir", false},
        {"a selection", "both", "Placé", false},
        {"a new status", "", "Vivier", true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        vus.clear();
        declenchements.clear();
        e.SelectionCV = *c.selection ? QStringLiteral("%1 %2 ").arg(a).arg(b) : QString();
        if (c.nouveau)
            ASSERT_TRUE(statuts.nouveauStatut(QString::fromUtf8(c.statut), a, societeDe(a)));
        else
            statuts.changerStatut(QString::fromUtf8(c.statut), a);
        // One call for the whole change, even with two candidates selected. ASSERT, because vus[0]
        // is read next.
        ASSERT_EQ(vus.size(), 1);
        EXPECT_EQ(vus[0].statut, QString::fromUtf8(c.statut));
        EXPECT_EQ(vus[0].declenchements, 0);
    }
    // The callback refers to local variables of this test, while statuts lives on in the fixture,
    // so it is removed before they go.
    statuts.statutEcrit = {};
}

TEST_P(Statuts, SelectionGroupedByStatusRecordsEachOwnOldStatusElseOnlyRows)
{
    const qint64 a = candidat(QStringLiteral("Durand"), QStringLiteral("Placé"));
    const qint64 b = candidat(QStringLiteral("Petit"), QStringLiteral("A revoir"));
    const qint64 c = candidat(QStringLiteral("Roux"), QStringLiteral("A revoir"));
    e.TriCV = 1;
    liste.InitListeCV();
    e.SelectionCV = QStringLiteral("%1 %2 ").arg(a).arg(b);
    statuts.changerStatut(QStringLiteral("A revoir"), a);
    // The second candidate already had the target status and still gets an event, from A revoir to
    // A revoir. Both events name the status of their own row.
    EXPECT_EQ(historique(), (QStringList{QString::number(societeDe(a)) + QStringLiteral(" Changement de StatutCV de : Placé vers A revoir"),
                                         QString::number(societeDe(b)) + QStringLiteral(" Changement de StatutCV de : A revoir vers A revoir")}));
    EXPECT_EQ(declenchements.size(), 2);
    EXPECT_EQ(statutDe(a), QStringLiteral("A revoir"));
    EXPECT_TRUE(e.SelectionCV.isEmpty());
    // The selection is used up by the change and the list has followed: the candidate's node now
    // hangs under its new group.
    EXPECT_EQ(arbre.parentKey(QStringLiteral("s%1").arg(a)), QStringLiteral("A revoir"));

    // Grouped otherwise: the rows change, no history, no trigger.
    db.execute(QStringLiteral("delete from Evenements"));
    declenchements.clear();
    e.TriCV = 2;
    liste.InitListeCV();
    e.SelectionCV = QStringLiteral("%1 %2 ").arg(b).arg(c);
    // The candidate passed in is not in the selection, so it keeps its status, as checked below.
    statuts.changerStatut(QStringLiteral("Placé"), a);
    EXPECT_EQ(statutDe(b), QStringLiteral("Placé"));
    EXPECT_EQ(statutDe(c), QStringLiteral("Placé"));
    EXPECT_EQ(statutDe(a), QStringLiteral("A revoir"));
    EXPECT_TRUE(historique().isEmpty());
    EXPECT_TRUE(declenchements.isEmpty());
}

TEST_P(Statuts, NewStatusIsCheckedNormalisedAndPlacedSecondToLast)
{
    struct Cas {
        // A name is refused when the number it starts with is above zero: 0.001 is, 2e-3 is 0.002,
        // &H1F is 31, and 1 2 reads as 12. The values 0, -1 and 0e5 pass. In an accepted name
        // commas become blanks, which leaves two in a row in A revoir  urgent, and the letters go
        // to lower case after a capital.
        const char* saisie;
        bool accepte;
        const char* nom;
    } cas[] = {
        {"3 relances", false, ""},        {"  7x", false, ""},  {"", false, ""},
        {"0 relance", true, "0 relance"}, {"-1 essai", true, "-1 essai"},
        {"a revoir, URGENT", true, "A revoir  urgent"},
        // The leading number as the system's Val reads it: a comma ends it, a point, an
        // exponent, blanks inside and "&H" / "&O" belong to it.
        {"0,5 relance", true, "0 5 relance"}, {"0.001 relance", false, ""}, {"&H1F statut", false, ""},
        {"&o7 x", false, ""},                 {"1 2 x", false, ""},         {"2e-3 y", false, ""},
        {"0e5 x", true, "0e5 x"},             {".5 x", false, ""},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.saisie);
        messages.clear();
        // Set anew for each row, else the names accepted before would shift the place checked
        // below.
        e.MenuStatut = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        const qint64 n = candidat(QStringLiteral("Nom"), QStringLiteral("A"));
        EXPECT_EQ(statuts.nouveauStatut(QString::fromUtf8(k.saisie), n, societeDe(n)), k.accepte);
        if (k.accepte) {
            EXPECT_EQ(e.MenuStatut, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QString::fromUtf8(k.nom), QStringLiteral("C")}));
            EXPECT_EQ(statutDe(n), QString::fromUtf8(k.nom));
        } else {
            EXPECT_EQ(e.MenuStatut.size(), 3);
            EXPECT_EQ(statutDe(n), QStringLiteral("A"));
        }
        // An empty entry is refused without a message; the other refusals show one.
        const bool chiffre = !k.accepte && *k.saisie;
        EXPECT_EQ(messages, chiffre ? QStringList{MessageStatutChiffre} : QStringList{});
    }
}

TEST_P(Statuts, NewStatusOfASelectionRecordsEachStoredStatusAndShowsTheNewGroup)
{
    const qint64 a = candidat(QStringLiteral("Durand"), QStringLiteral("Placé"));
    const qint64 b = candidat(QStringLiteral("Petit"), QStringLiteral("L'attente"));
    e.TriCV = 1;
    liste.InitListeCV();
    e.SelectionCV = QStringLiteral("%1 %2 ").arg(a).arg(b);
    ASSERT_TRUE(statuts.nouveauStatut(QStringLiteral("vivier d'été"), a, societeDe(a)));
    EXPECT_EQ(historique(), (QStringList{QString::number(societeDe(a)) + QStringLiteral(" Changement de StatutCV de : Placé vers Vivier d'été"),
                                         QString::number(societeDe(b)) + QStringLiteral(" Changement de StatutCV de : L'attente vers Vivier d'été")}));
    EXPECT_EQ(statutDe(b), QStringLiteral("Vivier d'été"));
    // The group's key is the normalised name, with its capital, not the text as typed.
    EXPECT_TRUE(arbre.contains(QStringLiteral("Vivier d'été")));
    EXPECT_TRUE(arbre.expanded(QStringLiteral("Vivier d'été")));
}

TEST_P(Statuts, RenameTouchesEveryRowOfTheOldStatusAndNothingElse)
{
    const qint64 a = candidat(QStringLiteral("Durand"), QStringLiteral("L'attente"));
    const qint64 b = candidat(QStringLiteral("Petit"), QStringLiteral("L'attente"));
    const qint64 c = candidat(QStringLiteral("Roux"), QStringLiteral("Placé"));
    e.TriCV = 1;
    // Only a part of the list is shown: the rename still reaches every row of the status.
    e.Filtre = QStringLiteral(" where CV.Nom = 'Durand'");
    liste.InitListeCV();
    ASSERT_TRUE(arbre.contains(QStringLiteral("L'attente")));
    // Renaming refuses the same leading numbers as a new status, 2e tour reading as 2, and refuses
    // an empty name; the row stays untouched.
    EXPECT_FALSE(statuts.renommer(QStringLiteral("L'attente"), QStringLiteral("2e tour")));
    EXPECT_FALSE(statuts.renommer(QStringLiteral("L'attente"), QStringLiteral("&H1F tour")));
    EXPECT_FALSE(statuts.renommer(QStringLiteral("L'attente"), QStringLiteral("0.001 tour")));
    EXPECT_FALSE(statuts.renommer(QStringLiteral("L'attente"), QString()));
    EXPECT_EQ(statutDe(a), QStringLiteral("L'attente"));
    EXPECT_TRUE(statuts.renommer(QStringLiteral("L'attente"), QStringLiteral("O'Neil's")));
    EXPECT_EQ(statutDe(a), QStringLiteral("O'Neil's"));
    EXPECT_EQ(statutDe(b), QStringLiteral("O'Neil's"));
    EXPECT_EQ(statutDe(c), QStringLiteral("Placé"));
    // The node shows the new name but is still found under its old key.
    EXPECT_EQ(arbre.text(QStringLiteral("L'attente")), QStringLiteral("O'Neil's"));
    // A rename is no change of status for the candidates, so it leaves no history and starts no
    // process.
    EXPECT_TRUE(historique().isEmpty());
    EXPECT_TRUE(declenchements.isEmpty());
}

// GoogleTest runs a TEST_P body just for the parameters given to it, so without this line none of
// the tests above would run.
ORV_BOTH_ENGINES(Statuts);
