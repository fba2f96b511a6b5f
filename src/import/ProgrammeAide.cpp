/*
 * Runs a separate program to its end and hands back what it wrote, or nothing if any step goes
 * wrong. The caller's limits apply while the output is being gathered, and the exit status is
 * judged only once the process has stopped.
 */
#include "import/ProgrammeAide.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace orv::import {

QString cheminProgrammeAide(const QString& nom)
{
    return QDir(platform::programFolder()).filePath(nom);
}

std::optional<QByteArray> lancerProgrammeAide(const QString& programme, const QStringList& arguments,
                                              const QByteArray& entree, int delaiMs, qint64 sortieMax,
                                              int* statut)
{
    // Set before the first return, so that a start that fails also leaves -1.
    if (statut)
        *statut = -1;
    if (!QFile::exists(programme))
        return std::nullopt;
    QProcess p;
    p.setProgram(programme);
    p.setArguments(arguments);
    if (entree.isEmpty())
        p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted(delaiMs))
        return std::nullopt;
    if (!entree.isEmpty()) {
        // Written while the output is awaited below: a helper that stops reading cannot block us.
        p.write(entree);
        p.closeWriteChannel();
    }
    auto arreter = [&p] {
        p.kill();
        p.waitForFinished();
        return std::nullopt;
    };
    QByteArray sortie;
    // Each wait gets the full delay again: with 30000, a helper that writes something every 20
    // seconds may run for minutes.
    while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
        if (!p.waitForReadyRead(delaiMs) && p.state() != QProcess::NotRunning && p.bytesAvailable() == 0)
            return arreter();
        sortie += p.readAllStandardOutput();
        if (sortie.size() > sortieMax)
            return arreter();
    }
    p.waitForFinished(delaiMs);
    sortie += p.readAllStandardOutput();
    // A non-zero code reaches the caller here even though the result is then empty.
    if (statut && p.exitStatus() == QProcess::NormalExit)
        *statut = p.exitCode();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return sortie;
}

}
