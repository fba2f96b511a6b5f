#include "mail/ui/FormMessagerie.h"

namespace orv {

FormMessagerie::FormMessagerie(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Messagerie / Echanges téléphoniques"));
}

FormMessagerie::~FormMessagerie() = default;

}
