// The main window as a user sees it, drawn under a virtual X server (screenshots.sh).
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include "shared/ProgramState.h"
#include "shared/Yield.h"
#include "shared/Footer.h"
#include "shell/NoticeFile.h"
#include "shell/ui/FormBasDePage.h"
#include "shell/ui/FormTchat.h"
#include "shell/ui/MenuSysteme.h"
#include <QFile>
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include <QLabel>

using namespace orv;

TEST(ShellScreenshots, MainWindow)
{
    const QString out = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    state().reset();
    // Two stand-in screens, to see the icons and the underline of the screen in front.
    for (int icone : {0, 5})
        enregistrerEcran(icone, {[icone](QWidget* zone) {
                             auto* l = zone->findChild<QLabel*>(QStringLiteral("ecran"));
                             if (!l) {
                                 l = new QLabel(zone);
                                 l->setObjectName(QStringLiteral("ecran"));
                                 l->setAlignment(Qt::AlignCenter);
                             }
                             l->setText(legendeIcone(icone));
                             l->setGeometry(zone->rect());
                             l->show();
                         }});
    {
        Principale w;
        w.demarrer();
        waitProcessingEvents(2500);
        ASSERT_TRUE(w.isVisible());
        EXPECT_TRUE(w.basDePage()->log()->text().contains(QStringLiteral("bonjour.")));
        AfficherInfo(QStringLiteral("Mode optimisé"));
        waitProcessingEvents(300);
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        ASSERT_TRUE(shot.save(QDir(out).filePath(QStringLiteral("principale.png"))));
        state().Terminer = true;
    }
    state().reset();
}

// The chat window and the system menu, alone on the screen.
TEST(ShellScreenshots, ChatAndSystemMenu)
{
    const QString out = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    state().reset();
    state().Chemin = QDir::tempPath() + QStringLiteral("/orv-shot-tchat");
    QDir().mkpath(state().Chemin);
    QFile::remove(fichierNotices(state().Chemin));
    state().Utilisateur = QStringLiteral("Anne Blanc");
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    state().setSetting(QStringLiteral("ModeRapide"), QStringLiteral("1"));
    state().setField(QStringLiteral("Principale.ListeUtilisateurs"),
                     QStringList{QStringLiteral("Anne Blanc"), QStringLiteral("Bruno Cadet"), QStringLiteral("Claire Durand")});
    ajouterNotice(fichierNotices(state().Chemin), QStringLiteral("09:12 BC : Bonjour à tous"));
    ajouterNotice(fichierNotices(state().Chemin), QStringLiteral("09:14 CD : Anne Blanc > Le rendez-vous de 14h est confirmé"));
    enregistrerFenetre(QStringLiteral("FormReporting"), [] {});
    FormTchat* t = FormTchat::amenerDevant();
    t->move(40, 40);
    MenuSysteme* m = AfficherMenuSysteme();
    m->move(t->x() + t->width() + 40, 40);
    waitProcessingEvents(1200);
    ASSERT_TRUE(t->grab().save(QDir(out).filePath(QStringLiteral("tchat.png"))));
    ASSERT_TRUE(m->grab().save(QDir(out).filePath(QStringLiteral("menusysteme.png"))));
    delete m;
    delete t;
    enregistrerFenetre(QStringLiteral("FormReporting"), {});
    state().reset();
}
