#pragma once
#include <QString>
#include <functional>

#include "database/Database.h"

// Small commands of the companies screen around its list and card: the new-event picture
// of the follow-up, "Nouveau", the printed count of companies by category, and the hidden
// purge of every record.
namespace orv::commandes_carte {

// The refusal of a new event of the shown company, or an empty text when the event card
// may open (NouvelEvenementSociete).
QString refusNouvelEvenement(const QString& num);
// Opens a blank event card for the shown company (closing an open one); false after a
// refusal, which the user was shown.
bool NouvelEvenementSociete(const QString& num, const QString& raisonSociale);

// "Nouveau": the refusal to show, or an empty text when the import assistant may open.
QString refusNouveauProspect();

// The report of NbContacts' click.
QString titreComptage();
QString requeteComptage();

// The tables the purge empties, in order.
const QStringList& tablesPurgees();
// Purge of all data (right 11, two confirmations): the tables emptied in one transaction,
// so a failure leaves every record in place and is told. True when the base was emptied.
bool PurgerDonnees(Database& db);

}
