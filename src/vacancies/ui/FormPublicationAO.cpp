/*
 * Lets the user tick vacancies, builds the publication file from them, previews it and uploads it.
 * charger() fills the window once it is shown; after that, a change of tick, format or mode runs
 * Generer(), which collects the choices through options(), writes the file and refreshes the
 * preview. The upload sends the file found at that same path, so it depends on a generation having
 * run before. Settings stay in the widgets and in aoPublic_ until Enregistrer_Click() stores them.
 */
#include "vacancies/ui/FormPublicationAO.h"

#include "database/SharedDatabase.h"
#include "platform/AsyncJob.h"
#include "platform/ui/HtmlView.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysPublication.h"
#include "shared/settings/KeysSociete.h"
#include "users/Rights.h"
#include "users/SecretBox.h"
#include "users/Settings.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <atomic>

namespace orv {

namespace {
// Becomes null by itself once the closed window is destroyed, so the next opening builds a new
// one.
QPointer<FormPublicationAO>& fenetrePublicationAO()
{
    static QPointer<FormPublicationAO> p;
    return p;
}
}

FormPublicationAO* FormPublicationAO::instance()
{
    return fenetrePublicationAO().data();
}

// Builds the widgets with their default choices only. The settings, contacts and vacancies come
// with charger(), which must be called separately.
FormPublicationAO::FormPublicationAO(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormPublicationAO"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(publication_ftp::Titre);
    base_ = [] { return OuvrirBase(); };

    auto ligne = [this](const char* nom) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nom));
        return e;
    };
    list1_ = new QListWidget(this);
    list1_->setObjectName(QStringLiteral("List1"));
    mois3_ = new QCheckBox(QStringLiteral("3 derniers mois"), this);
    mois3_->setObjectName(QStringLiteral("mois3"));
    adresseFTP_ = ligne("AdresseFTP");
    loginFTP_ = ligne("LoginFTP");
    passwordFTP_ = ligne("PasswordFTP");
    passwordFTP_->setEchoMode(QLineEdit::Password);
    repFTP_ = ligne("RepFTP");
    nomContactReponse_ = ligne("NomContactReponse");
    emailReponse_ = ligne("EmailReponse");
    html_ = new QRadioButton(QStringLiteral("HTML"), this);
    html_->setObjectName(QStringLiteral("FormatFic_0"));
    csv_ = new QRadioButton(QStringLiteral("CSV"), this);
    csv_->setObjectName(QStringLiteral("FormatFic_1"));
    html_->setChecked(true);
    sommaire_ = new QCheckBox(QStringLiteral("Sommaire des annonces"), this);
    sommaire_->setObjectName(QStringLiteral("Sommaire"));
    sommaire_->setChecked(true);
    // The order of these texts is tied to ModePublication: options() casts the button index
    // straight to that type, so moving a text here without the matching value would publish in
    // another mode.
    const char* libelles[] = {"Annonces détaillées", "Annonces avec résumé auto", "Annonces sans résumé"};
    // The group keeps the three modes exclusive among themselves. At this point they still share
    // their parent with the HTML and CSV buttons, and without the group, ticking a mode just below
    // would untick HTML.
    auto* groupeModes = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        modes_[i] = new QRadioButton(QString::fromUtf8(libelles[i]), this);
        modes_[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        groupeModes->addButton(modes_[i]);
    }
    modes_[int(ModePublication::ResumeAuto)]->setChecked(true);
    generer_ = new QPushButton(QStringLiteral("Enregistrer"), this);
    generer_->setObjectName(QStringLiteral("Generer"));
    publier_ = new QPushButton(QStringLiteral("Publier"), this);
    publier_->setObjectName(QStringLiteral("BoutonPublier"));
    reponseFTP_ = new QPlainTextEdit(this);
    reponseFTP_->setObjectName(QStringLiteral("ReponseFTP"));
    reponseFTP_->setReadOnly(true);
    webBrowser1_ = new platform::HtmlView(platform::HtmlView::Mode::Received, this);
    webBrowser1_->setObjectName(QStringLiteral("WebBrowser1"));

    // Left: the list; middle: the settings; right: the preview.
    auto* cadre1 = new QGroupBox(QStringLiteral("Liste des offres"), this);
    cadre1->setObjectName(QStringLiteral("NouveauCadre1"));
    auto* v1 = new QVBoxLayout(cadre1);
    v1->addWidget(mois3_);
    v1->addWidget(list1_, 1);

    auto* cadre2 = new QGroupBox(QStringLiteral("Paramètres de publication"), this);
    cadre2->setObjectName(QStringLiteral("NouveauCadre2"));
    auto* v2 = new QVBoxLayout(cadre2);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Adresse FTP"), adresseFTP_);
    f->addRow(QStringLiteral("Compte d'utilisateur"), loginFTP_);
    f->addRow(QStringLiteral("Mot de passe"), passwordFTP_);
    f->addRow(QStringLiteral("Rep."), repFTP_);
    v2->addLayout(f);
    auto* reponse = new QGroupBox(QStringLiteral("Informations de réponse"), this);
    auto* fr = new QFormLayout(reponse);
    fr->addRow(QStringLiteral("Nom du contact"), nomContactReponse_);
    fr->addRow(QStringLiteral("Adresse de réponse"), emailReponse_);
    v2->addWidget(reponse);
    auto* format = new QGroupBox(QStringLiteral("Format fichier"), this);
    auto* hf = new QHBoxLayout(format);
    hf->addWidget(html_);
    hf->addWidget(csv_);
    v2->addWidget(format);
    auto* pub = new QGroupBox(QStringLiteral("Format de publication"), this);
    auto* vp = new QVBoxLayout(pub);
    vp->addWidget(sommaire_);
    for (QRadioButton* r : modes_)
        vp->addWidget(r);
    v2->addWidget(pub);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(generer_);
    boutons->addWidget(publier_);
    v2->addLayout(boutons);
    v2->addWidget(reponseFTP_, 1);

    auto* h = new QHBoxLayout(this);
    h->addWidget(cadre1, 3);
    h->addWidget(cadre2, 3);
    h->addWidget(webBrowser1_, 5);
    resize(1200, 680);

    // The buttons are connected through clicked, which setChecked() does not emit, so setting
    // defaults by code generates nothing. itemChanged has no such limit: it also fires for changes
    // made by code, hence the blocker in ChargerListeOffres().
    auto regenerer = [this] { Generer(); };
    connect(html_, &QRadioButton::clicked, this, regenerer);
    connect(csv_, &QRadioButton::clicked, this, regenerer);
    connect(sommaire_, &QCheckBox::clicked, this, regenerer);
    for (QRadioButton* r : modes_)
        connect(r, &QRadioButton::clicked, this, regenerer);
    connect(list1_, &QListWidget::itemChanged, this, regenerer);
    connect(mois3_, &QCheckBox::clicked, this, [this] { ChargerListeOffres(); });
    connect(generer_, &QPushButton::clicked, this, [this] { Enregistrer_Click(); });
    connect(publier_, &QPushButton::clicked, this, [this] { BoutonPublier_Click(); });
}

FormPublicationAO::~FormPublicationAO() = default;

// The order counts. aoPublic_ must be read before the list, which uses it to load the offers, and
// the contacts must be there before Generer(), which needs them and then replaces aoPublic_ with
// the ticked rows.
void FormPublicationAO::charger()
{
    const ProgramState& st = state();
    adresseFTP_->setText(st.setting(keys::AdresseFTP));
    loginFTP_->setText(st.setting(keys::LoginFTP));
    // The field must hold the usable password, since the upload takes it from there as it is.
    passwordFTP_->setText(valeurClaire(st.setting(keys::PasswordFTP)));
    aoPublic_ = st.setting(keys::AOPublic);
    // A missing setting gives "www", but one saved as empty stays empty: the user may have cleared
    // the directory on purpose.
    repFTP_->setText(st.hasSetting(keys::RepFTP) ? st.setting(keys::RepFTP) : QStringLiteral("www"));
    // Lets the window paint itself before the base is read.
    QApplication::processEvents();
    Database db = base_();
    contacts_ = chargerContactsPublication(db);
    ChargerListeOffres();
    QApplication::processEvents();
    Generer();
}

void FormPublicationAO::ChargerListeOffres()
{
    // Without the blocker, the flags, tick and data set on each row could each fire itemChanged
    // and run Generer() on a half-filled list, up to three times per vacancy. The rows still
    // appear, as only the signals of the widget are held back, not those of its model.
    QSignalBlocker bloque(list1_);
    list1_->clear();
    Database db = base_();
    for (const OffreListee& o : orv::ChargerListeOffres(db, mois3_->isChecked(), aoPublic_, Clock::now())) {
        auto* it = new QListWidgetItem(o.texte, list1_);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(o.cochee ? Qt::Checked : Qt::Unchecked);
        // options() reads the vacancy number back from here, so the displayed text can change
        // freely.
        it->setData(Qt::UserRole, o.num);
    }
}

// Takes a snapshot of the widgets. The selection follows the order of the list and is empty when
// nothing is ticked.
OptionsPublication FormPublicationAO::options() const
{
    OptionsPublication o;
    for (int i = 0; i < list1_->count(); ++i)
        if (list1_->item(i)->checkState() == Qt::Checked)
            o.selection << list1_->item(i)->data(Qt::UserRole).toLongLong();
    o.csv = csv_->isChecked();
    o.sommaire = sommaire_->isChecked();
    for (int i = 0; i < 3; ++i)
        if (modes_[i]->isChecked())
            o.mode = ModePublication(i);
    o.nomContactReponse = nomContactReponse_->text();
    o.emailReponse = emailReponse_->text();
    o.raisonSocialeAgence = state().setting(keys::RaisonSociale);
    return o;
}

// Changes aoPublic_ in memory only; the setting itself is written by Enregistrer_Click().
void FormPublicationAO::Generer()
{
    Database db = base_();
    const OptionsPublication o = options();
    texte_ = GenererPublication(db, o, contacts_);
    // The selection follows the list at each generation (a vacancy no longer listed drops out).
    aoPublic_ = selectionPublication(o.selection);
    ecrirePublication(texte_, cheminPublication());
    // CSV is plain text, so it is escaped for the preview: an ampersand or an angle bracket in a
    // title shows as typed, and the pre element keeps the line breaks. The file already written
    // holds the unescaped text.
    if (o.csv)
        webBrowser1_->setHtml(QStringLiteral("<pre>") + texte_.toHtmlEscaped() + QStringLiteral("</pre>"));
    else
        webBrowser1_->setHtml(texte_);
}

// Generating first brings aoPublic_ in line with the ticks before it is stored. It also takes in
// the contact name and reply address, whose edits trigger no generation of their own.
void FormPublicationAO::Enregistrer_Click()
{
    Generer();
    ProgramState& st = state();
    st.setSetting(keys::AdresseFTP, adresseFTP_->text());
    st.setSetting(keys::LoginFTP, loginFTP_->text());
    // The settings layer seals the password when it writes it.
    st.setSetting(keys::PasswordFTP, passwordFTP_->text());
    st.setSetting(keys::AOPublic, aoPublic_);
    st.setSetting(keys::RepFTP, repFTP_->text());
    // Comes after all the setSetting() calls, so that one save covers the five values.
    EnregistrerParametres();
}

// Does not generate: it sends the file as last written. When the address field holds a command,
// that is run instead, with the result of the user's right passed along, and its output replaces
// the log.
void FormPublicationAO::BoutonPublier_Click()
{
    const QString adresse = adresseFTP_->text();
    if (adresseEstCommande(adresse)) {
        reponseFTP_->setPlainText(lancerCommandePublication(adresse, ADroit(publication_ftp::DroitCommande)));
        return;
    }
    // Everything the transfer needs is copied out of the widgets here, because the worker must not
    // touch them: Qt widgets belong to the main thread.
    ParametresFTP p;
    p.adresse = adresse;
    p.login = loginFTP_->text();
    p.motDePasse = passwordFTP_->text();
    p.repFTP = repFTP_->text();
    p.html = html_->isChecked();
    p.certificatsAC = state().setting(keys::CertificatsAC);
    const QString chemin = cheminPublication();
    ResultatFTP r;
    // The transfer runs on a worker; the window stays drawn while it waits, and its log shows
    // every second how far the file has gone.
    std::atomic<qint64> envoyes{-1};
    // envoyes starts at -1, meaning no progress reported yet, so that 0 bytes sent still counts as
    // a report. The worker stores the rate before the byte count; once the log sees a count of 0
    // or more, a rate is there too.
    std::atomic<qint64> debit{0};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The worker captures r, p, chemin and the counters by reference, so this method must not
    // return before the job has ended. r is read only after job.wait().
    platform::AsyncJob job([&](QByteArray&, QString&) {
        r = EnvoyerFichierFTP(p, chemin, [&](qint64 octets, qint64 parSeconde) {
            debit = parSeconde;
            envoyes = octets;
        });
        // True whatever the transfer gave; success is judged from r.ok.
        return true;
    });
    QElapsedTimer depuis;
    depuis.start();
    job.run();
    // Called repeatedly during the wait. With an interval of 1000 ms, calls at 300 and 700 ms only
    // process events; one at 1040 ms adds a line and restarts the count, so the next line comes at
    // 2040 ms at the earliest. Once the job has stopped, no further line is added.
    job.wait([&] {
        QApplication::processEvents(QEventLoop::AllEvents, 100);
        if (depuis.elapsed() < intervalleSuiviMs() || !job.isRunning())
            return;
        depuis.restart();
        if (envoyes >= 0)
            reponseFTP_->setPlainText(reponseFTP_->toPlainText() + ligneProgressionFTP(envoyes, debit));
    });
    QApplication::restoreOverrideCursor();
    // On success the final log replaces the progress lines. On failure it is added below them, so
    // the user still sees how far the file had gone; an empty log leaves them untouched.
    if (r.ok)
        reponseFTP_->setPlainText(r.journal);
    else if (!r.journal.isEmpty())
        reponseFTP_->setPlainText(reponseFTP_->toPlainText() + r.journal);
    if (!r.message.isEmpty())
        AfficherMessage(r.message, 0);
    if (r.message == publication_ftp::MessageParametres)
        adresseFTP_->setFocus();
}

// Returned by reference to a static, so a value assigned by a caller holds for all later uploads
// of the program.
int& FormPublicationAO::intervalleSuiviMs()
{
    static int ms = 1000;
    return ms;
}

// An open window is only brought forward, without charger(), so unsaved choices and entries are
// kept. A new one is shown and painted first, then loaded.
FormPublicationAO* ouvrirFormPublicationAO(QWidget* principale)
{
    if (FormPublicationAO* f = fenetrePublicationAO().data()) {
        f->show();
        f->raise();
        f->activateWindow();
        return f;
    }
    auto* f = new FormPublicationAO;
    fenetrePublicationAO() = f;
    QWidget* p = principale ? principale : QApplication::activeWindow();
    const QRect ref = p ? p->frameGeometry()
                        : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                            : QRect(0, 0, 1366, 768));
    // Example: a main window at left 100 and 1400 wide gives 100 + 700 - 600 = 200. At left 0 and
    // 1000 wide, 500 - 600 would be negative and becomes 0.
    f->move(std::max(0, ref.left() + ref.width() / 2 - f->width() / 2), std::max(0, ref.top() + ref.height() / 2 - f->height() / 2));
    f->show();
    QApplication::processEvents();
    f->charger();
    return f;
}

}
