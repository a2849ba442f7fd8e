// The two rewarded-video windows of the park: `movew` offers the rush video (position
// "jili") once the network is reachable and 300 s have passed since the last rush; `dayw`
// offers the day video (position "baitian") while no talk is left. A reward sets the root's
// m2flag or m1flag; the park's reward poll turns the flag into the effect.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/clip.h"

namespace vm {

class ClickButton;
class ScreenRoot;

// Registers the reward handler of a video at `position` and loads and shows the video. The
// handler sets the root's flag (m1flag for "baitian", m2flag for "jili") and shows the
// buttons of the live park; `afterReward` then runs if its clip still lives.
void startRewardedVideo(Clip& from, const std::string& position, std::function<void()> afterReward = {});

class FeverVideoPanel : public Clip {
 public:
  FeverVideoPanel();
  const char* kind() const override { return "FeverVideoPanel"; }
  double ct = 0;       // end of the last rush, whole seconds
  int tc = 300;        // cool-down in seconds
  int64_t ctime = 0;   // cool-down left
  std::string str;     // its text
  bool online = false; // the last reachability report
  ClickButton* movep() const { return movep_; }
  Clip* ttc() const { return ttc_; }

 protected:
  void enterState(int n) override;
  void onDetach() override;

 private:
  void checkHTTP(bool available);
  void tick();  // each frame: the cool-down countdown and the button
  void advideo();
  void close();
  ClickButton* movep_ = nullptr;
  ClickButton* close_ = nullptr;
  Clip* ttc_ = nullptr;
  ListenerId frame_ = 0, block_ = 0;
  int probe_ = 0;
};

class DaytimeVideoPanel : public Clip {
 public:
  DaytimeVideoPanel();
  const char* kind() const override { return "DaytimeVideoPanel"; }
  ClickButton* movep() const { return movep_; }
  Clip* ttc() const { return ttc_; }
  void close();

 protected:
  void enterState(int n) override;

 private:
  void update();
  ClickButton* movep_ = nullptr;
  ClickButton* close_ = nullptr;
  Clip* ttc_ = nullptr;
  ListenerId frame_ = 0, block_ = 0;
};

}  // namespace vm
