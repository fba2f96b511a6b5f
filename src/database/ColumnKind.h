#pragma once

// How the base stores a column, apart from the schema, so the tables declared one line a
// column (database/ColonnesCV, ColonnesContact, ColonnesSociete) name their kinds without
// the schema they feed.
namespace orv {

enum class ColumnKind {
    Key,       // number given by the base on insertion (automatic number)
    Integer,   // 32-bit number
    Decimal,   // number with three decimals (rates, percentages, quantities)
    Money,     // amount to the cent: exact DECIMAL(15,2) on a server, the euros as REAL in a file
    Text,      // short text of at most `width` characters
    LongText,  // unlimited text
    DateTime,  // date with time of day
    YesNo,     // Boolean
    Blob,      // raw bytes
};

// The short texts whose width the schema leaves open hold what the first engine's text
// columns held.
constexpr int kDefaultTextWidth = 255;

}
