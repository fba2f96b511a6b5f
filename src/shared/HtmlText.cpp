#include "shared/HtmlText.h"

#include "platform/Cp1252.h"
#include "shared/WordLists.h"

#include <QList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>

namespace orv {

namespace {

struct Rule {
    QStringView from;
    QStringView to;
};

// ---------------------------------------------------------------------------------------
// Repairs, in the order they must run: an earlier rule may make or break a match of a
// later one ("&amp;eacute;" gives " et eacute;", "=C3=A8" goes through "à=A8" to "è").

constexpr Rule kNumericReferences[] = {
    {u"&#0183;", u""}, {u"&#160;", u""}, {u"&#039;", u"'"}, {u"&#032;", u" "},
    {u"&#191;", u" "}, {u"&#206;", u"I"}, {u"&#201;", u"E"}, {u"&#207;", u"I"},
    {u"&#202;", u"Ê"}, {u"&#214;", u"Ö"}, {u"&#224;", u"à"}, {u"&#228;", u"ä"},
    {u"&#232;", u"è"}, {u"&#231;", u"ç"}, {u"&#233;", u"é"}, {u"&#234;", u"ê"},
    {u"&#235;", u"ë"}, {u"&#238;", u"î"}, {u"&#239;", u"ï"}, {u"&#244;", u"ô"},
    {u"&#246;", u"ö"}, {u"&#252;", u"ü"}, {u"&#339;", u"oe"}, {u"&#39;", u"'"},
    {u"&#32;", u" "}, {u"&#61656;", u"- "}, {u"&#8211;", u""}, {u"&#8217;", u"'"},
    {u"&#8226;", u"\r\n- "},
};

constexpr Rule kNamedEntities[] = {
    {u"&agrave;", u"à"}, {u"&apos;", u"'"},  {u"&amp;", u" et "}, {u"&eacute;", u"é"},
    {u"&ocirc;", u"ô"},  {u"&icirc;", u"î"}, {u"&Icirc;", u"î"},  {u"&ecirc;", u"ê"},
    {u"&egrave;", u"è"}, {u"&euro;", u"€"},  {u"&gt;", u" "},     {u"&deg;", u"°"},
    {u"&nbsp;", u" "},   {u"&quot;", u"'"},  {u"&raquo;", u">>"}, {u"&rsquo;", u"'"},
};

// Every entity begins with "&" and ends with ";", and no replacement holds "&" or starts
// with a letter, so no replacement makes or breaks a match of another: one pass over the
// "&" of the text gives what the entities one after the other would.
void decodeNamedEntities(QString& s)
{
    const QStringView text(s);
    qsizetype amp = text.indexOf(u'&');
    QString out;
    qsizetype done = 0;
    while (amp >= 0) {
        qsizetype next = amp + 1;
        const QStringView rest = text.sliced(amp);
        for (const Rule& r : kNamedEntities) {
            if (rest.startsWith(r.from)) {
                if (out.isNull())
                    out.reserve(s.size());
                out.append(text.sliced(done, amp - done)).append(r.to);
                done = next = amp + r.from.size();
                break;
            }
        }
        amp = text.indexOf(u'&', next);
    }
    if (done == 0)
        return;
    out.append(text.sliced(done));
    s = std::move(out);
}

constexpr Rule kQuotedPrintable[] = {
    {u"=\r\n", u""},     {u"=09", u""},       {u"=0A", u"\r\n"},   {u"=0D", u""},
    {u"=20", u" "},      {u"=25", u"%"},      {u"=2C", u","},      {u"=2E", u"."},
    {u"=2", u" "},       {u"=3A", u":"},      {u"=3D", u""},       {u"=3F", u"?"},
    {u"=40", u"@"},      {u"=85", u"..."},    {u"=92", u"'"},      {u"=9C", u"oe"},
    {u"=C2=AB", u"''"},  {u"=C2=BB", u"''"},  {u"=C3=A0", u"à"},   {u"=A0", u""},
    {u"=AB", u"''"},     {u"=B0", u""},       {u"=B", u"o"},       {u"=C0", u"A"},
    {u"=C2", u""},       {u"=C3=AE", u"î"},   {u"=C3=A9", u"é"},   {u"=C3", u"à"},
    {u"=C9", u"E"},
};

// Only when "=E" is still present after the rules above.
constexpr Rule kQuotedPrintableE[] = {
    {u"=E2=80=99", u"'"}, {u"=E0", u"à"}, {u"=E2", u"â"}, {u"=E7", u"ç"},
    {u"=E8", u"è"},       {u"=E9", u"é"}, {u"=EA", u"ê"}, {u"=EB", u"ë"},
    {u"=EE", u"i"},       {u"=EF", u"i"}, {u"=E", u"e"},
};

constexpr Rule kQuotedPrintableEnd[] = {
    {u"=F4", u"o"},         {u"=F6", u"ö"},       {u"=FB", u"u"},
    {u"=oB", u"''"},        {u"â=80=99", u"'"},   {u"â=82=AC", u"Eur"},
    {u"à=A8", u"è"},        {u"à=AA", u"ê"},      {u"à=AE", u"î"},
};

// "ç" of the DOS code page read as Windows-1252.
constexpr Rule kDosCedilla[] = {{u"\u2021", u"ç"}};

// UTF-8 punctuation read as Windows-1252 (only when "â" is present).
constexpr Rule kUtf8Punctuation[] = {
    {u"â€¦", u""},  {u"â€ô", u"-"},  {u"â€™", u"'"}, {u"â€¢", u"- "},
    {u"â€\u201D", u"à"}, {u"â€¯", u""}, {u"â€\u201C", u"-"}, {u"ã©", u"é"},
};

// UTF-8 letters read as Windows-1252 (only when "Ã" is present).
constexpr Rule kUtf8Letters[] = {
    {u"Ã«", u"ë"}, {u"Å½", u"Z"}, {u"Ã\u2013", u"Ö"}, {u"Ãè", u"Ê"},
    {u"Ã¤", u"ä"}, {u"Ã»", u"û"}, {u"Ã§", u"ç"},      {u"Ã©", u"é"},
    {u"Ã®", u"i"}, {u"Ã¨", u"è"}, {u"Ã´", u"ô"},      {u"Ã\u2039", u"E"},
    {u"Ã\u00A0", u"à"}, {u"Ã\u201A", u"A"}, {u"Ã€", u"A"}, {u"Ã¢", u"â"},
    {u"Ã\u2030", u"E"}, {u"Ã\u201D", u"O"}, {u"Ã¶", u"ö"}, {u"Ãª", u"ê"},
    {u"Ã¼", u"ü"}, {u"Â", u""}, {u"Ã\u017D", u"Î"},
};

// DOS letters read as Windows-1252, rich-text escapes, the end of encoded header words.
struct LastRule {
    QStringView from;
    QStringView to;
    bool pageDeCode;  // mends a character read through the wrong code page
};
constexpr LastRule kLastRepairs[] = {
    {u"a\u2030", u"E", true}, {u"\u0160", u"è", true}, {u"ÿ", u"_", true},      {u"?=", u".", false},
    {u"\\'", u"'", false},    {u"\\351", u"é", false}, {u"\u02C6", u"ê", true}, {u"\u201A", u"é", true},
    {u"\u201C", u"ô", true},  {u"=\r\n", u"", false},
};

// How likely a character is to be rare in a text: the search for a rule looks for its
// rarest character with the vectorised character search and checks the rest around it.
int rarity(char16_t c)
{
    if (c == u' ' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return 0;
    if (c < 0x20 || (c >= u'0' && c <= u'9'))
        return 1;
    if (c >= 0xC0 && c <= 0xFF)
        return 2;  // accented letters
    if (c < 0x100)
        return 3;  // punctuation and Latin-1 signs
    return 4;
}

qsizetype anchorOf(QStringView pattern)
{
    qsizetype best = 0;
    for (qsizetype i = 1; i < pattern.size(); ++i)
        if (rarity(pattern[i].unicode()) > rarity(pattern[best].unicode()))
            best = i;
    return best;
}

// First match of `pattern` starting at or after `from`.
qsizetype findFrom(QStringView text, QStringView pattern, qsizetype anchor, qsizetype from)
{
    const QChar key = pattern[anchor];
    qsizetype p = from + anchor;
    const qsizetype lastStart = text.size() - pattern.size();
    while (true) {
        p = text.indexOf(key, p);
        if (p < 0 || p - anchor > lastStart)
            return -1;
        const qsizetype start = p - anchor;
        const QChar* at = text.data() + start;
        qsizetype i = 0;
        while (i < pattern.size() && at[i] == pattern[i])
            ++i;
        if (i == pattern.size())
            return start;
        ++p;
    }
}

// Replaces every occurrence, left to right without overlap; the text is copied only when
// there is a match.
void replaceAll(QString& text, QStringView from, QStringView to)
{
    const qsizetype anchor = anchorOf(from);
    qsizetype pos = findFrom(text, from, anchor, 0);
    if (pos < 0)
        return;
    QString out;
    out.reserve(text.size() + std::max<qsizetype>(0, to.size() - from.size()) * 8);
    qsizetype done = 0;
    while (pos >= 0) {
        out.append(QStringView(text).sliced(done, pos - done)).append(to);
        done = pos + from.size();
        pos = findFrom(text, from, anchor, done);
    }
    out.append(QStringView(text).sliced(done));
    text = std::move(out);
}

bool holds(QStringView text, QStringView marker)
{
    return findFrom(text, marker, anchorOf(marker), 0) >= 0;
}

template <size_t N>
void applyRules(QString& s, const Rule (&rules)[N])
{
    for (const Rule& r : rules)
        replaceAll(s, r.from, r.to);
}

// ---------------------------------------------------------------------------------------
// Kept characters of the filters: bit 1 for the plain filter, bit 2 for the line filter.

constexpr unsigned kSetA = 1;
constexpr unsigned kSetB = 2;
constexpr char16_t kTableEnd = 0x180;

constexpr std::array<unsigned char, kTableEnd> makeKeptTable()
{
    std::array<unsigned char, kTableEnd> t{};
    auto add = [&](const char16_t* chars, unsigned sets) {
        for (; *chars; ++chars)
            t[*chars] |= sets;
    };
    for (char16_t c = u'a'; c <= u'z'; ++c)
        t[c] = kSetA | kSetB;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        t[c] = kSetA | kSetB;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        t[c] = kSetA | kSetB;
    add(u"áàâäãåçéèêëíìîïñóòôöõúùûüýÿæœÁÀÂÄÃÅÇÉÈÊËÍÌÎÏÑÓÒÔÖÕÚÙÛÜÝŸÆŒ", kSetA | kSetB);
    add(u"@°._'() ]{}-", kSetA | kSetB);
    add(u"<>$£%µ*?,;/:!#", kSetB);
    return t;
}

constexpr auto kKept = makeKeptTable();

// Emoji and the other pictographs of a text (symbols beyond the Latin signs, with the joiner
// and tag characters that build their sequences: a family, a skin tone, a regional flag). A
// message body keeps them as its sender wrote them; the Latin signs the body filter drops
// ("©", "¬") are not among them.
bool pictograph(char32_t c)
{
    if (c == 0x200D || (c >= 0xE0020 && c <= 0xE007F))
        return true;
    if (c < 0x2000)
        return false;
    const QChar::Category k = QChar::category(c);
    return k == QChar::Symbol_Other || k == QChar::Symbol_Modifier;
}

// Letters and digits of every script are kept with the fixed set: a name written in Polish
// or Greek letters keeps them in a file name or a message body.
bool kept(char32_t c, unsigned set)
{
    if (c < kTableEnd && (kKept[c] & set))
        return true;
    if (c == u'€')
        return set & kSetB;
    if ((set & kSetB) && pictograph(c))
        return true;
    return QChar::isLetter(c) || QChar::isDigit(c) || QChar::isMark(c);
}

// The character at i (a whole pair beyond 16 bits) and its length in 16-bit units.
char32_t caractereEn(QStringView t, qsizetype i, qsizetype* longueur)
{
    const QChar c = t[i];
    if (c.isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
        *longueur = 2;
        return QChar::surrogateToUcs4(c, t[i + 1]);
    }
    *longueur = 1;
    return c.unicode();
}

// One pass replacing every three spaces by one, then one replacing every two by one.
qsizetype shortenedRun(qsizetype run)
{
    const qsizetype afterThrees = run / 3 + run % 3;
    return (afterThrees + 1) / 2;
}

// Two passes each replacing every three line breaks by one.
qsizetype shortenedBreaks(qsizetype run)
{
    const qsizetype once = run / 3 + run % 3;
    return once / 3 + once % 3;
}

void appendSpaces(QString& out, qsizetype count)
{
    for (; count > 0; --count)
        out.append(u' ');
}

QStringView trimmedSpaces(QStringView s)
{
    qsizetype start = 0, end = s.size();
    while (start < end && s[start] == u' ')
        ++start;
    while (end > start && s[end - 1] == u' ')
        --end;
    return s.sliced(start, end - start);
}

// Script, style and link fragments.
bool looksLikeCode(QStringView piece)
{
    const qsizetype n = piece.size();
    for (qsizetype i = 0; i < n; ++i) {
        switch (piece[i].unicode()) {
        case u'{':
        case u'[':
            return true;
        case u'(':
            if (i + 1 < n && piece[i + 1] == u')')
                return true;
            break;
        case u'/':
            if (i + 1 < n && piece[i + 1] == u'/')
                return true;
            break;
        case u'd':
            if (piece.sliced(i).startsWith(u"document."))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

int capitalHexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------

QString DecoderEntites(QString texte, OrigineTexte origine)
{
    if (holds(texte, u"&#"))
        applyRules(texte, kNumericReferences);
    if (texte.contains(u'&'))
        decodeNamedEntities(texte);
    if (texte.contains(u'=')) {
        applyRules(texte, kQuotedPrintable);
        if (holds(texte, u"=E"))
            applyRules(texte, kQuotedPrintableE);
        applyRules(texte, kQuotedPrintableEnd);
    }
    const bool huitBits = origine == OrigineTexte::HuitBits;
    if (huitBits) {
        applyRules(texte, kDosCedilla);
        if (texte.contains(u'â'))
            applyRules(texte, kUtf8Punctuation);
        if (texte.contains(u'Ã'))
            applyRules(texte, kUtf8Letters);
    }
    for (const LastRule& r : kLastRepairs)
        if (huitBits || !r.pageDeCode)
            replaceAll(texte, r.from, r.to);
    return texte;
}

QString HtmlVersTexte(QStringView html)
{
    // Line breaks and tabs of the markup mean nothing.
    QString flat(html.size(), Qt::Uninitialized);
    QChar* f = flat.data();
    for (const QChar c : html)
        if (c != u'\t' && c != u'\n' && c != u'\r')
            *f++ = c;
    flat.truncate(f - flat.constData());

    // Each ">" ends a tag; what follows up to the next "<" is a text fragment. The text
    // and the tag after it are judged together: script, style and link fragments hold
    // braces, brackets, "()", "//" or "document.".
    QList<QStringView> lines;
    qsizetype total = 0;
    const QStringView all(flat);
    qsizetype gt = all.indexOf(u'>');
    while (gt >= 0) {
        const qsizetype next = all.indexOf(u'>', gt + 1);
        const QStringView piece = trimmedSpaces(
            next < 0 ? all.sliced(gt + 1) : all.sliced(gt + 1, next - gt - 1));
        gt = next;
        const qsizetype k = piece.indexOf(u'<');
        if (k <= 3 || looksLikeCode(piece))
            continue;
        QStringView line = piece.left(k);
        if (line.endsWith(u' '))
            line.chop(1);  // one space before a line break goes
        lines.append(line);
        total += line.size() + 2;
    }

    // A line that ends with a linking word goes on with the next one. The words are
    // taken one after the other over the whole text, so a line that is only a linking
    // word joins the next one when the line before it was joined by an earlier word
    // ("Chef of" + "pour" + "Ventes" gives one line, "Chef pour" + "of" + "Ventes" two).
    static constexpr QStringView linkingWords[] = {u"of", u"in",   u"by", u"the", u"for",
                                                   u"de", u"pour", u"du", u"des", u"et"};
    constexpr int kNotJoined = std::size(linkingWords);
    QVarLengthArray<int, 256> joinedBy(lines.size());
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QStringView line = lines[l];
        int word = kNotJoined;
        for (int w = 0; w < kNotJoined && word == kNotJoined; ++w) {
            const QStringView linking = linkingWords[w];
            if (line.size() > linking.size() && line.endsWith(linking) &&
                line[line.size() - linking.size() - 1] == u' ')
                word = w;
            else if (line == linking && l > 0 && joinedBy[l - 1] < w)
                word = w;
        }
        joinedBy[l] = word;
    }

    QString text;
    text.reserve(total);
    for (qsizetype l = 0; l < lines.size(); ++l) {
        text.append(lines[l]);
        if (joinedBy[l] != kNotJoined)
            text.append(u' ');
        else if (l + 1 < lines.size())
            text.append(u"\r\n");  // the line break after the last line goes
    }

    text = DecoderEntites(std::move(text));
    const QStringView trimmed = trimmedSpaces(text);
    if (trimmed.size() == text.size())
        return text;
    return trimmed.toString();
}

QString EncoderEntites(QStringView texte)
{
    QString out;
    out.reserve(texte.size() + texte.size() / 8);
    for (const QChar qc : texte) {
        const char16_t c = qc.unicode();
        const char16_t* entity = nullptr;
        switch (c) {
        case u'é': entity = u"&eacute;"; break;
        case u'\'': entity = u"&apos;"; break;
        case u'è': entity = u"&egrave;"; break;
        case u'ê': entity = u"&ecirc;"; break;
        case u'à': entity = u"&agrave;"; break;
        case u'â': entity = u"&acirc;"; break;
        case u'ë': entity = u"&euml;"; break;
        case u'ü': entity = u"&uuml;"; break;
        case u'ö': entity = u"&ouml;"; break;
        case u'ä': entity = u"&auml;"; break;
        case u'Ë': entity = u"&Euml;"; break;
        case u'Ü': entity = u"&Uuml;"; break;
        case u'Ö': entity = u"&Ouml;"; break;
        case u'Ä': entity = u"&Auml;"; break;
        case u'ß': entity = u"&szlig;"; break;
        case u'€': entity = u"&euro;"; break;
        case u'û': entity = u"&ucirc;"; break;
        case u'ù': entity = u"&ugrave;"; break;
        case u'œ': entity = u"oe"; break;
        case u'ô': entity = u"&ocirc;"; break;
        case u'ï': entity = u"i"; break;
        case u'î': entity = u"&icirc;"; break;
        case u'ñ': entity = u"&ntilde;"; break;
        case u'ç': entity = u"&ccedil;"; break;
        case u'\u2019': entity = u"&acute;"; break;
        case u'È': entity = u"&Egrave;"; break;
        case u'É': entity = u"&Eacute;"; break;
        case u'«': entity = u"&laquo;"; break;
        case u'»': entity = u"&raquo;"; break;
        case u'\0': entity = u" "; break;
        default: break;
        }
        if (entity)
            out.append(QStringView(entity));
        else
            out.append(qc);
    }
    return out;
}

QString FiltrerCaracteres(QStringView texte)
{
    QString out;
    out.reserve(texte.size());
    qsizetype run = 0;
    for (qsizetype i = 0, n = 1; i < texte.size(); i += n) {
        const char32_t c = caractereEn(texte, i, &n);
        if (!kept(c, kSetA))
            continue;  // nothing takes its place: the words around it join
        if (c == u' ') {
            ++run;
            continue;
        }
        appendSpaces(out, shortenedRun(run));
        run = 0;
        out.append(texte.mid(i, n));
    }
    appendSpaces(out, shortenedRun(run));
    return out;
}

QString FiltrerCaracteresLignes(QStringView texte)
{
    QString out;
    out.reserve(texte.size() + 2);
    qsizetype spaces = 0;
    qsizetype breaks = 0;
    auto flushSpaces = [&] {
        appendSpaces(out, shortenedRun(spaces));
        spaces = 0;
    };
    auto flushBreaks = [&] {
        for (qsizetype k = shortenedBreaks(breaks); k > 0; --k)
            out.append(u"\r\n");
        breaks = 0;
    };
    qsizetype start = 0;
    while (start < texte.size()) {
        qsizetype end = texte.indexOf(u"\r\n", start);
        const bool last = end < 0;
        if (last)
            end = texte.size();
        for (qsizetype i = start, k = 1; i < end; i += k) {
            const char32_t c = caractereEn(texte.first(end), i, &k);
            if (!kept(c, kSetB))
                continue;
            if (c == u' ') {
                flushBreaks();
                ++spaces;
                continue;
            }
            flushBreaks();
            flushSpaces();
            out.append(texte.mid(i, k));
        }
        flushSpaces();
        ++breaks;  // every line, the last one included, ends with a line break
        if (last)
            break;
        start = end + 2;
    }
    flushBreaks();
    return out;
}

QString DecoderURL(QStringView texte)
{
    QString out;
    out.reserve(texte.size());
    const qsizetype n = texte.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texte[i];
        if (c == u'+') {
            out.append(u' ');
        } else if (c == u'%' && i + 2 < n && capitalHexValue(texte[i + 1]) >= 0 &&
                   capitalHexValue(texte[i + 2]) >= 0) {
            const int byte = capitalHexValue(texte[i + 1]) * 16 + capitalHexValue(texte[i + 2]);
            out.append(QChar(platform::cp1252Char(static_cast<unsigned char>(byte))));
            i += 2;
        } else {
            out.append(c);
        }
    }
    return out;
}

QString EncoderURL(QStringView texte)
{
    QString out;
    out.reserve(texte.size() * 2);
    for (const QChar qc : texte) {
        const char16_t c = qc.unicode();
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            out.append(qc);
        } else if (c == u' ') {
            out.append(u'+');
        } else {
            unsigned char byte;
            if (!platform::cp1252Byte(c, &byte))
                byte = '?';
            out.append(u'%');
            out.append(QLatin1Char(kHexDigits[byte >> 4]));
            out.append(QLatin1Char(kHexDigits[byte & 0x0F]));
        }
    }
    return out;
}

int ComposanteRouge(qint32 couleur)
{
    return couleur & 0xFF;
}

int ComposanteVerte(qint32 couleur)
{
    return (couleur >> 8) & 0xFF;
}

int ComposanteBleue(qint32 couleur)
{
    return (couleur >> 16) & 0xFF;
}

QString CouleurTypeAction(QStringView typeAction)
{
    for (const auto& p : wordlists::actionTypeColours())
        if (typeAction == p.from)
            return p.to.toString();
    return QStringLiteral("000000");
}

}
