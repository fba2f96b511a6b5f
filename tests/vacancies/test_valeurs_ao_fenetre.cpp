// The vacancy card's value lists and advertisement prompt driven by real clicks and keys: the
// list button beside the last listed field that had the focus, the values written into the
// field, the list kept open for the field it serves, the diploma rule on a typed diploma; the
// paste prompt that takes the clipboard, the analysis a second after the last change with the
// skills vocabulary of the base, and a stored vacancy whose text starts no analysis. With
// ORV_SCREENSHOT_DIR set it draws the new card with its paste prompt.
#include "CarteAOTestSupport.h"
#include "WindowInput.h"
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "database/SharedDatabase.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/VacancyCardHook.h"
#include "shared/Twips.h"
#include "vacancies/ClicsAO.h"
#include "vacancies/CommandesAO.h"
#include "vacancies/FicheAO.h"
#include "vacancies/ui/CollageAnnonceAO.h"
#include "vacancies/ui/FormAO.h"
#include "vacancies/ui/ListeValeursAO.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace orv;

namespace {

class CarteValeursAO : public test::CarteAOFixture {
protected:
    void SetUp() override
    {
        preparerCarteAO(QStringLiteral("valeursao"), test::tousDroitsAO(), QStringLiteral("Paie"));
        ASSERT_NO_FATAL_FAILURE(ouvrirBaseCarteAO());
        ecouterMessagesCarteAO();
        for (const auto& [login, nom] : {std::pair{"Systeme", "Systeme"}, {"bruno", "Bruno"}, {"anne", "Anne"}})
            ASSERT_TRUE(db.execute(QStringLiteral("insert into Utilisateurs (UserName, Utilisateur) values (?, ?)"),
                                   {QString::fromLatin1(login), QString::fromLatin1(nom)}));
        for (const auto& [famille, terme] : {std::pair{"Compétences Outils", "Sap"}, {"Outils", "Excel"}, {"Langues", "Anglais"}})
            ASSERT_TRUE(db.execute(QStringLiteral("insert into Referentiel (Famille, Terme) values (?, ?)"),
                                   {QString::fromUtf8(famille), QString::fromUtf8(terme)}));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, Fonction, Utilisateur, TexteOriginal) values "
                                              "(21, 'Magasinier', 'Anne', 'Magasinier H/F\r\nCDI, maîtrise de SAP, Bac+2.')")));
        installFormAO();
    }
    void TearDown() override
    {
        if (FormAO* f = formAO())
            delete f;
        fermerCarteAO();
    }
    FormAO* nouvelle()
    {
        crochetsCommandesAO().NouveauFormAO(QString());
        FormAO* f = formAO();
        if (f) {
            (void)QTest::qWaitForWindowExposed(f);
            QApplication::setActiveWindow(f);
        }
        return f;
    }
    // A click into a field, as the user gives it the focus.
    static void cliquerChamp(FormAO* f, const char* nom)
    {
        QWidget* w = f->champ(QString::fromLatin1(nom));
        input::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2));
        if (!w->hasFocus())
            w->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    // Typed key by key, accented letters included.
    static void taperValeursAO(QWidget* w, const QString& texte)
    {
        input::keyClicks(w, texte);
        QApplication::processEvents();
    }
    static void cliquerBouton(FormAO* f)
    {
        input::mouseClick(f->valeurs()->ImageListe(), Qt::LeftButton);
        QApplication::processEvents();
    }
    static QStringList entrees(QListWidget* l)
    {
        QStringList e;
        for (int i = 0; i < l->count(); ++i)
            e << l->item(i)->text();
        return e;
    }
    static void choisir(QListWidget* l, const QString& texte)
    {
        const QList<QListWidgetItem*> t = l->findItems(texte, Qt::MatchExactly);
        ASSERT_FALSE(t.isEmpty()) << texte.toStdString();
        l->scrollToItem(t.first());
        input::mouseClick(l->viewport(), Qt::LeftButton, {}, input::pointDeLigne(l->viewport(), l->visualItemRect(t.first())));
        QApplication::processEvents();
    }

};

}

TEST_F(CarteValeursAO, ListButtonFollowsTheFocusAndWritesTheValue)
{
    FormAO* f = nouvelle();
    ASSERT_NE(f, nullptr);
    ListeValeursAO* v = f->valeurs();
    QListWidget* liste = v->ListeValeurs();
    EXPECT_FALSE(liste->isVisible());

    // Untouched card: the kinds of request, 1200 twips high; a second click closes.
    cliquerBouton(f);
    ASSERT_TRUE(liste->isVisible());
    EXPECT_EQ(entrees(liste).size(), 5);
    EXPECT_EQ(entrees(liste).first(), QStringLiteral("En concurrence"));
    EXPECT_EQ(liste->height(), twipsToPixels(1200));
    cliquerBouton(f);
    EXPECT_FALSE(liste->isVisible());

    // Each listed field brings the button beside it and opens its own list.
    const struct {
        const char* champ;
        int nombre;
        const char* valeur;
        int hauteur;
    } cas[] = {
        {"EtatAO", 7, "Clos gagné", 1600},
        {"TypeContrat", 8, "Contrat d'appentissage", 1800},
        {"Utilisateur", 4, "Paie", 1000},
        {"DomaineAO", 25, "", 3000},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.champ);
        const QString nom = QString::fromLatin1(c.champ);
        f->setTexte(nom, QStringLiteral("avant"));
        cliquerChamp(f, c.champ);
        EXPECT_EQ(v->champBouton(), nom);
        QWidget* champ = f->champ(nom);
        const QPoint haut = champ->mapTo(f, QPoint(0, 0));
        EXPECT_NEAR(v->ImageListe()->y(), haut.y() + twipsToPixels(15), 2);
        cliquerBouton(f);
        ASSERT_TRUE(liste->isVisible());
        EXPECT_EQ(liste->count(), c.nombre);
        EXPECT_EQ(liste->height(), twipsToPixels(c.hauteur));
        EXPECT_GE(liste->y(), haut.y());
        choisir(liste, QString::fromUtf8(c.valeur));
        // The value replaces what the field held; the list closes.
        EXPECT_EQ(f->texte(nom), QString::fromUtf8(c.valeur));
        EXPECT_FALSE(liste->isVisible());
    }
    // The users' list: names in order, the service, "Tous".
    cliquerChamp(f, "Utilisateur");
    cliquerBouton(f);
    EXPECT_EQ(entrees(liste), QStringList({QStringLiteral("Anne"), QStringLiteral("Bruno"), QStringLiteral("Paie"),
                                           QStringLiteral("Tous")}));
    cliquerBouton(f);
}

TEST_F(CarteValeursAO, OpenListServesItsFieldUntilAnotherListedFieldIsEntered)
{
    FormAO* f = nouvelle();
    ASSERT_NE(f, nullptr);
    ListeValeursAO* v = f->valeurs();
    QListWidget* liste = v->ListeValeurs();
    cliquerChamp(f, "EtatAO");
    cliquerBouton(f);
    ASSERT_TRUE(liste->isVisible());

    // Into the domain: the button moves, the list stays open for the state.
    cliquerChamp(f, "DomaineAO");
    EXPECT_EQ(v->champBouton(), QStringLiteral("DomaineAO"));
    EXPECT_TRUE(liste->isVisible());
    EXPECT_EQ(v->ChampListe(), QStringLiteral("EtatAO"));
    choisir(liste, QStringLiteral("Suspendu"));
    EXPECT_EQ(f->texte(QStringLiteral("EtatAO")), QStringLiteral("Suspendu"));
    EXPECT_EQ(f->texte(QStringLiteral("DomaineAO")), QString());

    // A field without a list leaves everything; a listed one other than the domain closes it.
    cliquerBouton(f);
    ASSERT_TRUE(liste->isVisible());
    cliquerChamp(f, "Lieu");
    EXPECT_TRUE(liste->isVisible());
    EXPECT_EQ(v->champBouton(), QStringLiteral("DomaineAO"));
    cliquerChamp(f, "Horaires");
    EXPECT_FALSE(liste->isVisible());
    // No hours stored yet: an empty list, 200 twips high.
    cliquerBouton(f);
    EXPECT_EQ(liste->count(), 0);
    EXPECT_EQ(liste->height(), twipsToPixels(200));
}

TEST_F(CarteValeursAO, TypedDiplomaGivesTheLevelOnlyWhenEmpty)
{
    FormAO* f = nouvelle();
    ASSERT_NE(f, nullptr);
    const struct {
        const char* niveau;
        const char* diplome;
        const char* attendu;
    } cas[] = {
        {"", "Diplôme d'ingénieur", "5"},
        {"3", "Diplôme d'ingénieur", "3"},
        {"", "Grandes écoles", "5"},
        {"", "BTS commerce", ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.diplome);
        f->setTexte(QStringLiteral("Diplome"), QString());
        f->setTexte(QStringLiteral("NiveauEtude"), QString::fromLatin1(c.niveau));
        cliquerChamp(f, "Diplome");
        taperValeursAO(f->champ(QStringLiteral("Diplome")), QString::fromUtf8(c.diplome));
        EXPECT_EQ(f->texte(QStringLiteral("NiveauEtude")), QString::fromLatin1(c.attendu));
    }
}

TEST_F(CarteValeursAO, PastePromptAndTheAnalysisASecondLater)
{
    FormAO* f = nouvelle();
    ASSERT_NE(f, nullptr);
    CollageAnnonceAO* c = f->collage();
    ASSERT_TRUE(c->Frame2()->isVisible());
    EXPECT_EQ(c->Timer1()->interval(), 100);
    EXPECT_TRUE(c->Timer1()->isActive());

    const QString annonce = QStringLiteral("Comptable confirmé (H/F) - Lyon\r\nSociété : Dupont & Fils\r\n"
                                           "Poste en CDI, temps plein, Bac+2 exigé.\r\nMaîtrise de SAP et d'Excel.\r\n"
                                           "Contact : rh@dupont-fils.fr");
    QApplication::clipboard()->setText(annonce);
    input::mouseClick(c->Label3(), Qt::LeftButton);
    EXPECT_FALSE(c->Frame2()->isVisible());
    EXPECT_EQ(f->texte(QStringLiteral("TexteOriginal")), QString(annonce).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Not at once: the analysis waits for ten ticks.
    EXPECT_EQ(f->texte(QStringLiteral("TypeContrat")), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->texte(QStringLiteral("TypeContrat")).isEmpty(); }, 5000));
    const struct {
        const char* champ;
        const char* valeur;
    } attendus[] = {
        {"Fonction", "COMPTABLE CONFIRME"}, {"TypeContrat", "CDI"}, {"Horaires", "Temps plein"},
        {"NiveauEtude", "2"},               {"Competences", "SAP EXCEL "}, {"TypeAO", "En concurrence"},
        {"EtatAO", "Ouvert"},               {"Utilisateur", "Paie"},
    };
    for (const auto& a : attendus)
        EXPECT_EQ(f->texte(QString::fromLatin1(a.champ)), QString::fromUtf8(a.valeur)) << a.champ;
    EXPECT_EQ(f->etiquette(QStringLiteral("Email"))->text(), QStringLiteral("rh@dupont-fils.fr"));
    EXPECT_FALSE(f->etiquette(QStringLiteral("RaisonSociale"))->text().isEmpty());

    // Typing more: the count starts again at each key; what the first analysis wrote stays.
    f->setTexte(QStringLiteral("Horaires"), QStringLiteral("Mi-temps"));
    QPlainTextEdit* texte = qobject_cast<QPlainTextEdit*>(f->champ(QStringLiteral("TexteOriginal")));
    texte->setFocus();
    texte->moveCursor(QTextCursor::End);
    input::keyClicks(texte, QStringLiteral(" Anglais courant."));
    EXPECT_EQ(f->texte(QStringLiteral("Langues")), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->texte(QStringLiteral("Langues")) == QStringLiteral("Anglais"); }, 5000));
    EXPECT_EQ(f->texte(QStringLiteral("Horaires")), QStringLiteral("Mi-temps"));

    // An empty clipboard empties the text.
    f->setTexte(QStringLiteral("TexteOriginal"), QStringLiteral("reste"));
    QApplication::clipboard()->clear();
    c->Frame2()->show();
    input::mouseClick(c->Label3(), Qt::LeftButton);
    EXPECT_EQ(f->texte(QStringLiteral("TexteOriginal")), QString());
}

TEST_F(CarteValeursAO, StoredVacancyTextStartsNoAnalysis)
{
    crochetsClicsAO().FormAOAfficherAO(21);
    FormAO* f = formAO();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_FALSE(f->collage()->Frame2()->isVisible());
    QTest::qWait(1500);
    EXPECT_EQ(f->texte(QStringLiteral("TypeContrat")), QString());
    EXPECT_EQ(f->texte(QStringLiteral("Competences")), QString());
    EXPECT_FALSE(f->EstAOModifie());

    // An edit of that text is analysed, with the base's vocabulary.
    QPlainTextEdit* texte = qobject_cast<QPlainTextEdit*>(f->champ(QStringLiteral("TexteOriginal")));
    texte->setFocus();
    texte->moveCursor(QTextCursor::End);
    input::keyClicks(texte, QStringLiteral(" Temps plein."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->texte(QStringLiteral("TypeContrat")).isEmpty(); }, 5000));
    EXPECT_EQ(f->texte(QStringLiteral("TypeContrat")), QStringLiteral("CDI"));
    EXPECT_EQ(f->texte(QStringLiteral("Competences")), QStringLiteral("SAP "));
    EXPECT_EQ(f->texte(QStringLiteral("Fonction")), QStringLiteral("Magasinier"));
    EXPECT_TRUE(f->EstAOModifie());
}

TEST_F(CarteValeursAO, Screenshot)
{
    const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    FormAO* f = nouvelle();
    ASSERT_NE(f, nullptr);
    const QSize ecran = QGuiApplication::primaryScreen()->availableGeometry().size();
    f->resize(qMin(1200, ecran.width() - 40), qMin(760, ecran.height() - 60));
    f->move(10, 10);
    cliquerChamp(f, "EtatAO");
    cliquerBouton(f);
    QTest::qWait(300);
    const QString nom = QStringLiteral("%1/formao-collage-%2x%3.png").arg(dir).arg(ecran.width()).arg(ecran.height());
    EXPECT_TRUE(f->grab().save(nom));
}
