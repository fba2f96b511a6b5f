#pragma once
#include "platform/TextControl.h"
#include "templates/Modele.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The template manager's logic, without its window: the template tree and the list of
// document templates, the working template and its saved copy, the three editors' contents
// (the HTML page through the window, the word-processing document held here, the SMS text),
// opening, saving, deleting, upgrading and moving a template between editors, the rendering
// of a template into a document for a company, contact, candidate or finance document, and
// the export paths of the generated document. The window `FormNewModeles` (ui/) shows it and
// implements `VueModeles`; tests give a memory view.
//
// Publishes "FormNewModeles.ListeModeles" (the template chosen in the generation list) and
// "FormNewModeles.ListeModelesGen" (the names of that list) for the merges.
namespace orv {

class SeamList;

class TreeNodes;

// What the logic asks of the window that shows it.
class VueModeles {
public:
    virtual ~VueModeles() = default;
    // The HTML page editor: fill, read as HTML, read as plain text ("" when the page fails).
    virtual void CkSetHtml(const QString& html) = 0;
    virtual QString CkGetHtml() = 0;
    virtual QString CkGetPlainText() = 0;
    virtual QString texteSms() const = 0;
    virtual void setTexteSms(const QString& texte) = 0;
    // Name box `Modele`, subject box `Sujet`, file-name box `txtNomFichier`.
    virtual QString nomSaisi() const = 0;
    virtual void setNomSaisi(const QString& nom) = 0;
    virtual QString sujetSaisi() const = 0;
    virtual void setSujetSaisi(const QString& sujet) = 0;
    virtual QString nomFichierSaisi() const = 0;
    virtual void setNomFichierSaisi(const QString& nom) = 0;

    virtual void setNomModeleAffiche(const QString&) {}   // lblNomModele
    virtual void setSujetVisible(bool) {}
    virtual void setOffreMiseAJour(bool) {}               // upgrade offer
    virtual void setCurseurAttente(bool) {}
    virtual void focusNom() {}
    virtual void focusSujet() {}
    // The layout pass (editor groups by EditorMode and ViewMode).
    virtual void DisposerEditeurs() {}
    // The word-processing document changed under the view.
    virtual void documentRecharge() {}
    // The type options: all cleared, or one marked (its index already recorded).
    virtual void effacerOptions() {}
    virtual void marquerOption(int) {}
    virtual void selectionnerFeuille(const QString&) {}
    // Form view: show the form page copy, or the editor page again (waiting for it).
    virtual void afficherPageFormulaire(const QString&) {}
    virtual void afficherPageEditeur() {}
    virtual QString lireFormulaire() { return QString(); }   // "ChargerContenu()" then "contenu"
    virtual void setLienFormulaire(bool /*visible*/, const QString& /*texte*/) {}
    // Export controls of the generate view: PDF and mail shown (true) or hidden; Label7.
    virtual void setExportsPdf(bool) {}
    virtual void setLibelleExport(const QString&) {}
};

// Hooks of the windows the generated documents go to (installed by the program).
struct EditeurModelesHooks {
    // The compose window for a company and contact (0: none); its attachment folder is
    // "PjMail" of the private temporary folder.
    std::function<void(qint32 numSoc, qint32 numContact)> ouvrirComposition;
    // Opens a file with its desktop program (the PDF viewer, the word processor).
    std::function<bool(const QString& chemin)> ouvrirFichier;

    void seams(SeamList& l) const;
};
EditeurModelesHooks& editeurModelesHooks();

class GestionModeles {
public:
    GestionModeles(VueModeles& vue, TreeNodes& arbre);
    ~GestionModeles();

    // ---- public state, read and set by other windows
    int EditorMode = 0;   // 0 HTML page, 1 word processing, 2 SMS
    int ViewMode = 0;     // 0 management, 1 generation
    QString fNomModele;
    QString fNomFichier;
    qint32 fNumSoc = 0;
    qint32 fNumContact = 0;
    qint32 fNumCV = 0;
    qint32 fNumFinance = 0;
    qint32 fNumAO = 0;
    bool ViewForm = false;

    // ---- state of the window
    Modele* modele() const { return modele_.get(); }
    Modele* copie() const { return copie_.get(); }
    bool accesCV() const { return accesCV_; }
    void setAccesCV(bool on) { accesCV_ = on; }
    const QStringList& listeModelesGen() const { return listeGen_; }
    platform::TextControl& tx() { return tx_; }
    QString htmlFusionne() const { return htmlFusionne_; }

    // ---- the tree and the lists
    void ChargerModeles();
    void ChargerArbreModeles();
    void Evidence(const QString& TypeModel);
    bool LoadModele();
    // A leaf of the tree clicked (its text is the template's name); a branch does nothing.
    void clicArbre(const QString& key);
    // A name of the generation list clicked.
    void clicListeGen(const QString& nom);
    // A type option clicked (0..4).
    void clicOption(int index);
    // The layout pass in view mode 0: the editor follows the selected option.
    void suivreOption();

    // ---- template records
    void Nouveau_Click();
    // A template the program looked for and did not find, made ready in the managing view: a
    // new template of that type option, its name box holding `nom`, to complete and save.
    void PreparerModeleACreer(int option, const QString& nom);
    // "Créez un modèle de type « <type> » nommé « <nom> »" for that type option.
    static QString consigneModeleACreer(int option, const QString& nom);
    void NewEmptyModel();
    void UpdateModelFromEditor();
    bool ModeleModifie() const;
    bool DemanderSauvegarde();
    void Valider();
    void ComposerModele();
    void SwitchEditor(int mode);
    void DeleteModele();
    void MettreAJourModele();

    // ---- rendering
    void GenerateNewEmptyDoc(qint32 pNumSoc, qint32 pNumContact, qint32 pNumCv, const QString& pNomModele,
                             qint32 pNumAO, const QString& pNomFichier);
    void GenerateDoc(qint32 pNumSoc, qint32 pNumContact, qint32 pNumCv, const QString& pNomModele, qint32 pNumAO,
                     const QString& pNomFichier, const QString& pContenuHTML = QString());
    void GenerateFinance(const QString& pNomModele, qint32 pNumSoc, qint32 pNumContact, qint32 pNumCv,
                         qint32 pNumFinance, qint32 pNumAO, const QString& pNomFichier);
    void RendreModele();
    // Form view toggle (the "Vue formulaire" / "Vue éditeur" link).
    void basculerVueFormulaire();

    // ---- exports of the generated document
    // The folder the PDF and Word exports write into ("" for no company).
    QString dossierExport(bool pdfOuWord) const;
    // Folder + the file-name box trimmed and reduced to one base name (or the template's
    // name, "_" and yyyymmdd when empty), without extension.
    QString cheminBaseExport(const QString& dossier) const;
    QString ImgSavePdf();
    bool OuvrirDansWord();
    QString SaveAsHtml();
    // The PDF for the compose window, in its attachment folder; the path ("" when the
    // word-processing editor is not shown).
    QString EnvoyerParMail();
    // The HTML preview's page file ("previsu.html" of the private temporary folder).
    QString pageApercuHtml();

    // ---- word-processing document in and out
    bool TxloadTx(const QString& TxContent);
    bool TxLoadHTML(const QString& html);
    QString TxGetTx();
    QString TxGetHtml();
    void TxSauverModele();
    // Imports a file (the dialog's answer); false and the user told when it cannot be read.
    bool OuvrirFichier(QString chemin);
    // "ModeleExport.durtx" of the documents folder; the path written ("" on failure).
    QString exporterModele();

private:
    void copier(const Modele& source, Modele& cible) const;
    QString corpsEditeur();
    bool nomDejaPris(const QString& nom) const;
    bool questionRemplacer(const QString& chemin) const;

    VueModeles& vue_;
    TreeNodes& arbre_;
    platform::TextControl tx_;
    platform::TextControl brouillon_;
    platform::TextControl brouillon2_;
    std::unique_ptr<Modele> modele_;
    std::unique_ptr<Modele> copie_;
    // The body the editor gave back right after it received the template: the editors
    // rewrite what they are given (the page editor its HTML, the word processor its RTF),
    // and that rewriting is no change of the user's.
    std::optional<QString> corpsRecu_;
    // The type that goes with that body: the template's, or the one a type switch made of a
    // template nobody had edited.
    std::optional<qint16> typeRecu_;
    void retenirCorpsRecu();
    // Whether a body and type differ from what the template was given (its saved copy, or the
    // body and type it was shown with).
    bool differeDuRecu(const QString& corps, int type) const;
    // The editor shows a document made from the template (a generation), not the template
    // being edited: leaving it for another template asks nothing, and nothing of it is saved
    // over the template it came from.
    bool documentGenere_ = false;
    int option_ = 0;
    bool optionsEffacees_ = false;
    bool accesCV_ = false;
    QStringList listeGen_;
    QStringList listeGenLue_;
    QString htmlFusionne_;
    QString cheminFormulaire_;
    std::function<QString(const QString&)> envoiImage_;
};

}
