/*
 * Looks textures up by picture address and checks a weak reference to tell a picture from a later
 * one at the same address; the map owns the textures, so callers only borrow them.
 */
#include "platform/sdl/picture_textures.h"

namespace vm::sdl {

PictureTextures::~PictureTextures() {
  for (auto& [p, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

SDL_Texture* PictureTextures::texture(const std::shared_ptr<const DecodedPicture>& picture) {
  if (!picture || picture->width <= 0 || picture->height <= 0) return nullptr;
  auto it = entries_.find(picture.get());
  // The same address may belong to a newer picture once the old one is gone.
  if (it != entries_.end() && it->second.picture.lock() == picture) return it->second.texture;
  if (it != entries_.end()) {
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    entries_.erase(it);
  }
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                     picture->width, picture->height);
  if (t) {
    SDL_UpdateTexture(t, nullptr, picture->rgba.data(), picture->width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  }
  // A failed creation is stored too, as a null texture, so it is not tried again every frame while
  // that picture lives.
  entries_[picture.get()] = Entry{picture, t};
  return t;
}

void PictureTextures::endFrame() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.picture.expired()) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace vm::sdl
