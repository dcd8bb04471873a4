#pragma once
// game-server's HTTP layer: an event-driven server (Boost.Beast on Asio), so
// a connection that sends nothing, or sends slowly, costs a socket and a few
// kilobytes, never a thread. Every connection lives under deadlines: the
// request's header, its body, the wait between keep-alive requests, and the
// writing of an answer; whoever misses one is cut.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gameserver {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method;
    std::string target;  // as sent: path and query
    std::string path;    // the target before '?', still percent-encoded
    std::string query;   // after '?', empty when none
    Headers headers;
    std::string body;
    std::string peer;  // the address the connection comes from
    // The value of a header, its name in any case; empty when not sent.
    std::string header(std::string_view name) const;
};

struct Answer {
    int status = 200;
    Headers headers;
    std::string body;
    void set(std::string name, std::string value);
    std::string header(std::string_view name) const;
};

Answer textAnswer(int status, std::string body, std::string type);

struct HttpLimits {
    std::chrono::milliseconds header{10'000};    // from the first byte to the header's end
    std::chrono::milliseconds body{20'000};      // the whole body
    std::chrono::milliseconds keepAlive{5'000};  // between requests on one connection
    std::chrono::milliseconds write{30'000};     // one answer, to a client that reads slowly
    std::size_t headerBytes = std::size_t{16} * 1024;
    std::size_t bodyBytes = std::size_t{256} * 1024;
    int threads = 2;  // that read and write the sockets and answer the quick calls
    int workers = 2;  // that answer the calls that wait on the store
};

class HttpServer {
  public:
    using Handler = std::function<Answer(const Request&)>;
    // `slow` says which requests go to the workers (they wait on the store),
    // so those never hold up the sockets' threads.
    HttpServer(HttpLimits limits, Handler handler, std::function<bool(const Request&)> slow);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds host:port (0 takes a free one); the port, or -1 when it cannot.
    int bind(const std::string& host, int port);
    // Serves until stop() or SIGTERM/SIGINT.
    void run();
    void stop();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace gameserver
