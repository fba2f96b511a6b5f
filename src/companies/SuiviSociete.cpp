/*
 * Turns a company's event rows into the nodes of its follow-up tree and the lines of its process
 * list, and works out what clicks and menu commands on those nodes mean. InitSuivi builds the
 * query and hands the rows one at a time to construireSuivi, which filters, groups and wraps them
 * without touching the base or a window. The node keys made there carry the event number, and
 * numeroDepuisCle reads it back when a node is opened. Rows must arrive in date order, because
 * month headings and the duplicate check compare a row only with what came just before it.
 */
#include "companies/SuiviSociete.h"

#include "companies/ListeSocietes.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "users/Rights.h"

#include "database/SqlDialect.h"
#include "events/EventParsers.h"
#include "shared/Helpers.h"
#include "shared/TextForms.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <cmath>

namespace orv::suivi_soc {

namespace {

const QString kSuiviFinLigne = QStringLiteral("\r\n");

// A date as the system writes it: the day, and the time when it is not midnight.
QString texteDateSuivi(const QDateTime& d)
{
    if (!d.isValid())
        return QString();
    return generalDateText(d);
}

// The number written as the keys write it: behind one blank, which leaves room for a sign.
QString nombreCleSuivi(qint64 n)
{
    return (n < 0 ? QString() : QStringLiteral(" ")) + QString::number(n);
}

// The text up to the Outlook link the agenda synchronisation keeps: never shown.
QString texteAffichableSuivi(const QString& detail)
{
    // The cut is made on the whole text before it is split into lines, so lines standing after the
    // link go too, not just the rest of its own line.
    const qsizetype otl = detail.indexOf(QStringLiteral("(OTL"));
    return otl < 0 ? detail : detail.left(otl);
}

}

QString auteurAffiche(const QString& utilisateur)
{
    return utilisateur == QLatin1String("System") ? QStringLiteral("Systeme") : utilisateur;
}

QString dateAffichee(const LigneSuivi& l)
{
    const bool sansDate = l.dateEvenement.date() == QDate(2030, 1, 1);
    // Sixteen characters hold "15/03/2021 14:30", so seconds fall off; the shorter text of a
    // midnight date comes through whole.
    return texteDateSuivi(sansDate ? l.dateCreation : l.dateEvenement).left(16);
}

// construireSuivi uses this label both as the text and as the key of a month node, so a change of
// format changes the keys. Its second character must stay a letter for numeroDepuisCle to give 0
// on it.
QString libelleMois(const QDate& d)
{
    static const QLocale fr(QLocale::French, QLocale::France);
    return NomPropre(fr.toString(d, QStringLiteral("MMMM yyyy")));
}

quint32 couleurType(const QString& type, const QString& nomActionPerso)
{
    // The tests run in sequence without else, so the last match wins: a custom action name equal
    // to an earlier type takes 0x101FF, while one equal to a later type takes that type's colour.
    // Values are blue, green, red: 0xCC5533 is red 51, green 85, blue 204.
    quint32 c = 0;
    if (type == Traduire(QStringLiteral("Contact téléphonique")) || type == QLatin1String("Courrier postal"))
        c = 0xCC5533;
    if (type == Traduire(QStringLiteral("Contact E-mail")))
        c = 0xCC5533;
    if (type == Traduire(QStringLiteral("Contact SMS")))
        c = 0xCC5533;
    if (type == Traduire(QStringLiteral("Bon de commande / Devis")))
        c = 0xCC33AA;
    if (type == Traduire(QStringLiteral("Facturation / Règlement")))
        c = 0x40C0;
    if (type == Traduire(QStringLiteral("Evènement")))
        c = 0x40;
    if (type == nomActionPerso)
        c = 0x101FF;
    if (type == Traduire(QStringLiteral("Rendez-vous / Entretien")) || type == QStringLiteral("Réunion"))
        c = 0xC000;
    if (type == Traduire(QStringLiteral("Rappel lien candidat-AO")))
        c = 0x3361FF;
    return c;
}

qint64 numeroDepuisCle(const QString& cle)
{
    qint64 n = 0;
    // The scan starts at 1 to step over the "s". In "s1234 L 2" the blank is skipped and the "L"
    // ends the number, so the line index 2 is never read into it.
    for (qsizetype i = 1; i < cle.size(); ++i) {
        const QChar c = cle[i];
        if (c == u' ')
            continue;
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
        // Stopping once the 32-bit range is passed keeps a long run of digits from overflowing n;
        // the value returned is then above that range.
        if (n > 0x7fffffffLL)
            break;
    }
    return n;
}

// Makes a single pass in which each row can give tree nodes, process lines, both or neither. The
// closing node "Vide" goes first when the newest events lead and last otherwise, so it is always
// next to the oldest or newest end of the reading order that the options chose.
ResultatSuivi construireSuivi(const std::function<bool(LigneSuivi&)>& suivante, const OptionsSuivi& o)
{
    ResultatSuivi r;
    QSet<QString> cles;
    auto ajouter = [&](NoeudSuivi n) {
        // The tree refuses a key twice: the node is then missing.
        if (cles.contains(n.cle))
            return false;
        cles.insert(n.cle);
        r.noeuds.append(std::move(n));
        return true;
    };
    auto ajouterVide = [&] { ajouter({GenreNoeud::Vide, QStringLiteral("Vide"), QStringLiteral(" "), {}, 0, false}); };

    if (o.anteChrono)
        ajouterVide();
    const QString recherche = o.recherche.toLower();
    const QString executee = QStringLiteral("Tâche exécutée");
    QString moisPrecedent, dernierPris;
    // The same object is passed for each row, so `suivante` has to set every field or a value of
    // the previous row stays in it.
    LigneSuivi l;
    int compteur = 0;
    while (suivante(l)) {
        const QString detail = l.detail;
        const QString jourTexte = texteDateSuivi(l.dateEvenement).left(10) + detail;
        // A row is taken when it has text, holds the search text whatever the case, and differs
        // from the last row taken in day or text. Two copies entered at 10:00 and 11:00 on one day
        // show once; rows rejected in between do not reset the comparison.
        const bool pris = !detail.isEmpty() && detail.toLower().contains(recherche) && jourTexte != dernierPris;
        if (pris) {
            dernierPris = jourTexte;
            const QString marqueur = QLatin1Char(' ') + texteDateSuivi(l.dateEvenement) + QLatin1Char(' ') + detail;
            const QString cle = QStringLiteral("s") + QString::number(l.num);
            const QStringList lignes = texteAffichableSuivi(detail).split(kSuiviFinLigne);
            const bool processus = marqueur.contains(QStringLiteral("(PRC"));
            const bool tache = marqueur.contains(QStringLiteral("(TRC"));
            // Process rows stay out of the tree unless their text holds "rappel"; the process
            // lines further down are made for them either way.
            if (!processus || marqueur.contains(QStringLiteral("rappel"))) {
                const QString mois = libelleMois(l.dateEvenement.date());
                // The size test keeps a heading from opening the tree: the first event finds 0
                // nodes, or 1 when "Vide" leads. moisPrecedent is updated even when no heading is
                // added.
                if (mois != moisPrecedent && r.noeuds.size() > 1)
                    ajouter({GenreNoeud::Mois, mois, QStringLiteral("-------------------------- ") + mois, {}, CouleurMois, false});
                moisPrecedent = mois;
                const QString type = TypeActionDepuisTexte(detail);
                NoeudSuivi ev{GenreNoeud::Evenement, cle,
                              dateAffichee(l) + QLatin1Char(' ') + type + QStringLiteral(" [") + auteurAffiche(l.utilisateur) + QLatin1Char(']'),
                              {}, couleurType(type, o.nomActionPerso),
                              l.dateEvenement > l.dateCreation && !detail.contains(executee)};
                // An event whose number is already in the tree is refused, and its lines are then
                // skipped as well, since their keys derive from the same number.
                if (ajouter(ev)) {
                    for (qsizetype i = 0; i < lignes.size(); ++i) {
                        const QString& ligne = lignes[i];
                        if (ligne.trimmed().isEmpty() || ligne.contains(QStringLiteral("Processus (")))
                            continue;
                        // A character counts for 110 twips: at the width of 5340, 48 characters
                        // (5280) stay on one node and 49 (5390) are wrapped. The key takes the
                        // index in the full text, so skipped blank lines leave gaps in the
                        // numbering.
                        if (110LL * ligne.size() <= o.largeurTwips) {
                            ajouter({GenreNoeud::Ligne, cle + QStringLiteral(" L") + nombreCleSuivi(i), ligne, cle, 0, false});
                            continue;
                        }
                        const QStringList mots = ligne.split(QLatin1Char(' '));
                        QString acc;
                        for (qsizetype j = 0; j < mots.size(); ++j) {
                            acc += QLatin1Char(' ') + mots[j];
                            // A piece is closed by the word that takes it past the width, and that
                            // word stays in it. Each word brings a blank in front, which counts in
                            // the size.
                            if (110LL * acc.size() > o.largeurTwips) {
                                ajouter({GenreNoeud::Morceau, cle + QStringLiteral("L") + nombreCleSuivi(i) + QLatin1Char(' ') + nombreCleSuivi(j),
                                         acc, cle, 0, false});
                                acc.clear();
                            }
                        }
                        // The rest of the line uses the word count as its index, one more than the
                        // loop can reach, so its key cannot meet that of an earlier piece.
                        if (!acc.isEmpty())
                            ajouter({GenreNoeud::Morceau,
                                     cle + QStringLiteral("L") + nombreCleSuivi(i) + QLatin1Char(' ') + nombreCleSuivi(mots.size()), acc,
                                     cle, 0, false});
                    }
                }
            } else if (tache && !marqueur.contains(executee)) {
                // Reached only for a process row without "rappel" that carries a task not yet
                // marked as done.
                r.tacheEnAttente = true;
            }
            const QString numero = QStringLiteral("%1").arg(l.num, 6, 10, QLatin1Char('0'));
            const QString jour = texteDateSuivi(l.dateEvenement).left(10);
            if (detail.contains(QStringLiteral("(PRC")) && !detail.contains(QStringLiteral("(TRC"))) {
                const QString premiere = lignes.value(0);
                // The text starts two places after the first ")", past the bracket and the blank:
                // event 1234 with "(PRC) Relance" gives "001234N 15/03/2021 Relance".
                // numeroLigneProcessus reads the number back from these leading digits.
                r.opportunites << numero + QStringLiteral("N ") + jour + QLatin1Char(' ') +
                                      premiere.mid(premiere.indexOf(QLatin1Char(')')) + 2);
            }
            // A task row takes its label from the second line of the text, so one with a single
            // line adds nothing to the list.
            if (detail.contains(QStringLiteral("(PRC")) && detail.contains(QStringLiteral("(TRC")) && lignes.size() > 1) {
                r.opportunites << numero + QLatin1Char('N') + QString(15, QLatin1Char(' ')) + jour +
                                      (detail.contains(QStringLiteral("che exécutée")) ? QStringLiteral(" Réalisé ")
                                                                                      : QString(14, QLatin1Char(' '))) +
                                      lignes[1];
            }
        }
        // The test comes before the increment: the 22nd row is still handled, finds compteur at 21
        // and ends the loop, leaving 21. Rows count whether or not they were taken.
        if (!o.toutEvenement && compteur > 20)
            break;
        if (compteur < 32767)
            ++compteur;
    }
    r.compteur = compteur;
    r.imageToutAfficher = compteur > 19;
    if (!o.anteChrono) {
        // The index is taken before "Vide" is added, so it names the last real node, and the
        // reference is taken after, because the append may move the list's storage. A last event
        // without lines leaves the selection empty.
        const qsizetype avant = r.noeuds.size() - 1;
        ajouterVide();
        if (avant >= 0) {
            const NoeudSuivi& n = r.noeuds[avant];
            if (n.genre == GenreNoeud::Ligne || n.genre == GenreNoeud::Morceau)
                r.selection = n.parent;
        }
    }
    // "Vide" and the month headings count among the nodes here.
    r.rechercheVisible = r.noeuds.size() > 5;
    return r;
}

ResultatSuivi InitSuivi(Database& db, qint32 numSoc, const OptionsSuivi& o)
{
    auto vide = [] { return false; };
    // Without a base or a company the builder still runs on zero rows, so the tree gets its
    // closing node.
    if (db.isNull() || numSoc == 0)
        return construireSuivi([&](LigneSuivi&) { return vide(); }, o);
    // Without the whole history only 22 rows are examined: the base sends no more.
    QString sql = QStringLiteral("select %1 Num, DateEvenement, DateCreationEvt, Utilisateur, Detail from Evenements where NumSoc = ?")
                      .arg(o.toutEvenement ? QString() : QStringLiteral("top 22"));
    QVariantList valeurs{numSoc};
    // The base filters before "top 22" applies, so the limit counts matching rows. The pattern
    // must be appended after numSoc, as values are bound in the order of the question marks.
    if (!o.recherche.isEmpty()) {
        sql += QStringLiteral(" and Detail like ?");
        valeurs << QStringLiteral("*") + escapeLikeText(o.recherche) + QStringLiteral("*");
    }
    sql += o.anteChrono ? QStringLiteral(" order by DateEvenement desc, Num desc") : QStringLiteral(" order by DateEvenement, Num");
    Recordset rs = db.openRecordset(sql, valeurs, ForwardOnly | ReadOnly);
    if (!rs.isOpen())
        return construireSuivi([&](LigneSuivi&) { return vide(); }, o);
    bool premier = true;
    ResultatSuivi r = construireSuivi(
        [&](LigneSuivi& l) {
            // The recordset opens on its first row, so the move comes before each read except the
            // first; moving at once would lose that row.
            if (!premier)
                rs.MoveNext();
            premier = false;
            if (rs.Eof())
                return false;
            l.num = rs.toLong(QStringLiteral("Num"));
            l.dateEvenement = rs.toDateTime(QStringLiteral("DateEvenement"));
            l.dateCreation = rs.toDateTime(QStringLiteral("DateCreationEvt"));
            l.utilisateur = rs.text(QStringLiteral("Utilisateur"));
            l.detail = rs.text(QStringLiteral("Detail"));
            return true;
        },
        o);
    r.ok = true;
    return r;
}

EtatMenuEvenements etatMenu(const QString& texte, bool aEnfants, const QString& premierEnfant, bool gras,
                            const QString& categorie, const EtatMenuEvenements& avant)
{
    EtatMenuEvenements e;
    const QString marque = QStringLiteral("E-mail de :");
    e.menuRepondre = texte.contains(marque);
    e.ouvrirAOVisible = categorie.contains(QStringLiteral("ORVELLE")) && texte.contains(QStringLiteral("Appel d'offre"));
    // The only state carried over from the last click; a node with children replaces it with its
    // own boldness, as only event nodes can be bold.
    e.menuEvtTE = avant.menuEvtTE;
    if (aEnfants) {
        if (premierEnfant.contains(marque))
            e.menuRepondre = true;
        e.menuEvtTE = gras;
    }
    e.menuEnvoiAgenda = !state().setting(keys::GoogleAccount).isEmpty();
    e.menuSupprEvenement = ADroit(3);
    return e;
}

qint64 offreDepuisLigne(const QString& texte)
{
    if (!texte.contains(QStringLiteral("Référence interne : ")))
        return 0;
    // The label is 20 characters long, so the number is read right after it when the line begins
    // with it: "Référence interne : 4512" gives 4512.
    return static_cast<qint64>(valeurNombre(texte.mid(20)));
}

OuvertureSuivi ouvrirNoeud(const QString& cle, const QString& premiereLigne, bool menuRepondre,
                           const std::function<bool(qint64 numEvt, QString& detail)>& detailCourriel)
{
    OuvertureSuivi o;
    o.numEvt = numeroDepuisCle(cle);
    if (menuRepondre) {
        QString detail;
        // When the text cannot be read, the result keeps the genre Rien but already carries the
        // event number.
        if (!detailCourriel || !detailCourriel(o.numEvt, detail))
            return o;
        const QStringList lignes = detail.split(kSuiviFinLigne);
        o.genre = OuvertureSuivi::Courriel;
        o.detail = detail;
        const QString& l0 = lignes[0];
        // Without a ":" the search gives -1 and the whole line is kept. The blank after the ":" is
        // kept too. split returns at least one element, so lignes[0] exists even for an empty
        // text.
        o.emetteur = l0.mid(l0.indexOf(QLatin1Char(':')) + 1);
        if (lignes.size() > 1) {
            // Tells a text without a second line from one whose subject is empty.
            o.avecSujet = true;
            o.sujet = lignes[1].mid(lignes[1].indexOf(QLatin1Char(':')) + 1);
        }
        return o;
    }
    o.genre = premiereLigne.contains(QStringLiteral("AFFECTATION du ")) ? OuvertureSuivi::Affectation
                                                                           : OuvertureSuivi::FicheEvenement;
    return o;
}

bool lireDetailCourriel(Database& db, qint32 numSoc, qint64 numEvt, QString& detail)
{
    Recordset rs = db.openRecordset(QStringLiteral("select Detail from Evenements where NumSoc = ? and Num = ?"),
                                    {numSoc, numEvt}, ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return false;
    detail = rs.text(QStringLiteral("Detail"));
    return true;
}

QString pageCourriel(const QString& detail)
{
    // Escaping has to come before the line breaks are replaced, otherwise the added "<br>" would
    // be escaped and shown as text.
    return QStringLiteral("<html><font face=arial color=grey>") + detail.toHtmlEscaped().replace(kSuiviFinLigne, QStringLiteral("<br>")) +
           QStringLiteral("</font></html>");
}

qint64 numeroLigneProcessus(const QString& ligne)
{
    qint64 n = 0;
    for (const QChar c : ligne) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
        if (n > 0x7fffffffLL)
            break;
    }
    return n;
}

QString referenceOffreLigne(const QString& ligne)
{
    if (!ligne.contains(QStringLiteral(" - ")) || !ligne.contains(QStringLiteral("Appel d'offre")))
        return QString();
    // "Appel d'offre : REF12 - Relance" gives "REF12". Without " : " the search starts at the
    // beginning of the line, and without a later " - " all the remaining text is returned.
    const qsizetype deux = ligne.indexOf(QStringLiteral(" : "));
    const QString apres = deux < 0 ? ligne : ligne.mid(deux + 3);
    const qsizetype tiret = apres.indexOf(QStringLiteral(" - "));
    return tiret < 0 ? apres : apres.left(tiret);
}

int declencheurManuel(const QString& reponse)
{
    const double v = valeurNombre(reponse);
    // A half goes to the even neighbour, as the program's integer conversion does.
    const double r = std::nearbyint(v);
    // 2.5 gives 2 and 3.5 gives 4; a result outside the 16-bit range gives -1, which differs from
    // the 0 of an answer without a number.
    if (r < -32768 || r > 32767)
        return -1;
    return static_cast<int>(r);
}

AideProcessus aideProcessus(Database& db, int nbProcessus, const QStringList& declencheurs)
{
    AideProcessus a;
    if (nbProcessus == 0) {
        a.texte = QStringLiteral("Qu'est-ce qu'un processus automatisé ?");
        a.taillePolice = 12;
        return a;
    }
    a.taillePolice = 8;
    a.texte = QStringLiteral("Un processus automatique sera généré à partir des actions suivantes :") + kSuiviFinLigne;
    Recordset rs = db.openRecordset(QStringLiteral("select Declencheur, Param from Processus order by Num"), {}, ReadOnly);
    // A table that cannot be read leaves the heading alone, and a trigger number outside the list
    // gives an empty label.
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
        a.texte += kSuiviFinLigne + QStringLiteral("- ") + declencheurs.value(rs.toInt(QStringLiteral("Declencheur"))) + QLatin1Char(' ') +
                   rs.text(QStringLiteral("Param"));
    return a;
}

Surlignage surlignerRecherche(const QList<NoeudSuivi>& noeuds, QString recherche)
{
    Surlignage s;
    recherche.remove(kSuiviFinLigne);
    if (recherche.size() < 3)
        return s;
    // Set before the search, so a true value with no keys means that nothing was found, unlike a
    // text too short to be searched.
    s.applique = true;
    const QString cherche = recherche.toUpper();
    QSet<QString> pris;
    for (const NoeudSuivi& n : noeuds) {
        // Nodes without a parent are skipped, so an event's own heading is not searched, and an
        // event already found is not listed twice.
        if (n.parent.isEmpty() || pris.contains(n.parent))
            continue;
        if (n.texte.toUpper().contains(cherche)) {
            pris.insert(n.parent);
            s.cles << n.parent;
        }
    }
    return s;
}

}
