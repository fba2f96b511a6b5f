#pragma once
#include <QString>

// Fields of the company screen read by other modules.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::FormProspect {

inline const QString Window = QStringLiteral("FormProspect");  // for FormVisible
inline const QString Pays = QStringLiteral("FormProspect.Pays");
inline const QString Num = QStringLiteral("FormProspect.Num");
inline const QString Categorie = QStringLiteral("FormProspect.Categorie");
// Companies with a recently logged incoming e-mail (the mail engine appends to it) and
// companies with a pending scheduled action: " n" per company, a blank after the last.
inline const QString ListeAlertesMails = QStringLiteral("FormProspect.ListeAlertesMails");
inline const QString ListeAlertesActions = QStringLiteral("FormProspect.ListeAlertesActions");

// Identity fields of the company shown on the card, read by the web prospecting window.
inline const QString RaisonSociale = QStringLiteral("FormProspect.RaisonSociale");
inline const QString NomContact = QStringLiteral("FormProspect.NomContact");
inline const QString IP = QStringLiteral("FormProspect.IP");
inline const QString Adresse1 = QStringLiteral("FormProspect.Adresse1");
inline const QString Adresse2 = QStringLiteral("FormProspect.Adresse2");
inline const QString CP = QStringLiteral("FormProspect.CP");
inline const QString Ville = QStringLiteral("FormProspect.Ville");
inline const QString SiteWeb = QStringLiteral("FormProspect.SiteWeb");
// The card's category pick list, in order (a QStringList), refilled by every tree build.
inline const QString ListeCategories = QStringLiteral("FormProspect.ListeCategories");
// Caption of the tree's count label: a blank, the number of entries and " occurrences".
inline const QString NbContacts = QStringLiteral("FormProspect.NbContacts");

}

// The card's identity fields and hidden boxes, as the company list reads them.
namespace orv::fields::FormProspect {
inline const QString Telephone = QStringLiteral("FormProspect.Telephone");
inline const QString Email = QStringLiteral("FormProspect.Email");
inline const QString Fax = QStringLiteral("FormProspect.Fax");
inline const QString NumContact = QStringLiteral("FormProspect.NumContact");
inline const QString NodeSel = QStringLiteral("FormProspect.NodeSel");
inline const QString Recherche = QStringLiteral("FormProspect.Recherche");
// Text of the first contact card (function line, phone, mobile, e-mail on their lines).
inline const QString DetailVCard0 = QStringLiteral("FormProspect.DetailVCard0");
inline const QString CategorieModifiee = QStringLiteral("FormProspect.CategorieModifiee");
}

// The rest of the card as the company display leaves it.
namespace orv::fields::FormProspect {
// The field of an identity column ("FormProspect." and the column's name).
inline QString champ(const QString& colonne) { return QStringLiteral("FormProspect.") + colonne; }
// Index of the contact card last pressed or pointed at, and the number of cards, as texts.
inline const QString NumCarte = QStringLiteral("FormProspect.NumCarte");
inline const QString NbCartes = QStringLiteral("FormProspect.NbCartes");
// The contacts of the shown company in card order: ListeContacts' texts (a QStringList) and
// their contact numbers (a QVariantList of the same length); ListeUtilisateurs' texts.
inline const QString ListeContacts = QStringLiteral("FormProspect.ListeContacts");
inline const QString ListeContactsNums = QStringLiteral("FormProspect.ListeContactsNums");
inline const QString ListeUtilisateurs = QStringLiteral("FormProspect.ListeUtilisateurs");
// Screen variables the card's save reads: an edit not yet saved, and the client date and
// company name as loaded.
inline const QString FicheModifiee = QStringLiteral("FormProspect.FicheModifiee");
inline const QString DateClientChargee = QStringLiteral("FormProspect.DateClientChargee");
inline const QString RaisonSocialeChargee = QStringLiteral("FormProspect.RaisonSocialeChargee");
inline const QString OuvertureDepuisListe = QStringLiteral("FormProspect.OuvertureDepuisListe");
}

namespace orv::fields::FormProspect {
// Ticks of the card's save timer since the last key in a custom field.
inline const QString CompteurInactivite = QStringLiteral("FormProspect.CompteurInactivite");
}
