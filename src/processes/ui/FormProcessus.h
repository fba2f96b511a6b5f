#pragma once
#include <QWidget>
#include <array>

#include "processes/EditeurProcessus.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QToolButton;

namespace orv {

class BoutonOrv;

// The process editor window "Définition des processus automatiques d'enchaînement de
// tâches": the list of processes, the process shown with its trigger and its eleven task
// rows, and the pick lists that open under their pictures. The logic (reading, checks,
// saving, deleting, the choices) is processus::EditeurProcessus; the window holds only
// what the user typed and chose. One window at a time, registered as "FormProcessus".
class FormProcessus : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLignes = processus::kNombreLignes;

    explicit FormProcessus(QWidget* parent = nullptr);
    ~FormProcessus() override;

    // The window now open, or nullptr.
    static FormProcessus* instance();

    // The boxes as a process, and a process into the boxes.
    processus::FicheProcessus fiche() const;
    void afficherFiche(const processus::FicheProcessus& f);

    int declencheurCourant() const { return declencheur_; }
    int ligneCourante() const { return ligne_; }

    // Controls (the window's own names).
    QListWidget* ListeProcessus;
    QLineEdit* Description;
    QCheckBox* Actif;
    QCheckBox* Confirmation;
    QLineEdit* Declencheur;
    QLineEdit* ParamDeclencheur;
    QLineEdit* Num;
    std::array<QLineEdit*, kLignes> JPlus{};
    std::array<QLineEdit*, kLignes> TacheSub{};
    std::array<QLineEdit*, kLignes> ParamTacheSub{};
    std::array<QLineEdit*, kLignes> ParamT2{};
    QToolButton* Image1;
    QToolButton* Image4;
    std::array<QToolButton*, kLignes> Image2{};
    std::array<QToolButton*, kLignes> Image3{};
    std::array<QToolButton*, kLignes> Suppr{};
    QListWidget* ListeDeclencheurs;
    QListWidget* ListeTaches;
    QListWidget* ListeParam0;
    QListWidget* ListeParam;
    BoutonOrv* Valider;
    BoutonOrv* Fermer;
    BoutonOrv* Nouveau;
    BoutonOrv* Supprimer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ChargerListeProcessus();
    void montrerProcessus(QListWidgetItem* item);
    void basculerDeclencheurs();
    void choisirDeclencheur(QListWidgetItem* item);
    void listeParametreDeclencheur();
    void listeTaches(int i);
    void choisirTache(QListWidgetItem* item);
    void listeParametreTache(int i);
    void supprimerLigne(int i);
    void nouveau();
    void EnregistrerProcessus();
    void supprimerProcessus();
    void ouvrirListe(QListWidget* liste, QWidget* sous);
    void afficherImage3(int i);
    void focus(const QString& champ);

    int declencheur_ = 0;
    int ligne_ = 0;
};

// Brings the editor to the front, opening it when needed.
void ouvrirFormProcessus();
// Registers the editor as the window "FormProcessus" (main()).
void installFormProcessus();

}
