/*
 * Copies from one base to another the companies, and what hangs on them, that the destination
 * lacks. Rows are matched by their content, because the same record has different numbers in the
 * two bases; a row found there is left as it is. MoteurSynchro::executer runs one Passe, which
 * takes the companies in turn, each with its contacts, events, finance rows, CVs, vacancies and
 * files, and copies the links between CVs and vacancies last, when both ends can exist. Every step
 * shares the pass's two bases, its date limit and its tally.
 */
#include "database/Synchronisation.h"

#include "shared/Seams.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "database/Schema.h"
#include "database/StoredFiles.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"

namespace orv {

namespace {

// A lookup in the destination: the first matching number, none, or a failed statement.
struct Trouve {
    // Kept apart from "no match": callers insert when `num` is 0, and a failed lookup taken for an
    // absence would create duplicates.
    bool echec = false;
    qint64 num = 0;  // 0: no match
};

// The conditions of a lookup, every value bound. A missing value counts as an empty text
// on both sides, so a row whose matching column is missing is found again at the next pass.
class Conditions {
public:
    // An empty value adds a condition without a placeholder, so nothing is bound for it.
    void texte(const QString& colonne, const QVariant& v)
    {
        const QString t = v.isNull() ? QString() : v.toString();
        if (t.isEmpty())
            ajouter(QStringLiteral("(%1 = '' or %1 is null)").arg(colonne));
        else
            ajouter(colonne + QStringLiteral(" = ?"), t);
    }
    void date(const QString& colonne, const QVariant& v)
    {
        const QDateTime d = v.toDateTime();
        if (v.isNull() || !d.isValid())
            ajouter(colonne + QStringLiteral(" is null"));
        else
            ajouter(colonne + QStringLiteral(" = ?"), d);
    }
    // Same calendar day, whatever the time.
    void jour(const QString& colonne, const QVariant& v)
    {
        const QDateTime d = v.toDateTime();
        if (v.isNull() || !d.isValid()) {
            ajouter(colonne + QStringLiteral(" is null"));
            return;
        }
        // The day is a half-open range: for a value of 14:30, from that day's midnight included to
        // the next midnight excluded. The column itself stays bare in the comparison.
        const QDateTime debut(d.date(), QTime(0, 0));
        ajouter(QStringLiteral("%1 >= ? and %1 < ?").arg(colonne), debut);
        // The second bound follows the first at once, because the values must stand in the order
        // of the question marks.
        valeurs_ << debut.addDays(1);
    }
    void nombre(const QString& colonne, qint64 n) { ajouter(colonne + QStringLiteral(" = ?"), n); }

    const QString& texteSql() const { return sql_; }
    const QVariantList& valeurs() const { return valeurs_; }

private:
    // Keeps text and values in step: an invalid `v` means that the condition has no placeholder.
    void ajouter(const QString& condition, const QVariant& v = QVariant())
    {
        if (!sql_.isEmpty())
            sql_ += QStringLiteral(" and ");
        sql_ += condition;
        if (v.isValid())
            valeurs_ << v;
    }
    QString sql_;
    QVariantList valeurs_;
};

// Sorted, so that among several matches the lowest number is taken, the same one at each pass. `c`
// must hold at least one condition, as the "where" is written in any case.
Trouve chercher(Database& db, const QString& table, const Conditions& c,
                const QString& colonne = QStringLiteral("Num"))
{
    Trouve t;
    Recordset rs = db.openRecordset(QStringLiteral("Select ") + colonne + QStringLiteral(" from ") + table
                                        + QStringLiteral(" where ") + c.texteSql()
                                        + QStringLiteral(" order by ") + colonne,
                                    c.valeurs(), ReadOnly | ForwardOnly, StatementForm::Access);
    if (!rs.isOpen() || rs.error().isError()) {
        t.echec = true;
        return t;
    }
    if (!rs.Eof())
        t.num = rs.value(0).toLongLong();
    rs.Close();
    return t;
}

// The state of one run, from the opening of the bases to the final tally. It holds references to
// the engine and the parameters, which must outlive it, but its own BaseSynchro values, so a
// reopened connection replaces only the one held here.
class Passe {
public:
    Passe(MoteurSynchro& m, const ParametresSynchro& p, const std::function<bool()>& stop)
        : m_(m), p_(p), stop_(stop)
    {
        // The direction is settled once here; the rest of the pass speaks only of source and
        // destination, and `dstActuelle_` marks the few steps that matter only when the current
        // base receives.
        const bool versActuelle = p.sens == SensSynchro::VersActuelle;
        src_ = versActuelle ? p.autre : p.actuelle;
        dst_ = versActuelle ? p.actuelle : p.autre;
        dstActuelle_ = versActuelle;
        // Companies, events and links are chosen by this limit; a chosen company's contacts,
        // finance rows, CVs and vacancies are compared whatever their age.
        limite_ = Clock::now().addDays(-p.jours);
    }

    BilanSynchro executer();

private:
    void info(const QString& t)
    {
        if (m_.info)
            m_.info(t);
    }
    // The stop request is looked at just after this in the loops that can be stopped, as it may
    // arrive during the yield.
    void respirer() { yieldNow(m_.pendant); }
    QString progression() const
    {
        return QStringLiteral("Synchronisation  ") + QString::number(bilan_.societesTraitees)
               + QStringLiteral("/ ") + QString::number(total_);
    }

    // Whole company turn; false when a stop request ended the pass.
    bool societe(Recordset& rs);
    bool contacts(qint64 s, qint64 d, qint64& c, QHash<qint64, qint64>& contactsCopies);
    void evenements(qint64 s, qint64 d);
    void finances(qint64 s, qint64 d);
    bool cvs(qint64 s, qint64 d, qint64 c);
    bool aos(qint64 s, qint64 d, const QHash<qint64, qint64>& contactsCopies);
    void fichiers(qint64 s, qint64 d);
    void liens();
    void fin();

    // Inserts a copy of the source row's columns (by name, the key left to the base) with
    // the given overrides; the new key, or 0 when the insert failed.
    qint64 inserer(const QString& table, const Recordset& rs, const QHash<QString, QVariant>& fixes);
    Trouve chercherSociete(const Conditions& c);

    MoteurSynchro& m_;
    const ParametresSynchro& p_;
    std::function<bool()> stop_;
    BaseSynchro src_, dst_;
    bool dstActuelle_ = true;
    QDateTime limite_;
    BilanSynchro bilan_;
    int total_ = 0;
    qint64 compteurSocietes_ = 0;
    // Filled at the first insert into a table and reused for the rest of the pass.
    QHash<QString, QStringList> colonnes_;  // copied columns per table
};

// The first call for a table fixes its column list, so later calls for that table must give the
// same set of overrides: a new one would be left out. Override names must be spelt as in the
// schema, since the value is looked up by exact spelling.
qint64 Passe::inserer(const QString& table, const Recordset& rs, const QHash<QString, QVariant>& fixes)
{
    auto it = colonnes_.find(table);
    if (it == colonnes_.end()) {
        QStringList noms;
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const QString n = rs.fieldName(i);
            // A source column that the schema does not know is not copied, and the key is skipped
            // so that the destination numbers the row itself.
            const ColumnSpec* spec = findColumnSpec(table, n);
            if (spec && spec->kind != ColumnKind::Key)
                noms << spec->name;
        }
        // An override whose column the source record set lacks is added to the list, so that the
        // link to the new parent is still written.
        for (auto f = fixes.cbegin(); f != fixes.cend(); ++f)
            if (!noms.contains(f.key(), Qt::CaseInsensitive))
                noms << f.key();
        it = colonnes_.insert(table, noms);
    }
    QVariantList valeurs;
    QString marques;
    for (const QString& n : *it) {
        auto f = fixes.constFind(n);
        valeurs << (f != fixes.cend() ? f.value() : rs.value(n));
        marques += marques.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
    }
    const QString sql = QStringLiteral("Insert into ") + table + QStringLiteral(" (") + it->join(QLatin1Char(','))
                        + QStringLiteral(") values (") + marques + QLatin1Char(')');
    // Zero stands for a failed insert, and callers rely on it: they neither count the row nor
    // attach others to it.
    if (!dst_.db.execute(sql, valeurs, StatementForm::Access))
        return 0;
    return dst_.db.lastInsertId();
}

// Only the company lookup tries again. It is the first statement of each company's turn, so the
// lookups and inserts that follow use the reopened connection.
Trouve Passe::chercherSociete(const Conditions& c)
{
    Trouve t = chercher(dst_.db, QStringLiteral("Societes"), c);
    // Limited to the current base as destination, and only where the caller supplied a way to
    // reopen it.
    if (t.echec && dstActuelle_ && p_.rouvrirActuelle) {
        // A current base that dropped its connection is opened again, once.
        Database db = p_.rouvrirActuelle();
        if (db.isOpen() || db.open()) {
            dst_.db = db;
            t = chercher(dst_.db, QStringLiteral("Societes"), c);
        }
    }
    return t;
}

// Leaves two results for the later steps: `c`, the last contact found or copied, which copied CVs
// receive, and the map from source to destination contact numbers, which vacancies use. Contacts
// already present enter both; only inserted ones are counted.
bool Passe::contacts(qint64 s, qint64 d, qint64& c, QHash<qint64, qint64>& contactsCopies)
{
    Recordset rs = src_.db.openRecordset(QStringLiteral("Select * from Contacts where NumSoc = ? order by Num"),
                                         {s}, ReadOnly, StatementForm::Access);
    // Unreadable contacts do not stop the company: the later steps go on with `c` at 0 and an
    // empty map.
    if (!rs.isOpen())
        return true;
    for (; !rs.Eof(); ) {
        Conditions k;
        k.texte(QStringLiteral("Nom"), rs.value(QStringLiteral("Nom")));
        k.texte(QStringLiteral("Email"), rs.value(QStringLiteral("Email")));
        // The same name and address under another company is another contact, so the match is tied
        // to the destination company.
        k.nombre(QStringLiteral("NumSoc"), d);
        const Trouve t = chercher(dst_.db, QStringLiteral("Contacts"), k);
        if (!t.echec) {
            qint64 num = t.num;
            if (num == 0) {
                num = inserer(QStringLiteral("Contacts"), rs, {{QStringLiteral("NumSoc"), d}});
                if (num)
                    ++bilan_.contacts;
            }
            if (num) {
                c = num;
                contactsCopies.insert(rs.toLong(QStringLiteral("Num")), num);
            }
        }
        info(progression() + QStringLiteral(" (") + rs.text(QStringLiteral("Nom")) + QLatin1Char(')'));
        respirer();
        if (stop_())
            return false;
        // A move that fails without reaching the end would leave the loop on the same row for
        // ever, so the loop ends there.
        if (!rs.MoveNext() && !rs.Eof())
            break;
    }
    return true;
}

// The key an event is matched by: its date to the second and the first 35 characters of
// its text, letters compared without case as the base compares them.
QString cleEvenement(const QVariant& date, const QVariant& detail)
{
    const QDateTime d = date.toDateTime();
    return (date.isNull() || !d.isValid() ? QString() : d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
           + QLatin1Char('\x1f') + (detail.isNull() ? QString() : detail.toString().left(35).toCaseFolded());
}

// Reads the recent events of the source company, then the keys of all events of the destination
// company, and inserts those whose key is unknown.
void Passe::evenements(qint64 s, qint64 d)
{
    Recordset rs = src_.db.openRecordset(
        QStringLiteral("Select * from Evenements where NumSoc = ? and DateEvenement > ? order by Num"),
        {s, limite_}, ReadOnly, StatementForm::Access);
    if (!rs.isOpen() || rs.Eof())
        return;
    // The destination company's events are read once: a company holds few, while one date
    // may be shared by thousands of events of other companies.
    QSet<QString> connus;
    {
        Recordset dest = dst_.db.openRecordset(
            QStringLiteral("Select DateEvenement, Detail from Evenements where NumSoc = ?"), {d},
            ReadOnly | ForwardOnly, StatementForm::Access);
        // Without the known keys every recent event would look new and be copied again, so nothing
        // is copied for this company.
        if (!dest.isOpen() || dest.error().isError())
            return;
        for (; !dest.Eof(); dest.MoveNext())
            connus.insert(cleEvenement(dest.value(0), dest.value(1)));
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString cle = cleEvenement(rs.value(QStringLiteral("DateEvenement")), rs.value(QStringLiteral("Detail")));
        if (connus.contains(cle))
            continue;
        if (inserer(QStringLiteral("Evenements"), rs, {{QStringLiteral("NumSoc"), d}})) {
            ++bilan_.evenements;
            // Added at once, so a second source event with the same key is not inserted in the
            // same pass.
            connus.insert(cle);
        }
    }
}

// A finance row counts as present when the company has one of the same day, type and first
// article; the time of day plays no part.
void Passe::finances(qint64 s, qint64 d)
{
    Recordset rs = src_.db.openRecordset(QStringLiteral("Select * from Finance where NumSoc = ? order by Num"),
                                         {s}, ReadOnly, StatementForm::Access);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        Conditions k;
        k.jour(QStringLiteral("DateCreation"), rs.value(QStringLiteral("DateCreation")));
        k.texte(QStringLiteral("TypeDocument"), rs.value(QStringLiteral("TypeDocument")));
        k.texte(QStringLiteral("Article1"), rs.value(QStringLiteral("Article1")));
        k.nombre(QStringLiteral("NumSoc"), d);
        const Trouve t = chercher(dst_.db, QStringLiteral("Finance"), k);
        if (!t.echec && t.num == 0 && inserer(QStringLiteral("Finance"), rs, {{QStringLiteral("NumSoc"), d}}))
            ++bilan_.finances;
    }
}

// A candidate is matched by name, first name and postcode in the whole destination, not within the
// company: one already filed under another company is not copied a second time.
bool Passe::cvs(qint64 s, qint64 d, qint64 c)
{
    Recordset rs = src_.db.openRecordset(QStringLiteral("Select * from CV where NumSoc = ? order by Num"), {s},
                                         ReadOnly, StatementForm::Access);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        Conditions k;
        k.texte(QStringLiteral("Nom"), rs.value(QStringLiteral("Nom")));
        k.texte(QStringLiteral("Prenom"), rs.value(QStringLiteral("Prenom")));
        k.texte(QStringLiteral("CP"), rs.value(QStringLiteral("CP")));
        const Trouve t = chercher(dst_.db, QStringLiteral("CV"), k);
        if (!t.echec && t.num == 0) {
            // The source's NumContact means nothing in the destination, so the company's last
            // contact is written, or 0 when it has none.
            const qint64 num = inserer(QStringLiteral("CV"), rs,
                                       {{QStringLiteral("NumSoc"), d}, {QStringLiteral("NumContact"), c}});
            if (num) {
                ++bilan_.cvs;
                // Called only for a CV just inserted, with its number in the destination, as the
                // hook works on that base.
                if (synchroHooks().indexerCV)
                    synchroHooks().indexerCV(dst_.db, rs.text(QStringLiteral("ContenuCV")), num);
            }
        }
        respirer();
        if (stop_())
            return false;
    }
    return true;
}

// As for CVs, the match on function and reference covers the whole destination and not just this
// company.
bool Passe::aos(qint64 s, qint64 d, const QHash<qint64, qint64>& contactsCopies)
{
    Recordset rs = src_.db.openRecordset(QStringLiteral("Select * from AO where NumSoc = ? order by Num"), {s},
                                         ReadOnly, StatementForm::Access);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        Conditions k;
        k.texte(QStringLiteral("Fonction"), rs.value(QStringLiteral("Fonction")));
        k.texte(QStringLiteral("ReferenceAO"), rs.value(QStringLiteral("ReferenceAO")));
        const Trouve t = chercher(dst_.db, QStringLiteral("AO"), k);
        if (!t.echec && t.num == 0) {
            // The source's contact number names another contact here: the copy of that
            // contact when this pass met it, else none.
            const qint64 contact = contactsCopies.value(rs.toLong(QStringLiteral("NumContact")), 0);
            if (inserer(QStringLiteral("AO"), rs,
                        {{QStringLiteral("NumSoc"), d}, {QStringLiteral("NumContact"), contact}}))
                ++bilan_.aos;
        }
        respirer();
        if (stop_())
            return false;
    }
    return true;
}

// Folders are named after the company's number in each base: files of company 12, known as 40 in
// the destination, go from PJ/S12 to PJ/S40. This runs for companies already present too, so files
// added since the last pass follow.
void Passe::fichiers(qint64 s, qint64 d)
{
    const QDir source(QDir(src_.dossier).filePath(QStringLiteral("PJ/S") + QString::number(s)));
    if (src_.dossier.isEmpty() || !source.exists())
        return;
    // Hidden files and sub-folders stay where they are.
    const QFileInfoList liste = source.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    if (liste.isEmpty())
        return;
    const QString cible = QDir(dst_.dossier).filePath(QStringLiteral("PJ/S") + QString::number(d));
    // A destination that keeps its documents in the base needs no folder, which is why this comes
    // before the test of `dst_.dossier`.
    if (dst_.fichiersDansBase && synchroHooks().stockerFichier) {
        for (const QFileInfo& f : liste) {
            synchroHooks().stockerFichier(qint32(d), f.absoluteFilePath());
            // The hook returns nothing, so this counts the files handed over, including those
            // whose content was already stored.
            ++bilan_.fichiers;
        }
        return;
    }
    if (dst_.dossier.isEmpty() || !QDir().mkpath(cible))
        return;
    for (const QFileInfo& f : liste) {
        const QString vers = destinationFichierSynchro(f.absoluteFilePath(), cible);
        // An empty `vers` means that the same content is already there. QFile::copy does not
        // overwrite an existing file.
        if (!vers.isEmpty() && QFile::copy(f.absoluteFilePath(), vers))
            ++bilan_.fichiers;
    }
}

// Contacts come first because the CVs need the contact number and the vacancies the map that
// contacts() fills. Files come last, so a stop during an earlier step leaves them for another
// pass.
bool Passe::societe(Recordset& rs)
{
    const qint64 s = rs.toLong(QStringLiteral("Num"));
    Conditions k;
    k.texte(QStringLiteral("RaisonSociale"), rs.value(QStringLiteral("RaisonSociale")));
    k.texte(QStringLiteral("CP"), rs.value(QStringLiteral("CP")));
    const Trouve t = chercherSociete(k);
    // A company that cannot be looked up or copied is skipped whole: its rows must not
    // land under another company.
    if (t.echec)
        return true;
    qint64 d = t.num;
    if (d == 0) {
        // No override: a company is the parent of the other rows and refers to no number that has
        // to be translated.
        d = inserer(QStringLiteral("Societes"), rs, {});
        if (d == 0)
            return true;
        // The tally counts each company added, while the counter shown in the main window moves
        // only when the current base receives it.
        ++bilan_.societes;
        if (dstActuelle_)
            ++compteurSocietes_;
    }
    qint64 c = 0;
    QHash<qint64, qint64> contactsCopies;
    if (!contacts(s, d, c, contactsCopies))
        return false;
    evenements(s, d);
    finances(s, d);
    if (!cvs(s, d, c))
        return false;
    if (!aos(s, d, contactsCopies))
        return false;
    fichiers(s, d);
    return true;
}

// A link is recognised by the texts of its CV and vacancy, its category and its day, since the
// numbers on both sides differ between the bases. It is then written with the numbers found in the
// destination.
void Passe::liens()
{
    info(QStringLiteral("Synchronisation AOCV"));
    Recordset rs = src_.db.openRecordset(
        QStringLiteral("Select CVAO.NumCV, CVAO.Categorie, CVAO.DateLien, CV.Nom, CV.Prenom, CV.CP, "
                       "AO.ReferenceAO from CVAO, CV, AO where CV.Num = CVAO.NumCV and AO.Num = CVAO.NumAO "
                       "and CVAO.DateLien >= ? order by CVAO.Num"),
        {limite_}, ReadOnly, StatementForm::Access);
    // When the record set did not open, the reason is on the connection; otherwise it is on the
    // record set itself. The same choice is made for the destination lookup below.
    if (!rs.isOpen() || rs.error().isError()) {
        const DbError e = rs.isOpen() ? rs.error() : src_.db.lastError();
        info(QStringLiteral("Synchronisation ") + e.description);
        JournalActivite(QStringLiteral("Synchro CVAO : ") + e.description);
        return;
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        info(QStringLiteral("Synchronisation AOCV : ") + rs.text(QStringLiteral("NumCV")));
        Conditions k;
        k.jour(QStringLiteral("CVAO.DateLien"), rs.value(QStringLiteral("DateLien")));
        k.texte(QStringLiteral("CV.Nom"), rs.value(QStringLiteral("Nom")));
        k.texte(QStringLiteral("CV.Prenom"), rs.value(QStringLiteral("Prenom")));
        k.texte(QStringLiteral("CV.CP"), rs.value(QStringLiteral("CP")));
        k.texte(QStringLiteral("AO.ReferenceAO"), rs.value(QStringLiteral("ReferenceAO")));
        k.texte(QStringLiteral("CVAO.Categorie"), rs.value(QStringLiteral("Categorie")));
        // Joins the three tables, so a link counts as present even when it hangs on another CV row
        // with the same name, first name and postcode.
        Recordset r = dst_.db.openRecordset(
            QStringLiteral("Select CVAO.Num from CVAO, CV, AO where CV.Num = CVAO.NumCV and AO.Num = CVAO.NumAO and ")
                + k.texteSql(),
            k.valeurs(), ReadOnly | ForwardOnly, StatementForm::Access);
        if (!r.isOpen() || r.error().isError()) {
            const DbError e = r.isOpen() ? r.error() : dst_.db.lastError();
            info(QStringLiteral("Synchronisation ") + e.description);
            JournalActivite(QStringLiteral("Synchro CVAO Enreg4 : ") + e.description);
            respirer();
            // A failed lookup skips this link only; inserting it without knowing whether it exists
            // could double it.
            continue;
        }
        const bool existe = !r.Eof();
        r.Close();
        if (!existe) {
            Conditions kc;
            kc.texte(QStringLiteral("Nom"), rs.value(QStringLiteral("Nom")));
            kc.texte(QStringLiteral("Prenom"), rs.value(QStringLiteral("Prenom")));
            kc.texte(QStringLiteral("CP"), rs.value(QStringLiteral("CP")));
            Conditions ka;
            ka.texte(QStringLiteral("ReferenceAO"), rs.value(QStringLiteral("ReferenceAO")));
            const Trouve cv = chercher(dst_.db, QStringLiteral("CV"), kc);
            const Trouve ao = chercher(dst_.db, QStringLiteral("AO"), ka);
            // A link whose CV or vacancy is not in the destination waits for both.
            if (!cv.echec && !ao.echec && cv.num && ao.num
                && dst_.db.execute(QStringLiteral("Insert into CVAO (NumCV, NumAO, Categorie, DateLien, Utilisateur) "
                                                  "values (?,?,?,?,?)"),
                                   {cv.num, ao.num, rs.value(QStringLiteral("Categorie")),
                                    rs.value(QStringLiteral("DateLien")), QStringLiteral("Synchro")},
                                   StatementForm::Access))
                ++bilan_.liens;
        }
        respirer();
    }
}

// Cached lists may predate the copied rows, so the caches are emptied before the hook rebuilds the
// lists from them.
void Passe::fin()
{
    state().setField(fields::Principale::NbSoc, QString::number(compteurSocietes_));
    info(QStringLiteral("Réinitialisation listes"));
    ViderCacheSocietes();
    ViderCacheCV();
    if (synchroHooks().reconstruireListes)
        synchroHooks().reconstruireListes();
    info(QStringLiteral("Synchronisation terminée"));
}

// Opens both bases, copies the companies unless only the links are wanted, then does the links and
// the final refresh. The tally returned holds what was copied up to the moment the pass ended.
BilanSynchro Passe::executer()
{
    // Starts from the number on display, to which the pass adds: with 120 shown and 3 companies
    // added to the current base, fin() writes 123.
    compteurSocietes_ = state().fieldText(fields::Principale::NbSoc).toLongLong();
    // A base that cannot be opened adds nothing.
    for (BaseSynchro* b : {&src_, &dst_}) {
        if (!b->db.isOpen() && !b->db.open()) {
            // A null connection has no error text to give, so the message then goes without a
            // reason.
            const QString quoi = b->db.isNull() ? QString() : b->db.lastError().description;
            info(QStringLiteral("Ouverture de la base impossible, synchronisation annulée")
                 + (quoi.isEmpty() ? QString() : QStringLiteral(" : ") + quoi));
            bilan_.fin = FinSynchro::BaseIndisponible;
            return bilan_;
        }
    }
    if (!p_.liensSeulement) {
        // Above 900 days the date filter is dropped and all companies are compared; at 900 or
        // fewer, only those created since the limit or having an event entered since then.
        Recordset rs = p_.jours > 900
                           ? src_.db.openRecordset(QStringLiteral("Select * from Societes order by Num"), {},
                                                   ReadOnly, StatementForm::Access)
                           : src_.db.openRecordset(
                                 QStringLiteral("Select * from Societes where DateCreation >= ? or Num in "
                                                "(Select NumSoc from Evenements where DateCreationEvt >= ?) "
                                                "order by Num"),
                                 {limite_, limite_}, ReadOnly, StatementForm::Access);
        if (rs.isOpen() && !rs.Eof()) {
            total_ = rs.RecordCount();
            int tours = 0;
            for (; !rs.Eof(); rs.MoveNext()) {
                // A guard against a record set that does not reach its end: with 100 companies
                // counted, the 106th turn ends the pass. The margin of 5 lets a few rows beyond
                // the count through.
                if (++tours > total_ + 5) {
                    rs.Close();
                    fin();
                    return bilan_;
                }
                info(progression());
                respirer();
                // False means a stop request seen in the middle of a company, which is then not
                // counted among those treated; its rows already copied stay.
                if (!societe(rs)) {
                    bilan_.fin = FinSynchro::Arretee;
                    rs.Close();
                    fin();
                    return bilan_;
                }
                ++bilan_.societesTraitees;
                // A stop request seen once the company is complete ends the pass as Interrompue,
                // with a message, where one seen inside a company ends it as Arretee.
                if (stop_()) {
                    rs.Close();
                    bilan_.fin = FinSynchro::Interrompue;
                    AfficherMessage(QStringLiteral("Traitement interrompu"), 0);
                    return bilan_;
                }
            }
        }
        rs.Close();
    }
    // Runs after all companies, since a link is written only when both its CV and its vacancy are
    // found in the destination.
    liens();
    fin();
    return bilan_;
}

}

SynchroHooks& synchroHooks()
{
    // Only the file hook has a default, a quiet add through AjoutFicODBC; the other two are empty
    // until set, hence the tests before each call. As a local static it is built at first use,
    // whatever the order in which other static objects start.
    static SynchroHooks hooks{{}, {}, [](qint32 numSoc, const QString& chemin) { AjoutFicODBC(numSoc, chemin, 1); }};
    return hooks;
}

// Turns the typed period into whole days: 7.9 gives 7, while zero, a negative number or 0.5 gives
// 0. Above a million the result is held at 1000000, which keeps the conversion to int in range.
int periodeSynchro(const QString& texte)
{
    const double v = ValeurNumerique(texte);
    if (v <= 0)
        return 0;
    return v > 1e6 ? 1000000 : int(v);
}

// Returns the path to copy to, or an empty text when one of the names tried already holds the same
// content. With another "plan.v2.pdf" in the folder it tries "plan.v2(1).pdf", then
// "plan.v2(2).pdf", up to the first free name.
QString destinationFichierSynchro(const QString& source, const QString& dossier)
{
    const QFileInfo fi(source);
    const QString base = fi.completeBaseName();
    const QString suffixe = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    QString nom = fi.fileName();
    // Each taken name is compared before the next is tried, so a file copied as "(1)" by an
    // earlier pass is recognised and not copied again as "(2)".
    for (int n = 1;; ++n) {
        const QString chemin = QDir(dossier).filePath(nom);
        if (!QFileInfo::exists(chemin))
            return chemin;
        if (FichiersIdentiques(source, chemin, true))
            return QString();
        nom = base + QLatin1Char('(') + QString::number(n) + QLatin1Char(')') + suffixe;
    }
}

BilanSynchro MoteurSynchro::executer(const ParametresSynchro& p)
{
    // Reset at the start, so a stop asked for during an earlier run does not end this one.
    stop_ = false;
    enCours_ = true;
    // The lambda reads the member at each call, so a request made while the pass is running is
    // seen at its next check.
    Passe passe(*this, p, [this] { return stop_; });
    const BilanSynchro b = passe.executer();
    enCours_ = false;
    return b;
}

void SynchroHooks::seams(SeamList& l) const
{
    l.add("indexerCV", indexerCV);
    l.add("reconstruireListes", reconstruireListes);
    l.add("stockerFichier", stockerFichier);
}

namespace {
// The constant serves only for its initialiser, which registers the hooks at program start; the
// list is read from synchroHooks() when asked for, so it shows the hooks as they are then.
const bool seamsSynchroHooks = registerSeams("synchroHooks", [](SeamList& l) { synchroHooks().seams(l); });
}

}
