#pragma once
// The old base in memory, for the takeover's tests to hand its steps (through
// setOuvreurBasePrecedente or directly) instead of an Access file read by the helper.
#include <QDateTime>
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

// A previous version's base of n candidates (welders of Lyon), each with a dated note in its
// remarks.
inline BasePrecedenteMemoire baseDeSoudeurs(int n)
{
    import::TableAncienne t;
    t.colonnes = {"Num", "Nom", "Prénom", "CP", "Adresse1", "Ville", "téléphone", "Email", "Date", "Fonction",
                  "Compétences", "Remarques"};
    for (int i = 0; i < n; ++i)
        t.lignes << QVariantList{i + 1, QStringLiteral("NOM%1").arg(i), QStringLiteral("Jean"), QStringLiteral("69001"),
                                 QStringLiteral("%1 rue Garibaldi").arg(i), QStringLiteral("Lyon"), QStringLiteral("0601020304"),
                                 QStringLiteral("j%1@exemple.fr").arg(i), QDateTime(QDate(2004, 1, 1).addDays(i), QTime(0, 0)),
                                 QStringLiteral("Soudeur"), QStringLiteral("Soudure TIG"),
                                 QStringLiteral("12/03/2005 Entretien concluant (Marie)<N>")};
    BasePrecedenteMemoire b;
    b.ajouterTable(QStringLiteral("CV"), t);
    return b;
}

}
