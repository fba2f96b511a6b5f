#include "Service.h"

#include "Extractor.h"
#include "PdfEngine.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace orv::pdftexter {

namespace {

// The messages of a run have no reader: the output channel carries the answers only.
class QuietConsole : public Console {
public:
    void write(TextView) override {}
    void flush() override {}
};

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

// Waits for input; false when the wait ended without any.
bool waitForInput(int fd, int milliseconds)
{
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int r = ::poll(&p, 1, milliseconds);
        if (r < 0 && errno == EINTR)
            continue;
        return r > 0;
    }
}

}

std::string EncodeRequest(const TextList& fields)
{
    std::string out;
    for (const Text& field : fields) {
        // A NUL would end the field early; no path or argument holds one.
        std::string bytes = ToUtf8(field);
        std::erase(bytes, '\0');
        out += bytes;
        out.push_back('\0');
    }
    out.push_back('\0');
    return out;
}

std::optional<TextList> TakeRequest(std::string& buffer)
{
    TextList fields;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t end = buffer.find('\0', pos);
        if (end == std::string::npos)
            return std::nullopt;
        if (end == pos) {
            buffer.erase(0, end + 1);
            return fields;
        }
        fields.push_back(FromUtf8(std::string_view(buffer).substr(pos, end - pos)));
        pos = end + 1;
    }
}

int Serve(int input, int output, int idleMilliseconds)
{
    PdfEngine::KeepLibraryTables();
    if (!writeAll(output, ServiceGreeting))
        return ExitFailure;
    std::string buffer;
    char chunk[4096];
    QuietConsole console;
    for (;;) {
        if (auto request = TakeRequest(buffer)) {
            int code = ExitUsage;
            if (!request->empty() && ::chdir(ToUtf8(request->front()).c_str()) == 0) {
                request->erase(request->begin());
                code = Run(*request, console);
            }
            // The folder is the caller's to remove; the service holds none between runs.
            (void)::chdir("/");
            if (!writeAll(output, std::to_string(code) + '\n'))
                return ExitFailure;
            continue;
        }
        // A short pause gives the memory of a large document back before the long wait.
        if (!waitForInput(input, 2000)) {
#ifdef __GLIBC__
            malloc_trim(0);
#endif
            if (!waitForInput(input, idleMilliseconds > 2000 ? idleMilliseconds - 2000 : 0))
                return ExitDone;
        }
        const ssize_t n = ::read(input, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return ExitDone;
        buffer.append(chunk, std::size_t(n));
    }
}

}
