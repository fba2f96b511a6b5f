#include "shared/CsvExport.h"
#include "shared/Files.h"

#include "platform/Cp1252.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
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

    bool open()
    {
        if (!file_.open(QIODevice::ReadWrite))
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

// The first name that is free or can be freed; the last name when none can. Empty when the
// last name is itself held by another program.
QString chooseExportFile()
{
    const QString folder = platform::privateTempFolder();
    const qsizetype count = std::size(CsvExportNames);
    for (qsizetype i = 0; i < count; ++i) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(CsvExportNames[i]);
        if (!QFileInfo::exists(path))
            return path;
        if (!csvFileInUse(path) && QFile::remove(path))
            return path;
        if (i == count - 1)
            return csvFileInUse(path) ? QString() : path;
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

    const QString path = chooseExportFile();
    if (path.isEmpty()) {
        showCannotWrite(platform::privateTempFolder() + QLatin1Char('/')
                        + QLatin1String(CsvExportNames[std::size(CsvExportNames) - 1]));
        return {};
    }
    ExportFile file(path);
    if (!file.open()) {
        showCannotWrite(path);
        return {};
    }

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

    if (hooks.open)
        hooks.open(path);
    else
        OuvrirFichierEcrit(path);
    return path;
}

}
