#include "platform/cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace orvelt::platform {

void SetWaitCursor(bool wait) {
    if (QGuiApplication::instance() == nullptr) {
        return;
    }
    if (wait) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        while (QGuiApplication::overrideCursor() != nullptr) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
}

} // namespace orvelt::platform
