// The suite runs headless and silent wherever it is started from: SDL reads its
// drivers when a subsystem first opens, so they are set before any test runs,
// whatever the caller's shell exports.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class HeadlessDevices : public ::testing::Environment {
  public:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
};

const auto* const kHeadless = ::testing::AddGlobalTestEnvironment(new HeadlessDevices);

}  // namespace
