#include "shell/ui/FormPopMenu.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QThread>

#include "database/SharedDatabase.h"
#include "platform/InstanceRegistry.h"
#include "platform/Launcher.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/ReportHooks.h"
#include "shared/Twips.h"
#include "shared/Yield.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/ControlSupport.h"
#include "shared/ui/WindowHelpers.h"
#include "shell/NomsFenetres.h"
#include "shell/PanneauxNavigation.h"
#include "shell/ShellServices.h"
#include "shell/ui/FormVide.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"

namespace orv {

namespace {

QPointer<FormPopMenu> g_panneau;

// Entry captions, by entry number.
QString legende(int i)
{
    static const char* const textes[25] = {
        "Intégrer un fichier de contacts", "Créer une société", "Créer un contact", "Autres sources d'intégration",
        "Calendrier hebdomadaire", "Créer un évènement", "Courrier postal", "Autres options ...", "Phoning", "Mailing",
        "Intégration au fil de l'eau", "Statistiques graphiques ", "Reporting personnalisable",
        "Derniers messages reçus", "Derniers appels reçus", "Evènements de la journée", "Imprimer actions du jour",
        "Imprimer actions semaine", "Intégration auto. par e-mail", "Intégrer de nouveaux CV",
        "Personnaliser les modèles", "CV intégrés aujourd'hui", "CV intégrés 5 derniers jours", "Derniers CV consultés",
        "Anniversaires du jour"};
    return i >= 0 && i < 25 ? QString::fromUtf8(textes[i]) : QString();
}

// Design of a panel: entries from 300 twips down, 270 twips apart (the frames sit 150 twips
// up in the window, so the first entry shows 150 twips below its top).
constexpr double kHautEntrees = 300;
constexpr double kPas = 270;
constexpr double kLargeur = 4300;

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

    nouveauCadre(0, {0, 1, 2, 3, 10, 13, 14}, QStringLiteral(" Intégration rapide par copier/coller"));
    nouveauCadre(1, {4, 5, 7, 15, 16, 17}, QStringLiteral(" Saisie rapide évènement/action"));
    nouveauCadre(2, {6, 8, 9}, QString());
    nouveauCadre(3, {}, QString());
    nouveauCadre(4, {11, 12}, QString());
    nouveauCadre(5, {18, 19, 20, 21, 22, 23, 24}, QString());

    // Panel 0: a pasted contact.
    {
        QFrame* f = frames_[0];
        const double y = kHautEntrees + 7 * kPas + 350;
        text1_ = new QPlainTextEdit(f);
        text1_->setObjectName(QStringLiteral("Text1"));
        text1_->setTabChangesFocus(true);
        text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ui::placeTwips(text1_, 350, y, kLargeur - 700, 315);
        text1_->installEventFilter(this);
        connect(text1_, &QPlainTextEdit::textChanged, this, [this] {
            if (text1_->toPlainText().size() > 7 && ui::heightTwips(text1_) < 1000) {
                ui::placeTwips(text1_, 350, pixelsToTwips(text1_->y()), kLargeur - 700, 1035);
                text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
                bouton1_->move(bouton1_->x(), text1_->geometry().bottom() + twipsToPixels(60));
                frames_[0]->resize(frames_[0]->width(), bouton1_->geometry().bottom() + twipsToPixels(200));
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
        const double y = kHautEntrees + 6 * kPas + 350;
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
        const int bas = twipsToPixels(reduite) - twipsToPixels(-150);
        int haut = bas - twipsToPixels(300);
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

QFrame* FormPopMenu::nouveauCadre(int n, std::initializer_list<int> entrees, const QString& legendeSaisie)
{
    auto* f = new QFrame(this);
    f->setObjectName(QStringLiteral("FrameMenu%1").arg(n));
    frames_[n] = f;
    QLabel* sel = ui::selectionMarker(f, QStringLiteral("›"), QStringLiteral("ImageSel%1").arg(n));
    sel_[n] = sel;
    double y = kHautEntrees;
    for (int i : entrees) {
        QLabel* l = etiquettePanneau(f, legende(i), false);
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
    return f;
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
    if (!g_panneau)
        g_panneau = new FormPopMenu(principale());
    return g_panneau.data();
}

void FormPopMenu::decharger()
{
    if (FormPopMenu* p = g_panneau.data()) {
        g_panneau = nullptr;
        p->close();
    }
}

bool FormPopMenu::disponible(int i) const
{
    const ShellServices& s = shellServices();
    switch (i) {
    case 0: return ecranEnregistre(0) && fenetreEnregistree(fenetre::RepriseCSV);
    case 1: return bool(s.saisieRapideSociete);
    case 2: return bool(s.saisieRapideSociete) || fenetreEnregistree(fenetre::Contact);
    case 3: return fenetreEnregistree(fenetre::AssistImportSoc);
    case 4: return ecranEnregistre(1);
    case 5: return fenetreEnregistree(fenetre::Action);
    case 6: return fenetreEnregistree(fenetre::CampagneCourrier);
    case 8: return fenetreEnregistree(fenetre::CampagnePhoning);
    case 9: return fenetreEnregistree(fenetre::CampagneMailing);
    case 7:
    case 10:
    case 18: return bool(s.afficherParam);
    case 11: return ecranEnregistre(4);
    case 12: return fenetreEnregistree(fenetre::Reporting);
    case 13:
    case 14: return ecranEnregistre(0);
    case 15: return fenetreEnregistree(fenetre::JourCalendrier);
    case 16:
    case 17: return bool(reportHooks().ImprimerActions);
    case 19: return fenetreEnregistree(fenetre::AssistImport);
    case 21: return fenetreEnregistree(fenetre::CVJour1);
    case 22: return fenetreEnregistree(fenetre::CVJour5);
    case 23: return fenetreEnregistree(fenetre::DerniersCV);
    case 24: return bool(s.rafraichirCandidats);
    default: return true;
    }
}

void FormPopMenu::setNumMenu(int n)
{
    numMenu_ = n;
    if (n < 0 || n > 5)
        return;
    montrerPlus();
    // Under icon n, just below the navigation bar.
    QPoint o(0, 0);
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
    for (auto it = menus_.cbegin(); it != menus_.cend(); ++it)
        it.value()->setEnabled(disponible(it.key()));
    sel_[n]->hide();

    if (n == 3) {
        recherche_->setText(state().fieldText(fields::FormProspect::RaisonSociale));
        remplirSites();
    }
    QFrame* f = frames_[n];
    int hauteur = f->height() - twipsToPixels(150) + twipsToPixels(45);
    if (n == 0 || n == 1 || n == 5)
        hauteur = qMin(hauteur, twipsToPixels(n == 0 ? 1600 : 1700));
    else if (QLabel* p = plus(n))
        p->hide();
    resize(f->width() + twipsToPixels(200 - 15), hauteur);

    // Fade-in.
    raise();
    FixerOpacite(this, 1);
    for (int o = 1; o <= 241; o += 20) {
        processPendingEvents();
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
    if (!db || !panneaux::sitesRecherche(db, sites) || sites.isEmpty()) {
        sites_->setEnabled(recherche_->text().size() > 2);
        return;
    }
    for (const panneaux::SiteRecherche& s : std::as_const(sites)) {
        // Only the title shows; the whole line is kept with it.
        auto* it = new QListWidgetItem(s.titre.toUpper(), sites_);
        it->setData(Qt::UserRole, panneaux::ligneSite(s));
    }
    const double liste = 185.0 * (sites.size() + 1) + 185;
    ui::placeTwips(sites_, 350, kHautEntrees + 1050, 3700, liste);
    frames_[3]->resize(frames_[3]->width(), sites_->geometry().bottom() + twipsToPixels(200));
    sites_->setEnabled(recherche_->text().size() > 2);
}

void FormPopMenu::ouvrirSite(QListWidgetItem* item)
{
    if (!item || !shellServices().ouvrirPageWeb)
        return;
    const QString modele = panneaux::modeleDeLigne(item->data(Qt::UserRole).toString());
    shellServices().ouvrirPageWeb(panneaux::adresseRecherche(modele, recherche_->text()));
}

void FormPopMenu::saisieContact()
{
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
    QPointer<FormPopMenu> moi(this);
    hide();
    const bool couverture = i == 4 || i == 9 || i == 11 || ((i == 13 || i == 14) && ecranDevant() != 0);
    Principale* p = principale();
    if (couverture && p)
        chargerFormVide(p, p->barre()->height(), p->basDePage()->height());
    agir(i);
    processPendingEvents();
    dechargerFormVide();
    if (moi) {
        numMenu_ = -1;
        montrerPlus();
    }
}

void FormPopMenu::agir(int i)
{
    ShellServices& s = shellServices();
    const auto filtreSocietes = [&](const QString& filtre) {
        amenerEcran(0);
        if (FormVisible(fenetre::ListeActions))
            ouvrirFenetre(fenetre::ListeActions);
        state().setField(fields::Principale::Filtre, filtre);
        if (s.rafraichirSocietes)
            s.rafraichirSocietes();
    };
    switch (i) {
    case 0:
        amenerEcran(0);
        ouvrirFenetre(fenetre::RepriseCSV);
        break;
    case 1:
        if (s.saisieRapideSociete)
            s.saisieRapideSociete(QString());
        break;
    case 2: {
        const qint64 num = state().fieldText(fields::FormProspect::Num).toLongLong();
        if (num > 0 && fenetreEnregistree(fenetre::Contact)) {
            state().setField(fenetre::Contact + QStringLiteral(".Num"), QString());
            state().setField(fenetre::Contact + QStringLiteral(".NumSoc"), QString::number(num));
            ouvrirFenetre(fenetre::Contact);
        } else if (num == 0 && s.saisieRapideSociete) {
            s.saisieRapideSociete(QString());
        }
        break;
    }
    case 3: ouvrirFenetre(fenetre::AssistImportSoc); break;
    case 4: amenerEcran(1); break;
    case 5: ouvrirFenetre(fenetre::Action); break;
    case 6:
    case 8:
    case 9:
        ouvrirFenetre(i == 6 ? fenetre::CampagneCourrier : i == 8 ? fenetre::CampagnePhoning : fenetre::CampagneMailing);
        state().setField(fields::Principale::EcranEnCours, QStringLiteral("2"));
        if (Principale* p = principale())
            p->setEcranEnCours(2);
        break;
    case 7:
    case 10:
    case 18:
        if (s.afficherParam)
            s.afficherParam(i == 7 ? 7 : 10);
        break;
    case 11: amenerEcran(4); break;
    case 12: ouvrirFenetre(fenetre::Reporting); break;
    case 13: filtreSocietes(panneaux::kFiltreMessages); break;
    case 14: filtreSocietes(panneaux::kFiltreAppels); break;
    case 15: ouvrirFenetre(fenetre::JourCalendrier); break;
    case 16:
    case 17:
        // "Imprimer actions semaine" prints the week, not tomorrow.
        if (reportHooks().ImprimerActions)
            reportHooks().ImprimerActions(i == 16 ? 0 : panneaux::kPeriodeSemaine, QString(), QString());
        break;
    case 19:
        if (panneaux::importPanneauDansCetteCopie(platform::InstanceRegistry::count()))
            ouvrirFenetre(fenetre::AssistImport);
        else if (!platform::startSelf({QStringLiteral("Import")}).started)
            AfficherMessage(QStringLiteral("La reprise de CV n'a pas pu être lancée."), 0);
        break;
    case 20: OuvrirGestionModeles(); break;
    case 21: ouvrirFenetre(fenetre::CVJour1); break;
    case 22: ouvrirFenetre(fenetre::CVJour5); break;
    case 23: ouvrirFenetre(fenetre::DerniersCV); break;
    case 24:
        if (s.rafraichirCandidats)
            s.rafraichirCandidats(panneaux::kFiltreAnniversaires);
        break;
    default: break;
    }
}

bool FormPopMenu::eventFilter(QObject* o, QEvent* e)
{
    if (o == text1_ && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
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
    const int i = l ? menus_.key(l, -1) : -1;
    if (i >= 0) {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            cliquer(i);
            return true;
        }
        if (e->type() == QEvent::Enter && numMenu_ >= 0 && numMenu_ <= 5) {
            QLabel* sel = sel_[numMenu_];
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
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}
