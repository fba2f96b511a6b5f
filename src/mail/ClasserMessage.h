#pragma once
#include <QString>

#include "database/Database.h"

namespace orv::platform {
class MimeMessage;
}

// The type a received message is given when it is not an application: the receiving
// server's spam verdict in the header lines, spam markers in the subject, and fixed keyword
// rules over the message text (newsletters, receipts and failure notices, unwanted mail).
// The message analysis (AnalyserDonnees) is the only caller. Nothing is learnt or set.
namespace orv {

namespace type_message {
inline const QString Ordinaire = QString();
inline const QString Candidature = QStringLiteral("CAND");
inline const QString Spam = QStringLiteral("SPAM");
inline const QString Virus = QStringLiteral("VIRUS");
inline const QString Lettre = QStringLiteral("NEWS");
inline const QString Accuse = QStringLiteral("A/R");
inline const QString Supprime = QStringLiteral("DELETED");
}

// "", "SPAM", "VIRUS", or ClasserTexteMessage of the whole source. A sender that is the
// user, the firm, a contact or a company of `base` gets "". When the sender has to be looked
// up and `base` cannot be opened or a lookup fails, the result is "" and no rule is tried.
QString ClasserMessage(const platform::MimeMessage& message, Database& base);
// The same from the message's parts (tests, and callers without a MIME object).
QString ClasserMessage(const QString& expediteur, const QString& entetes, const QString& sujet,
                       const QString& source, Database& base);

// "", "NEWS", "A/R" or "SPAM" for a text (the whole source of a message).
QString ClasserTexteMessage(const QString& texte);

// The header text in the form the filter rules read: upper case, "=" as ":", no spaces.
QString preparerEntetes(const QString& entetes);
// The filter's score and threshold in a prepared header text; 0 when none.
double LireScoreSpam(const QString& entetesPrepares);
double LireSeuilSpam(const QString& entetesPrepares);
// Whether the text reads as a number (a "." or "," decimal separator), and its value.
bool EstNumerique(const QString& valeur, double* nombre = nullptr);

}
