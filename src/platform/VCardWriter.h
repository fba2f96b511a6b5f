#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Writing vCard 3.0 files: UTF-8, CR LF line ends, values escaped as the RFC says
// (backslash, comma, semicolon, line breaks) and lines folded past 75 octets without cutting
// a character in two. Structured values (N, ADR) are written from their components, each
// escaped on its own. The reader beside it (VCardReader) reads the result back.
namespace orv::platform {

class VCardWriter {
public:
    // Opens a card: BEGIN and VERSION.
    void begin();
    // One property; `params` as written after the name ("TYPE=CELL"), values escaped here.
    void property(const QString& name, const QString& value, const QString& params = QString());
    void structured(const QString& name, const QStringList& parts, const QString& params = QString());
    void end();

    const QByteArray& data() const { return data_; }

    static QString escape(const QString& value);

private:
    void line(const QString& text);
    QByteArray data_;
};

}
