// vCard files of contacts: the export of one contact, the import of the cards address books
// write (2.1, 3.0, 4.0), a round trip, and malformed files that must import nothing half.
// The database cases run on both engines.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "companies/VCardContact.h"
#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "platform/VCardReader.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>

using namespace orv;

namespace {

// Imports and exports contacts as vCard files against a test database and reads the tables back to
// see what was stored. A test writes bytes with fichier(), passes the path to
// importerFichierVCard, then checks the returned counts and numbers with nb() and col(). The user
// name, the data folder and the shared database handle are global, so SetUp sets them and TearDown
// clears them. What most import tests rely on is that a created contact comes with exactly one
// creation event. The kill test starts this same program again, and VCardImportEnfant at the end
// is what that child process runs.
class VCardContactTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // Comes before the check on db, so a missing server gives a skip and not a failure.
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        // This name ends up in the creation event, whose text is compared below.
        state().Utilisateur = QStringLiteral("Anne");
        dossier = test::freshFolder(QStringLiteral("vcf"));
        // The shared handle points at the test's base for code that does not receive db as an
        // argument.
        BaseCommune() = db;
    }
    void TearDown() override
    {
        // The shared handle is replaced before the parent's TearDown, so it does not outlive the
        // base it points at.
        BaseCommune() = Database();
        state().reset();
        test::EngineTest::TearDown();
    }
    // Writes the bytes as they are, with no text conversion, so a test controls the encoding and
    // the line ends. The default name is the same for each call, which replaces the previous card.
    // The file is closed when the function returns, before the caller can read it.
    QString fichier(const QByteArray& octets, const QString& nom = QStringLiteral("c.vcf"))
    {
        const QString chemin = dossier + QLatin1Char('/') + nom;
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(octets);
        return chemin;
    }
    qint64 nb(const QString& table) { return db.scalar(QStringLiteral("select count(*) from ") + table).toLongLong(); }
    // Table and column names cannot be bound as SQL parameters, so they are put into the text, and
    // the row number is bound. A null column reads as an empty string, as does a missing row.
    QString col(const QString& table, const QString& c, qint64 num)
    {
        return db.scalar(QStringLiteral("select %1 from %2 where Num = ?").arg(c, table), {num}).toString();
    }
    QString dossier;
};

// What one card must leave in Contacts and Societes, as UTF-8 text. An empty string means that the
// column must read as empty.
struct Attendu {
    const char* nom;
    const char* prenom;
    const char* raison;
    const char* fonction;
    const char* mobile;
    const char* telephone;   // contact's other phone
    const char* telSociete;  // company phone
    const char* email;
    const char* ville;
};

TEST_P(VCardContactTest, ImportsTheShapesAddressBooksWrite)
{
    // The first card has Latin-1 bytes, both raw and as =E9. The second folds its title inside
    // "région", where the blank that opens the next line must go, and escapes a comma and a
    // semicolon that belong to the company name; the part after the bare semicolon is not kept.
    // The third gives phones as tel: addresses, stored without that prefix. Company names are
    // stored in capitals without accents or punctuation: "Société du Nord" becomes "SOCIETE DU
    // NORD".
    const struct {
        const char* nom;
        QByteArray octets;
        Attendu a;
    } cas[] = {
        {"2.1 quoted-printable Latin-1",
         QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:L=E9vy;H=E9l=E8ne;;;\r\n"
                    "FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:H=E9l=E8ne L=E9vy\r\n"
                    "ORG;CHARSET=ISO-8859-1:Soci\xe9t\xe9 du Nord\r\nTITLE:Acheteuse\r\n"
                    "TEL;CELL:06 11 22 33 44\r\nTEL;HOME;VOICE:01 44 55 66 77\r\nEMAIL;INTERNET:helene@nord.fr\r\n"
                    "ADR;WORK:;;1 rue Haute;Lille;;59000;France\r\nEND:VCARD\r\n"),
         {"Lévy", "Hélène", "SOCIETE DU NORD", "Acheteuse", "06 11 22 33 44", "01 44 55 66 77", "",
          "helene@nord.fr", "Lille"}},
        {"3.0 UTF-8 escapes, folding, photo",
         QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:Müller;Jean-Paul;;;\nFN:Jean-Paul Müller\nORG:Durand\\, Fils \\; Cie;Achats\n"
                    "TITLE:Directeur des achats et de la logistique pour la r\n égion Sud\n"
                    "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHR\n"
                    " ofHh0aHBwgJC4nICIsIxwcKDcpLDAxNDQ0Hyc5PTgyPC4zNDL/2wBDAQkJCQwLDBgNDRgyIRwh\n"
                    " MjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjL/wAARCAABAA\n"
                    "TEL;TYPE=WORK,VOICE:+33 4 91 00 00 00\nTEL;TYPE=CELL:+33 6 98 76 54 32\nEMAIL;TYPE=INTERNET:jp@durand.fr\n"
                    "END:VCARD\n"),
         {"Müller", "Jean-Paul", "DURAND FILS CIE", "Directeur des achats et de la logistique pour la région Sud",
          "+33 6 98 76 54 32", "+33 4 91 00 00 00", "", "jp@durand.fr", ""}},
        {"4.0 tel URIs, quoted types, data photo",
         QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Zoé Étienne\r\nN:Étienne;Zoé;;;\r\nORG:Éclat\r\n"
                    "PHOTO:data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk\r\n"
                    "TEL;VALUE=uri;TYPE=\"cell,voice\":tel:+33-7-00-00-00-01\r\nTEL;VALUE=uri;TYPE=\"work\":tel:+33-1-00-00-00-02\r\n"
                    "EMAIL:zoe@eclat.fr\r\nEND:VCARD\r\n"),
         {"Étienne", "Zoé", "ECLAT", "", "+33-7-00-00-00-01", "+33-1-00-00-00-02", "", "zoe@eclat.fr", ""}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // The cards go into the same base one after the other. Their companies differ, so each
        // creates its own.
        const ResultatImportVCard r = importerFichierVCard(db, fichier(c.octets));
        ASSERT_TRUE(r.ok) << r.errorText.toStdString();
        ASSERT_TRUE(r.cree);
        EXPECT_TRUE(r.societeCreee);
        const Attendu& a = c.a;
        EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Nom"), r.numContact), QString::fromUtf8(a.nom));
        EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Prenom"), r.numContact), QString::fromUtf8(a.prenom));
        // A title is stored up to 50 characters. The second card's has 59 and is cut, the others
        // are unchanged.
        EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Fonction"), r.numContact), QString::fromUtf8(a.fonction).left(50));
        EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Mobile"), r.numContact), QString::fromUtf8(a.mobile));
        EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Telephone"), r.numContact), QString::fromUtf8(a.telephone));
        EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Email"), r.numContact), QString::fromUtf8(a.email));
        EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("NumSoc"), r.numContact), QString::number(r.numSoc));
        EXPECT_EQ(col(QStringLiteral("Societes"), QStringLiteral("RaisonSociale"), r.numSoc), QString::fromUtf8(a.raison));
        EXPECT_EQ(col(QStringLiteral("Societes"), QStringLiteral("Telephone"), r.numSoc), QString::fromUtf8(a.telSociete));
        EXPECT_EQ(col(QStringLiteral("Societes"), QStringLiteral("Ville"), r.numSoc), QString::fromUtf8(a.ville));
        EXPECT_EQ(col(QStringLiteral("Societes"), QStringLiteral("Categorie"), r.numSoc), QStringLiteral("DRAG AND DROP VCARD"));
        EXPECT_TRUE(col(QStringLiteral("Societes"), QStringLiteral("DateClient"), r.numSoc).isEmpty());
        // The company is new, so this is its one event, and it names the user set in SetUp.
        EXPECT_EQ(db.scalar(QStringLiteral("select Detail from Evenements where NumSoc = ?"), {r.numSoc}).toString(),
                  QStringLiteral("Création par fichier VCF, par Anne"));
    }
    EXPECT_EQ(nb(QStringLiteral("Contacts")), 3);
    EXPECT_EQ(nb(QStringLiteral("Evenements")), 3);
}

// An address book exported whole: every card is taken, each new contact once, and the count
// of what was read, created, already there and left out is told; the progress ends on every card.
TEST_P(VCardContactTest, AFileOfSeveralCardsImportsThemAllAndCountsThem)
{
    // Five cards for three contacts: Alice, Bruno and Roy are created, the fourth has only a
    // company, and the fifth is Alice again, known by her address although her name comes in
    // another form. The line ends differ between cards on purpose of the mix found in one file.
    const QByteArray carnet("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Durand;Alice;;;\r\nORG:Alpha\r\nEMAIL:alice@alpha.fr\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bruno Petit\r\nORG:Beta\r\nEMAIL:bruno@beta.fr\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\nVERSION:2.1\nN:Roy;Marc;;;\nORG:Alpha\nEND:VCARD\n"
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:Sans Nom SA\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Alice Durand\r\nEMAIL:alice@alpha.fr\r\nEND:VCARD\r\n");
    QList<int> suivi;
    // The callback receives the number of cards handled so far. It may be called for several cards
    // at once, so only the order and the last value are checked.
    const ResultatImportVCard r = importerFichierVCard(db, fichier(carnet), [&](int n) { suivi << n; });
    ASSERT_TRUE(r.ok) << r.errorText.toStdString();
    EXPECT_EQ(r.cartes, 5);
    EXPECT_EQ(r.crees, 3);
    EXPECT_EQ(r.connus, 1);
    EXPECT_EQ(r.sansNom, 1);
    ASSERT_FALSE(suivi.isEmpty());
    EXPECT_EQ(suivi.last(), 5);
    EXPECT_TRUE(std::is_sorted(suivi.cbegin(), suivi.cend()));
    EXPECT_EQ(nb(QStringLiteral("Contacts")), 3);
    EXPECT_EQ(nb(QStringLiteral("Evenements")), 3);
    // Alpha and Beta. The card without a name does not create its company either.
    EXPECT_EQ(nb(QStringLiteral("Societes")), 2);  // Roy joins Alpha
    EXPECT_EQ(bilanImportVCard(r),
              QStringLiteral("5 cartes de visite lues : 3 contacts créés, 1 déjà présent, 1 sans nom laissée de côté."));
    // Again: nothing new, all told.
    const ResultatImportVCard encore = importerFichierVCard(db, fichier(carnet));
    EXPECT_EQ(encore.crees, 0);
    // Alice counts twice, once for each of her cards, then Bruno and Roy. Roy has no address and
    // is recognised by his name within Alpha.
    EXPECT_EQ(encore.connus, 4);
    EXPECT_EQ(nb(QStringLiteral("Contacts")), 3);
    // The sentence agrees with its counts: 0 takes the singular, 4 the plural.
    EXPECT_EQ(bilanImportVCard(encore), QStringLiteral("5 cartes de visite lues : 0 contact créé, 4 déjà présents, 1 sans nom laissée de côté."));
    // One card says nothing more than its company on the card.
    EXPECT_TRUE(bilanImportVCard(importerFichierVCard(db, fichier("BEGIN:VCARD\nFN:Chloé Henry\nEND:VCARD\n"))).isEmpty());
}

TEST_P(VCardContactTest, KnownContactsAreNotImportedTwice)
{
    const QByteArray avecEmail("BEGIN:VCARD\r\nFN:Paul Martin\r\nORG:Gamma\r\nEMAIL:p@gamma.fr\r\nEND:VCARD\r\n");
    const ResultatImportVCard a = importerFichierVCard(db, fichier(avecEmail));
    ASSERT_TRUE(a.cree);
    const ResultatImportVCard b = importerFichierVCard(db, fichier(avecEmail));
    EXPECT_TRUE(b.ok);
    EXPECT_FALSE(b.cree);
    // A known contact is still reported with its numbers, so the caller can show it although
    // nothing was created.
    EXPECT_EQ(b.numSoc, a.numSoc);
    EXPECT_EQ(b.numContact, a.numContact);

    // Without e-mail: a contact without address elsewhere does not block it; the same name in
    // the same company does. The company is found by its stored name.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Email) values (999, 'AUTRE', '')")));
    const QByteArray sansEmail("BEGIN:VCARD\nN:Roy;Marc;;;\nORG:gamma\nEND:VCARD\n");
    const ResultatImportVCard c = importerFichierVCard(db, fichier(sansEmail));
    ASSERT_TRUE(c.cree);
    EXPECT_FALSE(c.societeCreee);
    EXPECT_EQ(c.numSoc, a.numSoc);
    const ResultatImportVCard d = importerFichierVCard(db, fichier(sansEmail));
    EXPECT_TRUE(d.ok);
    EXPECT_FALSE(d.cree);
    // Martin, AUTRE and Roy. "gamma" found the company stored as GAMMA, so there is still only
    // one.
    EXPECT_EQ(nb(QStringLiteral("Contacts")), 3);
    EXPECT_EQ(nb(QStringLiteral("Societes")), 1);
}

TEST_P(VCardContactTest, NameRules)
{
    // Each card has its own address, so the second Jean Dupont is created too instead of being
    // found as the first.
    const struct {
        const char* carte;
        const char* nom;
        const char* prenom;
    } cas[] = {
        // N's components, never "Jean;;;".
        {"BEGIN:VCARD\nN:Dupont;Jean;;;\nFN:Jean Dupont\nEMAIL:a@1.fr\nEND:VCARD\n", "Dupont", "Jean"},
        {"BEGIN:VCARD\nN:Dupont;Jean;;;\nEMAIL:a@2.fr\nEND:VCARD\n", "Dupont", "Jean"},
        // FN alone: a known first name first, else the surname first.
        {"BEGIN:VCARD\nFN:Marie Curie Sklodowska\nEMAIL:a@3.fr\nEND:VCARD\n", "Curie Sklodowska", "Marie"},
        {"BEGIN:VCARD\nFN:Curie Marie\nEMAIL:a@4.fr\nEND:VCARD\n", "Curie", "Marie"},
    };
    for (const auto& c : cas) {
        const ResultatImportVCard r = importerFichierVCard(db, fichier(c.carte));
        ASSERT_TRUE(r.cree) << c.carte;
        EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Nom"), r.numContact), QString::fromUtf8(c.nom)) << c.carte;
        EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Prenom"), r.numContact), QString::fromUtf8(c.prenom)) << c.carte;
    }
    // A card without a name, a missing file: ignored, nothing written.
    EXPECT_TRUE(importerFichierVCard(db, fichier("BEGIN:VCARD\nORG:X\nEMAIL:x@x.fr\nEND:VCARD\n")).ok);
    EXPECT_TRUE(importerFichierVCard(db, dossier + QStringLiteral("/absent.vcf")).ok);
    EXPECT_EQ(nb(QStringLiteral("Contacts")), 4);
}

TEST_P(VCardContactTest, ExportRoundTrip)
{
    // The company name holds a semicolon and a comma, both of which separate values in a vCard and
    // must be escaped. Its phone is empty, so the work number can only be the contact's.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Adresse1, Adresse2, CP, Ville, Pays, Telephone) "
                                          "values ('Société Générale; Sud, Est', '12 rue d''Été', 'Bât. B', '13001', "
                                          "'MARSEILLE', 'france', '')")));
    const qint64 s = db.lastInsertId();
    // Longer than 50 characters, so it is cut before being stored. The part that stays still holds
    // a comma and a semicolon.
    const QString fonction = QStringLiteral("Responsable des achats, de la logistique; et des relations fournisseurs Europe");
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Fonction, Telephone, Mobile, Email) "
                                          "values (?, 'LEFÈVRE', 'hélène', ?, '04 91 00 00 00', '06 12 34 56 78', "
                                          "'h@sg.fr')"),
                           {s, fonction.left(50)}));
    const qint64 n = db.lastInsertId();
    QString erreur;
    // The surname passed for the file name contains a slash. The folder check below shows that it
    // does not become a path separator.
    const QString chemin = CreerFichierVCard(db, n, QStringLiteral("Hélène"), QStringLiteral("Lefèvre/x"), &erreur);
    ASSERT_FALSE(chemin.isEmpty()) << erreur.toStdString();
    EXPECT_TRUE(chemin.endsWith(QLatin1String(".vcf")));
    EXPECT_EQ(QFileInfo(chemin).absolutePath(), QDir(platform::privateTempFolder()).absolutePath());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray octets = f.readAll();
    const QString texte = QString::fromUtf8(octets);
    EXPECT_TRUE(texte.contains(QStringLiteral("TEL;TYPE=WORK:04 91 00 00 00"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("TEL;TYPE=CELL:06 12 34 56 78")));
    EXPECT_TRUE(texte.contains(QStringLiteral("ORG:Société Générale\\; Sud\\, Est")));

    // A contact without a company row: no file.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom) values (9999, 'ORPHELIN')")));
    EXPECT_TRUE(CreerFichierVCard(db, db.lastInsertId(), QString(), QStringLiteral("ORPHELIN")).isEmpty());

    // Another address book reads it.
    QProcess py;
    py.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, vobject\n"
                             "c = vobject.readOne(open(sys.argv[1], encoding='utf-8').read())\n"
                             "print(c.fn.value + '|' + ';'.join(c.org.value) + '|' + c.title.value)"),
              chemin});
    ASSERT_TRUE(py.waitForFinished(30000));
    const QString sortie = QString::fromUtf8(py.readAllStandardOutput()).trimmed();
    // Without the Python module the test fails and says why, rather than passing without the
    // comparison. Empty output for another reason falls through to the comparison and fails there.
    if (sortie.isEmpty() && py.readAllStandardError().contains("No module named"))
        ADD_FAILURE() << "python3-vobject missing";
    else
        EXPECT_EQ(sortie, QStringLiteral("Hélène LEFÈVRE|Société Générale; Sud, Est|") + fonction.left(50));

    // Into an empty base, it gives back the contact.
    ASSERT_TRUE(db.execute(QStringLiteral("delete from Contacts")));
    ASSERT_TRUE(db.execute(QStringLiteral("delete from Societes")));
    const ResultatImportVCard r = importerFichierVCard(db, chemin);
    ASSERT_TRUE(r.cree) << r.errorText.toStdString();
    // The surname comes back as it was stored, while "hélène" was given its capital on the way.
    EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Nom"), r.numContact), QStringLiteral("LEFÈVRE"));
    EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Prenom"), r.numContact), QStringLiteral("Hélène"));
    EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Fonction"), r.numContact), fonction.left(50));
    EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Mobile"), r.numContact), QStringLiteral("06 12 34 56 78"));
    EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Email"), r.numContact), QStringLiteral("h@sg.fr"));
    // The import puts the company name in its stored form: capitals, without accents, semicolon or
    // comma.
    EXPECT_EQ(col(QStringLiteral("Societes"), QStringLiteral("RaisonSociale"), r.numSoc), QStringLiteral("SOCIETE GENERALE SUD EST"));
    // Both address lines come back in one column, with the words capitalised and the accent of
    // "Bât." gone. Only the start and the end are compared.
    const QString rue = col(QStringLiteral("Societes"), QStringLiteral("Adresse1"), r.numSoc);
    EXPECT_TRUE(rue.startsWith(QLatin1String("12 Rue")) && rue.endsWith(QLatin1String("Bat B"))) << rue.toStdString();
}

TEST_P(VCardContactTest, CompanyWithTheContactsNameGivesNoOrganisation)
{
    // After "PARTICULIER", the company name is the contact's own name in another order of case, so
    // the card must not present it as an organisation.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Telephone) values ('PARTICULIER ANNE roy', "
                                          "'01 02 03 04 05')")));
    const qint64 s = db.lastInsertId();
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Fonction) values (?, 'ROY', 'Anne', '')"),
                           {s}));
    const QString t = QString::fromUtf8(carteVCardContact(db, db.lastInsertId()));
    EXPECT_FALSE(t.contains(QLatin1String("ORG:")));
    // The empty job gives no line at all, rather than an empty one.
    EXPECT_FALSE(t.contains(QLatin1String("TITLE:")));
    // The contact has no phone, so the company's is written as the work number.
    EXPECT_TRUE(t.contains(QLatin1String("TEL;TYPE=WORK:01 02 03 04 05")));
}

TEST_P(VCardContactTest, MalformedFilesImportNothingHalf)
{
    // A single line of 5 MB inside a card that is otherwise complete.
    QByteArray longue("BEGIN:VCARD\r\nFN:Long Ligne\r\nNOTE:");
    longue.append(QByteArray(5 * 1024 * 1024, 'a'));
    longue.append("\r\nEND:VCARD\r\n");
    // One phone line with 5000 parameters.
    QByteArray parametres("BEGIN:VCARD\r\nFN:Beaucoup Params\r\nTEL");
    for (int i = 0; i < 5000; ++i)
        parametres.append(";TYPE=x" + QByteArray::number(i));
    parametres.append(":0102\r\nEND:VCARD\r\n");
    // The card with zero bytes is built with an explicit length, since a plain literal would end
    // at the first zero. Its text is split in two after \x02, or the B and E of BEGIN would be
    // read as further hexadecimal digits. The others are empty, cut before their end, badly
    // encoded, or oversized.
    const QByteArray mauvais[] = {
        QByteArray(),
        QByteArray("BEGIN:VCARD\r\nFN:Sans Fin\r\n"),
        QByteArray("BEGIN:VCARD\r\nFN:Tron"),
        QByteArray("\x00\xff\xfe\x01\x02" "BEGIN\x00:VCARD", 18),
        QByteArray("BEGIN:VCARD\r\nFN;ENCODING=QUOTED-PRINTABLE:Ab=ZZ=\r\n=4\r\nEND:VCARD\r\n"),
        QByteArray("BEGIN:VCARD\r\nFN:\xc3\x28\xa0\xa1 Bad\r\nEND:VCARD\r\n"),
        longue,
        parametres,
    };
    for (const QByteArray& m : mauvais) {
        const qint64 avant = nb(QStringLiteral("Contacts"));
        const ResultatImportVCard r = importerFichierVCard(db, fichier(m));
        // Either the whole contact or nothing.
        const qint64 apres = nb(QStringLiteral("Contacts"));
        // Whether a damaged card is accepted is left open. What counts is that the rows agree with
        // the number reported, whether that is 0 or 1.
        EXPECT_EQ(apres - avant, r.crees);
        // The imports are the only source of rows here, so the two tables must stay level
        // throughout.
        EXPECT_EQ(nb(QStringLiteral("Evenements")), apres);
    }
    // Mutations of a good card with a fixed seed: no crash, no hang, rows always whole.
    const QByteArray base("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Dupont;Jean;;;\r\nFN:Jean Dupont\r\nORG:Acme\\, SA\r\n"
                          "TEL;TYPE=CELL:0612345678\r\nEMAIL:j@acme.fr\r\nNOTE:a\\nb\r\nEND:VCARD\r\n");
    // The fixed seed gives the same 200 files on each run, so a failure can be reproduced.
    QRandomGenerator g(20261217);
    for (int i = 0; i < 200; ++i) {
        QByteArray m = base;
        // Between 1 and 8 changes.
        const int changes = 1 + int(g.bounded(8));
        for (int k = 0; k < changes; ++k) {
            // Eight removals of at most 5 bytes take 40 bytes, far fewer than the card has, so the
            // size passed as a bound is never 0.
            const int pos = int(g.bounded(m.size()));
            // Overwrites a byte, removes 1 to 5 bytes, or inserts one, all with values from 0 to
            // 255. Names, separators and line ends can all be hit.
            switch (g.bounded(3)) {
            case 0: m[pos] = char(g.bounded(256)); break;
            case 1: m.remove(pos, 1 + int(g.bounded(5))); break;
            default: m.insert(pos, char(g.bounded(256))); break;
            }
        }
        // The result is ignored because a damaged card may or may not give a contact. The count
        // after the loop judges all the rounds together.
        importerFichierVCard(db, fichier(m));
    }
    EXPECT_EQ(nb(QStringLiteral("Evenements")), nb(QStringLiteral("Contacts")));
}

// The cards of one file are looked up together and written together: each still finds what
// it would have found alone, the base's rows and those of the cards before it, texts compared
// as the base compares them (case aside, accents kept).
TEST_P(VCardContactTest, CardsOfOneFileFindTheBaseAndEachOther)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale) values ('ALPHA')")));
    const qint64 alpha = db.lastInsertId();
    // Jean is there to be found by his address, Marc by his name within ALPHA, since his address
    // is empty.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Email) values (?, 'Connu', 'Jean', "
                                          "'known@x.fr'), (?, 'Roy', 'Marc', '')"),
                           {alpha, alpha}));
    // Company names are compared without accents, so "Bêta" finds BETA, while first names keep
    // theirs, so Élodie and Elodie are two contacts. A known address wins over the company on the
    // card: "Autre Nom" stays at GAMMA.
    const struct {
        const char* carte;
        bool cree;
        const char* societe;  // where the card's contact is
    } cas[] = {
        {"FN:Jean Connu\nORG:alpha\nEMAIL:KNOWN@X.FR", false, "ALPHA"},       // the base's, by its address
        {"N:Roy;Marc;;;\nORG:Alpha", false, "ALPHA"},                          // the base's, by its name there
        {"N:Roy;Marc;;;\nORG:beta", true, "BETA"},                             // the same name elsewhere
        {"N:ROY;MARC;;;\nORG:Bêta", false, "BETA"},                            // the card before, in its company
        {"N:Roy;Élodie;;;\nORG:BETA", true, "BETA"},
        {"N:Roy;Elodie;;;\nORG:BETA", true, "BETA"},                           // accents count
        {"FN:Paul Neuf\nORG:Gamma\nEMAIL:neuf@y.fr", true, "GAMMA"},
        {"FN:Autre Nom\nORG:Delta\nEMAIL:NEUF@Y.FR", false, "GAMMA"},          // the card before, by its address
        {"FN:Anne Un\nORG:Société Oméga\nEMAIL:un@z.fr", true, "SOCIETE OMEGA"},
        {"FN:Claire Deux\nORG:SOCIETE OMEGA\nEMAIL:deux@z.fr", true, "SOCIETE OMEGA"},
        {"FN:Sophie Trois\nORG:société oméga\nEMAIL:trois@z.fr", true, "SOCIETE OMEGA"},
    };
    // All the cards go into one file and so into one import, in table order, since several rows
    // depend on an earlier card.
    QByteArray carnet;
    for (const auto& c : cas)
        carnet += "BEGIN:VCARD\nVERSION:3.0\n" + QByteArray(c.carte) + "\nEND:VCARD\n";
    const ResultatImportVCard r = importerFichierVCard(db, fichier(carnet));
    ASSERT_TRUE(r.ok) << r.errorText.toStdString();
    int crees = 0;
    for (const auto& c : cas)
        crees += c.cree ? 1 : 0;
    // Seven of the eleven cards are new and four are known, which gives 9 contacts with the two
    // already in the base, and 7 events.
    EXPECT_EQ(r.crees, crees);
    EXPECT_EQ(r.connus, int(std::size(cas)) - crees);
    // Delta is missing because its only card turned out to be a contact of GAMMA.
    EXPECT_EQ(nb(QStringLiteral("Societes")), 4);  // ALPHA, BETA, GAMMA, SOCIETE OMEGA
    EXPECT_EQ(nb(QStringLiteral("Contacts")), 2 + crees);
    EXPECT_EQ(nb(QStringLiteral("Evenements")), crees);
    // Each contact in its company, each new one once.
    for (const auto& c : cas) {
        if (!c.cree)
            continue;
        SCOPED_TRACE(c.carte);
        const QString carte = QString::fromUtf8(c.carte);
        // Holds the first name, taken from the card's first line: the second component of N, or
        // the first word of FN. "N:Roy;Élodie;;;" gives "Élodie" and "FN:Paul Neuf" gives "Paul".
        QString nomCarte;
        if (carte.startsWith(QLatin1String("N:")))
            nomCarte = carte.mid(2).section(u';', 1, 1);
        else
            nomCarte = carte.mid(3).section(u' ', 0, 0);
        // The join also proves the company. The count would be 0 for a contact placed elsewhere
        // and 2 for one written twice.
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Contacts, Societes where Contacts.NumSoc = Societes.Num and "
                                           "RaisonSociale = ? and Prenom = ?"),
                            {QString::fromUtf8(c.societe), nomCarte})
                      .toInt(),
                  1);
    }
    // The company to show is the last card's.
    EXPECT_EQ(col(QStringLiteral("Societes"), QStringLiteral("RaisonSociale"), r.numSoc), QStringLiteral("SOCIETE OMEGA"));
    EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Email"), r.numContact), QStringLiteral("trois@z.fr"));
}

// Where the base holds several rows a card matches (names stored in other cases, a company
// entered twice), the card takes the same one whatever order the base reads them in: the
// first company of its name, the first contact of its name there, the last of its address;
// and the same whether the cards go by lots or, where the server numbers a lot's rows apart
// (a cluster's interleaved keys), one by one.
TEST_P(VCardContactTest, ACardMatchingSeveralRowsOfTheBaseTakesTheSameOne)
{
    const bool serveur = GetParam() == Engine::MySQL;
    // SQLite makes one round. The server makes two, the second with row numbers that do not follow
    // one another.
    for (const bool unParUn : serveur ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
        SCOPED_TRACE(unParUn ? "one card at a time" : "by lots");
        for (const char* t : {"Evenements", "Contacts", "Societes"})
            ASSERT_TRUE(db.execute(QStringLiteral("delete from ") + QLatin1String(t)));
        // With a step of 2, rows inserted together get numbers two apart, so they cannot be worked
        // out by counting up from the first. The setting holds for this connection's session only.
        if (serveur)
            ASSERT_TRUE(db.execute(QStringLiteral("SET SESSION auto_increment_increment = %1").arg(unParUn ? 2 : 1), {},
                                   StatementForm::Native));
        QList<qint64> soc, con;
        // Three companies whose names differ only by case or a final blank, so each of them
        // matches a card for Alpha.
        for (const char* raison : {"Alpha", "ALPHA", "alpha "}) {
            ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale) values (?)"), {QString::fromUtf8(raison)}));
            soc << db.lastInsertId();
        }
        // All four contacts are in the second company: two without an address, and two whose
        // address differs only by case.
        for (const char* email : {"", "", "dup@x.fr", "DUP@X.FR"}) {
            ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Email) values (?, 'Roy', 'Marc', ?)"),
                                   {soc[1], QString::fromUtf8(email)}));
            con << db.lastInsertId();
        }
        // A contact of -1 means that its number is not compared, since the first card creates it
        // and the next two find it.
        const struct {
            const char* carte;
            int societe, contact;  // places in soc and con
        } cas[] = {
            {"N:Roy;Marc;;;\nORG:alpha", 0, -1},              // the first company of the name, where Marc Roy is not
            {"N:Roy;Marc;;;\nORG:Alpha", 0, -1},              // the card before, in the lot or in the base
            {"N:Roy;Marc;;;\nORG:ALPHA", 0, -1},
            {"FN:Marc Roy\nORG:Zeta\nEMAIL:Dup@x.fr", 1, 3},  // the last contact of the address
        };
        for (const auto& c : cas) {
            SCOPED_TRACE(c.carte);
            // One file for each card, so a card finds the previous one already written in the
            // base.
            const ResultatImportVCard r =
                importerFichierVCard(db, fichier("BEGIN:VCARD\nVERSION:3.0\n" + QByteArray(c.carte) + "\nEND:VCARD\n"));
            ASSERT_TRUE(r.ok) << r.errorText.toStdString();
            // The first three go to the first Alpha although Marc Roy is in the second, because
            // the company is chosen before the name is looked up. The last is found by its
            // address, so Zeta is never created.
            EXPECT_EQ(r.numSoc, soc[c.societe]);
            if (c.contact >= 0) {
                EXPECT_EQ(r.numContact, con[c.contact]);
            }
        }
        EXPECT_EQ(nb(QStringLiteral("Societes")), 3);
        EXPECT_EQ(nb(QStringLiteral("Contacts")), 5);  // the first card's Marc Roy, in the first Alpha
        // Named alike twice in the first Alpha: the first of them.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Email) values (?, 'Roy', 'Marc', '')"),
                               {soc[0]}));
        // The lowest number is the row created first, and the import must return that one.
        const qint64 premier = db.scalar(QStringLiteral("select min(Num) from Contacts where NumSoc = ?"), {soc[0]}).toLongLong();
        const ResultatImportVCard r = importerFichierVCard(db, fichier("BEGIN:VCARD\nN:Roy;Marc;;;\nORG:Alpha\nEND:VCARD\n"));
        EXPECT_EQ(r.numContact, premier);
    }
    // The step would stay for as long as the session does, so it goes back to 1 for whatever uses
    // the connection next.
    if (serveur)
        ASSERT_TRUE(db.execute(QStringLiteral("SET SESSION auto_increment_increment = 1"), {}, StatementForm::Native));
}

// An address book of `n` cards, three to a company, the third of each without an address
// (known then by its name within the company).
QByteArray carnetDeCartes(int n)
{
    QByteArray b;
    // Card 5, for example, is Claire Martin5 at Société 1 (5 / 3) and has no address, since 5 % 3
    // is 2. The number in the surname makes each name unique, which lets a duplicate be spotted by
    // name alone.
    for (int i = 0; i < n; ++i) {
        const QByteArray k = QByteArray::number(i);
        b += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Martin" + k + ";Claire;;;\r\nORG:Société " + QByteArray::number(i / 3)
             + "\r\nTEL;TYPE=CELL:06 12 34 56 78\r\n" + (i % 3 == 2 ? QByteArray() : "EMAIL:c" + k + "@exemple.fr\r\n")
             + "END:VCARD\r\n";
    }
    return b;
}

// A program killed at any moment of a long import leaves whole cards: each contact with its
// company and its creation event, none twice; the import run again takes the rest, and the
// base holds every card once.
TEST_P(VCardContactTest, AKillDuringAnImportLeavesWholeCardsAndTheNextImportTakesTheRest)
{
    constexpr int kCartes = 6000;
    const QString chemin = fichier(carnetDeCartes(kCartes));
    // A new seed on each run varies the moments of the kills. It is printed with a failure, so the
    // same delays can be set again.
    const quint32 graine = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << graine);
    QRandomGenerator hasard(graine);
    // What must be true wherever the import was stopped: as many events as contacts, no contact
    // without its company, no company without a contact, and no contact or company name twice.
    const auto verifierEntieres = [&] {
        EXPECT_EQ(nb(QStringLiteral("Evenements")), nb(QStringLiteral("Contacts")));
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Contacts where NumSoc not in (select Num from Societes)")).toInt(), 0);
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Societes where Num not in (select NumSoc from Contacts)")).toInt(), 0);
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from (select Nom from Contacts group by Nom having count(*) > 1) d"))
                      .toInt(),
                  0);
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from (select RaisonSociale from Societes group by RaisonSociale "
                                           "having count(*) > 1) d"))
                      .toInt(),
                  0);
    };
    qint64 avant = 0;
    // The base is not emptied between rounds, so each one after the first resumes a partly
    // imported file.
    for (int tour = 0; tour < 4; ++tour) {
        QProcess enfant;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORV_VCARD_ENFANT_FICHIER"), chemin);
        // An empty name tells the child to open the SQLite file given by the next variable.
        env.insert(QStringLiteral("ORV_VCARD_ENFANT_BASE"), GetParam() == Engine::MySQL ? pooled->name() : QString());
        env.insert(QStringLiteral("ORV_VCARD_ENFANT_FICHIER_BASE"), sqlitePath);
        enfant.setProcessEnvironment(env);
        // The child's errors go straight to this test's error output, which leaves standard output
        // for the ready signal.
        enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Runs this same executable, limited to the one test that does the import.
        enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=VCardImportEnfant.Run")});
        ASSERT_TRUE(enfant.waitForStarted());
        QByteArray sortie;
        // The test framework also writes to the child's standard output, so the word is searched
        // for in all that has arrived. The loop gives up when the child stays silent for 30
        // seconds or ends.
        while (!sortie.contains("pret") && enfant.waitForReadyRead(30000))
            sortie += enfant.readAllStandardOutput();
        ASSERT_TRUE(sortie.contains("pret")) << sortie.toStdString();
        // Between 50 and 299 ms after the child said it was ready. The checks hold just as well if
        // the import has not begun writing or is already over.
        QThread::msleep(50 + hasard.bounded(250));
        // The child gets no chance to finish or undo its work, so whole cards can only come from
        // how the import groups its writes. Waiting for its end makes sure that it no longer
        // writes while the base is checked.
        enfant.kill();
        enfant.waitForFinished();
        SCOPED_TRACE(testing::Message() << "kill " << tour);
        verifierEntieres();
        const qint64 contacts = nb(QStringLiteral("Contacts"));
        // What an earlier round left must still be there; a later round can only add to it.
        EXPECT_GE(contacts, avant);
        avant = contacts;
    }
    const ResultatImportVCard r = importerFichierVCard(db, chemin);
    ASSERT_TRUE(r.ok) << r.errorText.toStdString();
    // How many were left to create depends on the kills, so only the sum is known.
    EXPECT_EQ(r.crees + r.connus, kCartes);
    EXPECT_EQ(nb(QStringLiteral("Contacts")), kCartes);
    // Three cards to a company make 2000 companies, and none was created again by a resumed
    // import.
    EXPECT_EQ(nb(QStringLiteral("Societes")), kCartes / 3);
    verifierEntieres();
}

ORV_BOTH_ENGINES(VCardContactTest);

// The importing program of the kill test: it says "pret" and imports the file it is given.
TEST(VCardImportEnfant, Run)
{
    // In an ordinary run the variable is missing and the test is skipped, so it never touches a
    // base on its own.
    const QString fichierCarnet = qEnvironmentVariable("ORV_VCARD_ENFANT_FICHIER");
    if (fichierCarnet.isEmpty())
        GTEST_SKIP() << "started by the kill test only";
    const QString base = qEnvironmentVariable("ORV_VCARD_ENFANT_BASE");
    Database db;
    if (base.isEmpty()) {
        SqliteTarget t;
        t.path = qEnvironmentVariable("ORV_VCARD_ENFANT_FICHIER_BASE");
        db = Database::sqlite(t);
    } else {
        db = Database::mysql(test::mysqlTarget(base));
    }
    // The base is open before the signal is given, so the delay in the parent is spent on the
    // import and not on connecting.
    ASSERT_TRUE(db.open());
    state().Utilisateur = QStringLiteral("Anne");
    std::printf("pret\n");
    // Output to a pipe is buffered. Without this flush the parent would not see the word in time
    // and would give up waiting.
    std::fflush(stdout);
    // The result is not reported back, since the parent judges by the rows found in the base.
    importerFichierVCard(db, fichierCarnet);
}

}
