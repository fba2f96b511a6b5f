// A contacts file's bytes through the vCard reader and the reading of each card as a contact
// item, as the contact import and the mail reading's sender fallback see them.
#include "FuzzSupport.h"

#include "platform/LocalContacts.h"
#include "platform/VCardReader.h"

ORV_FUZZ_TARGET(vcard)
{
    const QList<orv::platform::VCard> cards =
        orv::platform::readVCards(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const orv::platform::VCard& card : cards) {
        for (const orv::platform::VCardProperty& p : card.properties) {
            p.value();
            p.parts();
        }
        const orv::platform::ContactItem item = orv::platform::contactItemFromVCard(card);
        item.lastNameAndFirstName();
    }
    return 0;
}
