// The campaign window's commands without the window, on both engines: a new campaign, ticks,
// save (once), reopening from the list with the count found in the events, start refused
// before saving, deletion asked first and leaving the reference shown.
#include "DbTestSupport.h"

#include "campaigns/ArbreDestinataires.h"
#include "campaigns/CampagneAffichee.h"
#include "campaigns/ListeCampagnes.h"
#include "campaigns/TextesCampagne.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TreeNodes.h"

using namespace orv;
using namespace orv::campagnes;

namespace {
// Each test gets its own engine from the base fixture, with the shared program state reset before
// and after it so that nothing set by one test is still there for the next.
class FenetreBase : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // The skip leaves SetUp here, before the reset below; GoogleTest still calls TearDown for
        // a skipped test, so TearDown must cope with a SetUp that stopped halfway.
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        state().reset();
    }
    void TearDown() override
    {
        state().reset();
        test::EngineTest::TearDown();
    }
};
}

// Needs no database: the command works on the object's own fields, and the third argument is
// simply the number held against the threshold.
TEST(CampagneAffichee, NewCampaignAndThreshold)
{
    CampagneAffichee c;
    c.Sujet = QStringLiteral("ancien");
    // 30000 is the last number accepted without the final argument. 30001 returns false, and the
    // same 30001 passes once that argument is true. This first call also changes the type from
    // none to SMS, which empties the old subject.
    EXPECT_TRUE(c.nouvelleCampagne(TypeSms, QStringLiteral("Jean"), 30000, false));
    EXPECT_EQ(c.TypeCampagne, QStringLiteral("SMS"));
    EXPECT_EQ(c.EtatCampagne, EtatEnCreation);
    EXPECT_EQ(c.NbRealise, QStringLiteral("0"));
    EXPECT_TRUE(c.Sujet.isEmpty());
    c.Sujet = QStringLiteral("gardé");
    EXPECT_FALSE(c.nouvelleCampagne(TypeSms, QStringLiteral("Jean"), 30001, false));
    EXPECT_EQ(c.Sujet, QStringLiteral("gardé")) << "same type: the subject stays";
    EXPECT_TRUE(c.nouvelleCampagne(TypeSms, QStringLiteral("Jean"), 30001, true));
    EXPECT_EQ(messageSansDestinataire(TypeSms),
              QStringLiteral("Pas de destinataire : Aucun contact dans la base ne possède de mobile"));

    // The recorder answers the boxes in place of a user and keeps their texts. Reading them with
    // value(0) gives an empty entry when no box was shown, so the check fails instead of crashing.
    MessageRecorder boites(ReponseOui);
    EXPECT_FALSE(c.demarrer());
    EXPECT_EQ(boites.shown.value(0).texte, MessageEnregistrerDabord);
    c.arreter();
    EXPECT_TRUE(c.ArretCampagne);
}

// Follows one campaign through its whole life; each step depends on the rows and trees left by the
// one before, so the order of the blocks matters.
TEST_P(FenetreBase, SaveReopenAndDelete)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie) values (7, 'Acme', 'Clients')")));
    for (const char* p : {"Anne", "Bob", "Cid"})
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Telephone) values (7, ?, 'Nom', '0472000000')"),
                               {QString::fromUtf8(p)}));
    // The day is pinned because the list groups campaigns by date: 3 May 2027 gives the node key
    // "03/05/2027" tried further down.
    FixedClock horloge(QDateTime(QDate(2027, 5, 3), QTime(9, 30)));
    CampagneAffichee c;
    MemoryTreeNodes arbre, liste;
    ASSERT_TRUE(c.nouvelleCampagne(TypePhoning, QStringLiteral("Jean Dupont"), 1, false));
    c.InitListe(db, arbre, QString(), false);
    EXPECT_EQ(c.NbDestinataires, QStringLiteral("0"));
    // Same phone in a row: one node only.
    EXPECT_EQ(arbre.count(), 3);
    // Ticking the category reaches the node below it. The three contacts share one phone number,
    // so the count goes from 0 to 1, not to 3.
    c.cocher(arbre, QStringLiteral("CLIENTS"), true);
    EXPECT_EQ(c.NbDestinataires, QStringLiteral("1"));
    c.Modele = QStringLiteral("Script");

    MessageRecorder boites(ReponseNon);
    ASSERT_TRUE(c.enregistrer(db, arbre, &liste));
    EXPECT_FALSE(c.Num.isEmpty());
    EXPECT_EQ(c.NumCampagne, c.Num);
    // The save replaces the three selection nodes with a single ticked recipient. Its key now
    // carries the number of that recipient's row in Evenements, which the update below relies on.
    // Positions in the tree start at 1.
    EXPECT_EQ(arbre.count(), 1);
    EXPECT_TRUE(arbre.checked(arbre.keyAt(1)));
    EXPECT_EQ(liste.text(cleNoeudCampagne(c.Num.toLongLong())), QStringLiteral("Phone JD, 1Dest."));
    // A second save is refused instead of creating a duplicate. Finding this text in the first box
    // also shows that the successful save raised none.
    EXPECT_FALSE(c.enregistrer(db, arbre, &liste));
    EXPECT_EQ(boites.shown.value(0).texte, MessageDejaEnregistree);

    // A call outcome counts the recipient when the campaign is opened again.
    const QString cle = arbre.keyAt(1);
    // Only the event changes, by one more line in its Detail; the Campagnes row is left as saved.
    // The "1" read after reopening therefore comes from the events, and 1 handled out of 1 gives
    // the finished state.
    ASSERT_TRUE(db.execute(QStringLiteral("update Evenements set Detail = ? where Num = ?"),
                           {db.scalar(QStringLiteral("select Detail from Evenements where Num = ?"), {lireCle(cle)->premier}).toString()
                                + QStringLiteral("\r\nPas intéressé"),
                            lireCle(cle)->premier}));
    // A new object starts empty, so what it shows after opening can only have been read from the
    // database.
    CampagneAffichee autre;
    EXPECT_FALSE(autre.ouvrir(db, QStringLiteral("03/05/2027"), arbre)) << "a date node opens nothing";
    ASSERT_TRUE(autre.ouvrir(db, cleNoeudCampagne(c.Num.toLongLong()), arbre));
    EXPECT_EQ(autre.TypeCampagne, QStringLiteral("Phoning"));
    EXPECT_EQ(autre.NbRealise, QStringLiteral("1"));
    EXPECT_EQ(autre.EtatCampagne, EtatRealisee);
    // Once the campaign has a number the start is accepted, even though its only recipient is
    // already handled.
    EXPECT_TRUE(autre.demarrer());

    EXPECT_FALSE(autre.supprimer(db, arbre, &liste)) << "answered Non";
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Campagnes")).toInt(), 1);
    // The newer recorder takes over from the one answering Non, so the later boxes are found in
    // this one.
    MessageRecorder oui(ReponseOui);
    // Copied before the deletion, which clears the state and the count but must leave this field
    // as it was.
    const QString reference = autre.NumCampagne;
    ASSERT_TRUE(autre.supprimer(db, arbre, &liste));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Campagnes")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements")).toInt(), 0);
    EXPECT_EQ(autre.NumCampagne, reference);
    EXPECT_TRUE(autre.EtatCampagne.isEmpty());
    EXPECT_EQ(autre.NbRealise, QStringLiteral("0"));
    EXPECT_EQ(liste.count(), 0);
    // The reference is still displayed, yet there is no campaign left to delete: the command must
    // not take that text for an open campaign.
    EXPECT_FALSE(autre.supprimer(db, arbre, &liste));
    EXPECT_EQ(oui.shown.last().texte, MessageAucuneCampagne);
}

// "NumSocDestinataire takes each recipient's company number in turn and holds the last
// recipient's afterwards"; "Show "Réinitialisation liste" in the footer, rebuild the campaign
// list, then clear the footer (empty text)."
TEST_P(FenetreBase, SaveShowsItsProgressAndKeepsTheLastRecipientsCompany)
{
    // Two companies with different phone numbers give two recipients, so a company number tells
    // which recipient was handled last.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie) values (7, 'Acme', 'Clients')")));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie) values (9, 'Beta', 'Prospects')")));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Telephone) values (7, 'Anne', 'Roux', '0472000001')")));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Telephone) values (9, 'Bob', 'Lenoir', '0472000002')")));
    FixedClock horloge(QDateTime(QDate(2027, 5, 3), QTime(9, 30)));
    struct Cas {
        const char* nom;
        const char* modele;
        bool enregistree;
    };
    const Cas cas[] = {
        {"no template chosen: nothing written, the footer and the panel untouched", "", false},
        {"saved: one footer line per recipient, then the list rebuilt between two texts", "Script", true},
    };
    // The refused case comes first and writes nothing, so the saved case starts from the same
    // database.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        CampagneAffichee campagne;
        MemoryTreeNodes arbre, liste;
        ASSERT_TRUE(campagne.nouvelleCampagne(TypePhoning, QStringLiteral("Jean Dupont"), 2, false));
        campagne.InitListe(db, arbre, QString(), false);
        // Each category is a top node of its own, so both have to be ticked to reach 2 recipients.
        for (const QString& k : arbre.topKeys())
            campagne.cocher(arbre, k, true);
        ASSERT_EQ(campagne.NbDestinataires, QStringLiteral("2"));
        campagne.Modele = QString::fromUtf8(c.modele);
        // Keeps the size of the campaign list at the moment of each footer text, which is what
        // proves the order of display and rebuild.
        struct Pied {
            QString texte;
            int campagnesListees;
        };
        QList<Pied> pied;
        // 55 is neither company's number, so finding it unchanged proves that a refused save did
        // not touch the variable.
        qint32 numSocDestinataire = 55;
        MessageRecorder boites(ReponseOui);
        EXPECT_EQ(campagne.enregistrer(db, arbre, &liste, [&](const QString& t) { pied.append({t, liste.count()}); },
                                       &numSocDestinataire),
                  c.enregistree);
        if (!c.enregistree) {
            EXPECT_TRUE(pied.isEmpty());
            EXPECT_EQ(numSocDestinataire, 55);
            continue;
        }
        // Two recipients give two lines, then come the rebuild text and the empty text that clears
        // the footer: 2 + 2 = 4.
        ASSERT_EQ(pied.size(), 4);
        EXPECT_TRUE(pied[0].texte.startsWith(QStringLiteral("Initialisation : ")));
        // The order of the two companies is not fixed. If 9 comes last, this line must read
        // "Initialisation : 9" and the variable must hold 9.
        EXPECT_EQ(pied[1].texte, QStringLiteral("Initialisation : %1").arg(numSocDestinataire));
        EXPECT_TRUE(numSocDestinataire == 7 || numSocDestinataire == 9);
        EXPECT_NE(pied[0].texte, pied[1].texte);
        EXPECT_EQ(pied[2].texte, QStringLiteral("Réinitialisation liste"));
        // The list is still empty when the text appears and filled when it is cleared, so the
        // rebuild happens between the two calls.
        EXPECT_EQ(pied[2].campagnesListees, 0);
        EXPECT_EQ(pied[3].texte, QString());
        EXPECT_GT(pied[3].campagnesListees, 0);
    }
}

// Runs the FenetreBase tests once per engine; the plain test at the top runs a single time.
ORV_BOTH_ENGINES(FenetreBase);
