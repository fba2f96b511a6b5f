// One workstation of the chat, for the tests that run several of them as separate processes
// on one shared folder (each run with its own user and private temporary folder).
//   tchat_poste <data folder> <user> [--pj <attachment folder>] envoyer <recipient> <text>
//   tchat_poste <data folder> <user> [--pj <attachment folder>] voir
//   tchat_poste <data folder> <user> pied
// "envoyer" prints the sender's exchange text after its message, "voir" what this user sees
// of the file, "pied" 1 when this user's footer would raise the chat, else 0.
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTextStream>

#include "shell/NoticeFile.h"
#include "shell/Tchat.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments().mid(1);
    QTextStream out(stdout);
    if (a.size() < 3)
        return 2;
    const QString chemin = a.takeFirst();
    const QString utilisateur = a.takeFirst();
    QString pj;
    if (a.value(0) == QLatin1String("--pj")) {
        a.removeFirst();
        pj = a.takeFirst() + QStringLiteral("(MySQL)");
    }
    const QString fichier = orv::fichierTchat(chemin, pj, !pj.isEmpty());
    const QString commande = a.value(0);
    if (commande == QLatin1String("envoyer") && a.size() == 3) {
        orv::Tchat t(fichier, utilisateur);
        t.choisirDestinataire(a[1]);
        if (!t.envoyer(a[2], QDateTime::currentDateTime()))
            return 1;
        out << t.echanges();
        return 0;
    }
    if (commande == QLatin1String("voir")) {
        QFile f(fichier);
        const QByteArray contenu = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        out << orv::vueTchat(contenu, utilisateur);
        return 0;
    }
    if (commande == QLatin1String("pied")) {
        const QString ligne = orv::derniereLigneNotices(orv::fichierNotices(chemin));
        out << (orv::noticePourUtilisateur(ligne, utilisateur).ouvrirTchat ? "1" : "0");
        return 0;
    }
    return 2;
}
