#include "database/ValeursChargees.h"

#include <QDateTime>
#include <QStringList>

namespace orv {

namespace {

bool videOuNul(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool estNombre(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool memesValeurs(const QVariant& a, const QVariant& b)
{
    const bool va = videOuNul(a), vb = videOuNul(b);
    if (va || vb)
        return va && vb;
    if (estNombre(a) && estNombre(b))
        return a.toDouble() == b.toDouble();
    const int ta = a.metaType().id(), tb = b.metaType().id();
    const bool da = ta == QMetaType::QDateTime || ta == QMetaType::QDate;
    const bool db = tb == QMetaType::QDateTime || tb == QMetaType::QDate;
    if (da && db)
        return a.toDateTime() == b.toDateTime();
    if (ta != tb)
        return false;
    return a == b;
}

void ValeursChargees::retenir(const QVariant& cle, const ValeursColonnes& valeurs)
{
    cle_ = cle;
    tient_ = true;
    valeurs_.clear();
    for (const ValeurColonne& v : valeurs)
        valeurs_.insert(v.colonne, v);
}

void ValeursChargees::oublier()
{
    tient_ = false;
    cle_ = QVariant();
    valeurs_.clear();
}

bool ValeursChargees::tient(const QVariant& cle) const
{
    return tient_ && !videOuNul(cle) && cle_.toString() == cle.toString();
}

ValeursColonnes ValeursChargees::modifiees(const QVariant& cle, const ValeursColonnes& aEcrire) const
{
    if (!tient(cle))
        return aEcrire;
    ValeursColonnes out;
    for (const ValeurColonne& v : aEcrire) {
        const auto it = valeurs_.constFind(v.colonne);
        const bool meme = it != valeurs_.constEnd() && it->expression == v.expression
                          && (v.expression.isEmpty() ? memesValeurs(it->valeur, v.valeur) : true);
        if (!meme)
            out.append(v);
    }
    return out;
}

bool ecrireColonnes(Database& db, const QString& table, const ValeursColonnes& colonnes, const QString& condition,
                    const QVariantList& valeursCondition)
{
    if (colonnes.isEmpty())
        return true;
    QStringList sets;
    QVariantList valeurs;
    for (const ValeurColonne& c : colonnes) {
        if (c.expression.isEmpty()) {
            sets << c.colonne + QStringLiteral(" = ?");
            valeurs << c.valeur;
        } else {
            sets << c.colonne + QStringLiteral(" = ") + c.expression;
        }
    }
    valeurs << valeursCondition;
    return db.execute(QStringLiteral("Update ") + table + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
                          + QStringLiteral(" where ") + condition,
                      valeurs);
}

}
