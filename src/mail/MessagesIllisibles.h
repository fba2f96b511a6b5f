#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

// The messages of a mailbox (a POP3 account, a mail-client folder) that a pick-up passes over
// because they cannot be read, or that it takes only in part because they are too large: told
// once, then passed over by every later pick-up. The telling goes to the error log, to the
// progress file of a background run and to a message box, which a windowless run writes on its
// error output.
namespace orv::mail {

// One text told at the end of a pick-up, in those three places (`label`: the error log's).
void direFinReleve(const QString& texte, const QString& label = QStringLiteral("LireMails"));

class MessagesIllisibles {
public:
    // `fichier` keeps the keys of the messages already told; `boite` names the mailbox after
    // "de" ("de la boîte", "du dossier « INBOX »"), `ouIlsRestent` where they stay ("sur le
    // serveur", "dans le dossier").
    MessagesIllisibles(const QString& fichier, const QString& boite, const QString& ouIlsRestent,
                       const QString& label = QStringLiteral("LireMails"));
    bool contient(const QString& cle) const { return connus_.contains(cle); }
    // A message passed over: its key, its place as the user finds it, and why.
    void noter(const QString& cle, const QString& place, const QString& raison);
    // Tells the new ones, and keeps in the file the keys of `presents` (the mailbox's messages
    // now) that were told, so the file does not outgrow the mailbox.
    void finir(const QStringList& presents);

private:
    QString fichier_;
    QString boite_;
    QString ouIlsRestent_;
    QString label_;
    QSet<QString> connus_;
    QStringList nouveaux_;
};

// The messages too large for a pick-up: each told by its sender, subject and size.
class MessagesTropGros {
public:
    void noter(const QString& expediteur, const QString& sujet, qint64 taille);
    void finir(qint64 tailleMax);

private:
    QStringList lignes_;
};

// A size as the user reads it: "212,4 Mo".
QString texteTaille(qint64 octets);

}
