// Doors through the program's own composition, clicked as a user does: a change of base from
// the settings window (another embedded file, or another MySQL base from the MySQL page) and
// the screens it reloads; the mailbox's consult links; the alert popup's "Détail".
// Both engines: the program works on an embedded file or on a MariaDB base.
#include "DbTestSupport.h"
#include "WindowInput.h"
#include "TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <memory>

#include "app/Composition.h"
#include "candidates/ui/FormCV.h"
#include "companies/ui/FormContact.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "database/ConnectionFile.h"
#include "database/SharedDatabase.h"
#include "events/PopupAlerte.h"
#include "events/ui/FormPopupMail.h"
#include "mail/ui/FormMessagerie.h"
#include "platform/Paths.h"
#include "platform/ui/HtmlView.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"
#include "shell/NomsFenetres.h"
#include "shell/ui/FormAccueil.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "users/Bascule.h"
#include "users/ConnexionFichier.h"
#include "users/ConnexionMySQL.h"
#include "users/Rights.h"
#include "users/SecretBox.h"
#include "users/Settings.h"
#include "users/Users.h"
#include "users/ui/FormParametres.h"
#include "users/ui/LienParametres.h"
#include "users/ui/PageConnexionBase.h"
#include "users/ui/PageMySQL.h"
#include "shared/FormMessagerieFields.h"

namespace orv {
namespace {

// The program's composition, once per process whichever test asks first.
void composer()
{
    brancherModules();
}

void cliquer(QWidget* w)
{
    // An image button takes its clicks on its caption.
    if (auto* b = qobject_cast<BoutonOrv*>(w)) {
        input::mouseClick(b->caption(), Qt::LeftButton, {}, b->caption()->rect().center());
        return;
    }
    input::mouseClick(w, Qt::LeftButton, {}, QPoint(qMin(10, w->width() / 2), w->height() / 2));
    QApplication::processEvents();
}

// With ORV_SCREENSHOT_DIR set, the window is saved there as a PNG file to look at.
void capture(QWidget* w, const QString& nom)
{
    const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dossier.isEmpty() || !w)
        return;
    QApplication::processEvents();
    w->grab().save(QDir(dossier).filePath(nom + QStringLiteral(".png")));
}

// Every text of a tree, its groups opened: what the screen shows.
QStringList textes(KeyedTree* arbre)
{
    for (int passe = 0; passe < 3; ++passe) {
        for (QTreeWidgetItemIterator it(arbre); *it; ++it)
            (*it)->setExpanded(true);
        QApplication::processEvents();
    }
    QStringList t;
    for (QTreeWidgetItemIterator it(arbre); *it; ++it)
        t << (*it)->text(0);
    return t;
}

bool contient(const QStringList& textes, const QString& mot)
{
    for (const QString& t : textes)
        if (t.contains(mot, Qt::CaseInsensitive))
            return true;
    return false;
}

// A base of the program on either engine: an embedded file in a folder of its own, or a
// MariaDB base of the test server.
struct BaseTest {
    QString fichier;  // embedded
    std::unique_ptr<test::PooledMySqlBase> pool;
    Database db;

    bool ouvrir(Engine e, const QString& dossier)
    {
        if (e == Engine::MySQL) {
            pool = std::make_unique<test::PooledMySqlBase>();
            db = pool->open();
            return db.isOpen();
        }
        QDir().mkpath(dossier);
        fichier = QDir(dossier).filePath(QStringLiteral("Lumacontact.dat"));
        SqliteTarget t;
        t.path = fichier;
        t.createIfMissing = true;
        db = Database::sqlite(t);
        return db.open();
    }
    QString nomMySql() const { return pool ? pool->name() : QString(); }
    qint32 societe(const QString& nom)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, CP, Ville, Pays, Fax, "
                                              "Proprietaire) values (?, 'CLIENTS', '75008', 'Paris', 'France', '', '')"),
                               {nom}));
        return db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
    }
    void candidat(const QString& nom)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, StatutCV, Fonction, CP, NumSoc, NumContact) "
                                              "values (?, 'Jean', 'Disponible', 'Comptable', '69003', 0, 0)"),
                               {nom}));
    }
    QString texte(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toString(); }
    ~BaseTest()
    {
        db.close();
        pool.reset();
    }
};

class Portes : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        composer();
        state().reset();
        reinitialiserParametres();
        BaseCommune() = Database();
        setOpenRetryDelays(0, 0);
        racine = test::freshFolder(QStringLiteral("portes"));
        setKeyPathsForTests(QDir(racine).filePath(QStringLiteral("perso.key")),
                            QDir(racine).filePath(QStringLiteral("install.key")));
        QDir().mkpath(platform::commonDataFolder());
        for (const QString& f : {connexionOdbcFilePath(), fichierHistoBases(), fichierRedirection()})
            QFile::remove(f);
        ProgramState& st = state();
        st.UserName = QStringLiteral("claire");
        st.ComputerName = QStringLiteral("poste1");
        st.CheminInitial = QStringLiteral(ORV_BIN_DIR);
        ASSERT_TRUE(a.ouvrir(GetParam(), QDir(racine).filePath(QStringLiteral("A"))));
        if (GetParam() == Engine::MySQL) {
            // The workstation works on MySQL base A; its attachments in the data folder.
            st.Chemin = QDir(racine).filePath(QStringLiteral("donnees"));
            QDir().mkpath(st.Chemin + QStringLiteral("/PJ"));
            ASSERT_TRUE(EcrireConnexionODBC(test::mysqlConnectionText(a.nomMySql())));
            ChargerConnexionODBC();
            ASSERT_TRUE(EstMySQL());
        } else {
            st.Chemin = QFileInfo(a.fichier).absolutePath();
            QDir().mkpath(st.Chemin + QStringLiteral("/PJ"));
        }
        ChargerUtilisateurs();
        ASSERT_FALSE(st.Terminer);
        // The user is an administrator: every right.
        ASSERT_TRUE(a.db.execute(QStringLiteral("update Utilisateurs set Droits = ? where UserName <> 'Systeme'"),
                                 {kDroitsTous}));
        ChargerUtilisateurs();
        ASSERT_TRUE(ADroit(13));
        FormProspect::setAnimations(false);
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != principale_.data() && w->isVisible())
                w->close();
        if (FormMessagerie* m = FormMessagerie::instance())
            delete m;
        delete principale_.data();
        QApplication::processEvents();
        FormProspect::setAnimations(true);
        BaseCommune().close();
        BaseCommune() = Database();
        for (const QString& f : {connexionOdbcFilePath(), fichierHistoBases(), fichierRedirection()})
            QFile::remove(f);
        setKeyPathsForTests({}, {});
        state().reset();
    }

    // The main window with its company and candidate screens, as the start leaves them.
    void demarrer()
    {
        principale_ = new Principale;
        principale_->resize(1600, 1000);
        principale_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(principale_.data()));
        for (int icone : {0, 5})
            if (const EcranPrincipal* e = ecranPrincipal(icone); e && e->amenerDevant) {
                principale_->setEcranEnCours(icone);
                e->amenerDevant(principale_->zone());
            }
        QApplication::processEvents();
        ASSERT_NE(formProspect(), nullptr);
        ASSERT_NE(formCV(), nullptr);
    }

    // A click on the company's line of the company screen's tree.
    void cliquerSociete(const QString& nom)
    {
        // The company screen in front first (the icons are not loaded here: their screen comes
        // forward as the icon brings it).
        if (const EcranPrincipal* e = ecranPrincipal(0); e && e->amenerDevant) {
            principale_->setEcranEnCours(0);
            e->amenerDevant(principale_->zone());
            QApplication::processEvents();
        }
        FormProspect* f = formProspect();
        ASSERT_NE(f, nullptr);
        KeyedTree* arbre = f->panneau()->arbre();
        for (QTreeWidgetItemIterator it(arbre); *it; ++it)
            (*it)->setExpanded(true);
        QApplication::processEvents();
        QTreeWidgetItem* cible = nullptr;
        for (QTreeWidgetItemIterator it(arbre); *it; ++it)
            if ((*it)->childCount() == 0 && (*it)->text(0).contains(nom, Qt::CaseInsensitive))
                cible = *it;
        ASSERT_NE(cible, nullptr) << nom.toStdString();
        arbre->scrollToItem(cible);
        input::mouseClick(arbre->viewport(), Qt::LeftButton, {}, input::pointDeLigne(arbre->viewport(), arbre->visualItemRect(cible)));
        QApplication::processEvents();
    }

    // Types into a field of the company card, as the keyboard does.
    void taper(const QString& champ, const QString& texte)
    {
        auto* e = qobject_cast<QLineEdit*>(formProspect()->controle(champ));
        ASSERT_NE(e, nullptr) << champ.toStdString();
        e->setFocus();
        e->selectAll();
        input::keyClicks(e, texte);
    }

    // The screen on top of the main window's work area.
    QWidget* ecranDuDessus() const
    {
        QWidget* dessus = nullptr;
        for (QObject* o : principale_->zone()->children())
            if (auto* ecran = qobject_cast<QWidget*>(o); ecran && ecran->isVisible())
                dessus = ecran;
        return dessus;
    }

    QString racine;
    BaseTest a;
    QPointer<Principale> principale_;
};

// What both screens show, and where a save goes, after a change of base: B's records only, the
// save in B; the card edited on A before the change kept in A.
class PortesBascule : public Portes {
protected:
    // The change of base as the settings window makes it: page 8's "Se connecter à une base
    // collaborative" on an embedded file, page 19's "Se connecter à cette base de données" on a
    // MySQL base.
    void basculerVersB()
    {
        AfficherParam(GetParam() == Engine::MySQL ? 19 : 8);
        QApplication::processEvents();
        FormParametres* fenetre = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<FormParametres*>(w); f && f->isVisible())
                fenetre = f;
        ASSERT_NE(fenetre, nullptr);
        QPointer<FormParametres> garde(fenetre);
        MessageRecorder messages(ReponseOk);
        if (GetParam() == Engine::MySQL) {
            auto* page = fenetre->findChild<PageMySQL*>();
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(page->isVisible());
            const MySqlTarget t = test::mysqlTarget(b.nomMySql());
            const std::pair<const char*, QString> champs[] = {
                {"ODBCdriver", QStringLiteral("MariaDB")},
                {"ODBCserveur", t.host + QLatin1Char(':') + QString::number(t.port)},
                {"ODBCdatabase", t.database},
                {"ODBCid", t.user},
                {"ODBCpws", t.password},
                {"ODBCoption", QStringLiteral("3")}};
            for (const auto& [nom, valeur] : champs) {
                auto* e = page->findChild<QLineEdit*>(QString::fromLatin1(nom));
                ASSERT_NE(e, nullptr) << nom;
                e->selectAll();
                input::keyClicks(e, valeur);
                ASSERT_EQ(e->text(), valeur) << nom;
            }
            cliquer(page->findChild<LienParametres*>(QStringLiteral("Label22")));
            ASSERT_FALSE(messages.shown.isEmpty());
            EXPECT_EQ(messages.shown.last().texte, QStringLiteral("La base MySQL Duranval est désignée comme base par défaut"));
        } else {
            auto* page = fenetre->findChild<PageConnexionBase*>();
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(page->isVisible());
            page->choisirFichier = [this] { return b.fichier; };
            cliquer(page->Label5(88));
            EXPECT_EQ(state().Chemin, QFileInfo(b.fichier).absolutePath());
        }
        QApplication::processEvents();
        EXPECT_TRUE(!garde || !garde->isVisible()) << "the settings window closes after the change";
    }

    void SetUp() override
    {
        Portes::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The test's server answers without a ping and at once.
        services_ = servicesTestMySQL();
        servicesTestMySQL().pauses = false;
        servicesTestMySQL().pendant = {};
        servicesTestMySQL().ping = [](const QString&, const QString&) { return 1; };
        servicesTestMySQL().piloteDisponible = [] { return true; };
        ASSERT_TRUE(b.ouvrir(GetParam(), QDir(racine).filePath(QStringLiteral("B partagé"))));
        alpha = a.societe(QStringLiteral("ALPHA INDUSTRIE"));
        a.candidat(QStringLiteral("ARNAUD"));
        // B's company takes a number A also uses: a save by number would hit it.
        ASSERT_TRUE(b.db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Proprietaire) values (?, 'RESERVE', '')"),
                                 {alpha}));
        beta = b.societe(QStringLiteral("BETA CONSEIL"));
        b.candidat(QStringLiteral("BERNARD"));
        // The same user on B, an administrator there too.
        ASSERT_TRUE(b.db.execute(QStringLiteral("insert into Utilisateurs (UserName, ComputerName, Utilisateur, Droits, "
                                                "Parametres) values (?, ?, ?, ?, '')"),
                                 {a.texte(QStringLiteral("select UserName from Utilisateurs where UserName <> 'Systeme'")),
                                  a.texte(QStringLiteral("select ComputerName from Utilisateurs where UserName <> 'Systeme'")),
                                  state().Utilisateur, kDroitsTous}));
        ASSERT_EQ(b.texte(QStringLiteral("select count(*) from Societes where Num = ?"), {alpha}), QStringLiteral("1"));
    }
    void TearDown() override
    {
        servicesTestMySQL() = services_;
        Portes::TearDown();
    }

    BaseTest b;
    qint32 alpha = 0, beta = 0;
    ServicesTestMySQL services_;
};

TEST_P(PortesBascule, ScreensShowTheNewBaseAndSavesGoThere)
{
    demarrer();
    EXPECT_TRUE(contient(textes(formProspect()->panneau()->arbre()), QStringLiteral("ALPHA")));
    EXPECT_TRUE(contient(textes(formCV()->ListeCV()), QStringLiteral("ARNAUD")));
    QPointer<FormProspect> ancienEcranSocietes(formProspect());
    QPointer<FormCV> ancienEcranCandidats(formCV());

    // A change typed on A's company and not saved yet.
    cliquerSociete(QStringLiteral("ALPHA"));
    ASSERT_EQ(state().fieldText(fields::FormProspect::Num), QString::number(alpha));
    taper(QStringLiteral("Free2"), QStringLiteral("Client depuis 2019"));
    ASSERT_TRUE(state().fieldOn(fields::FormProspect::FicheModifiee));

    // The day's actions panel, open beside the screens.
    ASSERT_TRUE(ouvrirFenetre(fenetre::ListeActions));
    QPointer<QWidget> panneauJour = principale_->zone()->findChild<QWidget*>(fenetre::ListeActions);
    ASSERT_FALSE(panneauJour.isNull());

    basculerVersB();

    EXPECT_TRUE(panneauJour.isNull()) << "the day's actions of A leave with the screens";
    // Both screens were built anew, on B.
    EXPECT_TRUE(ancienEcranSocietes.isNull());
    EXPECT_TRUE(ancienEcranCandidats.isNull());
    ASSERT_NE(formProspect(), nullptr);
    ASSERT_NE(formCV(), nullptr);
    const QStringList societes = textes(formProspect()->panneau()->arbre());
    EXPECT_TRUE(contient(societes, QStringLiteral("BETA CONSEIL"))) << societes.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(contient(societes, QStringLiteral("ALPHA"))) << societes.join(QLatin1Char('|')).toStdString();
    const QStringList candidats = textes(formCV()->ListeCV());
    EXPECT_TRUE(contient(candidats, QStringLiteral("BERNARD"))) << candidats.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(contient(candidats, QStringLiteral("ARNAUD"))) << candidats.join(QLatin1Char('|')).toStdString();

    // The card edited on A went to A, and nowhere into B.
    EXPECT_EQ(a.texte(QStringLiteral("select Free2 from Societes where Num = ?"), {alpha}), QStringLiteral("Client depuis 2019"));
    EXPECT_EQ(b.texte(QStringLiteral("select count(*) from Societes where Free2 = 'Client depuis 2019'")), QStringLiteral("0"));
    EXPECT_EQ(b.texte(QStringLiteral("select RaisonSociale from Societes where Num = ?"), {alpha}), QStringLiteral("RESERVE"));

    // A save on the new screen goes to B: the identity opened from the summary, a field
    // typed, "Valider".
    cliquerSociete(QStringLiteral("BETA"));
    ASSERT_EQ(state().fieldText(fields::FormProspect::Num), QString::number(beta));
    cliquer(formProspect()->controle(QStringLiteral("Resume(0)")));
    ASSERT_TRUE(formProspect()->controle(QStringLiteral("CadreBleu1"))->isVisible());
    taper(QStringLiteral("Fax"), QStringLiteral("02 22 22 22 22"));
    cliquer(formProspect()->controle(QStringLiteral("Valider")));
    EXPECT_EQ(b.texte(QStringLiteral("select Fax from Societes where Num = ?"), {beta}), QStringLiteral("02 22 22 22 22"));
    EXPECT_EQ(a.texte(QStringLiteral("select count(*) from Societes where Fax = '02 22 22 22 22'")), QStringLiteral("0"));
    capture(principale_.data(), QStringLiteral("bascule-societes-") + QString::fromStdString(test::engineParamName({GetParam(), 0})));
}

ORV_BOTH_ENGINES(PortesBascule);

// The mailbox's consult links on a message shown: "Consulter le contact" opens the contact
// whose address sent it, "Consulter la société" the message's company.
TEST_P(Portes, MailboxOpensTheSendersContactAndCompany)
{
    demarrer();
    ProgramState& st = state();
    st.setSetting(QStringLiteral("MonEmail"), QStringLiteral("claire@cabinet.fr"));
    const qint32 soc = a.societe(QStringLiteral("DURAND SA"));
    ASSERT_TRUE(a.db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Email, Fonction) values "
                                            "(?, 'LEFORT', 'Anne', 'anne@autre.fr', 'Achats')"),
                             {soc}));
    ASSERT_TRUE(a.db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Email, Fonction) values "
                                            "(?, 'DURAND', 'Paul', 'paul@durand.fr', 'Gérant')"),
                             {soc}));
    const QString paul = a.texte(QStringLiteral("select Num from Contacts where Nom = 'DURAND'"));
    ASSERT_TRUE(a.db.execute(QStringLiteral("insert into Messages (NumSoc, DateHeure, nomExpediteur, EmailExpediteur, "
                                            "emaildestinataire, Sujet, Contenu, Type, Utilisateur) values "
                                            "(?, ?, 'Paul Durand', 'paul@durand.fr', 'claire@cabinet.fr', "
                                            "'Commande de mars', 'Bonjour', '', '')"),
                             {soc, QDateTime::currentDateTime()}));

    ASSERT_TRUE(ouvrirFenetre(fenetre::Messagerie));
    FormMessagerie* w = FormMessagerie::instance();
    ASSERT_NE(w, nullptr);
    w->resize(1500, 900);
    ASSERT_TRUE(w->listeMails()->waitForLoad(20000));
    ASSERT_TRUE(w->listeMails()->waitForText().contains(QStringLiteral("Commande de mars")));
    int vues = 0;
    QObject::connect(w, &FormMessagerie::vueAffichee, w, [&] { ++vues; });
    input::mouseClick(w->listeMails()->inputWidget(), Qt::LeftButton, {}, QPoint(40, 16));
    ASSERT_TRUE(QTest::qWaitFor([&] { return vues > 0; }, 10000));
    EXPECT_EQ(w->consulterContact()->text(), QStringLiteral("Consulter le contact Paul Durand"));
    ASSERT_TRUE(w->consulterContact()->isEnabled());

    input::mouseClick(w->consulterContact(), Qt::LeftButton, {}, QPoint(10, w->consulterContact()->height() / 2));
    QApplication::processEvents();
    FormContact* c = formContact();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->champ(QStringLiteral("Nom"))->text(), QStringLiteral("DURAND"));
    EXPECT_EQ(c->champ(QStringLiteral("Prenom"))->text(), QStringLiteral("Paul"));
    EXPECT_EQ(state().fieldText(fenetre::Contact + QStringLiteral(".Num")), paul);
    EXPECT_EQ(state().fieldText(fenetre::Contact + QStringLiteral(".NumSoc")), QString::number(soc));
    EXPECT_EQ(w->etat().NumContactEnCours, paul.toLongLong());
    capture(c, QStringLiteral("messagerie-contact"));
    c->close();

    // "Consulter la société", the candidate screen in front: the company screen comes over
    // it on the message's company; the mailbox, standing over the main window's left part,
    // is minimised.
    if (const EcranPrincipal* e = ecranPrincipal(5); e && e->amenerDevant)
        e->amenerDevant(principale_->zone());
    w->activateWindow();
    EXPECT_EQ(w->consulterSoc()->text(), QStringLiteral("Consulter la société DURAND SA"));
    ASSERT_TRUE(w->consulterSoc()->isEnabled());
    input::mouseClick(w->consulterSoc(), Qt::LeftButton, {}, QPoint(10, w->consulterSoc()->height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(state().fieldText(fields::FormProspect::Num), QString::number(soc));
    EXPECT_EQ(ecranDuDessus(), formProspect());
    EXPECT_TRUE(w->isMinimized());
}

// The alert popup's "Détail" on a reminder: the company screen, in front in the main window,
// shows the reminder's company; the home page closes; the popup stays.
TEST_P(Portes, AlertPopupDetailShowsTheCompany)
{
    demarrer();
    const qint32 soc = a.societe(QStringLiteral("GAMMA LOGISTIQUE"));
    // The calendar in front and the home page over it, as after the start.
    if (const EcranPrincipal* e = ecranPrincipal(1); e && e->amenerDevant)
        e->amenerDevant(principale_->zone());
    pageAccueil().amenerDevant(principale_->zone());
    QApplication::processEvents();
    ASSERT_NE(FormAccueil::instance(), nullptr);

    PopupAlerte* p = FormPopupMail();
    ASSERT_NE(p, nullptr);
    p->afficher();
    p->definirDe(kEnteteRappel.toString());
    p->definirContenu(QStringLiteral(" Immédiat\r\nGAMMA LOGISTIQUE\r\nRappeler pour le devis"));
    p->definirCleSoc(QString::number(soc));
    FormPopupMailWindow* w = FormPopupMailWindow::instance();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->detail()->isVisible());

    cliquer(w->detail());
    FormProspect* f = formProspect();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(state().fieldText(fields::FormProspect::Num), QString::number(soc));
    auto* raison = qobject_cast<QLabel*>(f->controle(QStringLiteral("Resume(0)")));
    ASSERT_NE(raison, nullptr);
    EXPECT_EQ(raison->text(), QStringLiteral("GAMMA LOGISTIQUE"));
    EXPECT_EQ(state().fieldText(fields::Principale::EcranEnCours), QStringLiteral("0"));
    EXPECT_EQ(ecranDuDessus(), f);
    EXPECT_EQ(FormAccueil::instance(), nullptr);
    EXPECT_TRUE(w->isVisible());
    capture(principale_.data(), QStringLiteral("popup-detail-principale"));
    capture(w, QStringLiteral("popup-detail"));
}

ORV_BOTH_ENGINES(Portes);

}
}
