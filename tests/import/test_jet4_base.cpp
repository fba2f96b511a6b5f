// A real Jet4 file of the previous version's base, written by the test writer, read back: by
// mdbtools' own programs when they are installed (the list of tables, the schema, every row
// exported equal), and by the Access reader the takeover uses, from the file and from memory,
// every table and every value typed as its column says, with texts stored compressed or plain.
#include "Jet4Fixture.h"
#include "TestEnv.h"

#include "import/BaseAccess.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>

using namespace orv;
using namespace orv::import;
using namespace orv::test;

namespace {

// One fixed day for every test in the file: the rows written and the rows expected both come from
// ancienneBaseJet4 called with it, so dates counted from that day agree whenever the tests are
// run.
const QDate kAujourdhuiJet4(2026, 3, 20);

// A base made in memory, opened as the program opens one: from its file.
std::unique_ptr<BasePrecedente> ouvrirOctets(const QByteArray& octets)
{
    const QString chemin = freshFolder(QStringLiteral("jet4octets")) + QStringLiteral("/Orvelle.mde");
    QFile f(chemin);
    // A short write counts as a failure too, so a truncated base is not handed to the reader as if
    // it were whole.
    if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size())
        return nullptr;
    // Closed before the path is opened again, since QFile may still hold the last bytes in its
    // buffer.
    f.close();
    return ouvrirBaseAccess(chemin);
}
// The pattern given to mdb-export's -T option. attenduExportJet4 writes the same form in Qt's own
// notation, so the two must change together.
const QString kFormatExportJet4 = QStringLiteral("%Y-%m-%d %H:%M:%S");

struct StockageJet4 {
    const char* nom;
    Jet4Options options;
};

// The whole old base is written and read once per entry, so both ways of storing texts go through
// the same checks. The name goes to SCOPED_TRACE and tells which storage a failure belongs to.
const StockageJet4 kStockagesJet4[] = {
    {"compressed texts", Jet4Options{true, 256}},
    {"plain texts, memos on their own pages, a database password",
     Jet4Options{false, 0, QStringLiteral("505020206060")}},
};

// QVariantList::value gives an invalid variant past the end of a row, and that counts as null here
// like a stored null.
bool nulJet4(const QVariant& v) { return !v.isValid() || v.isNull(); }

// What the reader gives for a value the writer was handed: empty texts read as null (Access
// does not tell them apart there), yes/no never null.
QVariant attenduLecteurJet4(Jet4Type type, const QVariant& v)
{
    // Tested before the general null case, because a null yes/no is expected as false and not as a
    // null value.
    if (type == Jet4Type::Boolean)
        return QVariant(!nulJet4(v) && v.toBool());
    if (nulJet4(v))
        return QVariant();
    switch (type) {
    case Jet4Type::Text:
    case Jet4Type::Memo:
        return v.toString().isEmpty() ? QVariant() : QVariant(v.toString());
    // Integers are expected as 64-bit values, whatever integer type the row was built with: the
    // int 12 in a row becomes the qlonglong 12.
    case Jet4Type::Long: return QVariant(v.toLongLong());
    case Jet4Type::Double: return QVariant(v.toDouble());
    case Jet4Type::Date: return QVariant(v.toDateTime());
    default: return QVariant();
    }
}

// What mdb-export prints for the table, dates in kFormatExportJet4.
QString attenduExportJet4(const Jet4Table& t)
{
    // Built as one string compared whole with the program's output: a line of unquoted column
    // names, then one line per row, each ended by a newline, in the order the rows were given to
    // the writer.
    QStringList noms;
    for (const Jet4Column& c : t.columns)
        noms << c.name;
    QString csv = noms.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const QVariantList& ligne : t.rows) {
        QStringList champs;
        for (qsizetype i = 0; i < t.columns.size(); ++i) {
            const QVariant v = ligne.value(i);
            const Jet4Type type = t.columns[i].type;
            // Yes/no comes first because it has no empty form in the export: a null prints as 0,
            // where the next branch would leave the field blank.
            if (type == Jet4Type::Boolean) {
                champs << (!nulJet4(v) && v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
            } else if (nulJet4(v) || v.toString().isEmpty()) {
                // Null and empty text both give a bare empty field without quotes, so this
                // comparison does not tell them apart.
                champs << QString();
            } else if (type == Jet4Type::Date) {
                champs << QLatin1Char('"') + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('"');
            } else if (type == Jet4Type::Text || type == Jet4Type::Memo) {
                // A quote inside a text is doubled, as CSV asks: the text a "b" c is expected as
                // "a ""b"" c". Commas and line breaks need nothing more, being inside the quotes.
                champs << QLatin1Char('"') + v.toString().replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
            } else {
                // Whole numbers and doubles remain, printed without quotes.
                champs << v.toString();
            }
        }
        csv += champs.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return csv;
}

// Gives back what the program printed. A program that does not start, runs past 30 seconds or ends
// with an error gives a text holding its error output instead, so the caller's comparison fails
// and shows the reason.
QString lancerOutilJet4(const QString& programme, const QStringList& arguments)
{
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

}

TEST(Jet4Base, TheFixtureRowsMatchTheirColumns)
{
    // A row one value short would pass unseen elsewhere, since value(i) reads the missing place as
    // null both in the expected values and in the comparison.
    for (const Jet4Table& t : ancienneBaseJet4(kAujourdhuiJet4))
        for (qsizetype i = 0; i < t.rows.size(); ++i)
            EXPECT_EQ(t.rows[i].size(), t.columns.size()) << t.name.toStdString() << " row " << i;
}

TEST(Jet4Base, MdbToolsReadEveryTableBackEqual)
{
    const QString export_ = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
    const QString tables = QStandardPaths::findExecutable(QStringLiteral("mdb-tables"));
    const QString schema = QStandardPaths::findExecutable(QStringLiteral("mdb-schema"));
    // All three programs are needed; with one missing the test is skipped, not failed.
    if (export_.isEmpty() || tables.isEmpty() || schema.isEmpty())
        GTEST_SKIP() << "mdbtools' programs are not installed";
    // mdbtools' programs read the flags of deleted and moved rows the other way round; the rows
    // stay in place here.
    QList<Jet4Table> base;
    // Each table is taken by copy so that its lists of deleted and moved rows can be emptied. The
    // resulting list is both what is written and what is compared, so dropped tables are left out
    // of it.
    for (Jet4Table t : ancienneBaseJet4(kAujourdhuiJet4)) {
        t.deleted = t.moved = {};
        if (!t.dropped)
            base << t;
    }
    for (const StockageJet4& s : kStockagesJet4) {
        SCOPED_TRACE(s.nom);
        const QString chemin = freshFolder(QStringLiteral("jet4outils")) + QStringLiteral("/Orvelle.mde");
        ASSERT_TRUE(writeJet4Database(chemin, base, s.options));

        // Splitting and joining again evens out the spaces between names, and trimming takes off
        // the space and newline at the end. The order of the names is checked as well.
        EXPECT_EQ(lancerOutilJet4(tables, {chemin}).split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' ')).trimmed(),
                  QStringLiteral("Societes AppelOffres Contrat CV"));
        // Each column on a line of its own with its type.
        const QStringList ddl = lancerOutilJet4(schema, {chemin}).split(QLatin1Char('\n'));
        const std::pair<const char*, const char*> colonnes[] = {
            {"CREATE TABLE [Societes]", ""}, {"CREATE TABLE [CV]", ""},   {"[Prénom]", "Text (255)"},
            {"[Remarques]", "Memo/Hyperlink"}, {"[ModeAO]", "Long Integer"}, {"[DateLimite]", "DateTime"},
            {"[Actif]", "Boolean"},          {"[Salaire]", "Double"},
        };
        // Name and type must be found on the same line, so a type belonging to another column does
        // not satisfy the check. Which table the column stands in is not looked at.
        for (const auto& [nom, type] : colonnes)
            EXPECT_TRUE(std::any_of(ddl.begin(), ddl.end(), [&](const QString& l) {
                return l.contains(QString::fromUtf8(nom)) && l.contains(QString::fromUtf8(type));
            })) << nom;

        // The -T option fixes the form of dates, which would otherwise follow the program's
        // default.
        for (const Jet4Table& t : base)
            EXPECT_EQ(lancerOutilJet4(export_, {QStringLiteral("-T"), kFormatExportJet4, chemin, t.name}),
                      attenduExportJet4(t))
                << t.name.toStdString();
    }
}

TEST(Jet4Base, TheAccessReaderReadsEveryTableAndValue)
{
    // Unlike the mdbtools test, this one keeps the deleted, moved and dropped entries of the
    // fixture, so the reader has to sort them out itself.
    const QList<Jet4Table> base = ancienneBaseJet4(kAujourdhuiJet4);
    for (const StockageJet4& s : kStockagesJet4) {
        const QString chemin = freshFolder(QStringLiteral("jet4lecteur")) + QStringLiteral("/Orvelle.mde");
        ASSERT_TRUE(writeJet4Database(chemin, base, s.options));
        {
            const std::unique_ptr<BasePrecedente> lu = ouvrirBaseAccess(chemin);
            SCOPED_TRACE(s.nom);
            ASSERT_NE(lu, nullptr);
            for (const Jet4Table& t : base) {
                if (t.dropped)
                    continue;
                const std::optional<TableAncienne> table = lu->table(t.name);
                ASSERT_TRUE(table.has_value()) << t.name.toStdString();
                QStringList noms;
                for (const Jet4Column& c : t.columns)
                    noms << c.name;
                EXPECT_EQ(table->colonnes, noms);
                // The expected rows come from the fixture's own list of live rows, in order, and
                // are compared by position.
                const QList<QVariantList> vivantes = lignesVivantesJet4(t);
                // An assertion and not an expectation: the loops below index both lists with the
                // same r.
                ASSERT_EQ(table->lignes.size(), vivantes.size()) << t.name.toStdString();
                for (qsizetype r = 0; r < vivantes.size(); ++r)
                    for (qsizetype c = 0; c < t.columns.size(); ++c)
                        EXPECT_EQ(table->lignes[r].value(c), attenduLecteurJet4(t.columns[c].type, vivantes[r].value(c)))
                            << t.name.toStdString() << " row " << r << " column " << t.columns[c].name.toStdString();
            }
            // Names of tables and columns as the takeover spells them.
            const std::optional<TableAncienne> cv = lu->table(QStringLiteral("cv"));
            ASSERT_TRUE(cv.has_value());
            // The column is written Prénom in the base and the table CV, so this finds them
            // without regard to case or accents.
            EXPECT_EQ(cv->texte(0, QStringLiteral("PRENOM")), QString::fromUtf8("Élodie"));
            EXPECT_EQ(cv->texte(0, QStringLiteral("Nationalite")), QString::fromUtf8("Française"));
            const std::optional<TableAncienne> ao = lu->table(QStringLiteral("APPELOFFRES"));
            ASSERT_TRUE(ao.has_value());
            // Row 1 is the second vacancy, whose memo is the fixture's long text; it must come
            // back whole under both storages.
            EXPECT_EQ(ao->texte(1, QStringLiteral("TexteAO")), texteLongJet4());
            EXPECT_EQ(ao->lignes.size(), 6);
            // A name that is not among the live tables gives no value at all, which a caller can
            // tell from a table with no rows.
            EXPECT_FALSE(lu->table(QStringLiteral("Candidats")).has_value());
        }
    }
}

TEST(Jet4Base, DeletedRowsAreLeftOutAndMovedRowsReadInTheirPlace)
{
    // Rows over several pages; moved rows land on the last pages, far from their places.
    Jet4Table t{QStringLiteral("Contacts"),
                {{QStringLiteral("Num"), Jet4Type::Long}, {QStringLiteral("Nom"), Jet4Type::Text},
                 {QStringLiteral("Notes"), Jet4Type::Memo}},
                {},
                {},
                {}};
    // Every seventh row has a memo of 120 characters and the others one of 3, so rows differ in
    // length and their offsets in a page cannot be guessed from their number.
    for (int i = 0; i < 300; ++i)
        t.rows << QVariantList{i, QStringLiteral("Contact n°%1").arg(i), QString(i % 7 == 0 ? 120 : 3, QChar(u'é'))};
    // The numbers are row indexes, and also the values of Num, since row i was given Num i. A
    // failed comparison therefore names the rows concerned.
    const struct {
        const char* nom;
        QList<int> supprimees, deplacees;
    } cas[] = {
        {"first and last rows deleted", {0, 299}, {}},
        {"rows moved", {}, {1, 150, 298}},
        {"deleted and moved on one page", {3, 4, 200}, {5, 6, 201}},
        {"every row moved", {}, [] { QList<int> l; for (int i = 0; i < 300; ++i) l << i; return l; }()},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each case starts from an unmarked copy, so deletions and moves do not add up from one
        // case to the next.
        Jet4Table u = t;
        u.deleted = c.supprimees;
        u.moved = c.deplacees;
        const std::unique_ptr<BasePrecedente> lu = ouvrirOctets(jet4Database({u}));
        ASSERT_NE(lu, nullptr);
        const std::optional<TableAncienne> table = lu->table(QStringLiteral("Contacts"));
        ASSERT_TRUE(table.has_value());
        QList<qlonglong> nums, attendus;
        for (const QVariantList& l : table->lignes)
            nums << l.value(0).toLongLong();
        for (const QVariantList& l : lignesVivantesJet4(u))
            attendus << l.value(0).toLongLong();
        // Lists are compared, not sets: a moved row read where it landed instead of where it
        // belongs would put its number out of order and fail. With rows 0 and 299 deleted, 298
        // numbers are left.
        EXPECT_EQ(nums, attendus);
        // The name must belong to the number beside it, Num 150 with "Contact n°150", which
        // catches a row put together from the columns of two.
        for (const QVariantList& l : table->lignes)
            EXPECT_EQ(l.value(1).toString(), QStringLiteral("Contact n°%1").arg(l.value(0).toLongLong()));
    }
}

TEST(Jet4Base, DecimalsReadTheSameOnADesktopWritingDecimalCommas)
{
    // Copied into a string because the text setlocale points to may be overwritten by the next
    // call.
    const std::string avant = setlocale(LC_NUMERIC, nullptr);
    const char* virgule = nullptr;
    // Systems spell the same locale differently. The first name accepted is already in force when
    // the loop ends, so nothing more is set.
    for (const char* nom : {"fr_FR.UTF-8", "fr_FR.utf8", "fr_FR", "de_DE.UTF-8"})
        if (setlocale(LC_NUMERIC, nom)) {
            virgule = nom;
            break;
        }
    // Where no such locale is installed, the French one is built in a folder of the test's own.
    const QByteArray cheminLocalesAvant = qgetenv("LOCPATH");
    // The exit code of localedef is not looked at: setlocale, called after LOCPATH points to the
    // new folder, decides whether the locale can be used.
    if (!virgule && !QStandardPaths::findExecutable(QStringLiteral("localedef")).isEmpty()) {
        const QString dossier = freshFolder(QStringLiteral("jet4locales"));
        QProcess::execute(QStringLiteral("localedef"),
                          {QStringLiteral("-i"), QStringLiteral("fr_FR"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                           dossier + QStringLiteral("/fr_FR.UTF-8")});
        qputenv("LOCPATH", QFile::encodeName(dossier));
        if (setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
            virgule = "fr_FR.UTF-8 (built)";
    }
    // Locale and environment belong to the whole process. The guard puts them back on every way
    // out, and stands before the skip and the assertions because those return early.
    auto remettre = qScopeGuard([&] {
        setlocale(LC_NUMERIC, avant.c_str());
        // A null value means LOCPATH was not set at all, an empty one that it was set to nothing;
        // each is restored as it was.
        if (cheminLocalesAvant.isNull())
            qunsetenv("LOCPATH");
        else
            qputenv("LOCPATH", cheminLocalesAvant);
    });
    if (!virgule)
        GTEST_SKIP() << "no locale with a decimal comma";
    Jet4Table t{QStringLiteral("Tarifs"), {{QStringLiteral("Montant"), Jet4Type::Double}}, {}, {}, {}};
    // A half, a negative below one, a number short enough to take an exponent and one of twelve
    // digits. Under a decimal comma, C functions print 1850.5 as "1850,5" and stop at the point
    // when reading "1850.5", giving 1850.
    const double montants[] = {1850.5, -0.25, 1e-7, 123456789.125};
    for (double m : montants)
        t.rows << QVariantList{m};
    const std::unique_ptr<BasePrecedente> lu = ouvrirOctets(jet4Database({t}));
    ASSERT_NE(lu, nullptr);
    const std::optional<TableAncienne> table = lu->table(QStringLiteral("Tarifs"));
    ASSERT_TRUE(table.has_value());
    ASSERT_EQ(table->lignes.size(), std::size(montants));
    for (qsizetype i = 0; i < table->lignes.size(); ++i)
        EXPECT_EQ(table->lignes[i].value(0), QVariant(montants[i])) << virgule;
    // The desktop's own form is back once the table is read.
    EXPECT_STREQ(localeconv()->decimal_point, ",");
}

namespace {

// Reads n bytes, four at most, lowest first: 34 12 gives 0x1234. The cast to uchar keeps a byte of
// 0x80 or more from spreading its sign over the higher bits. The caller keeps at + n inside the
// array.
quint32 octetsJet4(const QByteArray& b, qsizetype at, int n)
{
    quint32 v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | uchar(b[at + i]);
    return v;
}

// The reverse of octetsJet4: 0x0103 on two bytes is written 03 01. Bits of v beyond n bytes are
// dropped.
void mettreJet4(QByteArray& b, qsizetype at, quint32 v, int n)
{
    for (int i = 0; i < n; ++i, v >>= 8)
        b[at + i] = char(v & 0xff);
}

// The table defined on `page` given a usage map of no byte at all: a new row on the map page
// starting where the row before it starts.
QByteArray carteAbimeeJet4(QByteArray b, int page)
{
    const qsizetype cartes = 4096;   // page 1
    // A data page keeps its number of rows at offset 12 and, from offset 14, two bytes per row
    // giving where it starts.
    const int n = int(octetsJet4(b, cartes + 12, 2));
    // Rows fill the page from its end, each stopping where the one before it starts, so an equal
    // start means a length of zero. With three rows, the new slot at offset 20 copies the one at
    // 18. At least one row must be there already.
    mettreJet4(b, cartes + 14 + 2 * n, octetsJet4(b, cartes + 14 + 2 * (n - 1), 2), 2);
    mettreJet4(b, cartes + 12, quint32(n + 1), 2);
    // The definition page points to its usage map at offset 55: the row in the low byte, the page
    // in the three above. Row 3 of page 1 is 0x0103. The row number has to stay under 256.
    mettreJet4(b, qsizetype(page) * 4096 + 55, (1u << 8) | quint32(n), 4);
    return b;
}

}

TEST(Jet4Base, ADamagedUsageMapIsRefusedWithoutACrash)
{
    const QByteArray saine = jet4Database(ancienneBaseJet4(kAujourdhuiJet4));
    // Page 3 is written into the test, so its type byte is checked first; if the writer laid pages
    // out otherwise, the damage would fall elsewhere.
    ASSERT_EQ(saine[3 * 4096], '\x02');   // the first table's definition: Societes
    // The catalog's map damaged: no base.
    EXPECT_EQ(ouvrirOctets(carteAbimeeJet4(saine, 2)), nullptr);
    // A table's map damaged: that table cannot be read, the others can.
    const std::unique_ptr<BasePrecedente> lu = ouvrirOctets(carteAbimeeJet4(saine, 3));
    // The catalog is intact here, so the base opens; the damage shows when the table itself is
    // asked for.
    ASSERT_NE(lu, nullptr);
    EXPECT_FALSE(lu->table(QStringLiteral("Societes")).has_value());
    const std::optional<TableAncienne> cv = lu->table(QStringLiteral("CV"));
    ASSERT_TRUE(cv.has_value());
    EXPECT_EQ(cv->lignes.size(), 4);
}

TEST(Jet4Base, ADroppedTableIsNotRead)
{
    // A table dropped then made again under the same name, and one only dropped: their pages
    // are still there, their catalog rows deleted.
    Jet4Table ancienCV{QStringLiteral("CV"), {{QStringLiteral("Nom"), Jet4Type::Text}}, {{QStringLiteral("Ancien")}}, {}, {}, true};
    Jet4Table cv{QStringLiteral("CV"), {{QStringLiteral("Nom"), Jet4Type::Text}}, {{QStringLiteral("Actuel")}}, {}, {}, false};
    Jet4Table temporaire{QStringLiteral("Temporaire"), {{QStringLiteral("Nom"), Jet4Type::Text}}, {{QStringLiteral("x")}}, {}, {}, true};
    // The dropped CV is handed to the writer before the live one, so a reader stopping at the
    // first CV it met would answer "Ancien".
    const std::unique_ptr<BasePrecedente> lu = ouvrirOctets(jet4Database({ancienCV, temporaire, cv}));
    ASSERT_NE(lu, nullptr);
    const std::optional<TableAncienne> table = lu->table(QStringLiteral("CV"));
    ASSERT_TRUE(table.has_value());
    ASSERT_EQ(table->lignes.size(), 1);
    EXPECT_EQ(table->texte(0, QStringLiteral("Nom")), u"Actuel");
    EXPECT_FALSE(lu->table(QStringLiteral("Temporaire")).has_value());
}

TEST(Jet4Base, AMemoChainThatComesBackOnItselfIsPassedOver)
{
    Jet4Table t{QStringLiteral("Societes"),
                {{QStringLiteral("nomsociete"), Jet4Type::Text}, {QStringLiteral("Remarques"), Jet4Type::Memo}},
                {{QStringLiteral("Avant"), QStringLiteral("court")},
                 {QStringLiteral("Boucle"), QString(6000, QChar(0x20ac))},
                 {QStringLiteral("Après"), QStringLiteral("court")}},
                {},
                {},
                {}};
    // The euro sign takes two bytes, so 6000 of them make 12000, too many for one page of 4096:
    // the memo has to be stored as a chain of pages.
    QByteArray b = jet4Database({t});
    // The first page of the long memo's chain: its one part now holds only a link to itself.
    bool abime = false;
    for (qsizetype p = 1; p < b.size() / 4096 && !abime; ++p) {
        const qsizetype page = p * 4096;
        // A page of long values is a data page, type 1, with the letters LVAL where others name
        // their table.
        if (b[page] != 1 || b.mid(page + 4, 4) != "LVAL")
            continue;
        // Row 0 now starts at 4092 and so covers the last four bytes of the page, just the link
        // that begins each part of a chain.
        mettreJet4(b, page + 14, 4096 - 4, 2);
        // The link is page p, row 0, which is this very part. For page 9 the value is 0x0900, and
        // following it without a limit would not end.
        mettreJet4(b, page + 4096 - 4, quint32(p) << 8, 4);
        abime = true;
    }
    // Without a patched page the test would be reading an undamaged base.
    ASSERT_TRUE(abime);
    const std::unique_ptr<BasePrecedente> lu = ouvrirOctets(b);
    ASSERT_NE(lu, nullptr);
    const std::optional<TableAncienne> table = lu->table(QStringLiteral("Societes"));
    ASSERT_TRUE(table.has_value());
    // The whole row with the looping memo is left out, not just its memo, and the rows on either
    // side are still read in order.
    ASSERT_EQ(table->lignes.size(), 2);
    EXPECT_EQ(table->texte(0, QStringLiteral("nomsociete")), u"Avant");
    EXPECT_EQ(table->texte(1, QStringLiteral("nomsociete")), u"Après");
}
