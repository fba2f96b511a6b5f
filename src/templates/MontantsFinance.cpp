#include "templates/MontantsFinance.h"

#include "database/Database.h"

#include <QLocale>

namespace orv {

namespace {

// Hundredths of a quantity, rate or percentage column: an exact decimal text (DECIMAL), or a
// binary number (REAL) read through its shortest decimal form, which is what was stored; a
// third decimal rounds as the finance window shows it, a half away from zero.
std::optional<qint64> centiemes(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return lireCentiemes(QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest), Arrondi::AuPlusLoin);
    return lireCentiemes(v.toString(), Arrondi::AuPlusLoin);
}

std::optional<qint64> colonne(const Recordset& rs, const QString& nom)
{
    if (!rs.hasField(nom))
        return std::nullopt;
    return centiemes(rs.value(nom));
}

}

MontantsFinance lireMontantsFinance(const Recordset& rs)
{
    MontantsFinance m;
    Montant sommeHT, sommeTTC;
    for (int k = 0; k < 7; ++k) {
        const QString n = QString::number(k + 1);
        MontantsFinance::Ligne& l = m.lignes[size_t(k)];
        const QString colPrix = QStringLiteral("Montant") + n;
        std::optional<Montant> prix;
        if (rs.hasField(colPrix) && !rs.isNull(colPrix))
            prix = Montant::lireBase(rs.value(colPrix));
        const std::optional<qint64> quantite = colonne(rs, QStringLiteral("Quantite") + n);
        const std::optional<qint64> taux = colonne(rs, QStringLiteral("TVA") + n);
        l.prix = prix.has_value();
        l.quantite = quantite.has_value();
        l.taux = taux.has_value();
        l.ht = totalLigneHT(prix.value_or(Montant()), quantite.value_or(0)).value_or(Montant());
        l.ttc = totalLigneTTC(l.ht, taux.value_or(0)).value_or(l.ht);
        sommeHT += l.ht;
        sommeTTC += l.ttc;
    }
    m.tva = sommeTTC - sommeHT;
    return m;
}

QString montantStocke(const QVariant& valeur)
{
    const std::optional<Montant> m = Montant::lireBase(valeur);
    return m ? m->texteAffiche(u',', false) : QStringLiteral("0,00");
}

}
