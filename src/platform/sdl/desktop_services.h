// The desktop's smaller outside services: the system browser, the exit confirmation, the
// recorded analytics and publisher calls, and a web view that is not offered.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services.h"

struct SDL_Window;

namespace vm::sdl {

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

// The native "leave the game?" box. Accepting calls onQuit; scripted runs only count.
class MessageBoxExitDialog : public ExitDialog {
 public:
  void show() override;
  SDL_Window* window = nullptr;
  bool interactive = true;
  std::function<void()> onQuit;
  int shown = 0;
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
