#include "documents/LectureDoc.h"

#include "documents/LectureCoupee.h"
#include "documents/LectureFic.h"
#include "documents/LectureWord.h"
#include "documents/Word97.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/Yield.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace orv {

namespace {


// Runs of NUL bytes mark the gaps between the stretches of 16-bit text: single NULs (the
// high bytes of the text's characters) vanish, longer runs become "#" piece marks.
void markNulRuns(QString& s)
{
    s.remove(QChar(0xFF));
    s.replace(QChar(0), QChar(u'§'));
    static const QString runs[] = {QString(50, u'§'), QString(10, u'§'), QString(4, u'§'),
                                   QString(3, u'§')};
    const QString two(2, u'§');
    for (int round = 0; round < 4; ++round)
        for (const QString& run : runs)
            s.replace(run, two);
    s.replace(two, QStringLiteral("#"));
    s.remove(QChar(u'§'));
}

void replaceControls(QString& s)
{
    s.remove(QChar(0xFF));
    s.remove(QChar(0xF0));
    s.replace(QChar(0xA0), QChar(u' '));
    s.remove(QChar(0xC0));
    s.remove(QChar(10));
    s.replace(QChar(20), QChar(u' '));
    s.replace(QChar(13), kCrLf);
    s.replace(QChar(11), kCrLf);
    s.replace(QChar(8), QChar(u' '));
    s.replace(QChar(19), kCrLf);
    s.replace(QChar(21), kCrLf);
    s.replace(QString(8, u' '), kCrLf);
    s.replace(QChar(9), kCrLf);
    s.replace(QChar(7), kCrLf);
    s.replace(kCrLf + kCrLf, kCrLf);
    s.replace(kCrLf + kCrLf, kCrLf);
}

QStringView blanksTrimmed(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.sliced(b, e - b);
}

double score(QStringView piece)
{
    static const QStringView vowels = u"aeéiouy012AEIOU";
    double total = 0;
    for (const QChar c : piece.first(std::min<qsizetype>(100, piece.size()))) {
        if (vowels.contains(c))
            total += 1;
        else if (c == u' ')
            total += 0.25;
        else if (c == u'\\' || c == QChar(18) || c == QChar(16) || c == u'¿' || c == u'¡')
            total -= 2;
    }
    if (piece.contains(u'='))
        total -= 2;
    return total;
}

bool looksLikeMarkup(QStringView piece)
{
    const QStringView first70 = piece.first(std::min<qsizetype>(70, piece.size()));
    const QStringView first20 = piece.first(std::min<qsizetype>(20, piece.size()));
    return first70.contains(u'<') || first20.contains(u'¥') || first20.contains(QChar(22))
           || first70.contains(u"schema") || first70.contains(u".xml");
}

// A field code ("MERGEFORMAT", "EMBED") near the start of a piece: what stands before it,
// the word and the two characters after it go.
void cutAfterField(QString& piece, QStringView word)
{
    const qsizetype at = piece.indexOf(word);
    if (at >= 0 && at < 99)
        piece = piece.mid(at + 13);
}

QString pickPieces(const QString& source)
{
    QString text;
    qsizetype minimum = 30;
    const QStringList pieces = source.split(u'#');
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        processPendingEvents();
        if (pieces[k].size() > minimum) {
            QString piece = blanksTrimmed(pieces[k]).toString();
            if (piece.contains(QStringLiteral("\r\nUnknown")) || piece.contains(u"HD:Éléments"))
                piece.clear();
            cutAfterField(piece, u"MERGEFORMAT");
            cutAfterField(piece, u"EMBED");
            while (piece.startsWith(kCrLf))
                piece = blanksTrimmed(QStringView(piece).sliced(2)).toString();
            const double s = score(piece);
            if (s > 30 || (s > 15 && !looksLikeMarkup(piece))) {
                text += piece + kCrLf;
                minimum = 140;
            }
        }
        if (k > 1300 && text.size() > 1000)
            break;
    }
    return text;
}

bool droppedLine(QStringView line)
{
    for (const char16_t* mark : {u"MERGEFORMA", u"INCLUDEP", u"\u0016", u"›", u"CreateDate", u"\u0018",
                                 u"¥", u"\\", u"\u000F"})
        if (line.contains(QStringView(mark)))
            return true;
    return false;
}

QString keepLines(const QString& text)
{
    QString out;
    if (text.isEmpty())
        return out;
    out.reserve(text.size());
    for (QString line : text.split(kCrLf)) {
        const qsizetype mail = line.indexOf(u"mailto:");
        if (mail >= 0) {
            line = line.mid(line.indexOf(u':') + 1);
            const qsizetype quote = line.indexOf(u'"');
            if (quote >= 0)
                line.truncate(quote);
        }
        if (line.startsWith(u'(') && !line.contains(u')'))
            line = QStringLiteral("\u2022 ") + line.mid(1);
        if (droppedLine(line))
            continue;
        out += line + kCrLf;
    }
    return out;
}

// Field words go.
void fieldReplacements(QString& s)
{
    static const std::pair<QStringView, QStringView> pairs[] = {
        {u"HYPERLINK", u""}, {u"mailto:", u""}, {u"EMBED", u""},   {u"INCLUDEPICTURE", u""},
        {u"   (", u"    "},  {u"Ï%", u""},      {u"- ", u" - "},   {u"\u000C", u""},
        {u"\u0001", u""},    {u"\u0002", u""},  {u"\u0003", u""}, {u"\u0004", u""},
    };
    for (const auto& [from, to] : pairs)
        if (s.contains(from))
            s.replace(from.toString(), to.toString());
}

// Mac letters read through the Windows code page get their Windows forms ("ƒ" is the Mac
// "É"). A real "É" is left as it is.
void macLetters(QString& s)
{
    static const std::pair<QStringView, QStringView> pairs[] = {
        {u"Ž", u"é"}, {u"™", u"ô"}, {u"ž", u"û"}, {u"ƒ", u"É"}, {u"”", u"î"}, {u"Õ", u"'"},
    };
    for (const auto& [from, to] : pairs)
        if (s.contains(from))
            s.replace(from.toString(), to.toString());
}

// Field instructions (between the field's begin mark 19 and its separator 20, or its end
// mark 21) go; field results stay. Fields nest.
QString withoutFieldCodes(const QString& text)
{
    QString out;
    out.reserve(text.size());
    QList<bool> inInstruction;
    for (const QChar c : text) {
        if (c == QChar(19)) {
            inInstruction.append(true);
        } else if (c == QChar(20)) {
            if (!inInstruction.isEmpty())
                inInstruction.last() = false;
        } else if (c == QChar(21)) {
            if (!inInstruction.isEmpty())
                inInstruction.removeLast();
        } else if (inInstruction.isEmpty() || !inInstruction.last()) {
            out.append(c);
        }
    }
    return out;
}

// Word's marks in the text of a Word 97-2003 file: paragraph, line, cell and page ends and
// tabs end a line, as in the file-byte reading; hyphens stay, pictures and other marks go.
QString word97Lines(const QString& raw)
{
    QString s;
    s.reserve(raw.size() + raw.size() / 8);
    for (const QChar c : raw) {
        switch (c.unicode()) {
        case 13:
        case 11:
        case 7:
        case 12:
        case 9:
            s += kCrLf;
            break;
        case 30:
            s += u'-';
            break;
        case 0xA0:
            s += u' ';
            break;
        default:
            if (c.unicode() >= 32)
                s += c;
        }
    }
    s.replace(kCrLf + kCrLf, kCrLf);
    s.replace(kCrLf + kCrLf, kCrLf);
    while (s.startsWith(kCrLf))
        s.remove(0, 2);
    return s;
}

// The largest Word file read: reading one holds its bytes and at most two of its streams,
// so the memory a file can make the reader take stays within about three times this.
constexpr qint64 kOctetsWordMax = 48 * 1024 * 1024;

// The whole file, when it is small enough to be a document rather than a disk image.
QByteArray wholeFile(const QString& path, bool* tooLarge = nullptr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    if (f.size() > kOctetsWordMax) {
        if (tooLarge)
            *tooLarge = true;
        return QByteArray();
    }
    return f.read(kOctetsWordMax);
}

// A Word file that is refused is told with its reason, as the other readers' refusals are.
void refuser(const QString& path, const QString& raison)
{
    const QString why = QStringLiteral("Le fichier ") + QDir::toNativeSeparators(path)
                        + QStringLiteral(" n'est pas lu : ") + raison;
    JournaliserErreur(QStringLiteral("LectureDoc"), 0, why);
    AfficherMessage(why, 0);
}

}

QString docTextFromSource(QString source)
{
    markNulRuns(source);
    replaceControls(source);
    QString text = keepLines(pickPieces(source));
    fieldReplacements(text);
    macLetters(text);
    return text;
}

QString docTextFromWord97(const QString& raw)
{
    QString text = keepLines(word97Lines(withoutFieldCodes(raw)));
    fieldReplacements(text);
    return text;
}

QString LectureDoc(const QString& path, OrigineTexte* origine)
{
    if (origine)
        *origine = OrigineTexte::HuitBits;
    QString source;
    std::optional<QString> word97;
    const bool extensionDoc = QFileInfo(path).suffix().compare(QLatin1String("doc"), Qt::CaseInsensitive) == 0;
    if (wordAvailable()) {
        // The word processor also gets the ".docx" files; a ".doc" must be a Word document.
        if (extensionDoc && !estDocumentWord(wholeFile(path)))
            return QString();
        source = LectureWord(path);
    } else {
        FileError error;
        source = LireFichierBinaire(path, &error);
        if (error.numero == 75) {
            AfficherMessage(QStringLiteral("Le fichier ") + QFileInfo(path).fileName()
                                + QStringLiteral(" est actuellement ouvert dans une autre application."),
                            0);
            return QString();
        }
        // Only a Word document is read: the readable stretches of any other file (a program,
        // a text renamed ".doc") would make a candidate of its symbol names. A Word 97-2003
        // file is read through its own structures, every character as it was typed; the
        // older Word 6 and 95 layouts by picking their readable stretches. A damaged or
        // protected one is refused: its bytes would give binary debris as a CV's text.
        bool tooLarge = false;
        const QByteArray octets = wholeFile(path, &tooLarge);
        if (tooLarge) {
            refuser(path, QStringLiteral("un document Word compte au plus ") + nombreEnClair(kOctetsWordMax)
                              + QStringLiteral(" octets, ce fichier en compte ")
                              + nombreEnClair(QFileInfo(path).size()) + u'.');
            return QString();
        }
        TexteWord97 lu = lireWord97(octets);
        switch (lu.etat) {
        case EtatWord97::PasWord:
            return QString();
        case EtatWord97::Endommage:
            refuser(path, QStringLiteral("ce document Word est endommagé (ses tables internes bouclent ou "
                                         "renvoient hors du fichier)."));
            return QString();
        case EtatWord97::Chiffre:
            refuser(path, QStringLiteral("ce document Word est protégé par un mot de passe."));
            return QString();
        case EtatWord97::FormatAncien:
            noterOctetsCoupes(path);
            break;
        case EtatWord97::Lu:
            if (lu.coupe)
                noterLectureCoupee(QStringLiteral("seuls les ") + nombreEnClair(kCaracteresWord97Max)
                                   + QStringLiteral(" premiers caractères de son texte sont lus"));
            word97 = std::move(lu.texte);
            break;
        }
    }

    QString text = word97 ? docTextFromWord97(*word97) : docTextFromSource(std::move(source));
    if (word97 && origine)
        *origine = OrigineTexte::Unicode;

    // A large file that yields almost no text is a scanned CV: its text would be that of
    // its first picture, and pictures give no text.
    if (text.size() < 120 && QFileInfo(path).size() > 200000)
        text = LectureImage(QStringLiteral("image001.png"));

    return blanksTrimmed(text).toString();
}

}
