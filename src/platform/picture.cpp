/*
 * Turns compressed image bytes into RGBA pixels and sizes a clip around them. A downloaded body is
 * checked for length first, then goes through the same decoder as bytes already in memory. Each
 * refusal returns null and writes a reason if the caller passed `why`; success leaves `why`
 * untouched. The clip shares ownership of the immutable result.
 */
#include "platform/picture.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <stb_image.h>
#include <stb_image_resize.h>

namespace vm {

std::shared_ptr<const DecodedPicture> decodePicture(const unsigned char* data, size_t size,
                                                    std::string* why, PictureFit fit) {
  auto refuse = [why](std::string reason) -> std::shared_ptr<const DecodedPicture> {
    if (why) *why = std::move(reason);
    return nullptr;
  };
  if (!data || size == 0) return refuse("no bytes");
  // stb takes the length as an int, so a larger size would not survive the casts below.
  if (size > size_t(INT_MAX)) return refuse("too many bytes");
  int w = 0, h = 0, channels = 0;
  // Reads only the header, so the side limit is applied before any pixel buffer is allocated.
  if (!stbi_info_from_memory(data, int(size), &w, &h, &channels))
    return refuse(std::string("not a picture: ") + stbi_failure_reason());
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide)
    return refuse("a picture of " + std::to_string(w) + "x" + std::to_string(h) + " is too large");
  unsigned char* px = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
  if (!px) return refuse(std::string("cannot decode the picture: ") + stbi_failure_reason());
  auto pic = std::make_shared<DecodedPicture>();
  // Starting at 1 means a picture is never enlarged; a limit of 0 leaves that side free. 800x600
  // with limits 400x400 gives min(0.5, 0.667) = 0.5, so 400x300.
  double scale = 1;
  if (fit.maxWidth > 0) scale = std::min(scale, double(fit.maxWidth) / w);
  if (fit.maxHeight > 0) scale = std::min(scale, double(fit.maxHeight) / h);
  if (scale < 1) {
    // A thin side can round to 0: 4000x10 at scale 0.025 gives 0.25, raised to 1.
    int sw = std::max(1, int(std::lround(w * scale)));
    int sh = std::max(1, int(std::lround(h * scale)));
    pic->rgba.resize(size_t(sw) * size_t(sh) * 4);
    int ok = stbir_resize_uint8_srgb(px, w, h, 0, pic->rgba.data(), sw, sh, 0, 4, 3, 0);
    // Freed before the result is checked, so both exits release it.
    stbi_image_free(px);
    if (!ok) return refuse("cannot scale the picture");
    pic->width = sw;
    pic->height = sh;
    return pic;
  }
  pic->width = w;
  pic->height = h;
  pic->rgba.assign(px, px + size_t(w) * size_t(h) * 4);
  stbi_image_free(px);
  return pic;
}

std::shared_ptr<const DecodedPicture> pictureFromDownload(const std::vector<unsigned char>& body, int64_t total,
                                                          int64_t maxBytes, PictureFit fit, std::string* why) {
  auto refuse = [why](std::string reason) -> std::shared_ptr<const DecodedPicture> {
    if (why) *why = std::move(reason);
    return nullptr;
  };
  const int64_t size = int64_t(body.size());
  if (body.empty()) return refuse("the answer was empty");
  if (size > maxBytes) return refuse("the picture is larger than " + std::to_string(maxBytes) + " bytes");
  if (total > 0 && size != total)
    return refuse("the picture came incomplete (" + std::to_string(size) + " of " + std::to_string(total) +
                  " bytes)");
  return decodePicture(body, why, fit);
}

void PictureClip::fitInto(float bx, float by, float bw, float bh) {
  if (!picture_ || picture_->width <= 0 || picture_->height <= 0) return;
  // The tighter side decides: 200x100 in a 100x100 box gives 0.5, so 100x50, placed 25 below the
  // box's top.
  float s = std::min(bw / float(picture_->width), bh / float(picture_->height));
  float w = float(picture_->width) * s, h = float(picture_->height) * s;
  setSize(w, h);
  setPos(bx + (bw - w) / 2, by + (bh - h) / 2);
}

void PictureClip::setPicture(std::shared_ptr<const DecodedPicture> p) {
  picture_ = std::move(p);
  // This undoes an earlier fitInto, so fit again after a change; null keeps the old size.
  if (picture_) setSize(float(picture_->width), float(picture_->height));
}

}  // namespace vm
