#pragma once
// A disk on which nothing more fits, for as long as the object lives: a file-size
// limit of one byte binds root too, and with SIGXFSZ ignored a write fails with an
// error instead of ending the process. Lifted again however the test ends.
#include <signal.h>
#include <sys/resource.h>

struct FullDisk {
    rlimit saved{};
    void (*previous)(int) = ::signal(SIGXFSZ, SIG_IGN);
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit full = saved;
        full.rlim_cur = 1;
        ::setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, previous);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
};
