// Draws the clip tree into the window: each visible clip's look (an SVG or the fallback
// panel), its text and then its children, with opacity, colour multipliers and scale
// passed down the tree. Also tells whether anything that shows has changed since a
// signature was taken, so an unchanged frame need not be drawn again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/sdl/looks.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/picture_textures.h"
#include "platform/sdl/text_renderer.h"
#include "platform/sdl/view.h"

namespace vm {
class Clip;
class Stage;
}  // namespace vm

namespace vm::sdl {

class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer* renderer, LookLibrary& looks, TextRenderer& text);
  void setView(const View& v) { view_ = v; }
  // Places every look on whole pixels (for SDL's software renderer, which would cut the
  // fractions off each edge, leaving a pixel of the backdrop, and scale instead of copy).
  void setWholePixels(bool on) { wholePixels_ = on; }
  const View& view() const { return view_; }

  // Where draw() goes: to the window, or recorded (see Painter).
  Painter& painter() { return painter_; }

  // A hash of everything drawn; `realMs` drives the caret's blink.
  uint64_t signature(const Stage& stage, int64_t realMs) const;
  // Clears the window and draws the stage.
  void draw(const Stage& stage, int64_t realMs);
  // The pixel rectangle of a clip as drawn (for the input method's candidate window).
  SDL_Rect pixelRect(const Clip& c) const;

  // A text as the last draw placed it, in window pixels: the ink of its glyphs, the box it
  // was fitted into (the clip, inside its own look's border when it has one) and the frame
  // it sits in (the inside of the nearest look that clip or an ancestor draws).
  struct DrawnText {
    const Clip* clip = nullptr;
    std::string text;
    SDL_FRect ink{}, box{}, frame{};
    int px = 0, askedPx = 0;  // the size drawn, and the size the clip asked for
  };
  const std::vector<DrawnText>& drawnTexts() const { return texts_; }

  static constexpr SDL_Color kTextColor{74, 56, 72, 255};
  // The caption of a faded (disabled) button: drawn unfaded in this dark grey, so it keeps a
  // contrast of at least 4.5:1 on the pale panels the faded button lets show through.
  static constexpr SDL_Color kDisabledText{92, 77, 88, 255};
  static constexpr SDL_Color kBackdrop{243, 233, 239, 255};
  static constexpr SDL_Color kBars{40, 34, 44, 255};

 private:
  struct Paint {
    float gx, gy, sx, sy, alpha, r, g, b;
    SDL_FRect frame;  // where text inside this clip must keep, in pixels
  };
  void drawClip(const Clip* c, const Paint& parent, const Clip* focus, bool caretOn);
  // A clip holding a decoded picture draws the picture in place of its look.
  bool drawPicture(const Clip* c, const Paint& p, float X, float Y, float W, float H);
  // Copies a texture to `dst`, at whole pixels and 1:1 when its size allows, if asked to.
  void copy(SDL_Texture* t, const SDL_FRect& dst, int flip = SDL_FLIP_NONE);
  void drawText(const Clip* c, const SDL_FRect& box, const SDL_FRect& frame, float gsy, const Paint& p,
                SDL_Color base, bool caret, bool centered);

  SDL_Renderer* renderer_;
  Painter painter_;
  LookLibrary& looks_;
  TextRenderer& text_;
  PictureTextures pictures_;
  View view_;
  int drawn_ = 0;
  bool wholePixels_ = false;
  std::vector<DrawnText> texts_;
};

}  // namespace vm::sdl
