#pragma once
#include <QString>
#include <QtGlobal>

// The five printed reports. Each writes its page "TempDuranval.html" (ReportPage.h) from the
// shared base, then loads it into the page printer (shared/PagePrinter.h) and opens its print
// preview. They read the current user, the main window's caption and the settings from the
// program state; none of them writes to the base.
namespace orv::reports {

// Modes of the action list.
enum ModeActions : int {
    ActionsDuJour = 0,        // the day of the date text (today without one)
    ActionsDuLendemain = 1,   // the day after the date text (tomorrow without one)
    ActionsDeLaSemaine = 2,   // the week, Monday to Sunday, holding the date
    RapportActiviteSemaine = 4,
};

// The actions of `utilisateur` (empty: the current user) over a day or a week.
void ImprimerActions(int mode, const QString& dateTexte, const QString& utilisateur = QString());

// The file of one company: cover page, identity, contacts, finance documents, history.
void ImprimerDossierSociete(qint32 numSoc);

// The state of one vacancy, or with -1 of the open vacancies of the last 90 days.
void ImprimerSituationAO(qint32 numAO);

// The result of a select statement under a title. A title holding "REPORTING" (any case)
// only writes the page; its caller shows it. User statements reach it only through the
// read-only connection (RequeteUtilisateur.h).
void ImprimerRequete(const QString& titre, const QString& requete);

// One event on a page of its own.
void ImprimerEvenement(qint32 numEvt);

// The message of a page that could not be made or shown.
inline const QString kMessagePageImpossible =
    QStringLiteral("Problème durant la constitution du fichier à imprimer");

}

namespace orv::reports {

// Makes the five reports the screens' hooks (shared/ReportHooks.h, and the candidate
// screen's list print), and registers the report window. main() calls it once.
void installPrintedReports();

}
