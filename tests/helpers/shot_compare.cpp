// Compares two screenshots of the same scene drawn by different renderers: the same size,
// nearly every pixel explained by the other picture around the same place (renderers round
// colours and place or blend edges a little differently), and no region that one drew and
// the other did not.
// Usage: shot_compare A.png B.png [DIFF.png]; exit 0 when they show the same picture, 1 when
// not, 2 on a file that cannot be read. Prints what it measured; DIFF.png shows the
// differing pixels in red over a faded A.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

SDL_Surface* load(const char* file) {
  SDL_Surface* s = IMG_Load(file);
  if (!s) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return argb;
}

Uint32 at(const SDL_Surface* s, int x, int y) {
  return static_cast<const Uint32*>(s->pixels)[size_t(y) * size_t(s->pitch / 4) + size_t(x)];
}

int channelDiff(Uint32 a, Uint32 b) {
  int m = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    m = std::max(m, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
  return m;
}

// Whether the pixel of `a` at (x, y) is explained by `b` around the same place: each channel
// within the range `b` spans over the 3x3 pixels there, give or take `tol`. An edge drawn
// half a pixel apart, or blended across it, is explained; a thing one picture lacks is not.
bool explained(const SDL_Surface* a, const SDL_Surface* b, int x, int y, int tol) {
  Uint32 p = at(a, x, y);
  for (int shift = 0; shift <= 16; shift += 8) {
    int lo = 255, hi = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int nx = std::clamp(x + dx, 0, b->w - 1), ny = std::clamp(y + dy, 0, b->h - 1);
        int c = int((at(b, nx, ny) >> shift) & 0xff);
        lo = std::min(lo, c);
        hi = std::max(hi, c);
      }
    int c = int((p >> shift) & 0xff);
    if (c < lo - tol || c > hi + tol) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s A.png B.png [DIFF.png]\n", argv[0]);
    return 2;
  }
  SDL_Surface* a = load(argv[1]);
  SDL_Surface* b = load(argv[2]);
  if (!a || !b) {
    std::fprintf(stderr, "shot_compare: cannot read %s\n", !a ? argv[1] : argv[2]);
    return 2;
  }
  if (a->w != b->w || a->h != b->h) {
    std::printf("sizes differ: %dx%d and %dx%d\n", a->w, a->h, b->w, b->h);
    return 1;
  }
  // A pixel differs when the other picture does not explain it (either way round), beyond
  // the rounding of colours.
  constexpr int kTolerance = 24;
  // Blocks of 16x16 pixels: a block where many pixels differ is something drawn in one
  // picture only (a missing glyph, a look left out).
  constexpr int kBlock = 16;
  long differing = 0;
  double sum = 0;
  int worstBlock = 0, worstX = 0, worstY = 0;
  std::vector<char> off(size_t(a->w) * size_t(a->h), 0);
  for (int by = 0; by < a->h; by += kBlock)
    for (int bx = 0; bx < a->w; bx += kBlock) {
      int n = 0;
      for (int y = by; y < std::min(a->h, by + kBlock); ++y)
        for (int x = bx; x < std::min(a->w, bx + kBlock); ++x) {
          sum += channelDiff(at(a, x, y), at(b, x, y));
          if (!explained(a, b, x, y, kTolerance) || !explained(b, a, x, y, kTolerance)) {
            ++n;
            off[size_t(y) * size_t(a->w) + size_t(x)] = 1;
          }
        }
      differing += n;
      if (n > worstBlock) {
        worstBlock = n;
        worstX = bx;
        worstY = by;
      }
    }
  if (argc == 4) {
    SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, a->w, a->h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; d && y < a->h; ++y)
      for (int x = 0; x < a->w; ++x) {
        Uint32 p = at(a, x, y);
        Uint32 faded = 0xff000000u | (((p >> 18) & 0x3f) << 16) | (((p >> 10) & 0x3f) << 8) | ((p >> 2) & 0x3f);
        static_cast<Uint32*>(d->pixels)[size_t(y) * size_t(d->pitch / 4) + size_t(x)] =
            off[size_t(y) * size_t(a->w) + size_t(x)] ? 0xffff0000u : faded;
      }
    if (d) IMG_SavePNG(d, argv[3]);
    if (d) SDL_FreeSurface(d);
  }
  const double pixels = double(a->w) * double(a->h);
  const double share = double(differing) / pixels, mean = sum / pixels;
  const double worstShare = double(worstBlock) / (kBlock * kBlock);
  std::printf("%.3f%% of pixels differ, mean difference %.2f, worst %dx%d block at (%d,%d) %.0f%%\n",
              share * 100, mean, kBlock, kBlock, worstX, worstY, worstShare * 100);
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
  bool same = share <= 0.002 && mean <= 3.0 && worstShare <= 0.25;
  std::printf("%s\n", same ? "the same picture" : "NOT the same picture");
  return same ? 0 : 1;
}
