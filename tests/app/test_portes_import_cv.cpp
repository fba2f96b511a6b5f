// Doors of the CV import assistant through the program's own composition: the continuous
// e-mail source opens the incoming-mail settings, and a copy started with "Import" by a user
// without right 13 takes no CV from any source.
#include "CablageSupport.h"
#include "WindowInput.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "candidates/intake/AssistImport.h"
#include "candidates/intake/ui/FormAssistImport.h"
#include "shell/CommandModes.h"
#include "shell/ui/Navigation.h"
#include "shared/ui/BoutonOrv.h"
#include "users/ui/FormParametres.h"
#include "shell/FormAssistImportFields.h"

namespace orv::test {
namespace {

// Both tests drive the assistant as a user would, choosing a source and then pressing the next
// button, and judge the outcome by the windows left visible, the recorded messages and the rows in
// the CV table.
class PortesImportCV : public ProgrammeComplet {
protected:
    // Looks through the top-level windows on each call, so a hidden assistant counts as absent and
    // the result is null; callers check it before use.
    FormAssistImport* assistant()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<FormAssistImport*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
    static void cliquer(BoutonOrv* b) { input::mouseClick(b->caption(), Qt::LeftButton); }
    // A failed assertion here leaves only this helper: the calling test carries on with its next
    // click.
    static void cliquerSource(FormAssistImport* w, int s)
    {
        auto* r = w->findChild<QRadioButton*>(QStringLiteral("SourceCV%1").arg(s));
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(r->isEnabled()) << s;
        input::mouseClick(r, Qt::LeftButton, {}, r->rect().center());
    }
    int candidats() { return BaseCommune().scalar(QStringLiteral("Select count(*) from CV")).toInt(); }
};

TEST_P(PortesImportCV, TheContinuousEmailSourceOpensTheIncomingMailSettings)
{
    ouvrirFenetre(fenetre::AssistImport);
    // The guarded pointer turns null if the assistant is destroyed along the way, which is why it
    // is tested again before the final close.
    QPointer<FormAssistImport> w = assistant();
    ASSERT_TRUE(w);
    cliquerSource(w, SourceEmailContinu);
    cliquer(w->boutonSuivant());
    FormParametres* p = formParametres();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    ASSERT_NE(p->page(10), nullptr);
    EXPECT_TRUE(p->page(10)->isVisible()) << "the page \"Analyse Emails entrants\"";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    p->close();
    if (w)
        w->close();
}

TEST_P(PortesImportCV, AnImportCopyWithoutRight13TakesNoCV)
{
    // Counting from zero, the single 0 stands at position 13, after thirteen 1s; the other rights
    // stay granted.
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;0;1;1;1;1");
    state().Commande = QStringLiteral("Import");
    const QString refus = QStringLiteral("Vous n'avez pas le droit de créer/modifier un CV");
    bool dialogue = false;
    QStringList refusParSource;
    // A file dialog opened by mistake would wait for the user: it is closed and noted.
    QTimer garde;
    QObject::connect(&garde, &QTimer::timeout, [&] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(t); d && d->isVisible()) {
                dialogue = true;
                d->reject();
            }
    });
    garde.start(50);
    // Queued before the command runs, because the results are read as soon as that call returns:
    // the clicks have to happen in the event loop running inside it.
    QTimer::singleShot(0, [&] {
        FormAssistImport* w = assistant();
        ASSERT_NE(w, nullptr);
        for (int s : {int(SourceFichiers), int(SourceDossier), int(SourceOutlook), int(SourceEmailContinu)}) {
            // Emptied for each source, so that the comparison below accepts exactly one refusal; a
            // second message would record the joined texts instead of "refus".
            messages.clear();
            cliquerSource(w, s);
            cliquer(w->boutonSuivant());
            refusParSource << (messages == QStringList{refus} ? QStringLiteral("refus") : messages.join(u'|'));
        }
        cliquer(w->boutonFermer());
    });
    executerModeCommande(ModeCommande::Import, QStringLiteral("Import"));
    // Four entries are required, one per source, so a lambda that stopped early or never ran fails
    // here too.
    EXPECT_EQ(refusParSource, QStringList(4, QStringLiteral("refus")));
    EXPECT_FALSE(dialogue);
    EXPECT_EQ(candidats(), 0);
    // The continuous e-mail source is among the four, and with the right missing it must not reach
    // the settings window.
    EXPECT_FALSE(formParametres() && formParametres()->isVisible());
}

ORV_BOTH_ENGINES(PortesImportCV);

}
}
