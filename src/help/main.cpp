// aidelc: the help viewer. No argument, no setting: it shows the manual lying beside it and
// ends when its window is closed.
#include <QApplication>

#include "AideLC.h"
#include "platform/RuntimeFolder.h"
#include "platform/ui/WebEngineStart.h"

int main(int argc, char** argv)
{
    orv::platform::ensureRuntimeFolder();
    orv::platform::prepareWebEngineStart();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    AideLC fenetre;
    fenetre.charger();
    return app.exec();
}
