#include "companies/CommandesCarte.h"

#include "events/EventViews.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysConnexion.h"
#include "users/Rights.h"

#include <QStringList>

namespace orv::commandes_carte {

QString refusNouvelEvenement(const QString& num)
{
    if (num.isEmpty())
        return QStringLiteral("Pour saisir un nouvel évènement, veuillez d'abord sélectionner un contact");
    if (!ADroit(2))
        return QStringLiteral("Vous n'avez pas les droits suffisants pour effectuer cette action");
    return QString();
}

bool NouvelEvenementSociete(const QString& num, const QString& raisonSociale)
{
    const QString refus = refusNouvelEvenement(num);
    if (!refus.isEmpty()) {
        AfficherMessage(refus, 0);
        return false;
    }
    EventViewHooks::NewEventCard fiche;
    fiche.numSoc = num.toInt();
    fiche.societe = raisonSociale;
    callView(eventViews().openNewEventCard, fiche);
    return true;
}

QString refusNouveauProspect()
{
    if (readSetting(keys::ModeSynchro))
        return QStringLiteral("En mode synchronisation cette action n'est pas autorisée");
    if (!ADroit(0))
        return QStringLiteral("Vous n'avez pas les droits suffisants pour effectuer cette action");
    return QString();
}

QString titreComptage() { return QStringLiteral("Nombre de Contacts pas catégories"); }

QString requeteComptage()
{
    return QStringLiteral("Select Categorie, count(Num) as Total from Societes group by Categorie order by Categorie");
}

const QStringList& tablesPurgees()
{
    static const QStringList t{QStringLiteral("Societes"), QStringLiteral("Contacts"), QStringLiteral("Evenements"),
                               QStringLiteral("Messages"), QStringLiteral("Campagnes"), QStringLiteral("Finance"),
                               QStringLiteral("CV"),       QStringLiteral("AO"),        QStringLiteral("Lexique"),
                               QStringLiteral("CVAO")};
    return t;
}

bool PurgerDonnees(Database& db)
{
    if (!ADroit(11))
        return false;
    if (AfficherMessage(QStringLiteral("Confirmez-vous la suppression de toutes les données ?"), 4) != ReponseOui)
        return false;
    if (AfficherMessage(QStringLiteral("Ceci va supprimer toutes les occurrences de la base de données. Confirmez-vous la "
                                       "suppression de toutes les données ?"),
                        4) != ReponseOui)
        return false;
    bool ok = !db.isNull() && db.beginTransaction();
    for (const QString& t : tablesPurgees()) {
        if (!ok)
            break;
        // A table this base does not have holds nothing to purge.
        if (!db.hasTable(t))
            continue;
        ok = db.execute(QStringLiteral("Delete from ") + t);
    }
    ok = ok && db.commit();
    if (!ok) {
        const QString raison = db.isNull() ? QString() : db.lastError().description;
        if (!db.isNull())
            db.rollback();
        AfficherMessage(QStringLiteral("La suppression des données a échoué : aucune donnée n'a été supprimée.") +
                            (raison.isEmpty() ? QString() : QStringLiteral("\r\n") + raison),
                        0);
        return false;
    }
    return true;
}

}
