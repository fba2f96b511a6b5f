// The company imports without their windows, on both engines: the simplified entry with its
// owner and country rules, the pasted e-mail list with its name split, the integration of
// captured web identities; and the pure job-title line.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "companies/CaptureWeb.h"
#include "companies/DevelopperFonction.h"
#include "companies/ImportListeEmails.h"
#include "companies/SaisieIdentite.h"
#include "shared/Clock.h"
#include "shared/FormProspectFields.h"
#include "shared/ProgramState.h"

#include <QDir>

using namespace orv;

namespace {

// The argument is two texts joined by the first ";". The right one is used when it has content,
// and an empty one falls back to the left: "RH;" gives "Ressources Humaines". The abbreviation
// tables apply to both halves taken together, which is why ";drh" is expanded while "Achats;rh"
// comes back as the bare "rh".
TEST(DevelopperFonction, FunctionLineOfAContactCard)
{
    // The last rows pin letter case. A text entirely in capitals or entirely in small letters is
    // recased around its abbreviations, so both "RESPONSABLE RH" and "responsable rh" give
    // "Responsable RH", while mixed case is returned as typed.
    const struct {
        const char* argument;
        const char* ligne;
    } cas[] = {
        {";drh", "Directeur Des Ressources Humaines"},
        {"RH;", "Ressources Humaines"},
        {"Direction;DG", "DG"},  // key DIRECTION DG: nothing expanded, short text kept
        {"ventes export;", "Ventes Export"},
        {";", ""},
        {";chef de projet", "Chef de Projet"},
        {";pdg", "Président Directeur Général"},
        {"daf;", "Directeur Administratif et Financier"},
        {"-;das", "Directeur Des Affaires Sociales et Juridiques"},  // "-" dropped by the key
        {";rrh;x", "Rrh;x"},  // further ";" stay in the function
        {"Achats;rh", "rh"},
        // A function as the person typed it; in one case, its abbreviations stay capitals.
        {";Responsable RH", "Responsable RH"},
        {";RESPONSABLE RH", "Responsable RH"},
        {";responsable rh", "Responsable RH"},
        {"Ressources humaines;Chargée de recrutement", "Chargée de recrutement"},
        {";Assistante DRH", "Assistante DRH"},
    };
    // EXPECT does not stop the loop, so the argument is streamed to tell which row failed. The
    // literals hold accents, hence fromUtf8 on both sides.
    for (const auto& c : cas)
        EXPECT_EQ(DevelopperFonction(QString::fromUtf8(c.argument)), QString::fromUtf8(c.ligne)) << c.argument;
}

// A separator (dot, underscore or space) cuts at its first occurrence only, so "Marie Claire
// Dubois" keeps "Claire Dubois" as surname. Without one, leading letters may be read as initials,
// which get a final dot: "jpmartin" gives "JP." and "Martin". A name that cannot be cut goes whole
// and in capitals into the surname, with an empty first name.
TEST(DecouperNom, NamesFromTheAddress)
{
    const struct {
        const char* nom;
        const char* prenom;
        const char* nomFamille;
    } cas[] = {
        {"paul.martin", "Paul", "Martin"}, {"paul_martin", "Paul", "Martin"}, {"Pmartin", "P.", "Martin"},
        {"jpmartin", "JP.", "Martin"},     {"phenry", "", "PHENRY"},          {"alice", "", "ALICE"},
        {"jdupont", "J.", "Dupont"},  // a vowel third: the one-letter rule
        {"jlee", "", "JLEE"},
        {"j", "", "J"},         // a missing letter counts as one of those listed
        {"Marie Claire Dubois", "Marie", "Claire Dubois"},
    };
    // Both halves are checked for each row, since a wrong cut shifts letters from one to the
    // other.
    for (const auto& c : cas) {
        const NomsContact n = DecouperNom(QString::fromUtf8(c.nom));
        EXPECT_EQ(n.prenom, QString::fromUtf8(c.prenom)) << c.nom;
        EXPECT_EQ(n.nom, QString::fromUtf8(c.nomFamille)) << c.nom;
    }
}

// A five-digit postcode settles the country before the town is looked at, so 75008 with "Genève"
// is still FRANCE. A four-digit one needs a listed town, compared with case and accents aside, and
// then takes that country's prefix: 1201 becomes CH1201. When no rule applies, or a country is
// already given, both values come back unchanged.
TEST(ReglePays, CountryFromPostcodeAndTown)
{
    const struct {
        const char* cp;
        const char* ville;
        const char* pays;
        const char* cpApres;
        const char* paysApres;
    } cas[] = {
        {"75008", "Paris", "", "75008", "FRANCE"},
        {"75008", "Genève", "", "75008", "FRANCE"},
        {"1201", "Genève", "", "CH1201", "SUISSE"},
        {"1000", "Bruxelles", "", "BE1000", "BELGIQUE"},
        {"1000", "Liège", "", "BE1000", "BELGIQUE"},
        {"1611", "Luxembourg", "", "LU1611", "LUXEMBOURG"},
        {"1000", "Lausanne", "", "1000", ""},           // not among the names listed
        {"1201", "Genève centre", "", "1201", ""},       // compared whole
        {"1201", "Genève", "Suisse", "1201", "Suisse"},  // a country given stays
        {" 1201 ", "GENEVE", "", "CH1201", "SUISSE"},
    };
    for (const auto& c : cas) {
        // ReglePays rewrites the postcode and the country in place, so each row needs its own
        // modifiable copies. The town is only read.
        QString cp = QString::fromUtf8(c.cp), pays = QString::fromUtf8(c.pays);
        ReglePays(cp, pays, QString::fromUtf8(c.ville));
        EXPECT_EQ(cp, QString::fromUtf8(c.cpApres)) << c.cp << " " << c.ville;
        EXPECT_EQ(pays, QString::fromUtf8(c.paysApres)) << c.cp << " " << c.ville;
    }
}

// Precedence of the owner of a new company: the service when ServicepourSoc is on and a service is
// known, otherwise the user when ResppourCV is on, otherwise nobody.
TEST(ProprietaireNouvelleSociete, OwnerSettings)
{
    // state() is shared by the whole test program. It is reset before and after so that neither
    // earlier settings nor these ones reach another test.
    state().reset();
    state().Utilisateur = QStringLiteral("Anne");
    state().MonService = QStringLiteral("Lyon");
    // Knowing the user and the service is not enough: with no setting on, the owner stays empty.
    EXPECT_EQ(ProprietaireNouvelleSociete(), QString());
    state().setSetting(QStringLiteral("ResppourCV"), QStringLiteral("1"));
    EXPECT_EQ(ProprietaireNouvelleSociete(), QStringLiteral("Anne"));
    state().setSetting(QStringLiteral("ServicepourSoc"), QStringLiteral("1"));
    EXPECT_EQ(ProprietaireNouvelleSociete(), QStringLiteral("Lyon"));
    // Both settings are still on here. With an empty service the result falls back to the user
    // instead of leaving the company without an owner.
    state().MonService.clear();
    EXPECT_EQ(ProprietaireNouvelleSociete(), QStringLiteral("Anne"));
    state().reset();
}

// Two stages are checked: lignesAdresses cuts the paste into tokens, then lireAdresse reads one
// token into person, company and e-mail.
TEST(ListeEmails, TokensOfThePastedForms)
{
    const QString colle = QStringLiteral("Paul Martin <paul.martin@acme.fr>, \"Léa\" <lea@acme.fr>;bob@free.fr\r\n"
                                         "zoe@orange.fr\tJean|jean.dupont@batiplus.fr\n\nsans arobase");
    EXPECT_EQ(lignesAdresses(colle),
              (QStringList{QStringLiteral("paul.martin@acme.fr"), QStringLiteral("lea@acme.fr"),
                           QStringLiteral("bob@free.fr"), QStringLiteral("zoe@orange.fr"),
                           QStringLiteral("Jean|jean.dupont@batiplus.fr")}));
    // Without "|" the person is the part before "@" with a capital first letter. Its dot stays, as
    // the split into first name and surname is made later. The company comes from the domain: the
    // ending is dropped, the hyphen becomes a space and the rest goes to capitals.
    const AdresseLue a = lireAdresse(QStringLiteral("paul.martin@acme-industrie.fr"));
    EXPECT_EQ(a.personne, QStringLiteral("Paul.martin"));
    EXPECT_EQ(a.societe, QStringLiteral("ACME INDUSTRIE"));
    // With "|" the name on its left is taken as written, and the e-mail is only what follows the
    // bar.
    const AdresseLue b = lireAdresse(QStringLiteral("Jean Dupont|jean.dupont@batiplus.fr"));
    EXPECT_EQ(b.personne, QStringLiteral("Jean Dupont"));
    EXPECT_EQ(b.email, QStringLiteral("jean.dupont@batiplus.fr"));
    const AdresseLue c = lireAdresse(QStringLiteral("marc.petit@gmail.com"));
    EXPECT_EQ(c.societe, QStringLiteral("MARC PETIT")) << "a webmail address names the company after the person";
    // A webmail address with nothing before "@" offers no person to name a company after, so the
    // company stays empty. The list import below relies on this to pass over such a token.
    EXPECT_TRUE(lireAdresse(QStringLiteral("@gmail.com")).societe.isEmpty());
}

// Common ground of the database tests, run once per engine: a clean program state, a fixed clock
// and a hook that counts the rebuilds of the company list. The tests call the imports directly and
// then read the tables back.
class Imports : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // The skip comes before the check on db, so a machine without the server reports a skipped
        // test and not a failed one. GoogleTest still calls TearDown after a skip, so TearDown
        // must cope with a SetUp that stopped here.
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        state().Utilisateur = QStringLiteral("Anne");
        // The clock is frozen so that the creation date written by an import can be compared with
        // an exact day.
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 30)));
        // The hook lives outside the fixture but captures this, so it must be removed before the
        // fixture is destroyed.
        importSocietesHooks().rafraichirListe = [this] { ++reconstructions; };
    }
    void TearDown() override
    {
        // Emptying the hooks first leaves no callback pointing at a fixture about to disappear.
        // The base class goes last, in the reverse order of SetUp.
        importSocietesHooks() = {};
        Clock::useSystem();
        state().reset();
        test::EngineTest::TearDown();
    }
    qint64 compter(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toLongLong(); }
    // A null value converts to an empty string, so this helper cannot tell null from empty text.
    // Tests that care about the difference use isNull or "is null" in the query.
    QString texte(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toString(); }
    // Inserts a company directly, without going through the import rules. Telephone and Ville are
    // stored as empty text and not left null, because the simplified entry completes empty columns
    // but leaves null ones alone. The address is a QVariant so that a caller can pass QVariant()
    // and store a null.
    qint64 societe(const QString& nom, const QString& cp = QStringLiteral("75008"), const QVariant& adresse = QStringLiteral(""))
    {
        // EXPECT is used because ASSERT returns without a value and so does not compile in a
        // function that returns one.
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, CP, Adresse1, Telephone, Ville) "
                                              "values (?, ?, ?, '', '')"),
                               {nom, cp, adresse}));
        return db.lastInsertId();
    }
    // GoogleTest builds a new fixture for each test, so the count starts again from 0.
    int reconstructions = 0;
};

// Follows one entry through its effects: the fields are normalised in the structure itself, then a
// company, a contact and an event are written, and the list is rebuilt once.
TEST_P(Imports, SimplifiedEntryCreatesTheCompanyItsContactAndEvent)
{
    state().setSetting(QStringLiteral("ResppourCV"), QStringLiteral("1"));
    SaisieSimplifiee s;
    // The apostrophe and the double quotes check two things: the name is stored exactly as typed,
    // and the search text replaces them with spaces.
    s.RaisonSociale = QStringLiteral("L'Atelier \"Bois\"");
    s.CP = QStringLiteral("1201");
    s.Ville = QStringLiteral("Genève");
    s.Fax = QStringLiteral("01 42 33 44 56");
    s.Nom = QStringLiteral("d'Arc");
    s.Prenom = QStringLiteral("jeanne");
    s.Email = QStringLiteral("jeanne@atelier.ch");
    // The number is read from a text with a leading space and a trailing word, and 12 is what
    // reaches the integer column.
    s.Effectif = QStringLiteral(" 12 salariés");
    s.Categorie = categories_import::CreationManuelle;
    s.TexteAction = QStringLiteral("collé");
    const ResultatSaisie r = EnregistrerSaisieSimplifiee(db, s);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.cree);
    EXPECT_EQ(r.message, QStringLiteral("Création effectuée"));
    // The entry is modified in place, so the caller sees the names as they were stored.
    EXPECT_EQ(s.Nom, QStringLiteral("d'Arc")) << "the elided particle typed small stays so";
    EXPECT_EQ(s.Prenom, QStringLiteral("Jeanne"));
    Recordset rs = db.openRecordset(QStringLiteral("select * from Societes where Num = ?"), {r.numSoc});
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.text(QStringLiteral("RaisonSociale")), QStringLiteral("L'Atelier \"Bois\""));
    EXPECT_EQ(rs.text(QStringLiteral("CP")), QStringLiteral("CH1201"));
    EXPECT_EQ(rs.text(QStringLiteral("Pays")), QStringLiteral("SUISSE"));
    EXPECT_EQ(rs.text(QStringLiteral("Fax")), QStringLiteral("0142334456"));
    EXPECT_EQ(rs.text(QStringLiteral("NomContact")), QStringLiteral("d'Arc Jeanne"));
    // Remarques holds the search text: company name, surname and first name in capitals, with
    // punctuation turned into single spaces. The quotes around "Bois" therefore leave no double
    // space.
    EXPECT_EQ(rs.text(QStringLiteral("Remarques")), QStringLiteral("L ATELIER BOIS D ARC JEANNE"));
    EXPECT_EQ(rs.text(QStringLiteral("Proprietaire")), QStringLiteral("Anne"));
    EXPECT_EQ(rs.toInt(QStringLiteral("Effectif")), 12);
    EXPECT_EQ(rs.text(QStringLiteral("Siret")), QString()) << "an empty field is an empty text";
    // The text comparison alone would not prove that the column holds an empty text, so null is
    // ruled out separately.
    EXPECT_FALSE(rs.isNull(QStringLiteral("Siret")));
    EXPECT_EQ(rs.toDateTime(QStringLiteral("DateCreation")).date(), QDate(2026, 12, 17));
    rs.Close();
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Contacts where NumSoc = ? and Nom = ? and Prenom = ?"),
                      {r.numSoc, QStringLiteral("d'Arc"), QStringLiteral("Jeanne")}),
              1);
    // The event detail is a fixed heading, a CR LF and then the pasted text, recorded under the
    // user 'System'.
    EXPECT_EQ(texte(QStringLiteral("select Detail from Evenements where NumSoc = ? and Utilisateur = 'System'"), {r.numSoc}),
              QStringLiteral("Création société par saisie simplifiée :\r\ncollé"));
    EXPECT_EQ(reconstructions, 1);
}

// A company counts as known when both name and postcode agree. The entry then only fills gaps: no
// second company, no event and no overwritten column.
TEST_P(Imports, SimplifiedEntryOfAKnownCompanyAddsOnlyWhatIsMissing)
{
    // The null address serves the check further down: an address is supplied, yet the column must
    // remain null, whereas the empty phone and town are filled.
    const qint64 num = societe(QStringLiteral("ACME"), QStringLiteral("75008"), QVariant());  // Adresse1 without value
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Email) values (?, 'MARTIN', 'p@acme.fr')"), {num}));
    SaisieSimplifiee s;
    s.RaisonSociale = QStringLiteral("ACME");
    s.CP = QStringLiteral("75008");
    s.Email = QStringLiteral("P@acme.fr");
    s.Adresse1 = QStringLiteral("1 rue A");
    s.Telephone = QStringLiteral("0102030405");
    s.Ville = QStringLiteral("Paris");
    ResultatSaisie r = EnregistrerSaisieSimplifiee(db, s);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.cree);
    EXPECT_EQ(r.numSoc, num);
    EXPECT_EQ(r.message, QStringLiteral("Mise à jour effectuée."));
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Contacts")), 1) << "same e-mail, case aside";
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements")), 0);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes")), 1);
    EXPECT_EQ(texte(QStringLiteral("select Telephone from Societes")), QStringLiteral("0102030405"));
    EXPECT_EQ(texte(QStringLiteral("select Ville from Societes")), QStringLiteral("Paris"));
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes where Adresse1 is null")), 1)
        << "a column without value is left as it is";
    // Nothing was added to the list, so it is not rebuilt.
    EXPECT_EQ(reconstructions, 0);

    // Another contact, known by surname only; the filled columns are not overwritten.
    s = SaisieSimplifiee();
    // Starting from an empty structure leaves this contact without an e-mail, so it can only be
    // recognised by its surname.
    s.RaisonSociale = QStringLiteral("ACME");
    s.CP = QStringLiteral("75008");
    s.Nom = QStringLiteral("durand");
    s.Telephone = QStringLiteral("0999999999");
    ASSERT_TRUE(EnregistrerSaisieSimplifiee(db, s).ok);
    // The entry is saved twice on purpose. The first call adds the contact, stored as DURAND, and
    // the second must find it, so the count stays at 1.
    ASSERT_TRUE(EnregistrerSaisieSimplifiee(db, s).ok);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Contacts where Nom = 'DURAND'")), 1);
    EXPECT_EQ(texte(QStringLiteral("select Telephone from Societes")), QStringLiteral("0102030405"));

    // Same name, another postcode: another company.
    s.CP = QStringLiteral("69001");
    r = EnregistrerSaisieSimplifiee(db, s);
    EXPECT_TRUE(r.cree);
    // No town was given: the five digits of 69001 are enough to set the country.
    EXPECT_EQ(texte(QStringLiteral("select Pays from Societes where Num = ?"), {r.numSoc}), QStringLiteral("FRANCE"));
}

TEST_P(Imports, SimplifiedEntryContactNamedAfterItsAddressAndLargeTreesNotRebuilt)
{
    // The number of entries is read from the displayed text, here 1000, which is the lowest value
    // at which the rebuild is given up.
    state().setField(fields::FormProspect::NbContacts, QStringLiteral(" 1000 occurrences"));
    SaisieSimplifiee s;
    s.RaisonSociale = QStringLiteral("Batiplus");
    s.Email = QStringLiteral("jean-marc.dupont@batiplus.fr");
    ResultatSaisie r = EnregistrerSaisieSimplifiee(db, s);
    ASSERT_TRUE(r.ok);
    // Without a surname, the part of the address before "@" stands in for it: dot and hyphen
    // become spaces and the result goes to capitals. It is not cut into first name and surname,
    // unlike in the pasted list.
    EXPECT_EQ(s.Nom, QStringLiteral("JEAN MARC DUPONT"));
    EXPECT_EQ(texte(QStringLiteral("select Nom from Contacts where NumSoc = ?"), {r.numSoc}), QStringLiteral("JEAN MARC DUPONT"));
    EXPECT_EQ(reconstructions, 0) << "1000 entries or more: the caches go, the tree is not rebuilt";

    // An address without "@" leaves the surname empty.
    s = SaisieSimplifiee();
    s.RaisonSociale = QStringLiteral("Autre");
    s.Email = QStringLiteral("pas-une-adresse");
    r = EnregistrerSaisieSimplifiee(db, s);
    EXPECT_EQ(texte(QStringLiteral("select Nom from Contacts where NumSoc = ?"), {r.numSoc}), QString());
}

// The entry is all or nothing. When one of its inserts fails, neither the company nor the contact
// may remain.
TEST_P(Imports, AFailingStepOfTheEntryWritesNothingAndSaysSo)
{
    // Removing the event table makes the event insert fail while the company and contact tables
    // still work, so the two counts below can show that nothing was left in them.
    ASSERT_TRUE(db.execute(QStringLiteral("drop table Evenements")));
    SaisieSimplifiee s;
    s.RaisonSociale = QStringLiteral("ACME");
    s.Nom = QStringLiteral("Martin");
    const ResultatSaisie r = EnregistrerSaisieSimplifiee(db, s);
    EXPECT_FALSE(r.ok);
    // The number is 0 on failure, so a caller does not receive the id of a company that does not
    // exist.
    EXPECT_EQ(r.numSoc, 0);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Enregistrement impossible"))) << r.message.toStdString();
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes")), 0);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Contacts")), 0);
}

// The save must add the Remarques column by itself when the table lacks it, and then fill it
// within the same call.
TEST_P(Imports, ABaseWithoutTheSearchTextColumnGetsIt)
{
    if (GetParam() == Engine::SQLite) {
        // SQLite drops a column only from 3.35 on; rebuild the table without it instead.
        ASSERT_TRUE(db.execute(QStringLiteral("create table S2 as select Num, RaisonSociale, CP from Societes")));
        ASSERT_TRUE(db.execute(QStringLiteral("drop table Societes")));
        // Remarques is the column left out on purpose. Take care when shortening this list: a
        // column the save writes to must stay, or the save would fail for another reason than the
        // one tested.
        ASSERT_TRUE(db.execute(QStringLiteral("create table Societes (Num INTEGER PRIMARY KEY AUTOINCREMENT, "
                                              "RaisonSociale TEXT, CP TEXT, Adresse1 TEXT, Adresse2 TEXT, Telephone TEXT, "
                                              "Ville TEXT, Pays TEXT, Email TEXT, Fax TEXT, SiteWeb TEXT, APE TEXT, Siret TEXT, "
                                              "MaisonMere TEXT, Categorie TEXT, Effectif INTEGER, CA INTEGER, NomContact TEXT, "
                                              "DateCreation DATETIME, Proprietaire TEXT, Free1 TEXT, Free2 TEXT, Free3 TEXT, "
                                              "Free4 TEXT)")));
    } else {
        ASSERT_TRUE(db.execute(QStringLiteral("alter table Societes drop column Remarques")));
    }
    SaisieSimplifiee s;
    s.RaisonSociale = QStringLiteral("ACME");
    const ResultatSaisie r = EnregistrerSaisieSimplifiee(db, s);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // No contact name was given, so the search text is the company name alone.
    EXPECT_EQ(texte(QStringLiteral("select Remarques from Societes")), QStringLiteral("ACME"));
}

// Six tokens cover the possible outcomes: a new company, a second contact for it, an address
// already known, a webmail address, a contact for an existing company and an address without a
// person.
TEST_P(Imports, PastedListMakesOneCompanyPerDomainAndCountsWhatItAdds)
{
    // The name equals what lireAdresse makes of batiplus.fr, which is how Jean Dupont's address
    // finds this company.
    const qint64 connue = societe(QStringLiteral("BATIPLUS"));
    // The known address belongs to a contact of BATIPLUS although its domain is autre.fr. It must
    // be recognised whatever the company, otherwise a company AUTRE would be created for it.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Email) values (?, 'X', 'deja@autre.fr')"), {connue}));
    const QString colle = QStringLiteral("Paul Martin <paul.martin@acme-industrie.fr>; pmartin@acme-industrie.fr,\r\n"
                                         "deja@autre.fr marc.petit@gmail.com Jean.Dupont|jean.dupont@batiplus.fr\n"
                                         "@gmail.com");
    QStringList vues;
    SuiviListeEmails suivi;
    // The callback records each address as it is handled, so the six entries expected below
    // include the two that add nothing.
    suivi.adresse = [&](const QString& e) { vues << e; };
    const ResultatListeEmails r = ImporterListeEmails(db, colle, QStringLiteral("Prospects été"), suivi);
    // ACME (new), the second ACME contact, MARC PETIT (new), the contact of BATIPLUS.
    EXPECT_EQ(r.integres, 4);
    EXPECT_EQ(r.message, QStringLiteral("traitement terminé 4 Contacts intégrés"));
    EXPECT_EQ(vues.size(), 6);
    // The three are BATIPLUS, which was there before, ACME INDUSTRIE and MARC PETIT.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes")), 3);

    Recordset acme = db.openRecordset(QStringLiteral("select * from Societes where RaisonSociale = 'ACME INDUSTRIE'"));
    ASSERT_FALSE(acme.Eof());
    const qint64 numAcme = acme.toLong(QStringLiteral("Num"));
    // The category goes to capitals and loses its accents: "Prospects été" becomes "PROSPECTS
    // ETE".
    EXPECT_EQ(acme.text(QStringLiteral("Categorie")), QStringLiteral("PROSPECTS ETE"));
    EXPECT_EQ(acme.text(QStringLiteral("SiteWeb")), QStringLiteral("www.acme-industrie.fr"));
    // The company keeps the person as lireAdresse gave it, dot included. Only the Contacts row
    // gets the name split into two columns.
    EXPECT_EQ(acme.text(QStringLiteral("NomContact")), QStringLiteral("Paul.martin"));
    EXPECT_EQ(acme.text(QStringLiteral("Email")), QStringLiteral("paul.martin@acme-industrie.fr"));
    EXPECT_TRUE(acme.isNull(QStringLiteral("DateClient"))) << "no date made of the number 0";
    EXPECT_EQ(acme.text(QStringLiteral("Adresse1")), QString());
    EXPECT_FALSE(acme.isNull(QStringLiteral("Adresse1")));
    EXPECT_EQ(acme.toInt(QStringLiteral("CA")), 0);
    acme.Close();
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Contacts where NumSoc = ?"), {numAcme}), 2);
    // The rules of DecouperNom at work: "Paul.martin" is cut at the dot, and "Pmartin" on the next
    // line gives the initial "P." and "Martin".
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Contacts where Prenom = 'Paul' and Nom = 'Martin'")), 1);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Contacts where Prenom = 'P.' and Nom = 'Martin'")), 1);
    // A webmail domain belongs to the provider, so it must not become the company's site. ACME
    // INDUSTRIE above did get one from its own domain.
    EXPECT_EQ(texte(QStringLiteral("select SiteWeb from Societes where RaisonSociale = 'MARC PETIT'")), QString());
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Contacts where NumSoc = ? and Prenom = 'Jean' and Nom = 'Dupont'"),
                      {connue}),
              1);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Contacts where Email = 'deja@autre.fr'")), 1);
    // A creation event per new company only.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements")), 2);
    EXPECT_EQ(texte(QStringLiteral("select Detail from Evenements where NumSoc = ?"), {numAcme}),
              QStringLiteral("Création du contact par copier/coller d'une liste. (Anne)"));
    EXPECT_EQ(texte(QStringLiteral("select Utilisateur from Evenements where NumSoc = ?"), {numAcme}), QStringLiteral("Reprise"));
    // Both creation events are left without a value in DateCreationEvt.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements where DateCreationEvt is null")), 2);
    // Four contacts were added but the list is rebuilt once for the whole import, not once per
    // address.
    EXPECT_EQ(reconstructions, 1);

    // The same list again adds nothing.
    EXPECT_EQ(ImporterListeEmails(db, colle, QStringLiteral("X")).integres, 0);
}

// A text over the limit is not refused: its beginning is imported and the message asks for the
// rest.
TEST_P(Imports, PastedListTooLongAsksForTheRest)
{
    QString colle = QStringLiteral("a@acme.fr ");
    // The address and its space take 10 characters, so the text exceeds the limit by 10. Padding
    // with spaces adds no further token, hence exactly one contact.
    colle += QString(TailleMaxListeEmails, QLatin1Char(' '));
    const ResultatListeEmails r = ImporterListeEmails(db, colle, QString());
    EXPECT_EQ(r.message, QStringLiteral("traitement terminé 1 Contacts intégrés MAIS toute la page n'a pas pu être analysée "
                                         "en raison de sa taille. Veuillez soumettre à nouveau la fin de votre document."));
}

// One line of fields separated by ";" is integrated at a time. The result tells whether its
// company was created or was found and completed.
TEST_P(Imports, WebIdentitiesFindOrCreateTheirCompany)
{
    // name;surname;first name;function;street;postcode;town;phone;fax;;e-mail;site;
    const QString nouvelle = QStringLiteral("Société \"Générale\" d'Ici;d'Arc;jeanne;DRH;1 rue A;1201;Genève;0102030405;"
                                            "01 02 03 04 06;;j.darc@ici.ch;;");
    EXPECT_EQ(IntegrerIdentite(db, nouvelle), IntegrationIdentite::Creee);
    Recordset rs = db.openRecordset(QStringLiteral("select * from Societes"));
    ASSERT_FALSE(rs.Eof());
    const qint64 num = rs.toLong(QStringLiteral("Num"));
    // Here the name itself is stored in capitals without accents or punctuation, whereas the
    // simplified entry keeps it as typed.
    EXPECT_EQ(rs.text(QStringLiteral("RaisonSociale")), QStringLiteral("SOCIETE GENERALE D ICI"));
    EXPECT_EQ(rs.text(QStringLiteral("Remarques")), QStringLiteral("SOCIETE GENERALE D ICI D ARC JEANNE"));
    EXPECT_EQ(rs.text(QStringLiteral("CP")), QStringLiteral("CH1201"));
    EXPECT_EQ(rs.text(QStringLiteral("Pays")), QStringLiteral("SUISSE"));
    EXPECT_EQ(rs.text(QStringLiteral("Categorie")), categories_import::CaptureInternet);
    EXPECT_EQ(rs.text(QStringLiteral("Fax")), QStringLiteral("0102030406"));
    EXPECT_EQ(rs.text(QStringLiteral("NomContact")), QStringLiteral("d'Arc Jeanne"));
    // The line has no field for these columns, and they stay null instead of receiving an empty
    // text.
    EXPECT_TRUE(rs.isNull(QStringLiteral("APE")));
    EXPECT_TRUE(rs.isNull(QStringLiteral("DateClient")));
    rs.Close();
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Contacts where NumSoc = ? and Nom = ? and Fonction = 'DRH'"),
                      {num, QStringLiteral("d'Arc")}),
              1);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements where NumSoc = ? and Utilisateur = 'System'"), {num}), 1);

    // The same page integrated again: the stored name is found, nothing is added.
    EXPECT_EQ(IntegrerIdentite(db, nouvelle), IntegrationIdentite::Completee);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes")), 1);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Contacts")), 1);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements")), 1);

    // A known company: its empty columns are completed, a contact known in any company is
    // not added again, an unknown one is, and no event is written.
    const qint64 autre = societe(QStringLiteral("Garage Central"), QString());
    EXPECT_EQ(IntegrerIdentite(db, QStringLiteral("Garage Central;DUPONT;;;10 rue Hugo;33000;Bordeaux;0556112233;;;"
                                                  "J.DARC@ici.ch;;")),
              IntegrationIdentite::Completee);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Contacts where NumSoc = ?"), {autre}), 0);
    EXPECT_EQ(texte(QStringLiteral("select CP from Societes where Num = ?"), {autre}), QStringLiteral("33000"));
    EXPECT_EQ(texte(QStringLiteral("select Adresse1 from Societes where Num = ?"), {autre}), QStringLiteral("10 rue Hugo"));
    // LEROY comes without an e-mail and is unknown, so this time the contact is added.
    EXPECT_EQ(IntegrerIdentite(db, QStringLiteral("Garage Central;LEROY;;;;;;;;;;;")), IntegrationIdentite::Completee);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Contacts where NumSoc = ?"), {autre}), 1);
    // The one event dates from the first creation, as completing a company writes none.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements")), 1);
}

TEST_P(Imports, WebIdentitiesWithoutNamesOrTooShortLines)
{
    // The event below is tied to the new company and not to a contact, so it is written even
    // though no contact is.
    EXPECT_EQ(IntegrerIdentite(db, QStringLiteral("ACME;;;;;75008;Paris;;;;;;")), IntegrationIdentite::Creee);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Contacts")), 0) << "neither surname nor e-mail: no contact";
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements")), 1);
    EXPECT_EQ(texte(QStringLiteral("select Pays from Societes")), QStringLiteral("FRANCE"));

    EXPECT_EQ(IntegrerIdentite(db, QStringLiteral("BETA;;;;;;;;;;contact.pro@beta.fr;;")), IntegrationIdentite::Creee);
    // ACME produced no contact, so this is the only row. Its surname comes from the address, with
    // the dot turned into a space.
    EXPECT_EQ(texte(QStringLiteral("select Nom from Contacts")), QStringLiteral("CONTACT PRO"));

    // Ten fields are too few for a line, and the next one is long enough but has no company name.
    // Both are ignored without touching the tables, so only ACME and BETA are counted.
    EXPECT_EQ(IntegrerIdentite(db, QStringLiteral("GAMMA;a;b;c;d;e;f;g;h;i")), IntegrationIdentite::Ignoree);
    EXPECT_EQ(IntegrerIdentite(db, QStringLiteral(";a;b;c;d;e;f;g;h;i;j;k;")), IntegrationIdentite::Ignoree);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes")), 2);

    // The surname MARTIN matters: without a surname or an e-mail no contact would be inserted, and
    // the missing table would not make the line fail.
    ASSERT_TRUE(db.execute(QStringLiteral("drop table Contacts")));
    EXPECT_EQ(IntegrerIdentite(db, QStringLiteral("DELTA;MARTIN;;;;;;;;;;;")), IntegrationIdentite::Echec);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes where RaisonSociale = 'DELTA'")), 0)
        << "a failing line leaves none of its rows";
}

// A TEST_P body runs only once its suite is instantiated with parameters, here the engines that
// GetParam() returns in SetUp.
ORV_BOTH_ENGINES(Imports);

// The reader fills an existing entry from free text. It returns false and leaves the company name
// empty when it recognises nothing, and on success it replaces only the fields it found.
TEST(AnalyserTexteIdentite, APastedSignatureFillsTheFields)
{
    SaisieSimplifiee s;
    // Set beforehand because the signature below contains no such number: the value must survive a
    // successful reading.
    s.Siret = QStringLiteral("123");
    s.Naf = QStringLiteral("APE");
    EXPECT_FALSE(AnalyserTexteIdentite(QStringLiteral("Paul M"), s));
    EXPECT_FALSE(AnalyserTexteIdentite(QStringLiteral("rien d'utile ici"), s));
    EXPECT_TRUE(s.RaisonSociale.isEmpty());
    // A typical signature, one item per line: person, function, company, street, postcode with
    // town, phone, e-mail and site.
    const QString signature = QStringLiteral("Paul MARTIN\r\nDirecteur commercial\r\nACME Industrie\r\n12 rue de la Paix\r\n"
                                             "75002 Paris\r\nTél : 01 42 33 44 55\r\npaul.martin@acme-industrie.fr\r\n"
                                             "www.acme-industrie.fr");
    ASSERT_TRUE(AnalyserTexteIdentite(signature, s));
    EXPECT_EQ(s.RaisonSociale, QStringLiteral("ACME INDUSTRIE"));
    EXPECT_EQ(s.CP, QStringLiteral("75002"));
    // The postcode and the town share a line and have to be separated. The town is given in
    // capitals, like the company name.
    EXPECT_EQ(s.Ville, QStringLiteral("PARIS")) << "fields are trimmed";
    EXPECT_EQ(s.Email, QStringLiteral("paul.martin@acme-industrie.fr"));
    EXPECT_EQ(s.SiteWeb, QStringLiteral("www.acme-industrie.fr"));
    EXPECT_EQ(s.Siret, QStringLiteral("123")) << "fields the reader does not give stay";
}

}
