// Headless implementations of every outside service: they record what the game asked for
// and let a script or a test answer (ad events, network state, downloads, web view loads).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services.h"

namespace vm::headless {

class RecordedAudio : public Audio {
 public:
  struct Playback {
    std::string track;
    int startMs = 0, loops = 0;
    std::function<void()> onComplete;
    bool active = true;
  };
  PlaybackId playMusic(const std::string& track, int startMs, int loops,
                       std::function<void()> onComplete) override;
  void stopMusic(PlaybackId id) override;
  void playEffect(const std::string& name) override { effects.push_back(name); }
  void setVolume(double v) override { volume_ = v; }
  double volume() const override { return volume_; }
  void setAmbientMode() override { ambient_ = true; }
  bool ambientMode() const override { return ambient_; }
  // Ends every active playback of a track as if its loops had run out.
  void completeTrack(const std::string& track);
  std::vector<std::string> activeTracks() const;
  // Tracks listed here fail to play (a missing file).
  std::vector<std::string> missing;

  std::vector<std::string> effects;
  std::map<PlaybackId, Playback> playbacks;

 private:
  PlaybackId next_ = 1;
  double volume_ = 1.0;  // the platform's default until the game applies its rule
  bool ambient_ = false;
};

class RecordedAds : public Ads {
 public:
  struct Call {
    std::string name;
    std::vector<std::string> args;
  };
  void start(const std::string& platform, const std::string& mediaCode, bool paid,
             bool debug) override;
  void requestSplash(int fetchDelayMs, const std::string& position) override;
  void addBanner(int place, int margin, int width, int height, bool autoShow,
                 const std::string& position) override;
  void setBannerStyle(const std::string& bgColor, int titleSize, int subtitleSize) override;
  void prepareVideo(const std::string& position, bool autoShow) override;
  void loadVideo(const std::string& position, bool autoShow) override;
  std::vector<Call> calls;
  std::function<void(const Call&)> onCall;

 private:
  void record(std::string name, std::vector<std::string> args);
};

class RecordedAnalytics : public Analytics {
 public:
  void activate() override { ++activations; if (onCall) onCall(); }
  int activations = 0;
  std::function<void()> onCall;
};

class RecordedPublisher : public Publisher {
 public:
  void start() override { ++starts; if (onCall) onCall(); }
  int starts = 0;
  std::function<void()> onCall;
};

class RecordedExitDialog : public ExitDialog {
 public:
  void show() override { ++shown; if (onCall) onCall(); }
  int shown = 0;
  std::function<void()> onCall;
};

class FakeWebView;

class FakeWebViews : public WebViews {
 public:
  bool available() const override { return offersWebView; }
  std::unique_ptr<WebView> create(const WebRect& r) override;
  bool offersWebView = true;
  // Every view made, in order; a disposed one stays listed with disposed = true.
  std::vector<FakeWebView*> views;
  FakeWebView* last() const { return views.empty() ? nullptr : views.back(); }
  std::function<void(const std::string& url)> onLoad;
};

class FakeWebView : public WebView {
 public:
  explicit FakeWebView(FakeWebViews* owner, WebRect r) : rect(r), owner_(owner) {}
  ~FakeWebView() override;
  void load(const std::string& url) override;
  void dispose() override { disposed = true; }
  // Test hooks: the page reports an error or a finished load; the user follows a link.
  void failLoad(const std::string& error) { if (!disposed && onError) onError(error); }
  void finishLoad() { if (!disposed && onLoaded) onLoaded(); }
  // Returns true when the app vetoed the navigation.
  bool navigate(const std::string& url) { return !disposed && onNavigate && onNavigate(url); }
  std::vector<std::string> loads;
  bool disposed = false;
  WebRect rect;

 private:
  friend class FakeWebViews;
  FakeWebViews* owner_;
};

class RecordedBrowser : public Browser {
 public:
  void open(const std::string& url) override { opened.push_back(url); if (onOpen) onOpen(url); }
  std::vector<std::string> opened;
  std::function<void(const std::string&)> onOpen;
};

// Downloads wait for the script: `download ok`, `download fail` answer the oldest pending
// one; `download hold` keeps new ones pending (the default).
class ScriptedDownloads : public Downloads {
 public:
  int start(const std::string& url, const PictureFit& fit, Callbacks cb) override;
  void cancel(int handle) override;
  DownloadLimits limits() const override { return limitsSet; }
  // Answers the oldest pending download: a success reports all of `bytes` as progress (of
  // that total), then completes with their picture (or the error why they are none); a
  // failure reports an error.
  bool completeOldest(bool ok, const std::vector<unsigned char>& bytes = picture());
  size_t pending() const { return pending_.size(); }
  // A small real picture (a JPEG of 6x8 pixels): what `download ok` answers with.
  static const std::vector<unsigned char>& picture();
  std::vector<std::string> started;
  std::function<void(const std::string&)> onStart;
  DownloadLimits limitsSet;

 private:
  struct Pending {
    int handle;
    std::string url;
    PictureFit fit;
    Callbacks cb;
  };
  std::deque<Pending> pending_;
  int next_ = 1;
};

// Probes answer at once from the current network state (`net up` / `net down`).
class ScriptedReachability : public Reachability {
 public:
  int probe(const std::string& url, std::function<void(bool)> report) override;
  void cancel(int handle) override;
  bool up = true;
  std::vector<std::string> probed;
  // When false, probes wait until deliver() (to test late reports).
  bool answerAtOnce = true;
  void deliver();

 private:
  struct Pending {
    int handle;
    std::function<void(bool)> report;
  };
  std::vector<Pending> pending_;
  int next_ = 1;
};

// All headless services together, wired into a Services record.
struct HeadlessServices {
  RecordedAudio audio;
  RecordedAds ads;
  AdEvents adEvents;
  RecordedAnalytics analytics;
  RecordedPublisher publisher;
  RecordedExitDialog exitDialog;
  FakeWebViews webViews;
  RecordedBrowser browser;
  ScriptedDownloads downloads;
  ScriptedReachability reachability;
  ScreenInfo screen;
  HeadlessServices();
  Services services();
};

}  // namespace vm::headless
