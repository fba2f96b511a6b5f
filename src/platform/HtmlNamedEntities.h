#pragma once
#include <string_view>

namespace orv::platform {

// The text a named character reference stands for ("eacute;" -> "é", the legacy "eacute"
// too), null for a name HTML does not have. The name is given with its ";" when it has one.
const char16_t* htmlNamedEntity(std::string_view name);

}
