#pragma once
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace orv {

class BoutonOrv;

// The analysis dictionary editor: the terms of `Referentiel` in a tree of activity, family
// and term, with check boxes for the in-use flag, the boxes of one term (family, activity,
// CV zone, up to ten synonyms), save and delete, and on a double-click of a blank label the
// indexing of one typed word in the word index.
//
// It works on the shared database object and publishes "FormReferentiels.Visible". The rows
// of the family "Secteur" are shown only to users who hold the users-and-rights right: they
// feed the sector count of every CV and are not ordinary dictionary entries.
class FormReferentiels : public QWidget {
    Q_OBJECT

public:
    FormReferentiels();
    ~FormReferentiels() override;

    // The window now open, or nullptr.
    static FormReferentiels* instance();
    // Opens the window (created when there is none, then centred on the main window and
    // loaded) and brings it to the front.
    static FormReferentiels* afficher();

    // The right that shows the "Secteur" rows.
    static constexpr int kDroitSecteurs = 11;

    // The question box of the one-word indexing: returns the answer, empty when cancelled.
    // The default is a standard input box; tests install their own.
    using InputBox = std::function<QString(const QString& question)>;
    static InputBox setInputBox(InputBox box);

    // Reads the whole dictionary into the tree and the lists of the family and activity
    // boxes.
    void ChargerReferentiel();
    // Save of the term in the boxes ("Valider").
    void ActionAjouter_Click();
    // Delete of the current node's rows ("Supprimer").
    void ActionSupprimer_Click();
    // Expands the nodes whose search form begins with that of the search box.
    void ChercherMot();
    // Indexing of one word asked in an input box.
    void Label2_DblClick();
    // Shows a family: nodes of that name (accents folded) expanded, ticked ones only when
    // mode is "Strict"; otherwise the family box takes the name and the zone and activity
    // boxes those of the family's description row.
    void SelectionFamille(const QString& famille, const QString& mode);

    // Controls, for the window's own tests.
    QComboBox* activite() const { return activite_; }
    QComboBox* famille() const { return cfd_; }
    QComboBox* zone() const { return zone_; }
    QLineEdit* terme() const { return ctd_; }
    QLineEdit* synonyme(int i) const { return slct_[i]; }
    QLabel* numero(int i) const { return label1_[i]; }
    QLineEdit* motAChercher() const { return motAChercher_; }
    QTreeWidget* arbre() const { return listcol_; }
    BoutonOrv* valider() const { return ajouter_; }
    BoutonOrv* supprimer() const { return supprimer_; }
    QTreeWidgetItem* noeudCourant() const { return courant_; }
    // The node of a key (see the key functions below), or nullptr.
    QTreeWidgetItem* noeud(const QString& cle) const;

    // Keys of the tree's nodes.
    static QString cleActivite(const QString& activite);
    static QString cleFamille(const QString& famille, const QString& activite);
    static QString cleTerme(const QString& famille, const QString& activite,
                            const QString& terme);

    // What a node click does (the tree's click, also called by tests).
    void Listcol_NodeClick(QTreeWidgetItem* node);
    // What a tick or untick does.
    void Listcol_NodeCheck(QTreeWidgetItem* node);
    // What choosing a family in its box does.
    void CFD_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Couleur { Charge, Ajoute };
    QTreeWidgetItem* ajouterNoeud(QTreeWidgetItem* parent, const QString& cle,
                                  const QString& texte, Couleur couleur, bool* cree);
    void oublierNoeud(QTreeWidgetItem* node);
    void viderSynonymes();
    void labelVert(int i, bool vert);
    void CTD_Change();
    void ecrireActif(QTreeWidgetItem* term, bool actif);
    void ajouterFamilleListe(const QString& famille);
    void ajouterActiviteListe(const QString& activite);

    QComboBox* activite_;
    QComboBox* cfd_;
    QComboBox* zone_;
    QLineEdit* ctd_;
    QLineEdit* slct_[10];
    QLabel* label1_[11];
    QLineEdit* motAChercher_;
    QTreeWidget* listcol_;
    BoutonOrv* ajouter_;
    BoutonOrv* supprimer_;
    QLabel* label2_;

    QHash<QString, QTreeWidgetItem*> nodes_;
    QTreeWidgetItem* courant_ = nullptr;
    QTreeWidgetItem* justChecked_ = nullptr;
    int quiet_ = 0;  // > 0 while the window itself sets check boxes or colours
};

// Registers the editor, "Référentiel de données" of the system menu.
void installFormReferentiels();

}
