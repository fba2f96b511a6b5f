// The program ends cleanly after its web views: the company, contact, candidate and mailbox
// windows opened (the browser engine running), the main window closed as the user closes it,
// the other windows left open. The run is a program of its own (sortie/programme_sortie.cpp):
// what is checked is how its process ends.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include "CablageSupport.h"

namespace orv {
namespace {

class SortieProgramme : public test::ProgrammeComplet {};

TEST_P(SortieProgramme, EndsWithStatusZeroAfterItsWebViews)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('ALPHA CONSEIL', 'PROSPECTS')")));
    const qint64 soc = db.scalar(QStringLiteral("select max(Num) from Societes")).toLongLong();
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom) values (?, 'Anne', 'MARTIN')"), {soc}));
    const qint64 contact = db.scalar(QStringLiteral("select max(Num) from Contacts")).toLongLong();
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, StatutCV, NumSoc, NumContact) values ('DUPONT', 'Jean', 'Disponible', 0, 0)")));
    const qint64 cv = db.scalar(QStringLiteral("select max(Num) from CV")).toLongLong();

    QStringList args{donnees, QString::number(soc), QString::number(contact), QString::number(cv)};
    if (GetParam() == Engine::MySQL)
        args << state().setting(QStringLiteral("ODBCconnexion"));
    QProcess p;
    p.setProgram(QStringLiteral(ORV_BIN_DIR "/orv_programme_sortie"));
    p.setArguments(args);
    p.start();
    ASSERT_TRUE(p.waitForStarted(30000)) << p.errorString().toStdString();
    const bool fini = p.waitForFinished(240000);
    const QString sortie = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString erreurs = QString::fromLocal8Bit(p.readAllStandardError());
    if (!fini)
        p.kill();
    ASSERT_TRUE(fini) << "still running; errors: " << erreurs.toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << erreurs.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << erreurs.toStdString();
    EXPECT_TRUE(sortie.contains(QStringLiteral("sortie propre"))) << sortie.toStdString();
    // The run did open its windows, web views among them.
    for (const char* fenetre : {"Principale", "FormContact", "FormMessagerie"})
        EXPECT_TRUE(sortie.contains(QLatin1String(fenetre))) << fenetre << " not open: " << sortie.toStdString();
    const QRegularExpressionMatch vues = QRegularExpression(QStringLiteral("vues web: (\\d+)")).match(sortie);
    ASSERT_TRUE(vues.hasMatch()) << sortie.toStdString();
    // The company card, the candidate card and the mailbox each show one at least.
    EXPECT_GE(vues.captured(1).toInt(), 3) << sortie.toStdString();
    // The engine's own warning that a profile went before its page.
    EXPECT_FALSE(erreurs.contains(QStringLiteral("WebEnginePage still not deleted"))) << erreurs.toStdString();
}

ORV_BOTH_ENGINES(SortieProgramme);

}
}
