// Intake of files and folder trees: listing, the per-file loop, the hand-over file, the
// command-line file.
#include "IntakeTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "candidates/intake/ImportFichiers.h"
#include "candidates/intake/ModesIntegration.h"
#include "database/SharedDatabase.h"
#include "shell/CommandModes.h"

using namespace orv;
using test::IntakeTest;
using test::texteCV;

namespace {

// Another person's CV in the same word-processor format: the fixture's names replaced by
// names of the same length, in 8-bit and in UTF-16 text runs, so offsets stay right.
QByteArray autrePersonne(const QString& fixture, const QList<std::pair<QString, QString>>& noms)
{
    // Needs pairs of equal length, since a longer name would shift whatever the format finds by
    // position. The pairs are applied one after another to the result so far, and the match is
    // case-sensitive, which is why the callers give the same name in capitals, in title case and
    // in lower case.
    QByteArray b = test::readAll(test::dataFile(fixture));
    for (const auto& [de, vers] : noms) {
        b.replace(de.toLatin1(), vers.toLatin1());
        // The same name as 16-bit units in the machine's byte order. size() counts units, hence
        // the factor of two: "GARNIER" is searched for as 14 bytes.
        b.replace(QByteArray(reinterpret_cast<const char*>(de.utf16()), de.size() * 2),
                  QByteArray(reinterpret_cast<const char*>(vers.utf16()), vers.size() * 2));
    }
    return b;
}

class ImportTest : public IntakeTest {
protected:
    // Puts the bytes down as given, with no text mode that could alter line ends, and makes the
    // parent folders first, so that "rtf/cv_roussin.rtf" needs no preparation. The file is closed
    // when f leaves its scope, before a listing or a pass reads it.
    void ecrireOctets(const QString& nom, const QByteArray& b)
    {
        const QString p = QDir(sources).filePath(nom);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(b);
    }
};

}

// Checks the order of the walk along with its filter: the extension counts in either case ("b.PDF"
// is kept), a format that is no CV's (.xls) and a name that begins with a dot are left out.
TEST_F(ImportTest, FolderWalkIsBreadthFirstAndFollowsNoLinkLoop)
{
    ecrire(QStringLiteral("a.txt"), QStringLiteral("x"));
    ecrire(QStringLiteral("B/b.PDF"), QStringLiteral("x"));
    ecrire(QStringLiteral("B/C/c.docx"), QStringLiteral("x"));
    ecrire(QStringLiteral("D/d.odt"), QStringLiteral("x"));
    ecrire(QStringLiteral("D/notes.xls"), QStringLiteral("x"));
    ecrire(QStringLiteral("D/.cache.doc"), QStringLiteral("x"));
    // The link leads from the third level back to the root. A walk that went through it would list
    // a.txt again as B/C/boucle/a.txt, and would then go round once more.
    ASSERT_TRUE(QFile::link(sources, QDir(sources).filePath(QStringLiteral("B/C/boucle"))));

    QStringList noms;
    for (const QString& f : listerDossierCV(sources))
        noms << QDir(sources).relativeFilePath(f);
    // D/d.odt stands before B/C/c.docx: a depth-first walk would have finished B, with C inside
    // it, before it came to D.
    EXPECT_EQ(noms, (QStringList{QStringLiteral("a.txt"), QStringLiteral("B/b.PDF"),
                                 QStringLiteral("D/d.odt"), QStringLiteral("B/C/c.docx")}));
}

// The tree holds 39 files: 4 texts in lot folders, 1 RTF, 1 DOC, 30 from the corpus, 1 PDF, 1 DOCX
// and 1 ODT. The last two are the same person, so 38 candidates are expected. A file added here
// changes both numbers below.
TEST_F(ImportTest, FolderOfMixedFormatsBecomesCandidatesAndASecondPassCreatesNone)
{
    const QStringList gens = {QStringLiteral("Anne MORVAN 35000 Rennes"), QStringLiteral("Paul LEBRUN 44000 Nantes"),
                              QStringLiteral("Claire DUVAL 69003 Lyon"), QStringLiteral("Marc ROUSSEL 31000 Toulouse")};
    int i = 0;
    for (const QString& g : gens) {
        // Cut at the spaces into first name, surname, postcode and town, so an entry must have
        // four words: a town of two words would lose the second.
        const QStringList p = g.split(u' ');
        const QString t = texteCV(p[0], p[1], p[0].toLower() + u'.' + p[1].toLower() + QStringLiteral("@orange.fr"),
                                  p[2] + u' ' + p[3]);
        ecrire(QStringLiteral("lot%1/cv_%2.txt").arg(i).arg(p[1].toLower()), t);
        ++i;
    }
    // Surname (7 letters) and first name (5 letters) both change, so the person of the RTF shares
    // neither with the one of the DOCX and ODT files.
    const QList<std::pair<QString, QString>> roussin = {
        {QStringLiteral("GARNIER"), QStringLiteral("ROUSSIN")}, {QStringLiteral("Garnier"), QStringLiteral("Roussin")},
        {QStringLiteral("garnier"), QStringLiteral("roussin")}, {QStringLiteral("Marie"), QStringLiteral("Annie")},
        {QStringLiteral("marie"), QStringLiteral("annie")}, {QStringLiteral("MARIE"), QStringLiteral("ANNIE")}};
    ecrireOctets(QStringLiteral("rtf/cv_roussin.rtf"), autrePersonne(QStringLiteral("documents/cv_garnier.rtf"), roussin));
    const QList<std::pair<QString, QString>> bernard = {
        {QStringLiteral("GARNIER"), QStringLiteral("BERNARD")}, {QStringLiteral("Garnier"), QStringLiteral("Bernard")},
        {QStringLiteral("garnier"), QStringLiteral("bernard")}};
    ecrireOctets(QStringLiteral("doc/cv_bernard.doc"), autrePersonne(QStringLiteral("documents/cv_garnier.doc"),
                                                                   bernard));
    // Thirty more people from the text corpus, each under a surname of its own.
    const QByteArray modele = test::readAll(test::dataFile(QStringLiteral("cv/01_assistante_paris.txt")));
    for (int n = 0; n < 30; ++n) {
        // The last three letters count n in base 26, from the right: 0 gives GARNAAA, 27 gives
        // GARNABB, 29 gives GARNABD. The fifth letter would leave A only from n = 676, so the
        // thirty names all differ and none is GARNIER again.
        QString nom = QStringLiteral("GARNIER");
        for (int k = 6, v = n; k >= 4; --k, v /= 26)
            nom[k] = QChar(u'A' + v % 26);
        // Replacing works on a copy, so that the next turn starts again from GARNIER. The
        // lower-case replacement reaches a surname written inside an e-mail address; one address
        // left in common could turn two of these people into one.
        ecrireOctets(QStringLiteral("corpus/sous%1/cv_%2.txt").arg(n % 3).arg(nom.toLower()),
                     QByteArray(modele).replace("GARNIER", nom.toLatin1()).replace("garnier", nom.toLower().toLatin1()));
    }
    ecrireOctets(QStringLiteral("pdf/cv_leroux.pdf"),
                 test::textPdf(texteCV(QStringLiteral("Julien"), QStringLiteral("LEROUX"), QStringLiteral("julien.leroux@free.fr"),
                                       QStringLiteral("59000 Lille"))
                                   .remove(QStringLiteral("É"))
                                   .split(QStringLiteral("\r\n"))));
    copier(QStringLiteral("documents/cv_garnier.docx"), QStringLiteral("word/cv_garnier.docx"));
    copier(QStringLiteral("documents/cv_garnier.odt"), QStringLiteral("odt/cv_garnier.odt"));

    // With a folder as the source, the status of a CV takes the name of its lot folder and its
    // origin becomes "Local"; both are checked after the pass.
    assistImport().SourceChoisie = SourceDossier;
    PasseImport passe;
    passe.setFichiers(listerDossierCV(sources));
    // setFichiers already makes one line per file, before anything is read. A wrong number here is
    // a fault of the listing, not of the analysis.
    ASSERT_EQ(passe.lignes().size(), 39);
    passe.executer();
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 38) << passe.lignes().join(u'\n').toStdString();
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV where NumSoc > 0 and NumContact > 0")), 38);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes where Categorie = 'CANDIDATS'")), 38);
    // The wildcard of "like" in these statements is "*", where standard SQL has "%".
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements where Detail like 'Création candidat*'")), 38);
    // MORVAN is the first entry, written to lot0/cv_morvan.txt, and the folder's name ends the
    // status in capitals.
    EXPECT_TRUE(texte(QStringLiteral("select StatutCV from CV where Nom = 'MORVAN'")).endsWith(QStringLiteral(" LOT0")));
    EXPECT_EQ(texte(QStringLiteral("select OrigineCV from CV where Nom = 'MORVAN'")), QStringLiteral("Local"));
    EXPECT_TRUE(passe.lignes()[0].endsWith(statut::Cree)) << passe.lignes()[0].toStdString();

    // A new pass object over the same tree: the people are now found in the base, so the count
    // stays at 38 and no line may end with the created status.
    PasseImport encore;
    encore.setFichiers(listerDossierCV(sources));
    encore.executer();
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 38);
    for (const QString& l : encore.lignes())
        EXPECT_FALSE(l.endsWith(statut::Cree)) << l.toStdString();
}

// A file whose name another system wrote in its code page ("Cédric" in Windows-1252): no
// listing showed it, and the folder's pass left it without a word. It is taken under the name
// it meant.
TEST_F(ImportTest, AFileWhoseNameIsNoUtf8IsTakenUnderTheNameItMeant)
{
    ecrire(QStringLiteral("cv-julie.txt"), texteCV(QStringLiteral("Julie"), QStringLiteral("MOREL"), QStringLiteral("julie.morel@orange.fr"),
                                                   QStringLiteral("35000 Rennes")));
    {
        // The byte E9 is "é" in Windows-1252 and no valid UTF-8 before a "d". The literal is cut
        // in two because a hexadecimal escape takes all the hex digits that follow: in one piece,
        // the "d" of "dric" would be read as part of it.
        const QByteArray chemin = QFile::encodeName(sources) + "/C\xe9" "dric PERRIN.txt";
        // The C library takes the name as raw bytes. QFile would encode a QString name itself, and
        // the file would not get the name this test needs.
        FILE* out = std::fopen(chemin.constData(), "wb");
        ASSERT_TRUE(out);
        const QByteArray t = texteCV(QStringLiteral("Cédric"), QStringLiteral("PERRIN"), QStringLiteral("cedric.perrin@orange.fr"),
                                     QStringLiteral("44000 Nantes"))
                                 .toUtf8();
        std::fwrite(t.constData(), 1, size_t(t.size()), out);
        std::fclose(out);
    }
    assistImport().SourceChoisie = SourceDossier;
    PasseImport passe;
    passe.setFichiers(listerDossierCV(sources));
    ASSERT_EQ(passe.lignes().size(), 2);
    passe.executer();
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 2) << passe.lignes().join(u'\n').toStdString();
    EXPECT_EQ(texte(QStringLiteral("select NomFichier from CV where Nom = 'PERRIN'")), QStringLiteral("Cédric PERRIN.txt"));
}

// The program's own road, the shared base of OuvrirBase: an analysis closes it when it ends,
// but a pass keeps the one connection from a file to the next (each file would otherwise open
// the base again, a new connection to a server) and closes it once it is done.
TEST_F(ImportTest, APassKeepsOneConnectionToTheSharedBaseAndClosesItAtTheEnd)
{
    // The fixture's own base is closed and the assistant is given an empty one, so that the pass
    // has to go through BaseCommune.
    db.close();
    assistImport().setDatabase(Database());
    const QStringList gens = {QStringLiteral("Anne MORVAN 35000 Rennes"), QStringLiteral("Paul LEBRUN 44000 Nantes"),
                              QStringLiteral("Claire DUVAL 69003 Lyon")};
    for (const QString& g : gens) {
        const QStringList p = g.split(u' ');
        ecrire(QStringLiteral("cv_%1.txt").arg(p[1].toLower()),
               texteCV(p[0], p[1], p[0].toLower() + u'.' + p[1].toLower() + QStringLiteral("@orange.fr"), p[2] + u' ' + p[3]));
    }
    assistImport().SourceChoisie = SourceDossier;
    PasseImport passe;
    passe.setFichiers(listerDossierCV(sources));
    QStringList connexions;
    // Runs after each file, while the pass is still going on: it notes the connection's name, or
    // "fermée" if the base was closed between two files.
    passe.apresFichier = [&](int, int) {
        connexions << (BaseCommune().isOpen() ? BaseCommune().qtDatabase().connectionName() : QStringLiteral("fermée"));
    };
    EXPECT_EQ(passe.executer(), 3);
    ASSERT_EQ(connexions.size(), 3);
    // Needed beside the next check, because three times "fermée" would also count as three equal
    // entries.
    EXPECT_NE(connexions[0], QStringLiteral("fermée"));
    EXPECT_EQ(connexions.count(connexions[0]), 3) << connexions.join(u' ').toStdString();
    EXPECT_FALSE(BaseCommune().isOpen());
    // The fixture's base is opened again, since compter has to read what the pass wrote.
    ASSERT_TRUE(db.open());
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV where NumSoc > 0 and NumContact > 0")), 3);

    // One analysis alone closes it, as it always did.
    db.close();
    EXPECT_EQ(assistImport()
                  .AnalyseCV(texteCV(QStringLiteral("Marc"), QStringLiteral("ROUSSEL"), QStringLiteral("marc.roussel@free.fr"),
                                     QStringLiteral("31000 Toulouse")),
                             ProvenanceCV())
                  .message,
              statut::Cree);
    EXPECT_FALSE(BaseCommune().isOpen());
    ASSERT_TRUE(db.open());
}

// A CV longer than its reader takes is integrated from its start, and its line in the pass
// says that its text was cut; the CV read whole says nothing more than its result.
TEST_F(ImportTest, ACvCutAtItsReadersLimitIsTakenAndItsLineSaysSo)
{
    // Makes a small RTF from a text: line ends become \par, ASCII goes as it is, and the rest
    // becomes \'hh, so "é" gives \'e9. The mask keeps a signed char from turning into a negative
    // number. The text must stay within Latin-1, as toLatin1 gives 0 for other characters.
    const auto rtf = [](const QString& texte, qsizetype octets) {
        QByteArray corps = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 ";
        for (const QChar c : texte) {
            if (c == u'\r')
                continue;
            if (c == u'\n')
                corps += "\\par\n";
            else if (c.unicode() < 128)
                corps += char(c.unicode());
            else
                corps += "\\'" + QByteArray::number(c.toLatin1() & 0xFF, 16);
        }
        // Padding follows the CV, so the identity lies at the start and survives the cut. With
        // octets at 0 the loop does not run and the file stays short.
        while (corps.size() < octets)
            corps += "Animation d'equipes, suivi de projets et formation des nouveaux arrivants.\\par\n";
        return corps + "}";
    };
    // 300 000 bytes are well over the 200 000 that are read, so the closing brace is lost as well
    // and the reader has to manage without it.
    ecrireOctets(QStringLiteral("morvan.rtf"), rtf(texteCV(QStringLiteral("Anne"), QStringLiteral("MORVAN"),
                                                           QStringLiteral("anne.morvan@orange.fr"), QStringLiteral("35000 Rennes")),
                                                   300000));
    ecrireOctets(QStringLiteral("lebrun.rtf"), rtf(texteCV(QStringLiteral("Paul"), QStringLiteral("LEBRUN"),
                                                           QStringLiteral("paul.lebrun@orange.fr"), QStringLiteral("44000 Nantes")),
                                                   0));
    PasseImport passe;
    passe.setFichiers(listerDossierCV(sources));
    passe.executer();
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV where Nom in ('MORVAN', 'LEBRUN')")), 2)
        << passe.lignes().join(u'\n').toStdString();
    QString morvan, lebrun;
    // The two lines are looked up by the file name they begin with, so the test does not depend on
    // the order of the pass.
    for (const QString& l : passe.lignes()) {
        if (l.startsWith(QStringLiteral("morvan.rtf")))
            morvan = l;
        else if (l.startsWith(QStringLiteral("lebrun.rtf")))
            lebrun = l;
    }
    EXPECT_TRUE(morvan.endsWith(statut::Cree + QStringLiteral(" (texte coupé : seuls les 200 000 premiers octets du fichier sont lus)")))
        << morvan.toStdString();
    // endsWith also proves that nothing follows the status of the CV that was read whole.
    EXPECT_TRUE(lebrun.endsWith(statut::Cree)) << lebrun.toStdString();
}

TEST_F(ImportTest, InterruptionStopsAfterTheCurrentFile)
{
    for (int i = 0; i < 3; ++i)
        ecrire(QStringLiteral("f%1.txt").arg(i), QStringLiteral("x"));
    PasseImport passe;
    passe.setFichiers(listerDossierCV(sources));
    // The request comes from the callback of file 0, so that file is complete and counts in the 1
    // that executer returns.
    passe.apresFichier = [&](int index, int) {
        if (index == 0)
            passe.interrompre();
    };
    EXPECT_EQ(passe.executer(), 1);
    EXPECT_EQ(passe.lignes().size(), 6);
    EXPECT_EQ(passe.lignes()[4], QStringLiteral(" ------- Interruption manuelle ---------"));
    EXPECT_EQ(passe.lignes()[1], QDir(sources).filePath(QStringLiteral("f1.txt")));
}

TEST_F(ImportTest, ImportCopyAndCommandLineFileWriteTheHandOverFile)
{
    // One left by an earlier run would make the existence check below pass by itself.
    QFile::remove(cheminIntegrationOrv5());
    const QString t = texteCV(QStringLiteral("Anne"), QStringLiteral("MORVAN"), QStringLiteral("anne.morvan@orange.fr"),
                              QStringLiteral("35000 Rennes"));
    const QString f = ecrire(QStringLiteral("morvan.txt"), t);
    state().Commande = f;
    installCvIntakeModes();
    executerModeCommande(modeDeCommande(f), f);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 1);
    ASSERT_TRUE(QFileInfo::exists(cheminIntegrationOrv5()));
    EXPECT_EQ(test::readAll(cheminIntegrationOrv5()), QByteArray("Integration\r\n"));

    // A pass of an "Import" copy that creates nothing writes nothing. (The copy above ended with
    // its file: this is another one.)
    state().Terminer = false;
    QFile::remove(cheminIntegrationOrv5());
    state().Commande = QStringLiteral("Import");
    PasseImport passe;
    // The same file as before: its candidate is in the base already, so this pass creates nothing.
    passe.setFichiers({f});
    passe.executer();
    EXPECT_FALSE(QFileInfo::exists(cheminIntegrationOrv5()));
    const QString g = ecrire(QStringLiteral("lebrun.txt"),
                             texteCV(QStringLiteral("Paul"), QStringLiteral("LEBRUN"),
                                     QStringLiteral("paul.lebrun@free.fr"), QStringLiteral("44000 Nantes")));
    passe.setFichiers({g});
    passe.executer();
    EXPECT_TRUE(QFileInfo::exists(cheminIntegrationOrv5()));
    // The pass made a candidate, yet it leaves the flag down, unlike a single IntegrerCV.
    EXPECT_FALSE(assistImport().CVCree);
}

TEST_F(ImportTest, SynchronisedModeQueuesTheFilesWithoutAnalysingThem)
{
    state().setSetting(QStringLiteral("ModeSynchro"), QStringLiteral("1"));
    const QString cv = texteCV(QStringLiteral("Anne"), QStringLiteral("MORVAN"), QStringLiteral("anne.morvan@orange.fr"),
                               QStringLiteral("35000 Rennes"));
    ecrire(QStringLiteral("morvan.txt"), cv);
    // Same bare name in a subfolder: breadth-first order puts it second, so its text is the one
    // that must remain in the queue.
    ecrire(QStringLiteral("b/morvan.txt"), cv + QStringLiteral("version plus récente"));
    PasseImport passe;
    passe.setFichiers(listerDossierCV(sources) << QDir(sources).filePath(QStringLiteral("absent.txt")));
    // The result counts the files gone through, the missing one included, not those that were
    // queued.
    EXPECT_EQ(passe.executer(), 3);
    EXPECT_TRUE(passe.lignes()[0].endsWith(QStringLiteral("Soumis en traitement différé")));
    EXPECT_TRUE(passe.lignes()[1].endsWith(QStringLiteral("Soumis en traitement différé")));
    EXPECT_FALSE(passe.lignes()[2].endsWith(QStringLiteral("Soumis en traitement différé")))
        << "a file that could not be queued is not reported as queued";
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 0);
    QFile f(QDir(dossierCVaIntegrer()).filePath(QStringLiteral("morvan.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).endsWith(QStringLiteral("version plus récente")))
        << "the later file of the same name replaces the queued one";
}

TEST(FiltreCVduJour, UserOrServiceWithQuotesDoubled)
{
    const QDate d(2026, 3, 9);
    // The user's CVs from the date given, written between "#" signs. The quote in the name is
    // doubled so that it does not end the SQL string.
    EXPECT_EQ(filtreCVduJour(QStringLiteral("Anne O'Neil"), QString(), false, d),
              QStringLiteral(" where Utilisateur = 'Anne O''Neil' and DateIntegration >= #2026-03-09# "));
    // With a service, the CV rows are sought under the service's name and the user is matched
    // through the events instead. This form uses curdate(), so the date passed in does not appear
    // in it.
    EXPECT_EQ(filtreCVduJour(QStringLiteral("Anne"), QStringLiteral("Agence d'Est"), true, d),
              QStringLiteral(" where Utilisateur = 'Agence d''Est' and DateIntegration >= curdate() and NumSoc in "
                             "(Select NumSoc from Evenements where DateEvenement >= curdate() and Utilisateur = 'Anne') "));
}
