// The placement window driven by real keys and clicks: opened for a candidate and a vacancy, a
// value typed, "Valider et fermer" writes the event, tells the card showing the client to rebuild
// its tree, and closes; an existing placement deleted after "Oui"; a typed start that is not a
// date keeps the window open. With ORV_SCREENSHOT_DIR set it draws the window.
#include "DbTestSupport.h"
#include "WindowInput.h"
#include "TestEnv.h"

#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "vacancies/FicheAO.h"
#include "vacancies/ui/FormAffectation.h"

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace orv;

// Runs the placement window against a fresh SQLite base holding a candidate, his contact, a client
// company and a vacancy, with the clock fixed and message boxes answered by a recorder. The tests
// fill the window by code or by keys, press its buttons by object name, then read the Evenements
// table to see what was kept. A successful save or deletion destroys the window, so the tests hold
// it through a QPointer and wait for that to become null. The program state and the hook table are
// shared by the whole process, so SetUp resets the first and TearDown restores the second.
class FenetreAffectation : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        horloge_ = std::make_unique<FixedClock>(QDateTime(QDate(2024, 2, 20), QTime(9, 0)));
        SqliteTarget t;
        t.path = test::freshFolder(QStringLiteral("affectation")) + QStringLiteral("/base.dat");
        t.createIfMissing = true;
        db = Database::sqlite(t);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, NomContact, Telephone, Email) values "
                                              "(40, 'PARTICULIER MOREAU', '', '', ''), "
                                              "(50, 'Dupont & Fils', 'M. Dupont', '01 02 03 04 05', 'rh@dupont.fr')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (Num, NumSoc, Nom, Prenom, Fonction, Telephone, Mobile, Email) "
                                              "values (60, 40, 'MOREAU', 'Lise', 'Comptable', '04 00 00 00 00', "
                                              "'06 11 22 33 44', 'lise@exemple.fr')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Num, NumSoc, NumContact, Nom, Prenom) values (7, 40, 60, 'MOREAU', 'Lise')")));
        // The start of 1 March 2024 and the duration of 6 are what the window's end date is worked
        // out from in the first test.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, ReferenceAO, Fonction, TypeContrat, Lieu, "
                                              "DateDebut, Duree) values (12, 50, 'AO-12', 'Comptable', 'CDD', 'Lyon', ?, 6)"),
                               {QDateTime(QDate(2024, 3, 1), QTime(0, 0))}));
        // Every box is answered "Oui", which is what lets the deletion test get past its
        // confirmation.
        messages_ = std::make_unique<MessageRecorder>(ReponseOui);
        // The hook is global and the replacement captures this fixture, so the previous one is
        // kept and put back before the fixture goes away.
        ancien_ = crochetsFicheAO().InitListeCandidats;
        crochetsFicheAO().InitListeCandidats = [this] { ++reconstructions; };
        // These two fields stand for a vacancy card open on company 50, the client of vacancy 12,
        // without creating the card itself.
        state().setField(QStringLiteral("FormAO.Visible"), true);
        state().setField(fiche_ao::ChampNumSoc, QStringLiteral("50"));
        form = formAffectation();
        ASSERT_NE(form, nullptr);
        // The window asks for the base through this function, which reads the fixture's member;
        // the window must therefore be gone before the fixture is.
        form->setBase([this] { return db; });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    void TearDown() override
    {
        crochetsFicheAO().InitListeCandidats = ancien_;
        // The window goes before the base is closed. After a test that has already closed it there
        // is nothing left to destroy, and delete accepts a null pointer.
        delete FormAffectation::instance();
        messages_.reset();
        db.close();
        horloge_.reset();
    }
    // A failed ASSERT leaves this helper but not the calling test, which goes on without the
    // click.
    void cliquer(const char* nom)
    {
        auto* b = form->findChild<QPushButton*>(QString::fromLatin1(nom));
        ASSERT_NE(b, nullptr) << nom;
        input::mouseClick(b, Qt::LeftButton);
    }
    // Real keys go through the same field handlers as a user's typing. The field may be prefilled,
    // so it is emptied with Ctrl+A and Delete first; otherwise the new text would be mixed with
    // the old.
    void remplacer(const char* champ, const QString& texte)
    {
        QLineEdit* e = form->champ(QString::fromLatin1(champ));
        ASSERT_NE(e, nullptr) << champ;
        input::mouseClick(e, Qt::LeftButton);
        input::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        input::keyClick(e, Qt::Key_Delete);
        input::keyClicks(e, texte);
    }

    Database db;
    // Becomes null by itself when the window is destroyed, where a plain pointer would dangle.
    QPointer<FormAffectation> form;
    int reconstructions = 0;
    std::unique_ptr<MessageRecorder> messages_;
    std::unique_ptr<FixedClock> horloge_;
    std::function<void()> ancien_;
};

TEST_F(FenetreAffectation, NewPlacementTypedAndSaved)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("  Affectation"));
    form->nouvellePlacementAO(QStringLiteral("7"), QStringLiteral("50"), QStringLiteral("12"));
    EXPECT_EQ(form->etiquette(0)->text(), QStringLiteral("Lise MOREAU"));
    // The landline and the mobile of contact 60 share one label, four spaces apart.
    EXPECT_EQ(form->etiquette(2)->text(), QStringLiteral("04 00 00 00 00    06 11 22 33 44"));
    EXPECT_EQ(form->etiquette(4)->text(), QStringLiteral("Dupont & Fils"));
    // Six months at 30.4 days make 182.4, and 1 March plus 182 days is 30 August; counting
    // calendar months would give another date.
    EXPECT_EQ(form->champ(QStringLiteral("DateFin"))->text(), QStringLiteral("30/08/2024"));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("NomContrat"))->text(), QStringLiteral("Contrat à Durée Déterminée"));
    remplacer("Montant", QStringLiteral("2 400 EUR brut"));
    input::mouseClick(form->findChild<QCheckBox*>(QStringLiteral("Renouvelable")), Qt::LeftButton);
    cliquer("Valider");
    // The window is not necessarily destroyed within the click, so the event loop gets up to a
    // second to do it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return form.isNull(); }, 1000));
    Recordset rs = db.openRecordset(QStringLiteral("select * from Evenements"), {}, ReadOnly);
    ASSERT_EQ(rs.RecordCount(), 1);
    // The event is filed under the candidate's own company, 40, and not under the client, 50.
    EXPECT_EQ(rs.toLong(QStringLiteral("NumSoc")), 40);
    EXPECT_EQ(rs.text(QStringLiteral("Utilisateur")), QStringLiteral("Planning"));
    const QString detail = rs.text(QStringLiteral("Detail"));
    EXPECT_TRUE(detail.startsWith(QStringLiteral("AFFECTATION du 01/03/2024 au 30/08/2024\r\n"))) << detail.toStdString();
    EXPECT_TRUE(detail.contains(QStringLiteral("Conditions financières : 2 400 EUR brut\r\n"))) << detail.toStdString();
    EXPECT_TRUE(detail.contains(QStringLiteral("Renouvelable par tacite reconduction"))) << detail.toStdString();
    EXPECT_EQ(reconstructions, 1);
}

TEST_F(FenetreAffectation, BadStartKeepsTheWindowAndDeleteAsksFirst)
{
    form->setNumSoc(QStringLiteral("40"));
    // Words instead of day/month/year, so the start cannot be read as a date.
    remplacer("DateDeb", QStringLiteral("1er mars"));
    cliquer("Valider");
    EXPECT_FALSE(form.isNull());
    ASSERT_EQ(messages_->shown.size(), 1);
    // The word "début" shows that the refusal is about the start and not about another field.
    EXPECT_TRUE(messages_->shown[0].texte.contains(QStringLiteral("début")));
    remplacer("DateDeb", QStringLiteral("04/03/2024"));
    cliquer("Valider");
    EXPECT_TRUE(QTest::qWaitFor([this] { return form.isNull(); }, 1000));
    // On an empty table max(Num) is null and converts to 0, so the next check also catches a save
    // that wrote nothing.
    const qint64 num = db.scalar(QStringLiteral("select max(Num) from Evenements")).toLongLong();
    ASSERT_GT(num, 0);
    // Opened again from its event, then deleted after "Oui".
    form = formAffectation();
    // This is a new window, so it needs the base again, and before setNumEvt loads the event from
    // it.
    form->setBase([this] { return db; });
    form->setNumEvt(QString::number(num));
    EXPECT_EQ(form->champ(QStringLiteral("DateDeb"))->text(), QStringLiteral("04/03/2024"));
    // Drops the earlier refusal, so that entries 0 and 1 below belong to the deletion.
    messages_->shown.clear();
    cliquer("Supprimer");
    ASSERT_EQ(messages_->shown.size(), 2);
    EXPECT_EQ(messages_->shown[0].texte, QStringLiteral("Confirmez-vous la suppression de cet évènement ?"));
    EXPECT_EQ(messages_->shown[1].texte, QStringLiteral("Evènement supprimé"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return form.isNull(); }, 1000));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements")).toLongLong(), 0);
}

TEST_F(FenetreAffectation, Screenshot)
{
    const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dossier.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    form->nouvellePlacementAO(QStringLiteral("7"), QStringLiteral("50"), QStringLiteral("12"));
    // Leaves time for painting, since the picture is taken from the whole screen and not from the
    // widget.
    QTest::qWait(300);
    const QPixmap p = QGuiApplication::primaryScreen()->grabWindow(0);
    const QSize taille = QGuiApplication::primaryScreen()->size();
    // The screen size is part of the name, so runs at different resolutions do not overwrite each
    // other.
    ASSERT_TRUE(p.save(QDir(dossier).filePath(QStringLiteral("formaffectation-%1x%2.png").arg(taille.width()).arg(taille.height()))));
}
