/*
 * Turns an image file held in memory into shared RGBA pixels with stb_image, checking the header's
 * dimensions before decoding, and fits a clip to the result.
 */
#include "platform/picture.h"

#include <climits>

#include <stb_image.h>

namespace vm {

std::shared_ptr<const DecodedPicture> decodePicture(const unsigned char* data, size_t size,
                                                    std::string* why) {
  auto refuse = [why](std::string reason) -> std::shared_ptr<const DecodedPicture> {
    if (why) *why = std::move(reason);
    return nullptr;
  };
  if (!data || size == 0) return refuse("no bytes");
  // stb_image takes the length as an int, so the casts below need this bound.
  if (size > size_t(INT_MAX)) return refuse("too many bytes");
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, int(size), &w, &h, &channels))
    return refuse(std::string("not a picture: ") + stbi_failure_reason());
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide)
    return refuse("a picture of " + std::to_string(w) + "x" + std::to_string(h) + " is too large");
  // The final 4 forces RGBA whatever the file holds, so a 6x8 picture yields 6 * 8 * 4 = 192 bytes
  // to copy.
  unsigned char* px = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
  if (!px) return refuse(std::string("cannot decode the picture: ") + stbi_failure_reason());
  auto pic = std::make_shared<DecodedPicture>();
  pic->width = w;
  pic->height = h;
  pic->rgba.assign(px, px + size_t(w) * size_t(h) * 4);
  stbi_image_free(px);
  return pic;
}

void PictureClip::setPicture(std::shared_ptr<const DecodedPicture> p) {
  picture_ = std::move(p);
  // Null skips the resize, so unload() leaves the clip's size as it was.
  if (picture_) setSize(float(picture_->width), float(picture_->height));
}

}  // namespace vm
