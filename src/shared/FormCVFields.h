#pragma once
#include <QString>

// Fields of the candidate screen read by other modules.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::FormCV {

inline const QString Window = QStringLiteral("FormCV");  // for FormVisible
inline const QString Visible = QStringLiteral("FormCV.Visible");
inline const QString CPays = QStringLiteral("FormCV.CPays");
inline const QString NumSoc = QStringLiteral("FormCV.NumSoc");
inline const QString MotsEnGras = QStringLiteral("FormCV.MotsEnGras");
// Check mark of "Tous" in the vacancy-owner menu: every owner's vacancies are listed.
inline const QString MenuAOTous = QStringLiteral("FormCV.MenuAOTous");
// The status and the vacancy group given last, set just before the processes are fired.
inline const QString StatutCVec = QStringLiteral("FormCV.StatutCVec");
inline const QString CatAOec = QStringLiteral("FormCV.CatAOec");
// The group of the candidate line last pressed in the vacancy tree (where a carried candidate
// comes from); the card forgets it when it shows a candidate.
inline const QString GroupeDepart = QStringLiteral("FormCV.GroupeDepart");

// The vacancy pane: the condition appended to the vacancy query (Access dialect, beginning
// with " and "), and the text of its search box.
inline const QString FiltreAO = QStringLiteral("FormCV.FiltreAO");
inline const QString RechercheAO = QStringLiteral("FormCV.RechercheAO");

// The candidate shown: its number, name, first name and file name.
inline const QString Num = QStringLiteral("FormCV.Num");
inline const QString Nom = QStringLiteral("FormCV.Nom");
inline const QString Prenom = QStringLiteral("FormCV.Prenom");
inline const QString NomFichier = QStringLiteral("FormCV.NomFichier");
// The fourth free field of the card (the notes an event may add to).
inline const QString Free4 = QStringLiteral("FormCV.Free4");
// The colour the searched words are marked with in the CV shown.
inline const QString CouleurRecherche = QStringLiteral("FormCV.CouleurRecherche");
// Whether the card's tree of the candidate's files shows.
inline const QString TTView0Visible = QStringLiteral("FormCV.TTView0Visible");
// The contact of the company of the candidate shown.
inline const QString NumContact = QStringLiteral("FormCV.NumContact");
// The vacancies the candidate shown is assigned to.
inline const QString Affectations = QStringLiteral("FormCV.Affectations");
// The template the CV shown is laid out with.
inline const QString strContenuModele = QStringLiteral("FormCV.strContenuModele");

}
