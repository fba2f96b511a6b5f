// The agenda's doors through the program's own composition: real clicks on the day panel, the
// day window, the event card and the footer's agenda and statistics pictures, then the window
// that opened, the company shown or the PDF the test printer wrote.
#include "CablageSupport.h"
#include "WindowInput.h"
#include "TestEnv.h"

#include "agenda/ui/FormAction.h"
#include "agenda/ui/FormJourCalendrier.h"
#include "agenda/ui/FormListeActions.h"
#include "app/Composition.h"
#include "companies/FenetresSocietes.h"
#include "companies/ui/FormProspect.h"
#include "database/SharedDatabase.h"
#include "mail/ui/FormEnvoiMail2.h"
#include "platform/Paths.h"
#include "reports/ui/BrowserPagePrinter.h"
#include "shared/Clock.h"
#include "shared/CompanyScreen.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/PagePrinter.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/Twips.h"
#include "shared/ui/BoutonOrv.h"
#include "shell/NomsFenetres.h"
#include "shell/ui/FormBasDePage.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "users/ui/FormParametres.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace orv {
namespace portes_agenda {

// Clicks the entry of the pop-up menu that the next gesture opens.
// Ten seconds of tries at least: with several tests a core, a menu can take seconds to come up.
void choisirDansMenu(const QString& libelle, int essais = 1000)
{
    // Call this before the gesture, not after: a menu may run its own event loop and hold the
    // click until it closes, and the timer still fires inside that loop.
    QTimer::singleShot(10, [libelle, essais] {
        // With no pop-up open, or one that is not a QMenu, menu is null and the attempt counts as
        // a miss.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* cible = nullptr;
        if (menu)
            for (QAction* a : menu->actions())
                if (a->text() == libelle && a->isVisible() && a->isEnabled())
                    cible = a;
        // A miss also covers a menu that is open but whose entry is absent, hidden or disabled.
        // Each one costs 10 ms, so 1000 retries last about ten seconds. On the last, the menu is
        // closed so that a gesture held by it can return and the test can fail on its own checks.
        if (!cible) {
            if (essais > 0)
                choisirDansMenu(libelle, essais - 1);
            else if (menu)
                menu->close();
            return;
        }
        // The click lands on the middle of the entry's rectangle, in the menu's coordinates, so
        // the choice goes through real mouse handling rather than a direct trigger.
        input::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(cible).center());
    });
}

// Runs the event loop until `fait` holds or `ms` have passed; whether it holds. A print goes
// through the browser engine's processes, which a loaded machine can keep waiting for long.
bool attendre(const std::function<bool()>& fait, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    // qWait keeps events running between two looks, which a print needs to progress.
    while (!fait() && t.elapsed() < ms)
        QTest::qWait(20);
    // The condition is asked once more after the loop, so one that came true during the last wait
    // still counts.
    return fait();
}

// The text of a PDF as a reader sees it.
QString textePdf(const QString& pdf)
{
    QProcess p;
    // The dash sends the text to standard output. simplified() then turns line breaks and runs of
    // spaces into single spaces, so a title wrapped over two lines in the PDF is still found by
    // contains().
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// SetUp builds two companies, six events, a PDF printer and the main window with its company
// screen in front; the tests then click and compare the screen, the open windows or the printed
// files. Events and clock are fixed together: 17 March 2026 is a Tuesday, and all six events fall
// in the week from the 16th to the 22nd.
class PortesAgenda : public test::ProgrammeComplet {
protected:
    void SetUp() override
    {
        ProgrammeComplet::SetUp();
        // The base may have skipped or failed, and its return does not stop this function.
        // TearDown still runs then, so it has to cope with members left null.
        if (IsSkipped() || HasFatalFailure())
            return;
        Clock::setFixed(QDateTime(QDate(2026, 3, 17), QTime(10, 0)));
        state().Utilisateur = QStringLiteral("Anne");
        state().CheminInitial = QStringLiteral(ORV_BIN_DIR);
        state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("anne@moi.fr"));
        autreReponse = reponse = int(ReponseOk);
        // Positions and widths are checked right after a click, so neither the company screen nor
        // the panel may still be sliding.
        FormProspect::setAnimations(false);
        agenda::FormListeActions::setGlissementInstantane(true);

        auto pdf = std::make_unique<reports::PdfPagePrinter>(test::freshFolder(QStringLiteral("pdf")));
        // The raw pointer is taken before the move, since pdf is empty afterwards. The installed
        // printer is owned elsewhere; sortie only serves to read its list of files.
        sortie = pdf.get();
        // The printer in place until now is kept, to be put back by TearDown.
        precedent = installPagePrinter(std::move(pdf));

        dupont = societe(QStringLiteral("Dupont & Fils"), QStringLiteral("CLIENTS"), QStringLiteral(" Marc ROY "),
                         QStringLiteral("marc.roy@dupont.fr"));
        martin = societe(QStringLiteral("Martin SA"), QStringLiteral("PROSPECTS"), QStringLiteral("Julie MARTIN"),
                         QStringLiteral("julie@martin.fr"));
        const QDate jour = Clock::today();
        rdvMartin = evenement(martin, QDateTime(jour, QTime(14, 0)), QStringLiteral("Anne"),
                              QStringLiteral("Rendez-vous avec Martin"));
        // Company number 0 makes an event without a company, for the frames and rows whose click
        // must change nothing.
        evenement(0, QDateTime(jour, QTime(16, 0)), QStringLiteral("Anne"), QStringLiteral("Préparer la réunion d'équipe"));
        evenement(dupont, QDateTime(jour.addDays(1), QTime(9, 30)), QStringLiteral("Anne"),
                  QStringLiteral("Appeler Dupont pour le devis"));
        evenement(dupont, QDateTime(jour.addDays(2), QTime(11, 0)), QStringLiteral("Anne"),
                  QStringLiteral("Contact téléphonique\r\nRelance du devis Dupont"));
        // Another user's event on the same day is the control: it must show neither in Anne's
        // panel nor in what is printed for her.
        evenement(martin, QDateTime(jour, QTime(15, 0)), QStringLiteral("Bruno"), QStringLiteral("Déjeuner de Bruno"));
        // This falls on 20 March, three days after the fixed clock, which makes it the coming
        // event the confirmation mail needs.
        visiteMartin = evenement(martin, QDateTime(jour.addDays(3), QTime(10, 0)), QStringLiteral("Anne"),
                                 QStringLiteral("Visite chez Martin"));

        principale_ = new Principale;
        // The width counts: at 15 twips to the pixel (96 dpi), 1600 pixels make 24000 twips, above
        // the 18000 the footer test relies on.
        principale_->resize(1600, 1000);
        principale_->show();
        // Mouse input is sent to real windows, so the main window must be on screen before a test
        // clicks in it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(principale_.data()));
        const EcranPrincipal* ecran = ecranPrincipal(0);
        // Both the registered screen and its function are checked, because calling an empty
        // std::function throws.
        ASSERT_TRUE(ecran && ecran->amenerDevant);
        principale_->setEcranEnCours(0);
        ecran->amenerDevant(principale_->zone());
        ASSERT_NE(formProspect(), nullptr);
        QApplication::processEvents();
        // The browser engine's first page takes its start-up.
        static bool demarre = false;
        // The flag is static, so the start-up is paid once per process, for all the tests and both
        // engines.
        if (!demarre) {
            const QString chemin = test::freshFolder(QStringLiteral("demarrage")) + QStringLiteral("/p.html");
            QFile f(chemin);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("<html>x</html>");
            f.close();
            // A load that fails leaves the flag false, and the next test tries again.
            demarre = pagePrinter().load(chemin, 60000);
        }
    }
    void TearDown() override
    {
        // Windows left open are found by object name among the top-level widgets, so a test
        // stopped by a failed assertion leaves none behind for the next one.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"FormAction" || w->objectName() == u"FormJourCalendrier"
                || w->objectName() == u"FormEnvoiMail2" || w->objectName() == u"FormParametres")
                w->close();
        // The panel goes first, then the company screen, then the main window that shows them.
        if (agenda::FormListeActions* p = agenda::formListeActions())
            delete p;
        if (const EcranPrincipal* e = ecranPrincipal(0); e && e->decharger)
            e->decharger();
        // The QPointer gives null when the window was never made or is already gone, and deleting
        // null does nothing.
        delete principale_.data();
        // Objects handed to deleteLater would otherwise wait for an event loop; they are destroyed
        // here, while the database of the base fixture is still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // sortie is null when SetUp left early, and then no printer was replaced. Otherwise the
        // PDF printer comes back as the discarded result and is destroyed, so sortie must not be
        // used after this.
        if (sortie)
            installPagePrinter(std::move(precedent));
        ProgrammeComplet::TearDown();
    }

    qint32 societe(const QString& nom, const QString& categorie, const QString& contact, const QString& email)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, NomContact, Email, "
                                              "Proprietaire) values (?, ?, ?, ?, '')"),
                               {nom, categorie, contact, email}));
        // The rows are inserted one at a time, so the highest number is the one just created;
        // evenement() relies on the same.
        return db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
    }
    qint32 evenement(qint32 numSoc, const QDateTime& quand, const QString& qui, const QString& texte)
    {
        // The creation date is the same for every event, 1 March at 9:00, so events differ by
        // their own date, user, company and text.
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, "
                                              "Utilisateur, Detail) values (?, ?, ?, ?, ?)"),
                               {numSoc, quand, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), qui, texte}));
        return db.scalar(QStringLiteral("select max(Num) from Evenements")).toInt();
    }
    // The text of the PDF printed since `avant` files, or "" when none was.
    QString imprime(qsizetype nb)
    {
        // Exactly one new file is accepted. With nb at 4 the list must hold 5; at 4 or 6 the
        // result is empty and the caller's checks on the text fail.
        if (sortie->pdfFiles.size() != nb + 1)
            return QString();
        return textePdf(sortie->pdfFiles.last());
    }
    agenda::FormListeActions* panneau()
    {
        // The refresh makes the panel read the events as they are now, and the events run then
        // lets its frames settle before cadre() looks at them.
        agenda::FormListeActions* p = agenda::ouvrirFormListeActions();
        p->ActualiserTout();
        QApplication::processEvents();
        return p;
    }
    // The frame of the panel whose text holds `texte`.
    int cadre(agenda::FormListeActions* p, const QString& texte)
    {
        // Hidden frames are passed over, since they may keep an old text. The first match wins,
        // and -1 also serves to prove that an event is not shown.
        for (int i = 0; i < 10; ++i)
            if (p->cadre(i)->isVisible() && p->texteCadre(i)->text().contains(texte))
                return i;
        return -1;
    }
    QString numAffiche() { return state().fieldText(fields::FormProspect::Num); }
    // The ASSERT leaves only this function, not the test that called it. The display goes through
    // companyScreen().AfficherItem, so a counter placed there counts this call too.
    void montrer(qint32 numSoc)
    {
        companyScreen().AfficherItem(numSoc);
        QApplication::processEvents();
        ASSERT_EQ(numAffiche(), QString::number(numSoc));
    }

    QPointer<Principale> principale_;
    reports::PdfPagePrinter* sortie = nullptr;
    std::unique_ptr<PagePrinter> precedent;
    qint32 dupont = 0;
    qint32 martin = 0;
    qint32 rdvMartin = 0;
    qint32 visiteMartin = 0;
};

// A frame's title shows its company; its text only a company other than the one shown; a
// frame without a company shows none; the right button is no click.
TEST_P(PortesAgenda, ThePanelsFrameClickShowsItsCompany)
{
    agenda::FormListeActions* p = panneau();
    // The frame numbers are looked up once and used again by each case below, whichever company is
    // shown.
    const int iMartin = cadre(p, QStringLiteral("Rendez-vous avec Martin"));
    const int iSans = cadre(p, QStringLiteral("Préparer la réunion"));
    ASSERT_GE(iMartin, 0);
    ASSERT_GE(iSans, 0);
    EXPECT_EQ(cadre(p, QStringLiteral("Bruno")), -1);

    int appels = 0;
    // The real function is copied first: the wrapper below counts the call and passes it on, so
    // the company is still displayed.
    const auto vrai = companyScreen().AfficherItem;
    companyScreen().AfficherItem = [&appels, vrai](qint32 n) {
        ++appels;
        vrai(n);
    };
    // avant is the company shown before the click, apres the one expected after it, and appels how
    // often the display function may run. The count is needed when both are Martin: the number
    // shown is the same whether or not the click did something, yet the text must give 0 calls and
    // the title 1.
    struct Cas {
        const char* nom;
        qint32 avant;
        int cadre;
        bool titre;
        Qt::MouseButton bouton;
        qint32 apres;
        int appels;
    } cas[] = {
        {"text, another company shown", dupont, iMartin, false, Qt::LeftButton, martin, 1},
        {"text, the company shown", martin, iMartin, false, Qt::LeftButton, martin, 0},
        {"title, the company shown", martin, iMartin, true, Qt::LeftButton, martin, 1},
        {"title, another company shown", dupont, iMartin, true, Qt::LeftButton, martin, 1},
        {"text of a frame without company", dupont, iSans, false, Qt::LeftButton, dupont, 0},
        {"title of a frame without company", dupont, iSans, true, Qt::LeftButton, dupont, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        montrer(c.avant);
        // montrer() has just gone through the counter itself, so it is set back to zero before the
        // click.
        appels = 0;
        QLabel* cible = c.titre ? p->titreCadre(c.cadre) : p->texteCadre(c.cadre);
        input::mouseClick(cible, c.bouton, {}, QPoint(4, 4));
        QApplication::processEvents();
        EXPECT_EQ(numAffiche(), QString::number(c.apres));
        EXPECT_EQ(appels, c.appels);
    }

    // A double click shows the company first, then opens the event (press, release, then the
    // second press as a double click, as the window system sends them).
    montrer(dupont);
    appels = 0;
    // With Dupont shown, the first click displays Martin and counts 1. The double click then finds
    // Martin already shown, so the count stays at 1 and only the event card opens.
    input::mouseClick(p->texteCadre(iMartin), Qt::LeftButton, {}, QPoint(4, 4));
    input::mouseDClick(p->texteCadre(iMartin), Qt::LeftButton, {}, QPoint(4, 4));
    QApplication::processEvents();
    EXPECT_EQ(numAffiche(), QString::number(martin));
    EXPECT_EQ(appels, 1);
    ASSERT_NE(agenda::formAction(), nullptr);
    EXPECT_EQ(agenda::formAction()->carte().num, QString::number(rdvMartin));
    // The wrapper holds a reference to the local appels, so the real function goes back before
    // that variable disappears.
    companyScreen().AfficherItem = vrai;
}

// Each item of the print menu prints the mode it names, for the panel's user and shown day.
TEST_P(PortesAgenda, ThePanelsPrintMenuPrintsEachModeForTheShownDay)
{
    agenda::FormListeActions* p = panneau();
    ASSERT_TRUE(p->boutonImprimer()->isEnabled());
    // titre is the heading that tells one mode from another, and action a text that belongs to the
    // period: Dupont's call is on the 18th, so it is expected for tomorrow and for the week.
    const struct {
        const char* libelle;
        const char* titre;
        const char* action;
    } cas[] = {
        {"Actions de la journée en cours", "Liste des actions de la journée du 17/03/2026", "Rendez-vous avec Martin"},
        {"Actions de la journée de demain", "Liste des actions de la journée du 18/03/2026", "Appeler Dupont pour le devis"},
        {"Action de la semaine affichée", "Semaine du 16/03/2026 au 22/03/2026", "Appeler Dupont pour le devis"},
        {"Rapport d'activité semaine affichée", "Semaine du 16/03/2026 au 22/03/2026", "Nombre d'échanges téléphoniques : 2"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.libelle);
        // The count is read before the click, as the print is recognised by the list growing from
        // nb to nb + 1.
        const qsizetype nb = sortie->pdfFiles.size();
        // The choice is scheduled first, because the click on the button opens the menu it will
        // act in.
        choisirDansMenu(QString::fromUtf8(c.libelle));
        input::mouseClick(p->boutonImprimer(), Qt::LeftButton);
        ASSERT_TRUE(attendre([&] { return sortie->pdfFiles.size() == nb + 1; })) << "nothing printed";
        const QString t = imprime(nb);
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.titre))) << t.toStdString();
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.action))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Concernant Anne"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("Déjeuner de Bruno")));
    }

    // A frame's "Imprimer l'évènement": that event's sheet.
    {
        const int i = cadre(p, QStringLiteral("Rendez-vous avec Martin"));
        ASSERT_GE(i, 0);
        const qsizetype nb = sortie->pdfFiles.size();
        choisirDansMenu(QStringLiteral("Imprimer l'évènement"));
        // The right button opens the frame's own menu, where the left one would show the company.
        input::mouseClick(p->texteCadre(i), Qt::RightButton, {}, QPoint(4, 4));
        ASSERT_TRUE(attendre([&] { return sortie->pdfFiles.size() == nb + 1; })) << "nothing printed";
        const QString t = imprime(nb);
        EXPECT_TRUE(t.contains(QStringLiteral("Rendez-vous avec Martin"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Martin SA"))) << t.toStdString();
    }

    // The day chosen on the panel's month is the one printed.
    int demain = -1;
    // The month grid has 42 cells, six weeks of seven days. The cell is found by its date, so the
    // test does not depend on where the month starts.
    for (int i = 0; i < 42; ++i)
        if (p->panneau().grille.dateCellule(i) == Clock::today().addDays(1))
            demain = i;
    ASSERT_GE(demain, 0);
    input::mouseClick(p->cellule(demain), Qt::LeftButton);
    QApplication::processEvents();
    const qsizetype nb = sortie->pdfFiles.size();
    // This is the entry that printed the 17th above. With the 18th chosen it must print the 18th,
    // so it follows the day shown and not the clock.
    choisirDansMenu(QStringLiteral("Actions de la journée en cours"));
    input::mouseClick(p->boutonImprimer(), Qt::LeftButton);
    ASSERT_TRUE(attendre([&] { return sortie->pdfFiles.size() == nb + 1; })) << "nothing printed";
    const QString t = imprime(nb);
    EXPECT_TRUE(t.contains(QStringLiteral("Liste des actions de la journée du 18/03/2026"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Appeler Dupont pour le devis")));
    EXPECT_FALSE(t.contains(QStringLiteral("Rendez-vous avec Martin")));
    // Screenshots of the main window with the print menu open, at two sizes.
    if (const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR"); !dir.isEmpty()) {
        // These pictures are taken only when the environment variable names a folder, and nothing
        // is checked on them.
        for (const QSize taille : {QSize(1600, 1000), QSize(1366, 768)}) {
            principale_->setGeometry(QRect(QPoint(0, 0), taille));
            // The main window has just changed size, so the panel is placed again before the
            // picture.
            p->placer();
            QTest::qWait(200);
            const QString nom = dir + QStringLiteral("/panneau-menu-%1x%2.png").arg(taille.width()).arg(taille.height());
            // The main window with the open menu drawn where it shows.
            QTimer::singleShot(300, [nom, this] {
                QPixmap image = principale_->grab();
                if (QWidget* m = QApplication::activePopupWidget()) {
                    QPainter peintre(&image);
                    // A pop-up is a window of its own and is missing from the main window's grab.
                    // Its corner is taken to screen coordinates, then to the main window's, to
                    // paint it where it appears.
                    peintre.drawPixmap(principale_->mapFromGlobal(m->mapToGlobal(QPoint(0, 0))), m->grab());
                    peintre.end();
                    m->close();
                }
                image.save(nom);
            });
            input::mouseClick(p->boutonImprimer(), Qt::LeftButton);
            // The wait is longer than the timer's 300 ms, so the picture is saved and the menu
            // closed before the next size.
            QTest::qWait(500);
        }
    }
}

// The day window: a row's company shown with the company screen and the panel forward; the
// print link prints the current user's day.
TEST_P(PortesAgenda, TheDayWindowsRowClickAndPrintLink)
{
    ASSERT_TRUE(ouvrirFenetre(fenetre::JourCalendrier));
    agenda::FormJourCalendrier* f = agenda::formJourCalendrier();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->dt(), Clock::today());
    montrer(dupont);
    // Screen 5 is set so that the 0 read after the click can only come from the click.
    principale_->setEcranEnCours(5);
    QTreeWidgetItem* ligneMartin = nullptr;
    QTreeWidgetItem* ligneSans = nullptr;
    // Column 2 holds the company's name, empty for an event without one. Bruno's lunch is also
    // with Martin, but either row leads to the same company.
    for (int i = 0; i < f->liste()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = f->liste()->topLevelItem(i);
        if (it->text(2) == u"Martin SA")
            ligneMartin = it;
        else if (it->text(2).isEmpty())
            ligneSans = it;
    }
    ASSERT_NE(ligneMartin, nullptr);
    ASSERT_NE(ligneSans, nullptr);

    // A row without a company does nothing.
    input::mouseClick(f->liste()->viewport(), Qt::LeftButton, {}, input::pointDeLigne(f->liste()->viewport(), f->liste()->visualItemRect(ligneSans)));
    QApplication::processEvents();
    EXPECT_EQ(numAffiche(), QString::number(dupont));
    // The panel must not exist yet, which makes its presence after the next click the effect of
    // that click.
    EXPECT_EQ(agenda::formListeActions(), nullptr);

    input::mouseClick(f->liste()->viewport(), Qt::LeftButton, {}, input::pointDeLigne(f->liste()->viewport(), f->liste()->visualItemRect(ligneMartin)));
    QApplication::processEvents();
    EXPECT_EQ(numAffiche(), QString::number(martin));
    EXPECT_EQ(state().fieldText(fields::Principale::EcranEnCours), QStringLiteral("0"));
    ASSERT_NE(agenda::formListeActions(), nullptr);
    EXPECT_TRUE(agenda::formListeActions()->isVisible());
    // The day window has to stay open behind the company, since its print link is used next.
    EXPECT_TRUE(f->isVisible());

    // Printing: the current user's day, whoever is shown.
    const qsizetype nb = sortie->pdfFiles.size();
    ASSERT_TRUE(f->lienImprimer()->isEnabled());
    input::mouseClick(f->lienImprimer(), Qt::LeftButton);
    ASSERT_TRUE(attendre([&] { return sortie->pdfFiles.size() == nb + 1; })) << "nothing printed";
    const QString t = imprime(nb);
    EXPECT_TRUE(t.contains(QStringLiteral("Liste des actions de la journée du 17/03/2026"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Rendez-vous avec Martin")));
    EXPECT_FALSE(t.contains(QStringLiteral("Déjeuner de Bruno")));
}

// The event card: print (the card stays open), confirmation mail, settings link, company link.
TEST_P(PortesAgenda, TheEventCardsPrintMailSettingsAndCompanyLinks)
{
    montrer(dupont);
    agenda::FormAction* f = agenda::nouvelleFormAction();
    f->AfficherItem(rdvMartin);
    // The card just made must be the one formAction() gives back, because the later checks use
    // that function to tell that it is still open.
    ASSERT_EQ(agenda::formAction(), f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_EQ(state().fieldText(fields::Principale::NumEvt), QString::number(rdvMartin));

    ASSERT_TRUE(f->boutonImprimer()->isVisible());
    ASSERT_TRUE(f->boutonImprimer()->isEnabled());
    const qsizetype nb = sortie->pdfFiles.size();
    // The click goes to the button's caption, the child widget under the pointer, as a user's
    // click would.
    input::mouseClick(f->boutonImprimer()->caption(), Qt::LeftButton);
    ASSERT_TRUE(attendre([&] { return sortie->pdfFiles.size() == nb + 1; })) << "nothing printed";
    const QString t = imprime(nb);
    EXPECT_TRUE(t.contains(QStringLiteral("Rendez-vous avec Martin"))) << t.toStdString();
    EXPECT_EQ(agenda::formAction(), f);
    EXPECT_TRUE(f->isVisible());

    // The confirmation mail of a coming event: the company shown first, then the compose window
    // to its contact.
    montrer(dupont);
    // The same card is loaded with the visit of 20 March; the appointment printed above is on the
    // fixed today.
    f->AfficherItem(visiteMartin);
    ASSERT_EQ(agenda::formAction(), f);
    // The picture shows once the text is analysed with the card's coming day.
    f->texte()->setFocus();
    // The cursor goes to the end so that the typed words are added after the event's text and do
    // not split it.
    f->texte()->moveCursor(QTextCursor::End);
    input::keyClicks(f->texte(), QStringLiteral(" a confirmer"));
    QApplication::processEvents();
    ASSERT_TRUE(f->boutonMail()->isVisible());
    ASSERT_TRUE(f->boutonMail()->isEnabled());
    // Loading the event already filled this field, so it is emptied to prove that the mail button
    // writes it again.
    state().setField(fields::Principale::NumEvt, QString());
    input::mouseClick(f->boutonMail()->caption(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(numAffiche(), QString::number(martin));
    EXPECT_EQ(state().fieldText(fields::Principale::NumEvt), QString::number(visiteMartin));
    FormEnvoiMail2* m = FormEnvoiMail2::existing();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isVisible());
    // The recipient joins the contact's name and the address stored with the company Martin,
    // though Dupont was shown before the click.
    EXPECT_EQ(m->Destinataire->text(), QStringLiteral("Julie MARTIN<julie@martin.fr>"));
    m->close();

    // The settings link: page 7.
    ASSERT_TRUE(f->lienParametres()->isEnabled());
    input::mouseClick(f->lienParametres(), Qt::LeftButton);
    QApplication::processEvents();
    FormParametres* parametres = formParametres();
    ASSERT_NE(parametres, nullptr);
    EXPECT_TRUE(parametres->isVisible());
    // The page is tested for null first, so a missing page fails the check instead of crashing the
    // test.
    EXPECT_TRUE(parametres->page(7) && parametres->page(7)->isVisible());
    parametres->close();

    // The company link.
    montrer(dupont);
    // Dupont and screen 5 are both wrong on purpose: the link has to change the company and bring
    // screen 0 back.
    principale_->setEcranEnCours(5);
    input::mouseClick(f->societe(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(numAffiche(), QString::number(martin));
    EXPECT_EQ(state().fieldText(fields::Principale::EcranEnCours), QStringLiteral("0"));
}

// Footer picture 2: on a wide main window without the panel, the company screen narrowed with
// the panel beside it; else (narrow, or the panel shown) the day window on today. Picture 3:
// the statistics of actions per company with right 11, a message without it.
TEST_P(PortesAgenda, TheFootersAgendaAndStatisticsPictures)
{
    FormBasDePage* bas = principale_->basDePage();
    ASSERT_NE(bas, nullptr);
    // The cast gives null if the picture is not a tool button, and the assertion below stops the
    // test before it is used.
    auto* agendaImg = qobject_cast<QToolButton*>(bas->imageBdp(2));
    auto* stats = qobject_cast<QToolButton*>(bas->imageBdp(3));
    ASSERT_TRUE(agendaImg && stats);
    ASSERT_TRUE(agendaImg->isEnabled());
    ASSERT_TRUE(stats->isEnabled());

    // This checks the test's own premise: the wide case means nothing if the window was not given
    // its full width.
    ASSERT_GT(pixelsToTwips(principale_->width()), 18000);
    principale_->setEcranEnCours(5);
    input::mouseClick(agendaImg, Qt::LeftButton);
    QApplication::processEvents();
    agenda::FormListeActions* p = agenda::formListeActions();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(state().fieldText(fields::Principale::EcranEnCours), QStringLiteral("0"));
    // The screen gets what the panel leaves, less 200 twips. At 15 twips to the pixel, a 24000
    // twip window with a panel of 4000 leaves 19800, or 1320 pixels. Two conversions round, hence
    // the tolerance of one pixel.
    const int attendu = twipsToPixels(int(pixelsToTwips(principale_->width()) - pixelsToTwips(p->width()) - 200));
    EXPECT_NEAR(formProspect()->width(), attendu, 1);
    EXPECT_EQ(agenda::formJourCalendrier(), nullptr);

    // The panel shown: the day window.
    input::mouseClick(agendaImg, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_NE(agenda::formJourCalendrier(), nullptr);
    EXPECT_EQ(agenda::formJourCalendrier()->dt(), Clock::today());
    // The day window is closed and the panel deleted, so that the narrow case starts without
    // either and differs from the first click by its width alone.
    agenda::formJourCalendrier()->close();
    delete p;
    QApplication::processEvents();

    // A narrow main window: the day window.
    principale_->resize(1100, 760);
    QApplication::processEvents();
    // A minimum size could keep the window wider than asked, so the result is measured: 1100
    // pixels make 16500 twips at 15 to the pixel.
    ASSERT_LE(pixelsToTwips(principale_->width()), 18000);
    input::mouseClick(agendaImg, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_NE(agenda::formJourCalendrier(), nullptr);
    EXPECT_TRUE(agenda::formJourCalendrier()->isVisible());
    EXPECT_EQ(agenda::formJourCalendrier()->dt(), Clock::today());
    // The panel was deleted above, so this shows that a narrow window does not bring it back.
    EXPECT_EQ(agenda::formListeActions(), nullptr);

    // Statistics: the companies of the last 60 days' events, clients and candidates left out.
    const qsizetype nb = sortie->pdfFiles.size();
    input::mouseClick(stats, Qt::LeftButton);
    ASSERT_TRUE(attendre([&] { return sortie->pdfFiles.size() == nb + 1; })) << "nothing printed";
    const QString t = imprime(nb);
    EXPECT_TRUE(t.contains(QStringLiteral("Statistique des actions par sociétés"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Martin SA"))) << t.toStdString();
    // Dupont has events in the period but its category is CLIENTS, while Martin is in PROSPECTS
    // and stays.
    EXPECT_FALSE(t.contains(QStringLiteral("Dupont")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    // Without right 11: a message and nothing printed.
    QStringList droits = state().Droits.split(u';');
    // Droits is a list separated by semicolons whose position is the number of the right, counted
    // from 0, so right 11 is the twelfth value. The others are joined back unchanged.
    droits[11] = QStringLiteral("0");
    state().Droits = droits.join(u';');
    input::mouseClick(stats, Qt::LeftButton);
    QApplication::processEvents();
    // nb was not read again, so nb + 1 means that the earlier statistics are still the last print.
    EXPECT_EQ(sortie->pdfFiles.size(), nb + 1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Vous n'avez pas accès à cette fonctionnalité")});

    // The hover picture follows the pointer.
    input::mouseMove(agendaImg);
    QApplication::processEvents();
    // The number expected is the one imageBdp() was asked for to get this picture.
    EXPECT_EQ(bas->imageSurvolee(), 2);
    if (const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR"); !dir.isEmpty())
        for (const QSize taille : {QSize(1600, 1000), QSize(1366, 768)}) {
            principale_->setGeometry(QRect(QPoint(0, 0), taille));
            QTest::qWait(200);
            bas->grab().save(dir + QStringLiteral("/bas-de-page-%1x%2.png").arg(taille.width()).arg(taille.height()));
        }
}

// Each test above runs once per engine, with a new fixture and its own companies and events each
// time.
ORV_BOTH_ENGINES(PortesAgenda);

}
}
