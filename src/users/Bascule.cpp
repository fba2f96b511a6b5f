/*
 * Moves the running program from one embedded base file to another, remembers the bases used,
 * makes dated backup copies and works out how the settings page describes the base in use. The
 * switch functions settle their own case first (empty path, vanished file, confirmation), then go
 * through sonderBase and basculer to BasculerBase. The order in BasculerBase matters: screens
 * unloaded, shared connection closed, folder and settings changed, users loaded, local copy
 * prepared, screens reloaded. The shared state is the program state, its settings and the
 * BaseCommune slot, which is left empty so that the next use opens the right file.
 */
#include "users/Bascule.h"

#include "shared/Seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "database/BaseFileHealth.h"
#include "database/CopieBase.h"
#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "shared/AlertesSocietes.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysConnexion.h"
#include "shared/TextForms.h"
#include "users/Settings.h"
#include "users/Users.h"

namespace orv {

namespace {

const QString kNomBase = QStringLiteral("Lumacontact.dat");

QString messageProbleme()
{
    return QStringLiteral(" Un problème est survenu lors de la connexion à cette base. Vérifier que le fichier est valide");
}

QString messageDossier()
{
    return QStringLiteral("Le dossier dans lequel se trouve la base de données n'est pas accessible en lecture/écriture");
}

// Hands the outcome back unchanged, so a caller can show the message and return in one statement.
ResultatBascule refuser(ResultatBascule r, const QString& message)
{
    AfficherMessage(message, 0);
    return r;
}

// The calendar cache of the current user and month, which names days of the old base.
void supprimerCacheCalendrier()
{
    // Only the file of the current month is removed. In March 2024 its name ends in "3-2024.txt",
    // the month without a leading zero.
    const QDate d = Clock::today();
    QFile::remove(QDir(platform::privateTempFolder())
                      .filePath(QStringLiteral("CacheCal") + NormaliserMajuscules(state().Utilisateur)
                                + QString::number(d.month()) + QLatin1Char('-') + QString::number(d.year())
                                + QStringLiteral(".txt")));
}

void supprimerEtatsArbres()
{
    const QDir tmp(platform::privateTempFolder());
    for (const char* f : {"listecv.txt", "listeao.txt", "listesoc.txt"})
        QFile::remove(tmp.filePath(QString::fromLatin1(f)));
}

void noterHistorique(const QString& fichier)
{
    // The path is compared as a whole line and appended only when absent. A base used again
    // therefore keeps its place, and the order is that of first use.
    const QString chemin = fichierHistoBases();
    QString texte;
    if (QFile::exists(chemin)) {
        texte = LireFichier(chemin);
        const QStringList lignes = texte.split(QStringLiteral("\r\n"));
        if (!lignes.contains(fichier))
            texte += QStringLiteral("\r\n") + fichier;
    } else {
        texte = fichier;
    }
    EcrireFichier(chemin, texte, 0);
}

// The last steps shared by every switch, once the target passed its probe.
ResultatBascule basculer(const QString& fichier)
{
    // AfficherBaseActuelle takes the presence of this file as the mark of a MySQL base, so it goes
    // before the embedded base is loaded.
    QFile::remove(connexionOdbcFilePath());
    ViderCacheSocietes();
    supprimerCacheCalendrier();
    return BasculerBase(fichier) ? ResultatBascule::Bascule : ResultatBascule::FichierInvalide;
}

}

RechargementEcrans& rechargementEcrans()
{
    // Built at the first call, so the registration at the end of the file can reach it whatever
    // the order of static initialisation. The shell fills it through the returned reference.
    static RechargementEcrans hook;
    return hook;
}

QString fichierRedirection()
{
    return QDir(platform::commonDataFolder()).filePath(QStringLiteral("redirection.txt"));
}

QString fichierHistoBases()
{
    return QDir(platform::privateTempFolder()).filePath(QStringLiteral("histobases.txt"));
}

QString baseLocale()
{
    return QDir(platform::commonDataFolder()).filePath(kNomBase);
}

QStringList historiqueBases()
{
    // Splitting an empty text gives one empty string, and a final CR LF gives another. Both are
    // dropped, so the callers get paths only.
    const QString texte = LireFichier(fichierHistoBases());
    QStringList out;
    for (const QString& l : texte.split(QStringLiteral("\r\n")))
        if (!l.isEmpty())
            out << l;
    return out;
}

void effacerHistoriqueBases()
{
    QFile::remove(fichierHistoBases());
}

ResultatBascule sonderBase(const QString& fichier, QString* message)
{
    // Every refusal passes here, so a null message pointer is accepted. On success *message is
    // left untouched.
    auto non = [&](ResultatBascule r, const QString& m) {
        if (message)
            *message = m;
        return r;
    };
    if (fichier.isEmpty())
        return non(ResultatBascule::Annule, QString());
    const QFileInfo fi(fichier);
    // The folder is checked as well as the file, because SQLite creates its journal beside the
    // base when it writes.
    if (!DossierAccessible(fi.absolutePath()))
        return non(ResultatBascule::DossierInaccessible, messageDossier());
    // The program opens the file of that name in the folder: another name would be a
    // new, empty base.
    if (!fi.isFile() || fi.fileName() != kNomBase)
        return non(ResultatBascule::FichierInvalide, messageProbleme());
    if (!fi.isWritable())
        return non(ResultatBascule::DossierInaccessible, messageDossier());
    // Waits up to five seconds for a lock held by another connection before the probe fails.
    SqliteTarget t;
    t.path = fi.absoluteFilePath();
    t.busyTimeoutMs = 5000;
    Database essai = Database::sqlite(t);
    // Opening proves little, since SQLite reads a file only when a statement needs it. The query
    // below makes it read the schema, and fails on a file that is not a base or lacks the table;
    // whether a row is found does not count.
    bool ok = essai.open() && !essai.isReadOnly();
    if (ok) {
        Recordset rs = essai.openRecordset(QStringLiteral("Select * from Utilisateurs where Num = -1"), {}, ReadOnly);
        ok = rs.isOpen() && !rs.error().isError();
        rs.Close();
    }
    // Read before the connection is closed. The entry is named ChoisirBaseAccess whichever switch
    // asked for the probe.
    if (!ok)
        JournaliserErreur(QStringLiteral("ChoisirBaseAccess"), essai.lastError().number, essai.lastError().description);
    essai.close();
    return ok ? ResultatBascule::Bascule : non(ResultatBascule::FichierInvalide, messageProbleme());
}

ResultatBascule ChoisirBaseAccess(const QString& fichier)
{
    // Left to sonderBase, an empty path would come back as Annule and refuser would show an empty
    // message box.
    if (fichier.isEmpty())
        return ResultatBascule::Annule;
    QString message;
    const ResultatBascule r = sonderBase(fichier, &message);
    if (r != ResultatBascule::Bascule)
        return refuser(r, message);
    // The history keeps the path as it is given, and a relative one would depend on the current
    // folder of a later run.
    return basculer(QFileInfo(fichier).absoluteFilePath());
}

ResultatBascule basculerBaseLocale()
{
    const QString locale = baseLocale();
    if (!QFileInfo(locale).isFile())
        return refuser(ResultatBascule::Introuvable, QStringLiteral("La base locale n'est pas accessible"));
    QString message;
    const ResultatBascule r = sonderBase(locale, &message);
    if (r != ResultatBascule::Bascule)
        return refuser(r, message);
    return basculer(locale);
}

ResultatBascule basculerBasePartagee(const QString& fichier)
{
    if (fichier.isEmpty())
        return ResultatBascule::Annule;
    // Tested before the probe, which would report a missing file as FichierInvalide and blame its
    // content.
    if (!QFileInfo(fichier).isFile())
        return refuser(ResultatBascule::Introuvable, QStringLiteral("Cette base n'est plus accessible"));
    QString message;
    const ResultatBascule r = sonderBase(fichier, &message);
    if (r != ResultatBascule::Bascule)
        return refuser(r, message);
    return basculer(fichier);
}

ResultatBascule basculerDepuisHistorique(const QString& fichier)
{
    if (fichier.isEmpty())
        return ResultatBascule::Annule;
    if (!QFileInfo(fichier).isFile())
        return refuser(ResultatBascule::Introuvable, QStringLiteral("Cette base n'est plus accessible"));
    // Asked only once the file is known to exist, and before the probe, which can wait on a locked
    // file.
    if (AfficherMessage(QStringLiteral("Confirmez-vous la connexion à la base ") + fichier + QStringLiteral(" ?"), 4)
        != ReponseOui)
        return ResultatBascule::Annule;
    QString message;
    const ResultatBascule r = sonderBase(fichier, &message);
    if (r != ResultatBascule::Bascule)
        return refuser(r, message);
    return basculer(fichier);
}

QString cheminBaseSynchro(const QString& dossierPartage)
{
    // Dropping the separators leaves one folder name instead of a chain of subfolders. The same
    // shared folder gives the same name again, which is how BasculerBase finds a copy made
    // earlier.
    QString nom;
    for (QChar c : NormaliserMajuscules(dossierPartage))
        if (c.isLetterOrNumber())
            nom += c;
    // A path made only of separators, such as "/", leaves nothing. Without a name the copy could
    // land on the local base itself.
    if (nom.isEmpty())
        nom = QStringLiteral("Base");
    return QDir(QDir(platform::commonDataFolder()).filePath(NomPropre(nom))).filePath(kNomBase);
}

bool BasculerBase(const QString& fichier)
{
    if (fichier.isEmpty())
        return false;
    ProgramState& st = state();
    // The screens go while they still reach the base they show: a card being edited is
    // written where it was read, not into the new base.
    if (rechargementEcrans().decharger)
        rechargementEcrans().decharger();
    // The recordset goes before its connection, and the slot is then emptied so that nothing
    // reaches the old base through it.
    EnregCommun().Close();
    BaseCommune().close();
    BaseCommune() = Database();
    // The file chosen now is the base, also where this run worked on another file of that name
    // before (the local base removed and made again, a backup put back).
    adopterBaseFile(fichier);
    // Both settings are cleared before the users are loaded: a leftover pair would send the
    // readers to the old base's local copy.
    st.setSetting(keys::ModeSynchro, QStringLiteral("0"));
    st.setSetting(keys::BaseSynchro, QString());
    // The company numbers of the alert lists are the old base's.
    alertes_soc::ReinitAlertes();

    const QString chemin = QFileInfo(fichier).absolutePath();
    // The folder is stored, not the file: "/partage/equipe/Lumacontact.dat" gives
    // "/partage/equipe". It must be set before ChargerUtilisateurs, as the base's path is built
    // from it.
    st.Chemin = chemin;
    EcrireFichier(fichierRedirection(), chemin, 0);

    ViderCacheSocietes();
    ViderCacheCV();
    supprimerEtatsArbres();

    reinitialiserParametres();
    ChargerUtilisateurs();
    // The load reports failure through Terminer. The local copy and the reload are then skipped,
    // but the history is still written.
    const bool charge = !st.Terminer;

    // The mode was set to "0" above, so a true value here comes from the settings just loaded.
    if (charge && readSetting(keys::ModeSynchro)) {
        // The local copy this workstation works on; made from the shared file when missing.
        const QString copie = cheminBaseSynchro(chemin);
        QString erreur;
        // A copy already there is used as it stands and never overwritten here.
        bool prete = QFileInfo(copie).isFile();
        if (!prete) {
            QDir().mkpath(QFileInfo(copie).absolutePath());
            prete = copierBaseSqlite(fichier, copie, &erreur);
        }
        if (prete) {
            st.setSetting(keys::BaseSynchro, copie);
        } else {
            // BaseSynchro stays empty in this case, and the base's path then falls back to Chemin
            // even though ModeSynchro is on.
            JournaliserErreur(QStringLiteral("BasculerBase"), 0, erreur);
            AfficherMessage(QStringLiteral("La copie locale de la base n'a pu être créée (") + erreur
                                + QStringLiteral("). Le poste travaille directement sur la base partagée."),
                            0);
        }
        // Loading the users may have opened the shared file. Emptying the slot makes the next
        // opening choose again, now with BaseSynchro known.
        BaseCommune().close();
        BaseCommune() = Database();
    }

    if (charge && rechargementEcrans().recharger)
        rechargementEcrans().recharger();
    noterHistorique(fichier);
    return charge;
}

bool SauvegarderBase()
{
    if (AfficherMessage(QStringLiteral("La sauvegarde de la base (copie physique) la rend inaccessible pendant "
                                       "l'opération. Confirmez-vous ?"),
                        4)
        != ReponseOui)
        return false;
    // The program's own connection must not hold the file while it is copied.
    EnregCommun().Close();
    BaseCommune().close();
    BaseCommune() = Database();
    // A slash would be taken for a folder: 05/03/2024 becomes 05-03-2024. A second backup on the
    // same day aims at the same name.
    const QString date = shortDateText(Clock::today()).replace(QLatin1Char('/'), QLatin1Char('-'));
    const QDir dossier(state().Chemin);
    QString erreur;
    const QString copie = dossier.filePath(QStringLiteral("Lumacontact-") + date + QStringLiteral(".dat"));
    // The source is the file in Chemin, so in synchronised mode it is the shared base that is
    // saved, not the local copy.
    const bool ok = copierBaseSqlite(dossier.filePath(kNomBase), copie, &erreur);
    if (ok) {
        // The copy goes into the data folder, which the user seldom opens: say where it is.
        AfficherMessage(QStringLiteral("Sauvegarde effectuée") + QStringLiteral("\r\n")
                            + QDir::toNativeSeparators(copie),
                        0);
    } else {
        JournaliserErreur(QStringLiteral("SauvegarderBase"), 0, erreur);
        AfficherMessage(QStringLiteral("La sauvegarde a échouée, Vérifier que personne n'est connnecté sur la base "
                                       "via Lumacontact avec de lancer l'opération"),
                        0);
    }
    return ok;
}

AffichageBase AfficherBaseActuelle(const QString& baseActuelle, const QStringList& listeBases)
{
    AffichageBase a;
    // MySQL is settled first, because the path in baseActuelle says nothing about a server.
    if (QFile::exists(connexionOdbcFilePath())) {
        a.marque = AffichageBase::MySQL;
        a.baseActuelle = a.legendeLien = QStringLiteral("Base de données MySQL");
        return a;
    }
    a.baseActuelle = baseActuelle;
    const QFileInfo fi(baseActuelle);
    // Synchronised mode is for a workstation reaching its base over the network.
    if (platform::isLocalFilesystem(fi.absolutePath()))
        a.modeSynchroPossible = false;
    // The final slash keeps a sibling folder out: with "/data/orv", a base in "/data/orv2" is not
    // taken for the local one.
    const QString commun = QDir::cleanPath(platform::commonDataFolder()) + QLatin1Char('/');
    if (QDir::cleanPath(fi.absoluteFilePath()).startsWith(commun)) {
        a.marque = AffichageBase::Locale;
        // On the local base the link offers the last line of the history. With no history both
        // texts stay empty, which leaves the link unchanged.
        if (!listeBases.isEmpty())
            a.legendeLien = a.infoBulleLien = listeBases.last();
    } else {
        a.marque = AffichageBase::Partagee;
        QString dossier = baseActuelle;
        // "/partage/equipe/Lumacontact.dat" is shown as its folder, while the tool tip keeps the
        // full path.
        dossier.remove(QLatin1Char('/') + kNomBase);
        a.legendeLien = QStringLiteral("Base sur : ") + NormaliserMajuscules(dossier);
        a.infoBulleLien = baseActuelle;
    }
    return a;
}

void RechargementEcrans::seams(SeamList& l) const
{
    l.add("decharger", decharger);
    l.add("recharger", recharger);
}

namespace {
// The lambda fetches the hook when it runs, so it lists the functions set by then.
const bool seamsRechargementEcrans = registerSeams("rechargementEcrans", [](SeamList& l) { rechargementEcrans().seams(l); });
}

}
