#pragma once
#include "database/Database.h"
#include "platform/TextControl.h"
#include "templates/MergeValues.h"
#include "templates/ModelesManager.h"

// What the binder's steps share.
namespace orv::binder {

// The rows of a statement on the shared database object; a closed set when it fails.
Recordset rows(const QString& sql, const QVariantList& values = {});
inline bool found(const Recordset& rs) { return rs.isOpen() && !rs.Eof(); }

// A column's value as text, "" for a Null or a column that is not there.
inline QString text(const Recordset& rs, const QString& column, bool* isNull = nullptr)
{
    if (!rs.hasField(column)) {
        if (isNull)
            *isNull = true;
        return {};
    }
    return storedValueText(rs.value(column), isNull);
}

// The civility of a contact row: the text before the first ";" of Remarques, else "Mme" for
// a woman's first name and "M." otherwise.
QString civility(const Recordset& contact);

// The lists of the dictionary's terms found in a text, one field per family of the group.
void mergeFamilyLists(TextControl& tx, const QString& groupe, const QString& searched);

}
