#pragma once

class QLabel;
class QWidget;

namespace orv {

// The vacancy card's company box sits on the program's business-card picture `ImageVCard`,
// stretched behind its labels and following the box's size.
QLabel* poserImageVCardAO(QWidget* boite);

}
