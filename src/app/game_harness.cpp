/*
 * Boots the game on substitutes for sound, links, clock and random numbers, and by default for the
 * network too. makeGame hands these to the Game as services and keeps bare pointers to those the
 * Game then owns, so the pointers hold until game_ is reset and are renewed by the next makeGame.
 * A launch runs one frame and then waits for the connectivity check. A relaunch empties the old
 * game's save queue before building a new one on the same documents directory.
 */
#include "app/game_harness.hpp"

#include <chrono>
#include <thread>

#include "app/launch.hpp"
#include "app/scenes.hpp"
#include "services/connectivity.hpp"

namespace bingle {

// Port 0 on loopback: nothing can listen there, so every request is refused
// at once, whatever runs on this machine, and offline costs nothing. Each
// service has its own path, so the fake tells them apart.
static const std::string kNowhere = "http://127.0.0.1:0/";

// The order matters: the base class reads options before they are moved into opt_, the fake
// network has to exist before makeGame shares it, and setOnline needs the finished game for its
// probe address.
GameHarness::GameHarness(Options options)
    : engine::Harness(options.resourceDir), opt_(std::move(options)) {
    if (!opt_.realHttp) fakeHttp_ = std::make_shared<engine::FakeHttp>(rt());
    makeGame();
    if (opt_.online) setOnline(true);
}

void GameHarness::setOnline(bool online) {
    engine::FakeHttp::Answer a{.status = 0};
    if (online) {
        engine::TextResult probe =
            engine::readFile(game_->files.resourcePath(kProbeFile), game_->http.maxBodyBytes());
        a = {.status = 200, .body = probe.text};
    }
    fakeHttp_->answer(game_->settings.probeUrl, a);
}

GameHarness::~GameHarness() {
    // Ends the game before fakeHttp_, which is declared after it, and before the base class, whose
    // runtime the game points to.
    game_.reset();
}

void GameHarness::makeGame() {
    GameServices s;
    s.rt = &rt();
    s.documentsDir = opt_.documentsDir.empty() ? documentsDir() : opt_.documentsDir;
    s.resourceDir = opt_.resourceDir;
    engine::AudioOptions ao;
    ao.resourceDir = opt_.resourceDir;
    auto audio = std::make_unique<engine::SilentAudio>(ao);
    // Taken before the move below, which leaves the unique_ptr empty.
    audio_ = audio.get();
    s.audio = std::move(audio);
    auto urls = std::make_unique<engine::RecordingUrlOpener>();
    urls_ = urls.get();
    s.urls = std::move(urls);
    auto clock = std::make_unique<engine::FakeDeviceClock>();
    clock_ = clock.get();
    clock->set({2026, 12, 23, 9, 5, 0});
    s.clock = std::move(clock);
    auto random = std::make_unique<engine::FakeRandom>();
    random_ = random.get();
    s.random = std::move(random);
    s.http = fakeHttp_;
    s.settings.probeUrl = opt_.probeUrl.empty() ? kNowhere + "probe.png" : opt_.probeUrl;
    s.settings.dateServiceUrl =
        opt_.dateServiceUrl.empty() ? kNowhere + "datetb.php" : opt_.dateServiceUrl;
    s.settings.analyticsUrl = kNowhere + "analytics";
    s.settings.socialGraphUrl = kNowhere + "graph/";
    s.settings.probeTimeoutMs = 1000;
    game_ = std::make_unique<Game>(std::move(s));
    if (opt_.settleWrites) {
        Game* gp = game_.get();
        // Bound to the game's own lifetime, so a remade game has to register its own drain here.
        rt().onFrame(game_->lifetime, [gp](double) { gp->files.drain(); });
    }
    registerScenes(*game_);
}

void GameHarness::launch() {
    bingle::launch(*game_);
    frame();
    settleCheck();
}

void GameHarness::launchEditor() {
    bingle::launchEditor(*game_);
    frame();
    settleCheck();
}

void GameHarness::settleCheck() {
    if (fakeHttp_) {
        // Drawing the frame at the present time delivers the answer without moving the clock.
        rt().frameAt(rt().now());
        return;
    }
    // The probe's own timeout ends every check; the margin is for a loaded
    // machine.
    const auto limit = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(game_->settings.probeTimeoutMs + 5000);
    // Measured on the steady clock because the runtime's clock stands still here. With the timeout
    // set in makeGame the limit is 1000 + 5000 = 6000 ms.
    while (game_->connectivity.checking && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        rt().frameAt(rt().now());
    }
}

void GameHarness::remakeGame() {
    // Whatever scene is up goes with the old process.
    rt().scenes().gotoScene("engine-test", engine::Effect::None);
    frame();
    // Queued saves must be on the disk before the new game reads the documents. The scene now up
    // refers to the runtime alone, so the game can go from under it.
    game_->files.drain();
    game_.reset();
    makeGame();
}

void GameHarness::relaunch() {
    remakeGame();
    launch();
}

void GameHarness::relaunchEditor() {
    remakeGame();
    launchEditor();
}

}  // namespace bingle
