/*
 * Shows the welcome page, a frameless tool window over the main window that holds either a guide
 * in an embedded browser or a panel with the day's actions, new candidates, a trend picture and a
 * tip. amenerDevant makes the single page and runs charger, which sizes it, chooses its content
 * and fades it in; decharger fades it out and closes it. All of them share g_page, and because a
 * fade handles pending events, the page can be unloaded in the middle of one. The layout is
 * computed in twips from the page's size, and an event filter keeps the page in step with the main
 * window.
 */
#include "shell/ui/FormAccueil.h"
#include "shared/TextForms.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QThread>

#include "database/SharedDatabase.h"
#include "database/DossierPoste.h"
#include "platform/ui/HtmlView.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysPoste.h"
#include "shared/Twips.h"
#include "shared/Yield.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/ControlSupport.h"
#include "shared/ui/WindowHelpers.h"
#include "shell/NomsFenetres.h"
#include "shell/ShellServices.h"
#include "shell/ui/FormVide.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"

namespace orv {

namespace {

// A QPointer turns null by itself when the page is deleted, so instance() does not return a
// dangling pointer.
QPointer<FormAccueil> g_page;

const QColor kBleu(64, 128, 255);
const QColor kGrisFonce(64, 64, 64);

// An empty or unreadable field counts as screen 0, the company screen.
int ecranEnCours()
{
    bool ok = false;
    const int n = state().fieldText(fields::Principale::EcranEnCours).toInt(&ok);
    return ok ? n : 0;
}

QLabel* etiquette(QWidget* parent, const QString& nom, const QString& texte)
{
    auto* l = new QLabel(texte, parent);
    l->setObjectName(nom);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

void police(QLabel* l, double points, bool gras, const QColor& couleur)
{
    QFont f = l->font();
    f.setPointSizeF(points);
    f.setBold(gras);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, couleur);
    l->setPalette(p);
}

// An empty name and a file that cannot be loaded both give a null pixmap, so callers need only
// test isNull().
QPixmap image(const QString& relatif)
{
    if (relatif.isEmpty())
        return {};
    return QPixmap(QDir(state().CheminInitial).filePath(relatif));
}

}

// A picture on disk wins over the drawn one: number 2 looks for images/Meteo2.jpg under the
// program folder. Any number other than 1, 2 or 3 is drawn as the rain cloud.
QPixmap pictureMeteo(int numero, const QString& dossierProgramme)
{
    QPixmap fichier(QDir(dossierProgramme).filePath(QStringLiteral("images/Meteo%1.jpg").arg(numero)));
    if (!fichier.isNull())
        return fichier;
    // Drawn: sun, sun behind a cloud, cloud, cloud with rain.
    QPixmap pm(80, 64);
    // A new QPixmap has undefined content, so it has to be cleared before painting.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const auto soleil = [&](QPointF c, double r) {
        p.setPen(QPen(QColor(255, 170, 0), 3, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 8; ++i) {
            // The line starts at the centre with length r + 9, is turned by a multiple of 45
            // degrees, then has its start pushed outwards. With r = 16 the ray runs from 19 to 25
            // pixels from the centre, leaving a gap of 3 around the disc.
            QLineF rayon(c, c + QPointF(r + 9, 0));
            rayon.setAngle(i * 45.0);
            rayon.setP1(rayon.pointAt((r + 3) / (r + 9)));
            p.drawLine(rayon);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 200, 40));
        p.drawEllipse(c, r, r);
    };
    // Three ellipses and a rectangle overlap; simplified() merges them so that the pen follows the
    // outer contour only and not the inner edges.
    const auto nuage = [&](QPointF o, const QColor& c) {
        QPainterPath path;
        path.addEllipse(QRectF(o.x(), o.y() + 10, 26, 20));
        path.addEllipse(QRectF(o.x() + 12, o.y(), 28, 28));
        path.addEllipse(QRectF(o.x() + 30, o.y() + 8, 24, 22));
        path.addRect(QRectF(o.x() + 12, o.y() + 18, 30, 12));
        p.setPen(QPen(c.darker(130), 1.5));
        p.setBrush(c);
        p.drawPath(path.simplified());
    };
    switch (numero) {
    case 1: soleil({40, 32}, 16); break;
    case 2:
        // The sun is painted first so that the cloud covers part of it.
        soleil({30, 24}, 13);
        nuage({22, 26}, QColor(245, 245, 250));
        break;
    case 3: nuage({12, 14}, QColor(200, 205, 215)); break;
    default:
        nuage({12, 6}, QColor(150, 155, 170));
        p.setPen(QPen(QColor(60, 120, 220), 2.5, Qt::SolidLine, Qt::RoundCap));
        // Four slanted drops, from x = 22, 32, 42 and 52, each going 4 left and 12 down. They
        // start at y = 42, below the cloud, whose shapes end at 6 + 30 = 36.
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(22 + i * 10, 42), QPointF(18 + i * 10, 54));
        break;
    }
    return pm;
}

// One set of tips for the whole run, built at the first call; it outlives the page, which is
// deleted at each closing.
accueil::Astuces& FormAccueil::astuces()
{
    static accueil::Astuces a;
    return a;
}

// Builds the child widgets and their fixed looks. Most positions are left to disposer(), which
// recomputes them from the page's size.
FormAccueil::FormAccueil(QWidget* principale)
    : QWidget(principale, Qt::Tool | Qt::FramelessWindowHint), principale_(principale)
{
    setObjectName(QStringLiteral("FormAccueil"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Resizing a widget that is not shown yet leaves the resize event pending, so disposer() does
    // not run here, where its children do not exist yet. Showing the page before the end of the
    // constructor would break that.
    resize(ui::twipsRect(0, 0, 10590, 6195).size());

    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image2_ = new QLabel(this);
    image2_->setObjectName(QStringLiteral("Image2"));
    image3_ = new QLabel(this);
    image3_->setObjectName(QStringLiteral("Image3"));
    for (QLabel* i : {image1_, image2_, image3_})
        i->hide();

    // "Bienvenue Orvelle V5" twice: a light shadow (4 to 6) under the title (0, 2, 3).
    const char* const titres[7] = {"Bienvenue", "", "Orvelle", "V5", "Bienvenue", "Orvelle", "V5"};
    for (int i = 0; i < 7; ++i)
        label1_[i] = etiquette(this, QStringLiteral("Label1_%1").arg(i), QString::fromUtf8(titres[i]));
    for (int i : {4, 5, 6})
        police(label1_[i], 20, true, QColor(220, 228, 240));
    police(label1_[0], 20, true, kGrisFonce);
    police(label1_[2], 20, true, QColor(255, 153, 17));
    police(label1_[3], 20, true, kBleu);
    police(label1_[1], 10, false, kGrisFonce);
    // The title's words side by side, each its own width; the shadow one pixel below right.
    int x = twipsToPixels(400);
    // adjustSize() has to come before width() is read, since each word starts where the previous
    // one ends plus 120 twips. Word 0 goes with shadow 4, word 2 with 5 and word 3 with 6, each
    // shadow offset by two pixels both ways.
    for (int i : {0, 2, 3}) {
        label1_[i]->adjustSize();
        label1_[i]->move(x, twipsToPixels(150));
        const int ombre = i == 0 ? 4 : i == 2 ? 5 : 6;
        label1_[ombre]->adjustSize();
        label1_[ombre]->move(x + 2, twipsToPixels(150) + 2);
        x += label1_[i]->width() + twipsToPixels(120);
    }
    // Later children lie above earlier ones, so without this the shadows 4 to 6 would cover the
    // title.
    for (int i : {0, 2, 3})
        label1_[i]->raise();
    ui::placeTwips(label1_[1], 420, 750, 6000, 300);
    adresseBase_ = etiquette(this, QStringLiteral("AdresseBase"), QString());
    police(adresseBase_, 8, false, QColor(110, 110, 110));

    cadreBlanc_ = new QFrame(this);
    cadreBlanc_->setObjectName(QStringLiteral("CadreBlanc"));
    // The #CadreBlanc selector keeps the border off the child widgets, which would otherwise
    // inherit the style.
    cadreBlanc_->setStyleSheet(QStringLiteral("#CadreBlanc { border: 1px solid rgb(190, 205, 230); background: white; }"));
    ui::placeTwips(cadreBlanc_, 400, 1150, 5000, 3000);

    frame1_ = new QFrame(cadreBlanc_);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setStyleSheet(QStringLiteral(
        "#Frame1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(244, 248, 255), stop:1 rgb(222, 233, 250)); }"));
    ui::placeTwips(frame1_, 15, 15, 4970, 2970);
    label6_ = etiquette(frame1_, QStringLiteral("Label6"),
                        QStringLiteral("Vous n'avez aucune action programmée pour aujourd'hui"));
    label2_ = etiquette(frame1_, QStringLiteral("Label2"), QStringLiteral("Vous n'avez aucune nouvelle candidature"));
    for (QLabel* l : {label6_, label2_}) {
        police(l, 9, true, kBleu);
        l->setCursor(Qt::PointingHandCursor);
        // A QLabel has no click signal; eventFilter() watches for the mouse release instead.
        l->installEventFilter(this);
    }
    line1_ = new QFrame(frame1_);
    line1_->setObjectName(QStringLiteral("Line1"));
    line1_->setFrameShape(QFrame::HLine);
    line1_->setStyleSheet(QStringLiteral("color: rgb(180, 195, 225);"));
    label3_ = etiquette(frame1_, QStringLiteral("Label3"), QStringLiteral("Météo de votre activité"));
    police(label3_, 10, true, kGrisFonce);
    label5_ = etiquette(frame1_, QStringLiteral("Label5"), QStringLiteral("Calcul de tendance sur les actions des 30 derniers jours"));
    police(label5_, 8, false, kGrisFonce);
    imageMeteo_ = etiquette(frame1_, QStringLiteral("ImageMeteo"), QString());
    imageMeteo_->setAlignment(Qt::AlignCenter);
    label4_ = etiquette(frame1_, QStringLiteral("Label4"), QStringLiteral("Le savez-vous ?"));
    police(label4_, 10, true, kGrisFonce);
    astuce_ = etiquette(frame1_, QStringLiteral("Astuce"),
                        QStringLiteral("Pour modifier les informations d'une société, cliquer sur sa raison sociale ou son "
                                       "adresse postale. Les champs tels que FAX, RCS, SIRET, APE apparaîtront alors."));
    astuce_->setWordWrap(true);
    astuce_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    police(astuce_, 9, false, kGrisFonce);

    fermer_ = new BoutonOrv(QStringLiteral("Fermer"), this);
    fermer_->setObjectName(QStringLiteral("Fermer"));
    // The unloading waits for the next turn of the event loop, so its fade does not run inside the
    // button's own signal. The inner lambda holds no pointer to the page: if the page is gone by
    // then, decharger() simply returns.
    connect(fermer_, &BoutonOrv::Click, this, [] { QTimer::singleShot(0, [] { FormAccueil::decharger(); }); });

    // The page follows the main window when it moves.
    timer1_.setInterval(100);
    connect(&timer1_, &QTimer::timeout, this, [this] { placer(); });
    if (principale_)
        principale_->installEventFilter(this);
}

FormAccueil::~FormAccueil()
{
    // The main window outlives the page in normal use, so the filter is taken off it here.
    if (principale_)
        principale_->removeEventFilter(this);
}

FormAccueil* FormAccueil::instance()
{
    return g_page.data();
}

FormAccueil* FormAccueil::amenerDevant()
{
    if (!g_page) {
        auto* page = new FormAccueil(principale());
        // Has to be set before charger(), which compares g_page with its own address to notice an
        // unloading.
        g_page = page;
        page->charger();
        // charger() handles events during its fade, and one of them may have unloaded the page;
        // the caller then gets null.
        if (!g_page)
            return nullptr;
    } else {
        g_page->show();
    }
    g_page->raise();
    return g_page.data();
}

void FormAccueil::decharger()
{
    FormAccueil* page = g_page.data();
    if (!page)
        return;
    // Cleared before the fade, so a second call arriving during it returns at once instead of
    // unloading the same page twice.
    g_page = nullptr;
    page->timer1_.stop();
    // Runs from 255 down to 15 in steps of 15: 17 steps of 25 ms, a little over 0.4 s.
    if (surConsole() && page->isVisible())
        page->fondu(255, 15, -15);
    // WA_DeleteOnClose makes this closing delete the page as well.
    page->close();
    if (Principale* p = principale()) {
        p->raise();
        p->activateWindow();
    }
}

void FormAccueil::afficherGuide(const QString& pageEtAncre)
{
    FormAccueil* page = amenerDevant();
    if (!page)
        return;
    // The browser is a child of this frame, which is hidden when the screen had nothing to show.
    page->frame1_->show();
    // "Guide.html#import" splits at index 10 into the page "Guide.html" and the anchor "import".
    // Without a '#' the whole text is the page and the anchor stays empty.
    const qsizetype diese = pageEtAncre.indexOf(QLatin1Char('#'));
    page->montrerGuide(pageEtAncre.left(diese < 0 ? pageEtAncre.size() : diese),
                       diese < 0 ? QString() : pageEtAncre.mid(diese + 1));
}

bool FormAccueil::navigateurVisible() const
{
    // isHidden() looks at the browser's own flag only, so the answer does not depend on whether
    // the page around it is on screen.
    return navigateur_ && !navigateur_->isHidden();
}

// Steps the opacity from debut to fin, both included; the sign of pas gives the direction and must
// not be zero. The calling thread is blocked for 25 ms a step, with events handled in between.
// Only a fade-in stops when g_page changes, because decharger() has already cleared it before a
// fade-out.
void FormAccueil::fondu(int debut, int fin, int pas)
{
    for (int o = debut; pas > 0 ? o <= fin : o >= fin; o += pas) {
        FixerOpacite(this, qMax(1, o));
        show();
        QThread::msleep(25);
        processPendingEvents();
        if (g_page != this && pas > 0)
            return;  // unloaded meanwhile
    }
}

// Prepares the page while it is almost transparent, chooses its content, then reveals it. The
// screen is read once at the start and that value drives the choice, even if the field changes
// later.
void FormAccueil::charger()
{
    ProgramState& st = state();
    ecran_ = ecranEnCours();
    // 1. The company filter window goes.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == fenetre::Filtre && w != this)
            w->close();
    dimensionner();
    ChargeImageFond();
    label1_[1]->setText(Traduire(QStringLiteral("Nous sommes le")) + QLatin1Char(' ')
                        + QLocale(QLocale::French).toString(Clock::today(), QStringLiteral("dd MMMM yyyy")));
    adresseBase_->setText(QStringLiteral("Actuellement connecté sur ") + baseConnecteeTexte());
    placer();
    timer1_.start();
    // tableau() shows the page before the fade starts; the low opacity keeps it from flashing up
    // at full strength.
    FixerOpacite(this, 3);

    bool ok = false;
    qint64 nbSoc = st.fieldText(fields::Principale::NbSoc).toLongLong(&ok);
    // "Votre base ne contient encore aucun candidat" only on a base that is still empty.
    if (ok && nbSoc == 0 && !readSetting(keys::ModeRapide)) {
        // A stored count of 0 is checked against the database. If 12 companies are found, the
        // count becomes 12 here and in the shared field.
        Database db = OuvrirBase();
        if (const qint64 n = accueil::societesDeLaBase(db); n > 0) {
            nbSoc = n;
            st.setField(fields::Principale::NbSoc, QString::number(n));
        } else if (accueil::candidatsDansLaBase(db)) {
            // Candidates without companies still mean a base in use: the count becomes 1 for the
            // choice below, but the shared field is left alone.
            nbSoc = 1;
        }
    }
    const bool societeOuverte = !st.fieldText(fields::FormProspect::RaisonSociale).trimmed().isEmpty();
    // A count that could not be read is passed as -1, distinct from 0, which stands for an empty
    // base.
    choix_ = accueil::choisir(ecran_, ok ? nbSoc : -1, societeOuverte);
    switch (choix_.sorte) {
    case accueil::Choix::Guide:
        frame1_->show();  // the guide's browser lies in the frame
        montrerGuide(choix_.page, choix_.ancre);
        break;
    case accueil::Choix::Tableau: tableau(); break;
    case accueil::Choix::Rien: frame1_->hide(); break;
    }

    // Fade-in on the console; a screen change meanwhile hides the page.
    if (surConsole()) {
        // The fade handles events, so the user may change screen during it; the text is kept for
        // comparison afterwards.
        const QString avant = st.fieldText(fields::Principale::EcranEnCours);
        fondu(0, 255, 15);
        if (g_page != this)
            return;
        FixerOpacite(this, 255);
        // The page is hidden and not unloaded: g_page stays set, and the next amenerDevant() shows
        // it again without reloading its content.
        if (st.fieldText(fields::Principale::EcranEnCours) != avant) {
            hide();
            return;
        }
    } else {
        // Without the console there is no fade: full opacity, then one show().
        FixerOpacite(this, 255);
        show();
    }
}

// Fills the panel with the figures of the day. In ModeRapide no query is made, and the labels and
// the tip keep the texts they already have.
void FormAccueil::tableau()
{
    ProgramState& st = state();
    accueil::Astuces& a = astuces();
    accueil::lireAstuces(QDir(st.CheminInitial).filePath(QStringLiteral("tooltips.txt")), a);
    if (navigateur_)
        navigateur_->hide();
    // Stays as constructed when the queries are skipped; the trend below is then computed from
    // those initial values.
    accueil::Semaines s;
    if (!readSetting(keys::ModeRapide)) {
        Database db = OuvrirBase();
        const QDateTime maintenant = Clock::now();
        const qint64 n = accueil::actionsDuJour(db, st.Utilisateur, maintenant);
        if (n <= 0)
            label6_->setText(Traduire(QStringLiteral("Vous n'avez aucune action programmée pour aujourd'hui")));
        else
            label6_->setText(Traduire(QStringLiteral("Vous avez")) + QLatin1Char(' ')
                             + nombreAccorde(n, Traduire(QStringLiteral("action programmée")),
                                             Traduire(QStringLiteral("actions programmées")))
                             + QLatin1Char(' ') + Traduire(QStringLiteral("pour aujourd'hui")));
        // When the base cannot be reached, the candidates line keeps its previous text.
        if (BaseAccessible()) {
            Database base = OuvrirBase();
            label2_->setText(accueil::texteCandidatures(accueil::nouvellesCandidatures(base, maintenant)));
        }
        if (!readSetting(keys::NePasExecuterProcessus)) {
            Database base = OuvrirBase();
            s = accueil::activiteHebdomadaire(base, st.Utilisateur, maintenant);
        }
        // The current second picks the tip, which varies it from one opening to the next without
        // storing which one came last.
        const int i = accueil::indexAstuce(a.nombre, Clock::time().second());
        astuce_->setText(a.textes[i]);
        show();
        if (navigateur_)
            navigateur_->hide();
        frame1_->show();
        update();
    }
    // The caption under the weather title is replaced only when there are too few actions for a
    // trend; otherwise it keeps its text.
    const int t = accueil::tendance(s);
    if (accueil::tropPeuDActions(s))
        label5_->setText(Traduire(accueil::kTropPeu));
    meteo_ = accueil::imageMeteo(t);
    imageMeteo_->setPixmap(pictureMeteo(meteo_, st.CheminInitial));
    frame1_->show();
}

platform::HtmlView* FormAccueil::creerNavigateur()
{
    if (!navigateur_) {
        // Generated pages: every link click comes to the page, which follows the guide's own
        // links and opens the windows its link keys name.
        navigateur_ = new platform::HtmlView(platform::HtmlView::Mode::Generated, frame1_);
        navigateur_->setObjectName(QStringLiteral("WebBrowser1"));
        navigateur_->setContextMenuEnabled(false);
        connect(navigateur_, &platform::HtmlView::linkClicked, this, [this](const QUrl& u) { lienClique(u); });
        // The page may already have its size, in which case no resize event would come to place
        // the new browser.
        disposer();
    }
    return navigateur_;
}

void FormAccueil::montrerGuide(const QString& page, const QString& ancre)
{
    platform::HtmlView* v = creerNavigateur();
    // The anchor is added separately because fromLocalFile() takes a '#' as part of the file name.
    QUrl url = QUrl::fromLocalFile(QDir(state().CheminInitial).filePath(page));
    if (!ancre.isEmpty())
        url.setFragment(ancre);
    v->show();
    v->raise();
    v->load(url);
}

void FormAccueil::lienClique(const QUrl& url)
{
    const QString adresse = url.toString();
    // The key and the page are examined independently, so one link may both be followed and open a
    // window.
    const QString cle = accueil::cleLienGuide(adresse, state().CheminInitial);
    // The guide's own pages and sections are followed; nothing else is opened from here.
    const QString local = url.isLocalFile() ? QFileInfo(url.toLocalFile()).absoluteFilePath() : QString();
    const QDir dossier(state().CheminInitial);
    // toLocalFile() drops the anchor, so a link to a section still matches its page, while load()
    // receives the full address with the anchor.
    if (!local.isEmpty()
        && (local == dossier.absoluteFilePath(QStringLiteral("Guide.html"))
            || local == dossier.absoluteFilePath(QStringLiteral("GuideOrv.html")))
        && navigateur_)
        navigateur_->load(url);
    if (!cle.isEmpty())
        OuvrirFenetreGuide(cle);
}

// Opens what a guide key stands for. A key without a window name does nothing, and a positive page
// number goes to the settings hook instead of a window.
void FormAccueil::OuvrirFenetreGuide(const QString& cle)
{
    const accueil::LienGuide l = accueil::lienGuide(cle);
    if (l.fenetre.isEmpty())
        return;
    if (l.page > 0) {
        if (shellServices().afficherParam)
            shellServices().afficherParam(l.page);
        return;
    }
    if (!ouvrirFenetre(l.fenetre))
        return;
    // The import source is chosen after the window has opened, and only if it did.
    if (l.option > 0 && shellServices().choisirSourceImportSoc)
        shellServices().choisirSourceImportSoc(l.option);
}

void FormAccueil::ChargeImageFond()
{
    const accueil::ImagesFond f = accueil::imagesFond(ecranEnCours());
    // A picture that cannot be loaded leaves the previous one in place; with no background at all,
    // paintEvent() draws one.
    if (const QPixmap p = image(f.fond); !p.isNull())
        fond_ = p;
    if (const QPixmap p = image(f.image1); !p.isNull()) {
        image1_->setPixmap(p);
        image1_->resize(p.size());
        image1_->show();
    }
    if (const QPixmap p = image(f.image2); !p.isNull()) {
        image2_->setPixmap(p);
        image2_->resize(p.size());
        image2_->show();
    }
    // Has to follow the resizing above, since the positions depend on the pictures' sizes.
    placerImages();
    update();
}

// Puts image1_ at the bottom left and image2_ against the right edge, then corrects the heights
// for screens 0, 2 and 5. On other screens image2_ keeps its current height.
void FormAccueil::placerImages()
{
    image1_->move(0, height() - image1_->height());
    image2_->move(width() - image2_->width(), image2_->y());
    const int q = twipsToPixels(15);
    switch (ecranEnCours()) {
    case 0:
        image3_->move(image2_->x(), image1_->y() + q);
        image2_->move(image2_->x(), 0);
        break;
    case 5:
        image3_->move(image2_->x() - q, image1_->y() - q);
        image2_->move(image2_->x(), 2 * q);
        break;
    case 2:
        image3_->move(image2_->x() - q, image1_->y() + 2 * q);
        image2_->move(image2_->x(), -q);
        break;
    default: break;
    }
}

// Keeps the page at a fixed offset from the main window's top left corner: 3910 twips across and
// 2590 down, or 2500 when EstProgramData() is false.
void FormAccueil::placer()
{
    QWidget* p = principale_;
    if (!p)
        return;
    const QPoint o = p->geometry().topLeft();
    move(o + QPoint(twipsToPixels(3910), twipsToPixels(2590 - (EstProgramData() ? 0 : 90))));
}

void FormAccueil::dimensionner()
{
    QWidget* p = principale_;
    // Without a main window the available screen area serves as reference, and 1024 by 768 if
    // there is no screen either.
    const QRect ref = p ? p->geometry() : (screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768));
    const accueil::Taille t = accueil::taillePage(pixelsToTwips(ref.width()), pixelsToTwips(ref.height()));
    resize(twipsToPixels(t.largeur), twipsToPixels(t.hauteur));
}

// Lays everything out from the page's size in twips. A page of 10590 by 6195 gives a white frame
// of 9790 by 4245 and an inner frame of 9760 by 4215; the weather picture then starts at 9760 -
// 1200 - 200 = 8360. The lower limits keep a very small page from producing negative sizes.
void FormAccueil::disposer()
{
    const double w = ui::widthTwips(this);
    const double h = ui::heightTwips(this);
    placerImages();
    const double cl = 400, ct = 1150;
    const double cw = qMax(1000.0, w - 400 - cl);
    const double ch = qMax(1000.0, h - 800 - ct);
    ui::placeTwips(cadreBlanc_, cl, ct, cw, ch);
    // The 30 twips less leave 15 on each side, so the border of the outer frame stays visible.
    const double fw = cw - 30, fh = ch - 30;
    ui::placeTwips(frame1_, 15, 15, fw, fh);
    ui::placeTwips(label6_, 300, 200, fw - 600, 300);
    ui::placeTwips(label2_, 300, 520, fw - 600, 300);
    ui::placeTwips(line1_, 300, 880, qMax(100.0, fw - 400 - 300), 30);
    ui::placeTwips(label3_, 300, 1000, fw / 1.7, 300);
    ui::placeTwips(label5_, 300, 1300, fw - 2000, 300);
    const double mw = 1200;
    ui::placeTwips(imageMeteo_, fw - mw - 200, 950, mw, 960);
    ui::placeTwips(label4_, 300, 1750, 3000, 300);
    ui::placeTwips(astuce_, 300, 2050, fw - 600, qMax(300.0, fh - 2100));
    // The browser reaches 30 twips beyond the frame on each side; the frame clips it, which hides
    // its outer edge.
    if (navigateur_)
        ui::placeTwips(navigateur_, -30, -30, fw + 60, fh + 60);
    ui::placeTwips(adresseBase_, 420, h - 700, qMax(1000.0, w - 3000), 300);
    const QSize b = fermer_->sizeHint();
    fermer_->resize(qMax(b.width(), twipsToPixels(1300)), b.height());
    fermer_->move(width() - fermer_->width() - twipsToPixels(400), twipsToPixels(h - 700));
}

void FormAccueil::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    disposer();
}

void FormAccueil::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!fond_.isNull()) {
        // The picture is stretched to the whole page, whatever its own proportions.
        p.drawPixmap(rect(), fond_);
    } else {
        // The drawn background: white with a blue band along the top.
        p.fillRect(rect(), Qt::white);
        QLinearGradient g(0, 0, 0, twipsToPixels(1100));
        g.setColorAt(0, QColor(226, 236, 252));
        g.setColorAt(1, Qt::white);
        p.fillRect(QRect(0, 0, width(), twipsToPixels(1100)), g);
    }
    p.setPen(QColor(150, 175, 215));
    // A one pixel pen draws the right and bottom edges just outside the rectangle, so without the
    // -1 they would be cut off.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Serves two kinds of objects: the main window, whose moves and resizes the page follows, and the
// two clickable labels.
bool FormAccueil::eventFilter(QObject* o, QEvent* e)
{
    if (o == principale_) {
        if (e->type() == QEvent::Resize && isVisible())
            dimensionner();
        else if (e->type() == QEvent::Move)
            placer();
        // False lets the main window handle its own event as usual.
        return false;
    }
    // The type is tested first because the cast to QMouseEvent is valid only for mouse events.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (o == label2_) {
            label2_->setCursor(Qt::WaitCursor);
            // The new candidates, grouped by their date ("Date" is the fourth grouping).
            if (shellServices().rafraichirCandidatsTri)
                shellServices().rafraichirCandidatsTri(QStringLiteral("  where DateIntegration >= Now() - 5"), 4);
            label2_->setCursor(Qt::PointingHandCursor);
            return true;
        }
        if (o == label6_) {
            ouvrirFenetre(fenetre::JourCalendrier);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Gives the navigation its two ways to the page, opening and closing, without it having to know
// the class. The widget passed to amenerDevant is ignored, since the page takes its parent from
// principale().
void installFormAccueil()
{
    PageAccueil page;
    page.amenerDevant = [](QWidget*) { FormAccueil::amenerDevant(); };
    page.fermer = [] { FormAccueil::decharger(); };
    enregistrerAccueil(std::move(page));
}

}
