#pragma once
// The old base in memory, for the takeover's tests to hand its steps (through
// setOuvreurBasePrecedente or directly) instead of an Access file read by the helper.
#include <QList>
#include <QString>

#include <optional>

#include "import/RepriseBase.h"

namespace orv::test {

class BasePrecedenteMemoire : public import::BasePrecedente {
public:
    void ajouterTable(const QString& nom, const import::TableAncienne& table)
    {
        noms_.colonnes << nom;
        tables_ << table;
    }
    std::optional<import::TableAncienne> table(const QString& nom) override
    {
        // Names matched as the takeover matches the Access reader's: without case or accents.
        const int i = noms_.colonne(nom);
        if (i < 0)
            return std::nullopt;
        return tables_[i];
    }

private:
    import::TableAncienne noms_;
    QList<import::TableAncienne> tables_;
};

}
