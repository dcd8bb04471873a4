#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "engine/harness.hpp"
#include "engine/render.hpp"

using namespace engine;

namespace {

struct RenderTest : ::testing::Test {
    Harness h;
    Runtime& rt = h.rt();
    std::shared_ptr<Group> scene = Group::create(rt.stage().get());
    void SetUp() override {
        auto bg = Rect::create(scene.get(), kContentWidth, kContentHeight, rgb(27, 31, 59));
        bg->anchorX = bg->anchorY = 0;
    }
    static bool near(Color a, Color b, int tol = 6) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol &&
               std::abs(a.b - b.b) <= tol;
    }
};

TEST_F(RenderTest, ShapesLandWhereTheContentAreaIsStretched) {
    auto r = Rect::create(scene.get(), 40, 20, rgb(255, 0, 0));
    r->setPosition(100, 100);
    auto c = Circle::create(scene.get(), 20, rgb(255, 255, 255, 128));
    c->setPosition(300, 200);
    // A wide, short output: the two axes stretch differently.
    HeadlessTarget t(960, 320);
    Renderer ren(t.renderer(), rt.resourceDir(), rt.fonts());
    ren.drawFrame(*rt.stage());
    EXPECT_TRUE(near(t.pixel(200, 100), rgb(255, 0, 0)));
    EXPECT_TRUE(near(t.pixel(200 + 35, 100), rgb(255, 0, 0)));
    EXPECT_TRUE(near(t.pixel(200 + 45, 100), rgb(27, 31, 59)));
    // Half-transparent white over navy.
    EXPECT_TRUE(near(t.pixel(600, 200), rgb(141, 143, 157), 10));
    EXPECT_TRUE(near(t.pixel(600, 225), rgb(27, 31, 59)));
}

TEST_F(RenderTest, AMaskClipsItsGroupAndMovesWithIt) {
    auto strip = Group::create(scene.get());
    strip->setPosition(100, 100);
    strip->setMask(20, 20);
    Rect::create(strip.get(), 200, 200, rgb(0, 255, 0));
    HeadlessTarget t(480, 320);
    Renderer ren(t.renderer(), rt.resourceDir(), rt.fonts());
    ren.drawFrame(*rt.stage());
    EXPECT_TRUE(near(t.pixel(100, 100), rgb(0, 255, 0)));
    EXPECT_TRUE(near(t.pixel(115, 100), rgb(27, 31, 59)));
    strip->x = 120;
    ren.drawFrame(*rt.stage());
    EXPECT_TRUE(near(t.pixel(115, 100), rgb(0, 255, 0)));
    EXPECT_TRUE(near(t.pixel(100, 100), rgb(27, 31, 59)));
}

TEST_F(RenderTest, HighResolutionPicturesAreUsedFromScaleTwo) {
    auto star = Image::create(scene.get(), "dev/sample-star.png", 48, 48);
    star->setPosition(240, 160);
    auto missing = Image::create(scene.get(), "dev/no-such-picture.png", 10, 10);
    for (float scale : {1.0f, 2.0f}) {
        HeadlessTarget t(static_cast<int>(480 * scale), static_cast<int>(320 * scale));
        Renderer ren(t.renderer(), rt.resourceDir(), rt.fonts());
        ren.drawFrame(*rt.stage());
        EXPECT_EQ(ren.missingAssets(), (std::set<std::string>{"dev/no-such-picture.png"}));
        // Drawing the picture at the wrong size is reported too.
        EXPECT_TRUE(ren.sizeMismatches().empty()) << *ren.sizeMismatches().begin();
        EXPECT_FALSE(near(t.pixel(static_cast<int>(240 * scale), static_cast<int>(160 * scale)),
                          rgb(27, 31, 59)))
            << "star drawn at scale " << scale;
    }
    star->width = 30;
    HeadlessTarget t(960, 640);
    Renderer ren(t.renderer(), rt.resourceDir(), rt.fonts());
    ren.drawFrame(*rt.stage());
    EXPECT_EQ(ren.sizeMismatches().size(), 1u);
}

// The size check is remembered per picture; a picture drawn at its size for a
// while and then at another is still reported, once.
TEST_F(RenderTest, APictureDrawnAtAnotherSizeLaterIsReportedOnce) {
    auto star = Image::create(scene.get(), "dev/sample-star.png", 48, 48);
    star->setPosition(240, 160);
    HeadlessTarget t(480, 320);
    Renderer ren(t.renderer(), rt.resourceDir(), rt.fonts());
    for (float width : {48.0f, 48.0f, 30.0f, 48.0f, 30.0f}) {
        star->width = width;
        ren.drawFrame(*rt.stage());
    }
    ASSERT_EQ(ren.sizeMismatches().size(), 1u);
    EXPECT_NE(ren.sizeMismatches().begin()->find("drawn 30"), std::string::npos)
        << *ren.sizeMismatches().begin();
}

// A picture without an alpha channel (a JPEG background) covers whatever lies
// beneath it; faded, it lets it show through.
TEST_F(RenderTest, AnOpaquePictureCoversWhatIsBeneathUnlessFaded) {
    auto beneath = Rect::create(scene.get(), kContentWidth, kContentHeight);
    beneath->anchorX = beneath->anchorY = 0;
    auto bg = Image::create(scene.get(), "shop/BG.jpg", 480, 320);
    bg->setPosition(240, 160);
    HeadlessTarget t(480, 320);
    Renderer ren(t.renderer(), rt.resourceDir(), rt.fonts());
    for (float alpha : {1.0f, 0.5f}) {
        bg->alpha = alpha;
        std::vector<Color> seen[2];
        for (int k = 0; k < 2; ++k) {
            beneath->fill = k == 0 ? rgb(255, 0, 0) : rgb(0, 0, 255);
            ren.drawFrame(*rt.stage());
            for (int x = 20; x < 480; x += 50) seen[k].push_back(t.pixel(x, 160));
        }
        std::size_t differing = 0;
        for (std::size_t i = 0; i < seen[0].size(); ++i) differing += !near(seen[0][i], seen[1][i]);
        EXPECT_EQ(differing, alpha == 1.0f ? 0u : seen[0].size()) << "alpha " << alpha;
    }
    EXPECT_TRUE(ren.missingAssets().empty());
}

TEST_F(RenderTest, SpritesShowTheirCurrentFrameOnly) {
    // Frame 5 of the sample sheet, drawn alone, differs from frame 1.
    auto sheet = std::make_shared<ImageSheet>(ImageSheet{"dev/sample-sheet.png", 32, 32, 9, 3});
    auto s = rt.newSprite(scene.get(), sheet);
    s->setPosition(240, 160);
    s->setFrame(1);
    HeadlessTarget t(480, 320);
    Renderer ren(t.renderer(), rt.resourceDir(), rt.fonts());
    ren.drawFrame(*rt.stage());
    std::vector<Color> first;
    for (int y = 145; y < 176; y += 3)
        for (int x = 225; x < 256; x += 3) first.push_back(t.pixel(x, y));
    s->setFrame(5);
    ren.drawFrame(*rt.stage());
    int differing = 0, i = 0;
    for (int y = 145; y < 176; y += 3)
        for (int x = 225; x < 256; x += 3)
            differing += !near(first[static_cast<std::size_t>(i++)], t.pixel(x, y));
    EXPECT_GT(differing, 3);
    // Nothing of the neighbouring frames bleeds outside the frame's box.
    EXPECT_TRUE(near(t.pixel(240 + 20, 160), rgb(27, 31, 59)));
    EXPECT_TRUE(ren.missingAssets().empty());
}

// A turned or mirrored picture is the upright one carried through its
// transform: the sheet's frame (a coin seen edgewise, tall, with its number in
// a corner, so no turn looks like another) compared pixel by pixel with the upright drawing.
// SDL's triangles sample a turned picture a little unevenly (texels one
// pixel wider or narrower here and there), so most pixels, not all, agree.
TEST_F(RenderTest, TurnedAndMirroredPicturesAreTheUprightOneMoved) {
    auto sheet = std::make_shared<ImageSheet>(ImageSheet{"dev/sample-sheet.png", 32, 32, 9, 3});
    auto s = rt.newSprite(scene.get(), sheet);
    s->setPosition(240, 160);
    s->setFrame(2);
    s->xScale = s->yScale = 3;
    HeadlessTarget t(480, 320);
    Renderer ren(t.renderer(), rt.resourceDir(), rt.fonts());
    ren.setSoftwareTarget(t.surface());
    ren.drawFrame(*rt.stage());
    std::vector<Color> upright(96 * 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) upright[y * 96 + x] = t.pixel(192 + x, 112 + y);
    // Where a pixel of the turned picture, offset (dx, dy) from its centre
    // in half pixels, was in the upright one.
    const struct {
        const char* name;
        float rotation, xScale;
        int (*fromX)(int, int), (*fromY)(int, int);
    } cases[] = {
        {"quarter turn", 90, 3, [](int, int dy) { return dy; }, [](int dx, int) { return -dx; }},
        {"half turn", 180, 3, [](int dx, int) { return -dx; }, [](int, int dy) { return -dy; }},
        {"three quarters", 270, 3, [](int, int dy) { return -dy; }, [](int dx, int) { return dx; }},
        {"mirrored", 0, -3, [](int dx, int) { return -dx; }, [](int, int dy) { return dy; }},
        {"mirrored, turned", 90, -3, [](int, int dy) { return -dy; },
         [](int dx, int) { return -dx; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s->rotation = c.rotation;
        s->xScale = c.xScale;
        ren.drawFrame(*rt.stage());
        int alike = 0, all = 0;
        for (int y = 3; y < 93; ++y)
            for (int x = 3; x < 93; ++x, ++all) {
                const int dx = 2 * x + 1 - 96, dy = 2 * y + 1 - 96;
                const int ux = (c.fromX(dx, dy) + 95) / 2, uy = (c.fromY(dx, dy) + 95) / 2;
                alike += near(t.pixel(192 + x, 112 + y), upright[uy * 96 + ux], 24);
            }
        EXPECT_GT(alike, all * 3 / 4) << alike << " of " << all << " pixels where they belong";
    }
}

TEST_F(RenderTest, PicturesNotDrawnLongestGoPastTheCacheBound) {
    // 1x sizes: the sheet 96x96, the star 48x48, the coin 44x40, four bytes a pixel.
    const std::size_t sheetBytes = 96 * 96 * 4, starBytes = 48 * 48 * 4, coinBytes = 44 * 40 * 4;
    auto sheet = std::make_shared<ImageSheet>(ImageSheet{"dev/sample-sheet.png", 32, 32, 9, 3});
    std::vector<std::shared_ptr<DisplayObject>> pictures = {
        rt.newSprite(scene.get(), sheet), Image::create(scene.get(), "dev/sample-star.png", 48, 48),
        Image::create(scene.get(), "images/coin.png", 44, 40)};
    for (auto& p : pictures) p->setPosition(240, 160);
    auto show = [&](std::initializer_list<int> which) {
        for (auto& p : pictures) p->isVisible = false;
        for (int k : which) pictures[static_cast<std::size_t>(k)]->isVisible = true;
    };
    HeadlessTarget t(480, 320);
    Renderer ren(t.renderer(), rt.resourceDir(), rt.fonts());
    ren.setPictureCacheBytes(sheetBytes + starBytes + 1000);

    // The sheet, then the star: both fit. Then the coin: the sheet, drawn longest
    // ago, goes; the star, though idle too, is not needed to get under the bound.
    show({0});
    ren.drawFrame(*rt.stage());
    show({1});
    ren.drawFrame(*rt.stage());
    EXPECT_EQ(ren.residentPictures(), 2u);
    show({2});
    ren.drawFrame(*rt.stage());
    EXPECT_EQ(ren.residentPictures(), 2u);
    EXPECT_EQ(ren.residentPictureBytes(), starBytes + coinBytes);

    // A frame that needs more than the bound keeps all it draws, and a dropped
    // picture comes back when drawn again.
    ren.setPictureCacheBytes(1000);
    EXPECT_EQ(ren.residentPictureBytes(), coinBytes) << "lowering the bound lets go at once";
    show({0, 1, 2});
    for (int frame = 0; frame < 2; ++frame) {
        ren.drawFrame(*rt.stage());
        EXPECT_EQ(ren.residentPictureBytes(), sheetBytes + starBytes + coinBytes);
    }
    show({1});
    ren.drawFrame(*rt.stage());
    EXPECT_FALSE(near(t.pixel(240, 160), rgb(27, 31, 59))) << "the star is drawn";
    EXPECT_EQ(ren.residentPictureBytes(), starBytes);
    EXPECT_TRUE(ren.missingAssets().empty());

    // No bound: everything shown stays.
    ren.setPictureCacheBytes(0);
    for (int k : {0, 1, 2}) {
        show({k});
        ren.drawFrame(*rt.stage());
    }
    EXPECT_EQ(ren.residentPictures(), 3u);
}

TEST_F(RenderTest, ANewScreensPicturesAreDecodedAheadOfItsFirstFrame) {
    const std::size_t starBytes = 48 * 48 * 4, coinBytes = 44 * 40 * 4;
    auto sheet = std::make_shared<ImageSheet>(ImageSheet{"dev/sample-sheet.png", 32, 32, 9, 3});
    auto sprite = rt.newSprite(scene.get(), sheet);
    auto star = Image::create(scene.get(), "dev/sample-star.png", 48, 48);
    auto coin = Image::create(scene.get(), "images/coin.png", 44, 40);
    auto lost = Image::create(scene.get(), "dev/no-such-picture.png", 10, 10);
    star->setPosition(240, 160);
    HeadlessTarget t(480, 320);
    Renderer ren(t.renderer(), rt.resourceDir(), rt.fonts());
    // The decoding runs on other threads: wait for it, not for a time.
    auto prepared = [&](Renderer& r) {
        for (int i = 0; i < 10'000'000; ++i) {
            if (r.prepare(*rt.stage())) return true;
            std::this_thread::yield();
        }
        return false;
    };

    EXPECT_FALSE(ren.prepare(*rt.stage())) << "new pictures: the old frame stays up";
    EXPECT_EQ(ren.residentPictures(), 0u) << "nothing is uploaded in the call that starts them";
    ASSERT_TRUE(prepared(ren));
    EXPECT_EQ(ren.residentPictures(), 3u);
    EXPECT_EQ(ren.missingAssets(), std::set<std::string>{"dev/no-such-picture.png"});
    EXPECT_TRUE(ren.prepare(*rt.stage())) << "nothing new: the frame is drawn at once";
    ren.drawFrame(*rt.stage());
    EXPECT_FALSE(near(t.pixel(240, 160), rgb(27, 31, 59))) << "the star is drawn";
    EXPECT_EQ(ren.residentPictures(), 3u);

    // A frame drawn while they decode (the wait ran out) decodes them itself; the
    // pictures decoded ahead then add no second copy.
    Renderer again(t.renderer(), rt.resourceDir(), rt.fonts());
    sprite->isVisible = lost->isVisible = false;
    EXPECT_FALSE(again.prepare(*rt.stage()));
    again.drawFrame(*rt.stage());
    ASSERT_TRUE(prepared(again));
    EXPECT_EQ(again.residentPictures(), 2u);
    EXPECT_EQ(again.residentPictureBytes(), starBytes + coinBytes);
}

// Handing a new screen's decoded pictures to the renderer takes time too: a
// call spends its budget and leaves the rest to the next, at least one
// picture a call, the old frame up until the last is in.
TEST_F(RenderTest, DecodedPicturesGoInOverSeveralCallsWhenTheirBudgetIsSpent) {
    auto sheet = std::make_shared<ImageSheet>(ImageSheet{"dev/sample-sheet.png", 32, 32, 9, 3});
    rt.newSprite(scene.get(), sheet);
    Image::create(scene.get(), "dev/sample-star.png", 48, 48)->setPosition(240, 160);
    Image::create(scene.get(), "images/coin.png", 44, 40);
    Image::create(scene.get(), "shop/BG.jpg", 480, 320)->alpha = 0.5f;
    HeadlessTarget t(480, 320);
    for (double budgetMs : {0.0, 1000.0}) {
        SCOPED_TRACE(budgetMs);
        Renderer ren(t.renderer(), rt.resourceDir(), rt.fonts());
        ren.setUploadTurnMs(budgetMs);
        ASSERT_FALSE(ren.prepare(*rt.stage()));
        ren.waitForPictures(30'000);
        // Pictures in, and whether the new frame may be drawn, after each call
        // once the decoding is done.
        std::vector<std::pair<std::size_t, bool>> calls;
        for (int i = 0; i < 10; ++i) {
            const bool ready = ren.prepare(*rt.stage());
            calls.emplace_back(ren.residentPictures(), ready);
            if (ready) break;
        }
        const std::vector<std::pair<std::size_t, bool>> oneByOne{
            {1, false}, {2, false}, {3, false}, {4, true}};
        const std::vector<std::pair<std::size_t, bool>> atOnce{{4, true}};
        EXPECT_EQ(calls, budgetMs == 0 ? oneByOne : atOnce);
    }
}

// Each picture goes in as soon as it is decoded, not once the slowest is: a
// picture whose file cannot be read yet (a pipe nobody writes to) holds the
// screen, not the others.
TEST_F(RenderTest, PicturesGoInAsTheyAreDecodedWhileASlowOneStillDecodes) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("bingle-slow-" + std::to_string(::getpid()));
    fs::create_directories(dir / "dev");
    fs::copy_file(fs::path(rt.resourceDir()) / "dev/sample-star.png", dir / "dev/sample-star.png");
    fs::copy_file(fs::path(rt.resourceDir()) / "dev/sample-sheet.png",
                  dir / "dev/sample-sheet.png");
    const fs::path slow = dir / "dev/slow.png";
    ASSERT_EQ(::mkfifo(slow.c_str(), 0600), 0);
    Image::create(scene.get(), "dev/sample-star.png", 48, 48);
    Image::create(scene.get(), "dev/sample-sheet.png", 96, 96);
    Image::create(scene.get(), "dev/slow.png", 48, 48);
    Image::create(scene.get(), "dev/sample-star.png", 24, 24);
    HeadlessTarget t(480, 320);
    {
        // No ASSERT in here: a worker waits on the pipe until it is written.
        Renderer ren(t.renderer(), dir.string(), rt.fonts());
        EXPECT_FALSE(ren.prepare(*rt.stage()));
        bool others = false;
        for (int i = 0; i < 10'000'000 && !others; ++i) {
            EXPECT_FALSE(ren.prepare(*rt.stage())) << "the slow picture is not in yet";
            others = ren.residentPictures() == 2;
            if (!others) std::this_thread::yield();
        }
        EXPECT_TRUE(others) << "the two decoded pictures went in while the third decodes";
        // The pipe gives the star's bytes and the last picture goes in.
        {
            std::ifstream star(fs::path(rt.resourceDir()) / "dev/sample-star.png",
                               std::ios::binary);
            std::ofstream(slow, std::ios::binary) << star.rdbuf();
        }
        ren.waitForPictures(30'000);
        EXPECT_TRUE(ren.prepare(*rt.stage()));
        EXPECT_EQ(ren.residentPictures(), 3u);
    }
    fs::remove_all(dir);
}

// The first screen's pictures may be decoded before there is a renderer at
// all; the renderer that adopts them uploads them and decodes only what the
// list left out.
TEST_F(RenderTest, PicturesDecodedAheadAreAdoptedByTheRenderer) {
    Image::create(scene.get(), "dev/sample-star.png", 48, 48);
    Image::create(scene.get(), "images/coin.png", 44, 40);
    HeadlessTarget t(480, 320);
    auto ahead = Renderer::decodeAhead(rt.resourceDir(),
                                       {"dev/sample-star.png", "dev/no-such-picture.png"}, false);
    ASSERT_TRUE(ahead);
    Renderer ren(t.renderer(), rt.resourceDir(), rt.fonts());
    ren.adopt(ahead);
    ren.waitForPictures(30'000);
    EXPECT_FALSE(ren.prepare(*rt.stage())) << "the adopted ones in, the coin left to decode";
    EXPECT_EQ(ren.residentPictures(), 1u) << "the star, adopted";
    EXPECT_EQ(ren.missingAssets(), std::set<std::string>{"dev/no-such-picture.png"});
    ren.waitForPictures(30'000);
    EXPECT_TRUE(ren.prepare(*rt.stage()));
    EXPECT_EQ(ren.residentPictures(), 2u);
    ren.drawFrame(*rt.stage());
    EXPECT_TRUE(ren.sizeMismatches().empty());
}

// Where nothing runs alongside, the frames before the first screen decode its
// pictures (the list, at the output's resolution): once they are in, the
// screen's first frame decodes only what the list left out, and a list of
// pictures already in starts nothing.
TEST_F(RenderTest, PicturesDecodedSoonAreInBeforeTheirScreen) {
    HeadlessTarget t(960, 640);
    Renderer ren(t.renderer(), rt.resourceDir(), rt.fonts());
    ren.decodeSoon({"dev/sample-star.png", "images/coin.png", "dev/no-such-picture.png"});
    bool done = false;
    for (int i = 0; i < 10'000'000 && !done; ++i) {
        done = ren.decodeTurn();
        if (!done) std::this_thread::yield();
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(ren.residentPictures(), 2u) << "the star and the coin, before any screen";
    EXPECT_EQ(ren.missingAssets(), std::set<std::string>{"dev/no-such-picture.png"});

    Image::create(scene.get(), "dev/sample-star.png", 48, 48);
    // At 960 by 640 the screen takes the @2x table: decoded at another
    // resolution, the star would be decoded again here.
    EXPECT_TRUE(ren.prepare(*rt.stage())) << "all in: the first frame is drawn at once";
    Image::create(scene.get(), "dev/sample-sheet.png", 96, 96);
    EXPECT_FALSE(ren.prepare(*rt.stage())) << "one the list left out";
    ren.waitForPictures(30'000);
    while (!ren.prepare(*rt.stage())) ren.waitForPictures(30'000);
    EXPECT_EQ(ren.residentPictures(), 3u);

    ren.decodeSoon({"dev/sample-star.png", "images/coin.png"});
    EXPECT_TRUE(ren.decodeTurn()) << "nothing new to decode";
}

// A loop that keeps the old frame up sleeps until the new screen's pictures
// are decoded, not a fixed time, and not less than that: right after the wait
// the whole screen goes in.
TEST_F(RenderTest, WaitingForPicturesEndsOnceTheyAreDecoded) {
    for (const char* file : {"tarvo_menu/menuBg.png", "tarvo_menu/tent-and-title.png",
                             "shop/BG.jpg", "images/coin.png", "dev/sample-star.png"})
        Image::create(scene.get(), file, 480, 320);
    HeadlessTarget t(960, 640);
    Renderer ren(t.renderer(), rt.resourceDir(), rt.fonts());
    ren.setUploadTurnMs(1000);
    ASSERT_FALSE(ren.prepare(*rt.stage())) << "decoding on the workers";
    ren.waitForPictures(30'000);
    EXPECT_TRUE(ren.prepare(*rt.stage()));
    EXPECT_EQ(ren.residentPictures(), 5u);
    ren.waitForPictures(30'000);  // nothing to wait for: returns at once
}

TEST_F(RenderTest, AGroupIsSavedAsAJpegOfItsBounds) {
    auto g = Group::create(scene.get());
    g->setPosition(200, 100);
    auto r = Rect::create(g.get(), 60, 40, rgb(244, 180, 0));
    auto path = h.documentsDir() + "/capture.jpg";
    ASSERT_TRUE(saveGroupAsJpeg(rt, *g, path, 2));
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 120);
    EXPECT_EQ(s->h, 80);
    SDL_FreeSurface(s);
}

TEST(Screenshot, RendersTheSampleSceneWithoutADisplay) {
    Harness h;
    // Every kind of display object in one scene.
    auto& rt = h.rt();
    auto g = Group::create(rt.stage().get());
    Image::create(g.get(), "dev/sample-star.png", 48, 48)->setPosition(50, 50);
    rt.newText(g.get(), "PLAY", 18)->setPosition(200, 50);
    Line::create(g.get(), {{0, 0}, {100, 50}}, 3)->setPosition(50, 200);
    auto path = h.documentsDir() + "/shot.png";
    ASSERT_TRUE(h.screenshot(path, 2));
    EXPECT_TRUE(h.missingAssets().empty());
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 960);
    EXPECT_EQ(s->h, 640);
    SDL_FreeSurface(s);
}

}  // namespace
