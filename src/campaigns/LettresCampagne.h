#pragma once
#include <QString>
#include <functional>

#include "database/Database.h"
#include "shared/PagePrinter.h"

// The letters of a letter campaign: one letter per ticked recipient line of the tree, the
// fields read out of the line (name, postal address, company), the HTML letters written one
// after the other into one page with page breaks between them, then previewed for printing.
// Letters leave no trace in the base.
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
// refuses (the user told once). `refusees` says whether that happened.
struct ResultatLettres {
    int imprimees = 0;
    bool refusees = false;
};
ResultatLettres imprimerLettresSurImprimante(const TreeNodes& arbre, const platform::TextControl& modele,
                                             platform::TextControl& lettre, platform::TextControl& brouillon,
                                             const std::function<bool()>& actif,
                                             const std::function<PrintOutcome(platform::TextControl&)>& imprimer);

// One word-processing letter as one job of the page printer, page by page.
PrintOutcome imprimerLettrePagePrinter(platform::TextControl& lettre);

// A letter campaign's letters were printed: NbRealise of the campaign row becomes their count.
bool noterLettresImprimees(Database& db, qint64 numCampagne, int imprimees);

// The vacancy's fields put into the merge fields of a word-processing document ("<column>AO"),
// then "datedebutAO" and "datedefinAO" emptied; only when numAO > 0 and the document has
// merge fields.
void fusionnerOffreTraitementTexte(Database& db, platform::TextControl& tx, qint64 numAO);

}
