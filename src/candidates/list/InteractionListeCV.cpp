/*
 * Turns mouse gestures on the candidate tree into selections, status changes and instructions for
 * the window. A gesture runs through three calls: deplacement notes the group under the pointer,
 * boutonEnfonce records the pressed node, the button and the keys, and clicNoeud reads that state
 * to decide between a drop and a click, then answers with a SuiteClic. The state passes between
 * them in e_ and in the list's own SelectionCV, so the press must come before the click. A
 * confirmed drop goes through deposer, which calls ChangerStatutCV for each candidate and then
 * writes the CV rows.
 */
#include "candidates/list/InteractionListeCV.h"

#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/FormCVFields.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysConnexion.h"
#include "shared/Triggers.h"
#include "users/Rights.h"

#include <QFileInfo>
#include <QSet>

namespace orv {

using namespace liste_cv;

namespace {

// Grey marks the nodes held in SelectionCV; white is put back when the selection is dropped.
const int Gris = couleurRGB(192, 192, 192);
const int Blanc = couleurRGB(255, 255, 255);

}

// "s123" gives 123, "s12ab" gives 12 and "s" gives 0.
qint64 numeroCle(const QString& cle)
{
    qint64 v = 0;
    // isDigit also accepts the digits of other scripts, whose codes would give wrong values here;
    // the limit of 128 keeps ASCII only.
    for (qsizetype i = 1; i < cle.size() && cle[i].isDigit() && cle[i].unicode() < 128; ++i) {
        v = v * 10 + (cle[i].unicode() - u'0');
        // Stopping just above 10^12 keeps the next multiplication far from overflowing 64 bits;
        // such a key counts as having no number.
        if (v > 1000000000000LL)
            return 0;
    }
    return v;
}

// The order of the tests matters: key prefixes and captions of special nodes come first, because
// by child count alone a file or web node without children would pass for a candidate.
GenreNoeud genreNoeud(const TreeNodes& arbre, const QString& cle)
{
    const QString texte = arbre.text(cle);
    if (cle.startsWith(QStringLiteral("ko")) || texte.contains(QStringLiteral("Non intégrés")))
        return GenreNoeud::FichierIllisible;
    if (cle.startsWith(QStringLiteral("kp")) || texte == QStringLiteral("Problème integration"))
        return GenreNoeud::FichierErreur;
    if (cle.startsWith(QStringLiteral("CVdet")))
        return GenreNoeud::LanceurWeb;
    if (cle.startsWith(QStringLiteral("CRS")) || cle.startsWith(QStringLiteral("http")))
        return GenreNoeud::ResultatWeb;
    // Tested before the child count, so that a count node without children is not taken for a
    // candidate.
    if (numeroCle(cle) == 0 && texte.contains(QStringLiteral(" Contacts")))
        return GenreNoeud::GroupeNonCharge;
    if (arbre.childCount(cle) > 0)
        return GenreNoeud::Groupe;
    return GenreNoeud::Candidat;
}

Database InteractionListeCV::db()
{
    return base ? base() : OuvrirBase();
}

// Records the press for the click that follows, then extends the selection: touches 2 adds one
// leaf, touches 1 adds a range. Keys containing a colon are never added by these keys.
void InteractionListeCV::boutonEnfonce(int bouton, int touches, const QString& cle)
{
    TreeNodes& arbre = liste_.arbre();
    EtatListeCV& l = liste_.etat();
    if (cle.isEmpty() || !arbre.contains(cle))
        return;
    e_.NumGlisse = numeroCle(cle);
    e_.EtatTouches = touches;
    // Set to true again only after the visibility check, so a refused right press leaves it false
    // and clicNoeud offers no menu.
    e_.ClicDroit = false;
    if (bouton == 2) {
        Database d = db();
        Recordset rs = d ? d.openRecordset(QStringLiteral("Select Utilisateur, NomFichier from CV where Num = ?"),
                                           {e_.NumGlisse}, ReadOnly)
                         : Recordset();
        const bool ligne = rs.isOpen() && !rs.Eof();
        if (ligne && ADroit(16) && !PeutVoir(rs.text(QStringLiteral("Utilisateur"))))
            return;
        const QString nom = ligne ? rs.text(QStringLiteral("NomFichier")) : QString();
        const qsizetype point = nom.lastIndexOf(QLatin1Char('.'));
        // Only the part from the last dot counts, in either case: "cv.v2.pdf" qualifies, a name
        // without a dot does not.
        e_.reanalPDF = point >= 0 && nom.mid(point).compare(QStringLiteral(".PDF"), Qt::CaseInsensitive) == 0;
        e_.ClicDroit = true;
    }
    const bool feuille = arbre.childCount(cle) == 0;
    if (touches == 2 && feuille && !cle.contains(QLatin1Char(':'))) {
        // The first addition also takes in the candidate on the card: with 12 shown and s15
        // pressed, the selection becomes "12 15 ".
        if (l.SelectionCV.isEmpty()) {
            l.SelectionCV = numAffiche() + QLatin1Char(' ');
            arbre.setBackColor(arbre.keyAt(e_.IndexNoeudAffiche), Gris);
        }
        l.SelectionCV += cle.mid(1) + QLatin1Char(' ');
        arbre.setBackColor(cle, Gris);
    }
    if (touches == 1 && !cle.contains(QLatin1Char(':'))) {
        const qint64 a = numAffiche().trimmed().toLongLong();
        const qint64 b = e_.NumGlisse;
        // Both ends must be leaves of the tree; otherwise only the pressed node is taken
        // (a range with a missing end would run to the end of the tree).
        bool finA = false, finB = false;
        const int n = arbre.count();
        for (int i = 1; i <= n; ++i) {
            const QString k = arbre.keyAt(i);
            if (arbre.childCount(k) > 0)
                continue;
            const qint64 num = numeroCle(k);
            finA = finA || num == a;
            finB = finB || num == b;
        }
        // When both ends are the same candidate the range below would open and never close, so
        // this case also takes the single node.
        if (!finA || !finB || a == b) {
            if (feuille) {
                l.SelectionCV += cle.mid(1) + QLatin1Char(' ');
                arbre.setBackColor(cle, Gris);
            }
            return;
        }
        // The range opens at whichever end comes first in the tree. With leaves 3, 7, 9, 12 and
        // ends 12 and 7, it opens at 7, takes 9 and closes at 12.
        bool dedans = false;
        for (int i = 1; i <= n; ++i) {
            const QString k = arbre.keyAt(i);
            if (arbre.childCount(k) > 0)
                continue;
            const qint64 num = numeroCle(k);
            const bool bout = num == a || num == b;
            if (bout)
                dedans = !dedans;
            // The closing end has already set dedans back to false, so bout is what keeps it in
            // the range.
            if (bout || dedans) {
                arbre.setBackColor(k, Gris);
                l.SelectionCV += k.mid(1) + QLatin1Char(' ');
            }
        }
    }
}

void InteractionListeCV::deplacement(int boutons, const QString& cle)
{
    TreeNodes& arbre = liste_.arbre();
    if (cle.isEmpty() || !arbre.contains(cle))
        return;
    const QString parent = arbre.parentKey(cle);
    // Updated only while no button is down, so during a drag it keeps the group the gesture
    // started from.
    if (boutons == 0 && !parent.isEmpty())
        e_.GroupeDepart = arbre.text(parent);
    // A node without a parent is itself a group, so its own caption is used; a drop may thus land
    // on the heading or on one of its candidates.
    e_.GroupeSurvole = parent.isEmpty() ? arbre.text(cle) : arbre.text(parent);
    const int index = arbre.indexOf(cle);
    EtatListeCV& l = liste_.etat();
    // The text is built on the first pass over an index and kept, for the first 200 nodes:
    // "caption - 123" for key s123.
    if (index <= 200 && l.InfosCandidats.value(index).isEmpty())
        l.InfosCandidats[index] = arbre.text(cle) + QStringLiteral(" - ") + cle.mid(1);
}

// Ends the gesture. A drop is settled first, then file and web nodes, which return before the
// selection is touched; only then come groups and candidates.
SuiteClic InteractionListeCV::clicNoeud(const QString& cle)
{
    TreeNodes& arbre = liste_.arbre();
    EtatListeCV& l = liste_.etat();
    SuiteClic s;
    if (!arbre.contains(cle))
        return s;
    // A drop needs TriCV at 1, a different group under the pointer and a numbered node pressed.
    // Without the change of group, an ordinary click would ask for a status change.
    if (l.TriCV == 1 && e_.GroupeSurvole != e_.GroupeDepart && e_.NumGlisse > 0) {
        deposer();
        s.depose = true;
        return s;
    }
    // The press is used up here, so a click without a new press cannot be taken for a drop.
    e_.NumGlisse = -1;
    const GenreNoeud genre = genreNoeud(arbre, cle);
    switch (genre) {
    case GenreNoeud::FichierIllisible:
    case GenreNoeud::FichierErreur: {
        const bool illisible = genre == GenreNoeud::FichierIllisible;
        const bool racine = cle == CleNonIntegres || cle == CleProblemeIntegration;
        const QString dossier = platform::privateTempFolder()
                                + (illisible ? QStringLiteral("/Illisibles/") : QStringLiteral("/ErreurInt/"));
        if (e_.ClicDroit) {
            e_.CleFichierKO = cle;
            // A root node stands for all its files; for a single file, only the last path
            // component of the caption is joined to the folder.
            s.fichier = racine ? QStringLiteral("Tous") : dossier + QFileInfo(arbre.text(cle)).fileName();
            s.forcerCreation = !racine;
            s.menu = SuiteClic::Menu::FichiersKO;
        } else {
            s.viderCarte = true;
            // A set-aside file is shown as its plain text, never opened by the browser.
            if (illisible && !racine) {
                s.fichier = dossier + QFileInfo(arbre.text(cle)).fileName();
                s.afficherTexteFichier = true;
            }
        }
        return s;
    }
    case GenreNoeud::LanceurWeb:
        s.rechercheWeb = true;
        return s;
    case GenreNoeud::ResultatWeb:
        e_.NoeudCourant.clear();
        s.resultatWeb = true;
        return s;
    default:
        break;
    }
    // A plain left click abandons the multiple selection. A right click or a held key keeps it.
    if (!e_.ClicDroit && e_.EtatTouches == 0 && !l.SelectionCV.isEmpty()) {
        l.SelectionCV.clear();
        arbre.setAllBackColors(Blanc);
    }
    e_.NoeudCourant = cle;
    if (genre == GenreNoeud::GroupeNonCharge)
        return groupeNonCharge(cle);
    l.GroupeOuvert.clear();
    e_.NumCourant = numeroCle(cle);
    arbre.setSelected(cle);
    if (genre == GenreNoeud::Candidat) {
        const int index = arbre.indexOf(cle);
        if (!e_.ClicDroit || index != e_.IndexNoeudAffiche) {
            e_.IndexNoeudAffiche = index;
            // A left click on the candidate shown shows her again as the base holds her now:
            // another workstation may have saved her since (the card's own typed values were
            // saved at the press). A right click keeps the card for its menu.
            if (e_.EtatTouches == 0 && (!e_.ClicDroit || numAffiche() != QString::number(e_.NumCourant)) && afficherItem) {
                afficherItem(e_.NumCourant);
                // A candidate the card did not take (a server that stopped answering, one the
                // user may not see): the tree stays on the one the card shows.
                const QString montre = numAffiche();
                // Candidate keys are "s" followed by the number, so the node of the candidate
                // still on the card can be found from numAffiche.
                const QString cleMontre = QStringLiteral("s") + montre;
                if (!montre.isEmpty() && montre != QString::number(e_.NumCourant) && arbre.contains(cleMontre)) {
                    arbre.setSelected(cleMontre);
                    e_.NoeudCourant = cleMontre;
                    e_.NumCourant = numeroCle(cleMontre);
                    e_.IndexNoeudAffiche = arbre.indexOf(cleMontre);
                }
            }
        }
        if (e_.ClicDroit)
            s.menu = SuiteClic::Menu::Candidat;
        return s;
    }
    const bool synchro = readSetting(keys::ModeSynchro);
    s.renommer = l.TriCV == 1 && !synchro;
    if (!e_.ClicDroit)
        return s;
    QStringList membres;
    const QString texte = arbre.text(cle);
    const int n = arbre.count();
    for (int i = 1; i <= n; ++i) {
        const QString k = arbre.keyAt(i);
        const QString p = arbre.parentKey(k);
        // Members are found by their parent's caption, not by its key. Leaves s4 and s9 under the
        // clicked group give "4,9".
        if (arbre.childCount(k) == 0 && !p.isEmpty() && arbre.text(p) == texte)
            membres << k.mid(1);
    }
    e_.MembresGroupe = membres.join(QLatin1Char(',')).remove(QStringLiteral("Attente,"));
    s.supprimerGroupe = !synchro;
    s.menu = SuiteClic::Menu::Parent;
    return s;
}

// Replaces the count node of a summarised group by its candidates, reloading the list with that
// group open.
SuiteClic InteractionListeCV::groupeNonCharge(const QString& cle)
{
    TreeNodes& arbre = liste_.arbre();
    SuiteClic s;
    // Answer 7 gives up before anything has changed, so the count node stays and can be clicked
    // again.
    if (nombreEnTete(arbre.text(cle)) > 700
        && AfficherMessage(QStringLiteral("Le chargement de ces Contacts peut prendre un certain temps. Confirmez-vous ?"), 4)
               == 7)
        return s;
    const QString parent = arbre.parentKey(cle);
    const QString groupe = arbre.text(parent);
    // InitListeCV takes no argument, so the group's name has to be in GroupeOuvert before the
    // call.
    liste_.etat().GroupeOuvert = groupe;
    liste_.InitListeCV();
    // The caption serves as key here, as status groups have the same text for both.
    arbre.setExpanded(groupe, true);
    arbre.setExpanded(arbre.parentKey(groupe), true);
    arbre.remove(cle);
    return s;
}

// Moves the dragged candidate and the selection to the group under the pointer after confirmation.
// Refused or not, the gesture state is reset at the end.
void InteractionListeCV::deposer()
{
    TreeNodes& arbre = liste_.arbre();
    EtatListeCV& l = liste_.etat();
    const QString groupe = e_.GroupeSurvole;
    // Only a status group takes a drop: its key is its caption, unlike the special roots.
    const bool statut = arbre.contains(groupe) && arbre.text(groupe) == groupe && groupe != CVSupprimes;
    if (statut
        && AfficherMessage(QStringLiteral("Confirmez-vous le changement de statut de(s) CV sélectionné(s) vers ") + groupe
                               + QStringLiteral(" ?"),
                           4)
               == 6) {
        // Each candidate once, the dragged one first.
        QList<qint64> nums;
        QSet<qint64> vus;
        // With 15 dragged and "12 15 " selected, the list is 15 then 12; parts that are not
        // positive numbers are dropped.
        const QStringList morceaux =
            (QString::number(e_.NumGlisse) + QLatin1Char(' ') + l.SelectionCV).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& m : morceaux) {
            bool ok = false;
            const qint64 n = m.toLongLong(&ok);
            if (ok && n > 0 && !vus.contains(n)) {
                vus.insert(n);
                nums << n;
            }
        }
        Database d = db();
        QStringList liste;
        for (qint64 n : nums) {
            // The old status must be read before the update below overwrites it, as the history
            // event quotes it.
            const QString ancien =
                d ? d.scalar(QStringLiteral("Select StatutCV from CV where Num = ?"), {n}).toString() : QString();
            ChangerStatutCV(n, groupe, ancien);
            liste << QString::number(n);
        }
        // One statement covers the whole selection. The list is built from parsed integers, so it
        // holds only digits and commas.
        if (d && !liste.isEmpty())
            d.execute(QStringLiteral("Update CV set StatutCV = ? where Num in (") + liste.join(QLatin1Char(','))
                          + QLatin1Char(')'),
                      {groupe});
    }
    // Making both groups equal keeps the next click from being taken for the same drop.
    e_.GroupeDepart = e_.GroupeSurvole;
    e_.NumGlisse = -1;
    l.SelectionCV.clear();
}

void InteractionListeCV::ChangerStatutCV(qint64 num, const QString& nouveau, const QString& ancien)
{
    TreeNodes& arbre = liste_.arbre();
    const QString cle = QStringLiteral("s") + QString::number(num);
    // If the candidate or the target group is not in the tree, there is nothing to move and the
    // whole list is rebuilt.
    if (arbre.contains(cle) && arbre.contains(nouveau)) {
        const QString texte = arbre.text(cle);
        const int image = arbre.image(cle);
        // Caption and image are read beforehand, since they go with the node, and the same key is
        // then added under the new group.
        arbre.remove(cle);
        arbre.add(nouveau, cle, texte, image);
    } else {
        liste_.InitListeCV();
    }
    Database d = db();
    // Without a database the tree has already moved, but no event is written and no trigger fires.
    if (!d)
        return;
    const QVariant soc = d.scalar(QStringLiteral("select Numsoc from CV where Num = ?"), {num});
    // Read once, so that both dates of the event are identical.
    const QDateTime maintenant = Clock::now();
    d.execute(QStringLiteral("Insert into Evenements(NumSoc,DateEvenement,DateCreationEvt,Utilisateur,Detail) "
                             "values (?, ?, ?, ?, ?)"),
              {soc.toInt(), maintenant, maintenant, state().Utilisateur,
               QStringLiteral("Changement de StatutCV de : ") + ancien + QStringLiteral(" vers ") + nouveau});
    state().setField(fields::FormCV::StatutCVec, nouveau);
    // DeclencherProcessus receives only a number, so the new status and the company are put in the
    // shared state before the call. A null company number becomes 0.
    contexteDeclencheur().ValeurDeclencheur.clear();
    contexteDeclencheur().NumSocDeclencheur = soc.toInt();
    DeclencherProcessus(7);
}

}
