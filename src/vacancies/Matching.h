#pragma once
#include <QString>
#include <functional>

#include "candidates/search/FiltreCV.h"
#include "database/Database.h"
#include "vacancies/ListeAO.h"

// Matching between the vacancy tree and the CV search, without the windows. From a vacancy
// to candidates: the search's criteria are restored from a saved search (a reference
// beginning "FLT-") or derived from the vacancy's fields, then the search runs and the
// candidate list shows what it found. From a candidate to vacancies: the candidate's job
// title and region go into the vacancy tree's search box and the tree is rebuilt. Nothing is
// written to the database.
namespace orv {

class SeamList;

// The search window as matching drives it; defaults work on the criteria record alone.
struct CrochetsMatching {
    // The window shown and every criterion put back to its start (also rebuilding the list).
    std::function<void()> Reinitialiser;
    // The criteria now in the record handed to the window, the search run, the window in front.
    std::function<void()> Soumettre;
    // Lets the window breathe once before the search.
    std::function<void()> Attendre;

    void seams(SeamList& l) const;
};
CrochetsMatching& crochetsMatching();

namespace matching {
inline const QString PrefixeRecherche = QStringLiteral("FLT-");
// The criteria of a saved search, one "key:value" per line.
void restaurerRecherche(const QString& texteOriginal, CriteresCV& c);
// The criteria of a vacancy's own fields.
struct ChampsAO {
    QString Fonction, Competences, Langues, Lieu, DomaineAO, NiveauEtude;
};
void deriverCriteres(const ChampsAO& ao, CriteresCV& c);
// The regions of the picker chosen by a place: the region text compared with the labels.
void choisirRegions(const QString& lieu, CriteresCV& c);
// The tree's search text for a candidate: title in lower case, then ", " and the region.
QString rechercheMission(const QString& fonction, const QString& cp, const QString& cpays);
}

class MatchingAO {
public:
    explicit MatchingAO(ListeAO& liste) : liste_(liste) {}

    // Fills the search from vacancy `numAO` and runs it. Each step goes on after a failure
    // of the one before: an unknown vacancy still runs the search on the reset criteria.
    void Matching(qint32 numAO);
    // "Lui rechercher une mission": the shown candidate's vacancies, through the tree.
    void MenuMatchMission_Click();

private:
    ListeAO& liste_;
};

}
