#include "app/Composition.h"

#include <QGuiApplication>
#include <QApplication>
#include <QEvent>
#include <QPointer>

#include "database/SharedDatabase.h"
#include "events/PopupAlerte.h"
#include "mail/ui/FormMessagerie.h"
#include "platform/Launcher.h"
#include "shared/Dialing.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/ui/MessageBoxWindow.h"
#include "shared/ui/WindowHelpers.h"
#include "shell/NoticeFile.h"
#include "shell/ui/FormVide.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "shell/ui/Shell.h"
#include "users/Bascule.h"

namespace orv {

namespace {

bool messageBoxOnScreen()
{
    const MessageBoxWindow* box = currentMessageBox();
    return box && box->isVisible();
}

// Each click or key of the user outside a message box is a new action: a server that stops
// answering is told once for it, not once per window that reads the base. Our message box
// waits in a loop of its own rather than as a Qt modal window, so the press on its "OK" is
// no new action either: the windows still loading after it would each tell the same loss.
class ActionsUtilisateur : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress) && o->isWidgetType()
            && !QApplication::activeModalWidget() && !messageBoxOnScreen())
            actionUtilisateur();
        return false;
    }
};

void suivreActionsUtilisateur()
{
    static QPointer<ActionsUtilisateur> filtre;
    if (filtre || !qApp)
        return;
    filtre = new ActionsUtilisateur(qApp);
    qApp->installEventFilter(filtre);
}

}

void wireShell()
{
    installShell();
    suivreActionsUtilisateur();
    // A message is never hidden behind the cover window.
    MessageHandler box = setMessageHandler({});
    // (A run nobody sits before never comes here: AfficherMessage answers it without a box.)
    installSeam(setMessageHandler, [box](const QString& texte, int boutons) {
        dechargerFormVide();
        // A question waits for the user, not for work: the pointer is an arrow while it is up.
        const bool occupe = QGuiApplication::overrideCursor() != nullptr;
        if (occupe)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        const int reponse = box ? box(texte, boutons) : ReponseAnnuler;
        if (occupe)
            QGuiApplication::restoreOverrideCursor();
        return reponse;
    });
    installSeam(telephonyHooksToInstall().announce, [](const QString& texte) { EcrireLog(texte); });
    // Every window opens within the screen's available area, however it is opened.
    installerFenetresDansEcran();
    // A change of base unloads and reloads the main window's screens.
    installSeam(rechargementEcrans().decharger, [] {
        if (Principale* p = principale())
            p->dechargerEcrans();
    });
    installSeam(rechargementEcrans().recharger, [] {
        if (Principale* p = principale())
            p->rechargerEcrans();
    });
    // The alert popup's "Détail" closes the home page.
    installSeam(popupActions().fermerAccueil, [] {
        if (pageAccueil().fermer)
            pageAccueil().fermer();
    });
    // The mailbox's retrieval in fast mode: a copy of the program in one of its command modes.
    installSeam(crochetsMessagerie().demarrerCopie, [](const QStringList& arguments) {
        const platform::LaunchResult r = platform::startSelf(arguments);
        return r.started ? Outcome::success() : Outcome::failure({}, {}, 0, r.error);
    });
    // The desktop the calls go through: a softphone seen by its process, and the "tel:",
    // "callto:" and "skype:" addresses handed to the desktop's own handler.
    installSeam(telephonyHooksToInstall().softphoneRunning, [] { return softphoneParProcessus(); });
    installSeam(telephonyHooksToInstall().openAddress, [](const QString& adresse) { return platform::openUrl(adresse); });
}

}
