// The daily prize's date service: answers GET /datetb.php with the machine's
// local date and time, "YYYY-MM-DD hh:mm:ss", and nothing else.
//
//   date-service PORT      (0 takes any free port)
//
// It listens on 127.0.0.1 only and prints "listening on PORT" once ready.
#include <httplib.h>

#include <charconv>
#include <cstdio>
#include <string_view>

#include "engine/device.hpp"

namespace {

bool parsePort(std::string_view s, int& port) {
    if (s.empty() || s.size() > 5) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), port);
    return ec == std::errc{} && end == s.data() + s.size() && port >= 0 && port <= 65535;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    if (argc != 2 || !parsePort(argv[1], port)) {
        std::fprintf(stderr, "usage: date-service PORT\n");
        return 2;
    }
    httplib::Server server;
    server.Get("/datetb.php", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(engine::SystemDeviceClock{}.now(), "text/plain");
    });
    const char* host = "127.0.0.1";
    if (port == 0) {
        port = server.bind_to_any_port(host);
    } else if (!server.bind_to_port(host, port)) {
        port = -1;
    }
    if (port <= 0) {
        std::fprintf(stderr, "date-service: cannot listen on %s\n", argv[1]);
        return 1;
    }
    std::printf("listening on %d\n", port);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
