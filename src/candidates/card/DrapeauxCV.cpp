/*
 * Chooses the flags and captions of the candidate's languages, and finds the picture file for
 * each. Languages named in the text come first, each paired with a level from a line that mentions
 * it. If fewer than four are named, one more place may go to the language the CV seems to be
 * written in.
 */
#include "candidates/card/DrapeauxCV.h"

#include "cvanalysis/NormaliserTermes.h"
#include "cvanalysis/ScoreCV.h"
#include "cvanalysis/TermesCV.h"
#include "platform/Paths.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QFileInfo>

namespace orv {

QList<PlaceDrapeau> AfficherDrapeaux(const QString& texte, const QString& contenuCV)
{
    QList<PlaceDrapeau> places;
    // Taken from the text before the translations below, so the final tests still see whether it
    // said FRENCH or FRANCAIS.
    const QString N = NormaliserMajuscules(texte);
    if (!texte.isEmpty()) {
        QString T = texte.toUpper();
        // Dutch is shown as Dutch (NEERLANDAIS), never as German.
        T.replace(QLatin1String("DUTCH"), QLatin1String("NEERLANDAIS"));
        T.replace(QLatin1String("ENGLISH"), QLatin1String("ANGLAIS"));
        T.replace(QLatin1String("FRENCH"), QLatin1String("FRANCAIS"));
        T.replace(QLatin1String("RUSSIAN"), QLatin1String("RUSSE"));
        T.replace(QLatin1String("SPANISH"), QLatin1String("ESPAGNOL"));
        const QStringList mots = ExtraireTermesFamille(QStringLiteral("Langues"), NormaliserTermes(T, false))
                                     .split(QLatin1Char(','), Qt::SkipEmptyParts);
        QString parLignes = T;
        // A sentence end counts as a line end, so that in "Anglais courant. Espagnol scolaire"
        // each level stays with its language.
        parLignes.replace(QLatin1String(". "), QLatin1String(".\r\n"));
        const QStringList lignes = NormaliserMajuscules(parLignes).split(QStringLiteral(" . "));
        for (const QString& mot : mots) {
            QString niveau;
            const QString haut = mot.toUpper();
            for (const QString& l : lignes) {
                if (!l.contains(haut))
                    continue;
                const QString n = ExtraireTermesFamille(QStringLiteral("Niveau langue"), l);
                // A comma means several levels on that line, with no telling which belongs to this
                // language; the search goes on to the next line.
                if (!n.isEmpty() && !n.contains(QLatin1Char(','))) {
                    niveau = n;
                    break;
                }
            }
            if (places.size() < 4)
                places.append({mot + QStringLiteral(".jpg"), mot + u' ' + niveau});
        }
        // With three words one place remains, and the code below adds at most one, so four is
        // never exceeded.
        if (mots.size() >= 4)
            return places;
    }
    QString langue;
    if (N == QLatin1String("LANGUES") || texte.isEmpty())
        langue = LangueTexte(contenuCV);
    // Naming English but not French suggests a French CV: "Anglais courant" alone also gives
    // "Français (CV)". The next line is the mirror case for a text written in English.
    const bool francais = langue == QLatin1String("FR") || (N.contains(QLatin1String("ANGLAIS")) && !N.contains(QLatin1String("FRANCAIS")));
    const bool anglais = langue == QLatin1String("EN") || (N.contains(QLatin1String("FRENCH")) && !N.contains(QLatin1String("ENGLISH")));
    // Both can be true, as when the text holds ANGLAIS and FRENCH without their counterparts;
    // English then wins.
    if (anglais)
        places.append({QStringLiteral("Anglais.jpg"), QStringLiteral("Anglais (CV)")});
    else if (francais)
        places.append({QStringLiteral("Français.jpg"), QStringLiteral("Français (CV)")});
    return places;
}

QString cheminDrapeau(const QString& image)
{
    if (image.isEmpty())
        return QString();
    const QDir dossier(platform::programFolder() + QStringLiteral("/images"));
    // Tried in order: the exact name, its other spelling, then the generic picture, which also
    // serves when the requested name is skipped for containing a separator.
    QStringList essais{image};
    if (image == QLatin1String("Francais.jpg"))
        essais << QStringLiteral("Français.jpg");
    else if (image == u"Français.jpg")
        essais << QStringLiteral("Francais.jpg");
    essais << QStringLiteral("Autre.jpg");
    for (const QString& e : essais) {
        // Only a plain name inside the folder.
        if (e.contains(QLatin1Char('/')) || e.contains(QLatin1Char('\\')))
            continue;
        const QFileInfo f(dossier.filePath(e));
        if (f.isFile())
            return f.filePath();
    }
    return QString();
}

}
