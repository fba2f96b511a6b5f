#pragma once
#include <QList>
#include <QPair>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "database/Database.h"
#include "shared/FormAOFields.h"

// The vacancy card without its window: one vacancy (an AO row) held as texts named after
// the AO columns, in the card's control order, with the company box beside it; the saved
// snapshot and the change test that saving and closing rely on; who may see a vacancy; the
// mission's duration in months of 30.4 days; the age marker; and the opening of a stored
// vacancy (AfficherAO). The window lends its fields to it and shows what it holds.
namespace orv {

class SeamList;

namespace fiche_ao {
// Captions of the card's fields, in the card's order (hidden fields have none).
const QList<QPair<QString, QString>>& legendes();
inline const QString MessageRefus = QStringLiteral("Vous ne pouvez consulter cet appel d'offre");
inline const QString MessageIndisponible = QStringLiteral("Cette fonction n'est pas disponible");
inline const QString TitreAnnonceWeb = QStringLiteral("Origine de l'annonce");
inline const QString TitreRemarques = QStringLiteral("Remarques");
// A month of a mission, in days.
inline constexpr double JoursParMois = 30.4;
// Right "Consultation informations d'autrui".
inline constexpr int DroitAutrui = 12;
// Published by the card for the other windows.
inline const QString& ChampVisible = ::orv::fields::FormAO::Visible;
inline const QString& ChampNum = ::orv::fields::FormAO::Num;
inline const QString ChampNumSoc = QStringLiteral("FormAO.NumSoc");
}

// One vacancy as the card holds it.
class FicheAO {
public:
    // The card's fields, in control order (the AO columns, "Num" first).
    static const QStringList& champs();
    // The company box: labels the card fills and the user does not type into.
    static const QStringList& etiquettes();

    // A field's or a label's text; an empty text for an unknown name.
    QString valeur(const QString& nom) const { return v_.value(nom); }
    void setValeur(const QString& nom, const QString& texte) { v_.insert(nom, texte); }
    QString operator[](const QString& nom) const { return valeur(nom); }

    // New while the vacancy was never saved.
    bool estNouvelle() const { return valeur(QStringLiteral("Num")).trimmed().isEmpty(); }

    // The texts of the fields (labels have no text of their own), in control order. Each
    // text is closed by a separator, so a text moved from one field to the next still
    // counts as a change.
    QString instantane() const;
    void prendreInstantane()
    {
        sauve_ = instantane();
        valeursSauvees_ = v_;
    }
    // The card as at its last display or save (empty fields when it has no snapshot).
    FicheAO ficheSauvee() const
    {
        FicheAO f;
        f.v_ = valeursSauvees_;
        return f;
    }
    bool aUnInstantane() const { return sauve_.has_value(); }
    // Whether the card changed since its last display or save: a job title, and a snapshot
    // that differs from the saved one (a card never shown or saved has none).
    bool EstAOModifie() const;

    // A fresh card: every field and label empty, no snapshot.
    void vider();

private:
    QHash<QString, QString> v_;
    std::optional<QString> sauve_;
    QHash<QString, QString> valeursSauvees_;
};

// Whether a user may see a vacancy of this owner: with the right to others' information,
// or when the owner is empty, "Tous", the user's service or the user (exact comparisons).
bool aoVisible(const QString& proprietaire, bool droitAutrui, const QString& service, const QString& utilisateur);

// A date (and time) read as the user types it; invalid unless it reads as a date.
QDateTime lireDateFiche(const QString& texte);

// The end of a mission of `duree` months from `debut`, at 30.4 days a month, as a date and
// time text ("31/03/2024 09:36:00"; a whole number of days gives the date alone). Empty when
// the duration is not above 0 or the start is not a date.
QString finMission(const QString& debut, const QString& duree);
// The duration in whole months between two dates (halves to the even number); empty when
// either is not a date.
std::optional<qint64> dureeMission(const QString& debut, const QString& fin);

// On display: the end recomputed from the duration when one can be; otherwise the stored end
// date stays (emptying it would lose it at the next save).
void recalculerFinAffichage(FicheAO& fiche);
// A key released in Duree: the end from the duration, empty when it cannot be computed.
void Duree_KeyUp(FicheAO& fiche);
// A key released in DateFin: the duration from the two dates, unchanged when one is not a date.
void DateFin_KeyUp(FicheAO& fiche);
// Change of DateCreation: a text that is not a date becomes today's date.
void DateCreation_Change(FicheAO& fiche, const QDate& aujourdhui);

// Left edge of the age marker (twips): 4740 + 20 twips a day of age when the vacancy is
// older than today, kept 300 twips left of the candidate tree; `actuelle` when not older.
int positionMarqueurAge(const QString& dateCreation, const QDate& aujourdhui, int gaucheListe, int actuelle);

// The address of an advertisement taken from the web: the remarks from the first "http:",
// or an empty text when they hold none.
QString lienAnnonce(const QString& remarques);

// The caption of the candidate screen's "Associer à" entry for a vacancy.
QString legendeMenuMission(const QString& fonction, const QString& reference);

// Windows of other parts, installed by them; one not installed is skipped.
struct CrochetsFicheAO {
    std::function<void(const QString& legende)> menuMissionX;  // caption, enabled
    std::function<void()> InitListeAO;
    std::function<void()> ChargerUtilisateursAO;
    std::function<void()> InitListeCandidats;
    std::function<void(const QString& numAO)> rafraichirDocuments;

    void seams(SeamList& l) const;
};
CrochetsFicheAO& crochetsFicheAO();

enum class AffichageAO {
    Affichee,      // the vacancy is on the card
    DejaAffichee,  // the card already showed it: nothing done
    Refusee,       // not allowed or no such row: the message was shown, the card is to hide
};

// Opens vacancy `numAO` on the card: the row's columns into the fields (dates in the short
// form, with their time of day when they have one), the company box from the company and the
// contact, the snapshot, then the end recomputed from the duration. The current user's name,
// service and right come from the program state.
AffichageAO AfficherAO(Database& db, FicheAO& fiche, qint64 numAO);

// The company box from the company row and the card's contact number (steps of the display
// that the company picker shares).
void remplirSocieteContact(Database& db, FicheAO& fiche);

}
