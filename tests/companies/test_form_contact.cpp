// The contact card window driven by keys and clicks: opened through the window registry on
// a contact, its field rules on leaving a field, "Valider" saving and closing, a refused
// save keeping the card open.
#include "DbTestSupport.h"
#include "WindowInput.h"
#include "TestEnv.h"

#include "companies/FenetresSocietes.h"
#include "companies/FicheContact.h"
#include "companies/ui/FormContact.h"
#include "companies/SuiviContact.h"
#include "database/ColonnesContact.h"
#include "candidates/card/CrochetsCarteCV.h"
#include "events/EventViews.h"
#include "shared/ui/KeyedTree.h"
#include "database/SharedDatabase.h"
#include "shared/CompanyScreen.h"
#include "shared/ComposeWindow.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/Clock.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shell/ui/Navigation.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImageReader>
#include <QMimeData>
#include <QDesktopServices>
#include <QUrl>
#include <QFile>
#include <QMenu>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace orv;

// Stands for the desktop's browser: records the addresses the card asked to open.
class OuvreurLiens : public QObject {
    Q_OBJECT
public:
    // Filled in call order. The link test compares the whole list, so an address that should have
    // been held back fails it as much as a missing one.
    QStringList ouverts;
public slots:
    // QDesktopServices finds this slot by its name as a string, through the meta-object. Renaming
    // it, or moving it out of the slots section, still compiles but no address gets recorded.
    void ouvrir(const QUrl& url) { ouverts << url.toString(); }
};

namespace {

// Points the program's global state (shared base, message box, company screen hooks) at members of
// the fixture, so each test reads what the card did from messages, journal and affiches. The
// engine comes as the test parameter. The hooks capture this, so whatever SetUp installs has to be
// taken out again in TearDown, before the fixture dies.
class FormContactTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // Skipping here ends SetUp and the test body does not run, but GoogleTest still calls
        // TearDown.
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        // The reset comes first, as it would wipe the folder, user and rights set just below. The
        // fresh folder also keeps photo files of one test out of the next, since they are named
        // after contact numbers that start again with each base.
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        state().Utilisateur = QStringLiteral("Anne");
        // One flag per right, separated by semicolons and counted from 0. The tests switch off
        // single positions: 0 refuses the save, 1 hides the "Plus ...." button, 3 disables
        // deleting an event.
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        BaseCommune() = db;
        // Each message is recorded and answered at once with reponse, so no dialog waits for a
        // user. The previous handler is kept for TearDown to put back.
        ancien_ = setMessageHandler([this](const QString& t, int) {
            messages << t;
            return reponse;
        });
        companyScreen() = {};
        // The card reaches the company screen through these two hooks: one receives the number of
        // the company to show again, the other the text posted as a journal entry. Both only
        // record.
        companyScreen().AfficherItem = [this](qint32 n) { affiches << n; };
        companyScreen().journaliserTexte = [this](const QString& t) { journal << t; };
        // Has to run before ouvrir(), which asks the window registry for the card by name.
        installFormContact();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale) values ('ALPHA')")));
        soc = qint32(db.lastInsertId());
        // The company screen is made to show ALPHA. A test that opens a contact of another company
        // can then tell whether the card uses its own company or the one on screen.
        state().setField(fields::FormProspect::Num, QString::number(soc));
    }
    void TearDown() override
    {
        // Closing only hides the card: several tests still read it after "Valider". It is deleted
        // here so the next test builds a new one, and this is done while the hooks and the shared
        // base are still in place for whatever closing triggers.
        if (FormContact* f = formContact()) {
            f->close();
            QApplication::processEvents();
            delete f;
        }
        companyScreen() = {};
        setMessageHandler(ancien_);
        // The shared handle is let go before the base fixture tears down the database it refers
        // to.
        BaseCommune() = Database();
        state().reset();
        test::EngineTest::TearDown();
    }
    // Opens the card on contact num of ALPHA, or on a blank new contact when num is empty. It can
    // return null, which is why callers follow it with ASSERT_TRUE.
    FormContact* ouvrir(const QString& num)
    {
        // The registry opens a window by name alone, so the company and contact travel through
        // these state fields and must be set before the call.
        state().setField(QStringLiteral("FormContact.NumSoc"), QString::number(soc));
        state().setField(QStringLiteral("FormContact.Num"), num);
        EXPECT_TRUE(ouvrirFenetre(QStringLiteral("FormContact")));
        FormContact* f = formContact();
        // ASSERT_TRUE cannot be used in a function that returns a value, so a missing card is
        // handled with a plain check and left to the caller to report.
        if (f) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        }
        return f;
    }
    // Replaces a field's text the way a user would. Selecting everything first makes the typing
    // overwrite the old value, and the final Tab leaves the field, which is what sets off its
    // rule: "durand" becomes "DURAND" only after the Tab.
    void taper(FormContact* f, const QString& champ, const QString& texte)
    {
        QLineEdit* e = f->champ(champ);
        e->setFocus();
        e->selectAll();
        input::keyClicks(e, texte);
        input::keyClick(e, Qt::Key_Tab);
    }
    qint32 soc = 0;
    QStringList messages, journal;
    // The answer given to every question box: 7 is "Non", 6 is "Oui". It starts on "Non", so a
    // test has to choose 6 before a confirmed action can go through.
    int reponse = 7;
    QList<qint32> affiches;
    MessageHandler ancien_;
};

TEST_P(FormContactTest, LoadsTypesRulesAndSaves)
{
    // Two things are planted in this row: a title stored in front of the remarks, separated by a
    // semicolon, and a mobile number sitting in the Telephone column.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Telephone, Remarques) values "
                                          "(?, 'ROY', 'Anne', '0612345678', 'Dr;vu au salon')"),
                           {soc}));
    const qint32 n = qint32(db.lastInsertId());
    FormContact* f = ouvrir(QString::number(n));
    ASSERT_TRUE(f);
    EXPECT_TRUE(FormVisible(QStringLiteral("FormContact")));
    // "Dr;vu au salon" is split at the semicolon on loading, "Dr" going to the title box and the
    // rest to the remarks box.
    EXPECT_EQ(f->champ(QStringLiteral("Titre"))->text(), QStringLiteral("Dr"));
    EXPECT_EQ(f->champ(QStringLiteral("Remarques"))->text(), QStringLiteral("vu au salon"));
    // A number starting with 06 is shown in the mobile box even though it was stored as Telephone,
    // which leaves the telephone box empty.
    EXPECT_TRUE(f->champ(QStringLiteral("Telephone"))->text().isEmpty());
    EXPECT_FALSE(f->champ(QStringLiteral("Mobile"))->text().isEmpty());
    // The card also copies its boxes to the state fields, where other windows can read them.
    EXPECT_EQ(state().fieldText(QStringLiteral("FormContact.Nom")), QStringLiteral("ROY"));
    // Label2 shows while the contact has no photo; the photo tests see it disappear once there is
    // one.
    EXPECT_TRUE(f->Label2()->isVisible());

    taper(f, QStringLiteral("Nom"), QStringLiteral("durand"));
    EXPECT_EQ(f->champ(QStringLiteral("Nom"))->text(), QStringLiteral("DURAND"));
    taper(f, QStringLiteral("Fonction"), QStringLiteral("drh"));
    EXPECT_EQ(f->champ(QStringLiteral("Fonction"))->text(), QStringLiteral("Directeur des Ressources Humaines"));
    // Left unsent in the quick entry box on purpose: "Valider" has to post it as well as save the
    // contact.
    taper(f, QStringLiteral("Text1"), QStringLiteral("rappeler lundi"));

    input::mouseClick(f->BoutonOrv2(), Qt::LeftButton);
    QApplication::processEvents();
    // Accepts both outcomes of closing, a card that is gone and one that is merely hidden.
    EXPECT_FALSE(formContact() && formContact()->isVisible());
    EXPECT_EQ(db.scalar(QStringLiteral("select Nom from Contacts where Num = ?"), {n}).toString(), QStringLiteral("DURAND"));
    // The title and remarks boxes are joined again on saving, so an untouched pair gives back
    // exactly the text that was loaded.
    EXPECT_EQ(db.scalar(QStringLiteral("select Remarques from Contacts where Num = ?"), {n}).toString(),
              QStringLiteral("Dr;vu au salon"));
    // The entry carries the new surname typed a moment before, not the "ROY" that was loaded.
    EXPECT_EQ(journal, QStringList{QStringLiteral("Concernant Anne DURAND, rappeler lundi")});
    EXPECT_TRUE(affiches.contains(soc));
}

// The contact of the candidate shown on the candidate screen renamed: the CV row follows and
// the candidate card is shown again from it; another candidate's card is left alone.
TEST_P(FormContactTest, RenamingTheShownCandidatesContactRefreshesTheCandidateCard)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom) values (?, 'ROY', 'Anne')"), {soc}));
    const qint32 n = qint32(db.lastInsertId());
    // The CV row starts with the contact's name and company. Its number is the one placed in
    // FormCV.Num below, which makes it the candidate on screen.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, Fonction, NumSoc) values ('ROY', 'Anne', '', ?)"), {soc}));
    const qint64 cv = db.lastInsertId();
    QList<qint64> reaffiches;
    crochetsCarteCV().reafficherCarte = [&reaffiches](qint64 num) { reaffiches << num; };
    // The hook refers to the local list reaffiches. Clearing it in a destructor covers the early
    // returns of ASSERT_TRUE too, so it cannot be called once the list is gone.
    struct Nettoyage {
        ~Nettoyage() { crochetsCarteCV().reafficherCarte = {}; }
    } nettoyage;
    state().setField(QStringLiteral("FormCV.Visible"), true);
    state().setField(QStringLiteral("FormCV.Num"), QString::number(cv));
    struct Cas {
        QString numContactCarte;
        bool reaffiche;
    };
    // The order of the cases matters. The first renames the contact to DURAND with another contact
    // on the candidate card, so the CV stays ROY. The second renames DURAND to MARTIN and the CV
    // must follow, although its surname no longer matched the contact's: the row is not found by
    // the old surname.
    for (const Cas& c : {Cas{QString::number(n + 1000), false}, Cas{QString::number(n), true}}) {
        reaffiches.clear();
        state().setField(QStringLiteral("FormCV.NumContact"), c.numContactCarte);
        FormContact* f = ouvrir(QString::number(n));
        ASSERT_TRUE(f);
        taper(f, QStringLiteral("Nom"), c.reaffiche ? QStringLiteral("MARTIN") : QStringLiteral("DURAND"));
        input::mouseClick(f->BoutonOrv2(), Qt::LeftButton);
        QApplication::processEvents();
        if (c.reaffiche) {
            EXPECT_EQ(reaffiches, QList<qint64>{cv});
            EXPECT_EQ(db.scalar(QStringLiteral("select Nom from CV where Num = ?"), {cv}).toString(), u"MARTIN");
        } else {
            EXPECT_TRUE(reaffiches.isEmpty());
            EXPECT_EQ(db.scalar(QStringLiteral("select Nom from CV where Num = ?"), {cv}).toString(), u"ROY");
        }
        // Deletes the card between the two passes, so that the second opening starts from a new
        // one and not from boxes filled by the first.
        if (FormContact* g = formContact()) {
            g->close();
            QApplication::processEvents();
            delete g;
        }
    }
}

TEST_P(FormContactTest, NewContactTitleGuessAndRefusedSaveKeepsTheCard)
{
    FormContact* f = ouvrir(QString());
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->champ(QStringLiteral("Titre"))->isVisible());  // there from the start, empty
    EXPECT_TRUE(f->champ(QStringLiteral("Titre"))->text().isEmpty());
    // Leaving the first name does two things: it capitalises the text and, as the title is still
    // empty, guesses "Mme" from it.
    taper(f, QStringLiteral("Prenom"), QStringLiteral("marie"));
    EXPECT_EQ(f->champ(QStringLiteral("Prenom"))->text(), QStringLiteral("Marie"));
    EXPECT_EQ(f->champ(QStringLiteral("Titre"))->text(), QStringLiteral("Mme"));
    EXPECT_TRUE(f->champ(QStringLiteral("Titre"))->isVisible());
    taper(f, QStringLiteral("Nom"), QStringLiteral("Curie"));

    // The right is withdrawn while the card is already open, so this also shows that it is read
    // when "Valider" is clicked and not when the card opens.
    state().Droits = QStringLiteral("0;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    input::mouseClick(f->BoutonOrv2(), Qt::LeftButton);
    EXPECT_TRUE(f->isVisible());
    // A refusal gives exactly one message and writes no row.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Contacts")).toInt(), 0);

    // Nothing is typed again: the second click saves what the refused card still held.
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    input::mouseClick(f->BoutonOrv2(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(db.scalar(QStringLiteral("select Nom from Contacts where NumSoc = ?"), {soc}).toString(), QStringLiteral("CURIE"));
    // With no remarks the title is still stored with its semicolon. That separator is what tells a
    // title from a remark when the card loads.
    EXPECT_EQ(db.scalar(QStringLiteral("select Remarques from Contacts where NumSoc = ?"), {soc}).toString(),
              QStringLiteral("Mme;"));
}

// A new contact typed as a user does: a click where each field stands when the card opens,
// then its text. The title guessed on leaving the first name moves no field, and each column
// holds what was typed in its box.
TEST_P(FormContactTest, NewContactFieldsStayUnderThePointerWhileTyping)
{
    FormContact* f = ouvrir(QString());
    ASSERT_TRUE(f);
    // The array order is the typing order. Prenom comes second, so the title is guessed before the
    // five remaining boxes are clicked and any shift it caused would make those clicks miss.
    const struct {
        const char* champ;
        const char* texte;
    } saisies[] = {{"Nom", "Lemaire"},           {"Prenom", "Sophie"},          {"Fonction", "Acheteuse"},
                   {"Telephone", "0140506070"},  {"Mobile", "0611223344"},      {"Email", "s.lemaire@alpha.fr"},
                   {"Remarques", "vue au salon"}};
    // All the positions are taken in the card's coordinates before the first key is typed;
    // measuring each one just before its click would hide a field that had moved.
    QHash<QString, QPoint> places;
    for (const auto& s : saisies) {
        QLineEdit* e = f->champ(QString::fromLatin1(s.champ));
        places.insert(QString::fromLatin1(s.champ), e->mapTo(f, e->rect().center()));
    }
    for (const auto& s : saisies) {
        // The box under the point where this field stood when the card opened.
        const QPoint p = places.value(QString::fromLatin1(s.champ));
        // Looks up whatever widget now stands at the remembered point instead of asking for the
        // field by name. A box that had moved would let the click land elsewhere, and the
        // objectName check would name the wrong target.
        QWidget* sous = f->childAt(p);
        ASSERT_TRUE(sous);
        input::mouseClick(sous, Qt::LeftButton, {}, sous->mapFrom(f, p));
        EXPECT_EQ(sous->objectName(), QString::fromLatin1(s.champ));
        // The keys go to the widget holding the focus, not to the expected box, so the click
        // itself must have given it the focus.
        input::keyClicks(QApplication::focusWidget(), QString::fromUtf8(s.texte));
        input::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(f->champ(QStringLiteral("Titre"))->text(), QStringLiteral("Mme"));
    input::mouseClick(f->BoutonOrv2(), Qt::LeftButton);
    QApplication::processEvents();
    // A column name cannot be bound as a query parameter, so it is placed in the SQL text; the
    // callers below pass literals.
    const auto colonne = [&](const char* nom) {
        return db.scalar(QStringLiteral("select %1 from Contacts where NumSoc = ?").arg(QLatin1String(nom)), {soc})
            .toString();
    };
    // Keeps the digits only, so the comparison does not depend on spacing or prefix: "+33 1 40 50
    // 60 70" gives "33140506070", which ends with "140506070" just as "0140506070" does. The
    // argument is taken by value because remove() changes the string in place.
    const auto chiffres = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("[^0-9]"))); };
    EXPECT_EQ(colonne("Nom"), QStringLiteral("LEMAIRE"));
    EXPECT_EQ(colonne("Prenom"), QStringLiteral("Sophie"));
    EXPECT_EQ(colonne("Fonction"), QStringLiteral("Acheteuse"));
    // Stored in the display form of the phone rule: the national digits end the text.
    EXPECT_TRUE(chiffres(colonne("Telephone")).endsWith(QStringLiteral("140506070"))) << colonne("Telephone").toStdString();
    EXPECT_TRUE(chiffres(colonne("Mobile")).endsWith(QStringLiteral("611223344"))) << colonne("Mobile").toStdString();
    EXPECT_EQ(colonne("Email"), QStringLiteral("s.lemaire@alpha.fr"));
    EXPECT_EQ(colonne("Remarques"), QStringLiteral("Mme;vue au salon"));
}

TEST_P(FormContactTest, VCardMenuNeedsASavedContactAndAttachesTheCard)
{
    FormContact* f = ouvrir(QString());
    ASSERT_TRUE(f);
    // A modal menu would hold the test inside the click until someone closed it. With this off the
    // click returns, and the menu's actions can be triggered from the code.
    f->setMenusModaux(false);
    input::mouseClick(f->VCard(), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Veuillez d'abord créer le contact")});
    f->close();
    QApplication::processEvents();

    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Mobile) values (?, 'ROY', 'Anne', '0611')"),
                           {soc}));
    const qint32 n = qint32(db.lastInsertId());
    QStringList appels;
    QString joint;
    composeWindow() = {};
    // The three hooks write to one list, so the order of the calls is checked along with their
    // arguments.
    composeWindow().ouvrir = [&](const ComposeFields& c) { appels << QStringLiteral("ouvrir:") + c.NumSoc.value_or(QString()); };
    composeWindow().AfficherRepondre = [&] { appels << QStringLiteral("repondre"); };
    composeWindow().SendMailto = [&](qint32, qint32 contact, const QString& chemin) {
        appels << QStringLiteral("joindre:") + QString::number(contact);
        joint = chemin;
    };
    f = ouvrir(QString::number(n));
    ASSERT_TRUE(f);
    f->setMenusModaux(false);
    input::mouseClick(f->VCard(), Qt::LeftButton);
    QAction* envoyer = f->MenuVcard()->findChild<QAction*>(QStringLiteral("MenuEnvoyerVCard"));
    ASSERT_TRUE(envoyer && envoyer->isEnabled());
    envoyer->trigger();
    // The hooks refer to locals of this test, so they are removed before the checks that may leave
    // it early.
    composeWindow() = {};
    // The compose window is opened on the company first, then shown, and only then given the card
    // to attach to the contact.
    EXPECT_EQ(appels, (QStringList{QStringLiteral("ouvrir:") + QString::number(soc), QStringLiteral("repondre"),
                                   QStringLiteral("joindre:") + QString::number(n)}));
    // The card is handed over as a file path, so the file must still be on disk after the menu
    // action has returned. FN is the vCard's full-name line.
    QFile carte(joint);
    ASSERT_TRUE(carte.open(QIODevice::ReadOnly));
    EXPECT_TRUE(carte.readAll().contains("FN:Anne ROY"));
}

TEST_P(FormContactTest, LinkClickOpensTheFilledAddress)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Liens (TitreLien, Lien) values ('Annuaire', 'https://annu.example/?q=#prenom#+#nom#+#raisonsociale#'), "
                                          "('Piege', 'javascript:alert(#nom#)')")));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom) values (?, 'ROY', 'Zoé')"), {soc}));
    // The company name in the link comes from this company screen field, while the first name and
    // surname come from the contact.
    state().setField(fields::FormProspect::RaisonSociale, QStringLiteral("ALPHA"));
    OuvreurLiens ouvreur;
    // Both schemes are routed to the same recorder. If the second link were passed on to the
    // desktop it would appear in the list, so its absence proves that the click opened nothing.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &ouvreur, "ouvrir");
    QDesktopServices::setUrlHandler(QStringLiteral("javascript"), &ouvreur, "ouvrir");
    // lastInsertId() still refers to the contact inserted above; another insert placed in between
    // would open the wrong card.
    FormContact* f = ouvrir(QString::number(qint32(db.lastInsertId())));
    ASSERT_TRUE(f);
    QListWidget* l = f->ListeLiens();
    ASSERT_EQ(l->count(), 2);
    // Each link is clicked on its own row, located from the list's layout, so the rows must be
    // visible and laid out at this point.
    for (int i = 0; i < 2; ++i)
        input::mouseClick(l->viewport(), Qt::LeftButton, {}, input::pointDeLigne(l->viewport(), l->visualItemRect(l->item(i))));
    // The handlers point to a local object and are removed before it is destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("javascript"));
    // The values are put in lower case and lose their accents: "Zoé", "ROY" and "ALPHA" become
    // zoe, roy and alpha. The single entry also shows that the second link was not opened.
    EXPECT_EQ(ouvreur.ouverts, QStringList{QStringLiteral("https://annu.example/?q=zoe+roy+alpha")});
}

TEST_P(FormContactTest, PhotoPastedFromAFileListOrAnImageAndDeleted)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom) values (?, 'ROY', 'Anne')"), {soc}));
    const qint32 n = qint32(db.lastInsertId());
    FormContact* f = ouvrir(QString::number(n));
    ASSERT_TRUE(f);
    f->setMenusModaux(false);
    QAction* coller = f->MenuPhoto()->findChild<QAction*>(QStringLiteral("MenuCollerPhoto"));
    QAction* supprimer = f->MenuPhoto()->findChild<QAction*>(QStringLiteral("MenuSupprimerPhoto"));
    // One file per contact, named P followed by its number and always ending in .bmp, even when
    // the pasted picture was a JPEG.
    const QString fichierPhoto = state().Chemin + QStringLiteral("/PJ/Photos/P") + QString::number(n) + QStringLiteral(".bmp");

    // A picture file copied in the file manager.
    const QString jpeg = test::freshFolder(QStringLiteral("copie")) + QStringLiteral("/vacances.jpg");
    QImage image(600, 300, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(jpeg, "JPEG"));
    // The clipboard takes ownership of the object passed to setMimeData(), so it must not be
    // deleted here.
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(jpeg)});
    QGuiApplication::clipboard()->setMimeData(mime);
    // The right click is what brings the menu entries up to date: pasting depends on the
    // clipboard, deleting on there being a photo. Checking isEnabled() without it would read an
    // old state.
    input::mouseClick(f->Photo(), Qt::RightButton);
    ASSERT_TRUE(coller->isEnabled());
    EXPECT_FALSE(supprimer->isEnabled());
    coller->trigger();
    EXPECT_TRUE(QFile::exists(fichierPhoto));
    // Read from the stored file, not from the label: the picture is kept at its full 600 x 300 and
    // not reduced to the size of the frame.
    EXPECT_EQ(QImageReader(fichierPhoto).size(), QSize(600, 300));
    EXPECT_FALSE(f->Photo()->pixmap().isNull());
    EXPECT_FALSE(f->Label2()->isVisible());

    // A copied image, no file.
    QImage capture(50, 80, QImage::Format_RGB32);
    capture.fill(Qt::yellow);
    QGuiApplication::clipboard()->setImage(capture);
    input::mouseClick(f->Photo(), Qt::RightButton);
    EXPECT_TRUE(supprimer->isEnabled());
    coller->trigger();
    // The second paste replaces the same file, so its size goes from 600 x 300 to 50 x 80 without
    // a photo having to be deleted first.
    EXPECT_EQ(QImageReader(fichierPhoto).size(), QSize(50, 80));
    EXPECT_TRUE(messages.isEmpty());

    // "Supprimer" answered "Non", then "Oui".
    supprimer->trigger();
    EXPECT_TRUE(QFile::exists(fichierPhoto));
    reponse = 6;
    supprimer->trigger();
    EXPECT_FALSE(QFile::exists(fichierPhoto));
    EXPECT_TRUE(f->Photo()->pixmap().isNull());
    // The clipboard is shared by the whole process and would otherwise carry this image into the
    // next test.
    QGuiApplication::clipboard()->clear();
}

TEST_P(FormContactTest, IconsFollowTheFieldsAndPrepareMailAndCall)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Mobile, Email) values "
                                          "(?, 'ROY', '', '0611223344', 'roy@x.fr')"),
                           {soc}));
    const qint32 n = qint32(db.lastInsertId());
    QString destinataire, appel, appele;
    // No company has the number -1, so a call hook that never ran cannot pass for a right answer.
    qint32 societeAppelee = -1;
    composeWindow() = {};
    composeWindow().ouvrir = [&](const ComposeFields& c) { destinataire = c.Destinataire.value_or(QString()); };
    fenetresSocietes().FormAppelTel = [&](const QString& nom, const QString& t, qint32 numSoc) {
        appele = nom;
        appel = t;
        societeAppelee = numSoc;
    };
    FormContact* f = ouvrir(QString::number(n));
    ASSERT_TRUE(f);
    // With an e-mail and a mobile filled in, icon 0 prepares the mail and icon 1 the call, while
    // icon 2 has nothing to act on and stays hidden.
    EXPECT_TRUE(f->ImageMenu(0)->isVisible());
    EXPECT_TRUE(f->ImageMenu(1)->isVisible());
    EXPECT_FALSE(f->ImageMenu(2)->isVisible());
    input::mouseClick(f->ImageMenu(0), Qt::LeftButton);
    input::mouseClick(f->ImageMenu(1), Qt::LeftButton);
    composeWindow() = {};
    fenetresSocietes().FormAppelTel = {};
    // With an empty first name the recipient begins directly with the surname, with no space left
    // in front.
    EXPECT_EQ(destinataire, QStringLiteral("ROY<roy@x.fr>"));
    // The text handed to the call window begins with a line break, followed by the mobile in its
    // international form: 0611223344 starts with +33.
    EXPECT_TRUE(appel.startsWith(QLatin1String("\r\n+33"))) << appel.toStdString();
    // Trimmed because joining an empty first name to the surname may leave a space at one end.
    EXPECT_EQ(appele.trimmed(), QStringLiteral("ROY"));
    EXPECT_EQ(societeAppelee, soc) << "the call is written on the contact's company, whatever the company screen shows";
}

TEST_P(FormContactTest, DepartmentPickListAndClose)
{
    FormContact* f = ouvrir(QString());
    ASSERT_TRUE(f);
    input::mouseClick(f->Image2(), Qt::LeftButton);
    QListWidget* l = f->ListeServices();
    ASSERT_TRUE(l->isVisible());
    ASSERT_EQ(l->count(), 9);
    // Index 4 is the fifth of the nine departments. Choosing it fills the box and closes the list
    // in the same click.
    input::mouseClick(l->viewport(), Qt::LeftButton, {}, input::pointDeLigne(l->viewport(), l->visualItemRect(l->item(4))));
    EXPECT_EQ(f->champ(QStringLiteral("Service"))->text(), QStringLiteral("Ressources humaines"));
    EXPECT_FALSE(l->isVisible());
    // Closing this way saves nothing, even with a department chosen: the contacts table is still
    // empty at the end.
    input::mouseClick(f->Fermer(), Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(FormVisible(QStringLiteral("FormContact")));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Contacts")).toInt(), 0);
}

// The department list stays while the pointer moves over it and goes when it moves on the
// card's background; a section caption shows the hint picture, which goes when reached.
TEST_P(FormContactTest, PointerMovesHideTheDepartmentListAndShowTheHint)
{
    FormContact* f = ouvrir(QString());
    ASSERT_TRUE(f);
    QListWidget* l = f->ListeServices();
    input::mouseClick(f->Image2(), Qt::LeftButton);
    ASSERT_TRUE(l->isVisible());
    input::mouseMove(l->viewport(), l->viewport()->rect().center());
    input::mouseMove(f->champ(QStringLiteral("Nom")), QPoint(5, 5));
    EXPECT_TRUE(l->isVisible()) << "over the list or a field the list stays";
    // Scans the card every 2 pixels for a point that no visible child covers. The break leaves
    // only the inner loop; the outer one stops because fond.x() is no longer negative. If nothing
    // is found fond stays at -1 and the assertion below says so.
    QPoint fond(-1, -1);
    for (int y = 1; y < f->height() && fond.x() < 0; y += 2)
        for (int x = 1; x < f->width(); x += 2)
            if (!f->childAt(x, y)) {
                fond = QPoint(x, y);
                break;
            }
    ASSERT_GE(fond.x(), 0) << "the card has some background";
    input::mouseMove(f, fond);
    EXPECT_FALSE(l->isVisible());

    QLabel* image1 = f->Image1();
    EXPECT_FALSE(image1->isVisible());
    // Each pass ends with the picture hidden again, so the second caption has to bring it back by
    // itself.
    for (const QString& legende : {QStringLiteral("Sur le net"), QStringLiteral("Saisie rapide")}) {
        QLabel* cible = nullptr;
        for (QLabel* c : f->findChildren<QLabel*>())
            if (c->text() == legende)
                cible = c;
        ASSERT_NE(cible, nullptr) << legende.toStdString();
        // The captions have no accessor, so they are found by their displayed text; changing a
        // caption's wording on the card breaks this lookup.
        input::mouseMove(cible, QPoint(3, 3));
        EXPECT_TRUE(image1->isVisible()) << legende.toStdString();
        input::mouseMove(image1, image1->rect().center());
        EXPECT_FALSE(image1->isVisible()) << legende.toStdString();
    }
}

TEST_P(FormContactTest, FollowUpTreeClicksMenuAndQuickEntry)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom) values (?, 'ROY', 'Anne')"), {soc}));
    const qint32 n = qint32(db.lastInsertId());
    const QDateTime hier = QDateTime::currentDateTime().addDays(-1);
    // The detail writes "Anne Roy" while the contact is stored as ROY: an event joins the
    // follow-up when its text names the contact, whatever the case. The second event, on the same
    // company but without the name, must stay out of the tree.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                          "values (?, ?, ?, 'Paul', ?)"),
                           {soc, hier, hier, QStringLiteral("(Contact téléphonique) Appeler Anne Roy\r\nPour le devis")}));
    const qint64 e = db.lastInsertId();
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                          "values (?, ?, ?, 'Paul', 'Sans rapport')"),
                           {soc, hier, hier}));
    int ouvert = 0;
    eventViews() = {};
    eventViews().openEventCard = [&](qint32 num) { ouvert = num; };
    state().Chemin.clear();  // no data folder to judge: the follow-up waits for its label
    FormContact* f = ouvrir(QString::number(n));
    ASSERT_TRUE(f);
    f->setMenusModaux(false);
    KeyedTree* arbre = f->ListeSuivi();
    EXPECT_FALSE(arbre->isVisible());
    ASSERT_TRUE(f->AfficherSuivi()->isVisible());
    input::mouseClick(f->AfficherSuivi(), Qt::LeftButton);
    ASSERT_TRUE(arbre->isVisible());
    EXPECT_FALSE(f->AfficherSuivi()->isVisible());
    // An event's node has the key "s" followed by its number, and its detail lines add " L " and
    // an index: event 12 gives "s12" and "s12 L 1". "Vide" is a node that stays at the end even
    // when no event is left.
    const QString cle = QStringLiteral("s%1").arg(e);
    EXPECT_EQ(arbre->topKeys(), (QStringList{cle, QStringLiteral("Vide")}));
    EXPECT_TRUE(arbre->bold(cle));

    // "Déployer" unfolds the events; a left click on a black line does nothing.
    input::mouseClick(f->Label3(), Qt::LeftButton);
    EXPECT_EQ(f->Label3()->text(), QStringLiteral("Réduire"));
    EXPECT_TRUE(arbre->expanded(cle));
    // A click on a detail line selects no event: the number stays 0 and no menu is asked for.
    input::mouseClick(arbre->viewport(), Qt::RightButton, {}, arbre->centreNoeud(cle + QStringLiteral(" L 1")));
    EXPECT_EQ(f->NumEvtSuivi(), 0);
    EXPECT_FALSE(f->menuSuiviDemande());

    // A right click on the coloured event: its number and the menu, "Ouvrir" opening it.
    input::mouseClick(arbre->viewport(), Qt::RightButton, {}, arbre->centreNoeud(cle));
    EXPECT_EQ(f->NumEvtSuivi(), e);
    EXPECT_TRUE(f->menuSuiviDemande());
    QAction* ouvrirEvt = f->MenuFiEvt()->findChild<QAction*>(QStringLiteral("MenuFiOuvrirEvt"));
    QAction* effectue = f->MenuFiEvt()->findChild<QAction*>(QStringLiteral("MenuFiMarquerEffectue"));
    QAction* supprimer = f->MenuFiEvt()->findChild<QAction*>(QStringLiteral("MenuFiSupprimerEvt"));
    ouvrirEvt->trigger();
    EXPECT_EQ(ouvert, e);
    // Marking as done adds a line to the event's text with the user's name. The tree is updated
    // straight away, and the loss of the bold type shows it.
    effectue->trigger();
    EXPECT_TRUE(db.scalar(QStringLiteral("select Detail from Evenements where Num = ?"), {e})
                    .toString()
                    .contains(QStringLiteral("\r\nTâche exécutée par Anne le ")));
    EXPECT_FALSE(arbre->bold(cle));

    // "Supprimer" needs right 3, then the confirmation.
    state().Droits = QStringLiteral("1;1;1;0;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    // The entries are enabled or not when the menu is asked for, so each change of rights needs a
    // new right click before it shows.
    input::mouseClick(arbre->viewport(), Qt::RightButton, {}, arbre->centreNoeud(cle));
    EXPECT_FALSE(supprimer->isEnabled());
    // Triggering a disabled QAction does nothing, so the row must still be there.
    supprimer->trigger();
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements where Num = ?"), {e}).toInt(), 1);
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    input::mouseClick(arbre->viewport(), Qt::RightButton, {}, arbre->centreNoeud(cle));
    ASSERT_TRUE(supprimer->isEnabled());
    // First "Non", which leaves the row, then "Oui" on the same selected event. The one row left
    // is the unrelated event, which proves that only the chosen one was deleted.
    reponse = 7;
    supprimer->trigger();
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements where Num = ?"), {e}).toInt(), 1);
    reponse = 6;
    supprimer->trigger();
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements")).toInt(), 1);
    EXPECT_EQ(arbre->topKeys(), QStringList{QStringLiteral("Vide")});
    eventViews() = {};

    // Quick entry: 2 characters do nothing; Enter posts a longer text with the contact's name.
    QLineEdit* saisie = f->champ(QStringLiteral("Text1"));
    saisie->setFocus();
    input::keyClicks(saisie, QStringLiteral("ok"));
    input::mouseClick(f->Ok(), Qt::LeftButton);
    EXPECT_TRUE(journal.isEmpty());
    saisie->clear();
    // A leading "@Paul" stays at the head of the entry and the contact's name goes in after it,
    // not in front of the whole text.
    input::keyClicks(saisie, QStringLiteral("@Paul rappeler lundi"));
    input::keyClick(saisie, Qt::Key_Return);
    EXPECT_EQ(journal, QStringList{QStringLiteral("@Paul Concernant Anne ROY, rappeler lundi")});
    EXPECT_TRUE(saisie->text().isEmpty());
    EXPECT_TRUE(f->isVisible());

    // "Valider" with a text waiting: posted first, then the save closes the card.
    input::keyClicks(saisie, QStringLiteral("devis parti"));
    input::mouseClick(f->BoutonOrv2(), Qt::LeftButton);
    // value(1) gives an empty string when there is no second entry, so a missing post shows as a
    // failed comparison and not as a crash.
    EXPECT_EQ(journal.value(1), QStringLiteral("Concernant Anne ROY, devis parti"));
    EXPECT_EQ(journal.size(), 2);
    EXPECT_FALSE(f->isVisible());
}

TEST_P(FormContactTest, QuickEntryOnANewContactSavesItFirst)
{
    FormContact* f = ouvrir(QString());
    ASSERT_TRUE(f);
    taper(f, QStringLiteral("Nom"), QStringLiteral("durand"));
    taper(f, QStringLiteral("Prenom"), QStringLiteral("marc"));
    QLineEdit* saisie = f->champ(QStringLiteral("Text1"));
    saisie->setFocus();
    input::keyClicks(saisie, QStringLiteral("Premier contact au salon"));
    // An entry must name a contact that exists, so Enter first saves the new one. The name in the
    // text is the one the field rules produced, "Marc DURAND", and unlike on an existing contact
    // the card then closes.
    input::keyClick(saisie, Qt::Key_Return);
    EXPECT_EQ(db.scalar(QStringLiteral("select Nom from Contacts where NumSoc = ?"), {soc}).toString(), QStringLiteral("DURAND"));
    EXPECT_EQ(journal, QStringList{QStringLiteral("Concernant Marc DURAND, Premier contact au salon")});
    EXPECT_FALSE(f->isVisible());
}

TEST_P(FormContactTest, PlusButtonsOpenTheEventCardAndTheContactMenu)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale) values ('BETA')")));
    const qint32 beta = qint32(db.lastInsertId());
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Email) values (?, 'ROY', 'Anne', 'a@b.fr')"),
                           {beta}));
    const qint32 n = qint32(db.lastInsertId());
    EventViewHooks::NewEventCard fiche;
    eventViews() = {};
    eventViews().openNewEventCard = [&](const EventViewHooks::NewEventCard& c) { fiche = c; };
    QString appel;
    fenetresSocietes().FormAppelTel = [&](const QString&, const QString& t, qint32) { appel = t; };
    state().setField(fields::FormProspect::Telephone, QStringLiteral("01 02 03 04 05"));
    // The fields are set by hand because ouvrir() would put ALPHA here. The contact belongs to
    // BETA while the company screen still shows ALPHA.
    state().setField(QStringLiteral("FormContact.NumSoc"), QString::number(beta));
    state().setField(QStringLiteral("FormContact.Num"), QString::number(n));
    ASSERT_TRUE(ouvrirFenetre(QStringLiteral("FormContact")));
    FormContact* f = formContact();
    ASSERT_TRUE(f && QTest::qWaitForWindowExposed(f));
    f->setMenusModaux(false);
    QLineEdit* saisie = f->champ(QStringLiteral("Text1"));
    saisie->setFocus();
    input::keyClicks(saisie, QStringLiteral("salon de Lyon"));
    input::mouseClick(f->BoutonOrv4(), Qt::LeftButton);
    EXPECT_EQ(fiche.numSoc, beta);
    // The pending quick entry is carried to the event card, introduced by "A propos de" where a
    // posted entry has "Concernant".
    EXPECT_EQ(fiche.texte, QStringLiteral("A propos de Anne ROY, salon de Lyon"));
    EXPECT_EQ(fiche.societe, QStringLiteral("BETA"));  // the contact's own company
    EXPECT_EQ(fiche.utilisateur, QStringLiteral("Anne"));

    ASSERT_TRUE(f->BoutonOrv3()->isVisible());
    input::mouseClick(f->BoutonOrv3(), Qt::LeftButton);
    const auto action = [f](const char* nom) { return f->MenuContact()->findChild<QAction*>(QString::fromLatin1(nom)); };
    EXPECT_FALSE(action("MenuContactTexto")->isEnabled());  // no mobile
    EXPECT_FALSE(action("MenuRTEC")->isEnabled());          // no collective event loaded
    ASSERT_TRUE(action("MenuAppelerContact")->isEnabled()); // the company card's phone
    action("MenuAppelerContact")->trigger();
    // The contact has no number of its own, so only the line break is passed; with a mobile the
    // same text goes on with +33 and the number.
    EXPECT_EQ(appel, QStringLiteral("\r\n"));
    fenetresSocietes().FormAppelTel = {};

    // E-mail: without the user's own address the question comes first, and nothing is composed.
    QString destinataire;
    composeWindow() = {};
    composeWindow().ouvrir = [&](const ComposeFields& c) { destinataire = c.Destinataire.value_or(QString()); };
    input::mouseClick(f->BoutonOrv3(), Qt::LeftButton);
    ASSERT_TRUE(action("MenuContactEmail")->isEnabled());
    action("MenuContactEmail")->trigger();
    EXPECT_TRUE(destinataire.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Vous n'avez pas renseigné votre e-mail")));
    // Once the user's address is set, the same action goes through to the compose window without
    // asking again.
    state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("anne@orvelle.fr"));
    action("MenuContactEmail")->trigger();
    EXPECT_EQ(destinataire, QStringLiteral("Anne ROY<a@b.fr>"));
    composeWindow() = {};
    eventViews() = {};

    // Without right 1 there is no "Plus ....".
    f->close();
    state().Droits = QStringLiteral("1;0;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    ASSERT_TRUE(ouvrirFenetre(QStringLiteral("FormContact")));
    EXPECT_FALSE(f->BoutonOrv3()->isVisible());
}

TEST_P(FormContactTest, SmsEntriesFollowTheSmsWindow)
{
    // The candidate card's entry goes through the same opener.
    QStringList ouvertures;
    enregistrerFenetre(QStringLiteral("FormEnvoiSMS"),
                       [&] { ouvertures << state().fieldText(QStringLiteral("FormEnvoiSMS.NumContact")); });
    // SetUp already made this call, but before the SMS window was registered. It is repeated so
    // that the card's installation finds that window in the registry.
    installFormContact();
    // The number is passed on as it is: no contact has been inserted at this point, and the SMS
    // window still receives 77.
    MenuContactTexto_Click(77);
    EXPECT_EQ(ouvertures, QStringList{QStringLiteral("77")});

    // From the card's "Plus ....": the SMS goes to the card's contact.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Mobile) values (?, 'ROY', 'Anne', '0611223344')"),
                           {soc}));
    const qint32 n = qint32(db.lastInsertId());
    FormContact* f = ouvrir(QString::number(n));
    ASSERT_TRUE(f);
    f->setMenusModaux(false);
    input::mouseClick(f->BoutonOrv3(), Qt::LeftButton);
    QAction* sms = f->MenuContact()->findChild<QAction*>(QStringLiteral("MenuContactTexto"));
    ASSERT_TRUE(sms->isEnabled());
    sms->trigger();
    EXPECT_EQ(ouvertures.value(1), QString::number(n));
    // The registry outlives the test and the opener refers to the local list, so it is replaced by
    // an empty one.
    enregistrerFenetre(QStringLiteral("FormEnvoiSMS"), {});
}

TEST_P(FormContactTest, PhotoRefusalsAndUnreadableFiles)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom) values (?, 'ROY', 'Anne')"), {soc}));
    const qint32 n = qint32(db.lastInsertId());
    const QString dossier = test::freshFolder(QStringLiteral("copies"));
    // A new QMimeData is made on every call, since the clipboard owns the previous one and deletes
    // it when it is replaced.
    const auto copierFichier = [](const QString& chemin) {
        auto* mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(chemin)});
        QGuiApplication::clipboard()->setMimeData(mime);
    };
    const QString fichierPhoto = state().Chemin + QStringLiteral("/PJ/Photos/P") + QString::number(n) + QStringLiteral(".bmp");

    // A new, unsaved contact: told to save first.
    FormContact* f = ouvrir(QString());
    ASSERT_TRUE(f);
    f->setMenusModaux(false);
    QAction* coller = f->MenuPhoto()->findChild<QAction*>(QStringLiteral("MenuCollerPhoto"));
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    input::mouseClick(f->Photo(), Qt::RightButton);
    // The entry is enabled because there is an image to paste; the missing contact is only noticed
    // when the action runs, and a message answers it.
    coller->trigger();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Vous devez d'abord créer le contact")});

    // An empty clipboard: nothing happens.
    f = ouvrir(QString::number(n));
    messages.clear();
    QGuiApplication::clipboard()->clear();
    input::mouseClick(f->Photo(), Qt::RightButton);
    EXPECT_FALSE(coller->isEnabled());
    coller->trigger();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(QFile::exists(fichierPhoto));

    // A text file copied in the file manager: the insertion message and an error log entry.
    const QString texte = dossier + QStringLiteral("/notes.txt");
    {
        // The inner block closes the file before it is copied, so its text has been written out by
        // the time the card tries to read it.
        QFile t(texte);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("pas une image\n");
    }
    copierFichier(texte);
    input::mouseClick(f->Photo(), Qt::RightButton);
    ASSERT_TRUE(coller->isEnabled());
    coller->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Problème lors de l'insersion de la photographie")));
    // The error log is looked up by day, with the program's own clock, so the name matches the one
    // the card wrote to.
    QFile journalErreurs(errorLogPath(Clock::today()));
    ASSERT_TRUE(journalErreurs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(journalErreurs.readAll().contains("Error in Enregphoto contact"));
    EXPECT_FALSE(QFile::exists(fichierPhoto));

    // A file named on the clipboard and deleted since: no menu, nothing enabled anew.
    const QString parti = dossier + QStringLiteral("/parti.jpg");
    ASSERT_TRUE(image.save(parti, "JPEG"));
    copierFichier(parti);
    QFile::remove(parti);
    // Switched off by hand so that the check means something: had the right click judged the
    // vanished file usable, the entry would be enabled again.
    coller->setEnabled(false);
    input::mouseClick(f->Photo(), Qt::RightButton);
    EXPECT_FALSE(coller->isEnabled());
    QGuiApplication::clipboard()->clear();
}

TEST_P(FormContactTest, Screenshots)
{
    // Takes pictures of the card for a human to look at, and only when a target folder is given;
    // an ordinary run skips it.
    const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dossier.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Liens (TitreLien, Lien) values ('Annuaire', 'https://a/?q=#nom#')")));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Fonction, Mobile, Email, Remarques) values "
                                          "(?, 'LEFÈVRE', 'Hélène', 'Directrice des achats', '0612345678', 'h@alpha.fr', "
                                          "'Email incorrect')"),
                           {soc}));
    const qint32 n = qint32(db.lastInsertId());
    // QImage::save() does not create missing folders. The photo has to be in place before the card
    // opens, since it is loaded at that moment.
    QDir().mkpath(state().Chemin + QStringLiteral("/PJ/Photos"));
    QImage image(300, 400, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 200));
    image.save(state().Chemin + QStringLiteral("/PJ/Photos/P") + QString::number(n) + QStringLiteral(".bmp"), "BMP");
    const QDateTime jour(QDate(2026, 3, 10), QTime(9, 30));
    const char* const textes[] = {"(Contact téléphonique) Appeler Hélène Lefèvre pour le salon\r\nElle rappellera après le comité de "
                                  "direction de jeudi, demander les volumes de l'année",
                                  "(Rendez-vous / Entretien) Rencontre Hélène Lefèvre\r\nRéférence interne : 12",
                                  "Devis à envoyer à Hélène Lefèvre"};
    // The events are set 0, 7 and 14 days after a fixed date, so the pictures look the same
    // whatever the day of the run. Each text names the contact, without which it would not appear
    // in the follow-up.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                              "values (?, ?, ?, 'Anne', ?)"),
                               {soc, jour.addDays(7 * i), jour, QString::fromUtf8(textes[i])}));
    FormContact* f = ouvrir(QString::number(n));
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->Label2()->isVisible());
    // Depending on the data folder the follow-up may already be loaded when the card opens; the
    // label is there to click only when it is not.
    if (f->AfficherSuivi()->isVisible())
        input::mouseClick(f->AfficherSuivi(), Qt::LeftButton);
    input::mouseClick(f->Label3(), Qt::LeftButton);
    const QSize ecran = QGuiApplication::primaryScreen()->size();
    QApplication::processEvents();
    QTest::qWait(50);
    // The screen size is part of the name, so runs at several resolutions do not overwrite each
    // other's pictures.
    f->grab().save(dossier + QStringLiteral("/formcontact-photo-%1x%2.png").arg(ecran.width()).arg(ecran.height()));
    // The event menu over the tree.
    f->setMenusModaux(false);
    const QString cle = f->ListeSuivi()->topKeys().value(0);
    input::mouseClick(f->ListeSuivi()->viewport(), Qt::RightButton, {}, f->ListeSuivi()->centreNoeud(cle));
    // popup() returns at once, where exec() would wait for a choice and the picture could not be
    // taken.
    f->MenuFiEvt()->popup(f->ListeSuivi()->viewport()->mapToGlobal(f->ListeSuivi()->centreNoeud(cle)));
    QTest::qWait(100);
    QScreen* s = QGuiApplication::primaryScreen();
    // The whole screen is grabbed because a menu is a window of its own and would be missing from
    // f->grab().
    s->grabWindow(0).save(dossier + QStringLiteral("/formcontact-menu-%1x%2.png").arg(ecran.width()).arg(ecran.height()));
    f->MenuFiEvt()->hide();
}

// These tests run on SQLite only. The MariaDB check in SetUp serves the suite below, which
// inherits this fixture and runs on both engines.
INSTANTIATE_TEST_SUITE_P(Engines, FormContactTest, ::testing::Values(Engine::SQLite), test::engineParamName);

// The card's boxes against the contacts' declared columns, on both engines.
class CarteContactColonnes : public FormContactTest {};

// A text as the base and the card both hold it, whatever case or spacing a rule gave it.
QString simplifie(const QString& t) { return t.toLower().remove(u' '); }

// Every column the contacts' table gives a save place has its box on the card, named after it
// (or is declared held without one): what is typed in each box is saved by "Valider" and shown
// again when the card opens. A column declared without its box fails here by name.
TEST_P(CarteContactColonnes, EveryColumnTheCardSavesHasItsBoxAndIsWrittenFromIt)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom) values (?, 'ROY')"), {soc}));
    const qint32 n = qint32(db.lastInsertId());
    FormContact* f = ouvrir(QString::number(n));
    ASSERT_TRUE(f);
    // Values each field's rules keep as typed, but for case and spaces.
    const QMap<QString, QString> essais{{QStringLiteral("Telephone"), QStringLiteral("0144556677")},
                                        {QStringLiteral("Mobile"), QStringLiteral("0639981234")},
                                        {QStringLiteral("Email"), QStringLiteral("elise.roy@alpha.fr")}};
    QMap<QString, QString> tapes;
    // The list comes from the column declarations, so a new column is covered without touching
    // this test. Those with no save place, or declared as having no box, are left out.
    for (const contact::Colonne& col : contact::colonnes()) {
        if (col.edition <= 0 || col.boite == cv::Boite::Aucune)
            continue;
        const QString nom = QString::fromLatin1(col.nom);
        QLineEdit* e = f->champ(nom);
        if (!e) {
            // Records the failure and goes on, so that one run names all the columns without a box
            // and not just the first.
            ADD_FAILURE() << "the contact card (ui/FormContact) has no box for the column " << col.nom;
            continue;
        }
        // The column's own name is part of its text, for example "Fonction é", so two boxes saved
        // into each other's columns are caught. The accent checks that the text survives the
        // base's encoding.
        const QString texte = essais.value(nom, nom + QStringLiteral(" é"));
        e->setText(texte);
        tapes.insert(nom, texte);
    }
    input::mouseClick(f->BoutonOrv2(), Qt::LeftButton);
    QApplication::processEvents();
    QMap<QString, QString> stockes;
    for (auto it = tapes.cbegin(); it != tapes.cend(); ++it) {
        const QString stocke =
            db.scalar(QStringLiteral("select %1 from Contacts where Num = ?").arg(it.key()), {n}).toString();
        // Compared without case or spaces because a rule may change both: "Nom é" stored as "NOM
        // É" gives "nomé" on each side.
        EXPECT_EQ(simplifie(stocke), simplifie(it.value())) << "the box " << it.key().toStdString() << " is not saved";
        stockes.insert(it.key(), stocke);
    }
    // The card must be destroyed here; reopened as it was, it could show the text left in its
    // boxes and prove nothing about loading.
    if (FormContact* g = formContact()) {
        g->close();
        QApplication::processEvents();
        delete g;
    }
    f = ouvrir(QString::number(n));
    ASSERT_TRUE(f);
    // Shown again as the card's load shows a stored value (the phones in their display form).
    for (auto it = stockes.cbegin(); it != stockes.cend(); ++it) {
        const bool telephone = it.key() == QLatin1String("Telephone") || it.key() == QLatin1String("Mobile");
        // Compared exactly this time, against the stored value and not the typed one. A phone goes
        // through the same display rule as on loading before it is compared.
        EXPECT_EQ(f->champ(it.key())->text(), telephone ? regleTelephone(it.value()) : it.value())
            << it.key().toStdString() << " shown again";
    }
}

ORV_BOTH_ENGINES(CarteContactColonnes);

}

#include "test_form_contact.moc"
