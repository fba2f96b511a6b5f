#pragma once
#include "shared/ProgramState.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

// Failures show texts as text.
#include "QtPrint.h"

namespace orv::test {

// Every document test starts from a new program's state.
class DocTest : public ::testing::Test {
protected:
    DocTest() { state().reset(); }
    ~DocTest() override { state().reset(); }
};

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline const QString crlf = QStringLiteral("\r\n");

}
