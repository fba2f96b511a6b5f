// The placement event's text: its exact form (the marker, the stored labels, the reference
// closed by the line break), the round trip of whole values, apostrophes stored as blanks,
// lines appended by others kept, the dates of the window, and the event written on both engines.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "shared/MessageBox.h"
#include "vacancies/DetailAffectation.h"

using namespace orv;

namespace {

// Only the texts are filled: both dates stay empty and the renewable flag is left at its default,
// so each test sees what composing and saving do with them. The values carry apostrophes, an
// ampersand, accents, a hyphen and a euro sign on purpose.
ChampsAffectation placementExemple()
{
    ChampsAffectation c;
    c.concernant = QStringLiteral("Lise O'Hara");
    c.typeContrat = QStringLiteral("CDD");
    c.fonction = QStringLiteral("Comptable");
    c.raisonSociale = QStringLiteral("Dupont & Fils");
    c.lieu = QStringLiteral("L'Isle-d'Abeau");
    // This value holds a comma, spaces and an apostrophe, so a reader that cut it at one of them
    // would fail the whole-value checks below.
    c.montant = QStringLiteral("2 400 € brut mensuel, primes d'objectifs et tickets restaurant");
    c.referenceAO = QStringLiteral("AO-57");
    return c;
}

TEST(DetailAffectation, ComposedTextForm)
{
    // Not const, because composing writes the dates it settles on back into the structure, as the
    // two date checks after the text show.
    ChampsAffectation c = placementExemple();
    const QString texte = ComposerDetailAffectation(c, QDate(2024, 3, 5));
    // Apostrophes become blanks in the labels as well as in the values. The company name goes
    // under "Lieu d affectation" and the place under "Lieu d exécution", so the two must not be
    // swapped. The blank lines belong to the exact form.
    EXPECT_EQ(texte, QStringLiteral("AFFECTATION du 05/03/2024 au 31/12/2099\r\n"
                                    "Concernant : Lise O Hara\r\n"
                                    "\r\n"
                                    "\r\n"
                                    "Type de contrat : CDD\r\n"
                                    "Nature des travaux : Comptable\r\n"
                                    "Lieu d affectation : Dupont & Fils\r\n"
                                    "Lieu d exécution : L Isle-d Abeau\r\n"
                                    "Référence de la mission : AO-57\r\n"
                                    "\r\n"
                                    "Conditions financières : 2 400 € brut mensuel, primes d objectifs et tickets restaurant\r\n"));
    // With no dates given, the day passed in becomes the start, 5 March 2024 giving 05/03/2024,
    // and the end becomes 31/12/2099.
    EXPECT_EQ(c.dateDeb, QStringLiteral("05/03/2024"));
    EXPECT_EQ(c.dateFin, QStringLiteral("31/12/2099"));
    // The template merge finds the placement on vacancy 57 by its reference and line break.
    EXPECT_TRUE(texte.contains(QStringLiteral("AO-57\r\n")));
}

TEST(DetailAffectation, RoundTripKeepsWholeValuesAndOthersLines)
{
    ChampsAffectation c = placementExemple();
    // Dates already set must win over the day passed in: composing on 5 March still stores 1 April
    // to 30 September.
    c.dateDeb = QStringLiteral("01/04/2024");
    c.dateFin = QStringLiteral("30/09/2024");
    c.renouvelable = true;
    QString stocke = ComposerDetailAffectation(c, QDate(2024, 3, 5));
    // This line carries a date and no known label. It must be kept as it is and leave the window's
    // dates alone.
    stocke += QStringLiteral("Mission terminée le 30/09/2024 par Anne\r\n");

    ChampsAffectation lu;
    // An old value shows that a line present in the text overwrites the field, the opposite of the
    // missing line in the next test.
    lu.fonction = QStringLiteral("ancien");
    LireDetailAffectation(stocke, lu);
    EXPECT_EQ(lu.dateDeb, QStringLiteral("01/04/2024"));
    EXPECT_EQ(lu.dateFin, QStringLiteral("30/09/2024"));
    // The apostrophe does not come back on reading. Since a blank is stored as a blank, composing
    // again gives the same text.
    EXPECT_EQ(lu.concernant, QStringLiteral("Lise O Hara"));
    EXPECT_EQ(lu.typeContrat, QStringLiteral("CDD"));
    EXPECT_EQ(lu.fonction, QStringLiteral("Comptable"));
    EXPECT_EQ(lu.raisonSociale, QStringLiteral("Dupont & Fils"));
    EXPECT_EQ(lu.lieu, QStringLiteral("L Isle-d Abeau"));
    EXPECT_EQ(lu.montant, QStringLiteral("2 400 € brut mensuel, primes d objectifs et tickets restaurant"));
    EXPECT_EQ(lu.referenceAO, QStringLiteral("AO-57"));
    EXPECT_TRUE(lu.renouvelable);
    // The appended line is held without its line break, and composing puts the break back, or the
    // comparison below would differ.
    EXPECT_EQ(lu.lignesAjoutees, QStringList{QStringLiteral("Mission terminée le 30/09/2024 par Anne")});

    // Saved again unchanged: the same text, the appended line kept.
    EXPECT_EQ(ComposerDetailAffectation(lu, QDate(2024, 3, 5)), stocke);

    // Only the flag changes here, so the word must vanish from the text although the stored text
    // that was read had set it.
    lu.renouvelable = false;
    EXPECT_FALSE(ComposerDetailAffectation(lu, QDate(2024, 3, 5)).contains(QStringLiteral("Renouvelable")));
}

TEST(DetailAffectation, MissingLinesAndLastLineWins)
{
    ChampsAffectation c;
    c.lieu = QStringLiteral("Brest");
    // The text holds two windows, the one of the first line and the one of the "Replanifiée" line.
    // The later one wins, which gives 02/05/2024 to 30/06/2024.
    LireDetailAffectation(QStringLiteral("AFFECTATION du 01/04/2024 au 31/12/2099\r\n"
                                         "Type de contrat : CDI\r\n"
                                         "Replanifiée du 02/05/2024 au 30/06/2024\r\n"),
                          c);
    EXPECT_EQ(c.typeContrat, QStringLiteral("CDI"));
    EXPECT_EQ(c.lieu, QStringLiteral("Brest"));  // no line: kept
    EXPECT_EQ(c.dateDeb, QStringLiteral("02/05/2024"));
    EXPECT_EQ(c.dateFin, QStringLiteral("30/06/2024"));
    EXPECT_FALSE(c.renouvelable);
    // The "Replanifiée" line has two effects: it moves the dates and it is still kept among the
    // added lines.
    EXPECT_EQ(c.lignesAjoutees.size(), 1);
}

TEST(DetailAffectation, DatesOfTheWindow)
{
    // Day and month need two digits, the day must exist in the calendar, and nothing may follow
    // the date. Empty text is invalid here, although composing accepts an empty date and fills it
    // in.
    const struct {
        const char* texte;
        bool valide;
    } cas[] = {
        {"05/03/2024", true}, {"31/12/2099", true}, {"5/3/2024", false},
        {"31/02/2024", false}, {"", false}, {"05/03/2024'); drop", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(dateAffectationValide(QString::fromUtf8(c.texte)), c.valide) << c.texte;
}

// Saves real events on each engine, with a recorder answering "Non" to message boxes, so that a
// refusal can be checked without a window.
class EnregistrerPlacement : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // A skip returns from SetUp at once, so the recorder is not created then. TearDown still
        // runs, and resetting an empty pointer does nothing.
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        messages_ = std::make_unique<MessageRecorder>(ReponseNon);
    }
    void TearDown() override
    {
        // Released here because the member would otherwise live on past the base class's TearDown.
        messages_.reset();
        test::EngineTest::TearDown();
    }
    std::unique_ptr<MessageRecorder> messages_;
};

TEST_P(EnregistrerPlacement, NewThenReSavedKeepingOthersLines)
{
    const QDate jour(2024, 3, 5);
    ChampsAffectation c = placementExemple();
    // Company 0 is refused before anything is stored: the single row counted below comes from the
    // next call, with company 42. The 0 after it asks for a new event.
    EXPECT_EQ(EnregistrerAffectation(db, c, 0, 0, jour), IssueAffectation::SansSociete);
    ASSERT_EQ(EnregistrerAffectation(db, c, 42, 0, jour), IssueAffectation::Enregistree);
    Recordset rs = db.openRecordset(QStringLiteral("select * from Evenements"), {}, ReadOnly);
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.toLong(QStringLiteral("NumSoc")), 42);
    EXPECT_EQ(rs.text(QStringLiteral("Utilisateur")), QStringLiteral("Planning"));
    EXPECT_EQ(rs.toDateTime(QStringLiteral("DateEvenement")), QDateTime(jour, QTime(0, 0)));
    EXPECT_EQ(rs.toDateTime(QStringLiteral("DateCreationEvt")), QDateTime(jour, QTime(0, 0)));
    EXPECT_TRUE(rs.text(QStringLiteral("Detail")).startsWith(QStringLiteral("AFFECTATION du 05/03/2024 au 31/12/2099\r\n")));
    // Read while the recordset is still open. It is the key of the update below and the event
    // number of the second save.
    const qint64 num = rs.toLong(QStringLiteral("Num"));
    rs.Close();

    // Plays another user who adds a line to the stored text between the two saves.
    ASSERT_TRUE(db.execute(QStringLiteral("update Evenements set Detail = ? where Num = ?"),
                           {db.scalar(QStringLiteral("select Detail from Evenements")).toString()
                                + QStringLiteral("Mission prolongée par Anne\r\n"),
                            num}));
    ChampsAffectation lu;
    LireDetailAffectation(db.scalar(QStringLiteral("select Detail from Evenements")).toString(), lu);
    lu.lieu = QStringLiteral("Grenoble");
    // A non-zero event number rewrites that row. The text is read first and only the place
    // changed, so the line added meanwhile survives.
    ASSERT_EQ(EnregistrerAffectation(db, lu, 42, num, jour), IssueAffectation::Enregistree);
    const QString detail = db.scalar(QStringLiteral("select Detail from Evenements")).toString();
    EXPECT_TRUE(detail.contains(QStringLiteral("Lieu d exécution : Grenoble\r\n")));
    EXPECT_TRUE(detail.endsWith(QStringLiteral("Mission prolongée par Anne\r\n")));
    EXPECT_TRUE(detail.contains(QStringLiteral("primes d objectifs et tickets restaurant\r\n")));  // whole value

    ChampsAffectation mauvaise = placementExemple();
    // The day does not exist, so the save is refused and the one message shown must name the end
    // date.
    mauvaise.dateFin = QStringLiteral("31/02/2024");
    EXPECT_EQ(EnregistrerAffectation(db, mauvaise, 42, 0, jour), IssueAffectation::DateInvalide);
    ASSERT_EQ(messages_->shown.size(), 1);
    EXPECT_TRUE(messages_->shown[0].texte.contains(QStringLiteral("fin")));
    // Still one row: the second save updated in place and the refused one wrote nothing.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements")).toLongLong(), 1);
}

ORV_BOTH_ENGINES(EnregistrerPlacement);

}  // namespace
