// Saving and loading a finance document on both engines: invoice numbers, the creation event,
// the journal and trigger 5, binding by column, the older base's upgrade and the faults a
// save must not hide; and the editor's field rules.
#include "FinanceFixture.h"

#include "reports/DocumentFinance.h"
#include "database/Schema.h"
#include "shared/Montant.h"

using namespace orv;
using finance::Champs;

namespace {

// Saves documents held as maps from field name to the text the editor shows, then reads the rows
// back to check what was stored. EnregistrerFinance takes the map by reference and writes the new
// Num into it, so saving the same map again updates the row instead of adding one. The fixture
// supplies the database, the company on the card, the journal lines and the list of fired triggers
// that the tests compare. The FinanceRegles tests need no database: they apply the editor's rules
// to a map and look at the fields that changed.
class FinanceDocument : public test::FinanceTest {
protected:
    // A complete new document: it has no Num, so the save inserts it, and no Numero, so an invoice
    // gets one. Values are typed as in the editor, with a decimal comma and a space between
    // thousands. The amounts agree with each other: 1,5 x 1 000,10 = 1 500,15, and with 20 % tax 1
    // 800,18.
    Champs facture(const QString& type = QStringLiteral("Facture"))
    {
        return {{QStringLiteral("TypeDocument"), type},
                {QStringLiteral("DateCreation"), QStringLiteral("16/12/2026")},
                {QStringLiteral("Utilisateur"), state().Utilisateur},
                {QStringLiteral("Article1"), QStringLiteral("Conseil")},
                {QStringLiteral("Quantite1"), QStringLiteral("1,5")},
                {QStringLiteral("Montant1"), QStringLiteral("1 000,10")},
                {QStringLiteral("TVA1"), QStringLiteral("20")},
                {QStringLiteral("TotalHT"), QStringLiteral("1 500,15")},
                {QStringLiteral("TotalTTC"), QStringLiteral("1 800,18")},
                {QStringLiteral("Devise"), QStringLiteral("EUR")},
                {QStringLiteral("Etat"), QStringLiteral("Non réglé")},
                {QStringLiteral("Conditions"), QStringLiteral("A réception")}};
    }
    // contexte() is asked for at each call, so a test that changes the company shown changes what
    // the next save receives.
    finance::ResultatEnregistrement enregistrer(Champs& c) { return finance::EnregistrerFinance(db, c, contexte()); }
};

}

TEST_P(FinanceDocument, NewInvoiceIsNumberedWithItsEventJournalAndTriggerOnce)
{
    // The seeded number belongs to a credit note, yet the invoice below gets 42: the next number
    // follows the highest one in the table, whatever the document's type.
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Finance (NumSoc, TypeDocument, Numero) values (?, 'Avoir', 41)"), {acme}));
    Champs c = facture();
    const auto r = enregistrer(c);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.nouveau);
    // Both numbers come back in the map as text, which is what makes the second save below an
    // update of this row.
    EXPECT_EQ(c.value(QStringLiteral("Numero")), QStringLiteral("42"));
    EXPECT_EQ(c.value(QStringLiteral("Num")), QString::number(r.num));
    EXPECT_EQ(colonne(r.num, QStringLiteral("Numero")).toInt(), 42);
    EXPECT_EQ(colonne(r.num, QStringLiteral("NumSoc")).toInt(), acme);
    // Exact amounts and a quantity in parts of a unit.
    EXPECT_EQ(Montant::depuisBase(colonne(r.num, QStringLiteral("Montant1"))), Montant::centimes(100010));
    EXPECT_EQ(Montant::depuisBase(colonne(r.num, QStringLiteral("TotalTTC"))), Montant::centimes(180018));
    EXPECT_DOUBLE_EQ(colonne(r.num, QStringLiteral("Quantite1")).toDouble(), 1.5);
    EXPECT_TRUE(colonne(r.num, QStringLiteral("DateReglement")).isNull());
    EXPECT_EQ(colonne(r.num, QStringLiteral("DateCreation")).toDateTime().date(), QDate(2026, 12, 16));

    EXPECT_EQ(compte(QStringLiteral("Select count(*) from Evenements")), 1);
    // The event repeats the total as it was typed, with its space and comma, not the stored
    // number.
    EXPECT_EQ(db.scalar(QStringLiteral("Select Detail from Evenements where Num = ?"), {r.numEvenement}).toString(),
              QStringLiteral("Saisie élément financier :\r\nFacture 1 800,18 EUR TTC"));
    EXPECT_EQ(db.scalar(QStringLiteral("Select NumSoc from Evenements where Num = ?"), {r.numEvenement}).toInt(), acme);
    // A journal line is table;number;action. The document comes before its event, and both are
    // creations.
    EXPECT_EQ(journal(), (QStringList{QStringLiteral("Finance;%1;C").arg(r.num), QStringLiteral("Evenements;%1;C").arg(r.numEvenement)}));
    EXPECT_EQ(declenchements, QStringList{QStringLiteral("5:Facture:%1").arg(acme)});

    // Saved again: one "M" line, no event, no trigger, its number kept.
    c[QStringLiteral("Reference")] = QStringLiteral("BC-7");
    const auto r2 = enregistrer(c);
    ASSERT_TRUE(r2.ok);
    EXPECT_FALSE(r2.nouveau);
    EXPECT_EQ(r2.num, r.num);
    EXPECT_EQ(colonne(r.num, QStringLiteral("Reference")).toString(), QStringLiteral("BC-7"));
    EXPECT_EQ(colonne(r.num, QStringLiteral("Numero")).toInt(), 42);
    EXPECT_EQ(compte(QStringLiteral("Select count(*) from Evenements")), 1);
    // The two creation lines from the first save plus one modification line.
    EXPECT_EQ(journal().size(), 3);
    EXPECT_EQ(journal().last(), QStringLiteral("Finance;%1;M").arg(r.num));
    EXPECT_EQ(declenchements.size(), 1);
}

TEST_P(FinanceDocument, WhichDocumentsAreNumbered)
{
    struct Cas {
        const char* type;
        const char* numeroSaisi;
        int attendu;
    };
    // One table: the first invoice gets 1; the comparison with "Facture" is exact; a typed
    // number is stored as typed; a quote with no number stores 0. "Only a new document whose
    // type is exactly "Facture" is numbered, and only when its Numero field is empty": blanks
    // are not empty, and read as a number they store 0.
    const Cas cas[] = {{"Facture", "", 1},  {"Facture pro format", "", 0}, {"Devis", "", 0},
                       {"Facture", "", 2},  {"Facture", "77", 77},          {"Facture", "   ", 0},
                       {"Avoir", "", 0},    {"Facture", "", 78}};
    // The rows share one table, so their order matters. The second plain invoice gets 2 because
    // the zeros stored in between do not raise the highest number, and the last gets 78 because
    // the typed 77 has become the highest.
    for (const Cas& k : cas) {
        Champs c = facture(QString::fromUtf8(k.type));
        c[QStringLiteral("Numero")] = QString::fromUtf8(k.numeroSaisi);
        const auto r = enregistrer(c);
        ASSERT_TRUE(r.ok) << k.type;
        EXPECT_EQ(colonne(r.num, QStringLiteral("Numero")).toInt(), k.attendu) << k.type << " " << k.numeroSaisi;
    }
    // A stored invoice saved with its number emptied is not numbered again.
    const qint32 num = db.scalar(QStringLiteral("Select Num from Finance where Numero = 1")).toInt();
    Champs c = facture();
    // Carrying a Num makes this save an update, and only new documents are numbered: the emptied
    // field is stored as 0 instead of receiving 79.
    c[QStringLiteral("Num")] = QString::number(num);
    c[QStringLiteral("Numero")] = QString();
    ASSERT_TRUE(enregistrer(c).ok);
    EXPECT_EQ(colonne(num, QStringLiteral("Numero")).toInt(), 0);
}

TEST_P(FinanceDocument, AnExistingDocumentKeepsItsCompany)
{
    Champs c = facture();
    const auto r = enregistrer(c);
    ASSERT_TRUE(r.ok);
    // The card now shows another company; the document is saved again from the editor.
    const qint32 autre = static_cast<qint32>(societe(QStringLiteral("Beta")));
    // From here the context names Beta, while the map still carries the Num of a document stored
    // for ACME. Taking the company from the context on an update would move the document to Beta.
    montrerSociete(autre, QStringLiteral("Beta"));
    c[QStringLiteral("Etat")] = QStringLiteral("Réglé");
    ASSERT_TRUE(enregistrer(c).ok);
    EXPECT_EQ(colonne(r.num, QStringLiteral("NumSoc")).toInt(), acme);
    EXPECT_EQ(c.value(QStringLiteral("NumSoc")), QString::number(acme));
    EXPECT_EQ(colonne(r.num, QStringLiteral("Etat")).toString(), QStringLiteral("Réglé"));
}

TEST_P(FinanceDocument, TextsAreCutToWhatTheColumnHolds)
{
    Champs c = facture(QStringLiteral("Devis"));
    const QString long300 = QString(300, QLatin1Char('x'));
    c[QStringLiteral("Objet")] = long300;
    c[QStringLiteral("Conditions")] = long300;
    // A quote mark, a semicolon and a comment sign must come back unchanged, which holds only if
    // the text reaches the database as a value and not as part of the statement.
    c[QStringLiteral("Reference")] = QStringLiteral("O'Brien; --");
    // A date field that is present but empty has to end as NULL, just like one missing from the
    // map.
    c[QStringLiteral("DateReglement")] = QString();
    const auto r = enregistrer(c);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(colonne(r.num, QStringLiteral("Objet")).toString(), long300.left(250));
    EXPECT_EQ(colonne(r.num, QStringLiteral("Conditions")).toString(), long300.left(250));
    EXPECT_EQ(colonne(r.num, QStringLiteral("Reference")).toString(), QStringLiteral("O'Brien; --"));
    EXPECT_TRUE(colonne(r.num, QStringLiteral("DateReglement")).isNull());
}

TEST_P(FinanceDocument, AFailedSaveStoresNothingAndSaysWhy)
{
    Champs c = facture();
    // Seventeen nines make an amount the save refuses. The message has to name the field, so that
    // the user knows which one to correct.
    c[QStringLiteral("TotalTTC")] = QStringLiteral("99999999999999999");
    const auto r = enregistrer(c);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("TotalTTC"))) << r.message.toStdString();
    // The map must not keep a number for a row that was never stored; otherwise a corrected second
    // try would be taken for an update.
    EXPECT_TRUE(c.value(QStringLiteral("Num")).isEmpty());
    EXPECT_EQ(compte(QStringLiteral("Select count(*) from Finance")), 0);
    EXPECT_EQ(compte(QStringLiteral("Select count(*) from Evenements")), 0);
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_TRUE(declenchements.isEmpty());
}

TEST_P(FinanceDocument, AnOlderBaseIsUpgradedOnlyWithTheUsersAgreement)
{
    // A Finance table without Objet and Numero; the base is made whole again afterwards
    // (a server's test bases are reused).
    struct Remise {
        Database& db;
        ~Remise()
        {
            // Runs when the test body ends, also when an ASSERT returns early. The half-built
            // table is dropped first, then the full one is created again from the program's own
            // table description for this engine.
            db.execute(QStringLiteral("DROP TABLE Finance"), {}, StatementForm::Native);
            for (const QString& sql : tableStatements(db.engine(), *findTableSpec(u"Finance")))
                db.execute(sql, {}, StatementForm::Native);
        }
    } remise{db};
    // The guard above already exists at this point, so a failure here or in the CREATE still leads
    // to the table being rebuilt.
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE Finance"), {}, StatementForm::Native));
    // The two engines spell the self-numbering key differently: AUTO_INCREMENT for MySQL,
    // AUTOINCREMENT for SQLite.
    const QString cle = db.isMySql() ? QStringLiteral("Num INTEGER PRIMARY KEY AUTO_INCREMENT")
                                     : QStringLiteral("Num INTEGER PRIMARY KEY AUTOINCREMENT");
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE Finance (%1, NumSoc INTEGER, DateCreation DATETIME, TypeDocument VARCHAR(255), "
                                          "Article1 VARCHAR(255), Montant1 DOUBLE, TotalTTC DOUBLE, Devise VARCHAR(255), "
                                          "DateReglement DATETIME)")
                               .arg(cle),
                           {}, StatementForm::Native))
        << db.lastError().description.toStdString();
    {
        MessageRecorder non(ReponseNon);
        Champs c = facture();
        // The invoice has no subject, but as a new one it needs a number, and that alone brings up
        // the question. Answering no stores neither document nor event, and mise_a_niveau_refusee
        // tells this refusal apart from a database fault.
        const auto r = enregistrer(c);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.mise_a_niveau_refusee);
        ASSERT_EQ(non.shown.size(), 1);
        EXPECT_TRUE(non.shown[0].texte.startsWith(QStringLiteral("Afin de prendre en compte L'objet")));
        EXPECT_EQ(compte(QStringLiteral("Select count(*) from Finance")), 0);
        EXPECT_EQ(compte(QStringLiteral("Select count(*) from Evenements")), 0);
    }
    {
        // A quote without subject or number asks nothing.
        MessageRecorder rien(ReponseNon);
        Champs c = facture(QStringLiteral("Devis"));
        // The table also lacks columns that facture() fills, such as Etat, Quantite1 and
        // Conditions. Their absence must neither fail the save nor raise a message.
        ASSERT_TRUE(enregistrer(c).ok);
        EXPECT_TRUE(rien.shown.isEmpty());
    }
    MessageRecorder oui(ReponseOui);
    Champs c = facture();
    c[QStringLiteral("Objet")] = QStringLiteral("Mission d'audit");
    const auto r = enregistrer(c);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Subject and number are both missing from the table, yet the user is asked once for the two.
    EXPECT_EQ(oui.shown.size(), 1);
    // The only row already there is the quote saved without a number, so the invoice starts at 1.
    EXPECT_EQ(colonne(r.num, QStringLiteral("Numero")).toInt(), 1);
    EXPECT_EQ(colonne(r.num, QStringLiteral("Objet")).toString(), QStringLiteral("Mission d'audit"));
}

TEST_P(FinanceDocument, LoadingShowsWhatTheEditorShows)
{
    Champs c = facture();
    c[QStringLiteral("Article2")] = QStringLiteral("Frais");
    c[QStringLiteral("TVA2")] = QStringLiteral("0");
    c[QStringLiteral("Quantite2")] = QStringLiteral("0");
    c[QStringLiteral("MontantRegle")] = QStringLiteral("0");
    const auto r = enregistrer(c);
    ASSERT_TRUE(r.ok);
    const finance::DocumentLu d = finance::LireFinance(db, r.num);
    ASSERT_TRUE(d.trouve);
    // The text is rebuilt from the stored number, not kept as typed: 1 000,10 comes back as
    // 1000,10, without the space but with two decimals. Quantities and rates come back without
    // added decimals.
    EXPECT_EQ(d.champs.value(QStringLiteral("Montant1")), QStringLiteral("1000,10"));
    EXPECT_EQ(d.champs.value(QStringLiteral("Quantite1")), QStringLiteral("1,5"));
    EXPECT_EQ(d.champs.value(QStringLiteral("TVA1")), QStringLiteral("20"));
    EXPECT_EQ(d.champs.value(QStringLiteral("TotalTTC")), QStringLiteral("1800,18"));
    EXPECT_EQ(d.champs.value(QStringLiteral("DateCreation")), QStringLiteral("16/12/2026"));
    EXPECT_EQ(d.champs.value(QStringLiteral("Numero")), QStringLiteral("1"));
    EXPECT_EQ(d.champs.value(QStringLiteral("NumSoc")), QString::number(acme));
    // A stored zero rate stays zero; a zero quantity, paid amount or date shows nothing.
    EXPECT_EQ(d.champs.value(QStringLiteral("TVA2")), QStringLiteral("0"));
    // The key itself must be absent, not merely hold an empty text, hence contains() here and not
    // value().
    EXPECT_FALSE(d.champs.contains(QStringLiteral("Quantite2")));
    EXPECT_FALSE(d.champs.contains(QStringLiteral("MontantRegle")));
    EXPECT_FALSE(d.champs.contains(QStringLiteral("DateReglement")));
    // A number with no row is reported through trouve.
    EXPECT_FALSE(finance::LireFinance(db, r.num + 100).trouve);
}

TEST_P(FinanceDocument, InvoiceFromAQuoteAndCreditNoteFromAnInvoice)
{
    Champs devis = facture(QStringLiteral("Bon de commande"));
    devis[QStringLiteral("Etat")] = QStringLiteral("Annulée");
    const auto rd = enregistrer(devis);
    ASSERT_TRUE(rd.ok);
    ASSERT_TRUE(finance::MarquerAccepte(db, rd.num)) << db.lastError().description.toStdString();
    EXPECT_EQ(colonne(rd.num, QStringLiteral("Etat")).toString(), QStringLiteral("Accepté"));
    // Zero is the number of no document, so marking it has to report failure.
    EXPECT_FALSE(finance::MarquerAccepte(db, 0));

    // After its save, devis carries the order's Num, and so does this copy. PreparerFacture has to
    // detach the copy from that row, or the save would overwrite the order with the invoice.
    Champs f = devis;
    f[QStringLiteral("Ref")] = QStringLiteral("%1-%2").arg(acme).arg(rd.num);
    finance::PreparerFacture(f, QDate(2026, 12, 17));
    EXPECT_EQ(f.value(QStringLiteral("TypeDocument")), QStringLiteral("Facture"));
    EXPECT_TRUE(f.value(QStringLiteral("Etat")).isEmpty());
    const auto rf = enregistrer(f);
    ASSERT_TRUE(rf.ok);
    EXPECT_NE(rf.num, rd.num);
    // The order form was stored with number 0, so this is the first numbered document.
    EXPECT_EQ(colonne(rf.num, QStringLiteral("Numero")).toInt(), 1);
    EXPECT_EQ(colonne(rf.num, QStringLiteral("DateCreation")).toDateTime().date(), QDate(2026, 12, 17));
    EXPECT_EQ(colonne(rd.num, QStringLiteral("TypeDocument")).toString(), QStringLiteral("Bon de commande"));
    // The invoice stores its own reference, the one its window shows, not the quote's it came from.
    EXPECT_EQ(colonne(rf.num, QStringLiteral("Ref")).toString(), QStringLiteral("%1-%2").arg(acme).arg(rf.num));
    // The reference contains the row's own number, known only after the insert. The save therefore
    // has to put it both in the row and in the caller's map, replacing the order's reference set
    // above.
    EXPECT_EQ(f.value(QStringLiteral("Ref")), QStringLiteral("%1-%2").arg(acme).arg(rf.num));

    // The copy starts with the invoice's Num, Numero 1 and its conditions. The credit note must
    // become a new row, drop the number and replace the conditions with a mention of the invoice
    // it relates to.
    Champs a = f;
    finance::PreparerAvoir(a, QDate(2026, 12, 18));
    const auto ra = enregistrer(a);
    ASSERT_TRUE(ra.ok);
    EXPECT_EQ(colonne(ra.num, QStringLiteral("TypeDocument")).toString(), QStringLiteral("Avoir"));
    EXPECT_EQ(colonne(ra.num, QStringLiteral("Numero")).toInt(), 0);
    EXPECT_EQ(colonne(ra.num, QStringLiteral("Conditions")).toString(),
              QStringLiteral("Avoir relatif à facture %1-%2").arg(acme).arg(rf.num));
    // The total is carried over as it is, 1800,18 and not -1800,18: the type alone tells a credit
    // note from an invoice.
    EXPECT_EQ(Montant::depuisBase(colonne(ra.num, QStringLiteral("TotalTTC"))), Montant::centimes(180018));
    // One trigger for each of the three new documents, in the order they were saved; marking the
    // order as accepted adds none.
    EXPECT_EQ(declenchements, (QStringList{QStringLiteral("5:Bon de commande:%1").arg(acme), QStringLiteral("5:Facture:%1").arg(acme),
                                           QStringLiteral("5:Avoir:%1").arg(acme)}));

    ASSERT_TRUE(finance::SupprimerFinance(db, ra.num));
    EXPECT_EQ(compte(QStringLiteral("Select count(*) from Finance where Num = ?"), {ra.num}), 0);
}

TEST_P(FinanceDocument, ANewProposalIsAnnouncedInTheSharedNotices)
{
    const QString notices = QDir(state().Chemin).filePath(QStringLiteral("Luma.dat"));
    Champs f = facture();
    ASSERT_TRUE(enregistrer(f).ok);
    // An invoice may leave the notices file absent or write something else to it; only the word
    // proposition is ruled out. The order form saved next must add the announcement with the
    // company's name.
    EXPECT_FALSE(QFile::exists(notices) && QString::fromLatin1(test::readAll(notices)).contains(QStringLiteral("proposition")));
    Champs b = facture(QStringLiteral("Bon de commande"));
    ASSERT_TRUE(enregistrer(b).ok);
    EXPECT_TRUE(QString::fromLatin1(test::readAll(notices)).contains(QStringLiteral("Nouvelle proposition commerciale (ACME)")));
}

ORV_BOTH_ENGINES(FinanceDocument);

TEST(FinanceRegles, TypePicked)
{
    struct Cas {
        const char* type;
        const char* etat;
        const char* conditions;
        const char* etatAttendu;
        const char* conditionsAttendues;
    };
    const Cas cas[] = {
        {"Facture", "", "", "Non réglé", "A réception"},
        {"Facture pro format", "", "", "Non réglé", "A réception"},
        {"Facture", "Réglé", "", "", "A réception"},  // the totals set it back within a second
        {"Devis", "Non réglé", "", "", "A la commande"},
        {"Bon de commande", "", "", "", "A la commande"},
        {"Proposition commerciale", "", "", "", "A la commande"},
        {"Avoir", "", "", "", ""},
        {"Facture", "", "30 jours", "Non réglé", "30 jours"},
        {"Devis", "", "A réception", "", "A réception"},
    };
    for (const Cas& k : cas) {
        Champs c{{QStringLiteral("Etat"), QString::fromUtf8(k.etat)}, {QStringLiteral("Conditions"), QString::fromUtf8(k.conditions)}};
        // The state is not simply kept: an empty one becomes Non réglé for the two invoice types,
        // while a filled one is emptied, even for an invoice. Conditions are filled only when
        // empty, so 30 jours stays, and so does A réception on a quote whose default would be A la
        // commande. A credit note gets no default.
        finance::ChoisirType(c, QString::fromUtf8(k.type));
        EXPECT_EQ(c.value(QStringLiteral("TypeDocument")), QString::fromUtf8(k.type));
        EXPECT_EQ(c.value(QStringLiteral("Etat")), QString::fromUtf8(k.etatAttendu)) << k.type << "/" << k.etat;
        EXPECT_EQ(c.value(QStringLiteral("Conditions")), QString::fromUtf8(k.conditionsAttendues)) << k.type;
    }
}

TEST(FinanceRegles, PaidAmount)
{
    struct Cas {
        const char* regle;
        const char* total;
        const char* date;
        const char* etatAttendu;
        const char* dateAttendue;
    };
    const Cas cas[] = {
        {"180", "180,00", "", "Réglé", "17/12/2026"},
        {"200", "180,00", "01/12/2026", "Réglé", "01/12/2026"},
        {"100,5", "180,00", "", "Réglé partiellement", "17/12/2026"},
        {"0", "0,00", "", "Réglé", ""},       // equal, also when both are zero
        {"", "180,00", "", "Non réglé", ""},  // emptied: the state stays
        {"0,00", "180,00", "", "Non réglé", ""},
    };
    for (const Cas& k : cas) {
        Champs c{{QStringLiteral("MontantRegle"), QString::fromUtf8(k.regle)},
                 {QStringLiteral("TotalTTC"), QString::fromUtf8(k.total)},
                 {QStringLiteral("DateReglement"), QString::fromUtf8(k.date)},
                 {QStringLiteral("Etat"), QStringLiteral("Non réglé")}};
        // The texts are compared as amounts, so 180 equals 180,00. Paying the total or more gives
        // Réglé, as with 200 for 180, and a smaller amount above zero gives Réglé partiellement.
        // The day passed in fills the payment date only when it is empty and something was paid:
        // 01/12/2026 is kept, and 0 for 0 gets no date.
        finance::RegleMontantRegle(c, QDate(2026, 12, 17));
        EXPECT_EQ(c.value(QStringLiteral("Etat")), QString::fromUtf8(k.etatAttendu)) << k.regle << "/" << k.total;
        EXPECT_EQ(c.value(QStringLiteral("DateReglement")), QString::fromUtf8(k.dateAttendue)) << k.regle;
    }
    // A means of payment picked while nothing is paid copies the total.
    Champs c{{QStringLiteral("TotalTTC"), QStringLiteral("1 234,50")}};
    // The result tells whether the total was copied. The text is taken over unchanged, space
    // included; with 10 already entered, only the means of payment changes.
    EXPECT_TRUE(finance::ChoisirMode(c, QStringLiteral("Virement")));
    EXPECT_EQ(c.value(QStringLiteral("MontantRegle")), QStringLiteral("1 234,50"));
    c[QStringLiteral("MontantRegle")] = QStringLiteral("10");
    EXPECT_FALSE(finance::ChoisirMode(c, QStringLiteral("Cheque")));
    EXPECT_EQ(c.value(QStringLiteral("MontantRegle")), QStringLiteral("10"));
    EXPECT_EQ(c.value(QStringLiteral("ModeReglement")), QStringLiteral("Cheque"));
}

TEST(FinanceRegles, MenuEntriesByType)
{
    // This type begins with the word Facture but follows the quote's rule: it can become an
    // invoice and cannot be credited. Matching on the beginning of the name would reverse both
    // answers.
    EXPECT_TRUE(finance::factureCreable(QStringLiteral("Facture pro format")));
    EXPECT_FALSE(finance::avoirCreable(QStringLiteral("Facture pro format")));
    EXPECT_TRUE(finance::factureCreable(QStringLiteral("Devis")));
    EXPECT_FALSE(finance::factureCreable(QStringLiteral("Facture")));
    // A credit note ends the chain: neither an invoice nor another credit note can be made from
    // it.
    EXPECT_FALSE(finance::factureCreable(QStringLiteral("Avoir")));
    EXPECT_TRUE(finance::avoirCreable(QStringLiteral("Facture")));
    EXPECT_FALSE(finance::avoirCreable(QStringLiteral("Avoir")));
}
