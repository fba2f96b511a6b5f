#include "platform/Paths.h"
#include "shared/ProgramState.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvelle"));
    QApplication::setApplicationName(QStringLiteral("Orvelle"));
    QApplication::setApplicationVersion(QStringLiteral(ORV_VERSION));

    auto& st = orv::state();
    st.CheminInitial = orv::platform::programFolder();
    st.Commande = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    QTextStream(stdout) << "Orvelle " << QApplication::applicationVersion() << '\n';
    return 0;
}
