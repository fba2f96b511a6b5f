#pragma once
#include <string_view>

namespace orv {

// The value of a number in the C form (an optional sign, ASCII digits with "." as the decimal
// point, an optional exponent "e"), read alike whatever the machine's language: the program
// sets the C library to the user's locale, under which strtod stops at the "." of "0.001"
// (a French machine writes "0,001"). What strtod would read in the "C" locale: the longest
// beginning that forms a number, 0 without one, an infinity beyond a double's range.
// Every reader of a number the program writes or a user types goes through it.
double decimalNumber(std::string_view chiffres);

}
