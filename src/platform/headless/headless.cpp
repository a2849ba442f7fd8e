/*
 * Plays the part of the outside services in memory, so a script or test can see what the game
 * asked for and decide the answers. Sound, ad, web view and download requests go into public
 * lists, and hooks such as onCall and onStart run after the entry is made. Answers come back
 * through the callbacks the game passed in: completeTrack ends music, completeOldest settles a
 * download and deliver releases held probes. HeadlessServices owns one of each service and hands
 * the game pointers to them.
 */
#include "platform/headless/headless.h"

#include "platform/picture.h"

#include <algorithm>

namespace vm::headless {

Audio::PlaybackId RecordedAudio::playMusic(const std::string& track, int startMs, int loops,
                                           std::function<void()> onComplete) {
  // A listed track yields 0, which is not a playback id because next_ starts at 1. Nothing is
  // recorded and onComplete is dropped uncalled.
  if (std::find(missing.begin(), missing.end(), track) != missing.end()) return 0;
  PlaybackId id = next_++;
  playbacks[id] = Playback{track, startMs, loops, std::move(onComplete), true};
  return id;
}

// Stopping discards onComplete without running it; an unknown or already ended id is ignored.
void RecordedAudio::stopMusic(PlaybackId id) {
  auto it = playbacks.find(id);
  if (it != playbacks.end()) playbacks.erase(it);
}

void RecordedAudio::completeTrack(const std::string& track) {
  // Ids are gathered first because a callback may start or stop music and so change the map. If 1
  // and 3 play the track and 1's callback stops 3, the second lookup finds nothing and skips it. A
  // restart from a callback gets a new id and keeps playing.
  std::vector<PlaybackId> done;
  for (auto& [id, p] : playbacks)
    if (p.track == track) done.push_back(id);
  for (PlaybackId id : done) {
    auto it = playbacks.find(id);
    if (it == playbacks.end()) continue;
    // The callback is moved out and the entry erased before the call, so the track no longer
    // counts as active while its callback runs.
    auto cb = std::move(it->second.onComplete);
    playbacks.erase(it);
    if (cb) cb();
  }
}

// Follows the map's id order, so oldest first; a track playing twice appears twice.
std::vector<std::string> RecordedAudio::activeTracks() const {
  std::vector<std::string> v;
  for (auto& [id, p] : playbacks) v.push_back(p.track);
  return v;
}

void RecordedAds::record(std::string name, std::vector<std::string> args) {
  calls.push_back({std::move(name), std::move(args)});
  if (onCall) onCall(calls.back());
}

void RecordedAds::start(const std::string& platform, const std::string& mediaCode, bool paid,
                        bool debug) {
  record("start", {platform, mediaCode, paid ? "true" : "false", debug ? "true" : "false"});
}
void RecordedAds::requestSplash(int fetchDelayMs, const std::string& position) {
  record("splash", {std::to_string(fetchDelayMs), position});
}
void RecordedAds::addBanner(int place, int margin, int width, int height, bool autoShow,
                            const std::string& position) {
  record("banner", {std::to_string(place), std::to_string(margin), std::to_string(width),
                    std::to_string(height), autoShow ? "true" : "false", position});
}
void RecordedAds::setBannerStyle(const std::string& bgColor, int titleSize, int subtitleSize) {
  record("bannerStyle", {bgColor, std::to_string(titleSize), std::to_string(subtitleSize)});
}
// Flags are stored as words: prepareVideo("jili", false) is recorded with the arguments "jili" and
// "false".
void RecordedAds::prepareVideo(const std::string& position, bool autoShow) {
  record("prepareVideo", {position, autoShow ? "true" : "false"});
}
void RecordedAds::loadVideo(const std::string& position, bool autoShow) {
  record("loadVideo", {position, autoShow ? "true" : "false"});
}

std::unique_ptr<WebView> FakeWebViews::create(const WebRect& r) {
  auto v = std::make_unique<FakeWebView>(this, r);
  // The caller owns the view; this list keeps a plain pointer, which the view's destructor takes
  // out again. The factory must therefore outlive its views.
  views.push_back(v.get());
  return v;
}

FakeWebView::~FakeWebView() {
  disposed = true;
  if (owner_) {
    auto& v = owner_->views;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
}

void FakeWebView::load(const std::string& url) {
  // After dispose() a load is neither recorded nor passed to onLoad.
  if (disposed) return;
  loads.push_back(url);
  if (owner_ && owner_->onLoad) owner_->onLoad(url);
}

int ScriptedDownloads::start(const std::string& url, const PictureFit& fit, Callbacks cb) {
  int h = next_++;
  started.push_back(url);
  pending_.push_back({h, url, fit, std::move(cb)});
  // The download is already queued here, so the hook may answer it at once through completeOldest,
  // before the caller has its handle.
  if (onStart) onStart(url);
  return h;
}

// A cancelled download gets no callback, but its address stays in `started`.
void ScriptedDownloads::cancel(int handle) {
  std::erase_if(pending_, [handle](const Pending& p) { return p.handle == handle; });
}

const std::vector<unsigned char>& ScriptedDownloads::picture() {
  static const std::vector<unsigned char> jpeg = {
      0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x02, 0x00, 0x00, 0x01,
      0x00, 0x01, 0x00, 0x00, 0xFF, 0xFE, 0x00, 0x10, 0x4C, 0x61, 0x76, 0x63, 0x35, 0x39, 0x2E, 0x33,
      0x37, 0x2E, 0x31, 0x30, 0x30, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x08, 0x0A, 0x0A, 0x0B, 0x0A,
      0x0B, 0x0D, 0x0D, 0x0D, 0x0D, 0x0D, 0x0D, 0x10, 0x0F, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
      0x10, 0x10, 0x10, 0x10, 0x12, 0x12, 0x12, 0x15, 0x15, 0x15, 0x12, 0x12, 0x12, 0x10, 0x10, 0x12,
      0x12, 0x14, 0x14, 0x15, 0x15, 0x17, 0x17, 0x17, 0x15, 0x15, 0x15, 0x15, 0x17, 0x17, 0x19, 0x19,
      0x19, 0x1E, 0x1E, 0x1C, 0x1C, 0x23, 0x23, 0x24, 0x2B, 0x2B, 0x33, 0xFF, 0xC4, 0x00, 0x4C, 0x00,
      0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x07, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x01, 0x05, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x08,
      0x00, 0x06, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00, 0xFF, 0xDA, 0x00, 0x0C,
      0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00, 0xA5, 0x80, 0x17, 0x9F, 0xFF, 0xD9};
  return jpeg;
}

bool ScriptedDownloads::completeOldest(bool ok, const std::vector<unsigned char>& bytes) {
  if (pending_.empty()) return false;
  // Taken off the queue before any callback runs, so a download started from a callback joins the
  // back and waits for its own answer.
  Pending p = std::move(pending_.front());
  pending_.pop_front();
  if (ok) {
    const int64_t n = int64_t(bytes.size());
    if (p.cb.progress) p.cb.progress(n, n);
    std::string why;
    // Even an "ok" answer can end in an error: when the bytes give no picture under
    // limitsSet.maxBytes and the requested fit, `why` goes to the error callback.
    auto pic = pictureFromDownload(bytes, n, limitsSet.maxBytes, p.fit, &why);
    if (pic) {
      if (p.cb.complete) p.cb.complete(std::move(pic));
    } else if (p.cb.error) {
      p.cb.error(why);
    }
  } else if (p.cb.error) {
    p.cb.error("download failed");
  }
  // True means a download was answered, whether with a picture or an error.
  return true;
}

int ScriptedReachability::probe(const std::string& url, std::function<void(bool)> report) {
  int h = next_++;
  probed.push_back(url);
  if (answerAtOnce) {
    // The report runs before probe() returns, so the caller does not have the handle yet.
    report(up);
  } else {
    pending_.push_back({h, std::move(report)});
  }
  return h;
}

void ScriptedReachability::cancel(int handle) {
  std::erase_if(pending_, [handle](const Pending& p) { return p.handle == handle; });
}

void ScriptedReachability::deliver() {
  // The waiting list is emptied first, so a held probe made from inside a report waits for the
  // next deliver(). Each report gets the value of `up` at delivery, not at the time of the probe.
  auto p = std::move(pending_);
  pending_.clear();
  for (auto& x : p) x.report(up);
}

HeadlessServices::HeadlessServices() {
  // All three sizes agree, so one stage unit is one pixel.
  screen.visibleW = 640;
  screen.visibleH = 960;
  screen.resolutionW = 640;
  screen.resolutionH = 960;
  screen.stageW = 640;
  screen.stageH = 960;
  screen.manufacturer = "Headless";
}

// The record points into this object, which must stay in place and outlive whoever uses it.
Services HeadlessServices::services() {
  Services s;
  s.audio = &audio;
  s.ads = &ads;
  s.adEvents = &adEvents;
  s.analytics = &analytics;
  s.publisher = &publisher;
  s.exitDialog = &exitDialog;
  s.webViews = &webViews;
  s.browser = &browser;
  s.downloads = &downloads;
  s.reachability = &reachability;
  s.screen = &screen;
  return s;
}

}  // namespace vm::headless
