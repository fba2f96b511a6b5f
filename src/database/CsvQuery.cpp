/*
 * Feeds the rows of a query to the CSV export and gives each value its French text. The rows are
 * read from the shared record set EnregCommun, not from a private one, so open must succeed first
 * and nothing else may replace that set during the export.
 */
#include "database/CsvQuery.h"

#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "shared/CsvExport.h"
#include "shared/Footer.h"
#include "shared/Helpers.h"

#include <QDateTime>
#include <QLocale>

namespace orv {

namespace {
class QueryRows : public CsvRowSource {
public:
    explicit QueryRows(const QString& sql) : sql_(sql) {}

    bool open(QString* error) override
    {
        // Replaces the shared base with a newly opened one before the query runs on it.
        Database& base = BaseCommune();
        base = OuvrirBase();
        EnregCommun() = base.openRecordset(sql_);
        if (!EnregCommun().isOpen()) {
            if (error)
                *error = base.lastError().description;
            return false;
        }
        return true;
    }

    qint64 recordCount() override { return EnregCommun().RecordCount(); }

    QStringList fieldNames() override
    {
        QStringList names;
        const Recordset& rs = EnregCommun();
        for (int i = 0; i < rs.fieldCount(); ++i)
            names << rs.fieldName(i);
        return names;
    }

    Fetch next(QStringList& values) override
    {
        Recordset& rs = EnregCommun();
        if (!rs.isOpen())
            return Fetch::Lost;
        if (rs.Eof())
            return Fetch::End;
        values.clear();
        for (int i = 0; i < rs.fieldCount(); ++i)
            values << csvValueText(rs.value(i));
        // The row is read before moving on. A false MoveNext at the end still returns that row,
        // and the next call answers End; false elsewhere means Lost.
        if (!rs.MoveNext() && !rs.Eof())
            return Fetch::Lost;
        return Fetch::Row;
    }

private:
    QString sql_;
};
}

QString csvValueText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return generalDateText(value.toDateTime());
    case QMetaType::QDate:
        return shortDateText(value.toDate());
    case QMetaType::QTime:
        return longTimeText(value.toTime());
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written 0,3.
        return QString::number(value.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    case QMetaType::Bool:
        // A yes/no value in its French text form.
        return value.toBool() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    default:
        return value.toString();
    }
}

QString ExporterCSV(const QString& sql)
{
    // Holds only the SQL text; the query runs when open is called.
    QueryRows rows(sql);
    CsvExportHooks hooks;
    hooks.footer = [](const QString& texte) { AfficherInfo(texte); };
    return ExporterCSV(rows, hooks);
}

}
