#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

#include "database/Database.h"

// The word index of received messages: it lets the mailbox's search read only the messages
// that can hold the searched text instead of every message of the base. Each message's
// content followed directly by its subject (the text the search reads) is cut into words,
// folded to the case-blind form the search compares; `LexiqueMessages` holds each word once,
// `MotsMessages` which message holds which word, `MessagesIndexes` which messages were read.
//
// The index only narrows: `candidatsRecherche` answers a set of messages that surely holds
// every match, and the caller still applies its exact test to each of them. Writers of
// `Messages` (the mail engine, the caller identification, the CV intake, the mailbox's
// delete) keep it current; rows written by anything else are read by the bounded catch-up
// that each search runs first.
namespace orv {

// The search's case-blind form of a text: every character folded on its own, so a text
// found in another stays found in their folded forms, position for position.
QString plierTexteMessage(QStringView texte);

// The distinct words of a message's content followed by its subject, folded. `motsLongs`
// tells that a word was longer than a stored word and was cut.
QStringList motsMessage(const QString& contenu, const QString& sujet, bool* motsLongs = nullptr);

// Makes the index's tables when the base lacks them. False when it could not.
bool preparerLexiqueMessages(Database& db);

// (Re)indexes these messages from their stored content and subject; a number without a row
// is taken out. False on a database error (the messages are then left for the catch-up).
bool indexerMessages(Database& db, const QList<qint64>& nums);
bool indexerMessage(Database& db, qint64 num);
// Takes deleted messages out of the index.
bool retirerMessagesIndex(Database& db, const QList<qint64>& nums);

// Messages the index has not read yet, at most `maximum`, in number order; nothing on a
// database error. Once a catch-up on this connection has found nothing left, only the
// messages numbered above what it saw are looked at, and the whole base again after a minute.
std::optional<QList<qint64>> messagesNonIndexes(Database& db, int maximum);
// Indexes at most `maximum` messages the index has not read. Returns how many were indexed
// and whether any were left over (`reste`), or nothing on a database error.
struct Rattrapage {
    int indexes = 0;
    bool reste = false;
};
std::optional<Rattrapage> rattraperIndexMessages(Database& db, int maximum);

// How many messages a search reads into the index before it looks.
inline constexpr int kRattrapageRecherche = 3000;

// The messages that can hold `recherche` (found without case in content followed by
// subject): nothing when the index cannot narrow the search (no word in it, too vague,
// messages left unread, a database error), else every message number that may match, in
// no order. Runs the bounded catch-up first.
std::optional<QList<qint64>> candidatsRecherche(Database& db, const QString& recherche,
                                                int rattrapage = kRattrapageRecherche);

}
