/*
 * Files the sender of a received message in the base, as a new contact of a known company or as a
 * new company with its contact. creerContactOuProspect looks up the guessed company name and hands
 * over to contactDansSociete or creerProspect. The TravailMessage carries the input and also
 * receives the outcome: the company and contact numbers and the result text. The company number
 * has to be known before the contact and the history event are inserted, since both rows refer to
 * it.
 */
#include "mail/CreationProspect.h"

#include "documents/AnalyserSignature.h"
#include "shared/CasseNoms.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Logs.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/settings/KeysReception.h"
#include "shared/TextForms.h"

namespace orv {

namespace {

const QString kLabelCreation = QStringLiteral("MAJbaseCourrier");
const QString kTrait = QStringLiteral(" ______________________________________");

// These values index the list returned by identiteExpediteur, so their order must follow the field
// order of AnalyserSignature and of t.identite. There are twelve of them, the length to which both
// lists are padded.
enum Champ { Nom, Prenom, Fonction, Societe, Adresse1, CP, Ville, Telephone, Fax, Mobile, Email, SiteWeb };

void debugCreation(const QString& cle, const QString& valeur) { JournaliserDebug(kLabelCreation, cle, valeur); }

// The same date fills DateEvenement and DateCreationEvt; both callers pass the message's own time.
bool insererEvenement(Database& base, qint64 numSoc, const QDateTime& date, const QString& detail)
{
    return base.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, "
                                       "Utilisateur, Detail) values (?, ?, ?, 'Systeme', ?)"),
                        {numSoc, date, date, detail});
}

// The first company of that name (the base's own comparison, case ignored), or 0.
qint64 societeNommee(Database& base, const QString& nom, QString* raison = nullptr)
{
    // 0 also stands for a recordset that did not open. `raison` receives the name as the base
    // spells it and is left untouched when 0 is returned.
    Recordset rs = base.openRecordset(QStringLiteral("Select Num, RaisonSociale from Societes where RaisonSociale = ?"),
                                      {nom}, ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return 0;
    if (raison)
        *raison = rs.text(QStringLiteral("RaisonSociale"));
    return rs.toLong(QStringLiteral("Num"));
}

void contactDansSociete(TravailMessage& t, Database& base, qint64 numSoc, const QString& raison)
{
    const QString nom = nomDepuisAdresse(t.adresseTraitee);
    QString prenom, nomFamille = nom;
    // The name is split at its first space: "J. Dupont" gives "J." as first name and "Dupont" as
    // surname. Without a space the whole name is the surname and the first name stays empty.
    if (const qsizetype sp = nom.indexOf(QLatin1Char(' ')); sp >= 0) {
        prenom = properName(nom.left(sp));
        nomFamille = nom.mid(sp + 1).trimmed();
    }
    if (base.execute(QStringLiteral("Insert into Contacts (NumSoc, Prenom, Nom, Telephone, Mobile, Fonction, "
                                    "Remarques, Email) values (?, ?, ?, '', '', '', '', ?)"),
                     {numSoc, prenom, nomFamille, t.adresseTraitee}))
        t.numContactMessage = qint32(base.lastInsertId());
    // The message is tied to the company even if the contact row was refused; in that case
    // numContactMessage keeps its earlier value.
    t.numSocMessage = numSoc;
    if (!t.noSuivi) {
        const QString detail = detailReception(t.nomExpediteur, t.emailExpediteur, t.sujet, t.contenu);
        insererEvenement(base, numSoc, t.dateHeure, detail);
        debugCreation(QStringLiteral("Enregsitrement Evt New contact Numsoc"), QString::number(numSoc));
        debugCreation(QStringLiteral("Enregsitrement Evt New contact Detail"), detail);
    }
    t.resultat = QStringLiteral("Ajout contact ") + nom + QStringLiteral(" dans la société ") + raison;
}

QStringList identiteExpediteur(const TravailMessage& t)
{
    if (t.analyseContenu) {
        QStringList id = t.identite;
        // Padding lets the Champ values index the list without a range check, however few fields
        // the analysis gave.
        while (id.size() < 12)
            id << QString();
        // An analysed identity without a company name takes the guessed one, the name the
        // search for an existing company used.
        if (id[Societe].trimmed().isEmpty())
            id[Societe] = t.societeDevinee;
        return id;
    }
    QStringList id = AnalyserSignature(t.contenu + kCrLf + t.adresseTraitee + kCrLf + QStringLiteral("    "))
                         .split(QLatin1Char(';'));
    while (id.size() < 12)
        id << QString();
    // The sender's address and the guessed company replace whatever the signature gave for these
    // two fields. The company must be the name already searched for by creerContactOuProspect.
    id[Email] = t.emailExpediteur;
    id[Societe] = t.societeDevinee;
    const QString& affiche = t.nomExpediteur;
    if (const qsizetype sp = affiche.indexOf(QLatin1Char(' ')); sp >= 0) {
        const QString premier = affiche.left(sp);
        // A display name "Jean Dupont" replaces the signature's name if "Jean" is a known first
        // name. Otherwise it serves only when the signature gave no surname.
        if (id[Nom].isEmpty() || EstPrenom(premier)) {
            id[Prenom] = premier;
            id[Nom] = affiche.mid(sp + 1);
        }
    } else if (id[Nom].isEmpty()) {
        QString n = affiche;
        if (const qsizetype at = n.indexOf(QLatin1Char('@')); at >= 0)
            n = n.left(at + 1);
        id[Nom] = NomPropre(NormaliserMajuscules(n));
    }
    return id;
}

void creerProspect(TravailMessage& t, Database& base)
{
    ProgramState& st = state();
    // A message that already has a type, a setting turned off or an address containing "reply" in
    // any case creates nothing.
    if (!t.type.isEmpty() || !readSetting(keys::CreactionProspect)
        || t.adresseTraitee.toUpper().contains(QStringLiteral("REPLY")))
        return;
    const QStringList id = identiteExpediteur(t);
    const bool societe = !id[Societe].trimmed().isEmpty();
    const bool email = !id[Email].trimmed().isEmpty();
    const bool coordonnees = !id[Adresse1].isEmpty() || !id[Telephone].isEmpty() || !id[Mobile].isEmpty();
    // Company and e-mail together are enough, and so is either one with a street address, a
    // telephone or a mobile. A telephone alone is refused, and so is a company name alone.
    if (!((societe && email) || coordonnees) || !(societe || email))
        return;
    // An analysed identity can name another company than the guessed one, so the name about to be
    // inserted is looked up too. If it exists, nothing is written, not even a contact.
    if (societeNommee(base, id[Societe]) > 0)
        return;

    QString siteWeb = id[SiteWeb];
    if (siteWeb.isEmpty() && !SocieteDepuisEmail(t.adresseTraitee).isEmpty())
        siteWeb = QStringLiteral("www.") + t.adresseTraitee.mid(t.adresseTraitee.indexOf(QLatin1Char('@')) + 1);
    QString proprietaire;
    // Without ResppourCV the owner stays empty. The service is taken when ServicepourSoc is set
    // and MonService is filled, else the user.
    if (readSetting(keys::ResppourCV))
        proprietaire = readSetting(keys::ServicepourSoc) && !st.MonService.isEmpty() ? st.MonService
                                                                                                  : st.Utilisateur;
    const QString nomContact = properName((id[Prenom] + QLatin1Char(' ') + id[Nom]).trimmed());
    // Cut to the widths the rows keep.
    if (!base.execute(
            QStringLiteral("Insert into Societes (RaisonSociale, Adresse1, Adresse2, CP, Ville, Pays, Telephone, Fax, "
                           "Email, SiteWeb, IP, Categorie, Proprietaire, NomContact, DateCreation, APE, Siret, "
                           "MaisonMere, Free1, Free2, Free3, Free4, Effectif, CA) values (?, ?, '', ?, ?, '', ?, ?, ?, "
                           "?, ?, 'PROSPECTS AUTO', ?, ?, ?, '', '', '', '', '', '', '', 0, 0)"),
            {id[Societe].left(50), id[Adresse1].left(50), id[CP].left(7), id[Ville].left(30), id[Telephone].left(20),
             id[Fax].left(15), id[Email].left(40), siteWeb.left(80), t.ip.left(17), proprietaire, nomContact.left(50),
             QDateTime(Clock::today(), QTime(0, 0))}))
        return;
    // Read before the contact is inserted, because that insert changes what lastInsertId()
    // returns.
    const qint64 numSoc = base.lastInsertId();
    t.numSocMessage = numSoc;
    t.resultat = QStringLiteral("Creation ") + id[Societe];
    if (!t.adresseTraitee.isEmpty() || !id[Nom].isEmpty()) {
        if (base.execute(QStringLiteral("Insert into Contacts (NumSoc, Prenom, Nom, Telephone, Mobile, Email, Fonction, "
                                        "Remarques) values (?, ?, ?, ?, ?, ?, ?, '')"),
                         {numSoc, properName(id[Prenom]), id[Nom].left(30), id[Telephone].left(50), id[Mobile],
                          id[Email].left(50), id[Fonction].left(50)}))
            t.numContactMessage = qint32(base.lastInsertId());
    }
    QString detail = QStringLiteral("Creation auto par E-mail de : ") + t.nomExpediteur;
    if (!t.nomExpediteur.contains(QLatin1Char('@')) && t.emailExpediteur.contains(QLatin1Char('@')))
        detail += QLatin1Char('<') + t.emailExpediteur + QLatin1Char('>');
    detail += kCrLf + QStringLiteral("Sujet : ") + t.sujet + kCrLf + kTrait + kCrLf + t.contenu;
    if (!t.noSuivi)
        insererEvenement(base, numSoc, t.dateHeure, detail);
    debugCreation(QStringLiteral("Enregsitrement Evt New Soc Numsoc"), QString::number(numSoc));
    debugCreation(QStringLiteral("Enregsitrement Evt New Soc Detail"), detail);
    // Reached only once a company row has been added; contactDansSociete adds none and does not
    // make this call.
    ViderCacheSocietes();
}

}

QString nomDepuisAdresse(const QString& adresse)
{
    const qsizetype at = adresse.indexOf(QLatin1Char('@'));
    // An address without "@" gives an empty name.
    QString nom = NomPropre(NormaliserMajuscules(at < 0 ? QString() : adresse.left(at + 1)));
    static const QString voyelles = QStringLiteral("AEIOUY");
    static const QString suivantes = QStringLiteral("aeiouyhrl");
    // A consonant followed by a letter outside `suivantes` is read as an initial stuck to the
    // surname. "Jdupont" is split into "J. " and "dupont", while "Martin" and "Christian" stay
    // whole because of their "a" and "h". The test expects a capital first and lower case after
    // it, and the space added here is where contactDansSociete splits.
    if (nom.size() >= 2 && !voyelles.contains(nom.at(0)) && !suivantes.contains(nom.at(1)))
        nom = nom.left(1) + QStringLiteral(". ") + NomPropre(nom.mid(1).trimmed());
    return nom;
}

void creerContactOuProspect(TravailMessage& t, Database& base)
{
    QString raison;
    if (const qint64 numSoc = societeNommee(base, t.societeDevinee, &raison); numSoc > 0)
        contactDansSociete(t, base, numSoc, raison);
    else
        creerProspect(t, base);
}

}
