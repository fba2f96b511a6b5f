#pragma once
// Mails on entering a selection group: the group's template from the setting "ListeGroupes",
// addressed to the candidate or to the vacancy's contact. The preparation is a request (the
// template, the numbers and the recipient for the compose window); nothing is sent here, the
// user reads and sends the mail in the compose window.

#include "database/Database.h"

#include <QList>
#include <QString>

#include <optional>

namespace orv {

// Which caller prepares: the vacancy card and the group menus (the current vacancy of the main
// window), or the drop on the candidate screen's vacancy tree (its own vacancy number).
enum class OrigineMailGroupe { Fiche, Arbre };

struct ModeleGroupe {
    QString groupe;
    QString modele;  // line breaks removed
};

// The items of the list whose group is exactly `categorie` and that name a template, in order.
// Items of three characters or fewer are empty slots.
QList<ModeleGroupe> modelesDuGroupe(const QString& listeGroupes, const QString& categorie);

// Whether the template goes to the vacancy's contact ("Prospect -", "Entreprise -"). The
// vacancy tree finds "Prospect -" in any case, the card only as written.
bool modeleVersContact(const QString& modele, OrigineMailGroupe origine);

// One mail to prepare: what the compose window receives. A field left out keeps what the window
// holds.
struct DemandeMailGroupe {
    QString modele;
    std::optional<QString> numSoc;
    std::optional<QString> numContact;
    std::optional<QString> destinataire;
    std::optional<QString> numContactPrincipale;  // the main window's current contact
    bool afficherCandidat = false;                // the candidate shown on the candidate screen first
};

// The requests for a candidate entering a group, the last one being what the window ends on.
// `numAO` is the main window's current vacancy (Fiche) or the tree's vacancy (Arbre).
QList<DemandeMailGroupe> preparerMailsGroupe(Database& db, OrigineMailGroupe origine, qint64 numCV,
                                             const QString& categorie, const QString& numAO,
                                             const QString& listeGroupes);

// Hands the requests to the compose window in turn (the candidate shown first when asked), so
// the window ends on the last one. Without a compose window only the main window's fields move.
void ouvrirMailsGroupe(const QList<DemandeMailGroupe>& demandes, qint64 numCV);

// The two callers: the card and the group menus (the main window's current vacancy), and the
// drop on the candidate screen's vacancy tree.
void PreparerMailCategorie(qint64 numCV, const QString& categorie);
void PreparerMailCategorieAO(qint64 numCV, const QString& categorie, qint64 numAO);

}
