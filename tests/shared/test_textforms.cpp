#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "shared/WordLists.h"

#include <gtest/gtest.h>
#include <random>

using namespace orv;
using namespace Qt::StringLiterals;

namespace {

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

struct TextCase {
    const char* in;
    const char* out;
};

struct BoolCase {
    const char* in;
    bool out;
};

struct IntCase {
    const char* in;
    int out;
};

}

// ---------------------------------------------------------------------------------------
// Search form

TEST(NormaliserMajuscules, FoldsAccentsAndPunctuation)
{
    const TextCase cases[] = {
        {"Marc-André L'Hôte (ingénieur)", "MARC ANDRE L HOTE INGENIEUR"},
        {"Cœur", "COEUR"},
        {"Müller", "M LLER"},
        {"Bac+5", "BAC+5"},
        {"Tél. : 01.02", "TEL 01 02"},
        {"Straße", "STRA E"},         // ß has no one-letter capital: it is not kept
        {"ÉÈÊËÀÁÂÏÛÔÓÇÎÍÑ", "EEEEAAAIUOOCIIN"},
        {"éèêëàáâïûôóçîíñ", "EEEEAAAIUOOCIIN"},
        {"ÄÃÖÜÙÚÌÒ x", "X"},
        {"12/05 +33", "12/05 +33"},
        {"", ""},
        {" !?;,.-_()[]", ""},
        {"  a  b  ", "A B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormaliserMajuscules(u(c.in)), u(c.out)) << c.in;
}

// Letters the Windows-1252 code page lacks are kept, upper-case and without their accents:
// a Polish or Greek name stays one word; the code page's own characters fold as above.
TEST(NormaliserMajuscules, KeepsLettersOutsideTheCodePage)
{
    const TextCase cases[] = {
        {"Agnieszka Wiśniewska", "AGNIESZKA WISNIEWSKA"},
        {"Łódź", "ŁODZ"},
        {"Μαρία Παπαδοπούλου", "ΜΑΡΙΑ ΠΑΠΑΔΟΠΟΥΛΟΥ"},
        {"Дмитрий Иванов", "ДМИТРИИ ИВАНОВ"},
        {"İstanbul Ğ", "ISTANBUL G"},
        {"e\u0301te\u0301", "ETE"},             // a combining accent leaves its letter whole
        {"Šťastný", "TASTN"},                  // Š and ý are the code page's: no fold for them
        {"\U0001D400\U0001D401 a", "\U0001D400\U0001D401 A"},
        {"a ✓🙂 b", "A B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormaliserMajuscules(u(c.in)), u(c.out)) << c.in;
        EXPECT_EQ(NormaliserMajuscules(u(c.out)), u(c.out)) << c.out;
    }
}

TEST(NormaliserMajuscules, DamagedPairs)
{
    const TextCase cases[] = {
        {"\xC3\x80\xC2\xAD", "I"},      // À + soft hyphen
        {"\xC3\xA0\xC2\xAD", "I"},      // à + soft hyphen, after upper-casing
        {"A\xC2\xB3", "O"},             // A³
        {"a\xC2\xB3", "O"},
        {"\xC3\x80\xC2\xB3", "O"},      // À folds to A first, then A³ gives O
        {"A\xC2\xB3\xC2\xB3", "O"},     // the pairs do not overlap
        {"B\xC2\xB3", "B"},
        {"\xC2\xAD", ""},
        {"x\xC3\x83y", "X Y"},          // Ã
        {"\xC3\x80", "A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormaliserMajuscules(u(c.in)), u(c.out)) << c.in;
}

TEST(NormaliserMajuscules, LineBreaksMarkLongTextsOnly)
{
    const QString line1(29, u'a');
    const QString line2(29, u'b');
    const QString A(29, u'A'), B(29, u'B');
    // 60 characters: the break leaves " . ".
    EXPECT_EQ(NormaliserMajuscules(line1 + u"\r\n"_s + line2), A + u" . "_s + B);
    // 40 characters: a plain space.
    EXPECT_EQ(NormaliserMajuscules(line1.left(19) + u"\r\n"_s + line2.left(19)),
              A.left(19) + u" "_s + B.left(19));
    // A line feed alone is always a space.
    EXPECT_EQ(NormaliserMajuscules(line1 + u"\n"_s + line2), A + u" "_s + B);
    // Exactly 50 characters is not long; 51 is.
    EXPECT_EQ(NormaliserMajuscules(QString(49, u'a') + u"\r"_s), QString(49, u'A'));
    EXPECT_EQ(NormaliserMajuscules(QString(50, u'a') + u"\r"_s), QString(50, u'A') + u" ."_s);
    // The length that counts is the folded one: 25 "œ" make 50 letters, 51 with the break.
    const QString oe(25, QChar(0x0153));
    const QString OE = QStringLiteral("OE").repeated(25);
    EXPECT_EQ(NormaliserMajuscules(oe + u"\r"_s), OE + u" ."_s);
    EXPECT_EQ(NormaliserMajuscules(oe + u"\rx"_s), OE + u" . X"_s);
    // Breaks at the ends and in a row.
    EXPECT_EQ(NormaliserMajuscules(u"\r\n"_s + line1 + u"\r\n\r\n"_s + line2 + u"\r\n"_s),
              u". "_s + A + u" . . "_s + B + u" ."_s);
}

TEST(NormaliserMajuscules, SpaceRunsShrinkByFivePairPasses)
{
    const int runs[] = {1, 2, 32, 33, 40, 64, 65};
    const int left[] = {1, 1, 1, 2, 2, 2, 3};
    for (size_t i = 0; i < std::size(runs); ++i) {
        const QString text = u"a"_s + QString(runs[i], u' ') + u"b"_s;
        EXPECT_EQ(NormaliserMajuscules(text), u"A"_s + QString(left[i], u' ') + u"B"_s) << runs[i];
    }
    // Punctuation counts as spaces before the runs shrink.
    EXPECT_EQ(NormaliserMajuscules(u"a"_s + QString(40, u'-') + u"b"_s), u"A  B"_s);
}

TEST(NormaliserMajuscules, ReadsOnlyTheFirst30000Characters)
{
    QString text(29999, u'a');
    text += u"bc"_s;
    const QString n = NormaliserMajuscules(text);
    EXPECT_EQ(n.size(), 30000);
    EXPECT_TRUE(n.endsWith(u"AB"_s));
    // The cut comes first: a pair split by it is not a pair.
    QString split(29999, u'x');
    split += u"A\u00B3"_s;
    EXPECT_TRUE(NormaliserMajuscules(split).endsWith(u"XA"_s));
}

TEST(NormaliserMajuscules, ResultIsAFixedPoint)
{
    for (const char* s : {"Marc-André L'Hôte", "Cœur  de\r\nlion", "À\xC2\xAD x A\xC2\xB3", ""}) {
        const QString once = NormaliserMajuscules(u(s));
        EXPECT_EQ(NormaliserMajuscules(once), once) << s;
    }
}

// ---------------------------------------------------------------------------------------

TEST(SansAccents, FoldsCommonAccentsOnly)
{
    const TextCase cases[] = {
        {"Pâte & Crème", "Pate  et  Creme"},
        {"(Anne)", "Anne"},
        {"Œuvre œil Élève À Ç", "OEuvre oeil Eleve A C"},
        {"îùüá ÎÙ", "îùüá ÎÙ"},
        {"l'an-2000+1", "l an 2000 1"},
        {"a\tb\bc", "a b c"},
        {"  a   b  ", "a   b"},
        {"&", "et"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SansAccents(u(c.in)), u(c.out)) << c.in;
}

TEST(NomPropre, CapitalsAndParticles)
{
    const TextCase cases[] = {
        {"pierre DE la fontaine", "Pierre de La Fontaine"},
        {"de gaulle", "De Gaulle"},
        {"O'NEIL", "O'neil"},
        {"jean-pierre D'ARC", "Jean-Pierre d'arc"},
        {"jean L'HERMITTE", "Jean l'hermitte"},
        {"paul ET marie DU bois", "Paul et Marie Du Bois"},
        {"JEAN D DUPONT", "Jean d Dupont"},
        {"société r d conseil", "Société R et D Conseil"},
        {"ÉLODIE", "Élodie"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NomPropre(u(c.in)), u(c.out)) << c.in;
}

TEST(CalculInitiales, FirstLetters)
{
    const TextCase cases[] = {
        {"Anne-Sophie Durand", "AS"}, {"durand", "DU"}, {"x", "X"},
        {"élodie martin", "EM"},      {"", ""},         {" -- ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalculInitiales(u(c.in)), u(c.out)) << c.in;
}

TEST(EstDate, DatesAsTypedInFrance)
{
    FixedClock clock(QDateTime(QDate(2023, 6, 1), QTime(9, 0)));
    const BoolCase cases[] = {
        {"1/1/20", true},
        {"1/1/2", false},           // five characters
        {"01/02/2020", true},
        {"31/12/1999", true},
        {"31/02/2020", false},
        {"12/25/2020", true},       // read month first when day first cannot be
        {"2020-01-15", true},
        {"15.03.2021", true},
        {"12 mars 2021", true},
        {"3 févr. 2022", true},
        {"janvier 2020", true},
        {"September 2019", true},
        {"14:30:00", true},
        {"01/02/2020 14:30", true},
        {"10:75:00", false},
        {"29/02/2023", false},
        {"29 / 02", false},         // this year has no 29 February
        {"28 / 02", true},
        {"Bonjour", false},
        {"06 12 34 56 78", false},
        {"2005-2008", false},
        {"mars 2021 à Paris", false},
        {"1er janvier 2020", false},
        {"123456", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EstDate(u(c.in)), c.out) << c.in;
}

TEST(EstPrenomFeminin, ListEndingsAndExceptions)
{
    const BoolCase cases[] = {
        {"Solène", true},   {"", true},          {"Marion", true},     {"Manon", false},
        {"Miriam", true},   {"William", false},  {"Jeannine", false},  {"Étienne", false},
        {"Antoine", false}, {"Marie-Claire", true}, {"Jeanne", false}, {"Maxence", false},
        {"Sophie", true},   {"Nathalie", true},  {"Colette", true},    {"Paul", false},
        {"abienne", true},  // the end of a listed name is found inside the list text
        {"Gladys", true},   {"Agnès", true},     {"Ingrid", true},     {"Pierre", false},
        // "-ène" first names are women's but for René and Eugène.
        {"Hélène", true},   {"Irène", true},     {"Marlène", true},    {"René", false},
        {"Eugène", false},
        // "-ane" and "-lys" first names are women's but for Stéphane and his like; a compound
        // first name goes by its first part.
        {"Diane", true},    {"Océane", true},    {"Morgane", true},    {"Maëlys", true},
        {"Stéphane", false}, {"Sofiane", false}, {"Jérôme", false},    {"JÉRÔME", false},
        {"Anne-Laure", true}, {"Anne-Marie", true}, {"Louis-Marie", false}, {"Jean-Marie", false},
        {"Pierre-Yves", false}, {"Marie-Claude", true}, {"Laure-Anne", true},
        // English first names French parents give: women's whose endings read as a man's.
        {"Emily", true},    {"EMILY", true},     {"Kelly", true},      {"Lily", true},
        {"Karen", true},    {"Helen", true},     {"Megan", true},      {"Evelyn", true},
        {"Ashley", true},   {"Jessica", true},   {"Jennifer", true},   {"Audrey", true},
        {"Kevin", false},   {"Dylan", false},    {"Brandon", false},   {"Steve", false},
        {"Jordan", false},  {"Anthony", false},  {"Emily-Rose", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EstPrenomFeminin(u(c.in)), c.out) << c.in;
}

TEST(EstIntitulePoste, MarkersAndExclusions)
{
    const BoolCase cases[] = {
        {"Responsable commercial H/F", true},
        {"Chargée de recrutement", true},
        {"Développeur Java (H-F)", true},
        {"Assistante de direction", true},
        {"Designer graphique", true},
        {"2 ans ingénieur", false},          // leading number
        {"  3 ans chef de projet", false},
        {"0 chef de projet", true},          // a leading zero is no number above zero
        {"Ecole d'ingénieur", false},        // exclusion
        {"Vente de matériel", false},        // first word
        {"Vent du large directeur", false},  // first word that begins a listed one
        {"Monsieur le directeur", false},
        {"Chef", true},
        {"Ch", false},
        {"--- ", false},
        {"Bonjour à tous", false},
        // Occupations without a marked ending, and feminine forms, as whole words only.
        {"Infirmière", true},
        {"Comptable confirmée", true},
        {"Commerciale sédentaire", true},
        {"Ingénieure d'études", true},
        {"Aide-soignante", true},
        {"Sage-femme", true},
        {"Médecin généraliste", true},
        {"Expert-comptable", true},
        {"Officier de police judiciaire", true},
        {"Attachée de presse", true},
        {"Maçon", true},
        // A waiter's trade opens its line; a computer's server is none.
        {"Serveur", true},
        {"Serveur en salle", true},
        {"Serveur Linux", false},
        {"Installation d'un serveur", false},
        {"Infirmières", false},              // a word, not a part of one
        {"Comptabilité générale", false},
        {"Sage", false},
        {"Ecole d'infirmière", false},       // the exclusions still hold
        // First names that end like a title.
        {"Béatrice LACROIX", false},
        {"Patrice", false},
        {"Jean-Baptiste MOREAU", false},
        {"Béatrice LACROIX, directrice", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EstIntitulePoste(u(c.in)), c.out) << c.in;

    // Too long: the framed search form reaches 160 characters.
    const QString title = u"Chef de projet "_s;
    QString line = title + QString(157 - title.size(), u'x');
    ASSERT_EQ(NormaliserMajuscules(line).size(), 157);
    EXPECT_TRUE(EstIntitulePoste(line));
    line += u'x';
    EXPECT_FALSE(EstIntitulePoste(line));
}

TEST(EstPrenom, FixedListIsSortedAndComplete)
{
    const auto list = Prenoms();
    ASSERT_EQ(list.size(), 537u);
    EXPECT_EQ(list.front(), u"AARON"_s);
    EXPECT_EQ(list.back(), u"ZOE"_s);
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_LT(list[i - 1].compare(list[i]), 0) << list[i].toString().toStdString();
}

TEST(EstPrenom, EveryEntryInSearchFormIsFound)
{
    for (QStringView entry : Prenoms()) {
        if (NormaliserMajuscules(entry) != entry)
            continue;
        EXPECT_TRUE(EstPrenom(entry)) << entry.toString().toStdString();
        // Lower case and a following surname change nothing.
        if (entry.size() <= 10) {
            EXPECT_TRUE(EstPrenom(entry.toString().toLower() + u" Durand"_s))
                << entry.toString().toStdString();
        }
    }
}

TEST(EstPrenom, Cases)
{
    const BoolCase cases[] = {
        {"Yvonne", true},
        {"Aaron", true},                 // first entry
        {"Jean-Pierre", true},           // cut at the hyphen
        {"Marie Dupont", true},
        {"José", true},                  // search form JOSE is listed
        {"Jérôme", true},
        {"Emily", true},                 // English first names French parents give
        {"Dylan", true},
        {"Loïc", false},
        {"François-Xavier", true},
        {"06 12 34 56 78", false},
        {"Aaron Dupont-Martin", false},  // 19 characters
        {"Zoé", true},                   // last entry
        {"Zygmunt", false},              // after every entry
        {"Aa", false},
        {"Aaa", false},                  // before every entry
        {"-abc", false},                 // nothing before the hyphen
        {"Durand", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EstPrenom(u(c.in)), c.out) << c.in;
}

TEST(SocieteDepuisEmail, CompanyWordOfTheDomain)
{
    state().removeSetting(QStringLiteral("FAI"));
    const TextCase cases[] = {
        {"jean.dupont@acme.fr", "ACME"},
        {"rh@societe-x.com", "SOCIETE X"},
        {"a@mail.acme.co.uk", "MAIL ACME CO"},
        {"x@gmail.com", ""},
        {"x@wanadoo.fr", ""},
        {"x@club-internet.fr", ""},      // "CLUB INTERNET" is listed framed by spaces
        {"x@free.fr", ""},
        {"x@freelance.fr", "FREELANCE"},
        {"jean.dupont@localhost", ""},   // no dot in the domain part
        {"jean@", ""},
        {"jean.dupont", ""},
        {"jean@acme", ""},
        {"", ""},
        {"a@.fr", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SocieteDepuisEmail(u(c.in)), u(c.out)) << c.in;
}

TEST(SocieteDepuisEmail, SettingReplacesTheWebmailList)
{
    state().setSetting(QStringLiteral("FAI"), QStringLiteral(" ACME "));
    EXPECT_EQ(SocieteDepuisEmail(u"x@acme.fr"_s), QString());
    EXPECT_EQ(SocieteDepuisEmail(u"x@gmail.com"_s), QStringLiteral("GMAIL"));
    state().removeSetting(QStringLiteral("FAI"));
    EXPECT_EQ(SocieteDepuisEmail(u"x@acme.fr"_s), QStringLiteral("ACME"));
    EXPECT_EQ(FAI(), wordlists::faiBuiltIn());
}

TEST(NumeroMois, NumbersAndNames)
{
    const IntCase cases[] = {
        {"9", 9},   {"12", 12},     {"9h", 0},      {"9H", 0},        {"13", 0},
        {"0", 0},   {"", 0},        {".9", 1},      {".5", 0},        {"-1", 0},
        {"1a", 1},  {"OCT", 10},    {"DEC", 12},    {"MAY", 5},       {"Mars", 0},
        {"JUI", 7}, {"JUN", 6},     {"MAR", 3},     {"AOU", 8},       {"MARSEILLE", 0},
        {"JANVIER", 1}, {"DECEMBER", 12}, {"AUGUST", 8}, {"FEVRIER", 2}, {"FÉVRIER", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumeroMois(u(c.in)), c.out) << c.in;
}

TEST(NumeroJourSemaine, NamesAndPlurals)
{
    const IntCase cases[] = {
        {"lundis", 2},  {"Jeu", 0},      {"Dimanche", 1}, {"SAMEDI", 7},  {"mercredis", 4},
        {"vendredi", 6}, {"LUNDIX", 0},  {"lundi 12", 0}, {"", 0},        {"Mardiss", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumeroJourSemaine(u(c.in)), c.out) << c.in;
}

TEST(CommenceParChiffre, FirstCharacterOnly)
{
    const BoolCase cases[] = {{"1a", true}, {"0", true}, {"", false}, {"a1", false},
                              {" 1", false}, {"\xD9\xA3", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CommenceParChiffre(u(c.in)), c.out) << c.in;
}

TEST(Civilites, LongAndShortForms)
{
    const TextCase longer[] = {
        {"M.", "Monsieur"},   {"Mr", "Monsieur"},       {"Mme.", "Madame"},
        {"Mlle", "Mademoiselle"}, {"MLE", "Mademoiselle"}, {"Me", "Maître"},
        {"Dr", "Docteur"},    {"cdt", "Commandant"},    {"Sgt", "Sergeant"},
        {"Pdt", "Président"}, {"Prof", ""},             {"", ""},
    };
    for (const auto& c : longer)
        EXPECT_EQ(CiviliteLongue(u(c.in)), u(c.out)) << c.in;

    const TextCase shorter[] = {
        {"Monsieur", "M."},     {"madame", "Mme"},      {"Mademoiselle", "Mlle"},
        {"Maître", "Me"},       {" docteur ", "Dr"},    {"Professeur", "Professeur"},
        {"  Prof. ", "  Prof. "},
    };
    for (const auto& c : shorter)
        EXPECT_EQ(CiviliteCourte(u(c.in)), u(c.out)) << c.in;
}

// ---------------------------------------------------------------------------------------
// The search form is built in one pass; this is its definition step by step, run on
// random texts made of the characters that interact.

namespace {

QString searchFormByDefinition(QString t)
{
    t.truncate(30000);
    for (QChar& c : t)
        c = QChar(char16_t(QChar::toUpper(char32_t(c.unicode()))));
    const std::pair<const char16_t*, const char16_t*> folds[] = {
        {u"É", u"E"}, {u"Œ", u"OE"}, {u"È", u"E"}, {u"Ê", u"E"}, {u"Ë", u"E"},
        {u"À\u00AD", u"I"}, {u"À", u"A"}, {u"Á", u"A"}, {u"Â", u"A"}, {u"Ï", u"I"},
        {u"Û", u"U"}, {u"Ô", u"O"}, {u"Ó", u"O"}, {u"Ç", u"C"}, {u"Î", u"I"},
        {u"Í", u"I"}, {u"Ñ", u"N"}, {u"A\u00B3", u"O"}};
    for (const auto& [from, to] : folds)
        t.replace(QString::fromUtf16(from), QString::fromUtf16(to));
    const bool longText = t.size() > 50;
    const QString keptSet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890/+ ");
    QString r;
    for (QChar c : t) {
        if (keptSet.contains(c))
            r += c;
        else if (c == u'\r' && longText)
            r += QStringLiteral("  . ");
        else
            r += u' ';
    }
    for (int pass = 0; pass < 5; ++pass)
        r.replace(QStringLiteral("  "), QStringLiteral(" "));
    while (r.startsWith(u' '))
        r.remove(0, 1);
    while (r.endsWith(u' '))
        r.chop(1);
    return r;
}

}

TEST(NormaliserMajuscules, MatchesItsStepByStepDefinition)
{
    const QString alphabet = u("aAzÀàÁâ\u00AD³\r\n œŒéÉÈ-.xß9/+Ñ");
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int length = int(random() % 120);
        for (int i = 0; i < length; ++i) {
            if (random() % 10 == 0)
                text += QString(int(random() % 40), u' ');
            else
                text += alphabet[int(random() % alphabet.size())];
        }
        ASSERT_EQ(NormaliserMajuscules(text), searchFormByDefinition(text))
            << text.toStdString();
    }
}

// A count's words agree with it as French writes them: the singular below two.
TEST(NombreAccorde, TheSingularBelowTwo)
{
    const struct {
        qint64 n;
        const char* texte;
    } cas[] = {{0, "0 action programmée"}, {1, "1 action programmée"}, {2, "2 actions programmées"},
               {1500, "1500 actions programmées"}, {-1, "-1 action programmée"}, {-3, "-3 actions programmées"}};
    for (const auto& c : cas)
        EXPECT_EQ(nombreAccorde(c.n, QStringLiteral("action programmée"), QStringLiteral("actions programmées")),
                  QString::fromUtf8(c.texte));
    EXPECT_EQ(accorde(1, QStringLiteral("page"), QStringLiteral("pages")), QStringLiteral("page"));
}
