#include "shared/Seams.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

namespace orv {

namespace {
// Filled during static initialisation, before main(): a function-local map is built on first use.
std::map<std::string, SeamLister>& groupesSeams()
{
    static std::map<std::string, SeamLister> groupes;
    return groupes;
}

// The compiler's texts live as long as the program: kept as they are, turned into the table's
// names only when someone asks.
struct Pose {
    const char* function;
    const char* file;
    unsigned line;
    const char* step;
};

std::unordered_map<const void*, std::vector<Pose>>& poses()
{
    static std::unordered_map<const void*, std::vector<Pose>> p;
    return p;
}

const char*& etapeCourante()
{
    static const char* etape = nullptr;
    return etape;
}

SeamInstaller installeur(const Pose& p)
{
    return {seamFunctionName(p.function), seamSourcePath(p.file), static_cast<int>(p.line),
            p.step ? QString::fromLatin1(p.step) : QString()};
}
}

bool registerSeams(const char* groupe, SeamLister lister)
{
    groupesSeams()[groupe] = lister;
    return true;
}

void noteSeamInstallation(const void* key, const SeamSite& where)
{
    std::vector<Pose>& liste = poses()[key];
    // One entry per installing function: a window that installs each time it opens is one place.
    const QString fonction = seamFunctionName(where.function_name());
    for (const Pose& p : liste)
        if (std::strcmp(p.file, where.file_name()) == 0 && seamFunctionName(p.function) == fonction)
            return;
    liste.push_back({where.function_name(), where.file_name(), where.line(), etapeCourante()});
}

SeamInstallationStep::SeamInstallationStep(const char* step) : previous_(etapeCourante())
{
    etapeCourante() = step;
}

SeamInstallationStep::~SeamInstallationStep()
{
    etapeCourante() = previous_;
}

QString seamFunctionName(const char* compilerName)
{
    QString n = QString::fromLatin1(compilerName);
    n.remove(QStringLiteral("{anonymous}::"));
    n.remove(QStringLiteral("(anonymous namespace)::"));
    // The name ends at the first parenthesis outside a template's arguments: what follows is the
    // parameter list, then a lambda's own name.
    int profondeur = 0;
    int fin = n.size();
    for (int i = 0; i < n.size(); ++i) {
        const QChar c = n[i];
        if (c == QLatin1Char('<'))
            ++profondeur;
        else if (c == QLatin1Char('>') && profondeur > 0)
            --profondeur;
        else if (c == QLatin1Char('(') && profondeur == 0) {
            fin = i;
            break;
        }
    }
    n.truncate(fin);
    // What comes before the last blank outside template arguments is the return type.
    profondeur = 0;
    int debut = 0;
    for (int i = 0; i < n.size(); ++i) {
        const QChar c = n[i];
        if (c == QLatin1Char('<'))
            ++profondeur;
        else if (c == QLatin1Char('>') && profondeur > 0)
            --profondeur;
        else if (c == QLatin1Char(' ') && profondeur == 0)
            debut = i + 1;
    }
    n = n.mid(debut);
    if (n.startsWith(QLatin1String("orv::")))
        n.remove(0, 5);
    return n;
}

QString seamSourcePath(const char* path)
{
    // From the source tree's own folder on, wherever the tree was checked out.
    const QString p = QString::fromLocal8Bit(path);
    int debut = 0;
    for (const char* dossier : {"src/", "tests/", "bench/", "fuzz/"}) {
        const QString d = QString::fromLatin1(dossier);
        if (p.startsWith(d))
            return p;
        const int i = p.lastIndexOf(QLatin1Char('/') + d);
        if (i >= 0)
            debut = qMax(debut, i + 1);
    }
    return p.mid(debut);
}

std::vector<SeamState> listSeams()
{
    std::vector<SeamState> out;
    for (const auto& [groupe, lister] : groupesSeams()) {
        SeamList l;
        lister(l);
        const QString prefixe = QString::fromStdString(groupe) + QLatin1Char('.');
        for (const SeamList::Entry& e : l.entries()) {
            SeamState s{prefixe + e.nom, e.installe, {}};
            if (e.cle)
                if (auto it = poses().find(e.cle); it != poses().end())
                    for (const Pose& p : it->second)
                        s.installers.push_back(installeur(p));
            out.push_back(std::move(s));
        }
    }
    return out;
}

}
