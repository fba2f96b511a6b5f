#include "shared/CsvExport.h"
#include "shared/Files.h"

#include "platform/Cp1252.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "shared/Footer.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <iterator>
#include <memory>
#include <utility>

namespace orv {

namespace {

constexpr int ExportRight = 5;
constexpr qsizetype FooterChars = 15;

// Takes the file's exclusive flock for as long as the export writes it, so that another
// copy of the program exporting at the same moment sees it in use and takes the next name.
class ExportFile {
public:
    explicit ExportFile(const QString& path) : file_(path) {}

    // Made new, never an existing file: false when one of that name is already there.
    bool open()
    {
        if (!file_.open(QIODevice::ReadWrite | QIODevice::NewOnly))
            return false;
        if (::flock(file_.handle(), LOCK_EX | LOCK_NB) != 0) {
            file_.close();
            return false;
        }
        return file_.resize(0);
    }

    void write(const QString& text) { file_.write(platform::toCp1252(text)); }

    void close()
    {
        file_.flush();
        ::flock(file_.handle(), LOCK_UN);
        file_.close();
    }

private:
    QFile file_;
};

// The n-th name of the export: "Lumacontact.csv", "Lumacontact2.csv"… in the temporary folder.
QString exportFileName(int n)
{
    const QString folder = platform::privateTempFolder() + QLatin1Char('/');
    if (n <= qsizetype(std::size(CsvExportNames)))
        return folder + QLatin1String(CsvExportNames[n - 1]);
    return folder + QStringLiteral("Lumacontact%1.csv").arg(n);
}

// Opens the first name that no file bears yet: an earlier export, still open in a spreadsheet
// or not, is never replaced. Another copy of the program taking the same name at the same
// moment makes this one go on to the next. The path, or an empty text when no file can be
// made (`tried` then names the one that failed).
QString openNewExportFile(std::unique_ptr<ExportFile>& file, QString& tried)
{
    for (int n = 1; n <= 100000; ++n) {
        const QString path = exportFileName(n);
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink() || csvFileInUse(path))
            continue;
        file = std::make_unique<ExportFile>(path);
        if (file->open())
            return path;
        tried = path;
        if (!QFileInfo::exists(path))
            return {};
    }
    return {};
}

void appendHeader(QString& line, const QStringList& names)
{
    for (const QString& name : names)
        appendCsvEntry(line, NomPropre(name));
}

void showCannotWrite(const QString& path)
{
    AfficherMessage(QStringLiteral("Impossible d'écrire le fichier d'export ")
                        + QDir::toNativeSeparators(path)
                        + QStringLiteral(" : fermez les exports précédents ouverts dans votre "
                                         "tableur, puis recommencez."),
                    0);
}

}

void appendCsvEntry(QString& line, QStringView value)
{
    const auto isSemicolon = [](QChar c) { return c == QLatin1Char(';'); };
    const auto isLineBreak = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    bool special = false;
    for (const QChar c : value) {
        if (isSemicolon(c) || isLineBreak(c)) {
            special = true;
            break;
        }
    }
    if (!special) {
        line += value;
        line += QLatin1Char(';');
        return;
    }
    // Semicolons go first, so a CR and a LF that only they kept apart make a pair.
    QString v;
    v.reserve(value.size());
    for (const QChar c : value) {
        if (!isSemicolon(c))
            v += c;
    }
    const bool quoted = v.contains(QLatin1String("\r\n"));
    if (quoted)
        line += QLatin1Char('"');
    for (const QChar c : std::as_const(v)) {
        if (!isLineBreak(c))
            line += c;
    }
    if (quoted)
        line += QLatin1Char('"');
    line += QLatin1Char(';');
}

bool csvExportAllowed()
{
    const QString& droits = state().Droits;
    if (droits.isEmpty())
        return true;  // an empty rights text stands for every right
    int index = 0;
    for (const QStringView entry : QStringView(droits).tokenize(QLatin1Char(';'))) {
        if (index++ == ExportRight)
            return entry == QLatin1String("1");
    }
    return false;
}

bool csvFileInUse(const QString& path)
{
    const QFileInfo info(path);
    // A spreadsheet of the LibreOffice family marks an open document with this file.
    if (QFileInfo::exists(info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName()
                          + QLatin1Char('#')))
        return true;
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno != ENOENT;
    bool inUse = false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    if (::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK)
        inUse = true;
    if (!inUse) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            inUse = errno == EWOULDBLOCK;
        else
            ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return inUse;
}

QString ExporterCSV(CsvRowSource& source, const CsvExportHooks& hooks)
{
    if (!csvExportAllowed()) {
        AfficherMessage(QStringLiteral("Vous n'avez pas les habilitations pour exporter ce contenu"), 0);
        return {};
    }
    QString error;
    if (!source.open(&error)) {
        AfficherMessage(QStringLiteral("Erreur dans l'exécution de la requête (") + error
                            + QLatin1Char(')'),
                        0);
        return {};
    }
    if (source.recordCount() <= 0) {
        AfficherMessage(QStringLiteral("Aucune occurrence à extraire"), 0);
        return {};
    }

    std::unique_ptr<ExportFile> fichier;
    QString essaye = exportFileName(1);
    const QString path = openNewExportFile(fichier, essaye);
    if (path.isEmpty()) {
        showCannotWrite(essaye);
        return {};
    }
    ExportFile& file = *fichier;

    const QStringList names = source.fieldNames();
    QString line;
    line.reserve(1024);
    appendHeader(line, names);
    line += QLatin1String("\r\n");
    file.write(line);

    QStringList values;
    for (;;) {
        values.clear();
        const CsvRowSource::Fetch fetch = source.next(values);
        if (fetch == CsvRowSource::Fetch::End)
            break;
        if (fetch == CsvRowSource::Fetch::Lost) {
            file.close();
            return {};
        }
        line.clear();
        for (qsizetype i = 0; i < names.size(); ++i)
            appendCsvEntry(line, i < values.size() ? QStringView(values[i]) : QStringView());
        const QString progress = hooks.footer ? line.left(FooterChars) : QString();
        line += QLatin1String("\r\n");
        file.write(line);
        if (hooks.footer)
            hooks.footer(progress);
    }
    file.close();

    // Each export has a file of its own: the footer says which.
    AfficherInfo(QStringLiteral("Export enregistré dans le fichier ") + QDir::toNativeSeparators(path));
    if (hooks.open)
        hooks.open(path);
    else
        OuvrirFichierEcrit(path);
    return path;
}

}
