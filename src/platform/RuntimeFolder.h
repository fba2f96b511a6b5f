#pragma once
// A session without a runtime folder of its own (a bare console, a container, a remote shell,
// a display server started by hand): Qt would name one at every start, in English on the
// terminal ("QStandardPaths: XDG_RUNTIME_DIR not set…"), and so would the browser engine's
// process it starts. Such a session is given a private one, <tmp>/orvelle-run-<uid> (mode
// 0700), before the application object, for `orvelle`, the copies it starts and `aidelc`
// alike (header only: the viewer links nothing of ours). A runtime folder the session names
// stands; a folder of that name that is not this user's own is left alone, and Qt says why.
#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

namespace orv::platform {

inline void ensureRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    QByteArray dossier = qEnvironmentVariableIsEmpty("TMPDIR") ? QByteArray("/tmp") : qgetenv("TMPDIR");
    dossier += "/orvelle-run-" + QByteArray::number(::getuid());
    ::mkdir(dossier.constData(), 0700);
    struct stat st {};
    if (::lstat(dossier.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return;
    if ((st.st_mode & 0777) != 0700 && ::chmod(dossier.constData(), 0700) != 0)
        return;
    qputenv("XDG_RUNTIME_DIR", dossier);
}

}
