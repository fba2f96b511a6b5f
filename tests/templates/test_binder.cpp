// The template binder on word-processing documents: precedence of the steps, the addressee,
// its company and first contact, departments, the vacancy, the event card, the finance
// document, assignments, the candidate and pictures.
#include "DemiCentimes.h"
#include "MergeFixture.h"

#include "platform/TextControl.h"
#include "shared/MessageBox.h"
#include "templates/ModelBinderOrv.h"
#include "templates/ModelesManager.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>

using namespace orv;
using orv::platform::TextControl;

namespace {

// A document written as text in which "{name}" stands for a merge field.
void build(TextControl& tx, const QString& pattern)
{
    // Each pass appends the text before the next brace, then a field named by what stands between
    // the braces. "{nom}x" gives an empty text, the field nom and i = 5; the next pass finds no
    // brace, appends "x" and leaves. A pattern that ends on a field leaves by the loop's own
    // condition.
    qsizetype i = 0;
    while (i < pattern.size()) {
        const qsizetype open = pattern.indexOf(u'{', i);
        tx.setSelStart(-1);
        if (open < 0) {
            tx.setSelText(pattern.mid(i));
            break;
        }
        tx.setSelText(pattern.mid(i, open - i));
        // A pattern must close each brace it opens, and braces do not nest: the next pass starts
        // just after this position.
        const qsizetype close = pattern.indexOf(u'}', open);
        tx.setSelStart(-1);
        InsertFieldTo(tx, pattern.mid(open + 1, close - open - 1), false);
        i = close + 1;
    }
}

class Binder : public test::MergeTest {
protected:
    // Both controls are new on each call, so no text passes from one call to the next. The
    // fixture's state and database are shared by the calls of a test: a row added or a state field
    // set stays in force for the binds that follow.
    QString bind(const QString& pattern, qint32 numSoc, qint32 numContact, qint32 numFinance = 0, qint32 numCV = 0)
    {
        TextControl tx, scratch;
        build(tx, pattern);
        RemplacerToutTX(tx, scratch, numSoc, numContact, numFinance, numCV, 0);
        // Checked for all patterns, those with unknown names too: a field that found no value has
        // to be removed, not left in the document. As an EXPECT it still lets the caller compare
        // the text.
        EXPECT_TRUE(tx.fieldIds().isEmpty());
        return tx.text();
    }
};

}

TEST_P(Binder, EarlierStepsWinAndLeftFieldsGo)
{
    ORV_MERGE_ENGINE();
    // No step knows {inconnu}, so nothing may follow the last bar. The company's name keeps its &
    // and < as they are: a value enters a word-processing document without HTML escapes.
    const QString pattern = QStringLiteral("{date}|{masociete}|{monsiren}|{nom}|{titrecourt}|{remarquescont}|"
                                           "{raisonsociale}|{adresse1}|{siren}|{NomCV}|{Situationcv}|{inconnu}");
    // The contact's surname, not the candidate's; the company is the contact's.
    EXPECT_EQ(bind(pattern, -1, durand),
              QStringLiteral("03/03/2025|Orvelle Conseil|123456789|Durand|Mme|Préfère le matin|"
                             "A&B <script>|12 Rue des Lilas|987654321|DUBOIS|Mariée|"));
    // A contact that does not exist: no company either.
    EXPECT_EQ(bind(QStringLiteral("{nom}{raisonsociale}x"), socA, 99999), QStringLiteral("x"));
    // A template without fields comes out unchanged.
    EXPECT_EQ(bind(QStringLiteral("Rien à remplir"), socA, durand), QStringLiteral("Rien à remplir"));
    // A line that held only a field left empty goes.
    EXPECT_EQ(bind(QStringLiteral("Haut\n{inconnu}\nBas"), socA, 0), QStringLiteral("Haut\nBas"));
}

TEST_P(Binder, FirstContactDepartmentAndLists)
{
    ORV_MERGE_ENGINE();
    // A contact of -1 asks for the company's first contact, where 0 in the next call names none.
    // By this path {nom} comes out in capitals, the same as {nommaj}, while the test above, which
    // passes the contact's number, gets "Durand".
    EXPECT_EQ(bind(QStringLiteral("{titrecourt} {nom} {nommaj} {Departement}"), socA, -1),
              QStringLiteral("Mme DURAND DURAND 69"));
    // Each person listed brings a line break of their own, hence the "\n" before the closing
    // bracket. A department with nobody gives an empty text, without the break.
    EXPECT_EQ(bind(QStringLiteral("[{Direction}][{Comptabilite}][{Secretariat}]"), socA, 0),
              QStringLiteral("[Sophie DURAND\n][Marc Petit\n][]"));
}

TEST_P(Binder, VacancyCompanyContactAndCandidates)
{
    ORV_MERGE_ENGINE();
    // The merge is called directly instead of through bind(), because the table has to be read
    // from the control afterwards.
    TextControl tx, scratch;
    build(tx, QStringLiteral("{ReferenceAO}|{FonctionAO}|{RaisonSocialeAO}|{sirenao}|{TitreCAO}|{NomCAO}\n{candidatsao}\nfin"));
    // Company, contact and finance document are all left out, so the values can only come from the
    // current vacancy, which the state holds in Principale.NumAO.
    RemplacerToutTX(tx, scratch, -1, 0, 0, -1, 0);
    const QString text = tx.text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("REF-7|Comptable|A&B <script>|987654321|Madame|DURAND\n"))) << text.toStdString();
    // An assertion, since the next line takes the first element of this list.
    ASSERT_EQ(tx.tableIds().size(), 1);
    const int t = tx.tableIds().first();
    // One row of column titles, one row naming the group "Pressentis", and one row for the only
    // candidate, Lee.
    EXPECT_EQ(tx.tableRows(t), 3);
    EXPECT_EQ(tx.tableCellText(t, 0, 1), QStringLiteral("Nom"));
    EXPECT_EQ(tx.tableCellText(t, 1, 0), QStringLiteral("Pressentis"));
    EXPECT_EQ(tx.tableCellText(t, 2, 1), QStringLiteral("Lee"));

    // No current vacancy: the fields go.
    state().setField(QStringLiteral("Principale.NumAO"), QString());
    EXPECT_EQ(bind(QStringLiteral("[{ReferenceAO}]"), -1, 0), QStringLiteral("[]"));
}

TEST_P(Binder, EventCardAndLastScheduledEvent)
{
    ORV_MERGE_ENGINE();
    ProgramState& s = state();
    // While the event card is visible its own fields are the source. One day and one hour feed
    // several formats: {JourJ} spells the month out, {DateEvenement} joins "05/03/2025" and
    // "14:30:00" and drops the seconds.
    s.setField(QStringLiteral("FormAction.Visible"), true);
    s.setField(QStringLiteral("FormAction.JourJ"), QStringLiteral("05/03/2025"));
    s.setField(QStringLiteral("FormAction.Heure"), QStringLiteral("14:30:00"));
    s.setField(QStringLiteral("FormAction.TypedAction"), QStringLiteral("RDV"));
    EXPECT_EQ(bind(QStringLiteral("{JourJ}|{DateEvenement}|{TypedAction}"), -1, 0),
              QStringLiteral("05 mars 2025|05/03/2025 à 14:30|RDV"));
    // With the card closed, the event is looked up among those of the company in FormProspect.Num.
    s.setField(QStringLiteral("FormAction.Visible"), false);
    s.setField(QStringLiteral("FormProspect.Num"), QString::number(socA));
    // The first date is the event's own, the second its creation. "Note passée" is created last of
    // the three, but its date lies before its creation and it is not chosen. Of the two others,
    // "RDV second" wins by its creation on 2 March against 1 March, although "RDV premier" is
    // planned for later.
    addEvent(socA, test::at(2025, 4, 1, 9, 15), test::at(2025, 3, 1), QStringLiteral("RDV premier"));
    addEvent(socA, test::at(2025, 3, 20), test::at(2025, 3, 2), QStringLiteral("RDV second"));
    addEvent(socA, test::at(2025, 1, 1), test::at(2025, 3, 3), QStringLiteral("Note passée"));
    // The scheduled event created last, whatever its date; at midnight no time.
    EXPECT_EQ(bind(QStringLiteral("{JourJ}|{Heure}|{TexteAction}"), -1, 0), QStringLiteral("20 mars 2025||RDV second"));
}

TEST_P(Binder, AssignmentDurations)
{
    ORV_MERGE_ENGINE();
    // The expected durations agree with days divided by 30 and rounded half to even: 45 days are
    // 1.5 and give 2, 75 days are 2.5 and also give 2, 105 days are 3.5 and give 4. Plain rounding
    // up of halves would fail the second case. The end date 31/12/2099 stands for an open end.
    struct Case {
        const char* debut;
        const char* fin;
        const char* duree;
    } cases[] = {{"01/03/2024", "15/04/2024", "2"}, {"01/03/2024", "15/05/2024", "2"},
                 {"01/03/2024", "14/06/2024", "4"}, {"01/01/2024", "31/12/2099", "Indéterminée"}};
    // The rows of earlier cases stay in the table, so each new one gets a later date to be the
    // assignment that is found.
    int day = 1;
    for (const Case& k : cases) {
        // The details are written only in the event's text, one "label : value" per line, and the
        // merge has to read them back from there.
        addEvent(socVide, test::at(2026, 1, day++),
                 test::at(2024, 1, 1),
                 QStringLiteral("AFFECTATION du %1 au %2\r\nType de contrat : CDD\r\nLieu d'affectation : Client\r\n"
                                "Lieu d'exécution : Chantier\r\nConditions financières : 300 € / jour")
                     .arg(QLatin1String(k.debut), QLatin1String(k.fin)));
        // {lieu} must take the "Lieu d'affectation" line and not "Lieu d'exécution", which begins
        // with the same word. The cost answers to its name with and without the accent.
        EXPECT_EQ(bind(QStringLiteral("{datedeb}|{datefin}|{duree}|{typecontrat}|{lieu}|{Coût}|{Cout}"), socVide, 0),
                  QStringLiteral("%1|%2|%3|CDD|Client|300 € / jour|300 € / jour")
                      .arg(QLatin1String(k.debut), QLatin1String(k.fin), QString::fromUtf8(k.duree)));
    }
    // The assignment to the current vacancy comes before a later one to another vacancy.
    addEvent(socVide, test::at(2020, 1, 1), test::at(2020, 1, 1),
             QStringLiteral("AFFECTATION du 01/02/2020 au 01/03/2020\r\nRéférence de la mission : AO-%1\r\n").arg(ao1));
    // Ten times the current number starts with the same digits (12 and 120, for example), so a
    // comparison of the beginning alone would accept this row. Its date of 2030 would also make it
    // win if only dates counted.
    addEvent(socVide, test::at(2030, 1, 1), test::at(2020, 1, 1),
             QStringLiteral("AFFECTATION du 01/02/2030 au 01/03/2030\r\nRéférence de la mission : AO-%1\r\n").arg(ao1 * 10));
    EXPECT_EQ(bind(QStringLiteral("{datedeb}"), socVide, 0), QStringLiteral("01/02/2020"));
}

TEST_P(Binder, FinanceDocumentTotals)
{
    ORV_MERGE_ENGINE();
    const qint32 f = insert("Finance", {"NumSoc", "DateCreation", "TypeDocument", "Reference", "Remise", "TotalTTC",
                                        "Montant1", "Quantite1", "TVA1", "Montant2", "Quantite2", "TVA2"},
                            {socA, test::at(2025, 1, 10), QStringLiteral("Devis"), QStringLiteral("D-9"), 50.0, 450.0,
                             10.0, 2, 20.0, 100.0, 1, 10.0});
    state().setField(QStringLiteral("FormProspect.Num"), QString::number(socA));
    EXPECT_EQ(bind(QStringLiteral("TotalTTC {Reference} {Pourcentage} {TotalTTC} {Remise} {PUHT1} {TTC1} {TVA} [{PUHT3}]"),
                   socA, 0, f),
              QStringLiteral("TotalTTC D-9 10,00 % 450,00 50 20,00 24,00 14,00 []"));
    // Without a discount the wording around it goes too: "Remise exceptionnelle" and the lone "00
    // %" each become one space. The "100 %" has to stay, although it contains the same characters.
    // The percentage is left empty.
    db.execute(QStringLiteral("update Finance set Remise = 0 where Num = ?"), {f});
    EXPECT_EQ(bind(QStringLiteral("TotalHT Remise exceptionnelle : {Remise} 00 % et 100 % [{Pourcentage}]"), socA, 0, f),
              QStringLiteral("TotalHT   : 0   et 100 % []"));
}

TEST_P(Binder, HalfCentLineTotalsAndTaxToTheExactCent)
{
    ORV_MERGE_ENGINE();
    QStringList cols = {QStringLiteral("NumSoc"), QStringLiteral("DateCreation"), QStringLiteral("TypeDocument"),
                        QStringLiteral("Remise"), QStringLiteral("Pourcentage"), QStringLiteral("TotalHT"),
                        QStringLiteral("TotalTTC")};
    // The amounts are bound as text, so the test itself does not pass them through a binary
    // floating-point number that could shift a half cent.
    QVariantList values = {socA, test::at(2025, 6, 1), QStringLiteral("Devis"), QStringLiteral("3.18"),
                           QStringLiteral("10"), QStringLiteral("25.95"), QStringLiteral("28.61")};
    QString modele = QStringLiteral("{TotalHT} {TotalTTC} {TVA}");
    QString attendu = QStringLiteral("25,95 28,61 %1").arg(QLatin1String(test::kDemiCentimesTVA));
    int i = 0;
    // Columns, values, pattern and expected text grow together, one group per line of the table.
    // Numbers start at 1, so the first pass adds Montant1, Quantite1 and TVA1, and the pattern
    // "|{PUHT1} {TTC1}"; arg() fills both places of %1 at once.
    for (const test::LigneDemiCentime& l : test::kDemiCentimes) {
        const QString n = QString::number(++i);
        cols << QStringLiteral("Montant") + n << QStringLiteral("Quantite") + n << QStringLiteral("TVA") + n;
        values << QString::fromLatin1(l.prix) << QString::fromLatin1(l.quantite) << QString::fromLatin1(l.taux);
        modele += QStringLiteral("|{PUHT%1} {TTC%1}").arg(n);
        attendu += QStringLiteral("|%1 %2").arg(QLatin1String(l.ht), QLatin1String(l.ttc));
    }
    // One question mark per column; the values are bound by position, so both lists must keep the
    // same length and order.
    QStringList marks;
    for (qsizetype k = 0; k < cols.size(); ++k)
        marks << QStringLiteral("?");
    // If the insert failed, the number read next would not be that of this document, so the test
    // stops here.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Finance (%1) values (%2)").arg(cols.join(u','), marks.join(u',')),
                           values));
    const qint32 f = qint32(db.lastInsertId());
    state().setField(QStringLiteral("FormProspect.Num"), QString::number(socA));
    EXPECT_EQ(bind(modele, socA, 0, f), attendu);
}

TEST_P(Binder, FinanceDocumentMadeAfterTheQuestionIsUsed)
{
    ORV_MERGE_ENGINE();
    ProgramState& s = state();
    s.setField(QStringLiteral("FormProspect.Num"), QString::number(socVide));
    s.setField(QStringLiteral("FormNewModeles.Visible"), true);
    s.setField(QStringLiteral("FormNewModeles.ListeModeles"), QStringLiteral("Devis standard"));
    int asked = 0;
    // The handler answers yes in place of a user and counts the questions. It holds a reference to
    // the local counter, so the earlier handler must be put back before the test ends.
    auto previous = setMessageHandler([&](const QString&, int) {
        ++asked;
        return int(ReponseOui);
    });
    // Stands for the window in which the user would create the document. The merge is given no
    // finance number and must find this new row once the window returns.
    mergeWindows().showFinanceWindow = [&](const QString&) {
        insert("Finance", {"NumSoc", "DateCreation", "TypeDocument", "Reference"},
               {socVide, test::at(2025, 3, 3), QStringLiteral("Devis"), QStringLiteral("D-NEW")});
    };
    EXPECT_EQ(bind(QStringLiteral("TotalHT {Reference}"), 0, 0), QStringLiteral("TotalHT D-NEW"));
    EXPECT_EQ(asked, 1);
    setMessageHandler(previous);
}

TEST_P(Binder, CandidateRowSectionsAndCivility)
{
    ORV_MERGE_ENGINE();
    TextControl tx, scratch;
    // The section {Competences} stands alone on its line, between the simple fields and "fin", so
    // the text on both sides can be checked.
    build(tx, QStringLiteral("{titre} {PrenomCV} {NomCV} {Initiales} {Situationcv} {NbEnfantscv} {Age} {DepartementCV} "
                             "{MobileCV} {villecv} {adresse1cv}\n{Competences}\nfin"));
    // No company, contact or finance document is given, so {titre} has to come from the candidate:
    // "Madame".
    RemplacerToutTX(tx, scratch, -1, 0, 0, 0, 0);
    const QString text = tx.text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Madame Jeanne DUBOIS J.D. Mariée 3 enfants 34 ans 06 0612345678 Nice "
                                               "5 Avenue Foch\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Droit social, contrats"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("fin")));

    // The candidate card closed and no section field: the candidate step does not run.
    hideCandidate();
    EXPECT_EQ(bind(QStringLiteral("[{NomCV}]"), -1, 0), QStringLiteral("[]"));
}

// Each column of the CV row fills its field and its twin "…CV"; a birth date of 1 January
// (the day was not known) gives only its year, under both names.
TEST_P(Binder, CandidateColumnsFillTheirTwinAndABirthYearStandsAlone)
{
    ORV_MERGE_ENGINE();
    struct Case {
        QDateTime naissance;
        const char* attendu;
    };
    const Case cases[] = {{test::at(1990, 11, 12), "12/11/1990 12/11/1990"}, {test::at(1985, 1, 1), "1985 1985"}};
    for (const Case& c : cases) {
        // The same row is changed in each pass, so the second date replaces the first.
        ASSERT_TRUE(db.execute(QStringLiteral("Update CV set DateNaissance = ? where Num = ?"), {c.naissance, cv1}));
        EXPECT_EQ(bind(QStringLiteral("{DateNaissance} {DateNaissanceCV}"), -1, 0), QString::fromUtf8(c.attendu));
    }
    EXPECT_EQ(bind(QStringLiteral("{Fonction}|{FonctionCV}"), -1, 0), QStringLiteral("Comptable|Comptable"));
}

TEST_P(Binder, PictureScaledToTheCellOrToAFixedWidth)
{
    ORV_MERGE_ENGINE();
    // A scale is a whole percentage. 124 of 200 pixels is 62 %. A picture of 96 pixels is 1440
    // twips, exactly the cell's height. One of 192 pixels is 2880 twips for a cell of 1000: 34.7 %
    // becomes 35 %, and 192 × 0.35 = 67.2 pixels.
    struct Case {
        QSize picture;      // pixels, 15 twips each
        int cellWidth = 0;  // 0: no table
        int cellHeight = 0;
        double shownWidth;
        int scale, alignment, distance;  // the picture's properties in the control
    } cases[] = {
        {{200, 100}, 0, 0, 124, 62, 0, 100},         // 124 pixels wide outside a table, 100 twips free around
        {{96, 96}, 2000, 1440, 96, 100, 3, 0},       // fills the cell's height: 100 %, no margin
        {{192, 96}, 1000, 1440, 67.2, 35, 3, 0},     // too wide: fits the width, 35 %
    };
    for (const Case& k : cases) {
        const QString path = state().Chemin + QStringLiteral("/pic.png");
        QImage img(k.picture, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        ASSERT_TRUE(img.save(path));
        TextControl tx;
        // The field is inserted directly here, because build() moves the insertion point before it
        // writes and the field belongs in the new cell.
        if (k.cellWidth) {
            const int t = tx.tableInsert(1, 1);
            tx.setTableColumnWidth(t, 0, k.cellWidth);
            tx.setTableRowHeight(t, 0, k.cellHeight);
            InsertFieldTo(tx, QStringLiteral("photographie"), false);
        } else {
            build(tx, QStringLiteral("a{photographie}b"));
        }
        MergeImageField(tx, QStringLiteral("photographie"), path);
        EXPECT_EQ(tx.imageCount(), 1);
        EXPECT_EQ(FindField(tx, 0, QStringLiteral("photographie")), -1);
        // The properties read below give only the percentage, so the width in pixels is taken from
        // the document. The blocks of a QTextDocument include those inside table cells, so one
        // walk serves both layouts.
        double width = 0;
        for (QTextBlock b = tx.document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    width = it.fragment().charFormat().toImageFormat().width();
        EXPECT_NEAR(width, k.shownWidth, 0.01) << k.picture.width();
        const auto p = tx.imageProperties(1);
        // The optional is dereferenced from here on, so an empty one must stop the test.
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->scaleX, k.scale);
        EXPECT_EQ(p->scaleY, k.scale);
        TextControl::ImagePlacement attendu;
        attendu.alignment = k.alignment;
        attendu.textflow = 3;
        attendu.distanceLeft = attendu.distanceTop = attendu.distanceRight = attendu.distanceBottom = k.distance;
        EXPECT_TRUE(p->placement == attendu) << k.picture.width() << " alignment " << p->placement.alignment
                                             << " distance " << p->placement.distanceLeft;
        // Pictures are numbered from 1; with a single picture, number 2 has to be unknown.
        EXPECT_FALSE(tx.imageProperties(2).has_value());
    }
    // A file that is not a picture: the field goes, empty.
    TextControl tx;
    build(tx, QStringLiteral("a{photographie}b"));
    MergeImageField(tx, QStringLiteral("photographie"), state().Chemin + QStringLiteral("/absent.png"));
    EXPECT_EQ(tx.text(), QStringLiteral("ab"));
}

// Tests written with TEST_P run only once their suite is instantiated, which this line does for
// the merge engines.
ORV_BOTH_ENGINES(Binder);
