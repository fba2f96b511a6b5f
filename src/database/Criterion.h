#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// The find criteria of record sets, in the program's dialect: comparisons of fields with
// literals ("Num = 12", "Nom = 'O''Brien'", "DateHeure >= #2024-03-15#", "Actif = True"),
// LIKE with the dialect's wildcards (* ? # [..]), IS [NOT] NULL, IN (...), AND, OR, NOT and
// parentheses. Text comparisons ignore case, as the first engine's did.
namespace orv {

struct CriterionNode;

class Criterion {
public:
    // Compiles the text against the record set's field names. On failure returns an
    // invalid criterion and puts the reason in *error.
    static Criterion compile(const QString& text, const QStringList& fieldNames,
                             QString* error = nullptr);
    bool isValid() const { return bool(root_); }
    bool matches(const QList<QVariant>& row) const;

private:
    std::shared_ptr<const CriterionNode> root_;
};

// Compares two values the way the first engine did: numbers as numbers, dates as dates,
// texts without case. Returns <0, 0, >0; *comparable is false when either is null.
int compareAccessValues(const QVariant& a, const QVariant& b, bool* comparable);

}
