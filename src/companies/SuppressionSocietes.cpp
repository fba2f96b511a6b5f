/*
 * Deletes companies in two stages: one outside the trash category is moved into it, one already
 * there is removed for good with its contacts, events and finance rows. MenuSupprimer_Click takes
 * the selected companies, or the one on the card when none is selected, and sorts them by the
 * category the base holds at that moment. It asks for confirmation for each group, then updates
 * the category or calls purger. fin refreshes the screens before any failures are shown.
 */
#include "companies/SuppressionSocietes.h"

#include "companies/ListeSocietes.h"
#include "shared/Files.h"
#include "shared/Footer.h"
#include "shared/FormProspectFields.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shell/JournalSuppression.h"
#include "users/Rights.h"

#include <QLocale>

namespace orv {

using namespace liste_soc;

namespace {

// Only the category is put in capitals, so Corbeille must be written in capitals to match.
// CategorieCorbeille, which the click handler stores, must match it too, or a second deletion
// would move the company to the trash again instead of purging it.
bool dansCorbeille(const QString& categorie)
{
    return categorie.toUpper() == Corbeille;
}

}

// Removes one company in a transaction of its own. False means that its text for the log could not
// be built or that the base refused a step.
bool SuppressionSocietes::purger(Database& db, qint32 num)
{
    if (!db)
        return false;
    // What cannot be read is not deleted: the log must hold every company it loses.
    const QString bloc = blocSuppressionSociete(db, num, TitreContact::DepuisTitre);
    if (bloc.isEmpty())
        return false;
    if (!db.beginTransaction())
        return false;
    const QVariantList n = {num};
    // The first refusal stops the chain and leads to the rollback, so a company never loses only
    // part of its rows. The company's own row goes last, after the rows that refer to it.
    const bool ok = db.execute(QStringLiteral("Delete from Contacts where NumSoc = ?"), n)
                    && db.execute(QStringLiteral("Delete from Evenements where NumSoc = ?"), n)
                    && db.execute(QStringLiteral("Delete from Finance where NumSoc = ?"), n)
                    && db.execute(QStringLiteral("Delete from Societes where Num = ?"), n);
    if (!ok || !db.commit()) {
        db.rollback();
        return false;
    }
    // The text was built before the deletion, while the rows could still be read, and is written
    // only after the commit, so a rolled back deletion leaves no entry.
    EcrireJournalSuppression(bloc);
    return true;
}

void SuppressionSocietes::MenuSupprimer_Click()
{
    // An empty number on the card ends the command, even when companies are selected in the list.
    const QString numTexte = state().fieldText(fields::FormProspect::Num).trimmed();
    if (numTexte.isEmpty())
        return;
    if (!ADroit(1)) {
        AfficherMessage(QStringLiteral("Vous n'avez pas les droits suffisants pour effectuer cette action"), 0);
        return;
    }
    Database db = ctx_.base();
    const QString selectionTexte = ctx_.liste.etat().ListeSelection;
    const QList<qint32> selection = numerosSelection(selectionTexte);
    QStringList echecs;

    // Each company's category as the base holds it now.
    QList<qint32> aCorbeille;
    QList<qint32> aPurger;
    QHash<qint32, QString> noms;
    // Holds at least one number in both cases, which is what lets the single-company branch call
    // first().
    const QList<qint32> cibles = selection.isEmpty() ? QList<qint32>{static_cast<qint32>(valeurNombre(numTexte))} : selection;
    for (qint32 n : cibles) {
        // A number selected twice must not be sorted twice, or the second purge would find the
        // company gone and report a failure.
        if (aCorbeille.contains(n) || aPurger.contains(n))
            continue;
        Recordset rs;
        if (db)
            rs = db.openRecordset(QStringLiteral("select Categorie, RaisonSociale from Societes where Num = ?"), {n},
                                  ReadOnly);
        // A company that cannot be read goes straight to the failures and into neither group, so
        // no question is asked about it and nothing is written for it.
        if (!rs.isOpen() || rs.Eof()) {
            echecs << QString::number(n);
            continue;
        }
        noms.insert(n, rs.text(QStringLiteral("RaisonSociale")));
        (dansCorbeille(rs.text(QStringLiteral("Categorie"))) ? aPurger : aCorbeille) << n;
    }

    if (selection.isEmpty()) {
        const qint32 n = cibles.first();
        const QString nom = champCarte(fields::FormProspect::RaisonSociale);
        // The name comes from the card, but the choice between trash and purge follows the base.
        // Answering no is not a failure: nothing is added to echecs.
        if (aCorbeille.contains(n)) {
            if (AfficherMessage(QStringLiteral("Confirmez-vous la suppression de cette société ?"), 4) == ReponseOui) {
                // Only the category changes: contacts, events and finance rows stay. The former
                // category is overwritten and the log line does not record it.
                if (db.execute(QStringLiteral("Update Societes set Categorie = ? where Num = ?"), {CategorieCorbeille, n}))
                    JournalActivite(QStringLiteral("Suppression société dans Corbeille-Trash: ") + nom + QStringLiteral(" (")
                                    + QString::number(n) + QLatin1Char(')'));
                else
                    echecs << nom;
            }
        } else if (aPurger.contains(n)) {
            if (AfficherMessage(QStringLiteral("Confirmez-vous la suppression définitive de ") + nom
                                    + QStringLiteral(" ? (Cette opération est irréversible)"),
                                4)
                == ReponseOui) {
                if (purger(db, n))
                    JournalActivite(QStringLiteral("Suppression société ") + nom + QStringLiteral(" (")
                                    + QString::number(n) + QLatin1Char(')'));
                else
                    echecs << nom;
            }
        }
    } else {
        // A mixed selection brings two separate questions, and refusing the first still leads to
        // the second.
        if (!aCorbeille.isEmpty()
            && AfficherMessage(QStringLiteral("Confirmez-vous la suppression des sociétés sélectionnées ?"), 4)
                   == ReponseOui) {
            // One statement moves the whole group, so a refusal reports every company in it. The
            // count logged is an estimate from the length of the selection text, companies to
            // purge included: 18 characters give 3.
            if (db.execute(QStringLiteral("Update Societes set Categorie = ? where Num in (") + listeSql(aCorbeille)
                               + QLatin1Char(')'),
                           {CategorieCorbeille}))
                JournalActivite(QStringLiteral("Suppression multiple sociétés dans Corbeille-Trash (env. ")
                                + QLocale().toString(selectionTexte.size() / 6.0, 'g', 15) + QLatin1Char(')'));
            else
                for (qint32 n : aCorbeille)
                    echecs << noms.value(n, QString::number(n));
        }
        if (!aPurger.isEmpty()
            && AfficherMessage(QStringLiteral("Confirmez-vous la suppression définitive de TOUTES ces sociétés ? (cette "
                                              "opération est irréversible)"),
                               4)
                   == ReponseOui) {
            // Each company has its own transaction, so a failure leaves the purges already done in
            // place and the loop goes on with the next.
            for (qint32 n : aPurger) {
                if (!purger(db, n)) {
                    echecs << noms.value(n, QString::number(n));
                    continue;
                }
                AfficherInfo(QStringLiteral("Suppression ") + QString::number(n));
                JournalActivite(QStringLiteral("Suppression multiple sociétés : ") + QString::number(n));
            }
        }
    }
    // Runs after a refusal or a failure as well, and before the message, so the list is already up
    // to date behind it.
    fin();
    if (!echecs.isEmpty())
        AfficherMessage(QStringLiteral("La suppression n'a pas pu être faite pour : ") + echecs.join(QStringLiteral(", "))
                            + QStringLiteral(" !"),
                        0);
}

// The cache is emptied before the list is rebuilt, so that the rebuild does not start from
// companies cached before the deletion. AfficherItem comes after InitListe because it acts on the
// new list.
void SuppressionSocietes::fin()
{
    FenetresSocietes& f = fenetresSocietes();
    appelerFenetre(f.fermerFormNewCal);
    ViderCacheSocietes();
    ctx_.InitListe();
    appelerFenetre(f.AfficherItem, -1);
    appelerFenetre(f.fermerFormJourCalendrier);
}

}
