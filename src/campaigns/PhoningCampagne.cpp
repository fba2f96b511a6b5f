/*
 * Walks through the call events of a phone campaign and records what each call gave. The load
 * methods each run one query and hand its first row to afficher, which fills the fields describing
 * the current event, company and recipient. Those fields then feed the script merge, the result
 * lines and the quick notes, so an event has to be loaded first. Lines added to Detail also wait
 * in enAttente_ until enregistrerResultat has written them to the event.
 */
#include "campaigns/PhoningCampagne.h"

#include "campaigns/TextesCampagne.h"
#include "database/JournalSynchro.h"
#include "database/SqlDialect.h"
#include "events/EventParsers.h"
#include "events/EventText.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/TextForms.h"
#include "shared/TreeNodes.h"
#include "shared/Triggers.h"
#include "templates/RemplacerTout.h"

namespace orv::campagnes {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString maintenantTexte()
{
    const QDateTime t = Clock::now();
    return shortDateText(t.date()) + QLatin1Char(' ') + longTimeText(t.time());
}

// Matches the campaign's marker anywhere in Detail; the marker is escaped so that its characters
// count literally between the two stars.
QString motifCampagne(qint64 numCampagne)
{
    return QStringLiteral("*") + escapeLikeText(marqueurCampagne(numCampagne)) + QStringLiteral("*");
}

}  // namespace

const QStringList& libellesResultats()
{
    static const QStringList l{QStringLiteral("Pas de réponse"), QStringLiteral("Messagerie"), QStringLiteral("Absent"),
                               QStringLiteral("Pas intéressé"), QStringLiteral("Intéressé"),
                               QStringLiteral("Très intéressé")};
    return l;
}

Destinataire lireDestinataire(const QString& ligne)
{
    // "Anne Roux (1234)" gives the telephone "1234", the first name from the first word and the
    // surname from the second. Without a closing parenthesis the telephone stays empty, and a
    // missing word gives an empty text.
    Destinataire d;
    const qsizetype o = ligne.indexOf(QLatin1Char('('));
    if (o >= 0) {
        const qsizetype f = ligne.indexOf(QLatin1Char(')'), o + 1);
        if (f > o)
            d.telephone = ligne.mid(o + 1, f - o - 1);
    }
    const QStringList mots = NormaliserMajuscules(ligne).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    d.prenom = NomPropre(mots.value(0));
    d.nom = NomPropre(mots.value(1));
    return d;
}

QString legendeSociete(const QString& raisonSociale, const QString& adresse1, const QString& adresse2,
                       const QString& cp, const QString& ville, const QString& ligneDestinataire)
{
    QString s = raisonSociale + kCrLf + adresse1 + kCrLf + adresse2 + kCrLf + cp + QLatin1Char(' ') + ville;
    // The recipient's parenthesis moves to a line of its own under the name.
    s += kCrLf + QString(ligneDestinataire).replace(QStringLiteral(" ("), kCrLf + QLatin1Char('('));
    // One pass, left to right: an empty address line goes.
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size();) {
        // Two line breaks in a row become one, so "A", an empty line and "B" end up as two lines.
        // The output is not scanned again: three breaks in a row become two.
        if (s.mid(i, 4) == kCrLf + kCrLf) {
            r += kCrLf;
            i += 4;
        } else {
            r += s[i];
            ++i;
        }
    }
    return r;
}

void PhoningCampagne::reinitialiser()
{
    // -1 makes chargerSuivant start from the campaign's first event, and enregistrerResultat
    // refuses to write while it stands.
    NumEvt = -1;
    Detail.clear();
    Societe.clear();
    NumSocDestinataire = 0;
    TelephoneDestinataire.clear();
    NomDestinataire.clear();
    PrenomDestinataire.clear();
    NumContactDestinataire = -1;
    enAttente_.clear();
}

bool PhoningCampagne::afficher(Database& db, Recordset& rs, TreeNodes* arbre)
{
    // Leaves before a field changes, so running past the last or first event keeps the current one
    // in place.
    if (!rs.isOpen() || rs.Eof())
        return false;
    NumSocDestinataire = qint32(rs.toLong(QStringLiteral("NumSoc")));
    Detail = rs.text(QStringLiteral("Detail"));
    NumEvt = rs.toLong(QStringLiteral("Num"));
    // Lines still waiting belong to the event being left and must not be written to the new one.
    enAttente_.clear();
    if (arbre) {
        for (int i = 1; i <= arbre->count(); ++i) {
            const QString cle = arbre->keyAt(i);
            const std::optional<Cle> k = lireCle(cle);
            // Each node is coloured again, which also clears the highlight of the previous
            // recipient.
            arbre->setBackColor(cle, k && k->premier == NumEvt ? CouleurDestinataireCourant : CouleurFondBlanc);
        }
    }
    // The recipient is the second line of Detail; an event with a single line gives empty fields.
    const QString ligne = Detail.split(kCrLf).value(1);
    Recordset soc = db.openRecordset(QStringLiteral("select * from Societes where Num = ?"), {NumSocDestinataire},
                                     ReadOnly);
    // A company that is not found leaves its caption fields empty, but the event still loads.
    const bool trouve = soc.isOpen() && !soc.Eof();
    auto champ = [&](const char* nom) { return trouve ? soc.text(QString::fromLatin1(nom)) : QString(); };
    Societe = legendeSociete(champ("RaisonSociale"), champ("Adresse1"), champ("Adresse2"), champ("CP"), champ("Ville"),
                             ligne);
    const Destinataire d = lireDestinataire(ligne);
    TelephoneDestinataire = d.telephone;
    PrenomDestinataire = d.prenom;
    NomDestinataire = d.nom;
    NumContactDestinataire = qint32(numeroContactLigne(ligne).value_or(-1));
    return true;
}

QString PhoningCampagne::fusionnerScript(Database& db, const QString& corps) const
{
    // Said aloud in the middle of a sentence: "Bonjour madame Durand".
    QString t = corps;
    // Replaced before RemplacerTout is called, so that this wording is the one used for the token.
    t.replace(QStringLiteral("#titrelong#"),
              EstPrenomFeminin(PrenomDestinataire) ? QStringLiteral("madame") : QStringLiteral("monsieur"),
              Qt::CaseInsensitive);
    // The contact must still exist in the database to be merged. Otherwise the name read from the
    // event's line fills the name tokens, and the merge runs with the company alone.
    if (NumContactDestinataire > 0 && db
        && db.scalar(QStringLiteral("select Num from Contacts where Num = ?"), {NumContactDestinataire}).isValid())
        return RemplacerTout(t, NumSocDestinataire, NumContactDestinataire, 0, 0, 0, false);
    t.replace(QStringLiteral("#nom#"), NomDestinataire, Qt::CaseInsensitive);
    t.replace(QStringLiteral("#prenom#"), PrenomDestinataire, Qt::CaseInsensitive);
    return RemplacerTout(t, NumSocDestinataire, -1, 0, 0, 0, false);
}

bool PhoningCampagne::chargerSuivant(Database& db, qint64 numCampagne, const QDate& jourCampagne, TreeNodes* arbre)
{
    if (!db || !jourCampagne.isValid())
        return false;
    // The day runs from its midnight up to, but not including, the next one, so events at any hour
    // are found. Ordering by Num makes the first row the next event: after 4, among 4, 7 and 9, it
    // is 7.
    Recordset rs = db.openRecordset(
        QStringLiteral("select * from Evenements where DateEvenement >= ? and DateEvenement < ? and Num > ? "
                       "and Detail like ? order by Num"),
        {QDateTime(jourCampagne, QTime(0, 0)), QDateTime(jourCampagne.addDays(1), QTime(0, 0)), NumEvt,
         motifCampagne(numCampagne)},
        ReadOnly);
    return afficher(db, rs, arbre);
}

bool PhoningCampagne::chargerPrecedent(Database& db, qint64 numCampagne, const QDate& jourCampagne, TreeNodes* arbre)
{
    if (!db || !jourCampagne.isValid())
        return false;
    // The descending order makes the first row the nearest smaller number: from 9, among 4, 7 and
    // 9, it is 7.
    Recordset rs = db.openRecordset(
        QStringLiteral("select * from Evenements where DateEvenement >= ? and Num < ? and Detail like ? order by Num desc"),
        {QDateTime(jourCampagne, QTime(0, 0)), NumEvt, motifCampagne(numCampagne)}, ReadOnly);
    return afficher(db, rs, arbre);
}

bool PhoningCampagne::charger(Database& db, qint64 numEvt, TreeNodes* arbre)
{
    if (!db)
        return false;
    Recordset rs = db.openRecordset(QStringLiteral("select * from Evenements where Num = ?"), {numEvt}, ReadOnly);
    return afficher(db, rs, arbre);
}

bool PhoningCampagne::enregistrerResultat(Database& db, const QString& libelle, const QString& utilisateur)
{
    if (NumEvt <= -1 || !db)
        return false;
    const QString ligne = maintenantTexte() + QLatin1Char(' ') + utilisateur + QStringLiteral(" : ") + libelle;
    // The fields in memory change before the database is tried. After a failure the line stays in
    // enAttente_, and the next call writes it together with its own.
    Detail.replace(EtatInitialise, EtatAppele);
    Detail += kCrLf + ligne;
    enAttente_ << ligne;
    // The stored text is read again and the waiting lines are added to it, so that changes saved
    // since the event was loaded are not overwritten by the copy in memory.
    const QVariant actuel = db.scalar(QStringLiteral("select Detail from Evenements where Num = ?"), {NumEvt});
    if (!actuel.isValid())
        return false;
    QString texte = actuel.toString();
    texte.replace(EtatInitialise, EtatAppele);
    for (const QString& l : enAttente_)
        texte += kCrLf + l;
    // An update that touches no row means the event is gone, and counts as a failure.
    if (!db.execute(QStringLiteral("update Evenements set Detail = ? where Num = ?"), {texte, NumEvt})
        || db.rowsAffected() == 0)
        return false;
    // Emptied only after a successful write, otherwise lines would be lost or added twice.
    enAttente_.clear();
    Detail = texte;
    NoterModificationSynchro(QStringLiteral("Evenements"), qint32(NumEvt), QStringLiteral("M"));
    return true;
}

bool PhoningCampagne::noteRapide(Database& db, const QString& texte, const QString& utilisateur)
{
    if (texte.size() <= 2)
        return false;
    const QString jour = DateDepuisTexte(texte);
    const QString heure = HeureDepuisTexte(texte);
    const QString ligne = jour + QLatin1Char(' ') + heure + QLatin1Char(' ') + texte;
    Detail += kCrLf + ligne;
    // Not written to the current event here: the line waits for enregistrerResultat. What is
    // stored below is a separate event holding the text as typed.
    enAttente_ << ligne;
    QDate d = readEventDate(jour, true);
    QTime h = readEventTime(heure);
    // The date and the time fall back separately: a note with only a readable time gets today's
    // date with that time.
    const QDateTime quand(d.isValid() ? d : Clock::today(), h.isValid() ? h : Clock::time());
    bool ok = db && db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, "
                                              "Utilisateur, Detail) values (?, ?, ?, ?, ?)"),
                               {NumSocDestinataire, quand, Clock::now(), utilisateur, texte});
    if (ok)
        NoterModificationSynchro(QStringLiteral("Evenements"), qint32(db.lastInsertId()), QStringLiteral("C"));
    // The company goes into the shared context first, because the trigger call takes only the
    // text. The trigger runs even when the insert failed; the result returned speaks for the
    // insert alone.
    contexteDeclencheur().NumSocDeclencheur = NumSocDestinataire;
    DeclencherProcessus(6, texte);
    return ok;
}

}
