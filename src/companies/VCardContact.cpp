#include "companies/VCardContact.h"

#include "database/EcrituresEnFond.h"
#include "database/LotEcritures.h"
#include "database/LotTransaction.h"
#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "platform/SafeName.h"
#include "platform/VCardReader.h"
#include "platform/VCardWriter.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/HtmlText.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVariant>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace orv {

namespace {

QString formeNom(const QString& texte) { return NomPropre(NormaliserMajuscules(texte)); }

QString telephoneLu(QString v)
{
    v = v.trimmed();
    if (v.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        v = v.mid(4);
    return v;
}

QString emailLu(QString v)
{
    v = v.trimmed();
    if (v.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        v = v.mid(7);
    return v;
}

// The first name and surname of a single name text: the first word is the first name when
// it is a known first name, the surname otherwise.
void separerNom(const QString& texte, QString& nom, QString& prenom)
{
    const QString t = texte.simplified();
    const int espace = t.indexOf(QLatin1Char(' '));
    const QString premier = espace < 0 ? t : t.left(espace);
    const QString reste = espace < 0 ? QString() : t.mid(espace + 1);
    if (EstPrenom(premier)) {
        prenom = premier;
        nom = reste;
    } else {
        nom = premier;
        prenom = reste;
    }
}

}

QByteArray carteVCardContact(Database& db, qint64 num)
{
    if (!db)
        return {};
    Recordset rs = db.openRecordset(
        QStringLiteral("Select RaisonSociale, Adresse1, Adresse2, CP, Ville, Pays, Societes.Telephone as TelSociete, "
                       "Nom, Prenom, Fonction, Contacts.Telephone as TelContact, Mobile, Contacts.Email as Email "
                       "from Contacts, Societes where Contacts.NumSoc = Societes.Num and Contacts.Num = ?"),
        {num}, ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return {};
    const QString nom = rs.text(QStringLiteral("Nom"));
    const QString prenom = NomPropre(rs.text(QStringLiteral("Prenom")));
    platform::VCardWriter w;
    w.begin();
    w.structured(QStringLiteral("N"), {nom, prenom, QString(), QString(), QString()});
    w.property(QStringLiteral("FN"), (prenom + QLatin1Char(' ') + nom).trimmed());
    // Companies named after the person (a candidate's own company) give no organisation.
    const QString raison = rs.text(QStringLiteral("RaisonSociale"));
    if (!raison.toUpper().contains(nom.toUpper())) {
        w.property(QStringLiteral("ORG"), raison);
        const QString fonction = rs.text(QStringLiteral("Fonction"));
        w.property(QStringLiteral("TITLE"), fonction.isEmpty() ? QStringLiteral("Employe") : fonction);
    }
    w.property(QStringLiteral("TEL"), rs.text(QStringLiteral("Mobile")), QStringLiteral("TYPE=CELL"));
    QString travail = rs.text(QStringLiteral("TelSociete"));
    if (travail.isEmpty())
        travail = rs.text(QStringLiteral("TelContact"));
    if (!travail.isEmpty())
        w.property(QStringLiteral("TEL"), travail, QStringLiteral("TYPE=WORK"));
    const QString rue = (formeNom(rs.text(QStringLiteral("Adresse1"))) + QLatin1Char(' ')
                         + formeNom(rs.text(QStringLiteral("Adresse2"))))
                            .trimmed();
    w.structured(QStringLiteral("ADR"), {QString(), QString(), rue, formeNom(rs.text(QStringLiteral("Ville"))), QString(),
                                          rs.text(QStringLiteral("CP")), NomPropre(rs.text(QStringLiteral("Pays")))});
    w.property(QStringLiteral("EMAIL"), rs.text(QStringLiteral("Email")));
    w.end();
    return w.data();
}

QString nomFichierVCard(const QString& prenom, const QString& nom)
{
    return NormaliserMajuscules(prenom) + QLatin1Char(' ') + NormaliserMajuscules(nom) + QStringLiteral(".vcf");
}

QString CreerFichierVCard(Database& db, qint64 num, const QString& prenom, const QString& nom, QString* erreur)
{
    const QByteArray carte = carteVCardContact(db, num);
    if (carte.isEmpty()) {
        if (erreur)
            *erreur = QStringLiteral("Ce contact ou sa société est introuvable.");
        return {};
    }
    const QString dossier = platform::privateTempFolder();
    // "/" is kept by the search form: the safe name keeps the file in the folder.
    return platform::writeFileSafely(dossier, nomFichierVCard(prenom, nom), carte, erreur);
}

bool lireCarteImportee(const platform::VCard& v, CarteImportee& c)
{
    c = {};
    const QString fn = v.value(QStringLiteral("FN")).simplified();
    if (const platform::VCardProperty* n = v.first(QStringLiteral("N"))) {
        const QStringList p = n->parts();
        c.nom = p.value(0).simplified();
        c.prenom = p.value(1).simplified();
    }
    if (c.nom.isEmpty() && c.prenom.isEmpty())
        separerNom(fn, c.nom, c.prenom);
    c.nomLu = fn.isEmpty() ? (c.prenom + QLatin1Char(' ') + c.nom).trimmed() : fn;
    if (c.nomLu.isEmpty())
        return false;
    if (const platform::VCardProperty* org = v.first(QStringLiteral("ORG")))
        c.organisation = org->parts().value(0).simplified();
    c.fonction = v.value(QStringLiteral("TITLE")).simplified();
    c.site = v.value(QStringLiteral("URL")).trimmed();
    c.note = v.value(QStringLiteral("NOTE"));
    // A later line of the same kind replaces an earlier one.
    for (const platform::VCardProperty& p : v.properties) {
        if (p.name == u"EMAIL") {
            const QString e = emailLu(p.value());
            if (!e.isEmpty())
                c.email = e;
        } else if (p.name == u"TEL") {
            const QString t = telephoneLu(p.value());
            if (t.isEmpty() || p.hasType(QStringLiteral("fax")))
                continue;
            if (p.hasType(QStringLiteral("cell")))
                c.mobile = t;
            else if (p.hasType(QStringLiteral("work")))
                c.telTravail = t;
            else
                c.autreTel = t;
        } else if (p.name == u"ADR") {
            const QStringList a = p.parts();
            c.complement = a.value(1).simplified();
            c.rue = a.value(2).simplified();
            c.ville = a.value(3).simplified();
            c.cp = a.value(5).simplified();
            c.pays = a.value(6).simplified();
        }
    }
    return true;
}

namespace {

enum class IssueCarte { Creee, Connue, Erreur };

// What the cards of the open transaction did; it counts once the transaction is committed.
struct LotCartes {
    int crees = 0;
    int connus = 0;
    bool societeCreee = false;
    qint32 numSoc = 0;
    qint32 numContact = 0;
};

// The first row a look-up gives, its columns as numbers; false when the base failed.
bool premiereLigne(Database& db, const QString& sql, const QVariantList& valeurs, qint32* a, qint32* b = nullptr)
{
    return db.readRows(sql, valeurs, db.statementForm(), [&](std::span<const QByteArrayView> cols) {
        *a = cols[0].toInt();
        if (b)
            *b = cols[1].toInt();
        return false;
    });
}

// The moment the cards of a lot are written at: asked of the system once a lot, since each
// question reads its time zone again.
struct InstantLot {
    QDateTime maintenant;
    QDateTime aujourdhui;  // today at midnight
};

// One card's rows, inside the open transaction. `lot` takes the company and contact to show.
IssueCarte importerCarte(Database& db, const CarteImportee& c, const InstantLot& instant, LotCartes& lot,
                         QString& erreur)
{
    const QString nom = c.nom.left(30), prenom = c.prenom.left(30);
    const auto echec = [&] {
        erreur = db.lastError().description;
        return IssueCarte::Erreur;
    };
    // A contact is known by its e-mail address when the card gives one: the base's last of that
    // address, as a lot takes it (`importerLot`), so one file gives one answer either way.
    if (!c.email.isEmpty()) {
        qint32 soc = 0, num = 0;
        if (!premiereLigne(db, QStringLiteral("Select NumSoc, Num from Contacts where Email = ? order by Num desc"),
                           {c.email.left(50)}, &soc, &num))
            return echec();
        if (num > 0) {
            lot.numSoc = soc;
            lot.numContact = num;
            return IssueCarte::Connue;
        }
    }
    const QString raison = NormaliserMajuscules(c.organisation).left(50);
    qint32 numSoc = 0;
    if (!premiereLigne(db, QStringLiteral("Select Num from Societes where RaisonSociale = ? or RaisonSociale = ? order by Num"),
                       {c.organisation, raison}, &numSoc))
        return echec();
    if (numSoc > 0 && c.email.isEmpty()) {
        // Without an address the same name within the same company is the same contact.
        qint32 connu = 0;
        if (!premiereLigne(db, QStringLiteral("Select Num from Contacts where NumSoc = ? and Nom = ? and Prenom = ? order by Num"),
                           {numSoc, nom, prenom}, &connu))
            return echec();
        if (connu > 0) {
            lot.numSoc = numSoc;
            lot.numContact = connu;
            return IssueCarte::Connue;
        }
    }
    bool societeCreee = false;
    if (numSoc <= 0) {
        if (!db.execute(QStringLiteral("Insert into Societes (RaisonSociale, StatutJuridique, Adresse1, Adresse2, CP, Ville, "
                                       "Pays, APE, Siret, MaisonMere, Email, Telephone, Fax, SiteWeb, Effectif, CA, "
                                       "Categorie, DateCreation, NomContact, Free1, Free2, Free3, Free4, Free5, Free6, IP, "
                                       "Proprietaire) values (?, '', ?, ?, ?, ?, ?, '', '', '', ?, ?, '', ?, 0, 0, "
                                       "'DRAG AND DROP VCARD', ?, ?, '', '', '', ?, 0, 0, '', '')"),
                        {raison, c.rue.left(60), c.complement.left(50), c.cp.left(7), c.ville.left(40), c.pays.left(25),
                         c.email.left(40), QString(), c.site.left(80), instant.aujourdhui, c.nomLu.left(50),
                         DecoderEntites(c.note.left(250)).left(250)}))
            return echec();
        numSoc = qint32(db.lastInsertId());
        societeCreee = true;
    }
    if (!db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                   "values (?, ?, ?, 'Systeme', ?)"),
                    {numSoc, instant.maintenant, instant.maintenant,
                     QStringLiteral("Création par fichier VCF, par ") + state().Utilisateur}))
        return echec();
    if (!db.execute(QStringLiteral("Insert into Contacts (NumSoc, Titre, Nom, Prenom, Fonction, Service, Telephone, Mobile, "
                                   "Email, Remarques) values (?, '', ?, ?, ?, '', ?, ?, ?, '')"),
                    {numSoc, nom, prenom, c.fonction.left(50), c.telephoneContact().left(20), c.mobile.left(20),
                     c.email.left(50)}))
        return echec();
    lot.numSoc = numSoc;
    lot.numContact = qint32(db.lastInsertId());
    lot.societeCreee = lot.societeCreee || societeCreee;
    return IssueCarte::Creee;
}

// The comparisons of the columns a lot of cards looks up, asked of the base once an import.
struct ClesCartes {
    ClesCartes(Database& db)
        : email(db, QStringLiteral("Contacts"), QStringLiteral("Email")),
          raison(db, QStringLiteral("Societes"), QStringLiteral("RaisonSociale")),
          nom(db, QStringLiteral("Contacts"), QStringLiteral("Nom")),
          prenom(db, QStringLiteral("Contacts"), QStringLiteral("Prenom"))
    {
    }
    bool valides() const { return email.valide() && raison.valide() && nom.valide() && prenom.valide(); }
    ClesColonne email, raison, nom, prenom;
};

// The " in (?, ?, …)" of n values.
QString listeMarques(qsizetype n)
{
    QString t = QStringLiteral(" in (");
    for (qsizetype i = 0; i < n; ++i)
        t += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return t + u')';
}

// The rows of a look-up by a list of values, the values taken by chunks a statement.
bool lireParListe(Database& db, const QString& debut, const QString& colonne, const QString& fin, const QStringList& valeurs,
                  const QVariantList& avant, const Database::RowTexts& ligne)
{
    constexpr qsizetype kParInstruction = 500;
    for (qsizetype i = 0; i < valeurs.size(); i += kParInstruction) {
        const QStringList morceau = valeurs.mid(i, kParInstruction);
        QVariantList v = avant;
        for (const QString& t : morceau)
            v << t;
        if (!db.readRows(debut + colonne + listeMarques(morceau.size()) + fin, v, StatementForm::Native, ligne))
            return false;
    }
    return true;
}

QStringList distincts(const QStringList& l, bool sansVides)
{
    QStringList d;
    QSet<QString> vus;
    for (const QString& t : l)
        if ((!sansVides || !t.isEmpty()) && !vus.contains(t)) {
            vus.insert(t);
            d << t;
        }
    return d;
}

// A company or a contact as a lot names it: a number of the base (> 0), or, for one this import
// creates, -(its place among the import's new ones + 1) until its lane has written it.
using RefImport = qint64;

// The base's numbers of the companies and contacts the import created, by their place, told by
// the lanes as soon as they have them, before their transaction is committed: a look-up of the
// base that finds one of them finds it known here already.
class NumerosImport {
public:
    void noterSociete(RefImport r, qint64 num)
    {
        const std::lock_guard<std::mutex> verrou(m_);
        societes_.insert(r, num);
        refs_.insert(num, r);
    }
    void noterContact(RefImport r, qint64 num)
    {
        const std::lock_guard<std::mutex> verrou(m_);
        contacts_.insert(r, num);
    }
    qint64 societe(RefImport r) const
    {
        if (r > 0)
            return r;
        const std::lock_guard<std::mutex> verrou(m_);
        return societes_.value(r, 0);
    }
    qint64 contact(RefImport r) const
    {
        if (r > 0)
            return r;
        const std::lock_guard<std::mutex> verrou(m_);
        return contacts_.value(r, 0);
    }
    // The import's own company a base number is, or the number itself.
    RefImport canonique(RefImport societe) const
    {
        if (societe <= 0)
            return societe;
        const std::lock_guard<std::mutex> verrou(m_);
        return refs_.value(societe, societe);
    }

private:
    mutable std::mutex m_;
    QHash<RefImport, qint64> societes_, contacts_;
    QHash<qint64, RefImport> refs_;
};

// What the import created, by the keys its look-ups ask, for the import's whole run: the base's
// look-ups see a lot's rows only once its lane has committed them, and the next lot is looked
// up while it is written. The first company of a name stays the one found, the first contact
// of an address too, as the base would give them had each card been written alone. A company
// is named by its place in the import, whether the base shows it by its number or not.
struct CreesParImport {
    int voies = 1;
    QHash<QByteArray, RefImport> societeParNom;                          // company key -> company
    QHash<QByteArray, std::pair<RefImport, RefImport>> contactParEmail;  // address key -> company, contact
    QHash<QByteArray, RefImport> contactParNom;                          // cleNom(company, names) -> contact
    qint64 societes = 0, contacts = 0;                                   // new ones so far
    NumerosImport numeros;

    // The lane that writes a new company's rows, and the rows of the cards that take it: its
    // rows are then written before theirs. A company of the base goes by its number.
    int voie(RefImport societe) const
    {
        const RefImport c = numeros.canonique(societe);
        return int((c > 0 ? c : -c - 1) % voies);
    }
};

// The rows one lane writes for a lot.
struct PartieLot {
    QList<QVariantList> societes;      // new companies
    QList<RefImport> refsSocietes;     // their places among the import's new ones
    QList<QVariantList> evenements, contacts;  // their column 0 the company, as a RefImport
    QList<RefImport> refsContacts;
    int crees = 0;
};

// The statements that write a lot's rows, made once a lane, on the lane's connection.
struct InsertionsCartes {
    explicit InsertionsCartes(Database& db)
        : societes(db,
                   QStringLiteral("Insert into Societes (RaisonSociale, StatutJuridique, Adresse1, Adresse2, CP, Ville, "
                                  "Pays, APE, Siret, MaisonMere, Email, Telephone, Fax, SiteWeb, Effectif, CA, "
                                  "Categorie, DateCreation, NomContact, Free1, Free2, Free3, Free4, Free5, Free6, IP, "
                                  "Proprietaire)"),
                   {"?", "''", "?", "?", "?", "?", "?", "''", "''", "''", "?", "?", "''", "?", "0", "0",
                    "'DRAG AND DROP VCARD'", "?", "?", "''", "''", "''", "?", "0", "0", "''", "''"}),
          evenements(db, QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail)"),
                     {"?", "?", "?", "'Systeme'", "?"}),
          contacts(db,
                   QStringLiteral("Insert into Contacts (NumSoc, Titre, Nom, Prenom, Fonction, Service, Telephone, "
                                  "Mobile, Email, Remarques)"),
                   {"?", "''", "?", "?", "?", "''", "?", "?", "?", "''"})
    {
    }
    InsertionMultiple societes, evenements, contacts;
};

bool ecrirePartie(InsertionsCartes& ins, const PartieLot& p, NumerosImport& numeros)
{
    QList<qint64> nums;
    if (!ins.societes.ecrire(p.societes, &nums) || nums.size() != p.societes.size())
        return false;
    for (qsizetype i = 0; i < nums.size(); ++i)
        numeros.noterSociete(p.refsSocietes[i], nums[i]);
    QList<QVariantList> evenements = p.evenements, contacts = p.contacts;
    for (QVariantList& e : evenements)
        e[0] = numeros.societe(e[0].toLongLong());
    for (QVariantList& c : contacts)
        c[0] = numeros.societe(c[0].toLongLong());
    if (!ins.evenements.ecrire(evenements) || !ins.contacts.ecrire(contacts, &nums) || nums.size() != contacts.size())
        return false;
    for (qsizetype i = 0; i < nums.size(); ++i)
        numeros.noterContact(p.refsContacts[i], nums[i]);
    return true;
}

// The cards of a lot, looked up together (the base's rows and those the import created) and
// handed to the lanes, with what each would have found had they been written one by one: a
// contact known by its address or, without one, by its name within its company, a company by
// its name as read or as stored, the base's rows before those of the import, the import's own
// in card order. `derniers` takes the last card's company and contact.
bool decomposerLot(Database& db, ClesCartes& cles, const QList<CarteImportee>& cartes, const InstantLot& instant,
                   CreesParImport& import, QList<PartieLot>& parties, LotCartes& lot, std::pair<RefImport, RefImport>& derniers,
                   QString& erreur)
{
    const auto echec = [&] {
        erreur = db.lastError().description;
        return false;
    };
    const qsizetype n = cartes.size();
    QStringList emails, noms, prenoms, organisations, raisons;
    for (const CarteImportee& c : cartes) {
        emails << c.email.left(50);
        noms << c.nom.left(30);
        prenoms << c.prenom.left(30);
        organisations << c.organisation;
        raisons << NormaliserMajuscules(c.organisation).left(50);
    }
    // A contact is known by its name only where its card has no address: a lot whose cards all
    // have one needs no key of the names.
    bool sansAdresse = false;
    for (const QString& e : emails)
        sansAdresse = sansAdresse || e.isEmpty();
    QList<QByteArray> kEmail, kNom, kPrenom, kOrg, kRaison;
    QStringList nomsSocietes = organisations;
    nomsSocietes += raisons;
    if (sansAdresse && (!cles.nom.cles(noms, kNom) || !cles.prenom.cles(prenoms, kPrenom)))
        return echec();
    if (!sansAdresse) {
        kNom.resize(n);
        kPrenom.resize(n);
    }
    const QString tContacts = db.tableSpelling(QStringLiteral("Contacts"));
    const QString tSocietes = db.tableSpelling(QStringLiteral("Societes"));
    // The base's contacts of the lot's addresses, the last by number for each, and the base's
    // companies of the lot's names, the first by number for each, as a card written alone
    // takes them (`importerCarte`). The rows come in no order: the numbers choose.
    QHash<QByteArray, std::pair<qint32, qint32>> contactParEmail;
    const auto contactLu = [&](const QByteArray& k, qint32 num, qint32 soc) {
        auto it = contactParEmail.find(k);
        if (it == contactParEmail.end())
            contactParEmail.insert(k, {soc, num});
        else if (num > it->second)
            *it = {soc, num};
    };
    QHash<QByteArray, qint32> societeParNom;
    const auto societeLue = [&](const QByteArray& k, qint32 num) {
        auto it = societeParNom.find(k);
        if (it == societeParNom.end())
            societeParNom.insert(k, num);
        else if (num < *it)
            *it = num;
    };
    if (db.isMySql()) {
        // The server finds each text's rows with its key, a statement for many texts.
        QList<QByteArray> kSocietes;
        if (!cles.email.clesEtLignes(emails, kEmail, tContacts, QStringLiteral("Num, NumSoc"), true,
                                     [&](const QByteArray& k, std::span<const QByteArrayView> c) {
                                         contactLu(k, c[0].toInt(), c[1].toInt());
                                     })
            || !cles.raison.clesEtLignes(nomsSocietes, kSocietes, tSocietes, QStringLiteral("Num"), false,
                                         [&](const QByteArray& k, std::span<const QByteArrayView> c) {
                                             societeLue(k, c[0].toInt());
                                         }))
            return echec();
        kOrg = kSocietes.mid(0, n);
        kRaison = kSocietes.mid(n);
    } else {
        if (!cles.email.cles(emails, kEmail) || !cles.raison.cles(nomsSocietes, kOrg))
            return echec();
        kRaison = kOrg.mid(n);
        kOrg.resize(n);
        // One text of each key is looked for: the others of the same key find the same rows.
        const auto unParCle = [](const QStringList& textes, const QList<QByteArray>& k, bool sansVides) {
            QStringList d;
            QSet<QByteArray> vues;
            for (qsizetype i = 0; i < textes.size(); ++i)
                if ((!sansVides || !textes[i].isEmpty()) && !vues.contains(k[i])) {
                    vues.insert(k[i]);
                    d << textes[i];
                }
            return d;
        };
        if (!lireParListe(db, QStringLiteral("select Num, NumSoc, %1 from %2 where ").arg(cles.email.expressionCle(), tContacts),
                          QStringLiteral("Email"), QString(), unParCle(emails, kEmail, true), {},
                          [&](std::span<const QByteArrayView> c) {
                              contactLu(cles.email.cleLue(c[2]), c[0].toInt(), c[1].toInt());
                              return true;
                          })
            || !lireParListe(db, QStringLiteral("select Num, %1 from %2 where ").arg(cles.raison.expressionCle(), tSocietes),
                             QStringLiteral("RaisonSociale"), QString(), unParCle(nomsSocietes, kOrg + kRaison, false), {},
                             [&](std::span<const QByteArrayView> c) {
                                 societeLue(cles.raison.cleLue(c[1]), c[0].toInt());
                                 return true;
                             }))
            return echec();
    }
    const auto societeExistante = [&](qsizetype j) {
        const qint32 a = societeParNom.value(kOrg[j], 0), b = societeParNom.value(kRaison[j], 0);
        return a > 0 && b > 0 ? qMin(a, b) : qMax(a, b);
    };
    // The contacts named like an address-less card in the company it finds, the import's
    // companies known by their place.
    const auto cleNom = [&](RefImport societe, const QByteArray& nom, const QByteArray& prenom) {
        return QByteArray::number(import.numeros.canonique(societe)) + '\x01' + nom + '\x01' + prenom;
    };
    QHash<QByteArray, qint32> contactParNom;
    {
        QStringList societes, nomsCherches;
        for (qsizetype j = 0; j < n; ++j)
            if (emails[j].isEmpty() && societeExistante(j) > 0) {
                societes << QString::number(societeExistante(j));
                nomsCherches << noms[j];
            }
        societes = distincts(societes, false);
        for (qsizetype i = 0; i < societes.size(); i += 500) {
            const QStringList morceau = societes.mid(i, 500);
            QVariantList avant;
            for (const QString& s : morceau)
                avant << s.toLongLong();
            if (!lireParListe(db,
                              QStringLiteral("select Num, NumSoc, %1, %2 from %3 where NumSoc%4 and ")
                                  .arg(cles.nom.expressionCle(), cles.prenom.expressionCle(), tContacts, listeMarques(morceau.size())),
                              QStringLiteral("Nom"), QString(), distincts(nomsCherches, false), avant,
                              [&](std::span<const QByteArrayView> c) {
                                  const QByteArray k = cleNom(c[1].toLongLong(), cles.nom.cleLue(c[2]), cles.prenom.cleLue(c[3]));
                                  const qint32 num = c[0].toInt();
                                  auto it = contactParNom.find(k);
                                  if (it == contactParNom.end())
                                      contactParNom.insert(k, num);
                                  else if (num < *it)
                                      *it = num;
                                  return true;
                              }))
                return echec();
        }
    }

    // Each card in turn, its rows on the lane of its company.
    parties = QList<PartieLot>(import.voies);
    for (qsizetype j = 0; j < n; ++j) {
        const CarteImportee& c = cartes[j];
        if (!emails[j].isEmpty()) {
            if (const auto it = contactParEmail.constFind(kEmail[j]); it != contactParEmail.cend()) {
                derniers = {it->first, it->second};
                ++lot.connus;
                continue;
            }
            if (const auto it = import.contactParEmail.constFind(kEmail[j]); it != import.contactParEmail.cend()) {
                derniers = *it;
                ++lot.connus;
                continue;
            }
        }
        RefImport societe = societeExistante(j);
        if (societe <= 0) {
            const RefImport a = import.societeParNom.value(kOrg[j], 0), b = import.societeParNom.value(kRaison[j], 0);
            societe = a < 0 && b < 0 ? qMax(a, b) : qMin(a, b);  // the import's first of the two
        }
        if (societe != 0 && emails[j].isEmpty()) {
            const QByteArray k = cleNom(societe, kNom[j], kPrenom[j]);
            const RefImport connu = societe > 0 ? contactParNom.value(k, 0) : 0;
            const RefImport nouveau = import.contactParNom.value(k, 0);
            if (connu > 0 || nouveau != 0) {
                derniers = {societe, connu > 0 ? connu : nouveau};
                ++lot.connus;
                continue;
            }
        }
        PartieLot* p = nullptr;
        if (societe == 0) {
            societe = -(++import.societes);
            p = &parties[import.voie(societe)];
            p->societes.append({raisons[j], c.rue.left(60), c.complement.left(50), c.cp.left(7), c.ville.left(40),
                                c.pays.left(25), c.email.left(40), QString(), c.site.left(80), instant.aujourdhui,
                                c.nomLu.left(50), DecoderEntites(c.note.left(250)).left(250)});
            p->refsSocietes << societe;
            import.societeParNom.insert(kRaison[j], societe);  // the first of a name stays the one found
            lot.societeCreee = true;
        } else {
            p = &parties[import.voie(societe)];
        }
        const RefImport contact = -(++import.contacts);
        p->evenements.append({societe, instant.maintenant, instant.maintenant,
                              QStringLiteral("Création par fichier VCF, par ") + state().Utilisateur});
        p->contacts.append({societe, noms[j], prenoms[j], c.fonction.left(50), c.telephoneContact().left(20),
                              c.mobile.left(20), emails[j]});
        p->refsContacts << contact;
        ++p->crees;
        if (!emails[j].isEmpty() && !import.contactParEmail.contains(kEmail[j]))
            import.contactParEmail.insert(kEmail[j], {societe, contact});
        if (sansAdresse) {
            const QByteArray k = cleNom(societe, kNom[j], kPrenom[j]);
            if (!import.contactParNom.contains(k))
                import.contactParNom.insert(k, contact);
        }
        derniers = {societe, contact};
    }
    return true;
}

// The lanes that write a server's cards at once (database/EcrituresEnFond).
constexpr int kVoiesServeur = 3;

// The file is read in blocks of this size; a card is read whole, the file never is.
constexpr qint64 kBlocVCard = 256 * 1024;

// The cards of a file read and taken apart on a thread of their own, some ahead of the
// writes: the next cards are read while the base writes a lot (a server's answers, the engine's
// inserts). Each card comes in the file's order, without its values when it has no name. A
// few thousand cards are held ahead at most.
class CartesEnAvance {
public:
    // `lire` gives the next card of the file, false at its end; it runs on the reading thread.
    explicit CartesEnAvance(std::function<bool(platform::VCard&)> lire) : lire_(std::move(lire))
    {
        fil_ = std::thread([this] { lireTout(); });
    }
    ~CartesEnAvance()
    {
        {
            const std::lock_guard<std::mutex> verrou(m_);
            arret_ = true;
        }
        place_.notify_all();
        fil_.join();
    }
    CartesEnAvance(const CartesEnAvance&) = delete;
    CartesEnAvance& operator=(const CartesEnAvance&) = delete;

    // The next card: false at the file's end; `nommee` says whether it has a name (its values
    // in `carte`).
    bool suivante(CarteImportee& carte, bool& nommee)
    {
        if (rang_ >= courant_.size()) {
            std::unique_lock<std::mutex> verrou(m_);
            pret_.wait(verrou, [&] { return !blocs_.empty() || fin_; });
            if (blocs_.empty())
                return false;
            courant_ = std::move(blocs_.front());
            blocs_.pop_front();
            rang_ = 0;
            verrou.unlock();
            place_.notify_one();
        }
        Lue& l = courant_[rang_++];
        nommee = l.nommee;
        if (nommee)
            carte = std::move(l.carte);
        return true;
    }

private:
    struct Lue {
        CarteImportee carte;
        bool nommee = false;
    };
    static constexpr qsizetype kCartesParBloc = 256;
    static constexpr qsizetype kBlocsEnAvance = 16;

    void lireTout()
    {
        std::vector<Lue> bloc;
        bloc.reserve(kCartesParBloc);
        platform::VCard v;
        const auto envoyer = [&]() -> bool {
            std::unique_lock<std::mutex> verrou(m_);
            place_.wait(verrou, [&] { return arret_ || qsizetype(blocs_.size()) < kBlocsEnAvance; });
            if (arret_)
                return false;
            blocs_.push_back(std::move(bloc));
            verrou.unlock();
            pret_.notify_one();
            bloc.clear();
            bloc.reserve(kCartesParBloc);
            return true;
        };
        bool suite = true;
        while (suite && lire_(v)) {
            Lue l;
            l.nommee = lireCarteImportee(v, l.carte);
            bloc.push_back(std::move(l));
            if (qsizetype(bloc.size()) >= kCartesParBloc)
                suite = envoyer();
        }
        if (suite && !bloc.empty())
            envoyer();
        {
            const std::lock_guard<std::mutex> verrou(m_);
            fin_ = true;
        }
        pret_.notify_one();
    }

    std::function<bool(platform::VCard&)> lire_;
    std::mutex m_;
    std::condition_variable pret_, place_;
    std::deque<std::vector<Lue>> blocs_;
    bool fin_ = false, arret_ = false;
    std::vector<Lue> courant_;
    size_t rang_ = 0;
    std::thread fil_;
};

}

QString bilanImportVCard(const ResultatImportVCard& r)
{
    if (r.cartes <= 1 && !r.arret)
        return {};
    QString t = QStringLiteral("%1 carte%4 de visite %5 : %2 contact%3 créé%3")
                    .arg(r.cartes)
                    .arg(r.crees)
                    .arg(r.crees > 1 ? QStringLiteral("s") : QString())
                    .arg(r.cartes > 1 ? QStringLiteral("s") : QString())
                    .arg(r.arret ? QStringLiteral("dans le fichier") : QStringLiteral("lues"));
    if (r.connus > 0)
        t += QStringLiteral(", %1 déjà présent%2").arg(r.connus).arg(r.connus > 1 ? QStringLiteral("s") : QString());
    if (r.sansNom > 0)
        t += QStringLiteral(", %1 sans nom laissée%2 de côté").arg(r.sansNom).arg(r.sansNom > 1 ? QStringLiteral("s") : QString());
    const int restantes = r.cartes - r.crees - r.connus - r.sansNom;
    if (r.arret) {
        return t
               + QStringLiteral(" ; l'import s'est arrêté : %1. %2 carte%3 non importée%3 : relancez l'import du même fichier "
                                "%4, les contacts déjà créés ne le seront pas deux fois.")
                     .arg(r.arret.cause)
                     .arg(restantes)
                     .arg(restantes > 1 ? QStringLiteral("s") : QString())
                     .arg(r.arret.quand);
    }
    if (!r.ok) {
        t += QStringLiteral(" ; l'import s'est arrêté sur une erreur de la base, %1 carte%2 non importée%2")
                 .arg(restantes)
                 .arg(restantes > 1 ? QStringLiteral("s") : QString());
    }
    return t + u'.';
}

ResultatImportVCard importerFichierVCard(Database& db, const QString& chemin, const std::function<void(int)>& suivi)
{
    ResultatImportVCard r;
    const QFileInfo info(chemin);
    if (!info.isFile()) {
        r.ok = true;
        return r;
    }
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) {
        r.errorText = QStringLiteral("Le fichier %1 ne peut être ouvert.").arg(QDir::toNativeSeparators(chemin));
        return r;
    }
    bool illisible = false;
    platform::VCardStream flux([&](QByteArray& suite) {
        if (f.atEnd())
            return false;
        suite = f.read(kBlocVCard);
        illisible = illisible || f.error() != QFileDevice::NoError;
        return !suite.isEmpty();
    });
    bool baseVerifiee = false;
    db.clearHaltingError();
    // The cards go into the base by lots: each card's company, event and contact together,
    // committed a few times a second. The progress is told between two lots only, since the
    // caller lets its window run then.
    LotTransaction transaction(db);
    LotCartes lot;
    InstantLot instant;
    const auto compterLot = [&] {
        r.crees += lot.crees;
        r.connus += lot.connus;
        r.societeCreee = r.societeCreee || lot.societeCreee;
        if (lot.numSoc > 0) {
            r.numSoc = lot.numSoc;
            r.numContact = lot.numContact;
        }
        lot = {};
    };
    // Where the base gives a statement's rows consecutive numbers and the comparisons of the
    // columns are known, the cards of a lot are looked up together and written many to a
    // statement, on lanes of their own (database/EcrituresEnFond) while the next lot is read and
    // looked up; else one by one, each inside the lot's transaction.
    std::optional<ClesCartes> cles;
    bool parLots = false;
    CreesParImport import;
    std::vector<std::shared_ptr<std::optional<InsertionsCartes>>> insertions;  // a lane's, made on its thread
    std::optional<EcrituresEnFond> voies;
    QList<CarteImportee> enAttente;
    constexpr qsizetype kCartesParLot = 2000;
    // The lot on the lanes: what it counts once written.
    struct LotEnCours {
        bool enCours = false;
        int connus = 0;
        int cartesLues = 0;
        std::pair<RefImport, RefImport> derniers{0, 0};
    } enVol;
    std::pair<RefImport, RefImport> derniers{0, 0};
    // Waits for the lot on the lanes; false when one of its writes failed.
    const auto attendreLot = [&]() -> bool {
        if (!enVol.enCours)
            return true;
        enVol.enCours = false;
        if (!voies->attendre())
            return false;
        r.connus += enVol.connus;
        if (enVol.derniers.first != 0) {
            r.numSoc = qint32(import.numeros.societe(enVol.derniers.first));
            r.numContact = qint32(import.numeros.contact(enVol.derniers.second));
        }
        if (suivi)
            suivi(enVol.cartesLues);
        return true;
    };
    // The reading thread ends (at the latest) when this function returns, before the file
    // and the stream it reads are gone.
    CartesEnAvance lues([&](platform::VCard& v) { return flux.next(v); });
    const auto finEnErreur = [&](const QString& erreur) {
        transaction.annuler();
        r.errorText = erreur;
        // What the lanes wrote before the failure counts; the first failure is what is told.
        DbError echecVoies;
        if (voies) {
            attendreLot();
            echecVoies = voies->echec();
        }
        r.arret = arretEcritures(db);
        if (!r.arret && echecVoies.isError()) {
            r.arret = arretEcritures(db, echecVoies);
            r.errorText = echecVoies.description;
        }
        if (r.arret) {
            // The cards after the stop are counted: the report says how many wait.
            CarteImportee reste;
            bool nommee = false;
            while (lues.suivante(reste, nommee)) {
                ++r.cartes;
                if (!nommee)
                    ++r.sansNom;
            }
        }
        if (r.societeCreee)
            ViderCacheSocietes();
        r.cree = r.crees > 0;
        return r;
    };
    // The lot read: looked up, then handed to the lanes once the lot before is written.
    const auto ecrireEnAttente = [&]() -> bool {
        if (enAttente.isEmpty())
            return true;
        instant.maintenant = Clock::now();
        instant.aujourdhui = QDateTime(instant.maintenant.date(), QTime(0, 0));
        QList<PartieLot> parties;
        LotCartes decide;
        QString erreur;
        if (!decomposerLot(db, *cles, enAttente, instant, import, parties, decide, derniers, erreur))
            return false;
        enAttente.clear();
        if (!attendreLot())
            return false;
        for (int v = 0; v < parties.size(); ++v) {
            if (parties[v].crees == 0)
                continue;
            auto partie = std::make_shared<PartieLot>(std::move(parties[v]));
            auto ins = insertions[size_t(v)];
            const bool societes = !partie->societes.isEmpty();
            if (!voies->confier(
                    v,
                    [ins, partie, &import](Database& base) {
                        if (!*ins)
                            ins->emplace(base);
                        return ecrirePartie(**ins, *partie, import.numeros);
                    },
                    [&r, societes, crees = partie->crees] {
                        r.crees += crees;
                        r.societeCreee = r.societeCreee || societes;
                    }))
                return false;
        }
        enVol = {true, decide.connus, r.cartes, derniers};
        return true;
    };
    CarteImportee c;
    bool nommee = false;
    while (lues.suivante(c, nommee)) {
        ++r.cartes;
        if (!nommee) {
            ++r.sansNom;
        } else {
            if (!baseVerifiee) {
                if (!db || !db.isOpen()) {
                    r.errorText = QStringLiteral("La base de données n'est pas ouverte.");
                    return r;
                }
                baseVerifiee = true;
                cles.emplace(db);
                parLots = cles->valides() && InsertionMultiple::clesConsecutives(db);
                if (parLots) {
                    voies.emplace(db, kVoiesServeur);
                    import.voies = voies->voies();
                    for (int v = 0; v < import.voies; ++v)
                        insertions.push_back(std::make_shared<std::optional<InsertionsCartes>>());
                }
            }
            if (parLots) {
                enAttente << std::move(c);
                if (enAttente.size() >= kCartesParLot && !ecrireEnAttente())
                    return finEnErreur(db.lastError().description);
                continue;
            }
            if (!transaction.ouvert()) {
                if (!transaction.commencer())
                    return finEnErreur(db.lastError().description);
                instant.maintenant = Clock::now();
                instant.aujourdhui = QDateTime(instant.maintenant.date(), QTime(0, 0));
            }
            QString erreur;
            switch (importerCarte(db, c, instant, lot, erreur)) {
            case IssueCarte::Creee:
                ++lot.crees;
                break;
            case IssueCarte::Connue:
                ++lot.connus;
                break;
            case IssueCarte::Erreur:
                // The lot goes back whole: its cards are told as not imported.
                return finEnErreur(erreur);
            }
            if (!transaction.uniteEcrite())
                return finEnErreur(db.lastError().description);
        }
        if (!parLots && !transaction.ouvert()) {
            compterLot();
            if (suivi)
                suivi(r.cartes);
        }
    }
    if (!ecrireEnAttente() || !attendreLot())
        return finEnErreur(db.lastError().description);
    if (!transaction.valider())
        return finEnErreur(db.lastError().description);
    compterLot();
    if (suivi)
        suivi(r.cartes);
    if (illisible) {
        r.errorText = QStringLiteral("Le fichier %1 n'a pu être lu jusqu'au bout.").arg(QDir::toNativeSeparators(chemin));
        r.cree = r.crees > 0;
        return r;
    }
    r.ok = true;
    r.cree = r.crees > 0;
    if (r.societeCreee)
        ViderCacheSocietes();
    return r;
}

}
