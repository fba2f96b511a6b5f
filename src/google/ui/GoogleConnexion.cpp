/*
 * Links an account, supplying a callback that runs the consent dialog modally, and requests the
 * calendar list only after success.
 */
#include "google/ui/GoogleConnexion.h"

#include "google/GCalRequests.h"
#include "google/GoogleAuth.h"
#include "google/ui/Form2.h"

#include <QGuiApplication>
#include <QWidget>

namespace orv::google {

bool seConnecterGoogle(const QString& compte, QWidget* parent)
{
    const bool ok = connectGoogleAccount(compte, [&] {
        Form2 w(parent);
        w.googleUsername = compte;
        w.exec();
    });
    if (ok)
        CalendarListReq();
    return ok;
}

}
