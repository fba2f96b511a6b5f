// Switching the program from one embedded base to another, and the backup copy.
#include <gtest/gtest.h>

#include <QDir>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>

#include "TestEnv.h"
#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "shared/AlertesSocietes.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "users/Bascule.h"
#include "users/SecretBox.h"
#include "users/Settings.h"
#include "users/Users.h"

using namespace orv;

namespace {

QString creerBase(const QString& dossier)
{
    const QString f = QDir(dossier).filePath(QStringLiteral("Lumacontact.dat"));
    SqliteTarget t;
    t.path = f;
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    EXPECT_TRUE(db.open());
    db.close();
    return f;
}

void ecrire(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

class Bascule : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        reinitialiserParametres();
        BaseCommune() = Database();
        const QString racine = test::freshFolder(QStringLiteral("bascule"));
        setKeyPathsForTests(QDir(racine).filePath(QStringLiteral("perso.key")),
                            QDir(racine).filePath(QStringLiteral("install.key")));
        dossierA = QDir(racine).filePath(QStringLiteral("A"));
        dossierB = QDir(racine).filePath(QStringLiteral("B partagé"));
        QDir().mkpath(dossierA);
        QDir().mkpath(dossierB);
        baseA = creerBase(dossierA);
        baseB = creerBase(dossierB);
        QDir().mkpath(platform::commonDataFolder());
        QFile::remove(fichierRedirection());
        QFile::remove(fichierHistoBases());
        QFile::remove(connexionOdbcFilePath());
        state().Chemin = dossierA;
        state().UserName = QStringLiteral("o'brien");
        state().ComputerName = QStringLiteral("poste1");
        state().Commande = QStringLiteral("Auto");
        ChargerUtilisateurs();
        rechargementEcrans() = {[this] { ++dechargements; }, [this] { ++rechargements; }};
    }
    void TearDown() override
    {
        rechargementEcrans() = {};
        BaseCommune().close();
        BaseCommune() = Database();
        QFile::remove(connexionOdbcFilePath());
        QFile::remove(fichierRedirection());
        setKeyPathsForTests({}, {});
        state().reset();
    }
    static qint64 lignesUtilisateur(const QString& base)
    {
        SqliteTarget t;
        t.path = base;
        Database db = Database::sqlite(t);
        db.open();
        const qint64 n = db.scalar(QStringLiteral("Select count(*) from Utilisateurs where UserName = ? and ComputerName = ?"),
                                   {QStringLiteral("o brien"), QStringLiteral("poste1")})
                             .toLongLong();
        db.close();
        return n;
    }
    // Everything a failed request must leave as it was.
    void rienNaChange()
    {
        EXPECT_EQ(state().Chemin, dossierA);
        EXPECT_FALSE(QFile::exists(fichierRedirection()));
        EXPECT_FALSE(QFile::exists(fichierHistoBases()));
        EXPECT_EQ(dechargements, 0);
        EXPECT_EQ(rechargements, 0);
    }

    QString dossierA, dossierB, baseA, baseB;
    int dechargements = 0, rechargements = 0;
};

}

// The switch to a shared folder: Chemin, redirection.txt, the history (one line per file,
// however often it is chosen), the user's row in the new base, the shell's reload, the
// MySQL connection file gone, and the company alert lists of the old base emptied.
TEST_F(Bascule, ToAnotherFolderAndBack)
{
    ecrire(connexionOdbcFilePath(), "x\r\n");
    alertes_soc::AjoutAlerte(12);
    state().setField(fields::FormProspect::ListeAlertesActions, QStringLiteral(" 12 34 "));
    EXPECT_EQ(lignesUtilisateur(baseB), 0);
    EXPECT_EQ(ChoisirBaseAccess(baseB), ResultatBascule::Bascule);
    EXPECT_EQ(state().Chemin, dossierB);
    EXPECT_TRUE(test::readAll(fichierRedirection()).endsWith("\r\n"));
    EXPECT_EQ(LireFichier(fichierRedirection()), dossierB);
    EXPECT_EQ(historiqueBases(), QStringList{baseB});
    EXPECT_EQ(lignesUtilisateur(baseB), 1);
    EXPECT_FALSE(QFile::exists(connexionOdbcFilePath()));
    EXPECT_EQ(dechargements, 1);
    EXPECT_EQ(rechargements, 1);
    EXPECT_EQ(OuvrirBase().filePath(), QFileInfo(baseB).absoluteFilePath());
    EXPECT_EQ(alertes_soc::actions(), QString());
    EXPECT_EQ(alertes_soc::mails(), QString());

    EXPECT_EQ(ChoisirBaseAccess(baseB), ResultatBascule::Bascule);
    EXPECT_EQ(historiqueBases(), QStringList{baseB}) << "the same file once";
    EXPECT_EQ(basculerBasePartagee(baseA), ResultatBascule::Bascule);
    EXPECT_EQ(state().Chemin, dossierA);
    EXPECT_EQ(historiqueBases(), (QStringList{baseB, baseA}));
    EXPECT_TRUE(test::readAll(fichierHistoBases()).endsWith("\r\n"));
}

// A cancelled dialog, an unwritable folder, a file that is no base of the program or that
// bears another name: nothing changes, and the user is told why.
TEST_F(Bascule, FailedProbeChangesNothing)
{
    ecrire(connexionOdbcFilePath(), "x\r\n");
    const QString pasUneBase = QDir(test::freshFolder(QStringLiteral("faux"))).filePath(QStringLiteral("Lumacontact.dat"));
    ecrire(pasUneBase, QByteArray(4096, 'x'));
    const QString autreNom = QDir(dossierB).filePath(QStringLiteral("Copie.dat"));
    QFile::copy(baseB, autreNom);
    struct Cas {
        QString fichier;
        ResultatBascule attendu;
        QString message;
    } cas[] = {
        {QString(), ResultatBascule::Annule, QString()},
        {QStringLiteral("/proc/Lumacontact.dat"), ResultatBascule::DossierInaccessible,
         QStringLiteral("Le dossier dans lequel se trouve la base de données n'est pas accessible en lecture/écriture")},
        {pasUneBase, ResultatBascule::FichierInvalide,
         QStringLiteral(" Un problème est survenu lors de la connexion à cette base. Vérifier que le fichier est valide")},
        {autreNom, ResultatBascule::FichierInvalide,
         QStringLiteral(" Un problème est survenu lors de la connexion à cette base. Vérifier que le fichier est valide")},
    };
    for (const Cas& c : cas) {
        MessageRecorder messages;
        EXPECT_EQ(ChoisirBaseAccess(c.fichier), c.attendu) << c.fichier.toStdString();
        if (c.message.isEmpty())
            EXPECT_TRUE(messages.shown.isEmpty());
        else {
            ASSERT_EQ(messages.shown.size(), 1);
            EXPECT_EQ(messages.shown[0].texte, c.message);
        }
        rienNaChange();
        EXPECT_TRUE(QFile::exists(connexionOdbcFilePath())) << "MySQL mode kept";
    }
    EXPECT_EQ(test::readAll(pasUneBase), QByteArray(4096, 'x')) << "the probe does not touch the file";
    // The shared-base link and the history are probed the same way.
    {
        MessageRecorder messages(ReponseOui);
        EXPECT_EQ(basculerBasePartagee(pasUneBase), ResultatBascule::FichierInvalide);
        EXPECT_EQ(basculerDepuisHistorique(pasUneBase), ResultatBascule::FichierInvalide);
        EXPECT_EQ(basculerDepuisHistorique(QDir(dossierB).filePath(QStringLiteral("absent/Lumacontact.dat"))),
                  ResultatBascule::Introuvable);
        EXPECT_EQ(messages.shown.last().texte, QStringLiteral("Cette base n'est plus accessible"));
    }
    rienNaChange();
}

// The history asks first; "Non" changes nothing.
TEST_F(Bascule, HistoryAsksFirst)
{
    {
        MessageRecorder messages(ReponseNon);
        EXPECT_EQ(basculerDepuisHistorique(baseB), ResultatBascule::Annule);
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].texte, QStringLiteral("Confirmez-vous la connexion à la base ") + baseB + QStringLiteral(" ?"));
        EXPECT_EQ(messages.shown[0].boutons, 4);
    }
    rienNaChange();
    MessageRecorder oui(ReponseOui);
    EXPECT_EQ(basculerDepuisHistorique(baseB), ResultatBascule::Bascule);
    EXPECT_EQ(state().Chemin, dossierB);
}

// The local base: the data folder's file.
// The local base removed and made again while the program worked on another base: switching
// to it takes the new file, though this run opened another file at that path before (the
// removed one is still held elsewhere, so the new one never gets its inode back).
TEST_F(Bascule, LocalBase)
{
    {
        SqliteTarget t;
        t.path = baseLocale();
        t.createIfMissing = true;
        Database avant = Database::sqlite(t);
        ASSERT_TRUE(avant.open());
        avant.close();
        ASSERT_EQ(basculerBaseLocale(), ResultatBascule::Bascule);
        ASSERT_EQ(ChoisirBaseAccess(baseA), ResultatBascule::Bascule);
    }
    const QString garde = baseLocale() + QStringLiteral(".garde");
    QFile::remove(garde);
    ASSERT_EQ(::link(QFile::encodeName(baseLocale()).constData(), QFile::encodeName(garde).constData()), 0);
    {
        MessageRecorder messages;
        QFile::remove(baseLocale());
        EXPECT_EQ(basculerBaseLocale(), ResultatBascule::Introuvable);
        EXPECT_EQ(messages.shown.value(0).texte, QStringLiteral("La base locale n'est pas accessible"));
    }
    creerBase(platform::commonDataFolder());
    MessageRecorder messages;
    EXPECT_EQ(basculerBaseLocale(), ResultatBascule::Bascule);
    EXPECT_EQ(QDir::cleanPath(state().Chemin), QDir::cleanPath(platform::commonDataFolder()));
    EXPECT_TRUE(OuvrirBase().isOpen());
    for (const auto& m : messages.shown)
        ADD_FAILURE() << m.texte.toStdString();
    QFile::remove(garde);
}

// A user whose settings in the new base ask for the synchronised mode works on a local
// copy of the shared file, made whole by the backup of the engine when missing.
TEST_F(Bascule, SynchronisedModeGetsLocalCopy)
{
    {
        SqliteTarget t;
        t.path = baseB;
        Database db = Database::sqlite(t);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into Utilisateurs (UserName, ComputerName, Utilisateur, Droits, Parametres) "
                                              "values (?,?,?,?,?)"),
                               {QStringLiteral("o brien"), QStringLiteral("poste1"), QStringLiteral("OB"),
                                QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;"), QStringLiteral("ModeSynchro=1")}));
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale) values ('Partagée')")));
        db.close();
    }
    EXPECT_EQ(ChoisirBaseAccess(baseB), ResultatBascule::Bascule);
    EXPECT_TRUE(state().settingOn(QStringLiteral("ModeSynchro")));
    const QString copie = state().setting(QStringLiteral("BaseSynchro"));
    EXPECT_EQ(copie, cheminBaseSynchro(dossierB));
    EXPECT_TRUE(copie.startsWith(platform::commonDataFolder()));
    EXPECT_FALSE(QFileInfo(copie).absolutePath().contains(QLatin1Char(' ')));
    Database db = OuvrirBase();
    EXPECT_EQ(db.filePath(), QFileInfo(copie).absoluteFilePath());
    EXPECT_EQ(db.scalar(QStringLiteral("Select RaisonSociale from Societes")).toString(), QStringLiteral("Partagée"));
}

// The backup: a consistent copy under the day's name, the real outcome told.
TEST_F(Bascule, Backup)
{
    FixedClock horloge(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    const QString copie = QDir(dossierA).filePath(QStringLiteral("Lumacontact-15-12-2026.dat"));
    {
        MessageRecorder non(ReponseNon);
        EXPECT_FALSE(SauvegarderBase());
        EXPECT_FALSE(QFile::exists(copie));
    }
    {
        MessageRecorder oui(ReponseOui);
        ecrire(copie, "copie du matin");
        EXPECT_TRUE(SauvegarderBase());
        // Where the copy went is told with the outcome.
        EXPECT_EQ(oui.shown.last().texte, QStringLiteral("Sauvegarde effectuée\r\n") + QDir::toNativeSeparators(copie));
        SqliteTarget t;
        t.path = copie;
        Database c = Database::sqlite(t);
        ASSERT_TRUE(c.open());
        EXPECT_GE(c.scalar(QStringLiteral("Select count(*) from Utilisateurs")).toLongLong(), 1);
        c.close();
    }
    {
        // A folder without the file (MySQL mode): the failure is told.
        MessageRecorder oui(ReponseOui);
        state().Chemin = test::freshFolder(QStringLiteral("vide"));
        EXPECT_FALSE(SauvegarderBase());
        EXPECT_TRUE(oui.shown.last().texte.startsWith(QStringLiteral("La sauvegarde a échouée")));
    }
}

// How page 8 marks the base in use.
TEST_F(Bascule, BaseShown)
{
    const QString locale = baseLocale();
    AffichageBase a = AfficherBaseActuelle(locale, {baseB});
    EXPECT_EQ(a.marque, AffichageBase::Locale);
    EXPECT_EQ(a.legendeLien, baseB);
    EXPECT_EQ(a.infoBulleLien, baseB);
    EXPECT_FALSE(a.modeSynchroPossible) << "a local disk";
    a = AfficherBaseActuelle(baseB, {});
    EXPECT_EQ(a.marque, AffichageBase::Partagee);
    EXPECT_EQ(a.legendeLien, QStringLiteral("Base sur : ") + NormaliserMajuscules(dossierB));
    EXPECT_EQ(a.infoBulleLien, baseB);
    ecrire(connexionOdbcFilePath(), "x\r\n");
    a = AfficherBaseActuelle(baseB, {});
    EXPECT_EQ(a.marque, AffichageBase::MySQL);
    EXPECT_EQ(a.baseActuelle, QStringLiteral("Base de données MySQL"));
    EXPECT_EQ(a.legendeLien, QStringLiteral("Base de données MySQL"));
}
