#!/usr/bin/env python3
"""Writes the CVs of this folder as LibreOffice Writer documents (cvNN.fodt) and the record
each must give (attendu.tsv), then has LibreOffice save each one as RTF, DOCX, ODT, DOC and
PDF. The CVs carry their job title where real CVs do: alone above the name, alone under it,
after a label ("Poste recherché :", "Objectif :") on the title's own line or on the line
before it; one-word and several-word titles, feminine forms, and an education section
before the experience whose lines hold job words of their own ("assistant de gestion",
"d'ingénieur"). Needs libreoffice-writer-nogui; the tests read the committed files."""
import os
import subprocess
import sys
import tempfile
import unicodedata
from xml.sax.saxutils import escape

ICI = os.path.dirname(os.path.abspath(__file__))

# Where the title stands: above the name, under it, after a label on the same line, or
# after a label alone on the line before.
AVANT, APRES, POSTE, OBJECTIF, LIBELLE_SEUL = "avant", "apres", "poste", "objectif", "libelle"

# (layout, title as written, name line, street, postcode and town, mobile, e-mail,
#  expected Nom, Prenom)
CVS = [
    (APRES, "Infirmière", "Élodie MARCHETTI", "12 rue Francis de Pressensé", "69100 Villeurbanne",
     "06 21 32 43 54", "elodie.marchetti@exemple.fr", "MARCHETTI", "Élodie"),
    (AVANT, "Comptable", "Nadia BENSAÏD", "8 rue des Remparts", "33000 Bordeaux",
     "06 11 42 53 64", "nadia.bensaid@exemple.fr", "BENSAÏD", "Nadia"),
    (APRES, "Comptable confirmée", "Marie-Hélène DUVERGER", "3 place du Martroi", "45000 Orléans",
     "06 45 12 78 90", "mh.duverger@exemple.fr", "DUVERGER", "Marie-Hélène"),
    (APRES, "Infirmière diplômée d'État", "Anne-Cécile VALLÉE", "27 rue de la Loge", "34000 Montpellier",
     "07 66 55 44 33", "ac.vallee@exemple.fr", "VALLÉE", "Anne-Cécile"),
    (APRES, "Commerciale sédentaire", "Laëtitia ROCHE", "5 rue du Port", "56100 Lorient",
     "06 70 81 92 03", "laetitia.roche@exemple.fr", "ROCHE", "Laëtitia"),
    (POSTE, "Infirmière", "Sophie CARRÉ", "14 avenue de Grammont", "37000 Tours",
     "06 12 98 34 76", "sophie.carre@exemple.fr", "CARRÉ", "Sophie"),
    (OBJECTIF, "Comptable", "Julien PERRIN", "2 rue Saint-Jean", "54000 Nancy",
     "06 54 32 10 98", "julien.perrin@exemple.fr", "PERRIN", "Julien"),
    (AVANT, "Aide-soignante", "Fatima EL AMRANI", "19 rue de Dunkerque", "59000 Lille",
     "07 81 72 63 54", "fatima.elamrani@exemple.fr", "EL AMRANI", "Fatima"),
    (APRES, "Auxiliaire de vie sociale", "Josiane MARTY", "6 rue des Cordeliers", "81000 Albi",
     "06 33 22 11 00", "josiane.marty@exemple.fr", "MARTY", "Josiane"),
    (APRES, "Conseillère clientèle", "Amandine LEBRUN", "40 boulevard Carnot", "80000 Amiens",
     "06 24 35 46 57", "amandine.lebrun@exemple.fr", "LEBRUN", "Amandine"),
    (AVANT, "Ingénieure d'études", "Claire NGUYEN", "11 rue Paul Bert", "35000 Rennes",
     "06 98 87 76 65", "claire.nguyen@exemple.fr", "NGUYEN", "Claire"),
    (APRES, "Cuisinière", "Maëlle JOUAN", "9 quai de la Fosse", "44000 Nantes",
     "06 13 24 35 46", "maelle.jouan@exemple.fr", "JOUAN", "Maëlle"),
    (APRES, "Vendeuse en boulangerie", "Inès BOURGEOIS", "22 rue Thiers", "10000 Troyes",
     "07 12 23 34 45", "ines.bourgeois@exemple.fr", "BOURGEOIS", "Inès"),
    (POSTE, "Serveuse", "Manon GILLET", "4 rue Sainte-Catherine", "33000 Bordeaux",
     "06 57 68 79 80", "manon.gillet@exemple.fr", "GILLET", "Manon"),
    (APRES, "Caissière", "Sylvie POIRIER", "17 avenue de la Gare", "86000 Poitiers",
     "06 90 01 12 23", "sylvie.poirier@exemple.fr", "POIRIER", "Sylvie"),
    (AVANT, "Hôtesse d'accueil", "Océane MARCHAL", "3 rue Gambetta", "51100 Reims",
     "06 46 57 68 79", "oceane.marchal@exemple.fr", "MARCHAL", "Océane"),
    (APRES, "Avocate", "Hélène DESCHAMPS", "28 cours Mirabeau", "13100 Aix-en-Provence",
     "06 35 46 57 68", "helene.deschamps@exemple.fr", "DESCHAMPS", "Hélène"),
    (OBJECTIF, "Coiffeuse", "Léa FERNANDES", "7 rue du Château", "64000 Pau",
     "07 24 35 46 57", "lea.fernandes@exemple.fr", "FERNANDES", "Léa"),
    (APRES, "Opératrice de production", "Karima HADDAD", "15 rue Lamartine", "25000 Besançon",
     "06 68 79 80 91", "karima.haddad@exemple.fr", "HADDAD", "Karima"),
    (POSTE, "Préparatrice de commandes", "Aurore LEMAIRE", "31 rue de Paris", "60000 Beauvais",
     "06 79 80 91 02", "aurore.lemaire@exemple.fr", "LEMAIRE", "Aurore"),
    (APRES, "Éducatrice spécialisée", "Noémie GARCIA", "12 rue Nationale", "66000 Perpignan",
     "06 80 91 02 13", "noemie.garcia@exemple.fr", "GARCIA", "Noémie"),
    (OBJECTIF, "Professeure des écoles", "Camille RENAUD", "2 allée des Tilleuls", "21000 Dijon",
     "06 91 02 13 24", "camille.renaud@exemple.fr", "RENAUD", "Camille"),
    (AVANT, "Médecin généraliste", "Thierry BLANCHARD", "45 rue Carnot", "72000 Le Mans",
     "06 02 13 24 35", "thierry.blanchard@exemple.fr", "BLANCHARD", "Thierry"),
    (APRES, "Sage-femme", "Gaëlle LE ROUX", "8 rue de Siam", "29200 Brest",
     "07 13 24 35 46", "gaelle.leroux@exemple.fr", "LE ROUX", "Gaëlle"),
    (APRES, "Magasinière", "Valérie HUBERT", "10 rue Jean Jaurès", "62000 Arras",
     "06 14 25 36 47", "valerie.hubert@exemple.fr", "HUBERT", "Valérie"),
    (LIBELLE_SEUL, "Employée administrative", "Sandrine COLIN", "5 place Stanislas", "54000 Nancy",
     "06 25 36 47 58", "sandrine.colin@exemple.fr", "COLIN", "Sandrine"),
    (APRES, "Assistante maternelle", "Christelle MAILLARD", "18 rue du Moulin", "49000 Angers",
     "06 36 47 58 69", "christelle.maillard@exemple.fr", "MAILLARD", "Christelle"),
    (AVANT, "Puéricultrice", "Agnès BRUN", "24 rue Pasteur", "38000 Grenoble",
     "06 47 58 69 70", "agnes.brun@exemple.fr", "BRUN", "Agnès"),
    (OBJECTIF, "Agent de sécurité", "Mamadou DIALLO", "9 rue de Metz", "31000 Toulouse",
     "07 58 69 70 81", "mamadou.diallo@exemple.fr", "DIALLO", "Mamadou"),
    (APRES, "Plombier", "Kévin MORIN", "13 rue Victor Hugo", "42000 Saint-Étienne",
     "06 69 70 81 92", "kevin.morin@exemple.fr", "MORIN", "Kévin"),
    (AVANT, "Infirmier de nuit", "Jean-Noël PICARD", "6 rue des Halles", "87000 Limoges",
     "06 70 81 92 03", "jn.picard@exemple.fr", "PICARD", "Jean-Noël"),
    (APRES, "Électricienne", "Justine CARPENTIER", "20 rue de la République", "69002 Lyon",
     "06 81 92 03 14", "justine.carpentier@exemple.fr", "CARPENTIER", "Justine"),
    (POSTE, "Responsable des achats", "Stéphane BARBIER", "3 rue Royale", "67000 Strasbourg",
     "06 92 03 14 25", "stephane.barbier@exemple.fr", "BARBIER", "Stéphane"),
    (APRES, "Directrice d'agence", "Béatrice LACROIX", "16 boulevard Gambetta", "06000 Nice",
     "06 03 14 25 36", "beatrice.lacroix@exemple.fr", "LACROIX", "Béatrice"),
    (LIBELLE_SEUL, "Pharmacienne", "Marie-Thérèse FAURE", "1 place de la Comédie", "34000 Montpellier",
     "06 15 26 37 48", "mt.faure@exemple.fr", "FAURE", "Marie-Thérèse"),
    (AVANT, "Secrétaire", "Martine ROUSSEL", "7 rue Foch", "76000 Rouen",
     "06 26 37 48 59", "martine.roussel@exemple.fr", "ROUSSEL", "Martine"),
    (APRES, "Boulangère", "Émilie GUÉRIN", "4 rue du Four", "14000 Caen",
     "06 37 48 59 60", "emilie.guerin@exemple.fr", "GUÉRIN", "Émilie"),
    (OBJECTIF, "Technicienne de laboratoire", "Anaïs BERTIN", "11 rue Kléber", "68000 Colmar",
     "06 48 59 60 71", "anais.bertin@exemple.fr", "BERTIN", "Anaïs"),
]

# Education first, with job words in its lines, on the CVs whose number is odd; the others
# put their experience first.
FORMATION = ("FORMATION", [
    "2012 : Licence professionnelle assistant de gestion, Université de Lille",
    "2009 : Diplôme d'ingénieur, IUT de Nantes",
])
EXPERIENCE = ("EXPÉRIENCE PROFESSIONNELLE", [
    "2016 – 2024 : Centre hospitalier, Groupe Sorel, Mâcon",
    "Organisation du service, suivi des dossiers, relation avec les familles et les partenaires.",
    "2012 – 2016 : Société Arnaud et Fils, Villefranche",
    "Gestion quotidienne, mise en place de procédures, accueil du public.",
])
FIN = [
    ("LANGUES ET INFORMATIQUE", ["Anglais courant, espagnol scolaire ; Pack Office."]),
    ("CENTRES D'INTÉRÊT", ["Randonnée, photographie, bénévolat associatif."]),
]

ENTETE = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:style style:name="Nom" style:family="paragraph"><style:text-properties fo:font-size="18pt" fo:font-weight="bold"/></style:style>
<style:style style:name="Titre" style:family="paragraph"><style:text-properties fo:font-size="13pt" fo:font-style="italic"/></style:style>
<style:style style:name="Rubrique" style:family="paragraph"><style:paragraph-properties fo:margin-top="0.3cm"/><style:text-properties fo:font-weight="bold"/></style:style>
</office:automatic-styles>
<office:body><office:text>
"""


def paragraphe(style, texte):
    attribut = f' text:style-name="{style}"' if style else ""
    return f"<text:p{attribut}>{escape(texte)}</text:p>\n"


def main():
    attendu = ["Fichier\tFonction\tNom\tPrenom\tCP\tVille\tMobile\tEmail"]
    sources = []
    for k, (place, titre, nom, rue, cpville, mobile, email, n, p) in enumerate(CVS, start=1):
        fichier = f"cv{k:02d}"
        corps = ""
        if place == AVANT:
            corps += paragraphe("Titre", titre)
        corps += paragraphe("Nom", nom)
        if place == APRES:
            corps += paragraphe("Titre", titre)
        for ligne in (rue, cpville, mobile, email):
            corps += paragraphe(None, ligne)
        corps += "<text:p/>\n"
        if place == POSTE:
            corps += paragraphe("Titre", "Poste recherché : " + titre)
        elif place == OBJECTIF:
            corps += paragraphe("Titre", "Objectif : " + titre)
        elif place == LIBELLE_SEUL:
            corps += paragraphe("Rubrique", "Poste recherché :")
            corps += paragraphe("Titre", titre)
        rubriques = [FORMATION, EXPERIENCE] if k % 2 else [EXPERIENCE, FORMATION]
        for rubrique, lignes in rubriques + FIN:
            corps += paragraphe("Rubrique", rubrique)
            for l in lignes:
                corps += paragraphe(None, l)
        chemin = os.path.join(ICI, fichier + ".fodt")
        with open(chemin, "w", encoding="utf-8") as f:
            f.write(ENTETE + corps + "</office:text></office:body></office:document>\n")
        sources.append(chemin)
        cp, ville = cpville.split(" ", 1)
        # The town as the identity record gives it: capitals without accents, hyphens as blanks.
        ville = unicodedata.normalize("NFD", ville.upper().replace("-", " "))
        ville = "".join(c for c in ville if not unicodedata.combining(c))
        attendu.append("\t".join([fichier, titre, n, p, cp, ville, mobile, email]))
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
