// Origin of a CV from the job-board names its text holds.
#include "CvTestSupport.h"

#include "cvanalysis/SiteEmploi.h"

using namespace orv;

// A name counts only as a whole word with text on both sides: "monsters" gives nothing, nor does
// "monster" as the first or last word. Case, and a hyphen, blank or apostrophe inside a name, make
// no difference, and the answer has one spelling: "POLE-EMPLOI" and "pole emploi" both give
// "pole-emploi".
TEST(SiteEmploi, Cases)
{
    const struct {
        const char16_t* texte;
        const char* attendu;
    } cas[] = {
        {u"CV reçu via Pôle-Emploi le 3 mars", "pole-emploi"},
        {u"CV reçu via pole emploi le 3 mars", "pole-emploi"},
        {u"CV reçu via POLE-EMPLOI le 3 mars", "pole-emploi"},
        {u"annonce CADREMPLOI du jour", "cadremploi"},
        {u"vu sur indeed et sur monster aussi", "monster"},
        {u"les monsters du jobtechnique ici", ""},
        {u"monster seul au début", ""},
        {u"à la fin seulement monster", ""},
        {u"trouvé sur l'etudiant hier", "l-etudiant"},
        {u"trouvé sur l etudiant hier", "l-etudiant"},
        {u"offre stage fr junior", "stage-fr"},
        {u"", ""},
        {u"rien de connu ici", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(DetecterSiteEmploi(QString::fromUtf16(c.texte)), QString::fromUtf8(c.attendu))
            << QString::fromUtf16(c.texte).toStdString();
}
