#pragma once
#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QTextEdit;

namespace orv {

// The "Processus" page of the company card (CadreOpportunites), for FormProspect to host:
// the process runs and tasks of the shown company that the follow-up build listed, the help
// text when there is none, the manual run of a trigger and the way to the process editor.
class CadreOpportunites : public QWidget {
    Q_OBJECT
public:
    explicit CadreOpportunites(QWidget* parent = nullptr);

    // The lines of the last follow-up build (ListeOpportunites).
    void setLignes(const QStringList& lignes);
    // The page's opening: with no line, the help text (the processes defined, or the
    // question) takes the list's place.
    void preparerAffichage();
    void ListeOpportunites_DblClick();
    void ExecProcessManuel_Click();
    void Label2_Click();
    // The help text clicked: the guide's page on processes.
    void InfoProcess_Click();

    QListWidget* listeOpportunites() const { return ListeOpportunites_; }
    QTextEdit* infoProcess() const { return InfoProcess_; }
    QLabel* execProcessManuel() const { return ExecProcessManuel_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QListWidget* ListeOpportunites_ = nullptr;
    QTextEdit* InfoProcess_ = nullptr;
    QLabel* ExecProcessManuel_ = nullptr;
    QLabel* Label2_ = nullptr;
};

}
