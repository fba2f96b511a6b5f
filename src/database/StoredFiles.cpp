/*
 * Stores files as rows of a MySQL base, writes them back to disk, and tells whether a team's
 * documents are in the base or in a workstation's folder. The adding functions follow one path:
 * the file is checked, a row of the same owner and name is looked up, GetBytes reads the content
 * whole, and only then is the row saved. The retrievals all go through RecupFicOdbc, which hands
 * the `Contenu` field to SauverChampDansFichier. Some messages and every replacement depend on
 * shared program state, because a synchronisation also calls these functions.
 */
#include "database/StoredFiles.h"
#include "platform/SaveFile.h"
#include "platform/SafeName.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

#include "database/FormSynchronisationFields.h"
#include "database/SharedDatabase.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "shared/FormParametresFields.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysConnexion.h"

namespace orv {

namespace {

// Adds and retrievals log their database errors under this one label, so the label alone does not
// tell which operation failed.
const QString kLabel = QStringLiteral("RecupFicOdbc");

QString msgLoadError() { return QStringLiteral("Erreur de chargement du fichier depuis la base de données..."); }
QString msgUploadLookupError() { return QStringLiteral("Erreur de remontée du fichier depuis la base de données..."); }
QString msgSaveError() { return QStringLiteral("Problème lors de la remontée de ce fichier."); }
QString msgTooLarge() { return QStringLiteral("La taille de ce fichier est trop importante"); }

void logDbError(const QString& label, const DbError& e) { journaliserErreurBase(label, e); }

// An open synchronisation window makes the run count as unattended: existing rows are then not
// replaced and save errors are logged without a message.
bool interactiveRun()
{
    return state().isInteractive() && !FormVisible(fields::FormSynchronisation::Window);
}

// Its own connection, opened; null when none can be had.
Database openConnection(DbError* error)
{
    // `error` is filled on both null returns and left untouched on success, so callers read it
    // only when the returned connection is null.
    Database cn = GetDbConnection();
    if (cn.isNull()) {
        *error = DbError::make(DbErr::ObjectClosed, dbErrorText(DbErr::ObjectClosed));
        return {};
    }
    if (!cn.isOpen() && !cn.open()) {
        *error = cn.lastError();
        return {};
    }
    return cn;
}

// The "(NCV)" mark is dropped wherever it stands: "lettre(NCV).pdf" is stored as "lettre.pdf", so
// two files that differ only by the mark share one name in the base.
QString storedName(const QString& chemin)
{
    QString name = QFileInfo(chemin).fileName();
    name.remove(QStringLiteral("(NCV)"));
    return name;
}

// Files over the limit are refused, silently where the user is not at the keyboard.
bool sizeAllowed(const QFileInfo& file, int silencieux)
{
    // The limit itself is allowed: 50000000 bytes pass, 50000001 are refused.
    if (file.size() <= kTailleMaxFichierStocke)
        return true;
    if (!silencieux && !FormVisible(fields::FormParametres::Window)
        && !FormVisible(fields::FormSynchronisation::Window))
        AfficherMessage(msgTooLarge(), 0);
    return false;
}

// Uppercase hexadecimal, because AjoutFicODBC compares it with the server's hash put in upper
// case. The digest is fed from the open file, without loading it whole, and is an empty text when
// the file cannot be opened.
QString md5OfFile(const QString& chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Md5);
    h.addData(&f);
    return QString::fromLatin1(h.result().toHex().toUpper());
}

// Saves the row; on failure logs and tells an interactive user.
bool saveRow(Recordset& rs, bool tellUser)
{
    if (rs.Update())
        return true;
    logDbError(kLabel, rs.error());
    if (tellUser)
        AfficherMessage(msgSaveError(), 0);
    return false;
}

}

// Does nothing when `e` holds no error, so a caller may pass the last error without testing it
// first.
void journaliserErreurBase(const QString& label, const DbError& e)
{
    if (!e.isError())
        return;
    bool ok = false;
    const int native = e.nativeCode.toInt(&ok);
    DriverError d;
    d.description = e.description;
    d.source = QStringLiteral("Orvelle");
    // The native code comes as text; when it is not a whole number the general error number takes
    // its place, so the log entry still carries a number.
    d.nativeError = ok ? native : e.number;
    JournaliserErreursAdo(label, {d});
}

QString safeBaseName(const QString& name)
{
    return platform::safeFileName(name);
}

bool EstFichiersODBC()
{
    return EstMySQL() && readSetting(keys::ODBCcheminPJ).contains(QLatin1String("(MySQL)"));
}

namespace {

// The attachment folder a settings text names ("ODBCcheminPJ=…"), or none.
std::optional<QString> dossierPJDeParametres(const QString& parametres)
{
    // The equals sign belongs to the searched prefix, so a longer key that begins with the same
    // letters is not taken for this one.
    const QString cle = keys::ODBCcheminPJ.text() + u'=';
    for (QString ligne : parametres.split(u'\n')) {
        // Splitting on line feeds leaves the carriage return of a Windows line ending, which would
        // otherwise become the last character of the folder.
        if (ligne.endsWith(u'\r'))
            ligne.chop(1);
        if (ligne.startsWith(cle))
            return ligne.mid(cle.size());
    }
    // No such line is told apart from a line with nothing after the equals sign, which gives an
    // empty text.
    return std::nullopt;
}

}

bool baseGardeLesDocuments(Database& db)
{
    if (!db.isMySql() || !db.isOpen())
        return false;
    bool dansLaBase = false;
    // The LIKE only narrows the rows: "(MySQL)" may stand in another setting of the same text, so
    // each text is parsed and only the attachment folder's own line counts.
    db.readRows(QStringLiteral("SELECT `Parametres` FROM `Utilisateurs` WHERE `Parametres` LIKE '%(MySQL)%'"), {},
                StatementForm::Native, [&](std::span<const QByteArrayView> c) {
                    const std::optional<QString> pj = dossierPJDeParametres(QString::fromUtf8(c[0]));
                    dansLaBase = pj && pj->contains(QLatin1String("(MySQL)"));
                    // False once one workstation is found that keeps its documents in the base; a
                    // later row would otherwise overwrite the answer.
                    return !dansLaBase;
                });
    // Asked only when no workstation's settings gave the answer; a failed count reads as zero
    // rows.
    if (!dansLaBase)
        dansLaBase = db.scalar(QStringLiteral("SELECT count(*) FROM `Documents` WHERE `NumSoc` = -2"), {}, StatementForm::Native)
                         .toLongLong()
                     > 0;
    // The connection belongs to the caller, so an error of these two lookups must not stay on it;
    // a failed lookup simply counts as "no".
    db.clearError();
    return dansLaBase;
}

// Goes from the candidate to the user who took it in, then to that user's workstations, and falls
// back to the plain "introuvable" text as soon as one of these steps gives nothing.
QString messageDocumentIntrouvable(qint32 numero, const QString& nom)
{
    const QString introuvable = QStringLiteral("Fichier introuvable:\r\n") + nom + QStringLiteral("\r\nRenommé ou supprimé");
    Database db = OuvrirBase();
    if (!db || !db.isMySql())
        return introuvable;
    const QString utilisateur =
        db.scalar(QStringLiteral("SELECT `Utilisateur` FROM `CV` WHERE `NumSoc` = ?"), {numero}, StatementForm::Native).toString();
    if (utilisateur.isEmpty())
        return introuvable;
    // The workstations of the user who took it in whose documents stay in their own folder.
    QStringList postes;
    QString dossier;
    db.readRows(QStringLiteral("SELECT `ComputerName`, `Parametres` FROM `Utilisateurs` WHERE `Utilisateur` = ? ORDER BY `Num`"),
                {utilisateur}, StatementForm::Native, [&](std::span<const QByteArrayView> c) {
                    const std::optional<QString> pj = dossierPJDeParametres(QString::fromUtf8(c[1]));
                    // A workstation without the setting counts too, since nothing says that its
                    // documents go to the base.
                    if (!pj || !pj->contains(QLatin1String("(MySQL)"))) {
                        postes << QString::fromUtf8(c[0]);
                        // Several workstations may be listed but only one folder is told: the
                        // first non-empty one in `Num` order.
                        if (dossier.isEmpty() && pj)
                            dossier = pj->trimmed();
                    }
                    return true;
                });
    db.clearError();
    // Rows without a computer name cannot be pointed out to the user; if only such rows were
    // found, the plain text is returned.
    postes.removeAll(QString());
    if (postes.isEmpty())
        return introuvable;
    const QString lesPostes = postes.size() == 1 ? QStringLiteral("le poste « %1 »").arg(postes.first())
                                                 : QStringLiteral("l'un des postes « %1 »").arg(postes.join(QStringLiteral(" », « ")));
    // The four texts go in through a single arg() call, which replaces them in one pass: a "%2"
    // inside a file name stays as it is instead of being taken for a placeholder.
    return QStringLiteral("Fichier introuvable dans la base MySQL :\r\n%1\r\n"
                          "Il a été enregistré par %2 sur %3, dans le dossier des documents joints de ce poste%4, "
                          "que les autres postes n'atteignent pas.\r\n"
                          "Sur %3, « Corriger les fichiers joints sur MySQL » (paramètres de connexion MySQL) "
                          "le place dans la base avec les documents de l'équipe.")
        .arg(nom, utilisateur, lesPostes, dossier.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(QDir::toNativeSeparators(dossier)));
}

// An empty result is ambiguous, as an empty file is read without error, so callers that store the
// bytes must look at `ok`.
QByteArray GetBytes(const QString& chemin, bool* ok)
{
    QFile f(chemin);
    QByteArray bytes;
    bool good = f.open(QIODevice::ReadOnly);
    if (good) {
        bytes = f.readAll();
        // The length is compared with the file's size as well, so a read cut short without a
        // reported error is not taken for the whole content.
        good = f.error() == QFileDevice::NoError && bytes.size() == f.size();
    }
    if (!good) {
        JournaliserErreur(QStringLiteral("GetBytes"), 75, f.errorString());
        AfficherMessage(QStringLiteral("Erreur de lecture du fichier: \n") + chemin, 0);
        bytes.clear();
    }
    if (ok)
        *ok = good;
    return bytes;
}

// The path is checked before a connection is opened, so a missing file costs no trip to the server
// and shows no message.
bool AjoutFicODBC(qint32 numero, const QString& chemin, int silencieux, int)
{
    if (chemin.isEmpty() || !QFileInfo(chemin).isFile())
        return false;
    DbError error;
    Database cn = openConnection(&error);
    if (cn.isNull()) {
        logDbError(kLabel, error);
        AfficherMessage(msgLoadError(), 0);
        return false;
    }
    return AjoutFicODBC(cn, numero, chemin, silencieux);
}

// Opens and closes no connection and begins no transaction: the caller keeps control of `cn`.
// False covers a missing or oversized file, a database error and an unreadable file alike.
bool AjoutFicODBC(Database& cn, qint32 numero, const QString& chemin, int silencieux)
{
    if (chemin.isEmpty())
        return false;
    const QFileInfo file(chemin);
    if (!file.isFile())
        return false;
    if (!sizeAllowed(file, silencieux))
        return false;
    const QString name = storedName(chemin);
    // The number of a duplicate goes before the last dot: "cv.old.pdf" splits into "cv.old" and
    // ".pdf" and gives "cv.old(1).pdf". A name without a dot gets it at the end.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString ext = dot < 0 ? QString() : name.mid(dot);
    const QString digest = md5OfFile(chemin);
    const bool special = numero == -3 || numero == -4;

    QString candidate;
    // With "cv.pdf" and "cv(1).pdf" both stored with other contents, the turns 0 and 1 find a row
    // and differ, and turn 2 leaves with the free name "cv(2).pdf". The loop ends on a free name,
    // equal content, a replaced shared file or an error.
    for (int n = 0;; ++n) {
        candidate = n == 0 ? name : base + QLatin1Char('(') + QString::number(n) + QLatin1Char(')') + ext;
        // The server computes the hash, so contents already stored are compared without being
        // brought over the network.
        Recordset found = cn.openRecordset(
            QStringLiteral("Select Num, NumSoc, NomDocument, MD5(Contenu) as Hash from Documents "
                           "where NumSoc = ? and NomDocument = ? order by Num"),
            {numero, candidate}, ReadOnly, StatementForm::MySql);
        if (!found.isOpen()) {
            logDbError(kLabel, found.error());
            AfficherMessage(msgLoadError(), 0);
            return false;
        }
        if (found.Eof())
            break;
        if (special) {
            // The shared file is replaced: its row goes, a new one comes.
            const QVariant key = found.value(QStringLiteral("Num"));
            // The record set is closed before the delete on the same connection; the key was taken
            // out of it beforehand.
            found.Close();
            if (!cn.execute(QStringLiteral("Delete from Documents where Num = ?"), {key},
                            StatementForm::MySql)) {
                logDbError(kLabel, cn.lastError());
                AfficherMessage(msgLoadError(), 0);
                return false;
            }
            // Leaves with `candidate` still equal to the plain name, so a shared file keeps its
            // name and gets no number.
            break;
        }
        if (found.text(QStringLiteral("Hash")).toUpper() == digest)
            return true;  // this content is already stored under this name
    }

    bool read = false;
    const QByteArray content = GetBytes(chemin, &read);
    if (!read)
        return false;  // an unreadable file is not stored as an empty one
    // The condition is false for every row: the record set opens empty, carrying only the table's
    // columns, which is what AddNew needs.
    Recordset rs = cn.openRecordset(QStringLiteral("Select * from Documents where 1 = -1"), {},
                                    Dynaset, StatementForm::MySql);
    if (!rs.isOpen() || !rs.AddNew()) {
        logDbError(kLabel, rs.error());
        if (interactiveRun())
            AfficherMessage(msgSaveError(), 0);
        return false;
    }
    rs.setValue(QStringLiteral("NumSoc"), numero);
    // The row carries the file's own modification time, not the moment of storing.
    rs.setValue(QStringLiteral("DateCreation"), file.lastModified());
    rs.setValue(QStringLiteral("NomDocument"), candidate);
    rs.setValue(QStringLiteral("Utilisateur"), state().Utilisateur);
    rs.setValue(QStringLiteral("codehash"), QStringLiteral("0"));
    rs.setValue(QStringLiteral("Contenu"), content);
    return saveRow(rs, interactiveRun());
}

namespace {

// The row of that name, to add or to replace; false when nothing is to be stored.
bool prepareRow(Recordset& rs, int silencieux, int remplacer)
{
    if (rs.Eof())
        return rs.AddNew();
    if (!interactiveRun())
        return false;
    if (!silencieux) {
        if (AfficherMessage(QStringLiteral("Un fichier du même nom existe déjà dans la destination. "
                                           "Confirmez-vous son remplacement ?"),
                            4)
            != ReponseOui)
            return false;
    } else if (!remplacer) {
        return false;
    }
    return rs.Edit();
}

}

// Gives no result: a refusal, an unreadable file or a database error leaves the base as it was,
// and the caller is not told.
void AjoutFicAoODBC(qint32 numero, const QString& chemin, int silencieux, int remplacer)
{
    if (chemin.isEmpty())
        return;
    const QFileInfo file(chemin);
    if (!file.isFile() || !sizeAllowed(file, silencieux))
        return;
    const QString name = storedName(chemin);

    DbError error;
    Database cn = openConnection(&error);
    Recordset rs;
    if (!cn.isNull())
        rs = cn.openRecordset(
            QStringLiteral("Select * from DocumentsAo where NumAo = ? and NomDocument = ? order by Num"),
            {numero, name}, Dynaset, StatementForm::MySql);
    if (cn.isNull() || !rs.isOpen()) {
        // Without a connection `rs` was never opened and holds no error of its own, so the reason
        // comes from openConnection.
        logDbError(kLabel, cn.isNull() ? error : rs.error());
        AfficherMessage(msgUploadLookupError(), 0);
        return;
    }
    if (!prepareRow(rs, silencieux, remplacer))
        return;
    bool read = false;
    const QByteArray content = GetBytes(chemin, &read);
    if (!read) {
        // prepareRow already began an add or an edit; it is dropped so that no row is saved
        // without its content.
        rs.CancelUpdate();
        return;
    }
    rs.setValue(QStringLiteral("NumAO"), numero);
    rs.setValue(QStringLiteral("DateCreation"), file.lastModified());
    // A name of 50 characters is kept whole; one of 51 or more becomes "PJ " and its last 30
    // characters, 33 in all, which keeps the extension.
    rs.setValue(QStringLiteral("NomDocument"),
                name.size() <= 50 ? name : QStringLiteral("PJ ") + name.right(30));
    rs.setValue(QStringLiteral("Utilisateur"), state().Utilisateur);
    rs.setValue(QStringLiteral("Contenu"), content);
    saveRow(rs, interactiveRun());
}

// Unlike the other adds, applies no size limit and keeps the name exactly as on disk. Each early
// return leaves the source file in place, including a refused replacement.
void AjoutPjMailODBC(qint32 numero, const QString& chemin, int silencieux, int remplacer)
{
    if (chemin.isEmpty())
        return;
    const QFileInfo file(chemin);
    if (!file.isFile())
        return;
    const QString name = file.fileName();

    DbError error;
    Database cn = openConnection(&error);
    Recordset rs;
    if (!cn.isNull())
        rs = cn.openRecordset(
            QStringLiteral("Select * from PjMails where NumMsg = ? and NomDocument = ? order by Num"),
            {numero, name}, Dynaset, StatementForm::MySql);
    if (cn.isNull() || !rs.isOpen()) {
        // Logged only; the file stays where it is, since nothing holds it now.
        logDbError(kLabel, cn.isNull() ? error : rs.error());
        return;
    }
    if (!prepareRow(rs, silencieux, remplacer))
        return;
    bool read = false;
    const QByteArray content = GetBytes(chemin, &read);
    if (!read) {
        rs.CancelUpdate();
        return;
    }
    rs.setValue(QStringLiteral("NumMsg"), numero);
    rs.setValue(QStringLiteral("NomDocument"), name);
    rs.setValue(QStringLiteral("Contenu"), content);
    if (!rs.Update()) {
        const DbError e = rs.error();
        logDbError(kLabel, e);
        JournaliserDebug(QStringLiteral("AjoutPjMailODBC"), QStringLiteral("erreur"),
                         QString::number(e.number) + QStringLiteral(" : ") + QString::number(e.number));
        if (interactiveRun() && !silencieux)
            AfficherMessage(msgSaveError(), 0);
        return;  // the source file stays: it is the only copy
    }
    // The source is deleted only here, after Update succeeded and the connection was closed.
    cn.close();
    QFile::remove(chemin);
}

// Text is written in the Windows-1252 code page, binary fields byte for byte.
bool SauverChampDansFichier(const Recordset& rs, const QString& champ, const QString& chemin)
{
    const QVariant v = rs.value(champ);
    QByteArray bytes;
    if (v.typeId() == QMetaType::QByteArray)
        bytes = v.toByteArray();
    else if (v.typeId() == QMetaType::QString)
        bytes = platform::toCp1252(v.toString());
    // QSaveFile writes to a temporary file and replaces the target only at the commit, so a return
    // before it leaves an existing target unchanged.
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size())
        return false;
    return platform::commitSaveFile(f);
}

QString RecupFicOdbc(const QString& sql, const QVariantList& valeurs, const QString& nom,
                     const QString& dossier)
{
    const QString folder = dossier.isEmpty() ? platform::privateTempFolder() : dossier;
    const QString target = QDir(folder).filePath(safeBaseName(nom));
    DbError error;
    Database cn = openConnection(&error);
    Recordset rs;
    if (!cn.isNull())
        rs = cn.openRecordset(sql, valeurs, ReadOnly | ForwardOnly, StatementForm::MySql);
    // An earlier file of that name goes before the outcome is known, so an old content cannot be
    // mistaken for the result when the row is missing or the query fails.
    if (QFile::exists(target))
        QFile::remove(target);
    if (cn.isNull() || !rs.isOpen()) {
        logDbError(kLabel, cn.isNull() ? error : rs.error());
        AfficherMessage(msgLoadError(), 0);
        return {};
    }
    // A missing row gives an empty path without a message, unlike the two failures around it.
    if (rs.Eof())
        return {};
    if (!SauverChampDansFichier(rs, QStringLiteral("Contenu"), target)) {
        AfficherMessage(QStringLiteral("Problème de visualisation du fichier. Vérifier qu'il n'est "
                                       "pas déjà ouvert par ailleurs"),
                        0);
        return {};
    }
    return target;
}

// Zero names no owner and is refused before any connection is opened; the shared files' negative
// numbers pass.
QString RecupFicSocOdbc(qint32 numero, const QString& nom)
{
    if (nom.isEmpty() || numero == 0)
        return {};
    return RecupFicOdbc(QStringLiteral("Select * from Documents where NumSoc = ? and NomDocument = ?"),
                        {numero, nom}, nom, QString());
}

QString RecupFicAoOdbc(qint32 numero, const QString& nom)
{
    if (nom.isEmpty() || numero == 0)
        return {};
    return RecupFicOdbc(QStringLiteral("Select * from DocumentsAo where Num = ? and NomDocument = ?"),
                        {numero, nom}, nom, QString());
}

}
