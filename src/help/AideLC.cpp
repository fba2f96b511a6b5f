/*
 * Shows the manual in a web view under a drawn banner, with two labels serving as history arrows.
 * Positions are given in twips and converted for the primary screen's resolution; disposer() then
 * refits the view and banner at each resize. The page class steers navigation: links to the
 * manual's archive address are redirected to the local file, and a failed load is replaced by a
 * French page. charger() must be called after construction, since the constructor loads nothing.
 */
#include "AideLC.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cmath>

namespace {

const QColor kBleu(64, 128, 255);

// Falls back to 96 when there is no screen or it reports no usable resolution, so conversions
// never give zero for want of a screen.
double dpi()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s && s->logicalDotsPerInch() > 0 ? s->logicalDotsPerInch() : 96.0;
}

void placer(QWidget* w, double gauche, double haut, double largeur, double hauteur)
{
    w->setGeometry(twipsEnPixels(gauche), twipsEnPixels(haut), qMax(0, twipsEnPixels(largeur)),
                   qMax(0, twipsEnPixels(hauteur)));
}

QLabel* etiquette(QWidget* parent, const QString& nom, const QString& texte, const QFont& police)
{
    auto* l = new QLabel(texte, parent);
    l->setObjectName(nom);
    l->setFont(police);
    l->setAttribute(Qt::WA_TranslucentBackground);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, kBleu);
    l->setPalette(p);
    return l;
}

// The arrows, drawn: a blue disc with a white chevron.
QPixmap fleche(bool arriere, QSize taille)
{
    QPixmap pm(taille);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The 2 pixels taken off leave a margin around the disc: a 22 x 24 label gives a diameter of
    // 20, placed at (1, 2).
    const double d = qMin(taille.width(), taille.height()) - 2;
    const QRectF disque((taille.width() - d) / 2, (taille.height() - d) / 2, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(kBleu);
    p.drawEllipse(disque);
    p.setPen(QPen(Qt::white, qMax(2.0, d / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = disque.center();
    const double a = d * 0.18;
    // The sign mirrors the chevron: with 1 its tip lies left of the centre, with -1 right of it.
    const double s = arriere ? 1 : -1;
    p.drawPolyline(QVector<QPointF>{c + QPointF(s * a * 0.6, -a * 1.2), c + QPointF(-s * a * 0.8, 0),
                                     c + QPointF(s * a * 0.6, a * 1.2)});
    return pm;
}

// The banner, drawn: a light gradient with soft curves.
QPixmap banniere(QSize taille)
{
    QPixmap pm(taille);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, taille.width(), 0);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(214, 228, 255));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        QPainterPath vague;
        // The three curves start from heights of 45, 63 and 81 % of the banner, and the lower ones
        // are more opaque (alpha 35, 55, 75).
        const double h = taille.height() * (0.45 + 0.18 * i);
        vague.moveTo(taille.width() * 0.25, taille.height());
        vague.cubicTo(taille.width() * 0.5, h - 20, taille.width() * 0.75, h + 25, taille.width(), h - 10);
        vague.lineTo(taille.width(), taille.height());
        vague.closeSubpath();
        p.setBrush(QColor(64, 128, 255, 35 + 20 * i));
        p.drawPath(vague);
    }
    return pm;
}

}

namespace {

// The address the manual's archive gives its page (help/mhtml.cmake): the links of its
// contents ("#societes") are read against it, and no server answers there.
const QString kAdresseManuel = QStringLiteral("https://aide.orvelle.invalid/aideorv5.html");

// The viewer's page: a link into the manual goes to that place of the archive on this
// disk, and a page that cannot be shown says so in French with the way back, never with
// the engine's own page.
class PageAide : public QWebEnginePage {
public:
    // The manual's path comes through a function, read at each use, so a later setManuel() is
    // followed here too.
    PageAide(std::function<QString()> manuel, QObject* parent)
        : QWebEnginePage(parent), manuel_(std::move(manuel))
    {
        settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            // Taken and cleared before setHtml(), whose own load ends in this same handler: with
            // no address left, a failure of the replacement page cannot start another one.
            const QUrl demande = requested_;
            requested_.clear();
            if (!ok && !demande.isEmpty())
                setHtml(pageIndisponible(demande), QUrl::fromLocalFile(manuel_()));
        });
    }

    QString pageIndisponible(const QUrl& adresse) const
    {
        // Both values go into a single arg() call, so a percent sequence inside the address is not
        // taken for the second placeholder. Escaping keeps the address from breaking the markup.
        return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Page d'aide indisponible</title></head>"
                              "<body style=\"font-family: Verdana, sans-serif; margin: 2em\">"
                              "<h3>Page d'aide indisponible : %1</h3>"
                              "<p>Cette page ne peut pas être affichée.</p>"
                              "<p><a href=\"%2\">Revenir au manuel</a></p></body></html>")
            .arg(adresse.toString().toHtmlEscaped(), QUrl::fromLocalFile(manuel_()).toString().toHtmlEscaped());
    }

protected:
    // Compares main-frame addresses without their fragment, then carries the fragment over: a link
    // to "#societes" under the archive address becomes the local file with "#societes". The load
    // is queued so that it starts after this request has been refused. requested_ is not set on
    // that path, so the refusal is not itself recorded as a page to report.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (!isMainFrame)
            return true;
        QUrl sansAncre = url;
        sansAncre.setFragment(QString());
        if (sansAncre == QUrl(kAdresseManuel)) {
            QUrl ici = QUrl::fromLocalFile(manuel_());
            ici.setFragment(url.fragment());
            QMetaObject::invokeMethod(this, [this, ici] { load(ici); }, Qt::QueuedConnection);
            return false;
        }
        // setHtml() loads through a data address; recording it would make the replacement page
        // look like a page the user asked for.
        if (url.scheme() != QLatin1String("data"))
            requested_ = url;
        return true;
    }

private:
    std::function<QString()> manuel_;
    QUrl requested_;
};

}

// At 96 dpi a pixel is 15 twips, so 330 gives 22 and -60 gives -4. Halves round away from zero.
int twipsEnPixels(double twips)
{
    return int(std::lround(twips * dpi() / 1440.0));
}

QString AideLC::cheminManuel()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("aideorv5.mht"));
}

AideLC::AideLC(QWidget* parent) : QWidget(parent), manuel_(cheminManuel())
{
    setObjectName(QStringLiteral("AideLC"));
    setWindowTitle(QStringLiteral("Orvelle - Manuel d'utilisation"));
    setWindowIcon(fleche(false, QSize(32, 32)));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Resizing a hidden widget defers its resize event until it is shown. disposer() therefore
    // does not run here, while the child pointers are still unset.
    resize(twipsEnPixels(9945), twipsEnPixels(9180));

    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    placer(image1_, 2640, 0, 7275, 1095);
    image1_->setPixmap(banniere(image1_->size()));

    QFont noir(QStringLiteral("Arial Black"));
    noir.setPointSizeF(18);
    noir.setBold(true);
    label1_ = etiquette(this, QStringLiteral("Label1"), QStringLiteral("Orvelle"), noir);
    placer(label1_, 180, -30, 4275, 495);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPointSizeF(9.75);
    label2_ = etiquette(this, QStringLiteral("Label2"), QStringLiteral("Manuel d'utilisation en ligne"), verdana);
    placer(label2_, 240, 450, 2895, 255);

    image2_ = new QLabel(this);
    image2_->setObjectName(QStringLiteral("Image2"));
    image2_->setToolTip(QStringLiteral("Page précédente"));
    placer(image2_, 255, 675, 330, 360);
    image2_->setPixmap(fleche(true, image2_->size()));
    image3_ = new QLabel(this);
    image3_->setObjectName(QStringLiteral("Image3"));
    image3_->setToolTip(QStringLiteral("Page suivante"));
    placer(image3_, 660, 675, 330, 360);
    image3_->setPixmap(fleche(false, image3_->size()));
    for (QLabel* i : {image2_, image3_}) {
        i->setCursor(Qt::PointingHandCursor);
        i->installEventFilter(this);
    }

    line1_ = new QFrame(this);
    line1_->setObjectName(QStringLiteral("Line1"));
    line1_->setFrameShape(QFrame::HLine);
    line1_->setStyleSheet(QStringLiteral("color: rgb(64, 128, 255);"));
    // Much wider than the 10000 twips charger() gives the window, as disposer() does not stretch
    // this line.
    placer(line1_, 0, 1080 - 15, 19900, 30);

    // Under the browser: seen only where the browser does not cover it.
    label3_ = etiquette(this, QStringLiteral("Label3"),
                        QStringLiteral("Impossible d'afficher l'aide. Vérifier que vous êtes bien connecté à Internet"),
                        verdana);
    label3_->setWordWrap(true);
    placer(label3_, 660, 1620, 2895, 855);

    // Created after label3_, because a later sibling is stacked above an earlier one.
    vue_ = new QWebEngineView(this);
    vue_->setObjectName(QStringLiteral("WebBrowser1"));
    vue_->setPage(new PageAide([this] { return manuel_; }, vue_));
    placer(vue_, -60, 1095, 9915, 8040);
    // No resize event has come yet, so the first layout is asked for directly.
    disposer();
}

void AideLC::charger()
{
    const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    const int hauteurEcran = ecran ? ecran->geometry().height() : twipsEnPixels(12000);
    // The window's outer corner at 500, 500 twips; width and height its own.
    move(twipsEnPixels(500), twipsEnPixels(500));
    // On a screen 1080 pixels high at 96 dpi this gives 667 x 947; the height never goes below
    // 3000 twips, here 200 pixels.
    resize(twipsEnPixels(10000), qMax(twipsEnPixels(3000), hauteurEcran - twipsEnPixels(2000)));
    vue_->load(QUrl(QStringLiteral("about:blank")));
    show();
    // Lets the window just shown handle its pending events, painting included, before the manual's
    // load is started.
    QCoreApplication::processEvents();
    vue_->load(QUrl::fromLocalFile(manuel_));
}

void AideLC::disposer()
{
    // A window too small for its margins (minimised) gives the browser no size rather than a
    // negative one.
    const int haut = twipsEnPixels(1095);
    // At 96 dpi, a 667 x 947 window gives a view 656 wide and 859 high, starting at x -4 and y 73.
    vue_->setGeometry(twipsEnPixels(-60), haut, qMax(0, width() - twipsEnPixels(170)),
                      qMax(0, height() - haut - twipsEnPixels(230)));
    image1_->move(width() - image1_->width(), 0);
}

void AideLC::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    disposer();
}

// Labels have no click signal, so the arrows act on the left button's release, seen through the
// filter installed in the constructor. That release is consumed even when history has nowhere to
// go; other events pass on.
bool AideLC::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        // With no page in that direction the browser stays where it is.
        if (o == image2_) {
            if (vue_->history()->canGoBack())
                vue_->back();
            return true;
        }
        if (o == image3_) {
            if (vue_->history()->canGoForward())
                vue_->forward();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
