#include "CvTestSupport.h"
#include "cvanalysis/IdentiteCV.h"
#include "cvanalysis/LignesCV.h"
#include "shared/Phone.h"

#include <QStringList>
#include <initializer_list>

using namespace orv;

#include <vector>

namespace {

// A CV text of these lines, each ended by CR LF as the document readers give them.
template <typename Lignes>
QString cvDe(const Lignes& lignes)
{
    QString t;
    for (const char* l : lignes)
        t += u8(l) + QStringLiteral("\r\n");
    return t;
}
QString cv(std::initializer_list<const char*> lignes) { return cvDe(lignes); }

struct Fiche {
    QStringList champs;
    QString operator[](ChampCV c) const { return champs.value(static_cast<int>(c)); }
};

// `fichierAffiche`: the file name the import assistant shows, given while it is on screen.
Fiche analyser(const QString& texte, const std::optional<QString>& fichierAffiche = std::nullopt)
{
    const QString r = ExtraireIdentiteCV(texte, {}, fichierAffiche);
    Fiche f{r.split(QLatin1Char('|'))};
    EXPECT_EQ(f.champs.size(), NombreChampsCV) << r.toStdString();
    return f;
}

using C = ChampCV;
using IdentiteTest = test::CvTest;

// Each field of the record of `texte` against the text expected of it.
static void attendreChamps(const QString& texte, std::initializer_list<std::pair<C, const char*>> champs)
{
    const Fiche f = analyser(texte);
    for (const auto& [champ, attendu] : champs)
        EXPECT_EQ(f[champ], u8(attendu)) << int(champ) << "\n" << texte.toStdString();
}

// ---- The record and its first stages ------------------------------------------------------

TEST_F(IdentiteTest, EmptyTextGivesDefaults)
{
    for (const QString& texte : {QString(), QStringLiteral("   "), QStringLiteral("\r\n\r\n")}) {
        const Fiche f = analyser(texte);
        EXPECT_EQ(f[C::Nom], u8("???"));
        EXPECT_EQ(f[C::Prenom], u8("???"));
        EXPECT_TRUE(f[C::Sexe] == u8("F") || f[C::Sexe] == u8("M"));
        EXPECT_EQ(f[C::DateNaissance], u8("01/01/2006"));
        EXPECT_EQ(f[C::DateModification], u8("15/03/2025"));
        for (C c : {C::Adresse1, C::Adresse2, C::CP, C::Ville, C::CPays, C::Nationalite,
                    C::Telephone, C::Mobile, C::Email, C::Titre, C::Situation, C::NbEnfants,
                    C::LieuNaissance})
            EXPECT_EQ(f[c], QString()) << int(c);
    }
}

TEST_F(IdentiteTest, BarInTheHeadNameNeverShiftsTheFields)
{
    const Fiche f = analyser(cv({"Lucie|Garnier", "12 rue des Lilas", "75011 Paris",
                                 "lucie.garnier@orange.fr", "Assistante de direction"}));
    for (const QString& champ : f.champs)
        EXPECT_FALSE(champ.contains(QLatin1Char('|')));
    EXPECT_EQ(f[C::CP], u8("75011"));
    EXPECT_EQ(f[C::Email], u8("lucie.garnier@orange.fr"));
    EXPECT_EQ(f[C::Titre], QString());
}

TEST_F(IdentiteTest, InvalidEmailStillGivesTheNameHint)
{
    const QString texte = cv({"XAVIA MOREL", "Contact : xavia.morel@free", "Technicien réseaux"});
    const Fiche f = analyser(texte);
    EXPECT_EQ(f[C::Email], QString());
    EXPECT_EQ(f[C::Nom], u8("MOREL"));
    EXPECT_EQ(f[C::Prenom], u8("Xavia"));

    // Without the hint the first line is read surname first.
    const Fiche sans = analyser(cv({"XAVIA MOREL", "Technicien réseaux"}));
    EXPECT_EQ(sans[C::Nom], u8("XAVIA"));
}

TEST_F(IdentiteTest, FileNameOfTheImportWindowIsTheHint)
{
    const Fiche f = analyser(cv({"XAVIA MOREL", "Technicien réseaux"}), u8("Morel Xavia CV.doc"));
    EXPECT_EQ(f[C::Nom], u8("MOREL"));
    EXPECT_EQ(f[C::Prenom], u8("Xavia"));
    // The hint is its caller's: the window's published fields are not read.
    assistantVisible(u8("Morel Xavia CV.doc"));
    EXPECT_EQ(analyser(cv({"XAVIA MOREL", "Technicien réseaux"}))[C::Nom], u8("XAVIA"));

    // A hint from an e-mail that holds "ISTE" is kept: the file name does not replace it.
    const Fiche g = analyser(cv({"XAVIA MOREL", "xavia.morel.artiste@free.fr", "Technicien réseaux"}),
                             u8("Dossier 2024.pdf"));
    EXPECT_EQ(g[C::Nom], u8("MOREL"));
}

TEST_F(IdentiteTest, NameLabelLineIsJoinedAndMovedFirst)
{
    const Fiche f = analyser(cv({"Dossier de candidature", "Name", "GARNIER", "First name : Lucie",
                                 "Assistante commerciale"}));
    EXPECT_EQ(f[C::Nom], u8("GARNIER"));
}

TEST_F(IdentiteTest, TextIsCutAfterASurnameLabelFollowedByAFirstNameLabel)
{
    // ", nom" at 15 and "prénom" at 30: the text starts 6 characters after the surname
    // label, so what stands before it (here a phone number) is not read.
    const Fiche coupe = analyser(u8("01 23 45 67 89, nom Garnier\r\nPrénom Lucie\r\nAssistante\r\n"));
    EXPECT_EQ(coupe[C::Telephone], QString());
    EXPECT_EQ(coupe[C::Prenom], u8("???"));
    // Without a first-name label nothing is cut.
    const Fiche entier = analyser(u8("01 23 45 67 89, nom Garnier\r\nLucie\r\nAssistante\r\n"));
    EXPECT_TRUE(entier[C::Telephone].startsWith(u8("01 23 45 67 89")));
}

// ---- Names from the head of the CV --------------------------------------------------------

TEST_F(IdentiteTest, NamesFromTheHeadLine)
{
    const struct {
        std::initializer_list<const char*> lignes;
        const char* nom;
        const char* prenom;
    } cas[] = {
        {{"Lucie Garnier", "Assistante de direction"}, "GARNIER", "Lucie"},
        {{"Marc Louis Mercier", "Directeur commercial"}, "MERCIER", "Marc-Louis"},
        {{"GARNIER LUCIE", "Assistante de direction"}, "GARNIER", "Lucie"},
        {{"LUCIE SOPHIE", "Assistante de direction"}, "LUCIE", "Sophie"},
        {{"Lucie GARNIER", "Assistante de direction"}, "GARNIER", "Lucie"},
        {{"Marc de Vries", "Consultant SAP"}, "DE VRIES", "Marc"},
        {{"Marc P. Mercier", "Consultant SAP"}, "MERCIER", "Marc P."},
        {{"Sophie", "Assistante de direction"}, "ANONYME", "Sophie"},
        {{"Monsieur Paul Morel", "Technicien"}, "MOREL", "Paul"},
        {{"• Lucie Garnier", "Assistante de direction"}, "GARNIER", "Lucie"},
        // A narrow header wraps a long name after its particles.
        {{"Anne-Sophie Van der", "Berg", "Juriste en droit social"}, "VAN DER BERG", "Anne-Sophie"},
        {{"Marc de", "Vries", "Consultant SAP"}, "DE VRIES", "Marc"},
    };
    for (const auto& c : cas) {
        QString texte;
        for (const char* l : c.lignes)
            texte += u8(l) + QStringLiteral("\r\n");
        const Fiche f = analyser(texte);
        EXPECT_EQ(f[C::Nom], u8(c.nom)) << *c.lignes.begin();
        EXPECT_EQ(f[C::Prenom], u8(c.prenom)) << *c.lignes.begin();
    }
}

// A sidebar printed after the body holds the name: the e-mail's two name words, written as
// a line or two lines in a row, win over a name read from the head's other lines; a name that
// agrees with the e-mail, or an address without two name words, leaves the head's reading.
TEST_F(IdentiteTest, NameLinesAwayFromTheHeadThatTheEmailNames)
{
    const Fiche loin = analyser(cv({"Expérience professionnelle", "2016 – 2024 Technicien, Groupe", "Hervé, Mulhouse",
                                    "Suivi des dossiers", "Florian", "MASSON", "Technicien de maintenance",
                                    "2 rue de la Gare", "68100 Mulhouse", "florian.masson@exemple.fr"}));
    EXPECT_EQ(loin[C::Nom], u8("MASSON"));
    EXPECT_EQ(loin[C::Prenom], u8("Florian"));
    const Fiche ligne = analyser(cv({"Expérience", "Hervé, Mulhouse", "Suivi", "Élodie Marchetti", "elodie.marchetti@exemple.fr"}));
    EXPECT_EQ(ligne[C::Nom], u8("MARCHETTI"));
    EXPECT_EQ(ligne[C::Prenom], u8("Élodie"));
    const Fiche accord = analyser(cv({"Lucie GARNIER", "Assistante", "Garnier Lucie", "lucie.garnier@exemple.fr"}));
    EXPECT_EQ(accord[C::Nom], u8("GARNIER"));
    EXPECT_EQ(accord[C::Prenom], u8("Lucie"));
    const Fiche initiales = analyser(cv({"Jean-Marc DUPUIS", "Comptable", "jm.dupuis@exemple.fr"}));
    EXPECT_EQ(initiales[C::Nom], u8("DUPUIS"));
}

TEST_F(IdentiteTest, MadameKeepsTheProperUpperRuleToTheFirstLine)
{
    const Fiche deuxieme = analyser(cv({"Dossier", "Lucie GARNIER", "Madame", "Assistante"}));
    EXPECT_NE(deuxieme[C::Nom], u8("GARNIER"));
    const Fiche premiere = analyser(cv({"Lucie GARNIER", "Madame", "Assistante"}));
    EXPECT_EQ(premiere[C::Nom], u8("GARNIER"));
}

TEST_F(IdentiteTest, JobTitleHeadLineIsPassedOver)
{
    const Fiche f = analyser(cv({"Commercial Sédentaire", "Lucie Garnier", "Lyon"}));
    EXPECT_EQ(f[C::Nom], u8("GARNIER"));
    EXPECT_EQ(f[C::Prenom], u8("Lucie"));
}

// ---- Normalised text, status, children ----------------------------------------------------

TEST_F(IdentiteTest, MaritalStatusAndChildren)
{
    const struct {
        const char* texte;
        const char* situation;
        const char* enfants;
    } cas[] = {
        {"Lucie Garnier\r\nCélibataire, 2 enfants\r\n", "C", "2"},
        {"Lucie Garnier\r\nCélibataire puis mariée\r\n", "M", ""},
        {"Lucie Garnier\r\nMarié, pacsé\r\n", "P", ""},
        {"Lucie Garnier\r\n1 enfant, 3 enfants\r\n", "", "1"},
        {"Lucie Garnier\r\nMarried, 2 children\r\n", "M", "2"},
        {"Lucie Garnier\r\nVeuve, un enfant\r\n", "V", "1"},
        {"Paul Morel\r\nDivorcé, 1 enfant\r\n", "D", "1"},
        {"Lucie Garnier\r\nDivorcée, 2 enfants à charge\r\n", "D", "2"},
        // English numbers in words; a word before " CHILDREN" gives no letter as a count.
        {"Paul Morel\r\nMarried, two children\r\n", "M", "2"},
        {"Paul Morel\r\nMarried, grown children\r\n", "M", ""},
        {"Paul Morel\r\nMarried, 1 child\r\n", "M", "1"},
        {"Paul Morel\r\nMarried, one child\r\n", "M", "1"},
    };
    for (const auto& c : cas) {
        const Fiche f = analyser(u8(c.texte));
        EXPECT_EQ(f[C::Situation], u8(c.situation)) << c.texte;
        EXPECT_EQ(f[C::NbEnfants], u8(c.enfants)) << c.texte;
    }
    // " CHILDREN" is looked at in the first 150 characters only.
    const Fiche loin = analyser(u8("Lucie Garnier\r\n") + QString(160, QLatin1Char('x'))
                                + u8(" 2 children\r\n"));
    EXPECT_EQ(loin[C::NbEnfants], QString());
}

TEST_F(IdentiteTest, SpanishAddressSetsTheCountry)
{
    EXPECT_EQ(analyser(cv({"Lucia Garcia", "Calle Mayor 5", "28013 Madrid"}))[C::CPays], u8("ESPAGNE"));
    EXPECT_NE(analyser(cv({"Lucia Garcia", "Plaza Mayor 5", "28013 Madrid"}))[C::CPays], u8("ESPAGNE"));
}

// ---- Labelled names -----------------------------------------------------------------------

TEST_F(IdentiteTest, LabelledNames)
{
    const struct {
        std::initializer_list<const char*> lignes;
        const char* nom;
        const char* prenom;
    } cas[] = {
        {{"NOM", "GARNIER", "PRENOM", "LUCIE", "Assistante"}, "GARNIER", "Lucie"},
        {{"Nom : GARNIER", "Prénom : Lucie", "Assistante"}, "GARNIER", "Lucie"},
        {{"NOM PRENOM", "GARNIER LUCIE", "Assistante"}, "GARNIER", "Lucie"},
        {{"PRENOM", "LUCIE", "NOM", "GARNIER", "Assistante"}, "GARNIER", "Lucie"},
        {{"PRENOM", "GARNIER LUCIE", "Assistante"}, "GARNIER", "Lucie"},
        // The first name keeps the letters the CV gives it, though read from the plain form.
        {{"Nom : GARNIER", "Prénom : Élodie", "Infirmière"}, "GARNIER", "Élodie"},
        {{"NOM", "DURAND", "PRENOM", "JÉRÔME-ANDRÉ", "Technicien"}, "DURAND", "Jérôme André"},
        // A table's labels in one column and their values in the next, read one after the other.
        {{"Curriculum vitae", "Prénom(s)/ Nom(s)", "Adresse(s)", "LEFÈVRE, Jean-Marc", "21 rue Saint-Ferréol"},
         "LEFÈVRE", "Jean-Marc"},
        {{"Europass", "Name / Surname", "Address", "LAURENT, Sophie", "40 boulevard Carnot"}, "LAURENT", "Sophie"},
    };
    for (const auto& c : cas) {
        QString texte;
        for (const char* l : c.lignes)
            texte += u8(l) + QStringLiteral("\r\n");
        const Fiche f = analyser(texte);
        EXPECT_EQ(f[C::Nom], u8(c.nom)) << *c.lignes.begin();
        EXPECT_EQ(f[C::Prenom], u8(c.prenom)) << *c.lignes.begin();
    }
}

TEST_F(IdentiteTest, PlainNameLines)
{
    // No label in the head; the name line is not the first line.
    const Fiche f = analyser(cv({"Curriculum Vitae", "2024", "LUCIE GARNIER", "Assistante"}));
    EXPECT_EQ(f[C::Nom], u8("GARNIER"));
    EXPECT_EQ(f[C::Prenom], u8("Lucie"));
    const Fiche g = analyser(cv({"Curriculum Vitae", "2024", "MARC LOUIS MERCIER", "Commercial"}));
    EXPECT_EQ(g[C::Nom], u8("MERCIER"));
    EXPECT_EQ(g[C::Prenom], u8("Marc-Louis"));
}

// ---- Postal address -----------------------------------------------------------------------

TEST_F(IdentiteTest, FrenchStreetAndPostcode)
{
    const Fiche f = analyser(cv({"Lucie Garnier", "12 rue des Lilas", "75011 Paris",
                                 "lucie.garnier@orange.com"}));
    EXPECT_EQ(f[C::Adresse1], u8("12 rue des Lilas"));
    EXPECT_EQ(f[C::CP], u8("75011"));
    EXPECT_EQ(f[C::Ville], u8("PARIS"));
    EXPECT_EQ(f[C::CPays], u8("FR"));

    const Fiche g = analyser(cv({"Lucie Garnier", "12 rue des Lilas", "Paris 75011"}));
    EXPECT_EQ(g[C::CP], u8("75011"));
    EXPECT_EQ(g[C::Ville], u8("PARIS"));

    // An e-mail ending with a country gives that country as written.
    const Fiche h = analyser(cv({"Lucie Garnier", "12 rue des Lilas", "75011 Paris",
                                 "lucie.garnier@orange.fr"}));
    EXPECT_EQ(h[C::CPays], u8("fr"));

    // The postcode and town closing the street line leave the street alone in its field.
    for (const char* rue : {"12 rue des Lilas, 75011 Paris", "12 rue des Lilas – 75011 Paris"}) {
        const Fiche k = analyser(cv({"Lucie Garnier", rue, "Assistante"}));
        EXPECT_EQ(k[C::Adresse1], u8("12 rue des Lilas")) << rue;
        EXPECT_EQ(k[C::CP], u8("75011")) << rue;
        EXPECT_EQ(k[C::Ville], u8("PARIS")) << rue;
    }
}

// The street lines as the CV writes them: accents, hyphens, apostrophes and commas kept, a
// street wrapped by a narrow column joined by a blank, capitals as the person typed them.
TEST_F(IdentiteTest, StreetsAreStoredAsTheCvWritesThem)
{
    const struct {
        std::vector<const char*> lignes;
        const char* rue;
        const char* complement;
    } cas[] = {
        {{"Lucie Garnier", "7 allée des Pins", "35000 Rennes"}, "7 allée des Pins", ""},
        {{"Lucie Garnier", "12, rue de l'Église", "69002 Lyon"}, "12, rue de l'Église", ""},
        {{"Lucie Garnier", "3 place de l’Hôtel-de-Ville", "33000 Bordeaux"}, "3 place de l’Hôtel-de-Ville", ""},
        {{"Lucie Garnier", "5 RUE LE NÔTRE", "75001 Paris"}, "5 RUE LE NÔTRE", ""},
        {{"Lucie Garnier", "15 chemin des Vignes", "Résidence Les Pins, bâtiment C", "13100 Aix-en-Provence"},
         "15 chemin des Vignes", "Résidence Les Pins, bâtiment C"},
        {{"Inès Nicolas", "84 quai des", "Chartrons, 33000", "Bordeaux", "06 11 42 53 64"}, "84 quai des Chartrons", ""},
    };
    for (const auto& c : cas) {
        const Fiche f = analyser(cvDe(c.lignes));
        EXPECT_EQ(f[C::Adresse1], QString::fromUtf8(c.rue)) << c.rue;
        EXPECT_EQ(f[C::Adresse2], QString::fromUtf8(c.complement)) << c.rue;
    }
}

TEST_F(IdentiteTest, TownOnTheSecondLineAfterTheStreet)
{
    const Fiche f = analyser(cv({"Lucie Garnier", "Assistante", "8 place Bellecour", "69", "Lyon"}));
    EXPECT_EQ(f[C::Adresse1], u8("8 place Bellecour"));
    EXPECT_EQ(f[C::Ville], u8("LYON"));
}

// What follows a postal line on its line or below it is no town: a line mark read as a
// state before a postcode, a birth date set beside the town by a layout in columns.
TEST_F(IdentiteTest, TownIsTheTownOfThePostalLine)
{
    const Fiche rue = analyser(cv({"Inès Nicolas", "27 rue", "Sainte-Catherine", "33000 Bordeaux", "06 11 42 53 64"}));
    EXPECT_EQ(rue[C::CP], u8("33000"));
    EXPECT_EQ(rue[C::Ville], u8("BORDEAUX"));
    const Fiche colonnes = analyser(cv({"Camille RENAUD", "2 allée des Tilleuls", "21000 Dijon Née le 8 avril 1991"}));
    EXPECT_EQ(colonnes[C::Ville], u8("DIJON"));
    EXPECT_EQ(colonnes[C::DateNaissance], u8("8/4/1991"));
    // A family status set beside the town ends it; "Marie" may end a town's name.
    const Fiche statut = analyser(cv({"Laure BOYER", "9 rue Foch", "34000 Montpellier Pacsée, 1 enfant"}));
    EXPECT_EQ(statut[C::Ville], u8("MONTPELLIER"));
    EXPECT_EQ(statut[C::Situation], u8("P"));
    const Fiche sainte = analyser(cv({"Laure BOYER", "9 rue Foch", "97230 Sainte-Marie"}));
    EXPECT_EQ(sainte[C::Ville], u8("SAINTE MARIE"));
}

// Postal lines as French CVs write them: the postcode and the town whatever the capitals, a
// country's "F-", the post's "CEDEX" and its office, or the next item's label after the town.
TEST_F(IdentiteTest, PostalLinesAsFrenchCvsWriteThem)
{
    const struct {
        std::initializer_list<const char*> lignes;
        const char* cp;
        const char* ville;
    } cas[] = {
        {{"Laure BOYER", "9 rue Foch", "49000 Angers", "06 12 34 56 78"}, "49000", "ANGERS"},
        {{"Laure BOYER", "9 rue Foch", "49000 ANGERS", "06 12 34 56 78"}, "49000", "ANGERS"},
        {{"Laure BOYER", "9 rue Foch", "F-49000 Angers", "06 12 34 56 78"}, "49000", "ANGERS"},
        {{"Laure BOYER", "9 rue Foch", "74000 Annecy Cedex", "06 12 34 56 78"}, "74000", "ANNECY"},
        {{"Laure BOYER", "9 rue Foch", "69003 LYON CEDEX 03", "06 12 34 56 78"}, "69003", "LYON"},
        {{"Laure BOYER", "9 rue Foch", "13008 Marseille CE DEX", "06 12 34 56 78"}, "13008", "MARSEILLE"},
        {{"Laure BOYER", "9 rue Foch", "92100 Boulogne-Billancourt Cedex", "06 12 34 56 78"}, "92100",
         "BOULOGNE BILLANCOURT"},
        {{"Laure BOYER", "9 rue Foch", "35000 Rennes E-mail : laure.boyer@exemple.fr"}, "35000", "RENNES"},
        {{"Laure BOYER", "9 rue Foch", "33800 Bordeaux Email : laure.boyer@exemple.fr"}, "33800", "BORDEAUX"},
        {{"Laure BOYER", "9 rue Foch", "97400 Saint-Denis", "0692 12 34 56"}, "97400", "SAINT DENIS"},
        // An icon before the address: a pictograph, a symbol font's private character.
        {{"Laure BOYER", "\U0001F4CD 9 rue Foch", "\U0001F3E0 44000 Nantes", "06 12 34 56 78"}, "44000", "NANTES"},
        {{"Laure BOYER", "\uF3C5 9 rue Foch", "\uF3C5 44000 Nantes", "\uF095 06 12 34 56 78"}, "44000", "NANTES"},
        {{"Laure BOYER", "\u2302 9 rue Foch, 44000 Nantes", "\u260E 06 12 34 56 78"}, "44000", "NANTES"},
        {{"Laure BOYER", "\U0001F3E0 9 rue Foch 44000 Nantes", "\U0001F4DE 06 12 34 56 78"}, "44000", "NANTES"},
        {{"Laure BOYER", "\u25CF 9 rue Foch", "\u25CF 44000 Nantes", "\u25CF 06 12 34 56 78"}, "44000", "NANTES"},
        {{"Laure BOYER", "H 9 rue Foch", "44000 Nantes", "T 06 12 34 56 78"}, "44000", "NANTES"},
        {{"Jennifer BEN SALAH", "Chargée de mission RSE", "Expérience professionnelle", "2017 – 2025 Comptable",
          "9 boulevard de la Liberté – F-78000 Versailles", "bensalah.jennifer@wanadoo.fr"}, "78000", "VERSAILLES"},
    };
    for (const auto& c : cas) {
        const Fiche f = analyser(cv(c.lignes));
        EXPECT_EQ(f[C::CP].toStdString(), c.cp) << cv(c.lignes).toStdString();
        EXPECT_EQ(f[C::Ville].toStdString(), c.ville) << cv(c.lignes).toStdString();
    }
}

TEST_F(IdentiteTest, StreetWithoutPostalLineIsNotKept)
{
    const Fiche f = analyser(cv({"Lucie Garnier", "Assistante", "12 rue des Lilas", "06 12 34 56 78"}));
    EXPECT_EQ(f[C::Adresse1], QString());
    EXPECT_EQ(f[C::Adresse2], QString());
}

TEST_F(IdentiteTest, BritishPostcodeOverTwoLines)
{
    const Fiche f = analyser(cv({"John Smith", "Curriculum", "10 High Street", "London", "SW1A",
                                 "1AA", "Sales manager"}));
    EXPECT_EQ(f[C::CP], u8("SW1A1AA"));
    EXPECT_EQ(f[C::Ville], u8("LONDON"));
    EXPECT_EQ(f[C::Adresse1], u8("10 High Street"));
    EXPECT_EQ(f[C::CPays], u8("ENGLAND"));
}

TEST_F(IdentiteTest, FourDigitPostcodeIsTheLeadingNumber)
{
    const Fiche f = analyser(cv({"Lucie Garnier", "12 rue du Rhône", "1200 Genève",
                                 "Tél : 022 123 45 67"}));
    EXPECT_EQ(f[C::CP], u8("1200"));
    EXPECT_EQ(f[C::Ville], u8("GENEVE"));
    EXPECT_EQ(f[C::Adresse1], u8("12 rue du Rhône"));
}

TEST_F(IdentiteTest, ZipCodeAfterAnAddressLabel)
{
    const Fiche f = analyser(cv({"John Smith", "Address: 350 Fifth Avenue, New York, ZIP code 10001",
                                 "Sales manager"}));
    EXPECT_EQ(f[C::CP], u8("10001"));
}

TEST_F(IdentiteTest, PostcodeWrittenTwoPlusThreeIsJoinedInTheHead)
{
    // Only a text of more than 150 characters is re-laid.
    const Fiche f = analyser(cv({"Lucie Garnier", "12 rue de Rivoli", "75 001 Paris", "06 12 34 56 78",
                                 "Assistante de direction trilingue", "Expérience", "Groupe Vernet",
                                 "Gestion des agendas et des déplacements de la direction générale"}));
    EXPECT_EQ(f[C::CP], u8("75001"));
    EXPECT_EQ(f[C::Ville], u8("PARIS"));
    EXPECT_EQ(f[C::CPays], u8("FR"));
}

// In the head of a long text, a postcode written 2 + 3 is joined (above), but the groups
// of a phone number stay as they are.
TEST_F(IdentiteTest, HeadReLayoutKeepsThePhoneGroups)
{
    const Fiche f = analyser(cv({"Lucie Garnier", "12 rue du Rhône", "1204 Genève", "+41 22 345 67 80",
                                 "Assistante de direction trilingue", "Expérience", "Groupe Vernet",
                                 "Gestion des agendas et des déplacements de la direction générale"}));
    EXPECT_EQ(f[C::Telephone], u8("+41(0)22 345 67 80"));
}

TEST_F(IdentiteTest, HeadReLayoutNeverGluesTwoWords)
{
    // The normalised text is "LUCIE GARNIER RC <filler> RC 06 12 34 56 78 ...": the filler
    // puts the blank after "06" at the 150th character, where the head re-layout cuts.
    const QString remplissage = QString(QStringLiteral("abcdefghi ")).repeated(12) + QStringLiteral("abcdef");
    ASSERT_EQ(remplissage.size(), 126);
    const Fiche f = analyser(u8("Lucie Garnier\r\n") + remplissage + u8("\r\n06 12 34 56 78\r\nAssistante\r\n"));
    EXPECT_EQ(f[C::Telephone], u8("06 12 34 56 78"));
    EXPECT_EQ(f[C::Mobile], u8("06 12 34 56 78"));
}

// ---- Phones -------------------------------------------------------------------------------

TEST_F(IdentiteTest, PhoneLines)
{
    const struct {
        std::initializer_list<const char*> lignes;
        const char* telephone;
        const char* mobile;
    } cas[] = {
        {{"Lucie Garnier", "Tél : 01 23 45 67 89", "Assistante"}, "01 23 45 67 89", ""},
        {{"Lucie Garnier", "06 12 34 56 78", "Assistante"}, "06 12 34 56 78", "06 12 34 56 78"},
        // Mobiles in every writing: 06 and 07, without blanks, after a label, international.
        {{"Lucie Garnier", "0612345678", "Assistante"}, "0612345678", "0612345678"},
        {{"Lucie Garnier", "07 12 34 56 78", "Assistante"}, "07 12 34 56 78", "07 12 34 56 78"},
        // A label or an icon's letter before the number is no part of it.
        {{"Lucie Garnier", "PORTABLE 06 12 34 56 78", "Assistante"}, "06 12 34 56 78", "06 12 34 56 78"},
        {{"Lucie Garnier", "M 06 12 34 56 78", "T 04 78 12 34 56", "E lucie@exemple.fr"},
         "04 78 12 34 56", "06 12 34 56 78"},
        {{"Lucie Garnier", "Téléphone 04 91 22 33 44 Portable", "06 77 88 99 00"}, "04 91 22 33 44",
         "06 77 88 99 00"},
        // Several numbers on one line stay apart, international or national.
        {{"Lucie Garnier", "+33 6 11 22 33 44  +41 22 345 67 89  +44 20 7946 0958"}, "+41 22 345 67 89",
         "+33 6 11 22 33 44"},
        {{"Lucie Garnier", "06 33 22 11 00 05 63 12 34 56"}, "05 63 12 34 56", "06 33 22 11 00"},
        {{"Lucie Garnier", "+33 7 69 29 53 97 04 86 08 33 52"}, "04 86 08 33 52", "+33 7 69 29 53 97"},
        // A number a line's end cut goes on at the next line.
        {{"Lucie Garnier", "12 rue des Lilas – 75011 Paris – +41 22 345 67", "80 · lucie@exemple.fr"},
         "+41 22 345 67 80", ""},
        // A narrow column's line end inside the number: its groups on the next line are its
        // end, no number of their own.
        {{"Romain GARNIER", "31400 Toulouse", "Portable : +33 (0)6 73", "50 59 70", "Tél. fixe : 05 13 62 34 81"},
         "05 13 62 34 81", "+33 6 73 50 59 70"},
        {{"Romain GARNIER", "35000 Rennes", "Portable : 0033 7 13", "99 19 70", "☎ 0033 2 67 33 56 91"},
         "0033 2 67 33 56 91", "0033 7 13 99 19 70"},
        {{"Romain GARNIER", "35000 Rennes", "M 0033 6 79 54 04 36 • T +33(0)270281967", "romain@exemple.fr"},
         "+33 270281967", "0033 6 79 54 04 36"},
        // A number in one piece whose last digits read as a year is a number.
        {{"Lucie Garnier", "Tél. 0240121975", "Mob. 0612341988"}, "0240121975", "0612341988"},
        // A date ending its line is no number the next line goes on.
        {{"Noémie GOMEZ", "29000 Quimper", "Date de naissance : 01/05/1979", "☎ 06 77 05 51 81", "☎ 02 18 41 10 76"},
         "02 18 41 10 76", "06 77 05 51 81"},
        // Dates in digits are no phone number.
        {{"Lucie Garnier", "03/2016 – 09/2019 Assistante", "06 12 34 56 78"}, "06 12 34 56 78",
         "06 12 34 56 78"},
        {{"Lucie Garnier", "2009 2012 2016 Assistante", "06 12 34 56 78"}, "06 12 34 56 78", "06 12 34 56 78"},
        {{"Lucie Garnier", "+33 7 12 34 56 78", "Assistante"}, "+33 7 12 34 56 78", "+33 7 12 34 56 78"},
        {{"Lucie Garnier", "Tél : 01 23 45 67 89", "Mobile : 06 12 34 56 78", "Fax : 01 23 45 67 80"},
         "01 23 45 67 89", "06 12 34 56 78"},
        // A landline after the mobile is the telephone; a 07 line is never the landline.
        {{"Lucie Garnier", "Mobile : 06 12 34 56 78", "Tél : 01 23 45 67 89", "Assistante"},
         "01 23 45 67 89", "06 12 34 56 78"},
        {{"Lucie Garnier", "07 12 34 56 78", "02 40 12 34 56", "Assistante"}, "02 40 12 34 56",
         "07 12 34 56 78"},
        {{"Lucie Garnier", "07 12 34 56 78", "06 12 34 56 78", "Assistante"}, "07 12 34 56 78",
         "07 12 34 56 78"},
        {{"Lucie Garnier", "1998 2003", "Assistante"}, "", ""},
        // A Breton surname holding "GALL" leaves the numbers French.
        {{"Yann Le Gall", "Mécanicien poids lourds", "Expérience professionnelle", "Coordonnées", "7 rue de Siam",
          "29200 Brest", "06 72 83 94 05", "02 98 44 55 66", "yann.legall@exemple.fr"},
         "02 98 44 55 66", "06 72 83 94 05"},
    };
    for (const auto& c : cas) {
        QString texte;
        for (const char* l : c.lignes)
            texte += u8(l) + QStringLiteral("\r\n");
        const Fiche f = analyser(texte);
        EXPECT_EQ(f[C::Telephone], u8(c.telephone)) << texte.toStdString();
        EXPECT_EQ(f[C::Mobile], u8(c.mobile)) << texte.toStdString();
    }
}

// Every way French CVs write a phone number, behind every label they put before it: the
// mobile and the landline land in their columns, stored as numbers one can dial ("+33 (0)6 …"
// loses its bracketed trunk zero, "(+33)" its brackets) whose normal form is the number's.
TEST_F(IdentiteTest, PhonesAsFrenchCvsWriteThem)
{
    const struct {
        const char* mobile;
        const char* fixe;
        const char* mobileGarde;
        const char* fixeGarde;
    } ecritures[] = {
        {"06 12 34 56 78", "02 40 12 34 56", "06 12 34 56 78", "02 40 12 34 56"},
        {"06.12.34.56.78", "02.40.12.34.56", "06 12 34 56 78", "02 40 12 34 56"},
        {"06-12-34-56-78", "02-40-12-34-56", "06 12 34 56 78", "02 40 12 34 56"},
        {"0612345678", "0240123456", "0612345678", "0240123456"},
        {"+33 6 12 34 56 78", "+33 2 40 12 34 56", "+33 6 12 34 56 78", "+33 2 40 12 34 56"},
        {"+33 (0)6 12 34 56 78", "+33 (0)2 40 12 34 56", "+33 6 12 34 56 78", "+33 2 40 12 34 56"},
        {"+33(0)612345678", "+33(0)240123456", "+33 612345678", "+33 240123456"},
        {"+33 (0) 6 12 34 56 78", "+33 (0) 2 40 12 34 56", "+33 6 12 34 56 78", "+33 2 40 12 34 56"},
        {"0033 6 12 34 56 78", "0033 2 40 12 34 56", "0033 6 12 34 56 78", "0033 2 40 12 34 56"},
        {"(+33) 6 12 34 56 78", "(+33) 2 40 12 34 56", "+33 6 12 34 56 78", "+33 2 40 12 34 56"},
        {"+33 06 12 34 56 78", "+33 02 40 12 34 56", "+33 6 12 34 56 78", "+33 2 40 12 34 56"},
        {"0033 (0)6 12 34 56 78", "0033 (0)2 40 12 34 56", "0033 6 12 34 56 78", "0033 2 40 12 34 56"},
    };
    const struct {
        const char* mobile;
        const char* fixe;
    } etiquettes[] = {
        {"", ""}, {"Tél.", "Tél."}, {"Tel :", "Tel :"}, {"Portable", "Fixe :"}, {"Portable :", "Domicile :"},
        {"Mob.", "Tél."}, {"Mobile :", "Tél. fixe :"}, {"\u260E", "\u260E"}, {"\U0001F4DE", "\u260E"},
        {"Port.", "Tel."}, {"T\u00E9l\u00E9phone portable :", "T\u00E9l\u00E9phone :"},
    };
    for (const auto& e : ecritures) {
        for (const auto& t : etiquettes) {
            for (const bool mobileDAbord : {true, false}) {
                const QString ligneMobile = (*t.mobile ? u8(t.mobile) + u' ' : QString()) + u8(e.mobile);
                const QString ligneFixe = (*t.fixe ? u8(t.fixe) + u' ' : QString()) + u8(e.fixe);
                const QString texte = QStringLiteral("Lucie GARNIER\r\nAssistante de direction\r\n12 rue des Lilas\r\n"
                                                     "44000 Nantes\r\n%1\r\n%2\r\nlucie.garnier@exemple.fr\r\n")
                                          .arg(mobileDAbord ? ligneMobile : ligneFixe, mobileDAbord ? ligneFixe : ligneMobile);
                const Fiche f = analyser(texte);
                EXPECT_EQ(f[C::Mobile], u8(e.mobileGarde)) << texte.toStdString();
                EXPECT_EQ(f[C::Telephone], u8(e.fixeGarde)) << texte.toStdString();
                EXPECT_EQ(FormaterTelephone(f[C::Mobile], PhoneNormal), u"0033612345678") << texte.toStdString();
                EXPECT_EQ(FormaterTelephone(f[C::Telephone], PhoneNormal), u"0033240123456") << texte.toStdString();
            }
        }
    }
}

// The overseas departments' numbers: their mobiles open with 06 at home and with the
// department's code from abroad, and go to the mobile's column either way.
TEST_F(IdentiteTest, PhonesOfTheOverseasDepartments)
{
    const struct {
        const char* ville;
        const char* mobile;
        const char* fixe;
    } cas[] = {
        {"97400 Saint-Denis", "06 92 12 34 56", "02 62 41 22 33"},
        {"97400 Saint-Denis", "0693 12 34 56", "0262 41 22 33"},
        {"97400 Saint-Denis", "+262 692 12 34 56", "+262 262 41 22 33"},
        {"97110 Pointe-\u00E0-Pitre", "06 90 12 34 56", "05 90 41 22 33"},
        {"97110 Pointe-\u00E0-Pitre", "+590 690 12 34 56", "+590 590 41 22 33"},
        {"97200 Fort-de-France", "+596 696 12 34 56", "+596 596 41 22 33"},
        {"97300 Cayenne", "+594 694 12 34 56", "+594 594 41 22 33"},
        {"97600 Mamoudzou", "+262 639 12 34 56", "+262 269 41 22 33"},
        {"97600 Mamoudzou", "06 39 12 34 56", "02 69 41 22 33"},
    };
    for (const auto& c : cas) {
        for (const bool mobileDAbord : {true, false}) {
            const QString mobile = QStringLiteral("Portable : ") + u8(c.mobile);
            const QString fixe = QStringLiteral("T\u00E9l. : ") + u8(c.fixe);
            const QString texte = QStringLiteral("Lucie GARNIER\r\n12 rue des Lilas\r\n%1\r\n%2\r\n%3\r\n")
                                      .arg(u8(c.ville), mobileDAbord ? mobile : fixe, mobileDAbord ? fixe : mobile);
            const Fiche f = analyser(texte);
            EXPECT_EQ(f[C::Mobile], u8(c.mobile)) << texte.toStdString();
            EXPECT_EQ(f[C::Telephone], u8(c.fixe)) << texte.toStdString();
        }
    }
}

// Names as French CVs write them: particles and apostrophes kept whatever the e-mail runs
// together, the surname before or after the first name, English first names, and a surname
// that a narrow column's line end cut inside the word (the address tells it is one word) or
// at its own hyphen (a compound, kept).
// An e-mail address that a CV class's narrow column wrapped, and that the reading order gave
// with the class's label letter glued after its first piece ("floE" / "rian_gauthier@…").
TEST_F(IdentiteTest, AddressWrappedAfterItsLabelLetter)
{
    const struct {
        std::initializer_list<const char*> lignes;
        const char* email;
    } cas[] = {
        {{"Florian GAUTHIER", "M (+33) 7 84 38 76 33", "floE", "rian_gauthier@gmail.com Exp\u00E9rience professionnelle"},
         "florian_gauthier@gmail.com"},
        {{"Thomas DA SILVA", "M 07 28 23 26 73", "thoE", "mas.dasilva56@wanadoo.fr Exp\u00E9rience professionnelle"},
         "thomas.dasilva56@wanadoo.fr"},
        // A line that ends with a capital is no address's piece when no address goes on below.
        {{"Thomas DA SILVA", "Chef de projet IT", "thomas.dasilva@wanadoo.fr"}, "thomas.dasilva@wanadoo.fr"},
    };
    for (const auto& c : cas) {
        const Fiche f = analyser(cv(c.lignes));
        EXPECT_EQ(f[C::Email].toStdString(), c.email) << cv(c.lignes).toStdString();
    }
}

TEST_F(IdentiteTest, NamesAsFrenchCvsWriteThem)
{
    const struct {
        std::initializer_list<const char*> lignes;
        const char* nom;
        const char* prenom;
    } cas[] = {
        {{"Yasmine LE GOFF", "Gestionnaire de paie", "yasmine.legoff@yahoo.fr"}, "LE GOFF", "Yasmine"},
        {{"Nicolas Le Goff", "Comptable", "06 12 34 56 78", "nicolas.legoff@exemple.fr"}, "LE GOFF", "Nicolas"},
        {{"LE GOFF Yasmine Gestionnaire de paie F/H", "39 chemin des Vignes", "06100 NICE", "yasmine.legoff@yahoo.fr"},
         "LE GOFF", "Yasmine"},
        {{"LE GALL Steve \u00C9lectricien (CDI)", "92 boulevard de la Libert\u00E9", "legall.steve@wanadoo.fr"},
         "LE GALL", "Steve"},
        {{"Op\u00E9rateur de production", "VAN DAMME Steve", "57 all\u00E9e des Tilleuls", "steve.vandamme07@sfr.fr"},
         "VAN DAMME", "Steve"},
        {{"VAN DAMME Steve", "57 all\u00E9e des Tilleuls", "steve.vandamme07@sfr.fr"}, "VAN DAMME", "Steve"},
        {{"VAN DAMME Steve", "57 all\u00E9e des Tilleuls"}, "VAN DAMME", "Steve"},
        {{"Emily VAN DAMME Infirmi\u00E8re", "2 rue de la R\u00E9publique", "emily_vandamme@free.fr"}, "VAN DAMME", "Emily"},
        {{"Comptable (H/F)", "EL AMRANI In\u00E8s", "104 quai des Chartrons", "E-mail : i.elamrani@sfr.fr"},
         "EL AMRANI", "In\u00E8s"},
        {{"DE LA FONTAINE KELLY", "Attach\u00E9e de presse", "kelly.delafontaine@hotmail.fr"}, "DE LA FONTAINE", "Kelly"},
        {{"Kelly de La Fontaine", "Attach\u00E9e de presse", "kelly.delafontaine@hotmail.fr"}, "DE LA FONTAINE", "Kelly"},
        {{"VAN DAMME MEHDI", "Conducteur de travaux H/F", "31 r\u00E9sidence Les \u00C9rables", "m.vandamme@wanadoo.fr"},
         "VAN DAMME", "Mehdi"},
        {{"ANNE-SOPHIE BERTRAND", "Conseill\u00E8re en insertion professionnelle", "E anne-sophie.bertrand@free.fr"},
         "BERTRAND", "Anne-Sophie"},
        {{"DE LA FONTAINE FLORIAN", "Charg\u00E9 d'affaires", "Mail : delafontaine.florian@yahoo.fr"}, "DE LA FONTAINE",
         "Florian"},
        {{"DE LA FONTAINE KELLY", "Officier de police judiciaire", "41 rue du Moulin, 97200 FORT-DE-FRANCE CEDEX 01",
          "k.delafontaine@sfr.fr"}, "DE LA FONTAINE", "Kelly"},
        {{"Desired employment", "BRUNET-LECOMTE, Marie-Claire", "37 rue \u00C9mile Zola", "marie-claire.brunet-lecomte@exemple.fr"},
         "BRUNET-LECOMTE", "Marie-Claire"},
        {{"RENAUD NATHALIE", "Charg\u00E9e de mission RSE", "renaud.nathalie@hotmail.fr"}, "RENAUD", "Nathalie"},
        {{"NATHALIE BERTRAND", "Gestionnaire de paie F/H", "Mail : nathaliebertrand@laposte.net"}, "BERTRAND", "Nathalie"},
        {{"Laura N'Diaye", "Charg\u00E9e d'affaires", "laura_ndiaye@gmail.com"}, "N'DIAYE", "Laura"},
        {{"Laura d\u2019Almeida", "Assistante de direction H/F", "laura.dalmeida@orange.fr"}, "D'ALMEIDA", "Laura"},
        {{"Thomas MARTIN", "Comptable", "thomas.martin@exemple.fr"}, "MARTIN", "Thomas"},
        {{"MARTIN Thomas", "Comptable", "thomas.martin@exemple.fr"}, "MARTIN", "Thomas"},
        {{"YASMINE N'DIAYE", "Charg\u00E9e d'affaires", "E-mail : y.ndiaye@orange.fr"}, "N'DIAYE", "Yasmine"},
        {{"Margaux D\u2019ALMEIDA", "Comptable", "dalmeida.margaux@laposte.net"}, "D'ALMEIDA", "Margaux"},
        {{"VASSEUR Emily", "Comptable (H/F)", "67 rue \u00C9mile Zola", "emily.vasseur@gmail.com"}, "VASSEUR", "Emily"},
        {{"LECLERC QUENTIN", "Ing\u00E9nieur d'\u00E9tudes", "quentin.leclerc@laposte.net"}, "LECLERC", "Quentin"},
        {{"Alexandre BER-", "TRAND", "Conducteur de travaux", "alexandre.bertrand@free.fr"}, "BERTRAND", "Alexandre"},
        {{"Margaux COR-", "DIER", "Comptable", "06 12 34 56 78", "margaux.cordier@exemple.fr"}, "CORDIER", "Margaux"},
        {{"GAR-", "NIER ALEXANDRE", "Agent de s\u00E9curit\u00E9", "a.garnier@gmail.com"}, "GARNIER", "Alexandre"},
        {{"Alexandre BER-TRAND", "Conducteur de travaux", "alexandre.bertrand@free.fr"}, "BERTRAND", "Alexandre"},
        {{"ANNE-SOPHIE", "VASSEUR", "Juriste", "anne-sophie.vasseur@exemple.fr"}, "VASSEUR", "Anne-Sophie"},
        {{"MAR-CHAL", "Exp\u00E9rience professionnelle", "2017 \u2013 2025 Commercial s\u00E9dentaire", "CHAL Jordan",
          "marchal.jordan@orange.fr"}, "MARCHAL", "Jordan"},
        {{"Exp\u00E9rience professionnelle", "2017 \u2013 2025 Gestionnaire de paie", "Cl\u00E9mence BER-TRAND",
          "clemence.bertrand30@yahoo.fr"}, "BERTRAND", "Cl\u00E9mence"},
        {{"Florian DE LA FON-TAINE", "Charg\u00E9 d'affaires", "florian.delafontaine@yahoo.fr"}, "DE LA FONTAINE", "Florian"},
        {{"Kelly MARCHAND-VIDAL", "Charg\u00E9e d'affaires", "kelly.marchandvidal@free.fr"}, "MARCHAND-VIDAL", "Kelly"},
        {{"Kelly", "MARCHAND-", "VIDAL", "Charg\u00E9e d'affaires", "kelly.marchand-vidal20@free.fr"}, "MARCHAND-VIDAL", "Kelly"},
        {{"Yannick DUBOIS-", "LAMBERT", "Comptable", "06 12 34 56 78"}, "DUBOIS-LAMBERT", "Yannick"},
        {{"Jean-Marc", "VAS-", "SEUR", "Agent de s\u00E9curit\u00E9", "97300 Cayenne", "jean-marc.vasseur@orange.fr"},
         "VASSEUR", "Jean-Marc"},
        {{"JEAN-", "MARC VASSEUR", "Agent de s\u00E9curit\u00E9", "jeanmarc.vasseur@orange.fr"}, "VASSEUR", "Jean-Marc"},
    };
    for (const auto& c : cas) {
        const Fiche f = analyser(cv(c.lignes));
        EXPECT_EQ(f[C::Nom].toStdString(), c.nom) << cv(c.lignes).toStdString();
        EXPECT_EQ(f[C::Prenom].toStdString(), c.prenom) << cv(c.lignes).toStdString();
    }
}

TEST_F(IdentiteTest, FourCharacterPostcodeGivesTheDisplayForm)
{
    const Fiche f = analyser(cv({"Lucie Garnier", "12 rue du Rhône", "1200 Genève", "06 12 34 56 78"}));
    EXPECT_TRUE(f[C::Telephone].startsWith(QLatin1Char('+'))) << f[C::Telephone].toStdString();
    EXPECT_EQ(f[C::Mobile], QString());
}

// The national numbers of a CV belong to the country of its address, not to the card on
// screen: a Geneva landline keeps its Swiss prefix while a French card is in front.
TEST_F(IdentiteTest, NationalNumbersTakeTheCountryOfTheAddress)
{
    state().setField(QStringLiteral("Principale.FormCVPremPlan"), true);
    state().setField(QStringLiteral("FormCV.CPays"), QStringLiteral("FR"));
    const struct {
        std::initializer_list<const char*> lignes;
        const char* telephone;
        const char* mobile;
    } cas[] = {
        {{"Lucie Garnier", "12 rue du Rhône", "1200 Genève", "022 123 45 67", "lucie@gmail.com"},
         "+41(0)22 123 45 67", ""},
        {{"Lucie Garnier", "12 rue du Rhône", "1200 Genève", "0221234567"}, "+41(0)22 123 45 67", ""},
        // The e-mail tells the country when the number's shape does not.
        {{"Lucie Garnier", "12 rue du Rhône", "1200 Genève", "022 123 45 67", "lucie@bluewin.ch"},
         "+41(0)22 123 45 67", ""},
        {{"Nicolas Peeters", "58 rue Saint-Gilles", "4000 Liège", "04 223 45 67"}, "+32(0)42 23 45 67", ""},
        // A French mobile of a Swiss resident written internationally stays a mobile.
        {{"Lucie Garnier", "12 rue du Rhône", "1200 Genève", "+33 6 12 34 56 78", "022 123 45 67"},
         "+41(0)22 123 45 67", "+33(0)6 12 34 56 78"},
        // A French address reads a French number, whatever the card on screen.
        {{"Lucie Garnier", "12 rue des Lilas", "75011 Paris", "01 43 55 67 89", "07 12 34 56 78"},
         "01 43 55 67 89", "07 12 34 56 78"},
    };
    for (const auto& c : cas) {
        QString texte;
        for (const char* l : c.lignes)
            texte += u8(l) + QStringLiteral("\r\n");
        for (const char* pays : {"FR", "SUISSE", "ALLEMAGNE"}) {
            state().setField(QStringLiteral("FormCV.CPays"), QString::fromLatin1(pays));
            const Fiche f = analyser(texte);
            EXPECT_EQ(f[C::Telephone], u8(c.telephone)) << texte.toStdString() << " card " << pays;
            EXPECT_EQ(f[C::Mobile], u8(c.mobile)) << texte.toStdString() << " card " << pays;
        }
    }
}

// ---- Header layouts ------------------------------------------------------------------------

// Modern CVs put the whole contact block on one line between separators; older ones give each
// item a line. Either way the record tells who the person is and how to reach them.
TEST_F(IdentiteTest, HeaderLayouts)
{
    const struct {
        std::initializer_list<const char*> lignes;
        const char* nom;
        const char* prenom;
        const char* cp;
        const char* ville;
        const char* mobile;
        const char* telephone;
        const char* email;
    } cas[] = {
        // One-line contact header, with each separator.
        {{"Isabelle BERNARD", "118 chemin des Vignes – 69003 Lyon – 06 68 42 68 46 – prenom.nom@exemple.fr",
          "Responsable logistique"},
         "BERNARD", "Isabelle", "69003", "LYON", "06 68 42 68 46", "06 68 42 68 46", "prenom.nom@exemple.fr"},
        {{"Isabelle BERNARD", "118 chemin des Vignes — 69003 Lyon — 06 68 42 68 46 — prenom.nom@exemple.fr",
          "Responsable logistique"},
         "BERNARD", "Isabelle", "69003", "LYON", "06 68 42 68 46", "06 68 42 68 46", "prenom.nom@exemple.fr"},
        {{"Isabelle BERNARD", "118 chemin des Vignes | 69003 Lyon | 06 68 42 68 46 | prenom.nom@exemple.fr",
          "Responsable logistique"},
         "BERNARD", "Isabelle", "69003", "LYON", "06 68 42 68 46", "06 68 42 68 46", "prenom.nom@exemple.fr"},
        {{"Isabelle BERNARD", "118 chemin des Vignes · 69003 Lyon · 06 68 42 68 46 · prenom.nom@exemple.fr",
          "Responsable logistique"},
         "BERNARD", "Isabelle", "69003", "LYON", "06 68 42 68 46", "06 68 42 68 46", "prenom.nom@exemple.fr"},
        {{"Isabelle BERNARD", "118 chemin des Vignes • 69003 Lyon • 06 68 42 68 46 • prenom.nom@exemple.fr",
          "Responsable logistique"},
         "BERNARD", "Isabelle", "69003", "LYON", "06 68 42 68 46", "06 68 42 68 46", "prenom.nom@exemple.fr"},
        {{"Isabelle BERNARD", "118 chemin des Vignes\t69003 Lyon\t\t06 68 42 68 46\tprenom.nom@exemple.fr",
          "Responsable logistique"},
         "BERNARD", "Isabelle", "69003", "LYON", "06 68 42 68 46", "06 68 42 68 46", "prenom.nom@exemple.fr"},
        // The name on the contact line itself.
        {{"Isabelle BERNARD | 118 chemin des Vignes | 69003 Lyon | 06 68 42 68 46 | prenom.nom@exemple.fr",
          "Responsable logistique"},
         "BERNARD", "Isabelle", "69003", "LYON", "06 68 42 68 46", "06 68 42 68 46", "prenom.nom@exemple.fr"},
        // The same line once a document reader has made its bars blanks, at the head of a
        // whole CV (whose head numbers start lines).
        {{"Hélène RICHARD 5 place Bellecour 69002 Lyon 06 11 22 33 44 helene.richard@exemple.fr",
          "Comptable unique, dix ans d'expérience en cabinet d'expertise comptable et en entreprise"},
         "RICHARD", "Hélène", "69002", "LYON", "06 11 22 33 44", "06 11 22 33 44", "helene.richard@exemple.fr"},
        // International mobile, also in the head of a long text, where numbers that start a
        // line are sought; a landline after the mobile.
        {{"Isabelle BERNARD", "Responsable logistique et transports internationaux, dix ans d'expérience en entrepôt",
          "118 chemin des Vignes – 69003 Lyon – +33 6 17 18 00 23 – prenom.nom@exemple.fr"},
         "BERNARD", "Isabelle", "69003", "LYON", "+33 6 17 18 00 23", "+33 6 17 18 00 23", "prenom.nom@exemple.fr"},
        {{"Isabelle BERNARD", "118 chemin des Vignes – 69003 Lyon – +33 6 17 18 00 23 – prenom.nom@exemple.fr",
          "Responsable logistique"},
         "BERNARD", "Isabelle", "69003", "LYON", "+33 6 17 18 00 23", "+33 6 17 18 00 23", "prenom.nom@exemple.fr"},
        {{"Paul MOREL", "12 rue de la Paix | 75002 Paris | 06 12 34 56 78 | 01 42 60 00 00 | paul.morel@exemple.fr",
          "Comptable"},
         "MOREL", "Paul", "75002", "PARIS", "06 12 34 56 78", "01 42 60 00 00", "paul.morel@exemple.fr"},
        // A hyphenated town never splits a line.
        {{"Jean-Marc DUPONT", "3 allée des Tilleuls – 92100 Boulogne-Billancourt – 07 81 22 33 44 – jm.dupont@exemple.fr",
          "Chef de projet"},
         "DUPONT", "Jean-Marc", "92100", "BOULOGNE BILLANCOURT", "07 81 22 33 44", "07 81 22 33 44",
         "jm.dupont@exemple.fr"},
        {{"Jean-Marc DUPONT", "3 allée des Tilleuls", "92100 Boulogne-Billancourt", "07 81 22 33 44", "Chef de projet"},
         "DUPONT", "Jean-Marc", "92100", "BOULOGNE BILLANCOURT", "07 81 22 33 44", "07 81 22 33 44", ""},
        // A town followed by a phone on the same line, with a single separator or none.
        {{"Isabelle BERNARD", "118 chemin des Vignes", "69003 Lyon – 06 68 42 68 46", "Responsable logistique"},
         "BERNARD", "Isabelle", "69003", "LYON", "06 68 42 68 46", "06 68 42 68 46", ""},
        {{"Isabelle BERNARD", "118 chemin des Vignes", "69003 Lyon +33 6 17 18 00 23", "Responsable logistique"},
         "BERNARD", "Isabelle", "69003", "LYON", "+33 6 17 18 00 23", "+33 6 17 18 00 23", ""},
        // The postcode and town on the street line, with one separator or a comma.
        {{"Julie THOMAS", "12 rue des Lilas – 75011 Paris", "06 12 34 56 78 – julie.thomas@exemple.fr"},
         "THOMAS", "Julie", "75011", "PARIS", "06 12 34 56 78", "06 12 34 56 78", "julie.thomas@exemple.fr"},
        {{"Julie THOMAS", "12 rue des Lilas, 75011 Paris", "Tél. 01 43 55 67 89"},
         "THOMAS", "Julie", "75011", "PARIS", "", "01 43 55 67 89", ""},
        // Surname in capitals, in either order, with a particle.
        {{"BERNARD Isabelle", "Responsable logistique"}, "BERNARD", "Isabelle", "", "", "", "", ""},
        // Bernard is a first name too; the e-mail names both words.
        {{"Isabelle BERNARD", "isabelle.bernard@exemple.fr", "Responsable logistique"},
         "BERNARD", "Isabelle", "", "", "", "", "isabelle.bernard@exemple.fr"},
        {{"Chloé LE GOFF", "chloe.legoff@exemple.fr", "Infirmière"}, "LE GOFF", "Chloé", "", "", "", "",
         "chloe.legoff@exemple.fr"},
        {{"Luc ROY", "Infirmier"}, "ROY", "Luc", "", "", "", "", ""},
        {{"Chloé LE GOFF", "Infirmière"}, "LE GOFF", "Chloé", "", "", "", "", ""},
        {{"DE LA FONTAINE Élodie", "Infirmière"}, "DE LA FONTAINE", "Élodie", "", "", "", "", ""},
        {{"Anne-Sophie VAN DER BERG", "Juriste"}, "VAN DER BERG", "Anne-Sophie", "", "", "", "", ""},
        // The multi-line layouts of before.
        {{"Lucie Garnier", "12 rue des Lilas", "75011 Paris", "06 12 34 56 78", "lucie.garnier@orange.com"},
         "GARNIER", "Lucie", "75011", "PARIS", "06 12 34 56 78", "06 12 34 56 78", "lucie.garnier@orange.com"},
        {{"Lucie Garnier", "Tél : 01 23 45 67 89", "Mobile : 06 12 34 56 78", "Assistante"},
         "GARNIER", "Lucie", "", "", "06 12 34 56 78", "01 23 45 67 89", ""},
        {{"Olivier Petit - 06 12 34 56 78 - olivier.petit@free.fr", "11 rue Victor Hugo", "37000 Tours"},
         "PETIT", "Olivier", "37000", "TOURS", "06 12 34 56 78", "06 12 34 56 78", "olivier.petit@free.fr"},
        // A known town without its postcode, on the contact line or alone; the mobile is the
        // first phone line, so it fills the telephone too.
        {{"Élodie Marchetti – Villeurbanne – 06 21 32 43 54 – elodie.marchetti@exemple.fr", "Infirmière"},
         "MARCHETTI", "Élodie", "", "VILLEURBANNE", "06 21 32 43 54", "06 21 32 43 54",
         "elodie.marchetti@exemple.fr"},
        {{"Kévin MORIN", "Saint-Étienne", "06 69 70 81 92", "Plombier"},
         "MORIN", "Kévin", "", "SAINT ETIENNE", "06 69 70 81 92", "06 69 70 81 92", ""},
        // An unknown word in its place is no town; a town deep in the text is none either.
        {{"Élodie Marchetti – Bellevue – 06 21 32 43 54", "Infirmière"},
         "MARCHETTI", "Élodie", "", "", "06 21 32 43 54", "06 21 32 43 54", ""},
        {{"Élodie Marchetti", "06 21 32 43 54", "Infirmière", "Expérience", "2020 : Clinique Saint-Joseph",
          "Soins", "Accueil", "Lyon"},
         "MARCHETTI", "Élodie", "", "", "06 21 32 43 54", "06 21 32 43 54", ""},
        // A town of three letters makes a postal line too short for the postal steps.
        {{"Léa FERNANDES", "7 rue du Château", "64000 Pau", "07 24 35 46 57", "Coiffeuse"},
         "FERNANDES", "Léa", "64000", "PAU", "07 24 35 46 57", "07 24 35 46 57", ""},
    };
    for (const auto& c : cas)
        attendreChamps(cv(c.lignes), {{C::Nom, c.nom}, {C::Prenom, c.prenom}, {C::CP, c.cp}, {C::Ville, c.ville},
                                      {C::Mobile, c.mobile}, {C::Telephone, c.telephone}, {C::Email, c.email}});
}

// What narrow columns, two-cell header rows and a side column read after the body do to a
// header: a compound surname or an address cut at a hyphen or inside, a street, postcode or
// town over two lines, a family line wrapped after its number, a title beside the name, a
// phone label or its country code after the town, an address that names another surname.
TEST_F(IdentiteTest, HeadersCutByNarrowColumnsAndTableCells)
{
    const struct {
        std::initializer_list<const char*> lignes;
        const char* nom;
        const char* prenom;
        const char* cp;
        const char* ville;
        const char* email;
    } cas[] = {
        // The surname cut at its hyphen; its second half in capitals on the next line.
        {{"Yannick ROYER-", "DELORME", "Cuisinier", "15 quai des Chartrons", "33800 Bordeaux", "yannick.jacquet@exemple.fr"},
         "ROYER-DELORME", "Yannick", "33800", "BORDEAUX", "yannick.jacquet@exemple.fr"},
        // A surname cut inside the word by a forced line break or by a writer that breaks a
        // word wider than its column; the address writes it whole. A title in capitals under
        // the name stays a line of its own.
        {{"Claire MAR", "TINEAU", "Chargée de recrutement", "12 rue des Lilas", "49000 Angers",
          "claire.martineau@exemple.fr"},
         "MARTINEAU", "Claire", "49000", "ANGERS", "claire.martineau@exemple.fr"},
        {{"Jean-Luc BRUN", "ET-LECOMTE", "Chauffeur livreur", "6 quai des Chartrons", "17000 La Rochelle",
          "jean-luc.brunet-lecomte@exemple.fr"},
         "BRUNET-LECOMTE", "Jean-Luc", "17000", "LA ROCHELLE", "jean-luc.brunet-lecomte@exemple.fr"},
        {{"Paul DURAND", "COMPTABLE", "12 rue des Lilas", "49000 Angers", "paul.durand@exemple.fr"},
         "DURAND", "Paul", "49000", "ANGERS", "paul.durand@exemple.fr"},
        {{"Nicolas LE", "GOFF", "Comptable", "12 rue des Lilas", "49000 Angers", "nicolas.legoff@exemple.fr"},
         "LE GOFF", "Nicolas", "49000", "ANGERS", "nicolas.legoff@exemple.fr"},
        // The same in a side column read after the body, the address naming the compound.
        {{"Expérience professionnelle", "2017 – 2025 Comptable, Groupe Hervé, Tours", "Suivi des dossiers.",
          "François", "POIRIER-", "DUMAS", "Comptable", "98 impasse des Mésanges", "59000 Lille",
          "francois.poirier-dumas@exemple.fr"},
         "POIRIER-DUMAS", "François", "59000", "LILLE", "francois.poirier-dumas@exemple.fr"},
        // A name the reading joined without its hyphen, which the address writes.
        {{"Yannick ROYERDELORME", "Cuisinier", "15 quai des Chartrons", "33800 Bordeaux",
          "yannick.royer-delorme@exemple.fr"},
         "ROYER-DELORME", "Yannick", "33800", "BORDEAUX", "yannick.royer-delorme@exemple.fr"},
        // The address's surname is another one (a maiden name): the CV's name in capitals wins.
        {{"Expérience professionnelle", "2017 – 2025 Secrétaire médicale, Clinique du Parc, Caen",
          "Accueil du public.", "Gaëlle", "POIRIER-", "DUMAS", "Secrétaire médicale", "61 rue Pasteur",
          "42000 Saint-Étienne", "gaelle.perrin@exemple.com"},
         "POIRIER-DUMAS", "Gaëlle", "42000", "SAINT ETIENNE", "gaelle.perrin@exemple.com"},
        // Particles and an English title beside the name, a two-cell row read as one line.
        {{"Damien LE BIHAN Technicien de maintenance", "47 rue des Lilas Mob. +33 6 11 96 50 04",
          "25000 Besançon Tél. 03 51 91 55 29", "damien.lebihan@exemple.fr"},
         "LE BIHAN", "Damien", "25000", "BESANCON", "damien.lebihan@exemple.fr"},
        {{"Sandrine LE CORRE Supply chain manager", "96 rue Pasteur Mobile 06 15 72 41 49",
          "67000 Strasbourg sandrine.lecorre@exemple.com"},
         "LE CORRE", "Sandrine", "67000", "STRASBOURG", "sandrine.lecorre@exemple.com"},
        // The town glued to the next cell's phone label ("ANGERS MOB", "LE MANS PHONE").
        {{"Paul DURAND Comptable", "12 rue des Lilas Mob. 06 12 34 56 78", "49000 Angers Mob. 06 12 34 56 78"},
         "DURAND", "Paul", "49000", "ANGERS", ""},
        {{"Isabelle ROCHE Software engineer", "43 boulevard de la Liberté Mobile 06 11 81 99 52",
          "72000 Le Mans Phone 02 71 72 64 68", "isabelle.roche@exemple.fr"},
         "ROCHE", "Isabelle", "72000", "LE MANS", "isabelle.roche@exemple.fr"},
        // The address wrapped after the postcode, the birth label after it; a short town.
        {{"Rémi LEBRUN", "Sales manager", "66 rue Saint-Martin, 56100", "Lorient", "Date de naissance : 15/04/1978"},
         "LEBRUN", "Rémi", "56100", "LORIENT", ""},
        {{"Manon LE CORRE", "Enseignante en Mathématiques", "3 allée des Tilleuls", "64000 Pau", "Expérience professionnelle"},
         "LE CORRE", "Manon", "64000", "PAU", ""},
        // The postcode alone over its town, a town cut after its first word.
        {{"Lucie CORDIER", "112 rue du Moulin", "92100", "Boulogne-Billancourt", "Mob. 06 56 01 76 67"},
         "CORDIER", "Lucie", "92100", "BOULOGNE BILLANCOURT", ""},
        {{"Lucie CORDIER", "77 rue de la République", "85000 La", "Roche-sur-Yon", "Mob. 06 46 42 05 51"},
         "CORDIER", "Lucie", "85000", "LA ROCHE SUR YON", ""},
        // A phone label and its country code are no British postcode.
        {{"Cédric AUBERT", "109 boulevard", "de la Liberté", "35000 Rennes", "Mob. +33 6 48 56 23 52",
          "cedric.aubert@exemple.com"},
         "AUBERT", "Cédric", "35000", "RENNES", "cedric.aubert@exemple.com"},
        // E-mail addresses a narrow column wrapped: after the "@", inside the name part, inside
        // the domain.
        {{"Sarah BRUNET", "6 quai des Chartrons", "17000 La Rochelle", "sarah.brunet-lecomte@", "exemple.fr"},
         "BRUNET", "Sarah", "17000", "LA ROCHELLE", "sarah.brunet-lecomte@exemple.fr"},
        {{"Pierre-Louis ROYER", "6 quai des Chartrons", "17000 La Rochelle", "pierre-louis.royer-delor",
          "me@courriel.fr"},
         "ROYER", "Pierre-Louis", "17000", "LA ROCHELLE", "pierre-louis.royer-delorme@courriel.fr"},
        {{"Pierre-Louis PELLETIER", "6 quai des Chartrons", "17000 La Rochelle", "pierre-louis.pelletier@exemple",
          ".fr"},
         "PELLETIER", "Pierre-Louis", "17000", "LA ROCHELLE", "pierre-louis.pelletier@exemple.fr"},
        {{"Hervé DUBOIS", "6 quai des Chartrons", "17000 La Rochelle", "herve.dubois-lambert@e", "xemple.com"},
         "DUBOIS", "Hervé", "17000", "LA ROCHELLE", "herve.dubois-lambert@exemple.com"},
        // A template's placeholder line above the name is no name.
        {{"XYZ", "Unknown-Address", "Sophie MARTIN", "Comptable", "12 rue des Lilas", "75011 Paris"},
         "MARTIN", "Sophie", "75011", "PARIS", ""},
        // CV classes' headers: the title beside the name wrapped; the name as "SURNAME, FIRST
        // NAME" in capitals; a first name in capitals over its surname; the first name and the
        // surname apart, the details between them; a particle parted from its surname, the
        // title beside it; a street wrapped after "des"; a footer of street, dash and town.
        {{"Grégory LE FLOCH Marketing", "manager", "77 rue de la République – 85000 La Roche-sur-Yon",
          "gregory.lefloch@exemple.fr"},
         "LE FLOCH", "Grégory", "85000", "LA ROCHE SUR YON", "gregory.lefloch@exemple.fr"},
        {{"Informations personnelles", "Nom BOYER, JEAN-LUC", "Adresse 84 rue Pasteur", "35000 Rennes",
          "Courrier électronique jean-luc.boyer@exemple.fr"},
         "BOYER", "Jean-Luc", "35000", "RENNES", "jean-luc.boyer@exemple.fr"},
        {{"MARIE-PIERRE", "TESSIER", "Comptable", "12 rue des Lilas", "75011 Paris", "marie-pierre.tessier@exemple.fr"},
         "TESSIER", "Marie-Pierre", "75011", "PARIS", "marie-pierre.tessier@exemple.fr"},
        {{"Antoine", "Développeur web", "12 rue des Lilas", "75011 Paris", "POIRIER-DUMAS",
          "antoine.poirier-dumas@exemple.fr"},
         "POIRIER-DUMAS", "Antoine", "75011", "PARIS", "antoine.poirier-dumas@exemple.fr"},
        {{"JEAN-FRANÇOIS DA", "SILVA Développeur web", "12 rue des Lilas", "75011 Paris"},
         "DA SILVA", "Jean-François", "75011", "PARIS", ""},
        {{"Lucie CORDIER", "84 quai des", "Chartrons, 80000", "Amiens", "Mob. 06 56 01 76 67"},
         "CORDIER", "Lucie", "80000", "AMIENS", ""},
        {{"Lucie CORDIER", "Comptable", "94 place du Marché – 85000 La Roche-sur-Yon"},
         "CORDIER", "Lucie", "85000", "LA ROCHE SUR YON", ""},
        // The Europass CV: the personal details' heading on the name's row.
        {{"Curriculum vitae", "PERSONAL INFORMATION Jean-François HAMON", "80 quai des Chartrons, 33000 Bordeaux",
          "07 75 47 82 93", "jean-francois.hamon@courriel.fr", "JOB APPLIED FOR European project manager"},
         "HAMON", "Jean-François", "33000", "BORDEAUX", "jean-francois.hamon@courriel.fr"},
        // A short town after the postcode on the street line.
        {{"Lucie CORDIER", "Comptable", "80 rue Pasteur, 64000 Pau", "Mob. 06 56 01 76 67"},
         "CORDIER", "Lucie", "64000", "PAU", ""},
        // The next column's heading run into the street line after its postcode.
        {{"Lucie CORDIER", "Comptable", "74 rue Émile Zola, 80000 Expérience professionnelle", "Amiens",
          "Responsable logistique, Crédit Mutuel, Saint-Étienne."},
         "CORDIER", "Lucie", "80000", "AMIENS", ""},
        {{"Lucie CORDIER", "Comptable", "74 rue Émile Zola,", "80000 Expérience professionnelle", "Amiens",
          "Responsable logistique, Crédit Mutuel, Saint-Étienne."},
         "CORDIER", "Lucie", "80000", "AMIENS", ""},
        // A phone's last group over an address is no part of it.
        {{"Mélissa VIDAL", "20 place du Marché", "51100 Reims", "Tél. 03 39 26 13 80", "melissa.vidal@exemple.fr"},
         "VIDAL", "Mélissa", "51100", "REIMS", "melissa.vidal@exemple.fr"},
    };
    for (const auto& c : cas)
        attendreChamps(cv(c.lignes), {{C::Nom, c.nom}, {C::Prenom, c.prenom}, {C::CP, c.cp}, {C::Ville, c.ville},
                                      {C::Email, c.email}});
    // A family line wrapped after its number; an English birth date after the baccalaureate.
    EXPECT_EQ(analyser(cv({"Lucie CORDIER", "Assistante", "Célibataire, 2", "enfants à charge"}))[C::NbEnfants], u8("2"));
    EXPECT_EQ(analyser(cv({"Professional experience", "2017 – 2025 Sales manager, Atelier Leroux, Annecy",
                           "Led a team of six, planned budgets and schedules, reported to the board every month.",
                           "Education", "2007 Baccalauréat, Lycée Victor Hugo", "Rémi LEBRUN", "Sales manager",
                           "remi.lebrun@courriel.fr", "Date of birth: 15/04/1978"}))[C::DateNaissance],
              u8("15/4/1978"));
}

// Name lines as CV classes and other tools set them: the title after a dash, a compound
// first name, particles in proper case, the case of the words against the first-name list,
// another alphabet, the name over two lines, the European table's "SURNAME, First".
TEST_F(IdentiteTest, NamesOfTheHeadersOtherToolsWrite)
{
    const struct {
        std::initializer_list<const char*> lignes;
        const char* nom;
        const char* prenom;
    } cas[] = {
        {{"Jean-Marc BARBIER — Comptable", "17 avenue de la Gare · 86000 Poitiers"}, "BARBIER", "Jean-Marc"},
        {{"Marie-Hélène DUVERGER – Chargée de recrutement", "3 place du Martroi"}, "DUVERGER", "Marie-Hélène"},
        {{"Pierre-Yves LE BRIS — Chef de chantier", "11 rue Kéréon"}, "LE BRIS", "Pierre-Yves"},
        {{"Marie-Hélène de La Fontaine", "Chargée de recrutement"}, "DE LA FONTAINE", "Marie-Hélène"},
        {{"Anne-Sophie Van der Berg", "Juriste"}, "VAN DER BERG", "Anne-Sophie"},
        // Roger, Henry, Nicolas are first names too; the capitals, or the e-mail's order, say
        // which word is the surname.
        {{"Martine ROGER", "Secrétaire médicale", "m.roger@exemple.fr"}, "ROGER", "Martine"},
        {{"Martine ROGER Assistante de direction", "martine.roger@exemple.fr"}, "ROGER", "Martine"},
        {{"Chloé Henry", "Infirmière", "chloe.henry@exemple.fr"}, "HENRY", "Chloé"},
        {{"Inès Nicolas", "Vendeuse", "ines.nicolas@exemple.fr"}, "NICOLAS", "Inès"},
        {{"Γιώργος Παπαδόπουλος", "Ingénieur logiciel", "g.papadopoulos@exemple.fr"},
         "ΠΑΠΑΔΌΠΟΥΛΟΣ", "Γιώργος"},
        {{"Γιώργος", "Παπαδόπουλος", "Ingénieur logiciel", "g.papadopoulos@exemple.fr"},
         "ΠΑΠΑΔΌΠΟΥΛΟΣ", "Γιώργος"},
        {{"Curriculum vitae", "Prénom(s)/ Nom(s) LEFÈVRE, Jean-Marc", "Adresse(s) 21 rue Saint-Ferréol",
          "jm.lefevre@exemple.fr"},
         "LEFÈVRE", "Jean-Marc"},
        {{"Personal information", "Name / Surname LAURENT, Sophie", "sophie.laurent@exemple.fr"},
         "LAURENT", "Sophie"},
        // A title line is still no name.
        {{"Senior Project Manager", "Emma Clément", "emma.clement@exemple.fr"}, "CLÉMENT", "Emma"},
    };
    for (const auto& c : cas) {
        const Fiche f = analyser(cv(c.lignes));
        EXPECT_EQ(f[C::Nom], u8(c.nom)) << cv(c.lignes).toStdString();
        EXPECT_EQ(f[C::Prenom], u8(c.prenom)) << cv(c.lignes).toStdString();
    }
}

// ---- Dates, birthplace, nationality -------------------------------------------------------

TEST_F(IdentiteTest, BirthDateForms)
{
    const struct {
        const char* texte;
        const char* naissance;
        const char* lieu;
    } cas[] = {
        {"Lucie Garnier\r\nNée le 12 mars 1980 à Paris\r\n", "12/3/1980", "PARIS"},
        {"Lucie Garnier\r\nNée le :\r\n1 03 1985\r\n", "1/3/1985", ""},
        {"Paul Morel\r\n35 ans\r\n", "01/01/1991", ""},
        {"Paul Morel\r\nAssistant\r\n20 ans dans le commerce\r\n", "01/01/2006", ""},
        {"Paul Morel\r\nDate de naissance : 12/03/1980\r\n", "12/03/1980", ""},
        {"Paul Morel\r\nNé en 1975\r\n", "01/01/1975", ""},
        {"Paul Morel\r\nDOB 12 March 1980\r\n", "12/3/1980", ""},
        {"Paul Morel\r\nNé le 3 mai 1981 à Le Havre\r\n", "3/5/1981", "LE HAVRE"},
        // A label whose date is not after it never takes the words that follow it.
        {"Paul Morel\r\nDate of birth:\r\n1980\r\nParis\r\n", "01/01/1980", ""},
        // A side column's label with a line of the body between it and its date; a table's
        // labels read before their values.
        {"Paul Morel\r\nDate of birth:\r\nPrepared monthly reports\r\n14/11/1987\r\n", "14/11/1987", ""},
        {"Curriculum vitae\r\nDate de naissance\r\nEmploi recherché\r\nMOREL, Paul\r\n06 77 88 99 00\r\n"
         "12/03/1988\r\n", "12/03/1988", ""},
        {"Paul Morel\r\nNé le 1er avril 1993\r\n", "1/4/1993", ""},
        // The form's "Né(e)", a label without a colon, the English word, a line break in the date.
        {"Paul Morel\r\nNé(e) le 12/03/1988\r\n", "12/3/1988", ""},
        {"Paul Morel\r\nDate de naissance 12/03/1988\r\n", "12/03/1988", ""},
        {"Paul Morel\r\nDate of birth 02/06/1986\r\n", "2/6/1986", ""},
        {"Paul Morel\r\nBorn 5 May 1983\r\n", "5/5/1983", ""},
        {"Lucie Garnier\r\nNée le 12 février\r\n1994\r\n", "12/2/1994", ""},
        {"Paul Morel\r\nBorn 22 September\r\n1976\r\n", "22/9/1976", ""},
        {"Paul Morel\r\nBorn\r\nSeptember 22\r\n1976\r\n", "22/9/1976", ""},
        // Birth lines as French CVs write them: the month in words after the label, dotted and
        // dashed dates, the age after the date, the birthplace after it.
        {"Paul Morel\r\nDate de naissance : 6 mars 1978\r\n", "6/3/1978", ""},
        {"Paul Morel\r\nDate de naissance : 21 février 1974\r\n", "21/2/1974", ""},
        {"Paul Morel\r\n35000 Rennes\r\n06/12/1993 (32 ans)\r\nExpérience professionnelle\r\n", "06/12/1993", ""},
        {"Paul Morel\r\nAgent de sécurité\r\n109 rue Pasteur\r\n35000 Rennes\r\nPortable : 0033 7 13 99 19 70\r\n"
         "a.garnier@gmail.com\r\n07/01/1979 (47 ans)\r\nCélibataire\r\n", "07/01/1979", ""},
        {"Paul Morel\r\nNé le 12.03.1985\r\n", "12/3/1985", ""},
        // Read after the body, the date with its age wins over the year of the baccalaureate.
        {"Paul Morel\r\nExpérience professionnelle\r\n2017 – 2025 Comptable, Groupe Hervé\r\n"
         "Préparation des réunions, classement et archivage, accueil téléphonique.\r\nFormation\r\n"
         "2007 Baccalauréat, Lycée Victor Hugo\r\n35000 Rennes\r\n28/11/1989 (36 ans)\r\n", "28/11/1989", ""},
        {"Lucie Garnier\r\nNée le 12-03-1985\r\n", "12/3/1985", ""},
        {"Lucie Garnier\r\nNée le 27/08/1981 à Porto\r\n", "27/8/1981", "PORTO"},
        {"Lucie Garnier\r\nNé(e) le 19/02/1981\r\n", "19/2/1981", ""},
    };
    for (const auto& c : cas) {
        const Fiche f = analyser(u8(c.texte));
        EXPECT_EQ(f[C::DateNaissance], u8(c.naissance)) << c.texte;
        EXPECT_EQ(f[C::LieuNaissance], u8(c.lieu)) << c.texte;
    }
}

TEST_F(IdentiteTest, BirthDateFromTheEarliestYear)
{
    QString texte = u8("Paul Morel\r\nTechnicien de maintenance\r\nExpérience\r\n");
    for (int k = 0; k < 25; ++k)
        texte += u8("Maintenance des lignes de production\r\n");
    texte += u8("2010 - 2014 : Renault\r\n2014 - 2020 : Peugeot\r\n");
    const Fiche f = analyser(texte);
    EXPECT_EQ(f[C::DateNaissance], u8("01/01/1990"));
    EXPECT_EQ(f[C::DateModification], u8("01/01/2020"));
}

TEST_F(IdentiteTest, CvDateIsTheFirstOfTheLatestMonth)
{
    const Fiche f = analyser(cv({"Paul Morel", "Technicien", "Expérience", "Depuis 2015 : Renault",
                                 "03/2019 : Peugeot", "2017 : Stage", "2019 : Formation"}));
    EXPECT_EQ(f[C::DateModification], u8("01/03/2019"));
}

TEST_F(IdentiteTest, Nationality)
{
    EXPECT_EQ(analyser(cv({"John Smith", "Nationality:", "British", "Nationalité : française"}))[C::Nationalite],
              u8("BRITISH"));
    EXPECT_EQ(analyser(cv({"Paul Morel", "Nationalité française"}))[C::Nationalite], u8("FRANCAISE"));
}

// ---- Name fallbacks, sex, accents ---------------------------------------------------------

TEST_F(IdentiteTest, NameFromTheEmailAddress)
{
    const Fiche f = analyser(cv({"Curriculum Vitae", "Contact : marie.durand@gmail.com", "2024"}));
    EXPECT_EQ(f[C::Nom], u8("DURAND"));
    EXPECT_EQ(f[C::Prenom], u8("Marie"));
    EXPECT_EQ(f[C::Sexe], u8("F"));

    const Fiche g = analyser(cv({"Curriculum Vitae", "Contact : mdurand@gmail.com", "2024"}));
    EXPECT_EQ(g[C::Nom], u8("DURAND"));
    EXPECT_EQ(g[C::Prenom], u8("M"));
}

TEST_F(IdentiteTest, SurnameThatIsNotANameGivesQuestionMarks)
{
    const Fiche f = analyser(cv({"Nom : Li", "Prénom : Wei", "Ingénieur"}));
    EXPECT_EQ(f[C::Nom], u8("???"));
    EXPECT_EQ(f[C::Prenom], u8("???"));
}

TEST_F(IdentiteTest, SurnameFirstOpening)
{
    const Fiche f = analyser(u8("MOREL Paul (nickname Polo)\r\nTechnicien de maintenance\r\n"));
    EXPECT_EQ(f[C::Nom], u8("MOREL"));
    EXPECT_EQ(f[C::Prenom], u8("Paul"));
}

TEST_F(IdentiteTest, SexAndFirstNameAccents)
{
    EXPECT_EQ(analyser(cv({"Dominique Morel", "Née le 1 mai 1990"}))[C::Sexe], u8("F"));
    EXPECT_EQ(analyser(cv({"Dominique Morel", "Technicien"}))[C::Sexe], u8("M"));
    EXPECT_EQ(analyser(cv({"Dominique Morel", "Consultante SAP"}))[C::Sexe], u8("F"));
    // The form's "Né(e)" says nothing of the sex, nor an assistant a man names in a sentence.
    EXPECT_EQ(analyser(cv({"Dominique Morel", "Né(e) le 12/03/1988"}))[C::Sexe], u8("M"));
    EXPECT_EQ(analyser(cv({"Jérôme Dupont", "Soudeur", "Encadrement d'une équipe dont une assistante"}))[C::Sexe], u8("M"));
    EXPECT_EQ(analyser(cv({"Dominique Morel", "Poste : Assistante de direction"}))[C::Sexe], u8("F"));
    EXPECT_EQ(analyser(cv({"Océane Morel", "Technicienne"}))[C::Sexe], u8("F"));
    const Fiche chloe = analyser(cv({"Nom : MOREL", "Prénom : chloe", "Assistante"}));
    EXPECT_EQ(chloe[C::Prenom], u8("Chloé"));
    const Fiche lea = analyser(cv({"Nom : MOREL", "Prénom : lea", "Assistante"}));
    EXPECT_EQ(lea[C::Prenom], u8("Léa"));
    const Fiche noemie = analyser(cv({"Noemie Morel", "Assistante"}));
    EXPECT_EQ(noemie[C::Prenom], u8("Noëmie"));
    // The accents the CV writes win over the list repairs; the first spelling decides.
    EXPECT_EQ(analyser(cv({"Nom : MOREL", "Prénom : Noémie", "Assistante"}))[C::Prenom], u8("Noémie"));
    EXPECT_EQ(analyser(cv({"Nom : MOREL", "Prénom : Marie", "Marié, 2 enfants"}))[C::Prenom], u8("Marie"));
    EXPECT_EQ(analyser(cv({"Élodie de la Fontaine", "Infirmière", "elodie.delafontaine@exemple.ch"}))[C::Prenom],
              u8("Élodie"));
}

TEST_F(IdentiteTest, StrangeTextsStillGiveAWholeRecord)
{
    // Pieces of CVs shuffled at random, cut anywhere: labels without values, lone line marks,
    // postcodes at the very end, birth words at the very end, several at signs.
    const char* const morceaux[] = {
        "Nom", "NOM", "Prénom", "PRENOM", "name", "Name", "surname", "Né le", "Née le", "BIRTH",
        "DOB", "Date de naissance :", "NAISSANCE", "ans", "35", "12", "03", "1980", "2019", "75011",
        "1200", "SW1A", "1AA", "NW1 6XE", "rue", "RUE", "avenue", "Adresse", "ADRESSE", "ADDRESS",
        "ZIP", "CODE", "P", "O", "Paris", "GENEVE", "London", "STREET", "GALL", "COUR", "Tél :",
        "06 12 34 56 78", "+33 (0) 6 12", "FAX", "@", "a@b", "x.y@z.fr", "Lucie", "GARNIER", "de",
        "Le", "Madame", "Monsieur", "CV", "Curriculum Vitae", "•", "-", " - ", "(", ")", "|", ":",
        "\r\n", "\r\n", "\r\n", "    ", "\t", "Nationalité", "BAC", "A", "celibataire", "marié",
        "CHILDREN", "2 enfants", "Calle", "Madrid", "circ;", "&eacute;", "é", "1er", "H/F",
    };
    const int n = int(std::size(morceaux));
    quint32 graine = 12345;
    auto suivant = [&] {
        graine = graine * 1103515245u + 12345u;
        return int((graine >> 16) % 0x7FFF);
    };
    for (int essai = 0; essai < 300; ++essai) {
        QString texte;
        const int longueur = suivant() % 60;
        for (int k = 0; k < longueur; ++k) {
            texte += u8(morceaux[suivant() % n]);
            if (suivant() % 3)
                texte += QLatin1Char(' ');
        }
        if (essai % 7 == 0)
            texte = texte.left(suivant() % (texte.size() + 1));
        const QString r = ExtraireIdentiteCV(texte);
        ASSERT_EQ(r.count(QLatin1Char('|')), NombreChampsCV - 1) << texte.toStdString();
        const QStringList champs = r.split(QLatin1Char('|'));
        EXPECT_FALSE(champs[int(C::Nom)].isEmpty()) << texte.toStdString();
        EXPECT_FALSE(champs[int(C::DateNaissance)].isEmpty()) << texte.toStdString();
        EXPECT_FALSE(champs[int(C::DateModification)].isEmpty()) << texte.toStdString();
        EXPECT_TRUE(champs[int(C::Sexe)] == u8("F") || champs[int(C::Sexe)] == u8("M"));
    }
    // A long text: only the first 30000 characters of its normal form are read.
    QString long_ = cv({"Lucie Garnier", "12 rue des Lilas", "75011 Paris"});
    while (long_.size() < 70000)
        long_ += u8("Gestion de projets informatiques, 2015 - 2019, 06 12 34 56 78\r\n");
    EXPECT_EQ(ExtraireIdentiteCV(long_).count(QLatin1Char('|')), NombreChampsCV - 1);
}

TEST_F(IdentiteTest, OneCvDoesNotChangeTheNext)
{
    const QString texte = cv({"Etudes Morel", "Assistante"});
    const QString premier = ExtraireIdentiteCV(texte);
    setVLigneFormation(true);  // as the rendering of another CV leaves it
    EXPECT_EQ(ExtraireIdentiteCV(texte), premier);
}

TEST_F(IdentiteTest, YieldsWhileItWorks)
{
    int appels = 0;
    ExtraireIdentiteCV(cv({"Lucie Garnier", "12 rue des Lilas", "75011 Paris", "Assistante"}),
                       [&] { ++appels; });
    EXPECT_GT(appels, 4);
}

}
