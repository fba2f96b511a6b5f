/*
 * Each operation reads a whole list text from the program state, edits it and writes it back, so
 * the state holds the only copy. The blanks around a number are what delimit an entry.
 */
#include "shared/AlertesSocietes.h"

#include "shared/FormProspectFields.h"
#include "shared/ProgramState.h"

namespace orv::alertes_soc {

QString entree(qint64 numSoc)
{
    return numSoc < 0 ? QString::number(numSoc) : QLatin1Char(' ') + QString::number(numSoc);
}

bool contient(const QString& liste, qint64 numSoc)
{
    return liste.contains(QLatin1Char(' ') + QString::number(numSoc) + QLatin1Char(' '));
}

QString actions() { return state().fieldText(fields::FormProspect::ListeAlertesActions); }
QString mails() { return state().fieldText(fields::FormProspect::ListeAlertesMails); }

void AjoutAlerte(qint32 numSoc)
{
    state().setField(fields::FormProspect::ListeAlertesMails, mails() + entree(numSoc) + QLatin1Char(' '));
}

void SupprAlerte(qint32 numSoc)
{
    QString liste = actions();
    // The closing blank keeps 12 from matching inside 123. One blank is put back for the next
    // entry: " 12 13 " becomes " 13 ".
    liste.replace(entree(numSoc) + QLatin1Char(' '), QStringLiteral(" "));
    state().setField(fields::FormProspect::ListeAlertesActions, liste);
}

void ReinitAlertes()
{
    state().setField(fields::FormProspect::ListeAlertesActions, QString());
    state().setField(fields::FormProspect::ListeAlertesMails, QString());
}

}
