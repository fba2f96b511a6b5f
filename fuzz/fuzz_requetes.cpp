// The readers of report statements and saved-report lists, text that users type or that a
// download brings: the tokenizer gives the text back whole, the owner restriction touches
// nothing but companies tables, and the checks never fail on any text.
#include "FuzzSupport.h"

#include "reports/ListeRequetes.h"
#include "reports/RequeteSql.h"

ORV_FUZZ_TARGET(requetes)
{
    const QString text = orv::fuzz::utf8(data, size);
    QString joint;
    for (const orv::reports::JetonSql& j : orv::reports::decouperSql(text))
        joint += j.texte;
    ORV_FUZZ_CHECK(joint == text, joint);
    const QString restreinte = orv::reports::restreindreSocietes(text, QStringLiteral("(1 = 1)"));
    if (!text.contains(QLatin1String("societes"), Qt::CaseInsensitive))
        ORV_FUZZ_CHECK(restreinte == text, restreinte);
    orv::reports::corrigerCasseTables(text);
    orv::reports::contientMotInterdit(text);
    orv::reports::estSelectionSeule(text);
    orv::reports::estListeRequetes(text);
    orv::reports::groupeRequete(text);
    return 0;
}
