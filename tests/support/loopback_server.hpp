#pragma once
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// The game's outside world on 127.0.0.1: the connectivity probe, the date
// service, the analytics address and the social network's graph.
class LoopbackServer {
  public:
    LoopbackServer() {
        // The game is online only when the probe is its own probe file.
        std::ifstream in(std::string(BINGLE_ASSET_DIR) + "/probe.png", std::ios::binary);
        std::ostringstream probe;
        probe << in.rdbuf();
        probe_ = probe.str();
        server_.Get("/probe.png", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // Held until released (or the server stops), however long.
            stopped_.wait(lock, [this] { return !holdProbe_ || stopping_; });
            res.set_content(probe_, "image/png");
        });
        server_.Get("/datetb.php", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // A slow connection; the wait ends early when the server stops.
            stopped_.wait_for(lock, dateDelay_, [this] { return stopping_; });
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
            res.status = feedStatus_;
            res.set_content(feedAnswer_, "application/json");
        });
        // /same/PATH sends the client to PATH here; /other/PATH to PATH at
        // "localhost", this very server under another host name.
        auto redirect = [this](const httplib::Request& req, httplib::Response& res) {
            const std::string host = req.matches[1] == "same" ? "127.0.0.1" : "localhost";
            res.set_redirect(
                "http://" + host + ":" + std::to_string(port_) + "/" + req.matches[2].str(), 307);
        };
        server_.Get(R"(/(same|other)/(.*))", redirect);
        server_.Post(R"(/(same|other)/(.*))", redirect);
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("no loopback port");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stopped_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // What the probe address answers, e.g. a captive portal's page.
    void setProbe(std::string body) {
        std::lock_guard lock(mutex_);
        probe_ = std::move(body);
    }
    // A probe that accepts and does not answer until released.
    void holdProbe(bool hold) {
        {
            std::lock_guard lock(mutex_);
            holdProbe_ = hold;
        }
        stopped_.notify_all();
    }
    void setDate(std::string d) {
        std::lock_guard lock(mutex_);
        date_ = std::move(d);
    }
    void setDateDelay(std::chrono::milliseconds delay) {
        std::lock_guard lock(mutex_);
        dateDelay_ = delay;
    }
    // What the graph answers a feed post (it keeps the post either way).
    void setFeedAnswer(int status, std::string body) {
        std::lock_guard lock(mutex_);
        feedStatus_ = status;
        feedAnswer_ = std::move(body);
    }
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
    std::string probe_;
    std::string date_ = "2026-12-23 10:00:00";
    std::chrono::milliseconds dateDelay_{0};
    bool holdProbe_ = false;
    int feedStatus_ = 200;
    std::string feedAnswer_ = R"({"id":"100000000000001_1"})";
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::vector<std::string> posts_, feed_;
};
