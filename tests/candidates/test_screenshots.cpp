// The candidate edit window and the import assistant as a user sees them, drawn under a
// virtual X server (screenshots.sh); skipped without ORV_SCREENSHOT_DIR.
#include "IntakeTestSupport.h"
#include "WindowInput.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <QTreeWidget>

#include <sys/mount.h>

#include "candidates/intake/ui/ChoixDossierCourrier.h"
#include "candidates/intake/ui/FormAssistImport.h"
#include "candidates/card/ui/FormModifCV.h"
#include "shared/MessageBox.h"
#include "shared/Yield.h"
#include "shared/ui/BoutonOrv.h"

using namespace orv;

namespace {
// Drives real windows on the intake test data and saves the whole screen as PNG files at chosen
// moments. A test shows its window, waits until it is exposed, acts on it by clicks or direct
// calls, lets events run, then calls photo(). The pictures are not compared with anything; the few
// assertions check texts and message boxes. SetUp() must have filled the folder and the size
// suffix before the first picture.
class CandidateScreenshots : public test::IntakeTest {
protected:
    void SetUp() override
    {
        dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
        // The skip comes before the base set-up, so nothing is prepared in vain. GoogleTest still
        // calls TearDown() after it, which must cope with a set-up that did not run.
        if (dossier.isEmpty())
            GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
        IntakeTest::SetUp();
        state().Droits = QStringList(18, QStringLiteral("1")).join(u';');
        const QSize ecran = QGuiApplication::primaryScreen()->size();
        // A screen of 1280 by 800 gives -1280x800.png, so runs at several sizes do not overwrite
        // one another's pictures.
        suffixe = QStringLiteral("-%1x%2.png").arg(ecran.width()).arg(ecran.height());
    }
    void photo(const QString& nom)
    {
        waitProcessingEvents(300);
        // Window 0 means the whole screen, so dialogs on top of the window are in the picture too.
        const QPixmap p = QGuiApplication::primaryScreen()->grabWindow(0);
        ASSERT_TRUE(p.save(QDir(dossier).filePath(nom + suffixe)));
    }
    QString dossier, suffixe;
};
}

TEST_F(CandidateScreenshots, EditWindowWithAPastedCv)
{
    QFile f(test::dataFile(QStringLiteral("cv/11_commercial_brest.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    FormModifCV w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    waitProcessingEvents(300);
    photo(QStringLiteral("modifcv-vide"));
    // The clipboard is filled after the picture of the empty form and before the click on the
    // paste link, which takes its text from there.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(f.readAll()));
    input::mouseClick(w.lienCollage(), Qt::LeftButton);
    waitProcessingEvents(1600);
    EXPECT_EQ(w.champ(QStringLiteral("Nom"))->text(), QStringLiteral("LE GALL"));
    photo(QStringLiteral("modifcv"));
    w.feuille()->verticalScrollBar()->setValue(w.feuille()->verticalScrollBar()->maximum());
    photo(QStringLiteral("modifcv-bas"));
}

TEST_F(CandidateScreenshots, ImportAssistantBeforeAndAfterAPass)
{
    ecrire(QStringLiteral("morvan.txt"), test::texteCV(QStringLiteral("Anne"), QStringLiteral("MORVAN"),
                                                       QStringLiteral("anne.morvan@orange.fr"),
                                                       QStringLiteral("35000 Rennes")));
    // A real message box would wait for a user and hang the run, so a handler answers OK; the
    // former one is put back at the end.
    const MessageHandler avant = setMessageHandler([](const QString&, int) { return int(ReponseOk); });
    FormAssistImport w;
    w.choisirDossier = [&] { return sources; };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    photo(QStringLiteral("assistant"));
    w.choisirSource(SourceDossier);
    w.BoutonOrv2_Click();
    waitProcessingEvents(800);
    photo(QStringLiteral("assistant-apres-passe"));
    setMessageHandler(avant);
}

TEST_F(CandidateScreenshots, ImportAssistantStoppedByAFullDisk)
{
    // The candidates' documents on a small disk filled to its last byte.
    const QString disque = test::freshFolder(QStringLiteral("disque"));
    if (::mount("tmpfs", QFile::encodeName(disque).constData(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no small disk to fill (mounting a tmpfs needs root)";
    state().Chemin = disque;
    for (const char* nom : {"MORVAN", "LE GALL", "DURAND"})
        ecrire(QString::fromLatin1(nom).toLower().remove(u' ') + QStringLiteral(".txt"),
               test::texteCV(QStringLiteral("Anne"), QString::fromLatin1(nom), QStringLiteral("anne@orange.fr"),
                             QStringLiteral("35000 Rennes")));
    {
        QFile plein(disque + QStringLiteral("/remplissage"));
        // Unbuffered, so that write() reports the full disk at once instead of filling a buffer.
        // At 4096 bytes a turn, 256k is used up after 64 writes at the latest. The block closes
        // the file before the import starts.
        ASSERT_TRUE(plein.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        while (plein.write(QByteArray(4096, 'x')) > 0) {
        }
    }
    QStringList boites;
    const MessageHandler avant = setMessageHandler([&](const QString& t, int) {
        boites << t;
        return int(ReponseOk);
    });
    FormAssistImport w;
    w.choisirDossier = [&] { return sources; };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.choisirSource(SourceDossier);
    w.BoutonOrv2_Click();
    waitProcessingEvents(800);
    photo(QStringLiteral("assistant-disque-plein"));
    // Handler and mount are undone before the checks, so a failed one leaves neither behind.
    // MNT_DETACH lets the unmount succeed even while a file there is still open.
    setMessageHandler(avant);
    ::umount2(QFile::encodeName(disque).constData(), MNT_DETACH);
    ASSERT_FALSE(boites.isEmpty());
    EXPECT_TRUE(boites.first().startsWith(QStringLiteral("Disque plein : ") + disque)) << boites.first().toStdString();
}

TEST_F(CandidateScreenshots, MailFolderOptionsAndTheFolderPicker)
{
    const QString racine = test::freshFolder(QStringLiteral("Maildir"));
    // Both ways of nesting mail folders are laid out: real subfolders, and a dotted name at the
    // root. Each gets the cur and new folders of a Maildir.
    for (const char* d : {"INBOX", "INBOX/Candidatures", "INBOX/Candidatures/2026", ".Archives.2025"})
        for (const char* s : {"/cur", "/new"})
            QDir().mkpath(racine + u'/' + QLatin1String(d) + QLatin1String(s));
    state().setSetting(QStringLiteral("RacineMaildir"), racine);
    FormAssistImport w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.choisirSource(SourceOutlook);
    input::mouseClick(w.boutonSuivant()->caption(), Qt::LeftButton);
    photo(QStringLiteral("assistant-courrier"));
    // Queued before the click, because the click does not return while the picker is open: the
    // timer fires in the picker's event loop, finds it among the top-level widgets, takes the
    // picture, and reject() lets the click return.
    QTimer::singleShot(0, [&] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<ChoixDossierCourrier*>(t); d && d->isVisible()) {
                d->arbre()->setCurrentItem(d->arbre()->topLevelItem(0)->child(0));
                photo(QStringLiteral("assistant-courrier-choix"));
                d->reject();
            }
    });
    input::mouseClick(w.boutonAutre(), Qt::LeftButton);
}
