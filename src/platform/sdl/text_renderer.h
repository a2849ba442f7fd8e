// Draws text with the font set: lays it out into lines and keeps each rendered line as a
// texture, so a line being typed re-renders only its last, growing line.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "platform/sdl/fonts.h"
#include "platform/sdl/painter.h"

namespace vm::sdl {

class TextRenderer {
 public:
  TextRenderer(SDL_Renderer* renderer, FontSet& fonts);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  struct Laid {
    std::vector<std::string> lines;
    std::vector<float> widths;
    // Each line's ink, from the top of its line (both 0 for a line without ink).
    std::vector<float> inkTops, inkBottoms;
    int lineHeight = 0;
    int px = 0;
    float height() const { return float(lineHeight) * float(lines.size()); }
    float maxWidth() const;
    // Where the glyphs' ink starts and ends, from the top of the first line; a text without
    // ink counts as its whole line boxes.
    float inkTop() const;
    float inkBottom() const;
    float inkHeight() const { return inkBottom() - inkTop(); }
  };
  // Breaks text into lines no wider than maxWidthPx (no limit when <= 0).
  Laid layout(const std::string& text, int px, float maxWidthPx);
  // Lays text out at `px`, or smaller when it must be, so that its lines, wrapped inside
  // `w`, and their ink fit a box of w x h pixels (no limit for a side <= 0). Shrinks no
  // further than `minPx`.
  Laid fit(const std::string& text, int px, float w, float h, int minPx);
  // Draws laid-out text in a pixel box: centred lines (and block) when `center`, else from
  // the top left. Colour and alpha tint the white glyphs.
  void draw(const Laid& laid, float x, float y, float w, float h, bool center, SDL_Color color);
  // Draws laid-out text with its first line's top at `top`: each line centred in `w` when
  // `center`, else from `x`. Returns the rectangle its ink covers (empty without ink).
  SDL_FRect drawAt(const Laid& laid, float x, float top, float w, bool center, SDL_Color color);
  // One rendered line (white glyphs on transparency), cached; null for an empty line.
  SDL_Texture* lineTexture(const std::string& line, int px, int* w, int* h);
  // Where lines are drawn from now on; none: straight to the renderer.
  void setPainter(Painter* p) { painter_ = p; }
  // Call once per drawn frame: lines not used for a while are dropped.
  void endFrame();

  uint64_t linesRendered() const { return rendered_; }
  FontSet& fonts() { return fonts_; }

 private:
  struct Entry {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
  };
  SDL_Surface* renderLine(const std::string& line, int px);

  SDL_Renderer* renderer_;
  Painter* painter_ = nullptr;
  FontSet& fonts_;
  std::unordered_map<std::string, Entry> cache_;
  uint64_t frame_ = 0;
  uint64_t rendered_ = 0;
};

}  // namespace vm::sdl
