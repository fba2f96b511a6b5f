#pragma once
#include <QString>
#include <functional>

// The campaign, phone-call and SMS windows as other windows reach them (company and
// candidate screens, the filter window, vacancy groups, the contact card). The campaigns
// module installs these functions at start-up; an empty function is a window that is not
// there, and the entries that would open it show disabled.
namespace orv {

class SeamList;

struct CommunicationWindows {
    // The campaign screen brought to the front, then a new campaign of that kind on the
    // selection the caller put in Principale.Filtre: "Mail" (contacts), "MailCV"
    // (candidates), "Phone", "Adr" (letters) or "SMS".
    std::function<void(const QString& type)> demarrerCampagne;
    // The recipient tree of the campaign screen rebuilt from Principale.Filtre.
    std::function<void()> InitListe;
    // The kind of the campaign shown ("Mailing", "Phoning"…; empty when none).
    std::function<QString()> typeCampagne;
    // The phone-call window brought to the front (loaded when needed) for a person: the name
    // (`Nom`; a null text leaves the one shown), the numbers, one a line (`Text1`), and the
    // company the call is written on (0: the one the company screen shows).
    std::function<void(const QString& nom, const QString& numeros, qint32 numSoc)> appelTel;
    // "Valider" of the call window when it is shown (`Ok_Click`): the company screen calls it
    // before it shows another company.
    std::function<void()> validerAppel;
    // The SMS window for a contact (`NumContact`: Contacts.Num).
    std::function<void(qint32 numContact)> envoiSms;

    void seams(SeamList& l) const;
};

CommunicationWindows& communicationWindows();

}
