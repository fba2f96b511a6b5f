#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace orv {

class BarreOutilsCV;
class FormCV;
class FormModifCV;
class PagesCV;
class StatutsCV;

// The edit window brought to the front on a candidate (loaded when needed), its company
// number given; null when it cannot be made.
FormModifCV* ouvrirModifCV(qint64 num, const QString& numSoc);

// What the candidate screen does on one candidate or a selection: the card's buttons
// (Bouton 0 to 6), the entries of the candidate and group menus (edit, update, re-analyse,
// merge, contact, status, send the CV), and the sending entries of the CV view's menu. It
// owns the toolbar above the CV view and the browser pages (follow-up, documents), which
// the screen places over its card page.
class ActionsCarteCV : public QObject {
    Q_OBJECT
public:
    explicit ActionsCarteCV(FormCV& ecran);
    ~ActionsCarteCV() override;

    PagesCV* pages() const { return pages_; }
    BarreOutilsCV* barre() const { return barre_; }

    // What the card answers for the sending entries: its word-processing face saved as a
    // file (format 12 PDF, 13 DOCX) and the HTML of its page, and the layout template chosen.
    std::function<bool(const QString& chemin, int format)> sauverTexte;
    std::function<QString()> htmlVue;
    std::function<QString()> nomModele;
    // File and text prompts (tests replace them).
    std::function<QString(const QString& titre, const QString& dossier, const QString& filtre)> choisirFichier;
    std::function<QString(const QString& invite, const QString& titre)> saisie;

    // Card buttons.
    void Bouton_Click(int index);
    // Candidate menu.
    void MenuModifierCand_Click();
    void MenuMAJdepuisCV_Click();
    void reanalPDF_Click();
    void MenuFusionCand_Click();
    void MenuTelCand_Click();
    void MenuEmailCand_Click();
    void MenuCourrierCand_Click();
    void MenuSMS_Click();
    void MenuStatut_Click(const QString& statut);
    void MenuNouveauStatut_Click();
    void MenuCVEnvoyerCV_Click();
    // Group menu.
    void MenuRenommer_Click();
    void contacterGroupe(const QString& type);
    // CV view menu.
    void MenuEnvoyerCVPJ_Click();
    void MenuConvertirPDF_Click();
    void MenuOuvrirWord_Click();
    // Adds "Ouvrir dans MS Word", "Convertir en PDF" and "Envoyer en pièce jointe" to the CV
    // view's menu, before `avant` (at the end when null).
    void ajouterEntreesEnvoi(QMenu* menu, QAction* avant = nullptr);
    // Enables the entries whose window is there.
    void majEntrees();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void brancherMenus();
    void contacter(int bouton, const QString& type);
    // The card's status badge after a status change of the screen.
    void suivreStatut();

    FormCV& ecran_;
    PagesCV* pages_ = nullptr;
    BarreOutilsCV* barre_ = nullptr;
    std::unique_ptr<StatutsCV> statuts_;
};

// The actions of the candidate screen once made, or null.
ActionsCarteCV* actionsCarteCV();

// The candidate update, merge and delete entries: off for the rest of the run once the
// workstation works on a local copy of a shared base (the settings' synchronised mode).
// Holds while no screen is open; an open screen's menus follow at once.
void activerEntreesSynchro(bool actives);

}
