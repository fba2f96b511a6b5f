#pragma once
#include <QString>
#include <functional>

// The start-up of the program, common to every start (the load routine of the main window
// Principale): folders, the database, the users and settings; then the command line picks
// an unattended mode or the interactive start. Windows come in through StartupWindows, so
// the sequence runs headless in tests.
namespace orv {

struct StartupWindows {
    std::function<double()> logicalDpi;          // horizontal logical dots per inch
    std::function<double()> screenWidthTwips;
    std::function<void()> showMainWindow;        // before a screen warning
    std::function<void(bool)> setSplashVisible;  // the splash window Accueil
};
StartupWindows setStartupWindows(StartupWindows windows);

// The local data folder (OrvelleV5 of the common application-data folder).
QString dossierDonneesLocal();

// Steps of the common start-up, in order; false when the start stopped (Terminer is then
// set and nothing else must run).
bool demarrageCommun();

// Creates each of <chemin>/PJ, PJ/Photos, PJ/Emails (and PJ/CVaIntegrer when asked) that is
// missing.
void creerDossiersPJ(const QString& chemin, bool cvAIntegrer);

// The values the interactive start leaves for other screens (after its screens are up):
// TypesAct, ListeResp, FormCVPremPlan, NbProcessus, the footer status. The saved Google
// synchronisation setting is kept as it is.
void valeursDemarrageInteractif();

// Counts the rows of Processus into "Principale.NbProcessus" (SubNbProcAuto).
void SubNbProcAuto();

// The fixed list of action types.
QString typesActions();

}
