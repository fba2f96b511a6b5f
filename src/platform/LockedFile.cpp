/*
 * Wraps a file descriptor and its exclusive flock, taken together in the constructor and given up
 * together in close(). A failure in the constructor leaves fd_ at -1, which the other methods test
 * before touching the file.
 */
#include "platform/LockedFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::platform {

LockedFile::LockedFile(const QString& path, bool create)
{
    const QByteArray p = QFile::encodeName(path);
    fd_ = ::open(p.constData(), O_RDWR | O_APPEND | O_CLOEXEC | (create ? O_CREAT : 0), 0664);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    int r;
    // Waits until the other holders let go; a signal that interrupts the wait only starts it
    // again.
    do {
        r = ::flock(fd_, LOCK_EX);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        error_ = errno;
        ::close(fd_);
        fd_ = -1;
    }
}

LockedFile::~LockedFile() { close(); }

bool LockedFile::close()
{
    if (fd_ < 0)
        return false;
    ::flock(fd_, LOCK_UN);
    // A network file system may report a failed write only when the file is closed.
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return closed;
}

qint64 LockedFile::size() const
{
    struct stat st {};
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? qint64(st.st_size) : -1;
}

// The file is open with O_APPEND, so the next write starts at the new end, offset 0.
bool LockedFile::truncate() { return fd_ >= 0 && ::ftruncate(fd_, 0) == 0; }

bool LockedFile::write(QByteArrayView bytes)
{
    if (fd_ < 0)
        return false;
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write() may take only part of the bytes; the loop goes on with the rest.
        data += n;
        left -= n;
    }
    return true;
}

bool appendLocked(const QString& path, QByteArrayView bytes)
{
    LockedFile f(path, true);
    const bool written = f.ok() && f.write(bytes);
    // close() comes first so that it runs even when the write failed.
    return f.close() && written;
}

}
