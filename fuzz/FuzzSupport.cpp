#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QHash>

#include <cstdio>
#include <cstdlib>

namespace orv::fuzz {

namespace {

struct Harness {
    HarnessFn fn = nullptr;
    Application app = Application::Core;
};

QHash<QString, Harness>& harnesses()
{
    static QHash<QString, Harness> all;
    return all;
}

QString& root()
{
    static QString path;
    return path;
}

void removeSandbox()
{
    if (!root().isEmpty())
        QDir(root()).removeRecursively();
}

}

bool registerHarness(const char* name, HarnessFn fn, Application app)
{
    harnesses().insert(QString::fromLatin1(name), Harness{fn, app});
    return true;
}

HarnessFn findHarness(const QString& name) { return harnesses().value(name).fn; }

Application applicationOf(const QString& name) { return harnesses().value(name).app; }

void setUp(Application app)
{
    if (!root().isEmpty())
        return;
    // The folders the program would share with the user's real files all point into one
    // folder of this process, as in the tests.
    QByteArray tmpl = QFile::encodeName(QDir::tempPath() + QStringLiteral("/orvfuzz-XXXXXX"));
    if (!::mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    root() = QFile::decodeName(tmpl);
    std::atexit(removeSandbox);
    for (const char* sub : {"run", "data", "config", "home", "cache", "share", "bin"})
        QDir().mkpath(root() + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(root() + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto set = [](const char* var, const char* sub) {
        qputenv(var, QFile::encodeName(root() + QLatin1Char('/') + QLatin1String(sub)));
    };
    set("XDG_RUNTIME_DIR", "run");
    set("ORVELLE_DATA", "data");
    set("XDG_CONFIG_HOME", "config");
    set("HOME", "home");
    set("XDG_CACHE_HOME", "cache");
    set("XDG_DATA_HOME", "share");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Regular expressions interpreted, not compiled to machine code at each input: the
    // compiled code is not instrumented, and compiling it costs more than the matching.
    qputenv("QT_ENABLE_REGEXP_JIT", "0");
    // Qt's own warnings (a file that is no archive...) would drown the fuzzer's output.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    // Qt gets an argument list of its own: the fuzzer's options are not for it.
    static int qtArgc = 1;
    static char name[] = "orvfuzz";
    static char* qtArgv[] = {name, nullptr};
    // Made once and never deleted: the fuzzer ends the process with exit().
    if (app == Application::Gui)
        new QGuiApplication(qtArgc, qtArgv);
    else
        new QCoreApplication(qtArgc, qtArgv);
}

QString sandboxRoot() { return root(); }

QString utf16(const uint8_t* data, size_t size)
{
    QString out;
    out.reserve(qsizetype(size / 2));
    for (size_t i = 0; i + 1 < size; i += 2)
        out += QChar(char16_t(data[i] | (data[i + 1] << 8)));
    return out;
}

QString writeInput(const uint8_t* data, size_t size, const QString& fileName)
{
    const QString path = root() + QStringLiteral("/run/") + fileName;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::perror("writeInput");
        std::abort();
    }
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

QByteArray Input::piece(uint8_t separator)
{
    const size_t start = pos_;
    while (pos_ < size_ && data_[pos_] != separator)
        ++pos_;
    QByteArray out(reinterpret_cast<const char*>(data_ + start), qsizetype(pos_ - start));
    if (pos_ < size_)
        ++pos_;
    return out;
}

QByteArray Input::rest()
{
    QByteArray out(reinterpret_cast<const char*>(data_ + pos_), qsizetype(size_ - pos_));
    pos_ = size_;
    return out;
}

void fail(const char* what, const QString& detail)
{
    // Control characters written as \xNN: a NUL would end the text printed, and the others
    // hide what differs.
    QString shown;
    shown.reserve(detail.size());
    for (const QChar c : detail) {
        if (c.unicode() < 0x20 && c != u'\n')
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    std::fprintf(stderr, "Property failed: %s\n%s\n", what, shown.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

}

#ifdef ORV_FUZZ_LIBFUZZER
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // One harness per program: the application it asked for.
    const auto& all = orv::fuzz::harnesses();
    orv::fuzz::setUp(all.size() == 1 ? all.cbegin()->app : orv::fuzz::Application::Core);
    return 0;
}
#endif
