#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "services/social.hpp"

// A social network the test answers by hand: every log-in and post waits
// until the test says how it went.
class ScriptedSocial : public bingle::SocialService {
  public:
    struct Login {
        std::string appId;
        std::vector<std::string> permissions;
    };
    struct Post {
        std::string path;
        std::map<std::string, std::string> fields;
    };

    void login(const std::string& appId, const std::vector<std::string>& permissions,
               std::function<void(bingle::LoginResult)> done) override {
        logins.push_back({appId, permissions});
        pendingLogins_.push_back(std::move(done));
    }
    void post(const std::string& path, const std::map<std::string, std::string>& fields,
              std::function<void(bingle::PostResult)> done) override {
        posts.push_back({path, fields});
        pendingPosts_.push_back(std::move(done));
    }
    void logout() override { ++logouts; }

    // Returns false when no log-in is waiting. The callback leaves the queue before it runs, so it
    // may start another log-in without disturbing the one being answered.
    bool answerLogin(bingle::LoginResult r) {
        if (pendingLogins_.empty()) return false;
        auto fn = std::move(pendingLogins_.front());
        pendingLogins_.pop_front();
        fn(r);
        return true;
    }
    bool answerPost(bingle::PostResult r) {
        if (pendingPosts_.empty()) return false;
        auto fn = std::move(pendingPosts_.front());
        pendingPosts_.pop_front();
        fn(r);
        return true;
    }

    // Answering does not shorten these records, and clearing them does not drop waiting callbacks,
    // which live in the queues below.
    std::vector<Login> logins;
    std::vector<Post> posts;
    int logouts = 0;

  private:
    std::deque<std::function<void(bingle::LoginResult)>> pendingLogins_;
    std::deque<std::function<void(bingle::PostResult)>> pendingPosts_;
};
