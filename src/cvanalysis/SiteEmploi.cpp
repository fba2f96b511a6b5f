#include "cvanalysis/SiteEmploi.h"

#include "cvanalysis/TexteAnalyse.h"
#include "cvanalysis/TexteCV.h"

namespace orv {

QString DetecterSiteEmploi(const QString& texte) { return DetecterSiteEmploi(TexteAnalyse(texte)); }

QString DetecterSiteEmploi(const TexteAnalyse& texte)
{
    // The site that publishes CVs under its own web domain sits at 25th place; its name
    // holds a dot, which the search form never keeps inside a word, so it is left out.
    static const char16_t* const sites[] = {
        u"monster",        u"apec",           u"aeroemploiformation", u"aerocontact",
        u"regionsjob",     u"cadremploi",     u"pole-emploi",         u"leboncoin",
        u"les-jeudis",     u"cadres-online",  u"meteojob",            u"indeed",
        u"keljob",         u"steptone",       u"randstad",            u"l-etudiant",
        u"jobintree",      u"carriere-online", u"distrijob",          u"iquesta",
        u"studyrama",      u"career-builder", u"alsacreations",       u"annonces-emploi",
        u"direct-emploi",  u"candidat-online", u"cyber-emploi",       u"stage-fr",
        u"kapstages",      u"afij",           u"jobstage",            u"jobtech",
        u"jobingenieur",   u"hays"};
    const QString copy = cvtext::lower(texte.formeRecherche());
    if (copy.isEmpty())
        return QString();
    QString cherche;
    for (const char16_t* site : sites) {
        cherche = QStringView(site).toString();
        cherche.replace(u'-', u' ');
        cherche.prepend(u' ');
        cherche.append(u' ');
        if (copy.contains(cherche))
            return QString::fromUtf16(site);
    }
    return QString();
}

}
