#pragma once
#include <QString>

namespace orv::platform {
class TextControl;
}

// The template binder: fills the merge fields of a word-processing template (a letter, a
// quote or invoice, a CV layout) from the database and from the open windows: today's date,
// the own company, a contact, an event, a finance document, a company, the current vacancy,
// an assignment, the shown candidate's follow-up and record, and the company's contacts by
// department. Every value goes in through MergeField, so a field keeps the value of the
// first step that fills it; the order of the steps is the order of precedence. Fields no
// step filled are removed at the end. HTML values go through `brouillon`, a hidden second
// control of the calling window.
namespace orv {

using platform::TextControl;

// `NumSoc` -1: not given; `NumContact` above 0 that contact, -1 the company's first one, 0
// none; `NumFinance` 0 or below: none; `NumCV` 0: the candidate the candidate card shows, -1
// none. `NumAO` is accepted and not read: the vacancy is the main window's current one.
void RemplacerToutTX(TextControl& tx, TextControl& brouillon, qint32 NumSoc, qint32 NumContact,
                     qint32 NumFinance, qint32 NumCV, qint32 NumAO);

// The steps, each usable on its own.
void RemplacerMesInformations(TextControl& tx, TextControl& brouillon);
// Puts a picture in place of every field of the name, sized to the cell that holds
// "[photographie]" or 124 pixels wide outside a table.
void MergeImageField(TextControl& tx, const QString& nom, const QString& chemin);
void RemplacerEvenementTX(TextControl& tx);
// Returns the contact's company number, -1 when the contact is not found.
qint32 RemplacerContactTX(TextControl& tx, qint32 NumContact);
void RemplacerFinanceTX(TextControl& tx, qint32 NumSoc, qint32 NumFinance);
void RemplacerSocieteTX(qint32 NumSoc, TextControl& tx, qint32 NumContact);
void RemplacerAOTX(TextControl& tx, TextControl& brouillon);
void RemplacerAffectationTX(qint32 NumSoc, TextControl& tx);
void RemplacerSuiviTX(TextControl& tx, TextControl& brouillon);
void RemplacerInfoOrvTX(TextControl& tx, TextControl& brouillon, qint32 NumCV, qint32 NumContact);

// "05,00 %": a fraction as a percentage with two decimals and at least two digits before
// the decimal comma.
QString percentText(double fraction);

}
