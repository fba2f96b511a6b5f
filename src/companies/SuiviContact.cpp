/*
 * Shows the events of a company that concern one contact as a two-level tree, and interprets the
 * clicks on it. InitSuiviContact puts one node per event with its text lines below, and stores
 * what later calls need in the nodes themselves: the key holds the event number and the colour
 * tells whether a click reacts. clicNoeud reads both back and finds the offer a line names. The
 * remaining functions mark an event as done and compose the quick entry text. Key format, colours
 * and fixed phrases must therefore stay in step between the building and the reading.
 */
#include "companies/SuiviContact.h"

#include "companies/SuiviSociete.h"
#include "events/EventParsers.h"
#include "shared/Helpers.h"
#include "shared/TextForms.h"

#include <QStringList>

namespace orv::suivi_contact {

namespace {

const QString kExecutee = QStringLiteral("Tâche exécutée");
const QString kReferenceInterne = QStringLiteral("Référence interne : ");
const QString kAjoute = QStringLiteral("Ajouté aux");
const QString kMission = QStringLiteral("de la mission");

// A number as the keys write it: behind one blank, which leaves room for a sign.
QString nombreCle(qint64 n) { return (n < 0 ? QString() : QStringLiteral(" ")) + QString::number(n); }

// Decides the link colour, and through it whether clicNoeud reacts to the line.
bool ligneOffre(const QString& texte)
{
    return texte.contains(kReferenceInterne) || (texte.contains(kAjoute) && texte.contains(kMission));
}

}

int couleurTypeContact(const QString& t)
{
    // The compared type names go through Traduire, so `t` must be in the language of the program.
    // A type found in none of the three lists gives 0, which clicNoeud takes as not clickable.
    for (const char* type : {"Contact téléphonique", "Contact E-mail", "Bon de commande / Devis"})
        if (t == Traduire(QString::fromUtf8(type)))
            return CouleurContact;
    for (const char* type : {"Facturation / Règlement", "Avis négatif"})
        if (t == Traduire(QString::fromUtf8(type)))
            return CouleurFacturation;
    for (const char* type : {"Rendez-vous / Entretien", "Avis positif"})
        if (t == Traduire(QString::fromUtf8(type)))
            return CouleurRendezVous;
    return 0;
}

namespace {

// The selection with the names' search forms made once for the whole tree.
struct Selection {
    QString n, p;
    bool nomLong = false;
    Selection(const QString& nom, const QString& prenom)
        : n(NormaliserMajuscules(nom)), p(NormaliserMajuscules(prenom)), nomLong(nom.size() > 4)
    {
    }
    // A surname of up to 4 characters is too easily part of another word, so the first name must
    // be in the text as well; from 5 characters on the surname is enough. A search form that is
    // empty is contained in any text and so excludes nothing.
    bool retient(const QString& detail) const
    {
        const QString d = NormaliserMajuscules(detail);
        return d.contains(n) && (nomLong || d.contains(p));
    }
};

}

bool evenementDuContact(const QString& detail, const QString& nom, const QString& prenom)
{
    return Selection(nom, prenom).retient(detail);
}

ResultatSuivi InitSuiviContact(Database& db, TreeNodes& arbre, const ContexteSuivi& c)
{
    ResultatSuivi r;
    // Hidden while it is filled and shown again at the end; a return added in between would leave
    // the tree invisible.
    arbre.setVisible(false);
    arbre.clear();
    bool numOk = false;
    const qint32 numSoc = c.numSoc.trimmed().toInt(&numOk);
    // Without a base or with a number that cannot be read, the tree still gets its "Vide" node
    // below.
    if (!db.isNull() && numOk) {
        Recordset rs = db.openRecordset(QStringLiteral("select Num, DateEvenement, DateCreationEvt, Utilisateur, Detail "
                                                       "from Evenements where NumSoc = ? order by DateEvenement, Num"),
                                        {numSoc}, ForwardOnly | ReadOnly);
        r.ok = rs.isOpen() && !rs.error().isError();
        const qint64 largeur = c.largeurTwips;
        const Selection selection(c.nom, c.prenom);
        for (; r.ok && !rs.Eof(); rs.MoveNext()) {
            suivi_soc::LigneSuivi l;
            l.detail = rs.text(QStringLiteral("Detail"));  // a Null text reads as empty
            // The candidates screen takes the company's events without the name filter.
            if (!c.ecranCandidats && !selection.retient(l.detail))
                continue;
            l.num = rs.toLong(QStringLiteral("Num"));
            l.dateEvenement = rs.toDateTime(QStringLiteral("DateEvenement"));
            l.dateCreation = rs.toDateTime(QStringLiteral("DateCreationEvt"));
            l.utilisateur = rs.text(QStringLiteral("Utilisateur"));
            const QString type = TypeActionDepuisTexte(l.detail);
            // numeroEvenement reads the number back from this key, so it must stay one letter
            // followed directly by the digits.
            const QString cle = QStringLiteral("s") + QString::number(l.num);
            if (!arbre.add(QString(), cle, suivi_soc::dateAffichee(l) + QLatin1Char(' ') + type + QStringLiteral(" [") +
                                               suivi_soc::auteurAffiche(l.utilisateur) + QLatin1Char(']')))
                continue;
            ++r.evenements;
            // Bold marks what is still to be done. Only the days are compared: an event dated
            // today at midnight and created today at 15:00 counts.
            arbre.setBold(cle, !l.detail.contains(kExecutee) && l.dateEvenement.date() >= l.dateCreation.date());
            arbre.setForeColor(cle, couleurTypeContact(type));
            const QStringList lignes = l.detail.split(QStringLiteral("\r\n"));
            for (qsizetype i = 0; i < lignes.size(); ++i) {
                const QString& ligne = lignes[i];
                if (ligne.trimmed().isEmpty())
                    continue;
                QString derniere;
                // The width is estimated from the number of characters, in 64 bits so that a long
                // line cannot overflow.
                if (TwipsParCaractere * qint64(ligne.size()) <= largeur) {
                    // For event 12, the first line gets the key "s12 L 0". `i` also counts the
                    // blank lines that are skipped, so it is the position in the stored text.
                    derniere = cle + QStringLiteral(" L") + nombreCle(i);
                    arbre.add(cle, derniere, ligne);
                } else {
                    const QStringList mots = ligne.split(QLatin1Char(' '));
                    QString morceau;
                    const QString base = cle + QStringLiteral("L") + nombreCle(i) + QLatin1Char(' ');
                    for (qsizetype j = 0; j < mots.size(); ++j) {
                        morceau += QLatin1Char(' ') + mots[j];
                        // A piece is closed by the word that takes it past the width, and that
                        // word stays in it. With room for 10 characters, "aaaa bbbb cccc dddd"
                        // gives " aaaa bbbb cccc", then " dddd".
                        if (TwipsParCaractere * qint64(morceau.size()) > largeur) {
                            derniere = base + nombreCle(j);
                            arbre.add(cle, derniere, morceau);
                            morceau.clear();
                        }
                    }
                    if (!morceau.isEmpty()) {
                        // The rest is numbered with the count of words, which no `j` reaches, so
                        // its key cannot meet that of an earlier piece: 4 after 2 in the case of
                        // four words.
                        derniere = base + nombreCle(mots.size());
                        arbre.add(cle, derniere, morceau);
                    }
                }
                if (derniere.isEmpty() || !arbre.contains(derniere))
                    continue;
                arbre.setBold(derniere, false);
                arbre.setForeColor(derniere, ligneOffre(arbre.text(derniere)) ? CouleurLienOffre : 0);
            }
            // Tested between events, so the last one shown has all its lines and the count may end
            // above the limit. As the rows come in date order, the later events are the ones left
            // out.
            if (arbre.count() > NoeudsMax)
                break;
        }
    }
    arbre.add(QString(), QStringLiteral("Vide"), QStringLiteral(" "));
    arbre.setVisible(true);
    // The "Vide" node counts for one, so more than one means that an event was listed.
    if (arbre.count() > 1) {
        const QString derniere = arbre.keyAt(arbre.count() - 1);
        arbre.setSelected(derniere);
        arbre.ensureVisible(derniere);
        const QString parent = arbre.parentKey(derniere);
        if (!parent.isEmpty())
            arbre.setExpanded(parent, false);
    }
    return r;
}

QString deployer(TreeNodes& arbre, const QString& legende)
{
    // The caption is the only state: "Déployer" opens the nodes, any other text closes them, and
    // the returned caption is the one for the next click.
    const bool ouvrir = legende == QStringLiteral("Déployer");
    arbre.setVisible(false);
    for (const QString& cle : arbre.topKeys())
        if (arbre.childCount(cle) > 0)
            arbre.setExpanded(cle, ouvrir);
    arbre.setVisible(true);
    return ouvrir ? QStringLiteral("Réduire") : QStringLiteral("Déployer");
}

qint64 numeroEvenement(const QString& cle)
{
    qint64 n = 0;
    // Starts after the letter and stops at the first character that is not a digit, so "s12" and
    // "s12 L 3" both give 12. "Vide" gives 0.
    for (qsizetype i = 1; i < cle.size() && cle[i].isDigit(); ++i)
        n = n * 10 + cle[i].digitValue();
    return n;
}

qint64 offreDeReference(const QString& texte)
{
    const qsizetype p = texte.indexOf(kReferenceInterne);
    if (p < 0)
        return 0;
    return qRound64(ValeurNumerique(texte.mid(p + kReferenceInterne.size())));
}

// Looks backwards from the last ") par ", so brackets inside the mission's title do not disturb
// it. In "de la mission Paris (R12) par Z" the closing bracket is at 24 and " (" at 19, which
// leaves the 3 characters from 21: "R12".
QString referenceAjout(const QString& texte)
{
    const qsizetype m = texte.indexOf(kMission);
    if (m < 0)
        return QString();
    const qsizetype fin = texte.lastIndexOf(QStringLiteral(") par "));
    if (fin < m)
        return QString();
    const qsizetype debut = texte.lastIndexOf(QStringLiteral(" ("), fin);
    if (debut < m)
        return QString();
    return texte.mid(debut + 2, fin - debut - 2).trimmed();
}

qint64 offreParReference(Database& db, const QString& reference)
{
    if (reference.isEmpty() || db.isNull())
        return 0;
    // The order makes the lowest number win when several offers share the reference; without a row
    // the conversion gives 0.
    return db.scalar(QStringLiteral("select Num from AO where ReferenceAO = ? order by Num"), {reference}).toLongLong();
}

ClicSuivi clicNoeud(const TreeNodes& arbre, const QString& cle, bool boutonDroit,
                    const std::function<qint64(const QString&)>& chercherReference)
{
    ClicSuivi c;
    // Colour 0 marks a node that does not react, so the colours set by InitSuiviContact decide
    // here.
    if (!arbre.contains(cle) || arbre.foreColor(cle) == 0)
        return c;
    const QString texte = arbre.text(cle);
    if (texte.contains(kReferenceInterne)) {
        c.numAO = offreDeReference(texte);
    } else if (texte.contains(kAjoute)) {
        const QString ref = referenceAjout(texte);
        // The lookup is passed in, which keeps this function free of the base. Without it, or
        // without a readable reference, the offer counts as not found.
        c.numAO = ref.isEmpty() || !chercherReference ? 0 : chercherReference(ref);
    }
    if ((texte.contains(kReferenceInterne) || texte.contains(kAjoute)) && c.numAO <= 0) {
        // "Appel d'offre non accessible": the click ends there.
        c.numAO = 0;
        c.offreIntrouvable = true;
        return c;
    }
    c.reagit = true;
    // A text line carries the number of its event in its own key, so a click on it acts on that
    // event.
    c.numEvt = numeroEvenement(cle);
    c.menu = boutonDroit;
    return c;
}

bool marquerEffectue(Database& db, qint64 numEvt, const QString& utilisateur, const QString& date, QString* erreur)
{
    if (db.isNull() || numEvt <= 0) {
        if (erreur)
            *erreur = QStringLiteral("Cet évènement n'existe plus.");
        return false;
    }
    const QVariant detail = db.scalar(QStringLiteral("select Detail from Evenements where Num = ?"), {numEvt});
    if (!detail.isValid()) {
        if (erreur)
            *erreur = QStringLiteral("Cet évènement n'existe plus.");
        return false;
    }
    // The added line contains the phrase InitSuiviContact looks for, so the event is no longer
    // bold at the next build.
    const QString texte =
        detail.toString() + QStringLiteral("\r\nTâche exécutée par ") + utilisateur + QStringLiteral(" le ") + date;
    if (!db.execute(QStringLiteral("update Evenements set Detail = ? where Num = ?"), {texte, numEvt})) {
        if (erreur)
            *erreur = db.lastError().description;
        return false;
    }
    return true;
}

QString texteSaisieRapide(const QString& text1, const QString& prenom, const QString& nom)
{
    if (text1.size() <= 2)
        return QString();
    QString prefixe;
    // A leading "@" word stays in front of the inserted names: "@AB Rappeler" becomes "@AB
    // Concernant", the names, a comma and "Rappeler". Without a blank after it there is no prefix
    // and the whole text follows the names.
    if (text1.startsWith(QLatin1Char('@')) && text1.contains(QLatin1Char(' ')))
        prefixe = text1.left(text1.indexOf(QLatin1Char(' ')) + 1);
    QString reste = text1;
    if (!prefixe.isEmpty())
        reste.remove(prefixe);
    return prefixe + Traduire(QStringLiteral("Concernant")) + QLatin1Char(' ') + prenom + QLatin1Char(' ') + nom +
           QStringLiteral(", ") + reste;
}

}
