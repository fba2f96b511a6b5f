#include "candidates/ui/FormCV.h"

#include "shared/ProgramState.h"
#include "shared/Twips.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ShellServices.h"
#include "shell/ui/Navigation.h"
#include "users/Rights.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace orv {

namespace {

QPointer<FormCV> g_form;

// Pictures of the tree's image list, by position: what each position stands for, drawn
// small and flat.
QList<QIcon> imagesListe()
{
    QList<QIcon> out;
    for (int i = 1; i <= 22; ++i) {
        QPixmap p(16, 16);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        QColor c(120, 120, 120);
        switch (i) {
        case 2: c = QColor(90, 120, 200); break;     // candidate
        case 6: c = QColor(85, 119, 221); break;     // group
        case 11: c = QColor(240, 190, 40); break;    // one star
        case 12: c = QColor(250, 140, 0); break;     // two stars
        case 16: c = QColor(221, 119, 85); break;    // salaried
        case 18: c = QColor(153, 0, 119); break;     // Internet
        case 19: c = QColor(153, 0, 119); break;     // web result
        case 20: c = QColor(230, 40, 40); break;     // set-aside files
        case 21: c = QColor(40, 160, 60); break;     // placed in a vacancy group
        case 22: c = QColor(120, 200, 120); break;   // "Pressentis"
        default: break;
        }
        g.setBrush(c);
        g.setPen(Qt::NoPen);
        if (i == 6 || i == 16 || i == 18 || i == 20)
            g.drawRoundedRect(QRectF(1, 3, 14, 10), 2, 2);
        else
            g.drawEllipse(QRectF(3, 3, 10, 10));
        out << QIcon(p);
    }
    return out;
}

QAction* entree(QMenu* m, const QString& texte, bool actif = true)
{
    QAction* a = m->addAction(texte);
    a->setEnabled(actif);
    return a;
}

}

FormCV::Crochets& FormCV::crochets()
{
    static Crochets c;
    return c;
}

FormCV* formCV() { return g_form; }

FormCV::FormCV(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormCV"));
    construire();
    g_form = this;
}

FormCV::~FormCV() = default;

void FormCV::construire()
{
    CadreCV_ = new QFrame(this);
    CadreCV_->setObjectName(QStringLiteral("CadreCV"));
    CadreCV_->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(CadreCV_);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(4);

    auto* ligneRecherche = new QHBoxLayout;
    RechercheCV_ = new QLineEdit(CadreCV_);
    RechercheCV_->setObjectName(QStringLiteral("RechercheCV"));
    RechercheCV_->setPlaceholderText(QStringLiteral("Rechercher un candidat"));
    auto* loupe = new QPushButton(CadreCV_);
    loupe->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    loupe->setObjectName(QStringLiteral("LoupeCV"));
    loupe->setEnabled(false);  // the quick search comes with its own window's hooks
    loupe->setFixedWidth(30);
    ligneRecherche->addWidget(RechercheCV_);
    ligneRecherche->addWidget(loupe);
    v->addLayout(ligneRecherche);

    ToutAfficher_ = new QLabel(QStringLiteral("Candidats"), CadreCV_);
    ToutAfficher_->setObjectName(QStringLiteral("ToutAfficher"));
    QFont f = ToutAfficher_->font();
    f.setBold(true);
    ToutAfficher_->setFont(f);
    v->addWidget(ToutAfficher_);

    auto* ligneTri = new QHBoxLayout;
    Tri_ = new QButtonGroup(this);
    const char* legendes[] = {"Date", "Statut", "Secteur", "Dpt", "Date"};
    for (int i = 0; i < 5; ++i) {
        TriBoutons_[i] = new QRadioButton(QString::fromUtf8(legendes[i]), CadreCV_);
        TriBoutons_[i]->setObjectName(QStringLiteral("Tri%1").arg(i));
        Tri_->addButton(TriBoutons_[i], i);
        ligneTri->addWidget(TriBoutons_[i]);
    }
    TriBoutons_[0]->setVisible(false);  // shown once a column is chosen
    TriBoutons_[1]->setChecked(true);
    connect(Tri_, &QButtonGroup::idClicked, this, &FormCV::Tri_Click);
    v->addLayout(ligneTri);

    arbre_ = new KeyedTree(CadreCV_);
    arbre_->setObjectName(QStringLiteral("ListeCV"));
    arbre_->setImages(imagesListe());
    v->addWidget(arbre_, 1);

    FramePanier_ = new QFrame(CadreCV_);
    FramePanier_->setObjectName(QStringLiteral("FramePanier"));
    FramePanier_->setFrameShape(QFrame::StyledPanel);
    auto* p = new QHBoxLayout(FramePanier_);
    LibPanier_ = new QLabel(FramePanier_);
    LibPanier_->setObjectName(QStringLiteral("LibPanier"));
    p->addWidget(LibPanier_, 1);
    FramePanier_->hide();
    v->addWidget(FramePanier_);

    auto* barre = new QFrame(CadreCV_);
    barre->setObjectName(QStringLiteral("CadreFiltreCV"));
    auto* b = new QHBoxLayout(barre);
    b->setContentsMargins(0, 0, 0, 0);
    NbContacts_ = new QLabel(barre);
    NbContacts_->setObjectName(QStringLiteral("NbContacts"));
    b->addWidget(NbContacts_);
    b->addStretch(1);
    const char* pages[] = {"Page 1", "Page 1", "Page suivante"};
    for (int i = 0; i < 3; ++i) {
        LPage_[i] = new QLabel(QString::fromUtf8(pages[i]), barre);
        LPage_[i]->setObjectName(QStringLiteral("LPage%1").arg(i));
        b->addWidget(LPage_[i]);
    }
    NbContactsFiltre_ = new QLabel(QStringLiteral("Pages"), barre);
    NbContactsFiltre_->setObjectName(QStringLiteral("NbContactsFiltre"));
    b->addWidget(NbContactsFiltre_);
    v->addWidget(barre);

    PageCV_ = new QFrame(this);
    PageCV_->setObjectName(QStringLiteral("PageCV"));
    PageCV_->setFrameShape(QFrame::StyledPanel);
    PageCV_->setStyleSheet(QStringLiteral("#PageCV { background: white; }"));
    new QVBoxLayout(PageCV_);

    CadreAO_ = new QFrame(this);
    CadreAO_->setObjectName(QStringLiteral("CadreAO"));
    CadreAO_->setFrameShape(QFrame::StyledPanel);
    new QVBoxLayout(CadreAO_);
    auto* postes = new QLabel(QStringLiteral("Postes"), CadreAO_);
    postes->setObjectName(QStringLiteral("ToutAfficherAO"));
    CadreAO_->layout()->addWidget(postes);
    static_cast<QVBoxLayout*>(CadreAO_->layout())->addStretch(1);

    Frame7_ = new QPushButton(QStringLiteral("Postes ›"), this);
    Frame7_->setObjectName(QStringLiteral("Frame7"));
    connect(static_cast<QPushButton*>(Frame7_), &QPushButton::clicked, this, [this] {
        // Slides the vacancy panel into a narrow window and back out.
        const int w = width();
        const bool dehors = CadreAO_->x() >= w;
        CadreAO_->move(dehors ? w - CadreAO_->width() - twipsToPixels(250) : w, CadreAO_->y());
        CadreAO_->raise();
        Frame7_->raise();
    });

    liste_ = std::make_unique<ListeCandidats>(*arbre_);
    souris_ = std::make_unique<InteractionListeCV>(*liste_);
    souris_->numAffiche = [] { return state().fieldText(QStringLiteral("FormCV.Num")); };
    souris_->afficherItem = [](qint64 n) {
        if (crochets().AfficherItem)
            crochets().AfficherItem(n);
        else
            state().setField(QStringLiteral("FormCV.Num"), QString::number(n));
    };

    // Popup menus; an entry whose window is not built here has no hook and stays disabled.
    menuCandidat_ = new QMenu(this);
    menuCandidat_->setObjectName(QStringLiteral("MenuCandidat"));
    entree(menuCandidat_, QStringLiteral("Modifier"), false)->setObjectName(QStringLiteral("MenuModifierCand"));
    entree(menuCandidat_, QStringLiteral("Supprimer"), false)->setObjectName(QStringLiteral("MenuSupprimerCand"));
    QMenu* contacter = menuCandidat_->addMenu(QStringLiteral("Contacter"));
    for (const char* t : {"Contacter par téléphone", "Contacter par Email", "Contacter par courrier", "Contacter par SMS"})
        entree(contacter, QString::fromUtf8(t), false);
    entree(menuCandidat_, QStringLiteral("Fusionner"), false)->setObjectName(QStringLiteral("MenuFusionCand"));
    entree(menuCandidat_, QStringLiteral("Mettre à jour à partir d'un CV"), false);
    entree(menuCandidat_, QStringLiteral("Réanalyser PDF"), false)->setObjectName(QStringLiteral("reanalPDF"));
    menuCandidat_->addSeparator();
    menuStatut_ = menuCandidat_->addMenu(QStringLiteral("Statut"));
    menuStatut_->setObjectName(QStringLiteral("MenuStatutDeb"));
    entree(menuCandidat_, QStringLiteral("Missions"), false);
    QAction* panier = entree(menuCandidat_, QStringLiteral("Ajouter au post it"));
    panier->setObjectName(QStringLiteral("MenuAjoutPanier"));
    entree(menuCandidat_, QStringLiteral("Envoyer son CV"), false);

    menuParent_ = new QMenu(this);
    menuParent_->setObjectName(QStringLiteral("MenuParent"));
    entree(menuParent_, QStringLiteral("Renommer"), false)->setObjectName(QStringLiteral("MenuRenommer"));
    QAction* extraire = entree(menuParent_, QStringLiteral("Extraire"), false);
    extraire->setObjectName(QStringLiteral("MenuExtraire"));
    connect(extraire, &QAction::triggered, this, [this] {
        if (crochets().ImprimerRequete)
            crochets().ImprimerRequete(
                QStringLiteral("Candidats ") + arbre_->text(souris_->etat().NoeudCourant),
                QStringLiteral("Select StatutCV,Nom, Prenom,Fonction,CP,CPays,Niveaubac,Secteur1 from CV where Num in (")
                    + souris_->etat().MembresGroupe + QLatin1Char(')'));
    });
    QMenu* contacterCat = menuParent_->addMenu(QStringLiteral("Contacter"));
    for (const char* t : {"Par téléphone", "Par Email", "Par courrier"})
        entree(contacterCat, QString::fromUtf8(t), false);
    entree(menuParent_, QStringLiteral("Supprimer"), false)->setObjectName(QStringLiteral("MenuSupprimerCat"));

    menuKO_ = new QMenu(this);
    menuKO_->setObjectName(QStringLiteral("MenuCandidatsKO"));
    entree(menuKO_, QStringLiteral("Forcer la création"), false)->setObjectName(QStringLiteral("MenuKoForcer"));
    entree(menuKO_, QStringLiteral("Supprimer"), false)->setObjectName(QStringLiteral("MenuKoSupprimer"));

    connect(arbre_, &KeyedTree::boutonEnfonce, this, [this](int bouton, int touches, double x, double y) {
        souris_->boutonEnfonce(bouton, touches, arbre_->cleA(x, y));
    });
    connect(arbre_, &KeyedTree::deplacement, this, [this](int boutons, int, double x, double y) {
        arbre_->setPointeur(boutons == 1 && souris_->etat().NumGlisse >= 0 ? KeyedTree::Pointeur::Glisser
                                                                          : KeyedTree::Pointeur::Normal);
        souris_->deplacement(boutons, arbre_->cleA(x, y));
    });
    connect(arbre_, &KeyedTree::clicNoeud, this, &FormCV::clicNoeud);
}

void FormCV::Tri_Click(int index)
{
    if (vtridefEC_)
        return;
    liste_->etat().TriCV = index;
    InitListeCV();
}

void FormCV::InitListeCV()
{
    setCursor(Qt::WaitCursor);
    liste_->InitListeCV();
    majAffichage();
    unsetCursor();
}

void FormCV::majAffichage()
{
    const EtatListeCV& e = liste_->etat();
    ToutAfficher_->setText(e.ToutAfficher);
    QFont f = ToutAfficher_->font();
    f.setUnderline(e.ToutAfficherSouligne);
    ToutAfficher_->setFont(f);
    NbContacts_->setText(nombreEnTete(e.NbContacts) == 0 && !e.NbContacts.startsWith(QLatin1Char('>'))
                             ? QString()
                             : e.NbContacts);
    LPage_[2]->setStyleSheet(QStringLiteral("color: rgb(%1,%2,%3)")
                                 .arg(e.CouleurPageSuivante & 0xFF)
                                 .arg((e.CouleurPageSuivante >> 8) & 0xFF)
                                 .arg((e.CouleurPageSuivante >> 16) & 0xFF));
    LPage_[1]->setText(e.PageCourante);
    NbContactsFiltre_->setText(e.NbContactsFiltre);
    if (RechercheCV_->text() != e.RechercheCV)
        RechercheCV_->setText(e.RechercheCV);
    menuStatut_->clear();
    for (const QString& s : e.MenuStatut)
        entree(menuStatut_, s, false)->setCheckable(true);
    TriBoutons_[0]->setText(e.Tri0);
    TriBoutons_[0]->setVisible(!e.Tri0.isEmpty());
    vtridefEC_ = true;
    if (e.TriCV >= 0 && e.TriCV < 5)
        TriBoutons_[e.TriCV]->setChecked(true);
    vtridefEC_ = false;
}

void FormCV::clicNoeud(const QString& cle)
{
    const SuiteClic s = souris_->clicNoeud(cle);
    majAffichage();
    QMenu* menu = nullptr;
    QAction* defaut = nullptr;
    const EtatListeCV& e = liste_->etat();
    switch (s.menu) {
    case SuiteClic::Menu::Candidat: {
        menu = menuCandidat_;
        const bool selection = !e.SelectionCV.isEmpty();
        for (QAction* a : menuCandidat_->actions()) {
            const QString n = a->objectName();
            if (n == QLatin1String("MenuModifierCand")) {
                defaut = a;
                a->setEnabled(false);  // the edit window installs its hook
            } else if (n == QLatin1String("MenuSupprimerCand")) {
                a->setVisible(ADroit(1));
            } else if (n == QLatin1String("MenuFusionCand")) {
                a->setEnabled(false);
                Q_UNUSED(selection);
            } else if (n == QLatin1String("reanalPDF")) {
                a->setVisible(souris_->etat().reanalPDF);
            }
        }
        const QString parent = arbre_->text(arbre_->parentKey(cle));
        for (QAction* a : menuStatut_->actions())
            a->setChecked(a->text() == parent);
        break;
    }
    case SuiteClic::Menu::Parent:
        menu = menuParent_;
        for (QAction* a : menuParent_->actions()) {
            if (a->objectName() == QLatin1String("MenuExtraire"))
                a->setEnabled(bool(crochets().ImprimerRequete));
        }
        break;
    case SuiteClic::Menu::FichiersKO:
        menu = menuKO_;
        state().setField(QStringLiteral("FormCV.NomFichier"), s.fichier);
        break;
    case SuiteClic::Menu::Aucun:
        break;
    }
    dernierMenu_ = menu;
    if (menu && menusModaux_)
        afficherMenu(menu, defaut, QCursor::pos());
}

void FormCV::setCarte(QWidget* carte)
{
    carte->setParent(PageCV_);
    PageCV_->layout()->addWidget(carte);
}

void FormCV::setPanneauOffres(QWidget* panneau)
{
    panneau->setParent(CadreAO_);
    CadreAO_->layout()->addWidget(panneau);
}

void FormCV::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int W = width();
    const int H = height();
    const int marge = twipsToPixels(105);
    const int largeurCV = twipsToPixels(4400);
    const int largeurAO = twipsToPixels(4200);
    CadreCV_->setGeometry(0, 0, largeurCV, H - marge);
    const int gauchePage = largeurCV + twipsToPixels(100);
    CadreAO_->resize(largeurAO, H - marge);
    if (pixelsToTwips(W) < 18000) {
        // Narrow: the vacancy panel waits outside the right edge; Frame7 slides it in.
        PageCV_->setGeometry(gauchePage, 0, W - gauchePage - twipsToPixels(200), H);
        CadreAO_->move(W, 0);
        Frame7_->show();
    } else {
        CadreAO_->move(W - largeurAO - twipsToPixels(250), 0);
        PageCV_->setGeometry(gauchePage, 0, W - gauchePage - largeurAO - twipsToPixels(300), H);
        Frame7_->hide();
    }
    Frame7_->setGeometry(W - twipsToPixels(1100), twipsToPixels(60), twipsToPixels(1000), twipsToPixels(330));
    Frame7_->raise();
}

void installFormCV()
{
    EcranPrincipal ecran;
    ecran.amenerDevant = [](QWidget* zone) {
        FormCV* f = formCV();
        if (!f) {
            f = new FormCV(zone);
            f->resize(zone->size());
            state().setField(QStringLiteral("Principale.EcranEnCours"), 5);
            f->show();
            f->InitListeCV();
        }
        f->resize(zone->size());
        f->show();
        f->raise();
    };
    enregistrerEcran(5, ecran);
    shellServices().rafraichirCandidats = [](const QString& filtre) {
        if (FormCV* f = formCV()) {
            f->liste().etat().Filtre = filtre;
            f->InitListeCV();
        }
    };
}

}
