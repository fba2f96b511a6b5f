#include "vacancies/ui/CablageFormAO.h"

#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Twips.h"
#include "vacancies/FicheAO.h"
#include "vacancies/SelectionSociete.h"
#include "vacancies/ui/FormAO.h"
#include "vacancies/ui/FormSelectSoc.h"

#include <algorithm>
#include <QBoxLayout>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace orv {

namespace {

// Where a vacancy of the day stands on the timeline, in twips from the card's left edge.
constexpr int kDepartFriseAO = 4740;

// The timeline under the title: its two headings and the line the age marker runs along.
class FriseFormAO : public QWidget {
public:
    explicit FriseFormAO(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("FriseAO"));
        setFixedHeight(fontMetrics().height() + 14);
    }
    // The left edge of the card's day-0 point, in this strip's pixels.
    int depart() const { return twipsToPixels(kDepartFriseAO) - mapTo(window(), QPoint(0, 0)).x(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int y = height() - 4;
        p.setPen(QPen(palette().color(QPalette::Mid), 2));
        p.drawLine(0, y, width(), y);
        p.setPen(palette().color(QPalette::WindowText));
        const int d = std::max(0, depart());
        p.drawText(QRect(d, 0, width() - d, y - 2), Qt::AlignLeft | Qt::AlignVCenter, cablage_ao::Consultation);
        p.drawText(QRect(0, 0, width(), y - 2), Qt::AlignRight | Qt::AlignVCenter, cablage_ao::Realisation);
    }
};

// The marker's picture: a small triangle pointing down at the line.
QPixmap pictureMarqueurAO()
{
    QPixmap pm(11, 9);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath t;
    t.moveTo(0, 0);
    t.lineTo(10, 0);
    t.lineTo(5, 8);
    t.closeSubpath();
    p.fillPath(t, QColor(200, 30, 30));
    return pm;
}

// Watches the card: the load check once it is first shown, the marker on every move of the
// creation date and every resize (the candidate tree's edge moves with the card).
class CablageFormAO : public QObject {
public:
    CablageFormAO(FormAO* carte, FriseFormAO* frise, QLabel* marqueur)
        : QObject(carte), carte_(carte), frise_(frise), marqueur_(marqueur)
    {
        carte->installEventFilter(this);
        if (auto* e = qobject_cast<QLineEdit*>(carte->champ(QStringLiteral("DateCreation"))))
            connect(e, &QLineEdit::textChanged, this, [this] { placer(); });
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == carte_) {
            if (e->type() == QEvent::Show && !charge_) {
                charge_ = true;
                // After the card is on screen and its pending events ran.
                QTimer::singleShot(0, carte_, [c = carte_] { verifierBase(c); });
            }
            if (e->type() == QEvent::Show || e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)
                QTimer::singleShot(0, this, [this] { placer(); });
        }
        return QObject::eventFilter(o, e);
    }

    // The marker at 4740 twips + 20 a day of age from the card's left edge, kept 300 twips
    // left of the candidate tree (of the card's right edge while there is no tree).
    void placer()
    {
        const int origine = frise_->mapTo(carte_, QPoint(0, 0)).x();
        int bord = carte_->width();
        // Only a tree beside the timeline bounds it; one laid out below it leaves the width free.
        const QRect f(frise_->mapTo(carte_, QPoint(0, 0)), frise_->size());
        for (QWidget* liste : carte_->findChildren<QWidget*>(QStringLiteral("ListeCandidats"))) {
            if (!liste->isVisibleTo(carte_))
                continue;
            const QRect r(liste->mapTo(carte_, QPoint(0, 0)), liste->size());
            if (r.top() <= f.bottom() && r.bottom() >= f.top() && r.left() > origine)
                bord = std::min(bord, r.left());
        }
        // A vacancy of the day (or a date to come) leaves the marker where it stood.
        gauche_ = positionMarqueurAge(carte_->texte(QStringLiteral("DateCreation")), Clock::today(),
                                      int(pixelsToTwips(bord)), gauche_);
        marqueur_->move(twipsToPixels(gauche_) - origine, frise_->height() - 4 - marqueur_->height());
        frise_->update();
    }

    static void verifierBase(FormAO* carte)
    {
        if (BaseAccessible())
            return;
        AfficherMessage(cablage_ao::MessageIndisponible, 1);
        carte->hide();
        state().setField(fiche_ao::ChampVisible, false);
    }

private:
    FormAO* carte_;
    FriseFormAO* frise_;
    QLabel* marqueur_;
    int gauche_ = kDepartFriseAO;  // the marker's left edge from the card's, in twips
    bool charge_ = false;
};

}  // namespace

QToolButton* image4FormAO(const FormAO* carte)
{
    return carte ? carte->findChild<QToolButton*>(QStringLiteral("Image4")) : nullptr;
}

QLabel* image3FormAO(const FormAO* carte)
{
    // The card's image buttons have pictures of that name too: the marker is the timeline's.
    QWidget* frise = carte ? carte->findChild<QWidget*>(QStringLiteral("FriseAO")) : nullptr;
    return frise ? frise->findChild<QLabel*>(QStringLiteral("Image3")) : nullptr;
}

void cablerFormAO(FormAO* carte)
{
    // The company picture heads the company box; it opens a fresh picker.
    if (QLabel* raison = carte->etiquette(QStringLiteral("RaisonSociale"))) {
        QWidget* boite = raison->parentWidget();
        auto* b = new QToolButton(boite);
        b->setObjectName(QStringLiteral("Image4"));
        b->setIcon(carte->style()->standardIcon(QStyle::SP_FileDialogContentsView));
        b->setToolTip(select_soc::Titre);
        b->setCursor(Qt::PointingHandCursor);
        b->setAutoRaise(true);
        // On the company name's line, at its right.
        if (auto* l = qobject_cast<QBoxLayout*>(boite->layout())) {
            const int i = l->indexOf(raison);
            auto* ligne = new QHBoxLayout;
            ligne->setContentsMargins(0, 0, 0, 0);
            l->removeWidget(raison);
            ligne->addWidget(raison, 1);
            ligne->addWidget(b, 0, Qt::AlignVCenter);
            l->insertLayout(std::max(0, i), ligne);
        }
        QObject::connect(b, &QToolButton::clicked, carte, [carte] { ouvrirFormSelectSoc(carte); });
    }
    // The timeline under the title line, with its age marker.
    auto* frise = new FriseFormAO(carte);
    if (auto* racine = qobject_cast<QBoxLayout*>(carte->layout()))
        racine->insertWidget(1, frise);
    auto* marqueur = new QLabel(frise);
    marqueur->setObjectName(QStringLiteral("Image3"));
    marqueur->setPixmap(pictureMarqueurAO());
    marqueur->adjustSize();
    marqueur->move(frise->depart(), 0);
    new CablageFormAO(carte, frise, marqueur);
}

void recevoirSocieteFormAO(FormAO* carte, const ValidationSelectSoc& v)
{
    if (!carte)
        return;
    FicheAO& fiche = carte->fiche();
    appliquerSelectSoc(fiche, v);
    for (const QString& nom : {QStringLiteral("NumSoc"), QStringLiteral("NumContact")})
        carte->setTexte(nom, fiche[nom]);
    for (const QString& nom : FicheAO::etiquettes())
        carte->setTexte(nom, fiche[nom]);
    state().setField(fiche_ao::ChampNumSoc, fiche[QStringLiteral("NumSoc")]);
    carte->show();
    carte->raise();
    carte->activateWindow();
}

}
