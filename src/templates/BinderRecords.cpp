// The records a letter is about: the event of the event card (or the company's last
// scheduled one), the addressee and its company, and the current vacancy with its company,
// its contact and the table of its candidates.
#include "events/EventParsers.h"
#include "events/EventText.h"
#include "events/FormActionFields.h"
#include "shared/Helpers.h"
#include "shared/Phone.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "templates/BinderSupport.h"
#include "templates/MergeHooks.h"
#include "templates/MergeSteps.h"
#include "templates/ModelBinderOrv.h"

namespace orv {

using binder::found;
using binder::rows;

// An open event card wins and nothing is read from the database, so changes typed there but not
// yet stored reach the letter. Otherwise the event comes from the company shown on its card.
void RemplacerEvenementTX(TextControl& tx)
{
    const ProgramState& s = state();
    if (FormVisible(fields::FormAction::Window)) {
        const QString jourJ = s.fieldText(champ::FormActionJourJ);
        const QString heure = s.fieldText(champ::FormActionHeure);
        // A date that cannot be read leaves JourJ unfilled, while the other fields are still
        // merged.
        if (const QDate jour = readEventDate(jourJ); jour.isValid())
            MergeField(tx, QStringLiteral("JourJ"), longDateText(jour));
        MergeField(tx, QStringLiteral("Heure"), heure);
        // Keeps hours and minutes only: "14:30:00" becomes "14:30". The date is used as typed
        // here, not in its long form.
        MergeField(tx, QStringLiteral("DateEvenement"), jourJ + QStringLiteral(" à ") + heure.left(5));
        MergeField(tx, QStringLiteral("TypedAction"), s.fieldText(champ::FormActionTypedAction));
        MergeField(tx, QStringLiteral("TexteAction"), s.fieldText(champ::FormActionTexteAction));
        return;
    }
    const qint32 numSoc = leadingNumber32(s.fieldText(champ::FormProspectNum));
    if (numSoc <= 0)
        return;
    // An event dated later than its creation counts as scheduled. Only the first row is read, so
    // the highest Num is the one used.
    Recordset rs = rows(QStringLiteral("Select * from Evenements where NumSoc = ? and DateCreationEvt < DateEvenement "
                                       "order by Num desc"),
                        {numSoc});
    // A failed query leaves the fields as they are, whereas a company with no such event has its
    // four event fields emptied.
    if (!rs.isOpen())
        return;
    if (rs.Eof()) {
        for (const char* f : {"JourJ", "Heure", "TypedAction", "TexteAction"})
            MergeField(tx, QLatin1String(f), QString());
        return;
    }
    // Columns are merged under their own names first; a Null leaves its field in place. The fields
    // derived from DateEvenement and Detail follow.
    for (int i = 0; i < rs.fieldCount(); ++i) {
        bool nul = false;
        const QString text = storedValueText(rs.value(i), &nul);
        if (!nul)
            MergeField(tx, rs.fieldName(i), text);
    }
    const QDateTime quand = rs.toDateTime(QStringLiteral("DateEvenement"));
    const QString detail = binder::text(rs, QStringLiteral("Detail"));
    if (quand.isValid()) {
        MergeField(tx, QStringLiteral("JourJ"), longDateText(quand.date()));
        // Takes the five characters from position 11, the hours and minutes in a text shaped like
        // dd/mm/yyyy hh:mm:ss.
        MergeField(tx, QStringLiteral("Heure"), generalDateText(quand).mid(11, 5));
    }
    // The kind of action is worked out from the text of Detail, and that same text is merged whole
    // as TexteAction.
    MergeField(tx, QStringLiteral("TypedAction"), TypeActionDepuisTexte(detail));
    MergeField(tx, QStringLiteral("TexteAction"), detail);
}

// Fills the addressee's fields and returns the number of their company. It returns -1 when the
// contact is not found or has no company, the value for which RemplacerSocieteTX looks the company
// up through the contact.
qint32 RemplacerContactTX(TextControl& tx, qint32 NumContact)
{
    Recordset rs = rows(QStringLiteral("Select * from Contacts where Num = ?"), {NumContact});
    if (!found(rs))
        return -1;
    for (int i = 0; i < rs.fieldCount(); ++i) {
        bool nul = false;
        const QString text = storedValueText(rs.value(i), &nul);
        // Null columns are passed over, so their fields stay in the document, unlike in
        // RemplacerSocieteTX, where a Null empties the field.
        if (nul)
            continue;
        const QString name = rs.fieldName(i);
        if (name.compare(QLatin1String("Nom"), Qt::CaseInsensitive) == 0)
            MergeField(tx, QStringLiteral("nom"), properName(text));
        else
            MergeField(tx, name.toLower(), text);
    }
    // One call gives both the civility and, through `remarques`, the text for the "remarquescont"
    // field further down.
    QString remarques;
    const QString civilite = contactCivility(rs.value(QStringLiteral("Remarques")),
                                             binder::text(rs, QStringLiteral("Prenom")), &remarques);
    bool nul = false;
    // The flag is reused for each column read below, and binder::text also sets it for a column
    // the table lacks. Absent and Null are thus treated alike.
    const QString email = binder::text(rs, QStringLiteral("Email"), &nul);
    if (!nul)
        MergeField(tx, QStringLiteral("mailto"), email);
    const QString nom = binder::text(rs, QStringLiteral("Nom"), &nul);
    if (!nul)
        MergeField(tx, QStringLiteral("nommaj"), nom.toUpper());
    // "titre" and "titrelong" both take the long form; only "titrecourt" keeps the civility as
    // contactCivility returned it.
    const QString longue = CiviliteLongue(civilite);
    MergeField(tx, QStringLiteral("titrelong"), longue);
    MergeField(tx, QStringLiteral("titre"), longue);
    MergeField(tx, QStringLiteral("titrecourt"), civilite);
    const QString service = binder::text(rs, QStringLiteral("Service"), &nul);
    if (!nul)
        MergeField(tx, QStringLiteral("servicecont"), properName(service));
    MergeField(tx, QStringLiteral("remarquescont"), remarques);
    return rs.isNull(QStringLiteral("NumSoc")) ? -1 : rs.toInt(QStringLiteral("NumSoc"));
}

void RemplacerSocieteTX(qint32 NumSoc, TextControl& tx, qint32 NumContact)
{
    // A negative company number is accepted only with a contact to find the company by.
    if (NumSoc < 0 && NumContact <= 0)
        return;
    // Only -1 selects the search through the contact; the test above guarantees that NumContact is
    // positive in that case.
    Recordset rs = NumSoc == -1
                       ? rows(QStringLiteral("Select * from Societes where Num = (select NumSoc from Contacts where Num = ?)"),
                              {NumContact})
                       : rows(QStringLiteral("Select * from Societes where Num = ?"), {NumSoc});
    if (!found(rs))
        return;
    // Starts at 1, so the first column is not merged. Field names are in lower case, and the two
    // address lines go through properAddress first.
    for (int i = 1; i < rs.fieldCount(); ++i) {
        const QString name = rs.fieldName(i).toLower();
        QString text = storedValueText(rs.value(i));
        if (name == QLatin1String("adresse1") || name == QLatin1String("adresse2"))
            text = properAddress(text);
        MergeField(tx, name, text);
    }
    bool nul = false;
    // The formatted number has a field of its own, "telephonedest"; the loop has already merged
    // the stored form under "telephone".
    const QString telephone = binder::text(rs, QStringLiteral("Telephone"), &nul);
    if (!nul)
        MergeField(tx, QStringLiteral("telephonedest"), FormaterTelephone(telephone, PhoneDisplay));
    const QString siret = binder::text(rs, QStringLiteral("Siret"), &nul);
    if (!nul)
        MergeField(tx, QStringLiteral("siren"), siret.left(9));
}

void RemplacerAOTX(TextControl& tx, TextControl& brouillon)
{
    const qint32 numAO = leadingNumber32(state().fieldText(champ::PrincipaleNumAO));
    Recordset ao = rows(QStringLiteral("Select * from AO where Num = ?"), {numAO});
    const bool aoFound = found(ao);
    // Adds the suffix only where it is missing: "Titre" becomes "TitreAO", while a column already
    // called "NumAO" keeps its name.
    auto withAO = [](const QString& name) { return name.endsWith(QLatin1String("AO")) ? name : name + QStringLiteral("AO"); };
    if (aoFound)
        for (int i = 0; i < ao.fieldCount(); ++i)
            MergeField(tx, withAO(ao.fieldName(i)), storedValueText(ao.value(i)));

    // The test on RaisonSocialeAO decides for the whole company: without that field its row is not
    // read, and none of its other fields is filled.
    if (aoFound && DocContainsFieldSection(tx, QStringLiteral("RaisonSocialeAO"))) {
        Recordset soc = rows(QStringLiteral("Select * from Societes where Num = ?"), {ao.toInt(QStringLiteral("NumSoc"))});
        if (found(soc))
            for (int i = 0; i < soc.fieldCount(); ++i) {
                const QString name = soc.fieldName(i);
                bool nul = false;
                const QString text = storedValueText(soc.value(i), &nul);
                // "sirenao" and "nafao" are extra fields taken from Siret and APE. Both columns
                // are still merged under their own suffixed names by the last line of the loop.
                if (name.compare(QLatin1String("Siret"), Qt::CaseInsensitive) == 0 && !nul)
                    MergeField(tx, QStringLiteral("sirenao"), text.left(9));
                if (name.compare(QLatin1String("APE"), Qt::CaseInsensitive) == 0 && !nul)
                    MergeField(tx, QStringLiteral("nafao"), text.left(9));
                MergeField(tx, withAO(name), text);
            }
    }

    // The vacancy's contact uses the suffix CAO, as in "NomCAO", which keeps its columns apart
    // from those of the vacancy and its company.
    if (aoFound && DocContainsFieldSection(tx, QStringLiteral("CAO"))) {
        Recordset c = rows(QStringLiteral("Select * from Contacts where Num = ?"), {ao.toInt(QStringLiteral("NumContact"))});
        if (found(c)) {
            const QString civilite = binder::civility(c);
            for (int i = 0; i < c.fieldCount(); ++i) {
                const QString name = c.fieldName(i);
                bool nul = false;
                QString text = storedValueText(c.value(i), &nul);
                // A Null title is replaced by the long civility worked out from the row, so the
                // letter can still address the contact.
                if (nul && name.compare(QLatin1String("Titre"), Qt::CaseInsensitive) == 0)
                    text = CiviliteLongue(civilite);
                MergeField(tx, name + QStringLiteral("CAO"), text);
            }
        }
    }

    // Depends on numAO alone and not on the vacancy's row. Without candidates `table` stays empty,
    // and the field is merged with an empty text.
    if (DocContainsFieldSection(tx, QStringLiteral("candidatsao"))) {
        // Built HTML: the values are escaped so that a name shows as it is written.
        QString table;
        // The cells below read these columns by position, with Categorie, index 4, shown first. A
        // change in this list must be carried over to the indexes and to the table's heading.
        Recordset rs = rows(QStringLiteral("Select CV.Nom, CV.Prenom, CV.Fonction, CV.CP, CVAO.Categorie "
                                           "from CV, CVAO where CVAO.NumCV = CV.Num and CVAO.NumAO = ? order by CVAO.Num"),
                            {numAO});
        if (found(rs)) {
            table = QStringLiteral("<table border=1 cellSpacing=0 borderColor=#c0c0c0 cellPadding=2><tr bgcolor=#e0e0e0>"
                                   "<td>Catégorie</td><td>Nom</td><td>Prénom</td><td>Fonction</td>"
                                   "<td>Code postal</td></tr>\r\n");
            for (; !rs.Eof(); rs.MoveNext())
                table += QStringLiteral("<tr><td>") + escapeHtml(rs.text(4)) + QStringLiteral("</td><td>")
                         + escapeHtml(rs.text(0)) + QStringLiteral("</td><td>") + escapeHtml(rs.text(1))
                         + QStringLiteral("</td><td>") + escapeHtml(rs.text(2)) + QStringLiteral("</td><td>")
                         + escapeHtml(rs.text(3)) + QStringLiteral("</td></tr>\r\n");
            table += QStringLiteral("</table>");
        }
        MergeFieldWithHtml(tx, brouillon, QStringLiteral("candidatsao"), table);
    }
}

}
