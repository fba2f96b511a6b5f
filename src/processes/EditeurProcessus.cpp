/*
 * Reads, checks, saves and deletes automatic processes for the editor, and supplies the choices of
 * its parameter lists. A process travels as a FicheProcessus: lireProcessus turns the stored
 * trigger number and task text into labels and rows, and EnregistrerProcessus turns them back.
 * Each function that needs the base opens it itself, and one that cannot open it returns an empty
 * or false result. A successful save or deletion ends with SubNbProcAuto, so the shared count
 * follows the table.
 */
#include "processes/EditeurProcessus.h"

#include "database/SharedDatabase.h"
#include "processes/Definitions.h"
#include "shared/Logs.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysChamps.h"
#include "shell/Startup.h"
#include "users/Users.h"

namespace orv::processus {

namespace {

const QString kLabelEditeur = QStringLiteral("FormProcessus");

// Takes the error from the handle whose statement has just failed, so callers pass that same
// handle right after the failure.
void erreur(const Database& db, const QString& quoi)
{
    const DbError e = db.lastError();
    JournaliserErreur(kLabelEditeur, e.number, quoi + QStringLiteral(" : ") + e.description);
}

// Collects the first column of a query. A base that cannot be opened, a query that fails and a
// query without rows all give the same empty list.
QStringList colonne(const QString& sql, const QVariantList& valeurs = {})
{
    QStringList l;
    Database db = OuvrirBase();
    if (!db)
        return l;
    Recordset rs = db.openRecordset(sql, valeurs, ReadOnly);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
        l << rs.text(0);
    return l;
}

}

QStringList ChargerListeProcessus()
{
    return colonne(QStringLiteral("Select Description from Processus order by Description"));
}

std::optional<FicheProcessus> lireProcessus(const QString& description)
{
    Database db = OuvrirBase();
    if (!db)
        return std::nullopt;
    // Descriptions need not be unique; sorting by Num makes the lowest number win among equal
    // ones.
    Recordset rs = db.openRecordset(QStringLiteral("Select * from Processus where Description = ? order by Num"),
                                    {description}, ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return std::nullopt;
    FicheProcessus f;
    f.num = QString::number(rs.toInt(QStringLiteral("Num")));
    f.description = rs.text(QStringLiteral("Description"));
    f.actif = rs.toBool(QStringLiteral("Actif"));
    f.confirmation = rs.toBool(QStringLiteral("Confirmation"));
    // A stored kind outside the known range becomes an empty label, which verifierProcessus
    // refuses until a trigger is chosen.
    f.declencheur = libelleDeclencheur(rs.toInt(QStringLiteral("Declencheur")));
    f.param = rs.text(QStringLiteral("Param"));
    f.lignes = lignesDepuisSubordonne(rs.text(QStringLiteral("Subordonne")));
    return f;
}

std::optional<Refus> verifierProcessus(const FicheProcessus& f)
{
    if (f.declencheur.isEmpty())
        return Refus{QStringLiteral("Vous devez définir un déclencheur"), QStringLiteral("Declencheur")};
    if (f.description.isEmpty())
        return Refus{QStringLiteral("Vous devez saisir une description"), QStringLiteral("Description")};
    // value(0) yields a default row when the list is empty, so a fiche without rows is refused
    // here instead of being read out of bounds. Only the first row is checked.
    if (f.lignes.value(0).jour.isEmpty())
        return Refus{QStringLiteral("Vous devez saisir le nombre de jours à partir duquel la tache s'exécutera. "
                                    "Mettre '0' pour une exécution immédiate"),
                     QStringLiteral("JPlus0")};
    if (f.lignes.value(0).tache.isEmpty())
        return Refus{QStringLiteral("Vous devez saisir au moins une action subordonnée"), QStringLiteral("TacheSub0")};
    return std::nullopt;
}

bool EnregistrerProcessus(FicheProcessus& f)
{
    Database db = OuvrirBase();
    if (!db)
        return false;
    QString description = f.description;
    // The replacement works on a copy: "Rappel d'offre" is stored as "Rappel d offre", while the
    // fiche keeps the text as typed.
    description.replace(QLatin1Char('\''), QLatin1Char(' '));
    // The order of these values must match the column order of both statements below; the update
    // adds Num at the end for its where clause.
    const QVariantList valeurs = {description, f.actif, f.confirmation, IndexDeclencheur(f.declencheur), f.param,
                                  ecrireSubordonne(f.lignes)};
    bool ok = false;
    const qint64 num = f.num.trimmed().toLongLong(&ok);
    // "-1" parses as a number but fails num > 0, and the number of a row deleted meanwhile finds
    // nothing in the base; both cases lead to an insert.
    const bool existe = ok && num > 0
                        && db.scalar(QStringLiteral("Select Num from Processus where Num = ?"), {num}).isValid();
    if (existe) {
        if (!db.execute(QStringLiteral("Update Processus set Description = ?, Actif = ?, Confirmation = ?, "
                                       "Declencheur = ?, Param = ?, Subordonne = ? where Num = ?"),
                        valeurs + QVariantList{num})) {
            erreur(db, QStringLiteral("Enregistrement du processus"));
            return false;
        }
    } else {
        if (!db.execute(QStringLiteral("Insert into Processus (Description, Actif, Confirmation, Declencheur, Param, "
                                       "Subordonne) values (?, ?, ?, ?, ?, ?)"),
                        valeurs)) {
            erreur(db, QStringLiteral("Enregistrement du processus"));
            return false;
        }
        f.num = QString::number(db.lastInsertId());
    }
    SubNbProcAuto();
    return true;
}

bool supprimerProcessus(qint32 num)
{
    Database db = OuvrirBase();
    if (!db)
        return false;
    if (!db.execute(QStringLiteral("Delete from Processus where Num = ?"), {num})) {
        erreur(db, QStringLiteral("Suppression du processus"));
        return false;
    }
    SubNbProcAuto();
    return true;
}

QList<LigneTache> supprimerLigne(QList<LigneTache> lignes, int i)
{
    // Bringing the list to its full length first lets the loop read lignes[r + 1] without a bounds
    // test, even when the caller passes a shorter list.
    lignes.resize(kNombreLignes);
    if (i < 0 || i >= kNombreLignes)
        return lignes;
    // The loop stops one row before the end because each step reads the next row. With eleven rows
    // and i = 9, row 10 is copied into row 9, then row 10 is emptied.
    for (int r = i; r < kNombreLignes - 1; ++r)
        lignes[r] = lignes[r + 1];
    lignes[kNombreLignes - 1] = LigneTache{};
    return lignes;
}

// Must name the same kinds for which choixParametreDeclencheur builds a list. Kind 6 belongs to
// neither group: it has no list and no message, and its parameter is typed freely.
bool parametreParListe(int declencheur)
{
    return declencheur == 1 || declencheur == 3 || declencheur == 5 || declencheur == 7 || declencheur == 8;
}

QStringList choixParametreDeclencheur(int declencheur, QString* message)
{
    // Lets a case set the message and return an empty list in one statement; a caller that passes
    // no pointer just gets the empty list.
    auto dire = [&](const QString& m) {
        if (message)
            *message = m;
        return QStringList();
    };
    switch (declencheur) {
    case 0:
        return dire(QStringLiteral("Vous devez saisir un terme contenu dans le sujet des Messages reçus"));
    case 1:
        return colonne(QStringLiteral("Select NomModele from Modeles where TypeModele = '0' order by NomModele"));
    case 2:
        return dire(QStringLiteral("Pas de paramètre pour ce type de déclencheur"));
    case 3:
        // The choices are the categories already carried by companies, so a category appears here
        // only once a company has it.
        return colonne(QStringLiteral("Select distinct Categorie from Societes where Categorie <> '' order by Categorie"));
    case 4:
        return dire(QStringLiteral("Vous devez saisir un nombre de jours"));
    case 5:
        return {QStringLiteral("Devis"), QStringLiteral("Bon de commande"), QStringLiteral("Proposition commerciale"),
                QStringLiteral("Facture"), QStringLiteral("Facture pro format"), QStringLiteral("Avoir")};
    case 7: {
        QStringList l = colonne(QStringLiteral("Select distinct StatutCV from CV order by 1"));
        // The query does not filter blank statuses, so they are dropped here; comparing with
        // QString() removes empty texts as well as null ones.
        l.removeAll(QString());
        return l;
    }
    case 8: {
        QStringList l;
        // Raw: an emptied list offers no group, where the key's default would bring the built-in ones back.
        for (const QString& piece : state().setting(keys::ListeGroupes).split(QLatin1Char('|'))) {
            // A group is the text before the first semicolon and needs at least two characters:
            // "AB;x" gives "AB", while "A;x" (position 1) and a piece without a semicolon
            // (position -1) are skipped.
            const qsizetype pv = piece.indexOf(QLatin1Char(';'));
            if (pv >= 2)
                l << piece.left(pv);
        }
        return l;
    }
    default:
        return {};
    }
}

QStringList choixParametreTache(int tache)
{
    switch (tache) {
    case tache::AlerteUtilisateur:
    case tache::RappelUtilisateur:
        return utilisateursAJour();
    case tache::EmailModele:
    case tache::EmailContactAO:
        return colonne(QStringLiteral("Select NomModele from Modeles where TypeModele = '0' order by NomModele"));
    case tache::Impression:
        // The opposite filter to the mail kinds, so a template is offered either for mail or for
        // printing, not for both.
        return colonne(QStringLiteral("Select NomModele from Modeles where TypeModele <> '0' order by NomModele"));
    case tache::Categorie:
        // Shares the list of trigger kind 3, so the category a task sets and the one a trigger
        // waits for are chosen from the same values.
        return choixParametreDeclencheur(3);
    default:
        return {};
    }
}

}
