#!/usr/bin/env python3
"""Writes the small PDF files that the pdftexter tests read, and the benchmark's document set.

    make_fixtures.py              the test fixtures, beside this script
    make_fixtures.py --bench DIR  the benchmark set (20 documents, 160 pages) into DIR

The files are written by hand with the standard Type 1 fonts in WinAnsiEncoding, so each
word's place and the order of the page's content are known exactly. The protected fixture
is encrypted afterwards with qpdf.
"""
import os
import random
import subprocess
import sys

A4 = (595, 842)


def pdf_text(s):
    b = s.encode("cp1252")
    return b"(" + b.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)") + b")"


class Page:
    def __init__(self, size=A4):
        self.size = size
        self.ops = []

    def text(self, x, y, s, font="F1", size=11):
        self.ops.append(b"BT /%s %d Tf %.2f %.2f Td %s Tj ET" % (font.encode(), size, x, y, pdf_text(s)))
        return self

    def rows(self, x, y, lines, font="F1", size=11, leading=14):
        for i, line in enumerate(lines):
            self.text(x, y - i * leading, line, font, size)
        return self


FONTS = {"F1": "Helvetica", "F2": "Helvetica-Bold", "F3": "Times-Roman"}


# The name of the invisible font an OCR engine (tesseract) writes its text layer in; the page's
# words are given its even widths.
OCR_FONT = "GlyphLessFont"


def write_pdf(path, pages, fonts=FONTS):
    objects = []  # bodies, object n is objects[n - 1]

    def add(body):
        objects.append(body)
        return len(objects)

    def font(base):
        widths = b"" if base != OCR_FONT else b" /FirstChar 32 /LastChar 255 /Widths [%s]" % b" ".join([b"500"] * 224)
        return b"<< /Type /Font /Subtype /Type1 /BaseFont /%s /Encoding /WinAnsiEncoding%s >>" % (base.encode(), widths)

    catalog = add(None)
    pages_obj = add(None)
    font_ids = {name: add(font(base)) for name, base in fonts.items()}
    fonts = b" ".join(b"/%s %d 0 R" % (n.encode(), i) for n, i in font_ids.items())
    kids = []
    for page in pages:
        stream = b"\n".join(page.ops)
        content = add(b"<< /Length %d >>\nstream\n%s\nendstream" % (len(stream), stream))
        kids.append(add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %d %d] /Resources << /Font << %s >> >> "
                        b"/Contents %d 0 R >>" % (pages_obj, page.size[0], page.size[1], fonts, content)))
    objects[catalog - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % pages_obj
    objects[pages_obj - 1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (
        b" ".join(b"%d 0 R" % k for k in kids), len(kids))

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


# A CV laid out in two columns. Each row of the page is written left cell then right cell, so
# the content order mixes the columns: only a reading by position gives them one after the other.
CV_LEFT = ["COMPÉTENCES", "C++ et Qt", "SQL et MariaDB", "Gestion de projet", "",
           "LANGUES", "Anglais courant", "Espagnol lu"]
CV_RIGHT = ["EXPÉRIENCE", "2019-2023 Ingénieur logiciel", "Société Alpha, Lyon",
            "2015-2019 Développeur", "Société Beta, Paris", "", "FORMATION", "Master informatique"]


def two_columns():
    p = Page()
    p.text(50, 790, "Jean DUPONT", "F2", 18)
    p.text(50, 768, "Ingénieur d'études et développement")
    y = 720
    for left, right in zip(CV_LEFT, CV_RIGHT):
        if left:
            p.text(50, y, left, "F2" if left.isupper() else "F1")
        if right:
            p.text(320, y, right, "F2" if right.isupper() else "F1")
        y -= 14
    return [p]


def cut_line():
    """A CV's side column beside its text, as a CV class sets it: the column's lines run
    between the baselines of the text's lines and its e-mail reaches under the text, so a
    reading order gives the text's line a word at a time. The birth label is spread over the
    column with even gaps, as a justified line is."""
    p = Page()
    p.text(59.5, 700, "Jean-Marc DUPUIS", "F2", 18)
    p.text(172, 660, "EXPÉRIENCE PROFESSIONNELLE", "F2", 12)
    p.text(172, 647.8, "Comptable, Groupe Hervé, Lyon.", "F1", 9.8)
    p.text(473.7, 647.8, "2016 – 2024", "F1", 9.8)
    p.text(59.5, 644.6, "69003 Lyon", "F1", 9)
    p.text(172, 634.3, "Il a mené une équipe de six, suivi les budgets et les plannings, rendu compte au conseil.",
           "F1", 9)
    p.text(59.5, 632.6, "M 06 12 34 56 78", "F1", 9)
    p.text(59.5, 620.7, "E jean-marc.dupuis@exemple.fr", "F1", 9)
    # Helvetica 9: "Date" 19.008 wide, "de" 10.008; gaps of 19.5 points.
    for x, word in ((59.5, "Date"), (98.008, "de"), (127.516, "naissance")):
        p.text(x, 608.7, word, "F1", 9)
    p.text(172, 603.4, "Il a préparé les rapports mensuels et formé les nouveaux collègues.", "F1", 9)
    p.text(59.5, 596.7, "14/11/1987", "F1", 9)
    return [p]


def three_columns():
    """Three columns of one word a line on the same baselines."""
    p = Page()
    for c, col in enumerate(THREE_COLUMNS):
        for i, word in enumerate(col):
            p.text(50 + c * 180, 760 - i * 14, word, "F2" if i == 0 else "F1", 11)
    return [p]


THREE_COLUMNS = [["LANGUES", "Anglais", "Espagnol", "Allemand", "Italien"],
                 ["LOGICIELS", "Excel", "Word", "Access", "SAP"],
                 ["LOISIRS", "Tennis", "Lecture", "Voyages", "Cinéma"]]


def ocr_packed(folder):
    """The three columns as an OCR engine's text layer, in a file whose objects are packed in
    compressed object streams (qpdf), as many producers write them: the font's name is not in
    the file's bytes as they stand."""
    plain = os.path.join(folder, "ocr_packed-plain.pdf")
    write_pdf(plain, three_columns(), {name: OCR_FONT for name in FONTS})
    subprocess.run(["qpdf", "--object-streams=generate", "--compress-streams=y", plain,
                    os.path.join(folder, "ocr_packed.pdf")], check=True)
    os.remove(plain)


def three_pages():
    names = ["un", "deux", "trois"]
    return [Page().rows(72, 760, [f"Page {n}", f"Première ligne de la page {n}",
                                  f"Deuxième ligne de la page {n}"]) for n in names]


def positions():
    p = Page()
    p.text(72, 700, "Bonjour", "F1", 12)
    p.text(72, 650, 'Il dit "oui, merci" à C:\\temp', "F1", 12)
    return [p, Page()]  # the second page has no text


WORDS = ("analyse candidat compétence contrat développement entreprise expérience formation "
         "gestion ingénieur logiciel mission poste projet qualité recrutement responsable service "
         "société technique équipe client données réseau système commercial marché").split()


def bench_page(rng, layout):
    p = Page()
    if layout == 0:  # one column of full lines
        for i in range(52):
            p.text(50, 800 - i * 14.5, " ".join(rng.choice(WORDS) for _ in range(9)).capitalize())
    elif layout == 1:  # two columns, written row by row
        for i in range(52):
            p.text(50, 800 - i * 14.5, " ".join(rng.choice(WORDS) for _ in range(4)))
            p.text(320, 800 - i * 14.5, " ".join(rng.choice(WORDS) for _ in range(4)))
    else:  # a table: many short cells
        for i in range(45):
            for c in range(5):
                p.text(40 + c * 105, 800 - i * 16, f"{rng.choice(WORDS)[:10]} {rng.randint(1, 9999)}",
                       "F3", 9)
    return p


def bench(folder):
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(5)
    total = 0
    for d in range(20):
        count = 6 + d % 5
        write_pdf(os.path.join(folder, f"doc{d:02d}.pdf"), [bench_page(rng, (d + k) % 3) for k in range(count)])
        total += count
    print(f"{folder}: 20 documents, {total} pages")


def fixtures(folder):
    write_pdf(os.path.join(folder, "two_columns.pdf"), two_columns())
    write_pdf(os.path.join(folder, "three_pages.pdf"), three_pages())
    write_pdf(os.path.join(folder, "cut_line.pdf"), cut_line())
    write_pdf(os.path.join(folder, "three_columns.pdf"), three_columns())
    write_pdf(os.path.join(folder, "positions.pdf"), positions())
    ocr_packed(folder)
    plain = os.path.join(folder, "protected-plain.pdf")
    write_pdf(plain, [Page().text(72, 760, "Document protégé")])
    subprocess.run(["qpdf", "--encrypt", "secret", "proprio", "128", "--use-aes=y", "--",
                    plain, os.path.join(folder, "protected.pdf")], check=True)
    os.remove(plain)
    with open(os.path.join(folder, "not_a_pdf.pdf"), "wb") as f:
        f.write(b"Ceci n'est pas un document PDF.\n")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--bench":
        bench(sys.argv[2])
    else:
        fixtures(os.path.dirname(os.path.abspath(__file__)))
