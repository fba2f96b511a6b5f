/*
 * Lays out the page that shows which base is in use and turns clicks into switches from one base
 * to another. The switch functions return a result that goes to apres(); a successful one reloads
 * the page through charger() and then announces the change. charger() fills the history list and
 * then the current-base box, whose textChanged signal runs afficherBaseActuelle(), the one place
 * that sets the marks, captions and link colours. A timer runs the same method again twice a
 * second to make the active mark pulse, so it has to be harmless when repeated.
 */
#include "users/ui/PageConnexionBase.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "database/SharedDatabase.h"
#include "platform/Launcher.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysConnexion.h"
#include "users/ui/LienParametres.h"

namespace orv {

namespace {

// The fixed width of 6 leaves room for the widest border marquer() draws (3 px), so the pulsing
// doesn't shift the links beside it.
QFrame* marque(const QString& nom, QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setObjectName(nom);
    f->setFixedWidth(6);
    f->setMinimumHeight(22);
    return f;
}

// Starts from the label's own font, so a heading keeps the family and size of the page and only
// gains weight.
QLabel* titre(const QString& texte, QWidget* parent)
{
    auto* l = new QLabel(texte, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}

// All widgets are created before the first connect, and charger() comes last, because it sets off
// handlers that read the list, the marks and the links.
PageConnexionBase::PageConnexionBase(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PageConnexionBase"));
    auto* haut = new QVBoxLayout(this);
    haut->addWidget(titre(QStringLiteral("Connexion base de données"), this));

    auto* actuelle = new QHBoxLayout;
    actuelle->addWidget(new QLabel(QStringLiteral("Base de données actuelle"), this));
    baseActuelle_ = new QLineEdit(this);
    baseActuelle_->setObjectName(QStringLiteral("BaseActuelle"));
    baseActuelle_->setReadOnly(true);
    actuelle->addWidget(baseActuelle_, 1);
    haut->addLayout(actuelle);

    auto* grille = new QGridLayout;
    grille->setHorizontalSpacing(10);
    line5_ = marque(QStringLiteral("Line5"), this);
    locale_ = new LienParametres(QStringLiteral("Base locale par défaut"), this);
    locale_->setObjectName(QStringLiteral("Label5_48"));
    grille->addWidget(line5_, 0, 0);
    grille->addWidget(locale_, 0, 1);

    line10_ = marque(QStringLiteral("Line10"), this);
    // Created without a caption: afficherBaseActuelle() supplies it and hides the link while it is
    // empty.
    partagee_ = new LienParametres(QString(), this);
    partagee_->setObjectName(QStringLiteral("Label5_87"));
    collaborative_ = new LienParametres(QStringLiteral("Se connecter à une base collaborative"), this);
    collaborative_->setObjectName(QStringLiteral("Label5_88"));
    creer_ = new LienParametres(QStringLiteral("Créer une base collaborative"), this);
    creer_->setObjectName(QStringLiteral("Label5_77"));
    auto* partage = new QVBoxLayout;
    partage->addWidget(partagee_);
    partage->addWidget(collaborative_);
    partage->addWidget(creer_);
    grille->addWidget(line10_, 1, 0);
    grille->addLayout(partage, 1, 1);

    // The MySQL row has two marks side by side, switched on and off together.
    line7_ = marque(QStringLiteral("Line7_0"), this);
    line8_ = marque(QStringLiteral("Line8_0"), this);
    mysql_ = new LienParametres(QStringLiteral("Se connecter à une base MySQL"), this);
    mysql_->setObjectName(QStringLiteral("Label5_101"));
    auto* marquesMySql = new QHBoxLayout;
    marquesMySql->setSpacing(2);
    marquesMySql->addWidget(line7_);
    marquesMySql->addWidget(line8_);
    grille->addLayout(marquesMySql, 2, 0);
    grille->addWidget(mysql_, 2, 1);
    grille->setColumnStretch(1, 1);
    haut->addLayout(grille);

    label17_ = new LienParametres(QStringLiteral("Ouvrir l'emplacement de la base"), this);
    label17_->setObjectName(QStringLiteral("Label17"));
    haut->addWidget(label17_);
    modeSynchro_ = new QCheckBox(QStringLiteral("Connexion écriture différée"), this);
    modeSynchro_->setObjectName(QStringLiteral("ModeSynchro"));
    haut->addWidget(modeSynchro_);

    haut->addWidget(titre(QStringLiteral("Bases utilisées précédemment"), this));
    liste_ = new QListWidget(this);
    liste_->setObjectName(QStringLiteral("ListeBases"));
    haut->addWidget(liste_, 1);
    effacer_ = new LienParametres(QStringLiteral("Effacer"), this);
    effacer_->setObjectName(QStringLiteral("Effacer"));
    haut->addWidget(effacer_, 0, Qt::AlignRight);

    // The box is read-only for the user, but setText() still emits textChanged, so changing its
    // text is enough to refresh the marks.
    connect(baseActuelle_, &QLineEdit::textChanged, this, [this] { afficherBaseActuelle(); });
    connect(locale_, &LienParametres::clique, this, [this] { apres(basculerBaseLocale()); });
    // The same link serves a shared file and a MySQL base. The current mark, a caption containing
    // "MYSQL" or a tooltip containing "ODBC" each suffice to take the MySQL route.
    connect(partagee_, &LienParametres::clique, this, [this] {
        if (affichage_.marque == AffichageBase::MySQL || partagee_->text().contains(QLatin1String("MYSQL"))
            || partagee_->toolTip().contains(QLatin1String("ODBC"))) {
            emit afficherPage(19);
            emit connecterMySQL();
            return;
        }
        // The tooltip is data here, not just a hint: it is the value handed to the switch, while
        // the caption is only for reading.
        apres(basculerBasePartagee(partagee_->toolTip()));
    });
    connect(collaborative_, &LienParametres::clique, this, &PageConnexionBase::choisirBaseCollaborative);
    connect(creer_, &LienParametres::clique, this, [this] { emit afficherPage(12); });
    connect(mysql_, &LienParametres::clique, this, [this] { emit afficherPage(19); });
    // With MySQL the click leads to the connection page instead of opening the folder held in
    // Chemin.
    connect(label17_, &LienParametres::clique, this, [this] {
        if (EstMySQL())
            emit afficherPage(19);
        else
            platform::openPath(state().Chemin);
    });
    // Both copies go: the stored history and the displayed list, which afficherBaseActuelle()
    // reads at its next pulse.
    connect(effacer_, &LienParametres::clique, this, [this] {
        effacerHistoriqueBases();
        liste_->clear();
    });
    // The text is copied out of the item before the switch starts, because a successful switch
    // reloads the list and so deletes the item.
    connect(liste_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { apres(basculerDepuisHistorique(item->text())); });
    // Stores the choice as soon as the box is toggled. The page's own setChecked() calls run under
    // a signal blocker, so they don't overwrite the setting.
    connect(modeSynchro_, &QCheckBox::toggled, this, [](bool on) {
        state().setSetting(keys::ModeSynchro, on ? QStringLiteral("1") : QStringLiteral("0"));
    });

    // The marked line pulses between two widths.
    pulsation_.setInterval(500);
    // The width goes 3, 2, 3, one step every 500 ms, so a full pulse takes a second. The whole
    // display is worked out again at each step.
    connect(&pulsation_, &QTimer::timeout, this, [this] {
        largeur_ = largeur_ == 3 ? 2 : 3;
        afficherBaseActuelle();
    });
    pulsation_.start();
    charger();
}

// The index is the number at the end of the link's object name, so 48 gives "Label5_48". Other
// values give nullptr, which the caller must expect.
LienParametres* PageConnexionBase::Label5(int index) const
{
    switch (index) {
    case 48: return locale_;
    case 87: return partagee_;
    case 88: return collaborative_;
    case 77: return creer_;
    case 101: return mysql_;
    default: return nullptr;
    }
}

// The list is filled before the text is set, since the text change at once runs
// afficherBaseActuelle(), which passes the list's entries on.
void PageConnexionBase::charger()
{
    // Without the blocker, showing the stored value would write it back through the toggled
    // handler.
    const QSignalBlocker b(modeSynchro_);
    modeSynchro_->setChecked(readSetting(keys::ModeSynchro));
    liste_->clear();
    liste_->addItems(historiqueBases());
    // For a file base the text is a full path: a Chemin of "D:/Bases" gives
    // "D:/Bases/Lumacontact.dat".
    const QString texte = EstMySQL() ? QStringLiteral("Base de données MySQL")
                                     : QDir(state().Chemin).filePath(QStringLiteral("Lumacontact.dat"));
    // setText() with an identical text emits no signal, so the refresh is then called directly.
    if (baseActuelle_->text() == texte)
        afficherBaseActuelle();
    else
        baseActuelle_->setText(texte);
}

// The active line takes the current pulse width, so it must be redrawn whenever largeur_ changes;
// an inactive one is always 1 px dotted.
void PageConnexionBase::marquer(QFrame* ligne, bool actif)
{
    ligne->setStyleSheet(actif ? QStringLiteral("QFrame { border: none; border-left: %1px solid rgb(0, 192, 0); }").arg(largeur_)
                               : QStringLiteral("QFrame { border: none; border-left: 1px dotted black; }"));
}

// AfficherBaseActuelle(), with a capital, decides what to show; this method only applies the
// answer and keeps it in affichage_ for the shared link's click handler.
void PageConnexionBase::afficherBaseActuelle()
{
    QStringList bases;
    for (int i = 0; i < liste_->count(); ++i)
        bases << liste_->item(i)->text();
    affichage_ = AfficherBaseActuelle(baseActuelle_->text(), bases);
    if (affichage_.marque == AffichageBase::MySQL) {
        marquer(line7_, true);
        marquer(line8_, true);
        marquer(line5_, false);
        marquer(line10_, false);
        // This setText() comes back into the method through textChanged. The comparison ends the
        // recursion once the box holds the expected text.
        if (baseActuelle_->text() != affichage_.baseActuelle)
            baseActuelle_->setText(affichage_.baseActuelle);
        partagee_->setText(affichage_.legendeLien);
        partagee_->setVisible(true);
        return;
    }
    marquer(line7_, false);
    marquer(line8_, false);
    // Unticked under a blocker, so the stored choice survives a base that can't use the mode.
    if (!affichage_.modeSynchroPossible) {
        const QSignalBlocker b(modeSynchro_);
        modeSynchro_->setChecked(false);
        modeSynchro_->setEnabled(false);
    } else {
        modeSynchro_->setEnabled(true);
    }
    // An empty caption or tooltip means "no change": the link keeps its last shared base, so it
    // can still lead back there while the local base is in use.
    if (!affichage_.legendeLien.isEmpty())
        partagee_->setText(affichage_.legendeLien);
    // No shared base used yet: no link to show.
    partagee_->setVisible(!partagee_->text().isEmpty());
    if (!affichage_.infoBulleLien.isEmpty())
        partagee_->setToolTip(affichage_.infoBulleLien);
    const bool locale = affichage_.marque == AffichageBase::Locale;
    marquer(line5_, locale);
    marquer(line10_, !locale);
    // The link of the base in use is light grey, the other dark grey.
    locale_->setCouleur(locale ? QColor(160, 160, 160) : QColor(64, 64, 64));
    // Only the colour changes: a greyed link stays enabled and still reacts to a click.
    partagee_->setCouleur(locale ? QColor(64, 64, 64) : QColor(160, 160, 160));
}

// A cancelled dialog yields an empty path, which is passed on as it is; the result of
// ChoisirBaseAccess() then decides whether anything is reloaded.
void PageConnexionBase::choisirBaseCollaborative()
{
    const QString f = choisirFichier
                          ? choisirFichier()
                          : QFileDialog::getOpenFileName(this, QStringLiteral("Sélection de la base de données"),
                                                         QDir::homePath(),
                                                         QStringLiteral("Base de données Lumacontact et/ou Orvelle (Lumacontact.dat)"),
                                                         nullptr, QFileDialog::ReadOnly);
    // The switch runs before control returns to the event loop, so the page is repainted now to
    // clear what the dialog covered.
    window()->raise();
    repaint();
    apres(ChoisirBaseAccess(f));
}

// Every switch of this page ends here. Any result other than Bascule leaves the display as it was;
// on success the page is reloaded before the signal, so receivers find it up to date.
void PageConnexionBase::apres(ResultatBascule r)
{
    if (r != ResultatBascule::Bascule)
        return;
    charger();
    emit baseChangee();
}

}
