#include "shell/ui/Accueil.h"
#include "shell/ui/FormAccueil.h"
#include "shell/ui/FormTchat.h"
#include "shell/ui/MenuSysteme.h"
#include "shell/ui/Shell.h"

#include "shared/PagePrinter.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>

#include <clocale>
#include <csignal>
#include <langinfo.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/InstanceRegistry.h"
#include "platform/Paths.h"
#include "shared/Dialing.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/ui/InputBoxWindow.h"
#include "shared/ui/MessageBoxWindow.h"
#include "shell/CommandModes.h"
#include "shell/DatabaseSeams.h"
#include "shell/NoticeFile.h"
#include "shell/ui/FormVide.h"
#include "shell/ui/Principale.h"
#include "users/SecretBox.h"

namespace orv {

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminateSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

// A desktop session that ends asks the program to close (SIGTERM, SIGHUP; SIGINT from the
// terminal it was started in): the main window is closed, as when the user closes it, and the
// timer ends the process.
void watchTerminateSignal(QObject* owner)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [] {
        char c = 0;
        [[maybe_unused]] const auto n = ::read(g_signalPipe[0], &c, 1);
        // Nobody will answer a message now: a box waiting would keep the process alive.
        abandonnerMessages();
        if (Principale* w = principale())
            w->close();
        else
            state().Terminer = true;
    });
    struct sigaction sa {};
    sa.sa_handler = onTerminateSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

QString modeRegistre(ModeCommande mode)
{
    switch (mode) {
    case ModeCommande::Auto: return QStringLiteral("Auto");
    case ModeCommande::Import: return QStringLiteral("Import");
    case ModeCommande::Envoi: return QStringLiteral("Envoi");
    case ModeCommande::FichierCV: return QStringLiteral("FichierCV");
    case ModeCommande::Interactif: break;
    }
    return QString();
}

}

QString texteArguments(const QStringList& arguments)
{
    const QString texte = arguments.mid(1).join(QLatin1Char(' '));
    // The start works in the data folder: a CV named from the folder the program was started
    // in ("orvelle cv.pdf") is kept by its full path, or it would be found nowhere after.
    if (modeDeCommande(texte) == ModeCommande::FichierCV) {
        const QFileInfo fichier(texte);
        if (fichier.isRelative() && fichier.isFile())
            return fichier.absoluteFilePath();
    }
    return texte;
}

namespace {

// Texts of Qt's own windows that the installed French catalogue lacks: Qt 6 asks for the
// file pickers' kinds under a context the catalogue still files under the file dialog's.
class TraductionsManquantes : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* contexte, const char* source, const char* = nullptr, int = -1) const override
    {
        static const struct {
            const char* contexte;
            const char* source;
            const char* francais;
        } textes[] = {
            {"QAbstractFileIconProvider", "Folder", "Dossier"},
            {"QAbstractFileIconProvider", "File", "Fichier"},
            {"QAbstractFileIconProvider", "Drive", "Disque"},
            {"QAbstractFileIconProvider", "Unknown", "Inconnu"},
            {"QAbstractFileIconProvider", "%1 File", "Fichier %1"},
            {"QAbstractFileIconProvider", "Shortcut", "Raccourci"},
            {"QAbstractFileIconProvider", "Alias", "Alias"},
        };
        if (!contexte || !source)
            return QString();
        for (const auto& t : textes)
            if (qstrcmp(contexte, t.contexte) == 0 && qstrcmp(source, t.source) == 0)
                return QString::fromUtf8(t.francais);
        return QString();
    }
};

}

bool chargerTraductionsQt()
{
    static QTranslator* traducteur = nullptr;
    if (traducteur)
        return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    // "qt_fr" gathers the catalogues of every Qt module installed (qtbase, print support...).
    if (!t->load(QStringLiteral("qt_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    // Installed last, asked first: it answers only the texts the catalogue lacks.
    QCoreApplication::installTranslator(new TraductionsManquantes(QCoreApplication::instance()));
    traducteur = t;
    return true;
}

namespace {
const char* const kVariablesLocale[] = {"LC_ALL", "LANG", "LANGUAGE", "LC_NUMERIC", "LC_TIME", "LC_MESSAGES"};
}

LocaleFrancaise::LocaleFrancaise()
{
    for (const char* v : kVariablesLocale) {
        if (qEnvironmentVariableIsSet(v))
            sauves_.append({QByteArray(v), qgetenv(v)});
        else
            absents_.append(QByteArray(v));
    }
    qputenv("LC_ALL", "fr_FR.UTF-8");
    qputenv("LANG", "fr_FR.UTF-8");
    qputenv("LANGUAGE", "fr");
}

void LocaleFrancaise::applicationCreee()
{
    if (fait_)
        return;
    fait_ = true;
    for (const auto& [variable, valeur] : sauves_)
        qputenv(variable.constData(), valeur);
    for (const QByteArray& variable : absents_)
        qunsetenv(variable.constData());
    // The C library as the machine has it, in UTF-8 as Qt wants it.
    std::setlocale(LC_ALL, "");
    const char* jeu = nl_langinfo(CODESET);
    if (!jeu || qstricmp(jeu, "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

void installShell()
{
    installMessageBoxWindow();
    installInputBoxWindow();
    installerLecteurSecrets();
    installerSeamsBase();
    installFormTchat();
    installMenuSysteme();
    installFormAccueil();
    installAccueil();
}

int executerOrvelle(QApplication& app)
{
    ProgramState& st = state();
    st.Commande = texteArguments(app.arguments());
    st.SansFenetre = modeSansFenetre(modeDeCommande(st.Commande));
    // A copy with nothing to do would only run hidden: it says why and ends.
    if (const FinSansFenetre fin = finSansFenetre(st.Commande, QCoreApplication::applicationVersion()); fin.fini)
        return ecrireFinSansFenetre(fin);
    st.CheminInitial = platform::programFolder();
    if (st.UserName.isEmpty())
        st.UserName = platform::loginName();
    if (st.ComputerName.isEmpty())
        st.ComputerName = platform::hostName();
    app.setQuitOnLastWindowClosed(false);
    chargerTraductionsQt();

    platform::InstanceRegistry::registerSelf(modeRegistre(modeDeCommande(st.Commande)));

    int rc = 0;
    {
        Principale principale;
        watchTerminateSignal(&principale);
        QTimer::singleShot(0, &principale, [&principale] { principale.demarrer(); });
        rc = app.exec();
    }
    // The page printer holds the browser view of the last page printed: it goes while the
    // application lives, not among the static objects after it (the engine crashes then).
    installPagePrinter(nullptr);
    platform::InstanceRegistry::unregisterSelf();
    return rc;
}

}
