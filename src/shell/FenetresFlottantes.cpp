/*
 * Holds the fixed window lists and the position test that the main window's resizing and
 * activation rely on. The lists are built once and returned by reference, and their order is part
 * of the rule. amenerDevant judges one window from the values it is given and touches no window
 * itself.
 */
#include "shell/FenetresFlottantes.h"

#include <cstdlib>

namespace orv::fenetres_flottantes {

const QStringList& fermeesAuRedimensionnement()
{
    static const QStringList noms = {QStringLiteral("FormPopMenu"), QStringLiteral("MenuSysteme"),
                                     QStringLiteral("FormStats"), QStringLiteral("FormNewCal"),
                                     QStringLiteral("FormListeActions")};
    return noms;
}

const QList<Flottante>& ordreActivation()
{
    using C = Flottante::Condition;
    static const QList<Flottante> ordre = {
        {QStringLiteral("FormParametres"), C::Toujours, false},
        {QStringLiteral("FormProcessus"), C::Toujours, false},
        {QStringLiteral("FormAccueil"), C::Toujours, false},
        {QStringLiteral("FormAO"), C::PresDuBordGauche, true},
        {QStringLiteral("FormEnvoiSMS"), C::Toujours, false},
        {QStringLiteral("FormEnvoiMail2"), C::Toujours, false},
        {QStringLiteral("FormNewModeles"), C::Toujours, false},
        {QStringLiteral("FormAction"), C::Toujours, false},
        {QStringLiteral("FormReporting"), C::AvantBordDroit, false},
        {QStringLiteral("FormFiltre"), C::PresDuBordGauche, false},
        {QStringLiteral("FormGraph"), C::PresDuBordGauche, false},
        {QStringLiteral("FormDetailFinance"), C::Toujours, false},
        {QStringLiteral("FormRepriseCSV"), C::Toujours, false},
        {QStringLiteral("FormSynchronisation"), C::Toujours, false},
        {QStringLiteral("FormAppelTel"), C::AvantBordDroit, false},
        {QStringLiteral("FormJourCalendrier"), C::AvantBordDroit, false},
        {QStringLiteral("FormMessagerie"), C::AvantBordDroit, true},
        {QStringLiteral("FormContact"), C::AvantBordDroit, false},
    };
    return ordre;
}

bool amenerDevant(const Flottante& f, int gauche, bool etatNormal, int L, int W)
{
    // Tested before the position, so a minimised or maximised FormAO or FormMessagerie stays back
    // wherever it lies.
    if (f.etatNormalExige && !etatNormal)
        return false;
    switch (f.condition) {
    case Flottante::Condition::Toujours:
        return true;
    case Flottante::Condition::PresDuBordGauche:
        // The distance counts on both sides: with L = 3000, a left edge of 12999 passes and 13000
        // does not.
        return std::abs(gauche - L) < 10000;
    case Flottante::Condition::AvantBordDroit:
        // With L = 0 and W = 15000 the limit is 14000: 13999 passes, 14000 does not. Nothing
        // limits how far left the window may be.
        return L + W - 1000 > gauche;
    }
    return false;
}

}
