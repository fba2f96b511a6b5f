/*
 * Turns the text of an input box into the value to store, by the kind of its column, with "no
 * value" telling the caller to leave the column out.
 */
#include "candidates/card/ValeursCV.h"

#include "candidates/intake/AssistImport.h"
#include "shared/TextForms.h"

namespace orv::cv {

std::optional<QVariant> valeurSaisieCV(const ColonneCV& c, const QString& texte, SansNombre sansNombre)
{
    switch (c.kind) {
    case ColumnKind::Text:
        return QVariant(couperTexte(texte, coupeSaisie(c)));
    case ColumnKind::LongText:
        return QVariant(texte);
    case ColumnKind::Integer: {
        if (sansNombre == SansNombre::Zero)
            return QVariant(texte.toInt());
        bool nombre = false;
        // The flag separates a typed 0, which is written, from an empty or unreadable box, which
        // leaves the column unchanged.
        const int n = texte.trimmed().toInt(&nombre);
        if (!nombre)
            return std::nullopt;
        return QVariant(n);
    }
    case ColumnKind::DateTime: {
        // An empty or unreadable date is stored as no date, never as a text.
        const QDateTime d = intake::dateDeChamp(texte);
        return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDateTime));
    }
    default:
        return std::nullopt;
    }
}

}
