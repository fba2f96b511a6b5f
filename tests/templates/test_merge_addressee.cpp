// The sender, own-company, contact and company tokens of the merge, their precedence, the
// departments of a company, and the escaping of what comes from the base.
#include "MergeFixture.h"

#include "shared/Phone.h"

using namespace orv;

namespace {
class MergeAddressee : public test::MergeTest {};
}

TEST_P(MergeAddressee, SenderOwnCompanyAndDate)
{
    ORV_MERGE_ENGINE();
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Texte sans jeton, 100 % garanti", "Texte sans jeton, 100 % garanti"},
        {"#MONNOM# #MonPrenom# (#monnomutilisateur#)", "Martin Claire (Claire Martin)"},
        {"#masignature#", "Claire Martin<br><i>Consultante</i>"},
        {"#masociete#, #monadresse1#, #moncp# #maville# #monemail# #montelephone#",
         "Orvelle Conseil, 1 rue Haute, 75001 Paris claire@orvelle.fr 01 45 67 89 00"},
        {"#monsiret# / #monsiren#", "12345678900011 / 123456789"},
        {"Le #datelong# (#date#)", "Le 03 mars 2025 (03/03/2025)"},
        {"#inconnu# et #rib#", "#inconnu# et "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(merge(QString::fromUtf8(c.in), 0, 0), QString::fromUtf8(c.out)) << c.in;
    state().setSetting(QStringLiteral("Siret"), QStringLiteral("1234"));
    EXPECT_EQ(merge(QStringLiteral("#monsiren#"), 0, 0), QStringLiteral("1234"));
    // The finance and vacancy numbers of the call change nothing.
    const QString t = QStringLiteral("#nom# #raisonsociale# #ReferenceAO#");
    EXPECT_EQ(RemplacerTout(t, socA, durand, 7, 0, 99, false), RemplacerTout(t, socA, durand, 0, 0, 0, false));
}

TEST_P(MergeAddressee, GivenContactAndFirstContactOfTheCompany)
{
    ORV_MERGE_ENGINE();
    const QString t = QStringLiteral("#titrecourt#|#titre#|#titrelong#|#remarquescont#|#nom#|#nommaj#|#prenom#");
    EXPECT_EQ(merge(t, 0, durand), QStringLiteral("Mme|Madame|Madame|Préfère le matin|Durand|DURAND|Sophie"));
    EXPECT_EQ(merge(t, 0, petit), QStringLiteral("M.|Monsieur|Monsieur|rien|Petit|PETIT|Marc"));
    // Through the company: the short civility for "#titre#" and the name as stored.
    EXPECT_EQ(merge(t, socA, -1), QStringLiteral("Mme|Mme|Madame||DURAND|DURAND|Sophie"));
    EXPECT_EQ(merge(QStringLiteral("#nom# (#Departement#)"), socA, -1), QStringLiteral("DURAND (69)"));
    // "#Prénom#" and "#Prenom#" in any case are one token, and any token of the contact in any
    // case gives the contact's value, alone as well.
    EXPECT_EQ(merge(QStringLiteral("#nom# #Prénom# #PRENOM#"), 0, durand), QStringLiteral("Durand Sophie Sophie"));
    EXPECT_EQ(merge(QStringLiteral("[#Prénom#]"), 0, durand), QStringLiteral("[Sophie]"));
    EXPECT_EQ(merge(QStringLiteral("[#Email#]"), 0, durand), QStringLiteral("[s.durand@ab.fr]"));
    EXPECT_EQ(merge(QStringLiteral("#Titre#, #fonction#"), 0, durand), QStringLiteral("Madame, Directrice générale"));
    // Without any contact the closing defaults apply.
    EXPECT_EQ(merge(QStringLiteral("#titre# #nom#,"), 0, 0), QStringLiteral("Madame, Monsieur ,"));
    // A stored title is used as it stands.
    ASSERT_TRUE(db.execute(QStringLiteral("update Contacts set Titre = ? where Num = ?"), {QStringLiteral("Maître"), petit}));
    EXPECT_EQ(merge(QStringLiteral("#titre# #titrelong# #nom#"), 0, petit), QStringLiteral("Maître Monsieur Petit"));
}

TEST_P(MergeAddressee, ContactValuesComeBeforeTheCompanys)
{
    ORV_MERGE_ENGINE();
    // The given contact's company is the one merged, its address first.
    EXPECT_EQ(merge(QStringLiteral("#nom# <#email#> #raisonsociale#"), -1, durand, 0, MergeForm::Plain),
              QStringLiteral("Durand <s.durand@ab.fr> A&B <script>"));
    // "#Email#" with a capital is the contact's too; without a contact, the company's.
    EXPECT_EQ(merge(QStringLiteral("#Email# #raisonsociale#"), socA, durand, 0, MergeForm::Plain),
              QStringLiteral("s.durand@ab.fr A&B <script>"));
    EXPECT_EQ(merge(QStringLiteral("#Email# #raisonsociale#"), socA, 0, 0, MergeForm::Plain),
              QStringLiteral("contact@ab.fr A&B <script>"));
}

TEST_P(MergeAddressee, CompanyFromItsRowOrFromTheCardShowingIt)
{
    ORV_MERGE_ENGINE();
    const QString t = QStringLiteral("#raisonsociale#|#adresse1#|#ville#|#siren#|#telephonedest#");
    EXPECT_EQ(merge(t, socA, 0, 0, MergeForm::Plain),
              QStringLiteral("A&B <script>|12 Rue des Lilas|Lyon|987654321|")
                  + FormaterTelephone(QStringLiteral("0478000000"), PhoneDisplay));
    // A company token alone is filled too.
    EXPECT_EQ(merge(QStringLiteral("[#siren#]"), socA, 0), QStringLiteral("[987654321]"));
    EXPECT_EQ(merge(QStringLiteral("[#cp# #fax#]"), socA, 0), QStringLiteral("[69003 ]"));
    // No company: the tokens of the list go, "#telephonedest#" is not one of them.
    EXPECT_EQ(merge(t, -2, 0), QStringLiteral("||||#telephonedest#"));

    mergeWindows().companyCardControls = [] {
        return QList<ControlText>{{QStringLiteral("RaisonSociale"), QStringLiteral("Nouveau nom")},
                                  {QStringLiteral("Adresse1"), QStringLiteral("3 QUAI\r\nBAT B")},
                                  {QStringLiteral("Ville"), QStringLiteral("Lyon")},
                                  {QStringLiteral("Telephone"), QStringLiteral("0478111111")},
                                  {QStringLiteral("Siret"), QStringLiteral("11122233300011")}};
    };
    state().setField(QStringLiteral("FormProspect.Num"), QString::number(socA));
    EXPECT_EQ(merge(t, socA, 0, 0, MergeForm::Plain),
              QStringLiteral("Nouveau nom|3 Quai<br>Bat B|Lyon|111222333|")
                  + FormaterTelephone(QStringLiteral("0478111111"), PhoneDisplay));
    // The card shows another company: the stored row is used.
    state().setField(QStringLiteral("FormProspect.Num"), QString::number(socVide));
    EXPECT_TRUE(merge(t, socA, 0, 0, MergeForm::Plain).startsWith(QLatin1String("A&B <script>|12 Rue")));
}

TEST_P(MergeAddressee, ContactsListedByDepartment)
{
    ORV_MERGE_ENGINE();
    EXPECT_EQ(merge(QStringLiteral("D:#Direction# C:#Comptabilite# I:#Informatique# x:#direction#"), socA, 0),
              QStringLiteral("D:Sophie DURAND<br> C:Marc Petit<br> I: x:#direction#"));
    // The addressee is not listed again among the departments.
    EXPECT_EQ(merge(QStringLiteral("#nom#: #Direction#"), 0, durand), QStringLiteral("Durand: "));
    // No contact at all: the tokens stay.
    EXPECT_EQ(merge(QStringLiteral("#Direction#"), socVide, 0), QStringLiteral("#Direction#"));
}

TEST_P(MergeAddressee, ValuesFromTheBaseAreTextInHtml)
{
    ORV_MERGE_ENGINE();
    EXPECT_EQ(merge(QStringLiteral("<b>#raisonsociale#</b>"), socA, 0),
              QStringLiteral("<b>A&amp;B &lt;script&gt;</b>"));
    EXPECT_EQ(merge(QStringLiteral("#raisonsociale#"), socA, 0, 0, MergeForm::Plain), QStringLiteral("A&B <script>"));
    // A quote in an address stays inside its attribute.
    EXPECT_EQ(merge(QStringLiteral("#nom# #mailto#"), 0, petit),
              QStringLiteral("Petit <A HREF=mailto:m%22petit@ab.fr>m&quot;petit@ab.fr</a>"));
    EXPECT_EQ(merge(QStringLiteral("#nom# #mailto#"), 0, petit, 0, MergeForm::Plain),
              QStringLiteral("Petit <A HREF=mailto:m\"petit@ab.fr>m\"petit@ab.fr</a>"));
}

ORV_BOTH_ENGINES(MergeAddressee);
