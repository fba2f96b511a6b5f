/*
 * Fills a message reference from JSON: the parsed text goes to the object reader, which assigns
 * id, labelIds and threadId in that order, so a failure on threadId leaves the first two already
 * replaced.
 */
#include "google/GmailMessage.h"

namespace orv::google {

void gmailMessage::fromJson(const QString& jsonString)
{
    fromObject(ParseJson(jsonString));
}

void gmailMessage::fromObject(const JsonValue& message)
{
    if (message.kind() != JsonValue::Kind::Dictionary)
        throw std::runtime_error("gmailMessage: not an object");
    const auto d = message.dictionary();
    QString text;
    if (!d->item(QStringLiteral("id")).toText(text))
        throw std::runtime_error("gmailMessage: id");
    id = text;
    labelIds = d->item(QStringLiteral("labelIds"));
    if (!d->item(QStringLiteral("threadId")).toText(text))
        throw std::runtime_error("gmailMessage: threadId");
    threadId = text;
}

}
