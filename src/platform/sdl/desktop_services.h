// The desktop's smaller outside services: the system browser, the exit confirmation, the
// recorded analytics and publisher calls, and a web view that is not offered.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/sdl/view.h"
#include "platform/services.h"

namespace vm::sdl {

class LookLibrary;
class TextRenderer;

// Opens http(s) addresses with xdg-open, passed as one argument to a spawned process (never
// through a shell). Anything else is refused.
class XdgBrowser : public Browser {
 public:
  void open(const std::string& url) override;
  // Whether an address may be handed to the browser.
  static bool acceptable(const std::string& url);
  std::vector<std::string> opened;   // what was handed over
  std::vector<std::string> refused;  // what was not
  // Where the program is looked up (tests point it at a stand-in).
  std::string program = "xdg-open";
};

// The "leave the game?" confirmation, drawn over the game in its own look while the game
// keeps running and drawing underneath. While it is open it takes every press, release, key
// and typed text, so nothing the player does then reaches the game: 取消 (or the back key)
// closes it, 退出 (or Enter) calls onQuit. Disabled (tests), it only counts.
class ExitConfirmation : public ExitDialog {
 public:
  static constexpr const char* kTitle = "心动餐车";  // the game's name
  static constexpr const char* kMessage = "退出游戏吗？";
  static constexpr const char* kCancel = "取消";
  static constexpr const char* kQuit = "退出";

  void show() override;
  bool isOpen() const { return open_; }
  // Input in window pixels; true when the dialog took it (always while open).
  bool pointerDown(float px, float py, const View& v);
  bool pointerUp(float px, float py, const View& v);
  bool key(SDL_Keycode k);
  void cancel();
  void confirm();

  // Rectangles in window pixels.
  SDL_FRect panelRect(const View& v) const;
  SDL_FRect cancelRect(const View& v) const;
  SDL_FRect quitRect(const View& v) const;
  void draw(SDL_Renderer* r, TextRenderer& text, LookLibrary& looks, const View& v) const;
  uint64_t signature() const;

  bool enabled = true;
  std::function<void()> onQuit;
  int shown = 0;

 private:
  enum class Pressed { None, Cancel, Quit, Elsewhere };
  bool open_ = false;
  Pressed pressed_ = Pressed::None;
};

class RecordingAnalytics : public Analytics {
 public:
  void activate() override { ++activations; }
  int activations = 0;
};

class RecordingPublisher : public Publisher {
 public:
  void start() override { ++starts; }
  int starts = 0;
};

// The desktop has no embedded browser view.
class NoWebViews : public WebViews {
 public:
  bool available() const override { return false; }
  std::unique_ptr<WebView> create(const WebRect&) override { return nullptr; }
};

}  // namespace vm::sdl
