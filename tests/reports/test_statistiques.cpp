// The statistics dashboard's figures without its window: month arithmetic, the monthly series
// of the nine measures, the key figures, the top lists, the drill-down lists and the activity
// counts, on both engines.
#include "DbTestSupport.h"

#include "companies/CarteSociete.h"
#include "reports/CarteStatistiques.h"
#include "reports/Statistiques.h"
#include "shared/Clock.h"

#include <numeric>

using namespace orv;
using namespace orv::stats;

namespace {

// The minutes serve the cases at the very edge of a month, such as the 31st at 23:59.
QDateTime quandStats(int y, int m, int d, int h = 10, int mi = 0) { return QDateTime(QDate(y, m, d), QTime(h, mi)); }

}

// These functions work on dates, numbers and texts alone, so this is a plain TEST that needs no
// database and runs once.
TEST(StatistiquesDates, FinancialYearSlidingYearAndMonthPositions)
{
    // The setting "PremierMois": anything that is not a month counts as January.
    const std::pair<const char*, int> reglages[] = {{"0", 1}, {"", 1}, {"abc", 1}, {"4", 4}, {"12", 12}, {"13", 1}, {"4,6", 4}};
    // "4,6" gives 4: the part after the comma is dropped, not rounded. 0 and 13 fall outside 1 to
    // 12 and so become 1.
    for (const auto& [texte, attendu] : reglages)
        EXPECT_EQ(premierMoisEffectif(QString::fromUtf8(texte)), attendu) << texte;

    struct CasExercice {
        QDate aujourdhui;
        int premier;
        QDate attendu;
    };
    // When the first month is still ahead of today, the start is this year's date less 365 days.
    // On 10 February 2027 with April, 1 April 2027 goes back to 1 April 2026. In 2028 the 365 days
    // cross 29 February, so the result is 2 April 2027, and the test holds that value as the rule.
    const CasExercice exercices[] = {
        {QDate(2027, 6, 10), 1, QDate(2027, 1, 1)},
        {QDate(2027, 2, 10), 4, QDate(2026, 4, 1)},   // April of the previous year
        {QDate(2027, 2, 10), 2, QDate(2027, 2, 1)},   // only the current month
        {QDate(2028, 2, 10), 4, QDate(2027, 4, 2)},   // a leap year: 365 days back from 1 April
    };
    for (const CasExercice& c : exercices)
        EXPECT_EQ(debutExercice(c.aujourdhui, c.premier), c.attendu) << c.aujourdhui.toString().toStdString();

    // The oldest bar always starts on the 1st of the month eleven months back, also on the
    // month-end days when 334 days back falls a month later.
    const std::pair<QDate, QDate> debuts[] = {
        {QDate(2027, 1, 31), QDate(2026, 2, 1)}, {QDate(2027, 3, 31), QDate(2026, 4, 1)},
        {QDate(2027, 6, 15), QDate(2026, 7, 1)}, {QDate(2027, 12, 1), QDate(2027, 1, 1)},
    };
    // For 31 January 2027, going back 334 days gives 3 March 2026, and its month would lose
    // February; the expected start is 1 February 2026.
    for (const auto& [jour, attendu] : debuts)
        EXPECT_EQ(debut12Mois(jour), attendu) << jour.toString().toStdString();

    // The arguments are the month looked for, then the current month, which is always position 12.
    // The year plays no part: July seen from June is position 1, being read as last year's July.
    EXPECT_EQ(positionMois(6, 6), 12);
    EXPECT_EQ(positionMois(5, 6), 11);
    EXPECT_EQ(positionMois(7, 6), 1);
    EXPECT_EQ(positionMois(12, 1), 11);

    // Unlike positionMois, this rank takes the year into account: the same month a year earlier is
    // 0 and not 12, and next month is 13. A null date gives -1, so a caller must check the range
    // before using the rank as an index.
    const QDateTime ref = quandStats(2027, 6, 15);
    EXPECT_EQ(CalculerRangMois(ref, quandStats(2027, 6, 30)), 12);
    EXPECT_EQ(CalculerRangMois(ref, quandStats(2027, 5, 1)), 11);
    EXPECT_EQ(CalculerRangMois(ref, quandStats(2026, 7, 3)), 1);
    EXPECT_EQ(CalculerRangMois(ref, quandStats(2026, 6, 15)), 0);
    EXPECT_EQ(CalculerRangMois(ref, quandStats(2027, 7, 1)), 13);
    EXPECT_EQ(CalculerRangMois(ref, QDateTime()), -1);

    // The labels run from the oldest month to the current one. June and July share the label JUI,
    // so a label alone does not identify a month.
    EXPECT_EQ(libellesMois(QDate(2027, 6, 15)),
              QStringLiteral("JUI AOU SEP OCT NOV DEC JAN FEV MAR AVR MAI JUI").split(u' '));
    // Bars are numbered from 0 to 11, one less than the positions 1 to 12 used for the series
    // values. Seen from January 2027, bar 0 is February 2026 and bar 11 is January itself.
    EXPECT_EQ(moisBarre(QDate(2027, 1, 20), 0), QDate(2026, 2, 1));
    EXPECT_EQ(moisBarre(QDate(2027, 1, 20), 10), QDate(2026, 12, 1));
    EXPECT_EQ(moisBarre(QDate(2027, 1, 20), 11), QDate(2027, 1, 1));
    // A width of 6000 makes twelve bars of 500: 499 is still in bar 0, 500 opens bar 1 and 5999 is
    // the last point of bar 11.
    EXPECT_EQ(indexBarre(0, 6000), 0);
    EXPECT_EQ(indexBarre(5999, 6000), 11);
    EXPECT_EQ(indexBarre(499, 6000), 0);
    EXPECT_EQ(indexBarre(500, 6000), 1);

    // The number is what stands between the first "n" and the next one, blanks ignored, so "n12n3"
    // gives 12. A key with no digits there gives 0.
    EXPECT_EQ(numeroDepuisCle(QStringLiteral("n 12n3")), 12);
    EXPECT_EQ(numeroDepuisCle(QStringLiteral("n12n3")), 12);
    EXPECT_EQ(numeroDepuisCle(QStringLiteral("n7")), 7);
    EXPECT_EQ(numeroDepuisCle(QStringLiteral("nabc")), 0);

    // Zero and negative values still get a bar 15 high. In the third case, 5 out of 10 in a height
    // of 2330 gives 1000 and not 1165, so part of the height is kept out of the scale.
    EXPECT_EQ(hauteurBarre(0, 10, 2000), 15);
    EXPECT_EQ(hauteurBarre(-3, 10, 2000), 15);
    EXPECT_EQ(hauteurBarre(5, 10, 2330), 1000);
    // The scale is never below 10, even when the largest count is 5. All thirteen counts take
    // part, index 0 included, as the 30 on the next line shows.
    EXPECT_EQ(echelleActivite({0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}), 10);
    EXPECT_EQ(echelleActivite({30, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}), 30);
}

namespace {

// Row builders shared by the dashboard tests. They set only the columns the measures read, and
// their defaults stand for the ordinary case.
class Statistiques : public test::EngineTest {
protected:
    // Leaving out dateClient binds a null value: the company is a prospect, not a client. The
    // insert is checked with EXPECT because the function returns the new number.
    qint64 societe(const QString& nom, const QVariant& dateCreation, const QVariant& dateClient = {},
                   const QString& proprietaire = {}, const QString& cp = {}, const QString& categorie = {},
                   const QString& ville = {})
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, DateCreation, DateClient, Proprietaire, CP, "
                                              "Categorie, Ville) values (?, ?, ?, ?, ?, ?, ?)"),
                               {nom, dateCreation, dateClient, proprietaire, cp, categorie, ville}))
            << db.lastError().description.toStdString();
        return db.lastInsertId();
    }
    // A null regle stores NULL, meaning no payment recorded, which the key figures treat
    // differently from "0". The total goes in as text to keep its cents exact.
    void document(qint64 soc, const QDateTime& quand, const QString& type, const char* ttc, const QString& utilisateur = {},
                  const QString& etat = QStringLiteral("En cours"), const char* regle = nullptr,
                  const QString& article1 = {}, const QString& article2 = {})
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Finance (NumSoc, DateCreation, TypeDocument, TotalTTC, Utilisateur, "
                                              "Etat, MontantRegle, Article1, Article2) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               {soc, quand, type, QString::fromUtf8(ttc), utilisateur, etat,
                                regle ? QVariant(QString::fromUtf8(regle)) : QVariant(), article1, article2}))
            << db.lastError().description.toStdString();
    }
    void lignes(const QString& type, const QList<std::tuple<int, QString, const char*, const char*>>& l)
    {
        QString cols = QStringLiteral("NumSoc, DateCreation, TypeDocument"), marques = QStringLiteral("1, ?, ?");
        QVariantList v{quandStats(2027, 1, 5), type};
        // The column names, the placeholders and the values must grow together and in the same
        // order, since the values are bound by position. The single arg(n) replaces each %1 in the
        // piece, giving for example Article2, Montant2, Quantite2.
        for (const auto& [n, article, prix, qte] : l) {
            cols += QStringLiteral(", Article%1, Montant%1, Quantite%1").arg(n);
            marques += QStringLiteral(", ?, ?, ?");
            v << article << QString::fromUtf8(prix) << QString::fromUtf8(qte);
        }
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Finance (%1) values (%2)").arg(cols, marques), v))
            << db.lastError().description.toStdString();
    }
};

}

TEST_P(Statistiques, NewClientsSeriesWithTheFinancialYearTotal)
{
    // February 2027, the financial year starting in April: the year's total covers April 2026
    // to February 2027, eleven months.
    const QDateTime maintenant = quandStats(2027, 2, 15);
    // The program's clock is held at the same instant as the one passed as an argument, so results
    // don't depend on the day the tests run.
    FixedClock horloge(maintenant);
    const QDateTime creee = quandStats(2025, 1, 1);
    societe(QStringLiteral("Mars"), creee, quandStats(2026, 3, 10));        // March 2026: bar 1, before the year
    // The last minute of March must stay on March's bar and not slip into the financial year that
    // starts in April.
    societe(QStringLiteral("Mars bis"), creee, quandStats(2026, 3, 31, 23, 59));
    societe(QStringLiteral("Avril"), creee, quandStats(2026, 4, 2));        // first month of the year
    societe(QStringLiteral("Fevrier"), creee, quandStats(2027, 2, 1));
    societe(QStringLiteral("Bientot"), creee, quandStats(2027, 3, 1));      // 14 days ahead: counted, on March's bar
    societe(QStringLiteral("Trop tard"), creee, quandStats(2027, 3, 10));   // 23 days ahead: left out
    // 1 March 2026 at 00:00 is exactly the start of the twelve months, and a row on the bound
    // itself is not counted.
    societe(QStringLiteral("Minuit"), creee, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));  // strict lower bound
    societe(QStringLiteral("Trop vieux"), creee, quandStats(2026, 2, 27));
    societe(QStringLiteral("Prospect"), creee);

    const Serie s = calculerSerie(db, NouveauxClients, {}, maintenant, 4);
    // lue tells a measure that was read from one with no rows; the values are only worth checking
    // in the first case.
    ASSERT_TRUE(s.lue);
    // Position 1 is March 2026 (the future March of 2027 lands there too), 2 April, 12 February.
    EXPECT_EQ(s.valeurs[1], 3);
    EXPECT_EQ(s.valeurs[2], 1);
    EXPECT_EQ(s.valeurs[12], 1);
    // 3 + 1 + 1 = 5: the future client of March 2027 is part of this total too.
    EXPECT_EQ(s.total1an, 5);
    // April and February only. Position 1 lies outside the financial year, so the future March
    // client that landed there is not added.
    EXPECT_EQ(s.totalEx, 2);
    EXPECT_EQ(s.maximum, 3);

    // With January as first month, only January and February count in the year.
    EXPECT_EQ(calculerSerie(db, NouveauxClients, {}, maintenant, 1).totalEx, 1);
    // No row for a measure: nothing read, the window keeps what it shows.
    EXPECT_FALSE(calculerSerie(db, NombreFactures, {}, maintenant, 4).lue);
}

TEST_P(Statistiques, AmountsAreExactAndRoundedHalfToEven)
{
    // The dates are set so that May is position 11 and June position 12.
    const QDateTime maintenant = quandStats(2027, 6, 20);
    FixedClock horloge(maintenant);
    const qint64 soc = societe(QStringLiteral("Client"), quandStats(2025, 1, 1));
    document(soc, quandStats(2027, 5, 3), QStringLiteral("Facture"), "12.50", QStringLiteral("Anne"));
    // Cancelled on purpose: it must stay in the amount and in the average, but not in the number
    // of invoices.
    document(soc, quandStats(2027, 6, 3), QStringLiteral("Facture"), "13.50", QStringLiteral("Anne"), QStringLiteral("Annulée"));
    document(soc, quandStats(2027, 6, 4), QStringLiteral("Facture"), "0.10", QStringLiteral("Bruno"));
    document(soc, quandStats(2027, 6, 5), QStringLiteral("Facture"), "0.20", QStringLiteral("Bruno"));
    document(soc, quandStats(2027, 6, 6), QStringLiteral("Devis"), "100.00", QStringLiteral("Anne"));
    document(soc, quandStats(2027, 6, 7), QStringLiteral("Avoir"), "-40.00", QStringLiteral("Anne"));
    // A pro forma is in neither group: its type isn't "Facture", and since it begins with "Fact"
    // it isn't a proposal either. Its 999 would stand out in any result it reached.
    document(soc, quandStats(2027, 6, 8), QStringLiteral("Facture pro format"), "999.00", QStringLiteral("Anne"));

    const Serie montants = calculerSerie(db, MontantFactures, {}, maintenant, 1);
    // Half to even: 12.50 lies midway between 12 and 13 and goes to the even 12.
    EXPECT_EQ(montants.valeurs[11], 12);  // 12,50 -> 12
    EXPECT_EQ(montants.valeurs[12], 14);  // 13,80 -> 14; the cancelled invoice counts in turnover
    // The totals add the exact sums: 26,30 shows 26 (cents dropped month by month gave 25).
    EXPECT_EQ(montants.total1an, 26);
    EXPECT_EQ(montants.totalEx, 26);

    const Serie nombre = calculerSerie(db, NombreFactures, {}, maintenant, 1);
    EXPECT_EQ(nombre.valeurs[11], 1);
    EXPECT_EQ(nombre.valeurs[12], 2);  // the cancelled one left out

    // Proposals: every type not beginning with "Fact", credit notes included.
    EXPECT_EQ(calculerSerie(db, MontantPropositions, {}, maintenant, 1).valeurs[12], 60);
    // The quote and the credit note, whose amounts give 100 - 40 = 60 on the line above.
    EXPECT_EQ(calculerSerie(db, NombrePropositions, {}, maintenant, 1).valeurs[12], 2);
    // Averages: (13,50 + 0,10 + 0,20) / 3 = 4,60 -> 5, and its whole part 4 in the totals.
    const Serie moyenne = calculerSerie(db, MoyenneFactures, {}, maintenant, 1);
    EXPECT_EQ(moyenne.valeurs[12], 5);
    // The totals add whole parts month by month: 12 from May's 12.50 and 4 from June's 4.60.
    // Adding the rounded values shown on the bars would give 17.
    EXPECT_EQ(moyenne.total1an, 12 + 4);

    // One user, bound: a name with an apostrophe finds its rows.
    document(soc, quandStats(2027, 6, 9), QStringLiteral("Facture"), "7.00", QStringLiteral("O'Brien"));
    const Condition c = filtreSerie(MontantFactures, QStringLiteral("O'Brien"), {});
    // texte is the version with the value written into the SQL, so the apostrophe has to be
    // doubled. The series itself is read with the value bound, which the next line checks by
    // finding the row.
    EXPECT_EQ(c.texte, QStringLiteral(" and Utilisateur = 'O''Brien'"));
    // Only the 7.00 of this user: June's other invoices, 13.80 in all, must be gone.
    EXPECT_EQ(calculerSerie(db, MontantFactures, c, maintenant, 1).valeurs[12], 7);
}

TEST_P(Statistiques, OneUserTwoUsersAndTheProductFilter)
{
    const QDateTime maintenant = quandStats(2027, 6, 20);
    FixedClock horloge(maintenant);
    const qint64 soc = societe(QStringLiteral("Client"), quandStats(2025, 1, 1));
    document(soc, quandStats(2027, 6, 1), QStringLiteral("Facture"), "100", QStringLiteral("Anne"), QStringLiteral("Réglée"), nullptr,
             QStringLiteral("Conseil"));
    document(soc, quandStats(2027, 6, 2), QStringLiteral("Facture"), "50", QStringLiteral("Anne"), QStringLiteral("Réglée"), nullptr,
             QStringLiteral("Audit"), QStringLiteral("Conseil"));
    document(soc, quandStats(2027, 5, 2), QStringLiteral("Facture"), "30", QStringLiteral("Bruno"), QStringLiteral("Réglée"), nullptr,
             QStringLiteral("Audit"));
    // This user is really called "Tous", the same word that stands for everybody in the first
    // list. The 1 makes the row easy to spot in the sums below.
    document(soc, quandStats(2027, 5, 3), QStringLiteral("Facture"), "1", QStringLiteral("Tous"));

    const Graphique tous = InitGraphique(db, MontantFactures, QStringLiteral("Tous"), std::nullopt, QStringLiteral("Tous"),
                                         maintenant, 1);
    // As first user and as product, "Tous" means no filter. June is 100 + 50, May is 30 + 1, and
    // the row of the user named "Tous" is included like the others.
    EXPECT_EQ(tous.util1, QStringLiteral("Tous"));
    // With no second user, its caption is this fixed text, not an empty one.
    EXPECT_EQ(tous.util2, QStringLiteral("Non représenté"));
    EXPECT_EQ(tous.premiere.valeurs[12], 150);
    EXPECT_EQ(tous.premiere.valeurs[11], 31);
    EXPECT_EQ(tous.total1an, 181);

    // The product on the first or the second line.
    const Graphique conseil = InitGraphique(db, MontantFactures, QStringLiteral("Tous"), std::nullopt,
                                            QStringLiteral("Conseil"), maintenant, 1);
    EXPECT_EQ(conseil.premiere.valeurs[12], 150);
    EXPECT_EQ(conseil.total1an, 150);
    // New clients ignore the product.
    EXPECT_TRUE(filtreSerie(NouveauxClients, QString(), QStringLiteral("Conseil")).sql.isEmpty());

    // Two users: each series its own, the totals both; "Tous" as second user is a name.
    const Graphique deux = InitGraphique(db, MontantFactures, QStringLiteral("Anne"), QStringLiteral("Bruno"), {}, maintenant, 1);
    EXPECT_EQ(deux.util1, QStringLiteral("Anne"));
    EXPECT_EQ(deux.util2, QStringLiteral("Bruno"));
    EXPECT_EQ(deux.premiere.valeurs[12], 150);
    // seconde is optional, and the test must stop here if it is missing, because the next lines
    // read through it.
    ASSERT_TRUE(deux.seconde);
    EXPECT_EQ(deux.seconde->valeurs[11], 30);
    EXPECT_EQ(deux.seconde->valeurs[12], 0);
    // Anne's 150 and Bruno's 30.
    EXPECT_EQ(deux.total1an, 180);
    // With two users, the filter kept in the result is the second user's, not both.
    EXPECT_EQ(deux.filtre.valeurs, QVariantList{QStringLiteral("Bruno")});
    const Graphique avecTous = InitGraphique(db, MontantFactures, QStringLiteral("Anne"), QStringLiteral("Tous"), {}, maintenant, 1);
    // The 1 is the row of the user named "Tous"; read as everybody, the second series would show
    // 31 for May.
    EXPECT_EQ(avecTous.seconde->valeurs[11], 1);

    const QStringList entrees{QStringLiteral("Tous"), QStringLiteral("Anne"), QStringLiteral("Bruno")};
    // The flags go with the entries by index. The result is the first ticked entry other than the
    // first user, which can be "Tous" itself; when only the first user is ticked there is none.
    EXPECT_EQ(secondUtilisateur(entrees, {false, true, true}, QStringLiteral("Anne")), QStringLiteral("Bruno"));
    EXPECT_EQ(secondUtilisateur(entrees, {true, true, false}, QStringLiteral("Anne")), QStringLiteral("Tous"));
    EXPECT_EQ(secondUtilisateur(entrees, {false, true, false}, QStringLiteral("Anne")), std::nullopt);

    // Each product appears once, whichever of the two lines it was on, and the document without a
    // product adds no empty entry.
    EXPECT_EQ(listeProduits(db, maintenant), (QStringList{QStringLiteral("Audit"), QStringLiteral("Conseil")}));

    // The drill-down of June for Anne: her two invoices, and a printable query that runs.
    const Detail d = detailMesure(db, MontantFactures, 6, filtreSerie(MontantFactures, QStringLiteral("Anne"), {}), maintenant);
    // An ASSERT, since the rows are indexed just below and a shorter list would be read out of
    // range.
    ASSERT_EQ(d.lignes.size(), 2);
    EXPECT_EQ(d.lignes[0].numSoc, soc);
    EXPECT_EQ(numeroDepuisCle(d.lignes[1].cle), soc);
    EXPECT_EQ(d.lignes[0].sous1, QStringLiteral("Facture"));
    EXPECT_EQ(d.lignes[0].sous2, QStringLiteral("Client"));
    // The query is opened without any bound value, so it must carry its values in its own text.
    // Its two records must match the two rows on screen.
    Recordset rs = db.openRecordset(d.requete);
    ASSERT_TRUE(rs.isOpen()) << d.requete.toStdString() << " " << db.lastError().description.toStdString();
    EXPECT_EQ(rs.RecordCount(), 2);
}

TEST_P(Statistiques, CvMeasureAndDurationFromProspectToClient)
{
    const QDateTime maintenant = quandStats(2027, 6, 20);
    FixedClock horloge(maintenant);
    // Two of the dates fall in June and one in April; Anne has one of each, so both the month and
    // the user filter can be told apart.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, DateIntegration, Utilisateur) values ('A', ?, 'Anne'), ('B', ?, 'Anne'), ('C', ?, 'Bruno')"),
                           {quandStats(2027, 6, 1), quandStats(2027, 4, 1), quandStats(2027, 6, 2)}));
    EXPECT_EQ(calculerSerie(db, NouveauxCV, {}, maintenant, 1).valeurs[12], 2);
    EXPECT_EQ(calculerSerie(db, NouveauxCV, filtreSerie(NouveauxCV, QStringLiteral("Anne"), {}), maintenant, 1).total1an, 2);

    // 22 May to 1 June is 10 days and 11 May to 1 June is 21 days. The hours are equal so that the
    // durations are whole, and the average is 31 / 2 = 15.5.
    societe(QStringLiteral("Dix jours"), quandStats(2027, 5, 22, 10), quandStats(2027, 6, 1, 10));
    societe(QStringLiteral("Vingt et un jours"), quandStats(2027, 5, 11, 10), quandStats(2027, 6, 1, 10));
    const Serie duree = calculerSerie(db, DureeProspectClient, {}, maintenant, 1);
    // The bar is June's, the month in which both became clients, not the month they were created.
    EXPECT_EQ(duree.valeurs[12], 16);  // 15,5 -> 16
    // The total takes the whole part of the average, 15, while the bar shows it rounded.
    EXPECT_EQ(duree.total1an, 15);

    const Detail d = detailMesure(db, DureeProspectClient, 6, {}, maintenant);
    // The drill-down for June lists both companies, though they were created in May: here too it
    // is the client date that counts.
    EXPECT_EQ(d.lignes.size(), 2);
    EXPECT_TRUE(db.openRecordset(d.requete).isOpen()) << d.requete.toStdString();
}

TEST_P(Statistiques, KeyFigures)
{
    const QDateTime maintenant = quandStats(2027, 6, 20);
    FixedClock horloge(maintenant);
    // The twelve months start on 1 July 2026 and the financial year on 1 January 2027, so rows
    // dated between the two separate the two sets of figures.
    const QDate debut12 = debut12Mois(maintenant.date()), debutEx(2027, 1, 1);
    std::array<QString, 10> cles;
    // Filled with "0" by the caller, because a sum over no rows leaves its entry as it was.
    cles.fill(QStringLiteral("0"));
    InitChiffresCles(db, debut12, debutEx, cles);
    // Nothing since the start: the sums keep "0".
    EXPECT_EQ(cles[0], QStringLiteral("0"));
    EXPECT_EQ(cles[3], QStringLiteral("0"));

    // Created in December 2026, this company counts in the twelve months but not in the year; the
    // next one, of February 2027, counts in both. Hence 2 in entry 1 and 1 in entry 6.
    const qint64 soc = societe(QStringLiteral("Client"), quandStats(2026, 12, 1));
    societe(QStringLiteral("Prospect"), quandStats(2027, 2, 1));
    document(soc, quandStats(2026, 9, 1), QStringLiteral("Facture"), "12.50", {}, QStringLiteral("Réglée"), "12.50");
    document(soc, quandStats(2027, 3, 1), QStringLiteral("Facture"), "300", {}, QStringLiteral("En cours"), "100");   // owed in part
    document(soc, quandStats(2027, 3, 2), QStringLiteral("Facture"), "1000", {}, QStringLiteral("Annulée"), "0");     // cancelled
    document(soc, quandStats(2027, 3, 3), QStringLiteral("Facturation"), "77", {}, QStringLiteral("En cours"), "0");  // not "Facture"
    document(soc, quandStats(2027, 3, 4), QStringLiteral("Facture"), "1.00", {}, QStringLiteral("En cours"));          // nothing paid recorded
    // Entries 0 to 4 cover the twelve months and 5 to 9 the same figures for the financial year.
    InitChiffresCles(db, debut12, debutEx, cles);
    // 12.50 + 300 + 1000 + 1. The cancelled invoice is included and the 77 of type "Facturation"
    // is not.
    EXPECT_EQ(cles[0], QStringLiteral("1314"));  // 1313,50 -> 1314
    // Without the 12.50 of September 2026, which is before the year: 300 + 1000 + 1.
    EXPECT_EQ(cles[5], QStringLiteral("1301"));
    EXPECT_EQ(cles[1], QStringLiteral("2"));
    EXPECT_EQ(cles[6], QStringLiteral("1"));
    // The partly paid invoice counts for its full 300, not for the 200 still due. The invoice of
    // 1.00 with no payment recorded is left out, or this would be 301.
    EXPECT_EQ(cles[3], QStringLiteral("300"));
    EXPECT_EQ(cles[8], QStringLiteral("300"));
    EXPECT_EQ(cles[4], QStringLiteral("0"));

    EXPECT_EQ(listeChiffreCle(1)->titre, QStringLiteral("Chiffre d affaire 365 jours glissants"));
    EXPECT_EQ(listeChiffreCle(8)->titre, QStringLiteral("Créances clients"));
    // The result is optional: some figures have no list behind them, and a caller must test it
    // before reading titre or requete.
    EXPECT_FALSE(listeChiffreCle(5));
    EXPECT_FALSE(listeChiffreCle(2));
    // These queries must run as they are, with no bound values.
    for (int i : {0, 3})
        EXPECT_TRUE(db.openRecordset(listeChiffreCle(i)->requete).isOpen()) << i;
    EXPECT_TRUE(db.openRecordset(requeteElementsFinanciers()).isOpen());
}

TEST_P(Statistiques, TopProductsAndTopClients)
{
    const QDateTime maintenant = quandStats(2027, 6, 20);
    FixedClock horloge(maintenant);
    // Line 1 of one invoice and line 2 of another add up; the same total on two lines of one
    // label counts twice; line 4 is not read; letter case makes another row; blanks are dropped.
    lignes(QStringLiteral("Facture"), {{1, QStringLiteral("Conseil"), "12.50", "1"}, {2, QStringLiteral("Audit"), "100", "1.5"}});
    lignes(QStringLiteral("Facture"), {{2, QStringLiteral("Conseil"), "3.25", "1"}, {3, QStringLiteral("conseil"), "1", "1"}});
    lignes(QStringLiteral("Facture"), {{1, QStringLiteral("Audit"), "150", "1"}, {4, QStringLiteral("Formation"), "999", "1"}});
    // Two cases in one document: a label made only of blanks, which gives no row, and a product of
    // 0.05 × 0.5 to test rounding. A pro forma counts here, whereas it is left out of the invoice
    // amounts.
    lignes(QStringLiteral("Facture pro format"), {{1, QStringLiteral("  "), "5", "1"}, {3, QStringLiteral("Frais"), "0.05", "0.5"}});
    lignes(QStringLiteral("Devis"), {{1, QStringLiteral("Devis seul"), "10", "1"}});
    const QList<LigneTop> produits = topProduits(db);
    ASSERT_EQ(produits.size(), 4);
    EXPECT_EQ(produits[0].texte, QStringLiteral("Audit"));
    // 100 × 1.5 = 150.00, plus 150.00 from the other invoice: 300.00, in cents. Equal amounts must
    // both be added, not merged as duplicates.
    EXPECT_EQ(produits[0].montant.enCentimes(), 30000);
    EXPECT_EQ(produits[1].texte, QStringLiteral("Conseil"));
    // 12.50 + 3.25; the second argument chooses the decimal separator of the text.
    EXPECT_EQ(texteMontant(produits[1].montant, u','), QStringLiteral("15,75"));
    EXPECT_EQ(produits[2].texte, QStringLiteral("conseil"));
    EXPECT_EQ(produits[3].texte, QStringLiteral("Frais"));
    EXPECT_EQ(produits[3].montant.enCentimes(), 2);  // 0,025 -> 0,02
    // A product row has no company behind it, so its key holds the number 0.
    EXPECT_EQ(produits[0].cle, QStringLiteral("n0"));

    const qint64 a = societe(QStringLiteral("Alpha"), quandStats(2025, 1, 1));
    const qint64 b = societe(QStringLiteral("Beta"), quandStats(2025, 1, 1));
    document(a, quandStats(2027, 1, 1), QStringLiteral("Facture"), "100.10");
    document(b, quandStats(2027, 2, 1), QStringLiteral("Facture"), "50");
    document(b, quandStats(2027, 3, 1), QStringLiteral("Facture pro format"), "60.05");
    // The 5000 here and on the quote below would put Alpha first if either were counted.
    document(a, quandStats(2026, 6, 1), QStringLiteral("Facture"), "5000");  // older than 365 days
    document(a, quandStats(2027, 3, 1), QStringLiteral("Devis"), "5000");
    const QList<LigneTop> clients = topClients(db, maintenant);
    ASSERT_EQ(clients.size(), 2);
    // 50 + 60.05 = 110.05 for Beta against 100.10 for Alpha. Created second and ahead only thanks
    // to the pro forma, Beta shows that the order follows the amounts.
    EXPECT_EQ(clients[0].texte, QStringLiteral("Beta"));
    EXPECT_EQ(clients[0].cle, QStringLiteral("n") + QString::number(b));
    EXPECT_EQ(texteMontant(clients[0].montant, u'.'), QStringLiteral("110.05"));
    EXPECT_EQ(clients[1].numSoc, a);
}

TEST_P(Statistiques, ActivityOfOneUserByActionType)
{
    const QDateTime maintenant = quandStats(2027, 6, 20);
    FixedClock horloge(maintenant);
    const qint64 soc = societe(QStringLiteral("Client"), quandStats(2025, 1, 1));
    // A failed ASSERT in this lambda leaves the lambda only, so the test goes on and the counts
    // below fail as well.
    auto evt = [&](const QDateTime& quand, const QString& user, const QString& detail) {
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, Utilisateur, Detail) values (?, ?, ?, ?)"),
                               {soc, quand, user, detail}));
    };
    // The action type is the text in brackets inside the event's detail; the functions below are
    // given that text alone.
    const QString tel = QStringLiteral("Appel (Contact téléphonique)");
    const QString mail = QStringLiteral("Envoi (Contact E-mail)");
    for (int i = 0; i < 5; ++i)
        evt(quandStats(2027, 3, 2 + i), QStringLiteral("Anne"), tel);
    evt(quandStats(2027, 3, 10), QStringLiteral("Anne"), mail);
    evt(quandStats(2027, 3, 11), QStringLiteral("Bruno"), tel);
    evt(quandStats(2027, 6, 28), QStringLiteral("Anne"), tel);   // later this month: counted
    evt(quandStats(2027, 7, 2), QStringLiteral("Anne"), tel);    // next month: not
    evt(quandStats(2026, 6, 25), QStringLiteral("Anne"), tel);   // twelve months back: position 0
    // The index is the rank of the month seen from June 2027, so March is 9 and June is 12.
    // Thirteen entries are needed, because June 2026 still falls at 0.
    const auto c = compterActivite(db, QStringLiteral("Anne"), {QStringLiteral("Contact téléphonique")}, maintenant);
    EXPECT_EQ(c[9], 5);
    EXPECT_EQ(c[12], 1);
    EXPECT_EQ(c[0], 1);
    // 5 + 1 + 1. The e-mail, Bruno's call and the call of July must not turn up at any index.
    EXPECT_EQ(std::accumulate(c.begin(), c.end(), 0), 7);
    // An empty list of types counts nothing; it does not mean every type.
    EXPECT_EQ(compterActivite(db, QStringLiteral("Anne"), {}, maintenant)[9], 0);
    const auto deux = compterActivite(db, QStringLiteral("Anne"),
                                      {QStringLiteral("Contact téléphonique"), QStringLiteral("Contact E-mail")}, maintenant);
    // Several types add up: five calls and one e-mail.
    EXPECT_EQ(deux[9], 6);

    // The month and year are given directly, so this list does not depend on the current date.
    const Detail d = detailActivite(db, QStringLiteral("Anne"), {QStringLiteral("Contact E-mail")}, 3, 2027);
    ASSERT_EQ(d.lignes.size(), 1);
    EXPECT_EQ(d.lignes[0].sous1, mail);
    // The company number is the part between the two "n"; what follows the second one is not read
    // as part of it.
    EXPECT_EQ(d.lignes[0].cle, QStringLiteral("n%1n1").arg(soc));
    Recordset rs = db.openRecordset(d.requete);
    ASSERT_TRUE(rs.isOpen()) << d.requete.toStdString();
    // Five calls and one e-mail by Anne, although the list on screen holds the e-mail only.
    // Bruno's event of the same month stays out.
    EXPECT_EQ(rs.RecordCount(), 6);  // print and export: every event of the month
}

TEST_P(Statistiques, MapDotsAndDepartementLists)
{
    const QStringList dept = listeDept();
    // Checked first, since the dots and the cell descriptions all depend on this list.
    ASSERT_EQ(dept.size(), 104);
    const QDateTime c = quandStats(2025, 1, 1);
    societe(QStringLiteral("A"), c, {}, {}, QStringLiteral("75001"), QStringLiteral("Prospect"), QStringLiteral("Paris"));
    societe(QStringLiteral("B"), c, {}, {}, QStringLiteral("75001"), QStringLiteral("Prospect"), QStringLiteral("Paris"));
    societe(QStringLiteral("C"), c, {}, {}, QStringLiteral("75001"), QStringLiteral("CLIENT"), QStringLiteral("Paris"));
    societe(QStringLiteral("D"), c, {}, {}, QStringLiteral("92100"), QStringLiteral("Prospect"), QStringLiteral("Boulogne"));
    societe(QStringLiteral("E"), c, {}, {}, QStringLiteral("94200"), QStringLiteral("Prospect"), QStringLiteral("Ivry"));
    // The code is the first two characters as stored: "1000" gives 10, and no leading zero is
    // added to make it 01.
    societe(QStringLiteral("F"), c, {}, {}, QStringLiteral("1000"), QStringLiteral("Clients fidèles"), QStringLiteral("Troyes"));
    // A code absent from the list gives no dot, and neither does the empty postcode of the next
    // company.
    societe(QStringLiteral("G"), c, {}, {}, QStringLiteral("ZZ100"), QStringLiteral("Prospect"), QStringLiteral("Nulle part"));
    societe(QStringLiteral("H"), c, {}, {}, QStringLiteral(""), QStringLiteral("Prospect"), QStringLiteral("Sans"));
    const QList<PointCarte> points = InitCarte(db, dept);
    // A and B, with the same postcode and status, make one dot. C is a client, so it makes a
    // second dot for 75, sorted before the other.
    ASSERT_EQ(points.size(), 5);  // 10, 75 twice, 92, 94
    EXPECT_EQ(points[0].code, QStringLiteral("10"));
    EXPECT_FALSE(points[0].client);  // "Clients" is not "CLIENT"
    EXPECT_EQ(points[1].code, QStringLiteral("75"));
    EXPECT_TRUE(points[1].client);
    EXPECT_FALSE(points[2].client);
    // The same data gives the same map.
    const QList<PointCarte> encore = InitCarte(db, dept);
    // The positions are compared as well as the codes, so that a redraw does not move the dots.
    EXPECT_EQ(encore[3].gauche, points[3].gauche);
    EXPECT_EQ(encore[3].haut, points[3].haut);

    // Cells under the pointer (image twips): column (x - 600) / 170, row (y - 1600) / 170.
    EXPECT_EQ(cleCase(600 + 9 * 170 + 10, 1600 + 7 * 170 + 10), QStringLiteral("9;7"));
    // Ten twips before the origin must give -1. A division that cuts toward zero would give 0 and
    // mistake the margin for the first cell.
    EXPECT_EQ(cleCase(590, 1590), QStringLiteral("-1;-1"));
    struct CasCase {
        const char* cle;
        const char* titre;
        const char* nom;
    };
    // A cell can stand for one département, a group or a foreign code. For a cell with nothing in
    // it, the title is empty and the name is the one passed in, here "avant".
    const CasCase cases[] = {
        {"9;7", "Département :94", "Val-de-Marne (94)"},
        {"9;6", "Ile de France", "Ile de France"},
        {"13;6", "Département :LU", "Luxembourg"},
        {"12;10", "Département :01", "Ain (01)"},
        {"0;0", "", "avant"},
    };
    for (const CasCase& k : cases) {
        const DescriptionCase d = decrireCase(QString::fromUtf8(k.cle), dept, QStringLiteral("avant"));
        EXPECT_EQ(d.titre, QString::fromUtf8(k.titre)) << k.cle;
        EXPECT_EQ(d.nom, QString::fromUtf8(k.nom)) << k.cle;
    }
    // The cell of 38, 43 and 48: the title from the last row, the name from the last named one.
    QString cle38;
    // Dropping the first three characters, "38;", leaves the column and row in the same "x;y" form
    // that cleCase gives.
    for (const QString& l : dept)
        if (l.startsWith(QLatin1String("38;")))
            cle38 = l.mid(3);
    const DescriptionCase isere = decrireCase(cle38, dept, {});
    EXPECT_EQ(isere.titre, QStringLiteral("Département :48"));
    EXPECT_EQ(isere.nom, QStringLiteral("Isère (38)"));

    const Detail idf = detailDepartement(db, QStringLiteral("Ile de France"));
    // The argument is a title as decrireCase returns it, here the group's. 94 stays out because it
    // has a cell of its own, and Boulogne comes before Paris.
    ASSERT_EQ(idf.lignes.size(), 4);  // 75 three times and 92, not 94; by town
    EXPECT_EQ(idf.lignes[0].texte, QStringLiteral("Boulogne"));
    const Detail paris = detailDepartement(db, QStringLiteral("Département :94"));
    ASSERT_EQ(paris.lignes.size(), 1);
    EXPECT_EQ(paris.lignes[0].sous1, QStringLiteral("E"));
    // The key and the field must name the same company, since either can be used to open it.
    EXPECT_EQ(numeroDepuisCle(paris.lignes[0].cle), paris.lignes[0].numSoc);
    EXPECT_TRUE(db.openRecordset(paris.requete).isOpen()) << paris.requete.toStdString();
    EXPECT_TRUE(db.openRecordset(idf.requete).isOpen());
}

TEST_P(Statistiques, AtMost299DotsAndIndexes)
{
    // One transaction for the 400 inserts, to avoid a commit for each.
    ASSERT_TRUE(db.beginTransaction());
    // The postcodes go from 10000 to 49900 by steps of 100, ten different ones for each code from
    // 10 to 49, which gives the map more than its limit.
    for (int i = 0; i < 400; ++i)
        societe(QStringLiteral("S%1").arg(i), quandStats(2025, 1, 1), {}, {}, QStringLiteral("%1").arg(10000 + i * 100), QStringLiteral("P"));
    ASSERT_TRUE(db.commit());
    const QList<PointCarte> points = InitCarte(db, listeDept());
    // The surplus is dropped from the end, after sorting by code, and not by spreading the dots
    // over the map.
    EXPECT_EQ(points.size(), 299);
    EXPECT_EQ(points.last().code, QStringLiteral("42"));  // the highest postcodes have none
    assurerIndexStatistiques(db);
    assurerIndexStatistiques(db);  // a second time changes nothing and fails on nothing
    EXPECT_FALSE(db.lastError().isError());
    // Each engine keeps its indexes in its own catalogue, so the query has two forms. On MySQL,
    // DATABASE() limits it to the current schema, and the catalogue has one row per indexed
    // column, so 1 means a single index on a single column.
    const QVariant n = db.isMySql()
        ? db.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.statistics WHERE table_schema = DATABASE() "
                                   "AND index_name = 'IdxFinanceDateCreation'"),
                    {}, StatementForm::Native)
        : db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'IdxFinanceDateCreation'"),
                    {}, StatementForm::Native);
    EXPECT_EQ(n.toInt(), 1);
}

// Without this line the TEST_P bodies above would be compiled but not run; the plain TEST at the
// top does not depend on it.
ORV_BOTH_ENGINES(Statistiques);
