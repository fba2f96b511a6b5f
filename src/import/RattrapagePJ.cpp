/*
 * Looks for attachments filed under one company whose name matches a CV file name of another, and
 * hands them to that other company. One pass works on the rows of Documents, the other on the
 * folders under PJ, and the kind of base and its settings decide which one runs. Both first leave
 * alone what the present holder's own CV names, then ask proprietaireUnique for the new owner, and
 * add up their results in a BilanRattrapagePJ. The end text is shown only when the pass recorded
 * no error.
 */
#include "import/RattrapagePJ.h"

#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "database/SqlDialect.h"
#include "import/Doublons.h"
#include "shared/AccueilFields.h"
#include "shared/Footer.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysConnexion.h"
#include "shared/Yield.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv::import {

const QString kInfoMaintenancePJ = QStringLiteral("Maintenance : PJ");

namespace {

// Names of 10 characters or fewer are too common to tell whose file it is.
constexpr int kLongueurMinNomPJ = 10;
// A file name is compared on its first 35 characters with the beginning of the CV file names.
constexpr int kPrefixeNomPJ = 35;

// The company number appears only in the footer text; the splash shows the bare caption.
void progressionRattrapagePJ(const QString& numero)
{
    if (FormVisible(fields::Accueil::Window))
        state().setField(fields::Accueil::Info, kInfoMaintenancePJ);
    else
        AfficherInfo(kInfoMaintenancePJ + QStringLiteral(" (") + numero + QStringLiteral(")"));
}

void finRattrapagePJ()
{
    if (FormVisible(fields::Accueil::Window))
        state().setField(fields::Accueil::Info, kInfoMaintenancePJ);
    else
        AfficherInfo(QStringLiteral("Traitement terminé"));
}

QString dossierSocietePJ(qint64 numSoc)
{
    return state().Chemin + QStringLiteral("/PJ/S") + QString::number(numSoc);
}

// The owner of a name among the CV rows of other companies: the last of one or two rows, none
// when no row or three rows or more name it (too many candidates to choose from).
struct ProprietairePJ {
    bool trouve = false;
    qint64 numSoc = 0;
    QString nom;
    QString prenom;
};

// Reads three rows at most, since a third is enough to refuse. With two rows the second overwrites
// the first: as the callers order by Num, rows 12 and 40 give the company and name of row 40. A
// recordset that did not open gives the same answer as no match.
ProprietairePJ proprietaireUnique(Recordset rs)
{
    ProprietairePJ p;
    if (!rs.isOpen())
        return p;
    int n = 0;
    for (; !rs.Eof() && n < 3; rs.MoveNext()) {
        ++n;
        p.numSoc = rs.toLong(QStringLiteral("NumSoc"));
        p.nom = rs.text(QStringLiteral("Nom"));
        p.prenom = rs.text(QStringLiteral("Prenom"));
    }
    rs.Close();
    p.trouve = n == 1 || n == 2;
    return p;
}

// Copies the file under a temporary name beside the destination, then renames it: a failed
// copy leaves no half file behind.
bool copierPJ(const QString& source, const QString& destination)
{
    // QFile::copy refuses to write over an existing file, so a temporary file left by an
    // interrupted run has to go first. QFile::rename does not replace a file either: if the
    // destination has appeared meanwhile, the temporary copy is dropped and the call fails.
    const QString provisoire = destination + QStringLiteral(".orvcopie");
    QFile::remove(provisoire);
    if (!QFile::copy(source, provisoire))
        return false;
    if (!QFile::rename(provisoire, destination)) {
        QFile::remove(provisoire);
        return false;
    }
    return true;
}

}

bool rattrapageDansLaBase(const Database& db)
{
    if (!db.isMySql())
        return false;
    const QString chemin = readSetting(keys::ODBCcheminPJ);
    return chemin.isEmpty() || chemin.contains(QLatin1String("(MySQL)"));
}

BilanRattrapagePJ rattraperDocumentsBase(Database& db)
{
    BilanRattrapagePJ bilan;
    struct DocumentPJ {
        qint64 num;
        qint64 numSoc;
        QString nom;
    };
    // The list is filled before any change is made, because the loop below updates NumSoc, which
    // this query sorts on.
    QList<DocumentPJ> documents;
    {
        Recordset rs = db.openRecordset(
            QStringLiteral("select Num, NumSoc, NomDocument from Documents order by NumSoc, Num"), {},
            ReadOnly | ForwardOnly);
        if (!rs.isOpen())
            return bilan;
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString nom = rs.text(QStringLiteral("NomDocument"));
            if (nom.size() > kLongueurMinNomPJ)
                documents.push_back({rs.toLong(QStringLiteral("Num")), rs.toLong(QStringLiteral("NumSoc")), nom});
        }
    }

    QList<qint64> aSupprimer;
    for (const DocumentPJ& d : documents) {
        progressionRattrapagePJ(QString::number(d.numSoc));
        // The examined candidate's own CV names the file: it is theirs too, it stays.
        const QVariant propre = db.scalar(QStringLiteral("select count(*) from CV where NomFichier = ? and NumSoc = ?"),
                                          {d.nom, d.numSoc});
        // A count that could not be read is treated like a match: the document stays, and it is
        // not added to the failures.
        if (!propre.isValid() || propre.toLongLong() > 0)
            continue;
        const ProprietairePJ p = proprietaireUnique(db.openRecordset(
            QStringLiteral("select Num, NumSoc, Nom, Prenom from CV where NomFichier = ? and NumSoc <> ? order by Num"),
            {d.nom, d.numSoc}, ReadOnly));
        if (!p.trouve)
            continue;
        // Asked again for each document, after the earlier moves. If documents 5 and 9 share a
        // name and an owner, 5 is moved first, then 9 finds the name already there and is listed
        // for deletion.
        const QVariant deja = db.scalar(
            QStringLiteral("select count(*) from Documents where NumSoc = ? and NomDocument = ?"), {p.numSoc, d.nom});
        if (!deja.isValid()) {
            ++bilan.echecs;
            continue;
        }
        if (deja.toLongLong() > 0) {
            // The owner already holds it: this one is the stray copy.
            aSupprimer << d.num;
        } else if (db.execute(QStringLiteral("update Documents set NumSoc = ? where Num = ?"), {p.numSoc, d.num})) {
            ++bilan.deplaces;
        } else {
            ++bilan.echecs;
        }
    }
    // The deletions go as one batch and are counted as one: all as removed or all as failed. An
    // empty list adds 0 either way.
    if (supprimerParCles(db, QStringLiteral("Documents"), aSupprimer))
        bilan.supprimes += int(aSupprimer.size());
    else
        bilan.echecs += int(aSupprimer.size());
    return bilan;
}

BilanRattrapagePJ rattraperDossiersCandidats(Database& db, bool complet)
{
    BilanRattrapagePJ bilan;
    Recordset societes = db.openRecordset(
        QStringLiteral("select Num, NomContact from Societes where Categorie = 'CANDIDATS' order by Num"), {}, ReadOnly);
    if (!societes.isOpen())
        return bilan;
    // Keeps the result of the last MoveNext, so that after the loop a failed move can be told from
    // the normal end of the list. It starts as true, so an empty list reports no error.
    bool suivante = true;
    for (; !societes.Eof(); suivante = societes.MoveNext()) {
        const qint64 numSoc = societes.toLong(QStringLiteral("Num"));
        const QString nomContact = societes.text(QStringLiteral("NomContact"));
        progressionRattrapagePJ(QString::number(numSoc));
        const QDir dossier(dossierSocietePJ(numSoc));
        if (!dossier.exists())
            continue;
        // The names are a snapshot, so removing files below does not disturb the loop. Hidden
        // files are listed too and count towards the two-file minimum.
        const QStringList fichiers = dossier.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        processPendingEvents();
        if (fichiers.size() < 2 && !complet)
            continue;
        for (const QString& nom : fichiers) {
            if (nom.size() <= kLongueurMinNomPJ)
                continue;
            // The star is added after the escaping so that it stays a wildcard. A name of 50
            // characters is cut to its first 35, while a shorter one such as "CV_Martin.pdf" is
            // used whole, extension included.
            const QString motif = escapeLikeText(nom.left(kPrefixeNomPJ)) + QLatin1Char('*');
            const QVariant propre = db.scalar(
                QStringLiteral("select count(*) from CV where NomFichier like ? and NumSoc = ?"), {motif, numSoc});
            if (!propre.isValid() || propre.toLongLong() > 0)
                continue;
            const ProprietairePJ p = proprietaireUnique(db.openRecordset(
                QStringLiteral("select Num, NumSoc, Nom, Prenom from CV where NomFichier like ? and NumSoc <> ? "
                               "order by Num"),
                {motif, numSoc}, ReadOnly));
            if (!p.trouve)
                continue;
            const QString source = dossier.filePath(nom);
            const QString dossierProprietaire = dossierSocietePJ(p.numSoc);
            const QString cible = QDir(dossierProprietaire).filePath(nom);
            // A file of that name in the owner's folder is taken as the owner's copy: nothing is
            // copied or counted as moved, but the removal below still applies.
            if (!QFileInfo::exists(cible)) {
                if (!QDir().mkpath(dossierProprietaire) || !copierPJ(source, cible)) {
                    // The file stays where it is: a failed copy must not lose it.
                    ++bilan.echecs;
                    continue;
                }
                // Counts the copy alone. With `complet`, a folder's single file can be copied to
                // its owner and still stay here, which adds to deplaces but not to supprimes.
                ++bilan.deplaces;
                JournalActivite(QStringLiteral("Recopie PJ ") + nom + QStringLiteral("(vers ") + p.nom
                                + QLatin1Char(' ') + p.prenom + QLatin1Char(')'));
            }
            // A folder's only file is never removed.
            if (fichiers.size() >= 2) {
                // Reached only when the owner has the file. If the removal fails the copy stands,
                // and a later pass that finds it there goes straight to the removal.
                if (QFile::remove(source)) {
                    ++bilan.supprimes;
                    JournalActivite(QStringLiteral("Suppression PJ ") + nom + QLatin1Char('(') + nomContact
                                    + QLatin1Char(')'));
                } else {
                    ++bilan.echecs;
                }
            }
        }
    }
    // A move that failed (the base went away) stops the pass, and says why where the
    // progress was shown.
    if (!suivante && societes.error().isError()) {
        bilan.erreur = societes.error().description;
        if (FormVisible(fields::Accueil::Window))
            state().setField(fields::Accueil::Info, bilan.erreur);
        else
            AfficherInfo(bilan.erreur);
    }
    return bilan;
}

BilanRattrapagePJ RattraperPiecesJointes(Database& db, bool complet)
{
    // `complet` matters to the folder pass only; the database pass looks at every document whose
    // name is long enough.
    const BilanRattrapagePJ bilan =
        rattrapageDansLaBase(db) ? rattraperDocumentsBase(db) : rattraperDossiersCandidats(db, complet);
    // After a stopped pass the error text is already on display, and the end text would overwrite
    // it.
    if (bilan.erreur.isEmpty())
        finRattrapagePJ();
    return bilan;
}

void RattraperPiecesJointes(bool complet)
{
    Database db = OuvrirBase();
    if (db.isNull())
        return;
    RattraperPiecesJointes(db, complet);
    db.close();
}

}
