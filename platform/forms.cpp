#include "platform/forms.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace orvelt::platform {

namespace {

// Watches the form's key presses on their way to the focused widget.
class EnterOnButton : public QObject {
public:
    explicit EnterOnButton(QWidget& form) : QObject(&form), form_(form) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button == nullptr || !button->hasFocus() || !button->isEnabled() || button->window() != &form_)
            return false;
        button->click();
        return true;
    }

private:
    QWidget& form_;
};

} // namespace

void EnterPressesFocusedButton(QWidget& form) {
    // An application-wide filter sees the key before the button and the form's default-button
    // handling; it lives as long as the form.
    auto* filter = new EnterOnButton(form); // owned by the form
    QCoreApplication::instance()->installEventFilter(filter);
}

} // namespace orvelt::platform
