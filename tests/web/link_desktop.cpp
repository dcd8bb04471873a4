// The desktop game, headless, for the test that links it with a browser: the
// whole game in a harness, real HTTP to the server of `probe-url`, played
// through its screens by commands on stdin, one JSON line answered for each:
//
//   play N MISSES   level N: MISSES flights that miss, then its stored win
//   show-code       the menu's share screen, "Play on another device", Show a code
//   enter CODE      the same screen, Enter a code: CODE on the keypad, Link
//   sync            what a launch or a resume sends
//   state           coins, stars, starts and whether it is linked
//   save DIR        the documents and the level rows, copied into DIR
//   quit
//
//   link-desktop PROBE-URL DOCUMENTS-DIR SOLUTIONS-JSON
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/game_harness.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "play/character.hpp"
#include "play/level_player.hpp"
#include "play/level_stage.hpp"
#include "services/device_link.hpp"

using namespace bingle;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Drives one game harness through its screens for the commands main reads. Each command leaves the
// game settled enough for the next, and show-code, enter and play each begin by going to the scene
// they need, so commands may come in any order.
class Desktop {
  public:
    Desktop(const std::string& probe, const std::string& docs, json wins)
        : h_(GameHarness::Options{.documentsDir = docs, .probeUrl = probe, .realHttp = true}),
          wins_(std::move(wins)) {
        // Launching sends requests of its own. Settling here means main prints its ready line only
        // after the launch has been given time to get its answers.
        h_.launch();
        settle();
    }

    // Picks the method for a command and reads its arguments from the rest of the line. An unknown
    // command is answered with an error object, so the caller still gets one line for each line it
    // sends.
    json run(const std::string& command, std::istringstream& in) {
        if (command == "play") {
            // The zeros stand when an argument is left out: "play 5" plays level 5 with no misses.
            int n = 0, misses = 0;
            in >> n >> misses;
            return play(n, misses);
        }
        if (command == "show-code") return showCode();
        if (command == "enter") {
            std::string code;
            in >> code;
            return enter(code);
        }
        if (command == "sync") {
            // The state is taken after settling, so that it shows what the server's answer
            // changed.
            syncProgress(h_.game());
            settle();
            return state();
        }
        if (command == "state") return state();
        if (command == "save") {
            std::string dir;
            in >> dir;
            return save(dir);
        }
        return {{"error", "no command " + command}};
    }

  private:
    // Frames until the network's answers are in, as a running game has them.
    void settle() {
        // The sleep gives real network answers wall-clock time to arrive between frames. 600
        // passes of 5 ms bound the wait at about three seconds of sleep; after that the command
        // carries on even if a request is still in flight.
        for (int i = 0; i < 600 && h_.game().http.inFlight() > 0; ++i) {
            h_.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        h_.advance(100);
    }

    // Taps the centre of the first object of that name; false when there is none, and then nothing
    // is tapped.
    bool tapNamed(const std::string& name) {
        auto found = h_.findByName(name);
        if (found.empty()) return false;
        h_.tap(engine::Harness::centreOf(*found[0]));
        return true;
    }
    bool tapButton(const std::string& id) {
        auto b = h_.findButton(id);
        if (!b) return false;
        h_.tap(engine::Harness::centreOf(*b));
        return true;
    }
    // The text of the first object of that name, or empty when there is none. The cast is
    // unchecked, so the name must belong to an engine::Text.
    std::string text(const std::string& name) {
        auto found = h_.findByName(name);
        return found.empty() ? std::string()
                             : std::static_pointer_cast<engine::Text>(found[0])->text();
    }

    // Null unless the current scene is a level with its stage built. It is looked up afresh for
    // each use, because the scene can change while the game advances.
    Character* character() {
        auto* p = dynamic_cast<LevelPlayer*>(h_.rt().scenes().current());
        return p && p->levelStage() ? p->levelStage()->character() : nullptr;
    }
    // Drags from a point 10 beyond the character's origin in y, by the given offset, then advances
    // in steps of 100 until the flight is over or the level is gone, for 60 steps at most.
    void fling(float dx, float dy) {
        Character* c = character();
        if (!c) return;
        engine::Vec2 from{c->xOrig, c->yOrig + 10};
        h_.drag(from, {from.x + dx, from.y + dy}, 6);
        for (int t = 0; t < 6000 && character() && character()->flying(); t += 100) h_.advance(100);
    }

    json play(int n, int misses) {
        // Indexing creates missing keys as null, so a level without a stored win gives null here
        // and is answered with an error before the game is touched.
        const json win = wins_[std::to_string(n)]["clown"]["flings"][0];
        if (!win.is_object()) return {{"error", "no stored win of level " + std::to_string(n)}};
        h_.g().levelNo = n;
        h_.g().replaying = 1;  // no intro
        h_.rt().scenes().gotoScene("level-player", engine::Effect::None);
        h_.frame();
        auto* p = dynamic_cast<LevelPlayer*>(h_.rt().scenes().current());
        if (p && p->levelStage() && p->levelStage()->instructions() &&
            p->levelStage()->instructions()->isVisible)
            h_.tap(240, 160);
        // "play 3 2" makes this short fling twice, then the stored one.
        for (int i = 0; i < misses; ++i) fling(20, 5);
        fling(win["dx"].get<float>(), win["dy"].get<float>());
        h_.advance(1100);
        settle();  // the result is sent
        // Read while the level's result is still the latest thing that happened, before the home
        // button leaves the scene.
        const int stars = h_.game().lastResult.stars;
        tapButton("home");
        h_.advance(500);
        json s = state();
        s["won"] = stars;
        return s;
    }

    // Goes by way of the menu whatever scene is current. Finding the showCode object at the end is
    // the proof that the link screen did open.
    bool toLinkScreen() {
        h_.rt().scenes().gotoScene("menu", engine::Effect::None);
        h_.advance(500);
        if (!tapButton("share")) return false;
        h_.advance(500);
        if (!tapNamed("linkDevices")) return false;
        h_.advance(1000);
        return !h_.findByName("showCode").empty();
    }

    json showCode() {
        if (!toLinkScreen()) return {{"error", "no link screen"}};
        tapNamed("showCode");
        settle();
        std::string code = text("linkCode");
        // Nine characters are taken as two groups of four with a separator: "1234-5678" becomes
        // "12345678", a form that enter can type key by key.
        if (code.size() == 9) code.erase(4, 1);
        return {{"code", code}};
    }

    json enter(const std::string& code) {
        if (!toLinkScreen()) return {{"error", "no link screen"}};
        tapNamed("enterCode");
        h_.advance(100);
        // One tap for each character, on the object named "key" plus that character, so '7' taps
        // "key7". A character with no such key is skipped, which the "typed" field of the answer
        // then shows.
        for (char k : code) {
            tapNamed(std::string("key") + k);
            h_.frame();
        }
        // Read before joinCode is tapped, while the entry screen is still up.
        const std::string typed = text("typedCode");
        tapNamed("joinCode");
        settle();
        json s = state();
        s["typed"] = typed;
        return s;
    }

    // Coins are given twice, from the stored documents and from the running game's globals, so a
    // caller can compare them. In the arrays index 0 is level 1, and a level without a row counts
    // as 0.
    json state() {
        Game& game = h_.game();
        json stars = json::array(), plays = json::array();
        for (int n = 1; n <= ProgressDb::kLevels; ++n) {
            auto r = game.db->row(n);
            stars.push_back(r ? r->totalStar : 0);
            plays.push_back(r ? r->totalRetry : 0);
        }
        return {{"coins", gameDataInt(game.files, "totalCoin")},
                {"shown", h_.g().totalCoin},
                {"stars", stars},
                {"plays", plays},
                {"linked", isLinked(game.files)}};
    }

    json save(const std::string& dir) {
        h_.drain();
        fs::create_directories(dir);
        std::error_code ec;
        // The device link file is left out, so the copy carries the progress without this device's
        // link.
        for (const auto& e : fs::directory_iterator(h_.game().files.documentsDir(), ec))
            if (e.is_regular_file() && e.path().filename() != kDeviceLinkFile)
                fs::copy_file(e.path(), fs::path(dir) / e.path().filename(),
                              fs::copy_options::overwrite_existing, ec);
        json rows = json::array();
        // Unlike state, levels without a row are left out, which is why each entry carries its
        // levelNo.
        for (int n = 1; n <= ProgressDb::kLevels; ++n)
            if (auto r = h_.game().db->row(n))
                rows.push_back({{"levelNo", n},
                                {"totalStar", r->totalStar},
                                {"levelScore", r->levelScore},
                                {"levelBestScore", r->levelBestScore},
                                {"totalRetry", r->totalRetry},
                                {"levelPlay", r->levelPlay}});
        std::ofstream(fs::path(dir) / "rows.json") << rows.dump(1) << "\n";
        return {{"saved", dir}};
    }

    GameHarness h_;
    // Keyed by level number as a string, then "clown", then "flings"; play uses the dx and dy of
    // the first fling.
    json wins_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: link-desktop PROBE-URL DOCUMENTS-DIR SOLUTIONS-JSON\n";
        return 2;
    }
    std::ifstream solutions(argv[3]);
    // With exceptions off, a missing file or broken JSON gives a discarded value, which the object
    // test below turns into exit status 2.
    json wins = json::parse(solutions, nullptr, false);
    if (!wins.is_object()) {
        std::cerr << "link-desktop: no stored wins in " << argv[3] << "\n";
        return 2;
    }
    fs::create_directories(argv[2]);
    Desktop desk(argv[1], argv[2], std::move(wins));
    // std::endl flushes, here and after each answer, since a caller reading through a pipe waits
    // for the line before it sends the next command.
    std::cout << json{{"ready", true}}.dump() << std::endl;
    // End of input finishes the loop just as quit does.
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "quit") break;
        std::cout << desk.run(command, in).dump() << std::endl;
    }
    return 0;
}
