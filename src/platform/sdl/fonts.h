// The fonts text is drawn with: a CJK font found through fontconfig (or given on the command
// line) and a Latin fallback for any character the CJK font lacks.
#pragma once

#include <cstdint>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

namespace vm::sdl {

struct FontFile {
  std::string path;
  long index = 0;  // face inside a collection (.ttc)
  std::string family;
};

// The first installed of the preferred CJK families (Noto Sans CJK SC, WenQuanYi Micro
// Hei, Droid Sans Fallback), else any scalable font covering Simplified Chinese.
std::optional<FontFile> findCjkFont();
// DejaVu Sans, else whatever fontconfig offers for Latin text.
std::optional<FontFile> findLatinFont();

// The fonts, looked up through fontconfig on a worker from the moment the set is made (with
// no fontconfig cache that scan takes a good part of a second) and opened when text first
// asks for them, so a frame without text never waits for them.
class FontSet {
 public:
  // `overridePath` (when not empty) is used instead of the CJK font found by fontconfig.
  explicit FontSet(const std::string& overridePath = {});
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  bool ok() { return load(), probe_[0] != nullptr; }
  const FontFile& primary() { return load(), files_[0]; }
  const std::optional<FontFile>& fallback() { return load(), fallbackFile_; }
  // Whether the fonts are open: false until something asked for one.
  bool loaded() const { return loaded_; }

  // Which font draws a character: 0 the CJK font, 1 the fallback, -1 neither.
  int fontFor(char32_t cp);
  bool provides(char32_t cp) { return fontFor(cp) >= 0; }
  // The font set to a pixel size; `which` 0 or 1. Null if unavailable. The pointer is the
  // same for every size: use it before asking for another size.
  TTF_Font* font(int px, int which);
  // Horizontal advance of a character at a pixel size.
  float advance(char32_t cp, int px);
  int lineHeight(int px);
  // Where a character's glyph has ink at a pixel size: `top` above and `bottom` below the
  // baseline (pixels; bottom is negative below it), with the ascent of the font that draws
  // it. `ink` is false for a blank.
  struct Glyph {
    int ascent = 0, top = 0, bottom = 0;
    bool ink = false;
  };
  const Glyph& glyph(char32_t cp, int px);

 private:
  struct Found {
    std::optional<FontFile> cjk, latin;
  };
  // Waits for the lookup, then opens the fonts; once.
  void load();

  std::string overridePath_;
  std::future<Found> lookup_;
  bool loaded_ = false;
  FontFile files_[2];
  std::optional<FontFile> fallbackFile_;
  // One face per font file, switched between pixel sizes as needed: a face of a large CJK
  // font costs megabytes, so one per size would not do.
  TTF_Font* probe_[2] = {nullptr, nullptr};
  int size_[2] = {16, 16};
  std::unordered_map<char32_t, signed char> cover_;
  std::unordered_map<uint64_t, float> advances_;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  bool ttfInit_ = false;
};

}  // namespace vm::sdl
