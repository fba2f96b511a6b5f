/*
 * Splits SQL text into tokens, uses them to check or rewrite a report query, and opens a read-only
 * connection on which such a query can run. Restriction, table name correction and the select-only
 * check all work on the token list; the forbidden word test reads the raw text instead. The two
 * rewriting functions count on the tokens, joined again, giving back the original text exactly. No
 * state is kept between calls: the text functions take a string and return a result, and the
 * connection is obtained separately.
 */
#include "RequeteSql.h"

#include "database/FilterLiteral.h"
#include "database/SharedDatabase.h"
#include "database/SqlDialect.h"

#include <QSet>

namespace orv::reports {

// Tokens are cut end to end without gaps, so joining them restores the input. For example, where
// Nom='L''Isle' gives where, a blank, Nom, = and 'L''Isle': the doubled quote is stepped over as a
// pair, and the last quote ends the literal.
QList<JetonSql> decouperSql(const QString& sql)
{
    QList<JetonSql> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // Starting one past i guarantees progress on each turn. A character that fits no branch
        // becomes a one-character sign, so ">=" gives two tokens.
        qsizetype j = i + 1;
        JetonSql::Genre g = JetonSql::Signe;
        if (c.isSpace()) {
            while (j < n && sql[j].isSpace())
                ++j;
            g = JetonSql::Blanc;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal; its own quote doubled stays inside. An unclosed one runs to the end.
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            g = JetonSql::Litteral;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar fin = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('`');
            while (j < n && sql[j] != fin)
                ++j;
            if (j < n)
                ++j;
            g = JetonSql::IdentifiantCite;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            // Digits are accepted after the first character, so Free1 is one word. A dot is not,
            // so a.b gives three tokens, which the search for qualified table names relies on.
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$')))
                ++j;
            g = JetonSql::Mot;
        } else if (c.isDigit()) {
            // Letters are accepted so that 1e5 stays whole. 1e-5 gives three tokens, but joining
            // them still restores the text.
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('.')))
                ++j;
            g = JetonSql::Nombre;
        }
        out.append({g, sql.mid(i, j - i)});
        i = j;
    }
    return out;
}

QString conditionProprietaire(const QString& utilisateur, const QString& service)
{
    // The outer parentheses keep the "or" terms together when the condition is combined with
    // others. The service is escaped before the star is added, so only that star acts as a
    // wildcard: "Paris" gives like 'Paris*'.
    return QStringLiteral("(Proprietaire is null or Proprietaire = '' or Proprietaire = ") + filterLiteral(utilisateur)
           + QStringLiteral(" or Proprietaire like ") + filterLiteral(escapeLikeText(service) + QLatin1Char('*'))
           + QLatin1Char(')');
}

namespace {

QString nomSimple(const JetonSql& j)
{
    // Drops the delimiter on each side: [Societes] has 10 characters, and the 8 in the middle are
    // returned.
    if (j.genre == JetonSql::IdentifiantCite)
        return j.texte.mid(1, j.texte.size() - 2);
    return j.texte;
}

// Only plain words count, so 'from' in a literal or [from] as a quoted name is not taken for a
// keyword.
bool estMot(const JetonSql& j, const char* mot)
{
    return j.genre == JetonSql::Mot && j.texte.compare(QLatin1String(mot), Qt::CaseInsensitive) == 0;
}

// Words after which a name is not the alias of the table before it.
bool motReserve(const JetonSql& j)
{
    // Entries must be lower case, because the word is lowered before the lookup. If "where" were
    // absent, "from Societes where" would read it as an alias and the replacement would be left
    // without a name.
    static const QSet<QString> mots = {
        QStringLiteral("where"), QStringLiteral("inner"), QStringLiteral("left"), QStringLiteral("right"),
        QStringLiteral("full"), QStringLiteral("cross"), QStringLiteral("outer"), QStringLiteral("join"),
        QStringLiteral("on"), QStringLiteral("group"), QStringLiteral("order"), QStringLiteral("having"),
        QStringLiteral("union"), QStringLiteral("limit"), QStringLiteral("natural"), QStringLiteral("using"),
        QStringLiteral("straight_join"), QStringLiteral("for"), QStringLiteral("lock"), QStringLiteral("window"),
        QStringLiteral("except"), QStringLiteral("intersect"), QStringLiteral("into"), QStringLiteral("procedure")};
    return j.genre == JetonSql::Mot && mots.contains(j.texte.toLower());
}

// From means that a comma or an opening parenthesis can introduce a table; Autre means that it
// cannot.
enum class Clause { Autre, From };

}

// Replaces the table name by a filtered subquery and leaves the rest of the text alone: "select
// Nom from Societes s" becomes "select Nom from (select * from Societes where ...) s". The
// condition is inserted as given, so it must be complete SQL.
QString restreindreSocietes(const QString& sql, const QString& condition)
{
    const QList<JetonSql> jetons = decouperSql(sql);
    QList<int> sig;  // positions of the tokens that are not blanks
    for (int k = 0; k < jetons.size(); ++k)
        if (jetons[k].genre != JetonSql::Blanc)
            sig << k;

    QString out;
    // One entry for each open parenthesis, above a base entry that is not removed, so last() is
    // valid even when the text has too many closing ones.
    QList<Clause> pile{Clause::Autre};
    const JetonSql* precedent = nullptr;
    int s = 0;
    int ecrit = 0;  // tokens before this position are in `out`
    auto copierJusqua = [&](int k) {
        for (; ecrit < k; ++ecrit)
            out += jetons[ecrit].texte;
    };
    while (s < sig.size()) {
        const JetonSql& j = jetons[sig[s]];
        // A name is a table right after from or join, or after a comma or parenthesis inside a
        // table list. In "select Nom, Ville from CV, Societes" the first comma falls under Autre
        // and the second under From.
        const bool positionTable = precedent
                                   && (estMot(*precedent, "from") || estMot(*precedent, "join")
                                       || ((precedent->texte == QLatin1String(",") || precedent->texte == QLatin1String("("))
                                           && pile.last() == Clause::From));
        if (positionTable && (j.genre == JetonSql::Mot || j.genre == JetonSql::IdentifiantCite)) {
            // A table name, possibly qualified by its base: a.b.c.
            int fin = s;
            while (fin + 2 < sig.size() && jetons[sig[fin + 1]].texte == QLatin1String(".")
                   && (jetons[sig[fin + 2]].genre == JetonSql::Mot || jetons[sig[fin + 2]].genre == JetonSql::IdentifiantCite))
                fin += 2;
            if (nomSimple(jetons[sig[fin]]).compare(QLatin1String("societes"), Qt::CaseInsensitive) == 0) {
                copierJusqua(sig[s]);
                out += QStringLiteral("(select * from Societes where ") + condition + QLatin1Char(')');
                // A subquery in a table list needs a name. Without an alias it is called Societes,
                // so that references such as Societes.Nom elsewhere in the query still resolve.
                const bool alias = fin + 1 < sig.size()
                                   && (estMot(jetons[sig[fin + 1]], "as")
                                       || ((jetons[sig[fin + 1]].genre == JetonSql::Mot
                                            || jetons[sig[fin + 1]].genre == JetonSql::IdentifiantCite)
                                           && !motReserve(jetons[sig[fin + 1]])));
                if (!alias)
                    out += QStringLiteral(" Societes");
                // Moves past the replaced tokens so that they are not copied as well. The scan
                // reads the original tokens and not the output, so the Societes inside the
                // inserted subquery is not replaced again.
                ecrit = sig[fin] + 1;
            }
            precedent = &jetons[sig[fin]];
            s = fin + 1;
            continue;
        }
        if (j.texte == QLatin1String("(")) {
            const bool liste = precedent
                               && (estMot(*precedent, "from") || estMot(*precedent, "join")
                                   || ((precedent->texte == QLatin1String(",") || precedent->texte == QLatin1String("("))
                                       && pile.last() == Clause::From));
            // A parenthesis in table position, as in "from (CV inner join Societes ...)",
            // continues the list. A subquery there corrects this through its own select, and its
            // closing parenthesis brings back the state of the outer query.
            pile << (liste ? Clause::From : Clause::Autre);
        } else if (j.texte == QLatin1String(")")) {
            if (pile.size() > 1)
                pile.removeLast();
        } else if (estMot(j, "from")) {
            pile.last() = Clause::From;
        } else if (estMot(j, "select") || estMot(j, "where") || estMot(j, "group") || estMot(j, "order")
                   || estMot(j, "having") || estMot(j, "on") || estMot(j, "union") || estMot(j, "limit")
                   || estMot(j, "using")) {
            // These words leave the table list: a comma after "order by" separates columns, not
            // tables.
            pile.last() = Clause::Autre;
        } else if (estMot(j, "join")) {
            pile.last() = Clause::From;
        }
        precedent = &j;
        ++s;
    }
    copierJusqua(jetons.size());
    return out;
}

QString corrigerCasseTables(const QString& sql)
{
    // Table names can be case-sensitive on a MySQL server. Only all-lower-case spellings are
    // corrected, and also inside longer names, while literals stay intact: "from societes where
    // Nom = 'contacts'" changes only the table.
    static const QList<std::pair<QString, QString>> noms = {
        {QStringLiteral("societes"), QStringLiteral("Societes")}, {QStringLiteral("evenements"), QStringLiteral("Evenements")},
        {QStringLiteral("messages"), QStringLiteral("Messages")}, {QStringLiteral("cvao"), QStringLiteral("CVAO")},
        {QStringLiteral("finance"), QStringLiteral("Finance")},   {QStringLiteral("contacts"), QStringLiteral("Contacts")}};
    QString out;
    for (const JetonSql& j : decouperSql(sql)) {
        if (j.genre == JetonSql::Litteral) {
            out += j.texte;
            continue;
        }
        QString t = j.texte;
        for (const auto& [bas, juste] : noms)
            t.replace(bas, juste, Qt::CaseSensitive);
        out += t;
    }
    return out;
}

// Searches the whole text, literals included, so a query that merely compares with 'Referentiel'
// is refused too. DELETE matches without a following space, so a column named Deleted is refused
// as well.
bool contientMotInterdit(const QString& sql)
{
    const QString u = sql.toUpper();
    for (const char* mot : {"DELETE", "UPDATE ", "INSERT ", "ALTER ", "REFERENTIEL"})
        if (u.contains(QLatin1String(mot)))
            return true;
    return false;
}

// Accepts one statement whose first word is select. Leading parentheses are skipped, so "(select
// ...) union (select ...)" passes, as does a final ";". Empty text, or a ";" alone, has no first
// word and gives false.
bool estSelectionSeule(const QString& sql)
{
    const QList<JetonSql> jetons = decouperSql(sql);
    const JetonSql* premier = nullptr;
    bool fini = false;
    for (const JetonSql& j : jetons) {
        if (j.genre == JetonSql::Blanc)
            continue;
        if (fini)
            return false;  // something after a ";": a second statement
        if (j.texte == QLatin1String(";")) {
            fini = true;
            continue;
        }
        if (!premier) {
            if (j.texte == QLatin1String("("))
                continue;
            premier = &j;
            if (!estMot(j, "select"))
                return false;
        }
        if (estMot(j, "into"))
            return false;  // SELECT ... INTO writes a table or a file
    }
    return premier != nullptr;
}

// On failure returns an empty Database and, if erreur is not null, stores the reason there; on
// success erreur is left untouched. OuvrirBase serves only to learn the kind of database and its
// path: the read-only settings are applied to lecture.
Database connexionLectureSeule(QString* erreur)
{
    auto echec = [&](const QString& texte) {
        if (erreur)
            *erreur = texte;
        return Database();
    };
    Database base = OuvrirBase();
    if (!base)
        return echec(QStringLiteral("Base de données inaccessible"));
    Database lecture;
    if (base.isMySql()) {
        lecture = GetDbConnection();
        if (!lecture || !lecture.open())
            return echec(lecture ? lecture.lastError().description : QStringLiteral("Base de données inaccessible"));
        // The first statement makes the later transactions of this session read-only, the second
        // opens one at once. Evaluation stops at the first failure, so lastError describes the
        // right statement. Both are MySQL's own syntax, hence the Native form; Access form is set
        // only afterwards, for the caller's queries.
        if (!lecture.execute(QStringLiteral("SET SESSION TRANSACTION READ ONLY"), {}, StatementForm::Native)
            || !lecture.execute(QStringLiteral("START TRANSACTION READ ONLY"), {}, StatementForm::Native))
            return echec(lecture.lastError().description);
        lecture.setStatementForm(StatementForm::Access);
    } else {
        SqliteTarget t;
        // The same file is opened a second time, read-only from the start; query_only then makes
        // SQLite refuse statements that would change data.
        t.path = base.filePath();
        t.readOnly = true;
        lecture = Database::sqlite(t);
        if (!lecture || !lecture.open())
            return echec(lecture ? lecture.lastError().description : QStringLiteral("Base de données inaccessible"));
        if (!lecture.execute(QStringLiteral("PRAGMA query_only = ON"), {}, StatementForm::Native))
            return echec(lecture.lastError().description);
    }
    return lecture;
}

}
