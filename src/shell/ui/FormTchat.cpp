/*
 * Shows the local chat window and keeps it in step with a Tchat object, which holds the recipient
 * and the exchange text. Choosing a user in the list sets the recipient and fills the details
 * beneath it; Enter sends the typed line and redraws the exchange. One timer polls Tchat every two
 * seconds, and when it reports a change the text is reloaded and a second, fast timer flashes the
 * background. The window deletes itself on closing, so other code reaches it through the guarded
 * pointer behind instance() and amenerDevant().
 */
#include "shell/ui/FormTchat.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/Logs.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysConnexion.h"
#include "shared/settings/KeysPoste.h"
#include "shared/settings/KeysSociete.h"
#include "shared/Twips.h"
#include "shell/ShellServices.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "users/Users.h"
#include "shell/NomsFenetres.h"

namespace orv {

namespace {

// Set at the end of the constructor. The window is deleted when closed, and the QPointer then
// turns null by itself, so amenerDevant() makes a new one instead of using a dead pointer.
QPointer<FormTchat> g_tchat;

// Pictures 1 (a man), 2 (a woman) and 5 (everybody) of the main window's image list, drawn.
QPixmap imageUtilisateur(int numero)
{
    // A head (an ellipse) over shoulders, on a transparent 32 x 32 picture. Number 5 draws two
    // overlapping figures, 2 one in pink, and every other number falls back to the single blue
    // figure.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    auto personne = [&p](QRectF r, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QRectF(r.center().x() - r.width() / 4, r.top(), r.width() / 2, r.height() / 2));
        // Angles are in sixteenths of a degree, so 180 * 16 keeps the upper half of the ellipse.
        // For the single figure (top 3, height 28) the shoulders start at 18.4 and their flat edge
        // is at 31, just inside the picture.
        p.drawChord(QRectF(r.left(), r.top() + r.height() * 0.55, r.width(), r.height() * 0.9), 0, 180 * 16);
    };
    if (numero == 5) {
        personne(QRectF(1, 6, 18, 24), QColor(90, 150, 90));
        personne(QRectF(13, 2, 18, 26), QColor(60, 120, 60));
    } else {
        personne(QRectF(5, 3, 22, 28), numero == 2 ? QColor(200, 90, 140) : QColor(50, 100, 170));
    }
    return pm;
}

}

FormTchat::FormTchat(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormTchat"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Orvelle - Dialogue entre utilisateurs locaux"));
    if (readSetting(keys::DebugMode))
        JournaliserDebug(QStringLiteral("FormTchat"), QStringLiteral("Form_Load"), QStringLiteral("Tchat ouvert !!!"));

    const ProgramState& st = state();
    // Made before the list is filled and the timers start, since remplirUtilisateurs() and
    // rafraichir() both use tchat_ without testing it.
    tchat_ = std::make_unique<Tchat>(fichierTchat(st.Chemin, readSetting(keys::ODBCcheminPJ), EstMySQL()),
                                     st.Utilisateur);

    auto* actifs = new QLabel(QStringLiteral("Utilisateurs actifs"), this);
    actifs->setObjectName(QStringLiteral("Label5_4"));
    liste_ = new QListWidget(this);
    liste_->setObjectName(QStringLiteral("ListeUtilisateurs"));
    liste_->setIconSize(QSize(24, 24));
    // Mouse events of a scrolling view arrive at its viewport, so the filter goes there and not on
    // the list itself; the same holds for the log below.
    liste_->viewport()->installEventFilter(this);

    image2_ = new QLabel(this);
    image2_->setObjectName(QStringLiteral("Image2"));
    image2_->setFixedSize(36, 36);
    nomUtilisateur_ = new QLabel(kTchatTous, this);
    nomUtilisateur_->setObjectName(QStringLiteral("NomUtilisateur"));
    QFont gras = nomUtilisateur_->font();
    gras.setBold(true);
    nomUtilisateur_->setFont(gras);
    ordinateur_ = new QLabel(this);
    ordinateur_->setObjectName(QStringLiteral("Ordinateur"));
    profil_ = new QLabel(this);
    profil_->setObjectName(QStringLiteral("Profil"));
    derniereAction_ = new QLabel(this);
    derniereAction_->setObjectName(QStringLiteral("DerniereAction"));
    derniereAction_->setWordWrap(true);

    auto* echanges = new QLabel(QStringLiteral("Echanges"), this);
    echanges->setObjectName(QStringLiteral("Label5_1"));
    log_ = new QPlainTextEdit(this);
    log_->setObjectName(QStringLiteral("Log"));
    log_->setReadOnly(true);
    log_->viewport()->installEventFilter(this);
    vousEcrivez_ = new QLabel(QStringLiteral("Vous écrivez à : ") + kTchatTous, this);
    vousEcrivez_->setObjectName(QStringLiteral("Label5_0"));
    message_ = new QLineEdit(this);
    message_->setObjectName(QStringLiteral("MessageInstantane"));
    connect(message_, &QLineEdit::returnPressed, this, [this] { envoyer(); });

    auto* gauche = new QVBoxLayout;
    gauche->addWidget(actifs);
    gauche->addWidget(liste_, 1);
    auto* fiche = new QGridLayout;
    fiche->addWidget(image2_, 0, 0, 2, 1);
    fiche->addWidget(nomUtilisateur_, 0, 1);
    fiche->addWidget(profil_, 1, 1);
    fiche->addWidget(ordinateur_, 2, 0, 1, 2);
    fiche->addWidget(derniereAction_, 3, 0, 1, 2);
    gauche->addLayout(fiche);
    auto* droite = new QVBoxLayout;
    droite->addWidget(echanges);
    droite->addWidget(log_, 1);
    droite->addWidget(vousEcrivez_);
    droite->addWidget(message_);
    auto* tout = new QHBoxLayout(this);
    tout->addLayout(gauche, 2);
    tout->addLayout(droite, 3);

    connect(liste_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { choisir(it); });
    connect(&rafraichissement_, &QTimer::timeout, this, [this] { rafraichir(); });
    connect(&clignotement_, &QTimer::timeout, this, [this] { clignoter(); });

    resize(twipsToPixels(7800), twipsToPixels(5200));
    // Placed near the bottom right corner of the main window, 500 twips in from the right and 1000
    // up from the bottom; at 15 twips to the pixel that is about 33 and 67 pixels. It needs the
    // size set by resize() just before. Without a main window the position is left to the system.
    if (Principale* p = principale()) {
        const QRect g = p->frameGeometry();
        move(g.right() - width() - twipsToPixels(500), g.bottom() - height() - twipsToPixels(1000));
    }
    remplirUtilisateurs();
    // A user renamed while the chat is open is listed under the new name.
    connect(&AnnoncesUtilisateurs::instance(), &AnnoncesUtilisateurs::utilisateurRenomme, this,
            [this] { remplirUtilisateurs(); });
    // A first read at once, so that the exchange does not stay blank until the timer's first tick
    // two seconds later.
    rafraichir();
    rafraichissement_.start(2000);
    g_tchat = this;
}

FormTchat::~FormTchat() = default;

FormTchat* FormTchat::instance()
{
    return g_tchat.data();
}

FormTchat* FormTchat::amenerDevant()
{
    // At most one chat window: the existing one is reused, with its text and recipient, and a new
    // one is made only after the former was closed.
    FormTchat* w = g_tchat.data();
    if (!w)
        w = new FormTchat(principale());
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void FormTchat::remplirUtilisateurs()
{
    // Rebuilds the whole list, at opening and again after a renaming, so the row chosen before is
    // lost and the recipient goes back to kTchatTous.
    liste_->clear();
    const QStringList noms = utilisateursAJour();
    for (const UtilisateurTchat& u : utilisateursTchat(noms, readSetting(keys::RaisonSociale))) {
        auto* it = new QListWidgetItem(QIcon(imageUtilisateur(u.icone)), u.nom, liste_);
        // The picture number travels with the row, so choisir() can redraw the large picture
        // without looking the user up again.
        it->setData(Qt::UserRole, u.icone);
    }
    // Selecting a row by code does not emit itemClicked, so choisir() does not run; the picture
    // and the recipient are therefore set by hand below.
    liste_->setCurrentRow(0);
    image2_->setPixmap(imageUtilisateur(5));
    tchat_->choisirDestinataire(kTchatTous);
}

void FormTchat::choisir(QListWidgetItem* item)
{
    // Changes the recipient first, then the labels, so a message sent afterwards goes to the name
    // on display. The row's text is the user's name and serves as the key for both Tchat and the
    // database query.
    if (!item)
        return;
    const QString nom = item->text();
    tchat_->choisirDestinataire(nom);
    vousEcrivez_->setText(QStringLiteral("Vous écrivez à : ") + nom);
    nomUtilisateur_->setText(nom);
    // kTchatTous is not a single user, so no connection is opened for it and an empty Database is
    // passed instead.
    Database db = nom == kTchatTous ? Database() : OuvrirBase();
    const InfoUtilisateurTchat info =
        infoUtilisateurTchat(db, nom, Clock::now(), shellServices().typeActionDepuisTexte);
    if (info.profilLu) {
        profil_->setText(info.profil);
        ordinateur_->setText(info.ordinateur);
    }
    if (info.actionLue)
        derniereAction_->setText(info.derniereAction);
    image2_->setPixmap(imageUtilisateur(item->data(Qt::UserRole).toInt()));
    // Back to the message box, so the user can type straight after choosing someone.
    message_->setFocus();
}

void FormTchat::envoyer()
{
    // The typed message may be lost when the file cannot be written; the window goes on.
    tchat_->envoyer(message_->text(), Clock::now());
    message_->clear();
    // Shown at once instead of at the next timer tick, so the sender does not wait up to two
    // seconds.
    montrerEchanges();
}

void FormTchat::rafraichir()
{
    // Without a change the log is not touched, which keeps the reader's scroll position and
    // selection between two polls.
    if (!tchat_->rafraichir())
        return;
    montrerEchanges();
    // The flash starts over from white even if an earlier one is still running: the step goes back
    // to 0 and start() restarts an active timer.
    pas_ = 0;
    clignotement_.start(20);
}

void FormTchat::montrerEchanges()
{
    // replace() works in place, hence the QString copy, which leaves Tchat's own text with its
    // \r\n line ends.
    log_->setPlainText(QString(tchat_->echanges()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // setPlainText() puts the view back at the top; moving the cursor to the end brings the latest
    // lines into sight.
    log_->moveCursor(QTextCursor::End);
}

void FormTchat::clignoter()
{
    // From 255 down to 105 and back up to 250 by tens, then white: about 0.7 second.
    const int v = pas_ <= 15 ? 255 - 10 * pas_ : 100 + 10 * (pas_ - 16);
    QPalette p = log_->palette();
    // Steps 0 to 31 colour the background; the next tick, at 32, stops the timer and restores
    // plain white, so no tint remains after the flash.
    if (pas_ > 31) {
        clignotement_.stop();
        p.setColor(QPalette::Base, Qt::white);
    } else {
        // Red stays at 255 while green falls half as fast as blue, which turns white to orange and
        // back. At step 16, v is 100 and green 125 + 50 = 175; at step 0, v is 255 and green
        // 252.5, rounded to the even 252.
        p.setColor(QPalette::Base, QColor(255, int(std::nearbyint(125 + v / 2.0)), v));
        ++pas_;
    }
    log_->setPalette(p);
}

bool FormTchat::eventFilter(QObject* o, QEvent* e)
{
    // Clicks in the list or the log give the keyboard back to the message box. The event still
    // goes on to the view, so rows can be chosen and log text selected with the mouse.
    if ((o == liste_->viewport() && e->type() == QEvent::MouseButtonRelease)
        || (o == log_->viewport() && e->type() == QEvent::MouseButtonPress))
        message_->setFocus();
    return QWidget::eventFilter(o, e);
}

void installFormTchat()
{
    // Only the opener is stored here; the window itself is made at the first request.
    enregistrerFenetre(fenetre::Tchat, [] { FormTchat::amenerDevant(); });
}

}
