/*
 * Pins down how HTML, mail and URL encodings turn into plain text and back, and what the character
 * filters keep. Tables of input and expected output come first. The second anonymous namespace
 * then holds slow versions that apply each rule as a separate pass, and random texts made of
 * characters that interact must give the same result in both. The random generators have fixed
 * seeds, so a failing text comes back at the next run.
 */
#include "shared/HtmlText.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <random>

using namespace orv;
using namespace Qt::StringLiterals;

namespace {

// Reads the tables' literals as UTF-8. The text ends at the first NUL, so a case with a NUL inside
// has to build its view by hand.
QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

struct TextCase {
    const char* in;
    const char* out;
};

void expectAll(QString (*f)(QStringView), std::initializer_list<TextCase> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(f(u(c.in)), u(c.out)) << c.in;
}

}

TEST(DecoderEntites, EntitiesAndReferences)
{
    const TextCase cases[] = {
        {"&#224;", "à"},
        {"caf&#233; &#339;uvre", "café oeuvre"},
        {"a&#8226;b", "a\r\n- b"},
        {"a &amp; b", "a  et  b"},
        {"&amp;eacute;", " et eacute;"},  // "&amp;" goes first and breaks the entity
        {"&lt;p&gt;", "&lt;p "},          // "&lt;" is not decoded
        {"&Icirc;le", "île"},
        {"l&rsquo;&eacute;t&eacute; &raquo;", "l'été >>"},
        {"&#8211;&#0183;&#160;", ""},
        {"&unknown;", "&unknown;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecoderEntites(u(c.in)), u(c.out)) << c.in;
}

TEST(DecoderEntites, QuotedPrintable)
{
    // Both kinds of code met in mail are read: UTF-8 pairs such as =C3=A9 and single Windows-1252
    // bytes such as =E9 or =92. What one rule writes can be the start of a match for a later one,
    // so changing the order of the rules changes results.
    const TextCase cases[] = {
        {"=3D", ""},
        {"=27", " 7"},           // "=2" is a space once the known codes are gone
        {"=C3=A8", "è"},         // through "à=A8"
        {"=C3=AA", "ê"},
        {"=C3=A7", "à=A7"},      // no rule completes it
        {"=C3=A9t=C3=A9", "été"},
        {"caf=E9 cr=E8me", "café crème"},
        {"l=92an", "l'an"},
        {"it=E2=80=99s", "it's"},
        {"=E6", "e6"},           // any other "=E" is an "e"
        {"soft=\r\nbreak", "softbreak"},
        {"a=0Ab", "a\r\nb"},
        {"50=25", "50%"},
        {"=B0=BA", "oA"},        // "=B0" goes, then any other "=B" is an "o"
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecoderEntites(u(c.in)), u(c.out)) << c.in;
}

TEST(DecoderEntites, WrongCodePageRepairs)
{
    // The UTF-8 bytes C3 A9 of "é", read as Windows-1252, show as "Ã©"; such pairs are put back.
    // "ã" and "Â" are also real letters, so their repair waits for a second sign of damage
    // elsewhere in the text: "â" for the first, "Ã" for the other.
    const TextCase cases[] = {
        {"Ã©tÃ© Ã  Paris", "été Ã  Paris"},  // "Ã " with a plain space is not repaired
        {"Ã\xC2\xA0 Paris", "à Paris"},       // with a no-break space it is
        {"lâ€™Ã©cole", "l'école"},
        {"â€¢ item", "-  item"},
        {"ã© seul", "ã© seul"},              // repaired only where "â" is present
        {"ã© â", "é â"},
        {"Prix Â 10", "Prix Â 10"},           // a genuine "Â" stays without "Ã"
        {"Prix Â 10 Ã", "Prix  10 Ã"},
        {"\xE2\x80\xA1" "a va", "ça va"},     // "‡"
        {"\\'e9 \\351", "'e9 é"},
        {"=?iso?Q?x?=", "=?iso?Q?x."},
        {"\xC5\xA0", "è"},                    // "Š"
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecoderEntites(u(c.in)), u(c.out)) << c.in;
}

// A text a reader took as Unicode holds every character as written: its quotation marks,
// "Š" or "ÿ" are what they look like, and no code page's debris is mended; its entities and
// quoted-printable codes are decoded all the same.
TEST(DecoderEntites, UnicodeTextKeepsItsCharactersAndLosesOnlyItsEntities)
{
    // Each input is decoded twice, with and without OrigineTexte::Unicode. The eightBit column
    // also undoes DOS text shown as Windows-1252: byte 0x82 is "é" in code page 850 but U+201A in
    // Windows-1252, so that low quote becomes "é" there and stays as it is under Unicode.
    struct Case {
        const char* in;
        const char* unicode;
        const char* eightBit;  // the same characters read through a code page
    } cases[] = {
        {"les \u201Cfiches de poste\u201D", "les \u201Cfiches de poste\u201D", "les \u00F4fiches de poste\u201D"},
        {"\u201Abas \u02C6 \u0160koda \u00FFa \u2021a va", "\u201Abas \u02C6 \u0160koda \u00FFa \u2021a va",
         "\u00E9bas \u00EA \u00E8koda _a \u00E7a va"},
        {"Ã©tÃ© lâ€™", "Ã©tÃ© lâ€™", "été l'"},
        {"l&apos;entreprise &eacute;t&#233;", "l'entreprise été", "l'entreprise été"},
        {"ligne=\r\ncoup=C3=A9e", "lignecoupée", "lignecoupée"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecoderEntites(u(c.in), OrigineTexte::Unicode), u(c.unicode)) << c.in;
        EXPECT_EQ(DecoderEntites(u(c.in)), u(c.eightBit)) << c.in;
    }
}

TEST(HtmlVersTexte, OneLinePerFragment)
{
    // A fragment is the text between a ">" and the next "<", kept when it has at least four
    // characters: "abc" goes, "abcd" stays. "Avant" has no ">" before it and "Après" no "<" after
    // it, so both are lost. Line breaks are deleted, not turned into spaces, hence "Deuxlignes".
    // Of the two spaces after "Un deux", one is taken off before the line break.
    expectAll(HtmlVersTexte, {
        {"Pas de balise du tout", ""},
        {"<p>Bonjour tout le monde</p><p>Ingénieur</p>", "Bonjour tout le monde\r\nIngénieur"},
        {"Avant<p>Texte ici</p>Après", "Texte ici"},
        {"<td>abc</td><td>abcd</td>", "abcd"},
        {"<p>Un deux  </p><p>Trois quatre</p>", "Un deux \r\nTrois quatre"},
        {"<p>Deux\r\n\tlignes</p>", "Deuxlignes"},
        {"<p>Caf&eacute; cr&egrave;me</p>", "Café crème"},
        {"<text:p text:style-name=\"P1\">Ingénieur logiciel</text:p>", "Ingénieur logiciel"},
        {"<p>Liste&#8226;un</p>", "Liste\r\n- un"},
    });
}

TEST(HtmlVersTexte, DropsScriptsStylesAndLinks)
{
    // A fragment is dropped for "{", "[", "()", "//" or "document." anywhere up to the next ">",
    // the tag that follows the text included. So "Voir le site" goes with its link, while "le
    // site", followed by a plain closing tag, stays.
    expectAll(HtmlVersTexte, {
        {"<script>var a = {x:1};</script><p>Visible text</p>", "Visible text"},
        {"<style>p [x] </style><p>Visible text</p>", "Visible text"},
        {"<p>call f() now</p><p>Visible text</p>", "Visible text"},
        {"<p>document.write</p><p>Visible text</p>", "Visible text"},
        // The text before a link whose address holds "//" goes with it.
        {"<p>Voir le site <a href=\"http://x.fr\">le site</a></p>", "le site"},
    });
}

TEST(HtmlVersTexte, JoinsLinesEndingWithALinkingWord)
{
    // The words are handled one at a time in a fixed order, "of" before "the" before "pour". After
    // "Chef of", joining puts a space before "the", whose own turn then joins "Ventes". After
    // "Chef pour", the turn of "the" is already past when that space appears, so the break stays.
    expectAll(HtmlVersTexte, {
        {"<p>Director of</p><p>Sales team</p>", "Director of Sales team"},
        {"<p>Chef de</p><p>projet web</p>", "Chef de projet web"},
        {"<p>Chef of</p><p>pour</p><p>Ventes</p>", "Chef of pour Ventes"},
        // A line that is only a linking word follows a line joined by an earlier word
        // of the list, not by a later one.
        {"<p>Chef of</p><p>the </p><p>Ventes</p>", "Chef of the Ventes"},
        {"<p>Chef pour</p><p>the </p><p>Ventes</p>", "Chef pour the\r\nVentes"},
        {"<p>Chef pour</p><p>pour </p><p>Ventes</p>", "Chef pour pour\r\nVentes"},
        {"<p>Directeur de</p>", "Directeur de"},
        {"<p>of</p><p>Sales</p>", "Sales"},          // "of" alone is too short a fragment
        {"<p>Proof</p><p>Sales</p>", "Proof\r\nSales"},  // the word needs a space before it
    });
}

TEST(EncoderEntites, AccentsOnly)
{
    expectAll(EncoderEntites, {
        {"é'è", "&eacute;&apos;&egrave;"},
        {"& < > \"", "& < > \""},
        {"œuvre ïle", "oeuvre ile"},
        {"l’été", "l&acute;&eacute;t&eacute;"},
        {"ÈÉËÜÖÄ ß €", "&Egrave;&Eacute;&Euml;&Uuml;&Ouml;&Auml; &szlig; &euro;"},
        {"«û ù ô î ñ ç â ë ü ö ä»", "&laquo;&ucirc; &ugrave; &ocirc; &icirc; &ntilde; &ccedil; "
                                     "&acirc; &euml; &uuml; &ouml; &auml;&raquo;"},
        {"ÊÀÇ", "ÊÀÇ"},
    });
    // The length 3 is given because a view made from the literal alone would stop at the NUL,
    // which comes out as a space.
    EXPECT_EQ(EncoderEntites(QStringView(u"a\0b", 3)), QStringLiteral("a b"));
}

TEST(FiltrerCaracteres, KeptSetAndSpaces)
{
    expectAll(FiltrerCaracteres, {
        {"[a]", "a]"},
        {"a+b\"c", "abc"},
        {"ligne1\r\nligne2", "ligne1ligne2"},
        {"Été 2020 : 45€", "Été 2020 45"},
        {"{x} ° @._'()-", "{x} ° @._'()-"},
        {"Straße\tü", "Straßeü"},
        {"", ""},
        // Every script's letters stay: a name outside the Windows-1252 code page keeps them.
        {"CV_Wiśniewska Łódź.pdf", "CV_Wiśniewska Łódź.pdf"},
        {"Βιογραφικό Παπαδοπούλου.docx", "Βιογραφικό Παπαδοπούλου.docx"},
        {"Дмитрий/Иванов", "ДмитрийИванов"},
        {"e\u0301te\u0301 ✓🙂", "e\u0301te\u0301 "},   // marks stay with their letters; symbols go
        {"\U0001D400x", "\U0001D400x"},                 // a letter beyond 16 bits, whole
    });
    // Three spaces become one, then two become one.
    const int runs[] = {1, 2, 3, 4, 5, 6, 7};
    // Each replacement runs once from left to right. Five spaces hold one group of three, giving 1
    // + 2 = 3, then one pair, giving 1 + 1 = 2. Six give 2, then 1.
    const int left[] = {1, 1, 1, 1, 2, 1, 2};
    for (size_t i = 0; i < std::size(runs); ++i)
        EXPECT_EQ(FiltrerCaracteres(u"a"_s + QString(runs[i], u' ') + u"b"_s),
                  u"a"_s + QString(left[i], u' ') + u"b"_s)
            << runs[i];
}

TEST(FiltrerCaracteresLignes, LineByLine)
{
    // Lines are split at "\r\n" alone; a lone "\n" or a tab is dropped, so "a\nb\tc" becomes
    // "abc". A kept line is written with its "\r\n", so a text without a final break gains one,
    // while an empty text stays empty.
    expectAll(FiltrerCaracteresLignes, {
        {"a\r\nb", "a\r\nb\r\n"},          // the last line is kept
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"", ""},
        {"Prix: 5€ [50%] ok?", "Prix: 5€ 50%] ok?\r\n"},
        {"a\nb\tc", "abc\r\n"},
        {"a  \r\n  b", "a \r\n b\r\n"},
        {"<b>#1!</b>", "<b>#1!</b>\r\n"},
        {"Dzień dobry, przesyłam CV.\r\nΚαλημέρα!", "Dzień dobry, przesyłam CV.\r\nΚαλημέρα!\r\n"},
        // A body keeps its emoji whole: sequences joined, skin tones, flags, keycaps.
        {"Merci 🙏😀 ✓ ©", "Merci 🙏😀 ✓ \r\n"},
        {"👩🏽‍💻 👨‍👩‍👧 🇫🇷 🏴\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F 1️⃣ ❤️",
         "👩🏽‍💻 👨‍👩‍👧 🇫🇷 🏴\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F 1️⃣ ❤️\r\n"},
    });
    // Runs of line breaks (blank lines) shrink by two passes of three into one.
    const int breaks[] = {1, 2, 3, 4, 5, 9};
    const int left[] = {1, 2, 1, 2, 1, 1};
    for (size_t i = 0; i < std::size(breaks); ++i) {
        const QString text = u"a"_s + QStringLiteral("\r\n").repeated(breaks[i]) + u"b"_s;
        EXPECT_EQ(FiltrerCaracteresLignes(text),
                  u"a"_s + QStringLiteral("\r\n").repeated(left[i]) + QStringLiteral("b\r\n"))
            << breaks[i];
    }
}

TEST(UrlCoding, Decode)
{
    // Codes are Windows-1252 bytes, so %80 is "€". A "%" without two hexadecimal digits after it
    // stays as text and reading goes on at the next character: in "%%41" the first "%" stays and
    // "%41" gives "A".
    expectAll(DecoderURL, {
        {"a+b", "a b"},
        {"%E9t%E9", "été"},
        {"%e9", "%e9"},        // small hexadecimal digits are not read
        {"100%", "100%"},
        {"%4", "%4"},
        {"%4G", "%4G"},
        {"%80", "€"},
        {"%2B", "+"},          // a decoded "+" stays a "+"
        {"%%41", "%A"},
    });
}

TEST(UrlCoding, Encode)
{
    expectAll(EncoderURL, {
        {"-._", "%2D%2E%5F"},
        {"é", "%E9"},
        {"€", "%80"},
        {"a b", "a+b"},
        {"Zz09", "Zz09"},
        {"\t", "%09"},
        {"中", "%3F"},
        {"+%", "%2B%25"},
    });
    // The text comes back whole because each of its characters exists in Windows-1252 and its "+"
    // travels as %2B, not as a space.
    const QString text = u("Chef de projet été – 50% (€) + œuvre");
    EXPECT_EQ(DecoderURL(EncoderURL(text)), text);
}

TEST(Couleurs, ComponentsAndActionTypes)
{
    EXPECT_EQ(ComposanteRouge(0x00102030), 0x30);
    EXPECT_EQ(ComposanteVerte(0x00102030), 0x20);
    EXPECT_EQ(ComposanteBleue(0x00102030), 0x10);
    EXPECT_EQ(ComposanteBleue(0x7F102030), 0x10);  // bits above 23 ignored
    EXPECT_EQ(ComposanteBleue(-1), 255);
    EXPECT_EQ(ComposanteRouge(-1), 255);

    // The whole label is compared, capitals included: adding "Client" gives another colour, and
    // "réunion" falls to 000000.
    expectAll(CouleurTypeAction, {
        {"Contact téléphonique", "3355CC"},
        {"Contact E-mail", "3355CC"},
        {"Réunion", "009000"},
        {"Rendez-vous / Entretien", "009000"},
        {"Bon de commande / Devis", "900000"},
        {"Facturation / Règlement", "900000"},
        {"Rendez-vous / Entretien Client", "A604DE"},
        {"Avis positif", "00C000"},
        {"Avis négatif", "C00000"},
        {"réunion", "000000"},
        {"", "000000"},
    });
}

// ---------------------------------------------------------------------------------------
// The filters and the HTML reduction are built in one pass; these are their definitions
// step by step, run on random texts made of the characters that interact.

namespace {

const QString kSetA = u("abcxyzABCXYZ0189áàâäãåçéèêëíìîïñóòôöõúùûüýÿæœÁÀÂÄÃÅÇÉÈÊËÍÌÎÏÑÓÒÔÖÕÚÙÛÜÝŸÆŒ"
                        "@°._'() ]{}-");
// Built from kSetA, which therefore has to stay above it: these variables are initialised in the
// order they are written.
const QString kSetB = kSetA + u("<>$£€%µ*?,;/:!#");

// Looks at one 16-bit unit at a time, so both halves of a character beyond U+FFFF are dropped
// here; the random texts contain none. With pictographs set, symbols count from U+2000 up, which
// lets "✓" through and keeps "©", U+00A9, out.
QString keepOnly(QStringView t, const QString& set, bool pictographs = false)
{
    QString r;
    for (QChar c : t)
        if (set.contains(c) || c.isLetter() || c.isDigit() || c.isMark()
            || (pictographs && c.unicode() >= 0x2000
                && (c.category() == QChar::Symbol_Other || c.category() == QChar::Symbol_Modifier)))
            r += c;
    return r;
}

// QString::replace does not look again at what it has written, so the threes have to come before
// the twos: the other way round, three spaces would end as two instead of one.
QString shortenSpaces(QString r)
{
    r.replace(QStringLiteral("   "), QStringLiteral(" "));
    r.replace(QStringLiteral("  "), QStringLiteral(" "));
    return r;
}

QString filterByDefinition(QStringView t)
{
    return shortenSpaces(keepOnly(t, kSetA));
}

QString filterLinesByDefinition(QStringView t)
{
    QString r;
    const QStringList lines = t.toString().split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i == lines.size() - 1 && lines[i].isEmpty())
            break;
        r += keepOnly(lines[i], kSetB, true) + QStringLiteral("\r\n");
    }
    r = shortenSpaces(r);
    for (int pass = 0; pass < 2; ++pass)
        r.replace(QStringLiteral("\r\n\r\n\r\n"), QStringLiteral("\r\n"));
    return r;
}

QString trimSpaces(QString s)
{
    while (s.startsWith(u' '))
        s.remove(0, 1);
    while (s.endsWith(u' '))
        s.chop(1);
    return s;
}

// Cuts at each ">", keeps the qualifying text before the next "<", joins lines and decodes last.
// Decoding after the cut means that a bullet turning into a line break cannot create a fragment,
// and that the " et " from "&amp;" cannot join two lines.
QString htmlByDefinition(QString t)
{
    t.remove(u'\t').remove(u'\n').remove(u'\r');
    const QStringList pieces = t.split(u'>');
    QString r;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString piece = trimSpaces(pieces[i]);
        const qsizetype k = piece.indexOf(u'<');
        // k > 3 also rejects the -1 of a piece without "<".
        if (k > 3 && !piece.contains(u'{') && !piece.contains(u'[') &&
            !piece.contains(u"()") && !piece.contains(u"//") && !piece.contains(u"document."))
            r += piece.left(k) + QStringLiteral("\r\n");
    }
    // Frees a linking word from one space after it, so that "the \r\n" can match in the loop
    // below.
    r.replace(QStringLiteral(" \r\n"), QStringLiteral("\r\n"));
    for (const char* w : {"of", "in", "by", "the", "for", "de", "pour", "du", "des", "et"})
        r.replace(u" "_s + u(w) + u"\r\n"_s, u" "_s + u(w) + u" "_s);
    if (r.endsWith(QStringLiteral("\r\n")))
        r.chop(2);
    return trimSpaces(DecoderEntites(r));
}

// Draws 0 to maxAtoms - 1 atoms, so empty texts can come up too. The raw mt19937 output is fixed
// by the C++ standard for a given seed, so its remainder gives the same texts with every library;
// the standard distributions do not promise that.
QString randomText(std::mt19937& random, const QStringList& atoms, int maxAtoms)
{
    QString text;
    const int count = int(random() % maxAtoms);
    for (int i = 0; i < count; ++i)
        text += atoms[int(random() % atoms.size())];
    return text;
}

}

TEST(FiltrerCaracteres, MatchesTheirStepByStepDefinitions)
{
    const QStringList atoms = {u"a"_s, u"é"_s, u" "_s, u"   "_s, u"\r\n"_s, u"\r"_s, u"\n"_s,
                               u"["_s, u"]"_s, u"€"_s, u"#"_s, u"\t"_s, u"ß"_s, u"Œ"_s, u"ś"_s, u"Ω"_s,
                               u"\u0301"_s, u"✓"_s, u"©"_s, u"☎"_s,
                               u"\r\n\r\n"_s, u":"_s};
    std::mt19937 random(99);
    for (int round = 0; round < 3000; ++round) {
        const QString text = randomText(random, atoms, 40);
        ASSERT_EQ(FiltrerCaracteres(text), filterByDefinition(text)) << text.toStdString();
        ASSERT_EQ(FiltrerCaracteresLignes(text), filterLinesByDefinition(text))
            << text.toStdString();
    }
}

TEST(HtmlVersTexte, MatchesItsStepByStepDefinition)
{
    const QStringList atoms = {u"<p>"_s, u"</p>"_s, u">"_s, u"<"_s, u"Texte"_s, u" "_s,
                               u"  "_s, u"ab"_s, u"\r\n"_s, u"\t"_s, u" of"_s, u" pour"_s,
                               u"pour"_s, u" et"_s, u"{"_s, u"//"_s, u"()"_s, u"&amp;"_s,
                               u"&#8226;"_s, u"document."_s, u"x"_s, u"the "_s, u" the"_s,
                               u"des"_s, u"<p>pour </p>"_s, u"<p>the </p>"_s};
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        const QString text = randomText(random, atoms, 30);
        ASSERT_EQ(HtmlVersTexte(text), htmlByDefinition(text)) << text.toStdString();
    }
}

TEST(DecoderEntites, NamedEntitiesInOnePassAsInListOrder)
{
    // Each replacement leaves at least one character that no entity here contains, so it cannot
    // complete another entity, and replacing in turn agrees with a single pass.
    const std::pair<const char*, const char*> entities[] = {
        {"&agrave;", "à"}, {"&apos;", "'"},  {"&amp;", " et "}, {"&eacute;", "é"},
        {"&ocirc;", "ô"},  {"&icirc;", "î"}, {"&Icirc;", "î"},  {"&ecirc;", "ê"},
        {"&egrave;", "è"}, {"&euro;", "€"},  {"&gt;", " "},     {"&deg;", "°"},
        {"&nbsp;", " "},   {"&quot;", "'"},  {"&raquo;", ">>"}, {"&rsquo;", "'"}};
    const QStringList atoms = {u"&"_s, u"&&"_s, u"amp;"_s, u"&amp;"_s, u"eacute;"_s,
                               u"&nbsp;"_s, u"gt;"_s, u"&gt"_s, u";"_s, u"x"_s, u" "_s,
                               u"&raquo;"_s, u"&lt;"_s, u"Icirc;"_s};
    std::mt19937 random(5);
    for (int round = 0; round < 3000; ++round) {
        const QString text = randomText(random, atoms, 12);
        QString expected = text;
        for (const auto& [from, to] : entities)
            expected.replace(u(from), u(to));
        // Only the named entities apply to such a text.
        ASSERT_EQ(DecoderEntites(text), expected) << text.toStdString();
    }
}
