// Labels, match rules and the slot text of the process definitions.
#include "QtPrint.h"

#include <gtest/gtest.h>

#include "processes/Definitions.h"
#include "processes/Subordonne.h"

using namespace orv::processus;


// Labels are written into the events and the editor rows and are turned back into kinds by
// comparing text. Changing one letter would orphan the rows already stored, so some are pinned
// here word for word.
TEST(Labels, AreStoredDataReadBackByKind)
{
    ASSERT_EQ(libellesDeclencheurs().size(), 9);
    ASSERT_EQ(libellesTaches().size(), 9);
    EXPECT_EQ(libelleDeclencheur(0), QStringLiteral("Réception d'un E-mail dont le sujet contient ..."));
    EXPECT_EQ(libelleDeclencheur(4), QStringLiteral("Date anniversaire client dans ... jours"));
    EXPECT_EQ(libelleDeclencheur(8), QStringLiteral("Passage d'un candidat dans la Catégorie AO ..."));
    EXPECT_EQ(libelleTache(4), QStringLiteral("Envoi auto. d'un E-mail sur le modèle >"));
    EXPECT_EQ(libelleTache(8), QStringLiteral("Création rappel à l'utilisateur lien AO-CV sur la société"));
    // Label and index must be inverse to each other for each kind, which also rules out two kinds
    // sharing a label.
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(IndexDeclencheur(libelleDeclencheur(k)), k);
        EXPECT_EQ(IndexTache(libelleTache(k)), k);
    }
    // Outside 0 to 8 a kind has no label; a text that is no label has no kind.
    EXPECT_EQ(libelleDeclencheur(9), QString());
    EXPECT_EQ(libelleTache(-1), QString());
    EXPECT_EQ(IndexTache(QString()), -1);
    EXPECT_EQ(IndexTache(QStringLiteral("création d'une tâche de rappel")), -1);  // exact comparison
}

TEST(Match, RulesOfEachTriggerKind)
{
    struct Case {
        int kind;
        QString param;
        ValeursCorrespondance v;
        bool match;
    };
    // Each helper fills one field and leaves the others empty, so a kind that read the wrong field
    // would fail its case.
    auto valeur = [](const QString& s) { ValeursCorrespondance v; v.valeurDeclencheur = s; return v; };
    auto texte = [](const QString& s) { ValeursCorrespondance v; v.texte = s; return v; };
    auto categorie = [](const QString& s) { ValeursCorrespondance v; v.categorie = s; return v; };
    auto statut = [](const QString& s) { ValeursCorrespondance v; v.statutCV = s; return v; };
    auto groupe = [](const QString& s) { ValeursCorrespondance v; v.categorieAO = s; return v; };
    // Kind 0 looks for the term inside the subject, ignoring case and accents. Kinds 1 and 5 want
    // the whole text equal under the same folding, where an apostrophe also equals a blank. Kinds
    // 2 and 4 ignore the value. Kinds 3, 7 and 8 compare exactly. Kind 6 looks for the term after
    // upper-casing only: "éte" becomes "ÉTE", which "ÉTÉ" does not contain. Kind 9 does not exist
    // and matches nothing.
    const QList<Case> cases = {
        {0, QStringLiteral("relance"), valeur(QStringLiteral("Re: RELANCE facture")), true},
        {0, QStringLiteral("Réponse"), valeur(QStringLiteral("REPONSE à votre offre")), true},
        {0, QStringLiteral("relance"), valeur(QStringLiteral("Offre")), false},
        {0, QString(), valeur(QStringLiteral("Bonjour")), true},      // empty term: any subject
        {0, QString(), valeur(QString()), false},                     // ... that is not empty
        {1, QStringLiteral("Modèle d'accueil"), valeur(QStringLiteral("MODELE D ACCUEIL")), true},
        {1, QStringLiteral("Accueil"), valeur(QStringLiteral("Modèle d'accueil")), false},  // equality, not containment
        {5, QStringLiteral("facture"), valeur(QStringLiteral("Facture")), true},
        {5, QStringLiteral("Facture"), valeur(QStringLiteral("Facture pro format")), false},
        {2, QStringLiteral("n'importe"), valeur(QString()), true},
        {4, QStringLiteral("30"), valeur(QString()), true},
        {3, QStringLiteral("Client actif"), categorie(QStringLiteral("Client actif")), true},
        {3, QStringLiteral("Client actif"), categorie(QStringLiteral("CLIENT ACTIF")), false},  // case counts
        {3, QStringLiteral("Client actif"), categorie(QStringLiteral("Client actif ")), false},
        {6, QStringLiteral("rdv"), texte(QStringLiteral("Prendre RDV mardi")), true},
        {6, QStringLiteral("éte"), texte(QStringLiteral("ÉTÉ")), false},  // upper case only, no folding
        {6, QString(), texte(QString()), false},
        {7, QStringLiteral("Placé"), statut(QStringLiteral("Placé")), true},
        {7, QStringLiteral("Placé"), statut(QStringLiteral("Place")), false},
        {8, QStringLiteral("Pressentis"), groupe(QStringLiteral("Pressentis")), true},
        {8, QStringLiteral("Pressentis"), groupe(QStringLiteral("pressentis")), false},
        {9, QString(), valeur(QStringLiteral("x")), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(correspond(c.kind, c.param, c.v), c.match)
            << "kind " << c.kind << " param " << c.param.toStdString();
}

TEST(Slots, LeadingNumbers)
{
    // Blanks are skipped even between digits, so "1 2" reads as 12. Reading stops at the first
    // character that cannot continue the number: "7-1" gives 7, "2.5x" gives 2.5. Without any
    // digit, as in "abc" or a lone sign, the result is 0.
    const QList<std::pair<QString, double>> cases = {
        {QStringLiteral("12"), 12},       {QStringLiteral(" 12 jours"), 12}, {QStringLiteral("1 2"), 12},
        {QStringLiteral("-3"), -3},       {QStringLiteral("2.5x"), 2.5},     {QStringLiteral("abc"), 0},
        {QString(), 0},                   {QStringLiteral("+4"), 4},         {QStringLiteral("7-1"), 7},
        {QStringLiteral("-"), 0},
    };
    for (const auto& [texte, attendu] : cases)
        EXPECT_DOUBLE_EQ(lireNombre(texte), attendu) << texte.toStdString();
    // Whole numbers are rounded, not cut: 2.6 gives 3.
    EXPECT_EQ(lireEntier(QStringLiteral("2.6")), 3);
}

TEST(Slots, ReadingPiecesFieldsAndTheLastPiece)
{
    // Four pieces are closed by "|" and become tasks; "rien" is not closed and is dropped. The
    // kind "4.4" of the third piece reads as 4.
    const QList<Tache> t = lireSubordonne(QStringLiteral("0;1;;|3 jours;2;Jean Dupont;appeler|5;4.4;Relance|;-1;;|rien"));
    ASSERT_EQ(t.size(), 4);  // the piece after the last "|" carries nothing
    EXPECT_EQ(t[0].jours(), 0);
    EXPECT_EQ(t[0].type, 1);
    // aQ tells whether the fourth field is there at all: true here although it is empty, false for
    // the piece of three fields below.
    EXPECT_TRUE(t[0].aQ);
    EXPECT_EQ(t[1].jour, QStringLiteral("3 jours"));
    EXPECT_EQ(t[1].jours(), 3);
    EXPECT_EQ(t[1].p, QStringLiteral("Jean Dupont"));
    EXPECT_EQ(t[1].q, QStringLiteral("appeler"));
    // Three fields: a row written before the second parameter existed.
    EXPECT_EQ(t[2].type, 4);
    EXPECT_FALSE(t[2].aQ);
    EXPECT_EQ(t[2].q, QString());
    EXPECT_EQ(t[2].p, QStringLiteral("Relance"));
    EXPECT_EQ(t[3].type, -1);  // the kind as written, none of the tasks'
    EXPECT_EQ(t[3].jours(), 0);
    // The same rule with a single piece: without its closing "|" the text holds no task.
    EXPECT_TRUE(lireSubordonne(QStringLiteral("0;1;;")).isEmpty());

    // The largest offset counts wherever it stands, here in the middle slot.
    EXPECT_EQ(jourMaximum(QStringLiteral("0;1;;|7;2;a;|3;3;;|")), 7);
    // An empty slot counts as day 0, so the maximum of an unused text is 0.
    EXPECT_EQ(jourMaximum(QStringLiteral(";-1;;|")), 0);
    // Offsets keep their sign: -2 + 1 = -1.
    EXPECT_DOUBLE_EQ(sommeQuatrePremiers(QStringLiteral("-2;2;;|1;2;;|")), -1);
}

TEST(Slots, WritingElevenSlotsFromTheEditorRows)
{
    // The text of an unused slot: no offset, kind -1, no parameters. One filled row is followed by
    // ten of these.
    QString vide;
    for (int i = 0; i < 10; ++i)
        vide += QStringLiteral(";-1;;|");
    EXPECT_EQ(ecrireSubordonne({{QStringLiteral("0"), libelleTache(1), QString(), QString()}}),
              QStringLiteral("0;1;;|") + vide);
    // A separator typed in a row would cut every later slot: it is stored as a neighbour.
    const QString s = ecrireSubordonne({{QStringLiteral("2"), libelleTache(3), QStringLiteral("Appeler; puis écrire"),
                                         QStringLiteral("a|b")},
                                        {QStringLiteral("4"), libelleTache(2), QStringLiteral("Paul"), QString()}});
    EXPECT_TRUE(s.startsWith(QStringLiteral("2;3;Appeler, puis écrire;a/b|4;2;Paul;|")));
    const QList<Tache> relu = lireSubordonne(s);
    ASSERT_EQ(relu.size(), 11);
    EXPECT_EQ(relu[1].p, QStringLiteral("Paul"));

    // The way back to the editor: kind numbers become labels again, while the replaced separators
    // stay replaced.
    const QList<LigneTache> lignes = lignesDepuisSubordonne(s);
    ASSERT_EQ(lignes.size(), 11);
    EXPECT_EQ(lignes[0].tache, libelleTache(3));
    EXPECT_EQ(lignes[0].q, QStringLiteral("a/b"));
    // An unused slot, stored with kind -1, gives a completely empty row and not a row with an
    // unknown label.
    EXPECT_EQ(lignes[2], LigneTache{});
}

TEST(Slots, StoredTextsTheEditorNeverWrites)
{
    // Fewer slots: the other rows are empty. A kind outside 0 to 8 shows no label; a slot
    // of one field shows its offset only.
    const QList<LigneTache> l = lignesDepuisSubordonne(QStringLiteral("1;12;x;y|2|"));
    ASSERT_EQ(l.size(), 11);
    EXPECT_EQ(l[0].jour, QStringLiteral("1"));
    EXPECT_EQ(l[0].tache, QString());
    EXPECT_EQ(l[0].p, QStringLiteral("x"));
    EXPECT_EQ(l[1], (LigneTache{QStringLiteral("2"), QString(), QString(), QString()}));
    EXPECT_EQ(l[10], LigneTache{});
    // Even an empty text gives eleven rows, so callers can rely on the count.
    EXPECT_EQ(lignesDepuisSubordonne(QString()).size(), 11);
}
