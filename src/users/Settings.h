#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

// The settings text of the column `Parametres` of `Utilisateurs`: one line per setting, key,
// "=" and value, CR LF between lines, a line break inside a value written "§"; in the user's
// row every double quote is written as a space. The shared row ("Systeme") holds the keys of
// the frame Public, the user's row those of the frame Perso, each followed by its special keys.
//
// Where the values live: every key, special ones included, is a setting of orv::state()
// under its own name, except the Google calendar lists (fields "Google.ListeAgenda",
// "Google.ListeAgendasIds", QStringList) and the five token fields of GTokenAccess (fields
// "Google.AccessToken", "Google.RefreshToken", "Google.Expiry", "Google.TokenType",
// "Google.Field5"). "Utilisateur", "MonService" and "DebugMode" are also kept in the members
// of the same name; "ModePDF" also in the field "ModePDFCourant".
//
// Secrets (MotDePasse, MotDePasseOut, GooglePass, PasswordFTP, GTokenAccess and the password
// item of ODBCconnexion) are held in clear in memory and written in the protected form of
// SecretBox.h: the shared row's with the installation key, the user's with the personal key.
namespace orv {

enum class RowKind { Shared, User };

// One key of a frame, in the order the texts are written.
struct FrameKey {
    QString key;
    QString defaultValue;
    bool checkBox = false;
};
const QList<FrameKey>& publicKeys();
const QList<FrameKey>& persoKeys();

// Sets every frame key that the state does not hold yet to its default.
void initialiserParametres();

// Applies a row's text, as the loader does (the shared row first, then the user's row).
void lireParametresLigne(const QString& texte, RowKind ligne);
// Applies one line of the user's row.
void AppliquerParametre(const QString& cle, const QString& valeur);

// The frame lines of a row (without special keys), as the loader's baselines hold them.
QString lignesCadre(RowKind ligne);
// The whole clear text a save builds for the row.
QString texteParametres(RowKind ligne);

// Baselines: the clear texts last loaded (frame lines) or written.
QString& DerniersParametresPublic();
QString& DerniersParametresPerso();
// The loader sets the baselines from the frames at the end of a load.
void initialiserReferences();

// The shared row ("Systeme") read again, for a window about to show the shared settings: each
// key another workstation saved since this copy last read or wrote the row takes the row's
// value, unless this copy changed it meanwhile (its next save asks which value stays). What
// the program held stays when the row cannot be read.
void relireParametresPartages();
// The look at the other workstations took the shared row just now (relireAutresPostes, at the
// user's click or key): a window that action opens within this time reads it no second time.
inline constexpr int kLignePartageeFraicheMs = 1000;
void noterLignePartageeReprise();
// The same for a row's text read elsewhere (`texte`, as stored): the keys whose row value the
// program took. `seulement` keeps to those keys (in the user's row, what an administrator sets
// there for this user from another workstation).
QStringList reprendreLigne(RowKind ligne, const QString& texte, const QStringList& seulement = {});

// Writes each row whose text changed since the last load or write. Keys that this
// workstation did not change keep the row's current value: the row is read again just
// before it is written, so changes made meanwhile by another copy are not lost. False when a
// row could not be written (the error was shown).
bool EnregistrerParametres();
// The keys whose value another copy had saved meanwhile and that the user chose to take, at
// the last EnregistrerParametres: the program now holds the row's value of each.
const QStringList& parametresRepris();

// The identity of the user's row: login name with each apostrophe as a space, host name.
QString nomUtilisateurWindows();
QString nomOrdinateur();

// A personal setting whose value belongs to this workstation (a folder of its own disk) while
// the user's row is shared with other workstations: it takes that value in memory, and saves
// keep the row's value for it as long as it holds that value.
void ParametreDuPoste(const QString& cle, const QString& valeur);

// Forgets what was loaded (tests, change of database).
void reinitialiserParametres();

}
