#!/usr/bin/python3
"""Rewrites of the PDF CVs of this folder that change how the page's text is stored without
changing how the page looks, as CVs reach a recruiter after a tool went over them:

    chiffre-aes     encrypted with AES-256 and an empty user password (qpdf), as online CV
                    builders protect their files: any reader opens them
    chiffre-rc4     encrypted with 128-bit RC4, copying of text forbidden (qpdf)
    lineaire        linearized for the web (qpdf --linearize)
    flux-objets     objects packed into object streams, streams compressed again (qpdf)
    gs-pdfwrite     drawn again by ghostscript's PDF writer (fonts subset and re-encoded)
    ocr             printed and scanned: the page rendered as a grey picture at 300 dpi, its
                    text layer the one an OCR engine writes over it (tesseract, French): each
                    line in invisible text (render mode 3) over the picture, words placed
                    where the engine saw them

Each rewrite takes CVs of producteurs.py's PDF producers, drawn once by a fixed seed, half of
them from the half rules are written against and half from the held-out half; a rewritten CV
keeps the half of the CV it comes from, so that a CV no rule was written against stays out of
sight under its new name too. Beside each file its truth (<file>.expected, the source's, with
Producteur= the rewrite) and its reference text (<file>.ref, pdftotext).

Needs (Debian): qpdf ghostscript poppler-utils tesseract-ocr tesseract-ocr-fra.
The tests read the committed files; run this only to make them again:
    python3 reecritures.py              (every rewrite)
    python3 reecritures.py ocr lineaire (only these)
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ICI = os.path.dirname(os.path.abspath(__file__))
GRAINE = 8803

# The producers of producteurs.py that write PDF, whose CVs carry their half.
SOURCES = ["pdfkit", "jspdf", "pdflib", "cairo", "reportlab", "wkhtmltopdf", "weasyprint", "enscript",
           "microtype", "moderncv", "komacv", "europecv", "europasscv", "simplecv"]

# Each rewrite: how many CVs of each half, and the command that writes it.
REECRITURES = {
    "chiffre-aes": 12,
    "chiffre-rc4": 12,
    "lineaire": 12,
    "flux-objets": 12,
    "gs-pdfwrite": 15,
    "ocr": 10,
}


def executer(cmd, dossier, env=None):
    r = subprocess.run(cmd, cwd=dossier, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    # qpdf answers 3 for a file it wrote with warnings.
    if r.returncode not in (0, 3) or (r.returncode == 3 and not cmd[0] == "qpdf"):
        sys.stderr.write(r.stdout.decode("utf-8", "replace")[-3000:])
        raise SystemExit("échec : " + " ".join(cmd))
    return r.stdout


def moitie(expected):
    with open(expected, encoding="utf-8") as f:
        m = re.search(r"^Moitie=(\w+)$", f.read(), re.M)
    return m.group(1) if m else "regles"


def tirer():
    """Every rewritten CV: (rewrite, its file name, the source's file name), the same at every run."""
    r = random.Random(GRAINE)
    pdfs = sorted(f for f in os.listdir(ICI)
                  if f.endswith(".pdf") and f.rsplit("-", 1)[0] in SOURCES)
    par_moitie = {"regles": [], "reservee": []}
    for f in pdfs:
        par_moitie[moitie(os.path.join(ICI, f[:-4] + ".expected"))].append(f)
    plan = []
    for nom, n in REECRITURES.items():
        choisis = r.sample(par_moitie["regles"], n) + r.sample(par_moitie["reservee"], n)
        r.shuffle(choisis)
        for k, source in enumerate(choisis):
            plan.append((nom, "%s-%02d.pdf" % (nom, k + 1), source))
    return plan


def reecrire(nom, source, sortie, tmp):
    if nom == "chiffre-aes":
        executer(["qpdf", "--encrypt", "", "proprietaire", "256", "--", source, sortie], tmp)
    elif nom == "chiffre-rc4":
        executer(["qpdf", "--allow-weak-crypto", "--encrypt", "", "proprietaire", "128", "--use-aes=n",
                  "--extract=n", "--", source, sortie], tmp)
    elif nom == "lineaire":
        executer(["qpdf", "--linearize", source, sortie], tmp)
    elif nom == "flux-objets":
        executer(["qpdf", "--object-streams=generate", "--compress-streams=y", "--recompress-flate",
                  source, sortie], tmp)
    elif nom == "gs-pdfwrite":
        executer(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite",
                  "-dCompatibilityLevel=1.5", "-sOutputFile=" + sortie, source], tmp)
    elif nom == "ocr":
        base = os.path.join(tmp, os.path.basename(sortie)[:-4])
        executer(["pdftoppm", "-r", "300", "-gray", "-png", source, base], tmp)
        pages = sorted(f for f in os.listdir(tmp) if f.startswith(os.path.basename(base) + "-") and f.endswith(".png"))
        liste = base + ".txt"
        with open(liste, "w") as f:
            f.write("\n".join(os.path.join(tmp, p) for p in pages) + "\n")
        env = dict(os.environ, OMP_THREAD_LIMIT="1")
        executer(["tesseract", liste, base, "-l", "fra", "pdf"], tmp, env=env)
        shutil.move(base + ".pdf", sortie)
    else:
        raise SystemExit("réécriture inconnue : " + nom)


def faire(nom, fichier, source):
    with tempfile.TemporaryDirectory() as tmp:
        sortie = os.path.join(tmp, fichier)
        reecrire(nom, os.path.join(ICI, source), sortie, tmp)
        shutil.copyfile(sortie, os.path.join(ICI, fichier))
    base = fichier[:-4]
    with open(os.path.join(ICI, source[:-4] + ".expected"), encoding="utf-8") as f:
        lignes = f.read().splitlines()
    verite = ["# %s, %s of %s" % (fichier, nom, source)]
    for l in lignes:
        if l.startswith("#"):
            continue
        verite.append("Producteur=" + nom if l.startswith("Producteur=") else l)
    with open(os.path.join(ICI, base + ".expected"), "w", encoding="utf-8") as f:
        f.write("\n".join(verite) + "\n")
    executer(["pdftotext", "-enc", "UTF-8", os.path.join(ICI, fichier), os.path.join(ICI, fichier + ".ref")], ICI)
    return fichier


def main():
    choisis = set(sys.argv[1:])
    plan = [p for p in tirer() if not choisis or p[0] in choisis]
    with ThreadPoolExecutor(max_workers=4) as pool:
        for fichier in pool.map(lambda p: faire(*p), plan):
            print(fichier)


if __name__ == "__main__":
    main()
