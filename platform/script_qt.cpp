// The scripted idle loop of a main window and the windows that take script lines while open.
#include "platform/encoding.h"
#include "platform/script.h"

#include "base/numbers.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

namespace orvelt::platform {

namespace {

struct ScriptedWindow {
    // A QPointer becomes null when its window is destroyed, so a dead entry shows up without any
    // callback.
    QPointer<QWidget> window;
    std::string name;
    ScriptHandler handler;
};

// Windows registered with RegisterScriptedWindow, the latest last.
std::vector<ScriptedWindow>& RegisteredWindows() {
    // There is one list for the process. TopWindow is the only place that removes entries.
    static std::vector<ScriptedWindow> windows;
    return windows;
}

bool IsOpen(const QPointer<QWidget>& window) {
    // A hidden window counts as closed, so hiding a registered window ends its registration just
    // as closing or destroying it does.
    return window && window->isVisible();
}

// The open registered window that takes lines now, if any (closed ones are dropped).
ScriptedWindow* TopWindow() {
    auto& windows = RegisteredWindows();
    std::erase_if(windows, [](const ScriptedWindow& w) { return !IsOpen(w.window); });
    // The latest open registration takes the lines. A window opened from another registered window
    // therefore comes before it.
    return windows.empty() ? nullptr : &windows.back();
}

std::string TitleOf(const QWidget* window) {
    return window ? ShownTextFromQString(window->windowTitle()) : std::string();
}

bool IsClose(const std::string& line) {
    // Blanks around the word and letter case are ignored, so " CLOSE " also closes.
    return EqualsIgnoreCase(TrimBlanks(line), "close");
}

// Hands one line to a window that takes lines: close, a known action, or skipped.
void DispatchToWindow(QWidget* window, const std::string& name, const ScriptHandler& handler,
                      const std::string& line) {
    const std::string kind = "wait:" + name;
    // "close" is tested before the handler, so a handler can never claim that word.
    if (IsClose(line)) {
        LogInteraction(kind, TitleOf(window), "", line);
        window->close();
    } else if (handler.knows && handler.knows(line)) {
        LogInteraction(kind, TitleOf(window), "", line);
        if (handler.run) {
            handler.run(line);
        }
    } else {
        // A skipped line is still used up from the queue, and the text field "skipped" marks it in
        // the transcript.
        LogInteraction(kind, TitleOf(window), "skipped", line);
    }
}

// The enabled action among the window's children named line, if any.
QAction* MenuAction(QWidget* mainWindow, const std::string& line) {
    // The line is trimmed. A blank line gives nullptr instead of matching an action that has no
    // name.
    const QString name = ToQString(TrimBlanks(line));
    if (name.isEmpty()) {
        return nullptr;
    }
    // The first enabled match wins. An action that exists but is disabled leaves the line skipped,
    // as the test shows with EdizioneTirantatura.
    for (QAction* action : mainWindow->findChildren<QAction*>(name)) {
        if (action->isEnabled()) {
            return action;
        }
    }
    return nullptr;
}

// The handler is shared between rescheduled steps, so each step copies only the pointer.
void IdleStep(QPointer<QWidget> mainWindow, std::shared_ptr<const ScriptHandler> handler) {
    if (!mainWindow) {
        return;
    }
    if (ScriptedWindow* top = TopWindow()) {
        // A push_back into the list can reallocate the vector and leave top dangling.
        const ScriptedWindow target = *top; // the handler may register further windows
        const auto line = TakeScriptLine();
        if (!line) {
            EndForMissingAnswer("wait:" + target.name, TitleOf(target.window), "");
        }
        DispatchToWindow(target.window, target.name, target.handler, *line);
    } else {
        const auto line = TakeScriptLine();
        if (!line) {
            EndForMissingAnswer("menu", TitleOf(mainWindow), "");
        }
        const std::string title = TitleOf(mainWindow);
        // Once a handler supplies knows, menu actions are not searched at all.
        if (handler->knows) {
            if (handler->knows(*line)) {
                LogInteraction("menu", title, "", *line);
                if (handler->run) {
                    handler->run(*line);
                }
            } else {
                LogInteraction("menu", title, "skipped", *line);
            }
        } else if (QAction* action = MenuAction(mainWindow, *line)) {
            LogInteraction("menu", title, "", *line);
            // trigger emits triggered, and slots connected directly run before it returns.
            action->trigger();
        } else {
            LogInteraction("menu", title, "skipped", *line);
        }
    }
    // The next line once the events that this one caused have run.
    if (mainWindow) {
        // With mainWindow as context, the zero-time timer is dropped if the window is destroyed,
        // and that ends the loop. Otherwise the step runs after the events already queued.
        QTimer::singleShot(0, mainWindow, [mainWindow, handler] { IdleStep(mainWindow, handler); });
    }
}

// Ends a nested loop when its window is closed, hidden or destroyed.
class CloseWatcher : public QObject {
public:
    CloseWatcher(QWidget* window, QEventLoop& loop) : loop_(loop) {
        window->installEventFilter(this);
        // Destruction ends the loop directly, whether or not a Hide event comes first.
        connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            // The quit is queued rather than called inside the filter. Tied to loop_, it is
            // dropped if the loop no longer exists.
            QTimer::singleShot(0, &loop_, &QEventLoop::quit);
        }
        // The base filter returns false, so the window still gets its Hide event.
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& loop_;
};

} // namespace

void StartScriptedIdleLoop(QWidget* mainWindow, ScriptHandler handler) {
    if (!ScriptedMode() || mainWindow == nullptr) {
        return;
    }
    // The handler is moved into shared const storage that every later step reuses.
    auto shared = std::make_shared<const ScriptHandler>(std::move(handler));
    QPointer<QWidget> window(mainWindow);
    // The first step is deferred until an event loop runs, so the caller can enter exec after this
    // returns.
    QTimer::singleShot(0, mainWindow, [window, shared] { IdleStep(window, shared); });
}

void RegisterScriptedWindow(QWidget* window, const std::string& name, ScriptHandler handler) {
    if (!ScriptedMode() || window == nullptr) {
        return;
    }
    // Registering the same window twice gives two entries; the later one is taken first.
    RegisteredWindows().push_back(ScriptedWindow{QPointer<QWidget>(window), name, std::move(handler)});
}

void WaitForWindow(QWidget* window, const std::string& name, ScriptHandler handler) {
    QPointer<QWidget> guard(window);
    // A window that is not shown, or has already been closed or destroyed, returns at once.
    if (!IsOpen(guard)) {
        return;
    }
    if (ScriptedMode()) {
        while (IsOpen(guard)) {
            // These events let the window react to the previous line, such as a close finishing,
            // before the next line is taken.
            QCoreApplication::processEvents();
            // The check is repeated so a window that closed during those events takes no more
            // lines. In the test, "close" stops the window and "next" stays queued.
            if (!IsOpen(guard)) {
                break;
            }
            const auto line = TakeScriptLine();
            if (!line) {
                EndForMissingAnswer("wait:" + name, TitleOf(guard), "");
            }
            DispatchToWindow(guard, name, handler, *line);
            QCoreApplication::processEvents();
        }
        return;
    }
    // When not scripted, a nested loop runs until CloseWatcher quits it.
    QEventLoop loop;
    CloseWatcher watcher(window, loop);
    loop.exec();
}

} // namespace orvelt::platform
