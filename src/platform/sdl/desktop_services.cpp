/*
 * Passes web addresses to an outside program and runs the modal quit dialog. The dialog keeps no
 * geometry: drawing and hit tests both derive their rectangles from the View handed to each call,
 * so they agree as long as the caller passes the same view. A press records the button under it,
 * and only the matching release acts on it. Cancelling and confirming both close the dialog, and
 * confirming then calls the quit callback.
 */
#include "platform/sdl/desktop_services.h"

#include <cctype>
#include <cmath>
#include <iostream>
#include <thread>

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/sdl/looks.h"
#include "platform/sdl/text_renderer.h"

extern char** environ;

namespace vm::sdl {

bool XdgBrowser::acceptable(const std::string& url) {
  auto starts = [&](const char* p) {
    size_t n = std::char_traits<char>::length(p);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  if (!starts("https://") && !starts("http://")) return false;
  if (url.size() > 4096) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;  // no spaces or control characters
  return true;
}

void XdgBrowser::open(const std::string& url) {
  if (!acceptable(url)) {
    refused.push_back(url);
    std::cerr << "velmora: not opening a non-web address in the browser\n";
    return;
  }
  opened.push_back(url);
  // The spawn call takes non-const char pointers, so both strings are copied into locals that stay
  // alive until it returns.
  std::string prog = program;
  std::string arg = url;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) {
    std::cerr << "velmora: cannot start " << prog << '\n';
    return;
  }
  // Reap the helper when it exits so no zombie is left.
  std::thread([pid] {
    // Waiting blocks until the helper ends, hence the detached thread. It holds its own copy of
    // pid because open() has returned by then.
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
}

void ExitConfirmation::show() {
  ++shown;
  if (!enabled) return;
  open_ = true;
  pressed_ = Pressed::None;
}

void ExitConfirmation::cancel() {
  open_ = false;
  pressed_ = Pressed::None;
}

void ExitConfirmation::confirm() {
  // Closes first, so the dialog is already shut and its press forgotten when onQuit runs.
  cancel();
  if (onQuit) onQuit();
}

namespace {
// The dialog's box on the stage (640 units wide), centred on the phone screen.
constexpr float kPanelW = 500, kPanelH = 330, kBandH = 70;
// Both buttons and the gap take 190 + 40 + 190 = 420 of the panel's 500 units, leaving 40 at
// either side.
constexpr float kButtonW = 190, kButtonH = 76, kButtonGap = 40;

bool inside(const SDL_FRect& r, float x, float y) {
  return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}
}  // namespace

// Sizes are stage units times the view's scale. At scale 1 in a view 640 wide, the panel starts
// (640 - 500) / 2 = 70 pixels from the view's left edge.
SDL_FRect ExitConfirmation::panelRect(const View& v) const {
  float k = v.scale();
  float w = kPanelW * k, h = kPanelH * k;
  return SDL_FRect{v.vx + (v.vw - w) / 2, v.vy + (v.vh - h) / 2, w, h};
}

// Placed half a gap left of the panel's middle and 34 units above its bottom. At scale 1 that is
// 250 - 20 - 190 = 40 across and 330 - 76 - 34 = 220 down within the panel.
SDL_FRect ExitConfirmation::cancelRect(const View& v) const {
  SDL_FRect p = panelRect(v);
  float k = v.scale();
  float w = kButtonW * k, h = kButtonH * k;
  return SDL_FRect{p.x + p.w / 2 - kButtonGap * k / 2 - w, p.y + p.h - h - 34 * k, w, h};
}

SDL_FRect ExitConfirmation::quitRect(const View& v) const {
  SDL_FRect c = cancelRect(v);
  c.x += c.w + kButtonGap * v.scale();
  return c;
}

bool ExitConfirmation::pointerDown(float px, float py, const View& v) {
  if (!open_) return false;
  // Elsewhere remembers a press that began off both buttons, so sliding onto one before letting go
  // does nothing.
  pressed_ = inside(cancelRect(v), px, py) ? Pressed::Cancel
             : inside(quitRect(v), px, py) ? Pressed::Quit
                                           : Pressed::Elsewhere;
  return true;
}

bool ExitConfirmation::pointerUp(float px, float py, const View& v) {
  if (!open_) return false;
  Pressed p = pressed_;
  pressed_ = Pressed::None;
  // A button acts when pressed and released on it, as the game's own buttons do.
  if (p == Pressed::Cancel && inside(cancelRect(v), px, py))
    cancel();
  else if (p == Pressed::Quit && inside(quitRect(v), px, py))
    confirm();
  return true;
}

bool ExitConfirmation::key(SDL_Keycode k) {
  if (!open_) return false;
  if (k == SDLK_ESCAPE || k == SDLK_AC_BACK)
    cancel();
  else if (k == SDLK_RETURN || k == SDLK_KP_ENTER)
    confirm();
  return true;
}

// Zero while closed and a different non-zero value for each pressed state, so comparing two
// results shows whether the dialog's appearance changed.
uint64_t ExitConfirmation::signature() const {
  return open_ ? 0x9e3779b97f4a7c15ull + uint64_t(pressed_) : 0;
}

void ExitConfirmation::draw(SDL_Renderer* r, TextRenderer& text, LookLibrary& looks, const View& v) const {
  if (!open_) return;
  float k = v.scale();
  // The game stays in sight, dimmed.
  SDL_FRect all{v.vx, v.vy, v.vw, v.vh};
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, 40, 24, 40, 120);
  SDL_RenderFillRectF(r, &all);
  auto look = [&](const char* name, SDL_FRect rc, bool pressed) {
    // State 1 prefers a "-1" variant of the look; with no file at all, a generated panel of the
    // same size stands in.
    const LookLibrary::Svg* svg = looks.find(name, 1, "");
    SDL_Texture* t = svg ? looks.texture(*svg, int(std::lround(rc.w)), int(std::lround(rc.h)))
                         : looks.panel(name, int(std::lround(rc.w)), int(std::lround(rc.h)));
    if (!t) return;
    // Pressed, a button darkens within its own shape.
    Uint8 m = pressed ? 200 : 255;
    SDL_SetTextureColorMod(t, m, m, m);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_RenderCopyF(r, t, nullptr, &rc);
    // The library hands out the same cached texture again, so the tint must be undone or later
    // draws would stay dark.
    SDL_SetTextureColorMod(t, 255, 255, 255);
  };
  auto label = [&](const char* s, SDL_FRect rc, float size, SDL_Color c) {
    auto laid = text.layout(s, int(std::lround(size)), rc.w);
    text.draw(laid, rc.x, rc.y, rc.w, rc.h, true, c);
  };
  SDL_FRect p = panelRect(v);
  look("exit.panel", p, false);
  label(kTitle, SDL_FRect{p.x, p.y + 4 * k, p.w, kBandH * k - 4 * k}, 28 * k, SDL_Color{138, 61, 96, 255});
  // The message fills the space between title band and buttons: 220 - 70 = 150 pixels high at
  // scale 1.
  SDL_FRect msg{p.x + 20 * k, p.y + kBandH * k, p.w - 40 * k, cancelRect(v).y - p.y - kBandH * k};
  label(kMessage, msg, 32 * k, SDL_Color{96, 64, 84, 255});
  SDL_FRect c = cancelRect(v), q = quitRect(v);
  look("exit.cancelBtn", c, pressed_ == Pressed::Cancel);
  look("exit.quitBtn", q, pressed_ == Pressed::Quit);
  label(kCancel, c, 30 * k, SDL_Color{255, 255, 255, 255});
  label(kQuit, q, 30 * k, SDL_Color{255, 255, 255, 255});
}

}  // namespace vm::sdl
