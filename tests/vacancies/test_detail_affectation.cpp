// The placement event's text: its exact form (the marker, the stored labels, the reference
// closed by the line break), the round trip of whole values, apostrophes stored as blanks,
// lines appended by others kept, and the dates of the window.
#include "vacancies/DetailAffectation.h"

#include "QtPrint.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

ChampsAffectation placementExemple()
{
    ChampsAffectation c;
    c.concernant = QStringLiteral("Lise O'Hara");
    c.typeContrat = QStringLiteral("CDD");
    c.fonction = QStringLiteral("Comptable");
    c.raisonSociale = QStringLiteral("Dupont & Fils");
    c.lieu = QStringLiteral("L'Isle-d'Abeau");
    c.montant = QStringLiteral("2 400 € brut mensuel, primes d'objectifs et tickets restaurant");
    c.referenceAO = QStringLiteral("AO-57");
    return c;
}

TEST(DetailAffectation, ComposedTextForm)
{
    ChampsAffectation c = placementExemple();
    const QString texte = ComposerDetailAffectation(c, QDate(2024, 3, 5));
    EXPECT_EQ(texte, QStringLiteral("AFFECTATION du 05/03/2024 au 31/12/2099\r\n"
                                    "Concernant : Lise O Hara\r\n"
                                    "\r\n"
                                    "\r\n"
                                    "Type de contrat : CDD\r\n"
                                    "Nature des travaux : Comptable\r\n"
                                    "Lieu d affectation : Dupont & Fils\r\n"
                                    "Lieu d exécution : L Isle-d Abeau\r\n"
                                    "Référence de la mission : AO-57\r\n"
                                    "\r\n"
                                    "Conditions financières : 2 400 € brut mensuel, primes d objectifs et tickets restaurant\r\n"));
    EXPECT_EQ(c.dateDeb, QStringLiteral("05/03/2024"));
    EXPECT_EQ(c.dateFin, QStringLiteral("31/12/2099"));
    // The template merge finds the placement on vacancy 57 by its reference and line break.
    EXPECT_TRUE(texte.contains(QStringLiteral("AO-57\r\n")));
}

TEST(DetailAffectation, RoundTripKeepsWholeValuesAndOthersLines)
{
    ChampsAffectation c = placementExemple();
    c.dateDeb = QStringLiteral("01/04/2024");
    c.dateFin = QStringLiteral("30/09/2024");
    c.renouvelable = true;
    QString stocke = ComposerDetailAffectation(c, QDate(2024, 3, 5));
    stocke += QStringLiteral("Mission terminée le 30/09/2024 par Anne\r\n");

    ChampsAffectation lu;
    lu.fonction = QStringLiteral("ancien");
    LireDetailAffectation(stocke, lu);
    EXPECT_EQ(lu.dateDeb, QStringLiteral("01/04/2024"));
    EXPECT_EQ(lu.dateFin, QStringLiteral("30/09/2024"));
    EXPECT_EQ(lu.concernant, QStringLiteral("Lise O Hara"));
    EXPECT_EQ(lu.typeContrat, QStringLiteral("CDD"));
    EXPECT_EQ(lu.fonction, QStringLiteral("Comptable"));
    EXPECT_EQ(lu.raisonSociale, QStringLiteral("Dupont & Fils"));
    EXPECT_EQ(lu.lieu, QStringLiteral("L Isle-d Abeau"));
    EXPECT_EQ(lu.montant, QStringLiteral("2 400 € brut mensuel, primes d objectifs et tickets restaurant"));
    EXPECT_EQ(lu.referenceAO, QStringLiteral("AO-57"));
    EXPECT_TRUE(lu.renouvelable);
    EXPECT_EQ(lu.lignesAjoutees, QStringList{QStringLiteral("Mission terminée le 30/09/2024 par Anne")});

    // Saved again unchanged: the same text, the appended line kept.
    EXPECT_EQ(ComposerDetailAffectation(lu, QDate(2024, 3, 5)), stocke);

    lu.renouvelable = false;
    EXPECT_FALSE(ComposerDetailAffectation(lu, QDate(2024, 3, 5)).contains(QStringLiteral("Renouvelable")));
}

TEST(DetailAffectation, MissingLinesAndLastLineWins)
{
    ChampsAffectation c;
    c.lieu = QStringLiteral("Brest");
    LireDetailAffectation(QStringLiteral("AFFECTATION du 01/04/2024 au 31/12/2099\r\n"
                                         "Type de contrat : CDI\r\n"
                                         "Replanifiée du 02/05/2024 au 30/06/2024\r\n"),
                          c);
    EXPECT_EQ(c.typeContrat, QStringLiteral("CDI"));
    EXPECT_EQ(c.lieu, QStringLiteral("Brest"));  // no line: kept
    EXPECT_EQ(c.dateDeb, QStringLiteral("02/05/2024"));
    EXPECT_EQ(c.dateFin, QStringLiteral("30/06/2024"));
    EXPECT_FALSE(c.renouvelable);
    EXPECT_EQ(c.lignesAjoutees.size(), 1);
}

TEST(DetailAffectation, DatesOfTheWindow)
{
    const struct {
        const char* texte;
        bool valide;
    } cas[] = {
        {"05/03/2024", true}, {"31/12/2099", true}, {"5/3/2024", false},
        {"31/02/2024", false}, {"", false}, {"05/03/2024'); drop", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(dateAffectationValide(QString::fromUtf8(c.texte)), c.valide) << c.texte;
}

}  // namespace
