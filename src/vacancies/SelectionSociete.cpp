/*
 * Finds or creates the company a vacancy belongs to and writes it into the vacancy card. A counter
 * of timer ticks decides when a typed text is worth a search, and the search returns contact rows
 * with their numbers. On confirmation those numbers, or the bare text, become a result that tells
 * how the company was obtained. Applying that result to the card is a separate step, so a creation
 * in the base is over before the card is touched.
 */
#include "vacancies/SelectionSociete.h"

#include "database/Schema.h"
#include "database/SqlDialect.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/TextForms.h"
#include "vacancies/FicheAO.h"

#include <QDateTime>

namespace orv {

QString texteLigneSelectSoc(const QString& raison, const QString& nom, const QString& prenom, const QString& fonction)
{
    const QString t = raison + QStringLiteral(" - ") + nom + QLatin1Char(' ') + prenom + QStringLiteral(", ") + fonction;
    // The cut comes first and the padding second, which gives exactly 100 characters either way: a
    // 130-character text loses its last 30, a 40-character one gains 60 blanks.
    return t.left(100).leftJustified(100, QLatin1Char(' '));
}

bool MinuterieSelectSoc::tic(const QString& libelle)
{
    ++compteur_;
    // With ticks alone the eleventh call gets past this test; after four keystrokes the seventh
    // tick does.
    if (compteur_ <= 10)
        return false;
    compteur_ = 0;
    const qsizetype n = libelle.size();
    // The counter was already reset, so a refused text waits another full round. Only an accepted
    // text goes into dernier_: after a search on "dup", going to "du" and back to "dup" starts no
    // new one.
    if (libelle == dernier_ || n < 3 || n > 9)
        return false;
    dernier_ = libelle;
    return true;
}

QList<LigneSelectSoc> chercherContactsSelectSoc(Database& db, const QString& texte)
{
    QList<LigneSelectSoc> out;
    if (texte.isEmpty())
        return out;
    const QString motif = escapeLikeText(texte) + QLatin1Char('*');
    Recordset rs = db.openRecordset(
        QStringLiteral("select Societes.RaisonSociale, Contacts.Nom, Contacts.Prenom, Contacts.Fonction, "
                       "Contacts.NumSoc, Contacts.Num from Contacts inner join Societes on Contacts.NumSoc = Societes.Num "
                       "where (Societes.RaisonSociale like ? or Contacts.Nom like ?) "
                       "and not (Societes.RaisonSociale like ?)"),
        {motif, motif, QStringLiteral("PARTICULIER*")}, ReadOnly);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        LigneSelectSoc l;
        l.texte = texteLigneSelectSoc(rs.text(0), rs.text(1), rs.text(2), rs.text(3));
        l.numSoc = rs.value(4).toLongLong();
        l.numContact = rs.value(5).toLongLong();
        out.append(l);
    }
    return out;
}

namespace {

// A company made by the picker: numbers 0, texts empty, then its category, name and date.
// 0 when the base refuses it.
qint64 creerSocieteSelectSoc(Database& db, const QString& raison)
{
    const TableSpec* t = findTableSpec(u"Societes");
    if (!t)
        return 0;
    QStringList noms;
    QVariantList valeurs;
    for (const ColumnSpec& col : t->columns) {
        switch (col.kind) {
        case ColumnKind::Key:
        case ColumnKind::DateTime:  // no zero date (30/12/1899 on the company card)
        case ColumnKind::Blob:
            break;
        case ColumnKind::Text:
        case ColumnKind::LongText:
            noms << col.name;
            valeurs << QString();
            break;
        default:
            noms << col.name;
            valeurs << 0;
        }
    }
    // Keeps noms and valeurs parallel and names no column twice: a column filled by the loop is
    // overwritten at its index, one it skipped is appended. The comparison minds case, so the
    // names below must be spelt as in the table's specification.
    auto poser = [&](const QString& nom, const QVariant& v) {
        const qsizetype i = noms.indexOf(nom);
        if (i >= 0) {
            valeurs[i] = v;
        } else {
            noms << nom;
            valeurs << v;
        }
    };
    poser(QStringLiteral("Categorie"), select_soc::CategorieCreation);
    poser(QStringLiteral("RaisonSociale"), raison);
    poser(QStringLiteral("DateCreation"), QDateTime(Clock::today(), QTime(0, 0)));
    poser(QStringLiteral("NomContact"), QStringLiteral("Contact"));
    poser(QStringLiteral("Email"), QString());
    QString marques;
    for (qsizetype i = 0; i < noms.size(); ++i)
        marques += i ? QStringLiteral(", ?") : QStringLiteral("?");
    if (!db.execute(QStringLiteral("insert into Societes (") + noms.join(QStringLiteral(", ")) + QStringLiteral(") values (")
                        + marques + QLatin1Char(')'),
                    valeurs))
        return 0;
    return db.lastInsertId();
}

}

// Tries three ways in turn: the chosen row, a lookup, a creation. The result starts as Rien with
// contact -1, so the empty-text return has no outcome to set, and a company looked up or created
// carries no contact number.
ValidationSelectSoc validerSelectSoc(Database& db, const QString& libelle, qint64 numSocChoisi, qint64 numContactChoisi)
{
    ValidationSelectSoc v;
    v.libelle = libelle;
    if (numSocChoisi > 0) {
        v.issue = ValidationSelectSoc::Choisie;
        v.numSoc = numSocChoisi;
        v.numContact = numContactChoisi;
        return v;
    }
    // Nothing typed would match every company: nothing to confirm.
    if (libelle.trimmed().isEmpty())
        return v;
    v.libelle = NormaliserMajuscules(libelle);
    // Of several matches the lowest number wins, not the closest name.
    const QVariant n = db.scalar(QStringLiteral("select Num from Societes where RaisonSociale like ? order by Num"),
                                 {escapeLikeText(v.libelle) + QLatin1Char('*')});
    if (n.isValid() && !n.isNull() && n.toLongLong() > 0) {
        v.issue = ValidationSelectSoc::Trouvee;
        v.numSoc = n.toLongLong();
        return v;
    }
    // The new row's own key, on both engines (the largest number may be another user's row).
    const qint64 cree = creerSocieteSelectSoc(db, v.libelle);
    // Covers a missing table specification as well as a refused insert, since both come back as 0.
    if (cree <= 0) {
        v.issue = ValidationSelectSoc::Erreur;
        v.message = select_soc::ErreurCreation + db.lastError().description;
        AfficherMessage(v.message, 0);
        return v;
    }
    v.issue = ValidationSelectSoc::Creee;
    v.numSoc = cree;
    return v;
}

void appliquerSelectSoc(FicheAO& fiche, const ValidationSelectSoc& v)
{
    if (v.issue == ValidationSelectSoc::Rien || v.issue == ValidationSelectSoc::Erreur)
        return;
    fiche.setValeur(QStringLiteral("NumSoc"), QString::number(v.numSoc));
    fiche.setValeur(QStringLiteral("NumContact"), QString::number(v.numContact));
    const QString tete = v.libelle.left(50).trimmed();
    // Splits at the first separator: "ACME - Dupont Jean, DRH" gives the company "ACME" and the
    // contact "Dupont Jean, DRH". The 3 characters skipped are the separator's own length.
    const qsizetype i = tete.indexOf(QStringLiteral(" - "));
    if (i >= 0) {
        fiche.setValeur(QStringLiteral("NomContact"), tete.mid(i + 3));
        fiche.setValeur(QStringLiteral("RaisonSociale"), tete.left(i));
    } else {
        fiche.setValeur(QStringLiteral("RaisonSociale"), tete);
    }
    for (const char* c : {"Email", "Adresse1", "CP", "Ville", "Telephone"})
        fiche.setValeur(QString::fromLatin1(c), QString());
}

}
