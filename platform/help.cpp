#include "platform/help.h"

#include "base/numbers.h"
#include "base/textfile.h"
#include "platform/dialogs.h"
#include "platform/encoding.h"

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace orvelt::platform {

namespace {

// The one help window of the program, created on first use.
QTextBrowser& HelpWindow() {
    static QPointer<QTextBrowser> window;
    if (!window) {
        window = new QTextBrowser; // deletes itself when closed
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setOpenExternalLinks(true);
        window->resize(640, 560);
    }
    return *window;
}

bool HasAnchor(const std::string& html, const std::string& anchor) {
    return html.find("name=\"" + anchor + "\"") != std::string::npos ||
           html.find("id=\"" + anchor + "\"") != std::string::npos;
}

// Opens helpFile in the help window, at anchor when not empty.
bool ShowHelp(const std::string& helpFile, const std::string& anchor) {
    const auto found = FindFile(helpFile);
    std::string html;
    if (!found || !ReadFileBytes(*found, html).ok()) {
        MessageBox(PlatformText("File della guida non trovato") + ": " + FileNameText(helpFile),
                   PlatformText("Guida"), MsgIcon::Exclamation);
        return false;
    }
    if (!anchor.empty() && !HasAnchor(html, anchor)) {
        MessageBox(PlatformText("Argomento della guida non trovato") + ": " + anchor.substr(5),
                   PlatformText("Guida"), MsgIcon::Exclamation);
        return false;
    }
    QTextBrowser& window = HelpWindow();
    QUrl url = QUrl::fromLocalFile(QString::fromLocal8Bit(found->c_str()));
    window.setSource(url);
    window.setWindowTitle(window.documentTitle().isEmpty() ? ToQString(PlatformText("Guida"))
                                                           : window.documentTitle());
    if (!anchor.empty()) {
        window.scrollToAnchor(QString::fromStdString(anchor));
    }
    window.show();
    window.raise();
    return true;
}

} // namespace

std::string HelpTopicAnchor(int contextNumber) {
    return "topic" + FormatInteger(contextNumber);
}

bool ShowHelpTopic(const std::string& helpFile, int contextNumber) {
    return ShowHelp(helpFile, HelpTopicAnchor(contextNumber));
}

bool ShowHelpContents(const std::string& helpFile) {
    return ShowHelp(helpFile, {});
}

} // namespace orvelt::platform
