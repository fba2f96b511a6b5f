/*
 * The tests drive the telephony store and the candidate row reader that installerSeamsBase sets
 * up, working on a real base opened in a fresh folder, and check separately the text of the
 * process log. The fixture sets state().Chemin, opens the base, puts it in BaseCommune and only
 * then installs the two hooks. Tests insert rows through db, fetch the installed hook and compare
 * what it returns. The hooks and the shared base belong to the whole process, so TearDown clears
 * them for the tests that follow.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "../common/TestEnv.h"
#include "database/SharedDatabase.h"
#include "shared/CandidateInfo.h"
#include "shared/Clock.h"
#include "shared/Dialing.h"
#include "shared/Files.h"
#include "shared/ProgramState.h"
#include "shell/DatabaseSeams.h"
#include "shell/SuiviProcessus.h"

using namespace orv;

namespace {

class SeamsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        // OuvrirBase takes no path, so the folder has to be in the state before the call.
        state().Chemin = test::freshFolder(QStringLiteral("base"));
        db = OuvrirBase();
        ASSERT_TRUE(db);
        BaseCommune() = db;
        installerSeamsBase();
    }
    void TearDown() override
    {
        // Both hooks are detached before the base they work on is closed.
        setTelephonyStore(nullptr);
        setCandidateRowReader({});
        BaseCommune().close();
        BaseCommune() = Database();
        state().reset();
    }
    Database db;
};

}

TEST_F(SeamsTest, TelephonyStoreOverTheBase)
{
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale) values ('Brevant')")));
    const qint64 soc = db.lastInsertId();
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Contacts (NumSoc, Nom, Prenom, Telephone, Mobile) "
                                          "values (?, 'Durand', 'Léa', '01 44 55 66 77', '0612345678')"),
                           {soc}));
    TelephonyStore* store = telephonyStore();
    ASSERT_NE(store, nullptr);

    QList<ContactPhone> contacts;
    // 3456 lies inside the mobile 0612345678; the spaced form 34 56 occurs in neither stored
    // number, so the first pattern alone finds the contact.
    ASSERT_TRUE(store->contactsContaining(QStringLiteral("3456"), QStringLiteral("34 56"), contacts));
    ASSERT_EQ(contacts.size(), 1);
    EXPECT_EQ(contacts[0].nom, QStringLiteral("Durand"));
    contacts.clear();
    // Quote, percent and underscore must count as plain characters: as SQL they would break the
    // query or match the row.
    ASSERT_TRUE(store->contactsContaining(QStringLiteral("'%_"), QStringLiteral("' %"), contacts));
    EXPECT_TRUE(contacts.isEmpty());

    std::optional<Caller> caller;
    ASSERT_TRUE(store->callerEndingWith(QStringLiteral("345678"), caller));
    ASSERT_TRUE(caller.has_value());
    EXPECT_EQ(caller->numSoc, soc);
    EXPECT_EQ(caller->raisonSociale, QStringLiteral("Brevant"));

    const QDateTime at(QDate(2026, 4, 2), QTime(14, 5));
    // Starts as true so that the false expected below can come only from the call.
    bool found = true;
    ASSERT_TRUE(store->hasCallEventOn(soc, at.date(), found));
    EXPECT_FALSE(found);
    ASSERT_TRUE(store->addCallEvent(soc, at, QStringLiteral("Réception appel de Léa Durand")));
    ASSERT_TRUE(store->hasCallEventOn(soc, at.date(), found));
    EXPECT_TRUE(found);
    // The search is by calendar day: the event of 2 April does not count on 3 April.
    ASSERT_TRUE(store->hasCallEventOn(soc, at.date().addDays(1), found));
    EXPECT_FALSE(found);

    CallMessage m;
    m.dateHeure = at;
    m.nomExpediteur = QStringLiteral("Appel téléphonique");
    m.nomDestinataire = QStringLiteral("Marie");
    m.sujet = QStringLiteral("0612345678");
    m.contenu = QStringLiteral("Léa Durand");
    ASSERT_TRUE(store->addCallMessage(m));
    // The message was given no user; the store writes Systeme itself.
    EXPECT_EQ(db.scalar(QStringLiteral("Select Utilisateur from Messages where Sujet = '0612345678'")).toString(),
              QStringLiteral("Systeme"));
    // The call is in the mailbox search's word index at once.
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from MessagesIndexes")).toInt(), 1);
}

TEST_F(SeamsTest, CandidateRowReader)
{
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into CV (NumSoc, CP) values (12, '75011')")));
    const qint64 num = db.lastInsertId();
    // setCandidateRowReader hands back the reader it replaces, so swapping in an empty one and
    // putting the old one back gives access to the installed reader.
    const CandidateRowReader reader = setCandidateRowReader({});
    setCandidateRowReader(reader);
    ASSERT_TRUE(reader);
    const std::optional<CandidateCvRow> row = reader(num);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->numSoc.toInt(), 12);
    EXPECT_EQ(row->cp.toString(), QStringLiteral("75011"));
    EXPECT_FALSE(reader(num + 100).has_value());
}

TEST(SuiviProcessus, AppendsOneLinePerStep)
{
    // Steps are appended, so lines left by an earlier run would break the comparison of the whole
    // text.
    QFile::remove(fichierSuiviProcessus());
    FixedClock clock(QDateTime(QDate(2026, 2, 3), QTime(8, 4, 5)));
    AjouterSuiviProcessus(QStringLiteral(" : Récupération des Emails POP"));
    AjouterSuiviProcessus(QStringLiteral(" : Synchronisation Outlook"));
    EXPECT_EQ(LireFichier(fichierSuiviProcessus()),
              QStringLiteral("03/02/2026 08:04:05 : Récupération des Emails POP\r\n"
                             "03/02/2026 08:04:05 : Synchronisation Outlook"));
}
