#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// Upkeep of the files kept in a MySQL base: the two tables the program makes itself
// (DocumentsAo, PjMails), the takeover of the company folders into Documents, and the
// marker row of Documents below which stored documents are suspect and repaired before
// they are opened. The interactive start runs fixFicDoubleODBC (file mode), then
// FixDocumentsAoTable and FixEmailsTable (MySQL mode); the settings window runs the
// takeover and the repair of all rows; the cards open documents by number through
// RecupFicNumOdbc. Every operation takes its own connection (GetDbConnection).
namespace orv {

// Creates DocumentsAo / PjMails from the schema (the engine and character set of the other
// tables) when the base does not list it; a failure is logged and told.
void FixDocumentsAoTable();
void FixEmailsTable();

// Stores every file of the companies' folders PJ/S<n> (names of more than 5 characters)
// in Documents, showing the company reached in the footer. MySQL mode only.
void RepriseFichiersODBC();
// The settings window's "Recopie fichiers joints sur MySQL": asks first (MySQL mode), or
// says the operation does not apply.
void DemanderRepriseFichiersODBC();

// The Num of the marker row, found or added by fixFicDoubleODBC; 0 until then.
qint32 NumMarqueur();
void setNumMarqueur(qint32 numero);  // tests: each meets its base as a new run does
void fixFicDoubleODBC();

// Size of the pieces a repair copies a stored document through.
constexpr qint64 kMorceauReparation = 32768;
// The bytes a repair keeps of a content: the leading part (size mod 32768), then the full
// pieces; from the second full piece on, a piece holding "%%EOF" is cut two bytes after
// the marker and the copy ends there.
// `lire` gives the bytes of a range, or nothing on a read error (then nothing is returned).
std::optional<QByteArray> contenuRepare(qint64 taille,
                                       const std::function<std::optional<QByteArray>(qint64 debut, qint64 longueur)>& lire);

// Stores a copy of the document as a new row (above the marker) and deletes the old row,
// or keeps it as "sauv_" + its name. The new row's number, or 0 when nothing was repaired.
qint32 FixFicDouble(qint32 numero, bool garder);
// Repairs every row below the marker, silently.
void ProcesFixFicMysql();
// Writes a document of Documents by number into the private temporary folder (repairing a
// suspect row first) and returns the file's path; "" when nothing was written. After a
// repair the candidate and company pages shown are rebuilt, their links naming the old row.
QString RecupFicNumOdbc(qint32 numero, const QString& nom, bool garder);

}
