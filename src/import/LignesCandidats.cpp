/*
 * Writes what an import row yields beyond its company: the creation event, the CV, the finance
 * movement and the row's own event. BlocsLignesImport::traiterLigne first lets `societes` treat
 * the row, and the other blocks use the company and contact numbers found there. The workbook and
 * text engines differ in order and rules, so each has its own CV and event method. The author of
 * events is kept in utilisateurEvenement_, which outlives the row. Creation events and text events
 * go through AccesLignes, either the one held by `societes` or an AccesBase made on the spot.
 */
#include "import/LignesCandidats.h"

#include "database/Schema.h"
#include "import/RangsImport.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/Montant.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>

namespace orv::import {

namespace {

const QString kCVCreeParExcel = QStringLiteral("CV créé par intégration d'un fichier Excel");

// The CV columns an import writes by the name of a column's target.
bool colonneCVImportee(const QString& nom)
{
    // A CV column that is not listed here is ignored even when the file maps a column to it.
    static const QStringList noms = {
        "Nom", "Prenom", "CP", "Fonction", "Free1", "Free2", "Free3", "Free4", "StatutJuridique",
        "DateNaissance", "LieuNaissance", "CPays", "Nationalite", "Situation", "NbEnfants", "Sexe",
        "NiveauBac", "NbExp", "DateIntegration", "DateModification", "Mobilite", "Disponibilite",
        "Pretentions", "StatutCV", "OrigineCV", "ContenuCV", "NumSoc", "NumContact"};
    return noms.contains(nom);
}

bool estTexteCandidats(const ColumnSpec& c)
{
    return c.kind == ColumnKind::Text || c.kind == ColumnKind::LongText;
}

// A new CV row: texts empty, numbers 0, dates without value.
QMap<QString, QVariant> rangNeufCandidats(const TableSpec& t)
{
    // Num stays out of the map, so neither the insert nor the update built from it sets the
    // record's number.
    QMap<QString, QVariant> r;
    for (const ColumnSpec& c : t.columns) {
        if (c.name == u"Num")
            continue;
        if (estTexteCandidats(c))
            r.insert(c.name, QStringLiteral(""));
        else if (c.kind == ColumnKind::DateTime || c.kind == ColumnKind::Blob)
            r.insert(c.name, QVariant());
        else
            r.insert(c.name, 0);
    }
    return r;
}

// A whole number as the base converts a text: the whole text must be a number.
QVariant entierCandidats(const QString& v)
{
    // Comma and point both mark decimals and the result is rounded: "12,6" gives 13. "1 200" is
    // not a number as a whole and gives an invalid QVariant, which the callers test for. The bound
    // of 2e9 keeps the result within a signed 32-bit integer.
    QString t = v.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (!ok || !std::isfinite(n) || std::fabs(n) > 2e9)
        return {};
    return qint64(std::llround(n));
}

QDateTime minuitCandidats(const QDate& d)
{
    // A local midnight reads the system's time zone each time, which costs an import's row
    // more than reading its date: the few hundred days of a file are made once, and again
    // after a minute, so a changed time zone is followed as the clock follows it.
    struct Minuits {
        QHash<qint64, QDateTime> jours;
        QElapsedTimer depuis;
    };
    // One cache per thread, so no lock is needed.
    thread_local Minuits m;
    // The whole map is dropped after a minute or at 4096 days, which also bounds its memory;
    // isValid is false only until the first start.
    if (!m.depuis.isValid() || m.depuis.elapsed() > 60 * 1000 || m.jours.size() >= 4096) {
        m.jours.clear();
        m.depuis.start();
    }
    auto it = m.jours.constFind(d.toJulianDay());
    if (it == m.jours.cend())
        it = m.jours.insert(d.toJulianDay(), QDateTime(d, QTime(0, 0)));
    return *it;
}

// Event columns compare their target as the map holds it.
QString cibleCandidats(const DefinitionImport& def, int c)
{
    // The target is not upper-cased here, unlike in the CV and finance blocks, so the case stored
    // in the map counts in the comparisons of the event methods.
    return def.correspondances[size_t(c)];
}

}

QString texteCreationContact(MoteurImport moteur, const QString& utilisateur, const QString& ligne)
{
    // Only the first 300 characters of the raw row are kept, which bounds what a very long row
    // adds to the event.
    return (moteur == MoteurImport::Classeur ? QStringLiteral("Création du contact par intégration MS Excel. (")
                                             : QStringLiteral("Création du contact par intégration CSV. ("))
           + utilisateur + QStringLiteral(")\r\nDonnées brutes :\r\n") + ligne.left(300);
}

QString contenuCVEncadre(const QString& texte)
{
    QString t = texte;
    // Line ends are first reduced to \n and then widened, since widening directly would turn an
    // existing \r\n into \r\r\n. "a\r\nb\nc" becomes "a\r\nb\r\nc".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\n', QStringLiteral("\r\n"));
    return QStringLiteral("||||||||") + t + QStringLiteral("\r\n") + kCVCreeParExcel;
}

QDateTime integrationDuJour() { return minuitCandidats(Clock::today()); }

// Readings are tried in turn and the first valid one wins: a plain number, the fast dd/mm/yyyy
// path, the forms with a time, then the plain dates. When none fits, the result is an invalid
// QDateTime, which callers must test.
QDateTime dateImport(const QString& texte)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    // A text that is wholly a number never reaches the date formats: "20210305" is taken as a day
    // count, falls outside the range and gives no date.
    const double n = t.toDouble(&ok);
    if (ok) {
        // A workbook's day number (and its fraction of a day), counted as the workbooks count.
        if (n < 1 || n >= 2958466)
            return {};
        // Workbooks count a 29 February 1900 that never existed, hence the extra day below 61. 1
        // gives 30/12/1899 plus 2 days, 01/01/1900; 61 gives 01/03/1900 with no extra day.
        // 44197.75 gives 01/01/2021 plus 64800 seconds, so 18:00.
        const qint64 jours = qint64(std::floor(n)) + (n < 61 ? 1 : 0);
        const qint64 secondes = std::llround((n - std::floor(n)) * 86400.0);
        return QDateTime(QDate(1899, 12, 30).addDays(jours), QTime(0, 0)).addSecs(secondes);
    }
    // Most rows write dd/mm/yyyy: read without the format parser, which costs microseconds.
    if (t.size() == 10 && t[2] == u'/' && t[5] == u'/') {
        // A character that is not a digit yields -1, which the all_of test below rejects.
        const auto chiffre = [&](int i) { return t[i].unicode() >= '0' && t[i].unicode() <= '9' ? t[i].unicode() - '0' : -1; };
        int v[8];
        int k = 0;
        for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
            v[k++] = chiffre(i);
        if (std::all_of(std::begin(v), std::end(v), [](int c) { return c >= 0; })) {
            // The digits lie in the order day, month, year: "05/03/2021" fills v with 0, 5, 0, 3,
            // 2, 0, 2, 1 and gives the year 2021, month 3, day 5. An impossible date such as
            // 31/02/2021 is invalid here and is refused by the later formats too.
            const QDate d(v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7], v[2] * 10 + v[3], v[0] * 10 + v[1]);
            if (d.isValid())
                return minuitCandidats(d);
        }
    }
    // Every form with a time has its ":"; a plain date (most rows) skips their costly tries.
    if (t.contains(u':')) {
        for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "d/M/yyyy H:mm:ss", "d/M/yyyy H:mm",
                              "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm"}) {
            const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
            if (d.isValid())
                return d;
        }
    }
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "yyyy-MM-dd", "dd-MM-yyyy", "dd.MM.yyyy"}) {
        QDate d = QDate::fromString(t, QLatin1String(f));
        // Qt reads a two-digit year into the 1900s: "05/03/21" gives 1921 and is moved to 2021,
        // while "05/03/45" stays in 1945.
        if (d.isValid() && QLatin1String(f) == QLatin1String("dd/MM/yy") && d.year() < 1930)
            d = d.addYears(100);
        if (d.isValid())
            return minuitCandidats(d);
    }
    return {};
}

ResultatLigne BlocsLignesImport::traiterLigne(Database& db, const DefinitionImport& def, const LigneImport& ligne,
                                              MoteurImport moteur)
{
    // The company comes first because the later blocks read societes.numSoc; a row refused or
    // ended early there writes nothing more here.
    ResultatLigne res = societes.traiterLigne(db, def, ligne, moteur);
    if (!res.ok || res.finAnticipee)
        return res;
    if (moteur == MoteurImport::Classeur) {
        if (societes.cheminPrincipal) {
            historiqueCreation(db, moteur, ligne);
            if (def.modeCandidats)
                cvClasseur(db, def, ligne);
        }
        if (societes.numSoc <= 0)
            return res;  // no company: no finance row, no event
        // Finance must precede the event: for a workbook, financeLigne resets
        // utilisateurEvenement_ to the current user, and evenementClasseur keeps that author when
        // the row names none.
        if (def.modeFinance)
            financeLigne(db, def, ligne, moteur);
        evenementClasseur(db, def, ligne);
    } else {
        if (societes.contactCreeAvecSociete) {
            historiqueCreation(db, moteur, ligne);
            if (def.modeCandidats)
                cvTexte(db, def, ligne);
        }
        // The text engine writes the event before the finance row, and `ecrits` grows only when an
        // event was really inserted.
        if (evenementTexte(db, def, ligne))
            ++res.ecrits;
        if (def.modeFinance)
            financeLigne(db, def, ligne, moteur);
    }
    return res;
}

void BlocsLignesImport::historiqueCreation(Database& db, MoteurImport moteur, const LigneImport& ligne)
{
    // `direct` serves when `societes` holds no access object; it lives on the stack, so `base`
    // must not be kept beyond this call.
    AccesBase direct(db);
    AccesLignes& base = societes.acces ? *societes.acces : direct;
    base.insererEvenement(societes.numSoc, Clock::today(), QVariant(), QStringLiteral("System"),
                          texteCreationContact(moteur, ProgramState::instance().Utilisateur, ligne.texte));
}

// Looks the candidate up by Nom, Prenom and CP. No match inserts a row; a match without the update
// option writes nothing; a match with it rewrites the row from its present values overlaid with
// those of the file.
void BlocsLignesImport::cvClasseur(Database& db, const DefinitionImport& def, const LigneImport& ligne)
{
    const TableSpec& t = *findTableSpec(QStringLiteral("CV"));
    const bool maj = def.majI == 1;
    // coalesce lets a NULL column match an empty search text, which a plain comparison would not.
    // Ordering by Num settles duplicates: the lowest number is taken.
    Recordset rs = db.openRecordset(QStringLiteral("select Num from CV where coalesce(Nom, '') = ? and "
                                                   "coalesce(Prenom, '') = ? and coalesce(CP, '') = ? order by Num"),
                                    {societes.nomContact, societes.prenom, societes.cp});
    if (!rs.isOpen())
        return;
    const qint64 trouve = rs.Eof() ? -1 : rs.value(0).toLongLong();
    rs.Close();
    if (trouve > 0 && !maj)
        return;  // a known candidate is left as it is
    QMap<QString, QVariant> r = rangNeufCandidats(t);
    if (trouve > 0) {
        Recordset lu = db.openRecordset(QStringLiteral("select * from CV where Num = ?"), {trouve});
        if (!lu.isOpen() || lu.Eof())
            return;
        // Each column but Num is loaded because the update at the end writes them all back: one
        // left out would be reset to its default.
        for (const ColumnSpec& c : t.columns)
            if (c.name != u"Num")
                r[c.name] = lu.value(c.name);
    }
    // Column nbCols is itself visited, and the cap keeps the index at kColonnesImportMax - 1 at
    // most. The other blocks use the same bound.
    const int fin = qMin(def.nbCols, kColonnesImportMax - 1);
    for (int col = 0; col <= fin; ++col) {
        const QString cible = def.correspondances[size_t(col)].toUpper();
        if (cible.isEmpty())
            continue;
        const QString v = ligne.valeurColonne(col);
        for (const ColumnSpec& c : t.columns) {
            if (c.name == u"Num" || c.name.toUpper() != cible || !colonneCVImportee(c.name))
                continue;
            const QVariant courant = r.value(c.name);
            // Numbers (0) and dates of a new row are not empty texts: only the update option
            // writes them.
            const bool vide = estTexteCandidats(c) ? valeurVide(courant) : false;
            if (vide || maj) {
                if (estTexteCandidats(c)) {
                    poserTexteRang(r, c, texteImporte(c, v));
                } else if (c.kind == ColumnKind::DateTime) {
                    const QDate d = QDate::fromString(v.trimmed().left(10), QStringLiteral("dd/MM/yyyy"));
                    r[c.name] = d.isValid() ? QVariant(minuitCandidats(d)) : QVariant();
                } else if (const QVariant n = entierCandidats(v); n.isValid()) {
                    r[c.name] = n;
                } else if (v.trimmed().isEmpty()) {
                    // An empty cell resets the number to 0, while a text that is not a number
                    // leaves the value as it was.
                    r[c.name] = 0;
                }
            }
            if (c.kind == ColumnKind::DateTime && r.value(c.name).isNull()) {
                bool ok = false;
                const double n = v.trimmed().toDouble(&ok);
                if (ok && n > 20000)
                    r[c.name] = minuitCandidats(QDate(1900, 1, 1).addDays(qint64(std::floor(n))));
            }
        }
        // These three targets are written outside the empty-or-update test, so a new row takes
        // them even without the update option, and they replace what the loop above stored.
        if (cible == u"NIVEAUBAC")
            r[QStringLiteral("NiveauBac")] = qint64(std::llround(nombreEnTete(v)));
        else if (cible == u"NBEXP")
            r[QStringLiteral("NbExp")] = qint64(std::llround(nombreEnTete(v)));
        else if (cible == u"CONTENUCV")
            r[QStringLiteral("ContenuCV")] = contenuCVEncadre(v);
    }
    // Done after the column loop, since it uses Fonction, which a column further right may have
    // supplied.
    if (valeurVide(r.value(QStringLiteral("ContenuCV"))))
        r[QStringLiteral("ContenuCV")] = r.value(QStringLiteral("Fonction")).toString() + QStringLiteral("||||||||");
    // Only a new row gets today's date; an existing candidate without one stays without.
    if (trouve <= 0 && r.value(QStringLiteral("DateIntegration")).isNull())
        r[QStringLiteral("DateIntegration")] = integrationDuJour();
    r[QStringLiteral("NumSoc")] = societes.numSoc;
    // The category fills only an empty status, so one from the file or the existing row wins; it
    // is cut to 50 characters.
    if (valeurVide(r.value(QStringLiteral("StatutCV"))) && !def.categorie.isEmpty())
        r[QStringLiteral("StatutCV")] = def.categorie.left(50);
    // Without a contact number the map keeps its value, so an update does not lose the link
    // already stored.
    if (societes.numContact > 0)
        r[QStringLiteral("NumContact")] = societes.numContact;
    if (trouve > 0) {
        QStringList affectations;
        QVariantList valeurs;
        // Names and values are gathered in the same pass, so each placeholder meets its own value;
        // the record number comes last, for the where clause.
        for (auto it = r.cbegin(); it != r.cend(); ++it) {
            affectations << it.key() + QStringLiteral(" = ?");
            valeurs << it.value();
        }
        valeurs << trouve;
        db.execute(QStringLiteral("Update CV set ") + affectations.join(QStringLiteral(", ")) + QStringLiteral(" where Num = ?"),
                   valeurs);
    } else {
        bool ok = false;
        insererRang(db, QStringLiteral("CV"), r, &ok);
    }
}

// Adds a CV without searching for an existing candidate, so the only guard against a second one is
// traiterLigne, which calls it just when societes.contactCreeAvecSociete is set. Empty cells are
// skipped and leave the defaults in place.
void BlocsLignesImport::cvTexte(Database& db, const DefinitionImport& def, const LigneImport& ligne)
{
    const TableSpec& t = *findTableSpec(QStringLiteral("CV"));
    QMap<QString, QVariant> r = rangNeufCandidats(t);
    const int fin = qMin(def.nbCols, kColonnesImportMax - 1);
    for (int col = 0; col <= fin; ++col) {
        const QString cible = def.correspondances[size_t(col)].toUpper();
        const QString v = ligne.valeurColonne(col);
        if (cible.isEmpty() || v.isEmpty())
            continue;
        for (const ColumnSpec& c : t.columns) {
            if (c.name == u"Num" || c.name.toUpper() != cible || !colonneCVImportee(c.name))
                continue;
            const QString p = NomPropre(v);
            if (estTexteCandidats(c)) {
                poserTexteRang(r, c, texteImporte(c, v));
            } else if (c.kind == ColumnKind::DateTime) {
                const QDateTime d = dateImport(p);
                // Only dates written with slashes are stored: "05/03/2021" is kept, while
                // "2021-03-05", "05.03.2021" or a bare day number leaves the column as it is.
                if (d.isValid() && !p.contains(u'.') && p.contains(u'/'))
                    r[c.name] = d;
            } else if (const QVariant n = entierCandidats(p); n.isValid()) {
                r[c.name] = n;
            }
        }
    }
    // Content under 5 characters counts as none and is replaced.
    if (r.value(QStringLiteral("ContenuCV")).toString().size() < 5)
        r[QStringLiteral("ContenuCV")] =
            r.value(QStringLiteral("Fonction")).toString() + QStringLiteral("||||||||") + kCVCreeParExcel;
    // Set after the column loop, so the company, contact and status given here override any the
    // file mapped.
    r[QStringLiteral("NumSoc")] = societes.numSoc;
    r[QStringLiteral("NumContact")] = societes.numContact;
    r[QStringLiteral("StatutCV")] = QStringLiteral("Candidats sans CV");
    if (r.value(QStringLiteral("DateIntegration")).isNull())
        r[QStringLiteral("DateIntegration")] = integrationDuJour();
    bool ok = false;
    insererRang(db, QStringLiteral("CV"), r, &ok);
}

// Gathers one movement from the mapped columns, starting from the current user and today's date. A
// row whose amount is zero or missing writes nothing, whatever else it holds.
void BlocsLignesImport::financeLigne(Database& db, const DefinitionImport& def, const LigneImport& ligne,
                                     MoteurImport moteur)
{
    QString type, article;
    Montant montant;
    QString utilisateur = ProgramState::instance().Utilisateur;
    QDate date = Clock::today();
    if (moteur == MoteurImport::Classeur)
        utilisateurEvenement_ = utilisateur;
    const int fin = qMin(def.nbCols, kColonnesImportMax - 1);
    for (int col = 0; col <= fin; ++col) {
        const QString cible = def.correspondances[size_t(col)].toUpper();
        if (cible.isEmpty())
            continue;
        QString v = ligne.valeurColonne(col);
        if (cible == u"ARTICLE") {
            article = v;
        } else if (cible == u"TYPEDOCUMENT") {
            type = v;
        } else if (cible == u"TOTALTTC" || cible == u"TOTALHT") {
            // The first non-zero amount in column order wins, be it TOTALTTC or TOTALHT: with 0 in
            // the first column and 120 in the second, 120 is kept and a later amount is ignored.
            if (montant.estNul()) {
                // "1 234,50" becomes "1234.50": the comma turns into a point, and ordinary,
                // no-break and narrow no-break spaces are removed.
                v.replace(u',', u'.');
                v.remove(u' ');
                v.remove(QChar(0x00A0));
                v.remove(QChar(0x202F));
                montant = Montant::depuisTexte(v);
            }
        } else if (cible == u"PROPRIETAIRE") {
            utilisateur = v;
        } else if (cible == u"DATEFINANCE") {
            // A date text is read as the date it writes; a number as days after 01/01/1900.
            const QDate d = QDate::fromString(v.trimmed().left(10), QStringLiteral("dd/MM/yyyy"));
            date = d.isValid() ? d : QDate(1900, 1, 1).addDays(qint64(std::floor(nombreEnTete(v))));
        }
    }
    if (type.isEmpty())
        type = QStringLiteral("Divers");
    if (article.isEmpty())
        article = QStringLiteral("Mvmt");
    if (montant.estNul() || societes.numSoc < 0)
        return;
    // The search and the insert bind the same midnight, so the equality on DateCreation can find a
    // movement written by an earlier run.
    const QDateTime jour = minuitCandidats(date);
    Recordset rs = db.openRecordset(QStringLiteral("select Num from Finance where TotalTTC = ? and DateCreation = ? and "
                                                   "Article1 = ?"),
                                    {montant.texteSql(), jour, article});
    if (!rs.isOpen() || !rs.Eof())
        return;
    rs.Close();
    // The movement is a single line of quantity 1 with TVA1 at 0, which is why one amount serves
    // for Montant1, TotalHT and TotalTTC.
    const QString m = montant.texteSql();
    db.execute(QStringLiteral("Insert into Finance (NumSoc, DateCreation, Utilisateur, TypeDocument, Article1, "
                              "Montant1, Quantite1, TVA1, TotalHT, TotalTTC) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {societes.numSoc, jour, utilisateur, type, article, m, 1, 0, m, m});
}

namespace {

// A row's event is written once: a run stopped (or killed) and started again meets the events
// its rows wrote before the stop, and a file imported again the events it gave before. The
// same company, author and text at the same time is that event; a row without a date is
// dated when it is read, and then the same day is its date.
bool evenementDejaImporte(Database& db, qint64 numSoc, const QDateTime& quand, bool jourSeul, const QString& utilisateur,
                          const QString& texte)
{
    // With `jourSeul` the span runs from midnight up to, but not including, the next midnight: for
    // 05/03, an event at 23:59:59 matches and one on 06/03 at 00:00 does not. Otherwise the exact
    // time must match.
    const QVariant n =
        jourSeul ? db.scalar(QStringLiteral("select count(*) from Evenements where NumSoc = ? and DateEvenement >= ? and "
                                            "DateEvenement < ? and Utilisateur = ? and Detail = ?"),
                             {numSoc, quand.date().startOfDay(), quand.date().addDays(1).startOfDay(), utilisateur, texte})
                 : db.scalar(QStringLiteral("select count(*) from Evenements where NumSoc = ? and DateEvenement = ? and "
                                            "Utilisateur = ? and Detail = ?"),
                             {numSoc, quand, utilisateur, texte});
    return n.toLongLong() > 0;
}

}

void BlocsLignesImport::evenementClasseur(Database& db, const DefinitionImport& def, const LigneImport& ligne)
{
    // colDetail decides alone: when its cell is empty the row gives no event, even if another
    // DETAIL column holds text.
    if (def.colDetail < 0 || ligne.valeurColonne(def.colDetail).isEmpty())
        return;
    QString texte, date;
    const int fin = qMin(def.nbCols, kColonnesImportMax - 1);
    for (int col = 0; col <= fin; ++col) {
        const QString cible = cibleCandidats(def, col);
        if (cible.isEmpty())
            continue;
        const QString v = ligne.valeurColonne(col);
        // Several DETAIL columns make one text, each followed by a line break: "a" and "b" give
        // "a\r\nb\r\n". evenementDejaImporte compares this exact text, so another layout would
        // make events already imported look new.
        if (cible == u"DETAIL")
            texte += v + QStringLiteral("\r\n");
        else if (cible == u"PROPRIETAIRE" || cible == u"UTILISATEUR")
            utilisateurEvenement_ = v;
        else if (cible == u"DATE EVENEMENT" || cible == u"DATEEVENEMENT")
            date = v;
        // Only an empty author becomes "Systeme"; otherwise the name carries over from the
        // preceding row until a column or financeLigne replaces it.
        if (utilisateurEvenement_.isEmpty())
            utilisateurEvenement_ = QStringLiteral("Systeme");
    }
    db.clearError();
    if (texte.trimmed().isEmpty())
        return;
    const QDateTime quand = date.isEmpty() ? Clock::now() : dateImport(date);
    if (!quand.isValid()) {
        AfficherMessage(QStringLiteral("13 : Incompatibilité de type"), 0);
        return;
    }
    if (evenementDejaImporte(db, societes.numSoc, quand, date.isEmpty(), utilisateurEvenement_, texte))
        return;
    if (!db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                   "values (?, ?, ?, ?, ?)"),
                    {societes.numSoc, quand, quand, utilisateurEvenement_, texte})) {
        const DbError e = db.lastError();
        AfficherMessage(QString::number(e.number) + QStringLiteral(" : ") + e.description, 0);
        db.clearError();
    }
}

// Returns true only when an event was inserted. Unlike in the workbook engine, the row must bring
// its own date, and an unreadable date or a failed insert shows no message here.
bool BlocsLignesImport::evenementTexte(Database& db, const DefinitionImport& def, const LigneImport& ligne)
{
    QString texte, date;
    const int fin = qMin(def.nbCols, kColonnesImportMax - 1);
    for (int col = 0; col <= fin; ++col) {
        const QString cible = cibleCandidats(def, col);
        if (cible.isEmpty())
            continue;
        const QString v = ligne.valeurColonne(col);
        if (cible == u"REMARQUES" || cible.toUpper() == u"DETAIL")
            texte += v + QStringLiteral("\r\n");
        else if (cible == u"PROPRIETAIRE")
            utilisateurEvenement_ = v;
        else if (cible == u"DATE EVENEMENT" || cible == u"DATEEVENEMENT")
            date = v;
        if (utilisateurEvenement_.isEmpty())
            utilisateurEvenement_ = QStringLiteral("Reprise");
    }
    // Repeated after the loop because a row without a mapped column skips the fallback inside it.
    if (utilisateurEvenement_.isEmpty())
        utilisateurEvenement_ = QStringLiteral("Reprise");
    if (texte.trimmed().isEmpty() || date.isEmpty() || societes.numSoc < 0)
        return false;
    const QDateTime quand = dateImport(date);
    if (!quand.isValid())
        return false;  // a date the base cannot read: no event
    AccesBase direct(db);
    AccesLignes& base = societes.acces ? *societes.acces : direct;
    if (base.evenementConnu(societes.numSoc, quand, utilisateurEvenement_, texte))
        return false;
    // DateCreationEvt takes the day of the import and DateEvenement the row's date, whereas the
    // workbook engine writes the same moment in both.
    return base.insererEvenement(societes.numSoc, quand, Clock::today(), utilisateurEvenement_, texte);
}

bool AccesBase::evenementConnu(qint64 numSoc, const QDateTime& quand, const QString& utilisateur, const QString& texte)
{
    // The text engine refuses rows without a date before calling this, so the exact time is
    // compared and not the whole day.
    return evenementDejaImporte(db_, numSoc, quand, false, utilisateur, texte);
}

bool AccesBase::insererEvenement(qint64 numSoc, const QVariant& quand, const QVariant& creation,
                                 const QString& utilisateur, const QString& texte)
{
    // A null creation date leaves the column out of the statement, so the table's default applies
    // to it; historiqueCreation relies on this form.
    if (creation.isNull())
        return db_.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, Utilisateur, Detail) values (?, ?, ?, ?)"),
                           {numSoc, quand, utilisateur, texte});
    return db_.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                      "values (?, ?, ?, ?, ?)"),
                       {numSoc, quand, creation, utilisateur, texte});
}

}
