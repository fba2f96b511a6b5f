// The SSL options dialog: what it shows of the main window's SSL variables and what it
// saves back.
#include "DbTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "database/SslOptions.h"
#include "database/ui/FormODBCSSL.h"
#include "shared/ProgramState.h"

using namespace orv;

namespace {

// The dialog reads and writes program-wide state, so it is reset on both sides of each test. The
// file chooser is static as well and may hold a lambda that refers to a finished test's local
// variables, so it is replaced by an empty function.
class SslForm : public ::testing::Test {
protected:
    void SetUp() override { state().reset(); }
    void TearDown() override
    {
        FormODBCSSL::setFileChooser({});
        state().reset();
    }
};

}

TEST_F(SslForm, ShowsTheVariablesAndSavesThemBack)
{
    SslOptions o;
    o.dsn = QStringLiteral("DSN=ma_source");
    o.ca = QStringLiteral("/etc/ssl/ca.pem");
    o.mode = QStringLiteral("REQUIRED");
    o.noTls11 = QStringLiteral("1");
    o.verify = QStringLiteral("oui");  // neither "1" nor "0": unchecked
    // The variables must be set before the form is built, as its fields are checked right after
    // construction.
    o.toState();

    auto* form = new FormODBCSSL;
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ODBC SLL Configuration"));
    EXPECT_FALSE(form->isModal());
    // The variable holds 'DSN=ma_source' but the field shows the name alone, and the name alone is
    // what gets saved.
    EXPECT_EQ(form->field(QStringLiteral("DSN"))->text(), QStringLiteral("ma_source"));
    EXPECT_EQ(form->field(QStringLiteral("SSLCA"))->text(), QStringLiteral("/etc/ssl/ca.pem"));
    EXPECT_EQ(form->sslMode()->currentText(), QStringLiteral("REQUIRED"));
    EXPECT_EQ(form->sslMode()->count(), 5);
    EXPECT_FALSE(form->box(QStringLiteral("SSLVerif"))->isChecked());
    // This variable was left unset, which also shows as an unchecked box.
    EXPECT_FALSE(form->box(QStringLiteral("SSLNoTLS0"))->isChecked());
    EXPECT_TRUE(form->box(QStringLiteral("SSLNoTLS1"))->isChecked());
    EXPECT_FALSE(form->box(QStringLiteral("SSLNoTLS2"))->isChecked());

    form->box(QStringLiteral("SSLNoTLS2"))->setChecked(true);
    form->field(QStringLiteral("SSLCipher"))->setText(QStringLiteral("AES256-SHA"));
    form->valider();
    const SslOptions saved = SslOptions::fromState();
    EXPECT_EQ(saved.dsn, QStringLiteral("ma_source"));
    EXPECT_EQ(saved.cipher, QStringLiteral("AES256-SHA"));
    // The unchecked box is saved as "0", so the 'oui' read at the start does not survive a save.
    EXPECT_EQ(saved.verify, QStringLiteral("0"));
    EXPECT_EQ(saved.noTls11, QStringLiteral("1"));
    EXPECT_EQ(saved.noTls12, QStringLiteral("1"));
    EXPECT_EQ(saved.mode, QStringLiteral("REQUIRED"));
}

TEST_F(SslForm, CancelKeepsTheVariables)
{
    SslOptions o;
    o.key = QStringLiteral("/k.pem");
    o.toState();
    auto* form = new FormODBCSSL;
    // The field is edited without being saved, so only annuler stands between the new text and the
    // variable.
    form->field(QStringLiteral("SSLKey"))->setText(QStringLiteral("/autre.pem"));
    form->annuler();
    EXPECT_EQ(SslOptions::fromState().key, QStringLiteral("/k.pem"));
}

TEST_F(SslForm, FileButtonsFillTheirFieldAndACancelEmptiesIt)
{
    QStringList titles;
    QString answer = QStringLiteral("/home/u/ca.pem");
    // The lambda reads answer by reference, so changing that variable between two clicks changes
    // what the next choice returns.
    FormODBCSSL::setFileChooser([&](QWidget*, const QString& title, const QString&) {
        titles << title;
        return answer;
    });
    SslOptions o;
    o.rsaKey = QStringLiteral("/ancienne.pem");
    o.toState();
    auto* form = new FormODBCSSL;
    // click() runs the button's handler before it returns, so the field can be read on the next
    // line.
    form->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_EQ(form->field(QStringLiteral("SSLCA"))->text(), QStringLiteral("/home/u/ca.pem"));
    // An empty answer stands for a cancelled choice. The field began with '/ancienne.pem', so
    // finding it empty shows that the cancel cleared it.
    answer.clear();
    form->findChild<QPushButton*>(QStringLiteral("Command5"))->click();
    EXPECT_EQ(form->field(QStringLiteral("RSAKey"))->text(), QString());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Selection ssl certificate Authority"),
                                   QStringLiteral("Selection rsa key")}));
    // Neither valider nor annuler is called here and the form has no parent to delete it, so the
    // test does.
    delete form;
}
