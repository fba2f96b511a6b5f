/*
 * Writes a campaign with its recipients' events, and deletes both again. CreerCampagne refuses an
 * empty selection or template first, then inserts the campaign row, whose key goes into each
 * event's text, and walks the tree for ticked recipients. Synchronisation entries are noted only
 * once the transaction has succeeded. SupprimerCampagne finds the events again through the
 * campaign marker in their text.
 */
#include "campaigns/CreationCampagne.h"

#include "campaigns/TextesCampagne.h"
#include "database/JournalSynchro.h"
#include "database/SqlDialect.h"
#include "database/TransactionEntiere.h"
#include "shared/Clock.h"
#include "shared/TreeNodes.h"

#include <QList>

namespace orv::campagnes {

ResultatCreation CreerCampagne(Database& db, const TreeNodes& arbre, const DemandeCreation& d,
                               const std::function<void(const QString&)>& progression)
{
    ResultatCreation r;
    const qint64 nbDest = nombreEnTete(d.nbDestinataires);
    if (nbDest == 0) {
        r.message = MessageSansDestinataire;
        return r;
    }
    if (d.modele.isEmpty()) {
        r.message = MessageSansModele;
        return r;
    }
    if (db.isNull())
        return r;

    // The campaign and its events in one transaction, run again whole when the base took it back.
    qint64 num = 0;
    QList<qint64> ecrits;
    const IssueTransaction issue = executerTransaction(db, [&](Database& db, int) {
        // The whole block may run again, so totals and keys from an earlier attempt are dropped;
        // otherwise recipients would be counted twice. The progress texts start over as well.
        r.destinataires = r.evenements = 0;
        r.numSocDernier = 0;
        r.evenementsParCle.clear();
        ecrits.clear();
        if (!db.execute(QStringLiteral("insert into Campagnes (DateCampagne, Utilisateur, NbDestinataires, TypeModele, Modele, "
                                       "Stats) values (?, ?, ?, ?, ?, ?)"),
                        {Clock::now(), d.utilisateur, nbDest, d.typeModele, d.modele, d.stats}))
            return false;
        num = db.lastInsertId();
        if (num <= 0)
            return false;
        // Tree positions start at 1, so the loop includes count() itself.
        for (int i = 1; i <= arbre.count(); ++i) {
            const QString cle = arbre.keyAt(i);
            const QString texte = arbre.text(cle);
            // Groups are skipped through their children, and a leaf without a bracket is not a
            // recipient line.
            if (!texte.contains(QLatin1Char('(')) || arbre.childCount(cle) > 0 || !arbre.checked(cle))
                continue;
            const std::optional<Cle> k = lireCle(cle);
            // A key that cannot be read gives company 0: the node still counts as a recipient but
            // gets no event, like one whose coordinate is empty.
            const qint64 numSoc = k ? k->premier : 0;
            r.numSocDernier = numSoc;
            ++r.destinataires;
            if (k && !coordonneeLigne(texte).isEmpty()) {
                const QDateTime quand = Clock::now();
                if (!db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, "
                                               "Detail) values (?, ?, ?, ?, ?)"),
                                {numSoc, quand, Clock::now(), QStringLiteral("Systeme"),
                                 detailEvenementCampagne(d.typeCampagne, num, texte, k->second)}))
                    return false;
                ++r.evenements;
                ecrits << db.lastInsertId();
                r.evenementsParCle.insert(cle, ecrits.last());
            }
            if (progression)
                progression(QStringLiteral("Initialisation : ") + QString::number(numSoc));
        }
        return true;
    });
    // numCampagne stays empty, which is how the caller recognises the failure. The recipient count
    // and last company are kept from the last attempt.
    if (!issue.ok) {
        r.evenements = 0;
        r.evenementsParCle.clear();
        r.errorText = issue.erreur.description;
        return r;
    }
    r.numCampagne = num;
    r.ok = true;
    // Noted after the transaction, so events that were rolled back leave no entry.
    for (qint64 e : ecrits)
        NoterModificationSynchro(QStringLiteral("Evenements"), static_cast<qint32>(e), QStringLiteral("C"));
    return r;
}

bool SupprimerCampagne(Database& db, qint64 numCampagne)
{
    if (db.isNull())
        return false;
    const bool a = db.execute(QStringLiteral("delete from Campagnes where Num = ?"), {numCampagne});
    // Runs even if the first delete failed, since both results are combined only at the end. The
    // marker is escaped to match literally, leaving the outer asterisks as the wildcards.
    const bool b = db.execute(QStringLiteral("delete from Evenements where Detail like ?"),
                              {QStringLiteral("*") + escapeLikeText(marqueurCampagne(numCampagne)) + QStringLiteral("*")});
    return a && b;
}

}
