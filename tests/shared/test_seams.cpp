// Who installed a seam: each installation names the function it came from, a lambda counting as
// the function it is written in, so the wiring test can tell one answer from two.
#include <gtest/gtest.h>

#include <functional>

#include "QtPrint.h"
#include "shared/Seams.h"

namespace orv {
namespace {

// Sample hooks for the tests below: ouvrir gets installed from two places, compter from inside a
// lambda, and jamais stays empty. The names given in seams() follow the registered group name and
// a dot when looked up, as in "crochetsEssai.ouvrir".
struct CrochetsEssai {
    std::function<void()> ouvrir;
    std::function<int(int)> compter;
    std::function<void()> jamais;
    void seams(SeamList& l) const
    {
        l.add("ouvrir", ouvrir);
        l.add("compter", compter);
        l.add("jamais", jamais);
    }
};

CrochetsEssai& crochetsEssai()
{
    // A local static is built on first use, so the hooks exist whenever a registration or an
    // installation asks for them, whatever the order of static initialisation.
    static CrochetsEssai c;
    return c;
}

// The constant exists to make registerSeams run before main. The lambda goes through the accessor,
// so it sees the hooks as they are when it is called.
const bool seamsEssai = registerSeams("crochetsEssai", [](SeamList& l) { crochetsEssai().seams(l); });

std::function<void()>& ouvreurEssai()
{
    static std::function<void()> o;
    return o;
}

// Replaces the function and hands back the previous one. The old value is moved out first, and the
// assignment then gives the emptied object a definite content.
std::function<void()> setOuvreurEssai(std::function<void()> o)
{
    std::function<void()> avant = std::move(ouvreurEssai());
    ouvreurEssai() = std::move(o);
    return avant;
}

const bool seamsOuvreur = registerSeams("fonctionsEssai", [](SeamList& l) {
    // A lone function is listed by its state and a key made from its setter, the same setter that
    // installSeam receives in the test below; the key ties the installation to this entry.
    l.add("setOuvreurEssai", bool(ouvreurEssai()), seamKey(setOuvreurEssai));
});

// Returns a copy of the state, taken at the moment of the call, so it must be asked for again
// after another installation. An unknown name records a failure and gives an empty state, since an
// ASSERT cannot be used in a function that returns a value.
SeamState etat(const QString& nom)
{
    for (const SeamState& s : listSeams())
        if (s.nom == nom)
            return s;
    ADD_FAILURE() << "no seam " << nom.toStdString();
    return {};
}

void installerOuvrir() { installSeam(crochetsEssai().ouvrir, [] {}); }

void installerDepuisUnLambda()
{
    // The call to installSeam sits inside poser, yet the name expected is that of the surrounding
    // function.
    const auto poser = [] { installSeam(crochetsEssai().compter, [](int n) { return n + 1; }); };
    poser();
}

struct FenetreEssai {
    FenetreEssai() { installSeam(crochetsEssai().ouvrir, [] {}); }
};

}  // namespace

TEST(Seams, AnInstallationNamesItsFunctionFileAndStep)
{
    {
        // The step lasts as long as this object, so the inner braces decide which installations
        // carry its name.
        SeamInstallationStep etape("wireEssai");
        installerOuvrir();
    }
    const SeamState s = etat(QStringLiteral("crochetsEssai.ouvrir"));
    EXPECT_TRUE(s.installe);
    ASSERT_EQ(s.installers.size(), 1u);
    EXPECT_EQ(s.installers[0].function, QStringLiteral("installerOuvrir"));
    EXPECT_EQ(s.installers[0].file, QStringLiteral("tests/shared/test_seams.cpp"));
    EXPECT_GT(s.installers[0].line, 0);
    EXPECT_EQ(s.installers[0].step, QStringLiteral("wireEssai"));

    // Installed again by the same function (a window opened twice): still one place. Then by
    // a window's constructor outside any step: a second place, with no step.
    installerOuvrir();
    // This repeat ran outside the step and still adds no entry, so a different step alone does not
    // make a second place.
    EXPECT_EQ(etat(QStringLiteral("crochetsEssai.ouvrir")).installers.size(), 1u);
    FenetreEssai f;
    const SeamState deux = etat(QStringLiteral("crochetsEssai.ouvrir"));
    ASSERT_EQ(deux.installers.size(), 2u);
    EXPECT_EQ(deux.installers[1].function, QStringLiteral("FenetreEssai::FenetreEssai"));
    EXPECT_TRUE(deux.installers[1].step.isEmpty());

    // Never installed: no installer.
    EXPECT_FALSE(etat(QStringLiteral("crochetsEssai.jamais")).installe);
    EXPECT_TRUE(etat(QStringLiteral("crochetsEssai.jamais")).installers.empty());
}

TEST(Seams, ALambdaCountsAsTheFunctionItIsWrittenIn)
{
    installerDepuisUnLambda();
    const SeamState s = etat(QStringLiteral("crochetsEssai.compter"));
    ASSERT_EQ(s.installers.size(), 1u);
    EXPECT_EQ(s.installers[0].function, QStringLiteral("installerDepuisUnLambda"));
    // Calling the hook shows that the function itself was stored, not just the record of who
    // installed it.
    EXPECT_EQ(crochetsEssai().compter(1), 2);
}

TEST(Seams, ASingleFunctionSeamIsInstalledThroughItsSetter)
{
    int ouvertures = 0;
    // The lambda holds a reference to the local counter, so the seam must be emptied before this
    // test returns; the last line does that.
    installSeam(setOuvreurEssai, [&] { ++ouvertures; });
    ouvreurEssai()();
    EXPECT_EQ(ouvertures, 1);
    const SeamState s = etat(QStringLiteral("fonctionsEssai.setOuvreurEssai"));
    EXPECT_TRUE(s.installe);
    ASSERT_EQ(s.installers.size(), 1u);
    // The TEST macro turns each test into a class named after suite and test, with the code in its
    // TestBody method.
    EXPECT_EQ(s.installers[0].function, QStringLiteral("Seams_ASingleFunctionSeamIsInstalledThroughItsSetter_Test::TestBody"));
    setOuvreurEssai({});
}

TEST(Seams, CompilerNamesAndPathsAsTheTableShowsThem)
{
    // Compilers spell the same function differently, such as {anonymous} or (anonymous namespace),
    // and <lambda(...)> or (anonymous class). Return type, parameters, orv, the unnamed namespace
    // and the lambda part must go, while a class or an inner namespace such as processus stays.
    const struct {
        const char* compilateur;
        const char* attendu;
    } noms[] = {
        {"void orv::wireCompanies()", "wireCompanies"},
        {"orv::wireCompanies()::<lambda(qint32)>", "wireCompanies"},
        {"orv::{anonymous}::brancherComposition()", "brancherComposition"},
        {"orv::FormCV::FormCV(QWidget*)", "FormCV::FormCV"},
        {"void orv::FicheCVWidget::relierActions(orv::ActionsCarteCV&)", "FicheCVWidget::relierActions"},
        {"std::function<void(int)> orv::processus::fabrique(int)", "processus::fabrique"},
        {"auto orv::wireCompanies()::(anonymous class)::operator()() const", "wireCompanies"},
        {"void orv::(anonymous namespace)::poserCadre(orv::FormCV&)", "poserCadre"},
    };
    for (const auto& n : noms)
        EXPECT_EQ(seamFunctionName(n.compilateur), QString::fromLatin1(n.attendu)) << n.compilateur;
    // The path is cut to start at src/ or tests/, so the result does not depend on where the build
    // ran; one that already starts there is unchanged.
    EXPECT_EQ(seamSourcePath("/work/x/src/app/wiring/Mail.cpp"), QStringLiteral("src/app/wiring/Mail.cpp"));
    EXPECT_EQ(seamSourcePath("../src/app/wiring/Mail.cpp"), QStringLiteral("src/app/wiring/Mail.cpp"));
    EXPECT_EQ(seamSourcePath("src/shared/Seams.cpp"), QStringLiteral("src/shared/Seams.cpp"));
    EXPECT_EQ(seamSourcePath("/work/x/tests/app/test_cablage.cpp"), QStringLiteral("tests/app/test_cablage.cpp"));
}

}
