#include "google/ui/InstallGoogle.h"

#include "agenda/CalendarHooks.h"
#include "google/GCalEvent.h"
#include "google/GCalRequests.h"
#include "google/GCalSync.h"
#include "google/GoogleAuth.h"
#include "google/ui/Form2.h"
#include "shared/Seams.h"
#include "users/ParametresHooks.h"

#include <QApplication>

namespace orv::google {

namespace {

// The settings window asks why its connection failed only after its next seam (the consent),
// so the check's reason waits here between the two calls.
QString& raisonConnexion()
{
    static QString raison;
    return raison;
}

}

void installGoogle()
{
    installSeam(agenda::calendarHooks().syncEvents, [] { syncEvents(); });

    // The calendars page of the settings window.
    ParametresHooks& h = parametresHooks();
    installSeam(h.googleEffacerAutorisation, [] { clearAuth(); });
    installSeam(h.googleDebutSynchro, [](const QDate& debut) {
        dateMinSynchro() = debut.isValid() ? QDateTime(debut, QTime(0, 0)) : GCalEvent::noDate();
    });
    installSeam(h.googleInitialiser, [] {
        googleAuth().codeExchanged = false;
        raisonConnexion() = initGoogleServices().message;
        GoogleConnexion c;
        c.consentementRequis = googleAuth().authRequired;
        c.connecte = googleAuth().authOk;
        return c;
    });
    installSeam(h.googleConsentement, [](const QString& compte) {
        GoogleAuthState& a = googleAuth();
        a.consentDone = false;
        a.codeExchanged = false;
        a.authCode.clear();
        a.authOk = false;
        {
            Form2 w(QApplication::activeWindow());
            w.googleUsername = compte;
            w.exec();
        }
        // The window exchanged the code it received; closed without one, nothing was sent.
        if (!a.authOk)
            a.authRequired = true;
        return a.authOk;
    });
    installSeam(h.googleRaisonEchec, [] {
        // A failure the consent window told already is not told twice.
        const GoogleAuthState& a = googleAuth();
        return a.codeExchanged ? QString() : raisonConnexion();
    });
    installSeam(h.googleListeAgendas, [] {
        const std::optional<GoogleAnswer> r = CalendarListReq();
        return r ? QString::fromUtf8(r->body) : QString();
    });
    installSeam(h.googleAgendaExiste, [](const QString& agendaId) {
        const bool existe = calendarExists(agendaId);
        if (!gcal().calendarListOk || gcal().calendarListStatus != 200)
            return AgendaGoogle::SansReponse;
        return existe ? AgendaGoogle::Existe : AgendaGoogle::Disparu;
    });
}

}
