/*
 * Turns a pasted text into company and contact rows. The text is cut into tokens holding "@"; each
 * token is read into an e-mail, a person and a company name, and is passed over when Contacts
 * already holds that e-mail. What remains is written in a transaction of its own: either a new
 * company with its contact and a creation event, or one contact in the company already bearing
 * that name. A failed address is counted and the list goes on, whereas a halt reported by
 * arretEcritures ends it. The company cache and list are refreshed once, after the loop.
 */
#include "companies/ImportListeEmails.h"

#include "companies/SaisieIdentite.h"
#include "database/ArretEcritures.h"
#include "database/Schema.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Logs.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <QHash>
#include <QRegularExpression>

namespace orv {

namespace {

const QString kLabelListeEmails = QStringLiteral("ImporterListeEmails");

// Both letter tests know capitals without accents only, so the caller passes upper-case text; an
// "É" counts as a consonant.
bool voyelle(QChar c) { return QStringLiteral("AEIOUY").contains(c); }
bool voyelleOuLiquide(QChar c) { return QStringLiteral("AEIOUYHRL").contains(c); }

// A new row of `table`: texts empty, numbers 0, dates without value, then the given columns.
bool insererLigne(Database& db, const QString& table, const QHash<QString, QVariant>& valeurs,
                  const QStringList& exclues = {})
{
    const TableSpec* spec = findTableSpec(table);
    if (!spec)
        return false;
    QStringList colonnes, marques;
    QVariantList liste;
    for (const ColumnSpec& c : spec->columns) {
        // The key column stays out of the statement; the importer reads the new company's number
        // with lastInsertId instead.
        if (c.kind == ColumnKind::Key || exclues.contains(c.name, Qt::CaseInsensitive))
            continue;
        QVariant v;
        // Names are matched here with their exact case: a value whose name is not spelt as in the
        // table's spec is silently left out of the row.
        if (valeurs.contains(c.name))
            v = valeurs.value(c.name);
        else if (c.kind == ColumnKind::Text || c.kind == ColumnKind::LongText)
            v = QString(QLatin1String(""));
        else if (c.kind == ColumnKind::Integer || c.kind == ColumnKind::Decimal || c.kind == ColumnKind::Money
                 || c.kind == ColumnKind::YesNo)
            v = 0;
        else
            continue;  // dates and contents start without a value
        // The three lists grow together, so that the nth "?" is bound to the nth value.
        colonnes << c.name;
        marques << QStringLiteral("?");
        liste << v;
    }
    return db.execute(QStringLiteral("Insert into ") + table + QStringLiteral(" (") + colonnes.join(QStringLiteral(", "))
                          + QStringLiteral(") values (") + marques.join(QStringLiteral(", ")) + QLatin1Char(')'),
                      textesVides(liste));
}

bool insererContact(Database& db, qint64 numSoc, const AdresseLue& a)
{
    const NomsContact n = DecouperNom(a.personne);
    return insererLigne(db, QStringLiteral("Contacts"),
                        {{QStringLiteral("NumSoc"), numSoc},
                         {QStringLiteral("Prenom"), n.prenom},
                         {QStringLiteral("Nom"), n.nom},
                         {QStringLiteral("Email"), a.email}});
}

}

NomsContact DecouperNom(const QString& nomLu)
{
    QString nom = nomLu;
    nom.replace(QLatin1Char('.'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    NomsContact r;
    // The cut is at the first blank, the rest going whole to the surname: "jean.de.la.tour" gives
    // "jean" and "de la tour" before NomPropre.
    if (const qsizetype sp = nom.indexOf(QLatin1Char(' ')); sp >= 0) {
        r.prenom = NomPropre(nom.left(sp));
        r.nom = NomPropre(nom.mid(sp + 1));
        return r;
    }
    const QString maj = nom.toUpper();
    // A letter the name does not have counts as one of the letters listed.
    auto lettre = [&](int i) { return i < maj.size() ? maj.at(i) : QLatin1Char('A'); };
    // Without a blank, initials are guessed from the consonants. "JPMARTIN" gives "JP." and
    // "MARTIN"; this test must come before the next one, which would cut it into "J." and
    // "PMARTIN". "JMARTIN" fails here because its third letter is a vowel, and falls to the
    // one-letter case.
    if (maj.startsWith(QLatin1Char('J')) && !voyelle(lettre(1)) && !voyelleOuLiquide(lettre(2))) {
        r.prenom = maj.left(2) + QLatin1Char('.');
        r.nom = NomPropre(maj.mid(2));
    } else if (!voyelle(lettre(0)) && !voyelleOuLiquide(lettre(1))) {
        // "PMARTIN" gives "P." and "MARTIN", while "CHRISTOPHE" stays whole because the H after
        // the C is one of the letters listed.
        r.prenom = maj.left(1) + QLatin1Char('.');
        r.nom = NomPropre(maj.mid(1));
    } else {
        r.nom = maj;
    }
    return r;
}

QStringList lignesAdresses(const QString& texte)
{
    // The separators of the pasted forms: ";", ",", angle brackets, quotes and every blank
    // or line break (a spreadsheet's tabs too).
    static const QRegularExpression separateurs(QStringLiteral("[;,<>\"\\s]+"));
    QStringList lignes;
    for (const QString& t : texte.split(separateurs, Qt::SkipEmptyParts))
        if (t.contains(QLatin1Char('@')))
            lignes << t;
    return lignes;
}

AdresseLue lireAdresse(const QString& ligne)
{
    AdresseLue a;
    // With a bar the person is what stands before it; without one, the part of the address before
    // "@" serves as the name.
    if (const qsizetype barre = ligne.indexOf(QLatin1Char('|')); barre >= 0) {
        a.personne = ligne.left(barre).trimmed();
        a.email = ligne.mid(barre + 1).trimmed();
    } else {
        a.email = ligne;
        a.personne = NomPropre(ligne.left(ligne.indexOf(QLatin1Char('@'))).trimmed());
    }
    a.societe = NormaliserMajuscules(SocieteDepuisEmail(a.email));
    // When the address gives no company name, the person's name takes its place. Both can be
    // empty, as the importer checks before writing.
    if (a.societe.isEmpty())
        a.societe = NormaliserMajuscules(a.personne);
    return a;
}

ResultatListeEmails ImporterListeEmails(Database& db, const QString& texte, const QString& categorieSaisie,
                                        const SuiviListeEmails& suivi)
{
    ResultatListeEmails r;
    const bool tronque = texte.size() > TailleMaxListeEmails;
    const QString categorie = NormaliserMajuscules(categorieSaisie);
    const QString utilisateur = state().Utilisateur;
    if (db)
        ensureSchemaColumns(db, u"Societes");
    db.clearHaltingError();
    // The server lost or the disk full: no address after can be written, and the list stops
    // there rather than fail each of them.
    ArretEcritures arret;
    for (const QString& ligne : lignesAdresses(texte)) {
        if (suivi.arret && suivi.arret())
            break;
        // The assignment is intended: the halt is kept in `arret`, whose cause and delay go into
        // the final message.
        if ((arret = arretEcritures(db)))
            break;
        const AdresseLue a = lireAdresse(ligne);
        if (suivi.adresse)
            suivi.adresse(a.email);
        if (a.societe.isEmpty())
            continue;
        const QVariant connu = db.scalar(QStringLiteral("Select count(*) from Contacts where Email = ?"), {a.email});
        // A count always returns a row, so an invalid value means that the query failed, not that
        // the address is new.
        if (!connu.isValid()) {
            ++r.echecs;
            continue;
        }
        // A known address counts neither as added nor as failed, which is what lets a user paste
        // the same list again after a halt.
        if (connu.toLongLong() > 0)
            continue;
        if (suivi.progression)
            suivi.progression(r.integres);
        // Yielding comes before beginTransaction, so that whatever runs meanwhile does not fall
        // inside this address's transaction.
        yieldNow(suivi.yield);

        if (!db.beginTransaction()) {
            ++r.echecs;
            continue;
        }
        bool ok = true;
        bool compte = false;
        // When several companies bear the same name, the lowest number receives the contact.
        Recordset societe = db.openRecordset(QStringLiteral("Select Num from Societes where RaisonSociale = ? order by Num"),
                                             {a.societe}, ReadOnly);
        const bool trouve = societe.isOpen() && !societe.Eof();
        const qint64 num = trouve ? societe.toLong(QStringLiteral("Num")) : 0;
        // Noted before Close: a failed read must be told apart from a name not found, or it would
        // create a second company of the same name.
        const bool lu = societe.isOpen();
        societe.Close();
        if (!lu) {
            ok = false;
        } else if (!trouve) {
            QHash<QString, QVariant> v{{QStringLiteral("NomContact"), a.personne},
                                       {QStringLiteral("Email"), a.email},
                                       {QStringLiteral("RaisonSociale"), a.societe},
                                       {QStringLiteral("Categorie"), categorie},
                                       {QStringLiteral("DateCreation"), QDateTime(Clock::today(), QTime(0, 0))},
                                       {QStringLiteral("Proprietaire"), ProprietaireNouvelleSociete()}};
            if (!SocieteDepuisEmail(a.email).isEmpty())
                v.insert(QStringLiteral("SiteWeb"), QStringLiteral("www.") + a.email.mid(a.email.indexOf(QLatin1Char('@')) + 1));
            ok = insererLigne(db, QStringLiteral("Societes"), v);
            // Read straight after the company's insert, since the inserts that follow would change
            // the last number; the contact and the event both hang on it.
            const qint64 numSoc = ok ? db.lastInsertId() : 0;
            if (ok && !a.personne.isEmpty())
                ok = insererContact(db, numSoc, a);
            if (ok)
                ok = db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, Utilisateur, Detail) "
                                               "values (?, ?, 'Reprise', ?)"),
                                textesVides(QVariantList{numSoc, QDateTime(Clock::today(), QTime(0, 0)),
                                 QStringLiteral("Création du contact par copier/coller d'une liste. (") + utilisateur
                                     + QLatin1Char(')')}));
            // Only marks that something new was attempted; the counter itself moves after a
            // successful commit.
            compte = true;
        } else {
            // The first look used the address as pasted; this one uses its lower-case form. If
            // that form is known, nothing is written, the empty transaction is committed and the
            // counter stays.
            const QVariant deja = db.scalar(QStringLiteral("Select count(*) from Contacts where Email = ?"),
                                            {a.email.toLower()});
            ok = deja.isValid();
            if (ok && deja.toLongLong() == 0) {
                ok = insererContact(db, num, a);
                compte = true;
            }
        }
        // The commit is tried only when each step succeeded; a failed commit takes the same path
        // as a failed step.
        if (ok && db.commit()) {
            if (compte)
                ++r.integres;
        } else {
            // The error is copied before the rollback, which could replace it.
            const DbError e = db.lastError();
            db.rollback();
            JournaliserErreur(kLabelListeEmails, e.number, e.description + QStringLiteral(" (") + a.email + QLatin1Char(')'));
            ++r.echecs;
        }
    }
    // The loop asks for a halt only before an address, so one that struck during the last address
    // is caught here.
    if (!arret)
        arret = arretEcritures(db);
    // Done after a halt as well, because the addresses committed before it are already in the
    // tables.
    ViderCacheSocietes();
    RafraichirListeSocietes();
    if (arret) {
        r.message = QStringLiteral("traitement arrêté : ") + arret.cause + QStringLiteral(". ") + QString::number(r.integres)
                    + QStringLiteral(" Contacts intégrés ; les adresses suivantes ne sont pas enregistrées : relancez "
                                     "l'import en collant de nouveau la liste ")
                    + arret.quand + QStringLiteral(", les adresses déjà intégrées ne le seront pas deux fois.");
        r.ok = false;
        return r;
    }
    r.message = QStringLiteral("traitement terminé ") + QString::number(r.integres);
    if (tronque)
        r.message += QStringLiteral(" Contacts intégrés MAIS toute la page n'a pas pu être analysée en raison de sa "
                                    "taille. Veuillez soumettre à nouveau la fin de votre document.");
    else
        r.message += QStringLiteral(" Contacts intégrés");
    if (r.echecs > 0)
        r.message += QStringLiteral(" (") + QString::number(r.echecs)
                     + QStringLiteral(" adresse(s) non enregistrée(s) : erreur de la base de données)");
    r.ok = r.echecs == 0;
    return r;
}

}
