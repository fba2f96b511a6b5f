#pragma once
#include <QWidget>

#include "companies/FiltresSocietes.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QVBoxLayout;

// The company filter dialog "Filtrer les contacts et sociétés": criteria boxes in four
// frames, pick lists for the owner, the category, the country and the advanced row, and the
// buttons "Appliquer" and "Réinitialiser". The condition and what it rebuilds (the tree, or
// a campaign's recipients in campaign mode) are FiltresSocietes' work. Modeless; it keeps
// its boxes until it is closed.
namespace orv {

class BoutonOrv;

class FormFiltre : public QWidget {
    Q_OBJECT
public:
    explicit FormFiltre(ContexteListe& ctx, QWidget* parent = nullptr);
    ~FormFiltre() override;

    // Set by the campaign window before it brings the dialog forward; read at load.
    static bool& CMailing();
    // QuelleListe: "1" in campaign mode, "0" for the company tree.
    QString QuelleListe() const { return quelleListe_; }
    void setQuelleListe(const QString& v) { quelleListe_ = v; }

    // A box by its control name ("Utilisateur", "Effectif0", "Fonction", ...).
    QLineEdit* champ(const QString& nom) const;
    QListWidget* Regions() const { return Regions_; }
    // A pick list: "ListeUtilisateurs", "ListeCategories", "ListePays", "ListeChamps", "ListeCond".
    QListWidget* pickList(const QString& nom) const;
    QWidget* image(int n) const;  // the pictures 1 to 5 that open the pick lists
    BoutonOrv* BoutonOrv1() const { return BoutonOrv1_; }
    BoutonOrv* BoutonOrv2() const { return BoutonOrv2_; }
    QLabel* LabelFree(int i) const { return LabelFree_[i]; }

    CriteresFiltre criteres() const;
    void ecrire(const CriteresFiltre& c);

    void BoutonOrv1_Click();
    void BoutonOrv2_Click();
    void Image_Click(int n);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* boite(const QString& nom);
    // The frames top to bottom, the buttons, then the pick lists over them.
    void construireHaut(QVBoxLayout* v);
    void construireActivite(QVBoxLayout* v);
    void construireLocalisation(QHBoxLayout* bas);
    void construireProfilSuivi(QHBoxLayout* bas);
    void construireBoutons(QVBoxLayout* v);
    void construireListes();
    void ligne(QGridLayout* g, int r, const QString& libelle, const QStringList& boites, const QStringList& liaisons = {});
    void avecImage(QGridLayout* g, int r, int col, int n);
    void remplirListe(int n);

    ContexteListe& ctx_;
    FiltresSocietes filtres_;
    QString quelleListe_ = QStringLiteral("0");
    QHash<QString, QLineEdit*> champs_;
    QListWidget* Regions_ = nullptr;
    QListWidget* listes_[6] = {};
    QWidget* images_[6] = {};
    QLabel* LabelFree_[6] = {};
    BoutonOrv* BoutonOrv1_ = nullptr;
    BoutonOrv* BoutonOrv2_ = nullptr;
};

// The dialog shown now, or null.
FormFiltre* formFiltre();
// Brings the dialog to the front, loading it first when needed.
FormFiltre* ouvrirFormFiltre(ContexteListe& ctx);

}
