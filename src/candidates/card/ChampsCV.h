#pragma once
#include <QString>
#include <QStringList>

#include "database/Database.h"
#include "shared/Outcome.h"

// The panel "Autres informations" of the candidate card without its window: the value lists
// of its fields, the storing of the panel (EnregistrerAutresInfos, run by the change test
// when the card is left), the main-sector choice and the education-level slider, each
// stored at once.
namespace orv {

class FicheCV;

namespace champs_cv {
// The 24 sectors of the sector list, in list order.
const QStringList& secteurs();
// Fields whose list button opens a value list (`valeursListe`), in the table's order.
const QStringList& champsAvecListe();
// The slider's Top (twips) at level 5 and at level 0; a drag stays between them.
inline constexpr int HautCurseur = 2280;
inline constexpr int BasCurseur = 3380;
// The panel's border at rest and while a failed save is told.
inline constexpr int BordureNormale = 0xE2BA9E;
inline constexpr int BordureErreur = 0x40C0;
inline const QString MessageEchec =
    QStringLiteral("Problème de mise à jour. Vérifier la compatibilité et le format des données saisies.");
}

// The values offered for a field of the panel: the fixed lists, the users, the custom list
// of Free1 to Free3 (else the field's values found in the CV table, read while the gathered
// text is shorter than 1000 characters, split at ","), nothing for other fields.
QStringList valeursListe(const QString& champ, Database& db);

// Height in twips of a value list of `n` items: 200 per item plus 200 under 6 items, 1290
// (the list scrolls) from 6 on.
int hauteurListe(int n);

// The text of Free4 as it is stored: every double quote a space, at most 250 characters (the
// note's box takes no more).
inline constexpr int kLargeurFree4 = 250;
QString free4Nettoye(const QString& texte);

// The change test and the save: when the panel's snapshot text differs from the one taken
// at the last display or save, stores the panel of the candidate on the card with one bound
// update. The snapshot is taken once the update succeeded, so a failed save is tried again
// at the next test. A failure carries `champs_cv::MessageEchec`, which the window shows with
// its border, and the base's error; none when the lost server or the unreachable base was
// told already. The save writes no error log.
Outcome EnregistrerAutresInfos(FicheCV& fiche, Database& db);
// A field of the panel as the card names it.
QString libelleChampAutresInfos(const QString& colonne);

// The main sector chosen from the list: Secteur1 the sector, Secteur2 empty, shares 50 and 0.
bool choisirSecteur(Database& db, qint64 num, const QString& secteur);

// The education level of a slider Top: (Top - 2280) / 220 rounded half to even, 5 minus
// that, held within 0 and 5.
int niveauCurseur(int top);
// The width of the education bar for a slider Top during a drag (twips); -1 keeps the bar.
int largeurEtudeCurseur(int top);
bool enregistrerNiveau(Database& db, qint64 num, int niveau);

}
