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
composer library), main-nul-*.eml written by hand with a NUL byte inside their body.
Header bytes that are not ASCII reach Python as escaped bytes: they are read as UTF-8, else as
Windows-1252, as a mail client reads them.

Run: python3 tests/data/monde/mails/fabriquer.py   (the files are committed; run it again after
changing a message, and commit what it wrote). With --verites it writes the truths only, leaving
the python-*.eml files as they are (their boundaries are drawn at random).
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

    for nom, octets in made.items():
        with open(os.path.join(ICI, nom), "wb") as f:
            f.write(octets)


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


def texte_charge(part):
    octets = part.get_payload(decode=True) or b""
    charset = part.get_content_charset()
    for essai in ([charset] if charset else []) + ["utf-8", "cp1252"]:
        try:
            return octets.decode(essai)
        except (LookupError, UnicodeDecodeError):
            continue
    return octets.decode("latin-1")


def feuilles(part):
    if part.get_content_maintype() == "message":
        return
    if part.is_multipart():
        for p in part.iter_parts():
            yield from feuilles(p)
    else:
        yield part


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
        v["corps"] = texte.get_content()
    elif not msg.is_multipart() and html is None:
        v["corps"] = texte_charge(msg)
    if html is not None:
        v["html"] = html.get_content()
    for p in feuilles(msg):
        if p is texte or p is html:
            continue
        if p.get_filename() or p.is_attachment():
            v["pieces"].append(texte_entete(p.get_filename()))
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
