#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include "agenda/GrilleMois.h"
#include "agenda/ListeActionsJour.h"

// The day panel FormListeActions without its window: the shown day, the month grid and its
// marks (kept in a cache file per user and month in the private temporary folder), the
// day's action list and the user's undated tasks. The event engine, the event card and the
// calendar keep it current through ActualiserTout and ActualiserJour; the window draws what
// it holds after each call.
namespace orv::agenda {

// One undated task of the list at the panel's foot.
struct TacheSansDate {
    QString texte;      // the first 10 characters of the company, " - " and the type
    qint32 num = 0;
};

// The cache file of the month of `jour` for that user: "CacheCal", the user's search form,
// the month, "-", the year and ".txt", in the private temporary folder. A "/" of the name
// stays inside the name.
QString fichierCacheMois(const QString& utilisateur, const QDate& jour);

// The SQL of the two exports (Access dialect, the user as a quoted literal).
QString requeteExportTaches(const QString& utilisateur);
QString requeteExportJour(const QString& utilisateur, const QDate& jour);

class PanneauActions {
public:
    // Opens the panel on today for the current user: grid, marks, day list, tasks.
    void charger();

    // Whether the next ActualiserListe slides the frames: -1 out to the left (a later
    // day), 1 to the right (an earlier day), 0 no slide.
    int sensGlissement() const;

    void ActualiserListe();
    void ChargerMarquesMois();
    void DessinerMois();
    void ActualiserJour(const QDate& jour);
    void ActualiserTout();
    void ActualiserTaches2030();

    // Month arrows: the grid moves, the day list stays on the previous day.
    void moisPrecedent();
    void moisSuivant();
    // A click on cell i of the grid; false for an empty cell.
    bool cliquerJour(int i);
    // The undated tasks' frame laid out at the foot of a panel of that height (twips; -1:
    // the height given last).
    void placerTaches(int hauteur = -1);

    QString utilisateur;       // UtilisateurPanneau
    QDate dateEnCours;
    QDate dateAffichee;
    QString joursActions;
    QString joursExecutes;
    QString fichierCache;
    GrilleMois grille;
    ListeActionsJour liste;
    QList<TacheSansDate> taches;
    int hauteurPanneau = -1;
    int topCadreTaches = 12540;
    int hauteurCadreTaches = 0;
    bool cadreTachesVisible = false;

    // "Le mardi 15 décembre 2026".
    QString dateEnCoursLongue() const;
};

}
