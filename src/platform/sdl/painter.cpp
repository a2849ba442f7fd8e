/*
 * Draws through an SDL renderer either at once or by recording operations, so that a frame can be
 * compared with the one before and repainted in part. While recording, add() stores each operation
 * with the clip and texture state in force at that moment. damage() compares two such lists and
 * returns the rectangles where the picture may differ. replay() then draws a list again inside one
 * rectangle, skipping what an opaque operation would cover. Both rest on PaintOp::bounds(), which
 * must take in every pixel an operation can touch.
 */
#include "platform/sdl/painter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace vm::sdl {

namespace {

bool empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

// Rectangles that merely touch share no pixel: {0,0,10,10} and {10,0,5,5} give x0 = x1 = 10, so
// the result is empty.
SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return x1 > x0 && y1 > y0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{0, 0, 0, 0};
}

// The smallest rectangle around both. An empty input would still stretch it, so damage() passes in
// non-empty ones.
SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

// Widened before multiplying, so that large sizes don't overflow an int.
long long area(const SDL_Rect& r) { return empty(r) ? 0 : (long long)r.w * r.h; }

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Whether an operation sets every pixel of `area` whatever was there before: a plain copy
// or an opaque fill over all of it.
bool hides(const PaintOp& op, const SDL_Rect& area) {
  // Float operations don't count, because their bounds are widened beyond the pixels they are sure
  // to fill. The bounds include the clip, so a clipped operation counts only if its clip covers
  // the area too.
  bool opaque = (op.kind == PaintOp::Copy && op.blend == SDL_BLENDMODE_NONE) ||
                (op.kind == PaintOp::Fill && (op.blend == SDL_BLENDMODE_NONE || op.colour.a == 255));
  return opaque && contains(op.bounds(), area);
}

// A float rectangle widened to the whole pixels it can touch, a pixel more on each side for
// how renderers round.
SDL_Rect outward(const SDL_FRect& f) {
  // For x = 10.2 and w = 5.5 the edges become 10 - 1 = 9 and 16 + 1 = 17, a width of 8.
  int x0 = int(std::floor(f.x)) - 1, y0 = int(std::floor(f.y)) - 1;
  int x1 = int(std::ceil(f.x + f.w)) + 1, y1 = int(std::ceil(f.y + f.h)) + 1;
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

// Equal operations get equal hashes, since everything mixed in is either compared by operator== or
// derived from what it compares. Flip, blend and the exact clip are left out, so different
// operations can share a hash and damage() still compares them in full.
uint64_t hashOf(const PaintOp& op) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(op.kind);
  mix(uint64_t(reinterpret_cast<uintptr_t>(op.tex)));
  mix((uint64_t(op.colour.r) << 24) | (uint64_t(op.colour.g) << 16) | (uint64_t(op.colour.b) << 8) | op.colour.a);
  SDL_Rect b = op.bounds();
  mix((uint64_t(uint32_t(b.x)) << 32) | uint32_t(b.y));
  mix((uint64_t(uint32_t(b.w)) << 32) | uint32_t(b.h));
  return h;
}

}  // namespace

// The pixels the operation may change, cut to its clip. Anything without size comes back as the
// same zero rectangle.
SDL_Rect PaintOp::bounds() const {
  SDL_Rect b = (kind == CopyF || kind == FillF) ? outward(frect) : rect;
  return clipped ? intersect(b, clip) : (empty(b) ? SDL_Rect{0, 0, 0, 0} : b);
}

// Compares what decides the drawing: the clip counts only when it is on, and only the rectangle
// that the kind uses is looked at. Textures are compared by pointer, so equality says nothing
// about their pixels.
bool PaintOp::operator==(const PaintOp& o) const {
  if (kind != o.kind || flip != o.flip || blend != o.blend || clipped != o.clipped || tex != o.tex ||
      colour.r != o.colour.r || colour.g != o.colour.g || colour.b != o.colour.b || colour.a != o.colour.a)
    return false;
  if (clipped && !SDL_RectEquals(&clip, &o.clip)) return false;
  if (kind == CopyF || kind == FillF)
    return frect.x == o.frect.x && frect.y == o.frect.y && frect.w == o.frect.w && frect.h == o.frect.h;
  return SDL_RectEquals(&rect, &o.rect);
}

// Drops the operations recorded before but keeps the current clip, which also applies to the new
// ones.
void Painter::startRecording() {
  recording_ = true;
  ops_.clear();
}

void Painter::add(PaintOp op) {
  op.clipped = clipped_;
  op.clip = clip_;
  if (op.tex) {
    // SDL keeps colour, alpha and blend mode on the texture, and the caller may change them before
    // the replay. They are read now so that issue() can set them again.
    SDL_GetTextureColorMod(op.tex, &op.colour.r, &op.colour.g, &op.colour.b);
    SDL_GetTextureAlphaMod(op.tex, &op.colour.a);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(op.tex, &mode);
    op.blend = uint8_t(mode);
  }
  // Operations that can't touch a pixel are left out, which spares both the comparison and the
  // replay.
  if (!empty(op.bounds())) ops_.push_back(op);
}

void Painter::copy(SDL_Texture* t, const SDL_Rect& dst, int flip) {
  if (!recording_) {
    if (flip == SDL_FLIP_NONE)
      SDL_RenderCopy(r_, t, nullptr, &dst);
    else
      SDL_RenderCopyEx(r_, t, nullptr, &dst, 0, nullptr, SDL_RendererFlip(flip));
    return;
  }
  PaintOp op;
  op.kind = PaintOp::Copy;
  op.tex = t;
  op.rect = dst;
  op.flip = uint8_t(flip);
  add(op);
}

void Painter::copy(SDL_Texture* t, const SDL_FRect& dst, int flip) {
  if (!recording_) {
    if (flip == SDL_FLIP_NONE)
      SDL_RenderCopyF(r_, t, nullptr, &dst);
    else
      SDL_RenderCopyExF(r_, t, nullptr, &dst, 0, nullptr, SDL_RendererFlip(flip));
    return;
  }
  PaintOp op;
  op.kind = PaintOp::CopyF;
  op.tex = t;
  op.frect = dst;
  op.flip = uint8_t(flip);
  add(op);
}

void Painter::fill(const SDL_Rect& r, SDL_Color c) {
  if (!recording_) {
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(r_, &r);
    return;
  }
  PaintOp op;
  op.kind = PaintOp::Fill;
  op.rect = r;
  op.colour = c;
  add(op);
}

void Painter::fill(const SDL_FRect& r, SDL_Color c) {
  if (!recording_) {
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(r_, &r);
    return;
  }
  PaintOp op;
  op.kind = PaintOp::FillF;
  op.frect = r;
  op.colour = c;
  add(op);
}

void Painter::clear(SDL_Color c) {
  if (!recording_) {
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(r_);
    return;
  }
  int w = 0, h = 0;
  // Recorded as a fill of the whole output without blending. hides() recognises that, so a replay
  // can skip whatever came before the clear.
  SDL_GetRendererOutputSize(r_, &w, &h);
  PaintOp op;
  op.kind = PaintOp::Fill;
  op.rect = SDL_Rect{0, 0, w, h};
  op.colour = c;
  op.blend = SDL_BLENDMODE_NONE;
  bool wasClipped = clipped_;
  // SDL_RenderClear ignores the clip, so the recorded fill must as well. add() stamps the current
  // clip on each operation, hence the clip is switched off around it.
  clipped_ = false;
  add(op);
  clipped_ = wasClipped;
}

// Remembered in both modes, since add() copies it into operations. While recording, the renderer's
// own clip is left alone and replay() sets it instead.
void Painter::clip(const SDL_Rect* r) {
  clipped_ = r != nullptr;
  clip_ = r ? *r : SDL_Rect{};
  if (!recording_) SDL_RenderSetClipRect(r_, r);
}

// Puts back the state that add() captured before drawing. The texture keeps these settings
// afterwards.
void Painter::issue(const PaintOp& op) {
  switch (op.kind) {
    case PaintOp::Copy:
    case PaintOp::CopyF:
      SDL_SetTextureColorMod(op.tex, op.colour.r, op.colour.g, op.colour.b);
      SDL_SetTextureAlphaMod(op.tex, op.colour.a);
      SDL_SetTextureBlendMode(op.tex, SDL_BlendMode(op.blend));
      if (op.kind == PaintOp::Copy && op.flip == SDL_FLIP_NONE)
        SDL_RenderCopy(r_, op.tex, nullptr, &op.rect);
      else if (op.kind == PaintOp::Copy)
        SDL_RenderCopyEx(r_, op.tex, nullptr, &op.rect, 0, nullptr, SDL_RendererFlip(op.flip));
      else if (op.flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(r_, op.tex, nullptr, &op.frect);
      else
        SDL_RenderCopyExF(r_, op.tex, nullptr, &op.frect, 0, nullptr, SDL_RendererFlip(op.flip));
      break;
    case PaintOp::Fill:
    case PaintOp::FillF:
      SDL_SetRenderDrawColor(r_, op.colour.r, op.colour.g, op.colour.b, op.colour.a);
      SDL_SetRenderDrawBlendMode(r_, SDL_BlendMode(op.blend));
      if (op.kind == PaintOp::Fill)
        SDL_RenderFillRect(r_, &op.rect);
      else
        SDL_RenderFillRectF(r_, &op.frect);
      // Returns the renderer to blending, because the immediate fill() sets a colour but no blend
      // mode.
      SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
      break;
  }
}

void Painter::replay(const std::vector<PaintOp>& ops, const SDL_Rect& area) {
  // What the last operation to cover the whole area hides need not be drawn.
  size_t first = 0;
  // Searches from the end. With a clear, a copy, an opaque panel over the area and a text on top,
  // drawing starts at the panel, index 2. If nothing covers the area, it starts at 0.
  for (size_t i = ops.size(); i-- > 0;)
    if (hides(ops[i], area)) {
      first = i;
      break;
    }
  // No non-empty clip equals this, so the first operation drawn sets the clip; after that it is
  // set again only when it changes.
  SDL_Rect last{-1, -1, -1, -1};
  for (size_t i = first; i < ops.size(); ++i) {
    const PaintOp& op = ops[i];
    if (empty(intersect(op.bounds(), area))) continue;
    // Each operation keeps its own clip but is also cut to the area, so nothing outside the
    // damaged part is painted over.
    SDL_Rect c = op.clipped ? intersect(op.clip, area) : area;
    if (empty(c)) continue;
    if (!SDL_RectEquals(&c, &last)) {
      SDL_RenderSetClipRect(r_, &c);
      last = c;
    }
    issue(op);
  }
  SDL_RenderSetClipRect(r_, nullptr);
}

std::vector<SDL_Rect> damage(const std::vector<PaintOp>& before, const std::vector<PaintOp>& after,
                             const SDL_Rect& bounds, size_t maxRects, double fullShare) {
  std::vector<SDL_Rect> rects;
  auto mark = [&](const SDL_Rect& r) {
    SDL_Rect c = intersect(r, bounds);
    if (!empty(c)) rects.push_back(c);
  };

  // Pair each operation with an equal one of the frame before, in order.
  std::unordered_map<uint64_t, std::vector<size_t>> earlier;
  // Filled from the last index down, so the lowest index is at the back of each list and the
  // search below takes the earliest equal operation first.
  for (size_t i = before.size(); i-- > 0;) earlier[hashOf(before[i])].push_back(i);
  std::vector<bool> kept(before.size(), false);
  std::vector<std::pair<size_t, size_t>> pairs;  // (index in after, index in before)
  for (size_t j = 0; j < after.size(); ++j) {
    auto it = earlier.find(hashOf(after[j]));
    bool found = false;
    if (it != earlier.end()) {
      auto& list = it->second;  // ascending from the back
      for (size_t k = list.size(); k-- > 0;) {
        size_t i = list[k];
        if (before[i] == after[j]) {
          // Each earlier operation is paired once. With two equal operations before and three
          // after, the third counts as new.
          list.erase(list.begin() + long(k));
          kept[i] = true;
          pairs.push_back({j, i});
          found = true;
          break;
        }
      }
    }
    if (!found) mark(after[j].bounds());
  }
  // An operation that has gone leaves its old place to be redrawn with whatever lies beneath it.
  for (size_t i = 0; i < before.size(); ++i)
    if (!kept[i]) mark(before[i].bounds());

  // Of the pairs, the longest run in the same order stays; the others moved in the order.
  std::vector<size_t> tails, tailAt, prev(pairs.size(), SIZE_MAX);
  // Finds the longest increasing run of earlier indices. tails[k] is the smallest index that ends
  // a run of length k + 1, tailAt the pair it belongs to, and prev links each pair to the one
  // before it in its run. For A B C becoming C A B the indices are 2, 0, 1: the run is 0, 1, so A
  // and B stay and C counts as moved.
  for (size_t p = 0; p < pairs.size(); ++p) {
    size_t v = pairs[p].second;
    size_t lo = size_t(std::lower_bound(tails.begin(), tails.end(), v) - tails.begin());
    if (lo > 0) prev[p] = tailAt[lo - 1];
    if (lo == tails.size()) {
      tails.push_back(v);
      tailAt.push_back(p);
    } else {
      tails[lo] = v;
      tailAt[lo] = p;
    }
  }
  std::vector<bool> inOrder(pairs.size(), false);
  // Walks the links back from the end of the longest run; SIZE_MAX marks its start.
  for (size_t p = tailAt.empty() ? SIZE_MAX : tailAt.back(); p != SIZE_MAX; p = prev[p]) inOrder[p] = true;
  for (size_t p = 0; p < pairs.size(); ++p)
    if (!inOrder[p]) mark(after[pairs[p].first].bounds());

  // Rectangles that overlap, or whose union costs little more than they do, become one.
  constexpr long long kSlack = 48 * 48;
  // The slack is 48 * 48 = 2304 pixels. Two 10x10 rectangles at x = 0 and x = 20 cover 200 pixels
  // and their union 300, so they merge. The search restarts after each merge because the larger
  // rectangle may now reach others; it ends because every merge removes one.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        SDL_Rect u = unite(rects[i], rects[j]);
        long long both = area(rects[i]) + area(rects[j]) - area(intersect(rects[i], rects[j]));
        if (area(u) <= both + kSlack) {
          rects[i] = u;
          rects.erase(rects.begin() + long(j));
          merged = true;
          break;
        }
      }
  }
  // Still too many, so the pair whose union adds the least area is joined until the limit is met.
  // maxRects must be at least 1, since a single rectangle has no partner.
  while (rects.size() > maxRects) {
    size_t bi = 0, bj = 1;
    long long best = std::numeric_limits<long long>::max();
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        long long grow = area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
        if (grow < best) {
          best = grow;
          bi = i;
          bj = j;
        }
      }
    rects[bi] = unite(rects[bi], rects[bj]);
    rects.erase(rects.begin() + long(bj));
  }
  long long total = 0;
  for (const SDL_Rect& r : rects) total += area(r);
  // Past this share one full repaint replaces the pieces: with bounds of 1000x1000 and a share of
  // 0.5, anything over 500000 pixels returns the whole bounds. No differences give an empty list.
  if (double(total) > fullShare * double(area(bounds))) return {bounds};
  return rects;
}

}  // namespace vm::sdl
