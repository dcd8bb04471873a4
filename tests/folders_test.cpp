// The folders of src/ as layers: the engine at the bottom, the game's shared
// base above it, the program's top (app/) above everything, and no two
// folders that include each other, however far round. Only the engine's
// platform folders know which platform they are built for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/include_graph.hpp"

namespace {

using testsupport::IncludeEdge;

// Each edge starts on a new line, so the text can follow a message directly; an empty cycle gives
// an empty string.
std::string describe(const std::vector<IncludeEdge>& cycle) {
    std::string s;
    for (const auto& e : cycle) s += "\n  " + e.from + " -> " + e.to + " (" + e.where + ")";
    return s;
}

TEST(Folders, FindCycleSeesRoundsOfAnyLength) {
    struct Case {
        const char* name;
        std::vector<IncludeEdge> edges;
        // Counts the edges of the round alone: in the last case x leads into it but is no part of
        // it, so 3 and not 4. The diamond reaches d twice without any way back, which must not
        // pass for a cycle.
        std::size_t cycleLength;
    } cases[] = {
        {"none", {}, 0},
        {"a chain", {{"a", "b", ""}, {"b", "c", ""}}, 0},
        {"a diamond", {{"a", "b", ""}, {"a", "c", ""}, {"b", "d", ""}, {"c", "d", ""}}, 0},
        {"two", {{"a", "b", ""}, {"b", "a", ""}}, 2},
        {"three, behind a chain",
         {{"x", "a", ""}, {"a", "b", ""}, {"b", "c", ""}, {"c", "a", ""}},
         3},
    };
    for (const auto& c : cases) {
        auto cycle = testsupport::findCycle(c.edges);
        EXPECT_EQ(cycle.size(), c.cycleLength) << c.name << describe(cycle);
        // The modulo joins the last edge to the first, so the edges must form a closed ring. With
        // an empty cycle the loop does not run and nothing is divided by zero.
        for (std::size_t i = 0; i < cycle.size(); ++i)
            EXPECT_EQ(cycle[i].to, cycle[(i + 1) % cycle.size()].from) << c.name << describe(cycle);
    }
}

TEST(Folders, NoTwoFoldersIncludeEachOther) {
    auto cycle = testsupport::findCycle(testsupport::folderIncludes(BINGLE_SOURCE_DIR));
    EXPECT_TRUE(cycle.empty()) << "folders that include each other:" << describe(cycle);
}

TEST(Folders, TheLowerLayersIncludeOnlyWhatIsBelowThem) {
    struct Layer {
        std::string folder;
        std::set<std::string> below;
    } layers[] = {
        {"engine", {}},
        {"persistence", {"engine"}},
        {"game", {"engine", "persistence"}},
    };
    auto edges = testsupport::folderIncludes(BINGLE_SOURCE_DIR);
    for (const auto& l : layers) {
        for (const auto& e : edges) {
            if (e.from != l.folder) continue;
            // A folder is not in its own set, so this counts on folderIncludes giving no edge from
            // a folder to itself. A folder missing from the set fails too, so a new dependency has
            // to be entered above.
            EXPECT_TRUE(l.below.count(e.to))
                << e.from << " includes " << e.to << " (" << e.where << ")";
        }
    }
    // Covers every edge, also those from folders that have no entry in layers.
    for (const auto& e : edges)
        EXPECT_NE(e.to, "app") << "only the program's top includes app/ (" << e.where << ")";
}

TEST(Folders, OnlyThePlatformFoldersKnowThePlatform) {
    namespace fs = std::filesystem;
    const fs::path root = BINGLE_SOURCE_DIR;
    const fs::path platform = root / "src" / "engine" / "platform";
    // Split so that this file does not name them itself.
    const std::string marks[] = {
        "__"
        "EMSCRIPTEN__",
        "<emscripten"
        "/",
        "<emscripten"
        ".h>"};
    for (const char* folder : {"src", "tests", "tools", "bench"}) {
        for (auto it = fs::recursive_directory_iterator(root / folder);
             it != fs::recursive_directory_iterator(); ++it) {
            const fs::directory_entry& e = *it;
            // Stops the descent into that folder; the entry itself goes on and is dropped below
            // for not being a regular file.
            if (e.path().filename() == "node_modules") it.disable_recursion_pending();
            const auto ext = e.path().extension();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
            // Paths compare by component, not by character, so a sibling whose name merely begins
            // with "platform" is still scanned. Reaching platform.end() means that the whole
            // platform path leads to this file.
            auto [end, ignored] =
                std::mismatch(platform.begin(), platform.end(), e.path().begin(), e.path().end());
            if (end == platform.end()) continue;
            std::ifstream in(e.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n)
                for (const std::string& mark : marks)
                    EXPECT_TRUE(line.find(mark) == std::string::npos)
                        << fs::relative(e.path(), root).string() << ":" << n << " names " << mark
                        << ": platform code goes in src/engine/platform/";
        }
    }
}

}  // namespace
