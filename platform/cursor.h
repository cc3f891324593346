// The hourglass (wait) pointer.
#pragma once

namespace orvelt::platform {

// Shows the wait pointer (true) or restores the default one (false).
void SetWaitCursor(bool wait);

// Shows the wait pointer for its lifetime.
class WaitCursor {
public:
    WaitCursor() { SetWaitCursor(true); }
    ~WaitCursor() { SetWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace orvelt::platform
