#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

#include "database/Database.h"

// The campaign the campaign window shows, without the window: its fields (named after the
// `Campagnes` columns), the state and type change rules, and the command bar's operations —
// start a new campaign, open one from the list, save, delete, start and stop — with their
// refusals. The window binds its widgets to these fields; the recipient tree and the campaign
// list are passed in as TreeNodes.
namespace orv {
class TreeNodes;
}

namespace orv::campagnes {

inline const QString MessageDejaEnregistree = QStringLiteral("Cette campagne est déjà enregistrée");
inline const QString MessageEnregistrerDabord = QStringLiteral("Vous devez d'abord enregistrer la campagne");
inline const QString MessageAucuneCampagne = QStringLiteral("Aucune campagne sélectionée");
inline const QString QuestionSuppression = QStringLiteral("Confirmez-vous la suppression de cette campagne ?");
inline const QString MessageFiltrer =
    QStringLiteral("Veuillez filtrer la base sur des critères avant d'opérer à la sélection des destinataires");
// Beyond this many listed records, recipients are chosen through the filter window.
inline constexpr int SeuilFiltreDestinataires = 30000;

// The message of a start operation when the tree comes back empty.
QString messageSansDestinataire(const QString& typeModele);

class CampagneAffichee {
public:
    // Window fields.
    QString Num;  // key of the campaign shown; empty until it is saved
    QString NumCampagne;
    QString TypeCampagne;
    QDateTime DateCampagne;
    QString Utilisateur;
    QString EtatCampagne;
    QString NbDestinataires;
    QString NbRealise;
    QString TypeModele;
    QString Stats;
    QString Modele;
    QString Sujet;
    bool ArretCampagne = false;
    bool EnvoiActif = false;

    // Change of NbRealise: the state rule.
    void setNbRealise(const QString& nbRealise);
    // Change of TypeModele: the kind text follows and the subject empties (the window also
    // refills its template list). False when the type did not change.
    bool setTypeModele(const QString& typeModele);

    // A start operation (TypeMail, TypePhone…): a new, unsaved campaign of that type. True
    // when the recipient tree is to be built now; false when `nbListes` is above the threshold
    // and the filter window is not on screen (the caller brings it up with MessageFiltrer).
    bool nouvelleCampagne(const QString& typeModele, const QString& utilisateur, int nbListes, bool filtreVisible);

    // `InitListe`: the selection of a new campaign, or the events of a saved one (the handled
    // count then comes from them).
    void InitListe(Database& db, TreeNodes& arbre, const QString& filtre, bool filtreVisible);
    // A tick given by the user: passed down, recipients recounted.
    void cocher(TreeNodes& arbre, const QString& cle, bool coche);

    // A click in the campaign list. A date node opens nothing (false). A campaign node reads
    // the row (a missing row leaves the other fields) and rebuilds the recipient tree.
    bool ouvrir(Database& db, const QString& cleNoeud, TreeNodes& arbre);

    // "Enregistrer la campagne". False with the message shown when refused or not written.
    // `progression` gets the footer texts: one per recipient, "Réinitialisation liste" while
    // the campaign list is rebuilt, then an empty text. `numSocDestinataire` (the phoning
    // panel's) takes the company of the last recipient walked.
    bool enregistrer(Database& db, TreeNodes& arbre, TreeNodes* liste = nullptr,
                     const std::function<void(const QString&)>& progression = {},
                     qint32* numSocDestinataire = nullptr);
    // The campaign `num`, just saved (by "Enregistrer", or by a letter run at its first letter),
    // shown as saved: its fields read back, the campaign list and the recipient tree rebuilt.
    bool suivreEnregistrement(Database& db, qint64 num, TreeNodes& arbre, TreeNodes* liste = nullptr,
                              const std::function<void(const QString&)>& progression = {});
    // "Supprimer", after the question. True when the campaign was deleted.
    bool supprimer(Database& db, TreeNodes& arbre, TreeNodes* liste = nullptr);
    // "Démarrer ou reprendre": false with its message while the campaign is not saved;
    // otherwise clears the stop request.
    bool demarrer();
    // "Arrêter ou suspendre".
    void arreter();

private:
    void copier(Database& db, qint64 num);
};

}
