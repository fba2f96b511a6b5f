// Shared main() of the test programs: a Qt application object, and a sandbox folder that
// stands in for the private temporary folder, the data folder and the configuration folder.
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

#ifdef ORV_TEST_WIDGETS
#include <QApplication>
using TestApp = QApplication;
#else
#include <QGuiApplication>
using TestApp = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    const QString root = orv::test::sandboxRoot();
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
