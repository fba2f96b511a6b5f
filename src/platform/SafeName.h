#pragma once
#include <QString>

// File names taken from outside (attachment names, names received or typed) reduced to one
// base name that stays inside the folder it is written to.
namespace orv::platform {

// One file name, without folders, without characters that a file system refuses or that
// move out of a folder (NUL and other control characters, ":*?"<>|"); never empty, "." or
// ".."; cut to 240 bytes (UTF-8), under the file system's 255 with room for a temporary
// suffix, keeping its extension.
QString safeFileName(const QString& name);

// Writes `bytes` to `path` under a temporary name beside it, then renames it over `path`:
// a reader, or a program killed half-way, never leaves half a file. (No flush to the disk:
// the base itself does not wait for the disk at each commit either.)
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Writes `bytes` as `folder`/safeFileName(name) through a temporary name and a rename, so
// a reader never sees half a file and an old file stays whole when the write fails.
// Returns the written path, or an empty text (and `*error` set) on failure.
QString writeFileSafely(const QString& folder, const QString& name, const QByteArray& bytes,
                        QString* error = nullptr);

// A path for a new file in `folder`: `name` itself when no file bears it, else the name with
// " (2)", " (3)"… before its extension. Nothing existing is ever chosen, so a second export
// or PDF never replaces the first.
QString unusedFilePath(const QString& folder, const QString& name);

}
