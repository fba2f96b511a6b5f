/*
 * Builds the system menu as a pop-up of labels, one for each entry that menusys lists, and carries
 * out the entry clicked. The constructor lays the labels out and greys them from the user's
 * rights, the settings and what is installed. The event filter turns a left click on a label into
 * cliquer(), which hides the menu, dispatches on the kind of action and closes it.
 * AfficherMenuSysteme() replaces any open menu, and installMenuSysteme() ties it to the navigation
 * bar.
 */
#include "shell/ui/MenuSysteme.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>

#include "database/SharedDatabase.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "shared/FormCVFields.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysConnexion.h"
#include "shared/settings/KeysPoste.h"
#include "shared/Twips.h"
#include "shared/ui/ControlSupport.h"
#include "shell/MenuSystemeEntrees.h"
#include "shell/ShellServices.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "users/Rights.h"
#include "shell/FormAssistImportFields.h"

namespace orv {

namespace {

// Turns null by itself when the menu deletes itself on closing, which a click outside is enough to
// cause.
QPointer<MenuSysteme> g_menu;

QString programmeAide()
{
    return platform::programPath(QStringLiteral("aidelc"));
}

// Whether what the entry does is there at all in this program.
bool actionDisponible(const menusys::Action& a)
{
    // Concerns presence only; rights are judged by menusys::etats(). Kinds not listed count as
    // present, so the help program, for one, is looked for only when its entry is clicked.
    switch (a.sorte) {
    case menusys::Action::PageParametres: return bool(shellServices().afficherParam);
    case menusys::Action::Fenetre: return fenetreEnregistree(a.fenetre);
    case menusys::Action::ImportCV: return fenetreEnregistree(fenetre::AssistImport);
    case menusys::Action::AccesDistant: return !programmeAccesDistant().isEmpty();
    default: return true;
    }
}

void importerCV(int option)
{
    // The import opens in this program when menusys::importDansCetteCopie() agrees, from the kind
    // of drive, the number of candidates listed and the synchronisation mode. Otherwise a second
    // copy of the program is started with the argument "Import". With no service to count the
    // candidates, the number is taken as 0.
    const ProgramState& st = state();
    const bool synchro = readSetting(keys::ModeSynchro);
    const qint64 nb = shellServices().nombreCandidatsListes ? shellServices().nombreCandidatsListes() : 0;
    if (menusys::importDansCetteCopie(platform::isLocalFilesystem(st.Chemin), nb, synchro)) {
        // The takeover of a previous version's base is the assistant's source option 4.
        if (option == 4 && fenetreEnregistree(fenetre::AssistImportReprise))
            ouvrirFenetre(fenetre::AssistImportReprise);
        else
            ouvrirFenetre(fenetre::AssistImport);
        return;
    }
    if (!platform::startSelf({QStringLiteral("Import")}).started)
        AfficherMessage(QStringLiteral("La reprise de CV n'a pas pu être lancée."), 0);
}

}

QString programmeAccesDistant()
{
    const QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle"));
    const QString p = s.value(QStringLiteral("Installation/AccesDistant")).toString().trimmed();
    // A relative path counts as no program: "outils/distant" gives an empty string, which greys
    // the menu entry through actionDisponible().
    return QFileInfo(p).isAbsolute() ? p : QString();
}

MenuSysteme::MenuSysteme(QWidget* parent)
    // A pop-up: Escape and a click anywhere outside it close it, and it never stays over the
    // windows opened after it.
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("MenuSysteme"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(twipsToPixels(300), twipsToPixels(250), twipsToPixels(400), twipsToPixels(250));
    col->setSpacing(2);
    for (const menusys::Entree& e : menusys::entrees()) {
        auto* l = new QLabel(e.legende, this);
        // The entry's number is the key in labels_ for its state, its click and texteMenu().
        l->setObjectName(QStringLiteral("TexteMenu%1").arg(e.numero));
        QFont f = l->font();
        f.setBold(e.entete);
        l->setFont(f);
        // Headers start at the left edge with 6 pixels above them; entries are indented by 270
        // twips, which leaves room for the selection marker.
        l->setContentsMargins(e.entete ? 0 : twipsToPixels(270), e.entete ? 6 : 0, 0, 0);
        l->setCursor(Qt::PointingHandCursor);
        l->setMouseTracking(true);
        l->installEventFilter(this);
        labels_.insert(e.numero, l);
        col->addWidget(l);
    }
    imageSel_ = ui::selectionMarker(this, QStringLiteral("›"), QStringLiteral("ImageSel"));
    // The layout must be settled before the move below, which uses the menu's width().
    adjustSize();
    // At the top of the screen, its right side 200 twips inside the main window's width.
    const Principale* p = principale();
    // With a main window 1280 pixels wide, a menu of 300 and 13 pixels for the 200 twips, the left
    // side falls at 967. Without a main window the screen's width is used, then 1024.
    const int largeur = p ? p->width() : (screen() ? screen()->availableGeometry().width() : 1024);
    move(largeur - width() - twipsToPixels(200), 0);
    etatsInitiaux();
}

// Worked out once for each menu; since every opening makes a new one, changed rights or settings
// show at the next opening. Rights and database access are passed as functions, so etats() can ask
// only for what it needs.
void MenuSysteme::etatsInitiaux()
{
    const ProgramState& st = state();
    menusys::Contexte c;
    c.aDroit = [](int n) { return ADroit(n); };
    c.ecranCandidatsVisible = st.fieldOn(fields::FormCV::Visible);
    c.modeRapide = readSetting(keys::ModeRapide);
    c.baseAccessible = [] { return BaseAccessible(); };
    c.modeSynchro = readSetting(keys::ModeSynchro);
    const QMap<int, bool> etats = menusys::etats(c);
    // A label is enabled only if both its state and its action allow it. Numbers missing from
    // etats count as allowed, leaving the action to decide.
    for (auto it = labels_.cbegin(); it != labels_.cend(); ++it)
        it.value()->setEnabled(etats.value(it.key(), true) && actionDisponible(menusys::action(it.key())));
}

void MenuSysteme::cliquer(int numero)
{
    QLabel* l = labels_.value(numero);
    // An event filter sees clicks on disabled labels too, so greyed entries are refused here, as
    // are numbers with no label.
    if (!l || !l->isEnabled())
        return;
    // Only hidden at this point: closing would schedule the deletion, and the action may run long
    // or show messages. Hiding also takes the pop-up away from in front of what the action opens.
    hide();
    const menusys::Action a = menusys::action(numero);
    switch (a.sorte) {
    case menusys::Action::PageParametres:
        if (shellServices().afficherParam)
            shellServices().afficherParam(a.page);
        break;
    case menusys::Action::Fenetre: ouvrirFenetre(a.fenetre); break;
    case menusys::Action::ImportCV: importerCV(a.option); break;
    case menusys::Action::GestionModeles: OuvrirGestionModeles(); break;
    case menusys::Action::AccesDistant:
        // Right 12 is asked for again at the click; without it nothing is started and no message
        // is shown, but the menu still closes.
        if (!ADroit(12))
            break;
        if (EstMySQL())
            AfficherMessage(QStringLiteral("Cette fonctionnalité n'est pas disponible en MySQL"), 0);
        else if (!platform::startProgram(programmeAccesDistant(), {}).started)
            AfficherMessage(QStringLiteral("Le programme d'accès distant n'a pas pu être lancé."), 0);
        break;
    case menusys::Action::Aide: {
        const QFileInfo aide(programmeAide());
        // Checked before launching, so a missing or non-executable help file gives a message that
        // tells the user what to do.
        if (!aide.isFile() || !aide.isExecutable())
            AfficherMessage(QStringLiteral("Impossible de lancer l'aide. Exécuter à nouveau le fichier d'installation de Lumacontact"), 0);
        else
            platform::startProgram(aide.absoluteFilePath(), {});
        break;
    }
    case menusys::Action::Rien: break;
    }
    close();
    if (Principale* p = principale())
        p->lower();
}

bool MenuSysteme::eventFilter(QObject* o, QEvent* e)
{
    auto* l = qobject_cast<QLabel*>(o);
    // Finds the number from the label by a reverse search of labels_; -1 means another object,
    // whose events just pass through.
    if (l && labels_.key(l, -1) >= 0) {
        const int numero = labels_.key(l);
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            cliquer(numero);
            // The click is used up: cliquer() may already have closed the menu, so the label has
            // nothing more to do with it.
            return true;
        }
        // Bold marks a header, which does not take the marker. For an entry the marker lands 120
        // twips in, inside the 270 left free before the text.
        if (e->type() == QEvent::Enter && !l->font().bold()) {
            imageSel_->move(l->x() + twipsToPixels(120), l->y());
            imageSel_->show();
        }
    }
    return QWidget::eventFilter(o, e);
}

void MenuSysteme::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(232, 240, 252));
    p.setPen(QColor(80, 120, 190));
    // A one-pixel outline extends one pixel past the rectangle's width and height, so both are
    // reduced by one to keep the right and bottom edges visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

MenuSysteme* AfficherMenuSysteme()
{
    // The former menu is closed first, so two never show together, and the new one has freshly
    // computed states.
    if (g_menu)
        g_menu->close();
    auto* m = new MenuSysteme(principale());
    g_menu = m;
    m->show();
    m->raise();
    return m;
}

MenuSysteme* menuSysteme()
{
    return g_menu.data();
}

void installMenuSysteme()
{
    EcranPrincipal e;
    // The zone offered to screens is ignored, because this one is a pop-up placed on the screen
    // and not docked in the main window.
    e.amenerDevant = [](QWidget*) { AfficherMenuSysteme(); };
    e.decharger = [] {
        if (g_menu)
            g_menu->close();
    };
    enregistrerEcran(6, std::move(e));
}

}
