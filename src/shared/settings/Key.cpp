#include "shared/settings/Key.h"

#include "shared/Helpers.h"
#include "shared/ProgramState.h"

namespace orv {

QString readSettingText(const keys::Key& key)
{
    const QString v = ProgramState::instance().setting(key.text());
    // A text without a default comes back as stored: an emptied one stays the empty text it
    // is rather than a null one, which a query would bind as NULL.
    if (!v.isEmpty() || (!key.defaultText && key.kind != keys::Kind::Switch))
        return v;
    return key.defaultValue();
}

QString readSetting(const keys::TextKey& key) { return readSettingText(key); }

bool readSetting(const keys::SwitchKey& key) { return ProgramState::textSaysOn(readSettingText(key)); }

int readSetting(const keys::IntKey& key)
{
    bool ok = false;
    const int fallback = key.defaultValue().trimmed().toInt(&ok);
    return ProgramState::instance().settingInt(key.text(), ok ? fallback : 0);
}

double readSetting(const keys::DecimalKey& key) { return ValeurNumerique(readSettingText(key)); }

}
