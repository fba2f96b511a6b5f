#include "vacancies/ui/FenetresAO.h"

#include "shell/ui/Navigation.h"
#include "vacancies/DepotAO.h"
#include "vacancies/MailsGroupeAO.h"
#include "vacancies/ui/FormAffectation.h"
#include "vacancies/ui/FormPublicationAO.h"
#include "vacancies/ui/FormSelectSoc.h"

namespace orv {

void installFenetresAO()
{
    enregistrerFenetre(QStringLiteral("FormSelectSoc"), [] { ouvrirFormSelectSoc(); });
    enregistrerFenetre(QStringLiteral("FormAffectation"), [] { formAffectation(); });
    enregistrerFenetre(QStringLiteral("FormPublicationAO"), [] { ouvrirFormPublicationAO(); });
    // A candidate dropped into a "placés" group of a vacancy: a new placement on that vacancy.
    crochetsDepotAO().FormAffectation = [](const QString& numCV, qint64 numAO) {
        FormAffectation* f = formAffectation();
        f->setNumCV(numCV);
        f->setNumAO(QString::number(numAO));
    };
    // The candidate screen's group menu: the window with its four numbers.
    crochetsDepotAO().FormAffectationCV = [](qint64 numCV, qint64 numContact, qint64 numAO, qint64 numSoc) {
        FormAffectation* f = formAffectation();
        f->setNumCV(QString::number(numCV));
        f->setNumSoc(QString::number(numSoc));
        f->setNumContact(QString::number(numContact));
        f->setNumAO(QString::number(numAO));
    };
    // Entering a group prepares its mail in the compose window.
    crochetsDepotAO().PreparerMailCategorie = [](qint64 numCV, const QString& groupe) {
        PreparerMailCategorie(numCV, groupe);
    };
    crochetsDepotAO().PreparerMailCategorieAO = [](qint64 numCV, const QString& groupe, qint64 numAO) {
        PreparerMailCategorieAO(numCV, groupe, numAO);
    };
}

}
