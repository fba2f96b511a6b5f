// Names as people write them, over every route that stores a person's name: the contact card's
// save, the company card's quick entry, the CSV and workbook imports of candidates, a vCard, the
// contacts of the mail store, a web page's identity. Whatever a route stores, the letter made
// from it writes the name as it was typed: the capitals typed inside it (Mc, Mac, O', N') and
// its particles (van der, de, d') are kept. On both engines.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "companies/CaptureWeb.h"
#include "companies/FicheContact.h"
#include "companies/SaisieIdentite.h"
#include "companies/VCardContact.h"
#include "database/SharedDatabase.h"
#include "import/Colonnes.h"
#include "import/Execution.h"
#include "import/LignesCandidats.h"
#include "mail/ImporterOutlook.h"
#include "platform/LocalMailStore.h"
#include "shared/Clock.h"
#include "shared/FormAssistImportSocFields.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "templates/RemplacerTout.h"

#include <QDir>
#include <QFile>

#include <functional>

using namespace orv;

namespace {

// The strings are UTF-8 literals, so the test decodes them with fromUtf8 before use; a Latin-1
// reading would spoil the accents of Valéry and Marie-Hélène.
struct Personne {
    const char* prenom;
    const char* nom;
};

// As people type them.
const Personne kPersonnes[] = {
    {"Ronald", "McDonald"},     {"Fiona", "MacLeod"},   {"Awa", "N'Diaye"},       {"Sean", "O'Neil"},
    {"Pieter", "van der Berg"}, {"Jean", "de La Fontaine"}, {"Valéry", "d'Estaing"}, {"Yann", "Le Goff"},
    {"Marie-Hélène", "Dupont-Moretti"},
};

// A fresh fixture is built for each engine, so dossier and the fichiers counter start anew, while
// the routes and people of one run share them.
class NomsEcrits : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // A skip or a fatal failure in the base SetUp only leaves that function, so it has to be
        // tested again here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        state().reset();
        setOpenRetryDelays(0, 0);
        // lettre() and ImporterOutlook() are given no database argument, so the shared handle has
        // to be this test's database before a route runs.
        BaseCommune() = db;
        Clock::setFixed(QDateTime(QDate(2027, 3, 10), QTime(15, 0)));
        state().Utilisateur = QStringLiteral("Claire Martin");
        dossier = test::freshFolder(QStringLiteral("fichiers"));
    }
    void TearDown() override
    {
        // TearDown runs even after a SetUp that stopped early, so each step here puts back a
        // default whether or not it was changed.
        importerOutlookHooks() = ImporterOutlookHooks{};
        // The shared handle is closed before the base class takes its own test database down.
        BaseCommune().close();
        Clock::useSystem();
        state().reset();
        test::EngineTest::TearDown();
    }

    // The highest number is the person just stored, because the test empties the tables before
    // each one. A null result converts to 0, which the test rejects.
    qint32 dernierContact() { return db.scalar(QStringLiteral("select max(Num) from Contacts")).toInt(); }
    // What a letter, an e-mail or a campaign writes of the stored contact.
    QString lettre(qint32 contact)
    {
        // The two markers are separated by one space, so the result can be compared directly with
        // first name, space, surname.
        return RemplacerTout(QStringLiteral("#prenom# #nom#"), -1, contact, 0, -1, 0, false, MergeForm::Plain);
    }
    QString fichier(const QString& nom, const QByteArray& contenu)
    {
        // The bytes are written as given, so the caller picks the encoding. The file is closed
        // when f goes out of scope, before the caller can hand the path to an import. The open is
        // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
        const QString chemin = QDir(dossier).filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        return chemin;
    }
    import::DefinitionImport definition(const QStringList& cibles)
    {
        import::DefinitionImport d;
        d.separateur = QStringLiteral(";");
        d.enteteCols = QStringLiteral("Oui");
        // This holds the last column's index, not the number of columns: four targets give 3, and
        // correspondances is filled from 0 to 3.
        d.nbCols = int(cibles.size()) - 1;
        // The mapping must be filled before CalculerColonnesCles, which is handed the definition
        // to work on.
        for (int i = 0; i < cibles.size(); ++i)
            d.correspondances[size_t(i)] = cibles[i];
        import::CalculerColonnesCles(d);
        d.categorie = QStringLiteral("CANDIDATS");
        d.modeCandidats = true;
        return d;
    }

    QString dossier;
    int fichiers = 0;
};

}  // namespace

TEST_P(NomsEcrits, EveryRouteKeepsTheCapitalsTypedInsideAName)
{
    // Each route stores one person and gives back the stored contact.
    const std::pair<const char*, std::function<qint32(const QString&, const QString&)>> routes[] = {
        {"fiche contact", [&](const QString& prenom, const QString& nom) {
             // The card needs a company to attach the contact to, so one is inserted first and its
             // number read back as text for NumSoc.
             EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale) values ('Cabinet')")));
             ChampsContact c;
             c.NumSoc = QString::number(db.scalar(QStringLiteral("select max(Num) from Societes")).toInt());
             c.Prenom = prenom;
             c.Nom = nom;
             EXPECT_TRUE(enregistrerContact(db, c, {}).ok);
             return dernierContact();
         }},
        {"saisie rapide de la fiche société", [&](const QString& prenom, const QString& nom) {
             SaisieSimplifiee s;
             s.RaisonSociale = QStringLiteral("Atelier ") + nom;
             s.Prenom = prenom;
             s.Nom = nom;
             s.CP = QStringLiteral("35000");
             EXPECT_TRUE(EnregistrerSaisieSimplifiee(db, s).ok);
             return dernierContact();
         }},
        {"import CSV de candidats", [&](const QString& prenom, const QString& nom) {
             import::DefinitionImport d = definition({"NOM", "PRENOM", "CP", "FONCTION"});
             // The counter gives every person a new path. With nine people, this route uses 1 to
             // 9, the vCard files 10 to 18 and the mail store folders 19 to 27. The header line
             // answers enteteCols, and the columns follow the order given to definition().
             d.fic = fichier(QStringLiteral("candidats%1.csv").arg(++fichiers),
                             (QStringLiteral("NOM;PRENOM;CP;FONCTION\r\n") + nom + u';' + prenom + QStringLiteral(";35000;Comptable\r\n")).toUtf8());
             import::BlocsLignesImport blocs;
             import::IntegrerImport(d, db, blocs);
             // The contact is reached through the CV row, so a CV stored without its contact gives
             // 0 and fails the test.
             return db.scalar(QStringLiteral("select max(NumContact) from CV")).toInt();
         }},
        {"import de classeur", [&](const QString& prenom, const QString& nom) {
             const import::DefinitionImport d = definition({"NOM", "PRENOM", "CP", "FONCTION"});
             import::LigneImport l;
             l.numero = 2;
             // No file is read here: the row's values are handed over directly, in the same order
             // as the definition's targets.
             l.valeurs = {nom, prenom, QStringLiteral("35000"), QStringLiteral("Comptable")};
             import::BlocsLignesImport blocs;
             EXPECT_TRUE(blocs.traiterLigne(db, d, l, import::MoteurImport::Classeur).ok);
             return db.scalar(QStringLiteral("select max(NumContact) from CV")).toInt();
         }},
        {"carte de visite", [&](const QString& prenom, const QString& nom) {
             // N carries the surname first and FN the first name first, hence %1 and %2 change
             // places between the two lines.
             const QString carte = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:%1;%2\r\nFN:%2 %1\r\nORG:Cabinet %1\r\nEND:VCARD\r\n")
                                       .arg(nom, prenom);
             importerFichierVCard(db, fichier(QStringLiteral("carte%1.vcf").arg(++fichiers), carte.toUtf8()));
             return dernierContact();
         }},
        {"contacts de la messagerie", [&](const QString& prenom, const QString& nom) {
             // Each person gets a separate folder, so the import finds one card there and not
             // those of the people before.
             const QString contacts = test::freshFolder(QStringLiteral("contacts%1").arg(++fichiers));
             state().setSetting(QLatin1String(platform::kReglageContactsVcf), contacts);
             state().setField(fields::FormAssistImportSoc::DossierContacts, QStringLiteral("Contacts"));
             QFile f(contacts + QStringLiteral("/a.vcf"));
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:%1;%2\r\nFN:%2 %1\r\nORG:Société %1\r\nEND:VCARD\r\n")
                         .arg(nom, prenom)
                         .toUtf8());
             // f is still in scope when the import runs, so it must be closed here or the card
             // could still sit in the write buffer.
             f.close();
             MessageRecorder boites;
             ImporterOutlook();
             return dernierContact();
         }},
        {"capture d'une page web", [&](const QString& prenom, const QString& nom) {
             // company;surname;first name;function;street;postcode;town;phone;fax;;e-mail;site;
             IntegrerIdentite(db, QStringLiteral("Société %1;%1;%2;Gérant;1 rue A;35000;Rennes;0299000000;;;;;").arg(nom, prenom));
             return dernierContact();
         }},
    };
    // Seven routes by nine people make 63 passes. A wrong name is reported and the loop goes on,
    // but a person not stored ends the test.
    for (const auto& [route, stocker] : routes)
        for (const Personne& p : kPersonnes) {
            const QString prenom = QString::fromUtf8(p.prenom), nom = QString::fromUtf8(p.nom);
            // Each person new to the base, so that no route finds her from an earlier one.
            for (const char* table : {"CV", "Contacts", "Societes", "Evenements"})
                ASSERT_TRUE(db.execute(QStringLiteral("delete from ") + QLatin1String(table)));
            const qint32 contact = stocker(prenom, nom);
            ASSERT_GT(contact, 0) << route << ": " << p.nom;
            // The failure message adds the stored surname, which tells whether the route changed
            // the name or the letter did.
            EXPECT_EQ(lettre(contact), prenom + u' ' + nom) << route << ", stored: "
                << db.scalar(QStringLiteral("select Nom from Contacts where Num = ?"), {contact}).toString().toStdString();
        }
}

ORV_BOTH_ENGINES(NomsEcrits);
