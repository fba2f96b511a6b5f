/*
 * Turns a report statement and its parameter into SQL text, then opens that text on the read-only
 * connection for a trial, a run or a CSV export. The trial fills the placeholders of a copy with
 * sample values. A run and an export each substitute the user's parameter by their own rules, and
 * the single-select test is applied to the text after substitution. The run hands the opened
 * connection on to the page printer, while the export passes a row source that opens its own
 * connection when asked.
 */
#include "ExecutionRequete.h"

#include "ReportPage.h"

#include "database/CsvQuery.h"
#include "database/SqlDate.h"
#include "shared/Clock.h"
#include "shared/CsvExport.h"
#include "shared/Footer.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

namespace orv::reports {

namespace {

const QString kNonAutorisee = QStringLiteral("Requête non autorisée");

QString deuxiemeCategorie()
{
    // `value(1)` gives an empty text when the list has fewer than two entries; both callers have
    // to cope with that.
    return state().field(kListeCategoriesSocietes).toStringList().value(1);
}

// Any time of day is dropped, since only the date part reaches `DateSQL`. When `lue` comes back
// false the result is empty and callers leave the placeholder as it stands.
QString dateParametre(const QString& param, bool* lue)
{
    const QDateTime d = readRegionalDateTime(param);
    *lue = d.isValid();
    return d.isValid() ? DateSQL(shortDateText(d.date())) : QString();
}

// The rows of a user's statement, read on the read-only connection.
class LectureSeuleRows : public CsvRowSource {
public:
    explicit LectureSeuleRows(QString sql) : sql_(std::move(sql)) {}
    bool open(QString* error) override
    {
        // Tested here because `sql_` already has the parameter substituted, and the parameter's
        // text could change what the statement is.
        if (!estSelectionSeule(sql_)) {
            *error = kNonAutorisee;
            return false;
        }
        db_ = connexionLectureSeule(error);
        if (!db_)
            return false;
        rs_ = db_.openRecordset(sql_, {}, ReadOnly);
        if (!rs_.isOpen()) {
            *error = db_.lastError().description;
            return false;
        }
        return true;
    }
    qint64 recordCount() override { return rs_.RecordCount(); }
    QStringList fieldNames() override
    {
        QStringList n;
        for (int i = 0; i < rs_.fieldCount(); ++i)
            n << rs_.fieldName(i);
        return n;
    }
    Fetch next(QStringList& values) override
    {
        if (rs_.Eof())
            return Fetch::End;
        values.clear();
        for (int i = 0; i < rs_.fieldCount(); ++i)
            values << csvValueText(rs_.value(i));
        // Moves on only after the current row's values are copied out, so the first call yields
        // the first row.
        rs_.MoveNext();
        return Fetch::Row;
    }

private:
    QString sql_;
    // Declared before `rs_`, so the recordset is destroyed first and its connection outlives it.
    Database db_;
    Recordset rs_;
};

}

bool VerifierRequete(const QString& requete)
{
    // The word test sees the statement as typed, before any placeholder is filled.
    if (contientMotInterdit(requete) || !estSelectionSeule(requete)) {
        AfficherMessage(kNonAutorisee, 0);
        return false;
    }
    QString copie = requete;
    copie.replace(QStringLiteral("#parametre#"), QLatin1Char('#') + DateSQL(shortDateText(Clock::today())) + QLatin1Char('#'));
    copie.replace(QStringLiteral(" parametre "), QStringLiteral(" 1 "));
    QString erreur;
    Database db = connexionLectureSeule(&erreur);
    // `erreur` carries either the connection's failure or the database's own text, so both end in
    // the same message below.
    if (db) {
        Recordset rs = db.openRecordset(copie, {}, ReadOnly);
        if (rs.isOpen())
            return true;
        erreur = db.lastError().description;
    }
    AfficherMessage(QStringLiteral("Erreur de syntaxe dans la requête : ") + erreur, 0);
    return false;
}

QString parametreExecution(const QString& libelle, const QString& param)
{
    if (!param.isEmpty())
        return param;
    const QString mots = NormaliserMajuscules(libelle);
    if (mots.contains(QLatin1String("MOIS")))
        return QStringLiteral("1");
    // With no second category the search goes on to the later words instead of returning an empty
    // value.
    if (mots.contains(QLatin1String("CATEGORIE"))) {
        const QString c = deuxiemeCategorie();
        if (!c.isEmpty())
            return c;
    }
    if (mots.contains(QLatin1String("DEPARTEMENT")))
        return QStringLiteral("75");
    // Keeps seven characters from the fourth on: a short date of 15/03/2024 gives 03/2024.
    if (mots.contains(QLatin1String("PERIODE")))
        return shortDateText(Clock::today()).mid(3, 7);
    if (mots.contains(QLatin1String("FONCTION")))
        return QStringLiteral("PDG");
    return param;
}

// The tests don't return, so a later match overwrites an earlier one: a label with both MOIS and
// DEPARTEMENT gives "75". A CATEGORIE match may also replace "1" with an empty text when there is
// no second category.
QString parametreExport(const QString& libelle, const QString& param)
{
    if (!param.isEmpty())
        return param;
    const QString mots = NormaliserMajuscules(libelle);
    QString p;
    if (mots.contains(QLatin1String("MOIS")))
        p = QStringLiteral("1");
    if (mots.contains(QLatin1String("CATEGORIE")))
        p = deuxiemeCategorie();
    if (mots.contains(QLatin1String("DEPARTEMENT")))
        p = QStringLiteral("75");
    return p;
}

QString requeteExecution(const QString& requete, const QString& param)
{
    QString copie = requete;
    if (copie.toUpper().contains(QLatin1String("#PARAMETRE#")) || EstDate(param)) {
        bool lue = false;
        const QString d = dateParametre(param, &lue);
        // Only the word is replaced, so any `#` signs around it stay and delimit the date.
        if (lue)
            copie.replace(QStringLiteral("parametre"), d);
    } else {
        copie.replace(QStringLiteral("parametre"), param);
    }
    return corrigerCasseTables(copie);
}

QString requeteExport(const QString& requete, const QString& libelle, const QString& param)
{
    QString copie = requete;
    const QString haut = libelle.toUpper();
    // The label alone decides here, whereas a run looks at the statement and the value.
    if (haut.contains(QLatin1String("DATE")) || haut.contains(QLatin1String("DEPUIS LE"))) {
        bool lue = false;
        const QString d = dateParametre(param, &lue);
        if (lue)
            copie.replace(QStringLiteral("parametre"), d);
    } else {
        copie.replace(QStringLiteral("parametre"), param);
    }
    return copie;
}

ResultatRequete ExecuterRequete(const QString& titre, const QString& requete, const QString& param)
{
    const QString sql = requeteExecution(requete, param);
    ResultatRequete r;
    if (!estSelectionSeule(sql)) {
        AfficherMessage(kNonAutorisee, 0);
        r.errorText = kNonAutorisee;
        return r;
    }
    QString erreur;
    Database db = connexionLectureSeule(&erreur);
    if (!db) {
        r.errorText = erreur;
        return r;
    }
    return imprimerRequeteSur(QStringLiteral("Reporting. ") + texteHtml(titre), sql, db);
}

QString ExporterResultat(const QString& requete, const QString& libelle, const QString& param,
                         const std::function<bool(const QString&)>& ouvrir)
{
    LectureSeuleRows rows(requeteExport(requete, libelle, parametreExport(libelle, param)));
    CsvExportHooks hooks;
    hooks.footer = [](const QString& t) { AfficherInfo(t); };
    hooks.open = ouvrir;
    return ExporterCSV(rows, hooks);
}

}
