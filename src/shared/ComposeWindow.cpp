#include "shared/ComposeWindow.h"

#include "platform/Paths.h"

#include <QDir>

namespace orv {

ComposeWindow& composeWindow()
{
    static ComposeWindow c;
    return c;
}

QString dossierPjMail()
{
    const QString d = platform::privateTempFolder() + QStringLiteral("/PjMail");
    QDir().mkpath(d);
    return d;
}

}
