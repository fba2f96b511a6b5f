#!/usr/bin/env python3
"""Writes the CVs of this folder as LibreOffice Writer documents (cvNN.fodt) and the record
each must give (attendu.tsv), then has LibreOffice save each one as RTF, DOCX, ODT, DOC and
PDF. The CV headers follow the layouts met in real CVs: the whole contact block on one line
between separators (dashes, bars, middle dots, bullets, tabs), the name on that line or
alone, the surname in capitals before or after the first name, surnames with particles,
national and international mobiles, a landline beside the mobile, hyphenated towns, and the
older one-item-a-line layouts. Needs libreoffice-writer-nogui; the tests read the committed
files."""
import os
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

ICI = os.path.dirname(os.path.abspath(__file__))
TAB = "\t"

# (name line or None, title, header lines, expected Nom, Prenom, CP, Ville, Mobile, Telephone, Email);
# the title is the job title expected too (Fonction, the last column of attendu.tsv).
# A header line that is a list is joined with the separator given first.
CVS = [
    ("Isabelle BERNARD", "Responsable logistique",
     [[" – ", "118 chemin des Vignes", "69003 Lyon", "06 68 42 68 46", "isabelle.bernard@exemple.fr"]],
     "BERNARD", "Isabelle", "69003", "LYON", "06 68 42 68 46", "06 68 42 68 46", "isabelle.bernard@exemple.fr"),
    ("Thomas MARTIN", "Technicien de maintenance",
     [[" — ", "7 rue Crébillon", "44000 Nantes", "+33 6 17 18 00 23", "thomas.martin@exemple.fr"]],
     "MARTIN", "Thomas", "44000", "NANTES", "+33 6 17 18 00 23", "+33 6 17 18 00 23", "thomas.martin@exemple.fr"),
    ("Chloé LE GOFF", "Infirmière de bloc opératoire",
     [[" | ", "25 rue de Siam", "29200 Brest", "07 81 22 33 44", "chloe.legoff@exemple.fr"]],
     "LE GOFF", "Chloé", "29200", "BREST", "07 81 22 33 44", "07 81 22 33 44", "chloe.legoff@exemple.fr"),
    ("DE LA FONTAINE Élodie", "Juriste en droit social",
     [[" · ", "4 avenue d'Albigny", "74000 Annecy", "06.12.34.56.78", "elodie.delafontaine@exemple.fr"]],
     "DE LA FONTAINE", "Élodie", "74000", "ANNECY", "06 12 34 56 78", "06 12 34 56 78", "elodie.delafontaine@exemple.fr"),
    ("Nicolas ROBERT", "Contrôleur de gestion",
     [[" • ", "16 allée Jean Jaurès", "31000 Toulouse", "06 23 45 67 89", "05 61 22 33 44", "n.robert@exemple.fr"]],
     "ROBERT", "Nicolas", "31000", "TOULOUSE", "06 23 45 67 89", "05 61 22 33 44", "n.robert@exemple.fr"),
    ("Sophie LAURENT", "Chargée de recrutement",
     [[TAB, "9 cours de l'Intendance", "33000 Bordeaux", "06 34 56 78 90", "sophie.laurent@exemple.fr"]],
     "LAURENT", "Sophie", "33000", "BORDEAUX", "06 34 56 78 90", "06 34 56 78 90", "sophie.laurent@exemple.fr"),
    ("Jean-Marc DUPONT", "Chef de projet informatique",
     [[" – ", "3 allée des Tilleuls", "92100 Boulogne-Billancourt", "07 81 22 33 45", "jm.dupont@exemple.fr"]],
     "DUPONT", "Jean-Marc", "92100", "BOULOGNE BILLANCOURT", "07 81 22 33 45", "07 81 22 33 45", "jm.dupont@exemple.fr"),
    ("Anne-Sophie VAN DER BERG", "Acheteuse industrielle",
     [[" | ", "11 quai des Bateliers", "67000 Strasbourg", "+33 6 45 67 89 01", "annesophie.vdb@exemple.fr"]],
     "VAN DER BERG", "Anne-Sophie", "67000", "STRASBOURG", "+33 6 45 67 89 01", "+33 6 45 67 89 01", "annesophie.vdb@exemple.fr"),
    (None, "Comptable unique",
     [[" | ", "Hélène RICHARD", "5 place Bellecour", "69002 Lyon", "06 11 22 33 44", "helene.richard@exemple.fr"]],
     "RICHARD", "Hélène", "69002", "LYON", "06 11 22 33 44", "06 11 22 33 44", "helene.richard@exemple.fr"),
    ("MOREAU Julien", "Développeur web",
     [[" – ", "14 boulevard de la Liberté", "35000 Rennes", "06 98 76 54 32", "julien.moreau@exemple.fr"]],
     "MOREAU", "Julien", "35000", "RENNES", "06 98 76 54 32", "06 98 76 54 32", "julien.moreau@exemple.fr"),
    ("Céline SIMON", "Assistante de direction",
     [[" · ", "2 rue Nationale", "59000 Lille", "03 20 12 34 56", "06 55 44 33 22", "celine.simon@exemple.fr"]],
     "SIMON", "Céline", "59000", "LILLE", "06 55 44 33 22", "03 20 12 34 56", "celine.simon@exemple.fr"),
    ("Antoine MICHEL", "Commercial terrain",
     [[" | ", "40 rue Paradis", "13008 Marseille", "+33 7 61 23 45 67", "antoine.michel@exemple.fr"]],
     "MICHEL", "Antoine", "13008", "MARSEILLE", "+33 7 61 23 45 67", "+33 7 61 23 45 67", "antoine.michel@exemple.fr"),
    ("Julie THOMAS", "Gestionnaire de paie",
     [[" – ", "12 rue des Lilas", "75011 Paris"], [" – ", "06 12 34 56 78", "julie.thomas@exemple.fr"]],
     "THOMAS", "Julie", "75011", "PARIS", "06 12 34 56 78", "06 12 34 56 78", "julie.thomas@exemple.fr"),
    ("Lucie Garnier", "Assistante de direction",
     ["12 rue des Lilas", "75011 Paris", "Tél : 01 43 55 67 89", "Mobile : 06 12 34 56 78", "lucie.garnier@exemple.fr"],
     "GARNIER", "Lucie", "75011", "PARIS", "06 12 34 56 78", "01 43 55 67 89", "lucie.garnier@exemple.fr"),
    ("Paul Morel", "Technicien réseaux",
     ["8 place Bellecour", "69002 Lyon", "06 01 02 03 04", "paul.morel@exemple.fr"],
     "MOREL", "Paul", "69002", "LYON", "06 01 02 03 04", "06 01 02 03 04", "paul.morel@exemple.fr"),
    ("Marie-Claire LEFÈVRE", "Responsable des ressources humaines",
     [[" — ", "21 rue Saint-Ferréol", "13001 Marseille", "06 77 88 99 00", "mc.lefevre@exemple.fr"]],
     "LEFÈVRE", "Marie-Claire", "13001", "MARSEILLE", "06 77 88 99 00", "06 77 88 99 00", "mc.lefevre@exemple.fr"),
    ("Vincent DAVID", "Électricien du bâtiment",
     [[" – ", "6 rue du Palais", "87000 Limoges", "+33 6 20 30 40 50", "vincent.david@exemple.fr"]],
     "DAVID", "Vincent", "87000", "LIMOGES", "+33 6 20 30 40 50", "+33 6 20 30 40 50", "vincent.david@exemple.fr"),
    ("Camille PETIT", "Assistante commerciale",
     [[" | ", "30 rue Esquermoise", "59800 Lille", "06 40 50 60 70", "camille.petit@exemple.fr"]],
     "PETIT", "Camille", "59800", "LILLE", "06 40 50 60 70", "06 40 50 60 70", "camille.petit@exemple.fr"),
    ("Mathieu ROUSSEAU", "Soudeur qualifié",
     [[TAB, "5 impasse des Lilas", "42000 Saint-Étienne", "06 24 68 13 57", "mathieu.rousseau@exemple.fr"]],
     "ROUSSEAU", "Mathieu", "42000", "SAINT ETIENNE", "06 24 68 13 57", "06 24 68 13 57", "mathieu.rousseau@exemple.fr"),
    ("Claire DUBOIS", "Pharmacienne adjointe",
     [[" • ", "17 avenue Foch", "63000 Clermont-Ferrand", "07 12 98 76 54", "claire.dubois@exemple.fr"]],
     "DUBOIS", "Claire", "63000", "CLERMONT FERRAND", "07 12 98 76 54", "07 12 98 76 54", "claire.dubois@exemple.fr"),
    ("Olivier FOURNIER", "Conducteur de travaux",
     [[" | ", "3 rue Pasteur, 21000 Dijon", "Tél. : 06 81 81 81 82", "olivier.fournier@exemple.fr"]],
     "FOURNIER", "Olivier", "21000", "DIJON", "06 81 81 81 82", "06 81 81 81 82", "olivier.fournier@exemple.fr"),
    ("Sandrine GIRARD", "Secrétaire médicale",
     [[" – ", "10 cours Berriat", "38000 Grenoble", "06 33 44 55 66", "04 76 11 22 33", "sandrine.girard@exemple.fr"]],
     "GIRARD", "Sandrine", "38000", "GRENOBLE", "06 33 44 55 66", "04 76 11 22 33", "sandrine.girard@exemple.fr"),
    ("Kevin LAMBERT", "Magasinier cariste",
     [[" | ", "9 rue de la République", "84000 Avignon", "07 50 60 70 80", "kevin.lambert@exemple.fr"]],
     "LAMBERT", "Kevin", "84000", "AVIGNON", "07 50 60 70 80", "07 50 60 70 80", "kevin.lambert@exemple.fr"),
    ("Nathalie FONTAINE", "Agent d'accueil",
     [[" · ", "6 rue Nationale", "37000 Tours", "06 90 80 70 60", "nathalie.fontaine@exemple.fr"]],
     "FONTAINE", "Nathalie", "37000", "TOURS", "06 90 80 70 60", "06 90 80 70 60", "nathalie.fontaine@exemple.fr"),
    (None, "Mécanicien poids lourds",
     [[" – ", "Romain LEROY", "2 rue Thiers", "76600 Le Havre", "06 21 43 65 87", "romain.leroy@exemple.fr"]],
     "LEROY", "Romain", "76600", "LE HAVRE", "06 21 43 65 87", "06 21 43 65 87", "romain.leroy@exemple.fr"),
    ("Émilie Roux", "Orthophoniste",
     ["4 rue Gambetta", "80000 Amiens", "06 12 21 12 21", "emilie.roux@exemple.fr"],
     "ROUX", "Émilie", "80000", "AMIENS", "06 12 21 12 21", "06 12 21 12 21", "emilie.roux@exemple.fr"),
    ("Guillaume BLANC", "Cuisinier",
     [[" – ", "15 avenue Jean Médecin", "06000 Nice"], [" – ", "+33 6 55 66 77 88", "guillaume.blanc@exemple.fr"]],
     "BLANC", "Guillaume", "06000", "NICE", "+33 6 55 66 77 88", "+33 6 55 66 77 88", "guillaume.blanc@exemple.fr"),
    ("Aurélie GAUTHIER", "Responsable administrative",
     [[" — ", "8 rue des Carmes", "45000 Orléans", "06 14 25 36 47", "02 38 12 34 56", "aurelie.gauthier@exemple.fr"]],
     "GAUTHIER", "Aurélie", "45000", "ORLEANS", "06 14 25 36 47", "02 38 12 34 56", "aurelie.gauthier@exemple.fr"),
    ("François MERCIER", "Plombier chauffagiste",
     [[TAB, "22 rue Jeanne d'Arc", "76000 Rouen", "06 58 69 70 81", "francois.mercier@exemple.fr"]],
     "MERCIER", "François", "76000", "ROUEN", "06 58 69 70 81", "06 58 69 70 81", "francois.mercier@exemple.fr"),
    ("Caroline BONNET", "Chargée de communication",
     [[" – ", "1 place Stanislas", "54000 Nancy", "07 45 56 67 78", "caroline.bonnet@exemple.fr"]],
     "BONNET", "Caroline", "54000", "NANCY", "07 45 56 67 78", "07 45 56 67 78", "caroline.bonnet@exemple.fr"),
    ("Pierre-Yves LE BRIS", "Technicien de laboratoire",
     [[" | ", "3 rue de Brest", "29000 Quimper", "06 10 20 30 40", "py.lebris@exemple.fr"]],
     "LE BRIS", "Pierre-Yves", "29000", "QUIMPER", "06 10 20 30 40", "06 10 20 30 40", "py.lebris@exemple.fr"),
    ("Marc de Vries", "Consultant logistique",
     ["27 rue du Faubourg", "67000 Strasbourg", "Tél : 03 88 12 34 56", "marc.devries@exemple.fr"],
     "DE VRIES", "Marc", "67000", "STRASBOURG", "", "03 88 12 34 56", "marc.devries@exemple.fr"),
]

# The title comes first on the CVs whose number is listed here.
TITRE_D_ABORD = {18, 30}

CORPS = [
    ("EXPÉRIENCE PROFESSIONNELLE", [
        "2019 – 2024 : {titre} – Groupe Sorel, Villeurbanne",
        "Organisation du service, suivi des indicateurs, relation avec les clients et les fournisseurs.",
        "2014 – 2019 : {titre} – Société Arnaud et Fils, Mâcon",
        "Gestion quotidienne, mise en place de procédures, encadrement d'une équipe de quatre personnes.",
    ]),
    ("FORMATION", [
        "2014 : Licence professionnelle, Université Lumière Lyon 2",
        "2011 : Baccalauréat STMG, lycée Ampère",
    ]),
    ("LANGUES ET INFORMATIQUE", [
        "Anglais courant, espagnol scolaire ; Pack Office, SAP.",
    ]),
    ("CENTRES D'INTÉRÊT", [
        "Randonnée, photographie, bénévolat associatif.",
    ]),
]

ENTETE = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:style style:name="Nom" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/><style:text-properties fo:font-size="18pt" fo:font-weight="bold"/></style:style>
<style:style style:name="Titre" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/><style:text-properties fo:font-size="13pt" fo:font-style="italic"/></style:style>
<style:style style:name="Contact" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/><style:text-properties fo:font-size="9pt"/></style:style>
<style:style style:name="Rubrique" style:family="paragraph"><style:paragraph-properties fo:margin-top="0.3cm"/><style:text-properties fo:font-weight="bold"/></style:style>
</office:automatic-styles>
<office:body><office:text>
"""


def paragraphe(style, texte):
    parts = [escape(p) for p in texte.split(TAB)]
    contenu = "<text:tab/>".join(parts)
    attribut = f' text:style-name="{style}"' if style else ""
    return f"<text:p{attribut}>{contenu}</text:p>\n"


def ligne_entete(l):
    return l[0].join(l[1:]) if isinstance(l, list) else l


def main():
    attendu = ["Fichier\tNom\tPrenom\tCP\tVille\tMobile\tTelephone\tEmail\tFonction"]
    sources = []
    for k, (nom, titre, entete, *champs) in enumerate(CVS, start=1):
        fichier = f"cv{k:02d}"
        corps = ""
        tete = [paragraphe("Nom", nom)] if nom else []
        if k in TITRE_D_ABORD:
            corps += paragraphe("Titre", titre) + "".join(tete)
        else:
            corps += "".join(tete) + paragraphe("Titre", titre)
        for l in entete:
            corps += paragraphe("Contact", ligne_entete(l))
        corps += "<text:p/>\n"
        for rubrique, lignes in CORPS:
            corps += paragraphe("Rubrique", rubrique)
            for l in lignes:
                corps += paragraphe(None, l.format(titre=titre.lower()))
        chemin = os.path.join(ICI, fichier + ".fodt")
        with open(chemin, "w", encoding="utf-8") as f:
            f.write(ENTETE + corps + "</office:text></office:body></office:document>\n")
        sources.append(chemin)
        attendu.append("\t".join([fichier] + champs + [titre]))
    with open(os.path.join(ICI, "attendu.tsv"), "w", encoding="utf-8") as f:
        f.write("\n".join(attendu) + "\n")
    with tempfile.TemporaryDirectory() as profil:
        for filtre in ("rtf:Rich Text Format", "docx:MS Word 2007 XML", "odt:writer8",
                       "doc:MS Word 97", "pdf:writer_pdf_Export"):
            subprocess.run(["soffice", f"-env:UserInstallation=file://{profil}", "--headless",
                            "--convert-to", filtre, "--outdir", ICI] + sources,
                           check=True, stdout=subprocess.DEVNULL)


if __name__ == "__main__":
    sys.exit(main())
