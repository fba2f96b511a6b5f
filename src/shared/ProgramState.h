#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

// The program's global state: what the main window holds for every module. The main
// window widget shows this state; it does not own it, so the logic that reads "the main
// window" or "another window's field" runs without any window.
namespace orv {

class ProgramState {
public:
    static ProgramState& instance();

    // Who and where.
    QString Utilisateur;    // display name of the current user
    QString UserName;       // login name
    QString ComputerName;   // host name
    QString Droits;         // rights text: "1" or "0" per right, joined by ";"
    QString MonService;     // the user's service (may be empty)
    QString Chemin;         // data folder, no trailing separator
    QString CheminInitial;  // program folder

    // How the program runs.
    QString Commande;       // command-line argument ("" for an interactive start)
    bool Terminer = false;  // the program is stopping
    // A run nobody sits before ("Auto", "Envoi", a CV file): its message and input boxes are
    // never shown, since nobody would answer and the run would wait for ever; the text goes to
    // the error output and the answer is that of a box closed without a button.
    bool SansFenetre = false;
    // The process's exit status: 0, or kEchecExecution once a step of a run with an argument
    // failed (a pick-up that did not go through, a base that could not be opened...), so
    // that whoever started the run can tell. An interactive start ends with 0: the person
    // before the screen saw the messages.
    int CodeSortie = 0;
    static constexpr int kEchecExecution = 1;
    void signalerEchec()
    {
        if (!Commande.isEmpty())
            CodeSortie = kEchecExecution;
    }
    int DebugMode = 0;      // the debug log is written only when 1

    bool isAuto() const { return Commande == QLatin1String("Auto"); }
    bool isInteractive() const { return Commande.isEmpty(); }

    // Settings by key. Keys compare without case, as control names do; the first spelling
    // given is kept for saving. A missing setting reads as an empty text.
    QString setting(const QString& key) const;
    bool hasSetting(const QString& key) const;
    void setSetting(const QString& key, const QString& value);
    void removeSetting(const QString& key);
    // A check-box setting: "1", "-1", "True" or "Vrai" (any case) is on.
    bool settingOn(const QString& key) const;
    // Whether a stored setting text says "on" ("1", "-1", "Vrai"…), as settingOn reads it.
    static bool textSaysOn(const QString& text);
    int settingInt(const QString& key, int defaultValue = 0) const;

    // Fields that windows publish for each other, by "Window.Field" (e.g. "FormCV.Num",
    // "FormProspect.NumSoc", "FormCV.Visible"). Names compare without case.
    QVariant field(const QString& name) const;
    QString fieldText(const QString& name) const;
    int fieldInt(const QString& name, int defaultValue = 0) const;
    bool fieldOn(const QString& name) const;
    void setField(const QString& name, const QVariant& value);

    // Back to a new program's state (tests).
    void reset();

private:
    struct Entry {
        QString key;
        QString value;
    };
    QHash<QString, qsizetype> settingIndex_;  // folded key -> position in settings_
    QList<Entry> settings_;
    QHash<QString, QVariant> fields_;          // folded name -> value
};

inline ProgramState& state() { return ProgramState::instance(); }

}
