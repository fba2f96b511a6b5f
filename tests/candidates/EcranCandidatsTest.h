#pragma once
// The candidate screen as the window tests open it: its list and its pointer read the test's
// base, its menus return at once instead of waiting for a choice.
#include "candidates/ui/FormCV.h"
#include "database/Database.h"

#include <QSize>

#include <functional>
#include <memory>

namespace orv::test {

inline std::unique_ptr<FormCV> ecranCandidats(const std::function<Database()>& base, QSize taille = QSize(1600, 1000))
{
    auto form = std::make_unique<FormCV>();
    form->liste().setBase(base);
    form->souris().base = base;
    form->setMenusModaux(false);
    form->resize(taille);
    return form;
}

}
