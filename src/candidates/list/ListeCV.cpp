/*
 * Builds the candidates tree from the CV table: group nodes for the chosen sort, then candidate
 * nodes under them. InitListeCV drives a rebuild, either from a cached tree or by counting the
 * groups, summarising the large ones and querying the rows of the rest. The screen state lives in
 * e_, while a Construction carries what one rebuild gathers from step to step. Group labels double
 * as node keys, so the code that names groups from counts and the code that names them from rows
 * must agree. On a server base, a connection lost during the rebuild puts back the previous tree
 * and state.
 */
#include "candidates/list/ListeCV.h"
#include "shared/TextForms.h"

#include <algorithm>

#include "cvanalysis/NormaliserIntitule.h"
#include "cvanalysis/NormaliserTermes.h"
#include "cvanalysis/TermesCV.h"
#include "database/DossierPoste.h"
#include "database/FilterLiteral.h"
#include "database/Schema.h"
#include "database/SharedDatabase.h"
#include "database/SqlDate.h"
#include "database/StatutsCV.h"
#include "documents/Pays.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysConnexion.h"
#include "shared/TreeCache.h"
#include "users/Rights.h"
#include "cvanalysis/NomsFenetres.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <memory>

namespace orv {

using namespace liste_cv;

namespace {

const QString Label = QStringLiteral("InitListeCV");

// Writes to the debug log only while DebugMode is 1, so the traces spread through the rebuild cost
// little otherwise.
void debug(const QString& cle, const QString& valeur = QString())
{
    if (state().DebugMode == 1)
        JournaliserDebug(Label, cle, valeur);
}

// 1-based position of the first exact occurrence, 0 when none.
int pos(const QString& texte, const QString& mot) { return static_cast<int>(texte.indexOf(mot)) + 1; }

// Texte after the first occurrence of `mot` (whose 1-based position is p).
QString apres(const QString& texte, int p, const QString& mot) { return texte.mid(p - 1 + mot.size()); }

// Turns a leading "where" into " and " so that the filter can follow a condition already in the
// query. Only a match in the first nine positions counts, and whatever stood before it is dropped:
// " where Nom = 'x'" has it at position 2 and becomes " and  Nom = 'x'".
void regleW(QString& f)
{
    const int p = pos(f, QStringLiteral("where"));
    if (p >= 1 && p <= 9)
        f = QStringLiteral(" and ") + apres(f, p, QStringLiteral("where"));
}
// Makes sure the filter starts with a joining "and". After regleW has done its work "and" stands
// at position 2 and nothing changes; a bare condition such as "Nom = 'x'" gets " and " put in
// front.
void regleA(QString& f)
{
    const int p = pos(f, QStringLiteral("and"));
    if (!(p >= 1 && p <= 7))
        f = QStringLiteral(" and ") + f;
}
// The reverse of regleW, for a query that has no condition of its own: a leading "and" becomes "
// where ". With " and Nom = 'x'" the match is at position 2, within the limit of 4.
void regleP(QString& f)
{
    const int p = pos(f, QStringLiteral("and"));
    if (p >= 1 && p <= 4)
        f = QStringLiteral(" where ") + apres(f, p, QStringLiteral("and"));
}
void regleQ(QString& f)
{
    const int p = pos(f, QStringLiteral("and"));
    if (!f.contains(QStringLiteral("where")) && p > 5)
        f = QStringLiteral(" where ") + apres(f, p, QStringLiteral("and"));
}

// The columns the rows stage reads (the whole CV row is never needed).
const QString Colonnes = QStringLiteral(
    "Num, NumSoc, Nom, Prenom, Fonction, CP, StatutCV, Secteur1, DateIntegration, "
    "DateModification, NiveauBac, NbExp, Pretentions, Disponibilite");

// Gives a value as display text: a null gives an empty string, which groupeDeLigne then turns into
// the NC group, and a date with time goes through the program's general date format instead of
// Qt's default one.
QString texteValeur(const Recordset& rs, const QString& champ)
{
    const QVariant v = rs.value(champ);
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return generalDateText(v.toDateTime());
    return v.toString();
}

bool estBrouill(const QString& g)
{
    // The prefix is seven characters without a space, so a space that exists is at index 7 or
    // later; the lower bound really rejects -1, the label with no space. "Brouillon 2" passes,
    // "Brouillon" alone does not.
    const qsizetype blanc = g.indexOf(QLatin1Char(' '));
    return g.startsWith(QStringLiteral("Brouill")) && blanc >= 5;
}

}

// Reads the number a text begins with, after optional spaces, and gives 0 when there is none. "
// 120 CV" gives 120, and "> 300 CV" gives 0 because its first character is not a digit.
int nombreEnTete(const QString& texte)
{
    qsizetype i = 0;
    while (i < texte.size() && texte[i] == QLatin1Char(' '))
        ++i;
    qint64 v = 0;
    bool vu = false;
    // isDigit also accepts the digits of other scripts, for which subtracting '0' would give
    // nonsense; the limit at 128 keeps the ASCII ones.
    for (; i < texte.size() && texte[i].isDigit() && texte[i].unicode() < 128; ++i) {
        v = v * 10 + (texte[i].unicode() - u'0');
        vu = true;
        if (v > 1000000000)
            break;
    }
    return vu ? static_cast<int>(v) : 0;
}

// Rewrites a filter written with * and ? wildcards into MySQL's own forms. It works on a copy, and
// passing an already rewritten filter through again leaves it as it is, which matters because the
// caller stores the result back into the state.
QString filtreMySql(QString f)
{
    f.replace(QLatin1Char('*'), QLatin1Char('%'));
    f.replace(QLatin1Char('?'), QLatin1Char('_'));
    // "Now() - 30" becomes "CURDATE()- INTERVAL 30 DAY": the number is taken as days.
    static const QRegularExpression now(QStringLiteral("Now\\(\\) - (\\d{1,5})"),
                                        QRegularExpression::CaseInsensitiveOption);
    f.replace(now, QStringLiteral("CURDATE()- INTERVAL \\1 DAY"));
    // Any other Now() is left to the database layer, which writes the program's clock.
    static const QRegularExpression like(QStringLiteral("like"), QRegularExpression::CaseInsensitiveOption);
    // Matches a bracketed character class of two or three characters, such as [AB] or [A-C].
    static const QRegularExpression classe(QStringLiteral("\\[...?\\]"));
    // LIKE in MySQL has no character classes, so a filter using one moves to REGEXP. REGEXP
    // matches anywhere in the value, hence the removal of the % signs: "CP like '[0-9]*'" ends as
    // "CP REGEXP '[0-9]'". The change applies to the whole filter, to each of its like operators.
    if (f.contains(like) && f.contains(classe)) {
        f.replace(like, QStringLiteral("REGEXP"));
        f.remove(QLatin1Char('%'));
    }
    return f;
}

// Working data of a single rebuild, created in InitListeCV and handed by reference to the steps.
// Keeping it apart from e_ means that an abandoned rebuild leaves none of it behind.
struct ListeCandidats::Construction {
    Database db;      // the base of the rebuild
    DbError perte;    // a server that stopped answering during the rebuild
    // Candidates counted so far: the sizes of the summarised groups, plus one for each listed
    // candidate whose status is not the deleted one.
    int total = 0;
    // Group of the preceding row, so that a group is opened only when the value changes.
    QString precedent;
    // True while candidates whose grouping value is null are to be listed; noeudsGroupes sets it
    // to false when their group is summarised.
    bool filtreVide = true;
    // The values of the groups listed in full, as SQL literals, once the group level has read
    // every group: the candidate query names them rather than the summarised ones, so that
    // the base seeks those few rows instead of reading every candidate to leave most out.
    std::optional<QStringList> listees;
    QHash<qint64, QString> evenementsMaj;  // first recent-update event per company
    QStringList motsScore;
    bool score = false;
    // Lists of candidate numbers with a space at both ends, so that a search for " 12 " cannot
    // match inside 112 or 123.
    QString pressentis, affectes;
    // Read once per rebuild, so that the ages of all rows are measured from the same day even if
    // midnight passes.
    QDate aujourdhui;
};

// The base is held as a function and not opened here: each rebuild gets its base by calling
// base_().
ListeCandidats::ListeCandidats(TreeNodes& arbre) : arbre_(arbre), base_([] { return OuvrirBase(); }) {}

// One file per sort number. The name carries nothing of the column chosen for sort 0, which is why
// that sort neither reads nor writes a cache.
QString ListeCandidats::cheminCacheLecture(int tri)
{
    return state().Chemin + QStringLiteral("/PJ/CacheCV- ") + QString::number(tri) + QStringLiteral(".txt");
}

// In synchronisation mode the tree is written to the private temporary folder, while reading still
// goes to the data folder. Outside that mode both paths are the same.
QString ListeCandidats::cheminCacheEcriture(int tri)
{
    if (readSetting(keys::ModeSynchro))
        return platform::privateTempFolder() + QStringLiteral("/CacheCV- ") + QString::number(tri)
               + QStringLiteral(".txt");
    return cheminCacheLecture(tri);
}

namespace {

// The cache file lies in the data folder, which the team's workstations share and whichever
// changes the candidates empties. On a server base this workstation may work in a folder of its
// own (documents kept in the base, or the team's folder out of its reach): no other
// workstation's change ever reaches that file, and the list would show what this one last saw.
bool cacheDeLEquipe(const Database& db)
{
    // Without a server base, or with no base at all, the data folder is taken as the shared one.
    if (!db || !db.isMySql())
        return true;
    const QString pj = readSetting(keys::ODBCcheminPJ);
    if (pj.isEmpty() || pj.contains(QLatin1String("(MySQL)")))
        return false;
    // Both paths are normalised before the comparison, so that a trailing slash or a "." segment
    // does not make the same folder look different.
    return QDir::cleanPath(cheminFromAttachmentFolder(pj)) == QDir::cleanPath(state().Chemin);
}

}

// Resolves the sort column named in Tri0 against the known columns of CV. The name returned is the
// one of the column description, and it is pasted unquoted into the SQL, so it must never be free
// text. Empty means that there is no usable column.
QString ListeCandidats::colonneChoisie() const
{
    const ColumnSpec* c = findColumnSpec(u"CV", e_.Tri0);
    // The contents column is never a grouping; a name from the settings must be a column.
    if (!c || c->kind == ColumnKind::LongText || c->kind == ColumnKind::Blob)
        return {};
    return c->name;
}

namespace {

// The query that counts the candidates of each group of the chosen sort, empty when the sort
// by column has no column.
QString requeteGroupes(int tri, const QString& colonne)
{
    // Each query returns the group's value as tri and its size as Nb, the names lireGroupes reads.
    // The values must match the expressions used by requeteCandidats, such as left(CP,2), because
    // they come back there as the terms of its in list.
    switch (tri) {
    case 0:
        return colonne.isEmpty() ? QString()
                                 : QStringLiteral("Select distinct(") + colonne
                                       + QStringLiteral(") as tri,count(*) as Nb from CV  group by ") + colonne
                                       + QStringLiteral(" order by 1");
    case 1:
        return QStringLiteral("Select distinct(StatutCV) as tri,count(*) as Nb from CV  group by StatutCV order by 1");
    case 2:
        return QStringLiteral("Select distinct(Secteur1) as tri,count(*) as Nb from CV group by Secteur1 order by 1");
    case 3:
        return QStringLiteral("Select distinct(left(CP,2)) as tri,count(*) as Nb from CV group by left(CP,2) order by 1");
    case 4:
        return QStringLiteral("Select distinct(year(DateIntegration)) as tri,count(*) as Nb from CV group by year(DateIntegration) order by 1");
    }
    return {};
}

struct LigneGroupe {
    QString valeur;
    bool nulle;
    int nb;
};

// The status groups on a server, counted through the statuses' byte-for-byte key: the server
// reads its index in order comparing bytes, then merges the few spellings its own collation
// takes for one status, in that collation's order, as the plain count would. Counting the
// statuses in their own collation compares every row with the one before in that collation,
// which took three quarters of the time. None when the base lacks the key.
std::optional<QString> requeteGroupesStatutServeur(Database& db)
{
    if (!db.isMySql() || !db.hasColumn(QStringLiteral("CV"), QStringLiteral("StatutCVExact")))
        return std::nullopt;
    const QString collation = db.columnCollation(QStringLiteral("CV"), QStringLiteral("StatutCV"));
    // The collation name goes into the statement as an identifier and cannot be bound or quoted
    // like a value, so a name with anything but letters, digits and underscores is refused and the
    // plain count is used.
    if (collation.isEmpty()
        || !std::all_of(collation.cbegin(), collation.cend(),
                        [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }))
        return std::nullopt;
    // The inner query counts by exact bytes, the outer one adds up the spellings that the
    // collation holds equal. Under a collation that ignores case, "Actif" with 3 and "actif" with
    // 2 come out as one row of 5.
    return QStringLiteral("SELECT g.tri COLLATE %1 AS tri, SUM(g.nb) AS Nb FROM (SELECT StatutCVExact AS tri, "
                          "COUNT(*) AS nb FROM CV GROUP BY StatutCVExact) g GROUP BY 1 ORDER BY 1")
        .arg(collation);
}

// The status groups from the counts the base keeps ahead of every write (database/StatutsCV):
// a few rows, where counting read every candidate's status at each build. In the order of a
// count of the rows: the missing status first, then the statuses as their column sorts them.
// None when the base does not keep them.
std::optional<QString> requeteGroupesStatutTenus(Database& db)
{
    if (!statusCountsKept(db))
        return std::nullopt;
    // A row flagged Nul stands for the candidates without a status and is turned back into NULL,
    // as a direct count would give it. Statuses whose count has fallen to 0 are left out, since
    // they would make empty groups.
    return QStringLiteral("SELECT CASE WHEN Nul = 1 THEN NULL ELSE Statut END AS tri, Nb FROM StatutsCV WHERE Nb > 0 "
                          "ORDER BY Nul DESC, Statut");
}

// The groups of the query; `lues` tells that every row was read.
QList<LigneGroupe> lireGroupes(Database& db, const QString& sql, StatementForm forme, bool& lues, DbError& erreur)
{
    debug(QStringLiteral("sqlQuery"), sql);
    QList<LigneGroupe> lignes;
    lues = false;
    Recordset rs = db.openRecordset(sql, {}, ReadOnly, forme);
    if (rs.isOpen()) {
        for (; !rs.Eof(); rs.MoveNext())
            lignes.append({rs.text(QStringLiteral("tri")), rs.isNull(QStringLiteral("tri")),
                           rs.toInt(QStringLiteral("Nb"))});
        // Stays false when the query did not open or when reading stopped on an error, so that a
        // partial list of groups is never taken for the complete one.
        lues = !rs.error().isError();
        rs.Close();
    } else {
        erreur = rs.error().isError() ? rs.error() : db.lastError();
        JournaliserErreur(QStringLiteral("Initliste CV"), erreur.number, erreur.description);
    }
    return lignes;
}

// Names a group from its counted value. The result is also the node's key, so groupeDeLigne must
// build the same text from a row, or its candidates would land in a second group. For sorts 3 and
// 4 the prefix keeps the label from being empty, so a missing department reads "Département " and
// not NC.
QString libelleGroupe(const EtatListeCV& e, const QString& colonne, const QString& valeur)
{
    QString label;
    switch (e.TriCV) {
    case 0:
        if (colonne.compare(QStringLiteral("Fonction"), Qt::CaseInsensitive) == 0)
            label = NormaliserIntitule(valeur).value_or(valeur);
        else
            label = valeur;
        break;
    case 3:
        label = QStringLiteral("Département ") + valeur;
        break;
    case 4:
        label = QStringLiteral("Intégration en ") + valeur;
        break;
    default:
        label = valeur;
    }
    if (label.isEmpty())
        label = NC;
    else if (label == QLatin1String("0"))
        label = e.Tri0 + QStringLiteral(" : 0");
    return label;
}

// The filter's conditions rewritten for the query of the chosen sort.
void reglesFiltre(EtatListeCV& e)
{
    // The filter is rewritten in place and stays so in the state. A later rebuild with another
    // sort therefore receives text already adapted: regleW turns its "where" into "and", and
    // regleP does the opposite for sort 0.
    if (e.Filtre.isEmpty())
        return;
    const bool ouvert = !e.GroupeOuvert.isEmpty();
    switch (e.TriCV) {
    case 1:
        regleW(e.Filtre);
        regleA(e.Filtre);
        break;
    case 2:
    case 3:
    case 4:
        regleW(e.Filtre);
        if (!ouvert)
            regleQ(e.Filtre);
        break;
    default:
        // The query of sort 0 has no condition of its own, so the filter must bring the "where".
        regleP(e.Filtre);
    }
}

}

namespace {
const QString kListeNonLue = QStringLiteral(
    "la liste des candidats n'a pas pu être lue.\r\nElle montre ce qu'elle montrait ; actualisez-la quand le serveur "
    "répondra.");
}

// Rebuilds the whole list: checks the right, opens the base, empties the tree, fills the groups
// from the cache or from a count, then adds candidates and the special roots. Once the tree has
// been emptied, an exit must go through fin or rendre, since both make it visible again.
void ListeCandidats::InitListeCV()
{
    EtatListeCV& e = e_;
    // Copied before the first change, so that a rebuild given up can restore filter, open group
    // and counters exactly.
    const EtatListeCV avant = e;
    e.listStatutscv.clear();
    if (!ADroit(13))
        return;
    // The base is reached before anything is taken off the screen, and a server that stops
    // answering during the rebuild gives the list back as it was: a list that could not be
    // read keeps what it showed, and says so.
    const LectureServeur lecture(kListeNonLue);
    Construction c;
    c.db = base_();
    Database& db = c.db;
    // The tree has not been touched yet, so only the state needs restoring. A base missing for
    // another reason does not stop here: the rebuild goes on and ends with a list without
    // candidates.
    if (!db && serveurInjoignable()) {
        e = avant;
        return;
    }
    std::unique_ptr<MemoryTreeNodes> montre;
    // The nodes are copied only on a server base, the case in which the connection can drop
    // halfway through.
    if (db && db.isMySql()) {
        montre = std::make_unique<MemoryTreeNodes>();
        arbre_.copyTo(*montre);
    }
    // Tells whether the error is a lost server and, if so, undoes the rebuild: old nodes, old
    // state, tree visible, loss noted. A true result means that the caller must return at once,
    // because going on would add rows to the restored tree.
    auto rendre = [&](const DbError& err) {
        if (!estPerteServeur(err))
            return false;
        arbre_.clear();
        if (montre)
            montre->copyTo(arbre_);
        e = avant;
        arbre_.setVisible(true);
        notePerteServeur(err);
        return true;
    };

    e.DeplierCV = false;
    arbre_.setVisible(false);
    arbre_.clear();
    e.SelectionCV.clear();
    e.affListeTerme = 1;
    // An apostrophe would end an SQL literal early; ? is the filter's wildcard for one character,
    // so "d'achat" is searched as "d?achat" and still matches.
    e.RechercheCV.replace(QLatin1Char('\''), QLatin1Char('?'));
    e.affListeTerme = 0;
    yieldNow(yield_);
    // One empty popup text per slot, indexed later by the node's position in the tree.
    e.InfosCandidats = QStringList(NbInfosCandidats);

    const bool mysql = db && db.isMySql();
    if (!e.Filtre.isEmpty() && mysql)
        e.Filtre = filtreMySql(e.Filtre);

    const QString cache = cheminCacheLecture(e.TriCV);
    debug(QStringLiteral("Debut"));
    const QString colonne = colonneChoisie();
    c.aujourdhui = Clock::today();
    c.pressentis = QLatin1Char(' ') + state().fieldText(ChampAffectationsPressenties) + QLatin1Char(' ');
    c.affectes = QLatin1Char(' ') + state().fieldText(ChampAffectations) + QLatin1Char(' ');

    const QFileInfo infoCache(cache);
    // A file past the read limit would give a partial tree: the base is read instead.
    cacheEquipe_ = cacheDeLEquipe(db);
    // An empty file is no tree: what a cut power leaves of a cache the disk did not yet hold.
    const bool cacheLisible =
        cacheEquipe_ && infoCache.exists() && infoCache.size() > 0 && infoCache.size() <= TreeCacheReadLimit;
    bool depuisCache = false;
    QString sql;
    // The cache holds the plain list only, so a search or a filter must go to the base, and so
    // must sort 0, whose groups depend on a column that the file name does not tell.
    if (e.RechercheCV.isEmpty() && e.Filtre.isEmpty() && e.TriCV != 0 && cacheLisible) {
        lireCache(cache);
        // Without a group to open, the cached tree is the complete answer and no candidate is
        // queried.
        if (e.GroupeOuvert.isEmpty()) {
            fin(db);
            return;
        }
        // The groups come from the cache and only the open group's candidates are still to be
        // read. Sort 1 gets its query here; the sorts 2 to 4 get theirs from requeteCandidats,
        // which also restricts itself to the open group.
        depuisCache = true;
        if (e.TriCV == 1) {
            sql = QStringLiteral("Select ") + Colonnes + QStringLiteral(" from CV where StatutCV = ")
                  + filterLiteral(e.GroupeOuvert) + QStringLiteral(" order by Nom");
        }
    }

    // niveauGroupes empties the tree first, so it must not run after a successful cache read.
    if (!depuisCache)
        niveauGroupes(db, colonne, c);
    // noeudsGroupes only records the loss; undoing is done here, where the copies of the tree and
    // state are held.
    if (rendre(c.perte))
        return;

    if (sql.isEmpty()) {
        // No query means that the filter could not be turned into valid SQL. The user has already
        // been told, so only the closing steps remain.
        const std::optional<QString> requete = requeteCandidats(colonne, c);
        if (!requete) {
            fin(db);
            return;
        }
        sql = *requete;
    }

    Recordset rs;
    if (db)
        rs = db.openRecordset(sql, {}, ReadOnly);
    if (!rs.isOpen()) {
        // The recordset's own error is preferred; the base's last error serves when the recordset
        // carries none.
        const DbError err = db ? (rs.error().isError() ? rs.error() : db.lastError()) : DbError();
        if (rendre(err))
            return;
        arbre_.setVisible(true);
        JournaliserErreur(QStringLiteral("Initliste CV"), err.number, err.description);
        fin(db);
        return;
    }
    lignesCandidats(rs, c);
    // Reading the recent update events may have lost the server while the rows were being
    // prepared.
    if (rendre(c.perte))
        return;
    // Must come before racinesSpeciales: it expands the open group, whose name is cleared there,
    // and it writes the cache, which must not contain the file and Internet roots added
    // afterwards.
    apresLignes(rs, c);
    racinesSpeciales();
    fin(db);
}

// Resets the tree and the labels, then adds the counted groups. With a search or a filter no group
// is counted, as the counts cover the whole table; the groups then appear one by one in
// ouvrirGroupe as the rows arrive.
void ListeCandidats::niveauGroupes(Database& db, const QString& colonne, Construction& c)
{
    EtatListeCV& e = e_;
    arbre_.setVisible(false);
    arbre_.clear();
    e.GroupesResumes.clear();
    const bool filtre = !(e.RechercheCV.isEmpty() && e.Filtre.isEmpty());
    e.ToutAfficher = filtre ? QStringLiteral("Tout afficher") : QStringLiteral("Candidats");
    e.ToutAfficherSouligne = filtre;
    debug(QStringLiteral("Set BD = OuvrirBase"));
    if (!filtre) {
        const QString groupe = requeteGroupes(e.TriCV, colonne);
        if (!groupe.isEmpty() && db)
            noeudsGroupes(db, groupe, colonne, c);
    }
    debug(QStringLiteral("FinDebut"));
}

// Adds one node per group and decides for each whether its candidates are listed or replaced by a
// single line with their number. It leaves behind the two value lists, listed and summarised, from
// which requeteCandidats builds its condition.
void ListeCandidats::noeudsGroupes(Database& db, const QString& sql, const QString& colonne, Construction& c)
{
    EtatListeCV& e = e_;
    bool lues = false;
    DbError erreur;
    // For the statuses the cheapest source comes first: the kept counts, then the count on the
    // exact key, and last the plain query that works on any base.
    std::optional<QString> serveur = e.TriCV == 1 ? requeteGroupesStatutTenus(db) : std::nullopt;
    if (!serveur && e.TriCV == 1)
        serveur = requeteGroupesStatutServeur(db);
    const QList<LigneGroupe> lignes = serveur ? lireGroupes(db, *serveur, StatementForm::Native, lues, erreur)
                                              : lireGroupes(db, sql, db.statementForm(), lues, erreur);
    // Tested before the first node is added, so nothing of this level is in the tree when the loss
    // is reported.
    if (estPerteServeur(erreur)) {
        c.perte = erreur;
        return;
    }
    // A menu that already holds more than one status is left alone: 99 fails the test on posMenu
    // further down. Otherwise its entries are filled from the first one.
    int posMenu = e.MenuStatut.size() <= 1 ? 0 : 99;
    // Shares about 1000 listed candidates among the groups: with 20 groups the limit is 50, so a
    // group of 51 is summarised. Above 1000 groups the integer division gives 0 and every
    // non-empty group qualifies. With no group at all, the fixed 100 avoids a division by zero.
    const int seuil = lignes.isEmpty() ? 100 : 1000 / static_cast<int>(lignes.size());
    QStringList resumes, listees;
    bool videListe = false;
    // Empty and missing values make one group: they share their label.
    bool videResume = false;
    // Null and empty values arrive as separate rows but share one node, so both are judged on
    // their sum: 40 null and 20 empty count as 60.
    int nbVide = 0;
    for (const LigneGroupe& l : lignes)
        if (l.valeur.isEmpty())
            nbVide += l.nb;
    for (const LigneGroupe& l : lignes) {
        const QString label = libelleGroupe(e, colonne, l.valeur);
        const int nb = l.valeur.isEmpty() ? nbVide : l.nb;
        const QString cle = label;
        noeudGroupe(label);
        // The open group is kept in full whatever its size, recognised by its label ("Département
        // 75") or by its raw value ("75"). Sort 0 never summarises.
        const bool resume = e.TriCV != 0 && nb > seuil
                            && (l.valeur.isEmpty() || (label != e.GroupeOuvert && l.valeur != e.GroupeOuvert));
        // Years are numbers: compared as numbers on both engines.
        const bool annee = e.TriCV == 4 && nombreEnTete(l.valeur) > 0
                           && QString::number(nombreEnTete(l.valeur)) == l.valeur;
        if (!resume) {
            if (!l.valeur.isEmpty())
                listees << (annee ? l.valeur : filterLiteral(l.valeur));
            else if (!videListe) {
                videListe = true;
                // Added once even if both a null and an empty row occur. This literal covers only
                // the empty strings; the nulls are covered by filtreVide.
                listees << filterLiteral(QString());
            }
        }
        if (resume) {
            if (l.valeur.isEmpty()) {
                // The second of the two rows, null or empty, would repeat the same line and count
                // its sum twice.
                if (!videResume) {
                    videResume = true;
                    resumes << filterLiteral(QString());
                    if (arbre_.add(cle, QStringLiteral("s") + label,
                                   QLatin1Char(' ') + nombreAccorde(nb, QStringLiteral("Contact"), QStringLiteral("Contacts"))))
                        c.total += nb;
                }
            } else {
                resumes << (annee ? l.valeur : filterLiteral(l.valeur));
                // The summary line stands in for the candidates. lireCache reads the number back
                // from its text, so the wording and the leading number are part of the cache
                // format.
                arbre_.add(cle, QStringLiteral("s") + label,
                           QLatin1Char(' ') + nombreAccorde(nb, QStringLiteral("Contact"), QStringLiteral("Contacts")));
                c.total += nb;
            }
        }
        // The deleted status is kept out of the menu and of the status list.
        if (e.TriCV == 1 && posMenu < 99 && label != CVSupprimes) {
            if (posMenu < e.MenuStatut.size())
                e.MenuStatut[posMenu] = label;
            else
                e.MenuStatut.append(label);
            ++posMenu;
            if (!e.listStatutscv.isEmpty())
                e.listStatutscv += QStringLiteral("\r\n");
            e.listStatutscv += label;
        }
    }
    e.GroupesResumes = resumes.join(QLatin1Char(','));
    c.evenementsMaj.clear();
    // Missing values are listed unless their group is summarised.
    c.filtreVide = !videResume;
    // The list of values may replace the exclusion only when every group is known; after a partial
    // read, the groups not seen would silently lose their candidates.
    if (lues && !lignes.isEmpty())
        c.listees = listees;
}

// Adds the node of a counted group, its label serving as key. "Brouillon 2" goes under a family
// node "Brouillon", created the first time it is needed and coloured only then.
void ListeCandidats::noeudGroupe(const QString& label)
{
    const EtatListeCV& e = e_;
    const QString& cle = label;
    if (e.TriCV == 1 && estBrouill(label)) {
        const QString famille = label.left(label.indexOf(QLatin1Char(' ')));
        if (arbre_.add(QString(), famille, famille, ImageGroupe))
            arbre_.setForeColor(famille, CouleurGroupe);
        arbre_.add(famille, label, label, ImageGroupe);
    } else {
        arbre_.add(QString(), label, label, ImageGroupe);
    }
    // The upper-case comparison catches "Salarié" and "SALARIES" alike; the missing accent does
    // not matter, as the test stops before that letter.
    if (label.toUpper().contains(QStringLiteral("SALARI"))) {
        arbre_.setForeColor(cle, CouleurSalaries);
        arbre_.setImage(cle, ImageSalaries);
    } else {
        arbre_.setForeColor(cle, label == CVSupprimes ? CouleurSupprime : CouleurGroupe);
    }
}

// Writes the query for the candidates to list. The rows must come out sorted by group, because
// lignesCandidats opens a group each time the value changes. No result means that the filter does
// not fit the query.
std::optional<QString> ListeCandidats::requeteCandidats(const QString& colonne, Construction& c)
{
    EtatListeCV& e = e_;
    debug(QStringLiteral("SuiteCat"));
    // "not in ()" is not valid SQL, so a value stands in when no group is summarised.
    if (e.GroupesResumes.isEmpty())
        e.GroupesResumes = QStringLiteral("'-1'");
    const bool ouvert = !e.GroupeOuvert.isEmpty();
    reglesFiltre(e);
    const QString F = e.Filtre;
    const QString L = e.GroupesResumes;
    const bool score = e.MenuCVAffScore && !e.MotsEnGras.isEmpty() && (e.TriCV != 0 || !e.Filtre.isEmpty());
    QString cols = Colonnes;
    // groupeDeLigne reads the grouping column from the row, so it has to be among the selected
    // ones.
    if (!colonne.isEmpty() && !cols.contains(colonne))
        cols += QStringLiteral(", ") + colonne;
    // Only the beginning of the text is fetched, as much as scoreMots looks at, so that whole CVs
    // do not travel for each row.
    if (score)
        cols += QStringLiteral(", left(ContenuCV,400) as ContenuCV");
    const QString sel = QStringLiteral("Select ") + cols;
    // Candidates whose grouping value is missing sort with the empty value: listed unless
    // that group is summarised.
    auto exclus = [&](const QString& expr) {
        // Every group is known: the listed ones are named directly, as in "(StatutCV in ('A','B')
        // or StatutCV is null)".
        if (c.listees) {
            QStringList termes;
            if (!c.listees->isEmpty())
                termes << expr + QStringLiteral(" in (") + c.listees->join(QLatin1Char(',')) + QLatin1Char(')');
            if (c.filtreVide)
                termes << expr + QStringLiteral(" is null");
            // Nothing is to be listed, everything being summarised; a condition that is always
            // false keeps the query valid and returns no row.
            return termes.isEmpty() ? QStringLiteral("(1 = 0)")
                                    : QLatin1Char('(') + termes.join(QStringLiteral(" or ")) + QLatin1Char(')');
        }
        // In SQL a null is neither in nor "not in" a list, so without the added "is null" the
        // candidates without a value would vanish from the list.
        QString t = QStringLiteral("(") + expr + QStringLiteral(" not in (") + L + QStringLiteral(")");
        if (c.filtreVide)
            t += QStringLiteral(" or ") + expr + QStringLiteral(" is null");
        return t + QLatin1Char(')');
    };
    const QString G = e.GroupeOuvert;
    QString sql;
    switch (e.TriCV) {
    // No special case for the open group here: noeudsGroupes keeps it out of the summarised ones,
    // so it is among those listed.
    case 1:
        sql = sel + QStringLiteral(" from CV where ") + exclus(QStringLiteral("StatutCV")) + QLatin1Char(' ') + F
              + QStringLiteral(" order by StatutCV,Nom");
        break;
    case 2:
        sql = ouvert ? sel + QStringLiteral(" from CV where Secteur1 = ") + filterLiteral(G) + QStringLiteral("  ") + F
                           + QStringLiteral(" order by Secteur1 asc,Nom")
                     : sel + QStringLiteral(" from CV where ") + exclus(QStringLiteral("Secteur1")) + QStringLiteral("  ")
                           + F + QStringLiteral(" order by Secteur1 asc,Nom");
        break;
    case 3:
        sql = ouvert ? sel + QStringLiteral(" from CV where left(CP,2) = ")
                           + filterLiteral(QString(G).remove(QStringLiteral("Département "))) + QStringLiteral("  ")
                           + F + QStringLiteral(" order by CP asc, Nom")
                     : sel + QStringLiteral(" from CV where ") + exclus(QStringLiteral("left(CP,2)"))
                           + QStringLiteral("  ") + F + QStringLiteral(" order by CP asc, nom");
        break;
    case 4:
        // The open group is known by its label, so the prefix is taken off: "Intégration en 2023"
        // gives 2023. Passing through nombreEnTete guarantees that only a number enters the query.
        sql = ouvert ? sel + QStringLiteral(" from CV where year(DateIntegration) = ")
                           + QString::number(nombreEnTete(QString(G).remove(QStringLiteral("Intégration en "))))
                           + QStringLiteral("  ")
                           + F + QStringLiteral(" order by DateIntegration desc,Nom")
                     : sel + QStringLiteral(" from CV where ") + exclus(QStringLiteral("year(DateIntegration)"))
                           + QLatin1Char(' ') + F + QStringLiteral(" order by DateIntegration desc,Nom");
        break;
    default:
        sql = sel + QStringLiteral(" from CV  ") + F + QStringLiteral(" order by ")
              + (colonne.isEmpty() ? QStringLiteral("Nom") : colonne + QStringLiteral(" asc, Nom"));
    }
    // Catches an "and" left without any "where". In practice this concerns sort 0, since the
    // queries of the other sorts always contain their own "where".
    if (e.TriCV != 1 && pos(sql, QStringLiteral("and")) >= 2 && !sql.contains(QStringLiteral("where"))) {
        AfficherMessage(QStringLiteral("Erreur dans le filtre"), 0);
        return std::nullopt;
    }
    debug(e.TriCV == 1 ? QStringLiteral("sqlQuery-1") : QStringLiteral("sqlQuery-2"), sql);
    debug(QStringLiteral("FinSuiteCat"));
    c.score = score;
    return sql;
}

// Closing work once the rows are in the tree: the count shown, which groups are expanded, and the
// writing of the cache for a plain list.
void ListeCandidats::apresLignes(Recordset& rs, const Construction& c)
{
    EtatListeCV& e = e_;
    if (!e.Filtre.isEmpty()) {
        e.CouleurPageSuivante = GrisPageSuivante;
        // The label counts what the list holds: deleted candidates only when it shows them.
        e.NbContacts = QString::number(e.MenuAffCVSupprimes ? rs.RecordCount() : c.total) + QStringLiteral(" CV");
    }
    // Closed only now, because the label just above may need the recordset's count.
    rs.Close();
    if (e.TriCV != 0 && !e.GroupeOuvert.isEmpty())
        arbre_.setExpanded(e.GroupeOuvert, true);
    arbre_.setExpanded(NC, false);
    e.CouleurRecherche = QStringLiteral("#FFD0A0");
    arbre_.setVisible(true);
    if (!e.MenuAffCVSupprimes)
        retirer(CVSupprimes);
    // A short list opens its first nodes at once. Positions in the tree start at 1.
    if (nombreEnTete(e.NbContacts) < 500)
        for (int i = 1; i <= 5 && i <= arbre_.count(); ++i)
            arbre_.setExpanded(arbre_.keyAt(i), true);
    const bool listeSimple = e.RechercheCV.isEmpty() && e.Filtre.isEmpty() && e.GroupeOuvert.isEmpty();
    if (listeSimple) {
        // The tree still holds only groups and candidates at this point, the deleted ones already
        // removed if they are not shown, which is what the cache has to contain.
        if (e.TriCV != 0 && cacheEquipe_)
            ecrireCache();
        e.NbContacts = QString::number(c.total) + QStringLiteral(" CV");
        // The whole list is no search's pages: their count goes with the search.
        e.NbContactsFiltre = QStringLiteral("Pages");
    }
}

namespace {

// How well a CV's first 400 characters match the words in bold: lower is better, 500 for
// each word missing, a repeated word counted down.
qint64 scoreMots(const QString& contenu, const QStringList& mots)
{
    // Text and words get a space on both sides, so that only whole words match and the first and
    // last words of the text can match too.
    const QString t = QLatin1Char(' ') + NormaliserTermes(contenu.left(400), false) + QLatin1Char(' ');
    qint64 s = 0;
    for (const QString& w : mots) {
        const QString m = QLatin1Char(' ') + w + QLatin1Char(' ');
        const qsizetype p = t.indexOf(m) + 1;
        // With the words "java" and "sql" and the text "java sql dev", the first is found at 1 and
        // the second at 6, a score of 7. An absent word adds 500 and a repeated one takes off 100,
        // so the total can be negative.
        if (p == 0)
            s += 500;
        else if ((QLatin1Char(' ') + t.mid(1).mid(p + 2) + QLatin1Char(' ')).contains(m))
            s -= 100;
        else
            s += p;
    }
    return s;
}

// The popup text of a candidate node.
QString infosCandidat(const Recordset& rs)
{
    // Parts separated by ";" in a fixed order. An empty field still leaves its separator, so each
    // part keeps its place.
    return rs.text(QStringLiteral("Prenom")) + QLatin1Char(' ') + rs.text(QStringLiteral("Nom")) + QLatin1Char(';')
           + rs.text(QStringLiteral("Fonction")) + QLatin1Char(';') + LibelleRegion(rs.text(QStringLiteral("CP")), QString())
           + QLatin1Char(';') + texteValeur(rs, QStringLiteral("DateIntegration")) + QLatin1Char(';')
           + texteValeur(rs, QStringLiteral("DateModification")) + QLatin1Char(';') + rs.text(QStringLiteral("NiveauBac"))
           + QLatin1Char(';') + rs.text(QStringLiteral("NbExp")) + QStringLiteral(";Prétentions : ")
           + rs.text(QStringLiteral("Pretentions")) + QStringLiteral(" Ke\r\nDisponibilite : ")
           + rs.text(QStringLiteral("Disponibilite")) + QLatin1Char(';') + rs.text(QStringLiteral("NumSoc"));
}

}

// Turns each row into a node under its group, then applies the marks. The group must be opened
// before the candidate is added, since it is the parent named in the call.
void ListeCandidats::lignesCandidats(Recordset& rs, Construction& c)
{
    EtatListeCV& e = e_;
    debug(QStringLiteral("SuiteCat2"));
    const QString colonne = colonneChoisie();
    const bool fonction = e.TriCV == 0 && colonne.compare(QStringLiteral("Fonction"), Qt::CaseInsensitive) == 0;
    const bool obsolescence = e.MenuCVAffObsolescence && !e.Filtre.isEmpty();
    // Prepared once for all rows rather than split again for each score.
    c.motsScore = e.MotsEnGras.split(QLatin1Char(' '));
    if (e.MenuShineMAJCV)
        lireEvenementsMaj(c);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString g = groupeDeLigne(rs, colonne, fonction);
        // Relies on the order of the query. Should a group come back later, ouvrirGroupe finds it
        // in place and adds nothing.
        if (g != c.precedent) {
            ouvrirGroupe(g);
            c.precedent = g;
        }
        const QString num = rs.text(QStringLiteral("Num"));
        const QString cle = QStringLiteral("s") + num;
        const QString texte = rs.text(QStringLiteral("Nom")) + QLatin1Char(' ') + rs.text(QStringLiteral("Prenom"))
                              + QStringLiteral(" - ") + AbregerIntitule(rs.text(QStringLiteral("Fonction")), 0);
        // A candidate that could not be added is skipped entirely, so it is neither marked nor
        // counted.
        if (!arbre_.add(g, cle, texte, ImageCandidat))
            continue;
        const QString n = QLatin1Char(' ') + num + QLatin1Char(' ');
        if (c.pressentis.contains(n))
            arbre_.setImage(cle, ImagePressenti);
        if (c.affectes.contains(n))
            arbre_.setImage(cle, ImageAffecte);
        // Deleted candidates never enter the total. When they are hidden, the node just added is
        // taken out again.
        if (rs.text(QStringLiteral("StatutCV")) == CVSupprimes) {
            if (!e.MenuAffCVSupprimes) {
                arbre_.remove(cle);
                continue;
            }
            arbre_.setForeColor(cle, CouleurSupprime);
        } else {
            ++c.total;
        }
        marquerCandidat(rs, cle, c, obsolescence);
        // Popup texts exist only for nodes placed below NbInfosCandidats; those further down the
        // tree get none.
        const int index = arbre_.indexOf(cle);
        if (index >= 0 && index < NbInfosCandidats)
            e.InfosCandidats[index] = infosCandidat(rs);
    }
    yieldNow(yield_);
    debug(QStringLiteral("FinSuiteCat2"));
    debug(QStringLiteral("sortie"));
}

// Collects, for each company number, one update event created since five days ago. marquerCandidat
// looks candidates up in it by their NumSoc.
void ListeCandidats::lireEvenementsMaj(Construction& c)
{
    Database& db = c.db;
    if (!db)
        return;
    const QString sql =
        QStringLiteral("Select NumSoc, Detail from Evenements where DateCreationEvt >= #")
        + DateSQL(shortDateText(c.aujourdhui.addDays(-5)))
        + QStringLiteral("# and (Detail like '*Mise à jour candidat*' Or Detail like '*Mise à jour disponible, CV*' "
                         "or Detail like '*Mise à jour du CV à partir de*' or Detail like '*MAJ CV vérifié*')");
    Recordset ev = db.openRecordset(sql, {}, ReadOnly);
    // Only recorded here: InitListeCV looks at it after the rows and then restores the previous
    // list.
    if (!ev.isOpen() && estPerteServeur(ev.error().isError() ? ev.error() : db.lastError()))
        c.perte = ev.error().isError() ? ev.error() : db.lastError();
    for (; ev.isOpen() && !ev.Eof(); ev.MoveNext()) {
        const qint64 soc = ev.toLong(QStringLiteral("NumSoc"));
        if (!c.evenementsMaj.contains(soc))
            c.evenementsMaj.insert(soc, ev.text(QStringLiteral("Detail")));
    }
}

// Names the group of a row. For a plain list the text must equal what libelleGroupe gives for the
// same value, because it is the key under which the group node was already added.
QString ListeCandidats::groupeDeLigne(const Recordset& rs, const QString& colonne, bool fonction) const
{
    const EtatListeCV& e = e_;
    QString g;
    switch (e.TriCV) {
    case 0:
        if (fonction) {
            const QString f = rs.text(QStringLiteral("Fonction"));
            g = NormaliserIntitule(f).value_or(f);
        } else if (!colonne.isEmpty()) {
            g = texteValeur(rs, colonne);
        }
        break;
    case 1:
        g = rs.text(QStringLiteral("StatutCV"));
        break;
    case 2:
        g = rs.text(QStringLiteral("Secteur1"));
        break;
    case 3:
        g = QStringLiteral("Département ") + rs.text(QStringLiteral("CP")).left(2);
        break;
    case 4: {
        const QDateTime d = rs.toDateTime(QStringLiteral("DateIntegration"));
        // With a filter no group was counted beforehand, so there is no label to match and the
        // candidates can be grouped by integration date instead of by year.
        if (e.Filtre.isEmpty())
            g = QStringLiteral("Intégration en ") + (d.isValid() ? QString::number(d.date().year()) : QString());
        else
            g = QStringLiteral("Intégrés le ") + (d.isValid() ? generalDateText(d) : QString());
        break;
    }
    }
    if (g.isEmpty())
        g = NC;
    else if (g == QLatin1String("0"))
        g = e.Tri0 + QStringLiteral(" : 0");
    return g;
}

// Makes sure that the row's group exists. A group already added from the counts keeps its colour
// and its expansion; only one that is new here is coloured and expanded.
void ListeCandidats::ouvrirGroupe(const QString& g)
{
    QString nouveau;
    if (e_.TriCV == 1 && g.startsWith(QStringLiteral("Brouill")) && g.contains(QLatin1Char(' '))) {
        const QString f = g.left(g.indexOf(QLatin1Char(' ')));
        if (arbre_.add(QString(), f, f, ImageGroupe))
            arbre_.setForeColor(f, CouleurGroupe);
        if (arbre_.add(f, g, g, ImageGroupe))
            nouveau = g;
    } else if (arbre_.add(QString(), g, g, ImageGroupe)) {
        nouveau = g;
    }
    if (!nouveau.isEmpty()) {
        arbre_.setForeColor(nouveau, CouleurGroupe);
        arbre_.setExpanded(nouveau, true);
    }
}

// Sets colour, weight and image of a candidate. Later steps overwrite earlier ones, so an update
// colour replaces the grey of an old CV.
void ListeCandidats::marquerCandidat(const Recordset& rs, const QString& cle, const Construction& c, bool obsolescence)
{
    const QDate jour = c.aujourdhui;
    if (obsolescence) {
        const QDateTime m = rs.toDateTime(QStringLiteral("DateModification"));
        if (m.isValid()) {
            const QDate d = m.date();
            // The tests go from the most recent limit to the oldest and the last one met wins: a
            // CV changed 400 days ago passes 90 and 360 and ends in the second grey.
            if (d < jour.addDays(-90))
                arbre_.setForeColor(cle, couleurRGB(64, 64, 64));
            if (d < jour.addDays(-360))
                arbre_.setForeColor(cle, couleurRGB(128, 128, 128));
            if (d < jour.addDays(-720))
                arbre_.setForeColor(cle, couleurRGB(160, 160, 160));
            if (d < jour.addDays(-1500))
                arbre_.setForeColor(cle, couleurRGB(224, 224, 224));
        }
    }
    const QDateTime integ = rs.toDateTime(QStringLiteral("DateIntegration"));
    // Bold for today and the two days before: on the 10th, dates after the 7th qualify.
    if (integ.isValid() && integ.date() > jour.addDays(-3))
        arbre_.setBold(cle, true);
    if (!c.evenementsMaj.isEmpty()) {
        const auto it = c.evenementsMaj.constFind(rs.toLong(QStringLiteral("NumSoc")));
        if (it != c.evenementsMaj.constEnd()) {
            arbre_.setBold(cle, true);
            const QString& d = *it;
            // The three tests are independent, so for a text containing several of the phrases the
            // last match decides the colour.
            if (d.contains(QStringLiteral("Mise à jour disponible, CV")))
                arbre_.setForeColor(cle, CouleurMajDisponible);
            if (d.contains(QStringLiteral("Mise à jour candidat")))
                arbre_.setForeColor(cle, CouleurMajCandidat);
            if (d.contains(QStringLiteral("Mise à jour du CV à partir de")) || d.contains(QStringLiteral("MAJ CV vérifié")))
                arbre_.setForeColor(cle, CouleurMajCV);
        }
    }
    if (c.score) {
        // Lower is better: a score of 7 passes both tests and ends with ImageScore150, while 200
        // keeps ImageScore500, and from 500 on the image is left as it was.
        const qint64 s = scoreMots(rs.text(QStringLiteral("ContenuCV")), c.motsScore);
        if (s < 500)
            arbre_.setImage(cle, ImageScore500);
        if (s < 150)
            arbre_.setImage(cle, ImageScore150);
    }
}

// Adds the roots that are not candidates of the base: files left in the temporary folders and the
// Internet searches. It then settles the counters and forgets the open group, so the next rebuild
// starts without one.
void ListeCandidats::racinesSpeciales()
{
    EtatListeCV& e = e_;
    const bool listeSimple = e.RechercheCV.isEmpty() && e.Filtre.isEmpty() && e.GroupeOuvert.isEmpty();
    if (!listeSimple) {
        // Shows a folder as a root with one child per file. An absent or empty folder adds
        // nothing, so no empty root appears.
        auto fichiers = [&](const QString& dossier, const QString& cleRacine, const QString& texte,
                            const QString& prefixe, int couleur) {
            QDir d(platform::privateTempFolder() + QLatin1Char('/') + dossier);
            if (!d.exists())
                return;
            const QStringList noms = d.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
            if (noms.isEmpty())
                return;
            arbre_.add(QString(), cleRacine, texte, ImageFichiersKO);
            arbre_.setForeColor(cleRacine, couleur);
            arbre_.setExpanded(cleRacine, true);
            for (const QString& nom : noms) {
                // The count grows with each node added, which makes the keys differ, for instance
                // "ko12" and then "ko13".
                const QString cle = prefixe + QString::number(arbre_.count());
                if (arbre_.add(cleRacine, cle, nom, ImageCandidat))
                    arbre_.setForeColor(cle, couleur);
            }
        };
        // This folder is shown only for a filter that bears on the integration date.
        if (e.Filtre.toLower().contains(QStringLiteral("dateintegration")))
            fichiers(QStringLiteral("Illisibles"), CleNonIntegres, QStringLiteral("Non intégrés"),
                     QStringLiteral("ko"), CouleurNonIntegres);
        fichiers(QStringLiteral("ErreurInt"), CleProblemeIntegration, QStringLiteral("Problème integration"),
                 QStringLiteral("kp"), CouleurProblemeIntegration);
    }
    // The skills typed in the filter window count as search words too, but only while that window
    // is visible.
    QString mots = e.RechercheCV;
    if (FormVisible(fenetre::FiltreCV))
        mots += state().fieldText(ChampCompetences);
    if (!mots.isEmpty() && ADroit(13)) {
        // Nothing was found in the base: a placeholder says so, rather than leaving the Internet
        // root alone in the tree.
        if (arbre_.count() == 0) {
            arbre_.add(QString(), CleBaseProprietaire, QStringLiteral("Candidats base proprétaire"), ImageGroupe);
            arbre_.setForeColor(CleBaseProprietaire, CouleurGroupe);
            arbre_.setExpanded(CleBaseProprietaire, true);
            arbre_.add(CleBaseProprietaire, ClePasDeCorrespondance, QStringLiteral("Pas de correspondance"), ImageCandidat);
        }
        arbre_.add(QString(), CleInternet, QStringLiteral("Candidats sur Internet"), ImageInternet);
        arbre_.setForeColor(CleInternet, CouleurInternet);
        arbre_.setExpanded(CleInternet, false);
        const char* reseaux[] = {"Réseau DoYouBuzz", "Réseau Viadeo", "Réseau LinkedIn", "Réseau MonCV"};
        for (int i = 0; i < 4; ++i) {
            // The four networks take the numbers 2 to 5, the same in the root's key and in that of
            // its child, so the one can be derived from the other.
            const QString cle = QStringLiteral("CVroot") + QString::number(i + 2);
            arbre_.add(CleInternet, cle, QString::fromUtf8(reseaux[i]), ImageInternet);
            arbre_.setForeColor(cle, CouleurInternet);
            arbre_.setExpanded(cle, true);
            arbre_.add(cle, QStringLiteral("CVdet") + QString::number(i + 2), QStringLiteral("Lancer la recherche..."),
                       ImageCandidat);
        }
    }
    e.GroupeOuvert.clear();
    // Set only while it still reads "0", so the first count obtained stays as the total.
    if (e.NbTotalCV == QLatin1String("0"))
        e.NbTotalCV = QString::number(nombreEnTete(e.NbContacts));
    // After this the text starts with ">", so nombreEnTete would give 0 for it; the total above
    // has to be read first.
    if (nombreEnTete(e.NbContacts) == 300)
        e.NbContacts = QStringLiteral("> 300 CV");
    if (arbre_.count() > 0)
        arbre_.ensureVisible(arbre_.keyAt(1));
}

// Common ending of the exits that keep the new list. Removing the deleted group again is harmless
// when apresLignes has already done it, as retirer does nothing for an absent key.
void ListeCandidats::fin(Database& db)
{
    Q_UNUSED(db);
    arbre_.setVisible(true);
    if (!e_.MenuAffCVSupprimes)
        retirer(CVSupprimes);
    debug(QStringLiteral("Fin sortie"));
}

// Removes a node with whatever is under it and keeps the popup texts aligned with the positions
// that remain.
void ListeCandidats::retirer(const QString& cle)
{
    const int index = arbre_.indexOf(cle);
    // Positions start at 1, so 0 means that the key is not in the tree.
    if (index == 0)
        return;
    const int avant = arbre_.count();
    arbre_.remove(cle);
    // The popup texts follow their nodes, whose indexes move up.
    const int n = avant - arbre_.count();
    QStringList& infos = e_.InfosCandidats;
    // Removing 3 nodes at position 5 moves text 8 to 5, 9 to 6 and so on, and empties the last 3.
    // Going forward in place works because each value is read before it is overwritten.
    for (int i = index; i < infos.size(); ++i)
        infos[i] = i + n < infos.size() ? infos[i + n] : QString();
}

// Saves the tree in node order, so that reading it back meets a group before its candidates. Very
// small trees are not kept, being quick to rebuild from the base.
void ListeCandidats::ecrireCache()
{
    QList<TreeCacheNode> noeuds;
    const int n = arbre_.count();
    noeuds.reserve(n);
    for (int i = 1; i <= n; ++i) {
        const QString k = arbre_.keyAt(i);
        TreeCacheNode t;
        const QString parent = arbre_.parentKey(k);
        // The parent is stored by its text, which lireCache uses as a key; this works because
        // group nodes have the same text and key.
        t.parentKey = parent.isEmpty() ? QString() : arbre_.text(parent);
        t.children = arbre_.childCount(k);
        t.key = k;
        t.text = arbre_.text(k);
        t.image = arbre_.image(k);
        // A negative colour is stored as 0, the value lireCache takes for an ordinary candidate
        // and counts.
        t.foreColor = arbre_.foreColor(k) < 0 ? 0 : arbre_.foreColor(k);
        t.bold = arbre_.bold(k);
        noeuds.append(t);
    }
    const QString texte = formatTreeCache(noeuds, QString());
    // The extra line end is the file writer's, not the tree's.
    if (texte.size() - 2 <= 500)
        return;
    const QString chemin = cheminCacheEcriture(e_.TriCV);
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    // A tree past the read limit could only be read back in part: it is not kept.
    if (texte.size() > TreeCacheReadLimit) {
        // The previous file is deleted as well, otherwise the next start would show an outdated
        // tree.
        QFile::remove(chemin);
        return;
    }
    // The list is made again from the base whenever its cache is missing: the user waits for
    // the list, not for the disk to hold its cache.
    if (!writeTreeCache(chemin, noeuds, QString(), false))
        JournaliserDebug(Label, QStringLiteral("Ecrire fichier Cache"), chemin);
}

// Rebuilds the tree, the status menu and the counters from the file, without asking the base. The
// number of candidates is not stored: it is worked out again from the nodes.
void ListeCandidats::lireCache(const QString& chemin)
{
    EtatListeCV& e = e_;
    debug(QStringLiteral("Lire fichier Cache"), chemin);
    const TreeCacheContent contenu = readTreeCache(chemin);
    int total = 0;
    int posMenu = 0;
    for (const TreeCacheNode& l : contenu.nodes) {
        // A node with children is a group, and one without is a candidate or a summary line.
        if (l.children > 0) {
            const qsizetype blanc = l.key.indexOf(QLatin1Char(' '));
            bool ajoute;
            // Same family rule as in noeudGroupe, so a tree from the cache has the same shape as
            // one from the base.
            if (e.TriCV == 1 && l.key.startsWith(QStringLiteral("Brouill")) && blanc >= 5) {
                const QString famille = l.key.left(blanc);
                if (!arbre_.contains(famille) && arbre_.add(QString(), famille, famille, l.image))
                    arbre_.setForeColor(famille, CouleurGroupe);
                ajoute = arbre_.add(famille, l.key, l.text, l.image);
            } else {
                ajoute = arbre_.add(QString(), l.key, l.text, l.image);
            }
            if (!ajoute)
                continue;
            if (e.TriCV == 1) {
                if (posMenu < e.MenuStatut.size())
                    e.MenuStatut[posMenu] = l.key;
                else
                    e.MenuStatut.append(l.key);
                ++posMenu;
                if (!e.listStatutscv.isEmpty())
                    e.listStatutscv += QStringLiteral("\r\n");
                e.listStatutscv += l.key;
            }
        } else {
            // A node of the cache always has a parent: a top node without children is a group
            // left empty, which is not read back.
            if (l.parentKey.isEmpty() || !arbre_.add(l.parentKey, l.key, l.text, l.image))
                continue;
            const QString t = l.text.trimmed();
            // " 60 Contacts" adds 60. " 1 Contact" lacks the plural and falls to the next test,
            // where it counts for 1, the right number. Coloured nodes, such as deleted candidates,
            // are not counted there.
            if (nombreEnTete(t) > 0 && t.contains(QStringLiteral("Contacts")))
                total += nombreEnTete(t);
            else if (l.foreColor == 0)
                ++total;
        }
        int couleur = l.foreColor;
        // Candidates with an update colour were passed over above because their colour is not 0,
        // so they are counted here. If the update display has since been switched off, the colour
        // stored in the file is dropped.
        if (couleur == CouleurMajDisponible || couleur == CouleurMajCandidat || couleur == CouleurMajCV) {
            ++total;
            if (!e.MenuShineMAJCV)
                couleur = 0;
        }
        arbre_.setForeColor(l.key, couleur);
        if (l.bold)
            arbre_.setBold(l.key, true);
    }
    e.NbContacts = QLatin1Char(' ') + QString::number(total) + QStringLiteral(" CV");
    e.NbContactsFiltre = QStringLiteral("Pages");
    if (e.NbTotalCV == QLatin1String("0"))
        e.NbTotalCV = QString::number(nombreEnTete(e.NbContacts));
    if (nombreEnTete(e.NbContacts) < 500)
        for (int i = 1; i <= 5 && i <= arbre_.count(); ++i)
            arbre_.setExpanded(arbre_.keyAt(i), true);
    e.CouleurPageSuivante = GrisPageSuivante;
    // With a group to open, its candidates are still to be added, and the scrolling is left to
    // racinesSpeciales.
    if (e.GroupeOuvert.isEmpty() && arbre_.count() > 0)
        arbre_.ensureVisible(arbre_.keyAt(1));
}

}
