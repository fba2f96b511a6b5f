#include "companies/DevelopperFonction.h"

#include "shared/CasseNoms.h"
#include "shared/TextForms.h"

#include <QStringList>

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
    bool developpee = false;
    for (const auto& a : abreviations)
        if (cle == QLatin1String(a.cle)) {
            resultat = QString::fromUtf8(a.forme);
            developpee = true;
        }
    if (developpee && resultat.size() >= 5) {
        resultat = NomPropre(resultat);
    } else if (resultat.size() >= 5) {
        // A function typed in both cases is the person's ("Responsable RH"); one stored in a
        // single case takes proper case with its abbreviations still in capitals.
        const QString propre = texteEcrit(resultat);
        if (propre != resultat) {
            QStringList mots = propre.split(QLatin1Char(' '));
            for (QString& m : mots)
                for (const auto& a : abreviations)
                    if (m.compare(QLatin1String(a.cle), Qt::CaseInsensitive) == 0)
                        m = m.toUpper();
            resultat = mots.join(QLatin1Char(' '));
        }
    }
    return resultat;
}

}
