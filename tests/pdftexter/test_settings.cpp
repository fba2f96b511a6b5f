// The extractor's stored settings: the generic property store and the two objects read at
// start-up.
#include "Settings.h"
#include "TestEnv.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace orv::pdftexter;

namespace {

// One property for each kind of value under test. Other is a QVariant, a type the store leaves out
// when saving, so it must stay invalid after a load.
class Sample : public TBaseSettings {
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER count)
    Q_PROPERTY(bool Enabled MEMBER enabled)
    Q_PROPERTY(double Ratio MEMBER ratio)
    Q_PROPERTY(QString Title MEMBER title)
    Q_PROPERTY(QStringList Lines MEMBER lines)
    Q_PROPERTY(qint64 Big MEMBER big)
    Q_PROPERTY(QVariant Other MEMBER other)
public:
    int count = 0;
    bool enabled = false;
    double ratio = 0;
    QString title;
    QStringList lines;
    qint64 big = 0;
    QVariant other;
};

// Adds no property, so Assign between this class and Sample depends on the class relation alone.
class Derived : public Sample {
    Q_OBJECT
};

// Has a Count like Sample's but no common class below TBaseSettings. Its value of 7 would show in
// the target if Assign matched properties by name only.
class Unrelated : public TBaseSettings {
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER count)
public:
    int count = 7;
};

// Empties the user's store, which outlives the settings objects. The tests that read it begin
// here, so that keys left by an earlier one can't change their result.
void clearSettings()
{
    openUserSettings()->clear();
}

} // namespace

TEST(TBaseSettings, SavedPropertiesLoadBack)
{
    clearSettings();
    Sample a;
    // The backslashes part the levels of the key: the values are found below in the group
    // Software/Test/Sample.
    a.setRegistryKey("Software\\Test\\Sample");
    a.setObjectName("nom");
    a.count = 42;
    a.enabled = true;
    a.ratio = 2.5;
    a.title = "Titre é";
    a.lines = {"un", "", "trois"};
    a.big = 1234567890123LL;
    a.other = 5;
    a.SaveToRegistry();

    Sample b;
    b.setRegistryKey("Software\\Test\\Sample");
    // Set before the load and still false after it: neither this flag nor the object name is among
    // the stored keys, so loading leaves both alone.
    b.setAutoLoad(false);
    b.LoadFromRegistry();
    EXPECT_EQ(b.count, 42);
    EXPECT_TRUE(b.enabled);
    EXPECT_DOUBLE_EQ(b.ratio, 2.5);
    EXPECT_EQ(b.title, "Titre é");
    EXPECT_EQ(b.lines, (QStringList{"un", "", "trois"}));
    EXPECT_EQ(b.big, 1234567890123LL);
    EXPECT_FALSE(b.other.isValid());  // a type that is not stored
    EXPECT_EQ(b.objectName(), QString());
    EXPECT_FALSE(b.AutoLoad());

    const auto settings = openUserSettings();
    settings->beginGroup("Software/Test/Sample");
    EXPECT_EQ(settings->childKeys(), (QStringList{"Big", "Count", "Enabled", "Lines", "Ratio", "Title"}));
}

TEST(TBaseSettings, NoKeyNoStorageAndBadValuesSkipped)
{
    clearSettings();
    Sample a;
    a.count = 3;
    // Without a registry key there is no place to write to, so the save does nothing and the store
    // stays empty.
    a.SaveToRegistry();
    EXPECT_TRUE(openUserSettings()->allKeys().isEmpty());

    {
        const auto settings = openUserSettings();
        settings->beginGroup("Software/Test/Sample");
        settings->setValue("Count", "beaucoup");
        settings->setValue("Big", "x");
        settings->setValue("Title", "lu");
    }
    Sample b;
    // Starting values other than 0, so a failed conversion that wrote 0 over the property would be
    // seen. The valid Title beside the two bad values is still loaded.
    b.count = 9;
    b.big = 8;
    b.setRegistryKey("Software\\Test\\Sample");
    b.LoadFromRegistry();
    EXPECT_EQ(b.count, 9);
    EXPECT_EQ(b.big, 8);
    EXPECT_EQ(b.title, "lu");
}

TEST(TBaseSettings, AssignCopiesFromTheSameClassOnly)
{
    Derived source;
    source.setObjectName("source");
    source.count = 5;
    source.enabled = true;
    source.ratio = 1.5;
    source.title = "t";
    source.lines = {"a"};
    source.big = 77;
    source.setRegistryKey("k");

    Sample target;
    // A Derived object is accepted as the source for a Sample, since it has all of Sample's
    // properties. The registry key is copied along with them.
    EXPECT_TRUE(target.Assign(source));
    EXPECT_EQ(target.count, 5);
    EXPECT_TRUE(target.enabled);
    EXPECT_DOUBLE_EQ(target.ratio, 1.5);
    EXPECT_EQ(target.title, "t");
    EXPECT_EQ(target.lines, QStringList{"a"});
    EXPECT_EQ(target.big, 0);               // 64-bit integers are not copied
    EXPECT_EQ(target.objectName(), QString());  // nor the name
    EXPECT_EQ(target.RegistryKey(), "k");

    Unrelated other;
    Sample untouched;
    EXPECT_FALSE(untouched.Assign(other));
    EXPECT_EQ(untouched.count, 0);
    // A base-class object is no source for a derived one.
    Derived derived;
    EXPECT_FALSE(derived.Assign(target));
}

// The constructor's path is only the fallback: a stored Applocation replaces it, unless the second
// argument is false, in which case the stored value is ignored.
TEST(TAPPSettings, StoredLocationWins)
{
    clearSettings();
    EXPECT_EQ(TAPPSettings("/opt/orvelle/pdftexter").Applocation(), "/opt/orvelle/pdftexter");
    {
        const auto settings = openUserSettings();
        settings->setValue("Software/Brevant/Text/Setting/Applocation", "/ailleurs/pdftexter");
    }
    EXPECT_EQ(TAPPSettings("/opt/orvelle/pdftexter").Applocation(), "/ailleurs/pdftexter");
    EXPECT_EQ(TAPPSettings("/opt/orvelle/pdftexter", false).Applocation(), "/opt/orvelle/pdftexter");
}

// Every field has a default that a missing or unusable stored value leaves in place, and loading
// writes nothing back to the store.
TEST(TSettings, DefaultsAndStoredValues)
{
    clearSettings();
    const TSettings defaults = TSettings::load();
    EXPECT_EQ(defaults.Range, 1);
    EXPECT_EQ(defaults.Page, 1);
    EXPECT_EQ(defaults.From, 1);
    EXPECT_EQ(defaults.To, 1);
    EXPECT_EQ(defaults.Footer, " = Page &p =");
    EXPECT_EQ(defaults.Header, "");
    EXPECT_EQ(defaults.TextType, 1);
    EXPECT_TRUE(openUserSettings()->allKeys().isEmpty());  // reading creates nothing

    {
        const auto settings = openUserSettings();
        settings->beginGroup("Software/Brevant/TextExtractor/Setting");
        settings->setValue("Range", 2);
        settings->setValue("From", "x");  // not an integer: the default stays
        settings->setValue("To", 12);
        // An empty text that is stored counts as a value: it replaces the default footer and isn't
        // taken for a missing key.
        settings->setValue("Footer", "");
        settings->setValue("Header", "Tête");
        // 259 is 256 + 3, so its low byte, and the TextType expected below, is 3.
        settings->setValue("TextType", 259);  // only the low byte counts
    }
    const TSettings stored = TSettings::load();
    EXPECT_EQ(stored.Range, 2);
    EXPECT_EQ(stored.Page, 1);
    EXPECT_EQ(stored.From, 1);
    EXPECT_EQ(stored.To, 12);
    EXPECT_EQ(stored.Footer, "");
    EXPECT_EQ(stored.Header, "Tête");
    EXPECT_EQ(stored.TextType, 3);
    // Leaves the store empty for whatever reads it next.
    clearSettings();
}

#include "test_settings.moc"
