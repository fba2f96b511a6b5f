/*
 * Writes events for a company, either from a typed text or by registering a contact to a
 * collective event. Both entries ask for right 2 before anything else. ValiderSaisie hands its
 * text to CreerEvenement, while InscrireCollectif writes its two rows itself in one transaction,
 * then notes them for synchronisation and has the follow-up rebuilt.
 */
#include "companies/SaisieSociete.h"

#include "database/JournalSynchro.h"
#include "database/SharedDatabase.h"
#include "events/EventStore.h"
#include "events/EventViews.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "users/Rights.h"

namespace orv::saisie_soc {

ResultatSaisie ValiderSaisie(const QString& num, const QString& texte, bool arbreVide)
{
    ResultatSaisie r;
    // Asked at the entry itself: an administrator may have taken the right away on another
    // workstation while the box was offered.
    if (!ADroit(2)) {
        r.message = QStringLiteral("Vous n'avez pas les droits suffisants pour effectuer cette action");
        return r;
    }
    // The company is tested before the text: without a company the message is about the missing
    // selection, even when the text is empty too.
    if (!num.isEmpty() && !texte.isEmpty()) {
        r.numEvt = CreerEvenement(texte, num.toInt(), QString());
        r.ok = r.numEvt > 0;
    } else if (!num.isEmpty()) {
        r.message = QStringLiteral("Veuillez saisir un texte");
        r.focusTexte = true;
    } else {
        r.message = arbreVide ? QStringLiteral("Votre base est actuellement vide") : QStringLiteral("Veuillez sélectionner un contact");
    }
    return r;
}

QString texteInscription(const QString& detailCollectif)
{
    QString t = detailCollectif;
    const qsizetype ecrit = t.indexOf(QStringLiteral("vous avez écrit"));
    // The marker has 15 characters and the three after it are skipped as well: "vous avez écrit :
    // Réunion de rentrée" gives "Réunion de rentrée".
    if (ecrit >= 0)
        t = t.mid(ecrit + 18);
    const qsizetype fin = t.indexOf(QStringLiteral("\r\n"));
    // A line break before position 10 does not cut: "Salon\r\nSalle 2" breaks at 5 and is kept
    // whole.
    if (fin >= 10)
        t = t.left(fin);
    return t;
}

qint32 InscrireCollectif(qint32, qint64 numEvt, const Inscription& ins)
{
    // Registering writes two events: the right to create events is asked as for any entry.
    if (!ADroit(2)) {
        AfficherMessage(QStringLiteral("Vous n'avez pas les droits suffisants pour effectuer cette action"), 0);
        return 0;
    }
    if (ins.nomCarte.isEmpty() || ins.numSoc == 0)
        return 0;
    Database db = OuvrirBase();
    if (db.isNull())
        return 0;
    // The event is read again here because it may have been deleted since it was listed; its text
    // and date feed both writes.
    Recordset rs = db.openRecordset(QStringLiteral("select Detail, DateEvenement from Evenements where Num = ?"), {numEvt}, ReadOnly);
    if (!rs.isOpen() || rs.Eof()) {
        AfficherMessage(QStringLiteral("Cet évènement a été supprimé"), 0);
        ChargerCollectifs();
        return 0;
    }
    const QString detail = rs.text(QStringLiteral("Detail"));
    const QDate jour = rs.toDateTime(QStringLiteral("DateEvenement")).date();
    rs.Close();
    const QString participant = QStringLiteral("\r\nParticipant : ") + ins.nomCarte + QStringLiteral(" - ") + ins.raisonSociale;
    const QDateTime maintenant = Clock::now();
    // Rebuilt from hours, minutes and seconds to drop the milliseconds.
    const QDateTime creation(maintenant.date(), QTime(maintenant.time().hour(), maintenant.time().minute(), maintenant.time().second()));
    // Built from the text as read, so the new participant line does not appear in it.
    const QString texte = QStringLiteral("Inscription de ") + ins.nomCarte + QStringLiteral(" à :\r\n") + texteInscription(detail);

    // Each step runs only if the one before succeeded, so a single test at the end covers them
    // all.
    bool ok = db.beginTransaction();
    ok = ok && db.execute(QStringLiteral("Update Evenements set Detail = ? where Num = ?"), {detail + participant, numEvt});
    ok = ok && db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateCreationEvt, DateEvenement, Utilisateur, Detail) "
                                         "values (?, ?, ?, ?, ?)"),
                          {ins.numSoc, creation, QDateTime(jour, QTime(0, 0)), state().Utilisateur, texte});
    // Taken right after the insert and before the commit, while it still names the registration
    // event.
    const qint32 nouveau = ok ? static_cast<qint32>(db.lastInsertId()) : 0;
    ok = ok && db.commit();
    if (!ok) {
        db.rollback();
        AfficherMessage(QStringLiteral("L'inscription n'a pas pu être enregistrée."), 0);
        return 0;
    }
    // Noted only after the commit, so a registration that was rolled back leaves no trace in the
    // journal.
    NoterModificationSynchro(QStringLiteral("Evenements"), static_cast<qint32>(numEvt), QStringLiteral("M"));
    NoterModificationSynchro(QStringLiteral("Evenements"), nouveau, QStringLiteral("C"));
    callView(eventViews().rebuildCompanyFollowUp);
    return nouveau;
}

}
