// The database layer on both engines: the same statements, values and record-set moves on
// the embedded SQLite file and on the MariaDB server that scripts/test starts.
#include "DbTestSupport.h"
#include "RelaisTcp.h"

#include <QCryptographicHash>
#include <QDateTime>

#include "database/DbError.h"
#include "database/Schema.h"
#include "database/SharedDatabase.h"

using namespace orv;
using orv::test::EngineTest;

namespace {

// Checks the database layer by running the same statements through db on the engine that
// GetParam() names and comparing what comes back. Rows go in through addContact, a record set or
// execute(), and are read back through another record set or scalar(), so that a check sees what
// the base holds and not what the writing object remembers. Tests that need another program's view
// open a second connection to the same base. On the server, session counters and a relay also
// count what crosses the link. One plain test checks the wording of errors without a connection.
class Layer : public EngineTest {
protected:
    // Adds a contact through the record set and returns its key.
    qint64 addContact(const QVariant& nom, const QVariant& remarques = QString(), int numSoc = 1)
    {
        // 1 = -1 is never true, so the set opens with the columns of Contacts and no row; AddNew
        // then starts the new row in it.
        Recordset rs = db.openRecordset(QStringLiteral("Select * from Contacts where 1 = -1"));
        EXPECT_TRUE(rs.isOpen()) << rs.error().description.toStdString();
        EXPECT_TRUE(rs.AddNew());
        rs.setValue(QStringLiteral("NumSoc"), numSoc);
        rs.setValue(QStringLiteral("Nom"), nom);
        rs.setValue(QStringLiteral("Remarques"), remarques);
        EXPECT_TRUE(rs.Update()) << rs.error().description.toStdString();
        // The EXPECTs above report a failure without leaving the method, and an ASSERT cannot
        // stand in a function that returns a value. After a failed insert the caller therefore
        // still gets a number.
        return rs.lastInsertId();
    }
    // A counter of the server's status for this connection.
    qint64 statutSession(const char* nom)
    {
        // The name is a bound value, so this read can itself add to the counters it reports. Tests
        // that compare two readings allow for it in their limit.
        return db.scalar(QStringLiteral("select VARIABLE_VALUE from information_schema.SESSION_STATUS where VARIABLE_NAME = ?"),
                         {QString::fromLatin1(nom)}, StatementForm::Native)
            .toLongLong();
    }
};

}

TEST_P(Layer, SchemaHoldsEveryTableInItsSpelling)
{
    const QStringList tables = db.tableNames();
    for (const TableSpec& t : schemaTables())
        EXPECT_TRUE(tables.contains(t.name)) << t.name.toStdString();
    EXPECT_TRUE(db.hasTable(QStringLiteral("syncgcal")));
    // Table names are found without regard to case, but the answer keeps the schema's spelling:
    // documentsao gives DocumentsAo.
    EXPECT_EQ(db.tableSpelling(QStringLiteral("documentsao")), QStringLiteral("DocumentsAo"));
    // Creating again keeps what is there.
    addContact(QStringLiteral("Reste"));
    ASSERT_TRUE(createSchema(db));
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from Contacts")).toInt(), 1);
}

// A base made before a table of the schema came gets it at start-up as a new base has it:
// the word index's exact column keeps apart words that differ by case or accent only, and
// a table keyed on two columns refuses a second row of the same key.
TEST_P(Layer, MissingTablesAreAddedWithExactColumnsAndKeys)
{
    for (const char* t : {"LexiqueMessages", "MotsMessages"})
        ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE %1").arg(QLatin1String(t)), {}, StatementForm::Native));
    EXPECT_FALSE(db.hasTable(QStringLiteral("MotsMessages")));
    ASSERT_TRUE(ensureSchemaTables(db));
    EXPECT_TRUE(db.hasTable(QStringLiteral("LexiqueMessages")));
    EXPECT_TRUE(db.hasTable(QStringLiteral("MotsMessages")));
    for (const char* mot : {"ete", "été", "ETE", "Été"})
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into LexiqueMessages (Mot) values (?)"), {QString::fromUtf8(mot)}));
    // Of the four stored words only one is exactly été. A comparison that ignored case would count
    // 2 (été and Été), and one that ignored accents as well would count 4.
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from LexiqueMessages where Mot = ?"), {QStringLiteral("été")},
                        StatementForm::Native)
                  .toInt(),
              1);
    EXPECT_TRUE(db.execute(QStringLiteral("Insert into MotsMessages (NumMot, NumMessage) values (1, 2)")));
    // The pair (1, 2) is refused the second time while (2, 1) is accepted below: the key is both
    // numbers in their order, not either one alone.
    EXPECT_FALSE(db.execute(QStringLiteral("Insert into MotsMessages (NumMot, NumMessage) values (1, 2)")));
    EXPECT_TRUE(db.execute(QStringLiteral("Insert into MotsMessages (NumMot, NumMessage) values (2, 1)")));
    // Made again, nothing changes.
    ASSERT_TRUE(ensureSchemaTables(db));
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from MotsMessages")).toInt(), 2);
}

TEST_P(Layer, NewRowsGetTheirKeyFromTheirOwnInsert)
{
    const qint64 a = addContact(QStringLiteral("Durand"));
    const qint64 b = addContact(QStringLiteral("Martin"));
    ASSERT_GT(a, 0);
    // Two inserts in a row get neighbouring keys, so making a row through the record set uses up
    // one number and no more.
    EXPECT_EQ(b, a + 1);
    Recordset rs = db.openRecordset(QStringLiteral("Select Nom from Contacts where Num = ?"), {b});
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.text(QStringLiteral("Nom")), QStringLiteral("Martin"));
    // The look-up in between does not disturb the value: the connection still gives the key of its
    // last insert.
    EXPECT_EQ(db.lastInsertId(), b);

    // Bound INSERT through execute() gives the key the same way.
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Contacts (NumSoc, Nom) values (?, ?)"),
                           {7, QStringLiteral("Petit")}));
    EXPECT_EQ(db.lastInsertId(), b + 1);
    EXPECT_EQ(db.rowsAffected(), 1);
}

TEST_P(Layer, HostileValuesRoundTripUnchanged)
{
    // The é takes two bytes in UTF-8, so this text has 10,003 characters but 20,003 bytes. The
    // ending shows whether a length counted in the wrong unit cut it.
    const QString longText = QString(10000, QChar(u'é')) + QStringLiteral("fin");
    const QStringList values = {
        QStringLiteral("O'Brien"),
        QStringLiteral("a\\'b"),
        QStringLiteral("%_*?[#]"),
        QStringLiteral("C:\\Temp\\new\\file.txt"),
        QStringLiteral("'; DROP TABLE Contacts; --"),
        QStringLiteral("ligne 1\r\nligne 2\ttab"),
        QStringLiteral("Zoë 😀 € œ ß 中文"),
        QStringLiteral("  espaces  "),
        longText,
    };
    for (const QString& v : values) {
        // Nom gets the first 200 characters and Remarques the whole text. Only the long value is
        // shortened by this; the others are the same in both columns, and Nom is the one compared
        // in the look-up below.
        const qint64 key = addContact(v.left(200), v);
        Recordset rs = db.openRecordset(QStringLiteral("Select * from Contacts where Num = ?"), {key});
        ASSERT_FALSE(rs.Eof()) << v.left(40).toStdString();
        EXPECT_EQ(rs.text(QStringLiteral("Remarques")), v) << v.left(40).toStdString();
        EXPECT_EQ(rs.text(QStringLiteral("Nom")), v.left(200));
        // Found again by a bound comparison.
        Recordset found = db.openRecordset(
            QStringLiteral("Select Num from Contacts where Nom = ?"), {v.left(200)});
        ASSERT_FALSE(found.Eof()) << v.left(40).toStdString();
        EXPECT_EQ(found.toLong(QStringLiteral("Num")), key);
    }
    // One row for each value also shows that the DROP TABLE text was stored and not run: Contacts
    // is still there and complete.
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from Contacts")).toInt(), values.size());
}

TEST_P(Layer, BlobsKeepEveryByte)
{
    // The content is 256 different bytes, 1,000 zeros and four letters, 1,260 bytes in all. The
    // letters after the zeros would be lost if a length were taken up to the first zero byte.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    all += QByteArray(1000, '\0') + "tail";
    // The second content is empty but not null, and it has to come back that way: no bytes, and
    // isNull false.
    for (const QByteArray& content : {all, QByteArray("")}) {
        Recordset rs = db.openRecordset(QStringLiteral("Select * from Documents where 1 = -1"));
        ASSERT_TRUE(rs.AddNew());
        rs.setValue(QStringLiteral("NumSoc"), 5);
        rs.setValue(QStringLiteral("NomDocument"), QStringLiteral("octets.bin"));
        rs.setValue(QStringLiteral("Contenu"), content);
        ASSERT_TRUE(rs.Update()) << rs.error().description.toStdString();
        Recordset back = db.openRecordset(
            QStringLiteral("Select Contenu from Documents where Num = ?"), {rs.lastInsertId()});
        ASSERT_FALSE(back.Eof());
        EXPECT_EQ(back.bytes(QStringLiteral("Contenu")), content);
        EXPECT_FALSE(back.isNull(QStringLiteral("Contenu")));
    }
}

TEST_P(Layer, FiftyMillionByteBlobRoundTrips)
{
    const qsizetype size = 50000000;
    QByteArray big(size, Qt::Uninitialized);
    // A xorshift generator with a fixed start gives varied bytes that are the same in each run.
    // The start must not be 0, because shifts and exclusive-ors of 0 give 0 for ever.
    quint32 x = 2463534242u;
    for (qsizetype i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        big[i] = char(x & 0xff);
    }
    // Zero bytes at both ends would show a read that stops at the first zero or trims the last
    // one.
    big[0] = '\0';
    big[size - 1] = '\0';
    Recordset rs = db.openRecordset(QStringLiteral("Select * from Documents where 1 = -1"));
    ASSERT_TRUE(rs.AddNew());
    rs.setValue(QStringLiteral("NumSoc"), 9);
    rs.setValue(QStringLiteral("NomDocument"), QStringLiteral("gros.bin"));
    rs.setValue(QStringLiteral("Contenu"), big);
    ASSERT_TRUE(rs.Update()) << rs.error().description.toStdString();
    Recordset back = db.openRecordset(QStringLiteral("Select Contenu from Documents where Num = ?"),
                                      {rs.lastInsertId()}, ForwardOnly);
    ASSERT_FALSE(back.Eof());
    const QByteArray read = back.bytes(QStringLiteral("Contenu"));
    ASSERT_EQ(read.size(), size);
    EXPECT_TRUE(read == big);
}

TEST_P(Layer, FieldsByNameWithoutCaseAndByPosition)
{
    addContact(QStringLiteral("Leroy"));
    // Positions count from 0 in the order of the selection: Num is 0, Nom is 1, and NumSoc is 2
    // and goes by its alias Societe.
    Recordset rs = db.openRecordset(QStringLiteral("Select Num, Nom, NumSoc as Societe from Contacts"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.fieldCount(), 3);
    EXPECT_EQ(rs.text(QStringLiteral("nom")), QStringLiteral("Leroy"));
    EXPECT_EQ(rs.text(QStringLiteral("NOM")), QStringLiteral("Leroy"));
    EXPECT_EQ(rs.value(1).toString(), QStringLiteral("Leroy"));
    EXPECT_EQ(rs[2].toInt(), 1);
    EXPECT_EQ(rs.toInt(QStringLiteral("societe")), 1);
    // Prenom is a column of Contacts but not of this selection. Asking for it gives an invalid
    // value and sets the error of the set, so a caller that needs to tell this from a Null has to
    // look at error().
    EXPECT_FALSE(rs.value(QStringLiteral("Prenom")).isValid());
    EXPECT_EQ(rs.error().number, DbErr::ItemNotFound);
    // An expression without alias is read by position.
    Recordset count = db.openRecordset(QStringLiteral("Select count(*) from Contacts"));
    EXPECT_EQ(count[0].toInt(), 1);
}

TEST_P(Layer, MovesCountAndEndOfSet)
{
    for (const char* n : {"A", "B", "C", "D", "E"})
        addContact(QString::fromLatin1(n));
    Recordset rs = db.openRecordset(QStringLiteral("Select * from Contacts order by Nom"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.text(QStringLiteral("Nom")), QStringLiteral("A"));
    rs.MoveNext();
    rs.MoveNext();
    EXPECT_EQ(rs.text(QStringLiteral("Nom")), QStringLiteral("C"));
    // MoveLast stops on the last row itself, E. Only the MoveNext after it passes the end, returns
    // false and leaves no current row to read; MoveFirst then makes A current again.
    EXPECT_TRUE(rs.MoveLast());
    EXPECT_EQ(rs.text(QStringLiteral("Nom")), QStringLiteral("E"));
    EXPECT_EQ(rs.RecordCount(), 5);
    EXPECT_FALSE(rs.MoveNext());
    EXPECT_TRUE(rs.Eof());
    EXPECT_FALSE(rs.value(QStringLiteral("Nom")).isValid());
    EXPECT_EQ(rs.error().number, DbErr::NoCurrentRecord);
    EXPECT_TRUE(rs.MoveFirst());
    EXPECT_EQ(rs.text(QStringLiteral("Nom")), QStringLiteral("A"));

    Recordset none = db.openRecordset(QStringLiteral("Select * from Contacts where Num = -1"));
    // A selection that finds nothing is an open set standing at its end, not a failure: isOpen
    // tells whether the statement ran, Eof whether there is a row.
    EXPECT_TRUE(none.isOpen());
    EXPECT_TRUE(none.Eof());
    EXPECT_EQ(none.RecordCount(), 0);
    EXPECT_EQ(none.fieldCount(), 11);  // the column listing through an empty selection
}

TEST_P(Layer, EditAndDeleteWriteTheCurrentRow)
{
    const qint64 a = addContact(QStringLiteral("Avant"));
    const qint64 b = addContact(QStringLiteral("Reste"));
    Recordset rs = db.openRecordset(QStringLiteral("Select * from Contacts where Num = ?"), {a});
    ASSERT_TRUE(rs.Edit());
    rs.setValue(QStringLiteral("Nom"), QStringLiteral("Après"));
    rs.setValue(QStringLiteral("Remarques"), QVariant());
    ASSERT_TRUE(rs.Update()) << rs.error().description.toStdString();
    // After Update the edited row is still current and shows its new values. The second set then
    // checks that the base holds them too, with the invalid QVariant stored as Null.
    EXPECT_EQ(rs.text(QStringLiteral("Nom")), QStringLiteral("Après"));
    Recordset check = db.openRecordset(QStringLiteral("Select * from Contacts where Num = ?"), {a});
    EXPECT_EQ(check.text(QStringLiteral("Nom")), QStringLiteral("Après"));
    EXPECT_TRUE(check.isNull(QStringLiteral("Remarques")));

    Recordset all = db.openRecordset(QStringLiteral("Select * from Contacts order by Num"));
    ASSERT_TRUE(all.Delete());
    EXPECT_FALSE(all.value(QStringLiteral("Nom")).isValid());  // no current row after a delete
    // After a delete the set stands between rows, so one MoveNext is needed before reading. It
    // lands on b, the row right after the deleted one, and does not skip it.
    EXPECT_TRUE(all.MoveNext());
    EXPECT_EQ(all.toLong(QStringLiteral("Num")), b);
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from Contacts")).toInt(), 1);
}

TEST_P(Layer, RowsOfTablesWithoutKeyAreWrittenOneAtATime)
{
    // The two rows share their Mot and differ only in NumCV. A write that found its row by Mot
    // alone would change both.
    for (const char* numCv : {" 1 ", " 2 "}) {
        Recordset rs = db.openRecordset(QStringLiteral("Select * from Lexique where 1 = -1"));
        ASSERT_TRUE(rs.AddNew());
        rs.setValue(QStringLiteral("Mot"), QStringLiteral("ANALYSTE"));
        rs.setValue(QStringLiteral("NumCV"), QString::fromLatin1(numCv));
        ASSERT_TRUE(rs.Update()) << rs.error().description.toStdString();
    }
    Recordset rs = db.openRecordset(QStringLiteral("Select * from Lexique where Mot = ? order by NumCV"),
                                    {QStringLiteral("ANALYSTE")});
    // The order by NumCV puts " 1 " first, so one move makes " 2 " current. The edit has to reach
    // that row and leave " 1 " as it was.
    ASSERT_TRUE(rs.MoveNext());
    ASSERT_TRUE(rs.Edit());
    rs.setValue(QStringLiteral("NumCV"), QStringLiteral(" 2  7 "));
    ASSERT_TRUE(rs.Update()) << rs.error().description.toStdString();
    Recordset check = db.openRecordset(QStringLiteral("Select NumCV from Lexique order by NumCV"));
    EXPECT_EQ(check.text(0), QStringLiteral(" 1 "));
    check.MoveNext();
    EXPECT_EQ(check.text(0), QStringLiteral(" 2  7 "));
    EXPECT_EQ(check.RecordCount(), 2);
}

TEST_P(Layer, TextsAreCutToTheirColumnWidth)
{
    Recordset rs = db.openRecordset(QStringLiteral("Select * from Societes where 1 = -1"));
    ASSERT_TRUE(rs.AddNew());
    // Each text is longer than its column: 60 letters come back as 50, 300 as 250 and 25 as 20.
    // Update succeeds with the cut texts instead of refusing the row.
    rs.setValue(QStringLiteral("RaisonSociale"), QString(60, QLatin1Char('R')));
    rs.setValue(QStringLiteral("Free4"), QString(300, QLatin1Char('F')));
    rs.setValue(QStringLiteral("IP"), QString(25, QLatin1Char('9')));
    ASSERT_TRUE(rs.Update()) << rs.error().description.toStdString();
    Recordset back = db.openRecordset(QStringLiteral("Select * from Societes where Num = ?"),
                                      {rs.lastInsertId()});
    EXPECT_EQ(back.text(QStringLiteral("RaisonSociale")), QString(50, QLatin1Char('R')));
    EXPECT_EQ(back.text(QStringLiteral("Free4")), QString(250, QLatin1Char('F')));
    EXPECT_EQ(back.text(QStringLiteral("IP")), QString(20, QLatin1Char('9')));
}

TEST_P(Layer, DatesAndYesNoReadBackInTheirKind)
{
    const QDateTime at(QDate(2024, 3, 15), QTime(10, 30, 5));
    Recordset rs = db.openRecordset(QStringLiteral("Select * from Evenements where 1 = -1"));
    ASSERT_TRUE(rs.AddNew());
    rs.setValue(QStringLiteral("DateEvenement"), at);
    // A date given as text is read with the day first: 01/02/2024 08:15 is stored as 1 February,
    // not 2 January.
    rs.setValue(QStringLiteral("DateCreationEvt"), QStringLiteral("01/02/2024 08:15"));
    rs.setValue(QStringLiteral("Detail"), QStringLiteral("Appel"));
    ASSERT_TRUE(rs.Update()) << rs.error().description.toStdString();
    const qint64 key = rs.lastInsertId();
    Recordset back = db.openRecordset(QStringLiteral("Select * from Evenements where Num = ?"), {key});
    EXPECT_EQ(back.value(QStringLiteral("DateEvenement")).typeId(), QMetaType::QDateTime);
    EXPECT_EQ(back.toDateTime(QStringLiteral("DateEvenement")), at);
    EXPECT_EQ(back.toDateTime(QStringLiteral("DateCreationEvt")),
              QDateTime(QDate(2024, 2, 1), QTime(8, 15)));
    EXPECT_TRUE(back.isNull(QStringLiteral("DtMAJ")));
    // A bound date compares as a date.
    Recordset later = db.openRecordset(
        QStringLiteral("Select Num from Evenements where DateEvenement >= ?"),
        {QDateTime(QDate(2024, 3, 15), QTime(0, 0))});
    EXPECT_FALSE(later.Eof());
    // A QDate without a time counts as midnight of its day. The row's 10:30:05 on the same day is
    // therefore not before it, and the set is empty.
    Recordset before = db.openRecordset(
        QStringLiteral("Select Num from Evenements where DateEvenement < ?"), {QDate(2024, 3, 15)});
    EXPECT_TRUE(before.Eof());

    Recordset bad = db.openRecordset(QStringLiteral("Select * from Evenements where 1 = -1"));
    ASSERT_TRUE(bad.AddNew());
    bad.setValue(QStringLiteral("DateEvenement"), QStringLiteral("pas une date"));
    // The text that is no date is refused when the row is written. Update returns false with a
    // type mismatch, so a caller that ignores its result loses the whole row.
    EXPECT_FALSE(bad.Update());
    EXPECT_EQ(bad.error().number, DbErr::TypeMismatch);

    Recordset p = db.openRecordset(QStringLiteral("Select * from Processus where 1 = -1"));
    ASSERT_TRUE(p.AddNew());
    p.setValue(QStringLiteral("Description"), QStringLiteral("Relance"));
    p.setValue(QStringLiteral("Actif"), -1);  // the first engine's True
    p.setValue(QStringLiteral("Confirmation"), false);
    ASSERT_TRUE(p.Update());
    // The row stored with -1 is found by a bound true and reads back as a Bool, so callers do not
    // see which number stood for true.
    Recordset pb = db.openRecordset(QStringLiteral("Select * from Processus where Actif = ?"), {true});
    ASSERT_FALSE(pb.Eof());
    EXPECT_EQ(pb.value(QStringLiteral("Actif")).typeId(), QMetaType::Bool);
    EXPECT_TRUE(pb.toBool(QStringLiteral("Actif")));
    EXPECT_FALSE(pb.toBool(QStringLiteral("Confirmation")));
}

TEST_P(Layer, NullStaysApartFromTheEmptyText)
{
    // A QVariant that holds QString() is stored as the empty text, and a QVariant that holds
    // nothing is stored as Null. In SQL a Null equals nothing, so = '' finds only the first row
    // and Is Null only the second.
    const qint64 empty = addContact(QString(), QString());
    const qint64 null = addContact(QVariant(), QVariant());
    Recordset e = db.openRecordset(QStringLiteral("Select Num from Contacts where Nom = ''"));
    ASSERT_FALSE(e.Eof());
    EXPECT_EQ(e.toLong(QStringLiteral("Num")), empty);
    EXPECT_EQ(e.RecordCount(), 1);
    Recordset n = db.openRecordset(QStringLiteral("Select Num from Contacts where Nom Is Null"));
    ASSERT_FALSE(n.Eof());
    EXPECT_EQ(n.toLong(QStringLiteral("Num")), null);
}

TEST_P(Layer, ErrorNumbersAreTheOnesCallersTest)
{
    EXPECT_FALSE(db.execute(QStringLiteral("select max(Inconnue) as NumeroMax from Finance")));
    EXPECT_EQ(db.lastError().number, DbErr::UnknownName);
    // The error of a failed opening stands both in the closed set and in the connection, so a
    // caller may ask either.
    Recordset rs = db.openRecordset(QStringLiteral("Select * from TableInconnue"));
    EXPECT_FALSE(rs.isOpen());
    EXPECT_EQ(rs.error().number, DbErr::UnknownTable);
    EXPECT_EQ(db.lastError().number, DbErr::UnknownTable);

    Recordset c = db.openRecordset(QStringLiteral("Select * from Contacts"));
    // A value can be set only after AddNew or Edit; without one, setValue returns false with error
    // 3020. Edit in its turn needs a current row, and this test has added no contact.
    EXPECT_FALSE(c.setValue(QStringLiteral("Nom"), QStringLiteral("x")));
    EXPECT_EQ(c.error().number, 3020);
    EXPECT_FALSE(c.Edit());
    EXPECT_EQ(c.error().number, DbErr::NoCurrentRecord);

    // A selection over two tables opens for reading, but AddNew refuses it because a new row would
    // have no single table to go to. The grouped selection below is refused as well: its rows are
    // totals, not stored rows.
    Recordset join = db.openRecordset(
        QStringLiteral("Select Contacts.Nom from Societes, Contacts where NumSoc = Societes.Num"));
    EXPECT_TRUE(join.isOpen());
    EXPECT_FALSE(join.AddNew());
    EXPECT_EQ(join.error().number, DbErr::NotUpdatable);
    Recordset grouped = db.openRecordset(
        QStringLiteral("Select NumSoc, count(*) as NB from Contacts group by NumSoc"));
    EXPECT_FALSE(grouped.AddNew());

    Recordset ro = db.openRecordset(QStringLiteral("Select * from Contacts where 1 = -1"), {}, ReadOnly);
    EXPECT_FALSE(ro.AddNew());
    EXPECT_EQ(ro.error().number, DbErr::NotUpdatable);
}

// What the engine says of a failure reaches the user in French, on both engines, with the
// names it quotes (the activity log writes it after "Err:").
TEST_P(Layer, EngineFailuresAreToldInFrenchWithTheirNames)
{
    const struct {
        const char* sql;
        const char* texte;
    } cas[] = {
        {"Select * from TableInconnue", "Table introuvable"},
        {"Select Inconnue from Contacts", "Colonne introuvable : Inconnue."},
        {"Select * fromm Contacts", "Erreur de syntaxe dans la requête"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sql);
        EXPECT_FALSE(db.execute(QString::fromLatin1(c.sql), {}, StatementForm::Native));
        const QString d = db.lastError().description;
        EXPECT_TRUE(d.startsWith(QString::fromUtf8(c.texte))) << d.toStdString();
        // The name is asked for only where the statement holds TableInconnue. For the other two
        // statements the right-hand side is true and the check passes.
        EXPECT_TRUE(d.contains(QStringLiteral("TableInconnue")) || !QByteArray(c.sql).contains("TableInconnue"))
            << d.toStdString();
        // The fragments come from the messages of both engines, so a piece of English left behind
        // a correct French beginning is still found.
        for (const char* anglais : {"no such", "Unknown", "syntax error", "doesn't exist", "near"})
            EXPECT_FALSE(d.contains(QLatin1String(anglais))) << d.toStdString();
    }
}

// The failures a test cannot easily bring about, told from the engines' own codes and words.
TEST(EngineTexts, CodesAndWordsOfBothEnginesInFrench)
{
    const struct {
        // SQLite's extended codes keep the general code in their low byte: 2067 = 8 × 256 + 19,
        // 1811 = 7 × 256 + 19 and 275 = 256 + 19. These three share the general code 19 (a
        // constraint), yet each needs a text of its own.
        int code;
        const char* anglais;
        const char* francais;
    } sqlite[] = {
        {13, "database or disk is full", "Le disque de la base de données est plein."},
        {11, "database disk image is malformed", "Le fichier de la base de données est endommagé."},
        {8, "attempt to write a readonly database", "La base de données est en lecture seule : rien ne peut y être écrit."},
        {2067, "UNIQUE constraint failed: Lexique.Mot", "Cette valeur existe déjà pour une clé unique : Lexique.Mot."},
        {1, "Montant hors limites", "Montant hors limites"},  // the program's own words stay
        {1811, "refus du poste", "refus du poste"},           // and a trigger's
        {275, "CHECK constraint failed: Montant", "Une règle de la base de données n'est pas respectée : Montant."},
    };
    for (const auto& c : sqlite) {
        const DbError e = mapSqliteError(c.code, QString::fromUtf8(c.anglais));
        EXPECT_EQ(e.description, QString::fromUtf8(c.francais));
        EXPECT_EQ(e.isDiskFull(), c.code == 13);
    }
    // The server's codes are its own: its 1037 (out of memory) ends in the embedded engine's
    // "full", and is no full disk.
    const struct {
        // The code is text here because QSqlError carries the native code as a string. 1037 = 4 ×
        // 256 + 13, so taking its low byte, as one does with SQLite's codes, would give 13, the
        // full disk.
        const char* code;
        const char* anglais;
        const char* francais;
        // Rows that give no fourth value expect false; 1114 and 1021 set it, so two different
        // codes have to be told as a full disk.
        bool plein = false;
    } mysql[] = {
        {"2003", "Can't connect to server on '10.0.0.5' (111)", "Connexion impossible au serveur MySQL : 10.0.0.5."},
        {"1205", "Lock wait timeout exceeded; try restarting transaction",
         "Attente de verrou dépassée : un autre poste tient ces lignes."},
        {"1406", "Data too long for column 'Nom' at row 1", "Valeur trop longue pour la colonne : Nom."},
        {"1045", "Access denied for user 'orv'@'localhost' (using password: YES)",
         "Le serveur MySQL a refusé l'utilisateur ou son mot de passe."},
        {"1114", "The table 'CV' is full", "Le disque du serveur MySQL est plein.", true},
        {"1021", "Disk full (/var/tmp/#sql_1.MAI); waiting for someone to free some space...",
         "Le disque du serveur MySQL est plein.", true},
        // A failure the program does not tell in its own words keeps the server's beside its
        // number: a cluster that refuses a table without a primary key says why.
        {"1037", "Out of memory; restart server and try again (needed 65536 bytes)",
         "Erreur du serveur MySQL (1037) : « Out of memory; restart server and try again (needed 65536 bytes) »."},
        {"4165", "Galera replication not supported",
         "La grappe de serveurs MySQL (Galera) refuse cette opération (4165) : « Galera replication not supported »."},
        {"1213", "Deadlock found when trying to get lock; try restarting transaction",
         "Conflit de verrous avec un autre poste : l'opération est annulée."},
        // A syntax error says where the server stopped reading: a piece of the statement.
        {"1064",
         "You have an error in your SQL syntax; check the manual that corresponds to your MariaDB server version for "
         "the right syntax to use near 'fromm Contacts' at line 1",
         "Erreur de syntaxe dans la requête, près de « fromm Contacts »."},
        // A trigger the server could not load fails every write of its table with the same code:
        // the statement is not the one at fault.
        {"1064", "Unknown trigger has an error in its body: 'Query was empty'",
         "Le serveur MySQL ne peut pas lire un déclencheur de la table écrite (l'instruction n'est pas en cause) : "
         "« Unknown trigger has an error in its body: 'Query was empty' »."},
    };
    for (const auto& c : mysql) {
        // The error is built in the order Qt uses: the driver's own line, the server's text, the
        // kind and the code. The exact comparison below also shows that the driver's line does not
        // reach the description.
        const QSqlError e(QStringLiteral("QMYSQL: Unable to execute query"), QString::fromUtf8(c.anglais),
                          QSqlError::StatementError, QString::fromLatin1(c.code));
        const DbError d = mapSqlError(Engine::MySQL, e);
        EXPECT_EQ(d.description, QString::fromUtf8(c.francais));
        EXPECT_EQ(d.isDiskFull(), c.plein) << c.code;
    }
}

TEST_P(Layer, TransactionsCommitOrLeaveNothing)
{
    ASSERT_TRUE(db.beginTransaction());
    // The row goes in through a record set and the fifty below through execute(). Both ways have
    // to take part in the transaction of the connection.
    addContact(QStringLiteral("Annulé"));
    ASSERT_TRUE(db.rollback());
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from Contacts")).toInt(), 0);
    ASSERT_TRUE(db.beginTransaction());
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into Contacts (NumSoc, Nom) values (?, ?)"),
                               {i, QStringLiteral("n%1").arg(i)}));
    ASSERT_TRUE(db.commit());
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from Contacts")).toInt(), 50);
}

TEST_P(Layer, ClosingTheBaseClosesItsRecordSets)
{
    addContact(QStringLiteral("Seul"));
    Recordset rs = db.openRecordset(QStringLiteral("Select * from Contacts"));
    ASSERT_TRUE(rs.isOpen());
    // Closing the base reaches a set that the test still holds: it reports itself closed and at
    // its end, so a loop on Eof() stops instead of reading on.
    db.close();
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(rs.isOpen());
    EXPECT_TRUE(rs.Eof());
    EXPECT_FALSE(db.execute(QStringLiteral("Delete from Contacts")));
    EXPECT_EQ(db.lastError().number, DbErr::ObjectClosed);
    // The object can be opened again, as a connection prepared by GetDbConnection is.
    ASSERT_TRUE(db.open());
    // The count of 1 also shows that the Delete refused while the base was closed was not kept and
    // run after the opening.
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from Contacts")).toInt(), 1);
}

// A look-up run again and again with other values (the import's, row after row) reads each
// time what its own values select: also while another set of the same text is open, after the
// connection was closed and opened again, and after its table changed. On the server it is
// prepared once, not once a row.
TEST_P(Layer, RepeatedLookUpsReadTheirOwnValues)
{
    const qint64 alpha1 = addContact(QStringLiteral("Alpha"));
    const qint64 beta = addContact(QStringLiteral("Beta"));
    const qint64 alpha2 = addContact(QStringLiteral("Alpha"));
    const QString sql = QStringLiteral("Select Num, Nom from Contacts where Nom = ? order by Num");
    const bool serveur = GetParam() == Engine::MySQL;
    // The server keeps this counter for each session, so the difference between two readings is
    // what this connection prepared in between. On the embedded engine both readings are 0 and
    // nothing is compared.
    auto preparations = [&] {
        return serveur ? db.scalar(QStringLiteral("select VARIABLE_VALUE from information_schema.SESSION_STATUS "
                                                  "where VARIABLE_NAME = 'COM_STMT_PREPARE'"),
                                   {}, StatementForm::Native)
                             .toLongLong()
                       : 0;
    };
    const qint64 avant = preparations();
    const struct {
        const char* nom;
        std::vector<qint64> nums;
    } cas[] = {{"Alpha", {alpha1, alpha2}}, {"Beta", {beta}}, {"Gamma", {}}, {"alpha", {alpha1, alpha2}}};
    // Five rounds of four values make 20 look-ups, for which the server may prepare at most one
    // statement. The expected rows go two, one, none, two, so a row left from the run before would
    // show in lus. The name alpha finds both Alpha rows because the comparison ignores case.
    for (int tour = 0; tour < 5; ++tour) {
        for (const auto& c : cas) {
            Recordset rs = db.openRecordset(sql, {QString::fromUtf8(c.nom)});
            ASSERT_TRUE(rs.isOpen()) << rs.error().description.toStdString();
            std::vector<qint64> lus;
            for (; !rs.Eof(); rs.MoveNext())
                lus.push_back(rs.toLong(QStringLiteral("Num")));
            EXPECT_EQ(lus, c.nums) << c.nom;
        }
    }
    if (serveur) {
        EXPECT_LE(preparations() - avant, 1);
    }

    // Two sets of one text open at once: each keeps its own rows.
    Recordset a = db.openRecordset(sql, {QStringLiteral("Alpha")});
    ASSERT_FALSE(a.Eof());
    EXPECT_EQ(a.toLong(QStringLiteral("Num")), alpha1);
    {
        // While a stands on its first row, the same text is run with Beta and then with Alpha
        // again. After this block a still has to go on to alpha2 and then to its end, so the later
        // runs must not take over the statement that a is reading from.
        Recordset b = db.openRecordset(sql, {QStringLiteral("Beta")});
        ASSERT_FALSE(b.Eof());
        EXPECT_EQ(b.toLong(QStringLiteral("Num")), beta);
        Recordset c = db.openRecordset(sql, {QStringLiteral("Alpha")});
        EXPECT_EQ(c.RecordCount(), 2);
    }
    ASSERT_TRUE(a.MoveNext());
    EXPECT_EQ(a.toLong(QStringLiteral("Num")), alpha2);
    EXPECT_FALSE(a.MoveNext());
    // Closed before the other connection writes: on the embedded engine a read left open can hold
    // a lock on the file that stops another connection's commit.
    a.Close();

    // A row another connection writes between two look-ups is seen by the second: a statement
    // kept for the next look-up holds no read snapshot.
    {
        Database autre = serveur ? Database::mysql(test::mysqlTarget(pooled->name()))
                                 : Database::sqlite(SqliteTarget{sqlitePath});
        ASSERT_TRUE(autre.open());
        ASSERT_TRUE(autre.execute(QStringLiteral("Insert into Contacts (NumSoc, Nom) values (1, 'Gamma')")));
        const qint64 gamma = autre.lastInsertId();
        autre.close();
        // The rounds above looked up Gamma five times and found nothing. The same text with the
        // same value now has to find the new row, so neither an old snapshot nor a remembered
        // result may answer.
        Recordset g = db.openRecordset(sql, {QStringLiteral("Gamma")});
        ASSERT_FALSE(g.Eof());
        EXPECT_EQ(g.toLong(QStringLiteral("Num")), gamma);
    }

    // Closed and opened again.
    db.close();
    // A prepared statement belongs to the connection that made it. After the reopening the same
    // text has to work through a new one, not through what was kept before the close.
    ASSERT_TRUE(db.open());
    Recordset r = db.openRecordset(sql, {QStringLiteral("Beta")});
    ASSERT_FALSE(r.Eof());
    EXPECT_EQ(r.toLong(QStringLiteral("Num")), beta);
    r.Close();

    // A table changed by this connection, then by another one.
    const QString essai = QStringLiteral("Select * from EssaiLectures where Num = ?");
    db.execute(QStringLiteral("drop table if exists EssaiLectures"), {}, StatementForm::Native);
    ASSERT_TRUE(db.execute(QStringLiteral("create table EssaiLectures (Num integer, Nom varchar(20))"), {},
                           StatementForm::Native));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into EssaiLectures (Num, Nom) values (1, 'un')"), {},
                           StatementForm::Native));
    // The set is a temporary that ends with this line, so no read is open when the table is
    // altered. The look-up has now been run once, and the next one has to show three columns, not
    // the two it had here.
    EXPECT_EQ(db.openRecordset(essai, {1}).fieldCount(), 2);
    ASSERT_TRUE(db.execute(QStringLiteral("alter table EssaiLectures add column Extra varchar(20)"), {},
                           StatementForm::Native));
    Recordset e = db.openRecordset(essai, {1});
    ASSERT_TRUE(e.isOpen()) << e.error().description.toStdString();
    EXPECT_EQ(e.fieldCount(), 3);
    EXPECT_EQ(e.text(QStringLiteral("Nom")), QStringLiteral("un"));
    e.Close();
    if (serveur) {
        Database autre = Database::mysql(test::mysqlTarget(pooled->name()));
        ASSERT_TRUE(autre.open());
        ASSERT_TRUE(autre.execute(QStringLiteral("alter table EssaiLectures add column Autre integer"), {},
                                  StatementForm::Native));
        ASSERT_TRUE(autre.execute(QStringLiteral("update EssaiLectures set Autre = 7"), {}, StatementForm::Native));
        autre.close();
        // The table now has Num, Nom, Extra and Autre. Both the count and the values must follow
        // the change, although this connection did not make it and was not told.
        Recordset f = db.openRecordset(essai, {1});
        ASSERT_TRUE(f.isOpen()) << f.error().description.toStdString();
        ASSERT_FALSE(f.Eof());
        EXPECT_EQ(f.fieldCount(), 4);
        EXPECT_EQ(f.toInt(QStringLiteral("Autre")), 7);
        EXPECT_EQ(f.text(QStringLiteral("Nom")), QStringLiteral("un"));
    } else {
        // The embedded engine prepares a kept statement again at its next step: from then on
        // its columns, their names and their kinds are the new table's.
        Database autre = Database::sqlite(SqliteTarget{sqlitePath});
        ASSERT_TRUE(autre.open());
        ASSERT_TRUE(autre.execute(QStringLiteral("alter table EssaiLectures add column Quand datetime"), {},
                                  StatementForm::Native));
        ASSERT_TRUE(autre.execute(QStringLiteral("update EssaiLectures set Quand = '2026-03-18 10:00:00'"), {},
                                  StatementForm::Native));
        autre.close();
        // The first look-up after the change makes the engine prepare the kept statement again.
        // The second starts from that renewed statement and is the one checked, with Quand as the
        // fourth column, at position 3.
        db.openRecordset(essai, {1}).Close();
        Recordset f = db.openRecordset(essai, {1});
        ASSERT_TRUE(f.isOpen()) << f.error().description.toStdString();
        ASSERT_FALSE(f.Eof());
        ASSERT_EQ(f.fieldCount(), 4);
        EXPECT_EQ(f.fieldName(3), QStringLiteral("Quand"));
        // SQLite stores the date as plain text. The QDateTime can come only from the column's
        // declared kind, which therefore has to be read again after the change.
        EXPECT_EQ(f.value(QStringLiteral("Quand")).typeId(), QMetaType::QDateTime);
        EXPECT_EQ(f.text(QStringLiteral("Nom")), QStringLiteral("un"));
    }
    db.execute(QStringLiteral("drop table EssaiLectures"), {}, StatementForm::Native);
}

// Rows handed over one by one as UTF-8 texts: a stop honoured at once, and a stopped read
// leaves no snapshot behind, so the next one sees another connection's row.
TEST_P(Layer, RowsReadOneByOneAsTexts)
{
    const qint64 alpha = addContact(QStringLiteral("Alpha"), QStringLiteral("Été"));
    addContact(QStringLiteral("Beta"), QVariant());
    addContact(QStringLiteral("Gamma"), QStringLiteral(""));
    QStringList lus;
    // The callback's answer decides whether the next row is read. With jusqua 10 the size stays
    // below it and the three rows come; with 1 the first row makes the size 1, 1 < 1 is false, and
    // the read ends there. The cells are copied into lus before the callback returns.
    const auto lire = [&](int jusqua) {
        lus.clear();
        return db.readRows(QStringLiteral("Select Num, Nom, Remarques from Contacts where Num >= ? order by Num"), {alpha},
                           StatementForm::Access, [&](std::span<const QByteArrayView> c) {
                               EXPECT_EQ(c.size(), 3u);
                               lus << QString::fromUtf8(c[0]) + QLatin1Char('|') + QString::fromUtf8(c[1])
                                          + QLatin1Char('|') + QString::fromUtf8(c[2]);
                               return lus.size() < jusqua;
                           });
    };
    const QString a = QString::number(alpha);
    ASSERT_TRUE(lire(10)) << db.lastError().description.toStdString();
    // Beta's Null and Gamma's empty text both arrive as nothing after the last bar. A caller of
    // readRows that sees only the text cannot tell them apart.
    EXPECT_EQ(lus, (QStringList{a + QStringLiteral("|Alpha|Été"), QString::number(alpha + 1) + QStringLiteral("|Beta|"),
                                QString::number(alpha + 2) + QStringLiteral("|Gamma|")}));
    // A read stopped by its callback still returns true. False is kept for a statement that
    // failed, as the check on the unknown table below shows.
    ASSERT_TRUE(lire(1));
    EXPECT_EQ(lus, QStringList{a + QStringLiteral("|Alpha|Été")});
    {
        Database autre = GetParam() == Engine::MySQL ? Database::mysql(test::mysqlTarget(pooled->name()))
                                                     : Database::sqlite(SqliteTarget{sqlitePath});
        ASSERT_TRUE(autre.open());
        ASSERT_TRUE(autre.execute(QStringLiteral("Insert into Contacts (NumSoc, Nom) values (1, 'Delta')")));
    }
    ASSERT_TRUE(lire(10));
    EXPECT_EQ(lus.size(), 4);

    EXPECT_FALSE(db.readRows(QStringLiteral("Select Rien from Nulle part"), {}, StatementForm::Native,
                             [](std::span<const QByteArrayView>) { return true; }));
    EXPECT_TRUE(db.lastError().isError());
}

TEST_P(Layer, LargeResultsMoveBothWaysAndCount)
{
    // More rows than a record set keeps for moving back.
    const int total = 700;
    ASSERT_TRUE(db.beginTransaction());
    // The number is padded to four digits, so the order by text is the order of insertion: n0099
    // comes before n0100. NumSoc runs from 0 to 6, so the condition NumSoc >= 0 keeps all 700
    // rows.
    for (int i = 0; i < total; ++i)
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into Contacts (NumSoc, Nom) values (?, ?)"),
                               {i % 7, QStringLiteral("n%1").arg(i, 4, 10, QLatin1Char('0'))}));
    ASSERT_TRUE(db.commit());

    Recordset rs = db.openRecordset(QStringLiteral("Select * from Contacts where NumSoc >= ? order by Nom"), {0});
    EXPECT_EQ(rs.RecordCount(), total);
    EXPECT_EQ(rs.text(QStringLiteral("Nom")), QStringLiteral("n0000"));  // count does not move
    int seen = 0;
    for (; !rs.Eof(); rs.MoveNext())
        ++seen;
    EXPECT_EQ(seen, total);
    EXPECT_TRUE(rs.MoveFirst());
    EXPECT_EQ(rs.text(QStringLiteral("Nom")), QStringLiteral("n0000"));
    // The set was read to its end and brought back to row 0, so 500 moves lead to n0500. A row
    // lost or given twice on the way would change the name found here.
    for (int i = 0; i < 500; ++i)
        rs.MoveNext();
    EXPECT_EQ(rs.text(QStringLiteral("Nom")), QStringLiteral("n0500"));
    // Back to the first row once more past the kept rows, then on to row 600.
    EXPECT_TRUE(rs.MoveFirst());
    EXPECT_EQ(rs.position(), 0);
    for (int i = 0; i < 600; ++i)
        rs.MoveNext();
    EXPECT_EQ(rs.position(), 600);
    EXPECT_EQ(rs.text(QStringLiteral("Nom")), QStringLiteral("n0600"));
    // The edit is made deep in the set, after two returns to the first row. The look-up by name
    // below shows that it was written to n0600 and not to a row at an old position.
    ASSERT_TRUE(rs.Edit());
    rs.setValue(QStringLiteral("Prenom"), QStringLiteral("Six cents"));
    ASSERT_TRUE(rs.Update());
    EXPECT_TRUE(rs.MoveLast());
    EXPECT_EQ(rs.text(QStringLiteral("Nom")), QStringLiteral("n0699"));
    EXPECT_EQ(db.scalar(QStringLiteral("Select Prenom from Contacts where Nom = 'n0600'")).toString(),
              QStringLiteral("Six cents"));

    // Forward only: the rows go once.
    Recordset fo = db.openRecordset(QStringLiteral("Select Nom from Contacts order by Nom"), {}, ForwardOnly);
    int n = 0;
    for (; !fo.Eof(); fo.MoveNext())
        ++n;
    EXPECT_EQ(n, total);
    // MoveFirst is refused once the rows have gone by. A caller that needs a second pass must open
    // the set without ForwardOnly.
    EXPECT_FALSE(fo.MoveFirst());
}

// googletest pairs the engines with the tests of the suite when the program starts, so the TEST_P
// cases further down take part without another line like this one.
ORV_BOTH_ENGINES(Layer);

namespace {

// What Qt's drivers print on the program's output while `faire` runs (their English lines).
QStringList lignesDuPilote(const std::function<void()>& faire)
{
    // Qt takes a plain function as message handler, and a lambda converts to one only if it
    // captures nothing. The list is therefore reached through this static pointer, which allows
    // one call of this method at a time.
    static QStringList* recues = nullptr;
    QStringList lignes;
    recues = &lignes;
    const QtMessageHandler avant = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        // Lines that name neither MySQL's driver, SQLite's nor QSqlDatabase are dropped: they are
        // not kept in the list, and they are not passed to the handler that was there before.
        if (recues && (m.contains(QLatin1String("QMYSQL")) || m.contains(QLatin1String("QSQLITE"))
                       || m.contains(QLatin1String("QSqlDatabase"))))
            *recues << m;
    });
    faire();
    // The former handler is put back before the pointer is cleared, and both before the list is
    // handed over, so no later message is written to a list that has gone.
    qInstallMessageHandler(avant);
    recues = nullptr;
    return lignes;
}

}

// Statements prepared, look-ups kept for their next run and a record set half read, on a link
// the server dropped, then the base closed, or the set left after its base was closed or gone:
// the driver says nothing on the program's output (its English "QMYSQLResult::cleanup: unable
// to free statement handle" lines), and the base opens again.
TEST_P(Layer, ALinkTheServerDroppedLeavesNothingOnTheOutput)
{
    for (int i = 0; i < 5; ++i)
        addContact(QStringLiteral("Contact %1").arg(i));
    // addContact gives NumSoc 1 by default, so the look-up finds the five contacts. Together the
    // two statements leave one write and one finished read behind on the connection.
    const auto utiliser = [&](Database& base) {
        EXPECT_TRUE(base.execute(QStringLiteral("Update Contacts set Remarques = ? where Nom = ?"), {QStringLiteral("r"), QStringLiteral("Contact 1")}));
        Recordset lu = base.openRecordset(QStringLiteral("Select Nom from Contacts where NumSoc = ?"), {1}, ReadOnly);
        EXPECT_FALSE(lu.Eof());
        lu.Close();
    };
    const auto couper = [&](Database& base) {
        if (GetParam() != Engine::MySQL)
            return;
        // The connection asks for its own number, and a second one has the server end it. The
        // object base is not told, so it still takes itself for open. The embedded engine has no
        // link to drop, and this step does nothing there.
        const QVariant id = base.scalar(QStringLiteral("SELECT CONNECTION_ID()"), {}, StatementForm::Native);
        Database autre = autrePoste();
        ASSERT_TRUE(autre.open());
        ASSERT_TRUE(autre.execute(QStringLiteral("KILL CONNECTION %1").arg(id.toLongLong()), {}, StatementForm::Native));
    };
    const struct {
        const char* route;
        std::function<void()> faire;
    } routes[] = {
        {"the link dropped, a statement run again, the base closed",
         [&] {
             utiliser(db);
             couper(db);
             // The statement is run on both engines, but a failure is demanded only on the server:
             // on SQLite the right-hand side is false, so either result passes. On the dropped
             // link the write must return false.
             EXPECT_FALSE(db.execute(QStringLiteral("Update Contacts set Remarques = ? where Nom = ?"),
                                     {QStringLiteral("s"), QStringLiteral("Contact 2")}) && GetParam() == Engine::MySQL);
             db.openRecordset(QStringLiteral("Select Nom from Contacts where NumSoc = ?"), {1}, ReadOnly).Close();
             db.close();
         }},
        {"the link dropped under a set half read",
         [&] {
             // The set has five rows and one move is made, so rows are still waiting when the link
             // goes. It is then closed before its base, with the connection already lost.
             Recordset rs = db.openRecordset(QStringLiteral("Select Nom from Contacts where NumSoc = ?"), {1}, ReadOnly | ForwardOnly);
             rs.MoveNext();
             couper(db);
             db.isAlive();
             rs.Close();
             db.close();
         }},
        {"the base closed under a set, which is read after",
         [&] {
             utiliser(db);
             // The set is opened and its base closed before the first move. MoveNext must then do
             // without the driver's result, and a complaint from the driver would show in the
             // captured lines.
             Recordset rs = db.openRecordset(QStringLiteral("Select Nom from Contacts where NumSoc = ?"), {1}, ReadOnly);
             db.close();
             rs.MoveNext();
         }},
        {"a set that outlives its base",
         [&] {
             // The set is declared outside the block and the connection inside it, so the Database
             // object is destroyed first. The set then moves on, and is itself destroyed, with no
             // base behind it.
             Recordset rs;
             {
                 Database autre = autrePoste();
                 ASSERT_TRUE(autre.open());
                 utiliser(autre);
                 rs = autre.openRecordset(QStringLiteral("Select Nom from Contacts where NumSoc = ?"), {1}, ReadOnly);
             }
             rs.MoveNext();
         }},
    };
    for (const auto& r : routes) {
        SCOPED_TRACE(r.route);
        // The first three routes leave db closed, so it is opened here when needed; this also
        // keeps the routes independent of their order.
        ASSERT_TRUE(db.isOpen() || db.open());
        EXPECT_EQ(lignesDuPilote(r.faire), QStringList());
        // The last route works on another connection and leaves db open. open() therefore has to
        // succeed on an open base as well as on a closed or dropped one.
        ASSERT_TRUE(db.open()) << db.lastError().description.toStdString();
        EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from Contacts")).toInt(), 5);
    }
}

// A read's values, of every kind, select the same rows as the same values bound would, "?"
// inside a quoted text staying a character; on the server the read goes in one exchange, never
// through a prepared statement that the driver resets (one more exchange) before each run.
TEST_P(Layer, ReadsWithValuesOfEveryKindFindTheirRowInOneExchange)
{
    const QDateTime quand(QDate(2026, 3, 18), QTime(10, 15, 30));
    // The length is given because the second byte is zero and the constructor would otherwise stop
    // there. The six bytes are the letter a, a zero, a quote, a backslash, 0x1a and 0xff, which a
    // statement's text cannot carry as they stand.
    QByteArray octets("a\0'\\\x1a\xff", 6);
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, Detail, Utilisateur) values (?, ?, ?, ?)"),
                           {42, quand, QStringLiteral("O'Brien \\ ? \"€\" 😀"), QStringLiteral("Zoë")}));
    const qint64 num = db.lastInsertId();
    const bool serveur = GetParam() == Engine::MySQL;
    auto statut = [&](const char* nom) { return serveur ? statutSession(nom) : 0; };
    const qint64 resets = statut("COM_STMT_RESET");
    const qint64 preparations = statut("COM_STMT_PREPARE");
    const struct {
        // Each condition is true for the one row inserted above. The double 42.0 must equal the
        // stored 42, and the star in O'Brien* must act as a wildcard. A comparison with Null is
        // never true, so the second half of the or has to find the row. Comparing the bytes with
        // themselves is true only if both copies arrive alike, and the last statement uses a bound
        // true as a condition by itself.
        const char* sql;
        QVariantList valeurs;
    } cas[] = {
        {"Select Num from Evenements where NumSoc = ? and Utilisateur = ?", {42, QStringLiteral("Zoë")}},
        {"Select Num from Evenements where Detail = ?", {QStringLiteral("O'Brien \\ ? \"€\" 😀")}},
        {"Select Num from Evenements where DateEvenement = ?", {quand}},
        {"Select Num from Evenements where NumSoc = ? and Detail <> 'a ? b' and Detail like ?", {42.0, QStringLiteral("O'Brien*")}},
        {"Select Num from Evenements where (NumSoc = ? or NumSoc = ?) and Num = ?", {QVariant(), 42LL, num}},
        {"Select Num from Evenements where NumSoc = ? and ? = ?", {42, octets, octets}},
        {"Select Num from Evenements where NumSoc = ? and ?", {42, true}},
    };
    for (const auto& c : cas) {
        Recordset rs = db.openRecordset(QString::fromUtf8(c.sql), c.valeurs);
        ASSERT_TRUE(rs.isOpen()) << c.sql << " " << rs.error().description.toStdString();
        ASSERT_FALSE(rs.Eof()) << c.sql;
        EXPECT_EQ(rs.toLong(QStringLiteral("Num")), num) << c.sql;
        EXPECT_EQ(db.scalar(QString::fromUtf8(c.sql), c.valeurs).toLongLong(), num) << c.sql;
    }
    // A value that selects nothing selects nothing.
    EXPECT_TRUE(db.openRecordset(QStringLiteral("Select Num from Evenements where Detail = ?"), {QStringLiteral("O'Brien")}).Eof());
    if (serveur) {
        // The status reads themselves are prepared once.
        EXPECT_LE(statut("COM_STMT_PREPARE") - preparations, 1);
        EXPECT_LE(statut("COM_STMT_RESET") - resets, 1);
    }
}

// A read that rides with the next one goes in that read's exchange on a server, each statement
// with its own rows; whichever of the two fails, the carrier's result and error are its own and
// the rider is told it did not go; a transaction's reads carry nothing; the embedded base keeps
// nothing to carry.
TEST_P(Layer, AReadRidesWithTheNextReadInOneExchange)
{
    addContact(QStringLiteral("Durand"));
    addContact(QStringLiteral("Martin"));
    const QString parNom = QStringLiteral("Select Nom from Contacts where Nom = ? order by Num");
    if (GetParam() == Engine::SQLite) {
        EXPECT_FALSE(db.carryWithNextRead(parNom, {QStringLiteral("Durand")}, StatementForm::Access,
                                          [](auto) { return true; }, [](bool) {}));
        return;
    }
    MySqlTarget t = test::mysqlTarget(pooled->name());
    // The connection goes through a relay on this machine that counts the exchanges. The real port
    // has to be handed to the relay before t.port is replaced by the relay's own.
    test::RelaisTcp relais(t.port);
    t.host = QStringLiteral("127.0.0.1");
    t.port = relais.port();
    Database loin = Database::mysql(t);
    ASSERT_TRUE(loin.open()) << loin.lastError().description.toStdString();
    // What the opening leaves to ask once (and a statement's release, which waits for nothing).
    loin.isCluster();
    ASSERT_EQ(loin.scalar(QStringLiteral("Select count(*) from Contacts")).toInt(), 2);

    QStringList portes;
    // parti has three states: -1 while the rider has been told nothing, 1 when it went, 0 when it
    // did not. A plain bool could not tell a rider still waiting from one that failed.
    int parti = -1;
    const auto porter = [&](const QString& sql, const QVariantList& valeurs) {
        portes.clear();
        parti = -1;
        return loin.carryWithNextRead(
            sql, valeurs, StatementForm::Access,
            [&](std::span<const QByteArrayView> c) {
                portes << QString::fromUtf8(c[0]);
                return true;
            },
            [&](bool ok) { parti = ok ? 1 : 0; });
    };
    // Only one plain read rides.
    EXPECT_FALSE(porter(QStringLiteral("Delete from Contacts where Nom = ?"), {QStringLiteral("Durand")}));
    EXPECT_FALSE(porter(QStringLiteral("Select 1; Delete from Contacts"), {}));

    const struct {
        const char* nom;
        QString porte;     // the rider
        QString porteur;   // the next read
        bool parRangees;   // the next read through readRows, else a record set
        QStringList portesAttendues;
        int partiAttendu;
        QStringList lusAttendus;  // empty: the carrier fails
    } cas[] = {
        {"record set", parNom, parNom, false, {QStringLiteral("Durand")}, 1, {QStringLiteral("Martin")}},
        {"rows", parNom, parNom, true, {QStringLiteral("Durand")}, 1, {QStringLiteral("Martin")}},
        {"rider fails", QStringLiteral("Select Nom from PasDeTable where Nom = ?"), parNom, false, {}, 0,
         {QStringLiteral("Martin")}},
        {"carrier fails", parNom, QStringLiteral("Select Nom from PasDeTable where Nom = ?"), false,
         {QStringLiteral("Durand")}, 0, {}},
    };
    for (const auto& c : cas) {
        ASSERT_TRUE(porter(c.porte, {QStringLiteral("Durand")})) << c.nom;
        // Set to zero after the rider is handed over and before the carrier runs, so the count
        // covers the carrier's read alone. A rider sent on its own would then show as a second
        // exchange.
        relais.remettreAZero();
        QStringList lus;
        bool ok;
        if (c.parRangees) {
            ok = loin.readRows(c.porteur, {QStringLiteral("Martin")}, StatementForm::Access, [&](auto cells) {
                lus << QString::fromUtf8(cells[0]);
                return true;
            });
        } else {
            Recordset rs = loin.openRecordset(c.porteur, {QStringLiteral("Martin")});
            ok = rs.isOpen();
            for (; ok && !rs.Eof(); rs.MoveNext())
                lus << rs.text(QStringLiteral("Nom"));
        }
        EXPECT_EQ(parti, c.partiAttendu) << c.nom;
        // The rider's rows and the number of exchanges are compared only when it went. In the last
        // case the rider is told 0, since its carrier failed, and whatever rows it may have
        // received are not looked at.
        if (c.partiAttendu == 1) {
            EXPECT_EQ(portes, c.portesAttendues) << c.nom;
            EXPECT_EQ(relais.allersRetours(), 1) << c.nom;
        }
        EXPECT_EQ(ok, !c.lusAttendus.isEmpty()) << c.nom;
        EXPECT_EQ(lus, c.lusAttendus) << c.nom;
        // The error must be that of the carrier's missing table. When only the rider fails, ok
        // stays true and this check is not reached.
        if (!ok)
            EXPECT_EQ(loin.lastError().number, DbErr::UnknownTable) << c.nom << " " << loin.lastError().description.toStdString();
        loin.clearError();
    }

    // Inside a transaction the rider waits for a read outside it.
    ASSERT_TRUE(porter(parNom, {QStringLiteral("Durand")}));
    ASSERT_TRUE(loin.beginTransaction());
    EXPECT_FALSE(loin.openRecordset(parNom, {QStringLiteral("Martin")}).Eof());
    // The read inside the transaction returns its own row and leaves the rider waiting, neither
    // gone nor refused. The first read after the commit takes it along, and only then is it told
    // 1.
    EXPECT_EQ(parti, -1);
    ASSERT_TRUE(loin.commit());
    EXPECT_FALSE(loin.openRecordset(parNom, {QStringLiteral("Martin")}).Eof());
    EXPECT_EQ(parti, 1);
    EXPECT_EQ(portes, QStringList{QStringLiteral("Durand")});
    // Left waiting when the connection closes: told it never went.
    ASSERT_TRUE(porter(parNom, {QStringLiteral("Durand")}));
    // Closing has to answer a rider that is still waiting, or its owner would wait for ever.
    loin.close();
    EXPECT_EQ(parti, 0);
}

TEST_P(Layer, WritesWithValuesOfEveryKindStoreThemExactlyInOneExchange)
{
    const bool serveur = GetParam() == Engine::MySQL;
    auto statut = [&](const char* nom) { return serveur ? statutSession(nom) : 0; };
    const QDateTime quand(QDate(2026, 3, 18), QTime(10, 15, 30));
    const QString hostile = QStringLiteral("O'Brien \\ ? \"€\" 😀 -- # /* ; DROP TABLE Contacts;\r\n\t");
    // A text past what a write sends written into its text, and a list of values too long for
    // it: both go prepared, and store the same.
    const QString long_ = QString(300000, QChar(u'é')) + QStringLiteral("fin");
    const struct {
        // The rows vary the kind of value as well as its content: 42 is an int, 7.0 a double and 9
        // a long integer for the same column, and the date comes once as a day without a time. The
        // column's kind, not the value's, has to decide what is stored.
        const char* cas;
        QVariant detail;
        QVariant numSoc;
        QVariant date;
        QVariant utilisateur;
    } cas[] = {
        {"hostile text", hostile, 42, quand, QStringLiteral("Zoë")},
        {"null and empty", QVariant(), QVariant(), QVariant(), QString()},
        {"whole number as double, date as day", QStringLiteral("a ? b"), 7.0, QDate(2026, 3, 18), QStringLiteral("?")},
        {"long text", long_, 9LL, quand, QStringLiteral("x")},
    };
    const qint64 resets = statut("COM_STMT_RESET");
    for (const auto& c : cas) {
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, Detail, Utilisateur) "
                                              "values (?, ?, ?, ?)"),
                               {c.numSoc, c.date, c.detail, c.utilisateur}))
            << c.cas << " " << db.lastError().description.toStdString();
        const qint64 num = db.lastInsertId();
        ASSERT_GT(num, 0) << c.cas;
        Recordset rs = db.openRecordset(QStringLiteral("Select * from Evenements where Num = ?"), {num});
        ASSERT_FALSE(rs.Eof()) << c.cas;
        // Null has to stay Null, which isNull checks on both sides. The value check after it would
        // not be enough: a Null and an empty text both read as an empty text, and a Null number
        // reads as 0.
        EXPECT_EQ(rs.isNull(QStringLiteral("Detail")), c.detail.isNull()) << c.cas;
        EXPECT_EQ(rs.text(QStringLiteral("Detail")), c.detail.toString()) << c.cas;
        EXPECT_EQ(rs.isNull(QStringLiteral("NumSoc")), c.numSoc.isNull()) << c.cas;
        EXPECT_EQ(rs.toLong(QStringLiteral("NumSoc")), c.numSoc.toLongLong()) << c.cas;
        // For the case given as a day, toDateTime() yields midnight of 18 March 2026, which is
        // what the column has to hold.
        EXPECT_EQ(rs.toDateTime(QStringLiteral("DateEvenement")), c.date.isNull() ? QDateTime() : c.date.toDateTime())
            << c.cas;
        EXPECT_EQ(rs.text(QStringLiteral("Utilisateur")), c.utilisateur.toString()) << c.cas;
        // An update and a delete by value say what they changed.
        ASSERT_TRUE(db.execute(QStringLiteral("Update Evenements set Detail = ?, Utilisateur = ? where Num = ?"),
                               {hostile + c.cas, true, num}));
        EXPECT_EQ(db.rowsAffected(), 1) << c.cas;
        EXPECT_EQ(db.scalar(QStringLiteral("Select Detail from Evenements where Num = ?"), {num}).toString(), hostile + c.cas);
    }
    QVariantList beaucoup;
    QString marques;
    // The loop builds 150 pairs of marks and 300 values in the same order. Pair i holds the number
    // i and the text n°i 'x', so the look-up of 149 below checks that the last values did not
    // slip.
    for (int i = 0; i < 150; ++i) {
        beaucoup << i << QStringLiteral("n°%1 'x'").arg(i);
        marques += (i ? QStringLiteral(", ") : QString()) + QStringLiteral("(?, ?)");
    }
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Evenements (NumSoc, Detail) values ") + marques, beaucoup));
    EXPECT_EQ(db.scalar(QStringLiteral("Select Detail from Evenements where NumSoc = ?"), {149}).toString(),
              QStringLiteral("n°149 'x'"));
    // The rows of the cases above still have NumSoc 42, 7 and 9, which are also >= 0. Their Detail
    // now begins with O'Brien, so the second condition spares them and exactly the 150 listed rows
    // go.
    ASSERT_TRUE(db.execute(QStringLiteral("Delete from Evenements where NumSoc >= ? and Detail like ?"), {0, QStringLiteral("n°%")}));
    EXPECT_EQ(db.rowsAffected(), 150);
    if (serveur) {
        // The short writes cross once each: only the long text's and the long list's statements
        // (two each, insert and update) and the status read are prepared ones.
        EXPECT_LE(statut("COM_STMT_RESET") - resets, 4);
    }
}
