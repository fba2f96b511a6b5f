#pragma once
#include "shared/Files.h"
#include "shared/HtmlText.h"
#include <QByteArray>
#include <QHash>
#include <QString>

// DOCX, ODT and SXW files: ZIP archives whose text lies in one XML member. The archive is
// read in process; members are read in memory, and only the document's pictures are
// written out (for the CV analysis that takes the candidate's photo), under clean base
// names in the folders below, with size limits.
namespace orv {

// The text of a DOCX file (one line per paragraph, a line break also at tabs and breaks),
// lines separated by CR LF; empty for a file under 3000 bytes or an unreadable archive.
// `origine`, when given, tells how its XML was read.
QString LectureDocx(const QString& path, OrigineTexte* origine = nullptr);

// The text of an ODT or SXW file (by the path's last three letters, else by its "mimetype"
// member): one line per
// paragraph or heading, whatever character styles its runs take; line breaks and tabs
// end a line too, and each table cell's paragraphs are lines of their own.
QString LectureOdt(const QString& path, OrigineTexte* origine = nullptr);

// What kind of document an archive is, by its members: a DOCX holds "word/document.xml", an
// OpenDocument text its "content.xml" and a "mimetype" member that says which (SXW for the
// older writer's); not a document archive otherwise (a workbook, a plain ZIP, no archive).
enum class GenreArchive { Aucun, Docx, Odt, Sxw };
GenreArchive genreArchive(const QString& path);

// The pictures of the last DOCX read ("image1.png"...) and of the last ODT or SXW read.
// Each folder is emptied before the next document of its kind is read.
QString docxMediaFolder();
QString odtPicturesFolder();

// The characters of an XML member's bytes: UTF-8 unless a byte-order mark or the XML
// declaration says otherwise (UTF-16, Latin-1, Windows-1252). `origine`: 8-bit for the
// declared 8-bit encodings.
QString xmlMemberText(const QByteArray& bytes, OrigineTexte* origine = nullptr);

// What a DOCX's styles part says of its text's look: the styles that set their runs in
// capitals (w:caps), by their own properties or those of the styles they are built on.
struct DocxStyles {
    QHash<QString, bool> capitals;  // by style id
    bool defaultCapitals = false;
};
DocxStyles docxStylesFromXml(const QString& xml);

// The text of a DOCX main part, from its characters; a run set in capitals by its style or
// its own properties is read in capitals, as the page shows it.
QString docxTextFromXml(QString xml, OrigineTexte origine = OrigineTexte::HuitBits, const DocxStyles& styles = {});
// The styles of OpenDocument parts (the content's automatic ones, the document's named ones)
// that set their text in capitals (fo:text-transform), themselves or through their parents.
QHash<QString, bool> odtCapitalStyles(const QStringList& parts);

// The text of an ODT or SXW content part, from its characters.
QString odtTextFromXml(const QString& xml, OrigineTexte origine = OrigineTexte::HuitBits,
                       const QHash<QString, bool>& capitalStyles = {});

// The lines of an OpenDocument text part: its paragraphs and headings, their character
// runs joined; a line break, a tab or a paragraph inside another (a note, a frame) ends
// a line. Comments and deleted changes are no text. A part cut short gives what it holds.
// Text that a paragraph's or a span's style sets in capitals is given in capitals.
QStringList odtParagraphs(const QString& xml, const QHash<QString, bool>& capitalStyles = {});

// Limits on what an archive may make the program read or write. Every member opened and
// every byte inflated count, whether the member is kept or not.
struct ZipLimits {
    qint64 xmlBytes = kOctetsLusMax;              // bytes of an XML member read
    qint64 pictureBytes = 20 * 1024 * 1024;       // a larger picture is left out
    qint64 totalPictureBytes = 64 * 1024 * 1024;  // bytes inflated for the pictures, in all
    int pictures = 100;                           // members opened for the pictures
    int members = 10000;                          // entries looked at for pictures
};
ZipLimits zipLimits();

// What reading the last archive cost: members opened and bytes inflated.
struct ZipWork {
    int membersRead = 0;
    qint64 bytesInflated = 0;
};
ZipWork lastZipWork();

}
