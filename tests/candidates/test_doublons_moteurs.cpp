// The duplicate search gives the same answers on SQLite and MariaDB: accents and case
// ignored, quotes and pattern signs in names taken as data.
#include "DbTestSupport.h"

#include "candidates/intake/AssistImport.h"
#include "database/Schema.h"
#include "database/SqlDialect.h"
#include "shared/ProgramState.h"
#include "TestEnv.h"

#include <QDir>

using namespace orv;

namespace {

// Adds nothing to EngineTest, which supplies db and the engine as parameter. The name of its own
// lets the macro after the tests run this group once per engine.
class DoublonsMoteurs : public test::EngineTest {};

}

TEST_P(DoublonsMoteurs, NamesMatchAlikeOnBothEngines)
{
    if (GetParam() == Engine::MySQL)
        ORV_REQUIRE_MYSQL();
    ASSERT_FALSE(db.isNull());
    // The rows are stored with company and contact 0 and the cases below pass no e-mail, so a
    // match can come only from the names and the postcode of the CV row.
    struct Stocke {
        const char *nom, *prenom, *cp;
    } stockes[] = {{"Morél", "Hélène", "69001"}, {"O'BRIEN", "Seán", ""}, {"ST*R", "A_b%", "75001"},
                   {"CLARKE", "Emma", "SW1A1AA"}};
    for (const Stocke& s : stockes)
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, CP, NumSoc, NumContact) values (?, ?, ?, 0, 0)"),
                               {QString::fromUtf8(s.nom), QString::fromUtf8(s.prenom), QString::fromUtf8(s.cp)}))
            << db.lastError().description.toStdString();
    // Names given in the stored order match whatever the postcode: 13001 finds the row stored with
    // 69001. The same names swapped do not match with 13001. "STAR" with "Axbz" would be found
    // only if the signs stored in "ST*R" and "A_b%" were read as patterns.
    struct Cas {
        const char *nom, *prenom, *cp;
        bool trouve;
    } cas[] = {
        {"MOREL", "Helene", "69001", true},  {"morel", "HÉLÈNE", "13001", true}, {"Hélène", "Morel", "13001", false},
        {"o'brien", "Sean", "", true},       {"ST*R", "A_b%", "75001", true},   {"STAR", "Axbz", "75001", false},
        {"MOREAU", "Hélène", "69001", false},
        // Swapped names need the postcode, compared without regard to case.
        {"Emma", "Clarke", "sw1a1aa", true},   {"Emma", "Clarke", "sw1a1ab", false},
    };
    AssistImport& a = assistImport();
    a.reset();
    for (const Cas& c : cas) {
        const DoublonTrouve d = AssistImport::RechercherDoublon(db, {QString::fromUtf8(c.nom), QString::fromUtf8(c.prenom), QString::fromUtf8(c.cp), QString()});
        // A failed search also reports nothing found, which would let the cases expecting false
        // pass. The error is therefore checked apart.
        EXPECT_FALSE(d.erreur) << c.nom << " " << db.lastError().description.toStdString();
        EXPECT_EQ(d.trouve, c.trouve) << c.nom << " " << c.prenom;
    }
}

ORV_BOTH_ENGINES(DoublonsMoteurs);

namespace {
class CreationMoteurs : public test::EngineTest {};
}

TEST_P(CreationMoteurs, ACvBecomesOneCandidateOnceOnBothEngines)
{
    if (GetParam() == Engine::MySQL)
        ORV_REQUIRE_MYSQL();
    ASSERT_FALSE(db.isNull());
    // state() and assistImport() hand out objects that outlive the test, so whatever an earlier
    // test left in them is dropped before the folder, the user and the database are set.
    state().reset();
    state().Chemin = test::freshFolder(QStringLiteral("data"));
    state().Utilisateur = QStringLiteral("Alice Martin");
    AssistImport& a = assistImport();
    a.reset();
    // AnalyseCV takes no database argument, so the import has to be given this engine's database
    // before the first call.
    a.setDatabase(db);
    const QString crlf = QStringLiteral("\r\n");
    // Accents in the name, the headings and the town make the text pass through the storage of
    // both engines, and the second import must recognise the name as stored.
    const QString texte = QStringLiteral("Hélène MORÉL") + crlf + QStringLiteral("3 rue d'Italie") + crlf
                          + QStringLiteral("1204 Genève") + crlf + QStringLiteral("helene.morel@bluewin.ch") + crlf
                          + crlf + QStringLiteral("Comptable") + crlf + crlf + QStringLiteral("EXPÉRIENCE PROFESSIONNELLE")
                          + crlf + QStringLiteral("2015 - 2024 : Comptable - Fiduciaire Léman, Genève") + crlf
                          + QStringLiteral("- Tenue de la comptabilité générale et des déclarations fiscales") + crlf
                          + QStringLiteral("FORMATION") + crlf + QStringLiteral("2014 : Master Comptabilité - Université de Genève")
                          + crlf + QStringLiteral("LANGUES") + crlf + QStringLiteral("Anglais : courant") + crlf;
    EXPECT_EQ(a.AnalyseCV(texte, ProvenanceCV()).message, statut::Cree);
    // Both numbers must be set: the import has to create the company and the contact and link the
    // CV to them, not just insert a CV row.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV where NumSoc > 0 and NumContact > 0")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements where Detail = ?"),
                        {QStringLiteral("Création candidat par analyse CV (Copier/coller ou Internet)")}).toInt(), 1);
    // The very same text again must be recognised from the rows just written. The count that
    // follows shows that no second CV was inserted beside the message.
    EXPECT_EQ(a.AnalyseCV(texte, ProvenanceCV()).message, statut::DejaPresent);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV")).toInt(), 1);
    // The import still refers to this test's database, which must not be carried over into the
    // next test.
    a.reset();
    state().reset();
}

ORV_BOTH_ENGINES(CreationMoteurs);

namespace {
class LongsMoteurs : public test::EngineTest {};
}

// The rows keep an e-mail of at most 50 characters (40 in the company row) and names cut to
// their columns: a second import of the same CV must find what the first one stored.
TEST_P(LongsMoteurs, ASecondImportOfLongKeysCreatesNoCandidate)
{
    if (GetParam() == Engine::MySQL)
        ORV_REQUIRE_MYSQL();
    ASSERT_FALSE(db.isNull());
    const QString crlf = QStringLiteral("\r\n");
    // 7 + 300 = 307 characters, more than the 255 a name column keeps. The search therefore has to
    // compare the long name with a shortened one.
    const QString longNom = QStringLiteral("MORELDE") + QString(300, QLatin1Char('X'));
    // The ending "@exemple.fr" has 11 characters: 58 + 11 = 69 is cut to 50 when stored, whereas
    // 39 + 11 = 50 just fits. An e-mail that holds the surname is tried apart because the search
    // treats it differently. In the last case it holds only the beginning of the surname.
    const struct {
        const char* cas;
        QString nom, prenom, email;  // typed in the edit window; empty: as the analysis reads it
    } cas[] = {
        {"e-mail of 70 characters without the surname",
         {}, {}, QString(58, QLatin1Char('c')) + QStringLiteral("@exemple.fr")},
        {"e-mail of 70 characters holding the surname",
         {}, {}, QStringLiteral("helene.morel.") + QString(45, QLatin1Char('c')) + QStringLiteral("@exemple.fr")},
        {"e-mail of exactly 50 characters",
         {}, {}, QString(39, QLatin1Char('d')) + QStringLiteral("@exemple.fr")},
        {"surname of 307 characters, no e-mail", longNom, QStringLiteral("Hélène"), QStringLiteral("")},
        {"surname and first name over 255 characters, long e-mail", longNom,
         QStringLiteral("Anne") + QString(260, QLatin1Char('e')),
         QStringLiteral("moreldexx.") + QString(60, QLatin1Char('c')) + QStringLiteral("@exemple.fr")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        // All the cases share one database, and each expects exactly one CV at its end. The tables
        // are emptied so that a row of the previous case cannot be found or counted.
        for (const char* table : {"CV", "Contacts", "Societes", "Evenements"})
            ASSERT_TRUE(db.execute(QStringLiteral("delete from ") + QString::fromLatin1(table)));
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        state().Utilisateur = QStringLiteral("Alice Martin");
        AssistImport& a = assistImport();
        a.reset();
        a.setDatabase(db);
        // The e-mail line is built from the case, so it is blank when the case has none. The name
        // read here is short; the long ones come in through the edit window's fields.
        const QString texte = QStringLiteral("Hélène MOREL") + crlf + QStringLiteral("3 rue de Lyon") + crlf
                              + QStringLiteral("69003 Lyon") + crlf + c.email + crlf + crlf
                              + QStringLiteral("Comptable") + crlf + crlf + QStringLiteral("EXPÉRIENCE PROFESSIONNELLE")
                              + crlf + QStringLiteral("2015 - 2024 : Comptable - Fiduciaire Rhône, Lyon") + crlf
                              + QStringLiteral("FORMATION") + crlf + QStringLiteral("2014 : Master Comptabilité")
                              + crlf + QStringLiteral("LANGUES") + crlf + QStringLiteral("Anglais : courant") + crlf;
        // No window is opened: its boxes are imitated by fields of the program state. An empty nom
        // means the case leaves everything to the analysis of the text.
        if (!c.nom.isEmpty()) {
            // The edit window's boxes win over the analysis.
            state().setField(QStringLiteral("FormModifCV.Visible"), true);
            state().setField(QStringLiteral("FormModifCV.Nom"), c.nom);
            state().setField(QStringLiteral("FormModifCV.Prenom"), c.prenom);
            state().setField(QStringLiteral("FormModifCV.Email"), c.email);
            state().setField(QStringLiteral("FormModifCV.CP"), QStringLiteral("69003"));
        }
        // Nothing is reset between the two passes, so the second import gets the same text and
        // settings as the first. What it must recognise is the shortened values, starting from the
        // full ones.
        for (int passe = 0; passe < 2; ++passe) {
            EXPECT_EQ(a.AnalyseCV(texte, ProvenanceCV()).message, passe == 0 ? statut::Cree : statut::DejaPresent)
                << "import " << passe + 1;
        }
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV")).toInt(), 1);
        if (!c.email.isEmpty()) {
            // The contact numbered last is the one the import created. left(50) leaves the
            // 50-character address whole and shortens the longer ones.
            EXPECT_EQ(db.scalar(QStringLiteral("select Email from Contacts order by Num desc")).toString(),
                      c.email.left(50));
        }
        if (!c.nom.isEmpty()) {
            // Compares the two stored surnames with each other and not with a fixed length, so the
            // contact and the CV must have been shortened alike.
            EXPECT_EQ(db.scalar(QStringLiteral("select Nom from Contacts order by Num desc")).toString(),
                      db.scalar(QStringLiteral("select Nom from CV")).toString());
        }
        a.reset();
        state().reset();
    }
}

ORV_BOTH_ENGINES(LongsMoteurs);

namespace {
class PremierDoublon : public test::EngineTest {};
}

// The candidate kept is the lowest-numbered row whose names (or e-mail) agree once case and
// accents are set aside, whatever order an index would read the rows in; a name only begun
// or prolonged, or a pattern sign, is no match.
TEST_P(PremierDoublon, TheLowestNumberedMatchIsKept)
{
    if (GetParam() == Engine::MySQL)
        ORV_REQUIRE_MYSQL();
    ASSERT_FALSE(db.isNull());
    // CVs 2, 4 and 8 bear one name in different spellings, so the lowest number is a real choice.
    // CVs 30 and 31 share an e-mail, but their contacts are numbered the other way round, 22 and
    // 21: taking the first contact would give 31 where 30 is expected.
    const struct {
        int num;
        const char *nom, *prenom, *cp;
        int numContact, numSoc;
    } cvs[] = {
        {1, "DUPONT", "Jean", "75001", 0, 0},     {2, "Lefèvre", "Anaïs", "69001", 0, 0},
        {3, "de la Tour", "Jean-Éric", "", 0, 0}, {4, "LEFEVRE", "anaïs", "13001", 0, 0},
        {5, "D'Artagnan", "Ÿves", "", 0, 0},      {6, "Muñoz", "Çarla", "33000", 0, 0},
        {7, "", "Anonyme", "", 0, 0},              {8, "lefevre", "ANAIS", "", 0, 0},
        {9, "Ångström", "Åsa", "", 0, 0},         {10, "DUPONTS", "Jean", "75001", 0, 0},
        {11, "DUPON", "Jean", "75001", 0, 0},     {12, "ÉMILE", "Zoé", "44000", 0, 0},
        {13, "Zoe", "Emile", "44000", 0, 0},
        {30, "ROY", "Anne", "", 22, 40},          {31, "ROY", "Anne", "", 21, 40},
        {32, "ROY", "Anne", "", 23, 41},          {33, "BC", "Luc", "", 24, 40},
    };
    for (const auto& c : cvs)
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Num, Nom, Prenom, CP, NumContact, NumSoc) "
                                              "values (?, ?, ?, ?, ?, ?)"),
                               {c.num, QString::fromUtf8(c.nom), QString::fromUtf8(c.prenom),
                                QString::fromUtf8(c.cp), c.numContact, c.numSoc}))
            << db.lastError().description.toStdString();
    // Contacts 21 and 22 differ only in case. Contact 23 prolongs the same address, and 24 has an
    // underscore that a pattern would match with any letter.
    const struct {
        int num, numSoc;
        const char* email;
    } contacts[] = {{21, 40, "Anne.Roy@Exemple.fr"}, {22, 40, "anne.roy@exemple.fr"},
                    {23, 41, "anne.roy@exemple.fr.com"}, {24, 40, "b_c@x.fr"}};
    for (const auto& c : contacts)
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (Num, NumSoc, Email) values (?, ?, ?)"),
                               {c.num, c.numSoc, QString::fromLatin1(c.email)}));
    // CV 32 belongs to the company that is not in the candidates' category and is still expected
    // for its e-mail.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, Categorie) values (40, 'Candidats'), "
                                          "(41, 'Clients')")));
    const struct {
        const char *nom, *prenom, *cp, *email;
        int attendu;  // 0: none
    } cas[] = {
        {"dupont", "JEAN", "75001", "", 1},
        {"LEFEVRE", "Anais", "69001", "", 2},
        {"Lefêvre", "ANAÏS", "", "", 2},
        {"DE LA TOUR", "jean-eric", "", "", 3},
        {"d'artagnan", "Yves", "", "", 5},
        {"MUNOZ", "Carla", "33000", "", 6},
        {"", "Anonyme", "", "", 7},
        {"ANGSTROM", "asa", "", "", 9},
        {"\u212Bngström", "Åsa", "", "", 9},
        {"Duponts", "Jean", "75001", "", 10},
        {"Dupon", "Jean", "75001", "", 11},
        {"DUPONTX", "Jean", "75001", "", 0},
        {"Lef_vre", "Anaïs", "", "", 0},
        {"LEFEVR*", "Anaïs", "", "", 0},
        {"Zoé", "Émile", "44000", "", 12},
        {"Zoé", "Émile", "99999", "", 13},
        {"Zzz", "Anne", "", "ANNE.ROY@exemple.FR", 30},
        {"Zzz", "Anne", "", "anne.roy@exemple.fr.com", 32},
        {"Zzz", "Luc", "", "b_c@X.fr", 33},
        {"Zzz", "Luc", "", "bxc@x.fr", 0},
    };
    AssistImport& a = assistImport();
    a.reset();
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.nom) + " " + c.prenom + " " + c.cp + " " + c.email);
        const DoublonTrouve d = AssistImport::RechercherDoublon(db, {QString::fromUtf8(c.nom), QString::fromUtf8(c.prenom), QString::fromUtf8(c.cp), QString::fromUtf8(c.email)});
        EXPECT_FALSE(d.erreur) << db.lastError().description.toStdString();
        EXPECT_EQ(d.trouve, c.attendu != 0);
        // The number must be 0 when nothing is found, in step with trouve, because callers such as
        // the list built in the next test read num alone.
        EXPECT_EQ(d.num, c.attendu);
    }
}

ORV_BOTH_ENGINES(PremierDoublon);

namespace {
class ClesDoublons : public test::EngineTest {};
}

// On a server the duplicate search reads the accent-blind keys of the names and the e-mail
// through an index first; it must find what reading every row finds, for hostile names and
// addresses too: quotes, backslashes and every pattern sign, letters of other alphabets, the
// sharp s, decomposed accents, blanks at the end, an emoji, and the Greek iota that the keys
// leave to the rows.
TEST_P(ClesDoublons, TheKeysFindWhatReadingEveryRowFinds)
{
    if (GetParam() == Engine::MySQL)
        ORV_REQUIRE_MYSQL();
    ASSERT_FALSE(db.isNull());
    // CV 8 is stored with a combining accent, CV 9 with a blank at its end, and CV 13 has no
    // postcode while CV 12 has one. The cases below rely on these details, so the values should
    // not be tidied.
    const struct {
        int num;
        const char *nom, *prenom, *cp, *email;  // email: the contact's, under a candidate company
    } stockes[] = {
        {1, "O'Brien", "Seán", "", "sean.obrien@exemple.ie"},
        {2, "Le \"Grand\"", "Zoé", "75001", "zoe+cv@exemple.fr"},
        {3, "C:\\DOSSIER", "Back\\slash", "", "back\\slash@exemple.fr"},
        {4, "50%_*?[a]", "^$|()", "", "a_b%c*d?@exemple.fr"},
        {5, "Wąsik", "Łukasz", "00-950", "LUKASZ.WASIK@Exemple.PL"},
        {6, "Ёлкин", "Пётр", "", "petr@exemple.ru"},
        {7, "Straße", "Jürgen", "10115", "juergen@exemple.de"},
        {8, "Ame\u0301lie", "Poulain", "", ""},
        {9, "DUPONT ", "Jean", "", ""},
        {10, "Σίσυφος", "Ιάσων", "", "iason@exemple.gr"},
        {11, "Émoji 😀", "Zoë", "", "emoji@exemple.fr"},
        {12, "MOREL", "Hélène", "69001", "helene.morel@exemple.fr"},
        {13, "Morél", "Helene", "", "ſophie@exemple.fr"},
    };
    for (const auto& c : stockes) {
        // Companies are numbered from 101 and contacts from 201, so neither can be mistaken for a
        // CV number. A search that returned the wrong key would show at once.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, Categorie) values (?, 'CANDIDATS')"), {100 + c.num}));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (Num, NumSoc, Email) values (?, ?, ?)"),
                               {200 + c.num, 100 + c.num, QString::fromUtf8(c.email)}));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Num, Nom, Prenom, CP, NumContact, NumSoc) values (?, ?, ?, ?, ?, ?)"),
                               {c.num, QString::fromUtf8(c.nom), QString::fromUtf8(c.prenom), QString::fromUtf8(c.cp),
                                200 + c.num, 100 + c.num}))
            << db.lastError().description.toStdString();
    }
    // Not every mark is ignored: "Wasik" does not find the stored Polish letter, nor "STRASSE" the
    // sharp s, nor the composed é the decomposed one. CV 8 is found with its names swapped because
    // both postcodes are empty and so agree. With an e-mail holding the surname, 13001 rules out
    // CV 12, which has 69001, and leaves CV 13, which has none.
    const struct {
        const char *nom, *prenom, *cp, *email;
        int attendu;  // the CV found, 0 for none
    } cas[] = {
        {"O'BRIEN", "Sean", "", "", 1},
        {"o'brien", "SEÁN", "", "SEAN.OBRIEN@EXEMPLE.IE", 1},
        {"Le \"Grand\"", "ZOE", "75001", "", 2},
        {"le \"grand\"", "Zoé", "", "zoe+cv@exemple.fr", 2},
        {"c:\\dossier", "BACK\\SLASH", "", "", 3},
        {"C:\\DOSSIER", "Backslash", "", "", 0},
        {"", "", "", "back\\slash@exemple.fr", 3},
        {"50%_*?[A]", "^$|()", "", "", 4},
        {"50xx*?[a]", "^$|()", "", "", 0},
        {"", "", "", "a_b%c*d?@exemple.fr", 4},
        {"", "", "", "axb%c*d?@exemple.fr", 0},
        {"WĄSIK", "łukasz", "00-950", "", 5},
        {"Wasik", "Lukasz", "", "", 0},
        {"", "", "", "lukasz.wasik@exemple.pl", 5},
        {"ЁЛКИН", "пётр", "", "", 6},
        {"Straße", "JÜRGEN", "10115", "", 7},
        {"STRASSE", "Jurgen", "10115", "", 0},
        {"Amélie", "Poulain", "", "", 0},
        {"DUPONT", "Jean", "", "", 0},
        {"ΣΊΣΥΦΟΣ", "ιάσων", "", "", 10},
        {"", "", "", "IASON@exemple.gr", 10},
        {"ÉMOJI 😀", "zoe", "", "", 11},
        {"Émoji 😃", "Zoë", "", "", 0},
        {"MOREL", "Helene", "69001", "", 12},
        // An e-mail holding the surname: found by the e-mail, else by the names and postcode.
        {"MOREL", "Xavier", "", "HELENE.MOREL@exemple.fr", 12},
        {"MOREL", "Hélène", "69001", "morel.h@ailleurs.fr", 12},
        {"MOREL", "Hélène", "13001", "morel.h@ailleurs.fr", 13},
        {"MOREL", "Paul", "69001", "morel.p@ailleurs.fr", 0},
        {"Poulain", "Ame\u0301lie", "", "", 8},
        {"", "", "", "sophie@exemple.fr", 13},  // the long s is an s without case, on both engines
        {"", "", "", "ſophie@exemple.fr", 13},
    };
    AssistImport& a = assistImport();
    a.reset();
    // Runs all the cases and returns the numbers found in their order, so that the same searches
    // can be made twice and the two lists compared.
    auto chercher = [&] {
        QList<qint64> trouves;
        for (const auto& c : cas) {
            const DoublonTrouve d = AssistImport::RechercherDoublon(db, {QString::fromUtf8(c.nom), QString::fromUtf8(c.prenom), QString::fromUtf8(c.cp), QString::fromUtf8(c.email)});
            EXPECT_FALSE(d.erreur) << c.nom << " " << c.email << " " << db.lastError().description.toStdString();
            // Added even after an error, which keeps entry i of the list in line with case i.
            trouves << d.num;
        }
        return trouves;
    };
    // First pass, with the schema as the fixture made it. Each answer is compared with the
    // expected one here, so the later comparison cannot succeed on two equally wrong lists.
    const QList<qint64> parCles = chercher();
    for (qsizetype i = 0; i < parCles.size(); ++i)
        EXPECT_EQ(parCles[i], cas[i].attendu) << cas[i].nom << " " << cas[i].prenom << " " << cas[i].email;
    // The key columns exist on the server only, so the embedded engine has no second way of
    // searching to compare.
    if (GetParam() != Engine::MySQL)
        return;
    // Without this the second pass could compare a full reading with another full reading and
    // prove nothing about the keys.
    ASSERT_TRUE(db.hasColumn(QStringLiteral("CV"), QStringLiteral("NomCle")));
    // The same search reading every row, as a base without the keys has it.
    struct RemettreCles {
        // The destructor puts the columns and indexes back however the test ends, including when
        // an ASSERT returns early. It is declared before the first ALTER so that a failure between
        // the two statements is covered as well.
        Database& db;
        ~RemettreCles() { ensureSchemaIndexes(db); }
    } remettre{db};
    // The statements use the server's own syntax, with its backquotes, hence the Native form. Each
    // index is dropped along with the columns it is built on.
    ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE `CV` DROP INDEX `NomCle_PrenomCle`, DROP COLUMN `NomCle`, "
                                          "DROP COLUMN `PrenomCle`"),
                           {}, StatementForm::Native));
    ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE `Contacts` DROP INDEX `EmailCle`, DROP COLUMN `EmailCle`"), {},
                           StatementForm::Native));
    // The data have not changed, only the way to reach them, so the whole list must be identical,
    // cases without a match included.
    EXPECT_EQ(chercher(), parCles);
}

ORV_BOTH_ENGINES(ClesDoublons);

// The range that lets the embedded base's index find a name holds every text the name's LIKE
// matches: each character's case forms, for the whole of the basic plane, fall between the
// bounds of the character, whatever comes before and after it (bounds it calls valid).
TEST(BornesSansCasse, EveryCaseFormOfACharacterFallsWithinItsBounds)
{
    SqliteTarget t;
    // A new folder for each run, so the create table below cannot meet a table left by an earlier
    // one.
    t.path = QDir(test::freshFolder(QStringLiteral("db"))).filePath(QStringLiteral("b.dat"));
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    ASSERT_TRUE(db.open());
    // v alone is declared NOCASE. SQLite takes the collation of the left-hand column in a
    // comparison, so the query below must keep v on the left of both bounds.
    ASSERT_TRUE(db.execute(QStringLiteral("create table T (c TEXT, v TEXT COLLATE NOCASE, motif TEXT, "
                                          "basse TEXT, haute TEXT)")));
    // One transaction for thousands of inserts: otherwise SQLite would commit each row separately,
    // which is far slower.
    ASSERT_TRUE(db.beginTransaction());
    int paires = 0;
    // The counter is wider than the 16-bit characters it visits. A 16-bit one would go from 0xFFFF
    // back to 0 and the loop would not end.
    for (char32_t u = 1; u <= 0xFFFF; ++u) {
        const QChar c{char16_t(u)};
        // A surrogate is half of a character outside the basic plane and has no case forms by
        // itself.
        if (c.isSurrogate())
            continue;
        // The four forms often coincide, so one pair may be inserted more than once. This costs
        // some rows but does not affect the result.
        const char16_t formes[] = {c.toLower().unicode(), c.toUpper().unicode(), c.toTitleCase().unicode(),
                                   c.toCaseFolded().unicode()};
        for (char16_t f : formes) {
            if (f == u)
                continue;
            // The searched text is "d", the character, "z", and the stored one has "D" and "Z"
            // around the other form. A pair thus tests the bounds with neighbours whose case
            // differs too.
            const QString texte = QStringLiteral("d") + c + QStringLiteral("z");
            const intake::Bornes b = intake::bornesSansCasseNiAccents(texte);
            // Bounds marked invalid promise nothing, so there is nothing to verify for them. The
            // count of pairs below makes sure that this does not skip nearly everything.
            if (!b.valide)
                continue;
            // The first column keeps the character's code in hexadecimal, which is what a failure
            // prints: many of these characters would be unreadable in a message.
            ASSERT_TRUE(db.execute(QStringLiteral("insert into T values (?, ?, ?, ?, ?)"),
                                   {QString::number(u, 16), QStringLiteral("D") + QChar(f) + QStringLiteral("Z"),
                                    escapeLikeText(texte), b.basse, b.haute}));
            ++paires;
        }
    }
    ASSERT_TRUE(db.commit());
    EXPECT_GT(paires, 2000);
    // Looks for counterexamples: rows that LIKE accepts but the range leaves out. An index search
    // limited to the range would miss exactly those names.
    Recordset rs = db.openRecordset(
        QStringLiteral("select c from T where v like motif and not (v >= basse and v < haute)"), {}, ReadOnly);
    ASSERT_TRUE(rs.isOpen());
    // All the offending codes are gathered before the check, so one run shows the full extent of a
    // failure.
    QStringList dehors;
    for (; !rs.Eof(); rs.MoveNext())
        dehors << rs.text(QStringLiteral("c"));
    EXPECT_TRUE(dehors.isEmpty()) << dehors.join(u' ').toStdString();
    // An empty list would mean nothing if LIKE matched hardly any row. SQLite's built-in LIKE
    // ignores case for ASCII letters only, at most 104 rows here (52 letters, two rows each), so
    // passing 1000 also shows that the wider comparison is in force.
    EXPECT_GT(db.scalar(QStringLiteral("select count(*) from T where v like motif")).toInt(), 1000);
}
