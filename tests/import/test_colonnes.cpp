// The column map: key columns, the analysis and neighbour rules, the mapping list, choices.
#include "import/Colonnes.h"

#include <gtest/gtest.h>

#include "QtPrint.h"

using namespace orv::import;

namespace {

// Puts one target in each column, in order. nbCols holds the last column's index, not the count:
// three targets give 2, which is why loops over the map run to nbCols inclusive.
DefinitionImport definitionColonnes(const QStringList& cibles)
{
    DefinitionImport d;
    d.nbCols = int(cibles.size()) - 1;
    for (int i = 0; i < cibles.size(); ++i)
        d.correspondances[size_t(i)] = cibles[i];
    return d;
}

// The analysis's steps for a text file over an already recognised map.
DefinitionImport analyseColonnes(const QStringList& cibles)
{
    // The order matters: the keys are reset first, each column then gets its own rules, the
    // neighbour rules need the whole map, and the company fallback comes last because it depends
    // on which keys are still unset.
    DefinitionImport d = definitionColonnes(cibles);
    d.reinitialiserColonnesCles();
    for (int c = 0; c <= d.nbCols; ++c)
        appliquerReglesAnalyse(d, c, QStringLiteral("Titre %1").arg(c));
    appliquerReglesVoisines(d);
    appliquerRegleCleSociete(d);
    return d;
}

QStringList cartesColonnes(const DefinitionImport& d)
{
    QStringList l;
    for (int c = 0; c <= d.nbCols; ++c)
        l << d.correspondances[size_t(c)];
    return l;
}

}

TEST(ImportColonnes, AnalysisRulesAndNeighbours)
{
    struct Cas {
        const char* quoi;
        QStringList cibles;
        QStringList attendu;
        // Expected key columns as 0-based indexes, -1 when there is none.
        int colRaisonSociale, colNom, colNomContact, colVille, colTelephone, colEmail;
    };
    // A target in the map and its key column can disagree, and the cases pin this down. VILLE
    // given by the neighbour rule after CP leaves colVille at -1, while VILLE recognised from the
    // start sets it to 1. With neither company nor e-mail, the company key falls back on the
    // contact's name: NOM in column 0 gives 0 for colRaisonSociale, colNom and colNomContact
    // alike. When a free neighbour of PRENOM becomes NOM, colNom moves to it even if an earlier
    // column is already NOM.
    const Cas cas[] = {
        {"untitled column before an address is the company", {"", "ADRESSE1", "CP", ""},
         {"RaisonSociale", "ADRESSE1", "CP", "VILLE"}, 0, -1, -1, -1, -1, -1},
        {"untitled column after PRENOM is NOM", {"EMAIL", "PRENOM", ""},
         {"EMAIL", "PRENOM", "NOM"}, -1, 2, 2, -1, -1, 0},
        {"untitled column before PRENOM is NOM", {"", "PRENOM", "EMAIL"},
         {"NOM", "PRENOM", "EMAIL"}, -1, 0, 0, -1, -1, 2},
        {"NOM elsewhere: rule 6 still names the free neighbour", {"NOM", "FONCTION", "PRENOM", ""},
         {"NOM", "FONCTION", "PRENOM", "NOM"}, 3, 3, 3, -1, -1, -1},
        {"NOM elsewhere, free neighbours of PRENOM stay free", {"NOM", "", "PRENOM", ""},
         {"NOM", "", "PRENOM", ""}, 0, 0, 0, -1, -1, -1},
        {"NOM elsewhere, PRENOM between a free column and another target", {"NOM", "", "PRENOM", "EMAIL"},
         {"NOM", "NOM", "PRENOM", "EMAIL"}, -1, 1, 1, -1, -1, 3},
        {"CP then a free column: VILLE, ColVille unchanged", {"RAISONSOCIALE", "CP", ""},
         {"RAISONSOCIALE", "CP", "VILLE"}, 0, -1, -1, -1, -1, -1},
        {"two phones: the second is the fax", {"RAISONSOCIALE", "TELEPHONE", "TELEPHONE"},
         {"RAISONSOCIALE", "TELEPHONE", "FAX"}, 0, -1, -1, -1, 2, -1},
        {"two company names: the second emptied", {"RaisonSociale", "RAISONSOCIALE", "EMAIL", "EMAIL"},
         {"RaisonSociale", "", "EMAIL", "EMAIL"}, 0, -1, -1, -1, -1, 2},
        {"no company, no e-mail: NOM is the company key", {"NOM", "VILLE"},
         {"NOM", "VILLE"}, 0, 0, 0, 1, -1, -1},
        {"no company, no e-mail: NOMCONTACT is the key", {"NOMCONTACT", "CP"},
         {"NOMCONTACT", "CP"}, 0, 0, 0, -1, -1, -1},
    };
    for (const Cas& c : cas) {
        const DefinitionImport d = analyseColonnes(c.cibles);
        // The comparison covers as many leading columns as the case lists.
        EXPECT_EQ(cartesColonnes(d).mid(0, int(c.attendu.size())), c.attendu) << c.quoi;
        EXPECT_EQ(d.colRaisonSociale, c.colRaisonSociale) << c.quoi;
        EXPECT_EQ(d.colNom, c.colNom) << c.quoi;
        EXPECT_EQ(d.colNomContact, c.colNomContact) << c.quoi;
        EXPECT_EQ(d.colVille, c.colVille) << c.quoi;
        EXPECT_EQ(d.colTelephone, c.colTelephone) << c.quoi;
        EXPECT_EQ(d.colEmail, c.colEmail) << c.quoi;
    }
}

// After the analysis the phone key is still 4, although that column has just become FAX. Choosing
// for column 0 the target it already has is enough to move the phone key to 3 and the e-mail key
// from 1 to 2.
TEST(ImportColonnes, TwoEmailColumnsKeyOnTheFirstUntilAChoice)
{
    DefinitionImport d = analyseColonnes({"RAISONSOCIALE", "EMAIL", "EMAIL", "TELEPHONE", "TELEPHONE"});
    EXPECT_EQ(d.colEmail, 1);
    EXPECT_EQ(d.correspondances[4], QStringLiteral("FAX"));
    EXPECT_EQ(d.colTelephone, 4);
    // Any choice recomputes every key from the map alone: the last EMAIL column wins, the
    // phone key follows the map (the second phone is now FAX).
    choisirChamp(d, 0, QStringLiteral("RAISONSOCIALE"));
    EXPECT_EQ(d.colEmail, 2);
    EXPECT_EQ(d.colTelephone, 3);
    EXPECT_EQ(d.colDetail, -1);
    // The choice is typed in lower case and stored in upper case.
    choisirChamp(d, 4, QStringLiteral("detail"));
    EXPECT_EQ(d.correspondances[4], QStringLiteral("DETAIL"));
    EXPECT_EQ(d.colDetail, 4);
}

// The fallback on NOM belongs to the analysis alone. Choosing VILLE again for column 1 leaves the
// map as it was, but the recomputed company key drops from 0 to -1 since no column holds a company
// name; colNom stays at 0.
TEST(ImportColonnes, KeyFromNomIsForgottenOnAChoice)
{
    DefinitionImport d = analyseColonnes({"NOM", "VILLE"});
    EXPECT_EQ(d.colRaisonSociale, 0);
    choisirChamp(d, 1, QStringLiteral("VILLE"));
    EXPECT_EQ(d.colRaisonSociale, -1);
    EXPECT_EQ(d.colNom, 0);
    EXPECT_EQ(d.colVille, 1);
}

TEST(ImportColonnes, ChoiceOfALabelledItemAndOfTheCategory)
{
    DefinitionImport d = definitionColonnes({"", "", ""});
    d.categorie = QStringLiteral("CLIENTS");
    // An item may carry a label in brackets after its field name; only the name goes into the map,
    // in upper case.
    choisirChamp(d, 1, QStringLiteral("Free1 (Secteur d'activité)"));
    EXPECT_EQ(d.correspondances[1], QStringLiteral("FREE1"));
    // Taking the category from a column clears the fixed one, here CLIENTS, and categorieTrouvee
    // keeps the choice as it was spelled.
    choisirChamp(d, 2, QStringLiteral("Categorie"));
    EXPECT_EQ(d.correspondances[2], QStringLiteral("CATEGORIE"));
    EXPECT_EQ(d.categorieTrouvee, QStringLiteral("Categorie"));
    EXPECT_TRUE(d.categorie.isEmpty());
    EXPECT_EQ(d.colCategorie, 2);
    // An empty choice frees the column and its key with it.
    choisirChamp(d, 2, QString());
    EXPECT_TRUE(d.correspondances[2].isEmpty());
    EXPECT_EQ(d.colCategorie, -1);
    // A line beyond the map changes nothing.
    choisirChamp(d, 7, QStringLiteral("NOM"));
    EXPECT_EQ(d.colNom, -1);
}

// Each line is a title cut or padded to 28 characters, followed by the target. The entities are
// decoded before the cut, so "Société" counts for 7 characters and the first title stops after
// "ses ". A column with neither title nor target gives 28 spaces.
TEST(ImportColonnes, MappingListLines)
{
    DefinitionImport d = definitionColonnes({"RAISONSOCIALE", "CP", ""});
    d.separateur = QStringLiteral(";");
    d.premiereLigne = QStringLiteral("Soci&eacute;t&eacute; du groupe et de ses filiales;Code postal");
    d.enteteCols = QStringLiteral("Oui");
    const QStringList avecTitres = AfficherCorrespondances(d);
    ASSERT_EQ(avecTitres.size(), 3);
    EXPECT_EQ(avecTitres[0], QStringLiteral("Société du groupe et de ses RAISONSOCIALE"));
    EXPECT_EQ(avecTitres[1], QStringLiteral("Code postal                 CP"));
    EXPECT_EQ(avecTitres[2], QString(28, u' '));
    // Without a title row the columns are named by their 0-based index, and mappage holds the
    // lines of the latest call.
    d.enteteCols = QStringLiteral("Non");
    const QStringList sansTitres = AfficherCorrespondances(d);
    EXPECT_EQ(sansTitres[0], QStringLiteral("Colonne 0                   RAISONSOCIALE"));
    EXPECT_EQ(d.mappage, sansTitres);
}

TEST(ImportColonnes, TargetsOfferedWhenTheWindowOpens)
{
    const QStringList l = champsImportInitiaux();
    EXPECT_EQ(l.first(), QString());
    // CA is expected twice, so removing repeated entries from the list would break this.
    EXPECT_EQ(l.count(QStringLiteral("CA")), 2);
    EXPECT_TRUE(l.contains(QStringLiteral("SERVICE")));
    EXPECT_EQ(l.mid(l.size() - 5), (QStringList{"LIGNE DIRECTE", "EMAIL CONTACT", "DATEEVENEMENT", "DETAIL", ""}));
    // The search ignores case: the list holds "EMAIL CONTACT".
    EXPECT_TRUE(ChampPresent(l, QStringLiteral("email contact")));
    EXPECT_FALSE(ChampPresent(l, QStringLiteral("TotalTTC")));
}
