#include "events/AgendaOutlook.h"

#include "database/SharedDatabase.h"
#include "database/SqlDialect.h"
#include "events/EventDbSupport.h"
#include "events/EventParsers.h"
#include "events/EventText.h"
#include "platform/LocalMailStore.h"
#include "shared/Clock.h"
#include "shared/Footer.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "shared/settings/KeysAgendas.h"
#include "shell/FormBasDePageFields.h"

#include <QHash>

namespace orv {

namespace {


QString marqueur(const QString& id) { return QStringLiteral("(OTL") + id + u')'; }

bool porteMarqueur(const QString& detail) { return detail.contains(kMarqueurOutlook); }

// Linked for the synchronisation: a marker that names an appointment.
bool estLie(const QString& detail)
{
    return detail.contains(kMarqueurOutlook) && !detail.contains(QLatin1String("(OTL)"));
}

// The category of an action type; "Congés" has one only for the push of one event.
QString categorie(const QString& type, bool avecConges)
{
    if (type == u"Facturation / Règlement")
        return QStringLiteral("Catégorie rouge");
    if (type == u"Rendez-vous / Entretien" || type == u"Réunion")
        return QStringLiteral("Catégorie verte");
    if (type == u"Contact téléphonique")
        return QStringLiteral("Catégorie bleue");
    if (type == u"Bon de commande / Devis")
        return QStringLiteral("Catégorie violette");
    if (type == u"Congés" && avecConges)
        return QStringLiteral("Catégorie jaune");
    return {};
}

struct Societe {
    bool trouvee = false;
    QString raisonSociale, nomContact, telephone, adresse1, cp, ville;
};

Societe lireSociete(Database& db, qint32 numSoc)
{
    Societe s;
    Recordset rs = db.openRecordset(
        QStringLiteral("Select RaisonSociale, NomContact, Telephone, Adresse1, CP, Ville from "
                       "Societes where Num = ?"),
        {numSoc}, ReadOnly);
    if (!rs.isOpen() || rs.error().isError() || rs.Eof())
        return s;
    s.trouvee = true;
    s.raisonSociale = rs.text(QStringLiteral("RaisonSociale"));
    s.nomContact = rs.text(QStringLiteral("NomContact"));
    s.telephone = rs.text(QStringLiteral("Telephone"));
    s.adresse1 = rs.text(QStringLiteral("Adresse1"));
    s.cp = rs.text(QStringLiteral("CP"));
    s.ville = rs.text(QStringLiteral("Ville"));
    return s;
}

// Appends the marker of a new appointment to the event's text, unless the text got one
// meanwhile; the text is extended in the base, so a line added by someone else stays.
void ecrireMarqueur(Database& db, qint32 num, const QString& detail, const QString& id)
{
    if (porteMarqueur(detail))
        return;
    db.execute(QStringLiteral("Update Evenements set Detail = Detail & ?, DtMAJ = ? where Num = ?"),
               {kCrLf + marqueur(id), Clock::now(), num});
}

void fermerBase()
{
    EnregCommun().Close();
    BaseCommune().close();
}

QDateTime aLaMinute(const QDateTime& d)
{
    return QDateTime(d.date(), QTime(d.time().hour(), d.time().minute()));
}

}  // namespace

std::unique_ptr<platform::LocalCalendar> ouvrirAgendaLocal(QString* error)
{
    const QString chemin = readSetting(keys::AgendaIcs);
    if (chemin.isEmpty()) {
        if (error)
            *error = QStringLiteral("Aucun agenda n'est choisi pour ce poste");
        return nullptr;
    }
    auto agenda = std::make_unique<platform::LocalCalendar>(chemin);
    if (!agenda->open()) {
        if (error)
            *error = agenda->lastError();
        return nullptr;
    }
    return agenda;
}

QDateTime debutAgenda(const QDateTime& dateEvenement)
{
    if (dateEvenement.time() == QTime(0, 0))
        return QDateTime(dateEvenement.date(), QTime(8, 0));
    return dateEvenement;
}

namespace {

// A scheduled event of the user's, read for the push.
struct EvenementAPousser {
    qint32 num = 0;
    qint32 numSoc = -1;
    QDateTime date;
    QString detail;
};

// A linked event read once for the pull.
struct EvenementLie {
    qint32 num;
    QDateTime date;
};

// Events to push: scheduled, from two days back to thirty days ahead, the user's own and the
// collective ones.
QList<EvenementAPousser> evenementsAPousser(Database& db, const QDateTime& maintenant)
{
    QList<EvenementAPousser> aPousser;
    Recordset rs = db.openRecordset(
        QStringLiteral("Select Num, NumSoc, DateEvenement, Detail from Evenements where "
                       "DateEvenement > DateCreationEvt and DateEvenement >= ? and "
                       "DateEvenement < ? and (Utilisateur = ? or Utilisateur = 'Tous') "
                       "order by DateEvenement, Num"),
        {maintenant.addDays(-2), maintenant.addDays(30), state().Utilisateur}, ForwardOnly);
    if (rs.isOpen() && !rs.error().isError()) {
        for (; !rs.Eof(); rs.MoveNext()) {
            EvenementAPousser e;
            e.num = rs.toInt(QStringLiteral("Num"));
            e.numSoc = rs.toInt(QStringLiteral("NumSoc"));
            e.date = rs.toDateTime(QStringLiteral("DateEvenement"));
            e.detail = rs.text(QStringLiteral("Detail"));
            aPousser.append(e);
        }
    }
    return aPousser;
}

// The appointment of an event: its subject, its length, the category of its type, and the
// company's name, contact, phone and address.
platform::Appointment rendezVousDe(const EvenementAPousser& e, const QDateTime& debut, const Societe& s)
{
    platform::Appointment a;
    a.start = debut;
    a.duration = DureeDepuisTexte(e.detail);
    const QString sujet = SujetCalendrier(e.detail);
    const QString type = TypeActionDepuisTexte(sujet);
    a.categories = categorie(type, false);
    a.subject = sujet.size() < 150 ? sujet : type;
    if (s.trouvee) {
        a.body = s.raisonSociale + kCrLf + QStringLiteral("Contact principal : ") +
                 s.nomContact + kCrLf + QStringLiteral(" Téléphone : ") + s.telephone;
        a.location = s.adresse1 + QStringLiteral(" - ") + s.cp + u' ' + s.ville;
    }
    a.allDayEvent = false;
    a.reminderSet = false;
    a.reminderMinutesBeforeStart = 10;
    return a;
}

// The user's events not yet in the calendar become appointments; a linked event whose
// appointment the calendar no longer holds is marked deleted.
void pousserEvenements(platform::LocalCalendar& agenda, Database& db, const QDateTime& maintenant)
{
    const QList<EvenementAPousser> aPousser = evenementsAPousser(db, maintenant);
    QHash<qint32, Societe> societes;
    // The new appointments are written to the calendar in one go, then their markers: an
    // event never names an appointment that the file does not hold.
    struct Lien {
        qint32 num;
        QString detail;
        QString id;
    };
    QList<Lien> liens;
    const bool lot = agenda.beginBatch();
    for (const EvenementAPousser& e : std::as_const(aPousser)) {
        if (!e.date.isValid())
            continue;
        const QDateTime debut = debutAgenda(e.date);
        if (estLie(e.detail)) {
            // Only an identifier that a readable calendar no longer holds marks the event
            // deleted: a file that cannot be read says nothing about it.
            if (agenda.find(outlookItemId(e.detail)) == platform::CalendarLookup::NotFound)
                db.execute(QStringLiteral("Update Evenements set Utilisateur = ?, DtMAJ = ? "
                                          "where Num = ?"),
                           {kUtilisateurSupprime.toString(), maintenant, e.num});
            continue;
        }
        if (agenda.findAtStart(debut) != platform::CalendarLookup::NotFound)
            continue;
        auto it = societes.find(e.numSoc);
        if (it == societes.end())
            it = societes.insert(e.numSoc, lireSociete(db, e.numSoc));
        const platform::Appointment a = rendezVousDe(e, debut, it.value());
        const QString id = agenda.save(a);
        if (id.isEmpty()) {
            JournaliserErreur(QStringLiteral("SynchroniserAgendaOutlook"), 0, agenda.lastError());
            state().signalerEchec();
            continue;
        }
        liens.append({e.num, e.detail, id});
    }
    if (lot && !agenda.commit()) {
        JournaliserErreur(QStringLiteral("SynchroniserAgendaOutlook"), 0, agenda.lastError());
        state().signalerEchec();
        liens.clear();
    }
    for (const Lien& l : std::as_const(liens))
        ecrireMarqueur(db, l.num, l.detail, l.id);
}

// The linked events that the appointments can name, by the appointment they name; false when
// they could not be read.
bool lireEvenementsLies(Database& db, const QDateTime& premier, const QDateTime& dernier,
                        QHash<QString, QList<EvenementLie>>& lies)
{
    Recordset rs = db.openRecordset(
        QStringLiteral("Select Num, DateEvenement, Detail from Evenements where DateEvenement > ? and "
                       "DateEvenement < ? order by DateEvenement, Num"),
        {premier, dernier}, ForwardOnly);
    if (!rs.isOpen() || rs.error().isError())
        return false;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString detail = rs.text(QStringLiteral("Detail"));
        if (!estLie(detail))
            continue;
        lies[outlookItemId(detail)].append(
            {rs.toInt(QStringLiteral("Num")), rs.toDateTime(QStringLiteral("DateEvenement"))});
    }
    return true;
}

// The event of an appointment looked for in the base: for an occurrence of a series, the one
// dated at its start, else the first one after it and before the next occurrence, never the
// event of a later occurrence.
Recordset evenementDansLaBase(Database& db, const platform::Appointment& r, const QDateTime& prochaine,
                              const QDateTime& maintenant)
{
    const QString motif = u'*' + escapeLikeText(marqueur(r.entryId)) + u'*';
    Recordset rs;
    if (r.isRecurring) {
        const QDateTime debut = aLaMinute(r.start);
        if (prochaine.isValid())
            rs = db.openRecordset(
                QStringLiteral("Select Num, DateEvenement from Evenements where Detail "
                               "like ? and DateEvenement >= ? and DateEvenement < ? "
                               "order by DateEvenement, Num"),
                {motif, debut, aLaMinute(prochaine)}, ReadOnly);
        else
            rs = db.openRecordset(
                QStringLiteral("Select Num, DateEvenement from Evenements where Detail "
                               "like ? and DateEvenement >= ? order by DateEvenement, "
                               "Num"),
                {motif, debut}, ReadOnly);
    } else {
        rs = db.openRecordset(
            QStringLiteral("Select Num, DateEvenement from Evenements where Detail like ? "
                           "and DateEvenement > ? and DateEvenement < ? order by Num"),
            {motif, maintenant.addDays(-5), maintenant.addDays(33)}, ReadOnly);
    }
    return rs;
}

// The calendar's appointments, from two days back to the midnight that begins the thirtieth
// day ahead, become events or move their events to their date.
void tirerRendezVous(platform::LocalCalendar& agenda, Database& db, const QDateTime& maintenant)
{
    // The list runs a little further so that each occurrence knows the next one.
    const QDate aujourdhui = maintenant.date();
    const QDateTime de(aujourdhui.addDays(-2), QTime(0, 0));
    const QDateTime a(aujourdhui.addDays(30), QTime(0, 0));
    const std::optional<QList<platform::Appointment>> liste =
        agenda.appointments(de, a.addDays(60));
    // A series the listing could not read to its end is said in the error log.
    for (const QString& note : agenda.notices())
        JournaliserErreur(QStringLiteral("SynchroniserAgendaOutlook"), 0,
                          QStringLiteral("Agenda ") + agenda.path() + QStringLiteral(" : ") + note);
    if (liste) {
        const QList<platform::Appointment>& rdvs = *liste;
        // The next occurrence of each occurrence of a series.
        QHash<QString, QDateTime> suivante;
        QList<QDateTime> prochaines(rdvs.size());
        for (qsizetype i = rdvs.size() - 1; i >= 0; --i) {
            if (!rdvs[i].isRecurring)
                continue;
            prochaines[i] = suivante.value(rdvs[i].entryId);
            suivante.insert(rdvs[i].entryId, rdvs[i].start);
        }
        const QString utilisateur = state().Utilisateur;
        // The linked events that the appointments can name, read once: from five days back
        // to the last day an occurrence's next one can fall on.
        QHash<QString, QList<EvenementLie>> lies;
        const QDateTime lecturePremier = maintenant.addDays(-5);
        const QDateTime lectureDernier = a.addDays(61);
        const bool lu = lireEvenementsLies(db, lecturePremier, lectureDernier, lies);
        // An appointment without its event becomes one.
        auto inserer = [&](const platform::Appointment& r, QString texte) {
            if (r.sensitivity == 2)
                texte = QStringLiteral("Evènement privé");
            QString detail = texte + kCrLf;
            if (r.duration == DureeDepuisTexte(texte))
                detail += QStringLiteral("[Origine:Outlook]");
            else
                detail += QStringLiteral("pendant ") + QString::number(r.duration) + QStringLiteral("mn");
            if (r.isRecurring)
                detail += kCrLf + QStringLiteral("Evènement récurrent");
            detail += kCrLf + marqueur(r.entryId);
            if (db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, "
                                          "Utilisateur, Detail, DtMAJ) values (?, ?, ?, ?, ?, ?)"),
                           {-1, aLaMinute(r.start), QDateTime(aujourdhui, QTime(0, 0)), utilisateur, detail,
                            Clock::now()}))
                lies[r.entryId].append({qint32(db.lastInsertId()), aLaMinute(r.start)});
        };
        for (qsizetype i = 0; i < rdvs.size(); ++i) {
            const platform::Appointment& r = rdvs[i];
            if (r.start > a)
                break;
            if (r.entryId.isEmpty())
                continue;
            QString texte = r.subject + kCrLf + r.body;
            if (!r.location.isEmpty())
                texte += kCrLf + QStringLiteral("Lieu : ") + r.location;
            if (!r.requiredAttendees.isEmpty())
                texte += kCrLf + QStringLiteral("Participants : ") + r.requiredAttendees;
            // The event from the linked events read above when the range it is looked for in
            // lies inside what was read; else from the base.
            const QDateTime debutOcc = aLaMinute(r.start);
            const bool borne = r.isRecurring ? prochaines[i].isValid() && debutOcc > lecturePremier &&
                                                   aLaMinute(prochaines[i]) <= lectureDernier
                                             : maintenant.addDays(33) <= lectureDernier;
            if (lu && borne) {
                const QList<EvenementLie>& candidats = lies.value(r.entryId);
                const EvenementLie* trouve = nullptr;
                for (const EvenementLie& l : candidats) {
                    const bool dedans = r.isRecurring ? l.date >= debutOcc && l.date < aLaMinute(prochaines[i])
                                                      : l.date > maintenant.addDays(-5) && l.date < maintenant.addDays(33);
                    if (dedans && (!trouve || (!r.isRecurring && l.num < trouve->num)))
                        trouve = &l;
                    if (dedans && r.isRecurring)
                        break;  // sorted by date then number: the first is the one
                }
                if (trouve) {
                    if (trouve->date != debutOcc) {
                        db.execute(QStringLiteral("Update Evenements set DateEvenement = ?, DtMAJ = ? where Num = ?"),
                                   {debutOcc, Clock::now(), trouve->num});
                        for (EvenementLie& l : lies[r.entryId])
                            if (l.num == trouve->num)
                                l.date = debutOcc;
                    }
                    continue;
                }
                inserer(r, texte);
                continue;
            }
            Recordset rs = evenementDansLaBase(db, r, prochaines[i], maintenant);
            if (!rs.isOpen() || rs.error().isError())
                continue;
            if (rs.Eof()) {
                inserer(r, texte);
                continue;
            }
            const qint32 num = rs.toInt(QStringLiteral("Num"));
            const QDateTime date = rs.toDateTime(QStringLiteral("DateEvenement"));
            rs.Close();
            if (date != aLaMinute(r.start))
                db.execute(QStringLiteral("Update Evenements set DateEvenement = ?, DtMAJ = ? "
                                          "where Num = ?"),
                           {aLaMinute(r.start), Clock::now(), num});
        }
    }
}

}

namespace {

// The calendar for the synchronisation and the push of one event; when it cannot be read (a
// file refused as too large or too deep, say) an interactive run says why in the footer.
std::unique_ptr<platform::LocalCalendar> agendaPourUnEvenement()
{
    QString erreur;
    std::unique_ptr<platform::LocalCalendar> agenda = ouvrirAgendaLocal(&erreur);
    if (!agenda && state().Commande.isEmpty() && FormVisible(fields::FormBasDePage::Window))
        AfficherInfo(erreur);
    return agenda;
}

}  // namespace

void SynchroniserAgendaOutlook(bool /*choixCalendrier*/)
{
    std::unique_ptr<platform::LocalCalendar> agenda = agendaPourUnEvenement();
    if (!agenda)
        return;
    Database db = eventdb::openSharedBase();
    if (db.isNull())
        return;
    const QDateTime maintenant = Clock::now();
    pousserEvenements(*agenda, db, maintenant);
    tirerRendezVous(*agenda, db, maintenant);
    fermerBase();
}


void SupprimerRendezVousDe(const QString& detail, const QDateTime& dateEvenement)
{
    if (!porteMarqueur(detail))
        return;
    std::unique_ptr<platform::LocalCalendar> agenda = agendaPourUnEvenement();
    if (!agenda)
        return;
    const QString id = outlookItemId(detail);
    platform::Appointment rdv;
    if (agenda->find(id, &rdv) != platform::CalendarLookup::Found)
        return;
    if (rdv.isRecurring)
        agenda->removeOccurrence(id, dateEvenement);
    else if (!agenda->remove(id))
        JournaliserErreur(QStringLiteral("SupprimerEvenement"), 0, agenda->lastError());
}

void ExporterEvtOutlook(qint32 numEvt, bool supprimer, bool /*inutilise*/)
{
    std::unique_ptr<platform::LocalCalendar> agenda = agendaPourUnEvenement();
    if (!agenda)
        return;
    Database db = eventdb::openSharedBase();
    if (db.isNull())
        return;
    qint32 numSoc = -1;
    QDateTime dateEvenement;
    QString detail;
    {
        Recordset rs = db.openRecordset(
            QStringLiteral("Select NumSoc, DateEvenement, Detail from Evenements where Num = ?"),
            {numEvt}, ReadOnly);
        if (!rs.isOpen() || rs.error().isError() || rs.Eof())
            return;
        numSoc = rs.toInt(QStringLiteral("NumSoc"));
        dateEvenement = rs.toDateTime(QStringLiteral("DateEvenement"));
        detail = rs.text(QStringLiteral("Detail"));
    }
    Societe s;
    if (numSoc > 0)
        s = lireSociete(db, numSoc);
    const QString nom = s.trouvee ? s.raisonSociale : QString();
    const QString adresse = s.trouvee ? s.adresse1 + kCrLf + s.cp + u' ' + s.ville : QString();
    const QString telephone = s.trouvee ? QStringLiteral("tel: ") + s.telephone : QString();
    const QString sujet = TypeActionDepuisTexte(detail) + u' ' + nom;
    const QString corps = SujetCalendrier(detail) + kCrLf + kCrLf + nom + kCrLf + adresse +
                          kCrLf + telephone;

    if (porteMarqueur(detail)) {
        const QString id = outlookItemId(detail);
        platform::Appointment rdv;
        if (agenda->find(id, &rdv) == platform::CalendarLookup::Found) {
            // The event of one occurrence of a series stands for that occurrence only:
            // deleting it must not take the series (and, at the next synchronisation, the
            // events of every other occurrence) with it, nor editing it move the series.
            if (supprimer && rdv.isRecurring) {
                agenda->removeOccurrence(id, dateEvenement);
            } else if (supprimer) {
                agenda->remove(id);
            } else if (!rdv.isRecurring) {
                rdv.subject = sujet;
                rdv.body = corps;
                rdv.start = dateEvenement;
                agenda->save(rdv);
            }
        }
    } else if (!supprimer && dateEvenement.isValid()) {
        // A day without time takes the first free half hour of the morning that the
        // calendar shows none at, trying from 08:00 to 10:30.
        QDateTime debut = debutAgenda(dateEvenement);
        bool occupe = agenda->findAtStart(debut) != platform::CalendarLookup::NotFound;
        const bool sansHeure = dateEvenement.time() == QTime(0, 0);
        for (int k = 1; !occupe && sansHeure && k <= 5; ++k) {
            debut = QDateTime(dateEvenement.date(), QTime(8, 0)).addSecs(k * 1800);
            occupe = agenda->findAtStart(debut) != platform::CalendarLookup::NotFound;
        }
        if (!occupe) {
            platform::Appointment a;
            a.subject = sujet;
            a.body = corps;
            a.start = debut;
            a.duration = DureeDepuisTexte(detail);
            a.categories = categorie(TypeActionDepuisTexte(detail), true);
            a.location = QString(adresse).replace(kCrLf, QStringLiteral(" - "));
            a.allDayEvent = false;
            a.reminderSet = false;
            a.reminderMinutesBeforeStart = 10;
            const QString id = agenda->save(a);
            if (!id.isEmpty())
                ecrireMarqueur(db, numEvt, detail, id);
            else
                JournaliserErreur(QStringLiteral("ExporterEvtOutlook"), 0, agenda->lastError());
        }
    }
    fermerBase();
}

}
