#pragma once
#include <QHash>
#include <QMap>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "companies/AffichageSociete.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;

// The companies screen (icon 0): the company list's panel on the left and the card of one
// company on the right: summary over the map with the location cross, the identity frame,
// the contact cards or the contact list, the tab area ("Général" with the custom fields,
// "Documents", "Financier", "Processus", "Internet") and the follow-up panel. Regions are
// placed in twips and follow the window's size; the pages of the other parts of the card
// plug into their areas (PagesProspect.h).
namespace orv {

class BoutonOrv;
class ImageCarte;
class PanneauSocietes;

class FormProspect : public QWidget {
    Q_OBJECT
public:
    explicit FormProspect(QWidget* parent = nullptr);
    ~FormProspect() override;

    // Shows company n on the card (see AffichageSociete for the rules). A display asked
    // while another runs takes over from it.
    void AfficherItem(qint32 n);
    // The record of the last display that got to the fields.
    const AffichageSociete& affichage() const { return affichage_; }

    // Load steps that need the list (the tree, the menus' marks, the rights).
    void Form_Load();
    void Form_Activate();
    // The custom fields' captions and the panel's title as the settings hold them now (at
    // the load, and when they were saved here or read again after another workstation saved
    // them).
    void afficherLibellesLibres();
    // The quick entry as the user's rights allow it (at the load, and when the rights change).
    void appliquerDroitsSaisie();

    // Tabs: 0 "Général", 1 "Documents", 2 "Financier", 3 "Processus", 4 "Internet".
    void choisirOnglet(int onglet);
    int ongletCourant() const { return onglet_; }

    // Contact cards.
    void MettreEnAvantCarte(int index);
    void SurlignerSuiviContact(int index);
    void MasquerBoutonsCarte();
    int CarteSurvolee() const { return carteSurvolee_; }
    // The follow-up search took over the months' colours: the next contact hover recomputes
    // its highlight.
    void oublierContactSurligne() { contactSurligne_ = -1; }
    void PlusDeCartes_Click();

    // A page of another part of the card in its area (PagesProspect.h).
    void installerPage(const QString& zone, QWidget* page);
    QWidget* page(const QString& zone) const { return pages_.value(zone); }

    // The card's fields by column name as the save reads them (the shown values with the
    // user's edits, and "Num"); the fields a save changed, written back.
    QMap<QString, QString> champsCarte() const;
    void ecrireChampsCarte(const QMap<QString, QString>& champs);

    // The category pick list of the identity frame shown or hidden (Image1).
    void basculerListeCategories() { Image1_Click(); }

    PanneauSocietes* panneau() const { return panneau_; }
    // Controls by their name (tests and the other parts of the card).
    QWidget* controle(const QString& nom) const { return controles_.value(nom); }
    QLabel* NomVcard(int i) const;
    QLabel* DetailVCard(int i) const;
    QLabel* ImageVCard(int i) const;
    QWidget* Croix() const;
    QWidget* Rond() const;
    ImageCarte* Image2() const { return image2_; }
    QMenu* MenuContact() const { return menuContact_; }
    // Menus are shown modeless under tests (they read the menu instead).
    void setMenusModaux(bool modaux) { menusModaux_ = modaux; }

    // "Liste des tâches": the day's-actions panel beside the screen, which narrows to leave it
    // room.
    void ListeTaches_Click();
    // A click on the summary: the identity frame, or the web site for the site's line.
    void Resume_Click(const QString& nom);
    // The hidden purge of every record (a double click on "Purge").
    void Purge_DblClick();
    // Enter in the owner field: the owner in capitals, saved at once.
    void Proprietaire_Entree();
    // The template "Organigramme" rendered for the shown company and contact, in front.
    void ImageOrganigramme_Click();

    // True while a save of the card runs (its messages wait for the user): the timer and the
    // other saves do not start another one inside it.
    static bool& sauvegardeEnCours();

    // Pauses of the display and the strip (off in tests).
    static void setAnimations(bool on);
    static bool animations();

    // Twips of the window.
    int largeurTwips() const;
    int hauteurTwips() const;

signals:
    // A tab was shown (0 "Général" … 4 "Internet"): its page fills itself.
    void ongletChoisi(int onglet);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    // Building.
    void construire();
    void construireIdentite();
    void construireAutres();
    void construireOnglets();
    void construireCartes();
    QLabel* label(const QString& nom, QWidget* parent, const QString& texte = QString());
    QLineEdit* champ(const QString& nom, QWidget* parent);
    void placer(QWidget* w, int gauche, int haut, int largeur, int hauteur);
    void disposer();

    // Display.
    void viderCarte();
    void montrerChamps(const AffichageSociete& a);
    void construireCartesContacts(const AffichageSociete& a, quint64 generation);
    bool animerAnneau(quint64 generation);
    bool pause(int ms, quint64 generation);

    // Cards.
    bool eventFilterCartes(QObject* o, QEvent* e);
    int indexCarte(QObject* o) const;
    void presserCarte(int index);
    void relacherCarte(int index, Qt::MouseButton bouton, bool depuisNom, const QPoint& global);
    void Boutons_MouseDown(int y);
    void ouvrirContact(qint32 numContact);
    void menuCarte(int index, bool depuisNom, const QPoint& global);
    // The contact menu's "Rattacher à une autre société" and "Supprimer".
    void rattacherContactCarte(qint32 numContact);
    void supprimerContactCarte(qint32 numContact);
    void attendre(int ms);

    // Pickers and fields.
    void Image1_Click();
    void Image5_Click();
    void Image10_Click();
    void Image12_Click();
    void Image15_Click();
    void ListeCategories_Click(const QString& entree);
    void ListeActivites_Click(const QString& entree);
    void champModifie(const QString& nom);
    void Valider_Click();
    void enregistrerSiModifiee();
    bool refuserOnglet();
    // The card's 100 ms timer: an edited card is saved after ten idle ticks.
    void Timer1_Timer();

    PanneauSocietes* panneau_ = nullptr;
    ImageCarte* image2_ = nullptr;
    QHash<QString, QWidget*> controles_;
    QHash<QWidget*, QRect> design_;  // twips
    QHash<QString, QWidget*> pages_;
    QHash<QString, QWidget*> zones_;
    QFrame* frameCarte_ = nullptr;
    QFrame* frameBoutons_ = nullptr;
    QLabel* boutons_ = nullptr;
    QFrame* cadre_ = nullptr;
    QList<QLabel*> images_, noms_, details_;
    QListWidget* listeContacts_ = nullptr;
    QMenu* menuContact_ = nullptr;
    QList<BoutonOrv*> onglets_;
    AffichageSociete affichage_;

    int onglet_ = 0;
    quint64 generation_ = 0;
    bool menusModaux_ = true;
    // Contact cards: the card beside which the strip stands (-1: none), the card whose
    // months are highlighted, and the guards of both.
    int carteSurvolee_ = -1;
    bool survolEnCours_ = false;
    int contactSurligne_ = -1;
    bool surlignageEnCours_ = false;
    int hautFrameCarte_ = 3800;
    int etapeBandeau_ = 0;
    // The label's font made smaller until each of its lines fits its width.
    void policeDansLaLargeur(QLabel* l);
};

// The screen while it is loaded, or null.
FormProspect* formProspect();

// Registers the screen as icon 0 and installs what it answers: the companies screen hooks
// (show a company), the company list's card functions, the print log of the preview.
void installFormProspect();

}
