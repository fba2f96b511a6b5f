#pragma once
// The main() of a benchmark program that shows windows: its QApplication lives in main(), made
// before the benchmarks run and destroyed when they end. A static QApplication would be destroyed
// among the program's static objects, after some of Qt's own, and the browser engine (started
// by any window holding a web view) crashes as it stops then. Use:
//     int main(int argc, char** argv) { return orv::bench::runWithApplication(argc, argv); }
#include "BenchMain.h"

#include <QApplication>

namespace orv::bench {

inline int runWithApplication(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does (HtmlView::prepareEngine): the engine shares the windows' drawing
    // contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}

}
