// The outside services the game reaches through the platform, as small interfaces.
// Each backend (headless, SDL) supplies its own implementations.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vm {

// ---- audio
class Audio {
 public:
  virtual ~Audio() = default;
  using PlaybackId = int;
  // Plays a music file (name relative to the music folder) from startMs, `loops` times;
  // onComplete runs when the last loop ends. Returns 0 when the track cannot play.
  virtual PlaybackId playMusic(const std::string& track, int startMs, int loops,
                               std::function<void()> onComplete) = 0;
  virtual void stopMusic(PlaybackId id) = 0;
  virtual void playEffect(const std::string& name) = 0;
  virtual void setVolume(double v) = 0;
  virtual double volume() const = 0;
  virtual void setAmbientMode() = 0;
  virtual bool ambientMode() const = 0;
};

// ---- screen metrics inputs
struct ScreenInfo {
  float visibleW = 0, visibleH = 0;        // visible area in pixels
  float resolutionW = 0, resolutionH = 0;  // screen resolution in pixels
  float stageW = 640, stageH = 960;        // stage size in stage units
  std::string manufacturer;                // device maker's name
};

// ---- advertising
class Ads {
 public:
  virtual ~Ads() = default;
  virtual void start(const std::string& platform, const std::string& mediaCode, bool paid,
                     bool debug) = 0;
  virtual void requestSplash(int fetchDelayMs, const std::string& position) = 0;
  virtual void addBanner(int place, int margin, int width, int height, bool autoShow,
                         const std::string& position) = 0;
  virtual void setBannerStyle(const std::string& bgColor, int titleSize, int subtitleSize) = 0;
  virtual void prepareVideo(const std::string& position, bool autoShow) = 0;
  virtual void loadVideo(const std::string& position, bool autoShow) = 0;
};

// The status-event registry: one callback per event code + position, a later registration
// replacing the earlier; events without a callback are dropped.
class AdEvents {
 public:
  using Callback = std::function<void(const std::string& level)>;
  void on(const std::string& code, const std::string& position, Callback cb) {
    callbacks_[code + position] = std::move(cb);
  }
  // Delivers "code"+"position"; returns whether a callback took it.
  bool emit(const std::string& codeAndPosition, const std::string& level = "info") {
    auto it = callbacks_.find(codeAndPosition);
    if (it == callbacks_.end()) return false;
    Callback cb = it->second;  // copy: the callback may register another
    cb(level);
    return true;
  }
  bool has(const std::string& codeAndPosition) const { return callbacks_.count(codeAndPosition) > 0; }

 private:
  std::map<std::string, Callback> callbacks_;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void activate() = 0;
};

class Publisher {
 public:
  virtual ~Publisher() = default;
  virtual void start() = 0;
};

class ExitDialog {
 public:
  virtual ~ExitDialog() = default;
  virtual void show() = 0;
};

// ---- web view and system browser
struct WebRect {
  float x = 0, y = 0, w = 0, h = 0;  // pixels
};

class WebView {
 public:
  virtual ~WebView() = default;
  virtual void load(const std::string& url) = 0;
  virtual void dispose() = 0;
  std::function<void(const std::string& error)> onError;
  std::function<void()> onLoaded;
  // Asked before following a navigation; return true to veto it.
  std::function<bool(const std::string& url)> onNavigate;
};

class WebViews {
 public:
  virtual ~WebViews() = default;
  virtual bool available() const = 0;
  virtual std::unique_ptr<WebView> create(const WebRect& r) = 0;
};

class Browser {
 public:
  virtual ~Browser() = default;
  virtual void open(const std::string& url) = 0;
};

// ---- picture download over HTTPS
// What a picture download may take: a host that cannot be connected to within connectMs,
// or a download that brings no new byte for stallMs, is given up; a body over maxBytes is
// refused. A slow download that keeps bringing bytes has no limit in time. Tests shorten
// the times.
struct DownloadLimits {
  int connectMs = 10000;
  int stallMs = 15000;
  int64_t maxBytes = int64_t(4) << 20;
};

// The box a downloaded picture is decoded to fit in, aspect kept: a larger picture is scaled
// down to it, a smaller one kept as it is. 0: no limit on that side.
struct PictureFit {
  int maxWidth = 0;
  int maxHeight = 0;
};

struct DecodedPicture;

class Downloads {
 public:
  virtual ~Downloads() = default;
  // Reports arrive on the game thread, in order: progress as bytes arrive (done, and the
  // total the host announced, 0 when it announced none), then either `complete` with the
  // picture of a successful answer, decoded (off the game thread where the platform has
  // threads) and scaled down to the fit, after a progress report of all of it; or `error`
  // with the reason (no connection, a status other than success, a body over the limit, a
  // broken or incomplete transfer, bytes that are no picture). A cancelled download reports
  // nothing more.
  struct Callbacks {
    std::function<void(int64_t done, int64_t total)> progress;
    std::function<void(std::shared_ptr<const DecodedPicture> picture)> complete;
    std::function<void(const std::string& error)> error;
  };
  // Returns a handle for cancel().
  virtual int start(const std::string& url, const PictureFit& fit, Callbacks cb) = 0;
  virtual void cancel(int handle) = 0;
  virtual DownloadLimits limits() const { return {}; }
};

// ---- network reachability of one web address
class Reachability {
 public:
  virtual ~Reachability() = default;
  // Reports available or not, on the game thread, once per probe.
  virtual int probe(const std::string& url, std::function<void(bool available)> report) = 0;
  virtual void cancel(int handle) = 0;
};

// Everything a backend supplies. Pointers are owned by the backend and outlive the stage.
struct Services {
  Audio* audio = nullptr;
  Ads* ads = nullptr;
  AdEvents* adEvents = nullptr;
  Analytics* analytics = nullptr;
  Publisher* publisher = nullptr;
  ExitDialog* exitDialog = nullptr;
  WebViews* webViews = nullptr;
  Browser* browser = nullptr;
  Downloads* downloads = nullptr;
  Reachability* reachability = nullptr;
  ScreenInfo* screen = nullptr;
  // Events the backend queued for the game thread (worker threads report here); run at
  // the start of each frame.
  std::function<void()> pumpEvents;
};

}  // namespace vm
