#include "cvanalysis/HtmlCV.h"

#include "cvanalysis/FormModifCVFields.h"
#include "shared/FormCVFields.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "cvanalysis/NomsFenetres.h"
#include "templates/FormNewModelesFields.h"

// The windows a CV's rendering depends on, read where its caller asks for them: the renderer
// itself reads none.
namespace orv {

ContexteRenduCV ContexteRenduCV::programme()
{
    const ProgramState& st = state();
    ContexteRenduCV c;
    c.modele = !st.fieldText(fields::FormCV::strContenuModele).isEmpty();
    c.editeurModeles = FormVisible(fields::FormNewModeles::Window);
    c.couleurRecherche = st.fieldText(fields::FormCV::CouleurRecherche);
    // The edit window shows the CV to be corrected: no search word is marked there.
    if (!FormVisible(fields::FormModifCV::Window)) {
        c.motsEnGras = st.fieldText(fields::FormCV::MotsEnGras);
        if (FormVisible(fenetre::FiltreCV))
            c.competences = st.fieldText(QStringLiteral("FormFiltreCV.Competences"));
    }
    return c;
}

}
