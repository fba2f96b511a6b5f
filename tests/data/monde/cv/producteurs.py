#!/usr/bin/python3
"""Writes the CVs of this folder that come from PDF libraries, HTML-to-PDF engines, another
word processor and other writers than make.py's, with beside each the identity it states
(<file>.expected). The people are drawn by a seeded generator (French first names and
surnames, particles and hyphens, towns and their postcodes, phones), so the truth is known
and the files are the same at every run.

Producers and the Debian or npm packages they come from:
    pdfkit, jspdf, pdflib   npm packages pdfkit, jspdf, pdf-lib (producteurs.cjs draws them)
    reportlab               python3-reportlab (its Platypus tables and paragraphs)
    cairo                   python3-cairo (lines placed one by one, as GTK printing does)
    wkhtmltopdf             wkhtmltopdf (an HTML page, the WebKit engine)
    weasyprint              weasyprint (an HTML page, CSS columns and grids)
    abiword                 abiword (an HTML page saved as DOC, RTF, ODT and DOCX)
    pythondocx              python3-docx (DOCX with tables)
    odfpy                   python3-odf (ODT with tables)
    enscript                enscript and ghostscript (plain text set in PostScript, then ps2pdf)
    microtype               pdflatex with microtype's letter spacing (texlive-latex-extra, lmodern,
                            texlive-fonts-recommended): the name (or the title above it) and the
                            headings set in letters apart, and pdfTeX writes no space glyph
    moderncv, komacv,       texlive's CV classes (texlive-latex-extra, texlive-plain-generic, lmodern)
    europecv, europasscv,   through pdflatex or lualatex: moderncv's styles, KOMA-Script's CV
    simplecv                class, the European CV, today's Europass and simplecv's header of
                            two blocks; the class lays out the header, the title beside the name
    (references)            poppler-utils, libreoffice-writer-nogui
    (the classes in French) texlive-lang-french

Layouts, drawn for each CV among those its producer can make: one item a line; the title
beside the name in a two-column header; a header table of bordered cells; a side column
beside the body, the name in it or above; an address that wraps after the postcode; a
hyphenated surname cut at its hyphen by the line end; the title on the first line, above the
name; first name and surname both in capitals.

Every CV belongs to one of two halves, drawn once by a fixed seed for each producer: "regles",
the half rules are written against, and "reservee", the held-out half that no rule is written
against (the corpus test prints the misses of the first half only). The .expected files hold
"Champ=valeur" lines as make.py's do, plus Producteur=, Moitie= and, for a field the CV
states but the record's own rules read otherwise, HorsRegle= (the test leaves it out).

`python3 producteurs.py --conventions [producteur…]` writes the CVs drawn from conventions.py,
the table of how French CVs write each field (<producteur>-cNN, twenty a producer, halves of
their own), and `--conventions-dans DOSSIER` people of another draw of that table, all of the
first half, to try a rule on.

`python3 producteurs.py --regles-dans DOSSIER` writes the people of the first half again, each
in every layout of its producer, into DOSSIER: more CVs to try a rule on
(ORV_MONDE_CV=DOSSIER build/bin/test_documents --gtest_filter='CvMonde.*'); `--autres-dans
DOSSIER` writes people of another draw, two per producer and layout, for the same use.

Beside each file its reference text (<file>.ref: pdftotext, or LibreOffice's text export), so
that the word-share test needs no office suite run per file.

Only the committed files are read by the tests; run this to make them again (needs the
packages above, node, and the npm packages installed where NODE_PATH points, e.g.
`npm install --prefix /tmp/cvnpm pdfkit jspdf pdf-lib` then NODE_PATH=/tmp/cvnpm/node_modules):
    python3 producteurs.py             (every CV)
    python3 producteurs.py pdfkit      (only the CVs of these producers)
"""
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
from html import escape

import conventions

ICI = os.path.dirname(os.path.abspath(__file__))
SORTIE = ICI  # where the CVs and their truth go
GRAINE = 8801

# ---------------------------------------------------------------------------------------
# The people.

PRENOMS_F = ["Sarah", "Camille", "Élodie", "Nathalie", "Sandrine", "Laëtitia", "Marie-Claire",
             "Anne-Laure", "Juliette", "Mélissa", "Aurélie", "Céline", "Hélène", "Manon", "Léa",
             "Marion", "Virginie", "Gaëlle", "Maëlle", "Sophie", "Christelle", "Émilie", "Agnès",
             "Marie-Pierre", "Isabelle", "Noémie", "Coralie", "Solène", "Océane", "Lucie"]
PRENOMS_M = ["Julien", "Nicolas", "Sébastien", "Jean-François", "Pierre-Louis", "Mathieu",
             "Stéphane", "Yannick", "Loïc", "Grégory", "Thibault", "Benoît", "François", "Hervé",
             "Jérémy", "Cédric", "Olivier", "Raphaël", "Jean-Luc", "Maxime", "Antoine", "Damien",
             "Frédéric", "Ludovic", "Rémi", "Bastien", "Gaël", "Joël", "Vincent", "Arnaud"]
NOMS = ["Martineau", "Le Goff", "Benali", "Dubois-Lambert", "Perrin", "Guillot", "Le Corre",
        "Ferreira", "Da Silva", "Bouvier", "Charrier", "Texier", "Poirier-Dumas", "Hamon",
        "Le Floch", "Besnard", "Tessier", "Morvan", "Delmas", "Chauvin", "Gomez", "Nguyen",
        "Rolland", "Carré", "Millet-Rousseau", "Descamps", "Pelletier", "Lebrun", "Marty",
        "Collet", "Boyer", "Lemaître", "Giraud", "Faivre", "Brunet-Lecomte", "Jacquet",
        "Roche", "Laine", "Huet", "Maillard", "Le Bihan", "Hoarau", "Cordier", "Barre",
        "Ménard", "Joly", "Baron", "Royer-Delorme", "Aubert", "Camus", "Vidal", "Schmitt"]
VILLES = [("49000", "Angers"), ("29000", "Quimper"), ("35000", "Rennes"), ("44000", "Nantes"),
          ("69003", "Lyon"), ("13008", "Marseille"), ("31400", "Toulouse"), ("33800", "Bordeaux"),
          ("59000", "Lille"), ("67000", "Strasbourg"), ("34070", "Montpellier"), ("06100", "Nice"),
          ("21000", "Dijon"), ("37000", "Tours"), ("45000", "Orléans"), ("76000", "Rouen"),
          ("14000", "Caen"), ("87000", "Limoges"), ("63000", "Clermont-Ferrand"), ("25000", "Besançon"),
          ("56100", "Lorient"), ("22000", "Saint-Brieuc"), ("72000", "Le Mans"), ("86000", "Poitiers"),
          ("64000", "Pau"), ("38000", "Grenoble"), ("42000", "Saint-Étienne"), ("80000", "Amiens"),
          ("51100", "Reims"), ("57000", "Metz"), ("17000", "La Rochelle"), ("85000", "La Roche-sur-Yon"),
          ("92100", "Boulogne-Billancourt"), ("94200", "Ivry-sur-Seine"), ("78000", "Versailles"),
          ("30000", "Nîmes"), ("66000", "Perpignan"), ("74000", "Annecy"),
          ("53000", "Laval")]
# The first two digits of a landline by the postcode's department.
def indicatif(cp):
    d = int(cp[:2])
    if d in (75, 77, 78, 91, 92, 93, 94, 95):
        return "01"
    if d in (14, 18, 22, 27, 28, 29, 35, 36, 37, 41, 44, 45, 49, 50, 53, 56, 61, 72, 76, 85):
        return "02"
    if d in (2, 8, 10, 21, 25, 39, 51, 52, 54, 55, 57, 58, 59, 60, 62, 67, 68, 70, 71, 80, 88, 89, 90):
        return "03"
    if d in (1, 3, 4, 5, 6, 7, 11, 13, 15, 26, 30, 34, 38, 42, 43, 48, 63, 66, 69, 73, 74, 83, 84):
        return "04"
    return "05"


RUES = ["rue des Lilas", "avenue Jean Jaurès", "rue Victor Hugo", "boulevard de la Liberté",
        "rue du Général de Gaulle", "allée des Tilleuls", "rue Pasteur", "impasse des Mésanges",
        "rue de la République", "chemin des Vignes", "place du Marché", "rue Émile Zola",
        "rue Saint-Martin", "quai des Chartrons", "rue du Moulin", "résidence Les Érables"]
TITRES_F = ["Enseignante en Mathématiques", "Assistante de direction", "Comptable", "Infirmière",
            "Chargée de recrutement", "Responsable des ressources humaines", "Assistante commerciale",
            "Gestionnaire de paie", "Juriste en droit social", "Aide-soignante",
            "Technicienne de laboratoire", "Chargée de communication", "Secrétaire médicale",
            "Responsable logistique", "Conseillère clientèle"]
TITRES_M = ["Enseignant en Mathématiques", "Technicien de maintenance", "Comptable", "Électricien",
            "Chef de chantier", "Développeur web", "Conducteur de travaux", "Responsable qualité",
            "Magasinier cariste", "Contrôleur de gestion", "Ingénieur commercial", "Cuisinier",
            "Mécanicien poids lourds", "Chauffeur livreur", "Acheteur"]
TITRES_EN = ["European project manager", "Sales manager", "Financial analyst", "Software engineer",
             "Supply chain manager", "Marketing manager"]
MOIS = ["janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre",
        "octobre", "novembre", "décembre"]
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September",
          "October", "November", "December"]
EMPLOYEURS = ["Groupe Hervé", "Société Rabier", "Cabinet Durand", "Transports Michelet",
              "Clinique du Parc", "Mairie de Chamalières", "Lycée Descartes", "Bâtiments de l'Ouest",
              "Azur Services", "Atelier Leroux", "Crédit Mutuel", "Leclerc Drive"]
TACHES = ["Suivi des dossiers et relations avec les clients et les fournisseurs.",
          "Encadrement d'une équipe de quatre personnes, plannings et tableaux de bord.",
          "Préparation des réunions, classement et archivage, accueil téléphonique.",
          "Mise en place des procédures, participation aux projets du service.",
          "Gestion des commandes, des stocks et des livraisons.",
          "Accueil du public, rédaction des courriers, tenue des agendas."]
TASKS = ["Led a team of six, planned budgets and schedules, reported to the board every month.",
         "Prepared monthly reports, improved the planning tools, trained new colleagues.",
         "Ran the tenders of the European programmes and followed their budgets."]
DIPLOMES = ["BTS Assistant de manager", "Licence professionnelle", "DUT Gestion des entreprises",
            "Master Ressources humaines", "CAP Cuisine", "Baccalauréat série ES", "BTS Comptabilité et gestion",
            "Diplôme d'État d'infirmier", "Master MEEF Mathématiques"]
ECOLES = ["Université de Rennes", "IUT de Nantes", "Lycée Jean Moulin", "Université Lyon 2",
          "Institut Fénelon", "Université de Bretagne Occidentale"]


def sans_accents(s):
    import unicodedata
    return "".join(c for c in unicodedata.normalize("NFD", s) if unicodedata.category(c) != "Mn")


def telephone_fixe(r, cp):
    return "%s %02d %02d %02d %02d" % (indicatif(cp), r.randint(10, 99), r.randint(0, 99),
                                       r.randint(0, 99), r.randint(0, 99))


def telephone_mobile(r):
    return "0%d %02d %02d %02d %02d" % (r.choice([6, 7]), r.randint(10, 99), r.randint(0, 99),
                                        r.randint(0, 99), r.randint(0, 99))


def personne(r, anglais=False):
    femme = r.random() < 0.5
    prenom = r.choice(PRENOMS_F if femme else PRENOMS_M)
    nom = r.choice(NOMS)
    cp, ville = r.choice(VILLES)
    rue = "%d %s" % (r.randint(1, 120), r.choice(RUES))
    mobile = telephone_mobile(r)
    if r.random() < 0.15:
        mobile = "+33 " + mobile[1:]
    fixe = telephone_fixe(r, cp) if r.random() < 0.45 else ""
    local = sans_accents(prenom).lower().replace(" ", "") + "." + sans_accents(nom).lower().replace(" ", "")
    email = local + "@" + r.choice(["exemple.fr", "courriel.fr", "exemple.com"])
    naissance = None
    if r.random() < 0.75:
        naissance = (r.randint(1, 28), r.randint(1, 12), r.randint(1970, 1999))
    famille = None
    if r.random() < 0.35:
        enfants = r.randint(0, 3)
        situation = r.choice(["M", "C", "P", "D"])
        famille = (situation, enfants)
    if anglais:
        titre = r.choice(TITRES_EN)
    else:
        titre = r.choice(TITRES_F if femme else TITRES_M)
    return dict(femme=femme, prenom=prenom, nom=nom, cp=cp, ville=ville, rue=rue, mobile=mobile,
                fixe=fixe, email=email, naissance=naissance, famille=famille, titre=titre,
                anglais=anglais)


def ligne_naissance(p, forme):
    if p.get("ligne_naissance"):
        return p["ligne_naissance"]
    j, m, a = p["naissance"]
    if p["anglais"]:
        return "Born %d %s %d" % (j, MONTHS[m - 1], a) if forme == 0 else "Date of birth: %02d/%02d/%d" % (j, m, a)
    ne = "Née" if p["femme"] else "Né"
    if forme == 0:
        return "%s le %d %s %d" % (ne, j, MOIS[m - 1], a)
    if forme == 1:
        return "%s le %02d/%02d/%d" % (ne, j, m, a)
    return "Date de naissance : %02d/%02d/%d" % (j, m, a)


def ligne_famille(p):
    situation, enfants = p["famille"]
    if p["anglais"]:
        etat = {"M": "Married", "C": "Single", "P": "Civil partnership", "D": "Divorced"}[situation]
        return etat + ("" if not enfants else ", %d child%s" % (enfants, "ren" if enfants > 1 else ""))
    e = "e" if p["femme"] else ""
    etat = {"M": "Marié" + e, "C": "Célibataire", "P": "Pacsé" + e, "D": "Divorcé" + e}[situation]
    if not enfants:
        return etat
    return etat + ", %d enfant%s à charge" % (enfants, "s" if enfants > 1 else "")


# ---------------------------------------------------------------------------------------
# A CV as a model every producer draws: header rows of one or two cells (the right one set
# flush right), an optional side column, and the sections of the body.

LAYOUTS = ["lignes", "titre_a_cote", "tableau", "colonne", "adresse_coupee", "nom_coupe",
           "titre_en_tete", "majuscules"]


def ligne_nom(p, layout):
    if "ordre_nom" in p:
        return conventions.ligne_nom(p, layout)
    if layout == "majuscules":
        return p["prenom"].upper() + " " + p["nom"].upper()
    return p["prenom"] + " " + p["nom"].upper()


def sections(p, r):
    en = p["anglais"]
    exp = []
    for k, (debut, fin) in enumerate([(2017, 2025), (2011, 2017)]):
        role = p["titre"] if k == 0 else ("Assistant" if en else r.choice(["Stagiaire puis assistant", "Employé polyvalent", "Vacataire"]))
        exp.append((p["periodes"][k] if "periodes" in p else "%d – %d" % (debut, fin), role, r.choice(EMPLOYEURS), r.choice(VILLES)[1],
                    r.choice(TASKS if en else TACHES)))
    forms = [("2010", r.choice(DIPLOMES), r.choice(ECOLES)), ("2007", "Baccalauréat", "Lycée Victor Hugo")]
    if en:
        return [("Professional experience", [("entry",) + e for e in exp]),
                ("Education", [("line", "%s  %s, %s" % f) for f in forms]),
                ("Skills", [("line", "Office: Word, Excel, PowerPoint"), ("line", "Tools: SAP, Jira, MS Project")]),
                ("Languages", [("line", "French: native"), ("line", "English: fluent")]),
                ("Interests", [("line", "Hiking, cinema, photography")])]
    return [("Expérience professionnelle", [("entry",) + e for e in exp]),
            ("Formation", [("line", "%s  %s, %s" % f) for f in forms]),
            ("Compétences", [("line", "Bureautique : Word, Excel (tableaux croisés), PowerPoint"),
                             ("line", "Logiciels : SAP, Sage, Ciel Compta")]),
            ("Langues", [("line", "Anglais : courant"), ("line", "Espagnol : notions")]),
            ("Centres d'intérêt", [("line", "Randonnée, cinéma, bénévolat au Secours populaire")])]


def modele(p, layout, r):
    """The CV drawn by every producer: {"entete": [[gauche, droite], ...], "cote": [...] or None,
    "cote_a_droite": bool, "sections": [...], "nom_dans_cote": bool}."""
    nom = ligne_nom(p, layout)
    tel = "Phone" if p["anglais"] else "Tél."
    mob = "Mobile" if p["anglais"] else "Mob."
    tels = ["%s %s" % (mob, p["mobile"])] + (["%s %s" % (tel, p["fixe"])] if p["fixe"] else [])
    email = p["email"]
    if "etiquette_mobile" in p:
        tels = [conventions.ligne_telephone(p["etiquette_mobile"], p["mobile"])] + (
            [conventions.ligne_telephone(p["etiquette_fixe"], p["fixe"])] if p["fixe"] else [])
        email = conventions.ligne_email(p)
    perso = []
    if p["naissance"]:
        perso.append(ligne_naissance(p, r.randint(0, 1 if p["anglais"] else 2)))
    if p["famille"]:
        perso.append(ligne_famille(p))
    adresse = [p["rue"], p.get("ligne_ville", p["cp"] + " " + p["ville"])]
    entete, cote = [], None
    if layout == "lignes":
        entete = [[x, ""] for x in [nom, p["titre"]] + adresse + tels + [email] + perso]
    elif layout == "titre_en_tete":
        entete = [[x, ""] for x in [p["titre"], nom] + adresse + tels + [email] + perso]
    elif layout == "majuscules":
        entete = [[x, ""] for x in [nom, p["titre"], ", ".join(adresse)] + tels + [email] + perso]
    elif layout in ("titre_a_cote", "tableau"):
        gauche = [nom] + adresse + perso
        droite = [p["titre"]] + tels + [email]
        n = max(len(gauche), len(droite))
        entete = [[gauche[k] if k < len(gauche) else "", droite[k] if k < len(droite) else ""] for k in range(n)]
    elif layout == "adresse_coupee":
        entete = [[x, ""] for x in [nom, p["titre"], p["rue"] + ", " + p["cp"], p["ville"]] + perso + tels + [email]]
    elif layout == "nom_coupe":
        # A narrow column: the surname's hyphen ends a line, the rest starts the next.
        mots = nom.split(" ")
        nomlignes = [nom]
        if "-" in mots[-1]:
            a, b = mots[-1].split("-", 1)
            nomlignes = [" ".join(mots[:-1] + [a + "-"]), b]
        elif p.get("coupe_nom"):
            # Cut inside the word, as TeX's hyphenation does in a narrow column.
            nomlignes = conventions.nom_coupe_dans_le_mot(nom, p["nom"].upper(), p["coupe_nom"])
        cote = nomlignes + [p["titre"], ""] + adresse + tels + [email] + perso
    elif layout == "colonne":
        contact = adresse + tels + [email] + perso
        if r.random() < 0.5:
            cote = [nom, p["titre"], ""] + contact
        else:
            entete = [[nom, ""]]
            cote = contact
            return dict(entete=entete, cote=cote, cote_a_droite=r.random() < 0.4, sections=sections(p, r),
                        titre_corps=p["titre"], layout=layout)
    return dict(entete=entete, cote=cote, cote_a_droite=r.random() < 0.4 if cote else False,
                sections=sections(p, r), titre_corps=None, layout=layout)


# What a CV class's header can vary: the title beside the name (the class's own header), the
# first name and surname both in capitals, the street and postcode in one field and the town in
# the next, the birth and family lines in a section of their own rather than in the header.
CLASSE_LAYOUTS = ["titre_a_cote", "majuscules", "adresse_coupee", "lignes"]

# ---------------------------------------------------------------------------------------
# The producers: which layouts each can make and how many CVs it gets.

PRODUCTEURS = {
    "pdfkit": ("pdf", LAYOUTS),
    "jspdf": ("pdf", LAYOUTS),
    "pdflib": ("pdf", LAYOUTS),
    "cairo": ("pdf", LAYOUTS),
    "reportlab": ("pdf", LAYOUTS),
    "wkhtmltopdf": ("pdf", LAYOUTS),
    "weasyprint": ("pdf", LAYOUTS),
    "abiword": (["doc", "rtf", "odt", "docx"], LAYOUTS),
    "pythondocx": ("docx", LAYOUTS),
    "odfpy": ("odt", LAYOUTS),
    "enscript": ("pdf", ["lignes", "titre_a_cote", "adresse_coupee", "titre_en_tete", "majuscules", "nom_coupe"]),
    # Last, so that the draws of the producers above stay what they were.
    "microtype": ("pdf", LAYOUTS),
    # CV classes of texlive, whose header the class lays out: the title beside the name, the
    # contact details beside or under it.
    "moderncv": ("pdf", CLASSE_LAYOUTS),
    "komacv": ("pdf", CLASSE_LAYOUTS),
    "europecv": ("pdf", CLASSE_LAYOUTS),
    "europasscv": ("pdf", CLASSE_LAYOUTS),
    "simplecv": ("pdf", CLASSE_LAYOUTS),
}
# The share of English CVs: a CV class is often an English one.
ANGLAIS = {"moderncv": 0.3, "komacv": 0.3, "europecv": 0.3, "europasscv": 0.3, "simplecv": 0.3}
PAR_PRODUCTEUR = 40
# Producers whose CVs are not in the committed corpus yet: made only when named on the command
# line.
EN_ATTENTE = set()


def tirer():
    """Every CV: (producer, file name, person, model), the same at every run."""
    r = random.Random(GRAINE)
    cvs = []
    for prod, (formats, layouts) in PRODUCTEURS.items():
        # Each layout of the producer once before any comes twice.
        ordre, moities = conventions.ordre_et_moities(r, prod, layouts, PAR_PRODUCTEUR, GRAINE)
        for k in range(PAR_PRODUCTEUR):
            layout = ordre[k]
            p = personne(r, anglais=r.random() < ANGLAIS.get(prod, 0.15))
            if layout == "nom_coupe" and "-" not in p["nom"]:
                p["nom"] = r.choice([n for n in NOMS if "-" in n])
            fmt = formats[k % len(formats)] if isinstance(formats, list) else formats
            fichier = "%s-%02d.%s" % (prod, k + 1, fmt)
            cvs.append(dict(producteur=prod, fichier=fichier, personne=p, modele=modele(p, layout, r),
                            moitie=moities[k]))
    return cvs


def attendu(cv):
    p = cv["personne"]
    mobile = p["mobile"]
    l = ["# %s, %s (%s)" % (cv["fichier"], cv["producteur"], cv["modele"]["layout"]),
         "Producteur=" + cv["producteur"],
         "Moitie=" + cv["moitie"],
         "Nom=" + p["nom"].upper(),
         "Prenom=" + p["prenom"],
         "Email=" + p["email"],
         "Mobile=" + mobile,
         "Telephone=" + (p["fixe"] or mobile),
         "CP=" + p["cp"],
         "Ville=" + p["ville"],
         "Intitule=" + p["titre"]]
    if p["naissance"]:
        l.append("DateNaissance=%02d/%02d/%d" % p["naissance"])
    l = conventions.verite(l, p)
    if p["famille"]:
        l.append("Situation=" + p["famille"][0])
        hors = []
        if p["anglais"] and p["famille"][0] == "P":
            # The record knows no English word for a civil partnership.
            hors.append("Situation")
        if p["famille"][1]:
            l.append("NbEnfants=%d" % p["famille"][1])
            if p["anglais"]:
                # The record counts "N children" in the head of the text only.
                hors.append("NbEnfants")
        if hors:
            l.append("HorsRegle=" + ",".join(hors))
    base = cv["fichier"].rsplit(".", 1)[0]
    with open(os.path.join(SORTIE, base + ".expected"), "w", encoding="utf-8") as f:
        f.write("\n".join(l) + "\n")


# ---------------------------------------------------------------------------------------
# HTML, for the two engines and the word processor.

def html(cv, moteur):
    m = cv["modele"]
    icones = moteur in ("wkhtmltopdf", "weasyprint")

    def contact(x):
        if not icones:
            return escape(x)
        if x.startswith(("Mob.", "Tél.", "Mobile", "Phone")):
            return "<span class=\"icone\">&#9742;</span> " + escape(x.split(" ", 1)[1])
        if "@" in x:
            return "<span class=\"icone\">&#9993;</span> " + escape(x)
        return escape(x)

    style = ("body{font-family:'DejaVu Sans',sans-serif;font-size:10pt;margin:0}"
             "h1{font-size:18pt;margin:0}h2{font-size:12pt;color:#335;border-bottom:1px solid #335;margin:10px 0 4px 0}"
             "table.entete{width:100%;border-collapse:collapse}table.entete td{padding:2px 6px;vertical-align:top}"
             "table.bordure td{border:1px solid #888}td.droite{text-align:right}"
             ".icone{color:#336}.cote{background:#e8eef6;padding:8px}p{margin:3px 0}")
    if moteur == "weasyprint":
        style += "@page{size:A4;margin:1.2cm}.espace{letter-spacing:2pt}"
    h = ["<!DOCTYPE html>", "<html lang=\"fr\"><head><meta charset=\"utf-8\"><title>CV</title><style>%s</style></head><body>" % style]
    if m["entete"]:
        deux = any(d for _, d in m["entete"])
        bord = " bordure" if m["layout"] == "tableau" else ""
        if deux or moteur != "abiword":
            h.append("<table class=\"entete%s\">" % bord)
            for k, (g, d) in enumerate(m["entete"]):
                # AbiWord writes a heading inside a table cell as "<text:p>…</text:h>" in ODT
                # now and then, which no reader opens: its name cell is a large bold paragraph.
                if moteur == "abiword":
                    gg = "<p><b><span style=\"font-size:18pt\">%s</span></b></p>" % escape(g) if k == 0 else contact(g)
                else:
                    gg = "<h1>%s</h1>" % escape(g) if k == 0 else contact(g)
                if deux:
                    h.append("<tr><td>%s</td><td class=\"droite\">%s</td></tr>" % (gg, contact(d)))
                else:
                    h.append("<tr><td>%s</td></tr>" % gg)
            h.append("</table>")
        else:
            for k, (g, _) in enumerate(m["entete"]):
                h.append("<h1>%s</h1>" % escape(g) if k == 0 else "<p>%s</p>" % contact(g))
    corps = []
    if m["titre_corps"]:
        corps.append("<p><b>%s</b></p>" % escape(m["titre_corps"]))
    for titre, lignes in m["sections"]:
        classe = " class=\"espace\"" if moteur == "weasyprint" and titre.startswith(("Exp", "Prof")) else ""
        corps.append("<h2%s>%s</h2>" % (classe, escape(titre.upper() if classe else titre)))
        for e in lignes:
            if e[0] == "entry":
                corps.append("<p><b>%s</b> %s, %s, %s<br>%s</p>" % tuple(escape(x) for x in e[1:]))
            else:
                corps.append("<p>%s</p>" % escape(e[1]))
    if m["cote"]:
        cote = []
        for k, x in enumerate(m["cote"]):
            if k == 0 and x and moteur == "abiword":
                cote.append("<p><b><span style=\"font-size:15pt\">%s</span></b></p>" % escape(x))
            elif k == 0 and x:
                cote.append("<h1 style=\"font-size:15pt\">%s</h1>" % escape(x))
            else:
                cote.append("<p>%s</p>" % (contact(x) if x else "&nbsp;"))
        largeur = "28%" if m["layout"] == "nom_coupe" else "32%"
        if moteur == "weasyprint":
            cols = ("1fr %s" if m["cote_a_droite"] else "%s 1fr") % largeur
            blocs = (corps, cote) if m["cote_a_droite"] else (cote, corps)
            h.append("<div style=\"display:grid;grid-template-columns:%s;gap:0.6cm\">" % cols)
            for k, b in enumerate(blocs):
                est_cote = (k == 1) == m["cote_a_droite"]
                h.append("<div%s>%s</div>" % (" class=\"cote\"" if est_cote else "", "\n".join(b)))
            h.append("</div>")
        else:
            h.append("<table style=\"width:100%\"><tr>")
            blocs = (corps, cote) if m["cote_a_droite"] else (cote, corps)
            for k, b in enumerate(blocs):
                est_cote = (k == 1) == m["cote_a_droite"]
                h.append("<td style=\"vertical-align:top;width:%s\"%s>%s</td>" %
                         (largeur if est_cote else "auto", " class=\"cote\"" if est_cote else "", "\n".join(b)))
            h.append("</tr></table>")
    else:
        h += corps
    h.append("</body></html>")
    return "\n".join(h) + "\n"


# ---------------------------------------------------------------------------------------
# Lines placed on the page, for the libraries that draw text at a position (pdfkit, jsPDF,
# pdf-lib, cairo, and reportlab's canvas inside its tables): each item is
# [x, y, size, bold, text, align] in points from the top-left, align "l" or "r" at x.

A4 = (595.0, 842.0)


def couper(texte, largeur, taille):
    """Lines no wider than the column."""
    import textwrap
    # A line ends at a blank only: an address or a surname is cut at its hyphen by the layouts
    # that mean to cut it.
    return textwrap.wrap(texte, max(10, int(largeur / (taille * LARGEUR_GLYPHE))), break_on_hyphens=False,
                         break_long_words=False) or [""]


# The width of an average glyph of DejaVu Sans, bold included, in ems: what keeps a line inside
# its column.
LARGEUR_GLYPHE = 0.62


def taille_qui_tient(texte, largeur, taille):
    """A word wider than its column (an e-mail address) is set smaller, as a designer would."""
    plus_long = max((len(m) for m in texte.split()), default=0)
    if plus_long * taille * LARGEUR_GLYPHE <= largeur:
        return taille
    return max(6.0, largeur / (plus_long * LARGEUR_GLYPHE))


def placer(cv, espacer_titres=False):
    m = cv["modele"]
    items = []
    marge, y = 50.0, 60.0
    droite_x = A4[0] - marge
    for k, (g, d) in enumerate(m["entete"]):
        taille = 18 if k == 0 else 10
        items.append([marge, y, taille, k == 0, g, "l"])
        if d:
            # The right cell fits beside the left one, as a table's cell would: a long title
            # is set smaller rather than over the name.
            reste = A4[0] - 2 * marge - len(g) * taille * LARGEUR_GLYPHE - 24
            items.append([droite_x, y, min(13 if k == 0 else 10, max(6.0, reste / (len(d) * LARGEUR_GLYPHE))),
                          k == 0, d, "r"])
        y += taille + 6
    y += 8
    corps_x, corps_l = marge, A4[0] - 2 * marge
    cote_items = []
    if m["cote"]:
        cote_l = 150.0 if m["layout"] != "nom_coupe" else 120.0
        if m["cote_a_droite"]:
            cote_x = A4[0] - marge - cote_l
            corps_l = cote_x - marge - 15
        else:
            cote_x = marge
            corps_x = marge + cote_l + 15
            corps_l = A4[0] - marge - corps_x
        yc = y
        for k, x in enumerate(m["cote"]):
            taille = taille_qui_tient(x, cote_l, 14 if k == 0 else 9)
            for ligne in couper(x, cote_l, taille) if x else [""]:
                cote_items.append([cote_x, yc, taille, k == 0, ligne, "l"])
                yc += taille + 4
    corps = []
    if m["titre_corps"]:
        corps.append([corps_x, y, 13, True, m["titre_corps"], "l"])
        y += 20
    for titre, lignes in m["sections"]:
        y += 6
        corps.append([corps_x, y, 12, True, titre.upper() if espacer_titres else titre, "l", espacer_titres])
        y += 18
        for e in lignes:
            texte = ("%s  %s, %s, %s" % e[1:5]) if e[0] == "entry" else e[1]
            for ligne in couper(texte, corps_l, 9.5):
                corps.append([corps_x, y, 9.5, e[0] == "entry" and ligne.startswith(e[1][:4]), ligne, "l"])
                y += 13
            if e[0] == "entry":
                for ligne in couper(e[5], corps_l, 9.5):
                    corps.append([corps_x, y, 9.5, False, ligne, "l"])
                    y += 13
    # The drawing order: some programs draw the side column first, others the body first.
    items += (corps + cote_items) if cv.get("corps_d_abord") else (cote_items + corps)
    return items


# ---------------------------------------------------------------------------------------
# Writers


def executer(cmd, dossier, entree=None, env=None):
    r = subprocess.run(cmd, cwd=dossier, input=entree, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    if r.returncode != 0:
        sys.stderr.write(r.stdout.decode("utf-8", "replace")[-3000:])
        raise SystemExit("échec : " + " ".join(cmd))
    return r.stdout


def ecrire_cairo(cv, sortie):
    import cairo
    surf = cairo.PDFSurface(sortie, *A4)
    surf.set_metadata(cairo.PDF_METADATA_CREATE_DATE, "2026-01-01T00:00:00Z")
    c = cairo.Context(surf)
    for it in placer(cv):
        x, y, taille, gras, texte, align = it[:6]
        c.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL,
                           cairo.FONT_WEIGHT_BOLD if gras else cairo.FONT_WEIGHT_NORMAL)
        c.set_font_size(taille)
        largeur = c.text_extents(texte).x_advance
        c.move_to(x - largeur if align == "r" else x, y)
        c.show_text(texte)
    surf.finish()


def ecrire_reportlab(cv, sortie):
    from reportlab.lib.pagesizes import A4 as RA4
    from reportlab.lib.styles import ParagraphStyle
    from reportlab.lib.enums import TA_RIGHT
    from reportlab.pdfbase import pdfmetrics
    from reportlab.pdfbase.ttfonts import TTFont
    from reportlab.platypus import SimpleDocTemplate, Paragraph, Table, TableStyle, Spacer
    from reportlab.lib import colors
    pdfmetrics.registerFont(TTFont("DV", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
    pdfmetrics.registerFont(TTFont("DVB", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"))
    m = cv["modele"]
    st = ParagraphStyle("n", fontName="DV", fontSize=9.5, leading=12)
    st_d = ParagraphStyle("d", parent=st, alignment=TA_RIGHT)
    st_nom = ParagraphStyle("nom", fontName="DVB", fontSize=17, leading=21)
    st_h = ParagraphStyle("h", fontName="DVB", fontSize=12, leading=16, spaceBefore=8, spaceAfter=3)
    doc = SimpleDocTemplate(sortie, pagesize=RA4, leftMargin=42, rightMargin=42, topMargin=40, bottomMargin=40,
                            title="CV", author="", creator="ReportLab", invariant=1)
    flux = []
    if m["entete"]:
        deux = any(d for _, d in m["entete"])
        lignes = []
        for k, (g, d) in enumerate(m["entete"]):
            cg = Paragraph(escape(g), st_nom if k == 0 else st)
            lignes.append([cg, Paragraph(escape(d), st_d)] if deux else [cg])
        t = Table(lignes, colWidths=[255, 255] if deux else [510])
        style = [("VALIGN", (0, 0), (-1, -1), "TOP")]
        if m["layout"] == "tableau":
            style.append(("GRID", (0, 0), (-1, -1), 0.5, colors.grey))
        t.setStyle(TableStyle(style))
        flux += [t, Spacer(1, 8)]
    corps = []
    if m["titre_corps"]:
        corps.append(Paragraph("<b>%s</b>" % escape(m["titre_corps"]), st_h))
    for titre, lignes in m["sections"]:
        corps.append(Paragraph(escape(titre), st_h))
        for e in lignes:
            if e[0] == "entry":
                corps.append(Paragraph("<b>%s</b> %s, %s, %s<br/>%s" % tuple(escape(x) for x in e[1:]), st))
            else:
                corps.append(Paragraph(escape(e[1]), st))
    if m["cote"]:
        cote = [Paragraph(escape(x), st_nom if k == 0 else st) if x else Spacer(1, 6) for k, x in enumerate(m["cote"])]
        largeur = 130 if m["layout"] == "nom_coupe" else 160
        cellules = [corps, cote] if m["cote_a_droite"] else [cote, corps]
        t = Table([cellules], colWidths=[510 - largeur, largeur] if m["cote_a_droite"] else [largeur, 510 - largeur])
        t.setStyle(TableStyle([("VALIGN", (0, 0), (-1, -1), "TOP"),
                               ("BACKGROUND", (1 if m["cote_a_droite"] else 0, 0), (1 if m["cote_a_droite"] else 0, 0),
                                colors.Color(0.91, 0.93, 0.96))]))
        flux.append(t)
    else:
        flux += corps
    doc.build(flux)


def ecrire_pythondocx(cv, sortie):
    import docx
    from docx.enum.text import WD_ALIGN_PARAGRAPH
    from docx.shared import Pt
    m = cv["modele"]
    d = docx.Document()
    d.core_properties.author = ""
    import datetime
    d.core_properties.created = d.core_properties.modified = datetime.datetime(2026, 1, 1)

    def para(conteneur, texte, gras=False, taille=None, droite=False):
        p = conteneur.add_paragraph()
        run = p.add_run(texte)
        run.bold = gras
        if taille:
            run.font.size = Pt(taille)
        if droite:
            p.alignment = WD_ALIGN_PARAGRAPH.RIGHT
        return p

    if m["entete"]:
        deux = any(x for _, x in m["entete"])
        if deux:
            t = d.add_table(rows=len(m["entete"]), cols=2)
            if m["layout"] == "tableau":
                t.style = "Table Grid"
            for k, (g, dd) in enumerate(m["entete"]):
                c0, c1 = t.rows[k].cells
                c0.paragraphs[0].add_run(g).bold = k == 0
                c1.paragraphs[0].add_run(dd)
                c1.paragraphs[0].alignment = WD_ALIGN_PARAGRAPH.RIGHT
        else:
            for k, (g, _) in enumerate(m["entete"]):
                para(d, g, gras=k == 0, taille=18 if k == 0 else None)

    def corps(conteneur, premier=None):
        if m["titre_corps"]:
            para(conteneur, m["titre_corps"], gras=True, taille=13)
        for titre, lignes in m["sections"]:
            para(conteneur, titre, gras=True, taille=12)
            for e in lignes:
                if e[0] == "entry":
                    p = conteneur.add_paragraph()
                    p.add_run(e[1]).bold = True
                    p.add_run(" %s, %s, %s" % e[2:5])
                    para(conteneur, e[5])
                else:
                    para(conteneur, e[1])

    if m["cote"]:
        t = d.add_table(rows=1, cols=2)
        i_cote = 1 if m["cote_a_droite"] else 0
        cote, principal = t.rows[0].cells[i_cote], t.rows[0].cells[1 - i_cote]
        cote.width = docx.shared.Cm(5)
        principal.width = docx.shared.Cm(12)
        premier = True
        for k, x in enumerate(m["cote"]):
            p = cote.paragraphs[0] if premier else cote.add_paragraph()
            premier = False
            p.add_run(x).bold = k == 0
        corps(principal)
        # A cell starts with an empty paragraph of its own.
        vide = principal.paragraphs[0]
        if not vide.text:
            vide._element.getparent().remove(vide._element)
    else:
        corps(d)
    d.save(sortie)


def ecrire_odfpy(cv, sortie):
    from odf.opendocument import OpenDocumentText
    from odf.style import Style, TextProperties, ParagraphProperties, TableColumnProperties, TableCellProperties
    from odf.table import Table, TableColumn, TableRow, TableCell
    from odf.text import P, Span, H
    m = cv["modele"]
    doc = OpenDocumentText()
    gras = Style(name="Gras", family="text")
    gras.addElement(TextProperties(fontweight="bold"))
    grand = Style(name="Nom", family="paragraph")
    grand.addElement(TextProperties(fontsize="17pt", fontweight="bold"))
    droite = Style(name="Droite", family="paragraph")
    droite.addElement(ParagraphProperties(textalign="end"))
    titre_s = Style(name="Titre2", family="paragraph")
    titre_s.addElement(TextProperties(fontsize="12pt", fontweight="bold"))
    bord = Style(name="Bord", family="table-cell")
    bord.addElement(TableCellProperties(border="0.5pt solid #888888", padding="0.1cm"))
    col_cote = Style(name="ColCote", family="table-column")
    col_cote.addElement(TableColumnProperties(columnwidth="5cm"))
    col_corps = Style(name="ColCorps", family="table-column")
    col_corps.addElement(TableColumnProperties(columnwidth="12cm"))
    for s in (gras, grand, droite, titre_s, bord, col_cote, col_corps):
        doc.automaticstyles.addElement(s)

    def corps(conteneur):
        if m["titre_corps"]:
            conteneur.addElement(P(stylename=titre_s, text=m["titre_corps"]))
        for titre, lignes in m["sections"]:
            conteneur.addElement(H(outlinelevel=2, stylename=titre_s, text=titre))
            for e in lignes:
                if e[0] == "entry":
                    p = P()
                    p.addElement(Span(stylename=gras, text=e[1]))
                    p.addText(" %s, %s, %s" % e[2:5])
                    conteneur.addElement(p)
                    conteneur.addElement(P(text=e[5]))
                else:
                    conteneur.addElement(P(text=e[1]))

    if m["entete"]:
        deux = any(x for _, x in m["entete"])
        if deux:
            t = Table(name="Entete")
            t.addElement(TableColumn(numbercolumnsrepeated=2))
            for k, (g, dd) in enumerate(m["entete"]):
                tr = TableRow()
                for texte, style in ((g, grand if k == 0 else None), (dd, droite)):
                    tc = TableCell(stylename=bord) if m["layout"] == "tableau" else TableCell()
                    tc.addElement(P(stylename=style, text=texte) if style else P(text=texte))
                    tr.addElement(tc)
                t.addElement(tr)
            doc.text.addElement(t)
        else:
            for k, (g, _) in enumerate(m["entete"]):
                doc.text.addElement(P(stylename=grand, text=g) if k == 0 else P(text=g))
    if m["cote"]:
        t = Table(name="Colonnes")
        cols = [col_corps, col_cote] if m["cote_a_droite"] else [col_cote, col_corps]
        for c in cols:
            t.addElement(TableColumn(stylename=c))
        tr = TableRow()
        cote, principal = TableCell(), TableCell()
        for k, x in enumerate(m["cote"]):
            cote.addElement(P(stylename=grand, text=x) if k == 0 else P(text=x))
        corps(principal)
        for c in ([principal, cote] if m["cote_a_droite"] else [cote, principal]):
            tr.addElement(c)
        t.addElement(tr)
        doc.text.addElement(t)
    else:
        corps(doc.text)
    doc.save(sortie)


def tex(x):
    for a, b in (("\\", r"\textbackslash{}"), ("&", r"\&"), ("%", r"\%"), ("$", r"\$"), ("#", r"\#"),
                 ("_", r"\_"), ("{", r"\{"), ("}", r"\}"), ("~", r"\textasciitilde{}"), ("^", r"\^{}")):
        x = x.replace(a, b)
    return x


def latex(cv):
    """A CV in the manner of an English CV class: the name and the headings in letter-spaced
    capitals (microtype's \\textls), the header in a two-cell table, a side column in a
    minipage."""
    m = cv["modele"]
    l = [r"\documentclass[10pt,a4paper]{article}", r"\usepackage[T1]{fontenc}", r"\usepackage[utf8]{inputenc}",
         r"\usepackage{lmodern}", r"\usepackage{microtype}", r"\usepackage[margin=1.5cm]{geometry}",
         r"\usepackage{array}", r"\pagestyle{empty}", r"\setlength{\parindent}{0pt}",
         r"\newcommand{\rubrique}[1]{\par\medskip{\large\bfseries\textls[180]{\MakeUppercase{#1}}}\par\smallskip}",
         r"\begin{document}"]
    def nom(x):
        return r"{\LARGE\bfseries\textls[120]{%s}}" % tex(x)
    if m["entete"]:
        deux = any(d for _, d in m["entete"])
        if deux:
            bord = "|" if m["layout"] == "tableau" else ""
            l.append(r"\begin{tabular*}{\textwidth}{%s@{\extracolsep{\fill}}l%sr%s}" % (bord, bord, bord))
            if bord:
                l.append(r"\hline")
            for k, (g, d) in enumerate(m["entete"]):
                l.append(r"%s & %s \\%s" % (nom(g) if k == 0 else tex(g), r"{\large %s}" % tex(d) if k == 0 else tex(d),
                                           r" \hline" if bord else ""))
            l.append(r"\end{tabular*}\par\medskip")
        else:
            for k, (g, _) in enumerate(m["entete"]):
                l.append((nom(g) if k == 0 else tex(g)) + r"\par")
            l.append(r"\medskip")
    corps = []
    if m["titre_corps"]:
        corps.append(r"{\large\bfseries %s}\par\medskip" % tex(m["titre_corps"]))
    for titre, lignes in m["sections"]:
        corps.append(r"\rubrique{%s}" % tex(titre))
        for e in lignes:
            if e[0] == "entry":
                corps.append(r"\textbf{%s} %s, %s, %s\par %s\par\smallskip" % tuple(tex(x) for x in e[1:]))
            else:
                corps.append(tex(e[1]) + r"\par")
    if m["cote"]:
        largeur = "0.26" if m["layout"] == "nom_coupe" else "0.3"
        cote = [r"\begin{minipage}[t]{%s\textwidth}\raggedright" % largeur]
        for k, x in enumerate(m["cote"]):
            cote.append((r"{\Large\bfseries %s}" % tex(x) if k == 0 else (r"{\small %s}" % tex(x) if "@" in x else tex(x))) + r"\par"
                        if x else r"\medskip")
        cote.append(r"\end{minipage}")
        principal = [r"\begin{minipage}[t]{0.65\textwidth}"] + corps + [r"\end{minipage}"]
        l += (principal + [r"\hfill"] + cote) if m["cote_a_droite"] else (cote + [r"\hfill"] + principal)
    else:
        l += corps
    l.append(r"\end{document}")
    return "\n".join(l) + "\n"


def en_tete_classe(cv):
    """What a CV class's header states, as its commands take it: first name, surname, title,
    the two address lines, the personal lines for the header and for a section."""
    p, m = cv["personne"], cv["modele"]
    prenom = p["prenom"].upper() if m["layout"] == "majuscules" else p["prenom"]
    if m["layout"] == "adresse_coupee":
        adresse = (p["rue"] + ", " + p["cp"], p["ville"])
    else:
        adresse = (p["rue"], p.get("ligne_ville", p["cp"] + " " + p["ville"]))
    r = random.Random(cv["fichier"])
    perso = []
    if p["naissance"]:
        perso.append(ligne_naissance(p, r.randint(0, 1 if p["anglais"] else 2)))
    if p["famille"]:
        perso.append(ligne_famille(p))
    # A class's header has room for one line of personal details; the others, and all of them
    # in the layout that keeps the header short, go to a section of the body.
    dans_entete = 0 if m["layout"] == "lignes" else 1
    return dict(prenom=prenom, nom=p["nom"].upper(), titre=p["titre"], adresse=adresse,
                entete=perso[:dans_entete], section=perso[dans_entete:])


def preambule_classe(classe, options, moteur, anglais):
    l = [r"\documentclass[%s]{%s}" % (options, classe)]
    l += polices(moteur)
    l.append(r"\usepackage[%s]{babel}" % ("english" if anglais else "french"))
    return l


def polices(moteur):
    """LuaTeX reads UTF-8 itself; both engines take Latin Modern's Type 1 fonts (Debian's
    lualatex without its font loader's package finds no OpenType font)."""
    return ([r"\usepackage[utf8]{inputenc}"] if moteur == "pdflatex" else []) + [r"\usepackage[T1]{fontenc}", r"\usepackage{lmodern}"]


def corps_classe(cv, section, entree, ligne):
    """The body's sections through a class's own commands."""
    l = []
    infos = en_tete_classe(cv)["section"]
    if infos:
        l.append(section("Personal information" if cv["personne"]["anglais"] else "Informations personnelles"))
        l += [ligne(x) for x in infos]
    for titre, lignes in cv["modele"]["sections"]:
        l.append(section(titre))
        for e in lignes:
            l.append(entree(*e[1:]) if e[0] == "entry" else ligne(e[1]))
    return l


def document_classe(l, ouverture, corps, fermeture):
    """The source of a CV class's document: the preamble `l`, then the body between the class's
    own opening and closing commands."""
    return "\n".join(l + [r"\begin{document}"] + ouverture + corps + fermeture + [r"\end{document}"]) + "\n"


def details_classe(l, p, h, fixe, email, extra):
    """The landline, the e-mail and the header's personal line, through a class's commands."""
    if p["fixe"]:
        l.append(fixe % tex(p["fixe"]))
    l.append(email % tex(p["email"]))
    if h["entete"]:
        l.append(extra % tex(h["entete"][0]))


def moderncv(cv, style, moteur):
    """moderncv: its styles set the title by the name and the contact details beside or under
    them. Its symbols need FontAwesome, which Debian ships only in its largest font package:
    the styles' letters stand in for them."""
    p = cv["personne"]
    h = en_tete_classe(cv)
    l = preambule_classe("moderncv", "11pt,a4paper,sans", moteur, p["anglais"])
    l += [r"\moderncvstyle[nosymbols]{%s}" % style, r"\moderncvcolor{%s}" % random.Random(cv["fichier"]).choice(["blue", "green", "grey", "burgundy"]),
          r"\usepackage[scale=0.8]{geometry}", r"\name{%s}{%s}" % (tex(h["prenom"]), tex(h["nom"])),
          r"\title{%s}" % tex(h["titre"]), r"\address{%s}{%s}{}" % tuple(tex(x) for x in h["adresse"]),
          r"\phone[mobile]{%s}" % tex(p["mobile"])]
    details_classe(l, p, h, r"\phone[fixed]{%s}", r"\email{%s}", r"\extrainfo{%s}")
    return document_classe(l, [r"\makecvtitle"], corps_classe(
        cv, lambda t: r"\section{%s}" % tex(t),
        lambda d, t, o, lieu, desc: r"\cventry{%s}{%s}{%s}{%s}{}{%s}" % tuple(tex(x) for x in (d, t, o, lieu, desc)),
        lambda x: r"\cvitem{}{%s}" % tex(x)), [])


def komacv(cv, style, moteur):
    """komacv (KOMA-Script's CV class): the name and, beside or under it, the title in the
    class's academic-title field, the details in a block of their own; marvosym's symbols
    before the phones and the address (FontAwesome is not in Debian's smaller font packages)."""
    p = cv["personne"]
    h = en_tete_classe(cv)
    l = preambule_classe("komacv", "%s,a4paper,fontawesome=false" % style, moteur, p["anglais"])
    l += [r"\renewcommand*{\firstname}{%s}" % tex(h["prenom"]), r"\renewcommand*{\familyname}{%s}" % tex(h["nom"]),
          r"\renewcommand*{\acadtitle}{%s}" % tex(h["titre"]),
          r"\renewcommand*{\addressstreet}{%s}" % tex(h["adresse"][0]),
          r"\renewcommand*{\addresscity}{%s}" % tex(h["adresse"][1]),
          r"\renewcommand*{\mobile}{%s}" % tex(p["mobile"])]
    details_classe(l, p, h, r"\renewcommand*{\phonenr}{%s}", r"\renewcommand*{\email}{%s}",
                   r"\renewcommand*{\extrainfo}{%s}")
    return document_classe(l, [r"\maketitle"], corps_classe(
        cv, lambda t: r"\section{%s}" % tex(t),
        lambda d, t, o, lieu, desc: r"\cvitem{%s}{\textbf{%s}, %s, %s\newline %s}" % tuple(tex(x) for x in (d, t, o, lieu, desc)),
        lambda x: r"\cvitem{}{%s}" % tex(x)), [])


def corps_europeen(cv, l, h, environnement, titre, entree):
    """What the two European classes write alike after the phones: the e-mail, the birth date in
    its field, the personal details' block with the wanted job's row `titre`, the sections."""
    p = cv["personne"]
    l.append(r"\ecvemail{%s}" % tex(p["email"]))
    if p["naissance"] and h["entete"]:
        l.append(r"\ecvdateofbirth{%02d/%02d/%d}" % p["naissance"])
    ouverture = [r"\begin{%s}" % environnement, r"\ecvpersonalinfo"]
    if h["entete"] and not p["naissance"]:
        ouverture.append(r"\ecvitem{}{%s}" % tex(h["entete"][0]))
    ouverture.append(titre)
    corps = corps_classe(cv, lambda t: r"\ecvsection{%s}" % tex(t), entree, lambda x: r"\ecvitem{}{%s}" % tex(x))
    return document_classe(l, ouverture, corps, [r"\end{%s}" % environnement])


def europecv(cv, moteur):
    """europecv (the European CV): labels and values in two columns, the name as "SURNAME,
    First name", the title as the desired employment under the personal details."""
    p = cv["personne"]
    h = en_tete_classe(cv)
    en = p["anglais"]
    l = [r"\documentclass[%s,a4paper]{europecv}" % ("english" if en else "french")]
    l += polices(moteur)
    l.append(r"\usepackage[%s]{babel}" % ("english" if en else "french"))
    # The class loads hyperref when the document begins, which LaTeX no longer allows: loaded
    # here first, as its users do now.
    l += [r"\usepackage{graphicx}", r"\usepackage[a4paper,top=1.5cm,bottom=1.5cm,left=1cm,right=1cm]{geometry}",
          r"\usepackage{hyperref}", r"\ecvname{%s, %s}" % (tex(h["nom"]), tex(h["prenom"])),
          r"\ecvaddress{%s \newline %s}" % tuple(tex(x) for x in h["adresse"])]
    if p["fixe"]:
        l.append(r"\ecvtelephone[%s]{%s}" % (tex(p["mobile"]), tex(p["fixe"])))
    else:
        l.append(r"\ecvtelephone{%s}" % tex(p["mobile"]))
    return corps_europeen(cv, l, h, "europecv",
                          r"\ecvitem{\large\textbf{%s}}{\large\textbf{%s}}" % ("Desired employment" if en else "Emploi recherché", tex(h["titre"])),
                          lambda d, t, o, lieu, desc: r"\ecvitem{%s}{%s, %s, %s}" % tuple(tex(x) for x in (d, t, o, lieu))
                          + ("\n" + r"\ecvitem{}{%s}" % tex(desc) if desc else ""))


def europasscv(cv):
    """europasscv (the Europass CV of today): the name over the address, phones and e-mail, each
    after an icon rather than a label; the wanted job as the class's title row, its label on the
    left. Under LuaTeX the class wants TeX Gyre Heros through fontspec: pdflatex only."""
    p = cv["personne"]
    h = en_tete_classe(cv)
    en = p["anglais"]
    l = [r"\documentclass[%s,a4paper]{europasscv}" % ("english" if en else "french"),
         r"\usepackage[%s]{babel}" % ("english" if en else "french"),
         r"\ecvname{%s %s}" % (tex(h["prenom"]), tex(h["nom"]))]
    if cv["modele"]["layout"] == "adresse_coupee":
        l.append(r"\ecvaddress{%s \newline %s}" % tuple(tex(x) for x in h["adresse"]))
    else:
        l.append(r"\ecvaddress{%s, %s}" % tuple(tex(x) for x in h["adresse"]))
    l.append(r"\ecvmobile{%s}" % tex(p["mobile"]))
    if p["fixe"]:
        l.append(r"\ecvtelephone{%s}" % tex(p["fixe"]))
    return corps_europeen(cv, l, h, "europasscv",
                          r"\ecvtitle{%s}{%s}" % ("JOB APPLIED FOR" if en else "EMPLOI RECHERCHÉ", tex(h["titre"])),
                          lambda d, t, o, lieu, desc: r"\ecvitem{%s}{\ecvhighlight{%s}\newline %s, %s%s}"
                          % (tex(d), tex(t), tex(o), tex(lieu), (r"\newline " + tex(desc)) if desc else ""))


def simplecv(cv, moteur):
    """simplecv: a header of two blocks side by side, the name and the address on the left, the
    phones and the e-mail on the right, the job title at the top of the right block or centred
    under both; the sections' entries with their dates in the margin."""
    p = cv["personne"]
    h = en_tete_classe(cv)
    en = p["anglais"]
    beside = cv["modele"]["layout"] == "titre_a_cote"
    l = preambule_classe("simplecv", "11pt,a4paper" + ("" if random.Random(cv["fichier"]).random() < 0.5 else ",sf"),
                         moteur, en)
    l.append(r"\usepackage[margin=2cm]{geometry}")
    gauche = [r"\textbf{\Large %s %s}" % (tex(h["prenom"]), tex(h["nom"])), tex(h["adresse"][0]), tex(h["adresse"][1])]
    droite = [tex(h["titre"])] if beside else []
    droite.append(("Mobile: %s" if en else "Portable : %s") % tex(p["mobile"]))
    if p["fixe"]:
        droite.append(("Phone: %s" if en else "Tél. : %s") % tex(p["fixe"]))
    droite.append(tex(p["email"]))
    droite += [tex(x) for x in h["entete"]]
    l += [r"\leftheader{%s}" % r"\\".join(gauche), r"\rightheader{%s}" % r"\\".join(droite),
          r"\title{%s}" % ("Curriculum Vitae" if beside else tex(h["titre"]))]
    return document_classe(l, [r"\maketitle"], corps_classe(
        cv, lambda t: r"\section{%s}" % tex(t),
        lambda d, t, o, lieu, desc: r"\begin{topic}\item[%s] \textbf{%s}, %s, %s%s\end{topic}"
        % (tex(d), tex(t), tex(o), tex(lieu), (r"\newline " + tex(desc)) if desc else ""),
        lambda x: r"\begin{topic}\item[] %s\end{topic}" % tex(x)), [])


def texte_enscript(cv):
    """The CV as a plain text of 80 columns, the right cells of the header set flush right."""
    m = cv["modele"]
    l = []
    for g, d in m["entete"]:
        l.append(g + " " * max(2, 78 - len(g) - len(d)) + d if d else g)
    if m["cote"]:
        l += m["cote"]
    l.append("")
    for titre, lignes in m["sections"]:
        l += [titre.upper(), ""]
        for e in lignes:
            if e[0] == "entry":
                import textwrap
                l += textwrap.wrap("%s  %s, %s, %s" % e[1:5], 78)
                l += textwrap.wrap(e[5], 78)
            else:
                l.append(e[1])
        l.append("")
    texte = "\n".join(l) + "\n"
    return texte.replace("–", "-").replace("’", "'")


def fabriquer(cv, tmp, noeud):
    prod, fichier = cv["producteur"], cv["fichier"]
    sortie = os.path.join(tmp, fichier)
    base = fichier.rsplit(".", 1)[0]
    if prod in ("pdfkit", "jspdf", "pdflib"):
        cv["corps_d_abord"] = prod == "jspdf"
        noeud.append(dict(producteur=prod, sortie=os.path.join(SORTIE, fichier),
                          items=placer(cv, espacer_titres=prod == "pdfkit")))
        return
    if prod == "cairo":
        cv["corps_d_abord"] = True
        ecrire_cairo(cv, sortie)
    elif prod == "reportlab":
        ecrire_reportlab(cv, sortie)
    elif prod == "pythondocx":
        ecrire_pythondocx(cv, sortie)
    elif prod == "odfpy":
        ecrire_odfpy(cv, sortie)
    elif prod in ("wkhtmltopdf", "weasyprint"):
        page = os.path.join(tmp, base + ".html")
        with open(page, "w", encoding="utf-8") as f:
            f.write(html(cv, prod))
        if prod == "wkhtmltopdf":
            executer(["wkhtmltopdf", "-q", "--page-size", "A4", "--encoding", "utf-8", page, sortie], tmp)
        else:
            executer(["weasyprint", page, sortie], tmp)
    elif prod == "abiword":
        page = os.path.join(tmp, base + ".html")
        with open(page, "w", encoding="utf-8") as f:
            f.write(html(cv, prod))
        executer(["abiword", "--to=" + fichier.rsplit(".", 1)[1], "-o", sortie, page], tmp)
    elif prod in ("microtype", "moderncv", "komacv", "europecv", "europasscv", "simplecv"):
        # A style and an engine drawn for each CV, from its file's name.
        r = random.Random(fichier)
        # komacv takes fontspec under LuaTeX, whose font loader Debian ships in a package of its own.
        moteur = "pdflatex" if prod in ("microtype", "komacv", "europasscv") else r.choice(["pdflatex", "lualatex"])
        if prod == "microtype":
            source = latex(cv)
        elif prod == "moderncv":
            source = moderncv(cv, r.choice(["casual", "classic", "banking", "oldstyle", "fancy"]), moteur)
        elif prod == "komacv":
            source = komacv(cv, r.choice(["casual", "classic", "oldstyle"]), moteur)
        elif prod == "europasscv":
            source = europasscv(cv)
        elif prod == "simplecv":
            source = simplecv(cv, moteur)
        else:
            source = europecv(cv, moteur)
        with open(os.path.join(tmp, base + ".tex"), "w", encoding="utf-8") as f:
            f.write(source)
        env = dict(os.environ, SOURCE_DATE_EPOCH="1767225600", FORCE_SOURCE_DATE="1")
        executer([moteur, "-interaction=nonstopmode", "-halt-on-error", base + ".tex"], tmp, env=env)
    elif prod == "enscript":
        texte = texte_enscript(cv).encode("latin-1")
        ps = os.path.join(tmp, base + ".ps")
        executer(["enscript", "-q", "-B", "-X", "88591", "-f", "Courier10", "-o", ps], tmp, entree=texte)
        executer(["ps2pdf", ps, sortie], tmp)
    else:
        raise SystemExit("producteur inconnu : " + prod)
    shutil.copyfile(sortie, os.path.join(SORTIE, fichier))


def regles_dans_chaque_mise_en_page():
    """The people of the half rules are written against, each in every layout of its
    producer: more CVs to try a rule on, none of the held-out half's."""
    for cv in tirer():
        if cv["moitie"] != "regles":
            continue
        base, ext = cv["fichier"].rsplit(".", 1)
        p = cv["personne"]
        for layout in PRODUCTEURS[cv["producteur"]][1]:
            if layout == cv["modele"]["layout"]:
                continue
            q = p
            if layout == "nom_coupe" and "-" not in p["nom"]:
                # A narrow column cuts a compound surname: the person takes one, and the
                # address follows it.
                q = dict(p, nom=random.Random(base).choice([n for n in NOMS if "-" in n]))
                q["email"] = (sans_accents(q["prenom"]).lower().replace(" ", "") + "."
                              + sans_accents(q["nom"]).lower().replace(" ", "") + "@" + p["email"].split("@")[1])
            yield dict(cv, personne=q, fichier="%s-%s.%s" % (base, layout, ext),
                       modele=modele(q, layout, random.Random(base + layout)))


def autres_personnes(n=2):
    """People of another draw than the corpus's (seed GRAINE + 1), n per producer and layout:
    CVs no half holds, to try a rule on."""
    r = random.Random(GRAINE + 1)
    for prod, (formats, layouts) in PRODUCTEURS.items():
        for layout in layouts:
            for k in range(n):
                p = personne(r, anglais=r.random() < 0.15)
                if layout == "nom_coupe" and "-" not in p["nom"]:
                    p["nom"] = r.choice([x for x in NOMS if "-" in x])
                    p["email"] = (sans_accents(p["prenom"]).lower().replace(" ", "") + "."
                                  + sans_accents(p["nom"]).lower().replace(" ", "") + "@" + p["email"].split("@")[1])
                fmt = formats[k % len(formats)] if isinstance(formats, list) else formats
                yield dict(producteur=prod, fichier="%s-autre-%s-%d.%s" % (prod, layout, k + 1, fmt), personne=p,
                           modele=modele(p, layout, r), moitie="regles")


def main():
    global SORTIE
    args = sys.argv[1:]
    cvs = tirer()
    if args[:1] == ["--autres-dans"]:
        # python3 producteurs.py --autres-dans DOSSIER [producteur…]
        SORTIE = os.path.abspath(args[1])
        os.makedirs(SORTIE, exist_ok=True)
        args = args[2:]
        cvs = list(autres_personnes())
    if args[:1] == ["--regles-dans"]:
        # python3 producteurs.py --regles-dans DOSSIER [producteur…]
        SORTIE = os.path.abspath(args[1])
        os.makedirs(SORTIE, exist_ok=True)
        args = args[2:]
        cvs = list(regles_dans_chaque_mise_en_page())
    if args[:1] == ["--conventions-dans"]:
        # python3 producteurs.py --conventions-dans DOSSIER [producteur…]: other people of the table.
        SORTIE = os.path.abspath(args[1])
        os.makedirs(SORTIE, exist_ok=True)
        args = args[2:]
        cvs = conventions.tirer(PRODUCTEURS, personne, modele, conventions.GRAINE + 1)
    if args[:1] == ["--conventions"]:
        # python3 producteurs.py --conventions [producteur…]: the CVs of the conventions table only.
        args = args[1:]
        cvs = conventions.tirer(PRODUCTEURS, personne, modele)
    choisis = set(args)
    os.environ.setdefault("SOURCE_DATE_EPOCH", "1767225600")
    noeud = []
    with tempfile.TemporaryDirectory() as tmp:
        for cv in cvs:
            if (choisis and cv["producteur"] not in choisis) or (not choisis and cv["producteur"] in EN_ATTENTE):
                continue
            fabriquer(cv, tmp, noeud)
            attendu(cv)
            print(cv["fichier"], cv["modele"]["layout"], cv["moitie"])
        if noeud:
            plan = os.path.join(tmp, "plan.json")
            with open(plan, "w", encoding="utf-8") as f:
                json.dump(noeud, f, ensure_ascii=False)
            executer(["node", os.path.join(ICI, "producteurs.cjs"), plan], tmp)
        if SORTIE == ICI:
            references([cv["fichier"] for cv in cvs
                        if (cv["producteur"] in choisis if choisis else cv["producteur"] not in EN_ATTENTE)], tmp)


def references(fichiers, tmp):
    """The reference reader's text beside each file (<file>.ref), which the word-share test
    reads rather than starting the office suite for each file: pdftotext for a PDF,
    LibreOffice's text export for the others, all of them in one run."""
    bureautique = []
    for fichier in fichiers:
        chemin = os.path.join(ICI, fichier)
        if fichier.endswith(".pdf"):
            executer(["pdftotext", "-enc", "UTF-8", chemin, chemin + ".ref"], tmp)
        else:
            bureautique.append(chemin)
    if not bureautique:
        return
    sortie = os.path.join(tmp, "txt")
    executer(["soffice", "-env:UserInstallation=file://" + os.path.join(tmp, "profil"), "--headless",
              "--convert-to", "txt:Text (encoded):UTF8", "--outdir", sortie] + bureautique, tmp)
    for chemin in bureautique:
        base = os.path.splitext(os.path.basename(chemin))[0]
        shutil.move(os.path.join(sortie, base + ".txt"), chemin + ".ref")


if __name__ == "__main__":
    main()
