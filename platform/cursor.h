// The hourglass (wait) pointer.
#pragma once

namespace orvelt::platform {

// Shows the wait pointer (true) or restores the default pointer (false), as a program's
// "pointer := hourglass / default" does: false clears every wait pointer still shown.
void SetWaitCursor(bool wait);

// Shows the wait pointer for its lifetime; nested ones restore only their own.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace orvelt::platform
