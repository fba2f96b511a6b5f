#pragma once
#include <QList>
#include <QString>
#include <functional>

#include "events/FormActionFields.h"
#include "shared/FormCVFields.h"
#include "shared/FormProspectFields.h"
#include "shared/PrincipaleFields.h"
#include "templates/FormNewModelesFields.h"

// What the token merge asks of the windows it reads beyond their published fields, and of
// the CV renderer of a higher module. The windows install these when they are loaded and
// clear them when they go; an empty function is a window (or a renderer) that is not there.
//
// Fields the merge reads from the program state, by name (the windows publish them):
namespace orv {

class SeamList;

namespace champ {
// Candidate card.
inline const QString& FormCVNum = ::orv::fields::FormCV::Num;
inline const QString& FormCVNumSoc = fields::FormCV::NumSoc;
inline const QString& FormCVNumContact = ::orv::fields::FormCV::NumContact;
inline const QString FormCVContenuCV = QStringLiteral("FormCV.ContenuCV");
inline const QString& FormCVMotsEnGras = fields::FormCV::MotsEnGras;
// Whether element 0 of the card's word-processing views (the CV view) is visible.
inline const QString& FormCVTTViewVisible = ::orv::fields::FormCV::TTView0Visible;
// Company card.
inline const QString& FormProspectNum = fields::FormProspect::Num;
inline const QString& FormProspectRaisonSociale = ::orv::fields::FormProspect::RaisonSociale;
inline const QString& FormProspectAdresse1 = ::orv::fields::FormProspect::Adresse1;
inline const QString& FormProspectAdresse2 = ::orv::fields::FormProspect::Adresse2;
inline const QString& FormProspectCP = ::orv::fields::FormProspect::CP;
inline const QString& FormProspectVille = ::orv::fields::FormProspect::Ville;
// Event card.
inline const QString& FormActionJourJ = fields::FormAction::JourJ;
inline const QString& FormActionHeure = ::orv::fields::FormAction::Heure;
inline const QString& FormActionTypedAction = ::orv::fields::FormAction::TypedAction;
inline const QString& FormActionTexteAction = ::orv::fields::FormAction::TexteAction;
// Finance window.
inline const QString FormDetailFinanceRemise = QStringLiteral("FormDetailFinance.Remise");
inline const QString FormDetailFinancePourcentage = QStringLiteral("FormDetailFinance.Pourcentage");
// Template editor: the name of the selected template.
inline const QString& FormNewModelesListeModeles = ::orv::fields::FormNewModeles::ListeModeles;
// Main window: the current vacancy.
inline const QString& PrincipaleNumAO = ::orv::fields::Principale::NumAO;
}

// A control of a window as the merge reads it: its name and its text. Controls without a
// text (pictures, timers, labels) are not listed.
struct ControlText {
    QString name;
    QString text;
};

struct MergeWindowHooks {
    // Candidate card: render the CV view again (after its highlighted words were cleared).
    std::function<void()> afficherImageCV;
    // Candidate card: the CV view saved as HTML, or "-1" when that fails.
    std::function<QString()> getTxHtml;
    // Candidate card: the inner HTML of the body of its HTML CV view.
    std::function<QString()> cvBrowserBodyHtml;
    // The controls of the candidate card, of the company card and of the finance window,
    // in the window's control order.
    std::function<QList<ControlText>()> candidateControls;
    std::function<QList<ControlText>()> companyCardControls;
    std::function<QList<ControlText>()> financeControls;
    // Brings the finance window up (opening it on the company card's company) and puts the
    // company name in its field Soc. The window publishes "FormDetailFinance.Visible".
    std::function<void(const QString& soc)> showFinanceWindow;
    // The CV renderers of the CV analysis (FormaterCVHtml with its second argument, and
    // FormaterSectionHtml).
    std::function<QString(const QString& texte, bool modeVue)> formaterCVHtml;
    std::function<QString(const QString& texte)> formaterSectionHtml;

    void seams(SeamList& l) const;
};

MergeWindowHooks& mergeWindows();

}
