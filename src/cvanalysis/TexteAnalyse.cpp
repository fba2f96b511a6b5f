/*
 * Derives several forms of one text and keeps each after its first use, so that analyses reading
 * the same text share the work. Copies of a TexteAnalyse point to the same Formes, so a form
 * computed through one serves the others. The accessors are const yet fill that shared store
 * without a lock, so copies must not be used from several threads at once. The references they
 * return live as long as the store.
 */
#include "cvanalysis/TexteAnalyse.h"

#include <algorithm>
#include <optional>

#include "cvanalysis/NormaliserTermes.h"
#include "cvanalysis/TexteCV.h"
#include "shared/TextForms.h"

namespace orv {

namespace {

// The text upper-cased by `lettre` (which puts printable ASCII as upperChar does) and each CR
// LF a blank, in one pass: blocks of printable ASCII eight characters at a time.
template <typename Lettre>
QString copieEnCapitales(const QString& texte, Lettre lettre)
{
    // Sized for the worst case: a CR LF pair shrinks to one blank and nothing grows, so "a\r\nb"
    // fills three of four places and the rest is truncated.
    QString copy(texte.size(), Qt::Uninitialized);
    const char16_t* t = reinterpret_cast<const char16_t*>(texte.constData());
    const qsizetype n = texte.size();
    char16_t* const debut = reinterpret_cast<char16_t*>(copy.data());
    char16_t* o = debut;
    for (qsizetype i = 0; i < n;) {
        const qsizetype k = cvtext::upperPrintableAscii(t + i, o, n - i);
        i += k;
        o += k;
        // Handles up to eight characters singly where the fast run stopped, which guarantees
        // progress even when k is 0.
        for (const qsizetype fin = std::min(n, i + 8); i < fin; ++i) {
            if (t[i] == u'\r' && i + 1 < n && t[i + 1] == u'\n') {
                *o++ = u' ';
                // Skips the LF as well; a lone CR or LF goes through `lettre` instead.
                ++i;
                continue;
            }
            *o++ = lettre(t[i]);
        }
    }
    copy.truncate(o - debut);
    return copy;
}

char16_t lettreCV(char16_t c)
{
    const char16_t u = cvtext::upperChar(c);
    return (u == u'É' || u == u'È') ? u'E' : u;
}

char16_t lettreLettre(char16_t c) { return c == u'é' ? u'E' : cvtext::upperChar(c); }

// The two capital forms differ only where the text holds è, É or È: the CV's makes each an E,
// the letter's keeps it (é is an E in both, every other character the same capital).
bool capitalesDifferentes(const QString& texte)
{
    return std::any_of(texte.cbegin(), texte.cend(),
                       [](QChar c) { return c == u'è' || c == u'É' || c == u'È'; });
}

}

// An empty optional means not yet computed, so an empty form or a score of 0 is still remembered.
struct TexteAnalyse::Formes {
    std::optional<QString> capitalesCV;
    std::optional<QString> capitalesLettre;
    std::optional<QString> formeRecherche;
    std::optional<QString> motsAvantTermes;
    std::optional<QString> motsNormalises;
    std::optional<int> pointsCV;
    std::optional<int> pointsLettre;
};

TexteAnalyse::TexteAnalyse() : formes_(std::make_shared<Formes>()) {}

TexteAnalyse::TexteAnalyse(const QString& texte) : texte_(texte), formes_(std::make_shared<Formes>()) {}

// An equal text gets a copy sharing the forms already computed; another text starts with none.
TexteAnalyse TexteAnalyse::pour(const QString& autre) const
{
    return autre == texte_ ? *this : TexteAnalyse(autre);
}

const QString& TexteAnalyse::capitalesCV() const
{
    if (!formes_->capitalesCV)
        formes_->capitalesCV = copieEnCapitales(texte_, lettreCV);
    return *formes_->capitalesCV;
}

const QString& TexteAnalyse::capitalesLettre() const
{
    if (!formes_->capitalesLettre) {
        // Without those letters the CV form is reused. `l` is a separate QString, so the
        // replacement leaves the stored CV form unchanged.
        QString l = capitalesDifferentes(texte_) ? copieEnCapitales(texte_, lettreLettre) : capitalesCV();
        cvtext::replaceAll(l, u"RETOURCHARIOT", u" ");
        formes_->capitalesLettre = std::move(l);
    }
    return *formes_->capitalesLettre;
}

const QString& TexteAnalyse::formeRecherche() const
{
    if (!formes_->formeRecherche)
        formes_->formeRecherche = NormaliserMajuscules(texte_);
    return *formes_->formeRecherche;
}

const QString& TexteAnalyse::motsAvantTermes() const
{
    // One call yields both word forms and they are stored together, so testing one is enough.
    if (!formes_->motsAvantTermes) {
        const FormesTermes f = NormaliserTermesLesDeux(texte_);
        formes_->motsAvantTermes = NormaliserMajuscules(f.sansPaires);
        formes_->motsNormalises = NormaliserMajuscules(f.normale);
    }
    return *formes_->motsAvantTermes;
}

const QString& TexteAnalyse::motsNormalises() const
{
    // Called for its effect of filling both forms.
    motsAvantTermes();
    return *formes_->motsNormalises;
}

// `calcul` runs only on the first request for a figure; later calls get the stored value whatever
// function they pass, so each Figure must keep to one calculation.
int TexteAnalyse::figure(Figure f, int (*calcul)(const TexteAnalyse&)) const
{
    std::optional<int>& v = f == Figure::PointsCV ? formes_->pointsCV : formes_->pointsLettre;
    if (!v)
        v = calcul(*this);
    return *v;
}

}
