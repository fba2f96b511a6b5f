/*
 * Gives plain identity widgets their clicks, menu and file drops through event filters, so the
 * widgets need no subclass. brancherIdentiteCarte installs one filter per widget, and a flag in it
 * says whether drops and the return of focus apply. The filter keeps no candidate: it asks for the
 * card and its actions at each event, so it follows whatever is shown at that moment. Dropped
 * paths go on to PagesCV::ajouterFichiersDeposes, which asks the question and stores them.
 * NouveauProspect_Click stands apart and opens the import assistant.
 */
#include "candidates/card/ui/IdentiteCarteCV.h"

#include "candidates/card/OutilsCV.h"
#include "candidates/card/MajCV.h"
#include "candidates/card/ui/ActionsCarteCV.h"
#include "candidates/card/ui/BarreOutilsCV.h"
#include "candidates/intake/ui/FormAssistImport.h"
#include "candidates/ui/FormCV.h"
#include "candidates/card/ui/PagesCV.h"
#include "shared/MessageBox.h"
#include "shared/ui/KeyedTree.h"
#include "shared/ui/WindowHelpers.h"
#include "users/Rights.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace orv {

namespace {

// The watched widget is the QObject parent, so each filter is destroyed with its widget.
class FiltreIdentite : public QObject {
public:
    FiltreIdentite(QObject* parent, bool nomOuPrenom) : QObject(parent), nom_(nomOuPrenom) {}

    bool eventFilter(QObject* o, QEvent* e) override
    {
        ActionsCarteCV* a = actionsCarteCV();
        FormCV* f = formCV();
        if (!a)
            return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::RightButton) {
                if (outils_cv::carteAffichee().num() > 0 && f) {
                    if (!nom_)
                        if (QAction* d = f->MenuCandidat()->findChild<QAction*>(QStringLiteral("MenuDetacherMission")))
                            d->setVisible(false);
                    a->majEntrees();
                    afficherMenu(f->MenuCandidat(), nullptr, m->globalPosition().toPoint());
                }
                // The press is consumed even when the card has no stored candidate (num 0) and no
                // menu appears.
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::LeftButton) {
                a->barre()->ToolCV_Click(10);
                if (nom_ && f && f->RechercheCV())
                    f->RechercheCV()->setFocus();
            }
            break;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Drag-enter and drag-move events both derive from QDropEvent, so one cast serves the
            // two.
            auto* d = static_cast<QDropEvent*>(e);
            if (nom_ && d->mimeData()->hasUrls()) {
                d->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            if (!nom_ || !d->mimeData()->hasUrls())
                break;
            QStringList chemins;
            for (const QUrl& u : d->mimeData()->urls())
                if (u.isLocalFile())
                    chemins << u.toLocalFile();
            d->acceptProposedAction();
            // A web link has a URL but no local path: a drop holding nothing else is accepted and
            // adds no file.
            if (!chemins.isEmpty())
                a->pages()->ajouterFichiersDeposes(chemins);
            return true;
        }
        default:
            break;
        }
        (void)o;
        return false;
    }

private:
    bool nom_;
};

}

void brancherIdentiteCarte(QWidget* nom, QWidget* prenom, const QList<QWidget*>& identite)
{
    for (QWidget* w : {nom, prenom}) {
        if (!w)
            continue;
        // Qt sends drag events only to widgets that accept drops, so the filter alone would not be
        // enough.
        w->setAcceptDrops(true);
        w->installEventFilter(new FiltreIdentite(w, true));
    }
    for (QWidget* w : identite)
        if (w)
            w->installEventFilter(new FiltreIdentite(w, false));
}

void NouveauProspect_Click()
{
    if (!ADroit(13)) {
        AfficherMessage(maj_cv::MessageDroitNouveauCV, 0);
        return;
    }
    // The assistant always starts afresh: one left open is discarded with its content.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<FormAssistImport*>(t))
            w->close();
    auto* w = new FormAssistImport;
    w->setAttribute(Qt::WA_DeleteOnClose);
    montrerDevant(w);
}

}
