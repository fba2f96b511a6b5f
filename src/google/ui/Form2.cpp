/*
 * Runs one Google consent as a dialog. The first showing calls navigate(), which starts the
 * loopback listener, builds the consent address from its redirect address and hands that to the
 * browser opener. The listener's signals bring control back: a code is exchanged at once and
 * accepts the dialog on success, while a failure only changes the message. googleUsername must be
 * set before the dialog is shown, since navigate() reads it then.
 */
#include "google/ui/Form2.h"

#include "google/GoogleAuth.h"
#include "google/OAuthLoopback.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace orv::google {

// Returns a reference, so assigning to the result replaces the opener for every later consent.
std::function<bool(const QUrl&)>& Form2::openUrl()
{
    static std::function<bool(const QUrl&)> f = [](const QUrl& u) { return QDesktopServices::openUrl(u); };
    return f;
}

Form2::Form2(QWidget* parent) : QDialog(parent), m_loopback(new OAuthLoopback(this))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Configuration Google Calendar"));
    // 8565 x 8790 twips.
    resize(571, 586);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    auto* layout = new QVBoxLayout(this);
    Command1 = new QPushButton(QStringLiteral("Réessayer"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    layout->addWidget(Command1, 0, Qt::AlignLeft);
    Message = new QLabel(this);
    Message->setObjectName(QStringLiteral("Message"));
    Message->setWordWrap(true);
    Message->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    Message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(Message, 1);
    connect(Command1, &QPushButton::clicked, this, &Form2::navigate);
    // The code is exchanged while the window is open: it closes only once the account is
    // connected, and a refused exchange is told here with its reason.
    connect(m_loopback, &OAuthLoopback::codeReceived, this, [this](const QString& code) {
        Message->setText(QStringLiteral("Connexion au compte Google en cours…"));
        const Outcome echange = exchangeConsentCode(code);
        if (echange.ok) {
            accept();
            return;
        }
        // "Réessayer" goes through navigate(), which calls listen() again before it builds a new
        // address.
        m_loopback->close();
        Message->setText(QStringLiteral("La connexion à Google a échoué : ") + echange.message
                         + QStringLiteral(".\n\nCliquez sur « Réessayer » pour recommencer."));
    });
    connect(m_loopback, &OAuthLoopback::refused, this, [this](const QString& why) {
        Message->setText(why + QStringLiteral("\n\nCliquez sur « Réessayer » pour recommencer."));
    });
}

Form2::~Form2() = default;

void Form2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog can be shown more than once; the flag keeps later showings from opening another
    // consent page.
    if (!m_started) {
        m_started = true;
        if (const QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
        navigate();
    }
}

void Form2::navigate()
{
    if (!m_loopback->listen()) {
        Message->setText(QStringLiteral("Impossible d'attendre la réponse de Google sur ce poste."));
        return;
    }
    // The listener must be up first, because the redirect address carries its port.
    const QString address = consentAddress(googleUsername, m_loopback->redirectUri());
    const bool opened = openUrl()(QUrl(address, QUrl::StrictMode));
    Message->setText(opened ? QStringLiteral("La page de connexion Google s'est ouverte dans votre navigateur.\n\n"
                                             "Connectez-vous avec le compte %1 et autorisez Orvelle : cette fenêtre "
                                             "se fermera d'elle-même.")
                                  .arg(googleUsername)
                            : QStringLiteral("Le navigateur n'a pas pu être ouvert. Cliquez sur « Réessayer »."));
}

// accept(), reject() and closing the window end here, so the listener stops on each of these
// paths. consentDone means only that the window is finished, not that the account is connected.
void Form2::done(int r)
{
    m_loopback->close();
    googleAuth().consentDone = true;
    QDialog::done(r);
}

}
