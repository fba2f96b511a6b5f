/*
 * Lists the distinct company categories through one forward-only pass over a query, keeping the
 * query's sort order and dropping nulls but not empty strings.
 */
#include "import/CategoriesImport.h"

namespace orv::import {

QStringList categoriesExistantes(Database& db)
{
    QStringList liste;
    Recordset rs = db.openRecordset(QStringLiteral("Select distinct Categorie from Societes order by 1"), {},
                                    ReadOnly | ForwardOnly);
    if (!rs.isOpen())
        return liste;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant v = rs.value(0);
        if (!v.isNull())
            liste << v.toString();
    }
    rs.Close();
    return liste;
}

}
