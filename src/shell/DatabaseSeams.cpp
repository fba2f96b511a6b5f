/*
 * Answers the shared module's telephony and candidate-card requests from the database.
 * installerSeamsBase hands over a store object and a row reader; each later request opens its own
 * Database through OuvrirBase, so the store keeps no connection or other state between calls. The
 * store's lookups return whether the query ran and put what they found in the output parameter,
 * which tells an unreachable database from an empty answer.
 */
#include "shell/DatabaseSeams.h"

#include <memory>

#include "database/Database.h"
#include "database/LexiqueMessages.h"
#include "database/SharedDatabase.h"
#include "shared/CandidateInfo.h"
#include "shared/Dialing.h"
#include "shared/Seams.h"

namespace orv {

namespace {

QString str(const char* s) { return QString::fromUtf8(s); }

class DatabaseTelephonyStore : public TelephonyStore {
public:
    bool contactsContaining(const QString& piece, const QString& spacedPiece,
                            QList<ContactPhone>& contacts) override
    {
        Database db = OuvrirBase();
        if (!db)
            return false;
        // The values fill the statement's marks by position, each text given twice, so their order
        // must change together with the SQL.
        Recordset rs = db.openRecordset(str(telephony_sql::ContactsContaining),
                                        {piece, piece, spacedPiece, spacedPiece}, ReadOnly);
        if (!rs.isOpen())
            return false;
        // Rows are added after whatever the list already holds; `contacts` is not cleared first.
        for (; !rs.Eof(); rs.MoveNext())
            contacts.append({rs.text(0), rs.text(1), rs.text(2), rs.text(3), rs.text(4)});
        rs.Close();
        return true;
    }

    bool callerEndingWith(const QString& suffix, std::optional<Caller>& caller) override
    {
        Database db = OuvrirBase();
        if (!db)
            return false;
        // The suffix's length is bound beside it: "612345678" gives 9, "612345678", then the same
        // pair again.
        const int n = int(suffix.size());
        Recordset rs = db.openRecordset(str(telephony_sql::CallerEndingWith), {n, suffix, n, suffix},
                                        ReadOnly);
        if (!rs.isOpen())
            return false;
        // Only the first row counts. Without one, `caller` stays as it was and the result is still
        // true.
        if (!rs.Eof()) {
            Caller c;
            c.num = rs.value(0).toLongLong();
            c.numSoc = rs.value(1).toLongLong();
            c.nom = rs.text(2);
            c.prenom = rs.text(3);
            c.fonction = rs.text(4);
            c.raisonSociale = rs.text(5);
            caller = c;
        }
        rs.Close();
        return true;
    }

    bool hasCallEventOn(qint64 numSoc, const QDate& day, bool& found) override
    {
        Database db = OuvrirBase();
        if (!db)
            return false;
        // The day is bound as two midnights: 14 March gives 14 March 00:00 and 15 March 00:00.
        Recordset rs = db.openRecordset(str(telephony_sql::CallEventsOfDay),
                                        {numSoc, QDateTime(day, QTime(0, 0)),
                                         QDateTime(day.addDays(1), QTime(0, 0))},
                                        ReadOnly);
        if (!rs.isOpen())
            return false;
        found = !rs.Eof();
        rs.Close();
        return true;
    }

    bool addCallEvent(qint64 numSoc, const QDateTime& at, const QString& detail) override
    {
        Database db = OuvrirBase();
        return db
               && db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, "
                                            "DateCreationEvt, Utilisateur, Detail) values (?, ?, ?, 'Systeme', ?)"),
                             {numSoc, at, at, detail});
    }

    bool addCallMessage(const CallMessage& m) override
    {
        Database db = OuvrirBase();
        const QString e;
        // Thirteen marks take thirteen values, Longueur and Utilisateur being literals in the SQL.
        // The insert and the later lastInsertId go through the same `db`, since the id to index is
        // that of this row.
        if (!db
            || !db.execute(QStringLiteral(
                               "Insert into Messages (DateHeure, nomExpediteur, EmailExpediteur, "
                               "NomDestinataire, emaildestinataire, Sujet, Contenu, Longueur, Source, "
                               "Origine, Type, IP, VU, ResultatMAJ, Utilisateur) values "
                               "(?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, 'Systeme')"),
                           {m.dateHeure, m.nomExpediteur, e, m.nomDestinataire, e, m.sujet,
                            m.contenu, e, e, e, e, e, e}))
            return false;
        // The mailbox search's word index; a failure leaves the row to the next search.
        indexerMessage(db, db.lastInsertId());
        return true;
    }
};

}

void installerSeamsBase()
{
    setTelephonyStore(std::make_shared<DatabaseTelephonyStore>());
    installSeam(setCandidateRowReader, [](qint64 num) -> std::optional<CandidateCvRow> {
        Database db = OuvrirBase();
        if (!db)
            return std::nullopt;
        Recordset rs = db.openRecordset(str(CandidateCardStatement), {num}, ReadOnly);
        // A failed query and an unknown number give the same empty answer here, unlike in the
        // telephony store.
        if (!rs.isOpen() || rs.Eof())
            return std::nullopt;
        // Filled by column position, so the statement's first seven columns must keep the order of
        // the fields.
        CandidateCvRow r{rs.value(0), rs.value(1), rs.value(2), rs.value(3),
                         rs.value(4), rs.value(5), rs.value(6)};
        rs.Close();
        return r;
    });
}

}
