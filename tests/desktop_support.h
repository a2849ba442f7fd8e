// What the tests that run the game in an offscreen desktop window share: the drivers that
// need no display or sound card, screenshots read back as pixels, and the way to the park
// as a returning player.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace vmtest {

// Every desktop test runs without a display or a sound card.
inline void useOffscreenDrivers() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A screenshot's pixels.
struct Shot {
  int w = 0, h = 0;
  std::vector<Uint32> px;  // ARGB
  SDL_Color at(int x, int y) const {
    Uint32 p = px[size_t(y) * size_t(w) + size_t(x)];
    return SDL_Color{Uint8(p >> 16), Uint8(p >> 8), Uint8(p), 255};
  }
  // Distinct colours, 5 bits a channel.
  size_t colours(SDL_Rect r) const {
    std::set<Uint32> s;
    for (int y = std::max(0, r.y); y < std::min(h, r.y + r.h); ++y)
      for (int x = std::max(0, r.x); x < std::min(w, r.x + r.w); ++x) {
        SDL_Color c = at(x, y);
        s.insert((Uint32(c.r >> 3) << 10) | (Uint32(c.g >> 3) << 5) | Uint32(c.b >> 3));
      }
    return s.size();
  }
  // Nearly white pixels (glyphs on a coloured button).
  int light(SDL_Rect r) const {
    int n = 0;
    for (int y = std::max(0, r.y); y < std::min(h, r.y + r.h); ++y)
      for (int x = std::max(0, r.x); x < std::min(w, r.x + r.w); ++x) {
        SDL_Color c = at(x, y);
        if (c.r > 235 && c.g > 235 && c.b > 235) ++n;
      }
    return n;
  }
  // Pixels dark enough to be glyphs of the text colour.
  int dark(SDL_Rect r) const {
    int n = 0;
    for (int y = std::max(0, r.y); y < std::min(h, r.y + r.h); ++y)
      for (int x = std::max(0, r.x); x < std::min(w, r.x + r.w); ++x) {
        SDL_Color c = at(x, y);
        if (c.r + c.g + c.b < 3 * 120) ++n;
      }
    return n;
  }
};

// A PNG written by the window, read back (empty when it cannot be read).
inline Shot loadShot(const std::filesystem::path& file) {
  Shot s;
  SDL_Surface* img = IMG_Load(file.string().c_str());
  if (!img) return s;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(img);
  if (!argb) return s;
  s.w = argb->w;
  s.h = argb->h;
  s.px.resize(size_t(s.w) * size_t(s.h));
  for (int y = 0; y < s.h; ++y)
    std::memcpy(&s.px[size_t(y) * size_t(s.w)], static_cast<char*>(argb->pixels) + y * argb->pitch,
                size_t(s.w) * 4);
  SDL_FreeSurface(argb);
  return s;
}

// The script line that makes the record a returning player's (the opening done, the names
// given, cart 1 at level 1, three talks): the scenarios' own fixture. Lines after it set
// what a test needs beyond that.
inline std::string returningPlayer() {
  return "call \"" + std::string(VELMORA_SOURCE_DIR) + "/tests/scenarios/fixtures/returning_player.vms\"\n";
}

// From launch to the park as a returning player: the record (with the script lines of
// `more`, e.g. "save set coin 500\n"), the splash dismissed, Start pressed.
inline std::string toPark(const std::string& more = "") {
  return returningPlayer() + more +
         "until title 5000\nad dismiss-splash\nframes 2\ntap startBtn\nuntil game 3000\n";
}

}  // namespace vmtest
