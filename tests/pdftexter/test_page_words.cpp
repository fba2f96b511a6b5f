// Words from the places of the glyphs: lines and word gaps of text boxes, the doubtful runs
// of an engine text written again, hyphenated line ends joined, and every layout mode on a
// PDF written without a single space glyph.
#include "PageText.h"
#include "PageWords.h"
#include "PdfEngine.h"
#include "QtText.h"
#include "TestEnv.h"
#include "QtPrint.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace orv::pdftexter;
using orv::pdftexter::test::q;
using orv::pdftexter::test::u;

namespace {

// Boxes of one line at the baseline 100, 10 points high, each given by its text and the gap
// before it in points.
std::vector<TextBox> line(std::initializer_list<std::pair<const char*, double>> words, double top = 90,
                          double height = 10, double letter = 5)
{
    std::vector<TextBox> boxes;
    double x = 72;
    for (const auto& [text, gap] : words) {
        TextBox b;
        b.text = u(QString::fromUtf8(text));
        x += gap;
        b.left = x;
        x += letter * double(b.text.size());
        b.right = x;
        b.top = top;
        b.bottom = top + height;
        boxes.push_back(b);
    }
    return boxes;
}

QStringList texts(const std::vector<PageLine>& lines)
{
    QStringList out;
    for (const PageLine& l : lines)
        out.append(q(l.text()));
    return out;
}

} // namespace

TEST(PageWords, WordGapsAreTheGapsWiderThanTheLettersAroundThem)
{
    struct Case {
        const char* what;
        std::vector<TextBox> boxes;
        QString text;
    } cases[] = {
        {"ordinary words", line({{"Chef", 0}, {"de", 3}, {"projet", 3}}), "Chef de projet"},
        {"words of one letter", line({{"il", 0}, {"y", 3}, {"a", 3}, {"à", 3}, {"faire", 3}}), "il y a à faire"},
        // A browser's small capitals set apart after a name in its own tight letters.
        {"a letter-spaced surname", line({{"Sophie", 0}, {"M", 3.5}, {"a", 1.1}, {"r", 1.1}, {"c", 1.1}, {"h", 1.1},
                                          {"a", 1.1}, {"n", 1.1}, {"d", 1.1}}),
         "Sophie Marchand"},
        {"a letter-spaced heading", line({{"E", 0}, {"X", 2.5}, {"P", 2.5}, {"O", 2.5}, {"S", 6}, {"U", 2.5}, {"D", 2.5}}),
         "EXPO SUD"},
        // A kerned pair far narrower than the line's word gaps stays inside its word.
        {"a kerned pair", line({{"Jean", 0}, {"Lef", 6}, {"èvre", 1.2}, {"à", 6}, {"Lyon", 6}}), "Jean Lefèvre à Lyon"},
        {"a gap as wide as a space", line({{"Lef", 0}, {"èvre", 3}}), "Lef èvre"},
        // Capitals set apart, a kerned pair among them drawn together as one box.
        {"a letter-spaced heading with a kerned pair",
         line({{"E", 0}, {"D", 2.5}, {"U", 2.5}, {"C", 2.5}, {"AT", 2.5}, {"I", 2.5}, {"O", 2.5}, {"N", 2.5}}),
         "EDUCATION"},
        {"a letter-spaced first name opened by a kerned pair",
         line({{"Fr", 0}, {"a", 2.3}, {"n", 2.3}, {"ç", 2.3}, {"o", 2.3}, {"i", 2.3}, {"s", 2.3}, {"HAMON", 9}}),
         "François HAMON"},
        // Letters set apart that the engine drew in groups: one gap a little wider than a
        // letter's, far narrower than the spaces the spacing widened.
        {"letters set apart drawn in groups", line({{"Élo", 0}, {"die", 1.9}, {"BARON", 6.3}}), "Élodie BARON"},
        {"letters alone and a kerned group beside letters set apart",
         line({{"L", 0}, {"é", 1.5}, {"a", 1.5}, {"ROY", 6.3}, {"E", 1.5}, {"R", 1.5}, {"-", 1.5}, {"D", 1.5}, {"E", 1.5},
               {"L", 1.5}, {"O", 1.5}, {"R", 1.5}, {"M", 1.5}, {"E", 1.5}}),
         "Léa ROYER-DELORME"},
        // A narrow font's space beside a column's edge is no kern.
        {"a narrow space before a column", line({{"Jean", 0}, {"DUPONT", 1.9}, {"Comptable", 60}}), "Jean DUPONT Comptable"},
        {"a narrow space among ordinary ones", line({{"Chef", 0}, {"de", 2.2}, {"projet", 3}, {"senior", 3}}),
         "Chef de projet senior"},
    };
    for (const Case& c : cases) {
        const std::vector<PageLine> lines = BuildLines(c.boxes);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_EQ(q(lines[0].text()), c.text) << c.what;
    }
}

TEST(PageWords, ABoxThatGoesBackOrLeavesTheLineStartsANewOne)
{
    std::vector<TextBox> boxes = line({{"Nom", 0}, {"DURAND", 3}});
    for (const TextBox& b : line({{"Prénom", 0}}, 104))  // the next line down
        boxes.push_back(b);
    for (const TextBox& b : line({{"Paris", 200}}, 104))  // the same baseline, further right
        boxes.push_back(b);
    for (const TextBox& b : line({{"Lyon", 0}}, 104))  // back to the left margin: a new line
        boxes.push_back(b);
    EXPECT_EQ(texts(BuildLines(boxes)), (QStringList{"Nom DURAND", "Prénom Paris", "Lyon"}));
}

TEST(PageWords, DoubtfulRunsAreLettersAloneOrTwentyLettersTogether)
{
    for (const char* yes : {"E x p é r i e n c e s", "Sophie M a r c h a n d", "Theseswitchescanbecombined",
                            "le m o t"})
        EXPECT_TRUE(HasDoubtfulWords(u(QString::fromUtf8(yes)))) << yes;
    for (const char* no : {"Il y a des mots", "il y a", "a   b   c", "06 12 34 56 78", "anticonstitutionnel",
                           "jean-marc.lefevre-durand@exemple.fr", "1 Présentation . . . . . . 1", ""})
        EXPECT_FALSE(HasDoubtfulWords(u(QString::fromUtf8(no)))) << no;
}

TEST(PageWords, DoubtfulRunsTakeTheWordsTheGlyphsMake)
{
    // The page's words as the places of the glyphs give them: the heading's two words on
    // lines of their own, as a reading order may put them.
    std::vector<PageLine> lines(4);
    auto words = [](PageLine& l, QStringList ws) {
        for (const QString& w : ws)
            l.words.push_back({u(w), 0, 0, 0, 0, 0, 0});
    };
    words(lines[0], {"Expériences"});
    words(lines[1], {"professionnelles"});
    words(lines[2], {"Sophie", "Marchand"});
    words(lines[3], {"These", "switches", "can", "be", "combined"});

    const QString text = QStringLiteral("E x p é r i e n c e s p r o f e s s i o n n e l l e s\r\n"
                                        "Sophie M a r c h a n d, ingénieure\r\n"
                                        "Theseswitchescanbecombined, they say\r\n"
                                        "Q u i n t e t t e stays as it is");
    EXPECT_EQ(q(RespaceDoubtfulRuns(u(text), lines, false)),
              QStringLiteral("Expériences professionnelles\r\n"
                             "Sophie Marchand, ingénieure\r\n"
                             "These switches can be combined, they say\r\n"
                             "Q u i n t e t t e stays as it is"));

    // A laid-out text keeps its columns where it can.
    EXPECT_EQ(q(RespaceDoubtfulRuns(u(QStringLiteral("M a r c h a n d   Lyon\r\nTheseswitchescanbecombined    x")),
                                    lines, true)),
              QStringLiteral("Marchand          Lyon\r\nThese switches can be combined x"));
}

// The engine's texts cut a word of letters set apart where one gap is a little wider than
// the others: the word the glyphs' places give whole is one word again, where it is letters set
// apart or one box of the engine's reading order. Words the glyphs' places join otherwise (a
// narrow space read as a kern) leave the engine's spaces as they are.
TEST(PageWords, AWordOfLettersSetApartTheTextCutIsWholeAgain)
{
    std::vector<PageLine> lines(3);
    auto words = [](PageLine& l, std::initializer_list<std::pair<const char*, int>> ws) {
        std::size_t box = 0;
        for (const auto& [w, boxes] : ws) {
            PageWord word{u(QString::fromUtf8(w)), box, box + std::size_t(std::abs(boxes)) - 1};
            word.lettersApart = boxes > 1;
            l.words.push_back(word);
            box = word.last + 1;
        }
    };
    // Letters set apart (several boxes), or one box each.
    words(lines[0], {{"Technicienne", 11}, {"de", 2}, {"laboratoire", 11}});
    words(lines[1], {{"Mécanicien", 1}, {"poids", 1}, {"lourds", 1}, {"Chefde", 1}, {"Chef", 1}});
    // Two boxes a narrow space parts, not letters apart.
    words(lines[2], {{"JeanDUPONT", -2}});
    struct Case {
        const char* what;
        QString in;
        QString out;
    } cases[] = {
        {"letters set apart", "Technicienne de lab oratoire\r\nLucie LEBRUN", "Technicienne de laboratoire\r\nLucie LEBRUN"},
        {"one box of the reading order", "Mécanicien p oids lourds", "Mécanicien poids lourds"},
        {"a space the glyphs read as a kern", "Jean DUPONT Comptable", "Jean DUPONT Comptable"},
        {"pieces that are words of the page", "Chef de projet", "Chef de projet"},
        {"more than one space between", "lab  oratoire", "lab  oratoire"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(q(JoinSplitWords(u(c.in), lines, false)), c.out) << c.what;
    // A laid-out text keeps its columns.
    EXPECT_EQ(q(JoinSplitWords(u(QStringLiteral("lab oratoire   Lyon")), lines, true)), QStringLiteral("laboratoire    Lyon"));
}

// The reading order may give one line of the page a word or a few at a time, where a side
// column's lines run between them; the glyphs' places make it one line again, and only where
// its pieces stand a space apart, or at the even gaps of a justified line.
TEST(PageWords, ALineTheReadingOrderCutIsOneLineAgain)
{
    std::vector<TextBox> boxes = line({{"Led", 0}, {"a", 3}, {"team", 3}, {"of", 3}, {"six,", 3}}, 90);
    for (const TextBox& b : line({{"Nantes,", 0}, {"spécialité", 25}, {"qualité,", 25}}, 120))
        boxes.push_back(b);
    // A row of three columns, and a line whose dates stand in a column of their own.
    for (const TextBox& b : line({{"Anglais", 0}, {"Excel", 40}, {"Tennis", 25}}, 150))
        boxes.push_back(b);
    for (const TextBox& b : line({{"Word", 0}, {"Access", 60}, {"SAP", 60}}, 165))
        boxes.push_back(b);
    for (const TextBox& b : line({{"Chef", 0}, {"de", 3}, {"projet", 3}, {"2016", 100}, {"–", 3}, {"2024", 3}}, 180))
        boxes.push_back(b);
    const std::vector<PageLine> lines = BuildLines(boxes);
    ASSERT_EQ(lines.size(), 5u);

    struct Case {
        const char* what;
        QString in;
        QString out;
    } cases[] = {
        {"a word a line", "Led\r\na\r\nteam\r\nof six,", "Led a team of six,"},
        {"between other lines", "Lyon\r\nLed\r\na\r\nteam\r\nof six,\r\nM 06 12", "Lyon\r\nLed a team of six,\r\nM 06 12"},
        {"pieces in blocks of their own", "Led\r\n\r\na\r\n\r\nteam of six,", "Led a team of six,"},
        {"a justified line's even gaps", "Nantes,\r\nspécialité\r\nqualité,", "Nantes, spécialité qualité,"},
        {"two pieces stay", "Led a team\r\nof six,", "Led a team\r\nof six,"},
        {"out of order", "a\r\nLed\r\nteam\r\nof", "a\r\nLed\r\nteam\r\nof"},
        {"a line of a column between", "Led\r\na\r\nLyon\r\nteam\r\nof six,", "Led\r\na\r\nLyon\r\nteam\r\nof six,"},
        {"columns at uneven gaps", "Anglais\r\nExcel\r\nTennis", "Anglais\r\nExcel\r\nTennis"},
        {"even gaps too wide for a line", "Word\r\nAccess\r\nSAP", "Word\r\nAccess\r\nSAP"},
        {"a column of dates", "Chef\r\nde\r\nprojet\r\n2016\r\n–\r\n2024", "Chef de projet\r\n2016 – 2024"},
        {"words that are not the page's", "Il\r\ny\r\na", "Il\r\ny\r\na"},
        {"nothing", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(q(JoinCutLines(u(c.in), lines)), c.out) << c.what;
}

TEST(PageWords, AWordCutAtTheMarginGoesBackTogether)
{
    struct Case {
        QString in;
        QString out;
    } cases[] = {
        {"Il étudie à l'univer-\r\nsité de Lyon depuis", "Il étudie à l'université\r\nde Lyon depuis"},
        {"Il étudie à l'univer\u00AD\r\nsité de Lyon depuis", "Il étudie à l'université\r\nde Lyon depuis"},
        {"Il étudie à l'univer\u2010\r\nsité de Lyon depuis", "Il étudie à l'université\r\nde Lyon depuis"},
        // The next line's only word goes up with its line.
        {"Il étudie à l'univer-\r\nsité\r\nde Lyon depuis 2019", "Il étudie à l'université\r\nde Lyon depuis 2019"},
        {"Il étudie à l'univer-\r\nSité de Lyon depuis", "Il étudie à l'univer-\r\nSité de Lyon depuis"},
        {"Un tiret qui sépare -\r\nsans couper de mot", "Un tiret qui sépare -\r\nsans couper de mot"},
        // A short line ending with a hyphen is no cut at the margin.
        {"Marie-\r\nhélène travaille ici depuis longtemps", "Marie-\r\nhélène travaille ici depuis longtemps"},
        {"Deux coupures dans un para-\r\ngraphe tout à fait ordi-\r\nnaire et fini",
         "Deux coupures dans un paragraphe\r\ntout à fait ordinaire\r\net fini"},
        {"Rien à joindre\r\nici", "Rien à joindre\r\nici"},
        // An e-mail address cut in a column no wider than itself, once or twice; a compound
        // that the page writes whole keeps its hyphen.
        {"Camille Renaud\r\nE camille.re-\r\nnaud@exemple.fr\r\nMariée", "Camille Renaud\r\nE camille.renaud@exemple.fr\r\nMariée"},
        {"E daniel.hughes@ex-\r\nample.com\r\nBorn", "E daniel.hughes@example.com\r\nBorn"},
        {"Marie-Christine Beaumont-Delorme\r\nE marie-\r\nchristine.beaumont-\r\ndelorme@exemple.fr",
         "Marie-Christine Beaumont-Delorme\r\nE marie-christine.beaumont-delorme@exemple.fr"},
        {"Marie-Christine Beaumont-Delorme\r\nM 06 44 55 66 77\r\nmarie-\r\nchristine.beaumont-\r\ndelorme@exemple.fr\r\nExpérience professionnelle",
         "Marie-Christine Beaumont-Delorme\r\nM 06 44 55 66 77\r\nmarie-christine.beaumont-delorme@exemple.fr\r\nExpérience professionnelle"},
        // An address that runs the first name into the compound the page writes: the compound's
        // hyphen stays; a word the page writes only cut loses it.
        {"Margaux DUBOIS-LAMBERT\r\nE margauxdubois-\r\nlambert@outlook.fr\r\nMariée",
         "Margaux DUBOIS-LAMBERT\r\nE margauxdubois-lambert@outlook.fr\r\nMariée"},
        {"Margaux CORDIER\r\nE margaux.cor-\r\ndier@outlook.fr\r\nMariée", "Margaux CORDIER\r\nE margaux.cordier@outlook.fr\r\nMariée"},
        {"Jordan VASSEUR\r\nE jordan-\r\nvasseur@wanadoo.fr\r\nMarié", "Jordan VASSEUR\r\nE jordan-vasseur@wanadoo.fr\r\nMarié"},
        {"Jordan MARCHAND-VIDAL\r\nE jordan-\r\nmarchand-vidal@wanadoo.fr\r\nMarié",
         "Jordan MARCHAND-VIDAL\r\nE jordan-marchand-vidal@wanadoo.fr\r\nMarié"},
        {"Solène CHAUVIN, vin et vignes\r\nE solene.chau-\r\nvin@exemple.com\r\nMariée",
         "Solène CHAUVIN, vin et vignes\r\nE solene.chauvin@exemple.com\r\nMariée"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(q(JoinHyphenatedLines(u(c.in))), c.out) << c.in.toStdString();
    // A reading order that joined its own lines: only the addresses.
    EXPECT_EQ(q(JoinHyphenatedLines(u("Il étudie à l'univer-\r\nsité\r\nE camille.re-\r\nnaud@exemple.fr"), true)),
              "Il étudie à l'univer-\r\nsité\r\nE camille.renaud@exemple.fr");
}

namespace {

PageWord mot(const char* text, double left, double top, double right)
{
    PageWord w;
    w.text = u(QString::fromUtf8(text));
    w.left = left;
    w.top = top;
    w.right = right;
    w.bottom = top + 14;
    return w;
}

} // namespace

namespace {

PageLine ligne(std::initializer_list<PageWord> mots)
{
    PageLine l;
    l.words = mots;
    return l;
}

} // namespace

// The reading order goes back and forth between a side column and the body, a line of each in
// turn down the page: the side column is read first, then the body; a box line that ran on
// from the side column into the body is cut at the body's left. A table whose labels and
// values share their baselines, and a page of one column, are left to the reading order.
TEST(PageWords, ASideColumnReadLineByLineWithTheBodyIsReadFirst)
{
    const std::vector<PageLine> colonnes = {
        ligne({mot("Thomas", 59, 63, 166), mot("Wright", 177, 63, 268)}),
        ligne({mot("22", 59, 165, 69), mot("Road", 108, 165, 130)}),
        ligne({mot("Professional", 172, 163, 250), mot("experience", 255, 163, 325)}),
        ligne({mot("London", 59, 177, 90)}),
        ligne({mot("Financial", 172, 185, 216), mot("analyst", 220, 185, 258)}),
        ligne({mot("SW1A", 59, 189, 86), mot("1AA", 89, 189, 108)}),
        ligne({mot("Led", 172, 199, 187), mot("a", 190, 199, 195), mot("team.", 198, 199, 219)}),
        ligne({mot("E", 59, 213, 66), mot("t.w@example.co.uk", 71, 213, 168), mot("Analyst,", 172, 216, 212)}),
        ligne({mot("Date", 59, 225, 80), mot("of", 109, 225, 117), mot("birth:", 146, 225, 168)}),
        ligne({mot("Prepared", 172, 230, 209), mot("reports.", 212, 230, 246)}),
        ligne({mot("14/11/1987", 59, 237, 110)}),
        ligne({mot("Education", 172, 260, 230)}),
    };
    EXPECT_EQ(q(ReadSideColumnFirst(colonnes)),
              "Thomas Wright\r\n22 Road\r\nLondon\r\nSW1A 1AA\r\nE t.w@example.co.uk\r\nDate of birth:\r\n14/11/1987\r\n"
              "Professional experience\r\nFinancial analyst\r\nLed a team.\r\nAnalyst,\r\nPrepared reports.\r\nEducation");

    // Label and value on one baseline, the value wrapped: a table read as it stands.
    std::vector<PageLine> table;
    for (int k = 0; k < 5; ++k) {
        const double top = 100 + 40 * k;
        table.push_back(ligne({mot("2016", 57, top, 113), mot("Research", 149, top, 199), mot("assistant,", 204, top, 254)}));
        table.push_back(ligne({mot("and", 149, top + 14, 170), mot("schedules.", 174, top + 14, 230)}));
    }
    EXPECT_TRUE(ReadSideColumnFirst(table).empty());
    std::vector<PageLine> une;
    for (int k = 0; k < 10; ++k)
        une.push_back(ligne({mot("Une", 57, 100 + 14 * k, 80), mot("ligne.", 84, 100 + 14 * k, 120)}));
    EXPECT_TRUE(ReadSideColumnFirst(une).empty());
}

// The reading order sets a line of the body between the halves of an address that the side
// column cut ("camille.re- Suivi des dossiers…" … "naud@exemple.fr"): the boxes show the
// second half opening the line under the first, at the column's left.
TEST(PageWords, AnAddressCutBesideAColumnGoesBackTogether)
{
    std::vector<PageLine> lines(3);
    lines[0].words = {mot("E", 59, 191, 65), mot("camille.re-", 125, 191, 168), mot("Suivi", 172, 190, 215),
                      mot("des", 196, 190, 210)};
    lines[1].words = {mot("personnes.", 172, 202, 215)};
    lines[2].words = {mot("naud@exemple.fr", 59, 203, 129)};
    const QString in = "E\r\ncamille.re- Suivi des\r\npersonnes.\r\nnaud@exemple.fr\r\nMariée";
    ASSERT_TRUE(MayHoldCutAddress(u(in)));
    EXPECT_EQ(q(JoinCutAddresses(u(in), lines)), "E\r\ncamille.renaud@exemple.fr Suivi des\r\npersonnes.\r\nMariée");
    // A half set further right, or lines below, is another text.
    lines[2].words = {mot("naud@exemple.fr", 200, 203, 260)};
    EXPECT_EQ(q(JoinCutAddresses(u(in), lines)), in);
    lines[2].words = {mot("naud@exemple.fr", 59, 240, 129)};
    EXPECT_EQ(q(JoinCutAddresses(u(in), lines)), in);
    // Cut twice, at its own hyphens, and joined by the reading order without them: the page
    // writes the compounds whole on its name line.
    std::vector<PageLine> deux(4);
    deux[0].words = {mot("Marie-Christine", 59, 50, 160), mot("Beaumont-Delorme", 165, 50, 300)};
    deux[1].words = {mot("E", 59, 191, 65), mot("marie-", 125, 191, 160), mot("Suivi", 172, 190, 215)};
    deux[2].words = {mot("christine.beaumont-", 59, 203, 168)};
    deux[3].words = {mot("delorme@exemple.fr", 59, 215, 140)};
    EXPECT_EQ(q(JoinCutAddresses(u("Marie-Christine Beaumont-Delorme\r\nE\r\nmarie- Suivi\r\nchristine.beaumontdelorme@exemple.fr"), deux)),
              "Marie-Christine Beaumont-Delorme\r\nE\r\nmarie-christine.beaumont-delorme@exemple.fr Suivi");
    EXPECT_FALSE(MayHoldCutAddress(u("Jean-Marc\r\njm@exemple.fr")));
    EXPECT_FALSE(MayHoldCutAddress(u("un mot cou-\r\npé sans adresse")));
}

namespace {

Text pageOfNoSpaces(unsigned char mode)
{
    PdfEngine engine;
    EXPECT_TRUE(engine.load(u(orv::test::dataFile(QStringLiteral("monde/documents/sans_espaces.pdf")))));
    EXPECT_TRUE(engine.selectPage(1));
    return ExtractPageText(engine, mode, u'.');
}

} // namespace

// A PDF whose words stand apart by their places alone: a surname set apart letter by letter,
// headings spread by character spacing, kerned pairs, justified lines, hyphenated line ends.
// A compound name a narrow column cut at its hyphen ("Jérémy DUBOIS-" over "LAMBERT"): the
// reading order joined it without the hyphen, read the second half after the body beside it,
// or ran the first half into the next column's line; the boxes give it whole. A word cut at a
// syllable and going on in small letters is no name.
TEST(PageWords, ACompoundNameCutAtItsHyphenIsWrittenWhole)
{
    std::vector<TextBox> boxes = line({{"Jérémy", 0}, {"DUBOIS-", 3}});
    for (const TextBox& b : line({{"LAMBERT", 0}}, 102))
        boxes.push_back(b);
    for (const TextBox& b : line({{"Cuisinier", 0}}, 114))
        boxes.push_back(b);
    const std::vector<PageLine> lines = BuildLines(boxes);
    ASSERT_EQ(lines.size(), 3u);
    const struct {
        const char* text;
        const char* whole;
    } cases[] = {
        {"Jérémy DUBOISLAMBERT\r\nCuisinier", "Jérémy DUBOIS-LAMBERT\r\nCuisinier"},
        {"Jérémy DUBOIS-\r\n2017 – 2025 Cuisinier\r\nLAMBERT", "Jérémy DUBOIS-LAMBERT\r\n2017 – 2025 Cuisinier\r\nLAMBERT"},
        {"Jérémy DUBOIS-Expérience professionnelle\r\nLAMBERT",
         "Jérémy DUBOIS-LAMBERT\r\nExpérience professionnelle\r\nLAMBERT"},
        {"Jérémy DUBOIS-LAMBERT\r\nCuisinier", "Jérémy DUBOIS-LAMBERT\r\nCuisinier"},
        // A side column read first: the second half on the next line, or after the blank line
        // between two blocks, is not written twice.
        {"Jérémy DUBOIS-\r\nLAMBERT\r\nCuisinier", "Jérémy DUBOIS-LAMBERT\r\nCuisinier"},
        {"Jérémy DUBOIS-\r\n\r\nLAMBERT\r\nCuisinier", "Jérémy DUBOIS-LAMBERT\r\nCuisinier"},
        // Run into the next column's line without the hyphen, as a syllable's cut is joined.
        {"Jérémy DUBOISCuisinier\r\nLAMBERT", "Jérémy DUBOIS-LAMBERT\r\nCuisinier\r\nLAMBERT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(q(KeepCutNames(u(QString::fromUtf8(c.text)), lines)), QString::fromUtf8(c.whole)) << c.text;

    // An address cut at the name's hyphen, its second half a little right of the first (their
    // first glyphs' side bearings differ), which the engine joined without the hyphen.
    std::vector<TextBox> address = line({{"virginie.brunet-", 0}});
    for (const TextBox& b : line({{"lecomte@exemple.fr", 0.3}}, 102))
        address.push_back(b);
    EXPECT_EQ(q(KeepCutNames(u(QStringLiteral("BRUNET-LECOMTE\r\nvirginie.brunetlecomte@exemple.fr")), BuildLines(address))),
              QStringLiteral("BRUNET-LECOMTE\r\nvirginie.brunet-lecomte@exemple.fr"));

    // A column set flush right, the address too wide for it under the cut first name: the
    // page writes the compound with its accent, the address without. Joined by the engine, or
    // still on two lines when the side column is read first.
    std::vector<TextBox> flushRight = line({{"E", 60}, {"jean-", 3}});
    for (const TextBox& b : line({{"francois.legoff@exemple.com", 0}}, 102))
        flushRight.push_back(b);
    const struct {
        const char* text;
        const char* whole;
    } overflowing[] = {
        {"Jean-François LE GOFF\r\nE jeanfrancois.legoff@exemple.com", "Jean-François LE GOFF\r\nE jean-francois.legoff@exemple.com"},
        {"Jean-François LE GOFF\r\nE jean-\r\nfrancois.legoff@exemple.com", "Jean-François LE GOFF\r\nE jean-francois.legoff@exemple.com"},
        // No compound on the page: the cut may be the writer's own line break.
        {"Jean LE GOFF\r\nE jean-\r\nfrancois.legoff@exemple.com", "Jean LE GOFF\r\nE jean-\r\nfrancois.legoff@exemple.com"},
    };
    for (const auto& c : overflowing)
        EXPECT_EQ(q(KeepCutNames(u(QString::fromUtf8(c.text)), BuildLines(flushRight))), QString::fromUtf8(c.whole)) << c.text;

    std::vector<TextBox> syllable = line({{"Jérémy", 0}, {"prépa-", 3}});
    for (const TextBox& b : line({{"ration", 0}}, 102))
        syllable.push_back(b);
    EXPECT_EQ(q(KeepCutNames(u(QStringLiteral("Jérémy prépa-\r\nration")), BuildLines(syllable))),
              QStringLiteral("Jérémy prépa-\r\nration"));
}

// An OCR engine's layer writes two cells of a header side by side as one line ("111 chemin des
// Vignes, 29000 coralie.lebrun@…", then "Quimper Divorcée…"): each line is cut at the gap
// where its words leave the baseline's word gaps for a column's, the left cells read first,
// a line of one side under them going on with its side. A line of ordinary word gaps, one
// whose words the page does not hold, and a table of three cells stay lines.
TEST(PageWords, AnOcrLayersLineAcrossTwoColumnsIsCutIntoItsCells)
{
    const std::vector<PageLine> page = {
        ligne({mot("Coralie", 57, 54, 95), mot("LEBRUN", 108, 54, 157)}),
        ligne({mot("Portable", 404, 54, 437), mot(":", 446, 54, 447), mot("06", 452, 54, 466)}),
        ligne({mot("111", 57, 71, 68), mot("chemin", 77, 71, 103), mot("29000", 110, 71, 131)}),
        ligne({mot("Quimper", 57, 84, 91)}),
        ligne({mot("c.lebrun@exemple.com", 404, 71, 523)}),
        ligne({mot("Divorcée,", 404, 84, 440), mot("2", 449, 84, 451), mot("enfants", 458, 84, 486)}),
        ligne({mot("2017", 57, 120, 80), mot("Comptable", 200, 120, 260), mot("Nantes", 420, 120, 460)}),
        ligne({mot("Expérience", 57, 140, 120), mot("professionnelle", 126, 140, 200)}),
    };
    const char* couche = "Coralie LEBRUN Portable : 06\r\n111 chemin 29000 c.lebrun@exemple.com\r\n"
                         "Quimper\r\nDivorcée, 2 enfants\r\n2017 Comptable Nantes\r\nExpérience professionnelle\r\n"
                         "Une ligne absente";
    EXPECT_EQ(q(SplitColumnGaps(u(QString::fromUtf8(couche)), page)),
              QString::fromUtf8("Coralie LEBRUN\r\n111 chemin 29000\r\nQuimper\r\nPortable : 06\r\nc.lebrun@exemple.com\r\n"
                                "Divorcée, 2 enfants\r\n2017\r\nComptable\r\nNantes\r\nExpérience professionnelle\r\n"
                                "Une ligne absente"));
}

TEST(PageWords, EveryModeGivesTheWordsOfAPdfWithoutSpaceGlyphs)
{
    for (const unsigned char mode : {Original, Smart, Smart2}) {
        const QString text = q(pageOfNoSpaces(mode)).simplified();
        SCOPED_TRACE(int(mode));
        for (const char* words : {"Anne Legrand", "Directrice des ressources humaines", "EXPÉRIENCES",
                                  "PROFESSIONNELLES", "FORMATION", "LANGUES", "Wavre", "Tolède", "AVANT tout",
                                  "14 allée des Tilleuls,", "anne.legrand@exemple.fr",
                                  "“chaque dossier tient sur une page”"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << "\nin: " << text.toStdString();
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\b\\w \\w \\w \\w\\b")))) << text.toStdString();
    }
    // The reading order sets the spread heading's words in blocks of their own: one line still.
    for (const unsigned char mode : {Original, Smart})
        EXPECT_TRUE(q(pageOfNoSpaces(mode)).split(QStringLiteral("\r\n")).contains(QStringLiteral("FORMATION ET LANGUES")))
            << int(mode);
    // The content order also joins the words cut at the margin.
    EXPECT_TRUE(q(pageOfNoSpaces(Original)).contains(QStringLiteral("rémunération"))) << q(pageOfNoSpaces(Original)).toStdString();

    const QString runs = q(pageOfNoSpaces(Position));
    EXPECT_TRUE(runs.contains(QStringLiteral("@Anne Legrand@ENDTEXT@"))) << runs.toStdString();
    const QString words = q(pageOfNoSpaces(Position2));
    EXPECT_TRUE(words.contains(QRegularExpression(QStringLiteral("@Anne@[0-9.]+,[0-9.]+,[0-9.]+,[0-9.]+@ENDTEXT@"))))
        << words.toStdString();
    EXPECT_TRUE(words.contains(QRegularExpression(QStringLiteral("@Legrand@([0-9.]+,){6}[0-9.]+@ENDTEXT@"))));
}
