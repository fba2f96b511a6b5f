#include "documents/ReparerCaracteres.h"

namespace orv {

namespace {

struct Repair {
    QStringView from;
    QStringView to;
    // Debris of a code page; the others ("|", the separator of the stored CV parts, runs of
    // spaces, doubled ampersands) are mended in every text.
    bool pageDeCode = true;
};

// Applied once each, in this order: a later repair works on the result of the earlier ones
// (" |- " must become "'" before every "|" becomes a space; three spaces shrink before two).
constexpr Repair kRepairs[] = {
    {u" |- ", u"'"},
    {u"\u0019 ", u"'"},
    {u"\u0013", u"-"},
    {u"\u00E2\u20AC\u0153", u""},
    {u"\u00A7\u00F0", u"-"},
    {u"\u00E2\u2020\u2019", u"-"},
    {u"\u00FC\u00F0", u"-"},
    {u"\u00FF\u00FE", u""},
    {u"-\u00F0", u"- "},
    {u"[\u00F0:\u00F0:\u00F0 \u00F0:", u""},
    {u"Q\u00F0 \u00F0:", u""},
    {u"\u000C\u00F0", u""},
    {u"\u0018\u00F0", u""},
    {u"\u00AC\u00F0", u""},
    {u"1\u00F0", u""},
    {u"\u2022\u00F0", u""},
    {u"\u00C8\u00F0", u""},
    {u"\u00E0\u00F0", u""},
    {u"v\u00F0", u""},
    {u"\u0178\u00DE", u""},
    {u" y\u00F2 ", u"\r\n"},
    {u"S\u0001", u"oe"},
    {u"\u201E\u00AB", u"-"},
    {u"\u00A2'", u""},
    {u"\u00EF\u0081\u00B6\u00EF\u20AC", u"-"},
    {u"\u00EF\u20AC\u00A9", u""},
    {u"\u00EF\u20AC\u00AA", u""},
    {u"\u00E9\u00F0", u"-"},
    {u"\u00AA\u00F0", u"-"},
    {u"\u00B7\u00F0", u""},
    {u"*\u00F0", u""},
    {u"4\u00F0", u"-"},
    {u"O\u00F0", u""},
    {u"\u0014", u"-"},
    {u"(\u00F0", u""},
    {u"\u00BA%", u""},
    {u"- \u00F0", u"-"},
    {u"\u00D0", u"- "},
    {u")\u00F0", u""},
    {u"\u00F0:", u""},
    {u"\u00C9\u00F0", u""},
    {u"\u203A\u00F0", u""},
    {u"\u00EF\u0192\u00BC", u"-"},
    {u"|", u" ", false},
    {u"   ", u" ", false},
    {u"  ", u" ", false},
    {u"&&", u"......", false},
    {u"& &", u"......", false},
    {u"+\u00F0", u""},
    {u"\u00E6%", u"-"},
    {u"\u00EF\u00BF\u00BD", u"'"},
};
static_assert(std::size(kRepairs) == 51);

}

QString ReparerCaracteres(QString texte, OrigineTexte origine)
{
    for (const Repair& r : kRepairs) {
        if (origine == OrigineTexte::Unicode && r.pageDeCode)
            continue;
        if (texte.isEmpty())
            break;
        // Most texts hold none of the sequences: one search rules a repair out cheaply.
        if (texte.indexOf(r.from) < 0)
            continue;
        texte.replace(r.from.data(), r.from.size(), r.to.data(), r.to.size());
    }
    return texte;
}

}
