/*
 * Supplies the engine addresses, site restrictions and result markers that the web searches work
 * with. The built-in set is the base: the text of a sites file is read line by line over a copy of
 * it, so a file needs to hold only what differs. Loading falls back on the built-in set when the
 * file cannot be opened.
 */
#include "candidates/web/CVWebSites.h"

#include <QDir>
#include <QFile>

#include "platform/Cp1252.h"
#include "platform/Paths.h"

namespace orv {

SitesWeb SitesWeb::parDefaut()
{
    SitesWeb s;
    s.moteurStandard = QStringLiteral("https://www.bing.com/search?q=");
    s.moteurSecondaire = QStringLiteral("https://www.qwant.com/search/web/results/?q=");
    s.rechercheInDeed = QStringLiteral("https://www.indeed.fr/emplois?q=");
    // Keyed by the last digit of the tree root, so 2 serves "CVroot2". The page parameter is not
    // part of these texts; the address builder adds it.
    s.restrictionCVStandard = {{2, QStringLiteral("www.doyoubuzz.com")},
                               {3, QStringLiteral("fr.viadeo.com/fr/profile")},
                               {4, QStringLiteral("fr.linkedin.com/in/")},
                               {5, QStringLiteral("moncv.com")}};
    s.restrictionCVSecondaire = {{2, QStringLiteral("doyoubuzz.com")},
                                 {3, QStringLiteral("viadeo.com")},
                                 {4, QStringLiteral("fr.linkedin.com")},
                                 {5, QStringLiteral("moncv.com")}};
    // Unlike the CV restrictions, these end with "&first=", because the page number is appended
    // directly. There is no 6: that board is searched through rechercheInDeed.
    s.restrictionAO = {
        {1, QStringLiteral("leboncoin.fr%2Femploi&first=")},
        {2, QStringLiteral("offre-emploi.monster.fr%2F&first=")},
        {3, QStringLiteral("cadres.apec.fr%2Foffres-emploi-cadres%2F&go=&qs=bs&form=QBRE&first=")},
        {4, QStringLiteral("parisjob.com%2Fclients&qs=n&first=")},
        {5, QStringLiteral("cadremploi.fr%2Femploi%2f&first=")},
        {7, QStringLiteral("lesjeudis.com/JobSeeker/Jobs%2F&first=")},
        {8, QStringLiteral("www.cadresonline.com%2F&first=")},
        {9, QStringLiteral("meteojob.com/candidat/offres%2F&first=")},
    };
    s.marqueursCV = {QStringLiteral(".doyoubuzz"),       QStringLiteral(".viadeo"),
                     QStringLiteral("fr.linkedin.com/in"), QStringLiteral("moncv.com"),
                     QStringLiteral("beknown.com"),      QStringLiteral("remixjobs.com/cv"),
                     QStringLiteral("xing.com/profile"), QStringLiteral("cvdepot.fr")};
    s.marqueursAO = {QStringLiteral(".leboncoin.fr"),  QStringLiteral(".monster.fr"),
                     QStringLiteral(".apec.fr"),       QStringLiteral("parisjob.com"),
                     QStringLiteral("cadremploi.fr"),  QStringLiteral("lesjeudis.com"),
                     QStringLiteral("meteojob.com"),   QStringLiteral("www.indeed.fr/vi"),
                     QStringLiteral("cadresonline.com/emploi-")};
    return s;
}

SitesWeb lireSitesWeb(const QString& texte)
{
    SitesWeb s = SitesWeb::parDefaut();
    QStringList cv, ao;
    const QStringList lignes = texte.split(QLatin1Char('\n'));
    for (QString ligne : lignes) {
        // Trimming also drops the "\r" of Windows line ends.
        ligne = ligne.trimmed();
        if (ligne.isEmpty() || ligne.startsWith(QLatin1Char('#')))
            continue;
        const int eg = ligne.indexOf(QLatin1Char('='));
        if (eg <= 0)
            continue;
        const QString nom = ligne.left(eg).trimmed();
        const QString valeur = ligne.mid(eg + 1).trimmed();
        bool num = false;
        // The last character of the name is the site number. The exact lengths tested below allow
        // one digit only: "AO7" sets entry 7, while "AO10" is ignored. Each such line replaces one
        // entry and leaves the others at their defaults.
        const int n = nom.right(1).toInt(&num);
        if (nom == QLatin1String("MoteurStandard"))
            s.moteurStandard = valeur;
        else if (nom == QLatin1String("MoteurSecondaire"))
            s.moteurSecondaire = valeur;
        else if (nom == QLatin1String("RechercheInDeed"))
            s.rechercheInDeed = valeur;
        else if (nom == QLatin1String("MarqueurCV"))
            cv << valeur;
        else if (nom == QLatin1String("MarqueurAO"))
            ao << valeur;
        else if (num && nom.size() == 11 && nom.startsWith(QLatin1String("CVStandard")))
            s.restrictionCVStandard[n] = valeur;
        else if (num && nom.size() == 13 && nom.startsWith(QLatin1String("CVSecondaire")))
            s.restrictionCVSecondaire[n] = valeur;
        else if (num && nom.size() == 3 && nom.startsWith(QLatin1String("AO")))
            s.restrictionAO[n] = valeur;
    }
    // An empty marker never counts: it would find itself at position 1 in every piece.
    cv.removeAll(QString());
    ao.removeAll(QString());
    // Markers are replaced as a whole list: a single MarqueurCV line drops all the built-in CV
    // markers, while a file without one keeps them.
    if (!cv.isEmpty())
        s.marqueursCV = cv;
    if (!ao.isEmpty())
        s.marqueursAO = ao;
    return s;
}

SitesWeb chargerSitesWeb(const QString& dossier)
{
    const QString d = dossier.isEmpty() ? platform::programFolder() : dossier;
    QFile f(QDir(d).filePath(FichierSitesWeb));
    if (!f.open(QIODevice::ReadOnly))
        return SitesWeb::parDefaut();
    // At most 256 KB are read; anything beyond is ignored.
    return lireSitesWeb(platform::decodeUtf8OrCp1252(f.read(256 * 1024)));
}

}
