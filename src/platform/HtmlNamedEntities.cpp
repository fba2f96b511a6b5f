// The named character references of HTML (HtmlNamedEntities.inc) and their look-up.
#include "platform/HtmlNamedEntities.h"

#include <algorithm>
#include <iterator>

namespace orv::platform {

namespace {

struct NamedEntity {
    const char* name;
    const char16_t* text;
};

constexpr NamedEntity kEntities[] = {
#include "platform/HtmlNamedEntities.inc"
};

}

const char16_t* htmlNamedEntity(std::string_view name)
{
    // The binary search works only while the included table is sorted by name in plain byte order.
    // A name with its ";" and the same name without it are two separate keys.
    const auto it = std::lower_bound(std::begin(kEntities), std::end(kEntities), name,
                                     [](const NamedEntity& e, std::string_view n) { return std::string_view(e.name) < n; });
    return it != std::end(kEntities) && std::string_view(it->name) == name ? it->text : nullptr;
}

}
