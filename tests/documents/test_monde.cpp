// Documents that no office suite here made (tests/data/monde/: TeX, texinfo, groff, pandoc, a
// browser's print, files written by hand, and whatever else joins that tree), scored
// against a reference reader: the share of the reference's words found in our reader's text.
// Words are compared in the word index's form (capitals, no accents), so the figure
// measures where words begin and end, not how their letters are written.
#include "DocTestSupport.h"
#include "TestEnv.h"

#include "cvanalysis/CvRecord.h"
#include "cvanalysis/IdentiteCV.h"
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

// The reference reader's own cuts where ours writes the word whole: the pieces of a
// letter-spaced word it leaves ("E D U C AT I O N": "AT" of our "EDUCATION"), and a compound it
// joins without its hyphen at a line's end ("ROYERDELORME" of our "ROYER-DELORME"). Such a
// piece is found when our text holds the whole it comes from. So is a word it leaves cut at a
// hyphen whose end a column beside it set a line or two further ("Quim-" … "per.",
// "aurelie.lecorre@cour-" … "riel.fr"), or an address a table cell broke inside its domain
// ("n.vasseur@exempl" … "e.fr"), where ours joins the halves.
QHash<QString, int> piecesOursWritesWhole(const QString& reference, const QHash<QString, int>& got)
{
    QHash<QString, int> pieces;
    const QStringList lines = reference.split(QRegularExpression(QStringLiteral("[\r\n\f]+")), Qt::SkipEmptyParts);
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QString& line = lines[l];
        const QStringList tokens = NormaliserMajuscules(line).split(u' ', Qt::SkipEmptyParts);
        const QStringList raws = line.split(u' ', Qt::SkipEmptyParts);
        for (const QString& raw : raws) {
            const QStringList cut = NormaliserMajuscules(raw).split(u' ', Qt::SkipEmptyParts);
            // An address a table cell broke inside its domain ("prenom.nom@courri" … "el.fr"),
            // which ours writes whole, is cut there as at a hyphen.
            const qsizetype at = raw.indexOf(u'@');
            const bool cutAddress = &raw == &raws.last() && at > 0 && !raw.mid(at).contains(u'.');
            if (!cutAddress && (raw.size() < 3 || !raw.endsWith(u'-') || !raw[raw.size() - 2].isLetter()))
                continue;
            if (cut.isEmpty())
                continue;
            for (qsizetype n = l + 1; n < lines.size() && n <= l + 3; ++n) {
                const QStringList next = NormaliserMajuscules(lines[n]).split(u' ', Qt::SkipEmptyParts);
                if (!next.isEmpty() && got.contains(cut.last() + next.first())) {
                    ++pieces[cut.last()];
                    ++pieces[next.first()];
                    break;
                }
            }
        }
        for (qsizetype a = 0; a < tokens.size(); ++a) {
            QString joined = tokens[a];
            for (qsizetype b = a + 1; b < tokens.size() && b < a + 12; ++b) {
                joined += tokens[b];
                if (got.contains(joined)) {
                    for (qsizetype k = a; k <= b; ++k)
                        ++pieces[tokens[k]];
                    break;
                }
            }
        }
    }
    return pieces;
}

// Whether a word the reference joined is two of ours ("ROYERDELORME": "ROYER", "DELORME").
bool twoOfOurs(const QString& word, const QHash<QString, int>& got)
{
    for (qsizetype k = 3; k + 3 <= word.size(); ++k)
        if (got.contains(word.left(k)) && got.contains(word.mid(k)))
            return true;
    return false;
}

Share shareOfReference(const QString& reference, const QString& ours)
{
    const QHash<QString, int> ref = wordsOf(reference);
    const QHash<QString, int> got = wordsOf(ours);
    const QHash<QString, int> whole = piecesOursWritesWhole(reference, got);
    Share s;
    int found = 0;
    for (auto it = ref.cbegin(); it != ref.cend(); ++it) {
        s.referenceWords += it.value();
        int here = std::min(it.value(), got.value(it.key()) + whole.value(it.key()));
        if (here < it.value() && twoOfOurs(it.key(), got))
            here = it.value();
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

namespace {

QString document(const char* name)
{
    return dataFile(QStringLiteral("monde/documents/") + QLatin1String(name));
}

}

// pandoc writes a bold surname and small capitals as runs of their paragraph; each office
// format gives the paragraph as one line, and the name is read from it.
TEST_F(MondeDocuments, StyledRunsStayInTheirParagraphsLine)
{
    struct Case {
        const char* file;
        QStringList lines;
        QString nom, prenom;
    } cases[] = {
        {"cv_pandoc.odt", {"Marie DURAND — Chargée de recrutement",
                           "Hélène Garnier-Rousseau, référente, et Jean-Marc Lefèvre, directeur."}, "DURAND", "Marie"},
        {"cv_pandoc.docx", {"Marie DURAND — Chargée de recrutement",
                            "Hélène Garnier-Rousseau, référente, et Jean-Marc Lefèvre, directeur."}, "DURAND", "Marie"},
        {"cv_pandoc.rtf", {"Marie DURAND — Chargée de recrutement",
                           "Hélène Garnier-Rousseau, référente, et Jean-Marc Lefèvre, directeur."}, "DURAND", "Marie"},
        {"styles.rtf", {"Pierre ROUSSEAU", "· Lecture de schémas électriques, pneumatiques et hydrauliques"},
         "ROUSSEAU", "Pierre"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString text = lectureFic(document(c.file));
        const QStringList lines = text.split(crlf);
        for (const QString& line : c.lines)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\nin:\n" << text.toStdString();
        reinitialiserAnalyseCV();
        const QString identity = ExtraireIdentiteCV(text);
        EXPECT_EQ(champCV(identity, ChampCV::Nom), c.nom);
        EXPECT_EQ(champCV(identity, ChampCV::Prenom), c.prenom);
    }
}

// A word processor's "Word" export that writes RTF under a ".doc" name is read as RTF, and
// an RTF table's cells are lines of their own: the name and the title of a header row, the
// town and the next cell's phone apart; the writer's own cell properties are no text.
TEST_F(MondeDocuments, RtfOfAWordProcessorIsReadWholeUnderItsDocName)
{
    const QString cvs = dataFile(QStringLiteral("monde/cv/"));
    struct Case {
        const char* file;
        QStringList lines;
    } cases[] = {
        {"abiword-01.doc", {"Arnaud SCHMITT", "Responsable qualité", "89 impasse des Mésanges", "Mob. 06 34 98 27 57", "49000 Angers"}},
        {"abiword-02.rtf", {"Léa LE BIHAN", "Juriste en droit social"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString text = lectureFic(cvs + QLatin1String(c.file));
        const QStringList lines = text.split(crlf);
        for (const QString& line : c.lines)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\nin:\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("attach:"))) << text.toStdString();
    }
}

// Quotation marks of a text read as Unicode are quotation marks: the repair of text read
// through a wrong code page ("“" for "ô") is for 8-bit text only.
TEST_F(MondeDocuments, QuotationMarksOfUnicodeDocumentsStay)
{
    for (const char* file : {"cv_pandoc.docx", "cv_pandoc.odt", "cv_pandoc_pdflatex.pdf", "cv_pandoc_lualatex.pdf"}) {
        const QString text = lectureFic(document(file));
        EXPECT_TRUE(text.contains(QStringLiteral("“fiches de poste”"))) << file << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("ôfiches"))) << file;
    }
    EXPECT_TRUE(lectureFic(document("sans_espaces.pdf")).contains(QStringLiteral("“chaque dossier tient sur une page”")));

    // The same characters in text files: as UTF-8 they stay; in a Windows-1252 file (its
    // own "é" is no UTF-8) the debris of UTF-8 once read with the wrong code page is mended.
    const QString folder = freshFolder(QStringLiteral("guillemets"));
    const QString filler = QStringLiteral(" Une ligne de plus pour que le texte compte bien plus de cent caractères.");
    ASSERT_TRUE(writeBytes(folder + QStringLiteral("/utf8.txt"),
                           QStringLiteral("Il rédige les “fiches de poste” et l’annonce.\r\n%1\r\n").arg(filler).toUtf8()));
    EXPECT_TRUE(lectureFic(folder + QStringLiteral("/utf8.txt")).contains(QStringLiteral("les “fiches de poste” et l’annonce")));
    ASSERT_TRUE(writeBytes(folder + QStringLiteral("/ansi.txt"),
                           platform::toCp1252(QStringLiteral("Né à Lyon, il a travaillÃ© chez lâ€™éditeur.\r\n%1\r\n").arg(filler))));
    EXPECT_TRUE(lectureFic(folder + QStringLiteral("/ansi.txt")).contains(QStringLiteral("Né à Lyon, il a travaillé chez l'éditeur")));
}
