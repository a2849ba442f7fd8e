/*
 * Wraps the services of a bundle in forwarding objects that emit a trace event and hand the call
 * on to the wrapped service. The wrappers share one Tracer, kept in TracedServices::Impl, so a
 * function set later reaches wrappers already handed out. Events go out before the forwarded call,
 * except where they depend on its result, as in playMusic, web view creation and navigation. Plain
 * queries and the cancelling of a download pass through without an event. The wrapped services are
 * held by raw pointer and must outlive the wrappers, which in turn die with the TracedServices
 * object.
 */
#include "platform/traced.h"

#include <map>

namespace vm {

namespace {

// With no function set the event is dropped, so wrappers may be used before setTrace is called.
// The JSON fields are built by the wrapper either way.
struct Tracer {
  TraceFn fn;
  void operator()(const std::string& kind, nlohmann::json f) const {
    if (fn) fn(kind, std::move(f));
  }
};

class TAudio : public Audio {
 public:
  TAudio(Audio* a, Tracer* t) : a_(a), t_(t) {}
  PlaybackId playMusic(const std::string& track, int startMs, int loops,
                       std::function<void()> onComplete) override {
    // Forwarded first because both the event's ok field and the key in tracks_ come from the
    // returned id. Id 0 means that nothing plays and is not remembered.
    PlaybackId id = a_->playMusic(track, startMs, loops, std::move(onComplete));
    if (id) tracks_[id] = track;
    (*t_)("music", {{"track", track}, {"op", "play"}, {"startMs", startMs}, {"loops", loops}, {"ok", id != 0}});
    return id;
  }
  void stopMusic(PlaybackId id) override {
    auto it = tracks_.find(id);
    // Only an id with an entry in tracks_ is reported, so stopping the same id twice gives one
    // event. The call below is forwarded in either case.
    if (it != tracks_.end()) {
      (*t_)("music", {{"track", it->second}, {"op", "stop"}});
      tracks_.erase(it);
    }
    a_->stopMusic(id);
  }
  void playEffect(const std::string& name) override {
    (*t_)("sfx", {{"name", name}});
    a_->playEffect(name);
  }
  void setVolume(double v) override {
    (*t_)("volume", {{"value", v}});
    a_->setVolume(v);
  }
  double volume() const override { return a_->volume(); }
  void setAmbientMode() override {
    (*t_)("audio-mode", {{"mode", "ambient"}});
    a_->setAmbientMode();
  }
  bool ambientMode() const override { return a_->ambientMode(); }

 private:
  Audio* a_;
  Tracer* t_;
  // Track names by playback id, because stopMusic receives just the id while its event names the
  // track. Entries leave only through stopMusic, so music that ran to its end keeps its entry
  // until its id is stopped or reused.
  std::map<PlaybackId, std::string> tracks_;
};

// The ad events share one form: call names the operation and args lists its parameters in
// signature order, so a reader of the trace matches them by position.
class TAds : public Ads {
 public:
  TAds(Ads* a, Tracer* t) : a_(a), t_(t) {}
  void start(const std::string& platform, const std::string& mediaCode, bool paid,
             bool debug) override {
    (*t_)("ad", {{"call", "start"}, {"args", {platform, mediaCode, paid, debug}}});
    a_->start(platform, mediaCode, paid, debug);
  }
  void requestSplash(int fetchDelayMs, const std::string& position) override {
    (*t_)("ad", {{"call", "splash"}, {"args", {fetchDelayMs, position}}});
    a_->requestSplash(fetchDelayMs, position);
  }
  void addBanner(int place, int margin, int width, int height, bool autoShow,
                 const std::string& position) override {
    (*t_)("ad", {{"call", "banner"}, {"args", {place, margin, width, height, autoShow, position}}});
    a_->addBanner(place, margin, width, height, autoShow, position);
  }
  void setBannerStyle(const std::string& bgColor, int titleSize, int subtitleSize) override {
    (*t_)("ad", {{"call", "bannerStyle"}, {"args", {bgColor, titleSize, subtitleSize}}});
    a_->setBannerStyle(bgColor, titleSize, subtitleSize);
  }
  void prepareVideo(const std::string& position, bool autoShow) override {
    (*t_)("ad", {{"call", "prepareVideo"}, {"args", {position, autoShow}}});
    a_->prepareVideo(position, autoShow);
  }
  void loadVideo(const std::string& position, bool autoShow) override {
    (*t_)("ad", {{"call", "loadVideo"}, {"args", {position, autoShow}}});
    a_->loadVideo(position, autoShow);
  }

 private:
  Ads* a_;
  Tracer* t_;
};

class TAnalytics : public Analytics {
 public:
  TAnalytics(Analytics* a, Tracer* t) : a_(a), t_(t) {}
  void activate() override {
    (*t_)("analytics", {{"call", "activate"}});
    a_->activate();
  }

 private:
  Analytics* a_;
  Tracer* t_;
};

class TPublisher : public Publisher {
 public:
  TPublisher(Publisher* a, Tracer* t) : a_(a), t_(t) {}
  void start() override {
    (*t_)("publisher", {{"call", "start"}});
    a_->start();
  }

 private:
  Publisher* a_;
  Tracer* t_;
};

class TExit : public ExitDialog {
 public:
  TExit(ExitDialog* a, Tracer* t) : a_(a), t_(t) {}
  // An argument of {} makes the fields a JSON null, not an empty object, so a trace function must
  // not expect keys here.
  void show() override {
    (*t_)("exit-dialog", {});
    a_->show();
  }

 private:
  ExitDialog* a_;
  Tracer* t_;
};

class TBrowser : public Browser {
 public:
  TBrowser(Browser* a, Tracer* t) : a_(a), t_(t) {}
  void open(const std::string& url) override {
    (*t_)("browser", {{"url", url}});
    a_->open(url);
  }

 private:
  Browser* a_;
  Tracer* t_;
};

class TDownloads : public Downloads {
 public:
  TDownloads(Downloads* a, Tracer* t) : a_(a), t_(t) {}
  // Only the address is reported. Whatever the callbacks deliver goes straight to the caller and
  // emits nothing here.
  int start(const std::string& url, const PictureFit& fit, Callbacks cb) override {
    (*t_)("download", {{"url", url}});
    return a_->start(url, fit, std::move(cb));
  }
  void cancel(int handle) override { a_->cancel(handle); }
  DownloadLimits limits() const override { return a_->limits(); }

 private:
  Downloads* a_;
  Tracer* t_;
};

// Owns the wrapped view and sits on both directions: load and dispose go down to it, and its
// callbacks come up through the handlers installed by the constructor. Those look up this object's
// own onError, onLoaded and onNavigate when the event happens, so a user may assign them after
// construction.
class TWebView : public WebView {
 public:
  TWebView(std::unique_ptr<WebView> v, Tracer* t) : v_(std::move(v)), t_(t) {
    // The handlers capture this, so the object has to stay at its address for as long as the inner
    // view can call back.
    v_->onError = [this](const std::string& e) {
      (*t_)("webview", {{"op", "error"}, {"error", e}});
      if (onError) onError(e);
    };
    v_->onLoaded = [this] {
      (*t_)("webview", {{"op", "loaded"}});
      if (onLoaded) onLoaded();
    };
    v_->onNavigate = [this](const std::string& url) {
      // Asked before reporting, because the event carries the answer. With no onNavigate set the
      // result is false, reported as not vetoed.
      bool veto = onNavigate && onNavigate(url);
      (*t_)("webview", {{"op", "navigate"}, {"url", url}, {"vetoed", veto}});
      return veto;
    };
  }
  void load(const std::string& url) override {
    (*t_)("webview", {{"op", "load"}, {"url", url}});
    v_->load(url);
  }
  void dispose() override {
    (*t_)("webview", {{"op", "dispose"}});
    v_->dispose();
  }

 private:
  std::unique_ptr<WebView> v_;
  Tracer* t_;
};

class TWebViews : public WebViews {
 public:
  TWebViews(WebViews* a, Tracer* t) : a_(a), t_(t) {}
  bool available() const override { return a_->available(); }
  std::unique_ptr<WebView> create(const WebRect& r) override {
    auto v = a_->create(r);
    // A failed creation hands on the null and leaves no create event.
    if (!v) return nullptr;
    (*t_)("webview", {{"op", "create"}, {"rect", {r.x, r.y, r.w, r.h}}});
    // The view gets the Tracer pointer and not this factory, so it depends on Impl staying alive
    // but not on the TWebViews object.
    return std::make_unique<TWebView>(std::move(v), t_);
  }

 private:
  WebViews* a_;
  Tracer* t_;
};

}  // namespace

// The tracer is declared before the wrappers, and members are destroyed in reverse order, so it
// still exists while they go. Living on the heap, it also has a fixed address for them to point
// to.
struct TracedServices::Impl {
  Services inner;
  Tracer tracer;
  std::unique_ptr<TAudio> audio;
  std::unique_ptr<TAds> ads;
  std::unique_ptr<TAnalytics> analytics;
  std::unique_ptr<TPublisher> publisher;
  std::unique_ptr<TExit> exitDialog;
  std::unique_ptr<TBrowser> browser;
  std::unique_ptr<TDownloads> downloads;
  std::unique_ptr<TWebViews> webViews;
};

// A service that is null in the bundle gets no wrapper and stays null in services(), so a caller's
// test for a missing service gives the same answer as without tracing.
TracedServices::TracedServices(Services inner) : impl_(std::make_unique<Impl>()) {
  impl_->inner = inner;
  Tracer* t = &impl_->tracer;
  if (inner.audio) impl_->audio = std::make_unique<TAudio>(inner.audio, t);
  if (inner.ads) impl_->ads = std::make_unique<TAds>(inner.ads, t);
  if (inner.analytics) impl_->analytics = std::make_unique<TAnalytics>(inner.analytics, t);
  if (inner.publisher) impl_->publisher = std::make_unique<TPublisher>(inner.publisher, t);
  if (inner.exitDialog) impl_->exitDialog = std::make_unique<TExit>(inner.exitDialog, t);
  if (inner.browser) impl_->browser = std::make_unique<TBrowser>(inner.browser, t);
  if (inner.downloads) impl_->downloads = std::make_unique<TDownloads>(inner.downloads, t);
  if (inner.webViews) impl_->webViews = std::make_unique<TWebViews>(inner.webViews, t);
}

// Defined here because deleting Impl needs its full definition, which the header does not have.
TracedServices::~TracedServices() = default;

// Takes effect from the next event of existing wrappers and web views too, since they all read
// this one Tracer. An empty function turns the events off.
void TracedServices::setTrace(TraceFn fn) { impl_->tracer.fn = std::move(fn); }

// Begins with the original bundle, so a member not replaced below keeps its value. The pointers
// belong to impl_ and must not be used after this object is destroyed; repeated calls give the
// same wrappers.
Services TracedServices::services() {
  Services s = impl_->inner;
  s.audio = impl_->audio.get();
  s.ads = impl_->ads.get();
  s.analytics = impl_->analytics.get();
  s.publisher = impl_->publisher.get();
  s.exitDialog = impl_->exitDialog.get();
  s.browser = impl_->browser.get();
  s.downloads = impl_->downloads.get();
  s.webViews = impl_->webViews.get();
  return s;
}

}  // namespace vm
