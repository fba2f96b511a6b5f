/*
 * Fills a template body's vacancy tokens from the columns of the vacancy's row, and separately
 * tells from the template type and the body's CSS whether the absolute-frame warning applies.
 */
#include "campaigns/ApercuModele.h"

#include "campaigns/TextesCampagne.h"

namespace orv::campagnes {

QString preFusionOffre(Database& db, const QString& texte, qint64 numAO)
{
    const QString bas = texte.toLower();
    if (numAO <= 0 || !(bas.contains(QLatin1String("#referenceao")) || bas.contains(QLatin1String("#fonctionao"))))
        return texte;
    QString t = texte;
    Recordset rs = db.openRecordset(QStringLiteral("Select * from AO where Num = ?"), {numAO});
    if (rs.isOpen() && !rs.Eof()) {
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const QVariant v = rs.value(i);
            // A null column leaves its token in the text, except the two date tokens, which are
            // removed after the loop.
            if (v.isNull())
                continue;
            QString nom = rs.fieldName(i);
            // A column "Reference" fills "#ReferenceAO#"; one named "NumAO" fills "#NumAO#", not
            // "#NumAOAO#".
            if (!nom.endsWith(QLatin1String("AO")))
                nom += QLatin1String("AO");
            QString valeur = v.toString();
            valeur.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
            t.replace(QLatin1Char('#') + nom + QLatin1Char('#'), valeur, Qt::CaseInsensitive);
        }
    }
    t.remove(QStringLiteral("#datedebutAO#"), Qt::CaseInsensitive);
    t.remove(QStringLiteral("#datefinAO#"), Qt::CaseInsensitive);
    return t;
}

bool avertirCadresAbsolus(const QString& typeModele, const QString& contenu)
{
    // The search is case-sensitive, hence the upper-casing.
    return typeModele == TypeCourrier && contenu.toUpper().contains(QLatin1String("PADDING-BOTTOM"));
}

}
