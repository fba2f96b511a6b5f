#include "users/Users.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <optional>

#include "database/Schema.h"
#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "database/DossierPoste.h"
#include "platform/Paths.h"
#include "shared/AccueilFields.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/settings/KeysConnexion.h"
#include "shared/settings/KeysPoste.h"
#include "shared/TextForms.h"
#include "users/Rights.h"
#include "users/ParametresHooks.h"
#include "users/SecretBox.h"
#include "users/Settings.h"

namespace orv {

namespace {

// Each user row's name as this copy last read it, by the row's key: what tells a rename made
// on another workstation from a row that came or went.
QHash<qint64, QString>& nomsLus()
{
    static QHash<qint64, QString> noms;
    return noms;
}

// The rights text of this workstation's user row as this copy last read it (none: not read):
// what tells rights an administrator gave elsewhere from rights the program holds already.
std::optional<QString>& droitsLus()
{
    static std::optional<QString> droits;
    return droits;
}

QString nomDeLigne(const Recordset& rs)
{
    return rs.text(QStringLiteral("Utilisateur")).replace(QLatin1Char('\''), QLatin1Char(' '));
}

}

void ChargerUtilisateurs()
{
    ProgramState& st = state();
    installerLecteurSecrets();
    if (st.Terminer)
        return;
    Database db = OuvrirBase();
    if (!db || st.Terminer)
        return;
    initialiserParametres();
    droitsLus().reset();

    // Number of companies: a large embedded file is not counted.
    QString nbSoc = QStringLiteral("0");
    const QFileInfo file(QDir(st.Chemin).filePath(QStringLiteral("Lumacontact.dat")));
    if (!db.isMySql() && (!file.exists() || file.size() > 9000000)) {
        nbSoc = QStringLiteral("1000");
    } else {
        const QVariant n = db.scalar(QStringLiteral("Select Count(*) from Societes"));
        if (n.isValid())
            nbSoc = QString::number(n.toLongLong());
    }
    st.setField(fields::Principale::NbSoc, nbSoc);

    // The shared row and the user's are added only where the base has none: another
    // workstation, or this one's own background copy, may be adding it at the same moment,
    // and the base keeps one row of each (its unique index), which every start then reads.
    const auto inscrire = [&](const QString& userName, const QString& computer, const QString& nom,
                              const QString& droits) {
        const bool ok = db.execute(insertionSiAbsente(db)
                                       + QStringLiteral("`Utilisateurs` (`UserName`, `ComputerName`, `Utilisateur`, "
                                                        "`DateConnexion`, `Droits`, `Parametres`) VALUES (?, ?, ?, ?, ?, '')"),
                                   {userName, computer, nom, QDateTime(Clock::today(), QTime(0, 0)), droits},
                                   StatementForm::Native);
        return ok ? db.rowsAffected() : -1;
    };

    // Shared row.
    {
        const QString systeme = QStringLiteral("Systeme");
        Recordset rs = db.openRecordset(QStringLiteral("Select * from Utilisateurs where UserName = ?"), {systeme});
        if (rs.isOpen() && rs.Eof()) {
            rs.Close();
            // No computer in it: an empty name, which the unique index counts as one.
            if (inscrire(systeme, QStringLiteral(""), systeme, QStringLiteral("")) == 0)
                rs = db.openRecordset(QStringLiteral("Select * from Utilisateurs where UserName = ?"), {systeme});
        }
        if (rs.isOpen()) {
            if (!rs.Eof()) {
                const QString text = rs.text(QStringLiteral("Parametres"));
                if (!text.isEmpty()) {
                    lireParametresLigne(text, RowKind::Shared);
                    rs.Edit();
                    rs.setValue(QStringLiteral("DateConnexion"), Clock::now());
                    rs.Update();
                }
            }
            rs.Close();
        }
    }

    // User's row: found by login and host name, registered when missing.
    const QString userName = nomUtilisateurWindows();
    const QString computer = nomOrdinateur();
    {
        const QString lecture = QStringLiteral("Select * from Utilisateurs where UserName = ? and ComputerName = ?");
        Recordset rs = db.openRecordset(lecture, {userName, computer});
        bool inscrit = false;
        if (rs.isOpen() && rs.Eof()) {
            rs.Close();
            const int ajoutes = inscrire(userName, computer, userName, kDroitsNouvelUtilisateur);
            if (ajoutes < 0) {
                AfficherMessage(QString::fromUtf8("Problème d'inscription de l'utilisateur"), 0);
                st.Terminer = true;
            } else if (ajoutes > 0) {
                // A user registered just now holds the rights of the row written for him.
                st.Droits = *(droitsLus() = kDroitsNouvelUtilisateur);
                inscrit = true;
            } else {
                // Registered meanwhile by another copy: its row is this user's.
                rs = db.openRecordset(lecture, {userName, computer});
            }
            st.Utilisateur = userName;
        }
        if (rs.isOpen() && !inscrit) {
            if (!rs.Eof()) {
                const QString text = rs.text(QStringLiteral("Parametres"));
                if (!text.isEmpty())
                    lireParametresLigne(text, RowKind::User);
                const QString droits = rs.text(QStringLiteral("Droits"));
                st.Droits = droits;
                droitsLus() = droits;
                st.Utilisateur = rs.text(QStringLiteral("Utilisateur")).replace(QLatin1Char('\''), QLatin1Char(' '));
                if (droits.isEmpty() && !rs.isNull(QStringLiteral("Droits"))) {
                    rs.Edit();
                    rs.setValue(QStringLiteral("Droits"), kDroitsNouvelUtilisateur);
                    // The run works with the rights the row now holds, not with a shorter
                    // default that would refuse what the row grants until the next start.
                    if (rs.Update())
                        st.Droits = *(droitsLus() = kDroitsNouvelUtilisateur);
                }
            }
        }
        if (rs.isOpen())
            rs.Close();
    }
    if (st.Utilisateur.isEmpty())
        st.Utilisateur = st.UserName.isEmpty() ? platform::loginName() : st.UserName;
    st.setSetting(keys::Utilisateur, st.Utilisateur);

    if (st.isInteractive())
        st.setField(fields::Accueil::Info, QStringLiteral("Chargement des Utilisateurs"));

    // User list and the synchronised-station flag.
    QStringList liste;
    {
        Recordset rs = db.openRecordset(QStringLiteral("Select * from Utilisateurs order by Utilisateur"), {},
                                        ReadOnly);
        if (!rs.isOpen())
            return;
        if (!rs.Eof())
            st.setField(fields::Principale::PosteSynchro, false);
        nomsLus().clear();
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString nom = nomDeLigne(rs);
            liste.push_back(nom);
            nomsLus().insert(rs.toLong(QStringLiteral("Num")), nom);
            if (rs.text(QStringLiteral("Parametres")).contains(QLatin1String("ModeSynchro=1"))
                && rs.text(QStringLiteral("Utilisateur")) != st.Utilisateur)
                st.setField(fields::Principale::PosteSynchro, true);
        }
        rs.Close();
    }
    publierListeUtilisateurs(liste);

    if (st.Droits.size() <= 10)
        st.Droits = kDroitsParDefaut;

    activerEntreesSelonDroits();

    initialiserReferences();

    dossierPJDuPoste();
}

void activerEntreesSelonDroits()
{
    ProgramState& st = state();
    st.setField(fields::Principale::MenuSupprimerCatEnabled, ADroit(1));
    st.setField(fields::Principale::MenuSupprimerContactEnabled, ADroit(1));
    st.setField(QStringLiteral("Principale.MenuSupprEvenement.Enabled"), ADroit(3));
    st.setField(QString::fromUtf8("Principale.ImprimerCatégorie.Enabled"), ADroit(4));
    st.setField(QStringLiteral("Principale.EnvoiCatGoogle.Enabled"),
                ADroit(5) && !readSetting(keys::GoogleAccount).isEmpty());
}

bool reprendreDroits(const QVariant& droitsLigne)
{
    const QString texte = droitsLigne.toString();
    if (droitsLus() == texte)
        return false;
    droitsLus() = texte;
    // As the next start would take them: a row without flags gets the new user's, a short
    // text the default.
    QString droits = texte.isEmpty() && !droitsLigne.isNull() ? kDroitsNouvelUtilisateur : texte;
    if (droits.size() <= 10)
        droits = kDroitsParDefaut;
    ProgramState& st = state();
    if (droits == st.Droits)
        return false;
    st.Droits = droits;
    activerEntreesSelonDroits();
    emit AnnoncesUtilisateurs::instance().droitsChanges();
    return true;
}

void publierListeUtilisateurs(QStringList noms)
{
    ProgramState& st = state();
    const QString moi = NormaliserMajuscules(st.Utilisateur);
    bool present = false;
    for (const QString& nom : noms)
        present = present || NormaliserMajuscules(nom) == moi;
    if (!present)
        noms.push_back(st.Utilisateur);
    const bool change = st.field(fields::Principale::ListeUtilisateurs).toStringList() != noms;
    st.setField(fields::Principale::ListeUtilisateurs, noms);
    if (change)
        emit AnnoncesUtilisateurs::instance().listeChangee();
}

QList<std::pair<QString, QString>> relireListeUtilisateurs(Database& db)
{
    Recordset rs = db.openRecordset(
        QStringLiteral("Select Num, UserName, ComputerName, Utilisateur from Utilisateurs order by Utilisateur"), {}, ReadOnly);
    if (!rs.isOpen())
        return {};
    return relireListeUtilisateurs(rs);
}

QList<std::pair<QString, QString>> relireListeUtilisateurs(Recordset& rs)
{
    QList<std::pair<QString, QString>> renommes;
    QStringList noms;
    QHash<qint64, QString> lus;
    QString monNom;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString nom = nomDeLigne(rs);
        noms.push_back(nom);
        const qint64 num = rs.toLong(QStringLiteral("Num"));
        lus.insert(num, nom);
        if (rs.text(QStringLiteral("UserName")) == nomUtilisateurWindows()
            && rs.text(QStringLiteral("ComputerName")) == nomOrdinateur())
            monNom = nom;
        const auto avant = nomsLus().constFind(num);
        if (avant != nomsLus().constEnd() && *avant != nom)
            renommes.append({*avant, nom});
    }
    rs.Close();
    nomsLus() = lus;
    // Renamed elsewhere, this workstation's user writes under her new name from now on.
    ProgramState& st = state();
    if (!monNom.isEmpty() && monNom != st.Utilisateur)
        for (const auto& [ancien, nouveau] : renommes)
            if (nouveau == monNom && ancien == st.Utilisateur)
                AppliquerParametre(keys::Utilisateur.text(), nouveau);
    publierListeUtilisateurs(noms);
    for (const auto& [ancien, nouveau] : renommes)
        emit AnnoncesUtilisateurs::instance().utilisateurRenomme(ancien, nouveau);
    return renommes;
}

QStringList utilisateursAJour()
{
    if (Database db = OuvrirBase())
        relireListeUtilisateurs(db);
    return state().field(fields::Principale::ListeUtilisateurs).toStringList();
}

AnnoncesUtilisateurs& AnnoncesUtilisateurs::instance()
{
    static AnnoncesUtilisateurs a;
    return a;
}

void dossierPJDuPoste()
{
    ProgramState& st = state();
    // The attachment folder is kept in the user's row, which every workstation of the user
    // shares. A folder that does not exist here, or cannot be written here, is another
    // workstation's: this one uses the folder it chose before, else asks for one, else keeps
    // the documents in the MySQL base (in the local data folder for a file base). The row keeps
    // its value for the other workstations.
    const QString pj = readSetting(keys::ODBCcheminPJ);
    // A workstation that never said where its documents go (a colleague's connection file
    // copied here) keeps them where its team does: in the base when the base says so.
    if (pj.isEmpty() && EstMySQL()) {
        Database db = OuvrirBase();
        if (db && baseGardeLesDocuments(db)) {
            db.close();
            choisirDossierPJDuPoste(QDir(st.Chemin).filePath(QStringLiteral("PJ")) + QStringLiteral("(MySQL)"));
        }
        return;
    }
    if (pj.isEmpty() || !cheminDepuisDossierPJIci(pj).isEmpty())
        return;
    QSettings poste(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle"));
    const QString cle = QStringLiteral("Poste/ODBCcheminPJ");
    QString ici = poste.value(cle).toString();
    if (!ici.isEmpty() && cheminDepuisDossierPJIci(ici).isEmpty())
        ici.clear();
    // Documents kept in the base need no folder: the data folder stays this workstation's.
    if (ici.isEmpty() && pj.contains(QLatin1String("(MySQL)")))
        return;
    const bool mysql = EstMySQL();
    const bool demande = ici.isEmpty() && st.isInteractive();
    if (demande) {
        const int reponse = AfficherMessage(
            QStringLiteral("Le dossier des documents joints « %1 » n'existe pas sur ce poste ou n'y est pas "
                           "accessible en écriture.\r\nSouhaitez-vous désigner le dossier des documents joints "
                           "de ce poste ?\r\n(Non : %2)")
                .arg(QDir::toNativeSeparators(pj),
                     mysql ? QStringLiteral("les documents joints seront enregistrés dans la base MySQL.")
                           : QStringLiteral("les documents joints seront enregistrés dans le dossier de données "
                                            "de ce poste.")),
            4);
        const ParametresHooks& h = parametresHooks();
        if (reponse == ReponseOui && h.choisirDossier) {
            const QString choisi = h.choisirDossier(QStringLiteral("Dossier des documents joints de ce poste"));
            if (!choisi.isEmpty() && !cheminDepuisDossierPJIci(choisi).isEmpty())
                ici = choisi;
            else if (!choisi.isEmpty())
                AfficherMessage(QStringLiteral("Le dossier « %1 » n'est pas accessible en écriture.")
                                    .arg(QDir::toNativeSeparators(choisi)),
                                0);
        }
    }
    if (ici.isEmpty())
        ici = mysql ? QDir(st.Chemin).filePath(QStringLiteral("PJ")) + QStringLiteral("(MySQL)") : st.Chemin;
    // The user's answer holds for the next starts of this workstation.
    if (demande)
        poste.setValue(cle, ici);
    ParametreDuPoste(QStringLiteral("ODBCcheminPJ"), ici);
    // On a MySQL base the data folder follows the attachment folder; a file base stays where
    // it is.
    if (const QString chemin = cheminDepuisDossierPJIci(ici); mysql && !chemin.isEmpty())
        st.Chemin = chemin;
}

void choisirDossierPJDuPoste(const QString& dossierPJ)
{
    ProgramState& st = state();
    QString pj = dossierPJ.trimmed();
    while (pj.size() > 1 && (pj.endsWith(QLatin1Char('/')) || pj.endsWith(QLatin1Char('\\'))))
        pj.chop(1);
    QSettings poste(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle"));
    poste.setValue(QStringLiteral("Poste/ODBCcheminPJ"), pj);
    st.setSetting(keys::ODBCcheminPJ, pj);
    EnregistrerParametres();
    if (const QString chemin = cheminDepuisDossierPJIci(pj); EstMySQL() && !chemin.isEmpty())
        st.Chemin = chemin;
}

QString UtilisateursAgendaMasque()
{
    Database db = OuvrirBase();
    if (!db)
        return QString();
    Recordset rs = db.openRecordset(
        QStringLiteral("Select Utilisateur from Utilisateurs where Utilisateur not like 'System*' "
                       "and Utilisateur <> ? and Parametres like ?"),
        {state().Utilisateur, QString::fromUtf8("*CalendrierMasquéPourAutrui=1*")}, ReadOnly);
    QString out;
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
        out += QLatin1Char('~') + rs.text(QStringLiteral("Utilisateur"));
    rs.Close();
    db.close();
    return out;
}

}
