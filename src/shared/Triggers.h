#pragma once
#include <QString>
#include <QVariant>
#include <functional>

// Firing the automatic processes. Any module fires a trigger through DeclencherProcessus
// after setting the trigger context; the processes module installs the function that runs
// the matching processes. Until it does, firing does nothing.
namespace orv {

// What the caller sets just before firing, as its trigger kind needs.
struct ContexteDeclencheur {
    QString ValeurDeclencheur;      // the text a process parameter is compared with
    QVariant NumSocDeclencheur;     // company number, or an empty text
    qint32 NumContactDeclencheur = 0;  // contact number, 0 for none
    QVariant NumAODeclencheur;      // vacancy number (vacancy triggers)
    qint32 NumCVDeclencheur = 0;    // candidate number (vacancy triggers)
};

// The one trigger context of the program.
ContexteDeclencheur& contexteDeclencheur();

using ProcessTrigger = std::function<void(int declencheur, const QString& texte)>;

// Installs the function that runs the processes of a trigger (an empty one restores the
// default, which does nothing). Returns the previous one.
ProcessTrigger setProcessTrigger(ProcessTrigger trigger);

// Fires the active processes of trigger `declencheur` (0 to 8); `texte` is the text typed
// by the user for trigger 6 and empty for the others.
void DeclencherProcessus(int declencheur, const QString& texte = QString());

}
