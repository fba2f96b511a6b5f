#include "shared/settings/Key.h"

#include "shared/Helpers.h"
#include "shared/ProgramState.h"

namespace orv {

QString readSettingText(const keys::Key& key)
{
    const QString v = ProgramState::instance().setting(key.text());
    return v.isEmpty() ? key.defaultValue() : v;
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
