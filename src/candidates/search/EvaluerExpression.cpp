#include "candidates/search/EvaluerExpression.h"

#include <QStringList>

#include "cvanalysis/NormaliserTermes.h"

namespace orv {

QString ReduireExpression(QString w)
{
    // Order matters: the OU pairs reduce before the side-by-side pairs of the same pass.
    static const char* const regles[][2] = {
        {"( 0 0 )", "0"}, {"( 0 1 )", "0"}, {"( 1 0 )", "0"}, {"( 1 1 )", "1"},
        {"1 OU 1", "1"},  {"1 OU 0", "1"},  {"0 OU 1", "1"},  {"0 OU 0", "0"},
        {"0 OU 0", "0"},  {"OU OU", "OU"},  {"0 0", "0"},     {"0 1", "0"},
        {"1 0", "0"},     {"1 1", "1"},     {"( 1 )", "1"},   {"( 0 )", "0"},
        {"  ", " "},
    };
    while (w.size() > 3) {
        const qsizetype avant = w.size();
        for (const auto& r : regles)
            w.replace(QLatin1String(r[0]), QLatin1String(r[1]));
        if (w.size() != avant)
            continue;
        // Nothing reduced: a dangling OU goes; without one, brackets that never close (or
        // hold nothing) would loop for ever, so the text is left as it is.
        if (!w.contains(QLatin1String("OU")))
            break;
        w.remove(QLatin1String("OU"));
    }
    return w;
}

namespace {

// The expression's tokens, split at blanks; a quoted phrase is one token, its quotes kept, so
// that "A B" OU C means the phrase or C rather than A, then B or C. A quote that never closes,
// or one inside a word, is dropped.
QStringList jetons(const QString& expression)
{
    const QStringList mots = expression.split(QLatin1Char(' '));
    QStringList out;
    for (qsizetype i = 0; i < mots.size(); ++i) {
        const QString& m = mots[i];
        if (m.startsWith(QLatin1Char('"'))) {
            qsizetype j = m.count(QLatin1Char('"')) >= 2 ? i : -1;
            for (qsizetype k = i + 1; j < 0 && k < mots.size(); ++k)
                if (mots[k].contains(QLatin1Char('"')))
                    j = k;
            if (j >= 0) {
                QString phrase = mots.mid(i, j - i + 1).join(QLatin1Char(' '));
                phrase.remove(QLatin1Char('"'));
                phrase = phrase.simplified();
                if (!phrase.isEmpty())
                    out << QLatin1Char('"') + phrase + QLatin1Char('"');
                i = j;
                continue;
            }
        }
        out << QString(m).remove(QLatin1Char('"'));
    }
    return out;
}

bool estTerme(const QString& j) { return j.size() >= 2 && j != QLatin1String("OU"); }

}

QStringList TermesExpression(const QString& expression)
{
    QStringList out;
    for (const QString& j : jetons(expression))
        if (estTerme(j) && !out.contains(j))
            out << j;
    return out;
}

bool EstPhraseExpression(const QString& terme)
{
    return terme.size() >= 3 && terme.startsWith(QLatin1Char('"')) && terme.endsWith(QLatin1Char('"'));
}

QString GrouperTermes(const QString& expression)
{
    const auto forme = [](const QString& t) { return NormaliserTermes(t, false).split(u' ', Qt::SkipEmptyParts); };
    QStringList sortie, suite;
    const auto finir = [&] {
        if (suite.size() >= 2) {
            QStringList uneAUne;
            for (const QString& t : suite)
                uneAUne << forme(t);
            if (forme(suite.join(u' ')) != uneAUne) {
                sortie << suite.join(u'_');
                suite.clear();
                return;
            }
        }
        sortie << suite;
        suite.clear();
    };
    for (const QString& j : jetons(expression)) {
        if (estTerme(j) && !EstPhraseExpression(j)) {
            suite << j;
            continue;
        }
        finir();
        sortie << j;
    }
    finir();
    return sortie.join(u' ');
}

bool EvaluerExpression(const QString& expression, const TesterTerme& terme)
{
    QString w = QStringLiteral(" ");
    for (QString j : jetons(expression)) {
        if (estTerme(j)) {
            const PresenceTerme p = terme(j);
            if (p == PresenceTerme::SansObjet)
                continue;
            j = p == PresenceTerme::Present ? QStringLiteral("1") : QStringLiteral("0");
        }
        if (j == QLatin1String("0") || j == QLatin1String("1") || j == QLatin1String("(")
            || j == QLatin1String(")") || j == QLatin1String("OU"))
            w += j + QLatin1Char(' ');
    }
    return ReduireExpression(w).trimmed() == QLatin1String("1");
}

}
