// The Access reader runs mdbtools in its helper program: what it makes of a helper that
// crashes, hangs, or writes something other than its tables, when the base is opened and when
// a table is read (the takeover ends with the unreadable base's message, once, and writes no
// row), and how a well-formed output is typed.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "import/BaseAccess.h"
#include "import/RepriseBase.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>

using namespace orv;
using namespace orv::import;

namespace {

// The helper's time limit in these tests: a hanging stand-in is stopped this soon.
constexpr int kDelaiAideAccessMs = 400;

// A stand-in helper: a shell script answering "tables" with `tables`, and "table" with `table`.
QString aideAccess(const QString& dossier, const QString& nom, const QByteArray& tables, const QByteArray& table)
{
    const QString chemin = dossier + QLatin1Char('/') + nom;
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    // ":" stands for a branch left empty, which the shell would refuse.
    f.write("#!/bin/sh\nif [ \"$1\" = tables ]; then\n" + (tables.isEmpty() ? ":" : tables) + "\nelse\n"
            + (table.isEmpty() ? ":" : table) + "\nfi\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return chemin;
}

QByteArray imprimerAccess(const QByteArray& sortie) { return "printf '" + sortie + "'"; }

// The takeover reads these three tables, in this order.
const QByteArray kTablesAccess = imprimerAccess("orvelle-mdb 1\\nN\\tSocietes\\nN\\tAppelOffres\\nN\\tContrat\\nF\\t3\\n");
const QByteArray kPlanteAccess = "kill -SEGV $$";
const QByteArray kBloqueAccess = "exec sleep 30";

}

class RepriseAccessAide : public test::EngineTest {};

TEST_P(RepriseAccessAide, AHelperThatFailsGivesTheMessageOnceAndNoRow)
{
    if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
        GTEST_SKIP() << "no test MariaDB server";
    const QString dossier = test::freshFolder(QStringLiteral("accessaide"));
    const QString base = dossier + QStringLiteral("/Orvelle.mde");
    QFile f(base);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("une base");
    f.close();
    const struct {
        const char* nom;
        QByteArray tables;
        QByteArray table;
    } cas[] = {
        // When the base is opened.
        {"crash on open", kPlanteAccess, {}},
        {"hang on open", kBloqueAccess, {}},
        {"garbage on open", "echo 'Societes AppelOffres'", {}},
        {"list without its end line", imprimerAccess("orvelle-mdb 1\\nN\\tSocietes\\n"), {}},
        {"list miscounted", imprimerAccess("orvelle-mdb 1\\nN\\tSocietes\\nF\\t2\\n"), {}},
        {"list then a failure status", kTablesAccess + "; exit 3", {}},
        // When a table is read.
        {"crash on a table", kTablesAccess, kPlanteAccess},
        {"hang on a table", kTablesAccess, kBloqueAccess},
        {"hang after a first row", kTablesAccess,
         imprimerAccess("orvelle-mdb 1\\nC\\tTnomsociete\\nL\\tACME\\n") + "; exec sleep 30"},
        {"table without its end line", kTablesAccess, imprimerAccess("orvelle-mdb 1\\nC\\tTnomsociete\\nL\\tACME\\n")},
        {"row with a value too many", kTablesAccess,
         imprimerAccess("orvelle-mdb 1\\nC\\tTnomsociete\\nL\\tACME\\tLyon\\nF\\t1\\n")},
        {"rows miscounted", kTablesAccess, imprimerAccess("orvelle-mdb 1\\nC\\tTnomsociete\\nL\\tACME\\nF\\t2\\n")},
        {"unknown escape", kTablesAccess, imprimerAccess("orvelle-mdb 1\\nC\\tTnomsociete\\nL\\tAC\\\\qME\\nF\\t1\\n")},
        {"unknown kind of column", kTablesAccess, imprimerAccess("orvelle-mdb 1\\nC\\tZnomsociete\\nL\\tACME\\nF\\t1\\n")},
        {"no header", kTablesAccess, imprimerAccess("C\\tTnomsociete\\nL\\tACME\\nF\\t1\\n")},
        {"table then a failure status", kTablesAccess,
         imprimerAccess("orvelle-mdb 1\\nC\\tTnomsociete\\nL\\tACME\\nF\\t1\\n") + "; exit 2"},
    };
    const OuvreurBasePrecedente precedent = setOuvreurBasePrecedente({});
    installLecteurAccess();
    state().setSetting(QStringLiteral("CheminOrv"), base);
    const ProgrammeLecteurAccess avant = setProgrammeLecteurAccess({dossier + QStringLiteral("/absent"), kDelaiAideAccessMs});
    auto remettre = qScopeGuard([&] {
        setProgrammeLecteurAccess(avant);
        state().setSetting(QStringLiteral("CheminOrv"), QString());
        setOuvreurBasePrecedente(precedent);
    });
    {
        SCOPED_TRACE("no helper");
        MessageRecorder m;
        ReprendreBasePrecedente(db, [](const QString&) { return QString(); });
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].texte, kMessageAccesBasePrecedente);
    }
    int n = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString aide = aideAccess(dossier, QStringLiteral("aide%1").arg(++n), c.tables, c.table);
        ASSERT_FALSE(aide.isEmpty());
        setProgrammeLecteurAccess({aide, kDelaiAideAccessMs});
        MessageRecorder m;
        const BilanRepriseBase b = ReprendreBasePrecedente(db, [](const QString&) { return QString(); });
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].texte, kMessageAccesBasePrecedente);
        EXPECT_EQ(b.societes, 0);
        EXPECT_EQ(b.evenementsAO, 0);
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Societes")).toInt(), 0);
    }
}

ORV_BOTH_ENGINES(RepriseAccessAide);

TEST(BaseAccessAide, TheHelpersTablesAreTypedByColumn)
{
    const QString dossier = test::freshFolder(QStringLiteral("accessaidetypes"));
    const QString base = dossier + QStringLiteral("/Orvelle.mde");
    QFile f(base);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("une base");
    f.close();
    // Two tables; the second cannot be read ("R"), which is no failure of the helper.
    const QByteArray table = "if [ \"$3\" = 1 ]; then "
                             + imprimerAccess("orvelle-mdb 1\\nR\\nF\\t0\\n") + "; exit 0; fi; "
                             + imprimerAccess("orvelle-mdb 1\\n"
                                              "C\\tTNom\\tINum\\tRMontant\\tDCreation\\tBActif\\tXPhoto\\tTVide\\n"
                                              "L\\tA\\\\tB\\\\\\\\C\\\\nD\\t-42\\t1850.5\\t2005-04-15 14:30:00\\t1\\tx\\t\\n"
                                              "L\\t\\t\\t\\t\\t0\\t\\t\\n"
                                              "L\\tÉlodie\\t7 ans\\tn/a\\t31/12/2005\\t\\t\\t\\n"
                                              "F\\t3\\n");
    const QString aide = aideAccess(
        dossier, QStringLiteral("aide"),
        imprimerAccess("orvelle-mdb 1\\nN\\tSociétés\\nN\\tPhotos\\nF\\t2\\n"), table);
    const ProgrammeLecteurAccess avant = setProgrammeLecteurAccess({aide, kDelaiAideAccessMs});
    auto remettre = qScopeGuard([&] { setProgrammeLecteurAccess(avant); });
    MessageRecorder m;
    const std::unique_ptr<BasePrecedente> lu = ouvrirBaseAccess(base);
    ASSERT_NE(lu, nullptr);
    const std::optional<TableAncienne> t = lu->table(QStringLiteral("SOCIETES"));
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->colonnes, (QStringList{"Nom", "Num", "Montant", "Creation", "Actif", "Photo", "Vide"}));
    ASSERT_EQ(t->lignes.size(), 3);
    const QList<QVariantList> attendues = {
        {QStringLiteral("A\tB\\C\nD"), qlonglong(-42), 1850.5, QDateTime(QDate(2005, 4, 15), QTime(14, 30)), true,
         QVariant(), QVariant()},
        {QVariant(), QVariant(), QVariant(), QVariant(), false, QVariant(), QVariant()},
        // Values their column's kind cannot take: kept as texts, a date not a date is null.
        {QString::fromUtf8("Élodie"), QStringLiteral("7 ans"), QStringLiteral("n/a"), QVariant(), QVariant(), QVariant(),
         QVariant()},
    };
    for (qsizetype r = 0; r < attendues.size(); ++r)
        for (qsizetype c = 0; c < attendues[r].size(); ++c)
            EXPECT_EQ(t->lignes[r].value(c), attendues[r][c]) << "row " << r << " column " << c;
    EXPECT_FALSE(lu->table(QStringLiteral("Photos")).has_value());
    EXPECT_FALSE(lu->table(QStringLiteral("Absente")).has_value());
    // A table the helper could not read is no failure of the base: no message, the rest reads.
    EXPECT_TRUE(m.shown.isEmpty());
    EXPECT_TRUE(lu->table(QStringLiteral("Sociétés")).has_value());
}
