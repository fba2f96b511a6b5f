"""The real orvelle program on a display server of its own, driven as a person drives it.

A session starts Xvfb on a free display (Xvfb picks it and tells it through -displayfd), the
openbox window manager on it, and orvelle with a data folder, a HOME and a private temporary
folder of its own; every mouse move, click and key goes through XTest (xdotool), so the window
manager, activation, pop-up grabs and every event filter of the program take part, as for a
person's hand. Where a widget lies on screen comes from the program's window log
(ORVELLE_WINDOW_LOG, src/shared/ui/WindowLog.h): one JSON line per change of a window, its
named widgets with their screen rectangles. Nothing here reaches beyond this machine.
"""

import json
import os
import shutil
import signal
import subprocess
import tempfile
import time


class Echec(Exception):
    """A check that failed, with what was seen."""


def _attendre(condition, delai, pas=0.05):
    """Polls `condition` until it returns something true or `delai` seconds pass."""
    fin = time.monotonic() + delai
    while True:
        r = condition()
        if r or time.monotonic() >= fin:
            return r
        time.sleep(pas)


class Fenetre:
    """A window's last state in the log."""

    def __init__(self, o):
        self.o = o
        self.id = o.get("id", "")
        self.xid = int(o.get("xid") or 0)
        self.nom = o.get("fenetre", "")
        self.classe = o.get("classe", "")
        self.titre = o.get("titre", "")
        self.visible = o.get("visible", False)
        self.actif = o.get("actif", False)
        self.modal = o.get("modal", False)
        self.enfants = o.get("enfants", [])

    def enfant(self, nom=None, texte=None, dans=None):
        """The first named widget matching the name, the shown text ("&" ignored) and the
        named part it lies in (names repeat from one part of a window to another)."""
        for e in self.enfants:
            if nom is not None and e.get("nom") != nom:
                continue
            if dans is not None and dans not in e.get("dans", "").split("/"):
                continue
            if texte is not None and e.get("texte", "").replace("&", "").strip() != texte:
                continue
            return e
        return None

    def __repr__(self):
        return "%s(%s, %r)" % (self.nom or "?", self.classe, self.titre)


class Session:
    """Xvfb, openbox and one orvelle at a time, in a folder of their own."""

    def __init__(self, programme, largeur=1600, hauteur=1000, garder=None):
        self.programme = programme
        self.taille = (largeur, hauteur)
        self.garder = garder  # where the screenshots of failures go
        self.dossier = tempfile.mkdtemp(prefix="orv-ecran-")
        self.donnees = os.path.join(self.dossier, "donnees")
        self.home = os.path.join(self.dossier, "home")
        self.prive = os.path.join(self.dossier, "run")
        for d in (self.donnees, self.home, self.prive):
            os.makedirs(d, mode=0o700)
        self.journal = os.path.join(self.dossier, "fenetres.log")
        self.sortie = os.path.join(self.dossier, "orvelle.out")
        self.xvfb = self.wm = self.orv = None
        self.display = None
        self.lu = 0  # bytes of the log read so far
        self.debut = time.monotonic()
        self.gestes = []  # every move, click and key sent, for the report of a failure
        self.fenetres = {}  # the window's identity -> its last state

    # --- The display server and the window manager
    def demarrer_ecran(self):
        lecture, ecriture = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(ecriture), "-screen", "0", "%dx%dx24" % self.taille,
             "-dpi", "96", "-nolisten", "tcp", "-noreset"],
            pass_fds=(ecriture,), stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.dossier, "xvfb.log"), "w"),
            start_new_session=True)
        os.close(ecriture)
        numero = b""
        fin = time.monotonic() + 20
        while not numero.endswith(b"\n") and time.monotonic() < fin:
            morceau = os.read(lecture, 16)
            if not morceau:
                break
            numero += morceau
        os.close(lecture)
        if not numero.strip():
            raise Echec("Xvfb did not start (see %s/xvfb.log)" % self.dossier)
        self.display = ":" + numero.decode().strip()
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(), stdout=subprocess.DEVNULL,
                                   stderr=open(os.path.join(self.dossier, "openbox.log"), "w"),
                                   start_new_session=True)
        # The window manager is ready once it names its check window on the root window.
        def gere():
            r = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env(),
                               capture_output=True, text=True, timeout=10)
            return "window id" in r.stdout
        if not _attendre(gere, 15):
            raise Echec("openbox did not start on %s" % self.display)

    def env(self, **extra):
        e = {k: v for k, v in os.environ.items()
             if not k.startswith(("QT_", "ORV_TEST_", "XDG_", "DBUS_", "WAYLAND_"))}
        e.update(DISPLAY=self.display, HOME=self.home, XDG_RUNTIME_DIR=self.prive,
                 QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
        e.update(extra)
        return e

    def xdotool(self, *args, verifier=True):
        if args[0] in ("mousemove", "click", "key", "type", "windowactivate"):
            self.gestes.append("%7.2f %s" % (time.monotonic() - self.debut, " ".join(args)))
        r = subprocess.run(["xdotool", *args], env=self.env(), capture_output=True, text=True, timeout=20)
        if verifier and r.returncode != 0 and "search" not in args:
            raise Echec("xdotool %s: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    # --- The program
    def lancer(self, *arguments, attendre_principale=True):
        env = self.env(ORVELLE_DATA=self.donnees, ORVELLE_WINDOW_LOG=self.journal,
                       # The browser engine refuses to start as root with its sandbox.
                       QTWEBENGINE_DISABLE_SANDBOX="1", QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox")
        self.fenetres.clear()
        self.lu = 0
        if os.path.exists(self.journal):
            os.remove(self.journal)
        self.orv = subprocess.Popen([self.programme, *arguments], env=env, cwd=self.dossier,
                                    stdout=open(self.sortie, "a"), stderr=subprocess.STDOUT,
                                    start_new_session=True)
        if attendre_principale:
            # Started: the main window shown with its footer, and the start's windows gone.
            ok = _attendre(lambda: self.visible("Principale") and self.visible("FormBasDePage", enfant_de="Principale")
                           and not self.visible("Accueil") and not self.visible("FormVide"), 60)
            if not ok:
                raise Echec("the main window did not come up")
            self.calme()

    def arreter(self):
        """Closes the program as the user does (Alt+F4 on the main window), else ends it by a
        signal. Returns how it ended: "fenetre", "signal" or "deja" (it was not running)."""
        if not self.orv or self.orv.poll() is not None:
            return "deja"
        p = self.visible("Principale")
        if p:
            try:
                self.fermer(p)
                self.orv.wait(timeout=15)
                return "fenetre"
            except (Echec, subprocess.TimeoutExpired):
                pass
        os.killpg(self.orv.pid, signal.SIGTERM)
        try:
            self.orv.wait(timeout=8)
        except subprocess.TimeoutExpired:
            os.killpg(self.orv.pid, signal.SIGKILL)
            self.orv.wait()
        return "signal"

    def vivant(self):
        return self.orv is not None and self.orv.poll() is None

    def fin(self):
        for p in (self.orv, self.wm, self.xvfb):
            if p and p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                    p.wait(timeout=8)
                except (ProcessLookupError, subprocess.TimeoutExpired):
                    try:
                        os.killpg(p.pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
        shutil.rmtree(self.dossier, ignore_errors=True)

    # --- The window log
    def lire(self):
        try:
            with open(self.journal, "rb") as f:
                f.seek(self.lu)
                donnees = f.read()
        except FileNotFoundError:
            return
        fin = donnees.rfind(b"\n")
        if fin < 0:
            return
        self.lu += fin + 1
        for ligne in donnees[:fin].split(b"\n"):
            if not ligne.strip():
                continue
            o = json.loads(ligne)
            f = Fenetre(o)
            self.fenetres[f.id] = f

    def visibles(self):
        self.lire()
        return [f for f in self.fenetres.values() if f.visible]

    def visible(self, nom, enfant_de=None):
        """The shown window named `nom`; with `enfant_de`, a shown widget of that window instead."""
        for f in self.visibles():
            if enfant_de is None and f.nom == nom:
                return f
            if enfant_de is not None and f.nom == enfant_de:
                return f.enfant(nom)
        return None

    def attendre_fenetre(self, nom, delai=10):
        return _attendre(lambda: self.visible(nom), delai)

    def attendre_absente(self, nom, delai=5):
        return _attendre(lambda: not self.visible(nom), delai)

    def attendre_absente_id(self, ident, delai=5):
        """Waits until that very window (a log identity) is hidden or gone."""
        def partie():
            self.lire()
            f = self.fenetres.get(ident)
            return f is None or not f.visible
        return _attendre(partie, delai)

    def calme(self, delai=0.4, maximum=10):
        """Waits until the log has been quiet for `delai` seconds: the windows have settled."""
        fin = time.monotonic() + maximum
        taille = -1
        while time.monotonic() < fin:
            t = os.path.getsize(self.journal) if os.path.exists(self.journal) else 0
            if t == taille:
                break
            taille = t
            time.sleep(delai)
        self.lire()

    # --- What the display server shows
    def fenetres_x(self):
        """The program's windows mapped on the display: {xid: title}."""
        ids = self.xdotool("search", "--onlyvisible", "--class", "orvelle").split()
        r = {}
        for i in ids:
            r[int(i)] = self.xdotool("getwindowname", i, verifier=False).strip()
        return r

    def sur_l_ecran(self, fenetre):
        """Whether the display server maps this window, under its title."""
        return self.fenetres_x().get(fenetre.xid) == fenetre.titre if fenetre.xid else False

    def capture(self, nom):
        if not self.garder or not self.display or not shutil.which("import"):
            return None
        os.makedirs(self.garder, exist_ok=True)
        chemin = os.path.join(self.garder, nom + ".png")
        subprocess.run(["import", "-window", "root", chemin], env=self.env(), capture_output=True, timeout=30)
        return chemin

    # --- A person's hand
    def pointer(self, x, y):
        self.xdotool("mousemove", str(x), str(y))
        # A hand rests on the target before it presses: the hover is seen first.
        time.sleep(0.25)

    def cliquer_en(self, x, y, bouton=1):
        self.pointer(x, y)
        self.xdotool("click", str(bouton))

    def cliquer(self, widget, bouton=1):
        """Clicks where a person aims at a widget of the log: the middle of its text, else of itself."""
        z = widget.get("zone") or widget
        if z["w"] <= 0 or z["h"] <= 0:
            z = widget
        self.cliquer_en(z["x"] + z["w"] // 2, z["y"] + z["h"] // 2, bouton)

    def touches(self, *touches):
        self.xdotool("key", "--delay", "60", *touches)

    def taper(self, texte):
        self.xdotool("type", "--delay", "20", texte)

    def fermer(self, fenetre):
        """Closes a window through the window manager: Alt+F4 once it is the active one (never
        to whichever window happens to be active: that may be the main window)."""
        if not fenetre.xid or fenetre.xid not in self.fenetres_x():
            raise Echec("%r is not on the display: no hand can close it" % fenetre)
        self.xdotool("windowactivate", "--sync", str(fenetre.xid), verifier=False)
        actif = _attendre(lambda: self.xdotool("getactivewindow", verifier=False).strip() == str(fenetre.xid), 3)
        if not actif:
            raise Echec("%r does not become the active window (active: %s)"
                        % (fenetre, self.xdotool("getactivewindow", verifier=False).strip()))
        self.touches("alt+F4")
