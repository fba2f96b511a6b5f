/*
 * Reads the users one may look at and the events of one day for one of them, and turns each event
 * into a display row. Rows from the database come first, then the weekly occurrences, and both go
 * through one helper that numbers them and derives boldness and colour from the marker. The marker
 * must therefore be final before a row is handed over. Database rows are copied out before the
 * further lookups are made on them.
 */
#include "agenda/JourCalendrier.h"

#include "agenda/ListeActionsJour.h"
#include "database/SharedDatabase.h"
#include "events/EventParsers.h"
#include "events/EventStore.h"
#include "events/EventText.h"
#include "shared/Helpers.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "users/Rights.h"

#include <QLocale>

namespace orv::agenda {

QStringList utilisateursVisibles()
{
    const ProgramState& st = state();
    if (st.MonService.isEmpty())
        return st.field(fields::Principale::ListeUtilisateurs).toStringList();
    QStringList noms;
    Database db = OuvrirBase();
    if (db.isNull())
        return noms;
    // The opened base also becomes the shared one, in lignesJour as well.
    BaseCommune() = db;
    QList<std::pair<QString, QString>> lignes;
    {
        Recordset rs = db.openRecordset(
            QStringLiteral("Select Utilisateur, Parametres from Utilisateurs order by Num"), {}, ReadOnly);
        for (; rs.isOpen() && !rs.error().isError() && !rs.Eof(); rs.MoveNext()) {
            const QString p = rs.text(QStringLiteral("Parametres"));
            QString service;
            // The service is the rest of the "MonService=" line inside the settings text; 11 is
            // the length of that key. Without the key the service stays empty.
            const qsizetype i = p.indexOf(u"MonService=");
            if (i >= 0) {
                service = p.mid(i + 11);
                const qsizetype fin = service.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
                if (fin >= 0)
                    service.truncate(fin);
            }
            lignes.append({rs.text(QStringLiteral("Utilisateur")), service});
        }
    }
    // Runs once the recordset has gone out of scope. A user without a service is listed without
    // asking PeutVoir.
    for (const auto& [nom, service] : lignes)
        if (service.isEmpty() || PeutVoir(service))
            noms << nom;
    return noms;
}

QString initialesUtilisateur(const QString& nom)
{
    const QString n = NormaliserMajuscules(nom);
    const qsizetype blanc = n.indexOf(QLatin1Char(' '));
    if (blanc < 0)
        return n.left(2);
    // Only the first blank counts, so a third word has no effect; without a blank the first two
    // letters are taken.
    return n.left(1) + n.mid(blanc + 1, 1);
}

QString dateJourLongue(const QDate& jour)
{
    static const QLocale fr(QLocale::French, QLocale::France);
    return fr.toString(jour, QStringLiteral("dddd dd MMMM yyyy"));
}

namespace {

void ajouter(QList<LigneJourDetail>& lignes, LigneJourDetail l)
{
    // The position is taken before the append, so the first row gets 1 and the occurrences
    // continue the numbering of the events.
    l.cle = QStringLiteral("%1n%2").arg(l.numSoc).arg(lignes.size() + 1);
    l.gras = l.marqueur == u"+" || l.marqueur.isEmpty();
    if (l.marqueur == u"+")
        l.couleur = kRougeImportant;
    lignes.append(l);
}

}  // namespace

QList<LigneJourDetail> lignesJour(const QDate& jour, const QString& utilisateur)
{
    QList<LigneJourDetail> lignes;
    Database db = OuvrirBase();
    if (!db.isNull()) {
        BaseCommune() = db;
        struct Ligne {
            qint32 numSoc;
            QDateTime date, creation;
            QString utilisateur, detail;
        };
        QList<Ligne> brutes;
        {
            Recordset rs = db.openRecordset(
                QStringLiteral("Select NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail from "
                               "Evenements where DateEvenement >= ? and DateEvenement < ? and Utilisateur = ? "
                               "order by DateEvenement, Utilisateur"),
                {jour.startOfDay(), jour.addDays(1).startOfDay(), utilisateur}, ReadOnly | ForwardOnly);
            // The cap is tested before each read, so at most 301 rows are kept, the earliest of
            // the day.
            for (; rs.isOpen() && !rs.error().isError() && !rs.Eof() && brutes.size() < kMaxEvenementsJour;
                 rs.MoveNext())
                brutes.append({rs.toInt(QStringLiteral("NumSoc")), rs.toDateTime(QStringLiteral("DateEvenement")),
                               rs.toDateTime(QStringLiteral("DateCreationEvt")),
                               rs.text(QStringLiteral("Utilisateur")), rs.text(QStringLiteral("Detail"))});
        }
        QHash<qint32, QString> noms;
        for (const Ligne& b : brutes) {
            LigneJourDetail l;
            l.numSoc = b.numSoc;
            if (b.numSoc > 0) {
                // One query per company, however many events it has; a company that is not found
                // is remembered too, with an empty name.
                if (!noms.contains(b.numSoc))
                    noms.insert(b.numSoc, db.scalar(QStringLiteral("Select RaisonSociale from Societes where "
                                                                   "Num = ?"),
                                                    {b.numSoc})
                                              .toString());
                l.societe = noms.value(b.numSoc);
            }
            l.texte = TypeActionDepuisTexte(b.detail);
            if (b.detail.startsWith(u"Processus"))
                l.texte += QStringLiteral(" (Processus)");
            const bool execute = b.detail.contains(kTacheExecutee);
            if (execute || b.date <= b.creation)
                l.marqueur = QStringLiteral("Ok");
            // The three marker tests run in order and a later one wins. An unfinished "Important"
            // event dated the day before its creation gets "Ok" above, then "+" here.
            if (b.detail.toUpper().contains(u"IMPORTANT") && !execute)
                l.marqueur = QStringLiteral("+");
            // Compares only the first 15 characters of both date texts, so times that differ
            // further on count as equal. This overrides a "+".
            if (generalDateText(b.date).left(15) == generalDateText(b.creation).left(15))
                l.marqueur = QStringLiteral("Ok");
            l.heure = generalDateText(b.date).mid(11);
            l.utilisateur = b.utilisateur;
            ajouter(lignes, l);
        }
    }
    const QString courant = state().Utilisateur;
    // Filtered on the current user, whatever `utilisateur` was asked for, and done even when the
    // base could not be opened. These rows have no marker, so they are bold.
    for (const ElementRecurrent& r : Recurrents()) {
        if (r.dateEvenement.date().dayOfWeek() != jour.dayOfWeek() || r.utilisateur != courant)
            continue;
        // Both ends are included; an invalid end date means the event has no end.
        if (jour < r.dateCreation.date() || (r.fin.isValid() && jour > r.fin))
            continue;
        LigneJourDetail l;
        l.numSoc = r.numSoc;
        l.heure = generalDateText(r.dateEvenement);
        l.utilisateur = r.utilisateur;
        l.societe = QStringLiteral("Récurrent");
        l.texte = r.detail;
        const qsizetype p = l.texte.indexOf(u"vous avez écrit");
        // Keeps what follows the phrase: 15 is its length, and the next three characters are
        // dropped with it.
        if (p >= 0)
            l.texte = l.texte.mid(p + 15 + 3);
        ajouter(lignes, l);
    }
    return lignes;
}

}
