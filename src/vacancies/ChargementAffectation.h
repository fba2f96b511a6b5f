#pragma once
// The placement window without its window: its hidden numbers, its fields and its eight
// captions, the loading step each number runs when its text changes, "Valider" and
// "Supprimer". The text itself is composed and read by DetailAffectation.

#include "vacancies/DetailAffectation.h"

#include <array>
#include <functional>

namespace orv {

namespace fenetre_affectation {
inline const QString Titre = QStringLiteral("  Affectation");
inline const QString ErreurCV = QStringLiteral("Erreur sur ce CV");
inline const QString ConfirmerSuppression = QStringLiteral("Confirmez-vous la suppression de cet évènement ?");
inline const QString Supprime = QStringLiteral("Evènement supprimé");
}

// The full name of a contract abbreviation ("CDI" …), or an empty text.
QString nomContratAffectation(const QString& typeContrat);

class ChargementAffectation {
public:
    explicit ChargementAffectation(std::function<Database()> base) : base_(std::move(base)) {}

    // Hidden numbers (decimal texts). Each setter runs its loading step when the text changes.
    void setNumCV(const QString& texte);
    void setNumContact(const QString& texte);
    void setNumSoc(const QString& texte) { numSoc_ = texte; }
    void setNumSocDest(const QString& texte);
    void setNumAO(const QString& texte, const QDate& aujourdhui);
    void setNumEvt(const QString& texte);
    const QString& numCV() const { return numCV_; }
    const QString& numContact() const { return numContact_; }
    const QString& numSoc() const { return numSoc_; }
    const QString& numSocDest() const { return numSocDest_; }
    const QString& numAO() const { return numAO_; }
    const QString& numEvt() const { return numEvt_; }
    const QString& detail() const { return detail_; }

    // The visible fields; item 0 of the captions is champs().concernant.
    ChampsAffectation& champs() { return champs_; }
    const ChampsAffectation& champs() const { return champs_; }
    QString etiquette(int i) const { return i == 0 ? champs_.concernant : etiquettes_.at(size_t(i)); }
    void setEtiquette(int i, const QString& t);

    // "Valider": the text composed and written; Enregistree when the window is to close.
    IssueAffectation valider(const QDate& aujourdhui);
    // "Supprimer" once confirmed: the event of an existing placement is deleted. False when the
    // base refused (the error is in the base's lastError).
    bool supprimer();

private:
    std::function<Database()> base_;
    QString numCV_, numContact_, numSoc_, numSocDest_, numAO_, numEvt_, detail_;
    ChampsAffectation champs_;
    std::array<QString, 8> etiquettes_;
};

}
