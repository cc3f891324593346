// fsize_limit [--write-fails] BYTES PROGRAM [ARGS...]: runs PROGRAM with its files limited to
// BYTES, as under the system's file-size limit (ulimit -f): a write beyond the limit ends the
// program with SIGXFSZ, the signal's default action. With --write-fails the signal is ignored, so
// that such a write fails (EFBIG) and the program goes on, as on a disk that fills up.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    int first = 1;
    const bool writeFails = argc > 1 && std::strcmp(argv[1], "--write-fails") == 0;
    if (writeFails) ++first;
    if (argc < first + 2) {
        std::fputs("usage: fsize_limit [--write-fails] BYTES PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    const rlim_t bytes = std::strtoull(argv[first], nullptr, 10);
    // Either disposition is kept across exec; the default is set whatever this program inherited.
    std::signal(SIGXFSZ, writeFails ? SIG_IGN : SIG_DFL);
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        std::perror("setrlimit");
        return 2;
    }
    execv(argv[first + 1], argv + first + 1);
    std::perror("execv");
    return 2;
}
