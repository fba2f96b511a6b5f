#pragma once
#include <QHash>
#include <QWidget>

#include "vacancies/FicheAO.h"

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

// The vacancy card " Poste à pourvoir": one vacancy's fields around its company box, the
// button bar (save, close, delete, publish, print) over the headless card (FicheAO,
// EnregistrementAO). Opened through the window registry ("FormAO") for a new vacancy, or
// from the vacancy tree for a stored one (AfficherAO). While shown it publishes
// "FormAO.Visible", "FormAO.Num" and "FormAO.NumSoc" for the windows that read them.
namespace orv {

class BoutonOrv;
class ListeCandidatsAO;
class CollageAnnonceAO;
class DocumentsAOPanel;
class ListeValeursAO;

class FormAO : public QWidget {
    Q_OBJECT
public:
    explicit FormAO(QWidget* parent = nullptr);
    ~FormAO() override;

    // A field's editor by the column name; an empty text for an unknown name.
    QWidget* champ(const QString& nom) const { return champs_.value(nom); }
    QString texte(const QString& nom) const;
    void setTexte(const QString& nom, const QString& texte);
    // A company-box label by its name ("RaisonSociale", "Adresse1", ...).
    QLabel* etiquette(const QString& nom) const { return etiquettes_.value(nom); }

    BoutonOrv* BoutonOrv1() const { return sauvegarder_; }
    BoutonOrv* BoutonOrv2() const { return fermer_; }
    BoutonOrv* Supprimer() const { return supprimer_; }
    BoutonOrv* Publier() const { return publier_; }
    BoutonOrv* Imprimer() const { return imprimer_; }
    QLabel* TitreRemarques() const { return titreRemarques_; }
    QLabel* LienAdrUrl() const { return lienAdrUrl_; }
    ListeValeursAO* valeurs() const { return valeurs_; }
    CollageAnnonceAO* collage() const { return collage_; }
    DocumentsAOPanel* documents() const { return documents_; }

    // Opens a stored vacancy; false when it was refused (the card is then hidden).
    bool AfficherAO(qint64 numAO);
    // The card's record as the fields hold it now.
    FicheAO& fiche();
    bool EstAOModifie();
    // The record as the card last read or wrote it, without reading the fields again.
    const FicheAO& ficheEnCours() const { return fiche_; }
    ListeCandidatsAO* listeCandidats() const { return listeCandidats_; }

    void BoutonOrv1_Click();
    void BoutonOrv2_Click();
    void Supprimer_Click();
    void RaisonSociale_Click();
    void LienAdrUrl_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void construire();
    // The card top to bottom: title, fields beside the company box and the text, the hidden
    // keys, the button bar, then the rules of the boxes.
    void construireTitre(QVBoxLayout* racine);
    void construireChamps(QHBoxLayout* milieu);
    void construireEmetteurEtTexte(QHBoxLayout* milieu);
    void construireChampsCaches();
    void construireBarre(QVBoxLayout* racine);
    void relierRegles();
    void lireChamps();
    void ecrireChamps();
    void publier();
    void afficherBoutons(bool imprimer);
    void Remarques_Change();
    void DateCreation_Change();

    FicheAO fiche_;
    QHash<QString, QWidget*> champs_;
    QHash<QString, QLabel*> etiquettes_;
    BoutonOrv* sauvegarder_ = nullptr;
    BoutonOrv* fermer_ = nullptr;
    BoutonOrv* supprimer_ = nullptr;
    BoutonOrv* publier_ = nullptr;
    BoutonOrv* imprimer_ = nullptr;
    QLabel* titreRemarques_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* lienAdrUrl_ = nullptr;
    ListeCandidatsAO* listeCandidats_ = nullptr;
    ListeValeursAO* valeurs_ = nullptr;
    CollageAnnonceAO* collage_ = nullptr;
    DocumentsAOPanel* documents_ = nullptr;
    bool ecriture_ = false;
    bool fermeture_ = false;
};

// The card once made and not yet closed, or null.
FormAO* formAO();
// Opens the card empty for a new vacancy (closing the one shown, offering to save it).
FormAO* nouveauFormAO();

// Registers the card ("FormAO") and installs the hooks through which the vacancy tree, the
// web offer reader and the card's own logic reach it.
void installFormAO();

}
