/*
 * Deletes repeated contacts and events. Each search reads its rows in a sorted order, builds a
 * text key per row and collects the Num of a row whose key equals that of the row before, so the
 * first row of a run is the one kept. Only neighbours are compared, so a change to a key must be
 * weighed against the sort order of its query. Contacts are handled first, then the events of the
 * last 30 days; the search over the whole event table follows only if those hold no duplicate and
 * both the caller and the user agree.
 */
#include "import/Doublons.h"

#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/Footer.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <QCursor>
#include <QGuiApplication>

#include <optional>

namespace orv::import {

namespace {

// Fields of a key are joined with a separator no typed text holds, so that "Martin" + "0102"
// and "Martin0102" + "" stay two keys.
const QChar kSeparateurCleDoublon(0x1F);

// The program's own texts.
const QString kInfoContactsDoublons = QStringLiteral("Suppression dbl Contacts");
const QString kInfoEvenementsDoublons = QStringLiteral("Suppression dbl evt");
const QString kQuestionEtendreDoublons = QStringLiteral(
    "Aucun doublon sur les 30 derniers jours, souhaitez-vous étendre le traitement sur toute la période ? "
    "Cela peut prendre un certain temps.");
const QString kSuffixeRapportDoublons = QStringLiteral(" enregistrement(s) supprimé(s)");

// The count of deleted events as the report gives it: it stops at 32767.
constexpr int kPlafondCompteDoublons = 32767;

// One part of a key: a null field adds nothing. `tousNuls` stays true while every field read
// so far was null.
void ajouterPartieCle(QString& cle, bool& tousNuls, const Recordset& rs, const QString& champ,
                      int longueurMax = -1)
{
    // An empty text is not null: it adds as little to the key as a null does, but it clears
    // tousNuls, so a row holding only empty texts can still be a duplicate.
    if (!rs.isNull(champ)) {
        tousNuls = false;
        const QString t = rs.text(champ);
        cle += longueurMax >= 0 ? t.left(longueurMax) : t;
    }
    // Added for a null field too, so that each field keeps its place: a missing email with
    // telephone "01" differs from email "01" with a missing telephone.
    cle += kSeparateurCleDoublon;
}

void ajouterCoupeDate(QString& cle, bool& tousNuls, const Recordset& rs)
{
    if (!rs.isNull(QStringLiteral("DateEvenement"))) {
        tousNuls = false;
        cle += coupeDate(rs.toDateTime(QStringLiteral("DateEvenement")));
    }
    cle += kSeparateurCleDoublon;
}

// Reads the pass's rows in order and keeps the keys of the rows that repeat the row before
// them. A row whose key is null is never a duplicate and leaves no reference behind it.
template <typename CleFn>
PasseDoublons passeDoublons(Database& db, const QString& sql, const QVariantList& valeurs, CleFn cleDe)
{
    PasseDoublons p;
    Recordset rs = db.openRecordset(sql, valeurs, ReadOnly | ForwardOnly);
    if (!rs.isOpen())
        return p;
    // No value means there is nothing to compare with, as on the first row or after a null key.
    std::optional<QString> reference;
    for (; !rs.Eof(); rs.MoveNext()) {
        p.lignes = true;
        const std::optional<QString> cle = cleDe(rs);
        if (!cle) {
            // With keys A, A, null, A only the second row is a duplicate: the null key breaks the
            // run and the last A starts a new one.
            reference.reset();
            continue;
        }
        // The reference stays on the first row of a run, so equal rows with Num 4, 7 and 9 give 7
        // and 9 for deletion and keep 4.
        if (reference && *reference == *cle)
            p.doublons << rs.toLong(QStringLiteral("Num"));
        else
            reference = cle;
    }
    rs.Close();
    return p;
}

// The wait pointer while the long search over every event runs, when there is a screen.
class PointeurOccupeDoublons {
public:
    PointeurOccupeDoublons()
    {
        // An override cursor needs a QGuiApplication; under a plain QCoreApplication the cast
        // gives null and the pointer is left alone.
        actif_ = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        if (actif_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    // Qt stacks override cursors, so one restore must answer the one set, on whichever path the
    // scope is left.
    ~PointeurOccupeDoublons()
    {
        if (actif_)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the pointer a second time.
    PointeurOccupeDoublons(const PointeurOccupeDoublons&) = delete;
    PointeurOccupeDoublons& operator=(const PointeurOccupeDoublons&) = delete;

private:
    bool actif_ = false;
};

QString rapportDoublons(qsizetype n)
{
    // Only the displayed number is capped: 40000 deletions are reported as 32767.
    return QString::number(std::min<qsizetype>(n, kPlafondCompteDoublons)) + kSuffixeRapportDoublons;
}

}

// Two dates count as the same moment in a key when the first 14 characters of their text agree.
QString coupeDate(const QDateTime& quand)
{
    return generalDateText(quand).left(14);
}

PasseDoublons chercherContactsDoublons(Database& db)
{
    // The company leads the key and the order: the same person at two companies is two
    // contacts, not a duplicate.
    return passeDoublons(
        db,
        QStringLiteral("select Num, NumSoc, Nom, Email, Telephone from Contacts "
                       "order by NumSoc, Nom, Email, Telephone, Num"),
        {}, [](const Recordset& rs) -> std::optional<QString> {
            QString cle;
            bool tousNuls = true;
            ajouterPartieCle(cle, tousNuls, rs, QStringLiteral("Nom"));
            ajouterPartieCle(cle, tousNuls, rs, QStringLiteral("Email"));
            ajouterPartieCle(cle, tousNuls, rs, QStringLiteral("Telephone"));
            // NumSoc takes no part in this test: a contact with a company but neither name, email
            // nor telephone is never a duplicate.
            if (tousNuls)
                return std::nullopt;
            return rs.text(QStringLiteral("NumSoc")) + kSeparateurCleDoublon + cle;
        });
}

PasseDoublons chercherEvenementsRecentsDoublons(Database& db)
{
    // The comparison with this limit is never true for a null date, so undated events are left to
    // the search over the whole table.
    const QDateTime depuis = Clock::now().addDays(-30);
    return passeDoublons(
        db,
        QStringLiteral("select Num, NumSoc, DateEvenement, Detail from Evenements where DateEvenement > ? "
                       "order by DateEvenement, NumSoc, Detail, Num"),
        {depuis}, [](const Recordset& rs) -> std::optional<QString> {
            // The key's field order may differ from the sort order, since keys are compared whole.
            QString cle;
            bool tousNuls = true;
            ajouterCoupeDate(cle, tousNuls, rs);
            ajouterPartieCle(cle, tousNuls, rs, QStringLiteral("Detail"));
            ajouterPartieCle(cle, tousNuls, rs, QStringLiteral("NumSoc"));
            if (tousNuls)
                return std::nullopt;
            return cle;
        });
}

PasseDoublons chercherTousEvenementsDoublons(Database& db)
{
    return passeDoublons(
        db,
        QStringLiteral("select Num, NumSoc, DateEvenement, Detail from Evenements "
                       "order by DateEvenement, Detail, Num"),
        {}, [](const Recordset& rs) -> std::optional<QString> {
            QString cle;
            bool tousNuls = true;
            ajouterCoupeDate(cle, tousNuls, rs);
            ajouterPartieCle(cle, tousNuls, rs, QStringLiteral("NumSoc"));
            // Details that agree in their first 200 characters count as equal here, whereas the
            // search over recent events compares the full text.
            ajouterPartieCle(cle, tousNuls, rs, QStringLiteral("Detail"), 200);
            if (tousNuls)
                return std::nullopt;
            return cle;
        });
}

// Deletes the rows in one transaction, so either the whole list goes or nothing does; an empty
// list succeeds without opening one.
bool supprimerParCles(Database& db, const QString& table, const QList<qint64>& cles)
{
    if (cles.isEmpty())
        return true;
    if (!db.beginTransaction())
        return false;
    // In slices, so that no statement carries more markers than an engine takes.
    constexpr qsizetype kTranche = 500;
    // 1200 keys make slices of 500, 500 and 200.
    for (qsizetype debut = 0; debut < cles.size(); debut += kTranche) {
        const qsizetype n = std::min(kTranche, cles.size() - debut);
        QVariantList valeurs;
        QStringList marques;
        for (qsizetype i = 0; i < n; ++i) {
            // Values and markers grow together, so the statement has one marker for each bound
            // key.
            valeurs << cles[debut + i];
            marques << QStringLiteral("?");
        }
        // A marker cannot stand for a table name, so it goes into the text itself; the callers
        // here pass fixed names.
        if (!db.execute(QStringLiteral("delete from %1 where Num in (%2)").arg(table, marques.join(QLatin1Char(','))),
                        valeurs)) {
            // Also undoes the slices already deleted.
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}

// Returns a reference so that a caller can assign the function to run. It is empty until then and
// has to be tested before the call.
std::function<void()>& masquerPrincipaleDoublons()
{
    static std::function<void()> masquer;
    return masquer;
}

// Returns the report on events, or an empty text when the run ends without one. Deleted contacts
// are not counted in it, so an empty result does not mean that no contact was removed.
QString SupprimerDoublons(Database& db, bool etendre)
{
    ProgramState& st = state();
    if (st.isInteractive())
        AfficherInfo(kInfoContactsDoublons);
    else if (masquerPrincipaleDoublons())
        masquerPrincipaleDoublons()();

    const PasseDoublons contacts = chercherContactsDoublons(db);
    supprimerParCles(db, QStringLiteral("Contacts"), contacts.doublons);

    if (st.isInteractive())
        AfficherInfo(kInfoEvenementsDoublons);

    const PasseDoublons recents = chercherEvenementsRecentsDoublons(db);
    // With no event in the last 30 days the run ends here, without the question.
    if (!recents.lignes)
        return {};
    // Duplicates among recent events settle the matter: they are deleted and reported, and the
    // longer search is not offered.
    if (!recents.doublons.isEmpty()) {
        supprimerParCles(db, QStringLiteral("Evenements"), recents.doublons);
        return rapportDoublons(recents.doublons.size());
    }
    if (!etendre)
        return {};
    if (AfficherMessage(kQuestionEtendreDoublons, 4) != ReponseOui)
        return {};

    // Created after the question, so the wait pointer does not cover the message box; it lasts
    // until the function returns.
    PointeurOccupeDoublons occupe;
    const PasseDoublons tous = chercherTousEvenementsDoublons(db);
    if (!tous.lignes)
        return {};
    supprimerParCles(db, QStringLiteral("Evenements"), tous.doublons);
    // Having searched the whole table, this path reports even a count of 0, where the earlier
    // exits return an empty text.
    return rapportDoublons(tous.doublons.size());
}

QString SupprimerDoublons(bool etendre)
{
    // The database object lives in this function and so outlasts the reference passed on; if none
    // could be opened the result is empty.
    Database db = OuvrirBase();
    if (db.isNull())
        return {};
    return SupprimerDoublons(db, etendre);
}

}
