#pragma once
#include <QString>

class QWidget;

// What the settings window's Google page calls: "Se connecter" links the typed account
// (the consent window shown when a consent is needed) and reads the calendar list; the
// calendars offered are then those the account owns (users/AgendasParametres.h).
namespace orv::google {

// True when the account is usable; the calendar list is then read.
bool seConnecterGoogle(const QString& compte, QWidget* parent = nullptr);

}
