// The company and contact rows of a text-file import, on both engines, through the whole run.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "import/Colonnes.h"
#include "import/Execution.h"
#include "import/LignesSocietes.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <QFile>
#include <QTemporaryDir>

#include "QtPrint.h"

using namespace orv;
using namespace orv::import;

namespace {

// Runs company and contact imports against the engine given by GetParam(). importer() writes the
// rows to a real text file and passes it to IntegrerImport; societe(), contact() and compte() then
// read the result back from the tables. The tests count whole tables, so they rely on a base that
// starts without companies or contacts.
class ImportLignesSocietes : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // The skip leaves SetUp before the null check below, so a machine without the server
        // reports a skipped test and not a failed one.
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        // A new company's DateCreation comes from this clock: NewCompanyAndItsContact expects
        // 17/12/2026.
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 30)));
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a skip or a fatal failure in SetUp, so this also
        // runs when the clock was never fixed. Without it the fixed time would last into the tests
        // that follow.
        Clock::useSystem();
        test::EngineTest::TearDown();
    }

    // Runs a text import of the lines (";" separated, a title line) with the map given.
    BilanImport importer(const QStringList& cibles, const QStringList& lignes)
    {
        // The counter goes up before use, so the first file is import1.csv and a second import in
        // the same test gets a file of its own.
        const QString chemin = dir.filePath(QStringLiteral("import%1.csv").arg(++fichiers));
        QFile f(chemin);
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function
        // returning BilanImport cannot do.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("titres\r\n").toUtf8());
        for (const QString& l : lignes)
            f.write((l + QStringLiteral("\r\n")).toUtf8());
        // Closing flushes the buffered rows to disk; the import opens the file again by its path.
        f.close();
        DefinitionImport d;
        d.fic = chemin;
        d.separateur = QStringLiteral(";");
        // Goes with the "titres" line written above, which the expected counts of written rows
        // leave out.
        d.enteteCols = QStringLiteral("Oui");
        // Here the index of the last mapped column, not their number: two targets give 1.
        d.nbCols = int(cibles.size()) - 1;
        for (int i = 0; i < cibles.size(); ++i)
            d.correspondances[size_t(i)] = cibles[i];
        // Called once the map is filled, since the definition is all it has to work from.
        CalculerColonnesCles(d);
        d.categorie = QStringLiteral("Prospects");
        // A named local, so that it lives until IntegrerImport has returned.
        MessageRecorder boites;
        return IntegrerImport(d, db, blocs);
    }

    // Reads one column of the company with the highest Num, the last one created. Both arguments
    // go into the SQL as they are, so they must be valid SQL text; "1 = 1" keeps the where clause
    // valid when there is no condition. A null column or a missing row comes back as an empty
    // string, so the two cannot be told apart here.
    QString societe(const QString& colonne, const QString& condition = QStringLiteral("1 = 1"))
    {
        return db.scalar(QStringLiteral("select ") + colonne + QStringLiteral(" from Societes where ") + condition
                         + QStringLiteral(" order by Num desc"))
            .toString();
    }
    QString contact(const QString& colonne)
    {
        return db.scalar(QStringLiteral("select ") + colonne + QStringLiteral(" from Contacts order by Num desc")).toString();
    }
    int compte(const QString& table)
    {
        return db.scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }

    // GoogleTest builds a new fixture for each test, so the folder is deleted, the counter
    // restarts at 0 and blocs is new each time. Within a test, blocs is shared by the successive
    // imports.
    QTemporaryDir dir;
    int fichiers = 0;
    BlocsSocietes blocs;
};

}

// A plain TEST: the function needs no base, so it runs once and not per engine.
TEST(ImportNombres, NumberAtTheStartOfAText)
{
    // Spaces between digits are passed over, as in amounts typed with thousands separated.
    EXPECT_EQ(nombreEnTete(u"1 500 000"), 1500000.0);
    EXPECT_EQ(nombreEnTete(u" 12 salariés"), 12.0);
    EXPECT_EQ(nombreEnTete(u"1.5"), 1.5);
    // Only the point is a decimal sign. The comma ends the number, so "1,5" gives 1 and not 1.5.
    EXPECT_EQ(nombreEnTete(u"1,5"), 1.0);
    // The number must come first. Text before it gives 0, the same result as an empty cell, so a
    // caller cannot tell "no number" from a real zero.
    EXPECT_EQ(nombreEnTete(u"env. 3"), 0.0);
    EXPECT_EQ(nombreEnTete(u""), 0.0);
}

TEST_P(ImportLignesSocietes, CompanyNameFromTheRow)
{
    struct Cas {
        QStringList cibles;
        QString ligne;
        const char* nom;
    };
    // The rows go down the order of sources. A filled name cell wins, with its apostrophe turned
    // into a space. Without it the e-mail's domain serves, less its ending: dupont-freres.fr gives
    // DUPONT FRERES. A webmail domain says nothing of the company, so the part before the @ is
    // used: paul.martin gives PAUL MARTIN. Then comes the surname behind "Particulier ", and with
    // nothing at all the prefix stays alone, trailing space included.
    const Cas cas[] = {
        {{"RAISONSOCIALE", "EMAIL"}, "L'Atelier du Bois;x@atelier.fr", "L ATELIER DU BOIS"},
        {{"RAISONSOCIALE", "EMAIL"}, ";paul.martin@dupont-freres.fr", "DUPONT FRERES"},
        {{"RAISONSOCIALE", "EMAIL"}, ";paul.martin@gmail.com", "PAUL MARTIN"},
        {{"RAISONSOCIALE", "EMAIL", "NOM"}, ";;Durand", "Particulier DURAND"},
        {{"RAISONSOCIALE", "EMAIL", "NOM"}, ";;", "Particulier "},
    };
    for (const Cas& c : cas) {
        DefinitionImport d;
        d.nbCols = int(c.cibles.size()) - 1;
        for (int i = 0; i < c.cibles.size(); ++i)
            d.correspondances[size_t(i)] = c.cibles[i];
        LigneImport l;
        // split keeps empty parts, so ";;Durand" gives three values and each one stays at the
        // index of its target.
        l.valeurs = c.ligne.split(u';');
        EXPECT_EQ(nomSocieteTexte(d, l), QString::fromUtf8(c.nom)) << c.ligne.toStdString();
    }
    DefinitionImport d;
    d.nbCols = 2;
    d.correspondances[0] = QStringLiteral("RAISONSOCIALE");
    d.correspondances[1] = QStringLiteral("PRENOM");
    d.correspondances[2] = QStringLiteral("NOM");
    LigneImport l;
    l.valeurs = QStringList{"Dupont", "Zoé", "Martin"};
    // First name and surname replace the company name given, in capitals and without accents: Zoé
    // becomes ZOE.
    EXPECT_EQ(nommerParticulier(d, l, QStringLiteral("DUPONT")), QStringLiteral("Particulier ZOE MARTIN"));
    d.correspondances[2].clear();
    // With the NOM column unmapped, the first name alone is not enough and the name passed in is
    // kept behind the prefix.
    EXPECT_EQ(nommerParticulier(d, l, QStringLiteral("DUPONT")), QStringLiteral("Particulier DUPONT"));
    // A name that already has the prefix comes back unchanged, so the prefix is not doubled.
    EXPECT_EQ(nommerParticulier(d, l, QStringLiteral("Particulier X")), QStringLiteral("Particulier X"));
}

TEST_P(ImportLignesSocietes, NewCompanyAndItsContact)
{
    // Fifteen targets for fifteen cells. The NOMCONTACT cell is left empty on purpose for the test
    // of the contact's name: the empty part between "Zoé" and "987654321" keeps the later cells in
    // step.
    const BilanImport b = importer(
        {"RAISONSOCIALE", "ADRESSE1", "ADRESSE2", "CP VILLE", "CA", "EFFECTIF", "TELEPHONE", "EMAIL", "TITRE",
         "REMARQUES", "LIGNE DIRECTE", "PRENOM", "NOMCONTACT", "NUMSOC", "FREE5"},
        {"Dupont \"et\" Fils;3 rue Haute;3 rue Haute;75010 Paris;1 500 000; 12 salariés;01 42 33 44 55;"
         "contact@dupont-fils.fr;madame;note;123456789;Zoé;;987654321;7 lots"});
    EXPECT_EQ(b.ecrits, 1);
    EXPECT_EQ(compte("Societes"), 1);
    EXPECT_EQ(societe("RaisonSociale"), QStringLiteral("DUPONT ET FILS"));
    EXPECT_EQ(societe("CP"), QStringLiteral("75010"));
    // The cell "75010 Paris" is cut right after the postcode, so the town keeps the space that
    // stood between them.
    EXPECT_EQ(societe("Ville"), QStringLiteral(" Paris"));
    // The second address line repeats the first and is dropped.
    EXPECT_EQ(societe("Adresse2"), QString());
    // Turnover is stored in thousands: "1 500 000" is read as 1500000 and written as 1500.
    EXPECT_EQ(societe("CA"), QStringLiteral("1500"));
    EXPECT_EQ(societe("Effectif"), QStringLiteral("12"));
    EXPECT_EQ(societe("Free5"), QStringLiteral("7"));
    // The spaces go and the leading 0 gives way to 0033: 01 42 33 44 55 becomes 0033142334455.
    EXPECT_EQ(societe("Telephone"), QStringLiteral("0033142334455"));
    EXPECT_EQ(societe("SiteWeb"), QStringLiteral("www.dupont-fils.fr"));
    EXPECT_EQ(societe("Categorie"), QStringLiteral("PROSPECTS"));
    EXPECT_EQ(societe("NomContact"), QStringLiteral("Contact"));  // from the address, proper case
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Societes where DateClient is null")).toInt(), 1);
    // The date is read through a recordset as a date value, so the check does not depend on how a
    // date is turned into text.
    Recordset rs = db.openRecordset(QStringLiteral("select DateCreation from Societes"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.value(QStringLiteral("DateCreation")).toDateTime().date(), QDate(2026, 12, 17));
    rs.Close();
    // A NUMSOC column changes nothing (a number no counter of the tests' bases reaches).
    EXPECT_NE(societe("Num"), QStringLiteral("987654321"));
    EXPECT_EQ(contact("Nom"), QStringLiteral("Contact"));
    EXPECT_EQ(contact("Prenom"), QStringLiteral("Zoé"));
    // The contact's remarks hold the short form of the title, not the "note" cell of the REMARQUES
    // column; Titre keeps "madame" as it was typed.
    EXPECT_EQ(contact("Remarques"), QStringLiteral("Mme;"));
    EXPECT_EQ(contact("Titre"), QStringLiteral("madame"));
    EXPECT_EQ(contact("Email"), QStringLiteral("contact@dupont-fils.fr"));
    // The direct line that lost its leading 0 is the same number as its text.
    EXPECT_EQ(contact("Telephone"), QStringLiteral("0033123456789"));
    EXPECT_EQ(contact("NumSoc"), societe("Num"));
}

// A contact-name column names the contact, not the e-mail's local part, and a cell holding a
// first name and a surname is cut apart; the company keeps the whole name. Text files through
// the whole run, workbook rows through the same row blocks.
TEST_P(ImportLignesSocietes, ContactNameColumnNamesTheContact)
{
    struct Cas {
        QStringList cibles;
        QString ligne;
        const char* nom;
        const char* prenom;
        const char* nomContactSociete;
    };
    // In "MARTIN Anne" the word in capitals is taken as the surname, although it comes first; in
    // "Anne Martin" the last word is. A cell of one word is a surname. In the Delta row the NOM
    // column wins for the contact, whose first name stays empty, while the company still gets the
    // whole NOMCONTACT cell.
    const Cas cas[] = {
        {{"RAISONSOCIALE", "NOMCONTACT", "EMAIL"}, "Acme;Anne Martin;anne@acme.fr", "Martin", "Anne", "Anne Martin"},
        {{"RAISONSOCIALE", "NOMCONTACT", "EMAIL"}, "Acier;MARTIN Anne;a.martin@acier.fr", "MARTIN", "Anne", "MARTIN Anne"},
        {{"RAISONSOCIALE", "NOMCONTACT", "PRENOM", "EMAIL"}, "Beta;Durand;Paul;paul@beta.fr", "Durand", "Paul", "Durand"},
        {{"RAISONSOCIALE", "NOMCONTACT", "EMAIL"}, "Gamma;Lefebvre;x@gamma.fr", "Lefebvre", "", "Lefebvre"},
        {{"RAISONSOCIALE", "NOM", "NOMCONTACT", "EMAIL"}, "Delta;Roux;Anne Martin;anne@delta.fr", "Roux", "", "Anne Martin"},
        // Without any name, an address on a company domain still names the contact.
        {{"RAISONSOCIALE", "EMAIL"}, "Epsilon;sophie@epsilon.fr", "Sophie", "", "Sophie"},
    };
    for (const Cas& c : cas) {
        importer(c.cibles, {c.ligne});
        // contact() reads the newest row only, so each case needs a company and an address of its
        // own; otherwise it would check the contact of the case before.
        EXPECT_EQ(contact("Nom"), QString::fromUtf8(c.nom)) << c.ligne.toStdString();
        EXPECT_EQ(contact("Prenom"), QString::fromUtf8(c.prenom)) << c.ligne.toStdString();
        EXPECT_EQ(societe("NomContact"), QString::fromUtf8(c.nomContactSociete)) << c.ligne.toStdString();
    }
    for (const Cas& c : cas) {
        DefinitionImport d;
        d.nbCols = int(c.cibles.size()) - 1;
        for (int i = 0; i < c.cibles.size(); ++i)
            d.correspondances[size_t(i)] = c.cibles[i];
        CalculerColonnesCles(d);
        LigneImport l;
        l.valeurs = c.ligne.split(u';');
        // Companies and addresses of their own: the text rows' contacts are not found again.
        l.valeurs[0] += QStringLiteral(" Classeur");
        for (QString& v : l.valeurs)
            v.replace(u'@', QStringLiteral("@classeur-"));
        const ResultatLigne r = blocs.traiterLigne(db, d, l, MoteurImport::Classeur);
        // Stops at the first refused row, since the checks below would then read the contact of an
        // earlier one.
        ASSERT_TRUE(r.ok) << c.ligne.toStdString();
        // The workbook engine writes the surname in proper case.
        EXPECT_EQ(contact("Nom"), NomPropre(QString::fromUtf8(c.nom))) << c.ligne.toStdString();
        EXPECT_EQ(contact("Prenom"), QString::fromUtf8(c.prenom)) << c.ligne.toStdString();
        EXPECT_EQ(societe("NomContact"), QString::fromUtf8(c.nomContactSociete)) << c.ligne.toStdString();
    }
}

TEST_P(ImportLignesSocietes, KnownContactsAndCompaniesAreNotWrittenTwice)
{
    // Two rows of one new company with an empty postcode: one company, two contacts.
    BilanImport b = importer({"RAISONSOCIALE", "CP", "NOM", "PRENOM", "EMAIL"},
                             {"Atelier Nord;;Durand;Paul;p.durand@gmail.com",
                              "Atelier Nord;59000;Martin;Anne;",
                              "Atelier Nord;59000;Martin;Anne;"});
    // The first row creates the company and Durand. The second adds Martin to it, because a
    // company stored without a postcode still matches 59000. The third has no e-mail and is
    // recognised by its names, so it writes nothing.
    EXPECT_EQ(b.ecrits, 2);
    EXPECT_EQ(compte("Societes"), 1);
    EXPECT_EQ(compte("Contacts"), 2);
    // A row whose e-mail is a known contact's writes neither company nor contact.
    b = importer({"RAISONSOCIALE", "EMAIL"}, {"Autre Société;p.durand@gmail.com"});
    EXPECT_EQ(b.ecrits, 0);
    EXPECT_EQ(compte("Societes"), 1);
    EXPECT_EQ(compte("Contacts"), 2);
    // A company with no name for its contact: the contact is named after the company.
    b = importer({"RAISONSOCIALE", "EMAIL"}, {"Boulangerie Sud;info@gmail.com"});
    // "info" is not used as a name, unlike "sophie" in the test above: the address is on a webmail
    // domain. The company's name is copied in its stored capitals.
    EXPECT_EQ(contact("Nom"), QStringLiteral("BOULANGERIE SUD"));
    EXPECT_EQ(societe("SiteWeb"), QString());  // a webmail address gives no site
}

TEST_P(ImportLignesSocietes, TwoColumnFileUpdatesTheClaimsOfTheEmailsCompany)
{
    // Sets up the known address: this import creates the company and contact that the two-column
    // file must find again.
    importer({"RAISONSOCIALE", "EMAIL", "NOM"}, {"Cabinet Ouest;anne@cabinet-ouest.fr;Leroy"});
    const qint64 numSoc = societe("Num").toLongLong();
    // The import above is not relied on for a CV row, so one is inserted by hand with claims of 0,
    // a value the update visibly changes.
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into CV (NumSoc, Nom, Pretentions) values (?, 'LEROY', 0)"), {numSoc}));
    const BilanImport b = importer({"EMAIL", "PRETENTIONS"}, {"anne@cabinet-ouest.fr;45 000", "neuf@ailleurs.fr;30000"});
    EXPECT_EQ(db.scalar(QStringLiteral("select Pretentions from CV")).toInt(), 45000);
    // The second row's e-mail is nobody's: its company and contact are created.
    EXPECT_EQ(b.ecrits, 1);
    EXPECT_EQ(societe("RaisonSociale"), QStringLiteral("AILLEURS"));
}

// A TEST_P body runs only for the parameters its suite is instantiated with, which this line
// supplies.
ORV_BOTH_ENGINES(ImportLignesSocietes);

namespace {

// Same engine and clock setup as the text fixture, but the rows come from a workbook kept with the
// test data. Its tests import that one workbook several times, so what varies between runs is the
// update option and the category.
class ImportLignesClasseur : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 30)));
    }
    void TearDown() override
    {
        Clock::useSystem();
        test::EngineTest::TearDown();
    }
    // societes.xlsx with its columns mapped to company name, town, turnover and creation date.
    BilanImport importerClasseur(int majI, const QString& categorie)
    {
        DefinitionImport d;
        // The folder is a macro joined to the file name at compile time, so the build has to
        // define it as a string literal.
        d.fic = QStringLiteral(ORV_IMPORT_DATA_DIR "/societes.xlsx");
        d.separateur = QStringLiteral(";");
        d.ligneEnteteExcel = 1;
        d.nbCols = 6;
        // An empty target leaves its workbook column out of the import.
        const QStringList cibles = {"RAISONSOCIALE", "VILLE", "CA", "DATECREATION", "", ""};
        for (int i = 0; i < cibles.size(); ++i)
            d.correspondances[size_t(i)] = cibles[i];
        // 0 leaves known companies as they are; 1 rewrites them.
        d.majI = majI;
        d.categorie = categorie;
        MessageRecorder boites;
        return IntegrerImport(d, db, blocs);
    }
    BlocsSocietes blocs;
};

}

TEST(ImportNomsClasseur, CandidateModeNamesThePerson)
{
    DefinitionImport d;
    d.nbCols = 2;
    d.correspondances[0] = QStringLiteral("RAISONSOCIALE");
    d.correspondances[1] = QStringLiteral("PRENOM");
    d.correspondances[2] = QStringLiteral("NOM");
    LigneImport l;
    l.valeurs = QStringList{"Acme", "Zoé", "Martin"};
    EXPECT_EQ(nomSocieteClasseur(d, l), QStringLiteral("ACME"));
    d.modeCandidats = true;
    // In candidate mode the person's names win even though the company cell holds "Acme".
    EXPECT_EQ(nomSocieteClasseur(d, l), QStringLiteral("Particulier ZOE MARTIN"));
    d.modeCandidats = false;
    d.correspondances[0] = QStringLiteral("NOMCONTACT");
    l.valeurs = QStringList{"", "Zoé", "Martin"};
    // Outside candidate mode, with no company column and an empty contact cell, the prefix stands
    // alone; the first name and surname in the row are not used.
    EXPECT_EQ(nomSocieteClasseur(d, l), QStringLiteral("Particulier "));
}

TEST_P(ImportLignesClasseur, WorkbookRowsFollowTheUpdateOption)
{
    BilanImport b = importerClasseur(0, QStringLiteral("Clients"));
    // Three rows read: the heading row is not counted.
    EXPECT_EQ(b.lues, 3);
    EXPECT_EQ(b.ecrits, 3);
    Recordset rs = db.openRecordset(QStringLiteral("select * from Societes order by Num"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.text(QStringLiteral("RaisonSociale")), QStringLiteral("SOCIETE GENERALE"));
    EXPECT_EQ(rs.text(QStringLiteral("Ville")), QStringLiteral("Paris"));
    EXPECT_EQ(rs.toLong(QStringLiteral("CA")), 1500);
    // The day number 43000 is 22/09/2017.
    EXPECT_EQ(rs.value(QStringLiteral("DateCreation")).toDateTime().date(), QDate(2017, 9, 22));
    EXPECT_EQ(rs.text(QStringLiteral("Categorie")), QStringLiteral("CLIENTS"));
    rs.MoveNext();
    EXPECT_EQ(rs.text(QStringLiteral("RaisonSociale")), QStringLiteral("L ATELIER"));
    // Excel counts a 29 February 1900 that never existed, so 1 March 1900 is the first date after
    // that gap, where a conversion off by one day would show.
    EXPECT_EQ(rs.value(QStringLiteral("DateCreation")).toDateTime().date(), QDate(1900, 3, 1));
    rs.Close();
    // No column names a contact, so the company's name is used, in proper case here, where the
    // text engine leaves it in capitals.
    EXPECT_EQ(db.scalar(QStringLiteral("select Nom from Contacts order by Num")).toString(),
              QStringLiteral("Societe Generale"));

    // Again without the update option: the companies are known, nothing changes.
    b = importerClasseur(0, QStringLiteral("Autre"));
    EXPECT_EQ(b.ecrits, 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Societes")).toInt(), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Contacts")).toInt(), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Societes where Categorie = 'CLIENTS'")).toInt(), 3);

    // With it: the companies and their contacts are rewritten, none added.
    b = importerClasseur(1, QStringLiteral("Autre"));
    // Rewritten rows count as written too, so this figure alone does not show that companies were
    // added; the table counts do.
    EXPECT_EQ(b.ecrits, 3);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Societes")).toInt(), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Contacts")).toInt(), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Societes where Categorie = 'AUTRE'")).toInt(), 3);
}

ORV_BOTH_ENGINES(ImportLignesClasseur);
