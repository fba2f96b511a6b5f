/*
 * Turns presses and clicks on the vacancy tree into actions. boutonEnfonce() records the button
 * and may arm a carry in CVGlisse; clicNoeud() then imports or opens a web offer, hands a carried
 * candidate to the drop, or passes to clicOrdinaire(), which acts on the node's kind. ClicDroitAO
 * links press and click, so the press must come first. Calls to other windows go through
 * replaceable hooks, and values for later menu commands are left in the program state.
 */
#include "vacancies/ClicsAO.h"

#include "shared/Seams.h"

#include "candidates/web/CVWebImport.h"
#include "candidates/web/CVWebRecherche.h"
#include "database/FilterLiteral.h"
#include "platform/Launcher.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"

namespace orv {

// The single shared set of hooks, built on first call. The first three start empty, which is why
// callers test a hook before calling it.
CrochetsClicsAO& crochetsClicsAO()
{
    static CrochetsClicsAO c{
        {},
        {},
        {},
        [](const QString& url) { return platform::openUrl(url); },
        [](const QString& adresse) { modCVWeb().ImporterOffreWeb(adresse); },
        [](TreeNodes& arbre, const QString& texte, const QString& racine) {
            RechercherOffresWeb(arbre, texte, QString(), racine);
        },
    };
    return c;
}

namespace {

// Looks for the scheme anywhere in the key, which is enough to class a node as a web offer.
// Opening it in the browser requires the stricter adresseWeb(), where the key must begin with the
// scheme.
bool cleWeb(const QString& cle)
{
    return cle.contains(QStringLiteral("http:"), Qt::CaseInsensitive) || cle.contains(QStringLiteral("https:"), Qt::CaseInsensitive);
}

// Only a web page address is handed to the browser: a key is outside text (read from a job
// board) and must never start a program or open a local file.
bool adresseWeb(const QString& cle)
{
    return cle.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
           || cle.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

// Cuts a node's text at the first " (": "Pressentis (3)" gives "Pressentis". A name that itself
// contains " (" is cut there too.
QString sansCompteAO(const QString& texte)
{
    const qsizetype p = texte.indexOf(QStringLiteral(" ("));
    return p < 0 ? texte : texte.left(p);
}

}  // namespace

// Classes a node by its key, except for the "Offres" test, which reads its text. The order of the
// tests matters: web keys are taken out first, since an address may contain any of the later
// marks. "s12" is a vacancy; "s12 Cat1" fails that test because of its blank, and ends as a group.
GenreNoeudAO genreNoeudAO(const TreeNodes& arbre, const QString& cle, int triAO)
{
    if (arbre.text(cle).startsWith(QStringLiteral("Offres")))
        return GenreNoeudAO::Ignore;
    if (cleWeb(cle))
        return GenreNoeudAO::OffreWeb;
    if (cle.startsWith(QLatin1Char('s')) && cle.contains(QStringLiteral("Det")))
        return GenreNoeudAO::Candidat;
    if (cle.startsWith(QLatin1Char('s')) && !cle.contains(QLatin1Char(' ')))
        return GenreNoeudAO::Poste;
    // The company test works by elimination, so it must exclude groups, launchers and roots
    // itself. With another triAO the same key falls through to Autre.
    if (triAO == 0 && !cle.contains(QStringLiteral(" Cat")) && !cle.contains(QStringLiteral("AOdet"))
        && !cle.contains(QStringLiteral("AOroot")) && cle != liste_ao::RacineBase)
        return GenreNoeudAO::Societe;
    if (cle.contains(QStringLiteral(" Cat")))
        return GenreNoeudAO::Groupe;
    if (cle.contains(QStringLiteral("AOdet")))
        return GenreNoeudAO::Lanceur;
    return GenreNoeudAO::Autre;
}

// A right press only sets the flag. Any other press clears it and, on a node whose text contains "
// - ", arms the carry and notes the group the candidate leaves, without its count.
void ClicsAO::boutonEnfonce(int bouton, const QString& cle)
{
    if (bouton == 2) {
        ClicDroitAO = true;
        return;
    }
    ClicDroitAO = false;
    TreeNodes& arbre = liste_.arbre();
    if (!cle.isEmpty() && arbre.text(cle).contains(QStringLiteral(" - "))) {
        CVGlisse = numeroNoeudAO(cle);
        state().setField(depot_ao::ChampGroupeDepart, sansCompteAO(arbre.text(arbre.parentKey(cle))));
    }
}

// Ends a gesture. While a drop is running, or on an "Offres" node, the click is refused with
// ignore set and CVGlisse untouched.
SuiteClicAO ClicsAO::clicNoeud(const QString& cle)
{
    TreeNodes& arbre = liste_.arbre();
    SuiteClicAO suite;
    if (arbre.text(cle).left(6) == QLatin1String("Offres") || liste_.etat().ListeAOOccupee) {
        suite.ignore = true;
        return suite;
    }
    // Tested before the carry, so a candidate brought onto a web offer is never passed to
    // DeposerCandidats().
    if (cleWeb(cle)) {
        if (ClicDroitAO) {
            if (adresseWeb(cle) && crochetsClicsAO().ouvrirUrl)
                crochetsClicsAO().ouvrirUrl(cle);
        } else {
            // The value -2 marks the import while it runs; being below 0, it cannot pass for a
            // carried candidate in the test further down.
            CVGlisse = -2;
            arbre.setForeColor(cle, couleurRGB(128, 128, 128));
            if (crochetsClicsAO().ImporterOffreWeb)
                crochetsClicsAO().ImporterOffreWeb(cle);
            CVGlisse = -1;
        }
        return suite;
    }
    if (CVGlisse > 0) {
        // The drop is offered the click while it runs: a click meanwhile is not taken.
        liste_.etat().ListeAOOccupee = true;
        const IssueDepot issue = depot_.DeposerCandidats(cle, CVGlisse, CVSelectionnes);
        // Must be cleared on every path after the drop, or all later clicks would be ignored.
        liste_.etat().ListeAOOccupee = false;
        // This refusal leaves CVGlisse as it is, so the candidate is still carried and can be
        // dropped elsewhere.
        if (issue == IssueDepot::RefusCVWeb)
            return suite;
        // Only ClicOrdinaire goes on to the normal click; any other answer means the gesture was
        // used up by the drop.
        if (issue != IssueDepot::ClicOrdinaire) {
            CVGlisse = -1;
            return suite;
        }
    }
    suite = clicOrdinaire(cle);
    CVGlisse = -1;
    return suite;
}

// Acts on the node's kind and fills in the menu to open. Every case clears ClicDroitAO after its
// last use, so a right press counts for one click only.
SuiteClicAO ClicsAO::clicOrdinaire(const QString& cle)
{
    TreeNodes& arbre = liste_.arbre();
    SuiteClicAO suite;
    const qint64 num = numeroNoeudAO(cle);
    state().setField(clics_ao::ChampNumAOec, num);
    switch (genreNoeudAO(arbre, cle, liste_.etat().TriAO)) {
    case GenreNoeudAO::Candidat: {
        // The card is left alone only on a right click on the candidate already shown. That also
        // spares the multi-selection: with 42 on the card and "42 57 " selected, right-clicking 42
        // offers fusionner, while right-clicking 60 opens 60 and empties the selection.
        if (state().fieldText(depot_ao::ChampNumCV).trimmed() != QString::number(num) || !ClicDroitAO) {
            if (crochetsClicsAO().AfficherItem)
                crochetsClicsAO().AfficherItem(num);
            CVSelectionnes.clear();
        }
        if (ClicDroitAO) {
            // Two levels up: the candidate's parent is its group, and the group's parent is the
            // vacancy.
            const QString poste = arbre.parentKey(arbre.parentKey(cle));
            liste_.etat().MenuMissionXLibelle = QStringLiteral("Affecter à ") + arbre.text(poste) + QStringLiteral(" dans ");
            // Written before associerA is worked out below, since that test reads this field back.
            state().setField(fields::Principale::NumAO, QString::number(numeroNoeudAO(poste)));
            suite.menu = SuiteClicAO::Menu::Candidat;
            suite.missionsActives = arbre.count() > 0;
            suite.fusionner = !CVSelectionnes.isEmpty();
            suite.modifier = CVSelectionnes.isEmpty();
            suite.associerA = !state().fieldText(fields::Principale::NumAO).isEmpty() && CVSelectionnes.isEmpty();
            liste_.etat().MenuMissionXActif = suite.associerA;
        }
        ClicDroitAO = false;
        break;
    }
    case GenreNoeudAO::Poste:
        if (ClicDroitAO)
            suite.menu = SuiteClicAO::Menu::AO;
        else if (crochetsClicsAO().FormAOAfficherAO)
            crochetsClicsAO().FormAOAfficherAO(num);
        ClicDroitAO = false;
        break;
    case GenreNoeudAO::Societe: {
        state().setField(clics_ao::ChampEcranEnCours, QStringLiteral("0"));
        Database db = liste_.base();
        // The company is found by the node's text, not its key. If no row matches, the result is
        // invalid and no screen opens.
        const QVariant n = db ? db.scalar(QStringLiteral("Select Num from Societes where RaisonSociale = ?"), {arbre.text(cle)})
                              : QVariant();
        if (n.isValid() && crochetsClicsAO().FormProspectAfficherItem)
            crochetsClicsAO().FormProspectAfficherItem(n.toLongLong());
        ClicDroitAO = false;
        break;
    }
    case GenreNoeudAO::Groupe:
        // Only a group shown in bold gets a menu; a left click on a group does nothing more than
        // clear the flag.
        if (ClicDroitAO && arbre.bold(cle)) {
            // The group's own vacancy, which its key carries: the current vacancy may be
            // another one when the vacancy card was opened meanwhile.
            const QString g = filterLiteral(sansCompteAO(arbre.text(cle)));
            const QString n = QString::number(numeroNoeudAO(cle));
            state().setField(fields::Principale::NumAO, n);
            // One subquery serves all three stored texts. For "Pressentis (3)" under vacancy 12 it
            // picks the NumCV of CVAO rows with NumAO 12 and category Pressentis. The texts are
            // kept for later commands, so values cannot be bound here and the name goes through
            // filterLiteral().
            const QString sous = QStringLiteral("(select NumCV from CVAO wHere NumAO = ") + n + QStringLiteral(" and Categorie = ")
                                 + g + QLatin1Char(')');
            state().setField(clics_ao::ChampFiltre,
                             QStringLiteral(" Societes.num in (select NumSoc from CV wHere Num in ") + sous + QLatin1Char(')'));
            state().setField(clics_ao::ChampRequeteImpression,
                             QStringLiteral("Select Nom,Prenom,Fonction,CP,NiveauBac,StatutCV from CV where Num in ") + sous);
            state().setField(clics_ao::ChampFiltreGroupe, QStringLiteral("where Num in ") + sous);
            suite.menu = SuiteClicAO::Menu::Groupe;
        }
        ClicDroitAO = false;
        break;
    case GenreNoeudAO::Lanceur:
        ClicDroitAO = false;
        // The launcher's parent is passed as the root for the search, not the launcher itself.
        if (crochetsClicsAO().RechercherOffresWeb)
            crochetsClicsAO().RechercherOffresWeb(arbre, ListeAO::RechercheAO(), arbre.parentKey(cle));
        break;
    default:
        ClicDroitAO = false;
        break;
    }
    return suite;
}

// Lists the hooks under their names; a hook added to the struct needs its line here to be listed
// as well.
void CrochetsClicsAO::seams(SeamList& l) const
{
    l.add("AfficherItem", AfficherItem);
    l.add("FormAOAfficherAO", FormAOAfficherAO);
    l.add("FormProspectAfficherItem", FormProspectAfficherItem);
    l.add("ouvrirUrl", ouvrirUrl);
    l.add("ImporterOffreWeb", ImporterOffreWeb);
    l.add("RechercherOffresWeb", RechercherOffresWeb);
}

namespace {
// Initialising this constant performs the registration at program start. The hooks are built on
// first use, so the order in which source files are initialised does not matter.
const bool seamsCrochetsClicsAO = registerSeams("crochetsClicsAO", [](SeamList& l) { crochetsClicsAO().seams(l); });
}

}
