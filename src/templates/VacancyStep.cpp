// The current vacancy of the main window: its row, the company offering it, its contact and
// the table of the candidates in its selection groups.
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "templates/MergeHooks.h"
#include "templates/StepSupport.h"

#include <QHash>

namespace orv {

using merge::columnText;
using merge::forEachColumn;

namespace {

// "#" + column + suffix + "#", a Null leaving its token, CR LF written "<br>".
void rowTokens(MergeContext& ctx, const Recordset& rs, auto&& tokenOf)
{
    forEachColumn(rs, [&](const QString& name, const QVariant& v) {
        const QString& token = tokenOf(name);
        if (v.isNull() || !ctx.texte.contains(token))
            return;
        ctx.texte.replace(token, ctx.plainBr(storedValueText(v)));
    });
}

// Made once per column: every merge of a mailing reads the same vacancy columns.
const QString& vacancyToken(const QString& column)
{
    static QHash<QString, QString> jetons;
    auto it = jetons.constFind(column);
    // "Lieu" gives "#LieuAO#", while a column already ending in "AO" keeps its name, so "TypeAO"
    // gives "#TypeAO#" and not "#TypeAOAO#".
    if (it == jetons.constEnd())
        it = jetons.insert(column, u'#' + column + (column.endsWith(QLatin1String("AO")) ? QString() : QStringLiteral("AO")) + u'#');
    // The reference points into the hash and a later insert may move it; rowTokens is done with it
    // before asking for the next column.
    return *it;
}

// "#" + column + "CAO#", made once per column for the same reason.
const QString& vacancyContactToken(const QString& column)
{
    static QHash<QString, QString> jetons;
    auto it = jetons.constFind(column);
    if (it == jetons.constEnd())
        it = jetons.insert(column, u'#' + column + QStringLiteral("CAO#"));
    return *it;
}

}

// Reads the vacancy first, since its row gives the numbers of the company and the contact read
// after it. The later reads are each made only when the text holds a matching token.
void mergeVacancy(MergeContext& ctx)
{
    MergeText& t = ctx.texte;
    const qint32 numAO = leadingNumber32(state().fieldText(champ::PrincipaleNumAO));
    // The tokens built above all end in "AO#", those of the contact included, so this one test
    // spares the queries for a text without them.
    if (numAO <= 0 || !t.containsExact(u"AO#"))
        return;

    qint32 numContactAO = 0;
    qint32 numSocAO = 0;
    bool found = false;
    {
        Recordset ao = ctx.rows(QStringLiteral("Select * from AO where Num = ?"), {numAO});
        if (ao.isOpen() && !ao.Eof()) {
            found = true;
            numContactAO = ao.toInt(QStringLiteral("NumContact"));
            numSocAO = ao.toInt(QStringLiteral("NumSoc"));
            rowTokens(ctx, ao, vacancyToken);
        }
    }
    if (t.containsExact(u"RaisonSocialeAO#")) {
        if (found) {
            Recordset soc = ctx.companyRow(numSocAO);
            if (soc.isOpen() && !soc.Eof()) {
                // Company columns use the same "AO" suffix as the vacancy's. Where both rows have
                // a column of one name, the vacancy's value has already taken the token, and the
                // company's is used only if that one was Null.
                rowTokens(ctx, soc, vacancyToken);
                // The column is called APE, so the walk above makes "#APEAO#" and this spelling
                // needs its own line.
                t.replace(u"#nafAO#", ctx.plain(columnText(soc, QStringLiteral("APE"))));
                t.replace(u"#sirenAO#", ctx.plain(columnText(soc, QStringLiteral("Siret")).left(9)));
            }
        }
    } else if (found) {
        // This outlives the step: whatever reads ctx.NumContact afterwards gets the vacancy's
        // contact.
        ctx.NumContact = numContactAO;
    }
    if (t.containsExact(u"CAO#")) {
        QVariant remarques;
        QString prenom;
        Recordset c = ctx.contactRow(numContactAO);
        if (c.isOpen() && !c.Eof()) {
            // A stored title fills "#TitreCAO#"; without one the token takes the civility.
            forEachColumn(c, [&](const QString& name, const QVariant& v) {
                const QString& token = vacancyContactToken(name);
                if (!t.contains(token))
                    return;
                bool nul = false;
                const QString text = storedValueText(v, &nul);
                if (nul || (name.compare(QLatin1String("Titre"), Qt::CaseInsensitive) == 0 && text.trimmed().isEmpty()))
                    return;
                t.replace(token, ctx.plainBr(text));
            });
            remarques = c.value(QStringLiteral("Remarques"));
            prenom = columnText(c, QStringLiteral("Prenom"));
        }
        // Reached without a contact row too: both inputs are then empty and the title comes from
        // what contactCivility makes of them.
        t.replace(u"#titrecao#", ctx.plain(CiviliteLongue(contactCivility(remarques, prenom))));
    }
    // A Null column leaves its token in the text, so what is left of these two is taken out here.
    t.remove(u"#datedebutAO#");
    t.remove(u"#datefinAO#");

    if (t.contains(u"#candidatsao#")) {
        QString table;
        Recordset rs = ctx.rows(QStringLiteral("Select CV.Nom, CV.Prenom, CV.Fonction, CV.CP, CVAO.Categorie "
                                               "from CV, CVAO where CVAO.NumCV = CV.Num and CVAO.NumAO = ? "
                                               "order by CVAO.Num"),
                                {numAO});
        if (rs.isOpen() && !rs.Eof()) {
            table = QStringLiteral("<table border=1 cellSpacing=0 borderColor=#c0c0c0 cellPadding=2>"
                                   "<tr bgcolor=#e0e0e0><td>Catégorie</td><td>Nom</td><td>Prénom</td>"
                                   "<td>Fonction</td><td>Code postal</td></tr>\r\n");
            for (; !rs.Eof(); rs.MoveNext()) {
                // Fields are read by their place in the SELECT, 4 being Categorie and 0 to 3 Nom,
                // Prenom, Fonction and CP. A change to the column list must be followed here and
                // in the header row.
                table += QStringLiteral("<tr><td>") + ctx.plain(rs.text(4)) + QStringLiteral("</td><td>")
                         + ctx.plain(rs.text(0)) + QStringLiteral("</td><td>") + ctx.plain(rs.text(1))
                         + QStringLiteral("</td><td>") + ctx.plain(rs.text(2)) + QStringLiteral("</td><td>")
                         + ctx.plain(rs.text(3)) + QStringLiteral("</td></tr>\r\n");
            }
            ctx.failOn(rs.error());
            table += QStringLiteral("</table>");
        }
        // Without candidates the table is empty, so the token simply disappears.
        t.replace(u"#CandidatsAO#", table);
    }
}

}
