/*
 * Tracks the running copies through files named by process id: a lock held while the copy runs,
 * and beside it a ".mode" file with its mode. The static Self keeps this process's lock between
 * registering and unregistering. Counting reads the folder, and clears out entries of dead
 * processes on the way.
 */
#include "platform/InstanceRegistry.h"

#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <csignal>
#include <sys/types.h>

namespace orv::platform {

namespace {
struct Self {
    std::unique_ptr<QLockFile> lock;
    QString modeFile;
};
Self& self()
{
    static Self s;
    return s;
}

bool processAlive(qint64 pid)
{
    // Signal 0 delivers nothing and only tests that the process exists. EPERM means it exists but
    // may not be signalled, so it is alive.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}
}

QString InstanceRegistry::folder()
{
    const QString path = privateTempFolder() + QStringLiteral("/instances");
    QDir().mkpath(path);
    return path;
}

bool InstanceRegistry::registerSelf(const QString& mode)
{
    // Gives up an earlier registration first, since its lock on the same file would make tryLock()
    // fail. If a later step fails, the process is left unregistered.
    unregisterSelf();
    const QString base = folder() + QLatin1Char('/') + QString::number(QCoreApplication::applicationPid());
    auto lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // With 0, age alone never makes a lock stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    QFile modeFile(base + QStringLiteral(".mode"));
    if (!modeFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    modeFile.write(mode.toUtf8());
    modeFile.close();
    // Kept only once the mode file is written; on the return above, the lock's destructor releases
    // it.
    self().lock = std::move(lock);
    self().modeFile = modeFile.fileName();
    return true;
}

void InstanceRegistry::unregisterSelf()
{
    if (self().lock) {
        self().lock->unlock();
        self().lock.reset();
        QFile::remove(self().modeFile);
        self().modeFile.clear();
    }
}

namespace {
int countCopies(const QString* mode)
{
    const QDir dir(InstanceRegistry::folder());
    int n = 0;
    for (const QString& name : dir.entryList({QStringLiteral("*.lock")}, QDir::Files)) {
        const QString path = dir.filePath(name);
        QLockFile probe(path);
        qint64 pid = 0;
        QString host, app;
        if (!probe.getLockInfo(&pid, &host, &app) || !processAlive(pid)) {
            probe.removeStaleLockFile();
            QFile::remove(path);
            QFile::remove(dir.filePath(name.chopped(5) + QStringLiteral(".mode")));
            continue;
        }
        // A null mode counts every live copy, while an empty one matches only an empty mode file.
        if (mode) {
            QFile modeFile(dir.filePath(name.chopped(5) + QStringLiteral(".mode")));
            if (!modeFile.open(QIODevice::ReadOnly) || QString::fromUtf8(modeFile.readAll()) != *mode)
                continue;
        }
        ++n;
    }
    return n;
}

}

int InstanceRegistry::count() { return countCopies(nullptr); }
int InstanceRegistry::count(const QString& mode) { return countCopies(&mode); }

}
