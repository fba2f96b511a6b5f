#pragma once
#include <QString>
#include <optional>

// Secrets kept in the settings text and in "ConnexionODBC.txt" (passwords, access tokens)
// are sealed with libsodium's secretbox and written as one line of text:
//   "ORVSB1P:" or "ORVSB1I:" followed by base64(nonce | sealed bytes)
// The text has no CR, LF, "§", double quote or ";", so it survives the settings text, the
// user-row quote rule and the items of a connection text.
//
// Keys (32 random bytes, file mode 0600, made on first use):
// - personal ("P"): "secrets.key" in the user's configuration folder
//   (GenericConfigLocation/Orvelle); it seals the secrets of the user's row and the password
//   of this workstation's "ConnexionODBC.txt";
// - installation ("I"): "Orvelle.key" in the data folder Chemin, beside the shared data; it
//   seals the secrets of the shared row. A second workstation working on the same database
//   needs a copy of that file in its own data folder (same name, mode 0600), copied by the
//   administrator; without it the shared secrets read as empty there and are not overwritten
//   unless changed on that workstation.
// No function here logs or shows a clear value.
namespace orv {

enum class SecretScope { Personal, Installation };

QString personalKeyPath();
QString installationKeyPath();
// Tests point the key files elsewhere; an empty path goes back to the default place.
void setKeyPathsForTests(const QString& personal, const QString& installation);

// Whether the text carries the marker of the protected form.
bool estSecretProtege(const QString& stored);

// The protected form of a clear value; an empty value stays empty. When the key cannot be
// read or made, the result is empty rather than the clear value.
QString protegerSecret(const QString& clair, SecretScope scope);

// The clear value of a protected text; nothing when the text is not in the protected form or
// cannot be opened (missing or other key, damaged text).
std::optional<QString> lireSecret(const QString& stored);

// The clear value of a stored value: opened when protected, taken as it is otherwise (a value
// written before the protection); a protected value that cannot be opened reads as empty.
QString valeurClaire(const QString& stored);

// Installs the reader of the password of "ConnexionODBC.txt" in the database layer.
void installerLecteurSecrets();

// The text of a connection whose password item is protected.
QString connexionAvecMotDePasseProtege(const QString& connectionText,
                                       SecretScope scope = SecretScope::Personal);
// The connection text with its password back in clear (a clear password stays as it is).
QString connexionAvecMotDePasseClair(const QString& connectionText);

}
