/*
 * Runs an HTTP server on its own thread, so a test can point the game at real sockets and then
 * read what arrived. Handlers answer from fixed text or the date and keep the bodies posted to
 * them. The date and the kept bodies are shared between server threads and the test, under one
 * mutex.
 */
#pragma once
#include <httplib.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// The game's outside world on 127.0.0.1: the connectivity probe, the date
// service, the analytics address and the social network's graph.
class LoopbackServer {
  public:
    LoopbackServer() {
        server_.Get("/probe.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("\x89PNG probe", "image/png");
        });
        server_.Get("/datetb.php", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            res.set_content(date_, "text/plain");
        });
        server_.Post("/analytics", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            posts_.push_back(req.body);
            res.set_content("ok", "text/plain");
        });
        server_.Post("/graph/me/feed", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            feed_.push_back(req.body);
            res.set_content("{\"id\":\"1\"}", "application/json");
        });
        // One request per connection, so no idle kept-alive connection holds up the shutdown.
        server_.set_keep_alive_max_count(1);
        // Bound before the thread starts: port_ never changes afterwards, so url() reads it
        // without the lock.
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("no loopback port");
        // Construction ends only once the server runs; a stop() before that could go unnoticed and
        // leave join() waiting.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }
    // The path needs its leading slash, as none is added after the port.
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void setDate(std::string d) {
        std::lock_guard lock(mutex_);
        date_ = std::move(d);
    }
    // A copy, so the test can walk it while further posts come in.
    std::vector<std::string> posts() {
        std::lock_guard lock(mutex_);
        return posts_;
    }
    std::vector<std::string> feed() {
        std::lock_guard lock(mutex_);
        return feed_;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::string date_ = "2026-12-23 10:00:00";
    std::vector<std::string> posts_, feed_;
};
