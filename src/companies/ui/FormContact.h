#pragma once
#include <QHash>
#include <QWidget>

#include "companies/FicheContact.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace orv {
class KeyedTree;
}

// The contact card "FICHE D'IDENTITE": one contact's fields, its web links and photo, the
// quick entry box and "Valider". Opened through the window registry ("FormContact") after
// the caller has set "FormContact.NumSoc" and "FormContact.Num" (empty: a new contact). The
// fields are published as "FormContact.<field>" while the card is shown, for the windows
// that read them (the contact menu, the compose window).
namespace orv {

class FormContact : public QWidget {
    Q_OBJECT
public:
    explicit FormContact(QWidget* parent = nullptr);
    ~FormContact() override;

    // A field by its name ("Titre", "Nom", "Prenom", "Fonction", "Service", "Telephone",
    // "Mobile", "Email", "Remarques", "Text1").
    QLineEdit* champ(const QString& nom) const { return champs_.value(nom); }
    QPushButton* BoutonOrv2() const { return valider_; }
    QListWidget* ListeLiens() const { return liens_; }
    QLabel* Photo() const { return photo_; }
    QLabel* Label2() const { return label2_; }
    QPushButton* VCard() const { return vcard_; }
    QMenu* MenuVcard() const { return menuVcard_; }
    QMenu* MenuPhoto() const { return menuPhoto_; }
    QPushButton* Fermer() const { return fermer_; }
    QLabel* Image1() const { return image1_; }
    // The department picture and its pick list.
    QPushButton* Image2() const { return image2_; }
    QListWidget* ListeServices() const { return services_; }
    // ImageMenu(0) e-mail, (1) mobile, (2) fixed line: shown while their field is filled.
    QPushButton* ImageMenu(int i) const { return imageMenu_[i]; }

    // Setting Num: loads that contact (an empty number: a fresh card of company numSoc).
    void charger(const QString& num, const QString& numSoc);
    ChampsContact champsCarte() const;
    // "Valider": the save; the card closes when it succeeded.
    void BoutonOrv2_Click();
    // The vCard picture: its menu for a saved contact, else the user is told to save first.
    void VCard_Click();
    void MenuOuvrirVcard_Click();
    void MenuEnvoyerVCard_Click();
    // A press on the photo box (or its hint): the photo menu's entries set, popped up for the
    // right button.
    void Photo_MouseDown(Qt::MouseButton bouton, bool depuisIndication);
    void MenuCollerPhoto_Click();
    void ImageMenu_Click(int index);
    void MenuSupprimerPhoto_Click();

    // The follow-up tree of the events naming the contact, and the quick entry.
    KeyedTree* ListeSuivi() const { return suivi_; }
    QLabel* AfficherSuivi() const { return afficherSuivi_; }
    QLabel* Label3() const { return label3_; }
    QPushButton* Ok() const { return ok_; }
    QMenu* MenuFiEvt() const { return menuFiEvt_; }
    qint64 NumEvtSuivi() const { return numEvtSuivi_; }
    // Whether the last click on the tree would have popped up the event menu (tests).
    bool menuSuiviDemande() const { return menuSuiviDemande_; }
    void InitSuiviContact();
    void ValiderSaisieRapide();
    void Label3_Click();
    void MenuFiOuvrirEvt_Click();
    void MenuFiMarquerEffectue_Click();
    void MenuFiSupprimerEvt_Click();

    // "+": a new event about the contact; "Plus ....": the contact menu.
    QPushButton* BoutonOrv3() const { return plus_; }
    QPushButton* BoutonOrv4() const { return nouvelle_; }
    QMenu* MenuContact() const { return menuContact_; }
    void BoutonOrv4_Click();
    void BoutonOrv3_Click();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    // The quick entry as the user's rights allow it (shown, and when the rights change).
    void appliquerDroitsSaisie();
    // The card is built in its order on screen: the fields and what sits beside them, the
    // menus, the rules of the boxes, the quick entry, then the follow-up and its buttons.
    int construireChamps(QGridLayout* grille);
    void construirePhotoEtBoutons(QGridLayout* grille, int& ligne);
    void construireIcones(QGridLayout* grille);
    void construireMenusEtAide();
    void relierRegles();
    void construireSaisieRapide(QGridLayout* grille);
    void construireSuivi(QGridLayout* grille, int ligne);
    void construireBoutonsSuivi(QGridLayout* grille, int ligne);
    QLineEdit* boite(const QString& nom);
    void publier(const QString& nom, const QString& valeur);
    void montrerPhoto(const QString& fichier);
    void Remarques_Change(const QString& texte);

    QHash<QString, QLineEdit*> champs_;
    QString num_, numSoc_;
    // The contact as shown: the save writes only what was changed on the card since.
    ValeursChargees chargees_;
    QString remarquesAcceptees_;
    QPushButton* valider_ = nullptr;
    QListWidget* liens_ = nullptr;
    QLabel* photo_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* legendeLiens_ = nullptr;
    QPushButton* vcard_ = nullptr;
    QMenu* menuVcard_ = nullptr;
    QMenu* menuPhoto_ = nullptr;
    QPushButton* imageMenu_[3] = {};
    QPushButton* fermer_ = nullptr;
    QPushButton* image2_ = nullptr;
    QListWidget* services_ = nullptr;
    // The section captions ("Saisie rapide", the follow-up's, "Autres informations",
    // "Sur le net") and the hint picture they show.
    QList<QLabel*> legendes_;
    QLabel* image1_ = nullptr;
    void montrerIcones();
    void ListeSuivi_NodeClick(const QString& cle);
    void MenuContact_Click(QAction* a);
    QString raisonSocialeContact() const;
    QString fichierPressePapier_;
    KeyedTree* suivi_ = nullptr;
    QLabel* afficherSuivi_ = nullptr;
    QLabel* label3_ = nullptr;
    QPushButton* ok_ = nullptr;
    QMenu* menuFiEvt_ = nullptr;
    bool boutonDroitSuivi_ = false;
    qint64 numEvtSuivi_ = 0;
    bool menuSuiviDemande_ = false;
    QPushButton* plus_ = nullptr;
    QPushButton* nouvelle_ = nullptr;
    QMenu* menuContact_ = nullptr;
    // The menu pops up (false in tests, which trigger its entries).
    bool menusModaux_ = true;

public:
    void setMenusModaux(bool oui) { menusModaux_ = oui; }
};

// The contact card shown, or null.
FormContact* formContact();
// The contact menu's "Contacter par SMS": the SMS window "FormEnvoiSMS" on that contact.
void MenuContactTexto_Click(qint32 numContact);
// Registers the card as "FormContact" and installs the contacts hooks (vCard import; the
// candidate card's SMS entry when the SMS window is registered before this call).
void installFormContact();

}
