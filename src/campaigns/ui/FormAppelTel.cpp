/*
 * Runs the phone call window: it shows a company's numbers, dials the one clicked, times the call,
 * and stores a summary. setSociete has to come before setText1, which splits the numbers using the
 * standard number the first one read. From there composer writes the opening summary, resultat
 * reworks it and Ok_Click saves it with the seconds counted. ouvrirFormAppelTel reuses the window
 * already open and publishes its visibility in the program state. The text box works with LF, the
 * summary helper and the saved call with CR LF.
 */
#include "campaigns/ui/FormAppelTel.h"

#include "campaigns/CommunicationContact.h"
#include "companies/AffichageSociete.h"
#include "companies/FenetresSocietes.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/CompanyScreen.h"
#include "shared/Dialing.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/Modem.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysTelephonie.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/FramedPanels.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace orv::campagnes {

namespace {

// The field the other windows read (FormVisible) to know whether this one shows.
const QString kChampVisible = QStringLiteral("FormAppelTel.Visible");

// The guarded pointer turns null when the window deletes itself on closing, so callers test it
// instead of meeting a dangling address.
QPointer<FormAppelTel>& instance()
{
    static QPointer<FormAppelTel> f;
    return f;
}

QString couleur(int bgr)
{
    // The low byte is red and the high one blue: 12312063 is hexadecimal BBDDFF and gives
    // rgb(255,221,187).
    return QStringLiteral("color: rgb(%1,%2,%3);").arg(bgr & 0xFF).arg((bgr >> 8) & 0xFF).arg((bgr >> 16) & 0xFF);
}

// The company screen's summary label of that name, when the screen is there.
QString resumeSociete(const QString& nom)
{
    // The object name alone could belong to another window, so a label counts only when one of its
    // ancestors is the company screen. The result is empty when none qualifies.
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->objectName() != nom)
            continue;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (p->objectName() == u"FormProspect")
                if (auto* l = qobject_cast<QLabel*>(w))
                    return l->text();
    }
    return QString();
}

const char* const kLignes[3] = {"Ligne fixe", "Téléphone mobile", "Standard entreprise"};
// The two empty entries keep the positions equal to the Label5_ indexes: 0 and 1 are the dialling
// hints, 2 is the heading and 3 to 8 are the clickable outcomes. resultat passes the same index
// on, so reordering this table would also change what an outcome writes.
const char* const kLibellesResultats[9] = {"", "", "Résumé de l'appel ", "Occupé", "intéressé", "Pas de réponse",
                                           "Message laissé", "Absent", "Pas intéressé"};

}  // namespace

FormAppelTel* formAppelTel() { return instance(); }

FormAppelTel::FormAppelTel(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormAppelTel"));
    setWindowTitle(QStringLiteral("Appel téléphonique"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* fond = new QGridLayout(this);
    auto* cadre = new CadreBleu(this);
    cadre->setText(QStringLiteral("Appel téléphonique"));
    fond->addWidget(cadre);
    // The controls lie in front of the panel's decoration.
    auto* corps = new QWidget(cadre);
    corps->setAttribute(Qt::WA_TranslucentBackground);
    auto* pose = new QVBoxLayout(cadre);
    pose->setContentsMargins(12, 28, 12, 12);
    pose->addWidget(corps);
    auto* g = new QGridLayout(corps);
    g->setContentsMargins(0, 0, 0, 0);
    Nom_ = new QLabel(corps);
    Nom_->setObjectName(QStringLiteral("Nom"));
    Nom_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    g->addWidget(Nom_, 0, 0, 1, 3);
    for (int i = 0; i < 2; ++i) {
        Resume_[i] = new QLabel(corps);
        Resume_[i]->setTextFormat(Qt::PlainText);
        g->addWidget(Resume_[i], 1 + i, 0, 1, 3);
    }
    const bool skype = readSetting(keys::UtiliserSkype);
    Label5_[0] = new QLabel(QStringLiteral("Cliquer sur un numéro pour le composer"), corps);
    Label5_[1] = new QLabel(QStringLiteral("Décrocher votre combiné puis cliquer un numéro pour le composer"), corps);
    // The setting is read once at construction, so a change made while the window is open shows at
    // the next opening.
    Label5_[0]->setVisible(skype);
    Label5_[1]->setVisible(!skype);
    g->addWidget(Label5_[0], 3, 0, 1, 3);
    g->addWidget(Label5_[1], 4, 0, 1, 3);
    for (int i = 0; i < 3; ++i) {
        Label1_[i] = new QLabel(QString::fromUtf8(kLignes[i]), corps);
        NumTel_[i] = new QLabel(corps);
        NumTel_[i]->setObjectName(QStringLiteral("NumTel%1").arg(i));
        NumTel_[i]->setMinimumWidth(160);
        for (QLabel* l : {Label1_[i], NumTel_[i]}) {
            l->setCursor(Qt::PointingHandCursor);
            // A QLabel has no click signal; eventFilter catches the mouse release on these labels
            // instead.
            l->installEventFilter(this);
        }
        g->addWidget(Label1_[i], 5 + i, 0);
        g->addWidget(NumTel_[i], 5 + i, 1);
    }
    Duree_ = new QLabel(corps);
    Duree_->setObjectName(QStringLiteral("Duree"));
    Duree_->setToolTip(QStringLiteral("Durée de l'appel en secondes"));
    Duree_->setMinimumWidth(60);
    Duree_->installEventFilter(this);
    g->addWidget(Duree_, 5, 2);
    Label5_[2] = new QLabel(QString::fromUtf8(kLibellesResultats[2]), corps);
    g->addWidget(Label5_[2], 8, 0, 1, 3);
    auto* phrases = new QHBoxLayout;
    for (int i = 3; i < 9; ++i) {
        Label5_[i] = new QLabel(QString::fromUtf8(kLibellesResultats[i]), corps);
        Label5_[i]->setObjectName(QStringLiteral("Label5_%1").arg(i));
        Label5_[i]->setStyleSheet(QStringLiteral("color: #2040a0; text-decoration: underline;"));
        Label5_[i]->setCursor(Qt::PointingHandCursor);
        Label5_[i]->installEventFilter(this);
        phrases->addWidget(Label5_[i]);
    }
    g->addLayout(phrases, 9, 0, 1, 3);
    TexteSaisi_ = new QPlainTextEdit(corps);
    TexteSaisi_->setObjectName(QStringLiteral("TexteSaisi"));
    g->addWidget(TexteSaisi_, 10, 0, 1, 3);
    auto* bas = new QHBoxLayout;
    Image2_ = new QLabel(QStringLiteral("Enregistrer la conversation"), corps);
    Image2_->setStyleSheet(QStringLiteral("color: #2040a0; text-decoration: underline;"));
    Image2_->installEventFilter(this);
    Parametres_ = new QLabel(QStringLiteral("Paramètres de téléphonie"), corps);
    Parametres_->setStyleSheet(QStringLiteral("color: #2040a0; text-decoration: underline;"));
    Parametres_->installEventFilter(this);
    Raccrocher_ = new BoutonOrv(QStringLiteral("Raccrocher"), corps);
    Raccrocher_->setVisible(readSetting(keys::UtiliserFixe));
    Ok_ = new BoutonOrv(QStringLiteral("Valider"), corps);
    Ok_->setObjectName(QStringLiteral("Ok"));
    Annuler_ = new BoutonOrv(QStringLiteral("Annuler"), corps);
    Annuler_->setObjectName(QStringLiteral("BoutonOrv1"));
    bas->addWidget(Image2_);
    bas->addWidget(Parametres_);
    bas->addStretch(1);
    for (BoutonOrv* b : {Raccrocher_, Ok_, Annuler_}) {
        b->setMinimumWidth(110);
        bas->addWidget(b);
    }
    g->addLayout(bas, 11, 0, 1, 3);
    connect(Ok_, &BoutonOrv::Click, this, &FormAppelTel::Ok_Click);
    // Cancelling just closes the window, so the summary typed so far is dropped.
    connect(Annuler_, &BoutonOrv::Click, this, &QWidget::close);
    connect(Raccrocher_, &BoutonOrv::Click, this, &FormAppelTel::raccrocher);
    connect(&timer_, &QTimer::timeout, this, &FormAppelTel::tic);
    resize(640, 520);
    if (QWidget* principale = QApplication::activeWindow(); principale && principale != this)
        move(principale->geometry().center() - rect().center());
}

// Clearing the flag on destruction covers every way the window goes, whether saved, cancelled or
// closed for lack of a number.
FormAppelTel::~FormAppelTel() { state().setField(kChampVisible, false); }

FormAppelTel* ouvrirFormAppelTel(qint32 numSoc)
{
    FormAppelTel* f = instance();
    if (!f) {
        f = new FormAppelTel;
        instance() = f;
    }
    // This also runs on a window already open, which then switches to the new company while its
    // summary text and seconds remain.
    f->setSociete(numSoc);
    f->show();
    f->raise();
    state().setField(kChampVisible, true);
    return f;
}

void FormAppelTel::setSociete(qint32 numSoc)
{
    // Zero, also used for a negative number, stands for the company shown on the company screen.
    // The screen's labels are numbered in twos, so the two lines here come from "Resume(0)" and
    // "Resume(2)".
    numSoc_ = qMax(numSoc, 0);
    if (numSoc_ == 0 || numSoc_ == state().fieldText(fields::FormProspect::Num).toInt()) {
        // The company screen shows it: its summary as the screen writes it, unsaved edits
        // of its telephone included.
        for (int i = 0; i < 2; ++i)
            Resume_[i]->setText(resumeSociete(QStringLiteral("Resume(%1)").arg(i * 2)));
        standard_ = state().fieldText(fields::FormProspect::Telephone);
        return;
    }
    // Emptied before the read, so that an unopened base or an unknown company leaves blanks and
    // not the previous company's details.
    standard_.clear();
    for (QLabel* l : Resume_)
        l->clear();
    Database db = OuvrirBase();
    Recordset rs = db ? db.openRecordset(QStringLiteral("select RaisonSociale, Adresse1, Adresse2, CP, Ville, Telephone, Fax, "
                                                        "Email from Societes where Num = ?"),
                                         {numSoc_}, ReadOnly)
                      : Recordset();
    if (!rs.isOpen() || rs.Eof())
        return;
    const auto t = [&rs](const char* c) { return rs.text(QString::fromLatin1(c)); };
    standard_ = t("Telephone");
    Resume_[0]->setText(t("RaisonSociale"));
    Resume_[1]->setText(resumeAdresse(t("Adresse1"), t("Adresse2"), t("CP"), t("Ville"), standard_, t("Fax"), t("Email")).trimmed());
}

qint32 FormAppelTel::numSoc() const
{
    // With no company of its own the window follows the company screen at each call, so the call
    // is saved under the company displayed at that moment, not the one displayed at opening.
    return numSoc_ > 0 ? numSoc_ : state().fieldText(fields::FormProspect::Num).toInt();
}

void FormAppelTel::setNom(const QString& nom) { Nom_->setText(nom); }

void FormAppelTel::setText1(const QString& numeros)
{
    // standard_ must already hold this company's number, which is why setSociete comes first.
    const NumerosAppel n = repartirNumeros(numeros, standard_);
    const QString textes[3] = {n.fixe, n.mobile, n.standard};
    for (int i = 0; i < 3; ++i) {
        NumTel_[i]->setText(textes[i]);
        // The empty style removes the colour a line may have kept from an earlier set of numbers.
        Label1_[i]->setStyleSheet(textes[i].isEmpty() ? QString() : couleur(CouleurLigneAppel));
    }
    if (n.vide()) {
        AfficherMessage(MessageSansTelephone, 0);
        // Closing deletes the window, so a caller must not rely on its pointer after passing text
        // that yields no number.
        close();
    }
}

bool FormAppelTel::eventFilter(QObject* watched, QEvent* event)
{
    // Acting on the release of the left button alone gives one action per click. Handled events
    // return true and go no further; the others take the normal path.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < 3; ++i) {
            if (watched == NumTel_[i] || watched == Label1_[i]) {
                composer(i);
                return true;
            }
        }
        for (int i = 3; i < 9; ++i) {
            if (watched == Label5_[i]) {
                resultat(i);
                return true;
            }
        }
        if (watched == Duree_) {
            basculerDuree();
            return true;
        }
        if (watched == Image2_) {
            enregistreurSon();
            return true;
        }
        if (watched == Parametres_) {
            appelerFenetre(fenetresSocietes().AfficherParam, 5);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormAppelTel::composer(int ligne)
{
    const QString numero = NumTel_[ligne]->text();
    // When there is no number or dialling fails, the summary and the timer stay as they were.
    if (numero.isEmpty() || !ComposerNumero(numero))
        return;
    // The whole box is replaced, including anything typed before dialling. The first argument
    // reads like "ligne fixe 0472000000", the caption in lower case and then the number.
    TexteSaisi_->setPlainText(
        resumeDebutAppel(QString::fromUtf8(kLignes[ligne]).toLower() + QLatin1Char(' ') + numero, Nom_->text(), Clock::time()));
    if (timerActif_)
        timer_.start(1000);
}

void FormAppelTel::tic()
{
    // A negative count is taken as zero, so the first tick shows 1 even from -1.
    secondes_ = qMax(secondes_, 0) + 1;
    Duree_->setText(QString::number(secondes_));
}

void FormAppelTel::basculerDuree()
{
    // Once raccrocher has cleared timerActif_, a click on the duration no longer restarts the
    // count.
    if (!timerActif_)
        return;
    // Only the timer changes here, not the count: a call paused at 40 seconds goes on with 41.
    if (timer_.isActive())
        timer_.stop();
    else
        timer_.start(1000);
}

void FormAppelTel::resultat(int index)
{
    // The box returns LF breaks, while the helper is given CR LF; the second replacement turns its
    // answer back for display.
    TexteSaisi_->setPlainText(resumeApresResultat(TexteSaisi_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")),
                                                  index, Nom_->text())
                                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // An outcome stops the clock but leaves timerActif_ alone, so a click on the duration can
    // still resume it.
    timer_.stop();
}

void FormAppelTel::raccrocher()
{
    // An open modem means the line is still held. Closing it frees the line, and the button is
    // hidden as there is nothing left to hang up.
    if (modem().isOpen()) {
        modem().close();
        Raccrocher_->hide();
    } else {
        AfficherMessage(QStringLiteral("La ligne est déjà libérée"), 0);
    }
    // Reached in both cases, so the count also ends when the line was already free.
    timer_.stop();
    timerActif_ = false;
}

// The first desktop sound recorder found on the PATH.
void FormAppelTel::enregistreurSon()
{
    // A filled summary stands for an established call, because composer writes it after dialling;
    // text typed by hand passes this test too.
    if (TexteSaisi_->toPlainText().isEmpty()) {
        AfficherMessage(QStringLiteral("Veuillez d'abord établir la communication"), 0);
        return;
    }
    for (const char* p : {"gnome-sound-recorder", "audacity", "audio-recorder"}) {
        const QString chemin = QStandardPaths::findExecutable(QString::fromLatin1(p));
        // A recorder that is installed but does not start lets the loop try the next one, so the
        // message below appears only when all three have failed.
        if (!chemin.isEmpty() && QProcess::startDetached(chemin, {}))
            return;
    }
    AfficherMessage(QStringLiteral("Impossible de lancer l'enregistreur de son"), 0);
}

void FormAppelTel::Ok_Click()
{
    const QString resume = TexteSaisi_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // An empty summary saves nothing and leaves the window open without a message.
    if (resume.isEmpty())
        return;
    // Read once, so that the call is saved under the same company that is compared with the screen
    // afterwards.
    const qint32 societe = numSoc();
    if (societe <= 0) {
        AfficherMessage(QStringLiteral("Aucune société n'est affichée : l'appel ne peut pas être enregistré."), 0);
        return;
    }
    Database db = OuvrirBase();
    // On failure the window stays open with its text, so the user can press the button again. The
    // seconds are raised to at least 0 for a call that was never timed.
    if (!enregistrerAppel(db, societe, state().Utilisateur, resume, qMax(secondes_, 0))) {
        AfficherMessage(QStringLiteral("L'appel n'a pas pu être enregistré."), 0);
        return;
    }
    // The company screen's follow-up shows the call when the call is of its company.
    if (state().fieldText(fields::FormProspect::Num).toInt() == societe)
        callCompanyScreen(companyScreen().InitSuivi);
    // Reached only after a successful save, since closing discards the text.
    close();
}

}
