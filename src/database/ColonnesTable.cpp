/*
 * Builds a list from a given column table: keeps places above 0, sorts them, and returns pointers
 * into that table, which must outlive them.
 */
#include "database/ColonnesTable.h"

#include <algorithm>

namespace orv::colonnes {

std::vector<const cv::ColonneCV*> placees(std::span<const cv::ColonneCV> table, int cv::ColonneCV::*attribut)
{
    std::vector<const cv::ColonneCV*> l;
    for (const cv::ColonneCV& c : table)
        if (c.*attribut > 0)
            l.push_back(&c);
    std::stable_sort(l.begin(), l.end(), [&](const cv::ColonneCV* a, const cv::ColonneCV* b) { return a->*attribut < b->*attribut; });
    return l;
}

}
