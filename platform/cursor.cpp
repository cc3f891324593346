/*
 * Shows and clears Qt's override wait pointer, doing nothing when the running application has no
 * GUI.
 */
#include "platform/cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace orvelt::platform {

namespace {

bool HaveGui() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

void SetWaitCursor(bool wait) {
    if (!HaveGui()) {
        return;
    }
    if (wait) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        // Qt stacks override cursors, so this pops every one, including those of WaitCursor
        // objects still alive.
        while (QGuiApplication::overrideCursor() != nullptr) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
}

WaitCursor::WaitCursor() {
    if (HaveGui()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

WaitCursor::~WaitCursor() {
    // SetWaitCursor(false) may already have emptied the stack, so nothing is restored then.
    if (HaveGui() && QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::restoreOverrideCursor();
    }
}

} // namespace orvelt::platform
