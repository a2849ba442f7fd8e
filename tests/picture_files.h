// Picture files made in memory for the tests and benchmarks: a JPEG or PNG of pixels that a
// function paints.
#pragma once

#include <stb_image_write.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace vmtest {

using PictureBytes = std::vector<unsigned char>;
// Sets the channels (three, or one for grey) of the pixel at (x, y).
using Paint = std::function<void(int x, int y, unsigned char* px)>;

namespace detail {
inline std::vector<unsigned char> paint(int w, int h, int channels, const Paint& fn) {
  std::vector<unsigned char> px(size_t(w) * size_t(h) * size_t(channels));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) fn(x, y, &px[(size_t(y) * size_t(w) + size_t(x)) * size_t(channels)]);
  return px;
}
inline void append(void* ctx, void* data, int size) {
  auto* o = static_cast<PictureBytes*>(ctx);
  o->insert(o->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}
}  // namespace detail

inline PictureBytes jpegOf(int w, int h, const Paint& fn, int quality = 85) {
  std::vector<unsigned char> px = detail::paint(w, h, 3, fn);
  PictureBytes out;
  stbi_write_jpg_to_func(detail::append, &out, w, h, 3, px.data(), quality);
  return out;
}

inline PictureBytes pngOf(int w, int h, int channels, const Paint& fn) {
  std::vector<unsigned char> px = detail::paint(w, h, channels, fn);
  PictureBytes out;
  stbi_write_png_to_func(detail::append, &out, w, h, channels, px.data(), w * channels);
  return out;
}

}  // namespace vmtest
