#include "persistence/balance_ledger.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/files.hpp"
#include "engine/harness.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_record.hpp"

using namespace bingle;

namespace {

struct BalanceLedgerTest : ::testing::Test {
    engine::Harness h;  // for its temporary directory
    engine::Files files{h.documentsDir(), {}};

    void SetUp() override {
        // Durability is not what is tested here: writes skip the syncs.
        auto quick = std::make_shared<engine::FileSystem>(engine::FileSystem::real());
        quick->sync = [](int, const char*) { return 0; };
        files.useFileSystem(quick);
    }

    progress::Ledger stored() {
        auto r = files.readJson(kLedgerFile);
        EXPECT_TRUE(r.ok());
        auto l = progress::ledgerFromJson(r.value["ledger"]);
        EXPECT_TRUE(l);
        return l ? *l : progress::Ledger{};
    }
};

TEST_F(BalanceLedgerTest, EveryChangeOfCoinsOrPowersIsAnEntryOfItsOwn) {
    // A game played before there was a ledger: what it holds opens it.
    json start = defaultGameData();
    start["totalCoin"] = 500;
    start["TarvoPower1"] = 3;
    start["TarvoPower2"] = 0;
    ASSERT_TRUE(writeGameData(files, kGameDataFile, start));

    updateGameData(files, [](json& d) { d["totalCoin"] = 550; });  // a level's coins
    updateGameData(files, [](json& d) { d["musicMute"] = 1; });    // no balance changed
    updateGameData(files, [](json& d) {                            // a pack of powers
        d["totalCoin"] = 50;
        d["TarvoPower3"] = 4;
    });
    updateGameData(files, [](json& d) { d["TarvoPower1"] = 2; });  // one used

    progress::Ledger l = stored();
    const std::vector<progress::LedgerEntry> want = {
        {1, 500, {2, -1, 0}}, {2, 50, {}}, {3, -500, {0, 0, 3}}, {4, 0, {-1, 0, 0}}};
    EXPECT_EQ(l.recent, want);
    EXPECT_EQ(l.seq, 4);
    EXPECT_EQ(l.earned - l.spent, 50) << "the ledger's coins are the balance";
    EXPECT_EQ(l.gained, (std::array<long long, 3>{2, 0, 3}));
    EXPECT_EQ(l.used, (std::array<long long, 3>{1, 1, 0}));

    // A change that could not be written is no entry.
    files.hold(kGameDataFile);
    EXPECT_FALSE(updateGameData(files, [](json& d) { d["totalCoin"] = 9999; }));
    EXPECT_EQ(stored().seq, 4);
}

TEST_F(BalanceLedgerTest, OldEntriesLiveOnInTheSumsAndNumbersAreNeverReused) {
    std::string device;
    for (int i = 1; i <= 40; ++i) {
        updateGameData(files, [](json& d) { d["totalCoin"] = d["totalCoin"].get<int>() + 25; });
        if (i == 1) device = files.readJson(kLedgerFile).value["device"].get<std::string>();
    }
    progress::Ledger l = stored();
    EXPECT_EQ(l.seq, 40);
    EXPECT_EQ(l.earned, 1000);
    ASSERT_EQ(l.recent.size(), progress::kRecentEntries);
    EXPECT_EQ(l.recent.front().n, 40 - static_cast<long long>(progress::kRecentEntries) + 1);
    EXPECT_TRUE(progress::isDeviceId(device));
    EXPECT_EQ(files.readJson(kLedgerFile).value["device"], device) << "one id for the device";

    // A damaged ledger is kept aside; the device starts a new one, under a
    // new id, opened with the balance the documents hold.
    ASSERT_TRUE(files.writeText(kLedgerFile, "{\"device\":"));
    DeviceLedger fresh = loadLedger(files, *readGameData(files, kGameDataFile));
    EXPECT_NE(fresh.device, device);
    EXPECT_EQ(fresh.ledger.seq, 1);
    EXPECT_EQ(fresh.ledger.earned, 1000);
    EXPECT_TRUE(files.exists(std::string(kLedgerFile) + ".broken"));
}

}  // namespace
