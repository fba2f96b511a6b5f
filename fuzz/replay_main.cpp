// Replays inputs through one harness without libFuzzer: the crash inputs kept in
// fuzz/regressions/<name>/ and the corpus of fuzz/corpus/<name>/, in every build.
//     fuzz_replay <harness> <file or folder>...
// A missing folder holds no input. Exits non-zero when a harness name is unknown; a
// failing input aborts the program, and the name of the input is printed before it runs.
#include "FuzzSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_replay <harness> <file or folder>...\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const auto harness = orv::fuzz::findHarness(name);
    if (!harness) {
        std::fprintf(stderr, "fuzz_replay: no harness named %s\n", argv[1]);
        return 2;
    }
    orv::fuzz::setUp(orv::fuzz::applicationOf(name));
    QStringList files;
    for (int i = 2; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(arg).isDir()) {
            QStringList inside;
            QDirIterator it(arg, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                inside << it.next();
            inside.sort();
            files += inside;
        } else if (QFileInfo::exists(arg)) {
            files << arg;
        }
    }
    int replayed = 0;
    for (const QString& path : files) {
        if (QFileInfo(path).fileName().startsWith(u'.'))
            continue; // .gitkeep
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "fuzz_replay: cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray bytes = f.readAll();
        std::fprintf(stderr, "%s\n", qPrintable(path));
        harness(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        ++replayed;
    }
    std::printf("%s: %d inputs replayed\n", argv[1], replayed);
    return 0;
}
