// A long .xlsx sheet whose shared strings are too many to be kept in memory: they are read back
// from the reader's temporary files, every cell in its place, rich and phonetic texts as a
// short sheet reads them; and a damaged shared-strings part is refused.
#include "FichierSocietesTest.h"
#include "TestEnv.h"

#include "import/Sources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include "QtPrint.h"

using namespace orv;
using namespace orv::import;
using orv::test::ecrireClasseurLong;

namespace {

// Row r: a text in A (shared string 2(r-1)), a number in B, a text in C (2(r-1)+1).
QByteArray rangClasseurLong(int r)
{
    const QByteArray n = QByteArray::number(r);
    return "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + QByteArray::number(2 * (r - 1)) + "</v></c><c r=\"B" + n
           + "\"><v>" + n + "</v></c><c r=\"C" + n + "\" t=\"s\"><v>" + QByteArray::number(2 * (r - 1) + 1)
           + "</v></c></row>";
}

}

TEST(ImportClasseurLong, SharedStringsBeyondMemoryAreReadBackInPlace)
{
    QTemporaryDir dir;
    const int rangs = 40000;  // 80,000 texts of 20 to 35 characters: several megabytes
    QByteArray lignes, textes;
    for (int r = 1; r <= rangs; ++r) {
        lignes += rangClasseurLong(r);
        const QByteArray n = QByteArray::number(r);
        if (r == 2) {
            // A rich text in runs, with its phonetic reading, reads as its runs joined.
            textes += "<si><r><t>Société </t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">Émile &amp; fils</t></r>"
                      "<rPh sb=\"0\" eb=\"1\"><t>ソシエテ</t></rPh></si>";
        } else {
            textes += "<si><t>Société numéro " + n + " de la liste</t></si>";
        }
        textes += "<si><t>contact" + n + "@exemple-" + n + ".fr</t></si>";
    }
    const QString chemin = dir.filePath(QStringLiteral("long.xlsx"));
    ASSERT_TRUE(ecrireClasseurLong(chemin, lignes, textes));

    QString erreur;
    auto src = ouvrirSource(chemin, QStringLiteral(";"), 1, &erreur);
    ASSERT_TRUE(src) << erreur.toStdString();
    LigneSource l;
    int lus = 0;
    while (src->suivante(l)) {
        ++lus;
        const int r = l.numero;
        ASSERT_EQ(l.valeurs.size(), 3) << r;
        if (r == 1 || r == 2 || r == 39000 || r == rangs) {
            EXPECT_EQ(l.valeurs[0], r == 2 ? QStringLiteral("Société Émile & fils")
                                           : QStringLiteral("Société numéro %1 de la liste").arg(r));
            EXPECT_EQ(l.valeurs[1], QString::number(r));
            EXPECT_EQ(l.valeurs[2], QStringLiteral("contact%1@exemple-%1.fr").arg(r));
        }
    }
    EXPECT_EQ(lus, rangs);
    // The temporary files go with the reader.
    src.reset();
}

TEST(ImportClasseurLong, DamagedSharedStringsRefuseTheWorkbook)
{
    QTemporaryDir dir;
    const struct {
        const char* nom;
        QByteArray textes;
    } cas[] = {
        {"ouvert.xlsx", "<si><t>Alpha</t></si><si><t>Bet"},
        {"balises.xlsx", "<si><t>Alpha</t></si></t><si>"},
        {"enorme.xlsx", "<si><t>" + QByteArray(1024 * 1024 + 10, 'x') + "</t></si>"},
    };
    for (const auto& c : cas) {
        const QString chemin = dir.filePath(QString::fromLatin1(c.nom));
        ASSERT_TRUE(ecrireClasseurLong(chemin, rangClasseurLong(1), c.textes));
        QString erreur;
        auto src = ouvrirSource(chemin, QStringLiteral(";"), 1, &erreur);
        LigneSource l;
        EXPECT_TRUE(!src || !src->suivante(l)) << c.nom;
    }
}

// A text, an attribute, a comment or a CDATA section longer than any cell is refused as it
// streams in, with the reason told, whether it lies in the sheet or in the shared strings; a
// long cell within the limit still reads whole.
TEST(ImportClasseurLong, AnOversizedTokenIsRefusedWithItsReason)
{
    QTemporaryDir dir;
    const QByteArray geant(5 * 1024 * 1024, 'a');
    const QByteArray rang1 = rangClasseurLong(1);
    const QByteArray textes1 = "<si><t>A</t></si><si><t>B</t></si>";
    const struct {
        const char* nom;
        QByteArray lignes, textes;
    } cas[] = {
        {"texte-feuille.xlsx", rang1 + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" + geant + "</t></is></c></row>", textes1},
        {"attribut.xlsx", rang1 + "<row r=\"2\" x=\"" + geant + "\"></row>", textes1},
        {"commentaire.xlsx", rang1 + "<!--" + geant + "-->", textes1},
        {"cdata.xlsx", rang1 + "<row r=\"2\"><c r=\"A2\" t=\"str\"><v><![CDATA[" + geant + "]]></v></c></row>", textes1},
        {"texte-commun.xlsx", rang1, textes1 + "<si><t>" + geant + "</t></si>"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString chemin = dir.filePath(QString::fromLatin1(c.nom));
        ASSERT_TRUE(ecrireClasseurLong(chemin, c.lignes, c.textes));
        QString erreur;
        auto src = ouvrirSource(chemin, QStringLiteral(";"), 1, &erreur);
        if (src) {
            LigneSource l;
            while (src->suivante(l)) {
            }
            erreur = src->erreur();
        }
        EXPECT_EQ(erreur.contains(QStringLiteral("une cellule du classeur dépasse la taille permise")), true)
            << erreur.toStdString();
    }
    const QByteArray longue(1000 * 1000, 'b');
    const QString chemin = dir.filePath(QStringLiteral("longue.xlsx"));
    ASSERT_TRUE(ecrireClasseurLong(chemin, "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + longue + "</t></is></c></row>", textes1));
    auto src = ouvrirSource(chemin, QStringLiteral(";"), 1);
    ASSERT_TRUE(src);
    LigneSource l;
    ASSERT_TRUE(src->suivante(l));
    EXPECT_EQ(l.valeurs.value(0).size(), longue.size());
    EXPECT_TRUE(src->erreur().isEmpty());
}

// A sheet whose package declares more bytes than a reading takes within its bound (1 GiB of
// rows, in a package of a few kilobytes whose size fields say so) is refused from that
// declaration, its reason told, before a byte of it is inflated: it was read for 12.6 s
// before. A sheet declaring its true size reads as before.
TEST(ImportClasseurLong, ASheetDeclaringMoreThanAReadingTakesIsRefusedFromItsDeclaration)
{
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("declare-1Gio.xlsx"));
    ASSERT_TRUE(ecrireClasseurLong(chemin, rangClasseurLong(1) + rangClasseurLong(2), "<si><t>A</t></si><si><t>B</t></si>"
                                                                                        "<si><t>C</t></si><si><t>D</t></si>"));
    {
        QString erreur;
        auto src = ouvrirSource(chemin, QStringLiteral(";"), 1, &erreur);
        ASSERT_TRUE(src) << erreur.toStdString();
    }
    // The sheet's uncompressed size, in its local header and its central directory entry.
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray octets = f.readAll();
    const QByteArray nom = "xl/worksheets/sheet1.xml";
    int corriges = 0;
    for (const auto& [signature, champ, longueurNom] : {std::tuple<QByteArray, int, int>{QByteArray("PK\x03\x04", 4), 22, 26},
                                                        {QByteArray("PK\x01\x02", 4), 24, 28}}) {
        for (qsizetype i = octets.indexOf(signature); i >= 0; i = octets.indexOf(signature, i + 4)) {
            const int n = uchar(octets[i + longueurNom]) | uchar(octets[i + longueurNom + 1]) << 8;
            const qsizetype debutNom = i + (signature[2] == '\x03' ? 30 : 46);
            if (octets.mid(debutNom, n) != nom)
                continue;
            const quint32 taille = 1u << 30;
            for (int b = 0; b < 4; ++b)
                octets[i + champ + b] = char(taille >> (8 * b));
            ++corriges;
        }
    }
    ASSERT_EQ(corriges, 2);
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(octets), octets.size());
    f.close();
    QString erreur;
    auto src = ouvrirSource(chemin, QStringLiteral(";"), 1, &erreur);
    EXPECT_FALSE(src);
    EXPECT_TRUE(erreur.contains(QStringLiteral("déclare 1024 Mo de lignes"))) << erreur.toStdString();
    EXPECT_TRUE(messageClasseurIllisible(erreur).contains(QStringLiteral("1024 Mo"))) << messageClasseurIllisible(erreur).toStdString();
}
