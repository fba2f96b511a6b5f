/*
 * Turns the text of a web page into identity lines, fields joined by ";", and carries such a line
 * into an entry form or the database. identitesPage cleans the text, looks for address blocks and
 * hands the result to IdentiteContenu; ajouterIdentites then merges new lines into a list. From
 * there a line goes to saisieDepuisIdentite, which only fills a record, or to IntegrerIdentite,
 * which writes company, contact and event in one transaction. Both read the fields by position, so
 * the order of fields is shared by the two.
 */
#include "companies/CaptureWeb.h"

#include "database/Schema.h"
#include "documents/IdentiteContenu.h"
#include "shared/CasseNoms.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/TextForms.h"

#include <QRegularExpression>

namespace orv {

namespace {

const QString kLabelWeb = QStringLiteral("formweb");

QString crlf(QString t)
{
    // Pairs are reduced first: with lone CRs replaced before them, one CR LF would count as two
    // line breaks.
    t.replace(kCrLf, QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), kCrLf);
    return t;
}

}

bool adresseSansCapture(const QString& adresse)
{
    // The test is case-sensitive, and the cut at 35 keeps a ".google." deep in a query string from
    // blocking the page.
    const QString debut = adresse.left(35);
    return debut.contains(QStringLiteral("javascript:")) || debut.contains(QStringLiteral(".google."));
}

QString textePage(const QString& adresse, const QString& texteCorps)
{
    // The cut applies to the body before its line breaks are widened, so the result can be longer
    // than the limit. The address must stay the first line: identitesPage takes it back from
    // there.
    return crlf(adresse + QLatin1Char('\n') + texteCorps.left(TailleMaxPageCapturee));
}

QString nettoyerTextePage(const QString& texte)
{
    QString t = texte;
    for (int n = 1; n <= 9; ++n)
        t.replace(QLatin1Char(' ') + QString::number(n) + QLatin1Char(' '), kCrLf);
    // From 10 to 20 two spaces are required in front, so "Lyon 12 rue" keeps its street number
    // while "Lyon  12 rue" is split.
    for (int n = 10; n <= 20; ++n)
        t.replace(QStringLiteral("  ") + QString::number(n) + QLatin1Char(' '), kCrLf);
    t.replace(QStringLiteral("   + "), kCrLf);
    // This comes last because the replacements above can create runs of breaks themselves. The
    // address pattern expects name and street on adjacent lines, and a blank line between them
    // would stop the match.
    static const QRegularExpression lignesVides(QStringLiteral("(\\r\\n){2,}"), QRegularExpression::CaseInsensitiveOption);
    t.replace(lignesVides, kCrLf);
    return t;
}

QString blocsAdresses(const QString& texteNettoye)
{
    // A name line, a street line, a five-digit postcode and a town, a French phone number.
    static const QRegularExpression bloc(QStringLiteral(
        "(.{3,50})(?:\\r\\n)(.{3,50}),?(?:\\r\\n)?,?.{0,3}(\\d\\d\\d\\d\\d).{0,3}?,?([a-zA-Z].{3,50})(?:\\r\\n)"
        "(0\\d.?\\d\\d.?\\d\\d.?\\d\\d.?\\d\\d)"));
    QString blocs;
    // Matches come in page order and do not overlap. Groups 1 to 5 are name, street, postcode,
    // town and phone.
    for (auto it = bloc.globalMatch(texteNettoye); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The postcode and the town on one line, as an address is written: on two lines
        // the identity reader joins neighbouring blocks and reads a street as a surname.
        blocs += m.captured(1) + kCrLf + m.captured(2) + kCrLf + m.captured(3) + QLatin1Char(' ') + m.captured(4) + kCrLf
                 + m.captured(5) + kCrLf + kCrLf;
    }
    return blocs;
}

QStringList identitesPage(const QString& texte)
{
    const QString propre = nettoyerTextePage(texte);
    const QString blocs = blocsAdresses(propre);
    // The blocks keep the page's address in front, as the identity reader reads a page.
    const QString lignes = IdentiteContenu(blocs.isEmpty() ? propre : propre.section(kCrLf, 0, 0) + kCrLf + blocs);
    // split gives at least one piece, even for an empty text, so removeLast has something to
    // remove. A result without a line break therefore yields no identity.
    QStringList morceaux = lignes.split(kCrLf);
    morceaux.removeLast();  // the text after the last line break
    QStringList r;
    // A line of 13 fields already holds 12 separators, so it needs at least nine characters of
    // data to be kept.
    for (const QString& l : std::as_const(morceaux))
        if (l.size() > 20)
            r << l;
    return r;
}

int ajouterIdentites(QStringList& liste, const QStringList& nouvelles)
{
    int n = 0;
    // The check runs against the growing list, so a line repeated within the new ones is also
    // added and counted once.
    for (const QString& l : nouvelles)
        if (!liste.contains(l)) {
            liste << l;
            ++n;
        }
    return n;
}

SaisieSimplifiee saisieDepuisIdentite(const QString& ligne)
{
    QStringList f = ligne.split(QLatin1Char(';'));
    // Padding makes the fixed indexes below valid for short lines. It must come before the
    // reference to f[10], since appending may move the list's storage.
    while (f.size() < 13)
        f << QString();
    const QString& email = f[10];
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    // Without a surname, the part before the "@" stands in for it: x@y gives "x". An e-mail
    // lacking the "@" is taken whole.
    if (!email.isEmpty() && f[1].isEmpty())
        f[1] = at < 0 ? email : email.left(at);
    if (!SocieteDepuisEmail(email).isEmpty() && f[11].isEmpty())
        f[11] = QStringLiteral("www.") + email.mid(at + 1);
    SaisieSimplifiee s;
    s.RaisonSociale = f[0].left(50);
    s.Prenom = f[2];
    s.Nom = f[1];
    s.Fonction = f[3];
    s.Adresse1 = f[4];
    s.CP = f[5];
    s.Ville = f[6];
    s.Telephone = f[7];
    s.Fax = f[8];
    s.Email = email;
    s.SiteWeb = f[11];
    s.Categorie = categories_import::CaptureInternet;
    return s;
}

IntegrationIdentite IntegrerIdentite(Database& db, const QString& ligne)
{
    // A line too short to reach the e-mail (index 10), or without a company name, is dropped
    // before the database is touched. The site at index 11 may be missing; champ then gives an
    // empty text.
    const QStringList f = ligne.split(QLatin1Char(';'));
    if (f.size() < 11 || f[0].isEmpty())
        return IntegrationIdentite::Ignoree;
    auto champ = [&](int i) { return i < f.size() ? f[i] : QString(); };
    const QString raison = f[0];
    const QString nom = nomEnCapitales(champ(1));
    const QString prenom = properName(champ(2));
    const QString fonction = champ(3), adresse = champ(4), cpLu = champ(5), ville = champ(6), tel = champ(7),
                  faxLu = champ(8), email = champ(10), site = champ(11);
    const QString raisonRecherche = NormaliserMajuscules(raison);

    // The error is read before the rollback, which could replace it. The steps below return
    // through here when they fail, the commit included.
    auto echec = [&] {
        const DbError e = db.lastError();
        db.rollback();
        JournaliserErreur(kLabelWeb, e.number, e.description);
        return IntegrationIdentite::Echec;
    };
    // Must run inside the open transaction; the caller turns a false result into echec. With
    // neither surname nor first name, the surname is derived from the e-mail.
    auto ajouterContact = [&](qint64 numSoc) {
        QString n = nom;
        if (n.isEmpty() && prenom.isEmpty())
            n = NomDepuisEmail(email);
        return db.execute(QStringLiteral("Insert into Contacts (NumSoc, Prenom, Nom, Telephone, Mobile, Email, "
                                         "Fonction, Remarques) values (?, ?, ?, ?, '', ?, ?, '')"),
                          textesVides(QVariantList{numSoc, prenom, n, tel.left(50), email.left(50), fonction.left(50)}));
    };

    if (!db || !ensureSchemaColumns(db, u"Societes") || !db.beginTransaction())
        return echec();
    // The company of that name as captured, or as an earlier capture stored it (its search
    // form), so a page integrated twice does not make a second company.
    Recordset rs = db.openRecordset(QStringLiteral("Select Num, Adresse1, Telephone, CP, Ville from Societes where "
                                                   "RaisonSociale = ? or RaisonSociale = ? order by Num"),
                                    {raison, raisonRecherche}, ReadOnly);
    if (!rs.isOpen())
        return echec();
    if (rs.Eof()) {
        rs.Close();
        QString cp = cpLu.left(7);
        QString pays;
        ReglePays(cp, pays, ville.left(30));
        QString fax = NormaliserMajuscules(faxLu);
        fax.remove(QLatin1Char(' '));
        if (!db.execute(QStringLiteral("Insert into Societes (RaisonSociale, Remarques, Adresse1, Adresse2, Telephone, "
                                       "CP, Ville, Pays, Email, Fax, SiteWeb, Categorie, NomContact, DateCreation, "
                                       "Proprietaire, Free1, Free2, Free3, Free4, Effectif, CA) values (?, ?, ?, '', ?, "
                                       "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', '', '', 0, 0)"),
                        textesVides(QVariantList{raisonRecherche,
                         NormaliserMajuscules(raison + QLatin1Char(' ') + nom + QLatin1Char(' ') + prenom),
                         adresse.left(50), tel.left(15), cp, ville.left(30), pays, email.left(50), fax, site,
                         categories_import::CaptureInternet, (nom + QLatin1Char(' ') + prenom).trimmed(),
                         QDateTime(Clock::today(), QTime(0, 0)), ProprietaireNouvelleSociete()})))
            return echec();
        // The number is read before the contact is inserted, as that insert would change the last
        // identifier.
        const qint64 numSoc = db.lastInsertId();
        // A first name alone creates no contact: a surname or an e-mail is needed.
        if ((!nom.isEmpty() || !email.isEmpty()) && !ajouterContact(numSoc))
            return echec();
        const QDateTime maintenant = Clock::now();
        if (!db.execute(QStringLiteral("Insert into Evenements (NumSoc, Detail, DateEvenement, DateCreationEvt, "
                                       "Utilisateur) values (?, ?, ?, ?, 'System')"),
                        textesVides(QVariantList{numSoc, Traduire(QStringLiteral("Création société par saisie simplifiée :")) + kCrLf,
                         maintenant, maintenant})))
            return echec();
        return db.commit() ? IntegrationIdentite::Creee : echec();
    }

    // Among several companies of that name, the lowest number is completed, as the query orders by
    // Num.
    const qint64 numSoc = rs.toLong(QStringLiteral("Num"));
    const QString colonnes[4] = {QStringLiteral("Adresse1"), QStringLiteral("Telephone"), QStringLiteral("CP"),
                                 QStringLiteral("Ville")};
    const QString valeurs[4] = {adresse.left(50), tel.left(15), cpLu.left(7), ville.left(30)};
    // A column counts as empty only when it holds an empty text; NULL is not marked and stays as
    // it is. The flags are taken while the recordset is still open.
    bool vide[4];
    for (int i = 0; i < 4; ++i)
        vide[i] = !rs.isNull(colonnes[i]) && rs.text(colonnes[i]).isEmpty();
    rs.Close();
    // The contact is known when any company has a contact of that e-mail (or, without one,
    // of that surname).
    const QString critere = !email.isEmpty() ? QStringLiteral("Email") : (!nom.isEmpty() ? QStringLiteral("Nom") : QString());
    if (!critere.isEmpty()) {
        const QVariant n = db.scalar(QStringLiteral("Select count(*) from Contacts where ") + critere + QStringLiteral(" = ?"),
                                     {!email.isEmpty() ? email : nom});
        // An invalid value means the count failed, which is not the same as zero contacts found.
        if (!n.isValid())
            return echec();
        if (n.toLongLong() == 0 && !ajouterContact(numSoc))
            return echec();
    }
    // Stored values are never overwritten: an update needs both an empty column and a captured
    // value. The column name comes from the fixed array, the value is bound.
    for (int i = 0; i < 4; ++i)
        if (vide[i] && !valeurs[i].isEmpty()
            && !db.execute(QStringLiteral("Update Societes set ") + colonnes[i] + QStringLiteral(" = ? where Num = ?"),
                           textesVides(QVariantList{valeurs[i], numSoc})))
            return echec();
    // Completee is also the answer when the company and contact were known and nothing had to be
    // written.
    return db.commit() ? IntegrationIdentite::Completee : echec();
}

}
