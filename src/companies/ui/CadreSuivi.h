#pragma once
#include <QPointer>
#include <QHash>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "companies/SuiviSociete.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orv {

// The follow-up panel of the company card (CadreSuivi), for FormProspect to host: the tree
// ListeSuivi of the shown company's events with its search, all-events and expand pictures,
// the event menu (MenuEvenements, built once) and the quick entry at its foot. It reads the
// shown company from "FormProspect.Num" and publishes the clicked node in
// "FormProspect.NodeSel".
class CadreSuivi : public QWidget {
    Q_OBJECT
public:
    explicit CadreSuivi(QWidget* parent = nullptr);
    ~CadreSuivi() override;

    // What the host lends: whether the company tree is empty, the contact cards' strip put
    // away, the highlighted contact card forgotten.
    std::function<bool()> arbreVide;
    std::function<void()> masquerBoutonsCarte;
    std::function<void()> oublierCarteSurlignee;

    // Rebuilds the tree and the process lines for the shown company.
    void InitSuivi();
    // The card emptied: no node left.
    void vider();
    // The events whose lines name the contact (name, first name or e-mail) get the highlight
    // colour, every other event white; an empty contact leaves them all white.
    void surlignerContact(const QString& nom, const QString& prenom, const QString& email);
    // A company display: the search emptied and hidden, the whole history unchecked.
    void preparerAffichage();
    void ListeSuivi_DblClick();
    // "? Saisie": the home page's guide to the quick entry, and the box flashing.
    void InfoSaisie_Click();
    // The first-use hint of a first click on a company: the box flashes; the company the user
    // clicked stays in view (the home page does not come over it).
    void signalerSaisie();
    void ValiderSaisie_Click();
    void ImageListeDeroulante_Click();
    void ImageToutAfficher_Click();
    void LoupeRechS_Click();
    void RechercheS_Change();
    void Image18_Click();
    // True while an event node is bold (a scheduled action not done).
    bool actionEnCours() const;

    QTreeWidget* listeSuivi() const { return ListeSuivi_; }
    QLineEdit* rechercheS() const { return RechercheS_; }
    QLineEdit* texteSaisi() const { return TexteSaisi_; }
    QCheckBox* toutEvenement() const { return ToutEvenement_; }
    QLabel* imageToutAfficher() const { return ImageToutAfficher_; }
    QLabel* infoSaisie() const { return InfoSaisie_; }
    QPushButton* validerSaisie() const { return ValiderSaisie_; }
    QMenu* menuEvenements() const { return MenuEvenements_; }
    QAction* action(const QString& nom) const;
    QTreeWidgetItem* noeud(const QString& cle) const { return noeuds_.value(cle); }
    const QStringList& opportunites() const { return opportunites_; }
    // The hint's colour pulses (off in tests).
    static void setAnimations(bool on);
    // The event menu pops up without waiting (tests read it, then trigger an entry).
    void setMenuNonBloquant(bool v) { menuNonBloquant_ = v; }

signals:
    // The process lines were rebuilt.
    void opportunitesChangees(const QStringList& lignes);
    // A process task is still to do: the card opens its "Processus" tab.
    void ouvrirOngletProcessus();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void clignoterSaisie(QPointer<QLineEdit> boite);
    void construire();
    void construireMenu();
    void clicNoeud(QTreeWidgetItem* item, bool droit, const QPoint& ecran);
    void appliquerFond(const QStringList& cles);
    qint32 numSoc() const;
    qint64 evenementSel() const;

    QTreeWidget* ListeSuivi_ = nullptr;
    QLineEdit* RechercheS_ = nullptr;
    QLabel* LoupeRechS_ = nullptr;
    QCheckBox* ToutEvenement_ = nullptr;
    QLabel* ImageToutAfficher_ = nullptr;
    QLabel* ImageListeDeroulante_ = nullptr;
    QLabel* Image13_ = nullptr;
    QLabel* Image18_ = nullptr;
    QLineEdit* TexteSaisi_ = nullptr;
    QLabel* InfoSaisie_ = nullptr;
    QPushButton* ValiderSaisie_ = nullptr;
    QMenu* MenuEvenements_ = nullptr;
    QHash<QString, QAction*> actions_;
    QHash<QString, QTreeWidgetItem*> noeuds_;
    QList<suivi_soc::NoeudSuivi> modele_;
    QStringList opportunites_;
    suivi_soc::EtatMenuEvenements etatMenu_;
    bool SuiviClicDroit = false;
    int SuiviToutDeroule = 0;
    bool menuNonBloquant_ = false;
};

// The follow-up panel on screen, or null.
CadreSuivi* cadreSuivi();

// Installs what the event engine and the rest of the program ask of the card's panels:
// eventViews().rebuildCompanyFollowUp and clearCompanyPendingIfDone, and the companies
// screen's InitSuivi, log-a-text, InitFinance and Valider_Click.
void installCadreSuivi();

}
