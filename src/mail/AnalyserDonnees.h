#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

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
// row without its message (the next pick-up meets the message again and stores it).
// Every error is absorbed: the caller sees none.
namespace orv {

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

// The application score of a message with those attachment names, body and cleaned subject.
int scoreCandidature(const QStringList& piecesJointes, const QString& corps, const QString& sujet);
// The sender rules of a message that the score did not make an application.
bool expediteurCandidature(const QString& adresse);
// The subject as stored: "Sans objet" when empty; "[", "]", "%" removed, "_" as "-", "*" as
// a blank, 100 characters.
QString nettoyerSujet(const QString& sujet);
// The own address under which the message arrived (`emaildestinataire`).
QString adresseDestinataire(const QStringList& destinataires, bool mySql);
// The key of an Outlook Message-ID: as it stands up to 50 characters, else a stable
// 50-character form of it without its angle brackets.
QString cleMessageId(const QString& messageId);

// Steps 1 to 4: identity, score, type.
MessageAnalyse analyserMessage(const platform::MimeMessage& message, const QString& origine);

// The whole analysis and storing. Returns the new row's Num, 0 when nothing was stored.
qint64 AnalyserDonnees(platform::MimeMessage& message, const QString& origine);

}
