#pragma once
#include <QList>

class QWidget;

// The card's identity widgets as the candidate actions use them: a click on the surname or
// first name opens the contact card (then the focus goes back to the list's search box), a
// click on an identity label opens it too, the right button on any of them pops up the
// candidate menu for a stored candidate, and files dropped on the surname or first name are
// added to the candidate's documents after one question. The card calls it once with its
// widgets.
namespace orv {

void brancherIdentiteCarte(QWidget* nom, QWidget* prenom, const QList<QWidget*>& identite);

// "Nouveau(x) CV": a fresh import assistant for a user holding right 13.
void NouveauProspect_Click();

}
