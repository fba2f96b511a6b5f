#pragma once
// The placement window: a candidate placed on a mission for a client company, recorded as a
// "Planning" event of the candidate's own company row. Callers drive it through its numbers.

#include "vacancies/ChargementAffectation.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

class FormAffectation : public QWidget {
    Q_OBJECT
public:
    explicit FormAffectation(QWidget* parent = nullptr);
    ~FormAffectation() override;

    // The base used (the shared base by default; tests give theirs).
    void setBase(std::function<Database()> base);

    // The numbers; each runs its loading step when its text changes.
    void setNumCV(const QString& t);
    void setNumContact(const QString& t);
    void setNumSoc(const QString& t);
    void setNumSocDest(const QString& t);
    void setNumAO(const QString& t);
    void setNumEvt(const QString& t);
    void setEtiquette(int i, const QString& t);
    // The vacancy card's new placement: the candidate, its own company as client, the vacancy,
    // and today as the start when still empty.
    void nouvellePlacementAO(const QString& numCV, const QString& numSocDest, const QString& numAO);

    ChargementAffectation& modele() { return m_; }
    QLineEdit* champ(const QString& nom) const;
    QLabel* etiquette(int i) const { return labels_.at(size_t(i)); }

    // The window on screen (created and placed on first use).
    static FormAffectation* instance();

private:
    void lireSaisie();
    void afficher();
    void Valider_Click();
    void Supprimer_Click();

    ChargementAffectation m_;
    QLineEdit* typeContrat_ = nullptr;
    QLineEdit* fonction_ = nullptr;
    QLineEdit* dateDeb_ = nullptr;
    QLineEdit* dateFin_ = nullptr;
    QCheckBox* renouvelable_ = nullptr;
    QLineEdit* raisonSociale_ = nullptr;
    QLineEdit* lieu_ = nullptr;
    QLineEdit* montant_ = nullptr;
    QLineEdit* referenceAO_ = nullptr;
    QLabel* nomContrat_ = nullptr;
    std::array<QLabel*, 8> labels_{};
    QPushButton* valider_ = nullptr;
    QPushButton* supprimer_ = nullptr;
};

// The window, created, placed and shown when it is not loaded yet.
FormAffectation* formAffectation(QWidget* principale = nullptr);

}
