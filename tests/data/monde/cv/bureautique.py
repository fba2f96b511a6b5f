#!/usr/bin/python3
"""Writes the CVs of this folder that the office suite makes as its templates do, with beside
each the identity it states (<file>.expected) and its reference text (<file>.ref). The people
and the CV models are producteurs.py's (its `personne` and `modele`), drawn by a seed of this
file's own, so the producers there keep their draws.

Producers:
    writer-cadres   LibreOffice Writer, the side column (or the header's contact block) in a
                    framed box beside the body, as office templates lay out a CV: a Writer
                    frame or a drawing's text box, anchored to a paragraph of the body or to
                    the page, on the left or the right; saved as Word 97 (.doc), DOCX, ODT
                    and PDF. A Word 97 file keeps a box's text in a story of its own after
                    the body, a DOCX twice (the drawing and its fallback for older readers).
                    The header's contact table has narrow cells whose phone numbers wrap.
    writer-styles   LibreOffice Writer, a DOCX whose look comes from a style set of its own
                    ("CV Nom", "CV Rubrique"… built on one another): the headings set in
                    capitals and letters apart by their style, the surname in capitals by a
                    character style over a name typed in small letters.

Every CV belongs to one of two halves drawn once by a fixed seed, as producteurs.py says
("regles", and the held-out "reservee" that no rule is written against).

Needs (Debian): libreoffice-writer-nogui (or libreoffice-writer), poppler-utils.
The tests read the committed files; run this only to make them again:
    python3 bureautique.py                  (every CV)
    python3 bureautique.py writer-styles    (only this producer's)
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, ICI)
import producteurs as P  # noqa: E402

GRAINE = 8807
PAR_PRODUCTEUR = 40

PRODUCTEURS = {
    "writer-cadres": (["doc", "docx", "odt", "pdf"], P.LAYOUTS + ["cellules_etroites"]),
    "writer-styles": ("docx", ["lignes", "titre_a_cote", "colonne", "titre_en_tete", "majuscules"]),
}


def modele(p, layout, r):
    """producteurs.py's model, and one of this file's: the header a table of three narrow
    cells (name and title, address, phones and e-mail), whose numbers the cell wraps."""
    if layout != "cellules_etroites":
        return P.modele(p, layout, r)
    m = P.modele(p, "lignes", r)
    tels = ["%s %s" % (r.choice(["Portable :", "Mobile :", "Port."]), p["mobile"])]
    if p["fixe"]:
        tels.append("%s %s" % (r.choice(["Fixe :", "Domicile :", "Tél. fixe :"]), p["fixe"]))
    m.update(layout=layout, entete=[], cellules=[[P.ligne_nom(p, layout), p["titre"]],
                                                 [p["rue"], p["cp"] + " " + p["ville"]],
                                                 tels + [p["email"]]])
    perso = [x for x in (P.ligne_naissance(p, r.randint(0, 2)) if p["naissance"] else None,
                         P.ligne_famille(p) if p["famille"] else None) if x]
    m["perso"] = perso
    return m


def tirer():
    r = random.Random(GRAINE)
    cvs = []
    for prod, (formats, layouts) in PRODUCTEURS.items():
        ordre = list(layouts)
        r.shuffle(ordre)
        while len(ordre) < PAR_PRODUCTEUR:
            ordre += r.sample(layouts, len(layouts))
        moities = ["regles"] * (PAR_PRODUCTEUR // 2) + ["reservee"] * (PAR_PRODUCTEUR - PAR_PRODUCTEUR // 2)
        random.Random("%d %s" % (GRAINE, prod)).shuffle(moities)
        for k in range(PAR_PRODUCTEUR):
            layout = ordre[k]
            p = P.personne(r, anglais=r.random() < 0.1)
            if layout == "nom_coupe" and "-" not in p["nom"]:
                p["nom"] = r.choice([n for n in P.NOMS if "-" in n])
                p["email"] = (P.sans_accents(p["prenom"]).lower().replace(" ", "") + "."
                              + P.sans_accents(p["nom"]).lower().replace(" ", "") + "@" + p["email"].split("@")[1])
            fmt = formats[k % len(formats)] if isinstance(formats, list) else formats
            cvs.append(dict(producteur=prod, fichier="%s-%02d.%s" % (prod, k + 1, fmt), personne=p,
                            modele=modele(p, layout, r), moitie=moities[k],
                            # How the box is made and placed, drawn for each CV.
                            boite=r.choice(["cadre", "cadre", "forme"]),
                            ancre=r.choice(["paragraphe", "paragraphe", "page"])))
    return cvs


# ---------------------------------------------------------------------------------------
# Flat OpenDocument, which the office suite saves in every format.

NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" '
      'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
      'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
      'xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" '
      'xmlns:dc="http://purl.org/dc/elements/1.1/"')

STYLES_AUTO = """
<style:style style:name="Gras" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
<style:style style:name="PNom" style:family="paragraph"><style:text-properties fo:font-size="17pt" fo:font-weight="bold"/></style:style>
<style:style style:name="PNomCote" style:family="paragraph"><style:text-properties fo:font-size="14pt" fo:font-weight="bold"/></style:style>
<style:style style:name="PDroite" style:family="paragraph"><style:paragraph-properties fo:text-align="end"/></style:style>
<style:style style:name="PTitre" style:family="paragraph"><style:paragraph-properties fo:margin-top="0.3cm" fo:margin-bottom="0.1cm"/><style:text-properties fo:font-size="12pt" fo:font-weight="bold" fo:color="#333355"/></style:style>
<style:style style:name="PPetit" style:family="paragraph"><style:text-properties fo:font-size="9pt"/></style:style>
<style:style style:name="Tab" style:family="table"><style:table-properties style:width="17cm" table:align="left"/></style:style>
<style:style style:name="TabCol3" style:family="table-column"><style:table-column-properties style:column-width="5.2cm"/></style:style>
<style:style style:name="TabColEtroite" style:family="table-column"><style:table-column-properties style:column-width="3.6cm"/></style:style>
<style:style style:name="Cel" style:family="table-cell"><style:table-cell-properties fo:padding="0.08cm" fo:border="none"/></style:style>
<style:style style:name="CelBord" style:family="table-cell"><style:table-cell-properties fo:padding="0.08cm" fo:border="0.5pt solid #888888"/></style:style>
<style:style style:name="Cadre" style:family="graphic"><style:graphic-properties fo:background-color="#e8eef6" fo:border="0.5pt solid #888888" fo:padding="0.25cm" style:wrap="parallel" style:number-wrapped-paragraphs="no-limit" style:vertical-pos="top" style:vertical-rel="{vrel}" style:horizontal-pos="{hpos}" style:horizontal-rel="{hrel}" fo:margin-left="0.3cm" fo:margin-right="0.3cm"/></style:style>
<style:style style:name="Forme" style:family="graphic"><style:graphic-properties draw:fill="solid" draw:fill-color="#e8eef6" draw:stroke="solid" svg:stroke-color="#888888" draw:textarea-vertical-align="top" draw:textarea-horizontal-align="left" draw:auto-grow-height="false" fo:padding-left="0.25cm" fo:padding-right="0.25cm" fo:padding-top="0.25cm" style:wrap="parallel" style:vertical-pos="top" style:vertical-rel="{vrel}" style:horizontal-pos="{hpos}" style:horizontal-rel="{hrel}"/></style:style>
<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="1.5cm" fo:margin-bottom="1.5cm" fo:margin-left="2cm" fo:margin-right="2cm"/></style:page-layout>
"""

# A style set of the document's own: each style built on the one before, the look in the styles
# rather than in the text.
STYLES_PERSO = """
<office:styles>
<style:style style:name="CV_20_Base" style:display-name="CV Base" style:family="paragraph"><style:paragraph-properties fo:margin-top="0cm" fo:margin-bottom="0.06cm"/><style:text-properties style:font-name="Liberation Sans" fo:font-family="'Liberation Sans'" fo:font-size="10pt"/></style:style>
<style:style style:name="CV_20_Nom" style:display-name="CV Nom" style:family="paragraph" style:parent-style-name="CV_20_Base" style:next-style-name="CV_20_Poste"><style:text-properties fo:font-size="20pt" fo:font-weight="bold" fo:color="#1f3864"/></style:style>
<style:style style:name="CV_20_Poste" style:display-name="CV Poste" style:family="paragraph" style:parent-style-name="CV_20_Base"><style:text-properties fo:font-size="13pt" fo:font-style="italic"/></style:style>
<style:style style:name="CV_20_Coordonnees" style:display-name="CV Coordonnées" style:family="paragraph" style:parent-style-name="CV_20_Base"><style:text-properties fo:font-size="9pt"/></style:style>
<style:style style:name="CV_20_Rubrique" style:display-name="CV Rubrique" style:family="paragraph" style:parent-style-name="CV_20_Base" style:default-outline-level="1"><style:paragraph-properties fo:margin-top="0.35cm" fo:margin-bottom="0.12cm" fo:border-bottom="0.5pt solid #1f3864" fo:padding-bottom="0.05cm"/><style:text-properties fo:font-size="12pt" fo:font-weight="bold" fo:text-transform="uppercase" fo:letter-spacing="0.06cm" fo:color="#1f3864"/></style:style>
<style:style style:name="CV_20_Entree" style:display-name="CV Entrée" style:family="paragraph" style:parent-style-name="CV_20_Base"><style:paragraph-properties fo:margin-top="0.12cm"/></style:style>
<style:style style:name="CV_20_Detail" style:display-name="CV Détail" style:family="paragraph" style:parent-style-name="CV_20_Entree"><style:paragraph-properties fo:margin-left="0.5cm" fo:margin-top="0cm"/></style:style>
<style:style style:name="CV_20_NomFamille" style:display-name="CV Nom de famille" style:family="text"><style:text-properties fo:text-transform="uppercase"/></style:style>
<style:style style:name="CV_20_Date" style:display-name="CV Date" style:family="text"><style:text-properties fo:font-weight="bold" fo:color="#1f3864"/></style:style>
</office:styles>
"""


def para(texte, style=None, echapper=True):
    t = escape(texte) if echapper else texte
    return '<text:p%s>%s</text:p>' % (' text:style-name="%s"' % style if style else "", t)


def corps(m, perso):
    """The body's paragraphs: the title when the model puts it there, then the sections."""
    s = []
    titre_p = "CV_20_Poste" if perso else "PTitre"
    rubrique = "CV_20_Rubrique" if perso else "PTitre"
    if m["titre_corps"]:
        s.append(para(m["titre_corps"], titre_p))
    for titre, lignes in m["sections"]:
        s.append('<text:h text:outline-level="2" text:style-name="%s">%s</text:h>' % (rubrique, escape(titre)))
        for e in lignes:
            if e[0] == "entry":
                date = '<text:span text:style-name="%s">%s</text:span>' % ("CV_20_Date" if perso else "Gras", escape(e[1]))
                s.append(para(date + escape(" %s, %s, %s" % e[2:5]), "CV_20_Entree" if perso else None, False))
                s.append(para(e[5], "CV_20_Detail" if perso else None))
            else:
                s.append(para(e[1], "CV_20_Base" if perso else None))
    return s


def ligne_nom_stylee(p, layout):
    """The name line with the surname typed in small letters and set in capitals by its
    character style, as a style set does."""
    prenom = p["prenom"].upper() if layout == "majuscules" else p["prenom"]
    return '%s <text:span text:style-name="CV_20_NomFamille">%s</text:span>' % (escape(prenom), escape(p["nom"]))


def boite(cv, paragraphes, largeur, nom="Cadre1"):
    """A frame or a drawing's text box holding the paragraphs."""
    if cv["boite"] == "forme":
        return ('<draw:custom-shape draw:style-name="Forme" draw:name="%s" text:anchor-type="%s" '
                'svg:width="%s" svg:height="%s" draw:z-index="0">%s'
                '<draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="rectangle" '
                'draw:enhanced-path="M 0 0 L 21600 0 21600 21600 0 21600 0 0 Z N"/></draw:custom-shape>'
                % (nom, ancre(cv), largeur, hauteur(paragraphes), "".join(paragraphes)))
    return ('<draw:frame draw:style-name="Cadre" draw:name="%s" text:anchor-type="%s" svg:width="%s" '
            'draw:z-index="0"%s><draw:text-box fo:min-height="1cm">%s</draw:text-box></draw:frame>'
            % (nom, ancre(cv), largeur, position(cv), "".join(paragraphes)))


def ancre(cv):
    return "page" if cv["ancre"] == "page" else "paragraph"


def position(cv):
    if cv["ancre"] != "page":
        return ""
    return ' text:anchor-page-number="1"'


def hauteur(paragraphes):
    return "%.1fcm" % max(2.0, 0.55 * len(paragraphes) + 0.6)


def fodt(cv):
    p, m = cv["personne"], cv["modele"]
    perso = cv["producteur"] == "writer-styles"
    layout = m["layout"]
    # Where the box stands: the side column on its side, the header's contact block on the right.
    droite = m["cote_a_droite"] if m["cote"] else True
    rel = "page-content" if cv["ancre"] == "page" else "paragraph"
    auto = STYLES_AUTO.format(hpos="right" if droite else "left", hrel=rel,
                              vrel="page-content" if cv["ancre"] == "page" else "paragraph")
    nom_style = "CV_20_Nom" if perso else "PNom"
    petit = "CV_20_Coordonnees" if perso else "PPetit"
    avant, suite = [], []
    if perso:
        nomligne = ligne_nom_stylee(p, layout)
    else:
        nomligne = escape(P.ligne_nom(p, layout))
    if layout == "cellules_etroites":
        # A header table of three narrow cells; then the birth and family lines.
        cellules = m["cellules"]
        rang = ['<table:table table:name="Entete" table:style-name="Tab">'
                '<table:table-column table:style-name="TabCol3" table:number-columns-repeated="2"/>'
                '<table:table-column table:style-name="TabColEtroite"/><table:table-row>']
        for k, cel in enumerate(cellules):
            ps = [para(nomligne if j == 0 and k == 0 else escape(x), nom_style if j == 0 and k == 0 else petit, False)
                  for j, x in enumerate(cel)]
            rang.append('<table:table-cell table:style-name="CelBord" office:value-type="string">%s</table:table-cell>'
                        % "".join(ps))
        rang.append("</table:table-row></table:table>")
        avant.append("".join(rang))
        avant += [para(x, petit) for x in m["perso"]]
        suite = corps(m, perso)
    elif m["cote"]:
        # The side column in a box beside the body, anchored to the first paragraph below the
        # header (or to the page).
        if m["entete"]:
            avant.append(para(nomligne, nom_style, False))
        cote = []
        for k, x in enumerate(m["cote"]):
            if k == 0 and x and not m["entete"]:
                cote.append(para(nomligne if x == P.ligne_nom(p, layout) else escape(x), "PNomCote" if not perso else nom_style, False))
            else:
                cote.append(para(x, petit) if x else "<text:p/>")
        b = boite(cv, cote, "5.2cm" if layout != "nom_coupe" else "4.2cm")
        suite = corps(m, perso)
        suite[0] = suite[0].replace(">", ">" + b, 1) if cv["ancre"] != "page" else suite[0]
        if cv["ancre"] == "page":
            avant.insert(0, b)
    else:
        # The header: the name (and what stands left of the title) as paragraphs, what stands on
        # the right in a box beside them; a header of one column keeps its first two lines (the
        # name and the title) as paragraphs and its contact lines in the box.
        gauche = [g for g, _ in m["entete"]]
        droite_l = [d for _, d in m["entete"] if d]
        if not droite_l:
            gauche, droite_l = gauche[:2], gauche[2:]
        lignes = []
        for k, g in enumerate(gauche):
            if k == 0 and g == P.ligne_nom(p, layout):
                lignes.append(para(nomligne, nom_style, False))
            elif g == p["titre"]:
                lignes.append(para(g, "CV_20_Poste" if perso else "PTitre"))
            else:
                lignes.append(para(g, petit))
        b = boite(cv, [para(d, petit) for d in droite_l], "6.5cm")
        if cv["ancre"] == "page":
            avant.append(b)
        else:
            lignes[0] = lignes[0].replace(">", ">" + b, 1)
        avant += lignes
        suite = corps(m, perso)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document %s office:version="1.3" '
            'office:mimetype="application/vnd.oasis.opendocument.text">'
            '<office:meta><meta:generator>bureautique.py</meta:generator><dc:title>CV</dc:title>'
            '<meta:creation-date>2026-01-01T00:00:00</meta:creation-date></office:meta>%s'
            '<office:automatic-styles>%s</office:automatic-styles>'
            '<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/>'
            '</office:master-styles><office:body><office:text>%s</office:text></office:body></office:document>\n'
            % (NS, STYLES_PERSO if perso else "", auto, "\n".join(avant + suite)))


FILTRES = {"doc": 'doc:MS Word 97', "docx": 'docx:MS Word 2007 XML', "odt": "odt:writer8",
           "pdf": "pdf:writer_pdf_Export"}


def executer(cmd, dossier):
    r = subprocess.run(cmd, cwd=dossier, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if r.returncode != 0:
        sys.stderr.write(r.stdout.decode("utf-8", "replace")[-3000:])
        raise SystemExit("échec : " + " ".join(cmd))


def main():
    choisis = set(sys.argv[1:])
    cvs = [cv for cv in tirer() if not choisis or cv["producteur"] in choisis]
    P.SORTIE = ICI
    os.environ.setdefault("SOURCE_DATE_EPOCH", "1767225600")
    with tempfile.TemporaryDirectory() as tmp:
        profil = "-env:UserInstallation=file://" + os.path.join(tmp, "profil")
        par_format = {}
        for cv in cvs:
            base, fmt = cv["fichier"].rsplit(".", 1)
            source = os.path.join(tmp, base + ".fodt")
            with open(source, "w", encoding="utf-8") as f:
                f.write(fodt(cv))
            par_format.setdefault(fmt, []).append(source)
        for fmt, sources in par_format.items():
            sortie = os.path.join(tmp, fmt)
            executer(["soffice", profil, "--headless", "--convert-to", FILTRES[fmt], "--outdir", sortie] + sources, tmp)
        bureau = []
        for cv in cvs:
            base, fmt = cv["fichier"].rsplit(".", 1)
            shutil.copyfile(os.path.join(tmp, fmt, cv["fichier"]), os.path.join(ICI, cv["fichier"]))
            P.attendu(cv)
            with open(os.path.join(ICI, base + ".expected"), "a", encoding="utf-8") as f:
                f.write("# %s %s\n" % (cv["boite"], cv["ancre"]))
            chemin = os.path.join(ICI, cv["fichier"])
            if fmt == "pdf":
                executer(["pdftotext", "-enc", "UTF-8", chemin, chemin + ".ref"], tmp)
            else:
                bureau.append(chemin)
            print(cv["fichier"], cv["modele"]["layout"], cv["boite"], cv["ancre"], cv["moitie"])
        if bureau:
            sortie = os.path.join(tmp, "txt")
            executer(["soffice", profil, "--headless", "--convert-to", "txt:Text (encoded):UTF8",
                      "--outdir", sortie] + bureau, tmp)
            for chemin in bureau:
                b = os.path.splitext(os.path.basename(chemin))[0]
                shutil.move(os.path.join(sortie, b + ".txt"), chemin + ".ref")


if __name__ == "__main__":
    main()
