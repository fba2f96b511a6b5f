/*
 * Turns one company and its optional contact into rows of Societes, Contacts and Evenements, and
 * holds the rules the imports share with that save. A pasted text is read into a SaisieSimplifiee,
 * then the save looks the company up, creates or completes it inside one transaction, and hands a
 * failed step to echec, which rolls back. largeurSaisie serves the lookup as well as the writes,
 * so both work on the same cut text. The company tree is reached only through the hooks, one
 * shared object that other code fills in.
 */
#include "companies/SaisieIdentite.h"

#include "shared/CasseNoms.h"
#include "shared/Seams.h"

#include "companies/ListeSocietes.h"
#include "database/Schema.h"
#include "documents/IdentiteContenu.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/TextForms.h"

#include <QStringList>

namespace orv {

namespace {

const QString kLabelSaisie = QStringLiteral("EnregistrerSaisieSimplifiee");

// A town compared whole, as one word between blanks, with the names of a list.
bool villeParmi(const QString& ville, const char* liste)
{
    // Only the town is converted, so the names of a list must already be written in the form
    // NormaliserMajuscules gives.
    const QString v = NormaliserMajuscules(ville);
    if (v.isEmpty())
        return false;
    // The blanks on both sides keep a part of a name from matching: "GEN" is looked for as " GEN
    // ", which " ZURICH GENEVE " does not contain. Those added around the list let its first and
    // last names match too.
    return (QLatin1Char(' ') + QLatin1String(liste) + QLatin1Char(' ')).contains(QLatin1Char(' ') + v + QLatin1Char(' '));
}

QDateTime aujourdhui() { return QDateTime(Clock::today(), QTime(0, 0)); }

// Runs inside the caller's transaction and leaves a failure to the caller: it neither rolls back
// nor logs. The surname and first name go in uncut.
bool insererContact(Database& db, qint64 numSoc, const SaisieSimplifiee& s)
{
    return db.execute(QStringLiteral("Insert into Contacts (NumSoc, Prenom, Nom, Telephone, Mobile, Email, Fonction, "
                                     "Remarques) values (?, ?, ?, ?, '', ?, ?, '')"),
                      textesVides(QVariantList{numSoc, s.Prenom, s.Nom, couperTexte(s.Telephone, 50), couperTexte(s.Email, largeurSaisie(u"Email")), couperTexte(s.Fonction, largeurSaisie(u"Fonction"))}));
}

// The failure of one step: the transaction is rolled back and the error logged.
ResultatSaisie echec(Database& db, ResultatSaisie r)
{
    // Copied before the rollback, so that ending the transaction cannot replace the number and
    // text that are logged and shown.
    const DbError e = db.lastError();
    db.rollback();
    JournaliserErreur(kLabelSaisie, e.number, e.description);
    r.ok = false;
    // `r` may already carry the number of a company whose insert has just been undone; the reset
    // keeps the caller from using it.
    r.numSoc = 0;
    r.message = QStringLiteral("Enregistrement impossible : ") + e.description;
    return r;
}

}

// A name missing from the table and a misspelt one both give 0, so a field that gets a new limit
// needs its entry here. The comparison is case-sensitive.
int largeurSaisie(QStringView champ)
{
    static const struct {
        const char* champ;
        int largeur;
    } largeurs[] = {{"RaisonSociale", 50}, {"Adresse1", 50}, {"Adresse2", 50}, {"CP", 7},
                    {"Ville", 30},         {"Email", 50},    {"Fonction", 50}};
    for (const auto& l : largeurs)
        if (champ == QLatin1String(l.champ))
            return l.largeur;
    return 0;
}

QString ProprietaireNouvelleSociete()
{
    const ProgramState& st = state();
    if (!readSetting(keys::ResppourCV))
        return QString();
    // This setting counts only once the first one is on, and an empty MonService falls through to
    // the user's name.
    if (readSetting(keys::ServicepourSoc) && !st.MonService.isEmpty())
        return st.MonService;
    return st.Utilisateur;
}

void ReglePays(QString& cp, QString& pays, const QString& ville)
{
    // A country made only of blanks counts as not given. The postcode is trimmed after this test,
    // so with a known country it stays as typed.
    if (!pays.trimmed().isEmpty())
        return;
    cp = cp.trimmed();
    pays.clear();
    if (cp.size() == 5)
        pays = QStringLiteral("FRANCE");
    // A 5-character postcode has its country by now. Only a 4-character one goes on to the towns,
    // and in an unlisted town it keeps its text and the country stays empty.
    if (cp.size() != 4)
        return;
    if (villeParmi(ville, "ZURICH GENEVE BALE LAUZANNE BERN VERNIER LANCY")) {
        // "1200" with GENEVE becomes "CH1200": six characters, still within the 7 kept for a
        // postcode.
        cp = QStringLiteral("CH") + cp;
        pays = QStringLiteral("SUISSE");
    } else if (villeParmi(ville, "LUXEMBOURG")) {
        cp = QStringLiteral("LU") + cp;
        pays = QStringLiteral("LUXEMBOURG");
    } else if (villeParmi(ville, "BRUSSEL BRUXELLES ANVERS BRUGES CHARLEROI LIEGE NAMUR")) {
        cp = QStringLiteral("BE") + cp;
        pays = QStringLiteral("BELGIQUE");
    }
}

bool AnalyserTexteIdentite(const QString& texte, SaisieSimplifiee& s)
{
    if (texte.size() < 7)
        return false;
    QString lignes = IdentiteContenu(texte);
    // Only the first identity found is used.
    if (const qsizetype fin = lignes.indexOf(QLatin1Char('\n')); fin >= 0)
        lignes.truncate(fin);
    lignes.remove(QLatin1Char('\r'));
    const QStringList f = lignes.split(QLatin1Char(';'));
    // Empty parts are kept by the split, so eleven semicolons are enough even when values are
    // blank. Nothing is written to `s` before this test, which leaves the fields untouched when
    // the answer is false.
    if (f.size() < 12)
        return false;
    auto champ = [&](int i) { return f.at(i).trimmed(); };
    s.RaisonSociale = champ(0);
    s.Nom = champ(1);
    s.Prenom = champ(2);
    s.Fonction = champ(3);
    s.Adresse1 = champ(4);
    s.CP = champ(5);
    s.Ville = champ(6);
    s.Telephone = champ(7);
    s.Fax = champ(8);
    // Position 9 is not read: the indexes go from 8 to 10.
    s.Email = champ(10);
    s.SiteWeb = champ(11);
    return true;
}

QString NomDepuisEmail(const QString& email)
{
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    return at < 0 ? QString() : NormaliserMajuscules(email.left(at));
}

// The lookup by name and postcode chooses the branch. Without a row, the company, its contact and
// an event are inserted; with one, at most one contact is added and up to four columns are
// updated. Each branch commits for itself and returns, and once the transaction is open a failure
// leaves through echec.
ResultatSaisie EnregistrerSaisieSimplifiee(Database& db, SaisieSimplifiee& s)
{
    ResultatSaisie r;
    // Done before the base is tested, so the caller sees the rewritten names even when the save
    // fails. The contact lookup by surname further down relies on this form.
    s.Nom = nomEnCapitales(s.Nom);
    s.Prenom = properName(s.Prenom);
    // The search text `Remarques` came after the first bases: an older one gets it here, a
    // base switched under the program too. Outside the transaction: a change of the table
    // ends an open one on MariaDB.
    if (!db || !ensureSchemaColumns(db, u"Societes") || !db.beginTransaction()) {
        // No transaction is open on this path, so it returns directly instead of going through
        // echec.
        r.message = QStringLiteral("Enregistrement impossible : la base de données n'est pas accessible");
        JournaliserErreur(kLabelSaisie, db ? db.lastError().number : 0, r.message);
        return r;
    }
    // The company is looked for as it is stored: a name longer than its column was kept cut,
    // and looked for whole it would be created again at each save.
    Recordset trouve = db.openRecordset(QStringLiteral("Select Num, Adresse1, Telephone, CP, Ville from Societes "
                                                       "where RaisonSociale = ? and CP = ?"),
                                        {couperTexte(s.RaisonSociale, largeurSaisie(u"RaisonSociale")),
                                         couperTexte(s.CP, largeurSaisie(u"CP"))},
                                        ReadOnly);
    if (!trouve.isOpen())
        return echec(db, r);

    // A contact written while both names are empty takes its surname from the e-mail.
    auto nomsDuContact = [&] {
        if (s.Nom.isEmpty() && s.Prenom.isEmpty())
            s.Nom = NomDepuisEmail(s.Email);
    };

    if (trouve.Eof()) {
        trouve.Close();
        QString cp = couperTexte(s.CP.trimmed(), largeurSaisie(u"CP"));
        QString pays = s.Pays.trimmed();
        // The rule works on copies: `s` keeps the postcode and country as they were typed.
        ReglePays(cp, pays, s.Ville.trimmed());
        QString fax = NormaliserMajuscules(s.Fax);
        fax.remove(QLatin1Char(' '));
        const QString remarques = NormaliserMajuscules(s.RaisonSociale + QLatin1Char(' ') + s.Nom + QLatin1Char(' ') + s.Prenom);
        // The bound values follow the column list from Remarques on, so a column added there needs
        // its value at the same place. Naf goes to APE and Text2 to MaisonMere; Effectif and CA
        // are texts on the panel and are stored as whole numbers.
        if (!db.execute(
                QStringLiteral("Insert into Societes (Free1, Free2, Free3, Free4, Remarques, RaisonSociale, Adresse1, "
                               "Adresse2, Telephone, CP, Ville, Pays, Email, Fax, SiteWeb, APE, Siret, MaisonMere, "
                               "Categorie, Effectif, CA, NomContact, DateCreation, Proprietaire) values ('', '', '', "
                               "'', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                textesVides(QVariantList{remarques, couperTexte(s.RaisonSociale, largeurSaisie(u"RaisonSociale")),
                 couperTexte(s.Adresse1, largeurSaisie(u"Adresse1")), couperTexte(s.Adresse2, largeurSaisie(u"Adresse2")),
                 couperTexte(s.Telephone, 15), cp, couperTexte(s.Ville, largeurSaisie(u"Ville")), pays,
                 couperTexte(s.Email, largeurSaisie(u"Email")), fax, s.SiteWeb, s.Naf, s.Siret, s.Text2, s.Categorie,
                 qint64(valeurNombre(s.Effectif)), qint64(valeurNombre(s.CA)),
                 (s.Nom + QLatin1Char(' ') + s.Prenom).trimmed(), aujourdhui(), ProprietaireNouvelleSociete()})))
            return echec(db, r);
        // Read before the contact and event inserts, which would change the last inserted number.
        r.numSoc = qint32(db.lastInsertId());
        r.cree = true;
        // A first name alone creates no contact: an e-mail or a surname is needed.
        if (!s.Email.isEmpty() || !s.Nom.isEmpty()) {
            nomsDuContact();
            if (!insererContact(db, r.numSoc, s))
                return echec(db, r);
        }
        // One reading of the clock fills both dates of the event, so they are equal.
        const QDateTime maintenant = Clock::now();
        if (!db.execute(QStringLiteral("Insert into Evenements (NumSoc, Detail, DateEvenement, DateCreationEvt, "
                                       "Utilisateur) values (?, ?, ?, ?, 'System')"),
                        textesVides(QVariantList{r.numSoc,
                         Traduire(QStringLiteral("Création société par saisie simplifiée :")) + QStringLiteral("\r\n")
                             + s.TexteAction,
                         maintenant, maintenant})))
            return echec(db, r);
        if (!db.commit())
            return echec(db, r);
        r.ok = true;
        r.message = QStringLiteral("Création effectuée");
        // Reached only after a successful commit: a failed save leaves the caches as they were.
        ViderCacheSocietes();
        // A large tree is not rebuilt for one company: the next build reads the base.
        if (valeurNombre(state().fieldText(fields::FormProspect::NbContacts)) < 1000)
            RafraichirListeSocietes();
        return r;
    }

    r.numSoc = qint32(trouve.toLong(QStringLiteral("Num")));
    const QString existant[4] = {QStringLiteral("Adresse1"), QStringLiteral("Telephone"), QStringLiteral("CP"),
                                 QStringLiteral("Ville")};
    // The flags are taken while the recordset is open, because the updates that use them run after
    // it is closed.
    bool vide[4];
    for (int i = 0; i < 4; ++i)
        vide[i] = !trouve.isNull(existant[i]) && trouve.text(existant[i]).isEmpty();
    trouve.Close();

    QString champContact;
    QString valeurContact;
    // The e-mail identifies the contact when there is one, the surname only without it. With
    // neither, no contact is looked for or added.
    if (!s.Email.isEmpty()) {
        champContact = QStringLiteral("Email");
        valeurContact = s.Email;
    } else if (!s.Nom.isEmpty()) {
        champContact = QStringLiteral("Nom");
        valeurContact = s.Nom;
    }
    if (!champContact.isEmpty()) {
        // The joined column name is one of the two literals above; the typed value is bound. The
        // e-mail is cut as insererContact stores it: a 60-character address looked for whole would
        // miss its 50 stored characters and be added again.
        const QVariant n = db.scalar(QStringLiteral("Select count(*) from Contacts where NumSoc = ? and ") + champContact
                                         + QStringLiteral(" = ?"),
                                     {r.numSoc, champContact == QLatin1String("Email")
                                                    ? couperTexte(valeurContact, largeurSaisie(u"Email"))
                                                    : valeurContact});
        // An invalid value means the query failed, while a count of 0 is a valid answer and leads
        // to the insert.
        if (!n.isValid())
            return echec(db, r);
        if (n.toLongLong() == 0) {
            nomsDuContact();
            if (!insererContact(db, r.numSoc, s))
                return echec(db, r);
        }
    }
    // Same order as `existant` and `vide`: the loop pairs the three by index.
    const QString valeurs[4] = {couperTexte(s.Adresse1, largeurSaisie(u"Adresse1")), couperTexte(s.Telephone, 15),
                                couperTexte(s.CP, largeurSaisie(u"CP")), couperTexte(s.Ville, largeurSaisie(u"Ville"))};
    for (int i = 0; i < 4; ++i) {
        if (!vide[i] || valeurs[i].isEmpty())
            continue;
        if (!db.execute(QStringLiteral("Update Societes set ") + existant[i] + QStringLiteral(" = ? where Num = ?"),
                        textesVides(QVariantList{valeurs[i], r.numSoc})))
            return echec(db, r);
    }
    if (!db.commit())
        return echec(db, r);
    r.ok = true;
    r.message = QStringLiteral("Mise à jour effectuée.");
    return r;
}

void ViderChampsSaisie(SaisieSimplifiee& s)
{
    const QString categorie = s.Categorie;
    s = SaisieSimplifiee();
    s.Categorie = categorie;
}

ImportSocietesHooks& importSocietesHooks()
{
    // Built at the first call, so static initialisers can reach it whatever the order in which
    // files are initialised.
    static ImportSocietesHooks h;
    return h;
}

void RafraichirListeSocietes()
{
    if (importSocietesHooks().rafraichirListe)
        importSocietesHooks().rafraichirListe();
}

QVariantList textesVides(QVariantList valeurs)
{
    // Works on its own copy of the list and tests only the texts; numbers and dates go through
    // unchanged.
    for (QVariant& v : valeurs)
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            v = QString(QLatin1String(""));
    return valeurs;
}

void ImportSocietesHooks::seams(SeamList& l) const
{
    l.add("rafraichirListe", rafraichirListe);
    l.add("afficherSociete", afficherSociete);
    l.add("afficherParametres", afficherParametres);
    l.add("importerVCard", importerVCard);
}

namespace {
// Defined for its initialiser, which registers the hooks when the program starts.
const bool seamsImportSocietesHooks = registerSeams("importSocietesHooks", [](SeamList& l) { importSocietesHooks().seams(l); });
}

}
