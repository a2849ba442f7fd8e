// The looks the first frame of a launch rasterised, kept on disk as raw pixels so that the
// next launch shows its first frame without rasterising them again. An entry is named by a
// hash of the sized SVG text (size included) and the rasteriser's version, and carries a
// second hash and the text's length to tell a stale or foreign file; anything that does not
// match or read back whole is simply rasterised again. The folder keeps only what the last
// launch's first frame drew.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>

namespace vm::sdl {

class RasterCache {
 public:
  explicit RasterCache(std::filesystem::path dir);
  ~RasterCache();
  RasterCache(const RasterCache&) = delete;
  RasterCache& operator=(const RasterCache&) = delete;

  // The pixels kept for this SVG text at w x h, as a new surface, or null.
  SDL_Surface* load(const std::string& svg, int w, int h);
  // Remembers a rasterisation to keep (copied; written by finish()).
  void store(const std::string& svg, int w, int h, const SDL_Surface* s);
  // The first frame is shown: writes what was stored and removes the entries it did not use.
  // Failures only cost the next launch a rasterisation.
  void finish();

  int hits() const { return hits_; }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  struct Pending {
    std::string name;
    unsigned long long check;
    unsigned long long length;
    SDL_Surface* pixels;
  };
  std::filesystem::path dir_;
  std::set<std::string> used_;  // entry names this launch read or stored
  std::vector<Pending> pending_;
  int hits_ = 0;
};

}  // namespace vm::sdl
