#include "templates/CandidateTexts.h"

#include <QDate>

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

int ageOn(const QDate& naissance, const QDate& today)
{
    int age = today.year() - naissance.year();
    if (today.month() < naissance.month() || (today.month() == naissance.month() && today.day() < naissance.day()))
        --age;
    return age;
}

QString renderSection(const QString& texte, bool sectionFormatter)
{
    const MergeWindowHooks& w = mergeWindows();
    if (sectionFormatter && w.formaterSectionHtml)
        return w.formaterSectionHtml(texte);
    if (!sectionFormatter && w.formaterCVHtml)
        return w.formaterCVHtml(texte, false);
    return crlfToBr(escapeHtml(texte));
}

}
