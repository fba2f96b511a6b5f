/*
 * Turns contacts read from the base into text lines, and the text of an address field back into
 * something to search; nothing is kept between calls. A typed field gives a token through
 * saisieDestinataire or jetonCopie, contactsParAdresse finds the matches, listeCompletion lists
 * them and choisirPourCopie writes the chosen line back. The tick-box list starts from
 * contactsDeSociete, and listeSociete produces the lines and ticks that changerCoche takes to
 * rebuild the field. A contact is recognised by finding its address or its line inside the field's
 * text, so a change of line format affects both building and searching.
 */
#include "mail/CompositionAdresses.h"

#include "database/SharedDatabase.h"
#include "database/SqlDialect.h"

namespace orv::composition {

namespace {

// changerCoche cuts a trailing separator with chop(2), so this length and that number must change
// together.
const QString kSeparateurListe = QStringLiteral(", ");

// A base that cannot be opened, a failed query and a query without rows all give the same empty
// list. The fields are read by name, so a statement passed in must select Prenom, Nom, Email and
// NumSoc.
QList<ContactTrouve> lireContacts(const QString& sql, const QVariantList& valeurs)
{
    QList<ContactTrouve> out;
    Database db = OuvrirBase();
    if (!db)
        return out;
    Recordset rs = db.openRecordset(sql, valeurs);
    while (rs.isOpen() && !rs.Eof()) {
        ContactTrouve c;
        c.Prenom = rs.value(QStringLiteral("Prenom")).toString();
        c.Nom = rs.value(QStringLiteral("Nom")).toString();
        c.Email = rs.value(QStringLiteral("Email")).toString();
        c.NumSoc = rs.value(QStringLiteral("NumSoc")).toLongLong();
        out << c;
        rs.MoveNext();
    }
    return out;
}

// contains() is true for an empty text, so a contact without an address counts as already present
// and listeSociete gives it no row.
bool adresseDans(const ContactTrouve& c, const QString& champ) { return champ.contains(c.Email, Qt::CaseSensitive); }

// Removes a list entry from a field: with its following ", " when that form occurs.
void retirerEntree(QString& champ, const QString& entree)
{
    // The last entry of a field has no separator after it and is removed bare; the ", " this
    // leaves at the end is cut by changerCoche.
    const QString avecSeparateur = entree + kSeparateurListe;
    if (champ.contains(avecSeparateur))
        champ.remove(avecSeparateur);
    else
        champ.remove(entree);
}

}

QString ligneCompletion(const ContactTrouve& c)
{
    return (c.Prenom + QLatin1Char(' ') + c.Nom).trimmed() + QLatin1Char('<') + c.Email + QLatin1Char('>');
}

// Surname first, unlike ligneCompletion, so one contact can stand in a field under two different
// texts. The tick boxes depend on this exact text to find and remove an entry.
QString ligneSociete(const ContactTrouve& c)
{
    return c.Nom + QLatin1Char(' ') + c.Prenom + QLatin1Char('<') + c.Email + QLatin1Char('>');
}

QList<ContactTrouve> contactsParAdresse(const QString& jeton)
{
    // The typed text is escaped before the wildcards are put around it, otherwise a wildcard typed
    // by the user would widen the search.
    return lireContacts(QStringLiteral("Select NumSoc, Prenom, Nom, Email from Contacts where Email like ?"),
                        {QLatin1Char('*') + escapeLikeText(jeton) + QLatin1Char('*')});
}

QList<ContactTrouve> contactsDeSociete(qint64 numSoc)
{
    return lireContacts(QStringLiteral("Select NumSoc, Prenom, Nom, Email from Contacts where NumSoc = ?"), {numSoc});
}

std::optional<qint64> societeDeAdresse(const QString& adresse)
{
    Database db = OuvrirBase();
    if (!db)
        return std::nullopt;
    // The query sets no order: when several contacts share the address, the first row read decides
    // the company.
    Recordset rs = db.openRecordset(QStringLiteral("Select NumSoc from Contacts where EMail = ?"), {adresse});
    if (!rs.isOpen() || rs.Eof())
        return std::nullopt;
    return rs.value(0).toLongLong();
}

SaisieDestinataire saisieDestinataire(const QString& champ)
{
    SaisieDestinataire s;
    s.champ = champ;
    s.champ.remove(QChar(8)).remove(QChar(13));
    const qsizetype double_ = s.champ.indexOf(QStringLiteral("><"));
    if (double_ >= 0) {
        s.champ = s.champ.mid(double_ + 1);
        s.champ.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    }
    if (!s.champ.contains(QLatin1Char('@')) && s.champ.size() >= 2)
        s.jeton = s.champ;
    return s;
}

std::optional<QString> jetonCopie(const QString& champ, bool cci)
{
    if (champ.trimmed().size() < 2)
        return std::nullopt;
    const auto separateurDes = [&](qsizetype depuis) {
        for (qsizetype i = depuis; i < champ.size(); ++i)
            if (champ.at(i) == QLatin1Char(',') || champ.at(i) == QLatin1Char(';'))
                return true;
        return false;
    };
    if (separateurDes(cci ? 1 : 0)) {
        QString t = champ;
        if (champ.indexOf(QLatin1Char(';'), 1) >= 1)
            t.replace(QLatin1Char(';'), QLatin1Char(','));
        const QString jeton = t.mid(t.lastIndexOf(QLatin1Char(',')) + 1).trimmed();
        if (jeton.contains(QLatin1Char('@')) || jeton.size() < 2)
            return std::nullopt;
        return jeton;
    }
    if (champ.contains(QLatin1Char('@')))
        return std::nullopt;
    return champ;
}

QStringList listeCompletion(const QList<ContactTrouve>& trouves, ChampAdresse champ, const QString& destinataire,
                            const QString& copie, const QString& copieI)
{
    QStringList l;
    if (trouves.isEmpty())
        return l;
    // When contacts were found but the filter drops them all, the list still holds this blank
    // line, which differs from the empty list of a search without result.
    l << QString();
    for (const ContactTrouve& c : trouves) {
        if (champ != ChampAdresse::Destinataire
            && (adresseDans(c, destinataire) || adresseDans(c, copie) || adresseDans(c, copieI)))
            continue;
        l << ligneCompletion(c);
    }
    return l;
}

QString choisirPourCopie(const QString& champ, const QString& ligne)
{
    if (!champ.contains(QLatin1Char(',')) && !champ.contains(QLatin1Char(';')))
        return ligne;
    QString t = champ;
    t.replace(QLatin1Char(';'), QLatin1Char(','));
    return t.left(t.lastIndexOf(QLatin1Char(',')) + 1) + QLatin1Char(' ') + ligne;
}

QString adresseDeLigne(const QString& ligne)
{
    const qsizetype debut = ligne.indexOf(QLatin1Char('<'));
    if (debut < 0)
        return QString();
    const qsizetype fin = ligne.indexOf(QLatin1Char('>'), debut + 1);
    return fin < 0 ? QString() : ligne.mid(debut + 1, fin - debut - 1);
}

ListeSociete listeSociete(const QList<ContactTrouve>& contacts, ChampAdresse champ, const QString& destinataire,
                          const QString& copieActuelle, const QString& copieIActuelle, bool listeOuverte)
{
    ListeSociete l;
    // Closing the list: the copy fields count as empty.
    const QString copie = listeOuverte ? QString() : copieActuelle;
    const QString copieI = listeOuverte ? QString() : copieIActuelle;
    int cochees = 0;
    for (const ContactTrouve& c : contacts) {
        const QString ligne = ligneSociete(c);
        switch (champ) {
        case ChampAdresse::Destinataire:
            if (!adresseDans(c, destinataire) && !adresseDans(c, copie) && !adresseDans(c, copieI)) {
                l.lignes << ligne;
                l.coches << false;
            }
            break;
        case ChampAdresse::Copie:
        case ChampAdresse::CopieI: {
            const QString& propre = champ == ChampAdresse::Copie ? copie : copieI;
            const QString& autre = champ == ChampAdresse::Copie ? copieI : copie;
            if (!adresseDans(c, destinataire) && !adresseDans(c, autre)) {
                l.lignes << ligne;
                l.coches << false;
            }
            // A contact refused by the test above has no row, so the loop finds nothing to tick
            // and cochees does not grow.
            if (adresseDans(c, propre))
                for (qsizetype i = 0; i < l.lignes.size(); ++i)
                    if (l.lignes.at(i) == ligne) {
                        l.coches[i] = true;
                        ++cochees;
                    }
            break;
        }
        }
    }
    if (champ != ChampAdresse::Destinataire && !listeOuverte && l.lignes.size() > 1) {
        l.lignes.prepend(QStringLiteral("Tous"));
        l.coches.prepend(false);
        // The size now includes the "Tous" row, hence the + 1: three contacts all ticked give 4
        // rows against 3 + 1.
        if (l.lignes.size() == cochees + 1) {
            l.coches[0] = true;
            l.tous = true;
        }
    }
    return l;
}

Coche changerCoche(const QString& champ, const QStringList& lignes, QList<bool> coches, int index, bool tous)
{
    Coche r{champ, coches, tous};
    // Also rules out an empty list, which the calls to first() below rely on.
    if (index < 0 || index >= lignes.size() || coches.size() != lignes.size())
        return r;
    const bool avecTous = lignes.first() == QLatin1String("Tous");
    // Without a "Tous" row, a change is handled on row 0 alone: a closed list for a copy field
    // gets "Tous" as soon as it has two rows.
    if (!avecTous) {
        if (index != 0 || lignes.first().isEmpty())
            return r;
        const QString& entree = lignes.first();
        if (!r.champ.isEmpty()) {
            if (coches.first())
                r.champ += kSeparateurListe + entree;
            else
                retirerEntree(r.champ, entree);
        } else if (coches.first()) {
            r.champ = entree;
        }
    } else {
        if (index == 0) {
            // The new state comes from the mark passed in, not from the tick of row 0, and is
            // copied to all rows.
            r.tous = !tous;
            for (qsizetype i = 0; i < r.coches.size(); ++i)
                r.coches[i] = r.tous;
        } else if (tous) {
            r.tous = false;
            r.coches[0] = false;
        } else {
            bool toutes = true;
            for (qsizetype i = 1; i < r.coches.size(); ++i)
                toutes = toutes && r.coches.at(i);
            if (toutes) {
                r.coches[0] = true;
                r.tous = true;
            }
        }
        if (!r.champ.isEmpty()) {
            // With a separator added at the end, the last entry has the same form as the others
            // and can be removed together with its ", ". Unticking A in "A, B" goes through "A, B,
            // " and "B, " to "B".
            r.champ += kSeparateurListe;
            for (qsizetype i = 1; i < lignes.size(); ++i) {
                const bool present = r.champ.contains(lignes.at(i));
                // A contact whose address is already there, in whatever form, is not added twice.
                const QString adresse = adresseDeLigne(lignes.at(i));
                if (r.coches.at(i) && !present && !(!adresse.isEmpty() && r.champ.contains(adresse)))
                    r.champ += lignes.at(i) + kSeparateurListe;
                else if (!r.coches.at(i) && present)
                    retirerEntree(r.champ, lignes.at(i));
            }
        } else {
            for (qsizetype i = 1; i < lignes.size(); ++i)
                if (r.coches.at(i))
                    r.champ += lignes.at(i) + kSeparateurListe;
        }
    }
    if (r.champ.endsWith(kSeparateurListe) && r.champ.size() > 1)
        r.champ.chop(2);
    return r;
}

}
