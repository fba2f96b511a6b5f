// The candidate edit window's record and the window itself, offscreen.
#include "IntakeTestSupport.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLocale>
#include <QTest>
#include <QThread>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "candidates/card/EditionCV.h"
#include "candidates/intake/AdresseCV.h"
#include "candidates/intake/ImportFichiers.h"
#include "candidates/card/ui/FormModifCV.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/Phone.h"
#include "shell/ShellServices.h"

using namespace orv;
using test::IntakeTest;
using test::texteCV;

namespace {

// Runs the event loop for at least the given time, so timers started by a window can fire while
// the test waits. The two-millisecond sleep keeps the loop from spinning. Being a do-while, it
// handles events at least once even for zero.
void attendre(int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    } while (t.elapsed() < ms);
}

// Fixture for the tests that need a base. It takes the database, the application state and the
// query helpers from IntakeTest and adds a way to put one known candidate in the base.
class EditionTest : public IntakeTest {
protected:
    void SetUp() override
    {
        IntakeTest::SetUp();
        // Gives eighteen values, all "1", joined by seventeen semicolons.
        state().Droits = QStringList(18, QStringLiteral("1")).join(u';');
    }
    // Creates the candidate as an import would: the CV text is written to a real file and passed
    // through AnalyseCV, so the CV, company and contact rows and the word index exist as later
    // tests expect. The check inside is an EXPECT because gtest's ASSERT macros need a function
    // returning void.
    qint64 creerCandidat()
    {
        const QString t = texteCV(QStringLiteral("Anne"), QStringLiteral("MORVAN"),
                                  QStringLiteral("anne.morvan@orange.fr"), QStringLiteral("35000 Rennes"));
        ProvenanceCV fichier;
        fichier.chemin = fichier.nomInitial = ecrire(QStringLiteral("morvan.txt"), t);
        EXPECT_EQ(assistImport().AnalyseCV(t, fichier).message, statut::Cree);
        // The query has no condition, so this is the new candidate's number only while the base
        // holds no other CV. Call it once, at the start of a test.
        return compter(QStringLiteral("select Num from CV"));
    }
};

}

// Follows one record through load, edit and save, then through a save that fails partway. Town and
// e-mail live in different tables, which is what the second half relies on.
TEST_F(EditionTest, LoadEditSaveAnExistingCandidate)
{
    const qint64 num = creerCandidat();
    EditionCV e;
    ASSERT_TRUE(e.charger(db, num));
    EXPECT_EQ(e.champ(QStringLiteral("Nom")), QStringLiteral("MORVAN"));
    EXPECT_EQ(e.champ(QStringLiteral("Email")), QStringLiteral("anne.morvan@orange.fr"));
    // Section 8 is the whole original text, the one the analysis reads; sections 0 to 7 hold the
    // parts laid out from it.
    EXPECT_FALSE(e.section(8).isEmpty());

    // The pipe separates the sections in ContenuCV. Kept as typed, it would split this section in
    // two at the next load, so setSection turns it into a slash.
    e.setSection(1, QStringLiteral("Sage | Excel"));
    EXPECT_EQ(e.section(1), QStringLiteral("Sage / Excel"));
    // The mark comes first and the text is then changed, so the refusal below can only come from
    // the hand edit and not from the text being the one already analysed.
    e.marquerModifie();
    e.setSection(8, e.section(8) + QStringLiteral(" plus"));
    EXPECT_FALSE(e.reanalyser()) << "a record edited by hand is not re-analysed";

    e.setChamp(QStringLiteral("Ville"), QStringLiteral("Saint-Malo"));
    const ResultatEnregistrement r = e.enregistrer(db);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(texte(QStringLiteral("select Ville from Societes where Num = (select NumSoc from CV)")),
              QStringLiteral("Saint-Malo"));
    const QString contenu = texte(QStringLiteral("select ContenuCV from CV"));
    // Nine sections need eight pipes between them, and the stored form has one more. A typed pipe
    // let through from section 1 would make ten.
    EXPECT_EQ(contenu.count(u'|'), 9);
    EXPECT_TRUE(contenu.contains(QStringLiteral("Sage / Excel|")));
    EXPECT_TRUE(contenu.contains(kContenuModifie));

    // A failed update is reported and changes nothing.
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE Contacts"), {}, StatementForm::Native));
    e.setChamp(QStringLiteral("Ville"), QStringLiteral("Brest"));
    // The e-mail goes to the contact row, whose table is gone: the save fails.
    e.setChamp(QStringLiteral("Email"), QStringLiteral("anne@brest.bzh"));
    const ResultatEnregistrement echec = e.enregistrer(db);
    EXPECT_FALSE(echec.ok);
    // Only the opening words are compared, since this check does not depend on how the rest of the
    // message is worded.
    EXPECT_TRUE(echec.message.startsWith(QStringLiteral("Problème de mise à jour du CV")));
    // The town belongs to Societes, which still exists and could have been written. Finding
    // "Saint-Malo" shows that the failure on the contact row kept "Brest" out as well.
    EXPECT_EQ(texte(QStringLiteral("select Ville from Societes")), QStringLiteral("Saint-Malo"));
}

// Two workstations edit the same candidate: one changes the town, the other, loaded before,
// the nationality and the e-mail; each save writes only its own changes, so both stay.
TEST_F(EditionTest, TwoWorkstationsKeepEachOthersChanges)
{
    const qint64 num = creerCandidat();
    // The second workstation is a second connection to the same database file, so each record
    // reads and writes through its own connection, as two machines would.
    SqliteTarget t;
    t.path = db.filePath();
    Database autre = Database::sqlite(t);
    ASSERT_TRUE(autre.open());
    EditionCV poste1, poste2;
    ASSERT_TRUE(poste1.charger(db, num));
    // Both records must be loaded before either is saved. Loaded after the first save, poste2
    // would already hold "Saint-Malo" and the test would prove nothing.
    ASSERT_TRUE(poste2.charger(autre, num));

    poste1.setChamp(QStringLiteral("Ville"), QStringLiteral("Saint-Malo"));
    ASSERT_TRUE(poste1.enregistrer(db).ok);
    poste2.setChamp(QStringLiteral("Nationalite"), QStringLiteral("Française"));
    poste2.setChamp(QStringLiteral("Email"), QStringLiteral("anne@morvan.bzh"));
    // poste2 still holds the old town at this point. Writing all its fields back would undo
    // poste1's save, so only the fields changed since its own load may go out.
    const ResultatEnregistrement r = poste2.enregistrer(autre);
    ASSERT_TRUE(r.ok) << r.message.toStdString();

    EXPECT_EQ(texte(QStringLiteral("select Ville from Societes where Num = (select NumSoc from CV)")), QStringLiteral("Saint-Malo"));
    EXPECT_EQ(texte(QStringLiteral("select Nationalite from CV")), QStringLiteral("Française"));
    // The e-mail is one field in the window but is stored in two rows, the contact's and the
    // company's. A save has to change both, or they would disagree.
    EXPECT_EQ(texte(QStringLiteral("select Email from Contacts where Num = (select NumContact from CV)")),
              QStringLiteral("anne@morvan.bzh"));
    EXPECT_EQ(texte(QStringLiteral("select Email from Societes where Num = (select NumSoc from CV)")),
              QStringLiteral("anne@morvan.bzh"));
    autre.close();
}

// Both workstations change the town (the company row) and the nationality (the CV row): the
// second saver is asked once for both; "Non" takes the other's values, which the window then
// holds, while its other change (the birth place) is written.
TEST_F(EditionTest, TheSameFieldsChangedOnBothAreAskedAboutOnce)
{
    const qint64 num = creerCandidat();
    SqliteTarget t;
    t.path = db.filePath();
    Database autre = Database::sqlite(t);
    ASSERT_TRUE(autre.open());
    EditionCV poste1, poste2;
    ASSERT_TRUE(poste1.charger(db, num));
    ASSERT_TRUE(poste2.charger(autre, num));

    poste1.setChamp(QStringLiteral("Ville"), QStringLiteral("Saint-Malo"));
    poste1.setChamp(QStringLiteral("Nationalite"), QStringLiteral("Française"));
    ASSERT_TRUE(poste1.enregistrer(db).ok);
    poste2.setChamp(QStringLiteral("Ville"), QStringLiteral("Brest"));
    poste2.setChamp(QStringLiteral("Nationalite"), QStringLiteral("Belge"));
    poste2.setChamp(QStringLiteral("LieuNaissance"), QStringLiteral("Quimper"));
    // The recorder must be in place before the save: it answers the question with "Non" and keeps
    // its text for the checks below.
    MessageRecorder boites(ReponseNon);
    const ResultatEnregistrement r = poste2.enregistrer(autre);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Two fields collide, in two different tables, yet a single box is shown. The save therefore
    // has to gather the conflicts of all its rows before it asks.
    ASSERT_EQ(boites.shown.size(), 1);
    const QString q = boites.shown[0].texte;
    EXPECT_TRUE(q.contains(QStringLiteral("Le champ « Ville » a été modifié sur un autre poste depuis l'ouverture de la fiche")))
        << q.toStdString();
    EXPECT_TRUE(q.startsWith(QStringLiteral("Candidat « "))) << q.toStdString();
    // The question names the field by its accented label, "Nationalité", not by the column name
    // "Nationalite", and shows both towns so that the user can choose.
    EXPECT_TRUE(q.contains(QStringLiteral("« Nationalité »")) && q.contains(QStringLiteral("« Saint-Malo »"))
                && q.contains(QStringLiteral("« Brest »")));
    EXPECT_EQ(texte(QStringLiteral("select Ville from Societes where Num = (select NumSoc from CV)")), QStringLiteral("Saint-Malo"));
    EXPECT_EQ(texte(QStringLiteral("select Nationalite from CV")), QStringLiteral("Française"));
    EXPECT_EQ(texte(QStringLiteral("select LieuNaissance from CV")), QStringLiteral("Quimper"));
    // The record takes over the values kept in the base. Otherwise the window would go on showing
    // "Brest" while the base says "Saint-Malo".
    EXPECT_EQ(poste2.champ(QStringLiteral("Ville")), QStringLiteral("Saint-Malo"));
    EXPECT_EQ(poste2.champ(QStringLiteral("Nationalite")), QStringLiteral("Française"));
    autre.close();
}

// Saves a typed record once, then a second one with the same identity, first as an interactive
// user and then in the import copy. Commande decides how the refusal is told; the refusal itself
// is the same in both.
TEST_F(EditionTest, ManualEntryCreatesOnceAndRefusesItsDuplicate)
{
    state().Commande = QStringLiteral("Import");
    EditionCV e;
    e.setChamp(QStringLiteral("Nom"), QStringLiteral("DUVAL"));
    e.setChamp(QStringLiteral("Prenom"), QStringLiteral("Claire"));
    e.setChamp(QStringLiteral("CP"), QStringLiteral("69003"));
    e.setSection(0, QStringLiteral("Comptable"));
    const QString remplissage = QStringLiteral("Lorem ipsum dolor sit amet consectetur adipiscing elit sed do "
                                               "eiusmod tempor incididunt ut labore et dolore magna aliqua ");
    e.setSection(2, remplissage + QStringLiteral("santé ") + remplissage);
    // The program's own number forms are French: the sectors' shares are written "66,67" there.
    const QLocale avant;
    // The French locale covers the save alone and is put back before any check. A failing ASSERT
    // leaves the test at once, and the default locale belongs to the whole process, so later tests
    // would inherit it.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const ResultatEnregistrement r = e.enregistrer(db);
    QLocale::setDefault(avant);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(texte(QStringLiteral("select Secteur1 from CV")), QStringLiteral("SANTE"));
    // The share 66,67 is read back as a whole number with its fraction cut: 66, where rounding
    // would have given 67.
    EXPECT_EQ(compter(QStringLiteral("select Pourcent1 from CV")), 66);
    EXPECT_EQ(compter(QStringLiteral("select Pourcent2 from CV")), 33);
    EXPECT_EQ(texte(QStringLiteral("select StatutCV from CV")), QStringLiteral("Saisie manuelle"));
    EXPECT_EQ(texte(QStringLiteral("select RaisonSociale from Societes")), QStringLiteral("PARTICULIER CLAIRE DUVAL"));
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements where Detail = 'Création du CV par saisie manuelle'")), 1);
    EXPECT_TRUE(QFileInfo::exists(cheminIntegrationOrv5()));

    // This record has the same name, first name and postcode as the first but no section text.
    // Those fields alone are enough for it to be refused as a duplicate.
    EditionCV deux;
    deux.setChamp(QStringLiteral("Nom"), QStringLiteral("DUVAL"));
    deux.setChamp(QStringLiteral("Prenom"), QStringLiteral("Claire"));
    deux.setChamp(QStringLiteral("CP"), QStringLiteral("69003"));
    state().Commande.clear();  // interactive: the user is told
    const ResultatEnregistrement d = deux.enregistrer(db);
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.message, QStringLiteral("Ce candidat existe déjà dans la base"));
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 1);

    // In the import copy the assistant is told, and the window closes without a message.
    state().Commande = QStringLiteral("Import");
    // The refused record is saved again as it is: the first refusal left it usable. This time
    // masquer asks the window to close, the message stays empty and the reason goes to the
    // assistant's label.
    const ResultatEnregistrement i = deux.enregistrer(db);
    EXPECT_FALSE(i.ok);
    EXPECT_TRUE(i.masquer);
    EXPECT_TRUE(i.message.isEmpty());
    EXPECT_EQ(assistImport().Label1(), QStringLiteral("Non intégré : Doublon"));
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 1);
    state().Commande.clear();
}

// Pasting into the text box does not start the analysis at once; it waits for a pause in the
// changes. The test looks once before the pause has ended and once after, then saves what was
// found.
TEST_F(EditionTest, WindowReanalysesPastedTextAfterThePauseAndSaves)
{
    FormModifCV w;
    w.show();
    const QString t = texteCV(QStringLiteral("Paul"), QStringLiteral("LEBRUN"), QStringLiteral("paul.lebrun@free.fr"),
                              QStringLiteral("44000 Nantes"));
    w.Contenu(8)->setPlainText(t);
    // The wait has to stay shorter than the window's pause, or the check below would find the name
    // already filled in.
    attendre(400);
    EXPECT_TRUE(w.champ(QStringLiteral("Nom"))->text().isEmpty()) << "not before the pause";
    // Waits for the result rather than for a fixed time. The two waits only show that the pause
    // lasts more than 400 ms and that the analysis is done within about five further seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.champ(QStringLiteral("Nom"))->text().isEmpty(); }, 5000));
    EXPECT_EQ(w.champ(QStringLiteral("Nom"))->text(), QStringLiteral("LEBRUN"));
    EXPECT_EQ(w.champ(QStringLiteral("Email"))->text(), QStringLiteral("paul.lebrun@free.fr"));
    // Counts the filled sections from 0 to 7. Section 8 is left out because it holds the pasted
    // text itself and would count even if nothing had been laid out.
    int remplies = 0;
    for (int i = 0; i < 8; ++i)
        remplies += w.Contenu(i)->toPlainText().isEmpty() ? 0 : 1;
    EXPECT_GE(remplies, 2) << "the sections are laid out from the text";

    // Valider_Click returns true when the save succeeded, and the window is then hidden.
    ASSERT_TRUE(w.Valider_Click());
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV where Nom = 'LEBRUN'")), 1);
    EXPECT_FALSE(w.isVisible());
}

// Each click reads the candidate's stored file again with the next extraction mode. The mode, the
// button's label and the copy kept in the application state have to move together.
TEST_F(EditionTest, ReReadingTheStoredFileCyclesThroughTheExtractionModes)
{
    const qint64 num = creerCandidat();
    EditionCV e;
    ASSERT_TRUE(e.charger(db, num));
    EXPECT_TRUE(e.boutonAnalAltVisible) << "a .txt name is found by the folder search";
    state().setSetting(QStringLiteral("ModePDF"), QStringLiteral("2"));
    // Starting from -1 makes the first click land on mode 0. The next ones give 1 and 2, and the
    // fourth wraps round to 0 with the same label as the first.
    e.AnalMode = -1;
    // The text is emptied so that finding "MORVAN" after the clicks proves it was read from the
    // file and is not left over from the load.
    e.setSection(8, QString());
    QString message;
    const int attendus[] = {0, 1, 2, 0};
    const char* libelles[] = {"Ré-analyser CV (brut(2))", "Ré-analyser CV (brut)", "Ré-analyser CV (smart)",
                              "Ré-analyser CV (brut(2))"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(e.AnalAlt_Click(message)) << message.toStdString();
        EXPECT_EQ(e.AnalMode, attendus[i]);
        EXPECT_EQ(e.libelleAnalAlt, QString::fromUtf8(libelles[i]));
        EXPECT_EQ(state().fieldInt(QStringLiteral("FormModifCV.AnalMode")), attendus[i]);
    }
    EXPECT_TRUE(e.section(8).contains(QStringLiteral("MORVAN")));

    // No file of this name was written by the test. The click has to return false and give its
    // reason in message, which the earlier clicks shared.
    e.setChamp(QStringLiteral("NomFichier"), QStringLiteral("absent.pdf"));
    EXPECT_FALSE(e.AnalAlt_Click(message));
    EXPECT_EQ(message, QStringLiteral("Pas de CV original disponible"));
}

// Setting one field may change others: the postcode sets the country, the situation code its
// label, the birth date the age. No base is needed, so this is a plain TEST without the fixture.
TEST(EditionChamps, FieldReactions)
{
    EditionCV e;
    struct Cas { const char* cp; const char* paysAvant; const char* paysApres; };
    // A five-digit postcode above 10000 is French; 01000-09999 and longer codes say nothing.
    const Cas cas[] = {{"75011", "", "FR"}, {"01000", "BE", "BE"}, {"10000", "", ""}, {"750110", "CH", "CH"},
                       {"1200", "CH", "CH"}};
    for (const Cas& c : cas) {
        // Each case starts from an empty record, so a country set by the case before cannot pass
        // for a result of this one.
        e.vider();
        // The country goes in before the postcode, because setting the postcode is what may
        // replace it. "75011" turns an empty country into FR, while "10000" is not above the limit
        // and leaves it empty.
        e.setChamp(QStringLiteral("CPays"), QString::fromLatin1(c.paysAvant));
        e.setChamp(QStringLiteral("CP"), QString::fromLatin1(c.cp));
        EXPECT_EQ(e.champ(QStringLiteral("CPays")), QString::fromLatin1(c.paysApres)) << c.cp;
    }
    e.setChamp(QStringLiteral("CPays"), QStringLiteral("ch"));
    EXPECT_EQ(e.champ(QStringLiteral("CPays")), QStringLiteral("CH"));

    // The code is put in capitals before its label is looked up, so "m" gives "M" and "Marié(e)".
    e.setChamp(QStringLiteral("Situation"), QStringLiteral("m"));
    EXPECT_EQ(e.champ(QStringLiteral("Situation")), QStringLiteral("M"));
    EXPECT_EQ(e.champ(QStringLiteral("LSituation")), QStringLiteral("Marié(e)"));
    e.setChamp(QStringLiteral("Situation"), QStringLiteral("X"));
    EXPECT_EQ(e.champ(QStringLiteral("LSituation")), QStringLiteral("Marié(e)")) << "unknown code keeps the label";

    // The age is the years completed: forty on the birthday, thirty-nine the day before (a
    // count of 365-day years would say forty some days early).
    const QDate naissance = Clock::today().addYears(-40);
    // Born forty years ago tomorrow, so still 39. Forty years usually hold ten leap days, 14,610
    // days against 14,600 for 365-day years, so a plain division by 365 would already say 40 here.
    e.setChamp(QStringLiteral("DateNaissance"), naissance.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(e.champ(QStringLiteral("Age")), QStringLiteral("39"));
    e.setChamp(QStringLiteral("DateNaissance"), naissance.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(e.champ(QStringLiteral("Age")), QStringLiteral("40"));
    // This relies on the step just before, which left the age at 40. A text that is not a date
    // must neither clear the age nor change it.
    e.setChamp(QStringLiteral("DateNaissance"), QStringLiteral("n/c"));
    EXPECT_EQ(e.champ(QStringLiteral("Age")), QStringLiteral("40")) << "a refused date leaves the age";
}

// One input covers the layout rules together. The blank lines at the start go, the second "Aaaa
// bbb" goes as a repeat once its spaces are trimmed, the two blank lines before "Bbbb ccc" become
// one, and the text ends with a line break.
TEST(EditionChamps, LayoutOfTheOriginalText)
{
    EXPECT_EQ(EditionCV::disposerTexteOriginal(QStringLiteral("\r\n\r\nAaaa bbb\r\n  Aaaa bbb \r\n\r\n\r\nBbbb ccc")),
              QStringLiteral("Aaaa bbb\r\n\r\nBbbb ccc\r\n"));
}

// Loads a full candidate, then a nearly empty one into the same record. The second load must clear
// what the first one left, even where there is no row to read a value from.
TEST_F(EditionTest, LoadShowsIndicatorsAnalysisResultAndKeepsNoTraceOfThePreviousCandidate)
{
    const qint64 num = creerCandidat();
    // The text splits at its pipes: section 0 is "x", 1 is "ab", 2 is "Expérience longue", 3 is
    // "Formation", 5 is "Objectifs", 4, 6 and 7 are empty, and 8 is the whole CV. The checks below
    // use these positions, so a pipe added or removed shifts them all.
    db.execute(QStringLiteral("update CV set ContenuCV = ?, Fonction = 'Comptable' where Num = ?"),
               {QStringLiteral("x|ab|Expérience longue|Formation||Objectifs|||") + texteCV(QStringLiteral("Anne"),
                   QStringLiteral("MORVAN"), QStringLiteral("anne.morvan@orange.fr"), QStringLiteral("35000 Rennes")),
                num});
    db.execute(QStringLiteral("update Societes set Telephone = '0612345678', Adresse2 = 'Bât. B'"));
    EditionCV e;
    ASSERT_TRUE(e.charger(db, num));
    EXPECT_EQ(e.section(0), QStringLiteral("Comptable")) << "the title box shows the row's job title";
    EXPECT_EQ(e.indicateur(0), Indicateur::Valider);
    EXPECT_EQ(e.indicateur(1), Indicateur::Point) << "2 characters count as empty; skills are optional";
    EXPECT_EQ(e.indicateur(2), Indicateur::Valider);
    EXPECT_EQ(e.indicateur(4), Indicateur::Point);
    EXPECT_EQ(e.indicateur(6), Indicateur::Point);
    EXPECT_EQ(e.champ(QStringLiteral("TypeDoc")), QStringLiteral("CV"));
    EXPECT_FALSE(e.champ(QStringLiteral("NbCar")).isEmpty());
    EXPECT_EQ(e.champ(QStringLiteral("Telephone")), FormaterTelephone(QStringLiteral("0612345678"), 0))
        << "the company row's number stays in the box it is saved from, mobile or not";
    // A loaded text counts as already analysed, and loading is not a change. Otherwise opening a
    // candidate would be enough to start an analysis or to bring up the question on closing.
    EXPECT_FALSE(e.texteDiffere(e.section(8)));
    EXPECT_FALSE(e.modifie);

    // A candidate without a company row: nothing of the first one stays.
    db.execute(QStringLiteral("insert into CV (NumSoc, NumContact, Nom, ContenuCV) values (999999, 0, 'VIDE', null)"));
    // No company has the number 999999 and the text is null, yet the load succeeds. A missing
    // company row gives empty fields, not a failure.
    EXPECT_TRUE(e.charger(db, compter(QStringLiteral("select max(Num) from CV"))));
    for (const char* c : {"Adresse1", "Adresse2", "Ville", "Email", "Telephone", "Mobile"})
        EXPECT_TRUE(e.champ(QString::fromLatin1(c)).isEmpty()) << c;
    // Starts at 1 because section 0 is filled from the row's job title and not from the stored
    // text.
    for (int i = 1; i < 9; ++i)
        EXPECT_TRUE(e.section(i).isEmpty()) << i;
}

// The boxes show numbers in a formatted form while the base keeps them as they were entered. A
// save must write a number only if its box was changed, and must not move a mobile number to the
// mobile box by its look.
TEST_F(EditionTest, PhonesStayInTheBoxTheyWereTypedInAndAnUntouchedSaveKeepsThemAsStored)
{
    const qint64 num = creerCandidat();
    const qint64 numContact = compter(QStringLiteral("select NumContact from CV where Num = ?"), {num});
    struct Cas {
        const char* nom;
        const char* telephone;  // Societes.Telephone (and the contact's line)
        const char* mobile;     // Contacts.Mobile
    };
    const Cas cas[] = {
        {"mobile typed as the line, landline typed as the mobile", "0612345678", "0145454545"},
        {"both in their own box, written without blanks", "0145454545", "0712345678"},
        {"both mobiles, international form", "+33(0)612345678", "+33712345678"},
        {"only a mobile, in the line box", "06 12 34 56 78", ""},
    };
    // Joins the three stored numbers, the company's line, the contact's mobile and the contact's
    // line, into one text, so a single comparison before and after the save covers them all.
    auto lignes = [&] {
        return texte(QStringLiteral("select Telephone from Societes where Num = (select NumSoc from CV where Num = ?)"),
                     {num})
            + u'|' + texte(QStringLiteral("select Mobile from Contacts where Num = ?"), {numContact}) + u'|'
            + texte(QStringLiteral("select Telephone from Contacts where Num = ?"), {numContact});
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString tel = QString::fromLatin1(c.telephone);
        const QString mob = QString::fromLatin1(c.mobile);
        ASSERT_TRUE(db.execute(QStringLiteral("update Societes set Telephone = ? where Num = (select NumSoc from CV "
                                              "where Num = ?)"),
                               {tel, num}));
        ASSERT_TRUE(db.execute(QStringLiteral("update Contacts set Mobile = ?, Telephone = ? where Num = ?"),
                               {mob, tel, numContact}));
        // Read back from the base after the case is set up, so the comparison is between stored
        // values and not with the formatted text shown in the boxes.
        const QString avant = lignes();

        EditionCV e;
        ASSERT_TRUE(e.charger(db, num));
        // Zero is passed for both boxes, and each shows its own column's number, even in the first
        // case, where a mobile number is in the line box.
        EXPECT_EQ(e.champ(QStringLiteral("Telephone")), FormaterTelephone(tel, 0));
        EXPECT_EQ(e.champ(QStringLiteral("Mobile")), FormaterTelephone(mob, 0));
        const ResultatEnregistrement r = e.enregistrer(db);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(lignes(), avant) << "saving an untouched record changes no number";

        // A number typed again is saved as typed, the other one as it was stored.
        EditionCV f;
        ASSERT_TRUE(f.charger(db, num));
        // Only the mobile is typed again. It has to be stored with its blanks as typed, while the
        // line keeps its stored form, such as "+33(0)612345678" in the third case.
        f.setChamp(QStringLiteral("Mobile"), QStringLiteral("02 99 00 11 22"));
        ASSERT_TRUE(f.enregistrer(db).ok);
        EXPECT_EQ(texte(QStringLiteral("select Mobile from Contacts where Num = ?"), {numContact}),
                  QStringLiteral("02 99 00 11 22"));
        EXPECT_EQ(texte(QStringLiteral("select Telephone from Societes where Num = (select NumSoc from CV where "
                                       "Num = ?)"),
                        {num}),
                  tel);
    }
}

// "Mettre à jour à partir d'un CV" puts a newer CV's text in the window: its address is taken
// whole, never its postcode and town beside the street the record held ("12 Rue Des Lilas,
// 35000 RENNES" for a candidate who moved to Lyon). The same address leaves each part to its
// field's rule; an address the user typed stays whole.
TEST_F(EditionTest, ReanalysisTakesTheAddressOfOneCvWhole)
{
    using Adresse = std::array<const char*, 4>;  // Adresse1, Adresse2, CP, Ville
    // The second line, "Bât B", shows which rule applied. It is emptied when the new CV brings
    // another address and kept when the address is the same, a comparison that ignores capitals.
    const Adresse lilas{"12 Rue Des Lilas", "Bât B", "35000", "RENNES"};
    const struct {
        const char* cas;
        Adresse fiche;
        const char* rue;  // in the newer CV ("" none)
        const char* cpVille;
        bool saisie;  // the street typed in the window first
        Adresse attendue;
    } cas[] = {
        {"another street and town", lilas, "5 avenue Jean Moulin", "69007 Lyon", false, {"5 avenue Jean Moulin", "", "69007", "LYON"}},
        {"a town without its street", lilas, "", "69007 Lyon", false, {"", "", "69007", "LYON"}},
        {"another street, same town", lilas, "3 rue de Nantes", "35000 Rennes", false, {"3 rue de Nantes", "", "35000", "RENNES"}},
        // The same street: the field takes it as the CV writes it.
        {"the same address", lilas, "12 rue des Lilas", "35000 Rennes", false, {"12 rue des Lilas", "Bât B", "35000", "RENNES"}},
        {"a record without address", {"", "", "", ""}, "5 avenue Jean Moulin", "69007 Lyon", false, {"5 avenue Jean Moulin", "", "69007", "LYON"}},
        {"typed by the user", lilas, "5 avenue Jean Moulin", "69007 Lyon", true, lilas},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        EditionCV e;
        // The arrays follow the order of kColonnesAdresse: street, second line, postcode, town. A
        // change of order there would put the values of every case in the wrong fields.
        for (size_t k = 0; k < 4; ++k)
            e.setChamp(kColonnesAdresse[k], QString::fromUtf8(c.fiche[k]));
        // Setting a field does not count as typing; noterSaisie says that the user did it. Only
        // the street is noted, yet the last case expects all four parts to stay, because an
        // address is kept or replaced as a whole.
        if (c.saisie)
            e.noterSaisie(QStringLiteral("Adresse1"));
        e.setSection(8, texteCV(QStringLiteral("Anne"), QStringLiteral("MORVAN"), QStringLiteral("anne.morvan@orange.fr"),
                                QString::fromUtf8(c.cpVille), QStringLiteral("Comptable"), QString::fromUtf8(c.rue)));
        ASSERT_TRUE(e.reanalyser(c.saisie));
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(e.champ(kColonnesAdresse[k]), QString::fromUtf8(c.attendue[k])) << kColonnesAdresse[k].toStdString();
    }
}

// Checks what an analysis may replace in a record already filled in, then the two separate flags:
// estModifie, which locks the text against analysis, and modifie, which says there is something to
// save.
TEST_F(EditionTest, ReanalysisFillsOnlyWhatThePartsAllow)
{
    EditionCV e;
    // The old name contains the analysed "LEBRUN" and gives way to it. "Jean" and "Paul" have
    // nothing in common, so the first name in the record stays.
    e.setChamp(QStringLiteral("Nom"), QStringLiteral("LEBRUN-DUVAL"));
    e.setChamp(QStringLiteral("Prenom"), QStringLiteral("Jean"));
    e.setChamp(QStringLiteral("Email"), QStringLiteral("ancien@exemple.fr"));
    e.setChamp(QStringLiteral("OrigineCV"), QString());
    e.setSection(8, texteCV(QStringLiteral("Paul"), QStringLiteral("LEBRUN"), QStringLiteral("paul.lebrun@free.fr"),
                            QStringLiteral("44000 Nantes")));
    ASSERT_TRUE(e.reanalyser());
    EXPECT_EQ(e.champ(QStringLiteral("Nom")), QStringLiteral("LEBRUN")) << "a name containing the analysed one takes it";
    EXPECT_EQ(e.champ(QStringLiteral("Prenom")), QStringLiteral("Jean")) << "another first name is kept";
    EXPECT_EQ(e.champ(QStringLiteral("Email")), QStringLiteral("paul.lebrun@free.fr"));
    EXPECT_EQ(e.champ(QStringLiteral("CP")), QStringLiteral("44000"));
    EXPECT_EQ(e.champ(QStringLiteral("CPays")), QStringLiteral("FR"));
    EXPECT_TRUE(e.champ(QStringLiteral("OrigineCV")).startsWith(QStringLiteral("Copier/Coller")));
    EXPECT_FALSE(e.reanalyser()) << "the same text is not analysed twice";

    // A hand edit locks the text; unlocking keeps the line break and asks before closing.
    e.marquerModifie();
    // The text changes after the lock is set, so this refusal comes from the lock and not from the
    // rule that the same text is not analysed twice.
    e.setSection(8, e.section(8) + QStringLiteral("\r\nAjout"));
    EXPECT_FALSE(e.reanalyser());
    // Unlocking removes the hand-edit mark but leaves modifie set: the text may be analysed again,
    // and the record still has changes that were not saved.
    e.deverrouiller();
    EXPECT_FALSE(e.estModifie());
    EXPECT_TRUE(e.section(7).endsWith(QStringLiteral("\r\n")));
    EXPECT_TRUE(e.modifie);
    state().Commande.clear();
    // The same unsaved change leads to a question for an interactive user and to none in the
    // import copy.
    EXPECT_TRUE(e.demanderAvantFermeture());
    state().Commande = QStringLiteral("Import");
    EXPECT_FALSE(e.demanderAvantFermeture());
    state().Commande.clear();

    EditionCV p;
    p.coller(QString());
    EXPECT_TRUE(p.modifie) << "an empty clipboard still counts as a change";
    // A second paste is added after the first and does not replace it, so a CV copied in several
    // pieces keeps its order.
    p.coller(QStringLiteral("Premier"));
    p.coller(QStringLiteral("Second"));
    EXPECT_TRUE(p.section(8).indexOf(QStringLiteral("Premier")) < p.section(8).indexOf(QStringLiteral("Second")));
}

TEST_F(EditionTest, WindowOnACandidatePastesReanalysesAfterThePauseSavesAndRefreshesTheList)
{
    const qint64 num = creerCandidat();
    QStringList messages;
    // The handler stands in for the message box, noting each text and answering "Non". It refers
    // to a local list, so the former handler has to be put back before the test ends.
    const MessageHandler avant = setMessageHandler([&](const QString& t, int) {
        messages << t;
        return 7;  // "Non"
    });
    int rafraichissements = 0;
    // Counts how often the window asks the shell to refresh its candidate list. The callback
    // refers to a local counter and is therefore removed at the end.
    shellServices().rafraichirCandidats = [&](const QString&) { ++rafraichissements; };

    FormModifCV w;
    w.show();
    ASSERT_TRUE(w.ouvrir(num));
    EXPECT_EQ(w.champ(QStringLiteral("Nom"))->text(), QStringLiteral("MORVAN"));
    EXPECT_FALSE(w.etiquette(QStringLiteral("NbCar"))->text().isEmpty());
    EXPECT_EQ(w.imageIndicateur(2), QStringLiteral("ImageValider"));
    // Leaves time for a prompt that would come up late; checking right after the load could miss
    // it.
    attendre(300);
    EXPECT_FALSE(w.invitationCollage()->isVisible()) << "a loaded candidate needs no paste prompt";
    // The character count is the sign that an analysis has run. The name cannot serve here, since
    // the pasted lines hold none and "MORVAN" is expected to stay.
    const QString nbCar = w.etiquette(QStringLiteral("NbCar"))->text();

    QGuiApplication::clipboard()->setText(QStringLiteral("Permis B, véhicule personnel\r\nSoudure TIG et MIG"));
    w.Label3_Click();
    EXPECT_TRUE(w.Contenu(8)->toPlainText().contains(QStringLiteral("Soudure TIG")));
    attendre(500);
    EXPECT_EQ(w.etiquette(QStringLiteral("NbCar"))->text(), nbCar) << "not analysed before the pause";
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.etiquette(QStringLiteral("NbCar"))->text() != nbCar; }, 5000));
    EXPECT_EQ(w.champ(QStringLiteral("Nom"))->text(), QStringLiteral("MORVAN"));

    w.champ(QStringLiteral("Situation"))->setText(QStringLiteral("p"));
    EXPECT_EQ(w.champ(QStringLiteral("Situation"))->text(), QStringLiteral("P"));
    EXPECT_EQ(w.etiquette(QStringLiteral("LSituation"))->text(), QStringLiteral("Pacsé(e)"));

    ASSERT_TRUE(w.Valider_Click());
    // Still one CV: saving an opened candidate updates its row and does not create a second one.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 1);
    Recordset rs = db.openRecordset(QStringLiteral("select ContenuCV, Situation from CV where Num = ?"), {num}, ReadOnly);
    ASSERT_TRUE(rs.isOpen() && !rs.Eof());
    EXPECT_TRUE(rs.text(QStringLiteral("ContenuCV")).contains(QStringLiteral("Soudure TIG")));
    EXPECT_EQ(rs.text(QStringLiteral("Situation")), QStringLiteral("P"));
    rs.Close();
    EXPECT_EQ(rafraichissements, 1);
    EXPECT_FALSE(w.isVisible());

    // The paste counts as a change: closing without saving asks first.
    FormModifCV autre;
    autre.show();
    ASSERT_TRUE(autre.ouvrir(num));
    // The clipboard still holds the text set earlier, so this paste changes the second window
    // without any typing.
    autre.Label3_Click();
    messages.clear();
    autre.Annuler_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Des modifications ont été apportées")));
    // "Non" refuses the save, not the closing: the window goes away after a single question.
    EXPECT_FALSE(autre.isVisible());

    shellServices().rafraichirCandidats = nullptr;
    setMessageHandler(avant);
}

// Saving a record whose file name has changed rewords the recent update notices of the same
// company and adds an event naming the new file.
TEST_F(EditionTest, SavingANewerFileRewordsOnlyTheRecentNotices)
{
    const qint64 num = creerCandidat();
    const qint64 numSoc = compter(QStringLiteral("select NumSoc from CV"));
    const QDateTime jour(Clock::today(), QTime(0, 0));
    struct Notice { int age; const char* detail; const char* attendu; };
    // The four cases are a recent notice of the first wording, the same wording six days old and
    // left alone, a recent notice of the second wording, and one holding both, where only the
    // first phrase changes.
    const Notice notices[] = {
        {1, "Mise à jour candidat par analyse CV x", "Mise à jour candidat, par analyse CV x"},
        {6, "Mise à jour candidat par analyse CV y", "Mise à jour candidat par analyse CV y"},
        {0, "Mise à jour disponible, CV z", "Mise à jour disponible; CV z"},
        {2, "Mise à jour candidat par analyse CV / Mise à jour disponible, CV",
         "Mise à jour candidat, par analyse CV / Mise à jour disponible, CV"}};
    // DateEvenement is today for every notice and only DateCreationEvt moves back, so the age has
    // to be counted from the creation date. Ages 0 to 2 are reworded and 6 is not; the exact limit
    // between them is not tested.
    for (const Notice& n : notices)
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, "
                                              "Utilisateur, Detail) values (?, ?, ?, 'Systeme', ?)"),
                               {numSoc, jour, jour.addDays(-n.age), QString::fromUtf8(n.detail)}));
    EditionCV e;
    ASSERT_TRUE(e.charger(db, num));
    // The record must already have a file name, so that the next line replaces one file by another
    // and does not merely fill an empty field.
    ASSERT_FALSE(e.champ(QStringLiteral("NomFichier")).isEmpty());
    e.setChamp(QStringLiteral("NomFichier"), QStringLiteral("morvan-2025.pdf"));
    ASSERT_TRUE(e.enregistrer(db).ok);
    for (const Notice& n : notices)
        EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements where Detail = '%1'")
                              .arg(QString::fromUtf8(n.attendu))), 1) << n.detail;
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements where Detail = "
                                     "'Mise à jour du CV à partir de morvan-2025.pdf'")), 1);
}

namespace {

// Whether the word index lists the CV under the word (in its stored form).
bool indexeSous(Database& db, const char* mot, qint64 num)
{
    Recordset rs = db.openRecordset(QStringLiteral("select NumCV from Lexique where Mot = ?"), {QString::fromLatin1(mot)},
                                    ReadOnly);
    // NumCV holds a list of numbers separated by blanks, and a word may have several rows. Each
    // list is split before the search so that candidate 1 is not found inside 12. A query that
    // fails to open counts as not found.
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
        if (rs.text(0).split(u' ', Qt::SkipEmptyParts).contains(QString::number(num)))
            return true;
    return false;
}

// A copy of the program that saves the edit window's record on a connection of its own and is
// killed between the rows and their words, the moment a kill left a candidate no keyword
// search found. Returns the child's exit status.
int sauverTue(const QString& base, const std::function<void(EditionCV&, Database&)>& preparer)
{
    // The child opens a connection of its own because an SQLite connection must not be carried
    // across a fork. It leaves through _exit, which runs no destructors and no exit handlers, so
    // nothing is closed or written out in good order, as in a real kill.
    const pid_t pid = ::fork();
    if (pid == 0) {
        SqliteTarget t;
        t.path = base;
        Database autre = Database::sqlite(t);
        if (!autre.open())
            ::_exit(3);
        EditionCV e;
        preparer(e, autre);
        // The hook ends the child at the point between rows and words. It is set after the fork
        // and so exists only in the child; later saves in the test process run to their end.
        EditionCV::setAvantIndexation([] { ::_exit(9); });
        e.enregistrer(autre);
        ::_exit(0);
    }
    int fin = 0;
    // The result is 9 when the hook was reached, 0 when the save ended without reaching it and 3
    // when the base did not open. A failed fork or wait, or a child ended by a signal, gives -1.
    if (pid < 0 || ::waitpid(pid, &fin, 0) != pid || !WIFEXITED(fin))
        return -1;
    return WEXITSTATUS(fin);
}

}

// The edit window's save keeps a candidate's words with its rows: killed between the two, the
// base holds the candidate as it was, found by the words it had, or nothing of a new one.
TEST_F(EditionTest, ASaveKilledBeforeItsWordsLeavesTheCandidateFoundAsItWas)
{
    const qint64 num = creerCandidat();
    // A precondition: the word must be in the index before the kill, or finding it afterwards
    // would say nothing.
    ASSERT_TRUE(indexeSous(db, "COMPTABLE", num));
    const QString contenu = texte(QStringLiteral("select ContenuCV from CV where Num = ?"), {num});
    // The base is a parameter because the same edit is made twice, by the child on its own
    // connection and later by the test on db.
    auto ajouterApiculture = [num](EditionCV& e, Database& base) {
        e.charger(base, num);
        e.setSection(1, e.section(1) + QStringLiteral(" Apiculture"));
    };
    ASSERT_EQ(sauverTue(db.filePath(), ajouterApiculture), 9) << "the save never reached its words";
    // Read through the test's own connection, after the child has ended with its rows written but
    // its save unfinished. The old text shows that those rows were not kept.
    EXPECT_EQ(texte(QStringLiteral("select ContenuCV from CV where Num = ?"), {num}), contenu);
    EXPECT_TRUE(indexeSous(db, "COMPTABLE", num)) << "the candidate is still found by its words";
    EXPECT_FALSE(indexeSous(db, "APICULTURE", num));

    // Saved whole, the new text and its words go in together.
    EditionCV e;
    ajouterApiculture(e, db);
    ASSERT_TRUE(e.enregistrer(db).ok);
    EXPECT_TRUE(texte(QStringLiteral("select ContenuCV from CV where Num = ?"), {num}).contains(QStringLiteral("Apiculture")));
    EXPECT_TRUE(indexeSous(db, "APICULTURE", num));
    EXPECT_TRUE(indexeSous(db, "COMPTABLE", num));

    // A candidate typed by hand and killed before its words: nothing of it is kept.
    auto saisie = [](EditionCV& n, Database&) {
        n.setChamp(QStringLiteral("Nom"), QStringLiteral("DUVAL"));
        n.setChamp(QStringLiteral("Prenom"), QStringLiteral("Claire"));
        n.setSection(1, QStringLiteral("Apiculture, soudure TIG"));
    };
    ASSERT_EQ(sauverTue(db.filePath(), saisie), 9);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV where Nom = 'DUVAL'")), 0);
    // The company row is checked as well as the CV, since a manual entry creates both and half of
    // it could be left behind.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes where RaisonSociale like '%DUVAL%'")), 0);
    EditionCV n;
    saisie(n, db);
    ASSERT_TRUE(n.enregistrer(db).ok);
    // The creation puts the new candidate's number in the record's Num field, so it can be read
    // there without a query.
    EXPECT_TRUE(indexeSous(db, "APICULTURE", n.champ(QStringLiteral("Num")).toLongLong()));
}

// Words the base refuses (a full disk on the index) fail the whole save: the rows stay as they
// were and the user is told why.
TEST_F(EditionTest, WordsTheBaseRefusesFailTheWholeSave)
{
    const qint64 num = creerCandidat();
    const QString ville = texte(QStringLiteral("select Ville from Societes where Num = (select NumSoc from CV)"));
    // The trigger is set after the candidate is created, since the import fills the same index. It
    // refuses inserts only, so the edit below adds a word, "Apiculture", that needs a new entry.
    ASSERT_TRUE(db.execute(QStringLiteral("create trigger plein before insert on Lexique begin "
                                          "select raise(abort, 'database or disk is full'); end"),
                           {}, StatementForm::Native));
    EditionCV e;
    ASSERT_TRUE(e.charger(db, num));
    // The town and the text belong to two tables, and both are changed so that the checks can show
    // neither was written once the words failed.
    e.setChamp(QStringLiteral("Ville"), QStringLiteral("Saint-Malo"));
    e.setSection(1, e.section(1) + QStringLiteral(" Apiculture"));
    const ResultatEnregistrement r = e.enregistrer(db);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Problème de mise à jour du CV : "))) << r.message.toStdString();
    EXPECT_EQ(texte(QStringLiteral("select Ville from Societes where Num = (select NumSoc from CV)")), ville);
    EXPECT_FALSE(texte(QStringLiteral("select ContenuCV from CV")).contains(QStringLiteral("Apiculture")));
}

// A pasted CV the base refuses to create: the window is told the analysis's own words with the
// base's error, and the error log holds the analysis's line once, whoever called it.
TEST_F(EditionTest, ACreationTheBaseRefusesIsToldByTheWindowAndLoggedOnceByTheAnalysis)
{
    // Refusing the contact row stops the creation partway. The count of CV rows at the end shows
    // that nothing of the candidate is left.
    ASSERT_TRUE(db.execute(QStringLiteral("create trigger refus before insert on Contacts begin "
                                          "select raise(abort, 'refus'); end"),
                           {}, StatementForm::Native));
    EditionCV e;
    e.setChamp(QStringLiteral("Nom"), QStringLiteral("MORVAN"));
    e.setChamp(QStringLiteral("Prenom"), QStringLiteral("Anne"));
    e.setChamp(QStringLiteral("CP"), QStringLiteral("35000"));
    e.setSection(8, texteCV(QStringLiteral("Anne"), QStringLiteral("MORVAN"), QStringLiteral("anne.morvan@orange.fr"),
                            QStringLiteral("35000 Rennes")));
    const QString journal = errorLogPath(Clock::today());
    // The day's log may already hold lines from earlier work, so its size is noted first and only
    // the bytes added by this save are examined.
    const qsizetype avant = test::readAll(journal).size();
    const ResultatEnregistrement r = e.enregistrer(db);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Problème de création du CV : Erreur Intégration"));
    EXPECT_FALSE(r.errorText.isEmpty()) << "the base's error reaches the window's result";
    // The error text and the label travel separately in the result. The text is for the user; an
    // empty label goes with an error already logged, so it is not written a second time.
    EXPECT_TRUE(r.label.isEmpty()) << "the analysis logged it already";
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 0);
    const QByteArray ajoute = test::readAll(journal).mid(avant);
    EXPECT_EQ(ajoute.count("Error in AnalyseCV.Creation"), 1) << ajoute.toStdString();
    // The wider count includes the line just checked, so a total of one means the save logged no
    // other error under another name.
    EXPECT_EQ(ajoute.count("Error in "), 1) << ajoute.toStdString();
}
