/*
 * Keeps the state of one splash, one banner and one rewarded video, and turns requests, clock
 * ticks and pointer events into changes of that state. Requests set flags and deadlines measured
 * from the time stored by the last tick; later ticks compare against those deadlines, and drawing
 * only reads the result. An empty video name means no video is up, so the name doubles as the
 * flag. Outcomes leave through one queued event path instead of calling listeners on the spot. A
 * video lies over a splash, which lies over the banner, and input is tested from the top down.
 */
#include "platform/sdl/ad_simulator.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/looks.h"
#include "platform/sdl/text_renderer.h"

namespace vm::sdl {

// Malformed input returns false without touching out. "#80FF0000" builds 0x80FF0000: alpha 0x80
// comes from the top byte, red 0xFF from the next, and the Uint8 casts drop the higher bits.
bool parseAdColor(const std::string& s, SDL_Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  unsigned v = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    // At most eight hex digits get here, so the value fits 32 bits.
    v = v * 16 + unsigned(d);
  }
  if (s.size() == 7)
    out = SDL_Color{Uint8(v >> 16), Uint8(v >> 8), Uint8(v), 255};
  else
    out = SDL_Color{Uint8(v >> 16), Uint8(v >> 8), Uint8(v), Uint8(v >> 24)};
  return true;
}

AdSimulator::AdSimulator(AdEvents& events, GameThreadQueue& queue, bool enabled)
    : events_(events), queue_(queue), enabled_(enabled) {}

void AdSimulator::emit(const std::string& code, const std::string& position) {
  // Delivered at the start of the next frame, on the game thread, inside its dispatch.
  AdEvents* ev = &events_;
  // Code and position are joined without a separator: "ad_splash_dismiss" at "GroupIndex" becomes
  // "ad_splash_dismissGroupIndex". The closure owns a copy of the key but holds the registry by
  // pointer, so the registry must outlive queued events.
  std::string key = code + position;
  queue_.post([ev, key] { ev->emit(key); });
}

void AdSimulator::start(const std::string&, const std::string&, bool, bool) {
  if (enabled_) started_ = true;
}

void AdSimulator::requestSplash(int, const std::string& position) {
  if (!enabled_) return;
  splash_ = true;
  splashPos_ = position;
  // Requested when the last tick was at 10000 ms, the splash ends at 13000. A repeated request
  // restarts the count and replaces the position.
  splashUntil_ = now_ + kSplashMs;
}

void AdSimulator::addBanner(int place, int margin, int width, int height, bool autoShow,
                            const std::string&) {
  if (!enabled_) return;
  bannerPlace_ = place;
  bannerMargin_ = std::max(0, margin);
  // Sizes stay in stage units, at least 1; bannerRect scales them to pixels.
  bannerW_ = std::clamp(width, 1, 2000);
  bannerH_ = std::clamp(height, 1, 2000);
  if (autoShow) banner_ = true;
}

void AdSimulator::setBannerStyle(const std::string& bgColor, int titleSize, int) {
  if (!enabled_) return;
  SDL_Color c;
  // A malformed colour keeps the previous background.
  if (parseAdColor(bgColor, c)) bannerBg_ = c;
  titleSize_ = std::clamp(titleSize, 1, 100);
}

void AdSimulator::prepareVideo(const std::string& position, bool autoShow) {
  if (!enabled_) return;
  if (std::find(prepared_.begin(), prepared_.end(), position) == prepared_.end())
    prepared_.push_back(position);
  if (autoShow) loadVideo(position, true);
}

void AdSimulator::loadVideo(const std::string& position, bool autoShow) {
  if (!enabled_) {
    // No ads: a video asked for cannot be shown, which the game hears as a failure (so a
    // screen waiting on it gets its buttons back).
    if (autoShow) emit("ad_reward_onFail", position);
    return;
  }
  if (std::find(prepared_.begin(), prepared_.end(), position) == prepared_.end())
    prepared_.push_back(position);
  if (!autoShow || !video_.empty()) return;  // one video at a time
  video_ = position;
  rewarded_ = false;
  videoEnd_ = now_ + kVideoMs;
}

void AdSimulator::tick(int64_t nowMs) {
  // Stored even with the timers off, because new deadlines are measured from it.
  now_ = nowMs;
  if (!timed_) return;
  if (splash_ && now_ >= splashUntil_) dismissSplash();
  // rewarded_ keeps the event from repeating on each tick; the video itself stays up until it is
  // closed, finished or failed.
  if (!video_.empty() && !rewarded_ && now_ >= videoEnd_) {
    rewarded_ = true;
    emit("ad_reward_onReward", video_);
  }
}

void AdSimulator::dismissSplash() {
  // The position is copied before the state changes. With no splash up the event still goes out,
  // under the default position.
  std::string pos = splash_ ? splashPos_ : std::string("GroupIndex");
  splash_ = false;
  pressedSplash_ = false;
  emit("ad_splash_dismiss", pos);
}

// Taking the position by value matters: a reference to video_ itself would be empty after the
// clear, and so would the event's position. Only a matching name takes the video down, but the
// event is sent either way.
void AdSimulator::finishVideo(std::string position) {
  if (video_ == position) {
    video_.clear();
    rewarded_ = false;
  }
  emit("ad_reward_onReward", position);
}

void AdSimulator::closeVideo(std::string position) {
  if (video_ == position) {
    video_.clear();
    rewarded_ = false;
  }
  emit("ad_reward_onClose", position);
}

void AdSimulator::failVideo(std::string position) {
  if (video_ == position) {
    video_.clear();
    rewarded_ = false;
  }
  emit("ad_reward_onFail", position);
}

int AdSimulator::videoSecondsLeft() const {
  if (video_.empty() || rewarded_) return 0;
  // Rounds up, so 1 ms left still reads 1 and 0 appears only once the time is over.
  return int((std::max<int64_t>(0, videoEnd_ - now_) + 999) / 1000);
}

// ---- layout, in window pixels

namespace {
// A view 720 pixels wide gives 2 pixels per unit, so the 40-unit close button is 80 pixels across.
float unit(const View& v) { return v.vw / 360.0f; }  // one density-independent pixel
bool inside(const SDL_FRect& r, float x, float y) {
  return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}
}  // namespace

SDL_FRect AdSimulator::bannerRect(const View& v) const {
  if (!banner_) return SDL_FRect{0, 0, 0, 0};
  // The banner's size is in stage units: a small strip that leaves the game's bars readable.
  float u = v.scale();
  // The width is capped at the view's, then centred: 300 pixels in a 720-pixel view leaves 210 on
  // each side.
  float w = std::min(v.vw, float(bannerW_) * u), h = float(bannerH_) * u;
  float x = v.vx + (v.vw - w) / 2;
  float m = float(bannerMargin_) * u;
  // Place 1 is the top edge (clear of the text box at the bottom), 2 the bottom.
  float y = bannerPlace_ == 2 ? v.vy + v.vh - h - m : v.vy + m;
  return SDL_FRect{x, y, w, h};
}

SDL_FRect AdSimulator::closeButtonRect(const View& v) const {
  float u = unit(v);
  float s = 40 * u;
  return SDL_FRect{v.vx + v.vw - s - 12 * u, v.vy + 12 * u, s, s};
}

bool AdSimulator::pointerDown(float px, float py, const View& v) {
  if (!video_.empty()) {
    // A press that misses the button is still taken, so it cannot reach the game underneath.
    pressedClose_ = inside(closeButtonRect(v), px, py);
    return true;
  }
  if (splash_) {
    pressedSplash_ = true;
    return true;
  }
  return false;
}

bool AdSimulator::pointerUp(float px, float py, const View& v) {
  if (!video_.empty()) {
    // Closing needs both press and release on the button; sliding off before letting go cancels
    // it.
    if (pressedClose_ && inside(closeButtonRect(v), px, py)) closeVideo(std::string(video_));
    pressedClose_ = false;
    return true;
  }
  if (splash_) {
    // A release whose press began before the splash appeared is swallowed without dismissing it.
    if (pressedSplash_) dismissSplash();
    return true;
  }
  return false;
}

uint64_t AdSimulator::signature() const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t x) { h = (h ^ x) * 1099511628211ull; };
  mix(splash_);
  mix(banner_);
  mix(std::hash<std::string>{}(video_));
  mix(rewarded_);
  // Whole seconds, not milliseconds, so the hash holds still between two steps of the countdown.
  mix(uint64_t(videoSecondsLeft()));
  mix(splash_ ? uint64_t(std::max<int64_t>(0, splashUntil_ - now_) / 1000) : 0);
  return h;
}

void AdSimulator::draw(SDL_Renderer* r, TextRenderer& text, LookLibrary& looks, const View& v) const {
  float u = unit(v);
  auto box = [&](SDL_FRect rc, SDL_Color fill, SDL_Color stroke, float radius) {
    if (SDL_Texture* t = looks.box(fill, stroke, int(rc.w), int(rc.h), radius, 2)) {
      // Colour and alpha modulation stay set on a texture, so both are reset before each copy.
      SDL_SetTextureColorMod(t, 255, 255, 255);
      SDL_SetTextureAlphaMod(t, 255);
      SDL_RenderCopyF(r, t, nullptr, &rc);
    }
  };
  auto label = [&](const std::string& s, SDL_FRect rc, float size, SDL_Color c) {
    auto laid = text.layout(s, int(std::max(8.0f, size)), rc.w);
    text.draw(laid, rc.x, rc.y, rc.w, rc.h, true, c);
  };
  if (banner_) {
    SDL_FRect b = bannerRect(v);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, bannerBg_.r, bannerBg_.g, bannerBg_.b, bannerBg_.a);
    SDL_RenderFillRectF(r, &b);
    label("广告 · 示例横幅", b, std::max(10.0f, b.h * 0.5f), SDL_Color{255, 255, 255, 255});
  }
  SDL_FRect all{v.vx, v.vy, v.vw, v.vh};
  if (splash_) {
    box(all, SDL_Color{255, 236, 244, 255}, SDL_Color{240, 200, 220, 255}, 0);
    SDL_FRect card{all.x + 40 * u, all.y + all.h * 0.3f, all.w - 80 * u, all.h * 0.3f};
    box(card, SDL_Color{255, 255, 255, 255}, SDL_Color{236, 170, 200, 255}, 18 * u);
    label("示例开屏广告", card, 26 * u, SDL_Color{150, 80, 120, 255});
    SDL_FRect tag{all.x + 12 * u, all.y + 12 * u, 48 * u, 24 * u};
    box(tag, SDL_Color{0, 0, 0, 90}, SDL_Color{0, 0, 0, 0}, 6 * u);
    label("广告", tag, 13 * u, SDL_Color{255, 255, 255, 255});
    SDL_FRect skip{all.x + all.w - 92 * u, all.y + 12 * u, 80 * u, 28 * u};
    box(skip, SDL_Color{0, 0, 0, 90}, SDL_Color{0, 0, 0, 0}, 14 * u);
    std::string s = "跳过";
    // With 2500 ms left this shows 3, and never less than 1; without timers there is no number to
    // count down.
    if (timed_) s += " " + std::to_string(std::max<int64_t>(1, (splashUntil_ - now_ + 999) / 1000));
    label(s, skip, 14 * u, SDL_Color{255, 255, 255, 255});
  }
  if (!video_.empty()) {
    box(all, SDL_Color{28, 22, 36, 240}, SDL_Color{0, 0, 0, 0}, 0);
    SDL_FRect screen{all.x + 20 * u, all.y + all.h * 0.25f, all.w - 40 * u, all.h * 0.35f};
    box(screen, SDL_Color{70, 58, 92, 255}, SDL_Color{120, 100, 150, 255}, 12 * u);
    label("示例激励视频", screen, 24 * u, SDL_Color{235, 225, 250, 255});
    SDL_FRect info{all.x, screen.y + screen.h + 20 * u, all.w, 40 * u};
    std::string msg = rewarded_ ? "已获得奖励，可以关闭了"
                                : "再看 " + std::to_string(videoSecondsLeft()) + " 秒可获得奖励";
    // With timers off tick grants no reward, so promising one after some seconds would be untrue.
    if (!timed_ && !rewarded_) msg = "视频播放中";
    label(msg, info, 16 * u, SDL_Color{235, 225, 250, 255});
    SDL_FRect c = closeButtonRect(v);
    box(c, SDL_Color{255, 255, 255, 60}, SDL_Color{255, 255, 255, 140}, c.w / 2);
    label("×", c, 24 * u, SDL_Color{255, 255, 255, 255});
  }
}

}  // namespace vm::sdl
