/*
 * Runs the term readers of a CV over tables of short texts: the terms of a named family, the
 * highest diploma, and a job title shortened or written out. Each row is a call of its own,
 * compared with the exact string, blanks and line breaks included. The diploma reader also has an
 * effect outside its result: with the import window up it can write a study level into a shared
 * state field, so its two tests cover the same function without and with that window.
 */
#include "CvTestSupport.h"
#include "cvanalysis/TermesCV.h"

using namespace orv;

namespace {

using TermesTest = test::CvTest;

TEST_F(TermesTest, LanguagesAndLevelsFollowListOrder)
{
    // Terms come out in the order of the family's list, not of the text: "COURANT" stands before
    // "SCOLAIRE" yet the answer is "scolaire,courant". Only capitals match in the text, and the
    // family name is case-sensitive too.
    const struct {
        const char* famille;
        const char* texte;
        const char* attendu;
    } cas[] = {
        {"Langues", "ANGLAIS COURANT ESPAGNOL SCOLAIRE", "Anglais,Espagnol"},
        {"Niveau langue", "ANGLAIS COURANT ESPAGNOL SCOLAIRE", "scolaire,courant"},
        {"Langues", "anglais courant", ""},
        {"Niveau langue", "anglais courant", ""},
        {"Langues", "ENGLISH FLUENT ANGLAIS", "Anglais,English"},
        {"Langues", "FRANCAISE", "Francais"},
        {"Niveau langue", "PROFESSIONNEL", ""},
        {"Niveau langue", "NOTIONS D ALLEMAND LANGUE MATERNELLE", "notion,maternelle"},
        {"Langues", "", ""},
        {"langues", "ANGLAIS", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ExtraireTermesFamille(u8(c.famille), u8(c.texte)), u8(c.attendu)) << c.texte;
}

TEST_F(TermesTest, HighestDiplomaWithoutTheImportWindow)
{
    const QString x150(150, QLatin1Char('x'));
    // The rank of the diploma decides, not its place: the DUT on the second line wins over the BTS
    // on the first. After 150 characters of padding, the year nearest before the diploma is added
    // on a line of its own, 2003 rather than 2001, but 1955 is not.
    const struct {
        QString texte;
        QString attendu;
    } cas[] = {
        {u8("2005 : Master 2 informatique mention bien (Paris)"), u8(" MASTER 2 INFORMATIQUE ")},
        {u8("Licence de lettres, puis Master en droit des affaires"), u8(" MASTER")},
        {u8("Diplôme d'ingénieur en informatique"), u8("INGENIEUR")},
        {u8("1 Maîtrise de droit"), u8("MAITRISE DE DROIT")},
        {u8("Maîtrise"), QString()},
        {x150 + u8(" 2001 2003 DUT GEA"), u8(" DUT GEA\r\nAnnée 2003")},
        {x150 + u8(" 1955 DUT GEA"), u8(" DUT GEA")},
        {u8("BTS commerce\r\nDUT informatique\r\n"), u8(" DUT INFORMATIQUE RC")},
        {u8("DESS de gestion"), QString()},
        {u8("Bac+5 en informatique"), QString()},
        {u8("Brevet d'études"), u8("BREVET D ETUDES")},
        {u8("Obtention du D.E.S.S. de finance"), u8(" D E S S DE FINANCE")},
        {u8("Titulaire du Bac S option maths"), u8(" BAC S ")},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ExtraireDiplome(c.texte), c.attendu) << c.texte.toStdString();
    // Without the window, reading diplomas must not create the field.
    EXPECT_FALSE(state().field(QStringLiteral("FormAssistImport.NiveauBac")).isValid());
}

TEST_F(TermesTest, HighestDiplomaRaisesTheStudyLevelOfTheImportWindow)
{
    const QString niveau = QStringLiteral("FormAssistImport.NiveauBac");
    // Must come before the calls below: the same engineer's diploma gives "INGENIEUR" without the
    // window and "D INGENIEUR " with it.
    assistantVisible();

    state().setField(niveau, QStringLiteral("0"));
    EXPECT_EQ(ExtraireDiplome(u8("Diplôme d'ingénieur en informatique")), u8("D INGENIEUR "));
    EXPECT_EQ(state().fieldText(niveau), u8("5"));

    // Set back to 0 because the call before left 5, which would hide a doctorate that wrote
    // nothing.
    state().setField(niveau, QStringLiteral("0"));
    ExtraireDiplome(u8("Doctorat 3ème cycle, Université de Lyon"));
    EXPECT_EQ(state().fieldText(niveau), u8("5"));

    // A level of 3 stays as it is, although the same Licence writes 4 into an empty field below.
    state().setField(niveau, QStringLiteral("3"));
    ExtraireDiplome(u8("Licence, Université de Lyon"));
    EXPECT_EQ(state().fieldText(niveau), u8("3"));

    state().setField(niveau, QString());
    ExtraireDiplome(u8("Licence, Université de Lyon"));
    EXPECT_EQ(state().fieldText(niveau), u8("4"));

    state().setField(niveau, QStringLiteral("0"));
    EXPECT_EQ(ExtraireDiplome(u8("Aucun diplôme")), u8(" "));
    EXPECT_EQ(state().fieldText(niveau), u8("0"));
}

TEST_F(TermesTest, JobTitleAbbreviations)
{
    // Mode 0 shortens, mode 1 writes abbreviations out and mode 2 here only sets the capitals. In
    // mode 1 a repeated abbreviation is written out once: "CP CP" gives "Chef de Projet Cp".
    const struct {
        const char* titre;
        int mode;
        const char* attendu;
    } cas[] = {
        {"Chef de projet", 0, "CP"},
        {"Directeur commercial", 0, "Dir. Cial"},
        {"Ingénieur commercial", 0, "Ing. Cial"},
        {"Consultante systèmes", 0, "Cons. Syst"},
        {"Technicien de maintenance informatique", 0, "Tech de Maint Info"},
        {"Attachée commerciale", 0, "CIALE"},
        {"Responsable des ressources humaines", 0, "Resp. Des Ressources"},
        {"Responsable marketing opérationnel", 0, "Resp. Mkt Ope"},
        // The title's own words keep their accents in the lists.
        {"Développeur web senior confirmé H/F", 0, "Dev Web Senior Confirmé H/f"},
        {"Secrétaire médicale", 0, "Secrétaire Médicale"},
        {"Éducatrice spécialisée", 0, "Éducatrice Spécialisée"},
        {"Ingénieur d'études", 0, "Ing. Etudes"},
        {"Assistante commerciale", 0, "Assist.ciale"},
        {"Télécommunications", 0, "Telecomm.s"},
        {"DBA", 0, "DBA"},
        {"CP", 1, "Chef de Projet"},
        {"CP CP", 1, "Chef de Projet Cp"},
        {"Dir. projet", 1, "Directeur Projet"},
        {"DBA Oracle", 1, "Administrateur Bases de Donnees Oracle"},
        {"AP Cobol", 1, "Ingenieur d'etude et Developpement Cobol"},
        {"AMOA", 1, "Assistant A Maitrise d Ouvrage"},
        {"chef de projet", 2, "Chef de Projet"},
        {"", 0, ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(AbregerIntitule(u8(c.titre), c.mode), u8(c.attendu)) << c.titre << " " << c.mode;
}

}
