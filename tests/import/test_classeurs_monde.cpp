// Workbooks that other spreadsheet libraries wrote (xlsxwriter, openpyxl, xlwt, gnumeric, SheetJS),
// read cell by cell against the values those libraries stored: formulas' cached results, both
// date systems, booleans, texts that look like booleans or numbers, inline and shared strings,
// every BIFF version from BIFF2 to BIFF8, small files in the compound file's mini stream.
#include "import/Sources.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <iostream>

#include <gtest/gtest.h>

#include "QtPrint.h"

using namespace orv::import;

namespace {

// The column is 0-based and the row is used as given. Letters have no zero digit, so 1 is taken
// off before each division: column 27 starts as 28, gives B, then 1 gives A, hence "AB".
QString celluleRef(int rang, int colonne)
{
    QString lettres;
    for (int c = colonne + 1; c > 0; c = (c - 1) / 26)
        lettres.prepend(QChar(u'A' + (c - 1) % 26));
    return lettres + QString::number(rang);
}

// Undoes the escapes that let a value with tabs or line breaks fit on one line. A backslash before
// any other character yields that character, so a doubled one gives a single backslash; one that
// ends the text is kept.
QString lireEchappe(QStringView t)
{
    QString r;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'\\' && i + 1 < t.size()) {
            const QChar n = t[++i];
            r += n == u'n' ? QChar(u'\n') : n == u't' ? QChar(u'\t') : n;
        } else {
            r += t[i];
        }
    }
    return r;
}

// Returns an empty map when the file can't be opened, which the test's assertion on attendu then
// reports.
QMap<QString, QString> verite(const QString& classeur)
{
    QMap<QString, QString> v;
    QFile f(classeur + QStringLiteral(".verite.tsv"));
    if (!f.open(QIODevice::ReadOnly))
        return v;
    for (const QString& ligne : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (ligne.isEmpty() || ligne.startsWith(u'#'))
            continue;
        // Only the first tab separates reference from value.
        const qsizetype tab = ligne.indexOf(u'\t');
        v.insert(ligne.left(tab), lireEchappe(QStringView(ligne).sliced(tab + 1)));
    }
    return v;
}

}

TEST(ClasseursMonde, EveryCellReadsAsTheWritingLibraryStoredIt)
{
    const QDir dossier(QStringLiteral(ORV_CLASSEURS_MONDE_DIR));
    const QStringList classeurs = dossier.entryList({QStringLiteral("*.xls"), QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
    ASSERT_GE(classeurs.size(), 9);
    int justes = 0, total = 0;
    for (const QString& nom : classeurs) {
        SCOPED_TRACE(nom.toStdString());
        // A skipped workbook still counts towards the nine required above.
        if (nom.endsWith(QStringLiteral(".xls")) && !lectureXlsDisponible()) {
            std::cout << "[ SKIPPED  ] " << nom.toStdString() << " (no orvelle-xls)\n";
            continue;
        }
        const QString chemin = dossier.filePath(nom);
        const QMap<QString, QString> attendu = verite(chemin);
        ASSERT_FALSE(attendu.isEmpty());
        QString erreur;
        const auto feuille = ouvrirFeuille(chemin, &erreur);
        ASSERT_TRUE(feuille) << erreur.toStdString();
        // Empty cells are left out, and a missing key reads as an empty string, so an expected
        // empty value matches either way.
        QMap<QString, QString> lu;
        int rang = 0;
        QStringList cellules;
        while (feuille->rangSuivant(rang, cellules))
            for (int c = 0; c < cellules.size(); ++c)
                if (!cellules[c].isEmpty())
                    lu.insert(celluleRef(rang, c), cellules[c]);
        // The loop above also ends if reading fails, so the error has to be checked after it.
        EXPECT_TRUE(feuille->erreur().isEmpty()) << feuille->erreur().toStdString();
        for (auto it = attendu.cbegin(); it != attendu.cend(); ++it) {
            ++total;
            EXPECT_EQ(lu.value(it.key()), it.value()) << it.key().toStdString();
            justes += lu.value(it.key()) == it.value();
        }
        // The reverse check catches cells read from the workbook that the expected values don't
        // list.
        for (auto it = lu.cbegin(); it != lu.cend(); ++it)
            EXPECT_TRUE(attendu.contains(it.key())) << it.key().toStdString() << " = " << it.value().toStdString();
    }
    std::cout << justes << " / " << total << " cached values read\n";
}
