#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

// The heartbeat of the main window: one tick a second for the life of the process. It ends
// the process once Terminer is set, keeps the window hidden in runs with an argument, polls
// the caller identification, runs the alerts every half minute, starts background "Auto"
// copies now and then, ends a copy whose footer never came up, and has the candidate list refreshed when a
// CV integration was just recorded.
namespace orv {

// The alerts check runs every this many ticks, whatever the period of the background block:
// a reminder comes within a minute of its time.
inline constexpr int kTicksAlertes = 30;

// Period of the background block for `entrees` entries of the user list (the shared row
// included): entrees x 1000 + 500 ticks. The count was a 16-bit number, so the list counts
// for at most 32 entries.
int periodeTimer(int entrees);

// The marker file integrationOrv5.txt of the private temporary folder.
QString fichierIntegration();

// Whether a marker written at `ecrit` is recent at `maintenant`: both in the same
// ten-minute slot of the clock (hours and tens of minutes; the date is not compared).
bool integrationRecente(const QDateTime& ecrit, const QDateTime& maintenant);

// The candidate filter of a refresh: CVs integrated today or later for this user (or its
// service) and "System". Names are SQL literals with their apostrophes doubled.
QString filtreIntegration(const QString& utilisateur, const QString& service, bool mysql,
                          const QDate& aujourdhui);

// Whether the footer's status text shows a long operation's progress counter: two numbers
// joined by "/" ("12/40", "Envoi en cours : 3 / 12"). A path ("/home/anne/2026/05/cv.pdf")
// or a date ("15/12/2026") is no counter, though it holds a "/".
bool compteurProgression(const QString& texte);

class MainTimer {
public:
    struct Hooks {
        std::function<void()> hideMainWindow;
        std::function<void()> endProcess;
        std::function<void()> closeMessageBox;
        std::function<void()> verifierAlertes;     // VerifierAlertes
        std::function<void()> lireAppelEntrant;    // LireAppelEntrant
        std::function<int()> runningCopies;        // copies of the program for this user
        std::function<bool()> startAutoCopy;       // a hidden "Auto" copy
        std::function<void(const QString& filtre)> refreshCandidates;  // FormCV.Filtre + InitListeCV
        std::function<bool(const QString& dossier)> dataFolderLocal;   // alerts only on local data
    };

    explicit MainTimer(Hooks hooks);

    // One tick.
    void tick();

    // A run with an argument has no window to wait for: once Terminer is set (the mode has
    // done its work, or the start stopped) the process ends now rather than at the next tick.
    // Returns whether it ended.
    bool terminerSansAttendre();

    int compteur() const { return compteur_; }

private:
    void blocPeriodique(int entrees);
    // The alerts check, unless long work is under way (a progress counter in the footer, an
    // import pass, a synchronisation) or the footer is not up yet.
    void alertes();
    void marqueurIntegration();

    Hooks hooks_;
    int compteur_ = 0;
    int compteurAlertes_ = 0;
};

}
