#include "cvanalysis/SiteEmploi.h"

#include <QStringList>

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
    // Each name framed by blanks, in the search form's capitals: the form holds a capital A-Z or
    // a blank exactly where a lower-case copy of it would hold the small letter or the blank, so
    // the names are sought in the form the sectors read, without a copy of it.
    static const QStringList cherches = [] {
        QStringList l;
        for (const char16_t* site : sites) {
            QString c = cvtext::upper(QStringView(site));
            c.replace(u'-', u' ');
            l << u' ' + c + u' ';
        }
        return l;
    }();
    const QString& forme = texte.formeRecherche();
    for (qsizetype k = 0; k < cherches.size(); ++k)
        if (forme.contains(cherches[k]))
            return QString::fromUtf16(sites[k]);
    return QString();
}

}
