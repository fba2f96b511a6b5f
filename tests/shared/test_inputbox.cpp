/*
 * Drives the real input dialog through simulated keys. DemanderSaisie blocks until the box is
 * closed, so demander queues a one-shot timer before the call, and the dialog's own event loop
 * runs it.
 */
#include "shared/InputBox.h"
#include "WindowInput.h"
#include "shared/ui/InputBoxWindow.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Once the box is up: what it asks, then the user's keys.
struct Reponse {
    QString vu;
    QString defautVu;
};

QString demander(const QString& defaut, const std::function<void(QInputDialog*)>& clavier, Reponse& r)
{
    // Capturing by reference holds because demander stays inside DemanderSaisie, with its locals
    // alive, while the box is up.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        r.vu = box->labelText();
        r.defautVu = box->textValue();
        clavier(box);
    });
    return DemanderSaisie(QStringLiteral("Votre adresse E-mail ?"), defaut);
}

}

TEST(InputBoxWindow, TypedTextComesBackAndEscapeGivesNothing)
{
    // The earlier handler is kept and put back at the end, so this test leaves the setting as it
    // found it.
    const InputBoxHandler avant = setInputBoxHandler({});
    EXPECT_TRUE(DemanderSaisie(QStringLiteral("?")).isEmpty());  // no window layer: nothing asked
    installInputBoxWindow();
    Reponse r;
    const QString tape = demander(QString(), [](QInputDialog* box) {
        QLineEdit* ligne = box->findChild<QLineEdit*>();
        input::keyClicks(ligne, QStringLiteral("moi@agence.fr"));
        input::keyClick(ligne, Qt::Key_Return);
    }, r);
    EXPECT_EQ(tape, QStringLiteral("moi@agence.fr"));
    EXPECT_EQ(r.vu, QStringLiteral("Votre adresse E-mail ?"));
    // Escape gives an empty text, not the proposed address.
    const QString annule = demander(QStringLiteral("ancienne@agence.fr"), [](QInputDialog* box) {
        input::keyClick(box->findChild<QLineEdit*>(), Qt::Key_Escape);
    }, r);
    EXPECT_TRUE(annule.isEmpty());
    EXPECT_EQ(r.defautVu, QStringLiteral("ancienne@agence.fr"));
    setInputBoxHandler(avant);
}
