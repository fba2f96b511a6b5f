/*
 * Looks up settings and published fields under a folded key, so that "FormCV.Num" and "formcv.num"
 * reach the same entry. Settings sit in a list that keeps their insertion order, with a hash from
 * folded key to list position; the two must change together. Fields need only a hash. The number
 * and on/off readers convert what the plain readers return.
 */
#include "shared/ProgramState.h"

namespace orv {

namespace {
// Every look-up folds its key. Names and keys are ASCII: their folded form is their small
// letters, made without the Unicode tables (a name already folded is shared, not copied).
QString fold(const QString& key)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(key.utf16());
    const qsizetype n = key.size();
    qsizetype premiere = -1;
    // The scan goes on past the first capital because a later character outside ASCII still sends
    // the whole key to toCaseFolded().
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] >= 128)
            return key.toCaseFolded();
        if (premiere < 0 && p[i] >= u'A' && p[i] <= u'Z')
            premiere = i;
    }
    if (premiere < 0)
        return key;
    QString r = key;
    // data() detaches r from key, so the caller's text keeps its capitals.
    char16_t* o = reinterpret_cast<char16_t*>(r.data());
    for (qsizetype i = premiere; i < n; ++i)
        if (o[i] >= u'A' && o[i] <= u'Z')
            o[i] = char16_t(o[i] + (u'a' - u'A'));
    return r;
}

bool textOn(const QString& v)
{
    const QString t = v.trimmed();
    return t == QLatin1String("1") || t == QLatin1String("-1")
           || t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
           || t.compare(QLatin1String("Vrai"), Qt::CaseInsensitive) == 0;
}
}

ProgramState& ProgramState::instance()
{
    static ProgramState s;
    return s;
}

QString ProgramState::setting(const QString& key) const
{
    const auto it = settingIndex_.constFind(fold(key));
    return it == settingIndex_.cend() ? QString() : settings_[*it].value;
}

bool ProgramState::hasSetting(const QString& key) const
{
    return settingIndex_.contains(fold(key));
}

void ProgramState::setSetting(const QString& key, const QString& value)
{
    const QString k = fold(key);
    const auto it = settingIndex_.constFind(k);
    if (it != settingIndex_.cend()) {
        settings_[*it].value = value;
        return;
    }
    // The size before the append is the new entry's position, so the index is filled first.
    settingIndex_.insert(k, settings_.size());
    settings_.append({key, value});
}

void ProgramState::removeSetting(const QString& key)
{
    const auto it = settingIndex_.constFind(fold(key));
    if (it == settingIndex_.cend())
        return;
    settings_.removeAt(*it);
    // Entries after the removed one move down by one (position 2 becomes 1 when 1 goes), so the
    // stored positions are recomputed.
    settingIndex_.clear();
    for (qsizetype i = 0; i < settings_.size(); ++i)
        settingIndex_.insert(fold(settings_[i].key), i);
}

bool ProgramState::settingOn(const QString& key) const { return textOn(setting(key)); }

bool ProgramState::textSaysOn(const QString& text) { return textOn(text); }

int ProgramState::settingInt(const QString& key, int defaultValue) const
{
    bool ok = false;
    // Empty or non-numeric text leaves ok false and gives defaultValue, while " 12 " reads as 12.
    const int v = setting(key).trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

QVariant ProgramState::field(const QString& name) const { return fields_.value(fold(name)); }

QString ProgramState::fieldText(const QString& name) const { return field(name).toString(); }

int ProgramState::fieldInt(const QString& name, int defaultValue) const
{
    bool ok = false;
    const int v = field(name).toString().trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

bool ProgramState::fieldOn(const QString& name) const
{
    const QVariant v = field(name);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return textOn(v.toString());
}

void ProgramState::setField(const QString& name, const QVariant& value)
{
    fields_.insert(fold(name), value);
}

// Assigns over the single instance, so references obtained from instance() stay valid.
void ProgramState::reset() { *this = ProgramState(); }


}
