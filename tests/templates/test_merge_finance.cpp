// The finance-document tokens of the merge: from the open finance window, or from the
// company card's latest document, with line totals, total tax and the address block.
#include "DemiCentimes.h"
#include "MergeFixture.h"

#include "shared/MessageBox.h"

using namespace orv;

namespace {
// Merges templates with finance tokens and compares the result with the exact expected string. The
// fixture stores an older invoice and a newer quote for one company, then writes that company's
// card into the shared program state, where the merge reads it. The name of the template open in
// the editor, also held in that state, influences which document is chosen. Tests change this
// state or delete a row between merges, so the order of their steps matters. A visible finance
// window replaces the stored documents as the source of values.
class MergeFinance : public test::MergeTest {
protected:
    // Kept so that a test can delete one of the two documents and see the merge fall back on the
    // other.
    qint32 facture = 0, devis = 0;
    void SetUp() override
    {
        MergeTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function. Without
        // this test the inserts below would run on a database that may not be ready.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The names here and the values below must stay in the same order, as they are matched by
        // position. The loop then adds four columns for each document line to both lists.
        QStringList cols = {QStringLiteral("NumSoc"), QStringLiteral("DateCreation"), QStringLiteral("TypeDocument"),
                            QStringLiteral("Reference"), QStringLiteral("Remise"), QStringLiteral("TotalHT")};
        QVariantList values = {socA, test::at(2025, 1, 10), QStringLiteral("Facture"), QStringLiteral("F-1"), 0.0, 155.0};
        // Seven lines at two rates. The tax comes to 20 on the first, 5 on the second (2 x 12.50
        // at 20 %) and 1 on each of the five others, 30 in all. A total that stopped before the
        // last line would show 29.
        const double montants[] = {100, 12.5, 10, 10, 10, 10, 10};
        const int quantites[] = {1, 2, 1, 1, 1, 1, 1};
        const double taux[] = {20, 20, 10, 10, 10, 10, 10};
        for (int i = 0; i < 7; ++i) {
            const QString n = QString::number(i + 1);
            cols << QStringLiteral("Article") + n << QStringLiteral("Montant") + n << QStringLiteral("Quantite") + n
                 << QStringLiteral("TVA") + n;
            values << QStringLiteral("Ligne ") + n << montants[i] << quantites[i] << taux[i];
        }
        QStringList marks;
        // One placeholder for each column, counted from the list itself so the two cannot drift
        // apart.
        for (qsizetype i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Finance (%1) values (%2)").arg(cols.join(u','), marks.join(u',')),
                               values));
        // Read straight after the insert, since the next insert replaces the last id.
        facture = qint32(db.lastInsertId());
        // Dated a month after the invoice, so it is the company's latest document until a test
        // adds another or deletes it.
        devis = insert("Finance", {"NumSoc", "DateCreation", "TypeDocument", "Reference", "Montant1", "Quantite1", "TVA1", "TotalHT"},
                       {socA, test::at(2025, 2, 10), QStringLiteral("Devis"), QStringLiteral("D-2"), 50.0, 2, 20.0, 100.0});
        ProgramState& s = state();
        s.setField(QStringLiteral("FormProspect.Num"), QString::number(socA));
        // The name contains "&" and angle brackets on purpose: it has to appear escaped in HTML
        // but reach other windows unchanged.
        s.setField(QStringLiteral("FormProspect.RaisonSociale"), QStringLiteral("A&B <script>"));
        s.setField(QStringLiteral("FormProspect.Adresse1"), QStringLiteral("12 rue des Lilas"));
        s.setField(QStringLiteral("FormProspect.CP"), QStringLiteral("69003"));
        s.setField(QStringLiteral("FormProspect.Ville"), QStringLiteral("Lyon"));
    }
    // Makes the template editor visible with this template selected. The merge reads both fields,
    // the first to know whether it may ask a question, the second to choose between an invoice and
    // another document.
    void openEditor(const QString& modele)
    {
        state().setField(QStringLiteral("FormNewModeles.Visible"), true);
        state().setField(QStringLiteral("FormNewModeles.ListeModeles"), modele);
    }
};
}

TEST_P(MergeFinance, LatestDocumentOfTheCompanyCard)
{
    ORV_MERGE_ENGINE();
    // The merge's company number does not matter: the card's company is used.
    EXPECT_EQ(merge(QStringLiteral("#Reference# #TotalHT# #PUHT1# #TTC1# [#PUHT2#]"), socVide, 0),
              QStringLiteral("D-2 100,00 100,00 120,00 []"));
    // This name asks for an invoice, so F-1 is used although the quote is newer. Its second line
    // gives 2 x 12.50 = 25,00 and 30,00 with 20 % tax. Case counts for the short token: "#Ref#"
    // leaves a blank, "#REF#" nothing.
    openEditor(QStringLiteral("Relance impayé"));
    EXPECT_EQ(merge(QStringLiteral("#Reference# #TotalHT#: #PUHT2# #TTC2# #TVA1# TVA #TVA# [#Ref#] [#REF#] #Quantite2#"), 0, 0),
              QStringLiteral("F-1 155,00: 25,00 30,00 20,00 TVA 30,00 [ ] [] 2"));
    // Without a word about invoices, the latest other document.
    openEditor(QStringLiteral("Proposition"));
    EXPECT_EQ(merge(QStringLiteral("#Reference# #TotalHT#"), 0, 0), QStringLiteral("D-2 100,00"));
    // With the quote gone the same template falls back on the invoice: the kind of document is a
    // preference, not a condition.
    ASSERT_TRUE(db.execute(QStringLiteral("delete from Finance where Num = ?"), {devis}));
    EXPECT_EQ(merge(QStringLiteral("#Reference# #TotalHT#"), 0, 0), QStringLiteral("F-1 155,00"));
    // Without "TotalHT" or "TotalTTC" in exact case nothing is read.
    EXPECT_EQ(merge(QStringLiteral("[#Reference#] #totalht#"), 0, 0), QStringLiteral("[] "));
}

TEST_P(MergeFinance, DiscountLabelsZeroCellsAndAddress)
{
    ORV_MERGE_ENGINE();
    openEditor(QStringLiteral("Facture"));
    // The invoice has no discount, so the words "Remise exceptionnelle" and a lone "00 %" each
    // become one blank. With the blanks already around them this makes three on each side of the
    // colon. "100 %" and "20,00 %" end in the same characters and must survive. A table cell
    // holding only a zero amount becomes "&nbsp;", whether the zero came from a token or was
    // typed.
    EXPECT_EQ(merge(QStringLiteral("#TotalHT# Remise exceptionnelle : 00 % | TVA 100 % | 20,00 % | <td>#Remise#</td>"
                                   "<td>0,00</td>"),
                    0, 0),
              QStringLiteral("155,00   :   | TVA 100 % | 20,00 % | <td>&nbsp;</td><td>&nbsp;</td>"));
    // The address block escapes the company name and puts "<br>" between its lines. Only one
    // street line is set, hence the empty line before the postcode.
    EXPECT_EQ(merge(QStringLiteral("#TotalHT#<p>#Soc#</p>"), 0, 0),
              QStringLiteral("155,00<p>A&amp;B &lt;script&gt;<br>12 rue des Lilas<br><br>69003 Lyon</p>"));
    // A short document: empty lines count for nothing in the total tax.
    ASSERT_TRUE(db.execute(QStringLiteral("delete from Finance where Num = ?"), {facture}));
    // The editor still names an invoice, but only the quote is left: 2 x 50 at 20 % gives 20,00,
    // and the lines it does not have add nothing.
    EXPECT_EQ(merge(QStringLiteral("#TotalHT# #TVA# [#PUHT2#]"), 0, 0), QStringLiteral("100,00 20,00 []"));
}

TEST_P(MergeFinance, HalfCentLineTotalsAndTaxToTheExactCent)
{
    ORV_MERGE_ENGINE();
    // A newer document of six lines on half cents, and a discount the tax does not take.
    QStringList cols = {QStringLiteral("NumSoc"), QStringLiteral("DateCreation"), QStringLiteral("TypeDocument"),
                        QStringLiteral("Remise"), QStringLiteral("Pourcentage"), QStringLiteral("TotalHT"),
                        QStringLiteral("TotalTTC")};
    // The amounts are passed as text, so the test itself never turns them into a double that could
    // already be off by a fraction of a cent.
    QVariantList values = {socA, test::at(2025, 6, 1), QStringLiteral("Devis"), QStringLiteral("3.18"),
                           QStringLiteral("10"), QStringLiteral("25.95"), QStringLiteral("28.61")};
    // The template and the expected text grow together in the loop below, one "|" section for each
    // line, so a single merge checks every line and a difference shows which one is wrong.
    QString modele = QStringLiteral("#TotalHT# #TotalTTC# #Remise# #TVA#");
    QString attendu = QStringLiteral("25,95 28,61 3,18 %1").arg(QLatin1String(test::kDemiCentimesTVA));
    int i = 0;
    for (const test::LigneDemiCentime& l : test::kDemiCentimes) {
        const QString n = QString::number(++i);
        cols << QStringLiteral("Montant") + n << QStringLiteral("Quantite") + n << QStringLiteral("TVA") + n;
        values << QString::fromLatin1(l.prix) << QString::fromLatin1(l.quantite) << QString::fromLatin1(l.taux);
        modele += QStringLiteral("|#PUHT%1# #TTC%1# #Montant%1#").arg(n);
        // The two totals come from the shared table ready to compare; the unit price is the stored
        // text with a decimal comma in place of the point.
        attendu += QStringLiteral("|%1 %2 %3").arg(QLatin1String(l.ht), QLatin1String(l.ttc),
                                                   QString::fromLatin1(l.prix).replace(u'.', u','));
    }
    QStringList marks;
    for (qsizetype k = 0; k < cols.size(); ++k)
        marks << QStringLiteral("?");
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Finance (%1) values (%2)").arg(cols.join(u','), marks.join(u',')),
                           values));
    EXPECT_EQ(merge(modele, 0, 0), attendu);
}

TEST_P(MergeFinance, NoDocumentAskAndMakeOne)
{
    ORV_MERGE_ENGINE();
    // Points the card at a company that has no finance document at this stage.
    state().setField(QStringLiteral("FormProspect.Num"), QString::number(socVide));
    // Template editor closed: no question, the listed tokens go, "#TVA#" stays.
    EXPECT_EQ(merge(QStringLiteral("#TotalHT#|#PUHT1#|#TVA#"), 0, 0), QStringLiteral("||#TVA#"));
    // The question is asked only when the template editor is open, so from here on each merge that
    // finds no document has to be answered.
    openEditor(QStringLiteral("Devis"));
    {
        // The recorder answers No and keeps what was shown. It lives only in this block, so it is
        // gone before the one that answers Yes is created.
        MessageRecorder non(ReponseNon);
        EXPECT_EQ(merge(QStringLiteral("#TotalHT#|#TVA#"), 0, 0), QStringLiteral("|#TVA#"));
        // An ASSERT, because the next lines read the first message.
        ASSERT_EQ(non.shown.size(), 1);
        EXPECT_EQ(non.shown[0].texte, QStringLiteral("Ce modèle fait référence à un élément financier. Souhaitez-vous "
                                                     "en créer un pour ce contact ?"));
        EXPECT_EQ(non.shown[0].boutons, 4);
    }
    // Oui: the finance window opens on the company; once it is closed the merge starts again.
    QString soc;
    // Stands in for the finance window: it notes the company it was given and inserts a document
    // as a user would before closing it. The merge then finds that document on its second pass.
    mergeWindows().showFinanceWindow = [&](const QString& s) {
        soc = s;
        insert("Finance", {"NumSoc", "DateCreation", "TypeDocument", "TotalHT"},
               {socVide, test::at(2025, 3, 3), QStringLiteral("Devis"), 42.0});
    };
    MessageRecorder oui(ReponseOui);
    // "42,00" can only come from the document just inserted, and the other token is filled too.
    // The single message checked below shows that the second pass does not ask again.
    EXPECT_EQ(merge(QStringLiteral("#monnom# #TotalHT#"), 0, 0), QStringLiteral("Martin 42,00"));
    EXPECT_EQ(oui.shown.size(), 1);
    // The window receives the name as it is on the card, not the escaped form that goes into the
    // HTML.
    EXPECT_EQ(soc, QStringLiteral("A&B <script>"));
}

TEST_P(MergeFinance, OpenFinanceWindowFillsFromItsFields)
{
    ORV_MERGE_ENGINE();
    ProgramState& s = state();
    s.setField(QStringLiteral("FormDetailFinance.Visible"), true);
    // The discount is not zero, so the words "Remise exceptionnelle" remain in the first merge.
    // Setting it to 0 further down is what allows them to be removed.
    s.setField(QStringLiteral("FormDetailFinance.Remise"), QStringLiteral("5"));
    s.setField(QStringLiteral("FormDetailFinance.Pourcentage"), QStringLiteral("10"));
    mergeWindows().financeControls = [] {
        return QList<ControlText>{{QStringLiteral("Article1"), QStringLiteral("Conseil\r\n<Audit>")},
                                  {QStringLiteral("Pourcentage"), QStringLiteral("10")},
                                  {QStringLiteral("TotalHT"), QStringLiteral("95")}};
    };
    // Window values are escaped, line breaks become "<br>" and "&nbsp;" is put in front.
    // "#Pourcentage#" in this exact case is treated apart and gives "10 %"; in small letters it is
    // filled like any other control.
    EXPECT_EQ(merge(QStringLiteral("#Article1#|#Pourcentage#|#pourcentage#|#TotalHT#|Remise exceptionnelle"), 0, 0),
              QStringLiteral("&nbsp;Conseil<br>&lt;Audit&gt;|10 %|&nbsp;10|&nbsp;95|Remise exceptionnelle"));
    s.setField(QStringLiteral("FormDetailFinance.Remise"), QStringLiteral("0"));
    // With no discount, the full phrase becomes one "&nbsp;". When its two words are apart, as in
    // the next template, each is replaced separately. Both templates have "TTC" in their own text;
    // the last one of this test does not, and keeps its word.
    EXPECT_EQ(merge(QStringLiteral("Total TTC | Remise exceptionnelle"), 0, 0), QStringLiteral("Total TTC | &nbsp;"));
    EXPECT_EQ(merge(QStringLiteral("Total TTC | Remise | exceptionnelle"), 0, 0),
              QStringLiteral("Total TTC | &nbsp; | &nbsp;"));
    // The only "TTC" was inside a token the window filled: the words stay.
    EXPECT_EQ(merge(QStringLiteral("#TotalHT# Remise"), 0, 0), QStringLiteral("&nbsp;95 Remise"));
}

// gtest runs TEST_P bodies only for a suite that is instantiated, so a new fixture of this kind
// needs such a line as well.
ORV_BOTH_ENGINES(MergeFinance);
