#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "shared/Outcome.h"

namespace orv::platform {
class MimeMessage;
}

// Analysis and storage of one received message, the entry of every message into the base:
// the POP3 pick-up and the Maildir reading hand each fetched message to AnalyserDonnees,
// which reads its identity, decides whether it is an application ("CAND") or gives it the
// type of ClasserMessage, writes the progress line, drops it when an equal row is stored and
// otherwise inserts one `Messages` row with MajBase false and keeps the raw message:
// "EMail<Num>.eml" in PJ/Emails, or `PjMails` rows when files live in the MySQL base.
//
// The row, its raw message and its `PjMails` rows are written in one transaction that is
// committed only once the .eml file is in place, so a pick-up stopped half-way never leaves a
// row without its message (the next pick-up meets the message again and stores it). When a
// server's link goes at the commit, the commit may still have reached it: the .eml file, maybe
// the message's only copy, is kept and noted as in doubt, and the next pick-up settles it
// (resoudreDoutesStockage: the row is there, the file stays; it is not, the file goes and the
// message, unknown to the base, is fetched again).
// Every error is absorbed: the caller sees none, and learns from stockerMessage how it ended.
namespace orv {

class Database;

// What the analysis reads of one message (steps before the storing).
struct MessageAnalyse {
    QDateTime date;
    QString dateTexte;        // "dd/MM/yyyy hh:mm:ss"
    QString cle;              // IP: the POP3 identifier (or the Message-ID), cut to 50
    QString expediteur;       // sender address as given
    QString nomExpediteur;    // display name, CR removed (quotes kept until storing)
    QString cleGlobale;       // Source
    QString destinataire;     // first To address
    QString sujet;            // cleaned subject (quotes kept until storing)
    QString corps;            // analysed body text
    int score = 0;
    QString type;
    bool vide = false;        // no date or no header: nothing stored
};

// The body text a message is analysed by: the mail library's plain text of its HTML body, or its
// default body text when there is no HTML body or it gives no text; lines ending with CR LF.
QString texteCorpsMessage(const platform::MimeMessage& message);
// The application score of a message with those attachment names, body and cleaned subject; a
// CV or a résumé is named as a word, wherever it stands in the subject or the body.
int scoreCandidature(const QStringList& piecesJointes, const QString& corps, const QString& sujet);
// The sender rules of a message that the score did not make an application.
bool expediteurCandidature(const QString& adresse);
// The subject as stored: "Sans objet" when empty; "[", "]", "%" removed, "_" as "-", "*" as
// a blank, 100 characters.
QString nettoyerSujet(const QString& sujet);
// The own address under which the message arrived (`emaildestinataire`). A message sent to
// the firm's address (among `destinataires` or its copies `copies`, written in any case) is
// filed under it, whoever's pick-up took it: every workstation of the team lists the firm's
// mail.
QString adresseDestinataire(const QStringList& destinataires, bool mySql, const QStringList& copies = {});
// The key of an Outlook Message-ID: as it stands up to 50 characters, else a stable
// 50-character form of it without its angle brackets.
QString cleMessageId(const QString& messageId);

// Steps 1 to 4: identity, score, type.
MessageAnalyse analyserMessage(const platform::MimeMessage& message, const QString& origine);

// How the storing of one message ended.
enum class IssueStockage {
    Stocke,     // a new row, with its raw message
    DejaLa,     // an equal row is stored: nothing written
    Refuse,     // nothing the base can hold: no header, no date, a sender that is no address, or
                // values the base refuses for this message alone (too long, too big), or an
                // analysis that broke on it
    EchecBase,  // the base or the disk did not take it, as it would take no other: nothing of it is kept
    Incertain,  // the server's link went at the commit: the row may be stored, its file is kept
};
// `ok`: the message is in the base (stored now, or already there); `message`: why not, in
// French, for Refuse, EchecBase and Incertain.
struct ResultatStockage : Outcome {
    ResultatStockage(qint64 n = 0, IssueStockage i = IssueStockage::EchecBase, QString raison = {})
        : num(n), issue(i)
    {
        ok = i == IssueStockage::Stocke || i == IssueStockage::DejaLa;
        message = std::move(raison);
    }
    qint64 num;  // the new row, 0 when none is known
    IssueStockage issue;
};

// The whole analysis and storing.
ResultatStockage stockerMessage(platform::MimeMessage& message, const QString& origine);
// The same, for the callers that only need the new row's Num (0 when nothing was stored).
qint64 AnalyserDonnees(platform::MimeMessage& message, const QString& origine);

// Settles the messages whose commit was in doubt when an earlier pick-up lost the server: the
// row is in the base, its .eml file stays; it is not, the file goes. A doubt the base cannot
// answer yet waits for the next call.
void resoudreDoutesStockage(Database& base);

// The commit of one received message (tests put a server's death around it; an empty
// function puts back the plain commit).
void setReceivedMessageCommit(std::function<bool(Database&)> commit);

}
