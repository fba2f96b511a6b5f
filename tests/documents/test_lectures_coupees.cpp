// A reader that reaches its limit takes the start of the text and says so, in the error log
// and beside the file's result in the intake; a file within the limit says nothing.
#include "DocTestSupport.h"
#include "DocumentWord97.h"
#include "TestEnv.h"

#include "documents/LectureCoupee.h"
#include "documents/LectureFic.h"
#include "documents/LecturePdf.h"
#include "documents/Word97.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <zip.h>

using namespace orv;
using namespace orv::test;

namespace {

// An archive whose members are deflated, as word processors write them (a small file may hold
// a member far past the read limit), or stored.
bool ecrireArchive(const QString& chemin, const QList<std::pair<QByteArray, QByteArray>>& membres, bool deflate)
{
    int erreur = 0;
    zip_t* z = zip_open(QFile::encodeName(chemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
    if (!z)
        return false;
    bool ok = true;
    for (const auto& [nom, octets] : membres) {
        zip_source_t* s = zip_source_buffer(z, octets.constData(), zip_uint64_t(octets.size()), 0);
        const zip_int64_t i = s ? zip_file_add(z, nom.constData(), s, ZIP_FL_OVERWRITE) : -1;
        ok = ok && i >= 0 && zip_set_file_compression(z, zip_uint64_t(i), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) == 0;
    }
    return zip_close(z) == 0 && ok;
}

const QByteArray kLigne = "Cheffe de projet informatique, dix ans de conduite de projets a Lyon et Grenoble. ";

// A CV's first lines, then as many lines as it takes to reach `octets`.
QByteArray paragraphes(const char* avant, const char* apres, qsizetype octets)
{
    QByteArray x = QByteArray(avant) + "Marie GARNIER" + apres;
    while (x.size() < octets)
        x += avant + kLigne + apres;
    return x;
}

QByteArray docx(qsizetype octets)
{
    return "<w:document><w:body>" + paragraphes("<w:p><w:r><w:t>", "</w:t></w:r></w:p>", octets) + "</w:body></w:document>";
}

QByteArray odt(qsizetype octets)
{
    return "<office:document-content><office:body><office:text>" + paragraphes("<text:p>", "</text:p>", octets)
           + "</office:text></office:body></office:document-content>";
}

QByteArray rtf(qsizetype octets)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 " + paragraphes("", "\\par\n", octets) + "}";
}

// A program folder holding a stand-in extractor that writes `lignes` lines of a CV.
class Extracteur {
public:
    explicit Extracteur(int lignes) : dossier_(freshFolder(QStringLiteral("bin")))
    {
        const QString chemin = dossier_ + QStringLiteral("/pdftexter");
        writeBytes(chemin, "#!/bin/sh\n{ printf 'Marie GARNIER\\r\\n'; yes '" + kLigne + "' | head -n "
                               + QByteArray::number(lignes) + " | sed 's/$/\\r/'; } > cv.txt\n");
        QFile::setPermissions(chemin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        platform::setProgramFolder(dossier_);
    }
    ~Extracteur() { platform::setProgramFolder(QString()); }

private:
    QString dossier_;
};

QString journalErreurs()
{
    return QString::fromUtf8(readAll(errorLogPath(QDate::currentDate())));
}

}

TEST_F(DocTest, AReaderThatCutsATextSaysSoAndOneWithinItsLimitSaysNothing)
{
    const QString dossier = freshFolder();
    const QString octetsTexte = QStringLiteral("seuls les 200 000 premiers octets de son texte sont lus");
    const QString octetsFichier = QStringLiteral("seuls les 200 000 premiers octets du fichier sont lus");
    struct Cas {
        const char* nom;
        std::function<bool(const QString&, bool)> ecrire;  // the file, past its reader's limit or well within it
        QString raison;
        qsizetype texteMax;  // what the text holds at most once cut
    };
    const QList<Cas> cas = {
        {"cv.docx",
         [](const QString& c, bool grand) { return ecrireArchive(c, {{"word/document.xml", docx(grand ? 3000000 : 20000)}}, grand); },
         octetsTexte, kOctetsLusMax},
        {"cv.odt",
         [](const QString& c, bool grand) {
             return ecrireArchive(c, {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                      {"content.xml", odt(grand ? 3000000 : 20000)}},
                                 grand);
         },
         octetsTexte, kOctetsLusMax},
        {"cv.rtf", [](const QString& c, bool grand) { return writeBytes(c, rtf(grand ? 300000 : 20000)); }, octetsFichier,
         kOctetsLusMax},
        {"cv.doc",
         [](const QString& c, bool grand) {
             const QString texte = QString::fromLatin1(paragraphes("", "\r", grand ? kCaracteresWord97Max + 50000 : 20000));
             // Its streams in whole sectors of 512 bytes.
             return writeBytes(c, documentWord97(texte, AvarieWord97::Aucune, (0x800 + texte.size() + 4096) / 512 * 512));
         },
         QStringLiteral("seuls les 1 000 000 premiers caractères de son texte sont lus"), kCaracteresWord97Max * 11 / 10},
    };
    MessageRecorder boites;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString grand = dossier + QStringLiteral("/grand-") + QLatin1String(c.nom);
        const QString petit = dossier + QStringLiteral("/petit-") + QLatin1String(c.nom);
        ASSERT_TRUE(c.ecrire(grand, true));
        ASSERT_TRUE(c.ecrire(petit, false));

        const QString texte = lectureFic(grand);
        EXPECT_TRUE(texte.startsWith(QStringLiteral("Marie GARNIER\r\n"))) << texte.left(80).toStdString();
        EXPECT_LE(texte.size(), c.texteMax);
        EXPECT_EQ(lectureCoupee(grand), c.raison);
        EXPECT_EQ(noteTexteCoupe(grand), QStringLiteral(" (texte coupé : ") + c.raison + u')');
        EXPECT_TRUE(journalErreurs().contains(QStringLiteral("Le fichier ") + QDir::toNativeSeparators(grand)
                                              + QStringLiteral(" n'est lu qu'en partie : ") + c.raison + u'.'));

        EXPECT_TRUE(lectureFic(petit).startsWith(QStringLiteral("Marie GARNIER\r\n")));
        EXPECT_EQ(lectureCoupee(petit), QString());
        EXPECT_EQ(noteTexteCoupe(petit), QString());
        // What was said of a file is said of it alone, and only of its last reading.
        EXPECT_EQ(lectureCoupee(grand), QString());
    }
    EXPECT_TRUE(boites.shown.isEmpty()) << "an intake of many files is not stopped by a box per file";
}

// A PDF of thousands of pages gives the characters a CV may hold, and says it stopped there.
TEST_F(DocTest, APdfOfThousandsOfPagesIsCutAndSaysSo)
{
    const QString pdf = dataFile(QStringLiteral("documents/cv_garnier.pdf"));
    {
        const Extracteur livre(100000);  // 8 M characters, as ten thousand pages give
        const QString texte = lectureFic(pdf);
        EXPECT_TRUE(texte.startsWith(QStringLiteral("Marie GARNIER\r\n"))) << texte.left(80).toStdString();
        EXPECT_LE(texte.size(), kCaracteresPdfMax);
        EXPECT_GT(texte.size(), kCaracteresPdfMax * 9 / 10);
        EXPECT_EQ(lectureCoupee(pdf), QStringLiteral("seuls les 200 000 premiers caractères de son texte sont lus"));
    }
    {
        const Extracteur cv(60);
        EXPECT_TRUE(lectureFic(pdf).startsWith(QStringLiteral("Marie GARNIER\r\n")));
        EXPECT_EQ(lectureCoupee(pdf), QString());
    }
}
