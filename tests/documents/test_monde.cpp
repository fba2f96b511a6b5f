// Documents that no office suite here made (tests/data/monde/: TeX, texinfo, groff, pandoc, a
// browser's print, files written by hand, and whatever else joins that tree), scored
// against a reference reader: the share of the reference's words found in our reader's text.
// Words are compared in the word index's form (capitals, no accents), so the figure
// measures where words begin and end, not how their letters are written.
#include "DocTestSupport.h"
#include "TestEnv.h"

#include "documents/LectureFic.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "shared/PrincipaleFields.h"
#include "shared/TextForms.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

using namespace orv;
using namespace orv::test;

namespace {

// Every format the document reader takes.
bool readFormat(const QString& path)
{
    static const QStringList suffixes{"pdf", "docx", "doc", "rtf", "odt", "sxw", "txt"};
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

QStringList documentsOfTheWorld()
{
    QStringList files;
    QDirIterator it(dataFile(QStringLiteral("monde")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The sources a document is made from are not documents to read.
        if (readFormat(path) && !path.contains(QStringLiteral("/sources/")))
            files.append(path);
    }
    files.sort();
    return files;
}

QString readUtf8(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return platform::decodeUtf8OrCp1252(f.readAll());
}

// The reference text: the one kept beside the document ("<file>.ref"), else the reference
// reader's, made once per content and kept in the build's test cache.
QString referenceText(const QString& path)
{
    if (QFile::exists(path + QStringLiteral(".ref")))
        return readUtf8(path + QStringLiteral(".ref"));
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"txt")
        return readUtf8(path);

    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QString cache = QStringLiteral(ORV_BIN_DIR "/../test-cache/monde");
    QDir().mkpath(cache);
    const QString cached = cache + u'/'
                           + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex())
                           + u'.' + suffix + QStringLiteral(".ref");
    QLockFile lock(cached + QStringLiteral(".lock"));
    lock.setStaleLockTime(10 * 60 * 1000);
    if (!lock.lock())
        return QString();
    if (QFile::exists(cached))
        return readUtf8(cached);

    QTemporaryDir work;
    QProcess p;
    if (suffix == u"pdf") {
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, cached});
        p.waitForFinished(60000);
    } else {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            return QString();
        p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile")),
                          QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                          QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), work.path(), path});
        p.waitForFinished(180000);
        QFile::rename(work.filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".txt")), cached);
    }
    return readUtf8(cached);
}

// The words of a text in the word index's form. Letters alone are left out: whether a
// letter stands alone is how the two readers part words, the thing being measured.
QHash<QString, int> wordsOf(const QString& text)
{
    QHash<QString, int> words;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\r\n\f]+")))) {
        for (const QString& word : NormaliserMajuscules(line).split(u' ', Qt::SkipEmptyParts))
            if (word.size() > 1)
                ++words[word];
    }
    return words;
}

struct Share {
    double share = 0;
    int referenceWords = 0;
    QStringList missing;  // a few, for the failure's message
};

Share shareOfReference(const QString& reference, const QString& ours)
{
    const QHash<QString, int> ref = wordsOf(reference);
    const QHash<QString, int> got = wordsOf(ours);
    Share s;
    int found = 0;
    for (auto it = ref.cbegin(); it != ref.cend(); ++it) {
        s.referenceWords += it.value();
        const int here = std::min(it.value(), got.value(it.key()));
        found += here;
        if (here < it.value() && s.missing.size() < 15)
            s.missing.append(it.key());
    }
    s.share = s.referenceWords ? double(found) / s.referenceWords : 1.0;
    return s;
}

class MondeDocuments : public DocTest {
protected:
    void SetUp() override { platform::setProgramFolder(QStringLiteral(ORV_BIN_DIR)); }
    void TearDown() override { platform::setProgramFolder(QString()); }
};

}

TEST_F(MondeDocuments, EveryDocumentGivesAtLeast98PercentOfTheReferenceReadersWords)
{
    const QStringList files = documentsOfTheWorld();
    ASSERT_GE(files.size(), 14) << "tests/data/monde holds fewer documents than it did";
    for (const QString& path : files) {
        const QString name = QDir(dataFile(QStringLiteral("monde"))).relativeFilePath(path);
        SCOPED_TRACE(name.toStdString());
        const QString reference = referenceText(path);
        // What the reference reader cannot read or finds too short is no document for ours.
        if (reference.trimmed().size() < 100) {
            std::printf("%-40s no reference text\n", qPrintable(name));
            continue;
        }
        // A PDF goes through both layouts of the extractor that the reader asks for.
        const bool pdf = path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
        for (const int mode : pdf ? QList<int>{0, 1} : QList<int>{0}) {
            state().setField(fields::Principale::ModePDFCourant, mode);
            const QString text = lectureFic(path);
            // ORV_MONDE_TEXTES=<folder> keeps each text read there, to see what a figure counts.
            if (const QString keep = qEnvironmentVariable("ORV_MONDE_TEXTES"); !keep.isEmpty()) {
                QDir().mkpath(keep);
                QFile out(keep + u'/' + QString(name).replace(u'/', u'_') + (pdf ? u'.' + QString::number(mode) : QString())
                          + QStringLiteral(".txt"));
                if (out.open(QIODevice::WriteOnly))
                    out.write(text.toUtf8());
            }
            const Share s = shareOfReference(reference, text);
            std::printf("%-40s %s %5.1f %% of %d words; missing: %s\n", qPrintable(name),
                        pdf ? (mode == 1 ? "smart   " : "original") : "        ", 100 * s.share, s.referenceWords,
                        qPrintable(s.missing.mid(0, 6).join(u' ')));
            EXPECT_GE(s.share, 0.98) << (pdf ? (mode == 1 ? "-Osmart" : "-Ooriginal") : "")
                                     << " missing: " << s.missing.join(u' ').toStdString();
        }
    }
}
