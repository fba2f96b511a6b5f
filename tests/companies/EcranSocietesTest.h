#pragma once
// The companies screen as the window tests open it: at 1600×1000, shown, its menus and its
// tree's menus returning at once instead of waiting for a choice. The caller waits for it to be
// exposed and deletes it.
#include "companies/ui/FormProspect.h"
#include "companies/ui/PanneauSocietes.h"

namespace orv::test {

inline FormProspect* ecranSocietes()
{
    auto* form = new FormProspect();
    form->setMenusModaux(false);
    form->panneau()->setMenusModaux(false);
    form->resize(1600, 1000);
    form->show();
    return form;
}

}
