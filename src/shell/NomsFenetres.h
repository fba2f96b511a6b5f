#pragma once
#include <QString>

// Names under which windows are registered in the window registry (ui/Navigation.h), for the
// places that open them by name.
namespace orv::fenetre {
inline const QString Synchronisation = QStringLiteral("FormSynchronisation");
inline const QString Reporting = QStringLiteral("FormReporting");
inline const QString Parametres = QStringLiteral("FormParametres");
inline const QString AssistImportSoc = QStringLiteral("FormAssistImportSoc");
inline const QString AssistImport = QStringLiteral("FormAssistImport");
inline const QString Processus = QStringLiteral("FormProcessus");
inline const QString Referentiels = QStringLiteral("FormReferentiels");
}
