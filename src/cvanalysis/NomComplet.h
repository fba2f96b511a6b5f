#pragma once
#include <QString>
#include <QStringView>

// A person's whole name written in one text ("Anne Martin", "MARTIN Anne", "Jean de La
// Fontaine") cut into surname and first name by the rules the CV identity applies to a head
// line that holds just a name: a known first name, the word in capitals as the surname, a
// particle kept with the surname. A text in which no word tells the first name stays whole
// as the surname.
namespace orv {

struct NomEtPrenom {
    QString nom;
    QString prenom;
};

NomEtPrenom SeparerNomComplet(QStringView complet);

}
