#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "database/Database.h"
#include "mail/EtatMessagerie.h"

// The list of one folder of the mailbox: received messages, junk, received calls and receipts
// from `Messages`, or the exchanges of the last 30 days from `Evenements` (mails sent, calls,
// texts, letters, action types). ConstruireListeMails keeps the rows that belong to the
// folder and writes one page, "ListeMails.html" of the private temporary folder, whose rows
// are links "#<Num>": the window turns a click on one into the selection.
//
// The message folders list the mail filed under the user's addresses (mail::adressesReception:
// MonEmail, EmailSociete and the POP3 login). Reads also RaisonSociale, the current user and
// rights 11 and 12; the ticked users and the search text come with the window's state.
namespace orv {

// Captions of the folder labels 0 to 18 (group titles 0, 4, 9, 10, 14).
QString legendeDossier(int index);
bool dossierTitre(int index);

// The red label of a message row: "MAIL" for an ordinary message or an application, else
// the first four characters of its type ("DELE" for "DELETED").
QString libelleLigne(const QString& type);

// Whether a message of that type and content belongs to a message folder (1, 3, 5, 12).
bool messageDansDossier(int dossier, const QString& type, const QString& contenu);
// Whether an event of that detail and owner belongs to an event folder (2, 6-8, 11, 13-18);
// the owner filter is applied apart.
bool evenementDansDossier(int dossier, const QString& detail, const QString& utilisateur);

// Whether an event owner passes the ticked entries of the users list.
bool UtilisateurSelectionne(const QString& texte, const QStringList& coches);

// The users list of the window: the main window's names the user may see (own firm, own
// name, "Systeme", everyone with right 12), repeated neighbours once, the own firm always
// there; ticked: the own firm and the user.
struct EntreeUtilisateur {
    QString nom;
    bool coche = false;
};
QList<EntreeUtilisateur> utilisateursMessagerie(const QStringList& nomsPrincipale);

// A day heading's text, "mardi 05 mars".
QString titreJour(const QDate& jour);

// A text for a generated page: "&", "<" and ">" as entities.
QString echapperHtml(const QString& texte);
// A page text as the Windows-1252 file holds it: characters the code page lacks as
// numeric references.
QString referencesHorsCp1252(const QString& page);

// The largest number of rows a message folder lists.
inline constexpr int kLignesMessagesMax = 500;

struct ListeConstruite {
    bool adresseManquante = false;  // no address set: nothing built, the question to ask
    bool construite = false;
    int lignes = 0;                 // listed rows
    QString page;                   // the page text ("" when no row)
    QString chemin;                 // "ListeMails.html" of the private temporary folder
};

// Question asked when no address is set.
inline const QString kQuestionAdresseListe = QStringLiteral(
    "Pour visualiser vos emails vous devez renseigner votre adresse email dans Orvelle. "
    "Souhaitez-vous le faire maintenant ?");
// What the list shows when no row is listed.
inline const QString kListeVide =
    QStringLiteral("<html><font face='arial' size=2 color='grey'>- aucun élément -</font></html>");
inline const QString kListeChargement =
    QStringLiteral("<html><font face='arial' size=2 color='grey'>Chargement en cours ...</font></html>");

// Builds the list of `dossier` from `base` and writes the page file. Resets the company and
// contact of the selection, hides the candidate buttons and sets DossierListe.
ListeConstruite ConstruireListeMails(Database base, EtatMessagerie& etat, int dossier);

}
