/*
 * Carries settings between Qt properties and the user's QSettings. The base class walks the
 * meta-object of the actual object, so a derived class gets its properties loaded, saved and
 * copied by declaring them; kindOf sorts each property's type, and loading and saving must agree
 * on the stored form of each kind. The registry key has to be set before either of them has an
 * effect. TSettings takes the other way: a plain struct filled value by value from a fixed group.
 */
#include "Settings.h"

#include <QLocale>
#include <QMetaProperty>
#include <QSettings>

namespace orv::pdftexter {

namespace {

const QString AppSettingsKey = QStringLiteral("Software\\Brevant\\Text\\Setting");
const QString ExtractionSettingsKey = QStringLiteral("Software\\Brevant\\TextExtractor\\Setting");

// QSettings separates nested groups with "/", so "Software\Brevant\Text\Setting" opens four
// groups, one inside the other.
QString groupOf(const QString& key)
{
    QString group = key;
    group.replace(u'\\', u'/');
    return group;
}

enum class Kind { Ordinal, Floating, Text, TextList, Int64, Other };

Kind kindOf(const QMetaProperty& property)
{
    // Tested before the type's id: an enum can carry a type id of its own, which the switch would
    // send to Other.
    if (property.isEnumType())
        return Kind::Ordinal;
    switch (property.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::QChar:
        return Kind::Ordinal;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Floating;
    case QMetaType::QString:
        return Kind::Text;
    case QMetaType::QStringList:
        return Kind::TextList;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Kind::Int64;
    default:
        return Kind::Other;
    }
}

// Two items "a" and "b" become "a\r\nb\r\n"; the line end after the last item is what
// listFromBytes takes off again.
QByteArray listBytes(const QStringList& list)
{
    QByteArray bytes;
    for (const QString& item : list) {
        bytes.append(item.toUtf8());
        bytes.append("\r\n");
    }
    return bytes;
}

QStringList listFromBytes(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Just one line end is dropped, so empty items at the end survive: "a\r\n\r\n" gives "a" and
    // an empty item. An empty text gives an empty list, where split would give one empty item.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

} // namespace

std::unique_ptr<QSettings> openUserSettings()
{
    // Each call opens a new object that the caller owns; changes still pending are written when it
    // is destroyed, at the end of the caller's scope.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Orvelle"), QStringLiteral("pdftexter"));
}

TBaseSettings::TBaseSettings(QObject* parent)
    : QObject(parent)
    , m_neverStored{QStringLiteral("RegistryKey"), QStringLiteral("AutoLoad"), QStringLiteral("objectName"),
                    QStringLiteral("Tag")}
{
}

void TBaseSettings::LoadFromRegistry()
{
    if (m_registryKey.isEmpty())
        return;
    const auto settings = openUserSettings();
    settings->beginGroup(groupOf(m_registryKey));
    const QMetaObject* meta = metaObject();
    // Counting from 0 takes in the inherited properties too, which is why those of QObject and of
    // the base class have to be excluded by name.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        // A value missing from the store leaves the property as it is, so the defaults set at
        // construction stay in force.
        if (m_neverStored.contains(name) || !property.isWritable() || !settings->contains(name))
            continue;
        const QVariant stored = settings->value(name);
        bool ok = false;
        switch (kindOf(property)) {
        case Kind::Ordinal: {
            const int value = stored.toInt(&ok);
            // A boolean is turned into a real bool first, any number but 0 being true; the other
            // ordinals are written as int and converted by the property system to their own type.
            if (ok)
                property.write(this, property.metaType().id() == QMetaType::Bool ? QVariant(value != 0) : QVariant(value));
            break;
        }
        case Kind::Floating: {
            // Read with the same system locale that SaveToRegistry writes with: "1,5" is 1.5 under
            // French settings. A change of those settings between saving and loading changes how
            // the text reads.
            const double value = QLocale::system().toDouble(stored.toString(), &ok);
            if (ok)
                property.write(this, value);
            break;
        }
        case Kind::Text:
            property.write(this, stored.toString());
            break;
        case Kind::TextList:
            property.write(this, listFromBytes(stored.toByteArray()));
            break;
        case Kind::Int64: {
            const qlonglong value = stored.toString().toLongLong(&ok);
            if (ok)
                property.write(this, value);
            break;
        }
        case Kind::Other:
            break;
        }
    }
}

void TBaseSettings::SaveToRegistry() const
{
    if (m_registryKey.isEmpty())
        return;
    const auto settings = openUserSettings();
    settings->beginGroup(groupOf(m_registryKey));
    const QMetaObject* meta = metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        // Read-only properties are saved as well; loading passes over them.
        if (m_neverStored.contains(name))
            continue;
        const QVariant value = property.read(this);
        switch (kindOf(property)) {
        case Kind::Ordinal:
            settings->setValue(name, value.toInt());
            break;
        case Kind::Floating:
            // Seventeen significant digits are enough for a double to come back exactly, so 0.1 is
            // written with the digits 0.10000000000000001.
            settings->setValue(name, QLocale::system().toString(value.toDouble(), 'g', 17));
            break;
        case Kind::Text:
            settings->setValue(name, value.toString());
            break;
        case Kind::TextList:
            settings->setValue(name, listBytes(value.toStringList()));
            break;
        case Kind::Int64:
            settings->setValue(name, QString::number(value.toLongLong()));
            break;
        case Kind::Other:
            break;
        }
    }
}

bool TBaseSettings::Assign(const QObject& source)
{
    // The source's class must be this object's actual class or derive from it, so the check
    // tightens with the class of the receiver.
    if (!source.metaObject()->inherits(metaObject()))
        return false;
    const QMetaObject* from = source.metaObject();
    const QMetaObject* to = metaObject();
    // RegistryKey and AutoLoad are copied like the others: afterwards this object loads and saves
    // under the source's key.
    for (int i = 0; i < from->propertyCount(); ++i) {
        const QMetaProperty property = from->property(i);
        if (qstricmp(property.name(), "objectName") == 0)
            continue;
        const int target = to->indexOfProperty(property.name());
        if (target < 0)
            continue;
        const QMetaProperty receiver = to->property(target);
        // The kinds are compared, not the exact types: an int may go into a short or a bool, the
        // write converting it, but never into a text.
        const Kind kind = kindOf(property);
        // As the settings' own copy has always done: 64-bit integers stay out.
        if (kind == Kind::Other || kind == Kind::Int64 || kind != kindOf(receiver) || !receiver.isWritable())
            continue;
        receiver.write(this, property.read(&source));
    }
    return true;
}

TAPPSettings::TAPPSettings(const QString& programPath, bool load)
    : m_applocation(programPath)
{
    setRegistryKey(AppSettingsKey);
    // In this constructor's body metaObject() already answers for TAPPSettings, so Applocation is
    // loaded; the properties of a class derived from it would not be.
    if (load)
        LoadFromRegistry();
}

TSettings TSettings::load()
{
    TSettings s;
    const auto settings = openUserSettings();
    settings->beginGroup(groupOf(ExtractionSettingsKey));
    // A value that does not read as its type keeps its default: the extraction goes on.
    const auto integer = [&](const char* name, qint32& field) {
        // An absent value fails the conversion just as an unreadable one does, so neither needs a
        // separate test.
        bool ok = false;
        const int value = settings->value(QLatin1String(name)).toInt(&ok);
        if (ok)
            field = value;
    };
    integer("Range", s.Range);
    integer("Page", s.Page);
    integer("From", s.From);
    integer("To", s.To);
    // The contains test tells an absent footer, which keeps the default, from one stored empty,
    // which replaces it.
    if (settings->contains(QStringLiteral("Footer")))
        s.Footer = settings->value(QStringLiteral("Footer")).toString();
    if (settings->contains(QStringLiteral("Header")))
        s.Header = settings->value(QStringLiteral("Header")).toString();
    qint32 textType = s.TextType;
    integer("TextType", textType);
    // Read through a 32-bit variable because the helper fills a qint32; only the low byte is kept,
    // so a stored 257 becomes 1.
    s.TextType = quint8(textType & 0xFF);
    return s;
}

}
