#pragma once
#include <QString>

// A setting's key as every module names it: its stored spelling, how its text is read, and the
// default a frame key starts from. The keys are declared once, by area, in the Keys*.h headers
// of this folder; a module includes the areas it reads, so a key added to one area rebuilds
// only that area's readers. The settings table (users/SettingsTable) takes each frame key's
// place in the settings window and in its row from its line, and its kind and default from the
// key; the rows' key lists and defaults (users/Settings) come out of that table.
//
// A key converts to its spelling wherever a QString is wanted (`readSetting(keys::POP3)`);
// `readSetting` reads it by its kind, with its default when the stored text is empty.
namespace orv::keys {

enum class Kind : unsigned char {
    Text,
    Switch,   // a box: "1", "-1", "True" or "Vrai" is on, like ProgramState::settingOn
    Int,      // a whole number, its default when the text is not one
    Decimal,  // a number read by ValeurNumerique's rules ("19,6" and "19.6" alike)
};

struct Key {
    const char* name = nullptr;
    Kind kind = Kind::Text;
    // The text a frame key starts from; nullptr: "0" for a box, empty otherwise.
    const char* defaultText = nullptr;
    // False for a name that is no key of its own (a control of the settings window only).
    bool declared = false;

    constexpr Key() = default;
    // A control's name in the settings table, not a setting's key.
    constexpr Key(const char* controlName) : name(controlName) {}
    constexpr Key(const char* n, Kind k, const char* d) : name(n), kind(k), defaultText(d), declared(true) {}

    bool isSet() const { return name != nullptr; }
    QString text() const { return QString::fromUtf8(name); }
    // A key stands for its spelling both where a QString and where a C string is wanted.
    operator QString() const { return text(); }
    constexpr operator const char*() const { return name; }
    // The default as stored: "0" for a box without one.
    QString defaultValue() const
    {
        if (defaultText)
            return QString::fromUtf8(defaultText);
        return kind == Kind::Switch ? QStringLiteral("0") : QString();
    }
};

// With both spellings at hand, a comparison or a join with a QString takes the QString one.
inline bool operator==(const QString& a, const Key& b) { return a == b.text(); }
inline bool operator==(const Key& a, const QString& b) { return a.text() == b; }
inline bool operator!=(const QString& a, const Key& b) { return a != b.text(); }
inline bool operator!=(const Key& a, const QString& b) { return a.text() != b; }
inline QString operator+(const QString& a, const Key& b) { return a + b.text(); }
inline QString operator+(const Key& a, const QString& b) { return a.text() + b; }

struct TextKey : Key {
    constexpr TextKey(const char* n, const char* d = nullptr) : Key(n, Kind::Text, d) {}
};
struct SwitchKey : Key {
    constexpr SwitchKey(const char* n, const char* d = nullptr) : Key(n, Kind::Switch, d) {}
};
struct IntKey : Key {
    constexpr IntKey(const char* n, const char* d = nullptr) : Key(n, Kind::Int, d) {}
};
struct DecimalKey : Key {
    constexpr DecimalKey(const char* n, const char* d = nullptr) : Key(n, Kind::Decimal, d) {}
};

}

namespace orv {

// The setting in orv::state() read by its key's kind. An empty stored text reads as the key's
// default (what a row written before the key had a default, or a field the user emptied, means);
// a number that does not read as one is the default too.
QString readSetting(const keys::TextKey& key);
bool readSetting(const keys::SwitchKey& key);
int readSetting(const keys::IntKey& key);
double readSetting(const keys::DecimalKey& key);
// Any key's stored text, its default when empty (a number shown or sent as it was typed).
QString readSettingText(const keys::Key& key);

}
