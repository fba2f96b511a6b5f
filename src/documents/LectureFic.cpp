#include "documents/LectureFic.h"

#include "documents/LectureCoupee.h"
#include "documents/LectureDoc.h"
#include "documents/LecturePdf.h"
#include "documents/LectureRtf.h"
#include "documents/LectureWord.h"
#include "documents/LectureZip.h"
#include "documents/ReparerCaracteres.h"
#include "cvanalysis/TexteCV.h"
#include "platform/Cp1252.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/HtmlText.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Yield.h"
#include "shell/FormAssistImportFields.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QRegularExpression>
#include <QStringList>

namespace orv {

namespace {


// A text file is read whole, so its size is its cost all the way to the base: one larger
// than the other readers read of a document is no CV, and is refused with its reason rather
// than cut.
QString readTextFile(const QString& path, OrigineTexte* origine)
{
    bool tooLarge = false;
    qint64 size = 0;
    QString text = LireFichier(path, kOctetsLusMax, &tooLarge, &size);
    if (QFile f(path); !tooLarge && f.open(QIODevice::ReadOnly))
        *origine = origineDesOctets(f.read(kOctetsLusMax));
    if (tooLarge) {
        const QString why = QStringLiteral("Le fichier ") + QDir::toNativeSeparators(path)
                            + QStringLiteral(" n'est pas lu comme un CV : un CV en texte compte au plus ")
                            + nombreEnClair(kOctetsLusMax) + QStringLiteral(" octets, ce fichier en compte ")
                            + nombreEnClair(size) + u'.';
        JournaliserErreur(QStringLiteral("lectureFic"), 7, why);
        AfficherMessage(why, 0);
        return QString();
    }
    if (!text.contains(kCrLf))
        text.replace(QLatin1Char('\n'), kCrLf);
    return DecoderEntites(std::move(text), *origine);
}

enum class Contenu { Inconnu, Word, Docx, Odt, Rtf, Pdf };

// What the file's bytes are, whatever its name says: word processors export RTF under a
// ".doc" name, mail clients and job boards rename what they pass on. An archive is told by
// its members, the other formats by their first bytes.
Contenu contenuDuFichier(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Contenu::Inconnu;
    const QByteArray debut = f.read(1024);
    f.close();
    QByteArrayView v(debut);
    if (v.startsWith("\xEF\xBB\xBF"))
        v = v.sliced(3);
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\r' || v.front() == '\n' || v.front() == '\t'))
        v = v.sliced(1);
    if (v.startsWith("{\\rtf"))
        return Contenu::Rtf;
    if (v.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Contenu::Word;
    // A PDF may carry some bytes before its header (a mail gateway's, a printer's).
    if (debut.contains("%PDF-"))
        return Contenu::Pdf;
    if (v.startsWith("PK\x03\x04")) {
        switch (genreArchive(path)) {
        case GenreArchive::Docx:
            return Contenu::Docx;
        case GenreArchive::Odt:
        case GenreArchive::Sxw:
            return Contenu::Odt;
        case GenreArchive::Aucun:
            break;
        }
    }
    return Contenu::Inconnu;
}

// A file named as a document whose bytes are none that a reader takes is told, rather than
// taken for a CV without text.
void signalerContenuIllisible(const QString& path)
{
    if (QFileInfo(path).size() <= 0)
        return;
    const QString why = QStringLiteral("Le fichier ") + QDir::toNativeSeparators(path)
                        + QStringLiteral(" n'est pas lu : son contenu n'est celui d'aucun document lisible "
                                         "(Word, RTF, OpenDocument, PDF ou texte).");
    JournaliserErreur(QStringLiteral("lectureFic"), 0, why);
    AfficherMessage(why, 0);
}

// The reader of the file's format, and how its text was read (an RTF is read through its
// code page, like anything not known to be Unicode). Pictures are not opened; every other
// file is read by what its bytes are, and by its name only when they say nothing (a text).
QString readByFormat(const QString& path, OrigineTexte* origine, std::optional<int> modePdf)
{
    *origine = OrigineTexte::HuitBits;
    if (path.size() < 4)
        return QString();
    const QString key = path.right(4).toUpper();
    if (key == u".PNG" || key == u".JPG" || key == u"JPEG")
        return LectureImage(path);
    switch (contenuDuFichier(path)) {
    case Contenu::Word:
        return LectureDoc(path, origine);
    case Contenu::Docx:
        return wordAvailable() ? LectureDoc(path, origine) : LectureDocx(path, origine);
    case Contenu::Rtf:
        return LectureRtf(path);
    case Contenu::Odt:
        return LectureOdt(path, origine);
    case Contenu::Pdf:
        return LecturePDF(path, origine, modePdf);
    case Contenu::Inconnu:
        break;
    }
    if (key == u".TXT")
        return readTextFile(path, origine);
    if (key == u".DOC" || key == u"DOCX" || key == u".RTF" || key == u".ODT" || key == u".SXW" || key == u".PDF")
        signalerContenuIllisible(path);
    return QString();
}

bool startsWithSmallLetter(const QString& line)
{
    if (line.isEmpty())
        return false;
    const QChar c = line.front();
    return c != c.toUpper();
}

// A page marker of a header or footer: "Page 2 sur 3", "- page 4 -", "Page 1/2", "= Page 3 =".
// Only the word and its numbers, with their joining words and signs, on a short line: a
// sentence that speaks of a page stays.
bool estMarqueurPage(const QString& line)
{
    if (line.size() > 40)
        return false;
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"));
    bool page = false, number = false;
    for (const QString& word : line.toLower().split(separators, Qt::SkipEmptyParts)) {
        if (word == u"page")
            page = true;
        else if (word.front().isDigit() && word.back().isDigit())
            number = true;
        else if (word != u"sur" && word != u"de" && word != u"of")
            return false;
    }
    return page && number;
}

// A phone number that a narrow column wrapped leaves its last group, one or two digits, on a
// line of its own ("+33 6 46 57 68" / "79"): the number before it is cut when the line ends
// with three groups of digits or more, six digits at least, none of them a year's four.
bool endsWithCutNumber(QStringView line)
{
    qsizetype at = line.size();
    while (at > 0 && line[at - 1] == u' ')
        --at;
    int digits = 0, groups = 0;
    while (at > 0) {
        qsizetype start = at;
        while (start > 0 && line[start - 1].isDigit())
            --start;
        if (start == at || at - start > 3)
            break;
        digits += int(at - start);
        ++groups;
        at = start;
        if (at > 0 && line[at - 1] == u'+') {
            --at;
            break;
        }
        if (at == 0 || (line[at - 1] != u' ' && line[at - 1] != u'.'))
            break;
        --at;
    }
    return groups >= 3 && digits >= 6;
}

// The digits of a French number the end of a line starts, and how many it needs: ten in the
// national form ("03 26 47"), nine after the country code of France or of an overseas
// department ("+33 (0)3 26 47", "0033 6 12", "(+262) 692"), its bracketed trunk zero aside.
// Nothing when the line does not end with the start of one.
struct DebutNumero {
    int chiffres = 0;
    int attendus = 0;
};

std::optional<DebutNumero> debutNumeroFrancais(QStringView line)
{
    // The number's characters at the line's end: digits and their separators.
    qsizetype at = line.size();
    while (at > 0 && line[at - 1] == u' ')
        --at;
    const qsizetype end = at;
    while (at > 0) {
        const QChar c = line[at - 1];
        if (!c.isDigit() && c != u' ' && c != u'.' && c != u'-' && c != u'(' && c != u')' && c != u'+')
            break;
        --at;
    }
    // The run starts with the number, not with the separators before it ("Tél. 03").
    while (at < end && !line[at].isDigit() && line[at] != u'+' && line[at] != u'(')
        ++at;
    QString number;
    for (const QChar c : line.sliced(at, end - at))
        if (c.isDigit() || c == u'+' || c == u'(' || c == u')')
            number += c;
    number.remove(QStringLiteral("(0)"));
    number.remove(u'(');
    number.remove(u')');
    // A number begins the run: what stands before it (a postcode, a year) is no part of it.
    const qsizetype plus = number.lastIndexOf(u'+');
    if (plus > 0)
        number = number.mid(plus);
    if (number.startsWith(u'+') || number.startsWith(QStringLiteral("00"))) {
        const QString digits = number.mid(number.startsWith(u'+') ? 1 : 2);
        for (const QStringView code : {u"33", u"262", u"269", u"590", u"594", u"596", u"687", u"689"}) {
            if (digits.startsWith(code) && digits.size() > code.size())
                return DebutNumero{int(digits.size() - code.size()), 9};
        }
        return std::nullopt;
    }
    // The national form: a number that starts at a word's start with its zero.
    if (number.startsWith(u'0') && number.size() >= 2 && (at == 0 || line[at - 1] == u' ' || line[at - 1] == u':'))
        return DebutNumero{int(number.size()), 10};
    return std::nullopt;
}

// A line of digit groups only ("15 82", "42"): what a cell wrapped off a number's end.
int chiffresSeuls(QStringView line)
{
    const QStringView t = cvtext::trimBlanks(line);
    int digits = 0;
    for (const QChar c : t) {
        if (c.isDigit())
            ++digits;
        else if (c != u' ' && c != u'.')
            return 0;
    }
    return t.isEmpty() || !t.front().isDigit() ? 0 : digits;
}

// A phone number a table cell or a narrow column wrapped ("Fixe : +33 (0)3 26 47" / "15 82"):
// the line before ends with the start of a number that the digits of this line complete.
bool completesANumber(QStringView before, QStringView line)
{
    const int tail = chiffresSeuls(line);
    if (tail == 0)
        return false;
    const std::optional<DebutNumero> start = debutNumeroFrancais(before);
    return start && start->chiffres < start->attendus && start->chiffres + tail == start->attendus;
}

// An e-mail address a narrow table cell broke where its width ended ("n.vasseur@exempl" /
// "e.fr", cut inside a word, no hyphen): the line before ends with an address whose domain has
// no dot yet, and this line is the domain's rest alone.
bool completesAnAddress(QStringView before, QStringView line)
{
    const QStringView b = cvtext::trimBlanks(before);
    const QStringView t = cvtext::trimBlanks(line);
    const qsizetype space = b.lastIndexOf(u' ');
    const QStringView word = b.sliced(space + 1);
    const qsizetype at = word.indexOf(u'@');
    if (at <= 0 || word.sliced(at + 1).contains(u'.') || t.isEmpty() || t.contains(u' ') || t.contains(u'@'))
        return false;
    // The rest ends with a domain's last part: a dot and two letters or more.
    const qsizetype dot = t.lastIndexOf(u'.');
    if (dot < 0 || t.size() - dot - 1 < 2)
        return false;
    for (const QChar c : t.sliced(dot + 1))
        if (!c.isLetter())
            return false;
    for (const QChar c : t)
        if (!c.isLetterOrNumber() && c != u'.' && c != u'-')
            return false;
    return true;
}

bool isShortNumberLine(QStringView line)
{
    const QStringView t = cvtext::trimBlanks(line);
    return !t.isEmpty() && t.size() <= 2 && t.front().isDigit() && t.back().isDigit();
}

bool endsWithLinkingWord(const QString& line)
{
    for (const char16_t* end : {u" de", u" à", u" le", u"vec", u" et"})
        if (line.endsWith(QStringView(end)))
            return true;
    return false;
}

}

QString LectureImage(const QString&)
{
    return QString();
}

OrigineTexte origineDesOctets(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return OrigineTexte::Unicode;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(platform::withoutCutUtf8Tail(bytes));  // decodes only when it becomes a text
    return utf8.hasError() ? OrigineTexte::HuitBits : OrigineTexte::Unicode;
}

QString cleanReadText(const QString& text, OrigineTexte origine)
{
    // The typographic hyphens are the hyphen of a compound name ("Marie‑Hélène" written with
    // a non-breaking one); a soft hyphen is only a place where a word may break, and so is a
    // word processor's zero-width optional break (a surname fitted into a narrow side column),
    // as a word joiner is a place it must not: none of them is a letter of the word.
    QString typed = text;
    typed.replace(QChar(0x2010), u'-');
    typed.replace(QChar(0x2011), u'-');
    for (const char16_t invisible : {u'\u00AD', u'\u200B', u'\u2060', u'\uFEFF'})
        typed.remove(QChar(invisible));
    QStringList lines = typed.split(kCrLf);

    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString& line = lines[i];
        if (estMarqueurPage(line))
            line.clear();
        if (line.startsWith(u'?'))
            line.remove(0, 1);
        // A sentence cut after a linking word goes on at the end of the line before; the
        // line before is taken as it stands now, so an emptied line takes nothing.
        if (startsWithSmallLetter(line) && endsWithLinkingWord(lines[i - 1])) {
            lines[i - 1] += u' ' + line;
            line.clear();
        } else if ((isShortNumberLine(line) && endsWithCutNumber(lines[i - 1])) || completesANumber(lines[i - 1], line)) {
            lines[i - 1] += u' ' + cvtext::trimmed(line);
            line.clear();
        } else if (completesAnAddress(lines[i - 1], line)) {
            lines[i - 1] = cvtext::trimmed(lines[i - 1]) + cvtext::trimmed(line);
            line.clear();
        }
    }

    QString result;
    result.reserve(text.size() + 2);
    for (const QString& line : lines) {
        if (cvtext::trimBlanks(line).size() > 2)
            result += line + kCrLf;
    }

    if (result.contains(u"© Union européenne")) {
        result.remove(QStringLiteral("INFORMATION PERSONNELLE "));
        result.remove(QStringLiteral("  Curriculum vitae\r\n"));
    }
    return ReparerCaracteres(std::move(result), origine);
}

QString lectureFic(const QString& path, std::optional<int> modePdf)
{
    if (FormVisible(fields::FormAssistImport::Window)) {
        state().setField(fields::FormAssistImport::Label1, QStringLiteral("Lecture fichier"));
        processPendingEvents();
    }

    QElapsedTimer timer;
    timer.start();
    QString text;
    OrigineTexte origine = OrigineTexte::HuitBits;
    commencerLecture(path);
    try {
        text = readByFormat(path, &origine, modePdf);
    } catch (...) {
        text.clear();
    }
    if (text.size() < 100)
        text.clear();
    terminerLecture(!text.isEmpty());

    JournaliserDebug(QStringLiteral("lectureFic"), QStringLiteral("nom et temps de lecture: ") + path,
                     QString::number(timer.elapsed()));
    if (text.isEmpty())
        return QString();
    return cleanReadText(text, origine);
}

}
