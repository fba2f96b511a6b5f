#pragma once
#include <QString>
#include "database/FormSynchronisationFields.h"
#include "shared/FormAssistImportSocFields.h"
#include "shared/FormMessagerieFields.h"
#include "shared/FormParametresFields.h"
#include "shell/FormAssistImportFields.h"
#include <QStringList>

// Names under which windows are registered in the window registry (ui/Navigation.h), for the
// places that open them by name. Each is declared once, through `declarer`, which also puts
// it in `tous()`.
namespace orv::fenetre {

namespace detail {
inline QStringList& declares()
{
    static QStringList noms;
    return noms;
}
inline const QString& declarer(const QString& nom)
{
    declares().append(nom);
    return nom;
}
}

inline const QString& Synchronisation = detail::declarer(::orv::fields::FormSynchronisation::Window);
inline const QString Reporting = detail::declarer(QStringLiteral("FormReporting"));
inline const QString& Parametres = detail::declarer(::orv::fields::FormParametres::Window);
inline const QString& AssistImportSoc = detail::declarer(::orv::fields::FormAssistImportSoc::Window);
inline const QString& AssistImport = detail::declarer(::orv::fields::FormAssistImport::Window);
inline const QString Processus = detail::declarer(QStringLiteral("FormProcessus"));
inline const QString Referentiels = detail::declarer(QStringLiteral("FormReferentiels"));
inline const QString JourCalendrier = detail::declarer(QStringLiteral("FormJourCalendrier"));
inline const QString NewWeb = detail::declarer(QStringLiteral("FormNewWeb"));
inline const QString Filtre = detail::declarer(QStringLiteral("FormFiltre"));
inline const QString RepriseCSV = detail::declarer(QStringLiteral("FormRepriseCSV"));
inline const QString Contact = detail::declarer(QStringLiteral("FormContact"));  // fields FormContact.Num and .NumSoc first
inline const QString Action = detail::declarer(QStringLiteral("FormAction"));
inline const QString ListeActions = detail::declarer(QStringLiteral("FormListeActions"));
// The campaign window starting a campaign of one kind: postal letters, phoning, e-mail.
inline const QString CampagneCourrier = detail::declarer(QStringLiteral("FormMailing.TypeAdr"));
inline const QString CampagnePhoning = detail::declarer(QStringLiteral("FormMailing.TypePhone"));
inline const QString CampagneMailing = detail::declarer(QStringLiteral("FormMailing.TypeMail"));
// The candidate screen's lists: integrated today, in the last 5 days, viewed last.
inline const QString CVJour1 = detail::declarer(QStringLiteral("FormCV.ShowCVJour1"));
inline const QString CVJour5 = detail::declarer(QStringLiteral("FormCV.ShowCVJour5"));
inline const QString DerniersCV = detail::declarer(QStringLiteral("FormCV.MenuDerniersCV"));
inline const QString AssistImportReprise = detail::declarer(QStringLiteral("FormAssistImport.Reprise"));
inline const QString EnvoiSMS = detail::declarer(QStringLiteral("FormEnvoiSMS"));
inline const QString EnvoiMail2 = detail::declarer(QStringLiteral("FormEnvoiMail2"));
inline const QString& Messagerie = detail::declarer(::orv::fields::FormMessagerie::Window);
inline const QString AppelsRecus = detail::declarer(QStringLiteral("FormMessagerie.AppelsRecus"));
inline const QString StatCom = detail::declarer(QStringLiteral("FormStatCom"));
inline const QString FiltreCV = detail::declarer(QStringLiteral("FormFiltreCV"));
inline const QString PublicationAO = detail::declarer(QStringLiteral("FormPublicationAO"));
inline const QString Tchat = detail::declarer(QStringLiteral("FormTchat"));
inline const QString Fusion = detail::declarer(QStringLiteral("FormFusion"));
inline const QString AO = detail::declarer(QStringLiteral("FormAO"));
inline const QString SelectSoc = detail::declarer(QStringLiteral("FormSelectSoc"));
inline const QString Affectation = detail::declarer(QStringLiteral("FormAffectation"));
// The postal letter windows, registered for whoever opens them by name.
inline const QString EnvoiCourrier = detail::declarer(QStringLiteral("FormEnvoiCourrier"));
inline const QString EnvoiCourrier2 = detail::declarer(QStringLiteral("FormEnvoiCourrier2"));

// Every name above, for the wiring test: each must be registered in the running program.
// They are the callers' side on purpose: names read back from the registrations would list
// only what is registered, and a name opened but never registered would pass unseen.
inline const QStringList& tous()
{
    return detail::declares();
}
}
