/*
 * Turns the choices and typed text of the candidate screen into SQL conditions, then judges what a
 * search brought back. Where a function takes the mysql flag, it picks between the server's own
 * date functions and forms suited to Access. The quick search runs the callbacks the window
 * installed and reads the tree straight after each one, so a callback must have refilled the tree
 * by the time it returns. The last two functions serve the suggestion list, and both work on the
 * last word of the search text.
 */
#include "candidates/list/FiltresListeCV.h"

#include "candidates/list/ListeCV.h"
#include "database/ColonnesCV.h"
#include "database/FilterLiteral.h"
#include "database/SqlDate.h"
#include "database/SqlDialect.h"
#include "shared/Phone.h"
#include "shared/TextForms.h"

#include <QSet>

namespace orv::filtres_cv {

namespace {

QString lit(const QString& v) { return filterLiteral(v); }

// Event texts that mark a CV update. The outer parentheses are needed: the callers put this after
// an "and", which would otherwise bind to the first alternative only.
const QString T = QStringLiteral(
    "(Detail like '*Mise à jour candidat par analyse CV*' Or Detail like '*Mise à jour disponible, CV*' or "
    "Detail like '*Mise à jour du CV à partir de*' or Detail like '*MAJ CV vérifié*')");

// Year first, so that a date between "#" signs does not depend on the regional day and month
// order.
QString dateAccess(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

}

QString filtreFonction(const QString& recherche)
{
    // "chef d'équipe" becomes "*chef d?[ée]quipe*", which finds the title with or without the
    // accent. The classes are built only from accented letters in the typed text; a plain "e"
    // stays a plain "e".
    QString t = recherche;
    t.replace(QStringLiteral("é"), QStringLiteral("[ée]"));
    t.replace(QStringLiteral("è"), QStringLiteral("[èe]"));
    t.replace(QLatin1Char('\''), QLatin1Char('?'));
    return QStringLiteral(" where CV.Fonction like ") + lit(QLatin1Char('*') + t + QLatin1Char('*')) + QLatin1Char(' ');
}

QString filtreNom(const QString& recherche, bool modeRapide)
{
    // Each "é", "è" and lower-case "e" becomes "?", so typing any of them finds the others:
    // "Hélène" gives "H?l?n?". Capitals are left as typed.
    QString s = QString(recherche).replace(QLatin1Char('\''), QLatin1Char('?')).trimmed();
    s = s.replace(QStringLiteral("é"), QStringLiteral("?")).trimmed();
    s = s.replace(QStringLiteral("è"), QStringLiteral("?")).trimmed();
    s = s.replace(QLatin1Char('e'), QLatin1Char('?')).trimmed();
    // Two forms of the text for the phone columns: without blanks, and as FormaterTelephone writes
    // it. Both are tried because the stored number may follow either.
    const QString d = QString(s).remove(QLatin1Char(' '));
    const QString f = FormaterTelephone(d, 0);
    if (modeRapide)
        return QStringLiteral(" and CV.nom like ") + lit(s + QLatin1Char('*')) + QLatin1Char(' ');
    bool nombre = false;
    s.toDouble(&nombre);
    // A single word may be the start of a surname, a part of a first name or a part of a phone
    // number.
    if (!s.contains(QLatin1Char(' ')) || nombre)
        return QStringLiteral(" and (CV.Nom like ") + lit(s + QLatin1Char('*')) + QStringLiteral(" or CV.Prenom like ")
               + lit(QLatin1Char('*') + s + QLatin1Char('*'))
               + QStringLiteral(" or CV.NumContact in (Select Num from Contacts where Telephone like ")
               + lit(QLatin1Char('*') + d + QLatin1Char('*')) + QStringLiteral(" or Telephone like ")
               + lit(QLatin1Char('*') + f + QLatin1Char('*')) + QStringLiteral(" or Mobile like ")
               + lit(QLatin1Char('*') + f + QLatin1Char('*')) + QStringLiteral(" or Mobile like ")
               + lit(QLatin1Char('*') + d + QLatin1Char('*')) + QStringLiteral(")) ");
    // With several words, the first two are tried as surname and first name in both orders. Later
    // words count only in the first test, where the whole text must begin the surname. The phone
    // tests here add no "*" around the number.
    const QStringList mots = s.split(QLatin1Char(' '));
    const QString w0 = mots.value(0);
    const QString w1 = mots.value(1);
    return QStringLiteral(" and (CV.Nom like ") + lit(s + QLatin1Char('*')) + QStringLiteral(" or (CV.Nom like ")
           + lit(QLatin1Char('*') + w0 + QLatin1Char('*')) + QStringLiteral(" and CV.Prenom like ")
           + lit(QLatin1Char('*') + w1 + QLatin1Char('*')) + QStringLiteral(")  or (CV.Nom like ")
           + lit(QLatin1Char('*') + w1 + QLatin1Char('*')) + QStringLiteral(" and CV.Prenom like ")
           + lit(QLatin1Char('*') + w0 + QLatin1Char('*'))
           + QStringLiteral(") or CV.NumContact in (Select Num from Contacts where Telephone like ") + lit(d)
           + QStringLiteral(" or Telephone like ") + lit(f) + QStringLiteral(" or Mobile like ") + lit(f)
           + QStringLiteral(" or Mobile like ") + lit(d) + QStringLiteral("))");
}

// An empty `s` limits the result to the CVs owned by `u`; otherwise those owned by `s` are
// admitted too, and events dated today are also looked at. With mysql the day is the server's
// curdate() and `aujourdhui` plays no part.
QString filtreCVJour1(const QString& u, const QString& s, bool mysql, const QDate& aujourdhui)
{
    const QString d = QLatin1Char('#') + dateAccess(aujourdhui) + QLatin1Char('#');
    if (s.isEmpty()) {
        if (mysql)
            return QStringLiteral(" where CV.Utilisateur = ") + lit(u)
                   + QStringLiteral(" and (DateIntegration >= curdate() or CV.NumSoc in (Select NumSoc from Evenements "
                                    "where DateCreationEvt >= curdate() and ")
                   + T + QStringLiteral(")) ");
        return QStringLiteral(" where CV.Utilisateur = ") + lit(u) + QStringLiteral(" and (DateIntegration >= ") + d
               + QStringLiteral(" or CV.NumSoc in (Select NumSoc from Evenements where DateCreationEvt >= ") + d
               + QStringLiteral(" and ") + T + QStringLiteral(")) ");
    }
    if (mysql)
        return QStringLiteral(" where (CV.Utilisateur = ") + lit(s) + QStringLiteral(" or CV.Utilisateur = ") + lit(u)
               + QStringLiteral(") and ((DateIntegration >= curdate() or (CV.NumSoc in (select NumSoc from Evenements "
                                "WHERE DateEvenement >= curdate() and Utilisateur = ")
               + lit(u)
               + QStringLiteral(")) or (CV.NumSoc in (Select NumSoc from Evenements where DateCreationEvt >= curdate() and ")
               + T + QStringLiteral(")))) ");
    return QStringLiteral(" where (CV.Utilisateur = ") + lit(s) + QStringLiteral(" or CV.Utilisateur = ") + lit(u)
           + QStringLiteral(") and ((DateIntegration >= ") + d
           + QStringLiteral(" or (CV.NumSoc in (select NumSoc from Evenements WHERE DateEvenement >= ") + d
           + QStringLiteral(" and (Utilisateur = ") + lit(u)
           + QStringLiteral(" or Utilisateur = ''))) and (CV.NumSoc in (Select NumSoc from Evenements where DateCreationEvt >= ")
           + d + QStringLiteral(" and ") + T + QStringLiteral(")))) ");
}

QString filtreCVJour5(const QString& u, const QString& s, bool restreint, bool mysql, const QDate& aujourdhui)
{
    QString f;
    if (mysql) {
        f = QStringLiteral("  where (DateIntegration >= curdate() - INTERVAL 5 DAY or DateModification >= curdate()- "
                           "INTERVAL 5 DAY or CV.NumSoc in (Select NumSoc from Evenements where DateCreationEvt >= "
                           "curdate() - INTERVAL 5 DAY and ")
            + T + QStringLiteral(")) ");
    } else {
        // The bound is inclusive: on the 20th the literal is the 15th, and a CV integrated on the
        // 15th is kept.
        const QString d5 = QLatin1Char('#') + dateAccess(aujourdhui.addDays(-5)) + QLatin1Char('#');
        f = QStringLiteral("  where (DateIntegration >= ") + d5 + QStringLiteral(" or DateModification >= ") + d5
            + QStringLiteral(" or CV.NumSoc in (Select NumSoc from Evenements where DateCreationEvt >= ") + d5
            + QStringLiteral(" and ") + T + QStringLiteral(")) ");
    }
    // Continues the "where" built above, so it must come after it. The user is matched exactly,
    // the service as a prefix, and CVs owned by "System" or by nobody stay visible.
    if (!s.isEmpty() && restreint)
        f += QStringLiteral("and (CV.Utilisateur = ") + lit(u) + QStringLiteral(" or CV.Utilisateur = 'System' or "
                                                                                 "CV.Utilisateur = '' or CV.Utilisateur like ")
             + lit(escapeLikeText(s) + QLatin1Char('*')) + QLatin1Char(')');
    return f;
}

// CURDATE() counts from midnight while Now() carries the time of day, so the Access bound moves
// during the day. A CV with no modification date is not returned, since a comparison with null
// does not hold.
QString filtreAnciens(int jours, bool mysql)
{
    return mysql ? QStringLiteral(" where DateModification < CURDATE()- INTERVAL %1 DAY").arg(jours)
                 : QStringLiteral(" where DateModification < Now() - %1").arg(jours);
}

// This condition and the next begin with " and ": they extend a filter that already has its
// "where", or a statement that supplies one.
QString filtreEntretiens7()
{
    return QStringLiteral(" and NumSoc in (Select NumSoc from Evenements wHere DateEvenement > Now() - 7 and (Detail like "
                          "'*RDV*' or Detail like '*entretien*')) ");
}

QString filtrePresentes30()
{
    return QStringLiteral(" and NumSoc in (Select NumSoc from Evenements wHere DateEvenement > Now() - 30 and Detail like "
                          "'*CV présenté*') ");
}

QString filtreAnniversaires(bool mysql, const QDate& aujourdhui)
{
    if (mysql)
        return QStringLiteral(" where (MONTH(DateNaissance), DAY(DateNaissance)) = (MONTH(CURDATE()),DAY(CURDATE()))");
    // Compares text: the first five characters of the birth date against day and month, "07/03" on
    // 7 March. It relies on the date reading day first.
    return QStringLiteral(" where left(DateNaissance,5) = '") + aujourdhui.toString(QStringLiteral("dd/MM"))
           + QLatin1Char('\'');
}

std::optional<QString> filtreInactifs(const QString& reponse, bool mysql)
{
    if (!EstDate(reponse))
        return std::nullopt;
    // Keeps the companies whose latest event is on or before the date; one without events is not
    // matched. Two parentheses are left open here, and each branch closes them after adding its
    // date.
    const QString debut = QStringLiteral(
        " where CV.NumSoc in (select E.NumSoc from Evenements E where E.Num in (select EE.Num from Evenements EE where "
        "EE.NumSoc = E.NumSoc and EE.DateEvenement = (select Max(DateEvenement) from Evenements where "
        "Evenements.NumSoc = EE.NumSoc) and E.DateEvenement <= ");
    if (mysql) {
        QString date = reponse;
        // The day-first form is turned round for MySQL: "15/03/2020" becomes "2020-03-15". An
        // answer without a slash goes in as typed.
        if (reponse.contains(QLatin1Char('/'))) {
            const QStringList p = reponse.split(QLatin1Char('/'));
            date = p.value(2) + QLatin1Char('-') + p.value(1) + QLatin1Char('-') + p.value(0);
        }
        return debut + lit(date) + QStringLiteral("))");
    }
    // EstDate accepting the text does not settle that it can be read as a date here, hence the
    // second check before a literal is built.
    const QDateTime lu = readRegionalDateTime(reponse);
    if (!lu.isValid())
        return std::nullopt;
    const QString d = QLatin1Char('#') + dateAccess(lu.date()) + QLatin1Char('#');
    return debut + d + QStringLiteral(")) and DateIntegration <= ") + d;
}

// Each piece is converted to a number and written back, so no raw text of the list reaches the
// statement. "12,7,abc,45" gives "Num in (12,7)": "abc" is no number and "45" has no comma after
// it.
QString filtreDerniersCV(const QString& cvConsultes)
{
    QStringList nums;
    const QStringList pieces = cvConsultes.split(QLatin1Char(','));
    // The last piece has no "," after it: it is the empty text after the final ",", or a
    // number that was not finished.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        bool ok = false;
        const qint64 n = pieces[i].trimmed().toLongLong(&ok);
        if (ok && n > 0)
            nums << QString::number(n);
    }
    if (nums.isEmpty())
        return QStringLiteral(" where Num = -1");
    return QStringLiteral(" where Num in (") + nums.join(QLatin1Char(',')) + QStringLiteral(") ");
}

// Numbers are appended without looking for duplicates, which "in (…)" tolerates. When the list is
// cut, the oldest go first. With six-digit numbers, 143 entries make 1001 characters; the first
// comma from position 499 is at 503, so the last 71 entries, 497 characters, remain.
void noterCVConsulte(QString& cvConsultes, qint64 num)
{
    cvConsultes += QString::number(num) + QLatin1Char(',');
    if (cvConsultes.size() > 1000) {
        // Keeps the second half, cut after a "," so that every number stays whole.
        const qsizetype p = cvConsultes.indexOf(QLatin1Char(','), 499);
        cvConsultes = p < 0 ? QString() : cvConsultes.mid(p + 1);
    }
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The entries follow the order given by colonnesSelon.
const QList<EntreeChampCat>& menuChampCat()
{
    static const QList<EntreeChampCat> m = [] {
        QList<EntreeChampCat> l;
        for (const cv::ColonneLibellee& c : cv::colonnesSelon(&cv::ColonneCV::groupement))
            l.append({c.libelle, c.nom});
        return l;
    }();
    return m;
}

bool aTrouve(const TreeNodes& arbre)
{
    if (arbre.count() == 0)
        return false;
    const QString premier = arbre.keyAt(1);
    if (arbre.text(premier) == u"Problème integration")
        return false;
    // The first child is the node added right after its parent.
    const QString enfant = arbre.keyAt(2);
    // The parent is checked because the second node may be another root. A tree with a single node
    // has no second key and counts as a find.
    if (!enfant.isEmpty() && arbre.parentKey(enfant) == premier
        && arbre.text(enfant).contains(QStringLiteral("Pas de correspondance")))
        return false;
    return true;
}

// Cpteur holds the step the next click on the same term starts from: 0 names, 1 job titles, 2
// keywords. It moves forward only when a step finds something. If names and then titles are found,
// the third click runs the keywords and sets it back to 0, so a fourth starts over with names.
RechercheRapide::Etape RechercheRapide::cliquer(const QString& terme)
{
    if (terme.isEmpty()) {
        OldRech.clear();
        Cpteur = 0;
        return Etape::TermeVide;
    }
    if (terme != OldRech) {
        Cpteur = 0;
        OldRech = terme;
    }
    // Called before the name or title search, either of which may fall through to the keywords. At
    // step 2 the keywords run directly and there is nothing to prepare ahead.
    if (Cpteur <= 1 && preparerMotsCles)
        preparerMotsCles(terme);
    if (Cpteur == 0) {
        if (rechercheNom)
            rechercheNom(terme);
        // A tree with no node at all ends the click without trying the keywords. Cpteur is left as
        // it was, so the next click on the same term repeats this step.
        if (arbre && arbre().count() == 0)
            return Etape::Rien;
        if (arbre && aTrouve(arbre())) {
            Cpteur = 1;
            if (critere)
                critere(QStringLiteral("Nom"), terme);
            return Etape::Noms;
        }
        return motsCles(terme);
    }
    if (Cpteur == 1) {
        if (rechercheFonction)
            rechercheFonction(terme);
        if (arbre && arbre().count() == 0)
            return Etape::Rien;
        if (arbre && aTrouve(arbre())) {
            Cpteur = 2;
            // The criteria boxes are filled only after a find, so that they describe the list now
            // shown.
            if (critere) {
                critere(QStringLiteral("Champ"), QStringLiteral("Fonction"));
                critere(QStringLiteral("Condition"), QStringLiteral("Like"));
                critere(QStringLiteral("Valeur"), terme);
            }
            return Etape::Fonctions;
        }
    }
    // Reached when the titles found nothing, or directly when Cpteur is already 2.
    return motsCles(terme);
}

RechercheRapide::Etape RechercheRapide::motsCles(const QString& terme)
{
    Cpteur = 0;
    if (rechercheMotsCles)
        rechercheMotsCles(terme);
    return Etape::MotsCles;
}

int positionSuggestion(const QString& recherche)
{
    const qsizetype blanc = recherche.lastIndexOf(QLatin1Char(' '));
    const QString mot = blanc >= 0 ? recherche.mid(blanc + 1) : recherche;
    const QString terme = SansAccents(mot).toUpper();
    const QStringList& liste = termesSuggeres();
    int p = 0;
    // The list is sorted, so the walk stops at the first entry not below the term; if any entry
    // begins with the term, it is this one. With ACHAT, COMMERCIAL, COMPTABLE and the text "chef
    // comp", the term COMP stops at position 2. Past the end, value() gives an empty text and the
    // result is -1. A text ending with a blank has an empty term and gives the first entry.
    while (p < 32000 && p < liste.size() && liste[p] < terme)
        ++p;
    const QString entree = liste.value(p);
    if (!entree.isEmpty() && entree.startsWith(terme))
        return p;
    return -1;
}

// Only the last word is replaced, and the term takes its case from the words before it: "chef
// comp" with COMPTABLE gives "chef comptable", while "Chef comp" gives "Chef COMPTABLE". A single
// word is replaced by the term as it stands.
QString texteAvecTerme(const QString& recherche, const QString& terme)
{
    if (!recherche.contains(QLatin1Char(' ')))
        return terme;
    QStringList mots = recherche.split(QLatin1Char(' '));
    mots.removeLast();
    QString prefixe;
    for (const QString& m : mots)
        prefixe += m + QLatin1Char(' ');
    return prefixe == prefixe.toLower() ? prefixe + terme.toLower() : prefixe + terme.toUpper();
}

}
