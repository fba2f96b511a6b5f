// The candidate in a template: the CV exactly as the candidate card shows it, the
// candidate's row (identity, civil status, children, age, initials, civility), the sections
// of the analysed CV, and the candidate's own company row. The candidate is the one the
// candidate card shows whenever it shows a stored one.
#include "shared/Ages.h"
#include "shared/Clock.h"
#include "shared/FormCVFields.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/settings/KeysSociete.h"
#include "shared/TextForms.h"
#include "templates/CandidateTexts.h"
#include "templates/ListeVariablesFusion.h"
#include "templates/MergeHooks.h"
#include "templates/StepSupport.h"

#include <QHash>

namespace orv {

using merge::columnText;
using merge::forEachCandidateField;
using merge::initialesCandidat;
using merge::hashed;
using merge::hashedColumn;

// Puts the CV shown on the candidate card in place of #contenucv#. It reads from the viewer or the
// browser, whichever the card is using, and so needs the window open.
void mergeShownCv(MergeContext& ctx)
{
    MergeText& t = ctx.texte;
    if (!t.contains(u"#contenucv#") || !FormVisible(fields::FormCV::Window))
        return;
    const MergeWindowHooks& w = mergeWindows();
    ProgramState& s = state();
    // Must come before the HTML is read: the field is cleared and the card redrawn, and only then
    // is the display copied. The search words are not put back afterwards.
    if (!s.fieldText(champ::FormCVMotsEnGras).isEmpty()) {
        // The CV goes out without the search words highlighted.
        s.setField(champ::FormCVMotsEnGras, QString());
        if (w.afficherImageCV)
            w.afficherImageCV();
    }
    QString value;
    if (s.fieldOn(champ::FormCVTTViewVisible)) {
        // "-1" stands for no HTML, and a missing hook gives the same answer. `value` then stays
        // empty and the token is replaced with nothing.
        const QString h = w.getTxHtml ? w.getTxHtml() : QStringLiteral("-1");
        if (h != QLatin1String("-1")) {
            // Five characters, "<body", are skipped, so `<body class="a">x</body></html>` becomes
            // `<div  class="a">x</div>`. What comes before the body is dropped. The closing html
            // tag is what turns into the closing div, which is why the other branch adds one.
            const qsizetype body = h.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
            // The body's attributes become the div's.
            value = body >= 0 ? QStringLiteral("<div ") + h.mid(body + 5) : QStringLiteral("<div>") + h + QStringLiteral("</html>");
            value.remove(QLatin1String("</body>"), Qt::CaseInsensitive);
            value.replace(QLatin1String("</html>"), QLatin1String("</div>"), Qt::CaseInsensitive);
        }
    } else {
        value = w.cvBrowserBodyHtml ? w.cvBrowserBodyHtml() : QString();
        // These marks in the page bring up a message asking the user to check the CV. The merge
        // continues whatever happens there.
        if (value.contains(QLatin1String("borderColor=#ee7722")) || value.contains(QLatin1String("SUIVI DU CANDIDAT")))
            AfficherMessage(QStringLiteral("Le CV associé à ce message correspond au contenu affiché dans la "
                                           "fenêtre candidat. Veuillez vérifier avant envoi"),
                            0);
    }
    t.replace(u"#contenucv#", value);
}

// Tells whether the text uses the candidate while the card is open. The first two patterns lack
// the opening "#", so they match by ending: "#NomCV#" satisfies "CV#".
bool candidateGate(const MergeContext& ctx)
{
    const MergeText& t = ctx.texte;
    return FormVisible(fields::FormCV::Window)
           && (t.containsExact(u"CV#") || t.containsExact(u"Etudes#") || t.containsExact(u"#Competences#"));
}

using merge::renderSection;

// Works from the most specific source to the general leftovers: contact, CV row or card fields,
// sections of the CV, then derived values. The order matters, because several late lines clear or
// fill tokens that an earlier step may already have replaced.
void mergeCandidate(MergeContext& ctx)
{
    MergeText& t = ctx.texte;
    ProgramState& s = state();
    const qint32 shown = leadingNumber32(s.fieldText(champ::FormCVNum));
    // The card's number is used only when the context has none, 0 or -1. The contact, in contrast,
    // is replaced by the card's as soon as a CV number is known.
    if ((ctx.NumCV == 0 || ctx.NumCV == -1) && shown > 0)
        ctx.NumCV = shown;
    const qint32 shownContact = leadingNumber32(s.fieldText(champ::FormCVNumContact));
    if (ctx.NumCV > 0 && shownContact > 0)
        ctx.NumContact = shownContact;

    // The presence of #mobileCV# decides for all three contact tokens. A Null column leaves its
    // token in the text.
    if (t.containsExact(u"#mobileCV#")) {
        Recordset c = ctx.contactRow(ctx.NumContact);
        if (c.isOpen() && !c.Eof()) {
            for (auto [token, column] : {std::pair{u"#MobileCV#", "Mobile"}, std::pair{u"#TelephoneCV#", "Telephone"},
                                         std::pair{u"#emailCV#", "Email"}}) {
                bool nul = false;
                const QString v = columnText(c, QString::fromLatin1(column), &nul);
                if (!nul)
                    t.replace(QStringView(token), ctx.plain(v));
            }
        }
    }

    Recordset row;
    // Without a CV number, the contact's first CV by Num is taken.
    if (ctx.NumCV == 0 && ctx.NumContact > 0) {
        row = ctx.rows(QStringLiteral("Select * from CV where NumContact = ? order by Num"), {ctx.NumContact});
    } else if (ctx.NumCV > 0) {
        row = ctx.rows(QStringLiteral("Select * from CV where Num = ?"), {shown});
    } else if (mergeWindows().candidateControls) {
        // A CV viewed without a stored row: the card's own fields.
        for (const ControlText& c : mergeWindows().candidateControls()) {
            const QString v = ctx.plain(c.text);
            t.replace(u'#' + c.name + QStringLiteral("CV#"), v);
            // A control fills both #NameCV# and #Name#. The second form may belong to the
            // recipient, and is then left alone when the context asks to keep such tokens.
            if (!(ctx.keepAddresseeTokens && jetonDestinataire(hashed(c.name))))
                t.replace(hashed(c.name), v);
        }
    }
    const bool found = row.isOpen() && !row.Eof();
    // Declared outside the block because the age, capitals, initials and civility further down
    // need them after the row has been walked.
    QString nom, prenom, sexe, fonction;
    QDate naissance;
    if (found) {
        ctx.cvRowRead = true;
        ctx.cvRowNumSoc = row.toInt(QStringLiteral("NumSoc"));
        nom = columnText(row, QStringLiteral("Nom"));
        prenom = columnText(row, QStringLiteral("Prenom"));
        sexe = columnText(row, QStringLiteral("Sexe"));
        fonction = columnText(row, QStringLiteral("Fonction"));
        if (!row.isNull(QStringLiteral("DateNaissance")))
            naissance = row.toDateTime(QStringLiteral("DateNaissance")).date();

        // The wording depends on the sex as well as the stored situation. When no label comes
        // back, the token stays.
        const QString situation = merge::libelleSituation(columnText(row, QStringLiteral("Situation")), sexe);
        if (!situation.isEmpty())
            t.replace(u"#Situation#", situation);
        bool nul = false;
        const QString enfants = columnText(row, QStringLiteral("NbEnfants"), &nul);
        if (!nul && !enfants.isEmpty()) {
            // 2 gives "2 enfants" and 1 gives "1 enfant". 0 removes the token, as does a text that
            // is not a number, since toInt then returns 0. A Null or empty column does not get
            // this far.
            const int n = enfants.toInt();
            if (n > 1)
                t.replace(u"#NbEnfants#", QString::number(n) + QStringLiteral(" enfants"));
            else if (n == 1)
                t.replace(u"#NbEnfants#", QStringLiteral("1 enfant"));
            else if (n == 0)
                t.remove(u"#NbEnfants#");
        }
        // The two functions below work as a pair: the first prepares the tokens and says whether
        // the text uses one of them, the second replaces them with the value. Both capture these
        // variables, so each value must follow its own question.
        QString token, tokenCV;  // the column's, from the question to its value
        forEachCandidateField(
            row,
            [&](const QString& name, const QString& twin) {
                token = hashedColumn(name);
                if (ctx.keepAddresseeTokens && jetonDestinataire(token))
                    token.clear();  // the recipient's, filled for each one
                tokenCV = twin.isEmpty() ? QString() : hashedColumn(twin);
                return (!token.isEmpty() && t.contains(token)) || (!tokenCV.isEmpty() && t.contains(tokenCV));
            },
            [&](const QString&, const QString&, const QString& text) {
                // An empty value leaves the token in place; some of these are cleared further
                // down, such as #LieuNaissance#.
                if (text.isEmpty())
                    return;
                const QString value = ctx.plainBr(text);
                if (!token.isEmpty())
                    t.replace(token, value);
                if (!tokenCV.isEmpty())
                    t.replace(tokenCV, value);
            });
        const QString initiales = initialesCandidat(prenom, nom);
        t.replace(u"#Initiales#", ctx.plain(initiales));
        t.replace(u"#InitialesCV#", ctx.plain(initiales));
        // The first two characters of the postcode: "69003" gives "69".
        t.replace(u"#DepartementCV#", ctx.plain(columnText(row, QStringLiteral("CP")).left(2)));
        // After the walk over the columns, this token is still there only if the row gave it no
        // value. The same holds for #Email#, unless it is being kept for the recipients.
        t.remove(u"#LieuNaissance#");
        if (!ctx.keepAddresseeTokens)
            t.remove(u"#Email#");
    }
    ctx.logStep(ctx.label("12"));

    // Sections of the analysed CV and the tokens derived from the row.
    if (naissance.isValid())
        t.replace(u"#Age#", QString::number(ageRevolu(naissance, Clock::today())) + QStringLiteral(" ans"));
    else
        t.replaceExact(u"#Age#", {});
    // The analysed CV is one text cut at "|", and the indexes below are fixed places in it: 1
    // skills, 2 experience, 3 studies, 4 languages, 5 objectives, 6 miscellaneous. Index 0 is not
    // used here.
    const QStringList parts = s.fieldText(champ::FormCVContenuCV).split(u'|');
    const bool sectionFormatter = leadingNumber32(readSettingText(keys::ChoixMEF)) == 3;
    // A CV with fewer parts gives a null pointer, and the callers then leave the token as it is.
    auto part = [&](int i) -> const QString* { return i < parts.size() ? &parts[i] : nullptr; };
    // The part is rendered only when its token is in the text, which spares the formatting for
    // templates that do not use it.
    auto section = [&](const char16_t* token, int i, const QString& suffix = {}) {
        if (const QString* p = part(i); p && t.contains(QStringView(token)))
            t.replace(QStringView(token), renderSection(*p, sectionFormatter) + suffix);
    };
    section(u"#Competences#", 1);
    section(u"#Experience#", 2);
    section(u"#etudes#", 3);
    // This part differs from the other sections: without the formatter it goes in as plain text
    // with breaks, and with it the rendered text also has its line ends converted.
    if (const QString* p = part(6); p && t.contains(u"#divers#"))
        t.replace(u"#divers#", sectionFormatter ? crlfToBr(renderSection(*p, true)) : ctx.plainBr(*p));
    section(u"#langues#", 4, QStringLiteral("&nbsp;"));
    // For parts that are not rendered as sections. The trailing space entity means that even an
    // empty part puts something in place of the token.
    auto lines = [&](const char16_t* token, int i) {
        if (const QString* p = part(i))
            t.replace(QStringView(token), ctx.plainBr(*p) + QStringLiteral("&nbsp;"));
    };
    lines(u"#reste#", 7);
    if (found)
        t.replaceExact(u"#FonctionCapsCV#", ctx.plain(fonction.toUpper()));
    lines(u"#objectifs#", 5);
    lines(u"#texteo#", 8);
    // Clears what the row did not fill, and does so even when no row was found.
    t.remove(u"#DateNaissance#");
    // Any #telephone# still in the text takes the user's own number from the settings, except when
    // it is reserved for the recipients.
    if (!ctx.keepAddresseeTokens)
        t.replace(u"#telephone#", ctx.plain(readSetting(keys::Telephone)));
    if (found) {
        t.replace(u"#1lnomCV#", ctx.plain(nom.left(1) + u'.'));
        t.replace(u"#1lprenomCV#", ctx.plain(prenom.left(1) + u'.'));
        // A first name of one or two characters, such as "J.", gives no civility at all. Otherwise
        // "F" gives "Mme", and any other stored value, even an empty one, gives "M.".
        if (prenom.size() > 2) {
            const QString c = sexe == QLatin1String("F") ? QStringLiteral("Mme") : QStringLiteral("M.");
            const QString l = CiviliteLongue(c);
            // The tokens without the cv suffix can also mean the recipient, so they are filled
            // only when those are not being kept; the suffixed ones always take the candidate's
            // civility.
            if (!ctx.keepAddresseeTokens) {
                t.replace(u"#titre#", c);
                t.replace(u"#titrecourt#", c);
                t.replace(u"#titrelong#", l);
            }
            t.replace(u"#titrecv#", l);
            t.replace(u"#titrecourtcv#", c);
            t.replace(u"#titrelongcv#", l);
        }
    }
    ctx.logStep(ctx.label("13"));
}

// Fills the tokens ending in "cv#" from the company in ctx.NumSocCV. With no such company or no
// row, the tokens stay in the text.
void mergeCandidateCompany(MergeContext& ctx)
{
    if (ctx.NumSocCV <= 0)
        return;
    Recordset rs = ctx.companyRow(ctx.NumSocCV);
    if (!rs.isOpen() || rs.Eof())
        return;
    MergeText& t = ctx.texte;
    // The tokens of a column, made once: every merge of a mailing walks the same columns.
    struct Jetons {
        QString petit, colonne;  // "#adresse1cv#", "#Adresse1Cv#"
        bool adresse;
    };
    // Kept for the life of the program. An entry depends on the column's name alone, never on a
    // company's values, so it stays right from one merge to the next.
    static QHash<QString, Jetons> jetons;
    // Starts at 1, so the first column has no token.
    for (int i = 1; i < rs.fieldCount(); ++i) {
        const QString name = rs.fieldName(i);
        auto it = jetons.constFind(name);
        if (it == jetons.constEnd()) {
            const QString lower = name.toLower();
            it = jetons.insert(name, {u'#' + lower + QStringLiteral("cv#"), u'#' + name + QStringLiteral("Cv#"),
                                      lower == QLatin1String("adresse1") || lower == QLatin1String("adresse2")});
        }
        // Tested before the value is read, so columns the template does not use cost just a
        // search.
        if (!t.contains(it->petit))
            continue;
        const QString text = storedValueText(rs.value(i));
        // An empty column removes its token, so no bare token is left in the text when the company
        // is known.
        if (text.isEmpty())
            t.remove(it->petit);
        else if (it->adresse)
            t.replace(it->colonne, ctx.plain(properAddress(text)));
        else
            t.replace(it->colonne, ctx.plain(text));
    }
}

}
