#pragma once
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

// The contacts of the local mail-client store: a folder of .vcf files (one card or many per
// file), read in file-name order. Each card reads as the mail client's contact item, with the
// members the contact import and the mail reading use. A folder without any .vcf file is not
// a contacts folder.
namespace orv::platform {

struct VCard;

struct ContactItem {
    bool isContact = true;  // false for a group card (KIND:group): it has no contact members
    QString companyName;
    QString email1Address, email2Address, email3Address;
    QString fullName, firstName, middleName, lastName;
    QString subject;  // what the card is filed as: its full name, else its company
    QString body;     // the notes
    QString businessAddressStreet, businessAddressPostalCode, businessAddressCity,
        businessAddressCountry;
    QString homeAddressStreet, homeAddressPostalCode, homeAddressCity;
    QString homeTelephoneNumber, businessTelephoneNumber, assistantTelephoneNumber,
        mobileTelephoneNumber, businessFaxNumber;
    QString webPage;
    QString categories;
    QDateTime creationTime;  // REV, else the file's time
    QString jobTitle;
    QString title;  // the civility (prefix of N)
    // The user properties: the card's X- properties in file order, as (name, value); the
    // name is the property's name without "X-", its dashes read as blanks.
    QList<QPair<QString, QString>> userProperties;

    // "Last, First" as the mail client shows a contact (only one of them: that one).
    QString lastNameAndFirstName() const;
};

ContactItem contactItemFromVCard(const VCard& card, const QDateTime& fileTime = {});

class LocalContacts {
public:
    explicit LocalContacts(QString folder);
    const QString& folder() const { return folder_; }
    // True when the folder holds at least one .vcf file.
    bool isContactsFolder() const;
    // Every card of every .vcf file, files in name order.
    QList<ContactItem> items() const;
    // The contact of a sender whose address is not a mail address (a name, an internal
    // identifier): the card holding that address, else the card whose full name is the
    // sender's name. False when there is none.
    bool findSender(const QString& address, const QString& name, ContactItem* out) const;

private:
    QString folder_;
};

}
