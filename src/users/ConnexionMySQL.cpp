/*
 * Tests the parameters of a MySQL server and, when asked, makes that server's base the one the
 * program works on. Fields and connection text are turned into each other by
 * construireTexteConnexion and DecomposerTexteConnexion, which must agree on the order of the
 * items. The test leaves its text in the ODBCconnexion setting and closes the shared base;
 * connecterBase picks the text up there, creates missing tables, writes the connection file,
 * copies the starting rows and reloads settings and users. Driver check, ping and pauses go
 * through servicesTestMySQL, so they can be replaced. The last functions deal with where attached
 * documents are kept.
 */
#include "users/ConnexionMySQL.h"

#include "shared/Seams.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QStandardPaths>

#include "database/ConnectionFile.h"
#include "database/ConnectionText.h"
#include "database/Database.h"
#include "database/EntretienFichiers.h"
#include "database/Schema.h"
#include "database/SharedDatabase.h"
#include "database/SslOptions.h"
#include "database/StoredFiles.h"
#include "platform/Paths.h"
#include "shared/AlertesSocietes.h"
#include "shared/Files.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysConnexion.h"
#include "users/Bascule.h"
#include "users/ConnexionFichier.h"
#include "users/Settings.h"
#include "users/Users.h"

namespace orv {

namespace {

void attendre(int ms)
{
    // Events are processed during the wait, so other handlers may run before it returns. With
    // pauses off the test goes straight through.
    if (servicesTestMySQL().pauses)
        waitProcessingEvents(ms);
}

void respirer()
{
    yieldNow(servicesTestMySQL().pendant);
}

// One echo request through the system's ping, the host as one argument after "--" so that
// no host text is ever read as an option; the output goes to the file.
int pingSysteme(const QString& hote, const QString& sortie)
{
    // Returns 1 when the host answered, 0 when it did not or ping could not run, and -1 when no
    // result came in time. The caller shows the last case as undecided, not as failed.
    const QString programme = QStandardPaths::findExecutable(QStringLiteral("ping"));
    if (programme.isEmpty() || hote.isEmpty())
        return 0;
    QProcess p;
    p.setStandardOutputFile(sortie);
    // Appended, because the two channels share one file and opening it afresh would cut what the
    // other wrote.
    p.setStandardErrorFile(sortie, QIODevice::Append);
    p.start(programme, {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"), QStringLiteral("1"),
                        QStringLiteral("--"), hote});
    if (!p.waitForStarted(1000))
        return 0;
    // Waits in slices of 50 ms and yields between them, so the window stays alive. The limit of
    // 1.5 s covers the whole run, including a slow name lookup that ping's own reply timeout does
    // not count.
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < 1500) {
        respirer();
        p.waitForFinished(50);
    }
    if (p.state() != QProcess::NotRunning) {
        // The short wait after the kill lets the process end before the QProcess object is
        // destroyed.
        p.kill();
        p.waitForFinished(500);
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? 1 : 0;
}

// Copies the rows of a selection one by one into the table of the same layout in the other base.
// With sansCle the key column is left out and the target numbers the rows itself, so Num may
// differ between the two bases. The callback receives the source row and its rank, starting at 1.
void copierLignes(Database& source, Database& cible, const QString& selection, const QString& table,
                  bool sansCle, const std::function<void(const Recordset&, int)>& apres)
{
    Recordset rs = source.openRecordset(selection, {}, ReadOnly, StatementForm::Access);
    int n = 0;
    QStringList colonnes;
    QString marques;
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        // The column list is built once, on the first row, and serves for the rest. A column that
        // the program's own table description does not know is left out, so extra columns in the
        // source do not break the insert.
        if (colonnes.isEmpty()) {
            for (int i = 0; i < rs.fieldCount(); ++i) {
                const ColumnSpec* spec = findColumnSpec(table, rs.fieldName(i));
                if (!spec || (sansCle && spec->kind == ColumnKind::Key))
                    continue;
                colonnes << spec->name;
                // Keeps one mark per column: three columns give "?,?,?".
                marques += marques.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
            }
        }
        QVariantList valeurs;
        for (const QString& c : colonnes)
            valeurs << rs.value(c);
        // A row that cannot be added is skipped; the copy goes on.
        cible.execute(QStringLiteral("Insert into ") + table + QStringLiteral(" (") + colonnes.join(QLatin1Char(','))
                          + QStringLiteral(") values (") + marques + QLatin1Char(')'),
                      valeurs, StatementForm::Access);
        // Counts the rows tried, not the rows stored, since the result of the insert is not looked
        // at.
        ++n;
        if (apres)
            apres(rs, n);
    }
    rs.Close();
}

bool tableVide(Database& db, const QString& table)
{
    // A query that fails gives an invalid value and so counts as "not empty": nothing is copied
    // into a table whose state is unknown.
    const QVariant n = db.scalar(QStringLiteral("Select count(*) from ") + table);
    return n.isValid() && n.toLongLong() == 0;
}

const QString kStructure = QStringLiteral(
    "Vous devez soumettre le fichier de structure de base de données dans votre interface MySQL. Le fichier de "
    "structure est fourni dans le Kit de migration");

}

ServicesTestMySQL& servicesTestMySQL()
{
    // The values are given by position and must follow the order of the fields in the struct. The
    // first, the yield hook, starts empty.
    static ServicesTestMySQL s{{}, [] { return QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL")); },
                               pingSysteme, true};
    return s;
}

QString hoteServeur(const QString& serveur)
{
    // Cuts at the last colon: "serveur:3307" gives "serveur", and a name without a colon comes
    // back whole.
    const qsizetype i = serveur.lastIndexOf(QLatin1Char(':'));
    return i < 0 ? serveur : serveur.left(i);
}

QString construireTexteConnexion(const ChampsMySQL& c)
{
    // The order of the items is a contract, as DecomposerTexteConnexion reads the first ones by
    // position. "serveur:3307" becomes ";SERVER=serveur;PORT=3307", which adds an item and moves
    // the later ones by one place.
    QString t = QStringLiteral("ODBC;DRIVER=") + c.driver;
    const qsizetype i = c.serveur.lastIndexOf(QLatin1Char(':'));
    if (i >= 0)
        t += QStringLiteral(";SERVER=") + c.serveur.left(i) + QStringLiteral(";PORT=") + c.serveur.mid(i + 1);
    else
        t += QStringLiteral(";SERVER=") + c.serveur;
    t += QStringLiteral(";DATABASE=") + c.database + QStringLiteral(";UID=") + c.id + QStringLiteral(";PWD=") + c.pws
         + QStringLiteral(";OPTION=") + c.option;
    // The TLS options come from the program state, not from the fields passed in. Empty ones are
    // left out of the text.
    const SslOptions s = SslOptions::fromState();
    const std::pair<const char*, const QString*> items[] = {
        {";DSN=", &s.dsn},         {";SSLCA=", &s.ca},     {";SSLCAPATH=", &s.caPath}, {";SSLCERT=", &s.cert},
        {";SSLCIPHER=", &s.cipher}, {";SSLKEY=", &s.key}, {";RSAKEY=", &s.rsaKey},     {";SSLMODE=", &s.mode}};
    for (const auto& [cle, valeur] : items)
        if (!valeur->isEmpty())
            t += QString::fromLatin1(cle) + *valeur;
    // A flag is written only when it is "1"; any other value is simply absent from the text.
    const std::pair<const char*, const QString*> drapeaux[] = {
        {";SSLVERIFY=1", &s.verify}, {";NO_TLS_1_0=1", &s.noTls10}, {";NO_TLS_1_1=1", &s.noTls11},
        {";NO_TLS_1_2=1", &s.noTls12}};
    for (const auto& [item, valeur] : drapeaux)
        if (*valeur == QLatin1String("1"))
            t += QString::fromLatin1(item);
    return t;
}

// Besides filling the fields, this changes the program's TLS options in the state. Call it only
// with a text that the program is meant to take over.
void DecomposerTexteConnexion(const QString& texte, ChampsMySQL& c)
{
    const QStringList items = texte.split(QLatin1Char(';'));
    // An item beyond the end of a short text leaves its field as it was.
    auto valeur = [&](int i, QString& champ) {
        if (i < items.size())
            champ = connectionItemValue(items[i]);
    };
    // Index of the first optional item. Without a port the fixed items are 0 to 6 (ODBC, driver,
    // server, database, user, password, option); the port takes place 3, so the options then start
    // at 8.
    int suite = 7;
    valeur(1, c.driver);
    if (texte.contains(QLatin1String("PORT="))) {
        // A text cut off before its port still gives the server name alone.
        if (3 < items.size())
            c.serveur = connectionItemValue(items[2]) + QLatin1Char(':') + connectionItemValue(items[3]);
        else
            valeur(2, c.serveur);
        valeur(4, c.database);
        valeur(5, c.id);
        valeur(6, c.pws);
        valeur(7, c.option);
        suite = 8;
    } else {
        valeur(2, c.serveur);
        valeur(3, c.database);
        valeur(4, c.id);
        valeur(5, c.pws);
        valeur(6, c.option);
    }
    // Starts from the options in force, so one that the text does not name keeps its value rather
    // than being emptied.
    SslOptions s = SslOptions::fromState();
    const std::pair<const char*, QString*> cles[] = {
        {"DSN=", &s.dsn},         {"SSLCA=", &s.ca},         {"SSLCAPATH=", &s.caPath},     {"SSLCERT=", &s.cert},
        {"SSLCIPHER=", &s.cipher}, {"SSLKEY=", &s.key},       {"RSAKEY=", &s.rsaKey},       {"SSLMODE=", &s.mode},
        {"SSLVERIFY=", &s.verify}, {"NO_TLS_1_0=", &s.noTls10}, {"NO_TLS_1_1=", &s.noTls11}, {"NO_TLS_1_2=", &s.noTls12}};
    // The equals sign in each key keeps the short names apart: "SSLCA=" is not found in
    // "SSLCAPATH=...".
    for (int i = suite; i < items.size(); ++i)
        for (const auto& [cle, variable] : cles)
            if (items[i].contains(QLatin1String(cle)))
                *variable = connectionItemValue(items[i]);
    // An absent flag becomes an explicit "0", so the state does not hold an empty one.
    for (QString* f : {&s.verify, &s.noTls10, &s.noTls11, &s.noTls12})
        if (f->isEmpty())
            *f = QStringLiteral("0");
    s.toState();
}

// The five lights stand for the driver, the ping, the database, the user and the password, in that
// order. Each change is followed by maj so that the page can redraw between steps. A server that
// ignores the ping is still tried, because many hosts drop echo requests yet accept connections.
bool TesterConnexionMySQL(ChampsMySQL& champs, EtatTestMySQL& etat, const std::function<void()>& majEtat)
{
    auto maj = [&] {
        if (majEtat)
            majEtat();
    };
    ServicesTestMySQL& services = servicesTestMySQL();
    etat.indic[0] = EtatIndic::Attente;
    maj();
    respirer();
    attendre(300);
    // An unset check counts as a missing driver. Leaving here changes neither the settings nor the
    // shared connection.
    if (!services.piloteDisponible || !services.piloteDisponible()) {
        etat.indic[0] = EtatIndic::Echec;
        etat.message = QStringLiteral("Driver ODBC non trouvé");
        maj();
        return false;
    }
    etat.indic[0] = EtatIndic::Valide;
    etat.indic[1] = EtatIndic::Attente;
    maj();
    respirer();

    const QString sortie = QDir(platform::privateTempFolder()).filePath(QStringLiteral("testping.txt"));
    QFile::remove(sortie);
    const int ping = services.ping ? services.ping(hoteServeur(champs.serveur), sortie) : -1;
    attendre(500);
    respirer();
    attendre(500);
    // No result in time, or no ping function, leaves the light waiting and sets no message.
    if (ping < 0) {
        etat.indic[1] = EtatIndic::Attente;
    } else if (ping > 0) {
        etat.indic[1] = EtatIndic::Valide;
    } else {
        etat.indic[1] = EtatIndic::Echec;
        etat.message = QStringLiteral("Adresse du serveur non accessible (ping)");
    }
    maj();
    respirer();

    // The text is read back into the fields, so the page shows what the text really carries and
    // the TLS flags are normalised.
    const QString texte = construireTexteConnexion(champs);
    DecomposerTexteConnexion(texte, champs);
    // From here the setting holds the tested text, before the server has answered. connecterBase
    // reads it from there.
    state().setSetting(keys::ODBCconnexion, texte);
    // The password is replaced by an empty one before the text goes to the log.
    if (state().DebugMode == 1)
        JournaliserDebug(QStringLiteral("formparametres label21 click"), QStringLiteral("ODBCconnexion"),
                         withConnectionPassword(texte, QString()));

    // The recordset is closed before its connection, and the slot emptied, so the next opening
    // does not reuse a connection made with the former text.
    EnregCommun().Close();
    BaseCommune().close();
    BaseCommune() = Database();
    MySqlConnectionText lu;
    QString pourquoi;
    bool ok = false;
    DbError erreur;
    if (parseConnectionText(texte, &lu, &pourquoi)) {
        // The trial uses a connection of its own, closed at once, and never fills the shared slot.
        Database essai = Database::mysql(mySqlTargetFrom(lu));
        ok = essai.open();
        erreur = essai.lastError();
        essai.close();
    } else {
        // A text that cannot be read is turned into the same kind of error as a refused
        // connection, so the display below handles both.
        erreur = DbError::make(DbErr::ConnectionFailed, pourquoi);
    }
    if (ok) {
        etat.message.clear();
        for (int i = 2; i < 5; ++i)
            etat.indic[i] = EtatIndic::Valide;
        // The settings are saved only after a connection that succeeded.
        EnregistrerParametres();
    } else {
        // Replaces any ping message. The three lights go back to waiting because the error does
        // not say which value is wrong; only a field left empty is marked as failed. With just the
        // password missing, light 4 fails and lights 2 and 3 wait.
        etat.message = QString::number(erreur.number) + QLatin1Char(' ') + erreur.description;
        for (int i = 2; i < 5; ++i)
            etat.indic[i] = EtatIndic::Attente;
        if (champs.database.isEmpty())
            etat.indic[2] = EtatIndic::Echec;
        if (champs.id.isEmpty())
            etat.indic[3] = EtatIndic::Echec;
        if (champs.pws.isEmpty())
            etat.indic[4] = EtatIndic::Echec;
    }
    maj();
    return ok;
}

bool testerParametresMySQL(ChampsMySQL& champs, EtatTestMySQL& etat, const std::function<void()>& majEtat,
                           QString* champVide)
{
    // The first empty field in this order stops the test before anything is touched, and its name
    // goes to *champVide. Database, user and password are not required here: the server's answer
    // decides.
    const std::pair<const char*, const QString*> requis[] = {
        {"ODBCserveur", &champs.serveur}, {"ODBCdriver", &champs.driver}, {"ODBCoption", &champs.option}};
    for (const auto& [nom, valeur] : requis) {
        if (valeur->isEmpty()) {
            if (champVide)
                *champVide = QString::fromLatin1(nom);
            AfficherMessage(QString::fromLatin1(nom) + QStringLiteral(", Information obligatoire"), 0);
            return false;
        }
    }
    if (TesterConnexionMySQL(champs, etat, majEtat)) {
        AfficherMessage(QStringLiteral("Connexion réussie"), 0);
        return true;
    }
    // The connection this workstation works on stays as it was: a failed test of other
    // values is no reason to leave it.
    AfficherMessage(QStringLiteral("Erreur de connexion"), 0);
    return false;
}

void PreparerPremiereConnexion(Database& source, Database& nouvelle,
                               const std::function<void(const QString&)>& progression, const YieldFn& pendant)
{
    auto dire = [&](const QString& t) {
        if (progression)
            progression(t);
    };
    const QString prep = QStringLiteral("Preparation à la première connexion");
    // The users have their own condition, separate from the models below: a base that already has
    // models but no users still receives the users.
    if (tableVide(nouvelle, QStringLiteral("Utilisateurs"))) {
        dire(prep);
        copierLignes(source, nouvelle, QStringLiteral("Select * from Utilisateurs order by Num"),
                     QStringLiteral("Utilisateurs"), true, {});
    }
    // This one check governs models, links and reference rows together. A base that already has
    // models gets none of the three, so connecting again does not duplicate them.
    if (!tableVide(nouvelle, QStringLiteral("Modeles")))
        return;
    copierLignes(source, nouvelle, QStringLiteral("Select * from Modeles order by Num"), QStringLiteral("Modeles"), true,
                 [&](const Recordset& rs, int) {
                     dire(prep + QStringLiteral(" (") + rs.text(QStringLiteral("NomModele")) + QLatin1Char(')'));
                 });
    copierLignes(source, nouvelle, QStringLiteral("Select * from Liens"), QStringLiteral("Liens"), true,
                 [&](const Recordset& rs, int) {
                     dire(prep + QStringLiteral(" (") + rs.text(QStringLiteral("TitreLien")) + QLatin1Char(')'));
                 });
    copierLignes(source, nouvelle,
                 QStringLiteral("Select * from Referentiel where Activite = 'INFORMATIONS COMMUNES'"),
                 QStringLiteral("Referentiel"), true, [&](const Recordset&, int n) {
                     // The 500 is fixed text and not a computed total, so the count may stop
                     // elsewhere.
                     dire(prep + QStringLiteral(" (") + QString::number(n) + QStringLiteral("/500)"));
                     // Yields after each row, since every insert is a separate exchange with the
                     // server.
                     yieldNow(pendant);
                 });
}

namespace {

bool connecterBase(ChampsMySQL& champs, EtatTestMySQL& etat, const std::function<void()>& majEtat)
{
    if (!TesterConnexionMySQL(champs, etat, majEtat)) {
        AfficherMessage(QStringLiteral("Erreur de connexion"), 0);
        return false;
    }
    const QString texte = readSetting(keys::ODBCconnexion);
    MySqlConnectionText lu;
    parseConnectionText(texte, &lu);
    // A second connection, because the one used by the test is already closed. It stays open until
    // the rows are copied.
    Database nouvelle = Database::mysql(mySqlTargetFrom(lu));
    if (!nouvelle.open()) {
        AfficherMessage(QStringLiteral("Erreur de connexion"), 0);
        return false;
    }
    // A base without the program's tables gets them now; when that fails the program stays
    // on its base rather than run on an empty server.
    if (!nouvelle.hasTable(QStringLiteral("Utilisateurs"))) {
        // The table is looked for again after the creation, so a success reported without the
        // table is refused as well.
        if (!createSchema(nouvelle) || !nouvelle.hasTable(QStringLiteral("Utilisateurs"))) {
            JournaliserErreur(QStringLiteral("ConnecterBaseMySQL"), nouvelle.lastError().number,
                              nouvelle.lastError().description);
            nouvelle.close();
            AfficherMessage(kStructure, 0);
            return false;
        }
    } else {
        // The file tables of the MySQL file mode, when an older base lacks them.
        createSchema(nouvelle);
    }

    ViderCacheSocietes();
    // These files belong to the lists of the base being left; BasculerBase removes the same three
    // on a change of file.
    const QDir tmp(platform::privateTempFolder());
    for (const char* f : {"listecv.txt", "listeao.txt", "listesoc.txt"})
        QFile::remove(tmp.filePath(QString::fromLatin1(f)));

    // The base used until now (in MySQL mode already the tested one: nothing to copy then).
    Database source = OuvrirBase();
    // source keeps its handle on the old base for the copy below, while the emptied slot makes the
    // next opening choose its base anew.
    BaseCommune() = Database();

    // Written before any row is copied: if it fails, both connections are closed and the new base
    // has received no data from the old one.
    if (!EcrireConnexionODBC(texte)) {
        source.close();
        nouvelle.close();
        AfficherMessage(QStringLiteral("Le fichier de connexion n'a pu être écrit : la connexion reste inchangée"), 0);
        return false;
    }

    // The file tables of the MySQL file mode, now that the program reaches the new base.
    FixEmailsTable();
    FixDocumentsAoTable();

    const bool memeBase = source.isMySql();
    // Nothing is copied when the old base could not be opened.
    if (source && !memeBase) {
        PreparerPremiereConnexion(source, nouvelle, [&](const QString& t) {
            etat.message = t;
            if (majEtat)
                majEtat();
        }, servicesTestMySQL().pendant);
        etat.message.clear();
    }
    source.close();
    nouvelle.close();

    ViderCacheSocietes();
    ViderCacheCV();
    // The old base's settings are dropped before the new ones are read. The connection is loaded
    // on both sides of ChargerUtilisateurs: first so that the users come from the new server, then
    // so that the file has the last word over whatever that load put in the settings.
    reinitialiserParametres();
    ChargerConnexionODBC();
    ChargerUtilisateurs();
    ChargerConnexionODBC();
    // The page's choice of where documents go holds on the new base, and at the next starts;
    // on a team that keeps its documents in the base, this workstation keeps them there too,
    // or its colleagues could not open what it takes in.
    QString pj = champs.cheminPJ.trimmed();
    // Reset at each attempt, because the caller keeps etat and the final message depends on this
    // flag.
    etat.documentsDeLEquipe = false;
    if (!pj.contains(QLatin1String("(MySQL)"))) {
        Database base = OuvrirBase();
        if (base && baseGardeLesDocuments(base)) {
            // The suffix is what marks documents kept in the base. An empty choice with Chemin
            // "/data" gives "/data/PJ(MySQL)", and "/docs" gives "/docs(MySQL)".
            pj = (pj.isEmpty() ? QDir(state().Chemin).filePath(QStringLiteral("PJ")) : pj) + QStringLiteral("(MySQL)");
            etat.documentsDeLEquipe = true;
        }
    }
    // With no folder chosen and no team rule, the workstation's current choice is left alone.
    if (!pj.isEmpty()) {
        choisirDossierPJDuPoste(pj);
        champs.cheminPJ = pj;
    }
    return true;
}

}

bool ConnecterBaseMySQL(ChampsMySQL& champs, EtatTestMySQL& etat, const std::function<void()>& majEtat)
{
    // The screens go first, while they still reach the base they show: the test already points
    // the program's connection at the tested base, and a card being edited must be written
    // where it was read. They come back whatever the outcome, on the base the program works on.
    if (rechargementEcrans().decharger)
        rechargementEcrans().decharger();
    // The company numbers of the alert lists are the old base's.
    alertes_soc::ReinitAlertes();
    const bool ok = connecterBase(champs, etat, majEtat);
    // Not when the program is stopping, since the screens would be loaded only to be closed.
    if (rechargementEcrans().recharger && !state().Terminer)
        rechargementEcrans().recharger();
    if (ok) {
        AfficherMessage(QStringLiteral("La base MySQL Duranval est désignée comme base par défaut")
                            + (etat.documentsDeLEquipe ? QStringLiteral("\r\nL'équipe garde ses documents joints dans la base "
                                                                        "MySQL : ceux de ce poste y seront enregistrés aussi.")
                                                       : QString()),
                        0);
        // Closed again after the reload, so what follows opens a fresh connection to the new base.
        BaseCommune().close();
        BaseCommune() = Database();
    }
    return ok;
}

void CorrigerFichiersJointsMySQL()
{
    // Concerns only a workstation on a MySQL base whose own documents are still kept outside it,
    // while the team's are inside.
    if (EstMySQL() && !EstFichiersODBC()) {
        Database base = OuvrirBase();
        if (base && baseGardeLesDocuments(base)) {
            base.close();
            // The documents this workstation took in sit in its data folder's "PJ": they go to
            // the base, where the team's are, and the workstation keeps its documents there.
            const QString dossier = QDir(state().Chemin).filePath(QStringLiteral("PJ"));
            // The choice is recorded before RepriseFichiersODBC runs, so the transfer already
            // finds the workstation in the mode it is moving to.
            choisirDossierPJDuPoste(dossier + QStringLiteral("(MySQL)"));
            RepriseFichiersODBC();
            AfficherMessage(QStringLiteral("Les documents joints de ce poste (dossier %1) sont maintenant dans la base "
                                           "MySQL, avec ceux de l'équipe : tous les postes les ouvrent.")
                                .arg(QDir::toNativeSeparators(dossier)),
                            0);
        }
    }
    // Runs in every case, also when no document had to be moved.
    ProcesFixFicMysql();
}

QString dossierDonneesDepuisPJ(const QString& choisi)
{
    // The ending is compared without regard to case, and the character before it must be a
    // separator: "/data/pj" gives "/data", while "/data/MPJ" and a bare "PJ" come back unchanged.
    if (choisi.size() < 3 || choisi.right(2).toUpper() != QLatin1String("PJ"))
        return choisi;
    const QChar separateur = choisi.at(choisi.size() - 3);
    if (separateur != QLatin1Char('/') && separateur != QLatin1Char('\\'))
        return choisi;
    const QString dessus = choisi.left(choisi.size() - 3);
    // "/PJ" itself: the root holds it.
    return dessus.isEmpty() ? QString(separateur) : dessus;
}

void ServicesTestMySQL::seams(SeamList& l) const
{
    // Left unset, piloteDisponible makes each test stop at the driver, while an unset ping only
    // leaves its light waiting.
    l.add("piloteDisponible", piloteDisponible);
    l.add("ping", ping);
}

namespace {
const bool seamsServicesTestMySQL = registerSeams("servicesTestMySQL", [](SeamList& l) { servicesTestMySQL().seams(l); });
}

}
