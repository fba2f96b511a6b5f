#pragma once
#include <QString>
#include <memory>
#include <source_location>
#include <type_traits>
#include <utility>
#include <vector>

// The program's seams, listed by name. A module lower in the build order reaches a window of a
// higher one through a hook struct of std::function members; an empty member is a door that
// does nothing. Each hook struct names its members once (`seams(SeamList&)`, one line each) and
// registers that list beside its accessor, so the composition root and the wiring test can ask
// which seams the running program left empty.
//
// Every installation goes through installSeam(), which notes the function that installed the
// seam, so "who answers this button" is one look-up (listSeams() gives each seam's installers)
// and a seam filled from two places shows as such.
namespace orv {

class SeamList {
public:
    struct Entry {
        QString nom;
        bool installe = false;
        // What installSeam() was given for this seam: the member, or the setter of a seam that
        // is a single function. Null when the seam cannot say.
        const void* cle = nullptr;
    };
    // Any member that converts to bool (std::function, a function pointer).
    template <class F>
    void add(const char* nom, const F& f)
    {
        entries_.push_back({QString::fromLatin1(nom), static_cast<bool>(f), std::addressof(f)});
    }
    // A seam that is not a member: its name, whether something answers it, and the setter its
    // installers hand to installSeam().
    void add(const char* nom, bool installe, const void* cle = nullptr)
    {
        entries_.push_back({QString::fromLatin1(nom), installe, cle});
    }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

using SeamLister = void (*)(SeamList&);

// Registers a group of seams (the hook struct's accessor name, "crochetsCarteCV"). Meant for a
// namespace-scope constant in the file that defines the accessor, so a group is known as soon
// as its code is linked into the program: `const bool seams = registerSeams("x", [](SeamList& l) { x().seams(l); });`
bool registerSeams(const char* groupe, SeamLister lister);

// One place that installed a seam.
struct SeamInstaller {
    QString function;  // "wireCompanies", "FormCV::FormCV": a lambda counts as the function it is written in
    QString file;      // "src/app/wiring/Companies.cpp"
    int line = 0;      // the first installation from that function
    QString step;      // the composition root's installer running then; empty for a window that installs while open
};

struct SeamState {
    QString nom;  // "crochetsCarteCV.composerMail"
    bool installe = false;
    // Every function that installed it, in the order they first did; one entry per function.
    std::vector<SeamInstaller> installers;
};
// Every registered seam, groups in name order.
std::vector<SeamState> listSeams();

// The key installSeam() notes a seam under: the member itself, or the setter of a single-function
// seam.
template <class Seam>
const void* seamKey(Seam& seam)
{
    if constexpr (std::is_function_v<Seam>)
        return reinterpret_cast<const void*>(&seam);
    else
        return static_cast<const void*>(std::addressof(seam));
}

// Where an installation was written. The standard library's, whose function name keeps the
// function a lambda is written in; a compiler without it (clang 14, which builds the fuzz
// harnesses) gives the innermost function's plain name.
#if defined(__cpp_lib_source_location)
using SeamSite = std::source_location;
#else
class SeamSite {
public:
    static constexpr SeamSite current(const char* file = __builtin_FILE(), const char* function = __builtin_FUNCTION(),
                                      unsigned line = __builtin_LINE()) noexcept
    {
        SeamSite s;
        s.file_ = file;
        s.function_ = function;
        s.line_ = line;
        return s;
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr unsigned line() const noexcept { return line_; }

private:
    const char* file_ = "";
    const char* function_ = "";
    unsigned line_ = 0;
};
#endif

void noteSeamInstallation(const void* key, const SeamSite& where);

// Installs a seam and notes who did: `installSeam(fenetresSocietes().FormAO, [](qint32) {...})`.
// A seam that is a single function is installed through its setter:
// `installSeam(setMessageHandler, handler)` (the previous answer the setter hands back is dropped).
template <class Seam, class Value>
void installSeam(Seam& seam, Value&& value, SeamSite where = SeamSite::current())
{
    if constexpr (std::is_function_v<Seam>)
        seam(std::forward<Value>(value));
    else
        seam = std::forward<Value>(value);
    noteSeamInstallation(seamKey(seam), where);
}

// While one lives, installations are noted as made by that composition step ("wireCompanies").
class SeamInstallationStep {
public:
    explicit SeamInstallationStep(const char* step);
    ~SeamInstallationStep();
    SeamInstallationStep(const SeamInstallationStep&) = delete;
    SeamInstallationStep& operator=(const SeamInstallationStep&) = delete;

private:
    const char* previous_;
};

// The name a compiler gives a function ("void orv::wireCompanies()",
// "orv::FormCV::FormCV(QWidget*)::<lambda()>") as the table shows it ("wireCompanies",
// "FormCV::FormCV"), and a source path from the tree's own folder on ("src/app/Composition.cpp").
QString seamFunctionName(const char* compilerName);
QString seamSourcePath(const char* path);

}
