#include "engine/files.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/full_disk.hpp"
#include "support/pipe_in_place.hpp"
#include "support/writer_gate.hpp"

namespace engine {

void PrintTo(ReadStatus status, std::ostream* out) {
    static const char* const names[] = {"Ok", "Missing", "Broken", "Unreadable"};
    *out << names[static_cast<int>(status)];
}

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reads the raw bytes without going through Files, so it shows what is on the disk and not what is
// still queued. A file that cannot be opened gives an empty string.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Creates or truncates the file. The temporary stream closes at the end of the statement, so the
// bytes are there for the next line to read.
void spit(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Directory order is unspecified, so the names are sorted before they are compared. Dot files are
// listed too, which lets an exact comparison catch a leftover temporary file whatever its name.
std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// gtest builds a new fixture for each test, so no test sees another's documents. Both folders sit
// below one root, which lets tests place files just outside the documents folder and still have
// them removed at the end.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "bingle-files-XXXXXX").string();
        // mkdtemp overwrites the X's in place, which is why the pattern is a mutable string and is
        // read again afterwards as the folder's path.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        docs_ = root_ / "docs";
        res_ = root_ / "res";
        fs::create_directories(docs_);
        fs::create_directories(res_);
    }
    void TearDown() override {
        // With an error code remove_all does not throw a filesystem error, so a failed cleanup
        // does not turn into a test failure.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Each call makes a separate object on the same two folders. Its writes are done at once until
    // the test calls writeInBackground on it.
    Files files() const { return Files(docs_, res_); }

    fs::path root_, docs_, res_;
};

TEST_F(FilesTest, ReadTellsMissingFromBrokenFromOk) {
    struct Case {
        const char* what;
        std::optional<std::string> content;  // nullopt: no file at all
        ReadStatus status;
        json value;
    };
    const Case cases[] = {
        {"no file", std::nullopt, ReadStatus::Missing, nullptr},
        {"empty file", "", ReadStatus::Broken, nullptr},
        {"only blanks", " \n\t", ReadStatus::Broken, nullptr},
        {"not json", "not json", ReadStatus::Broken, nullptr},
        {"truncated", R"({"totalCoin": 10000, "buyChar1": )", ReadStatus::Broken, nullptr},
        {"trailing garbage", R"({"a": 1} x)", ReadStatus::Broken, nullptr},
        {"object", R"({"totalCoin": 10000, "soundMute": 0})", ReadStatus::Ok,
         json{{"totalCoin", 10000}, {"soundMute", 0}}},
        {"array is fine here", "[1, 2, 3]", ReadStatus::Ok, json::array({1, 2, 3})},
        {"bare number", "42", ReadStatus::Ok, 42},
        {"non-ASCII text", R"({"t": "Grüße ★"})", ReadStatus::Ok, json{{"t", "Grüße ★"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = docs_ / "game-data.txt";
        // Every case reuses the same name, so the previous file must go first; otherwise the "no
        // file" case could find an old one.
        fs::remove(path);
        if (c.content) spit(path, *c.content);
        const ReadResult r = files().readJson("game-data.txt");
        EXPECT_EQ(r.status, c.status);
        // The value matters just for Ok; the nullptr in the other rows is a filler and is not
        // compared.
        if (c.status == ReadStatus::Ok) {
            EXPECT_EQ(r.value, c.value);
        }
    }
}

// The system calls of the real system, but for what a case swaps.
std::shared_ptr<FileSystem> systemWith(std::function<int(const char*, int)> open,
                                       std::function<long(int, void*, std::size_t)> read = {}) {
    auto system = std::make_shared<FileSystem>(FileSystem::real());
    if (open) system->open = std::move(open);
    if (read) system->read = std::move(read);
    return system;
}

std::function<int(const char*, int)> refusedWith(int error) {
    return [error](const char*, int) {
        errno = error;
        return -1;
    };
}

// A file that is there but cannot be read now is not a damaged one: it may
// hold everything the player earned. Nothing here may wait for a pipe or a
// device; the mode 000 case is made for root as the system makes it for
// anyone else.
TEST_F(FilesTest, WhatCannotBeReadIsUnreadableNotBroken) {
    const fs::path path = docs_ / "game-data.txt";
    const std::string good = R"({"totalCoin": 2625})";
    struct Case {
        const char* what;
        // Puts the fault in place; what it returns lives until the read is done.
        std::function<std::shared_ptr<void>(Files&)> make;
    };
    const Case cases[] = {
        {"mode 000",
         [&](Files& f) -> std::shared_ptr<void> {
             spit(path, good);
             fs::permissions(path, fs::perms::none);
             const int fd = ::open(path.c_str(), O_RDONLY);
             if (fd >= 0) {  // root reads anything: refuse as for everyone else
                 ::close(fd);
                 f.useFileSystem(systemWith(refusedWith(EACCES)));
             }
             return nullptr;
         }},
        {"open fails with an I/O error",
         [&](Files& f) -> std::shared_ptr<void> {
             spit(path, good);
             f.useFileSystem(systemWith(refusedWith(EIO)));
             return nullptr;
         }},
        {"reading fails with an I/O error",
         [&](Files& f) -> std::shared_ptr<void> {
             spit(path, good);
             f.useFileSystem(systemWith({}, [](int, void*, std::size_t) -> long {
                 errno = EIO;
                 return -1;
             }));
             return nullptr;
         }},
        {"a folder",
         [&](Files&) -> std::shared_ptr<void> {
             fs::create_directory(path);
             spit(path / "inside", good);
             return nullptr;
         }},
        {"a pipe nothing writes into",
         [&](Files&) -> std::shared_ptr<void> { return std::make_shared<PipeInPlace>(path); }},
        {"a socket",
         [&](Files&) -> std::shared_ptr<void> {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
             EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
             return std::shared_ptr<void>(nullptr, [fd](void*) { ::close(fd); });
         }},
        {"a device that never ends",
         [&](Files&) -> std::shared_ptr<void> {
             fs::create_symlink("/dev/zero", path);
             return nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files f = files();
        auto fault = c.make(f);
        struct stat before {};
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(f.readJson("game-data.txt").status, ReadStatus::Unreadable);
        EXPECT_EQ(f.readText("game-data.txt").status, ReadStatus::Unreadable);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1))
            << "the read waited";
        fault.reset();
        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode) << "left as it was";
        if (S_ISREG(after.st_mode))
            fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(path);
    }
    // Once nothing stands in the way, the same document reads as it is.
    spit(path, good);
    EXPECT_EQ(files().readJson("game-data.txt").value, (json{{"totalCoin", 2625}}));
}

std::string repeated(const std::string& part, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += part;
    return s;
}

// Repeats the opening text depth times, then the inner text, then the closing text: depth 2 with
// brackets gives "[[1]]". The nesting therefore equals depth, which lets the table sit exactly on
// the bound and one past it.
std::string nested(int depth, const std::string& open, const std::string& close,
                   const std::string& inner = "1") {
    std::string s;
    s.reserve(static_cast<std::size_t>(depth) * (open.size() + close.size()) + inner.size());
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

// Deep documents are refused before anything builds or copies them; the
// bound is the same for every reader.
TEST(JsonDepth, DeepDocumentsAreRefusedAtTheBound) {
    const std::string deepArray = nested(300000, "[", "]");
    struct Case {
        const char* what;
        std::string text;
        bool ok;
    } cases[] = {
        {"arrays at the bound", nested(kMaxJsonDepth, "[", "]"), true},
        {"objects at the bound", nested(kMaxJsonDepth, "{\"a\":", "}"), true},
        {"arrays one past", nested(kMaxJsonDepth + 1, "[", "]"), false},
        {"objects one past", nested(kMaxJsonDepth + 1, "{\"a\":", "}"), false},
        {"300000 arrays", deepArray, false},
        {"300000 objects", nested(300000, "{\"k\":", "}"), false},
        {"deep under a key", R"({"totalCoin":5,"extra":)" + deepArray + "}", false},
        {"deep inside a list", "[{\"level\":3}," + deepArray + "]", false},
        {"unclosed and deep", std::string(100000, '['), false},
        {"brackets inside strings", "[\"" + std::string(5000, '[') + "\\\"{{{\"]", true},
        {"wide, not deep", "[" + nested(20, "[", "]") + repeated(",[[1]]", 100) + ",[[2]]]", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult r = parseJsonText(c.text);
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(r.status, c.ok ? ReadStatus::Ok : ReadStatus::Broken);
    }
    EXPECT_EQ(jsonNestingDepth(R"({"a":[1,{"b":"]]]"}],"c":{}})"), 3);
    EXPECT_EQ(parseJsonText("[1,2]", 4).status, ReadStatus::Broken) << "over the size cap";
}

TEST_F(FilesTest, OversizedDocumentsReadAsBrokenAndFoldersAsUnreadable) {
    Files f = files();
    f.setMaxSize(16);
    spit(docs_ / "small.txt", "[1,2,3]");
    spit(docs_ / "big.txt", "[1,2,3,4,5,6,7,8,9]");  // valid, but 19 bytes
    fs::create_directory(docs_ / "folder.txt");
    EXPECT_EQ(f.readJson("small.txt").status, ReadStatus::Ok);
    EXPECT_EQ(f.readJson("big.txt").status, ReadStatus::Broken);
    EXPECT_EQ(f.readJson("folder.txt").status, ReadStatus::Unreadable);
    EXPECT_FALSE(f.exists("folder.txt"));
    EXPECT_EQ(f.readText("big.txt").status, ReadStatus::Broken);
}

TEST_F(FilesTest, WritesReplaceTheWholeDocumentAndLeaveNoTemporaryFiles) {
    Files f = files();
    const json big = {{"levels", std::vector<int>(500, 3)}, {"name", "Grüße ★"}};
    const json small = {{"levelNo", 1}};
    ASSERT_TRUE(f.writeJson("level.txt", big));
    // The long version goes first on purpose: overwriting it in place without truncating would
    // leave its tail behind the short one.
    ASSERT_TRUE(f.writeJson("level.txt", small));
    EXPECT_TRUE(f.exists("level.txt"));
    const ReadResult r = f.readJson("level.txt");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, small) << "no tail of the longer version survives";

    ASSERT_TRUE(f.writeText("notes.txt", "line 1\nline 2\n"));
    EXPECT_EQ(slurp(docs_ / "notes.txt"), "line 1\nline 2\n");
    // The comparison is exact, so a temporary file left by any of the three writes would show up
    // as an extra name.
    EXPECT_EQ(listing(docs_), (std::vector<std::string>{"level.txt", "notes.txt"}));

    // A string that is not UTF-8 is still written, as valid JSON.
    ASSERT_TRUE(f.writeJson("odd.txt", json{{"s", std::string("a\xff"
                                                              "b")}}));
    EXPECT_TRUE(f.readJson("odd.txt").ok());
}

TEST_F(FilesTest, NamesThatCouldLeaveTheDocumentsFolderAreRefused) {
    Files f = files();
    spit(root_ / "outside.txt", "[1]");
    // "x..y" has no separator and is refused all the same, because of the two dots. The last name
    // is built with an explicit length, since a plain literal would stop at its zero byte and test
    // just "a".
    const std::string bad[] = {
        "",     ".",    "..",       "../outside.txt",      "a/b.txt", "/etc/passwd",
        "sub/", "x..y", "a\\b.txt", std::string("a\0b", 3)};
    for (const std::string& name : bad) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(f.documentPath(name).empty());
        EXPECT_FALSE(f.writeJson(name, json::array()));
        EXPECT_FALSE(f.writeText(name, "x"));
        // For a reader a refused name looks like a document that is not there, so callers need no
        // separate case for it.
        EXPECT_EQ(f.readJson(name).status, ReadStatus::Missing);
        EXPECT_FALSE(f.exists(name));
        EXPECT_FALSE(f.moveAside(name, "ok.txt"));
        EXPECT_FALSE(f.moveAside("ok.txt", name));
        EXPECT_FALSE(f.remove(name));
    }
    // The file one level up has to keep its content, and neither folder may gain an entry, so a
    // refusal must come before the disk is changed.
    EXPECT_EQ(slurp(root_ / "outside.txt"), "[1]");
    EXPECT_EQ(listing(root_), (std::vector<std::string>{"docs", "outside.txt", "res"}));
    EXPECT_TRUE(listing(docs_).empty());

    EXPECT_EQ(f.documentPath("game-data.txt"), docs_ / "game-data.txt");
    // A single leading dot is an ordinary name; just the names "." and ".." and the patterns above
    // are turned away.
    EXPECT_EQ(f.documentPath(".hidden"), docs_ / ".hidden");
}

TEST_F(FilesTest, ResourcesAreReadBelowTheResourceFolderOnly) {
    Files f = files();
    fs::create_directories(res_ / "levels");
    spit(res_ / "levels" / "level-created.txt", R"({"stand": {"x": 20, "y": 200}})");
    // Unlike documents, resources may lie in subfolders. The path is built without looking at the
    // disk: no sound folder exists here.
    EXPECT_EQ(f.resourcePath("sound/a.mp3"), res_ / "sound" / "a.mp3");
    const ReadResult r = f.readResourceJson("levels/level-created.txt");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value["stand"]["x"], 20);
    EXPECT_EQ(f.readResourceJson("levels/none.txt").status, ReadStatus::Missing);
    // An empty path is the sign of refusal here as well. "levels/../../x" starts in a folder that
    // exists, so checking just the first part of a name would let it through.
    for (const char* name : {"", "../docs/x", "levels/../../x", "/etc/passwd"}) {
        EXPECT_TRUE(f.resourcePath(name).empty()) << name;
        EXPECT_EQ(f.readResourceJson(name).status, ReadStatus::Missing) << name;
    }
}

TEST_F(FilesTest, BrokenDocumentIsKeptAside) {
    Files f = files();
    spit(docs_ / "game-data.txt", "{\"totalCoin\": 12");
    ASSERT_EQ(f.readJson("game-data.txt").status, ReadStatus::Broken);
    ASSERT_TRUE(f.moveAside("game-data.txt", "game-data.txt.broken"));
    // Moving aside frees the name, so the next read says Missing and the caller can start afresh
    // while the damaged bytes stay available under the new name.
    EXPECT_EQ(f.readJson("game-data.txt").status, ReadStatus::Missing);
    EXPECT_EQ(slurp(docs_ / "game-data.txt.broken"), "{\"totalCoin\": 12");
    EXPECT_FALSE(f.moveAside("game-data.txt", "game-data.txt.broken")) << "nothing left to move";

    EXPECT_TRUE(f.remove("game-data.txt.broken"));
    EXPECT_FALSE(f.remove("game-data.txt.broken"));
}

// A kept copy never replaces anything, and a database's journal goes with it:
// left behind, it would be played into the fresh file that takes its place.
TEST_F(FilesTest, KeepingAsideTakesTheFirstFreeNameAndTheCompanions) {
    const fs::path db = docs_ / "data.db";
    spit(db, "first");
    // Copy 0 is "data.db.broken" without a number; later copies carry theirs, as in
    // "data.db.broken.2". No journal exists yet, and a companion that is absent does not stop the
    // move.
    ASSERT_EQ(keepAside(db, {"-journal"}), keptName(db, 0));
    spit(db, "second");
    spit(docs_ / "data.db-journal", "its journal");
    spit(docs_ / "data.db.broken.1-journal", "someone's");  // copy 1 is not free
    // Copy 0 is taken by the first database. "data.db.broken.1" itself does not exist, but its
    // journal name does, and using that number would mix two databases, so the search goes on to
    // 2.
    ASSERT_EQ(keepAside(db, {"-journal"}), keptName(db, 2));
    EXPECT_EQ(slurp(docs_ / "data.db.broken"), "first");
    EXPECT_EQ(slurp(docs_ / "data.db.broken.2"), "second");
    EXPECT_EQ(slurp(docs_ / "data.db.broken.2-journal"), "its journal");
    EXPECT_EQ(slurp(docs_ / "data.db.broken.1-journal"), "someone's");
    EXPECT_FALSE(fs::exists(db));
    EXPECT_FALSE(keepAside(db)) << "nothing to keep";
    EXPECT_EQ(listing(docs_),
              (std::vector<std::string>{"data.db.broken", "data.db.broken.1-journal",
                                        "data.db.broken.2", "data.db.broken.2-journal"}));
}

// Each case breaks the write a different way, whoever runs the test (root too).
TEST_F(FilesTest, FailedWriteKeepsTheOldDocumentAndCleansUp) {
    const std::string old = R"({"totalCoin": 500})";
    spit(docs_ / "game-data.txt", old);
    // Far above the 4096 byte limit set below, so the write cannot fit before it is stopped.
    const json next = {{"totalCoin", std::vector<int>(20000, 7)}};  // ~40 kB

    // The disk fills up mid-write: a file size limit binds root as well.
    // Done in a child so the limit does not outlive the case.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child ignores SIGXFSZ so that passing the limit makes the write fail instead of killing
    // the process. It leaves through _exit, because returning into gtest would run TearDown and
    // delete the folder that the parent still has to inspect.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool wrote = Files(docs_, res_).writeJson("game-data.txt", next);
        ::_exit(wrote ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code of its own, so this comes before the code is
    // read. Code 0 stands for a write that reported failure.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "writeJson must report the failed write";
    EXPECT_EQ(slurp(docs_ / "game-data.txt"), old);
    EXPECT_EQ(listing(docs_), std::vector<std::string>{"game-data.txt"}) << "temporary file left";

    // The rename cannot replace what is there (a folder of that name).
    fs::create_directory(docs_ / "level.txt");
    // The file inside proves that the folder was not emptied or replaced to make room for the
    // document.
    spit(docs_ / "level.txt" / "inside", "kept");
    EXPECT_FALSE(files().writeJson("level.txt", next));
    EXPECT_EQ(slurp(docs_ / "level.txt" / "inside"), "kept");
    EXPECT_EQ(listing(docs_), (std::vector<std::string>{"game-data.txt", "level.txt"}));

    // The documents folder is really a file, or is not there at all.
    spit(root_ / "plain-file", old);
    EXPECT_FALSE(Files(root_ / "plain-file", res_).writeJson("game-data.txt", next));
    EXPECT_EQ(slurp(root_ / "plain-file"), old);
    EXPECT_FALSE(Files(root_ / "no" / "such", res_).writeText("game-data.txt", "x"));
    // A write does not create the documents folder; a missing one is a failure and leaves no
    // trace.
    EXPECT_FALSE(fs::exists(root_ / "no"));
    EXPECT_FALSE(Files("", res_).writeText("game-data.txt", "x")) << "no folder, no write";
}

// A process rewriting a document is killed at random moments; whatever the
// moment, the document afterwards is one complete version.
TEST_F(FilesTest, DocumentSurvivesKillsDuringWrites) {
    // The padding grows from 50 to 1650 numbers, so the versions differ in length. A cut or mixed
    // file would then fail to parse or match none of them.
    std::vector<json> versions;
    for (int v = 0; v < 5; ++v) {
        versions.push_back({{"version", v}, {"pad", std::vector<int>(50 + v * 400, v)}});
    }
    Files f = files();
    ASSERT_TRUE(f.writeJson("game-data.txt", versions[0]));

    // The seed is fixed, so each run of the test draws the same delays; where in a write the kill
    // lands still depends on scheduling.
    std::mt19937 rng(20240601);
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    for (int run = 0; run < 200; ++run) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(10);  // never outlive a parent that failed to kill us
            // Starting at the run number makes successive children begin with different versions.
            // The loop has no exit, so the child ends by a signal and does not fall back into the
            // parent's test code.
            for (std::size_t i = static_cast<std::size_t>(run);; ++i) {
                f.writeJson("game-data.txt", versions[i % versions.size()]);
            }
        }
        ::usleep(static_cast<useconds_t>(delayMicros(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting reaps the child and makes sure it is gone, so nothing is still writing when the
        // document is read.
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        const ReadResult r = f.readJson("game-data.txt");
        ASSERT_TRUE(r.ok()) << "run " << run << ": torn document";
        EXPECT_NE(std::find(versions.begin(), versions.end(), r.value), versions.end())
            << "run " << run << ": not one of the written versions";
    }
}

// The event thread's queue of a background writer: what the writer posts
// runs when the test says, on the test's thread.
struct PostedReports {
    // Guards queued, which the writer thread appends to while the test's thread empties it.
    std::mutex m;
    std::vector<std::function<void()>> queued;
    std::function<void(std::function<void()>)> post() {
        // The returned function keeps a pointer to this object, so the object must outlive the
        // Files that posts through it. The tests declare it before their Files for that reason.
        return [this](std::function<void()> fn) {
            std::lock_guard lock(m);
            queued.push_back(std::move(fn));
        };
    }
    int run() {
        // The batch is swapped out under the lock and run without it, so a callback may post again
        // without deadlocking; what it posts waits for the next call. The result is the number of
        // callbacks run.
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(m);
            batch.swap(queued);
        }
        for (auto& fn : batch) fn();
        return static_cast<int>(batch.size());
    }
};

TEST_F(FilesTest, BackgroundWritesKeepTheirOrderAndAreReadBackAtOnce) {
    PostedReports reports;
    Files f = files();
    WriterGate gate;  // after f: let go before f waits for its writer
    spit(docs_ / "save.json", R"({"n":-1})");
    f.writeInBackground(reports.post());
    // The gate is the first job, so the writer stops there and the writes that follow stay queued
    // until release.
    f.afterWrites("gate", gate.job());
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(f.writeJson("save.json", json{{"n", i}}));
        // Still on the writer's queue, not on the disk: the read sees it.
        ASSERT_EQ(f.readJson("save.json").value, (json{{"n", i}}));
    }
    EXPECT_TRUE(f.writeText("other.txt", "new"));
    EXPECT_TRUE(f.exists("other.txt"));
    // The disk still has the old state although the reads above returned the new one, so those
    // answers came from the queue.
    EXPECT_EQ(slurp(docs_ / "save.json"), R"({"n":-1})");
    EXPECT_FALSE(fs::exists(docs_ / "other.txt"));
    // The gate job, forty saves and other.txt make 42: a job counts until it is finished, and
    // repeated writes of one name are not merged in the count.
    EXPECT_EQ(f.pendingWrites(), 42u);

    gate.release();
    // Release must come before drain, which would otherwise wait for a writer that is itself
    // waiting at the gate.
    f.drain();
    EXPECT_EQ(f.pendingWrites(), 0u);
    EXPECT_EQ(slurp(docs_ / "save.json"), R"({"n":39})") << "the last write is the one kept";
    EXPECT_EQ(slurp(docs_ / "other.txt"), "new");
    EXPECT_EQ(listing(docs_), (std::vector<std::string>{"other.txt", "save.json"}));
    // Writes that succeed post nothing; reports are for failures and for whenWritten.
    EXPECT_EQ(reports.run(), 0);
}

TEST_F(FilesTest, ABackgroundWriteThatFailsIsToldOnTheEventThreadAndChangesNothing) {
    PostedReports reports;
    Files f = files();
    spit(docs_ / "save.json", R"({"n":1})");
    f.writeInBackground(reports.post());
    std::vector<std::pair<std::string, std::thread::id>> told;
    // The thread is recorded along with the name, because the handler has to run on the test's
    // thread and not on the writer's.
    f.onWriteFailed = [&](const std::string& name) {
        told.emplace_back(name, std::this_thread::get_id());
    };
    {
        // Nothing fits on the disk: the write fails on the writer thread too.
        FullDisk full;
        EXPECT_TRUE(f.writeJson("save.json", json{{"n", 2}})) << "handed over";
        // Draining inside the scope makes the write run while the disk is still full. True from
        // writeJson means just that the job was queued.
        f.drain();
    }
    EXPECT_TRUE(told.empty()) << "nothing is told from the writer thread";
    EXPECT_EQ(reports.run(), 1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, "save.json");
    EXPECT_EQ(told[0].second, std::this_thread::get_id());
    // Once the job has failed its queued value is dropped, so a read does not go on returning data
    // that was not saved.
    EXPECT_EQ(f.readJson("save.json").value, (json{{"n", 1}})) << "the read is the disk's again";
    EXPECT_EQ(listing(docs_), std::vector<std::string>{"save.json"});
    // A job of its own that fails is told under its name.
    f.afterWrites("data.db", [] { return false; });
    // The drain comes first, so that the failure has been posted by the time run collects the
    // reports.
    f.drain();
    reports.run();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].first, "data.db");
}

// The results board asks to be told once the level's saves are on the disk;
// it must hear on the event thread, after them, failed ones included.
TEST_F(FilesTest, WhenWrittenIsToldOnTheEventThreadOnceEverythingBeforeItIsOnTheDisk) {
    {
        Files inline_ = files();
        int told = 0;
        inline_.whenWritten([&] { ++told; });
        EXPECT_EQ(told, 1) << "without a writer it is told at once";
    }
    PostedReports reports;
    Files f = files();
    WriterGate gate;
    f.writeInBackground(reports.post());
    f.afterWrites("gate", gate.job());
    f.writeJson("save.json", json{{"n", 1}});
    // A failing job stands between the save and the callback to show that a failure does not hold
    // the callback back. No onWriteFailed is set, so it adds no report and the count below stays
    // at one.
    f.afterWrites("data.db", [] { return false; });
    std::vector<std::string> onDisk;  // save.json as the callback found it
    std::thread::id where;
    f.whenWritten([&] {
        // Reads the disk directly: a read through Files could be answered from the queue and would
        // prove nothing.
        onDisk.push_back(slurp(docs_ / "save.json"));
        where = std::this_thread::get_id();
    });
    EXPECT_EQ(reports.run(), 0);
    EXPECT_TRUE(onDisk.empty());
    gate.release();
    f.drain();
    EXPECT_TRUE(onDisk.empty()) << "handed to the event thread, not run on the writer";
    EXPECT_EQ(reports.run(), 1);
    EXPECT_EQ(onDisk, std::vector<std::string>{R"({"n":1})"});
    EXPECT_EQ(where, std::this_thread::get_id());
}

TEST_F(FilesTest, TheLastCopyOfABackgroundWriterWritesEverythingBeforeItGoes) {
    PostedReports reports;
    WriterGate gate;
    // Declared outside the block so that it can still be joined after f and its copy are gone.
    std::thread opener;
    {
        Files f = files();
        f.writeInBackground(reports.post());
        f.afterWrites("gate", gate.job());
        for (int i = 0; i < 20; ++i) f.writeJson("save.json", json{{"n", i}});
        Files copy = f;
        EXPECT_EQ(copy.readJson("save.json").value, (json{{"n", 19}})) << "copies share the queue";
        // Leaving the block destroys the copy, then f, and the last of them waits for the queue.
        // This thread is then blocked, so another one has to open the gate.
        opener = std::thread([&gate] { gate.release(); });
    }
    opener.join();
    EXPECT_EQ(slurp(docs_ / "save.json"), R"({"n":19})");
    // Work on the folder itself waits for the queue first.
    Files f = files();
    WriterGate second;
    f.writeInBackground(reports.post());
    f.afterWrites("gate", second.job());
    f.writeText("gone.txt", "x");
    std::thread secondOpener([&second] { second.release(); });
    // remove can succeed just because the queued write ran first. It blocks until then, which is
    // why the gate is again opened from another thread.
    EXPECT_TRUE(f.remove("gone.txt"));
    secondOpener.join();
    EXPECT_FALSE(fs::exists(docs_ / "gone.txt"));
}

// The steps of a write that decide what a power cut leaves, in their order.
struct RecordedSteps {
    std::mutex m;
    std::vector<std::string> steps;
    int syncError = 0;  // a sync of a file (not a folder) fails with it

    std::shared_ptr<FileSystem> system() {
        auto system = std::make_shared<FileSystem>(FileSystem::real());
        system->sync = [this](int fd, const char* path) {
            struct stat st {};
            ::fstat(fd, &st);
            std::lock_guard lock(m);
            steps.push_back("sync " + name(path) + (S_ISDIR(st.st_mode) ? "/" : ""));
            if (syncError != 0 && !S_ISDIR(st.st_mode)) {
                errno = syncError;
                return -1;
            }
            return ::fsync(fd);
        };
        system->rename = [this](const char* from, const char* to) {
            const std::string what =
                "rename " + name(from) + " " + name(to) + " holding " + slurp(from);
            std::lock_guard lock(m);
            steps.push_back(what);
            return ::rename(from, to);
        };
        return system;
    }
    // The writer's temporary as "TMP", whatever its random part.
    static std::string name(const fs::path& p) {
        const std::string file = p.filename().string();
        return file.find(".tmp-") != std::string::npos ? "TMP" : file;
    }
};

// A power cut after the rename must find the new version on the disk: the
// temporary is synced before it takes the document's name, and the folder
// after, so the rename itself is kept. A sync that fails is a failed write.
TEST_F(FilesTest, AWriteReachesTheDiskBeforeItTakesTheDocumentsName) {
    struct Case {
        const char* what;
        bool background;
        int syncError;
        std::vector<std::string> steps;
    } cases[] = {
        {"written here",
         false,
         0,
         {"sync TMP", R"(rename TMP save.json holding {"n":2})", "sync docs/"}},
        {"written by the writer thread",
         true,
         0,
         {"sync TMP", R"(rename TMP save.json holding {"n":2})", "sync docs/"}},
        {"the disk fails the sync", false, EIO, {"sync TMP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spit(docs_ / "save.json", R"({"n":1})");
        RecordedSteps recorded;
        recorded.syncError = c.syncError;
        PostedReports reports;
        Files f = files();
        f.useFileSystem(recorded.system());
        if (c.background) f.writeInBackground(reports.post());
        const bool wrote = f.writeJson("save.json", json{{"n", 2}});
        f.drain();
        EXPECT_EQ(wrote, c.syncError == 0);
        EXPECT_EQ(recorded.steps, c.steps);
        EXPECT_EQ(slurp(docs_ / "save.json"), c.syncError == 0 ? R"({"n":2})" : R"({"n":1})");
        EXPECT_EQ(listing(docs_), std::vector<std::string>{"save.json"}) << "temporary left";
    }
}

// The writer finishes the older writes of a document while a newer one still
// waits: a read in between must not fall back to the disk's older version.
TEST_F(FilesTest, AReadAfterSeveralQueuedWritesSeesTheNewest) {
    PostedReports reports;
    Files f = files();
    WriterGate gate;
    spit(docs_ / "save.json", R"({"n":0})");
    f.writeInBackground(reports.post());
    f.writeJson("save.json", json{{"n", 1}});
    f.writeJson("save.json", json{{"n", 2}});
    f.afterWrites("gate", gate.job());
    f.writeJson("save.json", json{{"n", 3}});
    f.writeJson("save.json", json{{"n", 4}});
    // The first two are on the disk and the writer waits at the gate.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (f.pendingWrites() > 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(f.pendingWrites(), 3u);
    ASSERT_EQ(slurp(docs_ / "save.json"), R"({"n":2})");
    EXPECT_EQ(f.readJson("save.json").value, (json{{"n", 4}}));
    gate.release();
    f.drain();
    EXPECT_EQ(f.readJson("save.json").value, (json{{"n", 4}}));
    EXPECT_EQ(slurp(docs_ / "save.json"), R"({"n":4})");
}

TEST(FilesDefaults, FoldersComeFromThePlatformAndTheBuild) {
    // SDL puts the per-user folder under XDG_DATA_HOME; aim it at a scratch folder.
    std::string pattern = (fs::temp_directory_path() / "bingle-pref-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied into a string, since setenv may invalidate the pointer that getenv returned.
    const std::optional<std::string> previous =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("XDG_DATA_HOME", pattern.c_str(), 1);

    const fs::path docs = Files::defaultDocumentsDir();
    std::error_code ec;
    // equivalent compares the folders themselves, so a trailing separator makes no difference. It
    // is false if either is absent, so this also shows that the call created the folder.
    EXPECT_TRUE(fs::equivalent(docs, fs::path(pattern) / "BingleBop" / "BingleBop", ec)) << docs;

    if (previous) {
        ::setenv("XDG_DATA_HOME", previous->c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    fs::remove_all(pattern);

    // The test program has no assets folder beside it, so the build's is used.
    EXPECT_EQ(Files::defaultResourceDir(), fs::path(BINGLE_ASSET_DIR));
}

}  // namespace
}  // namespace engine
