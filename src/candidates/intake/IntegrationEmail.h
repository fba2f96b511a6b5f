#pragma once
#include <QString>
#include <functional>

#include "database/Database.h"

// CV intake from received mail, the maintenance passes of the deferred queue, and the purge
// of candidates without documents. The mail engine stores each application as a `Messages`
// row of type "CAND"; IntegrationCVparEmail reads the CV files attached to the stored .eml
// (IntegrationCVparEmailAdo: the `PjMails` rows when files live in the MySQL base), has each
// integrated by AnalyseCV, writes the reception event, classifies a new candidate, appends one
// "CANDIDATURE TRAITEE -  " line per attachment to the message and takes it out of the queue.
// The events, the classification and the mark of one message are written in one transaction
// once its attachments are analysed, so a copy stopped in between leaves the message queued
// with none of them, and the next run writes each event once.
// No window, no question; errors go to the logs.
namespace orv {

// The base of these passes: the one given here, else OuvrirBase().
void setBaseIntegrationEmail(const Database& base);

// The kind of application of a classification text (its search form), written into the
// `StatutCV` of a new candidate.
QString TypeCandidature(const QString& texte);

// One processing line of an attachment (CR LF at its end).
QString ligneCandidatureTraitee(const QString& statut, const QString& nomFichier);

// An attachment the intake reads as a CV: a document by the end of its name, in any case.
bool estPieceCV(const QString& nom);

void IntegrationCVparEmail();
void IntegrationCVparEmailAdo();
// Called once a message's attachments are analysed, before its reception events and its mark
// are written (tests end the process there).
void setAvantMarquage(std::function<void()> f);

// Integrates the CV files waiting in PJ/CVaIntegrer and removes them (".old" appended to
// a file that cannot be removed; such a file is never analysed again). Each file is taken
// from the queue before it is read, so copies working at once never read the same file
// (FileDifferee.h). A file leaves the queue only once its candidate or its set-aside copy is
// written: one whose analysis the base could not take stays queued for the next run, and when
// the disk refuses a write the file stays, the pass stops and says "Disque plein : <folder>"
// (then false). `supprimer` removes one file (QFile::remove by default).
bool IntegrationCVpourSynchro();
bool IntegrationCVpourSynchro(const std::function<bool(const QString& chemin)>& supprimer);

}
