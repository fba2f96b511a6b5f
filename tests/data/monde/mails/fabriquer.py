#!/usr/bin/env python3
"""Mails as the world sends them, and the truth of each as Python's `email` reads them.

Two kinds of messages lie in this folder:
  main-*.eml    written by hand, byte by byte, to the edge cases of RFC 2045, 2047 and 5322
                (no header at all, "text" without a subtype, a multipart without its boundary
                or with one it never uses, two named text parts, folded encoded words padded
                with "=", emoji, raw 8-bit headers, bare LF, CR LF...);
  python-*.eml  made by this script with Python's `email` package, as a Python program sends
                mail (folded encoded words of its own, RFC 2231 file names, alternatives,
                related pictures, a forwarded message).

For every .eml of the folder the script writes <name>.json beside it: what Python's `email`
(policy "default", the reference reader) reads in the message:
  sujet, expediteur, nom   the Subject, the From address and its display name;
  corps                    the text/plain body (get_body), else, for a message Python does not
                           see as multipart, its payload read as text (a multipart whose
                           boundary is missing or unused);
  html                     the text/html body (get_body), empty when none;
  pieces                   the file names of the other leaf parts that carry one or that are
                           marked as attachments, in their order; a quoted message (message/*)
                           is neither body nor attachment and is not opened;
  texte                    the text a mail program shows of the body: the HTML body's text as
                           Python's html.parser reads it (character references decoded, scripts,
                           styles and the title left out, a line break at each block or cell), or
                           the text body when there is no HTML one.
Other messages of the folder come from elsewhere: nodemailer-*.eml from composer.cjs (a mail
composer library), main-nul-*.eml written by hand with a NUL byte inside their body, and
client-*.eml and liste-*.eml written by this script byte by byte as mail programs and mailing
lists write them (a forward as attachment, a digest of several messages, a list's footer, a
body of 8-bit bytes that names no character set or names ASCII, a reference to a file kept
elsewhere, an inline attachment between two texts); python-transfert-*.eml are applications
forwarded once or twice, their CVs real documents of tests/data/documents.
A forwarded application is an application: the file names of `pieces` include those of the
messages quoted whole inside the message (message/rfc822, at any depth; their own bodies are
not the message's), never a message/external-body reference. A body of 8-bit bytes that names
no character set (or ASCII, which its bytes are not) is read as a mail client reads it, UTF-8
when the bytes are, else Windows-1252, where Python's `email` puts replacement characters.
Header bytes that are not ASCII reach Python as escaped bytes: they are read as UTF-8, else as
Windows-1252, as a mail client reads them.

Run: python3 tests/data/monde/mails/fabriquer.py   (the files are committed; run it again after
changing a message, and commit what it wrote). A message already in the folder is left as it is
(the boundaries of Python's messages are drawn at random): delete it to write it again. With
--verites it writes the truths only.
"""
import json
import os
from html.parser import HTMLParser
import re
import sys
from email import policy
from email.headerregistry import Address, Group
from email.message import EmailMessage
from email.parser import BytesParser
from email.utils import format_datetime
import datetime

ICI = os.path.dirname(os.path.abspath(__file__))
DOCUMENTS = os.path.join(ICI, "..", "..", "documents")


def document(nom):
    with open(os.path.join(DOCUMENTS, nom), "rb") as f:
        return f.read()
ZONE = datetime.timezone(datetime.timedelta(hours=1))
PDF = b"%PDF-1.4\n% faux CV pour les essais\n%%EOF\n"


def date(minute):
    return format_datetime(datetime.datetime(2026, 12, 14, 10, minute, tzinfo=ZONE))


def entete(msg, de, sujet, minute, ident):
    msg["From"] = de
    msg["To"] = "recrutement@cabinet.fr"
    msg["Subject"] = sujet
    msg["Date"] = date(minute)
    msg["Message-ID"] = "<%s@python.exemple.fr>" % ident


def fabriquer():
    made = {}

    m = EmailMessage()
    entete(m, Address("Zoé Lambert-Ségur", addr_spec="zoe.lambert@exemple.fr"),
           "Candidature au poste de responsable des ressources humaines à Aix-en-Provence, "
           "disponible immédiatement", 1, "p1")
    m.set_content("Bonjour Madame,\n\nresponsable des ressources humaines depuis huit ans, je vous "
                  "propose ma candidature.\nÀ bientôt,\nZoé Lambert-Ségur\n")
    made["python-texte-accents.eml"] = m.as_bytes(policy=policy.SMTP)

    m = EmailMessage()
    entete(m, Address("Inès Caron", addr_spec="ines.caron@exemple.fr"), "Candidature 🌟 cheffe de projet 🚀", 2, "p2")
    m.set_content("Bonjour 👋,\ncheffe de projet digital, je serais ravie de vous rencontrer 😀.\nInès\n")
    m.add_alternative("<html><body><p>Bonjour 👋,</p><p>cheffe de projet <b>digital</b>, je serais ravie "
                      "de vous rencontrer 😀.</p><p>Inès</p></body></html>\n", subtype="html")
    made["python-alternative-emoji.eml"] = m.as_bytes(policy=policy.SMTP)

    m = EmailMessage()
    entete(m, Address("Zoé Müller", addr_spec="zoe.muller@exemple.ch"), "CV et lettre - Zoé Müller", 3, "p3")
    m.set_content("Bonjour,\nveuillez trouver mon CV et ma lettre de motivation.\nZoé Müller\n")
    m.add_attachment(PDF, maintype="application", subtype="pdf", filename="CV Zoé Müller.pdf")
    m.add_attachment(b"PK\x03\x04 faux docx", maintype="application",
                     subtype="vnd.openxmlformats-officedocument.wordprocessingml.document",
                     filename="Lettre de motivation – Zoé.docx")
    m.add_attachment(b"\x89PNG\r\n\x1a\n", maintype="image", subtype="png", filename="photo.png")
    made["python-pieces-jointes.eml"] = m.as_bytes(policy=policy.SMTP)

    m = EmailMessage()
    entete(m, Address("Léa Fontaine", addr_spec="lea.fontaine@exemple.fr"), "Candidature graphiste", 4, "p4")
    m.set_content("Bonjour,\nmon portfolio est dans le message.\nLéa\n")
    m.add_alternative('<html><body><p>Bonjour,</p><p>mon portfolio :</p><img src="cid:logo@lea"></body></html>\n',
                      subtype="html")
    m.get_payload()[1].add_related(b"\x89PNG\r\n\x1a\n", maintype="image", subtype="png", cid="<logo@lea>",
                                   filename="logo.png")
    made["python-html-relie.eml"] = m.as_bytes(policy=policy.SMTP)

    m = EmailMessage()
    entete(m, Address("Αικατερίνη Παπαδοπούλου", addr_spec="katerina.p@exemple.gr"),
           "Zgłoszenie: Małgorzata Wiśniewska – tłumaczka przysięgła, Αθήνα και Kraków, "
           "Żółć gęślą jaźń – candidature traductrice", 5, "p5")
    m.set_content("Dzień dobry,\nΚαλημέρα σας,\nje suis traductrice assermentée.\n")
    made["python-sujet-long-polonais.eml"] = m.as_bytes(policy=policy.SMTP)

    original = EmailMessage()
    entete(original, "Candidat <candidat@exemple.fr>", "Candidature vendeur", 6, "p6o")
    original.set_content("Bonjour, je postule au poste de vendeur.\n")
    original.add_attachment(PDF, maintype="application", subtype="pdf", filename="cv-vendeur.pdf")
    m = EmailMessage()
    entete(m, Address("Agence Intérim Sud", addr_spec="contact@interim-sud.fr"), "TR: Candidature vendeur", 7, "p6")
    m.set_content("Bonjour,\nje vous transfère cette candidature.\n")
    m.add_attachment(original)
    made["python-message-joint.eml"] = m.as_bytes(policy=policy.SMTP)

    m = EmailMessage()
    entete(m, Address("François Bézier", addr_spec="francois.bezier@exemple.fr"), "Réponse à l'offre n° 2026-118", 8, "p7")
    m.set_content("Bonjour,\nje réponds à votre offre de soudeur qualifié.\nFrançois Bézier\n",
                  charset="iso-8859-1", cte="quoted-printable")
    made["python-latin1-qp.eml"] = m.as_bytes(policy=policy.SMTP)

    m = EmailMessage()
    m["From"] = Address("Équipe Recrutement", addr_spec="rh@exemple.fr")
    m["To"] = [Address("Alice Martin", addr_spec="alice@cabinet.fr"), Group("Direction", [Address("", addr_spec="dg@cabinet.fr")]),
               Address("", addr_spec="recrutement@cabinet.fr")]
    m["Cc"] = Address("Hervé Lucas", addr_spec="herve.lucas@exemple.fr")
    m["Subject"] = "Candidature transmise : technicienne réseaux"
    m["Date"] = date(9)
    m["Message-ID"] = "<p8@python.exemple.fr>"
    m.set_content("Bonjour,\ncandidature transmise en base64.\n", cte="base64")
    made["python-destinataires-base64.eml"] = m.as_bytes(policy=policy.SMTP)

    m = EmailMessage()
    entete(m, Address("Noémie Garnier", addr_spec="noemie.garnier@exemple.fr"), "Candidature aide-soignante", 10, "p9")
    m.set_content("Bonjour,\naide-soignante diplômée, je postule.\n")
    m.add_attachment(PDF, maintype="application", subtype="pdf", filename="cv noemie.pdf")
    made["python-lf.eml"] = m.as_bytes(policy=policy.default)

    m = EmailMessage()
    entete(m, Address("Yannick Le Gall", addr_spec="yannick.legall@exemple.fr"), "Candidature électricien", 11, "p10")
    m.set_content("<html><body><h1>Yannick Le Gall</h1><p>Électricien du bâtiment, 10 ans "
                  "d'expérience.</p></body></html>\n", subtype="html")
    made["python-html-seul.eml"] = m.as_bytes(policy=policy.SMTP)

    # An application forwarded twice: the recruiting agency forwards what a colleague forwarded
    # it, the CV two messages down, its name with a dash and a comma.
    candidat = EmailMessage()
    entete(candidat, Address("Anne-Sophie Perrot", addr_spec="as.perrot@exemple.fr"),
           "Candidature juriste d'entreprise", 12, "p11o")
    candidat.set_content("Bonjour,\nje vous adresse ma candidature au poste de juriste d'entreprise.\n"
                         "Anne-Sophie Perrot\n")
    candidat.add_attachment(document("cv_cadres.docx"), maintype="application",
                            subtype="vnd.openxmlformats-officedocument.wordprocessingml.document",
                            filename="CV Anne-Sophie Perrot – juriste, 2026.docx")
    collegue = EmailMessage()
    entete(collegue, Address("Marc Lemoine", addr_spec="marc.lemoine@cabinet.fr"), "TR: Candidature juriste d'entreprise",
           13, "p11t")
    collegue.set_content("Pour toi, elle a l'air très bien.\nMarc\n")
    collegue.add_attachment(candidat)
    m = EmailMessage()
    entete(m, Address("Agence Intérim Sud", addr_spec="contact@interim-sud.fr"), "TR: TR: Candidature juriste d'entreprise",
           14, "p11")
    m.set_content("Bonjour,\nje vous transfère cette candidature reçue par un collègue.\n")
    m.add_attachment(collegue)
    made["python-transfert-double.eml"] = m.as_bytes(policy=policy.SMTP)

    # A forwarded message that is its file alone: no text, the PDF its only part.
    seul = EmailMessage()
    entete(seul, "nathalie.vasseur@exemple.fr", "CV", 15, "p12o")
    seul.set_content(document("cv_cellules.pdf"), maintype="application", subtype="pdf",
                     disposition="attachment", filename="CV Nathalie Vasseur.pdf")
    m = EmailMessage()
    entete(m, Address("Secrétariat", addr_spec="secretariat@cabinet.fr"), "TR: CV", 16, "p12")
    m.set_content("Bonjour,\nreçu à l'accueil ce matin.\n")
    m.add_attachment(seul)
    made["python-transfert-seul.eml"] = m.as_bytes(policy=policy.SMTP)

    # Names as candidates write them: a dash, a comma, an apostrophe.
    m = EmailMessage()
    entete(m, Address("Hélène Marchand-Vidal", addr_spec="helene.marchand@exemple.fr"),
           "Candidature assistante de direction", 17, "p13")
    m.set_content("Bonjour,\nveuillez trouver mon CV et ma lettre.\nHélène Marchand-Vidal\n")
    m.add_attachment(document("cv_cellules.docx"), maintype="application",
                     subtype="vnd.openxmlformats-officedocument.wordprocessingml.document",
                     filename="CV Hélène Marchand-Vidal – assistante de direction.docx")
    m.add_attachment(PDF, maintype="application", subtype="pdf", filename="Lettre, Hélène M-V (l'originale).pdf")
    made["python-noms-tiret-virgule.eml"] = m.as_bytes(policy=policy.SMTP)

    made.update(clients())
    for nom, octets in made.items():
        chemin = os.path.join(ICI, nom)
        if os.path.exists(chemin):
            continue
        with open(chemin, "wb") as f:
            f.write(octets)


def b64(octets):
    import base64
    t = base64.encodebytes(octets)
    return t.replace(b"\n", b"\r\n")


def clients():
    """Messages as mail programs and lists write them, byte by byte."""
    made = {}
    cv_pdf = document("cv_cellules.pdf")
    cv_docx = document("cv_cadres.docx")
    docx = b"application/vnd.openxmlformats-officedocument.wordprocessingml.document"

    # Thunderbird's "forward as attachment": its text, then the message whole as an .eml file.
    interieur = (b"Date: Mon, 14 Dec 2026 08:12:00 +0100\r\n"
                 b"From: Nathalie Vasseur <nathalie.vasseur@exemple.fr>\r\n"
                 b"To: contact@interim-sud.fr\r\n"
                 b"Subject: =?UTF-8?Q?Candidature_=C3=A0_l=27offre_de_juriste?=\r\n"
                 b"Message-ID: <c1o@thunderbird.exemple.fr>\r\n"
                 b"MIME-Version: 1.0\r\n"
                 b"Content-Type: multipart/mixed; boundary=\"------------int\"\r\n\r\n"
                 b"This is a multi-part message in MIME format.\r\n"
                 b"--------------int\r\n"
                 b"Content-Type: text/plain; charset=UTF-8; format=flowed\r\n"
                 b"Content-Transfer-Encoding: 8bit\r\n\r\n"
                 b"Bonjour,\r\n\r\nje r\xc3\xa9ponds \xc3\xa0 votre offre de juriste d'entreprise. \r\n"
                 b"Cordialement,\r\nNathalie Vasseur\r\n\r\n"
                 b"--------------int\r\n"
                 b"Content-Type: application/pdf; name=\"CV_Nathalie_Vasseur.pdf\"\r\n"
                 b"Content-Disposition: attachment; filename=\"CV_Nathalie_Vasseur.pdf\"\r\n"
                 b"Content-Transfer-Encoding: base64\r\n\r\n" + b64(cv_pdf) +
                 b"\r\n--------------int--\r\n")
    made["client-thunderbird-transfert.eml"] = (
        b"Date: Mon, 14 Dec 2026 10:20:00 +0100\r\n"
        b"From: =?UTF-8?Q?Agence_Int=C3=A9rim_Nord?= <contact@interim-nord.fr>\r\n"
        b"To: recrutement@cabinet.fr\r\n"
        b"Subject: =?UTF-8?Q?Fwd=3A_Candidature_=C3=A0_l=27offre_de_juriste?=\r\n"
        b"Message-ID: <c1@thunderbird.exemple.fr>\r\n"
        b"User-Agent: Mozilla Thunderbird\r\n"
        b"MIME-Version: 1.0\r\n"
        b"Content-Type: multipart/mixed; boundary=\"------------ext\"\r\n\r\n"
        b"This is a multi-part message in MIME format.\r\n"
        b"--------------ext\r\n"
        b"Content-Type: text/plain; charset=UTF-8; format=flowed\r\n"
        b"Content-Transfer-Encoding: 8bit\r\n\r\n"
        b"Bonjour,\r\nune candidature pour votre offre, en pi\xc3\xa8ce jointe.\r\n\r\n"
        b"--------------ext\r\n"
        b"Content-Type: message/rfc822; name=\"Candidature =?UTF-8?Q?=C3=A0_l=27offre?=.eml\"\r\n"
        b"Content-Disposition: attachment; filename=\"Candidature a l'offre.eml\"\r\n\r\n"
        + interieur + b"\r\n--------------ext--\r\n")

    # Outlook Express and webmails of old: a text part of 8-bit bytes that names no character set.
    made["client-8bit-sans-charset.eml"] = (
        b"Date: Mon, 14 Dec 2026 10:21:00 +0100\r\n"
        b"From: =?iso-8859-1?Q?H=E9l=E8ne_Marchand-Vidal?= <helene.mv@exemple.fr>\r\n"
        b"To: recrutement@cabinet.fr\r\n"
        b"Subject: Candidature assistante de direction\r\n"
        b"Message-ID: <c2@oe.exemple.fr>\r\n"
        b"X-Mailer: Microsoft Outlook Express 6.00.2900.5512\r\n"
        b"MIME-Version: 1.0\r\n"
        b"Content-Type: multipart/mixed; boundary=\"----=_NextPart_000_0001\"\r\n\r\n"
        b"------=_NextPart_000_0001\r\n"
        b"Content-Type: text/plain\r\n"
        b"Content-Transfer-Encoding: 8bit\r\n\r\n"
        b"Madame, Monsieur,\r\n\r\nJe me permets de vous adresser ma candidature au poste d'assistante de "
        b"direction. Dipl\xf4m\xe9e d'un BTS, j'ai travaill\xe9 huit ans \xe0 Reims.\r\n\r\n"
        b"Veuillez agr\xe9er mes salutations distingu\xe9es.\r\nH\xe9l\xe8ne Marchand-Vidal\r\n\r\n"
        b"------=_NextPart_000_0001\r\n"
        b"Content-Type: " + docx + b";\r\n\tname=\"CV =?iso-8859-1?Q?H=E9l=E8ne?= Marchand-Vidal.docx\"\r\n"
        b"Content-Transfer-Encoding: base64\r\n"
        b"Content-Disposition: attachment;\r\n\tfilename=\"CV =?iso-8859-1?Q?H=E9l=E8ne?= Marchand-Vidal.docx\"\r\n\r\n"
        + b64(cv_docx) + b"\r\n------=_NextPart_000_0001--\r\n")

    # A mailer of old with no MIME header at all, its body Latin-1.
    made["client-sans-mime-latin1.eml"] = (
        b"Date: Mon, 14 Dec 2026 10:22:00 +0100\r\n"
        b"From: Jerome Lefevre <jerome.lefevre@exemple.fr>\r\n"
        b"To: recrutement@cabinet.fr\r\n"
        b"Subject: Candidature cariste\r\n"
        b"Message-ID: <c3@vieux.exemple.fr>\r\n\r\n"
        b"Bonjour,\r\nje suis cariste depuis dix ans et je souhaite rejoindre votre soci\xe9t\xe9 \xe0 "
        b"\xc9vry.\r\nJ\xe9r\xf4me Lef\xe8vre\r\n")

    # UTF-8 bytes, no character set named, in the text and in the HTML.
    made["client-utf8-sans-charset.eml"] = (
        b"Date: Mon, 14 Dec 2026 10:23:00 +0100\r\n"
        b"From: Lea Brunet <lea.brunet@exemple.fr>\r\n"
        b"To: recrutement@cabinet.fr\r\n"
        b"Subject: Candidature graphiste\r\n"
        b"Message-ID: <c4@exemple.fr>\r\n"
        b"MIME-Version: 1.0\r\n"
        b"Content-Type: multipart/alternative; boundary=\"alt\"\r\n\r\n"
        b"--alt\r\n"
        b"Content-Type: text/plain\r\n"
        b"Content-Transfer-Encoding: 8bit\r\n\r\n"
        b"Bonjour,\r\ngraphiste ind\xc3\xa9pendante, je vous propose mes services \xe2\x80\x93 "
        b"portfolio sur demande.\r\nL\xc3\xa9a\r\n"
        b"--alt\r\n"
        b"Content-Type: text/html\r\n"
        b"Content-Transfer-Encoding: 8bit\r\n\r\n"
        b"<html><body><p>Bonjour,</p><p>graphiste ind\xc3\xa9pendante, je vous propose mes services "
        b"\xe2\x80\x93 portfolio sur demande.</p><p>L\xc3\xa9a</p></body></html>\r\n"
        b"--alt--\r\n")

    # A list's message: the list's name before the subject, the sender's text declared ASCII
    # but written in Windows-1252, and the list's footer as a part of its own.
    made["liste-pied-us-ascii.eml"] = (
        b"Date: Mon, 14 Dec 2026 10:24:00 +0100\r\n"
        b"From: Karim Benali <karim.benali@exemple.fr>\r\n"
        b"To: offres-rh@listes.exemple.fr\r\n"
        b"Subject: [offres-rh] Candidature comptable\r\n"
        b"Message-ID: <c5@exemple.fr>\r\n"
        b"List-Id: Offres RH <offres-rh.listes.exemple.fr>\r\n"
        b"List-Unsubscribe: <mailto:offres-rh-leave@listes.exemple.fr>\r\n"
        b"Precedence: list\r\n"
        b"MIME-Version: 1.0\r\n"
        b"Content-Type: multipart/mixed; boundary=\"===============pied==\"\r\n\r\n"
        b"--===============pied==\r\n"
        b"Content-Type: text/plain; charset=\"us-ascii\"\r\n"
        b"Content-Transfer-Encoding: 8bit\r\n\r\n"
        b"Bonjour \xe0 tous,\r\nje cherche un poste de comptable \x96 disponible d\x92ici janvier.\r\n"
        b"Karim Benali\r\n\r\n"
        b"--===============pied==\r\n"
        b"Content-Type: application/pdf; name=\"CV Karim Benali.pdf\"\r\n"
        b"Content-Disposition: attachment; filename=\"CV Karim Benali.pdf\"\r\n"
        b"Content-Transfer-Encoding: base64\r\n\r\n" + b64(PDF) +
        b"\r\n--===============pied==\r\n"
        b"Content-Type: text/plain; charset=\"us-ascii\"\r\n"
        b"Content-Transfer-Encoding: 7bit\r\n"
        b"Content-Disposition: inline\r\n\r\n"
        b"_______________________________________________\r\n"
        b"offres-rh mailing list\r\noffres-rh@listes.exemple.fr\r\n"
        b"--===============pied==--\r\n")

    # A list's digest: each part a message whole, without a type of its own (a digest's parts
    # are messages), applications among them.
    made["liste-recueil.eml"] = (
        b"Date: Mon, 14 Dec 2026 10:25:00 +0100\r\n"
        b"From: offres-rh-request@listes.exemple.fr\r\n"
        b"To: recrutement@cabinet.fr\r\n"
        b"Subject: Recueil offres-rh, Vol 12, Parution 3\r\n"
        b"Message-ID: <c6@listes.exemple.fr>\r\n"
        b"MIME-Version: 1.0\r\n"
        b"Content-Type: multipart/mixed; boundary=\"recueil-ext\"\r\n\r\n"
        b"--recueil-ext\r\n"
        b"Content-Type: text/plain; charset=\"utf-8\"\r\n\r\n"
        b"Messages du jour : 1. Candidature magasinier 2. Candidature infirmi\xc3\xa8re\r\n\r\n"
        b"--recueil-ext\r\n"
        b"Content-Type: multipart/digest; boundary=\"recueil\"\r\n\r\n"
        b"--recueil\r\n\r\n"
        b"Date: Sun, 13 Dec 2026 18:00:00 +0100\r\n"
        b"From: Paul Martin <paul.martin@exemple.fr>\r\n"
        b"Subject: Candidature magasinier\r\n"
        b"MIME-Version: 1.0\r\n"
        b"Content-Type: multipart/mixed; boundary=\"m1\"\r\n\r\n"
        b"--m1\r\n"
        b"Content-Type: text/plain; charset=utf-8\r\n\r\n"
        b"Bonjour, mon CV est joint.\r\n"
        b"--m1\r\n"
        b"Content-Type: application/pdf; name=\"cv-paul-martin.pdf\"\r\n"
        b"Content-Disposition: attachment; filename=\"cv-paul-martin.pdf\"\r\n"
        b"Content-Transfer-Encoding: base64\r\n\r\n" + b64(PDF) +
        b"\r\n--m1--\r\n\r\n"
        b"--recueil\r\n\r\n"
        b"Date: Sun, 13 Dec 2026 19:00:00 +0100\r\n"
        b"From: Sonia Roux <sonia.roux@exemple.fr>\r\n"
        b"Subject: =?utf-8?q?Candidature_infirmi=C3=A8re?=\r\n"
        b"MIME-Version: 1.0\r\n"
        b"Content-Type: multipart/mixed; boundary=\"m2\"\r\n\r\n"
        b"--m2\r\n"
        b"Content-Type: text/plain; charset=utf-8\r\n\r\n"
        b"Bonjour, infirmi\xc3\xa8re de bloc, je postule.\r\n"
        b"--m2\r\n"
        b"Content-Type: " + docx + b"; name=\"Sonia Roux, CV.docx\"\r\n"
        b"Content-Disposition: attachment; filename=\"Sonia Roux, CV.docx\"\r\n"
        b"Content-Transfer-Encoding: base64\r\n\r\n" + b64(b"PK\x03\x04 faux docx") +
        b"\r\n--m2--\r\n\r\n"
        b"--recueil--\r\n\r\n"
        b"--recueil-ext--\r\n")

    # A reference to a file kept elsewhere (RFC 2046 message/external-body): no file here.
    made["client-reference-externe.eml"] = (
        b"Date: Mon, 14 Dec 2026 10:26:00 +0100\r\n"
        b"From: Julien Roche <julien.roche@exemple.fr>\r\n"
        b"To: recrutement@cabinet.fr\r\n"
        b"Subject: Candidature monteur (CV en lien)\r\n"
        b"Message-ID: <c7@exemple.fr>\r\n"
        b"MIME-Version: 1.0\r\n"
        b"Content-Type: multipart/mixed; boundary=\"ref\"\r\n\r\n"
        b"--ref\r\n"
        b"Content-Type: text/plain; charset=utf-8\r\n\r\n"
        b"Bonjour, mon CV est trop lourd : il est sur mon espace de partage.\r\n"
        b"--ref\r\n"
        b"Content-Type: message/external-body; access-type=URL;\r\n"
        b" URL=\"https://partage.exemple.fr/julien/cv.pdf\"\r\n"
        b"Content-Disposition: attachment; filename=\"cv.pdf\"\r\n\r\n"
        b"Content-Type: application/pdf; name=\"cv.pdf\"\r\n"
        b"Content-Disposition: attachment; filename=\"cv.pdf\"\r\n\r\n"
        b"--ref--\r\n")

    # Apple Mail: an attachment inline between two texts, named only by its type's parameter.
    made["client-applemail-piece-en-ligne.eml"] = (
        b"Date: Mon, 14 Dec 2026 10:27:00 +0100\r\n"
        b"From: =?utf-8?Q?Chlo=C3=A9_Henry?= <chloe.henry@exemple.fr>\r\n"
        b"To: recrutement@cabinet.fr\r\n"
        b"Subject: Candidature =?utf-8?Q?infirmi=C3=A8re?=\r\n"
        b"Message-Id: <c8@icloud.exemple.fr>\r\n"
        b"X-Mailer: Apple Mail (2.3731)\r\n"
        b"Mime-Version: 1.0 (Mac OS X Mail 16.0)\r\n"
        b"Content-Type: multipart/mixed; boundary=\"Apple-Mail=_A1\"\r\n\r\n"
        b"--Apple-Mail=_A1\r\n"
        b"Content-Transfer-Encoding: quoted-printable\r\n"
        b"Content-Type: text/plain; charset=utf-8\r\n\r\n"
        b"Bonjour,=0A=0Avoici mon CV :=0A\r\n"
        b"--Apple-Mail=_A1\r\n"
        b"Content-Disposition: inline; filename=\"CV Chloe Henry.pdf\"\r\n"
        b"Content-Type: application/pdf; x-unix-mode=0644; name=\"CV Chloe Henry.pdf\"\r\n"
        b"Content-Transfer-Encoding: base64\r\n\r\n" + b64(PDF) +
        b"\r\n--Apple-Mail=_A1\r\n"
        b"Content-Transfer-Encoding: quoted-printable\r\n"
        b"Content-Type: text/plain; charset=utf-8\r\n\r\n"
        b"=0ABien cordialement,=0AChlo=C3=A9 Henry\r\n"
        b"--Apple-Mail=_A1--\r\n")
    return made


def octets_lus(brut):
    try:
        return brut.decode("utf-8")
    except UnicodeDecodeError:
        return brut.decode("cp1252", "replace")


def texte_entete(valeur):
    if valeur is None:
        return ""
    return octets_lus(str(valeur).encode("utf-8", "surrogateescape"))


def sujet(msg):
    # Python reads the 8-bit bytes of an unstructured field as UTF-8 and puts U+FFFD for the
    # rest: such a field is read again from its own bytes.
    lu = texte_entete(msg["subject"])
    if "\ufffd" not in lu:
        return lu
    for nom, brut in msg.raw_items():
        if nom.lower() == "subject":
            octets = re.sub(r"\r?\n([ \t])", r"\1", brut).encode("ascii", "surrogateescape")
            return octets_lus(octets).strip()
    return lu


def sans_charset(part):
    """A text body of 8-bit bytes naming no character set, or ASCII, which they are not."""
    charset = part.get_param("charset")
    octets = part.get_payload(decode=True) or b""
    return (charset is None or str(charset).lower() in ("us-ascii", "ascii")) and any(o >= 0x80 for o in octets)


def contenu(part):
    if sans_charset(part):
        octets = part.get_payload(decode=True) or b""
        return octets_lus(octets)
    return part.get_content()


def texte_charge(part):
    octets = part.get_payload(decode=True) or b""
    charset = part.get_content_charset()
    for essai in ([charset] if charset else []) + ["utf-8", "cp1252"]:
        try:
            return octets.decode(essai)
        except (LookupError, UnicodeDecodeError):
            continue
    return octets.decode("latin-1")


CITES = ("message/rfc822", "message/global", "message/news")


def feuilles(part):
    if part.get_content_maintype() == "message":
        return
    if part.is_multipart():
        for p in part.iter_parts():
            yield from feuilles(p)
    else:
        yield part


def pieces(msg, texte, html):
    """The file names of a message: its leaves that name a file or are marked attachments (its
    bodies aside), and those of the messages quoted whole inside it, their own bodies aside."""
    noms = []

    def parcourir(part):
        if part.get_content_type() in CITES:
            for interieur in part.get_payload():
                noms.extend(pieces(interieur, interieur.get_body(preferencelist=("plain",)),
                                   interieur.get_body(preferencelist=("html",))))
            return
        if part.get_content_maintype() == "message":
            return
        if part.is_multipart():
            for p in part.iter_parts():
                parcourir(p)
            return
        if part is texte or part is html:
            return
        if part.get_filename() or part.is_attachment():
            noms.append(texte_entete(part.get_filename()))

    parcourir(msg)
    return noms


# Elements whose start or end begins a line, or parts a cell from the next.
BLOCS = {"p", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "dl", "table", "blockquote", "hr", "address",
         "figure", "fieldset", "form", "div", "tr", "li", "dt", "dd", "section", "article", "header", "footer",
         "nav", "aside", "main", "center", "caption", "figcaption", "details", "summary", "body", "html",
         "tbody", "thead", "tfoot", "legend", "option", "br", "td", "th", "pre"}
CACHES = {"script", "style", "title"}


class TexteHtml(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.morceaux = []
        self.cache = 0

    def handle_starttag(self, tag, attrs):
        if tag in CACHES:
            self.cache += 1
        if tag in BLOCS:
            self.morceaux.append("\n")

    def handle_startendtag(self, tag, attrs):
        if tag in BLOCS:
            self.morceaux.append("\n")

    def handle_endtag(self, tag):
        if tag in CACHES:
            self.cache = max(0, self.cache - 1)
        if tag in BLOCS:
            self.morceaux.append("\n")

    def handle_data(self, data):
        if not self.cache:
            self.morceaux.append(data)


def texte_html(html):
    t = TexteHtml()
    t.feed(html)
    t.close()
    return "".join(t.morceaux)


def verite(chemin):
    with open(chemin, "rb") as f:
        msg = BytesParser(policy=policy.default).parse(f)
    v = {"sujet": sujet(msg), "expediteur": "", "nom": "", "corps": "", "html": "", "pieces": []}
    de = msg["from"]
    if de is not None and de.addresses:
        v["expediteur"] = texte_entete(de.addresses[0].addr_spec)
        v["nom"] = texte_entete(de.addresses[0].display_name)
    texte = msg.get_body(preferencelist=("plain",))
    html = msg.get_body(preferencelist=("html",))
    if texte is not None:
        v["corps"] = contenu(texte)
    elif not msg.is_multipart() and html is None:
        v["corps"] = texte_charge(msg)
    if html is not None:
        v["html"] = contenu(html)
    v["pieces"] = pieces(msg, texte, html)
    v["texte"] = texte_html(v["html"]) if v["html"] else v["corps"]
    return v


def main():
    if "--verites" not in sys.argv[1:]:
        fabriquer()
    for nom in sorted(os.listdir(ICI)):
        if not nom.endswith(".eml"):
            continue
        v = verite(os.path.join(ICI, nom))
        with open(os.path.join(ICI, nom[:-4] + ".json"), "w", encoding="utf-8") as f:
            json.dump(v, f, ensure_ascii=False, indent=1, sort_keys=True)
            f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
