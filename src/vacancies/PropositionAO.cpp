/*
 * Menu commands that pass a vacancy, a filter or a page number on to windows reached through
 * hooks. Each command puts what the window needs into the shared program state or the hook's
 * argument, then calls the hook if it is filled, so an unset hook opens nothing. Proposing a
 * vacancy forks on the multi-selection: a blank one opens a message to the shown candidate,
 * otherwise its numbers become the SQL condition of a campaign.
 */
#include "vacancies/PropositionAO.h"

#include "shared/Seams.h"

#include "candidates/card/OutilsCV.h"
#include "shared/ComposeWindow.h"
#include "shared/Logs.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/ReportHooks.h"
#include "shell/ShellServices.h"
#include "vacancies/ClicsAO.h"

namespace orv {

CrochetsPropositionAO& crochetsPropositionAO()
{
    static CrochetsPropositionAO c{
        {},
        [](const QString& filtre) {
            // The shell service is looked up at each call, so one installed after this object was
            // built is still used.
            if (shellServices().rafraichirCandidats)
                shellServices().rafraichirCandidats(filtre);
        },
        [](int page) {
            if (shellServices().afficherParam)
                shellServices().afficherParam(page);
        },
    };
    return c;
}

void PropositionAO::MenuMission2_Click(int k, const QString& cvSelectionnes)
{
    const QList<EntreeMission>& menu = liste_.etat().MenuMission;
    // An index outside the current menu returns before any state field is touched.
    if (k < 0 || k >= menu.size())
        return;
    const qint64 n = menu[k].numAO;
    state().setField(proposition_ao::ChampNumContact, state().fieldText(outils_cv::champ::NumContact));
    // Both fields are set before the two paths split, so they stay changed even when no window
    // opens afterwards.
    state().setField(fields::Principale::NumAO, QString::number(n));
    if (cvSelectionnes.trimmed().isEmpty()) {
        JournaliserDebug(QStringLiteral("FormCV.MenuMission2_Click"), QStringLiteral("Calling FormNewMail2"), QString());
        if (!composeDisponible())
            return;
        ComposeFields champs;
        champs.NumSoc = state().fieldText(outils_cv::champ::NumSoc);
        champs.NumContact = state().fieldText(outils_cv::champ::NumContact);
        // The recipient takes the form Prenom Nom<Email>, with no space before the bracket.
        champs.Destinataire = state().fieldText(outils_cv::champ::Prenom) + QLatin1Char(' ')
                              + state().fieldText(outils_cv::champ::Nom) + QLatin1Char('<')
                              + state().fieldText(outils_cv::champ::Email) + QLatin1Char('>');
        composeWindow().ouvrir(champs);
        if (composeWindow().AfficherModele)
            composeWindow().AfficherModele(proposition_ao::ModeleProposition);
        return;
    }
    // The selection is the candidate tree's numbers; only whole numbers go into the condition.
    QStringList numeros;
    // "12 x7 15" keeps 12 and 15 and gives " NumSoc in (select NumSoc from CV where Num in
    // (12,15))".
    for (const QString& piece : cvSelectionnes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 c = piece.toLongLong(&ok);
        if (ok)
            numeros << QString::number(c);
    }
    // Without a usable number the previous Filtre is kept and no campaign starts.
    if (numeros.isEmpty())
        return;
    // Must be set before TypeMailCV, which takes its contacts from this condition.
    state().setField(fields::Principale::Filtre, QStringLiteral(" NumSoc in (select NumSoc from CV where Num in (")
                                                     + numeros.join(QLatin1Char(',')) + QStringLiteral("))"));
    if (crochetsPropositionAO().TypeMailCV)
        crochetsPropositionAO().TypeMailCV();
    state().setField(fields::Principale::EcranEnCours, QStringLiteral("2"));
}

void PropositionAO::MenuListeAOEmail_Click()
{
    state().setField(fields::Principale::EcranEnCours, QStringLiteral("2"));
    if (crochetsPropositionAO().TypeMailCV)
        crochetsPropositionAO().TypeMailCV();
}

void PropositionAO::MenuListeAOAffGroupe_Click()
{
    // The filter is read at click time, as the opening of the group menu left it.
    if (crochetsPropositionAO().AfficherCandidats)
        crochetsPropositionAO().AfficherCandidats(state().fieldText(clics_ao::ChampFiltreGroupe));
}

void PropositionAO::MenuListeAOImpList_Click()
{
    if (reportHooks().ImprimerRequete)
        reportHooks().ImprimerRequete(proposition_ao::TitreListe, state().fieldText(clics_ao::ChampRequeteImpression));
}

void PropositionAO::MenuListeAOMGr_Click()
{
    if (crochetsPropositionAO().AfficherParam)
        crochetsPropositionAO().AfficherParam(proposition_ao::PageProcessus);
}

void CrochetsPropositionAO::seams(SeamList& l) const
{
    l.add("TypeMailCV", TypeMailCV);
    l.add("AfficherCandidats", AfficherCandidats);
    l.add("AfficherParam", AfficherParam);
}

namespace {
// The initialiser registers the hooks when the program loads; the constant itself is not read.
const bool seamsCrochetsPropositionAO = registerSeams("crochetsPropositionAO", [](SeamList& l) { crochetsPropositionAO().seams(l); });
}

}
