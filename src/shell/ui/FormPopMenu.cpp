/*
 * Shows a small frameless window under an icon of the navigation bar, holding one of six panels
 * numbered 0 to 5. The constructor builds all six frames, with the registered entries and the
 * input boxes; setNumMenu then picks one, places and sizes the window and fades it in. Panels 0, 1
 * and 5 open at a reduced height under a "plus" bar, and deployer gives them their full height. A
 * click on an entry goes through eventFilter to cliquer, which hides the window and runs the
 * action, while typed text is handed to the shell services before the window is unloaded. A single
 * window exists at a time, held by g_panneau.
 */
#include "shell/ui/FormPopMenu.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QThread>

#include "database/SharedDatabase.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/Twips.h"
#include "shared/Yield.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/ControlSupport.h"
#include "shared/ui/WindowHelpers.h"
#include "shell/PanneauxNavigation.h"
#include "shell/ShellServices.h"
#include "shell/ui/FormVide.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"

namespace orv {

namespace {

// Does not own the panel. It turns null by itself when the window is deleted on closing or with
// the main window, and obtenir then makes a new one.
QPointer<FormPopMenu> g_panneau;

// Design of a panel: entries from 300 twips down, 270 twips apart (the frames sit 150 twips
// up in the window, so the first entry shows 150 twips below its top).
constexpr double kHautEntrees = 300;
// An entry is 255 twips high, which leaves 15 between two of them.
constexpr double kPas = 270;
constexpr double kLargeur = 4300;

// Gives -1 when the field holds no number. As -1 is not 0, cliquer then treats the situation as
// being outside the company screen.
int ecranDevant()
{
    bool ok = false;
    const int n = state().fieldText(fields::Principale::EcranEnCours).toInt(&ok);
    return ok ? n : -1;
}

QLabel* etiquettePanneau(QWidget* parent, const QString& texte, bool gras)
{
    auto* l = new QLabel(texte, parent);
    QFont f = l->font();
    f.setBold(gras);
    l->setFont(f);
    l->setStyleSheet(gras ? QStringLiteral("QLabel { color: rgb(30, 60, 110); }")
                          : QStringLiteral("QLabel { color: rgb(40, 40, 40); } QLabel:disabled { color: rgb(165, 165, 165); }"));
    return l;
}

}

FormPopMenu::FormPopMenu(QWidget* principale)
    : QWidget(principale, Qt::Tool | Qt::FramelessWindowHint), principale_(principale)
{
    setObjectName(QStringLiteral("FormPopMenu"));
    setAttribute(Qt::WA_DeleteOnClose);

    // The entries are those registered when the panel is made.
    enregistrerEntreesPanneauxShell();
    // The value returned is the height just below the last entry. The caption sits 80 lower and is
    // 255 high, so it ends at 335 and the input box can start at 350. With three entries: 300 + 3
    // x 270 = 1110, caption from 1190 to 1445, box at 1460.
    const double bas0 = nouveauCadre(0, QStringLiteral(" Intégration rapide par copier/coller"));
    const double bas1 = nouveauCadre(1, QStringLiteral(" Saisie rapide évènement/action"));
    for (int n : {2, 3, 4, 5})
        nouveauCadre(n, QString());

    // Panel 0: a pasted contact.
    {
        QFrame* f = frames_[0];
        const double y = bas0 + 350;
        text1_ = new QPlainTextEdit(f);
        text1_->setObjectName(QStringLiteral("Text1"));
        text1_->setTabChangesFocus(true);
        text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ui::placeTwips(text1_, 350, y, kLargeur - 700, 315);
        text1_->installEventFilter(this);
        connect(text1_, &QPlainTextEdit::textChanged, this, [this] {
            // The eighth character enlarges the box from 315 to 1035 twips. The height test makes
            // this happen once, and deleting text does not shrink it again. Nothing here is in a
            // layout, so the button and the frame have to be moved and resized by hand after the
            // box.
            if (text1_->toPlainText().size() > 7 && ui::heightTwips(text1_) < 1000) {
                ui::placeTwips(text1_, 350, pixelsToTwips(text1_->y()), kLargeur - 700, 1035);
                text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
                bouton1_->move(bouton1_->x(), text1_->geometry().bottom() + twipsToPixels(60));
                frames_[0]->resize(frames_[0]->width(), bouton1_->geometry().bottom() + twipsToPixels(200));
                // The window follows the taller frame only when the panel is already unfolded;
                // while the bar shows, it keeps its reduced height.
                if (numMenu_ == 0 && !plus_[0]->isVisible())
                    deployer(0);
            }
        });
        bouton1_ = new BoutonOrv(QStringLiteral("Intégrer"), f);
        bouton1_->setObjectName(QStringLiteral("BoutonOrv1"));
        bouton1_->resize(twipsToPixels(1300), bouton1_->sizeHint().height());
        bouton1_->move(twipsToPixels(kLargeur - 350 - 1300), text1_->geometry().bottom() + twipsToPixels(60));
        connect(bouton1_, &BoutonOrv::Click, this, [this] { saisieContact(); });
        f->resize(twipsToPixels(kLargeur), bouton1_->geometry().bottom() + twipsToPixels(200));
    }
    // Panel 1: a one-line event.
    {
        QFrame* f = frames_[1];
        const double y = bas1 + 350;
        text2_ = new QLineEdit(f);
        text2_->setObjectName(QStringLiteral("Text2"));
        ui::placeTwips(text2_, 350, y, kLargeur - 700, 315);
        connect(text2_, &QLineEdit::returnPressed, this, [this] { saisieEvenement(); });
        f->resize(twipsToPixels(kLargeur), text2_->geometry().bottom() + twipsToPixels(200));
    }
    // Panel 3: the company on the web.
    {
        QFrame* f = frames_[3];
        ui::placeTwips(etiquettePanneau(f, QStringLiteral("Recherche de la société"), true), 300, kHautEntrees, 3600, 255);
        recherche_ = new QLineEdit(f);
        recherche_->setObjectName(QStringLiteral("Recherche"));
        ui::placeTwips(recherche_, 350, kHautEntrees + 300, 3700, 315);
        ui::placeTwips(etiquettePanneau(f, QStringLiteral("Dans le site"), true), 300, kHautEntrees + 750, 3600, 255);
        sites_ = new QListWidget(f);
        sites_->setObjectName(QStringLiteral("ListeSites"));
        ui::placeTwips(sites_, 350, kHautEntrees + 1050, 3700, 900);
        sites_->setEnabled(false);
        // Two characters leave the list disabled, three enable it; remplirSites applies the same
        // limit.
        connect(recherche_, &QLineEdit::textChanged, this,
                [this](const QString& t) { sites_->setEnabled(t.size() > 2); });
        connect(sites_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { ouvrirSite(it); });
        f->resize(twipsToPixels(4400), sites_->geometry().bottom() + twipsToPixels(200));
    }
    // The "more" pictures of the panels that open at a reduced height.
    const int panneauxPlus[3] = {0, 1, 5};
    const QString nomsPlus[3] = {QStringLiteral("Image2"), QStringLiteral("Image3"), QStringLiteral("Image4")};
    for (int k = 0; k < 3; ++k) {
        const int n = panneauxPlus[k];
        auto* p = new QLabel(QStringLiteral("▼  plus…"), frames_[n]);
        p->setObjectName(nomsPlus[k]);
        p->setAlignment(Qt::AlignCenter);
        p->setAutoFillBackground(true);
        p->setStyleSheet(QStringLiteral("background: rgb(232, 240, 252); color: rgb(64, 128, 255); font-weight: bold;"));
        p->setMouseTracking(true);
        p->installEventFilter(this);
        // The bar fills the bottom of the reduced panel from the top of the first control that
        // would not show whole above a bar of its usual height: no entry is ever half covered.
        // The frame sits 150 twips up in the window.
        const double reduite = n == 0 ? 1600 : 1700;
        // The bottom of the window in frame coordinates: with the frame 150 twips up, a window of
        // 1600 ends at 1750 in the frame, and the bar would normally start at 1450. The reduced
        // heights are the same as in setNumMenu; if they differed, the bar would not end at the
        // edge of the window.
        const int bas = twipsToPixels(reduite) - twipsToPixels(-150);
        int haut = bas - twipsToPixels(300);
        // Raising the bar may cut another control, so the search is repeated until none is
        // crossed; haut only goes down, so it ends. In panel 0 an entry from 1380 to 1635 twips
        // pulls the top from 1450 to 1380, and the entry before it ends at 1365 and stays whole.
        for (bool recule = true; recule;) {
            recule = false;
            for (QWidget* w : frames_[n]->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w != p && w != sel_[n] && w->y() < haut && w->geometry().bottom() >= haut) {
                    haut = w->y();
                    recule = true;
                }
        }
        p->setGeometry(0, haut, twipsToPixels(kLargeur), bas - haut);
        plus_[k] = p;
    }
    for (QFrame* f : frames_)
        f->hide();
}

FormPopMenu::~FormPopMenu() = default;

// Makes frame n with its selection marker, its registered entries and, for a panel with an input,
// the caption. The frame height set here is provisional for panels 0, 1 and 3, where the
// constructor enlarges the frame once the other controls are placed.
double FormPopMenu::nouveauCadre(int n, const QString& legendeSaisie)
{
    auto* f = new QFrame(this);
    f->setObjectName(QStringLiteral("FrameMenu%1").arg(n));
    frames_[n] = f;
    QLabel* sel = ui::selectionMarker(f, QStringLiteral("›"), QStringLiteral("ImageSel%1").arg(n));
    sel_[n] = sel;
    double y = kHautEntrees;
    const QList<panneaux::EntreePanneau> liste = panneaux::panneauAEntrees(n) ? panneaux::entreesPanneau(n)
                                                                              : QList<panneaux::EntreePanneau>();
    for (const panneaux::EntreePanneau& e : liste) {
        const int i = e.numero;
        // entrees_ and menus_ serve all panels together, so an entry number must be unique across
        // them: a second insert under the same number would replace the first.
        entrees_.insert(i, e);
        QLabel* l = etiquettePanneau(f, e.legende, false);
        l->setObjectName(QStringLiteral("Menu%1").arg(i));
        l->setCursor(Qt::PointingHandCursor);
        l->setMouseTracking(true);
        l->installEventFilter(this);
        ui::placeTwips(l, 450, y, kLargeur - 500, 255);
        menus_.insert(i, l);
        y += kPas;
    }
    if (!legendeSaisie.isEmpty()) {
        QLabel* l = etiquettePanneau(f, legendeSaisie, true);
        ui::placeTwips(l, 300, y + 80, kLargeur - 300, 255);
    }
    f->resize(twipsToPixels(kLargeur), twipsToPixels(y + 200));
    return kHautEntrees + liste.size() * kPas;
}

QLabel* FormPopMenu::plus(int panneau) const
{
    switch (panneau) {
    case 0: return plus_[0];
    case 1: return plus_[1];
    case 5: return plus_[2];
    default: return nullptr;
    }
}

FormPopMenu* FormPopMenu::instance()
{
    return g_panneau.data();
}

FormPopMenu* FormPopMenu::obtenir()
{
    // The main window becomes the parent and so deletes the panel with itself.
    if (!g_panneau)
        g_panneau = new FormPopMenu(principale());
    return g_panneau.data();
}

void FormPopMenu::decharger()
{
    if (FormPopMenu* p = g_panneau.data()) {
        // Cleared before the close, because a window deleted on closing lives on until the event
        // loop gets to it. obtenir can make a new panel meanwhile, and a fade still running in
        // setNumMenu sees the change and stops.
        g_panneau = nullptr;
        p->close();
    }
}

bool FormPopMenu::disponible(int i) const
{
    auto it = entrees_.constFind(i);
    return it != entrees_.constEnd() && entreePanneauDisponible(it.value());
}

void FormPopMenu::setNumMenu(int n)
{
    // Stored even when out of range: -1 means no panel is open, and a fade in progress for another
    // number stops at its next step.
    numMenu_ = n;
    if (n < 0 || n > 5)
        return;
    montrerPlus();
    // Under icon n, just below the navigation bar.
    QPoint o(0, 0);
    // The window is placed in screen coordinates, 200 twips right of the icon and 1500 - 450 =
    // 1050 below the top of the main window. Without the icon it goes to the left edge at the same
    // height, and without a main window to the screen origin.
    if (Principale* p = principale(); p && p->icone(n)) {
        const QPoint icone = p->icone(n)->mapToGlobal(QPoint(0, 0));
        o = QPoint(icone.x() + twipsToPixels(200), p->geometry().top() + twipsToPixels(1500 - 450));
    } else if (principale_) {
        o = principale_->geometry().topLeft() + QPoint(0, twipsToPixels(1050));
    }
    move(o);
    for (int k = 0; k < 6; ++k) {
        QFrame* f = frames_[k];
        f->move(twipsToPixels(-15), twipsToPixels(-150));
        f->setVisible(k == n);
    }
    // Availability depends on the state of the program, so it is asked again at each opening.
    for (auto it = menus_.cbegin(); it != menus_.cend(); ++it)
        it.value()->setEnabled(disponible(it.key()));
    sel_[n]->hide();

    if (n == 3) {
        // The site list can change the height of frame 3, so it must be filled before that height
        // is read below.
        recherche_->setText(state().fieldText(fields::FormProspect::RaisonSociale));
        remplirSites();
    }
    QFrame* f = frames_[n];
    // The 150 twips hidden above the window are taken off and 45 added at the bottom: a frame of
    // 2000 gives a window of 1895. Panels with a bar are capped, and keep their own height when it
    // is smaller.
    int hauteur = f->height() - twipsToPixels(150) + twipsToPixels(45);
    if (n == 0 || n == 1 || n == 5)
        hauteur = qMin(hauteur, twipsToPixels(n == 0 ? 1600 : 1700));
    else if (QLabel* p = plus(n))
        p->hide();
    resize(f->width() + twipsToPixels(200 - 15), hauteur);

    // Fade-in.
    raise();
    // Made nearly transparent before the first show, so the panel does not flash at full strength.
    // Thirteen steps of 20 ms follow, about a quarter of a second.
    FixerOpacite(this, 1);
    for (int o = 1; o <= 241; o += 20) {
        processPendingEvents();
        // The events just processed may have unloaded this panel or opened another. g_panneau is
        // compared first because numMenu_ must not be read once the object is gone.
        if (g_panneau != this || numMenu_ != n)
            return;
        QThread::msleep(20);
        FixerOpacite(this, o);
        show();
    }
    FixerOpacite(this, 255);
    activateWindow();
    setFocus();
}

void FormPopMenu::deployer(int panneau)
{
    if (QLabel* p = plus(panneau))
        p->hide();
    // The same height as in setNumMenu, without the cap. A panel that is not the current one loses
    // its bar but leaves the window size alone.
    if (numMenu_ == panneau)
        resize(width(), frames_[panneau]->height() - twipsToPixels(150) + twipsToPixels(45));
}

void FormPopMenu::montrerPlus()
{
    for (QLabel* p : plus_)
        p->show();
}

void FormPopMenu::remplirSites()
{
    sites_->clear();
    Database db = OuvrirBase();
    QList<panneaux::SiteRecherche> sites;
    // When the base does not open, the reading fails or there are no sites, the list stays empty
    // and keeps its previous size.
    if (!db || !panneaux::sitesRecherche(db, sites) || sites.isEmpty()) {
        sites_->setEnabled(recherche_->text().size() > 2);
        return;
    }
    for (const panneaux::SiteRecherche& s : std::as_const(sites)) {
        // Only the title shows; the whole line is kept with it.
        auto* it = new QListWidgetItem(s.titre.toUpper(), sites_);
        it->setData(Qt::UserRole, panneaux::ligneSite(s));
    }
    // 185 twips a line, with room for one line more and a margin: five sites give 185 x 6 + 185 =
    // 1295. The frame then grows to fit.
    const double liste = 185.0 * (sites.size() + 1) + 185;
    ui::placeTwips(sites_, 350, kHautEntrees + 1050, 3700, liste);
    frames_[3]->resize(frames_[3]->width(), sites_->geometry().bottom() + twipsToPixels(200));
    sites_->setEnabled(recherche_->text().size() > 2);
}

void FormPopMenu::ouvrirSite(QListWidgetItem* item)
{
    if (!item || !shellServices().ouvrirPageWeb)
        return;
    // The address is built from the line kept with the item and from the search text as it stands
    // at the click, which the user may have changed since the panel opened.
    const QString modele = panneaux::modeleDeLigne(item->data(Qt::UserRole).toString());
    shellServices().ouvrirPageWeb(panneaux::adresseRecherche(modele, recherche_->text()));
}

void FormPopMenu::saisieContact()
{
    // Taken before the service runs, and passed on even when empty. decharger goes through
    // g_panneau, so it has nothing to do if the panel was already closed during the call.
    const QString texte = text1_->toPlainText();
    if (shellServices().saisieRapideSociete)
        shellServices().saisieRapideSociete(texte);
    decharger();
}

void FormPopMenu::saisieEvenement()
{
    const QString texte = text2_->text();
    if (shellServices().saisieRapideEvenement)
        shellServices().saisieRapideEvenement(texte);
    decharger();
}

void FormPopMenu::cliquer(int i)
{
    QLabel* l = menus_.value(i);
    if (!l || !l->isEnabled())
        return;
    // The action may unload this panel, so the members are touched afterwards only if moi still
    // points to it.
    QPointer<FormPopMenu> moi(this);
    hide();
    const unsigned conditions = entrees_.value(i).conditions;
    // Couvrir asks for the cover in every case, CouvrirHorsEcranSocietes only when the screen in
    // front is not number 0. The cover goes up before the action and leaves the heights of the
    // navigation bar and the footer free.
    const bool couverture = (conditions & panneaux::Couvrir)
                            || ((conditions & panneaux::CouvrirHorsEcranSocietes) && ecranDevant() != 0);
    Principale* p = principale();
    if (couverture && p)
        chargerFormVide(p, p->barre()->height(), p->basDePage()->height());
    agirEntreePanneau(entrees_.value(i));
    // Lets pending drawing happen while the cover is still up; removing it first would show the
    // screens changing underneath.
    processPendingEvents();
    dechargerFormVide();
    if (moi) {
        numMenu_ = -1;
        montrerPlus();
    }
}

bool FormPopMenu::eventFilter(QObject* o, QEvent* e)
{
    if (o == text1_ && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Enter submits the contact and is consumed, so no line break is added; Shift+Enter is
        // left to the box and starts a new line.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ShiftModifier)) {
            saisieContact();
            return true;
        }
        return false;
    }
    for (int k = 0; k < 3; ++k)
        if (o == plus_[k] && (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove)) {
            deployer(k == 2 ? 5 : k);
            return false;
        }
    auto* l = qobject_cast<QLabel*>(o);
    // The entry number is found from its label. The other watched objects give -1 and go on to the
    // base class.
    const int i = l ? menus_.key(l, -1) : -1;
    if (i >= 0) {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            cliquer(i);
            // Returns without touching a member, since cliquer may have led to the end of this
            // panel.
            return true;
        }
        if (e->type() == QEvent::Enter && numMenu_ >= 0 && numMenu_ <= 5) {
            QLabel* sel = sel_[numMenu_];
            // Entries start at x = 450 twips, which puts the marker at 200, slightly above the top
            // of the label.
            sel->move(l->x() - twipsToPixels(250), l->y() - twipsToPixels(30));
            sel->show();
        }
    }
    return QWidget::eventFilter(o, e);
}

void FormPopMenu::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(246, 249, 255));
    p.setPen(QColor(120, 150, 200));
    // Drawn one pixel smaller because a one-pixel outline extends past the rectangle on the right
    // and at the bottom, where it would be clipped.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}
