// The background run of the program ("orvelle Auto"): the program's own composition started
// with that argument, on the clock the test gives, in place of the copy the main window starts
// now and then. It shares the data folder, the base and the person with the test's program
// through the environment it inherits, as the real copy does.
//   programme_auto <date and time, ISO form>
#include <QApplication>
#include <QDateTime>
#include <cstdio>

#include "app/Composition.h"
#include "platform/ui/HtmlView.h"
#include "shared/Clock.h"
#include "shell/ui/Shell.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("programme_auto <yyyy-MM-ddTHH:mm:ss>\n", stderr);
        return 2;
    }
    const QDateTime horloge = QDateTime::fromString(QString::fromLatin1(argv[1]), Qt::ISODate);
    if (!horloge.isValid()) {
        std::fputs("programme_auto: date illisible\n", stderr);
        return 2;
    }
    char mode[] = "Auto";
    char* arguments[] = {argv[0], mode, nullptr};
    int n = 2;
    orv::platform::HtmlView::prepareEngine();
    orv::LocaleFrancaise francais;
    QApplication app(n, arguments);
    orv::platform::HtmlView::applicationCreated();
    francais.applicationCreee();
    QApplication::setOrganizationName(QStringLiteral("Orvelle"));
    QApplication::setApplicationName(QStringLiteral("Orvelle"));
    orv::Clock::setFixed(horloge);
    orv::brancherModules();
    return orv::executerOrvelle(app);
}
