/*
 * Pins the reading of contact details from free text by feeding in short literal texts and
 * comparing the exact string that comes back. It goes from small to large: tests on one word or
 * one line, then the cutting of a text into lines marked by RC, then whole identities, first for a
 * single company and then for lists. An identity is a line of thirteen fields joined by semicolons
 * and ended by CRLF, which identity() builds for the expected side. The DocTest fixture resets the
 * program state before and after each test, so no case depends on an earlier one.
 */
#include "DocTestSupport.h"

#include "documents/IdentiteContenu.h"
#include "documents/LignesContenu.h"

using namespace orv;
using namespace orv::test;

namespace {

// One identity line from its thirteen fields.
QString identity(std::initializer_list<const char*> fields)
{
    QStringList f;
    for (const char* x : fields)
        f.append(QString::fromUtf8(x));
    // A case lists its fields only up to the last filled one: a single field gives that field,
    // twelve semicolons and the line end. Position carries the meaning, so empty fields in the
    // middle must still be written out.
    while (f.size() < 13)
        f.append(QString());
    return f.join(u';') + crlf;
}

}

// ---------------------------------------------------------------------------------------
// Line tests.

TEST_F(DocTest, WordTests)
{
    // A leading plus counts as part of a number, a dot does not, and an empty word is no number.
    EXPECT_FALSE(EstChiffres(u""));
    EXPECT_TRUE(EstChiffres(u"+33"));
    EXPECT_TRUE(EstChiffres(u"0612"));
    EXPECT_FALSE(EstChiffres(u"06.12"));
    // The whole word must match, in either case and with its accent: R passes, while RUELLE fails
    // although it begins with RUE.
    EXPECT_TRUE(EstMotDeVoie(u"rue"));
    EXPECT_TRUE(EstMotDeVoie(u"R"));
    EXPECT_TRUE(EstMotDeVoie(u"Allée"));
    EXPECT_FALSE(EstMotDeVoie(u"RUE-DE"));
    EXPECT_FALSE(EstMotDeVoie(u""));
    EXPECT_FALSE(EstMotDeVoie(u"RUELLE"));
}

TEST_F(DocTest, AddressAndPostcodeLines)
{
    // An accepted line comes back unchanged and a refused one comes back empty. The house number
    // may be missing, but something must follow the street word, and LA in front of it is enough
    // to refuse the line.
    for (const char* yes : {"12 RUE DE LA PAIX", "RUE DE LA PAIX", "12BIS AVENUE FOCH"})
        EXPECT_EQ(LigneAdresse(QString::fromUtf8(yes)), QString::fromUtf8(yes));
    for (const char* no : {"12 RUE", "LA RUE DE LA PAIX", ""})
        EXPECT_EQ(LigneAdresse(QString::fromUtf8(no)), QString()) << no;

    // The blank after the digits matters: "75002 " passes without a town, while "75002" alone is
    // refused. The digits may be split, as in 75 002, or run longer than five.
    for (const char* yes : {"75002 PARIS", "75 002 PARIS", "75002 ", "0123456789 X"})
        EXPECT_EQ(LigneCodePostalVille(QString::fromUtf8(yes)), QString::fromUtf8(yes));
    for (const char* no : {"999 PARIS", "75002", "75002 SAINT REMY LES CHEVREUSE CEDEX"})
        EXPECT_EQ(LigneCodePostalVille(QString::fromUtf8(no)), QString()) << no;
}

TEST_F(DocTest, CompanyPersonAndJobTitleLines)
{
    // A leading number of one or two digits is dropped, one of three is kept as part of the name,
    // and a hyphen becomes a space. Street and postcode lines must give nothing here, or an
    // address would be taken for a company.
    const std::pair<const char*, const char*> companies[] = {
        {"123 ACME", "123 ACME"},  {"12 ACME", "ACME"},  {"1 ACME", "ACME"}, {"ACME-FRANCE", "ACME FRANCE"},
        {"AC", ""},                {"HORAIRES ACME", ""}, {"Voir l'itinéraire", ""}, {"WWW ACME", ""},
        {"12 RUE DE LA PAIX", ""}, {"75002 PARIS", ""},
    };
    for (const auto& [in, out] : companies)
        EXPECT_EQ(LigneRaisonSociale(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // The length limit from both sides: 50 characters are refused, 49 kept whole.
    EXPECT_EQ(LigneRaisonSociale(QString(50, u'A')), QString());
    EXPECT_EQ(LigneRaisonSociale(QString(49, u'A')), QString(49, u'A'));

    EXPECT_EQ(LigneNomPersonne(QStringLiteral("PAUL GARNIER")), QStringLiteral("Paul Garnier"));
    EXPECT_EQ(LigneNomPersonne(QStringLiteral("JEAN-PAUL GARNIER")), QStringLiteral("Jean Paul Garnier"));
    // The trailing blank is deliberate: with PAUL in last place the line is read only when a space
    // follows it, as the next case shows.
    EXPECT_EQ(LigneNomPersonne(QStringLiteral("GARNIER PAUL ")), QStringLiteral("Garnier Paul "));
    EXPECT_EQ(LigneNomPersonne(QStringLiteral("GARNIER PAUL")), QString());
    EXPECT_EQ(LigneNomPersonne(QStringLiteral("PAUL")), QString());

    // A job title needs a second word after the job word.
    EXPECT_EQ(LigneFonction(QStringLiteral("DIRECTEUR COMMERCIAL")), QStringLiteral("Directeur Commercial"));
    EXPECT_EQ(LigneFonction(QStringLiteral("DIRECTEUR")), QString());
    EXPECT_EQ(LigneFonction(QStringLiteral("ACME INDUSTRIE")), QString());
}

TEST_F(DocTest, PhoneMailAndWebOfALine)
{
    // A number after FAX is never returned, even when a phone number stands before it on the line.
    // Six digits are too few and eight are enough; hyphens come back as spaces.
    const std::pair<const char*, const char*> phones[] = {
        {"FAX 01 23 45 67 90", ""},
        {"TEL 01 23 45 67 89", "01 23 45 67 89"},
        {"01 23 45", ""},
        {"+33 1 23 45 67 89", "+33 1 23 45 67 89"},
        {"01 23 45 67 89 FAX 01 23 45 67 90", "01 23 45 67 89"},
        {"MOBILE 06-12-34-56-78", "06 12 34 56 78"},
        {"01 23 45 67 RIEN", "01 23 45 67"},
    };
    for (const auto& [in, out] : phones)
        EXPECT_EQ(TelephoneDeLigne(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;

    // The first address is passed over for the longer one after it, and the result is in lower
    // case.
    EXPECT_EQ(EmailDeLigne(QStringLiteral("A@B.FR OU PAUL@ACME.FR")), QStringLiteral("paul@acme.fr"));
    EXPECT_EQ(EmailDeLigne(QStringLiteral("PAUL@ACME")), QString());
    EXPECT_EQ(SiteWebDeLigne(QStringLiteral("VOIR WWW.ACME.FR/CONTACT ICI")), QStringLiteral("www.acme.fr/contact"));
    EXPECT_EQ(SiteWebDeLigne(QStringLiteral("ACME.FR")), QString());
}

// ---------------------------------------------------------------------------------------
// Free text into lines.

TEST_F(DocTest, FreeTextIsCutIntoLines)
{
    // Each expected text ends with a blank, which belongs to the result. A postcode starts a new
    // line after a town (PARIS RC 75002), but the digits after CEDEX, BP or RN stay on theirs.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"Acme", "ACME "},
        {"   ", "RIE "},
        {"Tél : 01.23.45.67.89", "TEL RC 01 23 45 67 89 "},
        {"Tel0123456789", "TEL RC 0123456789 "},
        {"paul0123@acme.fr", "PAUL0123@ACME.FR "},
        {"PAUL GARNIER PDG ACME", "PAUL GARNIER PDG RC ACME "},
        {"75002 PARIS CEDEX 2", "75002 PARIS CEDEX 2 "},
        {"PARIS 75002", "PARIS RC 75002 "},
        {"BP 12 RN 7", "BP 12 RN 7 "},
        {"EMAILcontact@acme.fr", "EMAIL CONTACT@ACME.FR "},
        {"PLATEFORME", "PLATE RC "},
        {"GarnierDirecteur", "GARNIER RC DIRECTEUR "},
        {"\r\nAcme", "RC ACME "},
        {"Jean-Paul Garnier. Acme S.A.S. (at) Lyon", "JEAN-PAUL GARNIER RC ACME SAS @ LYON "},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(DecouperLignesContenu(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;

    // Only the removal of the heading and the final address line are fixed here; what comes before
    // the last RC is left open.
    const QString siege = DecouperLignesContenu(QStringLiteral("Siège social : 12 rue de la Paix"));
    EXPECT_FALSE(siege.contains(u"SIEGE"));
    EXPECT_TRUE(siege.endsWith(QStringLiteral("RC 12 RUE DE LA PAIX ")));
}

TEST_F(DocTest, AnAddressBeyondTheFirst30000CharactersIsNotSeen)
{
    // The filler takes up exactly the first 30000 characters, so the address lies wholly beyond
    // them.
    const QString text = QString(30000, u'x') + QStringLiteral(" contact@acme.fr");
    EXPECT_FALSE(DecouperLignesContenu(text).contains(u'@'));
}

// ---------------------------------------------------------------------------------------
// Identities in free text: one company.

TEST_F(DocTest, NothingRecognisedGivesNothing)
{
    EXPECT_EQ(IdentiteContenu(QString()), QString());
    // A person, a job title and a phone number are not enough: without a company no line is
    // written.
    EXPECT_EQ(IdentiteContenu(QStringLiteral("Paul Garnier\nDirecteur commercial\nTél : 01 23 45 67 89")), QString());
}

TEST_F(DocTest, AnAddressAtACompanyDomainNamesTheCompanyAndThePerson)
{
    // The domain gives the company and the site, the part before the @ gives the person. The
    // address is field 11 and the site field 12.
    EXPECT_EQ(IdentiteContenu(QStringLiteral("Contact : paul.garnier@acme.fr")),
              identity({"ACME", "Paul Garnier", "", "", "", "", "", "", "", "", "paul.garnier@acme.fr", "www.acme.fr"}));
}

TEST_F(DocTest, AWebmailAddressTakesTheCompanyOfTheSheet)
{
    // The webmail domain must not become the company, so the line under "Raison sociale" is used;
    // the site field is still made from that domain.
    EXPECT_EQ(IdentiteContenu(QStringLiteral("Raison sociale\nAcme Industrie\nContact : paul.garnier@gmail.com")),
              identity({"ACME INDUSTRIE", "Paul Garnier", "", "", "", "", "", "", "", "", "paul.garnier@gmail.com",
                        "www.gmail.com"}));
}

TEST_F(DocTest, ACompanyPageWithoutAddressGetsTheWebmasterAddress)
{
    // The company comes from the host name, its hyphen turned into a space. This reading keeps the
    // street in capitals and a blank before the town, unlike the list reading below.
    EXPECT_EQ(IdentiteContenu(QStringLiteral("http://www.acme-industrie.fr/contact\r\nNos bureaux\r\n"
                                             "12 rue de la Paix\r\n75002 Paris\r\nTel : 01 23 45 67 89")),
              identity({"ACME INDUSTRIE", "", "", "", "12 RUE DE LA PAIX", "75002", " PARIS", "01 23 45 67 89", "", "",
                        "webmaster@acme-industrie.fr", "www.acme-industrie.fr/contact"}));
}

// ---------------------------------------------------------------------------------------
// Identities in free text: lists.

TEST_F(DocTest, ADirectoryAddressOrTwoCompaniesMakeAList)
{
    const QString block = QStringLiteral("Acme Industrie\n12 rue de la Paix\n75002 Paris\nTél : 01 23 45 67 89\n");
    // "Contact" fills the name field when a block names no person.
    const QString contact = identity({"ACME INDUSTRIE", "Contact", "", "", "12 Rue de La Paix", "75002", "PARIS",
                                      "01 23 45 67 89"});
    // A single-company reading would give one line with the page's company; a list gives
    // one line per address block.
    EXPECT_EQ(IdentiteContenu(QStringLiteral("http://www.annuaire-pro.fr/lyon\n") + block), contact);
    // The directory word counts in the path as well as in the host.
    EXPECT_EQ(IdentiteContenu(QStringLiteral("http://www.pro.fr/annuaire/lyon\n") + block), contact);

    // No page address here: two mail addresses at different domains, each on its own line, are
    // what make the list.
    const QString two = block + QStringLiteral("jean@acme.fr\nZeta Conseil\n3 avenue Foch\n69006 Lyon\nmarc@zeta.fr\n");
    EXPECT_EQ(IdentiteContenu(two),
              identity({"ACME INDUSTRIE", "Contact", "", "", "12 Rue de La Paix", "75002", "PARIS", "01 23 45 67 89", "",
                        "", "jean@acme.fr"})
                  + identity({"ZETA CONSEIL", "Contact", "", "", "3 Avenue Foch", "69006", "LYON", "", "", "",
                              "marc@zeta.fr"}));

    // Two addresses at one domain, or two on one line, keep the single-company reading.
    EXPECT_EQ(IdentiteContenu(block + QStringLiteral("jean@acme.fr\nmarc@acme.fr\n")).count(crlf), 1);
    // Every identity ends with one CRLF, so counting them counts the identities.
    EXPECT_EQ(IdentiteContenu(block + QStringLiteral("jean@acme.fr et marc@zeta.fr\n")).count(crlf), 1);
}

TEST_F(DocTest, ListBlocksOfNamesAndJobTitles)
{
    // A person's line is split at its last word: MARIE LOUISE GARNIER gives GARNIER as field 2 and
    // MARIE LOUISE as field 3. Standing just above the address, that line also fills the company
    // field, so Acme Industrie does not appear.
    const QString page = QStringLiteral(
        "http://www.annuaire-pro.fr/lyon\n"
        "Acme Industrie\nMarie Louise Garnier\n12 rue de la Paix\n75002 Paris\n"
        "Zeta Conseil\nPaul Martin\nDirecteur commercial\nTél : 04 72 00 00 00\n");
    // The address block takes the first phone below it; the name block found in the same
    // step keeps the block's address (fields are emptied only between steps).
    EXPECT_EQ(IdentiteContenu(page),
              identity({"MARIE LOUISE GARNIER", "GARNIER", "MARIE LOUISE", "", "12 Rue de La Paix", "75002", "PARIS",
                        "04 72 00 00 00"})
                  + identity({"ZETA CONSEIL", "MARTIN", "PAUL", "Directeur Commercial", "12 Rue de La Paix", "75002",
                              "PARIS", "04 72 00 00 00"}));
}

TEST_F(DocTest, ACompanyBeginningWithPlusOrSoyezGivesNoLine)
{
    // The street and postcode are valid and the host marks a list, so only the company line can be
    // what empties the result.
    const QString page = QStringLiteral("http://www.annuaire-pro.fr/\nSoyez visible\n12 rue de la Paix\n75002 Paris\n");
    EXPECT_EQ(IdentiteContenu(page), QString());
}
