/*
 * Builds and runs the side panel with its month grid, the action frames of the shown day and the
 * tasks without a date. The data is held in panneau_ and the widgets only mirror it: a handler
 * changes panneau_, then afficher, afficherGrille or afficherCadres copies the result onto the
 * labels. The labels have no click signal, so their mouse events come through eventFilter, which
 * sends each to its action. When the day changes, glisser moves the old frames out, the data is
 * reloaded while they are away, and the new ones slide in from the other side.
 */
#include "agenda/ui/FormListeActions.h"
#include "agenda/ui/AgendaWindows.h"

#include <QCloseEvent>

#include "agenda/CalendarHooks.h"

#include "agenda/AgendaHooks.h"
#include "agenda/ui/FormAction.h"
#include "database/CsvQuery.h"
#include "events/EventStore.h"
#include "events/EventText.h"
#include "events/EventViews.h"
#include "events/FormActionFields.h"
#include "shared/CompanyScreen.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/ReportHooks.h"
#include "shared/Seams.h"
#include "shared/Twips.h"
#include "shared/ui/WindowHelpers.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "users/Rights.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>

namespace orv::agenda {

namespace {

// Kept apart because setting a style sheet replaces the former one: dateDansLaLargeur must repeat
// this base each time it adds a font size.
const QString kStyleDateLongue = QStringLiteral("font-weight: bold; color: rgb(51,85,170);");

// The shown day's caption takes a smaller font when the panel is too narrow for it
// ("Le vendredi 18 décembre 2026" on a 1366-pixel screen) rather than losing its end.
void dateDansLaLargeur(QLabel* l)
{
    // Measured in bold because the style sheet shows the caption in bold; an ordinary font would
    // measure too narrow.
    QFont f = l->font();
    f.setBold(true);
    qreal taille = QApplication::font().pointSizeF();
    // Each call starts again from the application's font size, so a shorter date can grow back.
    // From 9 pt it tries 9, 8.5 and so on down to 6.5; if none fits, the loop leaves 6, which is
    // used without being measured.
    for (; taille > 6.0; taille -= 0.5) {
        f.setPointSizeF(taille);
        if (QFontMetrics(f).horizontalAdvance(l->text()) <= l->width())
            break;
    }
    l->setStyleSheet(kStyleDateLongue + QStringLiteral(" font-size: %1pt;").arg(taille));
}

// `texte` as it shows in at most `lignes` lines of `largeur` pixels: the last line ends with
// "…" when the rest does not fit, rather than a line cut in its height at the frame's edge.
QString texteEnLignes(const QString& texte, const QFont& police, int largeur, int lignes)
{
    // QTextLayout breaks a line on the line separator character, not on "\n". The second
    // replacement is one character for one, and the layout is built on the same string, so the
    // positions it returns can be used directly in t.
    QString t = texte;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout mise(t, police);
    QTextOption o;
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    mise.setTextOption(o);
    const QFontMetrics fm(police);
    QStringList vues;
    mise.beginLayout();
    for (int n = 0; n < lignes; ++n) {
        QTextLine l = mise.createLine();
        if (!l.isValid())
            break;
        // The line holds its text only once it has a width, so this must come before textStart and
        // textLength are used.
        l.setLineWidth(largeur);
        QString ligne = t.mid(l.textStart(), l.textLength());
        // The last allowed line takes all the text that is left, with its line breaks turned into
        // spaces, and elidedText cuts it to the width. With two lines allowed, "a", "b" and "c" on
        // separate lines come out as "a" and "b c"; the "…" appears only if "b c" is too wide.
        if (n == lignes - 1 && l.textStart() + l.textLength() < t.size()) {
            QString reste = t.mid(l.textStart());
            reste.replace(QChar::LineSeparator, QLatin1Char(' '));
            vues << fm.elidedText(reste.trimmed(), Qt::ElideRight, largeur);
            break;
        }
        ligne.remove(QChar::LineSeparator);
        vues << ligne.trimmed();
    }
    mise.endLayout();
    return vues.join(QLatin1Char('\n'));
}

// A caption that must stay on one line takes a smaller font rather than losing its end.
void tenirSurUneLigne(QLabel* l)
{
    // Same descent in size as for the date, but put on the label's font, not in a style sheet.
    // When no size fits, the last one tried stays, 6.5 pt when starting from 9.
    QFont f = l->font();
    for (qreal taille = QApplication::font().pointSizeF(); taille > 6.0; taille -= 0.5) {
        f.setPointSizeF(taille);
        if (QFontMetrics(f).horizontalAdvance(l->text()) <= l->width())
            break;
    }
    l->setFont(f);
}

QPointer<FormListeActions>& instanceListe()
{
    static QPointer<FormListeActions> p;
    return p;
}

// One setting for all panels. When true, glisser skips its timer and runs what follows before it
// returns.
bool& glissementInstantane()
{
    static bool v = false;
    return v;
}

int px(int twips) { return twipsToPixels(twips); }

// The rule names the frames by their object name, ActionC, so the labels inside them do not take
// the border and background too.
const QString kStyleCadre = QStringLiteral(
    "QWidget#ActionC { background: white; border: 1px solid rgb(72,113,162); border-radius: 4px; }");

}  // namespace

FormListeActions* formListeActions() { return instanceListe(); }

// A panel that is already open is only shown and raised, with its data left as it is. Otherwise a
// new one is made inside the ZoneEcrans widget, looked for among the top-level windows and their
// descendants; when there is none, the panel becomes a window of its own.
FormListeActions* ouvrirFormListeActions()
{
    if (FormListeActions* p = instanceListe()) {
        p->show();
        p->raise();
        return p;
    }
    QWidget* zone = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == u"ZoneEcrans")
            zone = w;
        else if (auto* z = w->findChild<QWidget*>(QStringLiteral("ZoneEcrans")))
            zone = z;
    }
    auto* p = new FormListeActions(zone);
    instanceListe() = p;
    p->show();
    p->raise();
    return p;
}

void FormListeActions::setGlissementInstantane(bool instantane) { glissementInstantane() = instantane; }

// The widgets come first, since the display methods write to them without testing for null; then
// the data is loaded, and only then is it placed and shown.
FormListeActions::FormListeActions(QWidget* zone) : QWidget(zone, zone ? Qt::Widget : Qt::Window)
{
    setObjectName(QStringLiteral("FormListeActions"));
    setWindowTitle(QStringLiteral("Liste des actions"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(236, 241, 248));
    setPalette(pal);
    setStyleSheet(kStyleCadre);
    // The width is fixed here and handed to each construire method that places widgets from the
    // right edge. placer keeps it and changes only the position and the height.
    const int largeur = px(2655) + 24;
    resize(largeur, 720);

    construireCommandes(largeur);
    construireMois(largeur);
    construireCadres(largeur);
    construireTaches(largeur);
    construireBalayage();
    construireMenu();
    construireMenuImprimer();

    installSeam(agendaHooks().actualiserListePanneau, [this] { ActualiserListe(); });
    TraduireFormulaire(this);
    panneau_.charger();
    placer();
    afficher();
}

// The close, day detail, new event and print commands of the title row.
void FormListeActions::construireCommandes(int largeur)
{
    // This label and the next two have no member: eventFilter knows them by the object names
    // Fermer, Reduire and Image2, so a name changed here must change there too.
    auto* fermer = new QLabel(QStringLiteral("✕"), this);
    fermer->setObjectName(QStringLiteral("Fermer"));
    fermer->setToolTip(QStringLiteral("Fermer"));
    fermer->setGeometry(largeur - 22, 2, 18, 18);
    auto* reduire = new QLabel(QStringLiteral("▭"), this);
    reduire->setObjectName(QStringLiteral("Reduire"));
    reduire->setToolTip(QStringLiteral("Détail journée"));
    reduire->setGeometry(largeur - 42, 2, 18, 18);
    auto* nouvelle = new QLabel(QStringLiteral("+"), this);
    nouvelle->setObjectName(QStringLiteral("Image2"));
    nouvelle->setToolTip(QStringLiteral("Nouvel évènement"));
    nouvelle->setGeometry(4, 2, 18, 18);
    imprimer_ = new QLabel(QStringLiteral("Imprimer"), this);
    imprimer_->setObjectName(QStringLiteral("Imprimer"));
    imprimer_->setToolTip(QStringLiteral("Imprimer les actions"));
    imprimer_->setGeometry(26, 2, 70, 18);
    imprimer_->setStyleSheet(QStringLiteral("color: rgb(51,85,170); text-decoration: underline;"));
    imprimer_->setCursor(Qt::PointingHandCursor);
    for (QLabel* l : {fermer, reduire, nouvelle, imprimer_})
        l->installEventFilter(this);
}

// The long date and the month under it, a day a cell.
void FormListeActions::construireMois(int largeur)
{
    dateLongue_ = new QLabel(this);
    dateLongue_->setGeometry(6, 22, largeur - 12, 20);
    dateLongue_->setStyleSheet(kStyleDateLongue);
    moisPrecedent_ = new QLabel(QStringLiteral("◀"), this);
    moisPrecedent_->setGeometry(6, 46, 18, 18);
    moisSuivant_ = new QLabel(QStringLiteral("▶"), this);
    moisSuivant_->setGeometry(largeur - 24, 46, 18, 18);
    titreMois_ = new QLabel(this);
    titreMois_->setGeometry(26, 46, largeur - 52, 18);
    titreMois_->setAlignment(Qt::AlignCenter);
    // Whole pixels: a width of 201 gives columns of 27, each cell 26 wide with a pixel between.
    // Any remainder of the division stays blank on the right.
    const int pas = (largeur - 12) / 7;
    // The week header " L  M  M  J   V   S   D", one letter over each column.
    for (int k = 0; k < 7; ++k) {
        auto* lettre = new QLabel(QString(QStringLiteral("LMMJVSD")[k]), this);
        lettre->setGeometry(6 + k * pas, 64, pas - 1, 16);
        lettre->setAlignment(Qt::AlignCenter);
    }
    // Six weeks of seven days. Cell 16 is in column 2 of row 2, at y = 80 + 28 = 108. The same
    // index picks the cell's data in panneau_.grille and its date in dateCellule.
    for (int i = 0; i < 42; ++i) {
        auto* j = new QLabel(this);
        j->setGeometry(6 + (i % 7) * pas, 80 + (i / 7) * 14, pas - 1, 14);
        j->setAlignment(Qt::AlignCenter);
        j->installEventFilter(this);
        jours_[size_t(i)] = j;
    }
    moisPrecedent_->installEventFilter(this);
    moisSuivant_->installEventFilter(this);
}

// The day's action frames under their scroll arrow, and the count of those that do not fit.
void FormListeActions::construireCadres(int largeur)
{
    upListe_ = new QLabel(QStringLiteral("▲"), this);
    upListe_->setObjectName(QStringLiteral("UpListe"));
    upListe_->setGeometry(px(2520), px(2520), 14, 14);
    upListe_->setStyleSheet(QStringLiteral("color: rgb(72,113,162);"));
    upListe_->installEventFilter(this);

    label2_ = new QLabel(QStringLiteral("Pas d'action programmée ce jour"), this);
    label2_->setGeometry(6, px(2820), largeur - 12, 34);
    label2_->setWordWrap(true);
    label2_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Index i ties together the frame, its three labels and its entry in panneau_.liste.cadres.
    // The frames are made once and stay hidden until afficherCadres finds an action for them.
    for (int i = 0; i < kNbCadres; ++i) {
        auto* c = new QWidget(this);
        c->setObjectName(QStringLiteral("ActionC"));
        c->setAttribute(Qt::WA_StyledBackground);
        // The frames take the panel's width.
        c->setGeometry(0, px(topCadre(i)), largeur - 4, px(1035));
        // The time the action is planned at, before its title.
        auto* h = new QLabel(c);
        h->setGeometry(6, 2, 40, 18);
        // Plain text, because a label left to guess could read typed text with tags in it as rich
        // text.
        h->setTextFormat(Qt::PlainText);
        h->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(51,85,170);"));
        heures_[size_t(i)] = h;
        auto* t = new QLabel(c);
        t->setGeometry(6, 2, c->width() - 12, 18);
        t->setTextFormat(Qt::PlainText);
        // A long title takes a second line rather than losing its end on a narrow screen.
        t->setWordWrap(true);
        t->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        t->setStyleSheet(QStringLiteral("font-weight: bold;"));
        auto* x = new QLabel(c);
        x->setGeometry(6, 20, c->width() - 12, c->height() - 22);
        x->setTextFormat(Qt::PlainText);
        x->setWordWrap(true);
        x->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        // Only the title and the text are watched; the time and the frame's own surface do not
        // react to the mouse.
        for (QLabel* l : {t, x}) {
            // Without tracking, a label gets mouse moves only while a button is held down.
            l->setMouseTracking(true);
            l->installEventFilter(this);
        }
        cadres_[size_t(i)] = c;
        titres_[size_t(i)] = t;
        textes_[size_t(i)] = x;
        c->hide();
    }
    actionsRestantes_ = new QLabel(this);
    actionsRestantes_->setGeometry(6, px(8160), largeur - 12, 18);
    actionsRestantes_->setStyleSheet(QStringLiteral("color: rgb(51,85,170); text-decoration: underline;"));
    actionsRestantes_->installEventFilter(this);
    actionsRestantes_->hide();
}

// The tasks without a date.
void FormListeActions::construireTaches(int largeur)
{
    cadreTaches_ = new QWidget(this);
    // A first place only: afficherCadres sets the final position and height from panneau_ and the
    // room left.
    cadreTaches_->setGeometry(0, px(12540), largeur, 120);
    auto* label6 = new QLabel(QStringLiteral("Liste des tâches"), cadreTaches_);
    label6->setObjectName(QStringLiteral("Label6"));
    label6->setGeometry(6, 0, largeur - 12, 18);
    label6->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(51,85,170);"));
    label6->installEventFilter(this);
    auto* label7 = new QLabel(QStringLiteral("Tâches à réaliser sans date précise"), cadreTaches_);
    label7->setGeometry(6, 18, largeur - 12, 16);
    tenirSurUneLigne(label7);
    taches_ = new QListWidget(cadreTaches_);
    taches_->setGeometry(4, 36, largeur - 8, 80);
    // Opens the task in a new card. The text before " - " becomes the company, with its trailing
    // space: "Garage - Rappeler" has the separator at 6 and gives the 7 characters "Garage ". A
    // text without separator is taken whole.
    connect(taches_, &QListWidget::itemClicked, this, [](QListWidgetItem* it) {
        FormAction* f = nouvelleFormAction();
        f->AfficherItem(it->data(Qt::UserRole).toInt());
        // The card may be gone or replaced after AfficherItem, so f is used again only if it is
        // still the open card.
        if (formAction() == f) {
            const QString t = it->text();
            const qsizetype sep = t.indexOf(QStringLiteral(" - "));
            f->carte().societe = sep >= 0 ? t.left(sep + 1) : t;
            f->afficher();
        }
    });
}

// The two bars that sweep over an action frame as it is highlighted.
void FormListeActions::construireBalayage()
{
    picture1_ = new QLabel(this);
    picture2_ = new QLabel(this);
    for (QLabel* p : {picture1_, picture2_}) {
        p->setStyleSheet(QStringLiteral("background: rgb(255,153,17);"));
        p->hide();
    }
    timer1_ = new QTimer(this);
    timer1_->setInterval(20);
    // Each tick moves the bars 60 twips towards each other and narrows them. The first bar alone
    // decides the end: from 100 twips it passes 2000 after 32 ticks, about 0.6 s apart from pixel
    // rounding, and both are then hidden.
    connect(timer1_, &QTimer::timeout, this, [this] {
        QRect a = picture1_->geometry();
        QRect b = picture2_->geometry();
        a.translate(px(60), 0);
        b.translate(-px(60), 0);
        if (a.width() > px(15))
            a.setWidth(a.width() - std::max(1, px(15)));
        if (b.width() > px(15))
            b.setWidth(b.width() - std::max(1, px(15)));
        picture1_->setGeometry(a);
        picture2_->setGeometry(b);
        if (a.left() > px(2000)) {
            picture1_->hide();
            picture2_->hide();
            timer1_->stop();
        }
    });
}

// The menu of an action frame, "Consulter la société" its first entry.
void FormListeActions::construireMenu()
{
    menu_ = new QMenu(this);
    auto* ouvrirSoc = menu_->addAction(QStringLiteral("Consulter la société"));
    QFont gras = ouvrirSoc->font();
    gras.setBold(true);
    ouvrirSoc->setFont(gras);
    auto* editerEvt = menu_->addAction(QStringLiteral("Editer l'évènement"));
    imprimerEvt_ = menu_->addAction(QStringLiteral("Imprimer l'évènement"));
    ouvrirSoc_ = ouvrirSoc;
    menu_->addSeparator();
    marquer_ = menu_->addAction(QStringLiteral("Marquer comme réalisé"));
    supprimer_ = menu_->addAction(QStringLiteral("Supprimer"));
    // The entries read cadreSelectionne_ when they are chosen, not when the menu is built.
    // eventFilter sets it on the press that opens the menu.
    connect(ouvrirSoc, &QAction::triggered, this, [this] { consulterSociete(cadreSelectionne_); });
    connect(editerEvt, &QAction::triggered, this, [this] { editer(cadreSelectionne_); });
    connect(imprimerEvt_, &QAction::triggered, this, [this] {
        if (agendaHooks().imprimerEvenement)
            agendaHooks().imprimerEvenement(panneau_.liste.cadres[size_t(cadreSelectionne_)].numEvt);
    });
    connect(marquer_, &QAction::triggered, this, [this] {
        const CadreAction& c = panneau_.liste.cadres[size_t(cadreSelectionne_)];
        MarquerEffectue(c.numEvt, c.numSoc, QString(), QString());
    });
    connect(supprimer_, &QAction::triggered, this, [this] {
        // A copy, so that the text passed on stays whole even if the panel's list is rebuilt while
        // the call runs.
        const CadreAction c = panneau_.liste.cadres[size_t(cadreSelectionne_)];
        SupprimerEvenement(c.numEvt, c.numSoc, shortDateText(panneau_.dateEnCours), c.texte);
    });
}

// The print menu: item k prints mode k for the panel's user from the shown day.
void FormListeActions::construireMenuImprimer()
{
    menuImprimer_ = new QMenu(this);
    menuImprimer_->setObjectName(QStringLiteral("MenuImprimerListeActions"));
    // The null entry becomes a separator but still uses up number 3, so the last entry prints mode
    // 4. Adding or moving an entry shifts the modes after it.
    const char* const libelles[] = {"Actions de la journée en cours", "Actions de la journée de demain",
                                    "Action de la semaine affichée", nullptr,
                                    "Rapport d'activité semaine affichée"};
    for (int k = 0; k < 5; ++k) {
        if (!libelles[k]) {
            menuImprimer_->addSeparator();
            continue;
        }
        QAction* a = menuImprimer_->addAction(QString::fromUtf8(libelles[k]));
        a->setObjectName(QStringLiteral("MenuImprListAct%1").arg(k));
        // Only the mode is fixed here; the date and the user are read from panneau_ at the click.
        connect(a, &QAction::triggered, this, [this, k] {
            if (reportHooks().ImprimerActions)
                reportHooks().ImprimerActions(k, shortDateText(panneau_.dateEnCours), panneau_.utilisateur);
        });
    }
}


FormListeActions::~FormListeActions()
{
    agendaHooks().actualiserListePanneau = {};
    state().setField(fields::FormListeActions::Visible, false);
}

// Sets the panel against the right edge of its zone, over the full height. Without a zone it is a
// separate window and keeps its own place.
void FormListeActions::placer()
{
    QWidget* zone = parentWidget();
    if (!zone)
        return;
    setGeometry(zone->width() - width(), 0, width(), zone->height());
}

void FormListeActions::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // panneau_ reckons places in twips, so the height is converted before it works out where the
    // tasks go; afficherCadres turns the result back into pixels.
    panneau_.placerTaches(int(pixelsToTwips(height())));
    afficherCadres();
}

void FormListeActions::showEvent(QShowEvent* e)
{
    state().setField(fields::FormListeActions::Visible, true);
    QWidget::showEvent(e);
}

void FormListeActions::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    // A closed panel is deleted later: the next opening, which may come before that, makes a
    // new one rather than showing this one again for a moment.
    if (e->isAccepted() && instanceListe() == this)
        instanceListe().clear();
}

void FormListeActions::hideEvent(QHideEvent* e)
{
    state().setField(fields::FormListeActions::Visible, false);
    QWidget::hideEvent(e);
}

// Full refresh from panneau_, which must already hold the new data. The caption's text is set
// before dateDansLaLargeur, which measures it.
void FormListeActions::afficher()
{
    imprimer_->setEnabled(bool(reportHooks().ImprimerActions));
    state().setField(fields::FormListeActions::DateEnCours, shortDateText(panneau_.dateEnCours));
    dateLongue_->setText(panneau_.dateEnCoursLongue());
    dateDansLaLargeur(dateLongue_);
    afficherGrille();
    afficherCadres();
}

void FormListeActions::afficherGrille()
{
    titreMois_->setText(panneau_.grille.titre);
    for (int i = 0; i < 42; ++i) {
        const CelluleJour& c = panneau_.grille.cellules[size_t(i)];
        QLabel* l = jours_[size_t(i)];
        l->setText(c.texte);
        l->setToolTip(c.infobulle);
        // Colours and weight are written together because this replaces the cell's earlier style:
        // a day that is no longer bold must say so.
        l->setStyleSheet(QStringLiteral("color: %1; background: %2; font-weight: %3;")
                             .arg(QColor::fromRgb(c.couleur).name(), QColor::fromRgb(c.fond).name(),
                                  c.gras ? QStringLiteral("bold") : QStringLiteral("normal")));
    }
}

// Copies the frames, the count of those left and the tasks from panneau_ to the widgets, then fits
// the tasks into the height that remains. It can run at any time, even in the middle of a slide,
// because the frames are placed at decalageCadres_.
void FormListeActions::afficherCadres()
{
    const ListeActionsJour& l = panneau_.liste;
    for (int i = 0; i < kNbCadres; ++i) {
        const CadreAction& c = l.cadres[size_t(i)];
        QWidget* w = cadres_[size_t(i)];
        w->move(decalageCadres_, px(topCadre(i)));
        w->setVisible(c.visible);
        QLabel* heure = heures_[size_t(i)];
        QLabel* titre = titres_[size_t(i)];
        QLabel* texte = textes_[size_t(i)];
        heure->setText(c.heure);
        heure->setVisible(!c.heure.isEmpty());
        titre->setText(c.titre);
        texte->setText(c.texte.trimmed());
        const QString couleur = QStringLiteral("color: %1;").arg(QColor::fromRgb(c.couleur).name());
        titre->setStyleSheet(couleur + QStringLiteral("font-weight: bold;"));
        texte->setStyleSheet(couleur);
        // The title beside the time, on two lines at most, the text under it.
        int gauche = 6;
        if (!c.heure.isEmpty()) {
            // Polishing applies the style sheet to the label's font; measured before that, the
            // text would be taken in the ordinary weight.
            heure->ensurePolished();
            const int l = QFontMetrics(heure->font()).horizontalAdvance(c.heure) + 4;
            heure->setGeometry(6, 2, l, 18);
            // A time 30 pixels wide gives a label of 34, and the title then starts at 6 + 34 + 2 =
            // 42. Without a time it starts at 6.
            gauche += l + 2;
        }
        titre->ensurePolished();
        texte->ensurePolished();
        const int largeurTitre = w->width() - gauche - 6;
        const QFontMetrics mt(titre->font());
        const QString titreVu = texteEnLignes(c.titre, titre->font(), largeurTitre, 2);
        // One or two lines, as texteEnLignes returned them. In a frame 69 high with lines of 15, a
        // title on two lines takes 30 and leaves 69 - 30 - 5 = 34 for the text, which is two
        // lines.
        const int hauteurTitre = mt.lineSpacing() * std::max<int>(1, int(titreVu.count(QLatin1Char('\n'))) + 1);
        titre->setText(titreVu);
        titre->setGeometry(gauche, 2, largeurTitre, hauteurTitre);
        const int hauteurTexte = w->height() - hauteurTitre - 5;
        const int lignesTexte = std::max(1, hauteurTexte / QFontMetrics(texte->font()).lineSpacing());
        texte->setText(texteEnLignes(c.texte.trimmed(), texte->font(), w->width() - 12, lignesTexte));
        texte->setGeometry(6, 3 + hauteurTitre, w->width() - 12, hauteurTexte);
        // What a frame leaves out shows whole under the pointer.
        w->setToolTip(c.visible ? (c.heure.isEmpty() ? QString() : c.heure + u' ') + c.titre + u'\n' + c.texte.trimmed() : QString());
    }
    // The first frame speaks for the day: the caption shows when that frame is not visible.
    label2_->setVisible(!l.cadres[0].visible);
    actionsRestantes_->setVisible(l.total() > 0);
    actionsRestantes_->setText(l.actionsRestantes());
    actionsRestantes_->move(6, px(l.topActionsRestantes()));
    taches_->clear();
    for (const TacheSansDate& t : panneau_.taches) {
        auto* it = new QListWidgetItem(t.texte, taches_);
        it->setData(Qt::UserRole, t.num);
    }
    cadreTaches_->setVisible(panneau_.cadreTachesVisible);
    int h = px(panneau_.hauteurCadreTaches);
    // Held at least 4 pixels above the panel's bottom: with a height of 720 and tasks of 120, the
    // top is at most 596.
    int haut = std::min(px(panneau_.topCadreTaches), height() - h - 4);
    // On a short screen the tasks keep under the frames and the count of actions left, their
    // list made shorter (it scrolls) rather than laid over them.
    int basCadres = actionsRestantes_->isVisibleTo(this) ? actionsRestantes_->geometry().bottom() : 0;
    for (QWidget* c : cadres_)
        if (c->isVisibleTo(this))
            basCadres = std::max(basCadres, c->geometry().bottom());
    // With a panel of 720 and frames ending at 600, the tasks start at 604 and get 720 - 604 - 4 =
    // 112, of which the list takes 72. The frame is never made lower than 60, nor the list lower
    // than 20.
    if (haut < basCadres + 4) {
        haut = basCadres + 4;
        h = std::max(60, height() - haut - 4);
    }
    cadreTaches_->setGeometry(0, haut, width(), h);
    taches_->setGeometry(4, 36, width() - 8, std::max(20, h - 40));
    cadreTaches_->raise();
}

// Moves the frames sideways from depart to fin, then runs ensuite once. When there is no movement,
// or slides are instant, only the offset is set and ensuite runs before the return, so it is up to
// ensuite to place the frames.
void FormListeActions::glisser(int depart, int fin, const std::function<void()>& ensuite)
{
    if (glissementInstantane() || depart == fin) {
        decalageCadres_ = fin;
        ensuite();
        return;
    }
    // Eleven positions, 10 ms apart, as the frames always slid.
    auto* t = new QTimer(this);
    // The counter is shared because the lambda cannot change what it captured by value. The timer
    // belongs to the panel: if the panel is destroyed during a slide, ensuite is not run.
    auto etape = std::make_shared<int>(0);
    t->setInterval(10);
    connect(t, &QTimer::timeout, this, [=, this] {
        ++*etape;
        // Multiplying before dividing keeps rounding from adding up, and step 10 lands exactly on
        // fin. From 0 to -200 the frames go to -20, -40 and so on to -200.
        decalageCadres_ = depart + (fin - depart) * *etape / 10;
        for (int i = 0; i < kNbCadres; ++i)
            cadres_[size_t(i)]->move(decalageCadres_, px(topCadre(i)));
        if (*etape >= 10) {
            t->stop();
            // deleteLater, because the timer is still sending the signal that runs this lambda. It
            // is stopped before ensuite, which may start the next slide.
            t->deleteLater();
            ensuite();
        }
    });
    t->start();
}

// Slides the frames out to loin, reloads while they are away, then brings them in from -loin, the
// opposite side. The direction is asked for before the reload; 0 makes both slides immediate.
void FormListeActions::ActualiserListe()
{
    const int sens = panneau_.sensGlissement();
    const int loin = px(3000) * sens;
    glisser(0, loin, [this, loin] {
        panneau_.ActualiserListe();
        afficher();
        glisser(-loin, 0, [this] { afficherCadres(); });
    });
}

// Unlike ActualiserListe, changes the day without a slide.
void FormListeActions::ActualiserJour(const QDate& jour)
{
    panneau_.ActualiserJour(jour);
    afficher();
}

void FormListeActions::ActualiserTout()
{
    panneau_.ActualiserTout();
    afficher();
}

// The tasks are drawn by afficherCadres, so the date and the month grid need no refresh here.
void FormListeActions::ActualiserTaches2030()
{
    panneau_.ActualiserTaches2030();
    afficherCadres();
}

// Starts the sweep only when the pointer reaches another frame; otherwise each mouse move would
// start it again. Coming back to the last frame highlighted does not repeat it.
void FormListeActions::surligner(int i)
{
    if (i == cadreSurligne_)
        return;
    const int top = px(topCadre(i));
    // One bar starts at the left just above the frame, the other at the right near its bottom, and
    // the timer makes them cross. Moving to another frame during a sweep puts both back at their
    // start.
    picture1_->setGeometry(px(100), top - px(60), px(405), 3);
    picture2_->setGeometry(px(2400), top + px(920), px(345), 3);
    picture1_->show();
    picture2_->show();
    picture1_->raise();
    picture2_->raise();
    timer1_->start();
    cadreSurligne_ = i;
}

void FormListeActions::editer(int i)
{
    // A copy, so that the title stays usable even if the list changes while the card opens.
    const CadreAction c = panneau_.liste.cadres[size_t(i)];
    FormAction* f = nouvelleFormAction();
    f->AfficherItem(c.numEvt);
    // The card may have closed or been replaced during AfficherItem; f must not be touched after
    // that.
    if (formAction() != f)
        return;
    const qsizetype sep = c.titre.indexOf(QStringLiteral(" - "));
    // Takes the start of the title as the company only when it has three characters or more:
    // "Garage - Devis" gives "Garage ", while "AB - Devis" has its separator at 2 and leaves the
    // card's company alone.
    if (sep > 2) {
        f->carte().societe = c.titre.left(sep + 1);
        f->afficher();
    }
}

void FormListeActions::cliquerCadre(int i, bool titre)
{
    const qint32 numSoc = panneau_.liste.cadres[size_t(i)].numSoc;
    // A frame without a company has none to show; the text shows it only when the card
    // holds another one, the title shows it again.
    if (numSoc <= 0)
        return;
    if (!titre && state().fieldText(fields::FormProspect::Num) == QString::number(numSoc))
        return;
    callCompanyScreen(companyScreen().AfficherItem, numSoc);
}

// Loads the company only if the card holds another one, then makes the company screen the current
// one. Unlike cliquerCadre, it changes screen.
void FormListeActions::consulterSociete(int i)
{
    const qint32 numSoc = panneau_.liste.cadres[size_t(i)].numSoc;
    if (state().fieldText(fields::FormProspect::Num) != QString::number(numSoc))
        callCompanyScreen(companyScreen().AfficherItem, numSoc);
    // Over the candidate screen the card is loaded behind it.
    if (state().fieldText(fields::Principale::EcranEnCours) == u"5")
        return;
    // The screen is brought to the front before it is declared current. Without a main window only
    // the state is updated, so that code reading EcranEnCours still finds screen 0.
    if (Principale* p = principale()) {
        if (const EcranPrincipal* e = ecranPrincipal(0); e && e->amenerDevant)
            e->amenerDevant(p->zone());
        p->setEcranEnCours(0);
    } else {
        state().setField(fields::Principale::EcranEnCours, QStringLiteral("0"));
    }
}

// Handles the mouse for the labels: first the frames, with moves, presses, releases and double
// clicks, then the other labels, for which only a press counts. Frame events return false so that
// the label still receives them, except for the right click and the double click.
bool FormListeActions::eventFilter(QObject* o, QEvent* e)
{
    for (int i = 0; i < kNbCadres; ++i) {
        if (o != titres_[size_t(i)] && o != textes_[size_t(i)])
            continue;
        if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
            surligner(i);
        } else if (e->type() == QEvent::MouseButtonPress) {
            // Set on a press of any button, before the menu can open, since the menu's entries act
            // on this index.
            cadreSelectionne_ = i;
            const CadreAction& c = panneau_.liste.cadres[size_t(i)];
            // An action cannot be marked when its title contains "récurrent", in any case of
            // letters, or when it already has the colour kGrisExecute.
            marquer_->setEnabled(!c.titre.contains(QStringLiteral("récurrent"), Qt::CaseInsensitive) &&
                                 c.couleur != kGrisExecute);
            // Deleting needs the right to delete events, as on the calendar.
            supprimer_->setEnabled(ADroit(3));
            ouvrirSoc_->setEnabled(bool(companyScreen().AfficherItem));
            imprimerEvt_->setEnabled(bool(agendaHooks().imprimerEvenement));
            if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
                menu_->setDefaultAction(menu_->actions().value(0));
                menu_->popup(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
                return true;
            }
        } else if (e->type() == QEvent::MouseButtonRelease) {
            const auto* m = static_cast<QMouseEvent*>(e);
            // A click counts on release, with the left button and the pointer still inside the
            // label, so dragging off cancels it. A double click arrives as press, release, double
            // click, release: the first release shows the company, and the flag makes the last one
            // do nothing.
            const bool clic = m->button() == Qt::LeftButton && !apresDoubleClic_ &&
                              static_cast<QWidget*>(o)->rect().contains(m->position().toPoint());
            apresDoubleClic_ = false;
            if (clic)
                cliquerCadre(i, o == titres_[size_t(i)]);
        } else if (e->type() == QEvent::MouseButtonDblClick) {
            // The press and release before it have shown the company.
            apresDoubleClic_ = true;
            editer(i);
            return true;
        }
        return false;
    }
    if (e->type() != QEvent::MouseButtonPress)
        return QWidget::eventFilter(o, e);
    for (int i = 0; i < 42; ++i)
        if (o == jours_[size_t(i)]) {
            // Read now, because cliquerJour runs only once the old frames have slid out, while the
            // direction depends on the day shown before it.
            const QDate avant = panneau_.dateAffichee;
            const QDate d = panneau_.grille.dateCellule(i);
            if (!d.isValid())
                return true;
            // The calendar follows the chosen day; over the company screen it closes.
            if (state().fieldText(fields::Principale::EcranEnCours) == u"0")
                callView(calendarHooks().fermerCalendrier);
            else if (FormVisible(fields::FormNewCal::Window))
                callView(calendarHooks().DateConsult, shortDateText(d));
            // A chosen day unloads the statistics dashboard: it computes anew at its next opening.
            callView(calendarHooks().fermerStatistiques);
            // The click's own work, with the slide between the two days.
            const int sens = d == avant ? 0 : (avant < d ? -1 : 1);
            const int loin = px(3000) * sens;
            glisser(0, loin, [this, i, loin] {
                panneau_.cliquerJour(i);
                afficher();
                glisser(-loin, 0, [this] { afficherCadres(); });
            });
            return true;
        }
    const QString nom = o->objectName();
    // Changing month refreshes the caption, the state and the grid; the action frames are not
    // redrawn.
    if (o == moisPrecedent_ || o == moisSuivant_) {
        if (o == moisPrecedent_)
            panneau_.moisPrecedent();
        else
            panneau_.moisSuivant();
        state().setField(fields::FormListeActions::DateEnCours, shortDateText(panneau_.dateEnCours));
        dateLongue_->setText(panneau_.dateEnCoursLongue());
        dateDansLaLargeur(dateLongue_);
        afficherGrille();
    } else if (o == upListe_) {
        panneau_.liste.defiler();
        afficherCadres();
    } else if (nom == u"Fermer") {
        // close only schedules the deletion, so the panel can still be used until this method
        // returns.
        close();
        // The company screen takes the whole width back, in front, with its link to the panel.
        amenerEcranSocietes();
    } else if (nom == u"Reduire") {
        // The day to open is taken before the panel closes, then handed to the day window.
        const QDate jour = panneau_.dateEnCours;
        close();
        callView(eventViews().openDayWindow, jour);
    } else if (o == imprimer_) {
        if (imprimer_->isEnabled())
            menuImprimer_->popup(imprimer_->mapToGlobal(QPoint(0, imprimer_->height())));
        return true;
    } else if (nom == u"Image2") {
        nouvelleFormAction();
    } else if (nom == u"Label6") {
        // This export takes the program's current user, while the one below takes the panel's user
        // and day, which may be someone else's.
        ExporterCSV(requeteExportTaches(state().Utilisateur));
    } else if (o == actionsRestantes_) {
        ExporterCSV(requeteExportJour(panneau_.utilisateur, panneau_.dateEnCours));
    }
    return QWidget::eventFilter(o, e);
}

}
