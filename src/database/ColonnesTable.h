#pragma once
#include <span>
#include <vector>

#include "database/ColonnesCV.h"

// What every table declared with the column descriptor derives alike (`CV`, `Contacts`,
// `Societes`).
namespace orv::colonnes {

// The columns of one list of a table, in that list's order: those with a place in `attribut`.
std::vector<const cv::ColonneCV*> placees(std::span<const cv::ColonneCV> table, int cv::ColonneCV::*attribut);

}
