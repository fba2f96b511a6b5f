/*
 * Carries out the menu and button commands on vacancies: duplicating, closing, deleting, printing,
 * creating and exporting. Commands that change the base take it from liste_ and then rebuild the
 * tree with InitListeAO(). Closing and deleting run in a transaction and report whether they
 * succeeded. Windows, reports and the export are reached through hooks that may be empty, in which
 * case the call is skipped. Queries for printing and export are also left in the program state.
 */
#include "vacancies/CommandesAO.h"

#include "shared/Seams.h"

#include "database/CsvQuery.h"
#include "database/FilterLiteral.h"
#include "database/SqlDialect.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/ReportHooks.h"
#include "shared/settings/KeysConnexion.h"
#include "vacancies/ClicsAO.h"

namespace orv {

CrochetsCommandesAO& crochetsCommandesAO()
{
    static CrochetsCommandesAO c{{}, {}, [](const QString& sql) { return ExporterCSV(sql); }};
    return c;
}

// Copies vacancy v and returns the new number, or 0 if the copy could not be made or its number
// read. The copy loop starts at column 1, so the key must stay the first column of AO. Index 0
// also brings the candidates along; any other index copies the vacancy alone.
qint64 CommandesAO::MenuAODupAvec_Click(int index, qint64 v)
{
    Database db = liste_.base();
    if (!db)
        return 0;
    Recordset source = db.openRecordset(QStringLiteral("Select * from AO where Num = ?"), {v});
    if (!source.isOpen() || source.Eof())
        return 0;
    // Key -1 is asked for to obtain the columns of AO for AddNew(), not to find a vacancy to edit.
    Recordset copie = db.openRecordset(QStringLiteral("Select * from AO where Num = -1"));
    if (!copie.isOpen() || !copie.AddNew())
        return 0;
    // Every column but the key, in table order.
    for (int i = 1; i < source.fieldCount(); ++i)
        copie.setValue(source.fieldName(i), source.value(i));
    if (!copie.Update())
        return 0;
    const qint64 n = copie.lastInsertId();
    if (n <= 0)
        return 0;
    // The reference is built from the new key, so it can only be set after the insert; until then
    // the row holds the source's reference. Key 57 gives "AO-57".
    db.execute(QStringLiteral("update AO set ReferenceAO = ? where Num = ?"), {QStringLiteral("AO-%1").arg(n), n});
    if (index == 0) {
        // Each candidate of the source once, in "Pressentis", without date or user.
        Recordset cv = db.openRecordset(QStringLiteral("Select distinct NumCV from CVAO where NumAO = ?"), {v});
        // The numbers are gathered and the recordset closed first, so that no read on CVAO is open
        // while rows are inserted into it.
        QList<qint64> numeros;
        for (; cv.isOpen() && !cv.Eof(); cv.MoveNext())
            numeros << cv.toLong(QStringLiteral("NumCV"));
        cv.Close();
        for (qint64 c : numeros)
            db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie) values (?, ?, 'Pressentis')"), {c, n});
    }
    liste_.InitListeAO();
    AfficherMessage(commandes_ao::MessageDuplique + QString::number(n), 0);
    return n;
}

// Marks the vacancy closed and adds a dated line with the user's name below the existing remarks.
// The tree is rebuilt even after a rollback, so it shows what the base really holds.
bool CommandesAO::MenuCloreAO_Click(qint64 v)
{
    Database db = liste_.base();
    if (!db)
        return false;
    // The remarks read and written back in one transaction: a Null remark counts as empty,
    // and the line goes in as a bound value whatever the user's name holds.
    const QString ligne = QStringLiteral("\r\n") + shortDateText(Clock::today()) + QStringLiteral(" Clos par ")
                          + state().Utilisateur;
    db.beginTransaction();
    const QVariant avant = db.scalar(QStringLiteral("select Remarques from AO where Num = ?"), {v});
    // The added line begins with a line break, so older remarks stay whole above it; with no
    // earlier remark the text starts with that break.
    const bool ok = db.execute(QStringLiteral("Update AO set EtatAO = 'Clos', Remarques = ? where Num = ?"),
                               {avant.toString() + ligne, v});
    if (ok)
        db.commit();
    else
        db.rollback();
    liste_.InitListeAO();
    return ok;
}

bool CommandesAO::MenuSupprimerAO_Click(qint64 v)
{
    // Any answer other than 6 ends the command before the base is opened.
    if (AfficherMessage(commandes_ao::MessageSuppression, 4) != 6)
        return false;
    Database db = liste_.base();
    if (!db)
        return false;
    db.beginTransaction();
    // If the first delete fails, the second is not tried and the rollback follows. The vacancy and
    // its candidate links go together or not at all.
    const bool ok = db.execute(QStringLiteral("delete from AO where Num = ?"), {v})
                    && db.execute(QStringLiteral("delete from CVAO where NumAO = ?"), {v});
    if (ok)
        db.commit();
    else
        db.rollback();
    liste_.InitListeAO();
    // Empties the current vacancy number, so that commands reading this field do not aim at the
    // deleted row.
    state().setField(fields::Principale::NumAO, QString());
    return ok;
}

// Uses the same hook as a left click on a vacancy in the tree, so both ways open the same card.
void CommandesAO::MenuOuvrirAO_Click(qint64 v)
{
    if (crochetsClicsAO().FormAOAfficherAO)
        crochetsClicsAO().FormAOAfficherAO(v);
}

void CommandesAO::MenuImprimerAO_Click(qint64 v)
{
    // The whole 32-bit number: a vacancy past 32767 gets its own report.
    if (reportHooks().ImprimerSituationAO)
        reportHooks().ImprimerSituationAO(static_cast<qint32>(v));
}

void CommandesAO::MenuPublierAO_Click()
{
    if (crochetsCommandesAO().FormPublicationAO)
        crochetsCommandesAO().FormPublicationAO();
}

// Collects the vacancy numbers in the tree as a comma list. Keys are counted from 1. With "s12",
// "s12 Cat1" and "s15" the group key is dropped and the result is "12,15". The list is put into
// SQL as it stands, so what follows the "s" must be a plain number.
QString CommandesAO::numerosPostes(const TreeNodes& arbre)
{
    QStringList numeros;
    const int n = arbre.count();
    for (int i = 1; i <= n; ++i) {
        const QString k = arbre.keyAt(i);
        if (k.startsWith(QLatin1Char('s')) && !k.contains(QStringLiteral("Det"), Qt::CaseInsensitive)
            && !k.contains(QStringLiteral("Cat"), Qt::CaseInsensitive))
            numeros << k.mid(1);
    }
    return numeros.join(QLatin1Char(','));
}

// Index 0 prints the vacancies now in the tree; 2 and 3 both ask for the situation report with -1
// in place of a vacancy number; other values do nothing.
void CommandesAO::MenuImpAO_Click(int index)
{
    if (index == 0) {
        const QString numeros = numerosPostes(liste_.arbre());
        // An empty list would give "in()", which is not valid SQL.
        if (numeros.isEmpty())
            return;
        const QString sql = QStringLiteral("select DateCreation,ReferenceAO,TypeAO,EtatAO,Fonction,Lieu,Utilisateur from AO "
                                           "where Num in(")
                            + numeros + QStringLiteral(") order by DateCreation desc");
        // The same field receives the candidate query of the tree's group menu, so the latest
        // command decides what it holds.
        state().setField(clics_ao::ChampRequeteImpression, sql);
        if (reportHooks().ImprimerRequete)
            reportHooks().ImprimerRequete(commandes_ao::TitreListe, sql);
    } else if (index == 2 || index == 3) {
        if (reportHooks().ImprimerSituationAO)
            reportHooks().ImprimerSituationAO(-1);
    }
}

void CommandesAO::NbAO_Click()
{
    if (reportHooks().ImprimerRequete)
        reportHooks().ImprimerRequete(commandes_ao::TitreNbAO, commandes_ao::RequeteNbAO);
}

void CommandesAO::NouveauPoste_Click()
{
    // No vacancy can be created while this setting is on; the user gets a message and the current
    // vacancy number stays unchanged.
    if (readSetting(keys::ModeSynchro)) {
        AfficherMessage(commandes_ao::MessageSynchro, 0);
        return;
    }
    // Checked before NumAO is overwritten, so that without a window to open the current vacancy is
    // not lost.
    if (!crochetsCommandesAO().NouveauFormAO)
        return;
    // Set before the hook is called, so the window finds -1 rather than the number of the vacancy
    // last chosen.
    state().setField(fields::Principale::NumAO, QStringLiteral("-1"));
    crochetsCommandesAO().NouveauFormAO(Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
}

// Selects vacancies for everyone ('Tous'), for the current user, or for a user name beginning with
// the service. The service is escaped before the star is added, so only that last star acts as a
// wildcard: "Paris" becomes the pattern "Paris*".
QString CommandesAO::requeteExport()
{
    return QStringLiteral("Select * from AO where Utilisateur = 'Tous' or Utilisateur = ") + filterLiteral(state().Utilisateur)
           + QStringLiteral(" or Utilisateur like ") + filterLiteral(escapeLikeText(state().MonService) + QLatin1Char('*'));
}

// Only index 0 exports. The query is stored first, so it remains in the state even when the export
// hook is empty.
void CommandesAO::Image2_Click(int index)
{
    if (index != 0)
        return;
    const QString sql = requeteExport();
    state().setField(clics_ao::ChampRequeteImpression, sql);
    if (crochetsCommandesAO().ExporterCSV)
        crochetsCommandesAO().ExporterCSV(sql);
}

void CrochetsCommandesAO::seams(SeamList& l) const
{
    l.add("NouveauFormAO", NouveauFormAO);
    l.add("FormPublicationAO", FormPublicationAO);
    l.add("ExporterCSV", ExporterCSV);
}

namespace {
// As the lambda calls crochetsCommandesAO() itself, the listed hooks are those in place when it
// runs, not copies taken at start-up.
const bool seamsCrochetsCommandesAO = registerSeams("crochetsCommandesAO", [](SeamList& l) { crochetsCommandesAO().seams(l); });
}

}
