#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "campaigns/CreationCampagne.h"
#include "database/Database.h"
#include "shared/Outcome.h"
#include "shared/PagePrinter.h"

// The letters of a letter campaign: one letter per ticked recipient line of the tree, the
// fields read out of the line (name, postal address, company), the HTML letters written one
// after the other into one page with page breaks between them, then previewed for printing.
// Each letter made is recorded on its recipient's campaign event as it is made (SuiviLettres).
namespace orv {
class TreeNodes;
namespace platform {
class TextControl;
}
}

namespace orv::campagnes {

inline const QString MessageGenerationImpression =
    QStringLiteral("Problème lors de la génération du fichier à imprimer");
inline const QString MessageImprimanteMuette =
    QStringLiteral("Aucune imprimante ne répond : les lettres n'ont pas été imprimées et la campagne n'est pas enregistrée.");
// How long the page may take to load before the user is told.
inline constexpr int AttenteLettresMs = 5000;

struct ChampsLettre {
    qint64 numContact = -1;  // after the first "["; -1 without one
    QString nom, prenom;
    QString adresse1, adresse2, cp, ville;
    QString raisonSociale;
};
// "Anne Roux, Gérante (1 rue Haute -  - 69001 - Lyon - Acme - Roux)[12]".
ChampsLettre lireLigneLettre(const QString& ligne);

// Whether a node gives a letter: ticked, without children, its text holding "(".
bool donneLettre(const TreeNodes& arbre, const QString& cle);

// RemplacerTout with company -1, the contact, and no finance document, candidate or vacancy.
using FusionLettre = std::function<QString(const QString& texte, qint32 numContact)>;

// One letter: the body from "<HTML>" on (two blanks in front), merged for the contact, or
// for a line without a contact number its fields put in place of "#nom#", "#prenom#"…
QString lettreHtml(const QString& corps, const ChampsLettre& c, const FusionLettre& fusion);

// The page of every letter of the tree, each entity-encoded on its line, a page-break
// paragraph after each one whose node is not the tree's last node.
QString pageLettresHtml(const TreeNodes& arbre, const QString& corps, const FusionLettre& fusion);

// Writes the page to "TempDuranval.html" of the private temporary folder, loads it in the
// page printer and opens its print preview. False (the user told) when the file cannot be
// written or the page does not load within AttenteLettresMs. `issue`, when given, receives
// what came of the preview; a printer that does not answer is told to the user here.
bool imprimerLettresHtml(const TreeNodes& arbre, const QString& corps, const FusionLettre& fusion,
                         PrintOutcome* issue = nullptr);

// The program's merge for letters.
FusionLettre fusionProgramme();

// Word-processing letters: for each letter node, while `actif` answers true before it, the
// document `modele` copied into `lettre`, its merge fields filled for the contact (through
// `brouillon`), or from the line's fields without a contact number, then `imprimer` (one job
// per letter), on a printer that answers for each job: they stop at the first job the printer
// refuses (the user told once). `ok` false says that happened. `avant`, when given,
// is asked before each job (false: no more letters), and `apres` told after it whether the
// printer took it; `cles` lists the nodes whose letters went to the printer.
struct ResultatLettres : Outcome {
    ResultatLettres() { ok = true; }
    int imprimees = 0;
    QStringList cles;
};
ResultatLettres imprimerLettresSurImprimante(const TreeNodes& arbre, const platform::TextControl& modele,
                                             platform::TextControl& lettre, platform::TextControl& brouillon,
                                             const std::function<bool()>& actif,
                                             const std::function<PrintOutcome(platform::TextControl&)>& imprimer,
                                             const std::function<bool(const QString& cle)>& avant = {},
                                             const std::function<void(const QString& cle, bool imprimee)>& apres = {});

// The record of a letter run, on the recipients' campaign events: a run killed or stopped
// leaves each letter it made recorded once and the others to make, which the campaign shows
// ticked when it is opened again. Before a letter is made (its print job started, or the PDF
// file the letters are merged into written) its event gets MarqueImpressionNonConfirmee,
// committed; once made it becomes MarqueImprimee, else MarqueNonImprimee. A campaign started
// before it was saved is saved as its first letter is about to be made (an event for every
// ticked recipient), and deleted again when the run made none of its letters.
class SuiviLettres {
public:
    // `numCampagne` 0: a campaign not saved yet, `demande` describing it.
    SuiviLettres(Database& db, const TreeNodes& arbre, qint64 numCampagne, DemandeCreation demande);
    // Before the letter of the node is made; false when its record could not be written (the
    // base refused, or the campaign could not be saved): that letter is not to be made.
    bool avant(const QString& cle);
    // Once the letter was made, or not.
    void apres(const QString& cle, bool faite);
    // The run ended: NbRealise of the campaign becomes the count of its letters made, and a
    // campaign saved by this run without a letter made is deleted. The campaign's number, 0
    // when there is none.
    qint64 terminer();
    // Letters made by this run.
    int faites() const { return faites_; }
    // Whether this run saved the campaign.
    bool enregistree() const { return nouvelle_ && numCampagne_ > 0; }

private:
    Database& db_;
    const TreeNodes& arbre_;
    qint64 numCampagne_;
    DemandeCreation demande_;
    bool nouvelle_;
    QHash<QString, qint64> evenements_;
    int faites_ = 0;
};

// The question asked before a letter run when an earlier run left letters in doubt.
QString questionLettresNonConfirmees(int n);

// One word-processing letter as one job of the page printer, page by page.
PrintOutcome imprimerLettrePagePrinter(platform::TextControl& lettre);

// A letter campaign's letters were printed: NbRealise of the campaign row becomes their count.
bool noterLettresImprimees(Database& db, qint64 numCampagne, int imprimees);

// The vacancy's fields put into the merge fields of a word-processing document ("<column>AO"),
// then "datedebutAO" and "datedefinAO" emptied; only when numAO > 0 and the document has
// merge fields.
void fusionnerOffreTraitementTexte(Database& db, platform::TextControl& tx, qint64 numAO);

}
