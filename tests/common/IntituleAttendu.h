#pragma once
#include "shared/TextForms.h"

#include <QString>
#include <QStringList>

namespace orv::test {

// Whether the job title found for a CV is the one the CV states. Both are compared in the
// search form, so that the capitals of the stored title, an accent or a dash are no miss.
// The title keeps the words of its line from its first job-title word on, three at most after
// it: the found title may go on past the stated one ("Responsable comptable - Transports"),
// or stop inside it ("Consultant senior en systèmes" of "… systèmes d'information") as long
// as it holds more than the title word alone ("Chargée de recrutement" is not "CHARGE").
inline bool intituleJuste(const QString& trouve, const QString& attendu)
{
    const QStringList t = NormaliserMajuscules(trouve).split(u' ', Qt::SkipEmptyParts);
    const QStringList a = NormaliserMajuscules(attendu).split(u' ', Qt::SkipEmptyParts);
    if (t.isEmpty() || a.isEmpty())
        return t.isEmpty() && a.isEmpty();
    const qsizetype n = std::min(t.size(), a.size());
    if (t.mid(0, n) != a.mid(0, n))
        return false;
    return t.size() >= a.size() || t.size() >= 2;
}

}
