// The chat between workstations that are separate processes: each run of tchat_poste is one
// user with a private temporary folder of its own, on a shared data folder (embedded base)
// or a shared attachment folder (MariaDB mode).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include "../common/TestEnv.h"

namespace {

struct Poste {
    QString chemin, pj, utilisateur, prive;
    QString lancer(const QStringList& commande, int* code = nullptr) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), prive);
        p.setProcessEnvironment(env);
        QStringList args{chemin, utilisateur};
        if (!pj.isEmpty())
            args << QStringLiteral("--pj") << pj;
        p.start(QStringLiteral(ORV_BIN_DIR "/tchat_poste"), args + commande);
        p.waitForFinished(30000);
        if (code)
            *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

class TchatPostes : public ::testing::TestWithParam<bool> {};

}

TEST_P(TchatPostes, MessagesBetweenWorkstations)
{
    const bool mysql = GetParam();
    const QString partage = test::freshFolder(QStringLiteral("partage"));
    const auto poste = [&](const char* nom) {
        Poste p;
        // In MariaDB mode each workstation has its own data folder; the attachments are shared.
        p.chemin = mysql ? test::freshFolder(QStringLiteral("donnees")) : partage;
        p.pj = mysql ? partage + QLatin1Char('/') : QString();
        p.utilisateur = QString::fromUtf8(nom);
        p.prive = test::freshFolder(QStringLiteral("prive"));
        QFile::setPermissions(p.prive, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return p;
    };
    const Poste a = poste("Anne Blanc"), b = poste("Bruno Cadet"), c = poste("Claire Durand");
    const QString fichier = QDir(partage).filePath(QStringLiteral("Luma.dat"));

    int code = -1;
    a.lancer({QStringLiteral("envoyer"), QStringLiteral("Bruno Cadet"), QStringLiteral("Réunion à 14h")}, &code);
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(b.lancer({QStringLiteral("voir")}).contains(QStringLiteral("AB : Bruno Cadet > Réunion à 14h")));
    if (!mysql) {
        EXPECT_EQ(b.lancer({QStringLiteral("pied")}), QStringLiteral("1"));
    }  // B's footer raises B's chat
    EXPECT_FALSE(c.lancer({QStringLiteral("voir")}).contains(QStringLiteral("Réunion")));

    // C writes without having read: A's message stays.
    c.lancer({QStringLiteral("envoyer"), QStringLiteral("Tous"), QStringLiteral("Café ?")}, &code);
    ASSERT_EQ(code, 0);
    const QString vueA = a.lancer({QStringLiteral("voir")});
    EXPECT_TRUE(vueA.contains(QStringLiteral("Réunion à 14h")));
    EXPECT_TRUE(vueA.contains(QStringLiteral("CD : Café ?")));

    // A long message: the writer's exchange text keeps its last 220 characters.
    const QString long_ = QString(300, QLatin1Char('x'));
    const QString apres = a.lancer({QStringLiteral("envoyer"), QStringLiteral("Tous"), long_}, &code);
    ASSERT_EQ(code, 0);
    EXPECT_LE(apres.size(), 220 + 2);
    EXPECT_TRUE(apres.trimmed().endsWith(QString(100, QLatin1Char('x'))));

    // "cls" empties the shared file for everybody.
    b.lancer({QStringLiteral("envoyer"), QStringLiteral("Tous"), QStringLiteral("cls")}, &code);
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(QFileInfo::exists(fichier));
    EXPECT_EQ(QFileInfo(fichier).size(), 0);
    EXPECT_EQ(c.lancer({QStringLiteral("voir")}), QString());
}

INSTANTIATE_TEST_SUITE_P(Modes, TchatPostes, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "MariaDB" : "SQLite"; });
