/*
 * Shows alerts in one on-top window whose content comes from a PopupAlerteEtat. Setters and
 * buttons change that state, then showState copies it to the widgets, so the state decides the
 * texts and which buttons appear. The open window registers itself in current(); closing clears
 * that pointer at once, and obtain() then builds a fresh one. Showing and closing are also
 * published in the program state. In an "Auto" run, a change of header calls the hook that hides
 * the main window.
 */
#include "events/ui/FormPopupMail.h"

#include <algorithm>

#include "shared/FormPopupMailFields.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/Twips.h"
#include "shared/Yield.h"
#include "shared/ui/BoutonOrv.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>

namespace orv {

namespace {

// Returned by reference so that the constructor and the closing code can assign it. The QPointer
// turns null by itself if the window is destroyed.
QPointer<FormPopupMailWindow>& current()
{
    static QPointer<FormPopupMailWindow> window;
    return window;
}

// Position and size are converted separately, so equal widths in twips stay equal in pixels
// wherever the widget stands.
QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

void publishVisible(bool visible)
{
    state().setField(fields::FormPopupMail::Visible, visible);
}

// In an "Auto" run the main window hides again whenever the header changes.
void callHook()
{
    if (popupActions().masquerPrincipale)
        popupActions().masquerPrincipale();
}

}  // namespace

FormPopupMailWindow::FormPopupMailWindow()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FormPopupMail"));
    // The window has no parent, so this attribute is what frees it. It must therefore be created
    // with new, never on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("CRM Lumacontact - Alerte"));
    setFixedSize(twipsToPixels(5355), twipsToPixels(4680));

    de_ = new QLabel(this);
    de_->setObjectName(QStringLiteral("De"));
    QFont bold(QStringLiteral("Arial Black"));
    bold.setBold(true);
    de_->setFont(bold);
    de_->setGeometry(twipsRect(120, 60, 4455, 400));

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(twipsRect(120, 480, 5115, 30));

    contenu_ = new QLabel(this);
    contenu_->setObjectName(QStringLiteral("Contenu"));
    contenu_->setFont(QFont(QStringLiteral("Verdana")));
    contenu_->setWordWrap(true);
    contenu_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    contenu_->setTextFormat(Qt::PlainText);
    contenu_->setGeometry(twipsRect(240, 560, 4725, 3405));
    // A QLabel has no click signal; eventFilter catches the mouse press instead.
    contenu_->installEventFilter(this);

    // Covers the lower part of contenu_ (1620 to 3960 twips, within 560 to 3965). Being created
    // after the label, it is drawn over it once shown.
    taches_ = new QListWidget(this);
    taches_->setObjectName(QStringLiteral("ListeTaches"));
    taches_->setSelectionMode(QAbstractItemView::MultiSelection);
    taches_->setGeometry(twipsRect(120, 1620, 5085, 2340));
    taches_->hide();

    const auto groupTitle = [this](const QString& text, int left, int width) {
        auto* title = new QLabel(text, this);
        // As tall as its letters, down to the rule under it: a title of 120 twips showed
        // the upper half of its words.
        const QRect place = twipsRect(left, 3900, width, 120);
        title->setGeometry(place.x(), place.y(), place.width(),
                           std::max(place.height(), title->fontMetrics().height()));
        auto* rule = new QFrame(this);
        rule->setFrameShape(QFrame::HLine);
        rule->setGeometry(twipsRect(left, 4140, width, 30));
    };
    groupTitle(QStringLiteral("Processus"), 180, 2025);
    groupTitle(QStringLiteral("Message / Alerte"), 2220, 3045);

    // The buttons stand 1020 twips apart and are 1005 wide, which leaves 15 between them. The
    // places are fixed, so a hidden button leaves a gap.
    const auto button = [this](const QString& name, int left) {
        auto* b = new BoutonOrv(name, this);
        b->setObjectName(name);
        b->setGeometry(twipsRect(left, 4260, 1005, 300));
        return b;
    };
    valider_ = button(QStringLiteral("Valider"), 180);
    annuler_ = button(QStringLiteral("Annuler"), 1200);
    repondre_ = button(QStringLiteral("Répondre"), 2220);
    detail_ = button(QStringLiteral("Détail"), 3240);
    fermer_ = button(QStringLiteral("Fermer"), 4260);
    connect(valider_, &BoutonOrv::Click, this, [this] { next(&PopupAlerteEtat::valider); });
    connect(annuler_, &BoutonOrv::Click, this, [this] { next(&PopupAlerteEtat::annuler); });
    connect(fermer_, &BoutonOrv::Click, this, [this] { next(&PopupAlerteEtat::suivant); });
    connect(repondre_, &BoutonOrv::Click, this, [this] { reply(); });
    connect(detail_, &BoutonOrv::Click, this, [this] { openCompany(); });

    // Goes straight to the state, not through the window's own definirDe, so that building the
    // window doesn't call the "Auto" hook.
    etat_.definirDe(QString());
    showState();
    // obtain() relies on this: it discards the result of new and reads current().
    current() = this;
}

FormPopupMailWindow::~FormPopupMailWindow()
{
    // Serves a window deleted without being closed. After a normal close the pointer is already
    // null or names a newer window, whose published visibility must not be set to false.
    if (current() == this) {
        current() = nullptr;
        publishVisible(false);
    }
}

FormPopupMailWindow* FormPopupMailWindow::instance() { return current(); }

FormPopupMailWindow* FormPopupMailWindow::obtain()
{
    if (!current())
        new FormPopupMailWindow;
    return current();
}

QPoint FormPopupMailWindow::placement(int screenWidth, int outerWidth)
{
    // If 500 twips make 33 pixels, a window 400 wide on a screen of 1920 stands at x = 1920 - 400
    // - 33 = 1487.
    return QPoint(screenWidth - outerWidth - twipsToPixels(500), twipsToPixels(500));
}

void FormPopupMailWindow::afficher()
{
    // A window already on screen is not moved, so it stays where the user dragged it.
    if (!isVisible()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a primary screen, a width of 1920 is assumed.
        const int screenWidth = screen ? screen->geometry().width() : 1920;
        move(placement(screenWidth, frameGeometry().width()));
        show();
        // The frame is known once shown: place the outer window again.
        move(placement(screenWidth, frameGeometry().width()));
    }
    publishVisible(true);
    raise();
    processPendingEvents();
}

void FormPopupMailWindow::definirDe(const QString& de)
{
    etat_.definirDe(de);
    if (state().isAuto())
        callHook();
    showState();
}

void FormPopupMailWindow::definirContenu(const QString& contenu)
{
    etat_.contenu = contenu;
    showState();
}

void FormPopupMailWindow::definirCleMail(const QString& cle) { etat_.cleMail = cle; }

void FormPopupMailWindow::definirCleSoc(const QString& cle) { etat_.cleSoc = cle; }

// Nothing is redrawn, because no widget shows the queue.
void FormPopupMailWindow::ajouterALaFile(const QString& ligne) { etat_.liste.append(ligne); }

void FormPopupMailWindow::definirLegendeFermer(const QString& legende)
{
    etat_.legendeFermer = legende;
    showState();
}

void FormPopupMailWindow::afficherTaches()
{
    etat_.tachesVisibles = true;
    showState();
}

void FormPopupMailWindow::ajouterTache(const QString& ligne)
{
    etat_.taches.append(ligne);
    // Passing taches_ to the constructor adds the item at the end, so the row and the index in
    // etat_.taches stay equal; remplacerTache depends on that. New tasks start selected.
    auto* item = new QListWidgetItem(ligne, taches_);
    item->setSelected(true);
}

void FormPopupMailWindow::remplacerTache(int index, const QString& ligne)
{
    // An unknown index is ignored.
    if (index < 0 || index >= etat_.taches.size())
        return;
    etat_.taches[index] = ligne;
    if (QListWidgetItem* item = taches_->item(index))
        item->setText(ligne);
    // Paints now, without waiting for the event loop, so the new text shows even while the caller
    // is still working.
    repaint();
}

void FormPopupMailWindow::fermer() { close(); }

void FormPopupMailWindow::closeEvent(QCloseEvent* event)
{
    etat_.fermeture();
    publishVisible(false);
    // The next alert makes a new window: this one goes with its queue and keys.
    if (current() == this)
        current() = nullptr;
    QWidget::closeEvent(event);
}

bool FormPopupMailWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The press is handled but not consumed: the base class decides, and the label still receives
    // it.
    if (watched == contenu_ && event->type() == QEvent::MouseButtonPress) {
        etat_.clicContenu();
        showState();
    }
    return QWidget::eventFilter(watched, event);
}

// Redraws everything except the rows of the task list, which ajouterTache and remplacerTache
// update themselves.
void FormPopupMailWindow::showState()
{
    de_->setText(etat_.de());
    contenu_->setText(etat_.contenu);
    taches_->setVisible(etat_.tachesVisibles);
    valider_->setVisible(etat_.boutons.valider);
    annuler_->setVisible(etat_.boutons.annuler);
    repondre_->setVisible(etat_.boutons.repondre);
    detail_->setVisible(etat_.boutons.detail);
    fermer_->setVisible(etat_.boutons.fermer);
    fermer_->setLibelle(etat_.legendeFermer);
}

void FormPopupMailWindow::next(bool (PopupAlerteEtat::*step)())
{
    const QString before = etat_.de();
    // A step that returns true means the window has to close. The return matters, as nothing
    // should be redrawn after that.
    if ((etat_.*step)()) {
        close();
        return;
    }
    // Compares with the header before the step, so the hook runs when the header changed and not
    // on each click.
    if (state().isAuto() && etat_.de() != before)
        callHook();
    showState();
}

void FormPopupMailWindow::reply()
{
    const std::optional<ReponsePopup> r = reponsePourMessage(etat_.cleMail);
    if (!r || !popupActions().ouvrirReponse)
        return;
    // Exceptions stop here because they must not travel through Qt's signal and event code.
    try {
        popupActions().ouvrirReponse(r->emetteur, r->destinataire, r->sujet);
    } catch (...) {
    }
    raise();
}

void FormPopupMailWindow::openCompany()
{
    bool ok = false;
    // An empty key or one beyond 32 bits, such as "3000000000", also leaves ok false.
    const qint32 numSoc = etat_.cleSoc.trimmed().toInt(&ok);
    // A company key that is no number (a message without company) opens nothing.
    if (!ok)
        return;
    // If opening the company throws, the home window is not closed.
    try {
        if (popupActions().ouvrirFicheSociete)
            popupActions().ouvrirFicheSociete(numSoc);
        if (popupActions().fermerAccueil)
            popupActions().fermerAccueil();
    } catch (...) {
    }
}

void installFormPopupMail()
{
    // Registers the function, not a window: the popup is created when somebody first asks for it.
    installSeam(setPopupProvider, []() -> PopupAlerte* { return FormPopupMailWindow::obtain(); });
}

}
