// Textures of decoded pictures (the downloaded card pictures): made once per picture, kept
// while the picture is held, dropped once it is gone.
#pragma once

#include <map>
#include <memory>

#include <SDL.h>

#include "platform/picture.h"

namespace vm::sdl {

class PictureTextures {
 public:
  explicit PictureTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~PictureTextures();
  PictureTextures(const PictureTextures&) = delete;
  PictureTextures& operator=(const PictureTextures&) = delete;

  // The picture's texture (null when it cannot be made).
  SDL_Texture* texture(const std::shared_ptr<const DecodedPicture>& picture);
  // Drops the textures of pictures nobody holds any more.
  void endFrame();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const DecodedPicture> picture;
    SDL_Texture* texture = nullptr;
  };
  SDL_Renderer* renderer_;
  std::map<const DecodedPicture*, Entry> entries_;
};

}  // namespace vm::sdl
