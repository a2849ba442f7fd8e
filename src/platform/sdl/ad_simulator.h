// A local stand-in for the advertising service, drawn over the game: a splash that goes
// after about three seconds or a tap, a banner strip, and rewarded videos with a countdown
// and a close button. Its status events reach the game through the ad event registry on the
// game thread. Disabled, every call is a no-op.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/sdl/event_queue.h"
#include "platform/sdl/view.h"
#include "platform/services.h"

namespace vm::sdl {

class LookLibrary;
class TextRenderer;

class AdSimulator : public Ads {
 public:
  static constexpr int kSplashMs = 3000;
  static constexpr int kVideoMs = 5000;

  AdSimulator(AdEvents& events, GameThreadQueue& queue, bool enabled);

  void start(const std::string& platform, const std::string& mediaCode, bool paid,
             bool debug) override;
  void requestSplash(int fetchDelayMs, const std::string& position) override;
  void addBanner(int place, int margin, int width, int height, bool autoShow,
                 const std::string& position) override;
  void setBannerStyle(const std::string& bgColor, int titleSize, int subtitleSize) override;
  void prepareVideo(const std::string& position, bool autoShow) override;
  void loadVideo(const std::string& position, bool autoShow) override;

  // Scripted runs turn the timers off: only the script's commands dismiss or finish ads.
  void setTimed(bool timed) { timed_ = timed; }
  // Advances the countdowns to `nowMs` (the game's running clock).
  void tick(int64_t nowMs);

  // What a script or a test can do, as the player would.
  void dismissSplash();
  void finishVideo(std::string position);  // watched to the end: the reward, closed
  void closeVideo(std::string position);   // closed (early: no reward)
  void failVideo(std::string position);

  // Input in window pixels while something covers the game; true when it took the event.
  bool capturesInput() const { return splash_ || !video_.empty(); }
  bool pointerDown(float px, float py, const View& v);
  bool pointerUp(float px, float py, const View& v);

  void draw(SDL_Renderer* r, TextRenderer& text, LookLibrary& looks, const View& v) const;
  uint64_t signature() const;

  bool enabled() const { return enabled_; }
  bool splashShown() const { return splash_; }
  bool bannerShown() const { return banner_; }
  const std::string& videoShown() const { return video_; }
  int videoSecondsLeft() const;
  bool started() const { return started_; }
  // The banner's rectangle in window pixels (empty when not shown).
  SDL_FRect bannerRect(const View& v) const;
  SDL_FRect closeButtonRect(const View& v) const;

 private:
  void emit(const std::string& code, const std::string& position);

  AdEvents& events_;
  GameThreadQueue& queue_;
  bool enabled_;
  bool timed_ = true;
  bool started_ = false;
  int64_t now_ = 0;
  bool splash_ = false;
  std::string splashPos_ = "GroupIndex";
  int64_t splashUntil_ = 0;
  bool banner_ = false;
  int bannerPlace_ = 1, bannerMargin_ = 0, bannerW_ = 150, bannerH_ = 30;
  SDL_Color bannerBg_{0, 0, 0, 128};
  int titleSize_ = 6;
  std::string video_;
  int64_t videoEnd_ = 0;
  bool rewarded_ = false;
  bool pressedClose_ = false, pressedSplash_ = false;
  std::vector<std::string> prepared_;
};

// "#RRGGBB" or "#AARRGGBB" (alpha first, as the ad service writes it); null when malformed.
bool parseAdColor(const std::string& s, SDL_Color& out);

}  // namespace vm::sdl
