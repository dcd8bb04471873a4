/*
 * Turns a display tree into SDL draw calls. drawFrame() clears the output, works out the scale and
 * has the pictures loaded, then hands over to draw(), which gathers the transforms and alpha of
 * the object's parents and starts the recursion in drawNode(). Pictures, sprite frames and lines
 * of text end in quad(), while shapes end in fillPolygon() and strokePolygon(), which send
 * triangles or plain rectangles. Points stay in an object's own units until its matrix takes them
 * to pixels at the last step. Text textures are aged by the picture cache's frame number, so
 * draw() moves that on before anything is drawn and trims both caches afterwards.
 */
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render.hpp"
#include "engine/render/shapes.hpp"
#include "engine/runtime.hpp"

namespace engine {

// missing_ is declared ahead of pictures_ in the class, so it is already constructed when it is
// passed on here. The blend mode set below is what lets untextured fills with an alpha under 255
// mix with what is beneath them.
Renderer::Renderer(SDL_Renderer* sdl, std::string resourceDir, std::shared_ptr<Fonts> fonts)
    : sdl_(sdl), fonts_(std::move(fonts)), pictures_(sdl, std::move(resourceDir), missing_) {
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

// The text textures belong to this object but also to the SDL renderer, which is not destroyed
// here: it has to outlive this object, as destroying it first would free these textures already.
Renderer::~Renderer() {
    for (auto& [k, t] : textTextures_)
        if (t.tex) SDL_DestroyTexture(t.tex);
}

void Renderer::setSoftwareTarget(SDL_Surface* surface) {
    if (surface) pictures_.preferLayoutOf(surface->format->format);
}

// The smaller of the two axis scales decides on the @2x files: an output of 960 by 640 gives 2 and
// takes them, 960 by 480 gives 1.5 and does not. contentScale_ must be set before the pictures are
// loaded, because wantHi() reads it.
void Renderer::drawFrame(const DisplayObject& root) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, clear_.r, clear_.g, clear_.b, 255);
    SDL_RenderClear(sdl_);
    contentScale_ =
        std::min(static_cast<float>(w) / kContentWidth, static_cast<float>(h) / kContentHeight);
    pictures_.load(root, wantHi());
    draw(root, Affine::scale(static_cast<float>(w) / kContentWidth,
                             static_cast<float>(h) / kContentHeight));
}

// Only the transform and alpha are taken from the parents; their masks and visibility are not
// looked at. For an object without a parent the view is used as it is.
void Renderer::draw(const DisplayObject& obj, const Affine& view) {
    pictures_.nextFrame();
    contentScale_ = std::min(std::fabs(view.a), std::fabs(view.d));
    Affine parent = view;
    float alpha = 1;
    // Draw relative to the object's parents, so a group can be drawn alone.
    std::vector<const Group*> chain;
    // The chain is collected from the nearest parent up, then walked backwards, since the
    // outermost transform has to be the leftmost factor of the product.
    for (const Group* p = obj.parent(); p; p = p->parent()) chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        parent = parent * (*it)->localTransform();
        alpha *= (*it)->alpha;
    }
    drawNode(obj, parent, alpha);
    // Trimming comes after the drawing, when everything used in this frame already carries its
    // frame number.
    SDL_RenderSetClipRect(sdl_, nullptr);
    trimTextCache();
    pictures_.trim();
}

void Renderer::checkSize(const std::string& file, const TextureCache::Texture& t, float w,
                         float h) {
    // The last size checked is kept on the texture, so a picture drawn at the same size frame
    // after frame returns here without building a string.
    if (t.checkedW == w && t.checkedH == h) return;
    t.checkedW = w;
    t.checkedH = h;
    std::string key =
        file + (t.hiRes ? "@2x" : "") + "|" + std::to_string(w) + "x" + std::to_string(h);
    // Catches a size that comes back after another one, so each file, resolution and size is
    // compared once.
    if (!checked_.insert(key).second) return;
    float k = t.hiRes ? 2.0f : 1.0f;
    // A picture drawn at 100 by 50 must have 100 by 50 pixels, or 200 by 100 as @2x. The tolerance
    // lets a half unit pass: 33.5 drawn from 34 pixels differs by 0.5.
    if (std::fabs(t.w - w * k) > 0.51f || std::fabs(t.h - h * k) > 0.51f)
        mismatched_.insert((t.hiRes ? hiResName(file) : file) + " is " + std::to_string(t.w) + "x" +
                           std::to_string(t.h) + ", drawn " + std::to_string(w) + "x" +
                           std::to_string(h));
}

void Renderer::quad(SDL_Texture* tex, const Affine& m, Box b, float u0, float v0, float u1,
                    float v1, Color tint) {
    // The corners run clockwise from the top left of the box. ex and ey are its top and left edges
    // after the transform, so their lengths are the drawn width and height.
    Vec2 p0 = m.apply({b.x, b.y}), p1 = m.apply({b.x + b.w, b.y}),
         p2 = m.apply({b.x + b.w, b.y + b.h}), p3 = m.apply({b.x, b.y + b.h});
    Vec2 ex = p1 - p0, ey = p3 - p0;
    float w = ex.length(), h = ey.length();
    // A box squashed to nothing has no direction to take an angle from.
    if (w < 1e-3f || h < 1e-3f) return;
    int tw = 0, th = 0;
    Uint32 format = 0;
    SDL_QueryTexture(tex, &format, nullptr, &tw, &th);
    // A picture without an alpha channel, drawn whole, covers what is below:
    // blending it changes nothing, and the software renderer blends such a
    // picture pixel by pixel the slow way (9 ms for a full-screen background
    // at 960 by 640, against 0.2 ms copied).
    SDL_SetTextureBlendMode(tex, !SDL_ISPIXELFORMAT_ALPHA(format) && tint.a == 255
                                     ? SDL_BLENDMODE_NONE
                                     : SDL_BLENDMODE_BLEND);
    // Turned, scaled and mirrored pictures without shear go through the
    // renderer's copy: SDL's software triangles draw a mirrored, turned
    // picture as if it were turned the other way.
    if (std::fabs(ex.x * ey.x + ex.y * ey.y) < 1e-3f * w * h) {
        // The angle comes from the left edge alone: upright, ey is (0, h) and theta is 0; after a
        // quarter turn clockwise it is (-h, 0) and theta is 90 degrees. If the top edge then
        // points against that angle, the picture is mirrored. An upside-down mirror comes out as a
        // turn of 180 degrees plus a horizontal flip.
        float theta = std::atan2(-ey.x, ey.y);
        bool flip = ex.x * std::cos(theta) + ex.y * std::sin(theta) < 0;
        Vec2 c = (p0 + p2) * 0.5f;
        // SDL turns the copy about the middle of dst, so dst is the unturned rectangle around the
        // transformed centre.
        SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
        // Texture fractions become whole texels: u0 of 0.25 in a texture 256 wide starts at 64.
        SDL_Rect src{static_cast<int>(std::lround(u0 * static_cast<float>(tw))),
                     static_cast<int>(std::lround(v0 * static_cast<float>(th))),
                     static_cast<int>(std::lround((u1 - u0) * static_cast<float>(tw))),
                     static_cast<int>(std::lround((v1 - v0) * static_cast<float>(th)))};
        SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(tex, tint.a);
        double deg = theta * 180.0 / 3.14159265358979;
        SDL_RenderCopyExF(sdl_, tex, &src, &dst, deg, nullptr,
                          flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        return;
    }
    SDL_Color c{tint.r, tint.g, tint.b, tint.a};
    // The colour and alpha set on a texture stay with it, so what an earlier copy left is reset
    // here; the vertices carry the tint on this path.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_Vertex v[4] = {
        {{p0.x, p0.y}, c, {u0, v0}},
        {{p1.x, p1.y}, c, {u1, v0}},
        {{p2.x, p2.y}, c, {u1, v1}},
        {{p3.x, p3.y}, c, {u0, v1}},
    };
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl_, tex, v, 4, idx, 6);
}

void Renderer::fillPolygon(const std::vector<Vec2>& pts, const Affine& m, Color col) {
    if (pts.size() < 3 || col.a == 0) return;
    // An upright rectangle needs no triangles. Opposite corners are enough, and the minimum and
    // absolute difference keep the size positive when the transform mirrors it.
    if (pts.size() == 4 && m.axisAligned() && pts[0].y == pts[1].y && pts[1].x == pts[2].x) {
        Vec2 a = m.apply(pts[0]), b = m.apply(pts[2]);
        SDL_FRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                    std::fabs(b.y - a.y)};
        SDL_SetRenderDrawColor(sdl_, col.r, col.g, col.b, col.a);
        SDL_RenderFillRectF(sdl_, &r);
        return;
    }
    SDL_Color c{col.r, col.g, col.b, col.a};
    std::vector<SDL_Vertex> v;
    v.reserve(pts.size() + 1);
    // Other shapes become a fan of triangles around the average of their points, which fills
    // correctly only if straight lines from there to the outline stay inside, as in convex shapes.
    Vec2 centre{0, 0};
    for (auto p : pts) centre = centre + p;
    centre = centre * (1.0f / static_cast<float>(pts.size()));
    Vec2 cc = m.apply(centre);
    v.push_back({{cc.x, cc.y}, c, {0, 0}});
    for (auto p : pts) {
        Vec2 q = m.apply(p);
        v.push_back({{q.x, q.y}, c, {0, 0}});
    }
    std::vector<int> idx;
    int n = static_cast<int>(pts.size());
    for (int i = 0; i < n; ++i) {
        idx.push_back(0);
        idx.push_back(1 + i);
        // The remainder closes the fan: with 5 points the last triangle uses vertices 0, 5 and 1.
        idx.push_back(1 + (i + 1) % n);
    }
    SDL_RenderGeometry(sdl_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

// The outline is centred on the edge, so its inner half lies over the fill and has to be drawn
// second. Alpha is cut to a whole number: 255 at 0.5 becomes 127, and a result of 0 makes the
// polygon calls return at once.
void Renderer::fillAndStroke(const std::vector<Vec2>& pts, const Affine& m, Color fill,
                             Color stroke, float strokeWidth, float alpha) {
    fill.a = static_cast<std::uint8_t>(fill.a * alpha);
    fillPolygon(pts, m, fill);
    stroke.a = static_cast<std::uint8_t>(stroke.a * alpha);
    strokePolygon(pts, m, strokeWidth, stroke, true);
}

// Each segment becomes its own quad, widened in the object's units before the transform, so the
// stroke scales and turns with the object. All of them go out in a single geometry call.
void Renderer::strokePolygon(const std::vector<Vec2>& pts, const Affine& m, float width, Color col,
                             bool closed) {
    if (pts.size() < 2 || width <= 0 || col.a == 0) return;
    SDL_Color c{col.r, col.g, col.b, col.a};
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    float hw = width / 2;
    std::size_t n = pts.size();
    std::size_t segs = closed ? n : n - 1;
    auto addQuad = [&](Vec2 a, Vec2 b) {
        Vec2 d = b - a;
        float len = d.length();
        // Two equal points in a row have no direction, and the division below would be by zero.
        if (len < 1e-6f) return;
        // From (0, 0) to (10, 0) with a width of 4 the offset is (0, 2), which gives a quad from y
        // -2 to y 2.
        Vec2 nrm{-d.y / len * hw, d.x / len * hw};
        int base = static_cast<int>(v.size());
        for (Vec2 p : {a + nrm, b + nrm, b - nrm, a - nrm}) {
            Vec2 q = m.apply(p);
            v.push_back({{q.x, q.y}, c, {0, 0}});
        }
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    };
    for (std::size_t i = 0; i < segs; ++i) addQuad(pts[i], pts[(i + 1) % n]);
    // Round joins so thick polylines have no notches at the corners.
    if (hw * pixelScale(m) >= 1.0f) {
        // A closed outline has a join at each point, an open one only between its ends, which stay
        // flat. Strokes with less than one pixel on either side of the line skip the joins.
        std::size_t first = closed ? 0 : 1, last = closed ? n : n - 1;
        for (std::size_t i = first; i < last; ++i) {
            auto ring = circlePoints(pts[i], hw, hw * pixelScale(m));
            int base = static_cast<int>(v.size());
            Vec2 cq = m.apply(pts[i]);
            v.push_back({{cq.x, cq.y}, c, {0, 0}});
            for (auto p : ring) {
                Vec2 q = m.apply(p);
                v.push_back({{q.x, q.y}, c, {0, 0}});
            }
            int rn = static_cast<int>(ring.size());
            for (int k = 0; k < rn; ++k) {
                idx.push_back(base);
                idx.push_back(base + 1 + k);
                idx.push_back(base + 1 + (k + 1) % rn);
            }
        }
    }
    if (!v.empty())
        SDL_RenderGeometry(sdl_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                           static_cast<int>(idx.size()));
}

void Renderer::drawText(const Text& t, const Affine& m, float alpha) {
    const auto& lines = t.lines();
    if (lines.empty()) return;
    float ps = pixelScale(m);
    // Text is rasterised at the size it has on the output, so it is not stretched: a font size of
    // 16 at a pixel scale of 2 asks for 32 pixels. Tiny scales still ask for 1.
    int px = std::max(1, static_cast<int>(std::lround(t.fontSize() * ps)));
    TTF_Font* font = fonts_->get(t.font(), px);
    if (!font) {
        missing_.insert(Fonts::fileFor(t.font()));
        return;
    }
    Box box = t.contentBox();
    float lh = t.lineHeight();
    Color tint = t.color;
    tint.a = static_cast<std::uint8_t>(std::clamp(t.color.a * alpha, 0.0f, 255.0f));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // An empty line draws nothing but keeps its place, as the height below is counted from the
        // line's index.
        if (lines[i].empty()) continue;
        std::string key = std::to_string(px) + "|" + lines[i];
        auto it = textTextures_.find(key);
        if (it == textTextures_.end()) {
            TextTex tt;
            std::u32string lacking;
            SDL_Surface* s = fonts_->renderLine(t.font(), px, lines[i], &lacking);
            if (!lacking.empty()) {
                missingGlyphs_[lines[i]] = lacking;
                if (!fonts_->get(t.font(), px, Fonts::Fallback))
                    missing_.insert(Fonts::fileFor(t.font(), Fonts::Fallback));
            }
            if (s) {
                tt.tex = SDL_CreateTextureFromSurface(sdl_, s);
                tt.w = s->w;
                tt.h = s->h;
                SDL_FreeSurface(s);
                if (tt.tex) SDL_SetTextureBlendMode(tt.tex, SDL_BLENDMODE_BLEND);
            }
            // A line that could not be rendered is stored too, with a null texture, so it is not
            // tried again in each frame while the entry lasts.
            it = textTextures_.emplace(key, tt).first;
        }
        it->second.lastUsed = pictures_.frame();
        if (!it->second.tex) continue;
        // The texture is measured in pixels, and quad() applies the matrix again, so the size goes
        // back to the text's own units: 64 pixels at a pixel scale of 2 are 32 units.
        float w = static_cast<float>(it->second.w) / ps;
        float h = static_cast<float>(it->second.h) / ps;
        float lx = box.x;
        if (t.align == TextAlign::Center)
            lx = box.x + (box.w - w) / 2;
        else if (t.align == TextAlign::Right)
            lx = box.x + box.w - w;
        // Each line is centred in its slot: 16 units of text in a line height of 20 start 2 below
        // the slot's top.
        float ly = box.y + lh * static_cast<float>(i) + (lh - h) / 2;
        quad(it->second.tex, m, Box{lx, ly, w, h}, 0, 0, 1, 1, tint);
    }
}

void Renderer::trimTextCache() {
    // Texts that changed (scores, counters) leave textures behind; drop the
    // ones not drawn for a while.
    if (textTextures_.size() < 256) return;
    // An entry last drawn in frame 100 goes in frame 221 at the earliest. The count is no hard
    // limit: any number of lines drawn recently stays.
    for (auto it = textTextures_.begin(); it != textTextures_.end();) {
        if (pictures_.frame() - it->second.lastUsed > 120) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            it = textTextures_.erase(it);
        } else {
            ++it;
        }
    }
}

// An object that is hidden, removed or fully transparent takes its whole subtree with it. Alpha
// multiplies on the way down, so 0.5 inside 0.5 draws at 0.25.
void Renderer::drawNode(const DisplayObject& obj, const Affine& parent, float alpha) {
    if (!obj.isVisible || obj.isRemoved()) return;
    float a = alpha * std::clamp(obj.alpha, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    Affine m = parent * obj.localTransform();

    // SDL has one clip rectangle, not a stack, so the one in force is kept here and put back once
    // the object and its children are drawn.
    SDL_Rect oldClip;
    bool hadClip = SDL_RenderIsClipEnabled(sdl_);
    if (hadClip) SDL_RenderGetClipRect(sdl_, &oldClip);
    if (obj.mask()) {
        // maskX and maskY are the mask's centre. SDL clips only to upright rectangles in whole
        // pixels, so the mask's bounds on the output are used.
        Vec2 sz = *obj.mask();
        Box mb{obj.maskX - sz.x / 2, obj.maskY - sz.y / 2, sz.x, sz.y};
        const Box on = boundsThrough(m, mb);
        SDL_Rect r{static_cast<int>(std::lround(on.x)), static_cast<int>(std::lround(on.y)),
                   static_cast<int>(std::lround(on.w)), static_cast<int>(std::lround(on.h))};
        if (hadClip) {
            SDL_Rect inter;
            // A nested mask can only narrow the outer one; where they do not meet, nothing is left
            // to draw.
            if (!SDL_IntersectRect(&r, &oldClip, &inter)) inter = SDL_Rect{0, 0, 0, 0};
            r = inter;
        }
        // Leaving here is fine without restoring, as the clip has not been changed yet.
        if (r.w <= 0 || r.h <= 0) return;
        SDL_RenderSetClipRect(sdl_, &r);
    }

    switch (obj.kind()) {
        case Kind::Group: {
            auto& g = static_cast<const Group&>(obj);
            // Children are drawn in list order, so later ones cover earlier ones.
            for (auto& c : g.children()) drawNode(*c, m, a);
            break;
        }
        case Kind::Image: {
            auto& img = static_cast<const Image&>(obj);
            if (const auto* t = pictures_.get(img.file, wantHi())) {
                checkSize(img.file, *t, img.width, img.height);
                quad(t->tex, m, img.contentBox(), 0, 0, 1, 1,
                     rgb(255, 255, 255, static_cast<int>(a * 255)));
            }
            break;
        }
        case Kind::Sprite: {
            auto& s = static_cast<const Sprite&>(obj);
            const ImageSheet& sh = s.sheet();
            if (const auto* t = pictures_.get(sh.file, wantHi())) {
                // The size of the whole sheet is checked, not that of one frame.
                checkSize(sh.file, *t, sh.sheetWidth(), sh.sheetHeight());
                Vec2 o = sh.frameOrigin(s.sheetFrame());
                float sw = sh.sheetWidth(), shh = sh.sheetHeight();
                // Dividing by the sheet's size in content units gives fractions that fit the plain
                // and the @2x file alike: a frame 32 wide at x 64 in a sheet of 256 spans 0.25 to
                // 0.375.
                quad(t->tex, m, s.contentBox(), o.x / sw, o.y / shh, (o.x + sh.frameWidth) / sw,
                     (o.y + sh.frameHeight) / shh, rgb(255, 255, 255, static_cast<int>(a * 255)));
            }
            break;
        }
        case Kind::Text:
            drawText(static_cast<const Text&>(obj), m, a);
            break;
        case Kind::Line: {
            auto& l = static_cast<const Line&>(obj);
            Color c = l.color;
            c.a = static_cast<std::uint8_t>(c.a * a);
            strokePolygon(l.points, m, l.strokeWidth, c, false);
            break;
        }
        case Kind::Rect: {
            auto& r = static_cast<const Rect&>(obj);
            fillAndStroke(roundedRect(r.contentBox(), r.cornerRadius), m, r.fill, r.stroke,
                          r.strokeWidth, a);
            break;
        }
        case Kind::Circle: {
            auto& c = static_cast<const Circle&>(obj);
            Box b = c.contentBox();
            fillAndStroke(
                circlePoints({b.x + c.radius, b.y + c.radius}, c.radius, c.radius * pixelScale(m)),
                m, c.fill, c.stroke, c.strokeWidth, a);
            break;
        }
    }

    // Without an earlier clip, null turns clipping off again.
    if (obj.mask()) SDL_RenderSetClipRect(sdl_, hadClip ? &oldClip : nullptr);
}

// Measured from the output itself, because contentScale_ still belongs to the last thing drawn,
// and is 1 before the first.
bool Renderer::outputWantsHi() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    return std::min(static_cast<float>(w) / kContentWidth,
                    static_cast<float>(h) / kContentHeight) >= 2;
}

bool Renderer::prepare(const DisplayObject& root) {
    return pictures_.prepare(root, outputWantsHi());
}

void Renderer::decodeSoon(std::vector<std::string> files) {
    pictures_.begin(std::move(files), outputWantsHi());
}

}  // namespace engine
