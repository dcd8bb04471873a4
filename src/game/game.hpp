#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "engine/device.hpp"
#include "engine/files.hpp"
#include "engine/http.hpp"
#include "engine/runtime.hpp"
#include "game/globals.hpp"

namespace bingle {

class ProgressDb;
class Analytics;
class SocialService;

// Service keys and addresses of the build; tests point them elsewhere.
struct Settings {
    std::string analyticsKey, analyticsUrl, facebookAppId, storeUrl, shortLink, pictureUrl,
        moreAppsUrl, facebookPageUrl, dateServiceUrl, probeUrl, socialGraphUrl;
    // Until the probe answers the game counts as offline, so it gives up
    // soon; every other request may take its time.
    int probeTimeoutMs = 2500;
    int requestTimeoutMs = 30000;
    // How long launch waits for a data.db another program holds.
    int dbBusyTimeoutMs = 3000;
    static Settings fromBuild();
};

// The sounds of the game, loaded once at the first menu entry.
struct Sounds {
    engine::Sound backgroundSound, backgroundSound2, tapSound, levelSelectSound, achievementSound,
        out_of_screenSound, burningSound, eleShockSound, hit_obstacleSound, levelCompSound,
        levelFailSound, ringInvisibleSound, coinCollectingSound, clownRelease, starRating,
        number_displaySound, springSound, band_stretchSound;
    bool loaded = false;
};

// What the last finished level scored: written by the score calculation,
// read by the results overlays while they are built.
struct LevelResult {
    int stars = 0;
    int levelScore = 0;
    int bestScore = 0;  // the level's best score after this result
    int coinsEarned = 0;
};

// Where the game's services come from; tests hand in fakes at the device
// boundary (audio output, URL opening, clock, random numbers).
struct GameServices {
    engine::Runtime* rt = nullptr;
    std::string documentsDir;  // empty: the platform's folder
    std::string resourceDir;
    std::unique_ptr<engine::Audio> audio;
    std::unique_ptr<engine::UrlOpener> urls;
    std::unique_ptr<engine::DeviceClock> clock;
    std::unique_ptr<engine::Random> random;
    // Empty: the real client. Shared, so a test's scripted network outlives
    // the Game when it is relaunched.
    std::shared_ptr<engine::HttpService> http;
    Settings settings = Settings::fromBuild();
};

// Everything a scene needs: the runtime, the services, the globals. There is
// no hidden singleton: a test makes a fresh Game.
class Game {
  public:
    explicit Game(GameServices services);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    engine::Runtime& rt;
    engine::Files files;
    std::unique_ptr<engine::Audio> audioPtr;
    engine::Audio& audio;
    std::unique_ptr<engine::UrlOpener> urlsPtr;
    engine::UrlOpener& urls;
    std::unique_ptr<engine::DeviceClock> clockPtr;
    engine::DeviceClock& deviceClock;
    std::unique_ptr<engine::Random> randomPtr;
    engine::Random& random;
    std::shared_ptr<engine::HttpService> httpPtr;
    engine::HttpService& http;
    Settings settings;
    Globals g;
    Sounds sounds;
    LevelResult lastResult;
    // A level document handed to level-player by the level editor, played as
    // level kEditedLevelNo (a number no level of the table has).
    std::optional<std::string> editedLevel;
    static constexpr int kEditedLevelNo = 0;
    // What its intro's sign shows in place of a level number, above the
    // sign's own "LEVEL".
    static constexpr const char* kEditedLevelTitle = "NEW";
    std::unique_ptr<ProgressDb> db;
    std::unique_ptr<Analytics> analytics;
    // The connectivity check under way, and what waits for its answer
    // (services/connectivity.hpp).
    struct Connectivity {
        bool checking = false;
        std::vector<std::function<void()>> waiting;
    } connectivity;
    // The progress sent to the linked game (services/device_link.hpp): one
    // send at a time, and whether another was asked for meanwhile.
    struct Link {
        bool sending = false;
        bool again = false;
    } link;
    // Facebook log-in and posts; empty until first used (services/social.hpp),
    // or a scripted one handed in by a test.
    std::shared_ptr<SocialService> social;
    // Owns the game-wide listeners (resume, analytics replies).
    std::shared_ptr<engine::Group> lifetime;

    void debug(const std::string& msg) const { rt.debug(msg); }
};

}  // namespace bingle
