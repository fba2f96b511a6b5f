/*
 * Turns a candidate's entry into a selection group into mail requests, then plays them into the
 * compose window. preparerMailsGroupe takes the group's templates out of the setting text, sends
 * each down the contact path or the candidate path, and looks up numbers and recipient in the
 * database. ouvrirMailsGroupe is the half that touches windows and program state. The two entry
 * points differ in where the vacancy number comes from and in the origin they pass, which changes
 * both the template test and what a missing vacancy does.
 */
#include "vacancies/MailsGroupeAO.h"

#include "shared/ComposeWindow.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysChamps.h"
#include "vacancies/ClicsAO.h"

namespace orv {

QList<ModeleGroupe> modelesDuGroupe(const QString& listeGroupes, const QString& categorie)
{
    QList<ModeleGroupe> out;
    for (const QString& item : listeGroupes.split(QLatin1Char('|'))) {
        if (item.size() <= 3)
            continue;
        // Only the first ";" separates, so "A;B;C" gives group "A" and template "B;C". The
        // comparison with the category below is exact, line breaks included, since these are taken
        // out of the template alone.
        const qsizetype pv = item.indexOf(QLatin1Char(';'));
        // An item without ";" names no template (the settings always write one).
        if (pv < 0)
            continue;
        ModeleGroupe m;
        m.groupe = item.left(pv);
        m.modele = item.mid(pv + 1);
        m.modele.remove(QLatin1Char('\r'));
        m.modele.remove(QLatin1Char('\n'));
        if (m.groupe == categorie && !m.modele.isEmpty())
            out.append(m);
    }
    return out;
}

bool modeleVersContact(const QString& modele, OrigineMailGroupe origine)
{
    // The origin relaxes the case for "Prospect -" alone; "Entreprise -" is matched as written for
    // both. Either text may stand anywhere in the template name.
    const Qt::CaseSensitivity casse = origine == OrigineMailGroupe::Arbre ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return modele.contains(QStringLiteral("Prospect -"), casse) || modele.contains(QStringLiteral("Entreprise -"));
}

namespace {

qint64 nombreMailGroupe(const QString& t)
{
    // Empty or non-numeric text gives 0, which the callers treat as no contact.
    bool ok = false;
    const qint64 n = t.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

struct ContactMail {
    QString num, numSoc, nom, prenom, email;
};

std::optional<ContactMail> lireContactMail(Database& db, qint64 num)
{
    if (num <= 0)
        return std::nullopt;
    Recordset rs = db.openRecordset(QStringLiteral("select Num, NumSoc, Nom, Prenom, Email from Contacts where Num = ?"),
                                    {num}, ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return std::nullopt;
    return ContactMail{rs.text(QStringLiteral("Num")), rs.text(QStringLiteral("NumSoc")), rs.text(QStringLiteral("Nom")),
                       rs.text(QStringLiteral("Prenom")), rs.text(QStringLiteral("Email"))};
}

DemandeMailGroupe versCandidat(Database& db, qint64 numCV, const QString& modele)
{
    DemandeMailGroupe d;
    d.modele = modele;
    const QVariant nc = db.scalar(QStringLiteral("select NumContact from CV where Num = ?"), {numCV});
    // A missing candidate row or an empty NumContact returns the template alone: the unset fields
    // leave the window's numbers and recipient as they are.
    if (!nc.isValid() || nc.isNull())
        return d;
    if (const auto c = lireContactMail(db, nc.toLongLong())) {
        d.numContactPrincipale = c->num;
        d.numSoc = c->numSoc;
        d.numContact = c->num;
        d.destinataire = c->nom + QLatin1Char('<') + c->email + QLatin1Char('>');
    }
    return d;
}

DemandeMailGroupe versContact(Database& db, OrigineMailGroupe origine, const QString& numAO, const QString& modele)
{
    DemandeMailGroupe d;
    d.modele = modele;
    d.afficherCandidat = true;
    Recordset rs = db.openRecordset(QStringLiteral("select NumSoc, NumContact from AO where Num = ?"),
                                    {nombreMailGroupe(numAO)}, ReadOnly);
    const bool trouve = rs.isOpen() && !rs.Eof();
    if (origine == OrigineMailGroupe::Fiche) {
        // Set before the lookup result is tested, so the card's path resets the main window's
        // contact even when the vacancy is not found.
        d.numContactPrincipale = QStringLiteral("-1");
        if (!trouve)
            return d;  // the window keeps its numbers and recipient
        d.numSoc = rs.text(QStringLiteral("NumSoc"));
        d.numContact = rs.text(QStringLiteral("NumContact"));
        // Three outcomes: no contact number sets an empty recipient, which is a value and not an
        // unset field; a number with a contact row sets name and mail; a number without a row
        // leaves the recipient unset, so the window keeps its own.
        if (nombreMailGroupe(*d.numContact) <= 0)
            d.destinataire = QString();
        else if (const auto c = lireContactMail(db, nombreMailGroupe(*d.numContact)))
            d.destinataire = (c->prenom + QLatin1Char(' ') + c->nom).trimmed() + QLatin1Char('<') + c->email + QLatin1Char('>');
        return d;
    }
    // Unlike the card's path, the tree's path replaces the numbers with -1 and empties the
    // recipient when the vacancy is missing, but leaves the main window's contact alone.
    if (!trouve) {
        d.numSoc = QStringLiteral("-1");
        d.numContact = QStringLiteral("-1");
        d.destinataire = QString();
        return d;
    }
    const QString nc = rs.text(QStringLiteral("NumContact"));
    // Zero, negative or unreadable numbers become "-1": " 42 " gives "42", "0" gives "-1". The
    // same value then serves the compose window and the main window's contact.
    const QString principal = nombreMailGroupe(nc) > 0 ? nc.trimmed() : QStringLiteral("-1");
    d.numContactPrincipale = principal;
    d.numSoc = rs.text(QStringLiteral("NumSoc"));
    d.numContact = principal;
    if (nombreMailGroupe(principal) <= 0)
        d.destinataire = QString();
    else if (const auto c = lireContactMail(db, nombreMailGroupe(principal)))
        d.destinataire = c->nom + QLatin1Char('<') + c->email + QLatin1Char('>');
    return d;
}

}

QList<DemandeMailGroupe> preparerMailsGroupe(Database& db, OrigineMailGroupe origine, qint64 numCV,
                                             const QString& categorie, const QString& numAO,
                                             const QString& listeGroupes)
{
    QList<DemandeMailGroupe> out;
    for (const ModeleGroupe& m : modelesDuGroupe(listeGroupes, categorie)) {
        if (modeleVersContact(m.modele, origine))
            out.append(versContact(db, origine, numAO, m.modele));
        else
            out.append(versCandidat(db, numCV, m.modele));
    }
    return out;
}

void ouvrirMailsGroupe(const QList<DemandeMailGroupe>& demandes, qint64 numCV)
{
    for (const DemandeMailGroupe& d : demandes) {
        if (d.afficherCandidat && crochetsClicsAO().AfficherItem)
            crochetsClicsAO().AfficherItem(numCV);
        // Done before the compose window is tested, so the field moves even in a run without one.
        if (d.numContactPrincipale)
            state().setField(fields::Principale::NumContact, *d.numContactPrincipale);
        ComposeWindow& w = composeWindow();
        if (!w.ouvrir)
            continue;  // no compose window in this run
        ComposeFields champs;
        champs.NumSoc = d.numSoc;
        champs.NumContact = d.numContact;
        champs.Destinataire = d.destinataire;
        w.ouvrir(champs);
        // The numbers and recipient go in first; the template is applied to the window already
        // opened with them.
        if (w.AfficherModele)
            w.AfficherModele(d.modele);
    }
}

}

#include "database/SharedDatabase.h"
#include "shared/PrincipaleFields.h"

namespace orv {

void PreparerMailCategorie(qint64 numCV, const QString& categorie)
{
    Database db = OuvrirBase();
    const QString numAO = state().field(fields::Principale::NumAO).toString();
    // Raw: an emptied list has no group, where the key's default would bring the built-in ones back.
    ouvrirMailsGroupe(preparerMailsGroupe(db, OrigineMailGroupe::Fiche, numCV, categorie, numAO,
                                          state().setting(keys::ListeGroupes)),
                      numCV);
}

void PreparerMailCategorieAO(qint64 numCV, const QString& categorie, qint64 numAO)
{
    Database db = OuvrirBase();
    // Raw: an emptied list has no group, where the key's default would bring the built-in ones back.
    ouvrirMailsGroupe(preparerMailsGroupe(db, OrigineMailGroupe::Arbre, numCV, categorie, QString::number(numAO),
                                          state().setting(keys::ListeGroupes)),
                      numCV);
}

}
