#pragma once
// The publication window without its window: the list of recent vacancies to publish, the
// remote name and folder taken from the "Rep." setting, the upload of the publication file by
// FTP (TLS when offered, certificates verified, the password never shown nor logged), and the
// command line some agencies give as their address, started only in its safe form.

#include "database/Database.h"
#include "shared/Outcome.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace orv {

namespace publication_ftp {
inline const QString Titre = QStringLiteral("Publication des offres");
inline const QString NomHtml = QStringLiteral("annonces-orv.html");
inline const QString NomCsv = QStringLiteral("annonces-orv.csv");
inline const QString MessageParametres = QStringLiteral("Veuillez d'abord saisir les paramètres de publication");
inline const QString MessageEnLigne = QStringLiteral("Le fichier des annonces est en ligne :");
inline constexpr int DroitCommande = 11;
}

// One vacancy of the list: "date fonction (utilisateur)", its number, checked when the
// selection holds it.
struct OffreListee {
    QString texte;
    qint64 num = 0;
    bool cochee = false;
};

// The vacancies created in the last 360 days, newest first; with `troisMois` only those of
// the last 90 days. `aoPublic` is the saved selection (numbers separated by blanks).
QList<OffreListee> ChargerListeOffres(Database& db, bool troisMois, const QString& aoPublic, const QDateTime& maintenant);

// The remote folder and name: "annonces-orv.html" or ".csv", unless "Rep." holds exactly one
// "/name.html|htm|csv" (3 to 20 characters), which becomes the name, the rest the folder.
struct CibleFTP {
    QString dossier;
    QString nom;
};
CibleFTP cibleFTP(const QString& repFTP, bool html);

struct ParametresFTP {
    QString adresse;     // host, optionally "host:port"
    QString login;
    QString motDePasse;  // in clear, only in memory
    QString repFTP;
    bool html = true;
    QString certificatsAC;  // extra certificate authorities (PEM file), for a private CA
};

// `ok`: the file is on the server; `message`: a box to show, or empty.
struct ResultatFTP : Outcome {
    QString journal;  // appended to the window's log, or replacing it on success
};

// While the file goes up: the bytes sent so far and the rate since the transfer began, in
// bytes per second. Called on the thread that sends.
using ProgressionFTP = std::function<void(qint64 octets, qint64 octetsParSeconde)>;

// Sends the file; `journal` tells what happened in the server's own words.
ResultatFTP EnvoyerFichierFTP(const ParametresFTP& p, const QString& cheminLocal,
                              const ProgressionFTP& progression = {});
// A line of the window's log while the transfer runs: the bytes sent, then the rate.
QString ligneProgressionFTP(qint64 octets, qint64 octetsParSeconde);

// Whether the address is a command line rather than a server (".exe" or ":\").
bool adresseEstCommande(const QString& adresse);
// Starts the command line of the address: only an absolute path to an existing executable,
// with its arguments, never through a shell, and only for a user with the right to run
// programs. Returns "Shell OK" or the reason it was not started.
QString lancerCommandePublication(const QString& adresse, bool droit);

}
