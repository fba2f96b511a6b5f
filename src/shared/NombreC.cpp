#include "shared/NombreC.h"

#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <optional>
#include <string>

namespace orv {

namespace {

// A number of ASCII digits alone, after an optional sign, with fifteen digits at most, is
// exact in a double and read without strtod, whose set-up costs more than the leading-number
// readers' own work; most numbers the program reads are such.
std::optional<double> wholeNumber(std::string_view chiffres)
{
    const std::size_t debut = !chiffres.empty() && (chiffres[0] == '-' || chiffres[0] == '+') ? 1 : 0;
    if (chiffres.size() == debut || chiffres.size() - debut > 15)
        return std::nullopt;
    quint64 v = 0;
    for (std::size_t k = debut; k < chiffres.size(); ++k) {
        if (chiffres[k] < '0' || chiffres[k] > '9')
            return std::nullopt;
        v = v * 10 + quint64(chiffres[k] - '0');
    }
    return chiffres[0] == '-' ? -double(v) : double(v);
}

}  // namespace

double decimalNumber(std::string_view chiffres)
{
    if (const std::optional<double> entier = wholeNumber(chiffres))
        return *entier;
    // The "C" locale of the C library, made once: strtod_l reads with it and never with the
    // locale of the process or of the thread.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    char court[64];
    std::string long_;
    const char* texte = court;
    if (chiffres.size() < sizeof court) {
        if (!chiffres.empty())
            std::memcpy(court, chiffres.data(), chiffres.size());
        court[chiffres.size()] = 0;
    } else {
        long_.assign(chiffres);
        texte = long_.c_str();
    }
    return strtod_l(texte, nullptr, c);
}

}
