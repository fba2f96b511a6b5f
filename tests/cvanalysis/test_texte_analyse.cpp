// One analysed text read by every check: each check's verdict on a shared analysis is the
// verdict it gives on the text alone, whichever check made the forms first.
#include "CvTestSupport.h"

#include "cvanalysis/NormaliserTermes.h"
#include "cvanalysis/ScoreCV.h"
#include "cvanalysis/SiteEmploi.h"
#include "cvanalysis/TexteAnalyse.h"

using namespace orv;

namespace {

class TexteAnalyseTest : public test::CvTest {};

struct CasAnalyse {
    const char* nom;
    QString texte;
    bool cv;
    bool lettre;
};

// The CV score folds è, É and È to E, the letter score does not: a letter written in capitals
// with its accents reads as a letter only through the CV's fold, and must not once the CV
// score has made its form.
QList<CasAnalyse> casAnalyse()
{
    const QString cv = QStringLiteral("Julie Morel\r\njulie.morel@mail.fr\r\nExpérience professionnelle\r\n"
                                      "Formation\r\nCompétences\r\nLangues : anglais courant\r\nLoisirs");
    const QString lettre = QStringLiteral("Madame, Monsieur,\r\nJe vous prie d'agréer l'expression de ma "
                                          "considération distinguée. Votre annonce m'intéresse. Cordialement");
    return {
        {"a CV", cv, true, false},
        {"a letter", lettre, false, true},
        {"a letter in capitals with its accents", QStringLiteral("JE VOUS PRIE D'AGRÉER, MADAME, L'EXPRESSION DE MA CONSIDÉRATION DISTINGUÉE."), false, false},
        {"the same with è and È too", QStringLiteral("TRÈS CHÈRE MADAME, VEUILLEZ AGRÉER MA CONSIDÉRATION DISTINGUÉE, À TRÈS BIENTÔT."), false, false},
        {"a letter whose line marks were written out", QStringLiteral("Madame,retourchariotJe vous remercie de votre réponse retourchariotCordialement, avec ma considération "), false, true},
        {"a letter past 6000 characters", lettre + QString(6000, u'x'), false, false},
        {"nine characters", QStringLiteral("CV CV CV "), false, false},
    };
}

}

TEST_F(TexteAnalyseTest, EachCheckGivesTheVerdictOfTheTextAloneWhicheverRanFirst)
{
    for (const CasAnalyse& c : casAnalyse()) {
        SCOPED_TRACE(c.nom);
        ASSERT_EQ(EstCV(c.texte), c.cv);
        ASSERT_EQ(EstLettreMotivation(c.texte), c.lettre);
        const TexteAnalyse cvDAbord(c.texte);
        EXPECT_EQ(EstCV(cvDAbord), c.cv);
        EXPECT_EQ(EstLettreMotivation(cvDAbord), c.lettre);
        const TexteAnalyse lettreDAbord(c.texte);
        EXPECT_EQ(EstLettreMotivation(lettreDAbord), c.lettre);
        EXPECT_EQ(EstCV(lettreDAbord), c.cv);
        // A copy shares the forms and the scores kept, and the file's part is added each time.
        const TexteAnalyse copie = cvDAbord;
        EXPECT_EQ(EstCV(copie), c.cv);
        EXPECT_EQ(EstLettreMotivation(copie, QStringLiteral("/dossier/LETTRES/a.pdf")),
                  EstLettreMotivation(c.texte, QStringLiteral("/dossier/LETTRES/a.pdf")));
    }
}

TEST_F(TexteAnalyseTest, AnotherTextGetsFormsOfItsOwn)
{
    const QList<CasAnalyse> l = casAnalyse();
    const TexteAnalyse cv(l[0].texte);
    ASSERT_TRUE(EstCV(cv));
    EXPECT_EQ(DetecterSiteEmploi(cv), QString());
    const TexteAnalyse lettre = cv.pour(l[1].texte);
    EXPECT_EQ(lettre.texte(), l[1].texte);
    EXPECT_FALSE(EstCV(lettre));
    EXPECT_TRUE(EstLettreMotivation(lettre));
    const TexteAnalyse annonce = cv.pour(l[0].texte + QStringLiteral(" vu sur pole-emploi le 3 mars"));
    EXPECT_EQ(DetecterSiteEmploi(annonce), QStringLiteral("pole-emploi"));
    // The same text keeps what was made.
    EXPECT_EQ(&cv.pour(QString(l[0].texte)).capitalesCV(), &cv.capitalesCV());
}

TEST_F(TexteAnalyseTest, BothTermFormsFromOneFoldAreTheFormsMadeApart)
{
    for (const QString& t : {QString(), QStringLiteral("   "), QStringLiteral("Chef de projets informatiques, C++ et C#"),
                             QStringLiteral("- Ingénieur d'études / développeuse - Java"),
                             QStringLiteral("Responsables commerciales  diplômées, vendeuses")}) {
        SCOPED_TRACE(t.toStdString());
        const FormesTermes f = NormaliserTermesLesDeux(t);
        EXPECT_EQ(f.sansPaires, NormaliserTermesSansMemoire(t, true));
        EXPECT_EQ(f.normale, NormaliserTermesSansMemoire(t, false));
    }
}
