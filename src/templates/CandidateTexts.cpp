/*
 * Turns stored candidate values into the text a template shows. One function walks a candidate row
 * and passes each accepted column to the caller's callbacks, so the caller decides where the text
 * goes; the others convert single values. Section rendering goes through the hooks held by
 * mergeWindows(). The only state kept here between calls is a table of derived column names.
 */
#include "templates/CandidateTexts.h"

#include <QDate>
#include <QHash>

#include "database/Database.h"
#include "shared/TextForms.h"
#include "templates/MergeHooks.h"
#include "templates/MergeValues.h"

namespace orv::merge {

QString libelleSituation(const QString& situation, const QString& sexe)
{
    const bool femme = sexe.toUpper() == QLatin1String("F");
    const QString s = situation.toUpper();
    if (s == QLatin1String("C"))
        return QStringLiteral("Célibataire");
    if (s == QLatin1String("M"))
        return femme ? QStringLiteral("Mariée") : QStringLiteral("Marié");
    if (s == QLatin1String("D"))
        return femme ? QStringLiteral("Divorcée") : QStringLiteral("Divorcé");
    return {};
}

void forEachCandidateField(const Recordset& row,
                           const std::function<bool(const QString& name, const QString& twin)>& wanted,
                           const std::function<void(const QString& name, const QString& twin, const QString& text)>& put)
{
    // The names of a column, made once: every merge of a mailing walks the same columns.
    struct Noms {
        QString name, twin;
    };
    // Keyed by the raw column name: "T.Nom" and "Nom" are two entries, both giving "Nom" and
    // "NomCV".
    static QHash<QString, Noms> noms;
    const int n = row.fieldCount();
    for (int i = 0; i < n; ++i) {
        const QString column = row.fieldName(i);
        auto it = noms.constFind(column);
        if (it == noms.constEnd()) {
            const QString name = column.contains(u'.') ? column.mid(column.indexOf(u'.') + 1) : column;
            it = noms.insert(column, {name, name.endsWith(QLatin1String("CV")) ? QString() : name + QStringLiteral("CV")});
        }
        const QString& name = it->name;
        const QString& twin = it->twin;
        if (!wanted(name, twin))
            continue;
        QString text = storedValueText(row.value(i));
        // "01/01/1980" becomes "1980": six characters, the day, the month and both slashes, are
        // dropped.
        if (name.compare(QLatin1String("DateNaissance"), Qt::CaseInsensitive) == 0 && text.startsWith(QLatin1String("01/01/")))
            text = text.mid(6);
        put(name, twin, text);
    }
}

QString initialesCandidat(const QString& prenom, const QString& nom)
{
    // An empty part keeps its full stop: no first name with "Durand" gives ".D.".
    return (prenom.left(1) + u'.' + nom.left(1) + u'.').toUpper();
}

QString renderSection(const QString& texte, bool sectionFormatter)
{
    const MergeWindowHooks& w = mergeWindows();
    if (sectionFormatter && w.formaterSectionHtml)
        return w.formaterSectionHtml(texte);
    if (!sectionFormatter && w.formaterCVHtml)
        return w.formaterCVHtml(texte, false);
    // Escaping comes first; the other way round the added line breaks would be escaped too.
    return crlfToBr(escapeHtml(texte));
}

}
