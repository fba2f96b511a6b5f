#pragma once
#include <QString>

#include "templates/MergeValues.h"

// The token merge: turns a template text into the text that is sent, printed or shown (an
// e-mail's HTML, an HTML document, an SMS, a subject line, the candidate card's CV and
// follow-up views) by filling its #tokens# with the values of the user, the own company,
// today's date and the records that the call names or that the windows show: a company, a
// contact, the current vacancy, the shown candidate, the open finance document, the open
// event and the candidate's follow-up. What the windows show is read from their published
// fields and through mergeWindows() (MergeHooks.h), so the same call gives different texts
// depending on what is open. Tokens of the master list left without a value are removed.
namespace orv {

// `NumSoc`: the company (-1: the company of the contact); `NumContact`: the contact (-1: the
// company's first contact, 0: none); `NumCV`: the candidate (0 or -1: the one the candidate
// card shows). `NumFinance` and `NumAO` are accepted and not used: the finance document is
// the one open or the company card's latest, the vacancy the main window's current one.
// `GarderCouleurs` false: the greys of the layout take the colour of the setting CouleurCV.
// `forme`: HTML escapes every plain value; plain text (subjects, SMS) inserts them as they are.
QString RemplacerTout(QString Texte, qint32 NumSoc, qint32 NumContact, qint32 NumFinance,
                      qint32 NumCV, qint32 NumAO, bool GarderCouleurs,
                      MergeForm forme = MergeForm::Html);

}
