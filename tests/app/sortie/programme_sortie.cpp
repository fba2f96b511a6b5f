// The program's own composition, run briefly and ended as the program ends. It opens the
// company, contact, candidate and mailbox windows (each holds a web view, so the browser engine
// runs), then the user closes the main window: the heartbeat ends the event loop, the main
// window goes and the application object is destroyed, the other windows still open. Prints
// "sortie propre" once all of that is behind it and ends with status 0; a crash on the way out
// ends with a signal instead. Run by test_sortie.cpp.
//   programme_sortie <data folder> <company> <contact> <candidate> [<MariaDB connection text>]
#include <QApplication>
#include <QWidget>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <cstdio>

#include "app/Composition.h"
#include "candidates/ui/FormCV.h"
#include "companies/ui/FormProspect.h"
#include "platform/ui/HtmlView.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shell/NomsFenetres.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "shared/FormMessagerieFields.h"

using namespace orv;

namespace {

// Lets the windows load their pages (the engine starts with the first one).
void laisserCharger(int ms)
{
    QEventLoop boucle;
    QTimer::singleShot(ms, &boucle, &QEventLoop::quit);
    boucle.exec();
}

}

int main(int argc, char** argv)
{
    int rc = 1;
    {
        platform::HtmlView::prepareEngine();
        QApplication app(argc, argv);
        QApplication::setOrganizationName(QStringLiteral("Orvelle"));
        QApplication::setApplicationName(QStringLiteral("Orvelle"));
        const QStringList args = app.arguments();
        if (args.size() < 5) {
            std::fputs("programme_sortie <data folder> <company> <contact> <candidate> [<connection>]\n", stderr);
            return 2;
        }
        brancherModules();
        ProgramState& st = state();
        st.Utilisateur = QStringLiteral("Alice Martin");
        st.Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        st.Chemin = args[1];
        if (args.size() > 5) {
            st.setSetting(QStringLiteral("ODBCconnexion"), args[5]);
            st.setSetting(QStringLiteral("ODBCcheminPJ"), args[1] + QStringLiteral("/PJ(MySQL)"));
        }
        // No box may wait for an answer nobody gives.
        setMessageHandler([](const QString& texte, int) {
            std::fprintf(stderr, "message: %s\n", qPrintable(texte));
            return 1;
        });
        app.setQuitOnLastWindowClosed(false);
        {
            Principale w;
            w.resize(1600, 1000);
            w.show();
            w.ChargerMenus();
            QTimer::singleShot(0, &w, [&] {
                w.cliquerIcone(0);
                if (FormProspect* f = formProspect())
                    f->AfficherItem(args[2].toInt());
                w.cliquerIcone(5);
                if (FormCV* f = formCV())
                    f->AfficherItem(args[4].toInt());
                st.setField(QStringLiteral("FormContact.NumSoc"), args[2]);
                st.setField(QStringLiteral("FormContact.Num"), args[3]);
                ouvrirFenetre(fenetre::Contact);
                ouvrirFenetre(fenetre::Messagerie);
                laisserCharger(3000);
                // What was opened, for the test to check it is not ending an empty run.
                QStringList fenetres;
                int vues = 0;
                for (QWidget* x : QApplication::allWidgets()) {
                    if (qobject_cast<platform::HtmlView*>(x))
                        ++vues;
                    if (x->isWindow() && x->isVisible())
                        fenetres << QString::fromLatin1(x->metaObject()->className()).section(QLatin1String("::"), -1);
                }
                fenetres.sort();
                std::printf("vues web: %d\nfenetres: %s\n", vues, qPrintable(fenetres.join(QLatin1Char(' '))));
                // The user closes the program; the heartbeat's next tick ends it.
                w.close();
                w.tick();
            });
            rc = app.exec();
        }
    }
    std::puts("sortie propre");
    std::fflush(stdout);
    return rc;
}
