/*
 * Builds the SQL text for the actions that take in the whole candidate list, and runs the one
 * statement a user types by hand. Both list builders follow the same path: the caller's filter is
 * turned into its continuing form, placed after a condition that already holds, then followed by
 * the owner restriction and the sort. The owner restriction reads the user table when the database
 * is open, so building a statement can itself run a query. Service, user name and settings come
 * from the shared program state.
 */
#include "candidates/list/ActionsListeCV.h"

#include "candidates/list/InteractionListeCV.h"
#include "candidates/list/ListeCV.h"
#include "database/FilterLiteral.h"
#include "database/SqlDialect.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/TextForms.h"
#include "users/Rights.h"

namespace orv::actions_liste_cv {

int tailleListe(const QString& nbContacts) { return nombreEnTete(nbContacts); }

bool actionsDeMasse(int taille) { return taille < 1000; }

// The limit itself passes without a question: 500 is not confirmed, 501 is.
bool confirmerVolume(int taille) { return taille > 500; }

QStringList aliasLibres(const QString& libelleFree)
{
    // The appended pieces give four pieces whatever the setting holds.
    const QStringList pieces = QString(libelleFree + QStringLiteral("|1|2|3|4|5|")).remove(QLatin1Char(' ')).split(QLatin1Char('|'));
    // The F1_ to F4_ prefixes keep the aliases distinct even when two labels are equal or empty.
    // An empty setting gives the pieces "", "1", "2" and "3". Blanks and slashes are dropped
    // because the alias goes into the statement without brackets.
    QStringList out;
    for (int k = 1; k <= 4; ++k) {
        QString nom = NormaliserMajuscules(pieces.value(k - 1));
        nom.remove(QLatin1Char(' '));
        nom.remove(QLatin1Char('/'));
        out << QStringLiteral("F%1_").arg(k) + nom;
    }
    return out;
}

// Only a lower-case "where" starting within the first nine characters counts as the opening one; a
// later one belongs to a subquery and stays. " where Num = 5" has it at position 1 and becomes "
// and  Num = 5".
void filtreContinu(QString& filtre)
{
    const qsizetype p = filtre.indexOf(QStringLiteral("where"));
    if (!filtre.isEmpty() && p >= 0 && p <= 8)
        filtre = QStringLiteral(" and ") + filtre.mid(p + 5);
}

QString restrictionProprietaire(const QString& prefixe, Database& db)
{
    if (state().MonService.isEmpty() || !ADroit(16))
        return {};
    // The parenthesis opened here is closed on the final return, so the "or" terms added below
    // stay inside one "and" group. The prefix is escaped first, which leaves the added "*" as the
    // wildcard.
    QString r = QStringLiteral(" and (CV.Utilisateur = '' or CV.Utilisateur = 'Tous' or CV.Utilisateur like ")
                + filterLiteral(escapeLikeText(prefixe) + QLatin1Char('*'));
    // With no open database the clause is still complete, just without the names of the visible
    // users.
    if (db) {
        QStringList noms;
        Recordset rs = db.openRecordset(
            QStringLiteral("Select Utilisateur from Utilisateurs where Utilisateur <> 'systeme' order by Utilisateur"), {},
            ReadOnly);
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            noms << rs.text(QStringLiteral("Utilisateur"));
        rs.Close();
        for (const QString& n : noms)
            if (PeutVoir(n))
                r += QStringLiteral(" or CV.Utilisateur = ") + filterLiteral(n);
    }
    return r + QLatin1Char(')');
}

QString requeteExport(QString& filtre, const QString& libelleFree, Database& db)
{
    const QStringList alias = aliasLibres(libelleFree);
    filtreContinu(filtre);
    // CV and Contacts both have a Num column, so the join needs it qualified. This is done on a
    // copy: the caller's filter keeps the bare name.
    QString f = filtre;
    f.replace(QStringLiteral(" Num "), QStringLiteral(" CV.Num "));
    // The setting decides what the owner must begin with: the service, or the user's own name.
    const QString proprietaire =
        state().settingOn(keys::ServicepourCV) ? state().MonService : state().Utilisateur;
    return QStringLiteral(
               "Select CV.Nom, CV.Prenom, CV.CP, CV.CPays, CV.Nationalite, CV.Situation, CV.Fonction, CV.Sexe, "
               "CV.NiveauBac, CV.DateIntegration, CV.DateModification, CV.Secteur1, CV.Mobilite, CV.Disponibilite, "
               "CV.Pretentions, CV.NbExp, CV.StatutCV, CV.Utilisateur, Contacts.Telephone, Contacts.Mobile, "
               "Contacts.Email, CV.Free1 as ")
           + alias[0] + QStringLiteral(",CV.Free2 as ") + alias[1] + QStringLiteral(",CV.Free3 as ") + alias[2]
           + QStringLiteral(",CV.Free4 as ") + alias[3]
           + QStringLiteral(" from CV,Contacts where (CV.NumContact = Contacts.Num) ") + f
           + restrictionProprietaire(proprietaire, db) + QStringLiteral(" order by CV.Nom");
}

// "1=1" gives the filter and the owner restriction, which both begin with " and ", something to
// continue, and keeps the statement valid when both are empty.
QString requeteImpression(QString& filtre, Database& db)
{
    filtreContinu(filtre);
    return QStringLiteral("select StatutCV,Nom,Prenom,CP,CPays,Fonction,NiveauBac,NbExp,Mobilite,Disponibilite from CV "
                          "where 1=1 ")
           + filtre + restrictionProprietaire(state().MonService, db) + QStringLiteral(" order by Nom,Prenom");
}

QString destinatairesListe(const TreeNodes& arbre)
{
    QStringList nums;
    const int n = arbre.count();
    // Node positions start at 1. Candidate numbers 12 and 7 give "Num in (12,7)".
    for (int i = 1; i <= n; ++i) {
        const QString k = arbre.keyAt(i);
        if (k.startsWith(QLatin1Char('s')) && numeroCle(k) > 0)
            nums << QString::number(numeroCle(k));
    }
    if (nums.isEmpty())
        return {};
    return QStringLiteral(" NumSoc in (select NumSoc from CV where Num in (") + nums.join(QLatin1Char(','))
           + QStringLiteral("))");
}

ResultatRequete executerRequeteSaisie(const QString& sql, Database& db)
{
    ResultatRequete r;
    if (sql.isEmpty())
        return r;
    // A typed statement changes the base as it stands: kept to the administrators, confirmed
    // and logged.
    if (!ADroit(DroitRequete)) {
        AfficherMessage(QStringLiteral("Vous n'avez pas les habilitations pour exécuter une requête sur la base."), 0);
        r.issue = IssueRequete::Refusee;
        return r;
    }
    if (AfficherMessage(QStringLiteral("Confirmez-vous l'exécution de cette requête sur la base ?\r\n\r\n") + sql, 4)
        != ReponseOui) {
        r.issue = IssueRequete::Annulee;
        return r;
    }
    // Logged before it runs, so a statement that then fails leaves its trace too.
    JournalActivite(QStringLiteral("Requête saisie : ") + sql);
    if (db && db.execute(sql)) {
        r.issue = IssueRequete::Executee;
        r.ok = true;
        return r;
    }
    r.issue = IssueRequete::Erreur;
    r.errorText = db ? db.lastError().description : QStringLiteral("Base de données inaccessible");
    AfficherMessage(r.errorText, 0);
    return r;
}

}
