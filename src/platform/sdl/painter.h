// Where the scene's drawing goes: straight to the renderer, or recorded as a list of
// operations. A recorded frame is compared with the frame before it to find the pixels that
// changed (damage()), and only those are drawn again (replay()), over the frame SDL's
// software renderer keeps in the window; every other pixel stays as it was.
#pragma once

#include <cstdint>
#include <vector>

#include <SDL.h>

namespace vm::sdl {

struct PaintOp {
  enum Kind : uint8_t { Copy, CopyF, Fill, FillF } kind = Copy;
  uint8_t flip = SDL_FLIP_NONE;
  uint8_t blend = SDL_BLENDMODE_BLEND;
  bool clipped = false;
  SDL_Color colour{255, 255, 255, 255};  // the texture's colour and alpha mod, or the fill
  SDL_Texture* tex = nullptr;
  SDL_Rect rect{};    // Copy and Fill
  SDL_FRect frect{};  // CopyF and FillF
  SDL_Rect clip{};    // when clipped
  // The pixels it can touch (its rectangle, a pixel wider where it is fractional, inside
  // its clip); empty when it touches none.
  SDL_Rect bounds() const;
  bool operator==(const PaintOp& o) const;
};

class Painter {
 public:
  explicit Painter(SDL_Renderer* r) : r_(r) {}

  // From here on the operations are kept (the earlier ones dropped) instead of drawn.
  void startRecording();
  // Ends recording; the operations kept are ops().
  void stopRecording() { recording_ = false; }
  bool recording() const { return recording_; }
  const std::vector<PaintOp>& ops() const { return ops_; }

  // What the scene draws with; each honours the clip set last.
  void copy(SDL_Texture* t, const SDL_Rect& dst, int flip = SDL_FLIP_NONE);
  void copy(SDL_Texture* t, const SDL_FRect& dst, int flip = SDL_FLIP_NONE);
  void fill(const SDL_Rect& r, SDL_Color c);
  void fill(const SDL_FRect& r, SDL_Color c);
  void clear(SDL_Color c);       // the whole window, clip or not
  void clip(const SDL_Rect* r);  // null: the whole window

  // Draws `ops` where they meet `area`, clipped to it.
  void replay(const std::vector<PaintOp>& ops, const SDL_Rect& area);

 private:
  void add(PaintOp op);
  void issue(const PaintOp& op);

  SDL_Renderer* r_;
  bool recording_ = false;
  bool clipped_ = false;
  SDL_Rect clip_{};
  std::vector<PaintOp> ops_;
};

// The window rectangles whose pixels differ between a frame drawn by `before` and one drawn
// by `after` (each drawing over the same window area `bounds`): the operations one has and
// the other lacks, and those whose order among the rest changed. Rectangles close together
// are merged, and at most `maxRects` are returned; when they would cover more than `fullShare`
// of `bounds`, `bounds` itself is.
std::vector<SDL_Rect> damage(const std::vector<PaintOp>& before, const std::vector<PaintOp>& after,
                             const SDL_Rect& bounds, size_t maxRects = 24, double fullShare = 0.6);

}  // namespace vm::sdl
