#include "import/lecteurxls/ValeursBiff.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace orv::import::xls {

namespace {

constexpr uint16_t kFormule = 0x0006;
constexpr uint16_t kFinFlux = 0x000A;
constexpr uint16_t kModeDate = 0x0022;
constexpr uint16_t kPageCode = 0x0042;
constexpr uint16_t kSuite = 0x003C;
constexpr uint16_t kFeuille = 0x0085;
constexpr uint16_t kMulRk = 0x00BD;
constexpr uint16_t kNombre = 0x0203;
constexpr uint16_t kRk = 0x027E;
constexpr uint16_t kXf = 0x00E0;
constexpr uint16_t kBooleenErreur = 0x0205;
constexpr uint16_t kTexteFormule = 0x0207;
constexpr uint16_t kFormat = 0x041E;
constexpr uint16_t kDebutFlux = 0x0809;

uint16_t u16(std::string_view b, size_t at)
{
    return at + 2 <= b.size() ? uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8) : 0;
}

uint32_t u32(std::string_view b, size_t at)
{
    return at + 4 <= b.size() ? uint32_t(u16(b, at)) | uint32_t(u16(b, at + 2)) << 16 : 0;
}

void utf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// An 8-bit text of an older workbook (BIFF5) in Windows-1252, the code page of the files
// this program meets; other code pages are left out.
std::string texteWindows1252(std::string_view octets)
{
    static const uint16_t k80[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                     0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    for (const char ch : octets) {
        const uint8_t c = uint8_t(ch);
        utf8(out, c >= 0x80 && c < 0xA0 ? k80[c - 0x80] : c);
    }
    return out;
}

// An RK number: 30 bits of a double's head or of an integer, perhaps divided by 100.
double nombreRk(uint32_t rk)
{
    double d = 0;
    if (rk & 0x02) {
        d = double(int32_t(rk) >> 2);
    } else {
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&d, &bits, 8);
    }
    return (rk & 0x01) ? d / 100 : d;
}

struct Enregistrement {
    uint16_t type = 0;
    std::string_view donnees;
};

// A BIFF8 string (character count, flags, characters) that may run on in the records that
// follow its own: each continuation starts with a flags byte of its own. UTF-16 pairs joined.
std::string texteBiff8(const std::vector<std::string_view>& morceaux, size_t debut, size_t compte, bool avecLongueur)
{
    std::string out;
    if (morceaux.empty())
        return out;
    std::string_view m = morceaux[0];
    size_t p = debut;
    size_t n = compte;
    if (avecLongueur) {
        if (p + 3 > m.size())
            return out;
        n = u16(m, p);
        p += 2;
    }
    uint8_t drapeaux = p < m.size() ? uint8_t(m[p++]) : 0;
    // Rich text runs and phonetic blocks come after the characters: only their sizes matter here.
    if (drapeaux & 0x08)
        p += 2;
    if (drapeaux & 0x04)
        p += 4;
    size_t morceau = 0;
    uint32_t haut = 0;
    while (n > 0) {
        const size_t taille = (drapeaux & 0x01) ? 2 : 1;
        if (p + taille > m.size()) {
            if (++morceau >= morceaux.size())
                break;
            m = morceaux[morceau];
            if (m.empty())
                break;
            drapeaux = uint8_t(m[0]);
            p = 1;
            continue;
        }
        const uint32_t c = taille == 2 ? u16(m, p) : uint8_t(m[p]);
        p += taille;
        --n;
        if (c >= 0xD800 && c < 0xDC00) {
            haut = c;
            continue;
        }
        if (c >= 0xDC00 && c < 0xE000 && haut) {
            utf8(out, 0x10000 + ((haut - 0xD800) << 10) + (c - 0xDC00));
            haut = 0;
            continue;
        }
        haut = 0;
        utf8(out, c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
    }
    return out;
}

}

bool estFormatDate(int numero, std::string_view code)
{
    if ((numero >= 14 && numero <= 22) || (numero >= 45 && numero <= 47))
        return true;
    bool guillemets = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (guillemets) {
            guillemets = c != '"';
            continue;
        }
        switch (c) {
        case '"':
            guillemets = true;
            break;
        case '\\':
        case '_':
        case '*':
            ++i;
            break;
        case '[': {
            // "[h]", "[mm]", "[ss]" are elapsed times; colours, conditions and locales are not.
            const size_t fin = code.find(']', i);
            const std::string_view dedans = code.substr(i + 1, fin == std::string_view::npos ? 0 : fin - i - 1);
            if (!dedans.empty() && dedans.find_first_not_of("hHmMsS") == std::string_view::npos)
                return true;
            if (fin == std::string_view::npos)
                return false;
            i = fin;
            break;
        }
        case ';':
            // Only the first section (positive numbers) decides.
            return false;
        case 'd': case 'D': case 'm': case 'M': case 'y': case 'Y':
        case 'h': case 'H': case 's': case 'S':
            return true;
        default:
            break;
        }
    }
    return false;
}

ValeursBiff lireValeursBiff(std::string_view flux)
{
    ValeursBiff v;
    // Every record first, each with the continuations that follow it.
    std::vector<Enregistrement> enregistrements;
    for (size_t p = 0; p + 4 <= flux.size();) {
        const uint16_t type = u16(flux, p);
        const uint16_t taille = u16(flux, p + 2);
        if (p + 4 + taille > flux.size())
            break;
        enregistrements.push_back({type, flux.substr(p + 4, taille)});
        p += 4 + size_t(taille);
    }
    auto morceaux = [&](size_t i) {
        std::vector<std::string_view> m{enregistrements[i].donnees};
        for (size_t j = i + 1; j < enregistrements.size() && enregistrements[j].type == kSuite; ++j)
            m.push_back(enregistrements[j].donnees);
        return m;
    };
    // The globals: date system, formats, cell formats, where the first sheet begins.
    std::map<int, bool> formatsDate;
    std::vector<int> formatDesXf;
    int64_t premiereFeuille = -1;
    bool biff8 = false;
    int pageCode = 1252;
    size_t offset = 0;
    size_t i = 0;
    std::vector<size_t> positions;  // each record's place in the stream
    positions.reserve(enregistrements.size());
    for (const Enregistrement& e : enregistrements) {
        positions.push_back(offset);
        offset += 4 + e.donnees.size();
    }
    for (; i < enregistrements.size(); ++i) {
        const Enregistrement& e = enregistrements[i];
        if (e.type == kDebutFlux && i == 0)
            biff8 = u16(e.donnees, 0) == 0x0600;
        else if (e.type == kModeDate)
            v.date1904 = u16(e.donnees, 0) == 1;
        else if (e.type == kPageCode)
            pageCode = u16(e.donnees, 0);
        else if (e.type == kFormat && biff8 && e.donnees.size() >= 5) {
            const int numero = u16(e.donnees, 0);
            formatsDate[numero] = estFormatDate(numero, texteBiff8(morceaux(i), 2, 0, true));
        } else if (e.type == kXf && e.donnees.size() >= 4)
            formatDesXf.push_back(u16(e.donnees, 2));
        else if (e.type == kFeuille && premiereFeuille < 0 && e.donnees.size() >= 4)
            premiereFeuille = u32(e.donnees, 0);
        else if (e.type == kFinFlux)
            break;
    }
    auto dateDuXf = [&](uint16_t xf) {
        if (xf >= formatDesXf.size())
            return false;
        const int numero = formatDesXf[xf];
        const auto it = formatsDate.find(numero);
        return it != formatsDate.end() ? it->second : estFormatDate(numero, {});
    };
    // The first sheet's substream, from its own BOF to its EOF.
    size_t debut = enregistrements.size();
    for (size_t j = i; j < enregistrements.size(); ++j)
        if (enregistrements[j].type == kDebutFlux && int64_t(positions[j]) == premiereFeuille) {
            debut = j;
            break;
        }
    for (size_t j = debut + 1; j < enregistrements.size(); ++j) {
        const Enregistrement& e = enregistrements[j];
        if (e.type == kFinFlux || e.type == kDebutFlux)
            break;
        // Numbers: FreeXL turns those of a date format into date texts, and misses the time of
        // some older files' formats; the stored number is what the import reads.
        auto nombre = [&](uint32_t rang, uint32_t colonne, uint16_t xf, double d) {
            ValeurBiff c;
            c.nombre = d;
            c.formatDate = dateDuXf(xf);
            v.cellules[{rang, colonne}] = c;
        };
        if (e.type == kNombre && e.donnees.size() >= 14) {
            double d = 0;
            std::memcpy(&d, e.donnees.data() + 6, 8);
            nombre(u16(e.donnees, 0), u16(e.donnees, 2), u16(e.donnees, 4), d);
        } else if (e.type == kRk && e.donnees.size() >= 10) {
            nombre(u16(e.donnees, 0), u16(e.donnees, 2), u16(e.donnees, 4), nombreRk(u32(e.donnees, 6)));
        } else if (e.type == kMulRk && e.donnees.size() >= 6) {
            const uint16_t rang = u16(e.donnees, 0);
            uint32_t colonne = u16(e.donnees, 2);
            for (size_t k = 4; k + 6 + 2 <= e.donnees.size(); k += 6, ++colonne)
                nombre(rang, colonne, u16(e.donnees, k), nombreRk(u32(e.donnees, k + 2)));
        } else if (e.type == kBooleenErreur && e.donnees.size() >= 8) {
            ValeurBiff c;
            c.genre = e.donnees[7] ? GenreBiff::Erreur : GenreBiff::Booleen;
            c.nombre = uint8_t(e.donnees[6]) ? 1 : 0;
            v.cellules[{u16(e.donnees, 0), u16(e.donnees, 2)}] = c;
        } else if (e.type == kFormule && e.donnees.size() >= 14) {
            ValeurBiff c;
            const std::string_view r = e.donnees.substr(6, 8);
            if (u16(r, 6) == 0xFFFF) {
                switch (uint8_t(r[0])) {
                case 0:  // a text, in the STRING record that follows
                    c.genre = GenreBiff::Texte;
                    for (size_t k = j + 1; k < enregistrements.size(); ++k) {
                        const uint16_t t = enregistrements[k].type;
                        if (t == kTexteFormule) {
                            const std::string_view t = enregistrements[k].donnees;
                            if (biff8)
                                c.texte = texteBiff8(morceaux(k), 0, 0, true);
                            else if (pageCode == 1252 || pageCode == 367 || pageCode == 0x8000)
                                c.texte = texteWindows1252(t.substr(2, std::min<size_t>(u16(t, 0), t.size() > 2 ? t.size() - 2 : 0)));
                            else
                                c.genre = GenreBiff::Erreur;  // another code page: no text rather than a wrong one
                            break;
                        }
                        // Shared and array formulas may stand between them.
                        if (t != 0x04BC && t != 0x0221 && t != 0x0236)
                            break;
                    }
                    break;
                case 1:
                    c.genre = GenreBiff::Booleen;
                    c.nombre = uint8_t(r[2]) ? 1 : 0;
                    break;
                case 3:
                    c.genre = GenreBiff::Texte;
                    break;
                default:
                    c.genre = GenreBiff::Erreur;
                    break;
                }
            } else {
                std::memcpy(&c.nombre, r.data(), 8);
                c.formatDate = dateDuXf(u16(e.donnees, 4));
            }
            v.cellules[{u16(e.donnees, 0), u16(e.donnees, 2)}] = c;
        }
    }
    return v;
}

}
