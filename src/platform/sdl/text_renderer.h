// Draws text with the font set: lays it out into lines and keeps each rendered line as a
// texture, so a line being typed re-renders only its last, growing line.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "platform/sdl/fonts.h"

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
    int lineHeight = 0;
    int px = 0;
    float height() const { return float(lineHeight) * float(lines.size()); }
  };
  // Breaks text into lines no wider than maxWidthPx (no limit when <= 0).
  Laid layout(const std::string& text, int px, float maxWidthPx);
  // Draws laid-out text in a pixel box: centred lines (and block) when `center`, else from
  // the top left. Colour and alpha tint the white glyphs.
  void draw(const Laid& laid, float x, float y, float w, float h, bool center, SDL_Color color);
  // One rendered line (white glyphs on transparency), cached; null for an empty line.
  SDL_Texture* lineTexture(const std::string& line, int px, int* w, int* h);
  // Call once per drawn frame: lines not used for a while are dropped.
  void endFrame();

  size_t cachedLines() const { return cache_.size(); }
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
  FontSet& fonts_;
  std::unordered_map<std::string, Entry> cache_;
  uint64_t frame_ = 0;
  uint64_t rendered_ = 0;
};

}  // namespace vm::sdl
