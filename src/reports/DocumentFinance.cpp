/*
 * Reads a financial document into a map of texts keyed by column name, applies the editor's rules
 * to that map and writes it back to the Finance table. The same map goes through every step;
 * versTotaux and depuisTotaux exchange part of it with the structure used for the totals. A
 * document whose Num is empty or zero is new, so PreparerFacture and PreparerAvoir clear Num to
 * make the next EnregistrerFinance insert a row instead of changing the source. Saving follows the
 * columns the base really has, writes within a transaction, and updates the map, the
 * synchronisation journal and the triggers only after success.
 */
#include "reports/DocumentFinance.h"

#include "database/TransactionEntiere.h"
#include "database/Database.h"
#include "database/JournalSynchro.h"
#include "database/Schema.h"
#include "database/SqlDate.h"
#include "reports/NumerotationFinance.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/Montant.h"
#include "shared/Triggers.h"
#include "shell/NoticeFile.h"

#include <QSet>

namespace orv::finance {

namespace {

const QString kTable = QStringLiteral("Finance");

QString n(int i) { return QString::number(i); }

const QString kQuestionMiseANiveau = QStringLiteral(
    "Afin de prendre en compte L'objet de la facture et/ou le numéro unique, Lumacontact doit mettre à niveau "
    "votre base. Souhaitez-vous le faire maintenant ?");
const QString kEchecEnregistrement = QStringLiteral("Problème lors de l'enregistrement de l'élément financier.");

// The columns the base's Finance table has, in its order.
QStringList colonnesFinance(Database& db)
{
    // The key -1 is there to match no row; only the field names are wanted. An empty result means
    // the table could not be read, and EnregistrerFinance then gives up.
    Recordset rs = db.openRecordset(QStringLiteral("Select * from Finance where Num = -1"), {}, ReadOnly);
    QStringList l;
    for (int i = 0; rs.isOpen() && i < rs.fieldCount(); ++i)
        l << rs.fieldName(i);
    return l;
}

bool contientColonne(const QStringList& colonnes, const QString& nom)
{
    return colonnes.contains(nom, Qt::CaseInsensitive);
}

// A column the schema does not describe is treated as text, so it can still be read and written.
ColumnKind genre(const QString& colonne)
{
    const ColumnSpec* s = findColumnSpec(kTable, colonne);
    return s ? s->kind : ColumnKind::Text;
}

int largeur(const QString& colonne)
{
    const ColumnSpec* s = findColumnSpec(kTable, colonne);
    return s && s->width > 0 ? s->width : kDefaultTextWidth;
}

// A time of exactly midnight counts as no time, so a plain date comes back as a plain date.
QString texteDate(const QDateTime& dt)
{
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
    return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// A number of a rate or quantity column, as the user writes it.
QString texteNombre(const QVariant& v, QChar separateur)
{
    // Fifteen significant digits hide the binary remainder of a double and add no trailing zeros:
    // 19.6 reads "19,6" with a comma as separator.
    QString t = QString::number(v.toDouble(), 'g', 15);
    t.replace(QLatin1Char('.'), separateur);
    return t;
}

// The value a field's text gives its column, by the column's kind; nothing when the column
// cannot hold it (the column is then left out of the write, as a refused assignment is).
std::optional<QVariant> valeurColonne(const QString& colonne, const QString& texte, QString* refus)
{
    // Two kinds of failure leave here: an empty result alone makes the caller skip the column,
    // while an empty result with `refus` filled stops the whole save with that message.
    switch (genre(colonne)) {
    case ColumnKind::Key:
        return std::nullopt;
    case ColumnKind::Integer:
        return QVariant(static_cast<qint64>(qRound64(ValeurNumerique(texte))));
    // Stored as shown: to the cent, a quantity or a rate to the hundredth, a half away from
    // zero (the window shows every number so before a save).
    case ColumnKind::Money: {
        const std::optional<Montant> m = Montant::lireAffiche(texte);
        if (!m) {
            *refus = QStringLiteral("Montant hors limites pour ") + colonne + QStringLiteral(" : ") + texte;
            return std::nullopt;
        }
        return QVariant(m->texteSql());
    }
    case ColumnKind::Decimal: {
        // DECIMAL(9,3) holds six digits before the mark.
        const std::optional<qint64> c = lireCentiemes(texte, Arrondi::AuPlusLoin);
        // The bounds are in hundredths: 100 000 000 stands for 1 000 000.00, so 999 999.99 is the
        // largest value accepted.
        if (!c || *c >= 100'000'000 || *c <= -100'000'000) {
            *refus = QStringLiteral("Valeur hors limites pour ") + colonne + QStringLiteral(" : ") + texte;
            return std::nullopt;
        }
        return QVariant(texteCentiemes(*c, u'.'));
    }
    case ColumnKind::DateTime: {
        const QDateTime dt = texte.trimmed().isEmpty() ? QDateTime() : readRegionalDateTime(texte.trimmed());
        // An empty or unreadable date becomes a typed null and not an empty result: the column is
        // written as null, so clearing the field also clears the stored date.
        return dt.isValid() ? QVariant(dt) : QVariant(QMetaType(QMetaType::QDateTime));
    }
    case ColumnKind::YesNo:
        return QVariant(ValeurNumerique(texte) != 0);
    case ColumnKind::Text:
    case ColumnKind::LongText: {
        // The whole text when it fits, cut to 250 characters; its first 50 in a narrower column.
        const int w = genre(colonne) == ColumnKind::LongText ? 250 : largeur(colonne);
        const QString t250 = texte.left(250);
        if (t250.size() <= w)
            return QVariant(t250);
        // A text of 120 characters for a column 60 wide is cut to 50, not to 60. For a column 30
        // wide, a text of 40 characters is left out of the write altogether.
        if (w >= 50)
            return QVariant(texte.left(50));
        return std::nullopt;
    }
    case ColumnKind::Blob:
        return std::nullopt;
    }
    return std::nullopt;
}

// Tells the documents that precede an invoice, for the log entry written when one is created.
bool estProposition(const QString& type)
{
    return type.contains(QLatin1String("Devis")) || type.contains(QLatin1String("Bon de commande"))
           || type.contains(QLatin1String("Proposition commerciale"));
}

// Adds the columns an older base lacks, after the user's agreement. False when refused.
bool mettreANiveau(Database& db, QStringList& colonnes)
{
    // Nothing is asked when both columns are there.
    if (contientColonne(colonnes, QStringLiteral("Objet")) && contientColonne(colonnes, QStringLiteral("Numero")))
        return true;
    if (AfficherMessage(kQuestionMiseANiveau, 4) != ReponseOui)
        return false;
    if (!contientColonne(colonnes, QStringLiteral("Objet")))
        db.execute(QStringLiteral("ALTER TABLE Finance ADD COLUMN Objet VARCHAR(250)"), {}, StatementForm::Native);
    if (!contientColonne(colonnes, QStringLiteral("Numero")))
        db.execute(QStringLiteral("ALTER TABLE Finance ADD COLUMN Numero INTEGER"), {}, StatementForm::Native);
    // Read again so that the new columns take part in the save under way; one that could not be
    // added stays out of the list, and so out of the write.
    colonnes = colonnesFinance(db);
    return true;
}

}

// Built once. The names serve as keys of the map and, where the table has such a column, as column
// names; modifieDepuis compares the fields in this list, so an editor field missing here would not
// count as a change.
const QStringList& champsEditeur()
{
    static const QStringList l = [] {
        QStringList c{QStringLiteral("Soc"),       QStringLiteral("TypeDocument"), QStringLiteral("DateCreation"),
                      QStringLiteral("Utilisateur"), QStringLiteral("Ref"),        QStringLiteral("Numero"),
                      QStringLiteral("Reference"), QStringLiteral("Objet")};
        for (int i = 1; i <= kLignesFinance; ++i)
            c << QStringLiteral("Article") + n(i) << QStringLiteral("Quantite") + n(i) << QStringLiteral("Montant") + n(i)
              << QStringLiteral("PUHT") + n(i) << QStringLiteral("TVA") + n(i) << QStringLiteral("TTC") + n(i);
        c << QStringLiteral("Pourcentage") << QStringLiteral("Remise") << QStringLiteral("TotalHT")
          << QStringLiteral("TotalTVA") << QStringLiteral("TotalTTC") << QStringLiteral("Devise")
          << QStringLiteral("Conditions") << QStringLiteral("Etat") << QStringLiteral("MontantRegle")
          << QStringLiteral("DateReglement") << QStringLiteral("ModeReglement") << QStringLiteral("Num")
          << QStringLiteral("NumSoc") << QStringLiteral("TVA");
        return c;
    }();
    return l;
}

// Compares the texts as typed, so "10" and "10,00" differ. Totals, line prices and identifiers are
// passed over, so that a mere recalculation does not make the document look changed.
bool modifieDepuis(const Champs& avant, const Champs& maintenant)
{
    static const QStringList calcules = [] {
        QStringList c{QStringLiteral("Soc"),      QStringLiteral("Ref"),     QStringLiteral("Remise"),
                      QStringLiteral("TotalHT"),  QStringLiteral("TotalTVA"), QStringLiteral("TotalTTC"),
                      QStringLiteral("TVA"),      QStringLiteral("Num"),      QStringLiteral("NumSoc")};
        for (int i = 1; i <= kLignesFinance; ++i)
            c << QStringLiteral("PUHT") + n(i) << QStringLiteral("TTC") + n(i);
        return c;
    }();
    for (const QString& nom : champsEditeur())
        if (!calcules.contains(nom) && avant.value(nom) != maintenant.value(nom))
            return true;
    return false;
}

// These names are also tested by their parts: ChoisirType looks at how they begin and
// estProposition at what they contain. "Facture pro format" thus gets the invoice conditions,
// while only kTypeFacture receives an automatic number.
const QStringList& typesDocument()
{
    static const QStringList l{QStringLiteral("Devis"),   QStringLiteral("Bon de commande"),
                               QStringLiteral("Proposition commerciale"), kTypeFacture,
                               QStringLiteral("Facture pro format"), kTypeAvoir};
    return l;
}

const QStringList& modesReglement()
{
    static const QStringList l{QStringLiteral("Cheque"),         QStringLiteral("Virement"), QStringLiteral("Mandat"),
                               QStringLiteral("Lettre de change"), QStringLiteral("Billet à ordre"),
                               QStringLiteral("Espece"),         QStringLiteral("PayPal"),   QStringLiteral("Troc")};
    return l;
}

const QStringList& devises()
{
    static const QStringList l{QStringLiteral("AUD"), QStringLiteral("CAD"), QStringLiteral("CHF"), QStringLiteral("EUR"),
                               QStringLiteral("GBP"), QStringLiteral("JPY"), QStringLiteral("NZD"), QStringLiteral("USD"),
                               QStringLiteral("YEN"), QStringLiteral("ZAR")};
    return l;
}

// The lines count from 0 in the structure and from 1 in the field names: lignes[0] takes Article1,
// Quantite1 and so on. A field absent from the map gives an empty text.
ChampsFinance versTotaux(const Champs& c)
{
    ChampsFinance t;
    t.typeDocument = c.value(QStringLiteral("TypeDocument"));
    t.etat = c.value(QStringLiteral("Etat"));
    t.devise = c.value(QStringLiteral("Devise"));
    t.conditions = c.value(QStringLiteral("Conditions"));
    for (int i = 0; i < kLignesFinance; ++i) {
        LigneFinance& l = t.lignes[static_cast<size_t>(i)];
        l.article = c.value(QStringLiteral("Article") + n(i + 1));
        l.quantite = c.value(QStringLiteral("Quantite") + n(i + 1));
        l.montant = c.value(QStringLiteral("Montant") + n(i + 1));
        l.puht = c.value(QStringLiteral("PUHT") + n(i + 1));
        l.tva = c.value(QStringLiteral("TVA") + n(i + 1));
        l.ttc = c.value(QStringLiteral("TTC") + n(i + 1));
    }
    t.pourcentage = c.value(QStringLiteral("Pourcentage"));
    t.remise = c.value(QStringLiteral("Remise"));
    t.totalHT = c.value(QStringLiteral("TotalHT"));
    t.totalTVA = c.value(QStringLiteral("TotalTVA"));
    t.totalTTC = c.value(QStringLiteral("TotalTTC"));
    t.tva = c.value(QStringLiteral("TVA"));
    return t;
}

// The reverse of versTotaux, and the two must cover the same fields, or a value would be lost
// between them. Fields the structure does not hold, such as Num, Objet or the dates, keep their
// value.
void depuisTotaux(Champs& c, const ChampsFinance& t)
{
    c[QStringLiteral("TypeDocument")] = t.typeDocument;
    c[QStringLiteral("Etat")] = t.etat;
    c[QStringLiteral("Devise")] = t.devise;
    c[QStringLiteral("Conditions")] = t.conditions;
    for (int i = 0; i < kLignesFinance; ++i) {
        const LigneFinance& l = t.lignes[static_cast<size_t>(i)];
        c[QStringLiteral("Article") + n(i + 1)] = l.article;
        c[QStringLiteral("Quantite") + n(i + 1)] = l.quantite;
        c[QStringLiteral("Montant") + n(i + 1)] = l.montant;
        c[QStringLiteral("PUHT") + n(i + 1)] = l.puht;
        c[QStringLiteral("TVA") + n(i + 1)] = l.tva;
        c[QStringLiteral("TTC") + n(i + 1)] = l.ttc;
    }
    c[QStringLiteral("Pourcentage")] = t.pourcentage;
    c[QStringLiteral("Remise")] = t.remise;
    c[QStringLiteral("TotalHT")] = t.totalHT;
    c[QStringLiteral("TotalTVA")] = t.totalTVA;
    c[QStringLiteral("TotalTTC")] = t.totalTTC;
    c[QStringLiteral("TVA")] = t.tva;
}

// Null, zero and empty values get no entry in the map, so a missing key and an empty field mean
// the same to the callers. `trouve` stays false when the query fails or no such row exists.
DocumentLu LireFinance(Database& db, qint32 num, QChar separateur)
{
    DocumentLu d;
    Recordset rs = db.openRecordset(QStringLiteral("Select * from Finance where Num = ?"), {num}, ReadOnly | ExactDecimals);
    if (!rs.isOpen() || rs.Eof())
        return d;
    d.trouve = true;
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const QString col = rs.fieldName(i);
        const QVariant v = rs.value(i);
        if (v.isNull() || !v.isValid())
            continue;
        QString texte;
        // The column's kind decides both the text form and what counts as empty: a zero amount,
        // rate or integer leaves the text empty and is not inserted below.
        switch (genre(col)) {
        case ColumnKind::Money: {
            const Montant m = Montant::depuisBase(v);
            if (!m.estNul())
                texte = m.texteAffiche(separateur, false);
            break;
        }
        case ColumnKind::Decimal:
            if (v.toDouble() != 0)
                texte = texteNombre(v, separateur);
            break;
        case ColumnKind::Key:
        case ColumnKind::Integer:
            if (v.toLongLong() != 0)
                texte = QString::number(v.toLongLong());
            break;
        case ColumnKind::DateTime: {
            const QDateTime dt = v.toDateTime();
            // A zero date (30/12/1899) is no date.
            if (dt.isValid() && dt.date() != QDate(1899, 12, 30))
                texte = texteDate(dt);
            break;
        }
        default:
            texte = v.toString();
            // A text column that holds just "0" is treated as empty, like the zero numbers above.
            if (texte == QLatin1String("0"))
                texte.clear();
            break;
        }
        if (!texte.isEmpty())
            d.champs.insert(col, texte);
    }
    // The zero rates dropped above are put back for lines that have an article, so that such a
    // line shows a rate of 0 and not a blank. A null rate ends up as "0" too.
    for (int i = 1; i <= kLignesFinance; ++i)
        if (!d.champs.value(QStringLiteral("Article") + n(i)).isEmpty() && d.champs.value(QStringLiteral("TVA") + n(i)).isEmpty())
            d.champs[QStringLiteral("TVA") + n(i)] = QStringLiteral("0");
    return d;
}

void ChoisirType(Champs& c, const QString& type)
{
    c[QStringLiteral("TypeDocument")] = type;
    const bool facture = type.startsWith(QLatin1String("Fact"));
    if (facture && c.value(QStringLiteral("Etat")).isEmpty())
        c[QStringLiteral("Etat")] = kEtatNonRegle;
    else
        c[QStringLiteral("Etat")].clear();
    // Conditions already present are kept when the type changes; only an empty field receives the
    // usual text of the new type.
    if (c.value(QStringLiteral("Conditions")).isEmpty()) {
        if (facture)
            c[QStringLiteral("Conditions")] = kConditionsReception;
        else if (type.startsWith(QLatin1String("Devis")) || type.startsWith(QLatin1String("Bon "))
                 || type.startsWith(QLatin1String("Prop")))
            c[QStringLiteral("Conditions")] = kConditionsCommande;
    }
}

// Proposes the whole total as the amount paid, but only when that amount is empty or zero. The
// result tells the caller whether the amount was filled in; the state of the document is left to
// RegleMontantRegle.
bool ChoisirMode(Champs& c, const QString& mode)
{
    c[QStringLiteral("ModeReglement")] = mode;
    if (!Montant::depuisTexte(c.value(QStringLiteral("MontantRegle"))).estNul())
        return false;
    c[QStringLiteral("MontantRegle")] = c.value(QStringLiteral("TotalTTC"));
    return true;
}

void RegleMontantRegle(Champs& c, const QDate& aujourdhui)
{
    const QString texte = c.value(QStringLiteral("MontantRegle"));
    const Montant regle = Montant::depuisTexte(texte);
    const Montant total = Montant::depuisTexte(c.value(QStringLiteral("TotalTTC")));
    // A payment date already entered is kept; today's is proposed only for an amount other than
    // zero.
    if (!regle.estNul() && c.value(QStringLiteral("DateReglement")).isEmpty())
        c[QStringLiteral("DateReglement")] = aujourdhui.toString(QStringLiteral("dd/MM/yyyy"));
    // "0" or "0,00" typed is an amount (also when the total is zero); an empty field is none.
    if (texte.trimmed().isEmpty())
        return;
    // With a total of 120, an amount of 120 or more is settled and 50 is partly paid, while 0
    // leaves the state as it was.
    if (regle >= total)
        c[QStringLiteral("Etat")] = kEtatRegle;
    else if (regle > Montant())
        c[QStringLiteral("Etat")] = kEtatPartiel;
}

// Runs in three stages: checks that can refuse the document, the write within a transaction, and
// the follow-up that needs the stored keys. The caller's fields `c` change only once the write has
// succeeded, so after a failure the editor still holds what was typed.
ResultatEnregistrement EnregistrerFinance(Database& db, Champs& c, const ContexteEnregistrement& ctx)
{
    ResultatEnregistrement r;
    if (db.isNull() || !db.isOpen()) {
        r.message = kEchecEnregistrement;
        return r;
    }
    const QString type = c.value(QStringLiteral("TypeDocument"));
    const qint32 num = static_cast<qint32>(qRound64(ValeurNumerique(c.value(QStringLiteral("Num")))));
    r.nouveau = num == 0;
    QStringList colonnes = colonnesFinance(db);
    if (colonnes.isEmpty()) {
        r.message = kEchecEnregistrement;
        return r;
    }

    // Only an empty field is numbered: blanks typed there are stored as they read, 0.
    const bool numeroter = r.nouveau && type == kTypeFacture && c.value(QStringLiteral("Numero")).isEmpty();
    // Only a new document that needs one of the two columns leads to the question; an existing one
    // is saved with the columns there are. A refusal has its own flag, so the caller can tell it
    // from an error.
    if (r.nouveau && (!c.value(QStringLiteral("Objet")).isEmpty() || !c.value(QStringLiteral("Numero")).isEmpty() || type == kTypeFacture)
        && !mettreANiveau(db, colonnes)) {
        r.mise_a_niveau_refusee = true;
        return r;
    }

    // An existing document stays with the company it was made for.
    qint32 numSoc = ctx.numSocCarte;
    if (!r.nouveau) {
        // This also finds out that the row no longer exists, in which case the save ends with the
        // failure message.
        Recordset rs = db.openRecordset(QStringLiteral("Select NumSoc from Finance where Num = ?"), {num}, ReadOnly);
        if (!rs.isOpen() || rs.Eof()) {
            r.message = kEchecEnregistrement;
            return r;
        }
        numSoc = static_cast<qint32>(rs.toLong(QStringLiteral("NumSoc")));
    }
    // A copy, so that the company number can be set without touching the caller's fields before
    // the write succeeds.
    Champs ecrits = c;
    ecrits[QStringLiteral("NumSoc")] = QString::number(numSoc);

    QStringList noms;
    QVariantList valeurs;
    int indexNumero = -1;
    // Goes through the columns of the base rather than the fields, so a field without a column is
    // dropped and an older base can still be written. `noms` and `valeurs` grow together and must
    // keep the same order.
    for (const QString& col : std::as_const(colonnes)) {
        if (col.compare(QLatin1String("Num"), Qt::CaseInsensitive) == 0 || !ecrits.contains(col))
            continue;
        // The company of an existing document is left out of the update, so it cannot be moved by
        // the card that is open.
        if (!r.nouveau && col.compare(QLatin1String("NumSoc"), Qt::CaseInsensitive) == 0)
            continue;
        QString refus;
        const std::optional<QVariant> v = valeurColonne(col, ecrits.value(col), &refus);
        // A value out of range stops the save before anything is written to the table.
        if (!refus.isEmpty()) {
            r.message = refus;
            return r;
        }
        if (!v)
            continue;
        // Remembers the place of the number, so that `ecrire` can put the one it is given there.
        if (col.compare(QLatin1String("Numero"), Qt::CaseInsensitive) == 0)
            indexNumero = static_cast<int>(noms.size());
        noms << col;
        valeurs << *v;
    }
    // When the fields brought no Numero, a place is made for it; the 0 is replaced by the drawn
    // number in `ecrire`.
    if (numeroter && indexNumero < 0 && contientColonne(colonnes, QStringLiteral("Numero"))) {
        indexNumero = static_cast<int>(noms.size());
        noms << QStringLiteral("Numero");
        valeurs << QVariant(qint64(0));
    }

    // Rebuilt from hours, minutes and seconds to drop the milliseconds; both dates of the event
    // share this value.
    const QDateTime instant(ctx.maintenant.date(), QTime(ctx.maintenant.time().hour(), ctx.maintenant.time().minute(),
                                                         ctx.maintenant.time().second()));
    const QString detail = QStringLiteral("Saisie élément financier :\r\n") + type + QLatin1Char(' ')
                           + c.value(QStringLiteral("TotalTTC")) + QLatin1Char(' ') + c.value(QStringLiteral("Devise"))
                           + QStringLiteral(" TTC");

    qint32 numEcrit = num;
    qint32 numEvt = 0;
    const bool avecRef = contientColonne(colonnes, QStringLiteral("Ref"));
    // Does the whole write of one document and returns false as soon as a statement fails. It
    // works on a copy of the values and sets both keys afresh for a new document, so a further
    // call with another number starts clean.
    auto ecrire = [&](std::optional<qint64> numero) {
        QVariantList vals = valeurs;
        if (numero && indexNumero >= 0)
            vals[indexNumero] = *numero;
        if (r.nouveau) {
            QStringList marques;
            for (qsizetype i = 0; i < noms.size(); ++i)
                marques << QStringLiteral("?");
            if (!db.execute(QStringLiteral("Insert into Finance (") + noms.join(QStringLiteral(", ")) + QStringLiteral(") values (")
                                + marques.join(QStringLiteral(", ")) + QLatin1Char(')'),
                            vals))
                return false;
            // Must be read before the event is inserted, as that insert yields a key of its own.
            numEcrit = static_cast<qint32>(db.lastInsertId());
            // The internal reference the window shows from now on (company, "-", document)
            // is the one stored, rather than a reference copied from the source document.
            if (numEcrit > 0 && avecRef
                && !db.execute(QStringLiteral("Update Finance set Ref = ? where Num = ?"),
                               {QString::number(ctx.numSocCarte) + QLatin1Char('-') + QString::number(numEcrit), numEcrit}))
                return false;
            // The event belongs to the same transaction as the document, so a new document counts
            // as saved only when its event is written too.
            if (numEcrit <= 0
                || !db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                              "values (?, ?, ?, ?, ?)"),
                               {ctx.numSocCarte, instant, instant, ctx.utilisateur, detail}))
                return false;
            numEvt = static_cast<qint32>(db.lastInsertId());
            return numEvt > 0;
        }
        // The column names come from the base itself and can be joined into the statement; the
        // values are bound in the same order, with the key last for the where clause.
        QStringList sets;
        for (const QString& col : std::as_const(noms))
            sets << col + QStringLiteral(" = ?");
        vals << num;
        return db.execute(QStringLiteral("Update Finance set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where Num = ?"),
                          vals);
    };

    bool ok = false;
    std::optional<qint64> numero;
    // An invoice to be numbered is written through numeroterFacture, which hands its number to
    // `ecrire`; no number back means failure. Other documents go through a plain transaction and
    // keep the Numero they have.
    if (numeroter && indexNumero >= 0) {
        numero = numeroterFacture(db, [&](qint64 n) { return ecrire(n); });
        ok = numero.has_value();
    } else {
        ok = executerTransaction(db, [&](Database&, int) { return ecrire(std::nullopt); }).ok;
    }
    if (!ok) {
        // The database's own description, when there is one, follows the general message on a new
        // line.
        const QString erreur = db.lastError().description;
        r.message = kEchecEnregistrement + (erreur.isEmpty() ? QString() : QStringLiteral("\r\n") + erreur);
        return r;
    }

    r.ok = true;
    r.num = numEcrit;
    r.numEvenement = numEvt;
    // With the key in the map, the next save of the same fields updates this row instead of
    // inserting a second one.
    c[QStringLiteral("Num")] = QString::number(numEcrit);
    c[QStringLiteral("NumSoc")] = QString::number(numSoc);
    if (numero)
        c[QStringLiteral("Numero")] = QString::number(*numero);
    if (r.nouveau && avecRef)
        c[QStringLiteral("Ref")] = QString::number(ctx.numSocCarte) + QLatin1Char('-') + QString::number(numEcrit);
    // A changed document needs only its journal entry; the log, the trigger and the event concern
    // new documents.
    if (!r.nouveau) {
        NoterModificationSynchro(kTable, numEcrit, QStringLiteral("M"));
        return r;
    }
    NoterModificationSynchro(kTable, numEcrit, QStringLiteral("C"));
    if (estProposition(type))
        EcrireLog(QStringLiteral("Nouvelle proposition commerciale (") + ctx.raisonSociale + QLatin1Char(')'));
    // The context is a shared object, so it must be filled before DeclencherProcessus is called;
    // -1 stands here where no contact is concerned.
    ContexteDeclencheur& t = contexteDeclencheur();
    t.NumSocDeclencheur = ctx.numSocCarte;
    t.NumContactDeclencheur = -1;
    t.ValeurDeclencheur = type;
    DeclencherProcessus(5);
    // The event was created along with the document and needs a journal entry of its own.
    NoterModificationSynchro(QStringLiteral("Evenements"), numEvt, QStringLiteral("C"));
    return r;
}

// Turns the fields in memory into a new invoice without touching the source row. The copied Ref
// still names the source until the save replaces it with the new document's own.
void PreparerFacture(Champs& c, const QDate& aujourdhui)
{
    c[QStringLiteral("Num")].clear();
    c[QStringLiteral("TypeDocument")] = kTypeFacture;
    c[QStringLiteral("Etat")].clear();
    c[QStringLiteral("DateCreation")] = aujourdhui.toString(QStringLiteral("dd/MM/yyyy"));
}

// Turns the fields in memory into a new credit note. Numero is cleared, so that the note does not
// carry the number of the invoice it came from.
void PreparerAvoir(Champs& c, const QDate& aujourdhui)
{
    c[QStringLiteral("Num")].clear();
    c[QStringLiteral("TypeDocument")] = kTypeAvoir;
    c[QStringLiteral("Etat")].clear();
    c[QStringLiteral("DateCreation")] = aujourdhui.toString(QStringLiteral("dd/MM/yyyy"));
    // Quotes the source document through its Ref, so this must run before a save, which puts the
    // new document's reference there.
    c[QStringLiteral("Conditions")] = kConditionsAvoir + c.value(QStringLiteral("Ref"));
    c[QStringLiteral("Numero")].clear();
}

// Changes the state alone, directly in the table; a document not yet saved has no key above 0 and
// gives false without a query.
bool MarquerAccepte(Database& db, qint32 num)
{
    return num > 0 && db.execute(QStringLiteral("Update Finance set Etat = ? where Num = ?"), {kEtatAccepte, num});
}

// The same guard on the key as in MarquerAccepte: an unsaved document gives false and nothing is
// sent to the base.
bool SupprimerFinance(Database& db, qint32 num)
{
    return num > 0 && db.execute(QStringLiteral("delete from Finance where Num = ?"), {num});
}

}
