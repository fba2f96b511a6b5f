/*
 * Checks how an event's text is sorted into an action type and how it is shortened into a calendar
 * subject. Several keywords often occur in one text, so the tables mainly fix which of them wins.
 * TypeActionDepuisTexte also depends on program state, namely the visible form and the custom type
 * settings, which the tests set before calling it. SujetCalendrier is tested on text alone.
 */
#include "EventTestSupport.h"

#include "events/EventParsers.h"

using namespace orv;

namespace {

class ActionType : public orv::test::EventTest {};

// Both strings are UTF-8; the type must match to the character, including the typographic
// apostrophe and dash in some labels.
struct TypeCase {
    const char* text;
    const char* type;
};

// Uses EXPECT, so a mismatch prints its text and the remaining cases still run. The state is read
// at each call, so set fields and settings before calling this.
void checkAll(std::initializer_list<TypeCase> cases)
{
    for (const TypeCase& c : cases)
        EXPECT_EQ(TypeActionDepuisTexte(QString::fromUtf8(c.text)), QString::fromUtf8(c.type))
            << c.text;
}

}  // namespace

// Position and form of a word matter as well as its presence: "Appeler" outranks "devis" but
// "Rappel" does not, and "Tel à Durand" is a call while "Création tel" is not. A bracketed label
// has to match in case too.
TEST_F(ActionType, BracketedLabelsAndKeywords)
{
    checkAll({
        {"Rendez-vous (Contact téléphonique)", "Contact téléphonique"},
        {"Rendez-vous (mailing)", "Rendez-vous / Entretien"},  // not the label "Mailing"
        {"Devis (Avis positif) (Mailing)", "Mailing"},  // list order decides
        {"Appeler M. Martin pour le devis", "Contact téléphonique"},
        {"Rappel devis", "Bon de commande / Devis"},
        {"Rappel client", "Divers"},
        {"RDV client lundi", "Rendez-vous / Entretien Client"},
        {"Formation SALON", "Formation"},
        {"Salon de la formation", "Formation"},
        {"Réunion au salon", "Réunion"},
        {"Réception de la commande", "Bon de commande / Devis"},
        {"Réception annuelle", "Evènement"},
        {"Tel à Durand", "Contact téléphonique"},
        {"Création tel", "Divers"},
        {"Appel d'offre Mairie", "Appel d'offre"},
        {"Congés", "Congés"},
        {"Envoi e-mail", "Contact E-mail"},
        {"(CPG12) Dest : a@b.fr", "Campagne de communication"},
        {"Synthèse d'entretien avec Paul", "Synthèse d\u2019entretien"},
        {"Prise de poste CDI placement", "Prise de poste \u2013 CDI placement"},
        {"Attention au devis", "Attention !"},
        {"Sujet : candidature", "E-mail d'accompagnement"},
        {"", "Divers"},
    });
}

TEST_F(ActionType, OnlyTheFirst200CharactersCount)
{
    // The filler is 300 characters long, so "RDV" lies past the limit and cannot count.
    EXPECT_EQ(TypeActionDepuisTexte(QStringLiteral("x ").repeated(150) + QStringLiteral("RDV")),
              "Divers");
}

// The first text opens with "RDV", which would otherwise make it an appointment; the vacancy
// wording decides instead.
TEST_F(ActionType, VacancyLinkWinsOverEverythingAfterIt)
{
    EXPECT_EQ(TypeActionDepuisTexte(QStringLiteral("RDV\r\nRéférence interne : 12\r\nAjouté aux")),
              "Affectation candidat");
    EXPECT_EQ(TypeActionDepuisTexte(
                  QStringLiteral("Le(s) candidat(s) suivant(s) que vous avez lié à l'offre")),
              "Rappel lien candidat-AO");
}

TEST_F(ActionType, CandidateScreenRules)
{
    // Run before the form is made visible: the same text gives "Avis positif" afterwards.
    EXPECT_EQ(TypeActionDepuisTexte(QStringLiteral("Avis favorable")), "Divers");
    state().setField(QStringLiteral("FormCV.Visible"), true);
    // "défavorable" contains "favorable", so the negative opinion has to be recognised in spite of
    // the positive word inside it.
    checkAll({
        {"Avis favorable", "Avis positif"},
        {"Avis défavorable", "Avis négatif"},
        {"Ne convient pas", "Avis négatif"},
        {"Bonjour Madame", "Lettre d'accompagnement"},
    });
}

TEST_F(ActionType, CustomTypeSkipsEmptyTerms)
{
    state().setSetting(QStringLiteral("NomActionPerso"), QStringLiteral("Parrainage"));
    // The comma at the end yields an empty term. Every text contains the empty string, so without
    // the skip "Rien" would become "Parrainage".
    state().setSetting(QStringLiteral("TermesActions"), QStringLiteral("parrain,filleul,"));
    checkAll({
        {"Appel du parrain", "Parrainage"},
        {"Présenter le filleul", "Parrainage"},
        {"Appel client", "Contact téléphonique"},  // the empty last term matches nothing
        {"Rien", "Divers"},
    });
    // An empty name switches the custom type off although its terms are still set.
    state().setSetting(QStringLiteral("NomActionPerso"), QString());
    checkAll({{"Appel du parrain", "Contact téléphonique"}});
}

// Line breaks become spaces and semicolons become commas. An opening header is dropped only if
// something follows it: "Planification modifiée par Paul" alone is kept whole. The final marker
// goes, along with a bracketed note just before it.
TEST(CalendarSubject, DropsHeadersMarkersAndSuffixes)
{
    const struct {
        const char* text;
        const char* subject;
    } cases[] = {
        {"Le 15/12/2026 vous avez écrit :\r\nRDV chez Durand [12]", "RDV chez Durand"},
        {"Réunion; bilan", "Réunion, bilan"},
        {"Planification modifiée par Paul\r\nRéunion\r\nsuite", "Réunion suite"},
        {"Appel Durand\r\n(OTL0001AB)", "Appel Durand"},
        {"Note (interne)\r\n(OTL0001AB)", "Note"},
        {"Le client rappelle, merci", "merci"},
        {"Le client rappelle", "Le client rappelle"},
        {"Planification modifiée par Paul", "Planification modifiée par Paul"},
        {"  Appel  ", "Appel"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SujetCalendrier(QString::fromUtf8(c.text)), QString::fromUtf8(c.subject))
            << c.text;
}
