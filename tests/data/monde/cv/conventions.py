"""How French CVs write each field, drawn into the CVs of every producer of producteurs.py.

The producers vary how a page is made; this table varies what a person writes on it: a phone
number with its label ("Tél.", "Portable", "☎") in every French writing ("06.12.34.56.78",
"+33 (0)6 12 34 56 78", "0033 6 …", "(+33) 6 …") and the overseas departments' numbers, the
postcode and its town ("F-", "CEDEX", capitals), the birth line ("Né(e) le", dotted dates, the
age after it, the birthplace), surnames with particles and apostrophes, the name before or
after the first name, a surname that a narrow column cut inside the word, job titles with
"(H/F)" or a contract after them, e-mail addresses of every shape behind their label, and the
dates of the experience entries.

Each writing goes with the value the identity record holds for it: "+33 (0)6 12 34 56 78" is
stored "+33 6 12 34 56 78", a number one can dial; a town with "CEDEX" is the town.

    python3 producteurs.py --conventions [producteur…]
    python3 producteurs.py --conventions-dans DOSSIER [producteur…]

writes the CVs "<producer>-cNN" (PAR_PRODUCTEUR a producer, halves drawn once by a seed of
their own) beside the others, with their truth and reference text, leaving every other file
as it is. A producer that joins producteurs.py's table gets its CVs of this table by the same
command. The second form writes people of another draw into DOSSIER, all of the half rules
are written against, to try a rule on (ORV_MONDE_CV=DOSSIER).
"""
import random

GRAINE = 10033
PAR_PRODUCTEUR = 20


def _poids(table, r):
    """One row of a table of (weight, …) rows."""
    total = sum(t[0] for t in table)
    x = r.uniform(0, total)
    for t in table:
        x -= t[0]
        if x <= 0:
            return t
    return table[-1]


# ---------------------------------------------------------------------------------------
# Phones: each writing of the ten digits "0X XX XX XX XX" (d, a string of ten digits) and what
# the record stores of it.

def _groupes(d):
    return [d[k:k + 2] for k in range(0, 10, 2)]


ECRITURES_TELEPHONE = [
    # weight, name, written, stored
    (6, "blancs", lambda d: " ".join(_groupes(d)), lambda d: " ".join(_groupes(d))),
    (3, "points", lambda d: ".".join(_groupes(d)), lambda d: " ".join(_groupes(d))),
    (2, "tirets", lambda d: "-".join(_groupes(d)), lambda d: " ".join(_groupes(d))),
    (2, "colles", lambda d: d, lambda d: d),
    (3, "+33", lambda d: "+33 " + d[1] + " " + " ".join(_groupes(d)[1:]),
     lambda d: "+33 " + d[1] + " " + " ".join(_groupes(d)[1:])),
    (4, "+33 (0)", lambda d: "+33 (0)" + d[1] + " " + " ".join(_groupes(d)[1:]),
     lambda d: "+33 " + d[1] + " " + " ".join(_groupes(d)[1:])),
    (2, "+33(0) colles", lambda d: "+33(0)" + d[1:], lambda d: "+33 " + d[1:]),
    (2, "0033", lambda d: "0033 " + d[1] + " " + " ".join(_groupes(d)[1:]),
     lambda d: "0033 " + d[1] + " " + " ".join(_groupes(d)[1:])),
    (2, "(+33)", lambda d: "(+33) " + d[1] + " " + " ".join(_groupes(d)[1:]),
     lambda d: "+33 " + d[1] + " " + " ".join(_groupes(d)[1:])),
    (2, "+33 (0) ", lambda d: "+33 (0) " + d[1] + " " + " ".join(_groupes(d)[1:]),
     lambda d: "+33 " + d[1] + " " + " ".join(_groupes(d)[1:])),
]

# The labels before a mobile and before a landline ("" : the number alone).
ETIQUETTES_MOBILE = [(3, "Mob."), (3, "Portable :"), (2, "Portable"), (2, "Tél."), (2, "Tel :"), (2, "Mobile :"),
                     (2, "☎"), (2, "📞"), (1, "Port."), (1, "Tél. portable :"), (2, "")]
ETIQUETTES_FIXE = [(3, "Tél."), (2, "Tel :"), (2, "Fixe :"), (1, "Tél. fixe :"), (1, "Domicile :"), (2, "☎"),
                   (1, "📞"), (1, "")]

# The overseas departments: a town, the landline's and the mobiles' first digits, and the
# country code their numbers take from abroad.
OUTRE_MER = [
    ("97400", "Saint-Denis", "0262", ["0692", "0693"], "262"),
    ("97410", "Saint-Pierre", "0262", ["0692", "0693"], "262"),
    ("97100", "Basse-Terre", "0590", ["0690"], "590"),
    ("97110", "Pointe-à-Pitre", "0590", ["0690", "0691"], "590"),
    ("97200", "Fort-de-France", "0596", ["0696"], "596"),
    ("97300", "Cayenne", "0594", ["0694"], "594"),
    ("97600", "Mamoudzou", "0269", ["0639"], "262"),
]


def _dom_ecrit(d, code, international, r):
    """An overseas number: "06 92 12 34 56" or "0692 12 34 56" at home, "+262 692 12 34 56"
    from abroad; stored as written."""
    if international:
        t = "+%s %s %s %s %s" % (code, d[1:4], d[4:6], d[6:8], d[8:10])
    elif r.random() < 0.5:
        t = " ".join(_groupes(d))
    else:
        t = "%s %s %s %s" % (d[:4], d[4:6], d[6:8], d[8:10])
    return t, t


def _chiffres(r, debut):
    reste = 10 - len(debut)
    return debut + "".join(str(r.randint(0, 9)) for _ in range(reste))


def _numeros(p, r):
    """The mobile and landline of p in one French writing each (often the same for both)."""
    dom = None
    if r.random() < 0.12:
        dom = r.choice(OUTRE_MER)
        p["cp"], p["ville"] = dom[0], dom[1]
    if dom:
        inter = r.random() < 0.4
        mob = _chiffres(r, r.choice(dom[3]))
        m_ecrit, m_stocke = _dom_ecrit(mob, dom[4], inter, r)
        fixe = _chiffres(r, dom[2]) if p["fixe"] else ""
        f_ecrit, f_stocke = _dom_ecrit(fixe, dom[4], inter, r) if fixe else ("", "")
    else:
        mob = p["mobile"].replace("+33 ", "0").replace(" ", "")
        fixe = p["fixe"].replace(" ", "")
        em = _poids(ECRITURES_TELEPHONE, r)
        ef = em if r.random() < 0.7 else _poids(ECRITURES_TELEPHONE, r)
        m_ecrit, m_stocke = em[2](mob), em[3](mob)
        f_ecrit, f_stocke = (ef[2](fixe), ef[3](fixe)) if fixe else ("", "")
    p["mobile"], p["fixe"] = m_ecrit, f_ecrit
    p["etiquette_mobile"] = _poids(ETIQUETTES_MOBILE, r)[1]
    p["etiquette_fixe"] = _poids(ETIQUETTES_FIXE, r)[1]
    if p["etiquette_mobile"] == p["etiquette_fixe"] == "":
        p["etiquette_fixe"] = "Tél."
    p["verite"]["Mobile"] = m_stocke
    p["verite"]["Telephone"] = f_stocke or m_stocke


# ---------------------------------------------------------------------------------------
# Postcode and town.

ECRITURES_VILLE = [
    (8, lambda cp, v: "%s %s" % (cp, v)),
    (3, lambda cp, v: "%s %s" % (cp, v.upper())),
    (2, lambda cp, v: "F-%s %s" % (cp, v)),
    (1, lambda cp, v: "%s %s Cedex" % (cp, v)),
    (1, lambda cp, v: "%s %s CEDEX 01" % (cp, v.upper())),
]


# ---------------------------------------------------------------------------------------
# Birth line: (weight, writing of day, month, year and the person).

MOIS = ["janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre",
        "octobre", "novembre", "décembre"]


def _ne(p):
    return "Née" if p["femme"] else "Né"


ECRITURES_NAISSANCE = [
    (3, lambda j, m, a, p: "%s le %d %s %d" % (_ne(p), j, MOIS[m - 1], a)),
    (3, lambda j, m, a, p: "%s le %02d/%02d/%d" % (_ne(p), j, m, a)),
    (3, lambda j, m, a, p: "Né(e) le %02d/%02d/%d" % (j, m, a)),
    (2, lambda j, m, a, p: "Date de naissance : %02d/%02d/%d" % (j, m, a)),
    (2, lambda j, m, a, p: "%s le %02d.%02d.%d" % (_ne(p), j, m, a)),
    (1, lambda j, m, a, p: "Date de naissance : %d %s %d" % (j, MOIS[m - 1], a)),
    (2, lambda j, m, a, p: "%s le %s %s %d à %s" % (_ne(p), "1er" if j == 1 else str(j), MOIS[m - 1], a,
                                                    p["lieu_naissance"])),
    (2, lambda j, m, a, p: "%02d/%02d/%d (%d ans)" % (j, m, a, 2026 - a - (1 if (m, j) > (3, 15) else 0))),
    (1, lambda j, m, a, p: "Née le %02d/%02d/%d à %s" % (j, m, a, p["lieu_naissance"]) if p["femme"]
        else "Né le %02d/%02d/%d à %s" % (j, m, a, p["lieu_naissance"])),
]
LIEUX = ["Lyon", "Quimper", "Lille", "Metz", "Rennes", "Nantes", "Dakar", "Alger", "Porto"]


# ---------------------------------------------------------------------------------------
# Names: surnames with particles, apostrophes and hyphens, first names French and English
# (as French parents give them), and the order the name line takes.

NOMS = ["Le Goff", "de La Fontaine", "Da Silva", "d'Almeida", "N'Diaye", "Du Pont", "El Amrani",
        "Ben Salah", "Le Gall", "Van Damme", "Marchand-Vidal", "Dubois-Lambert", "Cordier",
        "Marchal", "Vasseur", "Lefebvre", "Fontaine", "Gauthier", "Mercier", "Barbier",
        "Rousseau", "Chevalier", "Blanchard", "Guérin", "Perrot", "Renaud", "Colin",
        "Bertrand", "Leclerc", "Garnier"]
PRENOMS_F = ["Emily", "Jessica", "Jennifer", "Kelly", "Nathalie", "Sophie", "Anne-Sophie", "Inès",
             "Chloé", "Clémence", "Laura", "Audrey", "Margaux", "Yasmine", "Amandine"]
PRENOMS_M = ["Kevin", "Dylan", "Brandon", "Steve", "Jordan", "Thomas", "Jean-Marc", "Mehdi",
             "Quentin", "Guillaume", "Alexandre", "Romain", "Florian", "Karim", "Jérôme"]

ORDRES_NOM = [(6, "prenom NOM"), (3, "NOM Prenom"), (2, "Prenom Nom"), (1, "NOM PRENOM")]


def sans_accents(s):
    import unicodedata
    return "".join(c for c in unicodedata.normalize("NFD", s) if unicodedata.category(c) != "Mn")


def _adresse_email(prenom, nom, r):
    pr = sans_accents(prenom).lower().replace(" ", "").replace("'", "")
    no = sans_accents(nom).lower().replace(" ", "").replace("'", "")
    forme = _poids([(6, "p.n"), (2, "i.n"), (2, "pn"), (2, "n.p"), (1, "p_n"), (2, "p.nXX"), (1, "p-n")], r)[1]
    local = {"p.n": pr + "." + no, "i.n": pr[0] + "." + no, "pn": pr + no, "n.p": no + "." + pr,
             "p_n": pr + "_" + no, "p.nXX": "%s.%s%02d" % (pr, no, r.randint(1, 99)),
             "p-n": pr + "-" + no}[forme]
    return local + "@" + r.choice(["gmail.com", "orange.fr", "hotmail.fr", "laposte.net", "free.fr",
                                   "wanadoo.fr", "sfr.fr", "outlook.fr", "yahoo.fr"])


ETIQUETTES_EMAIL = [(4, ""), (2, "E-mail :"), (2, "Courriel :"), (1, "Mail :"), (1, "Email :"), (2, "✉")]


# ---------------------------------------------------------------------------------------
# Job titles: as written, and the title the record states ("(H/F)" and a contract are no part
# of the title).

TITRES_F = [("Comptable (H/F)", "Comptable"), ("Assistante de direction H/F", "Assistante de direction"),
            ("Chargée de mission RSE", "Chargée de mission RSE"),
            ("Officier de police judiciaire", "Officier de police judiciaire"),
            ("Infirmière diplômée d'État", "Infirmière diplômée d'État"),
            ("Technicienne de laboratoire – CDI", "Technicienne de laboratoire"),
            ("Responsable logistique (CDI)", "Responsable logistique"),
            ("Gestionnaire de paie F/H", "Gestionnaire de paie"),
            ("Éducatrice spécialisée", "Éducatrice spécialisée"),
            ("Conseillère en insertion professionnelle", "Conseillère en insertion professionnelle"),
            ("Auxiliaire de vie sociale", "Auxiliaire de vie sociale"),
            ("Attachée de presse", "Attachée de presse"),
            ("Chargée d'affaires", "Chargée d'affaires")]
TITRES_M = [("Comptable (H/F)", "Comptable"), ("Technicien de maintenance – CDI", "Technicien de maintenance"),
            ("Officier de police judiciaire", "Officier de police judiciaire"),
            ("Chargé de mission RSE", "Chargé de mission RSE"),
            ("Développeur web (H/F)", "Développeur web"),
            ("Conducteur de travaux H/F", "Conducteur de travaux"),
            ("Agent de sécurité", "Agent de sécurité"),
            ("Opérateur de production", "Opérateur de production"),
            ("Préparateur de commandes", "Préparateur de commandes"),
            ("Commercial sédentaire", "Commercial sédentaire"),
            ("Ingénieur d'études", "Ingénieur d'études"),
            ("Chargé d'affaires", "Chargé d'affaires"),
            ("Électricien (CDI)", "Électricien")]

# The experience entries' dates: (weight, first entry, second entry).
PERIODES = [
    (4, "2017 – 2025", "2011 – 2017"),
    (2, "Depuis 2017", "2011 – 2017"),
    (2, "janv. 2017 – déc. 2025", "sept. 2011 – déc. 2016"),
    (2, "01/2017 – 12/2025", "09/2011 – 12/2016"),
    (2, "Septembre 2017 - aujourd'hui", "Mars 2011 - Août 2017"),
    (1, "2017-2025", "2011-2017"),
]


# ---------------------------------------------------------------------------------------

def appliquer(p, r):
    """Draws one writing of each field of the French person p into it: the written forms the
    producers print (p's own fields, and "etiquette_…", "ligne_…", "ordre_nom", "periodes"),
    and in p["verite"] the record's value of each field written otherwise than the truth
    producteurs.py would state."""
    p["verite"] = {}
    if p["anglais"]:
        return p
    p["femme"] = r.random() < 0.5
    p["prenom"] = r.choice(PRENOMS_F if p["femme"] else PRENOMS_M)
    p["nom"] = r.choice(NOMS)
    p["lieu_naissance"] = r.choice(LIEUX)
    _numeros(p, r)
    p["ligne_ville"] = _poids(ECRITURES_VILLE, r)[1](p["cp"], p["ville"])
    if p["naissance"]:
        j, m, a = p["naissance"]
        p["ligne_naissance"] = _poids(ECRITURES_NAISSANCE, r)[1](j, m, a, p)
    p["ordre_nom"] = _poids(ORDRES_NOM, r)[1]
    p["email"] = _adresse_email(p["prenom"], p["nom"], r)
    p["etiquette_email"] = _poids(ETIQUETTES_EMAIL, r)[1]
    ecrit, titre = r.choice(TITRES_F if p["femme"] else TITRES_M)
    p["titre"] = ecrit
    p["verite"]["Intitule"] = titre
    p["periodes"] = _poids(PERIODES, r)[1:]
    return p


def ligne_nom(p, layout):
    """The name line in the person's order ("NOM Prénom", …); the layout in capitals writes it
    all in capitals."""
    ordre = p.get("ordre_nom", "prenom NOM")
    if layout == "majuscules":
        ordre = "PRENOM NOM" if ordre.startswith("prenom") or ordre.startswith("Prenom") else "NOM PRENOM"
    prenom, nom = p["prenom"], p["nom"]
    return {"prenom NOM": prenom + " " + nom.upper(), "NOM Prenom": nom.upper() + " " + prenom,
            "Prenom Nom": prenom + " " + nom, "NOM PRENOM": nom.upper() + " " + prenom.upper(),
            "PRENOM NOM": prenom.upper() + " " + nom.upper()}[ordre]


def ligne_email(p):
    e = p.get("etiquette_email", "")
    return (e + " " if e else "") + p["email"]


def ligne_telephone(etiquette, numero):
    return (etiquette + " " if etiquette else "") + numero


# Where a narrow column's line end cuts a surname without a hyphen, as TeX's hyphenation
# does ("COR-" / "DIER"): after its first syllable.
def coupe_syllabe(nom):
    voyelles = "AEIOUYÉÈÊÀÂÎÔÛ"
    n = nom.upper()
    for k in range(1, len(n) - 3):
        if n[k - 1] in voyelles and n[k] not in voyelles and n[k + 1] not in voyelles and k + 1 >= 3:
            return k + 1
    for k in range(2, len(n) - 2):
        if n[k] in voyelles and n[k + 1] not in voyelles:
            return k + 2 if k + 2 < len(n) - 1 else 0
    return 0


def nom_coupe_dans_le_mot(ligne, nom, k):
    """The name line cut after the k-th letter of its surname, the hyphen at the line's end."""
    at = ligne.rindex(nom) if nom in ligne else ligne.upper().rindex(nom)
    return [ligne[:at + k] + "-", ligne[at + k:]]


def verite(lignes, p):
    """The .expected lines with the record's value of each field the person wrote otherwise."""
    v = p.get("verite", {})
    return [("%s=%s" % (l.split("=", 1)[0], v[l.split("=", 1)[0]])) if "=" in l and l.split("=", 1)[0] in v else l
            for l in lignes]


# Producers whose fonts draw no pictograph (the PDF viewer's standard fonts, Latin-1 text, TeX's
# fonts): a person writes a word before the number there.
SANS_ICONES = {"jspdf", "pdflib", "enscript", "microtype", "moderncv", "komacv", "europecv", "europasscv",
               "simplecv"}
ICONES = ("☎", "📞", "✉")


def ordre_et_moities(r, prod, layouts, n, graine):
    """The layouts of a producer's n CVs, each once before any comes twice (drawn by r), and
    their halves, drawn once by a seed of their own."""
    ordre = list(layouts)
    r.shuffle(ordre)
    while len(ordre) < n:
        ordre += r.sample(layouts, len(layouts))
    moities = ["regles"] * (n // 2) + ["reservee"] * (n - n // 2)
    random.Random(graine * 31 + len(prod)).shuffle(moities)
    return ordre, moities


def tirer(producteurs, personne, modele, graine=GRAINE):
    """The CVs of this table: for each producer of `producteurs` (its name, its formats and
    layouts), PAR_PRODUCTEUR people drawn by this table's seed, each layout once before any
    comes twice, and their halves drawn once by a seed of their own. Another seed draws other
    people, all of the half rules are written against: CVs to try a rule on."""
    r = random.Random(graine)
    cvs = []
    for prod, (formats, layouts) in producteurs.items():
        ordre, moities = ordre_et_moities(r, prod, layouts, PAR_PRODUCTEUR, GRAINE)
        for k in range(PAR_PRODUCTEUR):
            layout = ordre[k]
            p = appliquer(personne(r, anglais=r.random() < 0.1), r)
            if layout == "nom_coupe" and "-" not in p["nom"] and " " not in p["nom"] and "'" not in p["nom"]:
                # A narrow column cuts the surname inside the word.
                p["coupe_nom"] = coupe_syllabe(p["nom"])
            elif layout == "nom_coupe" and "-" not in p["nom"]:
                p["nom"] = r.choice([n for n in NOMS if "-" in n])
                p["email"] = _adresse_email(p["prenom"], p["nom"], r)
            if prod in SANS_ICONES:
                for cle, table in (("etiquette_mobile", ETIQUETTES_MOBILE), ("etiquette_fixe", ETIQUETTES_FIXE),
                                   ("etiquette_email", ETIQUETTES_EMAIL)):
                    while p.get(cle) in ICONES:
                        p[cle] = _poids(table, r)[1]
            fmt = formats[k % len(formats)] if isinstance(formats, list) else formats
            fichier = "%s-c%02d.%s" % (prod, k + 1, fmt)
            cvs.append(dict(producteur=prod, fichier=fichier, personne=p, modele=modele(p, layout, r),
                            moitie=moities[k] if graine == GRAINE else "regles"))
    return cvs
