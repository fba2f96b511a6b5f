/*
 * Reads the short date format and the decimal separator from a locale object opened for the one
 * category asked for, so the process's own locale is never changed. When the system has no such
 * locale, the name found in the environment decides between French and C forms.
 */
#include "Regional.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace orv::pdftexter {

namespace {

// The locale name the C library would take for a category.
std::string localeName(const char* category)
{
    // An empty variable counts as unset, so an empty LC_ALL still lets the category's variable or
    // LANG decide.
    for (const char* variable : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return "C";
}

bool isFrench(const std::string& name)
{
    return name.rfind("fr_", 0) == 0 || name == "fr" || name.rfind("fr.", 0) == 0 || name.rfind("fr@", 0) == 0;
}

// The locale of one category, or 0 when the system does not have it.
locale_t openLocale(int mask)
{
    return newlocale(mask, "", locale_t(0));
}

} // namespace

Text ShortDate(const std::tm& date)
{
    std::string format = "%m/%d/%y";
    locale_t locale = openLocale(LC_TIME_MASK);
    if (locale) {
        // Copied into a string, since the pattern belongs to the locale freed below.
        format = nl_langinfo_l(D_FMT, locale);
    } else if (isFrench(localeName("LC_TIME"))) {
        format = "%d/%m/%Y";
    }
    char buffer[128];
    std::size_t length = 0;
    if (locale) {
        length = strftime_l(buffer, sizeof buffer, format.c_str(), &date, locale);
        freelocale(locale);
    } else {
        length = std::strftime(buffer, sizeof buffer, format.c_str(), &date);
    }
    return FromUtf8(std::string_view(buffer, length));
}

Text TodayShortDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return ShortDate(local);
}

char16_t DecimalSeparator()
{
    locale_t locale = openLocale(LC_NUMERIC_MASK);
    if (!locale)
        return isFrench(localeName("LC_NUMERIC")) ? u',' : u'.';
    // Converted before freelocale, which ends the life of the string.
    const Text point = FromUtf8(nl_langinfo_l(RADIXCHAR, locale));
    freelocale(locale);
    return point.empty() ? u'.' : point.front();
}

}
