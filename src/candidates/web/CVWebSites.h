#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

// Where the web searches look: the search engines' addresses, each network's and board's
// site restriction and the markers that tell a result of that network or board. They are
// data, read from "SitesWeb.txt" in the program folder (beside "TermesWeb.txt"), so a
// change of an engine or a board needs no new program, and tests name a local server.
// The file holds "Name=value" lines; "#" starts a comment line; a name missing from the file
// keeps its default below; the marker lists replace the defaults when the file has any.
namespace orv {

struct SitesWeb {
    // Engine search addresses, up to and including the query parameter.
    QString moteurStandard;    // ends in "/search?q="
    QString moteurSecondaire;  // ends in "/search/web/results/?q="
    QString rechercheInDeed;   // the InDeed board's own search, ends in "/emplois?q="

    // Web CV networks 2 to 5: restriction after "site:" for each engine.
    QMap<int, QString> restrictionCVStandard;
    QMap<int, QString> restrictionCVSecondaire;
    // Job boards 1 to 9 except 6: what follows "+site%3A" up to the page number.
    QMap<int, QString> restrictionAO;

    QStringList marqueursCV;  // 8 markers of a CV network at the start of an address
    QStringList marqueursAO;  // 9 markers of a job board

    static SitesWeb parDefaut();
};

inline const QString FichierSitesWeb = QStringLiteral("SitesWeb.txt");

// The defaults overlaid with the file "SitesWeb.txt" of `dossier` (the program folder when empty).
SitesWeb chargerSitesWeb(const QString& dossier = {});
// The same from the text of such a file.
SitesWeb lireSitesWeb(const QString& texte);

}
