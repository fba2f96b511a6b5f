#!/usr/bin/env python3
"""Writes the CVs of this folder with tools other than the office suite, and beside each one
the identity it states (<name>.expected). The CVs are LaTeX documents of several CV classes
(moderncv in each of its styles, europecv, europasscv, KOMA-Script, simplecv, currvita and plain
article layouts) compiled by pdflatex, xelatex and lualatex; Markdown through pandoc (DOCX,
ODT, and PDF by a LaTeX engine); groff -ms and -me through gropdf; and an HTML page printed by
the browser engine (chromium --headless --print-to-pdf). Their headers are the ones real CVs
have and that trip a reader: compound first names, particles, the surname in capitals before
or after, a name line in proper case, a Greek name, the job title after a dash on the name
line, "… enfants à charge", hobbies naming roles, several international numbers on one line,
a line of dates in digits, "Né(e) le 12/03/1988", sections named "Parcours", "Formation",
"Informatique".

Needs (Debian): texlive-latex-extra texlive-xetex texlive-luatex texlive-lang-french
texlive-lang-greek texlive-fonts-recommended lmodern pandoc groff chromium fonts-dejavu-core.
The tests read the committed files; run this only to make them again:
    python3 make.py            (every CV)
    python3 make.py m01 m07    (only these)

The .expected files hold "Champ=valeur" lines, "#" starting a comment, for the fields the CV
states: Nom, Prenom, Email, Mobile, Telephone, CP, Ville, DateNaissance, Intitule (the job
title the CV gives itself), and Situation or NbEnfants where it says them. Mobile is the
first mobile number as written, Telephone the first other number, or the mobile when the CV
gives no other (the record's own rule). DateNaissance is day/month/year.
"""
import os
import shutil
import subprocess
import sys
import tempfile

ICI = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------------------------------
# The CVs. Each one: its file (name and extension), how it is made, its header and its
# sections, and the truth.

FR_SECTIONS = ("Expérience professionnelle", "Formation", "Compétences", "Langues", "Centres d'intérêt")
PARCOURS_SECTIONS = ("Parcours", "Formation", "Informatique", None, None)
EN_SECTIONS = ("Professional experience", "Education", "Skills", "Languages", "Interests")


def cv(ident, outil, modele, **k):
    k.update(ident=ident, outil=outil, modele=modele)
    k.setdefault("langue", "fr")
    k.setdefault("sections", EN_SECTIONS if k["langue"] == "en" else FR_SECTIONS)
    k.setdefault("fixe", "")
    k.setdefault("autres", [])
    k.setdefault("naissance", "")
    k.setdefault("naissance_vraie", "")
    k.setdefault("famille", "")
    k.setdefault("loisirs", [])
    k.setdefault("ligne_dates", "")
    k.setdefault("entete", "lignes")
    k.setdefault("situation", "")
    k.setdefault("enfants", "")
    k.setdefault("nationalite", "")
    k.setdefault("experiences", None)
    k.setdefault("formations", None)
    k.setdefault("informatique", None)
    return k


CVS = [
    # moderncv, every style, the three engines.
    cv("m01", "pdflatex", "moderncv:classic", prenom="Jean-Marc", nom="Dupuis", nom_vrai="DUPUIS",
       titre="Comptable", rue="12 rue des Lilas", cp="69003", ville="Lyon",
       mobile="06 12 34 56 78", fixe="04 78 12 34 56", email="jm.dupuis@exemple.fr",
       naissance="Né le 14 mars 1985", naissance_vraie="14/03/1985",
       loisirs=["Trésorier de l'association des parents d'élèves", "Course à pied, randonnée"]),
    cv("m02", "xelatex", "moderncv:casual", prenom="Marie-Hélène", nom="de La Fontaine",
       nom_vrai="DE LA FONTAINE", titre="Chargée de recrutement", rue="8 avenue Foch", cp="75116",
       ville="Paris", mobile="07 61 22 33 44", email="mh.delafontaine@exemple.fr",
       naissance="Née le 3 juillet 1990", naissance_vraie="03/07/1990",
       famille="Mariée, deux enfants à charge", situation="M", enfants="2"),
    cv("m03", "lualatex", "moderncv:banking", prenom="Martine", nom="ROGER", nom_vrai="ROGER",
       titre="Assistante de direction", rue="5 place Bellecour", cp="69002", ville="Lyon",
       mobile="+33 6 45 67 89 01", autres=["+41 22 345 67 89", "+44 20 7946 0958"],
       email="martine.roger@exemple.fr", naissance="Née le 21/09/1979", naissance_vraie="21/09/1979"),
    cv("m04", "pdflatex", "moderncv:oldstyle", prenom="Chloé", nom="Henry", nom_vrai="HENRY",
       titre="Infirmière", rue="3 rue Nationale", cp="37000", ville="Tours",
       mobile="06 98 76 54 32", email="chloe.henry@exemple.fr",
       famille="Mariée, 3 enfants à charge", situation="M", enfants="3",
       loisirs=["Animatrice d'un atelier de théâtre", "Natation"]),
    cv("m05", "xelatex", "moderncv:fancy", prenom="Inès", nom="Nicolas", nom_vrai="NICOLAS",
       titre="Développeuse web", rue="27 rue Sainte-Catherine", cp="33000", ville="Bordeaux",
       mobile="06 11 42 53 64", email="ines.nicolas@exemple.fr",
       naissance="Née le 12 février 1994", naissance_vraie="12/02/1994"),
    cv("m06", "lualatex", "moderncv:classic", langue="en", prenom="Emma", nom="Clément",
       nom_vrai="CLÉMENT", titre="Senior project manager", rue="14 Baker Street", cp="75008",
       ville="Paris", mobile="+33 6 20 30 40 50", fixe="+33 1 45 67 89 10",
       email="emma.clement@exemple.fr", naissance="Born 5 May 1983", naissance_vraie="05/05/1983",
       loisirs=["Team manager of a youth football club", "Photography"]),
    cv("m07", "xelatex", "moderncv:classic", prenom="Γιώργος", nom="Παπαδόπουλος",
       prenom_vrai="Γιώργος", nom_vrai="ΠΑΠΑΔΌΠΟΥΛΟΣ", titre="Ingénieur logiciel",
       rue="18 rue Lafayette", cp="31000", ville="Toulouse", mobile="06 23 45 67 89",
       email="g.papadopoulos@exemple.fr", police="DejaVu Serif"),
    cv("m08", "pdflatex", "moderncv:banking", prenom="Kévin", nom="Morin", nom_vrai="MORIN",
       titre="Plombier chauffagiste", rue="9 quai de la Fosse", cp="44000", ville="Nantes",
       mobile="06 69 70 81 92", email="kevin.morin@exemple.fr",
       naissance="Né(e) le 12/03/1988", naissance_vraie="12/03/1988",
       ligne_dates="2009 2012 2016 2021"),
    cv("m09", "lualatex", "moderncv:casual", prenom="Anne-Sophie", nom="Van der Berg",
       nom_vrai="VAN DER BERG", titre="Juriste en droit social", rue="4 rue du Dôme", cp="67000",
       ville="Strasbourg", mobile="+33 6 45 67 89 02", fixe="03 88 12 34 56",
       email="as.vanderberg@exemple.fr", famille="Pacsée, 1 enfant", situation="P", enfants="1"),
    cv("m10", "xelatex", "moderncv:oldstyle", langue="en", prenom="Thomas", nom="Wright",
       nom_vrai="WRIGHT", titre="Financial analyst", rue="22 Victoria Road", cp="SW1A1AA",
       ville="London", mobile="07700 900123", email="thomas.wright@example.co.uk",
       naissance="Date of birth: 14/11/1987", naissance_vraie="14/11/1987", cp_vrai="SW1A1AA",
       adresse_uk=True),
    # europecv and europasscv: the surname and first name in the personal-information table.
    cv("e01", "pdflatex", "europecv", prenom="Jean-Marc", nom="Lefèvre", nom_vrai="LEFÈVRE",
       titre="Responsable des achats", rue="21 rue Saint-Ferréol", cp="13001", ville="Marseille",
       mobile="06 77 88 99 00", fixe="04 91 22 33 44", email="jm.lefevre@exemple.fr",
       naissance_europe="12/03/1988", naissance_vraie="12/03/1988", nationalite="Française"),
    cv("e02", "xelatex", "europecv", langue="en", prenom="Sophie", nom="Laurent",
       nom_vrai="LAURENT", titre="Logistics manager", rue="40 boulevard Carnot", cp="80000",
       ville="Amiens", mobile="+33 6 24 35 46 57", email="sophie.laurent@exemple.fr",
       naissance_europe="02/06/1986", naissance_vraie="02/06/1986", nationalite="French"),
    cv("e03", "pdflatex", "europasscv", prenom="Nicolas", nom="Robert", nom_vrai="ROBERT",
       titre="Technicien de maintenance", rue="6 rue des Cordeliers", cp="81000", ville="Albi",
       mobile="06 33 22 11 00", fixe="05 63 12 34 56", email="nicolas.robert@exemple.fr",
       naissance_europe="30/11/1987", naissance_vraie="30/11/1987"),
    # Other CV classes.
    cv("c01", "pdflatex", "scrartcl", prenom="Camille", nom="RENAUD", nom_vrai="RENAUD",
       titre="Professeure des écoles", rue="2 allée des Tilleuls", cp="21000", ville="Dijon",
       mobile="06 91 02 13 24", email="camille.renaud@exemple.fr", entete="tiret",
       naissance="Née le 8 avril 1991", naissance_vraie="08/04/1991"),
    cv("c02", "lualatex", "simplecv", prenom="Julien", nom="PERRIN", nom_vrai="PERRIN",
       titre="Électricien du bâtiment", rue="2 rue Saint-Jean", cp="54000", ville="Nancy",
       mobile="06 54 32 10 98", email="julien.perrin@exemple.fr",
       famille="Marié, 2 enfants à charge", situation="M", enfants="2"),
    cv("c03", "xelatex", "currvita", prenom="Aurélie", nom="Gauthier", nom_vrai="GAUTHIER",
       titre="Assistante ressources humaines", rue="8 rue des Carmes", cp="45000", ville="Orléans",
       mobile="06 14 25 36 47", fixe="02 38 12 34 56", email="aurelie.gauthier@exemple.fr"),
    # Plain article layouts with the hard headers.
    cv("a01", "pdflatex", "article", entete="tiret", prenom="Jean-Marc", nom="BARBIER",
       nom_vrai="BARBIER", titre="Comptable", rue="17 avenue de la Gare", cp="86000",
       ville="Poitiers", mobile="06 90 01 12 23", email="jm.barbier@exemple.fr",
       famille="Marié, 2 enfants à charge", situation="M", enfants="2"),
    cv("a02", "xelatex", "article", entete="tiret", prenom="Marie-Hélène", nom="DUVERGER",
       nom_vrai="DUVERGER", titre="Chargée de recrutement", rue="3 place du Martroi", cp="45000",
       ville="Orléans", mobile="06 45 12 78 90", email="mh.duverger@exemple.fr",
       loisirs=["Trésorière du club de tennis de Saint-Jean-de-Braye", "Lecture, voyages"]),
    cv("a03", "lualatex", "article", entete="tiret", prenom="Pierre-Yves", nom="LE BRIS",
       nom_vrai="LE BRIS", titre="Chef de chantier", rue="11 rue Kéréon", cp="29000",
       ville="Quimper", mobile="06 10 20 30 40", fixe="02 98 12 34 56", email="py.lebris@exemple.fr",
       naissance="Né(e) le 12/03/1988", naissance_vraie="12/03/1988", ligne_dates="03/2016 – 09/2019 – 01/2022"),
    cv("a04", "pdflatex", "article", entete="lignes", prenom="Martine", nom="ROGER", nom_vrai="ROGER",
       titre="Secrétaire médicale", rue="10 rue Jean Jaurès", cp="62000", ville="Arras",
       mobile="06 14 25 36 48", email="m.roger@exemple.fr",
       famille="Veuve, 4 enfants à charge", situation="V", enfants="4"),
    cv("a05", "xelatex", "article", entete="contact_ligne", prenom="Hélène", nom="Richard",
       nom_vrai="RICHARD", titre="Responsable logistique", rue="Allée Victor Hugo", cp="69100",
       ville="Villeurbanne", mobile="+33 6 11 22 33 44", autres=["+32 2 123 45 67", "+49 30 1234567"],
       email="helene.richard@exemple.fr", naissance="Née le 2 mai 1984", naissance_vraie="02/05/1984"),
    cv("a06", "lualatex", "article", entete="adresse_avant", prenom="Olivier", nom="Fournier",
       nom_vrai="FOURNIER", titre="Cuisinier", rue="Résidence Les Tilleuls, bâtiment B", cp="21000",
       ville="Dijon", mobile="06 81 81 81 82", email="olivier.fournier@exemple.fr",
       loisirs=["Entraîneur de l'équipe de rugby des moins de 12 ans", "Cuisine du monde"]),
    # One-page CVs with a one-line contact header and the sections "Parcours", "Formation",
    # "Informatique", in the words of their trade only.
    cv("a07", "pdflatex", "article", entete="parcours", sections=PARCOURS_SECTIONS, prenom="Claire",
       nom="DUBOIS", nom_vrai="DUBOIS", titre="Assistante administrative", rue="4 rue Pascal",
       cp="63000", ville="Clermont-Ferrand", mobile="07 12 98 76 54", email="claire.dubois@exemple.fr",
       experiences=[("2016 – 2024", "Assistante administrative", "Mairie de Chamalières", "Chamalières",
                     "Accueil du public, courrier, agendas des élus, préparation des conseils municipaux."),
                    ("2011 – 2016", "Secrétaire", "Transports Michelet", "Clermont-Ferrand",
                     "Devis, factures, relances des clients, standard téléphonique.")],
       formations=[("2010", "BTS Assistant de manager", "Institut Fénelon", "Clermont-Ferrand")],
       informatique=["Word, Excel, Outlook", "Logiciel de paie Sage"]),
    cv("a08", "xelatex", "article", entete="parcours", sections=PARCOURS_SECTIONS, prenom="Guillaume",
       nom="BLANC", nom_vrai="BLANC", titre="Technicien informatique", rue="2 rue de France",
       cp="06000", ville="Nice", mobile="+33 6 55 66 77 88", email="guillaume.blanc@exemple.fr",
       experiences=[("2015 – 2024", "Technicien de proximité", "Orange Business", "Nice",
                     "Installation des postes, dépannage sur site, inventaire du parc."),
                    ("2010 – 2015", "Technicien hotline", "Azur Services", "Antibes",
                     "Assistance par téléphone, suivi des tickets, mises à jour des postes.")],
       formations=[("2009", "DUT Réseaux et télécommunications", "IUT de Nice", "Nice")],
       informatique=["Windows, Linux, réseaux TCP/IP", "GLPI, Active Directory"]),
    cv("a09", "lualatex", "article", entete="lignes", langue="en", prenom="Laura", nom="BENNETT",
       nom_vrai="BENNETT", titre="Project manager", rue="7 rue Crébillon", cp="44000", ville="Nantes",
       mobile="+33 6 17 18 00 23", autres=["+44 7700 900456", "+1 212 555 0147"],
       email="laura.bennett@exemple.com", famille="Married, 2 children", situation="M", enfants="2",
       loisirs=["Volunteer treasurer of a local charity", "Sailing"]),
    cv("a10", "pdflatex", "article", entete="majuscules_avant", prenom="Sandrine", nom="GIRARD",
       nom_vrai="GIRARD", titre="Conseillère clientèle", rue="15 rue Lamartine", cp="38000",
       ville="Grenoble", mobile="06 33 44 55 66", fixe="04 76 11 22 33", email="sandrine.girard@exemple.fr",
       naissance="Née le 19/01/1989", naissance_vraie="19/01/1989",
       famille="Célibataire, 1 enfant à charge", situation="C", enfants="1"),
    cv("a11", "xelatex", "article", entete="lignes", prenom="Emma", nom="Clément", nom_vrai="CLÉMENT",
       titre="Ingénieure qualité", rue="31 rue de Paris", cp="60000", ville="Beauvais",
       mobile="06 79 80 91 02", email="emma.clement@exemple.fr",
       naissance="Née le 7 octobre 1992", naissance_vraie="07/10/1992"),
    cv("a12", "lualatex", "article", entete="tiret", prenom="Anne-Cécile", nom="VALLÉE",
       nom_vrai="VALLÉE", titre="Infirmière de bloc opératoire", rue="27 rue de la Loge", cp="34000",
       ville="Montpellier", mobile="07 66 55 44 33", email="ac.vallee@exemple.fr",
       famille="Mariée, trois enfants à charge", situation="M", enfants="3"),
    # The family status above the headline; hobbies naming roles in a side column read first.
    cv("a13", "pdflatex", "article", entete="famille_avant", prenom="Mathieu", nom="ROUSSEAU",
       nom_vrai="ROUSSEAU", titre="Magasinier cariste", rue="14 rue Balay", cp="42000",
       ville="Saint-Étienne", mobile="06 24 68 13 57", email="mathieu.rousseau@exemple.fr",
       famille="Marié, deux enfants à charge", situation="M", enfants="2"),
    cv("a14", "xelatex", "colonnes", prenom="Romain", nom="LEROY", nom_vrai="LEROY",
       titre="Conducteur de travaux", rue="3 rue de Paris", cp="76600", ville="Le Havre",
       mobile="06 21 43 65 87", email="romain.leroy@exemple.fr",
       famille="Pacsé, 1 enfant à charge", situation="P", enfants="1",
       loisirs=["Entraîneur de l'équipe de rugby des moins de 12 ans", "Trésorier du club de voile"]),
    cv("a15", "lualatex", "article", entete="famille_avant", langue="en", prenom="Daniel", nom="HUGHES",
       nom_vrai="HUGHES", titre="Sales director", rue="9 rue Gambetta", cp="51100", ville="Reims",
       mobile="+33 6 46 57 68 79", email="daniel.hughes@exemple.com",
       famille="Married, two children", situation="M", enfants="2"),
    # pandoc, groff and the browser engine.
    cv("p01", "pandoc-docx", "markdown", entete="tiret", prenom="Jean-Marc", nom="NOËL", nom_vrai="NOËL",
       titre="Comptable", rue="5 rue du Port", cp="56100", ville="Lorient", mobile="06 70 81 92 03",
       email="jm.noel@exemple.fr", naissance="Né(e) le 12/03/1988", naissance_vraie="12/03/1988"),
    cv("p02", "pandoc-odt", "markdown", entete="tiret", prenom="Marie-Hélène", nom="GARCIA",
       nom_vrai="GARCIA", titre="Éducatrice spécialisée", rue="12 rue Nationale", cp="66000",
       ville="Perpignan", mobile="06 80 91 02 13", email="mh.garcia@exemple.fr",
       famille="Divorcée, 2 enfants à charge", situation="D", enfants="2"),
    cv("p03", "pandoc-pdf", "markdown", entete="lignes", prenom="Inès", nom="Nicolas", nom_vrai="NICOLAS",
       titre="Vendeuse en boulangerie", rue="22 rue Thiers", cp="10000", ville="Troyes",
       mobile="07 12 23 34 45", email="ines.nicolas@exemple.fr",
       loisirs=["Animatrice bénévole au centre social", "Pâtisserie"]),
    cv("g01", "groff-ms", "groff", entete="tiret", prenom="Pierre-Yves", nom="MARTIN", nom_vrai="MARTIN",
       titre="Électricien", rue="11 rue Victor Hugo", cp="37000", ville="Tours", mobile="06 12 34 56 70",
       email="py.martin@exemple.fr", naissance="Né le 30 novembre 1987", naissance_vraie="30/11/1987"),
    cv("g02", "groff-me", "groff", entete="lignes", prenom="Chloé", nom="Henry", nom_vrai="HENRY",
       titre="Aide-soignante", rue="19 rue de Dunkerque", cp="59000", ville="Lille",
       mobile="07 81 72 63 54", fixe="03 20 12 34 56", email="chloe.henry@exemple.fr",
       famille="Mariée, 2 enfants à charge", situation="M", enfants="2"),
    cv("h01", "chromium", "html", entete="contact_ligne", prenom="Élodie", nom="MARCHETTI",
       nom_vrai="MARCHETTI", titre="Infirmière", rue="12 rue Francis de Pressensé", cp="69100",
       ville="Villeurbanne", mobile="06 21 32 43 54", autres=["+41 22 345 67 80", "+44 20 7946 0959"],
       email="elodie.marchetti@exemple.fr", naissance="Née le 12/03/1988", naissance_vraie="12/03/1988"),
    # moderncv's narrow columns wrap what is too long for them: an e-mail address hyphenated by
    # TeX in oldstyle's side column, a long name in classic, a phone number in fancy.
    cv("x19", "lualatex", "moderncv:oldstyle", prenom="Camille", nom="Renaud", nom_vrai="RENAUD",
       titre="Professeure des écoles", rue="2 allée des Tilleuls", cp="21000", ville="Dijon",
       mobile="06 91 02 13 24", email="camille.renaud@exemple.fr", famille="Mariée, 2 enfants à charge",
       situation="M", enfants="2"),
    cv("x14", "pdflatex", "moderncv:classic", prenom="Anne-Sophie", nom="Van der Berg", nom_vrai="VAN DER BERG",
       titre="Juriste en droit social", rue="4 rue du Dôme", cp="67000", ville="Strasbourg",
       mobile="+33 6 45 67 89 02", fixe="03 88 12 34 56", email="anne-sophie.vanderberg@exemple.fr"),
    cv("x15", "lualatex", "moderncv:fancy", langue="en", prenom="Daniel", nom="Hughes", nom_vrai="HUGHES",
       titre="Sales director", rue="9 rue Gambetta", cp="51100", ville="Reims", mobile="+33 6 46 57 68 79",
       email="daniel.hughes@example.com", naissance="Born 5 May 1983", naissance_vraie="05/05/1983"),
    cv("x16", "xelatex", "moderncv:oldstyle", prenom="Bérénice", nom="Lacroix", nom_vrai="LACROIX",
       titre="Responsable de la paie", rue="6 rue Colbert", cp="37000", ville="Tours",
       mobile="06 52 63 74 85", email="berenice.lacroix@exemple.fr",
       naissance="Née le 4 juin 1986", naissance_vraie="04/06/1986"),
    cv("x17", "xelatex", "moderncv:oldstyle", prenom="Grégoire", nom="Chevalier", nom_vrai="CHEVALIER",
       titre="Technicien de laboratoire", rue="14 rue de Metz", cp="31000", ville="Toulouse",
       mobile="07 53 64 75 86", fixe="05 61 22 33 44", email="gregoire.chevalier.pro@exemple.fr",
       famille="Marié, 3 enfants à charge", situation="M", enfants="3"),
    cv("x18", "pdflatex", "moderncv:oldstyle", prenom="Marie-Christine", nom="Beaumont-Delorme",
       nom_vrai="BEAUMONT-DELORME", titre="Directrice d'agence bancaire", rue="3 cours Mirabeau", cp="13100",
       ville="Aix-en-Provence", mobile="06 44 55 66 77", email="marie-christine.beaumont-delorme@exemple.fr"),
    # Layouts and tools of other kinds: sidebars beside the body (paracol, a shaded box, CSS
    # grids), the header in a table, pandoc's own templates, groff's mom.
    cv("y01", "pdflatex", "paracol", prenom="Lucie", nom="FONTAINE", nom_vrai="FONTAINE",
       titre="Chargée de communication", rue="18 rue des Carmes", cp="14000", ville="Caen",
       mobile="06 31 42 53 64", email="lucie.fontaine@exemple.fr",
       naissance="Née le 9 septembre 1990", naissance_vraie="09/09/1990"),
    cv("y02", "xelatex", "paracol", barre_droite=True, prenom="Yann", nom="Le Gall", nom_vrai="LE GALL",
       titre="Mécanicien poids lourds", rue="7 rue de Siam", cp="29200", ville="Brest",
       mobile="06 72 83 94 05", fixe="02 98 44 55 66", email="yann.legall@exemple.fr",
       famille="Marié, 2 enfants à charge", situation="M", enfants="2"),
    cv("y03", "lualatex", "paracol", nom_cote=True, langue="en", prenom="Sarah", nom="Mitchell",
       nom_vrai="MITCHELL", titre="Marketing manager", rue="25 rue de la République", cp="69002",
       ville="Lyon", mobile="+33 6 58 69 70 81", autres=["+44 7700 900789"],
       email="sarah.mitchell@example.com", naissance="Date of birth: 22/07/1985", naissance_vraie="22/07/1985"),
    cv("y04", "pdflatex", "encadre", prenom="Antoine", nom="Mercier", nom_vrai="MERCIER",
       titre="Boulanger pâtissier", rue="2 place du Marché", cp="49000", ville="Angers",
       mobile="07 24 35 46 57", email="antoine.mercier@exemple.fr",
       famille="Célibataire", situation="C"),
    cv("y05", "lualatex", "encadre", prenom="Nathalie", nom="DUMONT", nom_vrai="DUMONT",
       titre="Comptable unique", rue="41 boulevard Gambetta", cp="30000", ville="Nîmes",
       mobile="06 13 24 35 46", fixe="04 66 12 34 56", email="n.dumont@exemple.fr",
       naissance="Née le 15/02/1978", naissance_vraie="15/02/1978"),
    cv("y06", "pdflatex", "tableau", prenom="François", nom="LEMAIRE", nom_vrai="LEMAIRE",
       titre="Chef de projet informatique", rue="9 rue Esquermoise", cp="59000", ville="Lille",
       mobile="06 35 46 57 68", fixe="03 20 55 66 77", email="francois.lemaire@exemple.fr",
       naissance="Né le 2 décembre 1982", naissance_vraie="02/12/1982"),
    cv("y07", "xelatex", "tableau", prenom="Clara", nom="Bertrand", nom_vrai="BERTRAND",
       titre="Architecte d'intérieur", rue="12 rue Sainte", cp="13001", ville="Marseille",
       mobile="07 46 57 68 79", email="clara.bertrand@exemple.fr", entete="majuscules_avant",
       famille="Pacsée, sans enfant", situation="P"),
    cv("y08", "lualatex", "tableau", prenom="Sébastien", nom="Faure", nom_vrai="FAURE",
       titre="Responsable maintenance", rue="5 rue Victor Hugo", cp="26000", ville="Valence",
       mobile="06 57 68 79 80", email="sebastien.faure@exemple.fr",
       naissance="Né le 11/06/1981", naissance_vraie="11/06/1981"),
    cv("y09", "pandoc-pdflatex", "markdown-tableau", prenom="Océane", nom="LAMBERT", nom_vrai="LAMBERT",
       titre="Assistante juridique", rue="30 rue de Strasbourg", cp="44000", ville="Nantes",
       mobile="07 68 79 80 91", fixe="02 40 12 34 56", email="oceane.lambert@exemple.fr",
       famille="Mariée, 1 enfant", situation="M", enfants="1"),
    cv("y10", "pandoc-pdflatex", "markdown", entete="lignes", prenom="Benoît", nom="GARNIER", nom_vrai="GARNIER",
       titre="Conducteur de ligne", rue="8 rue Jeanne d'Arc", cp="76000", ville="Rouen",
       mobile="06 79 80 91 02", email="benoit.garnier@exemple.fr",
       naissance="Né le 27 août 1987", naissance_vraie="27/08/1987"),
    cv("y11", "pandoc-html", "markdown", entete="tiret", prenom="Manon", nom="ROUX", nom_vrai="ROUX",
       titre="Auxiliaire de puériculture", rue="16 rue d'Alsace", cp="88000", ville="Épinal",
       mobile="06 80 91 02 14", email="manon.roux@exemple.fr",
       famille="Mariée, 2 enfants à charge", situation="M", enfants="2"),
    cv("y12", "pandoc-docx", "markdown-tableau", prenom="Thierry", nom="MOREAU", nom_vrai="MOREAU",
       titre="Chauffeur livreur", rue="4 rue du Moulin", cp="17000", ville="La Rochelle",
       mobile="06 91 02 14 25", fixe="05 46 11 22 33", email="thierry.moreau@exemple.fr",
       naissance="Né le 18/10/1975", naissance_vraie="18/10/1975"),
    cv("y13", "pandoc-odt", "markdown-tableau", prenom="Élise", nom="Perrot", nom_vrai="PERROT",
       titre="Gestionnaire de paie", rue="22 rue Paul Bert", cp="35000", ville="Rennes",
       mobile="07 02 14 25 36", email="elise.perrot@exemple.fr"),
    cv("y14", "groff-mom", "groff", entete="lignes", prenom="Jérôme", nom="BRUN", nom_vrai="BRUN",
       titre="Soudeur", rue="10 rue Émile Zola", cp="42000", ville="Saint-Étienne",
       mobile="06 14 25 36 47", email="jerome.brun@exemple.fr",
       naissance="Né le 5 mars 1984", naissance_vraie="05/03/1984",
       famille="Marié, 3 enfants à charge", situation="M", enfants="3"),
    cv("y15", "groff-mom", "groff", entete="tiret", prenom="Anne-Laure", nom="CARON", nom_vrai="CARON",
       titre="Pharmacienne", rue="3 rue des Trois Cailloux", cp="80000", ville="Amiens",
       mobile="06 25 36 47 58", fixe="03 22 12 34 56", email="al.caron@exemple.fr"),
    cv("y16", "chromium", "html-colonnes", prenom="Hugo", nom="Lefebvre", nom_vrai="LEFEBVRE",
       titre="Développeur Java", rue="11 rue de la Paix", cp="72000", ville="Le Mans",
       mobile="06 36 47 58 69", email="hugo.lefebvre@exemple.fr",
       naissance="Né le 1er avril 1993", naissance_vraie="01/04/1993"),
    cv("y17", "chromium", "html-colonnes", barre_droite=True, prenom="Pauline", nom="GUÉRIN", nom_vrai="GUÉRIN",
       titre="Responsable des ressources humaines", rue="7 place Saint-Pierre", cp="57000", ville="Metz",
       mobile="07 47 58 69 70", fixe="03 87 11 22 33", email="pauline.guerin@exemple.fr",
       famille="Divorcée, 2 enfants à charge", situation="D", enfants="2"),
    cv("y18", "chromium", "html-colonnes", nom_cote=True, langue="en", prenom="James", nom="Carter",
       nom_vrai="CARTER", titre="Software engineer", rue="3 rue du Faubourg", cp="67000", ville="Strasbourg",
       mobile="+33 6 69 70 81 92", autres=["+49 30 9876543"], email="james.carter@example.com",
       naissance="Born 30 January 1991", naissance_vraie="30/01/1991"),
    cv("y19", "lualatex", "paracol", prenom="Mélanie", nom="Dufour", nom_vrai="DUFOUR",
       titre="Agent immobilier", rue="52 avenue de la Libération", cp="63000", ville="Clermont-Ferrand",
       mobile="06 70 81 92 03", email="melanie.dufour.immobilier@exemple.fr",
       famille="Mariée, 2 enfants", situation="M", enfants="2"),
    cv("y20", "xelatex", "encadre", langue="en", prenom="Oliver", nom="Hayes", nom_vrai="HAYES",
       titre="Operations manager", rue="8 rue Nationale", cp="59800", ville="Lille",
       mobile="+33 6 81 92 03 14", email="oliver.hayes@example.com",
       famille="Married, 1 child", situation="M", enfants="1"),
    cv("x20", "lualatex", "moderncv:casual", prenom="Jean-Baptiste", nom="Delacroix-Martel",
       nom_vrai="DELACROIX-MARTEL", titre="Ingénieur commercial", rue="27 boulevard Haussmann", cp="75009",
       ville="Paris", mobile="06 27 38 49 50", fixe="01 42 12 34 56",
       email="jean-baptiste.delacroix-martel@exemple.fr", naissance="Né le 17/05/1980", naissance_vraie="17/05/1980"),
    cv("x21", "xelatex", "moderncv:banking", prenom="Sophie", nom="Marchand", nom_vrai="MARCHAND",
       titre="Responsable qualité", rue="12 rue Pasteur", cp="25000", ville="Besançon",
       mobile="+33 6 38 49 50 61", autres=["+41 32 123 45 67"], email="sophie.marchand.qualite@exemple.fr",
       famille="Mariée, 2 enfants à charge", situation="M", enfants="2"),
    cv("x22", "pdflatex", "moderncv:fancy", prenom="Rémi", nom="Vasseur", nom_vrai="VASSEUR",
       titre="Opérateur de production", rue="5 rue de Lens", cp="62300", ville="Lens",
       mobile="06 49 50 61 72", fixe="03 21 12 34 56", email="remi.vasseur@exemple.fr",
       naissance="Né le 23 novembre 1989", naissance_vraie="23/11/1989"),
    cv("c04", "lualatex", "scrartcl", prenom="Laure", nom="BOYER", nom_vrai="BOYER",
       titre="Diététicienne", rue="9 rue Foch", cp="34000", ville="Montpellier",
       mobile="06 50 61 72 83", email="laure.boyer@exemple.fr", entete="lignes",
       famille="Pacsée, 1 enfant", situation="P", enfants="1"),
    cv("c05", "pdflatex", "simplecv", prenom="Maxime", nom="Renard", nom_vrai="RENARD",
       titre="Technicien réseaux", rue="3 rue Gambetta", cp="87000", ville="Limoges",
       mobile="07 61 72 83 94", fixe="05 55 12 34 56", email="maxime.renard@exemple.fr", entete="lignes",
       naissance="Né le 8 janvier 1991", naissance_vraie="08/01/1991"),
    cv("c06", "lualatex", "currvita", langue="en", prenom="Emily", nom="Parker", nom_vrai="PARKER",
       titre="Research assistant", rue="10 rue des Écoles", cp="75005", ville="Paris",
       mobile="+33 6 72 83 94 05", email="emily.parker@example.com", entete="lignes",
       naissance="Born 14 February 1995", naissance_vraie="14/02/1995"),
    cv("e04", "pdflatex", "europasscv", prenom="Claire", nom="Lemoine", nom_vrai="LEMOINE",
       titre="Conseillère en insertion professionnelle", rue="15 rue de la Liberté", cp="21000", ville="Dijon",
       mobile="06 83 94 05 16", fixe="03 80 12 34 56", email="claire.lemoine@exemple.fr",
       naissance_europe="05/09/1984", naissance_vraie="05/09/1984"),
    cv("e05", "lualatex", "europecv", prenom="Karim", nom="Benali", nom_vrai="BENALI",
       titre="Chef de rayon", rue="8 avenue Jean Médecin", cp="06000", ville="Nice",
       mobile="06 94 05 16 27", email="karim.benali@exemple.fr",
       naissance_europe="19/12/1983", naissance_vraie="19/12/1983", nationalite="Française"),
    cv("y21", "pdflatex", "paracol", langue="en", barre_droite=True, prenom="Rachel", nom="Evans",
       nom_vrai="EVANS", titre="HR business partner", rue="6 quai Perrache", cp="69002", ville="Lyon",
       mobile="+33 6 05 16 27 38", email="rachel.evans@example.com",
       famille="Married, two children", situation="M", enfants="2"),
    cv("y22", "groff-ms", "groff", entete="contact_ligne", prenom="Valérie", nom="CHARPENTIER",
       nom_vrai="CHARPENTIER", titre="Assistante commerciale", rue="21 rue de la Paix", cp="51100",
       ville="Reims", mobile="06 16 27 38 49", email="valerie.charpentier@exemple.fr",
       naissance="Née le 29/06/1987", naissance_vraie="29/06/1987"),
    cv("y23", "pandoc-pdflatex", "markdown", entete="tiret", langue="en", prenom="Michael", nom="BROWN",
       nom_vrai="BROWN", titre="Data analyst", rue="4 rue Oberkampf", cp="75011", ville="Paris",
       mobile="+33 6 27 38 49 60", email="michael.brown@example.com",
       naissance="Born 3 March 1990", naissance_vraie="03/03/1990"),
    cv("y24", "pandoc-html", "markdown", entete="lignes", prenom="Camille", nom="Girard", nom_vrai="GIRARD",
       titre="Chargée de clientèle", rue="18 rue Nationale", cp="37000", ville="Tours",
       mobile="07 38 49 60 71", fixe="02 47 12 34 56", email="camille.girard@exemple.fr",
       famille="Célibataire", situation="C"),
    cv("y25", "chromium", "html-colonnes", barre_droite=True, nom_cote=True, prenom="Florian", nom="MASSON",
       nom_vrai="MASSON", titre="Technicien de maintenance industrielle", rue="2 rue de la Gare", cp="68100",
       ville="Mulhouse", mobile="06 49 60 71 82", autres=["+49 761 1234567", "+41 61 234 56 78"],
       email="florian.masson@exemple.fr", naissance="Né le 13/10/1986", naissance_vraie="13/10/1986"),
    cv("y26", "lualatex", "tableau", prenom="Aurore", nom="Leclerc", nom_vrai="LECLERC",
       titre="Assistante de gestion", rue="7 rue Saint-Martin", cp="57000", ville="Metz",
       mobile="06 60 71 82 93", email="aurore.leclerc@exemple.fr",
       naissance="Date de naissance : 03/02/1990", naissance_vraie="03/02/1990",
       famille="Mariée, 1 enfant à charge", situation="M", enfants="1"),
    cv("x23", "lualatex", "moderncv:oldstyle", langue="en", prenom="Charlotte", nom="Whitfield",
       nom_vrai="WHITFIELD", titre="Supply chain manager", rue="5 rue de la Bourse", cp="69002", ville="Lyon",
       mobile="+33 6 83 94 05 16", email="charlotte.whitfield.uk@example.com",
       naissance="Born 9 October 1984", naissance_vraie="09/10/1984"),
    cv("x24", "pdflatex", "moderncv:classic", prenom="Jean-Christophe", nom="Abdelkader-Rousseau",
       nom_vrai="ABDELKADER-ROUSSEAU", titre="Contrôleur de gestion", rue="14 rue Thiers", cp="38000",
       ville="Grenoble", mobile="06 94 05 16 27", email="jc.abdelkader@exemple.fr",
       famille="Marié, 3 enfants à charge", situation="M", enfants="3"),
    cv("x25", "xelatex", "moderncv:oldstyle", prenom="Héloïse", nom="de Saint-Exupéry", nom_vrai="DE SAINT-EXUPÉRY",
       titre="Chargée d'affaires", rue="1 place Stanislas", cp="54000", ville="Nancy",
       mobile="07 05 16 27 38", fixe="03 83 12 34 56", email="heloise.desaintexupery@exemple.fr",
       naissance="Née le 30/04/1992", naissance_vraie="30/04/1992"),
]

# The experience of each profession, written in the CV's language: (dates, role, employer,
# place, what was done).
EXPERIENCES_FR = [
    ("2016 – 2024", "{titre}", "Groupe Hervé", "{ville}",
     "Suivi des dossiers, relations avec les clients et les fournisseurs, encadrement de deux personnes."),
    ("2012 – 2016", "{titre}", "Société Rabier", "Tours",
     "Mise en place des procédures, tableaux de bord mensuels, participation aux projets de service."),
    ("2010 – 2012", "Stage puis contrat à durée déterminée", "Cabinet Durand", "Lyon",
     "Préparation des réunions, classement et archivage, accueil téléphonique."),
]
EXPERIENCES_EN = [
    ("2016 – 2024", "{titre}", "Hervé Group", "{ville}",
     "Led a team of six, planned budgets and schedules, reported to the board every month."),
    ("2011 – 2016", "Analyst", "Rabier Ltd", "Manchester",
     "Prepared monthly reports, improved the planning tools, trained new colleagues."),
]
FORMATION_FR = [
    ("2010", "Licence professionnelle", "Université Lyon 2", "Lyon"),
    ("2007", "Baccalauréat série ES", "Lycée Descartes", "Tours"),
]
FORMATION_EN = [
    ("2010", "Master's degree in management", "University of Leeds", "Leeds"),
    ("2006", "Bachelor of Arts", "University of York", "York"),
]
COMPETENCES_FR = ["Bureautique : Word, Excel (tableaux croisés), PowerPoint", "Logiciels : SAP, Sage"]
INFORMATIQUE_FR = ["Word, Excel, PowerPoint, Outlook", "SAP, Sage, notions de SQL"]
COMPETENCES_EN = ["Office: Word, Excel, PowerPoint", "Tools: SAP, Jira, MS Project"]
LANGUES_FR = ["Anglais : courant", "Espagnol : notions"]
LANGUES_EN = ["French: native", "English: fluent", "German: basic"]
LOISIRS_FR = ["Randonnée, cinéma"]
LOISIRS_EN = ["Hiking, cinema"]


def fmt(s, p):
    return s.format(titre=p["titre"], ville=p["ville"])


def telephones(p):
    """The phone numbers of the header, in order."""
    return [n for n in [p["mobile"], p["fixe"]] + p["autres"] if n]


def telephones_en_ligne(p):
    nums = telephones(p)
    if len(nums) <= 2 and not p["autres"]:
        return None
    return "  |  ".join(nums) if p["outil"] != "chromium" else " · ".join(nums)


def libelle_tel(p):
    return "Phone" if p["langue"] == "en" else "Tél."


def corps(p):
    """The sections of the CV: (heading, [lines]) and the dated entries."""
    en = p["langue"] == "en"
    s_exp, s_form, s_comp, s_lang, s_lois = p["sections"]
    sections = []
    exps = p["experiences"] or (EXPERIENCES_EN if en else EXPERIENCES_FR)
    sections.append((s_exp, [("entry",) + tuple(fmt(x, p) for x in e) for e in exps]))
    forms = p["formations"] or (FORMATION_EN if en else FORMATION_FR)
    sections.append((s_form, [("entry", d, t, o, l, "") for d, t, o, l in forms]))
    comp = COMPETENCES_EN if en else (p["informatique"] or INFORMATIQUE_FR if s_comp == "Informatique" else COMPETENCES_FR)
    sections.append((s_comp, [("item", c) for c in comp]))
    if s_lang:
        sections.append((s_lang, [("item", c) for c in (LANGUES_EN if en else LANGUES_FR)]))
    if s_lois:
        lois = p["loisirs"] or (LOISIRS_EN if en else LOISIRS_FR)
        sections.append((s_lois, [("item", c) for c in lois]))
    return sections


def lignes_personnelles(p):
    """Birth, family and the line of dates, as the personal block states them."""
    r = []
    if p["naissance"]:
        r.append(p["naissance"])
    if p["famille"] and p["entete"] != "famille_avant":
        r.append(p["famille"])
    if p["nationalite"] and p["modele"] not in ("europecv", "europasscv"):
        r.append(("Nationality: " if p["langue"] == "en" else "Nationalité : ") + p["nationalite"])
    return r


def ligne_nom(p):
    """The name as the header writes it."""
    if p["entete"] == "majuscules_avant":
        return p["nom"].upper() + " " + p["prenom"]
    return p["prenom"] + " " + p["nom"]


def lignes_entete(p):
    """The header as lines of plain text, in the layout the CV uses (for the layouts that do
    not come from a CV class): the name line, then the rest."""
    nom = ligne_nom(p)
    adresse = [p["rue"], p["cp"] + " " + p["ville"]]
    tels = telephones(p)
    tel_ligne = telephones_en_ligne(p)
    contact = adresse + (tels if tel_ligne is None else [tel_ligne]) + [p["email"]]
    e = p["entete"]
    if e == "tiret":
        return [nom + " — " + p["titre"], " · ".join(adresse), " · ".join(tels) + " · " + p["email"]]
    if e == "contact_ligne":
        return [nom, p["titre"], " – ".join(adresse + [tel_ligne or " – ".join(tels), p["email"]])]
    if e == "adresse_avant":
        return adresse + [nom, p["titre"]] + tels + [p["email"]]
    if e == "parcours":
        return [nom + " · " + " · ".join(adresse) + " · " + " · ".join(tels) + " · " + p["email"], p["titre"]]
    if e == "majuscules_avant":
        return [nom, p["titre"]] + contact
    if e == "famille_avant":
        return [nom] + contact + [p["famille"], p["titre"]]
    # "lignes": one item a line, the phones together on one line when there are several.
    return [nom, p["titre"]] + adresse + ([tel_ligne] if tel_ligne else [libelle_tel(p) + " : " + t for t in tels]) + [p["email"]]


# ---------------------------------------------------------------------------------------
# LaTeX

def tex(s):
    for a, b in (("\\", r"\textbackslash{}"), ("&", r"\&"), ("%", r"\%"), ("$", r"\$"),
                 ("#", r"\#"), ("_", r"\_"), ("{", r"\{"), ("}", r"\}")):
        s = s.replace(a, b)
    return s


def preambule(p, classe, options="11pt,a4paper"):
    l = [r"\documentclass[%s]{%s}" % (options, classe)]
    if p["outil"] == "pdflatex":
        l += [r"\usepackage[utf8]{inputenc}", r"\usepackage[T1]{fontenc}", r"\usepackage{lmodern}"]
    else:
        l += [r"\usepackage{fontspec}"]
        if p.get("police"):
            l += [r"\setmainfont{%s}" % p["police"], r"\setsansfont{DejaVu Sans}"]
    l += [r"\usepackage[%s]{babel}" % ("english" if p["langue"] == "en" else "french")]
    return l


def sections_latex(p, section_cmd, entree, item):
    out = []
    for titre, lignes in corps(p):
        out.append(section_cmd(titre))
        for l in lignes:
            out.append(entree(*l[1:]) if l[0] == "entry" else item(l[1]))
    return out


def moderncv(p):
    style = p["modele"].split(":")[1]
    l = preambule(p, "moderncv", "11pt,a4paper,sans")
    # The styles' own symbols need FontAwesome, which Debian ships only in its largest font
    # package: letters or marvosym stand in for them.
    l += [r"\moderncvstyle[nosymbols]{%s}" % style, r"\moderncvcolor{blue}"]
    l += [
          r"\usepackage[scale=0.8]{geometry}",
          r"\name{%s}{%s}" % (tex(p["prenom"]), tex(p["nom"])), r"\title{%s}" % tex(p["titre"])]
    if p.get("adresse_uk"):
        l.append(r"\address{%s}{%s}{%s}" % (tex(p["rue"]), tex(p["ville"]), "SW1A 1AA"))
    else:
        l.append(r"\address{%s}{%s %s}{}" % (tex(p["rue"]), tex(p["cp"]), tex(p["ville"])))
    tel_ligne = telephones_en_ligne(p)
    if tel_ligne:
        l.append(r"\phone[mobile]{%s}" % tex(tel_ligne))
    else:
        l.append(r"\phone[mobile]{%s}" % tex(p["mobile"]))
        if p["fixe"]:
            l.append(r"\phone[fixed]{%s}" % tex(p["fixe"]))
    l.append(r"\email{%s}" % tex(p["email"]))
    perso = lignes_personnelles(p)
    if perso:
        l.append(r"\extrainfo{%s}" % tex(perso[0]))
    l += [r"\begin{document}", r"\makecvtitle"]
    if len(perso) > 1:
        l.append(r"\section{%s}" % ("Personal information" if p["langue"] == "en" else "Informations personnelles"))
        l += [r"\cvitem{}{%s}" % tex(x) for x in perso[1:]]
    if p["ligne_dates"]:
        l.append(r"\cvitem{}{%s}" % tex(p["ligne_dates"]))
    l += sections_latex(
        p, lambda t: r"\section{%s}" % tex(t),
        lambda d, t, o, lieu, desc: r"\cventry{%s}{%s}{%s}{%s}{}{%s}" % tuple(tex(x) for x in (d, t, o, lieu, desc)),
        lambda x: r"\cvitem{}{%s}" % tex(x))
    l.append(r"\end{document}")
    return "\n".join(l) + "\n"


def europecv(p):
    en = p["langue"] == "en"
    l = preambule(p, "europecv", "english,a4paper" if en else "french,a4paper")
    # The class loads hyperref when the document begins, which LaTeX no longer allows: loaded
    # here first, as users of the class do now.
    l += [r"\usepackage{graphicx}", r"\usepackage[a4paper,top=1.5cm,bottom=1.5cm,left=1cm,right=1cm]{geometry}",
          r"\usepackage{hyperref}",
          r"\ecvname{%s, %s}" % (tex(p["nom"].upper()), tex(p["prenom"])),
          r"\ecvaddress{%s, %s %s}" % (tex(p["rue"]), tex(p["cp"]), tex(p["ville"]))]
    if p["fixe"]:
        l.append(r"\ecvtelephone[%s]{%s}" % (tex(p["mobile"]), tex(p["fixe"])))
    else:
        l.append(r"\ecvtelephone{%s}" % tex(p["mobile"]))
    l += [r"\ecvemail{%s}" % tex(p["email"])]
    if p["nationalite"]:
        l.append(r"\ecvnationality{%s}" % tex(p["nationalite"]))
    l += [r"\ecvdateofbirth{%s}" % tex(p["naissance_europe"]),
          r"\begin{document}", r"\begin{europecv}", r"\ecvpersonalinfo",
          r"\ecvitem{\large\textbf{%s}}{\large\textbf{%s}}" % ("Desired employment" if en else "Emploi recherché", tex(p["titre"]))]
    for titre, lignes in corps(p):
        l.append(r"\ecvsection{%s}" % tex(titre))
        for e in lignes:
            if e[0] == "entry":
                d, t, o, lieu, desc = e[1:]
                l.append(r"\ecvitem{%s}{%s, %s, %s}" % (tex(d), tex(t), tex(o), tex(lieu)))
                if desc:
                    l.append(r"\ecvitem{}{%s}" % tex(desc))
            else:
                l.append(r"\ecvitem{}{%s}" % tex(e[1]))
    l += [r"\end{europecv}", r"\end{document}"]
    return "\n".join(l) + "\n"


def europasscv(p):
    l = preambule(p, "europasscv", "french,a4paper")
    l += [r"\ecvname{%s %s}" % (tex(p["prenom"]), tex(p["nom"].upper())),
          r"\ecvaddress{%s, %s %s}" % (tex(p["rue"]), tex(p["cp"]), tex(p["ville"])),
          r"\ecvtelephone[%s]{%s}" % (tex(p["mobile"]), tex(p["fixe"] or p["mobile"])),
          r"\ecvemail{%s}" % tex(p["email"]),
          r"\ecvdateofbirth{%s}" % tex(p["naissance_europe"]),
          r"\begin{document}", r"\begin{europasscv}", r"\ecvpersonalinfo[10pt]",
          r"\ecvitem{\ecvhighlight{Emploi recherché}}{\ecvhighlight{%s}}" % tex(p["titre"])]
    for titre, lignes in corps(p):
        l.append(r"\ecvsection{%s}" % tex(titre))
        for e in lignes:
            if e[0] == "entry":
                d, t, o, lieu, desc = e[1:]
                l.append(r"\ecvtitle{%s}{%s}" % (tex(d), tex(t)))
                l.append(r"\ecvitem{}{%s, %s}" % (tex(o), tex(lieu)))
                if desc:
                    l.append(r"\ecvitem{}{%s}" % tex(desc))
            else:
                l.append(r"\ecvitem{}{%s}" % tex(e[1]))
    l += [r"\end{europasscv}", r"\end{document}"]
    return "\n".join(l) + "\n"


def scrartcl(p):
    """KOMA-Script's article: the header in a two-column table under the name line."""
    l = preambule(p, "scrartcl", "11pt,a4paper,parskip=half")
    l += [r"\usepackage[margin=2cm]{geometry}", r"\pagestyle{empty}", r"\begin{document}"]
    ent = lignes_entete(p)
    l.append(r"{\huge\sffamily\bfseries %s}\par" % tex(ent[0]))
    reste = ent[1:] + lignes_personnelles(p)
    milieu = (len(reste) + 1) // 2
    l.append(r"\begin{tabular}{@{}p{0.48\textwidth}p{0.48\textwidth}@{}}")
    gauche, droite = reste[:milieu], reste[milieu:]
    for k in range(milieu):
        l.append(r"%s & %s \\" % (tex(gauche[k]), tex(droite[k]) if k < len(droite) else ""))
    l.append(r"\end{tabular}")
    for titre, lignes in corps(p):
        l.append(r"\section*{%s}" % tex(titre))
        l.append(r"\begin{description}")
        for e in lignes:
            if e[0] == "entry":
                d, t, o, lieu, desc = e[1:]
                l.append(r"\item[%s] \textbf{%s}, %s, %s. %s" % (tex(d), tex(t), tex(o), tex(lieu), tex(desc)))
            else:
                l.append(r"\item[] %s" % tex(e[1]))
        l.append(r"\end{description}")
    l.append(r"\end{document}")
    return "\n".join(l) + "\n"


def simplecv(p):
    l = preambule(p, "simplecv", "11pt,a4paper")
    ent = lignes_entete(p)
    l += [r"\usepackage[margin=2cm]{geometry}", r"\title{%s}" % tex(ent[0]),
          r"\leftheader{%s}" % r" \\ ".join(tex(x) for x in ent[1:3]),
          r"\rightheader{%s}" % r" \\ ".join(tex(x) for x in ent[3:] + lignes_personnelles(p)),
          r"\begin{document}", r"\maketitle"]
    for titre, lignes in corps(p):
        l.append(r"\section{%s}" % tex(titre))
        l.append(r"\begin{topic}")
        for e in lignes:
            if e[0] == "entry":
                d, t, o, lieu, desc = e[1:]
                l.append(r"\item[%s] \textbf{%s}, %s, %s. %s" % (tex(d), tex(t), tex(o), tex(lieu), tex(desc)))
            else:
                l.append(r"\item[] %s" % tex(e[1]))
        l.append(r"\end{topic}")
    l.append(r"\end{document}")
    return "\n".join(l) + "\n"


def currvita(p):
    l = preambule(p, "article", "11pt,a4paper")
    ent = lignes_entete(p)
    l += [r"\usepackage[NoDate]{currvita}", r"\usepackage[margin=2cm]{geometry}",
          r"\begin{document}", r"\begin{cv}{%s}" % tex(ent[0])]
    l += [r"\begin{cvlist}{}", r"\item %s" % r" \\ ".join(tex(x) for x in ent[1:] + lignes_personnelles(p)),
          r"\end{cvlist}"]
    for titre, lignes in corps(p):
        l.append(r"\begin{cvlist}{%s}" % tex(titre))
        for e in lignes:
            if e[0] == "entry":
                d, t, o, lieu, desc = e[1:]
                l.append(r"\item[%s] \textbf{%s}, %s, %s. %s" % (tex(d), tex(t), tex(o), tex(lieu), tex(desc)))
            else:
                l.append(r"\item %s" % tex(e[1]))
        l.append(r"\end{cvlist}")
    l += [r"\end{cv}", r"\end{document}"]
    return "\n".join(l) + "\n"


def article(p):
    l = preambule(p, "article", "11pt,a4paper")
    l += [r"\usepackage[margin=2cm]{geometry}", r"\pagestyle{empty}", r"\setlength{\parindent}{0pt}",
          r"\begin{document}"]
    ent = lignes_entete(p)
    nom_seul = p["entete"] in ("tiret", "parcours")
    premier = 0
    if p["entete"] == "adresse_avant":
        l.append(r"\hfill %s\\" % tex(ent[0]))
        l.append(r"\hfill %s\par\bigskip" % tex(ent[1]))
        premier = 2
    l.append(r"{\LARGE\bfseries %s}\par\medskip" % tex(ent[premier]))
    for x in ent[premier + 1:]:
        l.append(r"%s\\" % tex(x))
    for x in lignes_personnelles(p):
        l.append(r"%s\\" % tex(x))
    if p["ligne_dates"]:
        l.append(r"%s\\" % tex(p["ligne_dates"]))
    l.append(r"\par\bigskip")
    for titre, lignes in corps(p):
        l.append(r"\section*{%s}" % tex(titre))
        for e in lignes:
            if e[0] == "entry":
                d, t, o, lieu, desc = e[1:]
                l.append(r"\textbf{%s} \quad %s, %s, %s\\" % (tex(d), tex(t), tex(o), tex(lieu)))
                if desc:
                    l.append(r"%s\\" % tex(desc))
            else:
                l.append(r"%s\\" % tex(e[1]))
    l.append(r"\end{document}")
    return "\n".join(l) + "\n"


def colonnes(p):
    """Two columns: contact, languages and interests on the left, the name, the headline and
    the experience on the right."""
    l = preambule(p, "article", "11pt,a4paper")
    l += [r"\usepackage[margin=1.5cm]{geometry}", r"\pagestyle{empty}", r"\setlength{\parindent}{0pt}",
          r"\begin{document}", r"\begin{minipage}[t]{0.3\textwidth}\raggedright"]
    for x in [p["rue"], p["cp"] + " " + p["ville"], p["mobile"], p["email"], p["famille"]]:
        l.append(r"%s\\" % tex(x))
    sections = corps(p)
    gauche = [t for t in sections if t[0] in (p["sections"][3], p["sections"][4])]
    droite = [t for t in sections if t not in gauche]
    for titre, lignes in gauche:
        l.append(r"\medskip\textbf{%s}\\" % tex(titre))
        for e in lignes:
            l.append(r"%s\\" % tex(e[1]))
    l += [r"\end{minipage}\hfill", r"\begin{minipage}[t]{0.65\textwidth}",
          r"{\LARGE\bfseries %s}\\[4pt]" % tex(ligne_nom(p)), r"{\large %s}\par\bigskip" % tex(p["titre"])]
    for titre, lignes in droite:
        l.append(r"\textbf{\large %s}\par\smallskip" % tex(titre))
        for e in lignes:
            if e[0] == "entry":
                d, t, o, lieu, desc = e[1:]
                l.append(r"\textbf{%s} %s, %s, %s\\" % (tex(d), tex(t), tex(o), tex(lieu)))
                if desc:
                    l.append(r"%s\\" % tex(desc))
            else:
                l.append(r"%s\\" % tex(e[1]))
        l.append(r"\par\medskip")
    l += [r"\end{minipage}", r"\end{document}"]
    return "\n".join(l) + "\n"



def cote(p):
    """The sidebar's items: contact, personal lines, then the languages and interests."""
    en = p["langue"] == "en"
    items = [p["rue"], p["cp"] + " " + p["ville"]] + telephones(p) + [p["email"]] + lignes_personnelles(p)
    sections = corps(p)
    gauche = [t for t in sections if t[0] in (p["sections"][3], p["sections"][4])]
    droite = [t for t in sections if t not in gauche]
    return items, gauche, droite, ("Contact" if en else "Coordonnées")


def corps_latex(sections):
    l = []
    for titre, lignes in sections:
        l.append(r"\par\medskip{\large\bfseries %s}\par\smallskip" % tex(titre))
        for e in lignes:
            if e[0] == "entry":
                d, t, o, lieu, desc = e[1:]
                l.append(r"\textbf{%s} \hfill %s\\ %s, %s\\" % (tex(t), tex(d), tex(o), tex(lieu)))
                if desc:
                    l.append(r"{\small %s}\par" % tex(desc))
            else:
                l.append(r"%s\\" % tex(e[1]))
    return l


def paracol(p):
    """Two columns side by side with paracol, as the sidebar templates set them: a narrow
    column of contact, languages and interests beside the experience, the name above both or
    at the top of the sidebar."""
    items, gauche, droite, titre_contact = cote(p)
    l = preambule(p, "article", "10pt,a4paper")
    l += [r"\usepackage[margin=1.4cm]{geometry}", r"\usepackage{paracol}", r"\usepackage{xcolor}",
          r"\pagestyle{empty}", r"\setlength{\parindent}{0pt}", r"\begin{document}"]
    nom_dans_cote = p.get("nom_cote", False)
    if not nom_dans_cote:
        l += [r"{\Huge\bfseries %s}\par\smallskip" % tex(ligne_nom(p)),
              r"{\Large\color{blue!60!black} %s}\par\bigskip" % tex(p["titre"])]
    barre = []
    if nom_dans_cote:
        barre += [r"{\LARGE\bfseries %s}\par\smallskip" % tex(ligne_nom(p)), r"{\large %s}\par\medskip" % tex(p["titre"])]
    barre += [r"{\large\bfseries %s}\par\smallskip" % titre_contact, r"{\small\raggedright"]
    barre += [r"%s\\" % tex(x) for x in items] + [r"}"]
    for titre, lignes in gauche:
        barre.append(r"\par\medskip{\large\bfseries %s}\par\smallskip{\small\raggedright" % tex(titre))
        barre += [r"%s\\" % tex(e[1]) for e in lignes]
        barre.append("}")
    principal = corps_latex(droite)
    droite_cote = p.get("barre_droite", False)
    l.append(r"\columnratio{%s}" % ("0.68" if droite_cote else "0.3"))
    l.append(r"\begin{paracol}{2}")
    l += principal if droite_cote else barre
    l.append(r"\switchcolumn")
    l += barre if droite_cote else principal
    l += [r"\end{paracol}", r"\end{document}"]
    return "\n".join(l) + "\n"


def encadre(p):
    """A shaded sidebar box made with tcolorbox beside the body, the name in the box."""
    items, gauche, droite, titre_contact = cote(p)
    l = preambule(p, "article", "10pt,a4paper")
    l += [r"\usepackage[margin=1.2cm]{geometry}", r"\usepackage[most]{tcolorbox}", r"\pagestyle{empty}",
          r"\setlength{\parindent}{0pt}", r"\begin{document}",
          r"\begin{minipage}[t]{0.31\textwidth}",
          r"\begin{tcolorbox}[colback=blue!8,colframe=blue!8,arc=0pt,left=4pt,right=4pt]\raggedright",
          r"{\LARGE\bfseries %s}\par\medskip" % r"\\ ".join(tex(x) for x in ligne_nom(p).split(" ", 1)),
          r"{\itshape %s}\par\bigskip" % tex(p["titre"]),
          r"{\bfseries %s}\par\smallskip{\small" % titre_contact]
    l += [r"%s\\" % tex(x) for x in items] + ["}"]
    for titre, lignes in gauche:
        l.append(r"\par\medskip{\bfseries %s}\par\smallskip{\small" % tex(titre))
        l += [r"%s\\" % tex(e[1]) for e in lignes]
        l.append("}")
    l += [r"\end{tcolorbox}", r"\end{minipage}\hfill", r"\begin{minipage}[t]{0.65\textwidth}"]
    l += corps_latex(droite)
    l += [r"\end{minipage}", r"\end{document}"]
    return "\n".join(l) + "\n"


def tableau(p):
    """A header in a two-cell table: the name and headline on the left, the contact lines set
    flush right on the right, as office-like LaTeX templates do."""
    l = preambule(p, "article", "11pt,a4paper")
    l += [r"\usepackage[margin=1.8cm]{geometry}", r"\usepackage{tabularx}", r"\pagestyle{empty}",
          r"\setlength{\parindent}{0pt}", r"\begin{document}"]
    contact = [p["rue"], p["cp"] + " " + p["ville"]] + [libelle_tel(p) + " " + t for t in telephones(p)] + [p["email"]]
    gauche = [r"{\LARGE\bfseries %s}" % tex(ligne_nom(p)), r"{\large %s}" % tex(p["titre"])] + [tex(x) for x in lignes_personnelles(p)]
    n = max(len(gauche), len(contact))
    l.append(r"\begin{tabularx}{\textwidth}{@{}X>{\raggedleft\arraybackslash}X@{}}")
    for k in range(n):
        a = gauche[k] if k < len(gauche) else ""
        b = tex(contact[k]) if k < len(contact) else ""
        l.append(r"%s & %s \\" % (a, b))
    l += [r"\end{tabularx}", r"\par\medskip\hrule"]
    l += corps_latex(corps(p))
    l.append(r"\end{document}")
    return "\n".join(l) + "\n"


LATEX = {"moderncv": moderncv, "colonnes": colonnes, "paracol": paracol, "encadre": encadre, "tableau": tableau,
         "europecv": europecv, "europasscv": europasscv, "scrartcl": scrartcl,
         "simplecv": simplecv, "currvita": currvita, "article": article}

# ---------------------------------------------------------------------------------------
# Markdown, groff, HTML


def markdown(p):
    ent = lignes_entete(p)
    l = ["# " + ent[0], ""]
    for x in ent[1:] + lignes_personnelles(p):
        l += [x + "  "]
    l.append("")
    for titre, lignes in corps(p):
        l += ["## " + titre, ""]
        for e in lignes:
            if e[0] == "entry":
                d, t, o, lieu, desc = e[1:]
                l.append("**%s** — %s, %s, %s%s" % (d, t, o, lieu, (". " + desc) if desc else ""))
                l.append("")
            else:
                l += ["- " + e[1]]
        l.append("")
    return "\n".join(l) + "\n"


def groff(p):
    ent = lignes_entete(p)
    ms = p["outil"] == "groff-ms"
    l = [".\\\" -*- nroff -*-"]
    if ms:
        l += [".nr PS 11", ".nr VS 13", ".LP", ".ps 16", ".B \"%s\"" % ent[0], ".ps 11", ".br"]
    else:
        l += [".pp", ".sz 16", ".b \"%s\"" % ent[0], ".sz 11", ".br"]
    for x in ent[1:] + lignes_personnelles(p):
        l += [x, ".br"]
    for titre, lignes in corps(p):
        l += [".SH" if ms else ".sh 1", titre]
        l += [".LP" if ms else ".pp"]
        for e in lignes:
            if e[0] == "entry":
                d, t, o, lieu, desc = e[1:]
                l += ["%s : %s, %s, %s" % (d, t, o, lieu), ".br"]
                if desc:
                    l += [desc, ".br"]
            else:
                l += [e[1], ".br"]
    return "\n".join(l) + "\n"


def html(p):
    from html import escape
    ent = lignes_entete(p)
    l = ["<!DOCTYPE html>", "<html lang=\"fr\"><head><meta charset=\"utf-8\"><title>CV</title>",
         "<style>body{font-family:'DejaVu Sans',sans-serif;font-size:11pt;margin:1.5cm}"
         "h1{font-size:20pt;margin:0}h2{font-size:13pt;border-bottom:1px solid #336;color:#336}"
         ".contact{color:#444}</style></head><body>",
         "<h1>%s</h1>" % escape(ent[0])]
    for x in ent[1:] + lignes_personnelles(p):
        l.append("<div class=\"contact\">%s</div>" % escape(x))
    for titre, lignes in corps(p):
        l.append("<h2>%s</h2>" % escape(titre))
        for e in lignes:
            if e[0] == "entry":
                d, t, o, lieu, desc = e[1:]
                l.append("<p><b>%s</b> %s, %s, %s<br>%s</p>" % tuple(escape(x) for x in (d, t, o, lieu, desc)))
            else:
                l.append("<p>%s</p>" % escape(e[1]))
    l.append("</body></html>")
    return "\n".join(l) + "\n"



def markdown_tableau(p):
    """The header as a table of two cells, name and headline beside the contact, the way a
    word processor's CV template lays it out; pandoc makes it a real table."""
    contact = [p["rue"], p["cp"] + " " + p["ville"]] + telephones(p) + [p["email"]]
    gauche = ["**" + ligne_nom(p) + "**", p["titre"]] + lignes_personnelles(p)
    n = max(len(gauche), len(contact))
    l = ["| | |", "|:---|---:|"]
    for k in range(n):
        l.append("| %s | %s |" % (gauche[k] if k < len(gauche) else "", contact[k] if k < len(contact) else ""))
    l.append("")
    for titre, lignes in corps(p):
        l += ["## " + titre, ""]
        for e in lignes:
            if e[0] == "entry":
                d, t, o, lieu, desc = e[1:]
                l.append("**%s** — %s, %s, %s%s" % (d, t, o, lieu, (". " + desc) if desc else ""))
                l.append("")
            else:
                l += ["- " + e[1]]
        l.append("")
    return "\n".join(l) + "\n"


def mom(p):
    """groff's mom macros, typeset: the name as a title, then the header lines and headings."""
    ent = lignes_entete(p)
    l = [".PRINTSTYLE TYPESET", ".PAPER A4", ".L_MARGIN 2c", ".R_MARGIN 2c", ".T_MARGIN 2c",
         ".FAMILY H", ".PT_SIZE 11", ".LS 14", ".QUAD LEFT", ".HY OFF", ".START",
         ".PT_SIZE 18", ".FT B", ent[0], ".FT R", ".PT_SIZE 11", ".BR"]
    for x in ent[1:] + lignes_personnelles(p):
        l += [x, ".BR"]
    for titre, lignes in corps(p):
        l += [".SP", ".FT B", titre, ".FT R", ".BR"]
        for e in lignes:
            if e[0] == "entry":
                d, t, o, lieu, desc = e[1:]
                l += ["%s : %s, %s, %s" % (d, t, o, lieu), ".BR"]
                if desc:
                    l += [desc, ".BR"]
            else:
                l += [e[1], ".BR"]
    return "\n".join(l) + "\n"


def html_colonnes(p):
    """A page of two columns made with a CSS grid, the sidebar holding the contact, the
    languages and the interests, the name above both or in the sidebar."""
    from html import escape
    items, gauche, droite, titre_contact = cote(p)
    barre_droite = p.get("barre_droite", False)
    nom_cote = p.get("nom_cote", False)
    colonnes = "1fr 32%" if barre_droite else "32% 1fr"
    l = ["<!DOCTYPE html>", "<html lang=\"%s\"><head><meta charset=\"utf-8\"><title>CV</title>" % p["langue"],
         "<style>@page{size:A4;margin:1cm}body{font-family:'DejaVu Sans',sans-serif;font-size:10pt;margin:0}"
         ".grille{display:grid;grid-template-columns:%s;gap:0.8cm}"
         ".barre{background:#e8eef6;padding:0.4cm}h1{font-size:22pt;margin:0}.titre{font-size:13pt;color:#335}"
         "h2{font-size:12pt;border-bottom:1px solid #335;color:#335}</style></head><body>" % colonnes]
    tete = ["<h1>%s</h1>" % escape(ligne_nom(p)), "<div class=\"titre\">%s</div>" % escape(p["titre"])]
    if not nom_cote:
        l += tete
    barre = ["<aside class=\"barre\">"] + (tete if nom_cote else [])
    barre.append("<h2>%s</h2>" % escape(titre_contact))
    barre += ["<div>%s</div>" % escape(x) for x in items]
    for titre, lignes in gauche:
        barre.append("<h2>%s</h2>" % escape(titre))
        barre += ["<div>%s</div>" % escape(e[1]) for e in lignes]
    barre.append("</aside>")
    principal = ["<main>"]
    for titre, lignes in droite:
        principal.append("<h2>%s</h2>" % escape(titre))
        for e in lignes:
            if e[0] == "entry":
                d, t, o, lieu, desc = e[1:]
                principal.append("<p><b>%s</b> %s, %s, %s<br>%s</p>" % tuple(escape(x) for x in (d, t, o, lieu, desc)))
            else:
                principal.append("<p>%s</p>" % escape(e[1]))
    principal.append("</main>")
    l.append("<div class=\"grille\">")
    l += (principal + barre) if barre_droite else (barre + principal)
    l += ["</div>", "</body></html>"]
    return "\n".join(l) + "\n"

# ---------------------------------------------------------------------------------------
# Making the files


def executer(cmd, dossier):
    r = subprocess.run(cmd, cwd=dossier, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if r.returncode != 0:
        sys.stderr.write(r.stdout.decode("utf-8", "replace")[-3000:])
        raise SystemExit("échec : " + " ".join(cmd))


def extension(p):
    o = p["outil"]
    return {"pandoc-docx": "docx", "pandoc-odt": "odt"}.get(o, "pdf")


def imprimer(tmp, base, sortie):
    executer(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
              "--print-to-pdf=" + os.path.join(tmp, sortie), "file://" + os.path.join(tmp, base + ".html")], tmp)


def fabriquer(p, tmp):
    base = p["ident"]
    o = p["outil"]
    if o in ("pdflatex", "xelatex", "lualatex"):
        source = LATEX[p["modele"].split(":")[0]](p)
        with open(os.path.join(tmp, base + ".tex"), "w", encoding="utf-8") as f:
            f.write(source)
        for _ in range(2):
            executer([o, "-interaction=nonstopmode", "-halt-on-error", base + ".tex"], tmp)
        sortie = base + ".pdf"
    elif o == "pandoc-html":
        # pandoc's own HTML template, printed by the browser engine.
        with open(os.path.join(tmp, base + ".md"), "w", encoding="utf-8") as f:
            f.write(markdown(p))
        executer(["pandoc", "-s", base + ".md", "-o", base + ".html", "--metadata", "title=CV",
                  "-V", "lang=" + p["langue"]], tmp)
        sortie = base + ".pdf"
        imprimer(tmp, base, sortie)
    elif o.startswith("pandoc"):
        with open(os.path.join(tmp, base + ".md"), "w", encoding="utf-8") as f:
            f.write(markdown_tableau(p) if p["modele"] == "markdown-tableau" else markdown(p))
        sortie = base + "." + extension(p)
        cmd = ["pandoc", base + ".md", "-o", sortie]
        if o == "pandoc-pdf":
            cmd += ["--pdf-engine=xelatex", "-V", "geometry:margin=2cm", "-V", "lang=fr"]
        elif o == "pandoc-pdflatex":
            # pandoc's default LaTeX template through pdflatex, the way most users run it.
            cmd[-1] = sortie = base + ".pdf"
            cmd += ["--pdf-engine=pdflatex", "-V", "lang=" + p["langue"]]
        executer(cmd, tmp)
    elif o.startswith("groff"):
        with open(os.path.join(tmp, base + ".tr"), "w", encoding="utf-8") as f:
            f.write(mom(p) if o == "groff-mom" else groff(p))
        macro = {"groff-ms": "-ms", "groff-mom": "-mom"}.get(o, "-me")
        r = subprocess.run(["groff", "-k", "-Kutf8", macro, "-Tpdf", base + ".tr"], cwd=tmp,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if r.returncode != 0:
            sys.stderr.write(r.stderr.decode("utf-8", "replace"))
            raise SystemExit("échec : groff " + base)
        sortie = base + ".pdf"
        with open(os.path.join(tmp, sortie), "wb") as f:
            f.write(r.stdout)
    elif o == "chromium":
        with open(os.path.join(tmp, base + ".html"), "w", encoding="utf-8") as f:
            f.write(html_colonnes(p) if p["modele"] == "html-colonnes" else html(p))
        sortie = base + ".pdf"
        imprimer(tmp, base, sortie)
    else:
        raise SystemExit("outil inconnu : " + o)
    shutil.copyfile(os.path.join(tmp, sortie), os.path.join(ICI, sortie))
    return sortie


def attendu(p, fichier):
    tels = telephones(p)
    mobiles = [t for t in tels if est_mobile(t)]
    autres = [t for t in tels if not est_mobile(t)]
    mobile = mobiles[0] if mobiles else ""
    l = ["# %s, %s (%s)" % (fichier, p["outil"], p["modele"]),
         "Nom=" + p["nom_vrai"],
         "Prenom=" + p.get("prenom_vrai", p["prenom"]),
         "Email=" + p["email"],
         "Mobile=" + mobile,
         "Telephone=" + (autres[0] if autres else mobile),
         "CP=" + p.get("cp_vrai", p["cp"]),
         "Ville=" + p["ville"],
         "Intitule=" + p["titre"]]
    if p["naissance_vraie"]:
        l.append("DateNaissance=" + p["naissance_vraie"])
    if p["situation"]:
        l.append("Situation=" + p["situation"])
    if p["enfants"]:
        l.append("NbEnfants=" + p["enfants"])
    with open(os.path.join(ICI, p["ident"] + ".expected"), "w", encoding="utf-8") as f:
        f.write("\n".join(l) + "\n")


def est_mobile(t):
    c = t.replace(" ", "")
    return c.startswith(("06", "07", "+336", "+337", "+447")) or (c.startswith("07") and len(c) == 11)


def main():
    choisis = set(sys.argv[1:])
    for p in CVS:
        if choisis and p["ident"] not in choisis:
            continue
        with tempfile.TemporaryDirectory() as tmp:
            fichier = fabriquer(p, tmp)
        attendu(p, fichier)
        print(fichier)


if __name__ == "__main__":
    main()
