#pragma once
#include <QString>

#include "database/Database.h"
#include "mail/EtatMessagerie.h"

// The mailbox's commands on the item shown, without the window: the selection from a list
// address, the detail page of an event, delete and restore, the reply and forward texts,
// the link to a company typed by the user, the intake of a message as an application, the
// print page, and the progress line of a background run. Every value from a message or a
// user is bound, never pasted into a statement.
namespace orv {

// The number a list address asks for: the leading digits after its first "#" ("#123",
// "#123contextmenu" give 123; "#abc" gives 0); -1 when the address holds no "#".
qint64 numeroSelection(const QString& adresse);

// Shows event `num` of an event folder: writes its detail page ("TempEmail.html" of the
// private temporary folder) and returns its path; empty when the event is gone. Sets the
// selection's text, event, company and captions.
QString AfficherEvenement(Database base, EtatMessagerie& etat, qint64 num);

// "Supprimer" of the item menu: the message goes to the junk folder, or, already there,
// is deleted. "Restaurer" gives it back the ordinary type. Toolbar delete removes it for
// good in any message folder. Each acts only on the message the view shows.
bool SupprimerMessage(Database base, const EtatMessagerie& etat);
bool RestaurerMessage(Database base, const EtatMessagerie& etat);
bool EffacerMessage(Database base, EtatMessagerie& etat);

// The company of the message shown (0 when none).
qint64 SocieteDuMessage(Database base, const EtatMessagerie& etat);
// The first contact of that address (-1 when none).
qint64 ContactParEmail(Database base, const QString& email);

// What the compose window receives for a reply or a forward.
struct ReponseMail {
    bool trouve = false;
    QString emetteur;
    QString destinataire;
    QString sujet;
    QString corps;  // HTML
    qint64 numSoc = 0;
    bool focusDestinataire = false;
};
// RepondreEMail's content: the message shown (folders 1, 3, 5, 12) or, forwarded from
// folder 2, the selected event. Received texts are quoted escaped.
ReponseMail RepondreEMail(Database base, const EtatMessagerie& etat, bool transfert);

// "Associer à une société": asks the company's name (DemanderSaisie); one company found
// by its exact name or by containment gets the message and its reception event.
enum class ResultatAssociation { Annule, Associe, Plusieurs, Aucune, MessageDisparu };
ResultatAssociation MenuAssocier(Database base, const EtatMessagerie& etat);

// "Réanalyser candidature": the message becomes an application and, with RecupPJ, the
// intake of attached CVs runs at once.
void MenuReanaCand(Database base, const EtatMessagerie& etat);
// "Intégrer le mail en candidature": the message's text analysed as a CV; returns the
// analysis' status (empty when nothing ran).
QString IntegrerMailCandidature(Database base, const EtatMessagerie& etat);
// Why that command took nothing, in French, for the mailbox to say (a MySQL base, where it is
// not offered; an empty text; a text that is no CV; a candidate already there), with the way to
// the CV the message carries as an attachment; empty when the text was taken or no message is
// shown. `resultat` is what IntegrerMailCandidature returned.
QString motifMailNonIntegre(const Database& base, const EtatMessagerie& etat, const QString& resultat);

// The print page "Lumacontact.html" of the private temporary folder for the message
// shown; empty when the message is gone or the file cannot be written.
QString pageImpressionMessage(Database base, const EtatMessagerie& etat);

// The progress line a background run wrote last (the last line longer than 15
// characters, from its 12th on); empty when none.
QString derniereEtapeSuivi(const QString& texte);

}
