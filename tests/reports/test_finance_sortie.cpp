// The finance editor's output on both engines: the template by type, the HTML page printed
// through the page printer, a word-processing template printed page by page (to PDF files
// here, read back with pdftotext), the print's history note, the PDF for a contact, and the
// batch printing of a period's invoices.
#include "FinanceFixture.h"
#include "WindowInput.h"

#include "platform/TextControl.h"
#include "reports/SortieFinance.h"
#include "reports/ui/FormDetailFinance.h"
#include "shared/ComposeWindow.h"
#include "shared/Dialing.h"
#include "shared/InputBox.h"

#include <QAction>
#include <QMenu>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace orv;
using orv::reports::FormDetailFinance;

namespace {

// Drives the finance editor with simulated clicks and keys and checks what comes out of it: the
// pages caught by the recorder, the PDF files of word-processing templates, the fields given to
// the mail composer, and the rows noted in Evenements. SetUp points the editor's print output at a
// folder of the test, and TearDown takes the hooks away again. A test stores templates with modele
// and documents with document, opens an editor, acts on it, then reads the results. The order
// matters: the own firm's address must be set before printing, or a question comes first.
class FinanceSortie : public test::FinanceTest {
protected:
    void SetUp() override
    {
        test::FinanceTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the rest relies on the fixture.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The own firm is filled in, so no question comes before the output.
        state().setSetting(QStringLiteral("Adresse1"), QStringLiteral("2 place Verte"));
        // PrintingANewDocument counts the PDF files in this folder and expects exactly one, so
        // each test needs an empty one.
        dossierPdf = test::freshFolder(QStringLiteral("impressions"));
        // Gives the file for a print job: job 3 goes to job3.pdf in dossierPdf. The lambda
        // captures this, so it must not outlive the fixture.
        FormDetailFinance::sortieImpression() = [this](int job) {
            return QDir(dossierPdf).filePath(QStringLiteral("job%1.pdf").arg(job));
        };
    }
    void TearDown() override
    {
        // The editor goes first, before the hooks are cleared and the base fixture is torn down.
        // Deleting a null pointer does nothing, so a test without an open editor needs no special
        // case.
        delete FormDetailFinance::instance();
        // These handlers outlive a single test, while their lambdas capture the fixture or local
        // variables of the test body. Left in place, they would point at destroyed objects in the
        // next test.
        FormDetailFinance::sortieImpression() = {};
        setInputBoxHandler({});
        composeWindow().ouvrir = {};
        state().setSetting(QStringLiteral("Adresse1"), QString());
        test::FinanceTest::TearDown();
    }
    // Here types 1 and 2 are stored with HTML text, and types 4 and 5 with the RTF that modeleRtf
    // returns.
    void modele(const QString& nom, int type, const QString& contenu)
    {
        insert(QStringLiteral("Modeles"), {QStringLiteral("NomModele"), QStringLiteral("TypeModele"), QStringLiteral("Contenu")},
               {nom, QString::number(type), contenu});
    }
    // A word-processing template: a line of text and a merge field.
    static QString modeleRtf(const QString& texte, const QString& champ)
    {
        platform::TextControl tx;
        tx.setSelText(texte + QLatin1Char(' '));
        // The field shows its name in brackets, such as [TotalTTC], while its data holds the bare
        // name. Brackets still present in a printed text therefore mean that the field was not
        // merged.
        tx.fieldInsert(QLatin1Char('[') + champ + QLatin1Char(']'));
        // Must directly follow the insertion, as it relies on the new field being the current one.
        tx.setFieldData(tx.fieldCurrent(), champ);
        return QString::fromUtf8(tx.saveToMemory(platform::TextControl::Rtf));
    }
    // One line of `prix` excluding VAT at 20 %.
    qint32 document(qint32 numSoc, const QString& type, const QDate& jour, int prix = 100)
    {
        // The fields below carry no company number, so the company is chosen by showing it before
        // contexte() is read. ACME is shown again after the save, so that a document made for
        // another company does not change the one the test goes on with.
        montrerSociete(numSoc, QStringLiteral("x"));
        // The total including VAT is computed in whole numbers: 100 gives 1200 / 10 = 120. It is
        // exact for multiples of 5 only; 101 would give 121 instead of 121.20.
        finance::Champs c{{QStringLiteral("TypeDocument"), type},
                          {QStringLiteral("DateCreation"), jour.toString(QStringLiteral("dd/MM/yyyy"))},
                          {QStringLiteral("Article1"), QStringLiteral("Conseil")},
                          {QStringLiteral("Quantite1"), QStringLiteral("1")},
                          {QStringLiteral("Montant1"), QString::number(prix)},
                          {QStringLiteral("TVA1"), QStringLiteral("20")},
                          {QStringLiteral("TotalHT"), QString::number(prix)},
                          {QStringLiteral("TotalTTC"), QString::number(prix * 12 / 10)},
                          {QStringLiteral("Devise"), QStringLiteral("EUR")}};
        const auto r = finance::EnregistrerFinance(db, c, contexte());
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(r.ok);
        montrerSociete(acme, QStringLiteral("ACME"));
        return r.num;
    }
    // Latin-1 turns each byte into one character, so decoding cannot fail. The texts searched for
    // in the pages are plain ASCII.
    static QString texte(const QByteArray& b) { return QString::fromLatin1(b); }
    QString pdfTexte(const QString& pdf)
    {
        QProcess p;
        // The dash makes pdftotext write to standard output. If the program does not start, the
        // result is empty and the checks for an expected text fail.
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    void repondre(QStringList reponses)
    {
        // The handler keeps its own copy of the answers and uses them up one by one, hence
        // mutable. Once they run out it returns an empty text, which stands for a cancelled box: a
        // single answer means that the second question is cancelled.
        setInputBoxHandler([this, reponses](const QString& q, const QString&) mutable {
            questions << q;
            return reponses.isEmpty() ? QString() : reponses.takeFirst();
        });
    }
    QString dossierPdf;
    // Grows over all calls of repondre within a test and is not cleared between them, so indexes
    // count from the test's first question.
    QStringList questions;
};

}

TEST_P(FinanceSortie, PrintingAnHtmlTemplatePreviewsTheMergedPageAndNotesThePrint)
{
    // The accent and the apostrophe are stored as plain characters, so that the check for entities
    // below tests a real conversion.
    modele(QStringLiteral("Facture"), 1, QStringLiteral("<p>#TypeDocument# No #Numero# : #TotalTTC# #Devise#</p><p>Réf. d'ACME</p>"));
    const qint32 num = document(acme, QStringLiteral("Facture"), QDate(2026, 12, 1));
    FormDetailFinance* f = FormDetailFinance::ouvrirDocument(num);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    input::mouseClick(f->imprimer(), Qt::LeftButton);
    // Fatal, since pages[0] is read next and must exist.
    ASSERT_EQ(recorder->pages.size(), 1);
    EXPECT_EQ(recorder->previews, 1);
    EXPECT_EQ(recorder->pages[0].file, finance::fichierPageFinance());
    const QString page = texte(recorder->pages[0].bytes);
    EXPECT_TRUE(page.contains(QStringLiteral("Facture No"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("120,00"))) << page.toStdString();
    // Accents and apostrophes as entities.
    EXPECT_TRUE(page.contains(QStringLiteral("R&eacute;f. d&apos;ACME"))) << page.toStdString();
    // The note names the document by the key that the save returned and is tied to the document's
    // company. Exactly one row is expected for one click.
    EXPECT_EQ(compte(QStringLiteral("Select count(*) from Evenements where Detail = ? and NumSoc = ?"),
                     {QStringLiteral("Impression élément financier No %1 1").arg(num), acme}),
              1);
}

// Goes through three states with one editor left open: no template, then only "Facture", then one
// named after the document's type. Each click must look the template up again, as nothing is
// reopened in between.
TEST_P(FinanceSortie, TheTemplateOfTheTypeWinsElseFactureElseTheUserIsAsked)
{
    const qint32 num = document(acme, QStringLiteral("Facture pro format"), QDate(2026, 12, 1));
    {
        // No template at all: the question, no output, the print still noted.
        MessageRecorder non(ReponseNon);
        FormDetailFinance* f = FormDetailFinance::ouvrirDocument(num);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        input::mouseClick(f->imprimer(), Qt::LeftButton);
        ASSERT_EQ(non.shown.size(), 1);
        // It names the template to make: the document's type, or "Facture" for every type.
        EXPECT_EQ(non.shown[0].texte,
                  QStringLiteral("Aucun modèle de document adapté. Créez un modèle de type « Documents (html) » nommé "
                                 "« Facture pro format » (ou « Facture », qui sert à tous les types de documents). "
                                 "Souhaitez-vous le créer maintenant ?"));
        EXPECT_TRUE(recorder->pages.isEmpty());
        EXPECT_EQ(compte(QStringLiteral("Select count(*) from Evenements where Detail like 'Impression%'")), 1);
    }
    modele(QStringLiteral("Facture"), 1, QStringLiteral("<p>modele facture</p>"));
    FormDetailFinance* f = FormDetailFinance::instance();
    input::mouseClick(f->imprimer(), Qt::LeftButton);
    ASSERT_EQ(recorder->pages.size(), 1);
    EXPECT_TRUE(texte(recorder->pages.last().bytes).contains(QStringLiteral("modele facture")));
    // Stored in capitals while the document's type is "Facture pro format": the names must match
    // whatever their case. The "Facture" template still exists, so this also shows which of the
    // two wins.
    modele(QStringLiteral("FACTURE PRO FORMAT"), 2, QStringLiteral("<p>modele pro format</p>"));
    input::mouseClick(f->imprimer(), Qt::LeftButton);
    ASSERT_EQ(recorder->pages.size(), 2);
    EXPECT_TRUE(texte(recorder->pages.last().bytes).contains(QStringLiteral("modele pro format")));
}

TEST_P(FinanceSortie, PrintingANewDocumentStoresItFirstAndAWordTemplatePrintsItsPages)
{
    modele(QStringLiteral("Devis"), 4, modeleRtf(QStringLiteral("Total du devis"), QStringLiteral("TotalTTC")));
    FormDetailFinance* f = FormDetailFinance::nouveau();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    {
        MessageRecorder boites;
        // Nothing has been entered yet, so the click must end in one message. The count of one
        // stored quote further down covers the whole test.
        input::mouseClick(f->imprimer(), Qt::LeftButton);
        ASSERT_EQ(boites.shown.size(), 1);
        EXPECT_EQ(boites.shown[0].texte,
                  QStringLiteral("Veuillez d'abord saisir les informations relatives à votre élément financier"));
    }
    input::mouseClick(f->image1(), Qt::LeftButton);
    // An exact match, with the size checked before items[0] is used to find where to click in the
    // list.
    const auto items = f->listeTypeDoc()->findItems(QStringLiteral("Devis"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    input::mouseClick(f->listeTypeDoc()->viewport(), Qt::LeftButton, {}, input::pointDeLigne(f->listeTypeDoc()->viewport(), f->listeTypeDoc()->visualItemRect(items[0])));
    input::keyClicks(f->champ(QStringLiteral("Article1")), QStringLiteral("Audit"));
    input::keyClicks(f->champ(QStringLiteral("Montant1")), QStringLiteral("250"));
    // No rate is typed: 250 becomes 300,00 with the default of 20 %. The total appears some time
    // after the keys, so the test polls for up to three seconds; clicking print earlier could use
    // an incomplete total.
    QTRY_COMPARE_WITH_TIMEOUT(f->texte(QStringLiteral("TotalTTC")), QStringLiteral("300,00"), 3000);
    input::mouseClick(f->imprimer(), Qt::LeftButton);
    // Stored first, the editor still open.
    EXPECT_FALSE(f->texte(QStringLiteral("Num")).isEmpty());
    EXPECT_EQ(FormDetailFinance::instance(), f);
    EXPECT_EQ(compte(QStringLiteral("Select count(*) from Finance where TypeDocument = 'Devis'")), 1);
    // The file name depends on the job number, so the folder is listed instead of expecting a
    // fixed name.
    const QStringList pdfs = QDir(dossierPdf).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfs.size(), 1);
    const QString t = pdfTexte(QDir(dossierPdf).filePath(pdfs[0]));
    EXPECT_TRUE(t.contains(QStringLiteral("Total du devis"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("300,00"))) << t.toStdString();
}

TEST_P(FinanceSortie, APdfGoesToEachContactWithAnAddress)
{
    const qint32 c1 = static_cast<qint32>(insert(QStringLiteral("Contacts"), {QStringLiteral("NumSoc"), QStringLiteral("Nom"), QStringLiteral("Email")},
                                                 {acme, QStringLiteral("Durand"), QStringLiteral("durand@acme.test")}));
    // A contact without an address, placed between two that have one. It must get no menu item and
    // must not shift the numbers of those after it.
    insert(QStringLiteral("Contacts"), {QStringLiteral("NumSoc"), QStringLiteral("Nom"), QStringLiteral("Email")},
           {acme, QStringLiteral("Sans"), QString()});
    const qint32 c3 = static_cast<qint32>(insert(QStringLiteral("Contacts"), {QStringLiteral("NumSoc"), QStringLiteral("Nom"), QStringLiteral("Email")},
                                                 {acme, QStringLiteral("Martin"), QStringLiteral("martin@acme.test")}));
    modele(QStringLiteral("Facture"), 5, modeleRtf(QStringLiteral("Facture pour"), QStringLiteral("TotalTTC")));
    const qint32 num = document(acme, QStringLiteral("Facture"), QDate(2026, 12, 1));
    ComposeFields recu;
    int ouvertures = 0;
    // Stands in for opening the compose window: it keeps the last fields received and counts the
    // calls.
    composeWindow().ouvrir = [&](const ComposeFields& c) {
        recu = c;
        ++ouvertures;
    };
    FormDetailFinance* f = FormDetailFinance::ouvrirDocument(num);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    // Fills the send menu from the contacts stored at that moment, so it has to be called again
    // after contacts are added.
    f->preparerMenu();
    const QList<QAction*> items = f->menuEnvoyerPDF()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("durand@acme.test"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("martin@acme.test"));
    // Runs parallel to the menu: the item at position i belongs to the contact at position i. Item
    // 1 is therefore c3, not the contact without an address.
    EXPECT_EQ(f->contactsEnvoi(), (QList<qint32>{c1, c3}));
    items[1]->trigger();
    EXPECT_EQ(ouvertures, 1);
    // value_or turns a field that was not set into an empty text, so a missing one shows up as a
    // failed comparison.
    EXPECT_EQ(recu.Destinataire.value_or(QString()), QStringLiteral("martin@acme.test"));
    EXPECT_EQ(recu.NumContact.value_or(QString()), QString::number(c3));
    EXPECT_EQ(f->NumContactChoisi, c3);
    // The reference joins company and document numbers: company 3 and document 7 give "3-7". The
    // expected path comes from the same function as the editor's, so the file name's ending is
    // also checked literally below.
    const QString pdf = finance::cheminPdfFinance(QStringLiteral("ACME"), QStringLiteral("Facture"),
                                                  QStringLiteral("%1-%2").arg(acme).arg(num));
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    EXPECT_TRUE(pdf.endsWith(QStringLiteral("ACME Facture Ref_%1-%2.pdf").arg(acme).arg(num)));
    EXPECT_TRUE(pdfTexte(pdf).contains(QStringLiteral("120,00")));
    // A company name that a file name cannot hold stays inside the attachment folder.
    EXPECT_EQ(QFileInfo(finance::cheminPdfFinance(QStringLiteral("../../etc/x"), QStringLiteral("Facture"), QStringLiteral("1-2")))
                  .absolutePath(),
              QFileInfo(pdf).absolutePath());
    // Every contact gets its own item and number, past the 21st too.
    QList<qint32> attendus{c1, c3};
    // Two contacts plus 23 make 25 items. c0 lands at position 2 and c22 at position 24, the last
    // one, which is triggered below.
    for (int i = 0; i < 23; ++i)
        attendus << static_cast<qint32>(insert(QStringLiteral("Contacts"), {QStringLiteral("NumSoc"), QStringLiteral("Email")},
                                               {acme, QStringLiteral("c%1@acme.test").arg(i)}));
    f->preparerMenu();
    ASSERT_EQ(f->menuEnvoyerPDF()->actions().size(), 25);
    EXPECT_EQ(f->contactsEnvoi(), attendus);
    f->menuEnvoyerPDF()->actions().at(24)->trigger();
    EXPECT_EQ(recu.Destinataire.value_or(QString()), QStringLiteral("c22@acme.test"));
    EXPECT_EQ(recu.NumContact.value_or(QString()), QString::number(attendus.last()));
}

TEST_P(FinanceSortie, BatchPrintingOfAPeriodsInvoices)
{
    const qint32 beta = static_cast<qint32>(societe(QStringLiteral("Beta SARL"), {{QStringLiteral("Adresse1"), QStringLiteral("9 quai Bas")},
                                                                                   {QStringLiteral("CP"), QStringLiteral("69001")},
                                                                                   {QStringLiteral("Ville"), QStringLiteral("Lyon")}}));
    // Six documents, of which the batch must take three: the invoices of 1, 15 and 30 November, so
    // both end dates count. The pro forma and the credit note lie within the period but have
    // another type, and the last invoice is one day too late. The prices 100, 200 and 300 give
    // totals of 120, 240 and 360, which tell the pages apart.
    document(acme, QStringLiteral("Facture"), QDate(2026, 11, 1), 100);
    document(beta, QStringLiteral("Facture"), QDate(2026, 11, 15), 200);
    document(acme, QStringLiteral("Facture"), QDate(2026, 11, 30), 300);  // the last day
    document(acme, QStringLiteral("Facture pro format"), QDate(2026, 11, 10));
    document(acme, QStringLiteral("Avoir"), QDate(2026, 11, 10));
    document(acme, QStringLiteral("Facture"), QDate(2026, 12, 1));
    FormDetailFinance* f = FormDetailFinance::nouveau();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));

    struct Cas {
        QStringList reponses;
        QString message;  // empty: none
    };
    // These cases run before a template is stored, which is what the last one needs to reach its
    // message. The matching invoices already exist.
    const Cas cas[] = {
        {{}, {}},                                                    // cancelled
        {{QStringLiteral("01/11/2026")}, {}},                        // second box cancelled
        {{QStringLiteral("3/2"), QStringLiteral("30/11/2026")}, QStringLiteral("Date saisie incorrecte")},
        {{QStringLiteral("01/11/2026"), QStringLiteral("30/11/2026")},
         QStringLiteral("problème lors de l'impression ou de la constitution du fichier à imprimer")},  // no template
    };
    for (const Cas& k : cas) {
        MessageRecorder boites;
        repondre(k.reponses);
        // Called directly for the failing cases; the successful run below goes through the menu.
        f->MenuImprimerToutesFactures_Click();
        if (k.message.isEmpty())
            EXPECT_TRUE(boites.shown.isEmpty());
        else {
            ASSERT_EQ(boites.shown.size(), 1);
            EXPECT_EQ(boites.shown[0].texte, k.message);
        }
        EXPECT_TRUE(recorder->pages.isEmpty());
    }
    // The first case asks once (index 0) and the second asks twice (indexes 1 and 2), so index 2
    // is the first time the end date is asked for.
    EXPECT_EQ(questions.first(), QStringLiteral("Date de début"));
    EXPECT_EQ(questions.at(2), QStringLiteral("date de fin"));

    // #Soc# must bring in more than the name: the page for Beta is also expected to hold its town,
    // Lyon.
    modele(QStringLiteral("Facture"), 1, QStringLiteral("<p>#Soc#</p><p>#TotalTTC#</p>"));
    {
        MessageRecorder boites;
        // A template now exists and January holds no invoice, so the empty period is the one
        // reason left for a message.
        repondre({QStringLiteral("01/01/2026"), QStringLiteral("31/01/2026")});
        f->MenuImprimerToutesFactures_Click();
        ASSERT_EQ(boites.shown.size(), 1);
        EXPECT_EQ(boites.shown[0].texte, QStringLiteral("Pas de facture entre ces deux dates"));
    }
    MessageRecorder boites;
    repondre({QStringLiteral("01/11/2026"), QStringLiteral("30/11/2026")});
    // Through the menu item, as the user does.
    input::mouseClick(f->envoyerPJ(), Qt::LeftButton);
    QMenu* m = f->menuFacture();
    // The menu must be on screen before actionGeometry is used, since the click is aimed at the
    // centre of the item's laid-out rectangle.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    input::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(f->action(QStringLiteral("MenuImprimerToutesFactures"))).center());
    EXPECT_TRUE(boites.shown.isEmpty());
    ASSERT_EQ(recorder->pages.size(), 3);
    // The batch prints directly, without a preview, unlike the print button, which previews its
    // single page.
    EXPECT_EQ(recorder->prints, 3);
    EXPECT_EQ(recorder->previews, 0);
    // Pages are expected by date, which here is also the order in which the invoices were stored.
    const QString p1 = texte(recorder->pages[0].bytes), p2 = texte(recorder->pages[1].bytes), p3 = texte(recorder->pages[2].bytes);
    EXPECT_TRUE(p1.contains(QStringLiteral("ACME")) && p1.contains(QStringLiteral("120,00"))) << p1.toStdString();
    EXPECT_TRUE(p2.contains(QStringLiteral("Beta SARL")) && p2.contains(QStringLiteral("Lyon")) && p2.contains(QStringLiteral("240,00")))
        << p2.toStdString();
    EXPECT_TRUE(p3.contains(QStringLiteral("ACME")) && p3.contains(QStringLiteral("360,00"))) << p3.toStdString();
    // The editor shows the last invoice of the period.
    EXPECT_EQ(f->texte(QStringLiteral("TotalTTC")), QStringLiteral("360,00"));
}

// Choosing a contact for a document that is still only on screen must first store it, which gives
// it a key and an invoice number, and then merge the PDF. No type is chosen, yet the file is
// expected under "Facture", the type a document gets by default.
TEST_P(FinanceSortie, APdfOfADocumentNeverStoredIsMergedFromItsStoredRow)
{
    insert(QStringLiteral("Contacts"), {QStringLiteral("NumSoc"), QStringLiteral("Email")}, {acme, QStringLiteral("durand@acme.test")});
    modele(QStringLiteral("Facture"), 4, modeleRtf(QStringLiteral("Montant"), QStringLiteral("TotalTTC")));
    // Does nothing on purpose: the test is about the PDF, and no compose window should open.
    composeWindow().ouvrir = [](const ComposeFields&) {};
    FormDetailFinance* f = FormDetailFinance::nouveau();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    input::keyClicks(f->champ(QStringLiteral("Article1")), QStringLiteral("Audit"));
    input::keyClicks(f->champ(QStringLiteral("Montant1")), QStringLiteral("50"));
    QTRY_COMPARE_WITH_TIMEOUT(f->texte(QStringLiteral("TotalTTC")), QStringLiteral("60,00"), 3000);
    f->preparerMenu();
    ASSERT_EQ(f->menuEnvoyerPDF()->actions().size(), 1);
    f->menuEnvoyerPDF()->actions().at(0)->trigger();
    // Read only after the item is triggered, because the save fills the field. An empty text
    // converts to 0, which the next check rejects.
    const qint32 num = f->texte(QStringLiteral("Num")).toInt();
    ASSERT_GT(num, 0);
    // The table held no numbered row before, so the first invoice gets 1.
    EXPECT_EQ(colonne(num, QStringLiteral("Numero")).toInt(), 1);
    const QString pdf = finance::cheminPdfFinance(QStringLiteral("ACME"), QStringLiteral("Facture"), QStringLiteral("%1-%2").arg(acme).arg(num));
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    const QString t = pdfTexte(pdf);
    EXPECT_TRUE(t.contains(QStringLiteral("60,00"))) << t.toStdString();
    // Complements the check for the amount: the field's placeholder must be replaced, not left
    // beside the value.
    EXPECT_FALSE(t.contains(QStringLiteral("[TotalTTC]"))) << t.toStdString();
}

TEST_P(FinanceSortie, WithoutTheOwnFirmsDetailsTheUserIsAskedFirst)
{
    // Undoes what SetUp filled in, so that printing has to ask about the own firm's details.
    state().setSetting(QStringLiteral("Adresse1"), QString());
    modele(QStringLiteral("Facture"), 1, QStringLiteral("<p>#TotalTTC#</p>"));
    const qint32 num = document(acme, QStringLiteral("Facture"), QDate(2026, 12, 1));
    QList<int> pages;
    TelephonyHooks h;
    h.openSettingsPage = [&](int page) { pages << page; };
    // Setting the hooks returns the previous ones, kept to be put back at the end.
    const TelephonyHooks avant = setTelephonyHooks(h);
    FormDetailFinance* f = FormDetailFinance::ouvrirDocument(num);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    {
        // Yes opens settings page 0 and stops there: nothing is printed and no history note is
        // written.
        MessageRecorder oui(ReponseOui);
        input::mouseClick(f->imprimer(), Qt::LeftButton);
        ASSERT_EQ(oui.shown.size(), 1);
        EXPECT_TRUE(oui.shown[0].texte.startsWith(QStringLiteral("Afin que votre document soit complet")));
        EXPECT_EQ(pages, QList<int>{0});
        EXPECT_TRUE(recorder->pages.isEmpty());
        EXPECT_EQ(compte(QStringLiteral("Select count(*) from Evenements where Detail like 'Impression%'")), 0);
    }
    // No lets the print go on with the details missing, so the same click now gives one page and
    // one note.
    MessageRecorder non(ReponseNon);
    input::mouseClick(f->imprimer(), Qt::LeftButton);
    EXPECT_EQ(non.shown.size(), 1);
    EXPECT_EQ(recorder->pages.size(), 1);
    EXPECT_EQ(compte(QStringLiteral("Select count(*) from Evenements where Detail like 'Impression%'")), 1);
    // TearDown does not reset these hooks, and the one set above refers to the local list pages,
    // so they are restored before it goes out of scope.
    setTelephonyHooks(avant);
}

// A TEST_P body runs only once its suite is instantiated with parameters, so this line must stay
// for the tests above to run.
ORV_BOTH_ENGINES(FinanceSortie);
