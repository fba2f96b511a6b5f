// A pasted block of e-mail addresses read into addresses, names and company names.
#include "FuzzSupport.h"

#include "companies/ImportListeEmails.h"

#include <cstdlib>

ORV_FUZZ_TARGET(listeemails)
{
    const QString texte = orv::fuzz::utf8(data, size);
    for (const QString& ligne : orv::lignesAdresses(texte)) {
        // Every line read holds an address sign and no separator.
        if (!ligne.contains(QLatin1Char('@')) || ligne.contains(QLatin1Char(' ')) || ligne.contains(QLatin1Char(';')))
            std::abort();
        const orv::AdresseLue a = orv::lireAdresse(ligne);
        const orv::NomsContact n = orv::DecouperNom(a.personne);
        if (a.personne.isEmpty() && !n.prenom.isEmpty())
            std::abort();
    }
    return 0;
}
