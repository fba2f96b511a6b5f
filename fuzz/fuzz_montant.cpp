// Amounts typed into the finance fields or read from an imported file: any text is read
// without harm, never as something ValeurNumerique would read differently, and an amount
// read back from its own texts is the same amount.
#include "FuzzSupport.h"

#include "shared/Helpers.h"
#include "shared/Montant.h"

#include <cmath>

ORV_FUZZ_TARGET(montant)
{
    const QString texte = orv::fuzz::latin1(data, size);
    const std::optional<orv::Montant> m = orv::Montant::lire(texte);
    const double v = orv::ValeurNumerique(texte);
    if (!m) {
        ORV_FUZZ_CHECK(v == 0.0 || std::abs(v) >= 9999999999999.99, texte);
        return 0;
    }
    ORV_FUZZ_CHECK(m->dansLesLimites(), texte);
    ORV_FUZZ_CHECK(double(m->enCentimes()) / 100.0 == v, texte);
    ORV_FUZZ_CHECK(orv::Montant::lire(m->texteSql()) == m, texte);
    ORV_FUZZ_CHECK(orv::Montant::lire(m->texteAffiche()) == m, texte);

    // A product with a factor taken from the text's length is rounded once: it lies within
    // half a cent of the exact value.
    const qint64 num = qint64(size % 1000) - 300;
    const qint64 den = qint64(size % 7) + 1;
    const std::optional<orv::Montant> p = m->fois(num, den);
    if (p) {
        const __int128 exact2 = static_cast<__int128>(m->enCentimes()) * num * 2;
        const __int128 got2 = static_cast<__int128>(p->enCentimes()) * den * 2;
        const __int128 ecart = exact2 > got2 ? exact2 - got2 : got2 - exact2;
        ORV_FUZZ_CHECK(ecart <= den, texte);
    }
    return 0;
}
