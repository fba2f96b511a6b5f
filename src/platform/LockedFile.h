#pragma once
#include <QByteArrayView>
#include <QString>

// Files that several copies of the program, on this workstation or on others sharing the
// data folder, append to at once (notices, journals, logs). Each change is made under an
// exclusive lock on the file, so one entry is never cut into or mixed with another.
namespace orv::platform {

// An open descriptor (opened for appending) holding an exclusive flock for its lifetime.
class LockedFile {
public:
    // `create`: a missing file is created (mode 0664 before the umask); else it must exist.
    LockedFile(const QString& path, bool create);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    // The errno of the failed open or lock (0 when ok).
    int error() const { return error_; }
    qint64 size() const;
    bool truncate();
    // Writes every byte at the end of the file.
    bool write(QByteArrayView bytes);
    // Unlocks and closes; false when the file was not open or the close failed.
    bool close();

private:
    int fd_ = -1;
    int error_ = 0;
};

// Appends the bytes as one write under the file's lock, creating a missing file (not its
// folder). Returns false when the file cannot be opened, locked or written.
bool appendLocked(const QString& path, QByteArrayView bytes);

}
