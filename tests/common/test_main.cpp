// Shared main() of the test programs: a Qt application object, and a sandbox folder that
// stands in for the private temporary folder, the data folder and the configuration folder.
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifdef ORV_TEST_WIDGETS
#include <QApplication>
using TestApp = QApplication;
#else
#include <QGuiApplication>
using TestApp = QGuiApplication;
#endif

namespace {

// gtest's filter syntax: positive patterns, then after a '-' the negative ones, each list
// separated by ':', with '*' and '?' as wildcards.
bool correspondMotif(const char* motif, const char* nom)
{
    switch (*motif) {
    case '\0':
    case ':':
        return *nom == '\0';
    case '?':
        return *nom != '\0' && correspondMotif(motif + 1, nom + 1);
    case '*':
        return (*nom != '\0' && correspondMotif(motif, nom + 1)) || correspondMotif(motif + 1, nom);
    default:
        return *motif == *nom && correspondMotif(motif + 1, nom + 1);
    }
}

bool correspondListe(const std::string& motifs, const std::string& nom)
{
    for (size_t debut = 0;;) {
        if (correspondMotif(motifs.c_str() + debut, nom.c_str()))
            return true;
        const size_t fin = motifs.find(':', debut);
        if (fin == std::string::npos)
            return false;
        debut = fin + 1;
    }
}

bool retenuParLeFiltre(const std::string& filtre, const std::string& nom)
{
    const size_t moins = filtre.find('-');
    const std::string positifs = moins == 0 || filtre.empty() ? std::string(1, '*') : filtre.substr(0, moins);
    return correspondListe(positifs, nom) && (moins == std::string::npos || !correspondListe(filtre.substr(moins + 1), nom));
}

// The tests the filter picks whose names hold "1366" (a laptop's screen) and the others.
struct Selection {
    std::vector<std::string> portable;
    int autres = 0;
};

Selection selection()
{
    Selection s;
    const std::string filtre = ::testing::GTEST_FLAG(filter);
    const ::testing::UnitTest& u = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < u.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *u.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const std::string nom = std::string(suite.name()) + "." + suite.GetTestInfo(j)->name();
            if (!retenuParLeFiltre(filtre, nom))
                continue;
            if (nom.find("1366") != std::string::npos)
                s.portable.push_back(nom);
            else
                ++s.autres;
        }
    }
    return s;
}

// The offscreen platform keeps the screen it started with for the life of the process. A run
// that picks tests of both screens (the program run whole) runs the laptop's tests in a second
// copy of the program, started with the same arguments and only those tests, after its own.
int lancerCopiePortable(int argc, char** argv, const std::vector<std::string>& tests)
{
    std::string filtre = "--gtest_filter=";
    for (size_t i = 0; i < tests.size(); ++i)
        filtre += (i ? ":" : "") + tests[i];
    std::vector<std::string> arguments{argv[0]};
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_filter=", 15) != 0)
            arguments.push_back(argv[i]);
    arguments.push_back(filtre);
    std::vector<char*> av;
    for (std::string& a : arguments)
        av.push_back(a.data());
    av.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        execv("/proc/self/exe", av.data());
        _exit(127);
    }
    int statut = 0;
    if (pid < 0 || waitpid(pid, &statut, 0) < 0)
        return 1;
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : 1;
}

// The screen of the tests: a desktop's 1600x1000 unless ORV_ECRAN asks for another size; a
// run of tests whose names all hold "1366" gets a 1366x768 screen, a laptop's. The offscreen
// platform's own 800x600 is smaller than most windows: they would open cut down to a scrolled
// part, and clicks that come through the window system would land on the scroll area. With
// ORV_ECRAN_REEL=1 the display of the session stays (to watch a journey under xvfb-run).
void choisirEcran(const QString& root, bool portable)
{
    if (qEnvironmentVariableIntValue("ORV_ECRAN_REEL") == 1 && qEnvironmentVariableIsSet("DISPLAY"))
        return;
    QString taille = qEnvironmentVariable("ORV_ECRAN");
    if (taille.isEmpty())
        taille = QStringLiteral("1600x1000");
    if (portable)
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
    const std::vector<char*> arguments(argv, argv + argc);
    ::testing::InitGoogleTest(&argc, argv);
    const Selection choisis = selection();
    const bool ecranReel = qEnvironmentVariableIntValue("ORV_ECRAN_REEL") == 1 && qEnvironmentVariableIsSet("DISPLAY");
    const bool deuxEcrans = !ecranReel && !::testing::GTEST_FLAG(list_tests) && !choisis.portable.empty() && choisis.autres > 0;
    if (deuxEcrans) {
        const std::string filtre = ::testing::GTEST_FLAG(filter);
        ::testing::GTEST_FLAG(filter) = filtre + (filtre.find('-') == std::string::npos ? "-" : ":") + "*1366*";
    }
    const QString root = orv::test::sandboxRoot();
    choisirEcran(root, !choisis.portable.empty() && choisis.autres == 0);
    for (const char* sub : {"run", "data", "config", "home"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    // Qt wants the runtime folder private to its user, and says so at every start otherwise.
    QFile::setPermissions(root + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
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
    int statut = 0;
    {
        TestApp app(argc, argv);
        statut = RUN_ALL_TESTS();
    }
    if (deuxEcrans) {
        const int portable = lancerCopiePortable(int(arguments.size()), const_cast<char**>(arguments.data()), choisis.portable);
        statut = statut ? statut : portable;
    }
    return statut;
}
