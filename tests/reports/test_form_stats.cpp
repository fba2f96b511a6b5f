// The statistics dashboard and the campaign statistics windows, driven by real mouse events
// on an embedded base.
#include "ReportFixture.h"
#include "WindowInput.h"

#include "agenda/CalendarHooks.h"
#include "reports/ui/FormStatCom.h"
#include "reports/ui/FormStats.h"
#include "shared/CompanyScreen.h"
#include "shared/FormMailingFields.h"
#include "shared/ReportHooks.h"
#include "shared/Twips.h"
#include "shell/ui/Navigation.h"

#include <QApplication>
#include <QBarSet>
#include <QChartView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QBarCategoryAxis>
#include <QChart>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace orv;

namespace {

QDateTime quandFenetre(int y, int m, int d, int h = 10) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

// Each test gets a fresh fixture: a clock fixed in June 2027, a visible host widget, and two
// application hooks replaced by recorders, so that a print or an opened company ends up in a list
// instead of on screen. A test fills the base with donnees(), adjusts settings if needed, then
// calls ouvrir(); settings changed after that come too late for the opening.
class FormStatsTest : public test::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // A skip or a fatal failure in the base SetUp() only returns from that function, so it has
        // to be checked here before anything touches the base. GoogleTest still calls TearDown()
        // afterwards, with zone left null.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Assigning straight away would build the new FixedClock before destroying the old one, so
        // two would overlap and the old destructor would run last. Resetting first keeps them
        // strictly one after the other.
        clock.reset();
        // This date fixes every month index used below. The twelve months run from July 2026 to
        // June 2027, so bar 0 is July 2026, bar 4 November 2026, bar 8 March 2027 and bar 11 June
        // 2027.
        clock = std::make_unique<FixedClock>(quandFenetre(2027, 6, 20));
        state().setField(fields::Principale::ListeUtilisateurs, QStringList{QStringLiteral("Anne"), QStringLiteral("Bruno")});
        state().setSetting(QStringLiteral("PremierMois"), QStringLiteral("0"));
        // "0" makes the dashboard compute as it opens. The optimised mode test sets "1" before
        // calling ouvrir().
        state().setSetting(QStringLiteral("ModeRapide"), QStringLiteral("0"));
        state().setSetting(QStringLiteral("NomActionPerso"), QString());
        installFormStats();
        // Title and query are joined with a bar, so one startsWith() can check the title alone or
        // the title and the beginning of the SQL.
        reportHooks().ImprimerRequete = [this](const QString& titre, const QString& sql) { imprimes << titre + QStringLiteral("|") + sql; };
        companyScreen().AfficherItem = [this](qint32 n) { ouvertes << n; };
        zone = std::make_unique<QWidget>();
        zone->resize(1500, 900);
        zone->show();
    }
    void TearDown() override
    {
        // The windows are unloaded first, while their host still exists. The event pass and the
        // short wait then let pending events and deferred deletions run before zone is destroyed.
        stats::DechargerStatistiques();
        dechargerFormStatCom();
        QApplication::processEvents();
        QTest::qWait(10);
        zone.reset();
        // The lambdas hold this fixture's address and the hooks outlive it, so they are cleared
        // before the object goes away.
        reportHooks().ImprimerRequete = nullptr;
        companyScreen().AfficherItem = nullptr;
        ReportTest::TearDown();
    }
    // Two companies chosen to differ wherever a figure can be split: owner, département, category,
    // client month and invoice month. The invoices add up to 1200.50 + 300 = 1500.50, the total
    // that the tests look for with or without its cents.
    void donnees()
    {
        alpha = societe(QStringLiteral("Alpha"), {{QStringLiteral("DateCreation"), quandFenetre(2027, 1, 5)},
                                                  {QStringLiteral("DateClient"), quandFenetre(2027, 6, 2)},
                                                  {QStringLiteral("Proprietaire"), QStringLiteral("Anne")},
                                                  {QStringLiteral("CP"), QStringLiteral("94200")},
                                                  {QStringLiteral("Categorie"), QStringLiteral("CLIENT")},
                                                  {QStringLiteral("Ville"), QStringLiteral("Ivry")}});
        beta = societe(QStringLiteral("Beta"), {{QStringLiteral("DateCreation"), quandFenetre(2026, 3, 5)},
                                                {QStringLiteral("DateClient"), quandFenetre(2027, 4, 2)},
                                                {QStringLiteral("Proprietaire"), QStringLiteral("Bruno")},
                                                {QStringLiteral("CP"), QStringLiteral("69001")},
                                                {QStringLiteral("Categorie"), QStringLiteral("Prospect")},
                                                {QStringLiteral("Ville"), QStringLiteral("Lyon")}});
        // The same amount serves as invoice total and as first article line, with quantity 1 and
        // nothing paid, so figures taken from the total and from the article agree. It is passed
        // as text to keep the cents exactly as written.
        const auto facture = [&](qint64 soc, const QDateTime& quand, const char* ttc, const QString& user, const QString& article) {
            insert(QStringLiteral("Finance"),
                   {QStringLiteral("NumSoc"), QStringLiteral("DateCreation"), QStringLiteral("TypeDocument"), QStringLiteral("TotalTTC"),
                    QStringLiteral("Utilisateur"), QStringLiteral("Etat"), QStringLiteral("Article1"), QStringLiteral("Montant1"),
                    QStringLiteral("Quantite1"), QStringLiteral("MontantRegle")},
                   {soc, quand, QStringLiteral("Facture"), QString::fromUtf8(ttc), user, QStringLiteral("En cours"), article,
                    QString::fromUtf8(ttc), QStringLiteral("1"), QStringLiteral("0")});
        };
        facture(alpha, quandFenetre(2027, 6, 3), "1200.50", QStringLiteral("Anne"), QStringLiteral("Conseil"));
        facture(beta, quandFenetre(2027, 5, 3), "300", QStringLiteral("Bruno"), QStringLiteral("Audit"));
        // Four calls on 2, 3, 4 and 5 March, all for Alpha and all by Anne. The bracketed prefix
        // carries the action name that the activity test picks from the list.
        for (int i = 0; i < 4; ++i)
            evenement(alpha, quandFenetre(2027, 3, 2 + i), QStringLiteral("(Contact téléphonique) Appel %1").arg(i), quandFenetre(2027, 3, 2 + i),
                      QStringLiteral("Anne"));
    }
    // Opens the dashboard in zone through the main screen table, as screen 4. ASSERT macros can't
    // be used in a function that returns a value, so a failure is only recorded here and callers
    // assert on the returned pointer.
    FormStats* ouvrir()
    {
        ecranPrincipal(4)->amenerDevant(zone.get());
        FormStats* f = FormStats::instance();
        EXPECT_TRUE(f);
        QApplication::processEvents();
        return f;
    }
    // Looks a control up by object name and type together, so a control of another class fails
    // like a missing one, and the message gives the name.
    template <typename T>
    T* ctl(FormStats* f, const char* nom)
    {
        T* w = f->findChild<T*>(QString::fromUtf8(nom));
        EXPECT_TRUE(w) << nom;
        return w;
    }
    QString texte(FormStats* f, const char* nom) { return ctl<QLabel>(f, nom)->text(); }
    // The point of a chart's bar `index` in its view.
    QPoint barre(QChartView* v, int index)
    {
        const QRectF plot = v->chart()->plotArea();
        // Adding 0.5 aims at the middle of one of twelve equal slots: index 11 lands at 11.5/12 of
        // the plot width. The height is the middle of the plot, whatever the bar's own height, so
        // a month without any value can be pointed at too.
        return QPoint(int(plot.left() + plot.width() * (index + 0.5) / 12), int(plot.center().y()));
    }
    // Rows count from 0. The click goes to the viewport because visualItemRect() is expressed in
    // its coordinates, and the short wait lets the redraw triggered by the selection finish before
    // the caller reads the labels.
    void cliquerLigne(QListWidget* l, int row)
    {
        QListWidgetItem* it = l->item(row);
        ASSERT_TRUE(it);
        input::mouseClick(l->viewport(), Qt::LeftButton, {}, input::pointDeLigne(l->viewport(), l->visualItemRect(it)));
        QApplication::processEvents();
        QTest::qWait(5);
    }

    std::unique_ptr<QWidget> zone;
    QStringList imprimes;
    QList<qint32> ouvertes;
    // Company numbers filled in by donnees(); they stay 0 in a test that doesn't call it.
    qint64 alpha = 0, beta = 0;
};

}

TEST_P(FormStatsTest, OpensWithEveryBlockAndRedrawsOnClicks)
{
    donnees();
    FormStats* f = ouvrir();
    ASSERT_TRUE(f);
    // SetUp() stored "0", so this value can only come from the opening.
    EXPECT_EQ(state().setting(QStringLiteral("PremierMois")), QStringLiteral("1"));
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.EcranEnCours")), QStringLiteral("4"));
    // New clients: June and April; turnover, prospects; the clients copied from the totals.
    EXPECT_EQ(texte(f, "Total1an"), QStringLiteral("2"));
    EXPECT_EQ(texte(f, "ChiffreCle2"), QStringLiteral("2"));
    EXPECT_EQ(texte(f, "ChiffreCle7"), QStringLiteral("2"));
    EXPECT_EQ(texte(f, "ChiffreCle0"), QStringLiteral("1500"));  // 1500,50 -> 1500
    EXPECT_EQ(texte(f, "ChiffreCle1"), QStringLiteral("1"));
    EXPECT_EQ(texte(f, "ChiffreCle3"), QStringLiteral("1500"));
    EXPECT_EQ(ctl<QTreeWidget>(f, "ListView1")->topLevelItemCount(), 2);
    // Alpha with 1200.50 comes before Beta with 300; the click on row 1 further down relies on
    // this order.
    EXPECT_EQ(ctl<QTreeWidget>(f, "ListView2")->topLevelItem(0)->text(0), QStringLiteral("Alpha"));
    EXPECT_EQ(f->nombrePoints(), 2);
    // The product list stays disabled until a measure based on invoices is chosen, which the next
    // click does.
    EXPECT_FALSE(ctl<QListWidget>(f, "ChoixProduit")->isEnabled());

    // The measure "Montant des factures émises": a real click on its option.
    input::mouseClick(ctl<QRadioButton>(f, "DonneeGraph2"), Qt::LeftButton);
    EXPECT_EQ(texte(f, "Total1an"), QStringLiteral("1 500,50")) << "an amount keeps its cents";
    // The array counts months from 1, with 12 for the current one, whereas barre() counts from 0.
    // The bar value drops the cents that the label keeps: 1200.50 gives 1200.
    EXPECT_EQ(f->ValeursMois()[12], 1200);
    EXPECT_EQ(f->ValeursMois()[11], 300);
    EXPECT_TRUE(ctl<QListWidget>(f, "ChoixProduit")->isEnabled());
    // Twelve months on the axis although June and July are both "JUI": the current month's
    // bar stays within the chart.
    auto* mois = qobject_cast<QBarCategoryAxis*>(ctl<QChartView>(f, "CadreBleu1")->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_TRUE(mois);
    EXPECT_EQ(mois->count(), 12);
    // A bar category axis ignores a label it already holds, so two identical names would leave
    // eleven entries. filter() matches substrings and therefore finds both months even though
    // their full labels differ.
    EXPECT_EQ(mois->categories().filter(QStringLiteral("JUI")).size(), 2);

    // One user: Bruno's invoices only.
    auto* users = ctl<QListWidget>(f, "ChoixUtilisateurs");
    // The list has one entry ahead of the users, so Anne is row 1 and Bruno row 2.
    cliquerLigne(users, 2);
    EXPECT_EQ(texte(f, "Util1"), QStringLiteral("Bruno"));
    EXPECT_EQ(texte(f, "Total1an"), QStringLiteral("300,00"));
    // Ctrl-click on Anne: the entry clicked last is the first series, Bruno beside her; the totals add both.
    input::mouseClick(users->viewport(), Qt::LeftButton, Qt::ControlModifier, input::pointDeLigne(users->viewport(), users->visualItemRect(users->item(1))));
    // The same settling as in cliquerLigne(), which takes no keyboard modifier and so can't do the
    // Ctrl-click.
    QApplication::processEvents();
    QTest::qWait(5);
    EXPECT_EQ(texte(f, "Util1"), QStringLiteral("Anne"));
    EXPECT_EQ(texte(f, "Util2"), QStringLiteral("Bruno"));
    EXPECT_EQ(texte(f, "Total1an"), QStringLiteral("1 500,50"));

    // The key figure of turnover prints its list; the one of the financial year does nothing.
    input::mouseClick(ctl<QLabel>(f, "ChiffreCle0"), Qt::LeftButton);
    input::mouseClick(ctl<QLabel>(f, "ChiffreCle5"), Qt::LeftButton);
    // One entry after two clicks shows both that the first printed and that the second did not. It
    // is an ASSERT because the next line indexes the list.
    ASSERT_EQ(imprimes.size(), 1);
    EXPECT_TRUE(imprimes[0].startsWith(QStringLiteral("Chiffre d affaire 365 jours glissants|")));
    input::mouseClick(ctl<QToolButton>(f, "Image12"), Qt::LeftButton);
    ASSERT_EQ(imprimes.size(), 2);
    EXPECT_TRUE(imprimes[1].startsWith(QStringLiteral("Eléments financiers|Select TypeDocument, RaisonSociale")));

    // A click on a top client opens it.
    auto* clients = ctl<QTreeWidget>(f, "ListView2");
    input::mouseClick(clients->viewport(), Qt::LeftButton, {}, input::pointDeLigne(clients->viewport(), clients->visualItemRect(clients->topLevelItem(1))));
    // Comparing the whole list also proves that none of the earlier clicks opened a company.
    EXPECT_EQ(ouvertes, QList<qint32>{qint32(beta)});
}

TEST_P(FormStatsTest, ChartTooltipDrillDownAndTheCompanyOpened)
{
    donnees();
    FormStats* f = ouvrir();
    ASSERT_TRUE(f);
    input::mouseClick(ctl<QRadioButton>(f, "DonneeGraph2"), Qt::LeftButton);
    auto* vue = ctl<QChartView>(f, "CadreBleu1");
    auto* bulle = ctl<QWidget>(f, "Infobulle");
    input::mouseMove(vue->viewport(), barre(vue, 11));
    QApplication::processEvents();
    EXPECT_TRUE(bulle->isVisible());
    EXPECT_EQ(texte(f, "PeriodeInfobulle"), QStringLiteral("Juin 2027"));
    EXPECT_EQ(texte(f, "Texte"), QStringLiteral("Montant des factures émises : 1200"));
    input::mouseMove(vue->viewport(), barre(vue, 10));
    EXPECT_EQ(texte(f, "PeriodeInfobulle"), QStringLiteral("Mai 2027"));
    // Back to June before the click: the click keeps the month on display, and it only holds the
    // tooltip open if the tooltip is showing at that moment.
    input::mouseMove(vue->viewport(), barre(vue, 11));

    // A click holds it open with the invoices of June; a row opens its company.
    input::mouseClick(vue->viewport(), Qt::LeftButton, {}, barre(vue, 11));
    EXPECT_TRUE(f->InfobulleFigee());
    auto* detail = ctl<QTreeWidget>(f, "ListView3");
    // Beta's invoice is dated May, so only Alpha's is left.
    ASSERT_EQ(detail->topLevelItemCount(), 1);
    EXPECT_EQ(detail->topLevelItem(0)->text(2), QStringLiteral("Alpha"));
    EXPECT_TRUE(f->RequeteDetail().contains(QStringLiteral("month(Finance.DateCreation) = 6")));
    input::mouseClick(detail->viewport(), Qt::LeftButton, {}, input::pointDeLigne(detail->viewport(), detail->visualItemRect(detail->topLevelItem(0))));
    EXPECT_EQ(ouvertes, QList<qint32>{qint32(alpha)});
    // Held: moves over the chart change nothing; the print image prints the list's query.
    input::mouseMove(vue->viewport(), barre(vue, 3));
    EXPECT_EQ(texte(f, "PeriodeInfobulle"), QStringLiteral("Juin 2027"));
    input::mouseClick(ctl<QToolButton>(f, "Image8"), Qt::LeftButton);
    ASSERT_EQ(imprimes.size(), 1);
    // The printed title is the tooltip's own text, period first and then the measure in a smaller
    // font.
    EXPECT_TRUE(imprimes[0].startsWith(QStringLiteral("Juin 2027<br><FONT size=1>Montant des factures émises : 1200</FONT>|")));
    // The close image releases it.
    input::mouseClick(ctl<QToolButton>(f, "Image9"), Qt::LeftButton);
    EXPECT_FALSE(f->InfobulleFigee());
    EXPECT_FALSE(bulle->isVisible());
    // A click while the tooltip is hidden (the pointer rested on a bar until the second's tick
    // hid it) holds it closed: moves over the chart show nothing until a move over the window's
    // background releases it.
    input::mouseMove(vue->viewport(), barre(vue, 5));
    // The wait ends as soon as the tooltip disappears; three seconds leave room for a tick that
    // comes once a second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bulle->isVisible(); }, 3000));
    input::mouseClick(vue->viewport(), Qt::LeftButton, {}, barre(vue, 5));
    EXPECT_TRUE(f->InfobulleFigee());
    input::mouseMove(vue->viewport(), barre(vue, 4));
    EXPECT_FALSE(bulle->isVisible());
    input::mouseMove(f, QPoint(2, 2));
    EXPECT_FALSE(f->InfobulleFigee());
    // The same bar that showed nothing two moves earlier, so the release is what makes the
    // difference.
    input::mouseMove(vue->viewport(), barre(vue, 4));
    EXPECT_TRUE(bulle->isVisible());
    EXPECT_EQ(texte(f, "PeriodeInfobulle"), QStringLiteral("Novembre 2026"));

    // Activity: Anne's phone calls in March.
    cliquerLigne(ctl<QListWidget>(f, "ListeUtilisateurs"), 0);
    cliquerLigne(ctl<QListWidget>(f, "ListeActions"), 0);
    // March is the ninth of the twelve months, hence 9 here and 8 in the calls to barre() below.
    EXPECT_EQ(f->ActionsMois()[9], 4);
    // The selection is also published in the application state, as a list of action names.
    EXPECT_EQ(state().field(QStringLiteral("FormStats.ListeActions")).toStringList(),
              QStringList{QStringLiteral("Contact téléphonique")});
    auto* activite = ctl<QChartView>(f, "CadreBleu3");
    input::mouseMove(activite->viewport(), barre(activite, 8));
    EXPECT_EQ(texte(f, "Texte"), QStringLiteral("Nombre d'actions :  4"));
    input::mouseClick(activite->viewport(), Qt::LeftButton, {}, barre(activite, 8));
    EXPECT_EQ(detail->topLevelItemCount(), 4);
    // Filled with four rows, the tooltip must still end above the bottom edge of the window.
    EXPECT_TRUE(bulle->geometry().bottom() <= f->height());
}

TEST_P(FormStatsTest, MapNamesTheDepartementAndListsItsCompanies)
{
    donnees();
    FormStats* f = ouvrir();
    ASSERT_TRUE(f);
    auto* carte = ctl<QWidget>(f, "Image1");
    // The middle of the Paris cell (9;7), in the map image's twips, then in the frame's pixels.
    const QPoint p = f->pixelCarte(600 + 9 * 170 + 85, 1600 + 7 * 170 + 85);
    input::mouseMove(carte, p);
    QApplication::processEvents();
    // The département is the start of the postcode: Alpha's 94200 gives 94. Beta, in 69001, must
    // not appear in the list below.
    EXPECT_EQ(texte(f, "Texte"), QStringLiteral("Département :94"));
    EXPECT_EQ(texte(f, "PeriodeInfobulle"), QStringLiteral("Val-de-Marne (94)"));
    EXPECT_TRUE(ctl<QWidget>(f, "Infobulle")->isVisible());
    input::mouseClick(carte, Qt::LeftButton, {}, p);
    auto* detail = ctl<QTreeWidget>(f, "ListView3");
    ASSERT_EQ(detail->topLevelItemCount(), 1);
    // This list starts with the town and has the company in column 1, unlike the invoice detail,
    // where the company is in column 2.
    EXPECT_EQ(detail->topLevelItem(0)->text(0), QStringLiteral("Ivry"));
    EXPECT_EQ(detail->topLevelItem(0)->text(1), QStringLiteral("Alpha"));
    input::mouseClick(detail->viewport(), Qt::LeftButton, {}, input::pointDeLigne(detail->viewport(), detail->visualItemRect(detail->topLevelItem(0))));
    EXPECT_EQ(ouvertes, QList<qint32>{qint32(alpha)});
    // A second click releases the hold.
    input::mouseClick(carte, Qt::LeftButton, {}, p);
    EXPECT_FALSE(f->InfobulleFigee());
}

TEST_P(FormStatsTest, OptimisedModeComputesOnlyOnRefresh)
{
    donnees();
    state().setSetting(QStringLiteral("ModeRapide"), QStringLiteral("1"));
    // Has to exist before ouvrir(), since the message is shown during the opening itself.
    MessageRecorder messages;
    FormStats* f = ouvrir();
    ASSERT_TRUE(f);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].texte.startsWith(QStringLiteral("Vous êtes en mode optimisé.")));
    EXPECT_EQ(texte(f, "Total1an"), QStringLiteral("0"));
    EXPECT_EQ(texte(f, "ChiffreCle0"), QStringLiteral("0"));
    EXPECT_EQ(f->nombrePoints(), 0);
    // The user list is filled even in this mode; only the computed blocks wait for their refresh
    // button.
    EXPECT_EQ(ctl<QListWidget>(f, "ChoixUtilisateurs")->count(), 3);
    input::mouseClick(ctl<QToolButton>(f, "Rafraichir1"), Qt::LeftButton);
    EXPECT_EQ(texte(f, "Total1an"), QStringLiteral("2"));
    // This key figure takes the twelve-month total when the dashboard loads, and that total was
    // still 0 then. Refreshing the total block afterwards doesn't carry the 2 over.
    EXPECT_EQ(texte(f, "ChiffreCle2"), QStringLiteral("0"));  // copied at load only
    input::mouseClick(ctl<QToolButton>(f, "Rafraichir0"), Qt::LeftButton);
    EXPECT_EQ(texte(f, "ChiffreCle0"), QStringLiteral("1500"));
    input::mouseClick(ctl<QToolButton>(f, "Rafraichir3"), Qt::LeftButton);
    EXPECT_EQ(f->nombrePoints(), 2);
    input::mouseClick(ctl<QToolButton>(f, "Rafraichir2"), Qt::LeftButton);
    EXPECT_EQ(ctl<QTreeWidget>(f, "ListView2")->topLevelItemCount(), 2);

    // The calendar's hook (its loading, a day chosen in the actions panel) unloads it.
    ASSERT_TRUE(agenda::calendarHooks().fermerStatistiques);
    agenda::calendarHooks().fermerStatistiques();
    // Checked without processing events: the hook has to unload the dashboard before it returns.
    // The resize below is given time to take effect.
    EXPECT_FALSE(FormStats::instance());
    // The earlier pointer refers to the unloaded window, so it is replaced before any further use.
    f = ouvrir();
    ASSERT_TRUE(f);

    // The work area resized: the dashboard unloads and computes anew at its next opening.
    zone->resize(1400, 850);
    QApplication::processEvents();
    QTest::qWait(20);
    EXPECT_FALSE(FormStats::instance());
}

TEST_P(FormStatsTest, CampaignStatisticsWindow)
{
    // No donnees() here: one prospect, one successful send and one later call are all the campaign
    // has to count.
    const qint64 s = societe(QStringLiteral("Gamma"), {{QStringLiteral("Categorie"), QStringLiteral("Prospect")}});
    evenement(s, quandFenetre(2027, 3, 15, 9), QStringLiteral("Code campagne : (CPG3) : Envoi réussi"), quandFenetre(2027, 3, 15, 9),
              QStringLiteral("Systeme"));
    // A call five days after the mailing, to a company that received it: this is the single action
    // expected in the result.
    evenement(s, quandFenetre(2027, 3, 20), QStringLiteral("Appel"), quandFenetre(2027, 3, 20), QStringLiteral("Anne"));
    // The window takes its campaign from these fields, so they are set before it opens. Number 3
    // matches the CPG3 written in the event above.
    state().setField(fields::FormMailing::NumCampagne, QStringLiteral("3"));
    state().setField(fields::FormMailing::TypeCampagne, QStringLiteral("Mailing"));
    state().setField(fields::FormMailing::DateCampagne, QStringLiteral("15/03/2027 09:00:00"));
    state().setField(fields::FormMailing::NbDestinataires, QStringLiteral("2"));
    ASSERT_TRUE(ouvrirFenetre(QStringLiteral("FormStatCom")));
    FormStatCom* w = FormStatCom::instance();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Titre"))->text(), QStringLiteral("Mailing du 15/03/2027 09:00:00"));
    EXPECT_EQ(w->resultat().realises, 1);
    EXPECT_EQ(w->resultat().actions, 1);
    EXPECT_EQ(w->findChild<QPlainTextEdit*>(QStringLiteral("Repartition"))->toPlainText(),
              QStringLiteral("Prospect                       1\n"));
    // Half the recipients: half the reference bar, on the same base line.
    const QRect ref = w->findChild<QWidget*>(QStringLiteral("BarreGraph2_0"))->geometry();
    const QRect realises = w->findChild<QWidget*>(QStringLiteral("BarreGraph2_1"))->geometry();
    // One send out of two recipients. The tolerance absorbs the rounding of heights to whole
    // pixels.
    EXPECT_NEAR(realises.height(), ref.height() / 2, 2);
    EXPECT_NEAR(realises.bottom(), ref.bottom(), 1);
    // Reopened without another campaign picked: the first computation stays.
    state().setField(fields::FormMailing::NbDestinataires, QStringLiteral("1"));
    ASSERT_TRUE(ouvrirFenetre(QStringLiteral("FormStatCom")));
    EXPECT_EQ(FormStatCom::instance(), w);
    // The field now says 1, so a result still at 2 shows that nothing was computed again.
    EXPECT_EQ(w->resultat().destinataires, 2);
}

// The dashboard and the campaign window at the virtual screen's size (screenshots.sh).
TEST_P(FormStatsTest, Screenshots)
{
    const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    // An ordinary run has no output folder and skips; with the variable set, the test writes three
    // pictures and makes almost no checks on their content.
    if (dossier.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    // The map picture is drawn from the outline file of the program folder.
    state().CheminInitial = QStringLiteral(ORV_BIN_DIR);
    donnees();
    // Twelve more companies spread over the map, kept as text so that 06000 doesn't lose its
    // leading zero. Their creation dates fall between January and June 2027 and their client dates
    // between July and December 2026, so the whole twelve-month chart has something to show.
    const char* cps[] = {"75011", "75015", "92100", "69003", "13008", "33000", "59000", "67000", "44000", "31000", "06000", "35000"};
    int i = 0;
    for (const char* cp : cps)
        societe(QStringLiteral("Soc %1").arg(i++), {{QStringLiteral("CP"), QString::fromUtf8(cp)},
                                                    {QStringLiteral("Categorie"), i % 3 ? QStringLiteral("Prospect") : QStringLiteral("CLIENT")},
                                                    {QStringLiteral("DateCreation"), quandFenetre(2027, 1 + i % 6, 3)},
                                                    {QStringLiteral("DateClient"), quandFenetre(2026, 7 + i % 12 / 2, 3)}});
    const QSize ecran = QGuiApplication::primaryScreen()->size();
    // Resized before the opening, because a resize afterwards would unload the dashboard. 120
    // pixels of the screen height are left out.
    zone->resize(ecran.width(), ecran.height() - 120);
    FormStats* f = ouvrir();
    ASSERT_TRUE(f);
    const QString suffixe = QStringLiteral("-%1x%2.png").arg(ecran.width()).arg(ecran.height());
    cliquerLigne(ctl<QListWidget>(f, "ListeUtilisateurs"), 0);
    cliquerLigne(ctl<QListWidget>(f, "ListeActions"), 0);
    auto* vue = ctl<QChartView>(f, "CadreBleu1");
    input::mouseMove(vue->viewport(), barre(vue, 11));
    // Long enough to draw the tooltip, yet well under the second after which it may hide. The
    // click that follows then holds it open for the picture.
    QTest::qWait(100);
    input::mouseClick(vue->viewport(), Qt::LeftButton, {}, barre(vue, 11));
    QTest::qWait(100);
    f->grab().save(dossier + QStringLiteral("/stats-tableau") + suffixe);
    // Releases the held tooltip so that the map can show its own.
    input::mouseClick(ctl<QToolButton>(f, "Image9"), Qt::LeftButton);
    auto* carte = ctl<QWidget>(f, "Image1");
    // Cells are 170 twips wide and 85 is half a cell: x = 600 + 1530 + 85 = 2215 and y = 1600 +
    // 1020 + 85 = 2705. That is the cell just above the one used in the map test.
    const QPoint p = f->pixelCarte(600 + 9 * 170 + 85, 1600 + 6 * 170 + 85);
    input::mouseMove(carte, p);
    input::mouseClick(carte, Qt::LeftButton, {}, p);
    QTest::qWait(50);
    f->grab().save(dossier + QStringLiteral("/stats-carte") + suffixe);

    evenement(alpha, quandFenetre(2027, 3, 15, 9), QStringLiteral("Code campagne : (CPG3) : Envoi réussi"), quandFenetre(2027, 3, 15, 9),
              QStringLiteral("Systeme"));
    state().setField(fields::FormMailing::NumCampagne, QStringLiteral("3"));
    state().setField(fields::FormMailing::TypeCampagne, QStringLiteral("Mailing"));
    state().setField(fields::FormMailing::DateCampagne, QStringLiteral("15/03/2027 09:00:00"));
    // One send recorded for three recipients, so the picture shows bars of different heights.
    state().setField(fields::FormMailing::NbDestinataires, QStringLiteral("3"));
    ouvrirFenetre(QStringLiteral("FormStatCom"));
    QTest::qWait(50);
    FormStatCom::instance()->grab().save(dossier + QStringLiteral("/stats-campagne") + suffixe);
}

// The tests are written for an engine parameter, but this suite runs on SQLite alone;
// engineParamName turns the parameter into the test name's suffix.
INSTANTIATE_TEST_SUITE_P(Engines, FormStatsTest, ::testing::Values(Engine::SQLite), test::engineParamName);
