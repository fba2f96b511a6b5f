#include "cvanalysis/Lexique.h"

#include <QSet>

#include "cvanalysis/NormaliserTermes.h"
#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "shared/Footer.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "shell/FormAssistImportFields.h"

namespace orv {

namespace {

constexpr qsizetype kRowRoom = 250;

// The list without the number: remaining items in order, single blanks, one blank at
// the end; a list left empty is a single blank.
QString withoutNumber(QStringView liste, QStringView numero, bool* present)
{
    QString r;
    r.reserve(liste.size());
    *present = false;
    for (QStringView item : liste.split(u' ', Qt::SkipEmptyParts)) {
        if (item == numero) {
            *present = true;
            continue;
        }
        r.append(item);
        r.append(u' ');
    }
    if (r.isEmpty())
        r = QStringLiteral(" ");
    return r;
}

// Old list, a blank and the number, blanks at both ends removed, then one blank added.
QString appended(const QString& liste, const QString& numero)
{
    QString r = liste + u' ' + numero;
    qsizetype b = 0;
    while (b < r.size() && r[b] == u' ')
        ++b;
    qsizetype e = r.size();
    while (e > b && r[e - 1] == u' ')
        --e;
    return r.mid(b, e - b) + u' ';
}

bool removeNumber(Database& db, const QString& numero)
{
    Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Mot, NumCV FROM Lexique WHERE NumCV LIKE ?"),
        {QStringLiteral("%") + numero + QStringLiteral("%")});
    if (!rs.isOpen())
        return false;
    while (!rs.Eof()) {
        bool present = false;
        const QString liste = withoutNumber(rs.text(QStringLiteral("NumCV")), numero, &present);
        if (present) {
            if (!rs.Edit() || !rs.setValue(QStringLiteral("NumCV"), liste) || !rs.Update()) {
                db.setLastError(rs.error());
                return false;
            }
        }
        rs.MoveNext();
    }
    rs.Close();
    return true;
}

// On the embedded base the rows with room of a word are found through an index on the word
// and the length of its list: a common word has thousands of full rows, and reading them all
// for each CV made the indexing slow on a large base. The rows themselves are unchanged, so
// other workstations and older copies read and write them as before.
bool placeIndexee(Database& db)
{
    if (db.engine() != Engine::SQLite)
        return false;
    return db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS LexiqueMotPlace ON Lexique (Mot, length(NumCV))"), {},
                      StatementForm::Native);
}

bool addNumberSqlite(Database& db, const QString& mot, const QString& numero)
{
    // The first row with room in the base's order, as a full read of the word's rows finds it.
    Recordset rs = db.openRecordset(
        QStringLiteral("SELECT rowid AS r, NumCV FROM Lexique WHERE Mot = ? AND length(NumCV) < 250 ORDER BY rowid "
                       "LIMIT 1"),
        {mot}, ReadOnly, StatementForm::Native);
    if (!rs.isOpen())
        return false;
    if (!rs.Eof()) {
        const qint64 r = rs.toLong(QStringLiteral("r"));
        const QString liste = rs.text(QStringLiteral("NumCV"));
        rs.Close();
        return db.execute(QStringLiteral("UPDATE Lexique SET NumCV = ? WHERE rowid = ?"), {appended(liste, numero), r},
                          StatementForm::Native);
    }
    rs.Close();
    return db.execute(QStringLiteral("INSERT INTO Lexique (Mot, NumCV) VALUES (?, ?)"), {mot, numero});
}

bool addNumber(Database& db, const QString& mot, const QString& numero)
{
    Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Mot, NumCV FROM Lexique WHERE Mot = ?"), {mot});
    if (!rs.isOpen())
        return false;
    bool ok = true;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString liste = rs.text(QStringLiteral("NumCV"));
        if (liste.size() >= kRowRoom)
            continue;
        ok = rs.Edit() && rs.setValue(QStringLiteral("NumCV"), appended(liste, numero))
             && rs.Update();
        if (!ok)
            db.setLastError(rs.error());
        rs.Close();
        return ok;
    }
    rs.Close();
    return db.execute(QStringLiteral("INSERT INTO Lexique (Mot, NumCV) VALUES (?, ?)"),
                      {mot, numero});
}

}

bool MotIndexable(QStringView mot)
{
    if (mot.size() < 2 || mot.size() > 20 || mot.startsWith(u'-') || mot == u"POINT")
        return false;
    QStringView chiffres = mot.startsWith(u'+') ? mot.mid(1) : mot;
    for (QChar c : chiffres) {
        if (c < u'0' || c > u'9')
            break;
        if (c != u'0')
            return false;  // a leading run of digits worth more than zero
    }
    return true;
}

bool MajLexiqueDansTransaction(Database& db, const QString& texteRecu, qint64 numCV,
                               const LexiqueProgress& progression, bool nouveauCV)
{
    const QString numero = QString::number(numCV);
    QString texte = texteRecu;
    if (texte.isEmpty()) {
        Recordset rs = db.openRecordset(QStringLiteral("SELECT ContenuCV FROM CV WHERE Num = ?"),
                                        {numCV}, ReadOnly);
        if (!rs.isOpen())
            return false;
        if (rs.Eof()) {
            db.setLastError(DbError::make(DbErr::NoCurrentRecord, QStringLiteral("Aucun enregistrement en cours.")));
            return false;
        }
        texte = rs.text(QStringLiteral("ContenuCV"));
        rs.Close();
    }
    texte.replace(QStringLiteral("Contenu modifié"), QStringLiteral(" "));
    const QString forme = NormaliserMajuscules(NormaliserTermes(texte, false));
    const QList<QStringView> mots = QStringView(forme).split(u' ');

    // A CV created just now is in no list (keys are never given twice): no scan of the index.
    bool ok = nouveauCV || removeNumber(db, numero);
    const bool rapide = ok && placeIndexee(db);
    QSet<QStringView> vus;
    vus.reserve(mots.size());
    const qsizetype dernier = mots.size() - 1;
    for (qsizetype i = 0; ok && i < mots.size(); ++i) {
        if (progression && i % 10 == 0)
            progression(QStringLiteral("MAJ Lexique ")
                        + QString::number(dernier > 0 ? i * 100 / dernier : 100)
                        + QStringLiteral(" %"));
        const QStringView mot = mots[i];
        if (vus.contains(mot))
            continue;
        vus.insert(mot);
        if (MotIndexable(mot))
            ok = rapide ? addNumberSqlite(db, mot.toString(), numero) : addNumber(db, mot.toString(), numero);
    }
    return ok;
}

bool MajLexique(Database& db, const QString& texte, qint64 numCV,
                const LexiqueProgress& progression, bool nouveauCV)
{
    if (!db.beginTransaction())
        return false;
    if (!MajLexiqueDansTransaction(db, texte, numCV, progression, nouveauCV)) {
        const DbError erreur = db.lastError();
        db.rollback();
        db.setLastError(erreur);
        return false;
    }
    return db.commit();
}

bool MajLexique(const QString& texte, qint64 numCV)
{
    if (EstMySQL())
        return true;
    Database db = OuvrirBase();
    if (!db)
        return false;
    return MajLexique(db, texte, numCV, [](const QString& legende) {
        if (FormVisible(fields::FormAssistImport::Window))
            state().setField(fields::FormAssistImport::Label1, legende);
    });
}

bool RetirerCVLexique(Database& db, const QString& liste, const YieldFn& pendant)
{
    for (QStringView item : QStringView(liste).trimmed().split(u' ')) {
        AfficherInfo(QStringLiteral("Suppression ") + item.toString());
        yieldNow(pendant);
        if (item.isEmpty())
            continue;
        if (!db.beginTransaction())
            return false;
        if (!removeNumber(db, item.toString())) {
            const DbError erreur = db.lastError();
            db.rollback();
            db.setLastError(erreur);
            return false;
        }
        if (!db.commit())
            return false;
    }
    return true;
}

bool RetirerCVLexique(const QString& liste, const YieldFn& pendant)
{
    Database db = OuvrirBase();
    if (!db)
        return false;
    const bool ok = RetirerCVLexique(db, liste, pendant);
    BaseCommune().close();
    AfficherInfo(QString());
    return ok;
}

}

#include "shared/MessageBox.h"

namespace orv {

namespace {

// The typed text as a pattern that matches it literally, inside any content.
QString literalLikePattern(const QString& saisie)
{
    QString p = QStringLiteral("*");
    for (QChar c : saisie) {
        if (c == u'*' || c == u'?' || c == u'%' || c == u'_' || c == u'[' || c == u'#') {
            p += u'[';
            p += c;
            p += u']';
        } else {
            p += c;
        }
    }
    p += u'*';
    return p;
}

}

bool IndexerMotLexique(Database& db, const QString& saisie)
{
    if (saisie.isEmpty())
        return true;
    QString mot = NormaliserTermes(saisie, false);
    mot.remove(u' ');
    mot = mot.left(20);

    const QVariant deja = db.scalar(QStringLiteral("SELECT Count(*) FROM Lexique WHERE Mot = ?"),
                                    {mot});
    if (!deja.isValid())
        return false;
    if (deja.toInt() > 0) {
        if (AfficherMessage(QStringLiteral("Ce mot est déjà référencé, l'effacer ?"), 4) == 6)
            return db.execute(QStringLiteral("DELETE FROM Lexique WHERE Mot = ?"), {mot});
        return true;
    }

    Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Num, ContenuCV FROM CV WHERE ContenuCV LIKE ?"),
        {literalLikePattern(saisie)}, ReadOnly | ForwardOnly);
    if (!rs.isOpen())
        return false;
    if (rs.Eof()) {
        AfficherMessage(QStringLiteral("Aucun CV ne contient ce mot (") + saisie
                        + QStringLiteral(")"));
        return true;
    }
    const QString cherche = u' ' + NormaliserMajuscules(saisie) + u' ';
    QString liste;
    auto inserer = [&]() {
        return db.execute(QStringLiteral("INSERT INTO Lexique (Mot, NumCV) VALUES (?, ?)"),
                          {mot, liste.mid(1)});
    };
    if (!db.beginTransaction())
        return false;
    bool ok = true;
    for (; ok && !rs.Eof(); rs.MoveNext()) {
        if (!(u' ' + NormaliserMajuscules(rs.text(QStringLiteral("ContenuCV"))) + u' ')
                 .contains(cherche))
            continue;
        liste += u' ' + QString::number(rs.toLong(QStringLiteral("Num")));
        if (liste.size() > 250) {
            ok = inserer();
            liste.clear();
        }
    }
    rs.Close();
    if (ok && !liste.isEmpty())
        ok = inserer();
    if (!ok) {
        const DbError erreur = db.lastError();
        db.rollback();
        db.setLastError(erreur);
        return false;
    }
    return db.commit();
}

}
