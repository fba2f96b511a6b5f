// The integration engine: a CV text becomes a candidate, or updates one, or is set aside.
#include "IntakeTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include "candidates/intake/AssistImport.h"
#include "platform/Paths.h"

using namespace orv;
using test::IntakeTest;
using test::texteCV;

namespace {

// Where a refused text's file is copied. The caller puts the prefix in the name: "(ILL)" for an
// unreadable text, "(NCV)" for one that is neither CV nor letter.
QString illisibles(const QString& nom)
{
    return QDir(platform::privateTempFolder()).filePath(QStringLiteral("Illisibles/") + nom);
}

class AnalyseTest : public IntakeTest {
protected:
    // The text is handed over directly and the path serves as its provenance, so a test can pair a
    // file with a text that differs from its bytes. IntegrerCV, used in other tests, takes the
    // file alone.
    QString analyser(const QString& chemin, const QString& texteLu)
    {
        return assistImport().AnalyseCV(texteLu, ProvenanceCV::fichier(chemin)).message;
    }
};

}

TEST_F(AnalyseTest, RejectedTextsAreCopiedAsideAndWriteNothing)
{
    // Five characters are too few to be read as a CV, whatever they say.
    const QString court = ecrire(QStringLiteral("court.txt"), QStringLiteral("abcde"));
    EXPECT_EQ(analyser(court, QStringLiteral("abcde")), statut::Illisible);
    EXPECT_TRUE(QFileInfo::exists(illisibles(QStringLiteral("(ILL)court.txt"))));
    EXPECT_TRUE(QFileInfo::exists(court)) << "the source stays where it was";

    // Long enough and made of real words, so it gets past the unreadable check and is refused for
    // its subject.
    const QString recette = QStringLiteral("Recette du gâteau au chocolat : faire fondre le beurre, "
                                           "ajouter le sucre et les oeufs, cuire trente minutes.");
    const QString autre = ecrire(QStringLiteral("recette.txt"), recette);
    EXPECT_EQ(analyser(autre, recette), statut::NiCVNiLettre);
    EXPECT_TRUE(QFileInfo::exists(illisibles(QStringLiteral("(NCV)recette.txt"))));
    EXPECT_EQ(assistImport().Label1(), QStringLiteral("Ni CV ni Lettre"));

    // A text of no readable words (a PDF whose fonts map to no characters) is refused the
    // same way, from a file whose name says CV, or one named on the command line.
    const QString garbage = QStringLiteral("GS 3\r\nQ R R S S\r\n12 03 1985\r\nT U V W X\r\n06 12 34 56 78\r\n"
                                           "Z Y X W V\r\nQ R R S S\r\nB C D F G H\r\n");
    // A file name each for the two origins: with a shared one, the copy made on the first turn
    // would satisfy the check of the second.
    for (const bool commande : {false, true}) {
        SCOPED_TRACE(commande ? "command line" : "folder");
        const QString sans = ecrire(commande ? QStringLiteral("CV Durand 2.pdf") : QStringLiteral("CV Durand.pdf"), garbage);
        ProvenanceCV p = ProvenanceCV::fichier(sans);
        p.fichierCommande = commande;
        EXPECT_EQ(assistImport().AnalyseCV(garbage, p).message, statut::Illisible);
        EXPECT_TRUE(QFileInfo::exists(illisibles(QStringLiteral("(ILL)") + QFileInfo(sans).fileName())));
    }
    EXPECT_EQ(assistImport().Label1(), QStringLiteral("Contenu illisible"));
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 0);

    // A forced integration goes on even with a short or unreadable text.
    ProvenanceCV reprise;
    // With this flag three letters are no longer refused as unreadable. The provenance names no
    // file, so there is nothing to set aside either.
    reprise.rattrapage = true;
    EXPECT_NE(assistImport().AnalyseCV(QStringLiteral("abc"), reprise).message, statut::Illisible);
    // The forced analysis may have written a row of its own, so this looks for the recipe by name
    // instead of expecting an empty table.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV where Nom like 'RECETTE*'")), 0);
}

// A one-page CV made by pdfLaTeX whose sections are "Parcours", "Formation", "Informatique"
// under a one-line contact header is a CV, not a file set aside.
TEST_F(AnalyseTest, AOnePageCvInThePlainWordsOfItsTradeIsTakenIn)
{
    // The program folder is shared by the whole process. It is emptied again at the end of the
    // test, so that the tests that follow do not inherit it.
    platform::setProgramFolder(QStringLiteral(ORV_BIN_DIR));
    const QString fichier = copier(QStringLiteral("monde/cv/a07.pdf"), QStringLiteral("dubois.pdf"));
    EXPECT_EQ(assistImport().IntegrerCV(fichier).message, statut::Cree);
    EXPECT_EQ(texte(QStringLiteral("select Nom from CV")), QStringLiteral("DUBOIS"));
    EXPECT_EQ(texte(QStringLiteral("select Fonction from CV")), QStringLiteral("ASSISTANTE ADMINISTRATIVE"));
    EXPECT_EQ(texte(QStringLiteral("select NomFichier from CV")), QStringLiteral("dubois.pdf"));
    EXPECT_FALSE(QFileInfo::exists(illisibles(QStringLiteral("(NCV)dubois.pdf"))));
    platform::setProgramFolder(QString());
}

TEST_F(AnalyseTest, NewCandidateIsThreeLinkedRowsAnEventItsFolderAndItsWords)
{
    const QString fichier = copier(QStringLiteral("cv/01_assistante_paris.txt"), QStringLiteral("garnier.txt"));
    // Goes the whole way from the file: reading, analysis, rows, attachment folder, word index,
    // and then the fields of the program.
    EXPECT_EQ(assistImport().IntegrerCV(fichier).message, statut::Cree);

    ASSERT_EQ(compter(QStringLiteral("select count(*) from CV")), 1);
    // The three numbers tie the rows together: the CV points to its company and its contact, and
    // the contact points to the same company.
    const int numCV = compter(QStringLiteral("select Num from CV"));
    const int numSoc = compter(QStringLiteral("select NumSoc from CV"));
    const int numContact = compter(QStringLiteral("select NumContact from CV"));
    EXPECT_GT(numSoc, 0);
    EXPECT_GT(numContact, 0);
    EXPECT_EQ(texte(QStringLiteral("select RaisonSociale from Societes where Num = ?"), {numSoc}),
              QStringLiteral("PARTICULIER LUCIE GARNIER"));
    EXPECT_EQ(texte(QStringLiteral("select Categorie from Societes where Num = ?"), {numSoc}),
              QStringLiteral("CANDIDATS"));
    EXPECT_EQ(texte(QStringLiteral("select CP from Societes where Num = ?"), {numSoc}),
              QStringLiteral("75011"));
    EXPECT_EQ(texte(QStringLiteral("select CPays from CV")), QStringLiteral("FR"));
    EXPECT_EQ(compter(QStringLiteral("select NumSoc from Contacts where Num = ?"), {numContact}), numSoc);
    EXPECT_EQ(texte(QStringLiteral("select Email from Contacts where Num = ?"), {numContact}),
              QStringLiteral("lucie.garnier@orange.fr"));
    EXPECT_EQ(texte(QStringLiteral("select Detail from Evenements where NumSoc = ?"), {numSoc}),
              QStringLiteral("Création candidat par analyse CV (garnier.txt)"));
    EXPECT_EQ(texte(QStringLiteral("select Utilisateur from Evenements where NumSoc = ?"), {numSoc}),
              QStringLiteral("Alice Martin"));
    EXPECT_EQ(texte(QStringLiteral("select StatutCV from CV")), QStringLiteral("Brouillon"));
    EXPECT_EQ(texte(QStringLiteral("select NomFichier from CV")), QStringLiteral("garnier.txt"));
    // Eight separators mean nine sections, and the separators are there even if a section is
    // empty.
    EXPECT_EQ(texte(QStringLiteral("select ContenuCV from CV")).count(u'|'), 8);
    // The candidate's folder is named after the number of the company, not that of the CV.
    EXPECT_TRUE(QFileInfo::exists(QDir(chemin).filePath(QStringLiteral("PJ/S%1/garnier.txt").arg(numSoc))));
    // NumCV is searched as text that contains the number. That would confuse 1 with 10 or 21 in a
    // fuller base, but there is one CV here.
    EXPECT_GT(compter(QStringLiteral("select count(*) from Lexique where NumCV like ?"),
                      {QStringLiteral("*") + QString::number(numCV) + QStringLiteral("*")}),
              10);
    // IntegrerCV publishes its result in the flag and in the mail window's field. AnalyseCV called
    // directly leaves both alone, as the last test shows.
    EXPECT_TRUE(assistImport().CVCree);
    EXPECT_EQ(state().fieldText(QStringLiteral("FormMessagerie.numsocMail")), QString::number(numSoc));

    // The same file again: a duplicate, nothing new.
    EXPECT_EQ(assistImport().IntegrerCV(fichier).message, statut::DejaPresent);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 1);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes")), 1);
    EXPECT_EQ(assistImport().Label1(), QStringLiteral("Doublon"));
}

TEST_F(AnalyseTest, FailedCreationLeavesNothingBehindAndSetsTheFileAside)
{
    // The contact row cannot be written: the CV and company rows already written go too.
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE Contacts"), {}, StatementForm::Native));
    const QString fichier = copier(QStringLiteral("cv/01_assistante_paris.txt"), QStringLiteral("echec.txt"));
    // A number that must not survive: if the failure left the fields untouched, the mail field
    // checked at the end could still lead to candidate 77.
    state().setField(QStringLiteral("Principale.NumSoc"), 77);  // an earlier candidate
    const CandidatAnalyse r = assistImport().IntegrerCV(fichier);
    // An empty message is the mark of a failure, where a refusal has a status of its own;
    // errorText then carries the reason.
    EXPECT_EQ(r.message, QString());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.errorText.isEmpty()) << "the base's error goes with the result";
    EXPECT_EQ(r.numSoc, 0);
    // Contacts cannot be counted here, its table being gone; the other three must be empty.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 0);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes")), 0);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements")), 0);
    const QString miseDeCote = QDir(platform::privateTempFolder()).filePath(QStringLiteral("ErreurInt/echec.txt"));
    EXPECT_TRUE(QFileInfo::exists(miseDeCote));
    // The candidate list of a later test of this program reads that folder.
    QFile::remove(miseDeCote);
    // In an empty table the company would have had number 1, so a folder made before the failure
    // would be this one.
    EXPECT_FALSE(QFileInfo::exists(QDir(chemin).filePath(QStringLiteral("PJ/S1"))));
    // The mailbox must not file its message under the earlier candidate.
    EXPECT_EQ(state().fieldText(QStringLiteral("FormMessagerie.numsocMail")), QString());
}

// Refuses one table at a time, so the failure falls at a different point of the creation on each
// turn, with a different set of rows already written.
TEST_F(AnalyseTest, ARowOfTheCreationTheBaseRefusesTakesTheOthersWithIt)
{
    // Whichever of the new candidate's rows the base refuses, the ones written before it go too.
    const char* const tables[] = {"Societes", "Contacts", "CV", "Evenements"};
    for (const char* table : tables) {
        const QString t = QString::fromLatin1(table);
        // In SQLite, ABORT undoes the refused statement but keeps the transaction open with its
        // earlier rows. The zero counts below therefore come from the engine's own rollback and
        // not from the trigger.
        ASSERT_TRUE(db.execute(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refus'); END").arg(t),
                               {}, StatementForm::Native));
        // The file is named after the refused table, so the copy set aside on one turn cannot
        // stand in for that of another.
        const QString fichier = copier(QStringLiteral("cv/01_assistante_paris.txt"), t + QStringLiteral(".txt"));
        const CandidatAnalyse r = assistImport().IntegrerCV(fichier);
        EXPECT_FALSE(r.ok) << table;
        EXPECT_EQ(r.numSoc, 0) << table;
        for (const char* autre : {"CV", "Societes", "Contacts", "Evenements"})
            EXPECT_EQ(compter(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(autre))), 0)
                << table << " refused, " << autre << " kept a row";
        const QString miseDeCote = QDir(platform::privateTempFolder()).filePath(QStringLiteral("ErreurInt/") + t + QStringLiteral(".txt"));
        EXPECT_TRUE(QFileInfo::exists(miseDeCote)) << table;
        QFile::remove(miseDeCote);
        // The trigger goes before the next turn: its name is used again, and the former table
        // would go on refusing rows.
        ASSERT_TRUE(db.execute(QStringLiteral("DROP TRIGGER refus"), {}, StatementForm::Native));
    }
    // The base taking them again, the same file makes its candidate whole.
    const QString fichier = copier(QStringLiteral("cv/01_assistante_paris.txt"), QStringLiteral("garnier.txt"));
    EXPECT_EQ(assistImport().IntegrerCV(fichier).message, statut::Cree);
    // The subqueries give a single value because each table holds a single row; the count is 1 if
    // both links of the CV lead to them.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV where NumSoc = (select Num from Societes) and "
                                     "NumContact = (select Num from Contacts)")),
              1);
}

TEST_F(AnalyseTest, DuplicateSearchIgnoresAccentsAndCaseAndTakesNamesAsData)
{
    // The stored names hold what a careless comparison trips over: accents, a quote that would end
    // an SQL string, and "*" and "?", which are wildcards for "like" in these statements.
    struct Stocke {
        const char *nom, *prenom, *cp;
    } stockes[] = {
        {"Morél", "Hélène", "69001"}, {"O'BRIEN", "Seán", ""}, {"ST*R", "A?b", "75001"},
    };
    // NumSoc and NumContact are 0 and no contact is written, so an e-mail address can find none of
    // these rows: a match has to come from the names.
    for (const Stocke& s : stockes)
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, CP, NumSoc, NumContact) values (?, ?, ?, 0, 0)"),
                               {QString::fromUtf8(s.nom), QString::fromUtf8(s.prenom), QString::fromUtf8(s.cp)}));
    struct Cas {
        const char *nom, *prenom, *cp, *email;
        bool trouve;
    } cas[] = {
        {"MOREL", "Helene", "69001", "", true},
        {"MOREL", "Hélène", "13001", "", true},            // no e-mail: postcode ignored
        {"MOREL", "Hélène", "13001", "h.morel@x.fr", false},  // e-mail with the name: postcode counts
        {"MOREL", "Hélène", "69001", "h.morel@x.fr", true},
        {"MOREL", "Hélène", "69001", "contact@x.fr", false},  // e-mail alone decides
        {"Hélène", "Morel", "13001", "", false},           // swapped names need the postcode
        {"Hélène", "Morel", "69001", "", true},
        {"o'brien", "Sean", "", "", true},
        {"ST*R", "A?b", "75001", "", true},
        {"STAR", "Aab", "75001", "", false},               // "*" and "?" are only themselves
        {"MOREAU", "Hélène", "69001", "", false},
    };
    for (const Cas& c : cas) {
        const DoublonTrouve d = AssistImport::RechercherDoublon(db, {QString::fromUtf8(c.nom), QString::fromUtf8(c.prenom), QString::fromUtf8(c.cp), QString::fromUtf8(c.email)});
        // A failed query and an empty result are told apart: without this check, a quote that
        // broke the SQL would pass as "not found" in the rows that expect false.
        EXPECT_FALSE(d.erreur) << c.nom;
        EXPECT_EQ(d.trouve, c.trouve) << c.nom << " " << c.prenom << " " << c.cp << " " << c.email;
    }
}

TEST_F(AnalyseTest, DuplicateByEmailPrefersTheCandidateCompany)
{
    // The client comes first in the three tables, so a search that kept the first match would
    // return CV 100.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie) values (1, 'ACME', 'CLIENTS'), (2, 'PARTICULIER X', 'CANDIDATS')"), {}, StatementForm::Native));
    // The two addresses differ in case, and both have to match for the choice between the
    // companies to arise.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (Num, NumSoc, Email) values (10, 1, 'Jo@Mail.fr'), (20, 2, 'jo@mail.fr')"), {}, StatementForm::Native));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Num, Nom, NumSoc, NumContact) values (100, 'A', 1, 10), (200, 'B', 2, 20)"), {}, StatementForm::Native));
    // The surname fits neither stored CV, which leaves the address as the one way to find them.
    const DoublonTrouve d = AssistImport::RechercherDoublon(db, {QStringLiteral("DUPONT"), QString(), QString(), QStringLiteral("jo@mail.fr")});
    ASSERT_TRUE(d.trouve);
    EXPECT_EQ(d.num, 200);
}

TEST_F(AnalyseTest, NewerCvUpdatesOrIsFiledByTheSetting)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString premier = texteCV(QStringLiteral("Anne"), QStringLiteral("MORVAN"),
                                    QStringLiteral("anne.morvan@orange.fr"), QStringLiteral("35000 Rennes"));
    const QString fichier = ecrire(QStringLiteral("morvan.txt"), premier);
    ASSERT_EQ(analyser(fichier, premier), statut::Cree);
    const int numSoc = compter(QStringLiteral("select NumSoc from CV"));
    // The stored CV was written long ago.
    ASSERT_TRUE(db.execute(QStringLiteral("update CV set DateModification = ?, DateIntegration = ?"),
                           {QDateTime(QDate(2025, 1, 10), QTime(0, 0)), QDateTime(QDate(2025, 1, 10), QTime(0, 0))}));

    // Updates off: the new file is filed under a free name, an event says so.
    state().setSetting(QStringLiteral("CVMAJOK"), QStringLiteral("0"));
    const QString second = premier + QStringLiteral("Permis B, disponible immédiatement") + crlf;
    // Another folder but the same bare name: the candidate's folder already holds morvan.txt, so
    // the new file has to become morvan(1).txt.
    const QString autre = ecrire(QStringLiteral("v2/morvan.txt"), second);
    EXPECT_EQ(analyser(autre, second), statut::MajDisponible);
    EXPECT_TRUE(QFileInfo::exists(QDir(chemin).filePath(QStringLiteral("PJ/S%1/morvan(1).txt").arg(numSoc))));
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements where Detail = ?"),
                      {QStringLiteral("Mise à jour disponible, CV ajouté au PJ du candidat. Fichier : morvan(1).txt")}),
              1);
    // A newer text whose file already lies in the folder with the same bytes: nothing placed.
    EXPECT_EQ(analyser(fichier, second), statut::DejaPresent);

    // Updates on: the row takes the new sections, its names and origin stay.
    state().setSetting(QStringLiteral("CVMAJOK"), QStringLiteral("1"));
    // Same file and text as in the first attempt, with the setting as the one difference. Having
    // been filed as an attachment does not stop it from updating the row.
    EXPECT_EQ(analyser(autre, second), statut::MisAJourCV);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 1);
    EXPECT_TRUE(texte(QStringLiteral("select ContenuCV from CV")).contains(QStringLiteral("Permis B")));
    EXPECT_EQ(texte(QStringLiteral("select Nom from CV")), QStringLiteral("MORVAN"));
    // The event of an update bears the user 'Systeme', where that of a creation bears the current
    // user.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements where Detail = 'Mise à jour candidat par analyse CV' and Utilisateur = 'Systeme'")), 1);
    EXPECT_EQ(assistImport().Label1(), QStringLiteral("MAJ Effectuée"));
}

TEST_F(AnalyseTest, FailedUpdateIsReportedAsAFailure)
{
    const QString premier = texteCV(QStringLiteral("Paul"), QStringLiteral("LEBRUN"),
                                    QStringLiteral("paul.lebrun@free.fr"), QStringLiteral("44000 Nantes"));
    ASSERT_EQ(analyser(ecrire(QStringLiteral("lebrun.txt"), premier), premier), statut::Cree);
    // The stored CV is made older so that the second text takes the update path and does not stop
    // as a duplicate.
    ASSERT_TRUE(db.execute(QStringLiteral("update CV set DateModification = ?"), {QDateTime(QDate(2024, 1, 1), QTime(0, 0))}));
    // Dropped after the first analysis, which needed the table for its creation event. From here
    // the CV row can still be changed, but the event that goes with it cannot be written.
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE Evenements"), {}, StatementForm::Native));
    state().setSetting(QStringLiteral("CVMAJOK"), QStringLiteral("1"));
    const QString second = premier + QStringLiteral("Nouveau poste");
    // The empty message stands for a failure, as with a creation; an update status would hide that
    // nothing was kept.
    EXPECT_EQ(analyser(ecrire(QStringLiteral("b/lebrun.txt"), second), second), QString());
    EXPECT_FALSE(texte(QStringLiteral("select ContenuCV from CV")).contains(QStringLiteral("Nouveau poste")))
        << "the row change is rolled back with its event";
}

// What the analysis gives back is the candidate the base holds, and a text it refuses gives no
// number of the one before; where the text came from is the caller's word alone.
TEST_F(AnalyseTest, TheRecordReturnedIsTheCandidateWrittenAndTheProvenanceIsTheCallers)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString premier = texteCV(QStringLiteral("Anne"), QStringLiteral("MORVAN"),
                                    QStringLiteral("anne.morvan@orange.fr"), QStringLiteral("35000 Rennes"));
    const QString fichier = ecrire(QStringLiteral("lot7/morvan.txt"), premier);
    ProvenanceCV dossier = ProvenanceCV::fichier(fichier);
    // The source is set on the provenance and not on the assistant, whose own choice must come out
    // unchanged.
    dossier.source = SourceDossier;
    const CandidatAnalyse cree = assistImport().AnalyseCV(premier, dossier);
    ASSERT_EQ(cree.message, statut::Cree);
    EXPECT_EQ(cree.num, compter(QStringLiteral("select Num from CV")));
    EXPECT_EQ(cree.numSoc, compter(QStringLiteral("select NumSoc from CV")));
    EXPECT_EQ(cree.numContact, compter(QStringLiteral("select NumContact from CV")));
    EXPECT_EQ(cree.nom, QStringLiteral("MORVAN"));
    // The boxes as the row was written from them: the folder's status and the source's origin.
    EXPECT_EQ(cree.statutCV, texte(QStringLiteral("select StatutCV from CV")));
    EXPECT_TRUE(cree.statutCV.endsWith(QStringLiteral(" LOT7")));
    EXPECT_EQ(cree.origineCV, QStringLiteral("Local"));
    EXPECT_EQ(assistImport().SourceChoisie, SourceFichiers) << "the window's choice is not the caller's";

    // Refused texts: the status alone, no number of the candidate before.
    struct Cas {
        const char* cas;
        QString texte;
        QString statut;
    };
    const Cas refus[] = {{"too short", QStringLiteral("abcde"), statut::Illisible},
                         {"neither CV nor letter", QStringLiteral("Recette : faire fondre le beurre, ajouter le sucre et les oeufs."),
                          statut::NiCVNiLettre}};
    for (const Cas& c : refus) {
        SCOPED_TRACE(c.cas);
        const CandidatAnalyse r = assistImport().AnalyseCV(c.texte, ProvenanceCV::fichier(ecrire(QStringLiteral("x.txt"), c.texte)));
        EXPECT_EQ(r.message, c.statut);
        // The creation above left real numbers behind. Zeros show that the record starts afresh,
        // so a caller cannot attach a refused text to the previous person.
        EXPECT_EQ(r.num, 0);
        EXPECT_EQ(r.numSoc, 0);
        EXPECT_EQ(r.numContact, 0);
    }

    // An update the caller forbids leaves the row as it was whatever the setting says; the
    // found candidate's company is given, no CV row was written.
    state().setSetting(QStringLiteral("CVMAJOK"), QStringLiteral("1"));
    ASSERT_TRUE(db.execute(QStringLiteral("update CV set DateModification = ?"), {QDateTime(QDate(2025, 1, 10), QTime(0, 0))}));
    const QString second = premier + QStringLiteral("Permis B, disponible immédiatement") + crlf;
    ProvenanceCV sansMaj = ProvenanceCV::fichier(ecrire(QStringLiteral("v2/morvan.txt"), second));
    // The caller's refusal wins over CVMAJOK, set to 1 just above. The result is the same as with
    // the setting off: the update is reported as available.
    sansMaj.majAutorisee = false;
    const CandidatAnalyse r = assistImport().AnalyseCV(second, sansMaj);
    EXPECT_EQ(r.message, statut::MajDisponible);
    // numSoc tells the caller whose CV it was, while num stays 0 because no CV row was written. A
    // caller must not read that 0 as "nobody found".
    EXPECT_EQ(r.numSoc, cree.numSoc);
    EXPECT_EQ(r.num, 0);
    EXPECT_FALSE(texte(QStringLiteral("select ContenuCV from CV")).contains(QStringLiteral("Permis B")));

    // A message's text analysed after a file takes nothing of that file: its own name, and no
    // copy of the earlier CV in the new candidate's folder.
    const QString message = texteCV(QStringLiteral("Paul"), QStringLiteral("LEBRUN"),
                                    QStringLiteral("paul.lebrun@free.fr"), QStringLiteral("44000 Nantes"));
    ProvenanceCV mail;
    // The file is not created here: its path is enough, and the row takes the bare name from it.
    mail.fichierMail = QDir(sources).filePath(QStringLiteral("ContenuMail12.txt"));
    const CandidatAnalyse m = assistImport().AnalyseCV(message, mail);
    ASSERT_EQ(m.message, statut::Cree);
    EXPECT_EQ(texte(QStringLiteral("select NomFichier from CV where Num = ?"), {m.num}), QStringLiteral("ContenuMail12.txt"));
    // The previous analysis that had a file used morvan.txt; a path kept from it would have put a
    // copy in this folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(chemin).filePath(QStringLiteral("PJ/S%1/morvan.txt").arg(m.numSoc))));
}

// An analysis is a function of its text and its provenance: two back to back, each with its
// own program around it, each give their own candidate; nothing of the first (its typed
// identity, its user, its data folder) reaches the second, and the program's fields are the
// callers' to publish.
TEST_F(AnalyseTest, EachAnalysisTakesOnlyItsOwnProvenanceAndLeavesNoTrace)
{
    // A witness value: it is still expected after both analyses, and replaced once the record is
    // published.
    state().setField(QStringLiteral("Principale.NumSoc"), 77);
    const QString autreDossier = test::freshFolder(QStringLiteral("autre"));

    const QString texteA = texteCV(QStringLiteral("Anne"), QStringLiteral("MORVAN"), QStringLiteral("anne.morvan@orange.fr"),
                                   QStringLiteral("35000 Rennes"));
    ProvenanceCV a = ProvenanceCV::fichier(ecrire(QStringLiteral("morvan.txt"), texteA));
    a.source = SourceSaisieManuelle;
    // Two users with two uses: the first signs the event, the second is written on the CV row.
    a.contexte.utilisateur = QStringLiteral("Bruno Petit");
    a.contexte.utilisateurCV = QStringLiteral("Service Ouest");
    a.contexte.dossierDonnees = autreDossier;
    // Surname, first name, e-mail address and postcode, in that order. They differ from those in
    // the text so that the test can see the typed identity win: the candidate becomes LEGRAND and
    // not MORVAN.
    a.contexte.saisie = IdentiteSaisie{QStringLiteral("LEGRAND"), QStringLiteral("Marc"), QStringLiteral("marc@legrand.fr"),
                                       QStringLiteral("29200")};
    QStringList etapesA;
    // The callback writes to a local list by reference, so the list has to outlive the analysis
    // that uses it.
    a.contexte.etape = [&](const QString& e) { etapesA << e; };

    const QString texteB = texteCV(QStringLiteral("Paul"), QStringLiteral("LEBRUN"), QStringLiteral("paul.lebrun@free.fr"),
                                   QStringLiteral("44000 Nantes"));
    ProvenanceCV b = ProvenanceCV::fichier(ecrire(QStringLiteral("lebrun.txt"), texteB));
    b.contexte.utilisateur = b.contexte.utilisateurCV = QStringLiteral("Chloé Roux");
    // Progress is optional: the engine has to check for an empty callback before it calls it.
    b.contexte.etape = {};  // a caller that shows no progress

    // Both provenances are complete before the first analysis starts, and nothing is reset between
    // the two calls, so anything the first one left behind would reach the second.
    const CandidatAnalyse ra = assistImport().AnalyseCV(texteA, a);
    const CandidatAnalyse rb = assistImport().AnalyseCV(texteB, b);
    ASSERT_EQ(ra.message, statut::Cree);
    ASSERT_EQ(rb.message, statut::Cree);
    ASSERT_NE(ra.num, rb.num);

    // Holds a reference to the record, so ra and rb must outlive the table; as locals of the same
    // test they do.
    struct Attendu {
        const CandidatAnalyse& r;
        const char *nom, *prenom, *email, *utilisateurCV, *utilisateurEvt;
        QString dossier;
        const char* fichier;
    } attendus[] = {
        {ra, "LEGRAND", "Marc", "marc@legrand.fr", "Service Ouest", "Bruno Petit", autreDossier, "morvan.txt"},
        {rb, "LEBRUN", "Paul", "paul.lebrun@free.fr", "Chloé Roux", "Chloé Roux", chemin, "lebrun.txt"},
    };
    for (const Attendu& c : attendus) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(c.r.nom, QString::fromUtf8(c.nom));
        EXPECT_EQ(c.r.prenom, QString::fromUtf8(c.prenom));
        EXPECT_EQ(c.r.utilisateur, QString::fromUtf8(c.utilisateurCV));
        EXPECT_EQ(texte(QStringLiteral("select Nom from CV where Num = ?"), {c.r.num}), QString::fromUtf8(c.nom));
        EXPECT_EQ(texte(QStringLiteral("select Utilisateur from CV where Num = ?"), {c.r.num}),
                  QString::fromUtf8(c.utilisateurCV));
        EXPECT_EQ(texte(QStringLiteral("select Email from Contacts where Num = ?"), {c.r.numContact}),
                  QString::fromUtf8(c.email));
        EXPECT_EQ(texte(QStringLiteral("select Utilisateur from Evenements where NumSoc = ?"), {c.r.numSoc}),
                  QString::fromUtf8(c.utilisateurEvt));
        // The attachment goes to the data folder of its own provenance: the separate folder for
        // the first, the fixture's for the second.
        EXPECT_TRUE(QFileInfo::exists(QDir(c.dossier).filePath(QStringLiteral("PJ/S%1/%2").arg(c.r.numSoc).arg(QString::fromUtf8(c.fichier)))));
        EXPECT_TRUE(c.r.creationTentee);
        // For a creation, the numbers seen and the numbers written are the same.
        EXPECT_EQ(c.r.numSocVu, c.r.numSoc);
        EXPECT_EQ(c.r.numCVVu, c.r.num);
        EXPECT_EQ(c.r.etape, QStringLiteral("Intégration terminé"));
    }
    // The other half of the folder check: the first candidate's files must not appear in the
    // fixture's folder as well.
    EXPECT_FALSE(QFileInfo::exists(QDir(chemin).filePath(QStringLiteral("PJ/S%1").arg(ra.numSoc))));
    EXPECT_TRUE(etapesA.contains(QStringLiteral("Création CV")));
    EXPECT_EQ(etapesA.last(), QStringLiteral("Intégration terminé"));

    // The engine published nothing: the windows' fields and the assistant's label and flag are
    // as they were until a caller publishes the record.
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.NumSoc")), QStringLiteral("77"));
    EXPECT_EQ(state().fieldText(QStringLiteral("FormMessagerie.numsocMail")), QString());
    EXPECT_EQ(assistImport().Label1(), QString());
    EXPECT_FALSE(assistImport().CVCree);
    // Publishing is a separate step, done by the caller with the record it chooses. It replaces
    // the 77, fills the mail and assistant fields and raises the flag, all from rb and none from
    // ra.
    publierAnalyse(rb);
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.NumSoc")), QString::number(rb.numSoc));
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.NumCV")), QString::number(rb.num));
    EXPECT_EQ(state().fieldText(QStringLiteral("FormMessagerie.numsocMail")), QString::number(rb.numSoc));
    EXPECT_EQ(state().fieldText(QStringLiteral("FormAssistImport.Nom")), QStringLiteral("LEBRUN"));
    EXPECT_TRUE(assistImport().CVCree);
}
