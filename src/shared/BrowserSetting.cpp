/*
 * Finds the installed engine's major version in the machine's settings and records the matching
 * emulation value in the user's. The stored value is first turned back into registry bytes and a
 * type, then into text, and the number before the first dot is read from that text. That way a
 * version stored as text and one stored as a number take the same path. The overloads taking
 * QSettings do the work; those without arguments open the native stores and call them.
 */
#include "shared/BrowserSetting.h"

#include "platform/Cp1252.h"
#include "platform/Paths.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <limits>
#include <optional>

namespace orv {

namespace {

const QString VersionValueName = QStringLiteral("svcVersion");

// The registry form of a stored value: its data bytes and type.
struct RegistryValue {
    QByteArray data;
    int type = 0;
};

// QSettings hands back a QVariant, not the registry type, so the type is inferred from the
// variant's own: integers give 4, byte arrays 3, string lists 7, and everything else is stored as
// text of type 1.
RegistryValue registryValue(const QVariant& v)
{
    RegistryValue r;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        // Only the low 32 bits are kept, written lowest byte first: 11 becomes 0B 00 00 00, the
        // order in which TexteValeurRegistre reads them.
        const quint32 n = static_cast<quint32>(v.toLongLong());
        r.type = 4;
        for (int i = 0; i < 4; ++i)
            r.data.append(static_cast<char>((n >> (8 * i)) & 0xFF));
        break;
    }
    case QMetaType::QByteArray:
        r.type = 3;
        r.data = v.toByteArray();
        break;
    case QMetaType::QStringList:
        r.type = 7;
        // Each string ends with a zero byte, and one more closes the list.
        for (const QString& s : v.toStringList())
            r.data += platform::toCp1252(s) + '\0';
        r.data += '\0';
        break;
    default:
        r.type = 1;
        r.data = platform::toCp1252(v.toString()) + '\0';
        break;
    }
    return r;
}

// The number at the start of a text: leading spaces skipped, "&H" for hexadecimal, reading
// stops at the first character that does not belong to the number; 0 when there is none or
// when it does not fit 16 bits.
int leadingVersionNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    qint64 value = 0;
    if (text.mid(i, 2).compare(QLatin1String("&H"), Qt::CaseInsensitive) == 0) {
        for (i += 2; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            const int d = c >= u'0' && c <= u'9'   ? c - u'0'
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                   : -1;
            if (d < 0)
                break;
            value = value * 16 + d;
            // Checked at each digit, so that a long text cannot overflow the 64-bit total.
            // "&HFFFFFFFF" still passes and then reads as -1, as does "&HFFFF".
            if (value > 0xFFFFFFFFLL)
                return 0;
        }
        // A hexadecimal text reads as a signed number of its width, as the system's reader does.
        if (value > 0xFFFF)
            value = static_cast<qint32>(static_cast<quint32>(value));
        else if (value > 0x7FFF)
            value = static_cast<qint16>(static_cast<quint16>(value));
    } else {
        bool negative = false;
        if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
            negative = text[i] == QLatin1Char('-');
            ++i;
        }
        for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
            // The total is likewise bounded at each digit. The narrower 16-bit range is tested
            // once the sign is applied, so "40000" passes here and gives 0 below.
            value = value * 10 + (text[i].unicode() - '0');
            if (value > std::numeric_limits<qint32>::max())
                return 0;
        }
        if (negative)
            value = -value;
    }
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return 0;
    return static_cast<int>(value);
}

// The major version; no value when "svcVersion" holds an empty text, which ends the whole
// setting.
std::optional<int> majorVersion(QSettings& s)
{
    s.beginGroup(QLatin1String(BrowserVersionKey));
    // The names are listed and compared one by one because a direct lookup in the Windows registry
    // ignores case, and only the exact spelling counts here.
    const QStringList names = s.childKeys();
    QVariant value;
    bool found = false;
    for (const QString& name : names) {
        if (name == VersionValueName) {
            value = s.value(name);
            found = true;
            break;
        }
    }
    s.endGroup();
    // A missing value gives version 0, for which an emulation value is still written. An empty
    // text gives no value, and then nothing is written.
    if (!found)
        return 0;
    const RegistryValue rv = registryValue(value);
    const QString text = TexteValeurRegistre(rv.data, rv.type, static_cast<int>(rv.data.size()));
    if (text.isEmpty())
        return std::nullopt;
    // "11.0" is cut to "11" and gives 11. The number 11 arrives as "&H0000000B", has no dot, and
    // gives 11 too.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return leadingVersionNumber(dot < 0 ? QStringView(text) : QStringView(text).left(dot));
}

}

QString TexteValeurRegistre(const QByteArray& data, int type, int size)
{
    switch (type) {
    case 1: {
        // The size is clamped to the bytes really present, and a single closing zero byte is
        // dropped, so a text stored with or without it reads the same.
        QByteArray bytes = data.left(qBound(0, size, static_cast<int>(data.size())));
        if (bytes.endsWith('\0'))
            bytes.chop(1);
        return platform::fromCp1252(bytes);
    }
    case 2:
        return QStringLiteral("[expand sz]\r\n");
    case 3:
        return QStringLiteral("[binary]");
    case 4: {
        QString text = QStringLiteral("&H");
        // Goes from the highest byte to the lowest, which undoes the storage order. Bytes beyond
        // the data or the given size count as 0, so there are always eight digits.
        for (int i = 3; i >= 0; --i) {
            const unsigned char b = i < data.size() && i < size ? static_cast<unsigned char>(data[i]) : 0;
            text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        }
        return text;
    }
    case 5:
        return QStringLiteral("[dword big endian]");
    case 6:
        return QStringLiteral("[link]");
    case 7:
        return QStringLiteral("multi sz");
    case 8:
        return QStringLiteral("[resource list]");
    case 9:
        return QStringLiteral("[full resource descriptor]");
    case 10:
        return QStringLiteral("[resource requirements list]");
    default:
        return {};
    }
}

int browserEmulationValue(int majorVersion)
{
    // The default also takes in version 0, the result when no version could be read.
    switch (majorVersion) {
    case 8:
        return 8000;
    case 9:
        return 9000;
    case 10:
        return 10000;
    case 11:
        return 11001;
    default:
        return 7000;
    }
}

// Here an empty version text and a missing one both come out as 0; ReglerEmulationNavigateur calls
// majorVersion itself to tell them apart.
int VersionInternetExplorer(QSettings& machine) { return majorVersion(machine).value_or(0); }

int VersionInternetExplorer()
{
    QSettings machine(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Orvelle"));
    return VersionInternetExplorer(machine);
}

bool ReglerEmulationNavigateur(QSettings& utilisateur, QSettings& machine)
{
    // The key must already exist: its values or sub-keys show it.
    utilisateur.beginGroup(QLatin1String(BrowserEmulationKey));
    // A key with neither values nor sub-keys counts as absent. That is not a failure, so the
    // function returns true without writing.
    const bool exists = !utilisateur.childKeys().isEmpty() || !utilisateur.childGroups().isEmpty();
    utilisateur.endGroup();
    if (!exists)
        return true;
    const std::optional<int> major = majorVersion(machine);
    if (!major)
        return true;
    utilisateur.beginGroup(QLatin1String(BrowserEmulationKey));
    // The unsigned 32-bit type makes QSettings store a number in the registry rather than a text.
    utilisateur.setValue(platform::programName() + QStringLiteral(".exe"),
                         static_cast<quint32>(browserEmulationValue(*major)));
    utilisateur.endGroup();
    // setValue may only buffer the change; sync writes it out, so that the status read next covers
    // the write.
    utilisateur.sync();
    return utilisateur.status() == QSettings::NoError;
}

bool ReglerEmulationNavigateur()
{
    QSettings utilisateur(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle"));
    // The machine's values must not count as the user's key.
    utilisateur.setFallbacksEnabled(false);
    QSettings machine(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Orvelle"));
    return ReglerEmulationNavigateur(utilisateur, machine);
}

}
