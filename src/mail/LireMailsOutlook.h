#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "candidates/intake/IntegrationDossierCourrier.h"

namespace orv::platform {
class MimeMessage;
}

// Reading recent mail from the local mail-client store (the Maildir tree standing for the
// desktop mail client's folders): the messages of the default inbox, or of a folder the
// user picks, sent within the last days, are handed oldest first to AnalyserDonnees with
// the origin "Outlook", then MAJbaseCourrier runs and, with RecupPJ, the CV intake.
namespace orv {

// The root of the store is racineMaildir() (candidates/intake/IntegrationDossierCourrier.h).

// A sender whose address is no mail address (a name, an internal identifier) takes the first
// address of its card in the store's contacts folder (setting "ContactsVcf"), found by that
// address or by the sender's name, and the card's "Last, First" as its name. True when the
// message was changed.
bool appliquerContactExpediteur(platform::MimeMessage& m);

// Asks the user for a folder among the store's folders; returns its name, or a null text
// when the user gave none. The mail windows install it; without it no folder is picked.
using ChoixDossier = std::function<QString(const QStringList& dossiers)>;
ChoixDossier setChoixDossier(ChoixDossier choix);

// The positions (newest first) that the reading converts: the items whose sent day is on or
// after the start day, up to the last of them; the scan stops at the 26th item sent more
// than 10 days before the start day since the last item in range.
QList<int> positionsALire(const QList<QDate>& joursEnvoi, const QDate& debut);

// The reading. `compte` is accepted and not used.
void LireMailsOutlook(int jours, const QString& dossier, const QString& compte);

}
