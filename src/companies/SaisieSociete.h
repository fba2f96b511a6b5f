#pragma once
#include <QString>

#include "shared/Outcome.h"

// The quick entry of the company card and the registration of a card's contact to a
// collective event, without the window. ValiderSaisie_Click is the one door through which
// other windows log a text on the shown company.
namespace orv::saisie_soc {

// `ok`: the event is written; `message`: shown to the user (empty: none).
struct ResultatSaisie : Outcome {
    bool focusTexte = false;
    qint32 numEvt = 0;      // the event written, 0 for none
};
// A text typed for the company `num` (the card's Num, empty when none is shown). The text
// goes to the event engine unchanged; `arbreVide` chooses the message without a company.
ResultatSaisie ValiderSaisie(const QString& num, const QString& texte, bool arbreVide);

// The registration text of a collective event's text: after "vous avez écrit", then its
// first line when that line is longer than 10 characters.
QString texteInscription(const QString& detailCollectif);

struct Inscription {
    qint32 numSoc = 0;
    QString nomCarte;       // the name of the current business card; empty: no card
    QString raisonSociale;
};
// Registers the card's contact to the collective event `numEvt`: a participant line on the
// collective event and a registration event of the company, written together. Needs the
// right to create events. The number of the registration event, 0 when nothing was written.
qint32 InscrireCollectif(qint32 numContact, qint64 numEvt, const Inscription& ins);

}
