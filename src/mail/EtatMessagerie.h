#pragma once
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/MimeMessage.h"

// The state of the mailbox window that its list, its view and its commands share: which
// folder is chosen and listed, which message the view shows, the company and contact of the
// shown item, the search text and the ticked users. The window holds one; the headless
// operations read and write it, so they run in tests without the window.
namespace orv {

struct EtatMessagerie {
    int DossierEnCours = 1;   // the folder the user chose
    int DossierListe = 0;     // the folder of the list shown
    qint64 NumEnCours = 0;    // the last message shown (0: none yet)
    // Whether the view shows that message now: a rebuild of the list blanks the view, and
    // the commands that act on "the message shown" then act on nothing.
    bool MessageAffiche = false;
    qint64 NumSocEnCours = -1;
    qint64 NumContactEnCours = -1;
    qint64 EvenementEnCours = 0;  // the event selected in an event folder (its forward)
    QString EmailEnCours;
    QString TexteSelection;
    QString ContenuEchappe;   // the shown message's text, escaped for a page
    QString ContenuBrut;      // the same as stored
    QString SourceEnCours;
    int DispositionVerticale = 0;  // 0: list beside the view, 1: view under the list
    bool RafraichissementAuto = false;
    int NbMessagesConnu = 0;
    QString Recherche;
    QStringList UtilisateursCoches;  // ticked entries of the users list

    // The shown message read from its stored raw message, and whether that load succeeded.
    std::unique_ptr<platform::MimeMessage> MailEnCours;
    bool MailCharge = false;

    // What the window shows beside the view.
    QString LegendeContact = QStringLiteral("Consulter le contact");
    QString LegendeSociete = QStringLiteral("Consulter la société");
    bool BoutonsCandidature = false;

    static bool dossierMessages(int dossier) { return dossier == 1 || dossier == 3 || dossier == 5 || dossier == 12; }
};

}
