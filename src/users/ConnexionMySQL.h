#pragma once
#include <QString>
#include <functional>

#include "shared/Yield.h"

// The MySQL connection set-up of the settings window's MySQL page (ui/PageMySQL): the
// connection text built from the page's fields and read back into them, the five-step test
// (driver, server, database, user, password) and the connection of the whole program to the
// tested base, which fills an empty base with the users, templates, links and shared
// dictionary rows of the base used until then.
//
// State read and written: the setting "ODBCconnexion", the main window's SSL variables
// ("Principale.vMySQLSSLDSN" ... "Principale.vMySQLSSLNoTLS2"), BaseCommune; the test writes
// "testping.txt" in the private temporary folder; the connection writes "ConnexionODBC.txt".
namespace orv {

class SeamList;

class Database;

// The fields of the page.
struct ChampsMySQL {
    QString driver = QStringLiteral("MySQL ODBC 5.1 Driver");
    QString serveur;  // host, or host ":" port
    QString database = QStringLiteral("duranval");
    QString id;
    QString pws;
    QString option = QStringLiteral("18451");
    // Where the page says this workstation's attached documents go: a folder, or a folder
    // marked "(MySQL)" for documents kept in the base. Empty: left as the settings have it.
    QString cheminPJ;
};

// The connection text of the fields and of the main window's SSL variables.
QString construireTexteConnexion(const ChampsMySQL& champs);
// Reads a connection text back into the fields (a field whose item is missing keeps its
// text) and into the main window's SSL variables (a key the text does not carry keeps its
// value; an empty flag becomes "0").
void DecomposerTexteConnexion(const QString& texte, ChampsMySQL& champs);

// State of one status picture of the test.
enum class EtatIndic { Attente, Valide, Echec, Inconnu };

struct EtatTestMySQL {
    EtatIndic indic[5] = {EtatIndic::Inconnu, EtatIndic::Inconnu, EtatIndic::Inconnu, EtatIndic::Inconnu,
                          EtatIndic::Inconnu};
    QString message;  // `MessageODBC`
    // The connection took the team's choice of keeping the documents in the base.
    bool documentsDeLEquipe = false;
};

// How the test reaches the outside; tests replace the server check.
struct ServicesTestMySQL {
    // Pending window events (the page repaints between the steps).
    YieldFn pendant;
    // Whether the MySQL client driver is installed.
    std::function<bool()> piloteDisponible;
    // One echo request to the host; the ping's output goes to `sortie`. Returns 1 when the
    // host answered, 0 when it did not, -1 when the check had not finished in time.
    std::function<int(const QString& hote, const QString& sortie)> ping;
    // Pauses of the test (300 ms before the driver check, 2 x 500 ms around the ping).
    bool pauses = true;

    void seams(SeamList& l) const;
};
ServicesTestMySQL& servicesTestMySQL();

// The host part of the server field: its text before the last ":", or the whole field.
QString hoteServeur(const QString& serveur);

// The test. Sets the pictures and the status text as it goes (`majEtat` is called after
// each change), puts the connection text into the setting "ODBCconnexion" and saves the
// settings when the base opens.
bool TesterConnexionMySQL(ChampsMySQL& champs, EtatTestMySQL& etat,
                          const std::function<void()>& majEtat = {});

// The test link "Tester les paramètres de connexion": the required fields, the test, its
// message. Returns the test's result; *champVide names the empty field that got the message.
bool testerParametresMySQL(ChampsMySQL& champs, EtatTestMySQL& etat, const std::function<void()>& majEtat = {},
                           QString* champVide = nullptr);

// "Se connecter à cette base de données": tests, then makes the tested base the program's
// base. An empty base first gets the schema (when that fails: the structure message and no
// switch), then the first-connection copy. Returns whether the program switched.
bool ConnecterBaseMySQL(ChampsMySQL& champs, EtatTestMySQL& etat, const std::function<void()>& majEtat = {});

// "Corriger les fichiers joints sur MySQL": on a team whose documents live in the base, a
// workstation that kept its own in its folder takes the team's choice and puts its folder's
// documents into the base (told when done); then the stored documents of before the marker
// are repaired.
void CorrigerFichiersJointsMySQL();

// The first-connection copy from `source` into `nouvelle`: users when it has none;
// templates, links and shared dictionary rows when it has no template. `progression`
// receives the status texts.
void PreparerPremiereConnexion(Database& source, Database& nouvelle,
                               const std::function<void(const QString&)>& progression = {},
                               const YieldFn& pendant = {});

// The attachment folder of the page from a folder the user picked: the data folder holds the
// "PJ" folder, so a picked "PJ" folder (any case) stands for the folder above it.
QString dossierDonneesDepuisPJ(const QString& choisi);

}
