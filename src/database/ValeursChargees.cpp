/*
 * Saves a card's changed columns without silently overwriting what another station wrote
 * meanwhile. retenir() keeps the values the card was shown with, and lireBase(), called after it,
 * may add the same columns as the base stores them. At a save, preparer() keeps the columns the
 * card changed, reads them again and lists the conflicts, garderMesValeurs() asks the user, and
 * choisir() applies the answer. ecrireColonnes() then writes, and enregistre() makes the outcome
 * the reference for the next save. What the card changed is judged by the strict memesValeurs(),
 * what changed in the base by the lenient memeValeurAffichee().
 */
#include "database/ValeursChargees.h"

#include <QDateTime>
#include <QStringList>

#include "shared/MessageBox.h"
#include "shared/TextForms.h"

namespace orv {

namespace {

// An empty text is not null here: memesValeurs() tells the two apart, while formeAffichee() treats
// both as empty.
bool videOuNul(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Booleans count as numbers, so true equals 1 in both comparisons; a number held as text does not
// count, and formeAffichee() parses it itself.
bool estNombre(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool estDate(const QVariant& v)
{
    const int t = v.metaType().id();
    return t == QMetaType::QDateTime || t == QMetaType::QDate;
}

// A value as a card's field leaves it, for the lenient comparison: empty, a number, a
// moment, or a text.
struct FormeAffichee {
    enum Genre { Vide, Nombre, Moment, Texte } genre = Vide;
    double nombre = 0;
    QDateTime moment;
    QString texte;
};

// Sorts a value by what it shows, not by its type. A text is trimmed and, with its comma read as a
// decimal point, becomes a number when it parses: "12,50" and 12.5 both give the number 12.5,
// while "12 rue" stays a text.
FormeAffichee formeAffichee(const QVariant& v)
{
    FormeAffichee f;
    if (videOuNul(v))
        return f;
    if (estNombre(v)) {
        f.genre = FormeAffichee::Nombre;
        f.nombre = v.toDouble();
        return f;
    }
    if (estDate(v)) {
        f.genre = FormeAffichee::Moment;
        f.moment = v.toDateTime();
        return f;
    }
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return f;
    bool ok = false;
    const double d = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (ok) {
        f.genre = FormeAffichee::Nombre;
        f.nombre = d;
        return f;
    }
    f.genre = FormeAffichee::Texte;
    f.texte = t;
    return f;
}

// A long text (remarks, a custom field) is shown in the question by its beginning.
constexpr int kLongueurMaxAffichee = 200;

}  // namespace

bool memeValeurAffichee(const QVariant& stockee, const QVariant& tenue)
{
    const FormeAffichee a = formeAffichee(stockee), b = formeAffichee(tenue);
    // An empty value matches only another empty one: null equals a text of spaces, but 0 differs
    // from null.
    if (a.genre == FormeAffichee::Vide || b.genre == FormeAffichee::Vide)
        return a.genre == b.genre;
    if (a.genre == FormeAffichee::Moment && b.genre == FormeAffichee::Moment) {
        // A field that shows the day only stands for the stored moment of that day.
        if (a.moment.time() == QTime(0, 0) || b.moment.time() == QTime(0, 0))
            return a.moment.date() == b.moment.date();
        return a.moment == b.moment;
    }
    if (a.genre == FormeAffichee::Nombre && b.genre == FormeAffichee::Nombre)
        return a.nombre == b.nombre;
    // A change of letter case alone is no difference, so it raises no conflict.
    if (a.genre == FormeAffichee::Texte && b.genre == FormeAffichee::Texte)
        return a.texte.compare(b.texte, Qt::CaseInsensitive) == 0;
    // A date against its text, a number against a text: their shown forms.
    return texteValeurConflit(stockee).compare(texteValeurConflit(tenue), Qt::CaseInsensitive) == 0;
}

// Serves the question put to the user and also memeValeurAffichee(), when the two kinds differ:
// the date 5 March 2024 matches the text "05/03/2024", and true matches "oui". Changing a format
// here therefore changes which values count as equal.
QString texteValeurConflit(const QVariant& v)
{
    if (videOuNul(v))
        return QStringLiteral("(vide)");
    // Tested before the numbers, because estNombre() accepts a boolean too and it would be shown
    // as 1 or 0.
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("Oui") : QStringLiteral("Non");
    if (estDate(v)) {
        const QDateTime m = v.toDateTime();
        // Midnight stands for a date without a time, so only the day is shown.
        return m.time() == QTime(0, 0) ? m.date().toString(QStringLiteral("dd/MM/yyyy"))
                                       : m.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    }
    if (estNombre(v)) {
        const double d = v.toDouble();
        // A whole number loses its decimals (12.0 gives "12"); others are rounded to two, with a
        // comma (12.5 gives "12,50").
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    QString t = v.toString();
    if (t.trimmed().isEmpty())
        return QStringLiteral("(vide)");
    // The pair is replaced first: taking the line feed alone first would leave a carriage return
    // in front of each space.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (t.size() > kLongueurMaxAffichee)
        t = couperTexte(t, kLongueurMaxAffichee) + QStringLiteral("…");
    return t;
}

QString sujetFiche(const QString& genre, const QString& nom)
{
    const QString n = nom.simplified();
    return n.isEmpty() ? genre : genre + QStringLiteral(" « ") + n + QStringLiteral(" »");
}

// Puts a single question for the whole list, so the answer holds for every conflict at once.
// Without a conflict it returns true and shows nothing.
bool garderMesValeurs(const QList<ConflitColonne>& conflits, const QString& depuis, const QString& nom, const QString& sujet)
{
    if (conflits.isEmpty())
        return true;
    QString texte = sujet.isEmpty() ? QString() : sujet + QStringLiteral(" :\r\n");
    for (const ConflitColonne& c : conflits) {
        // The five texts are given to one arg() call, which replaces them in one pass: a "%1"
        // typed in a value is then shown as it is. A conflict without a label shows its column
        // name.
        texte += QStringLiteral("%1 « %2 » a été modifié sur un autre poste %3.\r\n"
                                "Valeur de l'autre poste : « %4 »\r\nVotre valeur : « %5 »\r\n\r\n")
                     .arg(nom, c.libelle.isEmpty() ? c.colonne : c.libelle, depuis, texteValeurConflit(c.autre),
                          texteValeurConflit(c.votre));
    }
    texte += conflits.size() == 1
                 ? QStringLiteral("Garder votre valeur ?\r\n(Oui : votre valeur est enregistrée ; Non : celle de l'autre "
                                  "poste est reprise.)")
                 : QStringLiteral("Garder vos valeurs ?\r\n(Oui : vos valeurs sont enregistrées ; Non : celles de l'autre "
                                  "poste sont reprises.)");
    // Any answer other than Oui takes the other station's values.
    return AfficherMessage(texte, 4) == ReponseOui;
}

// On a refusal, each column in conflict leaves aEcrire and goes to reprises with the other
// station's value; the remaining columns are still written. With Nom and Ville to write and a
// conflict on Ville, only Nom stays in aEcrire.
void PreparationEnregistrement::choisir(bool garderLesMiennes)
{
    if (garderLesMiennes || conflits.isEmpty())
        return;
    for (const ConflitColonne& c : std::as_const(conflits)) {
        for (qsizetype i = 0; i < aEcrire.size(); ++i)
            if (aEcrire[i].colonne == c.colonne) {
                aEcrire.removeAt(i);
                break;
            }
        reprises.append({c.colonne, c.autre, QString()});
    }
}

// Strict comparison, used to find what the card changed. Null equals only null, so emptying a
// field from null to "" counts as a change. Numbers compare across types (5 equals 5.0), and a
// date equals the moment at its midnight, but the text "5" never equals the number 5.
bool memesValeurs(const QVariant& a, const QVariant& b)
{
    const bool va = videOuNul(a), vb = videOuNul(b);
    if (va || vb)
        return va && vb;
    if (estNombre(a) && estNombre(b))
        return a.toDouble() == b.toDouble();
    const int ta = a.metaType().id(), tb = b.metaType().id();
    const bool da = ta == QMetaType::QDateTime || ta == QMetaType::QDate;
    const bool db = tb == QMetaType::QDateTime || tb == QMetaType::QDate;
    if (da && db)
        return a.toDateTime() == b.toDateTime();
    if (ta != tb)
        return false;
    return a == b;
}

// Replaces everything held before, including the stored values, so lireBase() has to come after
// it. When a column is given twice, the last value wins.
void ValeursChargees::retenir(const QVariant& cle, const ValeursColonnes& valeurs)
{
    cle_ = cle;
    tient_ = true;
    valeurs_.clear();
    stockees_.clear();
    for (const ValeurColonne& v : valeurs)
        valeurs_.insert(v.colonne, v);
}

// From here tient() is false for any key: the next save writes all the columns it is given and
// finds no conflict.
void ValeursChargees::oublier()
{
    tient_ = false;
    cle_ = QVariant();
    valeurs_.clear();
    stockees_.clear();
}

// Keeps the stored form of the held columns, which may differ from what the card made of it. On
// false, stockees_ is left empty and preparer() compares with the card's own values instead.
// Columns set by an expression are left out, having no value to compare.
bool ValeursChargees::lireBase(Database& db, const QString& table, const QString& condition,
                               const QVariantList& valeursCondition)
{
    stockees_.clear();
    QStringList colonnes;
    for (const ValeurColonne& v : std::as_const(valeurs_))
        if (v.expression.isEmpty())
            colonnes << v.colonne;
    if (!tient_ || colonnes.isEmpty() || !db || !db.isOpen())
        return false;
    Recordset rs = db.openRecordset(QStringLiteral("Select ") + colonnes.join(QStringLiteral(", ")) + QStringLiteral(" from ")
                                        + table + QStringLiteral(" where ") + condition,
                                    valeursCondition, ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return false;
    for (const QString& c : std::as_const(colonnes))
        stockees_.insert(c, rs.value(c));
    rs.Close();
    return true;
}

// Keys compare as texts, so the number 12 matches "12". A null key never matches, even if
// retenir() was given one.
bool ValeursChargees::tient(const QVariant& cle) const
{
    return tient_ && !videOuNul(cle) && cle_.toString() == cle.toString();
}

// A column the card did not hold counts as modified, and when the key is not the one held, all
// columns do.
ValeursColonnes ValeursChargees::modifiees(const QVariant& cle, const ValeursColonnes& aEcrire) const
{
    if (!tient(cle))
        return aEcrire;
    ValeursColonnes out;
    for (const ValeurColonne& v : aEcrire) {
        const auto it = valeurs_.constFind(v.colonne);
        // Two identical expressions count as unchanged without looking at their values; a value
        // replaced by an expression, or the reverse, is a change.
        const bool meme = it != valeurs_.constEnd() && it->expression == v.expression
                          && (v.expression.isEmpty() ? memesValeurs(it->valeur, v.valeur) : true);
        if (!meme)
            out.append(v);
    }
    return out;
}

// Reads but writes nothing. When lu is false, erreur tells why; when lu is true, ligneAbsente says
// that the condition found no row.
PreparationEnregistrement ValeursChargees::preparer(Database& db, const QString& table, const QVariant& cle,
                                                   const ValeursColonnes& aEcrire, const QString& condition,
                                                   const QVariantList& valeursCondition,
                                                   const std::function<QString(const QString&)>& libelle) const
{
    PreparationEnregistrement p;
    p.aEcrire = modifiees(cle, aEcrire);
    // The columns read: those written with a value; a save of expressions only still learns
    // whether the row is there.
    QStringList lues;
    for (const ValeurColonne& v : std::as_const(p.aEcrire))
        if (v.expression.isEmpty())
            lues << v.colonne;
    // Tests the columns given, not those left: when the card changed nothing, its first column is
    // still read, so that a deleted row is noticed.
    if (lues.isEmpty() && !aEcrire.isEmpty())
        lues << aEcrire.first().colonne;
    // Reached only when the caller gave no column at all: there is nothing to read, and that is a
    // success.
    if (lues.isEmpty()) {
        p.lu = true;
        return p;
    }
    if (!db || !db.isOpen()) {
        p.erreur = db ? db.lastError() : DbError::make(DbErr::ObjectClosed, dbErrorText(DbErr::ObjectClosed));
        // A closed base may carry no error of its own; the caller must still receive one.
        if (!p.erreur.isError())
            p.erreur = DbError::make(DbErr::ObjectClosed, dbErrorText(DbErr::ObjectClosed));
        return p;
    }
    Recordset rs = db.openRecordset(QStringLiteral("Select ") + lues.join(QStringLiteral(", ")) + QStringLiteral(" from ")
                                        + table + QStringLiteral(" where ") + condition,
                                    valeursCondition, ReadOnly);
    if (!rs.isOpen()) {
        p.erreur = db.lastError();
        return p;
    }
    p.lu = true;
    if (rs.Eof()) {
        p.ligneAbsente = true;
        rs.Close();
        return p;
    }
    // For another key there is nothing to compare with: the row's presence is checked, but no
    // conflict is listed.
    const bool tenu = tient(cle);
    for (const ValeurColonne& v : std::as_const(p.aEcrire)) {
        if (!v.expression.isEmpty() || !tenu)
            continue;
        const auto it = valeurs_.constFind(v.colonne);
        // A column not loaded with the card, or loaded as an expression, has no earlier value to
        // compare.
        if (it == valeurs_.constEnd() || !it->expression.isEmpty())
            continue;
        const QVariant stockee = rs.value(v.colonne);
        // Changed elsewhere (the stored value is no longer the one read when the card was
        // shown, or, not read then, the one the card held), and not to what this card writes.
        const auto lue = stockees_.constFind(v.colonne);
        const bool ailleurs = lue != stockees_.constEnd() ? !memeValeurAffichee(stockee, *lue)
                                                          : !memeValeurAffichee(stockee, it->valeur);
        // Loaded "Lyon", stored now "Nice", card writing "Paris": a conflict. Had the other
        // station stored "Paris" too, there would be none, and the column would simply be written
        // again.
        if (ailleurs && !memeValeurAffichee(stockee, v.valeur))
            p.conflits.append({v.colonne, libelle ? libelle(v.colonne) : QString(), stockee, v.valeur});
    }
    rs.Close();
    return p;
}

// To be called once the write has succeeded. `toutes` replaces all the held columns, so one
// missing from it is no longer held and will count as modified at the next save.
void ValeursChargees::enregistre(const QVariant& cle, const ValeursColonnes& toutes, const PreparationEnregistrement& p)
{
    ValeursColonnes tenues = toutes;
    for (const ValeurColonne& r : p.reprises)
        for (ValeurColonne& t : tenues)
            if (t.colonne == r.colonne)
                t.valeur = r.valeur;
    // The stored values read before stay true of the columns not written; the written and
    // the taken ones are now what the card holds.
    QHash<QString, QVariant> stockees = std::exchange(stockees_, {});
    // retenir() empties stockees_, which is why its content was moved out just before.
    retenir(cle, tenues);
    // No stored values had been read: the set stays empty, and preparer() goes on comparing with
    // what the card holds.
    if (stockees.isEmpty())
        return;
    for (const ValeurColonne& w : p.aEcrire)
        stockees.insert(w.colonne, w.valeur);
    for (const ValeurColonne& r : p.reprises)
        stockees.insert(r.colonne, r.valeur);
    stockees_ = std::move(stockees);
}

// Chains the whole save. A failed read or a missing row ends it before the question and the write.
ValeursChargees::Resultat ValeursChargees::enregistrer(Database& db, const QString& table, const QVariant& cle,
                                                       const ValeursColonnes& aEcrire, const QString& condition,
                                                       const QVariantList& valeursCondition,
                                                       const std::function<QString(const QString&)>& libelle,
                                                       const QString& sujet)
{
    Resultat r;
    static_cast<PreparationEnregistrement&>(r) = preparer(db, table, cle, aEcrire, condition, valeursCondition, libelle);
    if (!r.lu || r.ligneAbsente)
        return r;
    r.choisir(garderMesValeurs(r.conflits, QStringLiteral("depuis l'ouverture de la fiche"), QStringLiteral("Le champ"), sujet));
    // After a refusal aEcrire may be empty; ecrireColonnes() then returns true, and the values
    // taken from the other station are still recorded below.
    r.ecrit = ecrireColonnes(db, table, r.aEcrire, condition, valeursCondition);
    // The reference moves only after a successful write, so a failed save can be run again against
    // the same loaded values.
    if (r.ecrit)
        enregistre(cle, aEcrire, r);
    else
        r.erreur = db.lastError();
    return r;
}

// Values are bound, while table, column names, expressions and condition go into the statement as
// they are. An expression adds no bound value, so it cannot contain a "?" of its own.
bool ecrireColonnes(Database& db, const QString& table, const ValeursColonnes& colonnes, const QString& condition,
                    const QVariantList& valeursCondition)
{
    // Without a column the Update would have an empty set clause; nothing to write counts as done.
    if (colonnes.isEmpty())
        return true;
    QStringList sets;
    QVariantList valeurs;
    for (const ValeurColonne& c : colonnes) {
        if (c.expression.isEmpty()) {
            sets << c.colonne + QStringLiteral(" = ?");
            valeurs << c.valeur;
        } else {
            sets << c.colonne + QStringLiteral(" = ") + c.expression;
        }
    }
    // The condition's values come last, as its placeholders follow those of the set clause: "Nom =
    // ?, Total = Total + 1 where Num = ?" binds the name, then the number.
    valeurs << valeursCondition;
    return db.execute(QStringLiteral("Update ") + table + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
                          + QStringLiteral(" where ") + condition,
                      valeurs);
}

}
