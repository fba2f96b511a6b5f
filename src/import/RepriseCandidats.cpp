/*
 * Takes the candidates of an old base over into this one: every old CV row that is handled becomes
 * a CV, a company, a contact and some events, and its files are copied afterwards.
 * ReprendreCandidats drives the work: lignesReprises picks and orders the rows, small builders
 * fill a LigneCand per table, and one transaction writes them. The key lookup of earlier runs must
 * come before the search for doubles, or a candidate already taken over would be found again as
 * its own double. Files wait for the commit, and an empty NomFichier tells a later run that they
 * may still have to be copied.
 */
#include "import/RepriseCandidats.h"

#include "candidates/intake/Secteurs.h"
#include "cvanalysis/Lexique.h"
#include "cvanalysis/MotsIdentite.h"
#include "database/Database.h"
#include "database/Schema.h"
#include "database/SqlDate.h"
#include "database/StoredFiles.h"
#include "import/LignesCandidats.h"
#include "import/RepriseBase.h"
#include "import/RepriseVersion.h"
#include "platform/SafeName.h"
#include "shared/Logs.h"
#include "shared/Phone.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace orv::import {

namespace {

const QString kCrLfCand = QStringLiteral("\r\n");

// A value of the old row, or nothing when the column is missing or holds no value.
bool manqueCand(const QVariant& v) { return !v.isValid() || v.isNull(); }

// The leading number of a text, a decimal point continuing it ("3.5 ans" -> 3.5); 0 when none.
double nombreEnTeteCand(const QString& texte)
{
    // Anchored at the start, so a number further on is ignored: "3 ans" gives 3, "env. 3 ans"
    // gives 0. Only a point continues the number, so "3,5" gives 3.
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch m = re.match(texte);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

// A missing value is bound as an invalid variant: the only kind the base stores as NULL.
QVariant dateOuNulCand(const QDateTime& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// An old value copied unchanged; a missing one stays missing.
QVariant brutCand(const QVariant& v) { return manqueCand(v) ? QVariant() : v; }

// A text value cut to n characters; a missing value stays missing.
QVariant coupeCand(const QVariant& v, int n)
{
    // A null variant turned into text would become an empty string, and the column would hold an
    // empty text instead of NULL.
    if (manqueCand(v))
        return QVariant();
    return v.toString().left(n);
}

// One row being built for an insert. noms and valeurs run in parallel, so a value must enter
// through mettre, which appends to both; nothing replaces a column already set, and setting one
// twice would name it twice in the statement.
struct LigneCand {
    QString table;
    QStringList noms;
    QVariantList valeurs;
    void mettre(const QString& nom, const QVariant& v)
    {
        // Works on a copy that may be shortened. Only a variant holding a QString is cut, and only
        // when the schema knows the column as a text with a width; numbers, dates and missing
        // values go in as they came.
        QVariant x = v;
        // A text longer than its column would have the whole row refused.
        if (x.typeId() == QMetaType::QString)
            if (const ColumnSpec* c = findColumnSpec(table, nom); c && c->kind == ColumnKind::Text && c->width > 0)
                x = x.toString().left(c->width);
        noms << nom;
        valeurs << x;
    }
    // Gives the value as it will be stored, after the cut made by mettre, which is what the key of
    // a candidate must be built from. A name that was not set has index -1, and the list then
    // returns an invalid variant.
    QVariant valeur(const QString& nom) const { return valeurs.value(noms.indexOf(nom)); }
    // Builds the statement with one question mark per column and binds the values in the same
    // order. Two columns NumSoc and Nom give "(NumSoc, Nom) values (?, ?)". The table and column
    // names enter the text directly, so they must come from the code or the schema, never from old
    // data.
    bool inserer(Database& db, qint64* cle) const
    {
        QStringList marques;
        for (qsizetype i = 0; i < noms.size(); ++i)
            marques << QStringLiteral("?");
        const bool ok = db.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                                       .arg(table, noms.join(QStringLiteral(", ")), marques.join(QStringLiteral(", "))),
                                   valeurs);
        // The key is written only after a successful insert, so the caller's 0 still means that no
        // row was stored.
        if (ok && cle)
            *cle = db.lastInsertId();
        return ok;
    }
};

// An old file name used inside the old folders: a plain name, never a path.
bool nomAncienSurCand(const QString& nom)
{
    if (nom.isEmpty() || nom == QLatin1String(".") || nom == QLatin1String(".."))
        return false;
    // The colon is refused along with both slashes because it could introduce a drive such as
    // "C:"; codes below 32 are control characters.
    for (QChar c : nom)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32)
            return false;
    return true;
}

// QFile::copy refuses to overwrite, hence the removal first. The old target is gone even if the
// copy then fails, so callers check that the source is a file beforehand. A folder bearing the
// target's name is left alone and reported as a failure.
bool copierRemplacerCand(const QString& source, const QString& cible)
{
    if (QFileInfo(cible).isDir())
        return false;
    QFile::remove(cible);
    return QFile::copy(source, cible);
}

}

// Cuts the remarks at each marker and reads a date, an author and a text out of each piece. The
// marker added at the end leaves one empty last piece, which the length test drops, so a text
// without markers still gives one note.
QList<NoteAncienne> notesAnciennes(const QString& remarques)
{
    QList<NoteAncienne> notes;
    const QDateTime sansDate(QDate(1970, 1, 1), QTime(0, 0));
    for (QString note : (remarques + QStringLiteral("<N>")).split(QStringLiteral("<N>"))) {
        // The length is measured before the leading blanks go, so a kept note can end up a little
        // shorter than 16 characters.
        if (note.size() <= 15)
            continue;
        // Removes up to four leading blanks or control characters, enough for two line ends, so
        // that the date starts at position 0 as the cuts below expect.
        for (int i = 0; i < 4 && !note.isEmpty() && note[0].unicode() <= 32; ++i)
            note.remove(0, 1);
        NoteAncienne n;
        // The first ten characters are the room of a date such as 12/03/2004. "12/03/2004
        // (Accueil) rappeler lundi" gives that day, the author "Accueil" and the detail "
        // (Accueil) rappeler lundi".
        n.detail = note.mid(10);
        const QString tete = note.left(10);
        n.quand = EstDate(tete) ? readRegionalDateTime(tete) : sansDate;
        // A text accepted as a date may still fail to be read; it then falls back to 1 January
        // 1970 like a note without a date.
        if (!n.quand.isValid())
            n.quand = sansDate;
        // The closing bracket is looked for only after the opening one. When either is missing f
        // is -1 and cannot exceed o, so the author stays empty and becomes "System", as it does
        // for "()".
        const qsizetype o = note.indexOf(QLatin1Char('('));
        const qsizetype f = o >= 0 ? note.indexOf(QLatin1Char(')'), o + 1) : -1;
        n.auteur = f > o ? note.mid(o + 1, f - o - 1).left(20) : QString();
        if (n.auteur.isEmpty())
            n.auteur = QStringLiteral("System");
        notes << n;
    }
    return notes;
}

// Takes the identity from the top of Divers when an address there shows that it is one, and
// otherwise composes three lines from the separate columns.
QString identiteAncienne(const QString& divers, const QString& prenom, const QString& nom, const QString& telephone,
                         const QString& email)
{
    QString bloc;
    const QStringList lignes = divers.isEmpty() ? QStringList() : divers.split(kCrLfCand);
    // Indexes 1 to 4 are read below, so five lines are the least that can be examined. The first
    // line is not tested for an address.
    if (lignes.size() >= 5) {
        bool adresse = false;
        for (int i = 1; i <= 4 && !adresse; ++i)
            adresse = !ExtraireAdresse(lignes[i]).isEmpty();
        if (adresse)
            for (const QString& l : lignes) {
                // Compared in capitals and anywhere in the line, so "Centres d'intérêt" does not
                // match INTERET because of its accents, while "Activites" matches ACTIVITE. The
                // heading line itself is left out.
                const QString haut = l.toUpper();
                if (haut.contains(QLatin1String("AUTRE")) || haut.contains(QLatin1String("DIVERS"))
                    || haut.contains(QLatin1String("ACTIVITE")) || haut.contains(QLatin1String("INTERET")))
                    break;
                bloc += l + kCrLfCand;
            }
    }
    // Also reached when an address was found but the very first line is a heading, since nothing
    // was gathered then.
    if (bloc.isEmpty())
        bloc = prenom + QLatin1Char(' ') + nom + kCrLfCand + telephone + kCrLfCand + email + kCrLfCand;
    return bloc;
}

QString contenuCVAncien(const QStringList& sections, const QString& identite)
{
    const QString s = sections.join(QLatin1Char('|'));
    QString texte = s;
    texte.replace(QLatin1Char('|'), kCrLfCand);
    return s + QLatin1Char('|') + identite + kCrLfCand + texte;
}

namespace {

// The candidate's old files into its folder "PJ/S<n>" (or into the base when files are kept
// there), and its photo as "PhotoIdentite.bmp"; returns the name of the CV file.
QString reprendreFichiersCandidat(const QString& origine, const QString& photo, qint64 numSoc,
                                  const OptionsRepriseCandidats& o, int& copies)
{
    // Entries are parted by semicolons; each starts with the file name up to the first bar, and a
    // final 1 marks the CV. "cv.doc|1;lettre.doc|0" names two files, of which cv.doc is the CV.
    const QStringList entrees = origine.isEmpty() ? QStringList() : origine.split(QLatin1Char(';'));
    const QString ancien = o.dossierPrecedent + QLatin1Char('/');
    const QString cible = o.chemin + QStringLiteral("/PJ/S") + QString::number(numSoc) + QLatin1Char('/');
    // The folder is made only when files are listed, with any parent that is missing. The photo
    // below relies on it being there.
    if (!entrees.isEmpty())
        QDir().mkpath(cible);
    const bool dansLaBase = EstFichiersODBC();
    QString resultat;
    for (const QString& entree : entrees) {
        const QString nom = entree.section(QLatin1Char('|'), 0, 0);
        if (!nomAncienSurCand(nom))
            continue;
        // The old name finds the source, the converted one names the copy; the returned name must
        // be the converted one, as it goes into NomFichier.
        const QString nomCible = platform::safeFileName(nom);
        // The old folders are tried in this order. On disk all three are visited, so a file of the
        // same name in a later folder replaces the earlier copy and each copy is counted; in the
        // base the first one found ends the search.
        for (const char* sous : {"Pieces Jointes/", "Originaux/", "PJmails/"}) {
            const QString source = ancien + QLatin1String(sous) + nom;
            if (!QFileInfo(source).isFile())
                continue;
            if (dansLaBase) {
                if (AjoutFicODBC(qint32(numSoc), source, 0))
                    ++copies;
                break;
            }
            if (copierRemplacerCand(source, cible + nomCible))
                ++copies;
        }
        // When several entries carry the mark, the last one gives the name.
        if (entree.endsWith(QLatin1Char('1')))
            resultat = nomCible;
    }
    // The photo goes to the folder even when the other files are kept in the base, and only if
    // that folder exists. An empty photo name is refused by the name check. The copy takes a fixed
    // name whatever the old extension, without any conversion.
    if (nomAncienSurCand(photo) && QFileInfo(ancien + QStringLiteral("photos/") + photo).isFile() && QFileInfo(cible).isDir()
        && copierRemplacerCand(ancien + QStringLiteral("photos/") + photo, cible + QStringLiteral("PhotoIdentite.bmp")))
        ++copies;
    return resultat;
}

}

namespace {

// The rows taken: those of the surname asked for, else every named row, newest first.
QList<qsizetype> lignesReprises(const TableAncienne& t, const QString& candidat)
{
    QList<qsizetype> ordre;
    // Trimmed and put in capitals on both sides, so " Dupont" asks for "DUPONT"; the whole surname
    // must match, not its beginning.
    const QString voulu = candidat.trimmed().toUpper();
    for (qsizetype i = 0; i < t.lignes.size(); ++i) {
        const QString nom = t.texte(i, QStringLiteral("Nom"));
        if (voulu.isEmpty() ? !nom.isEmpty() : nom.trimmed().toUpper() == voulu)
            ordre << i;
    }
    // Rows of one surname keep the order of the old table; only a full takeover is sorted.
    if (voulu.isEmpty())
        std::stable_sort(ordre.begin(), ordre.end(), [&](qsizetype a, qsizetype b) {
            const QDateTime da = dateAncienne(t.valeur(a, QStringLiteral("Date")));
            const QDateTime dbb = dateAncienne(t.valeur(b, QStringLiteral("Date")));
            // Rows without a valid date go last. Two such rows compare as equal both ways, which
            // the sort requires, and stable_sort leaves them in table order.
            if (!da.isValid() || !dbb.isValid())
                return da.isValid() && !dbb.isValid();
            return da > dbb;
        });
    return ordre;
}

// The same person here already: the CV row found, which is marked as a double with the new
// one's rows, and the new one will be too; 0 when there is none.
qint64 doublonPresent(Database& db, const TableAncienne& t, qsizetype i)
{
    const auto s = [&](const char* c) { return t.texte(i, QString::fromUtf8(c)); };
    const QString nom = s("Nom"), prenom = s("Prénom"), cp = s("CP"), email = s("Email");
    // E-mail, address and town are cut to the lengths ligneSociete stores, since an uncut value
    // would never equal a shortened one. All six fields must agree, and the lowest CV number wins.
    const QVariant trouve = db.scalar(
        QStringLiteral("select CV.Num from CV inner join Societes on CV.NumSoc = Societes.Num where CV.Nom = ? and "
                       "CV.Prenom = ? and CV.CP = ? and Societes.Email = ? and Societes.Adresse1 = ? and "
                       "Societes.Ville = ? order by CV.Num"),
        {nom, prenom, cp, email.left(40), s("Adresse1").left(50), s("Ville").left(30)});
    const bool doublon = trouve.isValid() && !trouve.isNull();
    if (state().DebugMode == 1)
        JournaliserDebug(QStringLiteral("RepriseOrv"), QStringLiteral("EnregCV"), QString::number(doublon ? 1 : 0));
    return doublon ? trouve.toLongLong() : 0;
}

// Runs inside the transaction of the new candidate: returning false makes the caller roll back,
// and the mark also disappears if a later step fails, so nobody is left marked without a second
// row.
bool marquerDoublon(Database& db, qint64 numCV)
{
    if (db.execute(QStringLiteral("update CV set StatutCV = 'Doublons' where Num = ?"), {numCV}))
        return true;
    const DbError e = db.lastError();
    JournaliserErreur(QStringLiteral("RepriseOrv"), e.number, e.description);
    JournalActivite(QStringLiteral("Err MAJ Statut CV doublon:") + QString::number(e.number) + u':' + e.description);
    return false;
}

// A candidate an earlier run of the takeover wrote: an old row is known by its CV row's name,
// first name, postcode, job title and day of entry as the takeover writes them.
const QString kOrigineReprise = QStringLiteral("Reprise Orvelle V4");

// Both sides of the comparison go through here, once with values read back from CV and once with
// those of a freshly built LigneCand. The line feeds keep neighbouring fields apart, so "AB" and
// "C" differ from "A" and "BC". A missing value and an empty text give the same key.
QString cleReprise(const QVariant& nom, const QVariant& prenom, const QVariant& cp, const QVariant& fonction,
                   const QVariant& entree)
{
    // Only the day counts, so a time part cannot make two keys differ.
    const QDate jour = entree.toDateTime().date();
    return nom.toString() + u'\n' + prenom.toString() + u'\n' + cp.toString() + u'\n' + fonction.toString() + u'\n'
           + (jour.isValid() ? jour.toString(Qt::ISODate) : QString());
}

struct CandidatRepris {
    qint64 numCV = 0;
    qint64 numSoc = 0;
    QString nomFichier;
};

// The candidates earlier runs of the takeover wrote, by their key, oldest first.
QHash<QString, QList<CandidatRepris>> candidatsRepris(Database& db)
{
    QHash<QString, QList<CandidatRepris>> repris;
    Recordset rs = db.openRecordset(QStringLiteral("select Num, NumSoc, Nom, Prenom, CP, Fonction, DateIntegration, NomFichier "
                                                   "from CV where OrigineCV = ? order by Num"),
                                    {kOrigineReprise}, ReadOnly);
    // A key leads to a list because several old rows can share it; with the order by Num, the
    // first element is the oldest candidate written.
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
        repris[cleReprise(rs.value(QStringLiteral("Nom")), rs.value(QStringLiteral("Prenom")), rs.value(QStringLiteral("CP")),
                          rs.value(QStringLiteral("Fonction")), rs.value(QStringLiteral("DateIntegration")))]
            .append({rs.toLong(QStringLiteral("Num")), rs.toLong(QStringLiteral("NumSoc")), rs.text(QStringLiteral("NomFichier"))});
    return repris;
}

// The CV row of an old candidate.
LigneCand ligneCV(const TableAncienne& t, qsizetype i, bool doublon, const QString& contenu,
                  const OptionsRepriseCandidats& o)
{
    // v keeps a missing value distinct from an empty one, for columns that may stay NULL; s gives
    // the text where that difference does not matter. The names go through UTF-8 because some
    // carry accents.
    const auto v = [&](const char* c) { return t.valeur(i, QString::fromUtf8(c)); };
    const auto s = [&](const char* c) { return t.texte(i, QString::fromUtf8(c)); };
    const SecteursCV secteurs = CalculSecteurs(contenu);
    LigneCand cv{QStringLiteral("CV"), {}, {}};
    cv.mettre(QStringLiteral("Sexe"), brutCand(v("Sexe")));
    cv.mettre(QStringLiteral("Nom"), coupeCand(v("Nom"), 30));
    cv.mettre(QStringLiteral("Prenom"), coupeCand(v("Prénom"), 20));
    cv.mettre(QStringLiteral("CP"), coupeCand(v("CP"), 7));
    cv.mettre(QStringLiteral("CPays"), manqueCand(v("Pays")) ? QVariant()
                                                             : QVariant(s("Pays").left(2).toUpper()));
    QDateTime naissance = dateAncienne(v("DateNaissance"));
    const QDateTime maj = dateAncienne(v("DateMAJ"));
    // Without a birth date, the age is counted back from the year of the last update: 35 in a row
    // updated in 2004 gives 1 January 1969. Ages of 99 and more are ignored.
    if (!naissance.isValid() && !manqueCand(v("Age")) && maj.isValid()) {
        const double age = nombreEnTeteCand(s("Age"));
        if (age < 99)
            naissance = QDateTime(QDate(maj.date().year() - int(age), 1, 1), QTime(0, 0));
    }
    cv.mettre(QStringLiteral("DateNaissance"), dateOuNulCand(naissance));
    cv.mettre(QStringLiteral("LieuNaissance"), coupeCand(v("LieuNaissance"), 30));
    cv.mettre(QStringLiteral("Situation"), coupeCand(v("Situation"), 1));
    // A missing experience stays NULL while the level below becomes 0. Both drop decimals, so "3.5
    // ans" is stored as 3.
    cv.mettre(QStringLiteral("NbExp"), manqueCand(v("NbExp")) ? QVariant()
                                                              : QVariant(int(nombreEnTeteCand(s("NbExp")))));
    cv.mettre(QStringLiteral("NiveauBac"), int(nombreEnTeteCand(s("Niveau"))));
    cv.mettre(QStringLiteral("StatutJuridique"), coupeCand(v("Statut"), 25));
    cv.mettre(QStringLiteral("Fonction"), coupeCand(v("Fonction"), 50));
    cv.mettre(QStringLiteral("OrigineCV"), kOrigineReprise);
    const QDateTime entree = dateAncienne(v("Date"));
    // The time is dropped from the old entry date. This value is also part of the key that
    // recognises the candidate in a later run, so changing how it is derived would make rows
    // already taken over look new.
    cv.mettre(QStringLiteral("DateIntegration"), entree.isValid() ? QDateTime(entree.date(), QTime(0, 0)) : integrationDuJour());
    cv.mettre(QStringLiteral("DateModification"), dateOuNulCand(maj));
    cv.mettre(QStringLiteral("Mobilite"), coupeCand(v("Mobilite"), 20));
    cv.mettre(QStringLiteral("Disponibilite"), coupeCand(v("disponibilité"), 20));
    cv.mettre(QStringLiteral("Pretentions"), 0);
    cv.mettre(QStringLiteral("SocieteActuelle"), QStringLiteral(""));
    cv.mettre(QStringLiteral("Nationalite"), brutCand(v("Nationalité")));
    QVariant statut;
    // The mark of a double takes precedence over the old status.
    if (doublon)
        statut = QStringLiteral("Doublons");
    else if (!manqueCand(v("Suivi"))) {
        // The old status is an index into the list given by the caller: 2 takes its third name. A
        // number outside the list leaves the status NULL.
        const qint64 n = qRound64(nombreEnTeteCand(s("Suivi")));
        if (n >= 0 && n < o.statuts.size())
            statut = o.statuts[qsizetype(n)];
    }
    cv.mettre(QStringLiteral("StatutCV"), statut);
    cv.mettre(QStringLiteral("ContenuCV"), contenu);
    const QVariant free3 = v("Free3");
    // Three cases: a missing value stays NULL, an empty text becomes "Tous", and anything else is
    // kept.
    cv.mettre(QStringLiteral("Utilisateur"),
              manqueCand(free3) ? QVariant() : (free3.toString().isEmpty() ? QVariant(QStringLiteral("Tous")) : free3));
    cv.mettre(QStringLiteral("Free1"), brutCand(v("Free1")));
    cv.mettre(QStringLiteral("Free2"), s("Free2") + QStringLiteral(" - OrvV4"));
    cv.mettre(QStringLiteral("Free4"), coupeCand(v("Free4"), 250));
    cv.mettre(QStringLiteral("Secteur1"), secteurs.Secteur1.left(40));
    cv.mettre(QStringLiteral("Secteur2"), secteurs.Secteur2.left(40));
    // The percentages arrive as texts; only their whole leading number is stored.
    cv.mettre(QStringLiteral("Pourcent1"), int(nombreEnTeteCand(secteurs.Pourcent1)));
    cv.mettre(QStringLiteral("Pourcent2"), int(nombreEnTeteCand(secteurs.Pourcent2)));
    return cv;
}

// The company row "CANDIDATS" of an old candidate.
LigneCand ligneSociete(const TableAncienne& t, qsizetype i, bool doublon, const QString& telephone)
{
    const auto v = [&](const char* c) { return t.valeur(i, QString::fromUtf8(c)); };
    const auto s = [&](const char* c) { return t.texte(i, QString::fromUtf8(c)); };
    const QString nom = s("Nom"), prenom = s("Prénom"), cp = s("CP"), email = s("Email");
    const QDateTime entree = dateAncienne(v("Date"));
    const QString nomSociete = NormaliserMajuscules(QStringLiteral("PARTICULIER ") + prenom + QLatin1Char(' ') + nom);
    LigneCand soc{QStringLiteral("Societes"), {}, {}};
    // 46 characters plus the four of " DBL" make 50, so the mark survives the cut for a long name.
    soc.mettre(QStringLiteral("RaisonSociale"), doublon ? nomSociete.left(46) + QStringLiteral(" DBL") : nomSociete.left(50));
    soc.mettre(QStringLiteral("Adresse1"), s("Adresse1").left(50));
    soc.mettre(QStringLiteral("Adresse2"), s("Adresse2").left(50));
    soc.mettre(QStringLiteral("Telephone"), telephone);
    soc.mettre(QStringLiteral("CP"), cp.left(7));
    soc.mettre(QStringLiteral("Ville"), s("Ville").left(30));
    soc.mettre(QStringLiteral("Email"), email.left(40));
    soc.mettre(QStringLiteral("Categorie"), QStringLiteral("CANDIDATS"));
    soc.mettre(QStringLiteral("NomContact"), prenom + QLatin1Char(' ') + nom);
    soc.mettre(QStringLiteral("DateCreation"), dateOuNulCand(entree));
    soc.mettre(QStringLiteral("Pays"), s("Pays"));
    // The other columns as a new company row of the previous version held them: empty
    // texts and zero numbers (dates stay unset).
    if (const TableSpec* ts = findTableSpec(soc.table))
        for (const ColumnSpec& c : ts->columns) {
            // Columns set above are kept, even when set to NULL as DateCreation can be. The
            // comparison ignores case, or a column spelled otherwise in the schema would be named
            // twice in the insert.
            if (soc.noms.contains(c.name, Qt::CaseInsensitive))
                continue;
            // Kinds not named here, dates among them, are left out of the statement altogether.
            if (c.kind == ColumnKind::Text || c.kind == ColumnKind::LongText)
                soc.mettre(c.name, QStringLiteral(""));
            else if (c.kind == ColumnKind::Integer || c.kind == ColumnKind::Decimal || c.kind == ColumnKind::Money)
                soc.mettre(c.name, 0);
        }
    return soc;
}

// The contact row of the candidate's company; a mobile number goes to its own column.
LigneCand ligneContact(const TableAncienne& t, qsizetype i, qint64 numSoc, bool doublon, const QString& telephone)
{
    const auto v = [&](const char* c) { return t.valeur(i, QString::fromUtf8(c)); };
    LigneCand ct{QStringLiteral("Contacts"), {}, {}};
    ct.mettre(QStringLiteral("NumSoc"), numSoc);
    ct.mettre(QStringLiteral("Prenom"), brutCand(v("Prénom")));
    // ReprendreContrats looks the contact up by the first 20 characters of the surname and the
    // first name, so this length must stay the same in both places.
    ct.mettre(QStringLiteral("Nom"), coupeCand(v("Nom"), 20));
    // Recognises 06 or 07 at the start, or a 6 or 7 right after a bracket, as in "(33)612345678".
    // Only one of the two columns below receives the number; the other gets an empty text.
    const bool mobile = telephone.contains(QLatin1String(")6")) || telephone.contains(QLatin1String(")7"))
        || telephone.startsWith(QLatin1String("06")) || telephone.startsWith(QLatin1String("07"));
    ct.mettre(QStringLiteral("Mobile"), mobile ? telephone : QStringLiteral(""));
    ct.mettre(QStringLiteral("Telephone"), mobile ? QStringLiteral("") : telephone);
    ct.mettre(QStringLiteral("Email"), brutCand(v("Email")));
    ct.mettre(QStringLiteral("Fonction"), brutCand(v("Fonction")));
    ct.mettre(QStringLiteral("Service"), QStringLiteral(""));
    ct.mettre(QStringLiteral("Remarques"), doublon ? QStringLiteral("DBL") : QStringLiteral(""));
    return ct;
}

// The old remarks as one event, and each dated note in them as an event of its own.
bool insererEvenements(Database& db, const QString& remarques, qint64 numSoc, const QDateTime& aujourdhui,
                       int* evenements)
{
    const QDateTime sansDate(QDate(1970, 1, 1), QTime(0, 0));
    LigneCand e{QStringLiteral("Evenements"), {}, {}};
    e.mettre(QStringLiteral("NumSoc"), numSoc);
    // The whole text is kept in one event, closed by a marker, besides the separate notes: remarks
    // holding two long notes give three events.
    e.mettre(QStringLiteral("Detail"), remarques + QStringLiteral("<N>"));
    e.mettre(QStringLiteral("DateCreationEvt"), aujourdhui);
    e.mettre(QStringLiteral("DateEvenement"), sansDate);
    e.mettre(QStringLiteral("Utilisateur"), QStringLiteral("System"));
    bool ok = e.inserer(db, nullptr);
    *evenements = ok ? 1 : 0;
    // The first failed insert ends the loop and the result makes the caller roll back; the count
    // is used only once the transaction is committed.
    for (const NoteAncienne& n : notesAnciennes(remarques)) {
        if (!ok)
            break;
        LigneCand en{QStringLiteral("Evenements"), {}, {}};
        en.mettre(QStringLiteral("NumSoc"), numSoc);
        en.mettre(QStringLiteral("Detail"), n.detail);
        en.mettre(QStringLiteral("DateEvenement"), n.quand);
        en.mettre(QStringLiteral("DateCreationEvt"), aujourdhui);
        en.mettre(QStringLiteral("Utilisateur"), n.auteur);
        ok = en.inserer(db, nullptr);
        ++*evenements;
    }
    return ok;
}

}

BilanRepriseCandidats ReprendreCandidats(Database& db, BasePrecedente& base, const OptionsRepriseCandidats& o,
                                         const SuiviReprise& suivi)
{
    BilanRepriseCandidats bilan;
    // Without an old CV table there is nothing to take, and the result keeps its zeros.
    const std::optional<TableAncienne> t = base.table(QStringLiteral("CV"));
    if (!t)
        return bilan;
    const QList<qsizetype> ordre = lignesReprises(*t, o.candidat);

    const QDateTime aujourdhui(QDate::currentDate(), QTime(0, 0));
    // A run stopped (or killed) and started again, or a second run: an old row whose candidate
    // an earlier run wrote is passed over, so that no candidate is taken over twice; only a
    // person who came from elsewhere is written again as a double.
    QHash<QString, QList<CandidatRepris>> repris = candidatsRepris(db);
    for (qsizetype i : ordre) {
        // Tested between two candidates only, so a stop never cuts one in half.
        if (suivi.stop() || db.haltingError().isError())
            break;
        const auto s = [&](const char* c) { return t->texte(i, QString::fromUtf8(c)); };
        const QString nom = s("Nom"), prenom = s("Prénom"), tel = s("téléphone");
        const QString email = s("Email"), fonction = s("Fonction");

        // The CV row and its nine-part text.
        const QString identite = identiteAncienne(s("Divers"), prenom, nom, tel, email);
        const QString contenu = contenuCVAncien({fonction, s("Compétences"), s("Expériences"), s("etudes"), s("Langues"),
                                                 s("Objectifs"), s("Divers"), s("Reste")},
                                                identite);
        // Built first as if there were no double, because the key needs the values as they will be
        // stored. The status is not part of the key.
        LigneCand cv = ligneCV(*t, i, false, contenu, o);
        // An unknown key creates an empty list here. Candidates written in this run are not added,
        // so a second identical old row is not passed over but goes on to the search for doubles.
        QList<CandidatRepris>& memes =
            repris[cleReprise(cv.valeur(QStringLiteral("Nom")), cv.valeur(QStringLiteral("Prenom")), cv.valeur(QStringLiteral("CP")),
                              cv.valeur(QStringLiteral("Fonction")), cv.valeur(QStringLiteral("DateIntegration")))];
        if (!memes.isEmpty()) {
            // Each stored candidate answers for one old row only: if two old rows share a key and
            // one was written before the run stopped, the first is passed over and the second
            // still gets written.
            const CandidatRepris deja = memes.takeFirst();
            // Its rows and words were written together; its files come after them, so a run
            // stopped in between left them to copy.
            if (deja.nomFichier.isEmpty() && (!s("Origine").isEmpty() || !s("FicPhoto").isEmpty())) {
                const QString cvFichier = reprendreFichiersCandidat(s("Origine"), s("FicPhoto"), deja.numSoc, o, bilan.fichiers);
                if (!cvFichier.isEmpty())
                    db.execute(QStringLiteral("update CV set NomFichier = ? where Num = ?"), {cvFichier, deja.numCV});
            }
            ++bilan.dejaRepris;
            suivi.ajouter(nom + u' ' + prenom + u' ' + fonction + QStringLiteral(" (déjà repris)"));
            ++bilan.lus;
            suivi.dire(u' ' + QString::number(bilan.lus) + QStringLiteral(" CV"));
            continue;
        }

        // Comes after the key check, so old rows already matched to a candidate of an earlier run
        // never reach it.
        const qint64 autre = doublonPresent(db, *t, i);
        const bool doublon = autre > 0;
        if (doublon) {
            ++bilan.doublons;
            // Rebuilt with the same content, which changes only StatutCV.
            cv = ligneCV(*t, i, true, contenu, o);
        }

        // The company row "CANDIDATS".
        const QString telephone = FormaterTelephone(tel, 5).left(20);
        LigneCand soc = ligneSociete(*t, i, doublon, telephone);

        // The candidate (CV, company, contact, events, links) is written whole or not at all.
        qint64 numCV = 0, numSoc = 0, numContact = 0;
        // From here ok carries the outcome: each step runs only while it is true, and one failure
        // leads to the rollback below.
        bool ok = db.beginTransaction();
        if (ok && doublon)
            ok = marquerDoublon(db, autre);
        // The CV goes in before its company and contact have keys; the update after the events
        // fills NumSoc and NumContact once both are known.
        if (ok && !cv.inserer(db, &numCV)) {
            const DbError e = db.lastError();
            JournalActivite(QStringLiteral("Reprise Orv4, CV non intégré, ") + nom + u' ' + prenom + QStringLiteral(" : ")
                            + u' ' + QString::number(e.number) + u' ' + e.description);
            ok = false;
        }
        ok = ok && soc.inserer(db, &numSoc);
        if (ok) {
            LigneCand ct = ligneContact(*t, i, numSoc, doublon, telephone);
            ok = ct.inserer(db, &numContact);
        }
        int evenements = 0;
        if (ok)
            ok = insererEvenements(db, s("Remarques"), numSoc, aujourdhui, &evenements);
        ok = ok && db.execute(QStringLiteral("update CV set NumContact = ?, NumSoc = ? where Num = ?"), {numContact, numSoc, numCV});
        // Its words with its rows: a candidate written is one the keyword search finds.
        ok = ok && MajLexiqueDansTransaction(db, contenu, numCV, {}, true);
        // A failed commit also ends in the rollback branch, and no file is copied.
        if (ok)
            ok = db.commit();
        if (!ok) {
            db.rollback();
            // The base takes no more (its server lost, its disk full): this candidate and the
            // next wait for a new run, which passes over those written.
            if (db.haltingError().isError())
                break;
            // A refused CV insert was logged above with its error and left numCV at 0; this line
            // covers failures of the later steps.
            if (numCV > 0)
                JournalActivite(QStringLiteral("Reprise Orv4, CV non intégré, ") + nom + u' ' + prenom + QStringLiteral("(Erreur)"));
        } else {
            ++bilan.cv;
            bilan.evenements += evenements;
            // Files after the rows: a candidate that could not be written leaves no folder.
            const QString cvFichier = reprendreFichiersCandidat(s("Origine"), s("FicPhoto"), numSoc, o, bilan.fichiers);
            // Written outside the transaction: if the run dies before this, NomFichier stays empty
            // and the next run copies the files.
            if (!cvFichier.isEmpty())
                db.execute(QStringLiteral("update CV set NomFichier = ? where Num = ?"), {cvFichier, numCV});
        }

        // Reached by candidates that failed too, so lus counts rows handled, not rows stored.
        suivi.ajouter(nom + u' ' + prenom + u' ' + fonction);
        ++bilan.lus;
        suivi.dire(u' ' + QString::number(bilan.lus) + QStringLiteral(" CV"));
    }
    return bilan;
}

}
