/*
 * Checks on literal texts the functions that draw facts from a document or e-mail: the sender's
 * identity, the study level, the country code, the region label and the ranking of activity
 * sectors. A sender record is one string of twelve fields joined by semicolons; sender() builds a
 * whole expected record and field() picks one field out of a result. Larger sets of inputs are
 * tables run in a loop, with the input added to the failure message. The sector tests build their
 * texts with textWith(), because a text of 200 characters or fewer gives no result.
 */
#include "DocTestSupport.h"

#include "cvanalysis/NormaliserTermes.h"
#include "documents/AnalyserSignature.h"
#include "documents/NiveauEtudes.h"
#include "documents/Pays.h"
#include "documents/SecteursReferentiel.h"
#include "shared/Phone.h"

using namespace orv;
using namespace orv::test;

namespace {

// The sender record from its twelve fields.
QString sender(std::initializer_list<QString> fields)
{
    QStringList f(fields);
    // Missing trailing fields are filled with empty ones, so a record always has at least eleven
    // separators and callers list fields only up to the last one they need.
    while (f.size() < 12)
        f.append(QString());
    return f.join(u';');
}

// An index past the end gives an empty string, so a check that a field is empty also passes on a
// record that is too short.
QString field(const QString& record, int k)
{
    return record.split(u';').value(k);
}

}

// ---------------------------------------------------------------------------------------
// Sender identity of an e-mail.

TEST_F(DocTest, SenderOfAnEmptyOrOneWordBody)
{
    // Eleven semicolons stand for twelve empty fields: an empty body still gives a full record,
    // not an empty string.
    EXPECT_EQ(AnalyserSignature(QString()), QStringLiteral(";;;;;;;;;;;"));
    EXPECT_EQ(AnalyserSignature(QStringLiteral("Acme")), sender({{}, {}, {}, QStringLiteral("ACME")}));
}

TEST_F(DocTest, SenderFromTheAddressAlone)
{
    // With no dot in the local part, its first letter becomes the initial "P." and the rest the
    // surname. The domain gives both the company and the site.
    EXPECT_EQ(AnalyserSignature(QStringLiteral("pgarnier@acme.fr")),
              sender({QStringLiteral("Garnier"), QStringLiteral("P."), {}, QStringLiteral("ACME"), {}, {}, {}, {}, {}, {},
                      QStringLiteral("pgarnier@acme.fr"), QStringLiteral("www.acme.fr")}));
    // A dotted local part is split into words, but both stay in the surname field and the first
    // name is empty. The angle brackets go and the address is put in lower case.
    EXPECT_EQ(AnalyserSignature(QStringLiteral("<Paul.Garnier@Acme.fr>")),
              sender({QStringLiteral("Paul Garnier"), {}, {}, QStringLiteral("ACME"), {}, {}, {}, {}, {}, {},
                      QStringLiteral("paul.garnier@acme.fr"), QStringLiteral("www.acme.fr")}));
}

TEST_F(DocTest, SenderFromAWholeSignature)
{
    const QString body = QStringLiteral(
        "Bonjour,\r\nVeuillez trouver ci-joint mon CV.\r\nCordialement,\r\n\r\nPaul Garnier\r\nDirecteur commercial\r\n"
        "Acme SARL\r\n12 rue des Lilas\r\n69003 Lyon\r\nTél : 04 72 00 00 01\r\nFax : 04 72 00 00 02\r\n"
        "Portable : 06 12 34 56 78\r\npaul.garnier@acme.fr\r\nwww.acme.fr/contact");
    // The fields in order are surname, first name, title, company, street, postcode, town, phone,
    // fax, mobile, e-mail and site. The fax is not passed through FormaterTelephone and keeps the
    // space that followed its colon, and the site loses its "/contact" path.
    EXPECT_EQ(AnalyserSignature(body),
              sender({QStringLiteral("Garnier"), QStringLiteral("Paul"), QStringLiteral("Directeur commercial"),
                      QStringLiteral("ACME SARL"), QStringLiteral("12 rue des Lilas"), QStringLiteral("69003"),
                      QStringLiteral("Lyon"), FormaterTelephone(QStringLiteral("04 72 00 00 01"), 1),
                      QStringLiteral(" 04 72 00 00 02"), FormaterTelephone(QStringLiteral("06 12 34 56 78"), 1),
                      QStringLiteral("paul.garnier@acme.fr"), QStringLiteral("www.acme.fr")}));
}

TEST_F(DocTest, SenderCivilitiesAndLabels)
{
    struct Case {
        const char* body;
        const char* surname;
        const char* firstName;
    };
    // Some rows hold results that are easy to break by tidying the rules. The second differs from
    // the first only by a later line containing "prénom", and the full name then stays in the
    // surname field. "Bonjour" is not taken as a surname, so "Paul" takes that place, and a
    // particle such as "de" belongs to the surname.
    const Case cases[] = {
        {"Mme Marie Garnier", "Garnier", "Marie"},
        {"Mme Marie Garnier\r\nVotre prénom a bien été noté", "Marie Garnier", ""},
        {"Mme Garnier", "Garnier", ""},
        {"Nom : Garnier", "Garnier", ""},
        {"Prénom\r\nMarie\r\nNom\r\nGarnier\r\nAcme SA", "Garnier", "Marie"},
        {"Prénom : Marie", "", ""},
        {"Mr Paul Bonjour", "Paul", ""},
        {"Marie de Villepin", "de Villepin", "Marie"},
    };
    for (const Case& c : cases) {
        const QString r = AnalyserSignature(QString::fromUtf8(c.body));
        EXPECT_EQ(field(r, 0), QString::fromUtf8(c.surname)) << c.body;
        EXPECT_EQ(field(r, 1), QString::fromUtf8(c.firstName)) << c.body;
    }
}

TEST_F(DocTest, SenderPhonesAndAddresses)
{
    const QString mobileOnly = AnalyserSignature(QStringLiteral("Paul Garnier\r\nPortable : 06 12 34 56 78"));
    // A mobile number with no other phone fills both the phone field (7) and the mobile field (9).
    EXPECT_EQ(field(mobileOnly, 7), FormaterTelephone(QStringLiteral("06 12 34 56 78"), 1));
    EXPECT_EQ(field(mobileOnly, 9), FormaterTelephone(QStringLiteral("06 12 34 56 78"), 1));

    // The address is still recognised with the house number after the street name and a postcode
    // of four digits.
    const QString belgian = AnalyserSignature(QStringLiteral("Paul Garnier\r\nAvenue Louise 54\r\n1000 Bruxelles"));
    EXPECT_EQ(field(belgian, 4), QStringLiteral("Avenue Louise 54"));
    EXPECT_EQ(field(belgian, 5), QStringLiteral("1000"));
    EXPECT_EQ(field(belgian, 6), QStringLiteral("Bruxelles"));

    const QString grouped = AnalyserSignature(QStringLiteral("Standard du siège 01 23 45 67 89 poste 12"));
    // The word "poste" stays with the number but the extension "12" does not. The expected value
    // goes through FormaterTelephone, so this checks which text is picked, not how it is laid out.
    EXPECT_EQ(field(grouped, 7), FormaterTelephone(QStringLiteral("01 23 45 67 89 poste"), 1));
}

TEST_F(DocTest, SenderWebmailPrivatePersonAndQuotedMessage)
{
    const QString webmail =
        AnalyserSignature(QStringLiteral("Paul Garnier\r\nDirecteur commercial\r\npaul.garnier@gmail.com"));
    // A webmail domain says nothing of the sender's employer: it gives no site, and the company
    // must not be "GMAIL".
    EXPECT_EQ(field(webmail, 11), QString());
    EXPECT_NE(field(webmail, 3), QStringLiteral("GMAIL"));

    // A company given as "Sans" is replaced by "Particulier" and the surname.
    EXPECT_EQ(field(AnalyserSignature(QStringLiteral("Société : Sans\r\nNom : Garnier")), 3),
              QStringLiteral("Particulier Garnier"));
    // Dots in a company name become spaces, so "S.A." ends as "S A".
    EXPECT_EQ(field(AnalyserSignature(QStringLiteral("Acme S.A.\r\nNom : Garnier")), 3), QStringLiteral("ACME S A"));

    // A quoted message whose header starts after the 100th character is cut off.
    const QString head = QStringLiteral("Merci pour votre retour.").leftJustified(99, u' ');
    const QString quoted = QStringLiteral("De : Marc\r\nMme Marie Garnier");
    // After 99 characters of head, "De :" begins at the 100th character and the quoted text is
    // kept, so the name is found. The extra space in the next check moves it to the 101st, the
    // quoted text is cut and no surname is left.
    EXPECT_EQ(field(AnalyserSignature(head + quoted), 0), QStringLiteral("Garnier"));
    EXPECT_EQ(field(AnalyserSignature(head + u' ' + quoted), 0), QString());
}

// ---------------------------------------------------------------------------------------
// Study level.

TEST_F(DocTest, StudyLevelTable)
{
    // The result is not simply the highest level named: "Licence, Bac+2" gives 2, though "Master 1
    // puis Master 2" gives 5. "Maîtrise" counts as 4 after a year or a university but not before
    // one, where "Université" alone gives 3. The singular "Ecole d'ingénieur" gives 5 and the
    // plural 3.
    const std::pair<const char*, int> cases[] = {
        {"", 0},
        {"Permis B, anglais courant", 0},
        {"Bac + 2", 2},
        {"B.T.S. commerce", 2},
        {"Licence", 3},
        {"Licence, Bac+2", 2},
        {"Master 2", 5},
        {"Master 1", 4},
        {"Master 1 puis Master 2", 5},
        {"Maîtrise de l'anglais", 0},
        {"1998 Maîtrise de gestion", 4},
        {"Université de Lyon, maîtrise de gestion", 4},
        {"Maîtrise, Université de Lyon", 3},
        {"Ecole d'ingénieur", 5},
        {"Ecole d'ingénieurs", 3},
        {"Ingénieur commercial", 5},
        {"Université de Lyon", 3},
        {"1er cycle universitaire", 2},
        {"Niveau III", 3},
        {"DUT puis DESS", 5},
    };
    for (const auto& [text, level] : cases)
        EXPECT_EQ(NiveauEtudes(QString::fromUtf8(text)), level) << text;
    // A diploma that comes after 30,000 other characters is not counted.
    EXPECT_EQ(NiveauEtudes(QString(30000, u'x') + QStringLiteral(" Master 2")), 0);
}

// ---------------------------------------------------------------------------------------
// Countries.

TEST_F(DocTest, CountryCodesFromNames)
{
    // A name that is not matched comes back unchanged, so callers cannot take the result for a
    // code without checking. Case is ignored, accented letters included, but accents and spaces
    // count: "ARMÉNIE" gives AM while "Armenie" stays, and North Korea is matched only with a
    // no-break space before the bracket.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Allemagne"), QStringLiteral("DE")},
        {QStringLiteral("ALLEMAGNE"), QStringLiteral("DE")},
        {QStringLiteral("allemagne"), QStringLiteral("DE")},
        {QStringLiteral("Germany"), QStringLiteral("DE")},
        {QStringLiteral(" Allemagne"), QStringLiteral(" Allemagne")},
        {QStringLiteral("Allemagne "), QStringLiteral("Allemagne ")},
        {QStringLiteral("ARMÉNIE"), QStringLiteral("AM")},
        {QStringLiteral("Armenie"), QStringLiteral("Armenie")},
        {QStringLiteral("réunion"), QStringLiteral("RE")},
        {QStringLiteral("Reunion"), QStringLiteral("Reunion")},
        {QStringLiteral("Taiwan"), QStringLiteral("Taiwan")},
        {QStringLiteral("Korea (North)"), QStringLiteral("Korea (North)")},
        {QStringLiteral("Korea\u00A0(North)"), QStringLiteral("KP")},
        {QStringLiteral("uk"), QStringLiteral("GB")},
        {QStringLiteral("Angleterre"), QStringLiteral("GB")},
        {QStringLiteral("Irlande du Nord"), QStringLiteral("GB")},
        {QStringLiteral("Irlande"), QStringLiteral("IE")},
        {QStringLiteral("Eau"), QStringLiteral("AE")},
        {QStringLiteral("USA"), QStringLiteral("US")},
        {QStringLiteral("Vatican"), QStringLiteral("VA")},
        {QStringLiteral("Congo"), QStringLiteral("CG")},
        {QStringLiteral("Congo, (Kinshasa)"), QStringLiteral("CD")},
        {QStringLiteral("iles Åland"), QStringLiteral("AX")},
        {QStringLiteral("Falkland Islands"), QStringLiteral("Falkland Islands")},
        {QStringLiteral("FR"), QStringLiteral("FR")},
        {QString(), QString()},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(CodePays(name), code) << name.toStdString();
}

TEST_F(DocTest, RegionAndCountryLabels)
{
    struct Case {
        const char* cp;
        const char* country;
        const char* label;
    };
    // A two-character department is filled up with zeros, "75" to 75000, and spaces inside a
    // postcode are dropped, but four digits give nothing. A country other than FR decides the
    // label whatever the postcode, and the code is case-sensitive: "fr" gives an empty label. The
    // space before some closing brackets is part of the expected text.
    const Case cases[] = {
        {"75008", "", "ILE-DE-FRANCE (75008)"},
        {"75008", "FR", "ILE-DE-FRANCE (75008)"},
        {"75", "", "ILE-DE-FRANCE (75000)"},
        {"75 008", "", "ILE-DE-FRANCE (75008)"},
        {"2A004", "", "CORSE (2A004)"},
        {"20000", "", "CORSE (20000)"},
        {"2B", "", "CORSE (2B000)"},
        {"97400", "", "DOM-TOM (97400)"},
        {"98000", "", "DOM-TOM (98000)"},
        {"25000", "", "FRANCHE-COMTÉ (25000)"},
        {"06000", "", "PROVENCE-ALPES-CÔTE D'AZUR (06000)"},
        {"00100", "", ""},
        {"99000", "", ""},
        {"7500", "", ""},
        {"75008", "fr", ""},
        {"", "DE", "DE (GERMANY )"},
        {"75008", "DE", "DE (GERMANY )"},
        {"", "UK", "UK (UNITED KINGDOM )"},
        {"", "GB", "GB (GREAT BRITAIN (UK) )"},
        {"", "BJ", "BJ (BÉNIN )"},
        {"", "ZW", "ZW (ZIMBABWE)"},
        {"", "RS", ""},
        {"", "ME", ""},
        {"CH123", "", "Suisse (CH123)"},
        {"QQ123", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LibelleRegion(QString::fromUtf8(c.cp), QString::fromUtf8(c.country)), QString::fromUtf8(c.label))
            << c.cp << " " << c.country;
}

// ---------------------------------------------------------------------------------------
// Activity sectors.

namespace {

// A text of more than 200 characters holding each word the given number of times.
QString textWith(std::initializer_list<std::pair<const char*, int>> words)
{
    QString text;
    for (const auto& [word, times] : words)
        for (int i = 0; i < times; ++i)
            text += QString::fromUtf8(word) + u' ';
    // The filler stops at the first length above 200, just enough for the text to be ranked.
    // "lorem" must therefore not be among the words of a sector row.
    while (text.size() <= 200)
        text += QStringLiteral("lorem ");
    return text;
}

}

TEST_F(DocTest, SectorsRankByMatchingWords)
{
    // Each row pairs a sector with its comma-separated words, and a space after the comma does no
    // harm. The result lists two names, then their two shares. Shares are taken over the two kept
    // sectors only: Bravo 5 and Charlie 2 give 5/7 and 2/7, without Alpha's 3.
    const QList<LigneSecteur> rows{{QStringLiteral("Alpha"), QStringLiteral("zorglub,zaphod")},
                                   {QStringLiteral("Bravo"), QStringLiteral("quixote, rocinante")},
                                   {QStringLiteral("Charlie"), QStringLiteral("hobbit")}};
    // A (3), B (5), C (2): the former best is dropped, not moved to second place.
    EXPECT_EQ(CalculSecteursReferentiel(textWith({{"zorglub", 3}, {"quixote", 4}, {"rocinante", 1}, {"hobbit", 2}}),
                                        rows, u','),
              QStringLiteral("Bravo;Charlie;") + percentText(5.0 / 7.0 * 100.0, u',') + u';'
                  + percentText(2.0 / 7.0 * 100.0, u','));
    // A single matching sector takes 100, and the second place keeps its empty name and a share of
    // 0.
    EXPECT_EQ(CalculSecteursReferentiel(textWith({{"hobbit", 10}}), rows, u','), QStringLiteral("Charlie;;100;0"));
    // Equal counts: the first row read keeps the best place.
    EXPECT_EQ(CalculSecteursReferentiel(textWith({{"zaphod", 2}, {"quixote", 2}}), rows, u','),
              QStringLiteral("Alpha;Bravo;50;50"));
    // With no match, or with no rows at all, the result is an empty string and not a record of
    // empty fields.
    EXPECT_EQ(CalculSecteursReferentiel(textWith({{"lorem", 1}}), rows, u','), QString());
    EXPECT_EQ(CalculSecteursReferentiel(textWith({{"hobbit", 1}}), {}, u','), QString());
}

TEST_F(DocTest, SectorsNeedAText201CharactersLong)
{
    const QList<LigneSecteur> rows{{QStringLiteral("Charlie"), QStringLiteral("hobbit")}};
    // The padding follows the space after "hobbit", so the word stays whole and would match. The
    // length alone, 200 against 201, decides between the two results.
    const QString base = QStringLiteral("hobbit ").leftJustified(200, u'x');
    EXPECT_EQ(CalculSecteursReferentiel(base, rows, u','), QString());
    EXPECT_EQ(CalculSecteursReferentiel(base + u'x', rows, u','), QStringLiteral("Charlie;;100;0"));
}

TEST_F(DocTest, PercentagesKeepFifteenDigits)
{
    EXPECT_EQ(percentText(100, u','), QStringLiteral("100"));
    EXPECT_EQ(percentText(62.5, u','), QStringLiteral("62,5"));
    // Two digits before the separator and thirteen after make fifteen, the last one rounded up.
    // Trailing zeros are not written, as 100 and 62,5 show.
    EXPECT_EQ(percentText(2.0 / 3.0 * 100.0, u','), QStringLiteral("66,6666666666667"));
    EXPECT_EQ(percentText(62.5, u'.'), QStringLiteral("62.5"));
}
