/*
 * Serves HTTP on a few threads that share one io_context. Each accepted connection becomes a
 * Session on its own strand, kept alive by the callbacks it has pending, and goes round a loop:
 * read the header, read the body, build a Request, get the Answer from the handler, write it, then
 * wait for the next request or close. Requests that the slow predicate picks have their handler
 * run on a separate worker pool and come back to the strand to be written. The handler can
 * therefore run on several threads at once and must allow for it. bind() has to succeed before
 * run(), and stop() ends the serving.
 */
#include "http.hpp"

#include <sys/resource.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <optional>
#include <thread>

namespace gameserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Header names match in any case, so "content-type" equals "Content-Type". The casts matter:
// tolower is undefined for a negative char.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The first match wins when a name is repeated. A header that is absent and one sent empty look
// the same to the caller.
std::string lookUp(const Headers& headers, std::string_view name) {
    for (const auto& [k, v] : headers)
        if (sameName(k, name)) return v;
    return {};
}

// A socket per client: the soft limit of open files would otherwise stop
// accepting at about a thousand, the probe's connection with the rest.
void raiseOpenFileLimit() {
    rlimit r{};
    // The soft limit may be raised up to the hard one without privileges. A failure is ignored,
    // and the server then runs with the limit it had.
    if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_NOFILE, &r);
    }
}

}  // namespace

std::string Request::header(std::string_view name) const {
    return lookUp(headers, name);
}

// Replaces the value of the first header with this name, keeping the spelling it was first given,
// or appends a new one.
void Answer::set(std::string name, std::string value) {
    for (auto& [k, v] : headers)
        if (sameName(k, name)) {
            v = std::move(value);
            return;
        }
    headers.emplace_back(std::move(name), std::move(value));
}

std::string Answer::header(std::string_view name) const {
    return lookUp(headers, name);
}

Answer textAnswer(int status, std::string body, std::string type) {
    Answer a;
    a.status = status;
    a.body = std::move(body);
    a.set("Content-Type", std::move(type));
    return a;
}

// Order matters here: the acceptor, timer and signal set are built on io, so io is declared before
// them and destroyed after them.
struct HttpServer::Impl {
    HttpLimits limits;
    Handler handler;
    // May be empty; every request is then answered on the socket threads.
    std::function<bool(const Request&)> slow;
    asio::io_context io;
    asio::thread_pool workers;
    tcp::acceptor acceptor{io};
    asio::steady_timer acceptRetry{io};
    // Registered from construction on, so a SIGTERM that arrives before run() is queued and stops
    // the server once run() waits for it.
    asio::signal_set signals{io, SIGTERM, SIGINT};

    // At least one worker, even for a limit of 0, or slow requests would be queued and never
    // answered.
    Impl(HttpLimits l, Handler h, std::function<bool(const Request&)> s)
        : limits(l),
          handler(std::move(h)),
          slow(std::move(s)),
          workers(static_cast<std::size_t>(std::max(1, l.workers))) {}

    void accept();
};

namespace {

// Must be owned by a shared_ptr: each callback captures shared_from_this(), and the session is
// destroyed when the last callback lets go of it.
class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket socket, HttpServer::Impl& server)
        : stream_(std::move(socket)), server_(server) {}

    // Kept apart from the constructor because shared_from_this() works only once a shared_ptr owns
    // the session.
    void start() {
        boost::system::error_code ec;
        // Small answers go out at once instead of waiting to be merged with later data.
        stream_.socket().set_option(tcp::no_delay(true), ec);
        const auto remote = stream_.socket().remote_endpoint(ec);
        if (!ec) peer_ = remote.address().to_string();
        readHeader(server_.limits.header);
    }

  private:
    void readHeader(std::chrono::milliseconds deadline) {
        // A parser handles one message, so each request gets a new one. buffer_ is kept, since it
        // may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(server_.limits.headerBytes));
        parser_->body_limit(server_.limits.bodyBytes);
        stream_.expires_after(deadline);
        bhttp::async_read_header(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
    }

    void onHeader(beast::error_code ec) {
        if (ec) return refuse(ec);
        // Such a client holds its body back until it is told to go on, so the interim 100 answer
        // is written before the body is read.
        if (bhttp::token_list(parser_->get()[bhttp::field::expect]).exists("100-continue")) {
            auto cont = std::make_shared<bhttp::response<bhttp::empty_body>>(
                bhttp::status::continue_, parser_->get().version());
            stream_.expires_after(server_.limits.write);
            bhttp::async_write(stream_, *cont,
                               [self = shared_from_this(), cont](beast::error_code e, std::size_t) {
                                   if (e) return self->close();
                                   self->readBody();
                               });
            return;
        }
        readBody();
    }

    void readBody() {
        stream_.expires_after(server_.limits.body);
        bhttp::async_read(stream_, buffer_, *parser_,
                          [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              self->onRequest(ec);
                          });
    }

    // A request that breaks the limits is told why when it can be; a
    // connection that timed out or went is simply closed.
    void refuse(beast::error_code ec) {
        if (ec == bhttp::error::body_limit)
            return send(textAnswer(413, "too large\n", "text/plain"), false);
        if (ec == bhttp::error::header_limit)
            return send(textAnswer(431, "header too large\n", "text/plain"), false);
        // This compares against the category of all HTTP parsing errors. The two exceptions belong
        // to it too, but mean that the peer ended the connection. A timeout is in another category
        // and falls through to close().
        if (ec.category() == bhttp::make_error_code(bhttp::error::bad_target).category() &&
            ec != bhttp::error::end_of_stream && ec != bhttp::error::partial_message)
            return send(textAnswer(400, "bad request\n", "text/plain"), false);
        close();
    }

    void onRequest(beast::error_code ec) {
        if (ec) return refuse(ec);
        auto& in = parser_->get();
        Request req;
        req.method = std::string(in.method_string());
        req.target = std::string(in.target());
        // "/a?b=1" gives path "/a" and query "b=1". Without a '?' the whole target is the path.
        const auto q = req.target.find('?');
        req.path = req.target.substr(0, q);
        if (q != std::string::npos) req.query = req.target.substr(q + 1);
        for (const auto& f : in) req.headers.emplace_back(f.name_string(), f.value());
        req.body = std::move(in.body());
        req.peer = peer_;
        const bool keepAlive = in.keep_alive();
        // Kept in members because send() needs them after the request itself may have been moved
        // to a worker.
        head_ = req.method == "HEAD";
        version_ = in.version();
        // The predicate runs on a socket thread for every request, so it has to be quick and must
        // not block.
        if (server_.slow && server_.slow(req)) {
            // Answered by a worker, written back on this connection's strand.
            asio::post(server_.workers,
                       [self = shared_from_this(), req = std::move(req), keepAlive]() mutable {
                           Answer a = self->answer(req);
                           asio::post(self->stream_.get_executor(),
                                      [self, a = std::move(a), keepAlive]() mutable {
                                          self->send(std::move(a), keepAlive);
                                      });
                       });
            return;
        }
        send(answer(req), keepAlive);
    }

    // Runs on a socket thread or a worker. An exception leaving it would end that thread's loop,
    // so a std::exception becomes a 500 answer.
    Answer answer(const Request& req) {
        try {
            return server_.handler(req);
        } catch (const std::exception&) {
            return textAnswer(500, "server error\n", "text/plain");
        }
    }

    void send(Answer a, bool keepAlive) {
        // The response, and the serializer that refers to it, must outlive the asynchronous write,
        // so the completion callback holds both.
        auto res = std::make_shared<bhttp::response<bhttp::string_body>>();
        res->version(version_);
        res->result(static_cast<unsigned>(a.status));
        for (auto& [k, v] : a.headers) res->set(k, v);
        res->keep_alive(keepAlive);
        // Measured before the body is moved out or dropped.
        const std::size_t length = a.body.size();
        // A HEAD is told the length of what a GET would be sent, without it.
        res->body() = head_ ? std::string() : std::move(a.body);
        res->content_length(length);
        stream_.expires_after(server_.limits.write);
        auto sr = std::make_shared<bhttp::response_serializer<bhttp::string_body>>(*res);
        // Makes the serializer stop after the header, as the header-only write for a HEAD expects.
        if (head_) sr->split(true);
        auto done = [self = shared_from_this(), res, sr, keepAlive](beast::error_code ec,
                                                                    std::size_t) {
            if (ec || !keepAlive) return self->close();
            // The next request is read only after this answer is out, so a connection has one
            // request in hand at a time. This deadline covers both the idle wait and the next
            // header.
            self->readHeader(self->server_.limits.keepAlive);
        };
        if (head_)
            bhttp::async_write_header(stream_, *sr, std::move(done));
        else
            bhttp::async_write(stream_, *sr, std::move(done));
    }

    void close() {
        // Errors are ignored, as the peer may already be gone.
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
        stream_.close();
    }

    beast::tcp_stream stream_;
    HttpServer::Impl& server_;
    beast::flat_buffer buffer_;
    std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
    std::string peer_;
    bool head_ = false;
    // 11 means HTTP/1.1, used for a refusal sent before any request was read.
    unsigned version_ = 11;
};

}  // namespace

void HttpServer::Impl::accept() {
    // The new socket gets its own strand, so a session's callbacks never overlap even with several
    // threads running io.
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted) return;
        if (ec) {
            // Out of files or memory for a moment: try again shortly, never spin.
            acceptRetry.expires_after(std::chrono::milliseconds(50));
            acceptRetry.async_wait([this](beast::error_code e) {
                if (!e) accept();
            });
            return;
        }
        std::make_shared<Session>(std::move(socket), *this)->start();
        accept();
    });
}

HttpServer::HttpServer(HttpLimits limits, Handler handler, std::function<bool(const Request&)> slow)
    : impl_(std::make_unique<Impl>(limits, std::move(handler), std::move(slow))) {}

// Workers still busy use the handler and post to io, both inside impl_, so they are joined before
// it is destroyed. run() must have returned by then.
HttpServer::~HttpServer() {
    stop();
    impl_->workers.join();
}

int HttpServer::bind(const std::string& host, int port) {
    raiseOpenFileLimit();
    beast::error_code ec;
    tcp::resolver resolver(impl_->io);
    const auto found = resolver.resolve(
        host, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec || found.empty()) return -1;
    // Only the first address that the host resolves to is tried.
    const tcp::endpoint at = *found.begin();
    auto& a = impl_->acceptor;
    a.open(at.protocol(), ec);
    if (ec) return -1;
    // Address reuse for a quick restart, but never port sharing: a second
    // server on a port that is in use must fail, not split the game's calls.
    a.set_option(asio::socket_base::reuse_address(true), ec);
    a.bind(at, ec);
    if (ec) return -1;
    a.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return -1;
    // Asked of the socket, because a port of 0 is replaced by the one the system chose.
    return a.local_endpoint().port();
}

void HttpServer::run() {
    impl_->signals.async_wait([this](beast::error_code ec, int) {
        if (!ec) stop();
    });
    impl_->accept();
    std::vector<std::thread> threads;
    // Counts from 1 because the calling thread serves too: a limit of 2 starts one extra thread.
    for (int i = 1; i < impl_->limits.threads; ++i)
        threads.emplace_back([this] { impl_->io.run(); });
    impl_->io.run();
    for (auto& t : threads) t.join();
}

// Makes every io.run() return without waiting for open connections, so answers not yet written are
// dropped. The io_context is never restarted, so a server runs only once.
void HttpServer::stop() {
    impl_->io.stop();
}

}  // namespace gameserver
