// The publication window driven by real clicks: the recent vacancies listed with the saved
// ticks, a tick and the CSV choice regenerate the file, "Enregistrer" keeps the settings and
// the selection, "Publier" without settings asks for them, and with the local test FTP server
// (scripts/servers/ftp.start) the file goes on line and the log says so. With
// ORV_SCREENSHOT_DIR set it draws the window.
#include "ServeurFtpTest.h"
#include "DbTestSupport.h"
#include "WindowInput.h"
#include "TestEnv.h"

#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "vacancies/ui/FormPublicationAO.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

using namespace orv;

class FenetrePublication : public ::testing::Test {
protected:
    test::VerrouServeurFtp verrou;
    void SetUp() override
    {
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("pubao"));
        state().Utilisateur = QStringLiteral("Anne");
        horloge_ = std::make_unique<FixedClock>(QDateTime(QDate(2026, 6, 30), QTime(12, 0)));
        SqliteTarget t;
        t.path = state().Chemin + QStringLiteral("/Lumacontact.dat");
        t.createIfMissing = true;
        db = Database::sqlite(t);
        ASSERT_TRUE(db.open());
        BaseCommune() = db;
        struct { qint64 num; int jours; const char* fonction; } ao[] = {{12, 10, "Comptable"}, {14, 120, "Vendeur"}};
        for (const auto& a : ao)
            ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, Fonction, Utilisateur, EtatAO, DateCreation, TexteOriginal) "
                                                  "values (?, ?, 'Anne', 'Ouvert', ?, 'Poste à pourvoir')"),
                                   {a.num, QString::fromUtf8(a.fonction),
                                    QDateTime(QDate(2026, 6, 30).addDays(-a.jours), QTime(0, 0))}));
        state().setSetting(QStringLiteral("AOPublic"), QStringLiteral("14"));
        messages_ = std::make_unique<MessageRecorder>(ReponseOui);
        form = ouvrirFormPublicationAO();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    void TearDown() override
    {
        delete FormPublicationAO::instance();
        messages_.reset();
        BaseCommune() = Database();
        db.close();
        horloge_.reset();
    }
    template <typename W>
    W* controle(const char* nom)
    {
        W* w = form->findChild<W*>(QString::fromLatin1(nom));
        EXPECT_NE(w, nullptr) << nom;
        return w;
    }
    void cocher(int ligne)
    {
        QListWidget* l = form->liste();
        const QRect r = l->visualItemRect(l->item(ligne));
        // The check box sits at the start of the row.
        input::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(r.left() + r.height() / 2 + 2, r.center().y()));
    }
    // On the box itself: a stretched check box or radio button takes clicks on its box and text only.
    void cliquerCase(QAbstractButton* b)
    {
        ASSERT_NE(b, nullptr);
        input::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    QByteArray fichier()
    {
        QFile f(cheminPublication());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    Database db;
    QPointer<FormPublicationAO> form;
    std::unique_ptr<MessageRecorder> messages_;
    std::unique_ptr<FixedClock> horloge_;
};

TEST_F(FenetrePublication, ListTicksFormatAndSettings)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Publication des offres"));
    QListWidget* l = form->liste();
    ASSERT_EQ(l->count(), 2);
    EXPECT_EQ(l->item(0)->text(), QStringLiteral("20/06/2026 Comptable (Anne)"));
    EXPECT_EQ(l->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(l->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(controle<QLineEdit>("RepFTP")->text(), QStringLiteral("www"));
    EXPECT_FALSE(form->texteGenere().contains(QStringLiteral("Comptable")));
    cocher(0);
    EXPECT_EQ(l->item(0)->checkState(), Qt::Checked);
    EXPECT_TRUE(form->texteGenere().contains(QStringLiteral("Comptable")));
    EXPECT_TRUE(fichier().contains("Comptable"));
    // The three-month limit hides the older vacancy.
    cliquerCase(controle<QCheckBox>("mois3"));
    EXPECT_EQ(l->count(), 1);
    cliquerCase(controle<QCheckBox>("mois3"));
    EXPECT_EQ(l->count(), 2);
    cliquerCase(controle<QRadioButton>("FormatFic_1"));
    EXPECT_FALSE(form->texteGenere().contains(QStringLiteral("<html"), Qt::CaseInsensitive));
    input::keyClicks(controle<QLineEdit>("AdresseFTP"), QStringLiteral("ftp.agence.test"));
    input::mouseClick(controle<QPushButton>("Generer"), Qt::LeftButton);
    EXPECT_EQ(state().setting(QStringLiteral("AdresseFTP")), QStringLiteral("ftp.agence.test"));
    const QString sel = state().setting(QStringLiteral("AOPublic"));
    EXPECT_TRUE(sel.contains(QStringLiteral("12")) && sel.contains(QStringLiteral("14"))) << sel.toStdString();
    // No account yet: the settings are asked for.
    input::mouseClick(controle<QPushButton>("BoutonPublier"), Qt::LeftButton);
    ASSERT_FALSE(messages_->shown.isEmpty());
    EXPECT_EQ(messages_->shown.last().texte, QStringLiteral("Veuillez d'abord saisir les paramètres de publication"));
}

TEST_F(FenetrePublication, PublishedToTheTestServer)
{
    if (qEnvironmentVariable("ORV_TEST_FTP_PORT").isEmpty())
        GTEST_SKIP() << "no FTP test server (scripts/servers/ftp.start)";
    state().setSetting(QStringLiteral("CertificatsAC"), qEnvironmentVariable("ORV_TEST_CA_FILE"));
    input::keyClicks(controle<QLineEdit>("AdresseFTP"),
                     qEnvironmentVariable("ORV_TEST_FTP_HOST") + u':' + qEnvironmentVariable("ORV_TEST_FTP_PORT"));
    input::keyClicks(controle<QLineEdit>("LoginFTP"), qEnvironmentVariable("ORV_TEST_FTP_USER"));
    input::keyClicks(controle<QLineEdit>("PasswordFTP"), qEnvironmentVariable("ORV_TEST_FTP_PASSWORD"));
    QLineEdit* rep = controle<QLineEdit>("RepFTP");
    input::mouseClick(rep, Qt::LeftButton);
    input::keyClick(rep, Qt::Key_A, Qt::ControlModifier);
    input::keyClick(rep, Qt::Key_Delete);
    // The log follows the transfer while it runs (every pass of the wait here, every second
    // in the program), before the final count replaces it.
    FormPublicationAO::intervalleSuiviMs() = 0;
    QStringList pendant;
    QObject::connect(form->reponseFTP(), &QPlainTextEdit::textChanged, form,
                     [&] { pendant << form->reponseFTP()->toPlainText(); });
    input::mouseClick(controle<QPushButton>("BoutonPublier"), Qt::LeftButton);
    FormPublicationAO::intervalleSuiviMs() = 1000;
    // The page is small and the server on this machine: under load the whole transfer can end
    // before the window's first pass, and then the log shows only the final count. When the
    // transfer was seen running, its progress line came first.
    ASSERT_GE(pendant.size(), 1);
    if (pendant.size() >= 2) {
        EXPECT_TRUE(pendant.first().contains(QStringLiteral(" bytes envoyés")) &&
                    pendant.first().contains(QStringLiteral(" bytes par seconde")))
            << pendant.first().toStdString();
    }
    EXPECT_TRUE(form->reponseFTP()->toPlainText().contains(QStringLiteral("Octets envoyés")))
        << form->reponseFTP()->toPlainText().toStdString();
    EXPECT_FALSE(form->reponseFTP()->toPlainText().contains(QStringLiteral("bytes envoyés")));
    ASSERT_FALSE(messages_->shown.isEmpty());
    EXPECT_EQ(messages_->shown.last().texte, QStringLiteral("Le fichier des annonces est en ligne :annonces-orv.html"));
    QFile f(qEnvironmentVariable("ORV_TEST_FTP_HOME") + QStringLiteral("/annonces-orv.html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), fichier());
}

TEST_F(FenetrePublication, Screenshot)
{
    const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dossier.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    cocher(0);
    QTest::qWait(800);
    const QPixmap p = QGuiApplication::primaryScreen()->grabWindow(0);
    const QSize taille = QGuiApplication::primaryScreen()->size();
    ASSERT_TRUE(p.save(QDir(dossier).filePath(QStringLiteral("formpublicationao-%1x%2.png").arg(taille.width()).arg(taille.height()))));
}
