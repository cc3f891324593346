// A full disk for the tests of what a program does when a file cannot be written: while a FullDisk
// lives, the files of this process may grow to no more than a few bytes. Root, who runs the tests,
// is not stopped by a read-only folder, but is by this limit. SIGXFSZ is ignored, so a write past
// the limit fails (EFBIG) instead of ending the test.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace orvelt::testing_support {

class FullDisk {
public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = 8;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk() {
        Lift();
        std::signal(SIGXFSZ, previous_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    // The disk has room again.
    void Lift() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

} // namespace orvelt::testing_support
