#pragma once
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

// Window layouts of the program are written in twips (1/1440 inch). They are converted to
// pixels in one place: 15 twips make one pixel at 96 dots per inch, and the screen's logical
// resolution scales that, so layouts keep their proportions on a denser screen.
namespace orv {

// Logical dots per inch of the primary screen; 96 without a screen (windowless runs).
inline double screenLogicalDpi()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 96.0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

inline int twipsToPixels(double twips)
{
    return static_cast<int>(std::lround(twips * screenLogicalDpi() / 1440.0));
}

inline double pixelsToTwips(int pixels)
{
    return pixels * 1440.0 / screenLogicalDpi();
}

}
