#pragma once
#include <QString>

// The preview of a mailing campaign's message: the tokens of an e-mail, HTML or SMS template
// filled for the user, the own company, today's date, the CV view of the candidate card, the
// current vacancy with its company, contact and candidates, the shown candidate with the
// sections of the CV, the photograph, the CV colour and the dictionary terms found in the
// CV. Tokens that found no value stay visible. Values are escaped as HTML text. The
// addressee's tokens (the company and contact group of the token list) are left as they are
// for the merge of each recipient: the candidate shown fills only the candidate's tokens.
namespace orv {

// `NumCV` 0 or -1: the candidate the candidate card shows. `NumAO` is accepted and not
// read (the vacancy is the main window's current one). `GarderCouleurs` false: the greys of
// the layout take the colour of the setting CouleurCV.
QString RemplacerToutMailingLoad(QString Texte, qint32 NumCV, qint32 NumAO, bool GarderCouleurs);

}
