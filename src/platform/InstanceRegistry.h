#pragma once
#include <QString>
#include <memory>

class QLockFile;

// Counts the running copies of the program for this user: each copy holds a lock file in
// the private temporary folder ("instances/<pid>.lock") while it runs. A copy that died
// leaves a stale file that the count ignores and removes.
namespace orv::platform {

class InstanceRegistry {
public:
    // Registers the running process under `mode` ("" interactive, "Auto", "Import"...).
    // Returns false when the registry folder cannot be written.
    static bool registerSelf(const QString& mode = QString());
    static void unregisterSelf();

    // Number of live copies, this one included when registered; with a mode, only the
    // copies registered under that mode (exact, case-sensitive).
    static int count();
    static int count(const QString& mode);

    // Folder of the lock files (tests only).
    static QString folder();
};

}
