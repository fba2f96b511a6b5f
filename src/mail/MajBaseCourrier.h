#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "database/Database.h"

// The walk of the stored messages into the records (MAJbaseCourrier): every `Messages` row
// not yet walked (MajBase false, a sender, type "", "A/R" or "CAND") is matched against the
// no-follow-up list, the contacts and the companies; the reception event is written on the
// sender's company, delivery failures are noted on the contacts, the attachments of a
// linked message are filed, and the row is marked with its outcome. Then the applications
// go to the CV intake and process trigger 0 fires once per message of today or yesterday.
//
// Each walked row is one transaction, its mark included, so a walk stopped half-way never
// writes a row's events twice. One walk runs at a time (a lock file beside the base, a
// named lock on MariaDB).
namespace orv {

// The working values of one walked message.
struct TravailMessage {
    qint64 num = 0;
    QString type;
    QString adresseTraitee;
    QString societeDevinee;
    qint64 numSocMessage = -1;
    qint32 numContactMessage = 0;
    QString resultat;
    bool noSuivi = false;
    bool analyseContenu = false;
    bool trouveParAdresse = false;
    QStringList identite;  // AnalyserSignature's 12 fields
    // The row as read.
    QDateTime dateHeure;
    QString nomExpediteur, emailExpediteur, sujet, contenu, ip;
};

// The contact or prospect creation for a sender found nowhere; the mail-sending module
// installs it. Until then nothing is created.
using CreationProspect = std::function<void(TravailMessage& travail, Database& base)>;
CreationProspect setCreationProspect(CreationProspect creation);

// Adds a company to the company screen's list of companies with received mail (" <n> ").
void AjoutAlerte(qint64 numSoc);

// Whether the sender address stands in the no-follow-up list text (containment).
bool estNoSuivi(const QString& adresse, const QString& liste);
// The reception event's text of a message.
QString detailReception(const QString& nom, const QString& email, const QString& sujet,
                        const QString& contenu);

// The walk. Returns false when another walk held the lock.
bool MAJbaseCourrier();

}
