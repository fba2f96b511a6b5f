#pragma once
#include <QByteArray>
#include <QString>
#include <QVariantList>

#include "database/Database.h"

// Files kept in the database (MySQL file mode): company and candidate documents in
// `Documents`, vacancy documents in `DocumentsAo`, mail attachments and raw messages in
// `PjMails`. Each operation takes its own connection (GetDbConnection), binds every value
// and closes the connection when done. Names written to disk are reduced to a safe base name.
namespace orv {

// MySQL mode, and the attachment-folder setting "ODBCcheminPJ" holds "(MySQL)".
bool EstFichiersODBC();

// Whether the team keeps its documents in this server base, as the base itself tells: a
// workstation's settings there keep them in the base ("(MySQL)" in its "ODBCcheminPJ"), or the
// base holds the marker row of stored documents. A workstation that joins the team takes it.
bool baseGardeLesDocuments(Database& db);

// The text told when the CV original `nom` of candidate `numero` is not in the base: when it
// was taken in on a workstation whose documents stay in its own folder, that workstation, its
// user and folder are named, with the way to put the file in the base; otherwise the file is
// said missing, renamed or deleted.
QString messageDocumentIntrouvable(qint32 numero, const QString& nom);

// The largest file stored in `Documents` and `DocumentsAo`.
constexpr qint64 kTailleMaxFichierStocke = 50000000;

// Stores a file of a company or candidate (or a shared file under -3 / -4). Identical
// content is stored once per name; another content of the same name goes under
// name(1).ext, name(2).ext... The fourth flag is ignored, as it always was. True when the
// file is stored (or was already, with the same content).
bool AjoutFicODBC(qint32 numero, const QString& chemin, int silencieux, int inutilise = 0);
// The same on a connection of the caller's, inside its transaction where it has one: a file of
// a record the transaction writes goes, or not, with that record.
bool AjoutFicODBC(Database& cn, qint32 numero, const QString& chemin, int silencieux);
// Stores a vacancy's file; a file of the same name is replaced only on the user's "Oui"
// (or, quiet, when `remplacer` is set) in an interactive run.
void AjoutFicAoODBC(qint32 numero, const QString& chemin, int silencieux, int remplacer);
// Stores a mail attachment or raw message, then deletes the source file once the row is
// saved.
void AjoutPjMailODBC(qint32 numero, const QString& chemin, int silencieux, int remplacer);

// The whole file; on a read error a message, a log entry and *ok false.
QByteArray GetBytes(const QString& chemin, bool* ok = nullptr);

// Writes the `Contenu` of the row the statement (MySQL form, values bound) selects into
// the destination folder (the private temporary folder when empty) under the safe base
// name of `nom`, and returns the written file's path; an empty text when there is no row
// or on an error (told to the user).
QString RecupFicOdbc(const QString& sql, const QVariantList& valeurs, const QString& nom,
                     const QString& dossier);
QString RecupFicSocOdbc(qint32 numero, const QString& nom);
QString RecupFicAoOdbc(qint32 numero, const QString& nom);

// Writes a binary or long-text field of the current row to a file (a field of another kind
// writes an empty file). Returns false when the file cannot be written.
bool SauverChampDansFichier(const Recordset& rs, const QString& champ, const QString& chemin);

// Logs an error of a connection or record set as the driver errors of an operation.
void journaliserErreurBase(const QString& label, const DbError& e);

// One file name, without folders, without characters that a file system refuses or that
// move out of a folder; never empty, ".", "..".
QString safeBaseName(const QString& name);

}
