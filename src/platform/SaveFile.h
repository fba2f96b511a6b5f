#pragma once
#include <QSaveFile>

namespace orv::platform {

// Ends a QSaveFile. Qt's own commit() (6.4) answers true when the bytes it still holds cannot
// reach a full disk, and puts an empty file in place of the old one; here they are flushed
// first, and a flush that fails cancels the save, so the old file stays as it was.
bool commitSaveFile(QSaveFile& f);

}
