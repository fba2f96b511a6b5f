// The HTML letters of a letter campaign without a window: the fields read out of a recipient
// line, one letter per ticked line merged for its contact or filled from the line, page breaks
// between them, and the page handed to the page printer's preview.
#include "campaigns/LettresCampagne.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/PagePrinter.h"
#include "shared/TreeNodes.h"
#include "platform/TextControl.h"
#include "templates/ModelesManager.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::campagnes;

// Pins how a recipient line is cut up: the name stands before the comma, the address pieces
// between parentheses are split on " - ", and a contact number may follow in square brackets.
TEST(LettresCampagne, FieldsOfARecipientLine)
{
    ChampsLettre c = lireLigneLettre(
        QStringLiteral("Anne Roux, Gérante (1 rue Haute - Bât B - 69001 - Lyon - Acme - Roux)[12]"));
    EXPECT_EQ(c.numContact, 12);
    EXPECT_EQ(c.prenom, u"Anne");
    EXPECT_EQ(c.nom, u"Roux");
    EXPECT_EQ(c.adresse1, u"1 rue Haute");
    EXPECT_EQ(c.adresse2, u"Bât B");
    EXPECT_EQ(c.cp, u"69001");
    EXPECT_EQ(c.ville, u"Lyon");
    EXPECT_EQ(c.raisonSociale, u"Acme");
    // Blank pieces keep their place, so "Paris" is still read as the fourth piece, the town,
    // though both address pieces are empty. With no brackets the contact number is -1, and with
    // four pieces the company name stays empty.
    c = lireLigneLettre(QStringLiteral("Martin, Directeur ( -  - 75001 - Paris)"));
    EXPECT_EQ(c.numContact, -1);
    EXPECT_TRUE(c.prenom.isEmpty()) << "a single word is the surname";
    EXPECT_EQ(c.nom, u"Martin");
    EXPECT_EQ(c.ville, u"Paris");
    EXPECT_TRUE(c.raisonSociale.isEmpty());
}

TEST(LettresCampagne, OneLetterPerTickedLineWithPageBreaks)
{
    Clock::setFixed(QDateTime(QDate(2027, 1, 31), QTime(9, 0)));
    // The word before <HTML> must not reach the page: the expected letters start with two spaces
    // instead.
    const QString corps = QStringLiteral("entete<HTML><p>#prenom# #nom#, #raisonsociale#, #date# [#num#]</p></HTML>");
    // Replaces #num# and nothing else, so the result shows which path a letter took. Line a has
    // [12] and goes through this merge, leaving #prenom# untouched; line c has no number and is
    // filled from its own words, leaving #num# untouched.
    const FusionLettre fusion = [](const QString& t, qint32 contact) {
        return QString(t).replace(QStringLiteral("#num#"), QString::number(contact));
    };
    const QString saut = QStringLiteral("<p style=\"page-break-before: always;\"></p>\r\n");
    MemoryTreeNodes arbre;
    arbre.add(QString(), QStringLiteral("a"), QStringLiteral("Anne Roux, G (1 rue - 2 - 69001 - Lyon - Acme - Roux)[12]"));
    arbre.add(QString(), QStringLiteral("b"), QStringLiteral("Bob Lenoir, A (3 rue -  - 69002 - Lyon - Beta - Lenoir)"));
    arbre.add(QString(), QStringLiteral("c"), QStringLiteral("Cid Blanc, C (4 rue -  - 69003 - Lyon - Gamma - Blanc)"));
    for (const char* k : {"a", "b", "c"})
        arbre.setChecked(QString::fromLatin1(k), true);

    const QString l1 = QStringLiteral("  <HTML><p>#prenom# #nom#, #raisonsociale#, #date# [12]</p></HTML>");
    const QString l3 = QStringLiteral("  <HTML><p>Cid Blanc, Gamma, 31/01/2027 [#num#]</p></HTML>");
    // Letters for nodes 1 and 3: a break after the first only.
    arbre.setChecked(QStringLiteral("b"), false);
    EXPECT_EQ(pageLettresHtml(arbre, corps, fusion), l1 + QStringLiteral("\r\n") + saut + l3 + QStringLiteral("\r\n"));
    // Letters for nodes 1 and 2: a break after each.
    arbre.setChecked(QStringLiteral("b"), true);
    arbre.setChecked(QStringLiteral("c"), false);
    const QString page = pageLettresHtml(arbre, corps, fusion);
    // Line b is the last one ticked, yet a break follows it because c still comes after it in the
    // tree; c, the final node, got none above.
    EXPECT_EQ(page.count(saut), 2);
    EXPECT_TRUE(page.contains(u"Bob Lenoir, Beta"));
    // Accented letters and apostrophes go as entities.
    arbre.setText(QStringLiteral("a"), QStringLiteral("Zoé L'Hôte, G (1 rue -  - 1 - Ville - Société)"));
    // The new text has no bracketed number, so the first name now comes from the line itself.
    EXPECT_TRUE(pageLettresHtml(arbre, corps, fusion).contains(u"Zo&eacute;"));

    // The raw pointer is kept to read the recorder after its ownership passes to the installed
    // printer; it must not be used once the previous printer is put back.
    PagePrintRecorder* enregistreur = new PagePrintRecorder;
    auto precedent = installPagePrinter(std::unique_ptr<PagePrinter>(enregistreur));
    EXPECT_TRUE(imprimerLettresHtml(arbre, corps, fusion));
    ASSERT_EQ(enregistreur->pages.size(), 1);
    EXPECT_TRUE(enregistreur->pages[0].file.endsWith(u"TempDuranval.html"));
    EXPECT_EQ(enregistreur->pages[0].timeoutMs, AttenteLettresMs);
    EXPECT_EQ(enregistreur->previews, 1);
    // From here the page fails to load: the call must return false, show one message and leave the
    // preview count at 1.
    enregistreur->loads = false;
    {
        MessageRecorder m;
        EXPECT_FALSE(imprimerLettresHtml(arbre, corps, fusion));
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].texte, MessageGenerationImpression);
    }
    EXPECT_EQ(enregistreur->previews, 1);
    installPagePrinter(std::move(precedent));
    Clock::useSystem();
}

TEST(LettresCampagne, WordProcessingLettersFilledFromTheLine)
{
    Clock::setFixed(QDateTime(QDate(2027, 1, 31), QTime(9, 0)));
    platform::TextControl modele, lettre, brouillon;
    // The caret is sent to the end before each insertion, so every field is followed by its bar.
    // The bars make an empty value visible, as in "|MARTIN|".
    for (const char* champ : {"prenom", "nommaj", "ville", "date"}) {
        modele.setSelStart(-1);
        InsertFieldTo(modele, QString::fromLatin1(champ), false);
        modele.setSelStart(-1);
        modele.setSelText(QStringLiteral("|"));
    }
    MemoryTreeNodes arbre;
    arbre.add(QString(), QStringLiteral("a"), QStringLiteral("Anne Roux, G (1 rue -  - 69001 - Lyon)"));
    arbre.add(QString(), QStringLiteral("b"), QStringLiteral("Sans parenthese"));
    arbre.add(QString(), QStringLiteral("c"), QStringLiteral("Martin, D (2 rue -  - 75001 - Paris)"));
    for (const char* k : {"a", "b", "c"})
        arbre.setChecked(QString::fromLatin1(k), true);
    QStringList textes;
    // Takes the place of the printer and copies the text during the call, since the same controls
    // serve for each letter.
    const auto noter = [&](platform::TextControl& tx) {
        textes << tx.text();
        return PrintOutcome::Printed;
    };
    const int n = imprimerLettresSurImprimante(arbre, modele, lettre, brouillon, {}, noter).imprimees;
    // Three lines are ticked but b has no parentheses, so it gives no letter and is not counted.
    EXPECT_EQ(n, 2);
    EXPECT_EQ(textes, (QStringList{QStringLiteral("Anne|ROUX|Lyon|31/01/2027|"), QStringLiteral("|MARTIN|Paris|31/01/2027|")}))
        << "a single word is the surname; the previous first name does not stay";
    // Stopped before the second letter.
    int restantes = 1;
    // Without this the two texts of the first run would be counted too.
    textes.clear();
    // The callback is asked whether to go on: the first time 1 > 0 lets Anne's letter through, the
    // next time 0 > 0 stops the run.
    imprimerLettresSurImprimante(arbre, modele, lettre, brouillon, [&] { return restantes-- > 0; }, noter);
    EXPECT_EQ(textes.size(), 1);
    // The fixed time is shared by the whole program and would otherwise carry over into later
    // tests.
    Clock::useSystem();
}
