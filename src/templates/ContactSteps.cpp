// The addressee's tokens: the given contact, the company (from the company card when it
// shows that company, else its row), the company's first contact, and the lists of the
// company's contacts by department.
#include "shared/Phone.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "templates/MergeHooks.h"
#include "templates/StepSupport.h"

namespace orv {

using merge::columnText;
using merge::forEachColumn;
using merge::hashed;
using merge::hashedColumn;

// The civility is kept in front of the first semicolon of the remarks: "Mme;Rappeler lundi" gives
// "Mme" and leaves "Rappeler lundi" in remarquesSeules. Without a semicolon the whole text counts
// as remarks. Null remarks are read as empty, and remarquesSeules may be null when the caller only
// wants the civility.
QString contactCivility(const QVariant& remarques, const QString& prenom, QString* remarquesSeules)
{
    const QString r = remarques.isNull() ? QString() : remarques.toString();
    const qsizetype semi = r.indexOf(u';');
    QString civilite;
    if (semi >= 0) {
        civilite = r.left(semi);
        if (remarquesSeules)
            *remarquesSeules = r.mid(semi + 1);
    } else if (remarquesSeules) {
        *remarquesSeules = r;
    }
    // Reached without a semicolon or with nothing but blanks before it. The first name then
    // decides, and an empty or unrecognised one gives "M.".
    if (civilite.trimmed().isEmpty())
        civilite = !prenom.isEmpty() && EstPrenomFeminin(prenom) ? QStringLiteral("Mme")
                                                                 : QStringLiteral("M.");
    return civilite;
}

namespace {

// The column tokens of a contact row. A stored title fills "#titre#"; without one the
// token is left to the civility.
void contactColumns(MergeContext& ctx, const Recordset& rs, bool nomEnCassePropre)
{
    forEachColumn(rs, [&](const QString& name, const QVariant& v) {
        const QString& token = hashedColumn(name);
        if (!ctx.texte.contains(token))
            return;
        QString text = storedValueText(v);
        // Returning here keeps "#titre#" in the text, so that the caller's later replacement can
        // still find it.
        if (name.compare(QLatin1String("Titre"), Qt::CaseInsensitive) == 0 && text.trimmed().isEmpty())
            return;
        // Only mergeGivenContact asks for this; the company's first contact keeps its name as
        // stored.
        if (nomEnCassePropre && name.compare(QLatin1String("Nom"), Qt::CaseInsensitive) == 0)
            text = properName(text);
        ctx.texte.replace(token, ctx.plain(text));
    });
}

QString mailto(const MergeContext& ctx, const QString& email)
{
    // The address is written twice, encoded once for the attribute and once for the visible text,
    // as the two places need different escaping.
    return QStringLiteral("<A HREF=mailto:") + ctx.attribute(email) + u'>' + ctx.plain(email)
           + QStringLiteral("</a>");
}

}

namespace {

// Whether the text asks for the addressee: a token of the contact written in any case, so that
// "#Prenom#" alone, "#Email#" or a civility with a function get the contact's values as "#nom#"
// does ("#telephone#" is the contact's telephone in the template editor's list).
bool demandeContact(const MergeText& t)
{
    for (const char16_t* token : {u"#nom#", u"#prenom#", u"#nommaj#", u"#email#", u"#telephone#", u"#titre#",
                                  u"#titrecourt#", u"#titrelong#", u"#fonction#", u"#mobile#", u"#mailto#",
                                  u"#servicecont#", u"#remarquescont#"})
        if (t.contains(QStringView(token)))
            return true;
    return false;
}

}

// Fills the contact tokens from the row numbered ctx.NumContact, then stores that contact's
// company in ctx.NumSoc, which the company, first contact and department steps read. It has to run
// before them for that number to count. On an early return, for want of a token, a number or a
// row, ctx.NumSoc stays as it was.
void mergeGivenContact(MergeContext& ctx)
{
    MergeText& t = ctx.texte;
    if (!demandeContact(t))
        return;
    if (ctx.NumContact < 0)
        return;
    Recordset rs = ctx.contactRow(ctx.NumContact);
    if (!rs.isOpen() || rs.Eof())
        return;
    QString remarques;
    const QString civilite = contactCivility(rs.value(QStringLiteral("Remarques")),
                                             columnText(rs, QStringLiteral("Prenom")), &remarques);
    t.replace(u"#remarquescont#", ctx.plain(remarques));
    // Must come before the "#titre#" replacement below: a stored title uses up the token here, and
    // the civility then finds nothing left to replace.
    contactColumns(ctx, rs, true);
    const QString longue = CiviliteLongue(civilite);
    t.replace(u"#mailto#", mailto(ctx, columnText(rs, QStringLiteral("Email"))));
    t.replace(u"#titre#", ctx.plain(longue));
    t.replace(u"#titrelong#", ctx.plain(longue));
    t.replace(u"#titrecourt#", ctx.plain(civilite));
    t.replace(u"#nommaj#", ctx.plain(columnText(rs, QStringLiteral("Nom")).toUpper()));
    bool nul = false;
    // A null department leaves "#servicecont#" in the text, while an empty one replaces it.
    const QString service = columnText(rs, QStringLiteral("Service"), &nul);
    if (!nul)
        t.replace(u"#servicecont#", ctx.plain(properName(service)));
    ctx.NumSoc = rs.toInt(QStringLiteral("NumSoc"));
}

namespace {

// Whether the text asks for the company: any token of its columns, "#siren#" and
// "#telephonedest#" included, so that an address or a registration number alone is filled.
bool demandeSociete(const MergeText& t)
{
    // "#siret" and "#free" have no closing sign, so they match as prefixes and "#free1#" is
    // enough. "#telephone#" and "#email#" are also contact tokens, so a contact step that ran
    // earlier may already have filled them.
    for (const char16_t* token :
         {u"#raisonsociale#", u"#ville#", u"#siret", u"#siteweb#", u"#siren#", u"#statutjuridique#", u"#adresse1#",
          u"#adresse2#", u"#cp#", u"#pays#", u"#telephone#", u"#telephonedest#", u"#fax#", u"#email#", u"#ape#",
          u"#ca#", u"#effectif#", u"#maisonmere#", u"#nomcontact#", u"#dateclient#", u"#free"})
        if (t.contains(QStringView(token)))
            return true;
    return false;
}

}

// Takes the values from one of two sources, never both: the open company card when it shows
// company ctx.NumSoc, else the database row. Both ways pass the two address lines through
// properAddress and derive "#telephonedest#" and "#siren#" from the telephone and the SIRET.
void mergeCompany(MergeContext& ctx)
{
    MergeText& t = ctx.texte;
    if (!demandeSociete(t))
        return;
    const MergeWindowHooks& w = mergeWindows();
    if (w.companyCardControls && leadingNumber32(state().fieldText(champ::FormProspectNum)) == ctx.NumSoc) {
        // As the card shows it, unsaved edits included.
        QString telephone, siret;
        // The telephone and the SIRET are remembered on the way because the tokens derived from
        // them match no control and are filled after the loop.
        for (const ControlText& c : w.companyCardControls()) {
            QString value = c.text;
            const QString lower = c.name.toLower();
            if (lower == QLatin1String("adresse1") || lower == QLatin1String("adresse2"))
                value = properAddress(value);
            else if (lower == QLatin1String("telephone"))
                telephone = value;
            else if (lower == QLatin1String("siret"))
                siret = value;
            t.replaceWith(hashed(c.name), [&] { return ctx.plainBr(value); });
        }
        t.replaceExact(u"#telephonedest#", ctx.plain(FormaterTelephone(telephone, PhoneDisplay)));
        // The SIREN is the first nine digits of the SIRET: "12345678900012" gives "123456789".
        t.replace(u"#siren#", ctx.plain(siret.left(9)));
        return;
    }
    if (ctx.NumSoc < 0 && ctx.NumContact < 1)
        return;
    // A company number of -1 is still open here when the text has company tokens but none of the
    // contact's, since mergeGivenContact then returns before setting it. The company is found
    // through the contact instead.
    Recordset rs = ctx.NumSoc == -1
                       ? ctx.rows(QStringLiteral("Select * from Societes where Num = (select NumSoc "
                                                 "from Contacts where Num = ?)"),
                                  {ctx.NumContact})
                       : ctx.companyRow(ctx.NumSoc);
    if (!rs.isOpen() || rs.Eof())
        return;
    forEachColumn(rs, [&](const QString& name, const QVariant& v) {
        t.replaceWith(hashedColumn(name), [&] {
            QString text = storedValueText(v);
            const QString lower = name.toLower();
            if (lower == QLatin1String("adresse1") || lower == QLatin1String("adresse2"))
                text = properAddress(text);
            return ctx.plain(text);
        });
    });
    t.replace(u"#telephonedest#",
              ctx.plain(FormaterTelephone(columnText(rs, QStringLiteral("Telephone")), PhoneDisplay)));
    t.replace(u"#siren#", ctx.plain(columnText(rs, QStringLiteral("Siret")).left(9)));
}

// Stands in for mergeGivenContact when no contact was named: the company's contact with the lowest
// Num supplies the values. It needs ctx.NumSoc to be set already, as the query selects on it.
void mergeFirstContact(MergeContext& ctx)
{
    MergeText& t = ctx.texte;
    // Without a contact named, only a name asks for the company's first one; its civility
    // alone is left to "Madame, Monsieur".
    if (!(t.contains(u"#nom#") || t.contains(u"#prenom#") || t.contains(u"#nommaj#")))
        return;
    if (ctx.NumContact != -1)
        return;
    Recordset rs = ctx.rows(QStringLiteral("Select * from Contacts where NumSoc = ? order by Num"),
                            {ctx.NumSoc});
    if (!rs.isOpen() || rs.Eof())
        return;
    // As in mergeGivenContact, the columns go first so that a stored title wins over the civility.
    contactColumns(ctx, rs, false);
    const QString civilite = contactCivility(rs.value(QStringLiteral("Remarques")),
                                             columnText(rs, QStringLiteral("Prenom")));
    const QString longue = CiviliteLongue(civilite);
    t.replace(u"#mailto#", mailto(ctx, columnText(rs, QStringLiteral("Email"))));
    // The short civility is used here, where mergeGivenContact writes the long one; "#titrelong#"
    // gives the long form in both.
    t.replace(u"#titre#", ctx.plain(civilite));
    t.replace(u"#titrelong#", ctx.plain(longue));
    t.replace(u"#titrecourt#", ctx.plain(civilite));
    t.replace(u"#nommaj#", ctx.plain(columnText(rs, QStringLiteral("Nom")).toUpper()));
    const qint32 numSoc = rs.toInt(QStringLiteral("NumSoc"));
    if (t.contains(u"#Departement#")) {
        // The department of the company: the first two characters of its postcode.
        QString cp;
        // "75011" gives "75". If the company is not found, cp stays empty and the token is
        // replaced by nothing.
        Recordset soc = ctx.rows(QStringLiteral("Select CP from Societes where Num = ?"), {numSoc});
        if (soc.isOpen() && !soc.Eof())
            cp = soc.text(QStringLiteral("CP"));
        t.replace(u"#Departement#", ctx.plain(cp.left(2)));
    }
    ctx.NumSoc = numSoc;
}

namespace {

// The words are capitals without accents, because they are looked up in a key prepared that way;
// name is the token's text without its "#" signs.
struct DepartmentRule {
    std::initializer_list<const char*> words;
    const char* name;
};

// The order matters, as the first rule with a word found anywhere in the key wins. "ASSISTANT
// COMMERCIAL" goes to Secretariat because that rule stands before Commercial.
const DepartmentRule kDepartments[] = {
    {{"DG", "ASSOCI", "PRESIDENT", "DIRIGEANT"}, "Direction"},
    {{"CONSEIL D'ADMINISTRATION", "ADMINISTRATEUR", "GERANT", "GENERAL"}, "Direction"},
    {{"RH", "HUMAIN", "RECRUTE"}, "Ressourceshumaines"},
    {{"ASSISTANT", "SECRETA"}, "Secretariat"},
    {{"DAF", "COMPTA"}, "Comptabilite"},
    {{"SUPPORT", "INFORM", "DSI"}, "Informatique"},
    {{"COMMERCIAL", "MARK"}, "Commercial"},
    {{"EXPLOITATION"}, "Exploitation"},
    {{"ACHAT", "APPRO"}, "Approvisionnement"},
};

// Expects the key in capitals. A key that matches no rule is returned whole, so a department
// without a rule can still meet a token of its own name.
QString departmentOf(const QString& key)
{
    if (key.isEmpty())
        return QStringLiteral("Exploitation");
    for (const DepartmentRule& rule : kDepartments)
        for (const char* word : rule.words)
            if (key.contains(QString::fromLatin1(word)))
                return QString::fromLatin1(rule.name);
    return key;
}

}

// Lists the contacts of company ctx.NumSoc under their departments. The token works as a moving
// insertion point: "#Direction#" becomes "Jean Dupont<br>#Direction#", the next contact of that
// department goes in after the break, and the last loop removes what remains. Only the three
// tokens tested first start the step; a text with "#Commercial#" alone is left untouched.
void mergeDepartments(MergeContext& ctx)
{
    MergeText& t = ctx.texte;
    if (!(t.containsExact(u"#Direction#") || t.containsExact(u"#Secretariat#")
          || t.containsExact(u"#Comptabilite#")))
        return;
    Recordset rs = ctx.rows(QStringLiteral("Select * from Contacts where NumSoc = ? order by Num"),
                            {ctx.NumSoc});
    if (!rs.isOpen() || rs.Eof())
        return;
    for (; !rs.Eof(); rs.MoveNext()) {
        // Only two nulls skip the contact. Two empty texts go on, and their empty key counts as
        // Exploitation.
        if (rs.isNull(QStringLiteral("Service")) && rs.isNull(QStringLiteral("Fonction")))
            continue;
        // The two texts are joined without a space: "RH" and "Assistant" give "RHASSISTANT", which
        // the RH rule takes before the one for assistants.
        QString key = rs.text(QStringLiteral("Service")).toUpper() + rs.text(QStringLiteral("Fonction")).toUpper();
        // Has to follow toUpper, since only the capital is replaced: "Président" becomes
        // "PRESIDENT" and matches its rule.
        key.replace(u'É', u'E');
        const QString department = NomPropre(departmentOf(key));
        const QString prenom = rs.text(QStringLiteral("Prenom"));
        const QString nom = rs.text(QStringLiteral("Nom"));
        // The search covers the whole text as merged so far, so a person already written by an
        // earlier step or for an earlier row is not listed again. An empty last name is contained
        // in any text, so that contact is skipped.
        if (prenom.size() > 2 && !t.text().contains(nom, Qt::CaseInsensitive)) {
            QString token = department;
            token.remove(u' ');
            t.replaceExact(hashed(token), ctx.plain(prenom) + u' ' + ctx.plain(nom) + QStringLiteral("<br>")
                                              + hashed(department));
        }
    }
    ctx.failOn(rs.error());
    // Removes the insertion points left after the last names, and the tokens of departments that
    // got no one.
    for (const char* d : {"#Direction#", "#Secretariat#", "#Comptabilite#", "#Informatique#",
                          "#Ressourceshumaines#", "#Commercial#", "#Juridique#", "#Exploitation#",
                          "#Approvisionnement#"})
        t.replaceExact(QString::fromLatin1(d), {});
}

}
