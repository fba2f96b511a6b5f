#pragma once
// The tests build their fixtures and expectations with Qt; the extractor speaks std::u16string.
#include "Text.h"

#include <QString>
#include <QStringList>

namespace orv::pdftexter::test {

inline Text u(const QString& text)
{
    return Text(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
}

inline QString q(TextView text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

inline QStringList q(const TextList& list)
{
    QStringList out;
    for (const Text& item : list)
        out.append(q(item));
    return out;
}

}
