#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/http.hpp"

namespace bingle {

class Game;

enum class LoginResult { Success, Cancelled };
enum class PostResult { Ok, Error };

// The social network behind the Facebook buttons: a log-in asking for
// permissions, a graph request, a log-out. Answers always come later, on
// the event thread, never inside the call.
class SocialService {
  public:
    virtual ~SocialService() = default;
    virtual void login(const std::string& appId, const std::vector<std::string>& permissions,
                       std::function<void(LoginResult)> done) = 0;
    // `path` is a graph path such as "me/feed"; the request is a POST.
    virtual void post(const std::string& path, const std::map<std::string, std::string>& fields,
                      std::function<void(PostResult)> done) = 0;
    virtual void logout() = 0;
};

// This platform has no Facebook client: the session is kept here and the
// graph request is a real POST to the social graph address of the build.
// Answers come through the runtime, a frame later at the soonest. Without a
// connection the log-in is cancelled; a post counts as published only when
// the graph answered with a new post's id (isPublished), so no reward is
// paid for a post nobody received, nor for an answer that merely says 200.
class DeviceSocial final : public SocialService {
  public:
    explicit DeviceSocial(Game& game) : game_(game) {}
    void login(const std::string& appId, const std::vector<std::string>& permissions,
               std::function<void(LoginResult)> done) override;
    void post(const std::string& path, const std::map<std::string, std::string>& fields,
              std::function<void(PostResult)> done) override;
    void logout() override { loggedIn_ = false; }
    bool loggedIn() const { return loggedIn_; }

  private:
    bool online() const;
    Game& game_;
    bool loggedIn_ = false;
};

// The graph's success shape for a new post: a 2xx answer whose body is a JSON
// object with a non-empty string "id".
bool isPublished(const engine::HttpResult& answer);

// The game's social service: the one handed in (tests use a scripted one),
// else the device's, made on first use.
SocialService& socialService(Game& game);

}  // namespace bingle
