/*
 * Builds the filter dialog in code and carries the criteria between its boxes and a
 * CriteresFiltre, which FiltresSocietes then applies or resets. Boxes are registered by name as
 * they are created, and reading, writing and the pick lists find them again by that name, so the
 * frames have to be built before a box is looked up. A weak global pointer holds the current
 * dialog, which the opening function reuses or replaces. Visibility and the function text are
 * mirrored in the program state, where other windows read them.
 */
#include "companies/ui/FormFiltre.h"

#include "companies/ListeSocietes.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysChamps.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/GridPlacer.h"
#include "shared/ui/ListeLignes.h"
#include "shared/ui/WindowHelpers.h"
#include "users/Users.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace orv {

namespace {

// The field the other windows read (FormVisible) to know whether this one shows.
const QString kChampVisible = QStringLiteral("FormFiltre.Visible");

// Goes back to null by itself when the dialog is destroyed, so closing the window leaves no
// dangling pointer here.
QPointer<FormFiltre> g_filtre;

// Both tables are indexed by pick list number, 1 to 5, and must stay in step with each other and
// with the ImageN buttons. Number 3, for example, is ListePays and fills the box Pays. Entry 0
// only pads the tables so that the numbers can start at 1.
const char* const NomsListes[] = {"", "ListeUtilisateurs", "ListeCategories", "ListePays", "ListeCond", "ListeChamps"};
const char* const BoitesListes[] = {"", "Utilisateur", "Categorie", "Pays", "CondAv", "ChampAv"};

// Takes an index from 0 to 5. The setting is read again on each call, so calling it later picks up
// a caption saved in the meantime.
QString libelleFree(int i)
{
    return readSetting(*keys::LibellesFreeSociete[i]);
}

}

// A dialog that is hidden but not destroyed is still returned.
FormFiltre* formFiltre()
{
    return g_filtre;
}

// The flag outlives the dialogs. The constructor copies it into quelleListe_, so a change made
// while a dialog is open has no effect on that dialog; setQuelleListe is the way to switch it.
bool& FormFiltre::CMailing()
{
    static bool v = false;
    return v;
}

// The context is used only when a dialog has to be created; one already open keeps the context it
// was built with. The dialog stores a reference, so the context must outlive it.
FormFiltre* ouvrirFormFiltre(ContexteListe& ctx)
{
    FormFiltre* f = g_filtre;
    if (!f) {
        f = new FormFiltre(ctx);
        // Closing destroys the window instead of hiding it: the criteria go with it, and the next
        // opening builds empty boxes.
        f->setAttribute(Qt::WA_DeleteOnClose);
        // Centred on the program's main window, else on the screen.
        const QWidget* principale = QApplication::activeWindow();
        // Read before show(), because the new dialog would otherwise become the active window
        // itself. The fixed rectangle serves only when there is no active window and no screen.
        const QRect cadre = principale ? principale->geometry()
                                       : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                                         : QRect(0, 0, 1366, 768));
        // Until it is adjusted, the window does not have the size its layout asks for, and the
        // centring would be off. On a 1366 by 768 frame at the origin the centre is (682, 383), so
        // an 800 by 600 dialog goes to (282, 83).
        f->adjustSize();
        f->move(cadre.center() - QPoint(f->width() / 2, f->height() / 2));
    }
    f->show();
    f->raise();
    f->activateWindow();
    return f;
}

// Registers itself as the current dialog, then builds from top to bottom. The pick lists come last
// because they have to lie over the frames, and the function box must exist before its signal is
// connected.
FormFiltre::FormFiltre(ContexteListe& ctx, QWidget* parent) : QWidget(parent, Qt::Window), ctx_(ctx), filtres_(ctx)
{
    g_filtre = this;
    setObjectName(QStringLiteral("FormFiltre"));
    setWindowTitle(QStringLiteral("Filtrer les contacts et sociétés"));
    auto* v = new QVBoxLayout(this);

    construireHaut(v);
    construireActivite(v);

    auto* bas = new QHBoxLayout;
    construireLocalisation(bas);
    construireProfilSuivi(bas);
    v->addLayout(bas);

    construireBoutons(v);

    // The tree reads the function box while the dialog is shown.
    connect(champ(QStringLiteral("Fonction")), &QLineEdit::textChanged, this,
            [](const QString& t) { state().setField(liste_soc::ChampFonctionFiltre, t); });

    construireListes();
    quelleListe_ = CMailing() ? QStringLiteral("1") : QStringLiteral("0");
    TraduireFormulaire(this);
}

// A row of a frame: its caption, then its boxes with the words between them.
void FormFiltre::ligne(QGridLayout* g, int r, const QString& libelle, const QStringList& boites, const QStringList& liaisons)
{
    // Caption in column 0, then boxes and linking words alternate from column 1. For the staff row
    // this gives Effectif0 in column 1, "à" in column 2 and Effectif1 in column 3. With no linking
    // word left, the next box simply takes the next column.
    const GridPlacer grille{g, this};
    grille.caption(libelle, r, 0);
    int col = 1;
    for (int i = 0; i < boites.size(); ++i) {
        if (i > 0 && i - 1 < liaisons.size())
            grille.caption(liaisons[i - 1], r, col++);
        g->addWidget(boite(boites[i]), r, col++);
    }
}

// The picture beside a box that opens its pick list.
void FormFiltre::avecImage(QGridLayout* g, int r, int col, int n)
{
    // The number serves three times: in the object name, as the index in images_ and as the
    // argument of Image_Click. It must be from 1 to 5.
    auto* b = new QPushButton(QStringLiteral("▼"), this);
    b->setObjectName(QStringLiteral("Image%1").arg(n));
    b->setFixedWidth(24);
    images_[n] = b;
    connect(b, &QPushButton::clicked, this, [this, n] { Image_Click(n); });
    g->addWidget(b, r, col);
}

// The owner, the category and the advanced condition.
void FormFiltre::construireHaut(QVBoxLayout* v)
{
    auto* haut = new QGroupBox(this);
    auto* gh = new QGridLayout(haut);
    ligne(gh, 0, QStringLiteral("Contacts gérés par"), {QStringLiteral("Utilisateur")});
    avecImage(gh, 0, 2, 1);
    ligne(gh, 1, QStringLiteral("Catégorie"), {QStringLiteral("Categorie")});
    avecImage(gh, 1, 2, 2);
    GridPlacer{gh, this}.caption(QStringLiteral("Avancé"), 2, 0);
    // The advanced row holds three boxes and two buttons in a nested layout. Its buttons are
    // therefore made by hand, since avecImage places its button in a grid.
    auto* av = new QHBoxLayout;
    av->addWidget(boite(QStringLiteral("ChampAv")));
    auto* i5 = new QPushButton(QStringLiteral("▼"), this);
    i5->setObjectName(QStringLiteral("Image5"));
    i5->setFixedWidth(24);
    images_[5] = i5;
    connect(i5, &QPushButton::clicked, this, [this] { Image_Click(5); });
    av->addWidget(i5);
    av->addWidget(boite(QStringLiteral("CondAv")));
    auto* i4 = new QPushButton(QStringLiteral("▼"), this);
    i4->setObjectName(QStringLiteral("Image4"));
    i4->setFixedWidth(24);
    images_[4] = i4;
    connect(i4, &QPushButton::clicked, this, [this] { Image_Click(4); });
    av->addWidget(i4);
    av->addWidget(boite(QStringLiteral("ValeurAv")), 1);
    gh->addLayout(av, 2, 1, 1, 2);
    // The column and operator come from their pick lists only.
    champ(QStringLiteral("ChampAv"))->setReadOnly(true);
    // Read-only stops typing but not setText, so a click in a pick list and ecrire can still fill
    // both boxes.
    champ(QStringLiteral("CondAv"))->setReadOnly(true);
    v->addWidget(haut);
}

// "Activité sociétés": APE code, staff, turnover and the custom fields.
void FormFiltre::construireActivite(QVBoxLayout* v)
{
    auto* activite = new QGroupBox(QStringLiteral("Activité sociétés"), this);
    auto* ga = new QGridLayout(activite);
    ligne(ga, 0, QStringLiteral("Code APE"), {QStringLiteral("APE")});
    ligne(ga, 1, QStringLiteral("Effectif   de"), {QStringLiteral("Effectif0"), QStringLiteral("Effectif1")},
          {QStringLiteral("à")});
    ligne(ga, 2, QStringLiteral("C.A.  de"), {QStringLiteral("CA0"), QStringLiteral("CA1")}, {QStringLiteral("à")});
    // The first four custom fields have one box each, the last two a low and a high bound. For i =
    // 4 the row is 7 and the boxes are Free5B and Free5H. Rows start at 3 because the three lines
    // above take 0 to 2.
    for (int i = 0; i < 6; ++i) {
        LabelFree_[i] = new QLabel(libelleFree(i), this);
        LabelFree_[i]->setObjectName(QStringLiteral("LabelFree%1").arg(i));
        const int r = 3 + i;
        ga->addWidget(LabelFree_[i], r, 0);
        if (i < 4) {
            ga->addWidget(boite(QStringLiteral("Free%1").arg(i + 1)), r, 1, 1, 3);
            GridPlacer{ga, this}.caption(QStringLiteral("contient"), r, 4);
        } else {
            const QString n = QStringLiteral("Free%1").arg(i + 1);
            auto* plage = new QHBoxLayout;
            plage->addWidget(new QLabel(QStringLiteral("entre"), this));
            plage->addWidget(boite(n + QLatin1Char('B')), 1);
            plage->addWidget(new QLabel(QStringLiteral("et"), this));
            plage->addWidget(boite(n + QLatin1Char('H')), 1);
            ga->addLayout(plage, r, 1, 1, 3);
        }
    }
    v->addWidget(activite);
}

// "Localisation": town, regions, department and country.
void FormFiltre::construireLocalisation(QHBoxLayout* bas)
{
    auto* loc = new QGroupBox(QStringLiteral("Localisation"), this);
    auto* gl = new QGridLayout(loc);
    ligne(gl, 0, QStringLiteral("Ville"), {QStringLiteral("Ville")});
    GridPlacer{gl, this}.caption(QStringLiteral("Région"), 1, 0);
    Regions_ = new QListWidget(this);
    Regions_->setObjectName(QStringLiteral("Regions"));
    Regions_->setSelectionMode(QAbstractItemView::MultiSelection);
    // A row number in this list is also the position in filtres_soc::regions(), and criteres and
    // ecrire exchange these numbers. Nameless entries therefore keep a row, drawn as a separator
    // that cannot be clicked, instead of being left out.
    for (const filtres_soc::Region& r : filtres_soc::regions()) {
        auto* it = new QListWidgetItem(r.nom.isEmpty() ? QStringLiteral("──────────") : r.nom, Regions_);
        if (r.nom.isEmpty())
            it->setFlags(Qt::NoItemFlags);
    }
    Regions_->setMinimumHeight(150);
    Regions_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gl->addWidget(Regions_, 1, 1);
    ligne(gl, 2, QStringLiteral("Département, code postal ou partie du CP"), {QStringLiteral("Departement")});
    ligne(gl, 3, QStringLiteral("Pays"), {QStringLiteral("Pays")});
    avecImage(gl, 3, 2, 3);
    bas->addWidget(loc);
}

// "Profil sociétés" and "Suivi commercial", one over the other.
void FormFiltre::construireProfilSuivi(QHBoxLayout* bas)
{
    auto* droite = new QVBoxLayout;
    auto* profil = new QGroupBox(QStringLiteral("Profil sociétés"), this);
    auto* gp = new QGridLayout(profil);
    ligne(gp, 0, QStringLiteral("Téléphone :"), {QStringLiteral("Telephone")});
    ligne(gp, 1, QStringLiteral("Fonction contient :"), {QStringLiteral("Fonction")});
    droite->addWidget(profil);
    auto* suivi = new QGroupBox(QStringLiteral("Suivi commercial"), this);
    auto* gs = new QGridLayout(suivi);
    ligne(gs, 0, QStringLiteral("Date :        Entre le"), {QStringLiteral("DateDeb"), QStringLiteral("DateFin")},
          {QStringLiteral("et le")});
    ligne(gs, 1, QStringLiteral("Evènement contient"), {QStringLiteral("Action")});
    droite->addWidget(suivi);
    droite->addStretch();
    bas->addLayout(droite);
}

// "Réinitialiser" and "Appliquer".
void FormFiltre::construireBoutons(QVBoxLayout* v)
{
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    BoutonOrv2_ = new BoutonOrv(QStringLiteral("Réinitialiser"), this);
    BoutonOrv2_->setObjectName(QStringLiteral("BoutonOrv2"));
    BoutonOrv1_ = new BoutonOrv(QStringLiteral("Appliquer"), this);
    BoutonOrv1_->setObjectName(QStringLiteral("BoutonOrv1"));
    boutons->addWidget(BoutonOrv2_);
    boutons->addWidget(BoutonOrv1_);
    v->addLayout(boutons);
    connect(BoutonOrv1_, &BoutonOrv::Click, this, &FormFiltre::BoutonOrv1_Click);
    connect(BoutonOrv2_, &BoutonOrv::Click, this, &FormFiltre::BoutonOrv2_Click);
}

// Pick lists float above the frames, hidden until their picture is clicked.
void FormFiltre::construireListes()
{
    for (int n = 1; n <= 5; ++n) {
        // Child of the dialog but in no layout, so its place is set by Image_Click each time it
        // opens. The event filter closes it when the focus leaves.
        auto* l = new QListWidget(this);
        l->setObjectName(QString::fromLatin1(NomsListes[n]));
        l->hide();
        l->installEventFilter(this);
        listes_[n] = l;
        connect(l, &QListWidget::itemClicked, this, [this, n](QListWidgetItem* it) {
            champ(QString::fromLatin1(BoitesListes[n]))->setText(it->text());
            listes_[n]->hide();
        });
    }
    // The owners, the operators and the columns are loaded at once. Categories and countries wait
    // in remplirListe until their list is first opened.
    for (const QString& u : state().field(fields::Principale::ListeUtilisateurs).toStringList())
        listes_[1]->addItem(u);
    // While the window is open, a colleague who joined or was renamed on another workstation
    // is offered as the base names her.
    connect(&AnnoncesUtilisateurs::instance(), &AnnoncesUtilisateurs::listeChangee, this, [this] {
        // The dialog is the context object of the connection, so Qt drops it when the dialog is
        // destroyed although the announcer lives on.
        remplacerLignes(listes_[1], state().field(fields::Principale::ListeUtilisateurs).toStringList());
    });
    // And the custom fields under the captions saved last, here or elsewhere.
    connect(&AnnoncesUtilisateurs::instance(), &AnnoncesUtilisateurs::parametresPartagesRepris, this, [this] {
        for (int i = 0; i < 6; ++i)
            LabelFree_[i]->setText(libelleFree(i));
    });
    listes_[4]->addItems(filtres_soc::operateursAvances());
    listes_[5]->addItems(filtres_soc::colonnesAvancees());
}


// The flag is cleared here as well as in hideEvent, because once this destructor has run, a hide
// made by the base class no longer reaches the override. Hiding alone leaves the function text in
// the state; only destruction empties it.
FormFiltre::~FormFiltre()
{
    state().setField(kChampVisible, false);
    state().setField(liste_soc::ChampFonctionFiltre, QString());
}

// The names must be unique, as a second box of the same name would replace the first in champs_.
// The box starts as a child of the dialog, and the layout it joins moves it into its group box, so
// the window still owns it.
QLineEdit* FormFiltre::boite(const QString& nom)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(nom);
    champs_.insert(nom, e);
    return e;
}

// Gives null for a name that was never registered. The callers in this class use the result
// without testing it, so a box renamed at its creation must be renamed in their strings too.
QLineEdit* FormFiltre::champ(const QString& nom) const
{
    return champs_.value(nom);
}

QListWidget* FormFiltre::pickList(const QString& nom) const
{
    for (int n = 1; n <= 5; ++n)
        if (listes_[n]->objectName() == nom)
            return listes_[n];
    return nullptr;
}

QWidget* FormFiltre::image(int n) const
{
    return n >= 1 && n <= 5 ? images_[n] : nullptr;
}

// Fills the category or country list once. Later openings keep the lines already there until the
// dialog is closed, while a list that came out empty, for instance with no database, is tried
// again at the next click.
void FormFiltre::remplirListe(int n)
{
    QListWidget* l = listes_[n];
    if (l->count() > 0)
        return;
    if (n == 2) {
        l->addItems(ctx_.liste.etat().ListeCategories);
    } else if (n == 3) {
        Database db = ctx_.base();
        if (db) {
            // Null countries are skipped; the query already removes duplicates and sorts.
            Recordset rs = db.openRecordset(QStringLiteral("Select distinct Pays from Societes order by 1"), {},
                                            ReadOnly | ForwardOnly);
            for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
                if (!rs.isNull(0))
                    l->addItem(rs.text(0));
        }
    }
}

// Opens the list under its box, or just closes it if it is showing.
void FormFiltre::Image_Click(int n)
{
    QListWidget* l = listes_[n];
    if (l->isVisible()) {
        l->hide();
        return;
    }
    remplirListe(n);
    QLineEdit* b = champ(QString::fromLatin1(BoitesListes[n]));
    // The box sits inside a group box while the list belongs to the dialog, hence the conversion
    // of coordinates. A box at (120, 60) in the dialog and 24 high puts the list at (120, 84). The
    // width follows the box but is at least 200.
    const QPoint p = b->mapTo(this, QPoint(0, b->height()));
    l->setGeometry(p.x(), p.y(), std::max(b->width(), 200), 160);
    l->show();
    l->raise();
    // Without the focus the list would never receive the FocusOut that closes it.
    l->setFocus();
}

// Copies the texts as typed, without checking or converting them. Regions are given as row numbers
// in ascending order, for example 2 and 5.
CriteresFiltre FormFiltre::criteres() const
{
    CriteresFiltre c;
    const auto t = [this](const char* nom) { return champ(QString::fromLatin1(nom))->text(); };
    c.Utilisateur = t("Utilisateur");
    c.Categorie = t("Categorie");
    c.ChampAv = t("ChampAv");
    c.CondAv = t("CondAv");
    c.ValeurAv = t("ValeurAv");
    c.APE = t("APE");
    c.Effectif0 = t("Effectif0");
    c.Effectif1 = t("Effectif1");
    c.CA0 = t("CA0");
    c.CA1 = t("CA1");
    c.Free1 = t("Free1");
    c.Free2 = t("Free2");
    c.Free3 = t("Free3");
    c.Free4 = t("Free4");
    c.Free5B = t("Free5B");
    c.Free5H = t("Free5H");
    c.Free6B = t("Free6B");
    c.Free6H = t("Free6H");
    c.Ville = t("Ville");
    c.Departement = t("Departement");
    c.Pays = t("Pays");
    c.Telephone = t("Telephone");
    c.Fonction = t("Fonction");
    c.DateDeb = t("DateDeb");
    c.DateFin = t("DateFin");
    c.Action = t("Action");
    for (int i = 0; i < Regions_->count(); ++i)
        if (Regions_->item(i)->isSelected())
            c.Regions << i;
    return c;
}

// Replaces the whole content of the dialog: an empty criterion clears its box, and a region
// missing from the criteria is deselected.
void FormFiltre::ecrire(const CriteresFiltre& c)
{
    const auto s = [this](const char* nom, const QString& v) {
        QLineEdit* e = champ(QString::fromLatin1(nom));
        // Leaving an equal text alone keeps the cursor and undo history of the box, and sends no
        // textChanged.
        if (e->text() != v)
            e->setText(v);
    };
    s("Utilisateur", c.Utilisateur);
    s("Categorie", c.Categorie);
    s("ChampAv", c.ChampAv);
    s("CondAv", c.CondAv);
    s("ValeurAv", c.ValeurAv);
    s("APE", c.APE);
    s("Effectif0", c.Effectif0);
    s("Effectif1", c.Effectif1);
    s("CA0", c.CA0);
    s("CA1", c.CA1);
    s("Free1", c.Free1);
    s("Free2", c.Free2);
    s("Free3", c.Free3);
    s("Free4", c.Free4);
    s("Free5B", c.Free5B);
    s("Free5H", c.Free5H);
    s("Free6B", c.Free6B);
    s("Free6H", c.Free6H);
    s("Ville", c.Ville);
    s("Departement", c.Departement);
    s("Pays", c.Pays);
    s("Telephone", c.Telephone);
    s("Fonction", c.Fonction);
    s("DateDeb", c.DateDeb);
    s("DateFin", c.DateFin);
    s("Action", c.Action);
    for (int i = 0; i < Regions_->count(); ++i)
        Regions_->item(i)->setSelected(c.Regions.contains(i));
}

void FormFiltre::BoutonOrv1_Click()
{
    // Works on a copy that is written back afterwards, so the boxes show the criteria as the call
    // left them.
    CriteresFiltre c = criteres();
    filtres_.Appliquer(c, quelleListe_ == QLatin1String("1"));
    // If the dialog was destroyed during the call, the pointer is null and the boxes must not be
    // touched.
    if (g_filtre == this)
        ecrire(c);
}

void FormFiltre::BoutonOrv2_Click()
{
    CriteresFiltre c = criteres();
    filtres_.Reinitialiser(c, quelleListe_ == QLatin1String("1"));
    if (g_filtre == this)
        ecrire(c);
}

void FormFiltre::showEvent(QShowEvent* e)
{
    state().setField(kChampVisible, true);
    // The textChanged connection reports only changes, so the current text is published again when
    // the window shows.
    state().setField(liste_soc::ChampFonctionFiltre, champ(QStringLiteral("Fonction"))->text());
    QWidget::showEvent(e);
}

void FormFiltre::hideEvent(QHideEvent* e)
{
    state().setField(kChampVisible, false);
    QWidget::hideEvent(e);
}

bool FormFiltre::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut)
        for (int n = 1; n <= 5; ++n)
            if (o == listes_[n]) {
                // A click on an item arrives before the list loses the focus to its box.
                listes_[n]->hide();
                // The event still goes on to the base class, so the list does its own focus
                // handling.
                break;
            }
    return QWidget::eventFilter(o, e);
}

}
