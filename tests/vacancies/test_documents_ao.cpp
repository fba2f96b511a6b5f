// The vacancy's documents without the window: the folder PJ/AO<n> (created on display, files
// copied under safe base names, a file of the same name replaced), "Ajouter" before the first
// save, and the commands of the documents page in the database store (MariaDB): files added
// in order, a cancelled dialog, deletion asked first and limited to this vacancy's documents,
// and opening a decoded name while programs and scripts are never started.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "database/PagesPiecesJointes.h"
#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "shared/HtmlText.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "vacancies/DocumentsAO.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

using namespace orv;
using namespace documents_ao;

// Stands for the desktop's file opener: records what the program asked to open.
class OuvreurDocumentsAO : public QObject {
    Q_OBJECT
public:
    QStringList ouverts;
public slots:
    void ouvrir(const QUrl& url) { ouverts << url.toLocalFile(); }
};

namespace {

QString fichierDocumentsAO(const QString& dossier, const QString& nom, const QByteArray& contenu)
{
    const QString chemin = QDir(dossier).filePath(nom);
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(contenu);
    return chemin;
}

class DocumentsAO : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("donnees-ao"));
        state().Utilisateur = QStringLiteral("Claire");
        source = test::freshFolder(QStringLiteral("source-ao"));
        BaseCommune() = db;
        ancien_ = setMessageHandler([this](const QString& t, int boutons) {
            messages << t;
            if (boutons == 4)
                return reponses.isEmpty() ? int(ReponseNon) : reponses.takeFirst();
            return 1;
        });
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &ouvreur, "ouvrir");
        platform::setDesktopFileOpener([this](const QString& f) {
            ouvreur.ouvrir(QUrl::fromLocalFile(f));
            return true;
        });
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        platform::setDesktopFileOpener({});
        setMessageHandler(ancien_);
        QFile::remove(connexionOdbcFilePath());
        BaseCommune() = Database();
        state().reset();
        test::EngineTest::TearDown();
    }
    // The database store of this workstation: the connection file and the store's setting.
    void magasinEnBase()
    {
        QDir().mkpath(platform::commonDataFolder());
        state().setSetting(QStringLiteral("ODBCconnexion"), test::mysqlConnectionText(pooled->name()));
        state().setSetting(QStringLiteral("ODBCcheminPJ"), state().Chemin + QStringLiteral("/PJ(MySQL)"));
        QFile c(connexionOdbcFilePath());
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write("x\r\n");
        c.close();
        ASSERT_TRUE(EstFichiersODBC());
    }
    qint64 nb(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toLongLong(); }

    QString source;
    QStringList messages;
    QList<int> reponses;
    OuvreurDocumentsAO ouvreur;
    MessageHandler ancien_;
};

}

TEST_P(DocumentsAO, FolderStoreCopiesUnderSafeNames)
{
    const QString dossier = QDir(state().Chemin).filePath(QStringLiteral("PJ/AO12"));
    // The folder comes with the first display, documents or not.
    EXPECT_FALSE(QFileInfo::exists(dossier));
    EXPECT_TRUE(fichiersAO(12).isEmpty());
    EXPECT_TRUE(QFileInfo(dossier).isDir());
    EXPECT_EQ(numeroAO(QStringLiteral(" 12 ")), 12);
    for (const char* n : {"", "abc", "-3", "0", "../1"})
        EXPECT_EQ(numeroAO(QString::fromLatin1(n)), 0) << n;

    // A vacancy never saved: the message, and no dialog.
    bool demande = false;
    EXPECT_FALSE(AjouterPJ(QString(), [&] { demande = true; return QString(); }, false));
    EXPECT_FALSE(demande);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], MessageNonCree);

    const struct {
        const char* nom;      // the chosen file
        const char* contenu;
        const char* copie;    // its name in the folder
    } cas[] = {
        {"fiche de poste.pdf", "v1", "fiche de poste.pdf"},
        {"devis?v2:final.odt", "d", "devis_v2_final.odt"},
        {".profil", "p", "profil"},
        {"fiche de poste.pdf", "v2", "fiche de poste.pdf"},  // replaces the first copy
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString sous = test::freshFolder(QStringLiteral("choix"));
        const QString chemin = fichierDocumentsAO(sous, QString::fromUtf8(c.nom), c.contenu);
        ASSERT_FALSE(chemin.isEmpty());
        EXPECT_TRUE(AjouterPJ(QStringLiteral("12"), [&] { return chemin; }, false));
        EXPECT_EQ(test::readAll(QDir(dossier).filePath(QString::fromUtf8(c.copie))), QByteArray(c.contenu));
    }
    EXPECT_EQ(fichiersAO(12), QStringList({QStringLiteral("devis_v2_final.odt"), QStringLiteral("fiche de poste.pdf"),
                                           QStringLiteral("profil")}));
    // A cancelled dialog adds nothing; nothing went to the base.
    EXPECT_FALSE(AjouterPJ(QStringLiteral("12"), [] { return QString(); }, false));
    EXPECT_EQ(fichiersAO(12).size(), 3);
    EXPECT_EQ(nb(QStringLiteral("select count(*) from DocumentsAo")), 0);
}

TEST_P(DocumentsAO, FolderFilesOpenButProgramsAreNotRun)
{
    const QString dossier = QDir(state().Chemin).filePath(QStringLiteral("PJ/AO7"));
    QDir().mkpath(dossier);
    fichierDocumentsAO(dossier, QStringLiteral("contrat.txt"), "contrat");
    fichierDocumentsAO(dossier, QStringLiteral("installer.exe"), "MZ");
    fichierDocumentsAO(dossier, QStringLiteral("lancer.sh"), "#!/bin/sh\ntouch /tmp/x\n");
    const QString ailleurs = fichierDocumentsAO(source, QStringLiteral("secret.txt"), "s");
    const struct {
        const char* nom;
        bool ouvert;
        bool message;
    } cas[] = {
        {"contrat.txt", true, false},
        {"installer.exe", false, true},
        {"lancer.sh", false, true},
        {"absent.txt", false, false},
        {"../../source-ao/secret.txt", false, false},  // only a name of the folder
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        ouvreur.ouverts.clear();
        messages.clear();
        EXPECT_EQ(ouvrirFichierAO(7, QString::fromUtf8(c.nom)), c.ouvert);
        EXPECT_EQ(ouvreur.ouverts.size(), c.ouvert ? 1 : 0);
        EXPECT_EQ(messages.size(), c.message ? 1 : 0);
    }
    EXPECT_FALSE(ailleurs.isEmpty());
}

TEST_P(DocumentsAO, DatabaseStorePageCommands)
{
    if (GetParam() != Engine::MySQL)
        GTEST_SKIP() << "documents are stored in the base on MySQL only";
    magasinEnBase();
    // "Ajouter" stores the file in the base, where the page shows it, not in the folder.
    const QString contrat = fichierDocumentsAO(source, QStringLiteral("contrat.txt"), "contrat");
    EXPECT_TRUE(AjouterPJ(QStringLiteral("12"), [&] { return contrat; }, EstFichiersODBC()));
    EXPECT_EQ(nb(QStringLiteral("select count(*) from DocumentsAo where NumAo = 12 and NomDocument = 'contrat.txt'")), 1);
    EXPECT_FALSE(QFileInfo::exists(QDir(state().Chemin).filePath(QStringLiteral("PJ/AO12/contrat.txt"))));

    // Three files chosen in one folder: three rows in the dialog's order; a cancelled dialog
    // stores nothing and leaves the page as it is.
    const QString a = fichierDocumentsAO(source, QStringLiteral("b-annonce.pdf"), "a");
    const QString b = fichierDocumentsAO(source, QStringLiteral("a-grille salaires é.xlsx"), "b");
    const QString c = fichierDocumentsAO(source, QStringLiteral("c-notes.txt"), "c");
    EXPECT_TRUE(commandePageAO(QStringLiteral("file:///t/ficpjao.html#pjAdd"), 12, [&] { return QStringList{a, b, c}; }));
    EXPECT_EQ(nb(QStringLiteral("select count(*) from DocumentsAo where NumAo = 12")), 4);
    const qint64 premier = nb(QStringLiteral("select Num from DocumentsAo where NomDocument = 'b-annonce.pdf'"));
    const qint64 dernier = nb(QStringLiteral("select Num from DocumentsAo where NomDocument = 'c-notes.txt'"));
    EXPECT_LT(premier, dernier);
    EXPECT_FALSE(commandePageAO(QStringLiteral("file:///t/ficpjao.html#pjAdd"), 12, [] { return QStringList(); }));
    EXPECT_EQ(nb(QStringLiteral("select count(*) from DocumentsAo")), 4);

    // Another vacancy's document.
    const QString autre = fichierDocumentsAO(source, QStringLiteral("autre.txt"), "autre");
    AjoutFicAoODBC(13, autre, 0, 0);
    const qint64 docAutre = nb(QStringLiteral("select Num from DocumentsAo where NumAo = 13"));
    ASSERT_GT(docAutre, 0);
    const qint64 docContrat = nb(QStringLiteral("select Num from DocumentsAo where NomDocument = 'contrat.txt'"));

    // Deleting: "Non" keeps the row; the page of vacancy 12 cannot delete vacancy 13's
    // document; "Oui" on its own document deletes it.
    messages.clear();
    reponses = {ReponseNon};
    EXPECT_FALSE(commandePageAO(QStringLiteral("file:///t/ficpjao.html#pjDel%1;contrat.txt").arg(docContrat), 12, {}));
    EXPECT_EQ(nb(QStringLiteral("select count(*) from DocumentsAo where Num = ?"), {docContrat}), 1);
    reponses = {ReponseOui};
    commandePageAO(QStringLiteral("file:///t/ficpjao.html#pjDel%1;autre.txt").arg(docAutre), 12, {});
    EXPECT_EQ(nb(QStringLiteral("select count(*) from DocumentsAo where Num = ?"), {docAutre}), 1);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Fichier introuvable:")));
    reponses = {ReponseOui};
    EXPECT_TRUE(commandePageAO(QStringLiteral("file:///t/ficpjao.html#pjDel%1;contrat.txt").arg(docContrat), 12, {}));
    EXPECT_EQ(nb(QStringLiteral("select count(*) from DocumentsAo where Num = ?"), {docContrat}), 0);
    EXPECT_EQ(nb(QStringLiteral("select count(*) from DocumentsAo")), 4);

    // Opening: the decoded name is fetched and opened with the program of its type.
    const qint64 docAccent = nb(QStringLiteral("select Num from DocumentsAo where NumAo = 12 and NomDocument like 'a-grille%'"));
    ouvreur.ouverts.clear();
    // The link as the page writes it and the view hands it back.
    const QString lien = QUrl(QStringLiteral("file:///t/ficpjao.html#pj") + QString::number(docAccent) + QLatin1Char(';')
                              + EncoderURL(QStringLiteral("a-grille salaires é.xlsx")))
                             .toString();
    EXPECT_TRUE(lien.contains(QStringLiteral("a-grille+salaires+%E9.xlsx"))) << lien.toStdString();
    EXPECT_FALSE(commandePageAO(lien, 12, {}));
    ASSERT_EQ(ouvreur.ouverts.size(), 1);
    EXPECT_TRUE(ouvreur.ouverts[0].endsWith(QStringLiteral("a-grille salaires é.xlsx"))) << ouvreur.ouverts[0].toStdString();
    EXPECT_EQ(test::readAll(ouvreur.ouverts[0]), QByteArray("b"));

    // A stored program or script is fetched but not started; the user is told.
    for (const char* nom : {"outil.exe", "installer.sh"}) {
        SCOPED_TRACE(nom);
        const QString p = fichierDocumentsAO(source, QString::fromLatin1(nom), "#!/bin/sh\n");
        AjoutFicAoODBC(12, p, 0, 0);
        const qint64 n = nb(QStringLiteral("select Num from DocumentsAo where NomDocument = ?"), {QString::fromLatin1(nom)});
        ouvreur.ouverts.clear();
        messages.clear();
        commandePageAO(QStringLiteral("file:///t/ficpjao.html#pj%1;%2").arg(n).arg(QString::fromLatin1(nom)), 12, {});
        EXPECT_TRUE(ouvreur.ouverts.isEmpty());
        ASSERT_EQ(messages.size(), 1);
    }
    // A document that is no longer there: told, nothing opened; the repair link does nothing.
    messages.clear();
    EXPECT_FALSE(commandePageAO(QStringLiteral("file:///t/ficpjao.html#pj999999;absent.txt"), 12, {}));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(commandePageAO(QStringLiteral("file:///t/ficpjao.html#pjFix%1;autre.txt").arg(docAutre), 12, {}));
    EXPECT_FALSE(commandePageAO(QStringLiteral("file:///t/ficpjao.html"), 12, {}));
    EXPECT_EQ(nb(QStringLiteral("select count(*) from DocumentsAo")), 6);
}

ORV_BOTH_ENGINES(DocumentsAO);

#include "test_documents_ao.moc"
