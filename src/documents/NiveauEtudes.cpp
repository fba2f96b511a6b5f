#include "documents/NiveauEtudes.h"

#include "shared/TextForms.h"

namespace orv {

namespace {

struct Test {
    std::initializer_list<const char16_t*> fragments;
    int level;
};

bool holdsAny(const QString& text, std::initializer_list<const char16_t*> fragments)
{
    for (const char16_t* f : fragments)
        if (text.contains(QStringView(f)))
            return true;
    return false;
}

}

int NiveauEtudes(const QString& texte)
{
    QString t = texte;
    t.remove(QChar(u'.'));
    t = u' ' + NormaliserMajuscules(t) + u' ';
    t.replace(QStringLiteral(" +"), QStringLiteral("+"));
    t.replace(QStringLiteral("+ "), QStringLiteral("+"));

    int level = 0;
    auto test = [&](std::initializer_list<const char16_t*> fragments, int value) {
        if (holdsAny(t, fragments))
            level = value;
    };
    test({u" IUT ", u" DUT ", u" BTS ", u" DIPLOME UNIVERSITAIRE ", u" BREVET TECHNICIEN "}, 2);
    test({u" DEUG "}, 2);
    test({u" LICENCIE ", u" LICENCE "}, 3);
    test({u" BAC+2 "}, 2);
    test({u"1ER CYCLE"}, 2);
    test({u" DEGREE "}, 3);
    test({u" BAC 3 ", u" MIAGE "}, 3);
    test({u" BAC+3 "}, 3);
    test({u"NIVEAU 3", u"NIVEAU III"}, 3);
    test({u"NIVEAU 2", u"NIVEAU II "}, 3);

    // "Maîtrise" is a diploma after a year or a number, or in a university's text; alone
    // it is more often a skill ("maîtrise de l'anglais").
    const qsizetype maitrise = t.indexOf(u" MAITRISE ");
    if (maitrise >= 0 && maitrise + 1 > 3) {
        const QChar before = t[maitrise - 3];
        if (t.contains(u"UNIVERSITE") || (before >= u'0' && before <= u'9'))
            level = 4;
    }

    test({u" ESC ", u" BAC 4 ", u" MASTER 1"}, 4);
    test({u" BAC+4 "}, 4);
    test({u" DEST ", u" DESS ", u" DESC ", u" DESCF ", u" DSCG "}, 5);
    test({u" MASTER II", u" MASTER 2", u" THESE ", u" DOCTORAT ", u" MBA ", u" ECOLE SUPERIEURE D"}, 5);
    test({u" ENSAM ", u" MASTERE ", u" INSA ", u" MINES ", u" EPITA ", u"PROFESSIONAL GRADUATE"}, 5);
    test({u" INGENIEUR D", u" D INGENIEUR ", u" ENGINEER ", u" HEC ", u" DEA ", u" POLYTECHNIQUE "}, 5);
    test({u" BAC+5 "}, 5);
    if (level == 0)
        test({u"ECOLE"}, 3);
    if (level == 0)
        test({u"INGENIEUR"}, 5);
    if (level == 0)
        test({u"UNIVERSITE"}, 3);
    return level;
}

}
