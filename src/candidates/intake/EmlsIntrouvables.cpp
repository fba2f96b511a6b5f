/*
 * Compares the message numbers missing in this run with the list remembered from the last one, and
 * speaks only when at least one is new. The remembered list is brought up to date first, whether
 * or not anything is then told.
 */
#include "candidates/intake/EmlsIntrouvables.h"

#include <QDir>
#include <QSettings>
#include <QStringList>

#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shell/SuiviProcessus.h"

namespace orv {

namespace {
const QString kCle = QStringLiteral("Poste/EmlsIntrouvables");
}

QString texteEmlsIntrouvables(int nombre, const QString& dossier)
{
    // The count is filled in here, apart from the folder below, since both texts use %1 as their
    // placeholder.
    const QString quoi = nombre == 1 ? QStringLiteral("1 message reçu ne peut pas être intégré")
                                     : QStringLiteral("%1 messages reçus ne peuvent pas être intégrés").arg(nombre);
    return quoi
           + QStringLiteral(" sur ce poste : le dossier des messages « %1 » ne les contient pas. Ils ont été reçus par un "
                            "poste dont le dossier des documents n'est pas joignable d'ici, et y restent en attente.\r\n"
                            "Pour que chaque poste les intègre, choisissez sur chacun le même dossier partagé, ou "
                            "« Documents joints stockés dans la base MySQL ».")
                 .arg(QDir::toNativeSeparators(dossier));
}

bool signalerEmlsIntrouvables(const QList<qint64>& numeros, const QString& dossier)
{
    // User scope: the remembered list belongs to the user account the program runs under.
    QSettings poste(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle"));
    const QStringList dits = poste.value(kCle).toStringList();
    QStringList actuels;
    int nouveaux = 0;
    // With 12 and 15 remembered and 15 and 18 missing now, one is new and the list becomes 15 and
    // 18.
    for (qint64 n : numeros) {
        actuels << QString::number(n);
        if (!dits.contains(actuels.last()))
            ++nouveaux;
    }
    // Only the messages still missing are remembered: one that comes back and goes again is
    // told again.
    if (actuels != dits) {
        if (actuels.isEmpty())
            poste.remove(kCle);
        else
            poste.setValue(kCle, actuels);
    }
    // Reached after the list is saved: going from 12 and 15 to 15 alone forgets 12 without a word.
    if (nouveaux == 0)
        return false;
    // The text counts every message missing now, not just the new ones.
    const QString texte = texteEmlsIntrouvables(int(numeros.size()), dossier);
    JournaliserErreur(QStringLiteral("IntegrationCVparEmail"), 0, texte);
    // An automatic run gets a progress line instead of a box, which would wait for an answer. With
    // neither that nor a visible main window, the error log alone carries the text, and the result
    // is still true.
    if (state().isAuto())
        AjouterSuiviProcessus(QStringLiteral(" : ") + texte);
    else if (FormVisible(fields::Principale::Window))
        AfficherMessage(texte, 0);
    return true;
}

}
