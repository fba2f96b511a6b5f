#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "cvanalysis/TexteAnalyse.h"
#include "database/Database.h"
#include "shared/Outcome.h"

// The CV integration engine of the import assistant: one CV text (or covering letter) in,
// a candidate created or updated, its record out. Every intake goes through AnalyseCV: files,
// folder trees, e-mail attachments, the mailbox's message text, web profiles, the command
// line, the candidate edit window. Each says where its text came from (`ProvenanceCV`) and in
// what program it runs (`ContexteAnalyse`, which it carries); the engine reads neither from
// the program state, and keeps nothing of one analysis for the next.
//
// What other windows read of an analysis comes back in `CandidatAnalyse`; the callers publish
// it (`publierAnalyse`, beside `ContexteAnalyse::programme()` in `ContexteAnalyse.cpp`, the
// engine's one meeting with the program state): "FormAssistImport.NomFichier", "FormAssistImport.Num",
// "FormAssistImport.NumSoc", "FormAssistImport.Nom", "FormAssistImport.Prenom",
// "Principale.NumSoc", "Principale.NumCV" and "FormMessagerie.numsocMail". The engine keeps
// only the assistant's window-level values (the source the window chose, its label, the
// created flag), which no analysis reads.
namespace orv {

namespace platform {
class DurableCopy;
}

// Status texts of AnalyseCV; callers compare them whole.
namespace statut {
inline const QString Cree = QStringLiteral("Créé");
inline const QString MisAJourCV = QStringLiteral("Mis à jour (CV)");
inline const QString MisAJourLettre = QStringLiteral("Mis à jour (Lettre)");
inline const QString LettrePresente = QStringLiteral("Lettre déjà présente");
inline const QString MajDisponible = QStringLiteral("MAJ Disponible");
inline const QString DejaPresent = QStringLiteral("Ignoré, déjà présent");
inline const QString CVSupprime = QStringLiteral("Ignoré, CV supprimé");
inline const QString NiCVNiLettre = QStringLiteral("Ni CV ni lettre");
inline const QString Illisible = QStringLiteral("Ignoré, contenu illisible");

// The outcomes that leave an event on the candidate (a CV or letter taken, or a file met again).
inline bool avecEvenement(const QString& s)
{
    return s == Cree || s == MisAJourCV || s == MisAJourLettre || s == LettrePresente
        || s == MajDisponible || s == DejaPresent || s == CVSupprime;
}
}

// The sources of the assistant's first page.
enum SourceCV : int {
    SourceFichiers = 0,
    SourceOutlook = 1,
    SourceEmailContinu = 2,
    SourceSaisieManuelle = 3,
    SourceRepriseV5 = 5,  // the synchronisation window, with the other base
    SourceIdentitesCSV = 6,  // the file import window, in candidate mode
    SourceDossier = 7,
};

// The identity typed in the candidate edit window: it wins over the one the text gives.
struct IdentiteSaisie {
    QString nom, prenom, email, cp;
};

// The program an analysis runs in, as its caller sees it: who integrates, where the candidates'
// documents go, the command the copy was started with, what the windows around it show.
// `ContexteAnalyse::programme()` takes it from the running program; a provenance carries it.
struct ContexteAnalyse {
    QString utilisateur;    // the user the events are written under
    QString utilisateurCV;  // the user of a new CV row: the user's department when the setting says so
    QString dossierDonnees;  // the data folder, which holds the candidates' documents ("PJ/S<n>")
    bool journalDebug = false;  // the debug journal is on
    QString commande;        // the command the copy was started with; empty: a person's copy
    bool majCVAutorisee = false;  // a newer CV may rewrite the one found (the setting "CVMAJOK")
    // The mailbox re-analyses its attachments: the shared base stays open after the analysis.
    bool baseGardeeOuverte = false;
    // The lines of the assistant's result list: with fewer than 20, a failed copy is told in a box.
    int lignesResultat = 0;
    // The import assistant is on screen: the file name it shows helps the identity reading.
    bool assistantAffiche = false;
    // The CV comes from the edit window: its typed identity wins, an update files no copy, and a
    // duplicate is told in a box to the copy started by "Import".
    std::optional<IdentiteSaisie> saisie;
    // Each step's caption as the analysis starts it, for a window that shows the progress.
    std::function<void(const QString&)> etape;

    static ContexteAnalyse programme();
};

// Where the text of one analysis came from.
struct ProvenanceCV {
    // The file read: set aside when refused, copied to the candidate's documents, its date
    // the CV's. Empty for a text without a file.
    QString chemin;
    // The name the identity reading and the CV row start from: the file's own name, or the
    // name an attachment arrived under.
    QString nomInitial;
    // The mailbox's text of a message, handed over as this file: its name is the CV's file
    // name, a covering letter adds no event of its own and an update files no copy.
    QString fichierMail;
    // A re-analysis: a short text, or one that reads as neither CV nor letter, is taken all
    // the same, and a text without a name too.
    bool rattrapage = false;
    // Whether a newer CV may rewrite the one found; unset, the context's `majCVAutorisee` says.
    std::optional<bool> majAutorisee;
    // The assistant's source it came through (the folder source files the CV under its
    // folder's name, each source gives its origin).
    int source = SourceFichiers;
    // The file the program was started with: taken even when it reads as neither CV nor letter.
    bool fichierCommande = false;
    // What a candidate created by this analysis takes from the mail the CV came with (its kind
    // of application, its origin), written with the candidate so that a run stopped between
    // them cannot leave one without the other. Empty: the analysis's own.
    QString statutCreation;
    QString origineCreation;
    // The program around the analysis; by default the running program's, as the provenance is made.
    ContexteAnalyse contexte = ContexteAnalyse::programme();

    // A file read whole, its name as the start of the identity reading.
    static ProvenanceCV fichier(const QString& chemin);
};

// What an analysis made of its text. Its `message` is the status, one of statut::, which
// callers compare whole and show as it stands; `ok` when the base holds the candidate
// (created, updated or met again), a refusal for a text set aside. A text the base did not
// take has an empty status and carries the base's error, which the engine has written in its
// journals already (the activity journal, and the error log for a refused creation).
struct CandidatAnalyse : Outcome {
    qint64 num = 0;       // the CV row written (created or rewritten); 0 when none was
    qint64 numSoc = 0;    // the candidate's company, created or found; 0 without a candidate
    qint64 numContact = 0;  // the contact row created; 0 otherwise
    // The candidate the analysis reached, found again or created, even when its update then
    // failed: the main window's current candidate. 0: none.
    qint64 numSocVu = 0;
    qint64 numCVVu = 0;
    // The identity read (empty for a text refused before it was read), and what the new rows
    // were written with: their status, origin, user and file name (the analysed ones otherwise).
    QString nom;
    QString prenom;
    QString sexe;
    QString statutCV;
    QString origineCV;
    QString utilisateur;
    QString nomFichier;
    QString etape;          // the last step's caption
    // The file name the identity reading started from, which the assistant shows; unset for a
    // text refused before it was read.
    std::optional<QString> fichierLu;
    bool creationTentee = false;  // a new candidate's rows were begun, whether the base kept them or not
};

// The keys a duplicate is searched by, as the analysis read them.
struct IdentiteRecherchee {
    QString nom, prenom, cp, email;
};

// The outcome of a duplicate search.
struct DoublonTrouve {
    bool erreur = false;   // a query failed: nothing may be taken for the current candidate
    bool trouve = false;
    qint64 num = 0;        // the CV row found
    QHash<QString, QVariant> ligne;  // its columns, by name
};

class AssistImport {
public:
    // The one engine of the program (the assistant is one window).
    static AssistImport& instance();

    // The base the engine writes to; a null object means the shared one (OuvrirBase).
    void setDatabase(const Database& db) { base_ = db; }

    // Reads and integrates one file, and publishes the record as every caller does.
    CandidatAnalyse IntegrerCV(const QString& chemin, bool fichierCommande = false);
    // The engine itself. Never fails towards its caller: the status says what happened.
    CandidatAnalyse AnalyseCV(const QString& texte, const ProvenanceCV& provenance);
    // The same on a text whose checks its caller ran already: their forms are not made again.
    CandidatAnalyse AnalyseCV(const TexteAnalyse& texte, const ProvenanceCV& provenance);

    // Window-level values: the source the assistant's first page chose, its label, and whether
    // a candidate was created since the window last looked. No analysis reads them.
    int SourceChoisie = 0;
    bool CVCree = false;
    bool Interruption = false;
    int lignesResultat = 0;   // lines of the result list: fewer than 20 allow copy messages
    QString Label1() const { return label_; }
    void setLabel1(const QString& texte);

    // Duplicate search on the analysed keys (exposed for tests).
    static DoublonTrouve RechercherDoublon(Database& db, const IdentiteRecherchee& identite);

    // Back to a freshly loaded window.
    void reset();

    // While one lives, the shared base stays open from one analysis to the next: a pass over
    // many files would otherwise open it again for each file, a new connection to a server
    // each time, with every statement prepared anew. The last one to end gives the embedded
    // base's log back to the disk and closes the base, as the last analysis would have.
    class GarderBaseOuverte {
    public:
        GarderBaseOuverte();
        ~GarderBaseOuverte();
        GarderBaseOuverte(const GarderBaseOuverte&) = delete;
        GarderBaseOuverte& operator=(const GarderBaseOuverte&) = delete;
    };

    // Tests: runs once a new candidate's rows are written, before its words are indexed and
    // the whole is kept. A test that ends the process there stands for a kill at that moment.
    static void setAvantIndexation(std::function<void()> f);

private:
    // One analysis under way: its field record, its provenance, its steps. Made for each call
    // and gone with it.
    class Analyse;
    QString label_;
    Database base_;
};

inline AssistImport& assistImport() { return AssistImport::instance(); }

// Publishes what the windows read of an analysis, as each caller does once it returns: the
// assistant's boxes and file name, the main window's current candidate, the number the mailbox files its
// message under (never an earlier candidate's), the assistant's created flag. Gives the record.
const CandidatAnalyse& publierAnalyse(const CandidatAnalyse& r);

// Helpers of the engine, pure and tested on their own.
namespace intake {
// The working text: "|" becomes a blank, the bullet pair U+00A7 U+00F0 becomes "-".
QString texteDeTravail(const QString& texte);
// Whether the text carries a LinkedIn profile address, and the text rebuilt so that the
// address of the contact header moves to its end.
bool estTexteLinkedIn(const QString& texte);
QString reconstruireLinkedIn(const QString& texte);
// The name taken from a file name when the analyser found none.
QString nomDepuisFichier(const QString& nomFichier);
// The company row's country rule: postcode and country from the postcode and the city.
void reglePays(QString& cp, const QString& ville, QString& pays);
// A date text of a box ("14/3/1988", "01/09/2019 10:22:00", ISO forms); invalid when none.
QDateTime dateDeChamp(const QString& texte);
// The result line of the import list: name in 30 columns, a blank, names in 25, status.
QString ligneResultat(const QString& chemin, const QString& nom, const QString& prenom,
                      const QString& statut);
// The folder the folder-tree source files its CVs under, as StatutCV.
QString statutDepuisDossier(const QString& chemin);
// Bounds, under the NOCASE order of an embedded base, of every text equal to `texte` once
// case and accents are set aside: the text short of its last character, and the text
// followed by the last code point. A range on them lets an index find the rows a LIKE on the
// text's letters would find by reading the whole table. Not valid for a text holding the
// angstrom sign: its case form "å" sorts with the "a", the sign itself after them.
struct Bornes {
    QString basse, haute;
    bool valide = true;
};
Bornes bornesSansCasseNiAccents(const QString& texte);
}

}
