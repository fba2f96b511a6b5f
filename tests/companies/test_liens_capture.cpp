// The web prospecting window's logic without the browser: which link templates a card lists,
// how they are filled, which typed addresses may be opened, and how a page's text becomes
// identity lines.
#include "DbTestSupport.h"

#include "companies/CaptureWeb.h"
#include "companies/LiensWeb.h"

using namespace orv;

namespace {

// Fills the first of eight positional members and leaves the other seven empty, so a test can add
// one field at a time and see which template that field unlocks. The initialiser follows the
// member order of FicheLiens: a member inserted at the front would silently shift the name.
FicheLiens ficheNom(const QString& nom) { return FicheLiens{nom, {}, {}, {}, {}, {}, {}, {}}; }

// A listed item holds a title, padding and the link in one text. Reducing each item to its link
// with modeleDepuisItem lets the tests compare links without repeating the title and padding.
QStringList modeles(const QStringList& items)
{
    QStringList r;
    for (const QString& i : items)
        r << modeleDepuisItem(i);
    return r;
}

TEST(LiensWeb, TemplatesListedForTheCard)
{
    // There is one template per kind of placeholder, plus RIEN, which has none. RIEN is missing
    // from the lists expected below, even for the well-filled card, so a link that would use
    // nothing from the card is not offered.
    const QList<ModeleLien> m = {
        {QStringLiteral("SOCIETE"), QStringLiteral("http://s.test/?q=#raisonsociale#+#cp#")},
        {QStringLiteral("CP"), QStringLiteral("http://s.test/?cp=#cp#")},
        {QStringLiteral("VILLE"), QStringLiteral("http://s.test/?v=#ville#")},
        {QStringLiteral("IP"), QStringLiteral("http://s.test/?ip=#ip#")},
        {QStringLiteral("SITE"), QStringLiteral("http://#siteweb#/contact")},
        {QStringLiteral("RIEN"), QStringLiteral("http://s.test/")},
        {QStringLiteral("PERSONNE"), QStringLiteral("http://p.test/?n=#nom#")},
    };
    // A company with only a name: the name template only.
    ListesLiens l = trierLiens(m, ficheNom(QStringLiteral("Acme")));
    // The SOCIETE template also names #cp#, which is empty here, yet it is listed: a filled name
    // is enough, and a second placeholder without a value does not hold the template back.
    EXPECT_EQ(modeles(l.societe), QStringList{QStringLiteral("http://s.test/?q=#raisonsociale#+#cp#")});
    EXPECT_TRUE(l.contact.isEmpty());

    FicheLiens f = ficheNom(QStringLiteral("Acme"));
    // Ville stays empty on purpose. With postcode, IP and site filled, SOCIETE, CP, IP and SITE
    // make the four expected items, while VILLE stays out.
    f.CP = QStringLiteral("75008");
    f.IP = QStringLiteral("10.0.0.1");
    f.SiteWeb = QStringLiteral("www.acme.fr");
    f.NomContact = QStringLiteral("Jo Martin");
    l = trierLiens(m, f);
    EXPECT_EQ(l.societe.size(), 4) << "name, postcode, #ip# in any case, site";
    EXPECT_EQ(modeles(l.contact), QStringList{QStringLiteral("http://p.test/?n=#nom#")});
    // Pins the item layout: title, exactly 50 blanks, then the untouched template.
    // modeleDepuisItem has to recover the link from this text, so the two must change together.
    EXPECT_EQ(l.societe.first(), QStringLiteral("SOCIETE") + QString(50, QLatin1Char(' ')) + m.first().lien);

    // The contact list needs a first name of more than one letter followed by a surname. "J
    // Martin" fails on the initial, "Martin" on the missing first name, and the blanks around "
    // Jean Martin  " do not count.
    const struct {
        const char* nomContact;
        bool liste;
    } contacts[] = {{"Jo Martin", true}, {"J Martin", false}, {"Martin", false}, {"  Jean Martin  ", true}};
    for (const auto& c : contacts) {
        f.NomContact = QString::fromUtf8(c.nomContact);
        EXPECT_EQ(!trierLiens(m, f).contact.isEmpty(), c.liste) << c.nomContact;
    }
    EXPECT_TRUE(trierLiens(m, ficheNom(QString())).societe.isEmpty()) << "no company shown: nothing listed";
}

TEST(LiensWeb, ContinuationRowsJoinTheirTemplate)
{
    // A row titled "ANNUAIRE-|-1" continues the link of "ANNUAIRE". The placeholder is cut on
    // purpose between two rows, "#raison" and "sociale#", so the parts must be joined, in order
    // and with nothing between them, before placeholders are looked for.
    const QList<ModeleLien> lignes = {
        {QStringLiteral("ANNUAIRE"), QStringLiteral("http://a.test/")},
        {QStringLiteral("ANNUAIRE-|-1"), QStringLiteral("?q=#raison")},
        {QStringLiteral("ANNUAIRE-|-2"), QStringLiteral("sociale#")},
        {QStringLiteral("AUTRE"), QStringLiteral("http://b.test/#raisonsociale#")},
    };
    const QList<ModeleLien> m = assemblerModeles(lignes);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0].lien, QStringLiteral("http://a.test/?q=#raisonsociale#"));
    // Both assembled templates are listed for a card with only a name, which proves that the
    // rejoined "#raisonsociale#" is recognised like one written in a single row.
    EXPECT_EQ(trierLiens(m, ficheNom(QStringLiteral("X"))).societe.size(), 2);
}

TEST(LiensWeb, FillingEncodesTheValues)
{
    FicheLiens f;
    f.RaisonSociale = QStringLiteral(" Société Générale & Fils ");
    f.NomContact = QStringLiteral("Jo Martin");
    f.IP = QStringLiteral("10.0.0.1");
    f.SiteWeb = QStringLiteral("http://www.acme.fr");
    f.Adresse1 = QStringLiteral("12, rue de l'Église");
    f.CP = QStringLiteral("75008");
    f.Ville = QStringLiteral("Saint-Étienne");
    // Values are reduced to search form: "12, rue de l'Église" loses its comma, apostrophe, accent
    // and capital and becomes "12+rue+de+l+eglise". Blanks of the template itself also become "+",
    // except at its ends, where they are trimmed. "#IP#" is filled in capitals only, so "#ip#"
    // stays as typed, and "#prenom##nom#" yields the contact's name once.
    const struct {
        const char* modele;
        const char* adresse;
    } cas[] = {
        // The search form drops "&"; the blanks become "+".
        {"http://s.test/?q=#raisonsociale#", "http://s.test/?q=societe+generale+fils"},
        {"http://s.test/?q=#rue# #cp# #ville#", "http://s.test/?q=12+rue+de+l+eglise+75008+saint+etienne"},
        {"site:#domaine#", "site:acme.fr"},
        {"http://#siteweb#/x", "http://www.acme.fr/x"},
        {"http://s.test/?ip=#IP#&b=#ip#", "http://s.test/?ip=10.0.0.1&b=#ip#"},
        {"http://s.test/?n=#prenom##nom#", "http://s.test/?n=jo+martin"},
        {"  http://s.test/?q=#raisonsociale#  ", "http://s.test/?q=societe+generale+fils"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(remplirLienSociete(QString::fromUtf8(c.modele), f), QString::fromUtf8(c.adresse)) << c.modele;

    // A value cannot add to the address: its "&", "#" and "?" go in encoded.
    f.CP = QStringLiteral("75&x=1#y");
    EXPECT_EQ(remplirLienSociete(QStringLiteral("http://s.test/?cp=#cp#"), f), QStringLiteral("http://s.test/?cp=75%26x%3D1%23y"));
    // In a site the slash stays, since it separates the path, but a blank becomes "%20" and not
    // "+", and "#" becomes "%23" so that it cannot start a fragment.
    f.SiteWeb = QStringLiteral("www.acme.fr/a b#c");
    EXPECT_EQ(remplirLienSociete(QStringLiteral("http://#siteweb#"), f), QStringLiteral("http://www.acme.fr/a%20b%23c"));
    f.SiteWeb = QStringLiteral("acme.fr");
    EXPECT_EQ(remplirLienSociete(QStringLiteral("#domaine#"), f), QStringLiteral("e.fr")) << "no www: from the fourth character";

    // Contact links: a trailing "+" or blanks go, inner blanks become "+".
    EXPECT_EQ(remplirLienContact(QStringLiteral("http://p.test/?q=#nom# #raisonsociale#+ "), f),
              QStringLiteral("http://p.test/?q=jo+martin+societe+generale+fils"));
    // Goes through both halves of the item format: itemLien builds the text and modeleDepuisItem
    // reads the link back, without the trailing blank of the stored template.
    EXPECT_EQ(modeleDepuisItem(itemLien({QStringLiteral("T"), QStringLiteral("http://x.test/ ")})),
              QStringLiteral("http://x.test/"));
}

// The company card's links panel: "#raisonsociale#" trimmed, lower case, "é" as "%E9", then
// every blank "+"; the other placeholders as the web window fills them, "#IP#" only in capitals.
TEST(LiensWeb, TheCardsLinksFillTheNameForTheLink)
{
    FicheLiens f;
    f.RaisonSociale = QStringLiteral("  Société Générale ");
    f.IP = QStringLiteral("10.0.0.1");
    f.SiteWeb = QStringLiteral("http://www.acme.fr");
    f.Adresse1 = QStringLiteral("12, rue de l'Église");
    f.CP = QStringLiteral("75008");
    f.Ville = QStringLiteral("Saint-Étienne");
    // A null raisonSociale keeps the name set above; any other value replaces it for that case.
    // The expected texts are compared exactly, so the case of the hexadecimal digits matters:
    // "%E9" is in capitals, the other escapes such as "%3f" and "%2b" are not. In the last case
    // "&p=1" stays bare because it belongs to the template, not to the value.
    const struct {
        const char* raisonSociale;
        const char* modele;
        const char* adresse;
    } cas[] = {
        {nullptr, "http://s.test/?q=#raisonsociale#", "http://s.test/?q=soci%E9t%E9+g%E9n%E9rale"},
        {nullptr, "http://s.test/?q=#raisonsociale#&cp=#cp#&v=#ville#&r=#rue#",
         "http://s.test/?q=soci%E9t%E9+g%E9n%E9rale&cp=75008&v=saint+etienne&r=12+rue+de+l+eglise"},
        {nullptr, "site:#domaine# #siteweb#", "site:acme.fr+www.acme.fr"},
        {nullptr, "http://s.test/?ip=#IP#&b=#ip#", "http://s.test/?ip=10.0.0.1&b=#ip#"},
        // Only "é" is written for the link; other letters stay for the browser to encode.
        {"Crèche Éole", "http://s.test/?q=#raisonsociale#", "http://s.test/?q=crèche+%E9ole"},
        // A name cannot add to the address: "&", "#", "?", "=", "+" and "%" go in encoded.
        {"A&B #1 ?x=2 +5%", "http://s.test/?q=#raisonsociale#&p=1", "http://s.test/?q=a%26b+%231+%3fx%3d2+%2b5%25&p=1"},
    };
    for (const auto& c : cas) {
        // Each case works on its own copy, so a replaced name does not leak into the next case or
        // into the check after the loop.
        FicheLiens g = f;
        if (c.raisonSociale)
            g.RaisonSociale = QString::fromUtf8(c.raisonSociale);
        EXPECT_EQ(remplirLienCarte(QString::fromUtf8(c.modele), g), QString::fromUtf8(c.adresse)) << c.modele;
    }
    // The web prospecting window keeps the search form.
    EXPECT_EQ(remplirLienSociete(QStringLiteral("http://s.test/?q=#raisonsociale#"), f), QStringLiteral("http://s.test/?q=societe+generale"));

    // A template naming "#NOM#" in any case is a contact's link, never the card's.
    const QList<ModeleLien> m = {{QStringLiteral("A"), QStringLiteral("http://p.test/?n=#NOM#&s=#raisonsociale#")},
                                 {QStringLiteral("B"), QStringLiteral("http://p.test/?s=#raisonsociale#")}};
    // The card has a company name and a full contact name, so either template could be filled.
    // What separates the two lists is then the template's text alone.
    FicheLiens h = ficheNom(QStringLiteral("Acme"));
    h.NomContact = QStringLiteral("Jo Martin");
    const ListesLiens l = trierLiens(m, h);
    EXPECT_EQ(modeles(l.societe), QStringList{QStringLiteral("http://p.test/?s=#raisonsociale#")});
    EXPECT_EQ(modeles(l.contact), QStringList{QStringLiteral("http://p.test/?n=#NOM#&s=#raisonsociale#")});
}

TEST(LiensWeb, OnlyWebAddressesOpen)
{
    const struct {
        const char* tape;
        const char* ouvert;
    } cas[] = {
        {"http://a.test/x", "http://a.test/x"},
        {"https://a.test", "https://a.test"},
        {"www.a.test/p?q=1", "http://www.a.test/p?q=1"},
        {"localhost:8080/x", "http://localhost:8080/x"},
        {"HTTP://A.TEST", "http://a.test"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"data:text/html,<b>x</b>", ""},
        {"ftp://a.test/", ""},
        {"about:blank", ""},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(adresseNavigable(QString::fromUtf8(c.tape)).toString(), QString::fromUtf8(c.ouvert)) << c.tape;
}

TEST(CaptureWeb, PagesThatAreNotCaptured)
{
    // The place of ".google." decides. It starts at index 11 in the search address, which is
    // skipped, and at index 52 in the directory address, which is captured although it contains
    // the same text.
    EXPECT_TRUE(adresseSansCapture(QStringLiteral("javascript:void(0)")));
    EXPECT_TRUE(adresseSansCapture(QStringLiteral("https://www.google.fr/search?q=acme")));
    EXPECT_FALSE(adresseSansCapture(QStringLiteral("https://annuaire.test/page/tres/longue/avant/le/mot/.google.")));
    EXPECT_FALSE(adresseSansCapture(QStringLiteral("http://annuaire.test/")));
}

TEST(CaptureWeb, CleaningAndAddressBlocks)
{
    // Three line breaks in a row after "d" collapse to one, so the cleaned text holds no empty
    // lines.
    EXPECT_EQ(nettoyerTextePage(QStringLiteral("a 1 b  12 c   + d\r\n\r\n\r\ne")), QStringLiteral("a\r\nb\r\nc\r\nd\r\ne"));
    // textePage puts the address on the first line and turns "\n" into "\r\n". The sample
    // surrounds two complete address blocks with unrelated words and writes one phone number with
    // blanks, the other with dots.
    const QString page = textePage(QStringLiteral("http://annuaire.test/"),
                                   QStringLiteral("Annuaire\nBoulangerie Dupont\n4 avenue Foch\n69006 Lyon\n04 78 12 34 56\n\n"
                                                  "Publicité\nGarage Central\n10 rue Victor Hugo\n33000 Bordeaux\n05.56.11.22.33\n"));
    EXPECT_TRUE(page.startsWith(QStringLiteral("http://annuaire.test/\r\nAnnuaire\r\n")));
    // blocsAdresses works on cleaned text, hence the call order. Each block runs from the name
    // line to the phone line and ends with an empty line, which separates it from the next.
    const QString blocs = blocsAdresses(nettoyerTextePage(page));
    EXPECT_EQ(blocs, QStringLiteral("Boulangerie Dupont\r\n4 avenue Foch\r\n69006 Lyon\r\n04 78 12 34 56\r\n\r\n"
                                    "Garage Central\r\n10 rue Victor Hugo\r\n33000 Bordeaux\r\n05.56.11.22.33\r\n\r\n"));
    // Only the blocks reach the identity reader: the page's other words make no identity.
    const QStringList l = identitesPage(page);
    ASSERT_EQ(l.size(), 2) << l.join(QStringLiteral("|")).toStdString();
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("BOULANGERIE DUPONT;"))) << l[0].toStdString();
    EXPECT_TRUE(l[0].contains(QStringLiteral(";69006;LYON;04 78 12 34 56;"))) << l[0].toStdString();
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("GARAGE CENTRAL;"))) << l[1].toStdString();
    for (const QString& ligne : l)
        EXPECT_FALSE(ligne.contains(QStringLiteral("PUBLICIT"), Qt::CaseInsensitive)) << ligne.toStdString();
    EXPECT_TRUE(blocsAdresses(QStringLiteral("rien\r\nde tel")).isEmpty());

    // The same page twice lists its identities once.
    QStringList liste;
    // ajouterIdentites returns how many lines it added, not how many it was given: two the first
    // time, zero when the same page is read again.
    EXPECT_EQ(ajouterIdentites(liste, l), l.size());
    EXPECT_EQ(ajouterIdentites(liste, identitesPage(page)), 0);
    EXPECT_EQ(liste.size(), l.size());
}

TEST(CaptureWeb, AWholePageWithoutAddressBlockIsRead)
{
    const QString page = textePage(QStringLiteral("http://acme.test/contact"),
                                   QStringLiteral("Paul MARTIN\nDirecteur commercial\nACME Industrie\n12 rue de la Paix\n"
                                                  "75002 Paris\nTél : 01 42 33 44 55\npaul.martin@acme-industrie.fr\n"));
    const QStringList l = identitesPage(page);
    EXPECT_TRUE(l.join(QStringLiteral("|")).contains(QStringLiteral(";paul.martin@acme-industrie.fr;")))
        << l.join(QStringLiteral("|")).toStdString();
    for (const QString& ligne : l)
        EXPECT_GT(ligne.size(), 20);
    // The limit applies to the page's text, not to the address line. The ten extra characters are
    // cut, and the two left over are the "\r\n" after the empty address.
    EXPECT_EQ(textePage(QString(), QString(TailleMaxPageCapturee + 10, QLatin1Char('x'))).size(), TailleMaxPageCapturee + 2);
}

TEST(CaptureWeb, OneLineIntoTheSimplifiedEntry)
{
    SaisieSimplifiee s = saisieDepuisIdentite(
        QStringLiteral("%1;;Jo;;1 rue A;75008;Paris;0102030405;;;jo@acme.fr;;").arg(QString(60, QLatin1Char('A'))));
    EXPECT_EQ(s.RaisonSociale.size(), 50);
    EXPECT_EQ(s.Nom, QStringLiteral("jo")) << "the surname from the e-mail";
    EXPECT_EQ(s.SiteWeb, QStringLiteral("www.acme.fr"));
    EXPECT_EQ(s.Categorie, QStringLiteral("CAPTURE SUR INTERNET"));
    s = saisieDepuisIdentite(QStringLiteral("ACME;;;;;;;;;;jo@gmail.com;;"));
    EXPECT_TRUE(s.SiteWeb.isEmpty()) << "no site for a webmail address";
    s = saisieDepuisIdentite(QStringLiteral("ACME;MARTIN;;;;;;;;;jo@acme.fr;www.acme.com;"));
    EXPECT_EQ(s.SiteWeb, QStringLiteral("www.acme.com"));
    EXPECT_EQ(s.Nom, QStringLiteral("MARTIN"));
}

}
