/*
 * Runs the real orvelle program in a process of its own, on a private virtual screen, and drives
 * it from outside as a person at a second workstation would. A launch brings up Xvfb and openbox
 * if there is no screen yet, writes or removes the connection file, then starts the program with a
 * window log. From there the work is a loop: journal_ gives the windows and widgets with their
 * screen positions, xdotool sends the mouse and keys there, and the log is polled until the effect
 * shows. The screen has to come first, because the environment given to the other processes
 * carries its display number. A failed launch leaves its reason in erreur_.
 */
#include "PosteDistant.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <sched.h>
#include <unistd.h>

#include "TestEnv.h"
#include "shared/Files.h"
#include "shared/Helpers.h"

namespace orv::test {

namespace {

QString outil(const QString& nom) { return QStandardPaths::findExecutable(nom); }

// Polls by sleeping in the calling thread, with no event loop running, so the condition has to
// fetch fresh state itself. It is tested before the clock is read, so it runs at least once even
// with ms at 0. The deadline is checked between tries: a slow condition can overrun it, and still
// counts if it ends up true.
bool attendreQue(const std::function<bool()>& condition, int ms, int pasMs = 50)
{
    QElapsedTimer t;
    t.start();
    while (true) {
        if (condition())
            return true;
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(static_cast<unsigned long>(pasMs));
    }
}

// Stops a program started in a session of its own, with everything it started.
void arreterGroupe(QProcess* p)
{
    // Null and already finished processes are accepted, so callers can stop something that was not
    // started or is already gone.
    if (!p || p->state() == QProcess::NotRunning)
        return;
    const qint64 pid = p->processId();
    // A negative pid addresses a whole process group. The number is right because the programs
    // started here call setsid() and so lead a group whose id is their own pid. The test on pid
    // matters: kill with 0 would signal the test's own group.
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGTERM);
    // Eight seconds to leave on SIGTERM, then SIGKILL for the group and up to five more to collect
    // the process, so a stop can take 13 seconds at worst.
    if (!p->waitForFinished(8000)) {
        if (pid > 0)
            ::kill(-static_cast<pid_t>(pid), SIGKILL);
        p->waitForFinished(5000);
    }
}

// The desktop's file opener as the second workstation has it: each file it is handed is
// noted (one path a line), and nothing is opened.
const char kOuvreur[] = "#!/bin/sh\nfor f in \"$@\"; do printf '%s\\n' \"$f\" >> \"$ORV_OUVERTURES\"; done\n";

}

// The folder is built from nomPoste_ and the journal path from dossier_. Members are initialised
// in the order of their declaration, not of this list, so the class must keep declaring nomPoste_,
// dossier_ and journal_ in that order.
PosteDistant::PosteDistant(QString nomPoste)
    : nomPoste_(std::move(nomPoste)), dossier_(freshFolder(QStringLiteral("poste-") + nomPoste_)),
      journal_(QDir(dossier_).filePath(QStringLiteral("fenetres.log")))
{
    for (const char* d : {"home", "run", "donnees", "bin"})
        QDir().mkpath(QDir(dossier_).filePath(QString::fromLatin1(d)));
    // XDG_RUNTIME_DIR points here, and the XDG rules ask for a folder that its owner alone can
    // access.
    QFile::setPermissions(QDir(dossier_).filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Bears the name of the desktop's usual opener and lies in the folder that environnement()
    // puts first in PATH, so a lookup of xdg-open finds this script before the system's. It needs
    // the execute permission set below to be run.
    QFile ouvreur(QDir(dossier_).filePath(QStringLiteral("bin/xdg-open")));
    if (ouvreur.open(QIODevice::WriteOnly)) {
        ouvreur.write(kOuvreur);
        ouvreur.close();
        ouvreur.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

PosteDistant::~PosteDistant()
{
    // Clients go before the server they draw on. The program is also closed by a key press to its
    // active window, which needs the window manager and the screen still running.
    arreterProgramme();
    arreterGroupe(wm_.get());
    arreterGroupe(xvfb_.get());
}

QString PosteDistant::indisponible()
{
    // The result is the reason as text, empty when the workstation can run. The tools are looked
    // up again on each call, while the namespace trial below is kept for the life of the process.
    for (const char* o : {"Xvfb", "openbox", "xdotool", "xprop"})
        if (outil(QString::fromLatin1(o)).isEmpty())
            return QStringLiteral("%1 is missing").arg(QLatin1String(o));
    if (!QFileInfo(QStringLiteral(ORV_BIN_DIR "/orvelle")).isExecutable())
        return QStringLiteral("no orvelle program in " ORV_BIN_DIR);
    // A computer name of its own needs a UTS namespace: tried once in a throw-away child.
    static const QString uts = [] {
        QProcess p;
        // The modifier runs in the child between fork and exec, so the test process keeps its own
        // computer name. _exit leaves without running the exit handlers copied from the parent,
        // and the code 42 makes the exit code test below fail.
        p.setChildProcessModifier([] {
            if (::unshare(CLONE_NEWUTS) != 0 || ::sethostname("essai", 5) != 0)
                ::_exit(42);
        });
        p.start(QStringLiteral("/bin/true"), {});
        p.waitForFinished(5000);
        return p.exitCode() == 0 ? QString() : QStringLiteral("no right to give a program a computer name of its own");
    }();
    return uts;
}

QString PosteDistant::donnees() const { return QDir(dossier_).filePath(QStringLiteral("donnees")); }

QString PosteDistant::dossierTemporaire() const { return QDir(dossier_).filePath(QStringLiteral("run/orvelle")); }

QProcessEnvironment PosteDistant::environnement() const
{
    QProcessEnvironment e;
    const QProcessEnvironment systeme = QProcessEnvironment::systemEnvironment();
    for (const QString& k : systeme.keys()) {
        // What would tie the program to the tester's own desktop or to the test process is left
        // out: the display, the session bus, the Qt platform and the data folder. The values
        // needed are set again below or in lancer.
        if (k.startsWith(QLatin1String("QT_")) || k.startsWith(QLatin1String("ORV_")) || k.startsWith(QLatin1String("XDG_"))
            || k.startsWith(QLatin1String("DBUS_")) || k.startsWith(QLatin1String("WAYLAND_")) || k == QLatin1String("HOME")
            || k == QLatin1String("ORVELLE_DATA") || k == QLatin1String("DISPLAY") || k == QLatin1String("TMPDIR"))
            continue;
        e.insert(k, systeme.value(k));
    }
    // display_ is read at the time of the call, so an environment built before demarrerEcran has
    // stored the number would point to the wrong screen.
    e.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display_));
    e.insert(QStringLiteral("HOME"), QDir(dossier_).filePath(QStringLiteral("home")));
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), QDir(dossier_).filePath(QStringLiteral("run")));
    e.insert(QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8"));
    // LC_ALL outranks LANG in the C library, so its locale is C.UTF-8, while code that reads LANG
    // directly still finds French.
    e.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    e.insert(QStringLiteral("PATH"), QDir(dossier_).filePath(QStringLiteral("bin")) + QLatin1Char(':') + systeme.value(QStringLiteral("PATH")));
    return e;
}

bool PosteDistant::demarrerEcran()
{
    // The X server takes a free display number itself and tells it (-displayfd). A number
    // chosen here by its lock file, then taken once its socket showed, could be the one
    // another workstation's server (of this run or of another run on the machine) took in
    // between: ours, refused, went away unnoticed, and both programs drew on one screen and
    // took each other's clicks.
    auto x = std::make_unique<QProcess>();
    x->setStandardErrorFile(QDir(dossier_).filePath(QStringLiteral("xvfb.log")));
    // Makes the server the leader of its own group, as arreterGroupe requires.
    x->setChildProcessModifier([] { ::setsid(); });
    x->start(outil(QStringLiteral("Xvfb")), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                             QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                                             QStringLiteral("tcp"), QStringLiteral("-noreset")});
    QByteArray annonce;
    // The number may arrive in pieces, so the output is gathered until its newline: reading "1"
    // before "2\n" has come would give display 1 instead of 12. A server that dies also ends the
    // wait, and is sorted out below.
    const auto numeroDit = [&] {
        x->waitForReadyRead(50);
        annonce += x->readAllStandardOutput();
        return annonce.contains('\n') || x->state() == QProcess::NotRunning;
    };
    bool nombre = false;
    // The pause is 1 ms because waitForReadyRead already waits up to 50 ms a turn. An output of
    // "12\n" gives 12, hence the display ":12"; an empty one leaves nombre false.
    const int n = x->waitForStarted(5000) && attendreQue(numeroDit, 15000, 1) ? annonce.trimmed().toInt(&nombre) : 0;
    if (!nombre || x->state() == QProcess::NotRunning) {
        // The server is still in the local pointer, so xvfb_ stays null and a later preparerEcran
        // tries again.
        arreterGroupe(x.get());
        erreur_ = QStringLiteral("Xvfb did not start");
        return false;
    }
    // Set before the window manager is started, since environnement() just below reads it.
    display_ = n;
    xvfb_ = std::move(x);
    wm_ = std::make_unique<QProcess>();
    wm_->setProcessEnvironment(environnement());
    wm_->setStandardOutputFile(QDir(dossier_).filePath(QStringLiteral("openbox.log")));
    // Both streams share one file: the standard output starts it afresh and the errors must
    // append, or they would wipe it.
    wm_->setStandardErrorFile(QDir(dossier_).filePath(QStringLiteral("openbox.log")), QIODevice::Append);
    wm_->setChildProcessModifier([] { ::setsid(); });
    wm_->start(outil(QStringLiteral("openbox")), {QStringLiteral("--sm-disable")});
    // The window manager is ready once it names its check window on the root window.
    const bool gere = attendreQue(
        [&] {
            QProcess xprop;
            xprop.setProcessEnvironment(environnement());
            xprop.start(outil(QStringLiteral("xprop")), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            xprop.waitForFinished(5000);
            // xprop prints "window id" when the property is set; before that it reports that there
            // is no such property, and the wait goes on.
            return xprop.readAllStandardOutput().contains("window id");
        },
        15000, 200);
    if (!gere)
        erreur_ = QStringLiteral("openbox did not start on :%1").arg(display_);
    return gere;
}

bool PosteDistant::demarrer(const QString& texteConnexion)
{
    // The two halves can be called apart, for a test that has something to do or see while the
    // program is still starting.
    return lancer(texteConnexion) && attendreDemarrage();
}

bool PosteDistant::preparerEcran()
{
    if (const QString pourquoi = indisponible(); !pourquoi.isEmpty()) {
        erreur_ = pourquoi;
        return false;
    }
    // A screen already up is reused, so the program can be stopped and launched again on the same
    // display.
    return xvfb_ || demarrerEcran();
}

bool PosteDistant::lancer(const QString& texteConnexion)
{
    if (!preparerEcran())
        return false;
    // The workstation's connection file, as its own connection left it (a clear password is
    // accepted: this workstation's key would not open one sealed by the test); none for the
    // embedded base of its data folder.
    const QString connexion = QDir(donnees()).filePath(QStringLiteral("ConnexionODBC.txt"));
    QDir().mkpath(donnees());
    // An earlier launch of this workstation may have left a connection file; without the removal,
    // a launch on the embedded base would still find it.
    if (texteConnexion.isEmpty())
        QFile::remove(connexion);
    else if (!EcrireFichier(connexion, Brouiller(texteConnexion), 0)) {
        erreur_ = QStringLiteral("the connection file could not be written");
        return false;
    }
    // Both the old file and what was read from it have to go before the start. Otherwise the main
    // window of the previous run could pass for the new one and attendreDemarrage would return too
    // early.
    QFile::remove(journal_.chemin());
    journal_.oublier();
    // Replacing the pointer destroys the previous QProcess, and Qt kills a process still running
    // at that point without its group. Call arreterProgramme first when launching again.
    programme_ = std::make_unique<QProcess>();
    QProcessEnvironment e = environnement();
    // environnement() dropped the inherited ORV_ and QT_ variables, so those added here hold this
    // workstation's values and not the test's.
    e.insert(QStringLiteral("ORVELLE_DATA"), donnees());
    e.insert(QStringLiteral("ORVELLE_WINDOW_LOG"), journal_.chemin());
    e.insert(QStringLiteral("ORV_OUVERTURES"), QDir(dossier_).filePath(QStringLiteral("ouvertures.txt")));
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The browser engine refuses to start as root with its sandbox.
    e.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    e.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox"));
    programme_->setProcessEnvironment(e);
    programme_->setWorkingDirectory(dossier_);
    // Successive launches add to the same file, so sortie() returns the output of them together.
    programme_->setStandardOutputFile(QDir(dossier_).filePath(QStringLiteral("orvelle.out")), QIODevice::Append);
    programme_->setStandardErrorFile(QDir(dossier_).filePath(QStringLiteral("orvelle.out")), QIODevice::Append);
    // Its own session (stopped with all it starts) and its own computer name.
    const QByteArray nom = nomPoste_.toUtf8();
    programme_->setChildProcessModifier([nom] {
        ::setsid();
        // sethostname takes a length in bytes, hence the UTF-8 form of the name. It is captured by
        // value because the modifier is kept in the QProcess. The new namespace confines the name
        // to this program and what it starts.
        if (::unshare(CLONE_NEWUTS) != 0 || ::sethostname(nom.constData(), size_t(nom.size())) != 0)
            ::_exit(42);
    });
    programme_->start(QStringLiteral(ORV_BIN_DIR "/orvelle"), {});
    if (!programme_->waitForStarted(10000)) {
        erreur_ = QStringLiteral("orvelle did not start");
        return false;
    }
    return true;
}

bool PosteDistant::attendreDemarrage()
{
    if (!programme_)
        return false;
    // Started: the main window shown with its footer, and the start's windows gone.
    const bool pret = attendreQue(
        [&] {
            if (programme_->state() == QProcess::NotRunning)
                return true;
            const auto p = journal_.visible(QStringLiteral("Principale"));
            return p && p->enfant(QStringLiteral("FormBasDePage")) && !journal_.visible(QStringLiteral("Accueil"))
                   && !journal_.visible(QStringLiteral("FormVide"));
        },
        60000, 100);
    if (!pret || programme_->state() == QProcess::NotRunning) {
        // The end of the program's output goes into the reason, limited to 2000 characters, as
        // that is where a failed start tells its cause.
        erreur_ = QStringLiteral("the main window did not come up: ") + sortie().right(2000);
        return false;
    }
    calme();
    return true;
}

void PosteDistant::arreterProgramme()
{
    if (!programme_ || programme_->state() == QProcess::NotRunning)
        return;
    // Closes the window as a user does, so the program can go through its own way out. Activation
    // with --sync waits for the window to become active, so that alt+F4 reaches it. An error of
    // that call is not recorded.
    if (const auto p = journal_.visible(QStringLiteral("Principale")); p && p->xid) {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(p->xid)}, false);
        touches(QStringLiteral("alt+F4"));
        programme_->waitForFinished(8000);
    }
    // Returns at once if the program has left by itself; otherwise, or when no main window was
    // visible, the group is stopped by signals.
    arreterGroupe(programme_.get());
}

bool PosteDistant::vivant() const { return programme_ && programme_->state() != QProcess::NotRunning; }

bool PosteDistant::attendreFin(int ms)
{
    // No program counts as finished.
    return !programme_ || programme_->state() == QProcess::NotRunning || programme_->waitForFinished(ms);
}

int PosteDistant::codeSortie() const
{
    // -1 stands for no exit code: not started, still running, or ended by a signal. A program that
    // leaves by itself with 3 gives 3, one stopped by SIGKILL gives -1.
    if (!programme_ || vivant() || programme_->exitStatus() != QProcess::NormalExit)
        return -1;
    return programme_->exitCode();
}

std::optional<FenetreVue> PosteDistant::fenetre(const QString& nom, int ms)
{
    std::optional<FenetreVue> f;
    // The condition stores what it finds, so the caller receives the very snapshot that ended the
    // wait, or null after the delay.
    attendreQue([&] { return (f = journal_.visible(nom)).has_value(); }, ms);
    return f;
}

std::optional<WidgetVu> PosteDistant::widget(const QString& fenetre, const QString& nom, int ms, const QString& texte,
                                             const QString& dans)
{
    std::optional<WidgetVu> w;
    attendreQue(
        [&] {
            // The window is looked up again at each try, so the delay covers both the window's
            // arrival and the widget's.
            const auto f = journal_.visible(fenetre);
            return f && (w = f->enfant(nom, texte, dans)).has_value();
        },
        ms);
    return w;
}

bool PosteDistant::attendre(const QString& fenetre, const std::function<bool(const FenetreVue&)>& condition, int ms)
{
    return attendreQue(
        [&] {
            // The condition is not called while the window is not visible. The snapshot lives for
            // one try, so a condition that wants to keep something must copy it out.
            const auto f = journal_.visible(fenetre);
            return f && condition(*f);
        },
        ms);
}

QList<quint64> PosteDistant::pile()
{
    QProcess xprop;
    xprop.setProcessEnvironment(environnement());
    xprop.start(outil(QStringLiteral("xprop")), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    xprop.waitForFinished(5000);
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x400007, 0x600009"
    const QString sortie = QString::fromLatin1(xprop.readAllStandardOutput());
    // The text after the first "#" is split at the commas and read as hexadecimal: the line above
    // gives 4194311 and 6291465. The order is bottom to top, so the last one is the topmost
    // window. Without a "#" the list is empty.
    QList<quint64> ids;
    for (const QString& id : sortie.section(QLatin1Char('#'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << id.trimmed().toULongLong(nullptr, 16);
    return ids;
}

QString PosteDistant::xdotool(const QStringList& arguments, bool verifier)
{
    QProcess p;
    p.setProcessEnvironment(environnement());
    p.start(outil(QStringLiteral("xdotool")), arguments);
    p.waitForFinished(20000);
    // A failed command is noted in erreur_ and the caller goes on; a later success does not clear
    // it.
    if (verifier && p.exitCode() != 0)
        erreur_ = QStringLiteral("xdotool %1: %2").arg(arguments.join(u' '), QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

void PosteDistant::cliquerEn(QPoint p, int bouton)
{
    // The coordinates are those of the whole virtual screen. Buttons follow the X numbering: 1
    // left, 2 middle, 3 right.
    xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    // A hand rests on the target before it presses: the hover is seen first.
    QThread::msleep(250);
    xdotool({QStringLiteral("click"), QString::number(bouton)});
}

void PosteDistant::cliquer(const WidgetVu& w, int bouton)
{
    // A covered widget is clicked all the same, as a person's click would land on whatever lies on
    // top; the note in erreur_ explains why the expected effect may not come.
    if (!w.vu)
        erreur_ = QStringLiteral("%1 is covered by %2").arg(w.nom, w.dessus);
    cliquerEn(w.visee(), bouton);
}

void PosteDistant::fermerAccueil(int ms)
{
    // The window is optional: if it does not show within ms, that is no error, but the whole delay
    // has been spent.
    const auto accueil = fenetre(QStringLiteral("FormAccueil"), ms);
    if (!accueil)
        return;
    if (const auto fermer = accueil->enfant(QStringLiteral("Fermer"))) {
        cliquer(*fermer);
        const QString id = accueil->id;
        attendreQue(
            [&] {
                // Followed by identity rather than by name, so another window of the same name
                // does not keep the wait going. A window gone from the log counts as closed.
                const auto f = journal_.parIdentite(id);
                return !f || !f->visible;
            },
            5000);
    }
    calme();
}

void PosteDistant::doubleCliquerEn(QPoint p)
{
    xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    QThread::msleep(250);
    // One command sends both clicks 80 ms apart, well within Qt's default double-click interval of
    // 400 ms. Two calls of cliquerEn would be separated by its 250 ms rest and the start of more
    // processes.
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
             QStringLiteral("80"), QStringLiteral("1")});
}

void PosteDistant::remplir(const WidgetVu& champ, const QString& texte)
{
    // The click gives the field the focus, which the keys then follow. Typing replaces the
    // selection, but an empty text types nothing and would leave the old content, hence Delete.
    cliquer(champ);
    touches(QStringLiteral("ctrl+a"));
    if (texte.isEmpty())
        touches(QStringLiteral("Delete"));
    else
        taper(texte);
}

void PosteDistant::taper(const QString& texte)
{
    // Goes to whatever has the keyboard focus, so the target must have been clicked before.
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), texte});
}

void PosteDistant::touches(const QString& t)
{
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), t});
}

QString PosteDistant::repondre(const QString& bouton, int ms, bool capturer, const QString& nomCapture)
{
    // Returns the box's message, even when the wanted button is missing, which erreur_ then tells.
    // An empty text usually means that no box came.
    std::optional<FenetreVue> boite = fenetre(QStringLiteral("FormMsgBox"), ms);
    if (!boite)
        return QString();
    // The box lays itself out for its text once shown: its buttons are read after.
    calme(200, 3000);
    boite = journal_.visible(QStringLiteral("FormMsgBox"));
    if (!boite)
        return QString();
    const auto message = boite->enfant(QStringLiteral("Message"));
    const QString texte = message ? message->texte : QString();
    // Taken before the click, while the box is still on the screen.
    if (capturer)
        capture(nomCapture);
    const auto b = boite->enfant({}, bouton);
    if (!b) {
        erreur_ = QStringLiteral("the message box has no button %1: %2").arg(bouton, texte);
        return texte;
    }
    cliquer(*b);
    // One answer may bring up another FormMsgBox at once. Waiting on the identity of this one lets
    // the call return when it closes, and the next call can answer the new box.
    const QString id = boite->id;
    attendreQue(
        [&] {
            const auto f = journal_.parIdentite(id);
            return !f || !f->visible;
        },
        5000);
    return texte;
}

QString PosteDistant::capture(const QString& nom)
{
    const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    // Does nothing unless a folder is given, the import tool is installed and the screen exists.
    // The picture is of the root window, so it shows the whole virtual screen and not a single
    // window.
    if (dossier.isEmpty() || outil(QStringLiteral("import")).isEmpty() || !xvfb_)
        return QString();
    QDir().mkpath(dossier);
    const QString chemin = QDir(dossier).filePath(nom + QStringLiteral(".png"));
    QProcess p;
    p.setProcessEnvironment(environnement());
    p.start(outil(QStringLiteral("import")), {QStringLiteral("-window"), QStringLiteral("root"), chemin});
    p.waitForFinished(30000);
    return chemin;
}

QStringList PosteDistant::ouvertures() const
{
    QFile f(QDir(dossier_).filePath(QStringLiteral("ouvertures.txt")));
    // The opener script creates the file when it is first handed something, so a missing file
    // means nothing was opened. Paths from earlier launches stay in the list.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString PosteDistant::sortie() const
{
    QFile f(QDir(dossier_).filePath(QStringLiteral("orvelle.out")));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

}

namespace orv::test {

QString PosteDistant::enfants(const std::optional<FenetreVue>& f)
{
    // Text for failure messages: the widgets as name[text], for example "Message[Bonjour]
    // Fermer[]".
    if (!f)
        return QStringLiteral("(no window)");
    QStringList l;
    for (const WidgetVu& w : f->enfants)
        l << w.nom + QLatin1Char('[') + w.texte + QLatin1Char(']');
    return l.join(u' ');
}

bool PosteDistant::ouvrirCandidat(const QString& nom)
{
    // The icon is clicked only when the candidate list is not already on show in the main window.
    if (const auto p = journal_.visible(QStringLiteral("Principale")); !p || !p->enfant(QStringLiteral("ListeCV"))) {
        const auto icone = widget(QStringLiteral("Principale"), QStringLiteral("IconeMenu5"));
        if (!icone) {
            erreur_ = QStringLiteral("no candidates icon");
            return false;
        }
        // The upper part of an icon: the lower part drops its panel down instead.
        cliquerEn(QPoint(icone->rect.center().x(), icone->rect.top() + icone->rect.height() / 3));
    }
    std::optional<WidgetVu::Ligne> ligne;
    // The row is copied into ligne by the condition, because the snapshot it comes from does not
    // outlive the try.
    if (!attendre(QStringLiteral("Principale"), [&](const FenetreVue& p) {
            const auto liste = p.enfant(QStringLiteral("ListeCV"));
            return liste && (ligne = liste->ligne(nom)).has_value();
        }, 20000)) {
        erreur_ = QStringLiteral("the candidate is not in the list: ") + enfants(journal_.visible(QStringLiteral("Principale")));
        return false;
    }
    calme();
    cliquerEn(ligne->rect.center());
    // The welcome window may come up over the card at this point; 1.5 seconds are allowed for it,
    // and its absence is accepted.
    fermerAccueil(1500);
    // The click alone proves nothing, so success is the card showing the name. Case is ignored and
    // more text may surround it: "dupont" is found in "Mme DUPONT".
    if (!attendre(QStringLiteral("Principale"), [&](const FenetreVue& p) {
            const auto n = p.enfant(QStringLiteral("NomPrenom"));
            return n && n->texte.contains(nom, Qt::CaseInsensitive);
        }, 10000)) {
        erreur_ = QStringLiteral("the card does not show ") + nom + QStringLiteral(": ")
                  + enfants(journal_.visible(QStringLiteral("Principale")));
        return false;
    }
    calme();
    return true;
}

}
