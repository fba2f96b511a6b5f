// The picker window driven by real keys and clicks: two letters list nothing, a third lists the
// matches within about a second, a click on a row takes its text and numbers and "Valider"
// sends them to the card; clearing the text empties the list at once; a typed unknown name
// confirmed creates the company; "Annuler" sends nothing. With ORV_SCREENSHOT_DIR set it draws
// the picker with a list.
#include "DbTestSupport.h"
#include "WindowInput.h"
#include "TestEnv.h"

#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Yield.h"
#include "vacancies/SelectionSociete.h"
#include "vacancies/ui/FormSelectSoc.h"

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace orv;

class FenetreSelectSoc : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        SqliteTarget t;
        t.path = test::freshFolder(QStringLiteral("selectsoc")) + QStringLiteral("/base.dat");
        t.createIfMissing = true;
        db = Database::sqlite(t);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (1, 'BOULANGERIE MARTIN'), "
                                              "(2, 'BOUCHERIE DU MARCHE'), (3, 'PARTICULIER BOUVIER')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (Num, NumSoc, Nom, Prenom, Fonction) values "
                                              "(10, 1, 'DUPONT', 'Jean', 'Gérant'), (11, 1, 'DURAND', 'Lise', 'Comptable'), "
                                              "(12, 2, 'BLANC', 'Eve', 'Bouchère'), (13, 3, 'BOUVIER', 'Paul', 'Candidat')")));
        messages_ = std::make_unique<MessageRecorder>(ReponseNon);
        FormSelectSoc::destination() = [this](const ValidationSelectSoc& v) { recus.append(v); };
        form = ouvrirFormSelectSoc();
        ASSERT_NE(form, nullptr);
        form->setBase([this] { return db; });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    void TearDown() override
    {
        FormSelectSoc::destination() = nullptr;
        delete FormSelectSoc::instance();
        messages_.reset();
        db.close();
    }
    // Waits up to 2 s (the search runs about once a second) for the list to hold n rows.
    bool listeAttendue(int n)
    {
        return QTest::qWaitFor([&] { return form->liste()->count() == n; }, 2000);
    }
    void cliquer(const char* nom)
    {
        auto* b = form->findChild<QPushButton*>(QString::fromLatin1(nom));
        ASSERT_NE(b, nullptr) << nom;
        input::mouseClick(b, Qt::LeftButton);
    }
    void cliquerLigne(int ligne)
    {
        QListWidget* l = form->liste();
        const QRect r = l->visualItemRect(l->item(ligne));
        input::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
    }

    Database db;
    QPointer<FormSelectSoc> form;
    QList<ValidationSelectSoc> recus;
    std::unique_ptr<MessageRecorder> messages_;
};

TEST_F(FenetreSelectSoc, TypingChoosingAndConfirming)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Sélection d'une société"));
    input::keyClicks(form->libelle(), QStringLiteral("bo"));
    QTest::qWait(1300);
    EXPECT_EQ(form->liste()->count(), 0);
    input::keyClicks(form->libelle(), QStringLiteral("u"));
    ASSERT_TRUE(listeAttendue(3));  // two contacts of the bakery, one of the butcher's, no candidate
    // The row of the second contact of the bakery.
    int ligne = -1;
    for (int i = 0; i < form->liste()->count(); ++i)
        if (form->liste()->item(i)->text().contains(QStringLiteral("DURAND")))
            ligne = i;
    ASSERT_GE(ligne, 0);
    cliquerLigne(ligne);
    EXPECT_EQ(form->libelle()->text(), QStringLiteral("BOULANGERIE MARTIN - DURAND Lise, Comptable"));
    EXPECT_EQ(form->numSoc(), 1);
    EXPECT_EQ(form->numContact(), 11);
    // An edited text keeps the chosen numbers.
    input::keyClicks(form->libelle(), QStringLiteral("!"));
    cliquer("Valider");
    ASSERT_EQ(recus.size(), 1);
    EXPECT_EQ(recus[0].numSoc, 1);
    EXPECT_EQ(recus[0].numContact, 11);
    EXPECT_EQ(recus[0].libelle, QStringLiteral("BOULANGERIE MARTIN - DURAND Lise, Comptable!"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return form.isNull(); }, 1000));
}

TEST_F(FenetreSelectSoc, ClearingEmptiesTheListAndNoResultKeepsIt)
{
    input::keyClicks(form->libelle(), QStringLiteral("bouc"));
    ASSERT_TRUE(listeAttendue(1));
    // No company nor surname begins with this: the rows stay.
    input::keyClicks(form->libelle(), QStringLiteral("xyz"));
    QTest::qWait(1300);
    EXPECT_EQ(form->liste()->count(), 1);
    input::keyClick(form->libelle(), Qt::Key_A, Qt::ControlModifier);
    input::keyClick(form->libelle(), Qt::Key_Delete);
    EXPECT_EQ(form->libelle()->text(), QString());
    EXPECT_EQ(form->liste()->count(), 0);
    // "Valider" on nothing does nothing and keeps the picker open.
    cliquer("Valider");
    EXPECT_TRUE(recus.isEmpty());
    EXPECT_FALSE(form.isNull());
    cliquer("Annuler");
    EXPECT_TRUE(QTest::qWaitFor([this] { return form.isNull(); }, 1000));
    EXPECT_TRUE(recus.isEmpty());
}

TEST_F(FenetreSelectSoc, TypedUnknownNameCreatesTheCompany)
{
    input::keyClicks(form->libelle(), QStringLiteral("Epicerie ode"));
    cliquer("Valider");
    ASSERT_EQ(recus.size(), 1);
    EXPECT_EQ(recus[0].issue, ValidationSelectSoc::Creee);
    EXPECT_EQ(recus[0].libelle, QStringLiteral("EPICERIE ODE"));
    EXPECT_EQ(recus[0].numContact, -1);
    EXPECT_EQ(db.scalar(QStringLiteral("select Categorie from Societes where Num = ?"), {recus[0].numSoc}).toString(),
              QStringLiteral("CREATION MANUELLE"));
}

TEST_F(FenetreSelectSoc, Screenshot)
{
    const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dossier.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    input::keyClicks(form->libelle(), QStringLiteral("bou"));
    ASSERT_TRUE(listeAttendue(3));
    cliquerLigne(1);
    waitProcessingEvents(300);
    const QPixmap p = QGuiApplication::primaryScreen()->grabWindow(0);
    const QSize taille = QGuiApplication::primaryScreen()->size();
    ASSERT_TRUE(p.save(QDir(dossier).filePath(QStringLiteral("formselectsoc-%1x%2.png").arg(taille.width()).arg(taille.height()))));
}
