#include "shell/music.h"

#include "platform/stage.h"
#include "shell/sound.h"

namespace vm {

MusicPlayer::MusicPlayer(std::string name, std::string track, Variant v)
    : Clip(std::move(name), "music"), track_(std::move(track)), variant_(v) {
  setStateCount(2);
  labelState(1, "play");
  labelState(2, "stop");
  visible = false;
}

void MusicPlayer::enterState(int n) {
  stop();
  Stage& s = *stage();
  if (n == 1) {
    if (variant_ == Variant::ParkCut) return;
    loaded_ = true;
    SoundSwich(s);
    if (variant_ == Variant::TitleCut) return;
    bgId_ = onApp(AppEvent::Background, [this] {
      // The track stays loaded; only the playback stops. A second background before the
      // return keeps what the first one saw, so the return still restarts the music.
      if (playback_ != 0) wasPlayingAtBackground_ = true;
      halt();
    });
    retId_ = onApp(AppEvent::Return, [this] {
      // A return without a background before it changes nothing.
      if (!wasPlayingAtBackground_) return;
      wasPlayingAtBackground_ = false;
      playFromStart();
    });
    playFromStart();
  } else {
    if (variant_ == Variant::ParkCut) {
      loaded_ = true;
      SoundSwich(s);
      return;
    }
    moff();
    halt();
    loaded_ = false;
  }
}

void MusicPlayer::playFromStart() {
  Audio* a = stage()->services().audio;
  if (!a) return;
  halt();
  // Ten loops, then again from the start: the track never ends. A completion reported for
  // a playback that was stopped meanwhile (some backends report a halt as a completion)
  // is ignored.
  unsigned gen = ++generation_;
  playback_ = a->playMusic(track_, 0, 10, guard([this, gen] {
                             if (gen != generation_) return;
                             playback_ = 0;
                             playFromStart();
                           }));
}

void MusicPlayer::halt() {
  ++generation_;
  if (playback_ == 0) return;
  if (Audio* a = stage()->services().audio) a->stopMusic(playback_);
  playback_ = 0;
}

void MusicPlayer::moff() {
  off(bgId_);
  off(retId_);
  bgId_ = retId_ = 0;
  wasPlayingAtBackground_ = false;
}

void MusicPlayer::onDetach() {
  // A player taken off the screen while playing stops as if sent to its stop state.
  halt();
}

}  // namespace vm
