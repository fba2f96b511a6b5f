#pragma once
#include <QString>

namespace orv {

// The addresses under which the mail pick-up files this user's mail (`emaildestinataire`):
// the user's own, the firm's, and the POP3 login, which a message gets when it came to neither
// address, or before any was set. The pick-up knows its messages by them, the mailbox lists
// what they name and the new-mail alert watches them: mail picked up before the address was
// set stays the user's.
struct AdressesReception {
    QString monEmail;
    QString emailSociete;
    QString login;
};
AdressesReception adressesReception();

}
