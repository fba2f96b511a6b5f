#pragma once
#include <QList>
#include <QString>
#include <memory>

// The word processor as an automation server: reading a document's raw text through it,
// and whether it is there at all. The calls the reader makes are the interfaces below, so
// any component that answers them can stand in. On this platform no word processor is
// reachable: the default backend reports it as not installed, and the DOC and DOCX files
// are read by the program's own readers.
namespace orv {

// A call the word processor refused: its error number and description (they go to the
// error log).
struct WordFailure {
    int numero = 0;
    QString description;
};

// One shape of a document; type 17 is a text box. Positions in points.
struct WordShape {
    int type = 0;
    float top = 0;
    float left = 0;
    QString text;            // the text box's text, final paragraph mark included
    int characterCount = 0;  // its character count
};
constexpr int WordTextBoxShape = 17;

// Every member may throw WordFailure.
class WordDocument {
public:
    virtual ~WordDocument() = default;
    virtual void activate() = 0;
    virtual QString firstPageHeader() = 0;  // first-page header of the first section
    virtual QList<WordShape> shapes() = 0;
    virtual QString body() = 0;             // main text, without headers, footers, text boxes
    virtual QString primaryFooter() = 0;    // primary footer of the first section
    virtual void closeWithoutSaving() = 0;
};

class WordApplication {
public:
    virtual ~WordApplication() = default;
    virtual void setDisplayAlerts(int value) = 0;  // 0 none, -1 all
    // Opens read-only and invisible, without repair and without the encoding dialog.
    virtual std::unique_ptr<WordDocument> open(const QString& path) = 0;
    virtual void quit() = 0;
};

class WordAutomation {
public:
    virtual ~WordAutomation() = default;
    // A new instance; throws WordFailure when the word processor is absent.
    virtual std::unique_ptr<WordApplication> create() = 0;
    // The running instance, or null when none runs.
    virtual std::unique_ptr<WordApplication> attach() = 0;
};

// The backend in use (by default the one that reports "not installed").
WordAutomation& wordAutomation();
// Installs another backend (tests); null puts the default back. Returns the previous one
// when it was installed this way.
std::unique_ptr<WordAutomation> setWordAutomation(std::unique_ptr<WordAutomation> backend);

// Raw text of the document through the word processor: first-page header, text boxes in
// reading order (by top, then by left), body, primary footer, joined by CR LF. Paragraph,
// cell and field marks are still in it. Every failed step is logged ("Lecture Doc") and
// the next one runs; an empty text when nothing could be read. Never throws.
QString LectureWord(const QString& path);

// A running instance can be reached (it is left running).
bool WordOuvert();

// The word processor can be reached. The start-up stores the answer once in the main
// window's field "Principale.vIsWordInstalled" (1 or 0).
bool EstWordInstalle();

// The start-up's answer: "Principale.vIsWordInstalled" is 1.
bool wordAvailable();

}
