// What another workstation saved in `Utilisateurs`, taken by this one at its user's next look:
// the shared settings, the rights and service an administrator gave this user there, the
// colleagues who joined. The other workstation is the test's own connection to the base.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>

#include "DbTestSupport.h"
#include "DemarragePoste.h"
#include "TestEnv.h"
#include "database/SharedDatabase.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "users/AutresPostes.h"
#include "users/Rights.h"
#include "users/SecretBox.h"
#include "users/Settings.h"
#include "users/Users.h"
#include "users/ui/SuiviAutresPostes.h"

using namespace orv;

namespace {

class AutresPostes : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        folder = test::freshFolder(QStringLiteral("autres-postes"));
        setKeyPathsForTests(QDir(folder).filePath(QStringLiteral("perso.key")),
                            QDir(folder).filePath(QStringLiteral("install.key")));
        demarrer();
    }
    void TearDown() override
    {
        oublierLecteurAutresPostes();
        test::arreterPoste();
        EngineTest::TearDown();
    }
    // This workstation's start: the base, the user's row, the settings.
    void demarrer()
    {
        oublierLecteurAutresPostes();
        test::demarrerPoste(GetParam(), folder, GetParam() == Engine::MySQL ? test::mysqlConnectionText(pooled->name()) : QString(),
                            sqlitePath);
        ASSERT_EQ(state().Utilisateur, QStringLiteral("claire"));
    }
    // The other workstation's write of one row's columns.
    void ecrireAilleurs(const QString& userName, const QString& colonne, const QVariant& valeur)
    {
        ASSERT_TRUE(db.execute(QStringLiteral("Update Utilisateurs set %1 = ? where UserName = ?").arg(colonne),
                               {valeur, userName}));
    }
    QString ligne(const QString& userName)
    {
        return db.scalar(QStringLiteral("Select Parametres from Utilisateurs where UserName = ?"), {userName}).toString();
    }
    QString folder;
};

}

// Another workstation saves the shared row: the program holds its values at the next look,
// except a key changed here since it last read the row (its save asks), and a save here then
// writes neither value back over the other's.
TEST_P(AutresPostes, SharedSettingsSavedElsewhereAreTakenUnlessChangedHere)
{
    state().setSetting(QStringLiteral("Ville"), QStringLiteral("Lyon"));
    ASSERT_TRUE(EnregistrerParametres());
    state().setSetting(QStringLiteral("Telephone"), QStringLiteral("04 00 00 00 00"));  // typed here, not saved
    ecrireAilleurs(QStringLiteral("Systeme"), QStringLiteral("Parametres"),
                   QString(ligne(QStringLiteral("Systeme")))
                       .replace(QStringLiteral("Ville=Lyon"), QStringLiteral("Ville=Lille"))
                       .replace(QStringLiteral("RaisonSociale=\r\n"), QStringLiteral("RaisonSociale=Cabinet Nord\r\n"))
                       .replace(QStringLiteral("Telephone=\r\n"), QStringLiteral("Telephone=03 20 00 00 00\r\n")));
    QSignalSpy repris(&AnnoncesUtilisateurs::instance(), &AnnoncesUtilisateurs::parametresPartagesRepris);

    const RelectureAutresPostes r = relireAutresPostes();
    EXPECT_TRUE(r.lue);
    EXPECT_EQ(state().setting(QStringLiteral("RaisonSociale")), QStringLiteral("Cabinet Nord"));
    EXPECT_EQ(state().setting(QStringLiteral("Ville")), QStringLiteral("Lille"));
    EXPECT_EQ(state().setting(QStringLiteral("Telephone")), QStringLiteral("04 00 00 00 00"));
    EXPECT_TRUE(r.parametres.contains(QStringLiteral("RaisonSociale")) && r.parametres.contains(QStringLiteral("Ville")))
        << r.parametres.join(u',').toStdString();
    EXPECT_FALSE(r.parametres.contains(QStringLiteral("Telephone")));
    ASSERT_EQ(repris.size(), 1);

    // Nothing new: the next look takes nothing and says nothing.
    EXPECT_TRUE(relireAutresPostes().parametres.isEmpty());
    EXPECT_EQ(repris.size(), 1);

    // A save here keeps what the other workstation wrote.
    state().setSetting(QStringLiteral("Fax"), QStringLiteral("04 11 11 11 11"));
    MessageRecorder rec(ReponseNon);
    ASSERT_TRUE(EnregistrerParametres());
    const QString apres = ligne(QStringLiteral("Systeme"));
    EXPECT_TRUE(apres.contains(QStringLiteral("Ville=Lille\r\n"))) << apres.toStdString();
    EXPECT_TRUE(apres.contains(QStringLiteral("RaisonSociale=Cabinet Nord\r\n")));
    EXPECT_TRUE(apres.contains(QStringLiteral("Fax=04 11 11 11 11\r\n")));
}

// The rights an administrator wrote in this user's row elsewhere are the program's at the next
// look, as a start would take them from that text; the entries they enable follow. A row that
// did not change leaves the program's rights alone.
TEST_P(AutresPostes, RightsWrittenElsewhereAreTheProgramsAtTheNextLook)
{
    QSignalSpy droits(&AnnoncesUtilisateurs::instance(), &AnnoncesUtilisateurs::droitsChanges);
    const QString sansSuppression = QStringLiteral("1;0;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;");
    struct Cas {
        const char* quoi;
        QVariant ligne;
        QString attendu;
    };
    const Cas cas[] = {
        {"right 1 taken away", sansSuppression, sansSuppression},
        {"right 1 given back", kDroitsNouvelUtilisateur, kDroitsNouvelUtilisateur},
        {"an empty text: a new user's flags", QString(), kDroitsNouvelUtilisateur},
        {"a short text: the default", QStringLiteral("0;0;0;"), kDroitsParDefaut},
        {"a row without flags: the default", QVariant(), kDroitsParDefaut},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        ecrireAilleurs(QStringLiteral("claire"), QStringLiteral("Droits"), c.ligne);
        relireAutresPostes();
        EXPECT_EQ(state().Droits, c.attendu);
        EXPECT_EQ(state().fieldOn(fields::Principale::MenuSupprimerCatEnabled), ADroit(1));
        EXPECT_EQ(state().fieldOn(fields::Principale::MenuSupprimerContactEnabled), ADroit(1));
    }
    EXPECT_FALSE(ADroit(13)) << "the default holds rights 0 to 12 only";
    EXPECT_EQ(droits.size(), 3) << "a text that gives the rights the program holds tells nothing";

    // The row does not change: what the program holds stays.
    state().Droits = sansSuppression;
    relireAutresPostes();
    EXPECT_EQ(state().Droits, sansSuppression);
    EXPECT_FALSE(ADroit(1));
}

// The service an administrator set for this user elsewhere decides at the next look what the
// user sees of other owners; a service changed here since stands.
TEST_P(AutresPostes, AServiceSetElsewhereDecidesWhatTheUserSees)
{
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Utilisateurs (UserName, ComputerName, Utilisateur, Droits, Parametres) "
                                          "values ('bruno', 'poste2', 'Bruno', '', ?)"),
                           {QStringLiteral("MonService=LYON\r\n")}));
    EXPECT_TRUE(PeutVoir(QStringLiteral("Bruno")));
    QString texte = ligne(QStringLiteral("claire"));
    texte = texte.contains(QStringLiteral("MonService="))
                ? texte.replace(QRegularExpression(QStringLiteral("MonService=[^\r]*")), QStringLiteral("MonService=PARIS"))
                : texte + QStringLiteral("MonService=PARIS\r\n");
    ecrireAilleurs(QStringLiteral("claire"), QStringLiteral("Parametres"), texte);

    const RelectureAutresPostes r = relireAutresPostes();
    EXPECT_TRUE(r.service);
    EXPECT_EQ(state().MonService, QStringLiteral("PARIS"));
    EXPECT_FALSE(PeutVoir(QStringLiteral("Bruno"))) << "a user of Lyon is out of a Paris user's sight";

    // Changed here meanwhile: this copy's service stands until its save.
    state().MonService = QStringLiteral("LYON");
    ecrireAilleurs(QStringLiteral("claire"), QStringLiteral("Parametres"),
                   QString(texte).replace(QStringLiteral("MonService=PARIS"), QStringLiteral("MonService=LILLE")));
    EXPECT_FALSE(relireAutresPostes().service);
    EXPECT_EQ(state().MonService, QStringLiteral("LYON"));
}

// A colleague registered by her first start on another workstation is in the list the program
// offers at the next look, and the windows that keep a list are told.
TEST_P(AutresPostes, AColleagueWhoJoinedElsewhereIsOffered)
{
    QSignalSpy liste(&AnnoncesUtilisateurs::instance(), &AnnoncesUtilisateurs::listeChangee);
    relireAutresPostes();
    EXPECT_EQ(liste.size(), 0);
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Utilisateurs (UserName, ComputerName, Utilisateur, Droits, Parametres) "
                                          "values ('dora', 'poste3', 'Dora', ?, '')"),
                           {kDroitsNouvelUtilisateur}));
    relireAutresPostes();
    EXPECT_TRUE(state().field(fields::Principale::ListeUtilisateurs).toStringList().contains(QStringLiteral("Dora")));
    EXPECT_EQ(liste.size(), 1);
}

// A base that cannot be read at a look changes nothing and says nothing (what the user does
// next tells why); no file is made where the base is missing.
TEST_P(AutresPostes, ABaseThatCannotBeReadChangesNothingAndSaysNothing)
{
    ecrireAilleurs(QStringLiteral("claire"), QStringLiteral("Droits"), QStringLiteral("0;0;0;0;0;0;0;0;0;0;0;0;0;0;"));
    const QString avant = state().Droits;
    const QString ailleurs = test::freshFolder(QStringLiteral("autres-postes-vide"));
    if (GetParam() == Engine::MySQL)
        state().setSetting(QStringLiteral("ODBCconnexion"),
                           QString(test::mysqlConnectionText(pooled->name()))
                               .replace(QRegularExpression(QStringLiteral("PORT=\\d+")), QStringLiteral("PORT=1")));
    else
        state().Chemin = ailleurs;
    MessageRecorder rec;
    const RelectureAutresPostes r = relireAutresPostes();
    EXPECT_FALSE(r.lue);
    EXPECT_EQ(state().Droits, avant);
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.shown.first().texte.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(ailleurs).filePath(QStringLiteral("Lumacontact.dat"))));
}

ORV_BOTH_ENGINES(AutresPostes);

// What the user does that is a look: a click, a key that acts; typing, a key held down and an
// answer to a message box are not.
TEST(RegardsDeLUtilisateur, ClicksAndActingKeysAreLooksTypingIsNot)
{
    QWidget fenetre;
    fenetre.show();
    QWindow* w = fenetre.windowHandle();
    ASSERT_NE(w, nullptr);
    const QPointF p(5, 5);
    struct Cas {
        const char* quoi;
        std::function<QEvent*()> evenement;
        bool regard;
    };
    const auto touche = [](int k, Qt::KeyboardModifiers m = Qt::NoModifier, bool repetee = false) {
        return [=] { return new QKeyEvent(QEvent::KeyPress, k, m, QString(), repetee); };
    };
    const Cas cas[] = {
        {"a click", [&] { return new QMouseEvent(QEvent::MouseButtonPress, p, p, Qt::LeftButton, Qt::LeftButton, {}); }, true},
        {"a right click", [&] { return new QMouseEvent(QEvent::MouseButtonPress, p, p, Qt::RightButton, Qt::RightButton, {}); }, true},
        {"a double click", [&] { return new QMouseEvent(QEvent::MouseButtonDblClick, p, p, Qt::LeftButton, Qt::LeftButton, {}); }, true},
        {"a release", [&] { return new QMouseEvent(QEvent::MouseButtonRelease, p, p, Qt::LeftButton, {}, {}); }, false},
        {"a move", [&] { return new QMouseEvent(QEvent::MouseMove, p, p, Qt::NoButton, {}, {}); }, false},
        {"Entrée", touche(Qt::Key_Return), true},
        {"Suppr", touche(Qt::Key_Delete), true},
        {"down a list", touche(Qt::Key_Down), true},
        {"F5", touche(Qt::Key_F5), true},
        {"Ctrl+S", touche(Qt::Key_S, Qt::ControlModifier), true},
        {"a letter", touche(Qt::Key_A), false},
        {"a capital", touche(Qt::Key_A, Qt::ShiftModifier), false},
        {"a space", touche(Qt::Key_Space), false},
        {"a backspace", touche(Qt::Key_Backspace), false},
        {"Tab", touche(Qt::Key_Tab), false},
        {"Ctrl alone", touche(Qt::Key_Control, Qt::ControlModifier), false},
        {"down held", touche(Qt::Key_Down, Qt::NoModifier, true), false},
    };
    for (const Cas& c : cas) {
        std::unique_ptr<QEvent> e(c.evenement());
        EXPECT_EQ(regardDeLUtilisateur(w, e.get()), c.regard) << c.quoi;
        // The widgets it is passed on to do not see it again.
        EXPECT_FALSE(regardDeLUtilisateur(&fenetre, e.get())) << c.quoi;
    }
    // While a message box waits, a click answers it.
    QWidget boite;
    boite.setWindowModality(Qt::ApplicationModal);
    boite.show();
    QMouseEvent clic(QEvent::MouseButtonPress, p, p, Qt::LeftButton, Qt::LeftButton, {});
    EXPECT_FALSE(regardDeLUtilisateur(boite.windowHandle(), &clic));
}
