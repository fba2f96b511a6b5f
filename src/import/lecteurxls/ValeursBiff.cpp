#include "import/lecteurxls/ValeursBiff.h"

#include <algorithm>
#include <cstring>
#include <iconv.h>
#include <map>

namespace orv::import::xls {

namespace {

// Record types. Those of BIFF2 have no version byte; BIFF3 and BIFF4 put theirs in the high byte.
constexpr uint16_t kBof2 = 0x0009, kBof3 = 0x0209, kBof4 = 0x0409, kBof58 = 0x0809;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kSuite = 0x003C;
constexpr uint16_t kModeDate = 0x0022;
constexpr uint16_t kPageCode = 0x0042;
constexpr uint16_t kMotDePasse = 0x002F;
constexpr uint16_t kFeuille = 0x0085;
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kFormat2 = 0x001E, kFormat45 = 0x041E;
constexpr uint16_t kXf2 = 0x0043, kXf3 = 0x0243, kXf4 = 0x0443, kXf58 = 0x00E0;
// Cells of BIFF2.
constexpr uint16_t kEntier2 = 0x0002, kNombre2 = 0x0003, kLibelle2 = 0x0004, kBooleen2 = 0x0005;
constexpr uint16_t kFormule = 0x0006, kTexteFormule2 = 0x0007;
// Cells of BIFF3 and later.
constexpr uint16_t kNombre = 0x0203, kLibelle = 0x0204, kBooleen = 0x0205;
constexpr uint16_t kFormule3 = 0x0206, kFormule4 = 0x0406, kTexteFormule = 0x0207;
constexpr uint16_t kRk = 0x027E, kMulRk = 0x00BD, kLibelleSst = 0x00FD, kLibelleRiche = 0x00D6;
// What may stand between a formula and the STRING record of its text.
constexpr uint16_t kFormulePartagee = 0x04BC, kTableau2 = 0x0021, kTableau = 0x0221, kTable = 0x0236;

// A BIFF2 cell names its format itself, no cell format.
constexpr uint16_t kSansXf = 0xFFFF;

constexpr uint16_t kTypeGlobaux58 = 0x0005, kTypeFeuille = 0x0010, kTypeClasseur4 = 0x0100;

uint16_t u16(std::string_view b, size_t at)
{
    return at + 2 <= b.size() ? uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8) : 0;
}

uint32_t u32(std::string_view b, size_t at)
{
    return at + 4 <= b.size() ? uint32_t(u16(b, at)) | uint32_t(u16(b, at + 2)) << 16 : 0;
}

double f64(std::string_view b, size_t at)
{
    double d = 0;
    if (at + 8 <= b.size())
        std::memcpy(&d, b.data() + at, 8);
    return d;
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

// One record: its type and where its data lie in the stream.
struct Enregistrement {
    uint16_t type = 0;
    uint32_t debut = 0;
    uint32_t taille = 0;
};

bool enregistrementA(std::string_view flux, size_t p, Enregistrement& e)
{
    if (p + 4 > flux.size())
        return false;
    e.type = u16(flux, p);
    e.taille = u16(flux, p + 2);
    e.debut = uint32_t(p + 4);
    return p + 4 + e.taille <= flux.size();
}

// The 8-bit texts of BIFF2 to BIFF5 are in the workbook's code page: Windows-1252 (the files
// this program meets) by a table of its own, the others through iconv.
class Texte8Bits {
public:
    ~Texte8Bits()
    {
        if (cd_ != iconv_t(-1))
            iconv_close(cd_);
    }
    void pageCode(int n)
    {
        if (cd_ != iconv_t(-1))
            iconv_close(cd_);
        cd_ = iconv_t(-1);
        // 367 ASCII, 1252 and 32769 Windows Latin 1, 1200 UTF-16 (BIFF8, whose texts say their
        // own width): the table.
        if (n == 0 || n == 367 || n == 1252 || n == 32769 || n == 1200)
            return;
        const std::string nom = n == 10000 || n == 32768 ? std::string("MACINTOSH") : "CP" + std::to_string(n);
        cd_ = iconv_open("UTF-8", nom.c_str());
    }
    void ajouter(std::string& out, std::string_view octets)
    {
        if (cd_ != iconv_t(-1) && ajouterIconv(out, octets))
            return;
        static const uint16_t k80[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                         0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
        for (const char ch : octets) {
            const uint8_t c = uint8_t(ch);
            utf8(out, c >= 0x80 && c < 0xA0 ? k80[c - 0x80] : c);
        }
    }

private:
    bool ajouterIconv(std::string& out, std::string_view octets)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string tampon(octets.size() * 4 + 4, '\0');
        char* entree = const_cast<char*>(octets.data());
        size_t resteEntree = octets.size();
        char* sortie = tampon.data();
        size_t resteSortie = tampon.size();
        while (resteEntree > 0) {
            if (iconv(cd_, &entree, &resteEntree, &sortie, &resteSortie) != size_t(-1))
                break;
            if (errno != EILSEQ && errno != EINVAL)
                return false;
            // A byte the code page does not have: the replacement character, and on.
            if (resteSortie < 3)
                return false;
            std::memcpy(sortie, "\xEF\xBF\xBD", 3);
            sortie += 3;
            resteSortie -= 3;
            ++entree;
            --resteEntree;
        }
        out.append(tampon.data(), size_t(sortie - tampon.data()));
        return true;
    }

    iconv_t cd_ = iconv_t(-1);
};

// A BIFF8 text that may run on in the CONTINUE records after its own: the pieces are those
// records' data, in order. Within the characters each new piece starts with a flags byte of its
// own (the width of what follows); the other fields run on as raw bytes.
class CurseurTexte {
public:
    CurseurTexte(std::string_view flux, const std::vector<std::pair<uint32_t, uint32_t>>& morceaux, size_t morceau,
                 size_t position)
        : flux_(flux), morceaux_(morceaux), morceau_(morceau), pos_(position)
    {
    }

    // The place of the cursor in the stream, on the next piece when this one is spent.
    uint32_t place()
    {
        avancer();
        return morceau_ < morceaux_.size() ? uint32_t(pos_) : uint32_t(flux_.size());
    }
    bool fini()
    {
        avancer();
        return morceau_ >= morceaux_.size();
    }

    bool octet(uint8_t& v)
    {
        if (fini())
            return false;
        v = uint8_t(flux_[pos_++]);
        return true;
    }
    bool mot(uint16_t& v)
    {
        uint8_t a = 0, b = 0;
        if (!octet(a) || !octet(b))
            return false;
        v = uint16_t(a | b << 8);
        return true;
    }
    bool double_mot(uint32_t& v)
    {
        uint16_t a = 0, b = 0;
        if (!mot(a) || !mot(b))
            return false;
        v = uint32_t(a) | uint32_t(b) << 16;
        return true;
    }
    bool sauter(uint64_t n)
    {
        while (n > 0) {
            if (fini())
                return false;
            const uint64_t ici = std::min<uint64_t>(n, morceaux_[morceau_].second - pos_);
            pos_ += size_t(ici);
            n -= ici;
        }
        return true;
    }

    // A whole string: character count, flags, rich-text runs and phonetic block skipped.
    bool chaine(std::string* out, bool avecExtensions)
    {
        uint16_t n = 0;
        uint8_t drapeaux = 0;
        if (!mot(n) || !octet(drapeaux))
            return false;
        uint16_t runs = 0;
        uint32_t phonetique = 0;
        if (avecExtensions && (drapeaux & 0x08) && !mot(runs))
            return false;
        if (avecExtensions && (drapeaux & 0x04) && !double_mot(phonetique))
            return false;
        uint32_t haut = 0;
        bool large = drapeaux & 0x01;
        for (uint32_t i = 0; i < n; ++i) {
            if (morceau_ < morceaux_.size() && pos_ >= morceaux_[morceau_].second) {
                // The characters go on in the next piece, after its flags byte.
                if (++morceau_ >= morceaux_.size())
                    return false;
                pos_ = morceaux_[morceau_].first;
                uint8_t f = 0;
                if (!octet(f))
                    return false;
                large = f & 0x01;
            }
            uint32_t c = 0;
            if (large) {
                uint16_t w = 0;
                if (!mot(w))
                    return false;
                c = w;
            } else {
                uint8_t b = 0;
                if (!octet(b))
                    return false;
                c = b;
            }
            if (!out)
                continue;
            if (c >= 0xD800 && c < 0xDC00) {
                haut = c;
                continue;
            }
            if (c >= 0xDC00 && c < 0xE000 && haut) {
                utf8(*out, 0x10000 + ((haut - 0xD800) << 10) + (c - 0xDC00));
                haut = 0;
                continue;
            }
            haut = 0;
            utf8(*out, c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
        }
        return sauter(uint64_t(runs) * 4 + phonetique);
    }

private:
    void avancer()
    {
        while (morceau_ < morceaux_.size() && pos_ >= morceaux_[morceau_].second) {
            if (++morceau_ < morceaux_.size())
                pos_ = morceaux_[morceau_].first;
        }
    }

    std::string_view flux_;
    const std::vector<std::pair<uint32_t, uint32_t>>& morceaux_;
    size_t morceau_;
    size_t pos_;
};

// A record's data and those of the CONTINUE records right after it.
std::vector<std::pair<uint32_t, uint32_t>> morceauxDe(std::string_view flux, const Enregistrement& e)
{
    std::vector<std::pair<uint32_t, uint32_t>> m{{e.debut, e.debut + e.taille}};
    Enregistrement s;
    for (size_t p = e.debut + e.taille; enregistrementA(flux, p, s) && s.type == kSuite; p = s.debut + s.taille)
        m.push_back({s.debut, s.debut + s.taille});
    return m;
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

// The number formats of a workbook: BIFF5 and BIFF8 number theirs (the built-in ones keep
// their numbers without a record); in BIFF2 to BIFF4 a format is its place in the list.
struct Formats {
    bool numerotes = false;
    std::map<int, bool> date;     // BIFF5/8: number -> shows a date
    std::vector<bool> dansLOrdre;  // BIFF2-4
    std::vector<int> formatDuXf;   // each XF's format

    bool estDate(int format) const
    {
        if (numerotes) {
            const auto it = date.find(format);
            return it != date.end() ? it->second : estFormatDate(format, {});
        }
        return format >= 0 && size_t(format) < dansLOrdre.size() && dansLOrdre[size_t(format)];
    }
    bool xfDate(uint16_t xf) const { return xf < formatDuXf.size() && estDate(formatDuXf[xf]); }
};

class Lecture {
public:
    Lecture(std::string_view flux, FeuilleBiff& f) : flux_(flux), f_(f) {}

    void lire()
    {
        f_.flux_ = flux_;
        Enregistrement bof;
        if (!enregistrementA(flux_, 0, bof))
            return;
        const std::string_view d = donnees(bof);
        uint16_t typeSousFlux = u16(d, 2);
        switch (bof.type) {
        case kBof2: f_.version = 2; break;
        case kBof3: f_.version = 3; break;
        case kBof4: f_.version = 4; break;
        case kBof58: f_.version = u16(d, 0) >= 0x0600 ? 8 : 5; break;
        default: return;
        }
        formats_.numerotes = f_.version >= 5;
        f_.etat = EtatBiff::Lue;
        size_t debutFeuille = 0;
        // A worksheet's stream saved alone holds its own formats, as a BIFF2-4 worksheet does.
        feuilleSeule_ = f_.version <= 4 || typeSousFlux == kTypeFeuille;
        if (!feuilleSeule_ || typeSousFlux == kTypeClasseur4) {
            // A workbook: its globals first, then the first worksheet's own substream.
            int64_t place = -1;
            const size_t fin = lireGlobaux(place);
            if (f_.etat != EtatBiff::Lue)
                return;
            debutFeuille = premiereFeuille(place, fin);
            if (debutFeuille >= flux_.size())
                return;
            if (f_.version <= 4) {
                formats_ = Formats();  // a BIFF4 workbook's sheets carry their own formats
            }
        } else if (typeSousFlux != kTypeFeuille && f_.version >= 3) {
            return;  // a chart or macro sheet file: no cells
        }
        lireFeuille(debutFeuille);
        finir();
    }

private:
    std::string_view donnees(const Enregistrement& e) const { return flux_.substr(e.debut, e.taille); }

    // The globals substream of a workbook; answers where it ends. `place`: the first
    // worksheet's BOF as the sheet list gives it.
    size_t lireGlobaux(int64_t& place)
    {
        Enregistrement e;
        size_t p = 0;
        for (bool premier = true; enregistrementA(flux_, p, e); p = e.debut + e.taille, premier = false) {
            if (!premier && (e.type == kBof58 || e.type == kBof4 || e.type == kBof3 || e.type == kBof2))
                return p;
            if (e.type == kEof)
                return e.debut + e.taille;
            if (e.type == kMotDePasse) {
                f_.etat = EtatBiff::Protegee;
                return p;
            }
            const std::string_view d = donnees(e);
            if (e.type == kFeuille && place < 0 && d.size() >= 6 && u16(d, 4) >> 8 == 0)
                place = u32(d, 0);  // the first sheet whose kind is a worksheet
            else if (e.type == kSst && f_.version == 8)
                lireSst(e);
            else
                lireCommun(e);
        }
        return p;
    }

    // The first worksheet's BOF: the place the sheet list names when a worksheet's BOF is there,
    // else the first worksheet BOF after the globals.
    size_t premiereFeuille(int64_t place, size_t apresGlobaux) const
    {
        Enregistrement e;
        if (place >= 0 && enregistrementA(flux_, size_t(place), e) && (e.type == kBof58 || e.type == kBof4)
            && u16(donnees(e), 2) == kTypeFeuille)
            return size_t(place);
        for (size_t p = apresGlobaux; enregistrementA(flux_, p, e); p = e.debut + e.taille)
            if ((e.type == kBof58 || e.type == kBof4 || e.type == kBof3) && u16(donnees(e), 2) == kTypeFeuille)
                return p;
        return flux_.size();
    }

    // The records globals and worksheets alike may hold: code page, date system, formats.
    void lireCommun(const Enregistrement& e)
    {
        const std::string_view d = donnees(e);
        switch (e.type) {
        case kModeDate:
            f_.date1904 = u16(d, 0) == 1;
            break;
        case kPageCode:
            texte8_.pageCode(u16(d, 0));
            break;
        case kFormat2:
        case kFormat45: {
            std::string code;
            if (f_.version == 8) {
                if (d.size() >= 5) {
                    const auto morceaux = morceauxDe(flux_, e);
                    CurseurTexte c(flux_, morceaux, 0, e.debut + 2);
                    c.chaine(&code, false);
                }
            } else {
                // BIFF4 puts two bytes before the text, BIFF5 the format's number.
                const size_t debut = f_.version == 4 || f_.version == 5 ? 2 : 0;
                const size_t n = d.size() > debut ? uint8_t(d[debut]) : 0;
                code.assign(d.substr(std::min(d.size(), debut + 1), n));
            }
            if (formats_.numerotes)
                formats_.date[u16(d, 0)] = estFormatDate(u16(d, 0), code);
            else
                formats_.dansLOrdre.push_back(estFormatDate(-1, code));
            break;
        }
        case kXf2:
            formats_.formatDuXf.push_back(d.size() > 2 ? uint8_t(d[2]) & 0x3F : 0);
            break;
        case kXf3:
        case kXf4:
            formats_.formatDuXf.push_back(d.size() > 1 ? uint8_t(d[1]) : 0);
            break;
        case kXf58:
            formats_.formatDuXf.push_back(u16(d, 2));
            break;
        default:
            break;
        }
    }

    void lireSst(const Enregistrement& e)
    {
        f_.morceauxSst_ = morceauxDe(flux_, e);
        const uint32_t uniques = u32(donnees(e), 4);
        // The count is the file's word: never more places than the bytes could hold.
        f_.debutsSst_.reserve(std::min<size_t>(uniques, e.taille / 3 + 1));
        CurseurTexte c(flux_, f_.morceauxSst_, 0, e.debut + 8);
        for (uint32_t i = 0; i < uniques && !c.fini(); ++i) {
            f_.debutsSst_.push_back(c.place());
            if (!c.chaine(nullptr, true))
                break;
        }
    }

    // A cell's place; the cell itself is filled by the caller.
    CelluleBiff& cellule(uint32_t rang, uint32_t colonne, uint16_t xf, bool date)
    {
        CelluleBiff c;
        c.rang = rang;
        c.colonne = uint16_t(colonne);
        c.formatDate = date;
        f_.cellules.push_back(c);
        xf_.push_back(xf);
        return f_.cellules.back();
    }

    bool plein()
    {
        if (f_.cellules.size() < kCellulesMax)
            return false;
        f_.etat = EtatBiff::TropGrande;
        return true;
    }

    void texteInline(CelluleBiff& c, std::string_view octets)
    {
        const size_t debut = f_.textes_.size();
        texte8_.ajouter(f_.textes_, octets);
        texteDans(c, debut);
    }
    void texteDans(CelluleBiff& c, size_t debut)
    {
        c.genre = GenreBiff::Texte;
        c.texte.debut = uint32_t(debut);
        c.texte.longueur = uint32_t(f_.textes_.size() - debut);
    }

    // A label's text at `at` in the record: BIFF8 a string of its own, BIFF3-5 a 16-bit length
    // and 8-bit characters, BIFF2 an 8-bit length.
    void libelle(CelluleBiff& c, const Enregistrement& e, size_t at, bool biff2)
    {
        const std::string_view d = donnees(e);
        if (f_.version == 8 && !biff2) {
            const auto morceaux = morceauxDe(flux_, e);
            CurseurTexte curseur(flux_, morceaux, 0, e.debut + at);
            const size_t debut = f_.textes_.size();
            curseur.chaine(&f_.textes_, false);
            texteDans(c, debut);
        } else if (biff2) {
            const size_t n = d.size() > at ? uint8_t(d[at]) : 0;
            texteInline(c, d.substr(std::min(d.size(), at + 1), n));
        } else {
            texteInline(c, d.substr(std::min(d.size(), at + 2), u16(d, at)));
        }
    }

    // A formula's cached result, the 8 bytes at `at`: a number, or a text in the STRING
    // record that follows, a boolean, an error, an empty text.
    void resultat(CelluleBiff& c, std::string_view d, size_t at)
    {
        const std::string_view r = d.substr(std::min(d.size(), at), 8);
        if (r.size() < 8)
            return;
        if (u16(r, 6) != 0xFFFF) {
            c.nombre = f64(r, 0);
            return;
        }
        c.formatDate = false;
        switch (uint8_t(r[0])) {
        case 0:  // a text, in the STRING record that follows
            c.genre = GenreBiff::Texte;
            c.texte.debut = uint32_t(f_.textes_.size());
            c.texte.longueur = 0;
            formuleTexte_ = f_.cellules.size() - 1;
            break;
        case 1:
            c.genre = GenreBiff::Booleen;
            c.nombre = uint8_t(r[2]) ? 1 : 0;
            break;
        case 3:
            c.genre = GenreBiff::Texte;
            c.texte.debut = 0;
            c.texte.longueur = 0;
            break;
        default:
            c.genre = GenreBiff::Erreur;
            break;
        }
    }

    void lireFeuille(size_t debut)
    {
        Enregistrement e;
        int profondeur = 0;
        for (size_t p = debut; enregistrementA(flux_, p, e); p = e.debut + e.taille) {
            if (e.type == kBof2 || e.type == kBof3 || e.type == kBof4 || e.type == kBof58) {
                ++profondeur;  // 1: the sheet's own; deeper: a chart drawn on it
                continue;
            }
            if (e.type == kEof) {
                if (--profondeur <= 0)
                    return;
                continue;
            }
            if (profondeur > 1)
                continue;
            if (e.type == kMotDePasse) {
                f_.etat = EtatBiff::Protegee;
                return;
            }
            const std::string_view d = donnees(e);
            const bool texteAttendu = formuleTexte_ != SIZE_MAX;
            if (texteAttendu && e.type != kTexteFormule && e.type != kTexteFormule2 && e.type != kFormulePartagee
                && e.type != kTableau && e.type != kTableau2 && e.type != kTable && e.type != kSuite)
                formuleTexte_ = SIZE_MAX;
            // BIFF2 cells carry their format's number in their second attribute byte; later
            // ones name a cell format (XF). Their records keep that layout in any file (some
            // libraries write them into BIFF3 and BIFF4 worksheets too).
            const bool biff2 = e.type == kEntier2 || e.type == kNombre2 || e.type == kLibelle2 || e.type == kBooleen2
                               || e.type == kTexteFormule2 || (e.type == kFormule && f_.version <= 4);
            const uint32_t rang = u16(d, 0), colonne = u16(d, 2);
            const uint16_t xf = biff2 ? kSansXf : u16(d, 4);
            const bool date2 = biff2 && d.size() > 5 && formats_.estDate(uint8_t(d[5]) & 0x3F);
            const size_t corps = biff2 ? 7 : 6;  // where a cell's value begins
            auto nouvelle = [&](uint32_t r, uint32_t col, uint16_t x) -> CelluleBiff& {
                return cellule(r, col, x, date2);
            };
            if (e.type == kEntier2 && d.size() >= 9) {
                nouvelle(rang, colonne, xf).nombre = u16(d, 7);
            } else if ((e.type == kNombre2 && d.size() >= 15) || (e.type == kNombre && d.size() >= 14)) {
                nouvelle(rang, colonne, xf).nombre = f64(d, corps);
            } else if (e.type == kRk && d.size() >= 10) {
                nouvelle(rang, colonne, xf).nombre = nombreRk(u32(d, 6));
            } else if (e.type == kMulRk && d.size() >= 6) {
                for (size_t k = 4, col = colonne; k + 6 + 2 <= d.size() && !plein(); k += 6, ++col)
                    nouvelle(rang, uint32_t(col), u16(d, k)).nombre = nombreRk(u32(d, k + 2));
            } else if (e.type == kLibelle2 || e.type == kLibelle || e.type == kLibelleRiche) {
                if (d.size() >= corps + 1)
                    libelle(nouvelle(rang, colonne, xf), e, corps, biff2);
            } else if (e.type == kLibelleSst && d.size() >= 10) {
                CelluleBiff& c = nouvelle(rang, colonne, xf);
                c.genre = GenreBiff::TextePartage;
                c.texte.debut = u32(d, 6);
                c.texte.longueur = 0;
            } else if ((e.type == kBooleen2 || e.type == kBooleen) && d.size() >= corps + 2) {
                CelluleBiff& c = nouvelle(rang, colonne, xf);
                c.formatDate = false;
                c.genre = d[corps + 1] ? GenreBiff::Erreur : GenreBiff::Booleen;
                c.nombre = uint8_t(d[corps]) ? 1 : 0;
            } else if ((e.type == kFormule || e.type == kFormule3 || e.type == kFormule4) && d.size() >= corps + 8) {
                resultat(nouvelle(rang, colonne, xf), d, corps);
            } else if ((e.type == kTexteFormule || e.type == kTexteFormule2) && texteAttendu) {
                CelluleBiff& c = f_.cellules[formuleTexte_];
                formuleTexte_ = SIZE_MAX;
                if (f_.version == 8 && e.type == kTexteFormule) {
                    const auto morceaux = morceauxDe(flux_, e);
                    CurseurTexte curseur(flux_, morceaux, 0, e.debut);
                    const size_t debutTexte = f_.textes_.size();
                    curseur.chaine(&f_.textes_, false);
                    texteDans(c, debutTexte);
                } else if (e.type == kTexteFormule2) {
                    texteInline(c, d.substr(std::min<size_t>(d.size(), 1), d.empty() ? 0 : uint8_t(d[0])));
                } else {
                    texteInline(c, d.substr(std::min<size_t>(d.size(), 2), u16(d, 0)));
                }
            } else if (feuilleSeule_) {
                lireCommun(e);  // a worksheet file holds its own formats
            }
            if (plein())
                return;
        }
    }

    // Each cell's date format, then one cell a place in row and column order.
    void finir()
    {
        std::vector<CelluleBiff>& c = f_.cellules;
        for (size_t i = 0; i < c.size(); ++i)
            if (c[i].genre == GenreBiff::Nombre && xf_[i] != kSansXf)
                c[i].formatDate = formats_.xfDate(xf_[i]);
        xf_ = {};
        std::stable_sort(c.begin(), c.end(), [](const CelluleBiff& a, const CelluleBiff& b) {
            return a.rang != b.rang ? a.rang < b.rang : a.colonne < b.colonne;
        });
        size_t n = 0;
        for (size_t i = 0; i < c.size(); ++i) {
            if (n > 0 && c[n - 1].rang == c[i].rang && c[n - 1].colonne == c[i].colonne)
                c[n - 1] = c[i];
            else
                c[n++] = c[i];
        }
        c.resize(n);
    }

    std::string_view flux_;
    FeuilleBiff& f_;
    Formats formats_;
    Texte8Bits texte8_;
    std::vector<uint16_t> xf_;
    size_t formuleTexte_ = SIZE_MAX;  // the formula cell waiting for its STRING record
    bool feuilleSeule_ = false;        // the formats are the sheet's own records
};

}

std::string FeuilleBiff::texte(const CelluleBiff& c) const
{
    if (c.genre == GenreBiff::Texte)
        return c.texte.debut <= textes_.size() ? textes_.substr(c.texte.debut, c.texte.longueur) : std::string();
    if (c.genre != GenreBiff::TextePartage || c.texte.debut >= debutsSst_.size())
        return {};
    const uint32_t place = debutsSst_[c.texte.debut];
    const auto it = std::upper_bound(morceauxSst_.begin(), morceauxSst_.end(), place,
                                     [](uint32_t p, const std::pair<uint32_t, uint32_t>& m) { return p < m.first; });
    if (it == morceauxSst_.begin())
        return {};
    std::string out;
    CurseurTexte curseur(flux_, morceauxSst_, size_t(it - morceauxSst_.begin()) - 1, place);
    curseur.chaine(&out, true);
    return out;
}

bool estFluxBiff(std::string_view debut)
{
    const uint16_t type = u16(debut, 0), taille = u16(debut, 2);
    if (debut.size() < 8)
        return false;
    switch (type) {
    case kBof2:
        return taille == 4 && (u16(debut, 6) == kTypeFeuille || u16(debut, 6) == 0x0020 || u16(debut, 6) == 0x0040);
    case kBof3:
    case kBof4:
        return taille == 6 && (u16(debut, 6) == kTypeFeuille || u16(debut, 6) == kTypeClasseur4
                               || u16(debut, 6) == 0x0020 || u16(debut, 6) == 0x0040);
    case kBof58:
        return (taille == 8 || taille == 16) && (u16(debut, 4) == 0x0500 || u16(debut, 4) == 0x0600)
               && (u16(debut, 6) == kTypeGlobaux58 || u16(debut, 6) == kTypeFeuille);
    default:
        return false;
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

FeuilleBiff lireFeuilleBiff(std::string_view flux)
{
    FeuilleBiff f;
    Lecture(flux, f).lire();
    return f;
}

}
