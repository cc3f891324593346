// Keyboard behaviour shared by the suite's forms.
#pragma once

class QWidget;

namespace orvelt::platform {

// Enter (or Return) on a focused push button of `form` presses that button, as Space does; with no
// button focused, Enter keeps the form's own meaning (its default button, or the next field).
// Buttons created later in the form are covered too.
void EnterPressesFocusedButton(QWidget& form);

} // namespace orvelt::platform
