/*
 * Turns the program's command-line argument into a mode and carries that mode out. modeDeCommande
 * classifies the argument, finSansFenetre answers help, version and unusable arguments with a text
 * and an exit code, and executerModeCommande runs a windowless or import mode to its end. The work
 * itself comes from outside, as registered steps and replaceable handlers kept in function-local
 * statics, so these must be set before the run that uses them. Steps and handlers go through
 * runContained, which turns an exception into a logged failure.
 */
#include "shell/CommandModes.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <exception>

#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/HtmlText.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/PasseLongue.h"
#include "shared/ProgramState.h"
#include "shell/ModeEnvoi.h"
#include "shell/SuiviProcessus.h"

namespace orv {

namespace {

// One registered piece of work: ordre ranks it among the steps of its mode, and nom is the source
// given to the error log when it throws.
struct Step {
    ModeCommande mode;
    int ordre;
    QString nom;
    EtapeMode etape;
};

// Built on first call, so a registration made during static initialisation elsewhere still finds a
// constructed list.
QList<Step>& steps()
{
    static QList<Step> list;
    return list;
}

ImportHandler& importHandler()
{
    static ImportHandler handler;
    return handler;
}

CvFileHandler& cvFileHandler()
{
    static CvFileHandler handler;
    return handler;
}

MailSender& mailSender()
{
    static MailSender sender;
    return sender;
}

// A failing step is logged and skipped; the run goes on with the next one.
void runContained(const QString& nom, const std::function<void()>& fn)
{
    // Calling an empty std::function throws, which would be logged as a failure; an unset handler
    // is a quiet no-op instead.
    if (!fn)
        return;
    try {
        fn();
    } catch (const std::exception& e) {
        JournaliserErreur(nom, 1, QString::fromUtf8(e.what()));
        state().signalerEchec();
    } catch (...) {
        JournaliserErreur(nom, 1, QStringLiteral("Erreur inconnue"));
        state().signalerEchec();
    }
}

// The range is half-open, de included and a excluded: runs over 0 to 100 and then 100 to 200
// execute a step of order 100 once, in the second.
void runSteps(ModeCommande mode, int de = INT_MIN, int a = INT_MAX)
{
    // Copied: a step may register another one.
    QList<Step> todo;
    for (const Step& s : steps())
        if (s.mode == mode && s.ordre >= de && s.ordre < a)
            todo.append(s);
    // Stable, so equal orders keep their registration order: A(20), B(10), C(20) run as B, A, C.
    std::stable_sort(todo.begin(), todo.end(),
                     [](const Step& a, const Step& b) { return a.ordre < b.ordre; });
    for (const Step& s : todo) {
        // A program stopping does no more steps (a background run asked to end by its session
        // included): what they would take waits for the next run.
        if (arretDemande())
            break;
        runContained(s.nom, s.etape);
    }
}

}

// The mode words are matched first and case-sensitively, so "Auto" is the mode even if a file
// bears that name, while "auto" counts only as a possible file.
ModeCommande modeDeCommande(const QString& argument)
{
    if (argument == QLatin1String("Auto"))
        return ModeCommande::Auto;
    if (argument == QLatin1String("Import"))
        return ModeCommande::Import;
    if (argument == QLatin1String("Envoi"))
        return ModeCommande::Envoi;
    // Anything with a colon is taken as a CV file without looking at the disk, so a missing one
    // gets no "introuvable" message from finSansFenetre.
    if (argument.contains(QLatin1Char(':')))
        return ModeCommande::FichierCV;
    if (!argument.isEmpty() && QFileInfo(argument).isFile())
        return ModeCommande::FichierCV;
    return ModeCommande::Interactif;
}

bool modeSansFenetre(ModeCommande mode)
{
    return mode == ModeCommande::Auto || mode == ModeCommande::Envoi || mode == ModeCommande::FichierCV;
}

FinSansFenetre finSansFenetre(const QString& argument, const QString& version)
{
    const QString usage = QString::fromUtf8(
        "Utilisation : orvelle [Auto | Import | Envoi | FICHIER]\n"
        "  sans argument  ouvre Orvelle\n"
        "  Auto           relève les messages, intègre les CV reçus et vérifie les alertes, sans fenêtre\n"
        "  Import         ouvre l'assistant d'import des CV\n"
        "  Envoi          envoie le message préparé par Orvelle\n"
        "  FICHIER        intègre ce CV dans la base, sans fenêtre\n"
        "  --version      affiche la version\n");
    FinSansFenetre fin;
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
        fin.fini = true;
        fin.texte = usage;
        return fin;
    }
    if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
        fin.fini = true;
        fin.texte = QStringLiteral("orvelle ") + version + QLatin1Char('\n');
        return fin;
    }
    // Interactif for a non-empty argument means nothing recognised it. For example "auto", with no
    // such file, ends below as "fichier introuvable" on stderr with code 2.
    if (argument.isEmpty() || modeDeCommande(argument) != ModeCommande::Interactif)
        return fin;
    fin.fini = true;
    fin.code = 2;
    fin.erreur = true;
    const QFileInfo info(argument);
    // An existing path that starts with a dash is not called an unknown option: a folder named
    // "-x" gets the folder message.
    if (argument.startsWith(QLatin1Char('-')) && !info.exists())
        fin.texte = QString::fromUtf8("orvelle : option inconnue « %1 »\n").arg(argument) + usage;
    else if (info.isDir())
        fin.texte = QString::fromUtf8("orvelle : « %1 » est un dossier ; indiquez le fichier d'un CV.\n").arg(argument);
    else if (info.exists())
        fin.texte = QString::fromUtf8("orvelle : « %1 » n'est pas un fichier ordinaire.\n").arg(argument);
    else
        fin.texte = QString::fromUtf8("orvelle : fichier introuvable « %1 » (orvelle --help pour l'utilisation).\n")
                        .arg(argument);
    return fin;
}

int ecrireFinSansFenetre(const FinSansFenetre& fin)
{
    std::FILE* out = fin.erreur ? stderr : stdout;
    std::fputs(fin.texte.toLocal8Bit().constData(), out);
    std::fflush(out);
    return fin.code;
}

void registerCommandStep(ModeCommande mode, int ordre, const QString& nom, EtapeMode etape)
{
    // Duplicates are kept: a step registered twice runs twice.
    steps().append(Step{mode, ordre, nom, std::move(etape)});
}

// Hands back the handler it replaces, empty if there was none, so a caller can put it back later.
ImportHandler setImportHandler(ImportHandler handler)
{
    ImportHandler previous = std::move(importHandler());
    importHandler() = std::move(handler);
    return previous;
}

CvFileHandler setCvFileHandler(CvFileHandler handler)
{
    CvFileHandler previous = std::move(cvFileHandler());
    cvFileHandler() = std::move(handler);
    return previous;
}

MailSender setMailSender(MailSender sender)
{
    MailSender previous = std::move(mailSender());
    mailSender() = std::move(sender);
    return previous;
}

// False covers three cases: no sender set, a sender that refused, and one that threw. Only the
// last is logged here.
bool envoyerMessage(const MessageEnvoi& message)
{
    if (!mailSender())
        return false;
    bool ok = false;
    runContained(QStringLiteral("Envoi"), [&] { ok = mailSender()(message); });
    return ok;
}

namespace {

// A server base that holds none of the program's tables (made for it, never yet prepared by
// an interactive start): each step would fail on it with a line of the error log only. The run
// says why, where its starter reads, and does no step.
bool baseSansTables()
{
    if (state().Terminer || !EstMySQL())
        return false;
    Database db = OuvrirBase();
    // False does not prove the tables exist: a base that cannot be opened also passes, and the
    // steps then run.
    if (!db || !db.isOpen() || db.hasTable(QStringLiteral("Utilisateurs")))
        return false;
    QString base = baseDesignee(db);
    base[0] = base[0].toUpper();
    const QString texte = base
                          + QStringLiteral(" ne contient pas les tables d'Orvelle : rien n'a été fait. Ouvrez Orvelle sur ce "
                                           "poste pour la préparer, ou soumettez le fichier de structure de base de données "
                                           "dans votre interface MySQL.");
    JournaliserErreur(QStringLiteral("Auto"), DbErr::UnknownTable, texte);
    AjouterSuiviProcessus(QStringLiteral(" : ") + texte);
    state().signalerEchec();
    MessageSansFenetre(texte, 0);
    return true;
}

}

void executerModeCommande(ModeCommande mode, const QString& argument)
{
    switch (mode) {
    case ModeCommande::Interactif:
        return;
    case ModeCommande::Auto:
        if (!baseSansTables())
            runSteps(ModeCommande::Auto);
        break;
    case ModeCommande::Import:
        runContained(QStringLiteral("Import"), importHandler());
        break;
    case ModeCommande::Envoi:
        runContained(QStringLiteral("Envoi"), [] { executerEnvoi(); });
        break;
    case ModeCommande::FichierCV:
        if (cvFileHandler()) {
            // Copied so that the running handler survives a call to setCvFileHandler made from
            // inside it.
            const CvFileHandler handler = cvFileHandler();
            runContained(QStringLiteral("IntegrerCV"), [&] { handler(argument); });
        }
        break;
    }
    // Reached by each mode but Interactif, even after a contained failure. It comes last because
    // baseSansTables skips its check once Terminer is set.
    state().Terminer = true;
}

void executerEtapesInteractives(int de, int a)
{
    runSteps(ModeCommande::Interactif, de, a);
}

}
