#pragma once
#include "database/ValeursChargees.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <functional>

#include "agenda/GrilleMois.h"

// The event card FormAction without its window: one Evenements row as the card's fields,
// the analysis of the typed text (the fields it deduces and the ones it lights), the rules
// of the day field, the pick lists, and the save, completion and deletion of the row. The
// window shows these fields, passes the user's edits through the setters and runs the
// 100 ms fade; it publishes the fields other modules read (JourJ, Heure, TypedAction,
// TexteAction, Utilisateur). Texts hold their line breaks as CR LF, as stored.
namespace orv::agenda {

enum Nature {
    Information = 0,
    ActionIndividuelle = 1,
    EvenementCollectif = 2,
    AffectationPlanning = 3,
    TacheARealiser = 4,
};

// The fields that the analysis and the day rules light.
namespace champ {
inline const QString JourJ = QStringLiteral("JourJ");
inline const QString Heure = QStringLiteral("Heure");
inline const QString Duree = QStringLiteral("Durée");
inline const QString TypedAction = QStringLiteral("TypedAction");
inline const QString Periodicite = QStringLiteral("Periodicite");
inline const QString DateFin = QStringLiteral("DateFin");
inline const QString NatureEvenement = QStringLiteral("NatureEvenement");
}

// The fade of a lit field, one step per 100 ms tick, from the highlight to white.
inline constexpr std::array<QRgb, 7> kEtapesFondu{0xFFFF9911, 0xFFFF9933, 0xFFFFAA55, 0xFFFFBB99,
                                                  0xFFFFDDBB, 0xFFFFEEDD, 0xFFFFFFFF};

// The duration label of the card for a length in minutes: " 30 mn", "3 h", "1/2 j", "1 j".
QString libelleDuree(int minutes);
// The 13 items of the duration list.
const QStringList& listeDurees();

// What a command of the card leaves: the card closes, or stays open (nothing done, or a
// save that the base refused and that the user can correct).
enum class Suite { Fermer, Garder };

class CarteAction {
public:
    // A fresh card (the load): empty fields, the analysis on unless the setting
    // "EvtAnalSem" is 1, the company file read.
    CarteAction();

    // ---- fields ----
    QString num;             // empty: a new event
    QString numSoc = QStringLiteral("-1");
    QString societe;
    QString utilisateur;
    QString texteAction;
    QString jourJ;
    QString heure;
    QString typedAction;
    QString duree;
    QString periodicite;
    QString dateFin;
    int nature = -1;         // -1: no option selected
    QString creeLe;
    QString nomRecherche;
    bool analyseActive = true;
    bool jourJVisible = true;
    bool validerVisible = false;
    bool realiseVisible = false;
    bool supprimerVisible = false;
    bool imprimerVisible = false;
    bool mailVisible = false;     // Image2, a confirmation mail
    bool frame1Visible = true;
    GrilleMois grille;
    // The panel's grid, when the panel is shown (its bold days go onto the card's grid).
    std::function<const GrilleMois*()> grillePanneau;

    // ---- state ----
    bool modifie = false;
    QDateTime dateOrigine;
    QString marqueurOutlook;     // "(OTL...)" taken off the shown text
    QString societesCourantes;   // SocCourantes.txt, read once
    QString societeOrigine;
    QString utilisateurOrigine;
    QString numSocPrecedent;
    int decalageJours = 0;
    // The fields lit by the analysis or a shortcut, with their fade step (0 to 5).
    QMap<QString, int> surlignage;

    // The event's row as the card read it: the save writes only the columns whose value
    // differs from it.
    ValeursChargees chargees;
    // The columns of the row the save writes, from the card's fields.
    ValeursColonnes colonnesEvenement() const;

    // Loads the row; false (the card closes) when there is none.
    bool AfficherItem(qint32 numEvt);

    // Edits (each as the window's Change handler).
    void setTexteAction(const QString& texte);   // runs the analysis
    void setJourJ(const QString& jour);          // runs the day rules
    void taperTexte();                            // a key in the text: Modifie
    void changerHeure(const QString& h);          // Modifie
    void choisirNature(int option);               // a release on an option
    void cliquerJour(int cellule);                // a day of the mini-calendar
    void moisCarte(int sens);                     // the arrows: +-28 days
    void activerAnalyse(bool active);             // Image6 / Image7
    void choisirType(const QString& libelle);     // ListeActions
    void choisirDuree(const QString& item);       // ListeDurée
    void choisirSociete(const QString& nom, qint32 num);  // ListeSoc (-1 for a separator)
    void choisirUtilisateur(const QString& nom);          // ListeUtilisateurs
    void trouverSocieteDansTexte();               // Image5

    // The analysis of the text (TexteAction Change).
    void analyser();
    // One 100 ms tick of the fade.
    void fondu();
    // The colour a field shows now (white when not lit).
    QRgb fond(const QString& champ) const;

    // The company pick list: items and their numbers (-1 for a separator line).
    QList<std::pair<QString, qint32>> listeSocietes();
    // Companies whose name begins with what is typed in Société (2 characters or more).
    QList<std::pair<QString, qint32>> societesCommencantPar(const QString& debut);
    // The user pick list: the main window's users, then "Tous".
    static QStringList listeUtilisateurs();

    // ---- commands ----
    Suite Valider();
    Suite Realise();
    Suite Supprimer();

    // The text as stored: the shown text and the calendar marker on its own line.
    QString texteAvecMarqueur() const;

    // Publishes the fields other modules read (the window calls it after each change).
    void publier() const;

private:
    void ecrire(QString& champ, const QString& nom, const QString& valeur);
    void selectionnerNature(int option, bool seulementSiAutre);
    void lireSocietesCourantes();
    QStringList lignesSocietes_;
};

// The path of the current companies' file of the data folder.
QString cheminSocCourantes();

}
