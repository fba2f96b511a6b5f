/*
 * Turns an index into a made-up person, then that person into the bytes of a CV, with no state or
 * randomness, so separate processes given the same index build the same person.
 */
#pragma once
#include <QByteArray>
#include <QString>

#include "PdfFixture.h"
#include "shared/TextForms.h"

// People whose CVs the tests of several copies or workstations take in: first names the
// identity reader knows, surnames of one word, 200 people at most, each with an address of
// their own, and their CV as a one-page PDF.
namespace orv::test {

struct PersonneCV {
    QString prenom, nom, email;
};

// `i` must not be negative, since it indexes the arrays through `%`. The first name changes at
// each step, the surname every 20: 45 gives Louis (45 % 20 = 5) Lefebvre (45 / 20 = 2), and 200 is
// Julie Morel again, as 0.
inline PersonneCV personneCV(int i)
{
    // The sizes 20 and 10 are written out in the index arithmetic below: change them together.
    static const char* const prenoms[] = {"Julie", "Paul", "Claire", "Marc", "Sophie", "Louis", "Emma",
                                          "Hugo", "Camille", "Thomas", "Manon", "Nicolas", "Sarah", "Antoine",
                                          "Laura", "Julien", "Chloé", "Pierre", "Léa", "Vincent"};
    static const char* const noms[] = {"Morel", "Durand", "Lefebvre", "Garnier", "Roussel", "Fontaine", "Chevalier",
                                       "Mercier", "Gauthier", "Perrin"};
    PersonneCV p;
    p.prenom = QString::fromUtf8(prenoms[i % 20]);
    p.nom = QString::fromUtf8(noms[(i / 20) % 10]);
    // The accent goes from the address only: Chloé Morel keeps hers in `prenom`.
    p.email = (SansAccents(p.prenom) + u'.' + p.nom + QStringLiteral("@mail.fr")).toLower();
    return p;
}

// Only the name and address vary; the phone number is common to all. An empty string leaves a
// blank line between sections.
inline QByteArray cvPdfDe(const PersonneCV& p)
{
    return textPdf({p.prenom + QLatin1Char(' ') + p.nom.toUpper(), QStringLiteral("12 rue des Lilas"),
                    QStringLiteral("69003 Lyon"), QStringLiteral("Mobile : 06 12 34 56 78"), p.email, QString(),
                    QStringLiteral("Comptable"), QString(), QStringLiteral("EXPERIENCE PROFESSIONNELLE"),
                    QStringLiteral("2015 - 2024 : Comptable - Groupe Vernet, Paris"),
                    QStringLiteral("- Tenue de la comptabilite generale et des declarations fiscales"),
                    QStringLiteral("- Gestion des fournisseurs, suivi de tresorerie et rapprochements"), QString(),
                    QStringLiteral("FORMATION"), QStringLiteral("2014 : Master Comptabilite Controle Audit - Universite de Lyon"),
                    QString(), QStringLiteral("LANGUES"), QStringLiteral("Anglais : courant"), QString(),
                    QStringLiteral("COMPETENCES"), QStringLiteral("Sage, Excel, SAP, comptabilite analytique, management")});
}

}
