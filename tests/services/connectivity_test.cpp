/*
 * Serves different bodies and redirects from a loopback server and checks which of them make
 * checkInternet set the internet flag to 1. The answer has to match the bundled probe file byte
 * for byte and come from the host that was asked, so a captive portal's page or a redirect
 * elsewhere counts as offline.
 */
#include <gtest/gtest.h>

#include "services/commonFunctions.hpp"
#include "shell/gameHarness.hpp"
#include "support/loopbackServer.hpp"

using namespace bingle;

namespace {

// The game is online only when the probe address answers with the probe file.
TEST(CheckInternet, OnlineOnlyWhenTheAnswerIsTheProbeFile) {
    LoopbackServer server;
    GameHarness h;
    h.launch();
    std::string probe;
    {
        engine::TextResult t = engine::readFile(h.game().files.resourcePath(kProbeFile), 1 << 20);
        // The rows below are cut from this text; with an empty one, size() - 1 would wrap around.
        ASSERT_TRUE(t.ok() && t.text.size() > 8);
        probe = t.text;
    }
    std::string otherPng = probe;
    otherPng[otherPng.size() / 2] ^= 0x5a;  // same signature and size, other bytes

    struct Case {
        const char* what;
        std::string path, body;
        int internet;
    } const cases[] = {
        {"the probe file", "/probe.png", probe, 1},
        {"moved on the same host", "/same/probe.png", probe, 1},
        {"a captive portal's page", "/probe.png", "<html><body>Sign in to the Wi-Fi</body></html>",
         0},
        {"random bytes", "/probe.png", std::string("\x17\xff\x00\x9c garbage", 13), 0},
        {"another picture of the same size", "/probe.png", otherPng, 0},
        {"the probe cut short", "/probe.png", probe.substr(0, probe.size() - 1), 0},
        {"the probe and more", "/probe.png", probe + "x", 0},
        {"an empty answer", "/probe.png", "", 0},
        {"sent to another host", "/other/probe.png", probe, 0},
        {"not there", "/missing.png", probe, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.setProbe(c.body);
        h.game().settings.probeUrl = server.url(c.path);
        // Starts from the opposite verdict, so a check that leaves the flag alone fails: a row
        // expecting 1 begins at 0.
        h.g().internet = 1 - c.internet;
        checkInternet(h.game());
        h.settleCheck();
        EXPECT_EQ(h.g().internet, c.internet);
    }
}

}  // namespace
