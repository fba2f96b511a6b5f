#pragma once

#include <QWidget>

#include "candidates/intake/ImportFichiers.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orv {

class BoutonOrv;

// The import assistant "Assistant d'importation": the source page, then the list of files
// to integrate, each replaced by its result line as the pass goes. The intake itself is
// PasseImport and AssistImport; this window only drives them.
class FormModifCV;

class FormAssistImport : public QWidget {
    Q_OBJECT
public:
    explicit FormAssistImport(QWidget* parent = nullptr);
    ~FormAssistImport() override;

    // Test seams: the choices the file dialogs would return.
    std::function<QStringList()> choisirFichiers;
    std::function<QString()> choisirDossier;

    // The takeover of the previous version (source 4), installed by the import module: each
    // press of "Suivant" on that source goes to it. Without it the source stays disabled.
    static constexpr int SourceRepriseV4 = 4;
    static inline std::function<void(FormAssistImport&)> repriseVersionPrecedente;
    QWidget* pageSources() const { return pageSources_; }
    QLabel* Label1() const { return label1_; }

    // The mail-folder source's options page and its controls.
    QWidget* Frame2() const { return frame2_; }
    QLineEdit* DossierOutlook() const { return dossierOutlook_; }
    QPushButton* boutonAutre() const { return choisirDossierBouton_; }  // "Autre..."
    QCheckBox* ToutScanner() const { return toutScanner_; }
    QCheckBox* QueDesCV() const { return queDesCV_; }
    QLineEdit* DateDebOutlook() const { return dateDebOutlook_; }
    // The folder the next mail-folder pass reads (its name in the store); null when none.
    QString dossierSelectionne() const { return dossierSelectionne_; }

    QListWidget* Resultat() const { return resultat_; }
    BoutonOrv* boutonSuivant() const { return suivant_; }
    BoutonOrv* boutonFermer() const { return fermer_; }
    BoutonOrv* boutonInterrompre() const { return interrompre_; }
    BoutonOrv* boutonPrecedent() const { return precedent_; }
    void choisirSource(int index);
    // The sources this window offers here; the others stay disabled.
    static bool sourceOfferte(int source);
    // "Saisie manuelle ou copier/coller": the edit window for a new candidate, to the front
    // (the one already open when there is one); the assistant minimises itself in a copy
    // started with an argument.
    FormModifCV* ouvrirSaisieManuelle();

    void BoutonOrv2_Click();  // "Suivant"
    void BoutonOrv1_Click();  // "Fermer"
    void BoutonOrv4_Click();  // "Interrompre"
    void BoutonOrv3_Click();  // "Précédent"
    void ChoisirDossier_Click();  // "Autre..."

signals:
    void fermee();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void lancerPasse();
    bool droitCV();
    bool enCours() const { return passe_.enCours() || passeAttendue_ || courrierEnCours_; }
    void etapeCourrier();
    void passeCourrier();
    void montrerResultat(bool visible);
    void majBoutons();

    QButtonGroup* sources_ = nullptr;
    QWidget* pageSources_ = nullptr;
    QListWidget* resultat_ = nullptr;
    QLabel* label1_ = nullptr;
    BoutonOrv* suivant_ = nullptr;
    BoutonOrv* fermer_ = nullptr;
    BoutonOrv* interrompre_ = nullptr;
    BoutonOrv* precedent_ = nullptr;
    QWidget* frame2_ = nullptr;
    QLineEdit* dossierOutlook_ = nullptr;
    QPushButton* choisirDossierBouton_ = nullptr;
    QCheckBox* toutScanner_ = nullptr;
    QCheckBox* queDesCV_ = nullptr;
    QLineEdit* dateDebOutlook_ = nullptr;
    QString dossierSelectionne_;
    // The folder the user picked with "Autre...": read again by the next passes of this
    // window, where the account's folder would otherwise be sought.
    QString dossierChoisi_;
    bool courrierEnCours_ = false;
    PasseImport passe_;
    // A pass asked for, which starts once the click that asked for it has returned.
    bool passeAttendue_ = false;
    bool dossierListe_ = false;
    bool fermerApres_ = false;
};

// Registers the "Import" command-line mode: the assistant is shown and the mode returns
// once it is closed.
void installImportAssistant();

// The assistant of the running copy (the system menu, the candidates' panel, the guide):
// made when there is none, brought to the front; deleted when it closes.
FormAssistImport* amenerAssistImport();

}
