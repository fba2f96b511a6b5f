// The mailing preview merge: what the campaign window shows for a template that is not a
// word-processing one. Tokens without a value stay visible.
#include "MergeFixture.h"

#include "templates/RemplacerToutMailingLoad.h"

using namespace orv;

namespace {
class MailingPreview : public test::MergeTest {
protected:
    QString preview(const QString& text, qint32 numCV = 0, bool garder = false)
    {
        return RemplacerToutMailingLoad(text, numCV, 0, garder);
    }
};
}

TEST_P(MailingPreview, SenderDateAndClosing)
{
    ORV_MERGE_ENGINE();
    hideCandidate();
    const std::pair<const char*, const char*> cases[] = {
        {"#DATE# #datelong#", "03/03/2025 03 mars 2025"},
        {"#masignature#", "Claire Martin<br><i>Consultante</i>"},
        {"#monsiren# #inconnu# #nom#", "123456789 #inconnu# #nom#"},
        {"a#-SautDePage-#b", "a<DIV STYLE=\"PAGE-BREAK-BEFORE: always\"></DIV>b"},
        {"%PDF a<br>b&nbsp;c", "%PDF a - b;c"},
        {"sans jeton", "sans jeton"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(preview(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST_P(MailingPreview, VacancyCompanyContactAndCandidates)
{
    ORV_MERGE_ENGINE();
    hideCandidate();
    const QString out = preview(QStringLiteral("#ReferenceAO# #raisonsocialeAO# #TitreCAO# #NomCAO# #CandidatsAO#"));
    EXPECT_TRUE(out.startsWith(QStringLiteral("REF-7 A&amp;B &lt;script&gt; Madame DURAND <table"))) << out.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("<tr>")), 2);
    // The candidates table's grey border takes the CV colour only in the candidate part.
    EXPECT_TRUE(out.contains(QStringLiteral("#c0c0c0")));
    // Lower case "ao#": the stage does not run.
    EXPECT_EQ(preview(QStringLiteral("#candidatsao#")), QStringLiteral("#candidatsao#"));
}

TEST_P(MailingPreview, CandidateSectionsColoursAndFamilies)
{
    ORV_MERGE_ENGINE();
    insert("Referentiel", {"Famille", "Terme", "Actif"}, {QStringLiteral("Compétences langages"), QStringLiteral("Droit"), true});
    insert("Referentiel", {"Famille", "Terme", "Actif"}, {QStringLiteral("Compétences langages"), QStringLiteral("Contrats"), true});
    insert("Referentiel", {"Famille", "Terme", "Actif"}, {QStringLiteral("Diplômes nationaux"), QStringLiteral("Master"), true});
    insert("Referentiel", {"Famille", "Terme", "Actif"}, {QStringLiteral("Diplômes nationaux"), QStringLiteral("DUT"), true});
    const QString out = preview(QStringLiteral("#PrenomCV# #NomCV# #Situation# #NbEnfants# #Age# #titrecourtcv# #Initiales# "
                                               "#Competences# #808080# #Compétenceslangages# #Diplômesnationaux#"));
    EXPECT_EQ(out, QStringLiteral("Jeanne DUBOIS Mariée 3 enfants 34 ans Mme J.D. <cv>Droit social, contrats</cv> "
                                  "#995511# Droit, Contrats Master"));
    // The recipient's tokens are left to the merge of each recipient: the candidate shown
    // fills neither the addressee's name nor title nor telephone.
    EXPECT_EQ(preview(QStringLiteral("#titre# #titrecourt# #Nom# #Prenom# #telephone# #Email# #NomCV#")),
              QStringLiteral("#titre# #titrecourt# #Nom# #Prenom# #telephone# #Email# DUBOIS"));
    // The gate is in exact case: "#etudes#" alone does not open the candidate part.
    EXPECT_EQ(preview(QStringLiteral("#etudes# #Experience#")), QStringLiteral("#etudes# #Experience#"));
    // Colours kept on demand.
    EXPECT_EQ(preview(QStringLiteral("#NomCV# #808080"), 0, true), QStringLiteral("DUBOIS #808080"));
}

ORV_BOTH_ENGINES(MailingPreview);
