#pragma once
#include <QString>
#include "shared/DeclarerFenetre.h"
#include <functional>
#include <optional>

// The compose window FormEnvoiMail2 as every other window reaches it: the mail module's
// window installs these functions at start-up; an empty `ouvrir` is a compose window that is
// not there (tests of other modules, windowless runs), and the entries that would open it
// show disabled. There is one compose window: any call loads it when it is not loaded, shows
// it and brings it to the front.
//
// Its attachments are exactly the files of the folder `dossierPjMail()` when the message is
// sent. The load empties that folder unless `NoCleanPj` was set before it, so a window that
// attaches a document opens the compose window first and then writes its file there (or
// calls `SendMailto`, which copies a file in).
namespace orv {

class SeamList;

struct ComposeFields {
    // Each field given replaces the window's text after its load; a field left out keeps
    // what the load put there (the load takes NumSoc and NumContact from the company card
    // while they hold "-1", and the sender from the settings). NumSoc "" means no company.
    std::optional<QString> Destinataire;
    std::optional<QString> Copie;
    std::optional<QString> CopieI;
    std::optional<QString> Sujet;
    std::optional<QString> Emetteur;
    std::optional<QString> NumSoc;
    std::optional<QString> NumContact;
    std::optional<QString> NumCV;
    std::optional<QString> Nom;
    std::optional<QString> Prenom;
    // The field that takes the focus ("Destinataire", "Sujet"); empty: the window's choice.
    QString focus;
};

struct ComposeWindow {
    // Loads (when needed), shows and fills the window.
    std::function<void(const ComposeFields& champs)> ouvrir;
    // A template merged with the window's records (fill them first). False when the template
    // does not exist (the user was asked whether to create it).
    std::function<bool(const QString& nomModele)> AfficherModele;
    // The body shown in the editor.
    std::function<void(const QString& html)> SetEditorHtml;
    // A new message or a reply: PjMail emptied, the template list, the user's own sender.
    std::function<void()> AfficherRepondre;
    // Empties PjMail; false (the user told) when the folder cannot be reached.
    std::function<bool()> CleanPjMail;
    // Copies one file into PjMail under its own name and shows it among the attachments.
    std::function<void(qint32 numSoc, qint32 numContact, const QString& chemin)> SendMailto;
    // True once the window's load has run to its end; false after it closed.
    std::function<bool()> isLoaded;
    // The campaign-body mode: the window edits `html` for the campaign window and hands the
    // edited body to `rendu` on "Prêt pour mailing" (nothing is sent).
    std::function<void(const QString& html, std::function<void(const QString& corps)> rendu)> editerCorpsCampagne;

    // Set before the access that loads the window: that load keeps PjMail as it is. The load
    // sets it back to 0.
    int NoCleanPj = 0;

    void seams(SeamList& l) const;
};

ComposeWindow& composeWindow();

// True when the compose window is there to open.
inline bool composeDisponible() { return bool(composeWindow().ouvrir); }

// "PjMail" of the private temporary folder, created when missing.
QString dossierPjMail();

}

namespace orv::fenetre {
inline const QString EnvoiMail2 = detail::declarer(QStringLiteral("FormEnvoiMail2"));
}
