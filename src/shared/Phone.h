#pragma once
#include <QString>
#include <QStringView>

// Phone numbers: one normal form ("00", country code, subscriber digits without the trunk
// "0") from whatever was typed or imported, and the display, storage and dialing forms made
// from it. Every number of the program goes through FormaterTelephone, including the caller
// identification and the duplicate searches, so it must stay cheap.
namespace orv {

// Format codes of FormaterTelephone.
enum PhoneFormat : int {
    PhoneDisplay = 0,        // "+33(0)6 39 98 12 34": cards, lists, reports, merged texts
    PhoneNormal = 1,         // the normal form (1, 2 and 3 give the same text)
    PhoneNormal2 = 2,
    PhoneCallerId = 3,
    PhoneDial = 4,           // national form of the home countries, for the dialer
    PhoneDisplayNational = 5 // "06 39 98 12 34" for French numbers: vCard, SMS, reports
};

// The number in the form chosen by `format` (0 to 5). A national number takes the country of
// the record on screen (phoneCountryCode()). Texts of 5 characters or fewer come back
// unchanged whatever the format; any other format code gives an empty text. `nom` is accepted
// for the importers that pass the person's name and is not used.
QString FormaterTelephone(const QString& numero, int format, const QString& nom = QString());

// Whether a number in display form is a mobile's: "(0)6" or "(0)7" in it, or "06"/"07"
// starting in its first four characters.
bool estMobile(QStringView formeAffichee);
// A person's mobile number as typed: the Mobile column when it is filled, else the Telephone
// column when that holds a mobile's number (a CV's "06 …" in the fixed line); empty when
// neither. The call window, the SMS window and the cards' SMS entries all ask this.
QString mobileDuContact(const QString& mobile, const QString& telephone);

// The same with the country given: `country` is one of the known two-letter codes; anything
// else is read as "FR". For callers that format many numbers for one record.
QString formatPhoneForCountry(const QString& number, int format, QStringView country);

// The two-letter code of the default country from the setting "PaysTelephone", which holds a
// Windows language identifier as a number (decimal, or hexadecimal written "0x040C"): 1036 is
// French (France), 2060 French (Belgium)... A missing or empty setting means France ("FR"); an
// identifier outside the known ones gives an empty text.
QString CodePaysSysteme();

// The country that applies to a national number now: the candidate card's country while the
// candidate screen is in front, else the company card's; the default country when that field
// is empty; "FR" when the field names no known country. Always one of the 14 known codes.
QString phoneCountryCode();

// The country code that a country field names ("Belgique", "belgium", "BE" -> "BE"); on the
// company card "ENGLAND" and "ROYAUME UNI" are also Great Britain. Empty when the field names
// no known country (the caller then falls back as phoneCountryCode() does).
QString phoneCountryOfField(QStringView field, bool companyCard);

}
