#!/usr/bin/env python3
"""Writes sans_espaces.pdf: a CV whose words are placed by their positions alone, as TeX and
some printer drivers write them. No space glyph anywhere: a word gap is a move of the text
position (a TJ number or a new Td), letters of a heading are set apart by character
spacing (Tc), a surname by a TJ number between each pair of letters, and kerned pairs move
their letters closer or apart by a few thousandths of an em. Lines end with hyphenated
words, the quotation marks are curly, and one sentence holds the word "page"."""
import sys

WIDTHS = {}  # Helvetica advance widths in thousandths of an em (WinAnsi)
_h = ("278 278 355 556 556 889 667 191 333 333 389 584 278 333 278 278 556 556 556 556 556 556 556 556 556 556 "
      "278 278 584 584 584 556 1015 667 667 722 722 667 611 778 722 278 500 667 556 833 722 778 667 778 722 667 "
      "611 722 667 944 667 667 611 278 278 278 469 556 333 556 556 500 556 556 278 556 556 222 222 500 222 833 "
      "556 556 556 556 333 500 278 556 500 722 500 500 500 334 260 334 584").split()
for i, w in enumerate(_h):
    WIDTHS[32 + i] = int(w)
for c in "àâäçèéêëîïôöùûü":
    WIDTHS[ord(c.encode("cp1252"))] = WIDTHS[ord(c.encode("cp1252").decode("cp1252").encode("ascii", "replace"))] \
        if False else 556
WIDTHS[0x92] = 222  # ’
WIDTHS[0x93] = 333  # “
WIDTHS[0x94] = 333  # ”
WIDTHS[0x96] = 556  # –
WIDTHS[0xAB] = 556  # «
WIDTHS[0xBB] = 556  # »
WIDTHS[0xC9] = 667  # É


def esc(b):
    return b.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)")


def width(word, size):
    return sum(WIDTHS.get(b, 556) for b in word.encode("cp1252")) * size / 1000


class Page:
    def __init__(self):
        self.ops = []

    def words(self, x, y, words, size=10.5, gap=290, font="F1", kerns=None):
        """One line: the words parted by a move of `gap` thousandths of an em; `kerns` maps a
        word to a TJ array of its own (kerned pairs)."""
        parts = []
        for i, w in enumerate(words):
            if i:
                parts.append(b"%d" % -gap)
            if kerns and w in kerns:
                parts.extend(kerns[w])
            else:
                parts.append(b"(" + esc(w.encode("cp1252")) + b")")
        self.ops.append(b"BT /%s %.1f Tf %.2f %.2f Td [%s] TJ ET" % (font.encode(), size, x, y, b" ".join(parts)))

    def justified(self, x, y, words, line_width, size=10.5, font="F1"):
        natural = sum(width(w, size) for w in words)
        gap = (line_width - natural) / (len(words) - 1) * 1000 / size
        self.words(x, y, words, size, int(round(gap)), font)

    def placed(self, y, items, size=10.5, font="F1"):
        """Each word at its own place, with a Td of its own."""
        ops = [b"BT /%s %.1f Tf" % (font.encode(), size)]
        last = 0
        for x, w in items:
            ops.append(b"%.2f %.2f Td (%s) Tj" % (x - last, y if last == 0 else 0, esc(w.encode("cp1252"))))
            last = x
        ops.append(b"ET")
        self.ops.append(b" ".join(ops))


# The narrowest word gap of a justified line, in ems.
MIN_GAP = 0.3


def fill(text, line_width, size):
    """Lines of at most line_width points; a word that ends a line may be cut at its "|"."""
    lines, line = [], []
    for word in text.split():
        pieces = word.split("|")
        candidate = line + ["".join(pieces)]
        if not line or sum(width(w, size) for w in candidate) + MIN_GAP * size * len(line) <= line_width:
            line = candidate
            continue
        # Try to cut the word at one of its marks.
        cut = None
        for k in range(len(pieces) - 1, 0, -1):
            head = "".join(pieces[:k]) + "-"
            if sum(width(w, size) for w in line + [head]) + MIN_GAP * size * len(line) <= line_width:
                cut = k
                break
        if cut:
            lines.append(line + ["".join(pieces[:cut]) + "-"])
            line = ["".join(pieces[cut:])]
        else:
            lines.append(line)
            line = ["".join(pieces)]
    if line:
        lines.append(line)
    return lines


PARAGRAPHS = [
    "Responsable des ressources humaines depuis 2018 dans une entreprise de logistique "
    "internationale, elle pilote le recrutement, la gestion des carrières et les relations "
    "sociales. Elle a conduit la réor|ga|ni|sa|tion des services administratifs, "
    "l'harmo|ni|sa|tion des pratiques de rému|né|ra|tion et la mise en place d'un "
    "programme d'inté|gra|tion pour les nouveaux collaborateurs.",
    "Auparavant, chargée de recrutement dans un cabinet de conseil, elle assurait la "
    "recherche de candidats, la conduite des entretiens et le suivi des missions auprès "
    "des clients industriels. Le cahier des charges précisait que “chaque dossier tient sur "
    "une page” et que la mise en page des comptes rendus ne change pas d'une page à l'autre.",
    "Master de gestion des ressources humaines, université de Bordeaux, avec un mémoire "
    "consacré à la fidélisation des collaborateurs et à l'accompa|gne|ment des mobilités "
    "internationales. Anglais courant, espagnol professionnel.",
]


def main(path):
    p = Page()
    x0, right = 72, 523
    # A letter-spaced surname: a TJ number between each pair of letters.
    spaced = [b"(A)", b"-180", b"(n)", b"-180", b"(n)", b"-180", b"(e)"]
    name = [b"-350", b"(Legrand)"]
    p.ops.append(b"BT /F2 18 Tf 72 770 Td [%s %s] TJ ET" % (b" ".join(spaced), b" ".join(name)))
    p.words(72, 748, "Directrice des ressources humaines".split(), 11, 280)
    p.placed(732, [(72, "14"), (86, "allée"), (115, "des"), (135, "Tilleuls,"), (180, "33000"),
                   (214, "Bordeaux"), (270, "–"), (282, "06"), (297, "71"), (312, "42"), (327, "18"),
                   (342, "09"), (362, "anne.legrand@exemple.fr")], 9.5)
    y = 700
    headings = ["EXPÉRIENCES PROFESSIONNELLES", "FORMATION ET LANGUES"]
    for k, para in enumerate(PARAGRAPHS):
        if k in (0, 2):
            words = headings[0 if k == 0 else 1].split()
            # Letters set apart by character spacing, the words by a move.
            tj = b" -900 ".join(b"(" + esc(w.encode("cp1252")) + b")" for w in words)
            p.ops.append(b"BT /F2 12 Tf 2.4 Tc %d %d Td [%s] TJ 0 Tc ET" % (x0, y, tj))
            y -= 20
        lines = fill(para, right - x0, 10.5)
        for i, line in enumerate(lines):
            if i + 1 < len(lines):
                p.justified(x0, y, line, right - x0)
            else:
                p.words(x0, y, line)
            y -= 13
        y -= 8
    # Kerned words: pairs moved by a few thousandths of an em, never a word gap.
    kerns = {"Wavre": [b"(W)", b"60", b"(a)", b"25", b"(vre)"], "AVANT": [b"(A)", b"80", b"(V)", b"70", b"(ANT)"],
             "Tolède": [b"(T)", b"70", b"(ol\xe8de)"]}
    p.words(72, y, "Séjours professionnels à Wavre , Tolède et AVANT tout à Lisbonne".split(), 10.5, 280, kerns=kerns)
    write(path, [p])


def write(path, pages):
    objects = []

    def add(body):
        objects.append(body)
        return len(objects)

    catalog = add(None)
    pages_obj = add(None)
    fonts = {}
    for name, base in (("F1", "Helvetica"), ("F2", "Helvetica-Bold")):
        fonts[name] = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /%s /Encoding /WinAnsiEncoding >>" % base.encode())
    res = b" ".join(b"/%s %d 0 R" % (n.encode(), i) for n, i in fonts.items())
    kids = []
    for page in pages:
        stream = b"\n".join(page.ops)
        content = add(b"<< /Length %d >>\nstream\n%s\nendstream" % (len(stream), stream))
        kids.append(add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 595 842] /Resources << /Font << %s >> >> "
                        b"/Contents %d 0 R >>" % (pages_obj, res, content)))
    objects[catalog - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % pages_obj
    objects[pages_obj - 1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(b"%d 0 R" % k for k in kids), len(kids))
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for n, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (n, body)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for off in offsets:
        out += b"%010d 00000 n \n" % off
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, catalog, xref)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1])
