/*
 * Turns the target text held for each source column into the key column numbers used by the
 * import. The map in DefinitionImport is the main record and the col fields are derived from it,
 * with -1 for no column. An analysis applies the column rules first, then the neighbour rules,
 * then the company rule, because the later ones look at numbers the earlier ones left at -1. A
 * user's choice rewrites one entry and recalculates the numbers from the map alone, so a number
 * that a fallback set without writing to the map does not survive it.
 */
#include "import/Colonnes.h"

#include "database/Schema.h"
#include "import/Sources.h"
#include "shared/HtmlText.h"

namespace orv::import {

void DefinitionImport::reinitialiserColonnesCles()
{
    // Column 0 is a valid column, so -1 marks a missing one and tests must not take 0 for none.
    colRaisonSociale = colEmail = colEmailContact = colNom = colPrenom = colCP = colCategorie =
        colNumSoc = colStatutCV = colTelephone = colNomContact = colAdresse1 = colVille =
            colDetail = -1;
}

namespace {

// The list's fixed items; CA, SITEWEB, MAISONMERE and STATUTJURIDIQUE are there twice.
const char16_t* const kColonnesChampsFixes[] = {
    u"", u"RAISONSOCIALE", u"STATUTJURIDIQUE", u"ADRESSE1", u"ADRESSE2", u"CP", u"VILLE",
    u"PAYS", u"APE", u"SIRET", u"MAISONMERE", u"EMAIL", u"TELEPHONE", u"FAX", u"SITEWEB", u"CA",
    u"CATEGORIE", u"DATECREATION", u"DATECLIENT", u"DATE EVENEMENT", u"NOMCONTACT", u"NOM",
    u"PRENOM", u"MOBILE", u"FONCTION", u"TITRE", u"FREE1", u"FREE2", u"FREE3", u"FREE4",
    u"FREE5", u"FREE6", u"REMARQUES", u"EFFECTIF", u"CA", u"SITEWEB", u"MAISONMERE", u"IP",
    u"PROPRIETAIRE", u"DATENAISSANCE", u"LIEUNAISSANCE", u"CPAYS", u"NATIONALITE",
    u"SITUATION", u"NBENFANTS", u"SEXE", u"NIVEAUBAC", u"DATEINTEGRATION", u"DATEMODIFICATION",
    u"MOBILITE", u"DISPONIBILITE", u"PRETENTIONS", u"STATUTJURIDIQUE", u"NBEXP", u"STATUTCV",
    u"ORIGINECV", u"CONTENUCV", u"NUMSOC", u"NUMCONTACT",
};

// Key targets in the order of the key column list.
struct CleColonne {
    const char16_t* cible;
    int DefinitionImport::*membre;
};
// A new key needs a line here and a reset in reinitialiserColonnesCles, or its old number would
// outlive a recalculation.
const CleColonne kColonnesCles[] = {
    {u"RAISONSOCIALE", &DefinitionImport::colRaisonSociale},
    {u"EMAIL", &DefinitionImport::colEmail},
    {u"EMAIL CONTACT", &DefinitionImport::colEmailContact},
    {u"NOM", &DefinitionImport::colNom},
    {u"PRENOM", &DefinitionImport::colPrenom},
    {u"CP", &DefinitionImport::colCP},
    {u"CATEGORIE", &DefinitionImport::colCategorie},
    {u"NUMSOC", &DefinitionImport::colNumSoc},
    {u"STATUTCV", &DefinitionImport::colStatutCV},
    {u"TELEPHONE", &DefinitionImport::colTelephone},
    {u"NOMCONTACT", &DefinitionImport::colNomContact},
    {u"ADRESSE1", &DefinitionImport::colAdresse1},
    {u"VILLE", &DefinitionImport::colVille},
    {u"DETAIL", &DefinitionImport::colDetail},
};

// Neighbour tests may ask for column -1 or 251: both read as empty instead of leaving the array.
QString entreeColonnes(const DefinitionImport& def, int c)
{
    return def.cible(c);
}

void poserColonnes(DefinitionImport& def, int c, const QString& cible)
{
    if (c >= 0 && c < kColonnesImportMax)
        def.correspondances[size_t(c)] = cible;
}

}

QStringList champsImportInitiaux()
{
    QStringList l;
    for (const char16_t* c : kColonnesChampsFixes)
        l << QString::fromUtf16(c);
    if (const TableSpec* contacts = findTableSpec(QStringLiteral("Contacts"))) {
        for (const ColumnSpec& col : contacts->columns) {
            const QString nom = col.name.toUpper();
            // The list is tested as it grows, so a name repeated among the table's own columns is
            // also added once.
            if (!ChampPresent(l, nom))
                l << nom;
        }
    }
    l << QStringLiteral("LIGNE DIRECTE") << QStringLiteral("EMAIL CONTACT")
      << QStringLiteral("DATEEVENEMENT") << QStringLiteral("DETAIL") << QString();
    return l;
}

QStringList champsFinance()
{
    return {QStringLiteral("Article"), QStringLiteral("TypeDocument"), QStringLiteral("TotalTTC"),
            QStringLiteral("DateFinance")};
}

bool ChampPresent(const QStringList& listeChamps, const QString& nom)
{
    for (const QString& c : listeChamps)
        if (c.compare(nom, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void CalculerColonnesCles(DefinitionImport& def)
{
    def.reinitialiserColonnesCles();
    // nbCols is the last column's number, not a count, so the loop includes it; a source with
    // nbCols 300 stops at 250.
    const int fin = qMin(def.nbCols, kColonnesImportMax - 1);
    for (int c = 0; c <= fin; ++c) {
        const QString& e = def.correspondances[size_t(c)];
        // EMAIL in columns 2 and 5 gives colEmail 5 here, whereas appliquerReglesAnalyse keeps 2.
        for (const CleColonne& k : kColonnesCles)
            if (e.compare(QStringView(k.cible), Qt::CaseInsensitive) == 0)
                def.*(k.membre) = c;
    }
}

// Key numbers must be reset before an analysis: a second call for the column already in
// colRaisonSociale would find the place taken and clear that column's own target.
void appliquerReglesAnalyse(DefinitionImport& def, int c, const QString& titreColonne)
{
    if (c < 0 || c >= kColonnesImportMax)
        return;
    const QString e = def.correspondances[size_t(c)];
    // Case is ignored for this target only; the tests below need exact capitals.
    if (e.compare(QLatin1StringView("RAISONSOCIALE"), Qt::CaseInsensitive) == 0) {
        if (def.colRaisonSociale == -1)
            def.colRaisonSociale = c;
        else
            def.correspondances[size_t(c)].clear();  // only the first company-name column
    }
    // The first EMAIL column keeps the number, while the unconditional assignments below let a
    // later column replace an earlier one.
    if (e == QLatin1StringView("EMAIL") && def.colEmail < 0)
        def.colEmail = c;
    if (e == QLatin1StringView("NOMCONTACT"))
        def.colNomContact = c;
    if (e == QLatin1StringView("NOM"))
        def.colNom = c;
    if (e == QLatin1StringView("PRENOM"))
        def.colPrenom = c;
    if (e == QLatin1StringView("CP"))
        def.colCP = c;
    // The stored title marks that a category column was found, so one with an empty title leaves
    // the way open for a later CATEGORIE column.
    if (e == QLatin1StringView("CATEGORIE") && def.categorieTrouvee.isEmpty()) {
        def.colCategorie = c;
        def.categorieTrouvee = titreColonne;
    }
    if (e == QLatin1StringView("EMAIL CONTACT"))
        def.colEmailContact = c;
    if (e == QLatin1StringView("ADRESSE1"))
        def.colAdresse1 = c;
    if (e == QLatin1StringView("VILLE"))
        def.colVille = c;
    if (e == QLatin1StringView("NUMSOC"))
        def.colNumSoc = c;
    if (e == QLatin1StringView("STATUTCV"))
        def.colStatutCV = c;
    if (e == QLatin1StringView("TELEPHONE"))
        def.colTelephone = c;
}

// Goes left to right and changes the map in place, so a target placed at one column is seen by the
// tests that follow. Columns empty, PRENOM, empty give NOM to column 0; colNom is then set and
// column 2 stays empty.
void appliquerReglesVoisines(DefinitionImport& def)
{
    const int fin = qMin(def.nbCols, kColonnesImportMax - 1);
    for (int c = 0; c <= fin; ++c) {
        auto e = [&](int i) { return entreeColonnes(def, i); };
        // The map keeps NOMCONTACT; setting colNom also stops the rules below that require it to
        // be -1.
        if (e(c) == QLatin1StringView("NOMCONTACT") && def.colNom == -1)
            def.colNom = c;
        if (e(c).isEmpty() && (e(c + 1) == QLatin1StringView("ADRESSE0") || e(c + 1) == QLatin1StringView("ADRESSE1"))
            && def.colRaisonSociale == -1) {
            poserColonnes(def, c, QStringLiteral("RaisonSociale"));
            def.colRaisonSociale = c;
        }
        if (e(c).isEmpty() && e(c + 1) == QLatin1StringView("PRENOM") && def.colNom == -1) {
            poserColonnes(def, c, QStringLiteral("NOM"));
            def.colNom = c;
        }
        if (c > 0 && e(c).isEmpty() && e(c - 1) == QLatin1StringView("PRENOM") && def.colNom == -1) {
            poserColonnes(def, c, QStringLiteral("NOM"));
            def.colNom = c;
        }
        // The bound is tested because column 251 reads as empty but cannot be written.
        if (e(c) == QLatin1StringView("CP") && e(c + 1).isEmpty() && c + 1 < kColonnesImportMax)
            poserColonnes(def, c + 1, QStringLiteral("VILLE"));
        // These two cases do not require colNom to be -1 and replace an earlier number. With
        // VILLE, PRENOM, empty, column 2 becomes NOM; with empty, PRENOM, CP, column 0 does.
        if (c > 0 && c < def.nbCols && e(c) == QLatin1StringView("PRENOM")) {
            if (e(c - 1) != QLatin1StringView("NOM") && !e(c - 1).isEmpty() && e(c + 1).isEmpty()) {
                poserColonnes(def, c + 1, QStringLiteral("NOM"));
                def.colNom = c + 1;
            }
            if (e(c + 1) != QLatin1StringView("NOM") && !e(c + 1).isEmpty() && e(c - 1).isEmpty()) {
                poserColonnes(def, c - 1, QStringLiteral("NOM"));
                def.colNom = c - 1;
            }
        }
        // Of three TELEPHONE columns in a row the middle one becomes FAX, so the third no longer
        // follows a TELEPHONE and stays.
        if (e(c) == QLatin1StringView("TELEPHONE") && e(c + 1) == QLatin1StringView("TELEPHONE"))
            poserColonnes(def, c + 1, QStringLiteral("FAX"));
    }
    // The contact-name rule.
    if (def.colNomContact == -1 && def.colNom >= 0)
        def.colNomContact = def.colNom;
}

// Runs after the neighbour rules, since they can still fill colNom and colNomContact. If neither
// is known the company key stays -1; the map is not touched.
void appliquerRegleCleSociete(DefinitionImport& def)
{
    if (def.colRaisonSociale == -1 && def.colEmail == -1) {
        def.colRaisonSociale = def.colNomContact;
        if (def.colRaisonSociale == -1)
            def.colRaisonSociale = def.colNom;
    }
}

QStringList titresColonnes(const DefinitionImport& def)
{
    // Decoding comes before the cut because an HTML entity ends in a semicolon, which would split
    // a title when that is the separator.
    return couperEnregistrement(DecoderEntites(def.premiereLigne), def.separateur);
}

QStringList AfficherCorrespondances(DefinitionImport& def)
{
    QStringList lignes;
    const QStringList titres = titresColonnes(def);
    const int fin = qMin(def.nbCols, kColonnesImportMax - 1);
    for (int c = 0; c <= fin; ++c) {
        // value(c) gives an empty label when the first line has fewer titles than there are
        // columns.
        QString libelle = def.enteteCols == QLatin1StringView("Oui") ? titres.value(c)
                                                    : QStringLiteral("Colonne %1").arg(c);
        // Cut, then padded: a longer title loses its end so that the targets line up.
        libelle = libelle.left(28).leftJustified(28, u' ');
        lignes << libelle + def.correspondances[size_t(c)];
    }
    def.mappage = lignes;
    return lignes;
}

void choisirChamp(DefinitionImport& def, int ligne, const QString& item)
{
    // A line's number is its column number, as AfficherCorrespondances writes one line per column
    // from 0.
    if (ligne < 0 || ligne > def.nbCols || ligne >= kColonnesImportMax)
        return;
    const QString majuscules = item.toUpper();
    QString nom = majuscules;
    // Drops a bracketed remark and the blank before it: "Email (x)" gives EMAIL, and "CP(x)", with
    // no blank, is cut at the bracket to give CP.
    const qsizetype p = nom.indexOf(u'(');
    if (p >= 0) {
        const qsizetype blanc = nom.lastIndexOf(u' ', p);
        nom = nom.left(blanc >= 0 ? blanc : p);
    }
    def.correspondances[size_t(ligne)] = nom;
    // The whole item is compared, not the shortened name, so CATEGORIE followed by a bracket
    // leaves both category fields as they were.
    if (majuscules == QLatin1StringView("CATEGORIE")) {
        def.categorieTrouvee = item;
        def.categorie.clear();
    }
    // Starts from a full reset, so the number of the target this column held before does not
    // linger.
    CalculerColonnesCles(def);
    AfficherCorrespondances(def);
}

}
