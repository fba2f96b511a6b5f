/*
 * Keeps the rules of the vacancy card apart from its window: which fields it has, when it counts
 * as changed, and how its dates and duration depend on each other. AfficherAO loads a vacancy,
 * checks that the user may see it, adds the company and contact, then takes a snapshot;
 * EstAOModifie later compares the fields with that snapshot. The hooks returned by crochetsFicheAO
 * let this code refresh lists, menu and documents without knowing the window.
 */
#include "vacancies/FicheAO.h"

#include "shared/Seams.h"

#include "cvanalysis/TermesCV.h"
#include "database/SqlDate.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "users/Rights.h"

#include <cmath>

namespace orv {

using namespace fiche_ao;

// Pairs each column with its caption on the card, in a fixed order. The saving code also uses it
// to name a field in its question about conflicts.
const QList<QPair<QString, QString>>& fiche_ao::legendes()
{
    static const QList<QPair<QString, QString>> l{
        {QStringLiteral("ReferenceAO"), QStringLiteral("Référence")},
        {QStringLiteral("TypeAO"), QStringLiteral("Type de demande")},
        {QStringLiteral("EtatAO"), QStringLiteral("Etat de la demande")},
        {QStringLiteral("Utilisateur"), QStringLiteral("Utilisateur/Service")},
        {QStringLiteral("DateCreation"), QStringLiteral("Début de consultation")},
        {QStringLiteral("DateLimite"), QStringLiteral("Fin de consultation")},
        {QStringLiteral("DateDebut"), QStringLiteral("Début de mission")},
        {QStringLiteral("DateFin"), QStringLiteral("Fin de mission")},
        {QStringLiteral("Duree"), QStringLiteral("Durée (en mois)")},
        {QStringLiteral("TypeContrat"), QStringLiteral("Type de contrat")},
        {QStringLiteral("Tarif"), QStringLiteral("Tarif ou salaire")},
        {QStringLiteral("Lieu"), QStringLiteral("Lieu d'exécution")},
        {QStringLiteral("Horaires"), QStringLiteral("Horaires")},
        {QStringLiteral("DomaineAO"), QStringLiteral("Domaine")},
        {QStringLiteral("NiveauEtude"), QStringLiteral("Niveau d'étude")},
        {QStringLiteral("Diplome"), QStringLiteral("Diplôme")},
        {QStringLiteral("Langues"), QStringLiteral("Langues")},
    };
    return l;
}

// Each name is both a field of the card and a column of the AO row. AfficherAO fills exactly these
// and the snapshot compares exactly these, so a name added here takes part in both.
const QStringList& FicheAO::champs()
{
    static const QStringList c{
        QStringLiteral("Num"),         QStringLiteral("NumSoc"),      QStringLiteral("NumContact"),
        QStringLiteral("Fonction"),    QStringLiteral("ReferenceAO"), QStringLiteral("TypeAO"),
        QStringLiteral("EtatAO"),      QStringLiteral("Utilisateur"), QStringLiteral("DateCreation"),
        QStringLiteral("DateLimite"),  QStringLiteral("DateDebut"),   QStringLiteral("DateFin"),
        QStringLiteral("Duree"),       QStringLiteral("TypeContrat"), QStringLiteral("Tarif"),
        QStringLiteral("Lieu"),        QStringLiteral("Horaires"),    QStringLiteral("DomaineAO"),
        QStringLiteral("NiveauEtude"), QStringLiteral("Diplome"),     QStringLiteral("Langues"),
        QStringLiteral("Competences"), QStringLiteral("Remarques"),   QStringLiteral("TexteOriginal"),
    };
    return c;
}

// Values shown from the company or its contact. They are not part of the snapshot, so a difference
// in them alone never makes the card count as changed.
const QStringList& FicheAO::etiquettes()
{
    static const QStringList e{
        QStringLiteral("RaisonSociale"), QStringLiteral("Adresse1"),  QStringLiteral("CP"),
        QStringLiteral("Ville"),         QStringLiteral("NomContact"), QStringLiteral("Telephone"),
        QStringLiteral("Email"),
    };
    return e;
}

QString FicheAO::instantane() const
{
    QString s;
    for (const QString& nom : champs()) {
        // A text box gives back a stored CR LF as a bare line feed: no change of the user's.
        s += QString(valeur(nom)).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        // The separator keeps neighbouring fields apart: without it, "ab" then "c" would give the
        // same snapshot as "a" then "bc".
        s += QChar(0x1f);
    }
    return s;
}

bool FicheAO::EstAOModifie() const
{
    // A card without a title never counts as changed, so closing it asks nothing and saving it
    // writes nothing.
    if (valeur(QStringLiteral("Fonction")).isEmpty())
        return false;
    // Without a snapshot, a titled card always counts as changed.
    return !sauve_ || *sauve_ != instantane();
}

void FicheAO::vider()
{
    // The snapshot goes together with the texts; if it stayed, the next card would be compared
    // with the vacancy that was removed.
    v_.clear();
    sauve_.reset();
    valeursSauvees_.clear();
}

bool aoVisible(const QString& proprietaire, bool droitAutrui, const QString& service, const QString& utilisateur)
{
    // A vacancy with no owner, or owned by "Tous", is visible to everyone. Otherwise the owner
    // must be exactly the user's service or name, unless the user holds the right over other
    // people's vacancies.
    if (droitAutrui || proprietaire.isEmpty() || proprietaire == QLatin1String("Tous"))
        return true;
    return proprietaire == service || proprietaire == utilisateur;
}

QDateTime lireDateFiche(const QString& texte)
{
    // An invalid date is the answer for any text that is not a date, so callers test isValid
    // instead of checking the text.
    if (!EstDate(texte))
        return {};
    return readRegionalDateTime(texte.trimmed());
}

QString finMission(const QString& debut, const QString& duree)
{
    const double mois = ValeurNumerique(duree);
    const QDateTime d = lireDateFiche(debut);
    // Written as a negation so that a duration that is not a number is refused along with zero and
    // negative ones.
    if (!(mois > 0) || !d.isValid())
        return {};
    // Computed in seconds, so that a fraction of a month moves the end by part of a day instead of
    // being lost.
    const qint64 secondes = std::llround(mois * JoursParMois * 86400.0);
    return generalDateText(d.addSecs(secondes));
}

std::optional<qint64> dureeMission(const QString& debut, const QString& fin)
{
    const QDateTime d = lireDateFiche(debut);
    const QDateTime f = lireDateFiche(fin);
    if (!d.isValid() || !f.isValid())
        return std::nullopt;
    // Counted in seconds, then turned into days and months, so times of day count too. An end
    // before the start gives a negative duration.
    const double jours = double(d.secsTo(f)) / 86400.0;
    return arrondiPair(jours / JoursParMois);
}

void recalculerFinAffichage(FicheAO& fiche)
{
    const QString fin = finMission(fiche[QStringLiteral("DateDebut")], fiche[QStringLiteral("Duree")]);
    // An end that cannot be computed leaves the one on the card, unlike Duree_KeyUp, which empties
    // the field.
    if (!fin.isEmpty())
        fiche.setValeur(QStringLiteral("DateFin"), fin);
}

void Duree_KeyUp(FicheAO& fiche)
{
    // Written even when empty: while the duration is blank or zero, the card shows no end date.
    fiche.setValeur(QStringLiteral("DateFin"),
                    finMission(fiche[QStringLiteral("DateDebut")], fiche[QStringLiteral("Duree")]));
}

void DateFin_KeyUp(FicheAO& fiche)
{
    // With an unreadable date, the duration stays as typed. Otherwise it becomes a whole number of
    // months.
    if (const auto d = dureeMission(fiche[QStringLiteral("DateDebut")], fiche[QStringLiteral("DateFin")]))
        fiche.setValeur(QStringLiteral("Duree"), QString::number(*d));
}

void DateCreation_Change(FicheAO& fiche, const QDate& aujourdhui)
{
    // Only a text that is not a date is replaced. AfficherAO calls this before the snapshot, so
    // the date filled in does not count as a change.
    if (!EstDate(fiche[QStringLiteral("DateCreation")]))
        fiche.setValeur(QStringLiteral("DateCreation"), shortDateText(aujourdhui));
}

int positionMarqueurAge(const QString& dateCreation, const QDate& aujourdhui, int gaucheListe, int actuelle)
{
    const QDateTime d = lireDateFiche(dateCreation);
    if (!d.isValid())
        return actuelle;
    const qint64 age = d.date().daysTo(aujourdhui);
    if (age <= 0)
        return actuelle;
    // Each day of age moves the marker by 20 from 4740: 10 days give 4940. With the list at 6000,
    // 70 days give 6140, which is past it, so the marker stops at 5700. A creation date of today,
    // in the future or unreadable keeps the current position.
    qint64 gauche = 4740 + 20 * age;
    if (gauche > gaucheListe)
        gauche = gaucheListe - 300;
    return int(gauche);
}

QString lienAnnonce(const QString& remarques)
{
    const qsizetype p = remarques.indexOf(QStringLiteral("http:"));
    // Everything from the first "http:" to the end is returned, including any text after the link.
    return p < 0 ? QString() : remarques.mid(p);
}

QString legendeMenuMission(const QString& fonction, const QString& reference)
{
    return QStringLiteral("Affecter à ") + AbregerIntitule(fonction, 0) + QStringLiteral(" (") + reference
           + QStringLiteral(") dans ");
}

CrochetsFicheAO& crochetsFicheAO()
{
    // One shared set of hooks, built on the first call, so it exists even when asked for during
    // the program's start.
    static CrochetsFicheAO c;
    return c;
}

void remplirSocieteContact(Database& db, FicheAO& fiche)
{
    const QString numSoc = fiche[QStringLiteral("NumSoc")];
    Recordset soc = db.openRecordset(QStringLiteral("select * from Societes where Num = ?"),
                                     {numSoc.toLongLong()}, ReadOnly);
    if (soc.isOpen() && !soc.Eof()) {
        // NomContact, Telephone and Email first take the company's own values; the contact read
        // below replaces them when there is one.
        for (const QString& nom : FicheAO::etiquettes())
            if (soc.hasField(nom))
                fiche.setValeur(nom, soc.text(nom));
    }
    soc.Close();

    const QString texteContact = fiche[QStringLiteral("NumContact")].trimmed();
    bool estNombre = false;
    const qint64 numContact = texteContact.toLongLong(&estNombre);
    if (!estNombre)
        return;  // the company's values stay, the number keeps its text
    // Zero or a negative number means no contact chosen, and the company's values for these three
    // fields are cleared.
    if (numContact <= 0) {
        fiche.setValeur(QStringLiteral("NomContact"), QString());
        fiche.setValeur(QStringLiteral("Telephone"), QString());
        fiche.setValeur(QStringLiteral("Email"), QString());
        return;
    }
    // The company is part of the condition, so a contact that belongs to another company is not
    // shown.
    Recordset c = db.openRecordset(QStringLiteral("select Prenom, Nom, Telephone, Mobile, Email from Contacts "
                                                  "where Num = ? and NumSoc = ?"),
                                   {numContact, numSoc.toLongLong()}, ReadOnly);
    if (!c.isOpen())
        return;
    if (c.Eof()) {
        // The contact no longer exists for this company. With -1 on the card, a later call takes
        // the branch for no contact.
        fiche.setValeur(QStringLiteral("NumContact"), QStringLiteral("-1"));
        return;
    }
    fiche.setValeur(QStringLiteral("NomContact"), c.text(QStringLiteral("Prenom")) + QLatin1Char(' ') + c.text(QStringLiteral("Nom")));
    fiche.setValeur(QStringLiteral("Telephone"),
                    (c.text(QStringLiteral("Telephone")) + QStringLiteral("     ") + c.text(QStringLiteral("Mobile"))).trimmed());
    fiche.setValeur(QStringLiteral("Email"), c.text(QStringLiteral("Email")));
}

AffichageAO AfficherAO(Database& db, FicheAO& fiche, qint64 numAO)
{
    // A vacancy already on the card is not read again, so what the user has typed is not
    // overwritten.
    if (!fiche.estNouvelle() && fiche[QStringLiteral("Num")].trimmed().toLongLong() == numAO)
        return AffichageAO::DejaAffichee;

    Recordset rs = db.openRecordset(QStringLiteral("select * from AO where Num = ?"), {numAO}, ReadOnly);
    const bool trouve = rs.isOpen() && !rs.Eof();
    ProgramState& s = state();
    // The row is read only if it was found. A missing vacancy and one the user may not see get the
    // same message, and the card keeps what it showed.
    if (!trouve || !aoVisible(rs.text(QStringLiteral("Utilisateur")), ADroit(DroitAutrui), s.MonService, s.Utilisateur)) {
        rs.Close();
        AfficherMessage(MessageRefus, 1);
        return AffichageAO::Refusee;
    }
    for (const QString& nom : FicheAO::champs())
        if (rs.hasField(nom))
            fiche.setValeur(nom, rs.text(nom));
    rs.Close();
    DateCreation_Change(fiche, Clock::today());

    if (auto& menu = crochetsFicheAO().menuMissionX)
        menu(legendeMenuMission(fiche[QStringLiteral("Fonction")], fiche[QStringLiteral("ReferenceAO")]));
    // Set before the candidates hook, which receives no argument and so cannot be told which
    // vacancy is shown.
    s.setField(fields::Principale::NumAO, QString::number(numAO));
    s.setField(fields::Principale::NumSoc, fiche[QStringLiteral("NumSoc")]);
    if (auto& f = crochetsFicheAO().InitListeCandidats)
        f();

    remplirSocieteContact(db, fiche);
    // Taken once the row, the default date and the contact are all in place, so that none of them
    // counts as a change by the user.
    fiche.prendreInstantane();
    if (auto& f = crochetsFicheAO().rafraichirDocuments)
        f(fiche[QStringLiteral("Num")]);
    // After the snapshot: an end that does not match the duration shows as a change.
    recalculerFinAffichage(fiche);
    s.setField(fields::Principale::NumAO, fiche[QStringLiteral("Num")]);
    return AffichageAO::Affichee;
}

void CrochetsFicheAO::seams(SeamList& l) const
{
    l.add("menuMissionX", menuMissionX);
    l.add("InitListeAO", InitListeAO);
    l.add("ChargerUtilisateursAO", ChargerUtilisateursAO);
    l.add("InitListeCandidats", InitListeCandidats);
    l.add("rafraichirDocuments", rafraichirDocuments);
}

namespace {
// The constant exists only so that the registration runs when the program starts; the hooks
// themselves are read when the lambda is called.
const bool seamsCrochetsFicheAO = registerSeams("crochetsFicheAO", [](SeamList& l) { crochetsFicheAO().seams(l); });
}

}
