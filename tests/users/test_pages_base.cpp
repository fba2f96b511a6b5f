// Pages 8 and 19 of the settings window and the synchronisation window, driven with real
// clicks; with ORV_SCREENSHOT_DIR set, each is saved as a PNG file to look at.
#include "DbTestSupport.h"
#include "WindowInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "TestEnv.h"
#include "database/ConnectionText.h"
#include "database/SharedDatabase.h"
#include "database/ui/FormODBCSSL.h"
#include "platform/Paths.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"
#include "users/Bascule.h"
#include "users/ConnexionMySQL.h"
#include "users/SecretBox.h"
#include "users/Settings.h"
#include "users/Users.h"
#include "users/ui/FormParametres.h"
#include "users/ui/FormSynchronisation.h"
#include "users/ui/LienParametres.h"
#include "users/ui/PageConnexionBase.h"
#include "users/ui/PageMySQL.h"

using namespace orv;

namespace {

// Opening with createIfMissing makes the file when there is none and keeps the content of one that
// exists. The check is an EXPECT because an ASSERT can be used only in functions returning void.
// The base is closed again, so callers get a path and no open connection.
QString creerBaseDans(const QString& dossier)
{
    QDir().mkpath(dossier);
    const QString f = QDir(dossier).filePath(QStringLiteral("Lumacontact.dat"));
    SqliteTarget t;
    t.path = f;
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    EXPECT_TRUE(db.open());
    db.close();
    return f;
}

// Does nothing without the environment variable, not even the resize or the show. A test must
// therefore show its window itself and must not count on the size given here.
void capture(QWidget* w, const QString& nom, const QSize& taille)
{
    const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    w->resize(taille);
    w->show();
    // Lets the pending layout and paint events run, so that the picture has the new size.
    QApplication::processEvents();
    w->grab().save(QDir(dir).filePath(nom + QStringLiteral(".png")));
}

void cliquer(QWidget* w)
{
    // An image button takes its clicks on its caption.
    if (auto* b = qobject_cast<BoutonOrv*>(w)) {
        input::mouseClick(b->caption(), Qt::LeftButton, {}, b->caption()->rect().center());
        return;
    }
    // Aims near the left edge, where check boxes and radio buttons have their mark and a label its
    // text: x is 10 for a widget 300 wide and 6 for one 12 wide. The middle of a wide widget could
    // miss them.
    input::mouseClick(w, Qt::LeftButton, {}, QPoint(qMin(10, w->width() / 2), w->height() / 2));
}

// Prepares two SQLite bases: the local one in the common data folder, which is the current base at
// the start, and a shared one in a fresh folder, whose path is kept in partagee. Tests switch or
// synchronise between the two.
class Fenetres : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        reinitialiserParametres();
        BaseCommune() = Database();
        racine = test::freshFolder(QStringLiteral("pages"));
        setKeyPathsForTests(QDir(racine).filePath(QStringLiteral("perso.key")),
                            QDir(racine).filePath(QStringLiteral("install.key")));
        QDir().mkpath(platform::commonDataFolder());
        // The common data folder is not a fresh one, so files from earlier runs can still be
        // there. The connection file would put the program in MySQL mode, and an old history would
        // spoil the count of listed bases.
        QFile::remove(connexionOdbcFilePath());
        QFile::remove(fichierHistoBases());
        creerBaseDans(platform::commonDataFolder());
        partagee = creerBaseDans(QDir(racine).filePath(QStringLiteral("Partage")));
        state().Chemin = platform::commonDataFolder();
        state().UserName = QStringLiteral("claire");
        state().ComputerName = QStringLiteral("poste1");
        state().Commande = QStringLiteral("Auto");
        ChargerUtilisateurs();
    }
    void TearDown() override
    {
        // Drops whatever reload function was set during the test, so that the next one cannot call
        // into windows that are gone.
        rechargementEcrans() = {};
        BaseCommune().close();
        BaseCommune() = Database();
        // Removed here as well as in SetUp, because PageConnexionBase writes this file to reach
        // MySQL mode and other tests in the same program must not start in it.
        QFile::remove(connexionOdbcFilePath());
        setKeyPathsForTests({}, {});
        state().reset();
    }
    QString racine, partagee;
};

}

// Page 8: the local base marked, a collaborative base chosen through the link, the window
// told to close, the history listing it; a double-click on the history asks first.
TEST_F(Fenetres, PageConnexionBase)
{
    PageConnexionBase page;
    page.resize(620, 520);
    page.show();
    EXPECT_EQ(page.BaseActuelle()->text(), baseLocale());
    // The green border is the marker of the current kind of base: Line5 for the local one, Line10
    // for a shared one, Line7 for MySQL.
    EXPECT_TRUE(page.Line5()->styleSheet().contains(QStringLiteral("solid rgb(0, 192, 0)")));
    EXPECT_FALSE(page.ModeSynchro()->isEnabled());
    capture(&page, QStringLiteral("page8_locale"), {620, 520});

    int changements = 0;
    QObject::connect(&page, &PageConnexionBase::baseChangee, [&] { ++changements; });
    // Stands in for the file dialog, which would otherwise wait for a user and block the test.
    page.choisirFichier = [this] { return partagee; };
    cliquer(page.Label5(88));
    EXPECT_EQ(changements, 1);
    // The state keeps the folder of the base, while the page shows the full path of its file.
    EXPECT_EQ(state().Chemin, QFileInfo(partagee).absolutePath());
    EXPECT_EQ(page.BaseActuelle()->text(), partagee);
    EXPECT_TRUE(page.Line10()->styleSheet().contains(QStringLiteral("solid rgb(0, 192, 0)")));
    EXPECT_TRUE(page.Label5(87)->text().startsWith(QStringLiteral("Base sur : ")));
    // Only the shared base enters the history; the local one, current until now, is not listed.
    ASSERT_EQ(page.ListeBases()->count(), 1);
    capture(&page, QStringLiteral("page8_partagee"), {620, 520});

    // A cancelled dialog changes nothing.
    page.choisirFichier = [] { return QString(); };
    cliquer(page.Label5(88));
    EXPECT_EQ(changements, 1);

    // Back to the local base, then to the shared one from the history after "Oui".
    cliquer(page.Label5(48));
    EXPECT_EQ(changements, 2);
    EXPECT_EQ(page.BaseActuelle()->text(), baseLocale());
    {
        // The recorder answers "Oui" for the double-click only, hence the inner block.
        MessageRecorder oui(ReponseOui);
        QListWidgetItem* item = page.ListeBases()->item(0);
        const QRect r = page.ListeBases()->visualItemRect(item);
        // A double-click reaches the list as a plain click followed by the double-click event.
        // With a single message recorded, the plain click alone is shown not to ask anything.
        input::mouseClick(page.ListeBases()->viewport(), Qt::LeftButton, {}, r.center());
        input::mouseDClick(page.ListeBases()->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_EQ(oui.shown.size(), 1);
        EXPECT_EQ(oui.shown[0].boutons, 4);
    }
    EXPECT_EQ(changements, 3);
    EXPECT_EQ(state().Chemin, QFileInfo(partagee).absolutePath());

    int pages = 0;
    QObject::connect(&page, &PageConnexionBase::afficherPage, [&](int p) { pages = p; });
    cliquer(page.Label5(101));
    EXPECT_EQ(pages, 19);
    cliquer(page.Label5(77));
    EXPECT_EQ(pages, 12);
    cliquer(page.Effacer());
    EXPECT_EQ(page.ListeBases()->count(), 0);
    EXPECT_TRUE(historiqueBases().isEmpty());

    // MySQL mode: the MySQL marker, and the shared-base link connects through page 19.
    QFile f(connexionOdbcFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x\r\n");
    f.close();
    state().setSetting(QStringLiteral("ODBCconnexion"), QStringLiteral("ODBC;DRIVER=d;SERVER=h;DATABASE=b;UID=u;PWD=p;OPTION=3"));
    page.charger();
    EXPECT_EQ(page.BaseActuelle()->text(), QStringLiteral("Base de données MySQL"));
    EXPECT_TRUE(page.Line7()->styleSheet().contains(QStringLiteral("solid rgb(0, 192, 0)")));
    int connexions = 0;
    QObject::connect(&page, &PageConnexionBase::connecterMySQL, [&] { ++connexions; });
    // Kept for comparison: in MySQL mode the link asks for a connection and shows page 19, but the
    // data folder must stay the same. The last page recorded was 12, so finding 19 below proves
    // that a new signal came.
    const QString chemin = state().Chemin;
    cliquer(page.Label5(87));
    EXPECT_EQ(connexions, 1);
    EXPECT_EQ(pages, 19);
    EXPECT_EQ(state().Chemin, chemin);
    capture(&page, QStringLiteral("page8_mysql"), {620, 520});
}

// Page 19: the fields filled back from the connection text; the test link with an empty
// server puts the focus there.
TEST_F(Fenetres, PageMySQL)
{
    // SERVER and PORT are separate in the connection text but share one field on the page, so
    // srv.local and 3307 must appear as "srv.local:3307".
    state().setSetting(QStringLiteral("ODBCconnexion"),
                       QStringLiteral("ODBC;DRIVER=MySQL ODBC 5.1 Driver;SERVER=srv.local;PORT=3307;DATABASE=duranval;"
                                      "UID=claire;PWD=s3cret;OPTION=18451"));
    PageMySQL page;
    page.resize(700, 520);
    page.show();
    // hasFocus() is true only in the active window, so without this line the focus check further
    // down could fail although the focus was set.
    QApplication::setActiveWindow(&page);
    EXPECT_EQ(page.champ(QStringLiteral("ODBCserveur"))->text(), QStringLiteral("srv.local:3307"));
    EXPECT_EQ(page.champ(QStringLiteral("ODBCid"))->text(), QStringLiteral("claire"));
    EXPECT_FALSE(page.champ(QStringLiteral("ODBCconnexion"))->text().contains(QStringLiteral("s3cret")))
        << "the password is never shown in clear";
    capture(&page, QStringLiteral("page19"), {700, 520});

    // With the server empty the test link stops at the first check: one message naming the field,
    // and the focus moved to it.
    page.champ(QStringLiteral("ODBCserveur"))->clear();
    MessageRecorder messages;
    cliquer(page.Label21());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].texte, QStringLiteral("ODBCserveur, Information obligatoire"));
    EXPECT_TRUE(page.champ(QStringLiteral("ODBCserveur"))->hasFocus());

    // The second option adds the "(MySQL)" marker to the end of the attachment path, and the first
    // takes it away again. The marker lives in the field's text, not in a separate setting.
    cliquer(page.Option1(1));
    EXPECT_TRUE(page.champ(QStringLiteral("ODBCcheminPJ"))->text().endsWith(QStringLiteral("(MySQL)")));
    cliquer(page.Option1(0));
    EXPECT_FALSE(page.champ(QStringLiteral("ODBCcheminPJ"))->text().contains(QStringLiteral("(MySQL)")));
}

// Page 19 against the test server: a wrong password shows its status and pictures.
TEST_F(Fenetres, PageMySQLWrongPassword)
{
    ORV_REQUIRE_MYSQL();
    // servicesTestMySQL() returns a shared object, so a copy is kept and put back at the end. The
    // checks in between are EXPECTs, which do not leave the test, so a failed one still lets the
    // last line restore the services.
    const ServicesTestMySQL avant = servicesTestMySQL();
    servicesTestMySQL().pauses = false;
    // The ping is answered here with a fixed result, so the test does not depend on the network
    // letting pings through.
    servicesTestMySQL().ping = [](const QString&, const QString&) { return 1; };
    // Everything in the connection text is right except the password, so the failure has to come
    // from the login and not from the server or the base name.
    state().setSetting(QStringLiteral("ODBCconnexion"),
                       withConnectionPassword(test::mysqlConnectionText(QStringLiteral("mysql")), QStringLiteral("mauvais")));
    PageMySQL page;
    page.show();
    MessageRecorder messages;
    cliquer(page.Label21());
    EXPECT_EQ(messages.shown.last().texte, QStringLiteral("Erreur de connexion"));
    // The first picture shows its step as passed, while the one at index 4 is still waiting: the
    // sequence stopped before reaching it.
    EXPECT_EQ(page.etatIndic(0), EtatIndic::Valide);
    EXPECT_EQ(page.etatIndic(4), EtatIndic::Attente);
    EXPECT_FALSE(page.MessageODBC()->text().isEmpty());
    capture(&page, QStringLiteral("page19_echec"), {700, 520});
    servicesTestMySQL() = avant;
}

// The synchronisation window: its texts, the checks before a pass, a pass through the
// real "Synchroniser" button, and a second pass that adds nothing.
TEST_F(Fenetres, FormSynchronisation)
{
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;");
    // The shared base becomes the current one, so the window proposes the local base as the other
    // side.
    state().Chemin = QFileInfo(partagee).absolutePath();
    {
        SqliteTarget t;
        t.path = baseLocale();
        Database db = Database::sqlite(t);
        ASSERT_TRUE(db.open());
        // This row is put in the local base only. Finding it later in the shared base is the proof
        // that the pass copied it.
        db.execute(QStringLiteral("Insert into Societes (RaisonSociale, CP, DateCreation) values ('Locale SA', '69001', ?)"),
                   {QDateTime::currentDateTime()});
        db.close();
    }
    auto* w = new FormSynchronisation;
    w->show();
    EXPECT_EQ(w->BaseActuelle()->text(), partagee);
    EXPECT_EQ(w->AutreBase()->text(), baseLocale());
    EXPECT_TRUE(w->Option1(0)->isChecked());
    EXPECT_EQ(w->DerniereSynchro()->text(), QStringLiteral("5"));
    EXPECT_TRUE(state().fieldOn(QStringLiteral("FormSynchronisation.Visible")));
    capture(w, QStringLiteral("formsynchronisation"), {660, 400});
    capture(w, QStringLiteral("formsynchronisation_1366"), w->sizeHint().expandedTo(QSize(640, 360)));

    {
        MessageRecorder messages;
        // Two refusals are checked before any real pass: no other base given, then the current
        // base given as its own partner. Both end with a message.
        w->AutreBase()->clear();
        cliquer(w->Synchroniser());
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].texte, QStringLiteral("Veuillez indiquer l'emplacement de l'autre base"));
        w->AutreBase()->setText(partagee);
        cliquer(w->Synchroniser());
        EXPECT_EQ(messages.shown.last().texte, QStringLiteral("Vous ne pouvez synchroniser la base avec elle-même"));
    }
    w->AutreBase()->setText(baseLocale());
    // setText() is not held back by an input validator, so the field's change handling meets text
    // that is not a number before the 30 that the pass uses.
    w->DerniereSynchro()->setText(QStringLiteral("abc"));
    w->DerniereSynchro()->setText(QStringLiteral("30"));
    cliquer(w->Synchroniser());
    // The pass runs inside the click, so its result can be read on the next line without waiting.
    // The buttons must then be back at rest, with starting allowed and interrupting not.
    EXPECT_EQ(w->Info()->text(), QStringLiteral("Synchronisation terminée"));
    EXPECT_TRUE(w->Synchroniser()->isEnabled());
    EXPECT_FALSE(w->Interrompre()->isEnabled());
    {
        SqliteTarget t;
        // The result is read through a separate connection to the file, not through the window or
        // the shared connection.
        t.path = partagee;
        Database db = Database::sqlite(t);
        ASSERT_TRUE(db.open());
        EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from Societes where RaisonSociale = 'Locale SA'")).toInt(), 1);
        db.close();
    }
    // Two-way: the window then shows direction 1.
    cliquer(w->Option1(2));
    cliquer(w->Synchroniser());
    EXPECT_TRUE(w->Option1(1)->isChecked());
    capture(w, QStringLiteral("formsynchronisation_fin"), {660, 400});

    // Without right 11 the pass does nothing.
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;0;1;1;1;1;1;");
    // The text of the previous pass is still displayed. It must be cleared first, or the empty
    // label below would prove nothing.
    w->Info()->clear();
    cliquer(w->Option1(0));
    cliquer(w->Synchroniser());
    EXPECT_TRUE(w->Info()->text().isEmpty());
    cliquer(w->Fermer());
    QApplication::processEvents();
    EXPECT_FALSE(state().fieldOn(QStringLiteral("FormSynchronisation.Visible")));
}

// Page 19 inside the settings window: the folder picker keeps the data folder above a picked
// "PJ" folder and drops the in-base marker; the field is the window's until the save, so a
// close keeps the settings as they were; the SSL options open only with driver, server and
// option filled, and leave the window usable.
TEST_F(Fenetres, SettingsWindowAttachmentFolder)
{
    // A data folder with a PJ folder inside it, as the picker expects to meet them.
    const QString reseau = QDir(racine).filePath(QStringLiteral("Reseau"));
    QDir().mkpath(QDir(reseau).filePath(QStringLiteral("PJ")));
    QStringList invites;
    // Builds the settings window already on page 19, with the folder picker replaced by one that
    // records its prompt. Deletion on close is switched off because the unique_ptr owns the window
    // and would otherwise delete it a second time.
    const auto ouvrir = [&] {
        auto* f = new FormParametres;
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->show();
        f->AfficherParam(19);
        f->pageMySQL()->choisirDossier = [&](const QString& invite) {
            invites << invite;
            // The picked folder is given in lower case although it was created as "PJ", so the
            // name must be recognised whatever its case: ".../Reseau/pj" has to become
            // ".../Reseau".
            return reseau + QStringLiteral("/pj");
        };
        return std::unique_ptr<FormParametres>(f);
    };
    {
        auto f = ouvrir();
        PageMySQL* page = f->pageMySQL();
        QLineEdit* champ = page->champ(QStringLiteral("ODBCcheminPJ"));
        EXPECT_EQ(champ->text(), state().Chemin) << "an empty setting shows the data folder";
        cliquer(page->Option1(1));
        EXPECT_EQ(champ->text(), state().Chemin + QStringLiteral("(MySQL)"));
        EXPECT_EQ(f->edition().texte(QStringLiteral("ODBCcheminPJ")), champ->text());

        cliquer(page->ParcourirPJ());
        ASSERT_EQ(invites.size(), 1);
        EXPECT_EQ(invites[0], QStringLiteral("Veuillez sélectionner le dossier contenant les CVs"));
        // The field held the data folder followed by "(MySQL)". The pick replaces the whole text,
        // and since the marker is gone the first option must be checked again.
        EXPECT_EQ(champ->text(), reseau);
        EXPECT_TRUE(page->Option1(0)->isChecked());
        EXPECT_EQ(f->edition().texte(QStringLiteral("ODBCcheminPJ")), reseau);

        page->choisirDossier = [](const QString&) { return QString(); };
        cliquer(page->ParcourirPJ());
        EXPECT_EQ(champ->text(), reseau) << "a cancelled picker changes nothing";

        // Typed keys reach the window's value, never the settings of the running program.
        champ->setFocus();
        // The key is added at the end of the text, which gives ".../Reseau2" in the window's own
        // copy of the values.
        input::keyClicks(champ, QStringLiteral("2"));
        EXPECT_EQ(f->edition().texte(QStringLiteral("ODBCcheminPJ")), reseau + QStringLiteral("2"));
        EXPECT_TRUE(state().setting(QStringLiteral("ODBCcheminPJ")).isEmpty());

        // SSL options: nothing while the server is empty, then a window beside this one.
        cliquer(page->BoutonOrv4());
        // Typing the server name is all that changes between this click and the next one, so the
        // empty server alone was what kept the SSL window from opening.
        EXPECT_EQ(page->fenetreSSL(), nullptr);
        QLineEdit* serveur = page->champ(QStringLiteral("ODBCserveur"));
        serveur->setFocus();
        input::keyClicks(serveur, QStringLiteral("srv.local"));
        cliquer(page->BoutonOrv4());
        ASSERT_NE(page->fenetreSSL(), nullptr);
        EXPECT_TRUE(page->fenetreSSL()->isVisible());
        // The SSL window must not be modal, or the settings window behind it could not be used
        // while it is open.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        page->fenetreSSL()->close();

        cliquer(f->boutonFermer());
        EXPECT_FALSE(f->isVisible());
        // Closing drops the edited path. The setting is still empty, so the second window below
        // starts from the same point as the first.
        EXPECT_TRUE(state().setting(QStringLiteral("ODBCcheminPJ")).isEmpty());
    }
    {
        auto f = ouvrir();
        cliquer(f->pageMySQL()->ParcourirPJ());
        // Created just before the save, so that the only message it holds is the confirmation.
        MessageRecorder rec;
        cliquer(f->boutonEnregistrer());
        ASSERT_EQ(rec.shown.size(), 1);
        EXPECT_EQ(rec.shown[0].texte, QStringLiteral("Enregistrement effectué"));
        EXPECT_EQ(state().setting(QStringLiteral("ODBCcheminPJ")), reseau);
        const QString row = OuvrirBase()
                                .scalar(QStringLiteral("Select Parametres from Utilisateurs where UserName = 'claire'"))
                                .toString();
        // The path is stored in the row of the user claire, as a "name=value" line ended by CRLF,
        // and not only in the running program's settings.
        EXPECT_TRUE(row.contains(QStringLiteral("ODBCcheminPJ=") + reseau + QStringLiteral("\r\n")));
    }
    // The local base outlives this test: the next ones start without the folder.
    state().setSetting(QStringLiteral("ODBCcheminPJ"), QString());
    EXPECT_TRUE(EnregistrerParametres());
}

// Page 12's link designates the new place of the base: the file picked, the switch, and the
// window closed on the new base; a cancelled picker leaves everything as it was.
TEST_F(Fenetres, SettingsWindowNewBaseLocation)
{
    FormParametres f;
    // The window is a local variable here, so Qt must not delete it when it closes; that would
    // free an object that was not made with new.
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    f.AfficherParam(12);
    QWidget* lien = f.controle(QStringLiteral("Label6"));
    ASSERT_NE(lien, nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(lien)->text(), QStringLiteral("Cliquer ici pour désigner le nouvel emplacement"));
    const QString avant = state().Chemin;
    // The link on page 12 uses the file picker of the base page, so that is the one replaced here.
    f.pageBase()->choisirFichier = [] { return QString(); };
    cliquer(lien);
    EXPECT_EQ(state().Chemin, avant);
    EXPECT_TRUE(f.isVisible());

    f.pageBase()->choisirFichier = [this] { return partagee; };
    cliquer(lien);
    EXPECT_EQ(state().Chemin, QFileInfo(partagee).absolutePath());
    // The window closes only when the base really changed: after the cancelled picker above it was
    // still visible.
    EXPECT_FALSE(f.isVisible());
}
