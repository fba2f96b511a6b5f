#include "documents/ExtracteurResident.h"
#include "pdftexter/Service.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>

#include <memory>

namespace orv {

namespace {

// The extractor's first line when it serves (the extractor's own constant: only the header
// is shared, the program is not linked).
const QByteArray kGreeting(pdftexter::ServiceGreeting.data(), qsizetype(pdftexter::ServiceGreeting.size()));

class Resident {
public:
    IssueExtraction run(const QString& extractor, const QStringList& arguments, const QString& folder, int timeoutMs,
                        const std::function<void(qint64)>& pendant)
    {
        const QFileInfo info(extractor);
        const QString key = extractor + u'|' + QString::number(info.size()) + u'|'
                            + QString::number(info.lastModified().toMSecsSinceEpoch());
        // The wait lets events run; one of them may read another PDF meanwhile, on its own.
        if (busy_ || refused_.contains(key))
            return IssueExtraction::NonServie;
        busy_ = true;
        const auto done = qScopeGuard([this] { busy_ = false; });

        QElapsedTimer timer;
        timer.start();
        // A process that was already running may have ended on its own (a minute without work)
        // just as the request went: that one document is asked again of a fresh process.
        for (int attempt = 0; attempt < 2; ++attempt) {
            bool fresh = false;
            if (!process_ || process_->state() != QProcess::Running || key_ != key) {
                stop();
                if (!start(extractor, folder))
                    return IssueExtraction::Echouee;
                fresh = true;
                key_ = key;
                switch (waitForLine(timer, timeoutMs, pendant)) {
                case Line::Read:
                    if (line_ == kGreeting)
                        break;
                    [[fallthrough]];
                case Line::Ended:
                    stop();
                    refused_.insert(key);
                    return IssueExtraction::NonServie;
                case Line::Late:
                    stop();
                    refused_.insert(key);
                    return IssueExtraction::Expiree;
                }
            }
            process_->write(request(folder, arguments));
            switch (waitForLine(timer, timeoutMs, pendant)) {
            case Line::Read:
                return IssueExtraction::Terminee;
            case Line::Late:
                stop();
                return IssueExtraction::Expiree;
            case Line::Ended:
                stop();
                if (fresh)
                    return IssueExtraction::Echouee;
            }
        }
        return IssueExtraction::Echouee;
    }

    qint64 pid() const { return process_ && process_->state() == QProcess::Running ? process_->processId() : 0; }

private:
    enum class Line { Read, Ended, Late };

    // Started in the document's folder: a program in the extractor's place that ignores the
    // greeting and writes its output where it stands writes it there, not in ours.
    bool start(const QString& extractor, const QString& folder)
    {
        process_ = std::make_unique<QProcess>();
        process_->setProgram(extractor);
        process_->setArguments({QStringLiteral("--service")});
        process_->setWorkingDirectory(folder);
        process_->setStandardErrorFile(QProcess::nullDevice());
        process_->start();
        return process_->waitForStarted(10000);
    }

    void stop()
    {
        if (!process_)
            return;
        if (process_->state() != QProcess::NotRunning) {
            process_->kill();
            process_->waitForFinished(5000);
        }
        process_.reset();
    }

    // The fields UTF-8, each ended by a NUL byte, and an empty field at the end.
    static QByteArray request(const QString& folder, const QStringList& arguments)
    {
        QByteArray out;
        for (const QString& field : QStringList{folder} + arguments) {
            out += field.toUtf8().replace('\0', QByteArray());
            out += '\0';
        }
        out += '\0';
        return out;
    }

    Line waitForLine(const QElapsedTimer& timer, int timeoutMs, const std::function<void(qint64)>& pendant)
    {
        for (;;) {
            if (process_->canReadLine()) {
                line_ = process_->readLine();
                return Line::Read;
            }
            if (process_->state() == QProcess::NotRunning)
                return Line::Ended;
            if (timer.elapsed() >= timeoutMs)
                return Line::Late;
            process_->waitForReadyRead(50);
            if (pendant)
                pendant(timer.elapsed());
        }
    }

    std::unique_ptr<QProcess> process_;
    QString key_;
    QByteArray line_;
    QSet<QString> refused_;
    bool busy_ = false;
};

// One per thread (a process belongs to the thread that made it), never destroyed: at the
// program's end its input closes and it ends by itself.
Resident& resident()
{
    thread_local Resident* r = new Resident;
    return *r;
}

}

IssueExtraction extraireParLeService(const QString& extractor, const QStringList& arguments, const QString& folder,
                                     int timeoutMs, const std::function<void(qint64)>& pendant)
{
    return resident().run(extractor, arguments, folder, timeoutMs, pendant);
}

qint64 pidExtracteurResident()
{
    return resident().pid();
}

}
