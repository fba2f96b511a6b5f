/*
 * Maps the cards of a folder of .vcf files to contact items and looks a mail sender up among them.
 * items() lists the files, has each parsed into cards and passes each card through
 * contactItemFromVCard() with its file's time; findSender() searches that list. Nothing is kept
 * between calls, so each lookup reads the folder again and sees what changed on disk. Where a card
 * has more phones or addresses of a kind than the item has fields, the first in card order stays.
 */
#include "platform/LocalContacts.h"
#include "platform/VCardReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>

namespace orv::platform {

namespace {

// Positions count from 0. A structured value may stop early, so a position past its end reads as
// empty text.
QString part(const QStringList& parts, int i) { return i < parts.size() ? parts[i].trimmed() : QString(); }

QString phoneText(QString v)
{
    v = v.trimmed();
    if (v.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        v = v.mid(4);
    return v;
}

// REV as written by 2.1 to 4.0: "20240115T103000Z", "2024-01-15T10:30:00Z", "2024-01-15".
QDateTime readRev(const QString& rev)
{
    QString t = rev.trimmed();
    // Without dashes and colons the long and short forms become one: "2024-01-15T10:30:00Z" gives
    // "20240115T103000Z", and once the Z is off, the 15 characters the pattern below expects.
    t.remove(u'-');
    t.remove(u':');
    const bool utc = t.endsWith(u'Z');
    if (utc)
        t.chop(1);
    QDateTime d = QDateTime::fromString(t.left(15), QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (!d.isValid()) {
        // A date alone, "20240115", fails the pattern above and becomes midnight local time. If
        // this fails too, the invalid result makes contactItemFromVCard() take the file's time.
        const QDate day = QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd"));
        if (!day.isValid())
            return {};
        return QDateTime(day, QTime(0, 0));
    }
    if (utc) {
        // The parsed value counts as local time, so the zone is set first, which keeps the clock
        // reading, and then converted: 10:30 UTC becomes 11:30 on a workstation at UTC+1.
        d.setTimeZone(QTimeZone::utc());
        d = d.toLocalTime();
    }
    return d;
}

QStringList vcfFiles(const QString& folder)
{
    QDir dir(folder);
    // The sort by name fixes the order of the cards, and so which one findSender() returns when
    // several match.
    QStringList names = dir.entryList(QDir::Files | QDir::Readable, QDir::Name);
    QStringList out;
    for (const QString& n : names)
        if (n.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive))
            out << dir.filePath(n);
    return out;
}

}  // namespace

QString ContactItem::lastNameAndFirstName() const
{
    if (!lastName.isEmpty() && !firstName.isEmpty())
        return lastName + QStringLiteral(", ") + firstName;
    return lastName.isEmpty() ? firstName : lastName;
}

ContactItem contactItemFromVCard(const VCard& card, const QDateTime& fileTime)
{
    ContactItem c;
    const QString kind = card.value(QStringLiteral("KIND")).trimmed().toLower();
    // A group leaves here with its other fields empty; findSender() skips it by isContact.
    if (kind == u"group" || card.value(QStringLiteral("X-ADDRESSBOOKSERVER-KIND")).toLower() == u"group") {
        c.isContact = false;
        return c;
    }
    if (const VCardProperty* org = card.first(QStringLiteral("ORG")))
        c.companyName = part(org->parts(), 0);
    QStringList mails;
    for (const VCardProperty* p : card.all(QStringLiteral("EMAIL"))) {
        QString v = p->value().trimmed();
        if (v.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
            v = v.mid(7);
        // Blank entries are dropped before the three fields are filled, so they leave no gap: "",
        // "a@x", "b@x" give a@x as the first address and b@x as the second. value() below gives
        // empty text past the end of the list.
        if (!v.isEmpty())
            mails << v;
    }
    c.email1Address = mails.value(0);
    c.email2Address = mails.value(1);
    c.email3Address = mails.value(2);
    c.fullName = card.value(QStringLiteral("FN")).trimmed();
    if (const VCardProperty* n = card.first(QStringLiteral("N"))) {
        const QStringList p = n->parts();
        c.lastName = part(p, 0);
        c.firstName = part(p, 1);
        c.middleName = part(p, 2);
        c.title = part(p, 3);
    }
    // Without FN the name is built from N, leaving out blank parts so that no double spaces
    // appear: "Dr", "Ada", "", "Lovelace" gives "Dr Ada Lovelace". This must come before the
    // subject, which falls back to the company only if the name is still empty.
    if (c.fullName.isEmpty())
        c.fullName = QStringList{c.title, c.firstName, c.middleName, c.lastName}
                         .filter(QRegularExpression(QStringLiteral("\\S")))
                         .join(u' ');
    c.subject = c.fullName.isEmpty() ? c.companyName : c.fullName;
    c.body = card.value(QStringLiteral("NOTE"));

    // Addresses: the work one (an address without a type counts as work when there is none).
    const VCardProperty* work = nullptr;
    const VCardProperty* home = nullptr;
    const VCardProperty* untyped = nullptr;
    for (const VCardProperty* p : card.all(QStringLiteral("ADR"))) {
        // The first address of each kind is kept. One typed both work and home is taken as work
        // while that place is free, and as home after that.
        if (p->hasType(QStringLiteral("work")) && !work)
            work = p;
        else if (p->hasType(QStringLiteral("home")) && !home)
            home = p;
        else if (!p->hasType(QStringLiteral("work")) && !p->hasType(QStringLiteral("home")) && !untyped)
            untyped = p;
    }
    if (!work)
        work = untyped;
    if (work) {
        const QStringList p = work->parts();
        // ADR has fixed positions: 2 street, 3 city, 5 postal code, 6 country. Position 4, the
        // region, has no field here.
        c.businessAddressStreet = part(p, 2);
        c.businessAddressCity = part(p, 3);
        c.businessAddressPostalCode = part(p, 5);
        c.businessAddressCountry = part(p, 6);
    }
    if (home) {
        const QStringList p = home->parts();
        c.homeAddressStreet = part(p, 2);
        c.homeAddressCity = part(p, 3);
        c.homeAddressPostalCode = part(p, 5);
    }

    QString untypedPhone;
    for (const VCardProperty& p : card.properties) {
        const bool assistantProp = p.name == u"X-ASSISTANT-TEL" || p.name == u"X-MS-TEL" ||
                                   p.name == u"X-EVOLUTION-ASSISTANT";
        if (p.name != u"TEL" && !assistantProp)
            continue;
        const QString v = phoneText(p.value());
        if (v.isEmpty())
            continue;
        // Only an empty field is filled, so a second number of the same kind does not replace the
        // first.
        auto put = [&](QString& field) {
            if (field.isEmpty())
                field = v;
        };
        // The order of the tests matters, since a number can carry several types. Fax is tested
        // before work, or a "work,fax" number would land in the business telephone; a home fax
        // matches the fax branch and is dropped there. Likewise a "cell,work" number is taken as
        // the mobile.
        if (assistantProp || p.hasType(QStringLiteral("x-assistant")) || p.hasType(QStringLiteral("assistant")))
            put(c.assistantTelephoneNumber);
        else if (p.hasType(QStringLiteral("fax"))) {
            if (!p.hasType(QStringLiteral("home")))
                put(c.businessFaxNumber);
        } else if (p.hasType(QStringLiteral("cell")))
            put(c.mobileTelephoneNumber);
        else if (p.hasType(QStringLiteral("work")))
            put(c.businessTelephoneNumber);
        else if (p.hasType(QStringLiteral("home")))
            put(c.homeTelephoneNumber);
        else if (untypedPhone.isEmpty())
            untypedPhone = v;
    }
    // Done after the loop, because a work number may follow the untyped one in the card and must
    // win over it.
    if (c.businessTelephoneNumber.isEmpty())
        c.businessTelephoneNumber = untypedPhone;

    c.webPage = card.value(QStringLiteral("URL")).trimmed();
    c.categories = card.value(QStringLiteral("CATEGORIES")).trimmed();
    c.creationTime = readRev(card.value(QStringLiteral("REV")));
    if (!c.creationTime.isValid())
        c.creationTime = fileTime;
    c.jobTitle = card.value(QStringLiteral("TITLE")).trimmed();
    for (const VCardProperty& p : card.properties) {
        if (!p.name.startsWith(QLatin1String("X-")))
            continue;
        // The prefix is cut from the name as written in the card: "X-Client-Code" becomes "Client
        // Code".
        QString name = p.writtenName.mid(2);
        name.replace(u'-', u' ');
        c.userProperties.append({name, p.value()});
    }
    return c;
}

LocalContacts::LocalContacts(QString folder) : folder_(std::move(folder)) {}

bool LocalContacts::isContactsFolder() const
{
    // An empty path must be ruled out first, as QDir would take it for the current directory.
    return !folder_.isEmpty() && !vcfFiles(folder_).isEmpty();
}

QList<ContactItem> LocalContacts::items() const
{
    QList<ContactItem> out;
    if (folder_.isEmpty())
        return out;
    for (const QString& path : vcfFiles(folder_)) {
        // A file that cannot be opened is skipped and the others are still read.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QDateTime time = QFileInfo(path).lastModified();
        for (const VCard& card : readVCards(f.readAll()))
            out.append(contactItemFromVCard(card, time));
    }
    return out;
}

bool LocalContacts::findSender(const QString& address, const QString& name, ContactItem* out) const
{
    const QString a = address.trimmed();
    const QString n = name.trimmed();
    if (a.isEmpty() && n.isEmpty())
        return false;
    // Two passes over one reading: a card holding the address wins over a card with the same name,
    // even one that comes earlier in the list.
    const QList<ContactItem> all = items();
    for (const ContactItem& c : all) {
        if (!c.isContact || a.isEmpty())
            continue;
        for (const QString& m : {c.email1Address, c.email2Address, c.email3Address}) {
            if (!m.isEmpty() && m.compare(a, Qt::CaseInsensitive) == 0) {
                if (out)
                    *out = c;
                return true;
            }
        }
    }
    for (const ContactItem& c : all) {
        if (c.isContact && !n.isEmpty() && c.fullName.compare(n, Qt::CaseInsensitive) == 0) {
            if (out)
                *out = c;
            return true;
        }
    }
    return false;
}

}
