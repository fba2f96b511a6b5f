/*
 * Runs the maintenance commands of the settings window. operationMaintenance receives the name of
 * a control and passes the work to a function here, to a hook or to the platform. Purging,
 * resetting the cache and rebuilding the index ask for confirmation first, the last one only when
 * its parameter says so. Progress goes to AfficherInfo, while refusals and many results go to
 * message boxes. The index rebuild lets pending events run between rows, so the base may be closed
 * under it and it has to be able to resume.
 */
#include "users/MaintenanceParametres.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "database/EntretienFichiers.h"
#include "database/SharedDatabase.h"
#include "platform/InstanceRegistry.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/Dialing.h"
#include "shared/Files.h"
#include "shared/Footer.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysConnexion.h"
#include "shared/TunnelLocal.h"
#include "shared/Yield.h"
#include "users/Bascule.h"
#include "users/EditionParametres.h"
#include "users/ParametresHooks.h"
#include "users/Settings.h"

namespace orv {

namespace {

QString um(const char* s) { return QString::fromUtf8(s); }

bool demanderOui(const char* question) { return AfficherMessage(um(question), 4) == ReponseOui; }

void ouvrirLog()
{
    const QString log = QDir(state().Chemin).filePath(um("PJ/Log.txt"));
    if (QFileInfo::exists(log))
        platform::openPath(log);
    else
        AfficherMessage(um("Votre fichier log est vide"), 0);
}

void reinitialiserCache(EditionParametres& e)
{
    ProgramState& st = state();
    const QString cache = readSetting(keys::BaseSynchro);
    // Three conditions must hold together: a configured path, an existing file and state 1 of
    // ModeSynchro. If one is missing the operation ends before the question is asked.
    if (cache.isEmpty() || !QFileInfo::exists(cache) || e.etat(um("ModeSynchro")) != 1) {
        AfficherMessage(um("Pas de fichier cache ou bien le mode synchro n'est pas activé"), 0);
        return;
    }
    if (!demanderOui("Confirmez-vous la réinitialisation du fichier cache ?"))
        return;
    // Removing a file another copy still has open "succeeds" here and leaves that copy
    // writing into a deleted file: refuse while another copy runs.
    const QString probleme = um("Problème de suppression du cache. Il est probablement actuellement utilisé. "
                                "Veuillez réessayer plus tard");
    if (platform::InstanceRegistry::count() > 1) {
        AfficherMessage(probleme, 0);
        return;
    }
    // The shared recordset and base are closed before the file is removed, and the shared object
    // is replaced by an empty one so that it no longer refers to the old connection.
    EnregCommun().Close();
    BaseCommune().close();
    BaseCommune() = Database();
    if (!QFile::remove(cache)) {
        AfficherMessage(probleme, 0);
        return;
    }
    AfficherMessage(um("Orvelle va maintenant redémarrer puis initialiser la base de données. Cela peut prendre "
                       "plusieurs minutes"),
                    0);
    // Terminer is set before the restart is requested. The redemarrer callback is optional;
    // without it the program is only told to end.
    st.Terminer = true;
    if (e.redemarrer)
        e.redemarrer();
}

void telechargerMiseAJour()
{
    if (!demanderOui("Cette opération effectue mise à jour de OrvelleV5, Souhaitez-vous la télécharger maintenant ?"))
        return;
    if (platform::InstanceRegistry::count() > 1) {
        AfficherMessage(um("Vous ne pouvez lancer la mise à jour maintenant, des processus sont en cours d'exécution, "
                           "veuillez réessayer dans quelques instants"),
                        0);
        return;
    }
    // The browser downloads the updater; the program stops so that the updater can replace it.
    const QString adresse = adresseMiseAJour();
    // Terminer is set only when there is an address and openUrl succeeded. Otherwise the program
    // keeps running, since there is no updater to make way for.
    if (!adresse.isEmpty() && platform::openUrl(adresse))
        state().Terminer = true;
}

void deverrouillerPourLaJournee()
{
    // The unlocking is stored as a date and not as a flag. DeverrouillerBase compares it with
    // today, so it lapses when the day changes without anything having to reset it.
    state().setSetting(keys::DateVerrou, shortDateText(Clock::today()));
    EnregistrerParametres();
    AfficherMessage(um("La base est déverrouillée pour la journée."), 0);
}

}

void DeverrouillerBase()
{
    ProgramState& st = state();
    // An empty or unreadable setting gives an invalid date, which differs from today, so the
    // function goes on and unlocks the base.
    const QDate verrou = QDate::fromString(readSetting(keys::DateVerrou), QStringLiteral("dd/MM/yyyy"));
    const QString dossier = QDir::toNativeSeparators(st.Chemin);
    if (verrou == Clock::today()) {
        AfficherMessage(um("La base de données est déjà déverrouillée (") + dossier + QLatin1Char(')'), 0);
        return;
    }
    st.setSetting(keys::DateVerrou, shortDateText(Clock::today()));
    EnregistrerParametres();
    AfficherMessage(um("La base est déverrouillée pour la journée. (") + dossier + QLatin1Char(')'), 0);
}

const QStringList& tablesPurgees()
{
    // The order matters twice: purgerBase pairs each name with the progress text at the same
    // index, and treats the last entry as the stored documents. A new table goes before Documents,
    // with its text inserted at the same position.
    static const QStringList t = {um("Societes"), um("Contacts"), um("Evenements"), um("Messages"),
                                  um("Campagnes"), um("Finance"),  um("CV"),         um("AO"),
                                  um("Lexique"),  um("CVAO"),     um("Processus"),  um("Documents")};
    return t;
}

QStringList purgerBase(const std::function<void(const QString& controle, bool occupe)>& pointeur)
{
    // Both questions must be answered yes. A refusal returns an empty list, as a complete purge
    // does, so the result alone does not tell the two apart.
    if (!demanderOui("Souhaitez-vous supprimer de manière définitive la totalité des données de votre base de "
                     "données ?"))
        return {};
    if (!demanderOui("Ceci va supprimer toutes les occurrences de la base de données. Confirmez-vous la suppression "
                     "de toutes les données ?"))
        return {};
    Sablier sablier(pointeur);
    ViderCacheSocietes();
    ViderCacheCV();
    const QDir temp(platform::privateTempFolder());
    for (const char* f : {"listecv.txt", "listeao.txt", "listesoc.txt", "ListeMails.html"})
        QFile::remove(temp.filePath(um(f)));
    static const char* const progres[] = {"Suppression Soc", "Suppression Cts", "Suppression Evt", "Suppression Mes",
                                          "Suppression Cam", "Suppression Fin", "Suppression CVs", "Suppression AOs",
                                          "Suppression Lex", "Suppression CVA", "Suppression Pro", "Suppression PJ"};
    QStringList echecs;
    Database db = OuvrirBase();
    const bool mysql = EstMySQL();
    const QStringList& tables = tablesPurgees();
    for (qsizetype i = 0; i < tables.size(); ++i) {
        // Documents is the last of the 12 names, at index 11. Without MySQL the loop stops there:
        // 11 tables are processed and Documents is not reported as a failure.
        if (i == tables.size() - 1 && !mysql)
            break;  // the embedded base keeps its stored documents
        AfficherInfo(um(progres[i]));
        // A failed delete does not stop the following ones, and without an open base each table
        // tried is listed as failed. The name is joined into the statement because a table name
        // cannot be a bound value; it comes from the fixed list of tablesPurgees.
        if (!db || !db.execute(um("delete from ") + tables[i]))
            echecs += tables[i];
    }
    // "Terminé" alone would hide a table left full: the user is told which ones.
    const QString fin = echecs.isEmpty() ? um("Terminé")
                                         : um("Terminé, sauf les tables non vidées : ") + echecs.join(um(", "));
    AfficherInfo(fin);
    const ParametresHooks& h = parametresHooks();
    // These hooks run after the deletes, so anything they read from the base reflects the emptied
    // tables. One that is not installed is skipped.
    for (const auto* f : {&h.initListeCV, &h.initListeAO, &h.initListeSocietes})
        if (*f)
            (*f)();
    const QDir illisibles(temp.filePath(um("Illisibles")));
    // entryList returns the names as a finished list, so removing files inside the loop does not
    // disturb it. Hidden files have to be asked for explicitly.
    for (const QString& f : illisibles.entryList(QDir::Files | QDir::Hidden))
        QFile::remove(illisibles.filePath(f));
    // The busy pointer ends before the message box below, so it does not stay on while the user
    // has to answer.
    sablier.fin();
    if (!echecs.isEmpty())
        AfficherMessage(fin, 0);
    return echecs;
}

// Empties Lexique, then hands the text of each CV to majLexique in the order of Num. Returns the
// number of rows passed, 0 when the user refuses or there is no CV to read, and -1 when the base
// cannot be read again partway.
int recalculerIndexCV(bool demander)
{
    if (demander
        && !demanderOui("Cette opération peut prendre plusieurs heures et effectue un recalcul de tous les index de "
                        "la base de données, Souhaitez-vous la lancer maintenant ?")) {
        AfficherInfo(um("Annulation"));
        return 0;
    }
    const auto& majLexique = parametresHooks().majLexique;
    qint64 reprise = -1;
    Database db = OuvrirBase();
    BaseCommune() = db;
    AfficherInfo(um("Préparation 1"));
    processPendingEvents();
    if (db)
        db.execute(um("Delete from Lexique"));
    Recordset rs = db ? db.openRecordset(um("Select Num, ContenuCV from CV order by Num")) : Recordset();
    AfficherInfo(um("Préparation 3"));
    processPendingEvents();
    if (!rs.isOpen() || rs.Eof()) {
        AfficherInfo(um("Annulation"));
        processPendingEvents();
        if (db)
            db.close();
        return 0;
    }
    int compteur = 1;
    const int total = rs.RecordCount();
    int indexes = 0;
    while (!rs.Eof()) {
        if (majLexique) {
            Database courante = db;
            majLexique(courante, rs.text(um("ContenuCV")), rs.toLong(um("Num")));
        }
        ++indexes;
        // A false MoveNext has two meanings. At the end of the rows the recordset is still open
        // and the loop simply finishes; a recordset that is no longer open means the connection
        // was lost and the reading must resume.
        if (!rs.MoveNext() && !rs.isOpen()) {
            // The base was closed or replaced meanwhile: open it again and go on after the
            // last row reached. When it cannot be read again the rebuild ends and says so.
            db = OuvrirBase();
            BaseCommune() = db;
            // With the Nums 5, 9 and 12, moving on to 9 sets reprise to 9. If the move past 9 then
            // loses the recordset, this query asks for Num > 9 and continues at 12, which works
            // only because both queries sort by Num.
            rs = db ? db.openRecordset(um("Select Num, ContenuCV from CV where Num > ? order by Num"), {reprise})
                    : Recordset();
            if (!rs.isOpen()) {
                AfficherInfo(um("Réindexation interrompue : la base de données ne peut plus être lue (")
                             + QString::number(compteur) + um(" / ") + QString::number(total) + QLatin1Char(')'));
                processPendingEvents();
                return -1;
            }
        } else if (!rs.Eof()) {
            reprise = rs.toLong(um("Num"));
        }
        AfficherInfo(QString::number(compteur) + um(" / ") + QString::number(total));
        // This keeps the window responsive during a long run, but it also lets other actions run
        // between two rows.
        processPendingEvents();
        ++compteur;
    }
    AfficherInfo(um("Suppression des orphelins"));
    processPendingEvents();
    AfficherInfo(um("Réindexation terminée"));
    return indexes;
}

// The name is compared with one control after another and an unknown name does nothing, so
// renaming a control in the window without changing it here silently disconnects its action.
void operationMaintenance(EditionParametres& e, const QString& nom, Qt::MouseButton bouton)
{
    ProgramState& st = state();
    const ParametresHooks& h = parametresHooks();
    if (nom == um("Label14")) {
        ouvrirLog();
    } else if (nom == um("Compacter")) {
        const QString outil = platform::programPath(um("ControleLC"));
        if (QFileInfo::exists(outil))
            platform::startProgram(outil, {});
    } else if (nom == um("Label8")) {
        if (demanderOui("Cette opération effectue des opérations de maintenance sur la base de données, elle peut "
                        "prendre plusieurs minutes. Confirmez-vous ?")) {
            EffacerInfo();
            AfficherMessage(um("Opérations de maintenance terminées"), 0);
        }
    } else if (nom == um("Label12")) {
        // The hook is tested before the question, so the user is not asked to confirm an operation
        // that cannot run.
        if (h.supprimerDoublons
            && demanderOui("Cette opération supprime tous les évènements présents en double dans le suivi des "
                           "sociétés. Confirmez-vous son lancement ?"))
            AfficherMessage(h.supprimerDoublons(), 0);
    } else if (nom == um("Label10")) {
        if (!h.rattraperPiecesJointes)
            return;
        // The right button selects the fast mode. The same flag chooses the question and is passed
        // to the hook, so the mode confirmed is the mode that runs.
        const bool rapide = bouton == Qt::RightButton;
        if (rapide ? demanderOui("Cette opération effectue un réafectation des documents aux candidats (Mode rapide)")
                   : demanderOui("Cette opération effectue un réafectation des documents aux candidats"))
            h.rattraperPiecesJointes(rapide);
    } else if (nom == um("Label23")) {
        DemanderRepriseFichiersODBC();
    } else if (nom == um("Label18")) {
        reinitialiserCache(e);
    } else if (nom == um("ToutPurger")) {
        purgerBase(e.sablier);
    } else if (nom == um("Label15")) {
        recalculerIndexCV();
    } else if (nom == um("Label16")) {
        telechargerMiseAJour();
    } else if (nom == um("Label7")) {
        deverrouillerPourLaJournee();
    } else if (nom == um("Label20")) {
        DeverrouillerBase();
    } else if (nom == um("OuvrirEmplacement")) {
        platform::openPath(st.Chemin);
    } else if (nom == um("Image12")) {
        const QString conf = fichierConfigurationTunnel();
        if (QFileInfo::exists(conf))
            platform::openPath(conf);
        else
            AfficherMessage(um("Aucune configuration de tunnel TLS sur ce poste : le fichier ")
                                + QDir::toNativeSeparators(conf) + um(" est introuvable."),
                            0);
    } else if (nom == um("Sauvegarde")) {
        SauvegarderBase();
    }
}

}
