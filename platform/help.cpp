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
#include <optional>
#include <vector>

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

// Whether a window of the program other than `except` is shown and kept above the others (famgen's
// dialogs and panels are): the help window is then kept above as well, or they would cover it.
bool WindowsKeptOnTop(const QWidget* except) {
    const auto windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [except](const QWidget* window) {
        return window != except && window->isVisible() && (window->windowFlags() & Qt::WindowStaysOnTopHint);
    });
}

// The one help window of the program, created on first use. A modal form blocks every window
// that is not its own, so the window becomes the form's (a window of its own above it) while
// the form is open; otherwise it stands alone. Where other windows are kept on top, the help
// window is kept on top too, so that the window system stacks it with them, above its form.
QTextBrowser& HelpWindow() {
    static QPointer<HelpBrowser> window;
    if (!window)
        window = new HelpBrowser; // deletes itself when closed
    QWidget* form = QApplication::activeModalWidget();
    QWidget* parent = form != nullptr && form != window ? form : window->parentWidget();
    const Qt::WindowFlags flags =
        Qt::Window | (WindowsKeptOnTop(window) ? Qt::WindowStaysOnTopHint : Qt::WindowFlags());
    const bool newForm = parent != window->parentWidget() && parent != nullptr;
    if (parent != window->parentWidget() || window->windowFlags() != flags) {
        const bool shown = window->isVisible();
        const QRect geometry = window->geometry();
        window->setParent(parent, flags);
        if (newForm)
            new KeepHelpOnClose(*parent, *window); // owned by the help window
        if (shown) {
            window->setGeometry(geometry);
            window->show();
        }
    }
    return *window;
}

// The screen's work area in pixels.
QRect WorkAreaPixels() {
    const ScreenMetrics& screen = Screen();
    TwipsRect twips = screen.WorkAreaTwips();
    if (twips.width <= 0 || twips.height <= 0)
        twips = {0, 0, screen.ScreenWidthTwips(), screen.ScreenHeightTwips()};
    return {TwipsToPixelsX(twips.left), TwipsToPixelsY(twips.top), TwipsToPixelsX(twips.width),
            TwipsToPixelsY(twips.height)};
}

// The window frame around a client area: borders and title bar.
QMargins FrameMargins() {
    const ScreenMetrics& screen = Screen();
    const int border = TwipsToPixelsX(screen.BorderWidthTwips());
    return {border, TwipsToPixelsY(screen.CaptionHeightTwips() + screen.BorderHeightTwips()), border,
            TwipsToPixelsY(screen.BorderHeightTwips())};
}

// The windows the help window should leave uncovered: the one that asked for help and every
// other shown window kept on top (famgen's panels).
std::vector<QRect> WindowsToLeaveFree(const QWidget* over, const QWidget* help) {
    std::vector<QRect> free;
    if (over != nullptr)
        free.push_back(over->frameGeometry());
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != over && window != help && window->isVisible() &&
            (window->windowFlags() & Qt::WindowStaysOnTopHint))
            free.push_back(window->frameGeometry());
    return free;
}

// Beside the window that asked for help (right, left, below or above it, where there is more
// room), at most 640 x 560 and at least a readable 320 x 240, clear of that window and of the
// windows kept on top, inside the work area. The frame rectangle (window frame included), nullopt
// when no side has the room.
std::optional<QRect> BesideFreeWindows(const QRect& area, const QMargins& frame, const QWidget* over,
                                       const std::vector<QRect>& free) {
    constexpr int kGap = 8, kMinWidth = 320, kMinHeight = 240;
    const QRect asked = over->frameGeometry();
    // The room on each side, as frame rectangles.
    const QRect sides[] = {
        QRect(QPoint(asked.right() + 1 + kGap, area.top()), area.bottomRight()),
        QRect(area.topLeft(), QPoint(asked.left() - 1 - kGap, area.bottom())),
        QRect(QPoint(area.left(), asked.bottom() + 1 + kGap), area.bottomRight()),
        QRect(area.topLeft(), QPoint(area.right(), asked.top() - 1 - kGap)),
    };
    std::optional<QRect> best;
    for (const QRect& room : sides) {
        const int width = std::min(640, room.width() - frame.left() - frame.right());
        const int height = std::min(560, room.height() - frame.top() - frame.bottom());
        if (width < kMinWidth || height < kMinHeight)
            continue;
        const QSize outer(width + frame.left() + frame.right(), height + frame.top() + frame.bottom());
        // Centred on the asking window along the side, else at either end of the room.
        const QPoint centred(asked.center().x() - outer.width() / 2, asked.center().y() - outer.height() / 2);
        const QPoint starts[] = {centred, room.topLeft(),
                                 room.bottomRight() + QPoint(1, 1) - QPoint(outer.width(), outer.height())};
        for (const QPoint& start : starts) {
            const QRect placed(QPoint(std::clamp(start.x(), room.left(), room.right() + 1 - outer.width()),
                                      std::clamp(start.y(), room.top(), room.bottom() + 1 - outer.height())),
                               outer);
            if (std::none_of(free.begin(), free.end(), [&](const QRect& r) { return r.intersects(placed); })) {
                if (!best || placed.width() * placed.height() > best->width() * best->height())
                    best = placed;
                break;
            }
        }
    }
    return best;
}

// Size and place: beside the form or window that asked for help when there is room, otherwise
// at most 640 x 560, inside the work area (with the window frame `frame`), centred on it.
void PlaceHelpWindow(QWidget& window, const QWidget* over, const QMargins& frame) {
    const QRect area = WorkAreaPixels();
    if (over != nullptr) {
        if (const auto beside = BesideFreeWindows(area, frame, over, WindowsToLeaveFree(over, &window))) {
            window.setGeometry(beside->marginsRemoved(frame)); // the client area within the frame
            return;
        }
    }
    const int width = std::max(1, std::min(640, area.width() - frame.left() - frame.right()));
    const int height = std::max(1, std::min(560, area.height() - frame.top() - frame.bottom()));
    const QPoint centre = over != nullptr ? over->frameGeometry().center() : area.center();
    const int left = area.left() + frame.left(), right = std::max(left, area.right() + 1 - frame.right() - width);
    const int upper = area.top() + frame.top(), lower = std::max(upper, area.bottom() + 1 - frame.bottom() - height);
    window.setGeometry(std::clamp(centre.x() - width / 2, left, right), std::clamp(centre.y() - height / 2, upper, lower),
                       width, height); // the client area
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
    // Placed anew when it opens, or when it would cover the window that asks for it.
    const bool placed = !window.isVisible() || (over != nullptr && over != &window &&
                                                over->frameGeometry().intersects(window.frameGeometry()));
    if (placed)
        PlaceHelpWindow(window, over == &window ? nullptr : over, FrameMargins());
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
    if (placed) {
        // The window system's frame, once shown, may be wider than the one assumed: placed again
        // with the wider of the two on each side.
        const QRect client = window.geometry(), outer = window.frameGeometry();
        const QMargins assumed = FrameMargins();
        const QMargins shown(std::max(assumed.left(), client.left() - outer.left()),
                             std::max(assumed.top(), client.top() - outer.top()),
                             std::max(assumed.right(), outer.right() - client.right()),
                             std::max(assumed.bottom(), outer.bottom() - client.bottom()));
        if (shown != assumed)
            PlaceHelpWindow(window, over == &window ? nullptr : over, shown);
    }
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
