#include "documents/NiveauEtudes.h"

#include "cvanalysis/PhraseSet.h"
#include "shared/TextForms.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <vector>

namespace orv {

namespace {

// The tests in their order, each giving its level when the text holds one of its fragments; a
// later test that holds wins.
struct Test {
    std::vector<const char16_t*> fragments;
    int level;
};

const std::vector<Test>& testsAvant()
{
    static const std::vector<Test> t = {
        {{u" IUT ", u" DUT ", u" BTS ", u" DIPLOME UNIVERSITAIRE ", u" BREVET TECHNICIEN "}, 2},
        {{u" DEUG "}, 2},
        {{u" LICENCIE ", u" LICENCE "}, 3},
        {{u" BAC+2 "}, 2},
        {{u"1ER CYCLE"}, 2},
        {{u" DEGREE "}, 3},
        {{u" BAC 3 ", u" MIAGE "}, 3},
        {{u" BAC+3 "}, 3},
        {{u"NIVEAU 3", u"NIVEAU III"}, 3},
        {{u"NIVEAU 2", u"NIVEAU II "}, 3},
    };
    return t;
}

const std::vector<Test>& testsApres()
{
    static const std::vector<Test> t = {
        {{u" ESC ", u" BAC 4 ", u" MASTER 1"}, 4},
        {{u" BAC+4 "}, 4},
        {{u" DEST ", u" DESS ", u" DESC ", u" DESCF ", u" DSCG "}, 5},
        {{u" MASTER II", u" MASTER 2", u" THESE ", u" DOCTORAT ", u" MBA ", u" ECOLE SUPERIEURE D"}, 5},
        {{u" ENSAM ", u" MASTERE ", u" INSA ", u" MINES ", u" EPITA ", u"PROFESSIONAL GRADUATE"}, 5},
        {{u" INGENIEUR D", u" D INGENIEUR ", u" ENGINEER ", u" HEC ", u" DEA ", u" POLYTECHNIQUE "}, 5},
        {{u" BAC+5 "}, 5},
    };
    return t;
}

// Taken only when nothing above was.
const std::vector<Test>& testsSinon()
{
    static const std::vector<Test> t = {{{u"ECOLE"}, 3}, {{u"INGENIEUR"}, 5}, {{u"UNIVERSITE"}, 3}};
    return t;
}

// Every fragment sought in one pass over the text (some fifty searches of a whole CV text,
// one a fragment, before), each found by its place in the list.
struct Fragments {
    std::vector<QStringView> liste;
    QHash<const char16_t*, qsizetype> places;  // each fragment of the tables, by its text
    qsizetype maitrise = 0, universite = 0;
    std::optional<cvtext::PhraseSet> recherche;
};

const Fragments& fragments()
{
    static const Fragments f = [] {
        Fragments r;
        auto ajouter = [&](QStringView x) {
            const auto it = std::find(r.liste.begin(), r.liste.end(), x);
            if (it != r.liste.end())
                return qsizetype(it - r.liste.begin());
            r.liste.push_back(x);
            return qsizetype(r.liste.size() - 1);
        };
        for (const auto* tests : {&testsAvant(), &testsApres(), &testsSinon()})
            for (const Test& t : *tests)
                for (const char16_t* x : t.fragments)
                    r.places.insert(x, ajouter(QStringView(x)));
        r.maitrise = ajouter(u" MAITRISE ");
        r.universite = ajouter(u"UNIVERSITE");
        r.recherche.emplace(r.liste);
        return r;
    }();
    return f;
}

}

int NiveauEtudes(const QString& texte)
{
    QString t = texte;
    t.remove(QChar(u'.'));
    t = u' ' + NormaliserMajuscules(t) + u' ';
    t.replace(QStringLiteral(" +"), QStringLiteral("+"));
    t.replace(QStringLiteral("+ "), QStringLiteral("+"));

    const Fragments& f = fragments();
    const cvtext::PhraseSet::Found trouves = f.recherche->scan(t);
    const auto tient = [&](const char16_t* x) { return trouves.has(f.places.value(x)); };
    int level = 0;
    const auto passer = [&](const std::vector<Test>& tests) {
        for (const Test& test : tests)
            for (const char16_t* x : test.fragments)
                if (tient(x)) {
                    level = test.level;
                    break;
                }
    };
    passer(testsAvant());

    // "Maîtrise" is a diploma after a year or a number, or in a university's text; alone
    // it is more often a skill ("maîtrise de l'anglais").
    const qsizetype maitrise = trouves.first[f.maitrise];
    if (maitrise >= 0 && maitrise + 1 > 3) {
        const QChar before = t[maitrise - 3];
        if (trouves.has(f.universite) || (before >= u'0' && before <= u'9'))
            level = 4;
    }

    passer(testsApres());
    for (const Test& test : testsSinon())
        if (level == 0 && tient(test.fragments.front()))
            level = test.level;
    return level;
}

}
