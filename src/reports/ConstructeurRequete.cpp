/*
 * Writes a SELECT statement from the choices of the report window, and finds the choices again
 * from a saved line. choisirTable must come first, as it fills the column lists that cocher
 * searches; cocher and choisirColonne then change one choice and have ConstruireRequete write
 * `requete` anew from nothing. chargerLigne replays a saved line through the same methods, so it
 * has to put the saved statement back after they have overwritten it.
 */
#include "ConstructeurRequete.h"

#include "database/SharedDatabase.h"
#include "shared/MessageBox.h"
#include "shared/TextForms.h"

namespace orv::reports {

// The position in the list is the value of the enum Operateur, so both must keep the same order; a
// number outside it gives an empty label.
QString libelleOperateur(int op)
{
    static const QStringList l = {QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("Contient"),
                                  QStringLiteral("ne contient pas"), QStringLiteral(">="), QStringLiteral("<="),
                                  QStringLiteral("<>")};
    return op >= 0 && op < l.size() ? l[op] : QString();
}

namespace {

// Same order as the labels. The blanks around each operator matter: ConstruireRequete looks for "
// like " and chargerLigne for " >= " and its kin. An unknown number falls back to equality.
QString texteOperateur(int op)
{
    static const QStringList l = {QStringLiteral(" = "), QStringLiteral(" > "), QStringLiteral(" < "), QStringLiteral(" like "),
                                  QStringLiteral(" not like "), QStringLiteral(" >= "), QStringLiteral(" <= "),
                                  QStringLiteral(" <> ")};
    return op >= 0 && op < l.size() ? l[op] : QStringLiteral(" = ");
}

// Gives the join of two tables, whichever was chosen first, or an empty text for a pair it does
// not know. The names are compared with their case, so they must have the form formeTable gives
// them.
QString jointure(const QString& a, const QString& b)
{
    auto paire = [&](const char* x, const char* y) {
        return (a == QLatin1String(x) && b == QLatin1String(y)) || (a == QLatin1String(y) && b == QLatin1String(x));
    };
    // Societes joins through the NumSoc of the other table: with CV the result is " where
    // (Societes.num = CV.NumSoc) ".
    if (a == QLatin1String("Societes") || b == QLatin1String("Societes")) {
        const QString t = a == QLatin1String("Societes") ? b : a;
        return QStringLiteral(" where (Societes.num = ") + t + QStringLiteral(".NumSoc) ");
    }
    if (paire("AO", "Finance"))
        return QStringLiteral(" where (AO.NumSoc = Finance.NumSoc) ");
    if (paire("CV", "Finance"))
        return QStringLiteral(" where (CV.NumSoc = Finance.NumSoc) ");
    if (paire("AO", "Contacts"))
        return QStringLiteral(" where (Contacts.NumSoc = AO.NumSoc) ");
    if (paire("Contacts", "Evenements"))
        return QStringLiteral(" where (Contacts.NumSoc = Evenements.NumSoc) ");
    if (paire("CV", "CVAO"))
        return QStringLiteral(" where (CV.Num = CVAO.NumCV) ");
    if (paire("CV", "Contacts"))
        return QStringLiteral(" where (CV.NumContact = Contacts.num) ");
    if (paire("CV", "Messages"))
        return QStringLiteral(" where (CV.NumSoc = Messages.NumSoc) ");
    // The pair is linked through a third table. The text begins with a comma because it is added
    // straight after the table names, giving "from CV,AO,CVAO where ...".
    if (paire("CV", "AO"))
        return QStringLiteral(",CVAO where (CV.Num = CVAO.NumCV and CVAO.NumAO = AO.Num) ");
    if (paire("CV", "Evenements"))
        return QStringLiteral(" where (CV.NumSoc = Evenements.NumSoc) ");
    return {};
}

}

const QStringList& tablesProposees()
{
    static const QStringList t = {QStringLiteral("Societes"), QStringLiteral("Contacts"), QStringLiteral("Evenements"),
                                  QStringLiteral("Finance"),  QStringLiteral("Messages"), QStringLiteral("Campagnes"),
                                  QStringLiteral("Utilisateurs"), QStringLiteral("AO"), QStringLiteral("CV"),
                                  QStringLiteral("CVAO")};
    return t;
}

QString Constructeur::formeTable(const QString& nom)
{
    return nom.size() < 5 ? nom.toUpper() : NomPropre(nom);
}

// An empty name keeps the table already held and only reads its columns again, which is how
// chargerLigne uses it. The columns, ticks and condition are cleared before the table is checked,
// so a failure leaves them empty. `requete` is not rebuilt here.
bool Constructeur::choisirTable(int numero, const QString& nom)
{
    QString& table = numero == 1 ? table1 : table2;
    QStringList& champs = numero == 1 ? champs1 : champs2;
    QList<bool>& choisis = numero == 1 ? choisis1 : choisis2;
    if (!nom.isEmpty())
        table = nom;
    champs.clear();
    choisis.clear();
    (numero == 1 ? cond1 : cond2).clear();
    if (table.isEmpty())
        return false;
    table = formeTable(table);
    Database db = OuvrirBase();
    Recordset rs;
    // Only the columns are read: the name goes in as the box holds it, a name of the list.
    const bool connue = tablesProposees().contains(table, Qt::CaseInsensitive);
    // The key -1 is there to match no row, since only the field names are wanted; CVAO is filtered
    // on NumCV instead of Num.
    if (db && connue)
        rs = db.openRecordset(QStringLiteral("Select * from ") + table
                                  + (table == QLatin1String("CVAO") ? QStringLiteral(" where NumCV = -1")
                                                                    : QStringLiteral(" where Num = -1")),
                              {}, ReadOnly);
    if (!rs.isOpen()) {
        AfficherMessage(QStringLiteral("Cette table n'est pas accessible sur cette base"), 0);
        return false;
    }
    for (int i = 0; i < rs.fieldCount(); ++i) {
        champs << rs.fieldName(i);
        choisis << false;
    }
    return true;
}

// For Societes with Ville ticked and Contacts with Nom ticked, this gives "Select Societes.Ville,
// Contacts.Nom from Societes,Contacts where (Societes.num = Contacts.NumSoc) ". With one table the
// ticked columns stand without a prefix.
void Constructeur::ConstruireRequete()
{
    QString r = QStringLiteral("Select ");
    if (!rupture.isEmpty())
        r += rupture + QStringLiteral(" as rupture, ");
    if (!cond1.isEmpty() && libCond.isEmpty())
        libCond = cond1;
    if (!cond2.isEmpty() && libCond.isEmpty())
        libCond = cond2;
    for (int i = 0; i < champs1.size(); ++i)
        if (choisis1.value(i))
            r += (table2.isEmpty() ? QString() : table1 + QLatin1Char('.')) + champs1[i] + QStringLiteral(", ");
    for (int i = 0; i < champs2.size(); ++i)
        if (choisis2.value(i))
            r += table2 + QLatin1Char('.') + champs2[i] + QStringLiteral(", ");
    r.chop(2);
    r += QStringLiteral(" from ") + table1;
    if (!table2.isEmpty()) {
        r += QLatin1Char(',') + table2;
        r += jointure(table1, table2);
    }
    // Only one condition is written: the one of the first table wins over that of the second.
    QString table, colonne;
    if (!cond1.isEmpty()) {
        table = table1;
        colonne = cond1;
    } else if (!cond2.isEmpty()) {
        table = table2;
        colonne = cond2;
    }
    if (!colonne.isEmpty()) {
        // A join has already opened the where clause, so the condition is then added with "and".
        r += r.contains(QLatin1String("where")) ? QStringLiteral(" and ") : QStringLiteral(" where ");
        r += table + QLatin1Char('.') + colonne + texteOperateur(operateur);
        // The column's name decides how the placeholder is delimited: bare for numbers, between #
        // for dates, quoted otherwise. The stars for "like" go into the quoted form alone, so
        // Ville gives "like '*parametre*'".
        if (colonne.contains(QLatin1String("Num")) || colonne.contains(QLatin1String("Nb"))
            || colonne.contains(QLatin1String("Tot")))
            r += QStringLiteral("parametre");
        else if (colonne.contains(QLatin1String("Date")))
            r += QStringLiteral("#parametre#");
        else
            r += QStringLiteral("'parametre'");
        if (r.contains(QLatin1String(" like ")))
            r.replace(QStringLiteral("'parametre'"), QStringLiteral("'*parametre*'"));
    }
    // The break was written as the first column, so sorting on column 1 brings the rows of one
    // break value together.
    if (!rupture.isEmpty())
        r += QStringLiteral(" order by 1 ");
    requete = r;
}

// The name is sought with its case; an unknown one changes nothing, not even the statement.
void Constructeur::cocher(int numero, const QString& champ, bool coche)
{
    const QStringList& champs = numero == 1 ? champs1 : champs2;
    QList<bool>& choisis = numero == 1 ? choisis1 : choisis2;
    const int i = champs.indexOf(champ);
    if (i < 0)
        return;
    choisis[i] = coche;
    ConstruireRequete();
}

void Constructeur::choisirColonne(int boite, const QString& champ)
{
    (boite == 1 ? cond1 : boite == 2 ? cond2 : rupture) = champ;
    libCond = champ;
    ConstruireRequete();
}

void Constructeur::vider()
{
    *this = Constructeur{};
}

// The fields, parted by semicolons, are title, label, statement, break, first table, second table,
// two conditions and a condition label; those after the third may be absent. A line that is too
// short is refused before the builder or `s` is touched.
bool chargerLigne(const QString& ligne, Constructeur& c, Chargement& s, const QString& utilisateur,
                  const QString& dateMoins5)
{
    const QStringList f = ligne.split(QLatin1Char(';'));
    if (f.size() < 3)
        return false;
    // vider puts the operator back to Egal; the former one is kept for a statement in which none
    // of the operators sought below is found.
    const int op = c.operateur;
    c.vider();
    c.operateur = op;
    s = Chargement{};
    s.titre = f[0];
    c.requete = f[2];
    if (f.size() > 3)
        c.rupture = f[3];
    if (f.size() > 4)
        c.table1 = f[4];
    if (f.size() > 5)
        c.table2 = f[5];
    const QStringList mots = NormaliserMajuscules(f[2]).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    enum Section { Aucune, Select, From, Where, Group } section = Aucune;
    // Moves to the section a keyword opens and tells the caller to skip that word; the section
    // holds until the next keyword.
    auto motCle = [&](const QString& m) {
        if (m == QLatin1String("SELECT"))
            section = Select;
        else if (m == QLatin1String("FROM"))
            section = From;
        else if (m == QLatin1String("WHERE"))
            section = Where;
        else if (m == QLatin1String("GROUP"))
            section = Group;
        else
            return false;
        return true;
    };
    if (!c.table1.isEmpty())
        c.choisirTable(1, QString());
    if (!c.table2.isEmpty())
        c.choisirTable(2, QString());
    // Without table fields the tables come from the statement: the first word after FROM becomes
    // the first table, the next one the second, and each has its columns read at once so that they
    // can be ticked below.
    if (c.table1.isEmpty() && c.table2.isEmpty()) {
        for (const QString& m : mots) {
            if (motCle(m))
                continue;
            if (section == From) {
                if (c.table1.isEmpty()) {
                    c.table1 = m;
                    c.choisirTable(1, QString());
                } else if (c.table2.isEmpty()) {
                    c.table2 = m;
                    c.choisirTable(2, QString());
                }
            } else if (section == Where && m != c.table1 && m != c.table2 && c.cond1.isEmpty()) {
                c.cond1 = NomPropre(m);
            }
        }
    }
    for (int i = 0; i < mots.size(); ++i) {
        const QString& m = mots[i];
        if (motCle(m) || section != Select)
            continue;
        // In "Select Ville as rupture" the column stands two words before the alias.
        if (m == QLatin1String("RUPTURE") && i >= 2)
            c.rupture = mots[i - 2].toUpper();
        const QString avant = i > 0 ? mots[i - 1] : QString();
        // With two tables a column counts only when its own table's name stands just before it,
        // since both may have a column of the same name.
        if (!c.table2.isEmpty()) {
            for (int k = 0; k < c.champs1.size(); ++k)
                if (c.champs1[k].toUpper() == m && avant == c.table1.toUpper())
                    c.cocher(1, c.champs1[k]);
            for (int k = 0; k < c.champs2.size(); ++k)
                if (c.champs2[k].toUpper() == m && avant == c.table2.toUpper())
                    c.cocher(2, c.champs2[k]);
        } else {
            for (int k = 0; k < c.champs1.size(); ++k)
                if (c.champs1[k].toUpper() == m)
                    c.cocher(1, c.champs1[k]);
        }
    }
    c.requete = f[2];
    // These fields are read only now because choisirTable empties the conditions.
    if (f.size() > 6)
        c.cond1 = f[6];
    if (f.size() > 7)
        c.cond2 = f[7];
    if (f.size() > 8)
        c.libCond = f[8];
    // The last match wins, so equality must stay first: a join contains " = " as well, and a later
    // " > " then replaces it. The closing blank keeps " > " from being found in " >= ".
    const std::pair<int, const char*> ops[] = {{Egal, " = "}, {Superieur, " > "}, {Inferieur, " < "},
                                               {SuperieurEgal, " >= "}, {InferieurEgal, " <= "}, {Different, " <> "}};
    // Each operator is sought in the stored statement: a rebuild after the first match must
    // not hide a later one.
    for (const auto& [o, texte] : ops) {
        if (f[2].contains(QLatin1String(texte))) {
            c.operateur = o;
            c.ConstruireRequete();
        }
    }
    c.requete = f[2];
    // The later tests win: a user condition replaces the date proposed for a date condition, and a
    // label that speaks of a date brings the date back.
    const QString t = (f[1] + c.cond1 + c.cond2).trimmed().toLower();
    if (t.contains(QLatin1String("date")))
        s.param = dateMoins5;
    if (t.contains(QLatin1String("utilisateur")))
        s.param = utilisateur;
    s.libelle = f[1];
    c.libCond = f[1];
    const QString haut = f[1].toUpper();
    if (haut.contains(QLatin1String("DEPUIS LE")) || haut.contains(QLatin1String("DATE")))
        s.param = dateMoins5;
    s.requete = c.requete;
    return true;
}

}
