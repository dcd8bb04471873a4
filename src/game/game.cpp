/*
 * Assembles the game's services and controls when saved data must reach the disk. Services passed
 * in GameServices are used as they are, and missing ones get a default. The lifetime group is the
 * owner given to failed-save reports, the system-event listener and analytics requests, so the
 * destructor removes it to end them with the game.
 */
#include "game/game.hpp"

#include "game/analytics.hpp"
#include "persistence/progress_db.hpp"
#include "settings.hpp"

namespace bingle {

Settings Settings::fromBuild() {
    Settings s;
    s.analyticsKey = settings::analyticsKey;
    s.analyticsUrl = settings::analyticsUrl;
    s.facebookAppId = settings::facebookAppId;
    s.storeUrl = settings::storeUrl;
    s.shortLink = settings::shortLink;
    s.pictureUrl = settings::pictureUrl;
    s.moreAppsUrl = settings::moreAppsUrl;
    s.facebookPageUrl = settings::facebookPageUrl;
    s.dateServiceUrl = settings::dateServiceUrl;
    s.probeUrl = settings::probeUrl;
    s.socialGraphUrl = settings::socialGraphUrl;
    s.probeTimeoutMs = settings::probeTimeoutMs;
    s.requestTimeoutMs = settings::requestTimeoutMs;
    return s;
}

namespace {
engine::Files makeFiles(const GameServices& s) {
    std::filesystem::path docs = s.documentsDir.empty() ? engine::Files::defaultDocumentsDir()
                                                        : std::filesystem::path(s.documentsDir);
    std::filesystem::path res = s.resourceDir.empty() ? engine::Files::defaultResourceDir()
                                                      : std::filesystem::path(s.resourceDir);
    return engine::Files(docs, res);
}
std::shared_ptr<engine::HttpService> makeHttp(engine::Runtime& rt, const GameServices& s) {
    // A service passed in keeps its own timeout; the setting applies only to the Http made here.
    if (s.http) return s.http;
    auto http = std::make_shared<engine::Http>(rt);
    http->setRequestTimeoutMs(s.settings.requestTimeoutMs);
    return http;
}
}  // namespace

// s.rt must not be null. makeHttp reads s.settings, so httpPtr has to be declared before settings,
// which moves it away: members are initialized in declaration order, whatever order this list has.
Game::Game(GameServices s)
    : rt(*s.rt),
      files(makeFiles(s)),
      audioPtr(s.audio ? std::move(s.audio)
                       : std::unique_ptr<engine::Audio>(std::make_unique<engine::SilentAudio>())),
      audio(*audioPtr),
      urlsPtr(s.urls
                  ? std::move(s.urls)
                  : std::unique_ptr<engine::UrlOpener>(std::make_unique<engine::SdlUrlOpener>())),
      urls(*urlsPtr),
      clockPtr(s.clock ? std::move(s.clock)
                       : std::unique_ptr<engine::DeviceClock>(
                             std::make_unique<engine::SystemDeviceClock>())),
      deviceClock(*clockPtr),
      randomPtr(s.random ? std::move(s.random)
                         : std::unique_ptr<engine::Random>(std::make_unique<engine::MtRandom>())),
      random(*randomPtr),
      httpPtr(makeHttp(rt, s)),
      http(*httpPtr),
      settings(std::move(s.settings)),
      lifetime(engine::Group::create()) {
    analytics = std::make_unique<Analytics>(http, lifetime);
    // Saves go to the writer thread, so no frame waits for the disk; a failed
    // one is told during a frame, as network answers are.
    engine::WeakOwner owner = lifetime;
    // The callback given to files holds the owner weakly, as a strong reference there would keep
    // lifetime from expiring.
    engine::Runtime* runtime = &rt;
    files.writeInBackground(
        [runtime, owner](std::function<void()> fn) { runtime->post(owner, std::move(fn)); });
    // A suspended game may be ended without another word: what it saved is on
    // the disk before it sleeps, and data.db's log folded back into it.
    rt.events().subscribe<engine::SystemEvent>(lifetime, [this](const engine::SystemEvent& e) {
        // Every type but Resume goes on to save, and db may be null when the event comes.
        if (e.type == engine::SystemEvent::Type::Resume) return;
        if (db) db->checkpoint();
        files.drain();
    });
}

Game::~Game() {
    // Writes finish first, while failure reports still have their owner. Then lifetime is removed
    // before analytics is destroyed, because the callback of a pending post holds a raw pointer to
    // it.
    files.drain();
    lifetime->removeSelf();
    analytics.reset();
}

}  // namespace bingle
