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
        if (db.isOpen()) {
            ensureSchemaKeys(db);
            ensureSchemaColumns(db);
        }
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

// The dictionary, the zones, the links, the calendar links and the index's stamp had no primary
// key in an earlier version (a cluster refuses such a table): the start gives each its key, its
// rows kept in their order, and a row is then written back by it.
TEST_P(BaseAncienne, StartGivesEveryTableItsPrimaryKeyAndKeepsItsRows)
{
    const bool mysql = GetParam() == Engine::MySQL;
    const QString texte = mysql ? QStringLiteral("VARCHAR(255)") : QStringLiteral("VARCHAR(255) COLLATE NOCASE");
    const QString longTexte = mysql ? QStringLiteral("LONGTEXT") : QStringLiteral("TEXT");
    const QString ouiNon = mysql ? QStringLiteral("TINYINT(1)") : QStringLiteral("BIT");
    const struct {
        const char* table;
        QString colonnes;
        QStringList lignes;
    } anciennes[] = {
        {"Referentiel",
         QStringLiteral("Activite %1, Famille %1, Terme %1, synonymes %2, Champ %1, Actif %3").arg(texte, longTexte, ouiNon),
         {QStringLiteral("'INFORMATIONS COMMUNES', 'Secteur', 'Banque', 'banque;finance', 'Expériences', 1"),
          QStringLiteral("'INFORMATIONS COMMUNES', 'Secteur', 'Assurance', '', 'Expériences', 1")}},
        {"Visuel", QStringLiteral("`FamilleDonnées` %1, `Données` %1, Zone %1").arg(texte),
         {QStringLiteral("'Secteur', 'Banque', 'Z1'")}},
        {"Liens", QStringLiteral("TitreLien %1, Lien %2").arg(texte, longTexte),
         {QStringLiteral("'googlemap', 'https://maps.google.fr/?q=#adresse#'"), QStringLiteral("'societe', 'https://#site#'")}},
        {"SyncGCal", QStringLiteral("AgendaId %2, EventId %2, NumEvt %1, DtMaj DATETIME, Deleted %3").arg(texte, longTexte, ouiNon),
         {QStringLiteral("'agenda', 'evt-1', '12', NULL, 0")}},
        {"LexiqueVersion", QStringLiteral("Version INT, Complet %1, Mots INT").arg(ouiNon), {QStringLiteral("7, 1, 1")}},
    };
    for (const auto& a : anciennes) {
        const QString t = QString::fromLatin1(a.table);
        ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE %1").arg(t), {}, StatementForm::Native)) << a.table;
        ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(t, a.colonnes), {}, StatementForm::Native))
            << a.table << ": " << db.lastError().description.toStdString();
        for (const QString& l : a.lignes)
            ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(t, l), {}, StatementForm::Native))
                << a.table << ": " << db.lastError().description.toStdString();
    }
    db.close();
    ASSERT_TRUE(db.open());

    executerEtapesInteractives(etape_interactive::FichiersMySQL, etape_interactive::FichiersMySQL + 1);

    Database base = OuvrirBase();
    for (const auto& a : anciennes) {
        SCOPED_TRACE(a.table);
        const QString t = QString::fromLatin1(a.table);
        const QString cle = mysql ? base.scalar(QStringLiteral("SELECT GROUP_CONCAT(COLUMN_NAME) FROM information_schema.STATISTICS "
                                                               "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND "
                                                               "INDEX_NAME = 'PRIMARY'"),
                                                {t}, StatementForm::Native)
                                        .toString()
                                  : base.scalar(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk = 1"), {t},
                                                StatementForm::Native)
                                        .toString();
        EXPECT_EQ(cle, QStringLiteral("Num"));
        // The rows kept, numbered in their order.
        Recordset rs = base.openRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY Num").arg(t), {}, Dynaset, StatementForm::Native);
        int n = 0;
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            EXPECT_EQ(rs.toLong(QStringLiteral("Num")), ++n);
        EXPECT_EQ(n, int(a.lignes.size()));
    }
    EXPECT_EQ(base.scalar(QStringLiteral("SELECT Lien FROM Liens WHERE Num = 2")).toString(), QStringLiteral("https://#site#"));
    EXPECT_EQ(base.scalar(QStringLiteral("SELECT synonymes FROM Referentiel WHERE Terme = 'Banque'")).toString(),
              QStringLiteral("banque;finance"));
    EXPECT_EQ(base.scalar(QStringLiteral("SELECT count(*) FROM LexiqueVersion WHERE Complet = 1")).toInt(), 1);
    // A row written back through a record set goes by its key: one of two rows alike is changed.
    ASSERT_TRUE(base.execute(QStringLiteral("INSERT INTO Liens (TitreLien, Lien) VALUES ('societe', 'https://#site#')")));
    Recordset rs = base.openRecordset(QStringLiteral("SELECT * FROM Liens WHERE TitreLien = 'societe' ORDER BY Num"));
    ASSERT_TRUE(rs.isOpen() && !rs.Eof());
    ASSERT_TRUE(rs.Edit());
    rs.setValue(QStringLiteral("Lien"), QStringLiteral("https://#siteweb#"));
    ASSERT_TRUE(rs.Update()) << rs.error().description.toStdString();
    rs.Close();
    EXPECT_EQ(base.scalar(QStringLiteral("SELECT count(*) FROM Liens WHERE Lien = 'https://#siteweb#'")).toInt(), 1);
    // A new row gets the next number.
    ASSERT_TRUE(base.execute(QStringLiteral("INSERT INTO Visuel (`FamilleDonnées`, `Données`, Zone) VALUES ('Secteur', 'Assurance', 'Z2')"),
                             {}, StatementForm::Native));
    EXPECT_EQ(base.lastInsertId(), 2);
}

ORV_BOTH_ENGINES(BaseAncienne);
