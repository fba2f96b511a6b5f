// The companies screen's widgets: the card's fields, frames, tabs, lists and buttons made and
// placed in twips, the pages other modules give for its zones, and their placing again when
// the screen changes size. What the widgets do is in FormProspect.cpp.
#include "companies/ui/FormProspect.h"
#include "database/ui/LargeurChamps.h"

#include "companies/ChampsSociete.h"
#include "companies/ui/ImageCarte.h"
#include "companies/ui/PanneauSocietes.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysChamps.h"
#include "shared/Twips.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"
#include "shell/NomsFenetres.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace orv {

namespace {

namespace FP = fields::FormProspect;

// The ring drawn around the cross while a company is shown.
class AnneauProspect : public QWidget {
public:
    explicit AnneauProspect(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Rond"));
        // Mouse presses and moves go to whatever lies under the ring, so it never blocks the
        // widgets it is drawn over.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter g(this);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(QColor(0xD0, 0x20, 0x20), 2));
        // The pen is 2 wide and reaches 1 on each side of its path, so an inset of 1.5 keeps the
        // whole stroke and its smoothed edge inside the widget. With no inset the outer half of
        // the ring would be clipped.
        g.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
};

// The cross, drawn as two diagonals that start 1 pixel inside the corners so that the pen is not
// cut at the ends. Like the ring, it lets the mouse through.
class CroixProspect : public QWidget {
public:
    explicit CroixProspect(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Croix"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter g(this);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(QColor(0xD0, 0x20, 0x20), 2));
        g.drawLine(QPointF(1, 1), QPointF(width() - 1, height() - 1));
        g.drawLine(QPointF(width() - 1, 1), QPointF(1, height() - 1));
    }
};

// The outlines of the card: a thin border around a region.
QFrame* cadreBleuProspect(QWidget* parent, const QString& nom)
{
    auto* f = new QFrame(parent);
    f->setObjectName(nom);
    f->setFrameShape(QFrame::Box);
    // The rule is tied to the frame's object name. QLabel, QListWidget and QPlainTextEdit also
    // derive from QFrame, so a plain QFrame selector would draw the border and background on them
    // inside the card too.
    f->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid #9fb4d8; background: #f7f9fd; }").arg(nom));
    return f;
}

// The twips layouts of these frames are measured for the 8.25-point Arial of the program's
// framed panels; the desktop's larger default font would cut their labels. The frame's style
// sheet stops a font set on the frame from reaching its children, so each child gets it.
void appliquerPoliceCadreProspect(QWidget* cadre)
{
    // findChildren goes down all levels but sees only the widgets that exist at this moment, so
    // the call has to come after the whole frame is filled.
    for (QWidget* w : cadre->findChildren<QWidget*>()) {
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(8.25);
        // Only the boldness of the child's own font is kept. A title set to bold beforehand stays
        // bold, while its family and size are replaced.
        f.setBold(w->font().bold());
        w->setFont(f);
    }
}

}

// Makes a label and files it in controles_ under its name, which is how disposer() and the click
// handlers find it later. A name filed twice would leave only the later widget reachable, so names
// have to differ over the whole form, not just within one frame.
QLabel* FormProspect::label(const QString& nom, QWidget* parent, const QString& texte)
{
    auto* l = new QLabel(texte, parent);
    l->setObjectName(nom);
    controles_.insert(nom, l);
    return l;
}

// Makes an input field and ties it to the shared program state. The name does three jobs: key in
// controles_, column name in Societes for the length limit, and key of the state field, so
// renaming a field changes all three.
QLineEdit* FormProspect::champ(const QString& nom, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(nom);
    controles_.insert(nom, e);
    // A field of the company's row takes no more than its column holds.
    limiterALaColonne(e, u"Societes", nom);
    // Every edit is the card's field for the other windows and the save.
    connect(e, &QLineEdit::textChanged, this, [nom](const QString& t) { state().setField(FP::champ(nom), t); });
    // textEdited fires only for the user's own typing, whereas textChanged also fires for setText.
    // Filling the card from code therefore updates the state without running champModifie.
    connect(e, &QLineEdit::textEdited, this, [this, nom] { champModifie(nom); });
    return e;
}

// Takes twips relative to the widget's parent, keeps them in design_ and applies them in pixels. A
// second call for the same widget replaces the kept rectangle, so design_ holds the last placing
// rather than the first one.
void FormProspect::placer(QWidget* w, int gauche, int haut, int largeur, int hauteur)
{
    design_.insert(w, QRect(gauche, haut, largeur, hauteur));
    w->setGeometry(twipsToPixels(gauche), twipsToPixels(haut), twipsToPixels(largeur), twipsToPixels(hauteur));
}

// Builds the widgets once, at starting positions that disposer() later adapts to the real size.
// Order matters in two ways: a sibling made later lies above an earlier one, and a name must be in
// controles_ before it is looked up with [], because the result is used without a null check.
void FormProspect::construire()
{
    panneau_ = new PanneauSocietes(this);
    placer(panneau_, 60, 60, 5475, 8535);
    // Without tracking, Qt sends move events only while a button is held. The filter sits on the
    // viewport because that is the widget of a scroll area that receives the mouse.
    panneau_->arbre()->viewport()->setMouseTracking(true);
    panneau_->arbre()->viewport()->installEventFilter(this);

    image2_ = new ImageCarte(this);
    controles_.insert(QStringLiteral("Image2"), image2_);
    placer(image2_, kGaucheImageCarte, 0, kLargeurImageCarte, kHauteurImageCarte);

    // Summary lines over the map.
    struct Resume {
        const char* nom;
        int l, t, w, h;
    };
    const Resume resumes[] = {{"Resume(3)", 5850, 120, 3765, 285}, {"Resume(0)", 5820, 375, 3795, 705},
                              {"Resume(1)", 7080, 1080, 2280, 210}, {"Resume(2)", 7080, 1320, 2580, 1455},
                              {"Resume3", 5775, 2985, 3870, 240}};
    for (const Resume& r : resumes) {
        QLabel* l = label(QString::fromLatin1(r.nom), this);
        // The card's own values (a name may hold "<" and ">"): shown as typed, never as markup.
        l->setTextFormat(Qt::PlainText);
        // The filter and the tracking together let the form see the pointer pass over these
        // labels, which cover part of the map and would otherwise take its mouse events.
        l->installEventFilter(this);
        l->setMouseTracking(true);
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setWordWrap(true);
        placer(l, r.l, r.t, r.w, r.h);
    }
    QFont titre = font();
    titre.setBold(true);
    // The title follows the form's font instead of a fixed size: a 10 point font gives 13.5
    // points.
    titre.setPointSizeF(titre.pointSizeF() * 1.35);
    controles_[QStringLiteral("Resume(0)")]->setFont(titre);
    controles_[QStringLiteral("Resume(1)")]->setStyleSheet(QStringLiteral("color: #335;"));
    controles_[QStringLiteral("Resume3")]->setStyleSheet(QStringLiteral("color: #2050a0;"));

    auto* croix = new CroixProspect(this);
    controles_.insert(QStringLiteral("Croix"), croix);
    placer(croix, 6240, 1380, 135, 135);
    croix->hide();
    auto* rond = new AnneauProspect(this);
    controles_.insert(QStringLiteral("Rond"), rond);
    placer(rond, 5880, 1080, 915, 915);
    rond->hide();

    auto* organigramme = new QPushButton(QStringLiteral("Organigramme"), this);
    organigramme->setObjectName(QStringLiteral("ImageOrganigramme"));
    organigramme->setFlat(true);
    controles_.insert(organigramme->objectName(), organigramme);
    placer(organigramme, 5760, 3285, 900 + 600, 480);
    organigramme->hide();
    connect(organigramme, &QPushButton::clicked, this, &FormProspect::ImageOrganigramme_Click);

    // The identity frame is made after the summary labels and the map, so it covers them when it
    // is shown: it spans 5535 to 9750 across and 15 to 3645 down, and the summary labels fall
    // inside that area.
    construireCartes();
    construireIdentite();
    construireOnglets();
    construireAutres();

    // The list's panel lies over the map's left edge.
    panneau_->raise();

    auto* bord = new QFrame(this);
    bord->setObjectName(QStringLiteral("Image16"));
    bord->setStyleSheet(QStringLiteral("background: #c8d4e8;"));
    controles_.insert(bord->objectName(), bord);
    placer(bord, 15780, 0, 45, 9855);

    // The text is recognised as rich text, and the "#" target has no meaning of its own: it is
    // there so that a click emits linkActivated, which is connected below.
    QLabel* taches = label(QStringLiteral("Image17"), this, QStringLiteral("<a href=\"#\">Liste des tâches</a>"));
    placer(taches, 15900, 90, 2190, 240);
    connect(taches, &QLabel::linkActivated, this, [this] { ListeTaches_Click(); });

    // The purge of every record: a label without caption, reached by a double click.
    QLabel* purge = label(QStringLiteral("Purge"), this);
    purge->installEventFilter(this);
    placer(purge, 15600, 9600, 150, 150);

    // Areas of the other parts' pages.
    const QList<std::pair<QString, QRect>> zones = {
        {QStringLiteral("CadreSuivi"), QRect(9825, 3900, 5835, 6180)},
        {QStringLiteral("CadreFinance"), QRect(9825, 345, 5415, 3465)},
        {QStringLiteral("CadreOpportunites"), QRect(9825, 345, 5790, 3465)},
        {QStringLiteral("CadreLiens"), QRect(9825, 345, 5220, 3465)},
        {QStringLiteral("WebBrowser1"), QRect(9840, 375, 5625, 3135)},
        {QStringLiteral("AjoutPJ"), QRect(9900, 3540, 7440, 210)},
    };
    // Each zone is filed twice: in controles_, so that disposer() can size it by name, and in
    // zones_, where installerPage() looks for the parent of a page. CadreSuivi already gets its
    // object name from cadreBleuProspect.
    for (const auto& [nom, r] : zones) {
        QFrame* z = nom == QLatin1String("CadreSuivi") ? cadreBleuProspect(this, nom) : new QFrame(this);
        if (nom != QLatin1String("CadreSuivi"))
            z->setObjectName(nom);
        controles_.insert(nom, z);
        zones_.insert(nom, z);
        placer(z, r.x(), r.y(), r.width(), r.height());
    }
    // Sent to the bottom of the stack, so any sibling that overlaps it stays visible and usable.
    controles_[QStringLiteral("CadreSuivi")]->lower();

    // The hidden boxes other windows read.
    state().setField(FP::NumCarte, QStringLiteral("0"));
    state().setField(FP::NodeSel, QString());
}

// Builds the identity card from a table of rows, then adds the pickers and the button that
// validates it. The frame starts hidden, and its children are placed relative to it, so moving the
// frame needs no change to the table.
void FormProspect::construireIdentite()
{
    QFrame* cadre = cadreBleuProspect(this, QStringLiteral("CadreBleu1"));
    controles_.insert(cadre->objectName(), cadre);
    placer(cadre, 5535, 15, 4215, 3630);
    cadre->hide();
    // Column labels sit at 60 and end before the fields' column; a label beside a field on the
    // same row gets its own left edge (`gaucheLibelle`), clear of the control before it.
    constexpr int colonne = 1400;
    // One row of the card: left, top and width belong to the field, not the label. A gaucheLibelle
    // of 0 means the label goes in the common left column.
    struct Ligne {
        const char* libelle;
        const char* nom;
        int l, t, w;
        int gaucheLibelle = 0;
    };
    // An empty label means the field continues the row or block before it, as for Adresse2, Ville
    // and Fax, and no label widget is made. The accented texts are UTF-8, hence fromUtf8 for them
    // and fromLatin1 for the plain names.
    const Ligne lignes[] = {
        {"Société", "RaisonSociale", colonne, 60, 2700},
        {"Catégorie", "Categorie", colonne, 300, 2410},
        {"Statut", "StatutJuridique", colonne, 540, 600},
        {"Siret", "Siret", 2720, 540, 1380, 2290},
        {"Adresse", "Adresse1", colonne, 780, 2700},
        {"", "Adresse2", colonne, 1020, 2700},
        {"CP / Ville", "CP", colonne, 1260, 610},
        {"", "Ville", 2060, 1260, 2040},
        {"Pays", "Pays", colonne, 1500, 1220},
        {"APE", "APE", 3230, 1500, 870, 2680},
        {"Tél. / Fax", "Telephone", colonne, 1740, 1300},
        {"", "Fax", 2760, 1740, 1340},
        {"Contact principal", "NomContact", colonne, 1980, 2410},
        {"E-mail principal", "Email", colonne, 2220, 2700},
        {"Site web", "SiteWeb", colonne, 2460, 2700},
        {"Maison mère", "MaisonMere", colonne, 2700, 2700},
        {"CA", "CA", colonne, 2940, 870},
        {"Effectif", "Effectif", 3050, 2940, 1050, 2340},
    };
    for (const Ligne& l : lignes) {
        if (*l.libelle) {
            // The "Lib" prefix keeps the label's key apart from the field's own in controles_. A
            // normal label runs from 60 to 1380, 20 short of the field column. The one for Siret
            // starts at 2290 and is 2720 - 2290 - 30 = 400 wide, clear of the button that ends at
            // 2270.
            QLabel* lib = label(QStringLiteral("Lib") + QString::fromLatin1(l.nom), cadre, QString::fromUtf8(l.libelle));
            if (l.gaucheLibelle)
                placer(lib, l.gaucheLibelle, l.t + 15, l.l - l.gaucheLibelle - 30, 210);
            else
                placer(lib, 60, l.t + 15, l.l - 80, 210);
        }
        placer(champ(QString::fromLatin1(l.nom), cadre), l.l, l.t, l.w, 225);
    }
    // Pickers: category (Image1), legal status (Image5), main contact (Image10).
    struct Pick {
        const char* icone;
        const char* liste;
        int l, t;
    };
    // Each button stands at the end of its field: Categorie ends at 1400 + 2410 = 3810 and its
    // button runs from 3830 to 4100, the right edge of the full-width fields. StatutJuridique ends
    // at 2000, exactly where its button starts.
    const Pick picks[] = {{"Image1", "ListeCategories", 3830, 300},
                          {"Image5", "ListeStatutsJuridiques", 2000, 540},
                          {"Image10", "ListeUtilisateurs", 3830, 1980}};
    for (const Pick& p : picks) {
        auto* b = new QPushButton(QStringLiteral("▾"), cadre);
        b->setObjectName(QString::fromLatin1(p.icone));
        controles_.insert(b->objectName(), b);
        placer(b, p.l, p.t, 270, 225);
        auto* liste = new QListWidget(cadre);
        liste->setObjectName(QString::fromLatin1(p.liste));
        controles_.insert(liste->objectName(), liste);
        // The list drops just below its row and covers the fields under it, being made after them.
        // The lowest one opens at 1980 + 240 = 2220 and ends at 3620, still inside the frame's
        // height of 3630; a taller list or a lower row would be clipped.
        placer(liste, colonne, p.t + 240, 2700, 1400);
        liste->hide();
        liste->installEventFilter(this);
    }
    // The legal statuses are a fixed list filled once here. The other two lists are left empty at
    // this point.
    auto* statuts = static_cast<QListWidget*>(controles_[QStringLiteral("ListeStatutsJuridiques")]);
    statuts->addItems({QStringLiteral("SARL"), QStringLiteral("SAS"), QStringLiteral("SA"), QStringLiteral("EURL"),
                       QStringLiteral("EI"), QStringLiteral("SCI"), QStringLiteral("SCIC"), QStringLiteral("SNC"),
                       QStringLiteral("SAPO"), QStringLiteral("GIE")});
    connect(static_cast<QPushButton*>(controles_[QStringLiteral("Image1")]), &QPushButton::clicked, this,
            [this] { Image1_Click(); });
    connect(static_cast<QPushButton*>(controles_[QStringLiteral("Image5")]), &QPushButton::clicked, this,
            [this] { Image5_Click(); });
    connect(static_cast<QPushButton*>(controles_[QStringLiteral("Image10")]), &QPushButton::clicked, this,
            [this] { Image10_Click(); });
    // Setting the text emits textChanged, so the chosen status reaches the program state through
    // the connection made in champ().
    connect(statuts, &QListWidget::itemClicked, this, [this, statuts](QListWidgetItem* it) {
        static_cast<QLineEdit*>(controles_[QStringLiteral("StatutJuridique")])->setText(it->text());
        statuts->hide();
    });
    auto* categories = static_cast<QListWidget*>(controles_[QStringLiteral("ListeCategories")]);
    connect(categories, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { ListeCategories_Click(it->text()); });
    auto* utilisateurs = static_cast<QListWidget*>(controles_[QStringLiteral("ListeUtilisateurs")]);
    connect(utilisateurs, &QListWidget::itemClicked, this, [this, utilisateurs](QListWidgetItem* it) {
        // An empty result leaves both the name and the e-mail as they were. The list closes in
        // either case.
        if (const auto choix = choisirContactPrincipal(it->text())) {
            static_cast<QLineEdit*>(controles_[QStringLiteral("NomContact")])->setText(choix->first);
            static_cast<QLineEdit*>(controles_[QStringLiteral("Email")])->setText(choix->second);
        }
        utilisateurs->hide();
    });
    controles_[QStringLiteral("Categorie")]->installEventFilter(this);
    // The summary line mirrors the parent company on textChanged, so it follows both typing and
    // values set from code. Its plain text format was set when the label was made.
    connect(static_cast<QLineEdit*>(controles_[QStringLiteral("MaisonMere")]), &QLineEdit::textChanged, this,
            [this](const QString& t) { static_cast<QLabel*>(controles_[QStringLiteral("Resume(3)")])->setText(t); });

    auto* valider = new QPushButton(QStringLiteral("Valider"), cadre);
    valider->setObjectName(QStringLiteral("Valider"));
    controles_.insert(valider->objectName(), valider);
    placer(valider, 3000, 3240, 1100, 300);
    connect(valider, &QPushButton::clicked, this, [this] { Valider_Click(); });
    // Kept as the last step, because a widget added to the frame after this call would keep the
    // desktop font and could have its text cut.
    appliquerPoliceCadreProspect(cadre);
}

// Makes the tab strip and the outline around the tab area. The outline comes first, so the zones
// and panels made later in the same rectangle lie over it.
void FormProspect::construireOnglets()
{
    QFrame* contour = new QFrame(this);
    contour->setObjectName(QStringLiteral("Shape4"));
    contour->setStyleSheet(QStringLiteral("QFrame#Shape4 { border: 1px solid #9fb4d8; }"));
    controles_.insert(contour->objectName(), contour);
    placer(contour, 9825, 345, 5895, 3450);

    const char* const noms[] = {"BoutonOrv2", "BoutonOrv1", "BoutonFinance", "Opportunités", "BoutonAutre"};
    const char* const libelles[] = {"Général", "Documents", "Financier", "Processus", "Internet"};
    // The index is the link between the two arrays, the order of onglets_ and the argument of
    // choisirOnglet(), so adding or moving a tab means changing all of them together. Tabs start
    // every 1020 twips and are 1005 wide, which leaves a gap of 15: the third one begins at 11865.
    for (int i = 0; i < 5; ++i) {
        auto* b = new BoutonOrv(QString::fromUtf8(libelles[i]), this);
        b->setObjectName(QString::fromUtf8(noms[i]));
        controles_.insert(b->objectName(), b);
        onglets_ << b;
        placer(b, 9825 + 1020 * i, 90, i == 0 ? 1000 : 1005, 300);
        connect(b, &BoutonOrv::Click, this, [this, i] { choisirOnglet(i); });
    }
    auto* marque = new QFrame(this);
    marque->setObjectName(QStringLiteral("CadreO"));
    marque->setStyleSheet(QStringLiteral("QFrame#CadreO { border: 2px solid #3355aa; background: transparent; }"));
    // The marker is made after the buttons and lies over the first one at the start, so it has to
    // let clicks through or that tab could not be pressed.
    marque->setAttribute(Qt::WA_TransparentForMouseEvents);
    controles_.insert(marque->objectName(), marque);
    placer(marque, 9810, 75, 1035, 300);
}

// Builds the panel of custom fields, dates and owner. The widths given here are only a starting
// point: disposer() stretches most of the fields and moves the two pickers with the right edge of
// the panel.
void FormProspect::construireAutres()
{
    QFrame* cadre = cadreBleuProspect(this, QStringLiteral("CadreAutres"));
    controles_.insert(cadre->objectName(), cadre);
    placer(cadre, 9825, 345, 5790, 3465);
    QLabel* titre = label(QStringLiteral("Label5(6)"), cadre, QStringLiteral("Informations personnalisables"));
    QFont f = titre->font();
    f.setBold(true);
    titre->setFont(f);
    placer(titre, 120, 60, 3600, 240);
    QLabel* astuce = label(QStringLiteral("Label1"), cadre,
                           QStringLiteral("<a href=\"#\">Modifier les intitulés des champs personnalisables</a>"));
    placer(astuce, 120, 300, 4600, 210);
    connect(astuce, &QLabel::linkActivated, this, [] { orv::Label1_Click(); });

    // Tops of the six custom rows. The fourth field is 900 high and ends at 2450, hence the jump
    // to 2480, a row that the last two fields share.
    const int hauts[] = {560, 890, 1220, 1550, 2480, 2480};
    // Labels count from 0 and fields from 1, so LabelFree(3) belongs to Free4. The captions are
    // read from the settings when the panel is built, and the array of keys needs an entry for
    // each of the six indexes.
    for (int i = 0; i < 6; ++i) {
        QLabel* lib = label(QStringLiteral("LabelFree(%1)").arg(i), cadre,
                            readSetting(*keys::LibellesFreeSociete[i]));
        lib->setCursor(Qt::PointingHandCursor);
        lib->installEventFilter(this);
        const QString nom = QStringLiteral("Free%1").arg(i + 1);
        // Free4 holds several lines, so champ() cannot make it. The registration, the column limit
        // and the link to the program state are repeated here by hand, and a change to champ() may
        // have to be made here too.
        if (i == 3) {
            auto* e = new QPlainTextEdit(cadre);
            e->setObjectName(nom);
            controles_.insert(nom, e);
            limiterALaColonne(e, u"Societes", nom);
            e->installEventFilter(this);
            connect(e, &QPlainTextEdit::textChanged, this,
                    [e, nom] { state().setField(FP::champ(nom), e->toPlainText()); });
            placer(lib, 120, hauts[i] + 15, 1560, 210);
            placer(e, 1700, hauts[i], 3790, 900);
        } else if (i >= 4) {
            QLineEdit* e = champ(nom, cadre);
            e->installEventFilter(this);
            // The fifth and sixth fields stand side by side: label at 120 and field at 1700 for
            // the first, then 2900 and 4400. The second label is 1500 wide and so ends exactly
            // where its field begins.
            placer(lib, i == 4 ? 120 : 2900, hauts[i] + 15, 1500, 210);
            placer(e, i == 4 ? 1700 : 4400, hauts[i], 1000, 285);
        } else {
            QLineEdit* e = champ(nom, cadre);
            e->installEventFilter(this);
            placer(lib, 120, hauts[i] + 15, 1560, 210);
            placer(e, 1700, hauts[i], 3790, 285);
        }
    }
    placer(label(QStringLiteral("LibDateCreation"), cadre, QStringLiteral("Date création")), 120, 2835, 1500, 210);
    placer(champ(QStringLiteral("DateCreation"), cadre), 1700, 2820, 1300, 285);
    placer(label(QStringLiteral("LibDateClient"), cadre, QStringLiteral("Date client")), 3100, 2835, 950, 210);
    placer(champ(QStringLiteral("DateClient"), cadre), 4100, 2820, 1300, 285);
    controles_[QStringLiteral("DateClient")]->installEventFilter(this);
    placer(label(QStringLiteral("LibProprietaire"), cadre, QStringLiteral("Resp")), 120, 3135, 1500, 210);
    placer(champ(QStringLiteral("Proprietaire"), cadre), 1700, 3120, 3590, 285);
    controles_[QStringLiteral("Proprietaire")]->installEventFilter(this);

    auto* image12 = new QPushButton(QStringLiteral("▾"), cadre);
    image12->setObjectName(QStringLiteral("Image12"));
    controles_.insert(image12->objectName(), image12);
    placer(image12, 5305, 3120, 270, 285);
    auto* image15 = new QPushButton(QStringLiteral("▾"), cadre);
    image15->setObjectName(QStringLiteral("Image15"));
    controles_.insert(image15->objectName(), image15);
    placer(image15, 5305, 560, 270, 285);
    connect(image12, &QPushButton::clicked, this, [this] { Image12_Click(); });
    connect(image15, &QPushButton::clicked, this, [this] { Image15_Click(); });

    auto* util = new QListWidget(cadre);
    util->setObjectName(QStringLiteral("ListeUtil"));
    controles_.insert(util->objectName(), util);
    // This list opens upwards: it ends at 1600 + 1500 = 3100, just above the owner's field at
    // 3120, since there is no room below it in the panel.
    placer(util, 1700, 1600, 3825, 1500);
    util->hide();
    util->installEventFilter(this);
    // The order counts: the new owner must be in the field, and through textChanged in the program
    // state, before the save is called. setText does not emit textEdited, so champModifie does not
    // run and the card is marked as modified by hand.
    connect(util, &QListWidget::itemClicked, this, [this, util](QListWidgetItem* it) {
        static_cast<QLineEdit*>(controles_[QStringLiteral("Proprietaire")])->setText(it->text());
        util->hide();
        state().setField(FP::FicheModifiee, true);
        appelerFenetre(fenetresSocietes().EnregistrerSociete);
        controles_[QStringLiteral("Free1")]->setFocus();
    });
    auto* activites = new QListWidget(cadre);
    activites->setObjectName(QStringLiteral("ListeActivites"));
    controles_.insert(activites->objectName(), activites);
    // Opens downwards from 860, just under Free1, which ends at 845, and covers the other custom
    // fields while it is shown.
    placer(activites, 1700, 860, 3820, 2500);
    activites->hide();
    activites->installEventFilter(this);
    connect(activites, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { ListeActivites_Click(it->text()); });
    appliquerPoliceCadreProspect(cadre);
}

// Builds the two views of the contacts, a plain list and a frame of cards over it, then the strip
// of buttons and the context menu.
void FormProspect::construireCartes()
{
    auto* frame1 = new QFrame(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    controles_.insert(frame1->objectName(), frame1);
    placer(frame1, 5730, 3885, 3795, 1965);
    listeContacts_ = new QListWidget(frame1);
    listeContacts_->setObjectName(QStringLiteral("ListeContacts"));
    listeContacts_->setMouseTracking(true);
    listeContacts_->viewport()->installEventFilter(this);
    controles_.insert(listeContacts_->objectName(), listeContacts_);
    // The list is 30 twips taller than its frame, which clips its bottom edge. disposer() keeps
    // the same excess when the height changes.
    placer(listeContacts_, 0, 0, 3795, 1995);
    connect(listeContacts_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        // The row carries the contact's number in its user data; a row without one reads as 0.
        // Such a click must be dropped, because ouvrirContact(0) is the call used further down for
        // a new contact.
        const qint32 num = it->data(Qt::UserRole).toInt();
        if (num > 0)
            ouvrirContact(num);
    });

    frameCarte_ = new QFrame(this);
    frameCarte_->setObjectName(QStringLiteral("FrameCarte"));
    // The card frame lies over the contact list, so it needs a painted background or the list
    // would show through between the cards.
    frameCarte_->setAutoFillBackground(true);
    controles_.insert(frameCarte_->objectName(), frameCarte_);
    placer(frameCarte_, 5535, 3870, 4260, 6090);
    // Element 0 of each card array exists from the start and is only hidden.
    auto* image0 = new QLabel(frameCarte_);
    image0->setObjectName(QStringLiteral("ImageVCard(0)"));
    auto* nom0 = new QLabel(frameCarte_);
    nom0->setObjectName(QStringLiteral("NomVcard(0)"));
    auto* detail0 = new QLabel(frameCarte_);
    detail0->setObjectName(QStringLiteral("DetailVCard(0)"));
    // The same index in the three lists is one card: picture, name and details, so they must grow
    // and shrink together. These labels are not filed in controles_ and get no place here.
    images_ << image0;
    noms_ << nom0;
    details_ << detail0;
    for (QLabel* l : {image0, nom0, detail0}) {
        l->hide();
        l->setMouseTracking(true);
        l->installEventFilter(this);
    }

    QLabel* plus = label(QStringLiteral("PlusDeCartes"), frameCarte_, QStringLiteral("▲▼"));
    plus->setCursor(Qt::PointingHandCursor);
    plus->setAlignment(Qt::AlignCenter);
    plus->installEventFilter(this);
    placer(plus, kGaucheFlecheCartes, 5000, 300, 300);
    plus->hide();
    QLabel* marque = label(QStringLiteral("Image25"), frameCarte_, QStringLiteral("▶"));
    marque->setStyleSheet(QStringLiteral("color: #3355aa;"));
    placer(marque, 0, 0, 150, 240);
    marque->hide();
    QLabel* nouveau = label(QStringLiteral("NouveauContact(0)"), frameCarte_,
                            QStringLiteral("<a href=\"#\">Nouveau contact...</a>"));
    placer(nouveau, 330, 0, 2000, 240);
    nouveau->hide();
    connect(nouveau, &QLabel::linkActivated, this, [this] { ouvrirContact(0); });

    frameBoutons_ = new QFrame(frameCarte_);
    frameBoutons_->setObjectName(QStringLiteral("FrameBoutons"));
    controles_.insert(frameBoutons_->objectName(), frameBoutons_);
    // The strip is parked out of sight rather than hidden: with a top of -2000 and a height of
    // 1575 it ends at -425, above the frame's top edge, and is clipped by it.
    placer(frameBoutons_, 3345, -2000, 510, 1575);
    boutons_ = new QLabel(frameBoutons_);
    boutons_->setObjectName(QStringLiteral("Boutons"));
    boutons_->setMouseTracking(true);
    boutons_->installEventFilter(this);
    controles_.insert(boutons_->objectName(), boutons_);
    placer(boutons_, 0, 0, 510, 1560);
    cadre_ = new QFrame(frameBoutons_);
    cadre_->setObjectName(QStringLiteral("Cadre"));
    cadre_->setStyleSheet(QStringLiteral("QFrame#Cadre { border: 2px solid #ffcc33; background: transparent; }"));
    // The highlight lies over the picture of the buttons. Letting the mouse through keeps the
    // moves and clicks going to boutons_, where the filter is installed. It too starts outside its
    // parent, from -400 to -100.
    cadre_->setAttribute(Qt::WA_TransparentForMouseEvents);
    controles_.insert(cadre_->objectName(), cadre_);
    placer(cadre_, 0, -400, 510, 300);

    menuContact_ = new QMenu(this);
    menuContact_->setObjectName(QStringLiteral("MenuContact"));
    struct Entree {
        const char* nom;
        const char* libelle;
    };
    // The first text becomes the action's object name, by which it can be found later, and the
    // second is the caption. A name starting with "-" makes a separator.
    const Entree entrees[] = {{"MenuOuvrirContact", "Ouvrir"},
                              {"-", ""},
                              {"MenuAppelerContact", "Contacter par téléphone"},
                              {"MenuContactEmail", "Contacter par E-mail"},
                              {"MenuContactTexto", "Contacter par SMS"},
                              {"MenuContactCourrier2", "Contacter par courrier"},
                              {"MenuContacterSkype", "Contacter par identifiant Skype"},
                              {"-", ""},
                              {"MenuContactRappacher", "Rattacher à une autre société"},
                              {"MenuRTEC", "Inscrire à un évènement collectif"},
                              {"-", ""},
                              {"MenuSupprimerContact", "Supprimer"},
                              {"-", ""},
                              {"MenuEnvoiGoogleContacts", "Envoyer vers Google Contacts"}};
    QAction* separateur = nullptr;
    for (const Entree& e : entrees) {
        if (*e.nom == '-') {
            // Each separator replaces the one before, so after the loop the variable holds the
            // last of them, the one just before the Google Contacts entry. A separator added after
            // that entry would be the one hidden instead.
            separateur = menuContact_->addSeparator();
            continue;
        }
        if (qstrcmp(e.nom, "MenuRTEC") == 0) {
            // The collective events of the user, filled when the menu opens.
            QMenu* collectifs = menuContact_->addMenu(QString::fromUtf8(e.libelle));
            collectifs->setObjectName(QStringLiteral("MenuEvenementCollectif"));
            // The submenu and the action that opens it are two objects with a name each, so code
            // can fill the one or show and hide the other.
            collectifs->menuAction()->setObjectName(QStringLiteral("MenuRTEC"));
            continue;
        }
        QAction* a = menuContact_->addAction(QString::fromUtf8(e.libelle));
        a->setObjectName(QString::fromUtf8(e.nom));
    }
    // The softphone entry, the Google Contacts entry and the separator before it are never
    // shown: no service behind them is reached from here.
    menuContact_->findChild<QAction*>(QStringLiteral("MenuContacterSkype"))->setVisible(false);
    menuContact_->findChild<QAction*>(QStringLiteral("MenuEnvoiGoogleContacts"))->setVisible(false);
    separateur->setVisible(false);
}

// Puts a page made elsewhere into one of the zones. The zone becomes its parent and so its owner.
// With an unknown zone or a null page nothing happens, and the page stays with the caller.
void FormProspect::installerPage(const QString& zone, QWidget* page)
{
    QWidget* z = zones_.value(zone);
    if (!z || !page)
        return;
    // The old page is deleted once control is back in the event loop, so a page that is replaced
    // while handling one of its own events is not destroyed under its running code.
    if (QWidget* ancienne = pages_.value(zone))
        ancienne->deleteLater();
    page->setParent(z);
    page->setGeometry(z->rect());
    // Qt hides a widget when its parent changes, so it must be shown explicitly. The size given
    // just before holds until disposer() fits the page again.
    page->show();
    pages_.insert(zone, page);
    // The strip goes away when the pointer moves over the follow-up tree.
    if (zone == QLatin1String("CadreSuivi"))
        if (auto* suivi = page->findChild<QTreeWidget*>(QStringLiteral("ListeSuivi"))) {
            suivi->viewport()->setMouseTracking(true);
            suivi->viewport()->installEventFilter(this);
        }
    // Backspace in the empty follow-up search gives the months their plain colour back.
    if (zone == QLatin1String("CadreSuivi"))
        if (auto* recherche = page->findChild<QLineEdit*>(QStringLiteral("RechercheS")))
            recherche->installEventFilter(this);
}

void FormProspect::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    disposer();
}

// Places again everything that depends on the form's size, in twips. Widths are derived in a chain
// from W, so a changed constant near the top moves the tab area, its panels and their fields
// together.
void FormProspect::disposer()
{
    const int W = largeurTwips();
    const int H = hauteurTwips();
    // Finds the widget by name and skips it if it is not there. Sizes are held at 0 or more, since
    // on a small form the subtractions can go below zero.
    const auto regler = [this](const QString& nom, int l, int t, int w, int h) {
        if (QWidget* c = controles_.value(nom))
            placer(c, l, t, std::max(0, w), std::max(0, h));
    };
    // Gives the rectangle last stored by placer(). It serves here to keep the top of a field while
    // its width changes, and as the same top is written back each time, repeated calls do not
    // drift.
    const auto r = [this](const QString& nom) { return design_.value(controles_.value(nom)); };

    // Tree panel.
    placer(panneau_, 60, 60, 5475, H - 105);
    // Middle column.
    const int hFrame1 = H - 3885 - 60;
    regler(QStringLiteral("Frame1"), 5730, 3885, 3795, hFrame1);
    regler(QStringLiteral("ListeContacts"), 0, 0, 3795, hFrame1 + 30);
    // The top is a member rather than a constant, and the height is whatever remains below it, so
    // the frame reaches the bottom of the form wherever it starts.
    regler(QStringLiteral("FrameCarte"), 5535, hautFrameCarte_, 4260, H - hautFrameCarte_);
    // Right edge.
    regler(QStringLiteral("Image16"), W - 150, 0, 45, H);
    // Tab area.
    const int R = W - 9840 - 305;
    // The browser zone stops growing at 6000 twips while the outline goes on. With W = 16000, R is
    // 5855 and both follow it; with W = 20000, R is 9855 and the browser stays at 6000.
    const int largeurNav = R > 6000 ? 6000 : R;
    const int largeurShape4 = R + 30;
    regler(QStringLiteral("WebBrowser1"), 9840, 375, largeurNav, 3135);
    regler(QStringLiteral("Shape4"), 9825, 345, largeurShape4, 3450);
    // Follow-up panel.
    regler(QStringLiteral("CadreSuivi"), 9825, 3900, W - 9825 - 275, H - 3900 - 60);
    // Tab panels.
    const int largeurCadres = largeurShape4 + 15;
    for (const char* n : {"CadreAutres", "CadreLiens", "CadreOpportunites", "CadreFinance"})
        regler(QString::fromLatin1(n), 9825, 345, largeurCadres, 3465);
    regler(QStringLiteral("AjoutPJ"), 9900, 3540, std::min(7440, largeurNav), 210);
    // Custom fields.
    const int largeurFree = largeurCadres - 1700 - 300;
    for (const char* n : {"Free2", "Free3"})
        regler(QString::fromLatin1(n), 1700, r(QString::fromLatin1(n)).y(), largeurFree, 285);
    regler(QStringLiteral("Free4"), 1700, 1550, largeurFree, 900);
    const int largeurProprietaire = largeurCadres - 1700 - 500;
    regler(QStringLiteral("Proprietaire"), 1700, 3120, largeurProprietaire, 285);
    regler(QStringLiteral("Image12"), largeurCadres - 485, 3120, 270, 285);
    regler(QStringLiteral("Image15"), largeurCadres - 485, 560, 270, 285);
    regler(QStringLiteral("ListeUtil"), 1700, 1600, largeurProprietaire + 235, 1500);
    regler(QStringLiteral("ListeActivites"), 1700, 860, largeurFree + 30, 2500);
    // Free1 is shorter than the other fields to leave room for its picker. With panels of 5900,
    // largeurFree is 3900 and the field is 3645 wide, ending at 5345, before the button at 5415.
    regler(QStringLiteral("Free1"), 1700, 560, largeurFree - 270 + 15, 285);
    // Arrow of the cards.
    regler(QStringLiteral("PlusDeCartes"), kGaucheFlecheCartes, H - hautFrameCarte_ - 500, 300, 300);
    regler(QStringLiteral("Purge"), W - 100, H - 165, 90, 150);
    // Task-list link.
    if (QWidget* t = controles_.value(QStringLiteral("Image17"))) {
        // The link opens the day's actions panel: it goes while the panel is there.
        t->setVisible(W > 18000 && !FormVisible(fenetre::ListeActions));
        placer(t, W - 2190 - 400, 90, 2190, 240);
    }
    // Runs last because the pages take the size their zones have just been given. The rectangle is
    // already in pixels, so it is set directly instead of going through placer(), which expects
    // twips.
    for (auto it = pages_.cbegin(); it != pages_.cend(); ++it)
        if (QWidget* z = zones_.value(it.key()))
            it.value()->setGeometry(z->rect());
}

}
