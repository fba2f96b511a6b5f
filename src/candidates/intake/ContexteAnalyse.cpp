/*
 * Takes a snapshot of the user, the settings and the window boxes before an analysis, then turns
 * the finished record into the fields other windows read. The snapshot is held by value, so a
 * setting changed later does not reach a provenance already made; the step caption alone travels
 * live, through a callback. Publishing comes after the analysis, and each record published
 * overwrites the fields of the one before.
 */
#include "candidates/intake/AssistImport.h"

#include "cvanalysis/FormModifCVFields.h"
#include "shared/FormMessagerieFields.h"
#include "shared/Helpers.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysCandidats.h"
#include "shell/FormAssistImportFields.h"

// Where the CV intake meets the running program: the context an analysis is given, read from
// the program state when its caller makes the provenance, and what the windows read of its
// record, written back once it returns. The engine itself reads and writes neither.
namespace orv {

ContexteAnalyse ContexteAnalyse::programme()
{
    const ProgramState& st = state();
    ContexteAnalyse c;
    c.utilisateur = st.Utilisateur;
    // The department needs both the setting at 1 and a non-empty name; otherwise the user's own
    // name stands.
    c.utilisateurCV = st.settingInt(keys::ServicepourCV) == 1 && !st.MonService.isEmpty() ? st.MonService
                                                                                          : st.Utilisateur;
    c.dossierDonnees = st.Chemin;
    c.journalDebug = st.DebugMode == 1;
    c.commande = st.Commande;
    c.majCVAutorisee = st.settingInt(keys::CVMAJOK) != 0;
    c.baseGardeeOuverte = st.fieldOn(fields::FormMessagerie::reanalPJ);
    c.lignesResultat = assistImport().lignesResultat;
    c.assistantAffiche = FormVisible(fields::FormAssistImport::Window);
    // An open edit window gives a value even when its boxes are empty; a closed one leaves the
    // optional unset.
    if (FormVisible(fields::FormModifCV::Window)) {
        auto typee = [&](const char* boite) {
            return st.fieldText(QStringLiteral("FormModifCV.") + QString::fromLatin1(boite));
        };
        c.saisie = IdentiteSaisie{typee("Nom"), typee("Prenom"), typee("Email"), typee("CP")};
    }
    // Captures nothing and finds the engine at each call, so copies of the context can outlive
    // this function.
    c.etape = [](const QString& texte) { assistImport().setLabel1(texte); };
    return c;
}

const CandidatAnalyse& publierAnalyse(const CandidatAnalyse& r)
{
    ProgramState& st = state();
    if (r.fichierLu)
        st.setField(fields::FormAssistImport::NomFichier, *r.fichierLu);
    // Zero means no row, so it is written as an empty text: 42 gives "42", 0 gives "".
    auto numero = [](qint64 n) { return n > 0 ? QString::number(n) : QString(); };
    st.setField(QStringLiteral("FormAssistImport.Nom"), r.nom);
    st.setField(QStringLiteral("FormAssistImport.Prenom"), r.prenom);
    st.setField(QStringLiteral("FormAssistImport.Num"), numero(r.num));
    st.setField(QStringLiteral("FormAssistImport.NumSoc"), numero(r.numSocVu));
    // When no candidate was reached, the main window keeps its current one; both numbers change
    // together.
    if (r.numSocVu > 0) {
        st.setField(fields::Principale::NumSoc, r.numSocVu);
        st.setField(fields::Principale::NumCV, r.numCVVu);
    }
    // Stricter than the assistant's NumSoc above: a candidate found whose update failed shows
    // there but leaves this field empty.
    st.setField(fields::FormMessagerie::numsocMail, r.ok ? numero(r.numSoc) : QString());
    if (r.creationTentee)
        assistImport().CVCree = true;
    return r;
}

}
