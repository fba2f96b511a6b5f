/*
 * Carries companies, contacts, history and vacancies from an old base into the current one, in two
 * separate passes: companies with their events first, then the vacancies as AO rows. Old tables
 * are read whole, and TableAncienne finds each cell by column name. Rows to write are gathered in
 * ColonnesReprise, which cuts texts to their column width, and go out through insererReprise. The
 * name put through NormaliserMajuscules links the passes: it is stored as RaisonSociale and looked
 * up again for each vacancy, so companies must exist first. setOuvreurBasePrecedente must have
 * supplied an opener before a base can be opened.
 */
#include "import/RepriseBase.h"

#include "database/Database.h"
#include "import/LignesSocietes.h"
#include "database/Schema.h"
#include "database/SqlDate.h"
#include "database/SqlDialect.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/MessageBox.h"
#include "shared/Phone.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysConnexion.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace orv::import {

const QString kMessageAccesBasePrecedente = QStringLiteral("Problème d'accès à la base");

// The value's own type is tried before its text, so a real date is not converted to text and back.
// Callers test isValid(), since a missing or unreadable value comes back as an invalid date.
QDateTime dateAncienne(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    // A date without a time is placed at midnight.
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString t = v.toString().trimmed();
    // The regional form is tried first and ISO only when that fails: "2004-03-12T14:30:00" is left
    // to the second reading.
    QDateTime d = readRegionalDateTime(t);
    if (!d.isValid())
        d = QDateTime::fromString(t, Qt::ISODate);
    return d;
}

namespace {

const QString kCrLfReprise = QStringLiteral("\r\n");

// Holds the opener in a function-local static, built at the first call, so a reader may register
// itself during static initialisation whatever the order of the source files. The reference
// returned lets setOuvreurBasePrecedente replace the content in place.
OuvreurBasePrecedente& ouvreurBasePrecedente()
{
    static OuvreurBasePrecedente ouvreur;
    return ouvreur;
}

// Names of the old base compared as its engine did: without case, and here without accents.
QString nomAncienPlie(const QString& nom)
{
    return SansAccents(nom.trimmed()).toUpper();
}

// A text cut to what its column holds: a longer value would have the whole row refused.
QVariant valeurAjustee(const QString& table, const QString& colonne, const QVariant& valeur)
{
    // Numbers, dates and missing values pass unchanged; only a text can exceed a column width.
    if (valeur.typeId() != QMetaType::QString)
        return valeur;
    const ColumnSpec* c = findColumnSpec(table, colonne);
    // A column without a known spec or a positive width leaves the text whole. With a width of 30,
    // a text of 42 characters keeps its first 30.
    if (c && c->kind == ColumnKind::Text && c->width > 0)
        return valeur.toString().left(c->width);
    return valeur;
}

// One row being prepared: noms and valeurs grow together in mettre, so the value at a position
// belongs to the name at the same position. insererReprise relies on this to bind the values.
struct ColonnesReprise {
    QStringList noms;
    QVariantList valeurs;
    void mettre(const QString& table, const QString& nom, const QVariant& v)
    {
        noms << nom;
        valeurs << valeurAjustee(table, nom, v);
    }
};

// Builds one insert with a "?" for each column and binds the values by position. Table and column
// names go into the SQL text itself, so they must come from the code and not from the old data. On
// failure `cle` keeps the value the caller gave it.
bool insererReprise(Database& db, const QString& table, const ColonnesReprise& c, qint64* cle = nullptr)
{
    QStringList marques;
    for (qsizetype i = 0; i < c.noms.size(); ++i)
        marques << QStringLiteral("?");
    const bool ok = db.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                                   .arg(table, c.noms.join(QStringLiteral(", ")), marques.join(QStringLiteral(", "))),
                               c.valeurs);
    if (ok && cle)
        *cle = db.lastInsertId();
    return ok;
}

// What the old vacancies and contracts say of a company name: counts, earliest issue date.
struct ComptesNomAncien {
    int appelsOffres = 0;
    int contrats = 0;
    QDateTime premiereEmission;
};

// The two flags keep apart a table that could not be read and a name that simply has no row in it:
// categorieReprise treats these two cases differently.
struct IndexAncien {
    bool appelsOffresLus = false;
    bool contratsLus = false;
    QHash<QString, ComptesNomAncien> parNom;  // by the name folded as the old engine compared it
};

// Goes through each table once, so that the company loop finds its counts by a hash lookup instead
// of a search per company. The key is the name in upper case, and a reader of parNom must fold its
// name the same way. Vacancies of "Acme" and "ACME" therefore share one entry with a count of 2.
IndexAncien indexerNomsAnciens(const std::optional<TableAncienne>& ao, const std::optional<TableAncienne>& contrats)
{
    IndexAncien idx;
    if (ao) {
        idx.appelsOffresLus = true;
        for (qsizetype i = 0; i < ao->lignes.size(); ++i) {
            // operator[] creates the entry with zero counts the first time a name is met.
            ComptesNomAncien& c = idx.parNom[ao->texte(i, QStringLiteral("nomsociete")).toUpper()];
            ++c.appelsOffres;
            const QDateTime e = dateAncienne(ao->valeur(i, QStringLiteral("DateEmission")));
            // Keeps the earliest valid issue date; vacancies without a readable date are counted
            // but do not touch it.
            if (e.isValid() && (!c.premiereEmission.isValid() || e < c.premiereEmission))
                c.premiereEmission = e;
        }
    }
    if (contrats) {
        idx.contratsLus = true;
        for (qsizetype i = 0; i < contrats->lignes.size(); ++i)
            ++idx.parNom[contrats->texte(i, QStringLiteral("Client")).toUpper()].contrats;
    }
    return idx;
}

// Expects a name already put through NormaliserMajuscules, as that is the form the takeover
// stores. Ordering by Num makes the oldest key win when several companies bear the name; 0 means
// that none was found.
qint64 societeParRaisonSociale(Database& db, const QString& nom)
{
    const QVariant v = db.scalar(QStringLiteral("select Num from Societes where RaisonSociale = ? order by Num"), {nom});
    return v.isValid() && !v.isNull() ? v.toLongLong() : 0;
}

// Decides whether a value may be used as a date: date types are accepted by type alone, and
// anything else is judged on its text by EstDate.
bool estDateAncienne(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return true;
    return EstDate(v.toString());
}

}

// Folds both the wanted name and each column title, then compares from left to right, so the
// leftmost of two titles that fold alike is used.
int TableAncienne::colonne(const QString& nom) const
{
    const QString cle = nomAncienPlie(nom);
    for (qsizetype i = 0; i < colonnes.size(); ++i)
        if (nomAncienPlie(colonnes[i]) == cle)
            return int(i);
    return -1;
}

QVariant TableAncienne::valeur(qsizetype ligne, const QString& nom) const
{
    const int c = colonne(nom);
    // The last test covers a row shorter than the list of columns: its missing cells read as
    // invalid values, like those of an unknown column.
    if (c < 0 || ligne < 0 || ligne >= lignes.size() || c >= lignes[ligne].size())
        return {};
    return lignes[ligne][c];
}

QString TableAncienne::texte(qsizetype ligne, const QString& nom) const
{
    const QVariant v = valeur(ligne, nom);
    return v.isNull() ? QString() : v.toString();
}

OuvreurBasePrecedente setOuvreurBasePrecedente(OuvreurBasePrecedente ouvreur)
{
    // The former opener is moved out before the new one takes its place, and goes back to the
    // caller, who can restore it later with a second call.
    OuvreurBasePrecedente precedent = std::move(ouvreurBasePrecedente());
    ouvreurBasePrecedente() = std::move(ouvreur);
    return precedent;
}

std::unique_ptr<BasePrecedente> ouvrirBasePrecedente(const QString& chemin)
{
    const OuvreurBasePrecedente& o = ouvreurBasePrecedente();
    // An empty std::function would throw if called, so a missing opener gives the same null result
    // as an empty path.
    if (!o || chemin.isEmpty())
        return nullptr;
    return o(chemin);
}

DossiersBasePrecedente dossiersBasePrecedente()
{
    DossiersBasePrecedente d;
    d.appData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // absolutePath() drops the last name of the path: "C:/ProgramData/X" gives "C:/ProgramData".
    // This yields the common folder that holds the folders of the programs, and the same is done
    // for the program folder below.
    d.programData = QFileInfo(platform::commonDataFolder()).absolutePath();
    d.programFiles = QFileInfo(platform::programFolder()).absolutePath();
    return d;
}

QString CheminBasePrecedente(const DossiersBasePrecedente& dossiers)
{
    // The first AccesReseau.txt found settles the search: its text is returned as LireFichier
    // gives it, and neither the remaining folders nor Orvelle.mde are tried.
    for (const QString& dossier : {dossiers.appData, dossiers.programData, dossiers.programFiles}) {
        if (dossier.isEmpty())
            continue;
        const QString acces = dossier + QStringLiteral("/OrvelleV4/AccesReseau.txt");
        if (QFileInfo(acces).isFile())
            return LireFichier(acces);
    }
    // The base file itself is looked for in two folders only, and in the other order: ProgramData
    // comes before the user's folder.
    for (const QString& dossier : {dossiers.programData, dossiers.appData}) {
        if (dossier.isEmpty())
            continue;
        const QString base = dossier + QStringLiteral("/OrvelleV4/Orvelle.mde");
        if (QFileInfo(base).isFile())
            return base;
    }
    return {};
}

QString CheminBasePrecedente()
{
    return CheminBasePrecedente(dossiersBasePrecedente());
}

// The vacancy count is tested first and wins: 1 vacancy with 5 contracts gives the inactive
// prospects. With 3 vacancies, 2 contracts give a client and 0 contracts an active prospect. With
// both counts missing the result is a client.
QString categorieReprise(std::optional<int> nbAppelsOffres, std::optional<int> nbContrats)
{
    if (nbAppelsOffres && *nbAppelsOffres <= 1)
        return QStringLiteral("ORVELLE PROSPECTS INACTIFS");
    if (!nbContrats || *nbContrats >= 1)
        return QStringLiteral("ORVELLE CLIENTS");
    return QStringLiteral("ORVELLE PROSPECTS ACTIFS");
}

// Reads the text line by line: a line that begins with a date opens an event, and the undated
// lines after it are added to that event's detail. An event is put in the list only when the next
// one opens or the text ends.
QList<EvenementHistorique> decouperHistorique(const QString& texteOriginal,
                                              const std::function<QString(const QString&)>& heure)
{
    QList<EvenementHistorique> evenements;
    // A text of five characters or fewer gives no event at all.
    if (texteOriginal.size() <= 5)
        return evenements;
    // An undated first line still becomes an event, dated 1 January 1970.
    const QString texte = EstDate(texteOriginal) ? texteOriginal : QStringLiteral("01/01/1970 ") + texteOriginal;
    std::optional<EvenementHistorique> courant;
    const QStringList lignes = texte.split(kCrLfReprise);
    for (QString ligne : lignes) {
        // Colons go before the date is looked for, and the "Le " prefix after them. "Le 12/03/2004
        // : appel" thus becomes "12/03/2004  appel", with the date in its first ten characters and
        // "appel" as the detail. `heure` also receives the rest of the line without its colons.
        ligne.remove(QLatin1Char(':'));
        if (ligne.left(3).toUpper() == QLatin1String("LE "))
            ligne.remove(0, 3);
        ligne = ligne.trimmed();
        // A line with nothing left in its normal form is dropped and does not add an empty line to
        // the current event.
        if (NormaliserMajuscules(ligne).isEmpty())
            continue;
        const QString debut = ligne.left(10);
        const QDateTime jour = EstDate(debut) ? readRegionalDateTime(debut) : QDateTime();
        if (jour.isValid()) {
            if (courant)
                evenements << *courant;
            const QString reste = ligne.mid(10);
            const QString h = heure ? heure(reste) : QString();
            // The formats are tried in turn because fromString wants the exact form: "9:05" fails
            // with "HH:mm" and is read by "H:mm". An empty answer from `heure` fails them all.
            QTime t = QTime::fromString(h, QStringLiteral("HH:mm"));
            if (!t.isValid())
                t = QTime::fromString(h, QStringLiteral("H:mm"));
            if (!t.isValid())
                t = QTime::fromString(h, QStringLiteral("HH:mm:ss"));
            // When the line names no readable time, the event takes the present hour and minute,
            // without seconds, on the day read from the line.
            if (!t.isValid())
                t = QTime(Clock::time().hour(), Clock::time().minute());
            courant = EvenementHistorique{QDateTime(jour.date(), t), reste.trimmed()};
        } else if (courant) {
            // An undated line met while no event is open has nothing to join and is left out.
            courant->detail += kCrLfReprise + ligne;
        }
    }
    // The last event has no following date to push it into the list, so it is added here.
    if (courant)
        evenements << *courant;
    return evenements;
}

// Works in two loops, companies and then vacancies, so that a vacancy can find a company written a
// moment earlier as well as one that was there before. A row that fails is rolled back and the run
// goes on with the next one. The counters rise only after a successful commit, so they tell what
// is really in the base.
BilanRepriseBase reprendreSocietesPrecedentes(Database& db, BasePrecedente& base,
                                              const std::function<QString(const QString&)>& heure)
{
    BilanRepriseBase bilan;
    const std::optional<TableAncienne> societes = base.table(QStringLiteral("Societes"));
    const std::optional<TableAncienne> ao = base.table(QStringLiteral("AppelOffres"));
    const std::optional<TableAncienne> contrats = base.table(QStringLiteral("Contrat"));
    const IndexAncien idx = indexerNomsAnciens(ao, contrats);
    // A workstation whose data folder is on drive M kept its own categories and owners.
    const bool posteM = state().Chemin.startsWith(QLatin1Char('M'));
    // The time is read once, so all the events of a run carry the same DateCreationEvt and the
    // deadlines are compared with the same day.
    const QDateTime maintenant = Clock::now();
    const QDateTime jourDuRun(maintenant.date(), QTime(0, 0));

    const QString S = QStringLiteral("Societes");
    const QString C = QStringLiteral("Contacts");
    const QString E = QStringLiteral("Evenements");
    // Without a Societes table this loop does nothing, but the vacancies below are still handled
    // for companies already in the base.
    for (qsizetype i = 0; societes && i < societes->lignes.size(); ++i) {
        // The base takes no more (its server lost, its disk full): the run stops here.
        if (db.haltingError().isError())
            break;
        const TableAncienne& t = *societes;
        auto tx = [&](const char* col) { return t.texte(i, QString::fromLatin1(col)); };
        const QString nomStocke = tx("nomsociete");
        const QString nomNormal = NormaliserMajuscules(nomStocke);
        // The key is folded with toUpper() as in indexerNomsAnciens. value() returns zero counts
        // for an unknown name and does not add an entry.
        const ComptesNomAncien comptes = idx.parNom.value(nomStocke.toUpper());
        // A count is passed only when its table was read. A company without contracts gives 0,
        // whereas an unreadable contract table gives nothing, which categorieReprise counts as a
        // client.
        QString categorie = categorieReprise(idx.appelsOffresLus ? std::optional<int>(comptes.appelsOffres) : std::nullopt,
                                             idx.contratsLus ? std::optional<int>(comptes.contrats) : std::nullopt);
        QDateTime creation = jourDuRun;
        QString proprietaire;
        const QString email = tx("Email");
        if (posteM) {
            if (comptes.premiereEmission.isValid())
                creation = comptes.premiereEmission;
            // On such a workstation the e-mail field also supplies the category and the owner:
            // "ABC CR" gives VISITE with the owner "ABC", and "ABC" gives AUTRE with the same
            // owner.
            categorie = email.contains(QLatin1String(" CR")) ? QStringLiteral("VISITE") : QStringLiteral("AUTRE");
            proprietaire = QString(email).remove(QStringLiteral(" CR"));
        }
        // The test uses the same normal name that is stored below. It therefore also stops a
        // second old row whose name normalises to that of a company written earlier in this run.
        if (societeParRaisonSociale(db, nomNormal) > 0)
            continue;

        if (!db.beginTransaction()) {
            ++bilan.societesEchouees;
            continue;
        }
        ColonnesReprise s;
        s.mettre(S, QStringLiteral("RaisonSociale"), nomNormal);
        s.mettre(S, QStringLiteral("Adresse1"), tx("Adresse").left(50));
        s.mettre(S, QStringLiteral("Adresse2"), QString());
        s.mettre(S, QStringLiteral("CP"), tx("CP").left(7));
        s.mettre(S, QStringLiteral("Ville"), tx("Ville").left(30));
        s.mettre(S, QStringLiteral("Pays"), QString());
        s.mettre(S, QStringLiteral("Telephone"), FormaterTelephone(tx("Telephone"), 1));
        s.mettre(S, QStringLiteral("Fax"), tx("Fax").left(15));
        // The company's own address comes first; the first contact's address is used only when the
        // company has none.
        s.mettre(S, QStringLiteral("Email"), email.isEmpty() ? tx("contactEmail1") : email.left(50));
        s.mettre(S, QStringLiteral("SiteWeb"), tx("Siteinternet"));
        s.mettre(S, QStringLiteral("APE"), tx("codeape"));
        s.mettre(S, QStringLiteral("Effectif"), 0);
        s.mettre(S, QStringLiteral("CA"), 0);
        s.mettre(S, QStringLiteral("Categorie"), categorie);
        s.mettre(S, QStringLiteral("Siret"), QString());
        s.mettre(S, QStringLiteral("MaisonMere"), QString());
        // Trimming removes the joining space when the name or the first name is missing.
        s.mettre(S, QStringLiteral("NomContact"), (tx("contactnom1") + QLatin1Char(' ') + tx("contactprenom1")).trimmed());
        s.mettre(S, QStringLiteral("DateCreation"), creation);
        s.mettre(S, QStringLiteral("Proprietaire"), proprietaire);
        for (const char* f : {"Free1", "Free2", "Free3", "Free4"})
            s.mettre(S, QString::fromLatin1(f), QString());
        qint64 numSoc = 0;
        // The new key must be positive, since the contacts and events below are attached to the
        // company through it.
        bool ok = insererReprise(db, S, s, &numSoc) && numSoc > 0;
        int nbContacts = 0;
        // A slot without a name is skipped but the later ones are still read, so contacts 1 and 3
        // are taken when 2 is empty. The first failed insert ends the loop, and the whole company
        // is then rolled back.
        for (int n = 1; ok && n <= 4; ++n) {
            const QString k = QString::number(n);
            const QString nom = t.texte(i, QStringLiteral("contactnom") + k);
            if (nom.isEmpty())
                continue;
            ColonnesReprise c;
            c.mettre(C, QStringLiteral("NumSoc"), numSoc);
            c.mettre(C, QStringLiteral("Nom"), nom);
            c.mettre(C, QStringLiteral("Prenom"), t.texte(i, QStringLiteral("contactprenom") + k));
            c.mettre(C, QStringLiteral("Telephone"), t.texte(i, QStringLiteral("ContactTel") + k).left(50));
            c.mettre(C, QStringLiteral("Email"), t.texte(i, QStringLiteral("contactEmail") + k).left(50));
            c.mettre(C, QStringLiteral("Fonction"), t.texte(i, QStringLiteral("ContactFonction") + k).left(50));
            c.mettre(C, QStringLiteral("Mobile"), QString());
            c.mettre(C, QStringLiteral("Remarques"), QString());
            ok = insererReprise(db, C, c);
            nbContacts += ok ? 1 : 0;
        }
        const QList<EvenementHistorique> historique = decouperHistorique(tx("Remarques"), heure);
        for (qsizetype k = 0; ok && k < historique.size(); ++k) {
            ColonnesReprise e;
            e.mettre(E, QStringLiteral("NumSoc"), numSoc);
            e.mettre(E, QStringLiteral("DateCreationEvt"), maintenant);
            e.mettre(E, QStringLiteral("DateEvenement"), historique[k].date);
            e.mettre(E, QStringLiteral("Utilisateur"), QStringLiteral("Reprise"));
            e.mettre(E, QStringLiteral("Detail"), historique[k].detail);
            ok = insererReprise(db, E, e);
        }
        // After a failed insert commit() is not even called; a failed insert and a failed commit
        // both end in the rollback.
        if (ok && db.commit()) {
            ++bilan.societes;
            bilan.contacts += nbContacts;
            bilan.evenements += int(historique.size());
        } else {
            db.rollback();
            ++bilan.societesEchouees;
        }
    }

    // Events of the old vacancies, on the company that bears their company's normal name.
    for (qsizetype i = 0; ao && i < ao->lignes.size(); ++i) {
        // The base takes no more (its server lost, its disk full): the run stops here.
        if (db.haltingError().isError())
            break;
        const TableAncienne& t = *ao;
        const qint64 numSoc = societeParRaisonSociale(db, NormaliserMajuscules(t.texte(i, QStringLiteral("nomsociete"))));
        if (numSoc <= 0)
            continue;
        const QString reference = t.texte(i, QStringLiteral("ReferenceAO"));
        // Looks for the reference inside the details of this company's events. lignesAO puts the
        // reference into each detail written below, which is how a later run recognises the
        // vacancy.
        const QVariant deja = db.scalar(QStringLiteral("select count(*) from Evenements where NumSoc = ? and Detail like ?"),
                                        {numSoc, QLatin1Char('*') + escapeLikeText(reference) + QLatin1Char('*')});
        // A count that could not be read is treated like an event already present, so that doubt
        // does not lead to duplicates.
        if (!deja.isValid() || deja.toLongLong() > 0)
            continue;
        const QString intitule = t.texte(i, QStringLiteral("intituleao"));
        const QString lignesAO = kCrLfReprise + QStringLiteral("Référence : ") + reference + kCrLfReprise
                                 + QStringLiteral("Intitulé : ") + intitule;
        const QString utilisateur = t.texte(i, QStringLiteral("Utilisateur"));
        // One to three events per vacancy: its creation in each case, then the deadline and the
        // start of the mission when they fall today or later. On 10 March a deadline of 9 March is
        // left out and one of 10 March is kept.
        QList<std::pair<QDateTime, QString>> aEcrire;
        aEcrire.push_back({dateAncienne(t.valeur(i, QStringLiteral("DateEmission"))),
                           QStringLiteral("Création de l'appel d'offre") + lignesAO});
        const QVariant limite = t.valeur(i, QStringLiteral("DateLimite"));
        if (estDateAncienne(limite) && dateAncienne(limite).date() >= maintenant.date())
            aEcrire.push_back({dateAncienne(limite), QStringLiteral("Appel d'offre") + lignesAO + kCrLfReprise
                                                         + QStringLiteral("Date limite de réponse")});
        const QVariant debut = t.valeur(i, QStringLiteral("DateDebut"));
        if (estDateAncienne(debut) && dateAncienne(debut).date() >= maintenant.date())
            aEcrire.push_back({dateAncienne(debut), QStringLiteral("Appel d'offre") + lignesAO + kCrLfReprise
                                                        + QStringLiteral("Date début de mission")});
        if (!db.beginTransaction())
            continue;
        bool ok = true;
        for (const auto& [quand, detail] : aEcrire) {
            ColonnesReprise e;
            e.mettre(E, QStringLiteral("NumSoc"), numSoc);
            e.mettre(E, QStringLiteral("DateCreationEvt"), maintenant);
            // A creation event whose issue date is missing or unreadable is still written, with a
            // null date.
            e.mettre(E, QStringLiteral("DateEvenement"), quand.isValid() ? QVariant(quand) : QVariant());
            e.mettre(E, QStringLiteral("Utilisateur"), utilisateur);
            e.mettre(E, QStringLiteral("Detail"), detail);
            ok = ok && insererReprise(db, E, e);
        }
        if (ok && db.commit())
            bilan.evenementsAO += int(aEcrire.size());
        else
            db.rollback();
    }
    return bilan;
}

// A result full of zeros may mean an empty setting, a base that did not open or a run with nothing
// to add; only the failed opening shows a message. The base is released when the unique_ptr goes
// out of scope, after the takeover has ended.
BilanRepriseBase ReprendreBasePrecedente(Database& db, const std::function<QString(const QString&)>& heure)
{
    const QString chemin = readSetting(keys::CheminOrv);
    if (chemin.isEmpty())
        return {};
    std::unique_ptr<BasePrecedente> base = ouvrirBasePrecedente(chemin);
    if (!base) {
        AfficherMessage(kMessageAccesBasePrecedente, 0);
        return {};
    }
    return reprendreSocietesPrecedentes(db, *base, heure);
}

}

namespace orv::import {

// Turns the numeric codes into their labels and keeps everything else as it stands: " 2 " gives
// "En prospective", an unknown 7 stays "7" and a text that is no number is returned unchanged. A
// missing value stays missing, so the column gets a null.
QVariant typeAOAncien(const QVariant& modeAO)
{
    if (!modeAO.isValid() || modeAO.isNull())
        return QVariant();
    bool ok = false;
    const int mode = modeAO.toString().trimmed().toInt(&ok);
    if (ok) {
        switch (mode) {
        case -1:
        case 0:
            return QStringLiteral("En concurrence");
        case 1:
            return QStringLiteral("En exclusivité");
        case 2:
            return QStringLiteral("En prospective");
        case 3:
            return QStringLiteral("Besoin récurrent");
        default:
            break;
        }
    }
    return modeAO.toString();
}

namespace {

// An old duration: the number its text begins with; a missing one stays missing.
QVariant dureeAncienne(const QVariant& valeur)
{
    if (!valeur.isValid() || valeur.isNull())
        return QVariant();
    return nombreEnTete(valeur.toString());
}


// An old reference names a folder of the old data: only a plain folder name is looked for,
// never a path that would lead elsewhere.
bool referenceDossierSure(const QString& reference)
{
    return !reference.isEmpty() && reference != QLatin1String(".") && reference != QLatin1String("..")
           && !reference.contains(QLatin1Char('/')) && !reference.contains(QLatin1Char('\\'))
           && !reference.contains(QLatin1Char(':')) && !reference.contains(QChar(0));
}

}  // namespace

// Each vacancy goes through the same steps: find its company, check for an existing copy, find or
// create the contact, insert the AO row, commit, then copy the files. A vacancy that fails on the
// way is rolled back and the next one is tried, so `lus` can exceed `ajoutes`.
BilanRepriseAO reprendreAppelsOffres(Database& db, BasePrecedente& base, const QString& dossierPrecedent,
                                     const QString& chemin, const QString& reference,
                                     const std::function<void(const QString&)>& legende,
                                     const std::function<bool()>& interrompu)
{
    BilanRepriseAO bilan;
    const std::optional<TableAncienne> t = base.table(QStringLiteral("AppelOffres"));
    if (!t)
        return bilan;
    const QString tAO = QStringLiteral("AO");
    for (qsizetype i = 0; i < t->lignes.size(); ++i) {
        const QString ref = t->texte(i, QStringLiteral("ReferenceAO"));
        // The filter comes before the count and the progress texts, so `lus` covers only the
        // vacancies asked for.
        if (!reference.isEmpty() && ref != reference)
            continue;
        // The stop is tested between two vacancies, outside any transaction, so an interruption
        // leaves no vacancy half written.
        if ((interrompu && interrompu()) || db.haltingError().isError())
            break;
        ++bilan.lus;
        if (legende)
            legende(QStringLiteral("Reprise AO ") + ref);
        // Called on each way out of the loop body once a vacancy is counted, so the progress text
        // also moves on for those passed over.
        const auto suivante = [&] {
            if (legende)
                legende(QLatin1Char(' ') + QString::number(bilan.lus) + QStringLiteral(" AO"));
        };
        const qint64 numSoc = societeParRaisonSociale(db, NormaliserMajuscules(t->texte(i, QStringLiteral("nomsociete"))));
        if (numSoc == 0) {
            suivante();
            continue;
        }
        // The title is stored trimmed, so it is looked for trimmed: a title with blanks around it
        // would otherwise be taken over again at every run.
        const QString intitule = t->texte(i, QStringLiteral("intituleao")).trimmed();
        const QDateTime emission = dateAncienne(t->valeur(i, QStringLiteral("dateEmission")));
        // A vacancy without an issue date is found again by its missing date, so a second run
        // adds nothing either.
        const QVariant deja = emission.isValid()
            ? db.scalar(QStringLiteral("select count(*) from AO where NumSoc = ? and Fonction = ? and DateCreation = ?"),
                        {numSoc, intitule, emission})
            : db.scalar(QStringLiteral("select count(*) from AO where NumSoc = ? and Fonction = ? and DateCreation is null"),
                        {numSoc, intitule});
        if (deja.toInt() > 0) {
            suivante();
            continue;
        }
        if (!db.beginTransaction()) {
            suivante();
            continue;
        }
        bool ok = true;
        bool contactCree = false;
        // Stays -1 when the old vacancy has no contact e-mail, and is stored as such in
        // NumContact.
        qint64 numContact = -1;
        const QString email = t->texte(i, QStringLiteral("Emailcontact"));
        if (!email.isEmpty()) {
            // The contact is matched by e-mail alone, and the lowest Num wins when several share
            // the address.
            const QVariant c = db.scalar(QStringLiteral("select Num from Contacts where Email = ? order by Num"), {email});
            if (c.isValid() && !c.isNull()) {
                numContact = c.toLongLong();
            } else {
                ColonnesReprise k;
                const QString tC = QStringLiteral("Contacts");
                k.mettre(tC, QStringLiteral("NumSoc"), numSoc);
                k.mettre(tC, QStringLiteral("Nom"), t->valeur(i, QStringLiteral("NomContact")));
                k.mettre(tC, QStringLiteral("Telephone"), t->valeur(i, QStringLiteral("telcontact")));
                k.mettre(tC, QStringLiteral("Email"), email);
                k.mettre(tC, QStringLiteral("Fonction"), QStringLiteral("Recrutement"));
                k.mettre(tC, QStringLiteral("Service"), QString());
                k.mettre(tC, QStringLiteral("Remarques"), QStringLiteral("Interlocuteur AO ") + ref);
                ok = insererReprise(db, tC, k, &numContact);
                // Only noted here: the contact shares the vacancy's transaction and would vanish
                // with a rollback, so it is counted after the commit.
                contactCree = ok;
            }
        }
        qint64 numAO = 0;
        if (ok) {
            ColonnesReprise a;
            a.mettre(tAO, QStringLiteral("NumSoc"), numSoc);
            a.mettre(tAO, QStringLiteral("NumContact"), numContact);
            a.mettre(tAO, QStringLiteral("ReferenceAO"), ref.left(30));
            a.mettre(tAO, QStringLiteral("Fonction"), intitule);
            a.mettre(tAO, QStringLiteral("TypeContrat"), t->texte(i, QStringLiteral("TypeContrat")).left(30));
            a.mettre(tAO, QStringLiteral("TypeAO"), typeAOAncien(t->valeur(i, QStringLiteral("ModeAO"))));
            a.mettre(tAO, QStringLiteral("EtatAO"), t->texte(i, QStringLiteral("EtatAO")).left(20));
            a.mettre(tAO, QStringLiteral("DateCreation"), emission.isValid() ? QVariant(emission) : QVariant());
            for (const char* colonne : {"DateLimite", "DateDebut"}) {
                const QVariant v = t->valeur(i, QLatin1String(colonne));
                // Without a usable date the column is not named in the insert at all.
                if (estDateAncienne(v))
                    a.mettre(tAO, QLatin1String(colonne), dateAncienne(v));
            }
            a.mettre(tAO, QStringLiteral("Duree"), dureeAncienne(t->valeur(i, QStringLiteral("Duree"))));
            QVariant niveau = t->valeur(i, QStringLiteral("NiveauEtude"));
            // The old level "-1" is stored as "0"; other levels keep their text, and a missing one
            // becomes a null.
            if (niveau.isValid() && !niveau.isNull() && niveau.toString().trimmed() == QLatin1String("-1"))
                niveau = QStringLiteral("0");
            a.mettre(tAO, QStringLiteral("NiveauEtude"), niveau.isValid() && !niveau.isNull() ? QVariant(niveau.toString()) : QVariant());
            a.mettre(tAO, QStringLiteral("DomaineAO"), t->texte(i, QStringLiteral("Domaine")).left(30));
            // Each pair gives the new column, then the old one it is read from; only TexteOriginal
            // has a different source, texteAO. Nulls are kept as nulls instead of becoming empty
            // texts, which texte() would make of them.
            for (const auto& [colonne, ancienne] :
                 {std::pair{"Tarif", "Tarif"}, std::pair{"Lieu", "Lieu"}, std::pair{"Horaires", "Horaires"},
                  std::pair{"Diplome", "Diplome"}, std::pair{"TexteOriginal", "texteAO"},
                  std::pair{"Remarques", "Remarques"}, std::pair{"Utilisateur", "Utilisateur"}}) {
                const QVariant v = t->valeur(i, QLatin1String(ancienne));
                a.mettre(tAO, QLatin1String(colonne), v.isValid() && !v.isNull() ? QVariant(v.toString()) : QVariant());
            }
            ok = insererReprise(db, tAO, a, &numAO);
        }
        if (!ok || !db.commit()) {
            db.rollback();
            suivante();
            continue;
        }
        ++bilan.ajoutes;
        if (contactCree)
            ++bilan.contactsCrees;
        // The files come after the commit because their folder is named after the new key: key 57
        // gives "PJ/AO57". The reference becomes part of a path here, so one such as "A/B" is
        // refused; its AO row stays and only the file copy is skipped.
        if (referenceDossierSure(ref)) {
            const QDir ancien(dossierPrecedent + QStringLiteral("/Pieces Jointes/AppelsOffres/") + ref);
            const QFileInfoList fichiers = ancien.exists() ? ancien.entryInfoList(QDir::Files, QDir::Name) : QFileInfoList();
            if (!fichiers.isEmpty()) {
                const QString dest = chemin + QStringLiteral("/PJ/AO") + QString::number(numAO);
                QDir().mkpath(dest);
                for (const QFileInfo& f : fichiers) {
                    const QString cible = dest + QLatin1Char('/') + f.fileName();
                    // QFile::copy does not overwrite an existing file, so one of the same name is
                    // removed first.
                    QFile::remove(cible);
                    if (QFile::copy(f.absoluteFilePath(), cible))
                        ++bilan.fichiers;
                }
            }
        }
        suivante();
    }
    return bilan;
}

}
