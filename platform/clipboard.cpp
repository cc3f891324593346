/*
 * Reads and replaces the system clipboard's text through Qt, converting between the program's
 * strings and QString.
 */
#include "platform/clipboard.h"

#include "platform/encoding.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orvelt::platform {

std::string ClipboardText() {
    return FromQString(QGuiApplication::clipboard()->text());
}

void SetClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(ToQString(text));
}

} // namespace orvelt::platform
