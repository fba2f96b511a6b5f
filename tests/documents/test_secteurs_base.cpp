/*
 * Checks that CalculSecteursReferentiel ranks sectors by the dictionary rows held in the shared
 * base. The fixture gives each test a fresh data folder with no shared base open, addRow fills the
 * table through a handle of its own, and the returned text is compared. The shared objects are
 * global, so they are closed both before and after a test.
 */
#include "DocTestSupport.h"
#include "TestEnv.h"

#include "database/SharedDatabase.h"
#include "documents/SecteursReferentiel.h"
#include "platform/Paths.h"

#include <QDir>

using namespace orv;
using namespace orv::test;

namespace {

class SectorBase : public DocTest {
protected:
    SectorBase()
    {
        // Closed before Chemin changes, or a base opened earlier would still be the one from the
        // old folder.
        closeShared();
        state().Chemin = freshFolder(QStringLiteral("chemin"));
        QDir().mkpath(platform::commonDataFolder());
    }
    ~SectorBase() override { closeShared(); }
    static void closeShared()
    {
        // The shared record set goes before the base it reads from.
        EnregCommun().Close();
        BaseCommune().close();
        BaseCommune() = Database();
    }
    static void addRow(const QString& activite, const QString& famille, const QString& terme, const QString& synonymes)
    {
        Database db = OuvrirBase();
        ASSERT_TRUE(db.isOpen());
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Referentiel (Activite, Famille, Terme, synonymes, Actif) "
                                              "values (?, ?, ?, ?, True)"),
                               {activite, famille, terme, synonymes}))
            << db.lastError().description.toStdString();
    }
};

}

TEST_F(SectorBase, SectorsComeFromTheDictionaryRows)
{
    const QString common = QStringLiteral("INFORMATIONS COMMUNES");
    addRow(common, QStringLiteral("Secteur"), QStringLiteral("Informatique"), QStringLiteral("zorglub, quixote"));
    addRow(common, QStringLiteral("Secteur"), QStringLiteral("Bâtiment"), QStringLiteral("maçon,charpente"));
    // These two rows match words of the text but have another Activite or Famille, so they must
    // not count.
    addRow(QStringLiteral("AUTRE"), QStringLiteral("Secteur"), QStringLiteral("Autre"), QStringLiteral("zorglub"));
    addRow(common, QStringLiteral("Langue"), QStringLiteral("Anglais"), QStringLiteral("quixote"));

    // Informatique scores 3 (zorglub twice, quixote once) and Bâtiment 1 (charpente), hence 75 and
    // 25 percent. The 34 characters are padded to 202.
    QString text = QStringLiteral("zorglub quixote zorglub charpente ");
    while (text.size() <= 200)
        text += QStringLiteral("lorem ");
    EXPECT_EQ(CalculSecteursReferentiel(text), QStringLiteral("Informatique;Bâtiment;75;25"));
    // The shared object stays open for the next caller.
    EXPECT_TRUE(BaseCommune().isOpen());
    EXPECT_EQ(CalculSecteursReferentiel(QStringLiteral("zorglub")), QString());
}

TEST_F(SectorBase, NoRowsOrNoBaseGiveNothing)
{
    // 240 characters, longer than the text that gave sectors above, so the empty result comes from
    // the missing rows.
    const QString text = QStringLiteral("zorglub ").repeated(30);
    EXPECT_EQ(CalculSecteursReferentiel(text), QString());
    closeShared();
    state().Terminer = true;
    EXPECT_EQ(CalculSecteursReferentiel(text), QString());
}
