// The company card as logic: the map and its cross, the contact cards and their strip and
// menu, the highlight of a contact's months, the pickers, and the display of a company read
// on both engines.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "companies/AffichageSociete.h"
#include "companies/CarteSociete.h"
#include "companies/CartesContacts.h"
#include "companies/ChampsSociete.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/TreeNodes.h"
#include "shell/ShellServices.h"

#include <QDir>
#include <QFile>
#include <QSet>

using namespace orv;

namespace {

namespace F = fields::FormProspect;

// ---- Map ------------------------------------------------------------------------------

TEST(CroixCarte, GrilleDesDepartements)
{
    const QList<ItemDept>& items = DepartementCarte();
    // The fixed size and the set of codes below work together: 104 entries and 104 distinct codes
    // mean that no code occurs twice. The ASSERT stops the test on a wrong size before any other
    // check on the grid.
    ASSERT_EQ(items.size(), 104);
    QSet<QString> codes;
    for (const ItemDept& i : items)
        codes.insert(i.code);
    EXPECT_EQ(codes.size(), 104);
    for (const char* absent : {"20", "25", "32"})
        EXPECT_FALSE(codes.contains(QString::fromLatin1(absent))) << absent;
    // Both ends of the text list are compared literally, which pins its form as code, column and
    // row joined by semicolons, and also which entries stand first and last.
    EXPECT_EQ(listeDept().first(), QStringLiteral("01;12;10"));
    EXPECT_EQ(listeDept().last(), QStringLiteral("LU;13;6"));
}

TEST(CroixCarte, PositionSelonCodeTelephoneEtDomaines)
{
    // Each row gives the five inputs, the code expected from codeCroix and the grid cell expected
    // from PlacerCroixCarte. The two are checked apart because a code can exist without a cross:
    // "UK-1200" and "7" are returned as codes but match no cell.
    struct Cas {
        const char* cp;
        const char* tel;
        const char* email;
        const char* site;
        const char* ville;
        const char* code;  // K, before the town and "F-"
        int x, y;          // -1: no cross
    };
    // The postal code is cleaned of blanks, and its leading digits choose the cell: "75 008" lands
    // on 75, "1200" on 12, whose cell is (9, 13). With a .ch domain the same "1200" becomes
    // "CH-1200" and moves to (14, 10). A phone counts only when the area digit follows 0033
    // directly, so "0033 1" gives nothing, and "exemple.CH" shows that the domain is matched in
    // lower case.
    const Cas cas[] = {
        {"75 008", "", "", "", "", "75008", 9, 7},
        {"F-69003", "", "", "", "", "F-69003", 11, 11},
        {"", "0033 1 44 55 66 77", "", "", "", "", -1, -1},
        {"", "00331 44 55 66 77", "", "", "", "75", 9, 7},
        {"", "00334 78 00 00 00", "", "", "", "69", 11, 11},
        {"", "", "", "www.exemple.ch", "", "CH", 14, 10},
        {"1200", "", "info@exemple.ch", "", "", "CH-1200", 14, 10},
        {"1200", "", "", "", "", "1200", 9, 13},
        {"1200", "", "", "www.exemple.uk", "", "UK-1200", -1, -1},
        // Two domains: the later prefix ends up in front.
        {"1200", "", "a@b.be", "www.exemple.ch", "", "BE-CH-1200", 11, 4},
        {"69003", "", "", "", "75008 Paris", "69003", 9, 7},
        {"", "", "info@exemple.CH", "", "", "", -1, -1},
        {"7", "", "", "", "", "7", -1, -1},
        {"", "", "", "", "", "", -1, -1},
        // The phone gives Paris, the domain overrides it.
        {"", "00331 44 55 66 77", "", "www.exemple.be", "", "BE", 11, 4},
    };
    for (const Cas& c : cas) {
        // The five members are strings filled by position, so swapping two of them would still
        // compile. The order is postal code, phone, email, site, town.
        const ChampsCroix champs{QString::fromUtf8(c.cp), QString::fromUtf8(c.tel), QString::fromUtf8(c.email),
                                 QString::fromUtf8(c.site), QString::fromUtf8(c.ville)};
        EXPECT_EQ(codeCroix(champs), QString::fromUtf8(c.code)) << c.cp << "|" << c.tel << "|" << c.site;
        const std::optional<QPoint> croix = PlacerCroixCarte(champs);
        // Only the column decides whether a cross is expected; the row's -1 is there for symmetry.
        if (c.x < 0) {
            EXPECT_FALSE(croix.has_value()) << c.cp << "|" << c.tel << "|" << c.email << "|" << c.site;
        } else {
            ASSERT_TRUE(croix.has_value()) << c.cp << "|" << c.tel << "|" << c.site;
            // A grid cell becomes a form position by a step of 85 on both axes, plus an offset of
            // 5500 across and 765 down. CH at (14, 10) gives 14 * 85 + 5500 = 6690 and 10 * 85 +
            // 765 = 1615.
            EXPECT_EQ(*croix, QPoint(c.x * 85 + 5500, c.y * 85 + 765)) << c.cp << "|" << c.tel << "|" << c.site;
        }
    }
    // The position is written out as a literal here, so the step and offsets are pinned without
    // repeating the formula. The dereference relies on the first table row, whose ASSERT would
    // already have ended the test had this postal code given no cross.
    EXPECT_EQ(*PlacerCroixCarte({QStringLiteral("75 008"), {}, {}, {}, {}}), QPoint(6265, 1360));
}

TEST(CroixCarte, FondEuropeOuMonde)
{
    // The flag nul separates a country with no value from an empty one, which a plain string
    // cannot show: the empty text gives the Europe map, the missing value gives the world map even
    // with postal code 75008.
    struct Cas {
        const char* pays;
        bool nul;
        const char* cp;
        FondCarte fond;
    };
    // Spelling matters for some countries and not for others: "LUXEMBOURG" is recognised and
    // "Luxembourg" is not, while "suisse" and "Belgique" both pass. France depends on the postal
    // code too, since 97400 lies overseas and needs the world map.
    const Cas cas[] = {
        {"LUXEMBOURG", false, "", FondCarte::Europe},  {"Luxembourg", false, "", FondCarte::Monde},
        {"", false, "", FondCarte::Europe},            {"", true, "75008", FondCarte::Monde},
        {"suisse", false, "1200", FondCarte::Europe},  {"Belgique", false, "", FondCarte::Europe},
        {"fr", false, "", FondCarte::Europe},          {"FRANCE", false, "97400", FondCarte::Monde},
        {"France", false, "75008", FondCarte::Europe}, {"France", false, "", FondCarte::Europe},
        {"ALLEMAGNE", false, "10115", FondCarte::Monde},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(choisirFondCarte(QString::fromUtf8(c.pays), c.nul, QString::fromUtf8(c.cp)), c.fond)
            << c.pays << " " << c.cp;
}

TEST(CroixCarte, ContoursPlacesSurLaGrille)
{
    const ContoursCartes c = lireContoursCartes(QStringLiteral(ORV_BIN_DIR "/CartesContours.txt"));
    // ASSERT rather than EXPECT, because the loop below would run over an empty list and pass
    // without checking anything if the outlines had not been read.
    ASSERT_TRUE(c.valide());
    EXPECT_GT(c.monde.size(), 100);
    ASSERT_EQ(c.prefectures.size(), 92);
    QHash<QString, ItemDept> items;
    // Indexed by code so that each prefecture can be paired with the grid item of the same
    // département, whatever order the outlines file uses.
    for (const ItemDept& i : DepartementCarte())
        items.insert(i.code, i);
    for (const auto& p : c.prefectures) {
        // Longitude and latitude are turned into fractional grid coordinates, which can then be
        // compared with the whole-number cells of DepartementCarte.
        const QPointF g = c.grille(p.lon, p.lat);
        const ItemDept& i = items.value(p.code);
        // Isère's item lies west of the Rhône's although Grenoble lies east of Lyon: no
        // placement of the map brings both within a cell.
        const double tolerance = p.code == QLatin1String("38") ? 2.5 : 1.0;
        // The two axes are checked separately, so a prefecture may be off by up to one cell across
        // and one cell down at the same time.
        EXPECT_LE(std::abs(g.x() - i.x), tolerance) << p.code.toStdString();
        EXPECT_LE(std::abs(g.y() - i.y), tolerance) << p.code.toStdString();
    }
    // A file that cannot be read must give an object whose valide() is false; croixSurFond is
    // tested further down with such an empty object.
    EXPECT_FALSE(lireContoursCartes(QStringLiteral("/nonexistent/CartesContours.txt")).valide());
}

TEST(CroixCarte, SurLaCarteDuMondeLaCroixMarqueLeMemeLieu)
{
    // A company whose country has no value takes the world map; the département grid is the
    // Europe map's, so its cross placed as is would mark Central America.
    const ContoursCartes c = lireContoursCartes(QStringLiteral(ORV_BIN_DIR "/CartesContours.txt"));
    ASSERT_TRUE(c.valide());
    const QSizeF image(kLargeurImageCarte, kHauteurImageCarte);
    // The position of longitude -180 and latitude 85 serves as the origin for turning image
    // positions back into degrees below.
    const QPointF coinMonde = pointMonde(-180, 85, image);
    // The image's width spans 360 degrees. The same scale is used for latitude further down, so a
    // degree must measure the same on both axes of the world map.
    const double parDegre = image.width() / 360.0;
    for (const ItemDept& i : DepartementCarte()) {
        const std::optional<QPoint> europe = QPoint(gaucheCroix(i.x), hautCroix(i.y));
        // On the Europe map the cross comes back untouched, because the grid positions already
        // belong to that map.
        EXPECT_EQ(croixSurFond(FondCarte::Europe, europe, c), europe);
        const std::optional<QPoint> monde = croixSurFond(FondCarte::Monde, europe, c);
        ASSERT_TRUE(monde.has_value()) << i.code.toStdString();
        // This runs the placement backwards. The cross is stored by its corner, so kMilieuCroix is
        // added to reach its centre, then the image's left edge and the origin are taken off, and
        // the rest is divided by the scale. The vertical line below has no image offset to remove.
        const double lon = (monde->x() + kMilieuCroix - kGaucheImageCarte - coinMonde.x()) / parDegre - 180;
        const double lat = 85 - (monde->y() + kMilieuCroix - coinMonde.y()) / parDegre;
        // Metropolitan France, Corsica and the neighbours the grid holds (Switzerland,
        // Belgium, Luxembourg, the British Isles, the overseas insets at the grid's edges).
        EXPECT_GE(lon, -12) << i.code.toStdString();
        EXPECT_LE(lon, 16) << i.code.toStdString();
        EXPECT_GE(lat, 38) << i.code.toStdString();
        EXPECT_LE(lat, 60) << i.code.toStdString();
    }
    // Rennes: the cross's centre within a degree of the prefecture.
    const std::optional<QPoint> rennes =
        croixSurFond(FondCarte::Monde, PlacerCroixCarte({QStringLiteral("35000"), {}, {}, {}, {}}), c);
    ASSERT_TRUE(rennes.has_value());
    const QPointF attendu = pointMonde(-1.68, 48.11, image);
    // The tolerance is 1.5 degrees converted to image units, applied to each axis on its own.
    EXPECT_LE(std::abs(rennes->x() + kMilieuCroix - kGaucheImageCarte - attendu.x()), 1.5 * parDegre);
    EXPECT_LE(std::abs(rennes->y() + kMilieuCroix - attendu.y()), 1.5 * parDegre);

    // No cross to place, or no outlines to place it with: none.
    EXPECT_FALSE(croixSurFond(FondCarte::Monde, std::nullopt, c).has_value());
    // A default-built ContoursCartes holds no outlines, so a perfectly good Europe position still
    // yields no cross on the world map.
    EXPECT_FALSE(croixSurFond(FondCarte::Monde, QPoint(6265, 1360), ContoursCartes{}).has_value());
}

// ---- Contact cards --------------------------------------------------------------------

ContactSociete contactDe(const char* prenom, const char* nom, const char* email = "")
{
    // Only the names and the email are filled; a test that needs a job title, a mobile or remarks
    // sets them on the returned object.
    ContactSociete c;
    c.Prenom = QString::fromUtf8(prenom);
    c.Nom = QString::fromUtf8(nom);
    c.Email = QString::fromUtf8(email);
    return c;
}

TEST(CartesContacts, NomsDesCartesEtDesListes)
{
    struct Cas {
        ContactSociete c;
        const char* carte;
        const char* liste;
    };
    // The card puts the first name first and the surname in capitals, the list does the reverse. A
    // long name is shortened on the card to an initial with the surname left as typed, while the
    // list keeps it whole. Without any name the part of the email before the @ is used, and an
    // address without @ gives nothing. A lone surname keeps the separating blank in the list,
    // hence "DURAND " at the end.
    const Cas cas[] = {
        {contactDe("Anne", "Martin"), "Anne MARTIN", "MARTIN Anne"},
        {contactDe("Pierre-Alexandre", "de la Fontaine-Martin"), "P. de la Fontaine-Martin",
         "DE LA FONTAINE-MARTIN Pierre-Alexandre"},
        // The program's search form turns the dot into a blank as well.
        {contactDe("", "", "anne-sophie.leroy@exemple.fr"), "Anne Sophie Leroy", "Anne Sophie Leroy"},
        {contactDe("", "", "sans-arobase.exemple.fr"), "", ""},
        {contactDe("", "Durand", "x@y.fr"), "DURAND", "DURAND "},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(nomCarte(c.c), QString::fromUtf8(c.carte)) << c.carte;
        EXPECT_EQ(ligneListeContacts(c.c), QString::fromUtf8(c.liste)) << c.liste;
    }
    EXPECT_EQ(ligneUtilisateur(contactDe("Anne", "Martin", "a@b.fr")), QStringLiteral("Anne Martin - a@b.fr"));
    // The separator stays even when there is no address, and the names keep their typed case.
    // choisirContactPrincipal later cuts such a line at " - ", so the two must agree on that
    // separator.
    EXPECT_EQ(ligneUtilisateur(contactDe("", "Martin")), QStringLiteral("Martin - "));
}

TEST(CartesContacts, DetailEtContactParti)
{
    ContactSociete c = contactDe("Anne", "Martin", "anne@exemple.fr");
    c.Fonction = QStringLiteral("Achats");
    c.Mobile = QStringLiteral("06 39 98 12 34");
    // The detail always has four positions here: job title, phone, mobile, email. An empty value
    // keeps its line, because the code that reads a detail back finds each value by its line
    // number.
    EXPECT_EQ(detailCarte(c).split(QStringLiteral("\r\n")).size(), 4);
    EXPECT_TRUE(detailCarte(c).split(QStringLiteral("\r\n"))[1].isEmpty());  // no phone: empty line
    EXPECT_TRUE(detailCarte(c).endsWith(QStringLiteral("\r\nanne@exemple.fr")));
    // The pairs show how close the wording must be: the phrase with its leading "A" marks a
    // departure, the same phrase without it does not, and "plus" inside "plusieurs" must not count
    // either.
    EXPECT_TRUE(contactParti(QStringLiteral("A quitté la société")));
    EXPECT_FALSE(contactParti(QStringLiteral("quitté la société")));
    EXPECT_TRUE(contactParti(QStringLiteral("ne fait plus partie")));
    EXPECT_FALSE(contactParti(QStringLiteral("plusieurs sites")));
}

TEST(CartesContacts, EspacementSelonHauteur)
{
    // With a height of 9000, four cards still fit at 1800 each and five are made to overlap at
    // 500. A count of zero must give the normal spacing as well, so the result can be used for a
    // company without contacts.
    EXPECT_EQ(espacementCartes(5, 9000), 500);
    EXPECT_EQ(espacementCartes(4, 9000), 1800);
    EXPECT_EQ(espacementCartes(0, 9000), 1800);
}

TEST(CartesContacts, HauteurDuBandeau)
{
    // The detail is the four-line text of a card; the phone, address and postal code come
    // separately. In ecart, -1 stands for a call without a particular spacing, and a positive
    // value is the distance between cards.
    struct Cas {
        const char* detail;
        const char* tel;
        const char* adresse;
        const char* cp;
        int ecart;
        int hauteur;
    };
    // The strip reaches down to its lowest usable button, in steps of 315: 630 for an email, 945
    // for a phone, 1260 for a mobile, 1575 for a letter. A mobile alone therefore still gives
    // 1260. A number beginning 06 on the phone line counts as a mobile, and the letter needs both
    // address and postal code. With cards only 500 apart the strip stays at 300, whatever the
    // contact has.
    const Cas cas[] = {
        {"Achats\r\n\r\n\r\n", "", "", "", -1, 300},
        {"Achats\r\n\r\n\r\na@b.fr", "", "", "", -1, 630},
        {"Achats\r\n+33(0)1 44 55 66 77\r\n\r\n", "", "", "", -1, 945},
        {"Achats\r\n\r\n\r\n", "01 44", "", "", -1, 945},
        {"Achats\r\n\r\n+33(0)6 39 98 12 34\r\n", "", "", "", -1, 1260},
        {"Achats\r\n06 39\r\n\r\n", "", "", "", -1, 1260},
        {"Achats\r\n\r\n+33(0)6 39 98 12 34\r\n", "", "1 rue", "75008", -1, 1575},
        {"Achats\r\n\r\n+33(0)6 39 98 12 34\r\n", "", "1 rue", "75008", 500, 300},
        {"Achats\r\n\r\n+33(0)6 39 98 12 34\r\n", "", "1 rue", "75008", 1000, 1575},
        {"Achats\r\n\r\n\r\n", "", "1 rue", "", -1, 300},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(hauteurBoutonsCarte(QString::fromUtf8(c.detail), QString::fromUtf8(c.tel),
                                      QString::fromUtf8(c.adresse), QString::fromUtf8(c.cp), c.ecart),
                  c.hauteur)
            << c.detail << "|" << c.ecart;
}

TEST(CartesContacts, BoutonEtCadreSousLePointeur)
{
    // Each pair is a vertical position and the button expected there, 0 meaning none. The values
    // sit on the edges of the gaps: 329 is still button 1, 330 is in the gap, 331 is already
    // button 2.
    const std::pair<int, int> boutons[] = {{0, 1},    {329, 1}, {330, 0}, {331, 2},  {650, 0},
                                           {700, 3},  {990, 0}, {1000, 4}, {1300, 0}, {1301, 5}};
    for (const auto& [y, b] : boutons)
        EXPECT_EQ(boutonSousY(y), b) << y;
    // The frame snaps down to a multiple of 315: 320 gives 315, and 1559 gives 1260 because the
    // next multiple, 1575, is not reached yet.
    EXPECT_EQ(cadreSousY(320), 315);
    EXPECT_EQ(cadreSousY(1559), 1260);
    // The address is taken from the fourth line and trimmed, with its case kept. The "a@x" on the
    // first line is there to show that the search is by position and not for the first @.
    EXPECT_EQ(emailDuDetail(QStringLiteral("a@x\r\n01\r\n\r\n Anne@Exemple.fr ")), QStringLiteral("Anne@Exemple.fr"));
}

TEST(CartesContacts, MenuDuContact)
{
    // The starting point has a job title and nothing to reach the contact by, so the actions that
    // need an address or a number must be off and only deletion, which depends on the right,
    // remains.
    CarteMenuContact base;
    base.detail = QStringLiteral("Achats\r\n\r\n\r\n");
    base.premierCollectif = QStringLiteral("Evt");
    base.droitSuppression = true;
    // The second argument tells which label the menu was opened from: false for the detail, true
    // for the name. It matters only for the letter entry checked at the end.
    EtatsMenuContact e = etatsMenuContact(base, false);
    EXPECT_FALSE(e.email);
    EXPECT_FALSE(e.collectif);
    EXPECT_FALSE(e.telephone);
    EXPECT_FALSE(e.sms);
    EXPECT_FALSE(e.courrier);
    EXPECT_TRUE(e.supprimer);
    EXPECT_FALSE(e.google);

    CarteMenuContact c = base;
    c.detail = QStringLiteral("Achats\r\n+33(0)1 44 55 66 77\r\n+33(0)6 39 98 12 34\r\na@b.fr");
    c.premierCollectif = QStringLiteral("Salon du 12/01");
    c.categorie = QStringLiteral("CANDIDATS");
    c.compteGoogle = QStringLiteral("moi@exemple.fr");
    e = etatsMenuContact(c, false);
    EXPECT_TRUE(e.email);
    EXPECT_TRUE(e.collectif);
    EXPECT_TRUE(e.telephone);
    EXPECT_TRUE(e.sms);
    // The right to delete is still set from the base, so it is the category CANDIDATS that turns
    // the entry off here.
    EXPECT_FALSE(e.supprimer);  // a private person's company
    EXPECT_TRUE(e.google);

    // A landline alone in display form is no mobile; a line beginning 06 is.
    c.detail = QStringLiteral("Achats\r\n+33(0)1 44 55 66 77\r\n\r\n");
    EXPECT_FALSE(etatsMenuContact(c, false).sms);
    c.detail = QStringLiteral("Achats\r\n06 39 98 12 34\r\n\r\n");
    EXPECT_TRUE(etatsMenuContact(c, false).sms);

    // Letters: the town is enough from the detail label, not from the name label.
    c.ville = QStringLiteral("Lyon");
    EXPECT_TRUE(etatsMenuContact(c, false).courrier);
    EXPECT_FALSE(etatsMenuContact(c, true).courrier);
    c.cp = QStringLiteral("69001");
    EXPECT_TRUE(etatsMenuContact(c, true).courrier);
}

TEST(CartesContacts, GlissementDeLaColonne)
{
    // The list holds the successive positions of the column, without the starting one: from 3800
    // the first is 3650, a step of 150. The distance to 700 is 3100, not a multiple of 150, so the
    // last position must be set to the stop itself.
    const QList<int> monte = glissementCartes(3800);
    EXPECT_EQ(monte.last(), 700);
    EXPECT_EQ(monte.first(), 3650);
    // The direction comes from the starting position alone: at 700 the column is up, so it goes
    // down to 3870. Ending exactly on a stop is what lets the next click recognise where the
    // column is.
    const QList<int> descend = glissementCartes(700);
    EXPECT_EQ(descend.last(), 3870);
    // Lowered, it goes up again at the next click.
    const QList<int> remonte = glissementCartes(3870);
    EXPECT_EQ(remonte.first(), 3720);
    EXPECT_EQ(remonte.last(), 700);
}

TEST(CartesContacts, EvenementNommantLeContact)
{
    struct Cas {
        const char* nom;
        const char* prenom;
        const char* email;
        const char* texte;
        bool attendu;
    };
    // With both names known the surname alone is not enough, so "Mme Martin" does not match Anne
    // Martin, but the full name or the email does. When one name is missing, the other suffices.
    // With nothing known the result is false, so empty values must not be treated as found in any
    // text. Case and accents are ignored, as "helene lefevre" shows.
    const Cas cas[] = {
        {"Martin", "Anne", "anne@exemple.fr", "Appel de ANNE MARTIN", true},
        {"Martin", "Anne", "anne@exemple.fr", "Réunion avec Mme Martin", false},
        {"Martin", "Anne", "anne@exemple.fr", "Mail reçu de anne@exemple.fr", true},
        {"Martin", "Anne", "", "Déjeuner avec Anne Martin", true},
        {"Martin", "", "anne@exemple.fr", "Relance M. MARTIN", true},
        {"Martin", "", "", "Relance martin", true},
        {"", "Anne", "anne@exemple.fr", "Vu Anne", true},
        {"", "Anne", "", "Vu Anne", true},
        {"", "", "anne@exemple.fr", "Message à ANNE@EXEMPLE.FR", true},
        {"", "", "", "Anne Martin", false},
        {"Lefèvre", "Hélène", "", "Appel d'helene lefevre", true},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(evenementDuContact(QString::fromUtf8(c.texte), QString::fromUtf8(c.nom), QString::fromUtf8(c.prenom),
                                     QString::fromUtf8(c.email)),
                  c.attendu)
            << c.texte;
}

TEST(CartesContacts, MoisDuContactSurlignes)
{
    // Months are root nodes and events their children, added as parent key, own key and text. Two
    // of the three months name the contact, the third in lower case, and they are not adjacent.
    MemoryTreeNodes suivi;
    suivi.add({}, QStringLiteral("m1"), QStringLiteral("Décembre 2026"));
    suivi.add(QStringLiteral("m1"), QStringLiteral("e1"), QStringLiteral("Appel Anne Martin"));
    suivi.add(QStringLiteral("m1"), QStringLiteral("e2"), QStringLiteral("Relance"));
    suivi.add({}, QStringLiteral("m2"), QStringLiteral("Novembre 2026"));
    suivi.add(QStringLiteral("m2"), QStringLiteral("e3"), QStringLiteral("Visite chez Paul Durand"));
    suivi.add({}, QStringLiteral("m3"), QStringLiteral("Octobre 2026"));
    suivi.add(QStringLiteral("m3"), QStringLiteral("e4"), QStringLiteral("Devis pour anne martin"));
    suivi.setBackColor(QStringLiteral("m2"), kCouleurMoisSurligne);  // an earlier highlight

    // The keys come back from the last month to the first, m3 before m1, and the comparison
    // includes that order.
    EXPECT_EQ(surlignerMoisContact(suivi, QStringLiteral("Martin"), QStringLiteral("Anne"), {}),
              (QList<QString>{QStringLiteral("m3"), QStringLiteral("m1")}));
    EXPECT_EQ(suivi.backColor(QStringLiteral("m1")), kCouleurMoisSurligne);
    // Months that do not match are repainted white, so the highlight of a previously chosen
    // contact does not linger.
    EXPECT_EQ(suivi.backColor(QStringLiteral("m2")), kCouleurMoisBlanc);
    // Only the month is coloured; the event that caused the match keeps its own background.
    EXPECT_NE(suivi.backColor(QStringLiteral("e1")), kCouleurMoisSurligne);

    // No contact: every month white.
    EXPECT_TRUE(surlignerMoisContact(suivi, {}, {}, {}).isEmpty());
    EXPECT_EQ(suivi.backColor(QStringLiteral("m1")), kCouleurMoisBlanc);
}

// ---- Pickers and custom fields --------------------------------------------------------

TEST(ChampsSociete, ListeIntegreeDesActivites)
{
    const QStringList& naf = listeNafIntegree();
    // The entries are read by index below, so a shorter list must end the test here. Entry number
    // n sits at index n - 1, which is why naf[9] holds activity 10.
    ASSERT_EQ(naf.size(), 99);
    EXPECT_EQ(naf[9], QStringLiteral("10\tIndustries alimentaires"));
    EXPECT_EQ(naf[0], QStringLiteral("1\tCulture et production animale, chasse et services annexes"));
    for (int reserve : {4, 34, 40, 44, 48, 54, 57, 67, 76, 83, 89})
        EXPECT_EQ(naf[reserve - 1], QString::number(reserve) + QStringLiteral("\tRéservé")) << reserve;
    EXPECT_EQ(naf[98], QStringLiteral("99\tActivités des organisations et organismes extraterritoriaux"));
}

TEST(ChampsSociete, ChoixDuneActivite)
{
    // Besides the chosen entry, nb is the number of entries in the list it came from and ape the
    // code the company already has; the last two members are the expected label and code.
    struct Cas {
        const char* entree;
        int nb;
        const char* ape;
        const char* free1;
        const char* apeApres;
    };
    // From the 99-entry list the number before the tab becomes the code, padded to two digits, so
    // "1" gives "01", while the existing "1071C" is kept. Entries of a 12-entry list carry no
    // number: the code becomes "00", even in place of "abc", and a tab inside the text is dropped.
    const Cas cas[] = {
        {"10\tIndustries alimentaires", 99, "", "Industries alimentaires", "10"},
        {"1\tCulture et production animale, chasse et services annexes", 99, "", "Culture et production animale, chasse et services annexes", "01"},
        {"10\tIndustries alimentaires", 99, "1071C", "Industries alimentaires", "1071C"},
        {"Conseil", 12, "", "Conseil", "00"},
        {"Conseil\tRH", 12, "abc", "ConseilRH", "00"},
    };
    for (const Cas& c : cas) {
        const ChoixActivite r = choisirActivite(QString::fromUtf8(c.entree), c.nb, QString::fromUtf8(c.ape));
        EXPECT_EQ(r.Free1, QString::fromUtf8(c.free1)) << c.entree;
        EXPECT_EQ(r.APE, QString::fromUtf8(c.apeApres)) << c.entree;
    }
}

TEST(ChampsSociete, SourceDesValeursDActivite)
{
    // The folder is new, so listeFree1.txt does not exist during the first checks; it is written
    // halfway through to test the other half.
    const QString dossier = test::freshFolder(QStringLiteral("pj"));
    const QString fichier = dossier + QStringLiteral("/listeFree1.txt");
    const QStringList douze = {QStringLiteral("Conseil"), QStringLiteral("Industrie")};
    // The user's collection first, refilled at every opening.
    EXPECT_EQ(valeursActivites(listeNafIntegree(), douze, fichier), douze);
    // No file: the built-in list, and a list already filled stays.
    EXPECT_EQ(valeursActivites({}, {}, fichier).size(), 99);
    EXPECT_EQ(valeursActivites(douze, {}, fichier), douze);
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Services]\r\nConseil\r\nAudit\r\n");
    f.close();
    // Line ends are stripped and the final one adds no empty entry. The heading "[Services]" is
    // kept as an ordinary entry, which makes three.
    EXPECT_EQ(valeursActivites({}, {}, fichier),
              (QStringList{QStringLiteral("[Services]"), QStringLiteral("Conseil"), QStringLiteral("Audit")}));
    // A list that is still the built-in one is replaced by the file's, whereas the next check
    // shows that another list already in place is left alone.
    EXPECT_EQ(valeursActivites(listeNafIntegree(), {}, fichier).size(), 3);
    EXPECT_EQ(valeursActivites(douze, {}, fichier), douze);
}

TEST(ChampsSociete, ContactPrincipalProprietairesEtClient)
{
    // An empty choice yields no value at all, which lets the caller tell it from a contact with
    // empty fields.
    EXPECT_FALSE(choisirContactPrincipal({}).has_value());
    auto r = choisirContactPrincipal(QStringLiteral("Anne Martin - anne@exemple.fr"));
    EXPECT_EQ(r->first, QStringLiteral("Anne Martin"));
    EXPECT_EQ(r->second, QStringLiteral("anne@exemple.fr"));
    // The text is cut at each " - " and the first two pieces are taken, so here the second piece
    // is "Marie Martin".
    r = choisirContactPrincipal(QStringLiteral("Anne - Marie Martin - am@exemple.fr"));
    EXPECT_EQ(r->first, QStringLiteral("Anne"));
    EXPECT_EQ(r->second, QStringLiteral("Marie Martin"));

    // One character above the limit and exactly at the limit: the first is cut to 250, the second
    // must pass unshortened.
    EXPECT_EQ(couperFree6(QString(251, QLatin1Char('x'))).size(), 250);
    EXPECT_EQ(couperFree6(QString(250, QLatin1Char('x'))).size(), 250);

    EXPECT_EQ(listeProprietaires({QStringLiteral("VENTES")}, {QStringLiteral("Anne")}),
              (QStringList{QStringLiteral("VENTES"), QStringLiteral("Anne")}));
    EXPECT_TRUE(devientClient(QStringLiteral("CLIENTS"), QStringLiteral("PROSPECTS")));
    EXPECT_FALSE(devientClient(QStringLiteral("CLIENTS 2026"), QStringLiteral("CLIENTS")));
    EXPECT_FALSE(devientClient(QStringLiteral("PROSPECTS"), QStringLiteral("")));
}

// ---- The display, on both engines -----------------------------------------------------

class AffichageSocietes : public test::EngineTest {
protected:
    void SetUp() override
    {
        // The base class comes first, since the db checked below belongs to it.
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        // This follows the skip so that a machine without a server reports the MySQL run as
        // skipped and not as failed.
        ASSERT_FALSE(db.isNull());
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        state().Utilisateur = QStringLiteral("Anne");
        // The rights are 18 flags counted from 0. Here only number 15 is off; the tests below
        // switch off 12 or 13 by replacing the whole string.
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;0;1;1");
        // Screen "0" lets a candidate's company be redirected to the CV; the candidate test sets
        // "5" to get the other behaviour.
        state().setField(fields::Principale::EcranEnCours, QStringLiteral("0"));
        // Messages are collected instead of shown, and answered with OK, so that no dialog waits
        // for a user. The lambda refers to this fixture, so the earlier handler is kept and put
        // back in TearDown.
        precedent_ = setMessageHandler([this](const QString& texte, int) {
            messages << texte;
            return int(ReponseOk);
        });
        shellServices().rafraichirSocietes = [this] { ++reconstructions; };
    }
    void TearDown() override
    {
        // The handler and the refresh callback are both taken out before the fixture goes away, as
        // each holds a pointer to it.
        setMessageHandler(precedent_);
        shellServices().rafraichirSocietes = {};
        state().reset();
        test::EngineTest::TearDown();
    }
    qint32 societe(const QString& nom, const QVariantList& autres = {})
    {
        // autres: Categorie, Proprietaire, CP, Pays, Telephone, Fax, Adresse1, Email
        QVariantList v{nom};
        for (int i = 0; i < 8; ++i)
            v << (i < autres.size() ? autres[i] : QVariant());
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Proprietaire, CP, Pays, "
                                              "Telephone, Fax, Adresse1, Email, Ville) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 'Paris')"),
                               v))
            << db.lastError().description.toStdString();
        // Returns the number of the row just inserted, on the assumption that numbers grow and
        // nobody else inserts meanwhile.
        return db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
    }
    void contact(qint32 soc, const QString& prenom, const QString& nom, const QString& email = QString(),
                 const QString& remarques = QString())
    {
        // The phone is the same for each contact, so a card made here has a landline on its second
        // line and no mobile.
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Email, Remarques, Telephone) "
                                              "values (?, ?, ?, ?, ?, '01 44 55 66 77')"),
                               {soc, prenom, nom, email, remarques}));
    }
    // The height given here is what decides whether the cards fit: the default 12000 leaves room
    // for the three cards of the main test, and 9000 is used where overlapping is wanted.
    AffichageSociete afficher(qint32 n, int hauteur = 12000) { return lireAffichageSociete(db, n, {hauteur, 3800}); }

    QStringList messages;
    int reconstructions = 0;
    MessageHandler precedent_;
};

TEST_P(AffichageSocietes, SocieteAfficheeEtChampsPublies)
{
    // The category is in lower case on purpose: the tree node expected further down is "CLIENTS".
    const qint32 n = societe(QStringLiteral("Dupont & Fils"),
                             {QStringLiteral("clients"), QVariant(), QStringLiteral("75008"), QStringLiteral("France"),
                              QStringLiteral("01 44 55 66 77"), QStringLiteral("01 44 55 66 78"),
                              QStringLiteral("1 rue de la Paix"), QStringLiteral("contact@dupont.fr")});
    // The contacts go in as Paul, Anne, Luc, an order that differs from the expected one, so the
    // sorting is really tested.
    contact(n, QStringLiteral("Paul"), QStringLiteral("MARTIN"));
    contact(n, QStringLiteral("Anne"), QStringLiteral("MARTIN"), {}, QStringLiteral("A quitté la société"));
    contact(n, QStringLiteral("Luc"), QStringLiteral("Bernard"), QStringLiteral("luc@dupont.fr"));
    // A leftover contact number from an earlier display; showing a company must reset it to 0.
    state().setField(F::NumContact, QStringLiteral("12"));

    const AffichageSociete a = afficher(n);
    ASSERT_EQ(a.issue, AffichageSociete::Affichee);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(state().fieldText(F::Num), QString::number(n));
    EXPECT_EQ(state().fieldText(fields::Principale::NumSoc), QString::number(n));
    EXPECT_EQ(state().fieldText(F::NumContact), QStringLiteral("0"));
    EXPECT_EQ(state().fieldText(F::RaisonSociale), QStringLiteral("Dupont & Fils"));
    EXPECT_EQ(state().fieldText(F::Pays), QStringLiteral("France"));
    EXPECT_EQ(a.champs.first().first, QStringLiteral("Num"));
    EXPECT_EQ(a.Resume0, QStringLiteral("Dupont & Fils"));
    // The blank line after the street stays although nothing was entered for it. The phone and fax
    // are stored as "01 44..." and displayed in the +33(0) form.
    EXPECT_EQ(a.Resume2, QStringLiteral("1 rue de la Paix\r\n\r\n75008 Paris\r\nTéléphone : +33(0)1 44 55 66 77\r\n"
                                        "Fax : +33(0)1 44 55 66 78\r\ncontact@dupont.fr\r\n"));
    EXPECT_EQ(a.carte, FondCarte::Europe);
    ASSERT_TRUE(a.croix.has_value());
    EXPECT_EQ(*a.croix, QPoint(6265, 1360));
    // With a postal code the ring is not stopped; the test without one, further down, expects the
    // opposite even though it has a cross.
    EXPECT_FALSE(a.anneauArrete);
    EXPECT_EQ(a.noeudCategorie, QStringLiteral("CLIENTS"));

    // Surnames ascending; within MARTIN, Paul before Anne (first names descending).
    ASSERT_EQ(a.cartes.size(), 3);
    EXPECT_EQ(a.cartes[0].nom, QStringLiteral("Luc BERNARD"));
    EXPECT_EQ(a.cartes[1].nom, QStringLiteral("Paul MARTIN"));
    EXPECT_EQ(a.cartes[2].nom, QStringLiteral("Anne MARTIN"));
    EXPECT_TRUE(a.cartes[2].parti);
    EXPECT_FALSE(a.cartes[1].parti);
    // The first card starts at 75 and each following one is a spacing lower: three cards fit in
    // 12000 at 1800, so the second stands at 1875.
    EXPECT_EQ(a.cartes[1].haut, 75 + 1800);
    // Three contacts are enough for the organisation chart; the test with two contacts expects it
    // to be off.
    EXPECT_TRUE(a.organigramme);
    EXPECT_TRUE(a.cartesVisibles);
    EXPECT_EQ(state().fieldText(F::NbCartes), QStringLiteral("3"));
    EXPECT_EQ(state().field(F::ListeContacts).toStringList(),
              (QStringList{QStringLiteral("BERNARD Luc"), QStringLiteral("MARTIN Paul"), QStringLiteral("MARTIN Anne")}));
    EXPECT_EQ(state().field(F::ListeUtilisateurs).toStringList().first(), QStringLiteral("Luc Bernard - luc@dupont.fr"));
    // The published field must carry the same text as the card.
    EXPECT_EQ(state().fieldText(F::DetailVCard0), a.cartes[0].detail);
    EXPECT_EQ(a.cartes[0].detail.split(QStringLiteral("\r\n"))[1], QStringLiteral("+33(0)1 44 55 66 77"));
}

TEST_P(AffichageSocietes, VingtCinqContactsDontVingtCartes)
{
    const qint32 n = societe(QStringLiteral("Grande"));
    // The number in the surname is padded to two digits, N00 to N24, so that alphabetical and
    // numerical order agree.
    for (int i = 0; i < 25; ++i)
        contact(n, QStringLiteral("P%1").arg(i), QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')));
    const AffichageSociete a = afficher(n, 9000);
    // Cards stop at 20, but the contact lists and their numbers keep the 25, so the last five
    // contacts remain reachable; plusDeCartes reports that some have no card.
    EXPECT_EQ(a.cartes.size(), 20);
    EXPECT_EQ(state().fieldText(F::NbCartes), QStringLiteral("20"));
    EXPECT_FALSE(a.cartesVisibles);
    EXPECT_EQ(a.listeContacts.size(), 25);
    EXPECT_EQ(a.listeUtilisateurs.size(), 25);
    EXPECT_EQ(a.espacement, 500);
    EXPECT_TRUE(a.plusDeCartes);
    EXPECT_EQ(state().field(F::ListeContactsNums).toList().size(), 25);
}

TEST_P(AffichageSocietes, PeuOuPasDeContacts)
{
    const qint32 seule = societe(QStringLiteral("Seule"));
    AffichageSociete a = afficher(seule);
    EXPECT_TRUE(a.cartes.isEmpty());
    EXPECT_FALSE(a.organigramme);
    // No contact still counts as visible cards; it is the 25-contact company that hides them.
    EXPECT_TRUE(a.cartesVisibles);
    EXPECT_EQ(state().fieldText(F::NbCartes), QStringLiteral("0"));
    const qint32 deux = societe(QStringLiteral("Deux"));
    contact(deux, QStringLiteral("A"), QStringLiteral("B"));
    contact(deux, QStringLiteral("C"), QStringLiteral("D"));
    // Each call reads the company again from the database, so contacts added between two calls are
    // taken into account.
    EXPECT_FALSE(afficher(deux).organigramme);
    // Window 9000 twips: 4 cards 1800 apart, 5 overlap 500 apart.
    contact(deux, QStringLiteral("E"), QStringLiteral("F"));
    contact(deux, QStringLiteral("G"), QStringLiteral("H"));
    EXPECT_EQ(afficher(deux, 9000).espacement, 1800);
    contact(deux, QStringLiteral("I"), QStringLiteral("J"));
    EXPECT_EQ(afficher(deux, 9000).espacement, 500);
}

TEST_P(AffichageSocietes, RefusEtRenvois)
{
    const qint32 montree = societe(QStringLiteral("Montrée"));
    afficher(montree);
    state().MonService = QStringLiteral("VENTES");
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;0;1;1;0;1;1");  // without right 12
    // The owner only begins with the user's service, and that is enough to see the company. The
    // next one, "ventes", is refused: the case must match.
    const qint32 prefixe = societe(QStringLiteral("Ouest"), {QStringLiteral("P"), QStringLiteral("VENTES OUEST")});
    EXPECT_EQ(afficher(prefixe).issue, AffichageSociete::Affichee);
    const qint32 autre = societe(QStringLiteral("Autre"), {QStringLiteral("P"), QStringLiteral("ventes")});
    EXPECT_EQ(afficher(autre).issue, AffichageSociete::RefusProprietaire);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Vous ne pouvez pas consulter cette société")});
    // A refusal must leave the published fields as they were, so the screen and the state still
    // speak of the same company.
    EXPECT_EQ(state().fieldText(F::Num), QString::number(prefixe));  // the company shown before stays
    const qint32 moi = societe(QStringLiteral("À moi"), {QStringLiteral("P"), QStringLiteral("Anne")});
    EXPECT_EQ(afficher(moi).issue, AffichageSociete::Affichee);
    // Without a service the owner check no longer applies, and the company refused a moment ago is
    // displayed although right 12 is still missing.
    state().MonService.clear();
    EXPECT_EQ(afficher(autre).issue, AffichageSociete::Affichee);

    // Missing: no message, the list rebuilt.
    messages.clear();
    // A number well beyond the last insert stands for a company that has gone; the callback
    // installed in SetUp counts the rebuild it must trigger.
    EXPECT_EQ(afficher(autre + 100).issue, AffichageSociete::Absente);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(reconstructions, 1);

    // After a deletion (-1): only the contact is forgotten.
    state().setField(F::NumContact, QStringLiteral("7"));
    EXPECT_EQ(afficher(-1).issue, AffichageSociete::Aucune);
    EXPECT_EQ(state().fieldText(F::NumContact), QStringLiteral("0"));
    // The number of the last company displayed survives both the missing one and the -1.
    EXPECT_EQ(state().fieldText(F::Num), QString::number(autre));
}

TEST_P(AffichageSocietes, SocieteDeCandidat)
{
    const qint32 n = societe(QStringLiteral("Jean Petit"), {QStringLiteral("CANDIDATS")});
    // The CV row is linked to the company by NumSoc, and its number is what the display must hand
    // back in numCV.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (NumSoc, Nom) values (?, 'Petit')"), {n}));
    const qint32 cv = db.scalar(QStringLiteral("select max(Num) from CV")).toInt();
    AffichageSociete a = afficher(n);
    EXPECT_EQ(a.issue, AffichageSociete::Candidat);
    EXPECT_EQ(a.numCV, cv);
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;0;1;0;1;1");  // without right 13
    // Without the right no CV number is given out, which -1 expresses.
    EXPECT_EQ(afficher(n).numCV, -1);
    // The candidate screen in front: shown as a company.
    state().setField(fields::Principale::EcranEnCours, QStringLiteral("5"));
    EXPECT_EQ(afficher(n).issue, AffichageSociete::Affichee);
}

TEST_P(AffichageSocietes, SansPaysLaCarteDuMondeNeGardePasLaCroixDeLEurope)
{
    // The three values are category, owner and postal code; the country is left out and so stored
    // as NULL, which selects the world map.
    const qint32 n = societe(QStringLiteral("Sans pays"), {QVariant(), QVariant(), QStringLiteral("35000")});
    const AffichageSociete a = afficher(n);
    ASSERT_EQ(a.issue, AffichageSociete::Affichee);
    EXPECT_EQ(a.carte, FondCarte::Monde);
    // The comparison value is the cross for the same postal code and town as placed on the Europe
    // grid, so an unconverted position would fail here.
    EXPECT_NE(a.croix, PlacerCroixCarte({QStringLiteral("35000"), {}, {}, {}, QStringLiteral("Paris")}));
}

TEST_P(AffichageSocietes, SansCodePostalLAnneauResteEtLArbreSuit)
{
    // The cross can only come from the phone here: 00331 leads to Paris. The category is NULL, and
    // the tree then uses the node " N.C.", whose leading blank is part of the name.
    const qint32 n = societe(QStringLiteral("Sans code"), {QVariant(), QVariant(), QVariant(), QStringLiteral("France"),
                                                           QStringLiteral("00331 44 55 66 77")});
    const AffichageSociete a = afficher(n);
    ASSERT_TRUE(a.croix.has_value());
    EXPECT_TRUE(a.anneauArrete);
    EXPECT_EQ(a.noeudCategorie, QStringLiteral(" N.C."));
}

TEST_P(AffichageSocietes, CategorieEcriteAvecSonProprietaire)
{
    const qint32 n = societe(QStringLiteral("Cat"), {QStringLiteral("PROSPECTS"), QStringLiteral("Paul")});
    // The apostrophes and the accented capital check that both engines store the values unchanged.
    // An ordinary category leaves the owner alone, so Paul stays and the name passed is not used.
    ASSERT_TRUE(ecrireCategorieSociete(db, n, QStringLiteral("L'ÉLITE"), QStringLiteral("O'Brien")));
    EXPECT_EQ(db.scalar(QStringLiteral("select Categorie from Societes where Num = ?"), {n}).toString(),
              QStringLiteral("L'ÉLITE"));
    EXPECT_EQ(db.scalar(QStringLiteral("select Proprietaire from Societes where Num = ?"), {n}).toString(),
              QStringLiteral("Paul"));
    // CONTACTS PRIVES is the exception: the owner is rewritten together with the category, so the
    // name passed replaces Paul.
    ASSERT_TRUE(ecrireCategorieSociete(db, n, QStringLiteral("CONTACTS PRIVES"), QStringLiteral("O'Brien")));
    EXPECT_EQ(db.scalar(QStringLiteral("select Proprietaire from Societes where Num = ?"), {n}).toString(),
              QStringLiteral("O'Brien"));
}

// Instantiates the TEST_P cases above for the two engines; without an instantiation they would
// have no parameter to run with.
ORV_BOTH_ENGINES(AffichageSocietes);

}
