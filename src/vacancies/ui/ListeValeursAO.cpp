/*
 * Serves the listed fields of one card with a single button and a single pop-up list. Focus in a
 * watched field moves the button there through the event filter; a click on the button loads that
 * field's values, and a click on a value writes it back. Two names carry the state: champBouton_
 * follows the focus, while champListe_ is set when the list opens and decides where a picked value
 * goes. They can differ while the list is open, so neither can stand in for the other.
 */
#include "vacancies/ui/ListeValeursAO.h"

#include "database/SharedDatabase.h"
#include "shared/ProgramState.h"
#include "shared/Twips.h"
#include "vacancies/AnalyseAnnonce.h"
#include "vacancies/ValeursAO.h"
#include "vacancies/ui/FormAO.h"

#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace orv {

namespace {

// The shared base, opened again when a caller closed it; none without a data folder.
Database baseValeursAO()
{
    if (BaseCommune().isOpen())
        return BaseCommune();
    // An empty folder rules out only the file engine; MySQL is opened without one.
    if (state().Chemin.isEmpty() && !EstMySQL())
        return {};
    return OuvrirBase();
}

}  // namespace

// The card is the Qt parent of this object, the button and the list, so it deletes all three.
ListeValeursAO::ListeValeursAO(FormAO* carte) : QObject(carte), carte_(carte)
{
    setObjectName(QStringLiteral("ValeursAO"));
    bouton_ = new QToolButton(carte);
    bouton_->setObjectName(QStringLiteral("ImageListe"));
    bouton_->setArrowType(Qt::DownArrow);
    bouton_->setToolTip(QStringLiteral("Valeurs proposées"));
    // Without this, a click on the button would take the focus away from the field being edited.
    bouton_->setFocusPolicy(Qt::NoFocus);
    bouton_->setCursor(Qt::PointingHandCursor);
    // A little larger than the design's 150 x 180 twips, so that it can be hit.
    bouton_->setFixedSize(qMax(twipsToPixels(valeurs_ao::LargeurBouton), 14), qMax(twipsToPixels(valeurs_ao::HauteurBouton), 14));
    liste_ = new QListWidget(carte);
    liste_->setObjectName(QStringLiteral("ListeValeurs"));
    liste_->hide();
    connect(bouton_, &QToolButton::clicked, this, &ListeValeursAO::ImageListe_Click);
    connect(liste_, &QListWidget::itemClicked, this, &ListeValeursAO::ListeValeurs_Click);

    for (const QString& nom : champsListeAO())
        if (QWidget* w = carte_->champ(nom))
            w->installEventFilter(this);
    // Unlike textChanged, textEdited is not emitted by setText, so a diploma filled in by code
    // does not run the rule.
    if (auto* d = qobject_cast<QLineEdit*>(carte_->champ(QStringLiteral("Diplome"))))
        connect(d, &QLineEdit::textEdited, this, [this] { Diplome_Change(); });

    // At first the button offers the kinds of request.
    placerBouton(QStringLiteral("TypeAO"));
    Database db = baseValeursAO();
    termes_ = ChargerTermesCompetences(db);
}

// An unknown field returns before champBouton_ changes, so the button keeps its place and its
// field.
void ListeValeursAO::placerBouton(const QString& champ)
{
    QWidget* w = carte_->champ(champ);
    if (!w)
        return;
    champBouton_ = champ;
    // At the right end of the field, 15 twips below its top.
    const QPoint p = w->mapTo(carte_, QPoint(w->width() - bouton_->width() - 2, twipsToPixels(15)));
    bouton_->move(p);
    bouton_->show();
    bouton_->raise();
}

void ListeValeursAO::placerListe()
{
    QWidget* w = carte_->champ(champListe_.isEmpty() ? champBouton_ : champListe_);
    const int gauche = w ? w->mapTo(carte_, QPoint(0, 0)).x() : bouton_->x();
    const int largeur = qMax(w ? w->width() : 0, twipsToPixels(valeurs_ao::LargeurListe));
    // The left edge is pulled back so that the list ends inside the card: on a card 400 pixels
    // wide, a list of 150 under a field at 300 starts at 250.
    liste_->setGeometry(qMin(gauche, qMax(0, carte_->width() - largeur)), bouton_->y() + bouton_->height(), largeur,
                        twipsToPixels(hauteurTwips_));
    liste_->raise();
}

void ListeValeursAO::ImageListe_Click()
{
    liste_->setVisible(!liste_->isVisible());
    // The toggle has just closed the list, or an ancestor is hidden; either way there is nothing
    // to fill.
    if (!liste_->isVisible())
        return;
    hauteurTwips_ = valeurs_ao::HauteurOuverture;
    liste_->clear();
    champListe_ = champBouton_;
    Database db = baseValeursAO();
    const ValeursListeAO v = valeursListeAO(db, champListe_, state().MonService);
    liste_->addItems(v.valeurs);
    // The height is kept in a member because a later layout change places the list again without
    // reloading it.
    hauteurTwips_ = hauteurListeAO(v);
    placerListe();
}

void ListeValeursAO::ListeValeurs_Click()
{
    QListWidgetItem* it = liste_->currentItem();
    if (it && !champListe_.isEmpty())
        carte_->setTexte(champListe_, it->text());
    liste_->hide();
}

void ListeValeursAO::Diplome_Change()
{
    FicheAO f;
    f.setValeur(QStringLiteral("Diplome"), carte_->texte(QStringLiteral("Diplome")));
    f.setValeur(QStringLiteral("NiveauEtude"), carte_->texte(QStringLiteral("NiveauEtude")));
    // The qualifier is needed: inside this method the plain name finds the member, which takes no
    // argument.
    orv::Diplome_Change(f);
    carte_->setTexte(QStringLiteral("NiveauEtude"), f[QStringLiteral("NiveauEtude")]);
}

bool ListeValeursAO::eventFilter(QObject* o, QEvent* e)
{
    auto* w = qobject_cast<QWidget*>(o);
    if (w && e->type() == QEvent::FocusIn) {
        placerBouton(w->objectName());
        // Focus in DomaineAO leaves an open list on screen, still serving the field it was opened
        // for.
        if (w->objectName() != QLatin1String("DomaineAO"))
            liste_->hide();
    } else if (w && (e->type() == QEvent::Resize || e->type() == QEvent::Move) && w->objectName() == champBouton_) {
        // The card was laid out again: the button and an open list follow their field.
        placerBouton(champBouton_);
        // The list takes its top from the button, so it moves along only while both serve the same
        // field.
        if (liste_->isVisible() && champListe_ == champBouton_)
            placerListe();
    }
    return QObject::eventFilter(o, e);
}

}
