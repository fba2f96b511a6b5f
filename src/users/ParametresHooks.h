#pragma once
#include <QDate>
#include <QString>
#include <functional>

#include "shared/Outcome.h"

// What the settings window FormParametres asks of the modules above `users`: the word index
// of the CVs, the lists and labels of the open screens, the mail, FTP and calendar operations
// and the maintenance operations of the import module. src/app/main.cpp fills them; a
// control whose hook is empty is shown disabled, and the logic does nothing for it.
namespace orv {

class SeamList;

class Database;

// What the Google module answers when the window connects (initGoogleServices).
struct GoogleConnexion {
    bool consentementRequis = false;  // no usable tokens: the consent window must run
    bool connecte = false;            // the calendar list could be read with the held tokens
};

// Answer of the check that a chosen calendar still exists.
enum class AgendaGoogle { Existe, Disparu, SansReponse };

struct ParametresHooks {
    // ---- Word index of the CVs ----
    // Indexes one CV on the given base (MajLexique); the index holds none of its words yet,
    // since the rebuild emptied it first.
    std::function<void(Database& db, const QString& texte, qint64 numCV)> majLexique;

    // ---- Screens ----
    std::function<void()> initListeCV;           // candidate list (FormCV.InitListeCV)
    std::function<void()> initListeAO;           // vacancy tree of the candidate screen
    std::function<void()> initListeSocietes;     // company list (FormProspect.InitListe)
    std::function<void()> initListeCandidatsAO;  // vacancy card's candidates, when it is shown
    // The custom-field labels of the company screen and, when shown, of the candidate screen
    // take the settings "LibelleFree0".."LibelleFree5" and "LibelleFree1CV".."LibelleFree4CV".
    std::function<void()> appliquerLibellesLibres;
    std::function<void()> afficherImageCV;  // redraws the CV view after a colour change
    // The candidate update, merge and delete entries, off while working on a local copy.
    std::function<void(bool actifs)> menusCandidatSynchro;

    // ---- Mail, FTP, Outlook ----
    // The send test: one message through the SMTP account as the settings hold it. `ok`
    // only when the server accepted it; otherwise `message` says why (the server's own words
    // when it gave some).
    std::function<Outcome(const QString& de, const QString& a, const QString& sujet, const QString& texte,
                          const QString& html)>
        testerEnvoi;
    // Uploads a picture; its public address, or the local path when the upload failed.
    std::function<QString(const QString& cheminLocal)> envoyerImageFtp;
    std::function<void()> synchroniserAgendaOutlook;  // SynchroniserAgendaOutlook(true)

    // ---- Maintenance (import module) ----
    std::function<QString()> supprimerDoublons;              // the report text it returns
    std::function<void(bool rapide)> rattraperPiecesJointes;  // fast or complete mode

    // A folder the user picks (empty: cancelled).
    std::function<QString(const QString& invite)> choisirDossier;

    // ---- Google Calendar ----
    std::function<void()> googleEffacerAutorisation;          // clearAuth
    std::function<void(const QDate& debut)> googleDebutSynchro;  // start of the synchronised window
    std::function<GoogleConnexion()> googleInitialiser;        // initGoogleServices
    // The consent window (modal) for that account, then the token request; true when tokens
    // were obtained.
    std::function<bool(const QString& compte)> googleConsentement;
    // Why the last connection failed, in French, when the user was not told yet (empty
    // otherwise).
    std::function<QString()> googleRaisonEchec;
    // The calendar list response (JSON text; empty: no answer).
    std::function<QString()> googleListeAgendas;
    std::function<AgendaGoogle(const QString& agendaId)> googleAgendaExiste;

    void seams(SeamList& l) const;
};

ParametresHooks& parametresHooks();

}
