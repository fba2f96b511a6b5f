// The binder's entry: the order of the steps, the finance window's fields, the company's
// first contact and the lists of its contacts by department.
#include "database/SharedDatabase.h"
#include "database/SqlDialect.h"
#include "shared/Clock.h"
#include "shared/FormCVFields.h"
#include "shared/FormDetailFinanceFields.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "templates/BinderSupport.h"
#include "templates/MergeHooks.h"
#include "templates/MergeSteps.h"
#include "templates/ModelBinderOrv.h"
#include "templates/TablesModeles.h"

namespace orv {

namespace binder {

// Runs a query with its values bound to the "?" marks. A database that does not open and a query
// in error both give an empty Recordset, so callers test found() or isOpen() and need no error
// handling of their own.
Recordset rows(const QString& sql, const QVariantList& values)
{
    Database db = OuvrirBase();
    if (db.isNull() || !db.isOpen())
        return {};
    Recordset rs = db.openRecordset(sql, values, ReadOnly);
    if (!rs.isOpen() || rs.error().isError())
        return {};
    return rs;
}

QString civility(const Recordset& contact)
{
    return contactCivility(contact.value(QStringLiteral("Remarques")), text(contact, QStringLiteral("Prenom")));
}

// Merges one field per active family whose name starts with `groupe`, listing its terms present in
// `searched`, which must already be in capitals. The query sorts by family because a change of
// name is what closes a list; unsorted rows would split a family into several merges.
void mergeFamilyLists(TextControl& tx, const QString& groupe, const QString& searched)
{
    Recordset rs = rows(QStringLiteral("Select Famille, Terme from Referentiel where Famille like ? and Actif = True "
                                       "order by Famille"),
                        {escapeLikeText(groupe) + u'*'});
    if (!found(rs))
        return;
    QString family = rs.text(0);
    QString list;
    // Closes the current family: "Java,SQL," loses its last comma and becomes "Java, SQL". The
    // field bears the family's name without blanks. A family with no term found is merged empty.
    auto finish = [&] {
        if (list.size() > 2)
            list.chop(1);
        list.replace(u',', QLatin1String(", "));
        QString name = family;
        name.remove(u' ');
        MergeField(tx, name, list);
        list.clear();
    };
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString f = rs.text(0);
        if (f != family) {
            finish();
            family = f;
        }
        const QString terme = rs.text(1);
        // A plain search for the characters: the term also counts when it stands inside a longer
        // word.
        if (!terme.isEmpty() && searched.contains(terme.toUpper()))
            list += terme + u',';
    }
    // No change of name follows the last family, so it is closed here.
    finish();
}

}

using binder::found;
using binder::rows;

// Writes a fraction as a percentage with at least two digits before the comma: 0.055 gives "05,50
// %", -0.055 gives "-05,50 %". The sign is taken off first so that it is not counted as a digit
// when padding.
QString percentText(double fraction)
{
    QString t = twoDecimals(fraction * 100);
    const bool negative = t.startsWith(u'-');
    if (negative)
        t.remove(0, 1);
    if (t.indexOf(u',') < 2)
        t.prepend(QString(2 - t.indexOf(u','), u'0'));
    return (negative ? QStringLiteral("-") : QString()) + t + QStringLiteral(" %");
}

namespace {

// `motif` lists alternatives separated by "|"; one of them in the document is enough.
bool has(TextControl& tx, const char* motif) { return DocContainsFieldSection(tx, QString::fromUtf8(motif)); }

// The finance window's own fields: what it shows, unsaved changes included.
void financeWindowFields(TextControl& tx)
{
    const ProgramState& s = state();
    const double remise = ValeurNumerique(s.fieldText(champ::FormDetailFinanceRemise));
    // The window shows 5 for five per cent while percentText expects a fraction, hence the
    // division.
    if (remise > 0)
        MergeField(tx, QStringLiteral("Pourcentage"),
                   percentText(ValeurNumerique(s.fieldText(champ::FormDetailFinancePourcentage)) / 100));
    if (const auto& controls = mergeWindows().financeControls)
        for (const ControlText& c : controls())
            MergeField(tx, c.name, u' ' + c.text);
    // With no discount, its label would stand in the totals without an amount, so the wording is
    // removed from the text.
    if (remise == 0 && (tx.find(QStringLiteral("TotalHT"), 0, 88) >= 0 || tx.find(QStringLiteral("TTC"), 0, 88) >= 0))
        RemplacerDansTexte(tx, QStringLiteral("Remise exceptionnelle"), QString());
}

// The company's first contact; returns its company number (unchanged when there is none).
qint32 firstContact(TextControl& tx, qint32 numSoc)
{
    Recordset rs = rows(QStringLiteral("Select * from Contacts where NumSoc = ? order by Num"), {numSoc});
    if (!found(rs))
        return numSoc;
    // All columns are merged under their own names; the fields below are derived from them or
    // named differently.
    for (int i = 0; i < rs.fieldCount(); ++i)
        MergeField(tx, rs.fieldName(i), storedValueText(rs.value(i)));
    const QString civilite = binder::civility(rs);
    MergeField(tx, QStringLiteral("mailto"), binder::text(rs, QStringLiteral("Email")));
    MergeField(tx, QStringLiteral("titrecourt"), civilite);
    MergeField(tx, QStringLiteral("nommaj"), binder::text(rs, QStringLiteral("Nom")).toUpper());
    MergeField(tx, QStringLiteral("titrelong"), CiviliteLongue(civilite));
    const qint32 soc = rs.toInt(QStringLiteral("NumSoc"));
    if (DocContainsFieldSection(tx, QStringLiteral("Departement"))) {
        // The company's department: the first two characters of its postcode.
        Recordset c = rows(QStringLiteral("Select CP from Societes where Num = ?"), {soc});
        MergeField(tx, QStringLiteral("Departement"), found(c) ? binder::text(c, QStringLiteral("CP")).left(2) : QString());
    }
    return soc;
}

void departmentLists(TextControl& tx, qint32 numSoc)
{
    Recordset rs = rows(QStringLiteral("Select * from Contacts where NumSoc = ? order by Num"), {numSoc});
    if (!found(rs))
        return;
    struct Group {
        const char* field;
        std::initializer_list<const char*> words;
    };
    // Words are written in capitals without accents, as the key is. A contact is added to each
    // group that matches: "ASSISTANT COMMERCIAL" goes under both Secretariat and Commercial.
    static const Group groups[] = {
        {"Direction", {"DG", "ASSOCI", "PRESIDENT", "DIRIGEANT"}},
        {"Direction", {"CONSEIL D'ADMINISTRATION", "ADMINISTRATEUR", "GERANT", "GENERAL"}},
        {"Ressourceshumaines", {"RH", "HUMAIN", "RECRUTE"}},
        {"Secretariat", {"ASSISTANT", "SECRETA"}},
        {"Comptabilite", {"DAF", "COMPTA"}},
        {"Informatique", {"SUPPORT", "INFORM", "DSI"}},
        {"Commercial", {"COMMERCIAL", "MARK"}},
        {"Exploitation", {"EXPLOITATION"}},
        {"Approvisionnement", {"ACHAT", "APPRO"}},
    };
    QHash<QString, QString> lists;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString prenom = binder::text(rs, QStringLiteral("Prenom"));
        // Contacts whose first name is missing or only initials are not listed.
        if (prenom.size() <= 2)
            continue;
        QString key = binder::text(rs, QStringLiteral("Service")).toUpper()
                      + binder::text(rs, QStringLiteral("Fonction")).toUpper();
        // "Secrétaire" becomes "SECRETAIRE" and so meets "SECRETA".
        key.replace(u'É', u'E');
        const QString line = prenom + u' ' + binder::text(rs, QStringLiteral("Nom")) + QStringLiteral("\r\n");
        for (const Group& g : groups) {
            // A contact with neither department nor function is listed under Exploitation.
            bool hit = g.field == std::string_view("Exploitation") && key.isEmpty();
            for (const char* w : g.words)
                hit = hit || key.contains(QLatin1String(w));
            if (hit)
                lists[QLatin1String(g.field)] += line;
        }
    }
    // Every field is merged, an empty list included, so a department without contacts shows
    // nothing.
    for (const char* f : {"Direction", "Ressourceshumaines", "Secretariat", "Informatique", "Comptabilite",
                          "Commercial", "Exploitation", "Approvisionnement"})
        MergeField(tx, QLatin1String(f), lists.value(QLatin1String(f)));
}

}

// Runs the merge steps, each only when the document holds fields it can fill. The order matters:
// NumSoc may be replaced by the contact's company, and the later steps use the new number. The
// vacancy is read from the main window's state, not from the last parameter.
void RemplacerToutTX(TextControl& tx, TextControl& brouillon, qint32 NumSoc, qint32 NumContact,
                     qint32 NumFinance, qint32 NumCV, qint32 /*NumAO*/)
{
    // The merge's tokens typed into the document are its fields too: every letter fills
    // "#Prenom#" as the e-mail of the same template does.
    TxJetonsEnChamps(tx);
    const QDate today = Clock::today();
    MergeField(tx, QStringLiteral("datelong"), longDateText(today));
    MergeField(tx, QStringLiteral("date"), shortDateText(today));

    RemplacerMesInformations(tx, brouillon);
    const bool contactFields = has(tx, "nom|prenom|nommaj");
    if (contactFields && NumContact > 0)
        NumSoc = RemplacerContactTX(tx, NumContact);
    if (has(tx, "dateevenement|jourj"))
        RemplacerEvenementTX(tx);
    // An open finance window takes precedence over the stored record, so the document matches the
    // screen.
    if (FormVisible(fields::FormDetailFinance::Window)) {
        financeWindowFields(tx);
    } else if (tx.find(QStringLiteral("TotalHT"), 0, 88) >= 0 || tx.find(QStringLiteral("TotalTTC"), 0, 88) >= 0
               || has(tx, "totalht")) {
        if (NumFinance > 0)
            RemplacerFinanceTX(tx, NumSoc, NumFinance);
        else
            RemplacerFinanceTX(tx, 0, 0);
    }
    if (has(tx, "raisonsociale|ville|adresse1|siret|siteweb"))
        RemplacerSocieteTX(NumSoc, tx, NumContact);
    if (leadingNumber32(state().fieldText(champ::PrincipaleNumAO)) > 0 && has(tx, "AO"))
        RemplacerAOTX(tx, brouillon);
    // -1 asks for the company's first contact. The fields are looked for again, since earlier
    // steps may have filled them.
    if (NumContact == -1 && has(tx, "nom|prenom|nommaj"))
        NumSoc = firstContact(tx, NumSoc);
    // "datedeb" is enough by itself, whatever NumSoc is; "typecontrat" alone needs a company.
    if ((NumSoc > 0 && has(tx, "typecontrat")) || has(tx, "datedeb"))
        RemplacerAffectationTX(NumSoc, tx);
    // The history is read for the candidate on the card, so it needs the card to be open.
    const bool candidateCard = FormVisible(fields::FormCV::Window);
    if (candidateCard && has(tx, "suivi"))
        RemplacerSuiviTX(tx, brouillon);
    if ((candidateCard && has(tx, "CV")) || has(tx, "experience|competences"))
        RemplacerInfoOrvTX(tx, brouillon, NumCV, NumContact);
    if (has(tx, "Direction|Secretariat|Comptabilite"))
        departmentLists(tx, NumSoc);
    // Must stay last: it clears the fields no step has filled, and a step placed after it would no
    // longer find its own.
    RemoveUnmergedFields(tx);
}

}
