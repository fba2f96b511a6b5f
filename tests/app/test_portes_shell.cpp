// The shell's doors through the program's own composition, with real clicks: the system
// menu's "Référentiel de données", "Création reprise de CV" and previous-version takeover,
// the campaigns panel's "Courrier postal", "Phoning", "Mailing" and the candidates panel's
// "Intégrer de nouveaux CV"; the free drop-down lists edited in the settings and offered by
// the candidate card; and an incoming call on the modem shown in the alert popup.
#include "../candidates/CarteCVTestSupport.h"
#include "WindowInput.h"
#include "CablageSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSerialPort>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include "campaigns/ui/FormMailing.h"
#include "candidates/card/ui/FicheCVWidget.h"
#include "candidates/intake/ui/FormAssistImport.h"
#include "candidates/ui/FormCV.h"
#include "cvanalysis/ui/FormReferentiels.h"
#include "events/ui/FormPopupMail.h"
#include "platform/InstanceRegistry.h"
#include "shared/Dialing.h"
#include "shared/FormCVFields.h"
#include "shared/Modem.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"
#include "shell/MenuSystemeEntrees.h"
#include "shell/ShellServices.h"
#include "shell/ui/FormPopMenu.h"
#include "shell/ui/MenuSysteme.h"
#include "shell/ui/Navigation.h"
#include "users/ListesFree.h"
#include "users/ui/FormListeFree.h"
#include "users/ui/FormParametres.h"

using namespace orv;

namespace {

template <class W>
W* fenetreOuverte()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<W*>(w); f && f->isVisible())
            return f;
    return nullptr;
}

void pomper(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

class PortesShell : public test::CarteBase {
protected:
    void SetUp() override
    {
        test::composer();
        CarteBase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The main window's work area, where the screens open (no main window here: its
        // one-second timer would start copies of its own).
        zone_.setObjectName(QStringLiteral("ZoneEcrans"));
        zone_.resize(1500, 850);
        zone_.show();
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &zone_ && w->isVisible())
                w->close();
        for (const EcranPrincipal* e : {ecranPrincipal(2), ecranPrincipal(5)})
            if (e && e->decharger)
                e->decharger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CarteBase::TearDown();
    }
    // The candidate screen in the work area, as icon 5 brings it.
    FormCV* ecranCandidats()
    {
        const EcranPrincipal* e = ecranPrincipal(5);
        if (!e || !e->amenerDevant)
            return nullptr;
        e->amenerDevant(&zone_);
        QApplication::processEvents();
        return formCV();
    }
    static void cliquer(QWidget* w)
    {
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        input::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QApplication::processEvents();
    }
    void cliquerMenuSysteme(int numero)
    {
        MenuSysteme* m = AfficherMenuSysteme();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
        cliquer(m->texteMenu(numero));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cliquerPanneau(int panneau, int entree)
    {
        FormPopMenu* p = FormPopMenu::obtenir();
        p->setNumMenu(panneau);
        cliquer(p->menu(entree));
    }

    QWidget zone_;
};

}

TEST_P(PortesShell, SystemMenuOpensTheDictionaryAndTheCvImportAssistant)
{
    candidat(QStringLiteral("DURAND"), QStringLiteral("A traiter"));
    ASSERT_TRUE(ecranCandidats());
    ASSERT_TRUE(state().fieldOn(fields::FormCV::Visible));

    // "Référentiel de données": the analysis dictionary editor, loaded from the base.
    cliquerMenuSysteme(4);
    FormReferentiels* r = FormReferentiels::instance();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isVisible());
    r->close();

    // "Création reprise de CV": the assistant of this copy on its first source.
    cliquerMenuSysteme(23);
    FormAssistImport* a = fenetreOuverte<FormAssistImport>();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->findChild<QRadioButton*>(QStringLiteral("SourceCV0"))->isChecked());
    input::mouseClick(a->boutonFermer()->caption(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(fenetreOuverte<FormAssistImport>());

    // "Reprise d'une base Orvelle V4": the same assistant on the takeover source.
    cliquerMenuSysteme(21);
    a = fenetreOuverte<FormAssistImport>();
    ASSERT_TRUE(a);
    QRadioButton* v4 = a->findChild<QRadioButton*>(QStringLiteral("SourceCV4"));
    EXPECT_TRUE(v4->isChecked());
    EXPECT_TRUE(v4->isEnabled());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

TEST_P(PortesShell, CampaignsAndCandidatesPanelsOpenTheirWindows)
{
    const struct {
        int entree;
        QString type;
    } cas[] = {
        {6, QStringLiteral("Courrier")},
        {8, QStringLiteral("Phoning")},
        {9, QStringLiteral("Mailing")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.entree);
        cliquerPanneau(2, c.entree);
        campagnes::FormMailing* f = campagnes::formMailing();
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->parentWidget(), &zone_);  // in the work area, as the icon shows it
        EXPECT_EQ(f->campagne().TypeCampagne, c.type);
        EXPECT_EQ(state().fieldText(QStringLiteral("Principale.EcranEnCours")), QStringLiteral("2"));
    }

    // "Intégrer de nouveaux CV" with other copies running: the assistant of this copy.
    QList<std::shared_ptr<QLockFile>> copies;
    for (int i = 0; i < 3; ++i) {
        auto l = std::make_shared<QLockFile>(platform::InstanceRegistry::folder()
                                             + QStringLiteral("/portes%1.lock").arg(i));
        ASSERT_TRUE(l->tryLock(0));
        copies << l;
    }
    ASSERT_GE(platform::InstanceRegistry::count(), 3);
    cliquerPanneau(5, 19);
    copies.clear();
    EXPECT_TRUE(fenetreOuverte<FormAssistImport>());
}

TEST_P(PortesShell, FreeListEditedInTheSettingsShowsInTheCandidateCard)
{
    const qint64 cv = candidat(QStringLiteral("DURAND"), QStringLiteral("A traiter"));
    ASSERT_TRUE(shellServices().afficherParam);
    shellServices().afficherParam(3);
    FormParametres* p = formParametres();
    ASSERT_TRUE(p);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p));

    if (GetParam() == Engine::SQLite) {
        // Attached files in folders: the company list file, made from the card's list and
        // handed to the user's editor.
        QString ouvert;
        ListeFreeOpener avant = setListeFreeOpener([&ouvert](const QString& chemin) {
            ouvert = chemin;
            return true;
        });
        state().setField(kChampListeActivites, QStringList{QStringLiteral("BTP"), QStringLiteral("Banque")});
        cliquer(p->controle(QStringLiteral("ContenuListe")));
        setListeFreeOpener(avant);
        EXPECT_EQ(ouvert, cheminListeFree1());
        QFile f(cheminListeFree1());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("BTP\r\nBanque\r\n"));
        EXPECT_TRUE(state().field(kChampListeActivites).toStringList().isEmpty());
        return;
    }

    // Attached files in the base: the editor, with the four empty sections of a new list.
    cliquer(p->controle(QStringLiteral("ContenuListe")));
    FormListeFree* ed = fenetreOuverte<FormListeFree>();
    ASSERT_TRUE(ed);
    QPlainTextEdit* texte = ed->texteListeFree();
    EXPECT_EQ(texte->toPlainText(), QStringLiteral("ListeFree1Soc:\n\nListeFree1CV:\n\nListeFree2CV:\n\nListeFree3CV:\n\n"));
    // The first candidate list gets two values, typed under its header.
    texte->setFocus();
    QTextCursor c = texte->textCursor();
    c.setPosition(texte->toPlainText().indexOf(QStringLiteral("ListeFree1CV:")) + 13);
    texte->setTextCursor(c);
    for (const char* v : {"Cadre", "Agent de maitrise"}) {
        input::keyClick(texte, Qt::Key_Return);
        input::keyClicks(texte, QString::fromUtf8(v));
    }
    cliquer(ed->BoutonOrv1());
    QApplication::processEvents();
    EXPECT_FALSE(fenetreOuverte<FormListeFree>());
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Documents where NumSoc = -4 and NomDocument = 'OrvListeFree.txt'")).toInt(), 1);

    // The candidate card's value list of the first custom field offers them.
    p->close();
    FormCV* form = ecranCandidats();
    ASSERT_TRUE(form);
    zone_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&zone_));
    input::mouseClick(form->ListeCV()->viewport(), Qt::LeftButton, {}, form->ListeCV()->centreNoeud(QStringLiteral("s%1").arg(cv)));
    QApplication::processEvents();
    FicheCVWidget* fiche = ficheCV();
    ASSERT_TRUE(fiche);
    QLineEdit* free1 = fiche->champ(QStringLiteral("Free1"));
    ASSERT_TRUE(free1);
    input::mouseClick(free1, Qt::LeftButton);
    free1->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(fiche->Picture1()->isVisibleTo(fiche));
    input::mouseClick(fiche->Picture1(), Qt::LeftButton);
    QStringList offerts;
    for (int i = 0; i < fiche->ListeValeurs()->count(); ++i)
        offerts << fiche->ListeValeurs()->item(i)->text();
    EXPECT_EQ(offerts, (QStringList{QStringLiteral("Cadre"), QStringLiteral("Agent de maitrise")}));
}

TEST_P(PortesShell, IncomingCallOnTheModemShowsTheCallerInThePopup)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale) values ('ACME')")));
    const qint64 soc = db.scalar(QStringLiteral("select max(Num) from Societes")).toLongLong();
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Fonction, Telephone) "
                                          "values (?, 'DUPONT', 'Jeanne', 'DRH', '0472123456')"),
                           {soc}));

    // The modem is one end of a pseudo-terminal pair; the line rings on the other.
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    ASSERT_FALSE(socat.isEmpty()) << "socat is needed (scripts/packages.txt)";
    const QString dossier = test::freshFolder(QStringLiteral("pty"));
    const QString device = dossier + QStringLiteral("/modem");
    const QString ligne = dossier + QStringLiteral("/line");
    QProcess paire;
    paire.start(QStringLiteral("timeout"), {QStringLiteral("60"), socat, QStringLiteral("pty,raw,echo=0,link=") + device,
                                            QStringLiteral("pty,raw,echo=0,link=") + ligne});
    ASSERT_TRUE(paire.waitForStarted(3000));
    QElapsedTimer t;
    t.start();
    while (!(QFileInfo::exists(device) && QFileInfo::exists(ligne)) && t.elapsed() < 5000)
        QThread::msleep(10);
    QSerialPort telephone;
    telephone.setPortName(ligne);
    ASSERT_TRUE(telephone.open(QIODevice::ReadWrite));
    state().setSetting(QStringLiteral("PortCOM"), device);
    state().setSetting(QStringLiteral("PresentationNumero"), QStringLiteral("1"));
    state().setSetting(QStringLiteral("MajTel"), QStringLiteral("1"));
    oublierDernierAppel();
    ASSERT_TRUE(openModemPort());

    telephone.write("RING\r\n\r\nNMBR=0472123456\r\n");
    telephone.waitForBytesWritten(500);
    pomper(100);
    LireAppelEntrant();  // the main window's one-second poll

    FormPopupMailWindow* popup = FormPopupMailWindow::instance();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->de()->text(), QStringLiteral("Téléphone : Appel externe"));
    EXPECT_TRUE(popup->contenu()->text().startsWith(QStringLiteral("De DUPONT Jeanne"))) << popup->contenu()->text().toStdString();
    EXPECT_TRUE(popup->contenu()->text().contains(QStringLiteral("Société   : ACME")));
    EXPECT_EQ(db.scalar(QStringLiteral("select Sujet from Messages")).toString(), QStringLiteral("Appel de DUPONT Jeanne"));

    // While the popup is on screen the next report is not shown over it.
    telephone.write("NMBR=0600000000\r\n");
    telephone.waitForBytesWritten(500);
    pomper(100);
    oublierDernierAppel();
    LireAppelEntrant();
    EXPECT_TRUE(popup->contenu()->text().startsWith(QStringLiteral("De DUPONT Jeanne")));

    modem().close();
    telephone.close();
    paire.terminate();
    if (!paire.waitForFinished(2000)) {
        paire.kill();
        paire.waitForFinished(2000);
    }
}

// With ORV_SCREENSHOT_DIR set: the system menu of an administrator over the candidate
// screen, every entry enabled (menu_systeme.png).
TEST_P(PortesShell, ScreenshotOfTheSystemMenu)
{
    const QString sortie = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (sortie.isEmpty() || GetParam() != Engine::SQLite)
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle"))
        .setValue(QStringLiteral("Installation/AccesDistant"), QStringLiteral("/bin/true"));
    candidat(QStringLiteral("DURAND"), QStringLiteral("A traiter"));
    zone_.move(0, 0);
    zone_.resize(1600, 1000);
    ASSERT_TRUE(ecranCandidats());
    MenuSysteme* m = AfficherMenuSysteme();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    m->move(1600 - m->width() - 20, 0);
    for (const menusys::Entree& e : menusys::entrees())
        EXPECT_TRUE(m->texteMenu(e.numero)->isEnabled()) << e.legende.toStdString();
    pomper(300);
    const QPixmap ecran = QGuiApplication::primaryScreen()->grabWindow(0);
    ASSERT_TRUE(ecran.save(QDir(sortie).filePath(QStringLiteral("menu_systeme.png"))));
    delete m;
}

ORV_BOTH_ENGINES(PortesShell);
