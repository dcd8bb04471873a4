/*
 * Checks that merge can be relied on whatever order records arrive in and however often: swapping,
 * regrouping or repeating its arguments must give the same record. RandomRecords draws records
 * from a small pool of values, and the first test runs them through merge, then through JSON text
 * and back. The second sets values by hand to check which side wins a field and how devices'
 * shares add up.
 */
#include "persistence/progress_merge.hpp"

#include <gtest/gtest.h>

#include <random>

#include "persistence/progress_record.hpp"

using namespace bingle::progress;

namespace bingle::progress {
// A failing comparison shows the records as JSON.
void PrintTo(const Record& r, std::ostream* os) {
    *os << toJson(r).dump();
}
}  // namespace bingle::progress

namespace {

// Records of every shape the game can write, over a few devices, stamps and
// dates, so that the same device and the same values meet often.
struct RandomRecords {
    // The fixed seed lets a failing round be repeated. The values follow from the order of the
    // pick calls, so adding or moving one alters the records drawn after it.
    std::mt19937 rng{20270102};
    const std::string ids[3] = {std::string(32, 'a'), std::string(32, 'b'), std::string(32, 'c')};
    const nlohmann::json dates[3] = {0, "2027-01-01 10:00:00", "2027-01-02 09:00:00"};

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    Ledger ledger() {
        Ledger l;
        l.seq = pick(0, 40);
        l.earned = pick(0, 3) * 25;
        l.spent = pick(0, 2) * 1000;
        for (std::size_t k = 0; k < 3; ++k) {
            l.gained[k] = pick(0, 3);
            l.used[k] = pick(0, 2);
        }
        // The recent entries are the unbroken tail of the ledger, ending at seq. With seq 10 and 3
        // kept they are numbered 8, 9 and 10; with seq 0 the list stays empty.
        long long kept = std::min<long long>(l.seq, pick(0, 32));
        for (long long n = l.seq - kept + 1; n <= l.seq; ++n)
            l.recent.push_back({n, pick(-1, 1) * 25, {pick(-1, 1), 0, 0}});
        return l;
    }

    Record record() {
        Record r;
        for (auto& l : r.levels) {
            l.stars = pick(0, 3);
            l.score = pick(0, 3) * 500;
            l.bestScore = pick(0, 3) * 500;
            l.bestTime = pick(0, 2) * 9000;
            l.played = pick(0, 1);
        }
        for (auto& n : r.reached) n = pick(0, 50);
        for (auto& c : r.characters) c = pick(0, 1);
        for (auto& s : r.sceneries) s = pick(0, 1);
        for (std::size_t i = 0; i < r.highest.size(); ++i)
            r.highest[i] = i == 2 ? pick(1, 2) : pick(0, 1);
        r.dates[0] = pick(0, 3) == 3 ? nlohmann::json(1) : dates[pick(0, 2)];
        r.dates[1] = dates[pick(0, 2)];
        r.dates[2] = dates[pick(0, 2)];
        for (const auto& id : ids) {
            if (pick(0, 2) == 0) continue;
            DeviceShare s{ledger(), {}};
            for (auto& p : s.plays) p = pick(0, 4);
            r.devices.emplace(id, s);
        }
        r.lastUsed = {pick(0, 3) * 1000, ids[pick(0, 2)], pick(0, 2),
                      pick(0, 1),        pick(1, 4),      pick(1, 3)};
        return r;
    }
};

TEST(ProgressMerge, IsOrderFreeAndRepeatingItChangesNothing) {
    RandomRecords gen;
    for (int i = 0; i < 150; ++i) {
        Record a = gen.record(), b = gen.record(), c = gen.record();
        Record ab = merge(a, b);
        // Two random records can hold one device with equal seq but different totals, so a tie
        // must be settled by contents; settling it by argument position would fail here.
        ASSERT_EQ(ab, merge(b, a)) << "a and b meeting the other way round, round " << i;
        ASSERT_EQ(merge(ab, c), merge(a, merge(b, c)))
            << "three meeting in another order, round " << i;
        ASSERT_EQ(merge(a, a), a) << "a record merged with itself, round " << i;
        ASSERT_EQ(merge(ab, b), ab) << "b sent again, round " << i;
        ASSERT_EQ(merge(ab, a), ab) << "a sent again, round " << i;
        // What is stored is what is read back.
        auto back = parseRecord(toJson(ab).dump());
        ASSERT_TRUE(back) << "round " << i;
        ASSERT_EQ(*back, ab) << "round " << i;
    }
}

TEST(ProgressMerge, EachFieldTakesTheFairValue) {
    Record a, b;
    // A time of 0 means none is recorded, so 8000 wins over it. Stars bring their own score along:
    // 3 stars give 900 although 1500 is higher, and 1500 survives as the best score.
    a.levels[0] = {2, 1500, 1500, 0, 1};
    b.levels[0] = {3, 900, 1200, 8000, 1};
    a.levels[1] = {1, 700, 700, 9000, 1};
    b.levels[1] = {1, 800, 800, 7000, 1};
    a.reached = {4, 0, 0};
    b.reached = {2, 0, 0};
    a.characters = {1, 0, 0, 1};
    b.characters = {0, 0, 1, 1};
    a.dates = {1, "2027-01-02 09:00:00", 0};
    b.dates = {"2027-01-01 10:00:00", "2027-01-01 23:00:00", "2027-01-01 11:00:00"};
    const std::string dev(32, 'd');
    // Both are copies of one device's ledger, so the one with seq 5 stands alone: 100 earned less
    // 40 spent is 60. Adding the copies would give 160.
    a.devices[dev].ledger = {3, 100, 0, {}, {}, {}};
    b.devices[dev].ledger = {5, 100, 40, {}, {}, {}};
    a.devices[dev].plays[0] = 4;
    b.devices[dev].plays[0] = 2;
    b.devices[dev].plays[1] = 1;
    a.lastUsed = {5000, dev, 1, 0, 1, 3};
    b.lastUsed = {4999, std::string(32, 'e'), 0, 1, 3, 3};

    Record m = merge(a, b);
    EXPECT_EQ(m.levels[0], (LevelResult{3, 900, 1500, 8000, 1}))
        << "most stars with their score, the best score, the only time";
    EXPECT_EQ(m.levels[1], (LevelResult{1, 800, 800, 7000, 1})) << "the shorter time";
    EXPECT_EQ(m.reached[0], 4);
    EXPECT_EQ(m.characters, (std::array<int, 4>{1, 0, 1, 1}));
    EXPECT_EQ(m.dates[0], "2027-01-01 10:00:00") << "a dated spin over an undated one";
    EXPECT_EQ(m.dates[1], "2027-01-02 09:00:00");
    EXPECT_EQ(m.devices.at(dev).ledger.seq, 5) << "the copy that knows more entries";
    EXPECT_EQ(coinBalance(m), 60);
    EXPECT_EQ(totalPlays(m, 1), 4) << "one device's starts are counted once, not added";
    EXPECT_EQ(totalPlays(m, 2), 1);
    EXPECT_EQ(m.lastUsed, a.lastUsed);

    // Two devices' shares add up.
    b.devices.erase(dev);
    // A different device now, so 100 and 50 add up to 150. Each power starts at 1: three gained
    // make 4 of the first, one used leaves 0 of the second.
    b.devices[std::string(32, 'e')].ledger = {2, 50, 0, {3, 0, 0}, {0, 1, 0}, {}};
    b.devices[std::string(32, 'e')].plays[0] = 2;
    m = merge(a, b);
    EXPECT_EQ(coinBalance(m), 150);
    EXPECT_EQ(totalPlays(m, 1), 6);
    EXPECT_EQ(powerCount(m, 1), 4);
    EXPECT_EQ(powerCount(m, 2), 0);
}

}  // namespace
