#pragma once
#include <QString>

namespace orv {

// The first line of a contact card: the contact's function, else its service, with a few
// common French job-title abbreviations spelt out and texts of 5 characters or more in proper
// case. The argument is the service, ";" and the function.
QString DevelopperFonction(const QString& serviceEtFonction);

}
