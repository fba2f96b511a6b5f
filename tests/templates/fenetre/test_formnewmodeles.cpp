// The template manager window on the real browser engine (offscreen), driven with mouse and
// keys on SQLite: a new SMS template typed and saved, moved to the HTML page and to the word
// processor, variables in each editor, a stored template opened from the tree, a stored
// script that never runs and a remote picture that is never fetched, and a letter generated
// for a company and exported as PDF. One program: the engine starts once.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "database/SharedDatabase.h"
#include "platform/TextControl.h"
#include "platform/ui/HtmlView.h"
#include "platform/ui/TextControlView.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/ui/KeyedTree.h"
#include "templates/TablesModeles.h"
#include "templates/ui/FormNewModeles.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTest>

using namespace orv;


namespace {

class Fenetre : public test::EngineTest {
protected:
    FormNewModeles* w = nullptr;
    QStringList messages;
    MessageHandler avant;

    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        BaseCommune() = db;
        ProgramState& st = state();
        st.Utilisateur = QStringLiteral("Claire Martin");
        st.Chemin = test::freshFolder(QStringLiteral("data"));
        st.CheminInitial = test::freshFolder(QStringLiteral("prog"));
        st.setSetting(QStringLiteral("AdresseWebImages"), QStringLiteral("https://images.example/"));
        avant = setMessageHandler([this](const QString& t, int) {
            messages << t;
            return t.startsWith(QStringLiteral("Modèle modifié")) ? 7 : 6;
        });
        w = FormNewModeles::instance();
        w->afficher();
        w->resize(1300, 860);
        ASSERT_TRUE(w->CKEditor->waitForLoad(20000));
    }
    void TearDown() override
    {
        if (avant)
            setMessageHandler(avant);
        delete FormNewModeles::existing();
        BaseCommune() = Database();
        EngineTest::TearDown();
    }
    void clic(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    void doubleClicVariable(const QString& jeton)
    {
        const auto trouves = w->ListeVariables->findItems(jeton, Qt::MatchEndsWith);
        ASSERT_FALSE(trouves.isEmpty()) << jeton.toStdString();
        w->ListeVariables->scrollToItem(trouves.first());
        const QRect r = w->ListeVariables->visualItemRect(trouves.first());
        QTest::mouseClick(w->ListeVariables->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(w->ListeVariables->viewport(), Qt::LeftButton, {}, r.center());
    }
    void capture(const QString& nom)
    {
        const QString dossier = qEnvironmentVariable("ORV_SCREENSHOTS");
        if (!dossier.isEmpty()) {
            QTest::qWait(300);
            w->grab().save(dossier + u'/' + nom + QStringLiteral(".png"));
        }
    }
};

}

TEST_P(Fenetre, TemplatesTypedSavedMovedAndGenerated)
{
    // A new SMS: typed, a variable appended, the counter follows, saved under a name.
    clic(w->TypesDeModeles[OptionSms]);
    EXPECT_EQ(w->gestion().EditorMode, EditeurSms);
    EXPECT_TRUE(w->SmsEditor->isVisible());
    w->SmsEditor->setFocus();
    QTest::keyClicks(w->SmsEditor, QStringLiteral("Bonjour "));
    doubleClicVariable(QStringLiteral("#prenom#"));
    EXPECT_EQ(w->SmsEditor->toPlainText(), QStringLiteral("Bonjour #prenom# "));
    EXPECT_EQ(w->lblSmsCounter->text(), QStringLiteral("17 Caractères - 1 SMS (160 car. = 1 SMS)"));
    capture(QStringLiteral("editeur-sms"));
    QTest::keyClicks(w->Modele, QStringLiteral("Rappel RDV"));
    clic(w->ValiderOk);
    EXPECT_EQ(db.scalar(QStringLiteral("select Contenu from Modeles where NomModele = 'Rappel RDV'")).toString(),
              QStringLiteral("Bonjour #prenom# "));
    EXPECT_EQ(db.scalar(QStringLiteral("select TypeModele from Modeles where NomModele = 'Rappel RDV'")).toString(),
              QStringLiteral("6"));

    // SMS -> HTML page -> word processing, and back to SMS.
    clic(w->TypesDeModeles[OptionEmails]);
    EXPECT_EQ(w->gestion().EditorMode, EditeurHtml);
    EXPECT_TRUE(w->CkGetHtml().contains(QStringLiteral("Bonjour #prenom#")));
    doubleClicVariable(QStringLiteral("#raisonsociale#"));
    EXPECT_TRUE(w->CkGetHtml().contains(QStringLiteral("#raisonsociale#")));
    QTest::keyClicks(w->Sujet, QStringLiteral("Rendez-vous"));
    capture(QStringLiteral("editeur-html"));
    clic(w->TypesDeModeles[OptionDocument]);
    EXPECT_EQ(w->gestion().EditorMode, EditeurTx);
    EXPECT_TRUE(w->MyTX->isVisible());
    EXPECT_TRUE(w->gestion().tx().text().contains(QStringLiteral("Bonjour #prenom#")));
    w->MyTX->setFocus();
    QTest::keyClick(w->MyTX, Qt::Key_End, Qt::ControlModifier);
    doubleClicVariable(QStringLiteral("#ville#"));
    EXPECT_TRUE(w->gestion().tx().text().contains(QStringLiteral("[ville]")));
    capture(QStringLiteral("editeur-tx"));

    // Saved as a document: the same template, so no question about its name.
    clic(w->ValiderOk);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("select TypeModele from Modeles where NomModele = 'Rappel RDV'")).toString(),
              QStringLiteral("4"));
    // The SMS box takes the document's plain text; leaving the change unsaved ("Non") later
    // keeps the stored document.
    clic(w->TypesDeModeles[OptionSms]);
    EXPECT_TRUE(w->SmsEditor->toPlainText().contains(QStringLiteral("[ville]")));

    // A stored e-mail with a script and a picture of another host: neither runs nor is fetched.
    QTcpServer espion;
    ASSERT_TRUE(espion.listen(QHostAddress::LocalHost));
    int connexions = 0;
    QObject::connect(&espion, &QTcpServer::newConnection, [&] {
        ++connexions;
        delete espion.nextPendingConnection();
    });
    const QString piege = QStringLiteral("<html><head><title></title></head><body><p>Offre</p>"
                                         "<script>document.title = 'pirate'; parent.document.title = 'pirate';</script>"
                                         "<img src=\"http://127.0.0.1:%1/x.png\"></body></html>")
                              .arg(espion.serverPort());
    db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu) values ('Offre', '0', 'Offre', ?)"),
               {piege});
    w->gestion().ChargerModeles();
    QString cle;
    for (int i = 1; i <= w->ListeModeles->count(); ++i)
        if (w->ListeModeles->text(w->ListeModeles->keyAt(i)) == QLatin1String("Offre"))
            cle = w->ListeModeles->keyAt(i);
    ASSERT_TRUE(cle.startsWith(u'A'));
    QTreeWidgetItem* feuille = w->ListeModeles->item(cle);
    w->ListeModeles->scrollToItem(feuille);
    QTest::mouseClick(w->ListeModeles->viewport(), Qt::LeftButton, {}, w->ListeModeles->visualItemRect(feuille).center());
    EXPECT_EQ(w->gestion().EditorMode, EditeurHtml);
    EXPECT_EQ(w->Modele->text(), QStringLiteral("Offre"));
    QTest::qWait(1500);
    EXPECT_EQ(connexions, 0);
    EXPECT_TRUE(w->CkGetHtml().contains(QStringLiteral("Offre")));
    bool ok = false;
    w->CKEditor->runScript(QStringLiteral("cadre().title + '|' + document.title"), [&](const QVariant& v) {
        EXPECT_FALSE(v.toString().contains(QStringLiteral("pirate"))) << v.toString().toStdString();
        ok = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(ok, 5000);

    // A letter for a company, then its PDF export with the merged values.
    db.execute(QStringLiteral("insert into Societes (RaisonSociale, Ville) values ('Dupont Industries', 'Lyon')"));
    const qint32 soc = qint32(db.lastInsertId());
    EXPECT_EQ(db.scalar(QStringLiteral("select TypeModele from Modeles where NomModele = 'Rappel RDV'")).toString(),
              QStringLiteral("4")) << messages.join(u'|').toStdString();
    w->gestion().ViewMode = 1;
    w->gestion().GenerateDoc(soc, 0, -1, QStringLiteral("Rappel RDV"), 0, QStringLiteral("Dupont"));
    EXPECT_EQ(w->gestion().EditorMode, EditeurTx);
    EXPECT_TRUE(w->txtNomFichier->isVisible());
    EXPECT_TRUE(w->ListeModelesGen->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Courrier postal - Documents"));
    capture(QStringLiteral("generation"));
    messages.clear();
    const QString pdf = w->gestion().ImgSavePdf();
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("Lyon")));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, Fenetre, ::testing::Values(Engine::SQLite), test::engineParamName);
