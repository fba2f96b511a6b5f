#include "companies/DevelopperFonction.h"

#include "shared/TextForms.h"

namespace orv {

QString DevelopperFonction(const QString& serviceEtFonction)
{
    const qsizetype sep = serviceEtFonction.indexOf(QLatin1Char(';'));
    const QString service = sep < 0 ? serviceEtFonction : serviceEtFonction.left(sep);
    const QString fonction = sep < 0 ? QString() : serviceEtFonction.mid(sep + 1);
    QString resultat = fonction.isEmpty() ? service : fonction;

    // Recognised only when the key is the abbreviation alone: the other part is empty or
    // holds nothing the search form keeps.
    static const struct {
        const char* cle;
        const char* forme;
    } abreviations[] = {
        {"DG", "Directeur Général"},
        {"PDG", "Président Directeur Général"},
        {"RH", "Ressources humaines"},
        {"RRH", "Responsable Ressources humaines"},
        {"DRH", "Directeur des Ressources humaines"},
        {"DAF", "Directeur Administratif et financier"},
        {"DAS", "Directeur des Affaires Sociales et juridiques"},
    };
    const QString cle = NormaliserMajuscules(serviceEtFonction);
    for (const auto& a : abreviations)
        if (cle == QLatin1String(a.cle))
            resultat = QString::fromUtf8(a.forme);
    if (resultat.size() >= 5)
        resultat = NomPropre(resultat);
    return resultat;
}

}
