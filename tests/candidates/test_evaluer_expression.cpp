// Keyword expressions with OU tested on one CV text.
#include <gtest/gtest.h>

#include "candidates/EvaluerExpression.h"

using namespace orv;

namespace {

// The expression as the keyword phase hands it over: upper case, brackets between blanks.
bool evaluer(const char* texte, const char* expression, const char* phrase = "")
{
    return EvaluerExpression(QString::fromUtf8(texte), QString::fromUtf8(expression), QString::fromUtf8(phrase));
}

}

TEST(EvaluerExpression, TermsOperatorsAndBrackets)
{
    struct Cas {
        const char *texte, *expression;
        bool attendu;
    } cas[] = {
        // Either term, in any case, also inside a longer word.
        {"Comptable confirmée", "COMPTABLE OU JAVA", true},
        {"développeur javascript", "COMPTABLE OU JAVA", true},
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
        // Quotes are removed and the phrase words count one by one.
        {"chef de projet", "\"CHEF PROJET\" OU RUBY", true},
        // Leftover ET at an end is an ordinary term ("et" is found inside many words).
        {"java et paie", "ET JAVA OU RUBY", true},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(evaluer(c.texte, c.expression), c.attendu) << c.expression << " on " << c.texte;
}

TEST(EvaluerExpression, QuotedPhraseMustBeInTheTextFirst)
{
    EXPECT_TRUE(evaluer("Chef de Projet junior, java", "JAVA OU RUBY", "CHEF DE PROJET"));
    EXPECT_FALSE(evaluer("chef projet, java", "JAVA OU RUBY", "CHEF DE PROJET"));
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
