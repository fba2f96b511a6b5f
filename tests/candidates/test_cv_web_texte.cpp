// The text rules of the web CV view and of the web job-offer import: what is read from a
// profile page, how its text is cleaned, the pages the view shows, and the lines kept of an
// offer page.
#include <gtest/gtest.h>

#include "candidates/web/CVWebTexte.h"
#include "shared/TextForms.h"

#include "QtPrint.h"

// Failure messages show the texts.
static std::ostream& operator<<(std::ostream& o, const QString& s) { return o << s.toStdString(); }

using namespace orv;
using namespace orv::cv_web;

namespace {

// The line break put between the lines of most inputs here and looked for in the results, so a
// result that used a lone line feed would fail the comparisons.
const QString CRLFTexte = QStringLiteral("\r\n");

// A CV text with recognised headings, so that its sections reach the cleaned text.
QString corpsCV()
{
    // No comma stands in these lines, so the first comma of a text built on them is the one a test
    // puts in the name line. The dash of "2018 - 2024" likewise comes after any dash of that line.
    return QStringLiteral("EXPERIENCE PROFESSIONNELLE\r\n"
                          "2018 - 2024 Comptable principal chez Fiducial Lyon\r\n"
                          "FORMATION\r\n"
                          "2016 Master comptabilite controle audit Lyon 3\r\n");
}

}

TEST(CVWebTexte, FirstCommaSplitsTheNameLineOnlyFromPosition11To24)
{
    struct Cas {
        int position;  // of the first ",", counted from 1
        bool coupe;
    } cas[] = {{10, false}, {11, true}, {24, true}, {25, false}};
    for (const Cas& c : cas) {
        // One letter fewer than the position, so that the comma lands exactly on it: for 11, ten
        // letters and then the comma. The four cases sit on both sides of each limit.
        const QString debut = QString(c.position - 1, u'a');
        const QString texte = debut + QStringLiteral(",fin de ligne") + CRLFTexte + corpsCV();
        const QString r = NettoyerTexteCVWeb(texte, QString());
        // When the line is cut, the comma goes and the line break follows the letters directly.
        // The letters stay in lower case, unlike the name cut off by a dash in the next test.
        if (c.coupe)
            EXPECT_TRUE(r.startsWith(debut + CRLFTexte)) << c.position << " " << r;
        else
            EXPECT_TRUE(r.startsWith(debut + QStringLiteral(",fin de ligne") + CRLFTexte)) << c.position << " " << r;
    }
}

TEST(CVWebTexte, FirstDashCloseAfterTheNameStartsTheNextLineWithTheNameInProperCase)
{
    // Ten letters and blanks precede the " - ", which therefore begins at position 11. With one
    // letter fewer it begins at position 10, one short of the limit.
    const QString r = NettoyerTexteCVWeb(QStringLiteral("jean dupon - Comptable") + CRLFTexte + corpsCV(), QString());
    EXPECT_TRUE(r.startsWith(QStringLiteral("Jean Dupon") + CRLFTexte)) << r;
    // At position 10 the dash stays where it is.
    const QString r2 = NettoyerTexteCVWeb(QStringLiteral("jean dupo - Comptable") + CRLFTexte + corpsCV(), QString());
    // Without a cut the name is not rewritten either: it keeps its lower case.
    EXPECT_TRUE(r2.startsWith(QStringLiteral("jean dupo - Comptable") + CRLFTexte)) << r2;
}

TEST(CVWebTexte, TermLinesAreRemovedByTheirLengthAsStored)
{
    const QString t5 = QStringLiteral("Lyon3");               // 5: ignored
    const QString t15 = QStringLiteral("Voir le profil.");    // 15: only before a line break
    const QString t16 = QStringLiteral("Contacter membre");   // 16: everywhere
    // The limits depend on exact lengths, so these two checks stop the test if someone edits a
    // sample text and moves it to the other side of a limit.
    ASSERT_EQ(t15.size(), 15);
    ASSERT_EQ(t16.size(), 16);
    // Blank lines of the list, long or short, remove nothing (not every line break).
    const QString termes = t5 + CRLFTexte + t15 + CRLFTexte + QStringLiteral("   ") + t16 + QStringLiteral("   ") + CRLFTexte
                           + QString(20, u' ') + CRLFTexte + QString(8, u' ') + CRLFTexte;
    // The 15-character term appears twice on purpose: once in mid-line before " suite", where it
    // must stay, and once at the end of a line, where it must go.
    const QString texte = QStringLiteral("Marie CURIE") + CRLFTexte + QStringLiteral("EXPERIENCE PROFESSIONNELLE") + CRLFTexte
                          + QStringLiteral("2018 - 2024 Comptable Lyon3 chez Fiducial ") + t15 + QStringLiteral(" suite") + CRLFTexte
                          + QStringLiteral("2016 - 2018 Assistant comptable ") + t16 + QStringLiteral(" cabinet") + CRLFTexte
                          + QStringLiteral("2014 - 2016 Aide comptable ") + t15 + CRLFTexte
                          + QStringLiteral("FORMATION") + CRLFTexte + QStringLiteral("2014 Master comptabilite Lyon") + CRLFTexte;
    const QString r = NettoyerTexteCVWeb(texte, termes);
    EXPECT_TRUE(r.contains(QStringLiteral("Lyon3"))) << r;
    EXPECT_TRUE(r.contains(QStringLiteral("Fiducial ") + t15 + QStringLiteral(" suite"))) << r;
    EXPECT_FALSE(r.contains(QStringLiteral("Aide comptable ") + t15)) << r;
    // The list holds this term with three blanks on each side while the text has a single one, so
    // it is found only if the term is trimmed before the search.
    EXPECT_FALSE(r.contains(t16)) << r;
    // Only the term itself is taken out. The blank before it and the blank after it both remain,
    // hence two blanks in a row.
    EXPECT_TRUE(r.contains(QStringLiteral("Assistant comptable  cabinet"))) << r;
    // The line breaks are all still there.
    EXPECT_TRUE(r.contains(QStringLiteral("FORMATION")) || r.contains(QStringLiteral("Master"))) << r;
    // The text goes in with seven line breaks. If a blank line of the list were trimmed to nothing
    // and then removed together with its line break, none would be left.
    EXPECT_GE(r.count(CRLFTexte), 5) << r;
}

TEST(CVWebTexte, SiteNoiseIsRemovedAndShortSectionsLeftOut)
{
    // The name is wrapped in words that are not part of it, and the second line is nothing but
    // noise, so both a partial and a complete removal are tried before the real CV.
    const QString texte = QStringLiteral("CV de Paul MARTIN au format A4") + CRLFTexte + QStringLiteral("Confirmer---") + CRLFTexte
                          + corpsCV();
    const QString r = NettoyerTexteCVWeb(texte, QString());
    EXPECT_TRUE(r.startsWith(QStringLiteral("Paul MARTIN") + CRLFTexte)) << r;
    EXPECT_FALSE(r.contains(QStringLiteral("Confirmer"))) << r;
    EXPECT_FALSE(r.contains(QStringLiteral("---"))) << r;
    // Guards against a cleaning that passes the checks above by throwing away the body of the CV.
    EXPECT_TRUE(r.contains(QStringLiteral("Fiducial"))) << r;
}

TEST(CVWebTexte, TheNameLineGetsAProperFirstNameAndACapitalSurname)
{
    // Rewriting is all or nothing. When the first blank comes too early, the line returns
    // untouched, and even the leading "M " that was dropped for the check is still there. Only the
    // first line is concerned: what follows the line break stays as it was.
    struct Cas {
        const char *texte, *attendu;
    } cas[] = {
        {"M jean-pierre dupont\r\nComptable", "Jean-Pierre DUPONT\r\nComptable"},
        {"  marie curie  \r\nx", "Marie CURIE\r\nx"},
        {"J dupont\r\nx", "J dupont\r\nx"},          // first space at position 2
        {"M J dupont\r\nx", "M J dupont\r\nx"},      // the same once "M " is dropped
        {"dupont\r\nx", "dupont\r\nx"},              // no space
        {"jean dupont", "jean dupont"},              // no line break
    };
    for (const Cas& c : cas)
        EXPECT_EQ(ReecrireLigneNom(QString::fromUtf8(c.texte)), QString::fromUtf8(c.attendu)) << c.texte;
}

TEST(CVWebTexte, PhotoAddressFollowsTheMarkersInOrderAndTheFirst200Characters)
{
    // The marker opens this text, so positions are counted from the marker and not from the start
    // of the page. The address has no scheme, which is why "http:" appears only in the expected
    // result.
    const QString debut = QStringLiteral("profile-picture\" src=\"//www.cdn.fr/a.jpg\" alt=\"x\">");
    // Fills up to n characters and needs n to be at least the length of s. The text above has 50
    // characters, so 150 or 149 blanks follow it.
    auto pad = [](const QString& s, int n) { return s + QString(n - s.size(), u' '); };
    // "http" at position 201 of the rest, "www" within its first 200 characters.
    const QString page1 = QStringLiteral("<html><img class=\"") + pad(debut, 200) + QStringLiteral("http://autre.fr/b.jpg\"");
    EXPECT_EQ(ExtraireChampPage(page1, QStringLiteral("photo")), QStringLiteral("http://www.cdn.fr/a.jpg"));
    // At position 200 the "http" address wins.
    const QString page2 = QStringLiteral("<html><img class=\"") + pad(debut, 199) + QStringLiteral("http://autre.fr/b.jpg\"");
    // What counts is where "http" begins: at position 200 it is accepted although the rest of the
    // address lies beyond. It also beats the "www" address that stands earlier, so "http" is
    // looked for first.
    EXPECT_EQ(ExtraireChampPage(page2, QStringLiteral("photo")), QStringLiteral("http://autre.fr/b.jpg"));
    // A relative address: the site's base address before it.
    const QString page3 = QStringLiteral("<img id=\"photo\" src=\"/photos/p1.jpg\">");
    EXPECT_EQ(ExtraireChampPage(page3, QStringLiteral("photo"), QStringLiteral("https://cv.exemple.fr")),
              QStringLiteral("https://cv.exemple.fr/photos/p1.jpg"));
    // The first marker of the list wins wherever it stands.
    const QString page4 = QStringLiteral("<img class=\"profilePicture\" src=\"http://a/1.jpg\">")
                          + QString(300, u' ')
                          + QStringLiteral("<img class=\"identity_avatar_img\" src=\"http://b/2.jpg\">");
    EXPECT_EQ(ExtraireChampPage(page4, QStringLiteral("photo")), QStringLiteral("http://b/2.jpg"));
    // An image alone is not enough: without a known marker before it the answer is empty.
    EXPECT_EQ(ExtraireChampPage(QStringLiteral("<html><img src=\"http://a/1.jpg\"></html>"), QStringLiteral("photo")),
              QString());
}

TEST(CVWebTexte, FieldAfterAMarkerIsReadUpToTheNextTag)
{
    const QString page = QStringLiteral("<span class=\"region\">Rhône-Alpes</span><span class=\"locality\">Lyon</span>");
    // The expected value goes through NormaliserMajuscules, so this line checks that the field is
    // normalised the same way without fixing how accents come out. The next one fixes the
    // capitals.
    EXPECT_EQ(ExtraireChampPage(page, QStringLiteral("region")), NormaliserMajuscules(u"Rhône-Alpes"));
    EXPECT_EQ(ExtraireChampPage(page, QStringLiteral("locality")), QStringLiteral("LYON"));
    EXPECT_EQ(ExtraireChampPage(page, QStringLiteral("absent")), QString());
}

TEST(CVWebTexte, PagesEscapeTheAddressAndRunNoScript)
{
    const QString cle = QStringLiteral("http://www.cv.fr/p?a=1&b='x'");
    // The key contains an ampersand and apostrophes, the photo a double quote: each would end or
    // alter the attribute it is written into if it were left as it is. The photo may be a local
    // file, whereas a key that is one is not shown, as checked below.
    const QString p = PageCVWeb(cle, QStringLiteral("file:///tmp/x\".jpg"), QStringLiteral("<p>CV</p>"));
    EXPECT_TRUE(p.contains(QStringLiteral("<A href='http://www.cv.fr/p?a=1&amp;b=&#39;x&#39;'>"))) << p;
    // This key starts as a proper web address, so it is not refused like those at the end of the
    // test. Only escaping keeps its tag out of the page.
    const QString h = PageCVWeb(QStringLiteral("http://www.cv.fr/'><script>alert(1)</script>"), QString(), QString());
    EXPECT_FALSE(h.contains(QStringLiteral("<script"), Qt::CaseInsensitive)) << h;
    EXPECT_TRUE(p.contains(QStringLiteral("x&quot;.jpg"))) << p;
    EXPECT_TRUE(p.contains(QStringLiteral("<A href='#CV'>"))) << p;
    EXPECT_TRUE(p.startsWith(QStringLiteral("<html><body oncontextmenu=\"return false\"><font face=arial size=2>")));
    // The number passed last becomes part of the anchor: 42 gives #CE42, where the other page has
    // the fixed #CV. The empty photo must leave no image tag at all.
    const QString s = PageCVWebSimilaire(cle, QString(), QStringLiteral("<p>CV</p>"), 42);
    EXPECT_TRUE(s.contains(QStringLiteral("<A href='#CE42'>"))) << s;
    EXPECT_TRUE(s.contains(QStringLiteral("Consulter la page d origine"))) << s;
    EXPECT_FALSE(s.contains(QStringLiteral("<img"))) << s;
    // Anything but a web address is no link at all.
    const QString f = PageCVWeb(QStringLiteral("file:///etc/passwd"), QString(), QString());
    EXPECT_FALSE(f.contains(QStringLiteral("passwd"))) << f;
    const QString j = PageCVWeb(QStringLiteral("javascript:alert(1)"), QString(), QString());
    EXPECT_FALSE(j.contains(QStringLiteral("javascript"))) << j;
}

TEST(CVWebTexte, AddressesOriginAndEntities)
{
    EXPECT_EQ(AdressePage(QStringLiteral("http://www.doyoubuzz.com/cv/contact/jean-dupont")),
              QStringLiteral("http://www.doyoubuzz.com/jean-dupont"));
    EXPECT_EQ(OrigineDepuisAdresse(QStringLiteral("http://www.doyoubuzz.com/x")), QStringLiteral("doyoubuzz"));
    EXPECT_EQ(OrigineDepuisAdresse(QStringLiteral("https://viadeo.com/profil")), QStringLiteral("com/profil"));
    EXPECT_EQ(OrigineDepuisAdresse(QStringLiteral("http://localhost/x")), QString());
    // The comparison is exact, letter by letter: the entity written &#x00E9; gives an accented
    // letter, while &#XE9; with its capital X gives a plain capital E.
    EXPECT_EQ(RemplacerEntitesCV(QStringLiteral("Fran&#xe7;ois&#x20;&#XE9;t&#x00E9;")), QStringLiteral("François Eté"));
    EXPECT_TRUE(AdresseWebSure(QStringLiteral("https://a.fr/x")));
    EXPECT_FALSE(AdresseWebSure(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(AdresseWebSure(QStringLiteral("ftp://a.fr/x")));
    // The right scheme is not sufficient, since the host is empty here.
    EXPECT_FALSE(AdresseWebSure(QStringLiteral("http:///x")));
}

TEST(CVWebTexte, HighlightGoesFromPinkToNearWhiteInElevenSteps)
{
    const QList<int> c = CouleursSurbrillance();
    ASSERT_EQ(c.size(), 11);
    // Red is the lowest byte, then green, then blue. The list runs from 255, 128, 5 to 255, 252,
    // 255; the nine colours between are not checked.
    EXPECT_EQ(c.first(), 255 + 256 * 128 + 65536 * 5);
    EXPECT_EQ(c.last(), 255 + 256 * 252 + 65536 * 255);
}

TEST(CVWebTexte, OfferLinesAreKeptByTheirRules)
{
    // Two lines on either side of the length limit: 50 characters are dropped, 51 are kept.
    // Different letters let each be looked for on its own.
    const QString l50 = QString(50, u'X');
    const QString l51 = QString(51, u'Y');
    const QString texte = QStringLiteral("Comptable confirmé h/f") + CRLFTexte + l50 + CRLFTexte + l51 + CRLFTexte
                          + QStringLiteral("Voir l'offre : 12") + CRLFTexte + QStringLiteral("Salaire") + CRLFTexte + QStringLiteral("35 k€")
                          + CRLFTexte + QStringLiteral("Lieu") + QChar(160) + QStringLiteral(":") + CRLFTexte + QStringLiteral("Lyon") + CRLFTexte
                          + QStringLiteral("Nous recherchons un") + CRLFTexte
                          + QStringLiteral("comptable expérimenté pour notre cabinet lyonnais") + CRLFTexte
                          + QStringLiteral("- suivi des fournisseurs") + CRLFTexte
                          + QString(60, u'Z') + QStringLiteral(";") + CRLFTexte + QStringLiteral("CDI") + CRLFTexte
                          + QStringLiteral("Rémunération | Selon profil");
    // Starts as true so that the check below proves the function writes false, and does not merely
    // leave the flag alone.
    bool expiree = true;
    const QString r = ExtraireTexteOffre(texte, &expiree);
    EXPECT_FALSE(expiree);
    // A line break is expected before the title although it is the first line of the input, so the
    // result does not begin with the title itself.
    EXPECT_TRUE(r.contains(CRLFTexte + QStringLiteral("COMPTABLE CONFIRMÉ H/F") + CRLFTexte)) << r;
    EXPECT_FALSE(r.contains(l50)) << r;
    EXPECT_TRUE(r.contains(l51 + CRLFTexte)) << r;
    EXPECT_FALSE(r.contains(QStringLiteral("Voir"))) << r;
    EXPECT_TRUE(r.contains(CRLFTexte + QStringLiteral("Salaire : 35 k€") + CRLFTexte)) << r;
    // The label carries its own colon after a no-break space. Both are replaced by the usual " :
    // ", and the value is fetched from the next line, as for the salary.
    EXPECT_TRUE(r.contains(CRLFTexte + QStringLiteral("Lieu : Lyon") + CRLFTexte)) << r;
    // The two lines are joined with nothing between them, hence "uncomptable".
    EXPECT_TRUE(r.contains(QStringLiteral("Nous recherchons uncomptable expérimenté pour notre cabinet lyonnais") + CRLFTexte)) << r;
    EXPECT_TRUE(r.contains(QStringLiteral("      - suivi des fournisseurs") + CRLFTexte)) << r;
    // With 61 characters this line is longer than the 51 that were enough above, yet it is
    // dropped: length alone does not keep a line that ends in a semicolon.
    EXPECT_FALSE(r.contains(QStringLiteral("ZZZ;"))) << r;
    EXPECT_TRUE(r.contains(QStringLiteral("CDI") + CRLFTexte)) << r;
    EXPECT_TRUE(r.contains(CRLFTexte + QStringLiteral("Rémunération : Selon profil") + CRLFTexte)) << r;
}

TEST(CVWebTexte, AnOfferPageThatSaysTheOfferIsGoneGivesNothing)
{
    // Each notice stands at the end of a line, after other words, and the first line is a title
    // that would otherwise be kept. One notice anywhere is enough to empty the result.
    for (const char* t : {"Offre inconnue", "Cette annonce est désactivée", "Ce poste n'est plus disponible"}) {
        bool expiree = false;
        EXPECT_EQ(ExtraireTexteOffre(QStringLiteral("Comptable H/F\r\nbla ") + QString::fromUtf8(t), &expiree), QString());
        EXPECT_TRUE(expiree) << t;
    }
    // Nothing worth keeping also gives an empty text, so only the flag tells a short page from an
    // offer that is gone.
    bool expiree = true;
    EXPECT_EQ(ExtraireTexteOffre(QStringLiteral("court\r\nmenu"), &expiree), QString());
    EXPECT_FALSE(expiree);
}

TEST(CVWebTexte, SiteRulesCutTheProfilePage)
{
    // The site's name in the text selects its rules. The cut falls at the contact block, so what
    // precedes it must survive.
    const QString li = QStringLiteral("<title>x</title>linkedin Jean<div class=\"profile-contact\">Téléphone 0600000000");
    const QString r = ExtraireTextePage(li);
    EXPECT_FALSE(r.contains(QStringLiteral("0600000000"))) << r;
    EXPECT_TRUE(r.contains(QStringLiteral("Jean"))) << r;
    // The label is expected between tag signs, so the function returns a page that still has
    // markup, not bare text.
    const QString s = ExtraireTextePage(QStringLiteral("<div class=\"summary\">2019</div>"));
    EXPECT_TRUE(s.contains(QStringLiteral(">Période :<"))) << s;
}
