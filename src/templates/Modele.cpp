/*
 * Stores and loads template rows by name. Both directions cut the name the same way before the
 * lookup, and a save inserts or updates according to whether that lookup finds a row. A successful
 * save is announced through the shared AnnoncesModeles object, after which Modele::Save also
 * signals on its own instance. Save failures pass through one helper that tells the user and logs;
 * a failed load is silent and gives a null pointer.
 */
#include "templates/Modele.h"

#include "database/SharedDatabase.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

namespace orv {

namespace {

const QString kSelectionNom = QStringLiteral("Select * from Modeles where NomModele = ?");

// A name is stored cut to the column's width, so it is looked up cut the same way: the
// second save of a long name finds the row of the first.
QString nomStocke(const QString& nom) { return nom.left(kLongueurNomModele); }

// Returns false so that a caller can report and leave in one statement. An error without a number
// is logged as OdbcCallFailed, so the log entry still carries a code.
bool echecEnregistrement(const DbError& erreur)
{
    AfficherMessage(QStringLiteral("Erreur lors de l'enregistrement du Modele"), 0);
    JournaliserErreur(QStringLiteral("SaveModele"), erreur.number ? erreur.number : DbErr::OdbcCallFailed,
                      erreur.description);
    return false;
}

}

AnnoncesModeles& AnnoncesModeles::instance()
{
    static AnnoncesModeles annonces;
    return annonces;
}

bool Modele::Save()
{
    // The key goes through a local, so Num keeps its old value when the save fails.
    qint32 num = 0;
    if (!SaveModele(NomModele, TypeModele, Sujet, Contenu, &num))
        return false;
    Num = num;
    emit Saved();
    return true;
}

bool SaveModele(const QString& NomModele, qint16 TypeModele, const QString& Sujet,
                const QString& Contenu, qint32* num)
{
    Database db = OuvrirBase();
    if (db.isNull() || !db.isOpen())
        return echecEnregistrement(db.isNull() ? DbError::make(DbErr::ObjectClosed, dbErrorText(DbErr::ObjectClosed))
                                               : db.lastError());
    Recordset rs = db.openRecordset(kSelectionNom, {nomStocke(NomModele)});
    if (!rs.isOpen() || rs.error().isError())
        return echecEnregistrement(rs.error().isError() ? rs.error() : db.lastError());
    const bool nouveau = rs.Eof();
    if (nouveau) {
        rs.AddNew();
        rs.setValue(QStringLiteral("NomModele"), nomStocke(NomModele));
    } else {
        rs.Edit();
    }
    rs.setValue(QStringLiteral("TypeModele"), QString::number(TypeModele));
    rs.setValue(QStringLiteral("Sujet"), Sujet.left(kLongueurSujetModele));
    rs.setValue(QStringLiteral("Contenu"), Contenu);
    rs.setValue(QStringLiteral("Utilisateur"), state().Utilisateur);
    if (rs.error().isError() || !rs.Update()) {
        // Copied before the edit is cancelled and the recordset closed, so the report does not
        // depend on what those calls do to its error.
        const DbError e = rs.error();
        rs.CancelUpdate();
        rs.Close();
        return echecEnregistrement(e);
    }
    // Read before Close: a new row's key comes from the insert, an existing row's from its Num
    // column.
    if (num)
        *num = nouveau ? qint32(rs.lastInsertId()) : rs.toInt(QStringLiteral("Num"));
    rs.Close();
    // Listeners receive the cut name, so one that holds a longer name must cut it before
    // comparing.
    emit AnnoncesModeles::instance().modeleEnregistre(nomStocke(NomModele));
    return true;
}

std::unique_ptr<Modele> GetModele(const QString& NomModele)
{
    Database db = OuvrirBase();
    if (db.isNull() || !db.isOpen())
        return nullptr;
    Recordset rs = db.openRecordset(kSelectionNom, {nomStocke(NomModele)}, ReadOnly);
    if (!rs.isOpen() || rs.error().isError() || rs.Eof()) {
        rs.Close();
        return nullptr;
    }
    auto m = std::make_unique<Modele>();
    m->Num = rs.toInt(QStringLiteral("Num"));
    m->Contenu = rs.text(QStringLiteral("Contenu"));
    m->Sujet = rs.text(QStringLiteral("Sujet"));
    // Text that is not a number reads as 0, which is ModeleEmail.
    m->TypeModele = qint16(rs.text(QStringLiteral("TypeModele")).trimmed().toShort());
    m->NomModele = rs.text(QStringLiteral("NomModele"));
    m->Utilisateur = rs.isNull(QStringLiteral("Utilisateur")) ? QStringLiteral("System")
                                                             : rs.text(QStringLiteral("Utilisateur"));
    rs.Close();
    return m;
}

}
