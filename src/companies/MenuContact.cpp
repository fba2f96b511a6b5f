/*
 * Attaches a contact to a company found by name, and deletes a contact with its log entries. Both
 * functions work on the database they are given and report failure through their result and the
 * optional erreur text, without showing a message. Each checks its preconditions first, so that an
 * early return leaves the data untouched.
 */
#include "companies/MenuContact.h"

#include "shell/JournalSuppression.h"
#include "shared/Logs.h"
#include "shared/TextForms.h"
#include "users/Rights.h"

#include <QVariant>

namespace orv {

// The outcome tells the caller what to say: Abandon for a blank entry, SocieteInconnue when no
// name matches. numSoc is written only on Fait and keeps its former value otherwise.
Rattachement rattacherContact(Database& db, qint32 numContact, const QString& saisie, qint32* numSoc, QString* erreur)
{
    if (saisie.trimmed().isEmpty())
        return Rattachement::Abandon;
    if (!db) {
        if (erreur)
            *erreur = QStringLiteral("La base de données n'est pas ouverte.");
        return Rattachement::Erreur;
    }
    const QString forme = NormaliserMajuscules(saisie);
    // Several companies can bear the same name; the order makes the choice stable: of numbers 12
    // and 40, 12 is taken.
    Recordset rs = db.openRecordset(QStringLiteral("Select Num from Societes where RaisonSociale = ? order by Num"), {forme},
                                    ReadOnly);
    if (!rs.isOpen()) {
        if (erreur)
            *erreur = rs.error().description;
        return Rattachement::Erreur;
    }
    if (rs.Eof())
        return Rattachement::SocieteInconnue;
    const qint32 n = rs.value(0).toInt();
    if (!db.execute(QStringLiteral("Update Contacts set NumSoc = ? where Num = ?"), {n, numContact})) {
        if (erreur)
            *erreur = db.lastError().description;
        return Rattachement::Erreur;
    }
    if (numSoc)
        *numSoc = n;
    return Rattachement::Fait;
}

// The right is checked before the database, so a user without it gets that reason even when the
// base is closed.
bool supprimerContact(Database& db, qint32 numContact, qint32 numSocAffichee, QString* erreur)
{
    if (!ADroit(1)) {
        if (erreur)
            *erreur = QStringLiteral("Vous n'avez pas les autorisations nécessaires pour supprimer ce contact.");
        return false;
    }
    if (!db) {
        if (erreur)
            *erreur = QStringLiteral("La base de données n'est pas ouverte.");
        return false;
    }
    // The name comes from the company on display, not from the contact's own NumSoc. If none is
    // found, the text is empty and the deletion goes on.
    const QString raison = db.scalar(QStringLiteral("Select RaisonSociale from Societes where Num = ?"), {numSocAffichee})
                               .toString();
    // Read before the row goes; written only once it is gone.
    const QString bloc = blocSuppressionContact(db, numContact, raison);
    if (!db.execute(QStringLiteral("Delete from Contacts where Num = ?"), {numContact})) {
        if (erreur)
            *erreur = db.lastError().description;
        return false;
    }
    JournalActivite(QStringLiteral("Suppression contact ") + QString::number(numContact));
    EcrireJournalSuppression(bloc);
    return true;
}

}
