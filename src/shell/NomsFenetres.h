#pragma once
#include <QString>
#include "database/FormSynchronisationFields.h"
#include "shared/FormAssistImportSocFields.h"
#include "shared/FormMessagerieFields.h"
#include "shared/FormParametresFields.h"
#include "shell/FormAssistImportFields.h"
#include <QStringList>

// Names under which windows are registered in the window registry (ui/Navigation.h), for the
// places that open them by name.
namespace orv::fenetre {
inline const QString& Synchronisation = ::orv::fields::FormSynchronisation::Window;
inline const QString Reporting = QStringLiteral("FormReporting");
inline const QString& Parametres = ::orv::fields::FormParametres::Window;
inline const QString& AssistImportSoc = ::orv::fields::FormAssistImportSoc::Window;
inline const QString& AssistImport = ::orv::fields::FormAssistImport::Window;
inline const QString Processus = QStringLiteral("FormProcessus");
inline const QString Referentiels = QStringLiteral("FormReferentiels");
inline const QString JourCalendrier = QStringLiteral("FormJourCalendrier");
inline const QString NewWeb = QStringLiteral("FormNewWeb");
inline const QString Filtre = QStringLiteral("FormFiltre");
inline const QString RepriseCSV = QStringLiteral("FormRepriseCSV");
inline const QString Contact = QStringLiteral("FormContact");  // fields FormContact.Num and .NumSoc first
inline const QString Action = QStringLiteral("FormAction");
inline const QString ListeActions = QStringLiteral("FormListeActions");
// The campaign window starting a campaign of one kind: postal letters, phoning, e-mail.
inline const QString CampagneCourrier = QStringLiteral("FormMailing.TypeAdr");
inline const QString CampagnePhoning = QStringLiteral("FormMailing.TypePhone");
inline const QString CampagneMailing = QStringLiteral("FormMailing.TypeMail");
// The candidate screen's lists: integrated today, in the last 5 days, viewed last.
inline const QString CVJour1 = QStringLiteral("FormCV.ShowCVJour1");
inline const QString CVJour5 = QStringLiteral("FormCV.ShowCVJour5");
inline const QString DerniersCV = QStringLiteral("FormCV.MenuDerniersCV");
inline const QString AssistImportReprise = QStringLiteral("FormAssistImport.Reprise");
inline const QString EnvoiSMS = QStringLiteral("FormEnvoiSMS");
inline const QString EnvoiMail2 = QStringLiteral("FormEnvoiMail2");
inline const QString& Messagerie = ::orv::fields::FormMessagerie::Window;
inline const QString AppelsRecus = QStringLiteral("FormMessagerie.AppelsRecus");
inline const QString StatCom = QStringLiteral("FormStatCom");
inline const QString FiltreCV = QStringLiteral("FormFiltreCV");
inline const QString PublicationAO = QStringLiteral("FormPublicationAO");
inline const QString Tchat = QStringLiteral("FormTchat");
inline const QString Fusion = QStringLiteral("FormFusion");
inline const QString AO = QStringLiteral("FormAO");
inline const QString SelectSoc = QStringLiteral("FormSelectSoc");
inline const QString Affectation = QStringLiteral("FormAffectation");
// The postal letter windows, registered for whoever opens them by name.
inline const QString EnvoiCourrier = QStringLiteral("FormEnvoiCourrier");
inline const QString EnvoiCourrier2 = QStringLiteral("FormEnvoiCourrier2");

// Every name above (all a caller opens among them), for the wiring test: each must be
// registered in the running program.
inline const QStringList& tous()
{
    static const QStringList noms = {
        Synchronisation, Reporting, Parametres, AssistImportSoc, AssistImport, AssistImportReprise, Processus,
        Referentiels, JourCalendrier, NewWeb, Filtre, RepriseCSV, Contact, Action, ListeActions,
        CampagneCourrier, CampagnePhoning, CampagneMailing, CVJour1, CVJour5, DerniersCV, EnvoiSMS,
        EnvoiMail2, Messagerie, AppelsRecus, StatCom, FiltreCV, PublicationAO, Tchat, Fusion, AO, SelectSoc,
        Affectation, EnvoiCourrier, EnvoiCourrier2,
    };
    return noms;
}
}
