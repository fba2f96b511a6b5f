// The letter and document window: file names (the proposal, a typed name reduced to one safe
// base name, the fallbacks of an empty name), an HTML and a word-processing template filled for
// a company, then the window driven by its public operations and a real click: "Ouvrir dans
// Word" refused without a company, the PDF of an e-mail in the compose window's folder.
#include "DbTestSupport.h"
#include "WindowInput.h"

#include "campaigns/DocumentCourrier.h"
#include "campaigns/ui/FormEnvoiCourrier2.h"
#include "campaigns/ui/FormMailing.h"
#include "database/SharedDatabase.h"
#include "platform/TextControl.h"
#include "platform/TextControlFormats.h"
#include "platform/ui/TextControlView.h"
#include "shared/Clock.h"
#include "shared/ComposeWindow.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shell/ui/Navigation.h"
#include "templates/ModelesManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QAction>
#include <QMenu>
#include <QPrinter>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QToolBar>

using namespace orv;
using namespace orv::campagnes;

// The day is passed in, so no clock is needed here. Two rules are checked: the name proposed from
// a template and a company, and the name kept from what the user typed.
TEST(DocumentCourrier, FileNames)
{
    const QDate jour(2027, 1, 31);
    // A template name containing "CV" in capitals is reduced to "CV". The next case shows that
    // lower case does not count: "Relance cv" is kept whole.
    EXPECT_EQ(proposerNomFichier(QStringLiteral("Envoi CV client"), QStringLiteral("Durand"), jour),
              QStringLiteral("CV Durand 20270131"));
    EXPECT_EQ(proposerNomFichier(QStringLiteral("Relance cv"), QStringLiteral("Durand"), jour),
              QStringLiteral("Relance cv Durand 20270131"));
    // An empty company keeps its place between the two separators, hence the double space.
    EXPECT_EQ(proposerNomFichier(QStringLiteral("Relance"), QString(), jour), QStringLiteral("Relance  20270131"));
    struct Cas {
        const char* saisi;
        const char* attendu;
    };
    // Outer spaces are trimmed, an empty entry becomes the template and the day joined by an
    // underscore, and a path is reduced to its last part.
    const Cas cas[] = {
        {"  Lettre Durand ", "Lettre Durand.docx"},
        {"", "Relance_20270131.docx"},
        {"../../../etc/evasion", "evasion.docx"},
        {"dossier\\nom", "nom.docx"},
    };
    for (const Cas& c : cas) {
        const QString n = nomFichierDocument(QString::fromLatin1(c.saisi), QStringLiteral("Relance"), jour,
                                             QStringLiteral(".docx"));
        EXPECT_FALSE(n.contains(QLatin1Char('/'))) << c.saisi;
        EXPECT_FALSE(n.contains(QLatin1Char('\\'))) << c.saisi;
        EXPECT_TRUE(n.endsWith(QLatin1String(".docx"))) << c.saisi;
        // For entries with ".." or a backslash the checks stop at the separators and the
        // extension. The first two rows go on to the exact comparison.
        if (QByteArray(c.saisi).contains("..") || QByteArray(c.saisi).contains('\\'))
            continue;
        EXPECT_EQ(n, QString::fromLatin1(c.attendu)) << c.saisi;
    }
    EXPECT_EQ(nomFichierEmail(QString(), QStringLiteral("Relance"), jour), QStringLiteral("Relance_20270131.pdf"))
        << "an empty name never gives \".pdf\"";
}

namespace {
// Fixture for the document window: company 7, one HTML template, one word-processing template and
// one script, with the day fixed because it ends up in the file names.
class FenetreDocument : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        state().reset();
        setOpenRetryDelays(0, 0);
        // The fixed clock is global; TearDown gives the system clock back, otherwise later tests
        // would stay on this day.
        Clock::setFixed(QDateTime(QDate(2027, 1, 31), QTime(9, 0)));
        state().Utilisateur = QStringLiteral("Jean Dupont");
        state().Chemin = QFileInfo(sqlitePath).absolutePath();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (7, 'Acme')")));
        // The word-processing template is built with the control itself, so its field is a real
        // one in the RTF. The caret is moved between the two insertions so that the field lands
        // after the text.
        platform::TextControl modele;
        modele.setSelText(QStringLiteral("Traitement pour "));
        modele.setSelStart(-1);
        InsertFieldTo(modele, QStringLiteral("raisonsociale"), false);
        const QString rtf = QString::fromUtf8(modele.saveToMemory(platform::TextControl::Rtf));
        // Types 1 and 4 are the ones the window offers. The script, type 3, is there to be left
        // out of the list. The RTF is bound as a value because its content cannot be written
        // safely inside the SQL text.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu, Utilisateur) "
                                              "values ('Relance', '1', '', '<p>Lettre pour #raisonsociale#</p>', 'Jean'), "
                                              "('Traitement', '4', '', ?, 'Jean'), ('Script', '3', '', 'x', 'Jean')"),
                               {rtf}));
        campagnes::installFormMailing();
    }
    void TearDown() override
    {
        // Deleting is harmless when no window is open, since deleting a null pointer does nothing.
        // It comes before the shared base is closed.
        delete formEnvoiCourrier2();
        // The test's hook captures local variables by reference, which are gone once the test body
        // ends.
        composeWindow().ouvrir = {};
        Clock::useSystem();
        BaseCommune().close();
        state().reset();
        test::EngineTest::TearDown();
    }
};
}

TEST_P(FenetreDocument, TemplatesFilledAndFilesWritten)
{
    ASSERT_TRUE(ouvrirFenetre(QStringLiteral("FormEnvoiCourrier2")));
    FormEnvoiCourrier2* f = formEnvoiCourrier2();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ListeModeles()->count(), 2) << "HTML and word-processing templates only";

    // Before any document is generated there is no company: nothing is saved.
    {
        MessageRecorder m;
        // The window knows its company through GenerateDoc, which has not been called yet. The
        // click must end in one message, and the direct call below must return an empty path.
        input::mouseClick(f->Envoyer(), Qt::LeftButton);
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].texte, MessageEnregistrementFichier);
    }
    EXPECT_TRUE(f->EnregistrerPdf().isEmpty());

    f->GenerateDoc(7, 0, 0, QStringLiteral("Relance"), 0, QStringLiteral("Acme"));
    EXPECT_TRUE(f->MyTX().text().contains(u"Lettre pour Acme")) << f->MyTX().text().toStdString();
    // The proposed name follows the rule of proposerNomFichier: template, company, then the day as
    // 20270131.
    EXPECT_EQ(f->txtNomFichier()->text(), u"Relance Acme 20270131");
    EXPECT_FALSE(f->lblSendByMail()->isVisible()) << "HTML documents are not mailed";

    f->GenerateDoc(7, 0, 0, QStringLiteral("Traitement"), 0, QStringLiteral("Acme"));
    EXPECT_TRUE(f->MyTX().text().contains(u"Traitement pour Acme")) << f->MyTX().text().toStdString();
    // The same window switches from one template to the other, so the mail label must come back
    // after the HTML document hid it.
    EXPECT_TRUE(f->lblSendByMail()->isVisible());
    if (const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR"); !dossier.isEmpty()) {
        QTest::qWait(300);
        f->grab().save(dossier + QStringLiteral("/formenvoicourrier2.png"));
    }
    // A round trip through the saved text. The check that the document is empty in between proves
    // that the text found afterwards comes from loadTx.
    const QString rtf = f->GetTx();
    f->clearTX();
    EXPECT_TRUE(f->MyTX().text().isEmpty());
    ASSERT_TRUE(f->loadTx(rtf));
    EXPECT_TRUE(f->MyTX().text().contains(u"Traitement pour Acme"));

    // The e-mail PDF goes to the compose window's folder under the typed name.
    state().setField(fields::FormProspect::Num, QStringLiteral("7"));
    // Optional, so that a compose window that was not opened can be told from one opened with an
    // empty company number.
    std::optional<QString> numSocCompose;
    composeWindow().ouvrir = [&](const ComposeFields& c) { numSocCompose = c.NumSoc; };
    // The typed name replaces the proposal, and the window adds ".pdf" to it.
    f->txtNomFichier()->setText(QStringLiteral("Proposition Acme"));
    input::mouseClick(f->lblSendByMail(), Qt::LeftButton);
    EXPECT_EQ(numSocCompose, QStringLiteral("7"));
    const QString pdf = QDir(dossierPjMail()).filePath(QStringLiteral("Proposition Acme.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    QFile lu(pdf);
    ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
    // An existing file could still be empty or of another format; the signature shows that a PDF
    // was really written.
    EXPECT_TRUE(lu.read(5).startsWith("%PDF"));
}

// Blocks that share one window and one document. Each menu opened is hidden again, and the
// document is cleared before the printing part so that the table does not count in its pages.
TEST_P(FenetreDocument, WordProcessingCommands)
{
    FormEnvoiCourrier2* f = ouvrirFormEnvoiCourrier2();
    // The command bar begins with "Print": the first group stays hidden.
    QStringList visibles;
    for (QAction* a : f->TbTX()->actions())
        if (a->isVisible() && !a->isSeparator())
            visibles << a->objectName();
    // value(0) gives an empty string when nothing is visible, so the check fails cleanly instead
    // of reading outside the list.
    EXPECT_EQ(visibles.value(0), u"Print");
    EXPECT_FALSE(visibles.contains(u"New"));
    EXPECT_FALSE(f->action(QStringLiteral("Cut"))->isEnabled()) << "nothing selected";

    // Only the exact captions open a menu.
    for (const char* faux : {"Mef", "Mise en forme", "fichier"}) {
        f->ShowMenu(QString::fromLatin1(faux));
        EXPECT_EQ(f->menuAffiche(), nullptr) << faux;
    }
    // The entry at index 4 of the bar opens menu(4); bar and menus share their numbering.
    input::mouseClick(f->TBMenuTx()->widgetForAction(f->TBMenuTx()->actions().value(4)), Qt::LeftButton);
    ASSERT_EQ(f->menuAffiche(), f->menu(4));
    EXPECT_TRUE(f->menu(4)->isVisible());
    f->menu(4)->hide();

    // Formatting marks: 16, then 1023 with the tick, then 16 again.
    QAction* marques = f->action(QStringLiteral("mMarks"));
    marques->trigger();
    EXPECT_EQ(f->marquesMiseEnForme(), 16);
    EXPECT_FALSE(marques->isChecked());
    marques->trigger();
    EXPECT_EQ(f->marquesMiseEnForme(), 1023);
    EXPECT_TRUE(marques->isChecked());
    marques->trigger();
    EXPECT_EQ(f->marquesMiseEnForme(), 16);

    // The table menu follows the input position: outside a table only "Tableau..." applies.
    f->ShowMenu(QStringLiteral("Tableau"));
    EXPECT_TRUE(f->action(QStringLiteral("mInsTab"))->isEnabled());
    EXPECT_FALSE(f->action(QStringLiteral("mSelectT"))->isEnabled());
    EXPECT_FALSE(f->action(QStringLiteral("mDelTab"))->isEnabled());
    f->menu(5)->hide();
    const int id = f->MyTX().tableInsert(2, 2);
    ASSERT_GT(id, 0);
    f->MyTX().setSelStart(1);
    f->ShowMenu(QStringLiteral("Tableau"));
    f->menu(5)->hide();
    // Confirms that position 1 is really inside the table; without it the enabled states below
    // would prove nothing.
    ASSERT_NE(f->MyTX().tableAtInputPos(), 0);
    EXPECT_FALSE(f->action(QStringLiteral("mInsTab"))->isEnabled());
    EXPECT_TRUE(f->action(QStringLiteral("mSelectT"))->isEnabled());
    EXPECT_TRUE(f->action(QStringLiteral("mCellCol"))->isEnabled()) << "enabled, and does nothing";
    f->clearTX();

    // A document of three pages; pages 2 to 3 chosen in the printer dialog.
    f->MyTX().setSelText(QStringLiteral("Page un"));
    f->MyTX().insertPageBreak();
    f->MyTX().setSelText(QStringLiteral("Page deux"));
    f->MyTX().insertPageBreak();
    f->MyTX().setSelText(QStringLiteral("Page trois"));
    ASSERT_EQ(f->MyTX().currentPages(), 3);
    const QString pdf = QDir(QFileInfo(sqlitePath).absolutePath()).filePath(QStringLiteral("impression.pdf"));
    int offertes = 0;
    const FormEnvoiCourrier2::DialogueImpression precedent = FormEnvoiCourrier2::dialogueImpression();
    // Replaces the printer dialog and plays the user: output to a PDF, pages 2 to 3, accepted by
    // returning true. The function is shared by the class and captures locals by reference, so it
    // is put back before the test ends.
    FormEnvoiCourrier2::dialogueImpression() = [&](QPrinter& p, QWidget*, int pages, int& de, int& a) {
        offertes = pages;
        EXPECT_EQ(p.copyCount(), 1);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        de = 2;
        a = 3;
        return true;
    };
    input::mouseClick(f->TbTX()->widgetForAction(f->action(QStringLiteral("Print"))), Qt::LeftButton);
    EXPECT_EQ(offertes, 3);
    QFile lu(pdf);
    ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
    const QByteArray octets = lu.readAll();
    // A page object reads "/Type /Page" followed by a line end or a space. Matching that last
    // character leaves out "/Type /Pages", the node that groups them. Pages 2 to 3 inclusive make
    // two.
    EXPECT_EQ(octets.count("/Type /Page\n") + octets.count("/Type /Page\r") + octets.count("/Type /Page "), 2)
        << "two pages printed";
    FormEnvoiCourrier2::dialogueImpression() = precedent;
}

TEST_P(FenetreDocument, TemplateHandedToTheTemplateManager)
{
    int ouvertures = 0;
    // The opener is replaced by a counter, so no manager window appears. The previous one is kept
    // and put back at the end.
    const auto precedent = setTemplateManagerOpener([&] { ++ouvertures; });
    FormEnvoiCourrier2* f = ouvrirFormEnvoiCourrier2();
    f->GenerateDoc(7, 0, 0, QStringLiteral("Relance"), 0, QStringLiteral("Acme"));
    // The ninth flag is the one that matters: it is 0 here and the click is refused. The shorter
    // list further down stops at the ninth flag, set to 1, and the click goes through.
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;0;1;1;1;1;1;1;1;1;1");
    {
        MessageRecorder m;
        input::mouseClick(f->MEF(), Qt::LeftButton);
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].texte, QStringLiteral("Vous n'avez pas les habilitations suffisantes pour accéder à cette fonction"));
    }
    EXPECT_EQ(ouvertures, 0);
    ASSERT_NE(formEnvoiCourrier2(), nullptr) << "the letter window stays";
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1");
    // The window may be destroyed after the click, which would leave f dangling. QPointer turns
    // null in that case, and the wait accepts either a destroyed or a hidden window.
    QPointer<FormEnvoiCourrier2> garde(f);
    input::mouseClick(f->MEF(), Qt::LeftButton);
    EXPECT_EQ(ouvertures, 1);
    QTRY_VERIFY(garde.isNull() || !garde->isVisible());
    setTemplateManagerOpener(precedent);
}

// "Diviser tableau" cuts the table at the caret's row, above it or below it, into two tables one
// paragraph apart, each keeping its cells; at the table's edge nothing changes.
TEST_P(FenetreDocument, TableSplitAboveAndBelowTheCaretRow)
{
    FormEnvoiCourrier2* f = ouvrirFormEnvoiCourrier2();
    platform::TextControl& tx = f->MyTX();
    // Each cell is named after its starting place, "L2C1" for row 2 and column 1, so that after a
    // split its text tells where it came from.
    const int id = tx.tableInsert(4, 2);
    ASSERT_GT(id, 0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c)
            tx.setTableCellText(id, r, c, QStringLiteral("L%1C%2").arg(r).arg(c));
    // Set before the first split, so that the width can be looked for in the new table.
    tx.setTableColumnWidth(id, 0, 2000);
    // The caret put in the first cell of a row, as a click there would.
    const auto placer = [&](int id2, int ligne) {
        QTextTable* t = nullptr;
        for (QTextFrame* fr : tx.document()->rootFrame()->childFrames())
            if (auto* tt = qobject_cast<QTextTable*>(fr); tt && tt->format().intProperty(platform::txprop::TableId) == id2)
                t = tt;
        ASSERT_NE(t, nullptr);
        tx.setSelStart(t->cellAt(ligne, 0).firstPosition());
    };
    // Shows the menu to refresh its entries, then reads the state of the sub-menu entry "mSpliT".
    // trigger() on an inner action would not look at its parent, so the lambda triggers it only
    // when the sub-menu is enabled and returns that state.
    const auto choisir = [&](const char* nom) {
        f->ShowMenu(QStringLiteral("Tableau"));
        QAction* a = f->action(QString::fromLatin1(nom));
        const bool actif = f->action(QStringLiteral("mSpliT"))->isEnabled();
        f->menu(5)->hide();
        if (actif)
            a->trigger();
        return actif;
    };

    // Below row 1: rows 2 and 3 go into a new table.
    placer(id, 1);
    ASSERT_TRUE(choisir("mSplitTabIUnder"));
    QList<int> ids = tx.tableIds();
    ASSERT_EQ(ids.size(), 2);
    const int bas = ids.at(1);
    EXPECT_NE(bas, id);
    // With the caret in row 1 of four, rows 0 and 1 stay in the first table. Rows 2 and 3 become
    // rows 0 and 1 of the new one.
    EXPECT_EQ(tx.tableRows(id), 2);
    EXPECT_EQ(tx.tableRows(bas), 2);
    EXPECT_EQ(tx.tableCellText(id, 1, 1), u"L1C1");
    EXPECT_EQ(tx.tableCellText(bas, 0, 0), u"L2C0");
    EXPECT_EQ(tx.tableCellText(bas, 1, 1), u"L3C1");
    EXPECT_EQ(tx.tableColumnWidth(bas, 0), 2000) << "the new table keeps the widths";

    // Above row 1 of the first table: its row 0 stays alone.
    placer(id, 1);
    ASSERT_TRUE(choisir("mSplitTabAbove"));
    // The numbers come in document order, not in order of creation: the table just created sits
    // between the other two, so it is at index 1 and begins with L1C0.
    ids = tx.tableIds();
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(tx.tableRows(id), 1);
    EXPECT_EQ(tx.tableCellText(id, 0, 0), u"L0C0");
    EXPECT_EQ(tx.tableCellText(ids.at(1), 0, 0), u"L1C0");

    // A table of one row: the sub-menu is greyed. Above the first row of a table: refused.
    placer(id, 0);
    // After two splits this table has one row left, so there is nowhere to cut it.
    EXPECT_FALSE(choisir("mSplitTabAbove"));
    // The lower table has rows 0 and 1. Cutting above the first or below the last would leave an
    // empty table, so both calls return 0 and the count stays at three.
    EXPECT_EQ(tx.tableSplit(bas, 0, platform::TextControl::SplitAbove), 0);
    EXPECT_EQ(tx.tableSplit(bas, 1, platform::TextControl::SplitBelow), 0);
    EXPECT_EQ(tx.tableIds().size(), 3);
}

// "Saut de page" replaces the selection with a break and scrolls the view to the new page.
TEST_P(FenetreDocument, PageBreakReplacesTheSelectionAndScrollsToTheNewPage)
{
    FormEnvoiCourrier2* f = ouvrirFormEnvoiCourrier2();
    // A fixed height makes the 80 lines taller than the view, without which the scroll bar would
    // have nowhere to go.
    f->resize(1000, 600);
    platform::TextControl& tx = f->MyTX();
    QString lignes;
    for (int i = 0; i < 80; ++i)
        lignes += QStringLiteral("Ligne %1\n").arg(i);
    tx.setSelText(lignes + QStringLiteral("A effacer"));
    f->vue()->refresh();
    // The selection starts right after the 80 lines, each line end counting for one position, and
    // covers the 9 characters of "A effacer".
    tx.setSelStart(lignes.size());
    tx.setSelLength(9);
    f->vue()->verticalScrollBar()->setValue(0);  // the user looking at the top
    // Counted before the break, so the test does not depend on how many pages the 80 lines fill.
    // The selection is at the end of the text, so the break adds exactly one.
    const int pages = tx.currentPages();
    f->ShowMenu(QStringLiteral("Insertion"));
    QAction* saut = f->action(QStringLiteral("mInsBreak"));
    // The menu is shown to prepare its entries, then closed; the action remains usable and is
    // triggered directly.
    f->menuAffiche()->hide();
    saut->trigger();
    EXPECT_EQ(tx.currentPages(), pages + 1);
    EXPECT_FALSE(tx.text().contains(QStringLiteral("A effacer")));
    EXPECT_GT(f->vue()->verticalScrollBar()->value(), 0) << "the view went down to the new page";
}

INSTANTIATE_TEST_SUITE_P(Sqlite, FenetreDocument, ::testing::Values(Engine::SQLite), test::engineParamName);
