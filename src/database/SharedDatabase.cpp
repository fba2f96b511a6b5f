#include "database/SharedDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QThread>
#include <cerrno>
#include <cstdlib>

#include "database/BaseFileHealth.h"
#include "database/ConnectionText.h"
#include "database/DossierPoste.h"
#include "platform/Paths.h"
#include "shared/EcrituresRefusees.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysConnexion.h"
#include "shared/Yield.h"

namespace orv {

namespace {

std::function<void()>& immediateExit()
{
    static std::function<void()> handler;
    return handler;
}

// The outage of a server reached before in this run (see the header).
struct EtatServeur {
    QString atteint;           // the connection text of the last MySQL opening that succeeded
    bool injoignable = false;  // it does not answer since
    bool signale = false;      // the user was told for the action in progress
    QString lecture;           // what a reading under way says it could not read (LectureServeur)
};
EtatServeur& etatServeur()
{
    static EtatServeur e;
    return e;
}

int mysqlRetryDelayMs = 200;
int fileRetryDelayMs = 2000;
int fileBusyTimeoutMs = 15000;

QString localFilePath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("Lumacontact.dat"));
}

QString mainWindowTitle()
{
    const QString title = state().fieldText(fields::Principale::Caption);
    return title.isEmpty() ? QStringLiteral("Orvelle") : title;
}

void announceOpenBase(const Database& db)
{
    state().setField(QStringLiteral("Principale.BaseOuverte"), db.description());
}

Database openServer(QString* why)
{
    MySqlConnectionText text;
    QString error;
    if (!parseConnectionText(readSetting(keys::ODBCconnexion), &text, &error)) {
        *why = error;
        Database none;
        return none;
    }
    Database db = Database::mysql(mySqlTargetFrom(text));
    db.open();
    return db;
}

Database openLocalFile(bool skipLivenessTest);

Database openMySqlPath()
{
    Database& base = BaseCommune();
    // M1: a live object is reused, whatever its kind.
    if (!base.isAlive()) {
        // M2
        EnregCommun().Close();
        base.close();
        base = Database();
        // M3, M4
        QString why;
        Database db = openServer(&why);
        if (!db.isOpen()) {
            processPendingEvents();
            waitProcessingEvents(mysqlRetryDelayMs);
            db = openServer(&why);
        }
        if (!db.isOpen()) {
            // M5
            const DbError e = db.isNull()
                                  ? DbError::make(DbErr::ConnectionFailed, why)
                                  : db.lastError();
            EtatServeur& serveur = etatServeur();
            const bool visible = FormVisible(fields::Principale::Window);
            // A server this run worked on went away: one message for the user's action, the
            // windows keep what they show, and nothing is offered in its place (what would be
            // typed in the local file would never reach the team's base).
            if (!serveur.atteint.isEmpty() && serveur.atteint == readSetting(keys::ODBCconnexion) && visible
                && !db.isNull()) {
                if (!serveur.injoignable)
                    JournaliserErreur(QStringLiteral("OuvrirBase"), e.number, e.description);
                serveur.injoignable = true;
                signalerServeurInjoignable();
                return {};
            }
            JournaliserErreur(QStringLiteral("OuvrirBase"), e.number, e.description);
            AfficherMessage(QStringLiteral(" Problème de connexion à la base de données MySQL (")
                                + QString::number(e.number)
                                + QStringLiteral("). Veuillez réessayer plus tard"),
                            0);
            if (!visible) {
                state().Terminer = true;
                if (immediateExit())
                    immediateExit()();
                else
                    std::_Exit(1);
                return {};
            }
            // The local file is offered, never opened behind the user's back: what is
            // typed there does not reach the shared base.
            const QString local = localFilePath(state().Chemin);
            if (!QFile::exists(local))
                return {};
            const int answer = AfficherMessage(
                QStringLiteral("La base MySQL n'est pas joignable. Souhaitez-vous travailler sur "
                               "la base locale %1 ?\nCe que vous y enregistrerez ne sera pas "
                               "dans la base MySQL.")
                    .arg(QDir::toNativeSeparators(local)),
                4);
            if (answer != ReponseOui)
                return {};
            // The caller stores it; "Principale.BaseOuverte" tells the windows which it is.
            return openLocalFile(true);
        }
        base = db;
        EtatServeur& serveur = etatServeur();
        serveur.atteint = readSetting(keys::ODBCconnexion);
        serveur.injoignable = false;
        serveur.signale = false;
        announceOpenBase(db);
    }
    // M6: the data folder follows the attachment folder only where that folder is this
    // workstation's.
    const QString pj = readSetting(keys::ODBCcheminPJ);
    if (const QString chemin = cheminDepuisDossierPJIci(pj); !chemin.isEmpty())
        state().Chemin = chemin;
    return base;
}

}  // namespace

// Chemin in MySQL mode: the attachment folder without its "PJ" level and without the
// marker "(MySQL)". Only a whole "PJ" level goes: a folder named "pjdupont" stays.
QString cheminFromAttachmentFolder(QString folder)
{
    for (qsizetype i = 0; i + 2 < folder.size(); ++i) {
        const QChar sep = folder[i];
        if (sep != QLatin1Char('/') && sep != QLatin1Char('\\'))
            continue;
        if (folder.mid(i + 1, 2).compare(QLatin1String("pj"), Qt::CaseInsensitive) != 0)
            continue;
        const qsizetype after = i + 3;
        if (after == folder.size() || folder[after] == QLatin1Char('/')
            || folder[after] == QLatin1Char('\\') || folder[after] == QLatin1Char('(')) {
            folder.remove(i, 3);
            --i;
        }
    }
    folder.remove(QStringLiteral("(MySQL)"));
    return folder;
}

QString cheminDepuisDossierPJIci(const QString& dossierPJ)
{
    if (dossierPJ.trimmed().isEmpty())
        return QString();
    const QString chemin = cheminFromAttachmentFolder(dossierPJ);
    const QFileInfo f(chemin);
    if (chemin.trimmed().isEmpty() || !f.isDir() || !f.isWritable())
        return QString();
    return chemin;
}

QString baseConnecteeTexte()
{
    const Database& base = BaseCommune();
    const bool fichierLocal = base.isOpen() && base.engine() == Engine::SQLite;
    if (!EstMySQL() || fichierLocal)
        return QDir::toNativeSeparators(state().Chemin);
    MySqlConnectionText t;
    parseConnectionText(readSetting(keys::ODBCconnexion), &t);
    QString serveur = t.host;
    if (!t.port.isEmpty())
        serveur += QLatin1Char(':') + t.port;
    return QStringLiteral("la base MySQL « ") + t.database + QStringLiteral(" » sur ") + serveur;
}

namespace {

// A base file that exists and is damaged, read-only or on a full disk is told as such, and
// never worked on: true when it was told.
bool signalerFichierEnDefaut(const QString& dataFile)
{
    if (!QFile::exists(dataFile))
        return false;
    BaseFileDiagnosis d;
    if (isBaseFileDamaged(dataFile))
        d.fault = BaseFileFault::Damaged;
    else
        d = diagnoseBaseFile(dataFile, true);
    if (d.fault == BaseFileFault::None)
        return false;
    reportBaseFileFault(dataFile, d);
    return true;
}

Database openLocalFile(bool skipLivenessTest)
{
    ProgramState& st = state();
    // A1. A file replaced or removed under the program is told once and never worked on: its
    // successor is not this run's base.
    if (!skipLivenessTest && BaseCommune().isAlive()) {
        if (!baseFileChanged(BaseCommune().filePath()))
            return BaseCommune();
        reportMovedBaseFile(BaseCommune().filePath());
        return {};
    }
    // A3
    if (QFile::exists(QDir(st.Chemin).filePath(QStringLiteral("logoff.txt")))) {
        st.Terminer = true;
        return {};
    }
    // A4
    const QString baseSynchro = readSetting(keys::BaseSynchro);
    const bool synchro = !baseSynchro.isEmpty() && readSetting(keys::ModeSynchro);
    const QString dataFile = localFilePath(st.Chemin);
    SqliteTarget target;
    target.path = synchro ? baseSynchro : dataFile;
    if (isBaseFileMoved(target.path) || baseFileChanged(target.path)) {
        reportMovedBaseFile(target.path);
        return {};
    }
    target.createIfMissing = !synchro;
    target.busyTimeoutMs = fileBusyTimeoutMs;
    Database db = Database::sqlite(target);
    if (!db.open()) {
        // A damaged file, a read-only one, a full disk: told as such, and never worked on. (A
        // synchronised copy that cannot be read gives way to the data folder's file below.)
        if (!synchro && signalerFichierEnDefaut(dataFile))
            return {};
        // A5: the data folder's file, read-only.
        QThread::msleep(static_cast<unsigned long>(fileRetryDelayMs));
        SqliteTarget readOnly;
        readOnly.path = dataFile;
        readOnly.readOnly = true;
        readOnly.busyTimeoutMs = fileBusyTimeoutMs;
        Database second = Database::sqlite(readOnly);
        if (!second.open()) {
            // A6
            const DbError e = second.lastError();
            JournaliserErreur(QStringLiteral("OuvrirBase"), e.number, e.description);
            st.signalerEchec();
            if (signalerFichierEnDefaut(dataFile))
                return {};
            if (e.number != DbErr::FileInUse && e.number != DbErr::CannotLock) {
                AfficherMessage(mainWindowTitle()
                                    + QStringLiteral(" ne parvient pas à lire le fichier de base "
                                                     "de données. Vérifier votre accès au "
                                                     "dossier partagé puis relancer le logiciel"),
                                0);
                st.Terminer = true;
                return {};
            }
            AfficherMessage(QStringLiteral("Un problème est survenu lors de l'ouverture de la "
                                           "base de données : ")
                                + e.description,
                            0);
            if (platform::isLocalFilesystem(st.Chemin)) {
                st.Terminer = true;
                return {};
            }
            if (AfficherMessage(QStringLiteral("Souhaitez-vous vous connecter à la base locale ?"),
                                4)
                == ReponseOui) {
                st.Chemin = platform::commonDataFolder();
                return OuvrirBase();
            }
            st.Terminer = true;
            return {};
        }
        db = second;
    } else if (db.openedReadOnly()) {
        // The engine fell back to reading: the program would fail at its first write, and say
        // only that the write failed.
        BaseFileDiagnosis d = diagnoseBaseFile(target.path, false);
        if (d.fault != BaseFileFault::ReadOnly && d.fault != BaseFileFault::DiskFull) {
            d.fault = BaseFileFault::ReadOnly;
            d.detail = QStringLiteral("le système n'en permet pas l'écriture");
        }
        db.close();
        reportBaseFileFault(target.path, d);
        return {};
    }
    noteBaseFileOpened(db.filePath());
    announceOpenBase(db);
    return db;
}

}

bool estPerteServeur(const DbError& e) { return e.isError() && e.isConnectionLoss(); }

bool serveurInjoignable() { return etatServeur().injoignable; }

bool notePerteServeur(const DbError& e)
{
    if (!estPerteServeur(e) || !EstMySQL())
        return false;
    EtatServeur& serveur = etatServeur();
    if (!serveur.injoignable)
        JournaliserErreur(QStringLiteral("OuvrirBase"), e.number, e.description);
    serveur.injoignable = true;
    signalerServeurInjoignable();
    return true;
}

QString texteServeurInjoignable()
{
    QString base = baseConnecteeTexte();
    if (base.startsWith(QLatin1String("la ")))
        base[0] = QLatin1Char('L');
    if (const QString& lecture = etatServeur().lecture; !lecture.isEmpty())
        return base + QStringLiteral(" ne répond pas : ") + lecture;
    return base
           + QStringLiteral(" ne répond pas : rien n'a été enregistré.\r\nCe que vous avez saisi reste affiché ; "
                            "enregistrez-le de nouveau quand le serveur répondra.");
}

LectureServeur::LectureServeur(const QString& constat) : avant_(etatServeur().lecture)
{
    etatServeur().lecture = constat;
}

LectureServeur::~LectureServeur() { etatServeur().lecture = avant_; }

void signalerServeurInjoignable()
{
    EtatServeur& serveur = etatServeur();
    if (serveur.signale || !FormVisible(fields::Principale::Window))
        return;
    serveur.signale = true;
    AfficherMessage(texteServeurInjoignable(), 0);
}

void actionUtilisateur() { etatServeur().signale = false; }

QString baseDesignee(const Database& db)
{
    if (db.isNull())
        return {};
    if (!db.isMySql())
        return QDir::toNativeSeparators(QFileInfo(db.filePath()).absolutePath());
    const QSqlDatabase q = db.qtDatabase();
    QString serveur = q.hostName();
    if (q.port() > 0)
        serveur += QLatin1Char(':') + QString::number(q.port());
    return QStringLiteral("la base MySQL « ") + q.databaseName() + QStringLiteral(" » sur ") + serveur;
}

void noterBaseRefusee(const Database& db, const DbError& e)
{
    if (db.isNull())
        return;
    if (!db.isMySql()) {
        if (!db.filePath().isEmpty())
            verifierEcriture(QFileInfo(db.filePath()).absolutePath());
        return;
    }
    if (!e.isDiskFull())
        return;
    noterEcritureRefusee({baseDesignee(db), ENOSPC});
}

// The shared connection and record set live as long as the process and are never destroyed:
// destroyed at exit, after Qt's own registry of connections, a connection still open would
// crash the program on its way out.
Database& BaseCommune()
{
    static Database* slot = new Database;
    return *slot;
}

Recordset& EnregCommun()
{
    static Recordset* slot = new Recordset;
    return *slot;
}

QString connexionOdbcFilePath()
{
    return QDir(platform::commonDataFolder()).filePath(QStringLiteral("ConnexionODBC.txt"));
}

bool EstMySQL()
{
    return !readSetting(keys::ODBCconnexion).isEmpty()
           && QFile::exists(connexionOdbcFilePath());
}

Database OuvrirBase()
{
    if (state().Terminer)
        return {};
    if (EstMySQL())
        return openMySqlPath();
    return openLocalFile(false);
}

bool TableExiste(const QString& table)
{
    Database& db = BaseCommune();
    db = OuvrirBase();
    if (db.isNull())
        return false;
    const bool found = db.hasTable(table);
    db.close();
    return found;
}

bool BaseAccessible()
{
    Database& db = BaseCommune();
    db = OuvrirBase();
    if (db.isNull())
        return false;
    Recordset& rs = EnregCommun();
    rs = db.openRecordset(QStringLiteral("Select * from CV where Num = -1"));
    const bool ok = rs.isOpen() && !rs.error().isError();
    rs.Close();
    return ok;
}

Database GetDbConnection()
{
    ProgramState& st = state();
    if (st.Terminer)
        return {};
    if (EstMySQL()) {
        MySqlConnectionText text;
        QString error;
        if (!parseConnectionText(readSetting(keys::ODBCconnexion), &text, &error)) {
            const int number = 9;  // index out of range, as reading a missing item was
            JournaliserErreur(QStringLiteral("GetDbConnection"), number,
                              QString::number(number) + QLatin1Char(':') + error);
            AfficherMessage(QStringLiteral("GetDbConnection, Err:\n") + QString::number(number)
                                + QLatin1Char(':') + error,
                            0);
            return {};
        }
        Database db = Database::mysql(mySqlTargetFrom(text));
        db.setStatementForm(StatementForm::MySql);
        return db;
    }
    if (QFile::exists(QDir(st.Chemin).filePath(QStringLiteral("logoff.txt")))) {
        st.Terminer = true;
        return {};
    }
    SqliteTarget target;
    target.busyTimeoutMs = fileBusyTimeoutMs;
    const QString baseSynchro = readSetting(keys::BaseSynchro);
    if (!baseSynchro.isEmpty() && readSetting(keys::ModeSynchro)) {
        if (!QFile::exists(baseSynchro))
            AfficherMessage(QStringLiteral("Fichier base de données introuvable"), 0);
        target.path = baseSynchro;
    } else {
        target.path = localFilePath(st.Chemin);
    }
    // A second connection never opens the file that took the place of this run's base.
    if (isBaseFileMoved(target.path) || baseFileChanged(target.path)) {
        reportMovedBaseFile(target.path);
        return {};
    }
    return Database::sqlite(target);
}

std::function<void()> setImmediateExitHandler(std::function<void()> handler)
{
    std::function<void()> previous = std::move(immediateExit());
    immediateExit() = std::move(handler);
    return previous;
}

void setFileBusyTimeout(int milliseconds) { fileBusyTimeoutMs = milliseconds; }

void setOpenRetryDelays(int mysqlMilliseconds, int fileMilliseconds)
{
    mysqlRetryDelayMs = mysqlMilliseconds;
    fileRetryDelayMs = fileMilliseconds;
}

}
