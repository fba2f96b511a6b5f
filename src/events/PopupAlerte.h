#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The alert popup FormPopupMail: the one small window that shows new mail, reminders of
// scheduled actions, process notices and incoming calls, one at a time, with a queue of
// those still to show (the last queued is shown next). This is its logic: the buttons a
// header calls for, the queue, the answer of a process confirmation, and the interface
// through which the checks reach the window (installed by the window layer).
namespace orv {

class SeamList;

// Headers of the alerts (the popup's `De`).
inline constexpr QStringView kEnteteMail = u"E-mail de : ";
inline constexpr QStringView kEnteteRappel = u"Rappel : Action programmée";
inline constexpr QStringView kEnteteProcessusConfirmation =
    u"Processus automatique soumis à confirmation";
inline constexpr QStringView kEnteteProcessus = u"Processus automatique";
// The first words of the text of a queued reminder.
inline constexpr QStringView kEvenementProgramme = u"Evènement programmé ";

// The buttons a header calls for. In an "Auto" run neither Répondre nor Détail shows.
struct BoutonsPopup {
    bool valider = false;
    bool annuler = false;
    bool repondre = false;
    bool detail = false;
    bool fermer = true;
    bool operator==(const BoutonsPopup&) const = default;
};
BoutonsPopup boutonsPopup(const QString& de, bool autoRun);

// What the popup holds while it is open.
class PopupAlerteEtat {
public:
    QString de() const { return de_; }
    QString contenu;
    QString cleMail;  // Num of the message of the last mail alert shown
    QString cleSoc;   // company the Détail button opens
    QStringList liste;  // the queue
    QStringList taches;  // lines of the task list of a process notice
    bool tachesVisibles = false;
    QString legendeFermer = QStringLiteral("Fermer");  // caption of the next/close button
    BoutonsPopup boutons;

    // Sets the header; the buttons follow it at once.
    void definirDe(const QString& de);

    // The next/close button: shows the last queued alert and drops it from the queue.
    // Returns true when the window must close instead (empty queue).
    bool suivant();
    // Confirm or refuse a process ("O" or "N" in "Principale.ReponseProcess"), then as
    // suivant().
    bool valider();
    bool annuler();
    // A click on the text: the caption of the next/close button tells what is left.
    void clicContenu();
    // The window closes: a confirmation still waiting for its answer counts as refused, so
    // that the process waiting for it does not wait for ever.
    void fermeture();

private:
    QString de_;
};

// The popup window, as the checks reach it. The window layer implements it.
class PopupAlerte {
public:
    virtual ~PopupAlerte();
    // Creates the window when needed, places it, shows it and lets pending window events
    // run once.
    virtual void afficher() = 0;
    virtual void definirDe(const QString& de) = 0;
    virtual void definirContenu(const QString& contenu) = 0;
    virtual void definirCleMail(const QString& cle) = 0;
    virtual void definirCleSoc(const QString& cle) = 0;
    // Adds a line at the end of the queue.
    virtual void ajouterALaFile(const QString& ligne) = 0;
    virtual void definirLegendeFermer(const QString& legende) = 0;
    // The task list of a process notice: shown (and kept shown), lines added and rewritten.
    virtual void afficherTaches() = 0;
    virtual void ajouterTache(const QString& ligne) = 0;
    virtual void remplacerTache(int index, const QString& ligne) = 0;
    virtual void fermer() = 0;
};

// The popup, created by the window layer on first use; nullptr when no window layer is
// installed (then the alerts go to the standard error). Whether it is on screen is
// FormVisible("FormPopupMail").
PopupAlerte* FormPopupMail();
using PopupProvider = std::function<PopupAlerte*()>;
PopupProvider setPopupProvider(PopupProvider provider);
// Closes the popup when it is on screen (the main window's navigation icons); creates none.
void fermerPopupAlerte();

// What the popup's buttons open in other windows; installed by those windows' modules.
struct PopupActions {
    // The compose window with a sender, a recipient and a subject.
    std::function<void(const QString& emetteur, const QString& destinataire, const QString& sujet)>
        ouvrirReponse;
    // The company card on that company (FormProspect.AfficherItem).
    std::function<void(qint32 numSoc)> ouvrirFicheSociete;
    // The home page closes (FormAccueil).
    std::function<void()> fermerAccueil;
    // "Auto" runs: the main window hides again.
    std::function<void()> masquerPrincipale;

    void seams(SeamList& l) const;
};
PopupActions& popupActions();

// The answer to the message `cleMail`: the user's name and address as sender, the
// message's sender as recipient, its subject. Nothing when the message cannot be read.
struct ReponsePopup {
    QString emetteur;
    QString destinataire;
    QString sujet;
};
std::optional<ReponsePopup> reponsePourMessage(const QString& cleMail);

}
