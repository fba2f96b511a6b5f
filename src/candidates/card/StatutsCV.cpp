/*
 * Writes candidate statuses to the CV rows, then brings the list, the menu and the card into line.
 * A change applies to the multiple selection when there is one, otherwise to the card's candidate.
 * In both cases the old statuses are read before the update, because the list's nodes and the
 * company history need them afterwards. The selection, menu and grouping mode live in the list's
 * shared state, so these methods act on what the list holds at the time of the call.
 */
#include "candidates/card/StatutsCV.h"

#include "candidates/card/ContactCV.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/FormCVFields.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "shared/Triggers.h"

#include <QFile>

namespace orv {

// A status's leading number is read as the system's Val reads it, not as an amount: "0,5
// relance" begins with 0, "0.001 relance" and "&H1F statut" with a number above 0.
bool statutRefuse(const QString& nom) { return valLeadingNumber(nom) > 0; }

// "ENTRETIEN,prévu" becomes "Entretien prévu".
QString normaliserStatut(QString nom)
{
    nom.replace(QLatin1Char(','), QLatin1Char(' '));
    if (nom.isEmpty())
        return nom;
    return nom.left(1).toUpper() + nom.mid(1).toLower();
}

void ajouterStatutAuMenu(QStringList& menu, const QString& nom)
{
    if (menu.isEmpty()) {
        menu << nom;
        return;
    }
    // The last entry is doubled and its first copy overwritten: A, B, Z plus X goes through A, B,
    // Z, Z to A, B, X, Z.
    menu.append(menu.last());
    menu[menu.size() - 2] = nom;
}

Database StatutsCV::base()
{
    // Uses the list's own connection when it is open, and opens one otherwise. The result can
    // still be closed, hence the tests in the callers.
    Database d = liste_.base();
    return d ? d : OuvrirBase();
}

QString StatutsCV::statutEnregistre(Database& db, qint64 num)
{
    return db ? db.scalar(QStringLiteral("Select StatutCV from CV where Num = ?"), {num}).toString() : QString();
}

void StatutsCV::historiser(Database& db, qint32 numSoc, const QString& ancien, const QString& nouveau)
{
    const QDateTime maintenant = Clock::now();
    db.execute(QStringLiteral("Insert into Evenements(NumSoc,DateEvenement,DateCreationEvt,Utilisateur,Detail) "
                              "values (?, ?, ?, ?, ?)"),
               {numSoc, maintenant, maintenant, state().Utilisateur,
                QStringLiteral("Changement de StatutCV de : ") + ancien + QStringLiteral(" vers ") + nouveau});
    state().setField(fields::FormCV::StatutCVec, nouveau);
    contexteDeclencheur().ValeurDeclencheur.clear();
    // DeclencherProcessus receives only the process number, so the company is put in the shared
    // context first and the value of an earlier trigger is cleared.
    contexteDeclencheur().NumSocDeclencheur = numSoc;
    DeclencherProcessus(7);
}

void StatutsCV::changerStatut(const QString& nouveau, qint64 numCarte)
{
    Database db = base();
    if (!db)
        return;
    EtatListeCV& e = liste_.etat();
    const QList<qint64> selection = contact_cv::numerosSelection(e.SelectionCV);
    if (selection.isEmpty()) {
        if (numCarte <= 0)
            return;
        // The history names the status the row held, whatever the list is grouped by.
        const QString ancien = statutEnregistre(db, numCarte);
        db.execute(QStringLiteral("Update CV set StatutCV = ? where Num = ?"), {nouveau, numCarte});
        signalerEcrit();
        souris_.ChangerStatutCV(numCarte, nouveau, ancien);
    } else {
        QStringList nums;
        QStringList anciens;
        for (qint64 n : selection) {
            anciens << statutEnregistre(db, n);
            nums << QString::number(n);
        }
        // One statement for the whole selection, even when a rebuild emptied it meanwhile.
        Database d = base();
        if (d)
            d.execute(QStringLiteral("Update CV set StatutCV = ? where Num in (") + nums.join(QLatin1Char(',')) + QLatin1Char(')'),
                      {nouveau});
        signalerEcrit();
        // The nodes depend on the status only when the list is grouped by it; anciens[i] is the
        // former status of selection[i], so both lists must keep the same order.
        if (parStatut())
            for (qsizetype i = 0; i < selection.size(); ++i)
                souris_.ChangerStatutCV(selection[i], nouveau, anciens[i]);
        e.SelectionCV.clear();
    }
    // With an empty Chemin the path would start at the root of the disk.
    if (!state().Chemin.isEmpty())
        QFile::remove(state().Chemin + QStringLiteral("/PJ/CacheCV- 1.txt"));
    if (liste_.arbre().contains(nouveau))
        liste_.arbre().setExpanded(nouveau, true);
}

bool StatutsCV::nouveauStatut(const QString& reponse, qint64 numCarte, qint32 numSocCarte)
{
    // An empty answer is not a number above 0, so it passes this test and is dropped just after
    // without a message.
    if (statutRefuse(reponse)) {
        AfficherMessage(MessageStatutChiffre, 0);
        return false;
    }
    if (reponse.isEmpty())
        return false;
    const QString nom = normaliserStatut(reponse);
    EtatListeCV& e = liste_.etat();
    ajouterStatutAuMenu(e.MenuStatut, nom);
    Database db = base();
    if (!db)
        return false;
    const QList<qint64> selection = contact_cv::numerosSelection(e.SelectionCV);
    if (selection.isEmpty()) {
        if (numCarte > 0) {
            // Has to come before the update, which overwrites the status that the history entry
            // names.
            const QString ancien = statutEnregistre(db, numCarte);
            db.execute(QStringLiteral("Update CV set StatutCV = ? where Num = ?"), {nom, numCarte});
            signalerEcrit();
            historiser(db, numSocCarte, ancien, nom);
        }
    } else {
        QStringList nums;
        QStringList anciens;
        for (qint64 n : selection) {
            anciens << statutEnregistre(db, n);
            nums << QString::number(n);
        }
        Database d = base();
        if (d)
            d.execute(QStringLiteral("Update CV set StatutCV = ? where Num in (") + nums.join(QLatin1Char(',')) + QLatin1Char(')'),
                      {nom});
        signalerEcrit();
        if (parStatut())
            for (qsizetype i = 0; i < selection.size(); ++i)
                souris_.ChangerStatutCV(selection[i], nom, anciens[i]);
    }
    e.SelectionCV.clear();
    if (parStatut()) {
        // The cache is emptied before the list is rebuilt, and the group is looked up only
        // afterwards, since a new status may have had no node until then.
        ViderCacheCV();
        liste_.InitListeCV();
        if (liste_.arbre().contains(nom))
            liste_.arbre().setExpanded(nom, true);
    }
    return true;
}

bool StatutsCV::renommer(const QString& cleGroupe, const QString& nouveau)
{
    // Stricter than statutRefuse, which lets negative numbers through: "-1 relance" is refused
    // here, while "0 relance" is accepted.
    if (nouveau.isEmpty() || valLeadingNumber(nouveau) != 0)
        return false;
    TreeNodes& arbre = liste_.arbre();
    // The caption is preferred to the key because a rename changes only the caption. After a first
    // rename the key still holds the former name, which the rows no longer carry.
    const QString ancien = arbre.contains(cleGroupe) ? arbre.text(cleGroupe) : cleGroupe;
    Database db = base();
    if (!db || !db.execute(QStringLiteral("Update CV set StatutCV = ? where StatutCV = ?"), {nouveau, ancien}))
        return false;
    ViderCacheCV();
    if (arbre.contains(cleGroupe))
        arbre.setText(cleGroupe, nouveau);
    return true;
}

}
