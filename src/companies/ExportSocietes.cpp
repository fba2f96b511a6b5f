/*
 * Turns the list's current state into one SQL statement and sends it to the CSV export or to the
 * print window. Both statement builders sort the state through etatListeSoc, so search numbers win
 * over the filter and the filter over the default set. The two click handlers go through autorise
 * before anything is built. The statements are assembled as text, which is why the numbers are
 * filtered character by character and the owner condition quotes its values.
 */
#include "companies/ExportSocietes.h"

#include "companies/ListeSocietes.h"
#include "companies/MenuCategorie.h"
#include "database/CsvQuery.h"
#include "database/FilterLiteral.h"
#include "database/SqlDialect.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "users/Rights.h"

namespace orv {

namespace {

// The search's numbers come from the base; anything else is dropped on the way.
QString numerosRecherche(const QString& resultat)
{
    QString out;
    for (const QChar c : resultat)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') || c == QLatin1Char('-'))
            out += c;
    // "12, 34" comes out as "12,34". A result with nothing usable becomes -1, because an empty "in
    // ()" is not valid SQL.
    return out.isEmpty() ? QStringLiteral("-1") : out;
}

// The filter as the where-clause of the list; with an owner condition after it, the filter
// goes between brackets so that an "or" of its own cannot step round the owner rule.
QString avecProprietaire(const QString& filtre, const QString& owner)
{
    // Without an owner condition a bare filter only needs its keyword: "Ville = 'Lyon'" becomes
    // "where Ville = 'Lyon'", while a where-clause passes unchanged.
    if (owner.isEmpty())
        return etatListeSoc(QString(), filtre) == EtatListeSoc::Clause ? filtre : QStringLiteral("where ") + filtre;
    return QStringLiteral("where (") + conditionDuFiltre(filtre) + QLatin1Char(')') + owner;
}

}

EtatListeSoc etatListeSoc(const QString& resultatRecherche, const QString& filtre)
{
    if (!resultatRecherche.isEmpty())
        return EtatListeSoc::Recherche;
    // The case is ignored: "WHERE Ville = 'Lyon'" is a Clause, "Ville = 'Lyon'" a Condition.
    if (!filtre.isEmpty())
        return filtre.toLower().contains(QStringLiteral("where")) ? EtatListeSoc::Clause : EtatListeSoc::Condition;
    return EtatListeSoc::Tout;
}

// The text begins with " and (", so it can only follow an existing where-condition; each branch of
// the two statement builders supplies one.
QString conditionProprietaireExport()
{
    const ProgramState& st = state();
    // An empty service would leave a pattern of the star alone, so no owner condition is made at
    // all. The star is added after escapeLikeText so that it stays a wildcard while the service's
    // own characters are matched literally.
    if (st.MonService.isEmpty())
        return QString();
    // A company whose owner was never written has no owner either.
    return QStringLiteral(" and (Proprietaire = '' or Proprietaire is null or Proprietaire = ")
           + filterLiteral(st.Utilisateur) + QStringLiteral(" or Proprietaire like ")
           + filterLiteral(escapeLikeText(st.MonService) + QLatin1Char('*')) + QStringLiteral(") ");
}

QString requeteExportSocietes(const QString& resultatRecherche, const QString& filtre)
{
    // Applied whatever the user's rights, unlike the printed list, which asks for right 15 first.
    const QString owner = conditionProprietaireExport();
    switch (etatListeSoc(resultatRecherche, filtre)) {
    case EtatListeSoc::Recherche:
        return QStringLiteral("select * from Societes  where Num in (") + numerosRecherche(resultatRecherche)
               + QStringLiteral(") ") + owner + QStringLiteral(" order by Categorie,RaisonSociale");
    case EtatListeSoc::Condition:
    case EtatListeSoc::Clause:
        return QStringLiteral("select * from Societes ") + avecProprietaire(filtre, owner)
               + QStringLiteral(" order by Categorie,RaisonSociale ");
    case EtatListeSoc::Tout:
        break;
    }
    return QStringLiteral("select * from Societes where categorie <> 'CANDIDATS' ") + owner
           + QStringLiteral(" order by Categorie,RaisonSociale ");
}

QString requeteImpressionSocietes(const QString& resultatRecherche, const QString& filtre)
{
    // A user of restricted visibility prints only what the tree lets him see.
    const QString owner = ADroit(15) ? conditionProprietaireExport() : QString();
    // Categorie is returned as Rupture, the column the printing groups on; sorting by Categorie
    // first keeps the rows of a group together.
    const QString colonnes =
        QStringLiteral("select Categorie as Rupture,RaisonSociale,Adresse1,Adresse2,CP,Ville,NomContact,Telephone from "
                       "Societes ");
    switch (etatListeSoc(resultatRecherche, filtre)) {
    case EtatListeSoc::Recherche:
        return colonnes + QStringLiteral(" where Num in (") + numerosRecherche(resultatRecherche) + QStringLiteral(") ")
               + owner + QStringLiteral(" order by Categorie,RaisonSociale");
    case EtatListeSoc::Condition:
    case EtatListeSoc::Clause:
        return colonnes + avecProprietaire(filtre, owner) + QStringLiteral(" order by Categorie,RaisonSociale ");
    case EtatListeSoc::Tout:
        break;
    }
    return colonnes + QStringLiteral(" where categorie <> 'CANDIDATS' ") + owner
           + QStringLiteral(" order by Categorie,RaisonSociale ");
}

bool ExportSocietes::autorise(const QString& question)
{
    if (!ADroit(5)) {
        AfficherMessage(QStringLiteral("Vous n'avez pas les habilitations suffisantes pour effectuer cette opération"), 0);
        return false;
    }
    const QString nb = ctx_.liste.etat().NbContacts;
    // The question depends on the size: 500 companies pass silently, 501 ask, and any answer other
    // than ReponseOui stops the operation.
    if (valeurNombre(nb) > 500
        && AfficherMessage(Traduire(question) + nb + QStringLiteral(" ?"), 4) != ReponseOui)
        return false;
    return true;
}

QString ExportSocietes::Image14_Click()
{
    if (!autorise(QStringLiteral("Confirmez-vous l'export des")))
        return QString();
    return ExporterCSV(requeteExportSocietes(ctx_.liste.etat().ListeRecherche,
                                             state().fieldText(fields::Principale::Filtre)));
}

void ExportSocietes::Image20_Click()
{
    if (!autorise(QStringLiteral("Confirmez-vous l'impression des")))
        return;
    // With no print window installed appelerFenetre does nothing, but its arguments are evaluated
    // first, so the statement is built even then.
    appelerFenetre(fenetresSocietes().ImprimerRequete, QStringLiteral("Liste des sociétés"),
                   requeteImpressionSocietes(ctx_.liste.etat().ListeRecherche,
                                             state().fieldText(fields::Principale::Filtre)));
}

}
