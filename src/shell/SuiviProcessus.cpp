/*
 * Appends timestamped progress lines to a text file.
 */
#include "shell/SuiviProcessus.h"

#include <QDir>

#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Helpers.h"

namespace orv {

QString fichierSuiviProcessus()
{
    return QDir(platform::privateTempFolder()).filePath(QStringLiteral("SuiviProcessLC.txt"));
}

void AjouterSuiviProcessus(const QString& etape)
{
    // One clock reading serves both parts, so date and time agree even at midnight.
    const QDateTime now = Clock::now();
    // The step text must bring its own separator.
    EcrireFichier(fichierSuiviProcessus(),
                  shortDateText(now.date()) + QLatin1Char(' ') + longTimeText(now.time()) + etape, 1);
}

}
