/*
 * Checks a pair of records, describes it for the window and merges one into the other.
 * configfusion and fusionner both go through paireFusion, so the pair is read again at the moment
 * of merging and a record deleted in between is refused. fusionner builds its SQL as an ordered
 * list of steps, runs them in one transaction, and only after the commit moves attachments with
 * deplacerDossierPJ and calls ViderCacheCV. Attachments follow one of two routes: rows of
 * Documents changed inside the transaction, or a folder named after the company number.
 */
#include "import/Fusion.h"

#include "database/AjoutDocuments.h"
#include "database/Database.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysConnexion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace orv::import {

const QString kMessageFusionDeuxEntites =
    QStringLiteral("Il faut deux entités de sélectionnées pour réaliser une fusion.");
const QString kMessageFusionEchec =
    QStringLiteral("La fusion n'a pas pu être enregistrée : aucune fiche n'a été modifiée.");

namespace {

// One record of the pair as the merge reads it.
struct FicheFusion {
    qint64 num = 0;
    qint64 numSoc = 0;  // the company: its own number, or a candidate's company row
    QString ligne;      // the text the window shows of it
};

// A stored value that does not read as a date is shown as its raw text; a null gives an empty
// string.
QString dateFusionTexte(const Recordset& rs, const QString& champ)
{
    if (rs.isNull(champ))
        return {};
    const QDateTime d = rs.toDateTime(champ);
    return d.isValid() ? generalDateText(d) : rs.text(champ);
}

// Empty or non-numeric text gives no number rather than 0, so it cannot pass for a record: " 12 "
// gives 12, "12a" gives nullopt.
std::optional<qint64> numeroFusion(const QString& texte)
{
    bool ok = false;
    const qint64 n = texte.trimmed().toLongLong(&ok);
    if (!ok || texte.trimmed().isEmpty())
        return std::nullopt;
    return n;
}

// A query that does not open and a row that no longer exists both give nullopt. `rang` (1 or 2)
// only numbers the label, as in "Candidat1 : ", to match the wording of the options.
std::optional<FicheFusion> lireFicheFusion(Database& db, bool candidats, qint64 num, int rang)
{
    Recordset rs = db.openRecordset(candidats ? QStringLiteral("select * from CV where Num = ?")
                                              : QStringLiteral("select * from Societes where Num = ?"),
                                    {num}, ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return std::nullopt;
    FicheFusion f;
    f.num = num;
    const QString r = QString::number(rang);
    if (candidats) {
        f.numSoc = rs.toLong(QStringLiteral("NumSoc"));
        f.ligne = QStringLiteral("Candidat") + r + QStringLiteral(" : ") + rs.text(QStringLiteral("Nom"))
                  + QLatin1Char(' ') + rs.text(QStringLiteral("Prenom")) + QStringLiteral(" ; ")
                  + rs.text(QStringLiteral("Fonction")) + QStringLiteral(" ; Créé le : ")
                  + dateFusionTexte(rs, QStringLiteral("DateIntegration"));
    } else {
        f.numSoc = num;
        f.ligne = QStringLiteral("Société") + r + QStringLiteral(" : ") + rs.text(QStringLiteral("RaisonSociale"))
                  + QStringLiteral(" ; ") + rs.text(QStringLiteral("CP")) + QLatin1Char(' ')
                  + rs.text(QStringLiteral("Ville")) + QStringLiteral(" ; Créé le : ")
                  + dateFusionTexte(rs, QStringLiteral("DateCreation"));
    }
    rs.Close();
    return f;
}

// Both records, when the pair names two different existing rows.
std::optional<std::pair<FicheFusion, FicheFusion>> paireFusion(Database& db, bool candidats, const QString& num1,
                                                               const QString& num2)
{
    const std::optional<qint64> n1 = numeroFusion(num1);
    const std::optional<qint64> n2 = numeroFusion(num2);
    // The same record twice, or a record deleted meanwhile, would have the merge delete a
    // record without moving its rows anywhere.
    if (!n1 || !n2 || *n1 == *n2)
        return std::nullopt;
    std::optional<FicheFusion> f1 = lireFicheFusion(db, candidats, *n1, 1);
    // The second record is read only when the first was found, since one missing record is enough
    // to refuse the pair.
    std::optional<FicheFusion> f2 = f1 ? lireFicheFusion(db, candidats, *n2, 2) : std::nullopt;
    if (!f1 || !f2)
        return std::nullopt;
    return std::make_pair(*f1, *f2);
}

// Both conditions are needed: a MySQL connection and an attachment setting that contains
// "(MySQL)".
bool fichiersDansLaBase(const Database& db)
{
    return db.isMySql() && state().setting(keys::ODBCcheminPJ).contains(QLatin1String("(MySQL)"));
}

}

bool fusionCandidats(const QString& tableOri)
{
    return tableOri == QLatin1String("CV");
}

TextesFusion configfusion(Database& db, const QString& tableOri, const QString& num1, const QString& num2)
{
    TextesFusion t;
    const bool candidats = fusionCandidats(tableOri);
    const auto paire = paireFusion(db, candidats, num1, num2);
    if (!paire) {
        t.message = kMessageFusionDeuxEntites;
        return t;
    }
    t.ok = true;
    // label2 is record 1 and label3 is record 2 whichever option is chosen later; option1
    // describes 1 into 2, the direction fusionner takes when its own `option1` is true.
    t.label2 = paire->first.ligne;
    t.label3 = paire->second.ligne;
    if (candidats) {
        t.titre = QStringLiteral("Fusion de Candidats");
        t.label1 = QStringLiteral("Candidats sélectionnés : ");
        t.option1 = QStringLiteral("Fusionner les événements et documents du candidat1 vers le candidat2 "
                                   "(conserver les informations identitaires du candidat2)");
        t.option2 = QStringLiteral("Fusionner les événements et documents du candidat2 vers le candidat1 "
                                   "(conserver les informations identitaires du candidat1)");
    } else {
        t.titre = QStringLiteral("Fusion de Sociétés");
        t.label1 = QStringLiteral("Sociétés sélectionnées : ");
        t.option1 = QStringLiteral("Fusionner les événements et documents de la société1 vers la société2 "
                                   "(conserver les informations identitaires de la société2)");
        t.option2 = QStringLiteral("Fusionner les événements et documents de la société2 vers la société1 "
                                   "(conserver les informations identitaires de la société1)");
    }
    return t;
}

void deplacerDossierPJ(const QString& source, const QString& destination, ResultatFusion& r)
{
    QDir().mkpath(destination);
    QDir src(source);
    if (!src.exists())
        return;
    // Hidden and system entries are listed too: an entry missing from this list would be deleted
    // by removeRecursively without having been copied.
    const QFileInfoList entrees =
        src.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    bool toutCopie = true;
    for (const QFileInfo& e : entrees) {
        if (!e.isFile() || e.isSymLink()) {
            // A sub-folder or a link is not brought over: the folder then stays.
            toutCopie = false;
            continue;
        }
        const QString nom = nomLibre(destination, e.fileName());
        const QString cible = QDir(destination).filePath(nom);
        // The copy is made under a provisional name and renamed once complete, so an interrupted
        // copy does not sit under the final name. For a free name "plan(1).pdf" the bytes first go
        // to "plan(1).pdf.orvcopie".
        const QString provisoire = cible + QStringLiteral(".orvcopie");
        // QFile::copy refuses an existing target, so a leftover from an interrupted run would make
        // this copy fail.
        QFile::remove(provisoire);
        if (QFile::copy(e.filePath(), provisoire) && QFile::rename(provisoire, cible)) {
            // A read-only original gives a read-only copy; the kept record's file is the user's now.
            QFile::setPermissions(cible, QFile::permissions(cible) | QFileDevice::WriteOwner);
            r.fichiersCopies << nom;
        } else {
            QFile::remove(provisoire);
            r.fichiersEchoues << e.fileName();
            toutCopie = false;
        }
    }
    // One failure, sub-folder or link keeps the whole source folder, including the files already
    // copied. An empty source folder counts as fully copied and is removed.
    if (toutCopie)
        r.dossierSupprime = src.removeRecursively();
}

ResultatFusion fusionner(Database& db, const QString& tableOri, const QString& num1, const QString& num2, bool option1)
{
    ResultatFusion r;
    const bool candidats = fusionCandidats(tableOri);
    const auto paire = paireFusion(db, candidats, num1, num2);
    if (!paire) {
        r.message = kMessageFusionDeuxEntites;
        return r;
    }
    // With num1 = 7, num2 = 9 and option1 true, `garde` is record 9 and `supprime` is record 7.
    const FicheFusion& garde = option1 ? paire->second : paire->first;
    const FicheFusion& supprime = option1 ? paire->first : paire->second;
    // Filled before anything is written, so these numbers are present in a failed result too; `ok`
    // must be tested first.
    r.societeGardee = garde.numSoc;
    r.cvGarde = candidats ? garde.num : 0;

    // Two candidates on one company row, or a candidate without one: the company's rows are
    // the kept candidate's too, so only the candidate's own rows move.
    const bool societes = !candidats || (supprime.numSoc > 0 && supprime.numSoc != garde.numSoc);
    // Bound in the order of the placeholders: the new number, then the one it replaces. Swapped,
    // they would move the kept company's rows to the removed one.
    const QVariantList socs{garde.numSoc, supprime.numSoc};

    struct Etape {
        QString sql;
        QVariantList valeurs;
    };
    // The list runs in order, so the events, finance rows, selections, vacancies and contacts are
    // dealt with before the CV or company they refer to is deleted.
    QList<Etape> etapes;
    if (societes) {
        etapes << Etape{QStringLiteral("update Evenements set NumSoc = ? where NumSoc = ?"), socs};
        etapes << Etape{QStringLiteral("update Finance set NumSoc = ? where NumSoc = ?"), socs};
    }
    if (candidats) {
        etapes << Etape{QStringLiteral("update CVAO set NumCV = ? where NumCV = ?"), {garde.num, supprime.num}};
        if (societes)
            etapes << Etape{QStringLiteral("delete from Contacts where NumSoc = ?"), {supprime.numSoc}};
        etapes << Etape{QStringLiteral("delete from CV where Num = ?"), {supprime.num}};
        if (societes)
            etapes << Etape{QStringLiteral("delete from Societes where Num = ?"), {supprime.numSoc}};
    } else {
        etapes << Etape{QStringLiteral("update AO set NumSoc = ? where NumSoc = ?"), socs};
        etapes << Etape{QStringLiteral("update Contacts set NumSoc = ? where NumSoc = ?"), socs};
        etapes << Etape{QStringLiteral("delete from Societes where Num = ?"), {supprime.numSoc}};
    }
    // This flag selects the attachment route: true adds the Documents step here, false leaves the
    // work to the folder move after the commit.
    const bool documentsEnBase = societes && fichiersDansLaBase(db);
    if (documentsEnBase)
        etapes << Etape{QStringLiteral("update Documents set NumSoc = ? where NumSoc = ?"), socs};

    if (!db.beginTransaction()) {
        r.message = kMessageFusionEchec;
        return r;
    }
    // The first statement that fails undoes the ones before it, which is what lets
    // kMessageFusionEchec say that no record was changed.
    for (const Etape& e : etapes) {
        if (!db.execute(e.sql, e.valeurs)) {
            db.rollback();
            r.message = kMessageFusionEchec;
            return r;
        }
    }
    if (!db.commit()) {
        db.rollback();
        r.message = kMessageFusionEchec;
        return r;
    }
    r.ok = true;

    // The files move once the rows have: a failed copy then leaves the file in the removed
    // record's folder, never lost.
    if (societes && !documentsEnBase && !state().Chemin.isEmpty()) {
        // Folders go by company number, for candidates as well: merging company 7 into 9 moves
        // PJ/S7 into PJ/S9 under Chemin.
        const QString pj = state().Chemin + QStringLiteral("/PJ/S");
        deplacerDossierPJ(pj + QString::number(supprime.numSoc), pj + QString::number(garde.numSoc), r);
    }
    // Reached only after a commit; a refused or rolled back merge returns earlier and leaves the
    // cache alone.
    ViderCacheCV();
    return r;
}

}
