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
