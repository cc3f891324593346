// fsize_limit BYTES PROGRAM [ARGS...]: runs PROGRAM with its files limited to BYTES, as on a disk
// that fills up: a write beyond the limit fails (EFBIG) instead of ending the program.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: fsize_limit BYTES PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    const rlim_t bytes = std::strtoull(argv[1], nullptr, 10);
    std::signal(SIGXFSZ, SIG_IGN); // kept across exec
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        std::perror("setrlimit");
        return 2;
    }
    execv(argv[2], argv + 2);
    std::perror("execv");
    return 2;
}
