#pragma once
// Row helpers the import's row blocks share: a row is a column name → value map written by one
// bound INSERT.
#include "database/Database.h"
#include "database/Schema.h"
#include "shared/CasseNoms.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <QVariant>

namespace orv::import {

inline bool valeurVide(const QVariant& v) { return v.isNull() || v.toString().isEmpty(); }

// A text of the source as a text column keeps it: what was typed in both cases as typed
// ("McDonald", "van der Berg", "Responsable RH"), a value in one case in proper case; a
// person's name with the capitals of its elisions ("N'DIAYE" gives "N'Diaye").
inline QString texteImporte(const ColumnSpec& c, const QString& v)
{
    return c.name == u"Nom" || c.name == u"Prenom" ? properName(v) : texteEcrit(v);
}

// A value a column could not hold, for the run's end report.
struct ValeurNonReprise {
    int ligne = 0;        // the source's row
    QString colonne;
    qsizetype longueur = 0;
    int largeur = 0;
};
// The run under way: the row being written and the values its columns refused (null outside
// a run).
struct ValeursNonReprises {
    int ligne = 0;
    QList<ValeurNonReprise> liste;
};
inline ValeursNonReprises*& valeursNonReprises()
{
    static ValeursNonReprises* v = nullptr;
    return v;
}

// A text the column can hold; a longer one leaves the field as it was, and the run's report
// names it.
inline void poserTexteRang(QMap<QString, QVariant>& r, const ColumnSpec& c, const QString& v)
{
    const int largeur = c.width > 0 ? c.width : kDefaultTextWidth;
    if (c.kind == ColumnKind::Text && v.size() > largeur) {
        if (ValeursNonReprises* n = valeursNonReprises())
            n->liste.append({n->ligne, c.name, v.size(), largeur});
        return;
    }
    r[c.name] = v;
}

// Inserts the row (column names come from the schema, values are bound); its new key, or -1.
// The rows of a run name the same columns: the statement is written once for them.
inline qint64 insererRang(Database& db, const QString& table, const QMap<QString, QVariant>& r, bool* ok)
{
    struct Instruction {
        QStringList cols;
        QString sql;
    };
    thread_local QHash<QString, Instruction> parTable;
    Instruction& derniere = parTable[table];
    QVariantList valeurs;
    valeurs.reserve(r.size());
    bool memes = derniere.cols.size() == r.size();
    qsizetype i = 0;
    for (auto it = r.cbegin(); it != r.cend(); ++it, ++i) {
        memes = memes && derniere.cols[i] == it.key();
        valeurs << it.value();
    }
    if (!memes) {
        derniere.cols = r.keys();
        QStringList marques(r.size(), QStringLiteral("?"));
        derniere.sql = QStringLiteral("Insert into ") + table + QStringLiteral(" (") + derniere.cols.join(QStringLiteral(", "))
                       + QStringLiteral(") values (") + marques.join(QStringLiteral(", ")) + u')';
    }
    *ok = db.execute(derniere.sql, valeurs);
    return *ok ? db.lastInsertId() : -1;
}

}  // namespace orv::import
