// What the program tells a recruiter without being asked, played with mouse and keys: the
// reminder of an appointment typed on the company card, while the footer still shows where
// the morning's export went, and the docked day panel that lists the appointment as soon as
// it is typed.
#include "ParcoursSupport.h"
#include "WindowInput.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include "agenda/ui/FormListeActions.h"
#include "agenda/ui/FormNewCal.h"
#include "shared/ui/CadreEvt.h"


#include "companies/ui/FormProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "events/ui/FormPopupMail.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"
#include "shell/MainTimer.h"
#include "shell/ui/Principale.h"

using namespace orv;
using orv::agenda::FormListeActions;

namespace {

class Alertes : public test::Parcours {
protected:
    qint32 ajouterSociete(const QString& nom)
    {
        Database db = base();
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, CP, Ville) values (?, 'CLIENTS', '69002', 'Lyon')"),
                               {nom}));
        return db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
    }

    // The settings window from the system menu, on the page of that title.
    QWidget* reglages(const QString& page)
    {
        cliquer(principale()->icone(6));
        QWidget* menu = fenetreNommee(QStringLiteral("MenuSysteme"));
        if (!menu)
            return nullptr;
        cliquer(widgetTexte(menu, QStringLiteral("Paramètres et préférences")));
        QWidget* f = nullptr;
        if (!attendre([&] { return (f = fenetreNommee(QStringLiteral("FormParametres"))) != nullptr; }))
            return nullptr;
        cliquer(widgetTexte(f, page));
        return f;
    }
    static void cliquerBouton(QWidget* dans, const char* nom)
    {
        auto* b = enfant<BoutonOrv>(dans, QString::fromLatin1(nom));
        ASSERT_TRUE(b);
        cliquer(b->caption());
    }

    // "Alertes des actions" ticked and saved in the settings window, as a person does it.
    void activerRappels()
    {
        QWidget* f = reglages(QStringLiteral("Actions programmées"));
        ASSERT_TRUE(f);
        QWidget* boite = enfant(f, QStringLiteral("AlerteActions"));
        ASSERT_TRUE(boite);
        cliquer(boite, Qt::LeftButton, QPoint(8, boite->height() / 2));
        cliquerBouton(f, "BoutonOrv2");  // "Enregistrer"
        cliquerBouton(f, "BoutonOrv1");  // "Fermer"
        ASSERT_TRUE(state().settingOn(QStringLiteral("AlerteActions")));
    }
    // The company's card opened and its quick entry box, where a person types an event.
    QLineEdit* saisieSociete(const QString& nom, qint32 soc)
    {
        FormProspect* carte = ouvrirSociete(nom);
        if (!carte || !attendre([&] { return state().fieldText(QStringLiteral("FormProspect.Num")) == QString::number(soc); }))
            return nullptr;
        auto* saisie = enfant<QLineEdit>(carte, QStringLiteral("TexteSaisi"));
        return saisie && saisie->isVisible() ? saisie : nullptr;
    }

    // The main window's heartbeat until its alerts check has run (every half minute); the
    // popup the check shows is handed to `pendant` while the check
    // waits for it to close, as a person reads it and closes it.
    void battreJusquAuxAlertes(const std::function<void(FormPopupMailWindow*)>& pendant)
    {
        bool vu = false;
        QTimer guet;
        guet.setInterval(50);
        QObject::connect(&guet, &QTimer::timeout, [&] {
            FormPopupMailWindow* p = FormPopupMailWindow::instance();
            if (vu || !p || !p->isVisible() || p->de()->text().isEmpty())
                return;
            vu = true;
            pendant(p);
        });
        guet.start();
        for (int i = 0; i < 2 * kTicksAlertes && !vu; ++i)
            principale()->tick();
        guet.stop();
    }
};

// A reminder comes for the appointment typed at ten for half past ten, a quarter of an hour
// before it, though the footer still names the file the export wrote; the day panel lists
// the appointment as soon as it is typed.
TEST_P(Alertes, AReminderComesWhileTheFooterNamesASavedFile)
{
    const QDate jour = QDate::currentDate();
    Clock::setFixed(QDateTime(jour, QTime(10, 0)));
    demarrer();
    const qint32 soc = ajouterSociete(QStringLiteral("Durand Conseil"));
    redemarrer();

    activerRappels();
    if (HasFatalFailure())
        return;

    // The appointment typed on the company card.
    QLineEdit* saisie = saisieSociete(QStringLiteral("Durand Conseil"), soc);
    ASSERT_TRUE(saisie);
    taper(saisie, QStringLiteral("RDV avec M. Durand à 10h30"));
    touche(saisie, Qt::Key_Return);
    pomper(300);
    ASSERT_EQ(base().scalar(QStringLiteral("select count(*) from Evenements where NumSoc = ? and DateEvenement > DateCreationEvt"), {soc}).toInt(), 1);

    // The docked day panel shows it at once.
    FormListeActions* panneau = fenetreVisible<FormListeActions>();
    ASSERT_TRUE(panneau) << "the day panel is docked on a wide window";
    EXPECT_TRUE(attendre([&] { return panneau->texteCadre(0)->isVisible() && panneau->texteCadre(0)->text().contains(QStringLiteral("Durand")); }, 3000))
        << panneau->texteCadre(0)->text().toStdString();
    capture(principale(), QStringLiteral("alertes_panneau_du_jour"));

    // The list exported: the footer names the file.
    FormProspect* carte = fenetreVisible<FormProspect>();
    ASSERT_TRUE(carte);
    cliquer(carte->panneau()->image(14));
    pomper(300);
    const QString pied = state().fieldText(QStringLiteral("FormBasDePage.InfoSysteme"));
    EXPECT_TRUE(pied.contains(QLatin1Char('/'))) << pied.toStdString();

    // Twenty past ten: the reminder.
    Clock::setFixed(QDateTime(jour, QTime(10, 20)));
    QString de, contenu;
    battreJusquAuxAlertes([&](FormPopupMailWindow* p) {
        de = p->de()->text();
        contenu = p->contenu()->text();
        capture(p, QStringLiteral("alertes_rappel"));
        cliquer(p->fermerBouton()->caption());
    });
    EXPECT_EQ(de, QStringLiteral("Rappel : Action programmée"));
    EXPECT_TRUE(contenu.contains(QStringLiteral("Dans 10 minutes"))) << contenu.toStdString();
    EXPECT_TRUE(contenu.contains(QStringLiteral("Durand Conseil"))) << contenu.toStdString();
    EXPECT_TRUE(contenu.contains(QStringLiteral("RDV avec M. Durand"))) << contenu.toStdString();
    EXPECT_EQ(contenu.count(QStringLiteral("vous avez écrit")), 1) << contenu.toStdString();
    EXPECT_FALSE(FormPopupMailWindow::instance() && FormPopupMailWindow::instance()->isVisible());

    // A call a few minutes ahead is listed at once too, under the appointment.
    taper(saisie, QStringLiteral("Appeler Mme Roux à 10h25"));
    touche(saisie, Qt::Key_Return);
    pomper(300);
    EXPECT_TRUE(attendre([&] { return panneau->texteCadre(0)->isVisible() && panneau->texteCadre(0)->text().contains(QStringLiteral("Roux")); }, 3000))
        << panneau->texteCadre(0)->text().toStdString();
    EXPECT_TRUE(panneau->texteCadre(1)->isVisible() && panneau->texteCadre(1)->text().contains(QStringLiteral("Durand")))
        << panneau->texteCadre(1)->text().toStdString();
}

// A call typed for two minutes ahead, with the background run beside the program: each
// reminder comes once, within a minute of its time, whichever copy sees it due first. The
// heartbeat beats one tick a second of the test clock; the background run is a program of its
// own (auto/programme_auto.cpp) on the same data folder and base, on the test's clock too.
TEST_P(Alertes, AReminderDueInTwoMinutesComesOnceWithTheBackgroundRunBeside)
{
    const QDate jour = QDate::currentDate();
    QDateTime maintenant(jour, QTime(10, 0));
    Clock::setFixed(maintenant);
    demarrer();
    const qint32 soc = ajouterSociete(QStringLiteral("Durand Conseil"));
    redemarrer();
    activerRappels();
    if (HasFatalFailure())
        return;
    QLineEdit* saisie = saisieSociete(QStringLiteral("Durand Conseil"), soc);
    ASSERT_TRUE(saisie);
    taper(saisie, QStringLiteral("Appeler M. Durand à 10h02"));
    touche(saisie, Qt::Key_Return);
    pomper(300);
    const QDateTime echeance(jour, QTime(10, 2));
    ASSERT_EQ(base().scalar(QStringLiteral("select DateEvenement from Evenements where NumSoc = ? and DateEvenement > DateCreationEvt"), {soc})
                  .toDateTime(),
              echeance);

    // Each reminder the program shows, read and closed by the person, with the clock's time.
    QList<std::pair<QDateTime, QString>> rappels;
    QTimer guet;
    guet.setInterval(50);
    QObject::connect(&guet, &QTimer::timeout, [&] {
        FormPopupMailWindow* p = FormPopupMailWindow::instance();
        if (!p || !p->isVisible() || p->de()->text().isEmpty())
            return;
        rappels.append({Clock::now(), p->contenu()->text()});
        capture(p, QStringLiteral("rappel_%1").arg(rappels.size()));
        cliquer(p->fermerBouton()->caption());
    });
    guet.start();
    const auto battreJusqua = [&](const QTime& fin) {
        while (maintenant.time() < fin) {
            maintenant = maintenant.addSecs(1);
            Clock::setFixed(maintenant);
            principale()->tick();
        }
    };
    // The background run at `quand`: it finds the reminders given and ends by itself; one that
    // showed a reminder would wait for it to be closed.
    const auto tacheDeFond = [&](const QTime& quand) {
        QProcess p;
        p.setProgram(QStringLiteral(ORV_BIN_DIR "/orv_programme_auto"));
        p.setArguments({QDateTime(jour, quand).toString(Qt::ISODate)});
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start();
        const bool fini = p.waitForFinished(90000);
        if (!fini) {
            p.kill();
            p.waitForFinished(5000);
        }
        EXPECT_TRUE(fini) << "the background run at " << quand.toString().toStdString()
                          << " did not end (a reminder of its own waits on screen): "
                          << p.readAll().toStdString();
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    };

    battreJusqua(QTime(10, 0, 45));
    ASSERT_EQ(rappels.size(), 1);
    EXPECT_TRUE(rappels[0].second.contains(QStringLiteral("Dans 2 minutes"))) << rappels[0].second.toStdString();
    tacheDeFond(QTime(10, 0, 50));
    battreJusqua(QTime(10, 2, 0));
    ASSERT_EQ(rappels.size(), 2);
    EXPECT_TRUE(rappels[1].second.contains(QStringLiteral("Immédiat"))) << rappels[1].second.toStdString();
    // Within a minute of its time.
    EXPECT_LE(std::abs(rappels[1].first.secsTo(echeance)), 60);
    tacheDeFond(QTime(10, 2, 30));
    battreJusqua(QTime(10, 6, 0));
    guet.stop();
    EXPECT_EQ(rappels.size(), 2);
    EXPECT_EQ(base().scalar(QStringLiteral("select count(*) from RappelsDonnes")).toInt(), 2);
}

// Appointments dragged in the week view to the next day: their bars in the planning view
// still show what was typed, one typed on the company card (its text begins with the day it
// was typed) as one typed elsewhere.
TEST_P(Alertes, DraggedAppointmentsKeepTheirTextInThePlanning)
{
    Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
    demarrer();
    const qint32 soc = ajouterSociete(QStringLiteral("Beta Industrie"));
    const QString moi = state().Utilisateur;
    const auto evenement = [&](const QTime& heure, const QString& detail) {
        EXPECT_TRUE(base().execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, "
                                                  "Detail) values (?, ?, ?, ?, ?)"),
                                   {soc, QDateTime(QDate(2026, 3, 16), heure), QDateTime(QDate(2026, 3, 2), QTime(9, 0)), moi,
                                    detail}));
        return base().scalar(QStringLiteral("select max(Num) from Evenements")).toInt();
    };
    const QList<std::pair<qint32, QString>> rendezVous{
        {evenement(QTime(9, 0), QStringLiteral("Le 02/03/2026 vous avez écrit :\r\nRDV avec M. Martin lundi 9h")),
         QStringLiteral("RDV avec M. Martin lundi 9h")},
        {evenement(QTime(15, 0), QStringLiteral("Point budget avec Beta")), QStringLiteral("Point budget avec Beta")}};
    redemarrer();
    cliquer(principale()->icone(1));
    agenda::FormNewCal* cal = attendreFenetre<agenda::FormNewCal>();
    ASSERT_TRUE(cal);
    const auto texteDe = [&](qint32 evt) {
        for (const auto& [i, c] : cal->calendrier().cadres)
            if (c.data == evt)
                return cal->cadre(i)->text();
        return QString();
    };
    for (const auto& [evt, tape] : rendezVous) {
        CadreEvt* boite = nullptr;
        for (const auto& [i, c] : cal->calendrier().cadres)
            if (c.data == evt)
                boite = cal->cadre(i);
        ASSERT_TRUE(boite && boite->isVisible()) << tape.toStdString();
        // Taken by its handle and let go one column to the right: "Oui" to the question.
        QWidget* poignee = boite->label1();
        const QPoint depart(10, 6);
        const QPoint arrivee =
            poignee->mapTo(cal, depart) + QPoint(boite->width() + agenda::FormNewCal::versPixels(1485, 0).x() / 2, 0);
        input::mousePress(poignee, Qt::LeftButton, {}, depart);
        input::mouseMove(cal, arrivee);
        input::mouseRelease(cal, Qt::LeftButton, {}, arrivee);
        pomper(300);
        EXPECT_EQ(base().scalar(QStringLiteral("select DateEvenement from Evenements where Num = ?"), {evt}).toDateTime().date(),
                  QDate(2026, 3, 17));
        EXPECT_TRUE(base().scalar(QStringLiteral("select Detail from Evenements where Num = ?"), {evt})
                        .toString()
                        .startsWith(QStringLiteral("Planification modifiée par ")));
        EXPECT_TRUE(texteDe(evt).endsWith(tape)) << texteDe(evt).toStdString();
    }

    cliquer(cal->tuile(2));
    ASSERT_EQ(cal->calendrier().ModeVue, 2);
    for (const auto& [evt, tape] : rendezVous)
        EXPECT_EQ(texteDe(evt).trimmed(), tape);
    capture(principale(), QStringLiteral("planning_apres_glisser"));
}

ORV_BOTH_ENGINES(Alertes);

}
