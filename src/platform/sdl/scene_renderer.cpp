#include "platform/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/clip.h"
#include "platform/picture.h"
#include "platform/sdl/text_layout.h"
#include "platform/stage.h"
#include "platform/utf8.h"

namespace vm::sdl {

namespace {

struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void pod(const T& v) {
    bytes(&v, sizeof v);
  }
  void str(const std::string& s) {
    // The length goes first so that "ab" then "c" and "a" then "bc" hash differently.
    pod(s.size());
    bytes(s.data(), s.size());
  }
};

void hashClip(Hasher& hs, const Clip* c) {
  if (!c->visible || c->alpha <= 0.002f) {
    // With its own alpha this low drawClip() returns early too, as the parents' alpha can only
    // lower it, so nothing below it needs hashing.
    hs.pod(c);
    return;
  }
  hs.pod(c);
  hs.str(c->look());
  hs.pod(c->state());
  float f[] = {c->x, c->y, c->width, c->height, c->scaleX, c->scaleY, c->alpha,
               c->color.r, c->color.g, c->color.b, c->fontSize};
  hs.bytes(f, sizeof f);
  hs.str(c->text());
  hs.str(c->composition);
  hs.str(c->name());
  hs.str(c->align);
  hs.pod(c->background);
  if (auto* pc = dynamic_cast<const PictureClip*>(c)) hs.pod(pc->picture());
  hs.pod(c->children().size());
  for (const Clip* k : c->children()) hashClip(hs, k);
}

Uint8 mod(float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, LookLibrary& looks, TextRenderer& text)
    : renderer_(renderer), painter_(renderer), looks_(looks), text_(text), pictures_(renderer) {
  text_.setPainter(&painter_);
}

uint64_t SceneRenderer::signature(const Stage& stage, int64_t realMs) const {
  Hasher hs;
  hs.pod(view_);
  const Clip* focus = stage.focusedField();
  hs.pod(focus);
  // The blink enters the hash only while an editable clip has the focus; otherwise time alone
  // changes nothing. It must follow the same rule as draw(): on for 0-499 ms, off for 500-999.
  if (focus && focus->editable()) hs.pod(bool((realMs / 500) % 2 == 0));
  if (const Clip* r = stage.root()) hashClip(hs, r);
  return hs.h;
}

SDL_Rect SceneRenderer::pixelRect(const Clip& c) const {
  float gx, gy;
  c.globalPos(gx, gy);
  float s = view_.scale();
  return SDL_Rect{int(view_.toPixelX(gx)), int(view_.toPixelY(gy)),
                  int(std::abs(c.width * c.globalScaleX() * s)),
                  int(std::abs(c.height * c.globalScaleY() * s))};
}

void SceneRenderer::draw(const Stage& stage, int64_t realMs) {
  drawn_ = 0;
  texts_.clear();
  painter_.clip(nullptr);
  painter_.clear(kBars);
  SDL_Rect vis{int(view_.vx), int(view_.vy), int(std::ceil(view_.vw)), int(std::ceil(view_.vh))};
  painter_.fill(vis, kBackdrop);
  // Set after the backdrop so that clips reaching outside the view cannot paint over the bars.
  painter_.clip(&vis);
  if (const Clip* root = stage.root()) {
    const Clip* focus = stage.focusedField();
    bool caretOn = (realMs / 500) % 2 == 0;
    Paint top{0, 0, 1, 1, 1, 1, 1, 1, SDL_FRect{view_.vx, view_.vy, view_.vw, view_.vh}};
    drawClip(root, top, focus, caretOn);
  }
  painter_.clip(nullptr);
  looks_.endFrame();
  pictures_.endFrame();
  text_.endFrame();
}

void SceneRenderer::drawClip(const Clip* c, const Paint& parent, const Clip* focus, bool caretOn) {
  if (!c->visible) return;
  Paint p;
  p.gx = parent.gx + c->x * parent.sx;
  p.gy = parent.gy + c->y * parent.sy;
  p.sx = parent.sx * c->scaleX;
  p.sy = parent.sy * c->scaleY;
  p.alpha = parent.alpha * std::clamp(c->alpha, 0.0f, 1.0f);
  p.r = parent.r * c->color.r;
  p.g = parent.g * c->color.g;
  p.b = parent.b * c->color.b;
  p.frame = parent.frame;
  if (p.alpha <= 0.002f) return;  // nothing of it or its children shows

  float s = view_.scale();
  float X = view_.toPixelX(p.gx), Y = view_.toPixelY(p.gy);
  float W = c->width * p.sx * s, H = c->height * p.sy * s;
  SDL_Color textBase = kTextColor;
  bool captionCentered = false;
  bool any = false;
  // How far inside the clip's rectangle its own look's border reaches (pixels), when the look
  // frames what is drawn on it.
  float inset = -1;

  const bool pictured = drawPicture(c, p, X, Y, W, H);
  any = pictured;
  const LookLibrary::Svg* svg = pictured ? nullptr : looks_.find(c->look(), c->state(), c->stateLabel());
  if (svg) {
    if (svg->textColor) textBase = *svg->textColor;
    captionCentered = svg->textCentered;
    if (svg->drawsShapes && std::abs(W) >= 1 && std::abs(H) >= 1)
      inset = svg->w > 0 && svg->h > 0
                  ? svg->textInset * std::min(std::abs(W) / float(svg->w), std::abs(H) / float(svg->h))
                  : 0;
    int tw = int(std::lround(std::abs(W))), th = int(std::lround(std::abs(H)));
    if (tw > 0 && th > 0) {
      if (SDL_Texture* t = looks_.texture(*svg, tw, th)) {
        SDL_SetTextureColorMod(t, mod(p.r), mod(p.g), mod(p.b));
        SDL_SetTextureAlphaMod(t, mod(p.alpha));
        SDL_FRect dst{std::min(X, X + W), std::min(Y, Y + H), std::abs(W), std::abs(H)};
        int flip = (W < 0 ? SDL_FLIP_HORIZONTAL : 0) | (H < 0 ? SDL_FLIP_VERTICAL : 0);
        copy(t, dst, flip);
        any = true;
      }
    }
  } else if (!pictured && !c->look().empty() && std::abs(W) >= 1 && std::abs(H) >= 1 &&
             !(c->editable() && !c->background)) {
    // No file for this look: a tidy panel so that nothing is invisible.
    int tw = int(std::lround(std::abs(W))), th = int(std::lround(std::abs(H)));
    if (SDL_Texture* t = looks_.panel(c->look(), tw, th)) {
      SDL_SetTextureColorMod(t, mod(p.r), mod(p.g), mod(p.b));
      SDL_SetTextureAlphaMod(t, mod(p.alpha));
      SDL_FRect dst{std::min(X, X + W), std::min(Y, Y + H), std::abs(W), std::abs(H)};
      copy(t, dst);
      any = true;
      inset = LookLibrary::panelInset(tw, th);
    }
    if (c->text().empty() && !c->editable() && !c->name().empty() && c->children().empty()) {
      // Label a bare panel with the clip's name.
      SDL_Color pc = LookLibrary::panelColor(c->look());
      int px = int(std::min({c->fontSize * std::abs(p.sy) * s, std::abs(H) * 0.45f, 40.0f}));
      if (px >= 6) {
        auto laid = text_.layout(c->name(), px, std::abs(W) - 4);
        SDL_Color lc{Uint8(pc.r / 3), Uint8(pc.g / 3), Uint8(pc.b / 3), mod(p.alpha * 0.8f)};
        text_.draw(laid, std::min(X, X + W), std::min(Y, Y + H), std::abs(W), std::abs(H), true, lc);
      }
    }
  }
  if (c->editable() && c->background && !svg) {
    int tw = int(std::lround(std::abs(W))), th = int(std::lround(std::abs(H)));
    SDL_Texture* t = looks_.box(SDL_Color{255, 255, 255, 235}, SDL_Color{200, 170, 190, 255}, tw,
                                th, std::min(10.0f, float(th) * 0.3f), 2);
    if (t) {
      SDL_SetTextureAlphaMod(t, mod(p.alpha));
      SDL_SetTextureColorMod(t, mod(p.r), mod(p.g), mod(p.b));
      SDL_FRect dst{X, Y, std::abs(W), std::abs(H)};
      copy(t, dst);
    }
  }
  SDL_FRect box{std::min(X, X + W), std::min(Y, Y + H), std::abs(W), std::abs(H)};
  if (svg && (svg->textTop > 0 || svg->textBottom > 0) && svg->h > 0) {
    // Text goes between the lines the look sets: below a picture it draws at its top, above
    // buttons placed at its foot.
    float k = box.h / float(svg->h);
    float top = box.y + std::min(box.h, svg->textTop * k);
    float bottom = svg->textBottom > 0 ? std::max(top, box.y + svg->textBottom * k) : box.y + box.h;
    box.y = top;
    box.h = bottom - top;
  }
  if (inset >= 0) {
    // Its own look frames its text and everything inside it.
    float ix = std::min(inset, box.w / 2), iy = std::min(inset, box.h / 2);
    box = SDL_FRect{box.x + ix, box.y + iy, box.w - 2 * ix, box.h - 2 * iy};
    p.frame = box;
  }
  bool caret = c == focus && c->editable() && caretOn;
  if (!c->text().empty() || !c->composition.empty() || caret) {
    // A faded clip (a disarmed button at 0.3) fades its look but not its caption.
    if (c->alpha < 0.5f) {
      Paint tp = p;
      tp.alpha = parent.alpha;
      drawText(c, box, p.frame, p.sy, tp, kDisabledText, caret, captionCentered);
    } else {
      drawText(c, box, p.frame, p.sy, p, textBase, caret, captionCentered);
    }
    any = true;
  }
  if (any) ++drawn_;
  for (const Clip* k : c->children()) drawClip(k, p, focus, caretOn);
}

// False sends drawClip() on to the clip's look: there is no picture, it is under a pixel in size,
// or no texture could be made.
bool SceneRenderer::drawPicture(const Clip* c, const Paint& p, float X, float Y, float W, float H) {
  auto* pc = dynamic_cast<const PictureClip*>(c);
  if (!pc || !pc->picture() || std::abs(W) < 1 || std::abs(H) < 1) return false;
  SDL_Texture* t = pictures_.texture(pc->pictureRef());
  if (!t) return false;
  SDL_SetTextureColorMod(t, mod(p.r), mod(p.g), mod(p.b));
  SDL_SetTextureAlphaMod(t, mod(p.alpha));
  SDL_FRect dst{std::min(X, X + W), std::min(Y, Y + H), std::abs(W), std::abs(H)};
  copy(t, dst);
  return true;
}

void SceneRenderer::copy(SDL_Texture* t, const SDL_FRect& dst, int flip) {
  if (!wholePixels_) {
    painter_.copy(t, dst, flip);
    return;
  }
  // Both edges are rounded and the width is their difference: x 10.4 and width 20.3 run from 10 to
  // 31, so 21 wide. A look's texture was made 20 wide, which is within a pixel, so the test below
  // draws it at 20, unscaled.
  int x0 = int(std::lround(dst.x)), y0 = int(std::lround(dst.y));
  SDL_Rect r{x0, y0, int(std::lround(dst.x + dst.w)) - x0, int(std::lround(dst.y + dst.h)) - y0};
  // A texture made at the drawn size is copied as it is, not scaled by a pixel.
  int tw = 0, th = 0;
  if (SDL_QueryTexture(t, nullptr, nullptr, &tw, &th) == 0 && std::abs(tw - r.w) <= 1 && std::abs(th - r.h) <= 1) {
    r.w = tw;
    r.h = th;
  }
  // A look without transparency, drawn at full opacity, is copied over what is beneath
  // instead of blended with it: the same pixels at a fraction of the cost.
  Uint8 a = 255;
  SDL_GetTextureAlphaMod(t, &a);
  const bool plain = a == 255 && looks_.opaque(t);
  // The blend mode stays with the texture, so it is put back after the copy; the next use may be
  // at lower opacity and need blending.
  if (plain) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
  painter_.copy(t, r, flip);
  if (plain) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
}

void SceneRenderer::drawText(const Clip* c, const SDL_FRect& box, const SDL_FRect& frame, float gsy,
                             const Paint& p, SDL_Color base, bool caret, bool centered) {
  int asked = int(std::lround(c->fontSize * std::abs(gsy) * view_.scale()));
  if (asked < 4) return;
  // Centred when the clip asks for it, or when its look is a button whose caption sits in
  // the middle.
  bool center = c->align == "center" || centered;
  bool editing = c->editable();
  float pad = editing ? float(asked) * 0.3f : 0.0f;
  std::string shown = c->text() + c->composition;
  float tx = box.x + pad, tw = box.w - 2 * pad;
  // Wrapped inside the box, and smaller when it must be: text never leaves its box.
  auto laid = text_.fit(shown, asked, tw > 0 ? tw : 0, box.h, 4);
  SDL_Color col{mod(base.r / 255.0f * p.r), mod(base.g / 255.0f * p.g), mod(base.b / 255.0f * p.b),
                mod(p.alpha)};
  // A caption and a one-line field sit in the middle of their box by their ink; other text
  // starts at the top, lifted as far as its first line's leading allows when it would
  // reach past the bottom.
  bool vcenter = center || (editing && laid.lines.size() <= 1);
  float top;
  if (vcenter) {
    top = box.y + (box.h - laid.inkHeight()) / 2 - laid.inkTop();
  } else {
    top = box.y;
    float over = top + laid.inkBottom() - (box.y + box.h);
    // Lifting stops once the ink reaches the top of the box: with inkTop() 4, ink 3 pixels too low
    // moves up 3, and 6 too low moves up only 4.
    if (over > 0) top -= std::min(over, laid.inkTop());
  }
  SDL_FRect ink = text_.drawAt(laid, tx, top, tw, center, col);
  if (ink.w > 0 && ink.h > 0) texts_.push_back(DrawnText{c, shown, ink, box, frame, laid.px, asked});
  // The caret and underline need a last line to stand on; back() on an empty list is undefined.
  if (laid.lines.empty()) return;
  float lastW = laid.widths.back();
  float lineTop = top + laid.height() - float(laid.lineHeight);
  float lineX = center ? tx + (tw - lastW) / 2 : tx;
  int px = laid.px;
  if (!c->composition.empty()) {
    // Underline what the input method is still composing.
    float compW = 0;
    // Measured at the size the text was fitted to, not the size asked for, or the underline would
    // not match the glyphs.
    for (char32_t cp : utf8::decodeLenient(c->composition)) compW += text_.fonts().advance(cp, px);
    SDL_FRect u{lineX + lastW - compW, lineTop + float(laid.lineHeight) - 3, compW, 2};
    painter_.fill(u, col);
  }
  if (caret) {
    // The caret's width grows with the text: 2 pixels up to size 28, 3 at size 42.
    SDL_FRect r{lineX + lastW + 1, lineTop + float(laid.lineHeight) * 0.12f, std::max(2.0f, px / 14.0f),
                float(laid.lineHeight) * 0.76f};
    painter_.fill(r, col);
  }
}

}  // namespace vm::sdl
