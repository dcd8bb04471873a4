#pragma once
#include <memory>
#include <string>

#include "engine/fake_http.hpp"
#include "engine/harness.hpp"
#include "game/game.hpp"

namespace bingle {

// The whole game booted headless for tests and tools: a temporary documents
// directory, the manual clock, silent audio that records every call, URL
// opening, the device clock and the network recorded or faked.
class GameHarness : public engine::Harness {
  public:
    struct Options {
        std::string resourceDir = BINGLE_ASSET_DIR;
        std::string documentsDir;    // empty: the harness's temporary one
        std::string probeUrl;        // empty: an address nobody answers (offline)
        std::string dateServiceUrl;  // empty: an address nobody answers
        // The network is a FakeHttp (http()) that refuses every address no
        // test scripted; the real client is for tests against real servers.
        bool realHttp = false;
        // The fake's probe answers with the probe file from the start.
        bool online = false;
        // Every frame waits for the saves handed to the writer before it, so
        // a test sees them on the disk, and their failures, a frame later.
        // A benchmark of the real frame turns it off and calls drain().
        bool settleWrites = true;
    };
    GameHarness() : GameHarness(Options{}) {}
    explicit GameHarness(Options options);
    ~GameHarness();

    Game& game() { return *game_; }
    Globals& g() { return game_->g; }
    engine::SilentAudio& audio() { return *audio_; }
    engine::RecordingUrlOpener& urls() { return *urls_; }
    engine::FakeDeviceClock& deviceClock() { return *clock_; }
    engine::FakeRandom& random() { return *random_; }
    // The scripted network; it lasts across relaunches, as the world does.
    engine::FakeHttp& http() { return *fakeHttp_; }
    // Scripts the probe address to answer with the probe file, or to refuse.
    void setOnline(bool online);

    // Runs the launch sequence and the frames it takes to show the menu,
    // then waits for the connectivity check's answer (settleCheck).
    void launch();
    // Delivers the answer of the connectivity check under way, in frames
    // that take no clock time, so timers and animations stand still. From
    // the fake that is one frame; an answer it delays needs advance().
    void settleCheck();
    // Waits until every save handed to the writer is on the disk.
    void drain() { game_->files.drain(); }
    // A new process on the same documents: the game is made afresh (the old
    // one's saves reach the disk first, as at its exit).
    void relaunch();
    // The same for the level-editor program (launchEditor).
    void launchEditor();
    void relaunchEditor();

  private:
    void makeGame();
    void remakeGame();
    Options opt_;
    std::unique_ptr<Game> game_;
    engine::SilentAudio* audio_ = nullptr;
    engine::RecordingUrlOpener* urls_ = nullptr;
    engine::FakeDeviceClock* clock_ = nullptr;
    engine::FakeRandom* random_ = nullptr;
    std::shared_ptr<engine::FakeHttp> fakeHttp_;
};

}  // namespace bingle
