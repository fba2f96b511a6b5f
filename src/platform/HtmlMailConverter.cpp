/*
 * Turns an HTML page and its plain text into the bytes of one MIME message. With embedding on, the
 * page is scanned for local pictures, whose sources are rewritten to cid: references while their
 * bytes are collected; the parts are then nested from the inside out and written. Each child is
 * unreferenced once its parent holds it, so freeing the message at the end frees the whole tree.
 * The same conversion can run directly or in a job.
 */
#include "platform/HtmlMailConverter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>
#include <vector>

#include "platform/GMimeSupport.h"

namespace orv::platform {

namespace {

// The local file a picture source names, or an empty text when it names none.
QString localPicture(const QString& source)
{
    QString path;
    // Percent-escapes are decoded for file: URLs only; web addresses, cid: references and relative
    // paths leave the path empty.
    if (source.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        path = QUrl(source).toLocalFile();
    else if (QDir::isAbsolutePath(source) && !source.contains(QLatin1String("://")))
        path = source;
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    // Missing files and folders fail isFile(); a file of exactly kMaxPictureBytes still passes.
    if (!info.isFile() || info.size() > HtmlMailConverter::kMaxPictureBytes)
        return {};
    // Only pictures travel: a page pointing at any other local file does not send it.
    static const QStringList kinds = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                      QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("webp")};
    if (!kinds.contains(info.suffix().toLower()))
        return {};
    return info.absoluteFilePath();
}

struct Picture {
    QString path;
    QString cid;
    QByteArray bytes;
};

}

QByteArray HtmlMailConverter::convert(const QString& html, const QString& text, QString* error) const
{
    gmime::init();
    QString body = html;
    std::vector<Picture> pictures;
    if (embed_) {
        // Group 2 is the opening quote, which \2 requires again at the end, and group 3 the source
        // between them; an unquoted source is not matched.
        static const QRegularExpression img(
            QStringLiteral("(<img\\b[^>]*?\\bsrc\\s*=\\s*)([\"'])(.*?)\\2"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        QHash<QString, QString> cids;
        QString out;
        qsizetype last = 0;
        QRegularExpressionMatchIterator it = img.globalMatch(body);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const QString path = localPicture(m.captured(3).trimmed());
            if (path.isEmpty())
                continue;
            // A file shown twice is read and attached once, and both tags share its cid.
            QString cid = cids.value(path);
            if (cid.isEmpty()) {
                QFile f(path);
                // Skipping leaves `last` where it was, so the tag is copied unchanged with the
                // next piece.
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                cid = QStringLiteral("img%1.%2@orvelle")
                          .arg(pictures.size() + 1)
                          .arg(QUuid::createUuid().toString(QUuid::Id128));
                pictures.push_back({path, cid, f.readAll()});
                cids.insert(path, cid);
            }
            // In <img src="/a.png"> the source spans 10 to 16: the text up to and including the
            // opening quote is copied, the cid follows, and copying resumes at the closing quote.
            out += body.mid(last, m.capturedStart(3) - last) + QStringLiteral("cid:") + cid;
            last = m.capturedEnd(3);
        }
        out += body.mid(last);
        body = out;
    }

    GMimeTextPart* plain = gmime::textPart("plain", text);
    GMimeTextPart* htmlPart = gmime::textPart("html", body);
    GMimeObject* htmlSide = GMIME_OBJECT(htmlPart);
    if (!pictures.empty()) {
        GMimeMultipart* related = g_mime_multipart_new_with_subtype("related");
        g_mime_object_set_content_type_parameter(GMIME_OBJECT(related), "type", "text/html");
        // The page goes in first because a related part takes its first child as the root.
        g_mime_multipart_add(related, GMIME_OBJECT(htmlPart));
        g_object_unref(htmlPart);
        QMimeDatabase types;
        for (const Picture& p : pictures) {
            const QByteArray type = types.mimeTypeForFile(p.path).name().toLatin1();
            GMimePart* part = gmime::binaryPart(type, p.bytes);
            // The id is given without angle brackets, matching the text after "cid:" in the page.
            g_mime_object_set_content_id(GMIME_OBJECT(part), p.cid.toLatin1().constData());
            g_mime_part_set_filename(part, QFileInfo(p.path).fileName().toUtf8().constData());
            g_mime_object_set_disposition(GMIME_OBJECT(part), GMIME_DISPOSITION_INLINE);
            g_mime_multipart_add(related, GMIME_OBJECT(part));
            g_object_unref(part);
        }
        // Either way htmlSide holds one reference of ours, released after it joins the alternative
        // part.
        htmlSide = GMIME_OBJECT(related);
    }
    GMimeMultipart* alternative = g_mime_multipart_new_with_subtype("alternative");
    // Alternatives run from plainest to richest, and mail readers show the last one they can.
    g_mime_multipart_add(alternative, GMIME_OBJECT(plain));
    g_object_unref(plain);
    g_mime_multipart_add(alternative, htmlSide);
    g_object_unref(htmlSide);

    GMimeMessage* message = g_mime_message_new(TRUE);
    g_mime_message_set_mime_part(message, GMIME_OBJECT(alternative));
    g_object_unref(alternative);
    const QByteArray out = gmime::writeDos(GMIME_OBJECT(message));
    g_object_unref(message);
    if (out.isEmpty() && error)
        *error = QStringLiteral("Conversion HTML impossible");
    return out;
}

std::unique_ptr<AsyncJob> HtmlMailConverter::conversionJob(const QString& html, const QString& text) const
{
    gmime::init();  // on the calling thread, before the worker uses GMime
    const bool embed = embed_;
    // The lambda holds its own copies and builds its own converter, so this object may be gone
    // when the job runs; an empty result counts as failure.
    return std::make_unique<AsyncJob>([html, text, embed](QByteArray& result, QString& error) {
        HtmlMailConverter c;
        c.setEmbedLocalPictures(embed);
        result = c.convert(html, text, &error);
        return !result.isEmpty();
    });
}

}
