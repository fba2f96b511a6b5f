#pragma once
#include <QWidget>
#include <functional>

#include "database/Synchronisation.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace orv {

class BoutonOrv;

// "Synchronisation de bases de données": the current base, the other base, the direction
// and the period, then "Synchroniser" runs the passes of MoteurSynchro and "Stopper" asks
// it to stop. Needs right 11. Publishes "FormSynchronisation.Visible" while shown; its
// buttons are disabled during a pass and the window stays open until the pass ends.
class FormSynchronisation : public QWidget {
    Q_OBJECT
public:
    explicit FormSynchronisation(QWidget* parent = nullptr);
    ~FormSynchronisation() override;

    // Test seam: what the file dialog of "..." returns.
    std::function<QString()> choisirFichier;

    QLineEdit* BaseActuelle() const { return baseActuelle_; }
    QLineEdit* AutreBase() const { return autreBase_; }
    QLineEdit* DerniereSynchro() const { return derniere_; }
    QRadioButton* Option1(int i) const;
    QLabel* Info() const { return info_; }
    QLabel* Label5() const { return label5_; }
    BoutonOrv* Parcourir() const { return parcourir_; }
    BoutonOrv* Synchroniser() const { return synchroniser_; }
    BoutonOrv* Interrompre() const { return interrompre_; }
    BoutonOrv* Fermer() const { return fermer_; }
    MoteurSynchro& moteur() { return moteur_; }

    // "Synchroniser" and a click on "derniers jours".
    void lancer(bool liensSeulement);
    // One pass in the selected direction (SynchroniserBases).
    void SynchroniserBases(bool liensSeulement);

    // Where the window stands: centred on the main window's width, the screen's height.
    static QPoint placement(const QRect& principale, const QRect& ecran, const QSize& taille);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void majBoutons();
    int sens() const;

    QLineEdit* baseActuelle_;
    QLineEdit* autreBase_;
    QLineEdit* derniere_;
    QButtonGroup* sens_;
    QLabel* info_;
    QLabel* label5_;
    BoutonOrv* parcourir_;
    BoutonOrv* synchroniser_;
    BoutonOrv* interrompre_;
    BoutonOrv* fermer_;
    MoteurSynchro moteur_;
    bool occupe_ = false;  // a run (one or two passes) is in progress
};

// Opens the window (one at a time), brought to the front when already open.
void ouvrirFormSynchronisation();

}
