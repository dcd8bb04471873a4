#include "services/connectivity.hpp"

#include "game/analytics.hpp"

namespace bingle {

namespace {

void answerCheck(Game& game, bool online) {
    auto& c = game.connectivity;
    c.checking = false;
    game.g.internet = online ? 1 : 0;
    if (!online) game.analytics->dropQueued();
    // A waiter may ask again: it then runs at once, after the ones before it.
    auto waiting = std::move(c.waiting);
    c.waiting.clear();
    for (auto& then : waiting) then();
}

}  // namespace

void checkInternet(Game& game) {
    if (game.connectivity.checking) return;
    // Read at every check: it is a few hundred bytes, and a missing copy
    // (a broken install) simply means offline.
    engine::TextResult probe =
        engine::readFile(game.files.resourcePath(kProbeFile), game.http.maxBodyBytes());
    if (!probe.ok() || probe.text.empty()) {
        answerCheck(game, false);
        return;
    }
    game.connectivity.checking = true;
    Game* gp = &game;
    game.http.get(game.lifetime, game.settings.probeUrl, game.settings.probeTimeoutMs,
                  [gp, expected = std::move(probe.text)](const engine::HttpResult& r) {
                      answerCheck(*gp, r.ok && r.body == expected);
                  });
}

void whenChecked(Game& game, std::function<void()> then) {
    if (game.connectivity.checking)
        game.connectivity.waiting.push_back(std::move(then));
    else
        then();
}

void whenOnlineKnown(Game& game, const engine::Owner& owner, std::function<void()> then) {
    if (!game.connectivity.checking) {
        then();
        return;
    }
    auto& busy = game.rt.busy();
    // Only the spinner shown here is taken down here.
    const bool shown = !busy.isShown();
    busy.set(true);
    Game* gp = &game;
    engine::WeakOwner wo = owner;
    whenChecked(game, [gp, wo, shown, then = std::move(then)] {
        if (shown) gp->rt.busy().set(false);
        if (engine::isAlive(wo)) then();
    });
}

void logEvent(Game& game, const std::string& event) {
    if (game.connectivity.checking) {
        Game* gp = &game;
        whenChecked(game, [gp, event] { logEvent(*gp, event); });
        return;
    }
    if (game.g.internet.value_or(0) != 1) return;
    game.analytics->logEvent(event);
}

std::vector<std::string> getGameInfo(const Settings& s) {
    const std::string title = "Bingle Bop";
    return {
        "",  // positions are 1-based
        title,
        s.storeUrl,
        s.shortLink,
        title +
            " is a fun physics game with rich graphics, realistic sound effects and 50 challenging "
            "levels. Download it today from Google Play Store!",
        s.pictureUrl,
        " ",
        " ",
        title +
            " is a fun physics game with rich graphics, realistic sound effects and 50 challenging "
            "levels - " +
            s.shortLink,
        "",
        "\u2605\u2605 Please Review Us \u2605\u2605",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one text on two lines
        "Please take a moment to rate this game. Simply click the rate button below and you will "
        "be taken to the App Store.",
        s.storeUrl,
        s.facebookAppId,
    };
}

int playSound(Game& game, engine::Sound sound, int extraLoops, int channel) {
    if (game.g.soundMute != 0) return 0;
    return game.audio.play(sound, channel > 0 ? channel : engine::Audio::kAnyChannel, extraLoops);
}

void stopSound(Game& game, int channel) {
    game.audio.stop(channel);
}

std::vector<std::string> getNoImage(int n) {
    std::vector<std::string> digits;
    for (long long v = n < 0 ? -static_cast<long long>(n) : n; v > 0; v /= 10)
        digits.push_back(std::string(1, static_cast<char>('0' + v % 10)));
    return digits;
}

std::string formatNumber(long long n) {
    bool neg = n < 0;
    std::string s = std::to_string(neg ? -n : n);
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3)
        s.insert(static_cast<std::size_t>(i), ",");
    return neg ? "-" + s : s;
}

void showConnectionError(Game& game) {
    game.rt.alerts().show(nullptr, "Connection Error!!",
                          "There is a problem connecting to the internet.", {"OK"}, nullptr);
}

void loadSounds(Game& game) {
    if (game.sounds.loaded) return;
    auto& s = game.sounds;
    auto& a = game.audio;
    s.backgroundSound = a.load("sound/bgSound1.mp3");
    s.backgroundSound2 = a.load("sound/bgSound2.mp3");
    s.tapSound = a.load("sound/buttonTapSound.mp3");
    s.levelSelectSound = a.load("sound/level_select_sound.mp3");
    s.achievementSound = a.load("sound/achievementSound.mp3");
    s.out_of_screenSound = a.load("sound/out_of_screen.mp3");
    s.burningSound = a.load("sound/burningSound.mp3");
    s.eleShockSound = a.load("sound/eleShockSound1.mp3");
    s.hit_obstacleSound = a.load("sound/hit_obstacle.mp3");
    s.levelCompSound = a.load("sound/levelCompSound.mp3");
    s.levelFailSound = a.load("sound/levelFailSound.mp3");
    s.ringInvisibleSound = a.load("sound/ringInvisibleSound.mp3");
    s.coinCollectingSound = a.load("sound/coinCollectingSound.mp3");
    s.clownRelease = a.load("sound/clownRelease.mp3");
    s.starRating = a.load("sound/starRating.mp3");
    s.number_displaySound = a.load("sound/number_displaySound.mp3");
    s.springSound = a.load("sound/springSound.mp3");
    s.band_stretchSound = a.load("sound/band_stretchSound.mp3");
    s.loaded = true;
}

void playMenuMusic(Game& game) {
    game.audio.play(game.sounds.backgroundSound, kMenuMusicChannel, engine::Audio::kForever);
    game.audio.setVolume(kMenuMusicChannel, 0.5f);
    game.audio.stop(kLevelMusicChannel);
}

void playLevelMusic(Game& game) {
    game.audio.play(game.sounds.backgroundSound2, kLevelMusicChannel, engine::Audio::kForever);
    game.audio.setVolume(kLevelMusicChannel, 0.8f);
}

}  // namespace bingle
