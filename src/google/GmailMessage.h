#pragma once
#include "google/JsonReader.h"

#include <stdexcept>

// The reference of one Gmail message (gmailMessage): its id, its thread's id and its label
// ids, filled from the Gmail API's JSON through the lenient reader.
namespace orv::google {

class gmailMessage {
public:
    QString id;
    QString threadId;
    // The Collection of label texts read, or the empty value when the member is absent.
    JsonValue labelIds;

    // Fails (std::runtime_error) on a text that does not read as an object and on a null id,
    // keeping the fields set before.
    void fromJson(const QString& jsonString);
    void fromObject(const JsonValue& message);
};

}
