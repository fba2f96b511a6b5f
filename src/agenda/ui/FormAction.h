#pragma once
#include <QWidget>
#include <array>

#include "agenda/CarteAction.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QTimer;

namespace orv {
class BoutonOrv;
}

namespace orv::agenda {

// The event card "Evènement / Action": one event typed in plain French, its deduced fields
// lit while the analysis runs, the mini-calendar, the pick lists and the commands. Its
// logic is CarteAction; the window shows it and runs the 100 ms fade.
class FormAction : public QWidget {
    Q_OBJECT
public:
    explicit FormAction(QWidget* parent = nullptr);
    ~FormAction() override;

    CarteAction& carte() { return carte_; }
    // Shows the card's fields again after the logic changed them.
    void afficher();
    void AfficherItem(qint32 numEvt);
    // The main window's centre.
    void centrer();

    QPlainTextEdit* texte() const { return texte_; }
    QLineEdit* jourJ() const { return jourJ_; }
    QLabel* cellule(int i) const { return jours_[size_t(i)]; }
    QRadioButton* nature(int i) const { return natures_[size_t(i)]; }
    BoutonOrv* valider() const { return valider_; }
    QListWidget* listeDurees() const { return listeDuree_; }
    QLabel* boutonDuree() const { return dureeBouton_; }
    QLineEdit* societe() const { return societe_; }
    BoutonOrv* boutonImprimer() const { return imprimer_; }
    BoutonOrv* boutonMail() const { return mail_; }
    QLabel* lienParametres() const { return parametres_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    // Escape closes the card, as its title bar's cross does; both ask first when something
    // was typed or chosen since it opened.
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The card top to bottom, the mini-calendar and the buttons beside it, then the wiring.
    void construireEntete();
    void construireTexte();
    void construireDeduites();
    void construireMiniCalendrier();
    void construireBoutons();
    void relier();
    void fermer();
    // Whether the card may close: nothing changed, or the person chose to save (and the
    // save went through) or to drop what was typed.
    bool fermetureAcceptee();
    void apres(Suite s);
    void teinter(QWidget* w, const QString& champ);

    CarteAction carte_;
    bool miseAJour_ = false;
    QLineEdit* societe_;
    QLineEdit* utilisateur_;
    QPlainTextEdit* texte_;
    QLabel* frame1_;
    QLineEdit* jourJ_;
    QLineEdit* heure_;
    QLineEdit* type_;
    QLineEdit* duree_;
    QLabel* dureeBouton_;
    QLineEdit* periodicite_;
    QLineEdit* dateFin_;
    std::array<QRadioButton*, 5> natures_;
    QLabel* creeLe_;
    QLabel* nomRecherche_;
    QLabel* infos_;
    QLabel* analyse_;
    QLabel* titreMois_;
    std::array<QLabel*, 42> jours_;
    QListWidget* listeSoc_;
    QListWidget* listeUtilisateurs_;
    QListWidget* listeActions_;
    QListWidget* listeDuree_;
    BoutonOrv* valider_;
    BoutonOrv* realise_;
    BoutonOrv* supprimer_;
    BoutonOrv* imprimer_;
    BoutonOrv* mail_;
    QLabel* parametres_;
    QTimer* timer_;
};

// The one card of the program; null when closed.
FormAction* formAction();
// A fresh card in front (any open card is closed first).
FormAction* nouvelleFormAction();

}
