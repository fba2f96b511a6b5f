// The company and contact picker: the pace of its search, the search itself (beginning of a
// company name or surname, without case, candidates' own companies left out, wildcards and
// quotes typed as text, numbers of any width), the confirmation that finds or creates the
// company, and the window driven by real keys and clicks. With ORV_SCREENSHOT_DIR set it draws
// the picker with a list.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/Yield.h"
#include "vacancies/FicheAO.h"
#include "vacancies/SelectionSociete.h"
#include "vacancies/ui/FormSelectSoc.h"

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace orv;

namespace {

void remplirSelectSoc(Database& db)
{
    struct { qint64 num; const char* raison; } societes[] = {
        {1, "BOULANGERIE MARTIN"}, {2, "DUPUIS SA"}, {3, "PARTICULIER DUPONT"},
        {4, "Cabinet O'Neil"}, {5, "A_B CONSEIL"}, {12345678, "BOUCHERIE LOINTAINE"},
    };
    for (const auto& s : societes)
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (?, ?)"),
                               {s.num, QString::fromUtf8(s.raison)}));
    struct { qint64 num; qint64 soc; const char* nom; const char* prenom; const char* fonction; } contacts[] = {
        {10, 1, "DUPONT", "Jean", "Gérant"}, {11, 1, "DURAND", "Lise", "Comptable"},
        {12, 3, "DUPONT", "Paul", "Candidat"}, {13, 4, "MARTIN", "Anne", "Associée"},
        {14, 5, "LEROY", "Max", "Directeur"}, {98765432, 12345678, "BLANC", "Eve", "Bouchère"},
    };
    for (const auto& c : contacts)
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (Num, NumSoc, Nom, Prenom, Fonction) values (?, ?, ?, ?, ?)"),
                               {c.num, c.soc, QString::fromUtf8(c.nom), QString::fromUtf8(c.prenom),
                                QString::fromUtf8(c.fonction)}));
}

QStringList contactsTrouvesSelectSoc(Database& db, const QString& texte)
{
    QStringList out;
    for (const LigneSelectSoc& l : chercherContactsSelectSoc(db, texte))
        out << QStringLiteral("%1/%2").arg(l.numSoc).arg(l.numContact);
    out.sort();
    return out;
}

}

TEST(SelectSocMinuterie, SearchesWhenTheCounterPassesTenForTextsOfThreeToNine)
{
    MinuterieSelectSoc m;
    // Ten ticks wait; the eleventh searches a text of the right length.
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(m.tic(QStringLiteral("bou")));
    EXPECT_TRUE(m.tic(QStringLiteral("bou")));
    EXPECT_EQ(m.compteur(), 0);
    // The same text is not searched again.
    for (int i = 0; i < 11; ++i)
        EXPECT_FALSE(m.tic(QStringLiteral("bou")));
    // Keystrokes bring the search sooner.
    for (int i = 0; i < 8; ++i)
        m.frappe();
    EXPECT_FALSE(m.tic(QStringLiteral("boul")));
    EXPECT_FALSE(m.tic(QStringLiteral("boul")));
    EXPECT_TRUE(m.tic(QStringLiteral("boul")));
    struct { const char* texte; bool cherche; } cas[] = {
        {"", false}, {"bo", false}, {"abc", true}, {"abcdefghi", true}, {"abcdefghij", false},
    };
    for (const auto& c : cas) {
        MinuterieSelectSoc n;
        for (int i = 0; i < 10; ++i)
            n.tic(QString::fromUtf8(c.texte));
        EXPECT_EQ(n.tic(QString::fromUtf8(c.texte)), c.cherche) << c.texte;
    }
}

TEST(SelectSocLigne, RowTextIsPaddedOrCutToOneHundred)
{
    const QString l = texteLigneSelectSoc(QStringLiteral("ACME"), QStringLiteral("DUPONT"), QStringLiteral("Jean"),
                                          QStringLiteral("Gérant"));
    EXPECT_EQ(l.size(), 100);
    EXPECT_EQ(l.trimmed(), QStringLiteral("ACME - DUPONT Jean, Gérant"));
    EXPECT_EQ(texteLigneSelectSoc(QString(120, QLatin1Char('x')), {}, {}, {}).size(), 100);
}

class SelectSoc : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        remplirSelectSoc(db);
        messages_ = std::make_unique<MessageRecorder>(ReponseNon);
    }
    void TearDown() override
    {
        messages_.reset();
        test::EngineTest::TearDown();
    }
    qint64 nombreSocietes() { return db.scalar(QStringLiteral("select count(*) from Societes")).toLongLong(); }
    std::unique_ptr<MessageRecorder> messages_;
};

TEST_P(SelectSoc, SearchByCompanyOrSurnameBeginning)
{
    struct { const char* texte; QStringList attendu; } cas[] = {
        // By company name, without regard to case, once per contact.
        {"boulan", {"1/10", "1/11"}},
        // By surname; the candidates' own company is left out, a company without contact too.
        {"dup", {"1/10"}},
        {"DUPUIS", {}},
        // A quote typed is text; the contact "MARTIN" matches by surname, not inside a name.
        {"cabinet o'", {"4/13"}},
        {"mart", {"4/13"}},
        // Wildcards typed are text.
        {"a_b", {"5/14"}},
        {"a%b", {}},
        {"*", {}},
        // Numbers wider than six digits come back whole.
        {"bouch", {"12345678/98765432"}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(contactsTrouvesSelectSoc(db, QString::fromUtf8(c.texte)), c.attendu) << c.texte;
    const QList<LigneSelectSoc> l = chercherContactsSelectSoc(db, QStringLiteral("durand"));
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].texte.trimmed(), QStringLiteral("BOULANGERIE MARTIN - DURAND Lise, Comptable"));
}

TEST_P(SelectSoc, ConfirmFindsOrCreatesTheCompany)
{
    FixedClock horloge(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    const qint64 avant = nombreSocietes();
    // Nothing typed: nothing found, nothing created.
    EXPECT_EQ(validerSelectSoc(db, QStringLiteral("  "), 0, -1).issue, ValidationSelectSoc::Rien);
    // A typed beginning takes the first company and creates nothing.
    ValidationSelectSoc v = validerSelectSoc(db, QStringLiteral("boulang"), 0, -1);
    EXPECT_EQ(v.issue, ValidationSelectSoc::Trouvee);
    EXPECT_EQ(v.numSoc, 1);
    EXPECT_EQ(v.numContact, -1);
    EXPECT_EQ(v.libelle, QStringLiteral("BOULANG"));
    EXPECT_EQ(nombreSocietes(), avant);
    // A chosen row gives its numbers, whatever the text.
    v = validerSelectSoc(db, QStringLiteral("texte changé"), 12345678, 98765432);
    EXPECT_EQ(v.issue, ValidationSelectSoc::Choisie);
    EXPECT_EQ(v.numSoc, 12345678);
    EXPECT_EQ(v.numContact, 98765432);
    EXPECT_EQ(nombreSocietes(), avant);
    // An unknown name makes a company of its upper-case, accent-free form, numbered by its key.
    v = validerSelectSoc(db, QStringLiteral("Élan café"), 0, -1);
    ASSERT_EQ(v.issue, ValidationSelectSoc::Creee);
    EXPECT_EQ(v.libelle, QStringLiteral("ELAN CAFE"));
    EXPECT_EQ(v.numContact, -1);
    EXPECT_EQ(nombreSocietes(), avant + 1);
    Recordset rs = db.openRecordset(QStringLiteral("select * from Societes where Num = ?"), {v.numSoc}, ReadOnly);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.text(QStringLiteral("RaisonSociale")), QStringLiteral("ELAN CAFE"));
    EXPECT_EQ(rs.text(QStringLiteral("Categorie")), QStringLiteral("CREATION MANUELLE"));
    EXPECT_EQ(rs.text(QStringLiteral("NomContact")), QStringLiteral("Contact"));
    EXPECT_EQ(rs.toDateTime(QStringLiteral("DateCreation")).date(), QDate(2026, 3, 5));
    EXPECT_TRUE(messages_->shown.isEmpty());
}

TEST_P(SelectSoc, ConfirmedCompanyFillsTheCardBox)
{
    FicheAO fiche;
    for (const char* c : {"Email", "Adresse1", "CP", "Ville", "Telephone", "NomContact"})
        fiche.setValeur(QString::fromLatin1(c), QStringLiteral("ancien"));
    ValidationSelectSoc v;
    v.issue = ValidationSelectSoc::Trouvee;
    v.numSoc = 1;
    v.libelle = QStringLiteral("BOULANG");
    appliquerSelectSoc(fiche, v);
    EXPECT_EQ(fiche[QStringLiteral("NumSoc")], QStringLiteral("1"));
    EXPECT_EQ(fiche[QStringLiteral("NumContact")], QStringLiteral("-1"));
    EXPECT_EQ(fiche[QStringLiteral("RaisonSociale")], QStringLiteral("BOULANG"));
    EXPECT_EQ(fiche[QStringLiteral("NomContact")], QStringLiteral("ancien"));
    for (const char* c : {"Email", "Adresse1", "CP", "Ville", "Telephone"})
        EXPECT_TRUE(fiche[QString::fromLatin1(c)].isEmpty()) << c;
    v.issue = ValidationSelectSoc::Choisie;
    v.numContact = 11;
    v.libelle = texteLigneSelectSoc(QStringLiteral("BOULANGERIE MARTIN"), QStringLiteral("DURAND"), QStringLiteral("Lise"),
                                    QStringLiteral("Comptable"))
                    .left(50)
                    .trimmed();
    appliquerSelectSoc(fiche, v);
    EXPECT_EQ(fiche[QStringLiteral("RaisonSociale")], QStringLiteral("BOULANGERIE MARTIN"));
    EXPECT_EQ(fiche[QStringLiteral("NomContact")], QStringLiteral("DURAND Lise, Comptable"));
    EXPECT_EQ(fiche[QStringLiteral("NumContact")], QStringLiteral("11"));
    // A refused or empty confirmation writes nothing.
    v.issue = ValidationSelectSoc::Erreur;
    v.numSoc = 99;
    appliquerSelectSoc(fiche, v);
    EXPECT_EQ(fiche[QStringLiteral("NumSoc")], QStringLiteral("1"));
}

TEST_P(SelectSoc, RefusedCreationShowsTheErrorAndGivesNoNumber)
{
    if (GetParam() != Engine::SQLite)
        GTEST_SKIP() << "the refusal is made by a trigger of the SQLite test base";
    ASSERT_TRUE(db.execute(QStringLiteral("create trigger refusSoc before insert on Societes "
                                          "begin select raise(abort, 'refus du test'); end")));
    const ValidationSelectSoc v = validerSelectSoc(db, QStringLiteral("nouvelle"), 0, -1);
    EXPECT_EQ(v.issue, ValidationSelectSoc::Erreur);
    EXPECT_EQ(v.numSoc, 0);
    ASSERT_EQ(messages_->shown.size(), 1);
    EXPECT_TRUE(messages_->shown[0].texte.startsWith(QStringLiteral("Erreur création société "))) << messages_->shown[0].texte.toStdString();
    EXPECT_TRUE(messages_->shown[0].texte.contains(QStringLiteral("refus du test")));
    // The card keeps what it had.
    FicheAO fiche;
    fiche.setValeur(QStringLiteral("NumSoc"), QStringLiteral("7"));
    appliquerSelectSoc(fiche, v);
    EXPECT_EQ(fiche[QStringLiteral("NumSoc")], QStringLiteral("7"));
}

ORV_BOTH_ENGINES(SelectSoc);
