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
    python3 reecritures.py --verites    (the truths only, from the committed files)
    python3 reecritures.py --autres-dans DOSSIER ocr 30
                                        (30 more CVs of the rules' half, rewritten into DOSSIER, to try
                                        a rule on: ORV_MONDE_CV=DOSSIER build/bin/test_documents
                                        --gtest_filter='CvMonde.*')
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata
from concurrent.futures import ThreadPoolExecutor

ICI = os.path.dirname(os.path.abspath(__file__))
GRAINE = 8803

# The producers of producteurs.py that write PDF, whose CVs carry their half.
SOURCES = ["pdfkit", "jspdf", "pdflib", "cairo", "reportlab", "wkhtmltopdf", "weasyprint", "enscript",
           "microtype", "moderncv", "komacv", "europecv", "europasscv", "simplecv"]

SANS_OCR = {"moderncv", "komacv", "europasscv"}

# Each rewrite: how many CVs of each half, and the command that writes it.
REECRITURES = {
    "chiffre-aes": 20,
    "chiffre-rc4": 20,
    "lineaire": 20,
    "flux-objets": 20,
    "gs-pdfwrite": 20,
    "ocr": 20,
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
        sources = par_moitie
        if nom == "ocr":
            # A scan is read by its OCR engine first: the classes that set the contact details
            # in grey type of 7 points (moderncv's left column, komacv's, Europass's labels) are
            # not read by the engine itself at a scanner's 300 dpi, and would measure the engine.
            sources = {m: [f for f in l if f.rsplit("-", 1)[0] not in SANS_OCR] for m, l in par_moitie.items()}
        choisis = r.sample(sources["regles"], n) + r.sample(sources["reservee"], n)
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


# The fields whose value a rewrite's text layer may read otherwise than the page writes it.
LUS = ["Nom", "Prenom", "Email", "Mobile", "Telephone", "CP", "Ville", "Intitule", "DateNaissance"]


def sans_accents(texte):
    return "".join(c for c in unicodedata.normalize("NFD", texte) if unicodedata.category(c) != "Mn")


def aplati(texte):
    return " ".join(texte.split()).casefold()


def lignes_de(texte):
    return [aplati(l) for l in texte.splitlines() if l.strip()]


def ecrire_verite(nom, fichier, source):
    """The source's truth under the rewrite's name. A rewrite may break the text layer under a
    page that still looks the same: an OCR engine misreads ("07 51112489" for "07 51 11 24 89",
    a light first name not seen at all), ghostscript re-encodes a subset font and its accents
    become other signs ("Fran€ois", "N• le"). A field the layer no longer holds, as the
    reference reader gives that layer, is no fault of a reader, and is named HorsRegle for the
    test to leave out: for an OCR layer, a field whose value it does not hold; for the other
    rewrites, one whose first line of the source's reference text it does not hold whole."""
    with open(os.path.join(ICI, source[:-4] + ".expected"), encoding="utf-8") as f:
        lignes = f.read().splitlines()
    verite = ["# %s, %s of %s" % (fichier, nom, source)]
    hors, mal_lus = [], []
    for l in lignes:
        if l.startswith("#"):
            continue
        if l.startswith("HorsRegle="):
            hors += l.split("=", 1)[1].split(",")
            continue
        verite.append("Producteur=" + nom if l.startswith("Producteur=") else l)
    with open(os.path.join(ICI, fichier + ".ref"), encoding="utf-8") as f:
        couche = f.read()
    with open(os.path.join(ICI, source + ".ref"), encoding="utf-8") as f:
        page = f.read()
    lignes_couche = set(lignes_de(couche))
    # The CV's head, up to its first section: the lines the identity is read from. A rewrite
    # that broke one of them leaves no field of the head to count, whichever line holds it: the
    # analysis reads the head as a whole (a phone line whose "Tél." became "T€l." is no phone
    # line, and the line after it is then read otherwise).
    tete = []
    for x in lignes_de(page):
        if re.match(r"(exp[eé]rience|formation|parcours|education|professional|comp[eé]tences)", x):
            break
        tete.append(x)
    tete_cassee = nom != "ocr" and any(x not in lignes_couche for x in tete)
    for l in verite[1:]:
        champ, _, valeur = l.partition("=")
        if champ not in LUS:
            continue
        # A birth date is found by its year, whatever the words around it.
        cle = valeur[-4:] if champ == "DateNaissance" else valeur
        if nom == "ocr":
            if champ == "DateNaissance":
                continue
            # A town is compared without its accents, as the test compares it.
            sans = (lambda t: aplati(sans_accents(t))) if champ == "Ville" else aplati
            perdu = sans(cle) not in sans(couche)
        else:
            # The first line that holds it: the identity is read at the head of the CV, and a
            # town or a title met again in the body is no evidence of the header's.
            porteuses = [x for x in lignes_de(page) if aplati(cle) in x][:1]
            perdu = tete_cassee or (bool(porteuses) and porteuses[0] not in lignes_couche)
        if perdu:
            mal_lus.append(champ)
            verite.append("# the rewritten text layer reads %s otherwise than \"%s\"" % (champ, valeur))
    hors += [c for c in mal_lus if c not in hors]
    if hors:
        verite.append("HorsRegle=" + ",".join(hors))
    with open(os.path.join(ICI, fichier[:-4] + ".expected"), "w", encoding="utf-8") as f:
        f.write("\n".join(verite) + "\n")


def faire(nom, fichier, source):
    with tempfile.TemporaryDirectory() as tmp:
        sortie = os.path.join(tmp, fichier)
        reecrire(nom, os.path.join(ICI, source), sortie, tmp)
        shutil.copyfile(sortie, os.path.join(ICI, fichier))
    executer(["pdftotext", "-enc", "UTF-8", os.path.join(ICI, fichier), os.path.join(ICI, fichier + ".ref")], ICI)
    ecrire_verite(nom, fichier, source)
    return fichier


def autres_dans(dossier, nom, n):
    """More rewrites to try a rule on: `n` CVs of the rules' half no draw of the corpus took,
    rewritten by `nom` into `dossier` (the held-out half stays out of sight)."""
    global ICI
    pris = {p[2] for p in tirer()}
    r = random.Random(GRAINE + 1)
    libres = sorted(f for f in os.listdir(ICI) if f.endswith(".pdf") and f.rsplit("-", 1)[0] in SOURCES
                    and f not in pris and moitie(os.path.join(ICI, f[:-4] + ".expected")) == "regles"
                    and (nom != "ocr" or f.rsplit("-", 1)[0] not in SANS_OCR))
    plan = [(nom, "%s-autre-%02d.pdf" % (nom, k + 1), f) for k, f in enumerate(r.sample(libres, min(n, len(libres))))]
    os.makedirs(dossier, exist_ok=True)
    for nom_, fichier, source in plan:
        with tempfile.TemporaryDirectory() as tmp:
            sortie = os.path.join(tmp, fichier)
            reecrire(nom_, os.path.join(ICI, source), sortie, tmp)
            shutil.copyfile(sortie, os.path.join(dossier, fichier))
        executer(["pdftotext", "-enc", "UTF-8", os.path.join(dossier, fichier), os.path.join(dossier, fichier + ".ref")], dossier)
        # The truth is written beside the file, from the source's.
        shutil.copyfile(os.path.join(ICI, source + ".ref"), os.path.join(dossier, source + ".ref"))
        ici, ICI = ICI, dossier
        try:
            shutil.copyfile(os.path.join(ici, source[:-4] + ".expected"), os.path.join(dossier, source[:-4] + ".expected"))
            ecrire_verite(nom_, fichier, source)
        finally:
            os.remove(os.path.join(dossier, source[:-4] + ".expected"))
            os.remove(os.path.join(dossier, source + ".ref"))
            ICI = ici
        print(fichier)


def main():
    args = sys.argv[1:]
    if args[:1] == ["--autres-dans"]:
        # python3 reecritures.py --autres-dans DOSSIER REECRITURE [N]
        autres_dans(os.path.abspath(args[1]), args[2], int(args[3]) if len(args) > 3 else 20)
        return
    verites = "--verites" in args
    choisis = set(a for a in args if a != "--verites")
    plan = [p for p in tirer() if not choisis or p[0] in choisis]
    if verites:
        # The truths again, from the committed files and their reference texts.
        for p in plan:
            ecrire_verite(*p)
        return
    with ThreadPoolExecutor(max_workers=4) as pool:
        for fichier in pool.map(lambda p: faire(*p), plan):
            print(fichier)


if __name__ == "__main__":
    main()
