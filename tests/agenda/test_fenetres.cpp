// The agenda's windows driven with real mouse and key events, on the embedded base. With
// ORV_SCREENSHOT_DIR set (tests/agenda/screenshots.sh) they also leave pictures to look at.
#include "AgendaDbFixture.h"
#include "WindowInput.h"

#include "agenda/ui/AgendaWindows.h"
#include "agenda/ui/FormAction.h"
#include "agenda/ui/FormJourCalendrier.h"
#include "agenda/ui/FormListeActions.h"
#include "events/EventText.h"
#include "shared/PrincipaleFields.h"
#include "shared/ui/BoutonOrv.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

using namespace orv;
using namespace orv::agenda;
using test::le;

namespace {

class Fenetres : public test::AgendaDb {
protected:
    void SetUp() override
    {
        AgendaDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        state().setField(fields::Principale::ListeUtilisateurs,
                         QStringList{QStringLiteral("Paul"), QStringLiteral("Anne Roux")});
        installAgendaWindows();
        FormListeActions::setGlissementInstantane(true);
    }
    void TearDown() override
    {
        for (QWidget* w : {static_cast<QWidget*>(formAction()), static_cast<QWidget*>(formJourCalendrier())})
            delete w;
        delete zone;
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
    // A stand-in for the main window's work area, named as the main window names it.
    QWidget* zoneTravail(int largeur = 1366, int hauteur = 740)
    {
        zone = new QWidget;
        zone->setObjectName(QStringLiteral("ZoneEcrans"));
        zone->resize(largeur, hauteur);
        zone->show();
        return zone;
    }
    QWidget* zone = nullptr;
};

// A click where the user clicks: on the widget under the pointer at the centre.
void clic(QWidget* w, Qt::MouseButton b = Qt::LeftButton)
{
    const QPoint centre = w->rect().center();
    QWidget* cible = w->childAt(centre);
    if (!cible)
        cible = w;
    input::mouseClick(cible, b, {}, cible->mapFrom(w, centre));
}

}  // namespace

TEST_P(Fenetres, CardTypedTextIsAnalysedAndSaved)
{
    FormAction* f = nouvelleFormAction();
    ASSERT_TRUE(f->isVisible());
    EXPECT_TRUE(state().field(QStringLiteral("FormAction.Visible")).toBool());
    f->texte()->setFocus();
    input::keyClicks(f->texte(), QStringLiteral("Rendez-vous avec M Vaudrel demain 14h"));
    EXPECT_EQ(f->jourJ()->text(), f->carte().jourJ);
    EXPECT_EQ(readEventDate(f->jourJ()->text()), QDate(2026, 3, 19));
    EXPECT_TRUE(f->nature(ActionIndividuelle)->isChecked());
    // Lit by the typing: one of the fade's coloured steps (a tick of 100 ms may have passed
    // while the keys came through the window system), not yet white.
    {
        const QString style = f->jourJ()->styleSheet();
        bool allume = false;
        for (size_t i = 0; i + 1 < kEtapesFondu.size(); ++i)
            allume = allume || style.contains(QColor::fromRgb(kEtapesFondu[i]).name());
        EXPECT_TRUE(allume) << style.toStdString();
    }
    EXPECT_EQ(state().fieldText(QStringLiteral("FormAction.Heure")), u"14:00");
    // The name found is said as such, apart from the creation date, which a new event lacks.
    auto* nom = f->findChild<QLabel*>(QStringLiteral("NomRecherche"));
    ASSERT_TRUE(nom);
    EXPECT_EQ(nom->text(), QStringLiteral("Nom reconnu : VAUDREL"));
    for (QLabel* l : f->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Créé le")) {
            EXPECT_FALSE(nom->geometry().top() < l->geometry().bottom() && nom->geometry().bottom() > l->geometry().top())
                << "not on the line of \"Créé le\"";
        }
    photo(f, QStringLiteral("fiche_action"));

    // The fade brings the fields back to white within six ticks of 100 ms.
    QTRY_VERIFY_WITH_TIMEOUT(f->carte().surlignage.isEmpty(), 2000);
    EXPECT_TRUE(f->jourJ()->styleSheet().contains(QStringLiteral("#ffffff")));

    // A duration from the list goes into the text.
    clic(f->boutonDuree());
    ASSERT_TRUE(f->listeDurees()->isVisible());
    QListWidgetItem* item = f->listeDurees()->item(7);
    input::mouseClick(f->listeDurees()->viewport(), Qt::LeftButton, {},
                      input::pointDeLigne(f->listeDurees()->viewport(), f->listeDurees()->visualItemRect(item)));
    EXPECT_TRUE(f->texte()->toPlainText().startsWith(u"Pendant 1h30, Rendez-vous"));

    QPointer<FormAction> garde(f);
    clic(f->valider());
    EXPECT_EQ(nbEvenements(), 1);
    QTRY_VERIFY(garde.isNull() || !garde->isVisible());
}

// Escape closes the card as its title bar does; what was typed is not dropped without a
// question: "Non" drops it, "Oui" saves it, a box closed without an answer keeps the card.
// Nothing typed: it closes at once. An open pick list goes first.
TEST_P(Fenetres, EscapeAsksBeforeDroppingWhatWasTyped)
{
    const qint32 num = ajouterEvt(-1, le(2026, 3, 20, 9), QStringLiteral("Rappeler Durand"));
    const struct {
        const char* cas;
        bool tape;
        int reponse;
        bool ferme;
        const char* detail;
    } cas[] = {
        {"nothing typed", false, -1, true, "Rappeler Durand"},
        {"typed, dropped", true, ReponseNon, true, "Rappeler Durand"},
        {"typed, the box closed", true, ReponseAnnuler, false, "Rappeler Durand"},
        {"typed, saved", true, ReponseOui, true, "Rappeler Durand avant midi"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        QPointer<FormAction> f = nouvelleFormAction();
        f->AfficherItem(num);
        f->texte()->setFocus();
        input::keyClick(f->texte(), Qt::Key_End, Qt::ControlModifier);
        if (c.tape)
            input::keyClicks(f->texte(), QStringLiteral(" avant midi"));
        MessageRecorder messages(c.reponse < 0 ? ReponseOui : c.reponse);
        input::keyClick(f->texte(), Qt::Key_Escape);
        EXPECT_EQ(messages.shown.size(), c.reponse < 0 ? 0 : 1);
        if (!messages.shown.isEmpty())
            EXPECT_TRUE(messages.shown[0].texte.contains(QStringLiteral("enregistrer"))) << messages.shown[0].texte.toStdString();
        QTRY_COMPARE_WITH_TIMEOUT(f.isNull() || !f->isVisible(), c.ferme, 2000);
        EXPECT_EQ(ligne(num).detail, QString::fromUtf8(c.detail));
        if (f)
            EXPECT_TRUE(f->texte()->toPlainText().endsWith(u"avant midi"));
        delete f;
    }
    // A pick list open: Escape closes it, then the card.
    FormAction* f = nouvelleFormAction();
    clic(f->boutonDuree());
    ASSERT_TRUE(f->listeDurees()->isVisible());
    input::keyClick(f, Qt::Key_Escape);
    EXPECT_FALSE(f->listeDurees()->isVisible());
    EXPECT_TRUE(f->isVisible());
}

TEST_P(Fenetres, CardCalendarAndStoredEvent)
{
    const qint32 num = ajouterEvt(-1, le(2026, 3, 20, 9), QStringLiteral("Rappeler Durand"));
    FormAction* f = nouvelleFormAction();
    f->AfficherItem(num);
    EXPECT_EQ(f->jourJ()->text(), u"20/03/2026");
    EXPECT_EQ(state().fieldInt(fields::Principale::NumEvt, 0), num);
    // March 2026 begins on a Sunday: the 25th sits in cell 6 + 24.
    clic(f->cellule(30));
    EXPECT_EQ(f->jourJ()->text(), u"25/03/2026");
    clic(f->valider());
    EXPECT_EQ(ligne(num).date, le(2026, 3, 25, 9));
}

// On a screen of 1366x768 (a work area of 640 pixels) the panel shows each action's time
// before its title, a long title on two lines at most, and keeps the undated tasks under the
// frames and the count rather than over them.
TEST_P(Fenetres, DayPanelAt1366ShowsTheTimesAndKeepsEachPartInView)
{
    const qint32 soc = ajouterSociete(QStringLiteral("Laboratoires pharmaceutiques du Grand Ouest"));
    ajouterEvt(soc, le(2026, 3, 18, 9), QStringLiteral("URGENT rappeler le directeur financier du laboratoire pour le poste"));
    ajouterEvt(soc, le(2026, 3, 18, 11, 15), QStringLiteral("Envoyer le devis (Bon de commande / Devis)"));
    ajouterEvt(-1, le(2026, 3, 18, 14, 30), QStringLiteral("Appeler Mme Roux"));
    ajouterEvt(-1, QDateTime(QDate(2026, 3, 18), QTime(0, 0)), QStringLiteral("Salon de l'emploi"));
    ajouterEvt(-1, le(2026, 3, 18, 17), QStringLiteral("Relire les CV"));
    for (int i = 0; i < 3; ++i)
        ajouterEvt(-1, QDateTime(QDate(2030, 1, 1), QTime(0, 0)), QStringLiteral("Tâche %1").arg(i));
    zoneTravail(1366, 640);
    FormListeActions* p = ouvrirFormListeActions();
    ASSERT_TRUE(p->isVisible());
    photo(zone, QStringLiteral("panneau_actions_1366"));
    QStringList heures;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(p->cadre(i)->isVisible());
        heures << (p->heureCadre(i)->isVisible() ? p->heureCadre(i)->text() : QStringLiteral("-"));
        const QRect cadre = p->cadre(i)->rect();
        for (QLabel* l : {p->heureCadre(i), p->titreCadre(i), p->texteCadre(i)})
            if (l->isVisible()) {
                EXPECT_TRUE(cadre.contains(l->geometry())) << l->text().toStdString();
            }
        EXPECT_LE(p->titreCadre(i)->text().count(u'\n'), 1);
        const QFontMetrics fm(p->titreCadre(i)->font());
        for (const QString& ligne : p->titreCadre(i)->text().split(u'\n'))
            EXPECT_LE(fm.horizontalAdvance(ligne), p->titreCadre(i)->width()) << ligne.toStdString();
    }
    // Midnight: a day without a time (the urgent one comes first).
    EXPECT_EQ(heures, (QStringList{QStringLiteral("09:00"), QStringLiteral("-"), QStringLiteral("11:15"),
                                   QStringLiteral("14:30"), QStringLiteral("17:00")}));
    EXPECT_TRUE(p->titreCadre(0)->text().startsWith(u"Laboratoires"));
    const QWidget* taches = p->taches()->parentWidget();
    ASSERT_TRUE(taches->isVisible());
    EXPECT_GT(taches->geometry().top(), p->actionsRestantes()->geometry().bottom());
    EXPECT_GT(taches->geometry().top(), p->cadre(4)->geometry().bottom());
    EXPECT_LE(taches->geometry().bottom(), p->height());
}

TEST_P(Fenetres, DockedPanelListsScrollsAndGuardsItsCommands)
{
    for (int i = 0; i < 6; ++i)
        ajouterEvt(-1, le(2026, 3, 18, 9 + i), QStringLiteral("Appel N%1").arg(i));
    ajouterEvt(-1, le(2026, 3, 18, 17), QStringLiteral("Devis\r\nTâche exécutée le 18/03/2026 par Paul"));
    ajouterEvt(-1, le(2026, 3, 19, 9), QStringLiteral("Appel demain"));
    zoneTravail();
    FormListeActions* p = ouvrirFormListeActions();
    ASSERT_EQ(p->parentWidget(), zone);
    EXPECT_EQ(p->geometry().right(), zone->width() - 1);
    EXPECT_EQ(p->height(), zone->height());
    EXPECT_TRUE(state().field(QStringLiteral("FormListeActions.Visible")).toBool());
    EXPECT_EQ(state().fieldText(QStringLiteral("FormListeActions.DateEnCours")), u"18/03/2026");
    EXPECT_EQ(p->texteCadre(0)->text(), u"Appel N0");
    EXPECT_EQ(p->actionsRestantes()->text(), u"6 / 7 action(s) restante(s)");
    photo(zone, QStringLiteral("panneau_actions"));

    clic(p->upListe());
    EXPECT_EQ(p->texteCadre(0)->text(), u"Appel N1");
    EXPECT_EQ(p->texteCadre(4)->text(), u"Appel N5");

    // A done action: "Marquer comme réalisé" off; "Supprimer" off without right 3.
    clic(p->upListe());
    state().Droits = QStringLiteral("1;1;1;0;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    clic(p->texteCadre(4), Qt::RightButton);
    EXPECT_EQ(p->cadreSelectionne(), 4);
    EXPECT_FALSE(p->actionMarquer()->isEnabled());
    EXPECT_FALSE(p->actionSupprimer()->isEnabled());
    p->menu()->close();
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    clic(p->texteCadre(0), Qt::RightButton);
    EXPECT_TRUE(p->actionMarquer()->isEnabled());
    EXPECT_TRUE(p->actionSupprimer()->isEnabled());
    p->menu()->close();

    // A day of the grid: the 19th (March 2026 begins on a Sunday, cell 6).
    clic(p->cellule(6 + 18));
    EXPECT_EQ(state().fieldText(QStringLiteral("FormListeActions.DateEnCours")), u"19/03/2026");
    EXPECT_EQ(p->texteCadre(0)->text(), u"Appel demain");
    EXPECT_FALSE(p->cadre(1)->isVisible());
    clic(p->cellule(0));  // an empty cell does nothing
    EXPECT_EQ(state().fieldText(QStringLiteral("FormListeActions.DateEnCours")), u"19/03/2026");

    // A month forward: the caption follows, the frames stay.
    clic(p->moisSuivant());
    EXPECT_EQ(state().fieldText(QStringLiteral("FormListeActions.DateEnCours")), u"19/04/2026");
    EXPECT_EQ(p->texteCadre(0)->text(), u"Appel demain");

    // The event engine refreshes the panel through its hooks.
    const qint32 n = ajouterEvt(-1, le(2026, 4, 7, 9), QStringLiteral("Nouveau"));
    callView(eventViews().refreshActionsPanelDay, QDate(2026, 4, 7));
    EXPECT_TRUE(jourDansListe(p->panneau().joursActions, 7));
    Q_UNUSED(n);
}

TEST_P(Fenetres, DayDetailWindow)
{
    ajouterEvt(-1, le(2026, 3, 18, 9), QStringLiteral("IMPORTANT rappeler"));
    ajouterEvt(-1, le(2026, 3, 18, 11), QStringLiteral("Visite"), QStringLiteral("Anne Roux"));
    ajouterEvt(-1, le(2026, 3, 19, 11), QStringLiteral("Demain"));
    callView(eventViews().openDayWindow, QDate(2026, 3, 18));
    FormJourCalendrier* f = formJourCalendrier();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->dateJour()->text(), u"mercredi 18 mars 2026");
    ASSERT_EQ(f->liste()->topLevelItemCount(), 1);
    EXPECT_EQ(f->liste()->topLevelItem(0)->text(4), u"+");
    EXPECT_TRUE(f->liste()->topLevelItem(0)->font(1).bold());
    EXPECT_EQ(f->boutonUtilisateur(0)->toolTip(), u"Paul");
    EXPECT_TRUE(f->boutonUtilisateur(1)->isVisible());
    EXPECT_FALSE(f->boutonUtilisateur(2)->isVisible());
    photo(f, QStringLiteral("jour_calendrier"));

    // Another user's day needs right 12, one's own button too.
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;0;1;1;1;1;1");
    {
        MessageRecorder messages;
        clic(f->boutonUtilisateur(0));
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].texte, u"Vous ne pouvez consulter que vos évènements");
    }
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    clic(f->boutonUtilisateur(1));
    EXPECT_EQ(f->libUtilisateur()->text(), u"Anne Roux");
    ASSERT_EQ(f->liste()->topLevelItemCount(), 1);
    EXPECT_EQ(f->liste()->topLevelItem(0)->text(1), u"Anne Roux");

    clic(f->boutonUtilisateur(0));
    clic(f->suivant());
    EXPECT_EQ(f->dt(), QDate(2026, 3, 19));
    EXPECT_EQ(state().fieldText(QStringLiteral("FormJourCalendrier.Dt")), u"19/03/2026");
    ASSERT_EQ(f->liste()->topLevelItemCount(), 1);
    clic(f->precedent());
    EXPECT_EQ(f->dt(), QDate(2026, 3, 18));

    // "Evènement": a new card on the shown day.
    clic(f->nouvelleAction());
    ASSERT_NE(formAction(), nullptr);
    EXPECT_EQ(formAction()->jourJ()->text(), u"18/03/2026");
}

INSTANTIATE_TEST_SUITE_P(Sqlite, Fenetres, ::testing::Values(Engine::SQLite), test::engineParamName);
