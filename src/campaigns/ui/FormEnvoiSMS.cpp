/*
 * Builds a window that sends one SMS to one contact by passing it as an e-mail to a configured
 * gateway. ouvrirFormEnvoiSMS reuses the live window or creates one, then setNumContact reads the
 * contact and sets numSoc_ and numeroMobile_, which merging and sending rely on. Picking a
 * template fills Text1_, and any change there refreshes the counter label. envoyer builds address,
 * subject and sender, sends the text and records it for the company. The window is deleted when
 * closed, so the shared instance is held in a QPointer that falls back to null.
 */
#include "campaigns/ui/FormEnvoiSMS.h"

#include "campaigns/CommunicationContact.h"
#include "campaigns/ExecutionCampagne.h"
#include "companies/FenetresSocietes.h"
#include "database/SharedDatabase.h"
#include "mail/EnvoyerEmail.h"
#include "shared/FormEnvoiSMSFields.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysSociete.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/FramedPanels.h"
#include "shared/ui/WindowHelpers.h"
#include "templates/RemplacerTout.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace orv::campagnes {

namespace {
QPointer<FormEnvoiSMS>& instanceSMS()
{
    static QPointer<FormEnvoiSMS> f;
    return f;
}
}  // namespace

FormEnvoiSMS* formEnvoiSMS() { return instanceSMS(); }

FormEnvoiSMS::FormEnvoiSMS(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormEnvoiSMS"));
    setWindowTitle(QStringLiteral("Envoi SMS"));
    // Closing destroys the window, so each opening after a close starts with fresh fields, and
    // code that ran a message box can no longer take the window for granted.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* g = new QGridLayout(this);
    auto* cadre = new NouveauCadre(this);
    cadre->setObjectName(QStringLiteral("CadreListe"));
    auto* v = new QVBoxLayout(cadre);
    v->setContentsMargins(8, 4, 10, 10);
    auto* titre = new QLabel(QStringLiteral("Modèles de SMS"), cadre);
    titre->setObjectName(QStringLiteral("Label2"));
    titre->setStyleSheet(QStringLiteral("font-weight: bold; color: #203060; background: transparent;"));
    v->addWidget(titre);
    ListeModeles_ = new QListWidget(cadre);
    ListeModeles_->setObjectName(QStringLiteral("ListeModeles"));
    v->addWidget(ListeModeles_, 1);
    g->addWidget(cadre, 0, 0, 4, 1);
    Label1_ = new QLabel(this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    g->addWidget(Label1_, 0, 1, 1, 2);
    Text1_ = new QPlainTextEdit(this);
    Text1_->setObjectName(QStringLiteral("Text1"));
    g->addWidget(Text1_, 1, 1, 1, 2);
    Label7_ = new QLabel(QStringLiteral("Paramètres d'envoi"), this);
    Label7_->setStyleSheet(QStringLiteral("color: #2040a0; text-decoration: underline;"));
    Label7_->setCursor(Qt::PointingHandCursor);
    Label7_->installEventFilter(this);
    g->addWidget(Label7_, 2, 1, 1, 2);
    Envoyer_ = new BoutonOrv(QStringLiteral("Envoyer"), this);
    Envoyer_->setObjectName(QStringLiteral("BoutonOrv1"));
    Annuler_ = new BoutonOrv(QStringLiteral("Annuler"), this);
    Annuler_->setObjectName(QStringLiteral("BoutonOrv2"));
    g->addWidget(Envoyer_, 3, 1);
    g->addWidget(Annuler_, 3, 2);
    g->setColumnStretch(1, 4);
    g->setColumnStretch(0, 3);
    g->setRowStretch(1, 1);
    resize(520, 380);
    // Recomputed from the whole text on each change, whether it was typed or set by choisirModele.
    connect(Text1_, &QPlainTextEdit::textChanged, this, [this] { Label1_->setText(compteurSms(Text1_->toPlainText())); });
    // Bound to the click, not to the change of selection: clicking the current template again
    // merges it afresh over whatever was typed.
    connect(ListeModeles_, &QListWidget::itemClicked, this, &FormEnvoiSMS::choisirModele);
    connect(Envoyer_, &BoutonOrv::Click, this, &FormEnvoiSMS::envoyer);
    connect(Annuler_, &BoutonOrv::Click, this, &QWidget::close);
    // Runs once the widgets exist but before the template names are loaded, so the list is still
    // empty when the form is translated.
    TraduireFormulaire(this);
    ChargerModelesSMS();
}

FormEnvoiSMS::~FormEnvoiSMS() { state().setField(fields::FormEnvoiSMS::Visible, false); }

FormEnvoiSMS* ouvrirFormEnvoiSMS(qint32 numContact)
{
    FormEnvoiSMS* f = instanceSMS();
    if (!f) {
        f = new FormEnvoiSMS;
        instanceSMS() = f;
        // Placed on creation only; a reused window stays where the user put it. The integer
        // divisions give 646 pixels right of the active window's left edge and 333 pixels from the
        // top of the screen.
        if (QWidget* principale = QApplication::activeWindow(); principale && principale != f)
            f->move(principale->geometry().left() + 9700 / 15, 5000 / 15);
    }
    f->show();
    f->raise();
    // Set before the contact is loaded: loading may close the window, and the destructor's false
    // must then be the last value written.
    state().setField(fields::FormEnvoiSMS::Visible, true);
    // setNumContact can show a message and close the window, so the return value goes through a
    // guard that turns null if the window has been destroyed meanwhile.
    QPointer<FormEnvoiSMS> garde(f);
    f->setNumContact(numContact);
    return garde;
}

void FormEnvoiSMS::ChargerModelesSMS()
{
    ListeModeles_->clear();
    Database db = OuvrirBase();
    Recordset rs = db ? db.openRecordset(QStringLiteral("select NomModele from Modeles where TypeModele = '6' order by NomModele"),
                                         {}, ReadOnly)
                      : Recordset();
    // When the base does not open, rs is a default Recordset and the isOpen test ends the loop at
    // once, leaving the list empty.
    while (rs.isOpen() && !rs.Eof()) {
        ListeModeles_->addItem(rs.text(QStringLiteral("NomModele")));
        rs.MoveNext();
    }
    QApplication::processEvents();
}

// Must run before a template is picked or the SMS is sent, since it supplies the company and the
// number. Both failures tell the user, then close the window.
void FormEnvoiSMS::setNumContact(qint32 numContact)
{
    numContact_ = numContact;
    Database db = OuvrirBase();
    Recordset rs = db ? db.openRecordset(QStringLiteral("select * from Contacts where Num = ?"), {numContact}, ReadOnly)
                      : Recordset();
    if (!rs.isOpen() || rs.Eof()) {
        AfficherMessage(MessageContactIntrouvable, 0);
        close();
        return;
    }
    numSoc_ = qint32(rs.toLong(QStringLiteral("NumSoc")));
    numeroMobile_ = numeroMobileContact(rs.text(QStringLiteral("Mobile")), rs.text(QStringLiteral("Telephone")));
    // numeroMobileContact is given the Mobile and Telephone columns; an empty result means neither
    // yielded a number to send to.
    if (numeroMobile_.isEmpty()) {
        AfficherMessage(MessageSansMobile, 0);
        close();
        return;
    }
    setWindowTitle(QStringLiteral("Envoi SMS à ") + rs.text(QStringLiteral("Prenom")) + QLatin1Char(' ')
                   + rs.text(QStringLiteral("Nom")) + QStringLiteral(" (") + numeroMobile_ + QLatin1Char(')'));
}

bool FormEnvoiSMS::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label7_ && event->type() == QEvent::MouseButtonRelease) {
        appelerFenetre(fenetresSocietes().AfficherParam, 6);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Each early return leaves the text as it was, so a template that can't be read does not wipe what
// the user typed.
void FormEnvoiSMS::choisirModele()
{
    QListWidgetItem* it = ListeModeles_->currentItem();
    if (!it || it->text().isEmpty())
        return;
    Database db = OuvrirBase();
    if (!db)
        return;
    const QVariant contenu =
        db.scalar(QStringLiteral("select Contenu from Modeles where NomModele = ?"), {it->text()});
    if (!contenu.isValid())
        return;
    // Merged for the company and contact loaded by setNumContact. Replacing the text fires
    // textChanged, which also updates the counter.
    Text1_->setPlainText(RemplacerTout(contenu.toString(), numSoc_, numContact_, -1, -1, 0, false, MergeForm::Plain));
}

// Without a gateway, a number or a text the window closes unsent; after a failed send it stays
// open, and after a successful one it closes.
void FormEnvoiSMS::envoyer()
{
    const QString passerelle = readSetting(keys::EmailSMS);
    if (passerelle.isEmpty()) {
        if (AfficherMessage(MessageSmsNonConfigure, 4) == ReponseOui)
            appelerFenetre(fenetresSocietes().AfficherParam, 6);
        close();
        return;
    }
    const QString texte = Text1_->toPlainText();
    if (numeroMobile_.isEmpty() || texte.isEmpty()) {
        close();
        return;
    }
    // The gateway setting and the subject setting are both patterns whose tokens are filled with
    // the contact's mobile number.
    const QString a = remplacerJetonsSms(passerelle, numeroMobile_);
    const QString sujet = remplacerJetonsSms(readSetting(keys::ObjetSMS), numeroMobile_);
    const QString de = expediteurSms(state().Utilisateur, readSetting(keys::MonEmail),
                                     readSetting(keys::EmailSociete));
    // A sender with neither a dot nor an at sign can't be an address, so "accueil" brings up the
    // question. The answer decides only whether the settings open; the sending goes on in both
    // cases.
    if (!de.contains(QLatin1Char('.')) && !de.contains(QLatin1Char('@'))
        && AfficherMessage(MessageSansEmailPerso, 4) == ReponseOui)
        appelerFenetre(fenetresSocietes().AfficherParam, 1);
    if (!EnvoyerEmail(de, a, QString(), QString(), sujet, texte, texte, QString())) {
        // The text stays in the window so that the user can send it again.
        return;
    }
    Database db = OuvrirBase();
    // The SMS has already left here, so a failed history entry is reported on its own and the
    // success message still follows.
    if (!enregistrerSms(db, numSoc_, state().Utilisateur, texte))
        AfficherMessage(QStringLiteral("Le SMS est parti mais n'a pas pu être noté dans l'historique de la société."), 0);
    AfficherMessage(MessageSmsEnvoye, 0);
    close();
}

}
