// The candidate's photograph, the CV colours taken from the setting CouleurCV, and the lists
// of the analysis dictionary's terms found in the CV, one token per family.
#include "database/SqlDialect.h"
#include "shared/HtmlText.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/TextForms.h"
#include "templates/MergeHooks.h"
#include "templates/StepSupport.h"

#include <QFileInfo>
#include <cmath>

namespace orv {

void mergePhoto(MergeContext& ctx)
{
    MergeText& t = ctx.texte;
    if (!t.containsExact(u"#Photographie#"))
        return;
    const QString pj = state().Chemin + QStringLiteral("/PJ/");
    QStringList candidates;
    if (ctx.cvRowRead)
        candidates << pj + QStringLiteral("S%1/PhotoIdentite.bmp").arg(ctx.cvRowNumSoc);
    for (const char* ext : {"jpg", "jpeg", "png"})
        candidates << pj + QStringLiteral("S%1/image1.").arg(ctx.NumSoc) + QLatin1String(ext);
    candidates << pj + QStringLiteral("Photos/P%1.bmp").arg(leadingNumber32(state().fieldText(champ::FormCVNumContact)));
    QString markup;
    for (const QString& path : candidates) {
        if (QFileInfo(path).isFile()) {
            markup = QStringLiteral("<IMG border=3 WIDTH=100px style='border-color:#808080' align=right SRC=file://")
                     + ctx.attribute(QFileInfo(path).absoluteFilePath()) + u'>';
            break;
        }
    }
    t.replaceExact(u"#Photographie#", markup);
}

namespace {

QString htmlColour(qint32 value)
{
    const QString bgr = QStringLiteral("%1").arg(quint32(value) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
    return u'#' + bgr.mid(4, 2) + bgr.mid(2, 2) + bgr.left(2);
}

}

void mergeCvColours(MergeContext& ctx)
{
    if (ctx.GarderCouleurs)
        return;
    // The setting is kept as its number from now on. A value outside the 24 bits of a
    // colour is read by its low 24 bits.
    const qint32 value = leadingNumber32(readSetting(keys::CouleurCV));
    state().setSetting(keys::CouleurCV, QString::number(value));
    MergeText& t = ctx.texte;
    t.replaceExact(u"#808080", htmlColour(value));
    auto light = [](int c) { return int(std::nearbyint(c + (255 - c) / 1.15)); };
    const qint32 pale = light(ComposanteRouge(value)) + 256 * light(ComposanteVerte(value))
                        + 65536 * light(ComposanteBleue(value));
    t.replaceExact(u"#c0c0c0", htmlColour(pale));
}

namespace {

struct FamilyGroup {
    const char16_t* prefix;
    const char* label;
    bool mergedText;     // searched in the text being merged, else in the CV
    bool dropTrailing;   // the last "," of a list is dropped
};

const FamilyGroup kGroups[] = {
    {u"Compétences", "17", false, true}, {u"Domaines", "18", false, true},
    {u"Écoles", "19", false, true},      {u"Métiers", "20", true, false},
    {u"Diplômes", "21", false, false},   {u"Sociétés", "22", false, false},
};

}

void mergeFamilies(MergeContext& ctx)
{
    MergeText& t = ctx.texte;
    QString cvSearch;
    bool cvSearchReady = false;
    for (const FamilyGroup& g : kGroups) {
        const QString prefix = QString::fromUtf16(g.prefix);
        if (!t.containsExact(u'#' + prefix)) {
            continue;
        }
        // The merged text is read as it is before any list goes in; the CV only when needed.
        QString searched;
        bool searchedReady = false;
        if (g.mergedText) {
            searched = NormaliserMajuscules(HtmlVersTexte(t.text()));
            searchedReady = true;
        }
        auto searchedText = [&]() -> const QString& {
            if (!searchedReady) {
                if (!cvSearchReady) {
                    cvSearch = NormaliserMajuscules(state().fieldText(champ::FormCVContenuCV));
                    cvSearchReady = true;
                }
                searched = cvSearch;
                searchedReady = true;
            }
            return searched;
        };
        Recordset rs = ctx.rows(QStringLiteral("Select Famille, Terme from Referentiel where Famille like ? "
                                               "and Actif = True order by Famille"),
                                {escapeLikeText(prefix) + u'*'});
        if (rs.isOpen() && !rs.Eof()) {
            QString family = rs.text(0);
            QString list;
            // A family whose token the text does not hold (now, before its own list goes in)
            // takes no list: its terms are not looked for.
            auto tokenOf = [](QString f) {
                f.remove(u' ');
                return merge::hashed(f);
            };
            bool wanted = t.contains(tokenOf(family));
            auto finish = [&] {
                if ((g.dropTrailing || ctx.cutEveryList) && list.size() > 2)
                    list.chop(1);
                list.replace(u',', QLatin1String(", "));
                t.replace(tokenOf(family), list);
                list.clear();
            };
            for (; !rs.Eof(); rs.MoveNext()) {
                const QString f = rs.text(0);
                if (f != family) {
                    finish();
                    family = f;
                    wanted = t.contains(tokenOf(family));
                }
                if (!wanted)
                    continue;
                const QString terme = rs.text(1);
                if (!terme.isEmpty() && searchedText().contains(terme.toUpper()))
                    list += ctx.plain(terme) + u',';
            }
            finish();
        }
        ctx.logStep(ctx.label(g.label));
    }
}

}
