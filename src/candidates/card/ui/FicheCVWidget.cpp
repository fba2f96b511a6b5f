/*
 * Shows one candidate as a card and saves what the user changes on it. AfficherItem loads the
 * candidate into fiche_, afficherFiche copies fiche_ into the widgets, and AfficherImageCV renders
 * the CV either as an HTML page or in the word-processing view. Edits in the side panel go into
 * fiche_ and are stored by testerChangement when its text differs from the last snapshot, while
 * the education level and the sector are written at once. The layout and the words to highlight
 * travel through the shared program state, so a menu or label click sets fields there and then
 * renders again. The constructor installs hooks that capture the card and the destructor empties
 * them; relierActions must follow construction before the toolbar and pages work.
 */
#include "candidates/card/ui/FicheCVWidget.h"

#include "candidates/card/CrochetsCarteCV.h"

#include "candidates/card/ChampsCV.h"
#include "candidates/card/DrapeauxCV.h"
#include "candidates/search/FiltreCV.h"
#include "database/ColonnesCV.h"
#include "candidates/card/SuppressionCV.h"
#include "candidates/card/VueCV.h"
#include "candidates/card/ui/ActionsCarteCV.h"
#include "candidates/card/ui/BarreOutilsCV.h"
#include "candidates/ui/FormCV.h"
#include "candidates/card/ui/IdentiteCarteCV.h"
#include "candidates/card/ui/PagesCV.h"
#include "database/SharedDatabase.h"
#include "database/ui/LargeurChamps.h"
#include "events/EventViews.h"
#include "shared/CandidateInfo.h"
#include "shared/Files.h"
#include "platform/TextControl.h"
#include "platform/ui/HtmlView.h"
#include "platform/ui/TextControlView.h"
#include "shared/FormAOFields.h"
#include "shared/FormCVFields.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/TextForms.h"
#include "shared/Twips.h"
#include "shared/ui/GridPlacer.h"
#include "shared/ui/KeyedTree.h"
#include "templates/MergeHooks.h"
#include "templates/ModelesManager.h"
#include "templates/ui/FormPrintPreview.h"
#include "users/Rights.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace orv {

using namespace fiche_cv;

namespace {

// Set by the constructor, so the card built last is the one ficheCV() returns. QPointer turns null
// when the widget is destroyed, and callers then get null rather than a dangling pointer.
QPointer<FicheCVWidget> g_fiche;

// The position is the button number passed to Bouton_Click and the index into fiche_.Bouton, so a
// reordering here must be followed in both.
const QString kBoutons[NbBoutons] = {QStringLiteral("Nouvel évènement"), QStringLiteral("E-mail"),
                                     QStringLiteral("Appeler"),          QStringLiteral("SMS"),
                                     QStringLiteral("Courrier"),         QStringLiteral("Avis favorable"),
                                     QStringLiteral("Avis défavorable")};

// The number holds red in its low byte, then green, then blue. For 0x80C0FF, red is 255, green is
// 192 and blue is 128, which gives "#ffc080".
QString couleurCss(int bgr)
{
    return QColor(bgr & 255, (bgr >> 8) & 255, (bgr >> 16) & 255).name();
}

// A label that acts as a link.
QLabel* lien(const QString& texte, QWidget* parent)
{
    auto* l = new QLabel(texte, parent);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

}  // namespace

// The education level: a vertical track from level 5 (top) to level 0, its handle dragged
// by the mouse; positions are the card's twips (Top 2280 to 3380).
class CurseurEtude : public QWidget {
public:
    explicit CurseurEtude(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Image6"));
        // With the track from 2280 to 3380 the widget is 3380 - 2280 + 300 = 1400 twips high. The
        // 200-twip handle at its lowest position covers 1100 to 1300 and so stays inside.
        setFixedSize(twipsToPixels(300), twipsToPixels(champs_cv::BasCurseur - champs_cv::HautCurseur + 300));
        setCursor(Qt::SizeVerCursor);
        setToolTip(QStringLiteral("Niveau d'études (faire glisser)"));
    }
    // Position of the handle on the card's scale, not inside this widget. The card sets it
    // directly when it shows a candidate, which calls neither hook and so saves nothing.
    int top = champs_cv::BasCurseur;  // twips
    int largeurBarre = 0;             // CadreEtude, twips
    // Called once, when a drag ends, with the final position; this is where the level is stored.
    // The other hook, deplace, runs on each mouse move and only redraws, which keeps the database
    // out of the drag.
    std::function<void(int top)> relache;
    std::function<void()> deplace;

    // Half of the 200-twip handle is added to its top edge, which gives a point that a drag can
    // start from.
    QPoint centreCurseur() const { return {width() / 2, yDe(top) + twipsToPixels(100)}; }

protected:
    // Converts a card position to a pixel row of this widget. The clamp keeps the handle drawn on
    // its track even when a candidate's stored position lies outside it.
    int yDe(int t) const { return twipsToPixels(std::clamp(t, champs_cv::HautCurseur, champs_cv::BasCurseur) - champs_cv::HautCurseur); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int x = width() / 2;
        p.setPen(QPen(QColor(180, 180, 180), 2));
        p.drawLine(x, twipsToPixels(100), x, height() - twipsToPixels(100));
        p.setBrush(QColor(85, 119, 221));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRect(1, yDe(top), width() - 2, twipsToPixels(200)), 3, 3);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        // Remembers where on the handle the mouse took hold, so that the handle does not jump to
        // the pointer. With top at 2800 and a press 620 twips down the widget, this is 620 + 2280
        // - 2800 = 100.
        prise_ = pixelsToTwips(e->position().y()) + champs_cv::HautCurseur - top;
        glisse_ = true;
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!glisse_)
            return;
        // Pointer distance from the current top, on the same scale as prise_. In the example
        // above, a move to 820 twips gives 820 + 2280 - 2800 = 300, and the new top is 2800 + (300
        // - 100) = 3000.
        const int y = pixelsToTwips(e->position().y()) + champs_cv::HautCurseur - top;
        // Held within its track, whatever the speed of the drag.
        top = std::clamp(top + (y - prise_), champs_cv::HautCurseur, champs_cv::BasCurseur);
        // A negative result means no new width for this position, and the bar keeps the one it
        // had.
        const int w = largeurEtudeCurseur(top);
        if (w >= 0)
            largeurBarre = w;
        update();
        if (deplace)
            deplace();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // A release of another mouse button leaves the drag running; only the left button started
        // it and only the left button ends it.
        if (!glisse_ || e->button() != Qt::LeftButton)
            return;
        glisse_ = false;
        if (relache)
            relache(top);
    }

private:
    int prise_ = 0;
    bool glisse_ = false;
};

// One set of hooks for the whole program. It lives in a function-local static, so it can be filled
// before a card exists and it survives the card, which is why the destructor has to empty what the
// card put there.
FicheCVWidget::Crochets& FicheCVWidget::crochets()
{
    static Crochets c;
    return c;
}

FicheCVWidget* ficheCV() { return g_fiche; }

FicheCVWidget::FicheCVWidget(FormCV* form, QWidget* parent) : QWidget(parent), form_(form)
{
    setObjectName(QStringLiteral("FicheCV"));
    // Must exist before construire, because construireVue hands this control to the text view.
    tx_ = std::make_unique<platform::TextControl>();
    fiche_.vacanceVisible = [] { return state().fieldOn(fields::FormAO::Visible); };
    state().setField(ChampCouleurRecherche, QStringLiteral("&H0080C0FF&"));
    construire();
    construireMenuVisuel();
    g_fiche = this;

    // The hooks installed from here on capture this card. Each one added must also be emptied in
    // the destructor, or a later call would reach a destroyed widget.
    installSeam(FormCV::crochets().AfficherItem, [this](qint64 n) { AfficherItem(n); });
    installSeam(FormCV::crochets().EnregistrerAutresInfos, [this] { testerChangement(); });
    installSeam(crochetsCarteCV().reafficherCarte, [this](qint64 n) { AfficherItem(n); });
    // An event written on the candidate puts its dated text in the notes field; the change
    // test stores it with the panel.
    installSeam(eventViews().setCandidateNotes, [this](const QString& texte) {
        free4_->setPlainText(texte);
        free4_->moveCursor(QTextCursor::End);
    });
    installerCVWeb();
    MergeWindowHooks& m = mergeWindows();
    installSeam(m.afficherImageCV, [this] { AfficherImageCV(); });
    installSeam(m.getTxHtml, [this] { return GetTxHtml(); });
    // Gives the inside of the body of the page last shown. For "<html><body>X</body></html>" the
    // tag starts at 6, its ">" is at 11 and "</body>" at 13, so mid(12, 1) gives "X". A page
    // without a body tag comes back whole, and one without a closing tag runs to its end.
    installSeam(m.cvBrowserBodyHtml, [this] {
        const QString p = pageAffichee_;
        const qsizetype b = p.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
        if (b < 0)
            return p;
        const qsizetype debut = p.indexOf(u'>', b);
        const qsizetype fin = p.lastIndexOf(QLatin1String("</body>"), -1, Qt::CaseInsensitive);
        return p.mid(debut + 1, fin < 0 ? -1 : fin - debut - 1);
    });
    // Hands over the fields held by fiche_, not the texts of the boxes, so it includes columns
    // that have no box on the panel.
    installSeam(m.candidateControls, [this] {
        QList<ControlText> l;
        for (auto it = fiche_.champs().begin(); it != fiche_.champs().end(); ++it)
            l.append({it.key(), it.value()});
        return l;
    });

    // The deletion entries of the screen's menus.
    if (form_) {
        // Both menus are searched by object name, because either may carry the deletion entries.
        // The connections have the card as receiver, so Qt drops them when the card is destroyed.
        for (QMenu* m2 : {form_->MenuCandidat(), form_->MenuParent()})
            for (QAction* a : m2->actions()) {
                if (a->objectName() == QLatin1String("MenuSupprimerCand")) {
                    a->setEnabled(true);
                    connect(a, &QAction::triggered, this, &FicheCVWidget::MenuSupprimerCand_Click);
                } else if (a->objectName() == QLatin1String("MenuSupprimerCat")) {
                    connect(a, &QAction::triggered, this, &FicheCVWidget::MenuSupprimerCat_Click);
                }
            }
    }
}

// Empties the hooks that hold this card. AfficherParam and DefinirModeles are left alone, since
// the card calls them but does not install them.
FicheCVWidget::~FicheCVWidget()
{
    // The screen stored the panel before its lists went (~FormCV).
    FormCV::crochets().AfficherItem = {};
    FormCV::crochets().EnregistrerAutresInfos = {};
    crochetsCarteCV().importerCVWeb = {};
    crochetsCarteCV().reafficherCarte = {};
    eventViews().setCandidateNotes = {};
    // The screen's toolbar, buttons and pages go with it.
    Crochets& k = crochets();
    k.ToolCV = {};
    k.Bouton_Click = {};
    k.lienVue = {};
    MergeWindowHooks& m = mergeWindows();
    m.afficherImageCV = {};
    m.getTxHtml = {};
    m.cvBrowserBodyHtml = {};
    m.candidateControls = {};
}

// With a screen, the card works on the same base as the candidate list; a card built without one
// takes the shared base.
Database FicheCVWidget::base() const
{
    if (form_)
        return form_->liste().base();
    return OuvrirBase();
}

QWidget* FicheCVWidget::Image6() const { return curseur_; }

// Finds a panel box by its column name, which is its object name. Null when the column has no box;
// the Free4 note is not a QLineEdit and is not found here.
QLineEdit* FicheCVWidget::champ(const QString& nom) const
{
    for (QLineEdit* e : champs_)
        if (e->objectName() == nom)
            return e;
    return nullptr;
}

// The order of the calls on the left column is the order from top to bottom. The top row holds
// that column and the side panel, in a ratio of 3 to 2, and the view fills what remains below.
void FicheCVWidget::construire()
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(4);

    auto* haut = new QHBoxLayout;
    v->addLayout(haut);

    // Identity, diploma, gauges, sectors, languages and buttons.
    auto* gauche = new QVBoxLayout;
    haut->addLayout(gauche, 3);
    construireIdentite(gauche);
    construireJauges(gauche);
    construireLangues(gauche);
    construireBoutons(gauche);
    construireAutresInformations(haut);
    construireVue(v);
}

// The name and status, the identity lines and the diplomas.
void FicheCVWidget::construireIdentite(QVBoxLayout* gauche)
{
    auto* ligneNom = new QHBoxLayout;
    nom_ = new QLabel(this);
    nom_->setObjectName(QStringLiteral("NomPrenom"));
    QFont fn = nom_->font();
    fn.setPointSizeF(fn.pointSizeF() * 1.4);
    fn.setBold(true);
    nom_->setFont(fn);
    nom_->setCursor(Qt::PointingHandCursor);
    statut_ = new QLabel(this);
    statut_->setObjectName(QStringLiteral("StatutCV"));
    statut_->setStyleSheet(QStringLiteral("background: rgb(255,238,204); color: rgb(238,119,34); padding: 1px 4px;"));
    statut_->hide();
    ligneNom->addWidget(nom_);
    ligneNom->addWidget(statut_);
    ligneNom->addStretch(1);
    gauche->addLayout(ligneNom);
    // These labels are numbered from 1, like fiche_.Identite, so slot 0 is left out.
    for (int i = 1; i <= 2; ++i) {
        identite_[i] = new QLabel(this);
        identite_[i]->setObjectName(QStringLiteral("Identite%1").arg(i));
        gauche->addWidget(identite_[i]);
    }
    auto* ligneDiplome = new QHBoxLayout;
    image10_ = new QLabel(QStringLiteral("Diplôme :"), this);
    image10_->setObjectName(QStringLiteral("Image10"));
    image10_->hide();
    ligneDiplome->addWidget(image10_);
    for (int i = 0; i < 2; ++i) {
        libDiplome_[i] = lien(QString(), this);
        libDiplome_[i]->setObjectName(QStringLiteral("LibDiplome%1").arg(i));
        libDiplome_[i]->setWordWrap(true);
        libDiplome_[i]->installEventFilter(this);
        ligneDiplome->addWidget(libDiplome_[i], i == 0 ? 1 : 0);
    }
    gauche->addLayout(ligneDiplome);
}

// " Etude - Expérience - Age", and the sectors' bars under the gauges with the list a click on
// a sector opens.
void FicheCVWidget::construireJauges(QVBoxLayout* gauche)
{
    auto* jauges = new QFrame(this);
    jauges->setObjectName(QStringLiteral("CadreJauges"));
    jauges->setFrameShape(QFrame::StyledPanel);
    auto* gj = new QGridLayout(jauges);
    gj->setContentsMargins(4, 2, 4, 2);
    const GridPlacer grille{gj, jauges};
    grille.caption(QStringLiteral(" Etude - Expérience - Age"), 0, 0, 1, 3);
    curseur_ = new CurseurEtude(jauges);
    // The slider covers rows 1 to 4, beside the bars for studies, the two sectors and age.
    gj->addWidget(curseur_, 1, 0, 4, 1);
    // Stores the level as soon as the handle is released, without waiting for the panel's change
    // test. With no candidate shown the handle moves but nothing is written.
    curseur_->relache = [this](int top) {
        const qint64 n = fiche_.num();
        if (n <= 0)
            return;
        Database db = base();
        enregistrerNiveau(db, n, niveauCurseur(top));
    };
    grille.caption(QStringLiteral("Études"), 1, 1);
    auto* cadreEtudeFond = new QFrame(jauges);
    cadreEtudeFond->setFrameShape(QFrame::Box);
    cadreEtudeFond->setFixedSize(twipsToPixels(2700), twipsToPixels(200));
    cadreEtude_ = new QFrame(cadreEtudeFond);
    cadreEtude_->setObjectName(QStringLiteral("CadreEtude"));
    cadreEtude_->setStyleSheet(QStringLiteral("background: rgb(85,119,221);"));
    // Starts with no width. The one-pixel offset and the height less 2 keep the bar inside the
    // border of its box, and only its width changes later.
    cadreEtude_->setGeometry(1, 1, 0, cadreEtudeFond->height() - 2);
    gj->addWidget(cadreEtudeFond, 1, 2);
    // The bar follows the handle during the drag, with the width the slider has just worked out.
    curseur_->deplace = [this] { cadreEtude_->setFixedWidth(twipsToPixels(curseur_->largeurBarre)); };
    grille.caption(QStringLiteral("Âge"), 4, 1);
    image23_ = new QFrame(jauges);
    image23_->setObjectName(QStringLiteral("Image2_3"));
    image23_->setFrameShape(QFrame::Box);
    image23_->setFixedSize(twipsToPixels(2700), twipsToPixels(200));
    cadreExp_ = new QFrame(image23_);
    cadreExp_->setObjectName(QStringLiteral("CadreExp"));
    cadreExp_->setStyleSheet(QStringLiteral("background: rgb(238,119,34);"));
    cadreExp_->setGeometry(1, 1, 0, image23_->height() - 2);
    gj->addWidget(image23_, 4, 2);
    // Sector 1 goes to grid row 2 and sector 2 to row 3. The label opens the sector list and the
    // bar highlights the sector's words, so both are watched by eventFilter.
    for (int i = 0; i < 2; ++i) {
        libSecteur_[i] = lien(QString(), jauges);
        libSecteur_[i]->setObjectName(QStringLiteral("LibSecteur%1").arg(i));
        libSecteur_[i]->installEventFilter(this);
        barreSecteur_[i] = new QFrame(jauges);
        barreSecteur_[i]->setObjectName(QStringLiteral("BarreSecteur%1").arg(i));
        barreSecteur_[i]->setStyleSheet(i == 0 ? QStringLiteral("background: rgb(90,170,90);")
                                               : QStringLiteral("background: rgb(220,120,120);"));
        barreSecteur_[i]->setFixedHeight(twipsToPixels(150));
        barreSecteur_[i]->setCursor(Qt::PointingHandCursor);
        barreSecteur_[i]->setToolTip(QStringLiteral("Surligner les mots du secteur dans le CV"));
        barreSecteur_[i]->installEventFilter(this);
        auto* l = new QVBoxLayout;
        l->setSpacing(0);
        l->addWidget(libSecteur_[i]);
        l->addWidget(barreSecteur_[i], 0, Qt::AlignLeft);
        gj->addLayout(l, 2 + i, 1, 1, 2);
    }
    gauche->addWidget(jauges);
    // A child of the card and in no layout, so it can be laid over the neighbouring widgets.
    // LibSecteur_Click works out its place in the card's coordinates.
    listeSecteurs_ = new QListWidget(this);
    listeSecteurs_->setObjectName(QStringLiteral("ListeSecteurs"));
    listeSecteurs_->addItems(champs_cv::secteurs());
    listeSecteurs_->hide();
    listeSecteurs_->installEventFilter(this);
    connect(listeSecteurs_, &QListWidget::itemClicked, this, &FicheCVWidget::choisirSecteur);
}

// "Compétences linguistiques"
void FicheCVWidget::construireLangues(QVBoxLayout* gauche)
{
    auto* langues = new QHBoxLayout;
    langues->addWidget(new QLabel(QStringLiteral("Compétences linguistiques :"), this));
    for (int i = 0; i < 4; ++i) {
        drapeau_[i] = lien(QString(), this);
        drapeau_[i]->setObjectName(QStringLiteral("Drapeau%1").arg(i));
        drapeau_[i]->setFixedSize(twipsToPixels(360), twipsToPixels(240));
        // The picture is scaled to the fixed label size, so flag files of different sizes take the
        // same room.
        drapeau_[i]->setScaledContents(true);
        drapeau_[i]->installEventFilter(this);
        libLangue_[i] = new QLabel(this);
        libLangue_[i]->setObjectName(QStringLiteral("LibLangue%1").arg(i));
        langues->addWidget(drapeau_[i]);
        langues->addWidget(libLangue_[i]);
    }
    langues->addStretch(1);
    gauche->addLayout(langues);
}

// The card's buttons, in two rows so that no caption is cut on a narrow card.
void FicheCVWidget::construireBoutons(QVBoxLayout* gauche)
{
    auto* ligneBoutons = new QGridLayout;
    ligneBoutons->setHorizontalSpacing(4);
    ligneBoutons->setVerticalSpacing(2);
    for (int i = 0; i < NbBoutons; ++i) {
        boutons_[i] = new QPushButton(kBoutons[i], this);
        boutons_[i]->setObjectName(QStringLiteral("Bouton%1").arg(i));
        boutons_[i]->hide();
        // The panel is stored first, so the action that follows works on what the user has just
        // typed. The button number is captured by value for each button.
        connect(boutons_[i], &QPushButton::clicked, this, [this, i] {
            testerChangement();
            if (crochets().Bouton_Click)
                crochets().Bouton_Click(i);
        });
        // Four buttons to a row: button 5 goes to row 5 / 4 = 1 and column 5 % 4 = 1.
        ligneBoutons->addWidget(boutons_[i], i / 4, i % 4);
    }
    // Column 4 holds no button and takes the spare width, which keeps the buttons packed to the
    // left.
    ligneBoutons->setColumnStretch(4, 1);
    gauche->addLayout(ligneBoutons);
    gauche->addStretch(1);
}

// "Autres informations": a box for every column with a card place, the note, and the picker of
// proposed values.
void FicheCVWidget::construireAutresInformations(QHBoxLayout* haut)
{
    frame2_ = new QFrame(this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    frame2_->setStyleSheet(QStringLiteral("#Frame2 { border: 2px solid %1; }").arg(couleurCss(champs_cv::BordureNormale)));
    haut->addWidget(frame2_, 2);
    auto* g = new QGridLayout(frame2_);
    const GridPlacer grille{g, frame2_};
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(2);
    auto* titre = new QLabel(QStringLiteral("<b>Autres informations</b> <i>(Enregistrement auto)</i>"), frame2_);
    g->addWidget(titre, 0, 0, 1, 3);
    int r = 1;
    for (const cv::ColonneLibellee& l : cv::colonnesSelon(&cv::ColonneCV::carte)) {
        const QString& nom = l.nom;
        // A free field's caption is a link that renames it (LibelleFree1…3).
        int libre = nom.startsWith(QLatin1String("Free")) ? nom.mid(4).toInt() : 0;
        // For "Free2" the text after the fourth letter gives 2, and a suffix that is not a number
        // gives 0. Numbers above 3 count as ordinary captions here, because slot 4 is filled after
        // the loop with the caption of the note.
        if (libre > 3)
            libre = 0;
        QLabel* leg = libre ? lien(l.libelle, frame2_) : new QLabel(l.libelle, frame2_);
        if (libre) {
            libelleFree_[libre] = leg;
            leg->setObjectName(QStringLiteral("LibelleFree%1").arg(libre));
            leg->installEventFilter(this);
        }
        auto* e = new QLineEdit(frame2_);
        e->setObjectName(nom);
        e->installEventFilter(this);
        // A box the panel's save never writes takes no typing: what was typed would be lost.
        if (cv::colonneCV(nom)->boite == cv::Boite::Affichee)
            e->setReadOnly(true);
        else
            limiterALaColonne(e, u"CV", nom);
        // textEdited comes from typing and not from setText. Filling the box from fiche_ therefore
        // writes nothing back, and code that sets a value on the user's behalf, such as
        // choisirValeur, must call setChamp itself.
        connect(e, &QLineEdit::textEdited, this, [this, nom](const QString& t) { fiche_.setChamp(nom, t); });
        champs_ << e;
        g->addWidget(leg, r, 0);
        // Only the expected pay has a caption beside its box; the other boxes take that
        // column too, so a narrow screen still shows a value such as "Comptable" whole.
        if (nom == QLatin1String("Pretentions")) {
            g->addWidget(e, r, 1);
            grille.caption(QStringLiteral("Valeur médiane"), r, 2);
        } else {
            g->addWidget(e, r, 1, 1, 2);
        }
        ++r;
    }
    libelleFree_[4] = lien(QStringLiteral("Free4"), frame2_);
    libelleFree_[4]->setObjectName(QStringLiteral("LibelleFree4"));
    libelleFree_[4]->installEventFilter(this);
    free4_ = new QPlainTextEdit(frame2_);
    free4_->setObjectName(QStringLiteral("Free4"));
    free4_->setFixedHeight(free4_->fontMetrics().lineSpacing() * 3 + 10);
    free4_->installEventFilter(this);
    // The note takes what its save keeps, no more, and says when a paste was cut.
    limiterLongueur(free4_, kLargeurFree4);
    // Unlike textEdited on the boxes, textChanged also fires when code sets the text. That is how
    // a note set through the setCandidateNotes hook reaches fiche_, and why afficherFiche and
    // ViderFicheCV block the signal while they fill the note.
    connect(free4_, &QPlainTextEdit::textChanged, this,
            [this] { fiche_.setChamp(QStringLiteral("Free4"), free4_->toPlainText()); });
    // Kept with its row for placerFree4, which moves the note within the grid each time a
    // candidate is shown.
    grilleAutres_ = g;
    ligneFree4_ = r;
    g->addWidget(libelleFree_[4], r, 0);
    g->addWidget(free4_, r, 1, 1, 2);
    // The captions of the custom fields come from the setting "LibelleFree".
    const QStringList libelles = libellesLibres();
    // Needs at least four captions in the list, and the columns Free1 to Free3 among those with a
    // card place, since the loop above is what creates their labels.
    for (int i = 1; i <= 4; ++i)
        libelleFree_[i]->setText(libelles[i - 1]);
    // The event engine reads the fourth caption to know whether that field holds notes.
    for (int i = 1; i <= 4; ++i)
        state().setField(QStringLiteral("FormCV.LibelleFree%1").arg(i), libelleFree_[i]->text());

    // One arrow button and one list serve all the boxes. Neither is in the grid: placerBouton
    // moves the button onto the box that takes the focus, and Picture1_Click places the list.
    picture1_ = new QToolButton(frame2_);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->setArrowType(Qt::DownArrow);
    picture1_->setFixedSize(twipsToPixels(210), twipsToPixels(255));
    picture1_->setToolTip(QStringLiteral("Valeurs proposées"));
    picture1_->hide();
    connect(picture1_, &QToolButton::clicked, this, &FicheCVWidget::Picture1_Click);
    listeValeurs_ = new QListWidget(frame2_);
    listeValeurs_->setObjectName(QStringLiteral("ListeValeurs"));
    listeValeurs_->hide();
    listeValeurs_->installEventFilter(this);
    connect(listeValeurs_, &QListWidget::itemClicked, this, &FicheCVWidget::choisirValeur);
}

// The view's toolbar and the view.
void FicheCVWidget::construireVue(QVBoxLayout* v)
{
    // A plain row with its own PDF label until relierActions puts the toolbar in it and turns it
    // into a floating strip.
    frame3_ = new QWidget(this);
    frame3_->setObjectName(QStringLiteral("Frame3"));
    auto* barre = new QHBoxLayout(frame3_);
    barre->setContentsMargins(0, 0, 0, 0);
    label2_ = lien(QStringLiteral("PDF"), frame3_);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setStyleSheet(QStringLiteral("color: rgb(200,0,0); font-weight: bold;"));
    label2_->installEventFilter(this);
    label2_->hide();
    barre->addStretch(1);
    barre->addWidget(label2_);
    frame3_->hide();
    v->addWidget(frame3_);
    frame5_ = new QWidget(this);
    frame5_->setObjectName(QStringLiteral("Frame5"));
    // The empty frame stands in for the add bar of the pages, which replaces it in relierActions.
    new QHBoxLayout(frame5_);
    frame5_->hide();
    v->addWidget(frame5_);

    vue_ = new QWidget(this);
    vue_->setObjectName(QStringLiteral("VueCV"));
    auto* vv = new QVBoxLayout(vue_);
    vv->setContentsMargins(0, 0, 0, 0);
    vv->setSpacing(0);
    ttView_ = new platform::TextControlView(vue_);
    ttView_->setObjectName(QStringLiteral("TTView0"));
    // The view works on the control owned by the card through tx_; rendering changes tx_ and must
    // be followed by refresh() on the view.
    ttView_->setControl(tx_.get());
    ttView_->setReadOnly(true);
    // The text view's own menu is replaced by the layout menu, opened at the mouse position.
    ttView_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ttView_, &QWidget::customContextMenuRequested, this, [this] { montrerMenuVue(QCursor::pos()); });
    ttView_->hide();
    vv->addWidget(ttView_, 1);
    v->addWidget(vue_, 1);
}


// Returns the HTML view, creating it on the first call. Code that only wants to hide or blank the
// page tests browser_ directly, so that it does not start the engine for nothing.
platform::HtmlView* FicheCVWidget::WebBrowser1()
{
    if (browser_)
        return browser_;
    // Made on first use: the browser engine starts only when a page is shown.
    browser_ = new platform::HtmlView(platform::HtmlView::Mode::Generated, vue_);
    browser_->setObjectName(QStringLiteral("WebBrowser1"));
    // Placed first in the layout, above the text view. AfficherImageCV relies on this to show the
    // assignments as a band over the text.
    static_cast<QVBoxLayout*>(vue_->layout())->insertWidget(0, browser_, 1);
    connect(browser_, &platform::HtmlView::linkClicked, this, [this](const QUrl& u) {
        // Leaving the page saves the panel first.
        testerChangement();
        if (crochets().lienVue)
            crochets().lienVue(u);
    });
    // The layout menu opens from the view's own context menu (the page runs no script).
    for (QWidget* w : browser_->findChildren<QWidget*>())
        if (w->inherits("QWebEngineView")) {
            w->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(w, &QWidget::customContextMenuRequested, this, [this] { montrerMenuVue(QCursor::pos()); });
        }
    return browser_;
}

void FicheCVWidget::relierActions(ActionsCarteCV& actions)
{
    actions_ = &actions;
    BarreOutilsCV* barre = actions.barre();
    PagesCV* pages = actions.pages();

    // The toolbar over the view, with its own "PDF" label in place of the card's.
    delete label2_;
    // From here on label2_ is the toolbar's label. Its clicks are handled by the toolbar's own
    // event filter, and the card installs none on it, so a click runs command 4 once.
    label2_ = barre->Label2();
    label2_->setStyleSheet(QStringLiteral("color: rgb(200,0,0); font-weight: bold;"));
    label2_->setVisible(fiche_.Label2);
    static_cast<QHBoxLayout*>(frame3_->layout())->insertWidget(0, barre, 1);
    // Frame3 stands over the bottom right corner of the view, as a floating strip.
    layout()->removeWidget(frame3_);
    // Being a child of the view but in none of its layouts, the strip keeps the position
    // placerBarre gives it. It needs its own background because it covers the page.
    frame3_->setParent(vue_);
    frame3_->setAutoFillBackground(true);
    barre->setStyleSheet(QStringLiteral("#Frame3 { background: rgb(248,248,248); border: 1px solid rgb(190,190,190); "
                                        "border-radius: 3px; }"));
    // Lets eventFilter put the strip back in its corner whenever the view changes size.
    vue_->installEventFilter(this);
    connect(pages, &PagesCV::pageAffichee, this, &FicheCVWidget::placerBarre);
    // The pages take the view's place; their add bar is the card's Frame5.
    delete frame5_;
    // The card now shows and hides the pages' own bar through frame5_, so AfficherImageCV hides
    // the real add bar.
    frame5_ = pages->Frame5();
    static_cast<QVBoxLayout*>(vue_->layout())->addWidget(pages, 1);
    pages->hide();

    barre->AfficherImageCV = [this] { AfficherImageCV(); };
    barre->viderModele = [] { state().setField(ChampStrContenuModele, QString()); };
    // isVisibleTo tells whether the text view would show inside the card, even while the card
    // itself is hidden. Visible pages cover the text, so printing must then take the page instead.
    barre->texteVisible = [this] { return ttView_->isVisibleTo(this) && (!actions_ || actions_->pages()->isHidden()); };
    // The printed view is noted on the candidate, whatever the company card shows.
    barre->imprimerTexte = [this] {
        FormPrintPreview::instance()->ShowPreview(*tx_, QString(), state().fieldInt(fields::FormCV::NumSoc, 0));
    };
    barre->MenuVisuel = [this](const QPoint& p) { montrerMenuVue(p); };
    barre->pageVueCV = [] { return cheminPageVue(); };
    // Called by the pages when they take the view's place: text, HTML page and file view all have
    // to go.
    pages->masquerVueCV = [this] {
        masquerVueCV();
        if (vueFichier_)
            vueFichier_->hide();
    };
    actions.sauverTexte = [this](const QString& chemin, int format) { return TxSauverFichier(*tx_, chemin, format); };
    actions.nomModele = [] { return state().fieldText(ChampNomModele); };
    actions.ajouterEntreesEnvoi(menuVisuel_, separateurEnvoi_);

    Crochets& k = crochets();
    // These let the card run a toolbar command, a button or a link without calling the objects
    // directly; each call site tests that the hook is set.
    installSeam(k.ToolCV, [barre](int n) { barre->ToolCV_Click(n); });
    installSeam(k.Bouton_Click, [&actions](int i) { actions.Bouton_Click(i); });
    installSeam(k.lienVue, [pages](const QUrl& u) { pages->suivreLien(u); });

    // Clicks, the right button and files dropped on the name and the identity labels.
    brancherIdentiteCarte(nom_, nullptr, {identite_[1], identite_[2]});
}

// Puts the floating strip near the bottom right corner of the view. Until relierActions has run,
// the strip is still in the card's main layout and must not be moved by hand.
void FicheCVWidget::placerBarre()
{
    if (!actions_)
        return;
    // Its top 1100 twips above the view's bottom and its left 5000 twips from the right edge,
    // kept inside the view when the view is smaller than that.
    frame3_->adjustSize();
    const int x = std::max(0, vue_->width() - twipsToPixels(5000));
    const int y = std::max(0, vue_->height() - twipsToPixels(1100));
    // Pulls a strip wider than 5000 twips to the left so that its right end stays in view. If 5000
    // twips make 333 pixels, a 1000-pixel view gives x = 667, but a 400-pixel strip goes to
    // min(667, 600) = 600.
    frame3_->move(std::min(x, std::max(0, vue_->width() - frame3_->width())), y);
    frame3_->raise();
}

// Adds the file view to the view area, hidden. Watching it lets eventFilter hide the CV and the
// pages as soon as it is shown, whoever shows it.
void FicheCVWidget::placerVueFichier(QWidget* vueFichier)
{
    vueFichier_ = vueFichier;
    vueFichier->hide();
    static_cast<QVBoxLayout*>(vue_->layout())->addWidget(vueFichier, 1);
    vueFichier->installEventFilter(this);
}

// Blanks the view after the card has been emptied. The stored page text is cleared as well, so
// that cvBrowserBodyHtml does not hand out the previous candidate's CV.
void FicheCVWidget::viderVue()
{
    if (browser_)
        browser_->setHtml(QString());
    pageAffichee_.clear();
    masquerVueCV();
    if (actions_)
        actions_->pages()->hide();
}

void FicheCVWidget::masquerVueCV()
{
    ttView_->hide();
    if (browser_)
        browser_->hide();
    // Other code reads this field to know whether the text view is shown, so it must change along
    // with the widgets.
    state().setField(fields::FormCV::TTView0Visible, false);
}

void FicheCVWidget::construireMenuVisuel()
{
    menuVisuel_ = new QMenu(this);
    menuVisuel_->setObjectName(QStringLiteral("MenuVisuel"));
    aucunModele_ = menuVisuel_->addAction(QStringLiteral("Aucun (Contenu original)"));
    aucunModele_->setObjectName(QStringLiteral("MenuAucunModele"));
    aucunModele_->setCheckable(true);
    aucunModele_->setChecked(true);
    connect(aucunModele_, &QAction::triggered, this, &FicheCVWidget::MenuAucunModele_Click);
    QAction* m0 = menuVisuel_->addAction(QStringLiteral("Nom du Modele"));
    m0->setObjectName(QStringLiteral("MenuModele0"));
    m0->setCheckable(true);
    connect(m0, &QAction::triggered, this, [this] { MenuModele_Click(0); });
    modeles_ << m0;
    separateurModeles_ = menuVisuel_->addSeparator();
    QAction* definir = menuVisuel_->addAction(QStringLiteral("Personnaliser les modèles"));
    definir->setObjectName(QStringLiteral("MenuDefinirModele"));
    connect(definir, &QAction::triggered, this, [] {
        if (crochets().DefinirModeles)
            crochets().DefinirModeles();
    });
    QAction* mef = menuVisuel_->addAction(QStringLiteral("Autres paramètres de mise en forme"));
    mef->setObjectName(QStringLiteral("MenuAutresMEF"));
    connect(mef, &QAction::triggered, this, [] {
        if (crochets().AfficherParam)
            crochets().AfficherParam(15);
    });
    menuVisuel_->addSeparator();
    alertes_ = menuVisuel_->addAction(QStringLiteral("Afficher les alertes d'affectation"));
    alertes_->setObjectName(QStringLiteral("MenuAfficherAlertes"));
    alertes_->setCheckable(true);
    alertes_->setChecked(true);
    connect(alertes_, &QAction::triggered, this, &FicheCVWidget::MenuAfficherAlertes_Click);
    // The sending entries come here once the screen's actions are tied in (relierActions).
    separateurEnvoi_ = menuVisuel_->addSeparator();
    QAction* rafraichir = menuVisuel_->addAction(QStringLiteral("Rafraîchir la liste des modèles de CV"));
    rafraichir->setObjectName(QStringLiteral("MenuRafraichirListeModelesCV"));
    connect(rafraichir, &QAction::triggered, this, &FicheCVWidget::ChargerMenuModelesCV);
    // The names are read from the base the first time the menu opens and not at start-up. The two
    // settings entries are checked at each opening, since the rights and the hooks can change in
    // between.
    connect(menuVisuel_, &QMenu::aboutToShow, this, [this, definir, mef] {
        if (!menuCharge_)
            ChargerMenuModelesCV();
        definir->setEnabled(ADroit(8) && bool(crochets().DefinirModeles));
        mef->setEnabled(bool(crochets().AfficherParam));
    });
}

void FicheCVWidget::montrerMenuVue(const QPoint& global)
{
    // Loaded before the menu is placed on the screen. The flag then spares the aboutToShow handler
    // a second reading.
    if (!menuCharge_)
        ChargerMenuModelesCV();
    menuVisuel_->popup(global);
}

// --- Display ---------------------------------------------------------------------------------

void FicheCVWidget::AfficherItem(qint64 num)
{
    // The hourglass from the click on: a far server makes the wait long enough to be seen.
    struct Sablier {
        // A local object and not a pair of calls, so the cursor is also restored on the early
        // return below.
        Sablier() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~Sablier() { QApplication::restoreOverrideCursor(); }
    } sablier;
    // What fiche_ needs from the screen before it loads: the gauge width in twips for its age bar,
    // the caption of the note, the search text and the list of candidates already consulted.
    fiche_.largeurAge = pixelsToTwips(image23_->width());
    fiche_.libelleFree4 = libelleFree_[4]->text();
    fiche_.rechercheCV = form_ ? form_->RechercheCV()->text() : QString();
    if (form_)
        fiche_.DerniersCVConsultes = form_->CVConsultes();
    fiche_.setBase([this] { return base(); });
    const ResultatAffichage r = fiche_.AfficherItem(num);
    // The list was copied into fiche_ for the load and is copied back here, before the outcome is
    // tested.
    if (form_)
        form_->CVConsultes() = fiche_.DerniersCVConsultes;
    // A candidate the user may not see, or a base that could not be read, leaves the card
    // whole: its view, its buttons and what it shows stay.
    using Issue = ResultatAffichage::Issue;
    if (r.issue == Issue::Refuse || r.issue == Issue::Illisible)
        return;
    // 1 - 5. A blank hidden view and hidden contact buttons while the candidate loads.
    if (browser_)
        browser_->setHtml(QString());
    pageAffichee_.clear();
    // Only the first five buttons are hidden here. The two opinion buttons keep their state until
    // afficherFiche sets all of them from fiche_.Bouton.
    for (int i = 0; i <= 4; ++i)
        boutons_[i]->hide();
    image10_->hide();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->objectName() == QLatin1String("FormContact") || w->objectName() == QLatin1String("FormAppelTel")))
            w->close();
    afficherFiche(r);
}

// Copies the fields into the boxes. Situation goes through situationAffichee, which turns its
// stored value into the text to display; setText does not fire textEdited, so fiche_ is not
// touched.
void FicheCVWidget::remplirChamps()
{
    for (QLineEdit* e : champs_) {
        const QString valeur = fiche_.champ(e->objectName());
        e->setText(e->objectName() == QLatin1String("Situation") ? situationAffichee(valeur) : valeur);
    }
}

void FicheCVWidget::afficherFiche(const ResultatAffichage& r)
{
    using Issue = ResultatAffichage::Issue;
    if (r.issue == Issue::Refuse || r.issue == Issue::Illisible)
        return;
    if (r.issue == Issue::Absent && form_) {
        // Deleted on another workstation: both trees are rebuilt.
        ViderCacheCV();
        // The cache is emptied before this rebuild, so that the list does not bring the deleted
        // candidate back from it.
        form_->InitListeCV();
        if (FormCV::crochets().InitListeAO)
            FormCV::crochets().InitListeAO();
    }
    nom_->setText(fiche_.champ(QStringLiteral("Nom")) + u' ' + fiche_.champ(QStringLiteral("Prenom")));
    for (int i = 1; i <= 2; ++i)
        identite_[i]->setText(fiche_.Identite[i]);
    statut_->setText(fiche_.champ(QStringLiteral("StatutCV")));
    statut_->setVisible(!statut_->text().isEmpty());
    label2_->setVisible(fiche_.Label2);
    remplirChamps();
    {
        // Filling the note is not an edit: without the blocker, textChanged would write the text
        // straight back into fiche_.
        const QSignalBlocker b(free4_);
        free4_->setPlainText(fiche_.champ(QStringLiteral("Free4")));
    }
    montrerJauges();
    // With no CV text the display ends here. The panel and gauges are filled, but no first view is
    // rendered, and the contact buttons that AfficherItem hid stay hidden.
    if (r.issue == Issue::SansContenu || fiche_.champ(QStringLiteral("ContenuCV")).isEmpty()) {
        placerFree4();
        for (int i = 0; i < 2; ++i)
            libDiplome_[i]->clear();
        return;
    }
    libDiplome_[0]->setText(fiche_.LibDiplome[0]);
    libDiplome_[1]->setText(fiche_.LibDiplome[1]);
    image10_->show();
    for (int i = 0; i < 4; ++i) {
        libLangue_[i]->setText(fiche_.LibLangue[i]);
        // Three cases for each language: a flag file gives a picture, a flag without a file gives
        // the first two letters of the language, and no flag at all hides the label.
        const QString chemin = cheminDrapeau(fiche_.Drapeau[i]);
        drapeau_[i]->setPixmap(chemin.isEmpty() ? QPixmap() : QPixmap(chemin));
        if (chemin.isEmpty() && !fiche_.Drapeau[i].isEmpty())
            drapeau_[i]->setText(fiche_.LibLangue[i].left(2));
        else if (fiche_.Drapeau[i].isEmpty())
            drapeau_[i]->clear();
        drapeau_[i]->setVisible(!fiche_.Drapeau[i].isEmpty());
    }
    // 25. First view.
    switch (fiche_.vueInitiale) {
    case VueInitiale::Suivi:
        if (actions_) {
            // Command 2 shows the follow-up page only while this flag is set. It is cleared
            // straight after, so that a later release on the button does not show the page a
            // second time.
            actions_->barre()->SuiviForce = true;
            actions_->barre()->ToolCV_Click(2);
            actions_->barre()->SuiviForce = false;
            break;
        }
        AfficherImageCV();
        break;
    case VueInitiale::Documents:
        // When no toolbar is tied in, the CV is shown in place of the documents so that the view
        // is not left blank.
        if (crochets().ToolCV) {
            crochets().ToolCV(1);
            break;
        }
        AfficherImageCV();
        break;
    case VueInitiale::CV:
        AfficherImageCV();
        break;
    }
    for (int i = 0; i < NbBoutons; ++i)
        boutons_[i]->setVisible(fiche_.Bouton[i]);
    // 29. The tree node's caption, on the shown candidate's own node only.
    if (form_ && !r.texteNoeud.isEmpty()) {
        // Tree keys are the letter s and the candidate's number, such as "s42". The node may be
        // missing from the list now shown, hence the test before the caption is set.
        const QString cle = QStringLiteral("s") + QString::number(fiche_.num());
        if (form_->ListeCV()->contains(cle))
            form_->ListeCV()->setText(cle, r.texteNoeud);
    }
    // 31. The candidate's vacancies marked in the vacancy tree.
    if (FormCV::crochets().marquerOffres)
        FormCV::crochets().marquerOffres(fiche_.num(), r.vacancesLiees);
    // 33 - 34.
    placerFree4();
    // The strip must be placed again after it is shown, since its size may have changed with its
    // content.
    frame3_->setVisible(fiche_.Frame3);
    placerBarre();
    listeValeurs_->hide();
    // 35. The group a candidate was last carried from is forgotten.
    state().setField(fields::FormCV::GroupeDepart, QString());
    // 36. A plain click empties the multiple selection; a right click keeps it for its menu.
    if (form_ && !form_->souris().etat().ClicDroit) {
        form_->liste().etat().SelectionCV.clear();
        form_->ListeCV()->setAllBackColors(CouleurArbre);
    }
}

// Reads the status again and updates its label without reloading the card, which leaves the view
// and unsaved edits alone. Nothing is touched when relireStatut returns false.
void FicheCVWidget::suivreStatut()
{
    fiche_.setBase([this] { return base(); });
    if (!fiche_.relireStatut())
        return;
    statut_->setText(fiche_.champ(QStringLiteral("StatutCV")));
    statut_->setVisible(!statut_->text().isEmpty());
    // Drawn now: the list's rebuild that follows a change keeps the window busy a while.
    if (statut_->isVisible())
        statut_->repaint();
}

void FicheCVWidget::placerFree4()
{
    free4_->setMinimumWidth(twipsToPixels(fiche_.Free4Largeur) / 2);
    libelleFree_[4]->setVisible(fiche_.LibelleFree4Visible);
    // Taken out of the grid first, because its place changes: with the caption shown it spans
    // columns 1 and 2, without it all three.
    grilleAutres_->removeWidget(free4_);
    if (fiche_.LibelleFree4Visible)
        grilleAutres_->addWidget(free4_, ligneFree4_, 1, 1, 2);
    else
        grilleAutres_->addWidget(free4_, ligneFree4_, 0, 1, 3);
}

void FicheCVWidget::montrerJauges()
{
    for (int i = 0; i < 2; ++i) {
        libSecteur_[i]->setText(fiche_.LibSecteur[i]);
        // A sector with no share still gets a bar one pixel wide.
        barreSecteur_[i]->setFixedWidth(std::max(1, twipsToPixels(fiche_.BarreSecteur[i])));
    }
    // The slider's members are set directly, so no hook runs and showing a candidate does not
    // store a level. The study bar must therefore be set here as well, since deplace is not
    // called.
    curseur_->top = fiche_.Image6Top;
    curseur_->largeurBarre = fiche_.CadreEtude;
    curseur_->update();
    cadreEtude_->setFixedWidth(twipsToPixels(fiche_.CadreEtude));
    cadreExp_->setFixedWidth(twipsToPixels(fiche_.CadreExp));
}

// Empties the card's fields and widgets after a deletion. The view itself is emptied by viderVue,
// which the caller runs next.
void FicheCVWidget::ViderFicheCV()
{
    fiche_.ViderFicheCV();
    nom_->clear();
    statut_->hide();
    for (int i = 1; i <= 2; ++i)
        identite_[i]->clear();
    for (int i = 0; i < 2; ++i) {
        libDiplome_[i]->clear();
        libSecteur_[i]->clear();
    }
    for (int i = 0; i < 4; ++i) {
        libLangue_[i]->clear();
        drapeau_[i]->clear();
        drapeau_[i]->hide();
    }
    for (QLineEdit* e : champs_)
        e->clear();
    const QSignalBlocker b(free4_);
    free4_->clear();
    // Taken last, once the fields are empty, so the next change test finds nothing to store for a
    // card without a candidate.
    fiche_.AutresInfosInitiales = fiche_.texteInstantane();
    montrerJauges();
}

// --- The view --------------------------------------------------------------------------------

void FicheCVWidget::AfficherImageCV()
{
    // Renders the CV of the candidate held in fiche_. The text is built from the CV's sections,
    // then shown as an HTML page or in the word-processing view according to the layout in the
    // program state. It is called again after each change of layout, highlight or alerts, so it
    // must not depend on what was on view before.
    frame5_->hide();
    // The rendered CV takes the view's place again.
    if (actions_)
        actions_->pages()->hide();
    if (vueFichier_)
        vueFichier_->hide();
    ProgramState& s = state();
    const qint64 num = fiche_.num();
    const qint64 numSoc = static_cast<qint64>(leadingValue(fiche_.champ(QStringLiteral("NumSoc"))));
    const qint64 numContact = static_cast<qint64>(leadingValue(fiche_.champ(QStringLiteral("NumContact"))));
    Database db = base();
    QStringList sections = sectionsVue(fiche_.champ(QStringLiteral("ContenuCV")));
    // Only a text built from the sections needs the contact lines read from the rows.
    const bool parSections = vueParSections(sections);
    // The rows the display read with the candidate's serve its first view; a later one reads
    // them again.
    const bool lues = fiche_.coordonneesSoc == numSoc && fiche_.coordonneesContact == numContact;
    // The rows read with the candidate are used up by this call. The -1 makes the next rendering
    // read them from the base again, so that a contact change made meanwhile is seen.
    fiche_.coordonneesSoc = fiche_.coordonneesContact = -1;
    const QString texte = texteVue(fiche_.champ(QStringLiteral("Nom")), fiche_.champ(QStringLiteral("Prenom")),
                                   fiche_.champ(QStringLiteral("Fonction")), sections,
                                   !parSections ? QString()
                                   : lues       ? coordonneesVue(fiche_.coordonnees)
                                                : coordonneesVue(db, numSoc, numContact));
    // Section 3 feeds the diploma, so sectionsVue must return at least four entries. The label is
    // updated because LibDiplome_Click later highlights its text.
    const QString diplome = diplomeVue(libDiplome_[0]->text(), sections[3]);
    libDiplome_[0]->setText(diplome);
    const bool alertes = alertes_->isChecked();
    const AffectationsCV aff = blocAffectations(db, num, s.fieldText(ChampAffectations), alertes);
    const QString modele = s.fieldText(ChampStrContenuModele);
    // Asked for before the branch because both may need it: for the whole page with an HTML
    // layout, for the assignments band with the other kind.
    platform::HtmlView* web = WebBrowser1();
    if (modeleHtml(modele)) {
        ttView_->hide();
        web->show();
        vue_->layout()->setAlignment(web, Qt::Alignment());
        // Undoes the fixed height that the assignments band may have set on an earlier rendering;
        // otherwise the full page would stay squeezed into the band.
        web->setMinimumHeight(0);
        web->setMaximumHeight(QWIDGETSIZE_MAX);
        const QString page = pageVueHtml(texte, modele, numSoc, numContact, num, photoCV(numSoc, numContact), aff, alertes);
        const QString chemin = cheminPageVue();
        // The page goes through a file that the toolbar also prints. If that file is in use, the
        // previous page stays on view and in pageAffichee_; after a failure both hold the error
        // page.
        switch (ecrirePage(chemin, page)) {
        case EcriturePage::EnUsage:
            AfficherMessage(vue_cv::MessageVueEnUsage, 0);
            break;
        case EcriturePage::Echec:
            pageAffichee_ = QStringLiteral("<html>Problème lors de l'affichage</html>");
            web->setHtml(pageAffichee_);
            break;
        case EcriturePage::Ecrite:
            pageAffichee_ = page;
            web->loadFile(chemin);
            break;
        }
    } else {
        // The text view shows tx_, so the layout is rendered into the control first and the view
        // refreshed after.
        rendreModeleRtf(*tx_, modele, numSoc, numContact, num);
        ttView_->refresh();
        // A band of assignments goes above the text only when there is at least one and the alerts
        // are ticked; otherwise the HTML view is hidden and the text has the whole area.
        if (aff.nombre >= 1 && alertes) {
            const QString chemin = cheminPageAffectations();
            const EcriturePage e = ecrirePage(chemin, pageAffectations(aff));
            if (e == EcriturePage::EnUsage)
                AfficherMessage(vue_cv::MessageAffectationsEnUsage, 0);
            web->show();
            if (e == EcriturePage::Ecrite) {
                pageAffichee_ = pageAffectations(aff);
                web->loadFile(chemin);
                // The height follows the number of assignments and leaves the rest of the view to
                // the text.
                web->setFixedHeight(twipsToPixels(hauteurBandeauAffectations(aff.nombre)));
            } else if (e == EcriturePage::Echec) {
                web->setHtml(QStringLiteral("<html>Problème lors de l'affichage</html>"));
            }
        } else {
            web->hide();
        }
        ttView_->show();
        ttView_->setReadOnly(true);
    }
    // Published once the branch has settled which view is shown. isVisibleTo gives the right
    // answer even before the card's window is on the screen.
    s.setField(fields::FormCV::TTView0Visible, ttView_->isVisibleTo(this));
    placerBarre();
}

QString FicheCVWidget::GetTxHtml() const
{
    // The orv:: prefix is needed: inside the class the bare name would find this member and not
    // the free function.
    return orv::GetTxHtml(*tx_);
}

bool FicheCVWidget::loadTx(const QString& codeHTML)
{
    const bool ok = orv::loadTx(*tx_, codeHTML);
    // Refreshed even when the load failed, so the view matches whatever the control now holds.
    ttView_->refresh();
    return ok;
}

// --- Layouts and highlights --------------------------------------------------------------------

void FicheCVWidget::ChargerMenuModelesCV()
{
    setCursor(Qt::WaitCursor);
    Database db = base();
    const QStringList noms = orv::ChargerMenuModelesCV(db);
    // Entries are reused from the first on and added as needed; none is removed.
    for (qsizetype i = 0; i < noms.size(); ++i) {
        if (i >= modeles_.size()) {
            auto* a = new QAction(menuVisuel_);
            a->setObjectName(QStringLiteral("MenuModele%1").arg(i));
            a->setCheckable(true);
            // Captured by value. Since entries are added at the end and none is removed, the
            // number stays right for as long as the entry exists.
            const int index = static_cast<int>(i);
            connect(a, &QAction::triggered, this, [this, index] { MenuModele_Click(index); });
            // Inserted before the separator, which keeps the layouts together and in list order
            // above the settings entries.
            menuVisuel_->insertAction(separateurModeles_, a);
            modeles_ << a;
        }
        modeles_[i]->setText(noms[i]);
    }
    // Set even when the base gave no names, so opening the menu does not query it each time. After
    // that, the refresh entry is what reads the list again.
    menuCharge_ = true;
    unsetCursor();
}

void FicheCVWidget::MenuAucunModele_Click()
{
    for (QAction* a : modeles_)
        a->setChecked(false);
    // A click toggles a checkable entry, so choosing "Aucun" while it is already ticked would
    // untick it. The mark is therefore forced back.
    aucunModele_->setChecked(true);
    // Name and content go together: the content decides how the view is rendered, and the name is
    // what MenuModele_Click and the actions read.
    state().setField(ChampNomModele, QString());
    state().setField(ChampStrContenuModele, QString());
    AfficherImageCV();
}

void FicheCVWidget::MenuModele_Click(int index)
{
    for (QAction* a : modeles_)
        a->setChecked(false);
    aucunModele_->setChecked(false);
    Database db = base();
    // The layout is looked up by the caption of its entry. A number outside the list gives an
    // empty name.
    const QString nom = modeles_.value(index) ? modeles_[index]->text() : QString();
    // When the layout's content cannot be found, the previous name and content stay in the state
    // and the view is rendered with them, with no layout entry ticked.
    if (const auto contenu = contenuModeleCV(db, nom)) {
        state().setField(ChampStrContenuModele, *contenu);
        state().setField(ChampNomModele, nom);
        modeles_[index]->setChecked(true);
    }
    // Ticks "Aucun" again when the choice failed and no layout was in use before.
    aucunModele_->setChecked(state().fieldText(ChampNomModele).isEmpty());
    // Choosing a layout drops the words highlighted by an earlier click, so the new page starts
    // plain.
    state().setField(fields::FormCV::MotsEnGras, QString());
    AfficherImageCV();
}

void FicheCVWidget::MenuAfficherAlertes_Click()
{
    // Qt has already toggled the tick; the rendering reads it from the entry, so drawing again is
    // enough.
    AfficherImageCV();
}

void FicheCVWidget::BarreSecteur_Click(int index)
{
    Database db = base();
    // Without words for the sector, the earlier highlight and its colour stay. The two sectors use
    // different colours.
    if (const auto mots = motsSecteur(db, libSecteur_[index]->text())) {
        state().setField(fields::FormCV::MotsEnGras, *mots);
        state().setField(ChampCouleurRecherche, index == 0 ? CouleurSecteur1 : CouleurSecteur2);
    }
    AfficherImageCV();
}

void FicheCVWidget::Drapeau_Click(int index)
{
    // The name of the language, put through NormaliserMajuscules, becomes the words to highlight
    // in the CV.
    state().setField(fields::FormCV::MotsEnGras, NormaliserMajuscules(libLangue_[index]->text()));
    state().setField(ChampCouleurRecherche, vue_cv::CouleurDrapeau);
    AfficherImageCV();
}

// Either diploma label highlights the text of the first one, once its line breaks are taken out;
// the index is not used.
void FicheCVWidget::LibDiplome_Click(int)
{
    QString t = libDiplome_[0]->text();
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    state().setField(fields::FormCV::MotsEnGras, t);
    state().setField(ChampCouleurRecherche, vue_cv::CouleurDiplome);
    AfficherImageCV();
}

// --- The panel -------------------------------------------------------------------------------

void FicheCVWidget::testerChangement()
{
    // The boxes hold what the user sees; the card's fields follow them.
    for (QLineEdit* e : champs_)
        if (!e->isReadOnly())
            fiche_.setChamp(e->objectName(), e->text());
    // Taken again from the widget, like the boxes above, so the comparison below sees everything
    // on screen. Read-only boxes are skipped because the save does not write them.
    fiche_.setChamp(QStringLiteral("Free4"), free4_->toPlainText());
    if (fiche_.texteInstantane() == fiche_.AutresInfosInitiales)
        return;
    // Reached only when the panel differs from the snapshot, so moving from one candidate to
    // another without an edit does not write to the base.
    Database db = base();
    if (const Outcome r = EnregistrerAutresInfos(fiche_, db); !r.message.isEmpty()) {
        // The frame takes the error colour while the message is up and then returns to normal. The
        // code below still runs, so the panel ends up showing what fiche_ holds.
        frame2_->setStyleSheet(QStringLiteral("#Frame2 { border: 2px solid %1; }").arg(couleurCss(champs_cv::BordureErreur)));
        AfficherMessage(r.message, 0);
        frame2_->setStyleSheet(QStringLiteral("#Frame2 { border: 2px solid %1; }").arg(couleurCss(champs_cv::BordureNormale)));
    }
    {
        // The save may have changed the note in fiche_. The text is replaced only if it differs,
        // because setPlainText would also reset the cursor and the undo history.
        const QSignalBlocker b(free4_);
        if (free4_->toPlainText() != fiche_.champ(QStringLiteral("Free4")))
            free4_->setPlainText(fiche_.champ(QStringLiteral("Free4")));
    }
    // A field whose other workstation's value the user took shows what the base holds.
    for (QLineEdit* e : champs_)
        if (!e->isReadOnly() && e->text() != fiche_.champ(e->objectName())) {
            const QSignalBlocker b(e);
            e->setText(fiche_.champ(e->objectName()));
        }
}

// Puts the arrow button on the box that has just taken the focus, when that column has proposed
// values. On a column without a list, other than the two treated first, the button stays where it
// was.
void FicheCVWidget::placerBouton(QWidget* champ)
{
    const QString nom = champ->objectName();
    if (nom == QLatin1String("Free4")) {
        picture1_->hide();
        return;
    }
    if (nom == QLatin1String("SocieteActuelle")) {
        picture1_->hide();
        listeValeurs_->hide();
        return;
    }
    if (!champs_cv::champsAvecListe().contains(nom))
        return;
    const QRect g = champ->geometry();
    // Inside the right end of the box and centred in height: for a box at 100 that is 24 high and
    // a button 16 high, the top is 100 + (24 - 16) / 2 = 104. Both are children of frame2_, so
    // they share coordinates.
    picture1_->move(g.right() - picture1_->width(), g.top() + (g.height() - picture1_->height()) / 2);
    // The button remembers its column, because by the time it is clicked the focus may have left
    // the box.
    picture1_->setProperty("champ", nom);
    listeValeurs_->hide();
    picture1_->show();
    picture1_->raise();
}

void FicheCVWidget::Picture1_Click()
{
    // The same button opens and closes the list. The values are read again at each opening, so a
    // value added meanwhile appears.
    listeValeurs_->setVisible(!listeValeurs_->isVisible());
    if (!listeValeurs_->isVisible())
        return;
    const QString nom = picture1_->property("champ").toString();
    if (!nom.isEmpty())
        champListeValeurs_ = nom;
    setCursor(Qt::WaitCursor);
    listeValeurs_->clear();
    Database db = base();
    listeValeurs_->addItems(valeursListe(champListeValeurs_, db));
    unsetCursor();
    QLineEdit* e = champ(champListeValeurs_);
    // The list opens under the button with the box's left edge and width; the fixed figures serve
    // when the column has no box. Its height follows the number of values.
    const int gauche = e ? e->x() : twipsToPixels(960);
    const int haut = picture1_->y() + twipsToPixels(250);
    listeValeurs_->setGeometry(gauche, haut, e ? e->width() : twipsToPixels(2010),
                               twipsToPixels(hauteurListe(listeValeurs_->count())));
    listeValeurs_->raise();
    // The list needs the focus for the arrow keys and Escape, which eventFilter handles on their
    // release.
    listeValeurs_->setFocus();
}

// Puts the chosen value in the box and in fiche_, then closes the list. Nothing is stored yet: the
// next change test saves it with the rest of the panel.
void FicheCVWidget::choisirValeur()
{
    QListWidgetItem* it = listeValeurs_->currentItem();
    if (it && !champListeValeurs_.isEmpty()) {
        if (QLineEdit* e = champ(champListeValeurs_)) {
            e->setText(it->text());
            fiche_.setChamp(champListeValeurs_, it->text());
        }
    }
    listeValeurs_->hide();
}

void FicheCVWidget::LibSecteur_Click(int index)
{
    // Only the first sector can be chosen by hand, and only while a candidate is shown, since the
    // choice is written to that candidate.
    if (index != 0 || fiche_.num() <= 0)
        return;
    listeSecteurs_->setVisible(!listeSecteurs_->isVisible());
    if (listeSecteurs_->isVisible()) {
        // The label sits inside the gauge frame while the list belongs to the card, so the point
        // under the label is converted to the card's coordinates.
        const QPoint p = libSecteur_[0]->mapTo(this, QPoint(0, libSecteur_[0]->height()));
        listeSecteurs_->setGeometry(p.x(), p.y(), twipsToPixels(4000), twipsToPixels(3000));
        listeSecteurs_->raise();
        listeSecteurs_->setFocus();
    }
}

void FicheCVWidget::choisirSecteur()
{
    QListWidgetItem* it = listeSecteurs_->currentItem();
    if (!it)
        return;
    const QString secteur = it->text();
    fiche_.setChamp(QStringLiteral("Secteur1"), secteur);
    // A sector chosen by hand stands alone: the second one is emptied and its share set to 0. The
    // labels and bars are changed to match without waiting for a reload.
    fiche_.setChamp(QStringLiteral("Secteur2"), QString());
    fiche_.setChamp(QStringLiteral("Pourcent2"), QStringLiteral("0"));
    libSecteur_[0]->setText(secteur);
    libSecteur_[1]->clear();
    barreSecteur_[0]->setFixedWidth(twipsToPixels(2000));
    barreSecteur_[1]->setFixedWidth(1);
    listeSecteurs_->hide();
    Database db = base();
    // Stored at once, apart from the panel's change test. The prefix selects the free function,
    // which this member would otherwise hide.
    orv::choisirSecteur(db, fiche_.num(), secteur);
}

// --- Deletions ---------------------------------------------------------------------------------

void FicheCVWidget::MenuSupprimerCand_Click()
{
    if (!form_)
        return;
    KeyedTree* arbre = form_->ListeCV();
    EtatListeCV& liste = form_->liste().etat();
    DemandeSuppression d;
    // Gathers the shown candidate, the multiple selection and the current node's caption;
    // MenuSupprimerCand decides from these and reports what the screen must update. When its
    // result is not ok, the screen is left as it is.
    d.num = fiche_.champ(QStringLiteral("Num"));
    d.selection = liste.SelectionCV;
    d.texteNoeud = arbre->text(form_->souris().etat().NoeudCourant);
    Database db = base();
    const ResultatSuppression r = MenuSupprimerCand(db, d);
    if (!r.ok)
        return;
    // The shown candidate is gone, so the card, the view, the toolbar strip and the buttons are
    // emptied or hidden together.
    if (r.viderCarte) {
        ViderFicheCV();
        viderVue();
        frame3_->hide();
        for (QPushButton* b : boutons_)
            b->hide();
    }
    for (qint64 n : r.noeudsRetires) {
        arbre->remove(QStringLiteral("s") + QString::number(n));
        // The caption is lowered by one for each node removed: when the number read from "12 CV"
        // is 12, the new text is "11 CV".
        liste.NbContacts = QString::number(nombreEnTete(liste.NbContacts) - 1) + QStringLiteral(" CV");
    }
    if (r.viderSelection)
        liste.SelectionCV.clear();
    // A full rebuild replaces the nodes and the count adjusted above; otherwise those small
    // changes are enough and only the display is refreshed.
    if (r.reconstruire)
        form_->InitListeCV();
    else
        form_->majAffichage();
}

void FicheCVWidget::MenuSupprimerCat_Click()
{
    if (!form_)
        return;
    // The group is known by the caption of the current tree node. The list is rebuilt only if the
    // deletion asks for it.
    const QString groupe = form_->ListeCV()->text(form_->souris().etat().NoeudCourant);
    Database db = base();
    const ResultatSuppression r = MenuSupprimerCat(db, groupe);
    if (r.reconstruire)
        form_->InitListeCV();
}

// --- Events ----------------------------------------------------------------------------------

bool FicheCVWidget::eventFilter(QObject* o, QEvent* e)
{
    // The strip floats outside the layouts, so each change of the view's size or layout must move
    // it. The event is passed on so that the view still handles it.
    if (o == vue_ && (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)) {
        placerBarre();
        return QWidget::eventFilter(o, e);
    }
    // The file view has just been shown: the CV and the pages must leave the area they share with
    // it.
    if (o == vueFichier_ && e->type() == QEvent::Show) {
        masquerVueCV();
        if (actions_)
            actions_->pages()->hide();
        return QWidget::eventFilter(o, e);
    }
    if (e->type() == QEvent::FocusIn) {
        // The note needs its own test: it is not a QLineEdit, so the cast gives null and the
        // search in champs_ fails.
        if (auto* w = qobject_cast<QWidget*>(o); w && (champs_.contains(qobject_cast<QLineEdit*>(w)) || w == free4_))
            placerBouton(w);
    } else if (e->type() == QEvent::FocusOut && o == listeSecteurs_) {
        // A click elsewhere closes the sector list without changing the sector.
        listeSecteurs_->hide();
    } else if (e->type() == QEvent::KeyRelease && o == listeValeurs_) {
        // Read on the release, when the list has already moved to the new value. An arrow key puts
        // that value in the box, which also closes the list; Escape closes it and keeps the box as
        // it was.
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Escape)
            listeValeurs_->hide();
        else if (k == Qt::Key_Up || k == Qt::Key_Down)
            choisirValeur();
    } else if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        // Labels and frames have no clicked signal, so the release of the left button stands for
        // one. The event is passed on at the end and not taken.
        for (int i = 0; i < 2; ++i) {
            if (o == barreSecteur_[i])
                BarreSecteur_Click(i);
            else if (o == libSecteur_[i])
                LibSecteur_Click(i);
            else if (o == libDiplome_[i])
                LibDiplome_Click(i);
        }
        // A flag without a language has no word to highlight, so its click does nothing.
        for (int i = 0; i < 4; ++i)
            if (o == drapeau_[i] && !fiche_.LibLangue[i].isEmpty())
                Drapeau_Click(i);
        for (int i = 1; i <= 4; ++i)
            if (o == libelleFree_[i] && crochets().AfficherParam)
                crochets().AfficherParam(3);
        // Concerns the card's own label from before relierActions; the toolbar's label, which
        // takes its place, is not watched by the card.
        if (o == label2_ && crochets().ToolCV)
            crochets().ToolCV(4);
    }
    return QWidget::eventFilter(o, e);
}

// Lists the hooks under their names, so that code outside the card can go through them without
// knowing this structure.
void FicheCVWidget::Crochets::seams(SeamList& l) const
{
    l.add("ToolCV", ToolCV);
    l.add("Bouton_Click", Bouton_Click);
    l.add("lienVue", lienVue);
    l.add("AfficherParam", AfficherParam);
    l.add("DefinirModeles", DefinirModeles);
}

namespace {
// Runs while the program's static objects are set up, before any card exists. The variable's value
// is not used; its initialisation is what registers the list.
const bool seamsFicheCVWidgetCrochets = registerSeams("FicheCVWidget::crochets", [](SeamList& l) { FicheCVWidget::crochets().seams(l); });
}

}
