// The calendar screen driven with real mouse events on the embedded base. With
// ORV_SCREENSHOT_DIR set (tests/agenda/screenshots.sh) it leaves pictures of the three views
// and of a drag at the size of the virtual screen.
#include "AgendaDbFixture.h"
#include "WindowInput.h"

#include "agenda/CalendarHooks.h"
#include "agenda/ui/AgendaWindows.h"
#include "agenda/ui/FormNewCal.h"
#include "events/EventStore.h"
#include "shared/Helpers.h"
#include "shared/Twips.h"
#include "shared/PrincipaleFields.h"
#include "shared/ui/CadreEvt.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QListWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

using namespace orv;
using namespace orv::agenda;
using test::le;

namespace {

class FenetreCalendrier : public test::AgendaDb {
protected:
    void SetUp() override
    {
        AgendaDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        state().setField(fields::Principale::ListeUtilisateurs,
                         QStringList{QStringLiteral("Paul"), QStringLiteral("Anne Roux"), QStringLiteral("Systeme")});
        state().setSetting(QStringLiteral("GererReccurrents"), QStringLiteral("1"));
        ChargerRecurrents();
        installAgendaWindows();
        // The main window's work area: the screen less the main window's bar and footer.
        // The screen's size comes from the screenshot script ("1600x1000").
        QSize taille(1366, 768);
        const QStringList ecran = qEnvironmentVariable("ORV_SCREEN_SIZE").split(QLatin1Char('x'));
        if (ecran.size() == 2 && ecran[0].toInt() > 0 && ecran[1].toInt() > 0)
            taille = QSize(ecran[0].toInt(), ecran[1].toInt());
        taille.rheight() -= 78;
        zone = new QWidget;
        zone->setObjectName(QStringLiteral("ZoneEcrans"));
        zone->resize(taille);
        zone->show();
    }
    void TearDown() override
    {
        delete zone;
        calendarHooks() = CalendarHooks{};
        AgendaDb::TearDown();
    }
    void photo(QWidget* w, const QString& nom)
    {
        const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
        if (dossier.isEmpty())
            return;
        QTest::qWait(50);
        w->grab().save(dossier + QLatin1Char('/') + nom + QStringLiteral(".png"));
    }
    // A week with a few events of each kind, Thursday 19th showing two overlapping meetings.
    void semaineGarnie()
    {
        const qint32 s1 = ajouterSociete(QStringLiteral("Boulangerie Martin"));
        const qint32 s2 = ajouterSociete(QStringLiteral("PARTICULIER Claire Dubois"));
        const qint32 s3 = ajouterSociete(QStringLiteral("Transports Roux"));
        ajouterEvt(s1, le(2026, 3, 16, 9), QStringLiteral("(Contact téléphonique) Rappeler M. Martin"));
        ajouterEvt(s2, le(2026, 3, 16, 14), QStringLiteral("Entretien avec Claire pendant 1 heure"));
        ajouterEvt(s3, le(2026, 3, 17, 10, 30), QStringLiteral("(Facturation / Règlement) Relance facture 2026-114"));
        ajouterEvt(s1, le(2026, 3, 19, 10), QStringLiteral("Réunion de lancement pendant 2 heures"));
        ajouterEvt(s3, le(2026, 3, 19, 11), QStringLiteral("Réunion budget pendant 1 heure"));
        ajouterEvt(-1, le(2026, 3, 20, 7, 30), QStringLiteral("Petit déjeuner réseau"));
        ajouterEvt(-1, le(2026, 3, 20, 16), QStringLiteral("(Congés) Congés Anne"), QStringLiteral("Tous"));
        ajouterEvt(s2, le(2026, 3, 18, 8, 30), QStringLiteral("Appel Claire\r\nTâche exécutée le 18/03/2026"));
        for (int i = 0; i < 12; ++i)
            ajouterEvt(s1 + i % 3, le(2026, 3, 4 + i * 2, 9 + i % 5), QStringLiteral("Rendez-vous suivi mission"));
        for (int i = 0; i < 6; ++i)
            ajouterEvt(s3, le(2026, 3, 24, 9 + i), QStringLiteral("Rappeler candidats"));
        ajouterEvt(s1, le(2026, 3, 10, 9), QStringLiteral("Mission pendant 5 jours"), QStringLiteral("Planning"));
        ajouterEvt(s2, le(2026, 3, 20, 9), QStringLiteral("Mission pendant 3 jours"), QStringLiteral("Planning"));
        ajouterEvt(s2, le(2026, 3, 21, 9), QStringLiteral("Mission pendant 2 jours"), QStringLiteral("Planning"));
        ajouterEvt(s3, le(2026, 3, 25, 9), QStringLiteral("Mission pendant 10 jours"), QStringLiteral("Planning"));
    }
    // The box of an event.
    CadreEvt* boite(FormNewCal* f, qint32 num)
    {
        for (const auto& [i, c] : f->calendrier().cadres)
            if (c.data == num)
                return f->cadre(i);
        return nullptr;
    }
    QWidget* zone = nullptr;
};

void clicNewCal(QWidget* w)
{
    input::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

}  // namespace

TEST_P(FenetreCalendrier, ThreeViewsFromTheTiles)
{
    semaineGarnie();
    FormNewCal* f = ouvrirFormNewCal(zone);
    ASSERT_TRUE(f);
    EXPECT_TRUE(FormVisible(QStringLiteral("FormNewCal")));
    Calendrier& c = f->calendrier();
    EXPECT_EQ(c.PremierJour, QDate(2026, 3, 16));
    // Every box on screen where its record says, in pixels of its twips.
    int vus = 0;
    for (const auto& [i, b] : c.cadres) {
        CadreEvt* w = f->cadre(i);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->pos(), FormNewCal::versPixels(b.left, b.top));
        EXPECT_EQ(w->text().split(QRegularExpression(QStringLiteral("\r?\n"))), b.texte.split(QStringLiteral("\r\n")));
        vus += w->isVisible();
    }
    EXPECT_GE(vus, 7);
    photo(zone, QStringLiteral("calendrier-semaine"));

    clicNewCal(f->tuile(1));
    EXPECT_EQ(c.ModeVue, 1);
    EXPECT_TRUE(f->frameMois()->isVisible());
    // The tile's label leaves the activity boxes available after the month's load.
    EXPECT_TRUE(f->typeAction(2)->isEnabled());
    // The pile of the 24th: fewer widgets than records.
    int couverts = 0;
    for (const auto& [i, b] : c.cadres)
        couverts += b.couvert;
    EXPECT_GT(couverts, 0);
    for (const auto& [i, b] : c.cadres)
        EXPECT_EQ(f->cadre(i) != nullptr, !b.couvert);
    photo(zone, QStringLiteral("calendrier-mois"));

    clicNewCal(f->tuile(2));
    EXPECT_EQ(c.ModeVue, 2);
    EXPECT_TRUE(f->listePlanning()->isVisible());
    EXPECT_EQ(f->listePlanning()->count(), c.listePlanning.size());
    EXPECT_GE(c.NbCadres, 4);
    EXPECT_TRUE(f->typeAction(5)->isEnabled());
    photo(zone, QStringLiteral("calendrier-planning"));

    // "Suivant" in the planning steps a week.
    const QDate avant = c.DateConsultee;
    clicNewCal(f->suivant());
    EXPECT_EQ(c.DateConsultee, avant.addDays(7));
    f->close();
    EXPECT_FALSE(FormVisible(QStringLiteral("FormNewCal")));
}

// The planning's day numbers stand over the grid's columns, one per column, and stop where
// the grid ends; an event's bar begins under the number of its day.
TEST_P(FenetreCalendrier, PlanningDayNumbersStandOverTheirColumns)
{
    semaineGarnie();
    FormNewCal* f = ouvrirFormNewCal(zone);
    ASSERT_TRUE(f);
    clicNewCal(f->tuile(2));
    Calendrier& c = f->calendrier();
    ASSERT_EQ(c.ModeVue, 2);
    EXPECT_EQ(c.PremierJour, QDate(2026, 3, 8));
    const QLabel* grille = f->imagePlanning();
    const int finGrille = grille->mapTo(f, QPoint(grille->width(), 0)).x();
    int montres = 0;
    for (int k = 0; k < 70; ++k) {
        const QLabel* l = f->numJours(k);
        SCOPED_TRACE(k);
        if (!l->isVisible()) {
            // Past the grid: the following columns are all hidden.
            for (int j = k; j < 70; ++j)
                EXPECT_FALSE(f->numJours(j)->isVisible()) << j;
            break;
        }
        ++montres;
        EXPECT_EQ(l->text(), QString::number(c.PremierJour.addDays(k).day()));
        const int gauche = l->mapTo(f, QPoint(0, 0)).x();
        const int colonne = f->listePlanning()->parentWidget()->mapTo(f, QPoint(0, 0)).x()
                            + twipsToPixels(kLargeurListePlanning + kColonnePlanning * k);
        EXPECT_EQ(gauche, colonne);
        EXPECT_LE(gauche + l->width(), finGrille);
    }
    EXPECT_GE(montres, 28);
    // The caption ends with the last day the grid numbers.
    const QLabel* titre = f->findChild<QLabel*>(QStringLiteral("LabelJour_8"));
    ASSERT_TRUE(titre);
    EXPECT_TRUE(titre->text().endsWith(QLocale(QLocale::French, QLocale::France)
                                           .toString(c.PremierJour.addDays(montres - 1), QStringLiteral("dd MMM yyyy"))))
        << titre->text().toStdString();
    // The three-day assignment of Friday 20 March: its bar starts under "20".
    bool vu = false;
    for (const auto& [i, b] : c.cadres) {
        if (!b.texte.contains(u"Mission pendant 3 jours"))
            continue;
        const CadreEvt* w = f->cadre(i);
        ASSERT_TRUE(w);
        const int x = w->mapTo(f, QPoint(w->width() / 2 > 4 ? 4 : 0, 0)).x();
        for (int k = 0; k < montres; ++k) {
            const QLabel* l = f->numJours(k);
            const int g = l->mapTo(f, QPoint(0, 0)).x();
            if (x >= g && x < g + l->width()) {
                EXPECT_EQ(l->text(), u"20");
                vu = true;
            }
        }
    }
    EXPECT_TRUE(vu);
    photo(zone, QStringLiteral("calendrier-planning-jours"));
    f->close();
}

TEST_P(FenetreCalendrier, DragToTheNextDayReplans)
{
    semaineGarnie();
    const qint32 n = ajouterEvt(-1, le(2026, 3, 17, 15), QStringLiteral("Point avec Anne"));
    FormNewCal* f = ouvrirFormNewCal(zone);
    CadreEvt* w = boite(f, n);
    ASSERT_TRUE(w);
    QWidget* poignee = w->label1();
    const QPoint depart(10, 6);
    const int colonne = FormNewCal::versPixels(1485, 0).x();
    MessageRecorder m(ReponseOui);
    // The hand's way is measured on the calendar: the box it drags moves under it.
    const QPoint prise = poignee->mapTo(f, depart);
    const QPoint arrivee = prise + QPoint(w->width() + colonne / 2, 0);
    input::mousePress(poignee, Qt::LeftButton, {}, depart);
    // The pointer goes one column and a bit to the right: the box jumps one column.
    input::mouseMove(f, arrivee);
    EXPECT_TRUE(f->heure()->isVisible());
    EXPECT_EQ(f->heure()->text(), u"15:00");
    photo(zone, QStringLiteral("calendrier-glisser"));
    input::mouseRelease(f, Qt::LeftButton, {}, arrivee);
    ASSERT_EQ(m.shown.size(), 1);
    EXPECT_TRUE(m.shown[0].texte.endsWith(u"mercredi 18 mars à 15:00"));
    EXPECT_EQ(ligne(n).date, le(2026, 3, 18, 15));
    EXPECT_FALSE(f->heure()->isVisible());
    // The box now stands in Wednesday's column.
    CadreEvt* apres = boite(f, n);
    ASSERT_TRUE(apres);
    EXPECT_EQ(apres->x(), FormNewCal::versPixels(f->calendrier().geo.colonne(2).left() + 30, 0).x());

    // A small move writes nothing.
    const QPoint avant = apres->pos();
    const QPoint prise2 = apres->label1()->mapTo(f, depart);
    input::mousePress(apres->label1(), Qt::LeftButton, {}, depart);
    input::mouseMove(f, prise2 + QPoint(0, 5));
    input::mouseRelease(f, Qt::LeftButton, {}, prise2 + QPoint(0, 5));
    EXPECT_EQ(m.shown.size(), 1);
    EXPECT_EQ(ligne(n).date, le(2026, 3, 18, 15));
    EXPECT_NE(boite(f, n)->pos(), QPoint());
    Q_UNUSED(avant);
    f->close();
}

// The screen keeps its box widgets from one load to the next: a box of a type without colour
// drawn where a red one stood looks as a new box does, not red.
TEST_P(FenetreCalendrier, ABoxDrawnWhereAColouredOneStoodHasItsOwnColours)
{
    const qint32 rouge = ajouterEvt(-1, le(2026, 3, 18, 9), QStringLiteral("(Facturation / Règlement) Relance facture"));
    const qint32 neutre = ajouterEvt(-1, le(2026, 3, 25, 9), QStringLiteral("Note sans type"));
    FormNewCal* f = ouvrirFormNewCal(zone);
    ASSERT_TRUE(f);
    CadreEvt* avant = boite(f, rouge);
    ASSERT_TRUE(avant);
    EXPECT_EQ(avant->background(), ui::pictures::EventPicture::Rouge);
    f->DateConsult(QStringLiteral("25/03/2026"));
    CadreEvt* apres = boite(f, neutre);
    ASSERT_TRUE(apres);
    CadreEvt neuf;
    neuf.setBackColor(QStringLiteral("Z"));
    EXPECT_EQ(apres->background(), neuf.background());
    EXPECT_EQ(apres->textColour(), neuf.textColour());
    EXPECT_EQ(apres->frameColour(), neuf.frameColour());
    // And back: the red box is red again.
    f->DateConsult(QStringLiteral("18/03/2026"));
    ASSERT_TRUE(boite(f, rouge));
    EXPECT_EQ(boite(f, rouge)->background(), ui::pictures::EventPicture::Rouge);
    EXPECT_EQ(boite(f, rouge)->textColour(), ui::rgb(0x901010));
    f->close();
}

TEST_P(FenetreCalendrier, ClickOnAnEmptySlotStartsAnEvent)
{
    QList<EventViewHooks::NewEventCard> fiches;
    FormNewCal* f = ouvrirFormNewCal(zone);
    eventViews().openNewEventCard = [&](const EventViewHooks::NewEventCard& c) { fiches << c; };
    const GeometrieCalendrier& g = f->calendrier().geo;
    const QRect mardi = g.colonne(1);
    // Tuesday at about 14:20.
    const int y = mardi.top() + int(mardi.height() * (6 + 20 / 60.0) / 11);
    input::mouseClick(f, Qt::LeftButton, {}, FormNewCal::versPixels(mardi.left() + 200, y));
    ASSERT_EQ(fiches.size(), 1);
    EXPECT_EQ(fiches[0].texte, u"Le 17/03/2026 à 14H15, ");
    EXPECT_EQ(fiches[0].utilisateur, u"Paul");
    f->close();
}

INSTANTIATE_TEST_SUITE_P(Sqlite, FenetreCalendrier, ::testing::Values(Engine::SQLite), test::engineParamName);
