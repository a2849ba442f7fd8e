// Looks: a clip's look name and state map to assets/looks/<look>-<state label>.svg, then
// <look>-<state number>.svg, then <look>.svg. Each is rasterised at the size it is drawn
// and kept as a texture. A look without a file is drawn as a rounded pastel panel.
// Further folders (the thumbnails made at build from the card pictures) are searched after
// the first for each of those names, and there a look may also be a picture: <name>.png.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <SDL.h>

namespace vm::sdl {

class RasterCache;

class LookLibrary {
 public:
  LookLibrary(SDL_Renderer* renderer, std::filesystem::path looksDir,
              std::vector<std::filesystem::path> moreDirs = {});
  ~LookLibrary();
  LookLibrary(const LookLibrary&) = delete;
  LookLibrary& operator=(const LookLibrary&) = delete;

  struct Svg {
    std::string bytes;
    int w = 0, h = 0;             // its own size
    std::optional<SDL_Color> textColor;  // data-text-color="#rrggbb" on the root element
    bool textCentered = false;           // data-text-align="center": a caption, centred
    // data-text-inset="N": how far inside its edges (in its own units) text must keep, clear
    // of its border and rounded corners.
    float textInset = 0;
    // data-text-top="N": text keeps below this line (in its own units), clear of a picture
    // drawn above it.
    float textTop = 0;
    // data-text-bottom="N": text keeps above this line (its own units from the top), clear of
    // buttons placed below it.
    float textBottom = 0;
    // Draws anything at all: an empty picture frames no text.
    bool drawsShapes = false;
    // A PNG picture rather than an SVG: scaled to the size it is drawn.
    bool raster = false;
  };
  // The file for a look in a state, or null when there is none.
  const Svg* find(const std::string& look, int state, const std::string& label);
  // The look rasterised at w x h pixels (cached).
  SDL_Texture* texture(const Svg& svg, int w, int h);
  // The fallback panel of a look at w x h pixels (cached): a rounded rectangle whose pastel
  // fill comes from a hash of the look name.
  SDL_Texture* panel(const std::string& look, int w, int h);
  static SDL_Color panelColor(const std::string& look);
  // How far inside a fallback panel of w x h pixels text keeps, clear of its border.
  static float panelInset(int w, int h);
  // A rounded box of given colours at w x h pixels (cached); radius in pixels.
  SDL_Texture* box(SDL_Color fill, SDL_Color stroke, int w, int h, float radius, float strokeW);
  void endFrame();
  // While set, looks are first sought in `cache` and what is rasterised is kept there (the
  // backend sets it for a launch's first frame).
  void setDiskCache(RasterCache* cache) { disk_ = cache; }

  // Whether a texture of this library covers every one of its pixels (no transparency).
  bool opaque(SDL_Texture* t) const { return opaque_.count(t) != 0; }

  uint64_t rasterised() const { return rasterised_; }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  struct Entry {
    SDL_Texture* tex = nullptr;
    uint64_t lastUsed = 0;
  };
  const Svg* load(const std::string& file);
  const Svg* loadFrom(const std::filesystem::path& dir, const std::string& file, bool raster);
  // The look's file of that name (without extension) in the first folder holding it.
  const Svg* named(const std::string& name);
  SDL_Texture* rasterise(const std::string& key, const std::string& bytes, int w, int h);
  // A PNG look scaled to w x h pixels (kept under `key`).
  SDL_Texture* scaled(const std::string& key, const std::string& bytes, int w, int h);

  SDL_Renderer* renderer_;
  std::filesystem::path dir_;
  std::vector<std::filesystem::path> moreDirs_;
  std::unordered_map<std::string, std::optional<Svg>> files_;      // file name -> contents
  std::unordered_map<std::string, const Svg*> resolved_;           // look|state|label -> file
  std::unordered_map<std::string, Entry> textures_;
  std::unordered_set<SDL_Texture*> opaque_;
  uint64_t frame_ = 0;
  uint64_t rasterised_ = 0;
  RasterCache* disk_ = nullptr;
};

}  // namespace vm::sdl
