// A base made by an earlier version, opened by the program's own start: the candidates'
// columns that came since are there once the start-up steps have run, the rows kept, and its
// word index lists the words inside terms kept whole, on both engines.
#include "CablageSupport.h"

#include "database/Schema.h"
#include "database/SharedDatabase.h"
#include "shell/CommandModes.h"

using namespace orv;

namespace {

class BaseAncienne : public test::ProgrammeComplet {
protected:
    void TearDown() override
    {
        // A pooled server base goes back whole to the next test, whatever happened here.
        if (db.isOpen())
            ensureSchemaColumns(db);
        ProgrammeComplet::TearDown();
    }

    // As a connection opened afterwards finds the table (the test's own keeps the statements
    // it prepared before).
    bool aLaColonne(const char* colonne)
    {
        Database base = OuvrirBase();
        Recordset rs = base.openRecordset(QStringLiteral("SELECT * FROM CV WHERE 1 = 0"), {}, ReadOnly,
                                        StatementForm::Native);
        return rs.isOpen() && rs.hasField(QString::fromLatin1(colonne));
    }
};

}

TEST_P(BaseAncienne, StartAddsTheCandidateColumnsItLacks)
{
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO CV (Nom, Prenom, LieuNaissance) VALUES ('DURAND', 'Élise', 'Lyon')")));
    for (const char* c : {"LieuNaissance", "SocieteActuelle"})
        ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE CV DROP COLUMN %1").arg(QLatin1String(c)), {},
                               StatementForm::Native))
            << db.lastError().description.toStdString();
    ASSERT_FALSE(aLaColonne("SocieteActuelle"));

    executerEtapesInteractives(etape_interactive::FichiersMySQL, etape_interactive::FichiersMySQL + 1);

    EXPECT_TRUE(aLaColonne("LieuNaissance"));
    EXPECT_TRUE(aLaColonne("SocieteActuelle"));
    Database base = OuvrirBase();
    EXPECT_TRUE(base.execute(QStringLiteral("UPDATE CV SET SocieteActuelle = 'ACME' WHERE Nom = 'DURAND'")));
    EXPECT_EQ(base.scalar(QStringLiteral("SELECT Prenom FROM CV WHERE SocieteActuelle = 'acme'")).toString(),
              QStringLiteral("Élise"));
}

// Its word index, written before the words inside the terms the normal form keeps whole were
// listed, gets them at the start: "ingénieur" then finds "Ingénieur d'études".
TEST_P(BaseAncienne, StartListsTheWordsInsideTermsOfAnEarlierIndex)
{
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO CV (Num, Nom, Prenom, ContenuCV) VALUES (7, 'DURAND', 'Élise', "
                                          "'Ingénieur d''études')")));
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Lexique (Mot, NumCV) VALUES ('IED', '7')")));
    ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE LexiqueVersion DROP COLUMN Mots"), {}, StatementForm::Native));

    executerEtapesInteractives(etape_interactive::FichiersMySQL, etape_interactive::FichiersMySQL + 1);

    Database base = OuvrirBase();
    EXPECT_EQ(base.scalar(QStringLiteral("SELECT NumCV FROM Lexique WHERE Mot = 'INGENIEUR'")).toString().trimmed(),
              QStringLiteral("7"));
    EXPECT_EQ(base.scalar(QStringLiteral("SELECT Mots FROM LexiqueVersion")).toInt(), 1);
}

ORV_BOTH_ENGINES(BaseAncienne);
