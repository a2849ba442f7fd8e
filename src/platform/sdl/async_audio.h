// The game's audio while the device opens on a worker thread, so a slow, missing or failing
// sound card never holds up the window. Music asked for meanwhile waits and starts when the
// device is ready (or is dropped, silently, when it cannot open); effects asked for meanwhile
// would sound late and are skipped; volume and the ambient mode are kept and applied. Once
// the device is ready every call goes straight to its SdlAudio. One thread (the game's) uses
// it; the worker only opens the device and posts the result through the queue.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/audio.h"
#include "platform/sdl/event_queue.h"
#include "platform/services.h"

namespace vm::sdl {

class AsyncAudio : public Audio {
 public:
  AsyncAudio(GameThreadQueue& queue, std::filesystem::path musicDir, std::filesystem::path sfxDir);
  ~AsyncAudio() override;  // waits for the worker
  AsyncAudio(const AsyncAudio&) = delete;
  AsyncAudio& operator=(const AsyncAudio&) = delete;

  PlaybackId playMusic(const std::string& track, int startMs, int loops,
                       std::function<void()> onComplete) override;
  void stopMusic(PlaybackId id) override;
  void playEffect(const std::string& name) override;
  void setVolume(double v) override;
  double volume() const override { return volume_; }
  void setAmbientMode() override;
  bool ambientMode() const override { return ambient_; }

  // The device's audio once the worker has tried to open it (open or silent), else null.
  SdlAudio* device() const { return audio_.get(); }
  bool deviceOpen() const { return audio_ && audio_->deviceOpen(); }

 private:
  struct Waiting {
    PlaybackId id;
    std::string track;
    int startMs, loops;
    std::function<void()> onComplete;
  };
  // Where the worker leaves the opened device; shared so a late post finds it gone.
  struct Handover {
    std::unique_ptr<SdlAudio> audio;
  };
  void adopt();
  PlaybackId start(PlaybackId id, const std::string& track, int startMs, int loops,
                   std::function<void()> onComplete);

  std::shared_ptr<Handover> handover_ = std::make_shared<Handover>();
  std::unique_ptr<SdlAudio> audio_;
  std::thread worker_;
  double volume_ = 1.0;
  bool ambient_ = false;
  PlaybackId next_ = 1;
  std::vector<Waiting> waiting_;
  std::map<PlaybackId, PlaybackId> device_;  // our playback -> the device's
};

}  // namespace vm::sdl
