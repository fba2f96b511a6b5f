/*
 * Starts programs detached from this one and hands files and addresses to the desktop. Program
 * names are made absolute against the program folder, never looked up on the PATH; only xdg-open
 * is. openWrittenFile() first consults a replaceable opener kept in a function-local static, and
 * otherwise runs xdg-open and watches how it ends.
 */
#include "platform/Launcher.h"

#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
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
    // The detached program must not read from this one's standard input.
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
    // Made absolute first, as a relative path would not give a complete file URL.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool openUrl(const QString& url)
{
    // In strict mode a malformed address gives an invalid QUrl instead of being repaired.
    return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

namespace {
DesktopFileOpener& desktopFileOpener()
{
    static DesktopFileOpener o;
    return o;
}
}

DesktopFileOpener setDesktopFileOpener(DesktopFileOpener opener)
{
    DesktopFileOpener previous = std::move(desktopFileOpener());
    desktopFileOpener() = std::move(opener);
    return previous;
}

void openWrittenFile(const QString& path, const std::function<void()>& failed)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    // Captures the callback by value, because it runs after openWrittenFile() has returned and the
    // caller's object may be gone.
    auto echec = [failed] {
        if (failed)
            failed();
    };
    if (desktopFileOpener()) {
        if (!desktopFileOpener()(file))
            QTimer::singleShot(0, qApp, echec);
        return;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty() || !QFileInfo(file).isFile()) {
        QTimer::singleShot(0, qApp, echec);
        return;
    }
    // Without a parent: a viewer that xdg-open runs in the foreground outlives this program
    // rather than being stopped with it.
    auto* p = new QProcess;
    p->setProgram(opener);
    p->setArguments({file});
    p->setStandardInputFile(QProcess::nullDevice());
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(p, &QProcess::finished, p, [p, echec](int code, QProcess::ExitStatus status) {
        p->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            echec();
    });
    // QProcess does not emit finished when the start fails, so that case is handled here. Other
    // errors return at once: a crash is followed by finished with CrashExit, and handling it here
    // too would report the failure twice.
    QObject::connect(p, &QProcess::errorOccurred, p, [p, echec](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        p->deleteLater();
        echec();
    });
    // Started only after both connections are made, so that an early failure is not missed.
    p->start();
}

}
