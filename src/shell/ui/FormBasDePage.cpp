/*
 * Runs the bar at the foot of the main window: buttons that open windows or a report, a status
 * line and a notice line. Other code reaches it through g_footer and through the handlers the
 * constructor installs, which lead to afficherInfo and noticeEcrite. Two timers share the
 * background colour of the notice line as their state: rafraichir sets it to orange when the
 * notice file has changed, fondu walks it back to white, and rafraichir reads nothing more until
 * it is white. The constructor leaves the polling timer stopped; charger must run to name the file
 * and start it.
 */
#include "shell/ui/FormBasDePage.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <QPainter>
#include <QVBoxLayout>

#include "database/SharedDatabase.h"
#include "shared/Footer.h"
#include "shared/Logs.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/ReportHooks.h"
#include "shared/Seams.h"
#include "shared/settings/KeysPoste.h"
#include "shared/Twips.h"
#include "shared/ui/ControlSupport.h"
#include "shell/FormBasDePageFields.h"
#include "shell/NoticeFile.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "users/Rights.h"
#include "platform/Paths.h"
#include "shared/FormMessagerieFields.h"
#include "shell/NomsFenetres.h"

namespace orv {

namespace {

// Set by the constructor, so the latest footer made is the current one; the destructor clears it
// only when it still points to that footer.
FormBasDePage* g_footer = nullptr;

// The steps of the fade, in order. fondu finds the current step by exact comparison with these
// colours, so a line painted in another shade would never get back to white, and a notice line
// that is not white is not polled.
const QColor kFondu[] = {QColor(255, 153, 17), QColor(255, 153, 51), QColor(255, 170, 85),
                         QColor(255, 187, 153), QColor(255, 221, 187), QColor(255, 238, 221)};
const QColor kBlanc(255, 255, 255);
const QString& kFenetreTchat = fenetre::Tchat;

// The day panel docks beside the company screen only on a main window wider than this.

const QString kTitreStatistiques = QStringLiteral("Statistique des actions par sociétés");
// Counts the actions of the last 60 days per company, without the CANDIDATS and without the
// categories containing CLIENT. The stars are the Access wildcard, and "order by 4" sorts on the
// fourth column, NbActions, with the busiest company first.
const QString kRequeteStatistiques = QStringLiteral(
    "Select Categorie,RaisonSociale,Proprietaire,count(*) as NbActions from Evenements,Societes where "
    "Societes.Num = NumSoc and Societes.Categorie <> 'CANDIDATS' and DateEvenement > Now() - 60 and "
    "Categorie not like '*CLIENT*' group by Categorie,RaisonSociale,Proprietaire order by 4 desc");

// The agenda and statistics pictures, drawn: a page of a calendar, and three bars.
QIcon imageDessinee(int n, bool survol)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (survol) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 187, 153));
        p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 4, 4);
    }
    const QColor bleu(51, 85, 170);
    if (n == 2) {
        p.setPen(QPen(bleu, 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 5.5, 15, 14));
        p.fillRect(QRectF(4.5, 5.5, 15, 4), bleu);
        p.setPen(QPen(bleu, 1));
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 2; ++y)
                p.drawRect(QRectF(6.5 + x * 4.5, 11.5 + y * 3.5, 2, 2));
    } else {
        // The bars stand on y = 20 and start 5.5 apart: the second one, 13 high, covers y 7 to 20
        // from x = 10.5. The line at 20.5 is drawn last, as their base.
        p.setPen(Qt::NoPen);
        const int hauteurs[] = {7, 13, 10};
        const QColor couleurs[] = {QColor(255, 153, 17), bleu, QColor(72, 113, 162)};
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(5 + i * 5.5, 20 - hauteurs[i], 4, hauteurs[i]), couleurs[i]);
        p.setPen(QPen(bleu, 1));
        p.drawLine(QPointF(4, 20.5), QPointF(21, 20.5));
    }
    return QIcon(pm);
}

// The picture of the program's "images" folder (MenuBDP<n>.bmp, MenuBDP<n>H.bmp when hovered),
// or the one drawn here when the file is missing.
QIcon iconeBdp(int n, bool survol, QStyle* style)
{
    // Picture 1 under the mouse gives "images/MenuBDP1H.bmp", and "images/MenuBDP1.bmp" otherwise.
    const QString fichier = QDir(platform::programFolder())
                                .filePath(QStringLiteral("images/MenuBDP%1%2.bmp").arg(n).arg(survol ? "H" : ""));
    if (QFileInfo::exists(fichier)) {
        const QIcon i(fichier);
        if (!i.isNull())
            return i;
    }
    // Pictures 2 and 3 have their own drawing. 0 and 1 borrow an icon of the style, which has no
    // hovered form, so the orange patch is painted behind it below.
    if (n >= 2)
        return imageDessinee(n, survol);
    const QIcon base = style->standardIcon(n == 0 ? QStyle::SP_FileDialogDetailedView : QStyle::SP_MessageBoxInformation);
    if (!survol)
        return base;
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 187, 153));
    p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 4, 4);
    // 16 pixels of icon placed at 4 leave an even border of 4 in the 24 pixel square.
    p.drawPixmap(4, 4, base.pixmap(16, 16));
    return QIcon(pm);
}

}

FormBasDePage* footer()
{
    return g_footer;
}

void FormBasDePage::ouvrirTchat(const QString& messageMySql, const QString& cle, const QString& trace)
{
    // In MySQL mode the call ends here, before the trace, so the debug log holds only clicks that
    // go on to the chat window.
    if (EstMySQL()) {
        AfficherMessage(messageMySql, 0);
        return;
    }
    if (readSetting(keys::DebugMode))
        JournaliserDebug(QStringLiteral("FormBasDePAge"), cle, trace);
    ouvrirFenetre(kFenetreTchat);
}

void FormBasDePage::ouvrirAgenda()
{
    // With no main window, one too narrow, or the panel already in front, the day window opens
    // instead. Otherwise the company screen, number 0, is brought forward and recorded as the
    // current one before the panel is docked beside it.
    Principale* p = principale();
    // A panel loaded but covered by a screen is not in the user's view: it is docked again,
    // not answered with the day window.
    if (p && p->assezLargePourPanneau() && !p->panneauActionsDevant()) {
        if (const EcranPrincipal* e = ecranPrincipal(0); e && e->amenerDevant)
            e->amenerDevant(p->zone());
        p->setEcranEnCours(0);
        p->docherPanneauActions();
        return;
    }
    ouvrirFenetre(fenetre::JourCalendrier);
}

void FormBasDePage::imprimerStatistiques()
{
    if (!ADroit(11)) {
        AfficherMessage(QStringLiteral("Vous n'avez pas accès à cette fonctionnalité"), 0);
        return;
    }
    // Without a registered report hook the call does nothing; showEvent disables the button in
    // that case.
    if (reportHooks().ImprimerRequete)
        reportHooks().ImprimerRequete(kTitreStatistiques, kRequeteStatistiques);
}

void FormBasDePage::survoler(int n)
{
    // One picture at most is lit by this method, and it stays lit after the mouse has left, until
    // another is entered. The old picture is restored through survolee_, so that field must change
    // last. n indexes imagesBdp_ and must be 0 to 3.
    if (n == survolee_)
        return;
    if (auto* b = qobject_cast<QToolButton*>(imagesBdp_[n]))
        b->setIcon(iconeBdp(n, true, style()));
    if (auto* b = qobject_cast<QToolButton*>(imagesBdp_[survolee_]))
        b->setIcon(iconeBdp(survolee_, false, style()));
    survolee_ = n;
}

bool FormBasDePage::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove)
        for (int n = 0; n < 4; ++n)
            if (o == imagesBdp_[n])
                survoler(n);
    if (o == log_ && e->type() == QEvent::MouseButtonPress)
        ouvrirTchat(QStringLiteral("Fonction indisponible en mode MySQL"), QStringLiteral("Log_Click()"),
                    QStringLiteral("Log Cliqué !!! Ouverture Tchat"));
    // The events are watched, not consumed: the buttons still get their own hover and click
    // handling.
    return QWidget::eventFilter(o, e);
}

FormBasDePage::FormBasDePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormBasDePage"));
    g_footer = this;
    // 645 twips are 43 pixels at 96 dpi, at 15 twips to the pixel.
    setFixedHeight(ui::twipsRect(0, 0, 0, 645).height());
    setAutoFillBackground(true);

    legendeInfo_ = new QLabel(QStringLiteral("Informations système"), this);
    legendeInfo_->setObjectName(QStringLiteral("MenuDetail4"));
    info_ = new QLineEdit(this);
    info_->setObjectName(QStringLiteral("InfoSysteme"));
    info_->setReadOnly(true);
    info_->setFrame(false);
    emulateur_ = new QLabel(QStringLiteral("Emulateur d'activité"), this);
    emulateur_->setObjectName(QStringLiteral("MenuDetail20"));
    log_ = new QLineEdit(QStringLiteral("Bonjour"), this);
    log_->setObjectName(QStringLiteral("Log"));
    log_->setReadOnly(true);
    log_->setFrame(false);
    // Both lines must start white: rafraichir takes any other background of the notice line for a
    // fade in progress and skips its poll.
    for (QLineEdit* l : {info_, log_})
        colorer(l, kBlanc);
    QPalette p = log_->palette();
    p.setColor(QPalette::Text, QColor(0, 85, 160));
    log_->setPalette(p);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    legendeInfo_->setFont(small);
    emulateur_->setFont(small);

    auto* infoCol = new QVBoxLayout;
    infoCol->setSpacing(0);
    infoCol->addWidget(legendeInfo_);
    infoCol->addWidget(info_);
    auto* logCol = new QVBoxLayout;
    logCol->setSpacing(0);
    logCol->addWidget(emulateur_);
    logCol->addWidget(log_);
    auto* row = new QHBoxLayout(this);
    // The top margin of 2 keeps the controls off the two separator lines that paintEvent draws at
    // y = 0 and y = 1.
    row->setContentsMargins(8, 2, 8, 2);
    // Pictures 0 and 1: the mailbox, and the mailbox on its received calls; a copy installed
    // without mail ("NoEmails.txt" in the program folder) offers neither.
    const struct {
        const QString& fenetre;
        const char* bulle;
    } images[] = {{fenetre::Messagerie, "Messagerie"}, {fenetre::AppelsRecus, "Appels reçus"}};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("ImageBDP%1").arg(i));
        b->setAutoRaise(true);
        b->setIcon(iconeBdp(i, false, style()));
        b->installEventFilter(this);
        b->setToolTip(QString::fromUtf8(images[i].bulle));
        // Copied for the lambda, which runs long after the local array is gone.
        const QString nom = images[i].fenetre;
        connect(b, &QToolButton::clicked, this, [nom] {
            // Looked up at each click, so adding or removing the file counts without a restart.
            if (QFileInfo::exists(QDir(platform::programFolder()).filePath(QStringLiteral("NoEmails.txt")))) {
                AfficherMessage(QStringLiteral("Vous n'avez pas accès à cette fonctionnalité"), 0);
                return;
            }
            ouvrirFenetre(nom);
        });
        imagesBdp_[i] = b;
        row->addWidget(b);
    }
    const char* const bulles[] = {"Agenda", "Statistique des actions par sociétés"};
    for (int i = 2; i < 4; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("ImageBDP%1").arg(i));
        b->setAutoRaise(true);
        b->setIcon(iconeBdp(i, false, style()));
        b->setToolTip(QString::fromUtf8(bulles[i - 2]));
        b->installEventFilter(this);
        if (i == 2)
            connect(b, &QToolButton::clicked, this, [] { ouvrirAgenda(); });
        else
            connect(b, &QToolButton::clicked, this, [] { imprimerStatistiques(); });
        imagesBdp_[i] = b;
        row->addWidget(b);
    }
    row->addLayout(infoCol, 2);
    row->addSpacing(12);
    row->addLayout(logCol, 3);
    // The chat picture, at the right end; a click on the notice line opens the chat too.
    auto* image5 = new QToolButton(this);
    image5->setObjectName(QStringLiteral("Image5"));
    image5->setAutoRaise(true);
    image5->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    image5->setToolTip(QStringLiteral("Dialogue entre utilisateurs"));
    image5_ = image5;
    connect(image5, &QToolButton::clicked, this, [] {
        ouvrirTchat(QStringLiteral("Fonction indsponible en mode MySQL"), QStringLiteral("Image5_Click()"),
                    QStringLiteral("Image5 Cliqué !!! Ouverture Tchat"));
    });
    row->addWidget(image5_);
    // A read-only QLineEdit has no clicked signal; eventFilter catches the mouse press instead.
    log_->installEventFilter(this);

    connect(&timer1_, &QTimer::timeout, this, [this] { fondu(); });
    // Runs for the whole life of the footer; on white lines a tick changes nothing.
    timer1_.start(1000);
    connect(&rafraichissement_, &QTimer::timeout, this, [this] { rafraichir(); });

    state().setField(fields::FormBasDePage::InfoSysteme, QString());
    // Both handlers capture this, so they must not outlive the footer; the destructor replaces
    // them with empty ones.
    installSeam(setFooterHandler, [this](const QString& t) { afficherInfo(t); });
    installSeam(setNoticeShownHandler, [this](const QString& e) { noticeEcrite(e); });
}

FormBasDePage::~FormBasDePage()
{
    // If a newer footer has taken over g_footer, the handlers are its own and must stay in place.
    if (g_footer == this) {
        g_footer = nullptr;
        setFooterHandler({});
        setNoticeShownHandler({});
    }
    state().setField(fields::FormBasDePage::Visible, false);
}

void FormBasDePage::charger()
{
    // Until this is called fichier_ is empty and rafraichir returns at once. Calling it again
    // rereads the folder and the setting and restarts the timer at the new pace.
    fichier_ = fichierNotices(state().Chemin);
    rafraichissement_.start(readSetting(keys::ModeRapide) ? 5000 : 2000);
}

void FormBasDePage::afficherInfo(const QString& texte)
{
    // Compared before the text is replaced: repeating the same message does not restart the fade.
    if (info_->text() != texte)
        colorer(info_, kFondu[0]);
    info_->setText(texte);
    state().setField(fields::FormBasDePage::InfoSysteme, texte);
    // A long operation may not return to the event loop for a while, and an ordinary update would
    // wait for that; repaint draws the text now.
    info_->repaint();
}

void FormBasDePage::noticeEcrite(const QString& entree)
{
    log_->setText(Traduire(entree));
    // Without this the next poll would take the copy's own notice for a new one and turn the line
    // orange.
    derniereDate_ = dateNotices(fichier_);
}

void FormBasDePage::rafraichir()
{
    // Waiting for white gives each polled notice its full fade, six ticks of timer1_ or nearly six
    // seconds, before another can replace it. At the two-second pace that skips two or three
    // polls.
    if (state().isAuto() || fichier_.isEmpty() || couleur(log_) != kBlanc)
        return;
    const QString date = dateNotices(fichier_);
    if (date.isEmpty())
        return;
    // Any difference counts, not only a later date. derniereDate_ starts empty, so the first poll
    // that gets a date shows the last line of the file. The date is stored before the line is
    // read: a notice written in between changes the date again and is picked up by a later poll.
    if (date != derniereDate_) {
        derniereDate_ = date;
        const NoticeAffichee n = noticePourUtilisateur(derniereLigneNotices(fichier_), state().Utilisateur);
        log_->setText(Traduire(n.texte));
        colorer(log_, kFondu[0]);
        // A message for this user brings the chat forward, in every mode.
        if (n.ouvrirTchat)
            ouvrirFenetre(kFenetreTchat);
    }
    // Reached at each poll that has a date, whether or not the notice changed, and so not while
    // the line is fading.
    limiterNotices(fichier_, kTailleMaxLecture);
}

void FormBasDePage::fondu()
{
    for (QLineEdit* l : {info_, log_}) {
        const QColor c = couleur(l);
        // The colour was read once, so a tick moves a line by one step: (255, 153, 51) becomes
        // (255, 170, 85), and the last shade becomes white. White matches no step and stays.
        for (int i = 5; i >= 0; --i) {
            if (c == kFondu[i]) {
                colorer(l, i == 5 ? kBlanc : kFondu[i + 1]);
                break;
            }
        }
    }
}

void FormBasDePage::colorer(QLineEdit* ligne, const QColor& c)
{
    // The Base colour of the palette is the only record of where a fade stands; couleur reads it
    // back.
    QPalette p = ligne->palette();
    p.setColor(QPalette::Base, c);
    ligne->setPalette(p);
}

QColor FormBasDePage::couleur(QLineEdit* ligne)
{
    return ligne->palette().color(QPalette::Base);
}

void FormBasDePage::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Worked out at each showing rather than in the constructor, so windows and hooks registered
    // after the footer was made are taken into account the next time it is shown.
    imagesBdp_[0]->setEnabled(fenetreEnregistree(fenetre::Messagerie));
    imagesBdp_[1]->setEnabled(fenetreEnregistree(fenetre::AppelsRecus));
    imagesBdp_[2]->setEnabled(fenetreEnregistree(fenetre::JourCalendrier));
    imagesBdp_[3]->setEnabled(bool(reportHooks().ImprimerRequete));
    image5_->setEnabled(fenetreEnregistree(kFenetreTchat));
    state().setField(fields::FormBasDePage::Visible, true);
}

void FormBasDePage::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    state().setField(fields::FormBasDePage::Visible, false);
}

void FormBasDePage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(236, 241, 250));
    p.setPen(QColor(160, 176, 204));
    p.drawLine(0, 0, width(), 0);
    p.drawLine(0, 1, width(), 1);
}

}
