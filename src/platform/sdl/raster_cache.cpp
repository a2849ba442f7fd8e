/*
 * Keeps rasterised pixels on disk from one launch to the next. load() finds an entry by a hash of
 * its key and hands back a surface only if every check on the file passes; store() just copies
 * pixels into pending_. finish() writes those copies, then deletes the entries whose names are not
 * in used_, which both load() and store() fill. It therefore has to come after the last load() and
 * store() of the first frame.
 */
#include "platform/sdl/raster_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <SDL_image.h>

namespace vm::sdl {

namespace {

constexpr char kMagic[8] = {'V', 'M', 'R', 'A', 'S', 'T', '0', '1'};
constexpr const char* kSuffix = ".raster";
constexpr int kMaxSide = 4096;

// Written and read as raw bytes, so its layout is part of the file format: 40 bytes, then the
// rows. A 100 x 50 picture makes a file of 40 + 20000 bytes.
struct Header {
  char magic[8];
  uint32_t w, h, format, reserved;
  uint64_t check, length;
};

uint64_t fnv1a(const std::string& s, uint64_t h) {
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// What the picture depends on: the SVG text, its size and the rasteriser that made it.
std::string keyOf(const std::string& svg, int w, int h) {
  return svg + '\x1f' + std::to_string(w) + 'x' + std::to_string(h) + '\x1f' +
         std::to_string(SDL_IMAGE_MAJOR_VERSION) + '.' + std::to_string(SDL_IMAGE_MINOR_VERSION) + '.' +
         std::to_string(SDL_IMAGE_PATCHLEVEL);
}

std::string nameOf(const std::string& key) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(fnv1a(key, 1469598103934665603ull)));
  return std::string(buf) + kSuffix;
}

uint64_t checkOf(const std::string& key) { return fnv1a(key, 0x9e3779b97f4a7c15ull); }

// read() may return less than asked, so it is repeated until n bytes are in; end of file before
// that is a failure.
bool readAll(int fd, void* p, size_t n) {
  auto* b = static_cast<char*>(p);
  while (n > 0) {
    ssize_t r = ::read(fd, b, n);
    if (r <= 0) {
      if (r < 0 && errno == EINTR) continue;
      return false;
    }
    b += r;
    n -= size_t(r);
  }
  return true;
}

bool writeAll(int fd, const void* p, size_t n) {
  auto* b = static_cast<const char*>(p);
  while (n > 0) {
    ssize_t r = ::write(fd, b, n);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    b += r;
    n -= size_t(r);
  }
  return true;
}

}  // namespace

RasterCache::RasterCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

RasterCache::~RasterCache() {
  for (Pending& p : pending_) SDL_FreeSurface(p.pixels);
}

SDL_Surface* RasterCache::load(const std::string& svg, int w, int h) {
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return nullptr;
  const std::string key = keyOf(svg, w, h), name = nameOf(key);
  int fd = ::open((dir_ / name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return nullptr;
  Header hd{};
  struct stat st {};
  const size_t bytes = size_t(w) * size_t(h) * 4;
  SDL_Surface* s = nullptr;
  // The size is checked before anything is read, and the header must be read before the tests that
  // use it, so the order of these conditions matters.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) == sizeof hd + bytes &&
      readAll(fd, &hd, sizeof hd) && std::memcmp(hd.magic, kMagic, sizeof kMagic) == 0 &&
      hd.w == uint32_t(w) && hd.h == uint32_t(h) && hd.check == checkOf(key) && hd.length == key.size() &&
      SDL_BITSPERPIXEL(hd.format) == 32 && SDL_ISPIXELFORMAT_PACKED(hd.format)) {
    s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, hd.format);
    bool ok = s != nullptr;
    // Rows are packed in the file, but a surface's pitch may be wider than w * 4, so each row is
    // read to its own start.
    for (int y = 0; ok && y < h; ++y) ok = readAll(fd, static_cast<char*>(s->pixels) + size_t(y) * size_t(s->pitch), size_t(w) * 4);
    if (!ok && s) {
      SDL_FreeSurface(s);
      s = nullptr;
    }
  }
  ::close(fd);
  if (s) {
    used_.insert(name);
    ++hits_;
  }
  return s;
}

void RasterCache::store(const std::string& svg, int w, int h, const SDL_Surface* s) {
  if (!s || s->w != w || s->h != h || s->format->BytesPerPixel != 4 || w > kMaxSide || h > kMaxSide) return;
  SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, s->format->format);
  if (!copy) return;
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<char*>(copy->pixels) + size_t(y) * size_t(copy->pitch),
                static_cast<const char*>(s->pixels) + size_t(y) * size_t(s->pitch), size_t(w) * 4);
  const std::string key = keyOf(svg, w, h);
  pending_.push_back({nameOf(key), checkOf(key), key.size(), copy});
  // Marked before it is written, so that the sweep in finish() spares it.
  used_.insert(pending_.back().name);
}

void RasterCache::finish() {
  std::error_code ec;
  if (!pending_.empty()) std::filesystem::create_directories(dir_, ec);
  for (Pending& p : pending_) {
    // Written to a temp file and renamed in, so a reader never sees half an entry.
    std::filesystem::path tmp = dir_ / (p.name + ".tmp" + std::to_string(::getpid()));
    // The process id in the name keeps two running copies from writing the same temp file.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    bool ok = fd >= 0;
    if (ok) {
      Header hd{};
      std::memcpy(hd.magic, kMagic, sizeof kMagic);
      hd.w = uint32_t(p.pixels->w);
      hd.h = uint32_t(p.pixels->h);
      hd.format = p.pixels->format->format;
      hd.check = p.check;
      hd.length = p.length;
      ok = writeAll(fd, &hd, sizeof hd);
      for (int y = 0; ok && y < p.pixels->h; ++y)
        ok = writeAll(fd, static_cast<const char*>(p.pixels->pixels) + size_t(y) * size_t(p.pixels->pitch),
                      size_t(p.pixels->w) * 4);
      // close() comes first so that the descriptor is closed after a failed write too, and its own
      // error also rejects the entry.
      ok = ::close(fd) == 0 && ok;
    }
    if (ok) ok = ::rename(tmp.c_str(), (dir_ / p.name).c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    SDL_FreeSurface(p.pixels);
  }
  pending_.clear();
  // What the last first frame did not draw (another window size, looks since changed).
  for (const auto& e : std::filesystem::directory_iterator(dir_, ec)) {
    // The suffix may stand anywhere in the name, so temp files left by an interrupted run, such as
    // x.raster.tmp123, go too; files without it stay.
    std::string name = e.path().filename().string();
    bool ours = name.size() > std::strlen(kSuffix) && name.find(kSuffix) != std::string::npos;
    if (ours && !used_.count(name)) std::filesystem::remove(e.path(), ec);
  }
}

}  // namespace vm::sdl
