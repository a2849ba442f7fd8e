/*
 * Text goes through two stages: layout breaks a string into lines and measures them, and drawing
 * turns each line into a cached texture and places it. Layout reads only the font set, so fit can
 * repeat it at smaller sizes without rendering anything. Drawing looks each line up by size and
 * text, and renders it in white on a miss, so one texture serves every colour. The cache ages by a
 * frame counter that only endFrame advances, so skipping that call lets textures pile up.
 */
#include "platform/sdl/text_renderer.h"

#include <algorithm>
#include <cmath>

#include <SDL_ttf.h>

#include "platform/sdl/text_layout.h"
#include "platform/utf8.h"

namespace vm::sdl {

namespace {
constexpr uint64_t kKeepFrames = 90;   // a line unused this many drawn frames is dropped
// A soft cap: lines drawn in the frame just ended stay even when there are more of them than this.
constexpr size_t kMaxEntries = 600;
}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, FontSet& fonts)
    : renderer_(renderer), fonts_(fonts) {}

// The textures belong to the renderer passed in, so this object must go before that renderer is
// destroyed.
TextRenderer::~TextRenderer() {
  for (auto& [k, e] : cache_)
    if (e.tex) SDL_DestroyTexture(e.tex);
}

TextRenderer::Laid TextRenderer::layout(const std::string& text, int px, float maxWidthPx) {
  Laid out;
  out.px = px;
  out.lineHeight = fonts_.lineHeight(px);
  std::vector<char32_t> cps = utf8::decodeLenient(text);
  auto spans = breakLines(cps, maxWidthPx, [&](char32_t c) { return fonts_.advance(c, px); });
  for (auto& s : spans) {
    float w = 0;
    // A line is rendered with its baseline at the largest ascent of the fonts it uses.
    int ascent = 0;
    for (size_t i = s.begin; i < s.end; ++i) {
      w += fonts_.advance(cps[i], px);
      ascent = std::max(ascent, fonts_.glyph(cps[i], px).ascent);
    }
    float top = 0, bottom = 0;
    bool any = false;
    for (size_t i = s.begin; i < s.end; ++i) {
      const FontSet::Glyph& g = fonts_.glyph(cps[i], px);
      if (!g.ink) continue;
      // Glyph tops and bottoms count upwards from the baseline, line offsets downwards from the
      // line's top. With ascent 20, a glyph from 15 down to -4 gives 5 and 24.
      float t = float(ascent - g.top), b = float(ascent - g.bottom);
      top = any ? std::min(top, t) : t;
      bottom = any ? std::max(bottom, b) : b;
      any = true;
    }
    out.lines.push_back(utf8::encode(cps, s.begin, s.end));
    out.widths.push_back(w);
    out.inkTops.push_back(top);
    out.inkBottoms.push_back(bottom);
  }
  return out;
}

float TextRenderer::Laid::maxWidth() const {
  float m = 0;
  for (float w : widths) m = std::max(m, w);
  return m;
}

float TextRenderer::Laid::inkTop() const {
  for (size_t i = 0; i < lines.size(); ++i)
    if (inkBottoms[i] > inkTops[i]) return float(i) * float(lineHeight) + inkTops[i];
  return 0;
}

float TextRenderer::Laid::inkBottom() const {
  for (size_t i = lines.size(); i-- > 0;)
    if (inkBottoms[i] > inkTops[i]) return float(i) * float(lineHeight) + inkBottoms[i];
  return height();
}

TextRenderer::Laid TextRenderer::fit(const std::string& text, int px, float w, float h, int minPx) {
  px = std::max(px, 1);
  for (;;) {
    // Wrapping depends on the size, so each attempt lays the text out afresh. From 40 the sizes
    // run 36, 33, 30; with minPx 28 the next is 28, returned whether it fits or not.
    Laid l = layout(text, px, w);
    bool fits = (w <= 0 || l.maxWidth() <= w + 0.5f) && (h <= 0 || l.inkHeight() <= h + 0.5f);
    if (fits || px <= minPx) return l;
    // Shrinking by a tenth at a time keeps the largest size that fits within a pixel or two.
    px = std::max(minPx, px - std::max(1, px / 10));
  }
}

SDL_Surface* TextRenderer::renderLine(const std::string& line, int px) {
  // Runs of characters that share a font, each rendered by that font.
  std::vector<char32_t> cps = utf8::decodeLenient(line);
  struct Run {
    int which;
    std::string text;
  };
  std::vector<Run> runs;
  for (char32_t c : cps) {
    int which = std::max(0, fonts_.fontFor(c));
    // A font that cannot be had at this size falls back to font 0, like a negative index.
    if (!fonts_.font(px, which)) which = 0;
    if (runs.empty() || runs.back().which != which) runs.push_back({which, {}});
    runs.back().text += utf8::encode(c);
  }
  const SDL_Color white{255, 255, 255, 255};
  std::vector<SDL_Surface*> parts;
  int width = 0, ascent = 0, descent = 0;
  std::vector<int> ascents;
  for (auto& r : runs) {
    TTF_Font* f = fonts_.font(px, r.which);
    SDL_Surface* s = f ? TTF_RenderUTF8_Blended(f, r.text.c_str(), white) : nullptr;
    int a = f ? TTF_FontAscent(f) : 0;
    parts.push_back(s);
    ascents.push_back(a);
    if (!s) continue;
    width += s->w;
    ascent = std::max(ascent, a);
    // Runs are aligned on a common baseline. Ascents 20 and 24 with surface heights 26 and 30 give
    // ascent 24 and descent 6, and the first run is copied 4 pixels down.
    descent = std::max(descent, s->h - a);
  }
  // A single run needs no merging; its surface, possibly null, passes straight to the caller, who
  // frees it.
  if (runs.size() == 1) return parts[0];
  int height = ascent + descent;
  SDL_Surface* out = width > 0 && height > 0
                         ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)
                         : nullptr;
  int x = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    SDL_Surface* s = parts[i];
    if (!s) continue;
    if (out) {
      // Runs do not overlap: copy each one's pixels, alpha included.
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_Rect dst{x, ascent - ascents[i], s->w, s->h};
      SDL_BlitSurface(s, nullptr, out, &dst);
    }
    x += s->w;
    SDL_FreeSurface(s);
  }
  return out;
}

SDL_Texture* TextRenderer::lineTexture(const std::string& line, int px, int* w, int* h) {
  if (line.empty()) return nullptr;
  std::string key = std::to_string(px);
  // The separator ends the size, so digits at the start of the line cannot be read as part of it.
  key += '\x1f';
  key += line;
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    Entry e;
    if (SDL_Surface* s = renderLine(line, px)) {
      e.tex = SDL_CreateTextureFromSurface(renderer_, s);
      e.w = s->w;
      e.h = s->h;
      SDL_FreeSurface(s);
      if (e.tex) SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
    }
    ++rendered_;
    // A failed render is stored too, with a null texture, so it isn't retried on each draw while
    // the entry lasts.
    it = cache_.emplace(std::move(key), e).first;
  }
  it->second.lastUsed = frame_;
  if (w) *w = it->second.w;
  if (h) *h = it->second.h;
  return it->second.tex;
}

void TextRenderer::draw(const Laid& laid, float x, float y, float w, float h, bool center,
                        SDL_Color color) {
  float top = y;
  // A block taller than the box sticks out equally above and below.
  if (center) top = y + (h - laid.height()) / 2;
  drawAt(laid, x, top, w, center, color);
}

SDL_FRect TextRenderer::drawAt(const Laid& laid, float x, float top, float w, bool center, SDL_Color color) {
  SDL_FRect ink{0, 0, 0, 0};
  bool any = false;
  for (size_t i = 0; i < laid.lines.size(); ++i) {
    int tw = 0, th = 0;
    SDL_Texture* t = lineTexture(laid.lines[i], laid.px, &tw, &th);
    // An empty line draws nothing but keeps its height, since positions come from the index.
    if (!t) continue;
    float lx = center ? x + (w - float(tw)) / 2 : x;
    float ly = top + float(i) * float(laid.lineHeight);
    // The texture is shared through the cache, so the tint is set again before each copy.
    SDL_SetTextureColorMod(t, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(t, color.a);
    SDL_FRect dst{std::round(lx), std::round(ly), float(tw), float(th)};
    if (painter_)
      painter_->copy(t, dst);
    else
      SDL_RenderCopyF(renderer_, t, nullptr, &dst);
    if (laid.inkBottoms[i] <= laid.inkTops[i]) continue;
    SDL_FRect r{dst.x, dst.y + laid.inkTops[i], dst.w, laid.inkBottoms[i] - laid.inkTops[i]};
    if (!any) {
      ink = r;
    } else {
      float x0 = std::min(ink.x, r.x), y0 = std::min(ink.y, r.y);
      float x1 = std::max(ink.x + ink.w, r.x + r.w), y1 = std::max(ink.y + ink.h, r.y + r.h);
      ink = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
    }
    any = true;
  }
  return ink;
}

void TextRenderer::endFrame() {
  ++frame_;
  // A small cache is swept only every 30th frame.
  if (cache_.size() < 64 && frame_ % 30 != 0) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    bool old = frame_ - it->second.lastUsed > kKeepFrames;
    // The counter has already moved on, so a line drawn in the frame just ended has lastUsed + 1
    // equal to frame_ and is spared.
    if (old || (cache_.size() > kMaxEntries && it->second.lastUsed + 1 < frame_)) {
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace vm::sdl
