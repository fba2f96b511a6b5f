#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

namespace orv::pdftexter {

// The extractor's keys live in the user's settings of organisation "Orvelle", application
// "pdftexter"; a key path such as "Software\Brevant\Text\Setting" is the group of that path
// (with "/" for "\").
std::unique_ptr<QSettings> openUserSettings();

// Settings object that stores its own properties under a key: each property of the object's
// class is a value of the same name, except those of the never-stored list.
class TBaseSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString RegistryKey READ RegistryKey WRITE setRegistryKey)
    Q_PROPERTY(bool AutoLoad READ AutoLoad WRITE setAutoLoad)
public:
    explicit TBaseSettings(QObject* parent = nullptr);

    QString RegistryKey() const { return m_registryKey; }
    void setRegistryKey(const QString& key) { m_registryKey = key; }
    bool AutoLoad() const { return m_autoLoad; }
    void setAutoLoad(bool on) { m_autoLoad = on; }

    // Read or write every stored property; nothing happens without a key.
    // Integers and booleans are stored as integers, floating point numbers and 64-bit
    // integers as text (decimal separator of the regional settings for the former), texts as
    // texts, text lists as the bytes of their text (each item followed by CR LF); a property
    // of any other type is left alone. A value that does not read as its type is skipped.
    void LoadFromRegistry();
    void SaveToRegistry() const;

    // Copies the same-named properties of the same type from an object of this class or of a
    // class derived from it (the name aside). False, and nothing copied, for another source.
    bool Assign(const QObject& source);

private:
    QString m_registryKey;
    bool m_autoLoad = true;
    QStringList m_neverStored;
};

// Where the program lies.
class TAPPSettings : public TBaseSettings {
    Q_OBJECT
    Q_PROPERTY(QString Applocation READ Applocation WRITE setApplocation)
public:
    // Set to the program's path; `load` then reads the stored value, which wins.
    explicit TAPPSettings(const QString& programPath, bool load = true);

    QString Applocation() const { return m_applocation; }
    void setApplocation(const QString& path) { m_applocation = path; }

private:
    QString m_applocation;
};

// The extraction settings of the windowed edition of the extractor, read at start-up.
// The key is only read: it is never created here.
struct TSettings {
    qint32 Range = 1;
    qint32 Page = 1;
    qint32 From = 1;
    qint32 To = 1;
    QString Footer = QStringLiteral(" = Page &p =");
    QString Header;
    quint8 TextType = 1;

    static TSettings load();
};

}
