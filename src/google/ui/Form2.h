#pragma once
#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QUrl;

namespace orv::google {
class OAuthLoopback;

// The consent window "Configuration Google Calendar": Google refuses embedded browsers, so
// the consent page opens in the desktop browser and the window waits for the browser to come
// back to the program's listener on 127.0.0.1. "Réessayer" opens the page again (a new
// consent). The code received is exchanged for tokens at once: the window closes when that
// succeeded, and otherwise stays open with the reason in French. Closing it sets consentDone.
class Form2 : public QDialog {
    Q_OBJECT
public:
    explicit Form2(QWidget* parent = nullptr);
    ~Form2() override;

    QString googleUsername;

    // How the consent address is opened (the desktop browser; tests replace it).
    static std::function<bool(const QUrl&)>& openUrl();

    QPushButton* Command1 = nullptr;
    QLabel* Message = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void navigate();

    OAuthLoopback* m_loopback = nullptr;
    bool m_started = false;
};

}
