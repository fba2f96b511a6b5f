// The candidate in a document: the contact details, the CV row (identity, civil status,
// children, initials, age, civility), the sections of the CV rendered as HTML, the own
// company row, the photograph and the dictionary terms found in the CV.
#include "shared/Ages.h"
#include "shared/Clock.h"
#include "shared/Logs.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/settings/KeysSociete.h"
#include "shared/TextForms.h"
#include "templates/BinderSupport.h"
#include "templates/CandidateTexts.h"
#include "templates/MergeHooks.h"
#include "templates/MergeSteps.h"
#include "templates/ModelBinderOrv.h"

#include <QFileInfo>

namespace orv {

using binder::found;
using binder::rows;
using merge::renderSection;

namespace {

// An empty code merges an empty value; an unknown code leaves the field as it is.
QString situationText(const QString& situation, const QString& sexe, bool* fusionner)
{
    const QString texte = merge::libelleSituation(situation, sexe);
    *fusionner = situation.trimmed().isEmpty() || !texte.isEmpty();
    return texte;
}

// The contact row's civility and numbers.
void fusionnerContact(TextControl& tx, qint32 NumContact)
{
    Recordset c = rows(QStringLiteral("Select * from Contacts where Num = ?"), {NumContact});
    if (!found(c))
        return;
    // Worked out from the contact's remarks and first name by binder::civility, not from the CV's
    // sex column as in fusionnerCivilite.
    const QString civilite = binder::civility(c);
    const QString longue = CiviliteLongue(civilite);
    MergeField(tx, QStringLiteral("titrecv"), longue);
    MergeField(tx, QStringLiteral("titrelongcv"), longue);
    MergeField(tx, QStringLiteral("titrecourtcv"), civilite);
    MergeField(tx, QStringLiteral("MobileCV"), binder::text(c, QStringLiteral("Mobile")));
    MergeField(tx, QStringLiteral("TelephoneCV"), binder::text(c, QStringLiteral("Telephone")));
    MergeField(tx, QStringLiteral("EmailCV"), binder::text(c, QStringLiteral("Email")));
}

// Without a candidate row, the candidate window's typed values.
void fusionnerChampsFenetre(TextControl& tx)
{
    // The hook may be unset; the fields then stay unmerged.
    if (!mergeWindows().candidateControls)
        return;
    for (const ControlText& c : mergeWindows().candidateControls()) {
        if (c.text.isEmpty())
            continue;
        // Each typed value serves two spellings of the field, with the "cv" suffix and without it.
        MergeField(tx, c.name.toLower() + QStringLiteral("cv"), c.text);
        MergeField(tx, c.name.toLower(), c.text);
    }
}

// Civil status and children in words, every other column, initials, department and age.
void fusionnerIdentite(TextControl& tx, Recordset& row, const QString& nom, const QString& prenom,
                       const QString& sexe)
{
    bool nul = false;
    const QString situation = binder::text(row, QStringLiteral("Situation"), &nul);
    bool mergeSituation = false;
    const QString situationValue = situationText(situation, sexe, &mergeSituation);
    // A null column leaves the field untouched, whereas an empty code, not null, merges an empty
    // value.
    if (!nul && mergeSituation)
        MergeField(tx, QStringLiteral("Situationcv"), situationValue);
    if (!row.isNull(QStringLiteral("NbEnfants"))) {
        const int n = row.toInt(QStringLiteral("NbEnfants"));
        // 3 gives "3 enfants", 1 gives "1 enfant", 0 gives an empty value; a null column merges
        // nothing.
        MergeField(tx, QStringLiteral("NbEnfantscv"),
                   n > 1 ? QString::number(n) + QStringLiteral(" enfants")
                         : n == 1 ? QStringLiteral("1 enfant") : QString());
    }
    // Situation and NbEnfants are merged above in words.
    merge::forEachCandidateField(
        row,
        [](const QString& name, const QString&) {
            // Without this filter the raw code and the bare number would be offered to the same
            // fields as the wording above.
            return name.compare(QLatin1String("Situation"), Qt::CaseInsensitive) != 0
                   && name.compare(QLatin1String("NbEnfants"), Qt::CaseInsensitive) != 0;
        },
        [&](const QString& name, const QString& twin, const QString& text) {
            MergeField(tx, name, text);
            // Some columns go under a second field name as well; an empty twin means there is
            // none.
            if (!twin.isEmpty())
                MergeField(tx, twin, text);
        });
    const QString initiales = merge::initialesCandidat(prenom, nom);
    MergeField(tx, QStringLiteral("Initiales"), initiales);
    MergeField(tx, QStringLiteral("InitialesCV"), initiales);
    // "Dupont" gives "D."; an empty name still gives the full stop alone.
    MergeField(tx, QStringLiteral("1lnomCV"), (nom.left(1) + u'.').toUpper());
    MergeField(tx, QStringLiteral("1lprenomcv"), (prenom.left(1) + u'.').toUpper());
    // The department is the start of the postcode: "75011" gives "75".
    MergeField(tx, QStringLiteral("DepartementCV"), binder::text(row, QStringLiteral("CP")).left(2));
    MergeField(tx, QStringLiteral("Emailcv"), QString());

    if (row.isNull(QStringLiteral("DateNaissance")))
        MergeField(tx, QStringLiteral("Age"), QString());
    else
        MergeField(tx, QStringLiteral("Age"),
                   QString::number(ageRevolu(row.toDateTime(QStringLiteral("DateNaissance")).date(), Clock::today()))
                       + QStringLiteral(" ans"));
}

// The CV's sections, those the document holds rendered as HTML.
void fusionnerSections(TextControl& tx, TextControl& brouillon, Recordset& row)
{
    // ContenuCV holds the sections in one text, separated by "|", and their positions are fixed.
    // parts.value() returns an empty text past the end, so a CV with fewer sections merges empty
    // values instead of failing.
    const QStringList parts = binder::text(row, QStringLiteral("ContenuCV")).split(u'|');
    const bool sectionFormatter = leadingNumber32(readSettingText(keys::ChoixMEF)) == 3;
    // Field name and position in ContenuCV; the positions do not follow the order of the list, as
    // "divers" is 6 and "langues" 4.
    const std::pair<const char*, int> sections[] = {
        {"Competences", 1}, {"Experience", 2}, {"etudes", 3}, {"divers", 6}, {"langues", 4}};
    // The anchored name must match a whole field, so a longer field name containing it does not
    // trigger the rendering.
    for (auto [field, i] : sections)
        if (DocContainsFieldSection(tx, u'^' + QLatin1String(field) + u'$'))
            MergeFieldWithHtml(tx, brouillon, QLatin1String(field), renderSection(parts.value(i), sectionFormatter));
    MergeField(tx, QStringLiteral("reste"), parts.value(7));
    MergeField(tx, QStringLiteral("FonctionCapsCV"), binder::text(row, QStringLiteral("Fonction")));
    MergeField(tx, QStringLiteral("objectifs"), parts.value(5));
    MergeField(tx, QStringLiteral("texteo"), parts.value(8));
    // This number comes from the program's settings, not from the candidate's row.
    MergeField(tx, QStringLiteral("telephone"), readSetting(keys::Telephone));
}

// The civility from the sex, when the first name is more than initials.
void fusionnerCivilite(TextControl& tx, const QString& prenom, const QString& sexe)
{
    // A first name of one or two characters, such as "J.", merges no civility at all.
    if (prenom.size() <= 2)
        return;
    // Any value other than exactly "F", an empty one included, gives "M.".
    const QString c = sexe == QLatin1String("F") ? QStringLiteral("Mme") : QStringLiteral("M.");
    const QString l = CiviliteLongue(c);
    MergeField(tx, QStringLiteral("titrelong"), l);
    MergeField(tx, QStringLiteral("titrecourt"), c);
    MergeField(tx, QStringLiteral("titre"), l);
    MergeField(tx, QStringLiteral("titrecv"), l);
    MergeField(tx, QStringLiteral("titrelongcv"), l);
    MergeField(tx, QStringLiteral("titrecourtcv"), c);
}

// The candidate's own company row, each column under its name and "cv".
void fusionnerSociete(TextControl& tx, qint32 numSoc)
{
    Recordset soc = rows(QStringLiteral("Select * from Societes where Num = ?"), {numSoc});
    if (!found(soc))
        return;
    // Starts at 1: the first column of the row is not merged.
    for (int i = 1; i < soc.fieldCount(); ++i) {
        const QString name = soc.fieldName(i).toLower();
        QString text = storedValueText(soc.value(i));
        if (name == QLatin1String("adresse1") || name == QLatin1String("adresse2"))
            text = properAddress(text);
        MergeField(tx, name + QStringLiteral("cv"), text);
    }
}

// The photograph of the candidate's folder, else the one kept for the contact shown.
void fusionnerPhoto(TextControl& tx, qint32 numSoc, qint32 shownContact)
{
    ProgramState& s = state();
    const QString folder = s.Chemin + QStringLiteral("/PJ/S") + QString::number(numSoc);
    QString photo;
    // The order is the priority: an identity photograph wins over an "image1" picture, and the
    // search stops at the first file present.
    for (const char* f : {"/PhotoIdentite.bmp", "/PhotoIdentite.jpg", "/PhotoIdentite.png", "/image1.jpg",
                          "/image1.jpeg", "/image1.png"})
        if (QFileInfo(folder + QLatin1String(f)).isFile()) {
            photo = folder + QLatin1String(f);
            break;
        }
    // Only the path is built here; whether the file exists is checked below, where a missing one
    // empties the field.
    if (photo.isEmpty() && shownContact > 0)
        photo = s.Chemin + QStringLiteral("/PJ/Photos/P") + QString::number(shownContact) + QStringLiteral(".bmp");
    JournaliserDebug(QStringLiteral("RemplacerInfoOrvTX"), QStringLiteral("ficphoto"), photo);
    if (!photo.isEmpty() && QFileInfo(photo).isFile())
        MergeImageField(tx, QStringLiteral("photographie"), photo);
    else
        MergeField(tx, QStringLiteral("photographie"), QString());
}

// The dictionary families the document names, with their terms found.
void fusionnerFamilles(TextControl& tx)
{
    QString cvSearch;
    for (const char16_t* g : {u"Compétences", u"Domaines", u"Écoles", u"Métiers", u"Comptes", u"Diplômes", u"Sociétés"}) {
        const QString groupe = QString::fromUtf16(g);
        if (!DocContainsFieldSection(tx, groupe))
            continue;
        // The trades are sought in the document itself, the others in the CV.
        if (groupe == QLatin1String("Métiers")) {
            binder::mergeFamilyLists(tx, groupe, NormaliserMajuscules(tx.text()));
            continue;
        }
        // The CV text of the candidate card is put in capitals only once a family needs it, then
        // reused for the following ones. mergeFamilyLists compares terms in capitals, so the text
        // must be too.
        if (cvSearch.isEmpty())
            cvSearch = NormaliserMajuscules(state().fieldText(champ::FormCVContenuCV));
        binder::mergeFamilyLists(tx, groupe, cvSearch);
    }
}

}

// Settles which candidate and contact are meant, reads the CV row, then merges it step by step.
// The numbers given are completed by those of the candidate card: with NumCV 0 while the card
// shows candidate 12 and contact 7, the merge works on 12 and 7. The caller removes the fields
// left unmerged.
void RemplacerInfoOrvTX(TextControl& tx, TextControl& brouillon, qint32 NumCV, qint32 NumContact)
{
    ProgramState& s = state();
    const qint32 shown = leadingNumber32(s.fieldText(champ::FormCVNum));
    const qint32 shownContact = leadingNumber32(s.fieldText(champ::FormCVNumContact));
    if (shown > 0 && NumCV == 0)
        NumCV = shown;
    // The contact on the card takes precedence over the one received, except when no candidate is
    // known; NumContact must then survive, as it is the key of the CV search below.
    if (shownContact > 0 && NumCV != 0)
        NumContact = shownContact;

    // Done before the CV row is read, so the contact's numbers are merged even if that row is not
    // found.
    if (NumContact > 0 && NumCV > 0)
        fusionnerContact(tx, NumContact);

    Recordset row;
    if (NumCV > 0) {
        // The candidate the card shows: the callers that give a number give that one.
        row = rows(QStringLiteral("Select * from CV where Num = ?"), {shown});
    } else if (NumCV == 0 && NumContact > 0) {
        // A contact may have several CVs; the one with the lowest number is taken.
        row = rows(QStringLiteral("Select * from CV where NumContact = ? order by Num"), {NumContact});
    } else {
        // Reached with a negative NumCV, or with neither a candidate nor a contact: there is no
        // row to read, only what was typed.
        fusionnerChampsFenetre(tx);
        return;
    }
    if (!found(row))
        return;

    // Read once here because the identity, the initials and the civility steps share them.
    const QString nom = binder::text(row, QStringLiteral("Nom"));
    const QString prenom = binder::text(row, QStringLiteral("Prenom"));
    const QString sexe = binder::text(row, QStringLiteral("Sexe"));
    fusionnerIdentite(tx, row, nom, prenom, sexe);
    fusionnerSections(tx, brouillon, row);
    fusionnerCivilite(tx, prenom, sexe);
    // A null company becomes 0, which skips the company row; the photograph step still runs and
    // can fall back on the contact's picture.
    const qint32 numSoc = row.isNull(QStringLiteral("NumSoc")) ? 0 : row.toInt(QStringLiteral("NumSoc"));
    if (numSoc >= 1)
        fusionnerSociete(tx, numSoc);
    fusionnerPhoto(tx, numSoc, shownContact);
    fusionnerFamilles(tx);
}

}
