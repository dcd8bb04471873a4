// The installed game as Debian lays it out: programs, assets, menu entry and
// icon. Installs this build into a scratch root, or checks the root named by
// BINGLE_INSTALL_ROOT (scripts/package.sh unpacks the .deb there).
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Collects the command's standard output; callers add 2>&1 when they want errors too. `status`
// receives the raw wait status, which is 0 only for a clean exit: exit code 1 reads as 256 on
// Linux. If popen fails it stays untouched, which is why callers start it at -1.
std::string run(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int st = pclose(p);
    if (status) *status = st;
    return out;
}

// For the shell: spaces are covered, but the path must not contain a single quote.
std::string quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

// The scratch root, installed afresh, or the one we are told to check.
fs::path installRoot() {
    // A variable that is set but empty counts as not given.
    if (const char* given = std::getenv("BINGLE_INSTALL_ROOT"); given && *given) return given;
    fs::path root = fs::path(BINGLE_BUILD_DIR) / "install-test-root";
    // Files left by an earlier install would hide one that is no longer installed.
    fs::remove_all(root);
    int status = -1;
    // DESTDIR goes in front of the prefix, so /usr lands in root/usr and the real system is not
    // touched.
    std::string log = run("DESTDIR=" + quoted(root) + " " + quoted(BINGLE_CMAKE_COMMAND) +
                              " --install " + quoted(BINGLE_BUILD_DIR) + " --prefix /usr 2>&1",
                          &status);
    EXPECT_EQ(status, 0) << log;
    return root;
}

bool executable(const fs::path& p) {
    struct stat st {};
    // stat follows links, so a link to a program passes too. The execute bit asked for is the one
    // for other users.
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXOTH);
}

// Reads keys from the "[Desktop Entry]" group alone, so an action group with its own Exec cannot
// overwrite the main one. The first '=' splits the line, and a value may contain more of them.
std::map<std::string, std::string> desktopEntry(const fs::path& file) {
    std::map<std::string, std::string> keys;
    std::ifstream in(file);
    std::string line, group;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            group = line;
            continue;
        }
        auto eq = line.find('=');
        if (group == "[Desktop Entry]" && eq != std::string::npos)
            keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

TEST(Install, PutsTheGameWhereDebianLooksAndItFindsItsAssets) {
    const fs::path root = installRoot();
    // installRoot returns a value and so can only EXPECT; a failed install is stopped here, before
    // it causes a failure for each file.
    ASSERT_FALSE(HasFailure());
    const fs::path usr = root / "usr";

    for (const char* program : {"games/bingle-bop", "games/bingle-bop-level-editor"})
        EXPECT_TRUE(executable(usr / program)) << program;

    // Every built asset, the fonts as links into the system's fonts.
    const fs::path data = usr / "share/games/bingle-bop";
    // Counted because an empty asset folder would let the loop pass without checking anything.
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(BINGLE_ASSET_DIR)) {
        if (!e.is_regular_file()) continue;
        ++files;
        fs::path rel = fs::relative(e.path(), BINGLE_ASSET_DIR);
        fs::path installed = data / rel;
        // The first part of the relative path decides: fonts/x.ttf must be a link, anything else a
        // real file of equal size.
        if (rel.begin()->string() == "fonts") {
            ASSERT_TRUE(fs::is_symlink(installed)) << rel;
            // The target is tested as written in the link, so an absolute one is looked up in the
            // system and not below the scratch root.
            EXPECT_TRUE(fs::is_regular_file(fs::read_symlink(installed))) << rel;
        } else {
            ASSERT_TRUE(fs::is_regular_file(installed)) << rel;
            EXPECT_EQ(fs::file_size(installed), fs::file_size(e.path())) << rel;
        }
    }
    EXPECT_GT(files, 100);

    // The menu entry starts the installed game.
    auto entry = desktopEntry(usr / "share/applications/bingle-bop.desktop");
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_EQ(entry["Name"], "Bingle Bop");
    EXPECT_EQ(entry["Exec"], "/usr/games/bingle-bop");
    // relative_path drops the leading slash. Joined with it, the absolute path would replace root,
    // and the test would look at the system's own /usr/games.
    EXPECT_TRUE(executable(root / fs::path(entry["Exec"]).relative_path()));
    EXPECT_EQ(entry["Icon"], "bingle-bop");
    EXPECT_EQ(entry["Terminal"], "false");
    // The added semicolon lets the first category match as well: "Game;ArcadeGame;" contains
    // ";Game;" only with it, while "ArcadeGame;" alone still does not.
    EXPECT_NE((";" + entry["Categories"]).find(";Game;"), std::string::npos) << entry["Categories"];
    // The validator is optional: where it is not installed, the checks above have to do.
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
        int status = -1;
        std::string says = run("desktop-file-validate " +
                                   quoted(usr / "share/applications/bingle-bop.desktop") + " 2>&1",
                               &status);
        EXPECT_EQ(status, 0) << says;
    }

    // The icon at each of the theme's sizes, and as drawn.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        std::string dim = std::to_string(size) + "x" + std::to_string(size);
        fs::path icon = usr / "share/icons/hicolor" / dim / "apps/bingle-bop.png";
        SDL_Surface* image = IMG_Load(icon.c_str());
        ASSERT_NE(image, nullptr) << icon << ": " << IMG_GetError();
        // The folder name promises the size, so the decoded picture is measured and not just
        // found.
        EXPECT_EQ(image->w, size);
        EXPECT_EQ(image->h, size);
        SDL_FreeSurface(image);
    }
    EXPECT_TRUE(fs::is_regular_file(usr / "share/icons/hicolor/scalable/apps/bingle-bop.svg"));

    // Started from anywhere, it reads the installed assets, not the build's.
    std::string says = run("cd / && " + quoted(usr / "games/bingle-bop") + " --help");
    EXPECT_NE(says.find("read from " + fs::weakly_canonical(data).string() + "\n"),
              std::string::npos)
        << says;
}

}  // namespace
