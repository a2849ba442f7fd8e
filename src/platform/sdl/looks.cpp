/*
 * Turns named look files and generated rounded boxes into textures of the exact pixel size asked
 * for. find() resolves a look's name to a loaded file, and texture() or panel() returns a cached
 * texture or makes one. Files and name lookups are remembered even when nothing was found, while
 * endFrame() drops textures that have gone unused. The library owns every texture, so callers
 * should ask again for each frame instead of keeping the pointer.
 */
#include "platform/sdl/looks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include <SDL_image.h>

#include "platform/sdl/assets.h"
#include "platform/sdl/raster_cache.h"

namespace vm::sdl {

namespace {
constexpr uint64_t kKeepFrames = 150;

// The whitespace required before the name keeps "width" from matching inside "stroke-width", and
// [^>]* keeps the search within the root tag. Fractions round to the nearest pixel, so "10.5"
// gives 11; a missing attribute gives 0.
int parseLength(const std::string& svg, const char* attr) {
  // width="640" or width="640px" on the root element.
  std::regex re(std::string("<svg[^>]*\\s") + attr + "\\s*=\\s*\"([0-9.]+)");
  std::smatch m;
  if (std::regex_search(svg, m, re)) return int(std::stod(m[1].str()) + 0.5);
  return 0;
}

std::optional<SDL_Color> parseTextColor(const std::string& svg) {
  std::regex re("<svg[^>]*data-text-color\\s*=\\s*\"#([0-9a-fA-F]{6})\"");
  std::smatch m;
  if (!std::regex_search(svg, m, re)) return std::nullopt;
  unsigned v = unsigned(std::stoul(m[1].str(), nullptr, 16));
  // The narrowing casts drop the higher channels: for 8a3d60, v >> 8 is 0x8a3d and the cast leaves
  // 0x3d as green.
  return SDL_Color{Uint8(v >> 16), Uint8(v >> 8), Uint8(v), 255};
}
// The SVG with its root element set to w x h pixels: its viewBox is stretched to fill them
// unless the file asks for another preserveAspectRatio (a background may say "slice").
std::string sizedSvg(const std::string& svg, int w, int h, int ownW, int ownH) {
  size_t open = svg.find("<svg");
  if (open == std::string::npos) return svg;
  size_t close = svg.find('>', open);
  if (close == std::string::npos) return svg;
  // Holds the root tag without its closing '>', so attributes can simply be appended.
  std::string tag = svg.substr(open, close - open);
  auto drop = [&tag](const char* attr) {
    std::regex re(std::string("\\s") + attr + "\\s*=\\s*(\"[^\"]*\"|'[^']*')");
    tag = std::regex_replace(tag, re, "");
  };
  bool hasViewBox = tag.find("viewBox") != std::string::npos;
  bool hasAspect = tag.find("preserveAspectRatio") != std::string::npos;
  drop("width");
  drop("height");
  tag += " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"";
  // Without a viewBox the drawing would keep its own scale inside the new size. A 100 x 50 file
  // drawn at 200 x 100 gets "0 0 100 50" and so doubles.
  if (!hasViewBox && ownW > 0 && ownH > 0)
    tag += " viewBox=\"0 0 " + std::to_string(ownW) + " " + std::to_string(ownH) + "\"";
  if (!hasAspect) tag += " preserveAspectRatio=\"none\"";
  return svg.substr(0, open) + tag + svg.substr(close);
}

// Whether every pixel of a surface is fully opaque.
bool coversEveryPixel(SDL_Surface* s) {
  // No alpha channel means nothing can show through. Pixel formats that are not 4 bytes, and
  // surfaces that cannot be locked, are reported as not opaque, the cautious answer.
  if (!s->format->Amask) return true;
  if (s->format->BytesPerPixel != 4 || SDL_LockSurface(s) != 0) return false;
  bool all = true;
  const Uint32 mask = s->format->Amask;
  for (int y = 0; all && y < s->h; ++y) {
    // Rows are stepped by pitch in bytes, since a row may be padded beyond its w pixels.
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const char*>(s->pixels) + size_t(y) * size_t(s->pitch));
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & mask) != mask) {
        all = false;
        break;
      }
  }
  SDL_UnlockSurface(s);
  return all;
}

}  // namespace

LookLibrary::LookLibrary(SDL_Renderer* renderer, std::filesystem::path looksDir,
                         std::vector<std::filesystem::path> moreDirs)
    : renderer_(renderer), dir_(std::move(looksDir)), moreDirs_(std::move(moreDirs)) {}

LookLibrary::~LookLibrary() {
  // An entry whose picture could not be made has no texture. The renderer must still exist here,
  // because destroying it frees its textures too.
  for (auto& [k, e] : textures_)
    if (e.tex) SDL_DestroyTexture(e.tex);
}

const LookLibrary::Svg* LookLibrary::load(const std::string& file) { return loadFrom(dir_, file, false); }

// The full path is the key, so the same file name in two directories gives two entries. A file
// that is missing or refused is stored as empty and not tried again. Entries must stay where they
// are: find() keeps pointers to them, and texture() builds its keys from their addresses.
const LookLibrary::Svg* LookLibrary::loadFrom(const std::filesystem::path& dir, const std::string& file,
                                              bool raster) {
  std::string key = (dir / file).string();
  auto it = files_.find(key);
  if (it != files_.end()) return it->second ? &*it->second : nullptr;
  std::optional<Svg> svg;
  std::ifstream in;
  if (isPlainAssetName(file)) in.open(dir / file, std::ios::binary);
  if (in.is_open()) {
    std::ostringstream ss;
    ss << in.rdbuf();
    Svg s;
    s.bytes = ss.str();
    const std::string& b = s.bytes;
    if (raster) {
      // A PNG's size is in its header; anything else is no look.
      s.raster = true;
      // Width and height are big-endian numbers at bytes 16 and 20, so at least 24 bytes are
      // needed. The bytes 00 00 02 80 give 2 * 256 + 128 = 640. A side outside 1 to 4096 makes the
      // file count as absent.
      if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        auto be32 = [&b](size_t at) {
          return int((unsigned char)b[at]) << 24 | int((unsigned char)b[at + 1]) << 16 |
                 int((unsigned char)b[at + 2]) << 8 | int((unsigned char)b[at + 3]);
        };
        s.w = be32(16);
        s.h = be32(20);
        s.drawsShapes = true;
        if (s.w > 0 && s.h > 0 && s.w <= 4096 && s.h <= 4096) svg = std::move(s);
      }
    } else {
      // Unlike a PNG, an SVG is accepted without a size; w and h are then 0, and sizedSvg() adds
      // no viewBox from them.
      s.w = parseLength(b, "width");
      s.h = parseLength(b, "height");
      s.textColor = parseTextColor(b);
      s.textCentered = std::regex_search(b, std::regex("<svg[^>]*data-text-align\\s*=\\s*\"center\""));
      std::smatch inset;
      if (std::regex_search(b, inset, std::regex("<svg[^>]*data-text-inset\\s*=\\s*\"([0-9.]+)\"")))
        s.textInset = std::stof(inset[1].str());
      std::smatch top;
      if (std::regex_search(b, top, std::regex("<svg[^>]*data-text-top\\s*=\\s*\"([0-9.]+)\"")))
        s.textTop = std::stof(top[1].str());
      std::smatch bottom;
      if (std::regex_search(b, bottom, std::regex("<svg[^>]*data-text-bottom\\s*=\\s*\"([0-9.]+)\"")))
        s.textBottom = std::stof(bottom[1].str());
      // Records whether any drawing element occurs. The character required after the name stops
      // "<line" from matching "<linearGradient".
      s.drawsShapes = std::regex_search(
          b, std::regex("<(rect|path|circle|ellipse|polygon|polyline|line|image|use|text)[\\s/>]"));
      svg = std::move(s);
    }
  }
  auto [pos, ins] = files_.emplace(std::move(key), std::move(svg));
  return pos->second ? &*pos->second : nullptr;
}

const LookLibrary::Svg* LookLibrary::named(const std::string& name) {
  // The main directory wins over the extra ones, which are searched in order with SVG before PNG.
  // PNG files are looked for only in the extra directories.
  if (const Svg* s = load(name + ".svg")) return s;
  for (const std::filesystem::path& d : moreDirs_) {
    if (const Svg* s = loadFrom(d, name + ".svg", false)) return s;
    if (const Svg* s = loadFrom(d, name + ".png", true)) return s;
  }
  return nullptr;
}

const LookLibrary::Svg* LookLibrary::find(const std::string& look, int state,
                                          const std::string& label) {
  if (look.empty()) return nullptr;
  std::string key = look + '|' + std::to_string(state) + '|' + label;
  auto it = resolved_.find(key);
  if (it != resolved_.end()) return it->second;
  // Goes from the most specific name to the plain one. For "exit.quitBtn" with state 1 and no
  // label it tries "exit.quitBtn-1", then "exit.quitBtn"; a label's variant would come before
  // both. A null result is remembered as well.
  const Svg* s = nullptr;
  if (!label.empty()) s = named(look + "-" + label);
  if (!s && state > 0) s = named(look + "-" + std::to_string(state));
  if (!s) s = named(look);
  resolved_.emplace(std::move(key), s);
  return s;
}

SDL_Texture* LookLibrary::rasterise(const std::string& key, const std::string& bytes, int w, int h) {
  auto it = textures_.find(key);
  if (it == textures_.end()) {
    Entry e;
    // The disk cache, when set, is asked first with the SVG text and size; a picture rendered here
    // is stored there for next time.
    SDL_Surface* s = disk_ ? disk_->load(bytes, w, h) : nullptr;
    if (!s) {
      // SDL reads straight from `bytes` without copying, so the string must outlive the reader.
      SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
      s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
      if (rw) SDL_RWclose(rw);
      if (s && disk_) disk_->store(bytes, w, h, s);
      ++rasterised_;
    }
    if (s) {
      e.tex = SDL_CreateTextureFromSurface(renderer_, s);
      // Tested on the surface, while its pixels are still at hand.
      if (e.tex && coversEveryPixel(s)) opaque_.insert(e.tex);
      SDL_FreeSurface(s);
      if (e.tex) SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
    }
    // A failure is stored with a null texture, so a broken picture is not rendered again at each
    // request.
    it = textures_.emplace(key, e).first;
  }
  it->second.lastUsed = frame_;
  return it->second.tex;
}

SDL_Texture* LookLibrary::texture(const Svg& svg, int w, int h) {
  w = std::clamp(w, 1, 4096);
  h = std::clamp(h, 1, 4096);
  char buf[64];
  // The file's address and the size identify the texture. The leading "f" keeps these keys apart
  // from those of box(), which start with "b".
  std::snprintf(buf, sizeof buf, "f%p|%dx%d", static_cast<const void*>(&svg), w, h);
  if (auto it = textures_.find(buf); it != textures_.end()) {
    it->second.lastUsed = frame_;
    return it->second.tex;
  }
  if (svg.raster) return scaled(buf, svg.bytes, w, h);
  // The disk cache sees the SVG text after resizing, not the file's own bytes.
  return rasterise(buf, sizedSvg(svg.bytes, w, h, svg.w, svg.h), w, h);
}

SDL_Texture* LookLibrary::scaled(const std::string& key, const std::string& bytes, int w, int h) {
  Entry e;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  SDL_Surface* img = rw ? IMG_LoadPNG_RW(rw) : nullptr;
  if (rw) SDL_RWclose(rw);
  // The smooth stretch needs source and target in the same 32-bit format, whatever format the PNG
  // had.
  SDL_Surface* argb = img ? SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (img) SDL_FreeSurface(img);
  SDL_Surface* out = argb ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
  if (out) {
    // Drawn at its own pixels: shrunk smoothly from the picture once, then copied 1:1.
    SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
    // Blending is off so that the fallback copies alpha as it is instead of mixing the picture
    // into the empty target.
    if (SDL_SoftStretchLinear(argb, nullptr, out, nullptr) != 0) SDL_BlitScaled(argb, nullptr, out, nullptr);
    ++rasterised_;
    e.tex = SDL_CreateTextureFromSurface(renderer_, out);
    if (e.tex && coversEveryPixel(out)) opaque_.insert(e.tex);
    if (e.tex) SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(out);
  }
  if (argb) SDL_FreeSurface(argb);
  e.lastUsed = frame_;
  return textures_.emplace(key, e).first->second.tex;
}

SDL_Color LookLibrary::panelColor(const std::string& look) {
  // FNV-1a of the name picks a hue; pastel = high lightness, soft saturation.
  uint32_t hsh = 2166136261u;
  for (unsigned char c : look) hsh = (hsh ^ c) * 16777619u;
  float hue = float(hsh % 360);
  float s = 0.55f, l = 0.84f;
  // With these constants c is (1 - 0.68) * 0.55 = 0.176 and m below is 0.84 - 0.088 = 0.752, so
  // channels run from 191 to 236 whatever the hue.
  float c = (1 - std::abs(2 * l - 1)) * s;
  float hp = hue / 60.0f;
  // The middle channel rises and falls between the hue's sixths. Hue 90 gives hp 1.5 and x = c /
  // 2, so the colour is 214, 236, 191.
  float x = c * (1 - std::abs(std::fmod(hp, 2.0f) - 1));
  float r = 0, g = 0, b = 0;
  if (hp < 1) { r = c; g = x; }
  else if (hp < 2) { r = x; g = c; }
  else if (hp < 3) { g = c; b = x; }
  else if (hp < 4) { g = x; b = c; }
  else if (hp < 5) { r = x; b = c; }
  else { r = c; b = x; }
  float m = l - c / 2;
  return SDL_Color{Uint8((r + m) * 255), Uint8((g + m) * 255), Uint8((b + m) * 255), 255};
}

namespace {
// Two per cent of the shorter side, held between 1.5 and 3: a 100 x 60 panel computes 1.2 and gets
// 1.5, a 500 x 330 one computes 6.6 and gets 3.
float panelStroke(int w, int h) { return std::min(3.0f, std::max(1.5f, float(std::min(w, h)) * 0.02f)); }
// At most 18, and never more than a quarter of either side: 100 x 40 gives 10.
float panelRadius(int w, int h) { return std::min({18.0f, float(w) * 0.25f, float(h) * 0.25f}); }
}  // namespace

SDL_Texture* LookLibrary::panel(const std::string& look, int w, int h) {
  SDL_Color c = panelColor(look);
  // The edge is the fill at three quarters of its brightness, so a channel of 236 becomes 177.
  SDL_Color edge{Uint8(c.r * 3 / 4), Uint8(c.g * 3 / 4), Uint8(c.b * 3 / 4), 255};
  return box(c, edge, w, h, panelRadius(w, h), panelStroke(w, h));
}

float LookLibrary::panelInset(int w, int h) {
  // Clear of the stroke and of the corners' curve where a line of text would meet it.
  return panelStroke(w, h) + panelRadius(w, h) * 0.3f;
}

SDL_Texture* LookLibrary::box(SDL_Color fill, SDL_Color stroke, int w, int h, float radius,
                              float strokeW) {
  w = std::clamp(w, 1, 4096);
  h = std::clamp(h, 1, 4096);
  char key[96];
  // Radius and stroke go into the key with one decimal, the same precision the SVG below uses for
  // them.
  std::snprintf(key, sizeof key, "b%02x%02x%02x%02x/%02x%02x%02x%02x|%dx%d|%.1f|%.1f", fill.r,
                fill.g, fill.b, fill.a, stroke.r, stroke.g, stroke.b, stroke.a, w, h, radius,
                strokeW);
  if (auto it = textures_.find(key); it != textures_.end()) {
    it->second.lastUsed = frame_;
    return it->second.tex;
  }
  char svg[640];
  // A stroke is centred on the outline, so the rectangle is inset by half its width to keep the
  // stroke inside the picture. With a stroke of 3 and a width of 100 it starts at 1.5 and is 97
  // wide, and the outer edge lands on 0 and 100.
  std::snprintf(svg, sizeof svg,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\">"
                "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" rx=\"%.1f\" "
                "fill=\"#%02x%02x%02x\" fill-opacity=\"%.3f\" stroke=\"#%02x%02x%02x\" "
                "stroke-opacity=\"%.3f\" stroke-width=\"%.1f\"/></svg>",
                w, h, strokeW / 2, strokeW / 2, w - strokeW, h - strokeW, radius, fill.r, fill.g,
                fill.b, fill.a / 255.0, stroke.r, stroke.g, stroke.b, stroke.a / 255.0, strokeW);
  return rasterise(key, svg, w, h);
}

void LookLibrary::endFrame() {
  ++frame_;
  // Sweeping only on each 30th frame spares the others the walk through the map. A texture last
  // used at frame 10 survives the sweep at 150 (140 frames old) and goes at 180 (170 old).
  if (frame_ % 30 != 0) return;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      // Must go along with the texture: a later texture could be given the same address and would
      // wrongly count as opaque.
      opaque_.erase(it->second.tex);
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace vm::sdl
