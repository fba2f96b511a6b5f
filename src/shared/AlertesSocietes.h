#pragma once
#include <QString>

// The two alert lists of the companies screen: the companies with a pending scheduled action
// and those with a recently received e-mail, which put their symbols on the company tree.
// They are texts of the program state (FormProspect.ListeAlertesActions and
// ListeAlertesMails): each company as " n" (or "-n"), a blank after the last; a company n is
// listed when " n " occurs in the text. The company tree fills them (AfficherSymboles), the
// mail pick-up adds to the e-mail list, the event engine takes a company off the action list,
// and the period menus and every change of base empty both.
namespace orv::alertes_soc {

// Entry of a company number: " 12", or "-1" for a negative number.
QString entree(qint64 numSoc);
// Whether the company is in a list text.
bool contient(const QString& liste, qint64 numSoc);
QString actions();
QString mails();
// A company that has just received a message.
void AjoutAlerte(qint32 numSoc);
// A company with no pending action left.
void SupprAlerte(qint32 numSoc);
// Both lists emptied: the next symbols are those the events give now.
void ReinitAlertes();

}
