#include "platform/TextControl.h"

#include <gtest/gtest.h>

using orv::platform::TextControl;

// A field's data and shown text with characters outside ASCII (written \uN? by the writer)
// come back the same after several trips through RTF, and from the second save on the bytes
// stay the same (typed text has no font of its own; read back, it has the default one).
TEST(RtfFields, AccentedDataSurvivesTrips)
{
    TextControl tx;
    tx.setSelText(QStringLiteral("Cher "));
    ASSERT_TRUE(tx.fieldInsert(QStringLiteral("[Prénom]")));
    const int id = tx.fieldCurrent();
    tx.setFieldData(id, QStringLiteral("Prénom «société» €"));
    QByteArray rtf = tx.saveToMemory(TextControl::Rtf);
    for (int trip = 1; trip <= 3; ++trip) {
        SCOPED_TRACE(trip);
        TextControl back;
        ASSERT_TRUE(back.loadFromMemory(rtf, TextControl::Rtf));
        const QList<int> ids = back.fieldIds();
        ASSERT_EQ(ids.size(), 1);
        EXPECT_EQ(back.fieldData(ids[0]), QStringLiteral("Prénom «société» €"));
        EXPECT_EQ(back.text(), QStringLiteral("Cher [Prénom]"));
        const QByteArray again = back.saveToMemory(TextControl::Rtf);
        if (trip > 1) {
            EXPECT_EQ(again.toStdString(), rtf.toStdString());
        }
        rtf = again;
    }
}
