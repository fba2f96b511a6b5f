// Templates stored by name on both engines: one row per name, the owner, the cuts of long
// names and subjects, and a failed save told to the user and never taken for a success.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "templates/Modele.h"

#include <QFile>

using namespace orv;

namespace {

// Runs on the base that EngineTest opens and lends that connection to the program's shared base,
// so that Save, SaveModele and GetModele work on the very rows the tests read through db.
class ModeleStore : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or a fatal failure in the base class only returns from its own SetUp, so it has
        // to be checked here before db is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        BaseCommune() = db;
        // The user whose name Save writes as the row's owner.
        state().Utilisateur = QStringLiteral("Claire Martin");
    }
    void TearDown() override
    {
        // Emptied before the base class's teardown, so that the shared object does not go on
        // holding this test's connection.
        BaseCommune() = Database();
        EngineTest::TearDown();
    }
    int rows(const QString& where = QStringLiteral("1=1"))
    {
        return db.scalar(QStringLiteral("select count(*) from Modeles where ") + where).toInt();
    }
};

}

TEST_P(ModeleStore, SavesOneRowPerNameAndReadsItBack)
{
    Modele m;
    int saved = 0;
    QObject::connect(&m, &Modele::Saved, [&] { ++saved; });
    m.NomModele = QStringLiteral("Relance client");
    m.TypeModele = ModeleEmail;
    m.Sujet = QStringLiteral("Votre dossier");
    m.Contenu = QStringLiteral("<p>Bonjour #titre# #nom#,</p>");
    ASSERT_TRUE(m.Save());
    EXPECT_EQ(saved, 1);
    EXPECT_GT(m.Num, 0);
    // Num stays 0 until a save succeeds; the number given here is kept to prove that the second
    // object writes to the same row.
    const qint32 first = m.Num;

    // Another object of the same name, another case: the same row, its stored name kept.
    state().Utilisateur = QStringLiteral("Paul");
    Modele autre;
    autre.NomModele = QStringLiteral("RELANCE CLIENT");
    autre.TypeModele = ModeleSms;
    autre.Contenu = QStringLiteral("Rappel #date#");
    ASSERT_TRUE(autre.Save());
    EXPECT_EQ(autre.Num, first);
    EXPECT_EQ(rows(), 1);

    std::unique_ptr<Modele> lu = GetModele(QStringLiteral("relance client"));
    ASSERT_TRUE(lu);
    EXPECT_EQ(lu->Num, first);
    EXPECT_EQ(lu->NomModele, QStringLiteral("Relance client"));
    // For the type, the text and the owner, the last save wins.
    EXPECT_EQ(lu->TypeModele, ModeleSms);
    EXPECT_EQ(lu->Contenu, QStringLiteral("Rappel #date#"));
    EXPECT_EQ(lu->Utilisateur, QStringLiteral("Paul"));
    EXPECT_FALSE(GetModele(QStringLiteral("Inconnu")));
    // ModeleSms is stored as 6: renumbering the enum would make rows already saved read back as
    // another type.
    EXPECT_EQ(db.scalar(QStringLiteral("select TypeModele from Modeles")).toString(), QStringLiteral("6"));
}

TEST_P(ModeleStore, LongNamesAndSubjectsAreCutAndKeepTheirRow)
{
    const QString nom = QString(60, u'N');
    const QString sujet = QString(300, u's');
    ASSERT_TRUE(SaveModele(nom, ModeleHtml, sujet, QStringLiteral("a")));
    // The row has to be looked up by the cut name: a search on all 60 letters would miss the
    // stored 50 and add a second row.
    ASSERT_TRUE(SaveModele(nom, ModeleHtml, sujet, QStringLiteral("b")));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select NomModele from Modeles")).toString(), QString(50, u'N'));
    EXPECT_EQ(db.scalar(QStringLiteral("select Sujet from Modeles")).toString(), QString(250, u's'));
    // Reading takes the full 60 letters too, and must still reach the row stored under 50.
    std::unique_ptr<Modele> lu = GetModele(nom);
    ASSERT_TRUE(lu);
    EXPECT_EQ(lu->Contenu, QStringLiteral("b"));
    EXPECT_EQ(lu->TypeModele, ModeleHtml);
}

TEST_P(ModeleStore, ARowNeverSavedByAUserBelongsToSystem)
{
    // Written straight into the table with no owner column, which no save through Modele would do.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Contenu) values (?, ?, ?)"),
                           {QStringLiteral("Lettre"), QStringLiteral("4"), QStringLiteral("{\\rtf1}")}));
    std::unique_ptr<Modele> lu = GetModele(QStringLiteral("Lettre"));
    ASSERT_TRUE(lu);
    EXPECT_EQ(lu->Utilisateur, QStringLiteral("System"));
    EXPECT_EQ(lu->TypeModele, ModeleTraitementTexte);
    // Saving the object just read puts the current user in place of System.
    EXPECT_TRUE(lu->Save());
    EXPECT_EQ(GetModele(QStringLiteral("Lettre"))->Utilisateur, QStringLiteral("Claire Martin"));
}

TEST_P(ModeleStore, AFailedSaveIsToldAndRaisesNothing)
{
    // No base to be had: the program is stopping.
    BaseCommune() = Database();
    state().Terminer = true;
    MessageRecorder messages;
    Modele m;
    int saved = 0;
    QObject::connect(&m, &Modele::Saved, [&] { ++saved; });
    m.NomModele = QStringLiteral("Relance");
    EXPECT_FALSE(m.Save());
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(m.Num, 0);
    // Asserted rather than expected, because the next lines index the first message.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].texte, QStringLiteral("Erreur lors de l'enregistrement du Modele"));
    EXPECT_EQ(messages.shown[0].boutons, 0);
    EXPECT_TRUE(QString::fromLatin1(test::readAll(errorLogPath(Clock::today()))).contains(QLatin1String("SaveModele")));
    EXPECT_FALSE(GetModele(QStringLiteral("Relance")));
}

// A TEST_P runs only once its fixture is instantiated, here for both engines.
ORV_BOTH_ENGINES(ModeleStore);
