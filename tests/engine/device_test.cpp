/*
 * Checks the helpers that touch the device: mail links, the filter on URLs to open, date-time
 * text, clocks and random numbers. Mail links are checked by a round trip through a strict decoder
 * written here, so an encoder that leaves a reserved character raw fails. The others run tables of
 * inputs with expected results. The recording opener, the fake clock and the fake random source
 * are tested too, next to their real counterparts.
 */
#include "engine/device.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace engine {
namespace {

// Undoes percent-encoding; nullopt for a stray '%' or a raw reserved character,
// so an encoder that lets one through fails the round trip.
std::optional<std::string> percentDecode(std::string_view in) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;  // lower-case hex counts as wrong: we always write upper case
    };
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '%') {
            // Both digits must lie inside the input. For "%4", i + 2 is 2, which equals the size,
            // so the result is nullopt.
            if (i + 2 >= in.size()) return std::nullopt;
            const int hi = hex(in[i + 1]);
            const int lo = hex(in[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // Works on bytes, not characters: %C3 gives 12 * 16 + 3 = 195, and the multi-byte
            // UTF-8 sequence comes back one byte at a time.
            out.push_back(static_cast<char>(hi * 16 + lo));
            // Passes the two digits; the loop's own ++i passes the '%'.
            i += 2;
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            return std::nullopt;
        }
    }
    return out;
}

TEST(MailUrl, SubjectAndBodySurviveEncodingIntact) {
    // The texts hold what would break a link if left raw: separators, line breaks, UTF-8, nothing
    // at all, and a literal "%41" that must come back as those three characters and not as A.
    const std::pair<std::string, std::string> cases[] = {
        {"Bingle Bop - Thought You Would Like It!",
         "<html><body>I just scored 1,250 Points in Bingle Bop game for Android. Get it now "
         "from Google Play Store! - https://x.example/get?a=1&b=2#top</body></html>"},
        {"a&b=c?d#e+f%g h", "line 1\nline 2\r\n\ttab"},
        {"Grüße ★", "€ 100% + 50% = \"150%\"; 'quoted' <b>&amp;</b>"},
        {"", ""},
        {"%41 is not A", "%%%"},
    };
    for (const auto& [subject, body] : cases) {
        SCOPED_TRACE(subject);
        const std::string url = mailtoUrl(subject, body);
        const std::string head = "mailto:?subject=";
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        ASSERT_EQ(url.rfind(head, 0), 0u) << "no recipient, subject first: " << url;
        const std::size_t split = url.find("&body=");
        ASSERT_NE(split, std::string::npos);
        EXPECT_EQ(url.find('&', split + 1), std::string::npos) << "a raw & inside a field";
        EXPECT_EQ(percentDecode(url.substr(head.size(), split - head.size())), subject);
        // 6 is the length of "&body=". An empty optional never equals a string, so text the
        // decoder refuses fails here as well.
        EXPECT_EQ(percentDecode(url.substr(split + 6)), body);
        EXPECT_TRUE(isOpenableUrl(url)) << url;
    }
}

TEST(MailUrl, EncodesBytesAsUpperCaseHexAndSpacesAsPercent20) {
    // ü is two bytes in UTF-8 and becomes two escapes, while ~ - . _ stay as they are.
    EXPECT_EQ(percentEncode("a b+c&ü~-._"), "a%20b%2Bc%26%C3%BC~-._");
    EXPECT_EQ(percentEncode("★"), "%E2%98%85");
    EXPECT_EQ(mailtoUrl("Hi!", "<p>"), "mailto:?subject=Hi%21&body=%3Cp%3E");
}

TEST(OpenUrl, OnlyWebMailAndStoreAddressesAreOpened) {
    const std::map<std::string, bool> cases = {
        {"https://twitter.com/intent/tweet?status=Bingle%20Bop", true},
        {"http://127.0.0.1:8642/datetb.php", true},
        {"HTTPS://Example.com", true},
        {"mailto:?subject=a&body=b", true},
        {"market://details?id=com.binglebop.game", true},
        {"itms-apps://itunes.apple.com/app/id123", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/x", false},
        {"example.com", false},
        {"-e https://example.com", false},
        {"http://", false},
        {"http:/example.com", false},
        {"https:///etc/passwd", false},
        {"mailto:", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nfile:///etc/passwd", false},
        {"https://example.com/ü", false},
        {":https://example.com", false},
    };
    // The map hands out its URLs in sorted order, not as written above. Both expected lists are
    // filled in the same loop, so they match the order the opener recorded.
    RecordingUrlOpener opener;
    std::vector<std::string> expectOpened, expectRefused;
    for (const auto& [url, allowed] : cases) {
        EXPECT_EQ(isOpenableUrl(url), allowed) << url;
        EXPECT_EQ(opener.openUrl(url), allowed) << url;
        (allowed ? expectOpened : expectRefused).push_back(url);
    }
    EXPECT_EQ(opener.opened(), expectOpened);
    EXPECT_EQ(opener.refusedUrls(), expectRefused);

    // Stands for a system that fails to open an allowed URL: the call gives false, yet the URL is
    // still recorded among the opened ones.
    opener.setSucceeds(false);
    EXPECT_FALSE(opener.openUrl("https://example.com"));
    EXPECT_EQ(opener.opened().back(), "https://example.com");

    // The real opener refuses before reaching the system.
    SdlUrlOpener system;
    EXPECT_FALSE(system.openUrl("file:///etc/passwd"));
}

TEST(DateTimeText, FormatsAndParsesZeroPaddedFields) {
    const std::pair<DateTime, std::string> cases[] = {
        {{2024, 3, 5, 7, 8, 9}, "2024-03-05 07:08:09"},
        {{1999, 12, 31, 23, 59, 59}, "1999-12-31 23:59:59"},
        {{2000, 1, 1, 0, 0, 0}, "2000-01-01 00:00:00"},
        {{2024, 2, 29, 12, 30, 0}, "2024-02-29 12:30:00"},
        {{987, 10, 10, 10, 10, 10}, "0987-10-10 10:10:10"},
    };
    for (const auto& [time, text] : cases) {
        EXPECT_EQ(formatDateTime(time), text);
        EXPECT_EQ(parseDateTime(text), time) << text;
    }
    // Even a year of five digits must give the usual 19 characters; which digits are kept is not
    // checked.
    EXPECT_EQ(formatDateTime({12345, 1, 1, 0, 0, 0}).size(), 19u);
}

TEST(DateTimeText, RejectsAnythingButTheExactShape) {
    // Several entries have the right 19 characters, so length alone cannot refuse them: a sign in
    // place of a digit, or a one-digit hour made up with a trailing space. Others have the right
    // shape but no such date: 2023-02-29 is refused, while 2024-02-29 parses in the test above.
    for (const char* text : {
             "",
             "2024-03-05",
             "2024-3-05 07:08:09",
             "2024-03-05T07:08:09",
             "2024/03/05 07:08:09",
             " 2024-03-05 07:08:09",
             "2024-03-05 07:08:09 ",
             "2024-03-05 07:08:09\n",
             "2024-03-05 07:08:9x",
             "+024-03-05 07:08:09",
             "2024-03-05 7:08:09 ",
             "2024-00-10 00:00:00",
             "2024-13-01 00:00:00",
             "2024-04-31 00:00:00",
             "2023-02-29 00:00:00",
             "2024-03-00 00:00:00",
             "2024-03-05 24:00:00",
             "2024-03-05 23:60:00",
             "2024-03-05 23:59:60",
             "0",
             "1",
         }) {
        EXPECT_EQ(parseDateTime(text), std::nullopt) << '"' << text << '"';
    }
}

TEST(DeviceClock, SystemClockGivesTheStoredShapeAndFakeClockMovesByCalendar) {
    // The real time differs on each run, so only its shape can be checked.
    const std::string now = SystemDeviceClock().now();
    EXPECT_TRUE(parseDateTime(now).has_value()) << now;

    struct Case {
        DateTime from;
        std::int64_t seconds;
        const char* expected;
    };
    // Each case crosses a boundary. 86400 seconds are one day, which leads from 28 February to the
    // 29th in leap year 2024 but to 1 March in 2023. A negative count goes back, and two hours
    // from 22:30 pass midnight.
    const Case cases[] = {
        {{2023, 12, 31, 23, 59, 59}, 1, "2024-01-01 00:00:00"},
        {{2024, 2, 28, 12, 0, 0}, 86400, "2024-02-29 12:00:00"},
        {{2023, 2, 28, 12, 0, 0}, 86400, "2023-03-01 12:00:00"},
        {{2024, 3, 1, 0, 0, 0}, -1, "2024-02-29 23:59:59"},
        {{2024, 5, 10, 22, 30, 0}, 2 * 3600, "2024-05-11 00:30:00"},
    };
    for (const Case& c : cases) {
        FakeDeviceClock clock(c.from);
        clock.advanceSeconds(c.seconds);
        EXPECT_EQ(clock.now(), c.expected);
    }
}

TEST(Random, DrawsCoverTheWholeRangeAndNothingOutside) {
    // The fixed seed repeats the same draws on each run, so the coverage check does not fail now
    // and then by chance.
    MtRandom random(7);
    const std::pair<int, int> ranges[] = {{0, 1}, {1, 6}, {-3, 3}, {5, 5}, {1500, 3500}};
    for (const auto& [lo, hi] : ranges) {
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            const int v = random.uniform(lo, hi);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seen.insert(v);
        }
        // Full coverage is asked of narrow ranges only: -3..3 must show all 7 values in 20000
        // draws. For 1500..3500, with 2001 values, the bounds alone are checked.
        if (hi - lo < 10) {
            EXPECT_EQ(static_cast<int>(seen.size()), hi - lo + 1) << lo << ".." << hi;
        }
    }
    for (int i = 0; i < 1000; ++i) {
        const int v = random.uniform(3, 1);
        ASSERT_TRUE(v >= 1 && v <= 3) << "bounds in either order";
    }
    // The number of values here is 2 to the 32nd, too many for an int, so a plain hi - lo + 1
    // would overflow.
    const int wide = random.uniform(INT_MIN, INT_MAX);
    (void)wide;  // must not overflow (UBSan watches)

    MtRandom a(42), b(42);
    // Equal seeds must give equal sequences, draw by draw.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.uniform(0, 1000000), b.uniform(0, 1000000));
}

TEST(Random, FakeGivesQueuedValuesInsideTheAskedRange) {
    // Each call uses up one queued value and clamps it to the range asked for. With the queue
    // empty, the lower bound is the answer.
    FakeRandom random({1, 9, -4});
    EXPECT_EQ(random.uniform(0, 1), 1);
    EXPECT_EQ(random.uniform(0, 1), 1) << "9 clamped to the top";
    EXPECT_EQ(random.uniform(1500, 3500), 1500) << "-4 clamped to the bottom";
    EXPECT_EQ(random.uniform(2, 8), 2) << "queue used up: lo";
    random.push(5);
    // The bounds come in reverse and are put in order first: 5 lies within 2..8 and is given
    // unchanged, and the call is logged as {2, 8}.
    EXPECT_EQ(random.uniform(8, 2), 5);
    const std::vector<std::pair<int, int>> asked = {{0, 1}, {0, 1}, {1500, 3500}, {2, 8}, {2, 8}};
    EXPECT_EQ(random.calls(), asked);
}

}  // namespace
}  // namespace engine
