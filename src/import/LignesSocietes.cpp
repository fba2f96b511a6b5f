/*
 * Turns one row of an import into a company and its contact. The entry point clears the results of
 * the row before and hands over to one of two paths: the text path, which adds rows and for narrow
 * files also sets one column, and the workbook path, which can rewrite known rows under the update
 * option. Both derive a company name, look the company up, fill field maps from the column targets
 * and write the company before the contact, which carries its number. Look-ups answer -1 for
 * nothing found and -2 for a failed query, and the numbers found or created stay in the object for
 * its caller.
 */
#include "import/LignesSocietes.h"

#include "cvanalysis/NomComplet.h"
#include "database/Schema.h"
#include "import/RangsImport.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/Phone.h"
#include "shared/TextForms.h"
#include "shell/FormAssistImportFields.h"

#include <QHash>
#include <QMap>

#include <cmath>

namespace orv::import {

namespace {

// While this window is open, the text path renames the company as a private person, and in
// candidate mode both paths replace the category of a company they write.
const QString& kLignesAssistant = ::orv::fields::FormAssistImport::Window;

// The comparison is exact, so callers put the target in capitals first. LIGNE DIRECTE is not in
// the list: where contacts are built it goes through telephoneDepuisNombreLignes instead.
bool estTelephoneLignes(const QString& cible)
{
    return cible == u"TELEPHONE" || cible == u"MOBILE" || cible == u"FAX";
}

// A new row of the table: texts empty, numbers 0, dates without value; keyed by the schema's
// spelling of each column (never from outside input).
QMap<QString, QVariant> rangNeufLignes(const TableSpec& t)
{
    // The schema's tables live as long as the program: each one's new row is made once, and
    // every row of an import starts from a copy of it.
    thread_local QHash<const TableSpec*, QMap<QString, QVariant>> faits;
    // The cache belongs to the thread, so it needs no lock. The map handed back shares its data
    // with the cached one until the caller first writes to it, and the cached one stays as it was
    // made.
    if (const auto it = faits.constFind(&t); it != faits.cend())
        return *it;
    QMap<QString, QVariant> r;
    for (const ColumnSpec& c : t.columns) {
        // Num stays out of the map because ecrireRangLignes turns each key into an assignment, and
        // a row must not have its own number set.
        if (c.name == u"Num")
            continue;
        switch (c.kind) {
        case ColumnKind::Text:
        case ColumnKind::LongText:
            r.insert(c.name, QString());
            break;
        case ColumnKind::DateTime:
        case ColumnKind::Blob:
            r.insert(c.name, QVariant());
            break;
        default:
            r.insert(c.name, 0);
            break;
        }
    }
    faits.insert(&t, r);
    return r;
}

// Targets come in capitals and the schema has its own spelling, so case is ignored, and the name
// of the column returned is the key to use in a field map. The answer is null when no column
// matches. Callers that pass a fixed name such as "Email" use the pointer at once, so those
// columns must stay in the schema.
const ColumnSpec* colonneLignes(const TableSpec& t, const QString& cible)
{
    for (const ColumnSpec& c : t.columns)
        if (c.name.size() == cible.size() && c.name.compare(cible, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Copies the value into the text field named like the target when that field is empty.
void copierParNomLignes(QMap<QString, QVariant>& r, const TableSpec& t, const QString& cible, const QString& v)
{
    // A target without a column here is no error: the same targets are tried on the company and on
    // the contact, and a column may exist in one table alone. Number and date columns are left to
    // the callers.
    const ColumnSpec* c = colonneLignes(t, cible);
    if (!c || c->name == u"Num" || (c->kind != ColumnKind::Text && c->kind != ColumnKind::LongText))
        return;
    // The first value that fills the field wins: when two columns of the file aim at it, the later
    // one is dropped.
    if (valeurVide(r.value(c->name)))
        poserTexteRang(r, *c, v);
}

// Going through a number drops the leading 0: the text "01 23 45 67 89" and the cell value
// 123456789 both reach FormaterTelephone as "123456789". The rounding to a whole number matters
// too, because QString::number on a double of that size would give an exponent form.
QString telephoneDepuisNombreLignes(const QString& v)
{
    // A workbook cell that lost its leading 0 and a text of the same digits give one number.
    const double n = nombreEnTete(v);
    return FormaterTelephone(QString::number(static_cast<long long>(std::llround(n))), 1);
}

// The contact of the row (fields copied by name, title, direct line, e-mail of the contact).
QMap<QString, QVariant> contactLignes(const DefinitionImport& def, const LigneImport& ligne, bool formater,
                                      QString& titre)
{
    const TableSpec& t = *findTableSpec(QStringLiteral("Contacts"));
    QMap<QString, QVariant> r = rangNeufLignes(t);
    titre.clear();
    // nbCols serves as the last column index, not as a count, so the loop includes it. The cap
    // keeps the index inside the array of targets when a definition uses its full width.
    const int fin = qMin(def.nbCols, kColonnesImportMax - 1);
    for (int c = 0; c <= fin; ++c) {
        const QString cible = def.correspondances[size_t(c)].toUpper();
        if (cible.isEmpty())
            continue;
        QString v = ligne.valeurColonne(c);
        // The caller that creates a company passes false, because colonnesSocieteTexte has already
        // formatted these numbers in its copy of the row.
        if (formater && estTelephoneLignes(cible))
            v = FormaterTelephone(v, 1);
        copierParNomLignes(r, t, cible, v);
        // EMAIL CONTACT and LIGNE DIRECTE are set without the empty-field test of the copy by
        // name. With EMAIL mapped as well, a filled EMAIL CONTACT is therefore the one kept,
        // whichever of the two columns comes first.
        if (cible == u"TITRE")
            titre = v;
        else if (cible == u"EMAIL CONTACT")
            poserTexteRang(r, *colonneLignes(t, QStringLiteral("Email")), v);
        else if (cible == u"LIGNE DIRECTE")
            poserTexteRang(r, *colonneLignes(t, QStringLiteral("Telephone")), telephoneDepuisNombreLignes(v));
    }
    return r;
}

// A row without a NOM value names its contact by the contact-name cell; where that cell holds a
// first name and a surname and no PRENOM value came, they are cut apart.
void nomDepuisNomContactLignes(const DefinitionImport& def, const LigneImport& l, QString& nom, QString& prenom)
{
    // Both names stay as they came when the surname is filled or when the import has no NOMCONTACT
    // column. The surname can still be empty after the call, which is why callers test it again
    // and fall back on something else.
    if (!nom.isEmpty() || !LigneImport::porte(def, u"NOMCONTACT"))
        return;
    const QString complet = l.valeur(def, u"NOMCONTACT").trimmed();
    // A first name of its own means that the contact-name cell holds the surname, so the cell is
    // taken whole and not cut.
    if (!prenom.trimmed().isEmpty()) {
        nom = complet;
        return;
    }
    const NomEtPrenom s = SeparerNomComplet(complet);
    nom = s.nom;
    prenom = s.prenom;
}

// Call this after the columns are copied: the short form of the title followed by a semicolon
// replaces the whole of Remarques. Without a title the field keeps what it has.
void finirContactLignes(QMap<QString, QVariant>& r, const QString& titre)
{
    if (!titre.isEmpty())
        r[QStringLiteral("Remarques")] = CiviliteCourte(titre) + u';';
}

// The update mode of files of at most three columns: the second column's target set on the
// CV rows of the e-mail's company and on the companies of that name.
bool miseAJourLignes(Database& db, const DefinitionImport& def, const LigneImport& ligne, const QString& email,
                     const QString& nomSociete)
{
    // Index 1 is the second column, the one that holds the new value; the e-mail or the company
    // name of the row selects the records to change. Without a target there is nothing to set, and
    // the row goes on.
    const QString cible = def.cible(1);
    if (cible.isEmpty())
        return true;
    const QString v = ligne.valeurColonne(1);
    if (!email.isEmpty()) {
        // A column name cannot be bound as a parameter, so the one put into the statement is taken
        // from the schema's spec and not from the target text. A target that is not a column of CV
        // skips the statement.
        if (const ColumnSpec* c = findColumnSpec(u"CV", cible)) {
            // PRETENTIONS is written as a whole number, so a cell "35 000" gives 35000. The other
            // targets are written as the text of the cell.
            const QVariant valeur = cible.compare(u"PRETENTIONS", Qt::CaseInsensitive) == 0
                                        ? QVariant(qint64(std::llround(nombreEnTete(v))))
                                        : QVariant(v);
            db.execute(QStringLiteral("Update CV set ") + c->name
                           + QStringLiteral(" = ? where NumSoc in (select NumSoc from Contacts where Email = ?)"),
                       {valeur, email});
        }
    }
    if (!nomSociete.isEmpty()) {
        // Num is refused as a target here: the statement covers each company of that name and
        // would give them one and the same number.
        if (const ColumnSpec* c = findColumnSpec(u"Societes", cible); c && c->name != u"Num")
            db.execute(QStringLiteral("Update Societes set ") + c->name + QStringLiteral(" = ? where RaisonSociale = ?"),
                       {v, nomSociete});
    }
    // Failures of these statements are ignored, as they always were; the row goes on.
    db.clearError();
    return true;
}

}

// Reads the number at the start of a text. Blanks and tabs are skipped even between digits, one
// dot is accepted, and the first other character ends the reading: "12 500 EUR" gives 12500, "1
// 234,56" gives 1234, "3.5.2" gives 3.5. A leading sign or letter ends it at once and gives 0, as
// does an empty text.
double nombreEnTete(QStringView texte)
{
    QString chiffres;
    bool point = false;
    bool vu = false;
    for (QChar ch : texte) {
        if (ch == u' ' || ch == u'\t') {
            continue;
        }
        // isDigit is also true for digits of other scripts, hence the second test: such a digit
        // ends the number like a letter would.
        if (ch.isDigit() && ch.unicode() < 128) {
            chiffres += ch;
            vu = true;
        } else if (ch == u'.' && !point) {
            chiffres += ch;
            point = true;
        } else {
            break;
        }
    }
    // Without a digit, for instance with a lone dot, the answer is 0 and no conversion is tried.
    return vu ? chiffres.toDouble() : 0;
}

// Each source is tried while the name is still empty: the company name cell, the company
// SocieteDepuisEmail draws from the e-mail, the part before the @, then the surname behind
// "Particulier ". An address that starts with @ has no part to offer, hence the test for a
// position above 0. The caller writes nothing for a row whose name stays blank.
QString nomSocieteTexte(const DefinitionImport& def, const LigneImport& ligne)
{
    QString nom = NormaliserMajuscules(ligne.valeur(def, u"RAISONSOCIALE")).left(50);
    const QString email = ligne.valeur(def, u"EMAIL").trimmed();
    if (nom.isEmpty())
        nom = SocieteDepuisEmail(email);
    if (nom.isEmpty() && email.indexOf(u'@') > 0)
        nom = NormaliserMajuscules(email.left(email.indexOf(u'@')));
    if (nom.isEmpty() && LigneImport::porte(def, u"NOM"))
        nom = QStringLiteral("Particulier ") + NormaliserMajuscules(ligne.valeur(def, u"NOM"));
    return nom;
}

// With NOM and PRENOM both mapped, the person's name replaces the name passed in, even one read
// from a company cell. Otherwise the prefix is added once: "DUPONT" becomes "Particulier DUPONT",
// which a second call returns unchanged.
QString nommerParticulier(const DefinitionImport& def, const LigneImport& ligne, const QString& nom)
{
    if (LigneImport::porte(def, u"NOM") && LigneImport::porte(def, u"PRENOM"))
        return QStringLiteral("Particulier ") + NormaliserMajuscules(ligne.valeur(def, u"PRENOM")) + u' '
               + NormaliserMajuscules(ligne.valeur(def, u"NOM"));
    if (nom.contains(QStringLiteral("Particulier")))
        return nom;
    return QStringLiteral("Particulier ") + nom;
}

ResultatLigne BlocsSocietes::traiterLigne(Database& db, const DefinitionImport& def, const LigneImport& ligne,
                                          MoteurImport moteur)
{
    // The object serves row after row and both paths have early returns, so without this reset a
    // row that stops early would leave its caller the numbers and names of the row before. -1
    // stands for no company and no contact.
    numSoc = -1;
    numContact = -1;
    contactCreeAvecSociete = false;
    cheminPrincipal = false;
    nomContact.clear();
    prenom.clear();
    cp.clear();
    return moteur == MoteurImport::Texte ? ligneTexte(db, def, ligne) : ligneClasseur(db, def, ligne);
}

namespace {

// The row's values copied into a new company, each to the column of its target; postcodes cut
// to five characters, phone numbers written the program's way.
void colonnesSocieteTexte(QMap<QString, QVariant>& s, const TableSpec& ts, const DefinitionImport& def, LigneImport& l)
{
    // The row is changed as well as the company map, so the caller passes a copy of its row and
    // reads the contact's values from that copy afterwards.
    const int fin = qMin(def.nbCols, kColonnesImportMax - 1);
    for (int c = 0; c <= fin; ++c) {
        const QString cible = def.correspondances[size_t(c)].toUpper();
        if (cible.isEmpty() || c >= l.valeurs.size())
            continue;
        // This is a reference: the cut postcode and the formatted phone number stay in the row,
        // where contactLignes finds them later.
        QString& v = l.valeurs[c];
        if (cible == u"CP")
            v = v.left(5);
        if (estTelephoneLignes(cible))
            v = FormaterTelephone(v, 1);
        // One cell holds both: "75001 PARIS" gives the postcode "75001", and the town is what
        // follows the fifth character.
        if (cible == u"CP VILLE") {
            s[QStringLiteral("CP")] = v.left(5);
            poserTexteRang(s, *colonneLignes(ts, QStringLiteral("Ville")), v.mid(5));
        }
        // Quotes are removed from a copy and not from the row, so code that later reads the row
        // has to remove them itself, as is done for the contact's surname.
        QString sansGuillemets = v;
        sansGuillemets.remove(u'"');
        copierParNomLignes(s, ts, cible, sansGuillemets);
        // The copy by name takes text columns alone, so these number columns are filled here. CA
        // is divided by 1000 before it is rounded: 1250000 is stored as 1250, and 1500 as 2.
        if (cible == u"EFFECTIF")
            s[QStringLiteral("Effectif")] = qint64(std::llround(nombreEnTete(v)));
        else if (cible == u"CA")
            s[QStringLiteral("CA")] = qint64(std::llround(nombreEnTete(NormaliserMajuscules(v)) / 1000));
        else if (cible == u"FREE5" || cible == u"FREE6")
            s[cible == u"FREE5" ? QStringLiteral("Free5") : QStringLiteral("Free6")] = qint64(std::llround(nombreEnTete(v)));
    }
}

}

namespace {

// The first Num (or the column asked) of a look-up; -1 for none, -2 when it failed.
qint64 premierLignes(Database& db, const QString& sql, const QVariantList& valeurs)
{
    // A single record is read, so when several match, the order given in the SQL decides which one
    // counts.
    Recordset rs = db.openRecordset(sql, valeurs);
    if (!rs.isOpen())
        return -2;
    return rs.Eof() ? -1 : rs.value(0).toLongLong();
}

}

// When several contacts share the e-mail, the one with the lowest number gives the company. The
// workbook path makes the opposite choice in numeroSocieteClasseur.
qint64 AccesBase::societeDuContact(const QString& email)
{
    return premierLignes(db_, QStringLiteral("select NumSoc from Contacts where Email = ? order by Num"), {email});
}

// The postcode separates two companies of one name when both sides have one. A company stored
// under 75001 does not answer a row with 69001, but it answers a row without postcode, and a
// company stored without postcode answers either row. The postcode is bound twice, once for each
// test on it.
qint64 AccesBase::societeDeNom(const QString& nom, const QString& cp)
{
    return premierLignes(
        db_,
        QStringLiteral("select Num from Societes where RaisonSociale = ? and (CP = ? or CP = '' or CP is null or ? = '') "
                       "order by Num"),
        {nom, cp, cp});
}

// Tells whether such a contact exists, not which one: any number found becomes 1. Callers must
// compare with -1 and -2 and not use the answer as a contact number.
qint64 AccesBase::contactDeLEmail(const QString& email)
{
    const qint64 n = premierLignes(db_, QStringLiteral("select Num from Contacts where Email = ?"), {email});
    return n >= 0 ? 1 : n;
}

// Answers like contactDeLEmail. The search covers the whole table and not just the row's company,
// so a contact of that name elsewhere counts as known.
qint64 AccesBase::contactDuNom(const QString& nom, const QString& prenom)
{
    const qint64 n = premierLignes(db_, QStringLiteral("select Num from Contacts where Nom = ? and Prenom = ?"), {nom, prenom});
    return n >= 0 ? 1 : n;
}

qint64 AccesBase::inserer(const QString& table, const QMap<QString, QVariant>& r, bool* ok)
{
    return insererRang(db_, table, r, ok);
}

ResultatLigne BlocsSocietes::ligneTexte(Database& db, const DefinitionImport& def, const LigneImport& ligne)
{
    ResultatLigne res;
    AccesBase direct(db);
    // When a lot has set acces, the look-ups and inserts below go through it; otherwise they go
    // straight to the base. New look-ups in this method should use this reference, so that they
    // see the same data in both cases.
    AccesLignes& base = acces ? *acces : direct;

    QString nom = nomSocieteTexte(def, ligne);
    const QString email = ligne.valeur(def, u"EMAIL").trimmed();
    // The contact of that e-mail gives the company, and the row writes no company then.
    bool contactConnu = false;
    if (!email.isEmpty()) {
        const qint64 n = base.societeDuContact(email);
        if (n == -2) {
            res.ok = false;
            return res;
        }
        if (n != -1) {
            contactConnu = true;
            numSoc = n;
        }
    }
    // A lot is taken with the assistant closed, and no window runs inside it.
    const bool assistant = !acces && FormVisible(kLignesAssistant);
    if (assistant)
        nom = nommerParticulier(def, ligne, nom);
    // A last index below 3 means at most three columns. The update runs before the return below,
    // so it also reaches rows whose contact is already known.
    if (def.nbCols < 3)
        miseAJourLignes(db, def, ligne, email, nom);
    if (nom.trimmed().isEmpty() || contactConnu)
        return res;

    const QString cp = ligne.valeur(def, u"CP");
    const qint64 connue = base.societeDeNom(nom, cp);
    if (connue == -2) {
        res.ok = false;
        return res;
    }
    // From here numSoc is either the known company or, once its insert has succeeded, the new one.
    const TableSpec& ts = *findTableSpec(QStringLiteral("Societes"));
    if (connue != -1) {
        // A known company: nothing of it changes; the row's contact joins it when new.
        numSoc = connue;
        const QString emailBrut = ligne.valeur(def, u"EMAIL");
        QString nomContact = ligne.valeur(def, u"NOM");
        QString prenom = ligne.valeur(def, u"PRENOM");
        nomDepuisNomContactLignes(def, ligne, nomContact, prenom);
        // When the row has an e-mail, it alone decides whether the contact is known. Surname and
        // first name serve rows without one.
        const qint64 rc = !emailBrut.isEmpty() ? base.contactDeLEmail(emailBrut) : base.contactDuNom(nomContact, prenom);
        if (rc == -2) {
            res.ok = false;
            return res;
        }
        // Either nothing names the contact or it exists already. The row ends well with nothing
        // written: numSoc is set and numContact stays -1.
        if ((nomContact.isEmpty() && emailBrut.isEmpty()) || rc != -1)
            return res;
        QString titre;
        QMap<QString, QVariant> c = contactLignes(def, ligne, true, titre);
        c[QStringLiteral("NumSoc")] = numSoc;
        // NOM gave no surname here, so the parts taken from the contact-name cell fill the gap. A
        // first name that was copied from its own column is kept.
        if (valeurVide(c.value(QStringLiteral("Nom"))) && LigneImport::porte(def, u"NOMCONTACT")) {
            poserTexteRang(c, *findColumnSpec(u"Contacts", u"Nom"), nomContact);
            if (valeurVide(c.value(QStringLiteral("Prenom"))))
                poserTexteRang(c, *findColumnSpec(u"Contacts", u"Prenom"), prenom);
        }
        finirContactLignes(c, titre);
        bool ok = false;
        numContact = base.inserer(QStringLiteral("Contacts"), c, &ok);
        res.ok = ok;
        res.ecrits = ok ? 1 : 0;
        return res;
    }

    // A new company.
    QMap<QString, QVariant> s = rangNeufLignes(ts);
    // A copy, because colonnesSocieteTexte rewrites values in place. From here on the row is read
    // through it, so that the contact gets the same formatted values as the company.
    LigneImport l = ligne;
    colonnesSocieteTexte(s, ts, def, l);
    QString nomContact = l.valeur(def, u"NOM").trimmed();
    QString prenomContact = l.valeur(def, u"PRENOM");
    nomDepuisNomContactLignes(def, l, nomContact, prenomContact);
    const QString emailValeur = l.valeur(def, u"EMAIL");
    // When SocieteDepuisEmail finds a company in the address, the part before the @ is taken as
    // the name of a person.
    if (nomContact.isEmpty() && !emailValeur.isEmpty() && !SocieteDepuisEmail(emailValeur).isEmpty()) {
        const qsizetype at = emailValeur.indexOf(u'@');
        nomContact = NomPropre(NormaliserMajuscules(at >= 0 ? emailValeur.left(at) : emailValeur));
    }
    // Done before the two fallbacks below: the company name used as a last resort reaches the
    // contact's row but not this column.
    if (valeurVide(s.value(QStringLiteral("NomContact"))))
        poserTexteRang(s, *colonneLignes(ts, QStringLiteral("NomContact")), nomContact);
    // Set after the copy by name, so that the derived name replaces the raw cell.
    s[QStringLiteral("RaisonSociale")] = nom.left(50);
    if (nomContact.isEmpty())
        nomContact = l.valeur(def, u"NOMCONTACT");
    if (nomContact.isEmpty())
        nomContact = nom;
    s[QStringLiteral("DateCreation")] = Clock::today();  // a day: midnight, without a look at the time zone
    s[QStringLiteral("DateClient")] = QVariant();
    if (s.value(QStringLiteral("Adresse2")).toString() == s.value(QStringLiteral("Adresse1")).toString())
        s[QStringLiteral("Adresse2")] = QString();
    const QString emailSociete = s.value(QStringLiteral("Email")).toString();
    if (!SocieteDepuisEmail(emailSociete).isEmpty() && valeurVide(s.value(QStringLiteral("SiteWeb"))))
        poserTexteRang(s, *colonneLignes(ts, QStringLiteral("SiteWeb")),
                         QStringLiteral("www.") + emailSociete.mid(emailSociete.indexOf(u'@') + 1));
    if (!def.categorie.isEmpty())
        s[QStringLiteral("Categorie")] = def.categorie.left(50);
    // Comes after the definition's category on purpose of order: with the assistant open in
    // candidate mode, this value replaces it.
    if (assistant && def.modeCandidats)
        s[QStringLiteral("Categorie")] = QStringLiteral("CANDIDATS");
    bool ok = false;
    numSoc = base.inserer(QStringLiteral("Societes"), s, &ok);
    if (!ok) {
        // No contact is linked to a company that was not written.
        res.ok = false;
        return res;
    }
    // Noted before the contact is tried, so the new company is still reported when the contact's
    // insert fails.
    res.societesCreees << numSoc;

    // Its contact, always.
    QString titre;
    QMap<QString, QVariant> c = contactLignes(def, l, false, titre);
    QString nomPropre = nomContact;
    nomPropre.remove(u'"');
    // nomContact replaces the surname copied by name because it carries the fallbacks: the
    // surname, the cut contact name, the e-mail's first part, then the company name.
    poserTexteRang(c, *findColumnSpec(u"Contacts", u"Nom"), nomPropre);
    poserTexteRang(c, *findColumnSpec(u"Contacts", u"Prenom"), prenomContact);
    c[QStringLiteral("NumSoc")] = numSoc;
    finirContactLignes(c, titre);
    numContact = base.inserer(QStringLiteral("Contacts"), c, &ok);
    res.ok = ok;
    // Counts the row and not the records: a company and a contact together still make 1.
    res.ecrits = ok ? 1 : 0;
    contactCreeAvecSociete = ok;
    return res;
}

}

namespace orv::import {

namespace {

// A date cell of a workbook (its day number) or a date text, for a date column copied by name.
QVariant dateLignesClasseur(const QString& v)
{
    // Day 61 gives 01/03/1900, and day 1 is shifted to 2 and gives 01/01/1900. The fraction of a
    // number, its time of day, is dropped. Numbers outside the range go on to the text form, which
    // does not fit them, and the column gets no value.
    bool ok = false;
    const double n = v.toDouble(&ok);
    if (ok && n >= 1 && n < 2958466) {
        // Day numbers count from 30/12/1899 from 01/03/1900 (61) on; below, the workbooks'
        // leap day of 1900 shifts them by one.
        const qint64 jours = qint64(std::floor(n)) + (n < 61 ? 1 : 0);
        return QDateTime(QDate(1899, 12, 30).addDays(jours), QTime(0, 0));
    }
    // Ten characters hold the day, so a time written after it is ignored. A text in another form
    // gives an empty value and not an error.
    const QDate d = QDate::fromString(v.trimmed().left(10), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

// Reads every column of the row of that number into a field map (schema spellings).
bool lireRangLignes(Database& db, const TableSpec& t, qint64 num, QMap<QString, QVariant>& r)
{
    // Fills the map with the full stored row, as ecrireRangLignes needs it. A failed query and a
    // missing row both give false.
    Recordset rs = db.openRecordset(QStringLiteral("select * from ") + t.name + QStringLiteral(" where Num = ?"), {num});
    if (!rs.isOpen() || rs.Eof())
        return false;
    for (const ColumnSpec& c : t.columns)
        if (c.name != u"Num")
            r.insert(c.name, rs.value(c.name));
    return true;
}

// Writes each column the map holds, so the map must first be filled by lireRangLignes: a field
// left at its new-row value would blank the stored one. Names and values are gathered in one walk,
// which keeps each placeholder level with its value, and the row's number comes last for the where
// clause.
bool ecrireRangLignes(Database& db, const QString& table, qint64 num, const QMap<QString, QVariant>& r)
{
    QStringList affectations;
    QVariantList valeurs;
    for (auto it = r.cbegin(); it != r.cend(); ++it) {
        affectations << it.key() + QStringLiteral(" = ?");
        valeurs << it.value();
    }
    valeurs << num;
    return db.execute(QStringLiteral("Update ") + table + QStringLiteral(" set ") + affectations.join(QStringLiteral(", "))
                          + QStringLiteral(" where Num = ?"),
                      valeurs);
}

// The first (or last) Num a look-up answers; -1 for none, -2 when it failed.
qint64 numeroLignes(Database& db, const QString& sql, const QVariantList& valeurs, bool dernier)
{
    // The word is appended to the text, so the SQL passed in must end with its "order by" column.
    Recordset rs = db.openRecordset(sql + (dernier ? QStringLiteral(" desc") : QString()), valeurs);
    if (!rs.isOpen())
        return -2;
    return rs.Eof() ? -1 : rs.value(0).toLongLong();
}

}

// Differs from the text path in two ways. In candidate mode, with NOM and PRENOM both mapped, the
// person's name replaces a company name already found. The contact-name cell is also tried before
// the surname.
QString nomSocieteClasseur(const DefinitionImport& def, const LigneImport& ligne)
{
    QString nom = NormaliserMajuscules(ligne.valeur(def, u"RAISONSOCIALE")).left(50);
    const QString email = ligne.valeur(def, u"EMAIL");
    if (nom.isEmpty())
        nom = SocieteDepuisEmail(email);
    if (nom.isEmpty() && email.indexOf(u'@') > 0)
        nom = NormaliserMajuscules(email.left(email.indexOf(u'@')));
    if (def.modeCandidats && LigneImport::porte(def, u"NOM") && LigneImport::porte(def, u"PRENOM"))
        nom = QStringLiteral("Particulier ") + NormaliserMajuscules(ligne.valeur(def, u"PRENOM")) + u' '
              + NormaliserMajuscules(ligne.valeur(def, u"NOM"));
    if (nom.isEmpty() && LigneImport::porte(def, u"NOMCONTACT"))
        nom = QStringLiteral("Particulier ") + NormaliserMajuscules(ligne.valeur(def, u"NOMCONTACT"));
    if (nom.isEmpty() && LigneImport::porte(def, u"NOM"))
        nom = QStringLiteral("Particulier ") + NormaliserMajuscules(ligne.valeur(def, u"NOM"));
    return nom;
}

namespace {

// The number of the company of a row without NUMSOC: the contact of one of the e-mails (the
// last), else the company of that name and postcode (the last); nothing when a look-up failed.
std::optional<QString> numeroSocieteClasseur(Database& db, const DefinitionImport& def, const LigneImport& ligne,
                                             const QString& nom, const QString& cp)
{
    const QString emailLigne = ligne.valeur(def, u"EMAIL");
    const QString emailContact = ligne.valeur(def, u"EMAIL CONTACT");
    QString numero;
    // The contact's own e-mail comes first, and the first address that is found ends the search.
    for (const QString& e : {emailContact, emailLigne}) {
        if (e.isEmpty())
            continue;
        Recordset rs = db.openRecordset(QStringLiteral("select NumSoc from Contacts where Email = ? order by Num desc"), {e});
        if (!rs.isOpen())
            return std::nullopt;
        if (!rs.Eof()) {
            numero = QString::number(rs.toLong(QStringLiteral("NumSoc")));
            break;
        }
    }
    if (numero.isEmpty() && !nom.trimmed().isEmpty()) {
        // Stricter than societeDeNom: a company stored without postcode does not answer a row that
        // has one. A row without postcode takes the company of that name with the highest number.
        const qint64 n = numeroLignes(db, QStringLiteral("select Num from Societes where RaisonSociale = ? and "
                                                         "(CP = ? or ? = '') order by Num"),
                                      {nom, cp, cp}, true);
        if (n == -2)
            return std::nullopt;
        if (n > 0)
            numero = QString::number(n);
    }
    // An empty text means that no company was found, which the caller must keep apart from the
    // missing value of a failed look-up.
    return numero;
}

// The company the row writes, if the base has it: the one of that number, else of that name
// and postcode; -1 for none, -2 when the look-up failed.
qint64 societeExistanteClasseur(Database& db, const QString& numero, const QString& nom, const QString& cp)
{
    // A positive number settles the search: when no company has it, the answer is -1 and the name
    // is not tried. An empty text, 0 or letters lead to the search by name.
    bool ok = false;
    const qint64 numeroLu = numero.toLongLong(&ok);
    if (ok && numeroLu > 0)
        return numeroLignes(db, QStringLiteral("select Num from Societes where Num = ? order by Num"), {numeroLu}, false);
    return numeroLignes(db, QStringLiteral("select Num from Societes where RaisonSociale = ? and "
                                           "(CP = ? or (CP is null and ? = '')) order by Num"),
                        {nom, cp, cp}, false);
}

// The contact of a known company that the row names, by the columns the import has; -1 for
// none, -2 when the look-up failed.
qint64 contactConnuClasseur(Database& db, const DefinitionImport& def, qint64 numSoc, const QString& e,
                            const QString& nomContact, const QString& prenom5b)
{
    // The mapped columns choose the first two cases, whatever the cells hold. The e-mail cell
    // counts when EMAIL CONTACT is not mapped: filled, it is compared along with both names;
    // empty, the names decide alone.
    const bool colEC = LigneImport::porte(def, u"EMAIL CONTACT");
    const bool colNom = LigneImport::porte(def, u"NOM");
    qint64 contactTrouve;
    const QString base = QStringLiteral("select Num from Contacts where NumSoc = ? and ");
    if (colEC && colNom)
        contactTrouve = numeroLignes(db, base + QStringLiteral("Email = ? and upper(Nom) = upper(?) order by Num"),
                                     {numSoc, e, nomContact}, false);
    else if (colEC)
        contactTrouve = numeroLignes(db, base + QStringLiteral("Email = ? order by Num"), {numSoc, e}, false);
    else if (!e.isEmpty())
        contactTrouve = numeroLignes(db, base + QStringLiteral("Email = ? and upper(Nom) = upper(?) and "
                                                               "upper(Prenom) = upper(?) order by Num"),
                                     {numSoc, e, nomContact, prenom5b}, false);
    else
        contactTrouve = numeroLignes(db, base + QStringLiteral("upper(Nom) = upper(?) and upper(Prenom) = upper(?) "
                                                               "order by Num"),
                                     {numSoc, nomContact, prenom5b}, false);
    return contactTrouve;
}

// A new contact of a known company from the row's columns; gives its title.
QString colonnesNouveauContactClasseur(QMap<QString, QVariant>& c, const TableSpec& tc, const DefinitionImport& def,
                                       const LigneImport& l, int fin)
{
    QString titre;
    for (int col = 0; col <= fin; ++col) {
        const QString cible = def.correspondances[size_t(col)].toUpper();
        if (cible.isEmpty())
            continue;
        QString v = l.valeurColonne(col);
        // Converted before the copy by name, so that MOBILE and FAX are stored in their formatted
        // form as well and not just the direct line.
        if (cible == u"LIGNE DIRECTE" || cible == u"MOBILE" || cible == u"FAX")
            v = telephoneDepuisNombreLignes(v);
        copierParNomLignes(c, tc, cible, v);
        if (cible == u"TITRE")
            titre = v;
        else if (cible == u"LIGNE DIRECTE")
            poserTexteRang(c, *colonneLignes(tc, QStringLiteral("Telephone")), v);
        else if (cible == u"EMAIL CONTACT")
            poserTexteRang(c, *colonneLignes(tc, QStringLiteral("Email")), v);
    }
    return titre;
}

// The row's values written into the company's columns: empty columns only, or all of them
// under the update option. `cp` is the row's postcode; `dateCreation` tells that the row gave
// the creation date.
void colonnesSocieteClasseur(QMap<QString, QVariant>& s, const TableSpec& ts, const DefinitionImport& def,
                             LigneImport& l, int fin, bool maj, QString& cp, bool& dateCreation)
{
    // The caller's postcode is replaced by the one of the CP column, and is empty when no column
    // aims at it.
    cp.clear();
    dateCreation = false;
    for (int col = 0; col <= fin; ++col) {
        const QString cible = def.correspondances[size_t(col)].toUpper();
        if (cible.isEmpty() || col >= l.valeurs.size())
            continue;
        QString& v = l.valeurs[col];
        if (cible == u"CP")
            cp = NormaliserMajuscules(v);
        if (estTelephoneLignes(cible))
            v = FormaterTelephone(v, 1);
        if (cible == u"CP VILLE") {
            poserTexteRang(s, *colonneLignes(ts, QStringLiteral("CP")), v.left(5));
            poserTexteRang(s, *colonneLignes(ts, QStringLiteral("Ville")), v.mid(5));
        }
        if (const ColumnSpec* c = colonneLignes(ts, cible); c && c->name != u"Num") {
            if (c->kind == ColumnKind::DateTime) {
                // Without the update option the caller passes a new row, so the first column that
                // fills a field wins. Under the option a later column replaces an earlier one, and
                // a cell that holds no date clears the stored date.
                if (valeurVide(s.value(c->name)) || maj) {
                    s[c->name] = dateLignesClasseur(v);
                    // Once set, it stays set for the rest of the row; the caller then does not put
                    // today's date over the row's own.
                    dateCreation = dateCreation || (c->name == u"DateCreation" && !v.trimmed().isEmpty());
                }
            } else if (c->kind == ColumnKind::Text || c->kind == ColumnKind::LongText) {
                if (valeurVide(s.value(c->name)) || maj) {
                    QString t = v;
                    t.remove(u'"');
                    if (cible == u"FREE1" || cible == u"FREE2" || cible == u"FREE3")
                        t = t.left(50);
                    poserTexteRang(s, *c, t);
                }
            }
        }
        if (cible == u"EFFECTIF")
            s[QStringLiteral("Effectif")] = qint64(std::llround(nombreEnTete(v)));
        else if (cible == u"CA")
            s[QStringLiteral("CA")] = qint64(std::llround(nombreEnTete(NormaliserMajuscules(v)) / 1000));
        else if (cible == u"FREE5" || cible == u"FREE6")
            s[cible == u"FREE5" ? QStringLiteral("Free5") : QStringLiteral("Free6")] =
                qint64(std::llround(nombreEnTete(NormaliserMajuscules(v))));
    }
}

// The contact of that name in the row's company, by its e-mail or else its first name; -1
// for none, -2 when the look-up failed.
qint64 contactDeLaSocieteClasseur(Database& db, qint64 numSoc, const QString& nomContact, const QString& emailContact,
                                  const QString& emailLigne, const QString& prenomContact)
{
    // The first criterion that has a value is the one used: an e-mail that matches nothing gives
    // -1, without a second try by first name.
    const QString base = QStringLiteral("select Num from Contacts where NumSoc = ? and Nom = ? and ");
    return !emailContact.isEmpty() ? numeroLignes(db, base + QStringLiteral("Email = ? order by Num"), {numSoc, nomContact, emailContact}, false)
           : !emailLigne.isEmpty() ? numeroLignes(db, base + QStringLiteral("Email = ? order by Num"), {numSoc, nomContact, emailLigne}, false)
                                   : numeroLignes(db, base + QStringLiteral("Prenom = ? order by Num"), {numSoc, nomContact, prenomContact}, false);
}

// The row's values written into the contact's text columns: empty ones only, or all of them
// under the update option; gives its title.
QString colonnesContactClasseur(QMap<QString, QVariant>& c, const TableSpec& tc, const DefinitionImport& def,
                                const LigneImport& l, int fin, bool maj)
{
    QString titre;
    for (int col = 0; col <= fin; ++col) {
        const QString cible = def.correspondances[size_t(col)].toUpper();
        if (cible.isEmpty())
            continue;
        const QString v = l.valeurColonne(col);
        // A known contact comes here under the update option alone. Otherwise the map is a new
        // row, and the empty-field test makes the first column aimed at a field win.
        if (const ColumnSpec* cs = colonneLignes(tc, cible);
            cs && cs->name != u"Num" && (cs->kind == ColumnKind::Text || cs->kind == ColumnKind::LongText)
            && (valeurVide(c.value(cs->name)) || maj))
            poserTexteRang(c, *cs, texteImporte(*cs, v));
        if (cible == u"TITRE")
            titre = v;
        else if (cible == u"EMAIL CONTACT")
            poserTexteRang(c, *colonneLignes(tc, QStringLiteral("Email")), v);
        else if (cible == u"LIGNE DIRECTE")
            poserTexteRang(c, *colonneLignes(tc, QStringLiteral("Telephone")), telephoneDepuisNombreLignes(v));
    }
    return titre;
}

}

// Finds the company first, then takes one of two ways. A known company without the update option
// gains at most a contact, and cheminPrincipal stays false. Otherwise the company is inserted or
// rewritten, cheminPrincipal becomes true, and the first name, the postcode and, unless it is
// empty, the contact's name are left in the members before the contact is looked up and written.
ResultatLigne BlocsSocietes::ligneClasseur(Database& db, const DefinitionImport& def, const LigneImport& ligne)
{
    ResultatLigne res;
    const bool maj = def.majI == 1;
    const QString nom = nomSocieteClasseur(def, ligne);
    const QString emailLigne = ligne.valeur(def, u"EMAIL");
    const QString emailContact = ligne.valeur(def, u"EMAIL CONTACT");
    const QString prenom = ligne.valeur(def, u"PRENOM");
    QString cp = NormaliserMajuscules(ligne.valeur(def, u"CP"));

    // The company number: the NUMSOC value, else the one the e-mails or the name give.
    QString numero = ligne.valeur(def, u"NUMSOC").trimmed();
    // Returns a copy of the result as it stands, so a company already noted as created is still
    // reported when a later step fails.
    auto echec = [&res]() {
        res.ok = false;
        return res;
    };
    if (numero.isEmpty()) {
        const std::optional<QString> n = numeroSocieteClasseur(db, def, ligne, nom, cp);
        if (!n)
            return echec();
        numero = *n;
    }
    // With neither a name nor a number there is nothing to look up: the row ends well with nothing
    // written.
    if (nom.trimmed().isEmpty() && numero.isEmpty())
        return res;

    const TableSpec& ts = *findTableSpec(QStringLiteral("Societes"));
    const TableSpec& tc = *findTableSpec(QStringLiteral("Contacts"));
    bool ok = false;
    const qint64 trouve = societeExistanteClasseur(db, numero, nom, cp);
    if (trouve == -2)
        return echec();

    LigneImport l = ligne;
    const int fin = qMin(def.nbCols, kColonnesImportMax - 1);
    if (trouve > 0 && !maj) {
        // A known company, left as it is: the row's contact joins it when it is new there.
        numSoc = trouve;
        // When EMAIL CONTACT is mapped its cell is used even if empty, in line with
        // contactConnuClasseur, which then compares that column.
        QString e = emailLigne.trimmed();
        if (LigneImport::porte(def, u"EMAIL CONTACT"))
            e = emailContact;
        QString nomContact = ligne.valeur(def, u"NOM");
        if (nomContact.isEmpty())
            nomContact = ligne.valeur(def, u"NOM").trimmed();
        QString prenom5b = prenom;
        nomDepuisNomContactLignes(def, ligne, nomContact, prenom5b);
        const qint64 contactTrouve = contactConnuClasseur(db, def, numSoc, e, nomContact, prenom5b);
        if (contactTrouve == -2)
            return echec();
        // The contact is there already, or nothing names it: numSoc is kept for the caller and no
        // record is written.
        if (contactTrouve > 0 || (nomContact.isEmpty() && e.isEmpty()))
            return res;
        QMap<QString, QVariant> c = rangNeufLignes(tc);
        const QString titre = colonnesNouveauContactClasseur(c, tc, def, l, fin);
        c[QStringLiteral("NumSoc")] = numSoc;
        // Set after the columns are copied, so that the names worked out above replace the raw
        // cells.
        poserTexteRang(c, *colonneLignes(tc, QStringLiteral("Nom")), nomContact);
        poserTexteRang(c, *colonneLignes(tc, QStringLiteral("Prenom")), prenom5b);
        if (valeurVide(c.value(QStringLiteral("Nom"))) && LigneImport::porte(def, u"NOMCONTACT"))
            poserTexteRang(c, *colonneLignes(tc, QStringLiteral("Nom")), ligne.valeur(def, u"NOMCONTACT"));
        finirContactLignes(c, titre);
        numContact = insererRang(db, QStringLiteral("Contacts"), c, &ok);
        res.ok = ok;
        res.ecrits = ok ? 1 : 0;
        return res;
    }

    // A new company, or a known one rewritten under the update option.
    QMap<QString, QVariant> s = rangNeufLignes(ts);
    // A rewrite starts from the stored row, because ecrireRangLignes writes back the whole map;
    // columns the file does not mention thus keep their values.
    if (trouve > 0 && !lireRangLignes(db, ts, trouve, s))
        return echec();
    bool dateCreation = false;
    colonnesSocieteClasseur(s, ts, def, l, fin, maj, cp, dateCreation);
    if (!def.categorie.isEmpty())
        s[QStringLiteral("Categorie")] = def.categorie.left(50);
    QString nomContact = l.valeur(def, u"NOM");
    QString prenomContact = prenom;
    nomDepuisNomContactLignes(def, l, nomContact, prenomContact);
    if (nomContact.isEmpty() && !emailLigne.isEmpty() && !SocieteDepuisEmail(emailLigne).isEmpty()) {
        const qsizetype at = emailLigne.indexOf(u'@');
        nomContact = NomPropre(NormaliserMajuscules(at >= 0 ? emailLigne.left(at) : emailLigne));
    }
    if (valeurVide(s.value(QStringLiteral("NomContact"))))
        poserTexteRang(s, *colonneLignes(ts, QStringLiteral("NomContact")), nomContact);
    s[QStringLiteral("RaisonSociale")] = nom.left(50);
    if (nomContact.isEmpty())
        nomContact = l.valeur(def, u"NOMCONTACT");
    if (nomContact.isEmpty())
        nomContact = nom;
    // Today's date is for new companies whose row gave none; a rewritten company keeps the date
    // read from the base or given by the row.
    if (trouve <= 0 && !dateCreation)
        s[QStringLiteral("DateCreation")] = Clock::today();  // a day: midnight, without a look at the time zone
    if (s.value(QStringLiteral("Adresse2")).toString() == s.value(QStringLiteral("Adresse1")).toString())
        s[QStringLiteral("Adresse2")] = QString();
    const QString emailSociete = s.value(QStringLiteral("Email")).toString();
    if (!SocieteDepuisEmail(emailSociete).isEmpty() && valeurVide(s.value(QStringLiteral("SiteWeb"))))
        poserTexteRang(s, *colonneLignes(ts, QStringLiteral("SiteWeb")),
                         QStringLiteral("http://www.") + emailSociete.mid(emailSociete.indexOf(u'@') + 1));
    // Placed after the definition's category so that it prevails over it, for rewritten companies
    // too.
    if (FormVisible(kLignesAssistant) && def.modeCandidats)
        s[QStringLiteral("Categorie")] = QStringLiteral("CANDIDATS");
    if (trouve > 0) {
        if (!ecrireRangLignes(db, QStringLiteral("Societes"), trouve, s))
            return echec();
        numSoc = trouve;
    } else {
        numSoc = insererRang(db, QStringLiteral("Societes"), s, &ok);
        if (!ok)
            return echec();  // no contact is linked to a company that was not written
        res.societesCreees << numSoc;
    }
    // Reached once the company is in the base, so the flag also tells that numSoc is valid.
    cheminPrincipal = true;
    // The locals hide the members of the same name, hence the explicit this.
    this->prenom = prenomContact;
    this->cp = cp;

    // The contact in that company.
    if (nomContact.isEmpty())
        return res;
    // The name is put in this form before both the search and the write. The search compares Nom
    // for equality, so another spelling could miss a contact that an earlier run stored.
    nomContact = properName(nomContact);
    this->nomContact = nomContact;
    const qint64 contactTrouve = contactDeLaSocieteClasseur(db, numSoc, nomContact, emailContact, emailLigne, prenomContact);
    if (contactTrouve == -2)
        return echec();
    // The contact stays as it is. The flag tells the caller that the row stopped here, and
    // numContact remains -1.
    if (contactTrouve > 0 && !maj) {
        res.finAnticipee = true;
        return res;
    }
    QMap<QString, QVariant> c = rangNeufLignes(tc);
    // As for the company, the stored row is read first so that the full update does not blank its
    // other columns.
    if (contactTrouve > 0 && !lireRangLignes(db, tc, contactTrouve, c))
        return echec();
    const QString titre = colonnesContactClasseur(c, tc, def, l, fin, maj);
    finirContactLignes(c, titre);
    // These three come after the column copy, so that the resolved names and the company's number
    // prevail over mapped cells.
    poserTexteRang(c, *colonneLignes(tc, QStringLiteral("Nom")), nomContact);
    poserTexteRang(c, *colonneLignes(tc, QStringLiteral("Prenom")), prenomContact);
    c[QStringLiteral("NumSoc")] = numSoc;
    if (contactTrouve > 0) {
        if (!ecrireRangLignes(db, QStringLiteral("Contacts"), contactTrouve, c))
            return echec();
        numContact = contactTrouve;
    } else {
        numContact = insererRang(db, QStringLiteral("Contacts"), c, &ok);
        if (!ok)
            return echec();
    }
    res.ecrits = 1;
    return res;
}

}
