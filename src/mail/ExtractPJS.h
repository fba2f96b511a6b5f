#pragma once
#include <QtGlobal>

#include "database/Database.h"

// Filing of a received message's attachments among a company's documents: files of the
// company folder "PJ/S<n>" (from the stored .eml), or, when files live in the MySQL base,
// `Documents` rows copied from the message's `PjMails` rows. Names from the message become
// safe base names inside the company folder.
namespace orv {

void ExtractPJS(qint64 numSoc, qint64 numMsg, Database& base);

}
