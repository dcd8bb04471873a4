/*
 * Draws the level checker's two difficulty plots as pictures, using the game's own display objects
 * and a headless harness. Both entry points work the same way: find the highest level and the
 * range of values, set up a Plot that turns levels and values into page positions, add shapes to
 * one root group, then hand that group to show(), which makes it the only scene and saves a
 * screenshot. Later shapes are added after earlier ones, so the order of calls sets the layering:
 * background and page shading first, then grid, axes, curves and dots. Nothing is written when
 * there is no level to plot, and the result is then false.
 */
#include "curve.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/game_harness.hpp"
#include "engine/display.hpp"
#include "playback.hpp"

namespace bingle::check {

namespace {

using engine::Color;
using engine::Group;
using engine::rgb;
using engine::Vec2;

// Edges of the plotting area on the 480 by 320 page, with y growing downwards. The margin at the
// left holds the value labels, the wider one at the right the key.
constexpr float kLeft = 46, kRight = 404, kTop = 34, kBottom = 268;
// pages() also adds 9 to a page's first level to find its last, so a change here has to be made
// there too.
constexpr int kLevelsPerPage = 10;

// Indexed by performer number from 1, so entry 0 is never read by the curves. One more performer
// needs an entry here and longer arrays in CurvePoint.
const Color kPerformerColours[] = {rgb(0, 0, 0), rgb(220, 40, 40), rgb(40, 120, 230),
                                   rgb(150, 60, 200), rgb(230, 140, 0)};

// Wraps a group that is already filled, so create() has nothing to build. The group has to be
// complete before show() is called.
class CurveScene : public engine::Scene {
  public:
    explicit CurveScene(std::shared_ptr<Group> g) : g_(std::move(g)) {}
    std::shared_ptr<Group> create() override { return g_; }

  private:
    std::shared_ptr<Group> g_;
};

// Maps values to the page and adds shapes to the group. It owns neither the runtime nor the group,
// so both must outlive it. levels must be above zero and hi above lo, since x() and y() divide by
// them.
struct Plot {
    engine::Runtime& rt;
    Group* g;
    int levels;
    double lo, hi;  // decades shown, as log10 of the share

    // Each level has a slot of equal width and sits in its middle. With 10 levels a slot is 35.8
    // wide: level 1 falls at 63.9 and level 10 at 386.1. Half levels give slot edges, so 0.5 is
    // kLeft and 10.5 is kRight.
    float x(double level) const {
        return kLeft + static_cast<float>((level - 0.5) / levels) * (kRight - kLeft);
    }
    // Values below the lowest decade, zero included, are raised to it and land on the floor, so
    // the logarithm never sees zero. With lo -3 and hi 0, a share of 0.01 is one decade of three
    // up: 268 - 78 = 190. Nothing is clamped at the top, so hi must cover the largest value.
    float y(double share) const {
        double l = std::log10(std::max(share, std::pow(10.0, lo)));
        return kBottom - static_cast<float>((l - lo) / (hi - lo)) * (kBottom - kTop);
    }
    void line(std::vector<Vec2> pts, float width, Color c) const {
        auto l = engine::Line::create(g, std::move(pts), width, c);
        l->anchorX = l->anchorY = 0;
    }
    // Dashes and gaps are equally long and the last dash is cut at the end point: a length of 12
    // with dash 2.5 gives 0 to 2.5, 5 to 7.5 and 10 to 12. When both ends coincide the loop does
    // not run, so there is no division by zero.
    void dashed(Vec2 a, Vec2 b, float width, Color c, float dash = 4) const {
        float len = std::hypot(b.x - a.x, b.y - a.y);
        for (float s = 0; s < len; s += 2 * dash) {
            float e = std::min(len, s + dash);
            line({{a.x + (b.x - a.x) * s / len, a.y + (b.y - a.y) * s / len},
                  {a.x + (b.x - a.x) * e / len, a.y + (b.y - a.y) * e / len}},
                 width, c);
        }
    }
    // Zero anchors make x0, y0 the top left corner.
    void rect(float x0, float y0, float w, float h, Color c) const {
        auto r = engine::Rect::create(g, w, h, c);
        r->anchorX = r->anchorY = 0;
        r->setPosition(x0, y0);
    }
    // Every other page shaded, its number on top, its breather (if any) marked.
    void pages(const std::map<int, int>& breathers = {}) const {
        for (int first = 1; first <= levels; first += kLevelsPerPage) {
            int page = (first - 1) / kLevelsPerPage + 1;
            // The band runs from slot edge to slot edge, and the last page may be short: with 25
            // levels, page 3 covers 21 to 25 and ends at kRight.
            float x0 = x(first - 0.5), x1 = x(std::min(levels, first + 9) + 0.5);
            if (page % 2 == 0) rect(x0, kTop, x1 - x0, kBottom - kTop, rgb(236, 240, 248));
            text("page " + std::to_string(page), (x0 + x1) / 2, kTop + 7, 8, rgb(90, 90, 110));
            if (first > 1) line({{x0, kTop}, {x0, kBottom}}, 1, rgb(120, 120, 150));
            if (auto b = breathers.find(page); b != breathers.end() && b->second <= levels)
                text("b", x(b->second), kTop + 18, 8, rgb(0, 140, 60));
        }
    }
    // The levels along the floor, the axes, their names and the title.
    void axes(const std::string& vertical, const std::string& title) const {
        for (int n = 1; n <= levels; ++n) {
            line({{x(n), kBottom}, {x(n), kBottom + (n % 5 == 0 ? 4.f : 2.f)}}, 1, rgb(60, 60, 60));
            if (n == 1 || n % 5 == 0)
                text(std::to_string(n), x(n), kBottom + 10, 8, rgb(40, 40, 40));
        }
        line({{kLeft, kTop}, {kLeft, kBottom}, {kRight, kBottom}}, 1.2f, rgb(40, 40, 40));
        text("level", (kLeft + kRight) / 2, kBottom + 21, 9, rgb(20, 20, 20));
        text(vertical, 12, (kTop + kBottom) / 2, 9, rgb(20, 20, 20), engine::TextAlign::Center,
             -90);
        text(title, (kLeft + kRight) / 2, 12, 11, rgb(20, 20, 20));
    }
    // A key at the right: a short line and its name, in the row given.
    void key(int row, Color c, const std::string& name, bool dashes = false) const {
        float lx = kRight + 8, ly = kTop + 8 + static_cast<float>(row) * 11.f;
        if (dashes)
            dashed({lx, ly}, {lx + 14, ly}, 1.4f, c, 2.5f);
        else
            line({{lx, ly}, {lx + 14, ly}}, 1.5f, c);
        text(name, lx + 18, ly, 8, rgb(20, 20, 20), engine::TextAlign::Left);
    }
    // The horizontal anchor follows the alignment, so tx is the left edge, the right edge or the
    // middle of the text. Value labels can thus end just short of the axis whatever their length.
    void text(const std::string& s, float tx, float ty, float size, Color c,
              engine::TextAlign align = engine::TextAlign::Center, float rotation = 0) const {
        auto t = rt.newText(g, s, size);
        t->color = c;
        t->align = align;
        t->anchorX = align == engine::TextAlign::Left    ? 0.f
                     : align == engine::TextAlign::Right ? 1.f
                                                         : 0.5f;
        t->rotation = rotation;
        t->setPosition(tx, ty);
    }
};

// The plot as the only scene, saved as a picture.
bool show(GameHarness& h, const std::shared_ptr<Group>& root, const std::string& file,
          float scale) {
    // The factory holds its own reference to the group, which keeps it alive for as long as the
    // scene is registered.
    h.rt().scenes().registerScene("curve", [root] { return std::make_unique<CurveScene>(root); });
    h.rt().scenes().gotoScene("curve", engine::Effect::None);
    h.frame();
    return h.screenshot(file, scale);
}

// Takes a power of ten, not a share: -2 gives "1%" and -3 gives "0.1%".
std::string percent(double decade) {
    double v = std::pow(10.0, decade) * 100;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g%%", v);
    return buf;
}

}  // namespace

// The scale is fitted to whole decades around the positive shares, measured and designed. Points
// are joined in the order given, so they should come by rising level.
bool drawCurve(const std::vector<CurvePoint>& points, const std::vector<double>& designed,
               const std::string& file, float scale) {
    GameHarness h;
    auto root = Group::create();
    int levels = 0;
    double minShare = 1, maxShare = 0;
    for (auto& p : points) {
        levels = std::max(levels, p.level);
        for (int k = 1; k <= kPerformers; ++k) {
            if (!p.measured[k]) continue;
            // Zero shares stay out of the range, as their logarithm has no finite value; they are
            // drawn on the floor instead.
            for (double s : {p.starShare[k], p.winShare[k]})
                if (s > 0) minShare = std::min(minShare, s), maxShare = std::max(maxShare, s);
        }
    }
    for (double s : designed)
        if (s > 0) minShare = std::min(minShare, s), maxShare = std::max(maxShare, s);
    // The designed curve may reach further than the levels measured, and the axis then covers
    // both.
    levels = std::max(levels, static_cast<int>(designed.size()));
    if (levels == 0) return false;
    // With no positive share at all, this gives a scale from 1% to 10% once the step below has
    // widened it.
    if (maxShare <= 0) minShare = maxShare = 0.01;
    // Rounded outwards to whole decades: shares from 0.004 to 0.3 give -3 to 0. The top never
    // passes 0, which is 100%.
    Plot plot{h.rt(), root.get(), levels, std::floor(std::log10(minShare)),
              std::min(0.0, std::ceil(std::log10(maxShare)))};
    // When all shares sit on the same power of ten both ends are equal, and y() would divide by
    // zero.
    if (plot.hi <= plot.lo) plot.hi = plot.lo + 1;

    plot.rect(0, 0, 480, 320, rgb(255, 255, 255));
    plot.pages();
    // Decades and their 2 and 5.
    for (double d = plot.lo; d <= plot.hi + 1e-9; d += 1) {
        plot.line({{kLeft, plot.y(std::pow(10, d))}, {kRight, plot.y(std::pow(10, d))}}, 1,
                  rgb(170, 170, 170));
        plot.text(percent(d), kLeft - 4, plot.y(std::pow(10, d)), 8, rgb(40, 40, 40),
                  engine::TextAlign::Right);
        // Lines that would reach or pass the top are left out: above 100% there is no 200%.
        for (double f : {2.0, 5.0})
            if (d + std::log10(f) < plot.hi)
                plot.line(
                    {{kLeft, plot.y(f * std::pow(10, d))}, {kRight, plot.y(f * std::pow(10, d))}},
                    0.5f, rgb(215, 215, 215));
    }
    plot.axes("share of the aiming box's drags (log)", "How many drags win, level by level");
    plot.text("solid: three stars", kRight + 8, kTop + 76, 7, rgb(60, 60, 60),
              engine::TextAlign::Left);
    plot.text("faint: any win", kRight + 8, kTop + 86, 7, rgb(60, 60, 60), engine::TextAlign::Left);
    plot.text("digits: fewest flings", kRight + 8, kTop + 96, 7, rgb(60, 60, 60),
              engine::TextAlign::Left);

    // The designed curve under the measured ones.
    for (std::size_t i = 1; i < designed.size(); ++i)
        if (designed[i - 1] > 0 && designed[i] > 0 && (i % kLevelsPerPage) != 0)
            plot.dashed({plot.x(static_cast<double>(i)), plot.y(designed[i - 1])},
                        {plot.x(i + 1.0), plot.y(designed[i])}, 1.4f, rgb(0, 0, 0), 2.5f);

    // The faint win line goes in before the star line, so the star line lies over it where they
    // meet. A single measured level makes no line, only its mark.
    for (int k = 1; k <= kPerformers; ++k) {
        Color c = kPerformerColours[k];
        Color faint = c;
        faint.a = 80;
        std::vector<Vec2> star, win;
        for (auto& p : points) {
            if (!p.measured[k]) continue;
            star.push_back({plot.x(p.level), plot.y(p.starShare[k])});
            win.push_back({plot.x(p.level), plot.y(p.winShare[k])});
        }
        if (win.size() > 1) plot.line(win, 1, faint);
        if (star.size() > 1) plot.line(star, 1.3f, c);
        for (auto& p : points) {
            if (!p.measured[k]) continue;
            Vec2 at{plot.x(p.level), plot.y(p.starShare[k])};
            if (p.starShare[k] <= 0) {
                // No three-star win: a cross on the floor.
                plot.line({{at.x - 3, at.y - 3}, {at.x + 3, at.y + 3}}, 1.5f, c);
                plot.line({{at.x - 3, at.y + 3}, {at.x + 3, at.y - 3}}, 1.5f, c);
                continue;
            }
            auto dot = engine::Circle::create(root.get(), 1.6f, c);
            dot->setPosition(at.x, at.y);
        }
        plot.key(k - 1, c, performerName(k));
    }
    if (!designed.empty()) plot.key(kPerformers, rgb(0, 0, 0), "designed", true);
    // The fewest flings, where more than one, along the floor.
    plot.text("flings", kLeft - 4, kBottom - 6, 7, rgb(90, 90, 90), engine::TextAlign::Right);
    // The number shown is the largest of the performers' fewest flings, so a level is marked as
    // soon as one of them needs more than one.
    for (auto& p : points) {
        int most = 0;
        for (int k = 1; k <= kPerformers; ++k)
            if (p.measured[k]) most = std::max(most, p.fewest[k]);
        if (most > 1)
            plot.text(std::to_string(most), plot.x(p.level), kBottom - 6, 7, rgb(90, 90, 90));
    }

    return show(h, root, file, scale);
}

// Works on the aimed points only, and the highest of them sets the width of the axis. Here y() is
// given plays instead of shares.
bool drawAimCurve(const std::vector<CurvePoint>& points, const std::map<int, int>& breathers,
                  const std::string& file, float scale) {
    GameHarness h;
    auto root = Group::create();
    int levels = 0;
    // Starts at 1, the fewest plays there can be, so the logarithm is never negative. The top is
    // the next whole decade, at least 10: at most 40 plays gives a scale up to 100. Timed plays
    // count too, as the dashes must fit.
    double most = 1;
    for (auto& p : points) {
        if (!p.aimed) continue;
        levels = std::max(levels, p.level);
        for (int i = 0; i < 3; ++i) most = std::max({most, p.plays[i], p.timedPlays[i]});
    }
    if (levels == 0) return false;
    // Plays from 1 up, more plays higher: a harder level stands taller.
    Plot plot{h.rt(), root.get(), levels, 0, std::max(1.0, std::ceil(std::log10(most)))};
    plot.rect(0, 0, 480, 320, rgb(255, 255, 255));
    plot.pages(breathers);
    for (double d = 0; d <= plot.hi + 1e-9; d += 1)
        for (double f : {1.0, 2.0, 5.0}) {
            double v = f * std::pow(10, d);
            // Drops the steps past the top decade: with a top of 100, the last round keeps 100 and
            // skips 200 and 500. The small margin keeps the top line itself despite rounding.
            if (std::log10(v) > plot.hi + 1e-9) continue;
            plot.line({{kLeft, plot.y(v)}, {kRight, plot.y(v)}}, f == 1 ? 1.f : 0.5f,
                      f == 1 ? rgb(170, 170, 170) : rgb(215, 215, 215));
            char b[16];
            std::snprintf(b, sizeof b, "%g", v);
            plot.text(b, kLeft - 4, plot.y(v), 8, rgb(40, 40, 40), engine::TextAlign::Right);
        }
    plot.axes("plays to three stars (log)", "A player who aims, level by level");
    const Color colours[] = {rgb(60, 160, 230), rgb(20, 20, 20), rgb(220, 60, 40)};
    const char* names[] = {"sigma 2", "sigma 4", "sigma 8"};
    for (int i = 0; i < 3; ++i) {
        // Sigma 4, the error whose curve is checked against the design, is drawn heavier than the
        // other two.
        float width = i == 1 ? 1.8f : 1.1f;
        std::vector<Vec2> line;
        for (auto& p : points) {
            if (!p.aimed) continue;
            // A new page starts a new line: its first level is meant to drop.
            if (!line.empty() && (p.level - 1) % kLevelsPerPage == 0) {
                // A page with a single aimed level has no line to draw, and its dot alone shows
                // it.
                if (line.size() > 1) plot.line(line, width, colours[i]);
                line.clear();
            }
            Vec2 at{plot.x(p.level), plot.y(p.plays[i])};
            line.push_back(at);
            auto dot = engine::Circle::create(root.get(), width, colours[i]);
            dot->setPosition(at.x, at.y);
            // On a moving stage, how much a well-timed hand helps.
            if (p.moving && i == 1)
                plot.dashed(at, {at.x, plot.y(p.timedPlays[i])}, 1, colours[i], 1.5f);
        }
        // The last page has no following level to close it, so its line is drawn after the loop.
        if (line.size() > 1) plot.line(line, width, colours[i]);
        plot.key(i, colours[i], names[i]);
    }
    plot.text("dashes: timed", kRight + 8, kTop + 46, 7, rgb(60, 60, 60), engine::TextAlign::Left);
    plot.text("release, sigma 4", kRight + 8, kTop + 55, 7, rgb(60, 60, 60),
              engine::TextAlign::Left);
    plot.text("b: breather", kRight + 8, kTop + 66, 7, rgb(0, 140, 60), engine::TextAlign::Left);
    return show(h, root, file, scale);
}

}  // namespace bingle::check
