// The deletion log of the user's temporary folder.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

#include <sys/wait.h>
#include <unistd.h>

#include "../common/TestEnv.h"
#include "database/Database.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shell/JournalSuppression.h"

using namespace orv;

// Readable bytes in failure messages.
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }

namespace {

// Fixture with a new base holding one company with its fields filled and two contacts, and two
// companies with nothing but a name. The clock is fixed so that whole log files can be compared
// byte for byte.
class JournalSuppression : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        state().Utilisateur = QStringLiteral("Léa Moreau");
        // The log is only ever added to, so a file left by an earlier run would spoil every
        // comparison of its full contents.
        QFile::remove(fichierJournalSuppression());
        SqliteTarget t;
        t.path = QDir(test::freshFolder(QStringLiteral("base"))).filePath(QStringLiteral("Lumacontact.dat"));
        t.createIfMissing = true;
        db = Database::sqlite(t);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // half-filled base.
        ASSERT_TRUE(db.open()) << db.lastError().description.toStdString();
        // The two dates differ on purpose: the one at midnight is logged as 01/06/2025 alone, the
        // other keeps its time, 15/01/2024 09:30:00.
        ASSERT_TRUE(db.execute(QStringLiteral(
            "insert into Societes (Num, RaisonSociale, Adresse1, Adresse2, CP, Ville, Pays, Telephone, Fax, SiteWeb, "
            "APE, Siret, CA, StatutJuridique, MaisonMere, Effectif, NomContact, Email, DateClient, DateCreation, "
            "Free1, Free2, Free3, Free4, Free5, Free6) values "
            "(1, 'Atelier Éclair', '3 rue Haute', 'Bât. B', '35000', 'Rennes', 'France', '0299000000', '0299000001', "
            "'eclair.fr', '2511Z', '12345678900011', 250000, 'SARL', 'Groupe Nord', 12, 'M. Roux', 'a@eclair.fr', "
            "'2025-06-01 00:00:00', '2024-01-15 09:30:00', 'f1', 'f2', 'f3', 'f4', 5, 6), "
            "(2, 'Vide', null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, "
            "null, null, null, null, null, null, null, null, null), "
            "(3, 'Trois', null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, "
            "null, null, null, null, null, null, null, null, null)"),
                               {}, StatementForm::Native));
        // The remarks test two things: "Mme;" holds a separator and is logged as it stands, and
        // the second contact's line break is kept, so one contact can span two lines of the log.
        ASSERT_TRUE(db.execute(QStringLiteral(
            "insert into Contacts (Num, NumSoc, Titre, Nom, Prenom, Fonction, Telephone, Mobile, Remarques) values "
            "(10, 1, 'Madame', 'Roux', 'Anne', 'Gérante', '0299000002', '0600000000', 'Mme;'), "
            "(11, 1, 'Monsieur', 'Roux', 'Marc', null, null, null, 'ligne 1\r\nligne 2')"),
                               {}, StatementForm::Native));
    }
    void TearDown() override
    {
        db.close();
        state().reset();
    }
    static QByteArray journal() { return test::readAll(fichierJournalSuppression()); }
    // One byte per character: é, U+00E9, becomes E9, and anything from U+0100 up becomes a
    // question mark. That covers the accented letters used in these tests.
    static QByteArray cp1252(const QString& s)
    {
        QByteArray out;
        for (QChar c : s)
            out.append(char(c.unicode() < 256 ? c.unicode() : '?'));
        return out;
    }
    Database db;
    // Must agree with the date and time spelled out in kEntete.
    const FixedClock clock_{QDateTime(QDate(2026, 12, 15), QTime(19, 50, 49))};
};

const QString kEntete = QStringLiteral("15/12/2026 19:50:49 - Suppression ");

}

TEST_F(JournalSuppression, ACategoryOfThreeCompaniesIsOneAppendOfThreeBlocks)
{
    QString texte;
    // The blocks are joined first and written by one call. The call adds a single \r\n after the
    // text, so the expected log has one blank line at its end and not one per company.
    for (qint32 n : {1, 2, 3})
        texte += blocSuppressionSociete(db, n, TitreContact::DepuisRemarques);
    ASSERT_TRUE(EcrireJournalSuppression(texte));
    // A company line has 24 values and so 23 separators. Companies 2 and 3 give their name
    // followed by 23 semicolons, nulls being written as empty, and have no contact section. With
    // DepuisRemarques the contacts begin with Mme and M instead of the Madame and Monsieur of the
    // Titre column.
    const QString attendu =
        kEntete + QStringLiteral("Société par Léa Moreau : Atelier Éclair;3 rue Haute;Bât. B;35000;France;0299000000;"
                                 "0299000001;eclair.fr;2511Z;12345678900011;250000;SARL;Groupe Nord;12;M. Roux;"
                                 "a@eclair.fr;01/06/2025;15/01/2024 09:30:00;f1;f2;f3;f4;5;6\r\n"
                                 "\r\n"
                                 "Contacts supprimés :\r\n"
                                 "Mme;Roux;Anne;Gérante;0299000002;0600000000;Mme;\r\n"
                                 "M;Roux;Marc;;;;ligne 1\r\nligne 2\r\n")
        + kEntete + QStringLiteral("Société par Léa Moreau : Vide") + QString(23, u';') + QStringLiteral("\r\n")
        + kEntete + QStringLiteral("Société par Léa Moreau : Trois") + QString(23, u';') + QStringLiteral("\r\n")
        + QStringLiteral("\r\n");
    EXPECT_EQ(journal(), cp1252(attendu));
}

TEST_F(JournalSuppression, LaterDeletionsAddToTheEndAndTheCompanyListTakesTheContactsTitle)
{
    ASSERT_TRUE(EcrireJournalSuppression(blocSuppressionSociete(db, 2, TitreContact::DepuisTitre)));
    const QByteArray premier = journal();
    EXPECT_EQ(premier, cp1252(kEntete + QStringLiteral("Société par Léa Moreau : Vide") + QString(23, u';')
                              + QStringLiteral("\r\n\r\n")));
    ASSERT_TRUE(EcrireJournalSuppression(blocSuppressionSociete(db, 1, TitreContact::DepuisTitre)));
    const QByteArray tout = journal();
    // The earlier bytes must still open the file unchanged, which shows that the second call
    // appended.
    ASSERT_TRUE(tout.startsWith(premier));
    // The hexadecimal escape stops after E9 because the r that follows is not a hexadecimal digit.
    EXPECT_TRUE(tout.contains("\r\nMadame;Roux;Anne;G\xE9rante;0299000002;0600000000;Mme;\r\nMonsieur;Roux;Marc;"));
    // A company that cannot be read gives no block.
    EXPECT_EQ(blocSuppressionSociete(db, 99, TitreContact::DepuisTitre), QString());
}

TEST_F(JournalSuppression, AContactBlockAndOneWhoseRowWasAlreadyGone)
{
    ASSERT_TRUE(EcrireJournalSuppression(blocSuppressionContact(db, 10, QStringLiteral("Atelier Éclair"))));
    // Contact 77 does not exist. The heading is still written, with the company name the caller
    // supplied, but no contact line follows it.
    ASSERT_TRUE(EcrireJournalSuppression(blocSuppressionContact(db, 77, QStringLiteral("Atelier Éclair"))));
    EXPECT_EQ(journal(), cp1252(kEntete + QStringLiteral("contact par Léa Moreau de la société : Atelier Éclair:\r\n"
                                                         "Contact supprimé :\r\n"
                                                         "Madame;Roux;Anne;Gérante;0299000002;0600000000;Mme;\r\n")
                                + kEntete + QStringLiteral("contact par Léa Moreau de la société : Atelier Éclair:\r\n")));
}

TEST_F(JournalSuppression, TwoCopiesAppendingAtOnceLoseNoBlock)
{
    const QString bloc = blocSuppressionSociete(db, 1, TitreContact::DepuisRemarques);
    // The block is built and the base closed before fork(), because an SQLite connection must not
    // be carried into a child process.
    db.close();
    constexpr int kParCopie = 300;
    pid_t enfants[2];
    for (int c = 0; c < 2; ++c) {
        enfants[c] = fork();
        ASSERT_GE(enfants[c], 0);
        if (enfants[c] == 0) {
            bool ok = true;
            // The write stands before && so that one failure is remembered without stopping the
            // later writes.
            for (int i = 0; i < kParCopie; ++i)
                ok = EcrireJournalSuppression(QStringLiteral("copie %1 bloc %2\r\n").arg(c).arg(i) + bloc) && ok;
            // _exit() ends the child without running the parent's exit handlers or going on with
            // the test program.
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t p : enfants) {
        int status = 0;
        // Both children must have ended before the file is read.
        waitpid(p, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Every block is whole: its marker line is followed by the exact block.
    const QByteArray tout = journal();
    const QByteArray corps = cp1252(bloc) + "\r\n";
    int blocs = 0;
    qsizetype taille = 0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kParCopie; ++i) {
            // The marker ends with \r\n, so "bloc 1" is not mistaken for the start of "bloc 10".
            const QByteArray marque = QStringLiteral("copie %1 bloc %2\r\n").arg(c).arg(i).toLatin1();
            blocs += tout.contains(marque + corps);
            taille += marque.size() + corps.size();
        }
    EXPECT_EQ(blocs, 2 * kParCopie);
    // 600 whole blocks and a file exactly as long as their sum leave no room for a stray or
    // repeated piece.
    EXPECT_EQ(tout.size(), taille) << "nothing else was written";
}
