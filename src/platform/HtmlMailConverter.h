#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

#include "platform/AsyncJob.h"

// The HTML-to-MIME converter of the mail library: an HTML body and its plain-text form
// become one MIME message (multipart/alternative of text and HTML). With the option on,
// the local pictures the HTML shows ("file:" addresses or absolute paths of picture files)
// travel with it as related parts named by "cid:" addresses; any other source is left as
// it stands. The message has no addresses yet (OutgoingMail completes it).
namespace orv::platform {

class HtmlMailConverter {
public:
    // Local pictures embedded as related parts (on by default).
    void setEmbedLocalPictures(bool on) { embed_ = on; }

    // The conversion as a job; its text result is the MIME text.
    std::unique_ptr<AsyncJob> conversionJob(const QString& html, const QString& text) const;
    // The same, at once.
    QByteArray convert(const QString& html, const QString& text, QString* error = nullptr) const;

    // Pictures larger than this are left out (their source stays as it is).
    static constexpr qint64 kMaxPictureBytes = 10 * 1024 * 1024;

private:
    bool embed_ = true;
};

}
