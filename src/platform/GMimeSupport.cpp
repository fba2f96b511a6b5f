/*
 * Builds MIME leaf parts from bytes in memory with GMime and turns a finished object into CR LF
 * bytes. Both part builders take one path: bytes into a memory stream, stream into a data wrapper,
 * wrapper into the part, with each local reference dropped once the next holder has its own. The
 * returned part belongs to the caller, who must unref it, and init() has to run before the others.
 */
#include "platform/GMimeSupport.h"

#include <mutex>

namespace orv::platform::gmime {

void init()
{
    // Later calls do nothing, and a call that arrives during the first one waits until GMime is
    // ready.
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

QByteArray writeDos(GMimeObject* object)
{
    GMimeFormatOptions* options = g_mime_format_options_clone(nullptr);
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    GMimeStream* stream = g_mime_stream_mem_new();
    g_mime_object_write_to_stream(object, options, stream);
    // The array belongs to the stream, so its bytes are copied before the unref below frees them.
    GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream));
    QByteArray out = array ? QByteArray(reinterpret_cast<const char*>(array->data), qsizetype(array->len))
                           : QByteArray();
    g_object_unref(stream);
    g_mime_format_options_free(options);
    return out;
}

GMimePart* binaryPart(const QByteArray& type, const QByteArray& bytes)
{
    const qsizetype slash = type.indexOf('/');
    const QByteArray major = slash < 0 ? type : type.left(slash);
    // "image/png" gives "image" and "png"; "image" alone becomes image/octet-stream, and an empty
    // type application/octet-stream.
    const QByteArray minor = slash < 0 ? QByteArray() : type.mid(slash + 1);
    GMimePart* part = g_mime_part_new_with_type(major.isEmpty() ? "application" : major.constData(),
                                                minor.isEmpty() ? "octet-stream" : minor.constData());
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(bytes.constData(), size_t(bytes.size()));
    GMimeDataWrapper* content = g_mime_data_wrapper_new_with_stream(stream, GMIME_CONTENT_ENCODING_DEFAULT);
    g_object_unref(stream);
    g_mime_part_set_content(part, content);
    g_object_unref(content);
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
    return part;
}

GMimeTextPart* textPart(const char* subtype, const QString& text)
{
    // The bytes are UTF-8 and said so (GMime's own text setter would pick another charset).
    GMimeTextPart* part = g_mime_text_part_new_with_subtype(subtype);
    const QByteArray utf8 = text.toUtf8();
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(utf8.constData(), size_t(utf8.size()));
    GMimeDataWrapper* content = g_mime_data_wrapper_new_with_stream(stream, GMIME_CONTENT_ENCODING_DEFAULT);
    g_object_unref(stream);
    g_mime_part_set_content(GMIME_PART(part), content);
    g_object_unref(content);
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(part), "charset", "utf-8");
    // The choice is made by scanning the content, so it has to follow g_mime_part_set_content().
    g_mime_part_set_content_encoding(
        GMIME_PART(part), g_mime_part_get_best_content_encoding(GMIME_PART(part), GMIME_ENCODING_CONSTRAINT_7BIT));
    return part;
}

}
