#include "app/Composition.h"

#include "vacancies/ui/CadreAO.h"

namespace orv {

void wireVacancies()
{
    installCadreAO();
}

}
