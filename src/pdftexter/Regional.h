#pragma once
#include "Text.h"

#include <ctime>

namespace orv::pdftexter {

// The user's regional settings as the C library reads them from the environment (LC_ALL,
// then LC_TIME or LC_NUMERIC, then LANG). A locale the system has not generated falls back
// to the usual French forms for a French name, else to those of the C locale.

// A date in the short date format of the regional settings ("16/12/2026" in French).
Text ShortDate(const std::tm& date);
// Today in that format.
Text TodayShortDate();

// The decimal separator of the regional settings ("," in French).
char16_t DecimalSeparator();

}
