#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "database/Database.h"
#include "shared/Outcome.h"

// The follow-up of the company shown on the companies screen, without the window: the nodes
// of its tree ListeSuivi (events by month, coloured by action type, bold while scheduled and
// not done, the lines of their text as children) and, in the same pass over the company's
// events, the process lines of ListeOpportunites. The card (FormProspect) fills its tree from
// `ResultatSuivi`; the commands of the tree (node click, double click, event menu) are read
// here into what the window opens, so that they are testable without it.
namespace orv::suivi_soc {

// One row of Evenements as the follow-up reads it.
struct LigneSuivi {
    qint64 num = 0;
    QDateTime dateEvenement;
    QDateTime dateCreation;
    QString utilisateur;
    QString detail;  // empty for a row without text
};

enum class GenreNoeud { Evenement, Ligne, Morceau, Mois, Vide };

struct NoeudSuivi {
    GenreNoeud genre = GenreNoeud::Evenement;
    QString cle;
    QString texte;
    QString parent;      // key of the event node of a line; empty at top level
    quint32 couleur = 0; // 0x00BBGGRR
    bool gras = false;
};

inline constexpr quint32 CouleurMois = 0xA0A0A0;
inline constexpr quint32 CouleurSurlignage = 0xAAEEFF;

struct OptionsSuivi {
    bool anteChrono = false;     // newest first (setting AnteChrono)
    bool toutEvenement = false;  // every row instead of the first 22
    QString recherche;           // RechercheS
    int largeurTwips = 5340;     // width of ListeSuivi
    QString nomActionPerso;      // setting NomActionPerso
};

// `ok` (of InitSuivi): the base answered.
struct ResultatSuivi : Outcome {
    QList<NoeudSuivi> noeuds;        // in the order they are added
    QStringList opportunites;        // lines of ListeOpportunites
    int compteur = 0;                // rows examined (16-bit, stops at 32767)
    bool imageToutAfficher = false;  // 20 rows or more were examined
    bool rechercheVisible = false;   // more than 5 nodes: show the follow-up search
    QString selection;               // event node selected at the end (oldest first only)
    bool tacheEnAttente = false;     // a process task to do: open the "Processus" tab
};

// The shown date of an event: the day and the time to the minute ("15/03/2021 14:30"), the
// day alone at midnight; an undated task (1 January 2030) shows its creation date.
QString dateAffichee(const LigneSuivi& l);
// The author of an event as the follow-up shows it: rows the program wrote under its English
// name "System" read "Systeme", as the program's other rows; the others as stored.
QString auteurAffiche(const QString& utilisateur);
// The month label of a date, in French proper case ("Mars 2021").
QString libelleMois(const QDate& d);
// The colour of an event node for its action type.
quint32 couleurType(const QString& typeAction, const QString& nomActionPerso);
// The event number of a node key: the digits after its first character up to the first
// letter, blanks skipped ("s1234 L 2" and "s1234L 2  7" give 1234; "Vide" and month keys 0).
qint64 numeroDepuisCle(const QString& cle);

// Builds the tree from the rows in reading order: `suivante` gives the next row (false at
// the end). Reading stops after 22 rows unless toutEvenement.
ResultatSuivi construireSuivi(const std::function<bool(LigneSuivi&)>& suivante, const OptionsSuivi& o);

// The rows of a company from the base, in the reading order of the options (the search text
// bound, its wildcards taken as they stand). `ok` false when the base could not be read.
ResultatSuivi InitSuivi(Database& db, qint32 numSoc, const OptionsSuivi& o);

// What a node click leaves in the main window's event menu.
struct EtatMenuEvenements {
    bool menuRepondre = false;       // "Ouvrir l'E-mail"
    bool ouvrirAOVisible = false;    // "Ouvrir dans Orvelle" and the separator before it
    bool menuEvtTE = false;          // "Marquer comme effectué"
    bool menuEnvoiAgenda = false;    // "Envoyer vers Google Agenda"
    bool menuSupprEvenement = false; // "Supprimer" (right 3)
};
// The menu's states for a right click on a node: its text, its first child's text (empty
// when it has none), whether it is bold, the card's category. `avant` is the state the last
// click left ("Marquer comme effectué" keeps it on a node without children).
EtatMenuEvenements etatMenu(const QString& texte, bool aEnfants, const QString& premierEnfant, bool gras,
                            const QString& categorie, const EtatMenuEvenements& avant);

// The vacancy a left click on a "Référence interne : " line names, or 0.
qint64 offreDepuisLigne(const QString& texte);

// What a double click opens.
struct OuvertureSuivi {
    enum Genre { Rien, Courriel, Affectation, FicheEvenement };
    Genre genre = Rien;
    qint64 numEvt = 0;
    QString emetteur;  // e-mail: the text of the first line after its first ":"
    QString sujet;     // e-mail: the text of the second line after its first ":"
    bool avecSujet = false;
    QString detail;    // e-mail: the stored text
};
// A double click on the node `cle`, whose first detail line is `premiereLigne`: the e-mail
// path when "Ouvrir l'E-mail" is enabled (the row read again with `detailCourriel`, which
// gives false when the row no longer exists), else the assignment or the event card.
OuvertureSuivi ouvrirNoeud(const QString& cle, const QString& premiereLigne, bool menuRepondre,
                           const std::function<bool(qint64 numEvt, QString& detail)>& detailCourriel);
// The stored text of an e-mail event of the company; false when there is none.
bool lireDetailCourriel(Database& db, qint32 numSoc, qint64 numEvt, QString& detail);
// The page email.html of a received message: its text escaped for HTML, each line break a
// "<br>", so that a received text cannot put markup or scripts into the page.
QString pageCourriel(const QString& detail);

// Process lines (ListeOpportunites).
// The event number of a line: its leading digits (the "N" ends them).
qint64 numeroLigneProcessus(const QString& ligne);
// The vacancy reference of a line holding " - " and "Appel d'offre" (the text after the first
// " : " up to the " - " after it), or an empty text for an event line.
QString referenceOffreLigne(const QString& ligne);
// The trigger of a manual run: the leading number of the answer rounded to a whole number
// (a half to the even neighbour); 0 when the answer does not start with a number.
int declencheurManuel(const QString& reponse);
// The help text of an empty process list: the question alone without processes, else the
// processes by trigger label and parameter. `declencheurs` is the main window's list.
struct AideProcessus {
    QString texte;
    int taillePolice = 12;
};
AideProcessus aideProcessus(Database& db, int nbProcessus, const QStringList& declencheurs);

// Follow-up search highlight (RechercheS change): the month or event nodes whose lines hold
// the text (upper case on both sides) get the highlight; fewer than 3 characters change
// nothing (`applique` false). Returns the keys of the nodes to colour.
struct Surlignage {
    bool applique = false;
    QStringList cles;
};
Surlignage surlignerRecherche(const QList<NoeudSuivi>& noeuds, QString recherche);

}
