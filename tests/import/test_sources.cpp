// The import sources: text decoding, records and values of delimited text, workbooks read
// by content, damaged sources refused.
#include "import/Sources.h"
#include "platform/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

#include "QtPrint.h"

using namespace orv;
using namespace orv::import;

namespace {

QString donneeSources(const QString& nom)
{
    // The folder macro must expand to a plain string literal, because the compiler joins it to "/"
    // before QStringLiteral sees the result.
    return QStringLiteral(ORV_IMPORT_DATA_DIR "/") + nom;
}

// A file that cannot be opened reads as an empty array, just like an empty file, so a test that
// depends on the bytes has to check for emptiness itself.
QByteArray octetsSources(const QString& nom)
{
    QFile f(donneeSources(nom));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives back the path even when the file could not be written; such a failure only shows later,
// when the source is opened. The file is closed as the function returns, so the bytes are on disk
// before the caller reads them.
QString ecrireSources(const QTemporaryDir& dir, const QString& nom, const QByteArray& octets)
{
    const QString chemin = dir.filePath(nom);
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly))
        f.write(octets);
    return chemin;
}

// Opens the source, then pulls rows one at a time until suivante says no. An empty result alone
// does not tell a refused source from an empty one: erreur holds the reason when opening failed,
// and erreurLecture is then left untouched.
std::vector<QStringList> toutesLesLignes(const QString& chemin, const QString& sep, int premier,
                                         QString* erreur, QString* erreurLecture = nullptr)
{
    std::vector<QStringList> lignes;
    auto src = ouvrirSource(chemin, sep, premier, erreur);
    if (!src)
        return lignes;
    LigneSource l;
    while (src->suivante(l))
        lignes.push_back(l.valeurs);
    // suivante returns false at the normal end and after a reading error alike, so the source is
    // asked for its error once the rows have run out.
    if (erreurLecture)
        *erreurLecture = src->erreur();
    return lignes;
}

}

TEST(ImportSources, TextDecodingFollowsMarkThenUtf8ThenWindows1252)
{
    struct Cas {
        QByteArray octets;
        QString attendu;
        bool ok;
    };
    // The first and the marked UTF-16 cases are settled by their mark. In the third, \xE9 followed
    // by "t" is not valid UTF-8, so it is read as Windows-1252, where \x80 is the euro sign.
    // Arrays holding a NUL are given their length, since a C string would stop there. "\xFF\xFE"
    // is kept apart from "A" because A is a hex digit and would be taken into the escape. The last
    // case, a NUL without a mark, must be refused.
    const Cas cas[] = {
        {QByteArray("\xEF\xBB\xBFSoci\xC3\xA9t\xC3\xA9"), QStringLiteral("Société"), true},
        {QByteArray("Soci\xC3\xA9t\xC3\xA9"), QStringLiteral("Société"), true},
        {QByteArray("Soci\xE9t\xE9 \x80"), QStringLiteral("Société €"), true},
        {QByteArray("\xFF\xFE" "A\0\xE9\0", 6), QStringLiteral("Aé"), true},
        {QByteArray("\xFE\xFF\0A\0\xE9", 6), QStringLiteral("Aé"), true},
        {QByteArray("Nom;\0Ville", 10), QString(), false},
    };
    for (const Cas& c : cas) {
        bool ok = false;
        const QString t = decoderTexteSource(c.octets, &ok);
        EXPECT_EQ(ok, c.ok) << c.octets.toHex().constData();
        if (c.ok) {
            EXPECT_EQ(t, c.attendu);
        }
    }
}

TEST(ImportSources, ValuesAreCutAsRfc4180)
{
    struct Cas {
        QString rec;
        QString sep;
        QStringList valeurs;
    };
    // Separators outside quotes number one less than the values, so "a;;" gives three and an empty
    // record gives one empty value. A quote opens only at the start of a value: 5" ecran keeps its
    // quote as a character. A quote left open takes in the rest, separators included, and an empty
    // separator means the record is one single value.
    const Cas cas[] = {
        {QStringLiteral("a;b;c"), QStringLiteral(";"), {"a", "b", "c"}},
        {QStringLiteral("\"a;b\";c"), QStringLiteral(";"), {"a;b", "c"}},
        {QStringLiteral("\"dit \"\"oui\"\"\";x"), QStringLiteral(";"), {"dit \"oui\"", "x"}},
        {QStringLiteral("a;;"), QStringLiteral(";"), {"a", "", ""}},
        {QStringLiteral(";"), QStringLiteral(";"), {"", ""}},
        {QStringLiteral(""), QStringLiteral(";"), {""}},
        {QStringLiteral("\"ligne 1\r\nligne 2\",z"), QStringLiteral(","), {"ligne 1\r\nligne 2", "z"}},
        {QStringLiteral("\"ouvert;jamais"), QStringLiteral(";"), {"ouvert;jamais"}},
        {QStringLiteral("5\" ecran;x"), QStringLiteral(";"), {"5\" ecran", "x"}},
        {QStringLiteral("a\tb"), QStringLiteral("\t"), {"a", "b"}},
        {QStringLiteral("a;b"), QString(), {"a;b"}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(couperEnregistrement(c.rec, c.sep), c.valeurs) << c.rec.toStdString();
}

TEST(ImportSources, RecordsSpanLinesInsideQuotesOnly)
{
    // CR LF and a bare LF both end a record here. The quote in 5" ecran is not at the start of a
    // value, so the LF after it still ends the record. The blank line comes out as an empty record
    // instead of being skipped, and the unclosed quote of the last line carries it over the CR LF
    // to the end of the text.
    const QString texte = QStringLiteral(
        "Nom;Note\r\n"
        "Dupont;\"deux\r\nlignes\"\r\n"
        "Martin;5\" ecran\n"
        "\r\n"
        "Durand;\"jamais fermé;x\r\nsuite");
    LecteurEnregistrements l(texte, QStringLiteral(";"));
    QStringList recs;
    QString r;
    while (l.suivant(r))
        recs << r;
    const QStringList attendu = {
        QStringLiteral("Nom;Note"),
        QStringLiteral("Dupont;\"deux\r\nlignes\""),
        QStringLiteral("Martin;5\" ecran"),
        QString(),
        QStringLiteral("Durand;\"jamais fermé;x\r\nsuite"),
    };
    EXPECT_EQ(recs, attendu);
}

TEST(ImportSources, KindIsTakenFromContentNotName)
{
    EXPECT_EQ(genreFichier(donneeSources("societes.xlsx")), GenreSource::Zip);
    EXPECT_EQ(genreFichier(donneeSources("societes.xls")), GenreSource::Ole2);
    EXPECT_EQ(genreFichier(donneeSources("societes.csv")), GenreSource::Texte);
    // A workbook named .csv is read as a workbook, a text named .XLS as text.
    QTemporaryDir dir;
    // The bytes stay those of the .xlsx and only the name changes, so four rows can come out only
    // if the content decides how the source is read.
    const QString xlsxEnCsv = ecrireSources(dir, "classeur.csv", octetsSources("societes.xlsx"));
    QString erreur;
    const auto lignes = toutesLesLignes(xlsxEnCsv, QStringLiteral(";"), 1, &erreur);
    ASSERT_EQ(lignes.size(), 4u) << erreur.toStdString();
    EXPECT_EQ(lignes[1][0], QStringLiteral("Société Générale"));
    const QString texteEnXls = ecrireSources(dir, "TEXTE.XLS", "Nom;Ville\r\nDupont;Paris\r\n");
    const auto t = toutesLesLignes(texteEnXls, QStringLiteral(";"), 1, &erreur);
    ASSERT_EQ(t.size(), 2u);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(t[1], (QStringList{"Dupont", "Paris"}));
}

// The same sheet from the text, the .xlsx and the .xls: the values a workbook's raw cells
// give (numbers with ",", dates as day numbers).
TEST(ImportSources, WorkbooksGiveRawCellValues)
{
    // An empty cell between two filled ones gives an empty value, as in the CA column of the Lyon
    // row, while the last row stops after its third value. 43000 is 22 September 2017 and 61 is 1
    // March 1900.
    const QList<QStringList> attendu = {
        {"RAISON SOCIALE", "Ville", "CA", "Date", "Taux"},
        {"Société Générale", "Paris", "1500000", "43000", "12,5"},
        {"L'Atelier", "Lyon", "", "61", "0,25"},
        {"A;B", "Nantes", "42"},
    };
    for (const char* nom : {"societes.xlsx", "societes.xls"}) {
        if (QString(nom).endsWith(".xls") && !lectureXlsDisponible()) {
            // scripts/setup installs libgsf-1-dev; a build without it refuses .xls sources.
            std::cerr << "[ SKIPPED  ] .xls: this build has no orvelle-xls (libgsf-1-dev)\n";
            continue;
        }
        QString erreur, erreurLecture;
        const auto lignes = toutesLesLignes(donneeSources(nom), QString(), 1, &erreur, &erreurLecture);
        // The size is asserted first because the loop below indexes lignes by the expected rows.
        ASSERT_EQ(lignes.size(), size_t(attendu.size())) << nom << " " << erreur.toStdString();
        for (qsizetype i = 0; i < attendu.size(); ++i)
            EXPECT_EQ(lignes[size_t(i)], attendu[i]) << nom << " row " << i + 1;
        EXPECT_TRUE(erreurLecture.isEmpty()) << erreurLecture.toStdString();
    }
    const auto texte = toutesLesLignes(donneeSources("societes.csv"), QStringLiteral(";"), 1, nullptr);
    ASSERT_EQ(texte.size(), 4u);
    // The text keeps its trailing separators, so the row that has three values in the workbooks
    // has five here, the last two empty.
    EXPECT_EQ(texte[3], (QStringList{"A;B", "Nantes", "42", "", ""}));
}

TEST(ImportSources, WorkbookRowsComeInOrderFromTheFirstAskedFor)
{
    for (const char* nom : {"titre-ligne3.xlsx", "titre-ligne3.xls"}) {
        if (QString(nom).endsWith(".xls") && !lectureXlsDisponible())
            continue;
        QString erreur;
        // Reading starts at row 2, yet the numbers still count from the top of the sheet. The
        // empty row 2 is handed out without values, so no number is skipped before the titles on
        // row 3.
        auto src = ouvrirSource(donneeSources(nom), QString(), 2, &erreur);
        ASSERT_TRUE(src) << nom << erreur.toStdString();
        LigneSource l;
        ASSERT_TRUE(src->suivante(l));
        EXPECT_EQ(l.numero, 2);
        EXPECT_TRUE(l.valeurs.isEmpty()) << nom;
        ASSERT_TRUE(src->suivante(l));
        EXPECT_EQ(l.numero, 3);
        EXPECT_EQ(l.valeurs, (QStringList{"Nom", "Prénom", "Email"}));
        // The text form of a workbook row puts ";" after each value, the last one included.
        EXPECT_EQ(l.texte, QStringLiteral("Nom;Prénom;Email;"));
        int n = 3;
        while (src->suivante(l))
            n = l.numero;
        EXPECT_EQ(n, 5) << nom;
    }
}

TEST(ImportSources, DayNumbersCountFromTheWorkbookEpoch)
{
    // Day 60 is missing on purpose: 28 February 1900 is 59 and 1 March is 61, because workbooks
    // count a 29 February that year did not have. Noon adds half a day, which a double holds
    // exactly, so plain equality will do.
    EXPECT_EQ(numeroJourClasseur(2017, 9, 22), 43000.0);
    EXPECT_EQ(numeroJourClasseur(1900, 3, 1), 61.0);
    EXPECT_EQ(numeroJourClasseur(1900, 1, 1), 1.0);
    EXPECT_EQ(numeroJourClasseur(1900, 2, 28), 59.0);
    EXPECT_EQ(numeroJourClasseur(2017, 9, 22, 12, 0, 0), 43000.5);
    EXPECT_EQ(texteValeurNombre(1500000), QStringLiteral("1500000"));
    EXPECT_EQ(texteValeurNombre(-3), QStringLiteral("-3"));
    EXPECT_EQ(texteValeurNombre(0.1), QStringLiteral("0,1"));
    // One third is cut to fifteen significant digits; the same rounding makes 0.1 come out as 0,1
    // without its binary tail.
    EXPECT_EQ(texteValeurNombre(1.0 / 3), QStringLiteral("0,333333333333333"));
}

// Damaged sources: refused before any row, or ending with an error, never a crash.
TEST(ImportSources, DamagedSourcesGiveAnErrorAndNoRow)
{
    QTemporaryDir dir;
    const QByteArray xlsx = octetsSources("societes.xlsx");
    const QByteArray xls = octetsSources("societes.xls");
    ASSERT_FALSE(xlsx.isEmpty());
    struct Cas {
        const char* nom;
        QByteArray octets;
    };
    // Half a ZIP loses the directory stored at its end. "PK\x05\x06" and 18 zero bytes form a
    // valid archive of 22 bytes with nothing in it, hence no workbook. The arrays with a NUL
    // inside give their length so that it is not cut there.
    const Cas cas[] = {
        {"tronque.xlsx", xlsx.left(xlsx.size() / 2)},
        {"image.xlsx", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)},
        {"zip-vide.xlsx", QByteArray("PK\x05\x06" + QByteArray(18, '\0'))},
        {"abime.xls", xls.left(700)},
        {"nul.csv", QByteArray("Nom;Ville\r\nDup\0ont;Paris\r\n", 26)},
    };
    for (const Cas& c : cas) {
        const QString chemin = ecrireSources(dir, c.nom, c.octets);
        QString erreur, erreurLecture;
        const auto lignes = toutesLesLignes(chemin, QStringLiteral(";"), 1, &erreur, &erreurLecture);
        if (QString(c.nom) == "image.xlsx") {
            // A PNG is no workbook by content: it is read as text and holds a NUL.
            EXPECT_TRUE(lignes.empty());
            EXPECT_FALSE(erreur.isEmpty());
            continue;
        }
        // Rows may come before the damage is met, but then the reading must end with an error.
        EXPECT_TRUE(lignes.empty() || !erreurLecture.isEmpty()) << c.nom;
        // One of the two errors has to be filled in: an empty result without a word of explanation
        // fails too.
        EXPECT_FALSE(erreur.isEmpty() && erreurLecture.isEmpty()) << c.nom;
    }
}

// A text source larger than the blocks it is read in gives the same records as the whole
// text: characters of several bytes, CR LF pairs and quoted values across block ends; the
// encoding settled over the whole file (one Windows-1252 byte at its very end).
// A record may be as long as the program reads of a document, not longer: past it the reading
// ends, so a line that never ends (a quote never closed, a file of one line) is never held whole.
TEST(ImportSources, ARecordPastTheLimitEndsTheReading)
{
    // The last argument sets the limit to six characters: "a;b" has three and "12345" has five, so
    // both pass.
    LecteurEnregistrements l(QStringLiteral("a;b\r\n12345\r\n\"123456;\r\nc;d\r\n"), QStringLiteral(";"), {}, 6);
    QString r;
    ASSERT_TRUE(l.suivant(r));
    EXPECT_EQ(r, QStringLiteral("a;b"));
    ASSERT_TRUE(l.suivant(r));
    EXPECT_EQ(r, QStringLiteral("12345"));
    EXPECT_FALSE(l.suivant(r));  // the quote runs on over the line ends past six characters
    EXPECT_TRUE(l.tropLong());
    // Once a record was too long the reader stays at its end; it does not pick up again at "c;d".
    EXPECT_FALSE(l.suivant(r));

    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("une-ligne.csv"));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Nom;Ville\r\nDupont;Paris\r\n");
    // 100 blocks of 4096 characters make one line of 409,600, well past the limit of 200,000, and
    // no line end follows.
    for (int i = 0; i < 100; ++i)
        f.write(QByteArray(4096, 'x'));
    f.close();
    auto src = ouvrirSource(chemin, QStringLiteral(";"));
    ASSERT_TRUE(src);
    LigneSource ligne;
    int lues = 0;
    while (src->suivante(ligne))
        ++lues;
    EXPECT_EQ(lues, 2);
    EXPECT_EQ(src->erreur(), QStringLiteral("la ligne 3 de ") + QDir::toNativeSeparators(chemin)
                                 + QStringLiteral(" dépasse 200 000 caractères"));
}

TEST(ImportSources, LargeTextReadInBlocksGivesTheSameRecords)
{
    QTemporaryDir dir;
    QString texte;
    for (int i = 0; i < 12000; ++i) {
        // The tail of zero to six "x" changes the record length from one to the next, so accents,
        // CR LF pairs and quotes fall at different places against the block ends.
        texte += QStringLiteral("Société n°%1;\"Rue de l'Été;\r\nbâtiment %1\";é€%2\r\n").arg(i).arg(QString(i % 7, u'x'));
    }
    for (const bool cp1252 : {false, true}) {
        QByteArray octets = texte.toUtf8();
        QString attenduTexte = texte;
        if (cp1252) {
            octets += "fin\xE9";
            attenduTexte += QStringLiteral("finé");
        }
        const QString chemin = ecrireSources(dir, cp1252 ? "grand1252.csv" : "grand.csv", octets);
        QString erreur;
        auto src = ouvrirSource(chemin, QStringLiteral(";"), 1, &erreur);
        ASSERT_TRUE(src) << erreur.toStdString();
        // The lone \xE9 at the end makes the whole file Windows-1252, so each "é" written earlier
        // as two UTF-8 bytes reads as "Ã©". The reference therefore decodes the same bytes the
        // same way instead of using the original text.
        LecteurEnregistrements entier(cp1252 ? platform::fromCp1252(octets) : attenduTexte, QStringLiteral(";"));
        LigneSource l;
        QString attendu;
        int n = 0;
        while (src->suivante(l)) {
            ASSERT_TRUE(entier.suivant(attendu));
            ASSERT_EQ(l.texte, attendu) << "record " << n;
            ++n;
        }
        EXPECT_FALSE(entier.suivant(attendu));
        // "finé" has no line end and still counts as a record, while the final CR LF of the other
        // file does not add an empty one.
        EXPECT_EQ(n, cp1252 ? 12001 : 12000);
        EXPECT_TRUE(src->erreur().isEmpty());
    }
}
