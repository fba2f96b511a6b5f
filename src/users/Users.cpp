#include "users/Users.h"

#include <QDir>
#include <QFileInfo>

#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "shared/AccueilFields.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "users/Rights.h"
#include "users/SecretBox.h"
#include "users/Settings.h"

namespace orv {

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

    // Shared row.
    {
        Recordset rs = db.openRecordset(QStringLiteral("Select * from Utilisateurs where UserName = ?"),
                                        {QStringLiteral("Systeme")});
        if (rs.isOpen()) {
            if (!rs.Eof()) {
                const QString text = rs.text(QStringLiteral("Parametres"));
                if (!text.isEmpty()) {
                    lireParametresLigne(text, RowKind::Shared);
                    rs.Edit();
                    rs.setValue(QStringLiteral("DateConnexion"), Clock::now());
                    rs.Update();
                }
            } else {
                rs.AddNew();
                rs.setValue(QStringLiteral("UserName"), QStringLiteral("Systeme"));
                rs.setValue(QStringLiteral("Utilisateur"), QStringLiteral("Systeme"));
                rs.setValue(QStringLiteral("DateConnexion"), QDateTime(Clock::today(), QTime(0, 0)));
                rs.setValue(QStringLiteral("Droits"), QString());
                rs.setValue(QStringLiteral("Parametres"), QString());
                rs.Update();
            }
            rs.Close();
        }
    }

    // User's row: found by login and host name, registered when missing.
    const QString userName = nomUtilisateurWindows();
    const QString computer = nomOrdinateur();
    {
        Recordset rs = db.openRecordset(
            QStringLiteral("Select * from Utilisateurs where UserName = ? and ComputerName = ?"),
            {userName, computer});
        if (rs.isOpen()) {
            if (!rs.Eof()) {
                const QString text = rs.text(QStringLiteral("Parametres"));
                if (!text.isEmpty())
                    lireParametresLigne(text, RowKind::User);
                const QString droits = rs.text(QStringLiteral("Droits"));
                st.Droits = droits;
                st.Utilisateur = rs.text(QStringLiteral("Utilisateur")).replace(QLatin1Char('\''), QLatin1Char(' '));
                if (droits.isEmpty() && !rs.isNull(QStringLiteral("Droits"))) {
                    rs.Edit();
                    rs.setValue(QStringLiteral("Droits"), kDroitsNouvelUtilisateur);
                    // The run works with the rights the row now holds, not with a shorter
                    // default that would refuse what the row grants until the next start.
                    if (rs.Update())
                        st.Droits = kDroitsNouvelUtilisateur;
                }
            } else {
                rs.AddNew();
                rs.setValue(QStringLiteral("ComputerName"), computer);
                rs.setValue(QStringLiteral("UserName"), userName);
                rs.setValue(QStringLiteral("Utilisateur"), userName);
                rs.setValue(QStringLiteral("DateConnexion"), QDateTime(Clock::today(), QTime(0, 0)));
                rs.setValue(QStringLiteral("Droits"), kDroitsNouvelUtilisateur);
                rs.setValue(QStringLiteral("Parametres"), QString());
                if (!rs.Update()) {
                    AfficherMessage(QString::fromUtf8("Problème d'inscription de l'utilisateur"), 0);
                    st.Terminer = true;
                } else {
                    // A user registered just now holds the rights of the row written for him.
                    st.Droits = kDroitsNouvelUtilisateur;
                }
                st.Utilisateur = userName;
            }
            rs.Close();
        }
    }
    if (st.Utilisateur.isEmpty())
        st.Utilisateur = st.UserName.isEmpty() ? platform::loginName() : st.UserName;
    st.setSetting(QStringLiteral("Utilisateur"), st.Utilisateur);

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
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString nom = rs.text(QStringLiteral("Utilisateur")).replace(QLatin1Char('\''), QLatin1Char(' '));
            liste.push_back(nom);
            if (rs.text(QStringLiteral("Parametres")).contains(QLatin1String("ModeSynchro=1"))
                && rs.text(QStringLiteral("Utilisateur")) != st.Utilisateur)
                st.setField(fields::Principale::PosteSynchro, true);
        }
        rs.Close();
    }
    const QString moi = NormaliserMajuscules(st.Utilisateur);
    bool present = false;
    for (const QString& nom : liste)
        present = present || NormaliserMajuscules(nom) == moi;
    if (!present)
        liste.push_back(st.Utilisateur);
    st.setField(fields::Principale::ListeUtilisateurs, liste);

    if (st.Droits.size() <= 10)
        st.Droits = kDroitsParDefaut;

    st.setField(fields::Principale::MenuSupprimerCatEnabled, ADroit(1));
    st.setField(fields::Principale::MenuSupprimerContactEnabled, ADroit(1));
    st.setField(QStringLiteral("Principale.MenuSupprEvenement.Enabled"), ADroit(3));
    st.setField(QString::fromUtf8("Principale.ImprimerCatégorie.Enabled"), ADroit(4));
    st.setField(QStringLiteral("Principale.EnvoiCatGoogle.Enabled"),
                ADroit(5) && !st.setting(QStringLiteral("GoogleAccount")).isEmpty());

    initialiserReferences();

    // Attachment folder on the network.
    const QString pj = st.setting(QStringLiteral("ODBCcheminPJ"));
    if (!pj.isEmpty() && !pj.contains(QLatin1String("(MySQL)"))
        && !QFileInfo(QDir(pj).filePath(QStringLiteral("PJ"))).isDir()) {
        const int answer = AfficherMessage(
            QString::fromUtf8("Le répertoire réseau des pièces jointes n'est pas accessible\r\n"
                              "Souhaitez-vous lancer le logiciel vers les pièces jointes en local"),
            4);
        if (answer == 7) {
            st.Terminer = true;
            return;
        }
        AfficherMessage(QString::fromUtf8("Veuillez vérifier que le chemin des pièces jointes : \r\n") + pj
                            + QStringLiteral(" est accessible."),
                        0);
        st.setSetting(QStringLiteral("ODBCcheminPJ"), st.Chemin);
    }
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
