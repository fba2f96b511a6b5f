#pragma once
// Shared pieces of the fuzz harnesses: the entry point macro, the throw-away sandbox every
// process runs in, and readers that turn the fuzzer's bytes into the inputs of a parser.
//
// A harness is one file:
//     ORV_FUZZ_TARGET(name) { ...use data, size...; return 0; }
// or, for code that needs fonts and the other services of a GUI application (documents laid
// out, pictures), run under the offscreen platform:
//     ORV_FUZZ_GUI_TARGET(name) { ... }
// Built with -DORV_FUZZ=ON it is a libFuzzer program of its own; in every other build it is
// one entry of the replay program that CTest runs over fuzz/regressions and fuzz/corpus.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace orv::fuzz {

using HarnessFn = int (*)(const uint8_t* data, size_t size);

// The Qt application object a harness needs.
enum class Application { Core, Gui };

// The harnesses known by name (one per libFuzzer program, all of them in the replay program).
bool registerHarness(const char* name, HarnessFn fn, Application app);
HarnessFn findHarness(const QString& name);
Application applicationOf(const QString& name);

// Makes the sandbox (private temporary, data, configuration, home and cache folders in one
// throw-away folder, removed at exit) and the Qt application object. Called once per process.
void setUp(Application app);
QString sandboxRoot();

// The bytes as text: one character per byte (the way the readers see a file's bytes), as
// UTF-8, or as UTF-16 (little-endian pairs: every code unit, lone surrogates included).
inline QString latin1(const uint8_t* data, size_t size)
{
    return QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
}
inline QString utf8(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}
QString utf16(const uint8_t* data, size_t size);

// Writes the bytes to a file of the sandbox with the given name (replaced at each call);
// returns its path.
QString writeInput(const uint8_t* data, size_t size, const QString& fileName);

// Takes the input apart: small numbers from the front, texts split at a separator byte.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // The bytes up to the next `separator` (dropped) or the end, one character per byte.
    QByteArray piece(uint8_t separator = '\n');
    // Everything left.
    QByteArray rest();

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// A failed property: prints what differs and aborts, so the fuzzer keeps the input.
[[noreturn]] void fail(const char* what, const QString& detail);

}

#define ORV_FUZZ_CHECK(cond, detail)                                    \
    do {                                                                \
        if (!(cond))                                                    \
            ::orv::fuzz::fail(#cond, (detail));                         \
    } while (false)

// Every harness registers itself: LLVMFuzzerInitialize makes the application its one
// harness asks for, and the replay program finds harnesses by name.
#define ORV_FUZZ_REGISTER_(name, app)                                                    \
    static int orvFuzzOne(const uint8_t* data, size_t size);                             \
    [[maybe_unused]] static const bool orvFuzzRegistered =                               \
        ::orv::fuzz::registerHarness(#name, &orvFuzzOne, (app))

#ifdef ORV_FUZZ_LIBFUZZER
#define ORV_FUZZ_ENTRY_                                                                  \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)              \
    {                                                                                    \
        return orvFuzzOne(data, size);                                                   \
    }
#else
#define ORV_FUZZ_ENTRY_
#endif

#define ORV_FUZZ_TARGET(name)                                                            \
    ORV_FUZZ_REGISTER_(name, ::orv::fuzz::Application::Core);                            \
    ORV_FUZZ_ENTRY_                                                                      \
    static int orvFuzzOne(const uint8_t* data, size_t size)

#define ORV_FUZZ_GUI_TARGET(name)                                                        \
    ORV_FUZZ_REGISTER_(name, ::orv::fuzz::Application::Gui);                             \
    ORV_FUZZ_ENTRY_                                                                      \
    static int orvFuzzOne(const uint8_t* data, size_t size)
