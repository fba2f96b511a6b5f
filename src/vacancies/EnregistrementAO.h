#pragma once
#include <QString>
#include <QStringList>

#include "database/Database.h"
#include "shared/MessageBox.h"
#include "vacancies/AnalyseAnnonce.h"
#include "vacancies/FicheAO.h"

// Saving and deleting the vacancy of the card, without its window. A save writes, in one
// transaction, the company found or created for a new vacancy (with its contact and event),
// the AO row (values bound, the new row's number being its own key) and a new vacancy's
// creation event; the synchronisation journal is written after the commit. A deletion
// removes the row, its selection rows and the events marked with its number, in one
// transaction.
namespace orv {

namespace enregistrement_ao {
inline const QString MessageFonction = QStringLiteral("Veuillez saisir une fonction");
inline const QString MessageCreation = QStringLiteral("Création effectuée");
inline const QString MessageMiseAJour = QStringLiteral("Mise à jour effectuée");
inline const QString MessageEchec =
    QStringLiteral("La mise à jour n'a pas pu se faire. Veuillez vérifier les données saisies");
inline const QString& QuestionFermer = QuestionEnregistrerModifications;
inline const QString QuestionUnload =
    QStringLiteral("Des modifications on été apportées. Souhaitez-vous les enregistrer ?");
inline const QString MessagePasCree = QStringLiteral("Ce poste n'est pas encore créé");
inline const QString QuestionSupprimer = QStringLiteral("Confirmez-vous la suppression de ce poste ?");
inline const QString CategorieCreee = QStringLiteral("CREEE PAR DEFINITION DE POSTE");
inline const QString EvenementSociete = QStringLiteral("Création société par anayse AO");
inline const QString LabelErreur = QStringLiteral("FormAO MAJ");
inline const QString MarqueurReference = QStringLiteral("Référence interne : ");
}

// The texts of a vacancy's creation event.
QString detailCreationAO(const QString& reference, const QString& fonction, qint64 num);

// Saves the card. True when the AO row was written; an unchanged card writes nothing (false).
// On failure the two messages are shown, the error logged, nothing of the save stays in the
// base and the card keeps its texts and stays new when it was new.
bool EnregistrerAO(Database& db, FicheAO& fiche, const ContexteAnalyse& ctx);

// What a click of "Sauvegarder" did.
enum class IssueSauvegarde { SansFonction, Cree, MisAJour, Inchange, Echec };
// "Sauvegarder": title cut to 50 characters, the checks and messages around the save.
IssueSauvegarde BoutonSauvegarder(Database& db, FicheAO& fiche, const ContexteAnalyse& ctx);
// Closing the card ("Fermer", then the unload): the questions and the saves they start.
void FermerFiche(Database& db, FicheAO& fiche, const ContexteAnalyse& ctx, bool parBoutonFermer);

// "Supprimer": the questions, then the row, its selection rows and its marked events deleted
// in one transaction. True when deleted (the card is then emptied).
bool SupprimerAO(Database& db, FicheAO& fiche);

}
