// The first workstation of a team goes to a MariaDB base and chooses to keep the attached
// documents in it ("Documents joints stockés dans la base MySQL"): the choice holds after the
// connection, in the settings window opened again, and at the next start.
#include "ParcoursSupport.h"

#include <QLineEdit>
#include <QRadioButton>

#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "shared/ProgramState.h"
#include "shell/ui/MenuSysteme.h"
#include "shell/ui/Principale.h"
#include "users/ConnexionMySQL.h"
#include "users/ui/FormParametres.h"
#include "users/ui/LienParametres.h"
#include "users/ui/PageConnexionBase.h"
#include "users/ui/PageMySQL.h"

using namespace orv;

namespace {

class DocumentsBase : public test::Parcours {
protected:
    FormParametres* ouvrirPageMySQL()
    {
        cliquer(principale()->icone(6));
        auto* menu = attendreFenetre<MenuSysteme>();
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        cliquer(menu->texteMenu(10));
        auto* p = attendreFenetre<FormParametres>();
        EXPECT_NE(p, nullptr);
        if (!p)
            return nullptr;
        cliquer(p->entree(8));
        cliquer(p->findChild<LienParametres*>(QStringLiteral("Label5_101")));
        EXPECT_TRUE(p->pageMySQL() && p->pageMySQL()->isVisible());
        return p;
    }
    QRadioButton* dansLaBase(FormParametres* p)
    {
        return p->pageMySQL()->findChild<QRadioButton*>(QStringLiteral("Option1_1"));
    }
};

TEST_P(DocumentsBase, TheChoiceOfDocumentsInTheBaseHoldsAfterTheConnection)
{
    ORV_REQUIRE_MYSQL();
    test::PooledMySqlBase pool;
    ASSERT_TRUE(pool.open().isOpen());
    const MySqlTarget t = test::mysqlTarget(pool.name());
    demarrer();
    ASSERT_FALSE(EstMySQL());

    FormParametres* p = ouvrirPageMySQL();
    ASSERT_NE(p, nullptr);
    PageMySQL* page = p->pageMySQL();
    const std::pair<const char*, QString> champs[] = {{"ODBCdriver", QStringLiteral("MariaDB")},
                                                      {"ODBCserveur", t.host + QLatin1Char(':') + QString::number(t.port)},
                                                      {"ODBCdatabase", t.database},
                                                      {"ODBCid", t.user},
                                                      {"ODBCpws", t.password},
                                                      {"ODBCoption", QStringLiteral("3")}};
    for (const auto& [nom, valeur] : champs)
        remplir(page->champ(QString::fromLatin1(nom)), valeur);
    QRadioButton* base = dansLaBase(p);
    ASSERT_NE(base, nullptr);
    // On its round mark: a radio button answers clicks on its mark and caption only.
    cliquer(base, Qt::LeftButton, QPoint(8, base->height() / 2));
    ASSERT_TRUE(base->isChecked());
    ASSERT_TRUE(page->champ(QStringLiteral("ODBCcheminPJ"))->text().endsWith(QStringLiteral("(MySQL)")));
    capture(p, QStringLiteral("documents_dans_la_base_choix"));

    cliquer(page->findChild<LienParametres*>(QStringLiteral("Label22")));
    attendre([&] { return messages.contains(QStringLiteral("La base MySQL Duranval est désignée comme base par défaut")); }, 20000);
    ASSERT_TRUE(messages.contains(QStringLiteral("La base MySQL Duranval est désignée comme base par défaut")))
        << messages.join(QStringLiteral(" | ")).toStdString();
    pomper(300);
    EXPECT_TRUE(EstMySQL());
    EXPECT_TRUE(EstFichiersODBC()) << state().setting(QStringLiteral("ODBCcheminPJ")).toStdString();

    // The settings window opened again shows the choice.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<FormParametres*>(w) && w->isVisible())
            w->close();
    pomper(100);
    p = ouvrirPageMySQL();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(dansLaBase(p)->isChecked()) << p->pageMySQL()->champ(QStringLiteral("ODBCcheminPJ"))->text().toStdString();
    capture(p, QStringLiteral("documents_dans_la_base_rouverte"));
    p->close();

    // And at the next start, from the base's row of this workstation.
    redemarrer();
    EXPECT_TRUE(EstMySQL());
    EXPECT_TRUE(EstFichiersODBC()) << state().setting(QStringLiteral("ODBCcheminPJ")).toStdString();
    p = ouvrirPageMySQL();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(dansLaBase(p)->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Fichier, DocumentsBase, ::testing::Values(Engine::SQLite), test::engineParamName);

}
