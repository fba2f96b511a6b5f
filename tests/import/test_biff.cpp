// The BIFF records no library here writes but Excel does: a shared string cut inside its
// characters by a CONTINUE record (its width changing there), a chart drawn on the sheet with a
// substream of its own, an 8-bit code page other than Windows-1252, a formula's text result, a
// BIFF4 workbook, an encrypted workbook. Streams built record by record.
#include "import/Sources.h"
#include "import/lecteurxls/ValeursBiff.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "QtPrint.h"

using namespace orv::import;
using namespace orv::import::xls;

namespace {

std::string mot(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
std::string double_mot(uint32_t v) { return mot(uint16_t(v)) + mot(uint16_t(v >> 16)); }
std::string nombre(double d)
{
    std::string s(8, '\0');
    std::memcpy(s.data(), &d, 8);
    return s;
}
std::string enr(uint16_t type, const std::string& donnees) { return mot(type) + mot(uint16_t(donnees.size())) + donnees; }
std::string cellule(uint16_t r, uint16_t c) { return mot(r) + mot(c) + mot(0); }

std::string bof8(uint16_t type) { return enr(0x0809, mot(0x0600) + mot(type) + std::string(12, '\0')); }
std::string bof5(uint16_t type) { return enr(0x0809, mot(0x0500) + mot(type) + std::string(4, '\0')); }
std::string eof() { return enr(0x000A, {}); }

// A BIFF8 workbook of one worksheet: `globaux` inside the globals, `feuille` inside the sheet.
std::string classeur8(const std::string& globaux, const std::string& feuille)
{
    const std::string debut = bof8(0x0005) + globaux;
    // BOUNDSHEET: the sheet's BOF place, visible worksheet, a one-letter name.
    const size_t tailleFeuilles = 4 + 6 + 4;
    const std::string fin = eof();
    const uint32_t place = uint32_t(debut.size() + tailleFeuilles + fin.size());
    return debut + enr(0x0085, double_mot(place) + mot(0) + std::string("\x01\x00", 2)) + fin + bof8(0x0010) + feuille
           + eof();
}

struct Lu {
    std::map<std::pair<uint32_t, uint16_t>, std::string> textes;
    std::map<std::pair<uint32_t, uint16_t>, double> nombres;
};

Lu lire(const FeuilleBiff& f)
{
    Lu l;
    for (const CelluleBiff& c : f.cellules) {
        if (c.genre == GenreBiff::Texte || c.genre == GenreBiff::TextePartage)
            l.textes[{c.rang, c.colonne}] = f.texte(c);
        else if (c.genre == GenreBiff::Nombre)
            l.nombres[{c.rang, c.colonne}] = c.nombre;
    }
    return l;
}

}

TEST(Biff, RecordsExcelWritesAreRead)
{
    // A shared string table whose second string is cut after "Fran": the CONTINUE record goes on
    // with a flags byte of its own and the rest in UTF-16 ("çois Œ").
    const std::string premier = mot(3) + '\0' + "Nom";
    const std::string debutSecond = mot(10) + '\0' + "Fran";
    std::string suite = "\x01";
    for (const char16_t c : std::u16string(u"çois Œ"))
        suite += mot(uint16_t(c));
    const std::string sst = enr(0x00FC, double_mot(2) + double_mot(2) + premier + debutSecond) + enr(0x003C, suite);
    // A chart drawn on the sheet, with its own substream between the cells.
    const std::string graphique = bof8(0x0020) + enr(0x0203, cellule(9, 9) + nombre(99)) + eof();
    // A formula whose result is a text, in the STRING record after it.
    const std::string formule = enr(0x0006, cellule(2, 0) + std::string("\0\0\0\0\0\0\xFF\xFF", 8) + std::string(6, '\0'))
                                + enr(0x0207, mot(4) + '\0' + "Lyon");
    const std::string flux = classeur8(sst, enr(0x00FD, cellule(0, 0) + double_mot(0))
                                              + enr(0x00FD, cellule(1, 0) + double_mot(1)) + graphique + formule
                                              + enr(0x0203, cellule(3, 1) + nombre(12.5)));
    const FeuilleBiff f = lireFeuilleBiff(flux);
    ASSERT_EQ(f.etat, EtatBiff::Lue);
    EXPECT_EQ(f.version, 8);
    const Lu l = lire(f);
    EXPECT_EQ(l.textes.at({0, 0}), "Nom");
    EXPECT_EQ(l.textes.at({1, 0}), "François Œ");
    EXPECT_EQ(l.textes.at({2, 0}), "Lyon");
    EXPECT_EQ(l.nombres.at({3, 1}), 12.5) << "the cells after the chart belong to the sheet";
    EXPECT_FALSE(l.nombres.count({9, 9})) << "the chart's records are not the sheet's";

    // Excel 95 in Cyrillic: the 8-bit texts in their code page.
    const std::string flux5 = bof5(0x0005) + enr(0x0042, mot(1251)) + eof() + bof5(0x0010)
                              + enr(0x0204, cellule(0, 0) + mot(4) + "\xC8\xE2\xE0\xED") + eof();
    const FeuilleBiff f5 = lireFeuilleBiff(flux5);
    ASSERT_EQ(f5.etat, EtatBiff::Lue);
    EXPECT_EQ(lire(f5).textes.at({0, 0}), "Иван");

    // A BIFF4 workbook: globals, then its first worksheet with formats of its own; a date.
    const std::string bof4w = enr(0x0409, mot(0) + mot(0x0100) + mot(0));
    const std::string bof4 = enr(0x0409, mot(0) + mot(0x0010) + mot(0));
    const std::string format = enr(0x041E, mot(0) + "\x08" "dd/mm/yy");
    const std::string xf = enr(0x0443, std::string("\x00\x00", 2) + std::string(10, '\0'));
    const std::string flux4 = bof4w + eof() + bof4 + format + xf + enr(0x0203, cellule(0, 0) + nombre(31778)) + eof();
    const FeuilleBiff f4 = lireFeuilleBiff(flux4);
    ASSERT_EQ(f4.etat, EtatBiff::Lue);
    ASSERT_EQ(f4.cellules.size(), 1u);
    EXPECT_EQ(f4.cellules[0].nombre, 31778);
    EXPECT_TRUE(f4.cellules[0].formatDate);

    // A BIFF8 worksheet saved alone: its formats in its own substream; a date of format 14.
    const std::string seule = bof8(0x0010) + enr(0x00E0, mot(0) + mot(14) + std::string(16, '\0'))
                              + enr(0x0203, cellule(0, 0) + nombre(31778)) + eof();
    const FeuilleBiff fs = lireFeuilleBiff(seule);
    ASSERT_EQ(fs.etat, EtatBiff::Lue);
    ASSERT_EQ(fs.cellules.size(), 1u);
    EXPECT_TRUE(fs.cellules[0].formatDate);

    // A count of shared strings far beyond what the record holds is the file's word only.
    const std::string menteur = classeur8(enr(0x00FC, double_mot(0xFFFFFFFF) + double_mot(0xFFFFFFFF) + premier),
                                          enr(0x00FD, cellule(0, 0) + double_mot(0)) + enr(0x00FD, cellule(0, 1) + double_mot(7)));
    const FeuilleBiff fm = lireFeuilleBiff(menteur);
    ASSERT_EQ(fm.etat, EtatBiff::Lue);
    EXPECT_EQ(lire(fm).textes.at({0, 0}), "Nom");
    EXPECT_EQ(lire(fm).textes.at({0, 1}), "");
}

// The helper tells an encrypted workbook and a stream that is no workbook apart, and the import
// says so in French.
TEST(Biff, AWorkbookThatCannotBeReadSaysWhy)
{
    if (!lectureXlsDisponible())
        GTEST_SKIP() << "this build has no orvelle-xls (libgsf-1-dev)";
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    struct Cas {
        const char* nom;
        std::string octets;
        const char* erreur;
    };
    const Cas cas[] = {
        {"protege.xls", bof8(0x0005) + enr(0x002F, std::string(54, '\x01')) + eof(),
         "Le fichier n'est pas un classeur lisible : il est protégé par un mot de passe."},
        {"tronque.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(100, '\0'),
         "Le fichier n'est pas un classeur lisible."},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString chemin = QDir(dossier.path()).filePath(QString::fromLatin1(c.nom));
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.octets.data(), qint64(c.octets.size()));
        f.close();
        QString erreur;
        EXPECT_FALSE(ouvrirFeuille(chemin, &erreur));
        EXPECT_EQ(erreur, QString::fromUtf8(c.erreur));
    }
}
