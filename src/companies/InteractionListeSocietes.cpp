/*
 * Turns mouse presses and clicks on the company tree into a multi-selection, an opened card, a
 * loaded group or a menu. A gesture takes two calls: boutonEnfonce notes a right press in
 * MenuContextuelDemande and updates the selection, then clicNoeud acts on the node and consumes
 * that note. The selection lives in two places that must change together, the blank-separated
 * numbers of ListeSelection and the grey background of the nodes. The card shown is read through
 * its published fields and serves as the starting point for Ctrl and Shift.
 */
#include "companies/InteractionListeSocietes.h"

#include "shared/CommunicationWindows.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/settings/KeysMessagerie.h"
#include "users/Rights.h"

namespace orv {

using namespace liste_soc;

qint32 numeroSocieteCle(const QString& cle)
{
    QString t = cle.mid(1);
    const qsizetype blanc = t.indexOf(QLatin1Char(' '));
    if (blanc >= 0)
        t.truncate(blanc);
    const double v = valeurNombre(t);
    // The range is checked before the cast, since converting a double outside the range of qint32
    // is undefined. 0 therefore stands for "no company" for the callers.
    return v > 0 && v < 2147483648.0 ? static_cast<qint32>(v) : 0;
}

int hauteurListeCategories(int entrees, int hauteurDessin)
{
    // 3 entries give 800 and 8 give 1800; from 9 on the design height applies.
    return entrees < 9 ? (entrees + 1) * 200 : hauteurDessin;
}

void Label1_Click()
{
    appelerFenetre(fenetresSocietes().AfficherParam, 3);
}

EtatsMenuProspect etatsMenuProspect(const QString& listeSelection)
{
    namespace F = fields::FormProspect;
    // Trimmed because each number in the list is followed by a blank.
    const bool selection = !listeSelection.trimmed().isEmpty();
    EtatsMenuProspect m;
    // A selection enables phone and mail even if the card shown has neither, while the entries
    // that act on a single card go off below.
    m.tel = !champCarte(F::Telephone).isEmpty() || selection;
    m.mail = !champCarte(F::Email).isEmpty() || selection;
    m.modifier = m.creerAO = m.imprimer = m.google = !selection;
    m.ouvrirOrv = champCarte(F::RaisonSociale).contains(QStringLiteral("PARTICULIER"));
    // Fax needs both a number on the card and a configured gateway; a selection does not replace
    // the number.
    m.fax = !champCarte(F::Fax).isEmpty() && !readSetting(keys::MailFax).isEmpty();
    m.supprimer = champCarte(F::Categorie) != Candidats && ADroit(1);
    return m;
}

void InteractionListeSocietes::boutonEnfonce(int bouton, int touches, const QString& cle)
{
    FenetresSocietes& f = fenetresSocietes();
    TreeNodes& arbre = ctx_.liste.arbre();
    EtatListeSocietes& e = ctx_.liste.etat();
    if (bouton == 2)
        e_.MenuContextuelDemande = true;
    else if (bouton == 1)
        // A left press shows no menu: a right press left over from before must not pop one
        // up at the next click on a company.
        e_.MenuContextuelDemande = false;
    // A changed card is saved on the press, before the click that follows can show another company
    // in its place.
    if (bouton == 1 && f.FicheModifiee && f.FicheModifiee())
        appelerFenetre(f.EnregistrerSociete);
    if (touches == 0) {
        appelerFenetre(f.Recherche_GotFocus);
        appelerFenetre(f.oublierCarteSurvolee);
        // Only a left press drops the selection. A plain right press keeps it, so that the menu
        // opened by the click can still apply to it.
        if (bouton == 1) {
            e.ListeSelection.clear();
            arbre.setAllBackColors(FondNormal);
        }
        return;
    }
    if (cle.isEmpty() || !arbre.contains(cle))
        return;
    // Exact values: Shift and Ctrl held together give 3 and change nothing.
    if (touches == 2)
        ctrl(cle);
    else if (touches == 1)
        shift(cle);
}

void InteractionListeSocietes::griser(const QString& cle, qint32 num)
{
    ctx_.liste.etat().ListeSelection += QString::number(num) + QLatin1Char(' ');
    ctx_.liste.arbre().setBackColor(cle, FondSelection);
}

void InteractionListeSocietes::ctrl(const QString& cle)
{
    TreeNodes& arbre = ctx_.liste.arbre();
    EtatListeSocietes& e = ctx_.liste.etat();
    // A node with children is a group, never a member of the selection.
    if (arbre.childCount(cle) > 0)
        return;
    const qint32 num = numeroSocieteCle(cle);
    if (num <= 0)
        return;
    // With company 12 shown and nothing selected, a Ctrl press on 45 gives "12 45 ".
    if (e.ListeSelection.isEmpty()) {
        // The company shown becomes the first member of the selection.
        const QString shown = champCarte(fields::FormProspect::Num).trimmed();
        if (!shown.isEmpty()) {
            e.ListeSelection = shown + QLatin1Char(' ');
            const QString courant = arbre.keyAt(e_.IndexNoeudCourant);
            // Tree positions start at 1; 0 means that no company node has been opened by a click
            // yet, so there is none to colour.
            if (e_.IndexNoeudCourant > 0 && !courant.isEmpty())
                arbre.setBackColor(courant, FondSelection);
        }
    }
    griser(cle, num);
}

void InteractionListeSocietes::shift(const QString& cle)
{
    TreeNodes& arbre = ctx_.liste.arbre();
    // The range runs from the company shown to the pressed one. An empty card gives 0, which the m
    // > 0 tests below never count as seen, so the pressed node is taken alone.
    qint32 lo = static_cast<qint32>(valeurNombre(champCarte(fields::FormProspect::Num)));
    qint32 hi = numeroSocieteCle(cle);
    if (hi < lo)
        std::swap(lo, hi);
    // Both ends must stand in the tree as companies: with one missing the range would run
    // to the end of the tree, so the pressed node alone is taken.
    bool loVu = false;
    bool hiVu = false;
    const int n = arbre.count();
    for (int i = 1; i <= n; ++i) {
        const QString k = arbre.keyAt(i);
        if (arbre.childCount(k) > 0)
            continue;
        const qint32 m = numeroSocieteCle(k);
        loVu = loVu || (m > 0 && m == lo);
        hiVu = hiVu || (m > 0 && m == hi);
    }
    if (!loVu || !hiVu) {
        if (arbre.childCount(cle) == 0 && numeroSocieteCle(cle) > 0)
            griser(cle, numeroSocieteCle(cle));
        return;
    }
    // The flag flips at each end, whichever comes first in the tree, and the ends are greyed by
    // their own test. With leaves 7, 3, 9, 5, company 3 shown and 5 pressed, this takes 3, 9 and
    // 5. When both ends are the same company the two flips cancel out and only that node is taken.
    bool dedans = false;
    for (int i = 1; i <= n; ++i) {
        const QString k = arbre.keyAt(i);
        if (arbre.childCount(k) > 0)
            continue;
        const qint32 m = numeroSocieteCle(k);
        if (m == lo)
            dedans = !dedans;
        if (m == hi)
            dedans = !dedans;
        if (m == lo || m == hi || dedans)
            griser(k, m);
    }
}

void InteractionListeSocietes::fermer()
{
    appelerFenetre(fenetresSocietes().fermerFenetresCarte);
    e_.OuvertureDepuisArbre = false;
}

// The order of the tests matters: private contacts, then a placeholder such as "120 Contacts",
// then a company key, then the category menu, and last a leaf known only by its name or a group to
// open or close. OuvertureDepuisArbre is raised for the length of the call and lowered on each way
// out.
void InteractionListeSocietes::clicNoeud(const QString& cle)
{
    FenetresSocietes& f = fenetresSocietes();
    TreeNodes& arbre = ctx_.liste.arbre();
    EtatListeSocietes& e = ctx_.liste.etat();
    if (cle.isEmpty() || !arbre.contains(cle))
        return;
    e_.OuvertureDepuisArbre = true;
    const QString texte = arbre.text(cle);
    const bool feuille = arbre.childCount(cle) == 0;

    if (texte == ContactsPrives && feuille) {
        e.GroupeOuvert = texte;
        ctx_.InitListe();
        e_.OuvertureDepuisArbre = false;
        return;
    }
    if (texte.right(8) == QLatin1String("Contacts") && valeurNombre(texte) > 0) {
        // "7500 Contacts" asks first; "7000 Contacts" loads at once.
        if (valeurNombre(texte) > SeuilConfirmationGroupe
            && AfficherMessage(QStringLiteral("Le chargement de ces Contacts peut prendre un certain temps. "
                                              "Confirmez-vous ?"),
                               3) == ReponseAnnuler) {
            e_.OuvertureDepuisArbre = false;
            return;
        }
        // The parent's text is taken before InitListe, and `cle` is not used after it. That text
        // also serves as the group's key, checked again because the list has been loaded anew.
        const QString groupe = arbre.text(arbre.parentKey(cle));
        e.GroupeOuvert = groupe;
        ctx_.InitListe();
        if (arbre.contains(groupe))
            arbre.setExpanded(groupe, true);
        fermer();
        return;
    }
    if (valeurNombre(cle.mid(1)) > 0 && feuille) {
        // Kept for ctrl, which greys this node when a selection starts from the company shown.
        e_.IndexNoeudCourant = arbre.indexOf(cle);
        const qint32 num = numeroSocieteCle(cle);
        if (num > 0)
            appelerFenetre(f.AfficherItem, num);
        // After AfficherItem, because the menu's states are computed from the fields of the card
        // shown. The request is dropped even when no menu is connected, so that it cannot serve a
        // later click.
        if (e_.MenuContextuelDemande) {
            if (menuProspect)
                menuProspect(etatsMenuProspect(e.ListeSelection));
            e_.MenuContextuelDemande = false;
        }
        if (readSetting(keys::DejaVu) == QLatin1String("Saisie")) {
            appelerFenetre(f.InfoSaisie_Click);
            // Emptied once used, so that the entry information opens for one click only.
            state().setSetting(keys::DejaVu, QString());
        }
        fermer();
        return;
    }
    if (e.ModeTri == 1 && e_.MenuContextuelDemande) {
        // Stored before the menu, whose chosen entry runs before menuCategorie returns.
        state().setField(fields::FormProspect::NodeSel, texte);
        if (menuCategorie)
            menuCategorie();
        e_.MenuContextuelDemande = false;
    } else if (feuille) {
        // A call in progress belongs to the company still shown: written before the number
        // of the clicked one replaces it.
        if (const auto& valider = communicationWindows().validerAppel)
            valider();
        Database db = ctx_.base();
        if (db) {
            Recordset rs = db.openRecordset(QStringLiteral("select Num from Societes where RaisonSociale = ?"),
                                            {texte}, ReadOnly);
            if (rs.isOpen() && !rs.Eof())
                state().setField(fields::FormProspect::Num, QString::number(rs.toLong(QStringLiteral("Num"))));
        }
        const QString num = champCarte(fields::FormProspect::Num);
        if (!num.isEmpty())
            appelerFenetre(f.AfficherItem, static_cast<qint32>(valeurNombre(num)));
    } else {
        arbre.setExpanded(cle, !arbre.expanded(cle));
    }
    fermer();
}

}
