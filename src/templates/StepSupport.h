#pragma once
#include "database/Database.h"
#include "templates/MergeSteps.h"

// What the merge steps share besides the context.
namespace orv::merge {

// Each column of the current row, in the row's column order: its name and its value.
template <typename F>
void forEachColumn(const Recordset& rs, F&& f)
{
    const int n = rs.fieldCount();
    for (int i = 0; i < n; ++i)
        f(rs.fieldName(i), rs.value(i));
}

// A column's value as text; `isNull` tells a Null (or a column that is not there).
inline QString columnText(const Recordset& rs, const QString& name, bool* isNull = nullptr)
{
    if (!rs.hasField(name)) {
        if (isNull)
            *isNull = true;
        return {};
    }
    return storedValueText(rs.value(name), isNull);
}

inline QString hashed(QStringView name) { return u'#' + name.toString() + u'#'; }
// The same for a column's name, made once per name: the steps walk the same columns at every
// merge of a mailing.
const QString& hashedColumn(const QString& name);

}
