#include "shared/Seams.h"

#include <algorithm>
#include <map>
#include <string>

namespace orv {

namespace {
// Filled during static initialisation, before main(): a function-local map is built on first use.
std::map<std::string, SeamLister>& groupesSeams()
{
    static std::map<std::string, SeamLister> groupes;
    return groupes;
}
}

bool registerSeams(const char* groupe, SeamLister lister)
{
    groupesSeams()[groupe] = lister;
    return true;
}

std::vector<SeamState> listSeams()
{
    std::vector<SeamState> out;
    for (const auto& [groupe, lister] : groupesSeams()) {
        SeamList l;
        lister(l);
        const QString prefixe = QString::fromStdString(groupe) + QLatin1Char('.');
        for (const SeamList::Entry& e : l.entries())
            out.push_back({prefixe + e.nom, e.installe});
    }
    return out;
}

std::vector<QString> seamGroups()
{
    std::vector<QString> out;
    for (const auto& g : groupesSeams())
        out.push_back(QString::fromStdString(g.first));
    return out;
}

}
