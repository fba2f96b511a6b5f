// aidelc: the help viewer. No argument, no setting: it shows the manual lying beside it and
// ends when its window is closed.
#include <QApplication>
#include <unistd.h>

#include "AideLC.h"

int main(int argc, char** argv)
{
    // Chromium refuses to start its sandbox as root.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    AideLC fenetre;
    fenetre.charger();
    return app.exec();
}
