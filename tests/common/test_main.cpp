// Shared main() of the test programs: a Qt application object, and a sandbox folder that
// stands in for the private temporary folder, the data folder and the configuration folder.
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#ifdef ORV_TEST_WIDGETS
#include <QApplication>
using TestApp = QApplication;
#else
#include <QGuiApplication>
using TestApp = QGuiApplication;
#endif

namespace {

// The screen of the tests: a desktop's 1600x1000 unless ORV_ECRAN asks for another size; a
// test whose name holds "1366" gets a 1366x768 screen, a laptop's. The offscreen platform's
// own 800x600 is smaller than most windows: they would open cut down to a scrolled part, and
// clicks that come through the window system would land on the scroll area. With
// ORV_ECRAN_REEL=1 the display of the session stays (to watch a journey under xvfb-run).
void choisirEcran(const QString& root)
{
    if (qEnvironmentVariableIntValue("ORV_ECRAN_REEL") == 1 && qEnvironmentVariableIsSet("DISPLAY"))
        return;
    QString taille = qEnvironmentVariable("ORV_ECRAN");
    if (taille.isEmpty())
        taille = QStringLiteral("1600x1000");
    if (QString::fromStdString(::testing::GTEST_FLAG(filter)).contains(QLatin1String("1366")))
        taille = QStringLiteral("1366x768");
    const QStringList wh = taille.split(QLatin1Char('x'));
    if (wh.size() != 2) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return;
    }
    const QString cfg = root + QStringLiteral("/ecran.json");
    QFile f(cfg);
    if (f.open(QIODevice::WriteOnly))
        f.write(QStringLiteral(R"({"screens":[{"name":"ecran","x":0,"y":0,"width":%1,"height":%2,)"
                               R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                    .arg(wh[0].toInt())
                    .arg(wh[1].toInt())
                    .toUtf8());
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + cfg).toLocal8Bit());
}

}

int main(int argc, char** argv)
{
    // The program's own timer starts hidden "Auto" copies of the running executable: here that
    // is the test program, which has nothing to do for them.
    if (argc == 2 && qstrcmp(argv[1], "Auto") == 0)
        return 0;
    ::testing::InitGoogleTest(&argc, argv);
    const QString root = orv::test::sandboxRoot();
    choisirEcran(root);
    for (const char* sub : {"run", "data", "config", "home"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/run")).toLocal8Bit());
    qputenv("ORVELLE_DATA", (root + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toLocal8Bit());
    qputenv("HOME", (root + QStringLiteral("/home")).toLocal8Bit());
    // The desktop's opener answers as on a machine where nothing opens the file: a test never
    // starts the real desktop's programs. A test that needs another answer puts its own first.
    {
        const QString bin = root + QStringLiteral("/bin");
        QDir().mkpath(bin);
        QFile stub(bin + QStringLiteral("/xdg-open"));
        if (stub.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            stub.write("#!/bin/sh\nexit 3\n");
            stub.close();
            stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", (bin + QLatin1Char(':') + qEnvironmentVariable("PATH")).toLocal8Bit());
    }
#ifdef ORV_TEST_WIDGETS
    // As the program's main() does for its browser views: set before the application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    TestApp app(argc, argv);
    return RUN_ALL_TESTS();
}
