// Process start to the first lit frame: the real game against the minimal
// window program (bench/process_start/minimal_window.cpp), each started as a
// player starts it, alternately, timed from before the fork to the first
// present that shows anything (stamped by the preloaded first_lit_present
// shim). Prints every run and the medians. Run it where a window opens, e.g.
//   xvfb-run -s '-screen 0 960x640x24' build-release/bench/process_start
// Options: --runs N (7), --first-run (no documents before each game start),
// --before PATH (another build of the game, e.g. the one before a change,
// started in every run too).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Milliseconds from before the fork to the stamped present; negative when
// the program never showed a lit frame within ten seconds.
double startOnce(const std::vector<std::string>& argv, const fs::path& data) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    long long t0 = nowNs();
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        setenv("LD_PRELOAD", BINGLE_FIRST_LIT_SHIM, 1);
        setenv("FIRST_LIT_FD", std::to_string(fds[1]).c_str(), 1);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::string got;
    char buf[64];
    while (nowNs() - t0 < 10'000'000'000LL) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<std::size_t>(n));
        if (n == 0 || got.find('\n') != std::string::npos) break;
        usleep(200);
    }
    close(fds[0]);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (got.find('\n') == std::string::npos) return -1;
    return static_cast<double>(std::atoll(got.c_str()) - t0) / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    bool firstRun = false;
    std::string before;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::atoi(argv[++i]);
        if (std::strcmp(argv[i], "--before") == 0 && i + 1 < argc) before = argv[++i];
        if (std::strcmp(argv[i], "--first-run") == 0) firstRun = true;
    }
    const fs::path data =
        fs::temp_directory_path() / ("bingle-process-start-" + std::to_string(getpid()));
    const std::vector<std::string> game{BINGLE_GAME_PROGRAM};
    const std::vector<std::string> minimal{BINGLE_MINIMAL_PROGRAM, BINGLE_ASSET_DIR};
    const std::vector<std::string> old{before};
    fs::create_directories(data);
    // A later start: the documents and data.db of one before it.
    if (!firstRun) startOnce(game, data);
    std::vector<double> g, m, o;
    for (int i = 0; i < runs; ++i) {
        if (firstRun) {
            fs::remove_all(data);
            fs::create_directories(data);
        }
        // Alternate which goes first, so a drift of the machine falls on both.
        double a = 0, b = 0;
        if (i % 2 == 0) {
            a = startOnce(game, data);
            b = startOnce(minimal, data);
        } else {
            b = startOnce(minimal, data);
            a = startOnce(game, data);
        }
        double c = 0;
        if (!before.empty()) {
            if (firstRun) {
                fs::remove_all(data);
                fs::create_directories(data);
            }
            c = startOnce(old, data);
            o.push_back(c);
        }
        std::printf("run %d: game %.1f ms, minimal %.1f ms", i + 1, a, b);
        if (!before.empty()) std::printf(", before %.1f ms", c);
        std::printf("\n");
        if (a < 0 || b < 0 || c < 0) {
            std::fprintf(stderr, "process_start: a program showed no lit frame\n");
            fs::remove_all(data);
            return 1;
        }
        g.push_back(a);
        m.push_back(b);
    }
    fs::remove_all(data);
    double mg = median(g), mm = median(m);
    std::printf("median: game %.1f ms, minimal %.1f ms, ratio %.2f\n", mg, mm, mg / mm);
    if (!before.empty()) {
        double mo = median(o);
        std::printf("median: before %.1f ms, ratio %.2f to the minimal\n", mo, mo / mm);
    }
    return 0;
}
