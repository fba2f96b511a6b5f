/*
 * Lays a paste prompt over the card's advertisement box and fills the card from that text once it
 * has stopped changing. A change of the text, whether typed, pasted or written by the card, hides
 * the prompt and is noted in `attente_`; each timer tick then asks `attente_` whether the analysis
 * is due. The analysis works on a copy of the card's record and writes back through `setTexte`.
 * The card must have built its fields first, since the constructor looks the text box up by name.
 */
#include "vacancies/ui/CollageAnnonceAO.h"

#include "vacancies/ui/FormAO.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace orv {

CollageAnnonceAO::CollageAnnonceAO(FormAO* carte, std::function<QString()> termes)
    : QObject(carte), carte_(carte), termes_(std::move(termes))
{
    setObjectName(QStringLiteral("CollageAnnonceAO"));
    auto* texte = qobject_cast<QPlainTextEdit*>(carte_->champ(QStringLiteral("TexteOriginal")));
    frame2_ = new QFrame(texte ? static_cast<QWidget*>(texte) : carte_);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    frame2_->setFrameShape(QFrame::StyledPanel);
    frame2_->setAutoFillBackground(true);
    frame2_->setStyleSheet(QStringLiteral("#Frame2 { background: #f4f7ff; border: 1px solid #9fb3d9; border-radius: 4px; }"));
    auto* v = new QVBoxLayout(frame2_);
    v->setContentsMargins(18, 12, 18, 12);
    auto* label4 = new QLabel(QStringLiteral("Faire un copier du descriptif du poste puis"), frame2_);
    label4->setObjectName(QStringLiteral("Label4"));
    label4->setAlignment(Qt::AlignCenter);
    label3_ = new QLabel(QStringLiteral("Cliquer ici pour coller"), frame2_);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setAlignment(Qt::AlignCenter);
    label3_->setCursor(Qt::PointingHandCursor);
    QFont f = label3_->font();
    f.setBold(true);
    f.setUnderline(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    label3_->setFont(f);
    label3_->setStyleSheet(QStringLiteral("color: #1f4fb4;"));
    v->addWidget(label4);
    v->addWidget(label3_);
    label3_->installEventFilter(this);
    if (texte) {
        // The prompt sits in no layout of the text box, so the box's resize events are watched to
        // centre it again.
        texte->installEventFilter(this);
        connect(texte, &QPlainTextEdit::textChanged, this, [this] {
            attente_.changement();
            frame2_->hide();
        });
    }
    placerCadre();
    frame2_->show();

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &CollageAnnonceAO::Timer1_Timer);
    timer_->start();
}

void CollageAnnonceAO::placerCadre()
{
    QWidget* p = frame2_->parentWidget();
    const QSize s = frame2_->sizeHint();
    // In a box 400 by 300, a prompt of 240 by 70 goes to x 80, y 40; in a box only 100 high, to y
    // 15. A box narrower than the prompt gives x 0 and the box's own width.
    frame2_->setGeometry(qMax(0, (p->width() - s.width()) / 2), qMax(0, qMin(40, (p->height() - s.height()) / 2)),
                         qMin(s.width(), p->width()), s.height());
    frame2_->raise();
}

void CollageAnnonceAO::affichee() { attente_.affichee(carte_->texte(QStringLiteral("TexteOriginal"))); }

void CollageAnnonceAO::Label3_Click()
{
    // Hidden here as well as on textChanged: a clipboard text equal to the box's, such as empty on
    // empty, changes nothing and sends no signal.
    frame2_->hide();
    const QClipboard* c = QApplication::clipboard();
    carte_->setTexte(QStringLiteral("TexteOriginal"), c ? c->text() : QString());
}

void CollageAnnonceAO::Timer1_Timer()
{
    if (attente_.tick(carte_->texte(QStringLiteral("TexteOriginal"))))
        analyser();
}

void CollageAnnonceAO::analyser()
{
    // A copy: the card's own change rules read the fields back while they are written.
    FicheAO f = carte_->fiche();
    if (!AnalyserAnnonce(f, contexteAnalyseProgramme(termes_ ? termes_() : QString())))
        return;
    // The advertisement itself is left out: a different text written there would count as a change
    // and start another wait.
    for (const QString& nom : FicheAO::champs())
        if (nom != QLatin1String("TexteOriginal"))
            carte_->setTexte(nom, f[nom]);
    for (const QString& nom : FicheAO::etiquettes())
        carte_->setTexte(nom, f[nom]);
}

bool CollageAnnonceAO::eventFilter(QObject* o, QEvent* e)
{
    if (o == label3_ && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        Label3_Click();
        return true;
    }
    if (o == frame2_->parentWidget() && e->type() == QEvent::Resize)
        placerCadre();
    return QObject::eventFilter(o, e);
}

}
