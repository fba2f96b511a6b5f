// The candidates' counts by status that the base keeps ahead for the candidate list: always a
// count of the rows, on both engines, whoever writes them (this connection, another
// workstation's, a change rolled back), and made right once for a base that had none.
#include "DbTestSupport.h"

#include <atomic>
#include <thread>

#include "database/Schema.h"
#include "database/StatutsCV.h"

using namespace orv;

namespace {

class StatutsCVTest : public test::EngineTest {
protected:
    struct Groupe {
        bool nul;
        QString statut;
        int nb;
    };
    QList<Groupe> groupes(const QString& sql)
    {
        QList<Groupe> out;
        Recordset rs = db.openRecordset(sql, {}, ReadOnly, StatementForm::Native);
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            out.append({rs.value(0).toInt() != 0, rs.text(1), rs.value(2).toInt()});
        return out;
    }
    // Every group of a count of the rows has its count kept, found by the base's own comparison
    // of statuses, and nothing more is kept.
    void egauxAuCompte(const char* etape)
    {
        SCOPED_TRACE(etape);
        const QList<Groupe> compte =
            groupes(QStringLiteral("SELECT StatutCV IS NULL, COALESCE(StatutCV, ''), COUNT(*) FROM CV GROUP BY StatutCV"));
        const QList<Groupe> tenus = groupes(QStringLiteral("SELECT Nul, Statut, Nb FROM StatutsCV WHERE Nb > 0"));
        EXPECT_EQ(tenus.size(), compte.size());
        for (const Groupe& g : compte)
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT Nb FROM StatutsCV WHERE Nul = ? AND Statut = ?"), {int(g.nul), g.statut},
                                StatementForm::Native)
                          .toInt(),
                      g.nb)
                << (g.nul ? "(none)" : qPrintable(g.statut));
    }
    void ecrire(Database& base, const QString& sql, const QVariantList& valeurs = {})
    {
        ASSERT_TRUE(base.execute(sql, valeurs, StatementForm::Native)) << base.lastError().description.toStdString();
    }
    void cv(Database& base, const QVariant& statut)
    {
        ecrire(base, QStringLiteral("INSERT INTO CV (Nom, StatutCV, NumSoc, NumContact) VALUES ('N', ?, 0, 0)"), {statut});
    }
};

}

TEST_P(StatutsCVTest, TheCountsAreThoseOfTheRowsWhoeverWritesThem)
{
    ASSERT_TRUE(statusCountsKept(db));
    Database autre = autrePoste();
    ASSERT_TRUE(autre.open());
    // Statuses the base takes for one (capitals) and for two (missing and empty).
    for (const QVariant& s : {QVariant(QStringLiteral("Brouillon")), QVariant(QStringLiteral("brouillon")), QVariant(),
                              QVariant(QString()), QVariant(QStringLiteral("Placé")), QVariant(QStringLiteral("Placé"))})
        cv(db, s);
    egauxAuCompte("inserts");
    const qint64 premier = db.scalar(QStringLiteral("SELECT MIN(Num) FROM CV")).toLongLong();

    ecrire(db, QStringLiteral("UPDATE CV SET StatutCV = 'Entretien' WHERE Num = ?"), {premier});
    ecrire(autre, QStringLiteral("UPDATE CV SET StatutCV = 'BROUILLON' WHERE StatutCV = 'brouillon'"));
    ecrire(autre, QStringLiteral("UPDATE CV SET StatutCV = 'Vivier' WHERE StatutCV IS NULL"));
    ecrire(autre, QStringLiteral("UPDATE CV SET StatutCV = NULL WHERE StatutCV = ''"));
    ecrire(db, QStringLiteral("UPDATE CV SET Nom = 'M'"));
    egauxAuCompte("changes of status here and on another workstation");

    // A change rolled back leaves the counts as they were.
    ASSERT_TRUE(autre.beginTransaction());
    cv(autre, QStringLiteral("Refusé"));
    ecrire(autre, QStringLiteral("UPDATE CV SET StatutCV = 'Refusé' WHERE StatutCV = 'Placé'"));
    ecrire(autre, QStringLiteral("DELETE FROM CV WHERE StatutCV = 'Vivier'"));
    ASSERT_TRUE(autre.rollback());
    egauxAuCompte("a change rolled back");

    ecrire(db, QStringLiteral("DELETE FROM CV WHERE Num = ?"), {premier});
    ecrire(autre, QStringLiteral("DELETE FROM CV WHERE StatutCV = 'Placé'"));
    egauxAuCompte("deletes");
    // A status whose candidates all went comes back in the spelling of its new candidate.
    cv(autre, QStringLiteral("PLACÉ"));
    egauxAuCompte("a status back");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Statut FROM StatutsCV WHERE Nul = 0 AND Statut = 'placé' AND Nb > 0"), {},
                        StatementForm::Native)
                  .toString(),
              QStringLiteral("PLACÉ"));
    ecrire(db, QStringLiteral("DELETE FROM CV"));
    egauxAuCompte("every candidate gone");
}

// A base made before the counts were kept gets them, those of its rows, at its next start.
TEST_P(StatutsCVTest, ABaseWithoutCountsGetsThoseOfItsRows)
{
    for (const QString& n : statutsCVTriggers())
        ecrire(db, QStringLiteral("DROP TRIGGER `%1`").arg(n));
    ecrire(db, QStringLiteral("DROP TABLE StatutsCV"));
    for (const QString& s : {QStringLiteral("Brouillon"), QStringLiteral("Placé"), QStringLiteral("Placé")})
        cv(db, s);
    cv(db, QVariant());
    if (GetParam() == Engine::SQLite) {
        EXPECT_FALSE(statusCountsKept(db));  // a server's triggers are looked at once a minute
    }
    ASSERT_TRUE(ensureSchemaTables(db));
    ASSERT_TRUE(ensureSchemaAfter(db)) << db.lastError().description.toStdString();
    ASSERT_TRUE(statusCountsKept(db));
    egauxAuCompte("counted at the start");
    cv(db, QStringLiteral("Placé"));
    egauxAuCompte("kept from then on");
    // Made once: the next start counts nothing again.
    ecrire(db, QStringLiteral("UPDATE StatutsCV SET Nb = Nb + 100 WHERE Statut = 'Brouillon'"));
    ASSERT_TRUE(ensureSchemaAfter(db));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Nb FROM StatutsCV WHERE Statut = 'Brouillon'"), {}, StatementForm::Native).toInt(),
              101);
}

// Two workstations moving their candidates between the same two statuses in opposite
// directions, at the same time: every change is taken (none refused as a lock conflict) and
// the counts are still those of the rows.
TEST_P(StatutsCVTest, TwoWorkstationsMovingCandidatesBetweenTwoStatusesAreNeverRefused)
{
    ASSERT_TRUE(statusCountsKept(db));
    cv(db, QStringLiteral("A"));
    cv(db, QStringLiteral("B"));
    const qint64 premier = db.scalar(QStringLiteral("SELECT MIN(Num) FROM CV")).toLongLong();
    std::atomic<int> refus{0};
    std::atomic<int> pret{0};
    QString erreur;
    auto poste = [&](qint64 num) {
        Database base = autrePoste();
        const bool ouverte = base.open();
        ++pret;
        if (!ouverte) {
            ++refus;
            return;
        }
        while (pret < 2) {
        }
        for (int i = 0; i < 600; ++i)
            if (!base.execute(QStringLiteral("UPDATE CV SET StatutCV = CASE WHEN StatutCV = 'A' THEN 'B' ELSE 'A' END "
                                             "WHERE Num = ?"),
                              {num}, StatementForm::Native)) {
                if (refus++ == 0)
                    erreur = base.lastError().description;
            }
        base.close();
    };
    std::thread un(poste, premier);
    std::thread deux(poste, premier + 1);
    un.join();
    deux.join();
    EXPECT_EQ(refus.load(), 0) << erreur.toStdString();
    egauxAuCompte("after the two workstations");
}

ORV_BOTH_ENGINES(StatutsCVTest);
