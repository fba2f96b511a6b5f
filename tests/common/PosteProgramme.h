#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>

// The real program started by a test as a workstation runs it: a data folder, a runtime folder
// and settings of its own, and no display.
namespace orv::test {

inline QProcessEnvironment environnementPoste(const QString& donnees, const QString& run, const QString& config)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("ORVELLE_DATA"), donnees);
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return e;
}

// A file of a workstation's folders (a queued CV), its folder made first.
inline bool ecrireOctets(const QString& chemin, const QByteArray& octets)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size();
}

}
