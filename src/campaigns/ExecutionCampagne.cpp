#include "campaigns/ExecutionCampagne.h"

#include "campaigns/ArbreDestinataires.h"
#include "campaigns/TextesCampagne.h"
#include "mail/EnvoyerEmail.h"
#include "shared/Clock.h"
#include "shared/HtmlText.h"
#include "shared/Logs.h"
#include "shared/Phone.h"
#include "shared/ProgramState.h"
#include "shared/SettingKeys.h"
#include "shared/TreeNodes.h"
#include "templates/RemplacerTout.h"

#include <optional>

namespace orv::campagnes {

RefusDemarrage verifierDemarrage(const QString& typeModele, int typeEnvoi, const QString& corpsCampagne)
{
    if ((typeModele == TypeEmail || typeModele == TypeSms) && typeEnvoi == 1)
        return RefusDemarrage::ModeMapi;
    if (typeModele == TypeEmail) {
        const QString c = corpsCampagne.toLower();
        if (c.contains(QLatin1String("#referenceao")) || c.contains(QLatin1String("#fonctionao")))
            return RefusDemarrage::JetonsOffre;
    }
    return RefusDemarrage::Aucun;
}

QString questionConfirmation(const QString& typeCampagne, const QString& nbDestinataires)
{
    return QStringLiteral("Confirmez vous l'exécution ou la réexécution de cette campagne ") + typeCampagne
         + QStringLiteral(", aux ") + nbDestinataires + QStringLiteral(" destinataires ?");
}

bool demandeAvertissementVolume(const QString& nbDestinataires) { return nombreEnTete(nbDestinataires) > 100; }

QString expediteurCampagne(const QString& champExpediteur, const QString& raisonSociale,
                           const QString& emailSociete, const QString& utilisateur, const QString& monEmail)
{
    if (champExpediteur.contains(QLatin1Char('@')))
        return champExpediteur;
    if (emailSociete.contains(QLatin1Char('@')))
        return raisonSociale + QLatin1Char('<') + emailSociete + QLatin1Char('>');
    return utilisateur + QLatin1Char('<') + monEmail + QLatin1Char('>');
}

QString remplacerJetonsSms(const QString& modele, const QString& numero)
{
    const QString international = FormaterTelephone(numero, PhoneNormal2);
    QString t = modele;
    t.replace(QLatin1String("#mobile#"), numero);
    t.replace(QLatin1String("#mobileint#"), international);
    t.replace(QLatin1String("#mobileint2#"), QLatin1Char('+') + international.mid(2));
    return t;
}

ServicesEnvoi servicesProgramme()
{
    ServicesEnvoi s;
    s.fusionner = [](const QString& texte, qint32 numSoc, qint32 numContact, bool html) {
        return RemplacerTout(texte, numSoc, numContact, 0, 0, 0, false, html ? MergeForm::Html : MergeForm::Plain);
    };
    s.envoyerEmail = [](const QString& de, const QString& a, const QString& sujet, const QString& texte,
                        const QString& html) {
        return EnvoyerEmail(de, a, QString(), QString(), sujet, texte, html, QString());
    };
    s.arretDemande = [] { return false; };
    s.emailSms = [] { return state().setting(keys::EmailSMS); };
    s.objetSms = [] { return state().setting(keys::ObjetSMS); };
    return s;
}

bool ajouterMarqueEvenement(Database& db, qint64 numEvenement, const QString& marque)
{
    return db.execute(QStringLiteral("update Evenements set Detail = ? where Num = ?"),
                      {db.scalar(QStringLiteral("select Detail from Evenements where Num = ?"), {numEvenement}).toString()
                           + ligneResultat(Clock::time(), marque),
                       numEvenement})
        && db.rowsAffected() > 0;
}

bool confirmerMarqueEvenement(Database& db, qint64 numEvenement, const QString& marque)
{
    const QVariant v = db.scalar(QStringLiteral("select Detail from Evenements where Num = ?"), {numEvenement});
    if (!v.isValid())
        return false;
    const QString detail = v.toString();
    const QString nouveau = detail.contains(MarqueNonConfirme) ? confirmerEnvoi(detail, marque)
                                                               : detail + ligneResultat(Clock::time(), marque);
    return db.execute(QStringLiteral("update Evenements set Detail = ? where Num = ?"), {nouveau, numEvenement});
}

namespace {

const QString kLabelDebug = QStringLiteral("mailing");

struct ContactLu {
    qint64 Num = 0;
    qint64 NumSoc = 0;
    QString Nom, Prenom, Email;
    bool emailNull = false;  // no address at all, which an empty one is not
};

std::optional<ContactLu> lireContact(Database& db, const QString& critere, const QVariant& valeur)
{
    Recordset rs = db.openRecordset(
        QStringLiteral("select Num, NumSoc, Nom, Prenom, Email from Contacts where ") + critere + QStringLiteral(" order by Num"),
        {valeur}, ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return std::nullopt;
    return ContactLu{rs.toLong(QStringLiteral("Num")), rs.toLong(QStringLiteral("NumSoc")), rs.text(QStringLiteral("Nom")),
                     rs.text(QStringLiteral("Prenom")), rs.text(QStringLiteral("Email")),
                     rs.isNull(QStringLiteral("Email"))};
}

// The contact an e-mail line is for: the contact number of the line when that contact's
// address is still in the line (an empty address is in every line, a missing one in none); else the first contact with the line's address whose first
// name (or surname, without one) the line holds. A line without a contact number is looked up
// by its address the same way.
std::optional<ContactLu> identifier(Database& db, const QString& ligne, const QString& adresse)
{
    const QString copie = sansFinsFeminines(ligne);
    if (const std::optional<qint64> n = numeroContactLigne(ligne)) {
        if (auto c = lireContact(db, QStringLiteral("Num = ?"), *n))
            if (!c->emailNull && copie.contains(c->Email, Qt::CaseInsensitive))
                return c;
    }
    auto c = lireContact(db, QStringLiteral("Email = ?"), adresse);
    if (!c)
        return std::nullopt;
    const QString nom = c->Prenom.isEmpty() ? c->Nom : c->Prenom;
    if (nom.isEmpty() || !copie.contains(nom, Qt::CaseInsensitive))
        return std::nullopt;
    return c;
}

}

ResultatRun executerEnvoi(Database& db, TreeNodes& arbre, const ParametresRun& p, const ServicesEnvoi& s,
                          const std::function<void(int)>& compteur)
{
    ResultatRun r;
    r.nbRealise = p.nbRealise;
    const bool sms = p.typeModele == TypeSms;
    if (!sms && p.typeModele != TypeEmail)
        return r;

    QString contenuSms;
    if (sms) {
        if (p.modele.isEmpty()) {
            r.fin = FinRun::SansModele;
            return r;
        }
        contenuSms = db.scalar(QStringLiteral("select Contenu from Modeles where NomModele = ?"), {p.modele}).toString();
    }
    const QString expediteur =
        expediteurCampagne(p.expediteur, p.raisonSociale, p.emailSociete, p.utilisateur, p.monEmail);
    // The SMS sender is the company's or the user's, whatever the field holds.
    const QString expediteurSms = expediteurCampagne(QString(), p.raisonSociale, p.emailSociete, p.utilisateur, p.monEmail);

    const int n = arbre.count();
    for (int i = 1; i <= n; ++i) {
        if (s.arretDemande && s.arretDemande()) {
            r.fin = FinRun::Arretee;
            return r;
        }
        const QString cle = arbre.keyAt(i);
        const QString ligne = arbre.text(cle);
        if (!arbre.checked(cle) || !ligne.contains(sms ? QStringLiteral("00") : QStringLiteral("@")))
            continue;
        const std::optional<Cle> k = lireCle(cle);
        if (!k)
            continue;

        QString de, a, sujet, texte, html;
        if (sms) {
            const QString numero = mobileLigne(ligne);
            const qint32 contact = static_cast<qint32>(numeroContactLigne(ligne).value_or(-1));
            const QString message = s.fusionner ? s.fusionner(contenuSms, -1, contact, false) : contenuSms;
            de = expediteurSms;
            a = remplacerJetonsSms(s.emailSms ? s.emailSms() : QString(), numero);
            sujet = remplacerJetonsSms(s.objetSms ? s.objetSms() : QString(), numero);
            texte = message;
            html = message;
        } else {
            const QString adresse = adresseEmailLigne(ligne);
            JournaliserDebug(kLabelDebug, QStringLiteral("reprendre adr"), adresse);
            JournaliserDebug(kLabelDebug, QStringLiteral("reprendre a"), p.corps);
            const std::optional<ContactLu> c = identifier(db, ligne, adresse);
            if (!c) {
                arbre.setForeColor(cle, CouleurNonIdentifie);
                arbre.setChecked(cle, false);
                ++r.nonIdentifies;
                continue;
            }
            const QString corps = corpsAEnvoyer(p.corps);
            html = s.fusionner ? s.fusionner(corps, static_cast<qint32>(c->NumSoc), static_cast<qint32>(c->Num), true) : corps;
            JournaliserDebug(kLabelDebug, QStringLiteral("reprendre a remplacer tout"), html);
            if (!expediteur.contains(QLatin1Char('@'))) {
                r.fin = FinRun::SansExpediteur;
                r.message = MessageSansExpediteur;
                return r;
            }
            // The subject is for the contact the line names, even when the body went to the
            // contact found by the address; a line without a number uses the contact found.
            const qint32 contactSujet = static_cast<qint32>(numeroContactLigne(ligne).value_or(c->Num));
            sujet = s.fusionner ? s.fusionner(p.sujet, -1, contactSujet, false) : p.sujet;
            texte = HtmlVersTexte(html);
            de = expediteur;
            a = adresse;
            JournaliserDebug(kLabelDebug, QStringLiteral("reprendre envoi"),
                             de + QLatin1Char(';') + a + QStringLiteral(";;") + sujet);
        }

        // The mark goes in first: a run killed while the message leaves must not send it again.
        // Without it the recipient is left ticked for a later run.
        if (!ajouterMarqueEvenement(db, k->premier, MarqueNonConfirme))
            continue;
        const bool ok = s.envoyerEmail && s.envoyerEmail(de, a, sujet, texte, html);
        confirmerMarqueEvenement(db, k->premier, ok ? MarqueReussi : MarqueEchec);
        arbre.setForeColor(cle, ok ? CouleurArgent : CouleurEchec);
        arbre.setChecked(cle, false);
        ok ? ++r.reussis : ++r.echecs;
        ++r.nbRealise;
        if (compteur)
            compteur(r.nbRealise);
    }
    db.execute(QStringLiteral("update Campagnes set NbRealise = ? where Num = ?"), {r.nbRealise, p.numCampagne});
    r.message = MessageEnvoiTermine;
    return r;
}

}
