#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace orv::platform {
class MaildirStore;
}

// Intake of the applications received in one folder of the local mail-client store (the
// Maildir tree standing for the desktop mail client), the assistant's source "Importer des
// candidatures depuis MS Outlook": every document attachment of the mails received since a
// start day is read, integrated by AnalyseCV, and logged on the candidate as an event that
// carries the mail; a new candidate gets the kind of application and the job board named in
// the mail. The mail body itself is never analysed as a CV.
namespace orv {

// The root of the local mail-client store: the workstation setting "RacineMaildir", else
// ~/Maildir.
QString racineMaildir();

// Whether the store holds that folder (its name as MaildirStore::folders gives it). A folder
// that is not there must be named to the user, never read as an empty one.
bool dossierCourrierExiste(const platform::MaildirStore& store, const QString& dossier);
// The message for a folder that cannot be found.
QString messageDossierIntrouvable(const QString& dossier);

// A folder's place as the mail client shows it, from the top: "INBOX/CV a integrer" gives
// {"Boîte de réception", "CV a integrer"}; a sub-folder of a Maildir++ tree,
// ".Candidatures.2026", gives {"Boîte de réception", "Candidatures", "2026"}; the root folder
// "" is the "Boîte de réception" too.
QStringList cheminAffiche(const QString& dossier);

// Whether a folder name names the folder of CVs to integrate ("CV à intégrer", "Orvelle").
bool dossierCVQualifie(const QString& nom);

// The folder to read for the account setting CompteOutlook: a qualifying folder of the
// account whose name holds the firm's or the user's address (its top-level folders, then
// those under "Inbox", then under "Boîte de réception"), else the default inbox. A null text
// and `*message` set when the setting asks for an address that is not configured.
QString resoudreDossierCourrier(const platform::MaildirStore& store, QString* message);

struct OptionsPasseCourrier {
    QDate debut;               // the start day
    bool toutScanner = false;  // mails older than the start day inside the range are taken too
    bool queDesCV = false;     // every mail of the folder is an application
    std::function<bool()> interruption;  // the stop request, read after each attachment
    // Each result line as soon as it is known ("Analyse en cours" first, then the final line
    // that replaces it), for a window that follows the pass.
    std::function<void(const QString& ligne, bool remplace)> ligne;
    // Each mail's step number (it may run past the total) and the number of mails in range.
    std::function<void(int etape, int total)> progression;
};

// The pass over the folder: one result line per document attachment (name in 30 columns,
// names in 25, status), as the assistant's list shows them.
QStringList passeDossierCourrier(const platform::MaildirStore& store, const QString& dossier,
                                 const OptionsPasseCourrier& options);

// The text of a mail that the event carries and the classification reads.
QString texteMail(const QString& nom, const QString& adresse, const QString& sujet, const QString& corps);

}
