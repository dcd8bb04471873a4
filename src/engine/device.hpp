#pragma once

#include <compare>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// ---------------------------------------------------------------------------
// Opening addresses

// Web pages, the mail composer and the store apps; anything else (file:,
// javascript:, a bare path, a URL with spaces or control bytes) is refused.
bool isOpenableUrl(std::string_view url);

// Every byte but A-Z a-z 0-9 - . _ ~ as %XX (upper-case hex), UTF-8 bytes one by one.
std::string percentEncode(std::string_view bytes);

// "mailto:?subject=...&body=..." with no recipient.
std::string mailtoUrl(std::string_view subject, std::string_view htmlBody);

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;

    // False when the address is refused or the system could not open it.
    bool openUrl(const std::string& url);

  protected:
    virtual bool openAllowed(const std::string& url) = 0;
    virtual void refused(const std::string& /*url*/) {}
};

// Hands the address to the system's browser, mail or store app; no shell.
class SdlUrlOpener final : public UrlOpener {
  protected:
    bool openAllowed(const std::string& url) override;
};

class RecordingUrlOpener final : public UrlOpener {
  public:
    const std::vector<std::string>& opened() const { return opened_; }
    const std::vector<std::string>& refusedUrls() const { return refused_; }
    // Makes later opens report failure, like a device without a browser.
    void setSucceeds(bool succeeds) { succeeds_ = succeeds; }

  protected:
    bool openAllowed(const std::string& url) override;
    void refused(const std::string& url) override { refused_.push_back(url); }

  private:
    std::vector<std::string> opened_;
    std::vector<std::string> refused_;
    bool succeeds_ = true;
};

// ---------------------------------------------------------------------------
// Date and time as the game stores it: "YYYY-MM-DD hh:mm:ss", local time.

struct DateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    auto operator<=>(const DateTime&) const = default;
};

// Always 19 characters; years outside 0..9999 are clamped.
std::string formatDateTime(const DateTime& t);
// Exactly that shape, with a real calendar date and time; nothing else.
std::optional<DateTime> parseDateTime(std::string_view text);
// Calendar arithmetic, without time zones.
DateTime addSeconds(const DateTime& t, std::int64_t seconds);

class DeviceClock {
  public:
    virtual ~DeviceClock() = default;
    // The local date and time as "YYYY-MM-DD hh:mm:ss".
    virtual std::string now() const = 0;
};

class SystemDeviceClock final : public DeviceClock {
  public:
    std::string now() const override;
};

class FakeDeviceClock final : public DeviceClock {
  public:
    FakeDeviceClock() = default;
    explicit FakeDeviceClock(const DateTime& t) : time_(t) {}

    std::string now() const override { return formatDateTime(time_); }
    void set(const DateTime& t) { time_ = t; }
    void advanceSeconds(std::int64_t seconds) { time_ = addSeconds(time_, seconds); }
    const DateTime& time() const { return time_; }

  private:
    DateTime time_{2024, 1, 1, 12, 0, 0};
};

// ---------------------------------------------------------------------------
// Random whole numbers

class Random {
  public:
    virtual ~Random() = default;
    // Uniform in [lo, hi], both included; the bounds may come in either order.
    virtual int uniform(int lo, int hi) = 0;
};

class MtRandom final : public Random {
  public:
    MtRandom();  // seeded from std::random_device
    explicit MtRandom(std::uint32_t seed) : engine_(seed) {}

    int uniform(int lo, int hi) override;

  private:
    std::mt19937 engine_;
};

// Gives the queued values in order (each clamped into the asked range), then lo.
class FakeRandom final : public Random {
  public:
    FakeRandom() = default;
    explicit FakeRandom(std::vector<int> values) : queue_(values.begin(), values.end()) {}

    void push(int value) { queue_.push_back(value); }
    int uniform(int lo, int hi) override;
    // The ranges asked for, in order.
    const std::vector<std::pair<int, int>>& calls() const { return calls_; }

  private:
    std::deque<int> queue_;
    std::vector<std::pair<int, int>> calls_;
};

}  // namespace engine
