/*
 * Turns a message into a "mailto:" address and an argument list, starts xdg-email with them and
 * reads its exit as the result. Both senders take the same path: they reduce the body to plain
 * text, build the address with adresseMailto and pass it to lancerClient, which has
 * argumentsXdgEmail check the attachments before any process starts. A failure comes back as a
 * number and a text, which each sender shows or notes in its own way.
 */
#include "mail/EnvoyerParClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "mail/EnvoyerEmail.h"
#include "mail/EvoyerSMTP.h"
#include "shared/Helpers.h"
#include "shared/HtmlText.h"
#include "shared/MessageBox.h"
#include "shared/TextForms.h"
#include "shared/Yield.h"
#include "shared/ComposeWindow.h"

namespace orv {

namespace {


QString adresses(const QString& texte)
{
    QStringList out;
    for (const DestinataireEmail& d : lireDestinataires(texte, false))
        if (!d.adresse.isEmpty())
            out << QString::fromLatin1(QUrl::toPercentEncoding(d.adresse, "@"));
    return out.join(QLatin1Char(','));
}

// Nothing is exempted here, so "A & B" becomes "A%20%26%20B" and its "&" cannot begin another
// field of the address.
QString encode(const QString& valeur) { return QString::fromLatin1(QUrl::toPercentEncoding(valeur)); }

// When lance is false, erreur holds the text for the user and numero the number that
// EnvoyerParOutlook puts in its box.
struct Lancement {
    bool lance = false;
    QString erreur;
    int numero = 0;
};

Lancement lancerClient(const QString& mailto, const QString& piecesJointes)
{
    Lancement l;
    QStringList arguments;
    if (!argumentsXdgEmail(mailto, piecesJointes, arguments, l.erreur)) {
        l.numero = 53;
        return l;
    }
    const QString programme = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (programme.isEmpty()) {
        l.numero = 429;
        l.erreur = QStringLiteral("Aucun client de messagerie (xdg-email introuvable)");
        return l;
    }
    // xdg-email hands the message to the desktop's client and ends at once; ending with an
    // error means no client took the message, which must not read as sent. A client that
    // keeps it running is left to run.
    auto* p = new QProcess;
    p->start(programme, arguments);
    // The process has no parent yet, so each way out of this function must either delete it or
    // give it an owner.
    if (!p->waitForStarted(5000)) {
        delete p;
        l.numero = 429;
        l.erreur = QStringLiteral("Le client de messagerie n'a pas pu être lancé");
        return l;
    }
    // Its tries of the desktop's methods take a few seconds; the window breathes meanwhile.
    QElapsedTimer attente;
    attente.start();
    bool fini = false;
    // Each turn waits at most 50 ms for the end and then handles window events; after about 10
    // seconds the wait is given up and the process is left running.
    while (!(fini = p->waitForFinished(50)) && attente.elapsed() < 10000)
        processPendingEvents();
    if (!fini) {
        // Destroying a QProcess kills the program it runs, so a client still at work is not
        // deleted here: the application becomes its owner and it deletes itself once finished.
        if (QCoreApplication* app = QCoreApplication::instance()) {
            p->setParent(app);
            QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        }
        // No exit code is known at this point; a program that is still running counts as started.
        l.lance = true;
        return l;
    }
    // A crash gives -1, so that it cannot pass for the exit code 0 of a success.
    const int code = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    delete p;
    l.lance = code == 0;
    if (!l.lance) {
        l.numero = 429;
        l.erreur = code == 3 ? QStringLiteral("Aucun client de messagerie n'est configuré sur ce poste")
                             : QStringLiteral("Le client de messagerie n'a pas pris le message (code %1)").arg(code);
    }
    return l;
}

}

QString adresseMailto(const QString& destinataires, const QString& copies, const QString& copiesCachees,
                      const QString& sujet, const QString& corps)
{
    QStringList champs;
    if (const QString cc = adresses(copies); !cc.isEmpty())
        champs << QStringLiteral("cc=") + cc;
    if (const QString cci = adresses(copiesCachees); !cci.isEmpty())
        champs << QStringLiteral("bcc=") + cci;
    if (!sujet.isEmpty())
        champs << QStringLiteral("subject=") + encode(sujet);
    if (!corps.isEmpty())
        champs << QStringLiteral("body=") + encode(corps);
    QString url = QStringLiteral("mailto:") + adresses(destinataires);
    if (!champs.isEmpty())
        url += QLatin1Char('?') + champs.join(QLatin1Char('&'));
    return url;
}

bool argumentsXdgEmail(const QString& mailto, const QString& piecesJointes, QStringList& arguments, QString& erreur)
{
    // On failure the list may already hold the attachments that came before the missing one, so it
    // is only usable when the result is true.
    arguments.clear();
    if (!piecesJointes.isEmpty()) {
        for (const QString& brut : piecesJointes.split(QLatin1Char(';'))) {
            const QFileInfo f(brut.trimmed());
            // An empty item, as a trailing ";" produces, is refused just like a missing file, and
            // a folder is refused too.
            if (brut.trimmed().isEmpty() || !f.isFile()) {
                erreur = QStringLiteral("Fichier introuvable : ") + brut.trimmed();
                return false;
            }
            // An absolute path always begins with "/": it never reads as an option.
            arguments << QStringLiteral("--attach") << f.absoluteFilePath();
        }
    }
    arguments << mailto;
    return true;
}

QString texteNoteMapi(const QString& texte)
{
    QString t = texte;
    if (t.startsWith(kCrLf))
        t.remove(0, 2);
    if (t.endsWith(kCrLf))
        t.chop(2);
    // Each pass halves a run of spaces, rounding up: 32 go to 16, 8, 4, 2 and 1. With the two
    // passes at the end, runs of up to 128 spaces come down to one.
    for (int i = 0; i < 5; ++i)
        t.replace(QStringLiteral("  "), QStringLiteral(" "));
    // "a", CR LF, "b" gets an empty line between the two; a text that already has an empty line
    // somewhere keeps its line breaks as they are.
    if (!t.contains(kCrLf + kCrLf))
        t.replace(kCrLf, kCrLf + kCrLf);
    for (int i = 0; i < 2; ++i)
        t.replace(QStringLiteral("  "), QStringLiteral(" "));
    return t;
}

bool EnvoyerParOutlook(const QString&, const QString& destinataires, const QString& sujet, const QString& corpsHtml,
                       const QString& piecesJointes, const QString& copies, const QString& copiesCachees, bool, bool,
                       bool)
{
    // The tag is looked for whatever its case; without it the body is taken to be plain text
    // already and is not converted.
    const QString corps =
        corpsHtml.toUpper().contains(QStringLiteral("<BODY")) ? HtmlVersTexte(corpsHtml) : corpsHtml;
    const Lancement l =
        lancerClient(adresseMailto(destinataires, copies, copiesCachees, sujet, corps), piecesJointes);
    if (!l.lance) {
        AfficherMessage(QStringLiteral("Error %1 (%2) in Sub EnvoyerParOutlook of Module ModEmails")
                            .arg(l.numero)
                            .arg(l.erreur),
                        1);
        // Noted as already told, because the box above is shown on every failure and a caller need
        // not repeat it.
        noterRaisonEchecEnvoi(l.erreur, true);
    }
    return l.lance;
}

bool EnvoyerParMAPI(const QString& destinataires, const QString& copies, const QString& sujet,
                    const QString& corpsTexte, const QString& piecesJointes, const QString& copiesCachees, bool)
{
    const Lancement l = lancerClient(
        adresseMailto(destinataires, copies, copiesCachees, sujet, texteNoteMapi(corpsTexte)), piecesJointes);
    // The box only appears while the window EnvoiMail2 is visible. Otherwise the reason is noted
    // as not yet told, which leaves it to the caller to show it.
    const bool dite = !l.lance && FormVisible(fenetre::EnvoiMail2);
    if (dite)
        AfficherMessage(l.erreur, 1);
    if (!l.lance)
        noterRaisonEchecEnvoi(l.erreur, dite);
    return l.lance;
}

}
