#include "platform/sdl/desktop_backend.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/clip.h"
#include "platform/sdl/ad_simulator.h"
#include "platform/sdl/assets.h"
#include "platform/sdl/async_audio.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/music_tracks.h"
#include "platform/sdl/desktop_services.h"
#include "platform/sdl/event_queue.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/looks.h"
#include "platform/sdl/net.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/raster_cache.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/text_renderer.h"
#include "platform/sdl/view.h"
#include "platform/stage.h"

namespace vm::sdl {

namespace {

constexpr const char* kWindowTitle = "心动餐车";  // the game's name

int64_t steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t epochMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// SDL's video subsystem, started once per process and stopped with the last backend.
struct SdlVideo {
  SdlVideo() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      throw DesktopError(std::string("cannot start SDL video: ") + SDL_GetError());
    IMG_Init(IMG_INIT_PNG);
  }
  ~SdlVideo() {
    IMG_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
};

}  // namespace

struct DesktopBackend::Impl {
  DesktopConfig cfg;
  std::unique_ptr<SdlVideo> video;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool softwareRenderer = false;
  bool shown = false;  // the window shows from its first presented frame on
  std::unique_ptr<RasterCache> frameCache;  // until the first frame is shown
  // The software renderer keeps the last frame in the window: what drew it, and the parts of
  // the window the frame being drawn changes.
  std::vector<PaintOp> keptOps;
  uint64_t keptAds = 0;
  bool kept = false;
  std::vector<SDL_Rect> changed;
  double changedShare = 0;  // windows' worth redrawn, summed over the frames drawn
  bool realEvents = true;  // false for drivers without a window system (offscreen, dummy)

  GameThreadQueue queue;
  std::filesystem::path assets;
  std::unique_ptr<FontSet> fonts;
  std::unique_ptr<TextRenderer> text;
  std::unique_ptr<LookLibrary> looks;
  std::unique_ptr<SceneRenderer> scene;

  std::unique_ptr<SdlAudio> audio;       // opened before the first frame (scripts, tests)
  std::unique_ptr<AsyncAudio> lateAudio;  // the player's: opened on a worker meanwhile
  AdEvents adEvents;
  std::unique_ptr<AdSimulator> ads;
  RecordingAnalytics analytics;
  RecordingPublisher publisher;
  ExitConfirmation exitDialog;
  NoWebViews webViews;
  XdgBrowser browser;
  std::unique_ptr<NetWorker> net;
  std::unique_ptr<CurlReachability> reach;
  std::unique_ptr<CurlDownloads> downloads;
  ScreenInfo screen;

  Stage* stage = nullptr;
  View view;
  bool fullscreen = false;
  std::atomic<bool> quit{false};
  bool minimised = false;
  bool backgrounded = false;  // we told the game it went to the background
  bool forceDraw = true;
  bool eventSinceFrame = false;  // input or news arrived: the next frame runs
  uint64_t lastSignature = 0;
  int drawn = 0, skipped = 0;

  // Pointer state: one pointer at a time (mouse or the first finger).
  bool down = false;
  bool downOnAd = false;
  bool downOnExit = false;
  SDL_FingerID finger = 0;
  bool fingerDown = false;

  // Text input for editable fields.
  bool textInput = false;
  Clip* textField = nullptr;
  std::function<void()> clearComposition;

  void updateView() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window, &w, &h);
    // Windowed, resized or in full screen, the window shows the whole phone screen, and
    // the game's metrics describe that same screen whatever the window's shape.
    view = View::forWindow(w, h, 640, 960, cfg.screenW, cfg.screenH);
    scene->setView(view);
    screen.visibleW = float(cfg.screenW);
    screen.visibleH = float(cfg.screenH);
    SDL_Rect b;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetDisplayBounds(display, &b) == 0 && b.w > 0 && b.h > 0) {
      screen.resolutionW = float(b.w);
      screen.resolutionH = float(b.h);
    } else {
      screen.resolutionW = float(w);
      screen.resolutionH = float(h);
    }
    forceDraw = true;
  }

  void setBackground(bool bg) {
    if (!stage || bg == backgrounded) return;
    backgrounded = bg;
    stage->appEvent(bg ? AppEvent::Background : AppEvent::Return);
  }

  void pointer(int kind, float px, float py) {
    if (!stage) return;
    // The exit confirmation takes everything while it is open; a press the game took before
    // it opened is not finished on the game either.
    if (exitDialog.isOpen()) {
      if (kind == 0) {
        down = downOnExit = true;
        exitDialog.pointerDown(px, py, view);
      } else if (kind == 2 && down) {
        down = false;
        if (downOnExit) exitDialog.pointerUp(px, py, view);
        downOnExit = false;
      }
      return;
    }
    if (kind == 0) {
      down = true;
      downOnExit = false;
      downOnAd = ads->capturesInput();
      if (downOnAd) {
        ads->pointerDown(px, py, view);
        return;
      }
      stage->pointerDown(view.toStageX(px), view.toStageY(py));
    } else if (kind == 1) {
      if (!down || downOnAd || downOnExit) return;
      stage->pointerMove(view.toStageX(px), view.toStageY(py));
    } else {
      if (!down) return;
      down = false;
      if (downOnExit) {  // pressed on the dialog, which has closed since
        downOnExit = false;
        return;
      }
      if (downOnAd) {
        ads->pointerUp(px, py, view);
        return;
      }
      // A mouse button let go is a lifted finger: the pointer leaves what it pressed.
      stage->pointerLift(view.toStageX(px), view.toStageY(py));
    }
  }

  void syncTextInput() {
    if (!stage) return;
    Clip* f = stage->focusedField();
    if (f && !f->editable()) f = nullptr;
    if (f == textField) return;
    if (clearComposition) clearComposition();  // only runs while the old field lives
    clearComposition = nullptr;
    textField = f;
    if (f) {
      clearComposition = f->guard([f] { f->composition.clear(); });
      SDL_Rect r = scene->pixelRect(*f);
      SDL_SetTextInputRect(&r);
      if (!textInput) SDL_StartTextInput();
      textInput = true;
    } else if (textInput) {
      SDL_StopTextInput();
      textInput = false;
    }
  }

  static bool isInput(Uint32 type) {
    return (type >= SDL_KEYDOWN && type < SDL_JOYAXISMOTION) || type == SDL_FINGERDOWN ||
           type == SDL_FINGERUP || type == SDL_FINGERMOTION || type == SDL_TEXTEDITING ||
           type == SDL_TEXTINPUT;
  }

  void handle(const SDL_Event& e) {
    // While a script plays, the player's input would change what it checks.
    if (cfg.scripted && isInput(e.type)) return;
    eventSinceFrame = true;
    switch (e.type) {
      case SDL_QUIT:
        quit = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            updateView();
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            forceDraw = true;
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            minimised = true;
            setBackground(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            if (minimised) {
              minimised = false;
              setBackground(false);
            }
            forceDraw = true;
            break;
          default:
            break;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        setBackground(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        setBackground(false);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          pointer(0, float(e.button.x), float(e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) pointer(1, float(e.motion.x), float(e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          pointer(2, float(e.button.x), float(e.button.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        float px = e.tfinger.x * float(w), py = e.tfinger.y * float(h);
        if (e.type == SDL_FINGERDOWN) {
          if (fingerDown) break;  // one finger at a time
          fingerDown = true;
          finger = e.tfinger.fingerId;
          pointer(0, px, py);
        } else if (fingerDown && e.tfinger.fingerId == finger) {
          if (e.type == SDL_FINGERMOTION) {
            pointer(1, px, py);
          } else {
            fingerDown = false;
            pointer(2, px, py);
          }
        }
        break;
      }
      case SDL_KEYDOWN: {
        SDL_Keycode k = e.key.keysym.sym;
        if (!e.key.repeat && exitDialog.key(k)) break;
        if (exitDialog.isOpen()) break;
        bool composing = textField && !textField->composition.empty();
        if ((k == SDLK_ESCAPE || k == SDLK_AC_BACK) && !composing && !e.key.repeat) {
          if (stage) stage->key("back");
        } else if (k == SDLK_F11 && !e.key.repeat && !cfg.scripted) {
          fullscreen = !fullscreen;
          SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
          updateView();
        } else if (k == SDLK_BACKSPACE && textField && !composing && stage) {
          stage->backspace(nullptr);
        }
        break;
      }
      case SDL_TEXTEDITING:
        if (textField && !exitDialog.isOpen()) textField->composition = e.edit.text;
        break;
      case SDL_TEXTINPUT:
        if (textField && stage && !exitDialog.isOpen()) {
          textField->composition.clear();
          stage->typeText(nullptr, e.text.text);
        }
        break;
      default:
        break;
    }
  }

  // How many frames, from the one due at `due` on, may pass without running: none while
  // anything is pending, moving or counting down, and none past the caret's next blink.
  int idleFrames(double due, double now, double frameMs) const {
    if (!stage || cfg.scripted || forceDraw || eventSinceFrame || !queue.empty() || ads->capturesInput())
      return 0;
    int n = stage->idleFrames(cfg.fps * 10);
    const Clip* f = stage->focusedField();
    if (n > 0 && f && f->editable()) {
      double blink = (std::floor(now / 500) + 1) * 500;
      n = std::min(n, std::max(0, int(std::ceil((blink - due) / frameMs))));
    }
    return n;
  }

  Audio* audioService() { return audio ? static_cast<Audio*>(audio.get()) : lateAudio.get(); }

  // Shows what was drawn; the window itself appears with its first frame.
  void present() {
    if (!shown) {
      SDL_ShowWindow(window);
      shown = true;
    }
    if (softwareRenderer && shown && !changed.empty()) {
      // Only what changed goes to the window.
      SDL_RenderFlush(renderer);
      SDL_UpdateWindowSurfaceRects(window, changed.data(), int(changed.size()));
    } else {
      SDL_RenderPresent(renderer);
    }
    if (frameCache) {
      // The first frame is out: keep its looks for the next launch, off its way.
      looks->setDiskCache(nullptr);
      frameCache->finish();
      frameCache.reset();
    }
  }

  // Draws and shows the stage when anything changed (or when forced); false when nothing
  // needed drawing, so the window keeps what it shows.
  bool drawNow(bool force) {
    if (!stage || !scene) return false;
    if (minimised && !force) return false;
    int64_t real = steadyMs();
    uint64_t sig = scene->signature(*stage, real) ^ (overSignature() * 31);
    if (!force && !forceDraw && sig == lastSignature) {
      ++skipped;
      return false;
    }
    lastSignature = sig;
    const bool whole = force || forceDraw;
    forceDraw = false;
    if (frameCache) looks->setDiskCache(frameCache.get());
    if (softwareRenderer) return drawChanges(whole, real);
    scene->draw(*stage, real);
    drawOver();
    ++drawn;
    return true;
  }

  // What the desktop draws over the game: the ads, then the exit confirmation.
  uint64_t overSignature() const { return ads->signature() ^ (exitDialog.signature() * 1099511628211ull); }
  void drawOver() {
    ads->draw(renderer, *text, *looks, view);
    exitDialog.draw(renderer, *text, *looks, view);
  }

  // The software renderer's frame: the scene is recorded, compared with the frame the window
  // keeps, and drawn again only where they differ (the ads on top there too). False when no
  // pixel changed.
  bool drawChanges(bool whole, int64_t real) {
    Painter& painter = scene->painter();
    painter.startRecording();
    scene->draw(*stage, real);
    painter.stopRecording();
    std::vector<PaintOp> ops = painter.ops();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const SDL_Rect all{0, 0, w, h};
    const uint64_t adSig = overSignature();
    if (whole || !kept || adSig != keptAds)
      changed.assign(1, all);
    else
      changed = damage(keptOps, ops, all);
    for (const SDL_Rect& r : changed) {
      painter.replay(ops, r);
      SDL_RenderSetClipRect(renderer, &r);
      drawOver();
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    keptOps = std::move(ops);
    keptAds = adSig;
    kept = true;
    if (changed.empty()) {
      ++skipped;
      return false;
    }
    double share = 0;
    for (const SDL_Rect& r : changed) share += double(r.w) * double(r.h) / (double(w) * double(h));
    changedShare += share;
    ++drawn;
    return true;
  }
};

std::string missingDisplay(const char* display, const char* waylandDisplay, const char* videoDriver) {
  auto set = [](const char* v) { return v && *v; };
  if (set(display) || set(waylandDisplay)) return {};
  if (set(videoDriver) && (std::strcmp(videoDriver, "offscreen") == 0 || std::strcmp(videoDriver, "dummy") == 0))
    return {};
  return "found no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
         "start it in a desktop session, or with SDL_VIDEODRIVER=offscreen to run without a window";
}

DesktopBackend::DesktopBackend(DesktopConfig cfg) : impl_(std::make_unique<Impl>()) {
  // Without a display SDL would carry on with no window at all, playing unseen.
  std::string noDisplay =
      missingDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("SDL_VIDEODRIVER"));
  if (!noDisplay.empty()) throw DesktopError(noDisplay);
  Impl& m = *impl_;
  m.cfg = std::move(cfg);
  // The fonts are looked up on a worker while SDL talks to the window system, and opened
  // when the first text is drawn.
  m.fonts = std::make_unique<FontSet>(m.cfg.fontPath);
  if (m.cfg.fps <= 0) m.cfg.fps = 30;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  m.video = std::make_unique<SdlVideo>();
  const char* driver = SDL_GetCurrentVideoDriver();
  m.realEvents = !(driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0));
  if (m.realEvents) {
    // A worker's news wakes the frame loop from its wait for window events.
    Uint32 wake = SDL_RegisterEvents(1);
    if (wake != Uint32(-1))
      m.queue.setWake([wake] {
        SDL_Event e{};
        e.type = wake;
        SDL_PushEvent(&e);
      });
  }
  // The player's sound card opens meanwhile, off the way of the first frame. A script opens
  // it before its first frame, so what it hears does not depend on timing.
  if (m.cfg.assetDir.empty()) {
    try {
      GameData data = findGameData(executableDir(m.cfg.argv0), "");
      m.cfg.assetDir = data.assets;
      if (m.cfg.musicDir.empty()) m.cfg.musicDir = data.music;
      if (m.cfg.cardLooksDir.empty()) m.cfg.cardLooksDir = data.cardLooks;
    } catch (const MissingData& e) {
      throw DesktopError(e.what());
    }
  }
  if (m.cfg.musicDir.empty()) m.cfg.musicDir = m.cfg.assetDir / "music";
  const std::filesystem::path assets = m.cfg.assetDir;
  if (m.cfg.audio && !m.cfg.scripted)
    m.lateAudio = std::make_unique<AsyncAudio>(m.queue, m.cfg.musicDir, assets / "sfx");

  int w = std::max(1, m.cfg.screenW), h = std::max(1, m.cfg.screenH);
  if (!m.cfg.scripted) {
    // A window taller than the desktop is shrunk, keeping the phone's shape.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      double k = std::min({1.0, double(usable.w) / w, double(usable.h - 40) / h});
      if (k > 0.2 && k < 1.0) {
        w = int(w * k);
        h = int(h * k);
      }
    }
  }
  // The window is made once, with the renderer it keeps: the GPU where one draws, else SDL's
  // software renderer, which draws the same picture without loading any GL.
  std::string why;
  Canvas canvas = openCanvas(kWindowTitle, w, h, m.cfg.renderer, m.realEvents, &why);
  if (!canvas.renderer) {
    m.lateAudio.reset();
    throw DesktopError(why);
  }
  m.window = canvas.window;
  m.renderer = canvas.renderer;
  m.softwareRenderer = canvas.software;
  SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
  SDL_StopTextInput();  // on only while a name field is focused

  m.assets = assets;
  m.text = std::make_unique<TextRenderer>(m.renderer, *m.fonts);
  std::vector<std::filesystem::path> moreLooks;
  if (!m.cfg.cardLooksDir.empty()) moreLooks.push_back(m.cfg.cardLooksDir);
  m.looks = std::make_unique<LookLibrary>(m.renderer, m.assets / "looks", std::move(moreLooks));
  m.scene = std::make_unique<SceneRenderer>(m.renderer, *m.looks, *m.text);
  m.scene->setWholePixels(m.softwareRenderer);
  if (!m.cfg.frameCache.empty()) m.frameCache = std::make_unique<RasterCache>(m.cfg.frameCache);

  if (!m.lateAudio)
    m.audio = std::make_unique<SdlAudio>(m.queue, m.cfg.musicDir, m.assets / "sfx",
                                         m.cfg.audio);
  m.ads = std::make_unique<AdSimulator>(m.adEvents, m.queue, m.cfg.ads);
  m.ads->setTimed(!m.cfg.scripted);
  m.net = std::make_unique<NetWorker>(m.queue);
  if (!m.cfg.cardFolder.empty()) m.net->allowFiles(m.cfg.cardFolder);
  m.reach = std::make_unique<CurlReachability>(*m.net);
  m.downloads = std::make_unique<CurlDownloads>(*m.net);
  if (m.cfg.scripted) {
    m.reach->setScripted(true, true, &m.queue);
    m.downloads->setScripted(true);
  }
  m.exitDialog.enabled = m.cfg.nativeDialogs;
  m.exitDialog.onQuit = [this] { requestQuit(); };
  m.screen.manufacturer = "Desktop";
  m.screen.stageW = 640;
  m.screen.stageH = 960;
  m.updateView();
}

DesktopBackend::~DesktopBackend() {
  Impl& m = *impl_;
  if (m.textInput) SDL_StopTextInput();
  // The network and audio threads stop before anything they report to goes away.
  m.downloads.reset();
  m.reach.reset();
  m.net.reset();
  m.lateAudio.reset();
  m.audio.reset();
  m.scene.reset();
  m.looks.reset();
  m.text.reset();
  m.fonts.reset();
  if (m.renderer) SDL_DestroyRenderer(m.renderer);
  if (m.window) SDL_DestroyWindow(m.window);
}

Services DesktopBackend::services() {
  Impl& m = *impl_;
  Services s;
  s.audio = m.audioService();
  s.ads = m.ads.get();
  s.adEvents = &m.adEvents;
  s.analytics = &m.analytics;
  s.publisher = &m.publisher;
  s.exitDialog = &m.exitDialog;
  s.webViews = &m.webViews;
  s.browser = &m.browser;
  s.downloads = m.downloads.get();
  s.reachability = m.reach.get();
  s.screen = &m.screen;
  GameThreadQueue* q = &m.queue;
  s.pumpEvents = [q] { q->runPending(); };
  return s;
}

void DesktopBackend::attach(Stage* stage) {
  impl_->stage = stage;
  impl_->forceDraw = true;
  if (stage && !impl_->cfg.scripted) {
    // Before the game takes the back key over, it leaves the game (the platform's default).
    stage->onBackDefault = [this] { requestQuit(); };
  }
}

void DesktopBackend::requestQuit() { impl_->quit = true; }

bool DesktopBackend::quitRequested() const { return impl_->quit; }

const View& DesktopBackend::view() const { return impl_->view; }

void DesktopBackend::pumpWindowEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) impl_->handle(e);
  impl_->syncTextInput();
}

void DesktopBackend::frame() {
  Impl& m = *impl_;
  if (!m.stage) return;
  // The game's "now" follows the real clock on the desktop; scripts set their own.
  if (!m.cfg.scripted) m.stage->setWallClock(epochMs());
  m.eventSinceFrame = false;
  m.stage->runFrame();
  afterFrame();
}

void DesktopBackend::afterFrame() {
  Impl& m = *impl_;
  if (!m.stage) return;
  m.ads->tick(m.stage->runningMs());
  m.syncTextInput();
  if (m.drawNow(false)) m.present();
  if (m.cfg.scripted) pumpWindowEvents();  // keeps the window alive; input is ignored
}

void DesktopBackend::draw(bool force) {
  Impl& m = *impl_;
  if (m.drawNow(force)) m.present();
}

int DesktopBackend::run() {
  Impl& m = *impl_;
  const double frameMs = 1000.0 / m.cfg.fps;
  double due = double(steadyMs());
  bool presented = false;
  while (!m.quit) {
    double now = double(steadyMs());
    if (now >= due) {
      if (!presented) m.forceDraw = true;
      frame();
      presented = true;
      due += frameMs;
      // Fallen far behind (a blocking dialog, a suspended machine): carry on from now
      // rather than running the missed frames in a burst.
      if (now - due > 250) due = now + frameMs;
      pumpWindowEvents();
      continue;
    }
    // Frames with nothing to do pass without waking up: sleep until the first one that has
    // work (a timer, a moving clip, the caret's blink), or until an event or news arrives.
    int idle = m.idleFrames(due, now, frameMs);
    int wait = std::max(1, int(std::ceil(due + idle * frameMs - now)));
    SDL_Event e;
    bool woke = false;
    if (m.realEvents)
      woke = SDL_WaitEventTimeout(&e, wait) != 0;
    else
      m.queue.waitFor(std::chrono::milliseconds(wait));  // no window system to wait on
    if (idle > 0) {
      // The idle frames whose time has come pass now, so the clocks keep to real time.
      double t = double(steadyMs());
      int passed = t < due ? 0 : std::min(idle, int((t - due) / frameMs) + 1);
      if (passed > 0) {
        m.stage->skipIdleFrames(passed);
        due += passed * frameMs;
      }
    }
    if (woke) {
      m.handle(e);
      while (SDL_PollEvent(&e)) m.handle(e);
      m.syncTextInput();
    } else if (!m.realEvents) {
      pumpWindowEvents();
    }
  }
  // Leaving: the game hears "background" first, so that it saves.
  m.setBackground(true);
  return 0;
}

bool DesktopBackend::screenshot(const std::filesystem::path& file, std::string* error, bool redraw) {
  Impl& m = *impl_;
  if (redraw) m.drawNow(true);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(m.renderer, &w, &h);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  bool ok = s && SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
  if (ok) ok = IMG_SavePNG(s, file.string().c_str()) == 0;
  std::string why = ok ? std::string() : std::string(SDL_GetError());
  if (s) SDL_FreeSurface(s);
  m.present();
  if (!ok && error) *error = "cannot write " + file.string() + ": " + why;
  return ok;
}

void DesktopBackend::resizeWindow(int w, int h) {
  Impl& m = *impl_;
  SDL_SetWindowSize(m.window, std::max(1, w), std::max(1, h));
  pumpWindowEvents();
  // Some video drivers resize without telling: take the new size either way.
  m.updateView();
}

// ---- script commands

std::string DesktopBackend::scriptAd(const std::string& op, const std::string& position) {
  Impl& m = *impl_;
  if (op == "dismiss-splash")
    m.ads->dismissSplash();
  else if (op == "reward")
    m.ads->finishVideo(position);
  else if (op == "close")
    m.ads->closeVideo(position);
  else if (op == "fail")
    m.ads->failVideo(position);
  else
    return "unknown ad event '" + op + "'";
  // The event reaches the game at the start of the next frame, which runs now.
  frame();
  return {};
}

std::string DesktopBackend::scriptNet(bool up) {
  impl_->reach->setScripted(true, up, &impl_->queue);
  return {};
}

std::string DesktopBackend::scriptDownload(const std::string& op) {
  Impl& m = *impl_;
  if (op == "hold") return {};
  if (m.downloads->held() == 0) return "no download is pending";
  bool ok = op == "ok";
  CurlDownloads* d = m.downloads.get();
  m.queue.post([d, ok] { d->answerOldest(ok); });
  frame();
  return {};
}

// ---- introspection

int DesktopBackend::framesDrawn() const { return impl_->drawn; }
int DesktopBackend::framesSkipped() const { return impl_->skipped; }
uint64_t DesktopBackend::textLinesRendered() const { return impl_->text->linesRendered(); }
bool DesktopBackend::windowShown() const { return impl_->shown; }
bool DesktopBackend::fontsLoaded() const { return impl_->fonts && impl_->fonts->loaded(); }
double DesktopBackend::windowsRedrawn() const { return impl_->changedShare; }
std::string DesktopBackend::rendererName() const {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(impl_->renderer, &info) == 0 ? info.name : "";
}
const ScreenInfo& DesktopBackend::screenInfo() const { return impl_->screen; }
const std::vector<SceneRenderer::DrawnText>& DesktopBackend::drawnTexts() const {
  return impl_->scene->drawnTexts();
}
void DesktopBackend::toStage(float px, float py, float& sx, float& sy) const {
  sx = impl_->view.toStageX(px);
  sy = impl_->view.toStageY(py);
}
void DesktopBackend::toPixel(float sx, float sy, float& px, float& py) const {
  px = impl_->view.toPixelX(sx);
  py = impl_->view.toPixelY(sy);
}

}  // namespace vm::sdl
