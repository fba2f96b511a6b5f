#include "platform/DurableCopy.h"

#include <QFile>
#include <QRandomGenerator>

#include <cstdio>

#include <unistd.h>

namespace orv::platform {

DurableCopy::DurableCopy(const QString& source, const QString& destination, const std::function<void()>& betweenBlocks)
    : destination_(destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return;
    // A name of its own beside the destination, so that the rename stays on its file system.
    for (int attempt = 0; attempt < 16 && !file_; ++attempt) {
        temporary_ = destination + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        auto f = std::make_unique<QFile>(temporary_);
        if (f->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            file_ = std::move(f);
    }
    if (!file_)
        return;
    constexpr qint64 kBlock = 65536;
    QByteArray bloc(kBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(bloc.data(), kBlock);
        if (n < 0 || (n > 0 && file_->write(bloc.constData(), n) != n)) {
            drop();
            return;
        }
        if (n == 0)
            break;
        if (betweenBlocks)
            betweenBlocks();
    }
    // What Qt still holds goes to the system now: a full disk says so here, not at the end.
    if (!file_->flush()) {
        drop();
        return;
    }
    const int fd = file_->handle();
    flush_ = std::async(std::launch::async, [fd] { return ::fdatasync(fd); });
    written_ = true;
}

DurableCopy::~DurableCopy()
{
    if (!named_)
        drop();
}

void DurableCopy::drop()
{
    // The flush is waited for before its file is closed under it.
    if (flush_.valid())
        flush_.wait();
    if (file_) {
        file_->close();
        QFile::remove(temporary_);
        file_.reset();
    }
    written_ = false;
}

bool DurableCopy::finish()
{
    if (!written_ || named_)
        return named_;
    const int rc = flush_.get();
    file_->close();
    const bool ok = rc == 0 && file_->error() == QFileDevice::NoError
                    && std::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(destination_).constData()) == 0;
    if (!ok) {
        QFile::remove(temporary_);
        file_.reset();
        written_ = false;
        return false;
    }
    file_.reset();
    named_ = true;
    return true;
}

}
