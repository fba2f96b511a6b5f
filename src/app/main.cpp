#include <QApplication>

#include "app/Composition.h"
#include "platform/RuntimeFolder.h"
#include "platform/ui/HtmlView.h"
#include "shared/ui/WindowLog.h"
#include "shell/CommandModes.h"
#include "shell/ui/Shell.h"

int main(int argc, char** argv)
{
    // "--help" and "--version" answer without a screen.
    if (argc == 2) {
        const orv::FinSansFenetre fin =
            orv::finSansFenetre(QString::fromLocal8Bit(argv[1]), QStringLiteral(ORV_VERSION));
        if (fin.fini && !fin.erreur)
            return orv::ecrireFinSansFenetre(fin);
    }
    orv::platform::ensureRuntimeFolder();
    orv::platform::HtmlView::prepareEngine();
    orv::LocaleFrancaise francais;
    QApplication app(argc, argv);
    orv::platform::HtmlView::applicationCreated();
    francais.applicationCreee();
    QApplication::setOrganizationName(QStringLiteral("Orvelle"));
    QApplication::setApplicationName(QStringLiteral("Orvelle"));
    QApplication::setApplicationVersion(QStringLiteral(ORV_VERSION));
    // Tests that drive this program through the display server read where its windows are.
    orv::installWindowLog();
    orv::brancherModules();
    return orv::executerOrvelle(app);
}
