// The analysis of an import file: separator, title line, columns, workbook previews, the
// LF-only copy, finance files and unreadable files.
#include "import/Analyse.h"

#include "import/Colonnes.h"
#include "import/Sources.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "QtPrint.h"

using namespace orv::import;

namespace {

QString donneeAnalyse(const QString& nom)
{
    return QStringLiteral(ORV_IMPORT_DATA_DIR "/") + nom;
}

QString ecrireAnalyse(const QTemporaryDir& dir, const QString& nom, const QByteArray& octets)
{
    const QString chemin = dir.filePath(nom);
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly))
        f.write(octets);
    return chemin;
}

QByteArray lireAnalyse(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

DefinitionImport definitionAnalyse(const QString& fic, const QString& sepaCols = QStringLiteral(";"))
{
    DefinitionImport d;
    d.fic = fic;
    d.sepaCols = sepaCols;
    d.listeChamps = champsImportInitiaux();
    return d;
}

}

TEST(ImportAnalyse, SeparatorTypedOrDetected)
{
    QTemporaryDir dir;
    const QString pv = ecrireAnalyse(dir, "clients.csv",
                                     "Nom;Prenom;Ville\r\nDupont;Jean;Paris\r\nMartin;Anne;Lyon\r\n");
    // The box's default ";" decides: nothing is detected.
    DefinitionImport d = definitionAnalyse(pv);
    ASSERT_TRUE(AnalyserFichier(d));
    EXPECT_TRUE(d.sepCols.isEmpty());
    EXPECT_EQ(d.separateur, QStringLiteral(";"));
    EXPECT_EQ(d.nbCols, 2);
    // The box emptied: detected and written back.
    d.sepaCols.clear();
    ASSERT_TRUE(AnalyserFichier(d));
    EXPECT_EQ(d.sepCols, QStringLiteral("Point-Virgule"));
    EXPECT_EQ(d.sepaCols, QStringLiteral(";"));

    struct Cas {
        QByteArray octets;
        const char* sepCols;
        QString separateur;
        QString saisie;
    };
    const Cas cas[] = {
        {"a\tb\tc\r\nd\te\tf\r\n", "Tabulation", QStringLiteral("\t"), QStringLiteral("TAB")},
        {"a,b,c\r\nd,e,f\r\n", "Virgule", QStringLiteral(","), QStringLiteral(",")},
        // One comma a line ties commas with line breaks: no separator chosen.
        {"a,b\r\nc,d\r\ne,f\r\n", "", QString(), QString()},
        {"un\r\ndeux\r\ntrois\r\n", "RC", QStringLiteral("\r\n"), QStringLiteral("RC")},
    };
    for (const Cas& c : cas) {
        DefinitionImport e = definitionAnalyse(ecrireAnalyse(dir, "sep.csv", c.octets), QString());
        AnalyserFichier(e);
        EXPECT_EQ(e.sepCols, QString::fromUtf8(c.sepCols)) << c.octets.constData();
        EXPECT_EQ(e.separateur, c.separateur) << c.octets.constData();
        EXPECT_EQ(e.sepaCols, c.saisie) << c.octets.constData();
    }
    // Typed texts: TAB and RC in any case.
    DefinitionImport t = definitionAnalyse(ecrireAnalyse(dir, "t.csv", "a\tb\r\n"), QStringLiteral("tab"));
    AnalyserFichier(t);
    EXPECT_EQ(t.separateur, QStringLiteral("\t"));
    EXPECT_EQ(t.formatCols, QStringLiteral("Windows"));
}

TEST(ImportAnalyse, TitleLineAndRecords)
{
    QTemporaryDir dir;
    struct Cas {
        QByteArray octets;
        const char* entete;
    };
    const Cas cas[] = {
        {"Nom;Pr\xC3\xA9nom;Email\r\nDupont;Jean;j@x.fr\r\n", "Oui"},  // NOM PRENOM EMAIL MAIL
        {"Nom;Pr\xC3\xA9nom\r\nDupont;Jean\r\n", "Non"},
        {"Soci\xE9t\xE9;Adresse;CP\r\nA;B;C\r\n", "Oui"},
    };
    for (const Cas& c : cas) {
        DefinitionImport d = definitionAnalyse(ecrireAnalyse(dir, "e.csv", c.octets));
        ASSERT_TRUE(AnalyserFichier(d));
        EXPECT_EQ(d.enteteCols, QString::fromUtf8(c.entete)) << c.octets.constData();
    }

    // A quoted value over two lines is one record of the preview; 11 quotes close a record.
    const QByteArray texte = "Nom;Note;Ville\r\n"
                             "Dupont;\"deux\r\nlignes\";Paris\r\n"
                             "Martin;\"\"\"\"\"\"\"\"\"\"\";Lyon\r\n"
                             "Durand;x;Nantes\r\n";
    DefinitionImport d = definitionAnalyse(ecrireAnalyse(dir, "q.csv", texte));
    ASSERT_TRUE(AnalyserFichier(d));
    // The table: the targets, then the file's physical lines.
    const QStringList table = d.previsu.split(QStringLiteral("\r\n"));
    EXPECT_EQ(table.value(1), QStringLiteral("Nom         |Note        |Ville       |"));
    EXPECT_EQ(d.nbCols, 2);
    EXPECT_EQ(d.premiereLigne, QStringLiteral("Nom;Note;Ville"));
    EXPECT_EQ(d.categorie, QStringLiteral("Q"));
}

TEST(ImportAnalyse, TextFileColumnsKeysAndTable)
{
    QTemporaryDir dir;
    QByteArray texte = "Soci\xE9t\xE9;Adresse;CP;;T\xE9l\xE9phone;T\xE9l\xE9phone\r\n";
    for (int i = 0; i < 12; ++i)
        texte += "Durand SARL;12 rue des Lilas;75010;Paris;01 23 45 67 89;01 23 45 67 80\r\n";
    DefinitionImport d = definitionAnalyse(ecrireAnalyse(dir, "Prospects Nord.csv", texte));
    ASSERT_TRUE(AnalyserFichier(d));
    const QStringList attendu = {"RAISONSOCIALE", "ADRESSE1", "CP", "VILLE", "TELEPHONE", "FAX"};
    for (int c = 0; c < attendu.size(); ++c)
        EXPECT_EQ(d.correspondances[size_t(c)], attendu[c]) << c;
    EXPECT_EQ(d.colRaisonSociale, 0);
    EXPECT_EQ(d.colAdresse1, 1);
    EXPECT_EQ(d.colCP, 2);
    EXPECT_EQ(d.colVille, -1);     // named by a neighbour rule only
    EXPECT_EQ(d.colTelephone, 5);  // the second phone column, before it became FAX
    EXPECT_EQ(d.categorie, QStringLiteral("PROSPECTS NORD"));
    EXPECT_EQ(d.enteteCols, QStringLiteral("Oui"));
    ASSERT_EQ(d.mappage.size(), 6);
    EXPECT_EQ(d.mappage[0], QStringLiteral("Société                     RAISONSOCIALE"));
    EXPECT_EQ(d.mappage[3], QStringLiteral("                            VILLE"));
    const QStringList table = d.previsu.split(QStringLiteral("\r\n"));
    EXPECT_EQ(table.value(0), QStringLiteral("RAISONSOCIAL|ADRESSE1    |CP          |VILLE       |TELEPHONE   |FAX         |"));
    EXPECT_EQ(table.value(2), QStringLiteral("Durand SARL |12 rue des L|75010       |Paris       |01 23 45 67 |01 23 45 67 |"));
    EXPECT_EQ(table.size(), 1 + 13 + 1);
}

// An LF-only file is converted whole into a copy beside it; the source is left as it is.
TEST(ImportAnalyse, LfOnlyFileIsReadThroughItsConvertedCopy)
{
    QTemporaryDir dir;
    const QByteArray octets = "Nom;Prenom;Email\nDupont;Jean;j@x.fr\nMar\rtin;Anne;a@x.fr\nDurand;Paul;p@x.fr\n";
    const QString source = ecrireAnalyse(dir, "Export.csv", octets);
    DefinitionImport d = definitionAnalyse(source);
    ASSERT_TRUE(AnalyserFichier(d));
    EXPECT_EQ(d.fic, QDir(dir.path()).filePath("export-crlf.csv"));
    EXPECT_EQ(d.categorie, QStringLiteral("EXPORT CRLF"));
    EXPECT_EQ(lireAnalyse(source), octets);
    // The whole file, past the stray CR.
    EXPECT_EQ(lireAnalyse(d.fic),
              QByteArray("Nom;Prenom;Email\r\nDupont;Jean;j@x.fr\r\nMar\rtin;Anne;a@x.fr\r\nDurand;Paul;p@x.fr\r\n"));
    EXPECT_EQ(d.nbCols, 2);
    EXPECT_EQ(d.enteteCols, QStringLiteral("Oui"));
    // A name without ".csv" gets a copy of its own name.
    EXPECT_EQ(QFileInfo(cheminCopieCrLf("/d/Liste.TXT")).fileName(), QStringLiteral("liste.txt-crlf.csv"));
    EXPECT_EQ(cheminCopieCrLf("/D/Export.CSV"), QStringLiteral("/D/export-crlf.csv"));
}

TEST(ImportAnalyse, LfOnlyCopyGoesToThePrivateFolderWhenItCannotLieBesideTheSource)
{
    QTemporaryDir dir;
    const QString source = ecrireAnalyse(dir, "lecture.csv", "Nom;Prenom;Email\nDupont;Jean;j@x.fr\n");
    // A folder in the copy's place: no file can be written there (as a read-only folder).
    ASSERT_TRUE(QDir(dir.path()).mkdir("lecture-crlf.csv"));
    DefinitionImport d = definitionAnalyse(source);
    ASSERT_TRUE(AnalyserFichier(d));
    EXPECT_EQ(QFileInfo(d.fic).path(), orv::platform::privateTempFolder());
    EXPECT_EQ(QFileInfo(d.fic).fileName(), QStringLiteral("lecture-crlf.csv"));
    EXPECT_EQ(lireAnalyse(d.fic), QByteArray("Nom;Prenom;Email\r\nDupont;Jean;j@x.fr\r\n"));
    EXPECT_EQ(d.nbCols, 2);
}

// The analysis reads the start of a file only: a long list gives what its first lines give,
// a file whose first line runs past the limit of a document's read is refused with the file and
// the limit named, and a long first line within the limit is analysed.
TEST(ImportAnalyse, OnlyTheStartOfAFileIsReadAndALineWithoutEndIsRefused)
{
    QTemporaryDir dir;
    orv::state().setField(orv::fields::Principale::Caption, QStringLiteral("Orvelle"));
    QByteArray liste = "Nom;Prénom;Email;Ville\r\n";
    QByteArray debut;
    for (int i = 0; liste.size() < 3 * orv::kOctetsLusMax; ++i) {
        liste += "Dupont" + QByteArray::number(i) + ";Jean;j" + QByteArray::number(i) + "@x.fr;Paris\r\n";
        if (i == 99)
            debut = liste;
    }
    DefinitionImport grande = definitionAnalyse(ecrireAnalyse(dir, "grande.csv", liste), QString());
    DefinitionImport petite = definitionAnalyse(ecrireAnalyse(dir, "petite.csv", debut), QString());
    ASSERT_TRUE(AnalyserFichier(grande));
    ASSERT_TRUE(AnalyserFichier(petite));
    EXPECT_EQ(grande.previsu, petite.previsu);
    EXPECT_EQ(grande.mappage, petite.mappage);
    EXPECT_EQ(grande.separateur, QStringLiteral(";"));
    EXPECT_EQ(grande.nbCols, 3);
    EXPECT_EQ(grande.enteteCols, QStringLiteral("Oui"));

    QByteArray ligne;
    while (ligne.size() <= orv::kOctetsLusMax)
        ligne += "Dupont;Jean;j@x.fr;Paris;";
    const struct {
        const char* nom;
        QByteArray octets;
        bool refuse;
    } cas[] = {
        {"une-ligne.csv", ligne, true},
        {"une-ligne-puis-liste.csv", ligne + "\r\nMartin;Anne;a@x.fr;Lyon\r\n", true},
        {"ligne-a-la-limite.csv", ligne.left(orv::kOctetsLusMax), false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        orv::MessageRecorder boites;
        DefinitionImport d = definitionAnalyse(ecrireAnalyse(dir, c.nom, c.octets), QString());
        EXPECT_EQ(AnalyserFichier(d), !c.refuse);
        if (!c.refuse) {
            EXPECT_TRUE(boites.shown.isEmpty());
            continue;
        }
        EXPECT_TRUE(d.previsu.isEmpty());
        ASSERT_EQ(boites.shown.size(), 1);
        EXPECT_EQ(boites.shown[0].texte, QStringLiteral("Orvelle ne peut pas analyser le fichier ")
                                             + QDir::toNativeSeparators(dir.filePath(c.nom))
                                             + QStringLiteral(" : sa première ligne dépasse 200 000 octets. Une "
                                                              "liste à importer tient un enregistrement par ligne."));
    }
}

// The converted copy of a large LF-only file is the whole file, written block by block: a CR LF
// that a block boundary splits stays one line end.
TEST(ImportAnalyse, ALargeLfOnlyFileIsCopiedWholeAcrossItsBlocks)
{
    QTemporaryDir dir;
    QByteArray octets = "Nom;Prenom;Email\n";
    for (int i = 0; octets.size() < 256 * 1024 - 1; ++i)
        octets += "Dupont;Jean;j" + QByteArray::number(i) + "@x.fr\n";
    octets.truncate(256 * 1024 - 1);
    octets += "\r\n";  // the CR ends the first block, its LF begins the second
    for (int i = 0; octets.size() < 900 * 1024; ++i)
        octets += "Martin;Anne;a" + QByteArray::number(i) + "@x.fr\n";
    DefinitionImport d = definitionAnalyse(ecrireAnalyse(dir, "longue.csv", octets));
    ASSERT_TRUE(AnalyserFichier(d));
    EXPECT_EQ(QFileInfo(d.fic).fileName(), QStringLiteral("longue-crlf.csv"));
    EXPECT_EQ(lireAnalyse(d.fic), convertirEnCrLf(octets));
    EXPECT_EQ(d.nbCols, 2);
}

TEST(ImportAnalyse, FinanceFileAddsItsTargetsEachTime)
{
    QTemporaryDir dir;
    DefinitionImport d = definitionAnalyse(
        ecrireAnalyse(dir, "f.csv", "Date;Article;Total TTC\r\n01/02/2024;Conseil;120\r\n"));
    const qsizetype avant = d.listeChamps.size();
    ASSERT_TRUE(AnalyserFichier(d));
    EXPECT_TRUE(d.modeFinance);
    EXPECT_EQ(d.listeChamps.mid(avant), champsFinance());
    ASSERT_TRUE(AnalyserFichier(d));
    EXPECT_EQ(d.listeChamps.size(), avant + 8);
}

TEST(ImportAnalyse, WorkbookPreviews)
{
    struct Cas {
        const char* fichier;
        int nbColsApercu;
        int ligneEntete;
        const char* premiereLigne;
        int nbCols;
    };
    const Cas cas[] = {
        // A title in A1 alone, the column titles on row 3.
        {"titre-ligne3.xlsx", 2, 3, "Nom;Prénom;", 2},
        {"titre-ligne3.xls", 2, 3, "Nom;Prénom;", 2},
        // A1 empty: ten columns (B1 and C1 make row 1 the title row).
        {"vide-a1.xlsx", 10, 1, ";Nom;Prénom;;;;;;;;", 10},
        // Titles on row 27: no title row, the preview from row 1.
        {"titres-ligne27.xlsx", 2, 0, "Export du 01/02/2024;;", 2},
        // Five titles in row 1: six preview columns, seven listed (the last after the ";").
        {"societes.xlsx", 6, 1, "RAISON SOCIALE;Ville;CA;Date;Taux;;", 6},
    };
    for (const Cas& c : cas) {
        if (QString(c.fichier).endsWith(".xls") && !lectureXlsDisponible())
            continue;
        DefinitionImport a = definitionAnalyse(donneeAnalyse(c.fichier));
        ASSERT_TRUE(ApercuExcel(a)) << c.fichier;
        EXPECT_EQ(a.nbCols, c.nbColsApercu) << c.fichier;
        EXPECT_EQ(a.ligneEnteteExcel, c.ligneEntete) << c.fichier;
        EXPECT_EQ(a.separateur, QStringLiteral(";"));

        DefinitionImport d = definitionAnalyse(donneeAnalyse(c.fichier));
        orv::MessageRecorder boites;
        ASSERT_TRUE(AnalyserFichier(d)) << c.fichier;
        EXPECT_TRUE(boites.shown.isEmpty());
        EXPECT_EQ(d.premiereLigne, QString::fromUtf8(c.premiereLigne)) << c.fichier;
        EXPECT_EQ(d.nbCols, c.nbCols) << c.fichier;
        EXPECT_EQ(d.mappage.size(), c.nbCols + 1) << c.fichier;
    }
    // The header row's titles are recognised; the preview shows targets and titles.
    DefinitionImport d = definitionAnalyse(donneeAnalyse("titre-ligne3.xlsx"));
    ASSERT_TRUE(AnalyserFichier(d));
    EXPECT_EQ(d.correspondances[0], QStringLiteral("NOM"));
    EXPECT_EQ(d.correspondances[1], QStringLiteral("PRENOM"));
    EXPECT_EQ(d.previsu, QStringLiteral("NOM = Nom\r\nPRENOM = Prénom\r\n = \r\n"));
    EXPECT_EQ(d.categorie, QStringLiteral("TITRE LIGNE3"));
}

TEST(ImportAnalyse, UnreadableFilesGetAMessageAndNoPreview)
{
    QTemporaryDir dir;
    orv::state().setField(orv::fields::Principale::Caption, QStringLiteral("Orvelle"));
    const QByteArray xlsx = lireAnalyse(donneeAnalyse("societes.xlsx"));
    struct Cas {
        const char* nom;
        QByteArray octets;
        bool ficVide;
        const char* message;
    };
    const Cas cas[] = {
        {"tronque.xlsx", xlsx.left(xlsx.size() - 200), true,
         "Orvelle ne parvient pas à lire le fichier. Vérifiez si vous pouvez l'enregistrer au format CSV."},
        {"nul.csv", QByteArray("Nom;Ville\r\nA\0B;C\r\n", 19), false, "Orvelle ne parvient pas à lire le fichier."},
        // An Excel 97 workbook encrypted with a password: its reason told on a line of its own.
        {"protege.xls",
         QByteArray("\x09\x08\x10\x00\x00\x06\x05\x00", 8) + QByteArray(12, '\0') + QByteArray("\x2F\x00\x36\x00", 4)
             + QByteArray(54, '\x01') + QByteArray("\x0A\x00\x00\x00", 4),
         true,
         "Orvelle ne parvient pas à lire le fichier. Vérifiez si vous pouvez l'enregistrer au format CSV.\r\n"
         "Le fichier n'est pas un classeur lisible : il est protégé par un mot de passe."},
    };
    for (const Cas& c : cas) {
        if (QString(c.nom).endsWith(".xls") && !lectureXlsDisponible())
            continue;
        orv::MessageRecorder boites;
        DefinitionImport d = definitionAnalyse(ecrireAnalyse(dir, c.nom, c.octets));
        EXPECT_FALSE(AnalyserFichier(d)) << c.nom;
        EXPECT_TRUE(d.previsu.isEmpty());
        EXPECT_EQ(d.fic.isEmpty(), c.ficVide) << c.nom;
        ASSERT_EQ(boites.shown.size(), 1) << c.nom;
        EXPECT_EQ(boites.shown[0].texte, QString::fromUtf8(c.message));
    }
    // A missing file, and no file at all.
    orv::MessageRecorder boites;
    DefinitionImport manquant = definitionAnalyse(dir.filePath("absent.csv"));
    EXPECT_FALSE(AnalyserFichier(manquant));
    EXPECT_EQ(boites.shown.size(), 1);
    DefinitionImport vide = definitionAnalyse(QString());
    EXPECT_FALSE(AnalyserFichier(vide));
    EXPECT_EQ(boites.shown.size(), 1);
}
