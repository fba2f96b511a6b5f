#!/usr/bin/env python3
"""A smoke run of the real orvelle program through the display server, as a person clicks.

The program starts on a display of its own with a window manager (display.py), on an empty
data folder ("vide") or on a base of 60 candidates and 20 companies written into the file a
first start made ("base"). Its mouse and keys come through XTest only, so what lies between a
hand and a widget takes part: the window manager, activation, pop-up grabs, the program's event
filters and markers. Each click is checked by what it must show: a window of the program
mapped on the display under its title, the screen in front, the settings page, the base.

Every entry is tried even after a failure (the program is brought back to its main window in
between), and the run ends with one line per click and what it gave.

  smoke_display.py --programme build/bin/orvelle --cas vide|base [--captures DOSSIER]
"""

import argparse
import datetime
import os
import pwd
import shutil
import signal
import sqlite3
import sys
import time
import traceback

# The source tree stays as it is: no compiled module beside the script.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from display import Echec, Session, _attendre  # noqa: E402

ICI = os.path.dirname(os.path.abspath(__file__))
CV_LIBREOFFICE = os.path.join(ICI, "..", "data", "documents", "cv_etienne.docx")

# The six navigation icons and the screen each one brings to the front of the work area.
ICONES = [
    (0, "Suivi commercial", "FormProspect"),
    (1, "Planning et actions", "FormNewCal"),
    (2, "Campagnes de communication", "FormMailing"),
    (3, "Recherche de prospects", "FormNewWeb"),
    (4, "Supervision", "FormStats"),
    (5, "Gestion du recrutement", "FormCV"),
]

# The system menu, top to bottom: the entry's number, its caption, and what a click shows:
# ("page", title of the settings page), ("fenetre", window name[, option button checked]),
# ("aide",) the help viewer program, ("rien",) the menu closes and nothing opens,
# ("grise", why) shown disabled on purpose.
MENU = [
    (25, "Import - Reprise des données", ("page", "Fax et SMS")),
    (23, "Création reprise de CV", ("fenetre", "FormAssistImport")),
    (1, "Création reprise de sociétés ou contacts", ("fenetre", "FormAssistImportSoc")),
    (21, "Reprise d'une base Orvelle V4", ("fenetre", "FormAssistImport", "SourceCV4")),
    (0, "Reprise d'une base Lumacontact / Orvelle", ("fenetre", "FormSynchronisation")),
    (5, "Import - Intégration au fil de l'eau", ("rien",)),
    (8, "Analyse des E-mails reçus", ("page", "Analyse Emails entrants")),
    (15, "Export et rapport des données", ("rien",)),
    (16, "Edition de rapports et export des données", ("fenetre", "FormReporting")),
    (9, "Paramètrage fonctionnel", ("rien",)),
    (18, "Processus automatiques", ("fenetre", "FormProcessus")),
    (7, "Personnalisation des modèles de documents", ("fenetre", "FormNewModeles")),
    (4, "Référentiel de données", ("fenetre", "FormReferentiels")),
    (22, "Paramétrage système, habilitations", ("rien",)),
    (10, "Paramètres et préférences", ("page", "Identité société")),
    (12, "Gestion des utilisateurs et habilitations", ("page", "Gestion des utilisateurs")),
    (13, "Mise en réseau - Passage mode collaboratif", ("page", "Connexion base de données")),
    (2, "Accès distant par internet", ("grise", "no remote-access program is installed here")),
    (20, "A propos", ("rien",)),
    (14, "Aide en ligne", ("aide",)),
    (19, "A propos de Orvelle", ("page", "A propos")),
]

# The footer's pictures and the notice line: what each click opens.
PIED = [
    ("ImageBDP0", "mailbox", ("fenetre", "FormMessagerie")),
    ("ImageBDP1", "incoming calls", ("fenetre", "FormMessagerie")),
    # The day's action panel beside the company screen, or the day window when the panel
    # is already in view.
    ("ImageBDP2", "agenda", ("agenda", "FormListeActions", "FormJourCalendrier")),
    ("ImageBDP3", "statistics of actions", ("titre", "Aperçu avant impression")),
    ("Image5", "chat", ("fenetre", "FormTchat")),
    ("Log", "notice line", ("fenetre", "FormTchat")),
]

# Windows that stay up between clicks: the main window and its home page.
DE_FOND = {"Principale", "FormAccueil"}
# Windows the program puts away itself: the splash and the cover laid over a screen change.
PASSAGERES = {"Accueil", "FormVide"}


class Arret(BaseException):
    """The run is stopped from outside or by its own time limit: no entry catches it."""


class Smoke:
    def __init__(self, session):
        self.s = session
        self.resultats = []  # (what was clicked, ok, what it gave)
        self.perdues = set()  # windows shown by the program that the display does not show
        self.dernier = time.monotonic()

    # --- Bookkeeping
    def noter(self, quoi, ok, detail):
        self.resultats.append((quoi, ok, detail))
        maintenant = time.monotonic()
        duree, self.dernier = maintenant - self.dernier, maintenant
        print("%s %4.1fs  %-55s %s" % ("ok  " if ok else "FAIL", duree, quoi, detail), flush=True)
        if not ok:
            self.s.capture("echec-%02d" % len(self.resultats))

    def essai(self, quoi, action):
        """Runs one click and its check; a failure is noted, the program brought back."""
        if not self.s.vivant():
            self.noter(quoi, False, "the program is no longer running (exit %s)" % self.s.orv.returncode)
            return
        try:
            detail = action()
            self.noter(quoi, True, detail or "")
        except Echec as e:
            self.noter(quoi, False, str(e))
        except Exception:  # a fault of the harness itself is a failure too, with its stack
            self.noter(quoi, False, traceback.format_exc().strip().splitlines()[-1])
            traceback.print_exc()
        self.ranger()

    # --- Getting back to the main window alone
    def repondre(self, delai=1.0):
        """Answers the program's message boxes as a careful user does ("Non", else "OK"): the
        first within `delai` seconds, each next one as it follows."""
        textes = []
        while True:
            if not _attendre(lambda: self.s.visible("FormMsgBox"), delai if not textes else 0.8):
                return textes
            # The box lays itself out for its text once shown: its buttons are read after.
            self.s.calme(0.2, 3)
            b = self.s.visible("FormMsgBox")
            if not b:
                continue
            m = b.enfant("Message")
            textes.append(m.get("texte", "") if m else "")
            bouton = b.enfant(texte="Non") or b.enfant(texte="OK") or b.enfant(texte="Ok")
            if not bouton:
                raise Echec("a message box without an answer: %r" % textes[-1])
            self.s.cliquer(bouton)
            if not self.s.attendre_absente_id(b.id, 5):
                raise Echec("the message box stays after its answer: %r" % textes[-1])

    def ranger(self):
        if not self.s.vivant():
            return
        if self.s.visible("MenuSysteme"):
            self.s.touches("Escape")
            self.s.attendre_absente("MenuSysteme", 3)
        for nom in PASSAGERES:
            self.s.attendre_absente(nom, 5)
        for _ in range(8):
            self.s.calme(0.2, 3)
            reste = [f for f in self.s.visibles() if f.nom not in DE_FOND | PASSAGERES and f.id not in self.perdues]
            if not reste:
                break
            f = reste[-1]
            if f.nom == "FormMsgBox":
                try:
                    self.repondre(0.2)
                except Echec:
                    self.s.fermer(f)
            else:
                try:
                    self.s.fermer(f)
                except Echec as e:
                    # Left as it is: the next clicks go on around it.
                    print("      %s" % e, flush=True)
                    self.perdues.add(f.id)
            self.s.attendre_absente_id(f.id, 3)
        self.fermer_aide()

    def fermer_aide(self):
        for xid in self.s.xdotool("search", "--onlyvisible", "--class", "aidelc").split():
            self.s.xdotool("windowactivate", "--sync", xid, verifier=False)
            self.s.touches("alt+F4")
        _attendre(lambda: not self.s.xdotool("search", "--onlyvisible", "--class", "aidelc").split(), 5)

    # --- Looking
    def principale(self):
        # Its native window is made anew when a browser view first shows in it.
        p = self.s.attendre_fenetre("Principale", 5)
        if not p:
            raise Echec("no main window")
        return p

    def widget(self, fenetre, nom=None, texte=None, dans=None):
        w = fenetre.enfant(nom=nom, texte=texte, dans=dans)
        if not w:
            raise Echec("%s has no shown %s" % (fenetre.nom, nom or texte))
        return w

    def valeur(self, fenetre, enfant, cle):
        """What the log last said of a widget of a shown window (None when not shown)."""
        f = self.s.visible(fenetre)
        e = f and f.enfant(enfant)
        return e.get(cle) if e else None

    def compte(self, ecran):
        """What a screen's count line says ("60 CV", "20 occurrences")."""
        p = self.s.visible("Principale")
        e = p and p.enfant("NbContacts", dans=ecran)
        return (e or {}).get("texte", "").strip()

    def devant(self, ecran):
        """Whether the screen is in front in the main window's work area."""
        p = self.s.visible("Principale")
        e = p and p.enfant(ecran, dans="ZoneEcrans")
        return bool(e and e["vu"])

    def nouvelle(self, nom=None, titre=None, delai=20):
        """Waits for a window of the program to show, and checks the display maps it under its title."""
        def trouvee():
            for f in self.s.visibles():
                if (nom and f.nom == nom) or (titre and f.titre == titre):
                    return f
            return None
        f = _attendre(trouvee, delai)
        if not f:
            raise Echec("no window %s came; shown: %s" % (nom or titre, self.s.visibles()))
        if not _attendre(lambda: self.s.sur_l_ecran(self.s.fenetres.get(f.id, f)), 5):
            raise Echec("%s is not mapped on the display under %r; the display has %s"
                        % (f, f.titre, self.s.fenetres_x()))
        self.s.calme(0.2, 3)
        return self.s.fenetres.get(f.id, f)

    def ce_qui_couvre(self, w):
        return " (at its middle lies %s)" % w["dessus"] if not w.get("vu", True) else ""

    # --- The navigation icons
    def icone(self, numero, ecran):
        icone = self.widget(self.principale(), "IconeMenu%d" % numero)
        # The upper part of an icon: the lower part drops its panel down instead.
        self.s.cliquer_en(icone["x"] + icone["w"] // 2, icone["y"] + icone["h"] // 3)
        if not _attendre(lambda: self.devant(ecran), 10):
            raise Echec("%s did not come to the front%s" % (ecran, self.ce_qui_couvre(icone)))
        # The screen already in front does not tell the click was taken: the program's windows
        # settle first (a cover is laid over the work area while the screens change).
        self.s.calme(0.3, 5)
        if not self.s.attendre_absente("FormVide", 5):
            raise Echec("%s is in front, but the cover laid over the change stays" % ecran)
        # The bar underlines the icon of the screen in front; on a busy machine the line may
        # move a moment after the screen has come.
        def sous_l_icone():
            t = self.principale().enfant("Souligne")
            return t if t and icone["x"] <= t["x"] < icone["x"] + icone["w"] else None
        if not _attendre(sous_l_icone, 5):
            raise Echec("%s is in front, but the underline is not under its icon (%s)"
                        % (ecran, self.principale().enfant("Souligne")))
        return "%s in front" % ecran

    # --- The system menu
    def ouvrir_menu(self):
        gear = self.widget(self.principale(), "IconeMenu6")
        self.s.cliquer(gear)
        m = self.s.attendre_fenetre("MenuSysteme", 5)
        if not m:
            raise Echec("the gear icon did not open the system menu")
        self.s.calme(0.15, 2)
        return self.s.visible("MenuSysteme")

    def entree(self, numero, legende, attendu):
        avant = {f.id for f in self.s.visibles()}
        m = self.ouvrir_menu()
        e = self.widget(m, "TexteMenu%d" % numero)
        if e.get("texte") != legende:
            raise Echec("entry %d reads %r" % (numero, e.get("texte")))
        sorte = attendu[0]
        if sorte == "grise":
            if e["actif"]:
                raise Echec("enabled, where it should be disabled: %s" % attendu[1])
            self.s.cliquer(e)
            time.sleep(0.3)
            if not self.s.visible("MenuSysteme"):
                raise Echec("a click on the disabled entry closed the menu")
            return "disabled (%s)" % attendu[1]
        if not e["actif"]:
            raise Echec("disabled")
        self.s.cliquer(e)
        if not self.s.attendre_absente("MenuSysteme", 5):
            # The entry as it lies now, under the pointer: what took the click.
            m = self.s.visible("MenuSysteme")
            maintenant = (m and m.enfant("TexteMenu%d" % numero)) or e
            raise Echec("the menu stays open, nothing happened%s" % self.ce_qui_couvre(maintenant))
        if sorte == "rien":
            time.sleep(0.5)
            self.s.calme(0.2, 2)
            nouvelles = [f for f in self.s.visibles() if f.id not in avant]
            if nouvelles:
                raise Echec("a header opened %s" % nouvelles)
            return "menu closed, nothing opened"
        if sorte == "aide":
            if not _attendre(lambda: self.s.xdotool("search", "--onlyvisible", "--class", "aidelc").split(), 15):
                raise Echec("no help viewer window came")
            xid = self.s.xdotool("search", "--onlyvisible", "--class", "aidelc").split()[0]
            return "help viewer %r" % self.s.xdotool("getwindowname", xid).strip()
        if sorte == "page":
            f = self.nouvelle("FormParametres")
            if not _attendre(lambda: self.valeur("FormParametres", "TitreParam", "texte") == attendu[1], 5):
                t = self.valeur("FormParametres", "TitreParam", "texte")
                raise Echec("the settings window shows page %r" % t)
            return "%r, page %r" % (f.titre, attendu[1])
        f = self.nouvelle(attendu[1])
        if len(attendu) > 2:
            if not _attendre(lambda: self.valeur(attendu[1], attendu[2], "coche"), 5):
                raise Echec("%s opened without %s chosen" % (attendu[1], attendu[2]))
            return "%r, %s chosen" % (f.titre, attendu[2])
        return repr(f.titre)

    # --- The footer
    def pied(self, nom, attendu):
        w = self.widget(self.principale(), nom, dans="FormBasDePage")
        sorte = attendu[0]
        # A panel that a screen covers is not in view: the picture brings it forward docked.
        deja_devant = sorte == "agenda" and self.devant(attendu[1])
        self.s.cliquer(w)
        if sorte == "agenda":
            if not deja_devant:
                if not _attendre(lambda: self.devant(attendu[1]) and self.devant("FormProspect"), 10):
                    raise Echec("%s did not come to the front beside the company screen" % attendu[1])
                return "%s in front beside FormProspect%s" % (attendu[1], self.dit(self.repondre()))
            f = self.nouvelle(attendu[2])
            return "%r (the day's panel already showed)%s" % (f.titre, self.dit(self.repondre()))
        f = self.nouvelle(nom=attendu[1]) if sorte == "fenetre" else self.nouvelle(titre=attendu[1])
        boites = self.repondre()
        return "%r%s" % (f.titre, self.dit(boites))

    @staticmethod
    def dit(boites):
        return "; asked %s" % " / ".join(repr(b[:48]) for b in boites) if boites else ""

    # --- A CV through the import assistant and the file dialog
    def nouveau_cv(self, base):
        avant = compter(base, "select count(*) from CV")
        self.icone(5, "FormCV")
        lien = self.widget(self.principale(), "NouveauProspect", dans="FormCV")
        self.s.cliquer(lien)
        a = self.nouvelle("FormAssistImport")
        self.s.cliquer(self.widget(a, "SourceCV0"))
        if not _attendre(lambda: self.valeur("FormAssistImport", "SourceCV0", "coche"), 3):
            raise Echec("the option of CV files did not take the click")
        self.s.cliquer(self.widget(self.s.visible("FormAssistImport"), texte="Suivant"))
        d = self.nouvelle("QFileDialog")
        if not d.modal:
            raise Echec("the file dialog is not modal")
        self.s.cliquer(self.widget(d, "fileNameEdit"))
        self.s.taper(self.cv)
        self.s.touches("Return")
        if not self.s.attendre_absente_id(d.id, 10):
            raise Echec("the file dialog stays open")
        boites = self.repondre(30)
        if "Intégration terminée" not in boites:
            raise Echec("no end of the intake; boxes: %s" % boites)
        n = compter(base, "select count(*) from CV")
        ligne = ligne_cv(base, "DU PLESSIS")
        if n != avant + 1 or not ligne:
            raise Echec("the base holds %d candidates (was %d), DU PLESSIS: %s" % (n, avant, ligne))
        # The candidate screen then lists the CVs this user integrated today, the new one among them.
        jour = compter(base, "select count(*) from CV where Utilisateur = ? and DateIntegration >= ?",
                       (pwd.getpwuid(os.getuid()).pw_name, datetime.date.today().isoformat()))
        if not _attendre(lambda: self.compte("FormCV") == "%d CV" % jour, 10):
            raise Echec("%d CVs integrated today in the base, the candidate screen says %r" % (jour, self.compte("FormCV")))
        return "candidate %s %s (%s) from %s, %d in the base, %d listed as today's" % (
            ligne[0], ligne[1], ligne[2], ligne[3], n, jour)


def compter(base, sql, valeurs=()):
    c = sqlite3.connect(base, timeout=10)
    try:
        return c.execute(sql, valeurs).fetchone()[0]
    finally:
        c.close()


def ligne_cv(base, nom):
    c = sqlite3.connect(base, timeout=10)
    try:
        return c.execute("select Nom, Prenom, Fonction, NomFichier from CV where Nom = ?", (nom,)).fetchone()
    finally:
        c.close()


def remplir(base, candidats=60, societes=20):
    """Candidates and companies as the program stores them, written while it is stopped."""
    now = datetime.datetime.now().replace(microsecond=0)
    noms = ["MARTIN", "BERNARD", "THOMAS", "PETIT", "ROBERT", "RICHARD", "DURAND", "DUBOIS", "MOREAU", "LAURENT"]
    prenoms = ["Anne", "Luc", "Claire", "Marc", "Sophie", "Paul"]
    fonctions = ["Comptable", "Infirmière", "Technicien", "Commercial", "Juriste"]
    utilisateur = pwd.getpwuid(os.getuid()).pw_name  # the program's user: the login name
    c = sqlite3.connect(base, timeout=10)
    with c:
        for i in range(candidats):
            d = str(now - datetime.timedelta(hours=7 * i))
            c.execute("insert into CV (Nom, Prenom, Fonction, StatutCV, ContenuCV, NumSoc, NumContact, "
                      "DateIntegration, DateModification, Utilisateur) values (?, ?, ?, 'Brouillon', ?, 0, 0, ?, ?, ?)",
                      ("%s%02d" % (noms[i % 10], i), prenoms[i % 6], fonctions[i % 5], "CV de test %d" % i, d, d,
                       utilisateur))
        for i in range(societes):
            c.execute("insert into Societes (RaisonSociale, Categorie, Proprietaire, CP, Ville, Pays, DateCreation) "
                      "values (?, 'PROSPECTS', ?, ?, 'Paris', 'France', ?)",
                      ("SOCIETE %02d" % i, utilisateur, "750%02d" % (i + 1),
                       str(now - datetime.timedelta(days=i))))
    c.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--programme", required=True)
    ap.add_argument("--cas", choices=["vide", "base"], required=True)
    ap.add_argument("--captures", help="folder for the screenshots of failures")
    args = ap.parse_args()
    debut = time.monotonic()
    for outil in ("Xvfb", "openbox", "xdotool"):
        if not shutil.which(outil):
            print("missing %s: scripts/setup installs it (scripts/packages.txt)" % outil)
            return 1

    # Stopped from outside (CTest's time limit) or past its own, the run still stops the
    # display server, the window manager and the program it started.
    def arret(signum, _frame):
        raise Arret("stopped (%s) after %.0f s" % (signal.Signals(signum).name, time.monotonic() - debut))
    signal.signal(signal.SIGTERM, arret)
    signal.signal(signal.SIGALRM, arret)
    signal.alarm(int(os.environ.get("ORV_SMOKE_LIMITE", "300")))

    s = Session(os.path.abspath(args.programme), garder=args.captures)
    smoke = Smoke(s)
    base = os.path.join(s.donnees, "Lumacontact.dat")
    try:
        s.demarrer_ecran()
        # A CV made by LibreOffice, at a plain path the file dialog takes as typed.
        smoke.cv = os.path.join(s.dossier, "cv_etienne.docx")
        shutil.copyfile(CV_LIBREOFFICE, smoke.cv)
        s.lancer()
        if args.cas == "base":
            # The first start made the base; it is filled while the program is stopped.
            if s.arreter() != "fenetre" or s.orv.returncode != 0:
                raise Echec("the first start did not close cleanly (exit %s)" % s.orv.returncode)
            candidats, societes = compter(base, "select count(*) from CV"), compter(base, "select count(*) from Societes")
            remplir(base)
            s.lancer()
            # Each screen counts what it lists.
            compte = smoke.compte
            attendus = {"FormCV": "%d CV" % (candidats + 60), "FormProspect": "%d occurrences" % (societes + 20)}
            ok = _attendre(lambda: all(compte(e) == t for e, t in attendus.items()), 15)
            smoke.noter("start on 60 candidates, 20 companies", bool(ok),
                        "listed: %s" % ", ".join("%s %r" % (e, compte(e)) for e in attendus))
        else:
            smoke.noter("first start on an empty data folder", os.path.exists(base),
                        "base %s" % ("created" if os.path.exists(base) else "missing"))

        for numero, legende, ecran in ICONES:
            smoke.essai("icon %d %s" % (numero, legende), lambda n=numero, e=ecran: smoke.icone(n, e))
        for numero, legende, attendu in MENU:
            smoke.essai("Options > %s" % legende, lambda n=numero, l=legende, a=attendu: smoke.entree(n, l, a))
        for nom, legende, attendu in PIED:
            smoke.essai("footer %s (%s)" % (nom, legende), lambda n=nom, a=attendu: smoke.pied(n, a))
        smoke.essai("Nouveau(x) CV > file dialog > %s" % os.path.basename(smoke.cv), lambda: smoke.nouveau_cv(base))

        def quitter():
            comment = s.arreter()
            if comment != "fenetre":
                raise Echec("Alt+F4 on the main window did not end the program (ended by %s)" % comment)
            if s.orv.returncode != 0:
                raise Echec("the program ended with %s" % s.orv.returncode)
            return "closed by the window manager, exit 0"
        smoke.essai("main window closed (Alt+F4)", quitter)
    except (Echec, Arret) as e:
        smoke.noter("session", False, str(e))
    finally:
        if any(not ok for _, ok, _ in smoke.resultats):
            s.capture("echec-fin")
            sortie = open(s.sortie, errors="replace").read()[-3000:] if os.path.exists(s.sortie) else ""
            print("--- program output (end)\n" + sortie)
            print("--- the last gestures\n" + "\n".join(s.gestes[-40:]))
        s.fin()

    echecs = [r for r in smoke.resultats if not r[1]]
    print("%d clicks, %d failed, %.0f s" % (len(smoke.resultats), len(echecs), time.monotonic() - debut))
    return 1 if echecs else 0


if __name__ == "__main__":
    sys.exit(main())
