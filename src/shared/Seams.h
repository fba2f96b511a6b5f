#pragma once
#include <QString>
#include <vector>

// The program's seams, listed by name. A module lower in the build order reaches a window of a
// higher one through a hook struct of std::function members; an empty member is a door that
// does nothing. Each hook struct names its members once (`seams(SeamList&)`, one line each) and
// registers that list beside its accessor, so the composition root and the wiring test can ask
// which seams the running program left empty.
namespace orv {

class SeamList {
public:
    struct Entry {
        QString nom;
        bool installe = false;
    };
    // Any member that converts to bool (std::function, a function pointer).
    template <class F>
    void add(const char* nom, const F& f)
    {
        entries_.push_back({QString::fromLatin1(nom), static_cast<bool>(f)});
    }
    // A seam that is not a member: its name and whether something answers it.
    void add(const char* nom, bool installe) { entries_.push_back({QString::fromLatin1(nom), installe}); }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

using SeamLister = void (*)(SeamList&);

// Registers a group of seams (the hook struct's accessor name, "crochetsCarteCV"). Meant for a
// namespace-scope constant in the file that defines the accessor, so a group is known as soon
// as its code is linked into the program: `const bool seams = registerSeams("x", [](SeamList& l) { x().seams(l); });`
bool registerSeams(const char* groupe, SeamLister lister);

struct SeamState {
    QString nom;  // "crochetsCarteCV.composerMail"
    bool installe = false;
};
// Every registered seam, groups in name order.
std::vector<SeamState> listSeams();
// The names of the groups registered.
std::vector<QString> seamGroups();

}
