/*
 * Builds the tree of companies or contacts, grouped by category, first letter, or region and
 * country. InitListe drives it: it reloads a cached tree when the view allows it, otherwise it
 * opens the base, runs the search or the counting of groups, builds one statement, hands its rows
 * to remplir and ends with fin. The state in e_ outlives a build, while a Construction holds what
 * belongs to a single one. Groups counted as too heavy get a one-line placeholder and are left out
 * of the main statement. A server lost on the way is noted in `perte`, and InitListe then puts the
 * earlier state back.
 */
#include "companies/ListeSocietes.h"

#include "database/FilterLiteral.h"
#include "database/SharedDatabase.h"
#include "database/SqlDialect.h"
#include "shared/AccueilFields.h"
#include "shared/Dialing.h"
#include "shared/Footer.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/RegionsFrance.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/settings/KeysPoste.h"
#include "shared/TextForms.h"
#include "shared/TreeCache.h"
#include "users/Rights.h"

#include <QElapsedTimer>
#include <QHash>
#include <QFileInfo>

#include <memory>

namespace orv {

using namespace liste_soc;

namespace {

const QString Label = QStringLiteral("InitListeSoc");

void debug(const QString& cle, const QString& valeur)
{
    if (state().DebugMode == 1)
        JournaliserDebug(Label, cle, valeur);
}

// The progress text goes to the welcome window while that window is open; otherwise it is dropped.
void accueil(const QString& texte)
{
    if (FormVisible(fields::Accueil::Window))
        state().setField(fields::Accueil::Info, texte);
}

// A read of the build; a server that stopped answering is noted in `perte` (the first time).
Recordset lire(Database& db, const QString& sql, const QVariantList& valeurs, DbError& perte)
{
    debug(QStringLiteral("sqlQuery"), sql);
    // Without a base the caller gets a record set that is not open, so callers test isOpen before
    // they walk the rows.
    if (!db)
        return {};
    Recordset rs = db.openRecordset(sql, valeurs, ReadOnly | ForwardOnly);
    // The record set's own error comes first. The base's last error counts only when the record
    // set did not open, so that an error left by an earlier statement is not charged to a read
    // that succeeded.
    const DbError err = rs.error().isError() ? rs.error() : (rs.isOpen() ? DbError() : db.lastError());
    if (!perte.isError() && estPerteServeur(err))
        perte = err;
    return rs;
}

// A record set read to its end: a server lost on the way is noted as at its opening.
void noterFin(const Recordset& rs, DbError& perte)
{
    // A loop on Eof can also end because the reading broke off, so this has to be called after the
    // loop, before its result is taken as complete.
    if (!perte.isError() && estPerteServeur(rs.error()))
        perte = rs.error();
}

const QString kListeNonLue = QStringLiteral(
    "la liste des sociétés n'a pas pu être lue.\r\nElle montre ce qu'elle montrait ; actualisez-la quand le serveur "
    "répondra.");

// "?,?,?" for n values.
QString marques(qsizetype n)
{
    QString out;
    for (qsizetype i = 0; i < n; ++i)
        out += i ? QStringLiteral(",?") : QStringLiteral("?");
    return out;
}

// The first list is taken by value, so the caller's copy stays as it was. The order matters: the
// values must follow the order of the "?" in the statement.
QVariantList joints(QVariantList a, const QVariantList& b)
{
    a += b;
    return a;
}

QString texteChamp(const Recordset& rs, int index)
{
    // A column absent from the statement has a negative index and reads as empty text, as does a
    // null. This lets remplir use one loop for statements with different columns.
    if (index < 0)
        return QString();
    const QVariant v = rs.value(index);
    return v.isNull() ? QString() : v.toString();
}

// The comparison is between strings, not numbers, and empty text gives false. It is meant for a
// first letter.
bool estChiffre(const QString& v) { return v >= QLatin1String("0") && v <= QLatin1String("9"); }

// Fore colour of a group by its name; false when the trash group is to be removed.
bool couleurGroupe(TreeNodes& arbre, const QString& cle, const QString& v, bool corbeille)
{
    const QString haut = v.toUpper();
    // The tests run from weakest to strongest and the last match wins: "CLIENTS PRIVES" holds both
    // words and ends with CouleurPrive. The name is put in capitals first, so Corbeille has to be
    // in capitals to be found.
    int couleur = CouleurGroupe;
    if (haut.contains(QStringLiteral("CLIENT")))
        couleur = CouleurClient;
    if (haut.contains(QStringLiteral("PRIVE")))
        couleur = CouleurPrive;
    if (haut.contains(Corbeille)) {
        if (!corbeille) {
            arbre.remove(cle);
            return false;
        }
        couleur = CouleurCorbeille;
    }
    arbre.setForeColor(cle, couleur);
    return true;
}

}

// Reads the number at the start of a text and stops at the first character that does not fit.
// Spaces are skipped, a sign counts only in front and only the first point is kept: "12 34 56"
// gives 123456, "12.5.7" gives 12.5, "12abc" gives 12. Text with no number in front, or a lone
// sign, gives 0.
double valeurNombre(const QString& texte)
{
    QString n;
    bool point = false;
    for (const QChar c : texte) {
        if (c == QLatin1Char(' '))
            continue;
        if (c.isDigit() && c.unicode() < 128) {
            n += c;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            n += c;
        } else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && n.isEmpty()) {
            n += c;
        } else {
            break;
        }
    }
    bool ok = false;
    const double v = n.toDouble(&ok);
    return ok ? v : 0.0;
}

QString RegionDuDepartement(const QString& code)
{
    if (code.size() < 2)
        return NC;
    // Code to region, read once.
    static const QHash<QString, QString> parCode = [] {
        QHash<QString, QString> h;
        for (const RegionFrance& r : regionsFrance())
            for (const QString& c : codesRegion(r))
                h.insert(c, nomRegion(r));
        return h;
    }();
    return parCode.value(code, NC);
}

// "+" counts as a digit here and empty text does not count as numeric. phaseCategories relies on
// this to find the categories it must rename.
bool EstNumerique(const QString& texte)
{
    if (texte.isEmpty())
        return false;
    for (const QChar c : texte)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+')))
            return false;
    return true;
}

// What one build carries from phase to phase.
struct ListeSocietes::Construction {
    // Text and bound values of the owner rule travel together. The text is empty when the rule
    // does not apply, and then there are no values either.
    Clause proprietaire;
    QString filtre;  // ClauseFiltre
    // With this right held, remplir checks the owner and category of each row; without it that
    // check is skipped.
    bool droit15 = false;
    bool droit12 = false;
    QString service;
    QString utilisateur;
    // True when a function was typed, its window is open and the sort is 2 or 3; remplir then
    // compares each row's Fonction with the text below.
    bool filtreFonction = false;
    QString fonction;   // upper case
    QString numCarte;   // the company shown on the card
    DbError perte;      // a server that stopped answering during the build
};

// The base is held as a function to call, so creating the object opens nothing; InitListe opens it
// when a cached tree cannot serve.
ListeSocietes::ListeSocietes(TreeNodes& arbre) : arbre_(arbre), base_([] { return OuvrirBase(); }) {}

QString ListeSocietes::cheminCache(int mode)
{
    const ProgramState& st = state();
    // Sort 4 has no cache file, nor does a program without a folder. The empty path returned here
    // makes InitListe skip both the reading and the writing.
    if (mode < 1 || mode > 3 || st.Chemin.isEmpty())
        return QString();
    // A service that would lead out of the PJ folder names no cache file.
    const QString& s = st.MonService;
    if (s.contains(u'/') || s.contains(u'\\') || s.contains(QStringLiteral("..")))
        return QString();
    return st.Chemin + QStringLiteral("/PJ/Cache-") + s + QString::number(mode) + QStringLiteral(".txt");
}

ListeSocietes::Clause ListeSocietes::clauseProprietaire()
{
    const ProgramState& st = state();
    // No clause without a service or without right 15: the statements then read the companies of
    // all owners.
    if (st.MonService.isEmpty() || !ADroit(15))
        return {};
    // A company with no owner is one whose owner is empty or was never written.
    return {QStringLiteral(" and (Proprietaire = '' or Proprietaire is null or Proprietaire = ? "
                           "or Proprietaire like ?) "),
            {st.Utilisateur, escapeLikeText(st.MonService) + QLatin1Char('*')}};
}

QString ListeSocietes::clauseFiltre(const QString& filtre)
{
    if (filtre.isEmpty())
        return QString();
    // A filter that has its own "where" near the start is kept as it is. One without it, or whose
    // first "where" comes after position 15, as in a sub-select, gets one in front: "CP like
    // '75*'" becomes " where CP like '75*'". Positions count from 1, so 0 means not found. The
    // owner clause, which starts with " and ", depends on this.
    const qsizetype p = filtre.indexOf(QStringLiteral("where")) + 1;
    if (p == 0 || p > 15)
        return QStringLiteral(" where ") + filtre;
    return filtre;
}

void ListeSocietes::ajouterRacine(const QString& v, qint64 nb, bool couleurs)
{
    bool garde = true;
    // The colour is set only when the node was really added. `garde` turns false when
    // couleurGroupe has just removed the trash group, which must then get no child.
    if (arbre_.add(QString(), v, v, ImageGroupe))
        garde = couleurs ? couleurGroupe(arbre_, v, v, e_.MenuAfficherCorbeille)
                         : (arbre_.setForeColor(v, CouleurGroupe), true);
    // A heavy group is remembered even when its node was removed, so its rows are still kept out
    // of the main statement. Its count is added here because remplir will not meet those rows. The
    // setting grows by a comma and a literal each time, which is why InitListe empties it before
    // the counting.
    if (nb > SeuilGroupeLourd) {
        e_.GroupesLourds << v;
        state().setSetting(keys::CategoriesLourdes,
                           readSetting(keys::CategoriesLourdes) + QLatin1Char(',')
                               + filterLiteral(v));
        // The child shows the number of contacts in place of the rows. Its key is the group's name
        // behind an "s", for example "sA" for the letter A.
        if (garde)
            arbre_.add(v, QStringLiteral("s") + v,
                       QLatin1Char(' ') + nombreAccorde(nb, QStringLiteral("Contact"), QStringLiteral("Contacts")));
        e_.NbOccurrences += nb;
    }
}

bool ListeSocietes::phaseCategories(Database& db, Construction& c)
{
    QElapsedTimer t;
    t.start();
    Recordset rs = lire(db,
                        QStringLiteral("Select Categorie, count(*) as nb from Societes where Categorie <> "
                                       "'Candidats' ")
                            + c.proprietaire.texte + QStringLiteral(" group by Categorie "),
                        c.proprietaire.valeurs, c.perte);
    // The clock covers the opening of the count, not the walk through its rows. Above 4.32 seconds
    // the fast mode is written to the settings, and nothing in this build takes it out again.
    if (t.elapsed() > 4320) {
        state().setSetting(keys::ModeRapide, QStringLiteral("1"));
        AfficherInfo(Traduire(QStringLiteral("Mode optimisé (Auto)")));
    }
    if (!rs.isOpen())
        return false;
    for (; !rs.Eof(); rs.MoveNext()) {
        QString v = rs.text(0);
        if (v.isEmpty())
            v = NC;
        // The open group is not weighed, so it cannot land among the heavy ones: the main
        // statement keeps its rows however many there are, and remplir creates its node.
        if (v == e_.GroupeOuvert)
            continue;
        if (EstNumerique(v)) {
            // A key made of digits alone is refused by the tree: the category gets an "N".
            db.execute(QStringLiteral("Update Societes set Categorie = ? where Categorie = ?"),
                       {QStringLiteral("N") + v, v});
            v = QStringLiteral("N") + v;
        }
        ajouterRacine(v, rs.toLong(QStringLiteral("nb")), true);
    }
    noterFin(rs, c.perte);
    // False when the reading broke off. InitListe then stops at the groups made so far and writes
    // no cache file.
    return !rs.error().number;
}

// Sort 2 counts companies by the first letter of their name, sort 3 counts contacts by the first
// letter of theirs.
bool ListeSocietes::phaseLettres(Database& db, Construction& c)
{
    const bool societes = e_.ModeTri == 2;
    const QString sql =
        societes ? QStringLiteral("Select left(RaisonSociale,1) as rc, count(*) as nb from Societes where "
                                  "Categorie <> 'Candidats' group by left(RaisonSociale,1) ")
                 : QStringLiteral("Select left(Nom,1) as rc, count(*) as nb from Contacts group by left(Nom,1) "
                                  "order by 1 ");
    Recordset rs = lire(db, sql, {}, c.perte);
    if (!rs.isOpen())
        return false;
    for (; !rs.Eof(); rs.MoveNext()) {
        QString v;
        if (rs.isNull(QStringLiteral("rc")))
            v = NC;
        else
            v = societes ? NormaliserMajuscules(rs.text(QStringLiteral("rc")))
                         : rs.text(QStringLiteral("rc")).toUpper();
        // Digits get no group of their own here. Their rows stay in the main statement, and
        // remplir files them under NC.
        if (estChiffre(v))
            v.clear();
        // For contacts only the plain letters A to Z get a node and can be found heavy; for
        // companies any non-empty letter does. Whatever is passed over here is still read by the
        // main statement, which lets remplir make the missing nodes.
        const bool fait = societes ? !v.isEmpty()
                                   : v.size() == 1 && v >= QLatin1String("A") && v <= QLatin1String("Z");
        if (!fait || v == e_.GroupeOuvert)
            continue;
        ajouterRacine(v, rs.toLong(QStringLiteral("nb")), false);
    }
    noterFin(rs, c.perte);
    return !rs.error().number;
}

namespace {

// A letter's accented forms, keyed by the plain small letter.
const QHash<QChar, QString>& classesAccents()
{
    static const QHash<QChar, QString> h = [] {
        QHash<QChar, QString> t;
        const char* const groupes[] = {"aàâäáãå", "eéèêë", "iîïíì", "oôöóòõ", "uùûüú", "cç", "yÿý", "nñ"};
        for (const char* g : groupes) {
            const QString s = QString::fromUtf8(g);
            // The first letter of each group is the plain one and serves as the key: "c" leads to
            // "[cç]", a class that matches either letter.
            t.insert(s[0], u'[' + s + u']');
        }
        return t;
    }();
    return h;
}

// The typed text in small letters without accents, ligatures written out.
QString sansAccentsMinuscules(const QString& texte)
{
    QString t = texte.toLower();
    t.replace(QStringLiteral("œ"), QStringLiteral("oe")).replace(QStringLiteral("æ"), QStringLiteral("ae"));
    // Decomposition splits an accented letter into its base letter and a combining mark, and the
    // loop drops the marks: "Éric" ends as "eric". The ligatures are replaced beforehand because
    // decomposition leaves them whole.
    const QString d = t.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            r += c;
    return r;
}

}

// Turns the typed text into patterns for "like" that match whatever the accents. It starts from
// one empty pattern and adds each piece to all patterns at once. Characters without a class, "*"
// included, go through unchanged. Empty text gives one empty pattern, not an empty list.
QStringList motifsRecherche(const QString& texte)
{
    const QString t = sansAccentsMinuscules(texte);
    QStringList motifs{QString()};
    auto ajouter = [&](const QString& morceau) {
        for (QString& m : motifs)
            m += morceau;
    };
    const QHash<QChar, QString>& classes = classesAccents();
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'[') {
            // A class the user typed stays a class.
            const qsizetype fin = t.indexOf(u']', i + 2);
            if (fin > 0) {
                ajouter(t.mid(i, fin - i + 1));
                i = fin;
                continue;
            }
        }
        // "oe" and "ae" may be stored as two letters or as one ligature, so each pattern is
        // doubled: "coeur" gives one with "[oôöóòõ][eéèêë]" and one with "œ" after the "[cç]".
        // From four patterns on, further pairs are taken letter by letter, which keeps the
        // statement of the search short.
        if ((c == u'o' || c == u'a') && i + 1 < t.size() && t[i + 1] == u'e' && motifs.size() < 4) {
            const QString ligature = c == u'o' ? QStringLiteral("œ") : QStringLiteral("æ");
            const QString lettres = classes.value(c) + classes.value(u'e');
            const QStringList avant = motifs;
            motifs.clear();
            for (const QString& m : avant)
                motifs << m + lettres << m + ligature;
            ++i;
            continue;
        }
        // Space, hyphen and both apostrophes stand for one another, so "saint jean" also finds
        // "Saint-Jean". The hyphen comes first in the class so that it does not denote a range.
        if (c == u' ' || c == u'\'' || c == u'-' || c == QChar(0x2019)) {
            ajouter(QStringLiteral("[-' ’]"));
            continue;
        }
        const auto it = classes.constFind(c);
        ajouter(it != classes.constEnd() ? *it : QString(c));
    }
    return motifs;
}

// Turns the typed text into a list of company numbers in e_.ListeRecherche, by trying a telephone
// number, then an e-mail address or a name, then the contacts' names. It leaves digits and commas,
// or "-1", because requeteRecherche writes the list straight into the statement.
void ListeSocietes::rechercher(Database& db, Construction& c)
{
    const QString& t = e_.Recherche;
    QStringList nums;
    auto ajouter = [&](Recordset rs, const QString& champ) {
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            if (!rs.isNull(champ))
                nums << QString::number(rs.toLong(champ));
    };
    // Text that starts with a large number is tried as a caller's number: "12 34 56 78" reads as
    // 12345678 and qualifies, "1500" does not. The answer is passed through a number before it is
    // stored, so no other text reaches the statement. With an empty answer the ordinary search
    // goes on.
    if (valeurNombre(t) > 1000000) {
        const QString reponse = IdentifierAppelant(t);
        if (!reponse.isEmpty()) {
            e_.ListeRecherche = QString::number(static_cast<qint64>(valeurNombre(reponse)));
            return;
        }
    }
    if (!db) {
        e_.ListeRecherche = QStringLiteral("-1");
        return;
    }
    if (t.contains(QLatin1Char('@')))
        ajouter(lire(db,
                     QStringLiteral("select Num from Societes where Num in (select NumSoc from Contacts where "
                                    "Email = ?)"),
                     {t.trimmed()}, c.perte),
                QStringLiteral("Num"));
    else {
        // The name holds the text, or the parent company's name begins with it, whatever
        // their accents.
        const QStringList motifs = motifsRecherche(t);
        QStringList conditions;
        QVariantList valeurs;
        for (const QString& m : motifs) {
            conditions << QStringLiteral("RaisonSociale like ? or MaisonMere like ?");
            // Two values for each pattern, in the order of the two "?" just added: the first may
            // match anywhere in the name, the second only at the start of the parent company's.
            valeurs << QLatin1Char('*') + m + QLatin1Char('*') << m + QLatin1Char('*');
        }
        ajouter(lire(db,
                     QStringLiteral("select Num from Societes where (") + conditions.join(QStringLiteral(" or "))
                         + QStringLiteral(") and Categorie <> 'CANDIDATS'"),
                     valeurs, c.perte),
                QStringLiteral("Num"));
    }
    // Reached when no company was found, also after an e-mail address without a match. The
    // contacts are then searched by the beginning of their name or first name, and lead to their
    // company's number.
    if (nums.isEmpty()) {
        QStringList conditions;
        QVariantList valeurs;
        for (const QString& m : motifsRecherche(t)) {
            conditions << QStringLiteral("Nom like ? or Prenom like ?");
            valeurs << m + QLatin1Char('*') << m + QLatin1Char('*');
        }
        ajouter(lire(db,
                     QStringLiteral("select distinct NumSoc from Contacts where (") + conditions.join(QStringLiteral(" or "))
                         + QStringLiteral(") "),
                     valeurs, c.perte),
                QStringLiteral("NumSoc"));
    }
    // "-1" keeps the list from being empty, since "in ()" is not valid SQL.
    e_.ListeRecherche = nums.isEmpty() ? QStringLiteral("-1") : nums.join(QLatin1Char(','));
}

namespace {

// Both lists of columns end with a space, so that "from" or "where" can be added directly. The
// left join in the second keeps a contact whose company is not found; its owner and category are
// then null and read as empty.
const QString kColonnesSoc = QStringLiteral("select Num, RaisonSociale, NomContact, Categorie, Proprietaire, CP, Pays ");
// Contacts carry their company's owner and category, so the owner rule and the
// visibility test reach them too.
const QString kColonnesContacts =
    QStringLiteral("select Contacts.Num as Num, Contacts.NumSoc as NumSoc, Contacts.Nom as Nom, "
                   "Contacts.Prenom as Prenom, Contacts.Fonction as Fonction, Societes.Proprietaire as "
                   "Proprietaire, Societes.Categorie as Categorie from Contacts left join Societes on "
                   "Contacts.NumSoc = Societes.Num ");

// A statement of the tree and the values bound to it.
struct RequeteListe {
    QString sql;
    QVariantList valeurs;
};

// The rows of a search, in the order of the tree's sort.
RequeteListe requeteRecherche(int modeTri, const QString& listeRecherche, const QString& owner,
                              const QVariantList& ownerValues)
{
    RequeteListe r;
    // The numbers come from the database: digits and commas only.
    const QString dans = QStringLiteral(" in (") + listeRecherche + QStringLiteral(")");
    // The list holds company numbers in every sort. Sort 3 therefore reads the contacts of the
    // companies found, and not just the contact whose name matched.
    switch (modeTri) {
    case 1:
        r.sql = kColonnesSoc + QStringLiteral("from Societes where Num") + dans
                + QStringLiteral(" and Categorie <> 'CANDIDATS' ") + owner
                + QStringLiteral(" order by Categorie,RaisonSociale");
        break;
    case 2:
        r.sql = kColonnesSoc + QStringLiteral("from Societes where Num") + dans
                + QStringLiteral(" and Categorie <> 'CANDIDATS' ") + owner + QStringLiteral(" order by RaisonSociale");
        break;
    case 3:
        r.sql = QStringLiteral("select distinct Contacts.Num as Num, NumSoc, Nom, Prenom, Fonction, RaisonSociale, "
                               "Categorie, Proprietaire from Societes, Contacts where NumSoc = Societes.Num and "
                               "NumSoc")
                + dans + QLatin1Char(' ') + owner + QStringLiteral(" order by Nom,Prenom");
        break;
    default:
        r.sql = kColonnesSoc + QStringLiteral("from Societes where Num") + dans
                + QStringLiteral(" and Categorie <> 'CANDIDATS' ") + owner + QStringLiteral(" order by Pays,CP,RaisonSociale");
    }
    r.valeurs = ownerValues;
    return r;
}

// The rows of the whole tree in the order of its sort; the groups too heavy to read at once
// are left out, and read when opened.
RequeteListe requeteComplete(int modeTri, const QString& filtre, const QStringList& groupesLourds,
                             const QString& owner, const QVariantList& ownerValues)
{
    RequeteListe r;
    // Groups are left out only in an unfiltered tree: with a filter the counting did not run, and
    // sort 4 has no counting at all.
    const bool lourd = filtre.isEmpty() && !groupesLourds.isEmpty() && modeTri != 4;
    QVariantList lourds;
    for (const QString& g : groupesLourds)
        lourds << g;
    const QString pasDans = QStringLiteral(" not in (") + marques(lourds.size()) + QStringLiteral(") ");
    const QString plainFiltre = filtre.isEmpty() ? QStringLiteral("where Categorie <> 'Candidats'") : filtre;
    switch (modeTri) {
    case 1:
        if (lourd) {
            r.sql = kColonnesSoc + QStringLiteral("from Societes where Categorie <> 'Candidats' and Categorie")
                    + pasDans + owner + QStringLiteral(" order by Categorie,RaisonSociale ");
            // The heavy groups come before the owner's values because "not in (...)" stands before
            // the owner clause in the text. Turning either order round would bind the values to
            // the wrong "?".
            r.valeurs = joints(lourds, ownerValues);
        } else {
            r.sql = kColonnesSoc + QStringLiteral("from Societes ") + plainFiltre + owner
                    + QStringLiteral(" order by Categorie,RaisonSociale ");
            r.valeurs = ownerValues;
        }
        break;
    case 2:
        if (lourd) {
            r.sql = kColonnesSoc
                    + QStringLiteral("from Societes where Categorie <> 'Candidats' and left(RaisonSociale,1)")
                    + pasDans + owner + QStringLiteral(" order by RaisonSociale ");
            r.valeurs = joints(lourds, ownerValues);
        } else {
            r.sql = kColonnesSoc + QStringLiteral("from Societes ") + plainFiltre + owner
                    + QStringLiteral(" order by RaisonSociale ");
            r.valeurs = ownerValues;
        }
        break;
    case 3:
        if (lourd) {
            r.sql = kColonnesContacts + QStringLiteral("where left(Contacts.Nom,1)") + pasDans + owner
                    + QStringLiteral(" order by Contacts.Nom,Contacts.Prenom ");
            r.valeurs = joints(lourds, ownerValues);
        } else {
            // The filter speaks of the columns of Societes, so it goes into a sub-select there.
            // The owner clause stays outside, where the joined Proprietaire is at hand.
            r.sql = kColonnesContacts + QStringLiteral("where Contacts.NumSoc in (select Num from Societes ")
                    + filtre + QStringLiteral(") ") + owner
                    + QStringLiteral(" order by Contacts.Nom,Contacts.Prenom ");
            r.valeurs = ownerValues;
        }
        break;
    default:
        r.sql = kColonnesSoc + QStringLiteral("from Societes ")
                + (filtre.isEmpty() ? QStringLiteral("where Categorie <> 'CANDIDATS' ") : filtre) + owner
                + QStringLiteral(" order by Pays,CP,RaisonSociale");
        r.valeurs = ownerValues;
    }
    return r;
}

}

void ListeSocietes::InitListe()
{
    ProgramState& st = state();
    if (st.isAuto())
        return;
    EtatListeSocietes& e = e_;
    // A server that stops answering during the rebuild gives the list back as it was: a list
    // that could not be read keeps what it showed, and says so (not as a save that failed).
    const LectureServeur lecture(kListeNonLue);
    // Taken before the first change, so that going back also recovers the selection and the search
    // numbers cleared just below.
    const EtatListeSocietes avant = e;
    const QString lourdesAvant = readSetting(keys::CategoriesLourdes);
    const QString cache = cheminCache(e.ModeTri);
    Construction c;
    c.proprietaire = clauseProprietaire();
    e.ListeSelection.clear();
    // A tree read from the cache has no search: the numbers of an earlier one must not
    // stay behind for the export and the printed list.
    e.ListeRecherche.clear();
    e.Erreur = false;
    e.DepuisCache = false;
    if (st.fieldText(fields::Principale::Filtre).startsWith(QStringLiteral(" NumSoc")))
        st.setField(fields::Principale::Filtre, QString());
    const QString filtre = st.fieldText(fields::Principale::Filtre);
    // The file is shared by the whole service: a user whose view depends on his own name
    // (restricted visibility) neither reads another's tree nor leaves his own there.
    const bool cacheUtilisable = e.Recherche.isEmpty() && filtre.isEmpty() && e.GroupeOuvert.isEmpty()
                                 && !e.SuiviOuvert && e.ModeTri != 4 && c.proprietaire.texte.isEmpty();

    if (cacheUtilisable && !cache.isEmpty()) {
        const QFileInfo info(cache);
        if (info.exists() && info.size() <= TreeCacheReadLimit) {
            arbre_.setVisible(false);
            lireCache(cache);
            e.DepuisCache = true;
            arbre_.setVisible(true);
            return;
        }
    }

    // The base is reached before anything is taken off the screen. A server that does not
    // answer leaves the list as it is (the opening told it): an emptied tree would look like a
    // base without companies.
    Database db = base_();
    // Nothing on the screen or in the settings has changed yet, so putting the state back is
    // enough. A base that is null for another reason goes on, and lire then returns record sets
    // that are not open.
    if (db.isNull() && serveurInjoignable()) {
        e = avant;
        e.Erreur = true;
        return;
    }
    // The copy of the shown tree is made for a MySQL base only, and before the tree is emptied.
    // `rendre` fills the tree again from it.
    std::unique_ptr<MemoryTreeNodes> montre;
    if (db && db.isMySql()) {
        montre = std::make_unique<MemoryTreeNodes>();
        arbre_.copyTo(*montre);
    }
    // Called after each step that reads. Without a loss it changes nothing and returns false. With
    // one it brings back the tree, the state and the setting of the heavy groups, shows the tree,
    // reports the loss and returns true, upon which InitListe must return at once.
    auto rendre = [&](const DbError& perte) {
        if (!perte.isError())
            return false;
        arbre_.clear();
        if (montre)
            montre->copyTo(arbre_);
        e = avant;
        e.Erreur = true;
        st.setSetting(keys::CategoriesLourdes, lourdesAvant);
        arbre_.setVisible(true);
        notePerteServeur(perte);
        return true;
    };
    // The tree is hidden while it is rebuilt, so each way out below has to show it again:
    // `rendre`, fin, the branch for a failed opening, and remplir when it meets an unusable
    // number.
    arbre_.setVisible(false);
    e.NbOccurrences = 0;
    arbre_.clear();
    yieldNow(yield_);
    e.ListeRecherche.clear();
    if (!e.Recherche.isEmpty())
        rechercher(db, c);
    if (rendre(c.perte))
        return;
    e.ToutAfficher = !filtre.isEmpty() || !e.Recherche.isEmpty();
    c.filtre = clauseFiltre(filtre);
    // List and setting are emptied before the counting, because ajouterRacine adds to both;
    // otherwise the groups of the last build would still be left out of this one.
    e.GroupesLourds.clear();
    st.setSetting(keys::CategoriesLourdes, QString());
    c.droit15 = ADroit(15);
    c.droit12 = ADroit(12);
    c.service = st.MonService;
    c.utilisateur = st.Utilisateur;
    c.numCarte = st.fieldText(fields::FormProspect::Num);
    c.fonction = st.fieldText(ChampFonctionFiltre).toUpper();
    c.filtreFonction = (e.ModeTri == 2 || e.ModeTri == 3) && !c.fonction.isEmpty() && FormVisible(FenetreFiltre);

    const QString& owner = c.proprietaire.texte;
    const QVariantList& ownerValues = c.proprietaire.valeurs;
    RequeteListe r;
    // Stays true for a search, a filter or sort 4, which have no counting phase to fail.
    bool phaseOk = true;
    if (!e.Recherche.isEmpty()) {
        r = requeteRecherche(e.ModeTri, e.ListeRecherche, owner, ownerValues);
    } else {
        accueil(Traduire(QStringLiteral("Chargement des données")) + QStringLiteral(" (4a)"));
        if (c.filtre.isEmpty() && e.ModeTri == 1)
            phaseOk = phaseCategories(db, c);
        else if (c.filtre.isEmpty() && (e.ModeTri == 2 || e.ModeTri == 3))
            phaseOk = phaseLettres(db, c);
        // Must come after the counting phase, which fills the list of groups to leave out.
        r = requeteComplete(e.ModeTri, c.filtre, e.GroupesLourds, owner, ownerValues);
    }

    if (rendre(c.perte))
        return;
    if (!phaseOk) {
        // The groups could not be counted: the tree shows the groups made so far, and no
        // cache file is made of it.
        fin();
        if (!e.MenuAfficherCorbeille)
            arbre_.remove(Corbeille);
        return;
    }
    Recordset rs = lire(db, r.sql, r.valeurs, c.perte);
    if (rendre(c.perte))
        return;
    if (!rs.isOpen()) {
        if (db)
            JournaliserErreur(Label, rs.error().number ? rs.error().number : db.lastError().number,
                              rs.error().number ? rs.error().description : db.lastError().description);
        arbre_.setVisible(true);
        e.Erreur = true;
        if (db)
            AfficherMessage(Traduire(QStringLiteral("Combinaison de recherche trop complexe")), 0);
        return;
    }
    accueil(Traduire(QStringLiteral("Chargement des données")) + QStringLiteral(" (4b)"));
    remplir(rs, c);
    noterFin(rs, c.perte);
    if (rendre(c.perte))
        return;
    // Set by remplir when it stopped on a row without a usable number. The tree is already visible
    // again, and returning here keeps a half-filled tree out of the cache file.
    if (e.Erreur)
        return;
    fin();
    if (cacheUtilisable && !cache.isEmpty())
        ecrireCache(cache);
    if (!e.MenuAfficherCorbeille)
        arbre_.remove(Corbeille);
}

void ListeSocietes::remplir(Recordset& rs, Construction& c)
{
    EtatListeSocietes& e = e_;
    const int mode = e.ModeTri;
    // The columns are looked up once, before the loop. Which ones exist depends on the statement:
    // contacts come without CP and Pays, companies without Fonction and NumSoc.
    const int iNum = rs.fieldIndex(QStringLiteral("Num"));
    const int iNumSoc = rs.fieldIndex(QStringLiteral("NumSoc"));
    const int iProp = rs.fieldIndex(QStringLiteral("Proprietaire"));
    const int iCat = rs.fieldIndex(QStringLiteral("Categorie"));
    const int iFonction = rs.fieldIndex(QStringLiteral("Fonction"));
    const int iRaison = rs.fieldIndex(QStringLiteral("RaisonSociale"));
    const int iNomContact = rs.fieldIndex(QStringLiteral("NomContact"));
    const int iNom = rs.fieldIndex(QStringLiteral("Nom"));
    const int iPrenom = rs.fieldIndex(QStringLiteral("Prenom"));
    const int iCP = rs.fieldIndex(QStringLiteral("CP"));
    const int iPays = rs.fieldIndex(QStringLiteral("Pays"));
    const QString& S = c.service;
    const QString& U = c.utilisateur;
    QString precedent;
    const QString sep = QStringLiteral(" - ");
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant vNum = rs.value(iNum);
        bool ok = false;
        const qint64 num = vNum.toLongLong(&ok);
        if (iNum < 0 || vNum.isNull() || !ok) {
            arbre_.setVisible(true);
            e.Erreur = true;
            return;
        }
        const QString P = texteChamp(rs, iProp);
        const QString C = texteChamp(rs, iCat);
        // A row passes when no function is asked for or when the statement has no Fonction column,
        // as with companies.
        bool montre = !c.filtreFonction || iFonction < 0 || texteChamp(rs, iFonction).toUpper().contains(c.fonction);
        if (montre && c.droit15) {
            // A row of the user's service or of his own is shown whatever its category. Any other
            // row must not be a private contact, and must also have no owner unless right 12 is
            // held. With service "NORD", owner "NORD-12" passes; a row without owner passes unless
            // its category is ContactsPrives. An empty service matches every owner, so nothing is
            // hidden.
            const bool duService = P.startsWith(S);
            montre = (duService || P == U || C != ContactsPrives)
                     && (duService || P.isEmpty() || P == U || c.droit12);
        }
        if (montre) {
            QString v;
            switch (mode) {
            case 1:
                v = C.toUpper();
                break;
            case 2:
                v = texteChamp(rs, iRaison).left(1).toUpper();
                break;
            case 3:
                v = NormaliserMajuscules(texteChamp(rs, iNom).left(1));
                break;
            default: {
                const QString cp = texteChamp(rs, iCP);
                const QString pays = texteChamp(rs, iPays);
                // A five-character postcode with no country, or with France, gives a region:
                // "69003" is looked up as "69". Everything else is grouped by its country, and a
                // row with neither falls to NC below.
                if (cp.size() == 5 && (pays.isEmpty() || pays.toUpper() == QLatin1String("FRANCE")))
                    v = RegionDuDepartement(cp.left(2)).toUpper();
                else
                    v = pays.toUpper();
            }
            }
            if (v.isEmpty() || (mode != 1 && estChiffre(v)))
                v = NC;
            // The rows come sorted, so a node is tried only when the group changes. In sort 4 they
            // are sorted by country and postcode, and a region can come back after another one;
            // colour and bold therefore depend on `add` returning true.
            if (v != precedent) {
                if (arbre_.add(QString(), v, v, ImageGroupe)) {
                    if (mode == 4) {
                        const QString pays = texteChamp(rs, iPays);
                        if (!pays.isEmpty() && pays.toUpper() != QLatin1String("FRANCE"))
                            arbre_.setBold(v, true);
                    }
                    couleurGroupe(arbre_, v, v, e.MenuAfficherCorbeille);
                }
                precedent = v;
            }
            QString cle;
            QString texte;
            QString numCompare;
            if (mode == 3) {
                const QString numSoc = QString::number(rs.value(iNumSoc).toLongLong());
                // The "s" in front keeps the key from being digits alone, which the tree refuses.
                // Contact 345 of company 12 gets "s12 345", while company 12 itself gets "s12" in
                // the other sorts.
                cle = QStringLiteral("s") + numSoc + QLatin1Char(' ') + QString::number(num);
                texte = texteChamp(rs, iNom) + QLatin1Char(' ') + texteChamp(rs, iPrenom) + sep
                        + texteChamp(rs, iFonction);
                // The contacts of the company shown on the card stand out.
                numCompare = numSoc;
            } else {
                cle = QStringLiteral("s") + QString::number(num);
                const QString raison = texteChamp(rs, iRaison);
                if (mode == 1 && !rs.value(iNomContact).isNull() && texteChamp(rs, iNomContact).isEmpty())
                    texte = raison;
                else
                    texte = raison + sep + texteChamp(rs, iNomContact);
                numCompare = QString::number(num);
            }
            if (arbre_.add(v, cle, texte, ImageSociete) && !c.numCarte.isEmpty() && c.numCarte == numCompare)
                arbre_.setBackColor(cle, GrisSocieteAffichee);
        }
        // Counts the rows read, including those the tests above kept out of the tree, on top of
        // the heavy groups already added by ajouterRacine.
        ++e.NbOccurrences;
        if (e.NbOccurrences % 1000 == 0) {
            if (FormVisible(fields::Accueil::Window))
                accueil(Traduire(QStringLiteral("Chargement des sociétés")) + QLatin1Char(' ')
                        + QString::number(e.NbOccurrences));
            else
                e.NbContacts = QString::number(e.NbOccurrences);
        }
    }
}

void ListeSocietes::fin()
{
    EtatListeSocietes& e = e_;
    const int n = arbre_.count();
    // A small tree is opened in full, with nodes numbered from 1. In a larger one only the
    // category of the card is opened, if the tree has a node by that name.
    if (n < SeuilDeploiement) {
        for (int i = 1; i <= n; ++i)
            arbre_.setExpanded(arbre_.keyAt(i), true);
    } else {
        const QString cat = state().fieldText(fields::FormProspect::Categorie).toUpper();
        if (!cat.isEmpty() && arbre_.contains(cat))
            arbre_.setExpanded(cat, true);
    }
    e.NbContacts = (e.NbOccurrences >= 0 ? QStringLiteral(" ") : QString())
                   + nombreAccorde(e.NbOccurrences, QStringLiteral("occurrence"), QStringLiteral("occurrences"));
    // The card's category list and, in the category view, the items of its category menu
    // follow every build, the private contacts last.
    e.ListeCategories.clear();
    QStringList items;
    for (const QString& cle : arbre_.topKeys()) {
        e.ListeCategories << arbre_.text(cle);
        // NC stays in the list of categories but is left out of the menu's items.
        if (arbre_.text(cle) != NC)
            items << arbre_.text(cle);
    }
    e.ListeCategories << QStringLiteral("CONTACTS PRIVES");
    if (e.ModeTri == 1)
        e.MenuCatItem = items << QStringLiteral("CONTACTS PRIVES");
    yieldNow(yield_);
    accueil(Traduire(QStringLiteral("Chargement des données")) + QStringLiteral(" (4c)"));
    AfficherSymboles();
    arbre_.setVisible(true);
}

}
