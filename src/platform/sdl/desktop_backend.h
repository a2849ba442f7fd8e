// The desktop backend: an SDL window showing the stage, input from mouse, touch and
// keyboard, SDL_mixer audio, the ad simulator, curl for the network, and the frame loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/canvas.h"
#include "platform/services.h"

namespace vm {
class Stage;
}

namespace vm::sdl {

struct DesktopConfig {
  int screenW = 720, screenH = 1280;  // the window (the phone's screen) in pixels
  int fps = 30;
  std::string fontPath;               // empty: found through fontconfig
  bool ads = true;                    // false: every ad call is a no-op
  // A script plays the game: no ad timers, the network answers as the
  // script says, and the window keeps exactly the size asked for.
  bool scripted = false;
  bool audio = true;                  // false: do not open an audio device
  bool nativeDialogs = true;          // false: the exit confirmation only counts, never shows (tests)
  // Where the looks of the first frame are kept for the next launch; empty: nowhere.
  std::filesystem::path frameCache;
  // Auto draws with the GPU where there is one, else with SDL's software renderer.
  RendererChoice renderer = RendererChoice::Auto;
  std::filesystem::path assetDir;     // looks/ and sfx/; empty: the program's own data
  std::filesystem::path musicDir;     // the rendered tracks; empty: beside assetDir's looks
  std::filesystem::path cardFolder;   // file:// addresses inside it are fetched (the bundled cards)
  std::filesystem::path cardLooksDir; // the card thumbnails, looks searched after assetDir's; empty: none
  std::string argv0;
};

// Failures to open the window or its renderer.
class DesktopError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Why the window cannot open for want of a display, or empty when one may be there: a
// display is named by DISPLAY (X11) or WAYLAND_DISPLAY, and SDL_VIDEODRIVER offscreen or
// dummy runs without one. The arguments are those variables (null when unset).
std::string missingDisplay(const char* display, const char* waylandDisplay, const char* videoDriver);

class DesktopBackend {
 public:
  explicit DesktopBackend(DesktopConfig cfg);  // throws DesktopError
  ~DesktopBackend();
  DesktopBackend(const DesktopBackend&) = delete;
  DesktopBackend& operator=(const DesktopBackend&) = delete;

  // The services to build the game's stage on. They live as long as the backend.
  Services services();
  // The stage to draw and to feed with input; set before running frames.
  void attach(Stage* stage);

  // Runs the window until it is closed or the exit confirmation is accepted; the game hears
  // "background" before the loop returns. Returns the process exit code.
  int run();
  // Handles pending window events (input, resizing, minimising) without waiting.
  void pumpWindowEvents();
  // Runs one display frame of the game and draws it when anything changed.
  void frame();
  // What follows each frame (the scripted driver calls it after running one): the ad
  // countdowns, text input, and drawing when anything changed.
  void afterFrame();
  // Draws the stage now (also when nothing changed) and shows it.
  void draw(bool force = true);
  // Writes what the window shows to a PNG file; false (with a message) on failure.
  // `redraw` false writes the window as it stands, without drawing it first.
  bool screenshot(const std::filesystem::path& file, std::string* error = nullptr, bool redraw = true);
  // Ends the run: the game hears "background" (so it saves), then run() returns. May be
  // called from any thread.
  void requestQuit();

  // Resizes the window as a player dragging its border would (the phone screen stays).
  void resizeWindow(int w, int h);

  // Script commands for the outside services; each returns "" or why it could not be done.
  std::string scriptAd(const std::string& op, const std::string& position);
  std::string scriptNet(bool up);
  std::string scriptDownload(const std::string& op);

  // For tests and benchmarks.
  bool quitRequested() const;
  const View& view() const;
  int framesDrawn() const;
  int framesSkipped() const;
  uint64_t textLinesRendered() const;
  std::string rendererName() const;  // SDL's name of the renderer drawing: "software", "opengl"
  bool windowShown() const;          // false until the first frame is presented
  bool fontsLoaded() const;          // false until text asked for the fonts
  // The software renderer redraws only what changed: the share of the window it redrew,
  // summed over the frames it drew (a whole frame counts 1).
  double windowsRedrawn() const;
  const ScreenInfo& screenInfo() const;
  // The texts the last drawn frame placed, with their boxes and frames.
  const std::vector<SceneRenderer::DrawnText>& drawnTexts() const;
  // The stage point drawn at a window pixel, and back.
  void toStage(float px, float py, float& sx, float& sy) const;
  void toPixel(float sx, float sy, float& px, float& py) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vm::sdl
