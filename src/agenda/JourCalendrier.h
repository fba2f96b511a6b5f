#pragma once
#include <QDate>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

// The day detail window FormJourCalendrier without its window: the users the current user
// may look at (with their initials for the 15 buttons) and the rows of one day for one of
// them, followed by the day's occurrences of the current user's weekly events.
namespace orv::agenda {

struct LigneJourDetail {
    QString cle;           // "152n3": company number, "n", position from 1
    qint32 numSoc = 0;
    QString heure;
    QString utilisateur;
    QString societe;       // or "Récurrent"
    QString texte;         // action type, or an occurrence's text
    QString marqueur;      // "Ok", "+" or empty
    bool gras = false;
    QRgb couleur = 0xFF000000;
};

inline constexpr int kNbBoutonsUtilisateurs = 15;
inline constexpr int kMaxEvenementsJour = 301;

// The users listed: every user of the main window's list when the current user has no
// service, else the Utilisateurs rows whose service the current user may see.
QStringList utilisateursVisibles();
// "PD" for "Paul Durand", "PA" for "Paul", "JP" for "Jean-Pierre".
QString initialesUtilisateur(const QString& nom);
// The rows of `jour` for `utilisateur` (at most 301 events, then the occurrences).
QList<LigneJourDetail> lignesJour(const QDate& jour, const QString& utilisateur);
// "jeudi 17 décembre 2026".
QString dateJourLongue(const QDate& jour);

}
