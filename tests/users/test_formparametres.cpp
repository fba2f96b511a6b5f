// The settings window driven with real clicks and keys: every page opens, the guarded pages,
// a typed value saved by the save button; with ORV_SCREENSHOT_DIR set, every page is saved as
// a PNG file ("parametres-<page>-<screen width>.png") to look at.
#include <gtest/gtest.h>
#include "WindowInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include "TestEnv.h"
#include "database/SharedDatabase.h"
#include "shared/InputBox.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"
#include "users/ParametresHooks.h"
#include "users/SecretBox.h"
#include "users/Settings.h"
#include "users/Users.h"
#include "users/ui/FormParametres.h"

using namespace orv;

namespace {

void cliquerWidget(QWidget* w)
{
    if (auto* b = qobject_cast<BoutonOrv*>(w)) {
        input::mouseClick(b->caption(), Qt::LeftButton, {}, b->caption()->rect().center());
        return;
    }
    input::mouseClick(w, Qt::LeftButton, {}, QPoint(qMin(10, w->width() / 2), w->height() / 2));
}

void facteur(const QString& valeur)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle"));
    if (valeur.isEmpty())
        s.remove(QStringLiteral("Installation/FacteurCodeAcces"));
    else
        s.setValue(QStringLiteral("Installation/FacteurCodeAcces"), valeur);
    s.sync();
}

class FenetreParametres : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        reinitialiserParametres();
        BaseCommune() = Database();
        dossier = test::freshFolder(QStringLiteral("fenparam"));
        setKeyPathsForTests(QDir(dossier).filePath(QStringLiteral("perso.key")),
                            QDir(dossier).filePath(QStringLiteral("install.key")));
        state().Chemin = dossier;
        state().CheminInitial = dossier;
        state().UserName = QStringLiteral("claire");
        state().ComputerName = QStringLiteral("poste1");
        state().Commande = QStringLiteral("Auto");
        ChargerUtilisateurs();
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;");
        facteur(QString());
    }
    void TearDown() override
    {
        delete fenetre;
        facteur(QString());
        BaseCommune().close();
        BaseCommune() = Database();
        setKeyPathsForTests({}, {});
        state().reset();
    }
    FormParametres* ouvrir()
    {
        fenetre = new FormParametres;
        fenetre->setAttribute(Qt::WA_DeleteOnClose, false);
        fenetre->show();
        QApplication::processEvents();
        return fenetre;
    }
    // The page as it shows on a screen of 1600x1000 and of 1366x768 (the window no larger than
    // the screen less a task bar).
    void capture(int page, const QString& suffixe = QString())
    {
        const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        const QSize taille = fenetre->size();
        for (const QSize ecran : {QSize(1600, 1000), QSize(1366, 768)}) {
            fenetre->resize(taille.boundedTo(ecran - QSize(0, 40)));
            QApplication::processEvents();
            fenetre->grab().save(QDir(dir).filePath(
                QStringLiteral("parametres-%1%3-%2.png").arg(page, 2, 10, QLatin1Char('0')).arg(ecran.width()).arg(suffixe)));
        }
        fenetre->resize(taille);
    }
    QString dossier;
    QPointer<FormParametres> fenetre;
};

}

// Every page opens: those with an entry by a click on it, the others through AfficherParam;
// the pages without entry keep the title shown before, except page 15.
TEST_F(FenetreParametres, EveryPageOpens)
{
    FormParametres* f = ouvrir();
    MessageRecorder rec(ReponseNon);
    for (int n = 0; n < EditionParametres::kPages; ++n) {
        if (QLabel* entree = f->entree(n)) {
            cliquerWidget(entree);
            EXPECT_EQ(f->titre()->text(), EditionParametres::legende(n));
            EXPECT_TRUE(entree->font().bold());
        } else {
            f->AfficherParam(n);
        }
        EXPECT_EQ(f->edition().page(), n);
        EXPECT_TRUE(f->page(n)->isVisible()) << n;
        for (int autre = 0; autre < EditionParametres::kPages; ++autre)
            if (autre != n) {
                EXPECT_FALSE(f->page(autre)->isVisible()) << n << " " << autre;
            }
        capture(n);
    }
    EXPECT_TRUE(rec.shown.isEmpty());

    const struct {
        int avant;        // page shown first
        const char* par;  // the control clicked, or empty for AfficherParam
        int page;
        const char* titre;
    } titres[] = {{9, "BoutonOrv3", 4, "Serveur de messagerie"},
                  {10, "ParamPop3", 4, "Analyse Emails entrants"},
                  {16, nullptr, 15, "Mise en forme des paragraphes des CV"},
                  {17, nullptr, 2, "Liens Internet"},
                  {0, nullptr, 20, "Identité société"}};
    for (const auto& t : titres) {
        cliquerWidget(f->entree(t.avant));
        if (t.par)
            cliquerWidget(f->controle(QString::fromLatin1(t.par)));
        else
            f->AfficherParam(t.page);
        EXPECT_EQ(f->edition().page(), t.page);
        EXPECT_EQ(f->titre()->text(), QString::fromUtf8(t.titre)) << t.page;
    }
}

// With NoEmails.txt in the program folder the mail-analysis page stays closed.
TEST_F(FenetreParametres, MailAnalysisPageDisabled)
{
    QFile marque(QDir(dossier).filePath(QStringLiteral("NoEmails.txt")));
    ASSERT_TRUE(marque.open(QIODevice::WriteOnly));
    marque.close();
    FormParametres* f = ouvrir();
    cliquerWidget(f->entree(5));
    MessageRecorder rec;
    cliquerWidget(f->entree(10));
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].texte, QString::fromUtf8("Option désactivée"));
    EXPECT_EQ(f->edition().page(), 5);
    cliquerWidget(f->entree(9));
    EXPECT_EQ(f->edition().page(), 9);
}

// The users page without right 11: greyed entry, the day's code asked; cancel, a wrong code,
// the right code (the list stays empty), and no code at all when the installation has none.
TEST_F(FenetreParametres, UsersPageGuardedByDailyCode)
{
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;0;1;1;1;1;1;1;");
    facteur(QStringLiteral("37"));
    FormParametres* f = ouvrir();
    EXPECT_TRUE(f->entree(18)->styleSheet().contains(QStringLiteral("160")));
    const QString bon = QString::number(37 * QDate::currentDate().day());
    const struct {
        QString reponse;
        bool ouverte;
        QString message;
    } cas[] = {{QString(), false, QString()},
               {QStringLiteral("12345"), false, QStringLiteral("Code incorrect")},
               {bon, true, QString()}};
    for (const auto& c : cas) {
        cliquerWidget(f->entree(0));
        InputBoxRecorder code(c.reponse);
        MessageRecorder rec;
        cliquerWidget(f->entree(18));
        ASSERT_EQ(code.questions.size(), 1);
        EXPECT_EQ(code.questions[0], QString::fromUtf8("Code d'accès à ce paramètre"));
        EXPECT_EQ(f->edition().page() == 18, c.ouverte) << c.reponse.toStdString();
        EXPECT_EQ(rec.shown.isEmpty() ? QString() : rec.shown[0].texte, c.message);
    }
    EXPECT_EQ(qobject_cast<QListWidget*>(f->controle(QStringLiteral("ListeUtilisateurs")))->count(), 0);

    facteur(QString());
    cliquerWidget(f->entree(0));
    InputBoxRecorder code(QStringLiteral("0"));
    MessageRecorder rec;
    cliquerWidget(f->entree(18));
    EXPECT_EQ(f->edition().page(), 0);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].texte, QStringLiteral("Code incorrect"));
}

// Typed values and ticked boxes reach the row through the save button; the close button
// keeps nothing.
TEST_F(FenetreParametres, SaveButtonWritesWhatWasTyped)
{
    FormParametres* f = ouvrir();
    cliquerWidget(f->entree(0));
    auto* raison = qobject_cast<QLineEdit*>(f->controle(QStringLiteral("RaisonSociale")));
    ASSERT_NE(raison, nullptr);
    input::mouseClick(raison);
    input::keyClicks(raison, QStringLiteral("Cabinet Lumiere"));
    cliquerWidget(f->entree(16));
    auto* rapide = qobject_cast<QCheckBox*>(f->controle(QStringLiteral("ModeRapide")));
    cliquerWidget(rapide);
    EXPECT_TRUE(rapide->isChecked());
    MessageRecorder rec;
    cliquerWidget(f->boutonEnregistrer());
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].texte, QString::fromUtf8("Enregistrement effectué"));
    const QString systeme = OuvrirBase().scalar(QStringLiteral("Select Parametres from Utilisateurs where UserName = 'Systeme'")).toString();
    EXPECT_TRUE(systeme.contains(QString::fromUtf8("RaisonSociale=Cabinet Lumiere\r\n")));
    const QString perso = OuvrirBase().scalar(QStringLiteral("Select Parametres from Utilisateurs where UserName = 'claire'")).toString();
    EXPECT_TRUE(perso.contains(QStringLiteral("ModeRapide=1\r\n")));

    // Edited then closed: nothing reaches the main window.
    cliquerWidget(f->entree(0));
    input::mouseClick(raison);
    input::keyClicks(raison, QStringLiteral(" SA"));
    cliquerWidget(f->boutonFermer());
    EXPECT_EQ(state().setting(QStringLiteral("RaisonSociale")), QStringLiteral("Cabinet Lumiere"));
}

// A control whose module is not plugged in is greyed; the send-mode buttons follow TypeEnvoi.
TEST_F(FenetreParametres, MissingOperationsAreGreyed)
{
    FormParametres* f = ouvrir();
    for (const char* nom : {"testerEnvoi", "InsererLogo", "Label25", "Label12", "Label15"})
        EXPECT_FALSE(f->controle(QString::fromLatin1(nom))->isEnabled()) << nom;
    delete fenetre;
    parametresHooks().majLexique = [](Database&, const QString&, qint64) {};
    FormParametres* g = ouvrir();
    EXPECT_TRUE(g->controle(QStringLiteral("Label15"))->isEnabled());
    parametresHooks() = ParametresHooks();

    cliquerWidget(g->entree(9));
    cliquerWidget(g->controle(QStringLiteral("Choix(2)")));
    EXPECT_EQ(g->edition().texte(QStringLiteral("TypeEnvoi")), QStringLiteral("2"));
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(g->controle(QStringLiteral("Choix(1)")))->isChecked());
}

// Page 14: each row's button shows the e-mail templates under it (read once), a pick fills
// that row's template, the same button again hides the list, another row's button moves it.
TEST_F(FenetreParametres, TemplateListUnderItsRow)
{
    for (const char* nom : {"Relance candidat", "Convocation"})
        ASSERT_TRUE(OuvrirBase().execute(QStringLiteral("Insert into Modeles (NomModele, TypeModele) values (?, '0')"),
                                         {QString::fromUtf8(nom)}));
    ASSERT_TRUE(OuvrirBase().execute(
        QStringLiteral("Insert into Modeles (NomModele, TypeModele) values ('Lettre papier', '1')")));
    FormParametres* f = ouvrir();
    cliquerWidget(f->entree(14));
    auto* liste = qobject_cast<QListWidget*>(f->controle(QStringLiteral("ListeModelesMails")));
    ASSERT_NE(liste, nullptr);
    EXPECT_FALSE(liste->isVisible());

    const auto sousLeBouton = [&](int ligne) {
        QWidget* b = f->controle(QStringLiteral("BoutonListe(%1)").arg(ligne));
        const int basBouton = b->mapTo(liste->parentWidget(), QPoint(0, 0)).y();
        return liste->y() > basBouton && liste->y() < basBouton + 2 * b->height() + 10;
    };
    cliquerWidget(f->controle(QStringLiteral("BoutonListe(2)")));
    ASSERT_TRUE(liste->isVisible());
    EXPECT_TRUE(sousLeBouton(2));
    ASSERT_EQ(liste->count(), 2);
    input::mouseClick(liste->viewport(), Qt::LeftButton, {}, input::pointDeLigne(liste->viewport(), liste->visualItemRect(liste->item(1))));
    EXPECT_FALSE(liste->isVisible());
    EXPECT_EQ(qobject_cast<QLineEdit*>(f->controle(QStringLiteral("ModeleEmail(2)")))->text(), QStringLiteral("Convocation"));

    cliquerWidget(f->controle(QStringLiteral("BoutonListe(2)")));
    EXPECT_TRUE(liste->isVisible());
    cliquerWidget(f->controle(QStringLiteral("BoutonListe(9)")));
    EXPECT_TRUE(liste->isVisible());
    EXPECT_TRUE(sousLeBouton(9));
    EXPECT_EQ(liste->count(), 2);
    capture(14, QStringLiteral("-liste"));
    cliquerWidget(f->controle(QStringLiteral("BoutonListe(9)")));
    EXPECT_FALSE(liste->isVisible());
}

// The option groups show the value their setting holds as soon as the window opens, the
// design values included (filling a text that does not change runs no handler).
TEST_F(FenetreParametres, OptionGroupsShowTheirValueAtOpening)
{
    const auto coches = [&](const char* tableau, int de, int a) {
        QList<int> l;
        for (int i = de; i <= a; ++i)
            if (qobject_cast<QAbstractButton*>(fenetre->controle(QStringLiteral("%1(%2)").arg(QLatin1String(tableau)).arg(i)))
                    ->isChecked())
                l += i;
        return l;
    };
    const struct {
        const char* typeEnvoi;
        const char* infobulles;
        const char* choixMef;
        const char* strategie;
        QList<int> choix, infobulle, mef, strategieWeb;
    } cas[] = {{"1", "1", "0", "0", {1}, {1}, {}, {0}},  // a new installation
               {"2", "0", "3", "1", {2}, {0}, {3}, {1}},
               {"7", "2", "2", "3", {}, {2}, {2}, {}}};  // values naming no button select none
    for (const auto& c : cas) {
        state().setSetting(QStringLiteral("TypeEnvoi"), QString::fromLatin1(c.typeEnvoi));
        state().setSetting(QStringLiteral("Infobulles"), QString::fromLatin1(c.infobulles));
        state().setSetting(QStringLiteral("ChoixMEF"), QString::fromLatin1(c.choixMef));
        state().setSetting(QStringLiteral("StrategieWeb"), QString::fromLatin1(c.strategie));
        ouvrir();
        EXPECT_EQ(coches("Choix", 0, 2), c.choix) << c.typeEnvoi;
        EXPECT_EQ(coches("ChoixInfobulle", 0, 2), c.infobulle) << c.infobulles;
        EXPECT_EQ(coches("OptionChoixMef", 1, 3), c.mef) << c.choixMef;
        EXPECT_EQ(coches("StrategieCVWeb", 0, 1), c.strategieWeb) << c.strategie;
        delete fenetre;
    }
}

// The long operations show the hourglass: the read test over the whole program until it ends
// (its message included), the logo on its label during the upload only, the purge from its
// second answer to its end; each time the usual pointer comes back.
TEST_F(FenetreParametres, BusyPointerOfTheLongOperations)
{
    const auto sablierGlobal = [] {
        return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    };
    QStringList vus;
    const MessageHandler avant = setMessageHandler([&](const QString& texte, int boutons) {
        vus += (sablierGlobal() ? QStringLiteral("[sablier] ") : QString()) + texte;
        return boutons == 4 ? int(ReponseOui) : int(ReponseNon);
    });
    QWidget* logo = nullptr;
    Qt::CursorShape pendant = Qt::ArrowCursor;
    parametresHooks().envoyerImageFtp = [&](const QString& chemin) {
        pendant = logo->cursor().shape();
        return chemin;
    };
    FormParametres* f = ouvrir();

    f->AfficherParam(4);
    cliquerWidget(f->controle(QStringLiteral("tester")));
    EXPECT_EQ(vus, QStringList{QStringLiteral("[sablier] Vous devez renseigner les paramètres de messagerie")});
    EXPECT_FALSE(sablierGlobal());

    vus.clear();
    logo = f->controle(QStringLiteral("InsererLogo"));
    f->edition().choisirImage = [] { return QStringLiteral("/images/logo.png"); };
    f->AfficherParam(1);
    const Qt::CursorShape normal = logo->cursor().shape();
    cliquerWidget(logo);
    EXPECT_EQ(pendant, Qt::WaitCursor);
    EXPECT_EQ(logo->cursor().shape(), normal);
    EXPECT_EQ(vus, QStringList{QStringLiteral("La balise HTML de l'image de votre logo a été rajoutée dans votre signature")});

    vus.clear();
    bool pendantPurge = false;
    parametresHooks().initListeCV = [&] { pendantPurge = sablierGlobal(); };
    f->AfficherParam(16);
    cliquerWidget(f->controle(QStringLiteral("ToutPurger")));
    EXPECT_EQ(vus.size(), 2);
    for (const QString& q : vus)
        EXPECT_FALSE(q.startsWith(QLatin1String("[sablier]"))) << q.toStdString();
    EXPECT_TRUE(pendantPurge);
    EXPECT_FALSE(sablierGlobal());

    parametresHooks() = ParametresHooks();
    setMessageHandler(avant);
}
