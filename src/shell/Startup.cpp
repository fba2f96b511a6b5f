#include "shell/Startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "database/BaseFileHealth.h"
#include "database/ConnectionFile.h"
#include "database/Database.h"
#include "database/Schema.h"
#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "shared/BrowserSetting.h"
#include "shared/Files.h"
#include "shared/Footer.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysConnexion.h"
#include "shared/settings/KeysPoste.h"
#include "users/Users.h"

namespace orv {

namespace {

StartupWindows& windows()
{
    static StartupWindows w;
    return w;
}

void splash(bool visible)
{
    if (windows().setSplashVisible)
        windows().setSplashVisible(visible);
}

void showMain()
{
    if (windows().showMainWindow)
        windows().showMainWindow();
}

QString fichierBase(const QString& dossier)
{
    return QDir(dossier).filePath(QStringLiteral("Lumacontact.dat"));
}

// Creates the embedded base from the schema (the empty database the program ships).
void creerBaseVide(const QString& fichier)
{
    SqliteTarget t;
    t.path = fichier;
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    if (db.open())
        db.close();
}

// A server base left empty by the team's administrator gets the program's tables at the first
// start, before the user is registered in them: that start registers its user and the shared
// row as every later one would, and a second workstation starting beside it makes nothing twice.
void creerTablesServeur()
{
    if (!EstMySQL())
        return;
    Database db = OuvrirBase();
    if (db && !db.hasTable(QStringLiteral("Utilisateurs")))
        createSchema(db);
}

bool stop()
{
    // A run with an argument that never got to its work failed.
    state().signalerEchec();
    state().Terminer = true;
    return false;
}

}

StartupWindows setStartupWindows(StartupWindows w)
{
    StartupWindows previous = std::move(windows());
    windows() = std::move(w);
    return previous;
}

QString dossierDonneesLocal()
{
    return QDir::cleanPath(platform::commonDataFolder());
}

void creerDossiersPJ(const QString& chemin, bool cvAIntegrer)
{
    QDir dir(chemin);
    dir.mkpath(QStringLiteral("PJ"));
    dir.mkpath(QStringLiteral("PJ/Photos"));
    dir.mkpath(QStringLiteral("PJ/Emails"));
    if (cvAIntegrer)
        dir.mkpath(QStringLiteral("PJ/CVaIntegrer"));
}

bool demarrageCommun()
{
    ProgramState& st = state();
    const bool sansArgument = st.Commande.isEmpty();

    BaseCommune() = Database();
    st.setField(QStringLiteral("Principale.VersionTX"), QStringLiteral("25"));

    ReglerEmulationNavigateur();

    if (windows().logicalDpi && qRound(windows().logicalDpi()) != 96) {
        showMain();
        AfficherMessage(QStringLiteral("Pour fonctionner correctement l'écran nécessite une "
                                       "définition de 96 ppp (100% de la taille des polices)\n"
                                       "Souhaitez-vous poursuivre ?"),
                        1);
    }
    if (sansArgument && windows().screenWidthTwips && windows().screenWidthTwips() < 16200) {
        showMain();
        AfficherMessage(QStringLiteral("Pour fonctionner correctement l'écran nécessite une "
                                       "définition de 1200*700 pixels. Souhaitez-vous poursuivre ?"),
                        1);
    }

    st.setField(QStringLiteral("Principale.vEvtAnalSem"), 0);
    st.setField(QStringLiteral("Principale.vCompteOutlook"), QString());
    st.setField(QStringLiteral("FormCV.vtricvdef"), QStringLiteral("Statut"));

    st.CheminInitial = platform::programFolder();

    // First run: the local data folder, its attachment folders and an empty base.
    const QString local = dossierDonneesLocal();
    if (!QFile::exists(fichierBase(local))) {
        platform::createDataFolder(local);
        platform::followDataFolderModes(local);
        creerDossiersPJ(local, false);
        creerBaseVide(fichierBase(local));
    }
    if (!QFile::exists(fichierBase(local))) {
        // A disk with no room or no file left is told as the full disk it is.
        const BaseFileDiagnosis d = diagnoseBaseFile(fichierBase(local), false);
        if (d.fault == BaseFileFault::DiskFull)
            reportBaseFileFault(fichierBase(local), d);
        else
            AfficherMessage(QStringLiteral("Problème lors de l'installation"), 0);
        return stop();
    }

    QDir::setCurrent(local);
    st.Chemin = local;

    const QString connexionOdbc = connexionOdbcFilePath();
    const QString redirection = QDir(local).filePath(QStringLiteral("redirection.txt"));
    if (QFile::exists(redirection)) {
        const QString r = LireFichier(redirection);
        if (r.contains(QLatin1String("ODBC"))) {
            st.setSetting(keys::ODBCconnexion, r);
        } else {
            const bool partageTrouve = !r.isEmpty() && QFileInfo(fichierBase(r)).isFile();
            const bool odbc = QFile::exists(connexionOdbc);
            if (partageTrouve && !odbc) {
                st.Chemin = r;
            } else if (!partageTrouve && !odbc) {
                if (!sansArgument)
                    return stop();
                splash(false);
                AfficherMessage(QStringLiteral("Connexion à la base ") + r
                                    + QStringLiteral(" impossible, la connexion va s'effectuer en local"),
                                0);
                splash(true);
            }
        }
    }

    if (!QFile::exists(fichierBase(st.Chemin))) {
        splash(false);
        // The system told a network path from a local drive; here the filesystem tells.
        if (!platform::isLocalFilesystem(st.Chemin))
            AfficherMessage(QStringLiteral("La base de données est introuvable, vérifier que le "
                                           "chemin d'accès au réseau est actif (")
                                + st.Chemin + QStringLiteral(")"),
                            0);
        else
            AfficherMessage(QStringLiteral("La base de données est introuvable, problème d'installation"), 0);
        return stop();
    }

    // What the program writes in the data folder in use is kept as private as the folder.
    platform::followDataFolderModes(st.Chemin);
    creerDossiersPJ(st.Chemin, true);

    // The start opens and closes the base several times, and the last connection to close
    // writes the base's log back into its file (four waits for the disk). A connection held
    // through the start leaves one write-back, when it closes at the start's end.
    SqliteTarget garde;
    garde.path = fichierBase(st.Chemin);
    Database baseTenue = Database::sqlite(garde);
    baseTenue.open();

    if (QFile::exists(connexionOdbc))
        ChargerConnexionODBC();
    if (sansArgument)
        creerTablesServeur();
    ChargerUtilisateurs();
    if (QFile::exists(connexionOdbc))
        ChargerConnexionODBC();
    st.setField(fields::Principale::vAgendaInvisible, UtilisateursAgendaMasque());
    if (st.Terminer) {
        // The users' load stopped the start: a base that could not be opened or written, a
        // user that could not be registered. A stop file (logoff.txt) is no failure.
        if (!QFile::exists(QDir(st.Chemin).filePath(QStringLiteral("logoff.txt"))))
            st.signalerEchec();
        return false;
    }
    return true;
}

QString typesActions()
{
    return QStringLiteral("Contact téléphonique,Contact E-mail,Bon de commande / Devis,"
                          "Facturation / Règlement,Rendez-vous / Entretien,Abonnement,Livraison,"
                          "Mailing,Avis positif,Avis négatif,Divers");
}

void SubNbProcAuto()
{
    Database db = OuvrirBase();
    if (!db)
        return;
    BaseCommune() = db;
    const QVariant tot = db.scalar(QStringLiteral("Select count(*) as tot from Processus"));
    if (tot.isValid())
        state().setField(fields::Principale::NbProcessus, tot.toString());
}

void valeursDemarrageInteractif()
{
    ProgramState& st = state();
    if (readSetting(keys::ModeRapide))
        AfficherInfo(QStringLiteral("Mode optimisé"));
    if (readSetting(keys::ModeSynchro) && !readSetting(keys::BaseSynchro).isEmpty()) {
        AfficherInfo(QStringLiteral("Mode synchronisé"));
        st.setSetting(keys::ModeRapide, QStringLiteral("0"));
    }
    st.setField(fields::Principale::FormCVPremPlan, true);
    st.setField(QStringLiteral("Principale.TypesAct"), typesActions());

    QString liste;
    Database db = OuvrirBase();
    if (db) {
        BaseCommune() = db;
        Recordset rs = db.openRecordset(
            QStringLiteral("Select distinct(Proprietaire) from Societes order by 1"), {}, ReadOnly);
        while (rs.isOpen() && !rs.Eof()) {
            const QString p = rs.text(0);
            if (!p.isEmpty())
                liste += (liste.isEmpty() ? QString() : QStringLiteral("\r\n")) + p;
            rs.MoveNext();
        }
        rs.Close();
        BaseCommune().close();
        BaseCommune() = Database();
    }
    st.setField(fields::Principale::ListeResp, liste);
}

}
