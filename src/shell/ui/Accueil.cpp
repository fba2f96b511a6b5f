/*
 * Shows the splash window while the program starts and, when a newer version is announced, offers
 * to fetch it. One global pointer names the current splash: loading sets it and runs the opening
 * sequence, unloading clears it. The version check may outlast the start, so an unloaded splash
 * can live on hidden until the answer arrives and then closes itself. Event processing during the
 * fade can unload the window, so the code checks the global pointer again before going on.
 * Start-up messages reach the splash through a static method that does nothing when no splash is
 * there.
 */
#include "shell/ui/Accueil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QThread>

#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "shared/Dialing.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/settings/KeysPoste.h"
#include "shared/Twips.h"
#include "shared/Yield.h"
#include "shared/ui/ControlSupport.h"
#include "shared/ui/WindowHelpers.h"
#include "shell/ui/FormVide.h"
#include "shell/ui/Principale.h"

namespace orv {

namespace {

// A QPointer turns null by itself when the window is deleted. It is also cleared on unloading, so
// a hidden splash waiting for its answer is no longer the current one.
QPointer<Accueil> g_splash;
// Replaces the usual opening of the updater's address when set; while it is empty,
// platform::openUrl is used.
std::function<bool(const QString&)> g_ouvrir;

const QColor kGrisSplash(64, 64, 64);

QLabel* etiquetteSplash(QWidget* parent, const QString& nom, double points, bool gras, const QColor& couleur)
{
    auto* l = new QLabel(parent);
    l->setObjectName(nom);
    l->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(gras);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, couleur);
    l->setPalette(p);
    return l;
}

// The picture: images/LC-DEPART.jpg of the current folder, else of the program folder.
QPixmap imageDepart()
{
    const QString relatif = QStringLiteral("images/LC-DEPART.jpg");
    if (QFile::exists(relatif))
        return QPixmap(relatif);
    return QPixmap(QDir(platform::programFolder()).filePath(relatif));
}

}

version::Version Accueil::versionProgramme()
{
    // A version with fewer than three parts is completed with 0, as is a part that is not a
    // number.
    const QStringList p = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    return {p.value(0).toInt(), p.value(1).toInt(), p.value(2).toInt()};
}

Accueil::Accueil(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Accueil"));
    // close() therefore also frees the window: after it no member may be used without checking a
    // QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(ui::twipsRect(0, 0, 4845, 4290).size());
    label4_ = etiquetteSplash(this, QStringLiteral("Label4"), 20.25, true, QColor(255, 192, 128));
    label4_->setText(QStringLiteral("Orv"));
    label3_ = etiquetteSplash(this, QStringLiteral("Label3"), 20.25, true, Qt::white);
    label3_->setText(QStringLiteral("elle"));
    label1_ = etiquetteSplash(this, QStringLiteral("Label1"), 12, true, kGrisSplash);
    label2_ = etiquetteSplash(this, QStringLiteral("Label2"), 9, false, kGrisSplash);
    info_ = etiquetteSplash(this, QStringLiteral("Info"), 8, false, kGrisSplash);
    info_->setAlignment(Qt::AlignCenter);
    info_->setWordWrap(true);
    label4_->adjustSize();
    label4_->move(twipsToPixels(2505), twipsToPixels(1905));
    label3_->adjustSize();
    // Placed against the measured edge of the first half so that both colours read as one word;
    // this needs adjustSize() on Label4 beforehand. right() is the last pixel inside the label,
    // hence the + 1.
    label3_->move(label4_->geometry().right() + 1, twipsToPixels(1905));
    ui::placeTwips(label1_, 150, 2580, 1605 + 600, 315);
    ui::placeTwips(label2_, 120, 2880, 1785, 240);
    ui::placeTwips(info_, 3150 - 500, 3480, 1545 + 500, 735);
    // Clicks on the texts go to the window itself, so mousePressEvent hides the splash wherever it
    // is clicked.
    for (QLabel* l : {label1_, label2_, label3_, label4_, info_})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
}

Accueil::~Accueil() = default;

Accueil* Accueil::instance()
{
    return g_splash.data();
}

Accueil* Accueil::charger()
{
    if (g_splash)
        return g_splash.data();
    // The background copy shows no window.
    if (state().Commande == QLatin1String("Auto"))
        return nullptr;
    auto* s = new Accueil();
    // Set before the sequence, which compares this pointer with itself to notice that it has been
    // unloaded.
    g_splash = s;
    s->sequence();
    // The pointer is read again because the sequence processes events and the splash may be gone
    // by now; the caller then gets null.
    return g_splash.data();
}

void Accueil::decharger()
{
    if (Accueil* s = g_splash.data()) {
        // Cleared before closing or hiding: instance() gives null from here on, and reponse() sees
        // by it that the window was unloaded and must close.
        g_splash = nullptr;
        // A version page still being read is answered after the start: the splash waits
        // hidden for it.
        if (s->verification_)
            s->hide();
        else
            s->close();
    }
}

void Accueil::setInfo(const QString& texte)
{
    if (Accueil* s = g_splash.data()) {
        s->info_->setText(texte);
        if (s->isVisible())
            s->info_->repaint();
    }
}

void Accueil::sequence()
{
    ProgramState& st = state();
    if (const QScreen* ecran = QGuiApplication::primaryScreen()) {
        const QRect g = ecran->geometry();
        move(g.center().x() - width() / 2, g.center().y() - height() / 2);
    }
    image_ = imageDepart();
    hide();
    TraduireFormulaire(this);
    const version::Version v = versionProgramme();
    label1_->setText(Traduire(QStringLiteral("Version")) + QStringLiteral(" %1.%2").arg(v.majeur).arg(v.mineur));
    label2_->setText(Traduire(QStringLiteral("Révision")) + QStringLiteral(" %1").arg(v.revision));

    const bool console = surConsole();
    if (console && !(formVide() && formVide()->isVisible())) {
        // Almost transparent before the first show(), so the window does not flash at full
        // strength before the fade.
        FixerOpacite(this, 1);
        // Thirteen steps, from 1 to 241, with 40 ms each: about half a second. The full 255 is set
        // after the loop.
        for (int o = 1; o <= 241; o += 20) {
            processPendingEvents();
            // The events just processed may have unloaded this window, so this test comes before
            // anything else touches it.
            if (g_splash != this)
                return;
            QThread::msleep(40);
            FixerOpacite(this, o);
            show();
            // The program is being ended: the version check below is not started either.
            if (st.Terminer) {
                hide();
                return;
            }
        }
        FixerOpacite(this, 255);
    } else {
        show();
        FixerOpacite(this, 255);
    }

    // The version check runs off the window thread; the start goes on meanwhile.
    const QString adresse = version::adressePageVersion();
    // The setting turns the check off when it is on. The check also needs the console session, a
    // main window not yet marked visible and an address to read.
    if (!readSetting(keys::ControleMAJ) && console && !st.fieldOn(fields::Principale::Visible)
        && !adresse.isEmpty()) {
        info_->setText(QStringLiteral("Vérification de nouvelles versions"));
        // Tells decharger() to hide the window instead of closing it. The answer comes back
        // through the event queue, so it cannot arrive before this method has gone on.
        verification_ = true;
        version::lireEnArrierePlan(adresse, this, [this](const QString& texte) { reponse(texte); });
    }
    show();
    info_->setText(QStringLiteral("Ouverture de la base de données"));
    info_->repaint();
}

void Accueil::reponse(const QString& texte)
{
    // Cleared first, so that an unloading during the question below closes the window normally.
    verification_ = false;
    QPointer<Accueil> moi(this);
    // Runs on every way out. A splash unloaded while the page was being read has only been hidden,
    // and it is closed here; one still in use stays. `moi` is null if the window was deleted in
    // the meantime.
    const auto fin = qScopeGuard([moi] {
        if (moi && g_splash != moi)
            moi->close();  // unloaded meanwhile
    });
    // An empty text stands for any failed reading, so the start goes on without a word.
    if (texte.isEmpty() || !version::plusRecente(texte, versionProgramme()))
        return;
    ProgramState& st = state();
    if (st.Terminer)
        return;
    dechargerFormVide();
    // The splash stays on top of other windows and would otherwise cover the question.
    hide();
    if (Principale* p = principale())
        p->show();
    if (AfficherMessage(version::question(texte), 4) != ReponseOui)
        return;
    const QString miseAJour = version::adresseProgrammeMiseAJour();
    if (!miseAJour.isEmpty())
        g_ouvrir ? g_ouvrir(miseAJour) : platform::openUrl(miseAJour);
    // Asks this copy to stop as well; sequence() looks at the same flag during its fade.
    st.Terminer = true;
    version::terminerAutresCopies();
}

void Accueil::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    // Only hidden, not unloaded: setInfo still updates its text, and a running version check still
    // gets its answer.
    hide();
}

void Accueil::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    if (!image_.isNull()) {
        // The picture is stretched to the window's size, whatever its own proportions.
        p.drawPixmap(rect(), image_);
        return;
    }
    // Drawn picture: a blue sky over a grey band, the band where the texts stand.
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ciel(0, 0, 0, height());
    ciel.setColorAt(0, QColor(40, 90, 170));
    ciel.setColorAt(0.55, QColor(110, 160, 225));
    // The two stops at 0.55 and 0.56 are so close that the sky ends in a sharp edge instead of
    // fading into the grey.
    ciel.setColorAt(0.56, QColor(200, 200, 200));
    ciel.setColorAt(1, QColor(235, 235, 235));
    p.fillRect(rect(), ciel);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 153, 17, 200));
    p.drawEllipse(QPointF(width() * 0.25, height() * 0.3), width() * 0.12, width() * 0.12);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::NoBrush);
    // One pixel less in width and height, as drawRect draws its right and lower lines just outside
    // the given size.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Accueil::setOuvreurAdresse(std::function<bool(const QString&)> ouvrir)
{
    g_ouvrir = std::move(ouvrir);
}

void installAccueil()
{
    // Lets the telephony code write on the splash without knowing this window; with no splash
    // loaded the text is simply dropped.
    installSeam(telephonyHooksToInstall().splashInfo, [](const QString& t) { Accueil::setInfo(t); });
}

}
