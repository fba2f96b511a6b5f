/*
 * Lets the user enter the criteria of a candidate search in one window, and carries them between
 * its widgets and the criteria held by rechercheCV(). lireCriteres copies widgets to criteria and
 * ecrireCriteres copies them back; searching and resetting both read, act on the criteria, then
 * write, so that whatever the action changed shows in the boxes. The panels are built in a fixed
 * order, because pickers are numbered as they are made and later steps use widgets made by earlier
 * ones. The choice lists float over the panels and are opened and closed by basculer. The window
 * is made on first need and only hidden when closed, so its contents last; installFormFiltreCV
 * links it to the candidate list, the start-up steps and the window register.
 */
#include "candidates/search/ui/FormFiltreCV.h"

#include "candidates/web/CVWebRecherche.h"
#include "candidates/search/FiltreCV.h"
#include "candidates/search/RecherchesEnregistrees.h"
#include "candidates/list/ListeCV.h"
#include "candidates/ui/FormCV.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/settings/KeysChamps.h"
#include "shared/settings/KeysPoste.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/GridPlacer.h"
#include "shared/ui/ListeLignes.h"
#include "shell/CommandModes.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "shared/ui/KeyedTree.h"
#include "users/Rights.h"
#include "users/Users.h"
#include "cvanalysis/NomsFenetres.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {

// The field the other windows read (FormVisible) to know whether this one shows.
const QString kChampVisible = QStringLiteral("FormFiltreCV.Visible");

// The single window, null until installFormFiltreCV's `fenetre` makes it. A QPointer falls back to
// null if the window is destroyed, so callers test it and `fenetre` can make another.
QPointer<FormFiltreCV> g_fenetre;
}

// The window's widgets and the little state its lists need. The window owns this struct and
// deletes it in its destructor; the widgets belong to their Qt parents, so the struct must not
// delete them.
struct FormFiltreCV::Controles {
    QLineEdit *Nom, *CP, *Departements, *Region, *Pays, *AgeMin, *AgeMax, *NbExpMin, *NbExpMax, *Evenement,
        *Utilisateur, *DateDeb, *DateFin, *DateDisponibilite, *Champ, *Condition, *Valeur, *Champ2, *Condition2,
        *Valeur2, *Societe, *Categorie, *CVinact;
    QLineEdit *Text2[4], *Text3[4], *Text4[4];
    // Boo[k] (ET) and BooA[k] (OU) join custom rows k and k + 1. The six brackets of Par are
    // numbered in reading order: 0 opens row 0, 1 and 2 open and close row 1, 3 and 4 open and
    // close row 2, 5 closes row 3.
    QCheckBox *Boo[3], *BooA[3], *Par[6];
    QPlainTextEdit* Competences;
    QListWidget *ListeSecteurs, *ListeStatuts;
    QListWidget *ListeChamps, *ListeConditions, *ListeTermesAction, *ListeUtilisateurs, *ListeCat, *ListeSoc,
        *Regions, *List1, *List2;
    // NiveauEtude is used from 1 to 5; entry 0 is set to null, so loops over it must start at 1.
    QCheckBox *Strict, *NiveauEtude[6], *Juridique[3], *AvecDispo, *PageUnique;
    // In each pair the index is the stored value: Contient[1] checked is read as 1, CondAvancee[0]
    // checked as 0.
    QRadioButton *Contient[2], *CondAvancee[2], *EstNestPas[2];
    QLabel* LabelNom;
    BoutonOrv *BoutonOrv1, *BoutonOrv2, *BoutonOrv3;
    // Filled by picker() in order of creation; the array has room for exactly the ten pickers the
    // build steps make. Entry 9 is the one eventFilter moves about, so a picker added earlier in
    // construire would shift it.
    QToolButton* ImageListBox[10];
    // Holds the group box of the places, set by construireLocalisation so that
    // placerSelecteurRegion can add its picker to that grid later.
    QWidget* champsPlaces = nullptr;  // the row a shared list was placed at
    // The criteria the web CV search uses, framed (places, keywords), and their caption.
    QFrame* Shape2[2] = {};
    // The group boxes the orange frames surround: 0 is the places, 1 the keywords. Each Shape2[i]
    // is a child of cadresWeb[i].
    QWidget* cadresWeb[2] = {};
    QLabel* Label2_17 = nullptr;
    // Which of the two advanced rows (0 or 1) the shared field list and operator list will fill.
    // The pickers set it just before opening the list, and the pick reads it back.
    int ligneChamps = 0, ligneConditions = 0;
    // Set together with ligneLibre by eventFilter when a custom box takes the focus; the two tell
    // picker 9 which list to open and List1 and List2 which box to fill.
    QString boiteLibre;  // "Text2", "Text3" or "Text4" of the focused row
    int ligneLibre = 0;
};

// Null as long as the window has not been made; this call does not make it.
FormFiltreCV* formFiltreCV() { return g_fenetre; }

// Builds the widgets first, then fills the lists, and writes the criteria last: sectors and
// statuses are selected by their position, so their lists must have their lines before
// ecrireCriteres runs.
FormFiltreCV::FormFiltreCV(QWidget* parent) : QWidget(parent, Qt::Window), c_(new Controles)
{
    setObjectName(QStringLiteral("FormFiltreCV"));
    setWindowTitle(QStringLiteral("Filtre des candidatures"));
    construire();
    // Loading.
    ChargerStatuts();
    RechercheCV::setDernier(QStringLiteral("0"));
    RechercheCV::setValDepart(QStringLiteral("0"));
    RechercheCV::setPrecTexte(QString());
    // The candidate card's sector list: its fixed names.
    c_->ListeSecteurs->addItems(SecteursCarteCV());
    for (const QString& u : state().field(fields::Principale::ListeUtilisateurs).toStringList())
        c_->ListeUtilisateurs->addItem(u);
    // The window lives as long as the program: a colleague who joined on another workstation,
    // or one renamed, is offered as the base now names her, and the custom fields under the
    // captions saved last (the list and the settings are read again at each of the user's looks).
    const auto utilisateurs = [this] {
        // Shared by the two user signals below. Only the lines offered are replaced; a name
        // already in the Utilisateur box is left as it is.
        remplacerLignes(c_->ListeUtilisateurs, state().field(fields::Principale::ListeUtilisateurs).toStringList());
    };
    connect(&AnnoncesUtilisateurs::instance(), &AnnoncesUtilisateurs::utilisateurRenomme, this, utilisateurs);
    connect(&AnnoncesUtilisateurs::instance(), &AnnoncesUtilisateurs::listeChangee, this, utilisateurs);
    connect(&AnnoncesUtilisateurs::instance(), &AnnoncesUtilisateurs::parametresPartagesRepris, this,
            [this] { remplacerLignes(c_->List1, libellesLibres()); });
    if (readSetting(keys::ModeRapide))
        c_->LabelNom->setText(QStringLiteral("Nom ou début de nom"));
    // List1 must not be empty, or picker 9 opens nothing for a field box.
    c_->List1->addItems(libellesLibres());
    c_->List2->addItems({QStringLiteral("Contient"), QStringLiteral("Ne Contient Pas")});
    ecrireCriteres();
}

FormFiltreCV::~FormFiltreCV() { delete c_; }

// Creates all the widgets. The order of the calls is part of the contract: it gives the pickers
// their numbers (0 to 3 advanced, 4 and 5 follow-up, 6 and 7 assignments, 8 region, 9 custom
// fields) and ensures that each step finds the group boxes it relies on.
void FormFiltreCV::construire()
{
    nPicker_ = 0;
    auto* racine = new QVBoxLayout(this);
    auto* titre = new QLabel(QStringLiteral("Sélection des candidatures"), this);
    QFont ft = titre->font();
    ft.setBold(true);
    ft.setPointSizeF(ft.pointSizeF() * 1.3);
    titre->setFont(ft);
    racine->addWidget(titre);

    auto* colonnes = new QHBoxLayout;
    auto* gauche = new QVBoxLayout;
    auto* droite = new QVBoxLayout;
    colonnes->addLayout(gauche, 1);
    colonnes->addLayout(droite, 1);

    construireNom(gauche);
    construireMotsCles(gauche);
    construireSecteurs(gauche);
    construireLocalisation(gauche);
    construireAgeEtudes(gauche);
    construireInactivite(gauche);
    gauche->addStretch(1);
    // Needs both entries of cadresWeb, so it comes after the keyword and place panels.
    construireCadresWeb();

    construireSuivi(droite);
    construireAvance(droite);
    // Comes after construireAvance, although it adds to the follow-up panel, so that these pickers
    // get numbers 4 and 5.
    placerSelecteursSuivi();
    construireAffectations(droite);
    placerSelecteurRegion();
    construireChampsPersonnalises(droite);
    droite->addStretch(1);
    construireBas(racine, colonnes);
    // Connects the lists made by the steps above, so it has to stay last.
    relierListes();
}

QLineEdit* FormFiltreCV::boite(const QString& nom, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(nom);
    return e;
}

// Makes a choice list as a direct child of the window and in no layout, so that it can float over
// the panels at the place basculer gives it. It starts hidden.
QListWidget* FormFiltreCV::liste(const QString& nom)
{
    auto* l = new QListWidget(this);
    l->setObjectName(nom);
    l->hide();
    l->setMaximumHeight(200);
    return l;
}

// Makes the next arrow button and takes the next number, which also goes into its object name: the
// first is ImageListBox0. The caller puts it in a layout and connects it.
QToolButton* FormFiltreCV::picker(QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("ImageListBox%1").arg(nPicker_));
    b->setArrowType(Qt::DownArrow);
    c_->ImageListBox[nPicker_++] = b;
    return b;
}

QGroupBox* FormFiltreCV::cadre(const QString& titre)
{
    auto* g = new QGroupBox(titre, this);
    return g;
}

// The name row, and the caption over the criteria of a web search.
void FormFiltreCV::construireNom(QVBoxLayout* gauche)
{
    Controles& c = *c_;
    auto* ligneNom = new QHBoxLayout;
    c.LabelNom = new QLabel(QStringLiteral("Nom et/ou prénom"), this);
    c.LabelNom->setObjectName(QStringLiteral("Label2_2"));
    c.Nom = boite(QStringLiteral("Nom"), this);
    ligneNom->addWidget(c.LabelNom);
    ligneNom->addWidget(c.Nom, 1);
    gauche->addLayout(ligneNom);
    // Return in the name box runs the search exactly as the button does.
    connect(c.Nom, &QLineEdit::returnPressed, this, &FormFiltreCV::BoutonOrv1_Click);

    c.Label2_17 = new QLabel(QStringLiteral("Critères intervenants dans la recherche de CV sur Internet"), this);
    c.Label2_17->setObjectName(QStringLiteral("Label2_17"));
    c.Label2_17->setStyleSheet(QStringLiteral("color: rgb(255,128,0); font-weight: bold;"));
    // Stays hidden until marquerCriteresWeb is called with true.
    c.Label2_17->hide();
    gauche->addWidget(c.Label2_17);
}

// Keywords.
void FormFiltreCV::construireMotsCles(QVBoxLayout* gauche)
{
    Controles& c = *c_;
    auto* g = cadre(QStringLiteral("Mots clés"));
    c.cadresWeb[1] = g;
    auto* v = new QVBoxLayout(g);
    v->addWidget(new QLabel(QStringLiteral("Tous les mots — Compétences Expériences Fonctions Diplômes Sociétés"), g));
    c.Competences = new QPlainTextEdit(g);
    c.Competences->setObjectName(QStringLiteral("Competences"));
    c.Competences->setToolTip(QStringLiteral("Critère intervenant dans la recherche des CV sur Internet"));
    c.Competences->setMaximumHeight(60);
    v->addWidget(c.Competences);
    gauche->addWidget(g);
    // Mirrors the keywords into the shared state at each change, so a reader of that field need
    // not ask this window. ecrireCriteres blocks this signal and sets the field itself.
    connect(c.Competences, &QPlainTextEdit::textChanged, this, [this] {
        state().setField(liste_cv::ChampCompetences, c_->Competences->toPlainText());
    });
}

// Sectors.
void FormFiltreCV::construireSecteurs(QVBoxLayout* gauche)
{
    Controles& c = *c_;
    auto* g = cadre(QStringLiteral("Secteurs d'activités"));
    auto* v = new QVBoxLayout(g);
    c.ListeSecteurs = new QListWidget(g);
    c.ListeSecteurs->setObjectName(QStringLiteral("ListeSecteurs"));
    c.ListeSecteurs->setSelectionMode(QAbstractItemView::MultiSelection);
    c.ListeSecteurs->setMaximumHeight(90);
    v->addWidget(c.ListeSecteurs);
    gauche->addWidget(g);
}

// Places.
void FormFiltreCV::construireLocalisation(QVBoxLayout* gauche)
{
    Controles& c = *c_;
    auto* g = cadre(QStringLiteral("Localisation"));
    c.cadresWeb[0] = g;
    auto* l = new QGridLayout(g);
    const GridPlacer grille{l, g};
    auto* cp = new QLabel(QStringLiteral("CP"), g);
    cp->setToolTip(QStringLiteral("Critère intervenant dans la recherche des CV sur Internet"));
    c.CP = boite(QStringLiteral("CP"), g);
    c.CP->setToolTip(QStringLiteral("Totalité ou partie du Code Postal"));
    c.Strict = new QCheckBox(QStringLiteral("Strict"), g);
    c.Strict->setObjectName(QStringLiteral("Strict"));
    c.Departements = boite(QStringLiteral("Departements"), g);
    c.Departements->setToolTip(QStringLiteral("Critère intervenant dans la recherche des CV sur Internet"));
    c.Region = boite(QStringLiteral("Region"), g);
    // Typing is refused here: the text comes from a pick in the region list or from the stored
    // criteria, and the departments are filled along with a pick.
    c.Region->setReadOnly(true);
    c.Pays = boite(QStringLiteral("Pays"), g);
    l->addWidget(cp, 0, 0);
    l->addWidget(c.CP, 0, 1);
    l->addWidget(c.Strict, 0, 2);
    grille.field(1, QStringLiteral("Départements"), c.Departements, 0, 2);
    grille.field(2, QStringLiteral("ou région"), c.Region);
    gauche->addWidget(g);
    // A postal code typed by hand replaces the choice by department or region. textEdited fires
    // for typing only, not for setText, so ecrireCriteres can fill all three boxes without this
    // handler emptying two of them.
    connect(c.CP, &QLineEdit::textEdited, this, [this] {
        c_->Departements->clear();
        c_->Region->clear();
    });
    c.champsPlaces = g;
    grille.field(3, QStringLiteral("ou pays"), c.Pays);
    // Pickers 0 to 7 are placed further down; the region's is number 8.
    Q_UNUSED(l);
}

// Age, experience, education.
void FormFiltreCV::construireAgeEtudes(QVBoxLayout* gauche)
{
    Controles& c = *c_;
    auto* g = cadre(QStringLiteral("Age, expérience, études"));
    auto* l = new QGridLayout(g);
    const GridPlacer grille{l, g};
    c.AgeMin = boite(QStringLiteral("AgeMin"), g);
    c.AgeMax = boite(QStringLiteral("AgeMax"), g);
    c.NbExpMin = boite(QStringLiteral("NbExpMin"), g);
    c.NbExpMax = boite(QStringLiteral("NbExpMax"), g);
    grille.caption(QStringLiteral("Age"), 0, 0);
    grille.field(0, QStringLiteral("De"), c.AgeMin, 1);
    grille.field(0, QStringLiteral("à"), c.AgeMax, 3);
    grille.caption(QStringLiteral("Expérience"), 1, 0);
    grille.field(1, QStringLiteral("De"), c.NbExpMin, 1);
    grille.field(1, QStringLiteral("à"), c.NbExpMax, 3);
    auto* etudes = new QHBoxLayout;
    etudes->addWidget(new QLabel(QStringLiteral("Etudes (Bac +)"), g));
    // The captions stand at the index of their box: NiveauEtude[2] is captioned "2" and
    // NiveauEtude[5] "5", but NiveauEtude[1] is "0". The empty first entry keeps the numbering
    // from 1.
    const char* niveaux[] = {"", "0", "2", "3 ", "4", "5"};
    c.NiveauEtude[0] = nullptr;
    for (int i = 1; i <= 5; ++i) {
        c.NiveauEtude[i] = new QCheckBox(QString::fromUtf8(niveaux[i]), g);
        c.NiveauEtude[i]->setObjectName(QStringLiteral("NiveauEtude%1").arg(i));
        etudes->addWidget(c.NiveauEtude[i]);
    }
    l->addLayout(etudes, 2, 0, 1, 5);
    gauche->addWidget(g);
}

// Inactivity.
void FormFiltreCV::construireInactivite(QVBoxLayout* gauche)
{
    Controles& c = *c_;
    auto* g = cadre(QStringLiteral("CV inactifs depuis"));
    auto* l = new QHBoxLayout(g);
    c.CVinact = boite(QStringLiteral("CVinact"), g);
    c.CVinact->setToolTip(QStringLiteral("Veuillez saisir la date limite du dernier évènment (au format JJ/MM/AAAA)"));
    c.CVinact->setPlaceholderText(QStringLiteral("JJ/MM/AAAA"));
    l->addWidget(c.CVinact);
    gauche->addWidget(g);
}

// The frames that point out the criteria of a web search, hidden until one ran.
void FormFiltreCV::construireCadresWeb()
{
    Controles& c = *c_;
    // The frame is a child of the group box outside its layout, so nothing resizes it by itself;
    // the event filter installed here does that on each Resize.
    for (int i = 0; i < 2; ++i) {
        auto* f = new QFrame(c.cadresWeb[i]);
        f->setObjectName(QStringLiteral("Shape2_%1").arg(i));
        f->setStyleSheet(QStringLiteral("QFrame { border: 2px solid rgb(255,128,0); background: transparent; }"));
        // The frame covers the whole group box; without this attribute it would take the clicks
        // meant for the boxes under it.
        f->setAttribute(Qt::WA_TransparentForMouseEvents);
        f->hide();
        c.cadresWeb[i]->installEventFilter(this);
        c.Shape2[i] = f;
    }
}

// Follow-up, statuses, legal status, availability.
void FormFiltreCV::construireSuivi(QVBoxLayout* droite)
{
    Controles& c = *c_;
    auto* g = cadre(QStringLiteral("Suivi"));
    auto* l = new QGridLayout(g);
    const GridPlacer grille{l, g};
    c.Evenement = boite(QStringLiteral("Evenement"), g);
    c.Contient[0] = new QRadioButton(QStringLiteral("contient"), g);
    c.Contient[1] = new QRadioButton(QStringLiteral("ne contient pas"), g);
    c.Contient[0]->setObjectName(QStringLiteral("Contient0"));
    c.Contient[1]->setObjectName(QStringLiteral("Contient1"));
    auto* gc = new QButtonGroup(g);
    gc->addButton(c.Contient[0]);
    gc->addButton(c.Contient[1]);
    c.Contient[0]->setChecked(true);
    c.Utilisateur = boite(QStringLiteral("Utilisateur"), g);
    c.DateDeb = boite(QStringLiteral("DateDeb"), g);
    c.DateFin = boite(QStringLiteral("DateFin"), g);
    l->addWidget(c.Evenement, 0, 0, 1, 2);
    c.ListeTermesAction = liste(QStringLiteral("ListeTermesAction"));
    c.ListeUtilisateurs = liste(QStringLiteral("ListeUtilisateurs"));
    c.ListeTermesAction->addItems(TermesAction());
    l->addWidget(c.Contient[0], 1, 0);
    l->addWidget(c.Contient[1], 1, 1);
    grille.field(2, QStringLiteral("Par"), c.Utilisateur);
    grille.field(3, QStringLiteral("Entre"), c.DateDeb);
    grille.field(4, QStringLiteral("et"), c.DateFin);
    grille.caption(QStringLiteral("(JJ/MM/AAAA)"), 4, 2);
    droite->addWidget(g);
    // Made as a child of the window, then moved under the group box when it is added to that box's
    // layout below.
    c.ListeStatuts = new QListWidget(this);
    c.ListeStatuts->setObjectName(QStringLiteral("ListeStatuts"));
    c.ListeStatuts->setSelectionMode(QAbstractItemView::MultiSelection);
    c.ListeStatuts->setMaximumHeight(80);
    auto* gs = cadre(QStringLiteral("Statut du CV"));
    auto* vs = new QHBoxLayout(gs);
    vs->addWidget(c.ListeStatuts, 1);
    auto* rafraichir = new QToolButton(gs);
    rafraichir->setObjectName(QStringLiteral("Image1"));
    rafraichir->setText(QStringLiteral("↻"));
    vs->addWidget(rafraichir);
    // Replaces the statuses with the distinct values found in the CV table, which drops the
    // current selection. If the database does not open, the list stays empty, and ChargerStatuts
    // fills it again at the next show.
    connect(rafraichir, &QToolButton::clicked, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        c_->ListeStatuts->clear();
        Database db = OuvrirBase();
        Recordset rs = db ? db.openRecordset(QStringLiteral("Select distinct StatutCV from CV order by 1"), {}, ReadOnly)
                          : Recordset();
        // An unopened recordset skips the loop. A null status is listed as an empty line, whereas
        // ChargerStatuts leaves empty statuses out.
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            c_->ListeStatuts->addItem(rs.isNull(QStringLiteral("StatutCV")) ? QString() : rs.text(0));
        QApplication::restoreOverrideCursor();
    });
    droite->addWidget(gs);
    auto* gj = cadre(QStringLiteral("Statut juridique du candidat"));
    auto* hj = new QHBoxLayout(gj);
    const char* j[] = {"Salarié", "Indép.", "Stagiaire"};
    for (int i = 0; i < 3; ++i) {
        c.Juridique[i] = new QCheckBox(QString::fromUtf8(j[i]), gj);
        c.Juridique[i]->setObjectName(QStringLiteral("Juridique%1").arg(i));
        hj->addWidget(c.Juridique[i]);
    }
    droite->addWidget(gj);
    auto* gd = cadre(QStringLiteral("Disponibilité"));
    auto* hd = new QHBoxLayout(gd);
    c.AvecDispo = new QCheckBox(QStringLiteral("Disponible le :"), gd);
    c.AvecDispo->setObjectName(QStringLiteral("AvecDispo"));
    c.DateDisponibilite = boite(QStringLiteral("DateDisponibilite"), gd);
    hd->addWidget(c.AvecDispo);
    hd->addWidget(c.DateDisponibilite);
    droite->addWidget(gd);
    // toggled fires only when the box changes state, so the first setting of the date box's
    // enabled state is left to ecrireCriteres.
    connect(c.AvecDispo, &QCheckBox::toggled, c.DateDisponibilite, &QWidget::setEnabled);
}

// Advanced conditions.
void FormFiltreCV::construireAvance(QVBoxLayout* droite)
{
    Controles& c = *c_;
    auto* g = cadre(QStringLiteral("Avancé"));
    auto* l = new QGridLayout(g);
    c.Champ = boite(QStringLiteral("Champ"), g);
    c.Condition = boite(QStringLiteral("Condition"), g);
    c.Valeur = boite(QStringLiteral("Valeur"), g);
    c.Champ2 = boite(QStringLiteral("Champ2"), g);
    c.Condition2 = boite(QStringLiteral("Condition2"), g);
    c.Valeur2 = boite(QStringLiteral("Valeur2"), g);
    l->addWidget(c.Champ, 0, 0);
    l->addWidget(c.Condition, 0, 2);
    l->addWidget(c.Valeur, 0, 4);
    l->addWidget(c.Champ2, 1, 0);
    l->addWidget(c.Condition2, 1, 2);
    l->addWidget(c.Valeur2, 1, 4);
    c.CondAvancee[0] = new QRadioButton(QStringLiteral("ET"), g);
    c.CondAvancee[1] = new QRadioButton(QStringLiteral("OU"), g);
    c.CondAvancee[0]->setObjectName(QStringLiteral("CondAvancee0"));
    c.CondAvancee[1]->setObjectName(QStringLiteral("CondAvancee1"));
    c.CondAvancee[1]->setChecked(true);
    auto* h = new QHBoxLayout;
    h->addWidget(c.CondAvancee[0]);
    h->addWidget(c.CondAvancee[1]);
    l->addLayout(h, 2, 0, 1, 5);
    // ET and OU join the two conditions, so they are of use only when there is a second field.
    // They start disabled and the handler below follows the text of Champ2, whether typed, picked
    // or written by ecrireCriteres.
    for (QRadioButton* b : c.CondAvancee)
        b->setEnabled(false);
    connect(c.Champ2, &QLineEdit::textChanged, this, [this](const QString& t) {
        for (QRadioButton* b : c_->CondAvancee)
            b->setEnabled(!t.isEmpty());
    });
    // One field list and one operator list serve both rows; ligneChamps and ligneConditions say
    // which row a pick goes to.
    c.ListeChamps = liste(QStringLiteral("ListeChamps"));
    c.ListeChamps->addItems(ChampsAvances());
    c.ListeConditions = liste(QStringLiteral("ListeConditions"));
    c.ListeConditions->addItems(ConditionsAvancees());
    droite->addWidget(g);
    // Pickers: field and operator of both rows.
    QToolButton* p0 = picker(g);
    QToolButton* p1 = picker(g);
    QToolButton* p2 = picker(g);
    QToolButton* p3 = picker(g);
    l->addWidget(p0, 0, 1);
    l->addWidget(p1, 0, 3);
    l->addWidget(p2, 1, 1);
    l->addWidget(p3, 1, 3);
    connect(p0, &QToolButton::clicked, this, [this] {
        c_->ligneChamps = 0;
        basculer(c_->ListeChamps, c_->Champ);
    });
    connect(p1, &QToolButton::clicked, this, [this] {
        c_->ligneConditions = 0;
        basculer(c_->ListeConditions, c_->Condition);
    });
    connect(p2, &QToolButton::clicked, this, [this] {
        // The first field is chosen first.
        c_->ligneChamps = c_->Champ->text().isEmpty() ? 0 : 1;
        basculer(c_->ListeChamps, c_->ligneChamps == 0 ? c_->Champ : c_->Champ2);
    });
    connect(p3, &QToolButton::clicked, this, [this] {
        c_->ligneConditions = 1;
        basculer(c_->ListeConditions, c_->Condition2);
    });
}

// Follow-up pickers (4, 5).
void FormFiltreCV::placerSelecteursSuivi()
{
    Controles& c = *c_;
    QToolButton* p4 = picker(c.Evenement->parentWidget());
    QToolButton* p5 = picker(c.Evenement->parentWidget());
    // The cast relies on construireSuivi having given this group box a QGridLayout; a change of
    // layout there must be followed here.
    auto* l = static_cast<QGridLayout*>(c.Evenement->parentWidget()->layout());
    l->addWidget(p4, 0, 2);
    l->addWidget(p5, 2, 2);
    connect(p4, &QToolButton::clicked, this, [this] { basculer(c_->ListeTermesAction, c_->Evenement); });
    connect(p5, &QToolButton::clicked, this, [this] { basculer(c_->ListeUtilisateurs, c_->Utilisateur); });
}

// Assignments.
void FormFiltreCV::construireAffectations(QVBoxLayout* droite)
{
    Controles& c = *c_;
    auto* g = cadre(QStringLiteral("Affectations instant T"));
    auto* l = new QGridLayout(g);
    const GridPlacer grille{l, g};
    c.EstNestPas[0] = new QRadioButton(QStringLiteral("Est rattaché"), g);
    c.EstNestPas[1] = new QRadioButton(QStringLiteral("N'est pas"), g);
    c.EstNestPas[0]->setObjectName(QStringLiteral("EstNestPas0"));
    c.EstNestPas[1]->setObjectName(QStringLiteral("EstNestPas1"));
    c.EstNestPas[0]->setChecked(true);
    c.Societe = boite(QStringLiteral("Societe"), g);
    c.Categorie = boite(QStringLiteral("Categorie"), g);
    l->addWidget(c.EstNestPas[0], 0, 0);
    l->addWidget(c.EstNestPas[1], 0, 1);
    grille.field(1, QStringLiteral("Soc"), c.Societe);
    grille.field(2, QStringLiteral("Grp"), c.Categorie);
    QToolButton* p6 = picker(g);
    QToolButton* p7 = picker(g);
    l->addWidget(p6, 2, 2);
    l->addWidget(p7, 1, 2);
    c.ListeCat = liste(QStringLiteral("ListeCat"));
    c.ListeSoc = liste(QStringLiteral("ListeSoc"));
    connect(p6, &QToolButton::clicked, this, [this] {
        // Filled again at each opening, so that groups changed in the settings since the last time
        // are seen. The click that closes the list leaves its lines alone.
        if (c_->ListeCat->isHidden()) {
            c_->ListeCat->clear();
            // Raw: an emptied list has no group, where the key's default would bring the built-in ones back.
            c_->ListeCat->addItems(groupesSelection(state().setting(keys::ListeGroupes)));
        }
        basculer(c_->ListeCat, c_->Categorie);
    });
    connect(p7, &QToolButton::clicked, this, [this] {
        // The group list may still be open over this part of the panel, so it is closed first.
        c_->ListeCat->hide();
        // The query runs once: the companies found are kept for as long as the window lives. If
        // nothing was found, or the database did not open, the next opening tries again.
        if (c_->ListeSoc->count() == 0 && c_->ListeSoc->isHidden()) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            Database db = OuvrirBase();
            Recordset rs = db ? db.openRecordset(QStringLiteral("Select RaisonSociale,Num from Societes where Num in "
                                                                "(select distinct(NumSoc) from AO)"),
                                                 {}, ReadOnly)
                              : Recordset();
            // Only companies that have at least one vacancy come back from the query, and those
            // with a name of one or two characters are skipped: "AB" is left out, "ABC" is listed.
            for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
                if (rs.text(QStringLiteral("RaisonSociale")).size() > 2)
                    c_->ListeSoc->addItem(rs.text(QStringLiteral("RaisonSociale")));
            QApplication::restoreOverrideCursor();
        }
        basculer(c_->ListeSoc, c_->Societe);
    });
    droite->addWidget(g);
}

// Region picker (8).
void FormFiltreCV::placerSelecteurRegion()
{
    Controles& c = *c_;
    QToolButton* p8 = picker(c.champsPlaces);
    // Row 2 of the places grid is the region's row, so the arrow stands beside that box.
    static_cast<QGridLayout*>(c.champsPlaces->layout())->addWidget(p8, 2, 2);
    c.Regions = liste(QStringLiteral("Regions"));
    // Only the part of the text before the first tab is shown. The lines keep the order of
    // RegionsCV(), because the row number clicked is what choisirRegion receives; sorting or
    // filtering this list would pick another region.
    for (const RegionCV& r : RegionsCV())
        c.Regions->addItem(r.texte.section(QLatin1Char('\t'), 0, 0).trimmed());
    connect(p8, &QToolButton::clicked, this, [this] { basculer(c_->Regions, c_->Region); });
    // Connected here and not in relierListes, since this pick needs the row number and not only
    // the text.
    connect(c.Regions, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { Regions_Click(c_->Regions->row(i)); });
}

// Custom fields.
void FormFiltreCV::construireChampsPersonnalises(QVBoxLayout* droite)
{
    Controles& c = *c_;
    auto* g = cadre(QStringLiteral("Champs personnalisables"));
    auto* l = new QGridLayout(g);
    const char* noms[] = {"par1", "par2_0", "par2_1", "par3_0", "par3_1", "par4"};
    const char* textes[] = {"(", "(", ")", "(", ")", ")"};
    for (int p = 0; p < 6; ++p) {
        c.Par[p] = new QCheckBox(QString::fromUtf8(textes[p]), g);
        c.Par[p]->setObjectName(QString::fromUtf8(noms[p]));
    }
    for (int k = 0; k < 3; ++k) {
        c.Boo[k] = new QCheckBox(QStringLiteral("ET"), g);
        c.BooA[k] = new QCheckBox(QStringLiteral("OU"), g);
        c.Boo[k]->setObjectName(QStringLiteral("Boo%1").arg(k + 1));
        c.BooA[k]->setObjectName(QStringLiteral("Boo%1a").arg(k + 1));
        // Each pair always has one box ticked.
        connect(c.Boo[k], &QCheckBox::clicked, this, [this, k](bool coche) { c_->BooA[k]->setChecked(!coche); });
        // clicked fires for the user's clicks and not for setChecked, so the two handlers do not
        // set each other off. Unticking OU gives false and so ticks ET; ticking OU unticks it.
        connect(c.BooA[k], &QCheckBox::clicked, this, [this, k](bool coche) { c_->Boo[k]->setChecked(!coche); });
    }
    // For each row, the index in Par of its opening and of its closing bracket, -1 meaning none.
    // Row 0 only opens (0), row 1 has 1 and 2, row 2 has 3 and 4, row 3 only closes (5).
    const int ouvrante[] = {0, 1, 3, -1};
    const int fermante[] = {-1, 2, 4, 5};
    for (int i = 0; i < 4; ++i) {
        // The joining boxes stand at the start of the lower row: Boo[0], between rows 0 and 1, is
        // placed on row 1. Row 0 has none.
        if (i >= 1) {
            l->addWidget(c.Boo[i - 1], i, 0);
            l->addWidget(c.BooA[i - 1], i, 1);
        }
        if (ouvrante[i] >= 0)
            l->addWidget(c.Par[ouvrante[i]], i, 2);
        c.Text2[i] = boite(QStringLiteral("Text2_%1").arg(i), g);
        c.Text3[i] = boite(QStringLiteral("Text3_%1").arg(i), g);
        c.Text4[i] = boite(QStringLiteral("Text4_%1").arg(i), g);
        l->addWidget(c.Text2[i], i, 3);
        l->addWidget(c.Text3[i], i, 4);
        l->addWidget(c.Text4[i], i, 5);
        if (fermante[i] >= 0)
            l->addWidget(c.Par[fermante[i]], i, 6);
        // Each box is followed in two ways: a change of text recomputes which rows can be used
        // (majLignes), and taking the focus makes it the target of picker 9 (eventFilter).
        for (QLineEdit* e : {c.Text2[i], c.Text3[i], c.Text4[i]}) {
            connect(e, &QLineEdit::textChanged, this, [this, i] { majLignes(i); });
            e->installEventFilter(this);
        }
    }
    // Background shades by nesting level.
    const auto fond = [](QWidget* w, int r, int v, int b) {
        w->setStyleSheet(QStringLiteral("background: rgb(%1,%2,%3)").arg(r).arg(v).arg(b));
    };
    fond(c.Par[0], 228, 236, 253);
    for (QWidget* w : {(QWidget*)c.Boo[0], (QWidget*)c.BooA[0], (QWidget*)c.Par[1], (QWidget*)c.Par[2]})
        fond(w, 220, 231, 251);
    for (QWidget* w : {(QWidget*)c.Boo[1], (QWidget*)c.BooA[1], (QWidget*)c.Par[3], (QWidget*)c.Par[4]})
        fond(w, 211, 224, 249);
    for (QWidget* w : {(QWidget*)c.Boo[2], (QWidget*)c.BooA[2], (QWidget*)c.Par[5]})
        fond(w, 203, 219, 248);
    QToolButton* p9 = picker(g);
    // A starting place only; eventFilter moves the arrow next to the field or operator box that
    // takes the focus.
    l->addWidget(p9, 4, 3);
    c.List1 = liste(QStringLiteral("List1"));
    c.List2 = liste(QStringLiteral("List2"));
    connect(p9, &QToolButton::clicked, this, [this] {
        // BasculerListeChoix: the field or operator list of the focused row.
        QListWidget* l = nullptr;
        QLineEdit* e = nullptr;
        // Opens the captions for a field box and the two operators for an operator box. For a
        // value box, or before any custom box has had the focus, neither branch applies and
        // nothing opens.
        if (c_->List1->count() > 0 && c_->boiteLibre.contains(QLatin1String("Text2"))) {
            l = c_->List1;
            e = c_->Text2[c_->ligneLibre];
        } else if (c_->List2->count() > 0 && c_->boiteLibre.contains(QLatin1String("Text3"))) {
            l = c_->List2;
            e = c_->Text3[c_->ligneLibre];
        }
        if (l)
            basculer(l, e, false);
    });
    droite->addWidget(g);
}

// On a small screen the panels scroll; the buttons stay in view.
void FormFiltreCV::construireBas(QVBoxLayout* racine, QHBoxLayout* colonnes)
{
    Controles& c = *c_;
    auto* contenu = new QWidget;
    // setLayout moves the panels, made as children of the window, under this widget, so they
    // scroll with it. The choice lists are in no layout, stay children of the window and can cover
    // the scroll area.
    contenu->setLayout(colonnes);
    auto* defilement = new QScrollArea(this);
    defilement->setObjectName(QStringLiteral("Defilement"));
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidget(contenu);
    racine->addWidget(defilement, 1);

    auto* bas = new QHBoxLayout;
    c.PageUnique = new QCheckBox(QStringLiteral("Résultat non paginé"), this);
    c.PageUnique->setObjectName(QStringLiteral("PageUnique"));
    c.BoutonOrv1 = new BoutonOrv(QStringLiteral("Afficher la sélection"), this);
    c.BoutonOrv2 = new BoutonOrv(QStringLiteral("Réinitialiser"), this);
    c.BoutonOrv3 = new BoutonOrv(QStringLiteral("Enregistrer le filtre"), this);
    c.BoutonOrv1->setObjectName(QStringLiteral("BoutonOrv1"));
    c.BoutonOrv2->setObjectName(QStringLiteral("BoutonOrv2"));
    c.BoutonOrv3->setObjectName(QStringLiteral("BoutonOrv3"));
    for (BoutonOrv* b : {c.BoutonOrv1, c.BoutonOrv2, c.BoutonOrv3})
        b->setMinimumSize(150, 28);
    bas->addWidget(c.PageUnique);
    bas->addStretch(1);
    bas->addWidget(c.BoutonOrv1);
    bas->addWidget(c.BoutonOrv2);
    bas->addWidget(c.BoutonOrv3);
    racine->addLayout(bas);
    connect(c.BoutonOrv1, &BoutonOrv::Click, this, &FormFiltreCV::BoutonOrv1_Click);
    connect(c.BoutonOrv2, &BoutonOrv::Click, this, &FormFiltreCV::BoutonOrv2_Click);
    connect(c.BoutonOrv3, &BoutonOrv::Click, this, &FormFiltreCV::BoutonOrv3_Click);
}

// A pick copies the list's text into its box and hides the list.
void FormFiltreCV::relierListes()
{
    Controles& c = *c_;
    // Connects one list to the action its pick performs. The text is handed over before the list
    // is hidden, and the list's lines stay for the next opening.
    const auto choix = [this](QListWidget* l, std::function<void(const QString&)> f) {
        connect(l, &QListWidget::itemClicked, this, [l, f](QListWidgetItem* i) {
            f(i->text());
            l->hide();
        });
    };
    choix(c.ListeChamps, [this](const QString& t) {
        QLineEdit* champ = c_->ligneChamps == 0 ? c_->Champ : c_->Champ2;
        QLineEdit* cond = c_->ligneChamps == 0 ? c_->Condition : c_->Condition2;
        champ->setText(t);
        // An operator already chosen is kept; only an empty one gets "=". Picking a field for an
        // untouched row is thus enough to be ready for the value.
        if (cond->text().isEmpty())
            cond->setText(QStringLiteral("="));
    });
    choix(c.ListeConditions,
          [this](const QString& t) { (c_->ligneConditions == 1 ? c_->Condition2 : c_->Condition)->setText(t); });
    choix(c.ListeTermesAction, [this](const QString& t) {
        c_->Evenement->setText(t);
        // The dates are the usual next entry after the event, so the focus goes on to the first of
        // them.
        c_->DateDeb->setFocus();
    });
    choix(c.ListeUtilisateurs, [this](const QString& t) { c_->Utilisateur->setText(t); });
    choix(c.ListeCat, [this](const QString& t) { c_->Categorie->setText(t); });
    choix(c.ListeSoc, [this](const QString& t) { c_->Societe->setText(t); });
    // setText fires textChanged, so a pick updates the usable rows through majLignes just as
    // typing does.
    choix(c.List1, [this](const QString& t) { c_->Text2[c_->ligneLibre]->setText(t); });
    choix(c.List2, [this](const QString& t) { c_->Text3[c_->ligneLibre]->setText(t); });
}


// Watches two kinds of widgets: the group boxes framed for the web search, for Resize, and the
// custom boxes, for FocusIn. The event is then passed on to the base class, so the widget still
// handles it itself.
bool FormFiltreCV::eventFilter(QObject* o, QEvent* e)
{
    // The frames of the web criteria follow their boxes.
    if (e->type() == QEvent::Resize)
        for (int i = 0; i < 2; ++i)
            if (o == c_->cadresWeb[i] && c_->Shape2[i])
                c_->Shape2[i]->setGeometry(c_->cadresWeb[i]->rect());
    if (e->type() == QEvent::FocusIn) {
        for (int i = 0; i < 4; ++i) {
            const bool champ = o == c_->Text2[i], op = o == c_->Text3[i], val = o == c_->Text4[i];
            if (!champ && !op && !val)
                continue;
            c_->boiteLibre = champ ? QStringLiteral("Text2") : op ? QStringLiteral("Text3") : QStringLiteral("Text4");
            c_->ligneLibre = i;
            // An open list was placed for the box that had the focus before; left open, it would
            // fill the new one from the wrong place on the screen.
            c_->List1->hide();
            c_->List2->hide();
            // A value box is typed freely, so the arrow is left where it was.
            if (!val) {
                QWidget* w = static_cast<QWidget*>(o);
                QToolButton* fleche = c_->ImageListBox[9];
                // Takes the box's top right corner through screen coordinates into those of the
                // arrow's parent, so the arrow stands against the right edge of the box.
                fleche->move(fleche->parentWidget()->mapFromGlobal(w->mapToGlobal(QPoint(w->width(), 0))));
                fleche->raise();
                fleche->show();
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

// Opens `liste` under the widget `sous`, or closes it if it is open, so a second click on the same
// arrow shuts it. With `focus` false the keyboard focus is not moved to the list, as for the
// custom fields, whose current box is tracked by focus.
void FormFiltreCV::basculer(QListWidget* liste, QWidget* sous, bool focus)
{
    if (!liste->isHidden()) {
        liste->hide();
        return;
    }
    const QPoint p = mapFromGlobal(sous->mapToGlobal(QPoint(0, sous->height())));
    // Room for all the lines plus 6 pixels, kept between 40 and 200. With lines of 18 pixels, 5
    // lines take 96, 20 lines would take 366 and get 200, and an empty list gets 40.
    const int h = qMin(200, qMax(40, liste->count() * liste->sizeHintForRow(0) + 6));
    int y = p.y();
    // In a window 720 high, a list of 200 that would start at 650 would end at 850; it is put
    // above the box instead, its bottom edge on the box's top edge.
    if (y + h > height())
        y = mapFromGlobal(sous->mapToGlobal(QPoint(0, 0))).y() - h;  // above, near the bottom
    liste->setGeometry(p.x(), y, qMax(sous->width(), 200), h);
    liste->show();
    // The scroll area was created after the lists and would cover them without this.
    liste->raise();
    if (focus)
        liste->setFocus();
}

// Runs after each change of text in custom row `i`. The rules work on the criteria and not on the
// widgets, so all boxes are read first; afterwards only the enabled states go back to the widgets,
// so the text being typed and its cursor are not touched.
void FormFiltreCV::majLignes(int i)
{
    lireCriteres();
    majLigneLibre(rechercheCV().criteres, i);
    const CriteresCV& k = rechercheCV().criteres;
    for (int r = 0; r < 4; ++r)
        for (QLineEdit* e : {c_->Text2[r], c_->Text3[r], c_->Text4[r]})
            e->setEnabled(k.LigneActive[r]);
    for (int j = 0; j < 3; ++j) {
        c_->Boo[j]->setEnabled(k.BooActif[j]);
        c_->BooA[j]->setEnabled(k.BooActif[j]);
    }
    for (int p = 0; p < 6; ++p)
        c_->Par[p]->setEnabled(k.ParActif[p]);
}

// Applies the region at row `index` of the list: departments and country come from choisirRegion,
// which also receives the current country, and the region box gets the line's own text. The row
// must exist, since its item is used without a test.
void FormFiltreCV::Regions_Click(int index)
{
    const ChoixRegion r = choisirRegion(index, c_->Pays->text());
    c_->Departements->setText(r.Departements);
    c_->Pays->setText(r.Pays);
    c_->Region->setText(c_->Regions->item(index)->text());
    c_->Regions->hide();
    // Not a box of the window: it goes into the shared state, and BoutonOrv2_Click empties it on a
    // reset.
    state().setField(fields::FormFiltreCV::ChefLieu, r.ChefLieu);
}

// Fills the statuses from the candidate screen once. It does nothing when the list already has
// lines or that screen does not exist yet, which is why both the constructor and showEvent call
// it.
void FormFiltreCV::ChargerStatuts()
{
    if (c_->ListeStatuts->count() > 0)
        return;
    FormCV* f = formCV();
    if (!f)
        return;
    for (const QString& s : f->liste().etat().MenuStatut)
        if (!s.isEmpty())
            c_->ListeStatuts->addItem(s);
}

// Copies every box into the shared criteria. It has to run before anything that uses them, or the
// work is done on the previous values. The flags LigneActive, BooActif and ParActif are not read
// from the widgets and keep their values.
void FormFiltreCV::lireCriteres()
{
    CriteresCV& k = rechercheCV().criteres;
    const Controles& c = *c_;
    k.Nom = c.Nom->text();
    k.Competences = c.Competences->toPlainText();
    // Names and choices are rebuilt together, so that entry i of one goes with entry i of the
    // other: with three sectors and the second selected, SecteursChoisis is false, true, false.
    k.ListeSecteurs.clear();
    k.SecteursChoisis.clear();
    for (int i = 0; i < c.ListeSecteurs->count(); ++i) {
        k.ListeSecteurs << c.ListeSecteurs->item(i)->text();
        k.SecteursChoisis << c.ListeSecteurs->item(i)->isSelected();
    }
    k.ListeStatuts.clear();
    k.StatutsChoisis.clear();
    for (int i = 0; i < c.ListeStatuts->count(); ++i) {
        k.ListeStatuts << c.ListeStatuts->item(i)->text();
        k.StatutsChoisis << c.ListeStatuts->item(i)->isSelected();
    }
    k.CP = c.CP->text();
    k.Strict = c.Strict->isChecked();
    k.Departements = c.Departements->text();
    k.Region = c.Region->text();
    k.Pays = c.Pays->text();
    k.AgeMin = c.AgeMin->text();
    k.AgeMax = c.AgeMax->text();
    k.NbExpMin = c.NbExpMin->text();
    k.NbExpMax = c.NbExpMax->text();
    for (int i = 1; i <= 5; ++i)
        k.NiveauEtude[i] = c.NiveauEtude[i]->isChecked();
    k.Evenement = c.Evenement->text();
    k.Contient = c.Contient[1]->isChecked() ? 1 : 0;
    k.Utilisateur = c.Utilisateur->text();
    k.DateDeb = c.DateDeb->text();
    k.DateFin = c.DateFin->text();
    for (int i = 0; i < 3; ++i)
        k.Juridique[i] = c.Juridique[i]->isChecked();
    k.AvecDispo = c.AvecDispo->isChecked();
    k.DateDisponibilite = c.DateDisponibilite->text();
    k.Champ = c.Champ->text();
    k.Condition = c.Condition->text();
    k.Valeur = c.Valeur->text();
    k.Champ2 = c.Champ2->text();
    k.Condition2 = c.Condition2->text();
    k.Valeur2 = c.Valeur2->text();
    k.CondAvancee = c.CondAvancee[0]->isChecked() ? 0 : 1;
    k.EstNestPas = c.EstNestPas[1]->isChecked() ? 1 : 0;
    k.Societe = c.Societe->text();
    k.Categorie = c.Categorie->text();
    for (int i = 0; i < 4; ++i) {
        k.Text2[i] = c.Text2[i]->text();
        k.Text3[i] = c.Text3[i]->text();
        k.Text4[i] = c.Text4[i]->text();
    }
    for (int j = 0; j < 3; ++j) {
        k.Boo[j] = c.Boo[j]->isChecked();
        k.BooA[j] = c.BooA[j]->isChecked();
    }
    for (int p = 0; p < 6; ++p)
        k.Par[p] = c.Par[p]->isChecked();
    k.CVinact = c.CVinact->text();
    k.PageUnique = c.PageUnique->isChecked();
}

// Puts the shared criteria into the widgets, with the enabled states of the custom rows. Signals
// that would read the boxes back into the criteria are blocked meanwhile.
void FormFiltreCV::ecrireCriteres()
{
    // A copy, so that the values written stay the same from first to last whatever the setters
    // below set off.
    const CriteresCV k = rechercheCV().criteres;
    Controles& c = *c_;
    const QSignalBlocker b1(c.Competences);
    c.Nom->setText(k.Nom);
    // setPlainText resets the cursor and the undo history, so an unchanged text is left alone.
    if (c.Competences->toPlainText() != k.Competences)
        c.Competences->setPlainText(k.Competences);
    state().setField(liste_cv::ChampCompetences, k.Competences);
    // Matched by position. value(i) gives false past the end, so a list longer than the stored
    // choices leaves its extra lines unselected.
    for (int i = 0; i < c.ListeSecteurs->count(); ++i)
        c.ListeSecteurs->item(i)->setSelected(k.SecteursChoisis.value(i));
    for (int i = 0; i < c.ListeStatuts->count(); ++i)
        c.ListeStatuts->item(i)->setSelected(k.StatutsChoisis.value(i));
    c.CP->setText(k.CP);
    c.Strict->setChecked(k.Strict);
    c.Departements->setText(k.Departements);
    c.Region->setText(k.Region);
    c.Pays->setText(k.Pays);
    c.AgeMin->setText(k.AgeMin);
    c.AgeMax->setText(k.AgeMax);
    c.NbExpMin->setText(k.NbExpMin);
    c.NbExpMax->setText(k.NbExpMax);
    for (int i = 1; i <= 5; ++i)
        c.NiveauEtude[i]->setChecked(k.NiveauEtude[i]);
    c.Evenement->setText(k.Evenement);
    // Checking one button of the pair unchecks the other; any value but 1 gives the first.
    c.Contient[k.Contient == 1 ? 1 : 0]->setChecked(true);
    c.Utilisateur->setText(k.Utilisateur);
    c.DateDeb->setText(k.DateDeb);
    c.DateFin->setText(k.DateFin);
    for (int i = 0; i < 3; ++i)
        c.Juridique[i]->setChecked(k.Juridique[i]);
    c.AvecDispo->setChecked(k.AvecDispo);
    c.DateDisponibilite->setText(k.DateDisponibilite);
    // Needed beside the toggled connection: when AvecDispo is already in the right state, as at
    // the first load with no date asked for, no signal comes and the date box would stay enabled.
    c.DateDisponibilite->setEnabled(k.AvecDispo);
    c.Champ->setText(k.Champ);
    c.Condition->setText(k.Condition);
    c.Valeur->setText(k.Valeur);
    c.Champ2->setText(k.Champ2);
    c.Condition2->setText(k.Condition2);
    c.Valeur2->setText(k.Valeur2);
    c.CondAvancee[k.CondAvancee == 0 ? 0 : 1]->setChecked(true);
    c.EstNestPas[k.EstNestPas == 1 ? 1 : 0]->setChecked(true);
    c.Societe->setText(k.Societe);
    c.Categorie->setText(k.Categorie);
    for (int i = 0; i < 4; ++i) {
        // Without the blockers the first setText would run majLignes, whose lireCriteres would
        // store a mix of new boxes and boxes not yet written, such as the brackets, in the shared
        // criteria. The enabled states that majLignes would have set are written by hand below.
        const QSignalBlocker s2(c.Text2[i]), s3(c.Text3[i]), s4(c.Text4[i]);
        c.Text2[i]->setText(k.Text2[i]);
        c.Text3[i]->setText(k.Text3[i]);
        c.Text4[i]->setText(k.Text4[i]);
        c.Text2[i]->setEnabled(k.LigneActive[i]);
        c.Text3[i]->setEnabled(k.LigneActive[i]);
        c.Text4[i]->setEnabled(k.LigneActive[i]);
    }
    for (int j = 0; j < 3; ++j) {
        c.Boo[j]->setChecked(k.Boo[j]);
        c.BooA[j]->setChecked(k.BooA[j]);
        c.Boo[j]->setEnabled(k.BooActif[j]);
        c.BooA[j]->setEnabled(k.BooActif[j]);
    }
    for (int p = 0; p < 6; ++p) {
        c.Par[p]->setChecked(k.Par[p]);
        c.Par[p]->setEnabled(k.ParActif[p]);
    }
    c.CVinact->setText(k.CVinact);
    c.PageUnique->setChecked(k.PageUnique);
}

// Runs the search from its first page. The boxes go into the criteria before Soumettre, which
// takes no arguments, and are written again afterwards to show the criteria as the search left
// them.
void FormFiltreCV::BoutonOrv1_Click()
{
    if (FormCV* f = formCV())
        f->liste().etat().PageCourante = QStringLiteral("Page 1");
    RechercheCV::setDernier(QStringLiteral("-1"));
    RechercheCV::setValDepart(QStringLiteral("-1"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lireCriteres();
    rechercheCV().Soumettre();
    ecrireCriteres();
    QApplication::restoreOverrideCursor();
}

// Empties the search. The criteria are reset first, then the candidate list if its screen exists,
// and the boxes are written last, once the paging choice has been taken from the setting again.
void FormFiltreCV::BoutonOrv2_Click()
{
    lireCriteres();
    rechercheCV().ReinitialiserValeurs(isVisible());
    if (FormCV* f = formCV()) {
        EtatListeCV& e = f->liste().etat();
        e.RechercheCV.clear();
        f->InitListeCV();
        e.ToutAfficher = QStringLiteral("Candidats");
        e.ToutAfficherSouligne = false;
        f->majAffichage();
    }
    state().setField(fields::FormFiltreCV::ChefLieu, QString());
    // Raw: the box read as a number: only "1" is on here, "-1" and "Vrai" are not.
    rechercheCV().criteres.PageUnique = state().settingInt(keys::Pagination) == 1;
    ecrireCriteres();
}

// Saves the criteria now in the boxes under a name the user gives; no search is run.
void FormFiltreCV::BoutonOrv3_Click()
{
    lireCriteres();
    // The first 30 characters of the keywords are offered as the name; without keywords the
    // proposal is empty.
    const QString propose = c_->Competences->toPlainText().left(30);
    // When demanderNom is set it answers in place of the dialog. A cancelled dialog gives an empty
    // string, so it ends like an empty name: nothing is saved.
    const QString nom = demanderNom ? demanderNom(propose)
                                    : QInputDialog::getText(this, QStringLiteral("Enregistrer le filtre"),
                                                            QStringLiteral("Nom du filtre"), QLineEdit::Normal, propose);
    if (nom.isEmpty())
        return;
    Database db = OuvrirBase();
    // A database that does not open is given the same -1 as a failed save, so one message covers
    // both.
    const qint64 n = db ? EnregistrerFiltre(db, nom, rechercheCV().criteres, state().Utilisateur) : -1;
    if (n < 0) {
        AfficherMessage(QStringLiteral("Le filtre n'a pas pu être enregistré !"), 0);
        return;
    }
    // Lets the vacancy list be built again so that the new entry appears in it; the hook may be
    // unset.
    if (FormCV::crochets().InitListeAO)
        FormCV::crochets().InitListeAO();
    AfficherMessage(QStringLiteral("Enregistrement effectué, le filtre est présent dans la liste des postes à pourvoir"), 0);
}

void FormFiltreCV::closeEvent(QCloseEvent* e)
{
    // Closing hides the window; the keywords go to the list's empty search box.
    if (FormCV* f = formCV()) {
        EtatListeCV& et = f->liste().etat();
        // A search text already in the list's box is kept.
        if (et.RechercheCV.isEmpty() && !c_->Competences->toPlainText().isEmpty()) {
            et.RechercheCV = c_->Competences->toPlainText();
            f->majAffichage();
        }
    }
    // hide() leads to hideEvent, which clears the visibility field. Ignoring the event then keeps
    // the window and its criteria for the next opening.
    hide();
    e->ignore();
}

void FormFiltreCV::showEvent(QShowEvent* e)
{
    // Made at start-up before the candidate screen, the window takes its statuses when first
    // shown; and it opens centred on the main window.
    ChargerStatuts();
    // Tried at the first show only, so a window the user has moved comes back where it was. With
    // the main window centred at (960, 540) and this one 1100 by 720, it goes to (410, 180).
    if (!centree_) {
        centree_ = true;
        if (QWidget* p = principale(); p && p->isVisible())
            move(p->geometry().center() - QPoint(width() / 2, height() / 2));
    }
    state().setField(kChampVisible, true);
    // The criteria of the web CV search are pointed out once web results are in the list.
    if (FormCV* f = formCV(); f && ADroit(13)) {
        // The node is looked for before its children are counted: results are in the list only if
        // it exists and has at least one child.
        const QString racine = QStringLiteral("CVroot0");
        if (f->ListeCV()->contains(racine) && f->ListeCV()->childCount(racine) > 0)
            marquerCriteresWeb(true);
    }
    QWidget::showEvent(e);
}

// Shows the orange frames, and the caption above them if asked. The size is taken again here, and
// each frame is raised over the boxes of its group. Nothing in this class hides them again.
void FormFiltreCV::marquerCriteresWeb(bool avecLibelle)
{
    for (int i = 0; i < 2; ++i) {
        c_->Shape2[i]->setGeometry(c_->cadresWeb[i]->rect());
        c_->Shape2[i]->show();
        c_->Shape2[i]->raise();
    }
    if (avecLibelle)
        c_->Label2_17->show();
}

void FormFiltreCV::hideEvent(QHideEvent* e)
{
    state().setField(kChampVisible, false);
    QWidget::hideEvent(e);
}

namespace {

// Flashes a label orange for 200 ms, then gives it the style `apres`. processEvents is needed to
// paint the orange before the sleep, which blocks the interface meanwhile.
void clignoter(QLabel* l, const QString& apres)
{
    l->setStyleSheet(QStringLiteral("background: rgb(255,170,0)"));
    QApplication::processEvents();
    QThread::msleep(200);
    l->setStyleSheet(apres);
}

}

// Connects the window to the rest of the program; to be called once before the candidate screen's
// search hooks, the start-up step or the window register are used. Nothing is made at this point:
// the functions installed here make the window when first run.
void installFormFiltreCV()
{
    // A web CV search run while the window is open frames the criteria it uses.
    installSeam(crochetsRechercheWeb().marquerCriteres, [] {
        // A window not yet made or hidden is left alone; showEvent adds the frames later if web
        // results are in the list.
        if (FormFiltreCV* w = formFiltreCV(); w && w->isVisible())
            w->marquerCriteresWeb(false);
    });
    // Returns the window, making it on the first call. It has no parent, so no other window's
    // destruction takes it away.
    const auto fenetre = [] {
        if (!g_fenetre) {
            g_fenetre = new FormFiltreCV;
            g_fenetre->resize(1100, 720);
        }
        return g_fenetre.data();
    };
    // Tells the search which screen to update. The callbacks hold the current candidate screen's
    // pointer, so this is done again before each use rather than once; without that screen, an
    // empty set of callbacks is given.
    const auto brancher = [] {
        RechercheCV::Ecran e;
        FormCV* f = formCV();
        if (f) {
            e.etat = &f->liste().etat();
            // The results are shown: nothing of the typing stays over them.
            e.InitListeCV = [f] {
                f->fermerSuggestions();
                f->InitListeCV();
            };
            e.redessiner = [f] { f->majAffichage(); };
            e.clignoter = [f] {
                // The three flashes follow one another, so the whole signal lasts at least 600 ms.
                // The colours passed are those the labels end up with.
                clignoter(f->etiquettePages(3), QStringLiteral("background: rgb(224,234,255)"));
                clignoter(f->etiquettePages(0), QStringLiteral("background: rgb(158,186,226)"));
                clignoter(f->etiquettePages(2), QStringLiteral("background: rgb(158,186,226)"));
            };
        }
        rechercheCV().setEcran(e);
    };
    // A search started from the candidate screen follows the same read, act, write path as the
    // button here, and makes the window if need be, since the criteria are read from its boxes
    // even when it is not shown.
    installSeam(FormCV::crochets().Soumettre, [fenetre, brancher] {
        FormFiltreCV* w = fenetre();
        brancher();
        w->lireCriteres();
        rechercheCV().Soumettre();
        w->ecrireCriteres();
    });
    installSeam(FormCV::crochets().ReinitialiserValeurs, [fenetre, brancher] {
        FormFiltreCV* w = fenetre();
        brancher();
        w->lireCriteres();
        // The visibility is passed on as it is now: resetting from the candidate screen does not
        // open this window.
        rechercheCV().ReinitialiserValeurs(w->isVisible());
        w->ecrireCriteres();
    });
    // At the interactive start the window is made and its paging box follows the setting.
    registerCommandStep(ModeCommande::Interactif, etape_interactive::AvantEcrans, QStringLiteral("PageUnique"),
                        [fenetre] {
                            FormFiltreCV* w = fenetre();
                            // Read first, so that writing everything back changes nothing but the
                            // paging box.
                            w->lireCriteres();
                            // Raw: the box read as a number, as above.
                            rechercheCV().criteres.PageUnique = state().settingInt(keys::Pagination) == 1;
                            w->ecrireCriteres();
                        });
    enregistrerFenetre(fenetre::FiltreCV, [fenetre, brancher] {
        FormFiltreCV* w = fenetre();
        // Done before the window shows, so that its search button already has a list to update.
        brancher();
        w->show();
        w->raise();
        w->activateWindow();
    });
}

}
