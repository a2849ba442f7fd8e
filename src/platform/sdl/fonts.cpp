/*
 * Finds a CJK and a Latin font file and answers what text layout asks: which font has a character,
 * its advance, its ink and the line height. The constructor starts the lookup on a worker, and the
 * first call that needs a font waits for it in load() and opens one face per file. Measuring then
 * goes through font(), which switches the shared face's size, and per-character results are
 * cached. One lock guards fontconfig, but a set's own state has none, so a set must not be used
 * from two threads at once.
 */
#include "platform/sdl/fonts.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <mutex>
#include <system_error>
#include <vector>

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

namespace vm::sdl {

namespace {

std::string lower(std::string s) {
  // Without the cast, a byte above 0x7f could reach tolower as a negative number, which is
  // undefined.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Matches one family for a language; only accepts the answer when fontconfig found that
// family itself (it substitutes something else otherwise) or when `family` is empty.
std::optional<FontFile> match(const std::string& family, const char* lang, char32_t mustHave) {
  if (!FcInit()) return std::nullopt;
  FcPattern* pat = FcPatternCreate();
  if (!family.empty()) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (lang) FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_REGULAR);
  // Both substitutions must come before the match: they apply the user's configuration and fill in
  // the properties left unset.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  FcPattern* m = FcFontMatch(nullptr, pat, &res);
  FcPatternDestroy(pat);
  if (!m) return std::nullopt;
  std::optional<FontFile> out;
  FcChar8* file = nullptr;
  int index = 0;
  FcBool scalable = FcFalse;
  FcPatternGetBool(m, FC_SCALABLE, 0, &scalable);
  // `file` points into m, so the path is copied into the result before m is destroyed.
  if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && scalable) {
    FcPatternGetInteger(m, FC_INDEX, 0, &index);
    bool familyOk = family.empty();
    std::string got;
    FcChar8* fam = nullptr;
    // A font may carry several family names, and any of them may be the one asked for; the first
    // is kept as its name.
    for (int i = 0; FcPatternGetString(m, FC_FAMILY, i, &fam) == FcResultMatch; ++i) {
      std::string f = reinterpret_cast<const char*>(fam);
      if (got.empty()) got = f;
      if (lower(f) == lower(family)) familyOk = true;
    }
    FcCharSet* cs = nullptr;
    bool covers = true;
    // The coverage test is skipped when mustHave is 0, and a font that reports no character set is
    // accepted.
    if (mustHave && FcPatternGetCharSet(m, FC_CHARSET, 0, &cs) == FcResultMatch)
      covers = FcCharSetHasChar(cs, FcChar32(mustHave));
    if (familyOk && covers) out = FontFile{reinterpret_cast<const char*>(file), long(index), got};
  }
  FcPatternDestroy(m);
  return out;
}

std::optional<FontFile> cjkFont() {
  for (const char* fam : {"Noto Sans CJK SC", "WenQuanYi Micro Hei", "Droid Sans Fallback"})
    if (auto f = match(fam, "zh-cn", U'林')) return f;
  return match("", "zh-cn", U'林');
}

std::optional<FontFile> latinFont() {
  if (auto f = match("DejaVu Sans", "en", U'A')) return f;
  return match("", "en", U'A');
}

// Fontconfig is used from one thread at a time: a set's worker may look up while the game
// thread does.
std::mutex& fontconfigLock() {
  static std::mutex m;
  return m;
}

}  // namespace

std::optional<FontFile> findCjkFont() {
  std::lock_guard<std::mutex> lock(fontconfigLock());
  return cjkFont();
}

std::optional<FontFile> findLatinFont() {
  std::lock_guard<std::mutex> lock(fontconfigLock());
  return latinFont();
}

FontSet::FontSet(const std::string& overridePath) : overridePath_(overridePath) {
  auto lookup = [] {
    std::lock_guard<std::mutex> lock(fontconfigLock());
    Found f;
    f.cjk = cjkFont();
    f.latin = latinFont();
    // Done under the lock, since it tears down state another lookup could be using. The results
    // are copied strings and outlive it, and a later match() initialises fontconfig again.
    FcFini();  // fontconfig is only needed to find the files
    return f;
  };
  try {
    lookup_ = std::async(std::launch::async, lookup);
  } catch (const std::system_error&) {
    lookup_ = std::async(std::launch::deferred, lookup);  // no thread to spare: at first use
  }
}

void FontSet::load() {
  if (loaded_) return;
  // Set before the work, so a failed load is not repeated and the future, which gives its result
  // only once, is not read again.
  loaded_ = true;
  Found found = lookup_.get();
  if (!TTF_WasInit()) {
    if (TTF_Init() != 0) {
      std::cerr << "velmora: cannot start the font renderer: " << TTF_GetError() << '\n';
      return;
    }
    // Remembers that this set started SDL_ttf, so the destructor shuts it down only then.
    ttfInit_ = true;
  }
  std::optional<FontFile> cjk;
  if (!overridePath_.empty()) {
    // Opened only to prove the file usable; the face that is kept is opened further down.
    if (TTF_Font* f = TTF_OpenFont(overridePath_.c_str(), 16)) {
      TTF_CloseFont(f);
      cjk = FontFile{overridePath_, 0, "(--font)"};
    } else {
      std::cerr << "velmora: cannot open font " << overridePath_ << " (" << TTF_GetError()
                << "); using the system's\n";
    }
  }
  if (!cjk) cjk = found.cjk;
  fallbackFile_ = found.latin;
  // The order is the given font, the CJK font, then the Latin one. With only a Latin font, both
  // slots name the same file.
  if (!cjk) cjk = fallbackFile_;
  if (!cjk) {
    std::cerr << "velmora: no usable font found; text will not be drawn\n";
    return;
  }
  files_[0] = *cjk;
  if (fallbackFile_) files_[1] = *fallbackFile_;
  // The size 16 must agree with the starting values of size_, because font() skips setting a size
  // it believes is already set.
  probe_[0] = TTF_OpenFontIndex(files_[0].path.c_str(), 16, files_[0].index);
  if (!probe_[0]) std::cerr << "velmora: cannot open font " << files_[0].path << '\n';
  if (fallbackFile_) probe_[1] = TTF_OpenFontIndex(files_[1].path.c_str(), 16, files_[1].index);
}

FontSet::~FontSet() {
  // Not valid once load() has taken the result; otherwise the worker is waited for. The faces are
  // closed before SDL_ttf is shut down.
  if (lookup_.valid()) lookup_.wait();
  for (TTF_Font* f : probe_)
    if (f) TTF_CloseFont(f);
  if (ttfInit_) TTF_Quit();
}

int FontSet::fontFor(char32_t cp) {
  load();
  auto it = cover_.find(cp);
  if (it != cover_.end()) return it->second;
  signed char which = -1;
  if (probe_[0] && TTF_GlyphIsProvided32(probe_[0], Uint32(cp)))
    which = 0;
  else if (probe_[1] && TTF_GlyphIsProvided32(probe_[1], Uint32(cp)))
    which = 1;
  // A miss is cached as -1 too, so a character neither font has is searched for only once.
  cover_.emplace(cp, which);
  return which;
}

TTF_Font* FontSet::font(int px, int which) {
  load();
  if (which < 0 || which > 1 || !probe_[which]) return nullptr;
  px = std::clamp(px, 4, 400);
  if (size_[which] != px) {
    if (TTF_SetFontSize(probe_[which], px) != 0) return nullptr;
    size_[which] = px;
  }
  return probe_[which];
}

float FontSet::advance(char32_t cp, int px) {
  load();
  // The size fills the upper 32 bits and the character the lower 32, so no two pairs share a key.
  uint64_t key = (uint64_t(px) << 32) | uint64_t(cp);
  auto it = advances_.find(key);
  if (it != advances_.end()) return it->second;
  // A character neither font has is measured in font 0. If no metrics can be had, the advance is
  // half the size: 12 for 24 pixels.
  int which = std::max(0, fontFor(cp));
  float a = float(px) * 0.5f;
  if (TTF_Font* f = font(px, which)) {
    int minx, maxx, miny, maxy, adv;
    if (TTF_GlyphMetrics32(f, Uint32(cp), &minx, &maxx, &miny, &maxy, &adv) == 0) a = float(adv);
  }
  advances_.emplace(key, a);
  return a;
}

const FontSet::Glyph& FontSet::glyph(char32_t cp, int px) {
  load();
  uint64_t key = (uint64_t(px) << 32) | uint64_t(cp);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  // The font a line is rendered with for this character.
  int which = std::max(0, fontFor(cp));
  if (!font(px, which)) which = 0;
  if (TTF_Font* f = font(px, which)) {
    g.ascent = TTF_FontAscent(f);
    int minx, maxx, miny, maxy, adv;
    // A blank such as a space has no height between miny and maxy, so ink stays false and only the
    // ascent is filled in.
    if (TTF_GlyphMetrics32(f, Uint32(cp), &minx, &maxx, &miny, &maxy, &adv) == 0 && maxy > miny) {
      g.top = maxy;
      g.bottom = miny;
      g.ink = true;
    }
  }
  // The reference stays good when more glyphs are added, as an unordered_map does not move its
  // elements.
  return glyphs_.emplace(key, g).first->second;
}

int FontSet::lineHeight(int px) {
  load();
  TTF_Font* f = font(px, 0);
  return f ? TTF_FontLineSkip(f) : px;
}

}  // namespace vm::sdl
