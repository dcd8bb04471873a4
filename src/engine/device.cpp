/*
 * Supplies what a program asks of its device: opening links, reading the local time, and random
 * numbers. A link goes through openUrl, which checks it with isOpenableUrl before a subclass's
 * openAllowed hands it to SDL or records it. Times travel as 19-character text that formatDateTime
 * writes and parseDateTime reads back, with addSeconds doing arithmetic on the fields in between.
 * FakeRandom and RecordingUrlOpener keep what they were asked, so a run can be scripted and
 * inspected.
 */
#include "engine/device.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>

namespace engine {

namespace {

// Folds A-Z only, independent of the C locale; other bytes pass through unchanged.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

// Works from a list of accepted schemes, so an unknown one such as "file:" is refused, as is text
// with no colon or nothing before it.
bool isOpenableUrl(std::string_view url) {
    // Printable ASCII only: a real address is already percent-encoded, and a
    // space or newline would let one address pose as another.
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7f) return false;
    }
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::string scheme = lower(url.substr(0, colon));
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        // Needs a host: "http://x...", not "http:/x" or "http://".
        return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/' && rest[2] != '?' &&
               rest[2] != '#';
    }
    // These need only something after the colon, so the "mailto:?subject=" form built by mailtoUrl
    // passes without a recipient.
    if (scheme == "mailto" || scheme == "market" || scheme == "itms-apps") return !rest.empty();
    return false;
}

std::string percentEncode(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Worst case: each byte becomes three characters.
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        // Where char is signed, a byte such as 0xE9 would be negative and index outside kHex;
        // unsigned, it gives "%E9".
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0f]);
        }
    }
    return out;
}

std::string mailtoUrl(std::string_view subject, std::string_view htmlBody) {
    return "mailto:?subject=" + percentEncode(subject) + "&body=" + percentEncode(htmlBody);
}

bool UrlOpener::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        refused(url);
        return false;
    }
    return openAllowed(url);
}

bool SdlUrlOpener::openAllowed(const std::string& url) {
    // SDL_OpenURL returns 0 on success and -1 on error.
    return SDL_OpenURL(url.c_str()) == 0;
}

bool RecordingUrlOpener::openAllowed(const std::string& url) {
    // Recorded even when succeeds_ makes the call report failure.
    opened_.push_back(url);
    return succeeds_;
}

// ---------------------------------------------------------------------------

std::string formatDateTime(const DateTime& t) {
    auto two = [](int v) {
        // Keeps each field at two digits, so the text never changes length: 123 becomes 99 and -5
        // becomes 00.
        v = std::clamp(v, 0, 99);
        return std::array<char, 2>{static_cast<char>('0' + v / 10),
                                   static_cast<char>('0' + v % 10)};
    };
    const int year = std::clamp(t.year, 0, 9999);
    std::string out = "0000-00-00 00:00:00";
    out[0] = static_cast<char>('0' + year / 1000);
    out[1] = static_cast<char>('0' + year / 100 % 10);
    out[2] = static_cast<char>('0' + year / 10 % 10);
    out[3] = static_cast<char>('0' + year % 10);
    const int fields[] = {t.month, t.day, t.hour, t.minute, t.second};
    const int at[] = {5, 8, 11, 14, 17};
    for (int i = 0; i < 5; ++i) {
        const auto digits = two(fields[i]);
        out[at[i]] = digits[0];
        out[at[i] + 1] = digits[1];
    }
    return out;
}

std::optional<DateTime> parseDateTime(std::string_view text) {
    static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
    if (text.size() != kShape.size()) return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A 'd' in the shape stands for one digit; any other character must match exactly.
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
    }
    // Relies on the loop above having proved that these positions hold digits.
    auto number = [&](std::size_t at, std::size_t count) {
        int v = 0;
        for (std::size_t i = at; i < at + count; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    DateTime t{number(0, 4),  number(5, 2),  number(8, 2),
               number(11, 2), number(14, 2), number(17, 2)};
    using namespace std::chrono;
    const year_month_day date{year{t.year}, month{static_cast<unsigned>(t.month)},
                              day{static_cast<unsigned>(t.day)}};
    // ok() knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not.
    if (!date.ok() || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    return t;
}

// Calendar arithmetic without time zones: each day has 86400 seconds, so daylight saving shifts
// are not applied.
DateTime addSeconds(const DateTime& t, std::int64_t seconds) {
    using namespace std::chrono;
    const sys_days date{year{t.year} / month{static_cast<unsigned>(t.month)} /
                        day{static_cast<unsigned>(t.day)}};
    const sys_seconds start =
        date + hours{t.hour} + minutes{t.minute} + std::chrono::seconds{t.second};
    const sys_seconds end = start + std::chrono::seconds{seconds};
    // floor rounds towards the past, which keeps the time of day non-negative before 1970: one
    // second before the epoch is 23:59:59 on 1969-12-31.
    const sys_days endDay = floor<days>(end);
    const year_month_day ymd{endDay};
    const hh_mm_ss<std::chrono::seconds> clock{end - endDay};
    return DateTime{static_cast<int>(ymd.year()),
                    static_cast<int>(static_cast<unsigned>(ymd.month())),
                    static_cast<int>(static_cast<unsigned>(ymd.day())),
                    static_cast<int>(clock.hours().count()),
                    static_cast<int>(clock.minutes().count()),
                    static_cast<int>(clock.seconds().count())};
}

std::string SystemDeviceClock::now() const {
    const std::time_t raw = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&raw, &local) == nullptr) return formatDateTime(DateTime{});
    // tm counts years from 1900 and months from 0. A leap second (60) is held at 59, since
    // parseDateTime rejects anything higher.
    return formatDateTime(DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                   local.tm_hour, local.tm_min, std::min(local.tm_sec, 59)});
}

// ---------------------------------------------------------------------------

MtRandom::MtRandom() : engine_(std::random_device{}()) {}

int MtRandom::uniform(int lo, int hi) {
    // The distribution requires lo <= hi; both ends can be drawn.
    if (lo > hi) std::swap(lo, hi);
    return std::uniform_int_distribution<int>(lo, hi)(engine_);
}

// Logs the ordered bounds, then takes the next queued value, clamped into range: a queued 9 for
// (1, 6) gives 6 and is used up. An empty queue gives the lower bound.
int FakeRandom::uniform(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    calls_.emplace_back(lo, hi);
    if (queue_.empty()) return lo;
    const int value = queue_.front();
    queue_.pop_front();
    return std::clamp(value, lo, hi);
}

}  // namespace engine
