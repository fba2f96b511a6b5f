// The calendar window's views without the window: layouts in twips on both engines with the
// clock on Wednesday 18 March 2026 (shown week: Monday 16 to Sunday 22 March).
#include "AgendaDbFixture.h"

#include "agenda/CalendarHooks.h"
#include "agenda/Calendrier.h"
#include "agenda/PanneauActions.h"
#include "database/Schema.h"
#include "events/EventParsers.h"
#include "events/EventStore.h"
#include "events/EventText.h"
#include "events/EventViews.h"
#include "shared/FormProspectFields.h"
#include "shared/PagePrinter.h"
#include "shared/PrincipaleFields.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"

#include <QTextStream>
#include <set>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace orv;
using namespace orv::agenda;
using test::le;

namespace {

class Calendrier_ : public test::AgendaDb {
protected:
    void SetUp() override
    {
        test::AgendaDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        state().setSetting(QStringLiteral("MAJOutlook"), QStringLiteral("0"));
        state().setSetting(QStringLiteral("GererReccurrents"), QStringLiteral("1"));
        state().setField(QStringLiteral("Principale.vAgendaInvisible"), QString());
        ChargerRecurrents();  // none yet: an earlier test's items go
    }
    void TearDown() override
    {
        calendarHooks() = CalendarHooks{};
        test::AgendaDb::TearDown();
    }
    // The week of the fixed clock, loaded.
    std::unique_ptr<Calendrier> semaine(const QDate& jour = QDate(2026, 3, 18))
    {
        auto c = std::make_unique<Calendrier>();
        c->DateConsultee = jour;
        c->ChargerCalendrier();
        return c;
    }
    static const CadreCal* cadreDe(const Calendrier& c, qint32 num)
    {
        for (const auto& [i, b] : c.cadres)
            if (b.data == num)
                return &b;
        return nullptr;
    }
    static int indexDe(const Calendrier& c, qint32 num)
    {
        for (const auto& [i, b] : c.cadres)
            if (b.data == num)
                return i;
        return -1;
    }
    // The row of the week grid where an event begins, -1 when not in the grid.
    static int ligneDe(const Calendrier& c, qint32 num, int* colonne = nullptr)
    {
        for (int d = 0; d < 7; ++d)
            for (int r = 0; r < kLignesSemaine; ++r)
                if (c.grille[d][r].etat == CaseSemaine::Debut && c.grille[d][r].entree.num == num) {
                    if (colonne)
                        *colonne = d;
                    return r;
                }
        return -1;
    }
    void ecrireIcs(const QString& evenements)
    {
        QFile f(agendaIcs);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n");
        f.write(evenements.toUtf8());
        f.write("END:VCALENDAR\r\n");
    }
};

// The lines a day of the month shows on the printed page; empty for a day without any.
QString lignesJourImprimees(Calendrier& c, int jour)
{
    const QString page = c.pageImpression();
    const QString debut = QStringLiteral("<td valign=top>%1</font>\r\n").arg(jour);
    qsizetype i = page.indexOf(debut);
    if (i < 0)
        return QString();
    i += debut.size();
    const QString ouvre = QStringLiteral("<table width=100%><tr bgcolor=#D0D0D0><font size=1>");
    if (!QStringView(page).sliced(i).startsWith(ouvre))
        return QString();
    i += ouvre.size();
    return page.mid(i, page.indexOf(QStringLiteral("</font></tr></table>"), i) - i);
}

}  // namespace

// ---- week ----------------------------------------------------------------------------------

TEST_P(Calendrier_, WeekShownForADate)
{
    struct Cas {
        QDate jour;
        QDate lundi;
    } cas[] = {
        {QDate(2026, 3, 16), QDate(2026, 3, 16)},  // Monday
        {QDate(2026, 3, 21), QDate(2026, 3, 16)},  // Saturday
        {QDate(2026, 3, 22), QDate(2026, 3, 23)},  // Sunday: the week that follows
    };
    for (const Cas& k : cas) {
        auto c = semaine(k.jour);
        EXPECT_EQ(c->PremierJour, k.lundi) << k.jour.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(c->FinSemaine, k.lundi.addDays(7));
    }
    auto c = semaine();
    EXPECT_EQ(c->titrePeriode, u"Semaine du 16 mars au 22 mars 2026");
    EXPECT_EQ(c->nomsJours[0], u"Lundi");
    EXPECT_EQ(c->datesJours[6], u"22 mars");
    // A second date of the same week loads nothing again.
    const qint32 n = ajouterEvt(-1, le(2026, 3, 17, 9), QStringLiteral("Rappeler Durand"));
    c->DateConsultee = QDate(2026, 3, 19);
    c->ChargerCalendrier();
    EXPECT_EQ(cadreDe(*c, n), nullptr);
}

TEST_P(Calendrier_, WeekRowsAndOutOfHours)
{
    struct Cas {
        QDateTime quand;
        int ligne;  // -1: out of hours
        QString reste;
    } cas[] = {
        {le(2026, 3, 16, 7, 59), -1, QStringLiteral("07:59 ")},
        {le(2026, 3, 17, 18, 14), 40, {}},
        {le(2026, 3, 18, 18, 15), -1, QStringLiteral("18:15 ")},
        {le(2026, 3, 19), 0, {}},  // no time of day: 8:00
        {le(2026, 3, 20, 9, 20), 5, {}},
    };
    QList<qint32> nums;
    for (const Cas& k : cas)
        nums << ajouterEvt(-1, k.quand, QStringLiteral("Rappeler Durand"));
    auto c = semaine();
    for (int i = 0; i < nums.size(); ++i) {
        int colonne = -1;
        EXPECT_EQ(ligneDe(*c, nums[i], &colonne), cas[i].ligne) << i;
        const int jour = cas[i].quand.date().dayOfWeek() - 1;
        if (cas[i].ligne < 0) {
            EXPECT_TRUE(c->reste[jour].startsWith(cas[i].reste)) << c->reste[jour].toStdString();
            EXPECT_TRUE(c->loupe[jour]);
            EXPECT_EQ(cadreDe(*c, nums[i]), nullptr);
        } else {
            EXPECT_EQ(colonne, jour);
            ASSERT_NE(cadreDe(*c, nums[i]), nullptr);
            EXPECT_EQ(cadreDe(*c, nums[i])->top, 1395 + 135 * cas[i].ligne + 30);
            EXPECT_EQ(cadreDe(*c, nums[i])->left, 3990 + 1485 * jour + 30);
        }
    }
}

TEST_P(Calendrier_, OverlappingEventsArePushedDown)
{
    // Read latest first: the 10:30 event is placed first, then pushed below the 10:00 one.
    const qint32 a = ajouterEvt(-1, le(2026, 3, 17, 10), QStringLiteral("Réunion équipe pendant 1 heure"));
    const qint32 b = ajouterEvt(-1, le(2026, 3, 17, 10, 30), QStringLiteral("Réunion client pendant 1 heure"));
    const qint32 x = ajouterEvt(-1, le(2026, 3, 18, 10), QStringLiteral("Réunion A pendant 1 heure"));
    const qint32 y = ajouterEvt(-1, le(2026, 3, 18, 10), QStringLiteral("Réunion B pendant 1 heure"));
    auto c = semaine();
    EXPECT_EQ(ligneDe(*c, a), 8);
    EXPECT_EQ(ligneDe(*c, b), 12);
    EXPECT_EQ(c->grille[1][9].etat, CaseSemaine::Couverte);
    EXPECT_EQ(c->grille[1][11].etat, CaseSemaine::Couverte);
    // Same time: the second read goes under the first one's hour.
    EXPECT_EQ(std::set<int>({ligneDe(*c, x), ligneDe(*c, y)}), std::set<int>({8, 12}));
    // A 60-minute box at the design size: 4 rows of 135 less 20.
    EXPECT_EQ(cadreDe(*c, a)->height, 520);
    EXPECT_EQ(cadreDe(*c, a)->couleur, u"V");
}

TEST_P(Calendrier_, CompanyLabelsAndFilters)
{
    const qint32 s1 = ajouterSociete(QStringLiteral("Dupont; Fils et Associés"));
    const qint32 s2 = ajouterSociete(QStringLiteral("PARTICULIER Jeanne Martin-Durand"));
    const qint32 e1 = ajouterEvt(s1, le(2026, 3, 16, 9), QStringLiteral("Rappeler Dupont"));
    const qint32 e2 = ajouterEvt(s2, le(2026, 3, 16, 11), QStringLiteral("Rappeler Jeanne"));
    // A logged e-mail note (dated when written) and a registration.
    const qint32 note = ajouterEvt(-1, le(2026, 3, 17, 9), QStringLiteral("(Contact E-mail) Envoi du devis"),
                                   QStringLiteral("Paul"), le(2026, 3, 17, 9));
    const qint32 insc = ajouterEvt(-1, le(2026, 3, 19, 9),
                                   QStringLiteral("(Formation) Inscription de Jeanne à la session"));
    const qint32 autre = ajouterEvt(-1, le(2026, 3, 19, 14), QStringLiteral("Rappeler Marc"), QStringLiteral("Marc"));
    const qint32 tous = ajouterEvt(-1, le(2026, 3, 19, 15), QStringLiteral("Rappeler Marc"), QStringLiteral("Tous"));
    auto c = semaine();
    // The ";" stays inside the label: the box keeps its own event.
    const int r1 = ligneDe(*c, e1);
    ASSERT_GE(r1, 0);
    EXPECT_EQ(c->grille[0][r1].entree.societe, u"Dupont; Fils e");
    EXPECT_EQ(c->grille[0][r1].entree.numSoc, s1);
    ASSERT_NE(cadreDe(*c, e1), nullptr);
    EXPECT_TRUE(cadreDe(*c, e1)->texte.startsWith(u"Dupont; Fils e - "));
    EXPECT_EQ(c->grille[0][ligneDe(*c, e2)].entree.societe, u"Jeanne Martin-");
    EXPECT_EQ(ligneDe(*c, note), -1);
    EXPECT_EQ(ligneDe(*c, insc), -1);
    EXPECT_EQ(ligneDe(*c, autre), -1);
    EXPECT_GE(ligneDe(*c, tous), 0);

    struct Cas {
        int box;
        bool vu;
    } cas[] = {{3, true}, {4, false}, {2, false}};
    for (const Cas& k : cas) {
        auto v = std::make_unique<Calendrier>();
        v->typesCoches = {false, false, false, false, false, false};
        v->typesCoches[k.box] = true;
        v->ChargerCalendrier();
        EXPECT_EQ(ligneDe(*v, note) >= 0, k.vu) << k.box;
        EXPECT_EQ(ligneDe(*v, insc), -1);
    }
}

TEST_P(Calendrier_, RecurringItemsOfTheWeek)
{
    // Created in the last 90 days, dated after their creation.
    const qint32 vieux = ajouterEvt(-1, le(2026, 3, 3, 9), QStringLiteral("Point hebdo, tous les mardis"),
                                    QStringLiteral("Paul"), le(2026, 3, 2, 9));
    const qint32 recent = ajouterEvt(-1, le(2026, 3, 26, 11), QStringLiteral("Appel tous les jeudis"),
                                     QStringLiteral("Paul"), le(2026, 3, 16, 9));
    const qint32 fini = ajouterEvt(-1, le(2026, 3, 4, 14), QStringLiteral("Revue tous les mercredis jusqu'au 20/03/2026"),
                                   QStringLiteral("Paul"), le(2026, 3, 2, 9));
    ChargerRecurrents();
    ASSERT_EQ(Recurrents().size(), 3);
    auto c = semaine();
    int colonne = -1;
    // The Tuesday series shows on this week's Tuesday at 9:00, text with a comma included.
    EXPECT_EQ(ligneDe(*c, vieux, &colonne), 4);
    EXPECT_EQ(colonne, 1);
    EXPECT_TRUE(cadreDe(*c, vieux)->texte.startsWith(u"Recurrent - "));
    // Created less than a week before this Monday: not yet; ending before next Monday: gone.
    EXPECT_EQ(cadreDe(*c, recent), nullptr);
    EXPECT_EQ(cadreDe(*c, fini), nullptr);
    // Without "Tâches à faire", no recurring item; another user's week shows none of mine.
    auto sans = std::make_unique<Calendrier>();
    sans->typesCoches[1] = false;
    sans->ChargerCalendrier();
    EXPECT_EQ(cadreDe(*sans, vieux), nullptr);
    auto marc = std::make_unique<Calendrier>();
    marc->UtilisateurAffiche = QStringLiteral("Marc");
    marc->ChargerCalendrier();
    EXPECT_EQ(cadreDe(*marc, vieux), nullptr);
}

TEST_P(Calendrier_, AppointmentsOfTheWorkstationCalendar)
{
    ecrireIcs(QStringLiteral(
        "BEGIN:VEVENT\r\nUID:serie\r\nDTSTART:20260302T090000\r\nDTEND:20260302T093000\r\n"
        "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR\r\nEXDATE:20260318T090000\r\nSUMMARY:Point; équipe\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:long\r\nDTSTART:20260318T094000\r\nDTEND:20260318T103000\r\nSUMMARY:Entretien\r\n"
        "END:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:pris\r\nDTSTART:20260317T140000\r\nDTEND:20260317T150000\r\nSUMMARY:Doublon\r\n"
        "END:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:tot\r\nDTSTART:20260319T063000\r\nDTEND:20260319T070000\r\nSUMMARY:Trop tot\r\n"
        "END:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:apres\r\nDTSTART:20260323T000000\r\nDTEND:20260323T010000\r\nSUMMARY:Semaine suivante\r\n"
        "END:VEVENT\r\n"));
    const qint32 evt = ajouterEvt(-1, le(2026, 3, 17, 14), QStringLiteral("Rappeler Durand"));

    // Outlook off: the file is not read.
    EXPECT_EQ(cadreDe(*semaine(), -1), nullptr);
    state().setSetting(QStringLiteral("MAJOutlook"), QStringLiteral("1"));
    auto marc = std::make_unique<Calendrier>();
    marc->UtilisateurAffiche = QStringLiteral("Marc");
    marc->ChargerCalendrier();
    EXPECT_EQ(cadreDe(*marc, -1), nullptr);

    auto c = semaine();
    auto entree = [&](int d, int r) { return c->grille[d][r]; };
    // The series on Monday and Friday, not on the excluded Wednesday.
    EXPECT_EQ(entree(0, 4).etat, CaseSemaine::Debut);
    EXPECT_EQ(entree(0, 4).entree.societe, u"[Outlook] Point  équipe");
    EXPECT_EQ(entree(0, 4).entree.num, -1);
    EXPECT_EQ(entree(4, 4).etat, CaseSemaine::Debut);
    EXPECT_EQ(entree(2, 4).etat, CaseSemaine::Libre);
    // 9:40 for 50 minutes: row 6, marks on 7, 8 and 9 only.
    EXPECT_EQ(entree(2, 6).entree.sujet, u"Entretien");
    EXPECT_EQ(entree(2, 6).entree.duree, 50);
    for (int r : {7, 8, 9})
        EXPECT_EQ(entree(2, r).etat, CaseSemaine::Couverte) << r;
    EXPECT_EQ(entree(2, 10).etat, CaseSemaine::Libre);
    // The taken slot keeps the event.
    EXPECT_EQ(entree(1, 24).entree.num, evt);
    // Outlook boxes are locked.
    for (const auto& [i, b] : c->cadres)
        if (b.data == -1) {
            EXPECT_TRUE(Calendrier::estVerrouille(b.texte));
        }
}

// ---- month ---------------------------------------------------------------------------------

TEST_P(Calendrier_, MonthCellsAndOffsets)
{
    struct Cas {
        QDate jour;
        int decalage;
        int premiereCache;  // first hidden cell after the month
    } cas[] = {
        {QDate(2026, 6, 10), 0, 30},   // June 2026 starts on a Monday
        {QDate(2026, 3, 10), 6, 37},   // March 2026 on a Sunday
        {QDate(2027, 2, 10), 0, 28},   // February 2027: 28 days from a Monday
        {QDate(2026, 8, 10), 5, 36},   // August 2026: Saturday, 31 days
    };
    for (const Cas& k : cas) {
        Calendrier c;
        c.ModeVue = 1;
        c.DateConsultee = k.jour;
        c.ChargerCalendrier();
        EXPECT_EQ(c.DecalageMois, k.decalage);
        EXPECT_EQ(c.numJour[k.decalage], u"1");
        for (int i = 0; i < 42; ++i)
            EXPECT_EQ(c.celluleVisible[i], i >= k.decalage && i < k.premiereCache) << i;
        if (k.decalage > 0) {
            EXPECT_TRUE(c.numJour[0].isEmpty());
        }
        EXPECT_FALSE(c.typesActifs[2]);
    }
}

TEST_P(Calendrier_, MonthBoxesStackAndLines)
{
    const qint32 sa = ajouterSociete(QStringLiteral("Alpha"));
    const qint32 sb = ajouterSociete(QStringLiteral("Beta"));
    QList<qint32> six;
    for (int h = 9; h < 15; ++h)
        six << ajouterEvt(-1, le(2026, 3, 12, h), QStringLiteral("Rappeler Durand"));
    ajouterEvt(sa, le(2026, 3, 5, 16), QStringLiteral("(Bon de commande / Devis) Devis Alpha"));
    ajouterEvt(sb, le(2026, 3, 5, 9), QStringLiteral("Rendez-vous chez Beta"));
    const qint32 fait = ajouterEvt(-1, le(2026, 3, 20, 9), QStringLiteral("Rappeler Durand"), QStringLiteral("Paul"),
                                   le(2026, 3, 21, 9));
    ajouterEvt(-1, le(2026, 3, 6, 9), QStringLiteral("Note"), QStringLiteral("Paul"), le(2026, 3, 6, 9));
    Calendrier c;
    c.ModeVue = 1;
    c.ChargerCalendrier();
    // Latest first: 14:00 at the top, the fifth and sixth at the bottom of the cell.
    const int base = 1350 + 2505 + 40;  // March 12th: cell 17, row 2
    const int attendus[] = {840, 840, 765, 510, 255, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(cadreDe(c, six[i])->top - base, attendus[i]) << i;
    // The pile at the bottom: the box under the later one is kept without being shown.
    EXPECT_TRUE(cadreDe(c, six[1])->couvert);
    EXPECT_FALSE(cadreDe(c, six[0])->couvert);
    EXPECT_EQ(lignesJourImprimees(c, 5), u"Alpha - Bon de commande / Devis<br>Beta - Rendez-vous / Entretien<br>");
    EXPECT_EQ(lignesJourImprimees(c, 12).count(u"<br>"), 6);
    EXPECT_TRUE(lignesJourImprimees(c, 12).startsWith(u" - "));
    EXPECT_TRUE(lignesJourImprimees(c, 6).isEmpty());  // a note is not scheduled
    // A creation after the date counts as done.
    Calendrier aFaire;
    aFaire.ModeVue = 1;
    aFaire.typesCoches = {false, true, false, false, false, false};
    aFaire.ChargerCalendrier();
    EXPECT_EQ(cadreDe(aFaire, fait), nullptr);
    Calendrier faits;
    faits.ModeVue = 1;
    faits.typesCoches = {true, false, false, false, false, false};
    faits.ChargerCalendrier();
    EXPECT_NE(cadreDe(faits, fait), nullptr);
    // Colours: an order form is red in the month's own table.
    for (const auto& [i, b] : c.cadres)
        if (b.texte.startsWith(u"Alpha")) {
            EXPECT_EQ(b.couleur, u"R");
        }
}

// A busy month laid out as the stacking rule states it box by box: each new box scans every
// box made before it, whatever its cell, and moves down at each one lying where it would go.
// Checked on the design size and on a low window, whose short cells make the pile climb back.
TEST_P(Calendrier_, BusyMonthFollowsTheBoxByBoxStackingRule)
{
    const qint32 sa = ajouterSociete(QStringLiteral("Alpha"));
    const qint32 sb = ajouterSociete(QStringLiteral("PARTICULIER Luc Petit"));
    const QString textes[] = {QStringLiteral("(Contact téléphonique) Rappeler Durand"),
                              QStringLiteral("(Facturation / Règlement) Relance facture"),
                              QStringLiteral("Rendez-vous chez le client"), QStringLiteral("Réunion d'équipe"),
                              QStringLiteral("(Congés) Congés Anne"), QStringLiteral("Note sans type"),
                              QStringLiteral("Appel Claire\r\nTâche exécutée le 12/03/2026")};
    struct Evt {
        QDateTime date;
        QString detail;
        qint32 numSoc;
    };
    QHash<qint32, Evt> evts;
    auto ajouter = [&](qint32 soc, const QDateTime& quand, const QString& detail, const QString& user,
                       const QDateTime& cree = le(2026, 3, 1, 9)) {
        evts.insert(ajouterEvt(soc, quand, detail, user, cree), {quand, detail, soc});
    };
    // Eleven on the 12th, some of "Tous", some at the same hour, three on the 5th, two on
    // the 31st (the last row of cells), one a day from the 16th to the 27th.
    for (int i = 0; i < 11; ++i)
        ajouter(i % 3 == 0 ? -1 : (i % 3 == 1 ? sa : sb), le(2026, 3, 12, 8 + i % 9), textes[i % 7],
                i % 4 == 3 ? QStringLiteral("Tous") : QStringLiteral("Paul"));
    for (int i = 0; i < 3; ++i)
        ajouter(sa, le(2026, 3, 5, 9 + i), textes[(i + 2) % 7], QStringLiteral("Paul"));
    for (int i = 0; i < 2; ++i)
        ajouter(sb, le(2026, 3, 31, 14 + i), textes[i], QStringLiteral("Paul"));
    // A company since deleted gives an empty label.
    for (int d = 16; d <= 27; ++d)
        ajouter(d % 2 ? -1 : 9999, le(2026, 3, d, 10), textes[d % 7], QStringLiteral("Paul"));
    const QHash<qint32, QString> libelles{{-1, QString()}, {sa, QStringLiteral("Alpha")},
                                          {sb, QStringLiteral("Luc Petit")}, {9999, QString()}};
    ajouterEvt(sa, le(2026, 3, 12, 9), QStringLiteral("Rappeler Marc"), QStringLiteral("Marc"));  // not shown
    // A Thursday series whose boxes lie over the first box of the 12th, 19th and 26th.
    ajouter(-1, le(2026, 3, 5, 8), QStringLiteral("Point hebdo tous les jeudis"), QStringLiteral("Paul"),
            le(2026, 3, 5, 7));
    ChargerRecurrents();

    const GeometrieCalendrier tailles[] = {GeometrieCalendrier{},
                                           GeometrieCalendrier::pourTaille(kLargeurDesignCal, kHauteurDesignCal / 2)};
    const std::array<bool, 6> coches[] = {{true, true, false, false, false, false},
                                          {false, true, false, false, false, false}};
    for (const GeometrieCalendrier& g : tailles)
        for (const auto& types : coches) {
            Calendrier c;
            c.ModeVue = 1;
            c.geo = g;
            c.typesCoches = types;
            c.ChargerCalendrier();
            const QRect frame = g.frameMois();
            const int hauteur = g.cellule(0).height();
            std::vector<std::pair<int, const CadreCal*>> faits;
            QDateTime precedente;
            int lignes = 0;
            for (const auto& [index, b] : c.cadres) {
                SCOPED_TRACE(testing::Message() << "hauteur " << hauteur << ", coche " << types[0] << ", boîte " << index);
                ASSERT_TRUE(evts.contains(b.data));
                if (b.height == 255) {
                    // The recurring items come after the rows.
                    EXPECT_GT(index, lignes);
                    faits.emplace_back(index, &b);
                    continue;
                }
                EXPECT_EQ(int(faits.size()), lignes) << "the rows' boxes first";
                ++lignes;
                EXPECT_EQ(index, lignes) << "the rows' boxes first, in the order read";
                const Evt& e = evts[b.data];
                if (precedente.isValid()) {
                    EXPECT_LE(e.date, precedente) << "latest first";
                }
                precedente = e.date;
                const int cellule = e.date.date().day() + c.DecalageMois - 1;
                const int base = frame.top() + g.cellule(cellule).top() + 40;
                int decalage = 0;
                for (const auto& [j, autre] : faits)
                    if (autre->left == b.left && autre->top == base + decalage)
                        decalage = decalage < hauteur - decalage ? decalage + 255 : hauteur - 255 - 60;
                EXPECT_EQ(b.left, frame.left() + g.cellule(cellule).left() + 30);
                EXPECT_EQ(b.top, base + decalage);
                EXPECT_EQ(b.couleur, b.couvert ? QString() : lettreCouleurAction(TypeActionDepuisTexte(e.detail)));
                const QString libelle = libelles.value(e.numSoc);
                // A box never seen is not given its text.
                EXPECT_EQ(b.texte, b.couvert ? QString()
                                   : libelle.isEmpty() ? SujetCalendrier(e.detail)
                                                       : libelle + QStringLiteral(" - ") + SujetCalendrier(e.detail));
                faits.emplace_back(index, &b);
            }
            const bool tous = types[0];
            EXPECT_EQ(lignes, tous ? 29 : 26);
            EXPECT_EQ(int(faits.size()) - lignes, 3);
            // Only a box with a later one at its place is kept unseen.
            for (size_t k = 0; k < faits.size(); ++k)
                if (faits[k].second->couvert) {
                    bool dessous = false;
                    for (size_t j = k + 1; j < faits.size(); ++j)
                        dessous |= faits[j].second->left == faits[k].second->left
                                   && faits[j].second->top == faits[k].second->top;
                    EXPECT_TRUE(dessous) << faits[k].first;
                }
            // The printed day lists every row kept, in the order read, the unseen ones too.
            QString jour12;
            int couverts12 = 0;
            for (const auto& [index, b] : c.cadres) {
                const Evt& e = evts[b.data];
                if (b.height == 255 || e.date.date().day() != 12)
                    continue;
                couverts12 += b.couvert;
                jour12 += libelles.value(e.numSoc) + QStringLiteral(" - ") + TypeActionDepuisTexte(e.detail)
                          + QStringLiteral("<br>");
            }
            EXPECT_GT(couverts12, 0);
            EXPECT_EQ(lignesJourImprimees(c, 12), jour12);
        }
}

TEST_P(Calendrier_, MonthRecurringItemsAndMonthChange)
{
    // A Tuesday series created on Tuesday 3rd and ending on Tuesday 24th.
    const qint32 r = ajouterEvt(-1, le(2026, 3, 3, 9), QStringLiteral("(Bon de commande / Devis) Relance tous les "
                                                                       "mardis jusqu'au 24/03/2026"),
                                QStringLiteral("Paul"), le(2026, 3, 3, 8));
    ChargerRecurrents();
    Calendrier c;
    c.ModeVue = 1;
    c.UtilisateurAffiche = QStringLiteral("Marc");  // the current user's items still show
    c.typesCoches = {false, false, false, false, false, false};
    c.ChargerCalendrier();
    QList<int> jours;
    for (const auto& [i, b] : c.cadres)
        if (b.data == r) {
            EXPECT_EQ(b.couleur, u"B");
            EXPECT_EQ(b.height, 255);
            jours << c.DateDuPoint(b.left + 10, b.top + 10).left(2).toInt();
        }
    EXPECT_EQ(jours, QList<int>({10, 17, 24}));

    // The 1st of April lies in the week of 30 and 31 March: the month view still turns.
    const qint32 avril = ajouterEvt(-1, le(2026, 4, 1, 9), QStringLiteral("Rappeler Durand"));
    c.UtilisateurAffiche = QStringLiteral("Paul");
    c.typesCoches[1] = true;
    c.DateConsultee = QDate(2026, 3, 31);
    c.DebutCharge = QDate();
    c.ChargerCalendrier();
    EXPECT_EQ(cadreDe(c, avril), nullptr);
    c.DateConsultee = QDate(2026, 4, 1);
    c.ChargerCalendrier();
    EXPECT_NE(cadreDe(c, avril), nullptr);
    EXPECT_EQ(c.titrePeriode, u"avril 2026");
}

// ---- planning ------------------------------------------------------------------------------

TEST_P(Calendrier_, PlanningDaysAndBars)
{
    Clock::setFixed(le(2010, 12, 15, 10));
    Calendrier c;
    c.ModeVue = 2;
    c.DateConsultee = QDate(2010, 12, 15);
    const qint32 s = ajouterSociete(QStringLiteral("Gamma"));
    const qint32 t = ajouterSociete(QStringLiteral("PARTICULIER Luc Petit"));
    const qint32 avant = ajouterEvt(s, le(2010, 12, 2, 9), QStringLiteral("Mission pendant 5 jours"),
                                    QStringLiteral("Planning"), le(2010, 11, 1));
    const qint32 demi = ajouterEvt(s, le(2010, 12, 20, 9), QStringLiteral("Mission pendant 12 heures"),
                                   QStringLiteral("Planning"), le(2010, 11, 1));
    const qint32 deux = ajouterEvt(t, le(2010, 12, 20, 9), QStringLiteral("Mission pendant 36 heures"),
                                   QStringLiteral("Planning"), le(2010, 11, 1));
    const qint32 meme = ajouterEvt(t, le(2010, 12, 20, 10), QStringLiteral("Mission pendant 60 heures"),
                                   QStringLiteral("Planning"), le(2010, 11, 1));
    const qint32 prive = ajouterEvt(t, le(2010, 12, 22, 9), QStringLiteral("Evènement privé de Marc"),
                                    QStringLiteral("Planning"), le(2010, 11, 1));
    c.ChargerPlanning();
    EXPECT_EQ(c.PremierJour, QDate(2010, 12, 5));
    // The caption names the grid's first and last days: 29 columns, to 2 January.
    EXPECT_EQ(c.joursPlanning(), 29);
    EXPECT_EQ(c.titrePeriode, QStringLiteral("Du 05 déc. au 02 janv. 2011"));
    EXPECT_EQ(c.numJours.size(), 67 * 3);
    EXPECT_TRUE(c.numJours.startsWith(u"  5  6"));
    EXPECT_TRUE(c.numJours.endsWith(u"  9"));
    EXPECT_EQ(c.gaucheImageJour, 2360 + 315 * 10);
    // Gamma's old event: from column 0 for 5 - 3 days.
    ASSERT_NE(cadreDe(c, avant), nullptr);
    EXPECT_EQ(cadreDe(c, avant)->left, 2910 + 2360 - 15);
    EXPECT_EQ(cadreDe(c, avant)->width, 645);
    EXPECT_EQ(cadreDe(c, demi)->width, 330);  // 720 minutes: half a day makes one
    EXPECT_EQ(cadreDe(c, deux)->width, 645);
    EXPECT_EQ(cadreDe(c, meme)->width, 645);  // 3600 minutes: two days (half to even)
    EXPECT_EQ(cadreDe(c, prive), nullptr);
    // Overlapping bars of one company: a second line for it.
    ASSERT_EQ(c.listePlanning.size(), 3);
    EXPECT_EQ(c.listePlanning[1].texte, u"Luc Petit");
    EXPECT_EQ(c.listePlanning[2].numSoc, t);
    EXPECT_EQ(cadreDe(c, meme)->top, cadreDe(c, deux)->top + 225);
    ASSERT_EQ(c.barres.size(), 4);
    EXPECT_EQ(c.barres[0].jours, 2);
    // A one-day bar followed by another begins with an empty line.
    EXPECT_TRUE(cadreDe(c, demi)->texte.startsWith(u"\r\n"));

    // A scroll of 3 lines moves the bars up by 675; a rebuild starts from the top again, and
    // MajEvt puts the top line back with the bars beside their lines.
    const int haut = cadreDe(c, meme)->top;
    c.defilerPlanning(3);
    EXPECT_EQ(cadreDe(c, meme)->top, haut - 675);
    EXPECT_FALSE(cadreDe(c, meme)->visible);
    c.ChargerPlanning();
    EXPECT_EQ(c.IndexHautPlanning, 0);
    c.defilerPlanning(1);
    EXPECT_EQ(cadreDe(c, meme)->top, haut - 225);
    c.MajEvt(meme);
    EXPECT_EQ(c.hautListePlanning, 1);
    EXPECT_EQ(cadreDe(c, meme)->top, haut - 225);
}

// A bar shows what was typed, whether or not its event was dragged to another time since.
TEST(TexteBarrePlanning, TheTypedTextBeforeAndAfterARePlanning)
{
    const struct {
        const char* detail;
        const char* barre;
    } cas[] = {
        {"Mission pendant 3 jours", "Mission pendant 3 jours"},
        {"Le 02/03/2026 vous avez écrit :\r\nRDV avec M. Martin", "RDV avec M. Martin"},
        {"Le 02/03/2026 vous avez écrit :\r\nRDV avec M. Martin\r\nsalle B\r\nétage 2", "RDV avec M. Martin\r\nsalle B"},
        {"Planification modifiée par Anne\r\nLe 02/03/2026 vous avez écrit :\r\nRDV avec M. Martin", "RDV avec M. Martin"},
        {"Planification modifiée par Anne\r\nPoint budget\r\npendant 2 jours", "Point budget\r\npendant 2 jours"},
        // The line is a re-planning's only when it comes first.
        {"Point budget\r\nPlanification modifiée par Anne", "Point budget\r\nPlanification modifiée par Anne"},
        {"Le 02/03/2026 vous avez écrit :", "Le 02/03/2026 vous avez écrit :"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(texteBarrePlanning(QString::fromUtf8(c.detail)), QString::fromUtf8(c.barre)) << c.detail;
}

TEST_P(Calendrier_, PlanningStopsAt200Bars)
{
    const qint32 s = ajouterSociete(QStringLiteral("Delta"));
    ASSERT_TRUE(db.beginTransaction());
    for (int i = 0; i < 205; ++i)
        ajouterEvt(s + i % 3, le(2026, 3, 20, 9).addDays(i % 20), QStringLiteral("Mission pendant 2 jours"),
                   QStringLiteral("Planning"), le(2026, 1, 1));
    ASSERT_TRUE(db.commit());
    MessageRecorder m(ReponseNon);
    Calendrier c;
    c.ModeVue = 2;
    c.ChargerPlanning();
    EXPECT_EQ(c.NbCadres, 201);
    EXPECT_EQ(c.barres.size(), 200);
    ASSERT_EQ(m.shown.size(), 1);
    EXPECT_EQ(m.shown[0].texte, u"200 premières occurrences affichées");
}

// ---- one event -----------------------------------------------------------------------------

// The one box redrawn after a change reads, sizes and colours as the next load of the week
// draws it, company and type line included: a re-planned event looks the same before and after.
TEST_P(Calendrier_, MajEvtRedrawsOneBoxAsTheWeekDrawsIt)
{
    const qint32 soc = ajouterSociete(QStringLiteral("PARTICULIER Durand et Fils Conseil"));
    const qint32 n = ajouterEvt(soc, le(2026, 3, 17, 10), QStringLiteral("Rappeler Durand"));
    const qint32 m = ajouterEvt(-1, le(2026, 3, 18, 11), QStringLiteral("Rappeler Marc"));
    auto c = semaine();
    const int index = indexDe(*c, n);
    const int nb = c->NbCadres;
    ASSERT_TRUE(db.execute(QStringLiteral("Update Evenements set DateEvenement = ?, Detail = ? where Num = ?"),
                           {le(2026, 3, 19, 14, 30), QStringLiteral("Rendez-vous Durand pendant 1 heure"), n}));
    c->MajEvt(n);
    EXPECT_EQ(indexDe(*c, n), index);
    EXPECT_EQ(c->NbCadres, nb);
    EXPECT_TRUE(c->MajDepuisChargement);
    const CadreCal redessine = *cadreDe(*c, n);
    auto recharge = semaine();
    const CadreCal* charge = cadreDe(*recharge, n);
    ASSERT_NE(charge, nullptr);
    EXPECT_EQ(redessine.texte, charge->texte);
    EXPECT_TRUE(redessine.texte.startsWith(u"Durand et Fils - Rendez-vous / Entretien\r\n")) << redessine.texte.toStdString();
    EXPECT_EQ(redessine.rect(), charge->rect());
    EXPECT_EQ(redessine.left, 3990 + 1485 * 3 + 30);
    EXPECT_EQ(redessine.couleur, charge->couleur);
    EXPECT_EQ(redessine.couleur, u"V");
    // Moved to the next week: gone; a new event gets a new index, placed by its time even
    // before the grid's first hour.
    ASSERT_TRUE(db.execute(QStringLiteral("Update Evenements set DateEvenement = ? where Num = ?"),
                           {le(2026, 3, 23), n}));
    c->MajEvt(n);
    EXPECT_EQ(cadreDe(*c, n), nullptr);
    const qint32 nouveau = ajouterEvt(-1, le(2026, 3, 20, 7), QStringLiteral("Rappeler Zoé"));
    c->MajEvt(nouveau);
    EXPECT_EQ(indexDe(*c, nouveau), nb);
    EXPECT_EQ(cadreDe(*c, nouveau)->top, 1395 - 4 * c->geo.hauteurQuart() + 30);
    EXPECT_EQ(cadreDe(*c, nouveau)->texte, u"Rappeler Zoé");
    EXPECT_NE(cadreDe(*c, m), nullptr);
}

// ---- points, drags and clicks ------------------------------------------------------------

TEST_P(Calendrier_, DateDuPointOnTheDesignGrid)
{
    auto c = semaine();
    struct Cas {
        int x, y;
        QString date;
    } semaineCas[] = {
        {4000, 1395 + 541 * 6 + 150, QStringLiteral("16/03/2026 14:15")},
        {3990 + 1485 + 10, 1000, QStringLiteral("17/03/2026 08:00")},
        {3990 + 1485 * 6 + 700, 8000, QStringLiteral("22/03/2026 18:45")},
        {100, 3000, QStringLiteral("16/03/2026 10:45")},  // outside every column: Monday
    };
    for (const Cas& k : semaineCas)
        EXPECT_EQ(c->DateDuPoint(k.x, k.y), k.date) << k.x << "," << k.y;
    EXPECT_EQ(c->texteNouvelEvenement(4000, 1395 + 541 * 6 + 150), u"Le 16/03/2026 à 14H15, ");

    Calendrier m;
    m.ModeVue = 1;
    m.ChargerCalendrier();
    struct CasMois {
        int x, y;
        QString date;
    } moisCas[] = {
        {2895 + 1110 + 1485 * 6 + 10, 1350 + 60 + 10, QStringLiteral("01/03/2026")},
        {2895 + 1110 + 10, 1350 + 1290 + 10, QStringLiteral("02/03/2026")},
        {2895 + 1110 + 10, 1350 + 60 + 10, QString()},            // February's cell
        {2895 + 1110 + 1425 + 20, 1350 + 1290 + 10, QString()},    // between two cells
        {2895 + 1110 + 1485 * 2 + 10, 1350 + 6180 + 10, QString()},  // after the 31st
    };
    for (const CasMois& k : moisCas)
        EXPECT_EQ(m.DateDuPoint(k.x, k.y), k.date) << k.x << "," << k.y;
    EXPECT_EQ(m.texteNouvelEvenement(2895 + 1110 + 10, 1350 + 60 + 10), u"Le , ");
}

TEST_P(Calendrier_, DragReplansAfterConfirmation)
{
    const qint32 s = ajouterSociete(QStringLiteral("Epsilon"));
    const qint32 n = ajouterEvt(s, le(2026, 3, 17, 10, 10), QStringLiteral("Rappeler Durand"));
    state().setField(fields::FormProspect::Num, QString::number(s));
    state().setSetting(QStringLiteral("MAJOutlook"), QStringLiteral("1"));
    state().Utilisateur = QStringLiteral("O'Brien Paul");
    auto c = semaine();
    c->UtilisateurAffiche = QStringLiteral("O'Brien Paul");
    ASSERT_TRUE(db.execute(QStringLiteral("Update Evenements set Utilisateur = ?"), {QStringLiteral("O'Brien Paul")}));
    c->DebutCharge = QDate();
    c->ChargerCalendrier();
    const int i = indexDe(*c, n);
    ASSERT_GT(i, 0);
    ASSERT_TRUE(c->estDeplacable(i));
    const int g0 = c->cadres[i].left, h0 = c->cadres[i].top;

    // 150 twips down: nothing asked, nothing written, the box stays where it was let go.
    {
        MessageRecorder m(ReponseOui);
        c->suivreSouris(i, 50, 150 + 50, 50, 50);
        EXPECT_EQ(c->lacher(i, g0, h0), Lacher::Rien);
        EXPECT_TRUE(m.shown.isEmpty());
        EXPECT_EQ(c->cadres[i].top, h0 + 150);
        EXPECT_EQ(ligne(n).date, le(2026, 3, 17, 10, 10));
    }
    // One column right, "Non": slides back.
    c->cadres[i].top = h0;
    {
        MessageRecorder m(ReponseNon);
        EXPECT_EQ(c->suivreSouris(i, 1425 + 200, 50, 50, 50), u"10:00");
        EXPECT_EQ(c->cadres[i].left, g0 + 1485);
        EXPECT_EQ(c->lacher(i, g0, h0), Lacher::Retour);
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].boutons, 4);
        EXPECT_TRUE(m.shown[0].texte.endsWith(u"Nouvelle planification : mercredi 18 mars à 10:00"));
        EXPECT_EQ(c->cadres[i].left, g0);
        EXPECT_EQ(ligne(n).date, le(2026, 3, 17, 10, 10));
    }
    // "Oui": the date of the box's top edge, the line once, the calendar's item follows.
    appels.clear();
    for (int fois = 0; fois < 2; ++fois) {
        MessageRecorder m(ReponseOui);
        const int j = indexDe(*c, n);
        const int g = c->cadres[j].left, h = c->cadres[j].top;
        c->suivreSouris(j, 1425 + 200, 50, 50, 50);
        EXPECT_EQ(c->lacher(j, g, h), Lacher::Replanifie);
    }
    const test::LigneEvt r = ligne(n);
    EXPECT_EQ(r.date, le(2026, 3, 19, 10));
    // The line once, then the text and the link to the calendar's item.
    EXPECT_TRUE(r.detail.startsWith(u"Planification modifiée par O'Brien Paul\r\nRappeler Durand\r\n(OTL"))
        << r.detail.toStdString();
    EXPECT_EQ(r.detail.count(u"Planification modifiée"), 1);
    EXPECT_EQ(r.utilisateur, u"O'Brien Paul");
    EXPECT_EQ(rendezVous().size(), 1);
    EXPECT_EQ(appels.count(QStringLiteral("suiviSociete")), 2);
    ASSERT_NE(cadreDe(*c, n), nullptr);
    EXPECT_EQ(cadreDe(*c, n)->left, 3990 + 1485 * 3 + 30);
}

// A replanned event moves its mark in the day panel's month grid: the month's cache file is
// read again from the base, whether the panel is shown or not, so a new start shows it too.
TEST_P(Calendrier_, DragMovesTheDayPanelMarkAcrossACacheFile)
{
    const qint32 n = ajouterEvt(ajouterSociete(QStringLiteral("Zeta")), le(2026, 3, 16, 15), QStringLiteral("Point budget"));
    ajouterEvt(-1, le(2026, 4, 2, 9), QStringLiteral("Relance avril"));
    {
        PanneauActions p;  // the panel of an earlier session left its March file
        p.charger();
        ASSERT_TRUE(jourDansListe(p.joursActions, 16));
        ASSERT_TRUE(QFile::exists(fichierCacheMois(QStringLiteral("Paul"), QDate(2026, 3, 1))));
    }
    auto c = semaine();
    const int i = indexDe(*c, n);
    ASSERT_GT(i, 0);
    MessageRecorder m(ReponseOui);
    const int g = c->cadres[i].left, h = c->cadres[i].top;
    c->suivreSouris(i, 1425 + 200, 50, 50, 50);
    ASSERT_EQ(c->lacher(i, g, h), Lacher::Replanifie);
    ASSERT_EQ(ligne(n).date, le(2026, 3, 17, 15));

    PanneauActions apres;  // a new start
    apres.charger();
    EXPECT_TRUE(jourDansListe(apres.joursActions, 17));
    EXPECT_FALSE(jourDansListe(apres.joursActions, 16));
    EXPECT_TRUE(apres.grille.cellules[size_t(apres.grille.decalage + 17)].gras);
    EXPECT_FALSE(apres.grille.cellules[size_t(apres.grille.decalage + 16)].gras);
}

TEST_P(Calendrier_, DragRefusalsAndOtherCalendars)
{
    const qint32 n = ajouterEvt(-1, le(2026, 3, 17, 10), QStringLiteral("Rappeler Durand"), QStringLiteral("Marc"));
    const qint32 fait = ajouterEvt(-1, le(2026, 3, 18, 10), QStringLiteral("Rappeler\r\nTâche exécutée le 18/03"));
    state().setSetting(QStringLiteral("MAJOutlook"), QStringLiteral("1"));
    auto c = semaine();
    EXPECT_FALSE(c->estDeplacable(indexDe(*c, fait)));
    c->UtilisateurAffiche = QStringLiteral("Marc");
    c->DebutCharge = QDate();
    c->ChargerCalendrier();
    const int i = indexDe(*c, n);
    {
        MessageRecorder m(ReponseOui);
        const int g = c->cadres[i].left, h = c->cadres[i].top;
        c->suivreSouris(i, 50, 50 + 600, 50, 50);
        EXPECT_EQ(c->lacher(i, g, h), Lacher::Replanifie);
    }
    // Another user's calendar: the base is written, the workstation calendar is left alone.
    EXPECT_EQ(ligne(n).date, le(2026, 3, 17, 11));
    EXPECT_TRUE(rendezVous().isEmpty());
    // Without right 2 nothing moves.
    state().Droits = QStringLiteral("1;1;0;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    const int j = indexDe(*c, n);
    EXPECT_FALSE(c->estDeplacable(j));
    EXPECT_EQ(c->lacher(j, 0, 0), Lacher::Rien);

    // Month view: a drop outside the month asks nothing and slides back.
    state().Droits = QStringLiteral("1;1;1;0;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    Calendrier mois;
    mois.ModeVue = 1;
    mois.UtilisateurAffiche = QStringLiteral("Marc");
    mois.ChargerCalendrier();
    const int k = indexDe(mois, n);
    ASSERT_GT(k, 0);
    EXPECT_FALSE(mois.menuPour(k).supprimer);
    const int g = mois.cadres[k].left, h = mois.cadres[k].top;
    mois.cadres[k].top = 1350 + 60 + 10;
    mois.cadres[k].left = 2895 + 1110 + 30;  // February's cell
    MessageRecorder m(ReponseOui);
    EXPECT_EQ(mois.lacher(k, g, h), Lacher::Retour);
    EXPECT_TRUE(m.shown.isEmpty());
    EXPECT_EQ(mois.cadres[k].left, g);
    // Dropped on the 26th: that day at the hour it had, the month redrawn.
    mois.cadres[k].top = 1350 + 4950 + 50;
    mois.cadres[k].left = 2895 + 1110 + 1485 * 3 + 30;
    EXPECT_EQ(mois.lacher(k, g, h), Lacher::Replanifie);
    EXPECT_TRUE(m.shown.last().texte.endsWith(u"Nouvelle planification : jeudi 26 mars à 11:00")) << m.shown.last().texte.toStdString();
    EXPECT_EQ(ligne(n).date, le(2026, 3, 26, 11));
    ASSERT_NE(cadreDe(mois, n), nullptr);
    EXPECT_EQ(mois.DateDuPoint(cadreDe(mois, n)->left, cadreDe(mois, n)->top), u"26/03/2026");
}

// A day of the month grid gives the day: the event keeps its hour, and the question says it; an
// event of a whole day (stored at midnight) stays a whole day.
TEST_P(Calendrier_, AMonthDropKeepsTheHour)
{
    const struct {
        QTime heure;
        const char* question;
    } cas[] = {
        {QTime(10, 30), "Nouvelle planification : jeudi 26 mars à 10:30"},
        {QTime(18, 45, 12), "Nouvelle planification : jeudi 26 mars à 18:45"},
        {QTime(0, 0), "Nouvelle planification : jeudi 26 mars"},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.question);
        const qint32 n = ajouterEvt(-1, QDateTime(QDate(2026, 3, 17), k.heure), QStringLiteral("Rappeler Durand"));
        Calendrier mois;
        mois.ModeVue = 1;
        mois.UtilisateurAffiche = state().Utilisateur;
        mois.ChargerCalendrier();
        const int i = indexDe(mois, n);
        ASSERT_GT(i, 0);
        const int g = mois.cadres[i].left, h = mois.cadres[i].top;
        mois.cadres[i].top = 1350 + 4950 + 50;
        mois.cadres[i].left = 2895 + 1110 + 1485 * 3 + 30;
        MessageRecorder m(ReponseOui);
        EXPECT_EQ(mois.lacher(i, g, h), Lacher::Replanifie);
        ASSERT_FALSE(m.shown.isEmpty());
        EXPECT_TRUE(m.shown.last().texte.endsWith(QString::fromUtf8(k.question))) << m.shown.last().texte.toStdString();
        EXPECT_EQ(ligne(n).date, QDateTime(QDate(2026, 3, 26), k.heure));
        db.execute(QStringLiteral("Delete from Evenements where Num = ?"), {n});
    }
}

TEST_P(Calendrier_, ClicksOpenCardsAndMenus)
{
    QList<EventViewHooks::NewEventCard> fiches;
    QList<qint32> ouvertes;
    eventViews().openNewEventCard = [&](const EventViewHooks::NewEventCard& f) { fiches << f; };
    eventViews().openEventCard = [&](qint32 n) { ouvertes << n; };
    QList<std::pair<qint32, QString>> affectations;
    calendarHooks().ouvrirAffectation = [&](qint32 n, const QString& t) { affectations.append({n, t}); };
    const qint32 s = ajouterSociete(QStringLiteral("Zeta"));
    const qint32 a = ajouterEvt(s, le(2026, 3, 17, 10), QStringLiteral("AFFECTATION du poste de Luc"));
    const qint32 b = ajouterEvt(-1, le(2026, 3, 18, 10), QStringLiteral("Rappeler Durand"));
    auto c = semaine();
    c->ouvrirCadre(indexDe(*c, a));
    c->ouvrirCadre(indexDe(*c, b));
    ASSERT_EQ(affectations.size(), 1);
    EXPECT_EQ(affectations[0].first, a);
    EXPECT_EQ(affectations[0].second, u"Zeta ");
    EXPECT_EQ(ouvertes, QList<qint32>({b}));
    EXPECT_TRUE(c->menuPour(indexDe(*c, a)).consulterSociete);
    EXPECT_FALSE(c->menuPour(indexDe(*c, b)).consulterSociete);
    {
        MessageRecorder m;
        ASSERT_TRUE(db.execute(QStringLiteral("Delete from Evenements where Num = ?"), {b}));
        c->consulterSociete(b);
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].texte, u"Cet évènement est détaché");
    }
}

// ---- users ---------------------------------------------------------------------------------

TEST_P(Calendrier_, UsersListLeavesHiddenCalendarsOut)
{
    state().setField(fields::Principale::ListeUtilisateurs,
                     QStringList{QStringLiteral("Paul"), QString(), QStringLiteral("Anne"),
                                 QStringLiteral("Anne Marie"), QStringLiteral("Systeme")});
    state().setField(QStringLiteral("Principale.vAgendaInvisible"), QStringLiteral("~Anne Marie~Paul"));
    // "Anne" lies inside "Anne Marie": still listed; the current user always is.
    EXPECT_EQ(utilisateursCalendrier(),
              QStringList({QStringLiteral("Paul"), QStringLiteral("Anne"), QStringLiteral("Systeme")}));
    EXPECT_EQ(iconeUtilisateur(QStringLiteral("Systeme")), 3);
    EXPECT_EQ(iconeUtilisateur(QStringLiteral("Paul Durand")), 1);
}

// ---- printing ------------------------------------------------------------------------------

TEST_P(Calendrier_, PrintedPagesEscapeAndTakeAFreeName)
{
    const qint32 s = ajouterSociete(QStringLiteral("PARTICULIER Ana <b>Lou</b>"));
    ajouterEvt(s, le(2026, 3, 16, 9, 15), QStringLiteral("(Contact téléphonique) Appel pendant 45 minutes"));
    ajouterEvt(-1, le(2026, 3, 21, 11), QStringLiteral("<b>x</b> à voir"));
    state().Utilisateur = QStringLiteral("Paul & Co");
    auto c = semaine();
    c->UtilisateurAffiche = QStringLiteral("Paul");
    c->DebutCharge = QDate();
    c->ChargerCalendrier();
    const QString page = c->pageImpression();
    EXPECT_TRUE(page.contains(u"<TD bgcolor=#D0D0D0><FONT SIZE=1>\r\nAna &lt;b&gt;Lou&lt;/b&gt;<br>Contact téléphonique\r\n</td>"))
        << page.toStdString();
    EXPECT_TRUE(page.contains(u"<tr><td>09:30</td>"));
    EXPECT_TRUE(page.contains(u"&lt;b&gt;x&lt;/b&gt; à voir<br>Divers"));
    EXPECT_FALSE(page.contains(u"<b>x</b>"));
    EXPECT_TRUE(page.contains(u"depuis Lumacontact par Paul &amp; Co</FONT></html>"));
    EXPECT_EQ(page.count(u"<tr bgcolor=#EEEEEE>") + page.count(u"<tr><td>"), 23);

    // The first name is held by another program: the second one.
    const QString premier = QDir(platform::privateTempFolder()).filePath(QStringLiteral("Lumacontact.html"));
    QFile::remove(premier);
    QFile::remove(QDir(platform::privateTempFolder()).filePath(QStringLiteral("Lumacontact2.html")));
    {
        QFile f(premier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const int fd = ::open(QFile::encodeName(premier).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    auto enregistreur = std::make_unique<PagePrintRecorder>();
    PagePrintRecorder* rec = enregistreur.get();
    ScopedPagePrinter imprimante(std::move(enregistreur));
    const QString fichier = c->Imprimer();
    ::close(fd);
    EXPECT_TRUE(fichier.endsWith(u"/Lumacontact2.html"));
    ASSERT_EQ(rec->pages.size(), 1);
    EXPECT_EQ(rec->previews, 1);
    EXPECT_EQ(platform::fromCp1252(rec->pages[0].bytes), page);

    // Month and planning pages.
    c->ModeVue = 1;
    c->DebutCharge = QDate();
    c->ChargerCalendrier();
    const QString mois = c->pageImpression();
    EXPECT_TRUE(mois.contains(u"<td valign=top>16</font>\r\n<table width=100%><tr bgcolor=#D0D0D0><font size=1>Ana "
                              u"&lt;b&gt;Lou&lt;/b&gt; - Contact téléphonique<br></font></tr></table>"))
        << mois.toStdString();
    EXPECT_TRUE(mois.contains(u"<td valign=top>17</font>\r\n<br>&nbsp;<br>&nbsp;<br>&nbsp;"));
    EXPECT_EQ(mois.count(u"<td></td>"), 42 - 31);
    // A page that never loads: the message, no preview.
    rec->loads = false;
    MessageRecorder m;
    c->Imprimer();
    ASSERT_EQ(m.shown.size(), 1);
    EXPECT_EQ(m.shown[0].texte, u"Problème durant la constitution du fichier à imprimer");
    EXPECT_EQ(rec->previews, 1);
}

TEST_P(Calendrier_, UserAndDateIndexOnExistingBases)
{
    if (GetParam() == Engine::MySQL)
        ORV_REQUIRE_MYSQL();
    const bool mysql = GetParam() == Engine::MySQL;
    // Each index's columns in their order, as the base lists them; the server's second one
    // keeps `Num` after the date, so events of the same time come in the same order through
    // either index. The embedded base has only the first: its plans stay as they were.
    struct Cas {
        QString nom;  // on the engine under test
        QString colonnes;
    };
    const std::vector<Cas> cas =
        mysql ? std::vector<Cas>{{QStringLiteral("Utilisateur_DateEvenement"), QStringLiteral("Utilisateur,DateEvenement")},
                                 {QStringLiteral("Utilisateur_DateEvenement_Num_DateCreationEvt_NumSoc"),
                                  QStringLiteral("Utilisateur,DateEvenement,Num,DateCreationEvt,NumSoc")}}
              : std::vector<Cas>{{QStringLiteral("ix_Evenements_Utilisateur_DateEvenement"),
                                  QStringLiteral("Utilisateur,DateEvenement")}};
    auto colonnes = [&](const QString& nom) {
        QStringList c;
        Recordset rs = mysql ? db.openRecordset(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.STATISTICS WHERE "
                                                               "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'Evenements' AND "
                                                               "INDEX_NAME = ? ORDER BY SEQ_IN_INDEX"),
                                                {nom}, ReadOnly, StatementForm::Native)
                             : db.openRecordset(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"),
                                                {nom}, ReadOnly, StatementForm::Native);
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            c << rs.text(0);
        return c.join(u',');
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom.toStdString());
        ASSERT_EQ(colonnes(c.nom), c.colonnes);
        ASSERT_TRUE(db.execute(mysql ? QStringLiteral("ALTER TABLE `Evenements` DROP INDEX `%1`").arg(c.nom)
                                     : QStringLiteral("DROP INDEX `%1`").arg(c.nom),
                               {}, StatementForm::Native));
        EXPECT_TRUE(ensureSchemaIndexes(db));
        EXPECT_EQ(colonnes(c.nom), c.colonnes);
    }
    if (!mysql) {
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                                           "'Evenements' AND sql LIKE '%DateCreationEvt%'"),
                            {}, StatementForm::Native)
                      .toInt(),
                  0);
    }
}

ORV_BOTH_ENGINES(Calendrier_);
