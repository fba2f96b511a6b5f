#pragma once
#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace orv {

class BoutonOrv;

// The SSL options dialog of the MySQL connection: edits the main window's SSL variables
// (SslOptions). Modeless: the settings window that shows it stays usable. "Valider" copies
// the fields into the variables; nothing is written to disk and no connection text is
// rebuilt here (the settings page does that when it tests or connects).
class FormODBCSSL : public QDialog {
    Q_OBJECT

public:
    explicit FormODBCSSL(QWidget* parent = nullptr);

    // How the "..." buttons pick a file: (window, dialog title, initial folder) -> the chosen
    // path, or an empty text when cancelled. Tests replace it.
    using FileChooser = std::function<QString(QWidget*, const QString&, const QString&)>;
    static FileChooser setFileChooser(FileChooser chooser);

    QLineEdit* field(const QString& name) const;
    QComboBox* sslMode() const { return mode_; }
    QCheckBox* box(const QString& name) const;

public slots:
    void valider();
    void annuler();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void load();
    void chooseFile(QLineEdit* target, const QString& title);

    QLineEdit* dsn_;
    QLineEdit* ca_;
    QLineEdit* caPath_;
    QLineEdit* cert_;
    QLineEdit* cipher_;
    QLineEdit* key_;
    QLineEdit* rsaKey_;
    QComboBox* mode_;
    QCheckBox* verify_;
    QCheckBox* noTls0_;
    QCheckBox* noTls1_;
    QCheckBox* noTls2_;
    BoutonOrv* valider_;
    BoutonOrv* annuler_;
};

}
