/*
 * Flushes, then commits; after a failed flush, commit() following cancelWriting() discards the
 * temporary file.
 */
#include "platform/SaveFile.h"

namespace orv::platform {

bool commitSaveFile(QSaveFile& f)
{
    if (!f.isOpen())
        return false;
    if (!f.flush() || f.error() != QFileDevice::NoError) {
        f.cancelWriting();
        f.commit();
        return false;
    }
    return f.commit();
}

}
