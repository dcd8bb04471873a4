// The program's options, where it finds its assets, and the window document.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/config.hpp"
#include "engine/harness.hpp"

namespace fs = std::filesystem;
using shell::CommandLine;

namespace {

// The rows also fix which option wins. Help beats version even when it comes second, and an
// unknown option beats both: "--help -x" is an error, not a help text.
TEST(CommandLine, AnswersVersionAndHelpAndRefusesTheRest) {
    struct Case {
        std::vector<std::string> args;
        CommandLine::Action action;
        const char* says;  // a part of the message
    } cases[] = {
        {{}, CommandLine::Action::Run, ""},
        {{"--version"}, CommandLine::Action::Version, "bingle-bop 0."},
        {{"--help"}, CommandLine::Action::Help, "Usage: bingle-bop"},
        {{"-h"}, CommandLine::Action::Help, "--version"},
        {{"--version", "--help"}, CommandLine::Action::Help, "Usage:"},
        {{"--fullscreen"}, CommandLine::Action::Error, "unknown option '--fullscreen'"},
        {{"--help", "-x"}, CommandLine::Action::Error, "unknown option '-x'"},
        {{"level3"}, CommandLine::Action::Error, "unexpected argument 'level3'"},
    };
    for (auto& c : cases) {
        auto cl = shell::parseCommandLine("/usr/games/bingle-bop", c.args);
        // back() on an empty list is undefined, so the row without arguments gets a label of its
        // own.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        EXPECT_EQ(cl.action, c.action);
        // An empty `says` is found at position 0, so the Run row accepts any message.
        EXPECT_NE(cl.message.find(c.says), std::string::npos) << cl.message;
        EXPECT_EQ(cl.exitCode(), c.action == CommandLine::Action::Error ? 2 : 0);
    }
}

// The built program answers on the terminal before it opens any window.
TEST(CommandLine, TheProgramAnswersOnTheTerminal) {
    // The redirections pick the stream under test. Answers must arrive on standard output, with
    // errors thrown away; in the last row "2>&1 >/dev/null" sends standard error into the pipe and
    // drops standard output, so the complaint has to be on standard error.
    struct Case {
        const char* args;
        int exitCode;
        const char* says;
    } cases[] = {
        {"--version 2>/dev/null", 0, "bingle-bop "},
        {"--help 2>/dev/null", 0, "Esc"},
        {"--frobnicate 2>&1 >/dev/null", 2, "unknown option '--frobnicate'"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.args);
        // Only the program's path is quoted; the arguments stay bare so that the shell acts on
        // their redirections.
        std::string command = std::string("'") + BINGLE_GAME_PROGRAM + "' " + c.args;
        FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[512];
        while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        // pclose gives a wait status, not an exit code: it has to be a normal exit before
        // WEXITSTATUS means anything.
        int status = pclose(p);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

TEST(ResourceDir, BesideTheProgramInABuildAndInTheDataFolderWhenInstalled) {
    engine::Harness h;  // for its temporary folder
    fs::path root = h.documentsDir();
    fs::create_directories(root / "build/assets");
    fs::create_directories(root / "usr/games");
    fs::create_directories(root / "usr/share/games/bingle-bop");
    fs::create_directories(root / "elsewhere/bin");
    // The expected side is canonical, so the function has to return a resolved path. From
    // usr/games that is usr/share/games/bingle-bop, not a path with ".." in it.
    EXPECT_EQ(fs::path(shell::resourceDirBeside(root / "build")),
              fs::canonical(root / "build/assets"));
    EXPECT_EQ(fs::path(shell::resourceDirBeside(root / "usr/games")),
              fs::canonical(root / "usr/share/games/bingle-bop"));
    // With neither layout around it the answer is empty, which leaves the choice of a fallback to
    // the caller.
    EXPECT_EQ(shell::resourceDirBeside(root / "elsewhere/bin"), "");
}

TEST(WindowDocument, RemembersSizeAndFullScreenAndIgnoresABrokenOne) {
    engine::Harness h;
    engine::Files files(h.documentsDir(), BINGLE_ASSET_DIR);
    const engine::WindowState defaults;
    EXPECT_EQ(shell::readWindowState(files), defaults) << "none yet";

    engine::WindowState big{1280, 800, true};
    ASSERT_TRUE(shell::writeWindowState(files, big));
    EXPECT_EQ(shell::readWindowState(files), big);
    // The window has a document of its own; saving it must not create the game's.
    EXPECT_FALSE(files.exists("game-data.txt"));

    // One defect per row: empty, cut short, an array, a missing key, then a wrong type, fraction,
    // sign, size or flag. 99999999999 does not fit a 32-bit int, whose largest value is
    // 2147483647. One bad field rejects the whole document, so the good width beside it is not
    // kept.
    const char* broken[] = {
        "",
        "{\"width\": 1280, \"height\"",
        "[1280, 800, true]",
        R"({"width": 1280, "height": 800})",
        R"({"width": "1280", "height": 800, "fullscreen": false})",
        R"({"width": 1280.5, "height": 800, "fullscreen": false})",
        R"({"width": -5, "height": 800, "fullscreen": false})",
        R"({"width": 1280, "height": 99999999999, "fullscreen": false})",
        R"({"width": 1280, "height": 800, "fullscreen": 1})",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // it is read back.
        std::ofstream(files.documentPath(shell::kWindowFile)) << text;
        EXPECT_EQ(shell::readWindowState(files), defaults);
    }
    std::ofstream(files.documentPath(shell::kWindowFile))
        << R"({"width": 700, "height": 500, "fullscreen": false, "later": "kept quiet"})";
    // An unknown key is no defect: the three known fields still count.
    EXPECT_EQ(shell::readWindowState(files), (engine::WindowState{700, 500, false}));
}

}  // namespace
