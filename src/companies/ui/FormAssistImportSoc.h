#pragma once
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "companies/SaisieIdentite.h"

class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QTimer;

namespace orv {

class BoutonOrv;

// The company import assistant "Assistant d'importation": a list of sources, then the panel
// of the chosen source, then its work. The simplified entry and the pasted e-mail list run
// here (SaisieIdentite, ImportListeEmails); the other sources hand over to the windows and
// operations of other modules, through hooks, and stay disabled until those are installed.
// Panels slide in from the right: a panel whose left edge is 1000 twips or more is hidden.
class FormAssistImportSoc : public QWidget {
    Q_OBJECT
public:
    explicit FormAssistImportSoc(QWidget* parent = nullptr);
    ~FormAssistImportSoc() override;

    // Sources (option buttons SourceCV; there is no 6).
    enum Source { CsvExcel = 0, Saisie = 1, AnalyseOutlook = 2, ContactsOutlook = 3, AnalysePermanente = 4, VCard = 5,
                  ListeEmails = 7 };
    static bool sourceOfferte(int source);
    void choisirSource(int source);
    int sourceChoisie() const;

    // Panels by number (Frame1 … Frame5) and their left edge in twips.
    QFrame* cadre(int n) const;
    void placerCadre(int n, int gaucheTwips);
    bool cadreAffiche(int n) const;

    // The fields of the entry panel, by name ("RaisonSociale", "Nom", "TexteAction"…).
    QWidget* champ(const QString& nom) const;
    QString texte(const QString& nom) const;
    void setTexte(const QString& nom, const QString& valeur);
    SaisieSimplifiee saisie() const;
    void setSaisie(const SaisieSimplifiee& s);

    bool etapeAffichee() const { return EtapeAffichee; }
    // The panel shown by another window is the current step.
    void marquerEtape() { EtapeAffichee = true; }
    BoutonOrv* bouton(int n) const;  // BoutonOrv1 … BoutonOrv7
    QLabel* info() const { return Info_; }
    QLabel* resultat() const { return Resultat_; }
    QListWidget* listeCategories() const { return ListeCategories_; }
    QLabel* image2() const { return Image2_; }
    QPlainTextEdit* receptacle() const { return Receptacle_; }
    // The contacts import's progress (0 to 100), painted at once: the import holds the loop.
    void afficherProgression(int valeur);
    int progression() const;

    // Test seam: the vCard file the dialog would return (empty: cancelled).
    std::function<QString()> choisirFichierVCard;

    void BoutonOrv1_Click();  // Fermer
    void BoutonOrv2_Click();  // Suivant
    void BoutonOrv3_Click();  // Précédent
    void BoutonOrv4_Click();  // Interrompre
    void BoutonOrv5_Click();  // Importer
    void BoutonOrv6_Click();  // Choisir un autre dossier (contacts)
    void BoutonOrv7_Click();  // Choisir un autre dossier (mails)

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void construireSources();
    void construireCadres();
    QFrame* nouveauCadre(int n);
    QLineEdit* ligne(QWidget* parent, const QString& nom, const QString& libelle, int x, int y, int largeur);
    void suivantListeEmails();
    void suivantAnalyseOutlook();
    void suivantSaisie();
    void suivantVCard();
    void etapeFinale();
    void afficherResultat(int gaucheTwips);
    void analyserTexteAction();
    void importerContacts();

    QButtonGroup* sources_ = nullptr;
    QFrame* cadres_[6] = {};
    QHash<QString, QWidget*> champs_;
    QLabel* Info_ = nullptr;
    QLabel* Resultat_ = nullptr;
    QListWidget* ListeCategories_ = nullptr;
    QLabel* Image2_ = nullptr;
    QPlainTextEdit* Receptacle_ = nullptr;
    QPlainTextEdit* TexteAction_ = nullptr;
    QLineEdit* Categorie_ = nullptr;
    QLineEdit* DossierContacts_ = nullptr;
    QLineEdit* NbJours_ = nullptr;
    QLineEdit* Dossier_ = nullptr;
    QProgressBar* ProgressBar1_ = nullptr;
    BoutonOrv* boutons_[8] = {};
    QTimer* Timer1_ = nullptr;
    bool EtapeAffichee = false;
    qint32 NumSocSaisie = 0;
    bool Arret = false;
    bool remplissage_ = false;
};

// The one assistant: brought to the front, made when needed.
FormAssistImportSoc* amenerAssistImportSoc();
// The assistant if it is loaded.
FormAssistImportSoc* assistImportSocCharge();
// A new company or contact from a menu: the entry panel with Nom, Prenom and Email emptied,
// the category "CREATION MANUELLE", and the pasted text when one is given.
FormAssistImportSoc* ouvrirSaisieNouvelleSociete(const QString& texteColle = QString());
// One captured identity into the entry panel (web prospecting window).
FormAssistImportSoc* ouvrirSaisieIdentite(const SaisieSimplifiee& s);
// The mail-analysis panel (mailbox window).
FormAssistImportSoc* ouvrirAnalyseMails();
// Registers the window under its name (enregistrerFenetre).
void installFormAssistImportSoc();

}
