#pragma once
// How this program's browser engine starts, shared by `orvelle` and the help viewer `aidelc`
// (header only: the viewer links nothing of ours). Called before the application object, since
// the engine reads its flags once, when it starts with the first view.
//
// As root (a container, a test machine) Chromium refuses to start its sandbox: such a run goes
// without it; an ordinary user keeps it. The engine's start-up report, its notice that the
// sandbox is off and Chromium's own error lines are for the engine's developers, not for the
// person at the terminal: they are quieted here. A user's own QT_LOGGING_RULES, or Chromium
// flags that set its logging, still win.
#include <QByteArray>
#include <QLoggingCategory>
#include <QtGlobal>
#include <unistd.h>

namespace orv::platform {

inline void prepareWebEngineStart()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // The flag rather than QTWEBENGINE_DISABLE_SANDBOX: the engine announces the latter on the
    // terminal at every start.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") && !flags.contains("--no-sandbox"))
        flags += " --no-sandbox";
    if (!flags.contains("--log-level") && !flags.contains("-logging"))
        flags += " --disable-logging --log-level=3";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\nqt.webenginecontext.debug=false"));
}

}
