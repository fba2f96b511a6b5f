// The vacancy card's ties to its side windows, driven by real clicks and keys: the company
// picture opens a fresh picker whose "Valider" fills the card's company box (a chosen contact,
// a found company, a created one, a refused creation); the age marker on the card's timeline;
// the card's load check when the base does not answer.
#include "CarteAOTestSupport.h"
#include "WindowInput.h"
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Twips.h"
#include "shared/VacancyCardHook.h"
#include "shared/ui/BoutonOrv.h"
#include "shell/ui/Navigation.h"
#include "vacancies/ClicsAO.h"
#include "vacancies/CommandesAO.h"
#include "vacancies/FicheAO.h"
#include "vacancies/SelectionSociete.h"
#include "vacancies/ui/CablageFormAO.h"
#include "vacancies/ui/FenetresAO.h"
#include "vacancies/ui/FormAO.h"
#include "vacancies/ui/FormSelectSoc.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace orv;

namespace {

class CablageAO : public test::CarteAOFixture {
protected:
    void SetUp() override
    {
        preparerCarteAO(QStringLiteral("cablageao"));
        Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        ASSERT_NO_FATAL_FAILURE(ouvrirBaseCarteAO());
        ecouterMessagesCarteAO();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Adresse1, CP, Ville, Telephone, Email) "
                                              "values (3, 'Boulangerie Martin', '2 rue Haute', '35000', 'Rennes', '0299', 'b@m.fr'), "
                                              "(5, 'TRANSPORTS DURAND', '', '', '', '', ''), (6, 'GARAGE DU PORT', '', '', '', '', '')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (Num, NumSoc, Prenom, Nom, Fonction, Telephone, Email) values "
                                              "(8, 3, 'Lise', 'Roux', 'Gérante', '0201', 'lise@m.fr'), "
                                              "(21, 5, 'Paul', 'DURAND', 'Directeur', '', 'p@d.fr')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, NumContact, ReferenceAO, Fonction, EtatAO, "
                                              "DateCreation, Utilisateur) values (12, 3, 8, 'R12', 'Comptable', 'Ouvert', ?, 'Anne')"),
                               {QDateTime(QDate(2025, 12, 8), QTime(0, 0))}));
        installFormAO();
        installFenetresAO();
    }
    void TearDown() override
    {
        delete FormSelectSoc::instance();
        if (FormAO* f = formAO())
            delete f;
        Clock::useSystem();
        setOpenRetryDelays(200, 2000);
        fermerCarteAO();
    }
    FormAO* ouvrir(qint64 num)
    {
        crochetsClicsAO().FormAOAfficherAO(num);
        FormAO* f = formAO();
        if (f && f->isVisible())
            (void)QTest::qWaitForWindowExposed(f);
        QApplication::processEvents();
        return f;
    }
    // The picture of the company box, clicked: the picker on screen.
    FormSelectSoc* cliquerImage4(FormAO* f)
    {
        QToolButton* b = image4FormAO(f);
        EXPECT_TRUE(b && b->isVisible());
        if (!b)
            return nullptr;
        input::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        QApplication::processEvents();
        FormSelectSoc* p = FormSelectSoc::instance();
        if (p)
            (void)QTest::qWaitForWindowExposed(p);
        return p;
    }
    static void valider(FormSelectSoc* p)
    {
        auto* b = p->findChild<QPushButton*>(QStringLiteral("Valider"));
        input::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        QApplication::processEvents();
    }
    // A date pasted over the field (typed key by key, each partial text is put back to today).
    static void coller(QLineEdit* champ, const QString& texte)
    {
        QGuiApplication::clipboard()->setText(texte);
        champ->setFocus();
        champ->selectAll();
        input::keyClick(champ, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(champ->text(), texte);
    }
    static QString etiquette(FormAO* f, const char* nom) { return f->etiquette(QString::fromLatin1(nom))->text(); }
    // The marker's left edge from the card's left edge, in twips.
    static int marqueurTwips(FormAO* f)
    {
        QLabel* m = image3FormAO(f);
        return m ? int(std::lround(pixelsToTwips(m->mapTo(f, QPoint(0, 0)).x()))) : -1;
    }

};

}  // namespace

// A contact chosen in the list: the card takes its company and contact numbers and the row's
// captions, the address captions emptied; the change counts as a change of the card and the
// save writes the new company.
TEST_F(CablageAO, ChosenContactFillsTheCardAndIsSaved)
{
    FormAO* f = ouvrir(12);
    ASSERT_TRUE(f && f->isVisible());
    EXPECT_FALSE(f->EstAOModifie());
    FormSelectSoc* p = cliquerImage4(f);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(p->libelle()->text().isEmpty());

    p->libelle()->setFocus();
    input::keyClicks(p->libelle(), QStringLiteral("dur"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->liste()->count() == 1; }, 3000));
    QListWidgetItem* it = p->liste()->item(0);
    input::mouseClick(p->liste()->viewport(), Qt::LeftButton, {}, input::pointDeLigne(p->liste()->viewport(), p->liste()->visualItemRect(it)));
    EXPECT_EQ(p->numSoc(), 5);
    valider(p);
    EXPECT_TRUE(QTest::qWaitFor([] { return FormSelectSoc::instance() == nullptr; }, 1000));

    EXPECT_EQ(f->texte(QStringLiteral("NumSoc")), QStringLiteral("5"));
    EXPECT_EQ(f->texte(QStringLiteral("NumContact")), QStringLiteral("21"));
    EXPECT_EQ(etiquette(f, "RaisonSociale"), QStringLiteral("TRANSPORTS DURAND"));
    EXPECT_EQ(etiquette(f, "NomContact"), QStringLiteral("DURAND Paul, Directeur"));
    for (const char* vide : {"Adresse1", "CP", "Ville", "Telephone", "Email"})
        EXPECT_TRUE(etiquette(f, vide).isEmpty()) << vide;
    EXPECT_EQ(state().fieldText(fiche_ao::ChampNumSoc), QStringLiteral("5"));
    EXPECT_TRUE(f->EstAOModifie());

    BoutonOrv* sauver = f->BoutonOrv1();
    input::mouseClick(sauver->caption(), Qt::LeftButton, {}, sauver->caption()->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(db.scalar(QStringLiteral("select NumSoc from AO where Num = 12")).toLongLong(), 5);
    EXPECT_EQ(db.scalar(QStringLiteral("select NumContact from AO where Num = 12")).toLongLong(), 21);
}

// A typed name confirmed without a row: the first company whose name begins with it, or a new
// one; no contact either way. A second click on the picture gives a fresh, empty picker.
TEST_F(CablageAO, TypedNameFindsOrCreatesTheCompany)
{
    struct Cas {
        const char* tape;
        qint64 numSoc;  // 0: a new company
        const char* legende;
    };
    const Cas cas[] = {
        {"garage du", 6, "GARAGE DU"},  // the typed text, in its search form
        {"Menuiserie-Leon", 0, "MENUISERIE LEON"},
    };
    FormAO* f = ouvrir(12);
    ASSERT_TRUE(f);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.tape);
        FormSelectSoc* p = cliquerImage4(f);
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->libelle()->text().isEmpty());
        p->libelle()->setFocus();
        input::keyClicks(p->libelle(), QString::fromUtf8(c.tape));
        valider(p);
        const qint64 n = f->texte(QStringLiteral("NumSoc")).toLongLong();
        if (c.numSoc)
            EXPECT_EQ(n, c.numSoc);
        else
            EXPECT_EQ(db.scalar(QStringLiteral("select Categorie from Societes where Num = ?"), {n}).toString(),
                      select_soc::CategorieCreation);
        EXPECT_EQ(f->texte(QStringLiteral("NumContact")), QStringLiteral("-1"));
        EXPECT_EQ(etiquette(f, "RaisonSociale"), QString::fromUtf8(c.legende));
        // The contact caption is the card's own until a row names one.
        EXPECT_EQ(etiquette(f, "NomContact"), QStringLiteral("Lise Roux"));
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// A company the base refuses: the message, the picker still open, the card keeping its
// company; a second "Valider" tries again instead of passing the refused key.
TEST_F(CablageAO, RefusedCreationLeavesTheCardAsItWas)
{
    ASSERT_TRUE(db.execute(QStringLiteral("create trigger refusSocAO before insert on Societes "
                                          "begin select raise(abort, 'refus du test'); end")));
    FormAO* f = ouvrir(12);
    ASSERT_TRUE(f);
    FormSelectSoc* p = cliquerImage4(f);
    ASSERT_TRUE(p);
    p->libelle()->setFocus();
    input::keyClicks(p->libelle(), QStringLiteral("Nouvelle Sarl"));
    valider(p);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(select_soc::ErreurCreation));
    EXPECT_EQ(FormSelectSoc::instance(), p);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->numSoc(), 0);
    EXPECT_EQ(f->texte(QStringLiteral("NumSoc")), QStringLiteral("3"));
    EXPECT_EQ(etiquette(f, "RaisonSociale"), QStringLiteral("Boulangerie Martin"));
    valider(p);
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(f->texte(QStringLiteral("NumSoc")), QStringLiteral("3"));
    EXPECT_FALSE(f->EstAOModifie());
}

// The marker stands at 4740 twips plus 20 a day of age from the card's left edge, never
// closer than 300 twips to the candidate tree; a vacancy of the day leaves it where it was.
// Typing another creation date moves it.
TEST_F(CablageAO, AgeMarkerOnTheTimeline)
{
    FormAO* f = ouvrir(12);
    ASSERT_TRUE(f);
    QLabel* marqueur = image3FormAO(f);
    ASSERT_TRUE(marqueur);
    EXPECT_TRUE(marqueur->isVisible());
    // Created 100 days before the clock's day.
    const int tolerance = int(std::ceil(pixelsToTwips(1)));
    EXPECT_NEAR(marqueurTwips(f), 4740 + 20 * 100, tolerance);

    auto* date = qobject_cast<QLineEdit*>(f->champ(QStringLiteral("DateCreation")));
    const struct {
        const char* date;
        int attendu;  // -1: where it stood
    } cas[] = {
        {"07/03/2026", 4740 + 20 * 11},
        {"18/03/2026", -1},
        {"30/03/2026", -1},
        {"08/12/2025", 4740 + 20 * 100},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.date);
        const int avant = marqueurTwips(f);
        coller(date, QString::fromLatin1(c.date));
        EXPECT_NEAR(marqueurTwips(f), c.attendu < 0 ? avant : c.attendu, tolerance);
    }

    // The card's own tree lies below the timeline and leaves it the whole width; a tree beside
    // it at 6000 twips stops an older vacancy 300 twips left of it.
    QWidget* frise = image3FormAO(f)->parentWidget();
    auto* liste = new QWidget(f);
    liste->setObjectName(QStringLiteral("ListeCandidats"));
    liste->setGeometry(twipsToPixels(6000), frise->mapTo(f, QPoint(0, 0)).y(), 100, 100);
    liste->show();
    coller(date, QStringLiteral("08/01/2026"));
    EXPECT_NEAR(marqueurTwips(f), int(std::lround(pixelsToTwips(twipsToPixels(6000)))) - 300, tolerance);
}

// A new card: the marker at the timeline's start.
TEST_F(CablageAO, NewCardMarkerAtTheStart)
{
    crochetsCommandesAO().NouveauFormAO(QStringLiteral("18/03/2026"));
    FormAO* f = formAO();
    ASSERT_TRUE(f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    QApplication::processEvents();
    EXPECT_NEAR(marqueurTwips(f), 4740, int(std::ceil(pixelsToTwips(1))));
}

// The card loads on a base that does not answer: the message, the card hidden.
TEST_F(CablageAO, LoadWithoutTheBaseSaysItIsNotAvailable)
{
    {
        // With the base: nothing said.
        ouvrirFenetre(QStringLiteral("FormAO"));
        FormAO* f = formAO();
        ASSERT_TRUE(f);
        QApplication::processEvents();
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(messages.isEmpty());
        delete f;
    }
    BaseCommune() = Database();
    // The data folder is a file: no base can be opened or made there.
    const QString fichier = state().Chemin + QStringLiteral("/pas-un-dossier");
    QFile ff(fichier);
    ASSERT_TRUE(ff.open(QIODevice::WriteOnly));
    ff.close();
    state().Chemin = fichier;
    setOpenRetryDelays(0, 0);
    ouvrirFenetre(QStringLiteral("FormAO"));
    FormAO* f = formAO();
    ASSERT_TRUE(f);
    EXPECT_TRUE(QTest::qWaitFor([&] { return messages.contains(cablage_ao::MessageIndisponible); }, 2000));
    // The base's own message comes first, from the opening of the base.
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(), cablage_ao::MessageIndisponible);
    EXPECT_EQ(messages.count(cablage_ao::MessageIndisponible), 1);
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(state().fieldOn(fiche_ao::ChampVisible));
}

// With ORV_SCREENSHOT_DIR set: the card with its company picture and age marker, and the
// picker it opened over it, listing a search.
TEST_F(CablageAO, Screenshot)
{
    const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    FormAO* f = ouvrir(12);
    ASSERT_TRUE(f);
    const QSize ecran = QGuiApplication::primaryScreen()->availableGeometry().size();
    f->resize(qMin(1200, ecran.width() - 40), qMin(760, ecran.height() - 60));
    f->move(10, 10);
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(QStringLiteral("%1/formao-cablage-%2x%3.png").arg(dir).arg(ecran.width()).arg(ecran.height())));
    FormSelectSoc* p = cliquerImage4(f);
    ASSERT_TRUE(p);
    p->libelle()->setFocus();
    input::keyClicks(p->libelle(), QStringLiteral("dur"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->liste()->count() == 1; }, 3000));
    QTest::qWait(200);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral("%1/formao-picker-%2x%3.png").arg(dir).arg(ecran.width()).arg(ecran.height())));
}
