#pragma once
#include <QPointer>
#include <QWidget>

#include "companies/LiensWeb.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace orv {

class BoutonOrv;

// The web prospecting window: a browser for finding companies, with the ready-made searches
// about the company shown on the companies screen and the identities read in each page.
// The browser runs on a profile of its own that keeps nothing on disk, opens http and https
// pages only, offers the page no object of the program and downloads nothing; the page's
// text is read in a script world of its own, so the page's scripts cannot see or change
// the reading.
class FormNewWeb : public QWidget {
    Q_OBJECT
public:
    explicit FormNewWeb(QWidget* parent = nullptr);
    ~FormNewWeb() override;

    QLineEdit* adresseURL() const { return AdresseURL_; }
    QWebEngineView* webBrowser1() const { return WebBrowser1_; }
    QListWidget* listeLiens() const { return ListeLiens_; }
    QListWidget* listeLiens2() const { return ListeLiens2_; }
    QListWidget* list3() const { return List3_; }
    QLabel* raisonSociale() const { return RaisonSociale_; }
    QLabel* nomContact() const { return NomContact_; }
    QPushButton* integrerTout() const { return IntegrerTout_; }
    QPushButton* selectionnerTout() const { return SelectionnerTout_; }
    QPushButton* viderListe() const { return ViderListe_; }
    QLabel* label1(int i) const { return Label1_[i]; }
    BoutonOrv* boutonOK() const { return OK_; }
    BoutonOrv* boutonPrecedent() const { return Precedent_; }
    BoutonOrv* boutonSuivant() const { return Suivant_; }
    // How many captures ran (completed navigations read).
    int captures() const { return captures_; }

    // Opens an address (OK, Enter in the address box, the link lists); a refused or empty
    // address shows a blank page.
    void ouvrir(const QString& adresse);
    // Takes the company and contact of the card shown on the companies screen.
    void Form_Activate();
    // The link lists for the card.
    void ChargerLiens();

signals:
    // A page was read and its identities listed.
    void pageCapturee();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void capturer(bool ok);
    void ajouterCapture(const QUrl& url, const QString& texte);
    void ouvrirLienSociete(QListWidgetItem* item);
    void ouvrirLienContact(QListWidgetItem* item);
    void integrerSelection();
    void toutSelectionner();
    void texteDansNotepad();
    void ouvrirIdentite(QListWidgetItem* item);
    void setRaisonSociale(const QString& texte);

    QPointer<QWebEngineProfile> profil_;
    QPointer<QWebEnginePage> page_;  // the engine's owner deletes it if the window is never deleted
    QWebEngineView* WebBrowser1_ = nullptr;
    QLineEdit* AdresseURL_ = nullptr;
    BoutonOrv *OK_ = nullptr, *BoutonAccueil_ = nullptr, *Precedent_ = nullptr, *Suivant_ = nullptr;
    QFrame* NouveauCadre1_ = nullptr;
    QLabel *RaisonSociale_ = nullptr, *NomContact_ = nullptr;
    QLabel* Label1_[4] = {};
    QListWidget *ListeLiens_ = nullptr, *ListeLiens2_ = nullptr, *List3_ = nullptr;
    QPushButton *IntegrerTout_ = nullptr, *SelectionnerTout_ = nullptr, *ViderListe_ = nullptr;
    FicheLiens fiche_;
    int captures_ = 0;
};
// The window brought to the front as the screen of icon 3, built first when it is not (a
// link followed from elsewhere finds it loaded); without a main window, the one there is.
FormNewWeb* amenerFormNewWeb();
void installFormNewWeb();

}
