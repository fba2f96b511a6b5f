#include "companies/VCardContact.h"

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
#include <QVariant>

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
    // A contact is known by its e-mail address when the card gives one.
    if (!c.email.isEmpty()) {
        qint32 soc = 0, num = 0;
        if (!premiereLigne(db, QStringLiteral("Select NumSoc, Num from Contacts where Email = ?"), {c.email.left(50)}, &soc,
                           &num))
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
        if (!premiereLigne(db, QStringLiteral("Select Num from Contacts where NumSoc = ? and Nom = ? and Prenom = ?"),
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
        const QString telephone = c.telTravail.isEmpty() ? c.autreTel : c.telTravail;
        if (!db.execute(QStringLiteral("Insert into Societes (RaisonSociale, StatutJuridique, Adresse1, Adresse2, CP, Ville, "
                                       "Pays, APE, Siret, MaisonMere, Email, Telephone, Fax, SiteWeb, Effectif, CA, "
                                       "Categorie, DateCreation, NomContact, Free1, Free2, Free3, Free4, Free5, Free6, IP, "
                                       "Proprietaire) values (?, '', ?, ?, ?, ?, ?, '', '', '', ?, ?, '', ?, 0, 0, "
                                       "'DRAG AND DROP VCARD', ?, ?, '', '', '', ?, 0, 0, '', '')"),
                        {raison, c.rue.left(60), c.complement.left(50), c.cp.left(7), c.ville.left(40), c.pays.left(25),
                         c.email.left(40), telephone.left(20), c.site.left(80), instant.aujourdhui, c.nomLu.left(50),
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
                    {numSoc, nom, prenom, c.fonction.left(50), c.autreTel.left(20), c.mobile.left(20),
                     c.email.left(50)}))
        return echec();
    lot.numSoc = numSoc;
    lot.numContact = qint32(db.lastInsertId());
    lot.societeCreee = lot.societeCreee || societeCreee;
    return IssueCarte::Creee;
}

// The file is read in blocks of this size; a card is read whole, the file never is.
constexpr qint64 kBlocVCard = 256 * 1024;

}

QString bilanImportVCard(const ResultatImportVCard& r)
{
    if (r.cartes <= 1)
        return {};
    QString t = QStringLiteral("%1 cartes de visite lues : %2 contact%3 créé%3")
                    .arg(r.cartes)
                    .arg(r.crees)
                    .arg(r.crees > 1 ? QStringLiteral("s") : QString());
    if (r.connus > 0)
        t += QStringLiteral(", %1 déjà présent%2").arg(r.connus).arg(r.connus > 1 ? QStringLiteral("s") : QString());
    if (r.sansNom > 0)
        t += QStringLiteral(", %1 sans nom laissée%2 de côté").arg(r.sansNom).arg(r.sansNom > 1 ? QStringLiteral("s") : QString());
    if (!r.ok) {
        const int restantes = r.cartes - r.crees - r.connus - r.sansNom;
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
        r.erreur = QStringLiteral("Le fichier %1 ne peut être ouvert.").arg(QDir::toNativeSeparators(chemin));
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
    platform::VCard v;
    bool baseVerifiee = false;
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
    const auto finEnErreur = [&](const QString& erreur) {
        transaction.annuler();
        r.erreur = erreur;
        if (r.societeCreee)
            ViderCacheSocietes();
        r.cree = r.crees > 0;
        return r;
    };
    while (flux.next(v)) {
        ++r.cartes;
        CarteImportee c;
        if (!lireCarteImportee(v, c)) {
            ++r.sansNom;
        } else {
            if (!baseVerifiee) {
                if (!db || !db.isOpen()) {
                    r.erreur = QStringLiteral("La base de données n'est pas ouverte.");
                    return r;
                }
                baseVerifiee = true;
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
        if (!transaction.ouvert()) {
            compterLot();
            if (suivi)
                suivi(r.cartes);
        }
    }
    if (!transaction.valider())
        return finEnErreur(db.lastError().description);
    compterLot();
    if (suivi)
        suivi(r.cartes);
    if (illisible) {
        r.erreur = QStringLiteral("Le fichier %1 n'a pu être lu jusqu'au bout.").arg(QDir::toNativeSeparators(chemin));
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
