/*
 * Reads, writes, copies and compares files, and gives paths or documents to the rest of the
 * program. Failed operations pass through openError or writeError, then fail, which fills an
 * optional FileError and yields false. Text written by EcrireFichier gains a line end that texteLu
 * takes off again for both LireFichier forms. Replacements and copies go through QSaveFile, so the
 * new content takes its place only at the commit. The openers pass a callback that tells the user
 * where the file lies.
 */
#include "shared/Files.h"

#include "platform/Cp1252.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/SaveFile.h"
#include "shared/AccueilFields.h"
#include "shared/Footer.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Yield.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <atomic>
#include <cstring>

namespace orv {

namespace {

// The descriptions are the runtime's own French texts, followed by the path concerned.
FileError makeError(int numero, const char* text, const QString& path)
{
    return {numero, QString::fromUtf8(text) + QStringLiteral(" : ") + QDir::toNativeSeparators(path)};
}

// Works out after a failed open why it failed, by looking at the disk again. The folder is tested
// first because a missing folder makes the file missing too: that gives 76, not 53. When writing,
// a missing file is no cause in itself, so the answer falls to 75.
FileError openError(const QString& path, bool forWriting)
{
    const QFileInfo fi(path);
    if (!fi.absoluteDir().exists())
        return makeError(76, "Chemin d'accès introuvable", path);
    if (!forWriting && !fi.exists())
        return makeError(53, "Fichier introuvable", path);
    return makeError(75, "Erreur d'accès au chemin/fichier", path);
}

FileError writeError(const QString& path)
{
    return makeError(57, "Erreur d'E/S de périphérique", path);
}

// Returns false whether or not the caller wants details, so a failing function can end with
// "return fail(...)".
bool fail(FileError* erreur, FileError e)
{
    if (erreur)
        *erreur = std::move(e);
    return false;
}

// The result of the removal is dropped: a cache file that is absent or locked changes nothing for
// the caller.
void removeQuietly(const QString& path)
{
    if (!path.isEmpty())
        QFile::remove(path);
}

}

bool EcrireFichier(const QString& chemin, const QString& texte, int mode, FileError* erreur)
{
    QByteArray bytes = platform::toCp1252(texte);
    // Added after the conversion and in both modes, so an empty text still writes two bytes.
    bytes.append("\r\n", 2);
    // Cleared up front, so a FileError reused from an earlier call cannot show an old failure
    // after a success.
    if (erreur)
        *erreur = {};
    if (mode == 1) {
        // One unbuffered write on a file opened for appending: entries of several copies
        // of the program appending to one file stay whole.
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return fail(erreur, openError(chemin, true));
        // A short write counts as a failure, though part of the entry may already be in the file.
        if (f.write(bytes) != bytes.size())
            return fail(erreur, writeError(chemin));
        return true;
    }
    QSaveFile f(chemin);
    // Without the fallback, open would fail in a folder where the file itself may be written but
    // no temporary file can be created beside it.
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly))
        return fail(erreur, openError(chemin, true));
    if (f.write(bytes) != bytes.size()) {
        // After cancelWriting, commit discards the temporary file instead of renaming it.
        f.cancelWriting();
        f.commit();
        return fail(erreur, writeError(chemin));
    }
    // Written data may still sit in a buffer, so a full disk can show up only here; the result has
    // to be tested.
    if (!platform::commitSaveFile(f))
        return fail(erreur, writeError(chemin));
    return true;
}

namespace {

// Normalises line ends, then drops one final CR LF. "A\rB\r\n" has one lone CR, becomes
// "A\r\nB\r\n" and is returned as "A\r\nB".
QString texteLu(const QByteArray& octets)
{
    QString text = platform::decodeUtf8OrCp1252(octets);
    // A lone CR ends a line like CR LF does: it becomes CR LF.
    qsizetype loneCr = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // The end test comes first: it keeps text[i + 1] in range and makes a CR in last position
        // count as lone.
        if (text[i] == u'\r' && (i + 1 == n || text[i + 1] != u'\n'))
            ++loneCr;
    }
    // The count lets a text without lone CRs skip the rebuild, and gives the exact size to reserve
    // otherwise.
    if (loneCr) {
        QString out;
        out.reserve(n + loneCr);
        for (qsizetype i = 0; i < n; ++i) {
            out.append(text[i]);
            // Looks at the source text, not at the output, so an inserted LF cannot affect the
            // test.
            if (text[i] == u'\r' && (i + 1 == n || text[i + 1] != u'\n'))
                out.append(u'\n');
        }
        text = std::move(out);
    }
    // Only one line end goes: blank lines at the end of the file are kept, less the last.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text;
}

}

QString LireFichier(const QString& chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return texteLu(f.readAll());
}

QString LireFichier(const QString& chemin, qint64 octetsMax, bool* tropGrand, qint64* taille)
{
    // Reset before the open, so a missing file gives an empty text with the flag off. The size is
    // left untouched unless the limit is passed.
    if (tropGrand)
        *tropGrand = false;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // One byte past the limit tells a larger file without reading it.
    const QByteArray octets = f.read(octetsMax + 1);
    // With a limit of 100, up to 101 bytes are asked for: 100 received is accepted, 101 is
    // refused.
    if (octets.size() > octetsMax) {
        if (tropGrand)
            *tropGrand = true;
        // The size is asked after the read and could be smaller by then; the bytes already
        // received set a floor.
        if (taille)
            *taille = qMax(f.size(), qint64(octets.size()));
        return QString();
    }
    return texteLu(octets);
}

QString LireFichierBinaire(const QString& chemin, FileError* erreur)
{
    if (erreur)
        *erreur = {};
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(erreur, openError(chemin, false));
        return QString();
    }
    const QByteArray bytes = f.read(kOctetsLusMax);
    // A failed read and an empty file both give an empty array; only the error state tells them
    // apart.
    if (f.error() != QFileDevice::NoError) {
        fail(erreur, makeError(57, "Erreur d'E/S de périphérique", chemin));
        return QString();
    }
    return platform::fromCp1252(bytes);
}

bool CopierFichierProgression(const QString& source, const QString& destination,
                              const CopyProgress& progression)
{
    constexpr qint64 kBlock = 8192;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The size is taken once: bytes added to the source later are not copied, and a source that
    // shrinks meanwhile fails on a short read.
    const qint64 size = in.size();
    const qint64 totalMo = size / 1000000;
    // No direct-write fallback here, unlike EcrireFichier: if no temporary file can be created,
    // the copy fails before touching the destination.
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray buffer(kBlock, Qt::Uninitialized);
    // Whole blocks only; 20000 bytes give 2 blocks, and the remaining 3616 bytes are copied after
    // the loop.
    const qint64 blocks = size / kBlock;
    for (qint64 b = 1; b <= blocks; ++b) {
        if (in.read(buffer.data(), kBlock) != kBlock || out.write(buffer.constData(), kBlock) != kBlock) {
            out.cancelWriting();
            out.commit();
            return false;
        }
        // Event handlers run in the middle of the copy, so program state may differ after this
        // call.
        processPendingEvents();
        // Captions come every 81920 bytes, so a smaller file gives none. Multiplying before
        // dividing keeps the figure right: block 130 is 1064960 bytes, shown as 1 Mo.
        if (b % 10 == 0) {
            const QString caption = QStringLiteral("Initialisation en cours ( ")
                                    + QString::number(b * kBlock / 1000000) + QStringLiteral(" Mo / ")
                                    + QString::number(totalMo) + QStringLiteral(" Mo )");
            if (progression)
                progression(caption);
            else if (state().fieldOn(QStringLiteral("Accueil.Visible")))
                state().setField(fields::Accueil::Info, caption);
        }
    }
    // Between 0 and 8191 bytes, so the block buffer is large enough; 0 skips the last step.
    const qint64 rest = size - blocks * kBlock;
    if (rest > 0) {
        if (in.read(buffer.data(), rest) != rest || out.write(buffer.constData(), rest) != rest) {
            out.cancelWriting();
            out.commit();
            return false;
        }
    }
    return platform::commitSaveFile(out);
}

bool FichiersIdentiques(const QString& chemin1, const QString& chemin2, bool comparerContenu)
{
    const QFileInfo a(chemin1), b(chemin2);
    // Rejects folders and missing files, and settles different lengths without opening either
    // file.
    if (!a.isFile() || !b.isFile() || a.size() != b.size())
        return false;
    if (!comparerContenu)
        return true;
    QFile f1(chemin1), f2(chemin2);
    if (!f1.open(QIODevice::ReadOnly) || !f2.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kChunk = 65536;
    QByteArray b1(kChunk, Qt::Uninitialized), b2(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n1 = f1.read(b1.data(), kChunk);
        const qint64 n2 = f2.read(b2.data(), kChunk);
        // A read error gives -1; unequal counts mean the files no longer match in length, and the
        // buffers could not be compared over one size.
        if (n1 < 0 || n2 < 0 || n1 != n2)
            return false;
        // Both counts are equal here, so both files ended together; two empty files are identical
        // at the first pass.
        if (n1 == 0)
            return true;
        if (std::memcmp(b1.constData(), b2.constData(), static_cast<size_t>(n1)) != 0)
            return false;
    }
}

bool DossierAccessible(const QString& dossier)
{
    if (dossier.isEmpty())
        return false;
    // A probe name of our own: a user's file of the folder is never touched.
    static std::atomic<int> counter{0};
    // The process number separates running copies of the program, the atomic counter separates
    // calls within one.
    const QString probe = QDir(dossier).filePath(
        QStringLiteral(".orvelle-test-%1-%2.txt")
            .arg(QCoreApplication::applicationPid())
            .arg(++counter));
    {
        // NewOnly refuses an existing name rather than emptying that file. The inner scope closes
        // the probe before its removal, since Windows may refuse to delete an open file.
        QFile f(probe);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
    }
    if (!QFileInfo::exists(probe))
        return false;
    // The removal is part of the answer: a folder that allows creating but not deleting gives
    // false.
    return QFile::remove(probe);
}

// path() cuts the last component from the text without consulting the disk.
QString DossierDonnees() { return QFileInfo(platform::commonDataFolder()).path(); }

bool EstProgramData() { return true; }

QString DossierSpecial(int numero)
{
    auto at = [](QStandardPaths::StandardLocation l) { return QStandardPaths::writableLocation(l); };
    switch (numero) {
    case 0:   // desktop
    case 16:  // desktop folder
        return at(QStandardPaths::DesktopLocation);
    case 5:   // documents
        return at(QStandardPaths::DocumentsLocation);
    case 13:  // music
        return at(QStandardPaths::MusicLocation);
    case 14:  // videos
        return at(QStandardPaths::MoviesLocation);
    case 20:  // fonts
        return at(QStandardPaths::FontsLocation);
    case 26:  // application data (roaming)
    case 28:  // application data (local)
        // Both numbers give the same folder; this location has no organisation or application name
        // appended.
        return at(QStandardPaths::GenericDataLocation);
    case 32:  // internet cache
        return at(QStandardPaths::GenericCacheLocation);
    case 35:  // common application data
        return DossierDonnees();
    case 39:  // pictures
        return at(QStandardPaths::PicturesLocation);
    case 40:  // the user's profile
        return at(QStandardPaths::HomeLocation);
    default:
        return QString();
    }
}

QString ListeFichiersPressePapier(const QString& separateur, int nombre)
{
    // A run built on QCoreApplication alone has no clipboard to ask for; the cast also gives null
    // when no application object exists.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QString();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasUrls())
        return QString();
    QStringList files;
    for (const QUrl& url : data->urls()) {
        // Web links copied from a browser are URLs too, and are left out.
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    // Asking for 5 of 3 files gives 3. A negative number makes the count negative, so the loop
    // adds nothing.
    const qsizetype count = nombre != 0 ? qMin<qsizetype>(nombre, files.size()) : files.size();
    QString result;
    for (qsizetype i = 0; i < count; ++i)
        result += separateur + files[i];
    // Only spaces are trimmed: a separator such as a line break stays in front.
    qsizetype from = 0, to = result.size();
    // With a space as separator, " a b" becomes "a b"; with ";" the result keeps its leading mark,
    // as in ";a;b".
    while (from < to && result[from] == u' ')
        ++from;
    while (to > from && result[to - 1] == u' ')
        --to;
    return result.mid(from, to - from);
}

void LancerWord(const QString& chemin) { OuvrirDocument(chemin); }

void LancerExcel(const QString& chemin) { OuvrirDocument(chemin); }

void OuvrirDocument(const QString& chemin)
{
    // The path is captured by value, so the callback stays valid if it runs after this function
    // returns.
    platform::openWrittenFile(chemin, [chemin] { AfficherMessage(messageSansProgramme(chemin), 0); });
}

QString messageSansProgramme(const QString& chemin)
{
    const QString ou = QStringLiteral("\r\nLe fichier se trouve ici :\r\n") + QDir::toNativeSeparators(QFileInfo(chemin).absoluteFilePath());
    // suffix() is what follows the last dot, without the dot: "cv.old.PDF" matches.
    if (QFileInfo(chemin).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Aucun lecteur de fichiers PDF n'est installé sur cet ordinateur : le document ne peut pas "
                              "être ouvert.") + ou;
    return QStringLiteral("Aucun programme de cet ordinateur n'ouvre ce type de document.") + ou;
}

QString messageFichierNonOuvert(const QString& chemin)
{
    return QStringLiteral("Aucun programme n'a pu ouvrir le fichier. Il est enregistré ici :\r\n")
        + QDir::toNativeSeparators(QFileInfo(chemin).absoluteFilePath());
}

void OuvrirFichierEcrit(const QString& chemin)
{
    platform::openWrittenFile(chemin, [chemin] {
        // AfficherInfo shows nothing in an automatic run; the message is asked for in either case.
        AfficherInfo(QStringLiteral("Fichier enregistré : ") + QDir::toNativeSeparators(QFileInfo(chemin).absoluteFilePath()));
        AfficherMessage(messageFichierNonOuvert(chemin), 0);
    });
}

void ViderCacheSocietes()
{
    const ProgramState& st = state();
    // Without a base folder the names built below would start at the root of the disk.
    if (st.Chemin.isEmpty())
        return;
    // A service name that would lead out of the PJ folder names no cache file of ours.
    const bool serviceNames = !st.MonService.contains(u'/');
    const QString base = st.Chemin + QStringLiteral("/PJ/Cache-");
    for (int n = 1; n <= 4; ++n) {
        const QString num = QString::number(n) + QStringLiteral(".txt");
        // With the service "Nord" this removes Cache-Nord1.txt to Cache-Nord4.txt.
        if (serviceNames)
            removeQuietly(base + st.MonService + num);
        // With an empty service name the removal above has already covered this file.
        if (!st.MonService.isEmpty())
            removeQuietly(base + num);
    }
}

void ViderCacheCV()
{
    const QString chemin = state().Chemin;
    const QString temp = platform::privateTempFolder();
    for (int n = 1; n <= 17; ++n) {
        const QString num = QString::number(n) + QStringLiteral(".txt");
        // Only the shared folder depends on the path being set; the temporary folder is cleared
        // either way.
        if (!chemin.isEmpty()) {
            removeQuietly(chemin + QStringLiteral("/PJ/CacheCV-") + num);
            // Names exist in two spellings, "CacheCV-3.txt" and "CacheCV- 3.txt", and both are
            // removed.
            removeQuietly(chemin + QStringLiteral("/PJ/CacheCV- ") + num);
        }
        removeQuietly(temp + QStringLiteral("/CacheCV-") + num);
        removeQuietly(temp + QStringLiteral("/CacheCV- ") + num);
    }
}

}
