#pragma once
#include <QString>
#include <QStringList>

// The no-follow-up list: "PJ/MailsNoSuivi.txt" of the data folder, one sender address a
// line, kept by hand. Its text and its lines are fields of the program state, published as
// the mailbox window did: "FormMessagerie.MailsNoSuivi" (the whole text) and
// "FormMessagerie.TTMns" (its lines). The walk of received mail reads them.
namespace orv {

namespace champ_messagerie {
inline const QString MailsNoSuivi = QStringLiteral("FormMessagerie.MailsNoSuivi");
inline const QString TTMns = QStringLiteral("FormMessagerie.TTMns");
}

// (Re)loads both fields from the file, creating it with one empty line when it is missing.
// With no data folder known, nothing changes.
void LoadMailsNoSuivi();

QString mailsNoSuivi();
QStringList ttMns();

}
