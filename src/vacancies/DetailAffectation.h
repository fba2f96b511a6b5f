#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "database/Database.h"

// The text of a placement event (an Evenements row of user "Planning"): composed from the
// placement window's fields and read back into them. The company card, the calendar and the
// template merge read this text too, so its marker, first line and labels stay as they are.
namespace orv {

namespace detail_affectation {
inline const QString Marqueur = QStringLiteral("AFFECTATION du ");
inline const QString FinOuverte = QStringLiteral("31/12/2099");
inline const QString UtilisateurPlanning = QStringLiteral("Planning");
inline const QString LigneRenouvelable = QStringLiteral("Renouvelable par tacite reconduction");
inline const QString MessageDateInvalide =
    QStringLiteral("La date de %1 doit être une date de la forme jj/mm/aaaa. Veuillez la corriger.");
}

struct ChampsAffectation {
    QString dateDeb;
    QString dateFin;
    QString concernant;  // the candidate's name
    QString typeContrat;
    QString fonction;
    QString raisonSociale;
    QString lieu;
    QString montant;
    QString referenceAO;
    bool renouvelable = false;
    // Lines that other parts of the program appended to the text (a completion, a
    // re-planning): kept as they are when the text is composed again.
    QStringList lignesAjoutees;
};

// The text of the placement: an empty start becomes today, an empty end the open end (both
// kept in the fields); apostrophes stored as blanks; lines appended by others kept after it.
QString ComposerDetailAffectation(ChampsAffectation& champs, const QDate& aujourdhui);

// The fields from a stored text: whole values after the first ":" of each labelled line, the
// dates after " du " and " au " (the last such line wins); a field no line names keeps its
// content. Lines of neither kind are kept in lignesAjoutees.
void LireDetailAffectation(const QString& detail, ChampsAffectation& champs);

// Whether a date of the window reads as a day/month/year date of 10 characters.
bool dateAffectationValide(const QString& texte);

enum class IssueAffectation { SansSociete, DateInvalide, Enregistree, Echec };

// "Valider" of the placement window: nothing without a company (numSoc 0); the text composed;
// a start or end that is not a date is named to the user and nothing is written; then the
// text of event `numEvt` rewritten, or a new "Planning" event on the candidate's company row
// dated at the start (values bound).
IssueAffectation EnregistrerAffectation(Database& db, ChampsAffectation& champs, qint64 numSoc, qint64 numEvt,
                                        const QDate& aujourdhui);

}
