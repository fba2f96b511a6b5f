#pragma once
// What a test leaves on the screen. The program's windows are singletons for the life of the
// process (the template manager, the home page…): one a test left open or merely hidden, with
// its lists and choices, is what the next test of the same program finds instead of a new one,
// so a test that passes alone fails when its program runs whole. A fixture notes the windows
// at its start, and its TearDown deletes those made since; its SetUp can check that it starts
// on an empty screen, naming what an earlier test left.
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace orv::test {

// The windows without a parent that exist now, shown or not.
QList<QPointer<QWidget>> fenetresExistantes();

// The names (object name, else class) of the windows without a parent that are shown.
QStringList fenetresAffichees();

// Deletes every window without a parent made since `avant` was noted and shown at least once
// (hidden since or not), after the events already posted have run; returns their names.
QStringList detruireFenetresDepuis(const QList<QPointer<QWidget>>& avant);

}
