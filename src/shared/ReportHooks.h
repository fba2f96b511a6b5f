#pragma once
#include <QString>
#include <functional>

// The five printed reports as the screens below the reports module reach them: the reports
// module installs them at start-up; an empty function is a report that is not there (tests of
// other modules, windowless runs), and the screen's command does nothing.
namespace orv {

class SeamList;

struct ReportHooks {
    // The actions of a user over a day (mode 0), the next day (1), a week (2) or the weekly
    // activity report (4); an empty user is the current one.
    std::function<void(int mode, const QString& date, const QString& utilisateur)> ImprimerActions;
    std::function<void(qint32 numSoc)> ImprimerDossierSociete;
    // One vacancy, or -1 for the open vacancies of the last 90 days.
    std::function<void(qint32 numAO)> ImprimerSituationAO;
    // A program-built select statement under a title.
    std::function<void(const QString& titre, const QString& sql)> ImprimerRequete;
    std::function<void(qint32 numEvt)> ImprimerEvenement;
    // Unloads the campaign statistics window when it is loaded: the campaign window calls it
    // when another campaign is opened, so the next "Statistiques" computes that one.
    std::function<void()> DechargerFormStatCom;

    void seams(SeamList& l) const;
};

ReportHooks& reportHooks();

}
