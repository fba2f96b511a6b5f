/*
 * Reads a document's text by driving a word processor through a replaceable backend, and tells
 * whether one can be reached. Reading is a chain of guarded steps that share the application, the
 * document and the growing text, so a refused step costs only its own part. Without an installed
 * backend, creation throws and attaching gives null, which the probes turn into a plain "no".
 */
#include "documents/LectureWord.h"

#include "shared/Logs.h"
#include "shared/MonthStep.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <algorithm>

namespace orv {

namespace {

const QString kSeparator = QStringLiteral(";-|-;");

class NotInstalled final : public WordAutomation {
public:
    std::unique_ptr<WordApplication> create() override
    {
        throw WordFailure{429, QStringLiteral("Le traitement de texte n'est pas installé (Word.Application)")};
    }
    std::unique_ptr<WordApplication> attach() override { return nullptr; }
};

// Holds null until a backend is installed; wordAutomation() then answers with its fallback.
std::unique_ptr<WordAutomation>& installed()
{
    static std::unique_ptr<WordAutomation> backend;
    return backend;
}

WordFailure noObject()
{
    return {91, QStringLiteral("Variable objet ou variable de bloc With non définie")};
}

// Runs one step; a refused call is logged and the reading goes on with the next step.
template <typename F>
void etapeWord(F&& f)
{
    // The second handler also stops exceptions other than WordFailure, logged as 440, so none
    // leaves a step.
    try {
        f();
    } catch (const WordFailure& e) {
        JournaliserErreur(QStringLiteral("Lecture Doc"), e.numero, e.description);
    } catch (...) {
        JournaliserErreur(QStringLiteral("Lecture Doc"), 440, QStringLiteral("Erreur Automation"));
    }
}

QString positionText(float v)
{
    return QString::number(double(v));
}

}

WordAutomation& wordAutomation()
{
    static NotInstalled fallback;
    if (installed())
        return *installed();
    return fallback;
}

// The returned pointer owns the old backend: references obtained earlier from wordAutomation() die
// with it. Passing it back restores the former state, the default included when it is null.
std::unique_ptr<WordAutomation> setWordAutomation(std::unique_ptr<WordAutomation> backend)
{
    std::unique_ptr<WordAutomation> previous = std::move(installed());
    installed() = std::move(backend);
    return previous;
}

QString LectureWord(const QString& path)
{
    QString text;
    std::unique_ptr<WordApplication> app;
    std::unique_ptr<WordDocument> doc;
    // When creation or opening failed, each later step that needs the object throws 91 here and is
    // logged, instead of dereferencing null.
    auto needApp = [&]() -> WordApplication& {
        if (!app)
            throw noObject();
        return *app;
    };
    auto needDoc = [&]() -> WordDocument& {
        if (!doc)
            throw noObject();
        return *doc;
    };

    etapeWord([&] { app = wordAutomation().create(); });
    etapeWord([&] { needApp().setDisplayAlerts(0); });
    etapeWord([&] {
        doc = needApp().open(path);
        needDoc().activate();
        text.clear();
    });
    etapeWord([&] { text = needDoc().firstPageHeader(); });

    // Text boxes follow in reading order: tops ascending, and for each top the lefts
    // ascending; each entry is used once, so boxes at the same place all come out.
    QList<float> tops, lefts;
    QStringList entries;
    etapeWord([&] {
        for (const WordShape& s : needDoc().shapes()) {
            if (s.type != WordTextBoxShape)
                continue;
            // Drops the final paragraph mark. A count of 0 throws before anything is appended,
            // which ends the loop but keeps the boxes already gathered.
            const int keep = s.characterCount - 1;
            if (keep < 0)
                throw WordFailure{5, QStringLiteral("Argument ou appel de procédure incorrect")};
            tops.append(s.top);
            lefts.append(s.left);
            entries.append(positionText(s.top) + kSeparator + positionText(s.left) + kSeparator
                           + s.text.left(keep));
        }
    });
    if (!entries.isEmpty()) {
        TriShell(tops, 0, -1);
        TriShell(lefts, 0, -1);
        // Boxes (top 10, left 50), (10, 5) and (20, 5) give tops 10, 10, 20 and lefts 5, 5, 50;
        // they come out as (10, 5), (10, 50), (20, 5). Pairs without a box match nothing.
        for (const float top : tops) {
            for (const float left : lefts) {
                // Must be built exactly as the entries were, since places are compared as text.
                const QString key = positionText(top) + kSeparator + positionText(left) + kSeparator;
                for (QString& entry : entries) {
                    if (entry.startsWith(key)) {
                        text += kCrLf + kCrLf + entry.mid(key.size());
                        // A key starts with a number, so this used entry can't match again; a
                        // second box at the same place is taken by the repeated left.
                        entry = kSeparator + kSeparator;
                        break;
                    }
                }
            }
        }
    }

    // If the call throws, the line break isn't added either.
    etapeWord([&] { text += kCrLf + needDoc().body(); });
    etapeWord([&] { text += kCrLf + needDoc().primaryFooter(); });
    etapeWord([&] { needDoc().closeWithoutSaving(); });
    etapeWord([&] { needApp().setDisplayAlerts(-1); });
    // The document is released while its application still exists, before quitting.
    doc.reset();
    etapeWord([&] { needApp().quit(); });
    app.reset();
    return text;
}

bool WordOuvert()
{
    try {
        return wordAutomation().attach() != nullptr;
    } catch (...) {
        return false;
    }
}

bool EstWordInstalle()
{
    bool result = false;
    try {
        if (WordOuvert()) {
            result = wordAutomation().attach() != nullptr;
        } else {
            std::unique_ptr<WordApplication> app = wordAutomation().create();
            // Set before quitting, so a refused quit still leaves the answer true.
            result = app != nullptr;
            if (app)
                app->quit();
        }
    } catch (...) {
    }
    return result;
}

bool wordAvailable()
{
    return state().fieldInt(fields::Principale::vIsWordInstalled) == 1;
}

}
