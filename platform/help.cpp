#include "platform/help.h"

#include "base/numbers.h"
#include "base/textfile.h"
#include "platform/dialogs.h"
#include "platform/encoding.h"

#include "platform/screen.h"
#include "platform/script.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>

namespace orvelt::platform {

namespace {

// The help window: a text browser that Esc closes.
class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser() {
        setObjectName("HelpWindow");
        setAttribute(Qt::WA_DeleteOnClose); // the next help request makes a new one
        setOpenExternalLinks(true);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QTextBrowser::keyPressEvent(event);
    }
};

// Keeps the help window on screen when the modal form it belongs to closes: the window leaves the
// form (which deletes its children) and stays where it was, as a window of its own.
class KeepHelpOnClose : public QObject {
public:
    KeepHelpOnClose(QWidget& form, QWidget& help) : QObject(&help), form_(&form), help_(help) {
        form.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == form_ && event->type() == QEvent::Hide && help_.parentWidget() == form_) {
            form_->removeEventFilter(this);
            const QRect geometry = help_.geometry();
            const bool shown = help_.isVisible();
            help_.setParent(nullptr, help_.windowFlags());
            help_.setGeometry(geometry);
            if (shown)
                help_.show();
        }
        return false;
    }

private:
    QPointer<QWidget> form_;
    QWidget& help_;
};

// The one help window of the program, created on first use. A modal form blocks every window
// that is not its own, so the window becomes the form's (a window of its own above it) while
// the form is open; otherwise it stands alone.
QTextBrowser& HelpWindow() {
    static QPointer<HelpBrowser> window;
    if (!window)
        window = new HelpBrowser; // deletes itself when closed
    QWidget* form = QApplication::activeModalWidget();
    if (form != nullptr && form != window && window->parentWidget() != form) {
        const bool shown = window->isVisible();
        window->setParent(form, Qt::Window);
        new KeepHelpOnClose(*form, *window); // owned by the help window
        if (shown)
            window->show();
    }
    return *window;
}

// Size and place: at most 640 x 560, inside the work area (with the window frame), centred on
// the form or window that asked for help.
void PlaceHelpWindow(QWidget& window, const QWidget* over) {
    const ScreenMetrics& screen = Screen();
    TwipsRect twips = screen.WorkAreaTwips();
    if (twips.width <= 0 || twips.height <= 0)
        twips = {0, 0, screen.ScreenWidthTwips(), screen.ScreenHeightTwips()};
    const QRect area(TwipsToPixelsX(twips.left), TwipsToPixelsY(twips.top), TwipsToPixelsX(twips.width),
                     TwipsToPixelsY(twips.height));
    const int border = TwipsToPixelsX(screen.BorderWidthTwips());
    const int top = TwipsToPixelsY(screen.CaptionHeightTwips() + screen.BorderHeightTwips());
    const int bottom = TwipsToPixelsY(screen.BorderHeightTwips());
    const int width = std::max(1, std::min(640, area.width() - 2 * border));
    const int height = std::max(1, std::min(560, area.height() - top - bottom));
    window.resize(width, height);
    const QPoint centre = over != nullptr ? over->frameGeometry().center() : area.center();
    const int left = area.left() + border, right = std::max(left, area.right() + 1 - border - width);
    const int upper = area.top() + top, lower = std::max(upper, area.bottom() + 1 - bottom - height);
    window.move(std::clamp(centre.x() - width / 2, left, right), std::clamp(centre.y() - height / 2, upper, lower));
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
        MessageBox(PlatformText("Argomento della guida non trovato") + ": " +
                       (anchor.rfind("topic", 0) == 0 ? anchor.substr(5) : anchor),
                   PlatformText("Guida"), MsgIcon::Exclamation);
        return false;
    }
    if (ScriptedMode()) {
        LogInteraction("help", FileNameText(NameOf(*found)), anchor, ""); // the name the page has on disk
        return true;
    }
    QWidget* over = QApplication::activeModalWidget();
    if (over == nullptr)
        over = QApplication::activeWindow();
    QTextBrowser& window = HelpWindow();
    if (!window.isVisible())
        PlaceHelpWindow(window, over == &window ? nullptr : over);
    QUrl url = QUrl::fromLocalFile(QString::fromLocal8Bit(found->c_str()));
    if (!anchor.empty())
        url.setFragment(QString::fromStdString(anchor)); // the window's source names the section shown
    window.setSource(url);
    window.setWindowTitle(window.documentTitle().isEmpty() ? ToQString(PlatformText("Guida"))
                                                           : window.documentTitle());
    if (!anchor.empty()) {
        window.scrollToAnchor(QString::fromStdString(anchor));
    }
    window.show();
    window.raise();
    window.activateWindow();
    window.setFocus();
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

bool ShowHelpSection(const std::string& helpFile, const std::string& anchor) {
    return ShowHelp(helpFile, anchor);
}

namespace {

// Watches a window's key presses (those its widgets leave to it, F1 among them).
class F1Handler : public QObject {
public:
    F1Handler(QWidget& window, std::string helpFile, std::function<std::string()> anchor)
        : QObject(&window), window_(window), helpFile_(std::move(helpFile)), anchor_(std::move(anchor)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        ShowHelpSection(helpFile_, anchor_ ? anchor_() : std::string());
        return true;
    }

private:
    QWidget& window_;
    std::string helpFile_;
    std::function<std::string()> anchor_;
};

} // namespace

void F1OpensHelpSection(QWidget& window, std::string helpFile, std::function<std::string()> anchor) {
    window.installEventFilter(new F1Handler(window, std::move(helpFile), std::move(anchor))); // owned by window
}

} // namespace orvelt::platform
