// A branch office: the workstation reaches the team's MariaDB server through a link that holds
// every byte 50 ms each way (a relay of the test's own in front of the test server). A click on
// a candidate of the list shows her card, and while the program waits for the server it shows
// that it is working: the hourglass is up at every request the click sends, and gone once the
// card shows. The click costs at most three round trips, however far the server.
#include "ParcoursSupport.h"
#include "RelaisTcp.h"

#include <QCursor>
#include <QGuiApplication>
#include <QRegularExpression>
#include <atomic>
#include <memory>

#include "candidates/ui/FormCV.h"
#include "shared/ProgramState.h"
#include "shell/ui/Principale.h"
#include "users/ConnexionFichier.h"

using namespace orv;

namespace {

class ServeurLointain : public test::Parcours {
protected:
    void SetUp() override
    {
        test::Parcours::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        relais = std::make_unique<test::RelaisTcp>(qEnvironmentVariableIntValue("ORV_TEST_MYSQL_PORT"));
        ASSERT_TRUE(relais->ok());
        QString texte = texteConnexionMySql();
        texte.replace(QRegularExpression(QStringLiteral("PORT=\\d+")), QStringLiteral("PORT=%1").arg(relais->port()));
        ASSERT_TRUE(EcrireConnexionODBC(texte));
        // While the program waits for an answer its window thread is blocked on it: what it
        // shows then is what the person sees during the wait.
        relais->surRequete([this] {
            ++requetes;
            const QCursor* c = QGuiApplication::overrideCursor();
            if (c && c->shape() == Qt::WaitCursor)
                ++sousSablier;
        });
    }
    void TearDown() override
    {
        test::Parcours::TearDown();
        relais.reset();
    }
    std::unique_ptr<test::RelaisTcp> relais;
    std::atomic<int> requetes{0};
    std::atomic<int> sousSablier{0};
};

TEST_P(ServeurLointain, ACandidateClickShowsHerCardAndTheHourglassWhileTheServerAnswers)
{
    const qint64 lea = ajouterCandidat(QStringLiteral("LOINTAINE"));
    const qint64 paul = ajouterCandidat(QStringLiteral("ELOIGNE"));
    demarrer();
    FormCV* f = ecranCandidats();
    ASSERT_NE(f, nullptr);
    // A first click opens what the screen keeps open for the next ones.
    ASSERT_TRUE(cliquerCandidat(f, paul));

    relais->setDelai(50);
    relais->remettreAZero();
    requetes = 0;
    sousSablier = 0;
    ASSERT_TRUE(cliquerCandidat(f, lea));
    relais->setDelai(0);
    EXPECT_EQ(state().fieldText(QStringLiteral("FormCV.Nom")), QStringLiteral("LOINTAINE"));
    ASSERT_GT(requetes.load(), 0) << "the click asked the server nothing";
    EXPECT_EQ(sousSablier.load(), requetes.load()) << "requests sent without the hourglass up";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the hourglass stayed once the card showed";
    EXPECT_LE(relais->allersRetours(), 3) << [&] {
        std::string t;
        for (const std::string& l : relais->requetes())
            t += "\n  " + l;
        return t;
    }();
}

}

INSTANTIATE_TEST_SUITE_P(MySQL, ServeurLointain, ::testing::Values(Engine::MySQL), test::engineParamName);
