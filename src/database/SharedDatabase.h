#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "database/Database.h"

// The one shared database object of the program and the operations around it.
//
// What it reads of the program state (orv::state()): Terminer, Chemin, the settings
// "ODBCconnexion", "ODBCcheminPJ", "BaseSynchro" and "ModeSynchro", the main window's
// fields "Principale.Visible" and "Principale.Caption". It writes Chemin (MySQL mode, and
// when the user accepts the local base), Terminer, and the field "Principale.BaseOuverte":
// what the user is told of the base in use ("Base de données MySQL" or the file's path).
namespace orv {

// The program-wide slots: the shared database object and the shared record set that most
// screens open on it. Callers store the result of OuvrirBase in BaseCommune and may close
// it when done; the next OuvrirBase opens it again.
Database& BaseCommune();
Recordset& EnregCommun();

// The shared database object: BaseCommune reused while alive, else opened: the MySQL
// server of the connection text in MySQL mode, else the embedded file "Lumacontact.dat"
// of Chemin (created with the schema when missing), or the synchronised local copy.
// Nothing (a null object) when it cannot be opened or the program is stopping.
Database OuvrirBase();

// MySQL mode: the connection text is set and "ConnexionODBC.txt" exists in the program's
// data folder.
bool EstMySQL();

// Whether the base has a table of that name (compared without case). Closes BaseCommune.
bool TableExiste(const QString& table);

// Whether the candidate table can be read.
bool BaseAccessible();

// A second connection to the base in use, prepared but not opened: the caller opens it,
// uses it for one operation and closes it. In MySQL mode its statements are in MySQL form.
// Nothing when the program is stopping or the connection text cannot be read.
Database GetDbConnection();

// ---- A MySQL server that stops answering while the program runs
// A server reached earlier in this run that no longer answers is an outage, not a choice of
// base: the user is told once for what they did (a click, a key), in French, which server it
// is and that nothing was saved; windows keep what they show, and the next action after the
// server is back works again. A server never reached in this run keeps the messages and the
// offer of the local file of OuvrirBase.

// Whether an error of the server's connection says the link is gone (server gone away,
// connection lost, refused or unreachable), as opposed to a statement the server refused.
bool estPerteServeur(const DbError& e);
// Whether the server was found not answering and has not answered since.
bool serveurInjoignable();
// A statement's error on the shared base: when it says the link is gone, the outage is
// noted and told (signalerServeurInjoignable). Returns whether it was such an error.
bool notePerteServeur(const DbError& e);
// Tells the user that the server does not answer and that nothing was saved, once for each
// action of theirs; nothing in a run without windows.
void signalerServeurInjoignable();
// What that message says: "La base MySQL « b » sur h:p ne répond pas : rien n'a été enregistré…",
// or what a reading under way (LectureServeur) could not read.
QString texteServeurInjoignable();
// The user acted (a click or a key outside a message box): the next outage is told again.
void actionUtilisateur();
// While it lives, the user's action reads rather than saves (a list refreshed): an outage met
// meanwhile is told as "<la base> ne répond pas : " followed by `constat` (what could not be
// read and what the window does about it), never as a save that wrote nothing.
class LectureServeur {
public:
    explicit LectureServeur(const QString& constat);
    ~LectureServeur();
    LectureServeur(const LectureServeur&) = delete;
    LectureServeur& operator=(const LectureServeur&) = delete;

private:
    QString avant_;
};

// ---- A write the base refused for want of room
// Noted as a refusal of the disk (shared/EcrituresRefusees), which the passes over many CVs
// stop at and tell as "Disque plein : <where>": the embedded file's folder when a trial write
// there fails, the server ("la base MySQL « b » sur h:p") when its error `e` says its disk or
// a table is full.
void noterBaseRefusee(const Database& db, const DbError& e);
// "la base MySQL « b » sur h:p" for a server base; the file's folder for the embedded one.
QString baseDesignee(const Database& db);

// The file "ConnexionODBC.txt" of this workstation.
QString connexionOdbcFilePath();

// How the program ends at once after a failed MySQL connection in an unattended run
// (tests replace it). The default ends the process with code 1.
std::function<void()> setImmediateExitHandler(std::function<void()> handler);

// Waits before the second attempts (200 ms for MySQL, 2000 ms for the file) and how long an
// opening of the file waits for another program's lock (15 s); tests shorten them.
void setOpenRetryDelays(int mysqlMilliseconds, int fileMilliseconds);
void setFileBusyTimeout(int milliseconds);

}
