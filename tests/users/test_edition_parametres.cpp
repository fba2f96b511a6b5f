// The settings window's logic on both engines: filling from the loaded settings, saving back
// to the right rows, the users page, the links, the purge and the rebuild of the word index.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

#include "DbTestSupport.h"
#include "DemarragePoste.h"
#include "TestEnv.h"
#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "platform/LocalMailStore.h"
#include "shared/Clock.h"
#include "shared/Footer.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "users/EditionParametres.h"
#include "users/GestionUtilisateurs.h"
#include "users/LiensInternet.h"
#include "users/MaintenanceParametres.h"
#include "users/ParametresHooks.h"
#include "users/SecretBox.h"
#include "users/Settings.h"
#include "users/Users.h"

using namespace orv;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

class Parametres : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        setOpenRetryDelays(0, 0);
        folder = test::freshFolder(QStringLiteral("param"));
        setKeyPathsForTests(QDir(folder).filePath(QStringLiteral("perso.key")),
                            QDir(folder).filePath(QStringLiteral("install.key")));
        demarrer();
        setFooterHandler([this](const QString& t) { pied += t; });
    }
    void TearDown() override
    {
        parametresHooks() = ParametresHooks();
        setFooterHandler({});
        test::arreterPoste();
        EngineTest::TearDown();
    }
    // A start of the program as this workstation: the base, the user's row, the settings.
    void demarrer()
    {
        test::demarrerPoste(GetParam(), folder, GetParam() == Engine::MySQL ? test::mysqlConnectionText(pooled->name()) : QString(),
                            sqlitePath);
    }
    QString ligne(const QString& userName)
    {
        return OuvrirBase()
            .scalar(QStringLiteral("Select Parametres from Utilisateurs where UserName = ?"), {userName})
            .toString();
    }
    void ajouterUtilisateur(const QString& userName, const QString& poste, const QString& nom,
                            const QString& droits = {}, const QString& parametres = {})
    {
        ASSERT_TRUE(OuvrirBase().execute(
            QStringLiteral("Insert into Utilisateurs (UserName, ComputerName, Utilisateur, Droits, Parametres) "
                           "values (?,?,?,?,?)"),
            {userName, poste, nom, droits, parametres}));
    }
    int indiceUtilisateur(const EditionParametres& e, const QString& debut)
    {
        const QStringList& l = e.controle(QStringLiteral("ListeUtilisateurs")).elements;
        for (int i = 0; i < l.size(); ++i)
            if (l[i].startsWith(debut))
                return i;
        return -1;
    }
    QString folder;
    QString pied;
};

}

// One value per page goes to the row it belongs to, and comes back after a new start.
TEST_P(Parametres, RoundTripOneValuePerPage)
{
    struct Cas {
        const char* controle;
        const char* valeur;
        const char* cle;  // the key in the row
        bool partage;
    };
    const Cas cas[] = {
        {"RaisonSociale", "Cabinet O'Neil", "RaisonSociale", true},
        {"MonEmail", "claire@exemple.fr", "MonEmail", false},
        {"POP3", "pop.exemple.fr", "POP3", false},
        {"PortCOM", "/dev/ttyUSB0", "PortCOM", false},
        {"EmailSMS", "sms@passerelle.fr", "EmailSMS", true},
        {"NomActionPerso", "Relance", "NomActionPerso", true},
        {"EmailConnu2", "jobs@site.fr", "EmailConnu2", true},
        {"GoogleAccount", "claire@gmail.com", "GoogleAccount", false},
        {"ChoixMEF", "2", "ChoixMEF", true},
        {"AffichageInitialCV(0)", "Suivi", "AffichageInitialCV", false},
        {"StrategieWeb", "1", "StrategieWeb", false},
    };
    EditionParametres e;
    e.ChargerDepuisPrincipale();
    for (const Cas& c : cas)
        e.setTexte(u8(c.controle), u8(c.valeur));
    e.setTexte(QStringLiteral("LibelleFree2CV"), QStringLiteral("Mobilité"));
    e.setEtat(QStringLiteral("Choix(0)"), 1);          // page 9: Outlook
    e.setEtat(QStringLiteral("WE"), 1);                 // page 7, a check box
    e.setEtat(QStringLiteral("MAJOutlook"), 1);         // page 13
    e.setTexte(QStringLiteral("Groupe(12)"), QStringLiteral("Embauchés"));
    e.setTexte(QStringLiteral("txtNom"), QStringLiteral("Martin"));
    MessageRecorder rec(ReponseOui);
    ASSERT_EQ(e.enregistrer(), FinEnregistrement::Effectue);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].texte, u8("Enregistrement effectué"));

    const QString systeme = ligne(QStringLiteral("Systeme"));
    const QString perso = ligne(QStringLiteral("claire"));
    for (const Cas& c : cas) {
        const QString l = u8(c.cle) + QLatin1Char('=') + u8(c.valeur) + QStringLiteral("\r\n");
        EXPECT_EQ((c.partage ? systeme : perso).contains(l), true) << c.cle;
        EXPECT_EQ((c.partage ? perso : systeme).contains(l), false) << c.cle;
    }
    EXPECT_TRUE(perso.contains(QStringLiteral("TypeEnvoi=0\r\n")));
    EXPECT_TRUE(perso.contains(QStringLiteral("MAJOutlook=1\r\n")));
    EXPECT_TRUE(perso.contains(QStringLiteral("MonNom=Martin\r\n")));
    EXPECT_TRUE(perso.contains(QStringLiteral("WE=1\r\n")));
    EXPECT_TRUE(systeme.contains(u8("LibelleFree=Personnalisable|Mobilité|Personnalisable|Personnalisable\r\n")));
    EXPECT_TRUE(systeme.contains(u8(";|Embauchés;\r\n")));

    demarrer();
    EditionParametres apres;
    apres.ChargerDepuisPrincipale();
    for (const Cas& c : cas)
        EXPECT_EQ(apres.texte(u8(c.controle)), u8(c.valeur)) << c.controle;
    EXPECT_EQ(apres.etat(QStringLiteral("Choix(0)")), 1);
    EXPECT_EQ(apres.etat(QStringLiteral("Choix(1)")), 0);
    EXPECT_EQ(apres.etat(QStringLiteral("WE")), 1);
    EXPECT_EQ(apres.texte(QStringLiteral("LibelleFree2CV")), u8("Mobilité"));
    EXPECT_EQ(apres.texte(QStringLiteral("Groupe(12)")), u8("Embauchés"));
    EXPECT_EQ(apres.texte(QStringLiteral("txtNom")), QStringLiteral("Martin"));
    EXPECT_EQ(apres.etat(QStringLiteral("OptionChoixMef(2)")), 1);
    EXPECT_EQ(apres.etat(QStringLiteral("StrategieCVWeb(1)")), 1);
}

// The window opened before another workstation saved the office's web site and its groups:
// changing the same fields here asks once; "Non" takes the other's values, which the window
// then shows and the base keeps.
TEST_P(Parametres, TheSameSettingChangedOnAnotherWorkstationIsShownOnceTaken)
{
    EditionParametres e;
    e.ChargerDepuisPrincipale();
    // The other workstation's save of the shared row.
    QString systeme = ligne(QStringLiteral("Systeme"));
    systeme += QStringLiteral("SiteWeb=www.autre.fr\r\n");
    ASSERT_TRUE(db.execute(QStringLiteral("update Utilisateurs set Parametres = ? where UserName = 'Systeme'"), {systeme}));
    e.setTexte(QStringLiteral("SiteWeb"), QStringLiteral("www.moi.fr"));
    e.setTexte(QStringLiteral("RaisonSociale"), QStringLiteral("Cabinet Martin"));
    MessageRecorder rec(ReponseNon);
    ASSERT_EQ(e.enregistrer(), FinEnregistrement::Effectue);
    ASSERT_EQ(rec.shown.size(), 2);
    EXPECT_TRUE(rec.shown[0].texte.contains(QStringLiteral("« Site Web »")) && rec.shown[0].texte.contains(QStringLiteral("« www.autre.fr »")))
        << rec.shown[0].texte.toStdString();
    EXPECT_EQ(e.texte(QStringLiteral("SiteWeb")), QStringLiteral("www.autre.fr"));
    EXPECT_EQ(state().setting(QStringLiteral("SiteWeb")), QStringLiteral("www.autre.fr"));
    EXPECT_TRUE(ligne(QStringLiteral("Systeme")).contains(QStringLiteral("SiteWeb=www.autre.fr\r\n")));
    EXPECT_TRUE(ligne(QStringLiteral("Systeme")).contains(QStringLiteral("RaisonSociale=Cabinet Martin\r\n")));
}

// One save writes the shared row and the user's row together: when the base refuses the
// second, the first is not kept either, the user is told in French, and the next save writes
// both. A save cut short by a kill is rolled back the same way.
TEST_P(Parametres, ASaveTheBaseRefusesHalfOfLeavesBothRowsAsTheyWere)
{
    const QString refus = GetParam() == Engine::MySQL
        ? QStringLiteral("create trigger refus before update on Utilisateurs for each row begin "
                         "if new.UserName = 'claire' then signal sqlstate '45000' set message_text = 'refus'; "
                         "end if; end")
        : QStringLiteral("create trigger refus before update on Utilisateurs when new.UserName = 'claire' "
                         "begin select raise(abort, 'refus'); end");
    ASSERT_TRUE(db.execute(refus, {}, StatementForm::Native)) << db.lastError().description.toStdString();
    const QString systemeAvant = ligne(QStringLiteral("Systeme"));
    const QString claireAvant = ligne(QStringLiteral("claire"));
    state().setField(QStringLiteral("Principale.Visible"), true);
    EditionParametres e;
    e.ChargerDepuisPrincipale();
    e.setTexte(QStringLiteral("RaisonSociale"), QStringLiteral("Cabinet Martin"));
    e.setTexte(QStringLiteral("MonEmail"), QStringLiteral("claire@exemple.fr"));
    {
        MessageRecorder rec;
        EXPECT_EQ(e.enregistrer(), FinEnregistrement::EchecEcriture);
        ASSERT_EQ(rec.shown.size(), 1);
        EXPECT_EQ(rec.shown[0].texte, u8("Problème lors de l'enregistrement des paramètres"));
    }
    EXPECT_EQ(ligne(QStringLiteral("Systeme")), systemeAvant);
    EXPECT_EQ(ligne(QStringLiteral("claire")), claireAvant);

    ASSERT_TRUE(db.execute(QStringLiteral("drop trigger refus"), {}, StatementForm::Native));
    MessageRecorder rec;
    EXPECT_EQ(e.enregistrer(), FinEnregistrement::Effectue);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].texte, u8("Enregistrement effectué"));
    EXPECT_TRUE(ligne(QStringLiteral("Systeme")).contains(QStringLiteral("RaisonSociale=Cabinet Martin\r\n")));
    EXPECT_TRUE(ligne(QStringLiteral("claire")).contains(QStringLiteral("MonEmail=claire@exemple.fr\r\n")));
}

// A workstation that saves its settings again and again (started by the kill test below): each
// save gives the shared row and the user's row the same number.
TEST(ReglagesEnfant, Run)
{
    const QString moteur = qEnvironmentVariable("ORV_REGLAGES_ENFANT_MOTEUR");
    if (moteur.isEmpty())
        GTEST_SKIP() << "started by the kill test of Parametres only";
    const QString base = qEnvironmentVariable("ORV_REGLAGES_ENFANT_BASE");
    const QString dossier = qEnvironmentVariable("ORV_REGLAGES_ENFANT_DOSSIER");
    const bool mysql = moteur == QLatin1String("mysql");
    setOpenRetryDelays(0, 0);
    setKeyPathsForTests(QDir(dossier).filePath(QStringLiteral("perso.key")),
                        QDir(dossier).filePath(QStringLiteral("install.key")));
    state().reset();
    reinitialiserParametres();
    state().UserName = QStringLiteral("claire");
    state().ComputerName = QStringLiteral("poste1");
    state().Commande = QStringLiteral("Auto");
    if (mysql) {
        state().Chemin = dossier;
        state().setSetting(QStringLiteral("ODBCconnexion"), test::mysqlConnectionText(base));
        QFile f(connexionOdbcFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x\r\n");
    } else {
        state().Chemin = QFileInfo(base).absolutePath();
    }
    ChargerUtilisateurs();
    if (mysql)
        state().setSetting(QStringLiteral("ODBCconnexion"), test::mysqlConnectionText(base));
    std::printf("pret\n");
    std::fflush(stdout);
    for (int i = 1;; ++i) {
        state().setSetting(QStringLiteral("RaisonSociale"), QStringLiteral("Cabinet %1").arg(i));
        state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("%1@exemple.fr").arg(i));
        ASSERT_TRUE(EnregistrerParametres());
    }
}

// Workstations killed at random moments of their saves: the shared row and the user's row
// always hold the values of one and the same save.
TEST_P(Parametres, AKillDuringASaveLeavesBothRowsOfTheSameSave)
{
    db.close();
    BaseCommune().close();
    BaseCommune() = Database();
    const quint32 graine = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << graine);
    QRandomGenerator hasard(graine);
    const QRegularExpression cabinet(QStringLiteral("RaisonSociale=Cabinet (\\d+)\r\n"));
    const QRegularExpression email(QStringLiteral("MonEmail=(\\d+)@exemple.fr\r\n"));
    int sauvees = 0;
    for (int tour = 0; tour < 12; ++tour) {
        QProcess enfant;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORV_REGLAGES_ENFANT_MOTEUR"),
                   GetParam() == Engine::MySQL ? QStringLiteral("mysql") : QStringLiteral("sqlite"));
        env.insert(QStringLiteral("ORV_REGLAGES_ENFANT_BASE"),
                   GetParam() == Engine::MySQL ? pooled->name() : sqlitePath);
        env.insert(QStringLiteral("ORV_REGLAGES_ENFANT_DOSSIER"), folder);
        enfant.setProcessEnvironment(env);
        enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ReglagesEnfant.Run")});
        ASSERT_TRUE(enfant.waitForStarted());
        QByteArray sortie;
        while (!sortie.contains("pret") && enfant.waitForReadyRead(30000))
            sortie += enfant.readAllStandardOutput();
        ASSERT_TRUE(sortie.contains("pret")) << sortie.toStdString();
        QThread::msleep(20 + hasard.bounded(300));
        enfant.kill();
        enfant.waitForFinished();

        const QString systeme = ligne(QStringLiteral("Systeme"));
        const QString claire = ligne(QStringLiteral("claire"));
        const auto s = cabinet.match(systeme);
        const auto c = email.match(claire);
        ASSERT_EQ(s.hasMatch(), c.hasMatch()) << systeme.toStdString() << "\n" << claire.toStdString();
        if (s.hasMatch()) {
            EXPECT_EQ(s.captured(1), c.captured(1)) << "tour " << tour;
            ++sauvees;
        }
        BaseCommune().close();
        BaseCommune() = Database();
    }
    EXPECT_GT(sauvees, 0) << "no save finished before its kill";
}

// The file of the office's certificate authorities is picked on the mail page, saved in the
// user's row and read back at the next start, where the transfer layer takes it.
TEST_P(Parametres, CertificateAuthorityFilePickedOnTheMailPage)
{
    const QString fichier = QDir(folder).filePath(QStringLiteral("AC du bureau.pem"));
    EditionParametres e;
    e.ChargerDepuisPrincipale();
    EXPECT_EQ(e.controle(QStringLiteral("CertificatsAC")).page, 4);
    QString propose = fichier;
    e.choisirCertificats = [&] { return propose; };
    e.cliquer(QStringLiteral("ChoisirCertificatsAC"));
    EXPECT_EQ(e.texte(QStringLiteral("CertificatsAC")), fichier);
    propose.clear();  // a cancelled dialog keeps the file chosen
    e.cliquer(QStringLiteral("ChoisirCertificatsAC"));
    EXPECT_EQ(e.texte(QStringLiteral("CertificatsAC")), fichier);
    MessageRecorder rec(ReponseOui);
    ASSERT_EQ(e.enregistrer(), FinEnregistrement::Effectue);
    EXPECT_TRUE(ligne(QStringLiteral("claire")).contains(QStringLiteral("CertificatsAC=") + fichier + QStringLiteral("\r\n")));
    EXPECT_FALSE(ligne(QStringLiteral("Systeme")).contains(QStringLiteral("CertificatsAC")));

    demarrer();
    EXPECT_EQ(state().setting(QStringLiteral("CertificatsAC")), fichier);
    EditionParametres apres;
    apres.ChargerDepuisPrincipale();
    EXPECT_EQ(apres.texte(QStringLiteral("CertificatsAC")), fichier);
}

// The workstation's calendar file is named on the calendars page beside the Outlook switch:
// a new name is made an empty calendar at once, the name is saved in the user's row and read
// back at the next start, where the calendar layer opens it; a file that cannot be made is
// told and not kept.
TEST_P(Parametres, CalendarFileNamedOnTheCalendarsPage)
{
    const QString fichier = QDir(folder).filePath(QStringLiteral("agenda de Claire.ics"));
    EditionParametres e;
    e.ChargerDepuisPrincipale();
    EXPECT_EQ(e.controle(QStringLiteral("AgendaIcs")).page, 13);
    QString propose = QDir(folder).filePath(QStringLiteral("absent/sous/dossier.ics"));
    e.choisirFichierCalendrier = [&] { return propose; };
    {
        MessageRecorder rec;
        e.cliquer(QStringLiteral("ChoisirAgendaIcs"));
        ASSERT_EQ(rec.shown.size(), 1);
        EXPECT_TRUE(rec.shown[0].texte.contains(QStringLiteral("n'a pu être créé"))) << rec.shown[0].texte.toStdString();
        EXPECT_TRUE(e.texte(QStringLiteral("AgendaIcs")).isEmpty());
    }
    propose = fichier;
    e.cliquer(QStringLiteral("ChoisirAgendaIcs"));
    EXPECT_EQ(e.texte(QStringLiteral("AgendaIcs")), fichier);
    EXPECT_TRUE(platform::LocalCalendar(fichier).open());
    propose.clear();  // a cancelled dialog keeps the file chosen
    e.cliquer(QStringLiteral("ChoisirAgendaIcs"));
    EXPECT_EQ(e.texte(QStringLiteral("AgendaIcs")), fichier);
    MessageRecorder rec(ReponseOui);
    ASSERT_EQ(e.enregistrer(), FinEnregistrement::Effectue);
    EXPECT_TRUE(ligne(QStringLiteral("claire")).contains(QStringLiteral("AgendaIcs=") + fichier + QStringLiteral("\r\n")));
    EXPECT_FALSE(ligne(QStringLiteral("Systeme")).contains(QStringLiteral("AgendaIcs")));

    demarrer();
    EXPECT_EQ(state().setting(QStringLiteral("AgendaIcs")), fichier);
    EditionParametres apres;
    apres.ChargerDepuisPrincipale();
    EXPECT_EQ(apres.texte(QStringLiteral("AgendaIcs")), fichier);
}

// The workstation's contacts folder is picked on the calendars page beside the calendar file,
// saved in the user's row and read back at the next start, where the reading of the mail
// client's messages and the import of its contacts find it; a cancelled pick keeps it.
TEST_P(Parametres, ContactsFolderPickedOnTheCalendarsPage)
{
    const QString dossier = QDir(folder).filePath(QStringLiteral("contacts de Claire"));
    ASSERT_TRUE(QDir().mkpath(dossier));
    EditionParametres e;
    e.ChargerDepuisPrincipale();
    EXPECT_EQ(e.controle(QStringLiteral("ContactsVcf")).page, 13);
    EXPECT_EQ(e.controle(QStringLiteral("ChoisirContactsVcf")).page, 13);
    QString propose = dossier;
    e.choisirDossierVcf = [&] { return propose; };
    e.cliquer(QStringLiteral("ChoisirContactsVcf"));
    EXPECT_EQ(e.texte(QStringLiteral("ContactsVcf")), dossier);
    propose.clear();
    e.cliquer(QStringLiteral("ChoisirContactsVcf"));
    EXPECT_EQ(e.texte(QStringLiteral("ContactsVcf")), dossier);
    MessageRecorder rec(ReponseOui);
    ASSERT_EQ(e.enregistrer(), FinEnregistrement::Effectue);
    EXPECT_TRUE(ligne(QStringLiteral("claire")).contains(QStringLiteral("ContactsVcf=") + dossier + QStringLiteral("\r\n")));
    EXPECT_FALSE(ligne(QStringLiteral("Systeme")).contains(QStringLiteral("ContactsVcf")));

    demarrer();
    EXPECT_EQ(state().setting(QLatin1String(platform::kReglageContactsVcf)), dossier);
    EditionParametres apres;
    apres.ChargerDepuisPrincipale();
    EXPECT_EQ(apres.texte(QStringLiteral("ContactsVcf")), dossier);
}

// The candidate labels take a text of four parts and keep theirs otherwise; the groups text
// keeps 13 items even with only three named groups.
TEST_P(Parametres, CustomLabelsAndGroups)
{
    const struct {
        const char* libelles;
        const char* attendu[4];
    } cas[] = {{"Permis|Langues|Mobilité|Salaire", {"Permis", "Langues", "Mobilité", "Salaire"}},
               {"Permis|Langues", {"Personnalisable", "Personnalisable", "Personnalisable", "Personnalisable"}}};
    for (const auto& c : cas) {
        state().setSetting(QStringLiteral("LibelleFree"), u8(c.libelles));
        EditionParametres e;
        e.ChargerDepuisPrincipale();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(e.texte(QStringLiteral("LibelleFree%1CV").arg(i + 1)), u8(c.attendu[i])) << c.libelles;
    }
    state().setSetting(QStringLiteral("ListeGroupes"), u8("Pressentis;|Rejetés;Cand - Rejet|Vivier"));
    EditionParametres e;
    e.setTexte(QStringLiteral("Groupe(2)"), QStringLiteral("Ancien"));
    e.setTexte(QStringLiteral("Groupe(5)"), u8("Gardé"));
    e.ChargerDepuisPrincipale();
    EXPECT_EQ(e.texte(QStringLiteral("Groupe(0)")), QStringLiteral("Pressentis"));
    EXPECT_EQ(e.texte(QStringLiteral("ModeleEmail(0)")), QString());
    EXPECT_EQ(e.texte(QStringLiteral("Groupe(1)")), u8("Rejetés"));
    EXPECT_EQ(e.texte(QStringLiteral("ModeleEmail(1)")), QStringLiteral("Cand - Rejet"));
    // An item without ";" is a template name; its group keeps its text.
    EXPECT_EQ(e.texte(QStringLiteral("Groupe(2)")), QStringLiteral("Ancien"));
    EXPECT_EQ(e.texte(QStringLiteral("ModeleEmail(2)")), QStringLiteral("Vivier"));
    EXPECT_EQ(e.texte(QStringLiteral("Groupe(5)")), u8("Gardé"));

    e.setTexte(QStringLiteral("Groupe(5)"), QString());
    MessageRecorder rec(ReponseOui);
    ASSERT_EQ(e.enregistrer(), FinEnregistrement::Effectue);
    const QString groupes = state().setting(QStringLiteral("ListeGroupes"));
    EXPECT_EQ(groupes.split(QLatin1Char('|')).size(), 13);
    EXPECT_EQ(groupes, u8("Pressentis;|Rejetés;Cand - Rejet|Ancien;Vivier|;|;|;|;|;|;|;|;|;|;"));
}

// A POP3 account saved with the SMTP send mode and no SMTP server: reading mail needs none,
// so the save goes through like any other, once.
TEST_P(Parametres, APop3AccountSavesWithoutAnSmtpServer)
{
    // The open screens take the custom-field labels only from a save that wrote them.
    int libellesAppliques = 0;
    parametresHooks().appliquerLibellesLibres = [&] {
        ++libellesAppliques;
        EXPECT_TRUE(ligne(QStringLiteral("claire")).contains(QStringLiteral("MonEmail=neuf@exemple.fr\r\n")));
    };
    EditionParametres e;
    e.ChargerDepuisPrincipale();
    e.setTexte(QStringLiteral("MonEmail"), QStringLiteral("neuf@exemple.fr"));
    e.setEtat(QStringLiteral("Choix(2)"), 1);
    e.setTexte(QStringLiteral("POP3"), QStringLiteral("pop.exemple.fr"));
    e.setTexte(QStringLiteral("CodeUtilisateur"), QStringLiteral("claire.pop"));
    e.setTexte(QStringLiteral("SMTP"), QStringLiteral("   "));
    MessageRecorder rec(ReponseOui);
    EXPECT_EQ(e.enregistrer(), FinEnregistrement::Effectue);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].texte, QStringLiteral("Enregistrement effectué"));
    EXPECT_TRUE(ligne(QStringLiteral("claire")).contains(QStringLiteral("MonEmail=neuf@exemple.fr\r\n")));
    EXPECT_EQ(state().setting(QStringLiteral("POP3")), QStringLiteral("pop.exemple.fr"));
    EXPECT_EQ(state().setting(QStringLiteral("CodeUtilisateur")), QStringLiteral("claire.pop"));
    EXPECT_EQ(state().setting(QStringLiteral("TypeEnvoi")), QStringLiteral("2"));
    EXPECT_EQ(libellesAppliques, 1);
}

// The attachment folder typed on page 19 loses its final separator when saved there on a
// MySQL base, and only then; a page switch puts the running program's folder back.
TEST_P(Parametres, AttachmentFolderSavedFromTheMySQLPage)
{
    const bool mysql = GetParam() == Engine::MySQL;
    const struct {
        int page;
        QString tape;
        QString garde;
    } cas[] = {{19, folder + QStringLiteral("\\"), mysql ? folder : folder + QStringLiteral("\\")},
               {0, folder + QStringLiteral("\\"), folder + QStringLiteral("\\")}};
    for (const auto& c : cas) {
        EditionParametres e;
        e.ChargerDepuisPrincipale();
        ASSERT_TRUE(e.afficherPage(c.page));
        e.setTexte(QStringLiteral("ODBCcheminPJ"), c.tape);
        MessageRecorder rec(ReponseOui);
        ASSERT_EQ(e.enregistrer(), FinEnregistrement::Effectue) << c.page;
        EXPECT_EQ(state().setting(QStringLiteral("ODBCcheminPJ")), c.garde) << c.page;
        EXPECT_TRUE(ligne(QStringLiteral("claire")).contains(QStringLiteral("ODBCcheminPJ=") + c.garde + QStringLiteral("\r\n")))
            << c.page;
        state().setSetting(QStringLiteral("ODBCcheminPJ"), folder);
        EnregistrerParametres();
    }
    EditionParametres e;
    e.ChargerDepuisPrincipale();
    e.afficherPage(19);
    e.setTexte(QStringLiteral("ODBCcheminPJ"), QStringLiteral("/ailleurs"));
    e.afficherPage(16);
    EXPECT_EQ(e.texte(QStringLiteral("ODBCcheminPJ")), folder);
}

// The attachment folder is kept in the user's row, which the user's other workstations share:
// a folder that does not exist here is not taken. Asked, the user names this workstation's
// folder, which holds for its next starts; nobody to ask, the documents go into the MySQL base
// (the data folder of a file base). The row keeps the other workstation's folder throughout.
TEST_P(Parametres, AttachmentFolderOfAnotherWorkstationIsNotTaken)
{
    const bool mysql = GetParam() == Engine::MySQL;
    const QString autre = QStringLiteral("/home/poste2/OrvelleV5/PJ");
    const QString ligneAutre = QStringLiteral("ODBCcheminPJ=") + autre + QStringLiteral("\r\n");
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle")).remove(QStringLiteral("Poste"));
    state().setSetting(QStringLiteral("ODBCcheminPJ"), autre);
    ASSERT_TRUE(EnregistrerParametres());
    ASSERT_TRUE(ligne(QStringLiteral("claire")).contains(ligneAutre));

    // An unattended start: nobody to ask.
    demarrer();
    const QString donnees = state().Chemin;
    EXPECT_EQ(donnees, mysql ? folder : QFileInfo(sqlitePath).absolutePath());
    EXPECT_EQ(state().setting(QStringLiteral("ODBCcheminPJ")),
              mysql ? QDir(donnees).filePath(QStringLiteral("PJ")) + QStringLiteral("(MySQL)") : donnees);
    EXPECT_EQ(EstFichiersODBC(), mysql);
    ASSERT_TRUE(EnregistrerParametres());
    EXPECT_TRUE(ligne(QStringLiteral("claire")).contains(ligneAutre));

    // The user at this workstation names its own folder.
    const QString ici = test::freshFolder(QStringLiteral("pj-poste1"));
    int demandes = 0;
    parametresHooks().choisirDossier = [&](const QString&) {
        ++demandes;
        return ici;
    };
    state().Commande.clear();
    state().setSetting(QStringLiteral("ODBCcheminPJ"), autre);
    {
        MessageRecorder rec(ReponseOui);
        dossierPJDuPoste();
        ASSERT_EQ(rec.shown.size(), 1);
        EXPECT_TRUE(rec.shown[0].texte.startsWith(QStringLiteral("Le dossier des documents joints « ") + autre
                                                  + QStringLiteral(" » n'existe pas sur ce poste")));
    }
    EXPECT_EQ(demandes, 1);
    EXPECT_EQ(state().setting(QStringLiteral("ODBCcheminPJ")), ici);
    EXPECT_EQ(state().Chemin, mysql ? ici : donnees);
    ASSERT_TRUE(EnregistrerParametres());
    EXPECT_TRUE(ligne(QStringLiteral("claire")).contains(ligneAutre));

    // The next start of this workstation takes its folder without asking.
    {
        MessageRecorder rec(ReponseOui);
        demarrer();
        EXPECT_TRUE(rec.shown.isEmpty());
    }
    EXPECT_EQ(demandes, 1);
    EXPECT_EQ(state().setting(QStringLiteral("ODBCcheminPJ")), ici);
    // A folder typed on the MySQL page is the user's choice and reaches the row.
    state().setSetting(QStringLiteral("ODBCcheminPJ"), folder);
    ASSERT_TRUE(EnregistrerParametres());
    EXPECT_TRUE(ligne(QStringLiteral("claire")).contains(QStringLiteral("ODBCcheminPJ=") + folder + QStringLiteral("\r\n")));
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle")).remove(QStringLiteral("Poste"));
}

// The Google box shows what was saved and "Se connecter" shows for an account address, so
// a save right after opening keeps the synchronisation as it was.
TEST_P(Parametres, GoogleBoxShowsTheSavedStateAfterFilling)
{
    for (const char* sauve : {"1", "0"}) {
        state().setSetting(QStringLiteral("UseGoogleAccount"), QString::fromLatin1(sauve));
        state().setSetting(QStringLiteral("GoogleAccount"), QStringLiteral("claire@gmail.com"));
        EditionParametres e;
        e.ChargerDepuisPrincipale();
        EXPECT_EQ(e.etat(QStringLiteral("UseGoogleAccount")), QByteArray(sauve).toInt()) << sauve;
        EXPECT_TRUE(e.visible(QStringLiteral("Label11"))) << sauve;
        MessageRecorder rec(ReponseOui);
        ASSERT_EQ(e.enregistrer(), FinEnregistrement::Effectue);
        EXPECT_TRUE(ligne(QStringLiteral("claire")).contains(QStringLiteral("UseGoogleAccount=") + QString::fromLatin1(sauve)
                                                             + QStringLiteral("\r\n")))
            << sauve;
    }
    // Without an address, no "Se connecter".
    state().setSetting(QStringLiteral("GoogleAccount"), QStringLiteral("claire"));
    EditionParametres e;
    e.ChargerDepuisPrincipale();
    EXPECT_FALSE(e.visible(QStringLiteral("Label11")));
}

// On a first start nothing was read from the rows yet: a key another workstation then writes,
// and that this window leaves alone, still keeps the other workstation's value.
TEST_P(Parametres, FirstStartSaveKeepsAnotherWorkstationsKeys)
{
    EditionParametres e;
    e.ChargerDepuisPrincipale();
    Database db = OuvrirBase();
    const auto poser = [&](const QString& userName, const QString& computer, const QString& ligne) {
        const QVariant t = db.scalar(QStringLiteral("select Parametres from Utilisateurs where UserName = ?"), {userName});
        if (t.isValid())
            ASSERT_TRUE(db.execute(QStringLiteral("update Utilisateurs set Parametres = ? where UserName = ?"),
                                   {t.toString() + ligne + QStringLiteral("\r\n"), userName}));
        else
            ajouterUtilisateur(userName, computer, userName, {}, ligne + QStringLiteral("\r\n"));
    };
    poser(QStringLiteral("claire"), QStringLiteral("poste1"), QStringLiteral("POP3=pop.autre.fr"));
    poser(QStringLiteral("Systeme"), QString(), u8("ListeGroupes=Présélection;|;|;|;|;|;|;|;|;|;|;|;"));

    e.setTexte(QStringLiteral("MonEmail"), QStringLiteral("claire@exemple.fr"));
    MessageRecorder rec(ReponseOui);
    ASSERT_EQ(e.enregistrer(), FinEnregistrement::Effectue);
    const QString perso = ligne(QStringLiteral("claire"));
    EXPECT_TRUE(perso.contains(QStringLiteral("MonEmail=claire@exemple.fr\r\n")));
    EXPECT_TRUE(perso.contains(QStringLiteral("POP3=pop.autre.fr\r\n"))) << perso.toStdString();
    EXPECT_TRUE(ligne(QStringLiteral("Systeme")).contains(u8("ListeGroupes=Présélection;|;|;|;|;|;|;|;|;|;|;|;\r\n")))
        << ligne(QStringLiteral("Systeme")).toStdString();
}

// The window was opened before another workstation of the same user saved its settings: its
// save writes only what was changed in it, and the other workstation's keys stay, in the
// user's row and in the shared row alike.
TEST_P(Parametres, SaveKeepsAnotherWorkstationsKeys)
{
    state().setSetting(QStringLiteral("UseGoogleAccount"), QStringLiteral("1"));
    state().setSetting(QStringLiteral("POP3"), QStringLiteral("pop.exemple.fr"));
    state().setSetting(QStringLiteral("RaisonSociale"), QStringLiteral("Cabinet Martin"));
    ASSERT_TRUE(EnregistrerParametres());
    EditionParametres e;
    e.ChargerDepuisPrincipale();

    // Meanwhile the other workstation saves its own changes into both rows.
    const auto remplacer = [](QString t, const QString& cle, const QString& valeur) {
        const qsizetype p = t.indexOf(cle + QLatin1Char('='));
        const qsizetype fin = t.indexOf(QStringLiteral("\r\n"), p);
        return t.replace(p, fin - p, cle + QLatin1Char('=') + valeur);
    };
    Database db = OuvrirBase();
    ASSERT_TRUE(db.execute(QStringLiteral("update Utilisateurs set Parametres = ? where UserName = 'claire'"),
                           {remplacer(ligne(QStringLiteral("claire")), QStringLiteral("POP3"), QStringLiteral("pop.autre.fr"))}));
    ASSERT_TRUE(db.execute(QStringLiteral("update Utilisateurs set Parametres = ? where UserName = 'Systeme'"),
                           {remplacer(ligne(QStringLiteral("Systeme")), QStringLiteral("RaisonSociale"),
                                      QStringLiteral("Cabinet Martin & Associés"))}));

    e.setTexte(QStringLiteral("MonEmail"), QStringLiteral("claire@exemple.fr"));
    MessageRecorder rec(ReponseOui);
    ASSERT_EQ(e.enregistrer(), FinEnregistrement::Effectue);
    const QString perso = ligne(QStringLiteral("claire"));
    EXPECT_TRUE(perso.contains(QStringLiteral("MonEmail=claire@exemple.fr\r\n")));
    EXPECT_TRUE(perso.contains(QStringLiteral("POP3=pop.autre.fr\r\n"))) << perso.toStdString();
    EXPECT_TRUE(perso.contains(QStringLiteral("UseGoogleAccount=1\r\n")));
    EXPECT_TRUE(ligne(QStringLiteral("Systeme")).contains(u8("RaisonSociale=Cabinet Martin & Associés\r\n")));

    // A second save from the same window, after a further change elsewhere, keeps it too.
    ASSERT_TRUE(db.execute(QStringLiteral("update Utilisateurs set Parametres = ? where UserName = 'claire'"),
                           {remplacer(ligne(QStringLiteral("claire")), QStringLiteral("POP3"), QStringLiteral("pop.trois.fr"))}));
    e.setTexte(QStringLiteral("SMTP"), QStringLiteral("smtp.exemple.fr"));
    ASSERT_EQ(e.enregistrer(), FinEnregistrement::Effectue);
    EXPECT_TRUE(ligne(QStringLiteral("claire")).contains(QStringLiteral("POP3=pop.trois.fr\r\n")));
    EXPECT_TRUE(ligne(QStringLiteral("claire")).contains(QStringLiteral("SMTP=smtp.exemple.fr\r\n")));
}

// The users page: the list, a user's detail and rights, and who may be edited.
TEST_P(Parametres, UsersPageShowsRowsAndRights)
{
    ajouterUtilisateur(QStringLiteral("bruno"), QStringLiteral("poste2"), QStringLiteral("Bruno"),
                       QStringLiteral("1;0;1;"), u8("MonService=VENTES\r\nCalendrierMasquéPourAutrui=1\r\n"));
    ajouterUtilisateur(QStringLiteral("chloe"), QStringLiteral("poste3"), QStringLiteral("Chloe"), QString(),
                       u8("CalendrierMasquéPourAutrui=0\r\n"));
    EditionParametres e;
    e.ChargerDepuisPrincipale();
    ChargerListeUtilisateurs(e);
    const QStringList items = e.controle(QStringLiteral("ListeUtilisateurs")).elements;
    EXPECT_TRUE(items.contains(QStringLiteral("Systeme")));
    EXPECT_TRUE(items.contains(QStringLiteral("Bruno sur poste2")));
    EXPECT_EQ(e.texte(QStringLiteral("Label5(93)")), u8("Utilisateurs identifiés (3)"));

    e.setIndice(QStringLiteral("ListeUtilisateurs"), indiceUtilisateur(e, QStringLiteral("Bruno")));
    EXPECT_EQ(e.texte(QStringLiteral("UserName")), QStringLiteral("bruno"));
    EXPECT_EQ(e.texte(QStringLiteral("Service")), QStringLiteral("VENTES"));
    EXPECT_EQ(e.etat(u8("CalendrierMasquéPourAutrui")), 1);
    const QList<bool> droitsBruno = e.controle(QStringLiteral("ListeDroits")).selection;
    ASSERT_EQ(droitsBruno.size(), 18);
    EXPECT_EQ(droitsBruno.mid(0, 4), (QList<bool>{true, false, true, false}));  // missing positions: not held
    EXPECT_TRUE(e.actif(QStringLiteral("ListeDroits")));

    // Empty rights: 0 to 16 held, 17 not; no service line: empty service.
    e.setIndice(QStringLiteral("ListeUtilisateurs"), indiceUtilisateur(e, QStringLiteral("Chloe")));
    const QList<bool> droitsChloe = e.controle(QStringLiteral("ListeDroits")).selection;
    EXPECT_EQ(droitsChloe.count(true), 17);
    EXPECT_FALSE(droitsChloe[17]);
    EXPECT_EQ(e.texte(QStringLiteral("Service")), QString());
    EXPECT_EQ(e.etat(u8("CalendrierMasquéPourAutrui")), 0);

    // Nobody edits the shared row's rights or their own, nor deletes them.
    for (const QString& qui : {QStringLiteral("Systeme"), state().Utilisateur}) {
        e.setIndice(QStringLiteral("ListeUtilisateurs"), indiceUtilisateur(e, qui));
        EXPECT_FALSE(e.actif(QStringLiteral("ListeDroits"))) << qui.toStdString();
        EXPECT_FALSE(e.actif(QStringLiteral("Service"))) << qui.toStdString();
        MessageRecorder rec(ReponseOui);
        supprimerUtilisateur(e);
        ASSERT_EQ(rec.shown.size(), 1);
        EXPECT_EQ(rec.shown[0].texte, QStringLiteral("Vous ne pouvez pas vous supprimer."));
    }
    // "Non" keeps the row, "Oui" deletes it and only it.
    e.setIndice(QStringLiteral("ListeUtilisateurs"), indiceUtilisateur(e, QStringLiteral("Chloe")));
    {
        MessageRecorder rec(ReponseNon);
        supprimerUtilisateur(e);
    }
    EXPECT_EQ(OuvrirBase().scalar(QStringLiteral("Select count(*) from Utilisateurs")).toInt(), 4);
    MessageRecorder rec(ReponseOui);
    supprimerUtilisateur(e);
    EXPECT_EQ(OuvrirBase().scalar(QStringLiteral("Select count(*) from Utilisateurs where UserName = 'chloe'")).toInt(), 0);
    EXPECT_EQ(e.texte(QStringLiteral("Label5(93)")), u8("Utilisateurs identifiés (2)"));
}

// The count says how many users the list shows: the rows of a workstation, whatever shared
// rows (without a computer) the base holds, the usual "Systeme" or none.
TEST_P(Parametres, TheUsersCountIsTheUsersListed)
{
    for (const char* u : {"bruno", "chloe", "denis"})
        ajouterUtilisateur(QString::fromLatin1(u), QStringLiteral("poste-") + QString::fromLatin1(u), QString::fromLatin1(u).toUpper());
    Database db = OuvrirBase();
    const struct {
        const char* cas;
        const char* sql;
    } cas[] = {
        {"with the shared row", ""},
        {"with a second shared row", "Insert into Utilisateurs (UserName, ComputerName, Utilisateur) values ('Reprise', '', 'Reprise')"},
        {"without the usual shared row", "Delete from Utilisateurs where Utilisateur = 'Systeme'"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        if (*c.sql)
            ASSERT_TRUE(db.execute(QString::fromLatin1(c.sql)));
        EditionParametres e;
        ChargerListeUtilisateurs(e);
        int postes = 0;
        for (const QString& item : e.controle(QStringLiteral("ListeUtilisateurs")).elements)
            postes += item.contains(QStringLiteral(" sur ")) ? 1 : 0;
        EXPECT_EQ(postes, 4);
        EXPECT_EQ(e.texte(QStringLiteral("Label5(93)")), u8("Utilisateurs identifiés (4)"));
    }
}

// A rename takes effect at once: renaming oneself, the program writes under the new name from
// now on and the identity page shows it; every rename gives the list of users the new name
// and tells the windows that hold one; the page shows the row as stored, still selected.
TEST_P(Parametres, RenameTakesEffectAtOnce)
{
    ajouterUtilisateur(QStringLiteral("bruno"), QStringLiteral("poste2"), QStringLiteral("Bruno"));
    demarrer();
    const auto liste = [] { return state().field(QStringLiteral("Principale.ListeUtilisateurs")).toStringList(); };
    ASSERT_EQ(state().Utilisateur, QStringLiteral("claire"));
    QList<std::pair<QString, QString>> annonces;
    const QMetaObject::Connection c = QObject::connect(
        &AnnoncesUtilisateurs::instance(), &AnnoncesUtilisateurs::utilisateurRenomme,
        [&](const QString& ancien, const QString& nouveau) { annonces.append({ancien, nouveau}); });
    EditionParametres e;
    e.ChargerDepuisPrincipale();
    ASSERT_TRUE(e.afficherPage(18));
    struct Cas {
        const char* ligne;   // the row selected, by the start of its item
        const char* nouveau;
        int reponse;         // to the question about the records
        const char* courant; // the current user afterwards
        const char* question; // how the question speaks of the row: hers, or a colleague's
    };
    const Cas cas[] = {
        {"claire sur", "Claire Morel", ReponseOui, "Claire Morel", "Vous avez changé votre nom d'utilisateur. Souhaitez vous modifier tous les évènements déjà créés à votre nom"},
        {"Bruno sur", "Bruno Petit", ReponseNon, "Claire Morel", "Vous avez changé le nom d'utilisateur de Bruno. Souhaitez-vous modifier tous les évènements déjà créés à son nom"},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nouveau);
        const int i = indiceUtilisateur(e, u8(k.ligne));
        ASSERT_GE(i, 0);
        e.setIndice(QStringLiteral("ListeUtilisateurs"), i);
        const QString ancien = e.texte(QStringLiteral("NomUtilisateur"));
        e.setTexte(QStringLiteral("NomUtilisateur"), u8(k.nouveau));
        annonces.clear();
        {
            MessageRecorder rec(k.reponse);
            ASSERT_EQ(e.enregistrer(), FinEnregistrement::Effectue);
            ASSERT_FALSE(rec.shown.isEmpty());
            EXPECT_TRUE(rec.shown[0].texte.startsWith(u8(k.question))) << rec.shown[0].texte.toStdString();
        }
        EXPECT_EQ(state().Utilisateur, u8(k.courant));
        EXPECT_EQ(e.texte(QStringLiteral("Utilisateur")), u8(k.courant));
        EXPECT_TRUE(liste().contains(u8(k.nouveau))) << liste().join(QLatin1Char(',')).toStdString();
        EXPECT_FALSE(liste().contains(ancien));
        EXPECT_EQ(annonces, (QList<std::pair<QString, QString>>{{ancien, u8(k.nouveau)}}));
        EXPECT_TRUE(e.texte(QStringLiteral("ListeUtilisateurs")).startsWith(u8(k.nouveau) + QStringLiteral(" sur ")));
        EXPECT_EQ(e.nomPrecedent, u8(k.nouveau));
    }
    QObject::disconnect(c);
    // The next start finds the same names.
    demarrer();
    EXPECT_EQ(state().Utilisateur, QStringLiteral("Claire Morel"));
    EXPECT_EQ(liste(), (QStringList{QStringLiteral("Bruno Petit"), QStringLiteral("Claire Morel"), QStringLiteral("Systeme")}));
}

// The save writes the selected user: rights, service, calendar; a rename moves the records
// only on "Oui"; the shared row and a numeric service are refused.
TEST_P(Parametres, SaveWritesTheSelectedUser)
{
    ajouterUtilisateur(QStringLiteral("bruno"), QStringLiteral("poste2"), QStringLiteral("Bruno"), QString(),
                       QStringLiteral("Tri=1\r\n"));
    Database db = OuvrirBase();
    for (const char* sql : {"Insert into Evenements (Utilisateur) values ('Bruno')", "Insert into AO (Utilisateur) values ('Bruno')",
                            "Insert into CV (Utilisateur) values ('Bruno')", "Insert into Societes (Proprietaire) values ('Bruno')"})
        ASSERT_TRUE(db.execute(QString::fromLatin1(sql))) << sql;
    auto compter = [](const char* sql, const QString& nom) {
        return OuvrirBase().scalar(QString::fromLatin1(sql), {nom}).toInt();
    };
    EditionParametres e;
    e.ChargerDepuisPrincipale();
    ASSERT_TRUE(e.afficherPage(18));
    const int bruno = indiceUtilisateur(e, QStringLiteral("Bruno"));
    ASSERT_GE(bruno, 0);
    e.setIndice(QStringLiteral("ListeUtilisateurs"), bruno);

    // A service beginning with a number is refused: settings saved, the user row untouched.
    e.setTexte(QStringLiteral("Service"), QStringLiteral("12 rue"));
    {
        MessageRecorder rec(ReponseOui);
        EXPECT_EQ(e.enregistrer(), FinEnregistrement::ServiceNombre);
        ASSERT_EQ(rec.shown.size(), 1);
        EXPECT_EQ(rec.shown[0].texte, u8("Le service de rattachement ne peut être un nombre"));
    }
    EXPECT_EQ(ligne(QStringLiteral("bruno")), QStringLiteral("Tri=1\r\n"));

    // Rename with an apostrophe, "Non": only the user row.
    e.setTexte(QStringLiteral("Service"), QStringLiteral("rh 2"));
    e.setTexte(QStringLiteral("NomUtilisateur"), QStringLiteral("Bruno D'Arc"));
    e.setSelection(QStringLiteral("ListeDroits"), 17, true);
    e.setSelection(QStringLiteral("ListeDroits"), 1, false);
    e.setEtat(u8("CalendrierMasquéPourAutrui"), 1);
    {
        MessageRecorder rec(ReponseNon);
        EXPECT_EQ(e.enregistrer(), FinEnregistrement::Effectue);
        ASSERT_EQ(rec.shown.size(), 2);
        EXPECT_TRUE(rec.shown[0].texte.contains(QStringLiteral("Nouveau nom : Bruno D'Arc")));
    }
    EXPECT_EQ(compter("Select count(*) from Utilisateurs where Utilisateur = ?", QStringLiteral("Bruno D'Arc")), 1);
    EXPECT_EQ(compter("Select count(*) from Evenements where Utilisateur = ?", QStringLiteral("Bruno")), 1);
    const QString droits = OuvrirBase().scalar(QStringLiteral("Select Droits from Utilisateurs where UserName = 'bruno'")).toString();
    EXPECT_EQ(droits, QStringLiteral("1;0;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;"));
    EXPECT_EQ(ligne(QStringLiteral("bruno")), u8("Tri=1\r\nMonService=rh 2\r\nCalendrierMasquéPourAutrui=1\r\n"));

    // A second save asks nothing more; the service line, now present, goes upper case.
    {
        MessageRecorder rec(ReponseOui);
        EXPECT_EQ(e.enregistrer(), FinEnregistrement::Effectue);
        EXPECT_EQ(rec.shown.size(), 1);
    }
    EXPECT_EQ(ligne(QStringLiteral("bruno")), u8("Tri=1\r\nMonService=RH 2\r\nCalendrierMasquéPourAutrui=1\r\n"));

    // "Oui": the events, vacancies, candidates and companies of the old name follow it.
    e.nomPrecedent = QStringLiteral("Bruno");
    e.setTexte(QStringLiteral("NomUtilisateur"), QStringLiteral("Bruno L'Ain"));
    {
        MessageRecorder rec(ReponseOui);
        EXPECT_EQ(e.enregistrer(), FinEnregistrement::Effectue);
    }
    EXPECT_EQ(compter("Select count(*) from Evenements where Utilisateur = ?", QStringLiteral("Bruno L'Ain")), 1);
    EXPECT_EQ(compter("Select count(*) from AO where Utilisateur = ?", QStringLiteral("Bruno L'Ain")), 1);
    EXPECT_EQ(compter("Select count(*) from CV where Utilisateur = ?", QStringLiteral("Bruno L'Ain")), 1);
    EXPECT_EQ(compter("Select count(*) from Societes where Proprietaire = ?", QStringLiteral("Bruno L'Ain")), 1);
    EXPECT_EQ(compter("Select count(*) from Evenements where Utilisateur = ?", QStringLiteral("Bruno")), 0);

    // The shared row (no computer) and a row named "System" are never written from this page.
    ajouterUtilisateur(QStringLiteral("system"), QStringLiteral("poste9"), QStringLiteral("Robot"));
    ChargerListeUtilisateurs(e);
    const struct {
        const char* qui;
        const char* message;
    } refus[] = {{"Systeme", "Veuillez d'abord sélectionner un Utilisateur"}, {"Robot", "Vous ne pouvez pas prendre ce nom"}};
    for (const auto& r : refus) {
        e.setIndice(QStringLiteral("ListeUtilisateurs"), indiceUtilisateur(e, u8(r.qui)));
        e.setSelection(QStringLiteral("ListeDroits"), 0, false);
        const QString avant = OuvrirBase().scalar(QStringLiteral("Select Droits from Utilisateurs where Utilisateur = ?"), {u8(r.qui)}).toString();
        MessageRecorder rec(ReponseOui);
        EXPECT_EQ(e.enregistrer(), FinEnregistrement::Effectue);
        ASSERT_EQ(rec.shown.size(), 2);
        EXPECT_EQ(rec.shown[0].texte, u8(r.message));
        EXPECT_EQ(rec.shown[1].texte, u8("Enregistrement effectué"));
        EXPECT_EQ(OuvrirBase().scalar(QStringLiteral("Select Droits from Utilisateurs where Utilisateur = ?"), {u8(r.qui)}).toString(), avant);
    }
}

// Links: pieces of 250 characters, a short address over a long one, deletion of a long one,
// an apostrophe in the title.
TEST_P(Parametres, LinksAreStoredInPieces)
{
    EditionParametres e;
    auto lignes = [] {
        QStringList l;
        Recordset rs = OuvrirBase().openRecordset(QStringLiteral("Select TitreLien, Lien from Liens order by TitreLien"));
        for (; !rs.Eof(); rs.MoveNext())
            l += rs.text(QStringLiteral("TitreLien")) + QLatin1Char('=') + QString::number(rs.text(QStringLiteral("Lien")).size());
        return l;
    };
    const struct {
        int longueur;
        QStringList attendu;
    } cas[] = {{250, {QStringLiteral("GOOGLE MAPS=250")}},
               {251, {QStringLiteral("GOOGLE MAPS=250"), QStringLiteral("GOOGLE MAPS-|-1=1")}},
               {600, {QStringLiteral("GOOGLE MAPS=250"), QStringLiteral("GOOGLE MAPS-|-1=250"), QStringLiteral("GOOGLE MAPS-|-2=100")}},
               {30, {QStringLiteral("GOOGLE MAPS=30")}}};
    for (const auto& c : cas) {
        const QString adresse = QStringLiteral("https://maps.exemple/?q=") + QString(c.longueur - 24, QLatin1Char('x'));
        e.setTexte(QStringLiteral("TitreLien"), QStringLiteral("Google Maps"));
        e.setTexte(QStringLiteral("Lien"), adresse);
        e.cliquer(QStringLiteral("Valider"));
        EXPECT_EQ(lignes(), c.attendu) << c.longueur;
        const QStringList liste = e.controle(QStringLiteral("ListeLiens")).elements;
        ASSERT_EQ(liste.size(), 1);
        EXPECT_EQ(liste[0], QStringLiteral("GOOGLE MAPS\t\t\t") + adresse);
    }
    // A long link and its continuation rows go together, through a click on the list.
    e.setTexte(QStringLiteral("TitreLien"), QStringLiteral("Annuaire d'entreprises"));
    e.setTexte(QStringLiteral("Lien"), QString(520, QLatin1Char('a')));
    e.cliquer(QStringLiteral("Valider"));
    EXPECT_TRUE(lignes().contains(QStringLiteral("ANNUAIRE D ENTREPRISES-|-2=20")));
    e.setIndice(QStringLiteral("ListeLiens"), 0);
    EXPECT_EQ(e.texte(QStringLiteral("TitreLien")), QStringLiteral("ANNUAIRE D ENTREPRISES"));
    EXPECT_EQ(e.texte(QStringLiteral("Lien")).size(), 520);
    e.cliquer(QStringLiteral("Supprimer"));
    EXPECT_EQ(lignes(), QStringList{QStringLiteral("GOOGLE MAPS=30")});
    EXPECT_EQ(e.texte(QStringLiteral("TitreLien")), QString());

    MessageRecorder rec;
    e.cliquer(QStringLiteral("Valider"));
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].texte, QStringLiteral("Veuillez saisir titre et lien"));
}

// The purge empties the business tables and keeps users, templates, dictionaries, links.
TEST_P(Parametres, PurgeKeepsUsersTemplatesAndLinks)
{
    Database db = OuvrirBase();
    const char* const remplis[] = {"Insert into Societes (RaisonSociale) values ('A')", "Insert into Contacts (Nom) values ('B')",
                                   "Insert into Evenements (Utilisateur) values ('C')", "Insert into CV (Nom) values ('D')",
                                   "Insert into AO (Utilisateur) values ('E')", "Insert into Lexique (Mot, NumCV) values ('X', '1')",
                                   "Insert into Modeles (NomModele, TypeModele) values ('M', '0')",
                                   "Insert into Liens (TitreLien, Lien) values ('L', 'http://l')",
                                   "Insert into Referentiel (Terme) values ('T')", "Insert into Visuel (Zone) values ('Z')"};
    for (const char* sql : remplis)
        ASSERT_TRUE(db.execute(QString::fromLatin1(sql))) << sql;
    auto nombre = [](const char* table) {
        return OuvrirBase().scalar(QStringLiteral("Select count(*) from ") + QString::fromLatin1(table)).toInt();
    };
    const int utilisateurs = nombre("Utilisateurs");
    int listes = 0;
    parametresHooks().initListeCV = [&] { ++listes; };
    {
        MessageRecorder rec(ReponseNon);
        EXPECT_TRUE(purgerBase().isEmpty());
        EXPECT_EQ(nombre("Societes"), 1);
    }
    MessageRecorder rec(ReponseOui);
    state().Commande.clear();  // the footer shows nothing in an unattended run
    EXPECT_TRUE(purgerBase().isEmpty());
    state().Commande = QStringLiteral("Auto");
    for (const char* t : {"Societes", "Contacts", "Evenements", "CV", "AO", "Lexique"})
        EXPECT_EQ(nombre(t), 0) << t;
    for (const char* t : {"Modeles", "Liens", "Referentiel", "Visuel"})
        EXPECT_EQ(nombre(t), 1) << t;
    EXPECT_EQ(nombre("Utilisateurs"), utilisateurs);
    EXPECT_EQ(listes, 1);
    EXPECT_TRUE(pied.endsWith(u8("Terminé")));
}

// A table that cannot be emptied is named, not hidden behind "Terminé".
TEST_P(Parametres, PurgeNamesTablesLeftFull)
{
    ASSERT_TRUE(OuvrirBase().execute(QStringLiteral("Drop table Campagnes")));
    MessageRecorder rec(ReponseOui);
    EXPECT_EQ(purgerBase(), QStringList{QStringLiteral("Campagnes")});
    ASSERT_EQ(rec.shown.size(), 3);
    EXPECT_EQ(rec.shown[2].texte, u8("Terminé, sauf les tables non vidées : Campagnes"));
}

// The rebuild indexes every CV once: after a move that failed because the base was closed it
// resumes after the last row reached; when the rows cannot be read again it stops and says so.
TEST_P(Parametres, RebuildResumesAfterAFailedMove)
{
    Database db = OuvrirBase();
    for (int i = 1; i <= 8; ++i)
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into CV (Nom, ContenuCV) values (?, ?)"),
                               {QStringLiteral("C%1").arg(i), QStringLiteral("texte %1").arg(i)}));
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Lexique (Mot, NumCV) values ('ANCIEN', '1')")));
    QList<qint64> indexes;
    parametresHooks().majLexique = [&](Database&, const QString&, qint64 num) {
        indexes += num;
        if (indexes.size() == 6)
            BaseCommune().close();  // the base closed while the 6th row is indexed
    };
    state().Commande.clear();
    {
        MessageRecorder rec(ReponseOui);
        EXPECT_EQ(recalculerIndexCV(), 8);
    }
    QList<qint64> attendu;
    Recordset rs = OuvrirBase().openRecordset(QStringLiteral("Select Num from CV order by Num"));
    for (; !rs.Eof(); rs.MoveNext())
        attendu += rs.toLong(QStringLiteral("Num"));
    EXPECT_EQ(indexes, attendu);
    EXPECT_EQ(OuvrirBase().scalar(QStringLiteral("Select count(*) from Lexique")).toInt(), 0);
    EXPECT_TRUE(pied.contains(u8("Préparation 1Préparation 31 / 8")));
    EXPECT_TRUE(pied.endsWith(u8("8 / 8Suppression des orphelinsRéindexation terminée")));

    // The base cannot be opened again: the rebuild ends, the footer says where it stopped.
    indexes.clear();
    pied.clear();
    parametresHooks().majLexique = [&](Database&, const QString&, qint64 num) {
        indexes += num;
        if (indexes.size() == 3) {
            BaseCommune().close();
            state().Terminer = true;
        }
    };
    MessageRecorder rec(ReponseOui);
    EXPECT_EQ(recalculerIndexCV(), -1);
    EXPECT_EQ(indexes.size(), 3);
    EXPECT_TRUE(pied.endsWith(u8("Réindexation interrompue : la base de données ne peut plus être lue (3 / 8)")));
    state().Terminer = false;
    state().Commande = QStringLiteral("Auto");
}

// "Non" only writes "Annulation"; a base without CVs stops after emptying the index.
TEST_P(Parametres, RebuildCancelledOrEmpty)
{
    state().Commande.clear();
    {
        MessageRecorder rec(ReponseNon);
        EXPECT_EQ(recalculerIndexCV(), 0);
    }
    EXPECT_EQ(pied, QStringLiteral("Annulation"));
    pied.clear();
    MessageRecorder rec(ReponseOui);
    EXPECT_EQ(recalculerIndexCV(), 0);
    EXPECT_EQ(pied, u8("Préparation 1Préparation 3Annulation"));
    state().Commande = QStringLiteral("Auto");
}

INSTANTIATE_TEST_SUITE_P(Engines, Parametres,
                         ::testing::Values(::orv::Engine::SQLite, ::orv::Engine::MySQL),
                         ::orv::test::engineParamName);
