// Keyword expressions with OU tested on one CV: the reduction, the terms and quoted phrases it
// asks about. Here a word is present when the CV's words, as the word index holds them, hold
// the term's own, and a phrase when the folded text holds it.
#include <gtest/gtest.h>

#include "candidates/search/EvaluerExpression.h"
#include "cvanalysis/NormaliserTermes.h"
#include "shared/TextForms.h"

#include <QSet>

using namespace orv;

namespace {

// The expression as the keyword phase hands it over (upper case, brackets between blanks), on
// a CV whose words are those the index lists it under.
bool evaluer(const char* texte, const char* expression)
{
    const QStringList mots = NormaliserMajuscules(NormaliserTermes(QString::fromUtf8(texte), false)).split(u' ');
    const QSet<QString> cv(mots.cbegin(), mots.cend());
    const QString plie = QLatin1Char(' ') + NormaliserMajuscules(QString::fromUtf8(texte)) + QLatin1Char(' ');
    return EvaluerExpression(QString::fromUtf8(expression), [&](const QString& terme) {
        if (EstPhraseExpression(terme))
            return plie.contains(QLatin1Char(' ') + NormaliserMajuscules(terme) + QLatin1Char(' ')) ? PresenceTerme::Present
                                                                                                  : PresenceTerme::Absent;
        const QString forme = NormaliserTermes(terme, false);
        if (forme.isEmpty())
            return PresenceTerme::SansObjet;
        for (const QString& m : forme.split(u' '))
            if (!cv.contains(m))
                return PresenceTerme::Absent;
        return PresenceTerme::Present;
    });
}

}

TEST(EvaluerExpression, TermsOperatorsAndBrackets)
{
    struct Cas {
        const char *texte, *expression;
        bool attendu;
    } cas[] = {
        // Either term, in any case and with or without its accents, as the index holds words.
        {"Comptable confirmée", "COMPTABLE OU JAVA", true},
        {"Infirmière diplômée", "INFIRMIERE OU COMPTABLE", true},
        {"infirmières de nuit", "INFIRMIÈRE OU COMPTABLE", true},
        {"l'anglais courant", "L'ANGLAIS OU ALLEMAND", true},
        // Here a whole word: JAVA is not in "javascript" (the search also reads longer words).
        {"développeur javascript", "COMPTABLE OU JAVA", false},
        {"plombier", "COMPTABLE OU JAVA", false},
        // OU reduces before the side-by-side "and" of the same pass.
        {"gestion de paie", "COMPTA JAVA OU PAIE", false},      // 0 0 OU 1 -> 0 1 -> 0
        {"comptable", "COMPTABLE OU JAVA PAIE", false},         // 1 OU 0 0 -> 1 0 -> 0
        {"comptable et java", "( COMPTABLE JAVA ) OU PAIE", true},  // ( 1 1 ) OU 0 -> 1 OU 0 -> 1
        {"comptable", "( COMPTABLE JAVA ) OU PAIE", false},
        {"comptable java paie", "COMPTABLE JAVA OU PAIE", true},
        // One-letter words are dropped; lone digits are constants.
        {"java", "JAVA OU C", true},
        {"rien", "0 OU 1", true},
        {"rien", "0 OU 0", false},
        {"rien", "1 OU RUBY", true},
        // A dangling OU at either end goes; the rest decides.
        {"java", "OU JAVA", true},
        {"java", "JAVA OU", true},
        {"ruby", "OU JAVA", false},
        // A quoted phrase is one term: its words neither count alone nor bind to the OU beside it.
        {"chef de projet", "\"CHEF DE PROJET\" OU RUBY", true},
        {"chef du projet", "\"CHEF DE PROJET\" OU RUBY", false},
        {"comptable", "COMPTABLE OU \"CHARGÉE DE RECRUTEMENT\"", true},
        {"chargée de recrutement", "COMPTABLE OU \"CHARGÉE DE RECRUTEMENT\"", true},
        {"recrutement", "\"CHARGÉE DE RECRUTEMENT\" OU COMPTABLE", false},
        {"chargée de recrutement", "( \"CHARGÉE DE RECRUTEMENT\" OU COMPTABLE ) PAIE", false},
        // A joining word is no term, as it is no word of the index: a leftover ET, a "de".
        {"java et paie", "ET JAVA OU RUBY", true},
        {"ruby", "DE OU JAVA", false},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(evaluer(c.texte, c.expression), c.attendu) << c.expression << " on " << c.texte;
}

TEST(EvaluerExpression, TermsAreListedOnceInTheirOrder)
{
    EXPECT_EQ(TermesExpression(QStringLiteral(" ( JAVA \"CHEF PROJET\" ) OU JAVA OU C 1 ")),
              (QStringList{QStringLiteral("JAVA"), QStringLiteral("\"CHEF PROJET\"")}));
    // A quote that never closes is dropped and its words count one by one; empty quotes give nothing.
    EXPECT_EQ(TermesExpression(QStringLiteral(" \"CHEF PROJET OU RUBY ")),
              (QStringList{QStringLiteral("CHEF"), QStringLiteral("PROJET"), QStringLiteral("RUBY")}));
    EXPECT_EQ(TermesExpression(QStringLiteral(" \"\" OU RUBY ")), QStringList{QStringLiteral("RUBY")});
}

TEST(EvaluerExpression, WordsTheNormalFormRewritesTogetherAreOneTerm)
{
    struct Cas {
        const char *expression, *groupee;
    } cas[] = {
        {"CHEF DE PROJET OU COMPTABLE", "CHEF_DE_PROJET OU COMPTABLE"},
        {"( PROJECT MANAGER ) OU RH", "( PROJECT_MANAGER ) OU RH"},
        // Words the normal form keeps one by one stay terms of their own; a phrase stays whole.
        {"JAVA PYTHON OU \"SQL SERVEUR\"", "JAVA PYTHON OU \"SQL SERVEUR\""},
        {"\"CHEF DE PROJET\" OU RH", "\"CHEF DE PROJET\" OU RH"},
        {"COMPTABLE OU 1", "COMPTABLE OU 1"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(GrouperTermes(QString::fromUtf8(c.expression)), QString::fromUtf8(c.groupee)) << c.expression;
    EXPECT_TRUE(evaluer("chef de projet", "CHEF_DE_PROJET OU RUBY"));
    EXPECT_FALSE(evaluer("chef d'équipe", "CHEF_DE_PROJET OU RUBY"));
}

TEST(EvaluerExpression, BracketsThatNeverReduceEndFalse)
{
    // An opening bracket never closed, brackets with nothing in them, a closing one alone:
    // the reduction stops instead of looping, and the CV does not match.
    EXPECT_FALSE(evaluer("java", "( JAVA OU RUBY"));
    EXPECT_FALSE(evaluer("java", "( ) JAVA OU RUBY"));
    EXPECT_FALSE(evaluer("java", "JAVA ) OU RUBY"));
    EXPECT_EQ(ReduireExpression(QStringLiteral(" ( 1 ")), QStringLiteral(" ( 1 "));
    EXPECT_EQ(ReduireExpression(QStringLiteral(" ( 1 OU 0 ) ")), QStringLiteral(" 1 "));
}
