// Free drop-down lists: the sectioned text, the folder mode's file and the stored document.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestEnv.h"
#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/ProgramState.h"
#include "users/ListesFree.h"

using namespace orv;

namespace {

// A field that was never set also reads as an empty list. Tests that check for emptying therefore
// put a value in the field first.
QStringList liste(const QString& champ)
{
    return state().field(champ).toStringList();
}

// Replaces the two ways the lists reach the user, the file opener and the text editor, with
// recorders, so the tests can see which one was used and with what. Database mode is chosen by
// each test through modeBase().
class ListesFreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        BaseCommune() = Database();
        folder = test::freshFolder(QStringLiteral("listesfree"));
        state().Chemin = folder;
        state().Utilisateur = QStringLiteral("Claire");
        // Answers true as if the file had been opened, without starting a program. The setter
        // hands back the former opener, which TearDown puts back because the recorder captures
        // this fixture and must not outlive it.
        previousOpener = setListeFreeOpener([this](const QString& chemin) {
            opened << chemin;
            return true;
        });
        previousEditor = setListeFreeEditor([this](const QString& texte, const QString& numDoc) {
            shownText = texte;
            shownNum = numDoc;
            ++shown;
        });
    }
    void TearDown() override
    {
        setListeFreeOpener(previousOpener);
        setListeFreeEditor(previousEditor);
        setListeFreeModeBase({});
        BaseCommune().close();
        BaseCommune() = Database();
        state().reset();
    }
    // Must come before the first load or edit of a test, since those calls ask the mode function
    // installed here. A failed ASSERT leaves only this helper; the calling test goes on.
    void modeBase(bool on)
    {
        setListeFreeModeBase([on] { return on; });
        if (on) {
            ASSERT_TRUE(OuvrirBase());
        }  // the base of the data folder, made when missing
    }
    int documentRows()
    {
        // The stored lists are the row with NumSoc -4 under the fixed document name, so a count of
        // 1 after several saves means the text was replaced and not added.
        Database db = OuvrirBase();
        const int n = db.scalar(QStringLiteral("Select Count(*) from Documents where NumSoc = -4 and NomDocument = ?"),
                                {kNomListeFree})
                          .toInt();
        db.close();
        return n;
    }

    QString folder;
    QStringList opened;
    QString shownText;
    QString shownNum;
    int shown = 0;
    ListeFreeOpener previousOpener;
    ListeFreeEditor previousEditor;
};

}

TEST(ListesFreeText, Sections)
{
    struct Case {
        const char* name;
        const char* text;
        QStringList soc, cv1, cv2, cv3;
    };
    // The cases pin the grammar: a header line opens a section, each following line is a value,
    // and an empty line closes it. Until that empty line even another header counts as a value, as
    // in the third case, where the company list gets "A", "ListeFree1CV:" and "B". A header must
    // match exactly: "ListeFree1CV :" with a space before the colon opens nothing.
    const Case cases[] = {
        {"all four, any order", "ListeFree2CV:\r\nx\r\n\r\nListeFree1Soc:\r\nBTP\r\nIndustrie\r\n\r\nListeFree1CV:\r\na\r\n\r\nListeFree3CV:\r\nz\r\n\r\n",
         {"BTP", "Industrie"}, {"a"}, {"x"}, {"z"}},
        {"last section runs to the end", "ListeFree1CV:\r\na\r\nb", {}, {"a", "b"}, {}, {}},
        {"no empty line: the next header is a value", "ListeFree1Soc:\r\nA\r\nListeFree1CV:\r\nB\r\n\r\n",
         {"A", "ListeFree1CV:", "B"}, {}, {}, {}},
        {"lines outside sections ignored", "bonjour\r\nListeFree1CV :\r\n\r\nListeFree3CV:\r\nq\r\n\r\nreste\r\n",
         {}, {}, {}, {"q"}},
        {"section given twice appends", "ListeFree2CV:\r\na\r\n\r\nListeFree2CV:\r\nb\r\na\r\n", {}, {}, {"a", "b", "a"}, {}},
        {"headers only", "ListeFree1Soc:\r\n\r\nListeFree1CV:\r\n\r\nListeFree2CV:\r\n\r\nListeFree3CV:\r\n\r\n", {}, {}, {}, {}},
        {"text edited with LF line ends", "ListeFree1Soc:\nA\nB\n\nListeFree1CV:\nC\n", {"A", "B"}, {"C"}, {}, {}},
        {"values keep their spaces and accents", "ListeFree1Soc:\r\n  Hôtellerie \r\n\r\n", {QString::fromUtf8("  Hôtellerie ")}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const ListesFree l = lireListesFree(QString::fromUtf8(c.text));
        EXPECT_EQ(l.free1Soc, c.soc) << c.name;
        EXPECT_EQ(l.free1CV, c.cv1) << c.name;
        EXPECT_EQ(l.free2CV, c.cv2) << c.name;
        EXPECT_EQ(l.free3CV, c.cv3) << c.name;
    }
    // The text offered for new lists is the same as the "headers only" case above, so saving it
    // untouched gives four empty lists.
    EXPECT_EQ(texteNouvelleListeFree(),
              QStringLiteral("ListeFree1Soc:\r\n\r\nListeFree1CV:\r\n\r\nListeFree2CV:\r\n\r\nListeFree3CV:\r\n\r\n"));
}

TEST_F(ListesFreeTest, FolderModeLoadTouchesOnlyTheCompanyListWhenTheFileIsMissing)
{
    modeBase(false);
    state().setField(kChampListeFree1Soc, QStringList{QStringLiteral("ancien")});
    state().setField(kChampListeFree1CV, QStringList{QStringLiteral("cv")});
    chargerlistefree();
    // Without the file only the company list is emptied. The CV list keeps its value, because
    // folder mode does not manage it.
    EXPECT_TRUE(liste(kChampListeFree1Soc).isEmpty());
    EXPECT_EQ(liste(kChampListeFree1CV), QStringList{QStringLiteral("cv")});

    // With the file the company card reads it itself: nothing changes.
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("PJ")));
    ASSERT_TRUE(EcrireFichier(cheminListeFree1(), QStringLiteral("BTP"), 2));
    // The value differs from the file's "BTP", so the check below would notice the list being
    // emptied as well as it being filled from the file.
    state().setField(kChampListeFree1Soc, QStringList{QStringLiteral("garde")});
    chargerlistefree();
    EXPECT_EQ(liste(kChampListeFree1Soc), QStringList{QStringLiteral("garde")});
}

TEST_F(ListesFreeTest, FolderModeEditCreatesTheFileFromTheCompanyListAndOpensIt)
{
    modeBase(false);
    state().setField(kChampListeActivites, QStringList{QStringLiteral("BTP"), QString::fromUtf8("Hôtellerie")});
    editerListesFree();
    const QString chemin = QDir(folder).filePath(QStringLiteral("PJ/listeFree1.txt"));
    ASSERT_EQ(opened, QStringList{chemin});
    // The file holds one value per line with CRLF, in a single-byte encoding: "ô" is the one byte
    // F4, where UTF-8 would take two. The escape ends before "t", which is not a hexadecimal
    // digit.
    EXPECT_EQ(test::readAll(chemin), QByteArray("BTP\r\nH\xf4tellerie\r\n"));
    // Once its values are in the file, the company list in memory is emptied.
    EXPECT_TRUE(liste(kChampListeActivites).isEmpty());
    EXPECT_EQ(shown, 0);

    // The second time the user's file is kept as it is.
    ASSERT_TRUE(EcrireFichier(chemin, QStringLiteral("Mes valeurs"), 2));
    // If the existing file were written again from memory, "autre" would replace the user's text.
    state().setField(kChampListeActivites, QStringList{QStringLiteral("autre")});
    editerListesFree();
    EXPECT_EQ(LireFichier(chemin), QStringLiteral("Mes valeurs"));
    EXPECT_EQ(opened.size(), 2);
    EXPECT_TRUE(liste(kChampListeFree1CV).isEmpty());
}

TEST_F(ListesFreeTest, DatabaseModeWithoutDocumentOffersTheHeadersAndEmptiesTheLists)
{
    modeBase(true);
    // Old values are put in all four lists, because in database mode a load with no stored
    // document must empty each of them, unlike folder mode.
    for (const QString& champ : {kChampListeFree1Soc, kChampListeFree1CV, kChampListeFree2CV, kChampListeFree3CV})
        state().setField(champ, QStringList{QStringLiteral("ancien")});
    chargerlistefree();
    for (const QString& champ : {kChampListeFree1Soc, kChampListeFree1CV, kChampListeFree2CV, kChampListeFree3CV})
        EXPECT_TRUE(liste(champ).isEmpty()) << champ.toStdString();

    editerListesFree();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shownText, texteNouvelleListeFree());
    EXPECT_TRUE(shownNum.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    // Closing the editor without "Valider" stores nothing.
    EXPECT_EQ(documentRows(), 0);
}

TEST_F(ListesFreeTest, DatabaseModeSaveStoresOneDocumentAndReloads)
{
    modeBase(true);
    // The editor's text comes with LF line ends.
    ASSERT_TRUE(enregistrerListesFree(QString::fromUtf8("ListeFree1Soc:\nBTP\nCafé\n\nListeFree2CV:\nAnglais")));
    EXPECT_EQ(documentRows(), 1);
    EXPECT_EQ(liste(kChampListeFree1Soc), (QStringList{QStringLiteral("BTP"), QString::fromUtf8("Café")}));
    EXPECT_EQ(liste(kChampListeFree2CV), QStringList{QStringLiteral("Anglais")});
    // The document passes through the private temporary folder under its fixed name, and neither
    // saving nor opening it for editing may leave that copy behind.
    EXPECT_FALSE(QFile::exists(QDir(platform::privateTempFolder()).filePath(kNomListeFree)));

    editerListesFree();
    // The text saved with LF comes back with CRLF, while the missing line end after the last value
    // is not added.
    EXPECT_EQ(shownText, QString::fromUtf8("ListeFree1Soc:\r\nBTP\r\nCafé\r\n\r\nListeFree2CV:\r\nAnglais"));
    EXPECT_FALSE(shownNum.isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(platform::privateTempFolder()).filePath(kNomListeFree)));

    // A second save replaces the document.
    ASSERT_TRUE(enregistrerListesFree(QStringLiteral("ListeFree3CV:\r\nPermis B\r\n")));
    EXPECT_EQ(documentRows(), 1);
    // The new text has no ListeFree1Soc section, so the reload after the save empties that list
    // instead of keeping "BTP" and "Café".
    EXPECT_TRUE(liste(kChampListeFree1Soc).isEmpty());
    EXPECT_EQ(liste(kChampListeFree3CV), QStringList{QStringLiteral("Permis B")});

    // Another workstation's load reads the same lists.
    state().setField(kChampListeFree3CV, QStringList());
    chargerlistefree();
    EXPECT_EQ(liste(kChampListeFree3CV), QStringList{QStringLiteral("Permis B")});
}
