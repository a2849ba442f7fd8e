// The driver's outside-service commands (ads, network, downloads, the window, music), the
// queue of scripted service events, and the headless game a driver runs on.
#include <algorithm>

#include "app/driver.h"
#include "app/script_args.h"
#include "platform/stage.h"

namespace vm {

using namespace script;

// ---- scripted events -----------------------------------------------------------------------

void ScriptEvents::pump() {
  // The queue is emptied before the handlers run. An event posted by a handler lands in queue_ for
  // the next pump, and does not disturb the loop over this batch.
  auto now = std::move(queue_);
  queue_.clear();
  for (auto& fn : now) fn();
}

Services ScriptEvents::wire(Services s) {
  // The backend's own pump is kept and runs first, then the scripted queue. The new function holds
  // this, so the ScriptEvents object must outlive the services it returns.
  auto inner = s.pumpEvents;
  s.pumpEvents = [this, inner] {
    if (inner) inner();
    pump();
  };
  return s;
}

// ---- outside services

void Driver::deliver(std::function<void()> fn, const char* what) {
  if (!events_) fail(std::string("'") + what + "' needs scripted events wired into the services");
  // The event is queued for pump() instead of being called from the command, and a frame is
  // stepped straight after.
  events_->post(std::move(fn));
  frame();
}

void Driver::cmdAd(Args& a) {
  std::string op = a.word("dismiss-splash, reward, close or fail");
  std::string code, pos;
  // The op picks the status code, and the registry key is code and position joined: a reward at
  // position p1 emits "ad_reward_onRewardp1". The splash has a fixed position, so the script gives
  // none.
  if (op == "dismiss-splash") {
    code = "ad_splash_dismiss";
    pos = "GroupIndex";
  } else if (op == "reward" || op == "close" || op == "fail") {
    pos = a.text("an ad position");
    code = op == "reward" ? "ad_reward_onReward" : op == "close" ? "ad_reward_onClose" : "ad_reward_onFail";
  } else {
    fail("unknown ad event '" + op + "' (dismiss-splash, reward, close, fail)");
  }
  a.end();
  // Without the headless services a handler may take the event over. Like the other hooks here it
  // returns an error text, empty for success, and for the splash it gets an empty position.
  if (!hs_ && hooks_.ad) {
    std::string err = hooks_.ad(op, op == "dismiss-splash" ? std::string() : pos);
    if (!err.empty()) fail(err);
    return;
  }
  AdEvents* reg = stage_.services().adEvents;
  if (!reg) fail("this backend has no ad status registry");
  Stage* st = &stage_;
  // The lambda takes the pointers and strings by value, because it runs from the queue and must
  // not refer to this function's locals.
  deliver(
      [reg, st, code, pos] {
        // Traced before it is handled, so what the handler does follows it in the trace.
        st->trace("ad", {{"call", "status"}, {"args", {code, pos}}, {"taken", reg->has(code + pos)}, {"from", "script"}});
        reg->emit(code + pos);
      },
      "ad");
}

void Driver::cmdNet(Args& a) {
  std::string w = a.word("up or down");
  a.end();
  if (w != "up" && w != "down") fail("expected up or down, got '" + w + "'");
  // Headless, the command just sets the flag; no event is posted and no frame passes.
  if (hs_) {
    hs_->reachability.up = w == "up";
  } else if (hooks_.net) {
    std::string err = hooks_.net(w == "up");
    if (!err.empty()) fail(err);
  } else {
    fail("'net' needs the headless backend or a network handler");
  }
}

void Driver::cmdDownload(Args& a) {
  std::string w = a.word("ok, fail or hold");
  a.end();
  if (w != "ok" && w != "fail" && w != "hold") fail("expected ok, fail or hold, got '" + w + "'");
  if (!hs_) {
    if (!hooks_.download) fail("'download' needs the headless backend or a download handler");
    std::string err = hooks_.download(w);
    if (!err.empty()) fail(err);
    return;
  }
  // Headless, hold does nothing, so a pending download simply stays pending until a later ok or
  // fail.
  if (w == "hold") return;
  // Checked before anything is queued, so the script line itself fails. Each ok or fail finishes
  // one download, the oldest.
  if (hs_->downloads.pending() == 0) fail("no download is pending");
  auto* dl = &hs_->downloads;
  bool ok = w == "ok";
  deliver([dl, ok] { dl->completeOldest(ok); }, "download");
}

void Driver::cmdWindow(Args& a) {
  std::string w = a.word("the window's size WxH");
  a.end();
  size_t x = w.find('x');
  int64_t ww = 0, wh = 0;
  // Split at the first x: "500x700" gives 500 and 700. The limit of 16384 on each side also makes
  // the casts to int below lossless.
  if (x == std::string::npos || !parseNumber(w.substr(0, x), ww) || !parseNumber(w.substr(x + 1), wh) ||
      ww < 1 || wh < 1 || ww > 16384 || wh > 16384)
    fail("expected the window's size as WIDTHxHEIGHT in pixels (e.g. 500x700), got '" + w + "'");
  if (!hooks_.window) fail("'window' needs the desktop window");
  std::string err = hooks_.window(int(ww), int(wh));
  if (!err.empty()) fail(err);
}

void Driver::cmdMusic(Args& a) {
  std::string op = a.word("end");
  if (op != "end") fail("unknown music command '" + op + "' (end TRACK)");
  std::string track = a.text("a track name");
  a.end();
  auto& hs = needHeadless("music end");
  auto active = hs.audio.activeTracks();
  // A track that is not active fails here, with the list of those that are, before an end event is
  // queued for it.
  if (std::find(active.begin(), active.end(), track) == active.end()) {
    std::string list;
    for (auto& t : active) list += (list.empty() ? "" : ", ") + t;
    fail("no playback of " + show(track) + " is active" +
         (list.empty() ? std::string(" (nothing plays)") : " (playing: " + list + ")"));
  }
  auto* audio = &hs.audio;
  deliver([audio, track] { audio->completeTrack(track); }, "music end");
}

// ---- the headless game ---------------------------------------------------------------------

HeadlessGame::HeadlessGame(Config cfg)
    : game(cfg.game, events.wire(services.services())), driver(game, &services, &events) {
  // Set after the game is built but before launch() creates the root. The phone size fills both
  // the visible area and the resolution, while the stage size comes from the stage's own
  // configuration.
  services.screen.visibleW = float(cfg.screenW);
  services.screen.visibleH = float(cfg.screenH);
  services.screen.resolutionW = float(cfg.screenW);
  services.screen.resolutionH = float(cfg.screenH);
  services.screen.stageW = cfg.game.stage.stageW;
  services.screen.stageH = cfg.game.stage.stageH;
  if (cfg.launch) game.launch();
}

}  // namespace vm
