/*
 * Lists a company's finance documents as fixed-width text lines and stores a quick entry of a new
 * one. InitFinance reads the rows and has ligneFinance pad each value to the widths the headers
 * use, so a fixed-pitch font is needed for the columns to line up. ValiderFinance checks and
 * completes the two totals, inserts the document and its event in one transaction, and only after
 * the commit notes the changes and fires the trigger. Its result carries back the field texts,
 * kept on a refusal and emptied on success.
 */
#include "companies/FinanceSociete.h"

#include "database/JournalSynchro.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/Montant.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysSociete.h"
#include "shared/Triggers.h"
#include "shell/NoticeFile.h"
#include "users/Rights.h"


namespace orv::finance_soc {

namespace {

// Padding by n before cutting to n gives exactly n characters for any text: at 15, "Proposition
// commerciale" becomes "Proposition com".
QString gaucheFinance(const QString& t, int n) { return (t + QString(n, QLatin1Char(' '))).left(n); }

// An amount is never cut: the columns only line up while it fits in its width.
QString droiteFinance(const QString& t, int n) { return t.size() >= n ? t : QString(n - t.size(), QLatin1Char(' ')) + t; }

// Column widths shared by the header and the lines, so each value stands under its heading.
constexpr int kLargeurDate = 10;
constexpr int kLargeurType = 15;
constexpr int kLargeurMontant = 12;
constexpr int kLargeurEtatLarge = 12;
// Longer states are cut: the "Non réglé" that ValiderFinance stores shows as "Non régl" in the
// narrow list.
constexpr int kLargeurEtatEtroit = 8;

// "6 241,20": the amount as the finance window shows it, to the cent.
QString montantListe(const QVariant& v)
{
    // A missing amount leaves the cell blank, which keeps it distinct from a stored 0.
    if (!v.isValid() || v.isNull() || v.toString().isEmpty())
        return QString();
    const std::optional<Montant> m = Montant::lireBase(v);
    // A value that cannot be read as an amount is shown as stored rather than hidden.
    return m ? m->texteAffiche(u',', true) : v.toString();
}

QString dateFinance(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    return shortDateText(v.toDateTime().date());
}

}

QString enteteLarge()
{
    return QStringList{gaucheFinance(QStringLiteral("Date"), kLargeurDate), gaucheFinance(QStringLiteral("Type"), kLargeurType),
                       droiteFinance(QStringLiteral("Total  HT"), kLargeurMontant), droiteFinance(QStringLiteral("TTC"), kLargeurMontant),
                       gaucheFinance(QStringLiteral("Etat"), kLargeurEtatLarge),
                       droiteFinance(QStringLiteral("Règlement"), kLargeurMontant)}
        .join(QLatin1Char(' '));
}

QString enteteEtroite()
{
    return QStringList{gaucheFinance(QStringLiteral("Date"), kLargeurDate), gaucheFinance(QStringLiteral("Type"), kLargeurType),
                       droiteFinance(QStringLiteral("Total HT"), kLargeurMontant), QStringLiteral("Etat")}
        .join(QLatin1Char(' '));
}

const QStringList& typesDocument()
{
    static const QStringList t{QStringLiteral("Devis"), QStringLiteral("Bon de commande"), QStringLiteral("Proposition commerciale"),
                               QStringLiteral("Facture"), QStringLiteral("Avoir")};
    return t;
}

// Values are fetched by field name, and an absent field gives a blank cell. The wide form ends
// with the payment date, unpadded because nothing follows it.
QString ligneFinance(const QVariantMap& r, bool large)
{
    QStringList champs{gaucheFinance(dateFinance(r.value(QStringLiteral("DateCreation"))), kLargeurDate),
                       gaucheFinance(r.value(QStringLiteral("TypeDocument")).toString(), kLargeurType),
                       droiteFinance(montantListe(r.value(QStringLiteral("TotalHT"))), kLargeurMontant)};
    if (large) {
        champs << droiteFinance(montantListe(r.value(QStringLiteral("TotalTTC"))), kLargeurMontant)
               << gaucheFinance(r.value(QStringLiteral("Etat")).toString(), kLargeurEtatLarge)
               << droiteFinance(montantListe(r.value(QStringLiteral("MontantRegle"))), kLargeurMontant)
               << dateFinance(r.value(QStringLiteral("DateReglement")));
    } else {
        champs << gaucheFinance(r.value(QStringLiteral("Etat")).toString(), kLargeurEtatEtroit);
    }
    return champs.join(QLatin1Char(' '));
}

ListeFinance InitFinance(Database& db, qint32 numSoc, int largeurTwips)
{
    ListeFinance l;
    if (numSoc == 0)
        return l;
    // Num settles ties in DateCreation, which are common because ValiderFinance stores the day at
    // midnight: documents of one day keep the order of their numbers.
    const QString sql = QStringLiteral("select Num, DateCreation, TypeDocument, TotalHT, TotalTTC, Etat, MontantRegle, DateReglement "
                                       "from Finance where NumSoc = ? order by DateCreation, Num");
    Recordset rs = db.isNull() ? Recordset() : db.openRecordset(sql, {numSoc}, ReadOnly);
    if (!rs.isOpen()) {
        Database autre = OuvrirBase();
        // A failed read returns the same empty list as a company without documents; the caller
        // cannot tell them apart.
        if (autre.isNull())
            return l;
        rs = autre.openRecordset(sql, {numSoc}, ReadOnly);
        if (!rs.isOpen())
            return l;
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        QVariantMap r;
        for (int i = 0; i < rs.fieldCount(); ++i)
            r.insert(rs.fieldName(i), rs.value(i));
        // A width of exactly 6000 is still narrow. The header is set inside the loop, so it stays
        // empty when there are no rows.
        const bool large = largeurTwips > LargeurEtroiteMax;
        l.lignes.append({ligneFinance(r, large), static_cast<qint32>(rs.toLong(QStringLiteral("Num")))});
        l.entete = large ? enteteLarge() : enteteEtroite();
    }
    return l;
}

bool lireMontant(const QString& texte, double& v)
{
    // Ordinary, no-break and narrow no-break spaces can all separate thousands, so each is
    // removed: "1 234,50" reads as 1234.5. "1.234,50" ends up with two points and is refused.
    QString t = texte.trimmed();
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    v = t.toDouble(&ok);
    return ok;
}

ResultatFinance ValiderFinance(Database& db, const SaisieFinance& s)
{
    ResultatFinance r;
    // The typed texts are copied first so that every early return hands the fields back to the
    // window unchanged.
    r.totalHT = s.totalHT;
    r.totalTTC = s.totalTTC;
    r.typeDocument = s.typeDocument;
    // "0,50" is half a unit, not zero: both decimal marks are read.
    if (ValeurNumerique(s.totalHT) + ValeurNumerique(s.totalTTC) == 0) {
        r.message = QStringLiteral("Veuillez saisir un montant");
        return r;
    }
    const qint32 numSoc = static_cast<qint32>(ValeurNumerique(s.num));
    // No company or no type ends the entry without a message; only `ok` left false tells the
    // caller.
    if (numSoc == 0 || s.typeDocument.isEmpty())
        return r;
    // Each total counts as it shows, to the cent (a half away from zero: 10,125 is 10,13), and
    // the one left out is the other at the default rate, rounded so, as the finance window
    // counts a line: what is stored is what a person reads.
    const qint64 taux = lireCentiemes(readSettingText(keys::TVA), Arrondi::AuPlusLoin).value_or(0);
    double v = 0;
    std::optional<Montant> ht, ttc;
    // Pointers let one loop fill both amounts. A blank total stays unset for the calculation
    // below, and `v` serves only to check that the text is a number.
    for (const auto& [texte, montant] : {std::pair{&r.totalHT, &ht}, std::pair{&r.totalTTC, &ttc}}) {
        if (texte->isEmpty())
            continue;
        *montant = Montant::lireAffiche(*texte);
        if (!lireMontant(*texte, v) || !*montant) {
            r.message = QStringLiteral("Montant saisi incorrect");
            return r;
        }
    }
    // At most one of these two calculations runs, and two typed totals are kept without comparing
    // them to the rate. At 20 %, 100,00 with tax is multiplied by 10000/12000 and gives 83,33
    // before tax.
    if (!ttc && ht)
        ttc = totalLigneTTC(*ht, taux);
    if (!ht && ttc)
        ht = ttc->fois(10000, 10000 + taux, Arrondi::AuPlusLoin);
    // A total still missing here means the calculation gave no amount.
    if (!ht || !ttc) {
        r.message = QStringLiteral("Montant saisi incorrect");
        return r;
    }
    // From here on, a storage failure returns the completed totals rather than the texts as typed.
    r.totalHT = ht->texteAffiche(u',', false);
    r.totalTTC = ttc->texteAffiche(u',', false);
    if (db.isNull()) {
        r.message = QStringLiteral("Problème lors de l'enregistrement de l'élément financier.");
        return r;
    }
    const QString devise = readSetting(keys::Devise);
    const QDateTime maintenant = Clock::now();
    // Rebuilding the time without milliseconds gives a whole second. Both event dates take this
    // instant, so the event is never counted as a planned action.
    const QDateTime instant(maintenant.date(), QTime(maintenant.time().hour(), maintenant.time().minute(), maintenant.time().second()));

    // The columns not given keep the neutral value of their kind: 0, an empty text, and no
    // date (a date of 0 would read as 30/12/1899).
    QStringList colonnes{QStringLiteral("NumSoc"), QStringLiteral("TypeDocument"), QStringLiteral("TotalHT"), QStringLiteral("TotalTTC"),
                         QStringLiteral("Conditions"), QStringLiteral("Utilisateur"), QStringLiteral("DateCreation"),
                         QStringLiteral("Montant1"), QStringLiteral("Quantite1"), QStringLiteral("Article1"), QStringLiteral("TVA1"),
                         QStringLiteral("Devise"), QStringLiteral("Etat")};
    QVariantList valeurs{numSoc, s.typeDocument, ht->texteSql(), ttc->texteSql(),
                         QStringLiteral("A reception"), state().Utilisateur, QDateTime(maintenant.date(), QTime(0, 0)),
                         ht->texteSql(), 1, QStringLiteral("Saisie rapide"), texteCentiemes(taux, u'.'), devise,
                         QStringLiteral("Non réglé")};
    for (const char* t : {"Reference", "Ref", "Objet", "ModeReglement"}) {
        colonnes << QString::fromLatin1(t);
        valeurs << QString();
    }
    for (const char* n : {"Numero", "Remise", "Pourcentage", "MontantRegle"}) {
        colonnes << QString::fromLatin1(n);
        valeurs << 0;
    }
    for (int i = 1; i <= 7; ++i) {
        const QString k = QString::number(i);
        if (i > 1) {
            colonnes << QStringLiteral("Article") + k << QStringLiteral("Montant") + k << QStringLiteral("Quantite") + k
                     << QStringLiteral("TVA") + k;
            valeurs << QString() << 0 << 0 << 0;
        }
    }
    // One mark per column: 13 given, 8 neutral and 24 for the article lines make 45.
    QString marques;
    for (qsizetype i = 0; i < colonnes.size(); ++i)
        marques += (i ? QStringLiteral(", ?") : QStringLiteral("?"));
    // Built now because r.totalTTC is emptied once the entry is stored.
    const QString detail = QStringLiteral("Saisie élément financier :\r\n") + s.typeDocument + QLatin1Char(' ') + r.totalTTC +
                           QLatin1Char(' ') + devise;

    // Each step runs only if the previous ones succeeded, so one failure skips the rest and leads
    // to the rollback.
    bool ok = db.beginTransaction();
    ok = ok && db.execute(QStringLiteral("Insert into Finance (") + colonnes.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                              marques + QLatin1Char(')'),
                          valeurs);
    // Must be read before the event is inserted, as that insert replaces the last id.
    if (ok)
        r.numFinance = static_cast<qint32>(db.lastInsertId());
    ok = ok && db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                         "values (?, ?, ?, ?, ?)"),
                          {numSoc, instant, instant, state().Utilisateur, detail});
    if (ok)
        r.numEvenement = static_cast<qint32>(db.lastInsertId());
    ok = ok && db.commit();
    if (!ok) {
        db.rollback();
        // The document id may already be set when the event or the commit fails; clearing both
        // keeps the caller from using a row that was undone.
        r.numFinance = r.numEvenement = 0;
        r.message = QStringLiteral("Problème lors de l'enregistrement de l'élément financier.");
        return r;
    }
    r.ok = true;
    // Journalled only after the commit, so a cancelled entry is never noted as created.
    NoterModificationSynchro(QStringLiteral("Finance"), r.numFinance, QStringLiteral("C"));
    NoterModificationSynchro(QStringLiteral("Evenements"), r.numEvenement, QStringLiteral("C"));
    r.totalHT.clear();
    r.totalTTC.clear();
    // Quotes, orders and proposals are announced; invoices and credit notes are not.
    if (s.typeDocument.contains(QStringLiteral("Devis")) || s.typeDocument.contains(QStringLiteral("Bon de commande")) ||
        s.typeDocument.contains(QStringLiteral("Proposition commerciale")))
        EcrireLog(QStringLiteral("Nouvelle proposition commerciale (") + s.raisonSociale + QLatin1Char(')'));
    ContexteDeclencheur& c = contexteDeclencheur();
    // The trigger takes no arguments besides its number, so the context must be filled before
    // DeclencherProcessus is called.
    c.NumSocDeclencheur = numSoc;
    c.NumContactDeclencheur = 0;
    c.ValeurDeclencheur = s.typeDocument;
    r.typeDocument.clear();
    DeclencherProcessus(5);
    return r;
}

QString refusNouvelElement(const QString& num)
{
    // The company is checked before the right, so with both missing the user is asked to select a
    // company.
    if (num.isEmpty())
        return QStringLiteral("Veuillez sélectionner une société");
    if (!ADroit(2))
        return QStringLiteral("Vous n'avez pas les droits suffisants pour effectuer cette action");
    return QString();
}

}
