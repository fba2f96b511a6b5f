/*
 * Edits the SSL settings of the ODBC connection in a non-modal dialog. The constructor builds the
 * widgets, then fills them from the program state; from there the widgets alone hold the user's
 * edits, until Valider gathers them into a fresh SslOptions and writes it back, or Annuler drops
 * them. Both end in a close that also destroys the dialog, so it must be created on the heap and
 * no pointer to it used afterwards. Showing and hiding it update a state field for other windows.
 */
#include "database/ui/FormODBCSSL.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "database/SslOptions.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"

namespace orv {

namespace {

// The field the other windows read (FormVisible) to know whether this one shows.
const QString kChampVisible = QStringLiteral("FormODBCSSL.Visible");

// Built at first use and shared by all the dialogs; while it holds an empty function, chooseFile
// falls back on defaultChooser.
FormODBCSSL::FileChooser& chooser()
{
    static FormODBCSSL::FileChooser c;
    return c;
}

QString defaultChooser(QWidget* parent, const QString& title, const QString& folder)
{
    return QFileDialog::getOpenFileName(parent, title, folder, QStringLiteral("*.*"));
}

}

// Replaces the chooser for all dialogs and hands back the one in force, so that a caller can
// restore it afterwards; an empty function brings back Qt's file dialog.
FormODBCSSL::FileChooser FormODBCSSL::setFileChooser(FileChooser c)
{
    FileChooser previous = std::move(chooser());
    chooser() = std::move(c);
    return previous;
}

FormODBCSSL::FormODBCSSL(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormODBCSSL"));
    setWindowTitle(QStringLiteral("ODBC SLL Configuration"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Configuration SSL pour MySQL ODBC Connector"), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title->setFont(bold);
    layout->addWidget(title);
    auto* help = new QLabel(
        QStringLiteral("Paramétrage pour la connection au serveur MySQL en mode sécurisé (SSL). "
                       "Seul le nom de la source de données (Data Source Name) est obligatoire. "
                       "Pour supprimer une configuration existante, videz tous les champs, "
                       "décochez toutes les cases puis validez."),
        this);
    help->setWordWrap(true);
    layout->addWidget(help);

    auto* grid = new QGridLayout;
    // Both lambdas below capture it by reference and advance it: the seven fields take rows 0 to
    // 6, the mode row 7 and the four boxes rows 8 to 11.
    int row = 0;
    auto addField = [&](const char* name, const char* label, const char* button,
                        const char* dialogTitle) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        grid->addWidget(new QLabel(QLatin1String(label), this), row, 0);
        grid->addWidget(edit, row, 1);
        if (button) {
            auto* pick = new QPushButton(QStringLiteral("..."), this);
            pick->setObjectName(QLatin1String(button));
            pick->setFixedWidth(32);
            const QString t = QLatin1String(dialogTitle);
            // The field and title are captured by copy, since addField's locals are gone by the
            // time of a click.
            connect(pick, &QPushButton::clicked, this, [this, edit, t] { chooseFile(edit, t); });
            grid->addWidget(pick, row, 2);
        }
        ++row;
        return edit;
    };
    dsn_ = addField("DSN", "Data Source Name", nullptr, nullptr);
    ca_ = addField("SSLCA", "SSL Certificate Authority", "Command1",
                   "Selection ssl certificate Authority");
    caPath_ = addField("SSLCAP", "SSL CA Path", "Command2", "Selection ssl certificate authotity path");
    cert_ = addField("SSLCert", "SSL Certificate", "Command3", "Selection ssl certificate");
    cipher_ = addField("SSLCipher", "SSL Cipher", nullptr, nullptr);
    key_ = addField("SSLKey", "SSL Key", "Command4", "Selection ssl key");
    rsaKey_ = addField("RSAKey", "RSA Key", "Command5", "Selection rsa key");

    mode_ = new QComboBox(this);
    mode_->setObjectName(QStringLiteral("SSLMode"));
    // Editable so that a mode absent from the list can still be shown by load and typed by the
    // user.
    mode_->setEditable(true);
    for (const char* m : kSslModes)
        mode_->addItem(QLatin1String(m));
    grid->addWidget(new QLabel(QStringLiteral("SSL Mode"), this), row, 0);
    grid->addWidget(mode_, row++, 1);

    auto addBox = [&](const char* name, const char* label) {
        auto* b = new QCheckBox(QLatin1String(label), this);
        b->setObjectName(QLatin1String(name));
        grid->addWidget(b, row++, 1);
        return b;
    };
    verify_ = addBox("SSLVerif", "SSL Verify");
    noTls0_ = addBox("SSLNoTLS0", "NoTLS 1-0");
    noTls1_ = addBox("SSLNoTLS1", "NoTLS 1-1");
    noTls2_ = addBox("SSLNoTLS2", "NoTLS 1-2");
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    valider_ = new BoutonOrv(QStringLiteral("Valider"), this);
    valider_->setObjectName(QStringLiteral("Valider"));
    annuler_ = new BoutonOrv(QStringLiteral("Annuler"), this);
    annuler_->setObjectName(QStringLiteral("Annuler"));
    buttons->addWidget(valider_);
    buttons->addWidget(annuler_);
    layout->addLayout(buttons);
    connect(valider_, &BoutonOrv::Click, this, &FormODBCSSL::valider);
    connect(annuler_, &BoutonOrv::Click, this, &FormODBCSSL::annuler);

    // Comes last, since it writes into widgets created above.
    load();
}

// Looks up by type and by the object names given in the constructor: "DSN" finds its line edit,
// while "Command1", a button, gives null.
QLineEdit* FormODBCSSL::field(const QString& name) const
{
    return findChild<QLineEdit*>(name);
}

QCheckBox* FormODBCSSL::box(const QString& name) const { return findChild<QCheckBox*>(name); }

void FormODBCSSL::load()
{
    const SslOptions o = SslOptions::fromState();
    dsn_->setText(dsnShown(o.dsn));
    ca_->setText(o.ca);
    caPath_->setText(o.caPath);
    cert_->setText(o.cert);
    cipher_->setText(o.cipher);
    key_->setText(o.key);
    rsaKey_->setText(o.rsaKey);
    mode_->setEditText(o.mode);
    verify_->setChecked(flagChecked(o.verify));
    noTls0_->setChecked(flagChecked(o.noTls10));
    noTls1_->setChecked(flagChecked(o.noTls11));
    noTls2_->setChecked(flagChecked(o.noTls12));
}

void FormODBCSSL::chooseFile(QLineEdit* target, const QString& title)
{
    // Mixing a stored function with a temporary makes the conditional yield a copy, which the
    // reference keeps alive: a setFileChooser call made while the file dialog is open leaves the
    // running chooser intact.
    const FileChooser& c = chooser() ? chooser() : FileChooser(defaultChooser);
    // A cancelled dialog gives an empty name, which empties the field.
    target->setText(c(this, title, QDir::homePath()));
}

void FormODBCSSL::valider()
{
    // A box is written as "1" or "0", never as an empty text.
    auto flag = [](const QCheckBox* b) { return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    SslOptions o;
    o.dsn = dsn_->text();
    o.ca = ca_->text();
    o.caPath = caPath_->text();
    o.cert = cert_->text();
    o.cipher = cipher_->text();
    o.key = key_->text();
    o.rsaKey = rsaKey_->text();
    // Gives the text as typed, even when it matches no entry of the list.
    o.mode = mode_->currentText();
    o.verify = flag(verify_);
    o.noTls10 = flag(noTls0_);
    o.noTls11 = flag(noTls1_);
    o.noTls12 = flag(noTls2_);
    o.toState();
    close();
}

void FormODBCSSL::annuler() { close(); }

void FormODBCSSL::showEvent(QShowEvent* event)
{
    state().setField(kChampVisible, true);
    QDialog::showEvent(event);
}

// Tied to the event rather than to the buttons, so the field is also cleared when the window's own
// close button is used.
void FormODBCSSL::hideEvent(QHideEvent* event)
{
    state().setField(kChampVisible, false);
    QDialog::hideEvent(event);
}

}
