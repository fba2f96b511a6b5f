/*
 * Checks how the parts of a person's identity are picked out of CV text: name words, street,
 * postcode and town, phone, email, job title, and a full name split in two. The Est functions
 * answer yes or no about a word or text, and the Extraire functions return the part found, or an
 * empty string when there is none. The expected strings are exact, so they also fix what is
 * trimmed, reordered or kept as written.
 */
#include "CvTestSupport.h"
#include "cvanalysis/EmailIntitule.h"
#include "cvanalysis/MotsIdentite.h"
#include "cvanalysis/NomComplet.h"

using namespace orv;

namespace {

using MotsIdentiteTest = test::CvTest;

TEST_F(MotsIdentiteTest, NameWords)
{
    // A true answer means only that nothing rules the word out: "Lyon" and "Consultante" pass as
    // well as "Garnier". A hyphen is fine inside a word, as in "Anne-Sophie", but not in front,
    // and digits or a final dot refuse it.
    const struct {
        const char* mot;
        bool nom;
    } cas[] = {
        {"Anne-Sophie", true}, {"Garnier", true},  {"GARNIER", true},   {"Nom", false},
        {"Engine", false},     {"Tel", false},     {"Li", false},       {"4ans", false},
        {"Formation", false},  {"IDF", false},     {"and", false},      {"Brr", false},
        {"Jean.", false},      {"Rue2", false},    {"Curriculum", false}, {"Madame", false},
        {"Compétences", false}, {"", false},       {"-Anne", false},    {"Lyon", true},
        {"Consultante", true}, {"Mobile", false}, {"Ion", false},     {"Hélène", true},
        // A template's placeholders.
        {"XYZ", false},        {"Unknown-Address", false}, {"Lorem", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(EstMotNom(u8(c.mot)), c.nom) << c.mot;
}

TEST_F(MotsIdentiteTest, ParticlesAndStreetWords)
{
    // Case does not matter for particles, but the list is narrow: "des" and "la" are not in it.
    EXPECT_TRUE(EstParticule(u8("de")));
    EXPECT_TRUE(EstParticule(u8("El")));
    EXPECT_TRUE(EstParticule(u8("LE")));
    EXPECT_FALSE(EstParticule(u8("des")));
    EXPECT_FALSE(EstParticule(u8("la")));

    EXPECT_TRUE(EstMotVoie(u8("Bd")));
    EXPECT_TRUE(EstMotVoie(u8("lotissement")));
    EXPECT_TRUE(EstMotVoie(u8("Allée")));
    EXPECT_TRUE(EstMotVoie(u8("rue")));
    // The whole string must be one known street word, so a plural or a word with something after
    // it fails.
    EXPECT_FALSE(EstMotVoie(u8("Boulevards")));
    EXPECT_FALSE(EstMotVoie(u8("")));
    EXPECT_FALSE(EstMotVoie(u8("RUE DE")));
}

TEST_F(MotsIdentiteTest, StreetLines)
{
    // A street word needs company: "Place Bellecour" is accepted without a house number, "Rue"
    // alone is not. "ADRESSE MISE EN PLACE" shows that a street word at the end of a phrase is not
    // enough.
    const struct {
        const char* ligne;
        const char* attendu;
    } cas[] = {
        {"12 rue des Lilas", "12 rue des Lilas"},
        {"ADRESSE : 12 RUE DES LILAS", ": 12 RUE DES LILAS"},
        {"Adresse : 12 rue des Lilas", ""},
        {"Place Bellecour", "Place Bellecour"},
        {"12, avenue Jean Jaurès, 69007 Lyon, France", ""},
        {"Rue", ""},
        {"1200 PARK DRIVE", "1200 PARK DRIVE"},
        {"BIRTH RUE 12", ""},
        {"Chef de projet junior", ""},
        {"ADRESSE MISE EN PLACE", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ExtraireAdresse(u8(c.ligne)), u8(c.attendu)) << c.ligne;
}

TEST_F(MotsIdentiteTest, PostcodeAndTownLines)
{
    // The result puts the postcode first, so "Lyon 69003" is turned round, while a blank inside
    // the code, as in "75 001", is kept. A code without a town gives nothing, and neither does a
    // town followed by five more words.
    const struct {
        const char* ligne;
        const char* attendu;
    } cas[] = {
        {"Lyon 69003", "69003 Lyon"},
        {"75 001 Paris", "75 001 Paris"},
        {"75011 PARIS", "75011 PARIS"},
        {"2010 Paris Sud", ""},
        {"1000 Bruxelles", ""},
        {"1200 GENEVE", "1200 GENEVE"},
        {"75 001", ""},
        {"75011", ""},
        {"13 008 MARSEILLE", "13 008 MARSEILLE"},
        {"69003 12345", ""},
        {"75011 PARIS ET TOUTE SA REGION PARISIENNE", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ExtraireCPVille(u8(c.ligne)), u8(c.attendu)) << c.ligne;
}

TEST_F(MotsIdentiteTest, PhoneLines)
{
    // Pairs are returned separated by blanks, so hyphens are replaced; of two numbers the first is
    // taken, and words after the number are cut. Ten digits are not enough by themselves: "12 12
    // 1975 75" has ten and is refused.
    const struct {
        const char* ligne;
        const char* attendu;
    } cas[] = {
        {"TEL 06 12 34 56 78", "06 12 34 56 78"},
        {"01 23 45 67 89 Paris", "01 23 45 67 89"},
        {"Tel 06 12 34 56 78", ""},
        {"FAX : 01 02 03 04 05", ""},
        {"12 12 1975 75", ""},
        {"06-12-34-56-78", "06 12 34 56 78"},
        {"06 12 34 56 78 / 01 23 45 67 89", "06 12 34 56 78"},
        {"De 1998 a 2003", ""},
        {"MARS 2010 2015", ""},
        {"01 23 45 67 89 RIEN", "01 23 45 67 89"},
        {"PORTABLE", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ExtraireTelephone(u8(c.ligne)), u8(c.attendu)) << c.ligne;

    // A number written in one piece goes through the phone formatter (display form).
    const QString mobile = ExtraireTelephone(u8("MOBILE 0612345678"));
    // The exact display form is left open here: the checks ask only for a leading plus sign and at
    // most 20 characters.
    EXPECT_FALSE(mobile.isEmpty());
    EXPECT_TRUE(mobile.startsWith(QLatin1Char('+'))) << mobile.toStdString();
    EXPECT_LE(mobile.size(), 20);
    // Twelve pairs, 35 characters with their blanks, must still come back within the 20-character
    // limit.
    EXPECT_LE(ExtraireTelephone(u8("01 23 45 67 89 01 23 45 67 89 11 22")).size(), 20);
}

TEST_F(MotsIdentiteTest, DigitGroups)
{
    // A leading plus sign is allowed for an international prefix; an empty string is no group.
    EXPECT_TRUE(EstGroupeChiffres(u8("0612")));
    EXPECT_TRUE(EstGroupeChiffres(u8("+33")));
    EXPECT_FALSE(EstGroupeChiffres(u8("")));
    EXPECT_FALSE(EstGroupeChiffres(u8("12a")));
}

TEST_F(MotsIdentiteTest, EmailAddresses)
{
    const struct {
        const char* texte;
        const char* attendu;
    } cas[] = {
        {"E-mail: lucie.garnier@orange.fr", "lucie.garnier@orange.fr"},
        {"Contact <lucie.garnier@orange.fr>, merci", "<lucie.garnier@orange.fr>"},
        {"a@b.fr", ""},
        {"x@y.fr puis paul.morel@free.fr", "paul.morel@free.fr"},
        {"sans adresse", ""},
        {"Ecrire @ moi: jean.dupont@gmail.com", "jean.dupont@gmail.com"},
        {"mél : hélène@exemple.fr", "ne@exemple.fr"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ExtraireEmail(u8(c.texte)), u8(c.attendu)) << c.texte;

    EXPECT_TRUE(EstEmail(u8("paul.morel@free.fr")));
    EXPECT_TRUE(EstEmail(u8("pmorel@free.fr")));
    EXPECT_FALSE(EstEmail(u8("@free.fr")));
    // The dot has to come after the "@"; the one in "paul.morel" does not count.
    EXPECT_FALSE(EstEmail(u8("paul.morel@free")));
    EXPECT_FALSE(EstEmail(u8("paul morel@free.fr")));
    EXPECT_FALSE(EstEmail(u8("a@b@c.fr")));
    EXPECT_TRUE(EstEmail(u8("a@b.fr@c")));
    EXPECT_FALSE(EstEmail(u8("")));
}

TEST_F(MotsIdentiteTest, JobTitleOfALine)
{
    // The title is cut out of its sentence: "chez", "pour", "H/F" and a contract in brackets end
    // it, and a label such as "Objectif :" is dropped from the front. Capitals alone do not make a
    // title, as "BÉATRICE LACROIX" gives nothing while "COMPTABLE" is returned.
    const struct {
        const char* texte;
        const char* attendu;
    } cas[] = {
        {"Chef de projet chez un constructeur", "Chef de projet"},
        {"INGENIEUR D'ETUDES SENIOR H/F (CDI)", "INGENIEUR D'ETUDES SENIOR"},
        {"Poste à pourvoir H/F à Lyon", "Poste à pourvoir H/F à Lyon"},
        {"Rien de particulier ici", ""},
        {"Nous recherchons un Développeur Java confirmé pour notre client",
         "Développeur Java confirmé"},
        // A label before the title; a one-word title; a title under a name line.
        {"POSTE RECHERCHÉ : INFIRMIÈRE", "INFIRMIÈRE"},
        {"Objectif : Commerciale sédentaire", "Commerciale sédentaire"},
        {"COMPTABLE", "COMPTABLE"},
        {"BÉATRICE LACROIX", ""},
        {"Licence professionnelle assistant de gestion, Université de Lille",
         "assistant de gestion, Université"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ExtraireIntitulePoste(u8(c.texte)), u8(c.attendu)) << c.texte;
}

}

// A whole name in one cell, as an import's contact-name column holds it.
TEST_F(MotsIdentiteTest, WholeNameCutIntoSurnameAndFirstName)
{
    struct Cas {
        const char* complet;
        const char* nom;
        const char* prenom;
    };
    // A word in capitals beside one in mixed case is the surname, whichever comes first. When both
    // are written alike, the known first name decides: "Durand Jean" and "DUPONT JEAN" both give
    // Jean as the first name. A particle stays with the surname after it, so "de Gaulle Charles"
    // splits before "Charles".
    const Cas cas[] = {
        {"Anne Martin", "Martin", "Anne"},
        {"  Anne   Martin ", "Martin", "Anne"},
        {"Durand Jean", "Durand", "Jean"},
        {"MARTIN Anne", "MARTIN", "Anne"},
        {"Anne MARTIN", "MARTIN", "Anne"},
        {"Jean Pierre DUPONT", "DUPONT", "Jean Pierre"},
        {"Jean-Pierre Dupont", "Dupont", "Jean-Pierre"},
        {"DUPONT JEAN", "DUPONT", "JEAN"},
        {"Jean de Lattre", "de Lattre", "Jean"},
        {"de Gaulle Charles", "de Gaulle", "Charles"},
        // No word tells the first name: the text stays whole as the surname.
        {"Durand Lefebvre", "Durand Lefebvre", ""},
        {"Martin", "Martin", ""},
        {"", "", ""},
    };
    for (const Cas& c : cas) {
        const NomEtPrenom r = SeparerNomComplet(QString::fromUtf8(c.complet));
        EXPECT_EQ(r.nom, QString::fromUtf8(c.nom)) << c.complet;
        EXPECT_EQ(r.prenom, QString::fromUtf8(c.prenom)) << c.complet;
    }
}
