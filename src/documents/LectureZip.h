#pragma once
#include "shared/Files.h"
#include <QByteArray>
#include <QString>

// DOCX, ODT and SXW files: ZIP archives whose text lies in one XML member. The archive is
// read in process; members are read in memory, and only the document's pictures are
// written out (for the CV analysis that takes the candidate's photo), under clean base
// names in the folders below, with size limits.
namespace orv {

// The text of a DOCX file (one line per paragraph, a line break also at tabs and breaks),
// lines separated by CR LF; empty for a file under 3000 bytes or an unreadable archive.
QString LectureDocx(const QString& path);

// The text of an ODT or SXW file (by the path's last three letters).
QString LectureOdt(const QString& path);

// The pictures of the last DOCX read ("image1.png"...) and of the last ODT or SXW read.
// Each folder is emptied before the next document of its kind is read.
QString docxMediaFolder();
QString odtPicturesFolder();

// The characters of an XML member's bytes: UTF-8 unless a byte-order mark or the XML
// declaration says otherwise (UTF-16, Latin-1, Windows-1252).
QString xmlMemberText(const QByteArray& bytes);

// The text of a DOCX main part, from its characters.
QString docxTextFromXml(QString xml);
// The text of an ODT or SXW content part, from its characters.
QString odtTextFromXml(const QString& xml);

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
