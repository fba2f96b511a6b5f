#include "platform/Launcher.h"

#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace orv::platform {

QString programPath(const QString& program)
{
    if (QFileInfo(program).isAbsolute())
        return program;
    return programFolder() + QLatin1Char('/') + program;
}

LaunchResult startProgram(const QString& program, const QStringList& arguments,
                          const QString& workingFolder)
{
    LaunchResult r;
    const QString path = programPath(program);
    if (!QFileInfo(path).isExecutable()) {
        r.error = QStringLiteral("Programme introuvable : ") + path;
        return r;
    }
    QProcess p;
    p.setProgram(path);
    p.setArguments(arguments);
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.setStandardInputFile(QProcess::nullDevice());
    r.started = p.startDetached(&r.pid);
    if (!r.started)
        r.error = p.errorString();
    return r;
}

LaunchResult startSelf(const QStringList& arguments)
{
    return startProgram(QCoreApplication::applicationFilePath(), arguments);
}

bool openPath(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool openUrl(const QString& url)
{
    return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

}
