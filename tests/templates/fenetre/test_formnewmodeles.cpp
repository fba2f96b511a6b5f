// The template manager window on the real browser engine (offscreen), driven with mouse and
// keys on SQLite: a new SMS template typed and saved, moved to the HTML page and to the word
// processor, variables in each editor, a stored template opened from the tree, a stored
// script that never runs and a remote picture that is never fetched, and a letter generated
// for a company and exported as PDF. One program: the engine starts once.
#include "DbTestSupport.h"
#include "EntreesMenuTest.h"
#include "WindowInput.h"
#include "TestEnv.h"
#include "WindowInput.h"

#include "database/SharedDatabase.h"
#include "platform/TextControl.h"
#include "platform/ui/HtmlView.h"
#include "platform/ui/TextControlView.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/ui/KeyedTree.h"
#include "templates/TablesModeles.h"
#include "templates/ui/FormInsertHyperlink.h"
#include "templates/ui/FormNewModeles.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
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
    // Stored templates: name, type, body; the manager's tree read again.
    struct ModeleStocke {
        const char* nom;
        const char* type;
        QString contenu;
    };
    void stocker(std::initializer_list<ModeleStocke> modeles)
    {
        for (const ModeleStocke& m : modeles)
            ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu) values (?, ?, 'Sujet', ?)"),
                                   {QString::fromLatin1(m.nom), QString::fromLatin1(m.type), m.contenu}));
        w->gestion().ChargerModeles();
    }
    // A word-processing body: "Lettre pour ".
    static QString rtfLettre()
    {
        platform::TextControl tt;
        tt.setSelText(QStringLiteral("Lettre pour "));
        return QString::fromUtf8(tt.saveToMemory(platform::TextControl::Rtf));
    }
    // A template opened by a click on its leaf of the tree.
    void ouvrir(const char* nom)
    {
        QString cle;
        for (int i = 1; i <= w->ListeModeles->count(); ++i)
            if (w->ListeModeles->text(w->ListeModeles->keyAt(i)) == QLatin1String(nom))
                cle = w->ListeModeles->keyAt(i);
        ASSERT_FALSE(cle.isEmpty()) << nom;
        QTreeWidgetItem* feuille = w->ListeModeles->item(cle);
        w->ListeModeles->scrollToItem(feuille);
        test::input::mouseClick(w->ListeModeles->viewport(), Qt::LeftButton, {},
                                w->ListeModeles->visualItemRect(feuille).center());
        EXPECT_EQ(w->Modele->text(), QString::fromLatin1(nom));
    }
    void clic(QWidget* widget) { input::mouseClick(widget, Qt::LeftButton); }
    void doubleClicVariable(const QString& jeton)
    {
        const auto trouves = w->ListeVariables->findItems(jeton, Qt::MatchEndsWith);
        ASSERT_FALSE(trouves.isEmpty()) << jeton.toStdString();
        w->ListeVariables->scrollToItem(trouves.first());
        const QRect r = w->ListeVariables->visualItemRect(trouves.first());
        // On the row's visible words: the rows run wider than the list.
        const QPoint p(qMin(r.center().x(), r.left() + 40), r.center().y());
        input::mouseClick(w->ListeVariables->viewport(), Qt::LeftButton, {}, p);
        input::mouseDClick(w->ListeVariables->viewport(), Qt::LeftButton, {}, p);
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
    input::keyClicks(w->SmsEditor, QStringLiteral("Bonjour "));
    doubleClicVariable(QStringLiteral("#prenom#"));
    EXPECT_EQ(w->SmsEditor->toPlainText(), QStringLiteral("Bonjour #prenom# "));
    EXPECT_EQ(w->lblSmsCounter->text(), QStringLiteral("17 Caractères - 1 SMS (160 car. = 1 SMS)"));
    capture(QStringLiteral("editeur-sms"));
    input::keyClicks(w->Modele, QStringLiteral("Rappel RDV"));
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
    input::keyClicks(w->Sujet, QStringLiteral("Rendez-vous"));
    capture(QStringLiteral("editeur-html"));
    clic(w->TypesDeModeles[OptionDocument]);
    EXPECT_EQ(w->gestion().EditorMode, EditeurTx);
    EXPECT_TRUE(w->MyTX->isVisible());
    EXPECT_TRUE(w->gestion().tx().text().contains(QStringLiteral("Bonjour #prenom#")));
    w->MyTX->setFocus();
    input::keyClick(w->MyTX, Qt::Key_End, Qt::ControlModifier);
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
    input::mouseClick(w->ListeModeles->viewport(), Qt::LeftButton, {}, input::pointDeLigne(w->ListeModeles->viewport(), w->ListeModeles->visualItemRect(feuille)));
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

namespace {

QAction* actionDe(QToolBar* barre, const QString& cle)
{
    for (QAction* a : barre->actions())
        if (a->objectName() == cle || a->text() == cle)
            return a;
    return nullptr;
}

QAction* entreeDe(QMenu* menu, const QString& texte)
{
    for (QAction* a : menu->actions())
        if (a->text() == texte)
            return a;
    return nullptr;
}

// The point of the document's view that shows the character at `position`.
QPoint pointDe(platform::TextControlView* v, int position)
{
    QTextCursor c(v->document());
    c.setPosition(position);
    return v->cursorRect(c).center() + QPoint(2, 0);
}

}

TEST_P(Fenetre, EditorCommandsTheFieldButtonAndLinks)
{
    clic(w->TypesDeModeles[OptionDocument]);
    ASSERT_EQ(w->gestion().EditorMode, EditeurTx);
    platform::TextControl& tx = w->gestion().tx();
    w->MyTX->setFocus();
    input::keyClicks(w->MyTX, QStringLiteral("Bonjour "));
    doubleClicVariable(QStringLiteral("#ville#"));
    ASSERT_EQ(tx.fieldIds().size(), 1);
    w->MyTX->setFocus();
    input::keyClick(w->MyTX, Qt::Key_End, Qt::ControlModifier);
    input::keyClicks(w->MyTX, QStringLiteral("voir "));

    // Without a selection: cut, copy and delete are off, on the tool bar and in "Edition".
    QAction* couper = actionDe(w->TbTX, QStringLiteral("Cut"));
    ASSERT_TRUE(couper);
    EXPECT_FALSE(couper->isEnabled());
    EXPECT_FALSE(actionDe(w->TbTX, QStringLiteral("Copy"))->isEnabled());
    EXPECT_FALSE(actionDe(w->TbTX, QStringLiteral("Delete"))->isEnabled());
    EXPECT_TRUE(actionDe(w->TbTX, QStringLiteral("Undo"))->isEnabled());
    EXPECT_TRUE(actionDe(w->TbTX, QStringLiteral("Find"))->isEnabled());
    auto ouvrirMenu = [&](const QString& titre) -> QMenu* {
        QWidget* bouton = w->TBMenuTx->widgetForAction(actionDe(w->TBMenuTx, titre));
        EXPECT_TRUE(bouton) << titre.toStdString();
        if (!bouton)
            return nullptr;
        clic(bouton);
        QMenu* m = w->findChild<QMenu*>(titre == QLatin1String("Mise en Forme") ? QStringLiteral("Mise en forme") : titre);
        EXPECT_TRUE(m && QTest::qWaitForWindowExposed(m)) << titre.toStdString();
        return m;
    };
    QMenu* edition = ouvrirMenu(QStringLiteral("Edition"));
    ASSERT_TRUE(edition);
    EXPECT_FALSE(entreeDe(edition, QStringLiteral("Couper"))->isEnabled());
    EXPECT_FALSE(entreeDe(edition, QStringLiteral("Copier"))->isEnabled());
    EXPECT_TRUE(entreeDe(edition, QStringLiteral("Annuler"))->isEnabled());
    edition->close();

    // A selection turns them on; the tool bar's "Couper" takes it away, "Annuler" brings it back.
    input::keyClick(w->MyTX, Qt::Key_Left, Qt::ShiftModifier);
    input::keyClick(w->MyTX, Qt::Key_Left, Qt::ShiftModifier);
    input::keyClick(w->MyTX, Qt::Key_Left, Qt::ShiftModifier);
    input::keyClick(w->MyTX, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(couper->isEnabled());
    EXPECT_TRUE(actionDe(w->TbTX, QStringLiteral("Delete"))->isEnabled());
    edition = ouvrirMenu(QStringLiteral("Edition"));
    ASSERT_TRUE(edition);
    EXPECT_TRUE(entreeDe(edition, QStringLiteral("Couper"))->isEnabled());
    EXPECT_TRUE(entreeDe(edition, QStringLiteral("Copier"))->isEnabled());
    edition->close();
    clic(w->TbTX->widgetForAction(couper));
    EXPECT_FALSE(tx.text().contains(QStringLiteral("voir"))) << tx.text().toStdString();
    EXPECT_FALSE(couper->isEnabled());
    clic(w->TbTX->widgetForAction(actionDe(w->TbTX, QStringLiteral("Undo"))));
    EXPECT_TRUE(tx.text().contains(QStringLiteral("voir"))) << tx.text().toStdString();

    // "Tableau": outside a table only "Tableau..." can be used.
    QMenu* tableau = ouvrirMenu(QStringLiteral("Tableau"));
    ASSERT_TRUE(tableau);
    QAction* supprimer = entreeDe(tableau, QStringLiteral("Supprimer"));
    ASSERT_TRUE(supprimer);
    EXPECT_FALSE(supprimer->isEnabled());
    tableau->close();

    // A click on the field selects it and shows its delete button above it; the button
    // removes the field with its text.
    const int champ = tx.fieldIds().first();
    tx.setFieldCurrent(champ);
    const int debut = tx.fieldStart();
    EXPECT_FALSE(w->DeleteFieldBtn->isVisible());
    input::mouseClick(w->MyTX->viewport(), Qt::LeftButton, {}, pointDe(w->MyTX, debut + 1));
    ASSERT_TRUE(w->DeleteFieldBtn->isVisible());
    EXPECT_TRUE(w->DeleteFieldBtn->isEnabled());
    EXPECT_EQ(tx.fieldCurrent(), champ);
    EXPECT_TRUE(w->MyTX->textCursor().hasSelection());
    capture(QStringLiteral("editeur-champ"));
    clic(w->DeleteFieldBtn);
    EXPECT_TRUE(tx.fieldIds().isEmpty());
    EXPECT_FALSE(tx.text().contains(QStringLiteral("[ville]"))) << tx.text().toStdString();
    EXPECT_FALSE(w->DeleteFieldBtn->isVisible());

    // "Insertion" > "Lien hypertexte..." opens the link dialog on the editor: a link field.
    auto lien = [&](const QString& texte, const QString& adresse) {
        bool vu = false;
        QTimer::singleShot(200, w, [&] {
            auto* d = qobject_cast<FormInsertHyperlink*>(QApplication::activeModalWidget());
            if (!d)
                return;
            vu = true;
            auto* t = d->findChild<QLineEdit*>(QStringLiteral("txtTexteLien"));
            auto* u = d->findChild<QLineEdit*>(QStringLiteral("txtURL"));
            t->selectAll();
            input::keyClicks(t, texte);
            u->selectAll();
            input::keyClicks(u, adresse);
            input::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnAjouter")), Qt::LeftButton);
        });
        QMenu* insertion = ouvrirMenu(QStringLiteral("Insertion"));
        ASSERT_TRUE(insertion);
        QAction* a = entreeDe(insertion, QStringLiteral("Lien hypertexte..."));
        ASSERT_TRUE(a && a->isEnabled());
        input::mouseClick(insertion, Qt::LeftButton, {}, insertion->actionGeometry(a).center());
        QTRY_VERIFY_WITH_TIMEOUT(vu, 5000);
        QApplication::processEvents();
    };
    tx.setSelStart(tx.textLength());
    lien(QStringLiteral("notre site"), QStringLiteral("https://orvelle.fr/offres"));
    ASSERT_EQ(tx.fieldIds().size(), 1);
    EXPECT_EQ(tx.fieldType(tx.fieldIds()[0]), int(platform::TextControl::LinkFieldType));
    EXPECT_EQ(tx.fieldTypeData(tx.fieldIds()[0]), QStringLiteral("https://orvelle.fr/offres"));
    EXPECT_TRUE(tx.text().contains(QStringLiteral("notre site")));

    // Saved, then opened again from the tree: still a link field.
    input::keyClicks(w->Modele, QStringLiteral("Lettre lien"));
    clic(w->ValiderOk);
    ASSERT_EQ(db.scalar(QStringLiteral("select count(*) from Modeles where NomModele = 'Lettre lien'")).toInt(), 1);
    clic(w->TypesDeModeles[OptionDocument]);
    w->gestion().ChargerModeles();
    QString cle;
    for (int i = 1; i <= w->ListeModeles->count(); ++i)
        if (w->ListeModeles->text(w->ListeModeles->keyAt(i)) == QLatin1String("Lettre lien"))
            cle = w->ListeModeles->keyAt(i);
    ASSERT_FALSE(cle.isEmpty());
    QTreeWidgetItem* feuille = w->ListeModeles->item(cle);
    w->ListeModeles->scrollToItem(feuille);
    input::mouseClick(w->ListeModeles->viewport(), Qt::LeftButton, {}, input::pointDeLigne(w->ListeModeles->viewport(), w->ListeModeles->visualItemRect(feuille)));
    ASSERT_EQ(w->gestion().EditorMode, EditeurTx);
    platform::TextControl& relu = w->gestion().tx();
    ASSERT_EQ(relu.fieldIds().size(), 1) << relu.text().toStdString();
    EXPECT_EQ(relu.fieldType(relu.fieldIds()[0]), int(platform::TextControl::LinkFieldType));
    EXPECT_EQ(relu.fieldTypeData(relu.fieldIds()[0]), QStringLiteral("https://orvelle.fr/offres"));

    // The caret in the link: the dialog changes its address in place.
    relu.setSelStart(relu.text().indexOf(QStringLiteral("notre site")) + 3);
    lien(QStringLiteral("nos offres"), QStringLiteral("https://orvelle.fr/"));
    ASSERT_EQ(relu.fieldIds().size(), 1);
    EXPECT_EQ(relu.fieldTypeData(relu.fieldIds()[0]), QStringLiteral("https://orvelle.fr/"));
    EXPECT_TRUE(relu.text().contains(QStringLiteral("nos offres")));
    EXPECT_FALSE(relu.text().contains(QStringLiteral("notre site")));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, Fenetre, ::testing::Values(Engine::SQLite), test::engineParamName);

// "Modifier les modèles" starts a new template in the manager; the old program asked "Modèle
// modifié. Sauver les modifications ?" whenever a stored template had been opened, since the
// editors rewrite what they are given. Opened and left unchanged, no kind of template asks;
// a word typed in it does, and "Non" keeps the stored template.
TEST_P(Fenetre, LeavingATemplateOpenedWithoutAChangeAsksNothing)
{
    installFormNewModeles();
    const QString rtf = rtfLettre();
    const std::initializer_list<ModeleStocke> modeles = {
        {"Lettre html", "1", QStringLiteral("<p>Bonjour</p>")},
        {"Document", "4", rtf},
        {"Relance", "0", QStringLiteral("<p>Relance</p>")},
        {"Rappel", "6", QStringLiteral("Rendez-vous demain")},
    };
    stocker(modeles);
    for (const auto& m : modeles) {
        ouvrir(m.nom);
        messages.clear();
        OuvrirGestionModeles();
        EXPECT_TRUE(messages.isEmpty()) << m.nom << ": " << messages.join(u'|').toStdString();
        EXPECT_TRUE(w->Modele->text().isEmpty()) << "a new template is started";
    }

    ouvrir("Document");
    test::input::mouseClick(w->MyTX->viewport());
    test::input::keyClick(w->MyTX, Qt::Key_End, Qt::ControlModifier);
    test::input::keyClicks(w->MyTX, QStringLiteral("Cordialement"));
    messages.clear();
    OuvrirGestionModeles();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Modèle modifié. Sauver les modifications ?")});
    EXPECT_EQ(db.scalar(QStringLiteral("select Contenu from Modeles where NomModele = 'Document'")).toString(), rtf);
}

// "Nouveau" itself, on every kind of template: opened from the tree, clicked into (the caret
// placed, a word selected), or changed and saved, the template is as stored and "Nouveau"
// asks nothing; so on a window opened fresh, as the campaign screen opens it, and used at once.
TEST_P(Fenetre, TheNewButtonAsksNothingAboutATemplateLeftAsStored)
{
    installFormNewModeles();
    const QString rtf = rtfLettre();
    const std::initializer_list<ModeleStocke> modeles = {
        {"Lettre html", "1", QStringLiteral("<p>Bonjour</p>")},
        {"Lettre html2", "2", QStringLiteral("<p>Bonjour</p>")},
        {"Document", "4", rtf},
        {"Document5", "5", rtf},
        {"Relance", "0", QStringLiteral("<p>Relance</p>")},
        {"Script", "3", QStringLiteral("<p>Allo</p>")},
        {"Rappel", "6", QStringLiteral("Rendez-vous demain")},
        {"Image", "0", QStringLiteral("<p>Logo <img src=\"https://images.example/logo.png\"></p>")},
    };
    stocker(modeles);
    // A fresh window, opened as the campaign screen opens it, used at once.
    delete FormNewModeles::existing();
    OuvrirGestionModeles();
    w = FormNewModeles::existing();
    ASSERT_TRUE(w);
    w->gestion().ChargerModeles();
    ouvrir("Relance");
    messages.clear();
    clic(w->Nouveau);
    EXPECT_TRUE(messages.isEmpty()) << "fresh: " << messages.join(u'|').toStdString();
    for (const auto& m : modeles) {
        ouvrir(m.nom);
        messages.clear();
        clic(w->Nouveau);
        EXPECT_TRUE(messages.isEmpty()) << "opened " << m.nom << ": " << messages.join(u'|').toStdString();
        // Opened, clicked into (the caret placed, a word selected), then Nouveau.
        ouvrir(m.nom);
        QWidget* vue = w->gestion().EditorMode == EditeurTx ? static_cast<QWidget*>(w->MyTX->viewport())
                       : w->gestion().EditorMode == EditeurSms ? static_cast<QWidget*>(w->SmsEditor)
                                                               : static_cast<QWidget*>(w->CKEditor);
        test::input::mouseClick(vue, Qt::LeftButton, {}, QPoint(vue->width() / 3, 20));
        QTest::qWait(200);
        test::input::mouseDClick(vue, Qt::LeftButton, {}, QPoint(40, 12));
        QTest::qWait(200);
        messages.clear();
        clic(w->Nouveau);
        EXPECT_TRUE(messages.isEmpty()) << "clicked " << m.nom << ": " << messages.join(u'|').toStdString();
        // Changed and saved, then "Nouveau".
        ouvrir(m.nom);
        if (w->gestion().EditorMode == EditeurTx) {
            test::input::mouseClick(w->MyTX->viewport());
            test::input::keyClick(w->MyTX, Qt::Key_End, Qt::ControlModifier);
            test::input::keyClicks(w->MyTX, QStringLiteral("Cordialement"));
        } else if (w->gestion().EditorMode == EditeurSms) {
            w->SmsEditor->setFocus();
            test::input::keyClicks(w->SmsEditor, QStringLiteral(" merci"));
        } else {
            doubleClicVariable(QStringLiteral("#raisonsociale#"));
        }
        messages.clear();
        clic(w->ValiderOk);
        QTest::qWait(300);
        clic(w->Nouveau);
        EXPECT_TRUE(messages.isEmpty()) << "saved " << m.nom << ": " << messages.join(u'|').toStdString();
    }
}

// "Personnalisation des modèles de documents" comes with the template manager.
TEST(EntreesMenu, TheTemplateManagerBringsItsSystemMenuEntry)
{
    test::verifierEntreesMenu(QStringLiteral("templates"), [] { installFormNewModeles(); }, {"modeles"});
}

// "Personnaliser les modèles" of the candidates panel opens the template manager.
TEST(EntreesPanneaux, TheTemplateManagerBringsItsPanelEntry)
{
    test::verifierEntreesPanneaux(QStringLiteral("templates"), [] { installFormNewModeles(); }, {"personnaliser-modeles"});
}
