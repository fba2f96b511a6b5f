#!/usr/bin/env python3
"""A long document for the extractor's benchmark: a 93-page book written by LibreOffice Writer
(the converter the project installs) from a page of HTML made here, as a recruiter's office
keeps them (chapters of justified paragraphs, lists of one word a line, short words among them,
tables, an index of short lines). Deterministic: the same book at every run.
    livre_long.py DIR      writes DIR/livre.pdf (nothing, and says so, without LibreOffice)
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

MOTS = ("recrutement candidat entretien expérience compétences formation poste société équipe gestion projet "
        "développement commercial client analyse service qualité production logistique comptabilité finances "
        "responsable ingénieur technicien assistant direction stratégie marché vente achat contrat mission "
        "réunion objectif résultat performance organisation planification suivi rapport évaluation").split()
COURTS = ["à", "de", "la", "le", "un", "en", "au"]


def page_html(rng):
    def phrase():
        return " ".join(rng.choice(MOTS + COURTS) for _ in range(rng.randint(8, 18))).capitalize() + "."

    h = ['<html><head><meta charset="utf-8"></head><body>']
    for ch in range(16):
        h.append("<h1>Chapitre %d : %s</h1>" % (ch + 1, " ".join(rng.choice(MOTS) for _ in range(3))))
        for _ in range(4):
            h.append("<h2>%s</h2>" % " ".join(rng.choice(MOTS) for _ in range(4)).capitalize())
            for _ in range(6):
                h.append("<p>" + " ".join(phrase() for _ in range(rng.randint(3, 7))) + "</p>")
            h.append("<ul>" + "".join("<li>%s</li>" % rng.choice(MOTS + COURTS) for _ in range(8)) + "</ul>")
            h.append('<table border="1">'
                     + "".join("<tr>" + "".join("<td>%s</td>" % rng.choice(MOTS) for _ in range(4)) + "</tr>"
                               for _ in range(5))
                     + "</table>")
    h.append("<h1>Index</h1>")
    for _ in range(700):
        h.append("<p>%s, %d</p>" % (rng.choice(MOTS), rng.randint(1, 120)))
    h.append("</body></html>")
    return "\n".join(h)


def main(folder):
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if not soffice:
        print("livre_long.py: LibreOffice is missing (package libreoffice-writer-nogui): no long document",
              file=sys.stderr)
        return 0
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "livre.html")
        with open(source, "w", encoding="utf-8") as f:
            f.write(page_html(random.Random(20261228)))
        # A profile of its own: a LibreOffice the user has open keeps its own.
        subprocess.run([soffice, "-env:UserInstallation=file://" + os.path.join(tmp, "profil"), "--headless",
                        "--infilter=HTML (StarWriter)", "--convert-to", "pdf:writer_pdf_Export", "--outdir", tmp,
                        source], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        shutil.move(os.path.join(tmp, "livre.pdf"), os.path.join(folder, "livre.pdf"))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
