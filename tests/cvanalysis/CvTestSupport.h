#pragma once
#include "shared/Clock.h"
#include "shared/ProgramState.h"

#include <QDateTime>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

// Failures show texts as text.
#include "QtPrint.h"

// Test texts are written in UTF-8 source.
inline QString u8(const char* s) { return QString::fromUtf8(s); }

namespace orv::test {

// Every CV analysis test runs on 15 March 2026 with a fresh program state: the parsers read
// the current year and the CV import window's fields.
class CvTest : public ::testing::Test {
protected:
    CvTest() : clock_(QDateTime(QDate(2026, 3, 15), QTime(10, 0))) { state().reset(); }
    ~CvTest() override { state().reset(); }

    // The CV import assistant on screen, showing `fichier`.
    static void assistantVisible(const QString& fichier = QString())
    {
        state().setField(QStringLiteral("FormAssistImport.Visible"), true);
        state().setField(QStringLiteral("FormAssistImport.NomFichier"), fichier);
    }

private:
    FixedClock clock_;
};

}
