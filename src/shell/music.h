// MusicPlayer: one looping music track per instance. State 1 plays the track without end,
// state 2 stops and releases it. Players in state 1 follow the app's background (stop) and
// return (start again from the beginning).
#pragma once

#include <string>

#include "platform/clip.h"
#include "platform/services.h"

namespace vm {

class MusicPlayer : public Clip {
 public:
  enum class Variant {
    Full,       // plays on state 1
    TitleCut,   // `opbgm`: makes its track and applies the mute rule on state 1, never plays
    ParkCut,    // `bgmc3`: does nothing on state 1; state 2 makes its track and applies the rule
  };
  MusicPlayer(std::string name, std::string track, Variant v = Variant::Full);
  const char* kind() const override { return "MusicPlayer"; }
  const std::string& track() const { return track_; }
  bool isPlaying() const { return playback_ != 0; }
  void start() { gotoAndStop(1); }
  void stopMusic() { gotoAndStop(2); }

 protected:
  void enterState(int n) override;
  void onDetach() override;

 private:
  void playFromStart();
  void halt();
  void moff();
  std::string track_;
  Variant variant_;
  Audio::PlaybackId playback_ = 0;
  unsigned generation_ = 0;  // bumped by every start and stop of a playback
  bool loaded_ = false;
  bool wasPlayingAtBackground_ = false;
  ListenerId bgId_ = 0, retId_ = 0;
};

}  // namespace vm
