/*
 * Looks after the attached files stored as rows of Documents: creates missing tables, copies
 * attachment folders into a MySQL base and rewrites stored documents without the debris after
 * their end marker. A marker row, with NumSoc -2, divides the table: documents numbered below it
 * are repaired before they are handed out, the others are fetched as they are. fixFicDoubleODBC
 * finds or adds that row and keeps its number in memory, so it has to run before RecupFicNumOdbc
 * can tell the two apart. ProcesFixFicMysql repairs the rows below the marker in one pass, reading
 * the marker from the base itself.
 */
#include "database/EntretienFichiers.h"

#include <QDir>
#include <QFile>

#include "database/PagesPiecesJointes.h"
#include "database/Schema.h"
#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/Footer.h"
#include "shared/FormCVFields.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Yield.h"

namespace orv {

namespace {

// The code here finds the marker by its NumSoc of -2, not by this name.
const QString kNomMarqueur = QStringLiteral("Maintenance Orv - Ne pas effacer");

// Stays 0 until fixFicDoubleODBC or setNumMarqueur stores a number. While it is 0, RecupFicNumOdbc
// takes each positive number as past the marker and repairs nothing unless told to keep the old
// row.
qint32& numMarqueur()
{
    static qint32 n = 0;
    return n;
}

// Its own connection, opened; null (the reason in *erreur) when none can be had.
Database connexion(DbError* erreur)
{
    Database cn = GetDbConnection();
    // A null connection has no error of its own to report, so one is made up for the caller's log.
    if (cn.isNull()) {
        *erreur = DbError::make(DbErr::ObjectClosed, dbErrorText(DbErr::ObjectClosed));
        return {};
    }
    // The connection may come already open; it is opened here only if it is not.
    if (!cn.isOpen() && !cn.open()) {
        *erreur = cn.lastError();
        return {};
    }
    return cn;
}

// Does nothing when the table exists, so it can be called again at no risk of a second creation.
// `table` must be a name findTableSpec knows, since its result is dereferenced as it comes.
void creerTableFichiers(const QString& table, const QString& label)
{
    const QString message = QStringLiteral("Problème lors de la création de la table\r\n") + table
                            + QStringLiteral("\r\ndans la base de données");
    DbError erreur;
    Database cn = connexion(&erreur);
    if (cn.isNull()) {
        journaliserErreurBase(label, erreur);
        AfficherMessage(message, 0);
        return;
    }
    if (cn.hasTable(table))
        return;
    // Only the creation's own errors count: a listing that failed says nothing of it.
    cn.clearError();
    const TableSpec* spec = findTableSpec(table);
    const QString collation = cn.isMySql() ? chooseMySqlCollation(cn) : QString();
    // The statements are built for this engine, hence the native form. The first one that fails
    // ends the run, and those after it are not tried.
    for (const QString& sql : tableStatements(cn.engine(), *spec, collation)) {
        if (!cn.execute(sql, {}, StatementForm::Native)) {
            journaliserErreurBase(label, cn.lastError());
            AfficherMessage(message, 0);
            return;
        }
    }
    // The base is asked again after the statements went through: a table still missing is told to
    // the user, with no error to log.
    if (!cn.hasTable(table))
        AfficherMessage(message, 0);
}

// The first marker row's number, 0 when there is none, -1 on a read error.
qint32 lireMarqueur(Database& cn)
{
    Recordset rs = cn.openRecordset(QStringLiteral("Select Num from Documents where NumSoc = -2 order by Num"), {},
                                    ReadOnly, StatementForm::MySql);
    // A failed read must not pass for an absent marker: fixFicDoubleODBC adds a row on 0 only, so
    // -1 keeps it from adding one blindly.
    if (!rs.isOpen())
        return -1;
    return rs.Eof() ? 0 : rs.toInt(QStringLiteral("Num"));
}

}

void FixDocumentsAoTable() { creerTableFichiers(QStringLiteral("DocumentsAo"), QStringLiteral("FixDocumentsAoTable")); }

void FixEmailsTable() { creerTableFichiers(QStringLiteral("PjMails"), QStringLiteral("FixEmailsTable")); }

// Walks the companies in number order and hands the files of each one's folder to AjoutFicODBC:
// company 12 has its files in PJ/S12 under the data folder. On the embedded base there is nothing
// to copy, and the closing message is shown at once.
void RepriseFichiersODBC()
{
    const QString fin = QStringLiteral("Reprise fichiers Terminée");
    if (!EstMySQL()) {
        AfficherInfo(fin);
        return;
    }
    Database db = OuvrirBase();
    if (db.isNull()) {
        AfficherInfo(fin);
        return;
    }
    Recordset& rs = EnregCommun();
    rs = db.openRecordset(QStringLiteral("Select Num from Societes order by Num"), {}, ReadOnly);
    const QDir pj(QDir(state().Chemin).filePath(QStringLiteral("PJ")));
    for (; rs.isOpen() && !rs.Eof();) {
        const qint32 num = rs.toInt(QStringLiteral("Num"));
        const QDir dossier(pj.filePath(QStringLiteral("S") + QString::number(num)));
        // A folder that does not exist gives an empty list, so a company without attachments is
        // simply passed over. Subfolders are not entered.
        const QStringList fichiers = dossier.entryList(QDir::Files, QDir::Name);
        if (!fichiers.isEmpty()) {
            processPendingEvents();
            // Names of five characters or fewer are left out: "a.pdf" (5) is skipped, "ab.pdf" (6)
            // is copied.
            for (const QString& f : fichiers)
                if (f.size() > 5)
                    AjoutFicODBC(num, dossier.filePath(f), 0);
        }
        AfficherInfo(QStringLiteral("Enreg No ") + QString::number(num));
        if (!rs.MoveNext() && rs.error().isError())
            return;  // the list can no longer be read: stop where it is
    }
    rs.Close();
    BaseCommune().close();
    AfficherInfo(fin);
}

// Puts the question that RepriseFichiersODBC does not ask, and refuses outright on the embedded
// base, where that function would just announce its end.
void DemanderRepriseFichiersODBC()
{
    if (!EstMySQL()) {
        AfficherMessage(QStringLiteral("Vous ne pouvez pas lancer cette opération dans votre configuration actuelle"), 0);
        return;
    }
    if (AfficherMessage(QStringLiteral("Cette opération peut prendre plusieurs heures et recopie tous les documents "
                                       "joints dans la base MySQL. Confirmez-vous ?"),
                        4)
        == ReponseOui)
        RepriseFichiersODBC();
}

qint32 NumMarqueur() { return numMarqueur(); }

void setNumMarqueur(qint32 numero) { numMarqueur() = numero; }

// Leaves the marker's number in memory, adding the row when the base has none. Once the row
// exists, a later call only reads it.
void fixFicDoubleODBC()
{
    const QString label = QStringLiteral("fixFicDoubleODBC");
    const QString message = QStringLiteral(
        "Erreur lors du marquage MySQL, ne pas importer de pièce jointe et contacter le support technique!");
    DbError erreur;
    Database cn = connexion(&erreur);
    if (cn.isNull()) {
        journaliserErreurBase(label, erreur);
        AfficherMessage(message, 0);
        return;
    }
    qint32 n = lireMarqueur(cn);
    // Numbers start above 0, so a positive result is an existing marker and nothing is written.
    if (n > 0) {
        numMarqueur() = n;
        return;
    }
    if (n == 0) {
        // Another workstation starting at the same moment may add it too: the base keeps one
        // (its unique key), and the one it kept is read back.
        if (cn.execute(insertionSiAbsente(cn) + QStringLiteral("`Documents` (`NumSoc`, `DateCreation`, `NomDocument`) VALUES (-2, ?, ?)"),
                       {Clock::now(), kNomMarqueur}, StatementForm::Native)
            && cn.rowsAffected() > 0)
            numMarqueur() = qint32(cn.lastInsertId());
    }
    // Reached after an insertion, whether it added a row or not, and also after a failed first
    // read, which gets a second chance below.
    journaliserErreurBase(label, cn.lastError());
    n = lireMarqueur(cn);
    // A number set by the insertion above is kept. When the insertion added no row because another
    // workstation's was there, the number read back is taken instead.
    if (n <= 0)
        AfficherMessage(message, 0);
    else if (numMarqueur() <= 0)
        numMarqueur() = n;
}

// Reads the odd-sized head first, then whole chunks, and cuts at the first "%%EOF" found from the
// second chunk on. With chunks of K bytes and a size of 2K + 10, it reads 10 bytes at 0, K at 10
// and K at K + 10; a marker at position 100 of the last chunk keeps 107 bytes of it. A document
// under two chunks comes back unchanged. Null means a read failed; a size of 0 gives an empty
// array.
std::optional<QByteArray> contenuRepare(qint64 taille,
                                        const std::function<std::optional<QByteArray>(qint64, qint64)>& lire)
{
    QByteArray out;
    out.reserve(taille);
    const qint64 tete = taille % kMorceauReparation;
    if (tete > 0) {
        const std::optional<QByteArray> b = lire(0, tete);
        if (!b)
            return std::nullopt;
        out += *b;
    }
    const qint64 morceaux = taille / kMorceauReparation;
    for (qint64 i = 1; i <= morceaux; ++i) {
        const std::optional<QByteArray> b = lire(tete + (i - 1) * kMorceauReparation, kMorceauReparation);
        if (!b)
            return std::nullopt;
        // The head and the first chunk are kept whole, whatever markers they hold.
        const qsizetype marque = i >= 2 ? b->indexOf("%%EOF") : -1;
        if (marque >= 0) {
            // The end marker and its line break close the document: what follows is debris.
            out += b->left(marque + 7);
            break;
        }
        out += *b;
    }
    return out;
}

// Writes a repaired copy as a new row, then deletes the old row or, with `garder`, renames it.
// Returns the new row's number, or 0 when the document is absent or a step up to the insertion
// failed; the old row is then untouched.
qint32 FixFicDouble(qint32 numero, bool garder)
{
    const QString label = QStringLiteral("FixFicDouble");
    DbError erreur;
    Database cn = connexion(&erreur);
    if (cn.isNull()) {
        JournaliserErreur(label, erreur.number, erreur.description);
        return 0;
    }
    const bool mysql = cn.isMySql();
    // Asks for the content's length rather than the content, which is read in chunks further down.
    Recordset ancien = cn.openRecordset(
        mysql ? QStringLiteral("Select Num, NumSoc, DateCreation, Utilisateur, NomDocument, LENGTH(Contenu) as Taille "
                               "from Documents where Num = ?")
              : QStringLiteral("Select Num, NumSoc, DateCreation, Utilisateur, NomDocument, length(Contenu) as Taille "
                               "from Documents where Num = ?"),
        {numero}, ReadOnly, StatementForm::Native);
    if (!ancien.isOpen()) {
        JournaliserErreur(label, ancien.error().number, ancien.error().description);
        return 0;
    }
    if (ancien.Eof())
        return 0;
    const QString nom = ancien.text(QStringLiteral("NomDocument"));
    const QVariant numSoc = ancien.value(QStringLiteral("NumSoc"));
    const QVariant date = ancien.value(QStringLiteral("DateCreation"));
    const QVariant utilisateur = ancien.value(QStringLiteral("Utilisateur"));
    const qint64 taille = ancien.toLong(QStringLiteral("Taille"));
    ancien.Close();

    const QString morceau = mysql ? QStringLiteral("Select SUBSTRING(Contenu, ?, ?) from Documents where Num = ?")
                                  : QStringLiteral("Select substr(Contenu, ?, ?) from Documents where Num = ?");
    const std::optional<QByteArray> copie = contenuRepare(taille, [&](qint64 debut, qint64 longueur) -> std::optional<QByteArray> {
        // SQL counts the bytes from 1 and contenuRepare from 0: a read of 10 bytes at 0 becomes a
        // substring from 1.
        Recordset rs = cn.openRecordset(morceau, {debut + 1, longueur, numero}, ReadOnly | ForwardOnly,
                                        StatementForm::Native);
        if (!rs.isOpen() || rs.Eof())
            return std::nullopt;
        return rs.value(0).toByteArray();
    });
    if (!copie) {
        JournaliserErreur(label, cn.lastError().number, cn.lastError().description);
        return 0;
    }
    // The working copy of the repair, left in the temporary folder.
    const QString travail = QDir(platform::privateTempFolder()).filePath(safeBaseName(nom));
    QFile::remove(travail);
    QFile f(travail);
    // The insertion below takes the content from memory, so a file that cannot be opened does not
    // stop the repair.
    if (f.open(QIODevice::WriteOnly))
        f.write(*copie);
    f.close();

    if (!cn.execute(QStringLiteral("Insert into Documents (NumSoc, DateCreation, Utilisateur, NomDocument, Contenu) "
                                   "values (?, ?, ?, ?, ?)"),
                    {numSoc, date, utilisateur, nom, *copie}, StatementForm::MySql)) {
        journaliserErreurBase(label, cn.lastError());
        return 0;
    }
    // Taken right after the insertion, before another statement runs on the connection.
    const qint32 nouveau = qint32(cn.lastInsertId());
    // The kept row changes its name, "cv.pdf" to "sauv_cv.pdf", so a search by the old number and
    // name no longer finds it.
    if (garder)
        cn.execute(QStringLiteral("Update Documents set NomDocument = ? where Num = ?"),
                   {QStringLiteral("sauv_") + nom, numero}, StatementForm::MySql);
    else
        cn.execute(QStringLiteral("Delete from Documents where Num = ?"), {numero}, StatementForm::MySql);
    cn.close();
    return nouveau;
}

void ProcesFixFicMysql()
{
    DbError erreur;
    Database cn = connexion(&erreur);
    if (cn.isNull()) {
        journaliserErreurBase(QStringLiteral("ProcesFixFicMysql"), erreur);
        return;
    }
    // The list is read whole first: the repaired copies, numbered above, are not repaired again.
    QList<qint32> numeros;
    // Without a marker row the inner minimum is null, the comparison holds for no row, and nothing
    // is repaired.
    Recordset rs = cn.openRecordset(QStringLiteral("Select Num from Documents where Num < (Select min(Num) from "
                                                   "Documents where NumSoc = -2) order by Num"),
                                    {}, ReadOnly | ForwardOnly, StatementForm::MySql);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
        numeros << rs.toInt(QStringLiteral("Num"));
    // Taken before the record set is closed and logged at the end: the numbers read before an
    // error are still repaired.
    const DbError e = rs.error();
    rs.Close();
    // A document that fails gives 0 and the loop goes on to the next.
    for (qint32 n : numeros)
        FixFicDouble(n, false);
    journaliserErreurBase(QStringLiteral("ProcesFixFicMysql"), e);
}

// Fetches a document as a file and returns what RecupFicOdbc gives, repairing it first when it is
// numbered below the marker. With the marker at 500, document 730 is fetched directly, while 499
// is rewritten under a new number and fetched by that one. `garder` forces the repair whatever the
// number.
QString RecupFicNumOdbc(qint32 numero, const QString& nom, bool garder)
{
    if (nom.isEmpty() || numero == 0)
        return {};
    const QString sql = QStringLiteral("Select * from Documents where Num = ? and NomDocument = ?");
    if (!garder && numero >= numMarqueur())
        return RecupFicOdbc(sql, {numero, nom}, nom, QString());
    const qint32 nouveau = FixFicDouble(numero, garder);
    // No fallback to the old content: a repair that failed gives an empty path.
    if (nouveau <= 0)
        return {};
    const QString chemin = RecupFicOdbc(sql, {nouveau, nom}, nom, QString());
    const ProgramState& st = state();
    // The repair gave the document another number, so the attachment pages of the forms on screen
    // are generated and shown again. The direct fetch above changes no row and skips this.
    const QString numCV = st.fieldText(fields::FormCV::NumSoc);
    if (FormVisible(fields::FormCV::Window) && !numCV.isEmpty()) {
        GenerateListePJSoc(numCV.toInt(), false);
        afficherPagePJ(QStringLiteral("FormCV"), fichierPagePJ(PagePJ::Candidat));
    }
    const QString numSoc = st.fieldText(fields::FormProspect::Num);
    if (FormVisible(fields::FormProspect::Window) && !numSoc.isEmpty()) {
        GenerateListePJSoc(numSoc.toInt(), true);
        afficherPagePJ(QStringLiteral("FormProspect"), fichierPagePJ(PagePJ::Societe));
    }
    return chemin;
}

}
