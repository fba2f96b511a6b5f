#pragma once
// The company and contact picker of the vacancy card: a tool window where the user types the
// beginning of a company name or surname, picks a contact of the list and confirms.

#include "vacancies/SelectionSociete.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace orv {

class FormSelectSoc : public QWidget {
    Q_OBJECT
public:
    explicit FormSelectSoc(QWidget* parent = nullptr);
    ~FormSelectSoc() override;

    // Where "Valider" sends the company (the vacancy card installs it). Without it the
    // confirmation still finds or creates the company.
    static std::function<void(const ValidationSelectSoc&)>& destination();
    // The base searched (the shared base by default; tests give theirs).
    void setBase(std::function<Database()> base) { base_ = std::move(base); }

    // Loading: centred on the given window (or the screen), counter at 0, shown.
    void ouvrir(QWidget* principale);

    QLineEdit* libelle() const { return libelle_; }
    QListWidget* liste() const { return liste_; }
    qint64 numSoc() const { return numSoc_; }
    qint64 numContact() const { return numContact_; }
    const MinuterieSelectSoc& minuterie() const { return minuterie_; }

    // The picker on screen, if any (the card unloads it before opening a fresh one).
    static FormSelectSoc* instance();

private:
    void Timer1_Timer();
    void Libelle_Change(const QString& texte);
    void liste_Click(QListWidgetItem* item);
    void Valider_Click();

    std::function<Database()> base_;
    QLineEdit* libelle_ = nullptr;
    QListWidget* liste_ = nullptr;
    QPushButton* valider_ = nullptr;
    QPushButton* annuler_ = nullptr;
    QTimer timer1_;
    MinuterieSelectSoc minuterie_;
    qint64 numSoc_ = 0;        // 0: no row chosen and no company found
    qint64 numContact_ = -1;
};

// Opens a fresh picker, unloading any picker still loaded.
FormSelectSoc* ouvrirFormSelectSoc(QWidget* principale = nullptr);

}
