// Pictures that arrive as files (the card pictures): one decoder for every backend, and a
// clip that shows a decoded picture. The headless backend only keeps it; the desktop draws
// it at the clip's place and size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/clip.h"
#include "platform/services.h"

namespace vm {

struct DecodedPicture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // width * height * 4 bytes, rows from the top
};

// The largest side a picture may have; a small file that claims a larger one is refused
// rather than decoded into a huge buffer.
inline constexpr int kMaxPictureSide = 4096;

// Decodes a JPEG or PNG file held in memory. Null when the bytes are not a picture this
// decoder reads (or claim a side above kMaxPictureSide); `why` then says why.
// A picture larger than `fit` is scaled down to fit in it, aspect kept.
std::shared_ptr<const DecodedPicture> decodePicture(const unsigned char* data, size_t size,
                                                    std::string* why = nullptr, PictureFit fit = {});
inline std::shared_ptr<const DecodedPicture> decodePicture(const std::vector<unsigned char>& b,
                                                           std::string* why = nullptr, PictureFit fit = {}) {
  return decodePicture(b.data(), b.size(), why, fit);
}

// What every backend does with the body of a finished picture download: it is a picture only
// when it is not empty, within `maxBytes`, whole (every byte of the announced `total`, when
// the host announced one: 0 means none) and decodes. Null otherwise, with `why`.
std::shared_ptr<const DecodedPicture> pictureFromDownload(const std::vector<unsigned char>& body, int64_t total,
                                                          int64_t maxBytes, PictureFit fit, std::string* why);

// A clip that shows a decoded picture; its size follows the picture's.
class PictureClip : public Clip {
 public:
  using Clip::Clip;
  const char* kind() const override { return "PictureClip"; }
  const DecodedPicture* picture() const { return picture_.get(); }
  const std::shared_ptr<const DecodedPicture>& pictureRef() const { return picture_; }
  void setPicture(std::shared_ptr<const DecodedPicture> p);
  // Drops the picture.
  void unload() { setPicture(nullptr); }
  // Places and sizes the clip so that its picture fits in the box (x, y, w, h) of its
  // parent, aspect kept and centred; the picture is drawn scaled to the clip's size.
  void fitInto(float x, float y, float w, float h);

 private:
  std::shared_ptr<const DecodedPicture> picture_;
};

}  // namespace vm
