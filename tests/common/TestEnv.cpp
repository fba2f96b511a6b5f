/*
 * Hands out paths under one temporary folder, created on first use and shared by the whole
 * process, and reads files and locates fixtures.
 */
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>

namespace orv::test {

namespace {
QTemporaryDir& sandbox()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orvtest-XXXXXX"));
    return dir;
}
}

QString sandboxRoot() { return sandbox().path(); }

QString freshFolder(const QString& hint)
{
    // One atomic count serves all hints: "t" then "db" give t1 and db2, even across threads.
    static std::atomic<int> counter{0};
    const QString path = sandboxRoot() + QLatin1Char('/') + hint + QString::number(++counter);
    QDir().mkpath(path);
    return path;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString dataFile(const QString& relative)
{
    // The macro must expand to a string literal, as it is joined to "/" at compile time.
    return QStringLiteral(ORV_TEST_DATA_DIR "/") + relative;
}

}
