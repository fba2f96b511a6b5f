#pragma once
#include <QByteArray>
#include <QString>

class QSettings;

// The browser engine setting of the system: at start-up it recorded in the user's registry
// that the program's HTML views render with the newest engine installed. Our HTML views run
// on Qt WebEngine, which has no compatibility modes, so the setting has no effect here; the
// registry is QSettings of organisation "Orvelle" (native format): the machine's values in
// the system scope, the user's in the user scope, under the same key paths.
namespace orv {

// Registry key paths, "/" joined.
inline constexpr const char* BrowserVersionKey = "Software/Microsoft/Internet Explorer";
inline constexpr const char* BrowserEmulationKey =
    "SOFTWARE/Microsoft/Internet Explorer/Main/FeatureControl/FEATURE_BROWSER_EMULATION";

// Text of a registry value from its data bytes, its type (1 text, 2 expandable text,
// 3 bytes, 4 32-bit number, 5..10 other kinds) and its size in bytes.
QString TexteValeurRegistre(const QByteArray& data, int type, int size);

// Emulation value for a major engine version (8000, 9000, 10000, 11001; 7000 otherwise).
int browserEmulationValue(int majorVersion);

// Major version recorded as "svcVersion" (exact case) under the machine key; 0 when none.
int VersionInternetExplorer();
int VersionInternetExplorer(QSettings& machine);

// Writes the emulation value under the program's executable name ("<program>.exe") when
// the user's emulation key exists; the key is never created. False only when writing
// failed.
bool ReglerEmulationNavigateur();
bool ReglerEmulationNavigateur(QSettings& utilisateur, QSettings& machine);

}
